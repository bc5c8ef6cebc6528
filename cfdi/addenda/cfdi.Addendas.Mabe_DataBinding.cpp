#include "cfdi/addenda/cfdi.Addendas.Mabe_DataBinding.h"

namespace kvr::cfdi::Mabe_DataBinding {

IXMLFacturaType NewMabeFactura() {
  return kvr::xml::NewRoot<TXMLFacturaType>(
      {"mabe:Factura", std::nullopt, kvr::xml::TXMLMatchRegime::Strict});
}

}  // namespace kvr::cfdi::Mabe_DataBinding
