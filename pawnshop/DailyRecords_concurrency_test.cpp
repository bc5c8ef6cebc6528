// Sessions on one daily record at the same time, each with its own
// connection: saves of one branch, day and ramo leave one record (the others
// refused by the key); approvals of one day write one approval and one log
// line, the later ones finding it approved under the record's lock.
#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "core/data/KVR.Dataset.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/HeadlessDriver.h"
#include "pawnshop/addon_pelu_functions.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

// Gives each test a way to run one body in several sessions at once; the kit and its database are
// shared, everything else belongs to the thread.
class DailyRecordsConcurrencyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
  }
  template <class Body>
  void InParallel(int n, Body body) {
    // The latch counts the sessions that are ready. Sessions take time to build, so without it the
    // first bodies could finish before the last began and nothing would compete.
    std::latch start(n);
    std::vector<std::thread> threads;
    for (int k = 0; k < n; ++k)
      threads.emplace_back([&, k] {
        // The driver owns the session that the body receives, so it must live until the body
        // returns.
        web::HeadlessDriver own(kit);
        own.NewSession();
        auto& s = kit.Data(own.App()).KVRUserSession();
        start.arrive_and_wait();
        body(k, s);
      });
    for (auto& t : threads) t.join();
  }
  testkit::TFormsTestKit kit;
};

TEST_F(DailyRecordsConcurrencyTest, SavesOfOneDayAndRamoLeaveOneRecord) {
  // Each thread writes only its own element and the vector keeps its size, so no lock is needed;
  // the results are read after the join.
  std::vector<std::string> status(6);
  InParallel(6, [&](int k, TKVRUserSession& s) {
    TKVRQuery q("save");
    // The six IDs differ (r0 to r5), so five of the inserts can be refused only by the key on
    // branch, day and ramo.
    status[k] = s.ExecuteQuery(
        &q,
        "INSERT INTO *database*.[xx_operacion_diaria] ([ID],[COMPANY],[UNIDAD_NEGOCIO],[FECHA],"
        "[RAMO_PRENDARIO],[STATUS]) VALUES (?,?,?,?,?,0)",
        {"r" + std::to_string(k), "c1", "b1", "2024-03-01", "Alhajas"});
  });
  int saved = 0;
  for (const auto& st : status) saved += st.rfind("OK", 0) == 0;
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[xx_operacion_diaria]"), std::vector<std::string>{"1"});
}

TEST_F(DailyRecordsConcurrencyTest, ApprovalsOfOneDayWriteOneApproval) {
  kit.Exec(
      "INSERT INTO *database*.[xx_operacion_diaria] ([ID],[COMPANY],[UNIDAD_NEGOCIO],[FECHA],"
      "[RAMO_PRENDARIO],[STATUS],[STATUS_REPORTES],[CARTERA_BOVEDA]) VALUES "
      "('p1','c1','b1','2024-02-29','Alhajas',10,10,1000)");
  // The vault equals the previous day's 1000 and nothing else moves, so the checks have nothing to
  // refuse.
  kit.Exec(
      "INSERT INTO *database*.[xx_operacion_diaria] ([ID],[COMPANY],[UNIDAD_NEGOCIO],[FECHA],"
      "[RAMO_PRENDARIO],[STATUS],[F23_PROCESADO],[F23A_PROCESADO],[F31_PROCESADO],[CARTERA_BOVEDA]) "
      "VALUES ('r1','c1','b1','2024-03-01','Alhajas',0,1,1,1,1000)");
  std::vector<std::string> status(4), message(4);
  InParallel(4, [&](int k, TKVRUserSession& s) {
    TKVRDailyApproval out;
    status[k] = ApproveDailyRecord(s, "r1", false, false, "", out);
    message[k] = out.Message;
  });
  int approved = 0;
  // A session that comes late also gets OK: finding the record approved is no error. What tells
  // the winner apart is the message.
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(status[k], "OK") << k;
    approved += message[k] == "Registro Aprobado";
  }
  EXPECT_EQ(approved, 1);
  const auto log = kit.Rows("SELECT [LOG] FROM *database*.[xx_operacion_diaria] WHERE [ID]='r1'");
  ASSERT_EQ(log.size(), 1u);
  // Occurrences are counted inside the one LOG text, since a second approval would append to the
  // same column.
  size_t lines = 0;
  for (size_t at = log[0].find("Aprobado por usuario"); at != std::string::npos;
       at = log[0].find("Aprobado por usuario", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1u);
  EXPECT_EQ(kit.Rows("SELECT [STATUS] FROM *database*.[xx_operacion_diaria] WHERE [ID]='r1'"),
            std::vector<std::string>{"10"});
}

}  // namespace
}  // namespace kvr
