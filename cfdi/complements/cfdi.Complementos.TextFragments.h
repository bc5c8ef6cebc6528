// Original-string fragments of the complements that are read straight from
// their XML text: "|" before every field, no closing "|", values as written
// (references are decoded by the whole-chain clean-up). None of these fails.
#pragma once

#include <string>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi {

std::string CadenaOriginalDivisas(const kvr::xml::TXMLNode& node);
std::string CadenaOriginalINE11(const kvr::xml::TXMLNode& node);
std::string CadenaOriginalImpuestosLocales(const kvr::xml::TXMLNode& node);
std::string CadenaOriginalLeyendasFiscales(const kvr::xml::TXMLNode& node);

}  // namespace kvr::cfdi
