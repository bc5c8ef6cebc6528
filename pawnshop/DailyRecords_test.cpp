// The daily operation record's arithmetic: the screen's totals from column
// values (nulls, the automatic renewal's added discount, capital outside the
// renewals, the cent rounded halves to even, a value of more than four
// decimals, negative sales), the status texts, and the approval check on
// the test database against golden logs: the early failures, special
// approval and the previous day, the format-23 tolerances and the stored
// renewal differences, formats partly loaded, a VAT check alone, the missing
// previous day, the portfolio's opening day and report, and the outcomes'
// rounding. The previous day is one calendar day earlier (a leap day here),
// found on SQLite as on MariaDB.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "core/session/KVR.DailyOperationReview.h"
#include "pawnshop/KVRPawnDailyDemo.h"
#include "pawnshop/KVRPawnshopForms.h"
#include "pawnshop/addon_pelu_formWendropDiariosOPRamoEdit.h"
#include "pawnshop/addon_pelu_formWendropDiariosQuery.h"
#include "core/web/Controls.h"
#include "pawnshop/addon_pelu_functions.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/FormsTestKit.h"
#include "tests/kit/MoneyInputCases.h"
#include "tests/kit/QueryPlans.h"

namespace kvr {
namespace {

using Values = std::map<std::string, double>;

// Runs the arithmetic on a map instead of a record. A column that is not in the map reads as 0,
// which stands for a null, so a case names only the columns it is about. The answer is copied into
// a map so that the tests can look totals up by name.
std::map<std::string, double> Totals(const Values& v) {
  std::map<std::string, double> out;
  for (const auto& [name, value] : DailyRecordTotals([&v](std::string_view c) {
         auto it = v.find(std::string(c));
         return it == v.end() ? 0.0 : it->second;
       }))
    out[name] = value;
  return out;
}

TEST(DailyRecordTotals, EveryAmountNullGivesZeroInAllThirtyTwoFields) {
  const auto t = Totals({});
  // The names were gathered in a map, where a repeated one would collapse, so 32 here means 32
  // different names.
  EXPECT_EQ(t.size(), 32u);
  for (const auto& [name, value] : t) EXPECT_EQ(value, 0.0) << name;
}

// Each row gives the few columns that matter and the totals they should move. Ties at half a cent
// show the rounding: 0.125 lies between 0.12 and 0.13 and goes to 0.12, while 0.135 goes to 0.14.
// Rounding halves upwards would give 0.13 for the first.
TEST(DailyRecordTotals, TheCasesThatFixTheFormulas) {
  struct Case {
    const char* what;
    Values in;
    std::map<std::string, double> expected;
  };
  // Two rows worth tracing. Sales capital 1.015625 enters as 1.0156, but the settled layaway is
  // subtracted unrounded, so the sales total is 1.0156 - 1.015625 = -0.000025 and the income 0.
  // With a redemption of 100, a laboratory sale of 30 and a loan of 40, the difference is 100 - 40
  // = 60, without the sale 60 - 30 = 30, and Col_neta is 40 - 100 = -60.
  const std::vector<Case> cases = {
      {"automatic renewal adds its discount",
       {{"REF_AUT_RENDIMIENTO", 100}, {"REF_AUT_DESCUENTO", 10}},
       {{"TOTAL_REF_AUT", 110}, {"TOTAL_INGRESOS", 110}}},
      {"normal renewal subtracts it",
       {{"REF_NOR_RENDIMIENTO", 100}, {"REF_NOR_DESCUENTO", 10}},
       {{"TOTAL_REF_NOR", 90}, {"TOTAL_INGRESOS", 90}}},
      {"a renewal's capital is no income",
       {{"REF_NOR_CAPITAL", 5000}},
       {{"TOTAL_REF_NOR", 0}, {"TOTAL_INGRESOS", 0}, {"TOTAL_DIFERENCIA", 0}}},
      {"0.125 to the even cent", {{"DIFERENCIA", 0.125}}, {{"TOTAL_DIFERENCIA", 0.12}}},
      {"0.135 to the even cent", {{"DIFERENCIA", 0.135}}, {{"TOTAL_DIFERENCIA", 0.14}}},
      {"-0.125 to the even cent", {{"DIFERENCIA", -0.125}}, {{"TOTAL_DIFERENCIA", -0.12}}},
      {"a sum rounds each term to four decimals",
       {{"VENTAS_CAPITAL_NORMAL", 1.015625}},
       {{"TOTAL_CAPITAL", 1.0156}, {"TOTAL_VENTAS", 1.0156}, {"TOTAL_INGRESOS", 1.0156}}},
      {"the settled layaways enter the sales as they are",
       {{"VENTAS_CAPITAL_NORMAL", 1.015625}, {"APARTADOS_LIQUIDACION", 1.015625}},
       {{"TOTAL_VENTAS", 1.0156 - 1.015625}, {"TOTAL_INGRESOS", 0}}},
      {"other sales too",
       {{"VENTAS_OTROS", 2.00005}, {"VENTAS_IVA_FUNDICION_UN_DIA", 1}},
       {{"TOTAL_VENTAS", 3.00005}, {"TOTAL_IVA", 1}, {"TOTAL_INGRESOS", 3.0}}},
      {"negative sales stay negative",
       {{"VENTAS_CAPITAL_NORMAL", 200}, {"APARTADOS_LIQUIDACION", 500}},
       {{"TOTAL_VENTAS", -300}, {"TOTAL_INGRESOS", -300}, {"TOTAL_DIFERENCIA", -300}}},
      {"one amount moves its group, the income and both differences",
       {{"LIQ_NOR_CAPITAL", 100}, {"VENTA_LABORATORIO", 30}, {"EGRESOS_EMPENO", 40}},
       {{"TOTAL_LIQ_NOR", 100},
        {"TOTAL_INGRESOS", 100},
        {"TOTAL_EGRESOS", 40},
        {"TOTAL_EMPENO", 40},
        {"TOTAL_DIFERENCIA", 60},
        {"TOTAL_DIFERENCIA_SIN_VTA", 30},
        {"Col_neta", -60}}},
      {"the long-term redemption has no returned amount",
       {{"DESEMPENO_CONTRATO_LP_IMPORTE_DEV", 7}, {"AMORTIZA_CONTRATO_LP_IMPORTE_DEV", 5}},
       {{"TOTAL_DESEMPENO_CONTRATO_LP", 0}, {"TOTAL_AMORTIZA_LP", 5}, {"TOTAL_INGRESOS", 5}}},
      {"portfolio with its adjustment",
       {{"CARTERA_BOVEDA", 10}, {"CARTERA_VENCIDOS", 2}, {"AJUSTE_PASE_A_VENTA", -1}},
       {{"TOTAL_CARTERA", 12}, {"TOTAL_AJUSTE_CARTERA", 11}}},
  };
  for (const auto& c : cases) {
    const auto t = Totals(c.in);
    for (const auto& [name, value] : c.expected) {
      // Checked first because at() throws on a missing name, which would end the test without
      // saying which case it was.
      ASSERT_TRUE(t.count(name)) << c.what << ": " << name;
      // The comparison allows for the last binary digits, which sums such as 1.0156 - 1.015625 do
      // not fix exactly. Totals that a case does not list go unchecked.
      EXPECT_DOUBLE_EQ(t.at(name), value) << c.what << ": " << name;
    }
  }
}

TEST(DailyRecordStatus, TheTexts) {
  struct Case {
    long long status, special;
    const char* text;
  };
  // 10 and 11 share one text, 70 has its own, and 9, 0 and -1 count as open, while 5 and 12 give
  // no text. A special value of 1 appends its suffix whatever the first part is, so status 3
  // leaves a text that starts with a blank. A special value of 2 appends nothing.
  for (const Case& c : std::vector<Case>{{10, 0, "Aprobado"},
                                         {11, 0, "Aprobado"},
                                         {70, 0, "Contabilizado"},
                                         {0, 0, "Abierto"},
                                         {-1, 0, "Abierto"},
                                         {9, 0, "Abierto"},
                                         {5, 0, ""},
                                         {12, 0, ""},
                                         {70, 1, "Contabilizado Con Aprobación Especial"},
                                         {3, 1, " Con Aprobación Especial"},
                                         {10, 2, "Aprobado"}})
    EXPECT_EQ(DailyRecordStatusText(c.status, c.special), c.text) << c.status << "/" << c.special;
}

TEST(DailyApproval, EveryRowOfBothStatusTables) {
  // Only the sign of the income matters to these rows, so one positive, one zero and one negative
  // amount are enough.
  const TKVRMoney4 plus = TKVRMoney4::FromInteger(100), zero, minus = -plus;
  struct Case {
    const char* what;
    bool special, on;
    TKVRMoney4 income;
    long long generaSi, xmls;
    int y, m, d;
    int status, reportes, statusXmls;
    bool missing;
    const char* message;
  };
  const char* ok = "Registro Aprobado";
  // The rows vary one input at a time. With the switch off and income but no XMLs, 31 August 2014
  // still passes and 1 September 2014 is refused. The 9 January row guards the order of day and
  // month: 9/1 read month first would be 1 September and would be refused. With the switch on,
  // missing XMLs do not refuse the approval in any row here.
  const std::vector<Case> cases = {
      // special approval
      {"special, off", true, false, plus, 1, 0, 2024, 3, 1, 10, 10, 10, false, ""},
      {"special, on, nothing to invoice", true, true, zero, 1, 0, 2024, 3, 1, 10, 10, 10, false, ""},
      {"special, on, income, invoicing branch", true, true, plus, 1, 0, 2024, 3, 1, 11, 10, 10, false, ""},
      {"special, on, income, other branch", true, true, plus, 0, 0, 2024, 3, 1, 10, 10, 10, false, ""},
      // ordinary approval, XMLs loaded
      {"xmls, off", false, false, plus, 1, 10, 2024, 3, 1, 10, 10, -1, false, ok},
      {"xmls, on, invoicing branch", false, true, plus, 1, 10, 2024, 3, 1, 11, 11, 10, false, ok},
      {"xmls, on, other branch", false, true, plus, 0, 10, 2024, 3, 1, -1, -1, -1, false, ok},
      {"no income needs no XML", false, false, zero, 0, 0, 2024, 3, 1, 10, 10, 10, false, ok},
      // ordinary approval, XMLs missing
      {"no xmls, off, 1 September 2014", false, false, plus, 0, 0, 2014, 9, 1, 0, -1, -1, true,
       "Falta Cargar y/o generar los Archivos XMLs"},
      {"no xmls, off, 31 August 2014", false, false, plus, 0, 0, 2014, 8, 31, 10, 10, -1, false, ok},
      {"no xmls, off, 9 January 2014 (the date is day first)", false, false, plus, 0, 0, 2014, 1, 9, 10, 10, -1,
       false, ok},
      {"no xmls, on, negative income", false, true, minus, 1, 0, 2024, 3, 1, -1, 10, -1, false, ok},
      {"no xmls, on, income, invoicing branch", false, true, plus, 1, 0, 2024, 3, 1, 11, 11, -1, false, ok},
      {"no xmls, on, income, other branch", false, true, plus, 0, 0, 2024, 3, 1, -1, 10, -1, false, ok},
  };
  // The three statuses, the missing flag and the message are checked together, because a row can
  // differ from its neighbour in only one of them.
  for (const auto& c : cases) {
    const auto w = DailyApprovalStatuses(c.special, c.on, c.income, c.generaSi, c.xmls, c.y, c.m, c.d);
    EXPECT_EQ(w.Status, c.status) << c.what;
    EXPECT_EQ(w.StatusReportes, c.reportes) << c.what;
    EXPECT_EQ(w.StatusXmls, c.statusXmls) << c.what;
    EXPECT_EQ(w.MissingXmls, c.missing) << c.what;
    EXPECT_EQ(w.Message, c.message) << c.what;
  }
}

// The amounts are of very different sizes so that a wrong column shows at once: the capitals, 1000
// and 50, could not be part of a result of 110.5. The text form drops the trailing zero, hence
// 110.5 and not 110.50.
TEST(DailyApproval, TheInvoiceableIncomeTakesTheChargesNotTheCapital) {
  const Values v = {{"LIQ_NOR_CAPITAL", 1000}, {"LIQ_NOR_RENDIMIENTO", 100}, {"LIQ_NOR_IVA", 16},
                    {"REF_AUT_DESCUENTO", 10},  {"REF_EXT_CARGO_EXT", 5},     {"VENTAS_CAPITAL_NORMAL", 50},
                    {"DESEMPENO_CONTRATO_LP_INTERES_A_FAVOR", 0.5}};
  const auto i = DailyInvoiceableIncome([&v](std::string_view c) {
    auto it = v.find(std::string(c));
    return it == v.end() ? 0.0 : it->second;
  });
  EXPECT_EQ(i.ToText(), "110.5");
}

// A balanced day on the test database: the previous day approved with a
// vault of 1,000.00, this day with its three formats loaded and nothing else.
class ApproveOPTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
  }
  // Writes a row of company c1 and branch b1 from two maps. Numbers are printed with six decimals,
  // texts are quoted, and the word NULL becomes a real null. The ramo is Alhajas unless texts
  // names another. A column must not stand in both maps, as it would then be listed twice in the
  // statement.
  void Insert(const std::string& id, const std::string& day, const Values& v,
              const std::map<std::string, std::string>& texts = {}) {
    std::string cols = "[ID],[COMPANY],[UNIDAD_NEGOCIO],[FECHA]", vals = "'" + id + "','c1','b1','" + day + "'";
    std::map<std::string, std::string> t = {{"RAMO_PRENDARIO", "Alhajas"}};
    for (const auto& [k, x] : texts) t[k] = x;
    for (const auto& [k, x] : t) {
      cols += ",[" + k + "]";
      vals += x == "NULL" ? ",NULL" : ",'" + x + "'";
    }
    for (const auto& [k, x] : v) {
      cols += ",[" + k + "]";
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.6f", x);
      vals += std::string(",") + buf;
    }
    kit.Exec("INSERT INTO *database*.[xx_operacion_diaria] (" + cols + ") VALUES (" + vals + ")");
  }
  // An argument replaces the default map instead of adding to it: a caller who passes other values
  // and still wants an approved day must name STATUS_REPORTES 10 again. What it passes also wins
  // over the vault of 1000 and the status set here.
  void Previous(const Values& extra = {{"STATUS_REPORTES", 10}}, const std::string& day = "2024-02-29") {
    Values v = {{"CARTERA_BOVEDA", 1000}, {"STATUS", 10}};
    for (const auto& [k, x] : extra) v[k] = x;
    Insert("p1", day, v);
  }
  // The vault is the same 1000 as in Previous and no amount moves, so this day balances as it
  // stands. A test then adds the one thing that should break or shift it; extra values replace the
  // ones given here.
  static Values Day(const Values& extra = {}) {
    Values v = {{"F23_PROCESADO", 1}, {"F23A_PROCESADO", 1}, {"F31_PROCESADO", 1}, {"CARTERA_BOVEDA", 1000}};
    for (const auto& [k, x] : extra) v[k] = x;
    return v;
  }
  struct Answer {
    std::string Result, Status, Log;
    TKVRMoney4 Diferencia, Total;
  };
  Answer Approve(const std::string& id = "r1", bool special = false) {
    TPELU_Utilities u;
    u.KVRUserSession = &kit.Session();
    Answer a;
    // Two odd amounts are put in beforehand so that a test can tell an output left alone (77 and
    // 88) from one that was set to zero.
    a.Diferencia = TKVRMoney4::FromRaw(77);
    a.Total = TKVRMoney4::FromRaw(88);
    a.Result = u.ApproveOP(id, special, false, a.Status, a.Log, a.Diferencia, a.Total);
    return a;
  }
  std::string Stored(const std::string& column) {
    // Only r1 is read. A missing row gives a question mark, so it cannot be taken for the empty
    // text of a column without a value.
    const auto r = kit.Rows("SELECT [" + column + "] FROM *database*.[xx_operacion_diaria] WHERE [ID]='r1'");
    return r.empty() ? std::string("?") : r[0];
  }
  // Failures of the rules come back with their log inside double quotes; the early failures, such
  // as an unknown record, come back bare.
  static std::string Quoted(const std::string& log) { return "\"" + log + "\""; }
  // When a total disagrees with format 23 the log opens with this heading, then the lines of every
  // failed comparison, and ends with one more line break inside the quotes.
  static std::string Totals23(const std::string& lines) {
    return Quoted("No coinciden los Totales con el formato 23\n" + lines + "\n");
  }

