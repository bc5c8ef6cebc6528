// The COMFU addenda: section "Addenda_COMFU" with the invoice total, the
// purchase-order folio (the marker) and one cost centre for every line; one
// if:Cuerpo per CFDI concept with its quantity and description as written.
// The prefix "if" is declared on cfdi:Addenda, with the schema's location,
// by the engine's step for this buyer (DeclareComfuSchema).
#pragma once

#include "cfdi/addenda/cfdi.Addendas.Builders.h"

namespace kvr::cfdi::addendas {

std::string FillAddendaCOMFU(const TKVRMemIni& Ini, const IXMLComprobante_Addenda& Addenda,
                             const IXMLComprobante& Comprobante, const TAddendaSettings& Settings);
const TAddendaBuyer& AddendaBuyerCOMFU();

}  // namespace kvr::cfdi::addendas
