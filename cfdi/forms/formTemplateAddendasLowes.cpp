// The "Lowes" tab: supplier and order ids, currency, series and folio typed
// in, and a grid of the invoice's concepts that "Llenar Datos" fills from
// its source text and the user completes (UPC, unit, rates). Grid rows and
// the CFDI's concepts meet by position only; quantities and amounts go to
// the addenda from the CFDI itself.
#include <vector>

#include "cfdi/addenda/cfdi.Addendas.Builders.h"
#include "cfdi/addenda/cfdi.Addendas.Text.h"
#include "cfdi/forms/formTemplateAddendas.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/foundation/KVR.Utils.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

void TfrmTemplateAddendas::MakeTabLowes() {
  auto& tab = BuyerTab(15, "TabLowes", "Lowes", &TfrmTemplateAddendas::WriteAddendaLowes, "Lowes");
  auto& header = Group(tab, "grpLowesGenerales", "Datos Generales");
  Edit(header, "ediLowesIdProveedor", "Id Proveedor", 10);
  Edit(header, "ediLowesdIdOrden", "Id Orden", 10);
  DropDown(header, "ediLowesMoneda", "Moneda", {"MXN - Pesos", "USD - Dolar"});
  Edit(header, "ediLowesSerie", "Serie");
  Edit(header, "ediLowesFolio", "Folio");

  auto& lines = Group(tab, "grpLowesDetalle", "Detalle de artículos");
  FillButton(lines, "btnLowesFill", [this] { PrefillLowes(); });
  // Opened by the fill only: a save before it writes the header alone.
  auto& grid = LinesGrid(lines, "gridLowes", datasetLowes, dsLowes, lowesRows, 50,
                         {{"Linea", TFieldType::ftInteger, 0},
                          {"Id", TFieldType::ftString, 25},
                          {"Cantidad", TFieldType::ftFloat, 0},
                          {"UPC", TFieldType::ftString, 25},
                          {"UOM", TFieldType::ftString, 6},
                          {"IVA", TFieldType::ftFloat, 0},
                          {"IEPS", TFieldType::ftFloat, 0},
                          {"ValorUnitario", TFieldType::ftFloat, 0},
                          {"Importe", TFieldType::ftFloat, 0}});
  grid.Columns = {LineColumn("Linea", "Linea", false),
                  LineColumn("Id", "Id Artículo", false),
                  LineColumn("UPC", "UPC", true),
                  LineAmountColumn("Cantidad", "Cantidad", false),
                  LineColumn("UOM", "UOM", true),
                  LineAmountColumn("ValorUnitario", "ValorUnitario", false),
                  LineAmountColumn("Importe", "Importe", false),
                  LineAmountColumn("IVA", "Tasa IVA", true),
                  LineAmountColumn("IEPS", "Tasa IEPS", true)};
}

void TfrmTemplateAddendas::PrefillLowes() {
  TKVRMemIni ini;
  StartFill(datasetLowes, lowesRows, ini);
  // A number of the source text that reads as none leaves its cell empty.
  auto number = [](TField& f, const std::string& text) {
    try {
      f.SetAsString(text);
    } catch (const EKVRDatasetError&) {
      f.Clear();
    }
  };
  for (int n = 1;; ++n) {
    const std::string section = "Concepto" + std::to_string(n);
    if (!ini.SectionExists(section)) break;
    auto read = [&](const char* key) { return ini.ReadString(section, key, ""); };
    datasetLowes.Append();
    datasetLowes.FieldByName("Linea").SetAsInteger(n);
    datasetLowes.FieldByName("Id").SetAsString(read("NoIdentificacion"));
    number(datasetLowes.FieldByName("Cantidad"), read("Cantidad"));
    number(datasetLowes.FieldByName("ValorUnitario"), read("ValorUnitario"));
    number(datasetLowes.FieldByName("Importe"), read("Importe"));
    datasetLowes.Post();
  }
  lowesRows.Reload();
}

void TfrmTemplateAddendas::WriteAddendaLowes(std::vector<std::string>& lines) {
  using cfdi::addendas::TrimAddendaValue;
  lines.clear();
  lines.push_back("[Addenda_Lowes]");
  // The ids as typed: reading the text drops the blanks again.
  Line(lines, "Proveedor_Id", "Id Proveedor", Text("ediLowesIdProveedor"));
  Line(lines, "Orden_Id", "Id Orden", Text("ediLowesdIdOrden"));
  Line(lines, "Comprobante_Moneda", "Moneda", Chosen("ediLowesMoneda").substr(0, 3));
  Line(lines, "Comprobante_Serie", "Serie", TrimAddendaValue(Text("ediLowesSerie")));
  Line(lines, "Comprobante_Folio", "Folio", TrimAddendaValue(Text("ediLowesFolio")));
  lines.push_back("");
  if (!datasetLowes.Active()) return;
  int n = 0;
  for (datasetLowes.First(); !datasetLowes.Eof(); datasetLowes.Next()) {
    auto field = [&](const char* name) -> TField& { return datasetLowes.FieldByName(name); };
    auto rate = [&](const char* name) {
      return field(name).IsNull() ? std::string("0") : NumberToText(field(name).AsFloat());
    };
    lines.push_back("[Addenda_Lowes_Concepto" + std::to_string(++n) + "]");
    Line(lines, "Id", "Id Artículo", field("Id").AsString());
    Line(lines, "Upc", "UPC", field("UPC").AsString());
    Line(lines, "Uom", "UOM", field("UOM").AsString());
    Line(lines, "Iva", "Tasa IVA", rate("IVA"));
    Line(lines, "Ieps", "Tasa IEPS", rate("IEPS"));
    lines.push_back("");
  }
}

}  // namespace kvr
