// Original string (cadena original) of a whole CFD 2.0/2.2 or CFDI 3.0/3.2
// receipt, the text the CFD 2.x printout shows as what the seal signed.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "cfdi/model/cfdi.Standard.cfdv22_32_DataBinding.h"

namespace kvr::cfdi {

// "||version|...||" as the tax authority's stylesheet of the receipt's
// version writes it, complements included. Never raises: a failure gives
// "**¡ERROR!** al generar la cadena " and the message, which is also logged.
std::string GetCadenaOriginalCFDI22(const cfdv22_32_DataBinding::IXMLComprobante& Comprobante);

// The clean-up of the whole chain: line breaks, tabs and their references
// as blanks, blanks at the separators and runs of blanks removed, the
// predefined entity references decoded.
std::string CleanCadenaOriginal(std::string chain);

// Where a failed original string is reported (default: standard error).
void SetCadenaOriginalLogHandler(std::function<void(std::string_view)> handler);

}  // namespace kvr::cfdi
