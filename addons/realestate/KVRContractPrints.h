// A contract's print run at once: a process row of the report run over the
// contract, run inside the request by the report engine, its archive kept
// in memory for the browser, or what the run said when it failed.
#pragma once

#include <string>

namespace kvr {
class TKVRUserSession;
}

namespace kvr::realestate {

struct TKVRContractPrint {
  std::string ProcessId;
  std::string Archive;  // the ZIP archive of a run that answered "OK"
  std::string Failure;  // else the run's own text, cut before its statement
};
// Runs the report `reportId` over `recordId` as a print of `formName`: "OK"
// with Archive or Failure set, or the error text when the process row could
// not be written.
std::string RunContractPrint(TKVRUserSession& s, const std::string& formName, const std::string& reportId,
                             const std::string& recordId, TKVRContractPrint& out);
// A run's error text as the user reads it: without the statement that
// follows " SQL:".
std::string PrintFailureText(const std::string& text);

}  // namespace kvr::realestate
