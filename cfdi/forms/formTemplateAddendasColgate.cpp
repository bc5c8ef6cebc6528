// The "Colgate" tab: order, delivery note, parties, customs and currency on
// "Colgate Generales", and on "Items" a grid of the invoice's concepts that
// "Llenar Datos" fills from its source text and the user completes with
// each line's EAN. Grid rows and the CFDI's concepts meet by position only.
#include <vector>

#include "cfdi/addenda/cfdi.Addendas.Builders.h"
#include "cfdi/forms/KVRDatePicker.h"
#include "cfdi/forms/formTemplateAddendas.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

// A picker that starts without a date: an unset date writes nothing.
TKVRDatePicker& TfrmTemplateAddendas::EmptyDatePicker(Component& parent, const std::string& name,
                                                      const std::string& caption, bool remembered) {
  Add<TIWLabel>("lbl" + name, &parent).Caption = caption;
  auto& picker = Add<TKVRDatePicker>(name, &parent);
  if (remembered) Remember(picker, caption);
  return picker;
}

void TfrmTemplateAddendas::MakeTabColgate() {
  auto& tab = BuyerTab(7, "TabColgate", "Colgate", &TfrmTemplateAddendas::WriteAddendaColgate,
                       "Colgate");
  auto& pages = Add<TIWTabs>("tabsColgate", &tab);
  auto& general = Add<TIWTabPage>("TabDetalleColgate", &pages);
  general.Caption = "Colgate Generales";
  auto& items = Add<TIWTabPage>("IWCGTab1", &pages);
  items.Caption = "Items";

  auto& order = Group(general, "grpColgatePedido", "Pedido (Órden)");
  Edit(order, "NumPedido", "Número", 35);
  EmptyDatePicker(order, "ediPedidoFecha", "Fecha");  // no key carries it
  Edit(order, "NumAprobacion", "Número de aprovación o Cita", 35);
  auto& delivery = Group(general, "grpColgateEntrega", "Datos de entrega");
  Edit(delivery, "NotaEntrega", "Número", 35);
  EmptyDatePicker(delivery, "FechaNotaEntrega", "Fecha");
  auto& buyer = Group(general, "grpColgateComprador", "Datos del comprador");
  Edit(buyer, "GLNBuyer", "GLN", 35);
  auto& supplier = Group(general, "grpColgateProveedor", "Datos del proveedor");
  Edit(supplier, "GLNSeller", "GLN", 35);
  Edit(supplier, "IdentSecSeller", "Número de proveedor", 35);
  auto& creator = Group(general, "grpColgateEmisor", "Datos de ubicación  (Invoice creator)");
  Edit(creator, "EmisorGLN", "GLN");
  Edit(creator, "EmisorNombre", "Razón social/Bodega/Planta");
  Edit(creator, "EmisorDireccion", "Dirección");
  Edit(creator, "EmisorCiudad", "Ciudad");
  Edit(creator, "EmisorCP", "C.P.");
  auto& customs = Group(general, "grpColgateAduana", "Aduana");
  Edit(customs, "GLNAduana", "GLN");
  Edit(customs, "NumPedimento", "Número de pedimento");
  EmptyDatePicker(customs, "FechaPedimento", "Fecha de pedimento");
  Edit(customs, "NombreAduana", "Nombre");
  Edit(customs, "CdAduana", "Ciudad");
  auto& various = Group(general, "grpColgateVarios", "Varios");
  const std::vector<std::string> currencies{"MXN - Pesos", "USD - Dolar", "XEU - Euro"};
  // The currency written is TipoDeMoneda's, which is not remembered; the
  // remembered one at its place, without a caption of its own, carries no
  // key.
  DropDown(various, "TipoDeMoneda", "Moneda", currencies, false);
  DropDown(various, "cboTipoDeMoneda", "Moneda", currencies).Hint = "Moneda";
  FindComponent("lblcboTipoDeMoneda")->Visible = false;
  Edit(various, "TipoDeCambio", "Tipo de cambio");
  WholeNumberEdit(various, "PeriodoDeCredito", "Días de crédito");

  auto& lines = Group(items, "grpColgateItems", "Colgate");
  FillButton(lines, "btnColgateFill", [this] { PrefillColgate(); });
  // Linea only tells the rows apart (the grid's key); it is not shown.
  auto& grid = LinesGrid(lines, "IWCGJQGrid1", datasetColgate, dsColgate, colgateRows, 15,
                         {{"Linea", TFieldType::ftInteger, 0},
                          {"Cantidad", TFieldType::ftString, 10},
                          {"Descripcion", TFieldType::ftString, 100},
                          {"EAN", TFieldType::ftString, 15}});
  grid.Columns = {{"Cantidad", "Cantidad"}, {"Descripcion", "Descripción"}, {"EAN", "EAN"}};
  for (auto& c : grid.Columns) c.Sortable = c.Searchable = false;
  grid.Columns[2].Editable = true;
}