  testkit::TFormsTestKit kit;
};

// Both failures return before the amounts are worked out, so the 77 and 88 put in by Approve must
// survive. A failure of the rules, in contrast, sets both to zero.
TEST_F(ApproveOPTest, TheEarlyFailuresLeaveTheAmountsAsTheyWere) {
  Insert("r2", "2024-03-01", Day(), {{"RAMO_PRENDARIO", ""}});
  for (const auto& [id, log] : std::vector<std::pair<std::string, std::string>>{
           {"nadie", "Registro Inexistente"}, {"r2", "Falta Ramo Prendario"}}) {
    const Answer a = Approve(id);
    EXPECT_EQ(a.Result, "ERROR") << id;
    EXPECT_EQ(a.Log, log) << id;
    EXPECT_EQ(a.Status, "") << id;
    EXPECT_EQ(a.Diferencia.Raw(), 77) << id;
    EXPECT_EQ(a.Total.Raw(), 88) << id;
  }
}

TEST_F(ApproveOPTest, ABalancedDayAfterALeapDayIsApproved) {
  Previous();
  // The day before 1 March 2024 is 29 February, where Previous puts its row. A search on 28
  // February would find nothing and report a missing previous day.
  Insert("r1", "2024-03-01", Day({{"STATUS", 0}}));
  const Answer a = Approve();
  EXPECT_EQ(a.Result, "OK") << a.Log;
  EXPECT_EQ(a.Log, "");
  // The text describes the stored status, 0 here: a successful check does not by itself make the
  // record read as approved.
  EXPECT_EQ(a.Status, "Abierto");
  EXPECT_TRUE(a.Diferencia.IsZero());
  EXPECT_TRUE(a.Total.IsZero());
}

