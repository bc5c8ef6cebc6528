// The contract in capture: its pledges valued by weight and by unit with
// the loan cap, the path description of an item, and the editor's events
// on a database (SQLite, then the test MariaDB): a new contract only with
// the clerk's open cut, numbered once; nine pledges and no tenth; a delete
// renumbering the rest; the term resetting loans above its cap; approval
// refused without loan, holder or term, writing the engine's movements
// together, and every write of each event failed in turn leaving all
// tables as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVRBusinessKit.h"
#include "core/report/Pictures.h"
#include "core/report/TemplateTestFixtures.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "core/forms/KVRCatalogue.h"
#include "core/forms/KVRFormsRegistry.h"
#include "pawnshop/KVRPawnBranchQuery.h"
#include "pawnshop/KVRPawnshopForms.h"
#include "pawnshop/addon_pelu_formContratosEmpeno.h"
#include "pawnshop/KVRPawnContracts.h"
#include "pawnshop/engine/addon_pelu_MovsEmpeno.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/FormsTestKit.h"
#include "tests/kit/MoneyInputCases.h"

namespace kvr {
namespace {

using Rows = std::vector<std::string>;
// Turns a literal into a four-decimal amount, so expectations compare as money and not as text:
// "70" and "70.0000" are the same value.
TKVRMoney4 M(const char* text) { return TKVRMoney4::Parse(text); }

// By weight, the workmanship picks both a price and a surcharge of the term: NOR takes 85 plus 10
// %, so 93.5 a gram, times 3.5 g times 2 pieces gives 654.5. By unit, the price times the quantity
// is the appraisal (120 x 3 = 360) and the loan is that over the divisor (360 / 1.5 = 240); the
// weight of 7 plays no part.
TEST(PawnValuation, PledgesByWeightAndByUnit) {
  const TKVRPawnTermSurcharges term{"5", "10", "20"};
  struct Case {
    // The row's label, shown by the trace when one of its checks fails.
    const char* what;
    TKVRPawnItemPrices item;
    const char *cantidad, *peso, *divisor;
    const char *perGram, *avaluo, *prestamo;
    // False for pledges by weight, whose loan is left to be typed; true by unit, even when the
    // divisor is missing and the loan comes out as 0.
    bool loanSet;
    const char* refusal;
  } cases[] = {
      {"NOR plus 10 %", {"Peso", "NOR", "", "70", "85.00", "99"}, "2", "3.5", "1.5", "93.5", "654.5",
       "0", false, ""},
      {"FUN plus 5 %", {"Peso", "FUN", "", "70", "85", "99"}, "1", "2", "1.5", "73.5", "147", "0",
       false, ""},
      {"HE plus 20 %", {"Peso", "HE", "", "70", "85", "99.99"}, "1", "1", "", "119.988", "119.988",
       "0", false, ""},
      {"another workmanship", {"Peso", "XX", "", "70", "85", "99"}, "2", "3.5", "1.5", "0", "0", "0",
       false, ""},
      {"missing prices", {"Peso", "NOR", "", "", "", ""}, "2", "3.5", "1.5", "0", "0", "0", false,
       ""},
      {"unit 120 x 3", {"Unidad", "", "120", "", "", ""}, "3", "7", "1.5", "0", "360", "240", true,
       ""},
      {"unit, divisor 0", {"Unidad", "", "120", "", "", ""}, "3", "", "0", "0", "360", "0", true,
       kPawnNoAppraisalDivisor},
      {"unit, no configuration", {"Unidad", "", "120", "", "", ""}, "3", "", "", "0", "360", "0",
       true, kPawnNoAppraisalDivisor},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The price per gram exists only for pledges by weight, so the "0" in that column of the unit
    // rows is a filler that is not compared.
    if (c.item.Method == "Peso") {
      EXPECT_EQ(PawnPricePerGram(c.item, term), M(c.perGram));
    }
    // An unknown workmanship or empty prices are no refusal here: the amounts are simply 0. Only a
    // zero or missing divisor on a unit item brings a refusal text, and the appraisal of 360 is
    // still returned with it.
    const TKVRPawnValuation v = ValuePawnPledge(c.item, term, c.cantidad, c.peso, c.divisor);
    EXPECT_EQ(v.Avaluo, M(c.avaluo));
    EXPECT_EQ(v.Prestamo, M(c.prestamo));
    EXPECT_EQ(v.LoanSet, c.loanSet);
    EXPECT_EQ(v.Refusal, c.refusal);
  }
  // A price of more decimals is taken to four, then surcharged.
  EXPECT_EQ(PawnPricePerGram({"Peso", "NOR", "", "", "85.00005", ""}, {"", "10", ""}), M("93.5"));
}

// The loan and the appraisal are tied both ways: a loan times the divisor gives the appraisal, and
// an appraisal times the share gives the highest loan. Both are held to four decimals, so the
// rounding cases matter as much as the plain ones.
TEST(PawnValuation, TheLoanAgainstItsCap) {
  EXPECT_EQ(PawnAppraisalFromLoan(M("200"), "1.5"), M("300"));
  // Without a divisor there is no appraisal to derive, and the result is 0 rather than the loan
  // itself.
  EXPECT_EQ(PawnAppraisalFromLoan(M("200"), ""), M("0"));
  // The share here is already a fraction. An empty one caps the loan at 0, and 0.0003 x 0.5 =
  // 0.00015 is rounded to 0.0002, not cut to 0.0001.
  struct Case {
    const char *avaluo, *share, *cap;
  } caps[] = {{"100", "0.7", "70"}, {"654.5", "0.65", "425.425"}, {"100", "", "0"},
              {"0.0003", "0.5", "0.0002"}};
  for (const auto& c : caps) EXPECT_EQ(PawnLoanCap(M(c.avaluo), c.share), M(c.cap)) << c.avaluo;
  // 70 taken, 70.01 not.
  EXPECT_LE(M("70"), PawnLoanCap(M("100"), "0.7"));
  // The cap itself is still a permitted loan; the first cent above it is not.
  EXPECT_GT(M("70.01"), PawnLoanCap(M("100"), "0.7"));
  // Turns the term's percentage into the fraction that the cap takes. Zero and empty mean the
  // whole appraisal, and so does 0.001, since 0.00001 disappears at four decimals. An empty
  // percentage thus gives "1" here, while an empty share handed straight to PawnLoanCap gives a
  // cap of 0.
  struct Share {
    const char *percent, *share;
  } shares[] = {{"70", "0.7"}, {"65.5", "0.655"}, {"0", "1"}, {"", "1"}, {"0.001", "1"},
                {"33.33333", "0.3333"}};
  for (const auto& c : shares) EXPECT_EQ(PawnLoanShare(c.percent), c.share) << c.percent;
}

// The names are joined only when their number matches the item's level. Two names for level 3 mean
// a broken chain and give an empty text, not a partial path; six levels give an empty text even
// with all six names present.
TEST(PawnValuation, PathDescriptions) {
  EXPECT_EQ(PawnPathDescription(1, {"Oro"}), "Oro");
  EXPECT_EQ(PawnPathDescription(3, {"Oro", "14 K", "Anillo"}), "Oro 14 K Anillo");
  EXPECT_EQ(PawnPathDescription(3, {"14 K", "Anillo"}), "");
  EXPECT_EQ(PawnPathDescription(0, {}), "");
  EXPECT_EQ(PawnPathDescription(6, {"a", "b", "c", "d", "e", "f"}), "");
}

// Seeds one branch, three cuts, two terms and one configuration, and holds the helpers that the
// tests below share. The tests rely on these exact ids and dates, so a changed seed row changes
// what several of them prove.
class PawnContractsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP leaves only this function, so a derived SetUp has to ask IsSkipped() before it
    // goes on using the kit.
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    kit.Exec(
        "INSERT INTO *database*.[gr_business_units] ([Id],[Company],[Name],[xx_dias_por_semana],"
        "[xx_cargos_por_intereses],[xx_cobro_comision_extemporaneo],[xx_iva],[xx_almacen_Id],"
        "[xx_almacen_venta_Id],[xx_monto_prestamo_efectivo]) VALUES "
        "('b1','c1','Sucursal Centro',7,'Día',2,16,'w1','w2',5000)");
    // Only k1 serves the session's clerk: it is his, of 10 January and with Status 0. k2 is his
    // but has Status 10, and k3 has Status 0 but belongs to u9. Each of the other two fails on one
    // condition alone, so a dropped condition shows up.
    kit.Exec(
        "INSERT INTO *database*.[xx_pelu_corte] ([Id],[Company],[Unidad_negocio],[Numcorte],[Fecha],"
        "[Status],[Folio],[Id_Usuario]) VALUES ('k1','c1','b1',1,'2020-01-10',0,0,'" +
        kit.User().Id + "'),('k2','c1','b1',2,'2020-01-11',10,0,'" + kit.User().Id +
        "'),('k3','c1','b1',3,'2020-01-12',0,0,'u9')");
    // The two terms differ only in the loan percentage, 70 against 50, so changing from p1 to p2
    // moves the cap and nothing else.
    kit.Exec(
        "INSERT INTO *database*.[xx_pelu_plazos] ([Id],[Company],[Numero_periodos],"
        "[Periodicidad],[Dias_gracia],[Interes],[Almacenaje],[Seguro],[Porcentaje_prestamo],"
        "[Porcentaje_HN]) VALUES ('p1','c1',4,'Semana',3,5,1,0,70,10),"
        "('p2','c1',4,'Semana',3,5,1,0,50,10)");
    // The divisor of 1.5 turns a unit item's appraisal into its loan; the pledge test overwrites
    // it row by row.
    kit.Exec(
        "INSERT INTO *database*.[xx_pelu_empeno_config] ([Id],[Company],[Iva],[Calculo_Avaluo]) "
        "VALUES ('g1','c1',16,1.5)");
  }
  // A day of January 2020 at nine in the morning. The cuts are stored with a bare date, so finding
  // k1 from Day(10) also shows that the hour does not get in the way.
  static TKVRDateTime Day(int d) {
    TKVRDateTime t;
    t.Year = 2020;
    t.Month = 1;
    t.Day = d;
    t.Hour = 9;
    return t;
  }
  // The result has two channels: the returned text is "OK" unless the work itself failed, while a
  // business refusal comes back in out.Refusal together with "OK". A test that looks only at the
  // return value would miss a refusal.
  std::string Create(int day, TKVRPawnNewContract& out, const std::string& branch = "b1") {
    return CreatePawnContract(kit.Session(), branch, kit.User().Id, Day(day), out);
  }
  // Writes out the rows of the tables a contract touches as one text, so that two calls can be
  // compared for "nothing changed". Rows are ordered by Id because a database promises no order
  // without it, and each carries its table's name so a difference can be located.
  std::string Snapshot() {
    std::string out;
    for (const char* t :
         {"xx_pelu_contrato_master", "xx_pelu_contrato_detail", "xx_pelu_contrato_vencimientos",
          "xx_pelu_contrato_movimientos", "xx_pelu_bolsas", "xx_pelu_corte", "next_numbers",
          "inventory_transactions", "inventory_transactions_detail"})
      for (const auto& r : kit.Rows(std::string("SELECT * FROM *database*.[") + t + "] ORDER BY [Id]"))
        out += std::string(t) + ":" + r + "\n";
    return out;
  }
  // `event` broken at each of its writes in turn: every table as it was, the
  // user told why (each refusal kept in `failures` when given); then run whole.
  void FailEachWrite(const std::function<std::string()>& event, Rows* failures = nullptr) {
    // The list of tables is wider than Snapshot's by `items`, so a stock item left behind by a
    // failed approval is noticed too.
    testkit::TAllOrNothing e;
    e.Tables = {"xx_pelu_contrato_master", "xx_pelu_contrato_detail", "xx_pelu_contrato_vencimientos",
                "xx_pelu_contrato_movimientos", "xx_pelu_bolsas", "xx_pelu_corte", "next_numbers",
                "inventory_transactions", "inventory_transactions_detail", "items"};
    // The same session serves each attempt; the arrangement only hands it over and resets no data.
    // The event therefore has to start from the rows the caller prepared.
    e.Arrange = [this]() -> TKVRUserSession& { return kit.Session(); };
    // The events say "OK" for success, which is turned into the empty text here. A business
    // refusal also arrives as "OK", so it goes unseen at this point and the caller has to check
    // its own refusal variable or the rows afterwards.
    e.Event = [&event, failures] {
      const std::string r = event();
      if (r == "OK") return std::string();
      if (failures) failures->push_back(r);
      return r;
    };
    // The event has taken effect when this returns, so callers go on with the state after it and
    // must not run it once more.
    EXPECT_EQ(testkit::AllOrNothing(kit, e).Told, "");
  }
  // Gives the pledges as "line|id" in line order, for example "1|" followed by the id, which lets
  // a test compare numbering and identity in one go.
  Rows Lines(const std::string& contract) {
    return kit.Rows("SELECT [Linea],[Id] FROM *database*.[xx_pelu_contrato_detail] WHERE [Id_master]='" +
                    contract + "' ORDER BY [Linea]");
  }
  testkit::TFormsTestKit kit;
};

