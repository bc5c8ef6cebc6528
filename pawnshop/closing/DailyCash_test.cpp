// The day's figures: pawn income from the ramo records, the typed lines,
// the cash line and the deposit or withdrawal, the differences and the cash
// count, each left alone once the day is closed; and the wizard's edits
// storing what is typed.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/foundation/KVR.DateTime.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "core/web/HeadlessDriver.h"
#include "pawnshop/KVRPawnshopForms.h"
#include "pawnshop/addon_pelu_formWendropDiariosQuery.h"
#include "pawnshop/closing/KVRDailyCash.h"
#include "pawnshop/closing/KVRDailyClosingLines.h"
#include "pawnshop/closing/KVRDailyLoad.h"
#include "pawnshop/closing/addon_pelu_formWendropDiariosWizardCierre.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using Rows = std::vector<std::string>;

// The day as eight digits, "20260307" for 7 March 2026. TDay passes it on to the calculations and
// turns it into a date for its own SQL.
std::string Today() {
  const TKVRDateTime d = TKVRDateTime::Now();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.Year, d.Month, d.Day);
  return buf;
}

// One branch with its day lines made, plus short ways to write and read them directly. The tests
// set up states through these and then call the function under test.
struct TDay {
  testkit::TFormsTestKit& Kit;
  TKVRClosingDay Day{"b1", "c1", Today()};
  explicit TDay(testkit::TFormsTestKit& kit) : Kit(kit) {
    TKVRClosingLinesMade made;
    EXPECT_EQ(EnsureDailyClosingLines(kit.Session(), Day.Branch, Day.Company, Day.Day, made), "OK");
  }
  // The date already in quotes, ready to be joined into an SQL text.
  std::string Fecha() const { return "'" + DailyDayValue(Day.Day) + "'"; }
  // Columns and values are joined on behind the fixed ones, so both must start with a comma or be
  // empty. The id is the first three letters of the ramo and a running number, such as "Alh1",
  // which keeps several records of one ramo apart.
  void Record(const std::string& ramo, const std::string& columns, const std::string& values) {
    Kit.Exec("INSERT INTO *database*.[xx_operacion_diaria] ([ID],[COMPANY],[UNIDAD_NEGOCIO],[FECHA],[RAMO_PRENDARIO]" +
             columns + ") VALUES ('" + ramo.substr(0, 3) + std::to_string(++FRecords) + "','c1','b1'," + Fecha() +
             ",'" + ramo + "'" + values + ")");
  }
  // Selects by concept alone. That is enough because a test here has one branch and one day.
  void Line(const char* table, const std::string& concepto, const std::string& set) {
    Kit.Exec(std::string("UPDATE *database*.[") + table + "] SET " + set + " WHERE [Concepto]='" + concepto + "'");
  }
  // Closes the three tables of the day together: concept lines, means of payment and cash count.
  // Closing one alone would leave the others open to writes.
  void Close() {
    for (const char* t : {"xx_pelu_cierre_caja", "xx_pelu_cierre_caja_origen", "xx_pelu_cierre_caja_desglose"})
      Kit.Exec(std::string("UPDATE *database*.[") + t + "] SET [Status]=10");
  }
  // Reads a concept's lines as texts joined by '|'. It returns as many rows as carry the concept,
  // which the test with two cash lines relies on.
  Rows Of(const char* table, const std::string& concepto, const char* columns = "[Ingreso],[Egreso],[Diferencia]") {
    return Kit.Rows(std::string("SELECT ") + columns + " FROM *database*.[" + table + "] WHERE [Concepto]='" +
                    concepto + "'");
  }
  int FRecords = 0;
};

// Stored decimals read back alike on both databases.
std::string M(const std::string& stored) {
  // Unreadable text is marked with "?", so that an empty cell becomes "?" and cannot be taken for
  // a zero amount.
  TKVRMoney4 m;
  return TKVRMoney4::TryParse(stored, m) ? m.ToString(2) : "?" + stored;
}
// Normalizes row by row and cell by cell: "700.0000|200|500.0" becomes "700.00|200.00|500.00".
Rows M(const Rows& rows) {
  Rows out;
  for (const auto& r : rows) {
    std::string line, cell;
    // Runs one step past the end so that the last cell, which has no bar behind it, is written
    // too.
    for (std::size_t at = 0; at <= r.size(); ++at)
      if (at == r.size() || r[at] == '|') {
        // An empty line means the first cell, which takes no bar. This holds because M never
        // returns empty text.
        line += (line.empty() ? "" : "|") + M(cell);
        cell.clear();
      } else {
        cell += r[at];
      }
    out.push_back(line);
  }
  return out;
}

