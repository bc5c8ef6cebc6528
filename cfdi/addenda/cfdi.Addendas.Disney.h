// The Disney addenda: section "Addenda_Disney", keys element + "_" +
// attribute ("SupplierInformation_ContactName", the marker, ...), every
// attribute written, also empty; the result is the Disney element without
// the carrier root's tags.
#pragma once

#include "cfdi/addenda/cfdi.Addendas.Builders.h"

namespace kvr::cfdi::addendas {

std::string FillAddendaDisney(const TKVRMemIni& Ini, const IXMLComprobante_Addenda& Addenda,
                              const IXMLComprobante& Comprobante, const TAddendaSettings& Settings);
const TAddendaBuyer& AddendaBuyerDisney();

}  // namespace kvr::cfdi::addendas
