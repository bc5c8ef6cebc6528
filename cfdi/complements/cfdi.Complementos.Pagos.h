// Payments complement 1.0: its original-string fragment, read from the
// element's XML text, and the parse of that text into its binding.
#pragma once

#include <string>
#include <string_view>

#include "cfdi/complements/cfdi.complementos.Pagos_DataBinding.h"

namespace kvr::cfdi {

// Version, then per payment (self-closed or not) its fields ("*BANXICO*" for
// a payment chain) and those of its related documents; the payments' taxes
// add nothing. The last payment's chain follows "***CadenaPago***". Values as
// the element's XML text writes them; an absent attribute adds no field.
std::string CadenaOriginalPagos10(const kvr::xml::TXMLNode& Node);

// The bound root over a new document made from the text. Parse errors and
// another root raise.
Pagos_DataBinding::IXMLPagos LoadPagos10FromString(std::string_view XmlText);

}  // namespace kvr::cfdi
