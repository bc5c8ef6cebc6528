/*
 * Binds the document's root to the statement class of the ecc11 namespace, matching the element
 * name under the Complement regime.
 */
#include "cfdi/complements/cfdi.Complementos.ecc11_DataBinding.h"

namespace kvr::cfdi::ecc11_DataBinding {

IXMLEstadoDeCuentaCombustible GetEstadoDeCuentaCombustible11(const IXMLDocument& doc) {
  return kvr::xml::BindRoot<TXMLEstadoDeCuentaCombustible>(
      doc, {"EstadoDeCuentaCombustible", std::nullopt, kvr::xml::TXMLMatchRegime::Complement});
}

}  // namespace kvr::cfdi::ecc11_DataBinding