// Opens with the four ways of having no usable cut, then breaks the writes of a creation one by
// one, and ends by checking the stored row against the company's counter.
TEST_F(PawnContractsTest, ANewContractOnlyWithTheClerksOpenCut) {
  // No cut of that day, a closed cut, another clerk's cut, no branch.
  const std::string before = Snapshot();
  for (auto [day, branch] : {std::pair{9, "b1"}, {11, "b1"}, {12, "b1"}, {10, ""}}) {
    TKVRPawnNewContract out;
    // The call succeeds although no contract is made; the refusal and the empty Id tell the
    // difference.
    ASSERT_EQ(Create(day, out, branch), "OK");
    EXPECT_EQ(out.Refusal, kPawnNoOpenCut) << day;
    EXPECT_TRUE(out.Id.empty());
  }
  EXPECT_EQ(Snapshot(), before);

  // Each write failed in turn: a failure of the contract's row leaves
  // nothing, not even its number; a broken numbering is taken again and
  // numbers the contract once.
  std::int64_t expected = 1;
  // Counts the failures that reached the caller, so that the loop cannot pass merely because no
  // write was broken.
  int surfaced = 0;
  TKVRPawnNewContract second;
  // The attempts share `second` and the database, so a contract created in one round is part of
  // the starting state of the next.
  for (int nth = 1; nth <= 4; ++nth) {
    SCOPED_TRACE("write " + std::to_string(nth) + " fails");
    const std::string was = Snapshot();
    testkit::TFormsTestKit::FailNthWrite(kit.Session(), nth);
    const std::string r = Create(10, second);
    // Disarmed before anything else runs: when the creation makes fewer writes than `nth`, the
    // failure is still pending and would otherwise hit a later, unrelated write.
    testkit::TFormsTestKit::ClearFailure(kit.Session());
    if (r.find("simulated failure") != std::string::npos) {
      ++surfaced;
      // `second` may still hold the contract of an earlier round, so the creation has to clear it
      // when it fails.
      EXPECT_TRUE(second.Id.empty());
      EXPECT_EQ(Snapshot(), was);
    } else {
      ASSERT_EQ(r, "OK");
      // Advances only for contracts really created. A number used up by a failed attempt, or taken
      // twice by a repeated numbering, would break the sequence 1, 2, 3.
      EXPECT_EQ(second.Number, expected++);
    }
  }
  EXPECT_GT(surfaced, 0);
  ASSERT_EQ(Create(10, second), "OK");
  EXPECT_EQ(second.Number, expected);
  // Reads back what the creation filled in by itself: the number, the branch, the cut k1, the open
  // status, the clerk, and the tax rate of 16.
  const Rows stored = kit.Rows(
      "SELECT [NumContrato],[Unidad_negocio],[Id_corte],[Status],[Last_Edit_User],[Iva] FROM "
      "*database*.[xx_pelu_contrato_master] WHERE [Id]='" +
      second.Id + "'");
  ASSERT_EQ(stored.size(), 1u);
  // Only the beginning is compared, because the rate comes last and may be printed with decimals,
  // as in "16.0000".
  EXPECT_EQ(stored[0].rfind(std::to_string(expected) + "|b1|k1|0|" + kit.User().Id + "|16", 0), 0u)
      << stored[0];
  // The counter holds the last number given out, not the next free one.
  EXPECT_EQ(kit.Rows("SELECT [xx_contratos] FROM *database*.[next_numbers] WHERE [Company]='c1'"),
            Rows{std::to_string(expected)});
}

