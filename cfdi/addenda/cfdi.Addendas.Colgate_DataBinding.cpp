/*
 * Creates the shared request-for-payment document in its Colgate variant, which sets the element
 * rules that apply.
 */
#include "cfdi/addenda/cfdi.Addendas.Colgate_DataBinding.h"

namespace kvr::cfdi::Colgate_DataBinding {

IXMLAddendaColgate NewAddendaColgate() {
  return RequestForPayment_DataBinding::NewRequestForPaymentDocument(
      RequestForPayment_DataBinding::TRequestForPaymentBinding::Colgate);
}

}  // namespace kvr::cfdi::Colgate_DataBinding
