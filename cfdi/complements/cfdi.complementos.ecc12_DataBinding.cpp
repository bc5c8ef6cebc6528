#include "cfdi/complements/cfdi.complementos.ecc12_DataBinding.h"

namespace kvr::cfdi::ecc12_DataBinding {

IXMLEstadoDeCuentaCombustible GetEstadoDeCuentaCombustible12(const IXMLDocument& doc) {
  return kvr::xml::BindRoot<TXMLEstadoDeCuentaCombustible>(
      doc, {"EstadoDeCuentaCombustible", std::nullopt, kvr::xml::TXMLMatchRegime::Complement});
}

}  // namespace kvr::cfdi::ecc12_DataBinding
