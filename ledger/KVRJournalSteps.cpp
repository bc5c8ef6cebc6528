/*
 * Gives the journal editors their shared steps by handing the general lock and numbering helpers
 * the journal's table, status rule and counter. NextJournalLine belongs inside a step run by
 * InJournalTransaction, so that the row lock covers both the reading of the maximum and the insert
 * that uses it.
 */
#include "ledger/KVRJournalSteps.h"

#include <exception>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"

namespace kvr {

std::string InJournalTransaction(TKVRUserSession& s, const std::string& journalId, const std::string& tag,
                                 const std::function<std::string()>& step, bool approved) {
  return InLockedRecord(
      s, "gl_journals_master", journalId, tag, "Error: La póliza no existe",
      [approved](std::int64_t status) -> std::string {
        // An empty text lets the step run. Status 9 passes only without `approved`, status 10 only
        // with it.
        if (!approved && status >= 10) return "Error: La póliza ya no puede modificarse";
        if (approved && status < 10) return "Error: La póliza no está aprobada";
        return {};
      },
      step);
}

std::string NextJournalLine(TKVRUserSession& s, const std::string& journalId, const std::string& tag,
                            std::int64_t& line) {
  TKVRQuery q(tag);
  const std::string status = s.OpenDataset(
      &q, "SELECT MAX([Line]) AS [Last] FROM *database*.[gl_journals_detail] WHERE [Id_Journal]=?", "", "",
      tag + " :line", {journalId});
  if (!IsOk(status)) return status;
  const TField* last = q.IsEmpty() ? nullptr : q.FindField("Last");
  // MAX over no rows gives NULL, so a journal without lines starts at 1.
  line = (last && !last->IsNull() ? last->AsInteger() : 0) + 1;
  return "OK";
}

std::string NumberNewJournal(TKVRUserSession& s, const std::function<void(std::int64_t number)>& store) {
  return NumberAndStore(s, "gr_next_numbers", "GL_Journal", s.CompanyId(), store);
}

}  // namespace kvr