// Thousands of branches' days: the approval of one finds its rows by the
// day's index, never by reading the table whole.
TEST_F(ApproveOPTest, TheApprovalFindsTheDaysByTheirIndex) {
  Previous();
  Insert("r1", "2024-03-01", Day({{"STATUS", 0}}));
  Answer a;
  const std::vector<std::string> reads =
      testkit::ReadsWhile(kit.Session(), "xx_operacion_diaria", [&] { a = Approve(); });
  EXPECT_EQ(a.Result, "OK") << a.Log;
  // Without this check an empty list of reads would have no full scans either, and the next line
  // would pass having proved nothing.
  EXPECT_FALSE(reads.empty());
  EXPECT_EQ(testkit::FullScans(kit.Session(), reads, "xx_operacion_diaria"), std::vector<std::string>{});
}

TEST_F(ApproveOPTest, ThePreviousDayMustBeApprovedAlsoUnderSpecialApproval) {
  // A status below 10 and a null must both count as not approved. The special approval skips the
  // formats but not this rule.
  for (const char* reportes : {"9", "NULL"}) {
    kit.Exec("DELETE FROM *database*.[xx_operacion_diaria]");
    Insert("p1", "2024-02-29", {{"CARTERA_BOVEDA", 1000}}, {{"STATUS_REPORTES", reportes}});
    Insert("r1", "2024-03-01", {}, {});
    const Answer a = Approve("r1", true);
    EXPECT_EQ(a.Result, "ERROR") << reportes;
    EXPECT_EQ(a.Log, Quoted("Es necesario que el día anterior este aprobado \n")) << reportes;
    EXPECT_TRUE(a.Diferencia.IsZero());
  }
  // An open previous day is found however the day before is written: the
  // check does not read "no row" and approve.
  kit.Exec("DELETE FROM *database*.[xx_operacion_diaria]");
  // This row has STATUS 10 from Previous's habit left out and only STATUS_REPORTES 0, and its date
  // crosses the year: the day before 1 January 2024 is 31 December 2023. The log is searched, not
  // compared whole, as other lines may join it.
  Insert("p1", "2023-12-31", {{"STATUS_REPORTES", 0}});
  Insert("r1", "2024-01-01", Day());
  EXPECT_NE(Approve().Log.find("Es necesario que el día anterior este aprobado "), std::string::npos);
}

TEST_F(ApproveOPTest, SpecialApprovalWithoutAPreviousDayNeedsNoFormat) {
  // No previous row, no format and no amounts: the ordinary approval would refuse this for the
  // missing day. The status text joins the stored 70 with the stored mark of a special approval.
  Insert("r1", "2024-03-01", {{"STATUS", 70}, {"APROBACION_ESPECIAL", 1}});
  const Answer a = Approve("r1", true);
  EXPECT_EQ(a.Result, "OK") << a.Log;
  EXPECT_EQ(a.Status, "Contabilizado Con Aprobación Especial");
}

TEST_F(ApproveOPTest, TheRuleFailuresAndTheirLogs) {
  // An empty log means that the day should pass. The defaults put an approved previous day before
  // 1 March 2024, so a case names them only to leave that day out or to move the date.
  struct Case {
    const char* what;
    Values day;
    std::string log;
    bool previous = true;
    const char* date = "2024-03-01";
  };
  // The first two rows fix the limit of a redemption: off by 1.00 passes, off by 1.01 fails. They
  // also set placement -1000 and vault 0 (1000 - 1000) so that no other rule speaks. In the VAT
  // row the totals agree at 110, which leaves the VAT check alone. The capitals fail at 500
  // against 498.99, again 1.01. The portfolio has no such margin: 1,000.00 against 999.99 is
  // refused for 0.01.
  const std::vector<Case> cases = {
      {"redemption 1,000.00 against 1,001.00 passes",
       Day({{"LIQ_NOR_CAPITAL", 1000}, {"TOTAL_LIQUIDACION_NOR_F23", 1001}, {"TOTAL_INGRESOS_F23", 1000},
            {"COLOCACION_TOTAL", -1000}, {"CARTERA_BOVEDA", 0}}),
       ""},
      {"against 1,001.01 it fails by 1.01",
       Day({{"LIQ_NOR_CAPITAL", 1000}, {"TOTAL_LIQUIDACION_NOR_F23", 1001.01}, {"TOTAL_INGRESOS_F23", 1000},
            {"COLOCACION_TOTAL", -1000}, {"CARTERA_BOVEDA", 0}}),
       Totals23("Valor esperado Liquidación Normal         1,001.01   Valor actual 1,000.00   Diferencia 1.01\n")},
      {"formats partly loaded: rows 2 on are not compared",
       Day({{"F23A_PROCESADO", 0}, {"TOTAL_LIQUIDACION_NOR_F23", 5000}}),
       Quoted("Para aprobar es necesario cargar el formato 23, 23A y 31 \n")},
      {"formats partly loaded and row 1 failing",
       Day({{"F23A_PROCESADO", 0}, {"TOTAL_REFRENDO_AUT_F23", 2}}),
       Totals23("Para aprobar es necesario cargar el formato 23, 23A y 31 \n"
                "Valor esperado Refrendo Automático        2.00   Valor actual 0.00   Diferencia 2.00\n")},
      {"a VAT check alone",
       Day({{"REF_AUT_RENDIMIENTO", 100}, {"REF_AUT_IVA", 10}, {"TOTAL_REFRENDO_AUT_F23", 110},
            {"TOTAL_INGRESOS_F23", 110}}),
       Quoted("Error en calculos Refrendo Automatico\n")},
      {"the capitals against the total placement",
       Day({{"REF_NOR_CAPITAL", 500}, {"COLOCACION_TOTAL", 498.99}}),
       Quoted("Error La suma de Capitales Refrendos + Col. Neta no cuadra con la Colocación Total  \n")},
      {"no previous day", Day(), Quoted("ERROR Falta captura día anterior\n"), false},
      {"the portfolio's opening day with nothing captured",
       Day({{"CARTERA_BOVEDA", 0}}), Quoted("La cartera debe ser mayor a cero\n"), true, "2014-03-01"},
      {"the portfolio's opening day takes any other portfolio",
       Day({{"CARTERA_BOVEDA", 3}}), "", true, "2014-03-01"},
      {"a system portfolio 0.01 above the captured one",
       Day({{"CARTERA_BOVEDA", 999.99}}),
       Quoted("Cálculo de Cartera por Sistema\n"
              "-------------------------------\n"
              "  Cartera día Anterior      1,000.00\n"
              "+ Empeño                    0.00\n"
              "+ Empeño un día             0.00\n"
              "+ Préstamo a largo plazo    0.00\n"
              "- Desempeno a largo plazo    0.00\n"
              "- Liq. Normal Capital       0.00\n"
              "- Liq. Extemporánea Capital 0.00\n"
              "- Ventas Capital            0.00\n"
              "                            ---------------- \n"
              "                    Total...1,000.00\n"
              "        Cartera Capturada...999.99\n"
              "              Diferencia....0.01\n")},
  };
  for (const auto& c : cases) {
    // Every case uses the same ids, branch and ramo, so rows left from the case before would be
    // refused by the key.
    kit.Exec("DELETE FROM *database*.[xx_operacion_diaria]");
    if (c.previous) {
      // 2014 has no 29 February, so the day before 1 March is the 28th; in 2024 it is the 29th.
      const std::string day = std::string(c.date) == "2014-03-01" ? "2014-02-28" : "2024-02-29";
      Previous({{"STATUS_REPORTES", 10}}, day);
    }
    Insert("r1", c.date, c.day);
    const Answer a = Approve();
    EXPECT_EQ(a.Log, c.log) << c.what;
    EXPECT_EQ(a.Result, c.log.empty() ? "OK" : "ERROR") << c.what;
    // The amounts were 77 and 88 before the call, so zero here shows that a refused day clears
    // them.
    if (!c.log.empty()) {
      EXPECT_TRUE(a.Diferencia.IsZero()) << c.what;
      EXPECT_TRUE(a.Total.IsZero()) << c.what;
    }
  }
}

