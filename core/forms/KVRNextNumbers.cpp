/*
 * Hands out consecutive numbers from counter columns and runs work on rows it has locked first. A
 * counter is advanced by an UPDATE and then read in the same transaction, so two sessions cannot
 * read the same step. A function that finds no transaction open retries database failures in a new
 * one; inside a caller's transaction it tries once and leaves the outcome to the caller. The
 * second half applies the same idea to records: update a row to lock it, read it, decide, then do
 * the work before committing. Failures come back as text, with "OK" for success.
 */
#include "core/forms/KVRNextNumbers.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <iterator>
#include <random>
#include <thread>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"

namespace kvr {
namespace {

// The one step both counters take, inside the transaction of the caller:
// the update locks the row, the read gives the counter after it. `found`
// tells whether a row holds the key (without one nothing changed).
std::string Advance(TKVRUserSession& s, const std::string& table, const std::string& column,
                    const std::string& keyColumn, const std::string& key, std::int64_t& number,
                    bool& found) {
  found = false;
  number = 0;
  const std::string where = " WHERE [" + keyColumn + "]=?";
  TKVRQuery exec("NextNumber");
  // COALESCE lets a counter that is still NULL start at 1. The update has to come before the read:
  // reading first would let two sessions see the same value and both add one to it.
  std::string status = s.ExecuteQuery(&exec,
                                      "UPDATE *database*.[" + table + "] SET [" + column +
                                          "]=COALESCE([" + column + "],0)+1" + where,
                                      {key});
  if (!IsOk(status)) return status;
  TKVRQuery q("NextNumber");
  status = s.OpenDataset(&q, "SELECT [" + column + "] FROM *database*.[" + table + "]" + where, "",
                         "", "NextNumber " + column, {key});
  if (!IsOk(status)) return status;
  // An update that matches no row is no error to the database, so the empty read is what reveals a
  // missing key.
  found = q.Active() && !q.IsEmpty();
  number = found && !q.FieldByName(column).IsNull() ? q.FieldByName(column).AsInteger() : 0;
  return "OK";
}

// Runs `step` in a transaction of its own, taken again a few times after a
// failure of the database (a deadlock the server broke, a first row two
// sessions inserted) unless the step says that trying again is no use;
// inside the caller's transaction once.
template <class Step>
std::string InTransaction(TKVRUserSession& s, std::int64_t& number, Step&& step) {
  TKVRDBConnection* cn = s.KVRDatabase().DBConnection();
  // Must be asked before the transaction below is opened, otherwise the function could not tell
  // its own from the caller's.
  const bool joined = cn && cn->InTransaction();
  std::string status;
  for (int attempt = 0; attempt < kNumberingAttempts; ++attempt) {
    // The wait comes at the top of the next round, when the failed attempt's transaction has
    // already gone out of scope.
    if (attempt) WaitBeforeNumberingAgain(attempt);
    TKVRDBTransaction tx(cn);
    bool again = true;
    status = step(again);
    if (IsOk(status)) {
      tx.Commit();
      return "OK";
    }
    // A step may have set the number before it failed, and a caller must not be left with one that
    // was not committed.
    number = 0;
    if (joined || !again) break;  // the caller's transaction: its failure is the caller's
  }
  return status;
}

}  // namespace

void WaitBeforeNumberingAgain(int attempt) {
  // One generator per thread needs no lock, and separate seeds keep colliding sessions from
  // waiting in step.
  thread_local std::minstd_rand random(std::random_device{}());
  // The ceiling doubles with each attempt, 4 ms for the first and 8 for the second, up to 100; the
  // inner min keeps the shift small for large attempts.
  const int ceiling = std::min(2 << std::min(attempt, 6), 100);  // milliseconds
  // Picks a time between a quarter of the ceiling and all of it, so 1000 to 4000 microseconds on
  // attempt 1.
  std::this_thread::sleep_for(std::chrono::microseconds(
      std::uniform_int_distribution<int>(ceiling * 250, ceiling * 1000)(random)));
}

std::string NextNumber(TKVRUserSession& s, const std::string& column, const std::string& company,
                       std::int64_t& number) {
  return NextNumber(s, "next_numbers", column, company, number);
}

std::string NextNumber(TKVRUserSession& s, const std::string& table, const std::string& column,
                       const std::string& company, std::int64_t& number) {
  number = 0;
  // Names cannot be bound as parameters and are joined into the SQL, so they are checked before
  // any statement is built.
  if (!IsSafeSQLIdentifier(column)) return "Error: contador no válido: " + column;
  if (!IsSafeSQLIdentifier(table)) return "Error: contador no válido: " + table;
  return InTransaction(s, number, [&](bool&) -> std::string {
    bool found = false;
    std::string status = Advance(s, table, column, "Company", company, number, found);
    // The company has no row yet, so one is inserted with the counter already at 1. If another
    // session inserts it first and this insert fails, the next attempt finds that row and advances
    // it to 2.
    if (IsOk(status) && !found) {
      number = 1;
      TKVRQuery exec("NextNumber");
      status = s.ExecuteQuery(
          &exec,
          "INSERT INTO *database*.[" + table + "] ([Id],[Company],[" + column + "]) VALUES (?,?,1)",
          {s.NewId10(), company});
    }
    return status;
  });
}

// Advances a counter kept on an existing record. Unlike NextNumber it does not create a missing
// row but returns an error.
std::string NextRowCounter(TKVRUserSession& s, const std::string& table, const std::string& column,
                           const std::string& keyColumn, const std::string& key,
                           std::int64_t& number) {
  number = 0;
  for (const std::string* name : {&table, &column, &keyColumn})
    if (!IsSafeSQLIdentifier(*name)) return "Error: contador no válido: " + *name;
  return InTransaction(s, number, [&](bool& again) -> std::string {
    bool found = false;
    const std::string status = Advance(s, table, column, keyColumn, key, number, found);
    if (IsOk(status) && !found) {
      // Another attempt would find the row just as absent, so the retries are called off.
      again = false;
      return "Error: no existe el registro " + key + " en " + table;
    }
    return status;
  });
}

// Takes a number and stores it in one transaction, so a failed store does not commit the advance.
// `store` returns nothing and signals failure by throwing. It can run once per attempt, each time
// with a newly taken number, so it must not keep effects outside the database that a repeat would
// double.
std::string NumberAndStore(TKVRUserSession& s, const std::function<std::string(std::int64_t& number)>& next,
                           const std::function<void(std::int64_t number)>& store) {
  TKVRDBConnection* cn = s.KVRDatabase().DBConnection();
  const bool joined = cn && cn->InTransaction();
  std::string status;
  for (int attempt = 0; attempt < kNumberingAttempts; ++attempt) {
    if (attempt) WaitBeforeNumberingAgain(attempt);
    try {
      TKVRDBTransaction tx(cn);
      std::int64_t number = 0;
      // When `next` is NextNumber it finds this transaction open and tries just once, which leaves
      // the retrying to this loop.
      status = next(number);
      if (IsOk(status)) {
        store(number);
        tx.Commit();
        return "OK";
      }
    } catch (const std::exception& e) {
      // Text that already begins with "Error" is passed on unchanged, so the prefix is not
      // doubled.
      const std::string what = e.what();
      status = what.rfind("Error", 0) == 0 ? what : "Error: " + what;
    }
    if (joined) break;  // the caller's transaction: its failure is the caller's
  }
  return status;
}

std::string NumberAndStore(TKVRUserSession& s, const std::string& table, const std::string& column,
                           const std::string& company, const std::function<void(std::int64_t number)>& store) {
  return NumberAndStore(
      s, [&](std::int64_t& number) { return NextNumber(s, table, column, company, number); }, store);
}

std::string NumberAndStore(TKVRUserSession& s, const std::string& column, const std::string& company,
                           const std::function<void(std::int64_t number)>& store) {
  return NumberAndStore(s, "next_numbers", column, company, store);
}

// Locks the rows matching the key and reads them into `rows`. The caller should hold a transaction
// open around the call, because the lock lasts no longer than the transaction that took it.
std::string LockedRows(TKVRUserSession& s, TKVRQuery& rows, const std::string& table,
                       const std::vector<TKVRLockedKey>& key, const std::string& touched,
                       const std::vector<std::string>& columns, const std::string& tag,
                       const std::string& readTag) {
  if (!IsSafeSQLIdentifier(table)) return "Error: tabla no válida: " + table;
  if (!IsSafeSQLIdentifier(touched)) return "Error: columna no válida: " + touched;
  // The operator is joined into the SQL like the names, so it has to be one of these.
  static const char* const kOps[] = {"=", "<", "<=", ">", ">="};
  std::string where;
  TKVRSQLParams values;
  for (const auto& k : key) {
    if (!IsSafeSQLIdentifier(k.Column)) return "Error: columna no válida: " + k.Column;
    if (std::find(std::begin(kOps), std::end(kOps), k.Op) == std::end(kOps))
      return "Error: comparación no válida: " + k.Op;
    where += (where.empty() ? " WHERE [" : " AND [") + k.Column + "]" + k.Op + "?";
    // Values are added in the order of their question marks: keys Id and Company give " WHERE
    // [Id]=? AND [Company]=?" with the two values in that order.
    values.Add(k.Value);
  }
  // Without a key the update would run over the whole table.
  if (where.empty()) return "Error: el bloqueo no nombra ningún registro";
  std::string list;
  for (const auto& c : columns) {
    if (!IsSafeSQLIdentifier(c)) return "Error: columna no válida: " + c;
    list += (list.empty() ? "[" : ",[") + c + "]";
  }
  if (list.empty()) list = "*";
  TKVRQuery lock(tag);
  // Setting the column to itself changes no data but makes the database take the write lock.
  std::string st = s.ExecuteQuery(
      &lock, "UPDATE *database*.[" + table + "] SET [" + touched + "]=[" + touched + "]" + where, values);
  if (!IsOk(st)) return st;
  TKVRDBConnection* cn = s.KVRDatabase().DBConnection();
  // In MySQL a plain SELECT inside a transaction may answer from an earlier snapshot, while FOR
  // UPDATE reads the latest committed row.
  const bool server = cn && cn->ProviderName() == TKVRDBProviderName::KVRMySQL;
  return s.OpenDataset(&rows,
                       "SELECT " + list + " FROM *database*.[" + table + "]" + where + (server ? " FOR UPDATE" : ""),
                       "", "", readTag, values);
}

// Reads a record's status under lock. A missing row and a NULL status both give 0, so `found` is
// what tells them apart. The session's company is part of the key, so another company's record
// counts as not found.
std::string LockedStatus(TKVRUserSession& s, const std::string& table, const std::string& id,
                         const std::string& tag, bool& found, std::int64_t& status) {
  found = false;
  status = 0;
  TKVRQuery q(tag);
  const std::string st = LockedRows(s, q, table, {{"Id", id}, {"Company", s.CompanyId()}}, "Status", {"Status"},
                                    tag, tag + " :status");
  if (!IsOk(st)) return st;
  found = q.Active() && !q.IsEmpty();
  if (found) {
    const TField& f = q.FieldByName("Status");
    status = f.IsNull() ? 0 : f.AsInteger();
  }
  return "OK";
}

// Runs `step` while the record stays locked, so the status that `refusal` judged cannot be changed
// by another session before the work is done. `refusal` returns an empty text to let the step go
// ahead. Nothing is retried here.
std::string InLockedRecord(TKVRUserSession& s, const std::string& table, const std::string& id,
                           const std::string& tag, const std::string& notFound,
                           const std::function<std::string(std::int64_t status)>& refusal,
                           const std::function<std::string()>& step) {
  try {
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    bool found = false;
    std::int64_t stored = 0;
    std::string status = LockedStatus(s, table, id, tag, found, stored);
    // This return and the ones below it leave before Commit, as does an exception, so work done by
    // a failing step is not committed here.
    if (!IsOk(status)) return status;
    if (!found) return notFound;
    if (std::string why = refusal(stored); !why.empty()) return why;
    status = step();
    if (!IsOk(status)) return status;
    tx.Commit();
    return "OK";
  } catch (const std::exception& e) {
    const std::string what = e.what();
    return what.rfind("Error", 0) == 0 ? what : "Error: " + what;
  }
}

// Treats status 10 and above as closed: 9 still runs the step, 10 returns `closed`, and a NULL
// status, read as 0, counts as open.
std::string InOpenRecord(TKVRUserSession& s, const std::string& table, const std::string& id,
                         const std::string& tag, const std::string& notFound, const std::string& closed,
                         const std::function<std::string()>& step) {
  return InLockedRecord(
      s, table, id, tag, notFound, [&](std::int64_t status) { return status >= 10 ? closed : std::string(); }, step);
}

}  // namespace kvr
