/*
 * Selects the ProcterGamble variant of the shared request-for-payment binding; the node returned
 * is the wrapping Addenda.
 */
#include "cfdi/addenda/cfdi.Addendas.ProcterGamble_DataBinding.h"

namespace kvr::cfdi::ProcterGamble_DataBinding {

IXMLAddenda NewProcterGambleAddenda() {
  return RequestForPayment_DataBinding::NewRequestForPaymentDocument(
      RequestForPayment_DataBinding::TRequestForPaymentBinding::ProcterGamble);
}

}  // namespace kvr::cfdi::ProcterGamble_DataBinding