// Covers the line numbers over a pledge's whole life: given out from 1 to 9, closed up after a
// delete in the middle, continued from the new end, and frozen once the contract is approved.
TEST_F(PawnContractsTest, NinePledgesAndADeleteThatRenumbers) {
  TKVRPawnNewContract c;
  ASSERT_EQ(Create(10, c), "OK");
  std::vector<std::string> ids;
  for (int i = 1; i <= 9; ++i) {
    TKVRPawnNewPledge p;
    ASSERT_EQ(AddPawnPledge(kit.Session(), c.Id, p), "OK");
    ASSERT_TRUE(p.Refusal.empty()) << i;
    EXPECT_EQ(p.Linea, i);
    ids.push_back(p.Id);
  }
  const std::string nine = Snapshot();
  TKVRPawnNewPledge tenth;
  // The tenth is a refusal and not an error, hence "OK" together with a text in Refusal.
  ASSERT_EQ(AddPawnPledge(kit.Session(), c.Id, tenth), "OK");
  EXPECT_EQ(tenth.Refusal, kPawnTooManyPledges);
  EXPECT_EQ(Snapshot(), nine);

  // Down to four with loans 100, 200, 300, 400; line 2 goes.
  std::string refusal;
  for (int i = 8; i >= 4; --i) ASSERT_EQ(DeletePawnPledge(kit.Session(), c.Id, ids[i], refusal), "OK");
  // Written straight into the pledges, leaving the contract's own totals behind. The delete that
  // follows can only arrive at the right total by summing the lines again.
  for (int i = 0; i < 4; ++i)
    kit.Exec("UPDATE *database*.[xx_pelu_contrato_detail] SET [Avaluo]=" + std::to_string(200 * (i + 1)) +
             ",[Prestamo]=" + std::to_string(100 * (i + 1)) + " WHERE [Id]='" + ids[i] + "'");
  // A delete removes a row, renumbers those after it and updates the totals. Broken in between, it
  // could leave a gap or a stale total, which is why each of its writes is failed.
  FailEachWrite([&] { return DeletePawnPledge(kit.Session(), c.Id, ids[1], refusal); });
  EXPECT_EQ(Lines(c.Id), (Rows{"1|" + ids[0], "2|" + ids[2], "3|" + ids[3]}));
  const Rows totals = kit.Rows("SELECT [Prestamo],[Avaluo] FROM *database*.[xx_pelu_contrato_master] WHERE [Id]='" + c.Id + "'");
  ASSERT_EQ(totals.size(), 1u);
  EXPECT_EQ(M(totals[0].substr(0, totals[0].find('|')).c_str()), M("800"));
  TKVRPawnNewPledge next;
  ASSERT_EQ(AddPawnPledge(kit.Session(), c.Id, next), "OK");
  EXPECT_EQ(next.Linea, 4);

  // An approved contract keeps its pledges.
  kit.Exec("UPDATE *database*.[xx_pelu_contrato_master] SET [Status]=10");
  const std::string approved = Snapshot();
  TKVRPawnNewPledge late;
  ASSERT_EQ(AddPawnPledge(kit.Session(), c.Id, late), "OK");
  EXPECT_EQ(late.Refusal, kPawnPledgesApproved);
  ASSERT_EQ(DeletePawnPledge(kit.Session(), c.Id, ids[0], refusal), "OK");
  EXPECT_EQ(refusal, kPawnPledgesApproved);
  EXPECT_EQ(Snapshot(), approved);
}

