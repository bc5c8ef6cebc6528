// The "Mabe" tab: purchase order, references, fiscal week, currency,
// supplier and delivery address typed in, and a review grid of the
// invoice's lines that "Llenar Datos" fills from its source text and the
// sales document it came from (amounts, tax, item number). Neither the
// writer nor the builder reads the grid: the details come from the CFDI.
#include <vector>

#include "cfdi/addenda/cfdi.Addendas.Builders.h"
#include "cfdi/addenda/cfdi.Addendas.Text.h"
#include "cfdi/forms/formTemplateAddendas.h"
#include "core/data/KVR.Database0.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/foundation/KVR.Money.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

namespace {

// A stored amount as the grid's money column takes it: null and a text
// that is no number give 0.
double MoneyOf(const TDataSet& row, const std::string& field) {
  // The parse result alone decides what is returned, so whatever a failed parse leaves in the
  // amount never reaches the grid.
  TKVRMoney4 amount;
  return TKVRMoney4::TryParse(FieldText(row, field), amount) ? amount.ToDouble() : 0.0;
}
}  // namespace

// Builds the controls that WriteAddendaMabe later looks up by their string names, and the dataset
// fields that PrefillMabe sets by name. The compiler checks none of these strings, so renaming a
// control or field here needs the same change in those methods.
void TfrmTemplateAddendas::MakeTabMabe() {
  auto& tab = BuyerTab(16, "tabMabe", "Mabe", &TfrmTemplateAddendas::WriteAddendaMabe, "Mabe");
  auto& header = Group(tab, "grpMabe", "Mabe");
  Edit(header, "ediMabeSemana", "Semana Fiscal (Consignación)");
  // The writer keeps just the first three characters of the chosen entry, "USD - Dolar" giving
  // "USD", so an added currency must start with its three-letter code.
  DropDown(header, "ediMabeMoneda", "Moneda", {"MXN - Pesos", "USD - Dolar", "XEU - Euro"});
  Edit(header, "ediMabeTC", "Tipo de Cambio");
  Edit(header, "ediMabeCodProv", "Código Proveedor");
  Edit(header, "ediMabeOC", "Orden de Compra");
  Edit(header, "ediMabeRef1", "Referencia 1");
  Edit(header, "ediMabeRef2", "Referencia 2");
  auto& delivery = Group(tab, "grpMabeEntrega", "Mabe (Entrega)");
  Edit(delivery, "ediMabePlanta", "Planta");
  Edit(delivery, "ediMabeCalle", "Calle");
  // Each box's key follows its caption, not its name.
  Edit(delivery, "ediMabeNumInt", "Número Exterior");
  Edit(delivery, "ediMabeNumExt", "Número Interior");
  Edit(delivery, "ediMabeCP", "Código Postal");

  auto& lines = Group(tab, "grpMabeDetalle", "Mabe");
  FillButton(lines, "btnMabeFill", [this] { PrefillMabe(); });
  auto& grid = LinesGrid(lines, "gridMabe", datasetMabe, dsMabe, mabeRows, 50,
                         {{"Linea", TFieldType::ftInteger, 0},
                          {"Importe", TFieldType::ftFloat, 0},
                          {"IvaImporte", TFieldType::ftFloat, 0},
                          {"IvaTasa", TFieldType::ftFloat, 0},
                          {"Desc", TFieldType::ftString, 250},
                          {"CodArt", TFieldType::ftString, 50}});
  // Here the field name doubles as the column caption, and every column is editable but neither
  // sortable nor searchable, so the rows stay in the order of the invoice's lines.
  auto column = [](const char* field, bool amount) {
    GridColumn c = amount ? AmountColumn(field, field) : GridColumn(field, field);
    c.Sortable = c.Searchable = false;
    c.Editable = true;
    return c;
  };
  grid.Columns = {column("Linea", false),  column("Importe", true), column("IvaImporte", true),
                  column("IvaTasa", true), column("Desc", false),   column("CodArt", false)};
}