TEST_F(ApproveOPTest, TheRenewalDifferencesAreStoredAndAcceptedByTheIncomeCheck) {
  // A normal renewal of 500.00 (431.0345 of yield and its VAT).
  const Values renewal = {{"REF_NOR_RENDIMIENTO", 431.0345}, {"REF_NOR_IVA", 68.9655}};
  Previous();
  Values v = Day(renewal);
  // The record adds up to 431.0345 + 68.9655 = 500 and format 23 says 505. The 5.00 is accepted
  // and stored, and the income check must take it into account, since it compares the same 500
  // with 505.
  v["TOTAL_REFRENDO_NOR_F23"] = 505;
  v["TOTAL_INGRESOS_F23"] = 505;
  Insert("r1", "2024-03-01", v);
  Answer a = Approve();
  EXPECT_EQ(a.Result, "OK") << a.Log;
  EXPECT_DOUBLE_EQ(std::stod(Stored("REF_NOR_DIFERENCIA")), 5.0);
  // No difference arose for this other kind of renewal, so its column stays without a value
  // instead of holding a zero.
  EXPECT_EQ(Stored("REF_EXT_DIFERENCIA"), "");

  // Only r1 goes, as the previous day is still needed. The next figure, 510.01, is 10.01 away from
  // 500 and goes past what a normal renewal may differ.
  kit.Exec("DELETE FROM *database*.[xx_operacion_diaria] WHERE [ID]='r1'");
  v["TOTAL_REFRENDO_NOR_F23"] = 510.01;
  v["TOTAL_INGRESOS_F23"] = 510.01;
  Insert("r1", "2024-03-01", v);
  a = Approve();
  EXPECT_EQ(a.Log, Totals23("Valor esperado Refrendo Normal            510.01   Valor actual 500.00   "
                            "Diferencia 10.01\n"));
  // Kept although the check failed.
  EXPECT_DOUBLE_EQ(std::stod(Stored("REF_NOR_DIFERENCIA")), 10.01);
}

TEST_F(ApproveOPTest, TheOutcomeRoundsTheNetAndTheAdjustmentToTheEvenCent) {
  struct Case {
    double f23;
    double diferencia, total;
  };
  // The net 1234.565 rounds to 1234.56, and the adjustment is the format's figure less that. It
  // counts only when it is under 1.00 either way: 1235.00 gives 0.44, 1236.00 would give 1.44 and
  // gives 0, and exactly 1.00 or -1.00 gives 0 too. The total rounds the unrounded net plus the
  // adjustment: 1234.565 + 0.44 = 1235.005 becomes 1235.00, and 1234.565 - 0.99 = 1233.575 becomes
  // 1233.58, both to the even cent.
  for (const Case& c : std::vector<Case>{{1235.00, 0.44, 1235.00},
                                         {1236.00, 0, 1234.56},
                                         {1235.56, 0, 1234.56},
                                         {1233.56, 0, 1234.56},
                                         {1233.57, -0.99, 1233.58}}) {
    kit.Exec("DELETE FROM *database*.[xx_operacion_diaria]");
    Previous();
    Insert("r1", "2024-03-01",
           Day({{"ABONOS_IMPORTE", 1234.565}, {"TOTAL_ABONOS_F23", 1234.565},
                {"TOTAL_INGRESOS_F23", 1234.565}, {"TOTAL_DIFERENCIA_F23", c.f23}}));
    const Answer a = Approve();
    ASSERT_EQ(a.Result, "OK") << c.f23 << " " << a.Log;
    EXPECT_EQ(a.Diferencia, TKVRMoney4::FromDouble(c.diferencia)) << c.f23;
    EXPECT_EQ(a.Total, TKVRMoney4::FromDouble(c.total)) << c.f23;
  }
}

TEST_F(ApproveOPTest, TheKeysHoldOneRecordPerDayAndRamoAndOneUploadPerPeriod) {
  Insert("r1", "2024-03-01", {});
  // Only the id differs from r1, so the refusal comes from the key on branch, day and ramo.
  // Changing the ramo (r3) or the day (r4) is enough to be accepted, which leaves three rows.
  EXPECT_THROW(Insert("r2", "2024-03-01", {}), std::runtime_error) << "the same day and ramo";
  Insert("r3", "2024-03-01", {}, {{"RAMO_PRENDARIO", "Plata"}});
  Insert("r4", "2024-03-02", {});
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[xx_operacion_diaria]"), std::vector<std::string>{"3"});
  kit.Exec("INSERT INTO *database*.[xx_operacion_mensual] ([id],[Company],[Unidad_negocio],[Anio],[Mes]) "
           "VALUES ('m1','c1','b1','2024','03')");
  EXPECT_THROW(kit.Exec("INSERT INTO *database*.[xx_operacion_mensual] ([id],[Company],[Unidad_negocio],"
                        "[Anio],[Mes]) VALUES ('m2','c1','b1','2024','03')"),
               std::runtime_error);
  // Another month of the same year and branch is a new period. Naming two amount columns also
  // shows that the table has them.
  kit.Exec("INSERT INTO *database*.[xx_operacion_mensual] ([id],[Company],[Unidad_negocio],[Anio],[Mes],"
           "[RELOJES_CARTERA_VENCIDOS],[ALHAJAS_IVA_RENDIMIENTO]) VALUES ('m3','c1','b1','2024','04',1.5,2)");
}

TEST_F(ApproveOPTest, AnApprovalBrokenMidwayLeavesTheRecordAsItWas) {
  Previous();
  // A sale of 5 is carried through every figure that the checks compare: format 23 and its income
  // say 5, the placement is -5 and the vault 1000 - 5 = 995. The approval thus reaches all its
  // writes.
  Insert("r1", "2024-03-01", Day({{"VENTAS_CAPITAL_NORMAL", 5}, {"TOTAL_VENTAS_F23", 5}, {"TOTAL_INGRESOS_F23", 5},
                                  {"COLOCACION_TOTAL", -5}, {"CARTERA_BOVEDA", 995}}));
  // Broken at any write (the lock, the sales sums, the approval itself):
  // the record as it was, the user told why. Whole: the sums, the notes and
  // the approval.
  TKVRDailyApproval out;
  testkit::TAllOrNothing e;
  e.Tables = {"xx_operacion_diaria"};
  e.Arrange = [&]() -> TKVRUserSession& { return kit.Session(); };
  e.Event = [&] {
    const std::string status = ApproveDailyRecord(kit.Session(), "r1", false, false, "nota", out);
    // The helper takes an empty text as success, so OK is turned into one and any other status is
    // passed on as the reason.
    return status == "OK" ? std::string() : status;
  };
  const auto r = testkit::AllOrNothing(kit, e);
  EXPECT_EQ(r.Told, "");
  // At least three, for the three writes named above. With fewer, the run would not have been
  // broken at each of them.
  EXPECT_GE(r.Writes, 3);
  EXPECT_EQ(out.Result, "OK");
  EXPECT_EQ(out.Message, "Registro Aprobado");
  // This column was not given in the insert: the approval filled it from the day's sales columns.
  EXPECT_DOUBLE_EQ(std::stod(Stored("VENTAS_CAPITAL")), 5.0);
  EXPECT_EQ(Stored("NOTAS"), "nota");
  EXPECT_EQ(Stored("STATUS"), "10");
  EXPECT_EQ(Stored("TIPO_APROBACION"), "AJUSTE LP");
  EXPECT_EQ(Stored("STATUS_XMLS"), "10") << "no income to invoice";
  // Approved, a second approval stores the sums and notes and nothing more.
  const std::string log = Stored("LOG");
  // The second call still answers OK, but with an empty message and no new log line, while the
  // note is replaced. A caller must read the message to know whether this call approved the day.
  ASSERT_EQ(ApproveDailyRecord(kit.Session(), "r1", false, false, "otra", out), "OK");
  EXPECT_EQ(out.Message, "");
  EXPECT_EQ(Stored("LOG"), log);
  EXPECT_EQ(Stored("NOTAS"), "otra");
}

