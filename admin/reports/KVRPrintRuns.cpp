#include "admin/reports/KVRPrintRuns.h"

#include "admin/reports/processOrchestra.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/session/KVR.UserSession.h"

namespace kvr {

std::string PrintFailureText(const std::string& text) {
  const auto cut = text.find(" SQL:");
  return cut == std::string::npos ? text : text.substr(0, cut);
}

std::string RunPrint(TKVRUserSession& s, const std::string& formName, const std::string& reportId,
                     const std::string& recordId, TKVRPrintRun& out) {
  out = {};
  const std::string id = s.NewId10();
  TKVRQuery q("PrintRun");
  const std::string written = s.ExecuteQuery(
      &q,
      "INSERT INTO *database*.[process] ([Id],[Company],[Process_Type],[User_Id],[Parameters_0],[Parameters_1],"
      "[Parameters_2],[Request_DateTime],[Status]) VALUES (?,?,'Report',?,?,?,?,?,10)",
      {id, s.CompanyId(), s.UserId(), formName, reportId, recordId, TKVRDateTime::Now().SQLText()});
  if (written.rfind("OK", 0) != 0) return written.rfind("Error", 0) == 0 ? written : "Error: " + written;
  out.ProcessId = id;
  TProcessOrchestra run;
  run.KVRUserSession = &s;
  run.ProcessId = id;
  const bool done = run.Execute() == "OK";
  // The archive, or the run's own words, as it stored them on its row.
  const std::string read = s.OpenDataset(
      &q, "SELECT [Delivery_File],[Last_Status_Info] FROM *database*.[process] WHERE [Id]=?", "", "", "DownloadReport",
      {id});
  const bool found = read.rfind("OK", 0) == 0 && !q.IsEmpty();
  if (done && found) {
    out.Archive = q.FieldByName("Delivery_File").AsString();
    if (!out.Archive.empty()) return "OK";
  }
  std::string why = found ? FieldText(q, "Last_Status_Info") : std::string();
  if (why.empty()) why = run.LastStatus().empty() ? "Error al generar el reporte" : run.LastStatus();
  out.Failure = PrintFailureText(why);
  return "OK";
}

}  // namespace kvr
