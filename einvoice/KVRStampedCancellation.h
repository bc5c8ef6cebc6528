// The cancellation of a document the process server stamps (a payment
// complement, a retention): the document and the first register row stamped
// from it take their cancelled status together, in one transaction, from the
// statuses they stand at when read under the document's lock, so that a
// document the process server moved on meanwhile is cancelled as it now
// stands, or not at all.
#pragma once

#include <string>

namespace kvr {
class TKVRUserSession;

namespace einvoice {

// `table` is the document's master table (a name of this code, never of the
// request). Returns "" when done or when the stored status allows no
// cancellation, else the failure's text; nothing is written then.
std::string CancelStampedDocument(TKVRUserSession& session, const std::string& table, const std::string& id,
                                  const std::string& queryName);

}  // namespace einvoice
}  // namespace kvr
