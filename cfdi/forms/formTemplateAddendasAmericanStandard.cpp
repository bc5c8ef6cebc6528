// The "American Standard" tab: supplier, delivery, customs and customs
// document data chosen from fixed lists or typed in, and a grid with one
// row per concept of the invoice's source text ("Llenar Datos") where the
// user types each line's material code and shipment date.
#include <string>
#include <vector>

#include "cfdi/addenda/cfdi.Addendas.Builders.h"
#include "cfdi/addenda/cfdi.Addendas.Text.h"
#include "cfdi/forms/formTemplateAddendas.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

namespace {

// The business units and plants: the item shown, its number and the name
// the buyer's format takes.
struct TNumbered {
  // Item is what the drop-down shows; Id and Name are what the writer puts in the text. Item and
  // Name can differ, as in "Llaves Monterrey" against "Llaves MTY".
  const char* Item;
  const char* Id;
  const char* Name;
};
// The writer indexes this table with the chosen position, so a reordered or inserted row changes
// both the list and what is written. Position 5, "Llaves Monterrey", gives IdUnidadNegocio=66 and
// UnidadNegocio=Llaves MTY.
constexpr TNumbered kBusinessUnits[] = {
    {"Oficinas Generales", "60", "Oficinas Generales"}, {"Santa Clara", "61", "Santa Clara"},
    {"Aguascalientes", "62", "Aguascalientes"},         {"Tlaxcala", "63", "Tlaxcala"},
    {"Acrílicos", "64", "Acrilicos"},                   {"Llaves Monterrey", "66", "Llaves MTY"}};
// Read by position like the business units: position 2 gives IdPlanta=88 and Planta=Aguascalientes
// Acrilicos, without the accent the list shows.
constexpr TNumbered kPlants[] = {{"Santa Clara", "72", "Santa Clara"},
                                 {"Tlaxcala", "83", "Tlaxcala"},
                                 {"Aguascalientes Acrílicos", "88", "Aguascalientes Acrilicos"},
                                 {"Aguascalientes Cerámica", "79", "Aguascalientes Ceramica"},
                                 {"Monterrey", "56", "Monterrey"}};
// Each item carries its own code before " - ", and the writer cuts the code out of the chosen
// text. A new item needs that separator, or its whole text is written as the unit; the order of
// the items does not matter to the writer.
const std::vector<std::string> kUnits = {
      "BOX - BOX", "BTL - Bottle", "CAN - Canister", "CAR - Carton", "CCM - Cubic centimeter",
      "CDM - Cubic decimeter", "CM - Centimeter", "CM2 - Square centimeter", "DEG - Degree",
      "DM - Decimeter", "DR - Drum", "EA - Ea (for each)", "FT - feet", "G - Gram",
      "GAU - Gram Gold", "GLL - Gallon", "H - Hour", "HL - Hectolitre", "JHR - Years",
      "KAN - Canister", "KAR - BOX", "KG - KILOGRAM", "KGS - Kilogram/second",
      "KGV - Kilogram/cubic meter", "KM - Kilometer", "KMH - Kilometer/hour", "L - Liter",
      "LB - Pound", "LE - Performance unit", "M - Meter", "M/S - Meter/second",
      "M2 - Square meter", "M2S - Square meter/second", "M3 - Cubic meter",
      "M3S - Cubic meter/second", "MEI - Mile", "MG - Milligram", "MIN - Minute",
      "MIS - Microsecond", "ML - Milliliter", "MM - Millimeter", "MON - Months",
      "MS - Millisecond", "MS2 - Meter/second squared", "NAM - Nanometer", "NS - Nanosecond",
      "OZ - ounce", "P - Points", "PAK - Pack", "PAL - Pallete", "PAR - Pair",
      "PAS - Pascal second", "PPM - parts per million", "PS - Picosecond", "PTS - points",
      "RHO - Gramm/Cubic centimeter", "ROL - Role", "SE - set", "ST - items", "STD - Hours",
      "SV - Service", "T - Days", "TAG - Days", "TN - Net Ton", "TO - Metric Ton", "UNI - UNITS",
      "WCH - Weeks", "Z02 - Mstr Pk 02", "Z03 - Mstr Pk 03", "Z04 - Mstr Pk 04",
      "Z05 - Mstr Pk 05", "Z06 - Mstr Pk 06", "Z10 - Mstr Pk 10", "Z12 - Mstr Pk 12"};

// Turns a table into drop-down items in table order, so the chosen position is also the table's
// index. The size comes from the array itself, so an added row needs no change here.
template <std::size_t N>
std::vector<std::string> Items(const TNumbered (&table)[N]) {
  std::vector<std::string> out;
  for (const auto& t : table) out.push_back(t.Item);
  return out;
}

// "yyyy-mm-dd" as "dd/mm/yyyy"; a cell without a date is day zero of the
// date type, as the buyer's readers take it.
std::string ShipmentDate(const std::string& date) {
  // Guards the cuts below: an empty cell has no characters at positions 5 and 8 to read.
  if (date.size() < 10) return "30/12/1899";
  // Reorders by fixed positions: "2024-03-05" gives "05", "03" and "2024", so "05/03/2024".
  // Characters past the tenth are ignored.
  return date.substr(8, 2) + "/" + date.substr(5, 2) + "/" + date.substr(0, 4);
}

// A typed text, "0" when empty.
std::string OrZero(const std::string& text) { return text.empty() ? "0" : text; }
}  // namespace

