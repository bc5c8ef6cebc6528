// The ProcterGamble addenda: an AMECE 7.1 request for payment of header data
// only, from the section "Addenda_ProcterGamble" alone ("RequestForPayment_
// RequestForPaymentIdentification_UniqueCreatorIdentification" the marker);
// it reads nothing of the CFDI. Its requestForPayment declares the SAT's
// CFD 2 namespace as its default one.
#pragma once

#include <string>
#include <string_view>

#include "cfdi/addenda/cfdi.Addendas.Builders.h"

namespace kvr::cfdi::addendas {

inline constexpr std::string_view kSatCfd2Namespace = "http://www.sat.gob.mx/cfd/2";

std::string FillAddendaProcterGamble(const TKVRMemIni& Ini, const IXMLComprobante_Addenda& Addenda,
                                     const IXMLComprobante& Comprobante,
                                     const TAddendaSettings& Settings);
const TAddendaBuyer& AddendaBuyerProcterGamble();

}  // namespace kvr::cfdi::addendas
