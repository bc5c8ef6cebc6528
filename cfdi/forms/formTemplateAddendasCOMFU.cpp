// The "COMFU" tab: purchase order, total and cost centre typed in or taken
// from the invoice's source text by "Llenar Datos", which also shows the
// invoice's concepts in a grid. The grid is a view only: the lines of the
// addenda come from the CFDI itself.
#include <vector>

#include "cfdi/addenda/cfdi.Addendas.Builders.h"
#include "cfdi/forms/formTemplateAddendas.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

void TfrmTemplateAddendas::MakeTabCOMFU() {
  auto& tab = BuyerTab(8, "TabCOMFU", "COMFU", &TfrmTemplateAddendas::WriteAddendaCOMFU, "Comfu");
  auto& outer = Group(tab, "grpComfu", "COMFU");
  auto& header = Group(outer, "grpComfuGenerales", "Datos Generales");
  FillButton(header, "btnComfuFill", [this] { PrefillCOMFU(); });
  Edit(header, "ediPOComfu", "Orden de Compra");
  Edit(header, "ediTotalComfu", "Total");
  Edit(header, "ediCentrodeCostosComfu", "Centro de Costos");

  auto& lines = Group(outer, "grpComfuProductos", "Productos");
  auto& grid = LinesGrid(lines, "gridComfu", datasetComfu, dsComfu, comfuRows, 10,
                         {{"Linea", TFieldType::ftInteger, 0},
                          {"Articulo", TFieldType::ftString, 150},
                          {"Cantidad", TFieldType::ftString, 20},
                          {"Centro_de_Costos", TFieldType::ftString, 100}});
  grid.Columns = {LineColumn("Linea", "Linea", false), LineColumn("Articulo", "Artículo", true),
                  LineColumn("Cantidad", "Cantidad", true)};
}

void TfrmTemplateAddendas::PrefillCOMFU() {
  // The boxes keep what they hold.
  TKVRMemIni ini;
  StartFill(datasetComfu, comfuRows, ini);
  if (auto* total = dynamic_cast<TIWEdit*>(FindComponent("ediTotalComfu")))
    total->Text = ini.ReadString("Comprobante", "Total", "");
  if (auto* order = dynamic_cast<TIWEdit*>(FindComponent("ediPOComfu")))
    order->Text = ini.ReadString("Extras", "YourReference", "");
  for (int n = 1;; ++n) {
    const std::string section = "Concepto" + std::to_string(n);
    if (!ini.SectionExists(section)) break;
    datasetComfu.Append();
    datasetComfu.FieldByName("Linea").SetAsInteger(n);
    datasetComfu.FieldByName("Articulo").SetAsString(ini.ReadString(section, "Descripcion", ""));
    datasetComfu.FieldByName("Cantidad").SetAsString(ini.ReadString(section, "Cantidad", ""));
    datasetComfu.FieldByName("Centro_de_Costos").SetAsString("");
    datasetComfu.Post();
  }
  comfuRows.Reload();
}

// As typed; the cost centre's line has a blank before "=", which reading
// the text drops with the key's.
void TfrmTemplateAddendas::WriteAddendaCOMFU(std::vector<std::string>& lines) {
  lines.clear();
  lines.push_back("[Addenda_COMFU]");
  Line(lines, "Total", "Total", Text("ediTotalComfu"));
  Line(lines, "FolioOrdenCompra", "Orden de Compra", Text("ediPOComfu"));
  Line(lines, "CentrodeCostos ", "Centro de Costos", Text("ediCentrodeCostosComfu"));
  lines.push_back("");
}

}  // namespace kvr
