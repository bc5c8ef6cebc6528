/*
 * Composes the Home Depot request for payment and returns it as XML text. Identification, parties
 * and currency come first, then one line item per CFDI concept, then the document's totals and
 * taxes. Ini values pass through trimming lambdas, one for the header section and one made anew
 * for each concept's section. The text is produced only at the very end, so a tax rate that can't
 * be read ends the build with an exception and no partial XML is returned.
 */
#include "cfdi/addenda/cfdi.Addendas.HomeDepot.h"

#include <cstdio>

#include "cfdi/addenda/cfdi.Addendas.Amece71_DataBinding.h"
#include "cfdi/addenda/cfdi.Addendas.Text.h"
#include "core/foundation/KVR.Money.h"

namespace kvr::cfdi::addendas {

namespace {
constexpr std::string_view kSection = "Addenda_HomeDepot";

// Keeps the date and drops the time: year 2026, month 3, day 5 gives "2026-03-05". Those ten
// characters and the terminator fit the buffer, and snprintf is bounded by its size.
std::string IsoDate(const TKVRDateTime& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.Year, d.Month, d.Day);
  return buf;
}
}  // namespace

std::string HomeDepotTaxPercentage(std::string_view TasaOCuota, std::string_view Impuesto) {
  TKVRMoney4 rate;
  if (!TKVRMoney4::TryParse(TasaOCuota, rate))
    throw EAddendaError("Error: la addenda Home Depot no puede leer la tasa del impuesto " +
                        std::string(Impuesto) + ": \"" + std::string(TasaOCuota) + "\"");
  // The rate has four decimals at most by now, so the product has no more than two: "0.123456" is
  // held as 0.1235 and becomes 12.35.
  return (rate * std::int64_t{100}).ToText();
}

