/*
 * Fills the report lists of the forms and queues report runs through two tables. QueueReportRun
 * writes a process row whose Parameters_0, Parameters_2, Process_Type and Company are the fields
 * AppendReportItems filters on, so a queued run shows up in the list the next time it is built.
 * The id behind the "##" of such an item is the process row's Id, which is also the key
 * ReportRunArchive looks up. Changing what one method stores therefore changes what the others
 * find.
 */
#include "core/forms/KVRReportRuns.h"

#include <cstdint>
#include <cstdio>
#include <exception>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/session/KVR.UserSession.h"
#include "core/foundation/KVR.Utils.h"

namespace kvr {

const char* const kReportIconDownload = "files/_grid_download.png";
const char* const kReportGroupDownload = "Descargar (Hoy)";

namespace {

const char* const kGroupRun = "Enviar Reporte";
const char* const kGroupEditor = "Editor";
const char* const kIconPrint = "files/print_16.png";

// "YYYY-MM-DD HH:MM:SS" as the database gives it, shown as HH:MM:SS.
std::string RequestTimeCaption(const std::string& stored) {
  // "2024-05-03 14:07:09" fills six fields and is shown as its time. A text with a date alone
  // fills three and is returned as it came, so an unexpected format still gives the item a
  // caption.
  TKVRDateTime t;
  if (std::sscanf(stored.c_str(), "%d-%d-%d %d:%d:%d", &t.Year, &t.Month, &t.Day, &t.Hour,
                  &t.Minute, &t.Second) < 6)
    return stored;
  return TimeToHHMMSS(t);
}

// The first `n` characters of a UTF-8 text, never cutting one in two.
std::string FirstChars(const std::string& text, size_t n) {
  // i counts bytes and chars counts characters. With "Año" and n = 2, the "A" takes one byte and
  // the "ñ" two, its second byte being of the form 10xxxxxx, so i ends at 3 and "Añ" is returned.
  size_t i = 0, chars = 0;
  while (i < text.size() && chars < n) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    ++chars;
  }
  return text.substr(0, i);
}

std::string ProcessIcon(const TField* status) {
  // A missing column and a null status both count as 0, which has no icon. QueueReportRun stores
  // 10, so a run just queued gets the second icon.
  const std::int64_t s = status && !status->IsNull() ? status->AsInteger() : 0;
  if (s == 9) return "files/_grid_error.png";
  if (s == 10 || s == 11) return "files/process_filled-16.png";
  if (s == 70) return kReportIconDownload;
  return {};
}

}  // namespace

void AppendReportItems(TKVRUserSession& s, const std::string& formName, const std::string* recordId,
                       std::vector<web::ListItem>& items) {
  // Quoted once here because both filters below put the form name between quotes in their SQL
  // text.
  const std::string form = SQLQuoteValue(formName);
  TKVRQuery reports("reports");
  s.OpenDataset(
      &reports,
      "SELECT [Form],[Title],[Title_Short],[Company],[Id] FROM *database*.[reports] WHERE *filter*",
      "[Company]='*company*' AND [Form]='" + form + "' AND [FastDropdownReport]=1", "", formName);
  // The status of OpenDataset is not looked at: a query that did not open just adds no items, and
  // the runs below are still tried.
  if (reports.Active())
    for (reports.First(); !reports.Eof(); reports.Next()) {
      // The prefix of the value tells the kinds of item apart: "@@" with a report's Id starts a
      // run, "##" with a process Id names an existing one.
      std::string caption = reports.FieldByName("Title_Short").AsString();
      if (caption.empty()) caption = FirstChars(reports.FieldByName("Title").AsString(), 15);
      items.emplace_back("@@" + reports.FieldByName("Id").AsString(), caption, kGroupRun,
                         kIconPrint);
    }
  std::string filter =
      "[Company]='*company*' AND (DATE([Request_DateTime]) = DATE(NOW())) AND "
      "[Process_Type]='Report' AND "
      "[Parameters_0]='" +
      form + "'";
  // The pointer decides, not the text: null lists the runs of every record, while a pointer to an
  // empty string still filters by Parameters_2.
  if (recordId) filter += " AND [Parameters_2]='*currentid*'";
  TKVRQuery runs("process");
  s.OpenDataset(
      &runs,
      "SELECT "
      "[Company],[Process_Type],[User_Id],[Parameters_0],[Parameters_2],[Request_DateTime],[Id],"
      "[Status] FROM *database*.[process] WHERE *filter* ORDER BY [Request_DateTime] DESC",
      filter, recordId ? TKVRDatabase0::SQLPreFix(*recordId) : std::string(), formName);
  if (runs.Active())
    for (runs.First(); !runs.Eof(); runs.Next())
      items.emplace_back("##" + runs.FieldByName("Id").AsString(),
                         RequestTimeCaption(runs.FieldByName("Request_DateTime").AsString()),
                         kReportGroupDownload, ProcessIcon(runs.FindField("Status")));
}

