// The Deloitte addenda: section "Addenda_Deloitte", its eight keys into the
// eight attributes of AddendaDeloitte, each written, also empty; "NoPedido"
// is the marker. The CFDI comes back without the XML declaration.
#pragma once

#include "cfdi/addenda/cfdi.Addendas.Builders.h"

namespace kvr::cfdi::addendas {

std::string FillAddendaDeloitte(const TKVRMemIni& Ini, const IXMLComprobante_Addenda& Addenda,
                                const IXMLComprobante& Comprobante,
                                const TAddendaSettings& Settings);
const TAddendaBuyer& AddendaBuyerDeloitte();

}  // namespace kvr::cfdi::addendas