// The review form on a day whose normal redemption is ten pesos short of the
// summary: closed boxes, the approval refused with its log; enabled for
// editing and opened again, the amount corrected (the totals follow) and the
// approval accepted; then read-only, a forged approval refused.
TEST_F(ApproveOPTest, TheReviewFormRefusesCorrectsAndApproves) {
  RegisterPawnshopForms();
  web::HeadlessDriver d{kit};
  kit.Letters("frmAddon_pelu_formWendropDiariosOPRamoEdit", "AEIV");
  kit.Exec("INSERT INTO *database*.[gr_business_units] ([Id],[Company],[Name]) VALUES ('b1','c1','Centro')");
  Previous({{"STATUS_REPORTES", 10}, {"CARTERA_BOVEDA", 1010}});
  // Every figure but the redemption itself already says 1010, and the previous vault of 1010 less
  // 1010 gives this day's 0. Typing 1010 over the 1000 is therefore all that is needed to balance
  // the day.
  Insert("r1", "2024-03-01",
         Day({{"STATUS", 0}, {"EDICION", 0}, {"LIQ_NOR_CAPITAL", 1000}, {"TOTAL_LIQUIDACION_NOR_F23", 1010},
              {"TOTAL_INGRESOS_F23", 1010}, {"COLOCACION_TOTAL", -1010}, {"CARTERA_BOVEDA", 0}}));
  // Starts a new session whose main form is the review of r1, because the form takes its record
  // and its rights when it opens. A reference from one opening is not used after the next one.
  auto open = [&]() -> TfrmAddon_pelu_formWendropDiariosOPRamoEdit& {
    kit.MainForm = [](web::TIWApplication& app) -> web::TIWAppForm& {
      auto& f = app.CreateForm<TfrmAddon_pelu_formWendropDiariosOPRamoEdit>();
      f.KVRFormEdit.CurrentId = "r1";
      return f;
    };
    d.NewSession();
    d.Page();
    auto* f = dynamic_cast<TfrmAddon_pelu_formWendropDiariosOPRamoEdit*>(d.ActiveForm());
    if (!f) {
      // If another form came up, the fatal error and the reported exceptions are gathered into the
      // message, since a failed cast alone would not say why.
      std::string why = kit.Data(d.App()).FatalError;
      for (const auto& e : kit.ReportedExceptions) why += " | " + e;
      throw std::runtime_error("la revisión no abrió: " + why);
    }
    return *f;
  };
  auto alert = [&] {
    const auto* dialog = d.App().Dialog();
    return dialog ? dialog->Text : std::string();
  };
  // The day's sale lines: by kind and sign; a zero, another kind, another
  // day or another ramo count nowhere.
  kit.Exec(
      "INSERT INTO *database*.[xx_operacion_diaria_5_1] ([Id],[Company],[Fecha],[Unidad_Negocio],"
      "[Ramo_prendario],[Tipo_Venta],[Interes]) VALUES "
      "('v1','c1','2024-03-01','b1','Alhajas','Ventas Normal',35),"
      "('v2','c1','2024-03-01','b1','Alhajas','Ventas Normal',-5),"
      "('v3','c1','2024-03-01','b1','Alhajas','Ventas Laboratorio',10.005),"
      "('v4','c1','2024-03-01','b1','Alhajas','Ventas Internet',0),"
      "('v5','c1','2024-03-01','b1','Alhajas','Ventas Otra',99),"
      "('v6','c1','2024-02-29','b1','Alhajas','Ventas Normal',50),"
      "('v7','c1','2024-03-01','b1','Plata','Ventas Normal',7)");
  auto& closed = open();
  // Lines are summed by kind and sign: Ventas Normal gives 35 and -5. The laboratory line of
  // 10.005 shows in the Fundicion box as 10.00, the even cent. The positive total, 35 + 10.005 =
  // 45.005, likewise shows 45.00.
  for (const auto& [box, shown] : std::vector<std::pair<const char*, const char*>>{
           {"ediNormalPositivo", "35.00"}, {"ediNormalNegativo", "-5.00"}, {"ediFundicionPositivo", "10.00"},
           {"ediFundicionNegativo", "0.00"}, {"ediInternetPositivo", "0.00"}, {"ediApartadoPositivo", "0.00"},
           {"ediTotalPositivo", "45.00"}, {"ediTotalNegativo", "-5.00"}})
    EXPECT_EQ(d.Get<web::TIWEdit>(box).Text, shown) << box;
  // EDICION is 0, so the captured amounts are closed, yet the adjustment for the pass to sale
  // stays open.
  EXPECT_TRUE(d.Get<web::TIWEdit>("ediLIQ_NOR_CAPITAL").ShowsReadOnly());
  EXPECT_FALSE(d.Get<web::TIWEdit>("ediAJUSTE_PASE_A_VENTA").ShowsReadOnly());
  EXPECT_EQ(d.Get<web::TIWEdit>("ediTOTAL_LIQ_NOR").Value(), "1000.00");
  EXPECT_EQ(d.Get<web::TIWEdit>("ediLIQ_NOR_CAPITAL").Hint, "Formato 2.1");
  // The reviewer's word on the vault, unticked on opening and left open by
  // the rule that closes the amounts.
  const auto& vault = d.Get<web::TIWCheckBox>("ChkCarteraVencidos");
  EXPECT_EQ(vault.Caption, "Cartera de Vencidos es mayor a Boveda");
  EXPECT_FALSE(vault.Checked);
  EXPECT_TRUE(vault.Enabled);
  ASSERT_TRUE(closed.btnToolBarApprove.Enabled);
  // The select event takes a position, so the page is looked up by name and the test does not
  // depend on the order of the tabs.
  auto showTab = [&](const char* name) {
    const auto pages = d.Get<web::TIWTabs>("tabsPager").Pages();
    for (size_t k = 0; k < pages.size(); ++k)
      if (pages[k]->Name() == name) d.Fire("tabsPager", "select", std::to_string(k));
  };
  // Each box names the report that fills it.
  for (const auto& [box, hint] : std::vector<std::pair<const char*, const char*>>{
           {"ediEGRESOS_EMPENO", "Formato 1.1"}, {"ediEGRESOS_EMPENO_UN_DIA", ""},
           {"ediEGRESOS_PAGO_REMANENTE", "Formato 11"}, {"ediEGRESOS_DEVOLUCIONES", "Formato 13"},
           {"ediAPARTADOS_DEVOLUCION", "Formato 73"}, {"ediAPARTADOS_LIQUIDACION", "Formato 72"},
           {"ediVENTAS_OTROS", "Formato 72"}})
    EXPECT_EQ(d.Get<web::TIWEdit>(box).Hint, hint) << box;
  // The second wholesale sale of the month, told on a closed record too.
  showTab("tabDesempeno");
  EXPECT_EQ(closed.rdgVentaLaboratorioNumero->Columns,
            (std::vector<std::string>{"Esta es la PRIMERA venta a mayoreo", "Esta es la SEGUNDA venta a mayoreo"}));
  // Choices count from 0, so 1 is the second sale, and the same number is stored.
  d.Set("rdgVentaLaboratorioNumero", "1");
  EXPECT_EQ(d.Fire("btnToolBarPost", "click").Status, 200);
  EXPECT_EQ(Stored("VENTA_LABORATORIO_NUMERO"), "1");
  EXPECT_TRUE(closed.ediEstimadoVtaMayoreo->ReadOnly) << "the estimate is an amount the rule closes";
  // The click only asks; the approval runs when the question is confirmed.
  EXPECT_EQ(d.Fire("btnToolBarApprove", "click").Status, 200);
  d.Confirm(true);
  EXPECT_EQ(alert(), "No se pudo aprobar el registro");
  // A refused approval still writes: the log with the user and the failed comparison is kept on
  // the record while its status stays 0.
  EXPECT_NE(Stored("LOG").find("Usuario... u1 Ana Ruiz"), std::string::npos) << Stored("LOG");
  EXPECT_NE(Stored("LOG").find("Valor esperado Liquidación Normal         1,010.00   Valor actual 1,000.00"),
            std::string::npos);
  EXPECT_EQ(Stored("STATUS"), "0");

  // Set directly here to stand for the guarded button, which has its own test. The form is opened
  // again because the boxes were closed when it last opened.
  kit.Exec("UPDATE *database*.[xx_operacion_diaria] SET [EDICION]=1 WHERE [ID]='r1'");
  auto& editing = open();
  ASSERT_FALSE(d.Get<web::TIWEdit>("ediLIQ_NOR_CAPITAL").ShowsReadOnly());
  // A figure is money: a text that is no amount is refused on the save,
  // the record as it was.
  for (const auto& [typed, why] : testkit::NoAmounts()) {
    d.Set("ediLIQ_NOR_CAPITAL", typed);
    const auto refused = d.Fire("btnToolBarPost", "click");
    std::string notices;
    for (const auto& n : refused.Notifications) notices += n.Text;
    EXPECT_EQ(notices, "Error: importe no válido en Capital: " + why);
    // Only the first four characters are compared, so the number of decimals that the database
    // prints does not matter.
    EXPECT_EQ(Stored("LIQ_NOR_CAPITAL").substr(0, 4), "1000") << typed;
    // The refusal is closed before the next text is tried, so each round starts without a dialog.
    d.App().CloseDialog();
  }
  d.Set("ediLIQ_NOR_CAPITAL", "1010");
  // The change event alone must refresh the totals on the page, before anything is saved: the
  // redemption total and, through it, the income go from 1000 to 1010.
  const auto changed = d.Fire("ediLIQ_NOR_CAPITAL", "change");
  ASSERT_EQ(changed.Status, 200) << changed.Error;
  EXPECT_EQ(d.Get<web::TIWEdit>("ediTOTAL_LIQ_NOR").Value(), "1010.00");
  EXPECT_EQ(d.Get<web::TIWEdit>("ediTOTAL_INGRESOS").Value(), "1010.00");
  // The branch's estimate of its next wholesale sale: kept with the save,
  // a text that is no amount refused.
  showTab("tabTotales");
  d.Set("ediEstimadoVtaMayoreo", "12abc");
  EXPECT_EQ(d.Fire("btnToolBarPost", "click").Status, 200);
  EXPECT_EQ(alert(), "Error: importe no válido: \"12abc\" no es un número");
  // The estimate belongs to the branch and not to the day, so it is looked for in the branch's
  // row.
  const std::string estimate = "SELECT [xx_reporte_estimado_proxima_venta] FROM *database*.[gr_business_units]";
  EXPECT_EQ(kit.Rows(estimate), std::vector<std::string>{""});
  d.Set("ediEstimadoVtaMayoreo", "1500.50");
  EXPECT_EQ(d.Fire("btnToolBarPost", "click").Status, 200);
  ASSERT_EQ(kit.Rows(estimate).size(), 1u);
  // Both sides are parsed to amounts, as the stored text may carry more decimals than 1500.5.
  EXPECT_EQ(TKVRMoney4::Parse(kit.Rows(estimate)[0]), TKVRMoney4::Parse("1500.5"));
  EXPECT_EQ(editing.ediEstimadoVtaMayoreo->Text, "1500.50");
  {
    const auto pages = d.Get<web::TIWTabs>("tabsPager").Pages();
    for (size_t k = 0; k < pages.size(); ++k)
      if (pages[k]->Name() == "tabConfirmaciones") d.Fire("tabsPager", "select", std::to_string(k));
  }
  d.SetChecked("ChkCarteraVencidos", true);
  EXPECT_EQ(d.Fire("btnToolBarApprove", "click").Status, 200);
  // The box must keep its tick through the click, because the approval runs only after the
  // confirmation.
  EXPECT_TRUE(editing.ChkCarteraVencidos->Checked) << "the approval is told the box's state";
  d.Confirm(true);
  EXPECT_EQ(alert(), "Registro Aprobado");
  EXPECT_EQ(Stored("STATUS"), "10");
  EXPECT_EQ(Stored("STATUS_REPORTES"), "10");
  // The edited record gets its own approval type, unlike the unedited day of the test before,
  // which gets AJUSTE LP. Approving also takes back the permission to edit, and the open form
  // turns read-only without being opened again.
  EXPECT_EQ(Stored("TIPO_APROBACION"), "EDITADO");
  EXPECT_EQ(Stored("EDICION"), "0");
  EXPECT_NE(Stored("LOG").find("Aprobado por usuario... u1 Ana Ruiz"), std::string::npos);
  EXPECT_TRUE(editing.RecordReadOnly());

  auto& approved = open();
  EXPECT_TRUE(approved.RecordReadOnly());
  EXPECT_FALSE(approved.btnToolBarApprove.Enabled);
  // The button is disabled on the page, so this click imitates a request the page did not offer;
  // the server must refuse it by itself.
  EXPECT_EQ(d.Fire("btnToolBarApprove", "click").Status, 403);
}

