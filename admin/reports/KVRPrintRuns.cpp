/*
 * Runs a report within the calling request. RunPrint inserts a process row, lets TProcessOrchestra
 * execute it under the same session, then fetches the archive by the row's id. If there is none,
 * it looks for the reason on that row.
 */
#include "admin/reports/KVRPrintRuns.h"

#include "admin/reports/processOrchestra.h"
#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRReportRuns.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/session/KVR.UserSession.h"

namespace kvr {

// "No such column SQL: SELECT 1" becomes "No such column"; a text without the mark is returned
// whole.
std::string PrintFailureText(const std::string& text) {
  const auto cut = text.find(" SQL:");
  return cut == std::string::npos ? text : text.substr(0, cut);
}

std::string RunPrint(TKVRUserSession& s, const std::string& formName, const std::string& reportId,
                     const std::string& recordId, TKVRPrintRun& out) {
  // Clears what an earlier run left in the caller's structure.
  out = {};
  const std::string id = s.NewId10();
  TKVRQuery q("PrintRun");
  const std::string written = s.ExecuteQuery(
      &q,
      "INSERT INTO *database*.[process] ([Id],[Company],[Process_Type],[User_Id],[Parameters_0],[Parameters_1],"
      "[Parameters_2],[Request_DateTime],[Status]) VALUES (?,?,'Report',?,?,?,?,?,10)",
      {id, s.CompanyId(), s.UserId(), formName, reportId, recordId, TKVRDateTime::Now().SQLText()});
  // Only the beginning is tested. Other texts gain the prefix callers look for: "timeout" becomes
  // "Error: timeout".
  if (written.rfind("OK", 0) != 0) return written.rfind("Error", 0) == 0 ? written : "Error: " + written;
  out.ProcessId = id;
  TProcessOrchestra run;
  run.KVRUserSession = &s;
  run.ProcessId = id;
  // An "OK" with an empty archive falls through and is reported as a failure.
  if (run.Execute() == "OK") {
    out.Archive = ReportRunArchive(s, id);
    if (!out.Archive.empty()) return "OK";
  }
  // The run's own words, as it stored them on its row.
  const std::string read = s.OpenDataset(&q, "SELECT [Last_Status_Info] FROM *database*.[process] WHERE [Id]=?", "",
                                         "", "PrintRun", {id});
  std::string why = read.rfind("OK", 0) == 0 && !q.IsEmpty() ? FieldText(q, "Last_Status_Info") : std::string();
  // The stored text comes first, then the engine's last status, then a fixed message, so Failure
  // has a reason to show.
  if (why.empty()) why = run.LastStatus().empty() ? "Error al generar el reporte" : run.LastStatus();
  out.Failure = PrintFailureText(why);
  return "OK";
}

}  // namespace kvr
