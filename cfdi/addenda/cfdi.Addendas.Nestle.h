// The Nestle addenda: section "Addenda_Nestle" with the purchase order (the
// marker), original invoice, customer, delivery date, GR and the shipping
// address; line sections "Addenda_Nestle_Concepto<n>" with the order line
// and the code. Description, unit, price, quantity and amount come from the
// CFDI's concepts by position: the price and amount in four decimals, the
// quantity a whole number ("1.000000" is 1). A line whose values do not
// convert stops the build naming its concept.
#pragma once

#include "cfdi/addenda/cfdi.Addendas.Builders.h"

namespace kvr::cfdi::addendas {

std::string FillAddendaNestle(const TKVRMemIni& Ini, const IXMLComprobante_Addenda& Addenda,
                              const IXMLComprobante& Comprobante, const TAddendaSettings& Settings);
const TAddendaBuyer& AddendaBuyerNestle();

}  // namespace kvr::cfdi::addendas