TEST(DailyOperationReview, PasswordsMatchExactlyAndAnEmptySettingRefusesAll) {
  struct Case {
    const char *typed, *setting;
    bool match;
  };
  // The match is exact: another case, a shorter text and a longer one all fail. An empty setting
  // matches nothing, not even an empty box, so an action without a password stays shut.
  for (const Case& c : std::vector<Case>{{"clave-10", "clave-10", true},
                                         {"Clave-10", "clave-10", false},
                                         {"clave-1", "clave-10", false},
                                         {"clave-100", "clave-10", false},
                                         {"", "", false},
                                         {"x", "", false},
                                         {"", "clave", false}})
    EXPECT_EQ(DailyOperationPasswordMatches(c.typed, c.setting), c.match) << c.typed << "/" << c.setting;
  TKVRMoney4 a;
  // An empty answer means success and any other text is the reason for the refusal. Outer blanks
  // and thousands commas are accepted.
  EXPECT_EQ(ParseDailyAdjustment(" 1,000.50 ", a), "");
  EXPECT_EQ(a.ToText(), "1000.5");
  // An empty box counts as zero. The variable still held 1000.5 from the line before, so this also
  // shows that the zero is written.
  EXPECT_EQ(ParseDailyAdjustment("", a), "");
  EXPECT_TRUE(a.IsZero());
  EXPECT_EQ(ParseDailyAdjustment("-2", a), "");
  EXPECT_EQ(a.ToText(), "-2");
  // A fifth decimal is refused instead of rounded, so the user never gets an amount other than the
  // one typed.
  EXPECT_EQ(ParseDailyAdjustment("-2.00005", a), "\"-2.00005\" tiene más de 4 decimales");
  EXPECT_EQ(ParseDailyAdjustment("diez", a), "\"diez\" no es un número");
  EXPECT_EQ(ParseDailyAdjustment("1.2.3", a), "\"1.2.3\" no es un número");
  for (const auto& [typed, why] : testkit::NoAmounts()) EXPECT_EQ(ParseDailyAdjustment(typed, a), why);
}

