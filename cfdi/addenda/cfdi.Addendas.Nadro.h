// The Nadro addenda: no header, one section "Addenda_Nadro_Concepto<n>" per
// line (order, term, incoming delivery, order total, EAN). The lines go on
// while "TotalOC" is not empty: the first section's is the marker, and a
// section without it ends the lines. One DatosNadro per line, numbered.
#pragma once

#include "cfdi/addenda/cfdi.Addendas.Builders.h"

namespace kvr::cfdi::addendas {

std::string FillAddendaNadro(const TKVRMemIni& Ini, const IXMLComprobante_Addenda& Addenda,
                             const IXMLComprobante& Comprobante, const TAddendaSettings& Settings);
const TAddendaBuyer& AddendaBuyerNadro();

}  // namespace kvr::cfdi::addendas
