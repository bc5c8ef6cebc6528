#include "ledger/KVRJournalSteps.h"

#include <exception>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"

namespace kvr {

namespace {

std::string ErrorText(const std::exception& e) {
  const std::string what = e.what();
  return what.rfind("Error", 0) == 0 ? what : "Error: " + what;
}

}  // namespace

std::string InJournalTransaction(TKVRUserSession& s, const std::string& journalId, const std::string& tag,
                                 const std::function<std::string()>& step, bool approved) {
  const std::string company = s.CompanyId();
  try {
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    TKVRQuery q(tag);
    // The journal's row is locked before its status is read: no other
    // session changes the journal until this step ends.
    std::string status = s.ExecuteQuery(
        &q, "UPDATE *database*.[gl_journals_master] SET [Status]=[Status] WHERE [Id]=? AND [Company]=?",
        {journalId, company});
    if (!IsOk(status)) return status;
    status = s.OpenDataset(&q, "SELECT [Status] FROM *database*.[gl_journals_master] WHERE [Id]=? AND [Company]=?",
                           "", "", tag + " :status", {journalId, company});
    if (!IsOk(status)) return status;
    if (q.IsEmpty()) return "Error: La póliza no existe";
    const TField& f = q.FieldByName("Status");
    const std::int64_t stored = f.IsNull() ? 0 : f.AsInteger();
    if (!approved && stored >= 10) return "Error: La póliza ya no puede modificarse";
    if (approved && stored < 10) return "Error: La póliza no está aprobada";
    status = step();
    if (!IsOk(status)) return status;
    tx.Commit();
    return "OK";
  } catch (const std::exception& e) {
    return ErrorText(e);
  }
}

std::string NextJournalLine(TKVRUserSession& s, const std::string& journalId, const std::string& tag,
                            std::int64_t& line) {
  TKVRQuery q(tag);
  const std::string status = s.OpenDataset(
      &q, "SELECT MAX([Line]) AS [Last] FROM *database*.[gl_journals_detail] WHERE [Id_Journal]=?", "", "",
      tag + " :line", {journalId});
  if (!IsOk(status)) return status;
  const TField* last = q.IsEmpty() ? nullptr : q.FindField("Last");
  line = (last && !last->IsNull() ? last->AsInteger() : 0) + 1;
  return "OK";
}

std::string NumberNewJournal(TKVRUserSession& s, const std::function<void(std::int64_t number)>& store) {
  return NumberAndStore(s, "gr_next_numbers", "GL_Journal", s.CompanyId(), store);
}

}  // namespace kvr
