// The CFDI printout that the base edit form adds to the download of a "cfdi"
// attachment. The printing lives above the forms, so the program hands its
// entry over at start; without one the download holds the XML alone.
#pragma once

#include <string>

namespace kvr {

class TKVRUserSession;

// The printing entry's signature: session, base path, XML text, source
// text, record id, skip-company-template and validation flags, validation
// text, suffix; "OK" when base path + ".pdf" was written.
using TCfdiPrintEntry = std::string (*)(TKVRUserSession&, const std::string&, const std::string&,
                                        const std::string&, const std::string&, bool, bool,
                                        const std::string&, const std::string&);

void SetCfdiAttachmentPrinter(TCfdiPrintEntry entry);
TCfdiPrintEntry CfdiAttachmentPrinter();

}  // namespace kvr