TEST(DailyCash, TypedAmountsInTheFixedFormatOnly) {
  // Blanks around a number are accepted; a thousands comma, a currency sign or an exponent is not,
  // and gives zero rather than part of the number: "1,500" is neither 1 nor 1500. The fifth
  // decimal of "0.00005" gives 0.0000, not 0.0001.
  const struct {
    const char* Text;
    const char* Value;
  } cases[] = {{"1500", "1500.0000"}, {" -200.5 ", "-200.5000"}, {"0.00005", "0.0000"}, {"1,500", "0.0000"},
               {"$100", "0.0000"},    {"abc", "0.0000"},         {"", "0.0000"},          {"1e3", "0.0000"}};
  for (const auto& c : cases) EXPECT_EQ(TypedAmount(c.Text).ToString(), c.Value) << c.Text;
}

TEST(DailyCash, PawnIncomeOfTheRamoRecords) {
  const struct {
    const char* Name;
    const char* Ramo;
    const char* Columns;
    const char* Values;
    const char* Income;
    const char* Expense;
    const char* Shown;  // the difference as the step shows it
  } cases[] = {
      {"no records", nullptr, "", "", "0.00", "0.00", "0.00"},
      {"ramo in capitals", "ALHAJAS", ",[LIQ_NOR_CAPITAL]", ",100", "0.00", "0.00", "0.00"},
      {"another ramo", "Oro", ",[LIQ_NOR_CAPITAL]", ",100", "0.00", "0.00", "0.00"},
      {"automatic renewal's discount adds", "Varios", ",[REF_AUT_DESCUENTO],[REF_NOR_DESCUENTO]", ",10,4", "6.00",
       "0.00", "6.00"},
      {"layaway settled", "Plata", ",[APARTADOS_LIQUIDACION]", ",100", "-100.00", "0.00", "-100.00"},
      {"expense above income", "Alhajas", ",[LIQ_NOR_CAPITAL],[EGRESOS_EMPENO],[PRESTAMOS_LP]", ",1000,1200,300",
       "1000.00", "1500.00", "-500.00"},
      {"renewal capital takes no part", "Autos", ",[REF_NOR_CAPITAL],[LIQ_EXT_CARGO_EXT],[LIQ_EXT_PAGOS_A_CUENTA]",
       ",900,12.34,2.34", "10.00", "0.00", "10.00"},
  };
  for (const auto& c : cases) {
    testkit::TFormsTestKit kit;
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    TDay day(kit);
    // A case without a ramo stores no record; the day must then come out as zeros and not fail on
    // an empty sum.
    if (c.Ramo) day.Record(c.Ramo, c.Columns, c.Values);
    // The call does two things, returning the figures and storing them on the "Prendarios" line.
    // The checks below look at both.
    const TKVRPawnIncome p = ComputePawnIncome(kit.Session(), day.Day);
    EXPECT_EQ(p.Income.ToString(2), c.Income) << c.Name;
    EXPECT_EQ(p.Expense.ToString(2), c.Expense) << c.Name;
    EXPECT_EQ(p.Difference.Format("#,##0.00"), c.Shown) << c.Name;
    // The stored line is compared with the same figures, joined as income, expense and difference,
    // for example "1000.00|1500.00|-500.00".
    EXPECT_EQ(M(day.Of("xx_pelu_cierre_caja", "Prendarios")),
              Rows{std::string(c.Income) + "|" + c.Expense + "|" + p.Difference.ToString(2)})
        << c.Name;
  }
}

TEST(DailyCash, AClosedDayKeepsItsPawnLine) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  TDay day(kit);
  day.Record("Alhajas", ",[LIQ_NOR_CAPITAL]", ",250");
  // The line is given 7, which does not fit the record of 250, so that an unwanted recalculation
  // would show.
  day.Line("xx_pelu_cierre_caja", "Prendarios", "[Ingreso]=7,[Egreso]=0,[Diferencia]=7");
  day.Close();
  // The figures are still computed for a closed day and come back as 250.00; what must not happen
  // is that they reach the stored line.
  EXPECT_EQ(ComputePawnIncome(kit.Session(), day.Day).Income.ToString(2), "250.00");
  EXPECT_EQ(M(day.Of("xx_pelu_cierre_caja", "Prendarios")), Rows{"7.00|0.00|7.00"});
}

