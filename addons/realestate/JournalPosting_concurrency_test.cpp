// Eight sessions, each with its own connection, posting a journal for one
// company at the same moment: eight distinct numbers and one batch.
#include <gtest/gtest.h>

#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "addons/realestate/addon_brendal_formFunctions.h"
#include "core/forms/KVRJournalTemplateSettings.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/HeadlessDriver.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

// Only the company's counter and its monthly batch are contended for: each thread posts a
// different record through its own session, and the results are judged after all have finished.
TEST(JournalPostingConcurrency, EightSessionsTakeEightNumbersAndOneBatch) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  JournalTemplateWaitMs() = 0;
  // The counter expected at the end is written out as "8", so it has to change together with this
  // number.
  constexpr int kSessions = 8;
  kit.Exec("INSERT INTO *database*.[legal_entities] ([Id],[Company],[Name],[GL_Ledger_Id]) VALUES "
           "('c1','c1','Empresa','L1')");
  kit.Exec("INSERT INTO *database*.[gl_accounts] ([Id],[Company],[Account]) VALUES ('a1105','c1','1105')");
  // The properties share one date, so all eight journals fall into the batch 202103-IN and the
  // sessions compete to create it.
  for (int k = 0; k < kSessions; ++k)
    kit.Exec("INSERT INTO *database*.[xx_inmuebles] ([Id],[Company],[Tipo],[Fecha_escrituracion],[Precio_Contado]) "
             "VALUES ('p" + std::to_string(k) + "','c1','Casa','2021-03-07',100)");
  const std::string text =
      "[Asiento1]\r\nAsiento.Query1=SELECT [Id],[Fecha_escrituracion] AS [Fecha],[Precio_Contado] FROM "
      "*database*.[xx_inmuebles] WHERE [Id]='*currentid*'\r\nAsiento.Company=c1\r\n"
      "Asiento.1.Master.Description=Escritura dataset(ds01,Id)\r\n"
      "Asiento.2.Detail.Account=1105\r\nAsiento.2.Detail.Type=Debit\r\nAsiento.2.Detail.Amount=100\r\n"
      "Asiento.3.Detail.Account=1105\r\nAsiento.3.Detail.Amount=100\r\n";
  // Each thread writes only its own element, so the array needs no lock. It is read after the
  // joins.
  std::string answers[kSessions];
  std::latch start(kSessions);
  std::vector<std::thread> threads;
  for (int k = 0; k < kSessions; ++k)
    threads.emplace_back([&, k] {
      web::HeadlessDriver own(kit);
      own.NewSession();
      auto& s = kit.Data(own.App()).KVRUserSession();
      TfrmFunctions f(s);
      // Sessions and connections are opened before this point, so that the slow part is over when
      // the posting starts. The latch opens once all eight have arrived.
      start.arrive_and_wait();
      answers[k] = f.Genera_Poliza(text, "p" + std::to_string(k));
    });
  for (auto& t : threads) t.join();
  for (int k = 0; k < kSessions; ++k) EXPECT_EQ(answers[k], "OK") << k;
  const auto numbers = kit.Rows("SELECT [Number] FROM *database*.[gl_journals_master]");
  // A set drops duplicates, so two journals with the same number would make it smaller than eight.
  EXPECT_EQ(std::set<std::string>(numbers.begin(), numbers.end()).size(), static_cast<size_t>(kSessions));
  EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[gl_batches]"), std::vector<std::string>{"202103-IN"});
  // Comparing the whole list also proves that there is a single counter row, although none existed
  // when the sessions started.
  EXPECT_EQ(kit.Rows("SELECT [GL_Journal] FROM *database*.[next_numbers]"), std::vector<std::string>{"8"});
  EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[gl_journals_detail]").size(), 2u * kSessions);
}

}  // namespace
}  // namespace kvr
