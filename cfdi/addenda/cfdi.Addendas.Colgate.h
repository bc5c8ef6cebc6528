// The Colgate addenda: an AMECE 7.1 request for payment from the section
// "Addenda_Colgate" ("DeliveryNote_ReferenceIdentification_2_Text" the
// marker), one section "Addenda_Colgate_Concepto<n>" per concept (matched
// by position only) and the CFDI: series and folio, concepts, subtotal,
// taxes (retentions first) and total, copied as the CFDI writes them. Every
// line carries the first document-level transfer's rate and amount.
#pragma once

#include <string>
#include <string_view>

#include "cfdi/addenda/cfdi.Addendas.Builders.h"

namespace kvr::cfdi::addendas {

std::string FillAddendaColgate(const TKVRMemIni& Ini, const IXMLComprobante_Addenda& Addenda,
                               const IXMLComprobante& Comprobante, const TAddendaSettings& Settings);
const TAddendaBuyer& AddendaBuyerColgate();

// The text without any "<Addenda>" and "</Addenda>" (exact, letter case
// included): the XML of a binding's Addenda root as that of its content.
std::string RemoveAddendaTags(std::string_view Text);

}  // namespace kvr::cfdi::addendas