void TfrmTemplateAddendas::PrefillColgate() {
  TKVRMemIni ini;
  StartFill(datasetColgate, colgateRows, ini);
  for (int n = 1;; ++n) {
    const std::string section = "Concepto" + std::to_string(n);
    if (!ini.SectionExists(section)) break;
    datasetColgate.Append();
    datasetColgate.FieldByName("Linea").SetAsInteger(n);
    datasetColgate.FieldByName("Cantidad").SetAsString(ini.ReadString(section, "Cantidad", ""));
    datasetColgate.FieldByName("Descripcion").SetAsString(ini.ReadString(section, "Descripcion", ""));
    datasetColgate.Post();
  }
  colgateRows.Reload();
}

void TfrmTemplateAddendas::WriteAddendaColgate(std::vector<std::string>& lines) {
  // A date as "yyyy-mm-dd"; an unset picker writes nothing, never a day zero.
  auto date = [this](const char* name) {
    auto* picker = dynamic_cast<TKVRDatePicker*>(FindComponent(name));
    return picker ? picker->DateTimeText().substr(0, 10) : std::string();
  };
  const std::string order = Text("NumPedido");
  lines.clear();
  lines.push_back("[Addenda_Colgate]");
  Line(lines, "OrderIdentification_ReferenceIdentification_0_Text", "Número", order);
  Line(lines, "AdditionalInformation_0_Text", "Número de aprovación o Cita", Text("NumAprobacion"));
  Line(lines, "DeliveryNote_ReferenceIdentification_2_Text", "Número", Text("NotaEntrega"));
  Line(lines, "DeliveryNote_ReferenceIdentification_2_ReferenceDate", "Fecha",
       date("FechaNotaEntrega"));
  Line(lines, "Buyer_GLN", "GLN", Text("GLNBuyer"));
  Line(lines, "Seller_GLN", "GLN", Text("GLNSeller"));
  Line(lines, "Seller_AlternatePartyIdentification_0_Text", "Número de proveedor",
       Text("IdentSecSeller"));
  Line(lines, "InvoiceCreator_GLN", "GLN", Text("EmisorGLN"));
  Line(lines, "InvoiceCreator_NameAndAddress_1_Name", "Razón social/Bodega/Planta",
       Text("EmisorNombre"));
  Line(lines, "InvoiceCreator_NameAndAddress_1_StreetAddressOne", "Dirección",
       Text("EmisorDireccion"));
  Line(lines, "InvoiceCreator_NameAndAddress_1_City", "Ciudad", Text("EmisorCiudad"));
  Line(lines, "InvoiceCreator_NameAndAddress_1_PostalCode", "C.P.", Text("EmisorCP"));
  Line(lines, "Customs_0_GLN", "GLN", Text("GLNAduana"));
  Line(lines, "Customs_0_AlternatePartyIdentification_2_Text", "Número de pedimento",
       Text("NumPedimento"));
  Line(lines, "Customs_0_ReferenceDate", "Fecha de pedimento", date("FechaPedimento"));
  Line(lines, "Customs_0_NameAndAddress_2_Name", "Nombre", Text("NombreAduana"));
  Line(lines, "Customs_0_NameAndAddress_2_City", "Ciudad", Text("CdAduana"));
  Line(lines, "Currency_CurrencyISOCode", "Moneda", Chosen("TipoDeMoneda").substr(0, 3));
  Line(lines, "Currency_RateOfChange", "Tipo de cambio", Text("TipoDeCambio"));
  Line(lines, "PaymentTerms_NetPayment_PaymentTimePeriod_TimePeriodDue_Value", "Días de crédito",
       Text("PeriodoDeCredito"));
  lines.push_back("");
  if (!datasetColgate.Active()) return;
  int n = 0;
  for (datasetColgate.First(); !datasetColgate.Eof(); datasetColgate.Next()) {
    lines.push_back("[Addenda_Colgate_Concepto" + std::to_string(++n) + "]");
    Line(lines, "TradeItemIdentification_Gtin", "EAN", datasetColgate.FieldByName("EAN").AsString());
    Line(lines, "AdditionalInformation_1_ReferenceIdentification_3_Text", "Número", order);
    lines.push_back("");
  }
}

}  // namespace kvr
