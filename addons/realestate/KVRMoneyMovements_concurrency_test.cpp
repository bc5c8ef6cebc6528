// Sessions, each with its own connection, approving payments of one
// contract at the same moment: every payment gets its own receipt number,
// and the numbers follow each other from 1.
#include <gtest/gtest.h>

#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "addons/realestate/KVRMoneyMovements.h"
#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRJournalTemplateSettings.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/HeadlessDriver.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

// Six payments are registered one after the other on one session, then approved by six threads let
// go together. Two approvals reading the same largest number would leave fewer than six distinct
// receipts, and a skipped number would push the largest past six.
TEST(MoneyMovementsConcurrency, ApprovalsAtOnceNeverShareAReceiptNumber) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  JournalTemplateWaitMs() = 0;
  RealEstatePaymentPauseMs() = 0;
  constexpr int kSessions = 6;
  // The journal each approval books with its receipt.
  kit.Exec("INSERT INTO *database*.[legal_entities] ([Id],[Company],[Name],[GL_Ledger_Id]) VALUES "
           "('c1','c1','Empresa','L1')");
  // Form 7 is an interbank transfer, whose key on the own schedule of a "Casa" is "Cobros".
  // Without its template the approval would answer with an error instead of a number.
  for (const char* key : {"Cobros", "Venciant"}) {
    TKVRQuery q("t");
    ASSERT_EQ(kit.Session().ExecuteQuery(
                  &q, "INSERT INTO *database*.[journals_config] ([Id],[Company],[Config]) VALUES (?,'c1',?)",
                  {std::string(key), "[Asiento1]\r\nAsiento.Query1=SELECT [Fecha] FROM *database*.[xx_movtos_dinero] "
                                     "WHERE [Id]='*currentid*'\r\nAsiento.Company=c1\r\n"
                                     "Asiento.1.Master.Description=" + std::string(key) + "\r\n"}),
              "OK");
  }
  kit.Exec("INSERT INTO *database*.[xx_inmuebles] ([Id],[Company],[Tipo]) VALUES ('p1','c1','Casa')");
  kit.Exec("INSERT INTO *database*.[xx_contratos] ([Id],[Company],[Numero_Contrato],[Status],[Status_contrato],"
           "[id_inmueble]) VALUES ('k1','c1',1,10,'Firmado','p1')");
  // One row of 1000000 takes all six payments of 100, so the approvals compete for the same
  // schedule row as well as for the receipt number.
  kit.Exec("INSERT INTO *database*.[xx_programacion_de_cobros] ([Id],[Company],[Id_master],[No_Pago],"
           "[Fecha_Vencimiento],[Cargos],[Abonos],[Status]) VALUES ('s1','c1','k1',1,'2030-01-01',1000000,0,0)");
  std::vector<std::string> groups;
  for (int k = 0; k < kSessions; ++k) {
    TKVRPaymentInput in;
    in.ContractId = "k1";
    in.Fecha = "2030-01-01";
    in.Importe = "100";
    in.Banco = "1105";
    in.FormaPago = 7;
    in.Cliente = "e1";
    in.ClaveRastreo = "T" + std::to_string(k);
    std::string refusal, group;
    ASSERT_EQ(ApplyPayment(kit.Session(), in, refusal, group), "OK");
    ASSERT_EQ(refusal, "");
    groups.push_back(group);
  }
  std::string answers[kSessions];
  std::int64_t numbers[kSessions] = {};
  // Released only when all six threads have opened their session, so the time a session takes to
  // open does not spread the approvals out.
  std::latch start(kSessions);
  std::vector<std::thread> threads;
  for (int k = 0; k < kSessions; ++k)
    threads.emplace_back([&, k] {
      web::HeadlessDriver own(kit);
      own.NewSession();
      auto& s = kit.Data(own.App()).KVRUserSession();
      TKVRPaymentOutcome out;
      start.arrive_and_wait();
      // A thread writes only its own element of the two arrays, and they are read after the joins,
      // so no lock is needed.
      answers[k] = ApprovePayment(s, groups[k], out);
      numbers[k] = out.Number;
    });
  for (auto& t : threads) t.join();
  std::set<std::int64_t> taken;
  for (int k = 0; k < kSessions; ++k) {
    EXPECT_EQ(answers[k], "OK") << k;
    taken.insert(numbers[k]);
  }
  // Six distinct numbers with 1 as the smallest and 6 as the largest can only be 1 to 6 without a
  // gap.
  EXPECT_EQ(taken.size(), static_cast<size_t>(kSessions));
  EXPECT_EQ(*taken.begin(), 1);
  EXPECT_EQ(*taken.rbegin(), kSessions);
  EXPECT_EQ(kit.Rows("SELECT DISTINCT [Numero_recibo] FROM *database*.[xx_movtos_dinero]").size(),
            static_cast<size_t>(kSessions));
}

}  // namespace
}  // namespace kvr
