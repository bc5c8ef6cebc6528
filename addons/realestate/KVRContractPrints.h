// A contract's print run at once through the report engine's print runner.
#pragma once

#include "admin/reports/KVRPrintRuns.h"

namespace kvr::realestate {

using TKVRContractPrint = TKVRPrintRun;
// Runs the report `reportId` over `recordId` as a print of `formName` (see
// RunPrint).
inline std::string RunContractPrint(TKVRUserSession& s, const std::string& formName, const std::string& reportId,
                                    const std::string& recordId, TKVRContractPrint& out) {
  return RunPrint(s, formName, reportId, recordId, out);
}

}  // namespace kvr::realestate