std::string FillAddendaHomeDepot(const TKVRMemIni& Ini, const IXMLComprobante_Addenda&,
                                 const IXMLComprobante& Comprobante,
                                 const TAddendaSettings& Settings) {
  // Trimming happens before the emptiness tests below, so a value of blanks alone counts as
  // missing.
  auto header = [&](std::string_view key) {
    return TrimAddendaValue(AddendaValue(Ini, kSection, key));
  };
  auto rfp = Amece71_DataBinding::NewRequestForPaymentAmece71();
  rfp->WriteAttribute("type", "SimpleInvoiceType");
  rfp->WriteAttribute("contentVersion", "1.3.1");
  rfp->WriteAttribute("documentStructureVersion", "AMC7.1");
  rfp->WriteAttribute("documentStatus", "ORIGINAL");
  // The day comes from the settings' function, not from a clock read here, so a caller can pin it
  // and get repeatable output.
  rfp->WriteAttribute("DeliveryDate", IsoDate(Settings.Today()));

  auto identification = rfp->Child("requestForPaymentIdentification");
  identification->WriteText("entityType", "INVOICE");
  // Joined without a separator: series "A" and folio "123" give "A123", and without a series the
  // folio stands alone.
  identification->WriteText("uniqueCreatorIdentification",
                            Comprobante->Serie() + Comprobante->Folio());

  // The test precedes the Child call so that a missing order number doesn't leave an empty
  // orderIdentification behind; the approval and supplier numbers follow the same pattern.
  if (const std::string order = header("Pedido-Numero"); !order.empty()) {
    auto ref = rfp->Child("orderIdentification")->List("referenceIdentification")->Add();
    ref->WriteAttribute("type", "ON");
    ref->SetText(order);
  }
  if (const std::string approval = header("Pedido-NoAprobacion"); !approval.empty()) {
    auto ref = rfp->Child("AdditionalInformation")->List("referenceIdentification")->Add();
    ref->WriteAttribute("type", "ATZ");
    ref->SetText(approval);
  }
  // Both GLNs are written even when empty, unlike the optional numbers around them.
  rfp->Child("buyer")->WriteText("gln", header("Comprador-GLN"));
  auto seller = rfp->Child("seller");
  seller->WriteText("gln", header("Proveedor-GLN"));
  if (const std::string supplier = header("Proveedor-Numero"); !supplier.empty()) {
    auto party = seller->Child("alternatePartyIdentification");
    party->WriteAttribute("type", "SELLER_ASSIGNED_IDENTIFIER_FOR_A_PARTY");
    party->SetText(supplier);
  }

  auto currency = rfp->List("currency")->Add();
  currency->WriteAttribute("currencyISOCode", header("Moneda"));
  currency->List("currencyFunction")->AddText("BILLING_CURRENCY");
  const std::string rateOfChange = header("TipoCambio");
  // Only a missing rate becomes "1.0"; a given one is written as it stands after trimming, with no
  // check that it is a number.
  currency->WriteText("rateOfChange", rateOfChange.empty() ? "1.0" : rateOfChange);

  auto conceptos = Comprobante->Conceptos();
  auto lines = rfp->List("lineItem");
  for (int i = 0, n = conceptos->Count(); i < n; ++i) {
    auto concepto = conceptos->Concepto(i);
    // Concepts count from 0 and sections from 1: the concept at index 0 reads
    // "Addenda_HomeDepot_Concepto1". The item number below uses the same i + 1.
    const std::string section = std::string(kSection) + "_Concepto" + std::to_string(i + 1);
    auto line = [&](std::string_view key) {
      return TrimAddendaValue(AddendaValue(Ini, section, key));
    };
    auto item = lines->Add();
    item->WriteAttribute("type", "SimpleInvoiceLineItemType");
    item->SetNumber(i + 1);
    auto trade = item->Child("tradeItemIdentification");
    // Only this exact value makes the concept's own NoIdentificacion the gtin. Any other, empty
    // included, takes the gtin from the ini's SKU and moves NoIdentificacion to an alternate
    // identification.
    if (line("CodigoArticulos") == "GLOBAL_TRADE_ITEM_IDENTIFICATION") {
      trade->WriteText("gtin", concepto->NoIdentificacion());
    } else {
      trade->WriteText("gtin", line("SKU-HomeDepot"));
      auto alternate = item->List("alternateTradeItemIdentification")->Add();
      alternate->WriteAttribute("type", "BUYER_ASSIGNED");
      alternate->SetText(concepto->NoIdentificacion());
    }
    auto description = item->Child("tradeItemDescriptionInformation");
    description->WriteAttribute("language", "ES");
    description->WriteText("longText", AddendaFirstCharacters(concepto->Descripcion(), 35));
    auto quantity = item->Child("invoicedQuantity");
    quantity->WriteAttribute("unitOfMeasure", concepto->Unidad());
    quantity->SetText(concepto->Cantidad());
    item->Child("grossPrice")->WriteText("Amount", concepto->ValorUnitario());
    auto pallet = item->Child("palletInformation");
    pallet->WriteText("palletQuantity", line("Cantidad-Paleta"));
    auto palletDescription = pallet->Child("description");
    palletDescription->WriteAttribute("type", "EXCHANGE_PALLETS");
    palletDescription->SetText(line("Descripcion-Paleta"));
    pallet->Child("transport")->WriteText("methodOfPayment", "PREPAID_BY_SELLER");
    auto taxInformation = item->List("tradeItemTaxInformation")->Add();
    // The line's tax is three ini texts copied as they are, while the document's taxes further
    // down come from the CFDI; the two aren't compared.
    taxInformation->WriteText("taxTypeDescription", line("Tipo-Impuesto"));
    auto taxAmount = taxInformation->Child("tradeItemTaxAmount");
    taxAmount->WriteText("taxPercentage", line("Porcentaje-Impuesto"));
    taxAmount->WriteText("taxAmount", line("Monto-Impuesto"));
    auto total = item->Child("totalLineAmount");
    // Gross and net get the same text: an Importe of "100.00" appears as both.
    const std::string importe = concepto->Importe();
    total->Child("grossAmount")->WriteText("Amount", importe);
    total->Child("netAmount")->WriteText("Amount", importe);
  }

  // A fixed zero allowance, written whatever the CFDI holds.
  auto allowance = rfp->List("TotalAllowanceCharge")->Add();
  allowance->WriteAttribute("allowanceOrChargeType", "ALLOWANCE");
  allowance->WriteText("Amount", "0.00");
  rfp->Child("baseAmount")->WriteText("Amount", Comprobante->SubTotal());

  auto impuestos = Comprobante->Impuestos();
  auto taxes = rfp->List("tax");
  auto retenciones = impuestos->Retenciones();
  for (int i = 0, n = retenciones->Count(); i < n; ++i) {
    auto retencion = retenciones->Retencion(i);
    auto tax = taxes->Add();
    // A tax code that AddendaTaxType maps to an empty text leaves the attribute out, but the tax
    // entry and its amount are still written.
    if (const std::string type = AddendaTaxType(retencion->Impuesto()); !type.empty())
      tax->WriteAttribute("type", type);
    // Retentions get an empty percentage element, as no rate is read for them.
    tax->WriteText("taxPercentage", "");
    tax->WriteText("taxAmount", retencion->Importe());
    tax->WriteText("taxCategory", "RETENIDO");
  }
  auto traslados = impuestos->Traslados();
  for (int i = 0, n = traslados->Count(); i < n; ++i) {
    auto traslado = traslados->Traslado(i);
    const std::string impuesto = traslado->Impuesto();
    // Read before the tax is added: a rate that is no number adds nothing.
    const std::string percentage = HomeDepotTaxPercentage(traslado->TasaOCuota(), impuesto);
    auto tax = taxes->Add();
    if (const std::string type = AddendaTaxType(impuesto); !type.empty()) tax->WriteAttribute("type", type);
    // For a rate of "0.160000" and an Importe of "160.00" the entry reads 16, 160.00 and
    // TRANSFERIDO.
    tax->WriteText("taxPercentage", percentage);
    tax->WriteText("taxAmount", traslado->Importe());
    tax->WriteText("taxCategory", "TRANSFERIDO");
  }
  rfp->Child("payableAmount")->WriteText("Amount", Comprobante->Total());
  return rfp->XML();
}

const TAddendaBuyer& AddendaBuyerHomeDepot() {
  // Built once at the first call; later callers share the same row by reference.
  static const TAddendaBuyer row{10,   "HomeDepot", kSection, {"Pedido-Numero"}, &FillAddendaHomeDepot,
                                 true, nullptr};
  return row;
}

}  // namespace kvr::cfdi::addendas
