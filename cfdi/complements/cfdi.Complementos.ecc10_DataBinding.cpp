/*
 * Hands the document to the shared root binder under the Complement regime and returns the typed
 * statement root.
 */
#include "cfdi/complements/cfdi.Complementos.ecc10_DataBinding.h"

namespace kvr::cfdi::ecc10_DataBinding {

IXMLEstadoDeCuentaCombustible GetEstadoDeCuentaCombustible10(const IXMLDocument& doc) {
  return kvr::xml::BindRoot<TXMLEstadoDeCuentaCombustible>(
      doc, {"EstadoDeCuentaCombustible", std::nullopt, kvr::xml::TXMLMatchRegime::Complement});
}

}  // namespace kvr::cfdi::ecc10_DataBinding
