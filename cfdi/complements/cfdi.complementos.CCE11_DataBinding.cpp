/*
 * Binds a document's root as ComercioExterior, giving BindRoot the name with its cce11 prefix and
 * no namespace.
 */
#include "cfdi/complements/cfdi.complementos.CCE11_DataBinding.h"

namespace kvr::cfdi::CCE11_DataBinding {

IXMLComercioExterior GetComercioExterior11(const IXMLDocument& doc) {
  return kvr::xml::BindRoot<TXMLComercioExterior>(
      doc, {"cce11:ComercioExterior", std::nullopt, kvr::xml::TXMLMatchRegime::Complement});
}

}  // namespace kvr::cfdi::CCE11_DataBinding
