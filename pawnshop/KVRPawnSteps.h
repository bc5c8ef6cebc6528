// The steps the pawnshop's business events are written with (cuts,
// contracts): a statement that fails ends the event by throwing its status,
// and the event runs in one transaction, all of it or nothing. Internal to
// the pawnshop library.
#pragma once

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"

namespace kvr::pawnsteps {

// A failed statement ends the event: its status travels as the exception,
// and the transaction around it rolls back.
class EStepFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline void Exec(TKVRUserSession& s, const std::string& sql, const TKVRSQLParams& values) {
  TKVRQuery q("Pawnshop");
  const std::string status = s.ExecuteQuery(&q, sql, values);
  if (!IsOk(status)) throw EStepFailed(status);
}

inline void Read(TKVRUserSession& s, TKVRQuery& q, const std::string& sql, const TKVRSQLParams& values,
                 const std::string& tag) {
  const std::string status = s.OpenDataset(&q, sql, "", "", tag, values);
  if (!IsOk(status)) throw EStepFailed(status);
}

inline std::int64_t IntOf(const TDataSet& ds, const std::string& field) {
  TField* f = ds.FindField(field);
  return f && !f->IsNull() ? f->AsInteger() : 0;
}

// Runs `event(again)` in one transaction: all of it or nothing. An event
// the database broke that sets `again` (two first rows of a company or a
// branch inserted at once) is taken again after a short wait; inside the
// caller's transaction, once.
template <class Event>
std::string InTransaction(TKVRUserSession& s, Event&& event) {
  TKVRDBConnection* cn = s.KVRDatabase().DBConnection();
  const bool joined = cn && cn->InTransaction();
  std::string status;
  for (int attempt = 0; attempt < kNumberingAttempts; ++attempt) {
    if (attempt) WaitBeforeNumberingAgain(attempt);
    bool again = false;
    try {
      TKVRDBTransaction tx(cn);
      status = event(again);
      if (IsOk(status)) tx.Commit();
      return status;
    } catch (const std::exception& e) {
      status = e.what();
      if (status.rfind("Error", 0) != 0) status = "Error: " + status;
    }
    if (joined || !again) break;
  }
  return status;
}

}  // namespace kvr::pawnsteps
