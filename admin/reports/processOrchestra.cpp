/*
 * Turns `process` rows of type "Report" into report runs and writes the outcome back to the same
 * row. Execute opens the rows for ProcessId, hands each report row to RunReportProcessRow, which
 * loads the parameters into a new TProcessReportExecute, and then posts status, times and archive
 * in one edit. The user session must be set beforehand, as it supplies the database for both the
 * row and the run.
 */
#include "admin/reports/processOrchestra.h"

#include <cstdio>

#include "admin/reports/processReportExecute.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/session/KVR.UserSession.h"

namespace kvr {

TReportRunResult RunReportProcessRow(TKVRDatabase0& db, const TDataSet& row) {
  TProcessReportExecute run;
  run.ReportId = row.FieldByName("Parameters_1").AsString();
  run.ReportManager().KVRDatabase = &db;
  run.ReportManager().CurrentRecordId = row.FieldByName("Parameters_2").AsString();
  run.FilterQueryExtra = row.FieldByName("Parameters_5").AsString();
  run.SetVarsValuesText(row.FieldByName("Long_Parameters_0").AsString());
  TReportRunResult result;
  result.Status = run.Execute();
  // The archive is taken only after "OK"; a failed run leaves it empty.
  if (result.Status == "OK") result.Archive = run.ReportManager().StreamZipReport().Data();
  return result;
}

std::int64_t ProcessSecondsSince(const std::string& requestDateTime) {
  TKVRDateTime t;
  // All six numbers must be read, so a date without a time, such as "2024-05-01", gives 0.
  if (std::sscanf(requestDateTime.c_str(), "%d-%d-%d %d:%d:%d", &t.Year, &t.Month, &t.Day, &t.Hour,
                  &t.Minute, &t.Second) < 6 ||
      !t.IsValid())
    return 0;
  const std::int64_t s = TKVRDateTime::Now().SecondsSince2000() - t.SecondsSince2000();
  // A request time ahead of this clock counts as 0 and not as a negative duration.
  return s < 0 ? 0 : s;
}

std::string TProcessOrchestra::Execute() {
  if (!KVRUserSession) return FLastStatus;
  TKVRQuery process("ProcessOrchestra");
  KVRUserSession->OpenDataset(&process,
                              "SELECT * FROM *database*.[process] WHERE [Id]='*currentid*'", "",
                              ProcessId, "ProcessOrchestra");
  if (!process.Active()) return FLastStatus;
  for (process.First(); !process.Eof(); process.Next()) {
    if (process.FieldByName("Process_Type").AsString() != "Report") continue;
    const TReportRunResult r = RunReportProcessRow(KVRUserSession->KVRDatabase(), process);
    // Kept for LastStatus as well; with several rows the last report row decides.
    FLastStatus = r.Status;
    process.Edit();
    process.FieldByName("Last_Status_Info").SetAsString(r.Status);
    process.FieldByName("Delivery_DateTime").SetAsString(TKVRDateTime::Now().SQLText());
    if (r.Status == "OK") {
      process.FieldByName("Delivery_File").SetAsString(r.Archive);
      // Whole seconds: the column is an integer.
      process.FieldByName("Process_Time")
          .SetAsInteger(ProcessSecondsSince(process.FieldByName("Request_DateTime").AsString()));
      process.FieldByName("Status").SetAsInteger(70);
    } else {
      process.FieldByName("Process_Time").SetAsInteger(0);
      process.FieldByName("Status").SetAsInteger(9);
    }
    process.Post();
  }
  return FLastStatus;
}

}  // namespace kvr
