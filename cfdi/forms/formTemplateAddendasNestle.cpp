// The "Nestlé" tab: purchase order, delivery and shipping data typed in,
// and a grid of the invoice's concepts that "Llenar Datos" fills from its
// source text and the sales document it came from (the item's number when
// the concept has no code of its own); the user completes the order line
// and the code. Description, unit, price, quantity and amount go to the
// addenda from the CFDI itself.
#include <vector>

#include "cfdi/addenda/cfdi.Addendas.Builders.h"
#include "cfdi/addenda/cfdi.Addendas.Text.h"
#include "cfdi/forms/KVRDatePicker.h"
#include "cfdi/forms/formTemplateAddendas.h"
#include "core/data/KVR.Database0.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

namespace {

// "yyyy-mm-dd ..." as "dd/mm/yyyy"; empty without a date.
std::string DayMonthYear(const std::string& dateTime) {
  // The length test also protects the substrings, since substr throws when its start lies past the
  // end. For "2024-03-09 00:00:00", positions 8, 5 and 0 give "09", "03" and "2024", joined as
  // "09/03/2024".
  if (dateTime.size() < 10) return {};
  return dateTime.substr(8, 2) + "/" + dateTime.substr(5, 2) + "/" + dateTime.substr(0, 4);
}
}  // namespace

// Shortens a failed query's status for display to the user. PrefillMabe uses it as well as
// PrefillNestle, so a change here shows in the errors of both tabs.
std::string TfrmTemplateAddendas::SalesLineStatus(const std::string& status) {
  // What the database said, without the statement.
  const auto sql = status.find(" SQL:");
  // Cuts at the first " SQL:", leading blank included: "Error: timeout SQL: SELECT 1" becomes
  // "Error: timeout". A status without that mark is returned whole.
  return sql == std::string::npos ? status : status.substr(0, sql);
}

// Creates the header boxes, the date picker and the grid under the names that PrefillNestle and
// WriteAddendaNestle look up. Those lookups are by string, so the names must be kept the same in
// all three.
void TfrmTemplateAddendas::MakeTabNestle() {
  auto& tab = BuyerTab(18, "tabNestle", "Nestlé", &TfrmTemplateAddendas::WriteAddendaNestle, "Nestle");
  auto& general = Group(tab, "grpNestleGenerales", "Nestlé Generales");
  Edit(general, "ediNestlePO", "Número PO");
  Edit(general, "ediNestleFactOri", "Factura Original");
  Edit(general, "ediNestleCte", "No. Cliente (OB10)");
  Edit(general, "ediNestleGR", "GR");
  // WriteAddendaNestle finds this control by name and casts it to TKVRDatePicker. Replacing it
  // with another kind of control would make the cast give null and the delivery date go out empty.
  EmptyDatePicker(general, "ediNestleFecha", "Fecha Entrega", false);
  auto& shipping = Group(tab, "grpNestleEnvio", "Nestlé Envío");
  Edit(shipping, "ediNestleCalle", "Calle");
  Edit(shipping, "ediNestleNumero", "Número");
  Edit(shipping, "ediNestleColonia", "Colonia");
  Edit(shipping, "ediNestleLocalidad", "Localidad");
  Edit(shipping, "ediNestleMunicipio", "Municipio");
  Edit(shipping, "ediNestleEstado", "Estado");
  Edit(shipping, "ediNestleCP", "C.P.:");
  Edit(shipping, "ediNestlePais", "País");

  auto& lines = Group(tab, "grpNestle", "Nestlé");
  FillButton(lines, "btnNestleFill", [this] { PrefillNestle(); });
  // Precio and Cantidad are numeric fields, so the fill cannot store arbitrary text in them and
  // passes them through its own conversion helper.
  auto& grid = LinesGrid(lines, "grid1", datasetNestle, dsNestle, nestleRows, 15,
                         {{"Linea", TFieldType::ftInteger, 0},
                          {"POLn", TFieldType::ftString, 15},
                          {"Codigo", TFieldType::ftString, 20},
                          {"Descripcion", TFieldType::ftString, 200},
                          {"Unidad", TFieldType::ftString, 15},
                          {"Precio", TFieldType::ftFloat, 0},
                          {"Cantidad", TFieldType::ftFloat, 0}});
  // POLn and Codigo are the columns flagged true, and they are also the two fields the writer
  // takes from the grid.
  grid.Columns = {LineColumn("Linea", "Linea", false),    LineColumn("POLn", "PO Ln Number", true),
                  LineColumn("Codigo", "Código", true),   LineColumn("Descripcion", "Descripcion", false),
                  LineColumn("Unidad", "Unidad", false),  LineDigitsColumn("Precio", "Precio", 4),
                  LineDigitsColumn("Cantidad", "Cantidad", 2)};
  // Addresses Linea by its position, so this index must change if the column is moved.
  grid.Columns[0].RightAligned = true;
}

