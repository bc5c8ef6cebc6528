// A pawn document printed at once (the contract, its label, a payment's
// ticket) through the report engine's print runner.
#pragma once

#include "admin/reports/KVRPrintRuns.h"

namespace kvr {

using TKVRPawnPrint = TKVRPrintRun;
// Runs the report `reportId` over `recordId` as a print of `formName` (see
// RunPrint).
inline std::string RunPawnPrint(TKVRUserSession& s, const std::string& formName, const std::string& reportId,
                                const std::string& recordId, TKVRPawnPrint& out) {
  return RunPrint(s, formName, reportId, recordId, out);
}

}  // namespace kvr
