// The request for payment as the ProcterGamble addenda writes it: the
// document element is Addenda with requestForPayment as its one child, no
// namespace anywhere (the builder puts the buyer's on requestForPayment),
// and a write of an empty value writes nothing. DeliveryNote's references
// are texts; specialInstruction has one text, extendedAttributes one
// lotNumber. Classes are named as the Colgate binding's.
#pragma once

#include "cfdi/addenda/cfdi.Addendas.RequestForPayment_DataBinding.h"

namespace kvr::cfdi::ProcterGamble_DataBinding {

using RequestForPayment_DataBinding::IXMLRequestForPaymentList;
using RequestForPayment_DataBinding::IXMLRequestForPaymentNode;
using IXMLAddenda = IXMLRequestForPaymentNode;

// A new document (XML 1.0) holding only an empty Addenda.
IXMLAddenda NewProcterGambleAddenda();

}  // namespace kvr::cfdi::ProcterGamble_DataBinding
