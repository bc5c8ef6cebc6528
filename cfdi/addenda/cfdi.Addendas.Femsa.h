// The FEMSA addenda: section "Addenda_Femsa" ("NoSociedad" the marker) into
// FacturaFemsa, with the document class from the CFDI's type ("1" for "I",
// "9" for "E", none otherwise); six elements always empty, datosAdicionales
// never, tipoOperacion only for a type other than empty and "0".
#pragma once

#include "cfdi/addenda/cfdi.Addendas.Builders.h"

namespace kvr::cfdi::addendas {

std::string FillAddendaFemsa(const TKVRMemIni& Ini, const IXMLComprobante_Addenda& Addenda,
                             const IXMLComprobante& Comprobante, const TAddendaSettings& Settings);
const TAddendaBuyer& AddendaBuyerFemsa();

}  // namespace kvr::cfdi::addendas