// Follows one contract through its refusals, the choice of a term and its approval. The steps
// build on each other: the holder set for the last refusal and the loans left by the second term
// are what the approval finally works with.
TEST_F(PawnContractsTest, ATermResetsTheLoansAboveItsCapAndApprovalTakesAll) {
  TKVRPawnNewContract c;
  ASSERT_EQ(Create(10, c), "OK");
  TKVRPawnNewPledge a, b;
  ASSERT_EQ(AddPawnPledge(kit.Session(), c.Id, a), "OK");
  ASSERT_EQ(AddPawnPledge(kit.Session(), c.Id, b), "OK");
  // A loan of 70 on 100 lies exactly on p1's cap and above p2's, while the 50 of the other pledge
  // lies exactly on p2's.
  kit.Exec("UPDATE *database*.[xx_pelu_contrato_detail] SET [Avaluo]=100,[Prestamo]=70 WHERE [Id]='" + a.Id + "'");
  kit.Exec("UPDATE *database*.[xx_pelu_contrato_detail] SET [Avaluo]=100,[Prestamo]=50 WHERE [Id]='" + b.Id + "'");

  std::string refusal;
  std::vector<std::string> resets;
  // The working date goes in as an OLE day number, and it is the day of the open cut k1.
  const double day = Day(10).ToOleDate();
  // Approval refusals first, each writing nothing.
  struct Refused {
    const char* set;
    const char* why;
    const char* lent;
  } refused[] = {{"[Prestamo]=120", kPawnNoLoan, "0"},
                 {"[Id_contacto]=NULL", kPawnNoHolder, "70"},
                 {"[Id_contacto]='h1',[Id_Plazos]=NULL", kPawnNoTerm, "70"}};
  // The updates need no WHERE, as this is the only contract. The holder h1 set by the last row
  // stays and is needed by the approval further down.
  for (const auto& r : refused) {
    kit.Exec(std::string("UPDATE *database*.[xx_pelu_contrato_master] SET ") + r.set);
    kit.Exec(std::string("UPDATE *database*.[xx_pelu_contrato_detail] SET [Prestamo]=") + r.lent);
    const std::string before = Snapshot();
    ASSERT_EQ(ApprovePawnContract(kit.Session(), c.Id, refusal, day), "OK");
    EXPECT_EQ(refusal, r.why);
    EXPECT_EQ(Snapshot(), before);
  }

  kit.Exec("UPDATE *database*.[xx_pelu_contrato_master] SET [Id_Plazos]=NULL");
  // The loop left 70 on both pledges, so the two different loans are put back before a term is
  // chosen.
  kit.Exec("UPDATE *database*.[xx_pelu_contrato_detail] SET [Prestamo]=70 WHERE [Id]='" + a.Id + "'");
  kit.Exec("UPDATE *database*.[xx_pelu_contrato_detail] SET [Prestamo]=50 WHERE [Id]='" + b.Id + "'");
  // Under p1 the cap is 70 % of 100. Neither 70 nor 50 exceeds it, so no loan is reset.
  FailEachWrite([&] { return ChoosePawnTerm(kit.Session(), c.Id, "p1", refusal, resets, day); });
  EXPECT_TRUE(resets.empty());
  ASSERT_EQ(ChoosePawnTerm(kit.Session(), c.Id, "p2", refusal, resets, day), "OK");
  EXPECT_EQ(resets, (std::vector<std::string>{"Préstamo excede el importe máximo permitido, Ln: 1"}));
  EXPECT_EQ(kit.Rows("SELECT [Linea] FROM *database*.[xx_pelu_contrato_detail] WHERE [Prestamo]=0"),
            Rows{"1"});
  EXPECT_EQ(kit.Rows("SELECT [Id_Plazos] FROM *database*.[xx_pelu_contrato_master]"), Rows{"p2"});
  // Both terms have four periods, so four rows show that the second choice replaced the schedule;
  // added to the first one it would have eight.
  EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[xx_pelu_contrato_vencimientos]").size(), 4u);

  // The engine refuses: its text after the prefix, nothing written.
  kit.Exec("UPDATE *database*.[xx_pelu_corte] SET [Status]=10 WHERE [Id]='k1'");
  std::string before = Snapshot();
  // Here the text comes back as the return value, unlike the refusals above, which return "OK" and
  // fill `refusal`.
  const std::string engineRefused = ApprovePawnContract(kit.Session(), c.Id, refusal, day);
  EXPECT_EQ(engineRefused.rfind(kPawnApprovalPrefix, 0), 0u) << engineRefused;
  EXPECT_EQ(Snapshot(), before);
  // The cut is opened again, as the approval that follows needs it.
  kit.Exec("UPDATE *database*.[xx_pelu_corte] SET [Status]=0 WHERE [Id]='k1'");

  // Each failed write told: the stock entry's after its own prefix.
  Rows failures;
  // Collects the message of each failed run, to check below that the user is told which part of
  // the approval went wrong.
  FailEachWrite([&] { return ApprovePawnContract(kit.Session(), c.Id, refusal, day); }, &failures);
  EXPECT_TRUE(refusal.empty());
  const auto stockFailures = std::count_if(failures.begin(), failures.end(), [](const std::string& f) {
    return f.rfind("Error al dar la entrada de las prendas al inventario ", 0) == 0;
  });
  EXPECT_GE(stockFailures, 2) << "the stock entry writes its header and its line";
  EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[xx_pelu_contrato_master]"), Rows{"10"});
  // The approval has been started many times by now. Exactly one movement and one bag prove that
  // the failed runs left none behind.
  EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[xx_pelu_contrato_movimientos]").size(), 1u);
  EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[xx_pelu_bolsas]").size(), 1u);
  EXPECT_FALSE(kit.Rows("SELECT [Id] FROM *database*.[inventory_transactions]").empty());
  // A second approval (a forged click on an approved contract) is refused.
  before = Snapshot();
  ASSERT_EQ(ApprovePawnContract(kit.Session(), c.Id, refusal, day), "OK");
  EXPECT_EQ(refusal, kPawnContractApproved);
  EXPECT_EQ(Snapshot(), before);
}

// Runs the valuation through the stored item, term and configuration instead of handed-in values,
// then compares the saved pledge. The cases share a single pledge, so each overwrites the one
// before.
TEST_F(PawnContractsTest, APledgeValuedAndWrittenAsCaptured) {
  // One price per kind of workmanship. The item n1 is NOR and takes the 85, which p1's surcharge
  // of 10 % raises to 93.5 a gram.
  kit.Exec(
      "INSERT INTO *database*.[xx_pelu_peso] ([Id],[Company],[Precio_PF],[Precio_HN],[Precio_HE]) "
      "VALUES ('k14','c1',70,85,99)");
  kit.Exec(
      "INSERT INTO *database*.[items_clasification] ([Id],[Company],[Level],[Last_level],"
      "[Description],[xx_Valuation_method],[xx_Id_peso],[xx_Tipo_Hechura],[Price_1]) VALUES "
      "('n1','c1',1,1,'Anillo','Peso','k14','NOR',0),('u1','c1',1,1,'Reloj','Unidad',NULL,NULL,120)");
  TKVRPawnNewContract c;
  ASSERT_EQ(Create(10, c), "OK");
  TKVRPawnNewPledge p;
  ASSERT_EQ(AddPawnPledge(kit.Session(), c.Id, p), "OK");
  std::string refusal, alert;
  std::vector<std::string> resets;
  // The term comes before any pledge is saved, because it brings both the surcharge and the 70 %
  // cap: 654.5 x 0.7 = 458.15, the highest loan the table below accepts for n1.
  ASSERT_EQ(ChoosePawnTerm(kit.Session(), c.Id, "p1", refusal, resets), "OK");
  struct Case {
    const char *item, *cantidad, *peso, *prestamo;
    // Tells a loan typed by the clerk from one to be worked out. For the unit item, untyped gives
    // 360 and 240 from the price; a typed 200 turns the calculation round and sets the appraisal
    // to 200 x 1.5 = 300.
    bool typed;
    const char* divisor;
    const char* stored;  // Peso|Avaluo|Prestamo
    const char* alert;
    std::string refusal = "";
  } cases[] = {
      {"n1", "2", "3.5", "0", true, "1.5", "3.5|654.5|0", ""},
      {"n1", "2", "3.5", "458.15", true, "1.5", "3.5|654.5|458.15", ""},
      // Above the cap: refused with the cap, the stored pledge as it was.
      {"n1", "2", "3.5", "458.16", true, "1.5", "3.5|654.5|458.15", "",
       std::string(kPawnLoanAboveCap) + " Máximo: 458.15"},
      {"u1", "3", "7", "0", false, "1.5", "0|360|240", ""},
      {"u1", "3", "7", "200", true, "1.5", "0|300|200", ""},
      {"u1", "3", "", "0", false, "0", "0|360|0", kPawnNoAppraisalDivisor},
  };
  // The order matters: the refused 458.16 is checked against the 458.15 stored by the case before
  // it.
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.item) + " " + k.prestamo);
    // The divisor is read from the configuration at each save, so changing it here is enough to
    // bring about the alert of the last case.
    kit.Exec(std::string("UPDATE *database*.[xx_pelu_empeno_config] SET [Calculo_Avaluo]=") + k.divisor);
    TKVRPawnPledgeInput in{p.Id, k.item, k.cantidad, k.peso, "0", k.prestamo, "0", k.typed, "Oro"};
    ASSERT_EQ(SavePawnPledge(kit.Session(), c.Id, in, refusal, alert), "OK");
    EXPECT_EQ(refusal, k.refusal);
    // An alert accompanies a save that did take place, with the loan at 0; a refusal leaves the
    // pledge unsaved.
    EXPECT_EQ(alert, k.alert);
    const Rows r = kit.Rows("SELECT [Peso],[Avaluo],[Prestamo] FROM *database*.[xx_pelu_contrato_detail]");
    ASSERT_EQ(r.size(), 1u);
    // Splits a row at its bars and parses each part, since the databases may print 654.5 with a
    // different number of decimals. On the last part `bar` is npos, and substr then simply takes
    // the rest.
    auto amounts = [](const std::string& line) {
      std::vector<TKVRMoney4> out;
      for (std::size_t from = 0;;) {
        const std::size_t bar = line.find('|', from);
        out.push_back(M(line.substr(from, bar - from).c_str()));
        if (bar == std::string::npos) return out;
        from = bar + 1;
      }
    };
    const std::vector<TKVRMoney4> got = amounts(r[0]), want = amounts(k.stored);
    EXPECT_EQ(got, want) << r[0];
  }
  // The contract's loan follows its pledge.
  EXPECT_EQ(M(kit.Rows("SELECT [Prestamo] FROM *database*.[xx_pelu_contrato_master]")[0].c_str()), M("0"));
}

