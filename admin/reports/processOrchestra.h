// Report runs of `process` rows: the one run of a "Report" row (definition
// `Parameters_1`, record `Parameters_2`, list filter `Parameters_5`,
// variables text `Long_Parameters_0`), shared by the in-request runner
// TProcessOrchestra and by the process server's stand-in, and the runner
// itself for the forms that print at once.
#pragma once

#include <cstdint>
#include <string>

namespace kvr {

class TDataSet;
class TKVRDatabase0;
class TKVRUserSession;

struct TReportRunResult {
  std::string Status;   // "OK" or the error text
  std::string Archive;  // the ZIP archive of a run that answered "OK"
};

// Runs the report of the process row at which `row` stands, with the
// entity database, company and user `db` holds.
TReportRunResult RunReportProcessRow(TKVRDatabase0& db, const TDataSet& row);

// Whole seconds from the row's `Request_DateTime` ("YYYY-MM-DD HH:MM:SS")
// until now; 0 when it holds no date.
std::int64_t ProcessSecondsSince(const std::string& requestDateTime);

// Runs a "Report" row inside the request, for the forms that print a
// document at once: Status 70 with the archive, or 9 with the error text.
class TProcessOrchestra {
 public:
  TKVRUserSession* KVRUserSession = nullptr;  // not owned
  std::string ProcessId;
  // The last status text: "OK", the error of a failed run, or what it was
  // before when the row does not exist or is of another kind.
  std::string Execute();
  const std::string& LastStatus() const { return FLastStatus; }

 private:
  std::string FLastStatus;
};

}  // namespace kvr