// The guarded actions on the review form: a wrong password and an empty
// setting refused, the box cleared; each reopening for its statuses only
// (a click the page did not offer refused); enabling editing; the income
// adjustment logged and refused once approved; special approval.
TEST_F(ApproveOPTest, TheGuardedActionsKeepTheirPasswordsAndStatuses) {
  RegisterPawnshopForms();
  web::HeadlessDriver d{kit};
  kit.Letters("frmAddon_pelu_formWendropDiariosOPRamoEdit", "AEIV");
  kit.Exec("INSERT INTO *database*.[gr_business_units] ([Id],[Company],[Name]) VALUES ('b1','c1','Centro')");
  TKVRDailyOperationReview review;
  review.ReopenApprovedPassword = "abre-10";
  review.ReopenPostedPassword = "abre-70";
  review.EnableEditingPassword = "edita";
  // Left empty on purpose: this is the setting that must refuse even an empty password box.
  review.SpecialApprovalPassword = "";
  review.IncomeAdjustmentPassword = "ingresos";
  // The passwords are held outside the form and the session, so they serve every opening below;
  // the last line of the test puts the defaults back for the tests after it.
  SetDailyOperationReview(review);
  Insert("r1", "2024-03-01", Day({{"STATUS", 10}, {"TOTAL_VENTAS_F23", 7}}));
  auto open = [&]() -> TfrmAddon_pelu_formWendropDiariosOPRamoEdit& {
    kit.MainForm = [](web::TIWApplication& app) -> web::TIWAppForm& {
      auto& f = app.CreateForm<TfrmAddon_pelu_formWendropDiariosOPRamoEdit>();
      f.KVRFormEdit.CurrentId = "r1";
      return f;
    };
    d.NewSession();
    d.Page();
    auto& f = dynamic_cast<TfrmAddon_pelu_formWendropDiariosOPRamoEdit&>(*d.ActiveForm());
    const auto pages = d.Get<web::TIWTabs>("tabsPager").Pages();
    for (size_t k = 0; k < pages.size(); ++k)
      if (pages[k]->Name() == "tabConfirmaciones") d.Fire("tabsPager", "select", std::to_string(k));
    return f;
  };
  auto alert = [&] {
    const auto* dialog = d.App().Dialog();
    return dialog ? dialog->Text : std::string();
  };
  // Types into a box, clicks a button and returns the dialog's text. The answer is 200 even for a
  // wrong password, because that refusal is a message to the user; a button that was not offered
  // answers 403 instead.
  auto press = [&](const char* box, const char* typed, const char* button) {
    d.Set(box, typed);
    const auto a = d.Fire(button, "click");
    EXPECT_EQ(a.Status, 200) << button << ": " << a.Error;
    return alert();
  };
  open();
  EXPECT_TRUE(d.Get<web::TIWEdit>("ediPassOpen10").Password);
  // The text typed is the start of the right password, which must not be enough.
  EXPECT_EQ(press("ediPassOpen10", "abre-1", "btnOpen10"), "Contraseña Incorrecta");
  EXPECT_EQ(d.Get<web::TIWEdit>("ediPassOpen10").Text, "") << "never shown again";
  EXPECT_EQ(Stored("STATUS"), "10");
  EXPECT_EQ(press("ediPassEspecial", "", "btnEspecial"), "Contraseña Incorrecta") << "no setting";
  EXPECT_EQ(press("ediPassOpen10", "abre-10", "btnOpen10"), "Registro Abierto...");
  EXPECT_EQ(Stored("STATUS"), "0");
  EXPECT_NE(Stored("LOG").find("Registro abierto por u1 Ana Ruiz"), std::string::npos);
  // Open now: neither reopening is offered.
  auto& reopened = open();
  EXPECT_FALSE(reopened.btnOpen10->Enabled);
  EXPECT_FALSE(reopened.btnOpen70->Enabled);
  // The password is the right one, but the record is at status 0 and not 70, so the status alone
  // refuses the click.
  d.Set("ediPassOpen70", "abre-70");
  EXPECT_EQ(d.Fire("btnOpen70", "click").Status, 403);
  // The income adjustment, thousands commas and a negative amount.
  d.Set("ediApartados", "1,000.50");
  d.Set("ediVentas", "-2");
  EXPECT_EQ(press("ediPassIngresos", "ingresos", "btnAplicarIngresos"), "Importes Aplicados");
  EXPECT_DOUBLE_EQ(std::stod(Stored("TOTAL_APARTADOS_F23")), 1000.5);
  // The amounts are added to what was stored, not put in its place: sales go from 7 to 7 - 2 = 5.
  // Layaways start with no value and become 1000.5, and the income takes both, 1000.5 - 2 = 998.5.
  EXPECT_DOUBLE_EQ(std::stod(Stored("TOTAL_VENTAS_F23")), 5.0);
  EXPECT_DOUBLE_EQ(std::stod(Stored("TOTAL_INGRESOS_F23")), 998.5);
  EXPECT_NE(Stored("LOG").find("Ingresos ajustados por u1 Ana Ruiz Apartados 1,000.50 Ventas -2.00 Fecha "),
            std::string::npos)
      << Stored("LOG");
  // The password is right and the amount is not, so nothing may be applied; a second adding would
  // have moved the 1000.5.
  d.Set("ediApartados", "diez");
  EXPECT_EQ(press("ediPassIngresos", "ingresos", "btnAplicarIngresos"), "Error: importe no válido: \"diez\" no es un número");
  EXPECT_DOUBLE_EQ(std::stod(Stored("TOTAL_APARTADOS_F23")), 1000.5);
  // Enabling editing opens the boxes at the next opening.
  EXPECT_EQ(press("ediPassEdicion", "edita", "BtnEdicion"), "Registro abierto y habilitado para edición...");
  EXPECT_EQ(Stored("EDICION"), "1");
  EXPECT_NE(Stored("LOG").find("Habilitado para Edición por u1 Ana Ruiz"), std::string::npos);
  open();
  EXPECT_FALSE(d.Get<web::TIWEdit>("ediLIQ_NOR_CAPITAL").ShowsReadOnly());
  // Posted (70): only the second reopening.
  kit.Exec("UPDATE *database*.[xx_operacion_diaria] SET [STATUS]=70 WHERE [ID]='r1'");
  auto& posted = open();
  EXPECT_FALSE(posted.btnOpen10->Enabled);
  EXPECT_FALSE(posted.btnAplicarIngresos->Enabled);
  EXPECT_EQ(press("ediPassOpen70", "abre-70", "btnOpen70"), "Registro Abierto...");
  EXPECT_EQ(Stored("STATUS"), "0");
  // Reopening a posted day leaves a log line of its own, with the status it came from, so the two
  // reopenings can be told apart later.
  EXPECT_NE(Stored("LOG").find("Registro St=70 abierto por u1 Ana Ruiz"), std::string::npos);
  SetDailyOperationReview({});
}

// Where a day's archive is looked for, and that nothing outside the
// entity's files folder is ever sent.
TEST(DailyArchive, ThePlacesLookedInAndNothingOutsideTheFilesFolder) {
  namespace fs = std::filesystem;
  // The process id in the name keeps two runs at the same time out of each other's folder.
  const fs::path base = fs::temp_directory_path() / ("kvr-daily-" + std::to_string(::getpid()));
  const fs::path root = base / "e1";
  fs::create_directories(root / "c1" / "202403");
  auto touch = [](const fs::path& p) { std::ofstream(p) << "PK"; };
  touch(root / "a.zip");
  touch(root / "c1" / "202403" / "b.zip");
  touch(base / "fuera.zip");
  // The link lies inside the files folder but leads out of it, so a check of the path's text alone
  // would let it through.
  fs::create_symlink(base / "fuera.zip", root / "enlace.zip");
  const std::string dir = root.string() + "/";
  struct Case {
    std::string stored;
    bool zip;
    std::string found, bare;
  };
  // The stored path may come from another machine, so its bare name, cut at either kind of slash,
  // is looked for in the entity's folder. For b.zip the search goes on to the company's folder of
  // the month, c1/202403, but only when zip is true. Files that exist outside the folder, reached
  // directly, by two dots or through the link, give an empty path.
  const std::vector<Case> cases = {
      {(root / "a.zip").string(), true, (root / "a.zip").string(), "a.zip"},
      {"/otro/lugar/a.zip", false, (root / "a.zip").string(), "a.zip"},
      {"C:\\archivos\\b.zip", true, (root / "c1" / "202403" / "b.zip").string(), "b.zip"},
      {"C:\\archivos\\b.zip", false, "", "b.zip"},
      {(base / "fuera.zip").string(), true, "", "fuera.zip"},
      {dir + "../fuera.zip", true, "", "fuera.zip"},
      {"enlace.zip", true, "", "enlace.zip"},
      {"..", true, "", ".."},
      {"", true, "", ""},
  };
  for (const auto& c : cases) {
    std::string bare;
    EXPECT_EQ(DailyArchivePath(c.stored, dir, "c1", 2024, 3, c.zip, bare), c.found) << c.stored;
    // The bare name is filled in even when no file is found, so the caller can still name what is
    // missing.
    EXPECT_EQ(bare, c.bare) << c.stored;
  }
  std::string bare;
  EXPECT_EQ(DailyArchivePath("a.zip", "", "c1", 2024, 3, true, bare), "") << "no files folder";
  fs::remove_all(base);
}

