// The demo company's payroll as a new user finds it: what the payroll
// engine computes over the demo rows (db/demo/entity/11_payroll), done once
// when the demo databases are seeded.
#pragma once

#include <string>
#include <vector>

#include "core/foundation/KVR.DateTime.h"

namespace kvr {

class TKVRUserSession;

// For the session's company, when it has no payroll run yet: the
// integrated daily wage of every employee with a benefit table as of
// `today`, this fortnight's run (1 to 15 or 16 to the month's end of
// `today`) numbered, loaded from the preset "QNA" and calculated, and the
// settlement lines not yet calculated; one answered process row of each
// social-security movement file (January 2024) with its attachment. What
// was done, a line each; a failure raises.
std::vector<std::string> SeedDemoPayroll(TKVRUserSession& s, const TKVRDateTime& today);

}  // namespace kvr
