// The ADO addenda: section "Addenda_ADO" with "TipoAddenda" (the marker)
// and "Valor", each written only when it reads non-empty.
#pragma once

#include "cfdi/addenda/cfdi.Addendas.Builders.h"

namespace kvr::cfdi::addendas {

std::string FillAddendaADO(const TKVRMemIni& Ini, const IXMLComprobante_Addenda& Addenda,
                           const IXMLComprobante& Comprobante, const TAddendaSettings& Settings);
const TAddendaBuyer& AddendaBuyerADO();

}  // namespace kvr::cfdi::addendas
