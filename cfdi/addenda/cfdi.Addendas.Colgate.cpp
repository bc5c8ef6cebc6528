/*
 * Builds the Colgate request for payment as XML text from the ini sections and the CFDI.
 * FillAddendaColgate first checks that the CFDI can feed the lines, then fills one document from
 * top to bottom: header, one lineItem per concept, totals and taxes. The binding places elements
 * in the order they are first reached and skips empty writes, so the order of the statements is
 * the order of the XML. The Addenda root serves only as a wrapper, and RemoveAddendaTags takes it
 * off at the end. AddendaBuyerColgate gives the row that ties the section and its marker key to
 * the builder.
 */
#include "cfdi/addenda/cfdi.Addendas.Colgate.h"

#include "cfdi/addenda/cfdi.Addendas.Colgate_DataBinding.h"
#include "cfdi/addenda/cfdi.Addendas.Text.h"

namespace kvr::cfdi::addendas {

namespace {
constexpr std::string_view kSection = "Addenda_Colgate";

// After an erase the text behind it has moved down to p, so the search goes on from p itself.
// `what` must not be empty: an empty one is found at p every time and the loop would not end.
void RemoveAll(std::string& text, std::string_view what) {
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p))
    text.erase(p, what.size());
}
}  // namespace

// Works on a copy. Only these two spellings go: a self-closed "<Addenda/>" or an Addenda tag with
// attributes stays.
std::string RemoveAddendaTags(std::string_view Text) {
  std::string text(Text);
  RemoveAll(text, "<Addenda>");
  RemoveAll(text, "</Addenda>");
  return text;
}

