/*
 * Fixes the shared request-for-payment binding to its Amece71 variant, so the root and the path
 * list handed out here belong to the same tree.
 */
#include "cfdi/addenda/cfdi.Addendas.Amece71_DataBinding.h"

namespace kvr::cfdi::Amece71_DataBinding {

using RequestForPayment_DataBinding::TRequestForPaymentBinding;

IXMLRequestForPayment NewRequestForPaymentAmece71() {
  return RequestForPayment_DataBinding::NewRequestForPaymentDocument(
      TRequestForPaymentBinding::Amece71);
}

std::vector<std::string> RequestForPaymentPaths() {
  return RequestForPayment_DataBinding::RequestForPaymentPaths(TRequestForPaymentBinding::Amece71);
}

}  // namespace kvr::cfdi::Amece71_DataBinding