TEST(DailyCash, TheCashLineAndTheDepositOrWithdrawal) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  TDay day(kit);
  // The day's master record is where the deposit or withdrawal is stored, so it has to exist
  // before the cash is computed.
  kit.Exec("INSERT INTO *database*.[xx_operacion_diaria_master] ([Id],[Company],[Unidad_negocio],[Fecha],[Status]) "
           "VALUES ('m1','c1','b1'," + day.Fecha() + ",0)");
  day.Line("xx_pelu_cierre_caja", "Recargas", "[Ingreso]=1000,[Egreso]=200,[Diferencia]=800");
  // A card income of 300 is money that did not come in as cash, so it is taken off the 1000 of the
  // concept lines: the cash line gets 700 income, 200 expense and a difference of 500.
  day.Line("xx_pelu_cierre_caja_origen", "Tarjeta Débito", "[Ingreso]=300,[Egreso]=0,[Diferencia]=300");
  // The difference is left at 0 against an income of 50 on purpose: ComputeCash has to bring it to
  // 50 before using it.
  day.Line("xx_pelu_cierre_caja_origen", "Fondeo Anticipado", "[Ingreso]=50,[Egreso]=0,[Diferencia]=0");
  day.Line("xx_pelu_cierre_caja_origen", "Sobrante", "[Ingreso]=0,[Egreso]=5,[Diferencia]=0");
  // The deposit adds the differences of cash, advance funding and surplus: 500 + 50 - 5 = 545.00.
  EXPECT_EQ(ComputeCash(kit.Session(), day.Day).Format("#,##0.00"), "545.00");
  EXPECT_EQ(M(day.Of("xx_pelu_cierre_caja_origen", "Efectivo")), Rows{"700.00|200.00|500.00"});
  EXPECT_EQ(M(kit.Rows("SELECT [Deposito_retiro] FROM *database*.[xx_operacion_diaria_master]")), Rows{"545.00"});
  // Every line's difference follows its amounts; a closed day is only read.
  EXPECT_EQ(M(day.Of("xx_pelu_cierre_caja_origen", "Fondeo Anticipado", "[Diferencia]")), Rows{"50.00"});
  // The income is changed to 100 without its difference, just before the day is closed. A
  // recalculation would give 100 there and raise the cash line; both must stay as they were.
  day.Line("xx_pelu_cierre_caja_origen", "Tarjeta Débito", "[Ingreso]=100");
  day.Close();
  // For a closed day the deposit is still returned, from the differences already stored.
  EXPECT_EQ(ComputeCash(kit.Session(), day.Day).ToString(2), "545.00");
  EXPECT_EQ(M(day.Of("xx_pelu_cierre_caja_origen", "Efectivo")), Rows{"700.00|200.00|500.00"});
  EXPECT_EQ(M(day.Of("xx_pelu_cierre_caja_origen", "Tarjeta Débito", "[Diferencia]")), Rows{"300.00"});
  EXPECT_EQ(M(kit.Rows("SELECT [Deposito_retiro] FROM *database*.[xx_operacion_diaria_master]")), Rows{"545.00"});
}

TEST(DailyCash, AnInvoicedLineOfAnOpenDayIsLeftAsItIs) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  TDay day(kit);
  // Status 12 sits on this line alone while the day's other lines stay open, so the refusal must
  // be decided line by line.
  day.Line("xx_pelu_cierre_caja", "Telemedic", "[Ingreso]=116,[Egreso]=0,[Diferencia]=116,[Status]=12");
  const std::string typed = "50";
  // A typed day points to the texts and does not hold them, so these must outlive it. A null
  // pointer means that the field was not typed and the stored value stays.
  TKVRTypedDay t;
  t.Concepts[3] = {&typed, &typed, nullptr};  // Telemedic
  t.Concepts[1] = {&typed, nullptr, nullptr};  // Recargas
  // The answer is true although one line was passed over: the day is open, and Recargas was
  // stored.
  EXPECT_TRUE(StoreTypedLines(kit.Session(), day.Day, t));
  // The second calculation must respect the status as well, so the line is checked after both
  // calls. Recargas gets 50 less 0, which is 50.00.
  ComputeDifferences(kit.Session(), day.Day);
  EXPECT_EQ(M(day.Of("xx_pelu_cierre_caja", "Telemedic")), Rows{"116.00|0.00|116.00"});
  EXPECT_EQ(M(day.Of("xx_pelu_cierre_caja", "Recargas")), Rows{"50.00|0.00|50.00"});
  EXPECT_EQ(day.Of("xx_pelu_cierre_caja", "Telemedic", "[Status]"), Rows{"12"});
}

