// The request for payment as the Colgate addenda writes it: the document
// element is Addenda with requestForPayment as its one child, no namespace
// anywhere, and a write of an empty value writes nothing (a missing
// attribute or text child is not made). DeliveryNote's references are
// elements with a type; specialInstruction has one text, extendedAttributes
// one lotNumber. Classes are named by element, numbered from _0 where a name
// has different content in several places ("TXMLReferenceIdentification_2").
#pragma once

#include "cfdi/addenda/cfdi.Addendas.RequestForPayment_DataBinding.h"

namespace kvr::cfdi::Colgate_DataBinding {

using RequestForPayment_DataBinding::IXMLRequestForPaymentList;
using RequestForPayment_DataBinding::IXMLRequestForPaymentNode;
using IXMLAddendaColgate = IXMLRequestForPaymentNode;

// A new document (XML 1.0) holding only an empty Addenda; reading its
// requestForPayment (Child("requestForPayment")) adds it.
IXMLAddendaColgate NewAddendaColgate();

}  // namespace kvr::cfdi::Colgate_DataBinding
