// All or nothing: an event that writes rows is broken at each of its writes
// in turn and must leave the database as it found it, and tell the user.
//
//   testkit::TAllOrNothing e;
//   e.Tables = {"treasury_master", "treasury_detail", "gl_journals_master"};
//   e.Arrange = [&]() -> TKVRUserSession& { Open("t1"); return kit.Data(d.App()).KVRUserSession(); };
//   e.Event = [&] { return Approve(); };   // what the user was told
//   const auto r = testkit::AllOrNothing(kit, e);
//   EXPECT_EQ(r.Told, "");                 // the last run, unbroken: the full result
//   EXPECT_EQ(StatusOf("t1"), "10");
//
// AllOrNothing runs the event once on the starting database to count its
// writes (INSERT, UPDATE, DELETE, REPLACE on the session's connection), and
// fails the test when one of them writes a table not in Tables. Then, for
// each write k = 1 … N, it restores the starting rows of Tables, arranges
// again, fails the k-th write as the database would, and proves that every
// table of Tables holds its starting rows (row for row), that no
// transaction stays open and that the user was told something. A last run
// without failure leaves the full result for the test to check.
//
// Arrange runs before every run on the starting database: it opens what
// the user has open when the event starts and answers the session the
// event writes on (a new one each time, or the kit's own). Rows it writes
// itself (a record stored as its editor opens) are not the event's.
//
// CrashAllOrNothing is the same event ended by a crash: a child process of
// the test arranges, then its k-th write (k drawn at random, and the last
// one) ends the process at once. The test then reads the database anew and
// proves that it holds the rows the child found before the event, or the
// full result (`full` checks it, and every table has as many rows as after
// an unbroken run). The child takes connections of its own: the kit gives
// back the parent's before it starts (TFormsTestKit::ReleaseConnections).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/kit/FormsTestKit.h"

namespace kvr::testkit {

struct TAllOrNothing {
  // The tables the event may write: names of the company's database, or
  // "*globaldatabase*.name" for the global one.
  std::vector<std::string> Tables;
  std::function<TKVRUserSession&()> Arrange;
  // The event; answers what the user was told (an alert, notices).
  std::function<std::string()> Event;
  // Columns ("table.column") the event writes whatever becomes of it: a
  // queued job's status and status text, by which a failed job tells its
  // failure. A broken run is compared without them.
  std::vector<std::string> Outcome;
  // The event takes its writes again after a failure of the database (a
  // numbering with its retry): a broken run may instead end with the full
  // result, once (every table with as many rows more as the unbroken run
  // added), and nothing to tell.
  bool Retried = false;
};

struct TAllOrNothingResult {
  int Writes = 0;    // the event's writes, counted in its first run
  std::string Told;  // what the last, unbroken run told the user
};

TAllOrNothingResult AllOrNothing(TFormsTestKit& kit, const TAllOrNothing& event);

// What the user was told by `answer` and the dialog it left open: the
// refusal of the request, the notices, an alert (closed by reading it; a
// question stays open); " | " between them.
std::string Told(web::HeadlessDriver& d, const web::EventAnswer& answer);

// An event as the user starts it: fires `component`'s `event`, answers yes
// to the confirmation it opens (if any, and to the next one; a prompt gets
// `answer`), and answers what the user was then told: the alert left open
// (closed by reading it), the notices, the refusal of the request; " | "
// between them.
std::string FireAndConfirm(web::HeadlessDriver& d, const std::string& component,
                           const std::string& event = "click", const std::string& param = {},
                           const std::string& answer = {});

void CrashAllOrNothing(TFormsTestKit& kit, const TAllOrNothing& event, const std::function<void()>& full,
                       int kills = 3);

// A new record numbered and stored by its list's add button through the
// numbering step, which takes itself again after a failure (`Retried`):
// `tables` it may write, `arrange` opens the list and answers the session.
// Every run checks that what `numbers` selects of the stored records is
// `number` alone: no number spent, no record stored twice.
TAllOrNothing NumberedAdd(TFormsTestKit& kit, web::HeadlessDriver& d,
                          std::vector<std::string> tables,
                          std::function<TKVRUserSession&()> arrange, std::string numbers,
                          std::string number);

}  // namespace kvr::testkit