// Builds the tab's controls under the names by which WriteAddendaAmericanStandard looks them up; a
// name changed here must change there too. The edits and drop-downs keep the default of being
// remembered, while the grid's rows are not registered for that.
void TfrmTemplateAddendas::MakeTabAmericanStandard() {
  auto& tab = BuyerTab(5, "TabAmericanStandard", "American Standard",
                       &TfrmTemplateAddendas::WriteAddendaAmericanStandard, "American Standard");
  auto& supplier = Group(tab, "grpAmStdProveedor", "Proveedor");
  // The order of these items is a contract with the writer, which maps position to value:
  // "Extranjero" at position 1 becomes EXTRANJERO. The same holds for the other short lists of
  // this tab, but not for the units.
  DropDown(supplier, "ediAmStdTipoProveedor", "Tipo Proveedor", {"Nacional", "Extranjero"});
  DropDown(supplier, "ediAmStdCategoriaProveedor", "Categoría Proveedor",
           {"Bienes materiales", "Fletes", "Activo Fijo", "Otros servicios"});
  Edit(supplier, "ediAmStdNumeroProveedor", "Número de Proveedor", 6);
  auto& delivery = Group(tab, "grpAmStdEntrega", "Entrega");
  DropDown(delivery, "ediAmStdTipoEntrega", "Tipo de Entrega", {"Material", "Servicio"});
  Edit(delivery, "ediAmStdOrdenCompra", "Orden de Compra", 10);
  DropDown(delivery, "ediAmStdUnidadNegocio", "Unidad de Negocio", Items(kBusinessUnits));
  DropDown(delivery, "ediAmStdPlanta", "Planta", Items(kPlants));
  Edit(delivery, "ediAmStdEmailAutoriza", "Email Autorización");
  auto& customs = Group(tab, "grpAmStdGastosAduanales", "Gastos Aduanales");
  DropDown(customs, "ediCmbAmStdDescripcion", "Descripción",
           {"Materia Prima", "Producto Terminado", "Indirectos", "Activo Fijo"});
  // This box and the issuer's RFC below count only as a pair: the writer puts "0" for both when
  // either is blank.
  Edit(customs, "ediAmStdNumeroDocumento", "No. Documento Soporte");
  Edit(customs, "ediAmStdRFCEmisor", "RFC Emisor");
  auto& document = Group(tab, "grpAmStdPedimento", "Pedimento");
  DropDown(document, "ediAmStdClavePedimento", "Clave del Pedimento", {"Importación", "Exportación"});
  Edit(document, "ediAmStdPeso", "Peso");
  DropDown(document, "ediAmStdUnidadMedida", "Unidad de Medida", kUnits);
  Edit(document, "ediAmStdFacturaImp", "No. asignado factura IMP", 10);
  Edit(document, "ediAmStdActivoFijo", "No. Id Activo Fijo", 7);
  Edit(document, "ediAmStdPedimento", "No. Pedimento EXP", 14);

  auto& lines = Group(tab, "grpAmStdDetalle", "Detalle de artículos");
  // The rows are filled only on the click. Clicking again empties the lines first, so codes and
  // dates already typed in the grid are lost.
  FillButton(lines, "btnAmStdFill", [this] { PrefillAmericanStandard(); });
  // These field names are the ones the columns, the fill and the writer use, so they must agree in
  // all of them.
  auto& grid = LinesGrid(lines, "gridAmStd", datasetAmStd, dsAmStd, amStdRows, 50,
                         {{"Linea", TFieldType::ftInteger, 0},
                          {"CodigoMaterial", TFieldType::ftString, 255},
                          {"FechaEmbarque", TFieldType::ftDate, 0}});
  // The line number comes from the fill and is not editable; the user types only in the other two
  // columns.
  GridColumn line = LineColumn("Linea", "Linea", false);
  line.RightAligned = true;
  grid.Columns = {line, LineColumn("CodigoMaterial", "Código Material", true),
                  LineColumn("FechaEmbarque", "FechaEmbarque", true)};
}

