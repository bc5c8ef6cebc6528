// A document printed at once (a pawn contract, its label, a payment's
// ticket, a lease's statement): a process row of the report run over one
// record, run inside the request by the report engine, its archive handed
// back for the browser to download from memory, or the run's own words when
// it failed, cut before the statement they name.
#pragma once

#include <string>

namespace kvr {

class TKVRUserSession;

struct TKVRPrintRun {
  std::string ProcessId;
  std::string Archive;  // the ZIP archive of a run that answered "OK"
  std::string Failure;  // else the run's own text, cut before its statement
};
// Runs the report `reportId` (a reports row of the company) over `recordId`
// as a print of `formName`: "OK" with Archive or Failure set, or a text
// beginning "Error" when the process row could not be written.
std::string RunPrint(TKVRUserSession& s, const std::string& formName, const std::string& reportId,
                     const std::string& recordId, TKVRPrintRun& out);
// A run's error text as the user reads it: without the statement that
// follows " SQL:".
std::string PrintFailureText(const std::string& text);

}  // namespace kvr
