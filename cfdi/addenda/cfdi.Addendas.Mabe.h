// The Mabe addenda: section "Addenda_Mabe" with the purchase order (the
// marker), two references, fiscal week, currency, supplier code and delivery
// address; no line sections. Document type, folio, one Detalle per CFDI
// concept, discount, subtotal, the first two transferred and withheld taxes
// and the total come from the CFDI, the total also in words (pesos, whatever
// the currency), the date from the day of the build. The schema location
// follows from the buyer's namespace ("/mabev1.xsd" under it).
#pragma once

#include "cfdi/addenda/cfdi.Addendas.Builders.h"

namespace kvr::cfdi::addendas {

std::string FillAddendaMabe(const TKVRMemIni& Ini, const IXMLComprobante_Addenda& Addenda,
                            const IXMLComprobante& Comprobante, const TAddendaSettings& Settings);
const TAddendaBuyer& AddendaBuyerMabe();

}  // namespace kvr::cfdi::addendas
