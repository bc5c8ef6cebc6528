// The Ford addenda: section "Addenda_Ford" with "GSDB" (the marker, always
// written) and "ASN1" to "ASN5" (each only when not empty). The schema
// location lies under the buyer's namespace; its "xsi" prefix is the CFDI's
// own, declared on the Comprobante.
#pragma once

#include "cfdi/addenda/cfdi.Addendas.Builders.h"

namespace kvr::cfdi::addendas {

std::string FillAddendaFord(const TKVRMemIni& Ini, const IXMLComprobante_Addenda& Addenda,
                            const IXMLComprobante& Comprobante, const TAddendaSettings& Settings);
const TAddendaBuyer& AddendaBuyerFord();

}  // namespace kvr::cfdi::addendas
