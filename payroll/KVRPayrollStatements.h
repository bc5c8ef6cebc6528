// The statements of one engine operation under its tag: each one through
// the session, a failure raised with its status text. Shared by the
// engine's operations beside the per-employee calculation.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "payroll/KVRPayrollValues.h"

namespace kvr::payroll {

// A statement of an operation: its failure raises with the status text.
class TStatements {
 public:
  TStatements(TKVRUserSession* s, std::string tag) : S(s), Tag(std::move(tag)) {
    if (!S) throw EKVRPayrollError("KVRUserSession no asignada");
    TKVRDatabase0& db = S->KVRDatabase();
    if (!db.DBConnection()->Connected()) db.DBConnect();
  }
  void Open(TKVRQuery& q, const std::string& sql, const TKVRSQLParams& params) {
    Check(S->OpenDataset(&q, sql, "", "", Tag, params));
  }
  // The rows the statement changed.
  std::int64_t Exec(const std::string& sql, const TKVRSQLParams& params) {
    TKVRQuery q(Tag);
    Check(S->ExecuteQuery(&q, "/*" + Tag + "*/" + sql, params));
    return q.RowsAffected();
  }
  TKVRDBConnection* Connection() const { return S->KVRDatabase().DBConnection(); }
  std::string NewId() const { return S->NewId10(); }

 private:
  static void Check(const std::string& status) {
    if (!IsOk(status)) throw EKVRPayrollError("(DBs)" + status);
  }
  TKVRUserSession* S;
  std::string Tag;
};

}  // namespace kvr::payroll
