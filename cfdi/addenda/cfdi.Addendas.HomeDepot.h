// The HomeDepot addenda: a whole AMECE 7.1 request for payment from the
// sections "Addenda_HomeDepot" ("Pedido-Numero" the marker) and
// "Addenda_HomeDepot_Concepto<n>" (the n-th concept's line keys, matched by
// position only) and from the CFDI itself: folio, concepts, subtotal, taxes
// (retentions first) and total, copied as the CFDI writes them.
#pragma once

#include <string>
#include <string_view>

#include "cfdi/addenda/cfdi.Addendas.Builders.h"

namespace kvr::cfdi::addendas {

std::string FillAddendaHomeDepot(const TKVRMemIni& Ini, const IXMLComprobante_Addenda& Addenda,
                                 const IXMLComprobante& Comprobante,
                                 const TAddendaSettings& Settings);
const TAddendaBuyer& AddendaBuyerHomeDepot();

// A transfer's TasaOCuota as the percentage the buyer reads: the rate
// rounded to four decimals, times 100, shortest text ("0.160000" gives
// "16", "0.123456" gives "12.35"). A rate that is no number fails with
// EAddendaError naming the tax.
std::string HomeDepotTaxPercentage(std::string_view TasaOCuota, std::string_view Impuesto);

}  // namespace kvr::cfdi::addendas
