// Sixteen browser sessions, each with a connection of its own, create a
// journal of one company at the same moment: sixteen numbers, one each,
// and one counter row.
#include <gtest/gtest.h>

#include <latch>
#include <set>
#include <thread>

#include "core/data/KVR.Dataset.h"
#include "core/web/HeadlessDriver.h"
#include "ledger/formGLJournalsEntryEdit.h"
#include "ledger/formGLJournalsEntryQuery.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

// Each thread drives a session of its own and writes only its own slot of the two result vectors,
// so they need no lock. The main thread reads the slots after the joins, then checks the counter
// and journal tables.
TEST(GLJournalsConcurrency, SixteenSessionsCreatingJournalsAtOnceGetSixteenNumbers) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  kit.Letters("frmGLJournalsEntryQuery", "AEI");
  kit.Letters("frmGLJournalsEntryEdit", "AEI");
  kit.MainForm = [](web::TIWApplication& app) -> web::TIWAppForm& {
    return app.CreateForm<TfrmGLJournalsEntryQuery>();
  };
  constexpr int kSessions = 16;
  std::vector<std::string> numbers(kSessions), failures(kSessions);
  std::latch ready(kSessions);
  auto create = [&](int k) {
    web::HeadlessDriver d(kit);
    d.NewSession();
    d.Page();
    // The session and its page are ready before the wait, so their setup cannot stagger the adds.
    ready.arrive_and_wait();
    const auto a = d.Fire("gridDataQuery", "btn", "add");
    auto* f = dynamic_cast<TfrmGLJournalsEntryEdit*>(d.ActiveForm());
    if (a.Status != 200 || !f) {
      failures[k] = "no editor: " + a.Error;
      return;
    }
    // A session can open the editor and still notify the user, so that text counts as a failure
    // too.
    for (const auto& n : a.Notifications) failures[k] += n.Text;
    numbers[k] = FieldText(f->dataset1, "Number");
  };
  std::vector<std::thread> threads;
  for (int k = 0; k < kSessions; ++k) threads.emplace_back(create, k);
  for (auto& t : threads) t.join();
  std::set<std::string> distinct;
  for (int k = 0; k < kSessions; ++k) {
    EXPECT_EQ(failures[k], "") << "session " << k;
    distinct.insert(numbers[k]);
  }
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kSessions));
  std::set<std::string> expected;
  // Both sets sort as text ("1", "10", "11"), so the numeric order of the loop does not matter.
  for (int n = 1; n <= kSessions; ++n) expected.insert(std::to_string(n));
  EXPECT_EQ(distinct, expected);
  // The counter holds the last number given, 16, not the next one.
  EXPECT_EQ(kit.Rows("SELECT [Company],[GL_Journal] FROM *database*.[gr_next_numbers]"),
            std::vector<std::string>{"c1|16"});
  EXPECT_EQ(kit.Rows("SELECT COUNT(*), COUNT(DISTINCT [Number]) FROM *database*.[gl_journals_master]"),
            std::vector<std::string>{"16|16"});
}

}  // namespace
}  // namespace kvr
