// The Cinepolis receipt addenda: section "Addenda_Cinepolis" with
// "IdProveedor", "NotaRecepcion" and "Contrato", any of them the marker;
// every element written, also empty. The CFDI comes back without the XML
// declaration.
#pragma once

#include "cfdi/addenda/cfdi.Addendas.Builders.h"

namespace kvr::cfdi::addendas {

std::string FillAddendaCinepolis(const TKVRMemIni& Ini, const IXMLComprobante_Addenda& Addenda,
                                 const IXMLComprobante& Comprobante,
                                 const TAddendaSettings& Settings);
const TAddendaBuyer& AddendaBuyerCinepolis();

}  // namespace kvr::cfdi::addendas
