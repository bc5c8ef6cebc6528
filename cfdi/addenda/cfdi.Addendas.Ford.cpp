/*
 * Turns the Ford ini section into XML text under a namespace taken from the settings. That
 * namespace is fetched first, since both the root and its schema location are built from it.
 */
#include "cfdi/addenda/cfdi.Addendas.Ford.h"

#include "cfdi/addenda/cfdi.Addendas.Ford_DataBinding.h"
#include "cfdi/addenda/cfdi.Addendas.Text.h"

namespace kvr::cfdi::addendas {

namespace {
constexpr std::string_view kSection = "Addenda_Ford";
}

std::string FillAddendaFord(const TKVRMemIni& Ini, const IXMLComprobante_Addenda&,
                            const IXMLComprobante&, const TAddendaSettings& Settings) {
  const std::string& ns = RequiredNamespace(Settings.FordNamespace, "Ford");
  auto root = Ford_DataBinding::NewFordAddenda(ns);
  // xsi:schemaLocation holds pairs, a namespace and then its schema's location, so ns appears
  // twice.
  root->SetAttribute("xsi:schemaLocation", ns + " " + ns + "/cfdiAddendaFord_1_0.xsd");
  auto fomasn = root->FOMASN();
  fomasn->SetVersion("1.0");
  fomasn->SetGSDB(AddendaValue(Ini, kSection, "GSDB"));
  // Gaps close up: with only ASN1 and ASN4 filled, the list gets two items, in that order.
  for (int k = 1; k <= 5; ++k)
    if (std::string asn = AddendaValue(Ini, kSection, "ASN" + std::to_string(k)); !asn.empty())
      fomasn->ASN()->Add(asn);
  return root->XML();
}

const TAddendaBuyer& AddendaBuyerFord() {
  static const TAddendaBuyer row{8, "Ford", kSection, {"GSDB"}, &FillAddendaFord, true, nullptr};
  return row;
}

}  // namespace kvr::cfdi::addendas
