// The Yanfeng addenda: section "Addenda_YanFeng", eight keys ("Plant" the
// marker) into the attributes of AddendaYFAI's four children, each value
// trimmed of blanks and control characters, every attribute written.
#pragma once

#include "cfdi/addenda/cfdi.Addendas.Builders.h"

namespace kvr::cfdi::addendas {

std::string FillAddendaYanfeng(const TKVRMemIni& Ini, const IXMLComprobante_Addenda& Addenda,
                               const IXMLComprobante& Comprobante,
                               const TAddendaSettings& Settings);
const TAddendaBuyer& AddendaBuyerYanfeng();

}  // namespace kvr::cfdi::addendas