// Whatever is typed, the cash line closes the gap: the means of payment but
// the advance funding and the surplus add up to the concept lines exactly,
// and the deposit is the cash side's differences.
TEST(DailyCash, TheMeansOfPaymentBalanceTheConceptLinesForAnyTypedAmounts) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  TDay day(kit);
  // A fixed seed repeats the same amounts from run to run with the same standard library, so a
  // failing round can be reproduced.
  std::mt19937 random(67);
  // The range reaches below zero, so negative incomes and expenses are tried along with positive
  // ones.
  std::uniform_int_distribution<long long> raw(-5'000'000'000LL, 50'000'000'000LL);
  // Adds up the stored differences of a table. The condition is joined on as it stands, so an
  // empty one takes the whole table.
  auto sum = [&](const char* table, const char* where) {
    TKVRMoney4 total;
    for (const auto& r : kit.Rows(std::string("SELECT [Diferencia] FROM *database*.[") + table + "]" + where))
      total += TypedAmount(r);
    return total;
  };
  for (int round = 0; round < 12; ++round) {
    // The typed day keeps pointers into this array, which never moves its texts; a growing vector
    // could. Nine concept lines and nine means of payment with two amounts each use 36 of the 64
    // places.
    std::array<std::string, 64> texts;
    std::size_t used = 0;
    // Stores the next random amount as text and returns its address, so the values go through the
    // same reading as typed ones.
    auto next = [&] { return &(texts[used++] = TKVRMoney4::FromRaw(raw(random)).ToText()); };
    TKVRTypedDay typed;
    for (std::size_t k : {1u, 2u, 3u, 4u, 6u, 9u, 10u, 12u, 13u}) typed.Concepts[k] = {next(), next(), nullptr};
    for (std::size_t k : {0u, 1u, 2u, 5u, 7u, 10u, 11u, 12u, 16u}) typed.Origins[k] = {next(), next(), nullptr};
    ASSERT_TRUE(StoreTypedLines(kit.Session(), day.Day, typed));
    // The cash has to be computed after the typed lines are stored, as it is derived from them.
    // Each round overwrites the last on the same day, so a leftover from an earlier round would
    // break the balance.
    const TKVRMoney4 deposit = ComputeCash(kit.Session(), day.Day);
    // The cash line is whatever the other means leave open. With a concept difference of 800 and
    // 300 by card, cash is 500, and 300 + 500 gives the 800 again.
    EXPECT_EQ(sum("xx_pelu_cierre_caja_origen", " WHERE [Concepto] NOT IN ('Sobrante','Fondeo Anticipado')"),
              sum("xx_pelu_cierre_caja", ""))
        << round;
    EXPECT_EQ(deposit, sum("xx_pelu_cierre_caja_origen", " WHERE [Concepto] IN ('Efectivo','Sobrante','Fondeo Anticipado')"))
        << round;
  }
}

