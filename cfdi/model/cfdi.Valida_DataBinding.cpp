/*
 * Binds a document's root to the typed result tree, comparing local name and namespace
 * case-sensitively.
 */
#include "cfdi/model/cfdi.Valida_DataBinding.h"

namespace kvr::cfdi::Valida_DataBinding {

IXMLValidacionType GetValidacion(const IXMLDocument& doc) {
  return kvr::xml::BindRoot<TXMLValidacionType>(
      doc, {"Validacion", std::string(TargetNamespace), kvr::xml::TXMLMatchRegime::Strict});
}

}  // namespace kvr::cfdi::Valida_DataBinding
