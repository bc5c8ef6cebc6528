// Original-string fragments of the complements whose builders follow the
// complement's own stylesheet field by field: "|" before every field, values
// as the DOM holds them, required fields empty when absent, optional ones
// only when present. They only read the element they are given.
#pragma once

#include <string>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi {

std::string CadenaOriginalCCE10(const kvr::xml::TXMLNode& node);
std::string CadenaOriginalCCE11(const kvr::xml::TXMLNode& node);
std::string CadenaOriginalCFDIRegistroFiscal(const kvr::xml::TXMLNode& node);
std::string CadenaOriginalValesDeDespensa(const kvr::xml::TXMLNode& node);
std::string CadenaOriginalDonatarias(const kvr::xml::TXMLNode& node);
std::string CadenaOriginalAerolineas(const kvr::xml::TXMLNode& node);
std::string CadenaOriginalEcc10(const kvr::xml::TXMLNode& node);
std::string CadenaOriginalEcc11(const kvr::xml::TXMLNode& node);
std::string CadenaOriginalNotariosPublicos(const kvr::xml::TXMLNode& node);
// The retail complement: element texts; the buyer's and seller's fields are
// empty when their elements are absent.
std::string CadenaOriginalDetallista(const kvr::xml::TXMLNode& node);

}  // namespace kvr::cfdi