// A write failing anywhere leaves the day as it was; the next run completes.
TEST(DailyCash, AFailedWriteLeavesTheDayAsItWas) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  TDay day(kit);
  kit.Exec("INSERT INTO *database*.[xx_operacion_diaria_master] ([Id],[Company],[Unidad_negocio],[Fecha],[Status]) "
           "VALUES ('m1','c1','b1'," + day.Fecha() + ",0)");
  const std::string in = "300", out = "100";
  TKVRTypedDay typed;
  // Recargas gets 300 and 100, the first means of payment an income of 100. The cash must then be
  // 300 - 100 = 200 income and 100 expense.
  typed.Concepts[1] = {&in, &out, nullptr};
  typed.Origins[0] = {&out, nullptr, nullptr};
  // Takes a picture of the amounts on both sides, with the deposit as its last entry, so that two
  // moments can be compared as a whole.
  auto state = [&] {
    Rows all;
    for (const char* t : {"xx_pelu_cierre_caja", "xx_pelu_cierre_caja_origen"})
      for (const auto& r : M(kit.Rows(std::string("SELECT [Ingreso],[Egreso],[Diferencia] FROM *database*.[") + t +
                                      "] ORDER BY [Linea]")))
        all.push_back(r);
    // The deposit starts as NULL. It is read as 0, because M would turn an empty cell into "?".
    all.push_back(M(kit.Rows("SELECT COALESCE([Deposito_retiro],0) FROM *database*.[xx_operacion_diaria_master]"))[0]);
    return all;
  };
  const Rows before = state();
  // Fails the first write, then the second and so on. The loop has no limit of its own; it ends
  // when the failure asked for was never reached.
  for (int nth = 1;; ++nth) {
    testkit::TFormsTestKit::FailNthWrite(kit.Session(), nth);
    try {
      // Storing the lines and computing the cash are two separate events. If the first throws, the
      // second does not run in that round.
      StoreTypedLines(kit.Session(), day.Day, typed);
      ComputeCash(kit.Session(), day.Day);
    } catch (const std::exception&) {
    }
    // A failure still pending means the run made fewer writes than nth, so it went through whole.
    // It must be cleared, or it would hit the next write of the test.
    if (testkit::TFormsTestKit::FailurePending(kit.Session())) {
      testkit::TFormsTestKit::ClearFailure(kit.Session());
      break;  // every write has failed once
    }
    // What failed is the whole event it was part of: typed lines or cash.
    const Rows now = state();
    // Two states are allowed: nothing changed, or the typed lines complete with 300 less 100
    // giving 200. A line with its amounts but an old difference matches neither.
    EXPECT_TRUE(now == before || now[1] == "300.00|100.00|200.00") << nth;
    // Puts the day back to zeros and the deposit to NULL, so the next round starts from the state
    // that was pictured at the beginning.
    kit.Exec("UPDATE *database*.[xx_pelu_cierre_caja] SET [Ingreso]=0,[Egreso]=0,[Diferencia]=0");
    kit.Exec("UPDATE *database*.[xx_pelu_cierre_caja_origen] SET [Ingreso]=0,[Egreso]=0,[Diferencia]=0");
    kit.Exec("UPDATE *database*.[xx_operacion_diaria_master] SET [Deposito_retiro]=NULL");
    if (now != before) {
      // The typed lines stood: the cash event alone failed, and left the till as it was.
      EXPECT_EQ(now[18 + 9], "0.00|0.00|0.00") << nth;
      EXPECT_EQ(now.back(), "0.00") << nth;
    }
  }
  StoreTypedLines(kit.Session(), day.Day, typed);
  // A run without failures still completes after all the broken ones: 200 less 100 leaves a
  // deposit of 100.00.
  EXPECT_EQ(ComputeCash(kit.Session(), day.Day).ToString(2), "100.00");
  EXPECT_EQ(M(day.Of("xx_pelu_cierre_caja_origen", "Efectivo")), Rows{"200.00|100.00|100.00"});
}

TEST(DailyCash, TwoCashLinesLeaveTheTillAlone) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  TDay day(kit);
  day.Line("xx_pelu_cierre_caja", "Recargas", "[Ingreso]=1000,[Egreso]=0");
  // Renaming the surplus line leaves two lines called "Efectivo". With no single line to take the
  // amount, neither may get it, although Recargas alone would call for 1000.
  day.Line("xx_pelu_cierre_caja_origen", "Sobrante", "[Concepto]='Efectivo'");
  ComputeCash(kit.Session(), day.Day);
  EXPECT_EQ(M(day.Of("xx_pelu_cierre_caja_origen", "Efectivo", "[Ingreso]")), (Rows{"0.00", "0.00"}));
}

TEST(DailyCash, DifferencesAreIncomeLessExpenseExactly) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  TDay day(kit);
  // In binary floating point 0.3 - 0.1 is not exactly 0.2, so the first two cases would show a
  // calculation made in doubles. A NULL income has no difference, and the result is NULL, not -5.
  const struct {
    const char* Concepto;
    const char* Set;
    const char* Diferencia;
  } cases[] = {{"Recargas", "[Ingreso]=0.3,[Egreso]=0.1", "0.2"},
               {"Servicios", "[Ingreso]=1000.9,[Egreso]=1000.91", "-0.01"},
               {"Otros", "[Ingreso]=NULL,[Egreso]=5", ""}};
  // A difference of 99 is put in first, so that a line the calculation skipped would be noticed,
  // the NULL case included.
  for (const auto& c : cases) day.Line("xx_pelu_cierre_caja", c.Concepto, c.Set + std::string(",[Diferencia]=99"));
  ComputeDifferences(kit.Session(), day.Day);
  for (const auto& c : cases) {
    const Rows got = day.Of("xx_pelu_cierre_caja", c.Concepto, "[Diferencia]");
    ASSERT_EQ(got.size(), 1u);
    // An empty expected text stands for NULL. It is compared as read, because TypedAmount would
    // turn it into zero and hide the difference.
    if (*c.Diferencia)
      EXPECT_EQ(TypedAmount(got[0]).ToText(), c.Diferencia) << c.Concepto;
    else
      EXPECT_EQ(got[0], "") << c.Concepto;
  }
}