// StartFill empties the lines before the loop, and stops the fill here when the invoice has no
// source text, leaving the grid without rows.
void TfrmTemplateAddendas::PrefillAmericanStandard() {
  TKVRMemIni ini;
  StartFill(datasetAmStd, amStdRows, ini);
  // Stops at the first gap in the numbering: with Concepto1, Concepto2 and Concepto4 the grid gets
  // two rows. Without Concepto1 it gets none.
  for (int n = 1; ini.SectionExists("Concepto" + std::to_string(n)); ++n) {
    datasetAmStd.Append();
    datasetAmStd.FieldByName("Linea").SetAsInteger(n);
    datasetAmStd.Post();
  }
  // Comes after the last Post so that the grid's row source takes up the rows just added.
  amStdRows.Reload();
}

// Choices by position; a choice not made writes no line, or "0" where the
// format wants one.
void TfrmTemplateAddendas::WriteAddendaAmericanStandard(std::vector<std::string>& lines) {
  using cfdi::addendas::TrimAddendaValue;
  lines.clear();
  lines.push_back("[Addenda_AmericanStandard]");
  // Maps a drop-down's position to the value written for it. No choice (-1) or a position past the
  // list gives null, and the callers then leave the key out. The pointers refer to string
  // literals, so they stay valid after the temporary list is gone.
  auto chosen = [&](const char* name, const std::vector<const char*>& values) -> const char* {
    const int i = ChosenIndex(name);
    return i >= 0 && static_cast<std::size_t>(i) < values.size() ? values[static_cast<std::size_t>(i)]
                                                                 : nullptr;
  };
  if (const char* v = chosen("ediAmStdTipoProveedor", {"NACIONAL", "EXTRANJERO"}))
    Line(lines, "TipoProveedor", "Tipo Proveedor", v);
  if (const char* v = chosen("ediAmStdCategoriaProveedor",
                             {"BIENES/MATERIALES", "FLETES", "ACTIVO_FIJO", "OTROS_SERVICIOS"}))
    Line(lines, "CategoriaVenta", "Categoría Proveedor", v);
  Line(lines, "NumeroProveedor", "Número de Proveedor", OrZero(Text("ediAmStdNumeroProveedor")));
  // "Material", at position 0, is written as 1 and "Servicio" as 0.
  if (const char* v = chosen("ediAmStdTipoEntrega", {"1", "0"}))
    Line(lines, "MaterialServicio", "Tipo de Entrega", v);
  Line(lines, "OrdenCompra", "Orden de Compra", Text("ediAmStdOrdenCompra"));
  // Without a choice both keys are left out, never just one. The negative test comes first because
  // -1 cast to an unsigned size would be a huge number.
  if (const int i = ChosenIndex("ediAmStdUnidadNegocio");
      i >= 0 && static_cast<std::size_t>(i) < std::size(kBusinessUnits)) {
    lines.push_back(std::string("IdUnidadNegocio=") + kBusinessUnits[i].Id);
    lines.push_back(std::string("UnidadNegocio=") + kBusinessUnits[i].Name);
  }
  if (const int i = ChosenIndex("ediAmStdPlanta");
      i >= 0 && static_cast<std::size_t>(i) < std::size(kPlants)) {
    lines.push_back(std::string("IdPlanta=") + kPlants[i].Id);
    lines.push_back(std::string("Planta=") + kPlants[i].Name);
  }
  Line(lines, "EmailAutoriza", "Email Autorización", OrZero(Text("ediAmStdEmailAutoriza")));
  // The rows follow the order of the "Descripción" drop-down, and the bound of 4 below must match
  // their number. Choosing "Indirectos" writes GastosAduanales=Indirectos and
  // CategoriaDocumento=INDI.
  static const char* const kCustoms[][2] = {
      {"Materia Prima", "MP"}, {"Producto Terminado", "PT"}, {"Indirectos", "INDI"}, {"Activo Fijo", "AF"}};
  const int customs = ChosenIndex("ediCmbAmStdDescripcion");
  const bool chosenCustoms = customs >= 0 && customs < 4;
  lines.push_back(std::string("GastosAduanales=") + (chosenCustoms ? kCustoms[customs][0] : "0"));
  lines.push_back(std::string("CategoriaDocumento=") + (chosenCustoms ? kCustoms[customs][1] : "0"));
  const std::string support = Text("ediAmStdNumeroDocumento"), rfc = Text("ediAmStdRFCEmisor");
  // Trimming only decides whether a box counts as filled; the values themselves are written as
  // typed. A document "A1" with a blank RFC gives DocumentoSoporte=0 and RFCEmisor=0.
  const bool both = !TrimAddendaValue(support).empty() && !TrimAddendaValue(rfc).empty();
  Line(lines, "DocumentoSoporte", "No. Documento Soporte", both ? support : "0");
  Line(lines, "RFCEmisor", "RFC Emisor", both ? rfc : "0");
  if (const char* v = chosen("ediAmStdClavePedimento", {"IMP", "EXP"}))
    Line(lines, "ClavePedimento", "Clave del Pedimento", v);
  Line(lines, "Peso", "Peso", Text("ediAmStdPeso"));
  const std::string unit = Chosen("ediAmStdUnidadMedida");
  // Keeps what stands before the first " - ": "CM2 - Square centimeter" gives UnidadMedida=CM2.
  // Unlike the choices above, the key is written even when nothing is chosen, as "0".
  lines.push_back("UnidadMedida=" + (unit.empty() ? std::string("0") : unit.substr(0, unit.find(" - "))));
  Line(lines, "NumeroFacturaImportacion", "No. asignado factura IMP", OrZero(Text("ediAmStdFacturaImp")));
  Line(lines, "IdentificacionActivoFijo", "No. Id Activo Fijo", OrZero(Text("ediAmStdActivoFijo")));
  Line(lines, "PedimentoExportacion", "No. Pedimento EXP", OrZero(Text("ediAmStdPedimento")));
  lines.push_back("");
  // With the lines' dataset not open there is nothing to walk, and the text ends with the header
  // section.
  if (!datasetAmStd.Active()) return;
  int n = 0;
  for (datasetAmStd.First(); !datasetAmStd.Eof(); datasetAmStd.Next()) {
    // The sections are numbered by this counter in dataset order, not from the Linea field, so
    // they run from 1 without gaps.
    lines.push_back("[Addenda_AmericanStandard_Concepto" + std::to_string(++n) + "]");
    Line(lines, "CodigoMaterial", "Código Material", FieldText(datasetAmStd, "CodigoMaterial"));
    // A row whose date was left empty still gets the key, as FechaEmbarque=30/12/1899.
    lines.push_back("FechaEmbarque=" + ShipmentDate(FieldText(datasetAmStd, "FechaEmbarque")));
    lines.push_back("");
  }
}

}  // namespace kvr
