/*
 * Makes the root node of a Cinepolis addenda in the caller's namespace, its name matched under the
 * Strict regime.
 */
#include "cfdi/addenda/cfdi.Addendas.Cinepolis_DataBinding.h"

namespace kvr::cfdi::Cinepolis_DataBinding {

IXMLCinepolisRecepcion NewCinepolisAddenda(const std::string& namespaceURI) {
  return kvr::xml::NewRoot<TXMLCinepolisRecepcion>(
      {"CinepolisRecepcion", namespaceURI, kvr::xml::TXMLMatchRegime::Strict});
}

}  // namespace kvr::cfdi::Cinepolis_DataBinding