// Walks from an item up through its parents and writes the names from the top down, so i3 gives
// "Oro 14 K Anillo".
TEST_F(PawnContractsTest, ThePathOfAStoredItem) {
  // i4 claims level 3 but its parent zz does not exist. Its own name is known, yet the path is
  // expected empty rather than cut short.
  kit.Exec(
      "INSERT INTO *database*.[items_clasification] ([Id],[Company],[Description],[Level],[Parent]) "
      "VALUES ('i1','c1','Oro',1,NULL),('i2','c1','14 K',2,'i1'),('i3','c1','Anillo',3,'i2'),"
      "('i4','c1','Huérfano',3,'zz')");
  struct Case {
    const char *id, *path;
  } cases[] = {{"i1", "Oro"}, {"i3", "Oro 14 K Anillo"}, {"i4", ""}, {"nope", ""}};
  for (const auto& c : cases) EXPECT_EQ(PawnItemPathDescription(kit.Session(), c.id), c.path) << c.id;
  // One dataset kept for a run of items, as the contract's grid reads them:
  // a missing item or parent leaves nothing for the next one.
  TKVRQuery kept("PawnItemPath");
  // The second round makes i1 follow the missing "nope", so names left in the reused dataset would
  // appear in a good item's path.
  for (int round = 0; round < 2; ++round)
    for (const auto& c : cases) EXPECT_EQ(PawnItemPathDescription(kit.Session(), c.id, kept), c.path) << c.id;
}

// A photo's extension and its content have to agree, and the limits on bytes and pixels apply
// before anything is stored. The refused files come first against one snapshot, then the two
// accepted formats are read back byte by byte.
TEST_F(PawnContractsTest, PhotosAreWholePicturesStoredAsBitmaps) {
  namespace fx = report::fixtures;
  auto text = [](const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); };
  TKVRPawnNewContract c;
  ASSERT_EQ(Create(10, c), "OK");
  TKVRPawnNewPledge p;
  ASSERT_EQ(AddPawnPledge(kit.Session(), c.Id, p), "OK");
  const std::string jpeg = text(fx::BlackJpeg(30, 20));
  // A JPEG whose frame header claims 30 000 x 30 000 pixels.
  std::string huge = text(fx::BlackJpeg(8, 8));
  // FF C0 marks a baseline JPEG's frame header. Two bytes of length and one of precision follow,
  // so the height lies at offset 5 and the width at offset 7 from the marker.
  const size_t sof = huge.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  for (size_t at : {sof + 5, sof + 7}) {
    // JPEG stores these numbers with the high byte first: 30000 is 0x7530, written as 0x75 and
    // 0x30. The file stays tiny while claiming 900 megapixels, so its size in bytes alone would
    // not give it away.
    huge[at] = static_cast<char>(30000 >> 8);
    huge[at + 1] = static_cast<char>(30000 & 0xFF);
  }
  const std::string bmp = text(fx::BlackBmp(4, 4));
  // A real PNG, used twice: under a .jpg name its content is refused, under its own name the
  // extension is.
  const std::string png = text(report::BmpToPng(fx::BlackBmp(2, 2)));
  const std::string invalidJpg = "Error: El archivo foto.jpg no es una imagen JPG válida";
  struct Case {
    const char* what;
    std::string name, bytes, refusal;
  } cases[] = {
      {"a PNG named .jpg", "foto.jpg", png, invalidJpg},
      {"a truncated JPEG", "foto.jpg", jpeg.substr(0, jpeg.size() / 2), invalidJpg},
      {"30 000 x 30 000", "foto.jpg", huge, "Error: El archivo foto.jpg excede el máximo de 40 megapíxeles"},
      {"an empty file", "foto.jpg", "", invalidJpg},
      {"a broken BMP", "foto.bmp", bmp.substr(0, 60),
       "Error: El archivo foto.bmp no es una imagen BMP válida"},
      {"a PNG", "foto.png", png, "foto.png extensión invalida solo jpg, jpeg, bmp son permitidas"},
      {"above 20 MB", "foto.jpeg", jpeg + std::string(kPictureMaxBytes, '\0'),
       "Error: El archivo foto.jpeg excede el tamaño máximo de 20 MB"},
  };
  // Taken once for the whole table, as no case may change anything.
  const std::string before = Snapshot();
  std::string refusal;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    ASSERT_EQ(StorePawnPledgePhoto(kit.Session(), c.Id, p.Id, 1, k.name, k.bytes, refusal), "OK");
    EXPECT_EQ(refusal, k.refusal);
    EXPECT_EQ(Snapshot(), before);
  }

  // A JPEG is stored as a 32-bit bitmap, a BMP as received.
  FailEachWrite([&] { return StorePawnPledgePhoto(kit.Session(), c.Id, p.Id, 1, "FOTO.JPG", jpeg, refusal); });
  ASSERT_EQ(StorePawnPledgePhoto(kit.Session(), c.Id, p.Id, 2, "f.bmp", bmp, refusal), "OK");
  EXPECT_TRUE(refusal.empty());
  TKVRQuery q("photos");
  // Opened as a dataset because the photos are binary; the rows that the kit returns are joined
  // into text with bars.
  ASSERT_EQ(kit.Session().OpenDataset(&q, "SELECT [Foto1],[Foto2],[Foto3] FROM *database*.[xx_pelu_contrato_detail]", "", "", "t"), "OK");
  const std::string stored = FieldText(q, "Foto1");
  // 54 bytes of bitmap headers, then 30 x 20 pixels of 4 bytes each, 2454 in all. The size also
  // proves that the JPEG was decoded and not stored as it came.
  ASSERT_EQ(stored.size(), 54u + 30 * 20 * 4);
  EXPECT_EQ(stored.substr(0, 2), "BM");
  // Byte 28 of a bitmap file is the low byte of its bits per pixel.
  EXPECT_EQ(static_cast<int>(stored[28]), 32);
  EXPECT_EQ(FieldText(q, "Foto2"), bmp);
  EXPECT_TRUE(FieldText(q, "Foto3").empty());
  EXPECT_EQ(PictureDataUrl(stored).rfind("data:image/png;base64,", 0), 0u);

  // An approved contract keeps its photos.
  kit.Exec("UPDATE *database*.[xx_pelu_contrato_master] SET [Status]=10");
  const std::string approved = Snapshot();
  // The third slot is still empty, so the refusal comes from the contract's status and not from a
  // photo already there.
  ASSERT_EQ(StorePawnPledgePhoto(kit.Session(), c.Id, p.Id, 3, "f.bmp", bmp, refusal), "OK");
  EXPECT_EQ(refusal, "Error, El contrato ya fue aprobado no se pueden agregar fotos.");
  EXPECT_EQ(Snapshot(), approved);
}

