// The request for payment as the HomeDepot addenda writes it: the document
// element is requestForPayment itself, in no namespace, and every write is
// written, an empty value included; specialInstruction is the list of its
// texts, DeliveryNote's references are texts, extendedAttributes the list
// of its lot numbers. Classes are named by path ("TXMLRequestForPayment_
// lineItem_palletInformation").
#pragma once

#include "cfdi/addenda/cfdi.Addendas.RequestForPayment_DataBinding.h"

namespace kvr::cfdi::Amece71_DataBinding {

using RequestForPayment_DataBinding::IXMLRequestForPaymentList;
using RequestForPayment_DataBinding::IXMLRequestForPaymentNode;
using IXMLRequestForPayment = IXMLRequestForPaymentNode;

// A new document (XML 1.0) holding only an empty requestForPayment.
IXMLRequestForPayment NewRequestForPaymentAmece71();

// The tree's paths, in the tree's order (for tests and the schema check).
std::vector<std::string> RequestForPaymentPaths();

}  // namespace kvr::cfdi::Amece71_DataBinding
