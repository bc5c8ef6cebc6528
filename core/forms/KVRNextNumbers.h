// The numbering step every numbered record takes at creation: the company's
// row of next_numbers (or of another counter table of its shape) (one row per company, a column per counter) is
// updated first, so that the row is locked before it is read, and the
// number is the stored value + 1. The first number of a company makes its
// row with 1. Two first numbers of a new company may both find no row: the
// unique key on Company lets one insert it and the other takes the step
// again, as it does after a deadlock the server broke. Inside a transaction
// the caller holds already, the step joins it and is not retried there (a
// broken transaction is the caller's to give up).
#pragma once

#include <cstdint>
#include <string>

namespace kvr {

class TKVRUserSession;

// The next number of `column` (a plain identifier of next_numbers) for
// `company`: "OK" with `number` set, or the error text with `number` 0.
std::string NextNumber(TKVRUserSession& s, const std::string& column, const std::string& company,
                       std::int64_t& number);
// The same step over another counter table of that shape (one row per
// company, unique Company: the journals' gr_next_numbers).
std::string NextNumber(TKVRUserSession& s, const std::string& table, const std::string& column,
                       const std::string& company, std::int64_t& number);

}  // namespace kvr