// The partners' list stands in for master data's, which the program
// registers under this name.
const TKVRCatalogueDescriptor kTestPartners{.Table = "contacts_legal_entities",
                                            .ListCaption = "Contactos",
                                            .Columns = {{"Name", "Nombre"}},
                                            .Order = "[Name]",
                                            .FormMode = TQueryFormMode::kvrEditANDSelectForm,
                                            .CurrentIdDataFieldDescription = "Name"};
class TfrmTestPartnersEdit : public TfrmCatalogueEdit {
 public:
  explicit TfrmTestPartnersEdit(web::TIWApplication& app)
      : TfrmCatalogueEdit(app, "frmContactsLegalEntityEdit", kTestPartners) {}
};
// A list of partners with just the columns these tests need; choosing a row in it hands the
// partner back to the contract's editor.
class TfrmTestPartnersQuery : public TfrmCatalogueQueryOf<TfrmTestPartnersEdit> {
 public:
  explicit TfrmTestPartnersQuery(web::TIWApplication& app)
      : TfrmCatalogueQueryOf(app, "frmContactsLegalEntityQuery", kTestPartners) {}
  // Answers with the class name the form is registered under, not with its C++ name.
  std::string ClassName() const override { return "TfrmContactsLegalEntityQuery"; }
};

// The forms over those events, driven as a clerk would: the list of the
// branch, its add, the pledges tab and the approval.
class PawnContractFormsTest : public PawnContractsTest {
 protected:
  // Registration is global to the process, so it is done once for the suite and not for each test.
  static void SetUpTestSuite() {
    RegisterPawnshopForms();
    RegisterForm<TfrmTestPartnersQuery>("TfrmContactsLegalEntityQuery");
  }
  // Withdraws the partners' list again, so that suites running later in the same process do not
  // find it.
  static void TearDownTestSuite() { UnregisterFormClass("TfrmContactsLegalEntityQuery"); }
  void SetUp() override {
    PawnContractsTest::SetUp();
    // The skip in the base ends only the base's function; without this line the set-up would go on
    // against a database that is not there.
    if (IsSkipped()) return;
    for (const char* f : {"frmContratosEmpenoQuery", "frmContratosEmpenoEdit"}) kit.Letters(f, "AEIDV");
    kit.Letters("frmContactsLegalEntityQuery", "A");
  }
  // The row keys of the list on screen, in the order shown. It reads whichever form is active, so
  // a list has to be open.
  Rows Listed() {
    auto& g = d.Get<web::TIWGrid>("gridDataQuery");
    Rows out;
    for (size_t r = 0; r < g.Source->RowCount(); ++r) out.push_back(g.Source->RowKey(r));
    return out;
  }
  // Day 10 has the open cut, so the add leads to the editor. The reference belongs to the current
  // session and is of use only until the next OpenList.
  TfrmContratosEmpenoEdit& NewContract() {
    OpenList(10);
    Fire("gridDataQuery", "btn", "add");
    auto* editor = dynamic_cast<TfrmContratosEmpenoEdit*>(d.ActiveForm());
    EXPECT_NE(editor, nullptr);
    return *editor;
  }
  // Expects the event to be answered with 200. Where a control may turn the event down, the tests
  // call d.Fire directly.
  web::EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << ": " << a.Error;
    return a;
  }
  // The text of the open dialog, or an empty text when there is none, so a missing alert fails as
  // a plain comparison.
  std::string Alert() {
    const auto* dialog = d.App().Dialog();
    return dialog ? dialog->Text : std::string();
  }
  TfrmContratosEmpenoQuery& OpenList(int day) {
    // Set before NewSession, so that the new session starts on the list of branch b1 and not on
    // the kit's own form.
    kit.MainForm = [](web::TIWApplication& app) -> web::TIWAppForm& {
      auto& list = app.CreateForm<TfrmContratosEmpenoQuery>();
      OpenListForBranch(list, "b1", "[xx_pelu_contrato_master].[Unidad_negocio]", "UNIDAD_NEGOCIO",
                        "b1");
      return list;
    };
    d.NewSession();
    // The working date belongs to the session's data, so it is set after the session exists and
    // before the first page is drawn. It decides which cut the clerk is found to have.
    kit.Data(d.App()).WorkingDateTime = Day(day).ToOleDate();
    d.Page();
    return dynamic_cast<TfrmContratosEmpenoQuery&>(*d.ActiveForm());
  }
  // Declared in the derived class and so built after the kit it refers to, and destroyed before
  // it.
  web::HeadlessDriver d{kit};
};

