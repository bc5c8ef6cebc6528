// The American Standard addenda: section "Addenda_AmericanStandard" with
// the supplier type (the marker), category, supplier number, delivery,
// business unit and plant (their ids whole numbers), customs data and
// weight; line sections "Addenda_AmericanStandard_Concepto<n>" with the
// material code and shipment date, the first empty code ending the lines.
// Reads nothing of the CFDI. Older texts' "[AmericanStandard]" sections are
// renamed by the engine first.
#pragma once

#include "cfdi/addenda/cfdi.Addendas.Builders.h"

namespace kvr::cfdi::addendas {

std::string FillAddendaAmericanStandard(const TKVRMemIni& Ini, const IXMLComprobante_Addenda& Addenda,
                                        const IXMLComprobante& Comprobante,
                                        const TAddendaSettings& Settings);
const TAddendaBuyer& AddendaBuyerAmericanStandard();

}  // namespace kvr::cfdi::addendas