void AppendReportEditorItems(std::vector<web::ListItem>& items) {
  items.emplace_back(";;", "+Reportes", kGroupEditor, kIconPrint);
  items.emplace_back("&&", "Actualizar Lista", kGroupEditor, "files/refresh16.png");
}

std::string QueueReportRun(TKVRUserSession& s, const std::string& formName, const TReportRun& run) {
  // The id is new, so the two selects below match no row. They open empty datasets that only
  // supply the columns for Append.
  const std::string processId = s.NewId10();
  TKVRQuery process("process"), queue("reports");
  try {
    // Both tables are read before the transaction opens: SQLite attaches a
    // database at its first use, and sets it up in ways a transaction refuses.
    const std::string status =
        s.OpenDataset(&process, "SELECT * FROM *database*.[process] WHERE [Id]='*currentid*';", "",
                      processId, "InsertReport-Process");
    if (!IsOk(status) || !process.Active())
      return IsOk(status) ? std::string("Error: InsertReport-Process") : status;
    const std::string queued =
        s.OpenDataset(&queue, "SELECT * FROM *globaldatabase*.[reports] WHERE [Id]='*currentid*';",
                      "", processId, "InsertReport-Process");
    if (!IsOk(queued) || !queue.Active())
      return IsOk(queued) ? std::string("Error: InsertReport-Process") : queued;
    // One connection holds both databases: one transaction takes both rows.
    TKVRDBTransaction transaction(s.KVRDatabase().DBConnection());
    // Taken once, so that the process row and its queue row carry the same request time.
    const std::string requested = TKVRDateTime::Now().SQLText();
    process.Append();
    const std::pair<const char*, std::string> values[] = {
        {"Id", processId},
        {"Process_Type", "Report"},
        {"User_Id", s.UserId()},
        {"Parameters_0", formName},
        {"Parameters_1", run.ReportId},
        {"Parameters_2", run.RecordId},
        {"Parameters_3", run.RecordInfo},
        {"Parameters_4", formName},
        {"Parameters_5", run.ExtraFilter},
        {"Long_Parameters_0", run.VarsText},
        {"Request_DateTime", requested},
        {"Company", s.CompanyId()},
    };
    for (const auto& [field, value] : values) process.FieldByName(field).SetAsString(value);
    // Set only when given, so that a run without a variables line leaves the column as Append made
    // it.
    if (!run.VarsLine.empty()) process.FieldByName("Parameters_6").SetAsString(run.VarsLine);
    process.FieldByName("Status").SetAsInteger(10);
    process.Post();
    queue.Append();
    // The queue row has an Id of its own and points to the run through Process_Report_Id. The
    // entity's database and id go with it because the queue is in the global database.
    const std::pair<const char*, std::string> row[] = {{"Id", s.NewId10()},
                                                       {"Entity_Database", s.EntityDatabase()},
                                                       {"Entity_Id", s.EntityId()},
                                                       {"DateTime_Request", requested},
                                                       {"Process_Report_Id", processId}};
    for (const auto& [field, value] : row) queue.FieldByName(field).SetAsString(value);
    queue.FieldByName("Priority").SetAsInteger(9);
    queue.FieldByName("Status").SetAsInteger(10);
    queue.Post();
    transaction.Commit();
  } catch (const std::exception& e) {
    // Callers test for a leading "Error": "disk full" becomes "Error: disk full", and a text that
    // starts with it already is not prefixed twice.
    const std::string what = e.what();
    return what.rfind("Error", 0) == 0 ? what : "Error: " + what;
  }
  return "OK";
}

std::string ReportRunArchive(TKVRUserSession& s, const std::string& processId) {
  try {
    TKVRQuery process("process");
    if (!IsOk(s.OpenDataset(&process,
                            "SELECT * FROM *database*.[process] WHERE [Id]='*currentid*';", "",
                            processId, "DownloadReport")) ||
        !process.Active() || process.IsEmpty())
      return {};
    return process.FieldByName("Delivery_File").AsString();
  } catch (const std::exception&) {
    return {};  // a failed download says nothing
  }
}

}  // namespace kvr