TEST(DailyCash, TheCashCount) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  TDay day(kit);
  std::array<std::string, 13> pieces;
  pieces[0] = "2";     // 1000
  pieces[1] = "abc";   // 500
  pieces[2] = "";      // 200
  pieces[10] = "3";    // 0.50
  pieces[12] = "1.5";  // 0.10: a fractional count gives a fractional amount
  StoreCashCount(kit.Session(), day.Day, pieces);
  auto count = [&] {
    return M(kit.Rows("SELECT [Cantidad],[Importe] FROM *database*.[xx_pelu_cierre_caja_desglose] WHERE [Linea] IN "
                      "(1,2,3,11,13) ORDER BY [Linea]"));
  };
  // Each amount is the count times its denomination: 2 × 1000 = 2000.00, 3 × 0.50 = 1.50, 1.5 ×
  // 0.10 = 0.15. The unreadable and the empty count are both stored as zero.
  EXPECT_EQ(count(), (Rows{"2.00|2000.00", "0.00|0.00", "0.00|0.00", "3.00|1.50", "1.50|0.15"}));
  day.Close();
  pieces[0] = "5";
  // After the closing, five pieces of 1000 would give 5000.00; the stored 2 and 2000.00 must
  // remain.
  StoreCashCount(kit.Session(), day.Day, pieces);
  EXPECT_EQ(count()[0], "2.00|2000.00");
}

// The wizard of the branch, its edits typed and left.
struct TWizard {
  testkit::TFormsTestKit& Kit;
  web::HeadlessDriver D;
  TfrmAddon_pelu_formWendropDiariosWizardCierre* W = nullptr;
  // Forms, letters and branch rows come before the list is opened, since the list and the wizard
  // read them. W stays null if the wizard did not come up.
  explicit TWizard(testkit::TFormsTestKit& kit) : Kit(kit), D(kit) {
    RegisterPawnshopForms();
    for (const char* f : {"frmAddon_pelu_formWendropDiariosQuery", "frmAddon_pelu_formWendropDiariosWizardCierre"})
      kit.Letters(f, "AEIDV");
    kit.Exec("INSERT INTO *database*.[business_units] ([Id],[Company],[Code],[Name]) VALUES ('b1','c1','B1','Centro')");
    // The branch works one ramo, Alhajas. The wizard makes that ramo's record for the day, and a
    // test later updates it.
    kit.Exec("INSERT INTO *database*.[gr_business_units] ([Id],[Company],[Name],[xx_ramo_alhajas]) "
             "VALUES ('b1','c1','Centro',1)");
    kit.Exec("INSERT INTO *database*.[security_group_business_units] ([Id],[Group_Id],[Business_Unit_Id]) "
             "VALUES ('s1','kgu1','b1')");
    kit.OpenList<TfrmAddon_pelu_formWendropDiariosQuery>(D);
    EXPECT_EQ(D.Fire("gridDataQuery", "select", "b1").Status, 200);
    EXPECT_EQ(D.Fire("gridDataQuery", "btn", "edit").Status, 200);
    W = dynamic_cast<TfrmAddon_pelu_formWendropDiariosWizardCierre*>(D.ActiveForm());
  }
  // The edit's step is shown first, as the user would.
  void Type(const std::string& edit, const std::string& text) {
    // The step is told from the edit's name: "ediCant" at the start is the cash count, "Recargas"
    // or "Servicios" anywhere is the services step, and the rest goes to the money step. An edit
    // of another step would need a branch of its own here.
    web::TIWTabPage* tab = edit.rfind("ediCant", 0) == 0                                ? &W->tabDesgloseEfectivo
                           : edit.find("Recargas") != std::string::npos ||
                                   edit.find("Servicios") != std::string::npos ? &W->tabMTC
                                                                                : &W->tabMovtosDinero;
    const auto pages = W->tabsPager.Pages();
    // Changes the page only when another one is active, so typing twice on a step does not load it
    // again in between.
    for (std::size_t at = 0; at < pages.size(); ++at)
      if (pages[at] == tab && static_cast<int>(at) != W->tabsPager.ActivePage) {
        EXPECT_EQ(D.Fire("tabsPager", "select", std::to_string(at)).Status, 200);
      }
    // The text is put in first and the change event then sends it; the event alone would post the
    // old value.
    D.Set(edit, text);
    EXPECT_EQ(D.Fire(edit, "change").Status, 200) << edit;
  }
};

