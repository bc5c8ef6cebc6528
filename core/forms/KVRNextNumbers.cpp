#include "core/forms/KVRNextNumbers.h"

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/session/KVR.UserSession.h"

namespace kvr {
namespace {

bool Ok(const std::string& status) { return status.rfind("OK", 0) == 0; }

// The counter after the increment, within the step's transaction.
std::string ReadCounter(TKVRUserSession& s, const std::string& table, const std::string& column,
                        const std::string& company, std::int64_t& number, bool& found) {
  TKVRQuery q("NextNumber");
  const std::string status =
      s.OpenDataset(&q, "SELECT [" + column + "] FROM *database*.[" + table + "] WHERE [Company]=?", "", "",
                    "NextNumber " + column, {company});
  if (!Ok(status)) return status;
  found = q.Active() && !q.IsEmpty();
  number = found && !q.FieldByName(column).IsNull() ? q.FieldByName(column).AsInteger() : 0;
  return "OK";
}

}  // namespace

std::string NextNumber(TKVRUserSession& s, const std::string& column, const std::string& company,
                       std::int64_t& number) {
  return NextNumber(s, "next_numbers", column, company, number);
}

std::string NextNumber(TKVRUserSession& s, const std::string& table, const std::string& column,
                       const std::string& company, std::int64_t& number) {
  number = 0;
  if (!IsSafeSQLIdentifier(column)) return "Error: contador no válido: " + column;
  if (!IsSafeSQLIdentifier(table)) return "Error: contador no válido: " + table;
  TKVRDBConnection* cn = s.KVRDatabase().DBConnection();
  const bool joined = cn && cn->InTransaction();
  std::string status;
  for (int attempt = 0; attempt < 5; ++attempt) {
    TKVRDBTransaction tx(cn);
    TKVRQuery exec("NextNumber");
    status = s.ExecuteQuery(&exec,
                            "UPDATE *database*.[" + table + "] SET [" + column + "]=COALESCE([" + column +
                                "],0)+1 WHERE [Company]=?",
                            {company});
    bool found = false;
    if (Ok(status)) status = ReadCounter(s, table, column, company, number, found);
    if (Ok(status) && !found) {
      number = 1;
      status = s.ExecuteQuery(&exec,
                              "INSERT INTO *database*.[" + table + "] ([Id],[Company],[" + column +
                                  "]) VALUES (?,?,1)",
                              {s.NewId10(), company});
    }
    if (Ok(status)) {
      tx.Commit();
      return "OK";
    }
    number = 0;
    if (joined) break;  // the caller's transaction: its failure is the caller's
  }
  return status;
}

}  // namespace kvr
