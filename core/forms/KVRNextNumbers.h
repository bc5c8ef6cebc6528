// The numbering step every numbered record takes at creation: the row that
// holds the counter is updated first, so that it is locked before it is
// read, and the number is the stored value + 1.
//
// NextNumber counts in the company's row of next_numbers, or of another
// counter table of its shape (one row per company, a column per counter).
// The first number of a company makes its row with 1. Two first numbers of a new company may both find no row: the
// unique key on Company lets one insert it and the other takes the step
// again, as it does after a deadlock the server broke.
//
// NextRowCounter counts in a column of any one row that exists already (a
// branch's cut counter, a cut's movement folio); a key that names no row
// is an error and nothing is written.
//
// Inside a transaction the caller holds already, either step joins it and
// is not retried there (a broken transaction is the caller's to give up,
// and a rolled-back event gives its number back).
//
// InLockedRecord is the other step every write of a record with a status
// takes: the record's row is locked before its status is read again, so that
// no other session moves the record on between the check and the write.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kvr {

class TKVRUserSession;
class TKVRQuery;

// The next number of `column` (a plain identifier of next_numbers) for
// `company`: "OK" with `number` set, or the error text with `number` 0.
std::string NextNumber(TKVRUserSession& s, const std::string& column, const std::string& company,
                       std::int64_t& number);
// The same step over another counter table of that shape (one row per
// company, unique Company: the journals' gr_next_numbers).
std::string NextNumber(TKVRUserSession& s, const std::string& table, const std::string& column,
                       const std::string& company, std::int64_t& number);

// The next number of `column` in the row of `table` (company database) whose
// `keyColumn` equals `key`; all three names plain identifiers. "OK" with
// `number` set, or the error text with `number` 0.
std::string NextRowCounter(TKVRUserSession& s, const std::string& table, const std::string& column,
                           const std::string& keyColumn, const std::string& key,
                           std::int64_t& number);

// A numbering event the database broke (a deadlock between the first
// numbers of a new company, whose sessions all insert the counter's row) is
// taken again up to kNumberingAttempts times in all, each time after
// WaitBeforeNumberingAgain(attempt): a short random wait that grows with the
// attempt, so that the sessions that collided do not collide again at once.
constexpr int kNumberingAttempts = 8;
void WaitBeforeNumberingAgain(int attempt);

// The creation of a numbered record: `next` takes the number (one of the
// steps above) and `store` writes the record it numbers, both in one
// transaction, so that the number and the record go together or neither is
// stored. A step the database broke, or a counter that failed, is taken
// again as above; inside a transaction the caller holds, once. "OK", or the
// last error text ("Error: ..."); an exception of `store` counts as a failed
// step. The caller drops its unsaved record on an error.
std::string NumberAndStore(TKVRUserSession& s, const std::function<std::string(std::int64_t& number)>& next,
                           const std::function<void(std::int64_t number)>& store);
// The same over `column` of the company's row of `table` (next_numbers
// unless named).
std::string NumberAndStore(TKVRUserSession& s, const std::string& table, const std::string& column,
                           const std::string& company, const std::function<void(std::int64_t number)>& store);
std::string NumberAndStore(TKVRUserSession& s, const std::string& column, const std::string& company,
                           const std::function<void(std::int64_t number)>& store);

// One comparison that picks the rows a lock takes: `Column` (a plain
// identifier) compared by `Op` ("=", "<", "<=", ">" or ">=") to `Value`,
// which is bound to the statement, never written into it.
struct TKVRLockedKey {
  std::string Column;
  std::string Value;
  std::string Op = "=";
};

// The lock and the re-read of whole rows, inside the caller's transaction:
// the rows of `table` that meet every comparison of `key` are locked by an
// update that sets `touched` to itself, and then `columns` (all of them when
// none is named) are read again into `rows` under the lock; on the server by
// a locking read, which sees the rows as they stand and not the older
// snapshot the transaction may have taken. The update is tagged `tag`, the
// read `readTag`. "OK", or the error; a table, column or comparison that is
// not a plain identifier (or a known operator) is an error before any
// statement runs.
std::string LockedRows(TKVRUserSession& s, TKVRQuery& rows, const std::string& table,
                       const std::vector<TKVRLockedKey>& key, const std::string& touched,
                       const std::vector<std::string>& columns, const std::string& tag,
                       const std::string& readTag);

// The lock and the re-read alone, inside the caller's transaction: the row
// of `table` with the record's Id and the session's company is locked by an
// update that changes nothing and its Status read again under the lock.
// "OK" with `found` and `status` (null: 0) set, or the error. `table` is a
// plain identifier; the statements are tagged `tag`.
std::string LockedStatus(TKVRUserSession& s, const std::string& table, const std::string& id,
                         const std::string& tag, bool& found, std::int64_t& status);

// The write of a record its status may forbid, in one transaction: the
// row of `table` with the record's Id and the session's company is locked
// by an update that changes nothing, its Status (null: 0) is read again
// under the lock, and `step` runs only when `refusal` of that status is
// empty. "OK", or the refusal, `notFound` when there is no such row, or the
// error ("Error: ..."; an exception of `step` counts as one); and then
// nothing is written. `table` is a plain identifier; the statements are
// tagged `tag`.
std::string InLockedRecord(TKVRUserSession& s, const std::string& table, const std::string& id,
                           const std::string& tag, const std::string& notFound,
                           const std::function<std::string(std::int64_t status)>& refusal,
                           const std::function<std::string()>& step);
// The usual rule: from Status 10 on the record is refused with `closed`.
std::string InOpenRecord(TKVRUserSession& s, const std::string& table, const std::string& id,
                         const std::string& tag, const std::string& notFound, const std::string& closed,
                         const std::function<std::string()>& step);

}  // namespace kvr
