// Payroll complement 1.1: its original-string fragment and the parse of a
// payroll element's XML text into its binding.
#pragma once

#include <string>
#include <string_view>

#include "cfdi/complements/cfdi.Complementos.Nomina11_DataBinding.h"

namespace kvr::cfdi {

// The fragment as the payroll 1.1 stylesheet writes it ("|" before every
// field), read through the binding from a private copy of the element.
// Raises when the element's text cannot be read as a payroll 1.1 element.
std::string CadenaOriginalNomina11(const kvr::xml::TXMLNode& Node);

// The bound root over a new document made from the text; an empty text gives
// an empty root. Parse errors and another root raise.
Nomina11_DataBinding::IXMLNomina LoadNomina11FromString(std::string_view XmlText);

}  // namespace kvr::cfdi
