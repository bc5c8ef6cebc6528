// A pawn document printed at once (the contract, its label, a payment's
// ticket): a process row of the report run over one record, run inside the
// request by the report engine, its archive handed back for the browser to
// download from memory, or the run's own status text when it failed.
#pragma once

#include <string>

namespace kvr {

class TKVRUserSession;

struct TKVRPawnPrint {
  std::string ProcessId;
  std::string Archive;  // the ZIP archive of a run that answered "OK"
  std::string Failure;  // else what the run stored in Last_Status_Info
};
// Runs the report `reportId` (a reports row of the company) over
// `recordId` as a print of `formName`. "OK" with either Archive or Failure
// set; a text beginning "Error" when the process row could not be written.
std::string RunPawnPrint(TKVRUserSession& s, const std::string& formName,
                         const std::string& reportId, const std::string& recordId,
                         TKVRPawnPrint& out);

}  // namespace kvr