// Adds one row per "ConceptoN" section and pairs it with the sales document by number alone:
// Concepto3 takes its amounts from the detail row whose Line is 3. The row exists even when the
// sales document has no such line.
void TfrmTemplateAddendas::PrefillMabe() {
  TKVRMemIni ini;
  StartFill(datasetMabe, mabeRows, ini);
  // Read once before the loop, because each line's query filters on the same sales document.
  const std::string salesId = FieldText(dataset1, "Source_Id");
  for (int n = 1;; ++n) {
    const std::string section = "Concepto" + std::to_string(n);
    // The first missing number ends the fill: with Concepto1, Concepto2 and Concepto4 present, two
    // rows are made and the fourth section is never looked at.
    if (!ini.SectionExists(section)) break;
    const std::string code = ini.ReadString(section, "Codigo", "");
    // The sales document's line n, its item and its first sales tax.
    TKVRQuery line("MabeLine");
    // The left joins keep a detail line that has no item or no sales tax; its percentage then
    // comes back null and MoneyOf turns it into 0. The parameters follow the question marks, sales
    // id first and line number second.
    const std::string status = KVRUserSession->OpenDataset(
        &line,
        "SELECT [b].[Document_Subtotal],[b].[Document_Tax_Sales1_Amount],"
        "[t].[Percentage] AS [Tax_Perc],[c].[Item_Number] "
        "FROM *database*.[purchases_sales_detail] b "
        "LEFT JOIN *database*.[items] c ON [b].[Item_Id] = [c].[Id] "
        "LEFT JOIN *database*.[taxes] t ON [b].[Document_Tax_Sales1_Id] = [t].[Id] "
        "WHERE [b].[Purchases_Sales_Id] = ? AND [b].[Line] = ?",
        "", salesId, Name(), {salesId, n});
    if (status.rfind("OK", 0) != 0) {
      datasetMabe.Close();
      datasetMabe.EmptyTable();
      datasetMabe.Open();
      mabeRows.Reload();
      throw cfdi::addendas::EAddendaError(SalesLineStatus(status));
    }
    datasetMabe.Append();
    datasetMabe.FieldByName("Linea").SetAsInteger(n);
    datasetMabe.FieldByName("Desc").SetAsString(ini.ReadString(section, "Descripcion", ""));
    datasetMabe.FieldByName("CodArt").SetAsString(code);
    // With no matching sales line the three amounts are left unset, while the line number,
    // description and code from the source text still make a row.
    if (!line.IsEmpty()) {
      datasetMabe.FieldByName("Importe").SetAsFloat(MoneyOf(line, "Document_Subtotal"));
      datasetMabe.FieldByName("IvaImporte").SetAsFloat(MoneyOf(line, "Document_Tax_Sales1_Amount"));
      datasetMabe.FieldByName("IvaTasa").SetAsFloat(MoneyOf(line, "Tax_Perc"));
      // A code in the source text wins. One that is empty after trimming is replaced by the item
      // number of the sales line, which is why this test comes after the code has already been
      // stored.
      if (cfdi::addendas::TrimAddendaValue(code).empty())
        datasetMabe.FieldByName("CodArt").SetAsString(FieldText(line, "Item_Number"));
    }
    datasetMabe.Post();
  }
  mabeRows.Reload();
}

// Every key on every save, as typed.
void TfrmTemplateAddendas::WriteAddendaMabe(std::vector<std::string>& lines) {
  // Clearing first makes the result depend on the controls alone, whatever the vector held before.
  lines.clear();
  lines.push_back("[Addenda_Mabe]");
  Line(lines, "Semana", "Semana Fiscal (Consignación)", Text("ediMabeSemana"));
  Line(lines, "OrdenCompra", "Orden de Compra", Text("ediMabeOC"));
  Line(lines, "Referencia1", "Referencia 1", Text("ediMabeRef1"));
  Line(lines, "Referencia2", "Referencia 2", Text("ediMabeRef2"));
  // Taking a substring from position 0 is valid even on an empty string, so an empty choice writes
  // an empty currency and does not throw.
  Line(lines, "Moneda_TipoMoneda", "Moneda", Chosen("ediMabeMoneda").substr(0, 3));
  Line(lines, "Moneda_TipoCambio", "Tipo de Cambio", Text("ediMabeTC"));
  Line(lines, "Proveedor_Codigo", "Código Proveedor", Text("ediMabeCodProv"));
  Line(lines, "Entrega_PlantaEntrega", "Planta", Text("ediMabePlanta"));
  Line(lines, "Entrega_Calle", "Calle", Text("ediMabeCalle"));
  // The captions decide here, not the control names: ediMabeNumInt is the box labelled "Número
  // Exterior". Pairing the names with the keys instead would exchange the two numbers in the
  // addenda.
  Line(lines, "Entrega_NoExterior", "Número Exterior", Text("ediMabeNumInt"));
  Line(lines, "Entrega_NoInterior", "Número Interior", Text("ediMabeNumExt"));
  Line(lines, "Entrega_CodigoPostal", "Código Postal", Text("ediMabeCP"));
  lines.push_back("");
}

}  // namespace kvr