TEST_F(PawnContractFormsTest, AClerkCapturesAndApprovesAContract) {
  // No open cut that day: the alert, and nothing written.
  auto& list = OpenList(9);
  const std::string before = Snapshot();
  Fire("gridDataQuery", "btn", "add");
  EXPECT_EQ(Alert(), kPawnNoOpenCut);
  // The refused add stays on the list and opens no editor.
  EXPECT_EQ(d.ActiveForm(), &list);
  EXPECT_EQ(Snapshot(), before);

  OpenList(10);
  Fire("gridDataQuery", "btn", "add");
  auto* editor = dynamic_cast<TfrmContratosEmpenoEdit*>(d.ActiveForm());
  ASSERT_NE(editor, nullptr);
  // The attempt on day 9 took no number, so the first contract is number 1.
  EXPECT_EQ(FieldText(editor->dataset1, "NumContrato"), "1");
  const std::string id = FieldText(editor->dataset1, "Id");
  const auto pages = d.Get<web::TIWTabs>("tabsPager").Pages();
  // The tab is looked up by name because the select event takes a position, which changes when
  // tabs are added.
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i]->Name() == "tabPrendas") Fire("tabsPager", "select", std::to_string(i));
  for (int i = 1; i <= 9; ++i) Fire("btnAddTransaction", "click");
  EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[xx_pelu_contrato_detail]").size(), 9u);
  Fire("btnAddTransaction", "click");
  EXPECT_EQ(Alert(), kPawnTooManyPledges);
  EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[xx_pelu_contrato_detail]").size(), 9u);

  // Approval without loan is refused and writes nothing.
  const std::string captured = Snapshot();
  Fire("btnToolBarApprove", "click");
  // Approval asks first; without the answer the event would stop at the question.
  d.Confirm(true);
  EXPECT_EQ(Alert(), kPawnNoLoan);
  EXPECT_EQ(Snapshot(), captured);

  // With a holder, a term and a loan it goes through the engine.
  kit.Exec("UPDATE *database*.[xx_pelu_contrato_master] SET [Id_contacto]='h1',[Id_Plazos]='p1',"
           "[Porcentaje_maximo_prestamo]=0.7");
  // Only the first of nine pledges gets a loan, 70 being just the cap of 0.7 x 100; one pledge
  // with a loan is enough to pass.
  kit.Exec("UPDATE *database*.[xx_pelu_contrato_detail] SET [Avaluo]=100,[Prestamo]=70 WHERE [Linea]=1");
  // The rows were changed behind the form's back, so it has to read them again before it approves.
  Fire("btnToolBarRefresh", "click");
  Fire("btnToolBarApprove", "click");
  d.Confirm(true);
  // The contract's loan was not written above, so the 70 comes from its pledges. Five characters
  // are compared, to leave out the decimals that a database may add.
  EXPECT_EQ(kit.Rows("SELECT [Status],[Prestamo] FROM *database*.[xx_pelu_contrato_master] WHERE [Id]='" + id + "'").at(0).substr(0, 5), "10|70");
  EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[xx_pelu_contrato_movimientos]").size(), 1u);
  // The schedule preview: four weekly dues, each total the sum of its
  // charges (and the loan for the redemption).
  const web::GridRowSource& dues = *editor->gridVencimientos->Source;
  ASSERT_EQ(dues.RowCount(), 4u);
  // Ordered by due date, so that row i here is row i of the preview grid.
  const Rows stored = kit.Rows(
      "SELECT [Capital],[Intereses],[Almacenaje],[Iva] FROM *database*.[xx_pelu_contrato_vencimientos] "
      "ORDER BY [Fecha_vencimiento]");
  ASSERT_EQ(stored.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    // In the order of the query: capital, interest, storage and tax. The renewal total leaves out
    // part[0], the loan; the redemption total includes it.
    TKVRMoney4 part[4];
    size_t from = 0;
    for (auto& v : part) {
      const size_t bar = stored[i].find('|', from);
      v = M(stored[i].substr(from, bar - from).c_str());
      from = bar + 1;
    }
    EXPECT_EQ(dues.Value(i, "Total_Refrendo"), (part[1] + part[2] + part[3]).Format("#,##0.00"));
    EXPECT_EQ(dues.Value(i, "Total_Liquidacion"), (part[0] + part[1] + part[2] + part[3]).Format("#,##0.00"));
  }
  // Approved: pledges are no longer added.
  const std::string approved = Snapshot();
  // A disabled button may answer with something other than 200. What counts is that the server
  // does not break and that no pledge is written.
  EXPECT_NE(d.Fire("btnAddTransaction", "click").Status, 500);
  EXPECT_EQ(Snapshot(), approved);
}

// The holder, the co-holder and the beneficiary are picked among the
// partners of the contract's branch and those of no branch, each shown with
// its name and address in its own group; none once approved.
TEST_F(PawnContractFormsTest, ThePeopleOfAContractArePartnersOfItsBranch) {
  // h2 belongs to branch b2 and h9 to another company, so both must be missing from the list. h3
  // has a NULL branch and h4 an empty one, and both count as partners of no branch.
  kit.Exec(
      "INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Name],[Street],[External_Number],"
      "[Internal_Number],[xx_Business_unit_id]) VALUES ('h1','c1','Ana','Hidalgo','12','B','b1'),"
      "('h2','c1','Beto','Juárez','3','','b2'),('h3','c1','Carla','Morelos','45','1',NULL),"
      "('h4','c1','Dora','Allende','7','',''),('h9','c2','Eva','Reforma','1','','b1')");
  auto& editor = NewContract();
  const std::pair<const char*, const char*> groups[] = {{"grpContrato", "Datos del Contrato"},
                                                        {"grpCotitular", "Datos del Cotitular"},
                                                        {"grpBeneficiario", "Datos del Beneficiario"}};
  for (auto [name, caption] : groups) EXPECT_EQ(d.Get<web::TIWGroupBox>(name).HeaderCaption, caption);
  // Pairs each button with the partner chosen by it. Three different partners are used, so that a
  // button filling the wrong person's fields is noticed.
  struct Person {
    const char *button, *chosen, *name, *street;
  } people[] = {{"selectCliente", "h1", "Nombre_Contacto", "Contacto_Street"},
                {"selectCotitular", "h3", "Nombre_cotitular", "Cotitular_Street"},
                {"selectBeneficiario", "h4", "Nombre_beneficiario", "Beneficiario_Street"}};
  for (const auto& p : people) {
    SCOPED_TRACE(p.button);
    Fire(p.button, "click");
    ASSERT_NE(dynamic_cast<TfrmTestPartnersQuery*>(d.ActiveForm()), nullptr) << Alert();
    // The list is the same for all three buttons, also after some of these partners have been
    // chosen.
    EXPECT_EQ(Listed(), (Rows{"h1", "h3", "h4"}));
    Fire("gridDataQuery", "select", p.chosen);
    Fire("gridDataQuery", "btn", "select");
    ASSERT_EQ(d.ActiveForm(), &editor);
  }
  d.Set("ediId_docto_cotitular", "INE 123");
  d.Set("ediId_docto_beneficiario", "PAS 9");
  // The choices and the two document numbers are checked in the table only after this save.
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(kit.Rows("SELECT [Id_contacto],[Id_Cotitular],[Id_Beneficiario],[Id_docto_cotitular],"
                     "[Id_docto_beneficiario] FROM *database*.[xx_pelu_contrato_master]"),
            Rows{"h1|h3|h4|INE 123|PAS 9"});
  const std::pair<const char*, const char*> shown[] = {
      {"Nombre_Contacto", "Ana"},         {"Contacto_Street", "Hidalgo"},
      {"Nombre_cotitular", "Carla"},      {"Cotitular_Street", "Morelos"},
      {"Cotitular_External_Number", "45"}, {"Cotitular_Internal_Number", "1"},
      {"Nombre_beneficiario", "Dora"},    {"Beneficiario_Street", "Allende"}};
  // Names and addresses are shown from a dataset of their own, not from the contract's row, which
  // holds just the partners' ids.
  for (auto [field, text] : shown) EXPECT_EQ(FieldText(editor.dataset1Labels, field), text) << field;

  // Approved: the people stay as they are.
  kit.Exec("UPDATE *database*.[xx_pelu_contrato_master] SET [Status]=10");
  Fire("btnToolBarRefresh", "click");
  for (const auto& p : people) {
    SCOPED_TRACE(p.button);
    // Fired without the check for 200, since the button may turn the click down; the test is that
    // the editor remains the active form.
    d.Fire(p.button, "click");
    EXPECT_EQ(d.ActiveForm(), &editor) << "no list opens";
  }
  EXPECT_EQ(kit.Rows("SELECT [Id_contacto],[Id_Cotitular],[Id_Beneficiario] FROM "
                     "*database*.[xx_pelu_contrato_master]"),
            Rows{"h1|h3|h4"});
}

