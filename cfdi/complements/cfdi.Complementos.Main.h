// The complements' part of a CFD 2.x / CFDI 3.2 original string: each child
// of Complemento recognised by its node name goes to its builder, and the
// fragments are joined in document order. Errors of a builder pass through.
#pragma once

#include <string>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi {

std::string CadenaOriginalComplementos(const kvr::xml::TXMLNode& Complemento);

}  // namespace kvr::cfdi
