// The plans of the statements a path runs: a test runs the path while the
// session's connection collects what it reads of a large table, then asks
// the database for each statement's plan and fails on a full scan of it.
//
//   const auto reads = testkit::ReadsWhile(session, "xx_operacion_diaria", [&] { run.OPReport(p, "p1"); });
//   EXPECT_EQ(testkit::FullScans(session, reads, "xx_operacion_diaria"), std::vector<std::string>{});
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/session/KVR.UserSession.h"

namespace kvr::testkit {

// The SELECT statements naming `table` that the session's connection gets
// while `run` runs, as the driver gets them (macros expanded, the caller's
// tag in front).
std::vector<std::string> ReadsWhile(TKVRUserSession& session, const std::string& table,
                                    const std::function<void()>& run);

// The full scans of `table` (known by its name or its alias) in the plans of
// `statements`: SQLite's EXPLAIN QUERY PLAN "SCAN" lines, MariaDB's EXPLAIN
// rows of type ALL with no possible key (on a test's few rows MariaDB reads a
// table whole even where an index would serve); each as
// "<plan line>: <statement>".
std::vector<std::string> FullScans(TKVRUserSession& session, const std::vector<std::string>& statements,
                                   const std::string& table);

}  // namespace kvr::testkit