TEST(DailyCash, TheWizardStoresWhatIsTypedWhileTheDayIsOpen) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  TWizard w(kit);
  ASSERT_NE(w.W, nullptr);
  // The wizard has already made the day's lines, so this asks for them a second time and must
  // still get "OK".
  TDay day(kit);
  // Edit, text, table, concept, stored ingreso|egreso|diferencia.
  const struct {
    const char* Edit;
    const char* Text;
    const char* Table;
    const char* Concepto;
    const char* Stored;
  } cases[] = {
      {"ediEgresoRecargas", "40", "xx_pelu_cierre_caja", "Recargas", "0.00|40.00|-40.00"},
      {"ediIngresoRecargas", "1,500", "xx_pelu_cierre_caja", "Recargas", "0.00|40.00|-40.00"},
      {"ediIngresoRecargas", "1500.5", "xx_pelu_cierre_caja", "Recargas", "1500.50|40.00|1460.50"},
      {"ediIngresoTD", "500", "xx_pelu_cierre_caja_origen", "Tarjeta Débito", "500.00|0.00|500.00"},
      {"ediEgresoTD", "200", "xx_pelu_cierre_caja_origen", "Tarjeta Débito", "500.00|200.00|300.00"},
      // A shown-only edit keeps the stored value whatever is posted.
      {"ediIngresoEfectivo", "99999", "xx_pelu_cierre_caja_origen", "Efectivo", "1000.50|-160.00|1160.50"},
  };
  for (const auto& c : cases) {
    w.Type(c.Edit, c.Text);
    EXPECT_EQ(M(day.Of(c.Table, c.Concepto)), Rows{c.Stored}) << c.Edit << " " << c.Text;
  }
  // The pawn figures on their step, the minus sign kept.
  // (the wizard made the day's record of the ramo the branch works)
  kit.Exec("UPDATE *database*.[xx_operacion_diaria] SET [LIQ_NOR_CAPITAL]=1000,[EGRESOS_EMPENO]=1500 WHERE "
           "[RAMO_PRENDARIO]='Alhajas'");
  // The record was changed behind the form's back, so its step must be opened for the figures to
  // be computed again: 1000 less 1500 is -500.00.
  const auto pages = w.W->tabsPager.Pages();
  for (std::size_t at = 0; at < pages.size(); ++at)
    if (pages[at] == &w.W->tabPrendarios) {
      ASSERT_EQ(w.D.Fire("tabsPager", "select", std::to_string(at)).Status, 200);
    }
  EXPECT_EQ(w.W->ediIngresosPrendarios.Text, "1,000.00");
  EXPECT_EQ(w.W->ediDiferenciaPrendarios.Text, "-500.00");
  // Remarks are stored by the same change event as the amounts. The deposit checked next is
  // 1460.50 of Recargas less 500.00 of pawn, less 300.00 by card: 660.50.
  w.Type("ediObservacionesServicios", "corte de luz");
  EXPECT_EQ(day.Of("xx_pelu_cierre_caja", "Servicios", "[Observaciones]"), Rows{"corte de luz"});
  // The cash line and the deposit shown after each edit.
  EXPECT_EQ(w.W->ediDepositoRetiro.Text, "660.50");
  w.Type("ediCant050", "3");
  // Row 10 is the 0.50 denomination, and its third edit shows the amount: 3 × 0.50 = 1.50. It is
  // the one denomination counted, so the total is the same.
  EXPECT_EQ(w.W->DenominationEdits[10][2]->Text, "1.50");
  EXPECT_EQ(w.W->ediTotalEfectivo.Text, "1.50");

  // Closed: what is typed is dropped and the stored values come back.
  day.Close();
  w.Type("ediIngresoRecargas", "7");
  EXPECT_EQ(M(day.Of("xx_pelu_cierre_caja", "Recargas")), Rows{"1500.50|40.00|1460.50"});
  // The edit itself must go back to 1500.50. If it kept the 7, the page would show a figure that
  // was never stored.
  EXPECT_EQ(TypedAmount(w.W->ConceptEdits[1][0]->Text).ToString(2), "1500.50");
  w.Type("ediCant050", "9");
  // Nine pieces would make 4.50; on the closed day the total stays at the stored 1.50.
  EXPECT_EQ(w.W->ediTotalEfectivo.Text, "1.50");
}