// Builds one row per consecutive "ConceptoN" section, mixing the source text, the order number
// typed in the header and, where needed, the sales document's item. Rows are posted one at a time
// and shown together by the final reload.
void TfrmTemplateAddendas::PrefillNestle() {
  TKVRMemIni ini;
  StartFill(datasetNestle, nestleRows, ini);
  const std::string salesId = FieldText(dataset1, "Source_Id");
  // The order number is taken when the fill runs and becomes the starting POLn of every row.
  // Typing it afterwards does not change rows already filled; the user must edit them or fill
  // again.
  const std::string order = Text("ediNestlePO");
  // Turns a failed conversion into a null cell, so one unreadable price or quantity does not abort
  // the whole fill. Other kinds of exception still pass through.
  auto number = [](TField& f, const std::string& text) {
    try {
      f.SetAsString(text);
    } catch (const EKVRDatasetError&) {
      f.Clear();
    }
  };
  for (int n = 1;; ++n) {
    const std::string section = "Concepto" + std::to_string(n);
    // The count has no upper limit of its own; the first absent section is what ends it.
    if (!ini.SectionExists(section)) break;
    auto read = [&](const char* key) { return ini.ReadString(section, key, ""); };
    std::string code = read("NoIdentificacion");
    if (cfdi::addendas::TrimAddendaValue(read("Codigo")).empty()) {
      // The item of the sales document's line n; no such line: no code.
      TKVRQuery item("NestleItem");
      // These are inner joins, so a detail line without an item gives an empty result just as a
      // missing line does. The line number comes first in the parameters and the sales id second,
      // the reverse of the Mabe query, because the question marks stand in that order.
      const std::string status = KVRUserSession->OpenDataset(
          &item,
          "SELECT [c].[Item_Number] FROM *database*.[purchases_sales_master] a, "
          "*database*.[purchases_sales_detail] b, *database*.[items] c "
          "WHERE [a].[Id] = [b].[Purchases_Sales_Id] AND [b].[Item_Id] = [c].[Id] "
          "AND [b].[Line] = ? AND [a].[Id] = ?",
          "", salesId, Name(), {n, salesId});
      // Any status not starting with "OK" empties the dataset and reopens it, so the user is left
      // with an empty grid and an error instead of a partial list. No row is half entered at this
      // point, since Append comes only after the query.
      if (status.rfind("OK", 0) != 0) {
        datasetNestle.Close();
        datasetNestle.EmptyTable();
        datasetNestle.Open();
        nestleRows.Reload();
        throw cfdi::addendas::EAddendaError(SalesLineStatus(status));
      }
      code = item.IsEmpty() ? std::string() : FieldText(item, "Item_Number");
    }
    datasetNestle.Append();
    datasetNestle.FieldByName("Linea").SetAsInteger(n);
    datasetNestle.FieldByName("POLn").SetAsString(order);
    datasetNestle.FieldByName("Codigo").SetAsString(code);
    datasetNestle.FieldByName("Descripcion").SetAsString(read("Descripcion"));
    datasetNestle.FieldByName("Unidad").SetAsString(read("Unidad"));
    // The source key is ValorUnitario although the field is Precio, so the two names cannot be
    // merged into one.
    number(datasetNestle.FieldByName("Precio"), read("ValorUnitario"));
    number(datasetNestle.FieldByName("Cantidad"), read("Cantidad"));
    datasetNestle.Post();
  }
  nestleRows.Reload();
}

// Values as typed; the delivery date as "dd/mm/yyyy" whatever the host's
// settings, empty when none was chosen.
void TfrmTemplateAddendas::WriteAddendaNestle(std::vector<std::string>& lines) {
  lines.clear();
  lines.push_back("[Addenda_Nestle]");
  Line(lines, "Encabezado_PoNumber", "Número PO", Text("ediNestlePO"));
  Line(lines, "Encabezado_FacturaOriginalNC", "Factura Original", Text("ediNestleFactOri"));
  Line(lines, "Encabezado_NumeroOB10Cliente", "No. Cliente (OB10)", Text("ediNestleCte"));
  // The cast gives null both when the component is absent and when it is of another type. In
  // either case the key is still written, with an empty value.
  auto* picker = dynamic_cast<TKVRDatePicker*>(FindComponent("ediNestleFecha"));
  Line(lines, "Encabezado_FechaEntrega", "Fecha Entrega",
       picker ? DayMonthYear(picker->DateTimeText()) : std::string());
  Line(lines, "Encabezado_GR", "GR", Text("ediNestleGR"));
  Line(lines, "Envio_Calle", "Calle", Text("ediNestleCalle"));
  Line(lines, "Envio_NoExterior", "Número", Text("ediNestleNumero"));
  Line(lines, "Envio_Colonia", "Colonia", Text("ediNestleColonia"));
  Line(lines, "Envio_Localidad", "Localidad", Text("ediNestleLocalidad"));
  Line(lines, "Envio_Municipio", "Municipio", Text("ediNestleMunicipio"));
  Line(lines, "Envio_Estado", "Estado", Text("ediNestleEstado"));
  Line(lines, "Envio_Pais", "País", Text("ediNestlePais"));
  Line(lines, "Envio_CodigoPostal", "C.P.:", Text("ediNestleCP"));
  lines.push_back("");
  // Without a fill the header section goes out alone; the grid is optional for this addenda.
  if (!datasetNestle.Active()) return;
  int k = 0;
  for (datasetNestle.First(); !datasetNestle.Eof(); datasetNestle.Next()) {
    // Sections are numbered by the row's place in the dataset, starting at 1, and not from the
    // Linea field. They carry just the two values the user can edit.
    lines.push_back("[Addenda_Nestle_Concepto" + std::to_string(++k) + "]");
    Line(lines, "PoLineNumber", "PO Ln Number", FieldText(datasetNestle, "POLn"));
    Line(lines, "Codigo", "Código", FieldText(datasetNestle, "Codigo"));
    lines.push_back("");
  }
}

}  // namespace kvr
