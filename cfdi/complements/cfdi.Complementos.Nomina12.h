// Payroll complement 1.2: its original-string fragment and the parse of a
// payroll element's XML text into its binding.
#pragma once

#include <string>
#include <string_view>

#include "cfdi/complements/cfdi.Complementos.Nomina12_DataBinding.h"

namespace kvr::cfdi {

// The fragment as the payroll 1.2 stylesheet writes it ("|" before every
// field, values as written: leading zeros kept). Reads only.
std::string CadenaOriginalNomina12(const kvr::xml::TXMLNode& Node);

// The bound root over a new document made from the text; an empty text gives
// an empty root. Parse errors and another root raise.
Nomina12_DataBinding::IXMLNomina LoadNomina12FromString(std::string_view XmlText);

}  // namespace kvr::cfdi
