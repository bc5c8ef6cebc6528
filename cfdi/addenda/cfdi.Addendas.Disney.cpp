/*
 * Builds the Disney element as text from the Addenda_Disney section of the addenda INI. The
 * builder fills a fresh binding tree key by key, serializes it and cuts off the root's tags, while
 * the table row hands that builder to the engine together with the key that marks the buyer as
 * present. The CFDI, its addenda node and the settings play no part in the result.
 */
#include "cfdi/addenda/cfdi.Addendas.Disney.h"

#include "cfdi/addenda/cfdi.Addendas.Disney_DataBinding.h"
#include "cfdi/addenda/cfdi.Addendas.Text.h"

namespace kvr::cfdi::addendas {

namespace {

constexpr std::string_view kSection = "Addenda_Disney";

// Searches from the start again after each cut, so a match formed by the joined ends goes too.
// `what` must not be empty: find would then succeed forever.
void EraseAll(std::string& s, std::string_view what) {
  for (std::size_t at; (at = s.find(what)) != std::string::npos;) s.erase(at, what.size());
}

}  // namespace

std::string FillAddendaDisney(const TKVRMemIni& Ini, const IXMLComprobante_Addenda&,
                              const IXMLComprobante&, const TAddendaSettings&) {
  auto value = [&](std::string_view key) { return AddendaValue(Ini, kSection, key); };
  auto root = Disney_DataBinding::NewDisneyAddenda();
  auto disney = root->Disney();
  auto supplier = disney->SupplierInformation();
  supplier->SetContactName(value("SupplierInformation_ContactName"));
  supplier->SetPhoneNumber(value("SupplierInformation_PhoneNumber"));
  supplier->SetEmail(value("SupplierInformation_Email"));
  supplier->SetNumber(value("SupplierInformation_Number"));
  auto transaction = disney->Transaction();
  transaction->SetPurchaseOrder(value("Transaction_PurchaseOrder"));
  transaction->SetGoodReceipt(value("Transaction_GoodReceipt"));
  transaction->SetCasualBuyerEmail(value("Transaction_CasualBuyerEmail"));
  // The carrier root stays out: only the Disney element reaches cfdi:Addenda.
  std::string text = root->XML();
  // Matching the bare tag relies on the root having neither attributes nor a namespace
  // declaration. Attribute values cannot match, since well-formed XML holds no raw "<" in them.
  EraseAll(text, "<Addenda>");
  EraseAll(text, "</Addenda>");
  return text;
}

const TAddendaBuyer& AddendaBuyerDisney() {
  // Bit 6 is 0x40 in the detection mask. The contact name is the only marker, so a section with
  // just Transaction keys builds nothing.
  static const TAddendaBuyer row{
      6,    "Disney", kSection, {"SupplierInformation_ContactName"}, &FillAddendaDisney,
      true, nullptr};
  return row;
}

}  // namespace kvr::cfdi::addendas
