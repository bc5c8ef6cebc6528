// The demo branches' daily operation records as a new user finds them on
// any day: the SQL dialect has no date arithmetic on SQLite, so the days
// relative to today are seeded here when the demo databases are seeded.
#pragma once

#include <string>
#include <vector>

#include "core/foundation/KVR.DateTime.h"

namespace kvr {

class TKVRUserSession;

// For every active branch of the session's company (gr_business_units) and
// every ramo it works: a record for each day of `today`'s month up to
// yesterday, approved from its files (formats 23, 23A and 31 loaded, XMLs
// marked loaded) with amounts matching their format-23 totals and a
// portfolio carried from day to day; today's record open, its sales total
// in format 23 ten pesos above its amounts, with one sale line; and last
// month's monthly row. A day, ramo or month that has its row already is
// left as it is, but for a day before today still open (the fixed demo
// days, written on a day of their own), which is approved so that today's
// is the day the closing opens; a second run adds nothing and changes no
// row. One
// transaction; what was added, a line each; a failure raises.
std::vector<std::string> SeedDemoDailyRecords(TKVRUserSession& s, const TKVRDateTime& today);

}  // namespace kvr
