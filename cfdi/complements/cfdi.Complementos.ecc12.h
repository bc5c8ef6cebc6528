// Fuel account statement 1.2: its original-string fragment. The CFDI 3.2
// stylesheet has no template for it, so the fragment is the one this system
// has always printed: read through the binding from a private copy, some
// fields always (empty when absent), the others only when not empty.
#pragma once

#include <string>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi {

// Raises when the element's text cannot be read as a fuel statement.
std::string CadenaOriginalEcc12(const kvr::xml::TXMLNode& node);

}  // namespace kvr::cfdi
