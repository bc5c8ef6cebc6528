// The Soriana delivery note: section "Addenda_SorianaRemision" with the
// supplier (the marker), stores, packaging, packages, delivery date,
// appointment, entry note and order. The delivery note's number, amounts,
// the last IVA transfer and one Articulos per concept come from the CFDI;
// its date from the day of the build. DSCargaRemisionProv in the SAT's CFD 2
// namespace, out of its carrier Addenda.
#pragma once

#include "cfdi/addenda/cfdi.Addendas.Builders.h"
#include "cfdi/addenda/cfdi.Addendas.ProcterGamble.h"  // kSatCfd2Namespace

namespace kvr::cfdi::addendas {

std::string FillAddendaSorianaRemision(const TKVRMemIni& Ini, const IXMLComprobante_Addenda& Addenda,
                                       const IXMLComprobante& Comprobante,
                                       const TAddendaSettings& Settings);
const TAddendaBuyer& AddendaBuyerSorianaRemision();

// A date as this addenda writes it: "yyyy-mm-ddT00:00:00".
std::string SorianaDateText(const TKVRDateTime& Date);

}  // namespace kvr::cfdi::addendas