// The pledge tab: the grid, the pledge and its photos as inner tabs; the
// grid by kind of pledge with each kind's loans summed; the pledge with its
// total weight and its total.
TEST_F(PawnContractFormsTest, ThePledgesByKindWithTheirTotals) {
  auto& editor = NewContract();
  const auto pages = d.Get<web::TIWTabs>("tabsPager").Pages();
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i]->Name() == "tabPrendas") Fire("tabsPager", "select", std::to_string(i));
  auto& inner = d.Get<web::TIWTabs>("tabsDetalle");
  Rows captions;
  for (const auto* p : inner.Pages()) captions.push_back(dynamic_cast<const web::TIWTabPage&>(*p).Caption);
  EXPECT_EQ(captions, (Rows{"Cuadrícula", "Prenda", "Fotos"}));
  for (int i = 0; i < 3; ++i) Fire("btnAddTransaction", "click");
  EXPECT_EQ(inner.ActiveCaption(), "Prenda") << "a new pledge opens for capture";
  const Rows lines = Lines(FieldText(editor.dataset1, "Id"));
  ASSERT_EQ(lines.size(), 3u);
  // Takes the id out of a "line|id" text, with `i` counted from 0.
  auto id = [&lines](size_t i) { return lines[i].substr(lines[i].find('|') + 1); };
  EXPECT_EQ(kit.Rows("SELECT DISTINCT [Tipo] FROM *database*.[xx_pelu_contrato_detail]"), Rows{"Prenda"});
  // Gives the first pledge a total weight of 2.5 + 1.25 = 3.75 and a total of 1000 + 20.5 =
  // 1,020.50, both expected in its boxes below.
  kit.Exec("UPDATE *database*.[xx_pelu_contrato_detail] SET [Peso]=2.5,[Peso_otros]=1.25,[Prestamo]=1000,"
           "[Promociones]=20.5 WHERE [Id]='" + id(0) + "'");
  kit.Exec("UPDATE *database*.[xx_pelu_contrato_detail] SET [Prestamo]=50.25 WHERE [Id]='" + id(1) + "'");
  // Another kind for the last pledge, so the grid has two groups: 1000 + 50.25 = 1,050.25 for the
  // first and 7.00 for the second.
  kit.Exec("UPDATE *database*.[xx_pelu_contrato_detail] SET [Tipo]='Remate',[Prestamo]=7 WHERE [Id]='" +
           id(2) + "'");

  Fire("tabsDetalle", "select", "0");
  const web::GridRowSource& grid = *editor.gridTransactions->Source;
  ASSERT_EQ(grid.RowCount(), 3u);
  // Joined into one text, which checks in one step that pledges of a kind stand together and in
  // which order the kinds come.
  EXPECT_EQ(grid.Value(0, "Tipo") + grid.Value(1, "Tipo") + grid.Value(2, "Tipo"), "PrendaPrendaRemate");
  const std::string page = d.Page();
  const size_t first = page.find("Total Préstamo"), second = page.find("Total Préstamo", first + 1);
  ASSERT_NE(second, std::string::npos) << "one footer per kind";
  // Looks only between the two footers, so that the first sum cannot be satisfied by a figure in
  // the second group.
  EXPECT_NE(page.substr(first, second - first).find("1,050.25"), std::string::npos);
  EXPECT_NE(page.substr(second).find("7.00"), std::string::npos);

  Fire("gridTransactions", "select", id(0));
  Fire("btnEditTransaction", "click");
  EXPECT_EQ(inner.ActiveCaption(), "Prenda");
  EXPECT_EQ(d.Get<web::TIWEdit>("txtPeso_total").Text, "3.75");
  EXPECT_EQ(d.Get<web::TIWEdit>("txtTotal_Detail").Text, "1,020.50");
  // Character 13 of these names is the digit at the end, so btnUploadFoto2 has to read "Subir Foto
  // 2".
  for (const char* up : {"btnUploadFoto1", "btnUploadFoto2", "btnUploadFoto3"})
    EXPECT_EQ(d.Get<web::TIWFileUpload>(up).UploadButtonText, std::string("Subir Foto ") + up[13]);
}

// A pledge's loan and promotions are money: a text that is no amount is
// refused naming the box and what is wrong, the pledge as it was; an
// amount in the shown format is stored.
TEST_F(PawnContractFormsTest, APledgesMoneyBoxesTakeOnlyAmounts) {
  auto& editor = NewContract();
  const auto pages = d.Get<web::TIWTabs>("tabsPager").Pages();
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i]->Name() == "tabPrendas") Fire("tabsPager", "select", std::to_string(i));
  Fire("btnAddTransaction", "click");
  const Rows lines = Lines(FieldText(editor.dataset1, "Id"));
  ASSERT_EQ(lines.size(), 1u);
  // Has no WHERE because the test has a single pledge.
  const std::string pledge = "SELECT [Prestamo],[Promociones] FROM *database*.[xx_pelu_contrato_detail]";
  const Rows before = kit.Rows(pledge);
  // The promotions box is not cleared before the loan's turn comes, and still a single notice
  // naming the loan is expected.
  for (const auto& [box, caption] : {std::pair{"ediPromociones", "Promociones"}, std::pair{"ediPrestamoDetail", "Préstamo"}})
    for (const auto& [typed, why] : testkit::NoAmounts()) {
      SCOPED_TRACE(std::string(box) + " " + typed);
      d.Set(box, typed);
      // A refused save need not answer with 200, so the event is fired directly and its notices
      // are examined.
      const auto a = d.Fire("btnSaveTransaction", "click");
      std::string notices;
      // All notices are joined, so an additional one would make the comparison fail as well.
      for (const auto& n : a.Notifications) notices += n.Text;
      EXPECT_EQ(notices, std::string("Error: importe no válido en ") + caption + ": " + why);
      EXPECT_EQ(kit.Rows(pledge), before);
    }
  // The loan box still holds the last unusable text of the loop; left there, it would have this
  // save refused too.
  d.Set("ediPrestamoDetail", "0");
  // Blanks around the amount and a comma for thousands are accepted: " 1,250.50 " is stored as
  // 1250.5.
  d.Set("ediPromociones", " 1,250.50 ");
  Fire("btnSaveTransaction", "click");
  const Rows after = kit.Rows(pledge);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(M(after[0].substr(after[0].find('|') + 1).c_str()), M("1250.5"));
}

}  // namespace
}  // namespace kvr
