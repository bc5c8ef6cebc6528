// The "Procter" tab: header data only, in two modes. "Cuenta Interna" holds
// the internal account without a purchase order and the order's number
// with one; the mode decides where it goes and which keys get "0". With no
// mode chosen the keys take the values of the mode without order, but the
// buyer's contact becomes "0".
#include "cfdi/forms/formTemplateAddendas.h"
#include "core/web/Controls.h"

namespace kvr {

using namespace web;

void TfrmTemplateAddendas::MakeTabProcterGamble() {
  auto& tab = BuyerTab(20, "tabProcterGamble", "Procter",
                       &TfrmTemplateAddendas::WriteAddendaProcterGamble, "Procter");
  // Not remembered: each capture chooses its mode.
  Add<TIWRadioGroup>("TipoAddenda", &tab).Columns = {"Sin Orden de Compra",
                                                    "Con Orden de Compra"};
  auto& order = Group(tab, "grpProcterOrden", "Órden");
  Edit(order, "NumPO", "Cuenta Interna");
  DropDown(order, "CmbSAPBox", "SAP Box", {"G4P", "L6P", "L7P", "GBP"});
  Edit(order, "NumGoodReceipt", "Cost Center");
  Edit(order, "Delivery_Note", "Delivery Note");
  Edit(order, "ParkNumber", "Park Number");
  auto& buyer = Group(tab, "grpProcterComprador", "Datos del comprador");
  Edit(buyer, "ContactoBuyer", "Contacto");
  auto& various = Group(tab, "grpProcterVarios", "Varios");
  DropDown(various, "TipoDeMonedaProcter", "Moneda", {"MXN - Pesos", "USD - Dolar", "XEU - Euro"});
}

void TfrmTemplateAddendas::WriteAddendaProcterGamble(std::vector<std::string>& lines) {
  auto* mode = dynamic_cast<TIWRadioGroup*>(FindComponent("TipoAddenda"));
  const int chosen = mode ? mode->ItemIndex : -1;
  const bool withOrder = chosen == 1;
  const std::string account = Text("NumPO");
  lines.clear();
  lines.push_back("[Addenda_ProcterGamble]");
  Line(lines, "RequestForPayment_RequestForPaymentIdentification_UniqueCreatorIdentification",
       "Cuenta Interna", withOrder ? "0" : account);
  Line(lines, "RequestForPayment_OrderIdentification_ReferenceIdentification_0_Text",
       "Cuenta Interna", withOrder ? account : "0");
  Line(lines, "RequestForPayment_AdditionalInformation_0_1_Text", "SAP Box", Chosen("CmbSAPBox"));
  Line(lines, "RequestForPayment_AdditionalInformation_0_2_Text", "Cost Center",
       Text("NumGoodReceipt"));
  lines.push_back(std::string("RequestForPayment_AdditionalInformation_0_2_Type=") +
                  (withOrder ? "DQ" : "CK"));
  Line(lines, "RequestForPayment_DeliveryNote_ReferenceIdentification_2", "Delivery Note",
       withOrder ? Text("Delivery_Note") : "0");
  Line(lines, "RequestForPayment_Buyer_ContactInformation_PersonOrDepartmentName_Text", "Contacto",
       chosen == 0 ? Text("ContactoBuyer") : "0");
  Line(lines, "RequestForPayment_Currency_CurrencyISOCode", "Moneda",
       Chosen("TipoDeMonedaProcter").substr(0, 3));
  Line(lines, "RequestForPayment_Currency_ShipmentDetail", "Park Number",
       withOrder ? Text("ParkNumber") : "");
  lines.push_back("");
}

}  // namespace kvr
