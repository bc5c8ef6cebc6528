// The Pepsico addenda: section "Addenda_Pepsico" with "IdPedido" (the
// marker), the invoice's fiscal folio, the supplier and the reception; one
// Recepcion per CFDI concept, holding that concept's values as written.
#pragma once

#include "cfdi/addenda/cfdi.Addendas.Builders.h"

namespace kvr::cfdi::addendas {

std::string FillAddendaPepsico(const TKVRMemIni& Ini, const IXMLComprobante_Addenda& Addenda,
                               const IXMLComprobante& Comprobante, const TAddendaSettings& Settings);
const TAddendaBuyer& AddendaBuyerPepsico();

}  // namespace kvr::cfdi::addendas
