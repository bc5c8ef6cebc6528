/*
 * Fills a request for payment from one ini section and fixed header values, then returns it as
 * text. The tree is built without a namespace; the default namespace is put in afterwards by a
 * text replacement on the serialised XML, which depends on the order of the first attributes.
 * Empty ini values leave out attributes and texts, but elements already created stay.
 */
#include "cfdi/addenda/cfdi.Addendas.ProcterGamble.h"

#include "cfdi/addenda/cfdi.Addendas.Colgate.h"
#include "cfdi/addenda/cfdi.Addendas.ProcterGamble_DataBinding.h"
#include "cfdi/addenda/cfdi.Addendas.Text.h"

namespace kvr::cfdi::addendas {

namespace {
constexpr std::string_view kSection = "Addenda_ProcterGamble";

// The search goes on after the inserted text, so a replacement that contains the searched text is
// not replaced again: "a" to "aa" turns "aba" into "aabaa" and ends. The searched text must not be
// empty, since that matches everywhere.
void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + with.size()))
    text.replace(p, what.size(), with);
}
}  // namespace

std::string FillAddendaProcterGamble(const TKVRMemIni& Ini, const IXMLComprobante_Addenda&,
                                     const IXMLComprobante&, const TAddendaSettings&) {
  auto key = [&](std::string_view name) {
    return TrimAddendaValue(AddendaValue(Ini, kSection, name));
  };
  auto addenda = ProcterGamble_DataBinding::NewProcterGambleAddenda();
  auto rfp = addenda->Child("requestForPayment");
  // Must stay the first attribute written: the replacement at the end looks for requestForPayment
  // followed directly by type.
  rfp->WriteAttribute("type", "SimpleInvoiceType");
  rfp->WriteAttribute("contentVersion", "1.3.1");
  rfp->WriteAttribute("documentStructureVersion", "AMC7.1");
  rfp->WriteAttribute("documentStatus", "ORIGINAL");

  auto identification = rfp->Child("requestForPaymentIdentification");
  identification->WriteText("entityType", "INVOICE");
  identification->WriteText(
      "uniqueCreatorIdentification",
      key("RequestForPayment_RequestForPaymentIdentification_UniqueCreatorIdentification"));

  auto order = rfp->Child("orderIdentification")->List("referenceIdentification")->Add();
  order->SetText(key("RequestForPayment_OrderIdentification_ReferenceIdentification_0_Text"));
  order->WriteAttribute("type", "ON");

  auto references = rfp->Child("AdditionalInformation")->List("referenceIdentification");
  auto sapBox = references->Add();
  sapBox->SetText(key("RequestForPayment_AdditionalInformation_0_1_Text"));
  sapBox->WriteAttribute("type", "IV");
  auto costCenter = references->Add();
  costCenter->SetText(key("RequestForPayment_AdditionalInformation_0_2_Text"));
  costCenter->WriteAttribute("type", key("RequestForPayment_AdditionalInformation_0_2_Type"));

  // A text list in this binding, so AddText is used; an empty value still leaves an empty element.
  rfp->Child("DeliveryNote")
      ->List("referenceIdentification")
      ->AddText(key("RequestForPayment_DeliveryNote_ReferenceIdentification_2"));

  auto buyer = rfp->Child("buyer");
  buyer->WriteText("gln", "XXXXXXXXXXXXX");
  buyer->Child("contactInformation")
      ->Child("personOrDepartmentName")
      ->WriteText("text", key("RequestForPayment_Buyer_ContactInformation_PersonOrDepartmentName_Text"));

  auto currency = rfp->List("currency")->Add();
  currency->WriteAttribute("currencyISOCode", key("RequestForPayment_Currency_CurrencyISOCode"));
  currency->List("currencyFunction")->AddText("BILLING_CURRENCY");

  if (const std::string shipment = key("RequestForPayment_Currency_ShipmentDetail");
      !shipment.empty())
    rfp->WriteText("shipmentDetail", shipment);

  std::string xml = RemoveAddendaTags(addenda->XML());
  // The space and type in the pattern keep requestForPaymentIdentification from matching.
  // Unprefixed descendants inherit the default namespace, so one declaration covers them all.
  ReplaceAll(xml, "<requestForPayment type=",
             "<requestForPayment xmlns=\"" + std::string(kSatCfd2Namespace) + "\" type=");
  return xml;
}

const TAddendaBuyer& AddendaBuyerProcterGamble() {
  // The braces hold the marker key, the creator identification.
  static const TAddendaBuyer row{
      16,
      "ProcterGamble",
      kSection,
      {"RequestForPayment_RequestForPaymentIdentification_UniqueCreatorIdentification"},
      &FillAddendaProcterGamble,
      true,
      nullptr};
  return row;
}

}  // namespace kvr::cfdi::addendas
