// The CFDI documents of a journal line (gl_journals_detail_documents, several
// per line, kept by the customer journal editor) and the right to mark a
// journal virtual. The editor's buttons call these; the rules live here so
// that they hold whatever calls them.
#pragma once

#include <string>

namespace kvr {

class TKVRUserSession;

// Attaches to the line `lineId` the CFDI whose UUID the line carries
// (SAT_Cfdi_UUID): only when exactly one registered CFDI has that UUID and
// none of the line's documents holds it already (in any letter case). The
// document's RFC is the receiver's when the journal's company issued the
// CFDI, the issuer's otherwise. One transaction that finds the line's
// journal of the session's company and below Status 10; "OK" (with `added`
// telling whether a row was written), the refusal, or the error, and then
// nothing is written.
std::string AddLineDocument(TKVRUserSession& s, const std::string& lineId, bool& added);

// Whether the signed-in user belongs to a security group with
// administrator rights: only such a user may mark a journal virtual.
std::string MayMarkJournalVirtual(TKVRUserSession& s, bool& may);

}  // namespace kvr
