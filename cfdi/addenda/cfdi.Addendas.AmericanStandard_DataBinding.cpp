/*
 * Creates the AmericanStandard root in the namespace the caller passes, unlike a root registered
 * with std::nullopt; matching is strict.
 */
#include "cfdi/addenda/cfdi.Addendas.AmericanStandard_DataBinding.h"

namespace kvr::cfdi::AmericanStandard_DataBinding {

IXMLAmericanStandard NewAmericanStandardAddenda(const std::string& namespaceURI) {
  return kvr::xml::NewRoot<TXMLAmericanStandard>(
      {"AmericanStandard", namespaceURI, kvr::xml::TXMLMatchRegime::Strict});
}

}  // namespace kvr::cfdi::AmericanStandard_DataBinding