// The branches of the review: the user's branches of the company, none made
// here; opening one opens its daily closing wizard.
TEST(DailyRecordsList, ListsTheUsersBranchesAndOpeningOneOpensItsWizard) {
  RegisterPawnshopForms();
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  web::HeadlessDriver d{kit};
  kit.Letters("frmAddon_pelu_formWendropDiariosQuery", "AEIDV");
  kit.Exec(
      "INSERT INTO *database*.[business_units] ([Id],[Company],[Code],[Name]) VALUES "
      "('b1','c1','B1','Sucursal Centro'),('b2','c1','B2','Sucursal Norte'),"
      "('b3','c1','B3','Otra'),('b9','c2','B9','Ajena')");
  // The group is granted b1, b2 and b9. The list must leave out b3, which has no grant, and b9,
  // which is granted but belongs to company c2.
  kit.Exec(
      "INSERT INTO *database*.[security_group_business_units] ([Id],[Group_Id],[Business_Unit_Id]) "
      "VALUES ('s1','kgu1','b1'),('s2','kgu1','b2'),('s9','kgu1','b9')");
  auto& list = kit.OpenList<TfrmAddon_pelu_formWendropDiariosQuery>(d);
  auto& g = d.Get<web::TIWGrid>("gridDataQuery");
  std::vector<std::string> keys;
  for (size_t r = 0; r < g.Source->RowCount(); ++r) keys.push_back(g.Source->RowKey(r));
  EXPECT_EQ(keys, (std::vector<std::string>{"b1", "b2"}));
  EXPECT_FALSE(list.AddOffered());
  // The row is selected first, as the edit button acts on the selected one.
  EXPECT_EQ(d.Fire("gridDataQuery", "select", "b1").Status, 200);
  const auto a = d.Fire("gridDataQuery", "btn", "edit");
  ASSERT_EQ(a.Status, 200) << a.Error;
  EXPECT_TRUE(a.Notifications.empty());
  ASSERT_NE(d.ActiveForm(), nullptr);
  EXPECT_EQ(d.ActiveForm()->ClassName(), kDailyClosingWizardClass);
}

// The demo days seeded from today: every ramo the active branch works has a
// record for each day of the month up to yesterday, approved and balancing
// against its format-23 totals, and today's open one short of its sales
// total, with its sale line; last month's row; a row already there (the
// fixed SQL demo days) is kept, but for an open day before today, which is
// approved (else the closing would open it, not today); a second run
// changes nothing.
TEST(DailyDemo, EveryRamoEachDayTodayOpenLastMonthOnce) {
  RegisterPawnshopForms();
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  const std::string c = kit.Session().CompanyId();
  // The active branch works only Alhajas and Plata. The second branch has every ramo but is not
  // active, so it must get no records at all.
  kit.Exec("INSERT INTO *database*.[gr_business_units] ([Id],[Company],[Name],[xx_activo],[xx_ramo_alhajas],"
           "[xx_ramo_autos],[xx_ramo_plata],[xx_ramo_relojes],[xx_ramo_varios]) VALUES "
           "('b1','" + c + "','Centro',1,1,0,1,0,0),('b2','" + c + "','Cerrada',0,1,1,1,1,1)");
  // One row is approved on the day before today and must stay exactly as it is. The other is open
  // on an earlier day and must be approved. The text in LOG lets the test recognise both
  // afterwards.
  kit.Exec("INSERT INTO *database*.[xx_operacion_diaria] ([ID],[COMPANY],[UNIDAD_NEGOCIO],[FECHA],"
           "[RAMO_PRENDARIO],[STATUS],[CARTERA_BOVEDA],[LOG]) VALUES ('fix1','" + c +
           "','b1','2027-01-03','Alhajas',10,21200,'fijo'),('fix0','" + c +
           "','b1','2026-12-31','Alhajas',0,21400,'fijo')");
  // A fixed date makes the counts certain, and one early in January makes last month fall in the
  // year before.
  TKVRDateTime today;
  today.Year = 2027;
  today.Month = 1;
  today.Day = 4;
  today.Hour = 18;
  const auto first = SeedDemoDailyRecords(kit.Session(), today);
  // Alhajas gets 1, 2 and 4 January, as the 3rd is already there, and Plata gets 1 to 4, which
  // makes seven.
  EXPECT_EQ(first.size(), 7u + 2u + 1u + 1u) << "seven days, two sale lines, one monthly row, one day approved";

  std::vector<std::string> days;
  for (const auto& r : kit.Rows("SELECT [UNIDAD_NEGOCIO],[RAMO_PRENDARIO],[FECHA],[STATUS],[STATUS_REPORTES],"
                                "[STATUS_XMLS],[F23_PROCESADO],[F23A_PROCESADO],[F31_PROCESADO],[LOG] FROM "
                                "*database*.[xx_operacion_diaria] ORDER BY [RAMO_PRENDARIO],[FECHA]")) {
    // The date's first ten characters (MariaDB may add a time).
    const auto p = r.find('|', r.find('|') + 1);
    // p is the second bar, just before the date. The text is kept through the ten characters of
    // the date and taken up again at the next bar, which cuts out a time if there is one.
    days.push_back(r.substr(0, p + 11) + r.substr(r.find('|', p + 1)));
  }
  EXPECT_EQ(days, (std::vector<std::string>{
                      "b1|Alhajas|2026-12-31|10|10|10||||fijo",
                      "b1|Alhajas|2027-01-01|10|10|10|1|1|1|", "b1|Alhajas|2027-01-02|10|10|10|1|1|1|",
                      "b1|Alhajas|2027-01-03|10||||||fijo", "b1|Alhajas|2027-01-04|0||10|1|1|1|",
                      "b1|Plata|2027-01-01|10|10|10|1|1|1|", "b1|Plata|2027-01-02|10|10|10|1|1|1|",
                      "b1|Plata|2027-01-03|10|10|10|1|1|1|", "b1|Plata|2027-01-04|0||10|1|1|1|"}));

  // Runs the approval check on one Plata day and returns result and log in one text, so a pass
  // reads as OK and a blank. The day is found by a range up to the next one, which also holds when
  // the date carries a time.
  auto approve = [&](const std::string& day, const std::string& next) {
    const auto id = kit.Rows("SELECT [ID] FROM *database*.[xx_operacion_diaria] WHERE [RAMO_PRENDARIO]='Plata' AND "
                             "[FECHA]>='" + day + "' AND [FECHA]<'" + next + "'");
    if (id.size() != 1) return std::string("no record");
    TPELU_Utilities u;
    u.KVRUserSession = &kit.Session();
    std::string status, log;
    TKVRMoney4 dif, total;
    return u.ApproveOP(id[0], false, false, status, log, dif, total) + " " + log;
  };
  EXPECT_EQ(approve("2027-01-02", "2027-01-03"), "OK ") << "an approved day balances, its portfolio carried";
  EXPECT_EQ(approve("2027-01-03", "2027-01-04"), "OK ");
  const std::string open = approve("2027-01-04", "2027-01-05");
  EXPECT_EQ(open.rfind("ERROR \"No coinciden los Totales con el formato 23\n", 0), 0u) << open;
  EXPECT_NE(open.find("Valor esperado Ventas"), std::string::npos) << open;
  // The portfolio must balance even on the open day; otherwise correcting the sales total would
  // not be enough to approve it.
  EXPECT_EQ(open.find("Cartera"), std::string::npos) << "only the sales are off: " << open;

  EXPECT_EQ(kit.Rows("SELECT [Unidad_Negocio],[Ramo_prendario],[Capital],[Comision] FROM "
                     "*database*.[xx_operacion_diaria_5_1] WHERE [Fecha]>='2027-01-04' ORDER BY [Ramo_prendario]")
                .size(),
            2u);
  // The month before January 2027 is December 2026, so the year must go back as well.
  EXPECT_EQ(kit.Rows("SELECT [Unidad_negocio],[Anio],[Mes],[Status] FROM *database*.[xx_operacion_mensual]"),
            std::vector<std::string>{"b1|2026|12|0"});

  auto all = [&] {
    std::vector<std::string> out;
    for (const char* table : {"xx_operacion_diaria", "xx_operacion_diaria_5_1", "xx_operacion_mensual"})
      for (const auto& r : kit.Rows(std::string("SELECT * FROM *database*.[") + table + "] ORDER BY 1"))
        out.push_back(r);
    return out;
  };
  // Whole rows of the three tables are compared, so a second run that rewrote a value without
  // adding a row would show too.
  const auto before = all();
  EXPECT_TRUE(SeedDemoDailyRecords(kit.Session(), today).empty());
  EXPECT_EQ(all(), before) << "a second run changes no row";
}

}  // namespace
}  // namespace kvr