// The payment means of the day in three folding sections, each line under
// its caption with its income, expense and remarks.
TEST(DailyCash, ThePaymentMeansInTheirThreeSections) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  TWizard w(kit);
  ASSERT_NE(w.W, nullptr);
  const struct {
    const char* caption;
    Rows lines;
  } expected[] = {
      {"Tarjeta / Cobro en Línea / LAB / Cheque / Merma / Reserva / Vtas. Terceros",
       {"Tarjeta de Dédito", "Tarjeta de Crédito", "Cobro en Línea Débito", "Cobro en Línea Crédito",
        "Depósito LAB MET", "Cheque (Empeños / Remanentes)", "Merma", "Reserva",
        "Ventas de Terceros (Suc. propias)"}},
      {"Depósitos Clientes Foráneos / Cuenta por Cobrar",
       {"Depósito Clientes Foráneos 1", "Depósito Clientes Foráneos 2", "Depósito Clientes Foráneos 3",
        "Cuenta por Cobrar 1", "Cuenta por Cobrar 2", "Cuenta por Cobrar 3"}},
      {"Efectivo / Fondeo Anticipado / Sobrante", {"Efectivo", "Fondeo Anticipado", "Sobrante"}}};
  // Stops the test on a wrong number of sections, because the loop below takes three of them by
  // index.
  ASSERT_EQ(w.W->OriginSections.size(), 3u);
  size_t edits = 0;
  for (size_t i = 0; i < 3; ++i) {
    const web::TIWGroupBox& section = *w.W->OriginSections[i];
    EXPECT_EQ(section.Parent(), &w.W->tabMovtosDinero);
    EXPECT_EQ(section.HeaderCaption, expected[i].caption);
    EXPECT_TRUE(section.Folding);
    Rows lines;
    // Collects the captions in the order the form created them, keeping the labels whose parent is
    // this section. A line put under the wrong section shows up in two lists at once.
    for (const auto& c : w.W->Components())
      if (c->Parent() == &section && c->Name().rfind("lblConceptoOrigen", 0) == 0)
        lines.push_back(dynamic_cast<const web::TIWLabel&>(*c).Caption);
    EXPECT_EQ(lines, expected[i].lines);
    for (const auto& line : w.W->OriginEdits)
      for (const web::TIWEdit* e : line)
        if (e && e->Parent() == &section) ++edits;
  }
  // 9 + 6 + 3 lines make 18, with three edits each and one less for the cash line: 53.
  EXPECT_EQ(edits, 18u * 3 - 1) << "every line's edits in a section (no remarks for the cash)";
  // The service lines are captioned as the form names them: two shortened.
  for (const auto& [edit, caption] : std::vector<std::pair<const web::TIWEdit*, std::string>>{
           {w.W->ConceptEdits[1][0], "Recargas ingreso"},
           {w.W->ConceptEdits[6][0], "Ventas de Art. Nuevos ingreso"},
           {w.W->ConceptEdits[8][1], "Pagos a cuenta Apartados Nuevos egreso"},
           {w.W->ConceptEdits[9][0], "Comisiones de Autos ingreso"}}) {
    // Both pointers are checked before use, so a missing edit or label stops the test with its
    // caption named rather than crashing it.
    ASSERT_NE(edit, nullptr) << caption;
    ASSERT_NE(edit->CaptionControl, nullptr) << caption;
    EXPECT_EQ(dynamic_cast<const web::TIWLabel&>(*edit->CaptionControl).Caption, caption);
  }
  // Drawn as sections the browser folds, unfolded.
  const auto pages = w.W->tabsPager.Pages();
  for (std::size_t at = 0; at < pages.size(); ++at)
    if (pages[at] == &w.W->tabMovtosDinero) {
      ASSERT_EQ(w.D.Fire("tabsPager", "select", std::to_string(at)).Status, 200);
    }
  const std::string page = w.D.Page();
  size_t folding = 0;
  // Starts each search one character after the last hit, or it would find the same section
  // forever.
  for (size_t at = page.find("<details open"); at != std::string::npos; at = page.find("<details open", at + 1))
    ++folding;
  // At least three, since the page may hold other folding parts besides these.
  EXPECT_GE(folding, 3u);
  // The captions ending in " ingreso", such as those checked above, must not appear as text ending
  // an element on this step's page.
  EXPECT_EQ(page.find(" ingreso<"), std::string::npos);
}

}  // namespace
}  // namespace kvr
