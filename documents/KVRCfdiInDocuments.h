// Whether a CFDI of the register is held already by a line of another sales
// or purchase document that is not cancelled: the check of the supplier
// CFDIs of a document and of the receipts of an expense report.
#pragma once

#include <string>

namespace kvr {

class TKVRUserSession;

// "OK" with `refusal` set to "El comprobante ya esta incluido en otro
// documento = " and the first such document's type and number (empty when
// none), or the failing statement's status.
std::string CfdiHeldByOtherDocument(TKVRUserSession& s, const std::string& cfdiId, const std::string& documentId,
                                    const std::string& tag, std::string& refusal);

}  // namespace kvr
