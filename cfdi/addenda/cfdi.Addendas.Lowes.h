// The Lowes addenda: section "Addenda_Lowes" with "Proveedor_Id" (the
// marker) and "Orden_Id", whole numbers both, the currency, series and
// folio; line sections "Addenda_Lowes_Concepto<n>" with the buyer's article
// id, UPC, unit and rates. Quantities, prices and amounts come from the
// CFDI's concepts by position; the article count and the subtotal are
// summed from them.
#pragma once

#include "cfdi/addenda/cfdi.Addendas.Builders.h"

namespace kvr::cfdi::addendas {

std::string FillAddendaLowes(const TKVRMemIni& Ini, const IXMLComprobante_Addenda& Addenda,
                             const IXMLComprobante& Comprobante, const TAddendaSettings& Settings);
const TAddendaBuyer& AddendaBuyerLowes();

}  // namespace kvr::cfdi::addendas
