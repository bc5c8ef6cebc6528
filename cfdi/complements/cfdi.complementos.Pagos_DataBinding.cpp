#include "cfdi/complements/cfdi.complementos.Pagos_DataBinding.h"

namespace kvr::cfdi::Pagos_DataBinding {

IXMLPagos GetPagos10(const IXMLDocument& doc) {
  return kvr::xml::BindRoot<TXMLPagos>(
      doc, {"pago10:Pagos", std::nullopt, kvr::xml::TXMLMatchRegime::Complement});
}

}  // namespace kvr::cfdi::Pagos_DataBinding
