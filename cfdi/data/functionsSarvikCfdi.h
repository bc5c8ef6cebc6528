// The CFDI helpers of the shared business helpers: a receipt read from the
// electronic-invoice register, and the SAT black list. They take the
// session's data-access object, through which the session runs its SQL.
#pragma once

#include <memory>
#include <string>

#include "cfdi/model/cfdi.Main.h"
#include "core/data/KVR.Database0.h"

namespace kvr {

// "OK" when the issuer's tax id of the loaded CFDI is not on the SAT black
// list, else "RFC: se encuentra en lista negra del SAT". A failed read counts
// as no row.
std::string BlackList33(TKVRDatabase0& Session, const kvr::cfdi::TCfdi32& Cfdi);

// A new CFDI 3.3 object loaded from the XML of the electronic_invoice row Id,
// whether or not the load succeeded; the caller owns it.
std::unique_ptr<kvr::cfdi::TCfdi33> LoadCfdi33FromElectronicInvoice(TKVRDatabase0& Session,
                                                                    const std::string& Id);

}  // namespace kvr
