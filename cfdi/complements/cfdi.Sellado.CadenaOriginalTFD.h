// Original strings of the stamp (TimbreFiscalDigital) that the printouts
// show beside the stamp's seal: version 1.0 on CFDI 3.2, 1.1 on CFDI 3.3.
// Neither function raises: a missing stamp or attribute gives a shorter text.
#pragma once

#include <string>

#include "cfdi/model/cfdi.Standard.cfdv22_32_DataBinding.h"
#include "cfdi/model/cfdi.Standard.cfdv33_DataBinding.h"

namespace kvr::cfdi {

// "||version|UUID|FechaTimbrado|selloCFD|noCertificadoSAT||" of the last
// "tfd:TimbreFiscalDigital" under Complemento (an absent attribute is an
// empty field, as in the stamp stylesheet); "" when there is none.
std::string CadenaOriginalTFD10(const cfdv22_32_DataBinding::IXMLComprobante& Comprobante);

// "||Version|UUID|FechaTimbrado|RfcProvCertif|[Leyenda|]SelloCFD|NoCertificadoSAT||"
// per stamp under Complemento (absent required attributes as empty fields);
// "|" when there is none.
std::string CadenaOriginalTFD11(const cfdv33_DataBinding::IXMLComprobante& Comprobante);

// The same strings of a receipt's XML text, as the two above give them on
// the receipt TCfdi32 or TCfdi33 loads from it, for a caller that has only
// the text: the receipt's tags are scanned and only its stamps' start tags
// parsed, so the rest of the receipt is not judged (a text that would not
// load may still give its stamp's string). Texts the scan does not follow
// (a document type, another encoding, ...) are loaded.
std::string CadenaOriginalTFD10OfText(const std::string& xml);
std::string CadenaOriginalTFD11OfText(const std::string& xml);

// Blanks around the separators and runs of blanks removed, line breaks and
// tabs as blanks: what the stylesheets' whitespace normalisation leaves.
std::string NormalizeOriginalString(std::string chain);

// The same clean-up in one pass; with references also the line-break and
// tab references as blanks and the five predefined entity references
// decoded (the whole-receipt chain's clean-up).
std::string CleanOriginalString(std::string chain, bool references);

// The XML text's character references resolved (the five named ones and
// numeric ones): values as the stylesheet sees them.
std::string DecodeXmlReferences(std::string_view text);

}  // namespace kvr::cfdi