std::string FillAddendaColgate(const TKVRMemIni& Ini, const IXMLComprobante_Addenda&,
                               const IXMLComprobante& Comprobante, const TAddendaSettings&) {
  // Values are trimmed here, before the empty() tests below decide whether a block is written.
  auto header = [&](std::string_view key) {
    return TrimAddendaValue(AddendaValue(Ini, kSection, key));
  };
  auto conceptos = Comprobante->Conceptos();
  auto traslados = Comprobante->Impuestos()->Traslados();
  // Every line carries the first transfer's values: without one the lines
  // cannot be written, and nothing is.
  if (conceptos->Count() > 0 && traslados->Count() == 0)
    throw EAddendaError(
        "Error: la addenda Colgate necesita un impuesto trasladado del comprobante");

  // Nothing is made before the check above has passed. From here on, moving a statement that
  // reaches an element for the first time moves that element in the XML.
  auto addenda = Colgate_DataBinding::NewAddendaColgate();
  auto rfp = addenda->Child("requestForPayment");
  rfp->WriteAttribute("type", "SimpleInvoiceType");
  rfp->WriteAttribute("contentVersion", "1.3.1");
  rfp->WriteAttribute("documentStructureVersion", "AMC7.1");
  rfp->WriteAttribute("documentStatus", "ORIGINAL");

  auto identification = rfp->Child("requestForPaymentIdentification");
  identification->WriteText("entityType", "INVOICE");
  // Joined without a separator: "A" and "2001" give "A2001", and without a Serie the folio stands
  // alone.
  identification->WriteText("uniqueCreatorIdentification",
                            Comprobante->Serie() + Comprobante->Folio());

  auto instruction = rfp->List("specialInstruction")->Add();
  instruction->WriteAttribute("code", "PUR");
  instruction->WriteText("text", "MIRO");

  // The value is tested before Child and Add are called, since those calls alone would already
  // leave empty elements in the XML.
  if (const std::string order = header("OrderIdentification_ReferenceIdentification_0_Text");
      !order.empty()) {
    auto ref = rfp->Child("orderIdentification")->List("referenceIdentification")->Add();
    ref->SetText(order);
    ref->WriteAttribute("type", "ON");
  }
  if (const std::string approval = header("AdditionalInformation_0_Text"); !approval.empty()) {
    auto ref = rfp->Child("AdditionalInformation")->List("referenceIdentification")->Add();
    ref->SetText(approval);
    ref->WriteAttribute("type", "ATZ");
  }
  // Written without a test: Add makes the reference element even if its text is empty, while an
  // empty ReferenceDate leaves no element.
  auto delivery = rfp->Child("DeliveryNote");
  delivery->List("referenceIdentification")
      ->Add()
      ->SetText(header("DeliveryNote_ReferenceIdentification_2_Text"));
  delivery->WriteText("ReferenceDate", header("DeliveryNote_ReferenceIdentification_2_ReferenceDate"));

  // Child makes buyer, so without a GLN an empty buyer element remains; the same holds for seller.
  rfp->Child("buyer")->WriteText("gln", header("Buyer_GLN"));
  auto seller = rfp->Child("seller");
  seller->WriteText("gln", header("Seller_GLN"));
  if (const std::string party = header("Seller_AlternatePartyIdentification_0_Text");
      !party.empty()) {
    auto alternate = seller->Child("alternatePartyIdentification");
    alternate->WriteAttribute("type", "SELLER_ASSIGNED_IDENTIFIER_FOR_A_PARTY");
    alternate->SetText(party);
  }
  // With no values at all this still gives InvoiceCreator with an empty nameAndAddress in it.
  auto creator = rfp->Child("InvoiceCreator");
  creator->WriteText("gln", header("InvoiceCreator_GLN"));
  auto creatorAddress = creator->Child("nameAndAddress");
  creatorAddress->WriteText("name", header("InvoiceCreator_NameAndAddress_1_Name"));
  creatorAddress->WriteText("streetAddressOne",
                            header("InvoiceCreator_NameAndAddress_1_StreetAddressOne"));
  creatorAddress->WriteText("city", header("InvoiceCreator_NameAndAddress_1_City"));
  creatorAddress->WriteText("postalCode", header("InvoiceCreator_NameAndAddress_1_PostalCode"));

  // The identification alone decides on the whole Customs block; when it is empty the other
  // Customs_0 keys are not read.
  if (const std::string customsId = header("Customs_0_AlternatePartyIdentification_2_Text");
      !customsId.empty()) {
    auto customs = rfp->List("Customs")->Add();
    customs->WriteText("gln", header("Customs_0_GLN"));
    auto alternate = customs->Child("alternatePartyIdentification");
    alternate->SetText(customsId);
    alternate->WriteAttribute("type", "TN");
    customs->WriteText("ReferenceDate", header("Customs_0_ReferenceDate"));
    auto address = customs->Child("nameAndAddress");
    address->WriteText("name", header("Customs_0_NameAndAddress_2_Name"));
    address->WriteText("city", header("Customs_0_NameAndAddress_2_City"));
  }

  auto currency = rfp->List("currency")->Add();
  currency->WriteAttribute("currencyISOCode", header("Currency_CurrencyISOCode"));
  // Unlike WriteText, AddText adds an item for any value, an empty one included.
  currency->List("currencyFunction")->AddText("BILLING_CURRENCY");
  const std::string rateOfChange = header("Currency_RateOfChange");
  // The default is needed because an empty write would leave rateOfChange out; a given "18.25" is
  // copied.
  currency->WriteText("rateOfChange", rateOfChange.empty() ? "1.0" : rateOfChange);

  auto terms = rfp->Child("paymentTerms");
  terms->WriteAttribute("paymentTermsEvent", "DATE_OF_INVOICE");
  terms->WriteAttribute("PaymentTermsRelationTime", "REFERENCE_AFTER");
  auto net = terms->Child("netPayment");
  net->WriteAttribute("netPaymentTermsType", "BASIC_NET");
  auto due = net->Child("paymentTimePeriod")->Child("timePeriodDue");
  due->WriteAttribute("timePeriod", "DAYS");
  due->WriteText("value", header("PaymentTerms_NetPayment_PaymentTimePeriod_TimePeriodDue_Value"));

  // A fixed allowance of "0.00": neither the ini nor the CFDI has a part in it.
  auto allowance = rfp->List("allowanceCharge")->Add();
  allowance->WriteAttribute("allowanceChargeType", "ALLOWANCE_GLOBAL");
  allowance->WriteAttribute("settlementType", "OFF_INVOICE");
  allowance->WriteText("specialServicesType", "AJ");
  auto rate = allowance->Child("monetaryAmountOrPercentage")->Child("rate");
  rate->WriteAttribute("base", "INVOICE_VALUE");
  rate->WriteText("percentage", "0.00");

  // Both stay empty only when there are no concepts either, as the check at the top has thrown
  // otherwise. The amount is not split over the lines: with "0.160000" and "96.00" each of three
  // lines shows those same two values.
  std::string lineRate, lineTax;
  if (traslados->Count() > 0) {
    auto first = traslados->Traslado(0);
    lineRate = first->TasaOCuota();
    lineTax = first->Importe();
  }
  auto lines = rfp->List("lineItem");
  // The index counts from 0, the section and the line number from 1: i = 0 reads
  // "Addenda_Colgate_Concepto1" and writes number 1. A concept without a section still gets its
  // lineItem, with the ini values empty.
  for (int i = 0, n = conceptos->Count(); i < n; ++i) {
    auto concepto = conceptos->Concepto(i);
    const std::string section = std::string(kSection) + "_Concepto" + std::to_string(i + 1);
    auto line = [&](std::string_view key) {
      return TrimAddendaValue(AddendaValue(Ini, section, key));
    };
    auto item = lines->Add();
    item->WriteAttribute("type", "SimpleInvoiceLineItemType");
    item->SetNumber(i + 1);
    item->Child("tradeItemIdentification")->WriteText("gtin", line("TradeItemIdentification_Gtin"));
    auto description = item->Child("tradeItemDescriptionInformation");
    description->WriteAttribute("language", "ES");
    // The description is passed through AddendaFirstCharacters with a limit of 35 before it is
    // written.
    description->WriteText("longText", AddendaFirstCharacters(concepto->Descripcion(), 35));
    auto quantity = item->Child("invoicedQuantity");
    quantity->SetText(concepto->Cantidad());
    quantity->WriteAttribute("unitOfMeasure", concepto->Unidad());
    // The CFDI's one unit price fills both gross and net; the line amount below is doubled in the
    // same way.
    const std::string price = concepto->ValorUnitario();
    item->Child("grossPrice")->WriteText("Amount", price);
    item->Child("netPrice")->WriteText("Amount", price);
    // Unlike the header's AdditionalInformation this one is not conditional: without a text the
    // reference remains with only its type "ON".
    auto reference = item->Child("AdditionalInformation")->Child("referenceIdentification");
    reference->SetText(line("AdditionalInformation_1_ReferenceIdentification_3_Text"));
    reference->WriteAttribute("type", "ON");
    auto taxInformation = item->List("tradeItemTaxInformation")->Add();
    // A fixed text, whatever Impuesto the first transfer has.
    taxInformation->WriteText("taxTypeDescription", "VAT");
    auto taxAmount = taxInformation->Child("tradeItemTaxAmount");
    taxAmount->WriteText("taxPercentage", lineRate);
    taxAmount->WriteText("taxAmount", lineTax);
    auto total = item->Child("totalLineAmount");
    const std::string importe = concepto->Importe();
    total->Child("grossAmount")->WriteText("Amount", importe);
    total->Child("netAmount")->WriteText("Amount", importe);
  }

  // The subtotal goes into totalAmount and again into baseAmount; the CFDI's Total is used only
  // for payableAmount.
  rfp->Child("totalAmount")->WriteText("Amount", Comprobante->SubTotal());
  auto totalAllowance = rfp->List("TotalAllowanceCharge")->Add();
  totalAllowance->WriteAttribute("allowanceOrChargeType", "ALLOWANCE");
  totalAllowance->WriteText("specialServicesType", "AJ");
  totalAllowance->WriteText("Amount", "0.00");
  rfp->Child("baseAmount")->WriteText("Amount", Comprobante->SubTotal());

  // Both loops add to this one list, so their order puts the retentions ahead of the transfers.
  auto taxes = rfp->List("tax");
  auto retenciones = Comprobante->Impuestos()->Retenciones();
  for (int i = 0, n = retenciones->Count(); i < n; ++i) {
    auto retencion = retenciones->Retencion(i);
    auto tax = taxes->Add();
    // An Impuesto for which AddendaTaxType gives an empty text, such as "iva", leaves the tax
    // without a type attribute.
    tax->WriteAttribute("type", AddendaTaxType(retencion->Impuesto()));
    tax->WriteText("taxAmount", retencion->Importe());
    tax->WriteText("taxCategory", "RETENIDO");
  }
  for (int i = 0, n = traslados->Count(); i < n; ++i) {
    auto traslado = traslados->Traslado(i);
    auto tax = taxes->Add();
    tax->WriteAttribute("type", AddendaTaxType(traslado->Impuesto()));
    tax->WriteText("taxPercentage", traslado->TasaOCuota());
    tax->WriteText("taxAmount", traslado->Importe());
    tax->WriteText("taxCategory", "TRANSFERIDO");
  }
  rfp->Child("payableAmount")->WriteText("Amount", Comprobante->Total());
  // Without its wrapper the text starts at requestForPayment.
  return RemoveAddendaTags(addenda->XML());
}

const TAddendaBuyer& AddendaBuyerColgate() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  static const TAddendaBuyer row{
      3,    "Colgate", kSection, {"DeliveryNote_ReferenceIdentification_2_Text"}, &FillAddendaColgate,
      true, nullptr};
  return row;
}

}  // namespace kvr::cfdi::addendas
