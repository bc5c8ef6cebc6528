// The end of a branch's day: its treasury posting and the transfer to the
// corporate account, the confirmation that checks and closes the day, the
// cash drawer that reopens it and takes the posting back, each whole or not
// at all; and the wizard's buttons for them.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/foundation/KVR.DateTime.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"
#include "core/session/KVR.DailyOperationReview.h"
#include "core/session/KVR.ServerController.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "core/web/HeadlessDriver.h"
#include "pawnshop/KVRPawnshopForms.h"
#include "pawnshop/addon_pelu_formWendropDiariosQuery.h"
#include "pawnshop/closing/KVRDailyCash.h"
#include "pawnshop/closing/KVRDailyClosingLines.h"
#include "pawnshop/closing/KVRDailyConfirm.h"
#include "pawnshop/closing/KVRDailyDemoArchives.h"
#include "pawnshop/closing/KVRDailyLoad.h"
#include "pawnshop/closing/KVRDailyTreasury.h"
#include "pawnshop/closing/addon_pelu_formWendropDiariosWizardCierre.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using Rows = std::vector<std::string>;

// c1 is in both lists, which do different work. The first decides whether a confirmation posts at
// all. In the second the position counts: c1 stands second, after c9, which is where the 2 in
// Deposit2, WthDraw2 and Transfer2 comes from.
const char* const kSettings = "[PELU]\r\nTreasuryPostingCompanies=c1\r\nTreasuryTypeCompanies=c9,c1\r\n";

// Gives the day as yyyymmdd, the form TDay takes. The wizard tests use it because the wizard opens
// on the current day.
std::string Today() {
  const TKVRDateTime d = TKVRDateTime::Now();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.Year, d.Month, d.Day);
  return buf;
}

// Stored decimals read back alike on both databases.
std::string M(const std::string& stored) {
  // "1500" and "1500.0000" both become "1500.00". Empty text gives "-" and unreadable text comes
  // back behind a "?", so a bad value shows up in the failed comparison instead of passing for
  // zero.
  TKVRMoney4 m;
  return stored.empty() ? "-" : TKVRMoney4::TryParse(stored, m) ? m.ToString(2) : "?" + stored;
}

// The branch b1 of company c1 with its two accounts.
void Branch(testkit::TFormsTestKit& kit) {
  // With the fund at 0 the count has to match the deposit alone, and with xx_genera_si at 0 a
  // closed master row gets 10, not 11. Tests that need otherwise update this row.
  kit.Exec("INSERT INTO *database*.[gr_business_units] ([Id],[Company],[Name],[xx_genera_si],[xx_fondo_operativo],"
           "[xx_cuenta_cierre_caja_sucursal_a_corporativo],[xx_cuenta_cierre_caja_corporativo_destino]) "
           "VALUES ('b1','c1','Centro',0,0,'a1','a2')");
}

// One day of the branch: its lines, its master row, what was typed.
struct TDay {
  testkit::TFormsTestKit& Kit;
  TKVRClosingDay Day;
  // Makes the day ready to be typed and confirmed. Pass master = false when the row must be
  // missing or has already been made by a load. Failures are reported with EXPECT because gtest's
  // ASSERT macros cannot be used in a constructor.
  TDay(testkit::TFormsTestKit& kit, const std::string& day, bool master = true) : Kit(kit), Day{"b1", "c1", day} {
    TKVRClosingLinesMade made;
    EXPECT_EQ(EnsureDailyClosingLines(kit.Session(), "b1", "c1", day, made), "OK");
    // The row's id is "m" and the day without its first two digits, m260105 for 20260105, so
    // several days can live in one test.
    if (master)
      kit.Exec("INSERT INTO *database*.[xx_operacion_diaria_master] ([Id],[Company],[Unidad_negocio],[Fecha],[Status]) "
               "VALUES ('m" + day.substr(2) + "','c1','b1','" + DailyDayValue(day) + "',0)");
  }
  std::string Where() const {
    // A half-open range from the day to the next one, which finds the rows whatever time of day
    // Fecha may carry. It starts with a space and holds no OR, so callers can append further AND
    // conditions.
    return " WHERE [Fecha]>='" + DailyDayValue(Day.Day) + "' AND [Fecha]<'" + DailyNextDayValue(Day.Day) + "'";
  }
  // Typed amounts by catalogue position (concepts c, origins o), then the cash worked out.
  TKVRMoney4 Type(const std::vector<std::pair<int, std::string>>& concepts,
                  const std::vector<std::pair<int, std::string>>& origins, const std::string& remark = {}) {
    std::vector<std::string> texts;
    // The typed day keeps pointers into this vector. Without the reservation a push_back could
    // move the strings and leave the earlier pointers dangling; it covers 64 amounts in one call.
    texts.reserve(64);
    TKVRTypedDay typed;
    for (const auto& [k, amount] : concepts) {
      // The sign picks the column and is then dropped: "-200" is stored as 200 in Egreso, "1500"
      // as 1500 in Ingreso.
      const bool out = amount[0] == '-';
      texts.push_back(out ? amount.substr(1) : amount);
      (out ? typed.Concepts[k].Egreso : typed.Concepts[k].Ingreso) = &texts.back();
    }
    for (const auto& [k, amount] : origins) {
      const bool out = amount[0] == '-';
      texts.push_back(out ? amount.substr(1) : amount);
      (out ? typed.Origins[k].Egreso : typed.Origins[k].Ingreso) = &texts.back();
      // One remark goes to each origin typed in this call; without it the pointer stays unset.
      if (!remark.empty()) typed.Origins[k].Observaciones = &remark;
    }
    EXPECT_TRUE(StoreTypedLines(Kit.Session(), Day, typed));
    // Returns the day's deposit, and callers build their count from it. Concept 1 at 1000 with
    // origin 7 at 300 gives 700; origins 10 and 11 go in with their own sign, so 1000 with 10 and
    // -4 gives 1006.
    return ComputeCash(Kit.Session(), Day);
  }
  // The count as the wizard's edits hold it: an amount as pieces of 0.10.
  std::array<std::string, 13> Count(const TKVRMoney4& amount) const {
    std::array<std::string, 13> pieces;
    // Only the last slot is filled: 1500 becomes 15000 pieces. An amount with odd cents gives a
    // fraction, 10009.1 pieces for 1000.91, which is how a test can miss the count by a single
    // cent.
    pieces[12] = (amount * 10).ToText();
    return pieces;
  }
  std::string Status(const char* table) {
    // Lists the different statuses of the day's lines, lowest first, with NULL read as 0. "10"
    // means that all lines agree; "10,12" that some line stands apart.
    Rows r = Kit.Rows(std::string("SELECT DISTINCT COALESCE([Status],0) FROM *database*.[") + table + "]" + Where() +
                      " ORDER BY 1");
    std::string out;
    for (const auto& s : r) out += (out.empty() ? "" : ",") + s;
    return out;
  }
  // concept lines / origin lines / count / master status and deposit.
  std::string State() {
    // The kit joins the columns of a row with "|", so the status is what comes before the bar and
    // the deposit what follows it.
    Rows master = Kit.Rows("SELECT [Status],[Deposito_retiro] FROM *database*.[xx_operacion_diaria_master]" + Where());
    std::string m = "none";
    if (!master.empty()) {
      const auto bar = master[0].find('|');
      m = master[0].substr(0, bar) + " " + M(master[0].substr(bar + 1));
    }
    // A day closed with a deposit of 1500 reads "10/10/10/10 1500.00"; a day without a master row
    // ends in "none".
    return Status("xx_pelu_cierre_caja") + "/" + Status("xx_pelu_cierre_caja_origen") + "/" +
           Status("xx_pelu_cierre_caja_desglose") + "/" + m;
  }
  // The day's postings on the branch's account, signed, and how many.
  std::string Posted() {
    // Closings and reversals both end their reference with the day, so this finds the two kinds
    // together.
    Rows r = Kit.Rows("SELECT [Deposit],[Withdrawal] FROM *database*.[bank_transaction_detail] WHERE [Reference] LIKE '%" +
                      Day.Day + "'");
    TKVRMoney4 sum;
    for (const auto& row : r) {
      // Deposits count up and withdrawals down. A closing of 900 gives "1 900.00", and once
      // reversed "2 0.00", since the reversal is added and the first posting stays.
      const auto bar = row.find('|');
      sum += TKVRMoney4::Parse(row.substr(0, bar)) - TKVRMoney4::Parse(row.substr(bar + 1));
    }
    return std::to_string(r.size()) + " " + sum.ToString(2);
  }
};

// Calls Registra_tesoreria directly, without a confirmation around it, so that amount, record type
// and count status can be combined freely.
TEST(DailyTreasury, PostingsOfTheDayByAmountAndKind) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  Branch(kit);
  kit.Session().ParametersEntitySet(kSettings);
  const std::string d = "20260105";
  TDay day(kit, d);
  // Deposito_retiro ("" no master row), record type, count closed: the
  // transaction's type|total|reference and its line's deposit|withdrawal.
  const struct {
    const char* Stored;
    const char* Tipo;
    // A count already at status 10 stops the posting for type 0, as the last case shows.
    bool CountClosed;
    const char* Master;
    const char* Line;
  } cases[] = {
      {"1500", "0", false, "Deposit2|1500.00|Depósito cierre del día ", "1500.00|0.00"},
      {"-200", "0", false, "WthDraw2|200.00|Retiro cierre del día ", "0.00|200.00"},
      {"1500", "1", false, "WthDraw2|1500.00|Reversión por apertura de cierre del día ", "0.00|1500.00"},
      {"-200", "1", false, "Deposit2|200.00|Reversión por apertura de cierre del día ", "200.00|0.00"},
      {"0", "0", false, nullptr, nullptr},
      {"", "0", false, nullptr, nullptr},
      {"1500", "0", true, nullptr, nullptr},
  };
  // The direction comes from the sign and the record type together: type "1" reverses what type
  // "0" would post. So 1500 is a deposit under "0" and a withdrawal under "1", and -200 the other
  // way round.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Stored) + " " + c.Tipo);
    // Emptied for each case, so that a posting has to be the only one, has to take number 1 and
    // has to make its types anew.
    for (const char* t : {"bank_transaction_master", "bank_transaction_detail", "next_numbers",
                          "treasury_transaction_types"})
      kit.Exec(std::string("DELETE FROM *database*.[") + t + "]");
    // The row is not deleted for the "no master row" case: moved to company cX, it is out of reach
    // for the search by c1, and the next case can bring it back.
    kit.Exec(std::string("UPDATE *database*.[xx_operacion_diaria_master] SET [Company]='") +
             (*c.Stored ? "c1" : "cX") + "',[Deposito_retiro]=" + (*c.Stored ? c.Stored : "0"));
    kit.Exec(std::string("UPDATE *database*.[xx_pelu_cierre_caja_desglose] SET [Status]=") + (c.CountClosed ? "10" : "0"));
    // The answer is "OK" also when there is nothing to post, so only the tables tell the cases
    // apart.
    EXPECT_EQ(Registra_tesoreria(kit.Session(), day.Day, c.Tipo), "OK");
    const Rows master = kit.Rows(
        "SELECT [Treasury_Transaction_Type_Id],[Total_Amount],[Reference],[Destination_Account],[Status],[Number],[Id] "
        "FROM *database*.[bank_transaction_master]");
    if (!c.Master) {
      EXPECT_TRUE(master.empty());
      // Not even a number is used.
      EXPECT_TRUE(kit.Rows("SELECT [Id] FROM *database*.[next_numbers]").empty());
      continue;
    }
    // ASSERT, because the split below reads master[0].
    ASSERT_EQ(master.size(), 1u);
    std::vector<std::string> f;
    // Splits the row at its bars. The condition is <= so that an empty last column still gives a
    // field: "a|" yields "a" and "". At the end next is the size, and at = next + 1 stops the
    // loop.
    for (std::size_t at = 0, next; at <= master[0].size(); at = next + 1) {
      next = master[0].find('|', at);
      if (next == std::string::npos) next = master[0].size();
      f.push_back(master[0].substr(at, next - at));
    }
    // The total is positive in both directions, 200.00 for a stored -200; the direction is carried
    // by the type alone. The reference is the expected text with the day added.
    EXPECT_EQ(f[0] + "|" + M(f[1]) + "|" + f[2], std::string(c.Master) + d);
    EXPECT_EQ(f[3] + "|" + f[4] + "|" + f[5], "a1|10|1");  // approved, on the branch's account, the first number
    // The line is looked up by the master's Id, f[6], which checks the link between the two tables
    // as well.
    const Rows line = kit.Rows("SELECT [Deposit],[Withdrawal],[Bank_account_id],[Treasury_Transaction_Type_Id],[Reference],"
                               "[Company] FROM *database*.[bank_transaction_detail] WHERE [Bank_Transaction_Id]='" + f[6] + "'");
    ASSERT_EQ(line.size(), 1u);
    const auto bar = line[0].find('|'), bar2 = line[0].find('|', bar + 1);
    // The two amounts go through M because databases may write decimals differently; the other
    // columns are compared as they are read.
    EXPECT_EQ(M(line[0].substr(0, bar)) + "|" + M(line[0].substr(bar + 1, bar2 - bar - 1)), c.Line);
    EXPECT_EQ(line[0].substr(bar2 + 1), "a1|" + f[0] + "|" + f[2] + "|c1");
    // The counter holds the last number used, not the next one: after the first posting it stands
    // at 1.
    EXPECT_EQ(kit.Rows("SELECT [Bank_Transactions] FROM *database*.[next_numbers] WHERE [Company]='c1'"), Rows{"1"});
  }
  // The company's types are made once, by its place in the list.
  kit.Exec("UPDATE *database*.[xx_pelu_cierre_caja_desglose] SET [Status]=0");
  // The last case left 1500 on the master row, so opening the count is enough for both calls to
  // post. Registra_tesoreria itself does not refuse a repeated call: there are two transactions
  // afterwards, but still three types.
  EXPECT_EQ(Registra_tesoreria(kit.Session(), day.Day, "0"), "OK");
  EXPECT_EQ(Registra_tesoreria(kit.Session(), day.Day, "0"), "OK");
  EXPECT_EQ(kit.Rows("SELECT [Id],[Type],[Description],[Company] FROM *database*.[treasury_transaction_types] ORDER BY [Id]"),
            (Rows{"Deposit2|Deposit|Depósito cuenta virtual OP|c1", "Transfer2|Transfer|Transferencia OP-Corporativo|c1",
                  "WthDraw2|WithDrawal|Retiro cuenta virtual OP|c1"}));
  EXPECT_EQ(kit.Rows("SELECT [Number] FROM *database*.[bank_transaction_master] ORDER BY [Number]"), (Rows{"1", "2"}));
  // A company outside the type list posts without a type.
  kit.Session().ParametersEntitySet("[PELU]\r\nTreasuryTypeCompanies=c9\r\n");
  // With c9 alone in the list c1 has no position to build an id from. The settings name no posting
  // companies either, yet the call posts: that list is not looked at here.
  EXPECT_EQ(Registra_tesoreria(kit.Session(), day.Day, "0"), "OK");
  EXPECT_EQ(kit.Rows("SELECT COALESCE([Treasury_Transaction_Type_Id],'none') FROM *database*.[bank_transaction_master] "
                     "WHERE [Number]=3"),
            Rows{"none"});
  // A branch without its account posts nothing.
  kit.Exec("UPDATE *database*.[gr_business_units] SET [xx_cuenta_cierre_caja_sucursal_a_corporativo]=NULL");
  // The day still has 1500 to post, so it is the missing account that stops it, and the count
  // below stays at 3.
  EXPECT_EQ(Registra_tesoreria(kit.Session(), day.Day, "0"),
            "Error: Faltan configurar las cuentas bancarias de la sucursal para realizar el registro.");
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[bank_transaction_master]"), Rows{"3"});
}

// The transfer is only prepared: status 0, no total and no detail line, but with its number
// already taken.
TEST(DailyTreasury, TheDepositTransferWaitsForItsAmount) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  Branch(kit);
  kit.Session().ParametersEntitySet(kSettings);
  TDay day(kit, "20260105");
  std::string id;
  ASSERT_EQ(PrepareDailyBankDeposit(kit.Session(), day.Day, id), "OK");
  EXPECT_EQ(kit.Rows("SELECT [Treasury_Transaction_Type_Id],[Origin_Account],[Destination_Account],[Status],[Number],"
                     "CASE WHEN [Total_Amount] IS NULL THEN 'none' ELSE 'set' END FROM *database*.[bank_transaction_master] "
                     "WHERE [Id]='" + id + "'"),
            Rows{"Transfer2|a1|a2|0|1|none"});
  EXPECT_TRUE(kit.Rows("SELECT [Id] FROM *database*.[bank_transaction_detail]").empty());
  // An empty account counts as missing, just as NULL does for the wizard's button further down.
  kit.Exec("UPDATE *database*.[gr_business_units] SET [xx_cuenta_cierre_caja_corporativo_destino]=''");
  EXPECT_EQ(PrepareDailyBankDeposit(kit.Session(), day.Day, id), kDailyTreasuryNoAccounts);
  // The id of the earlier transfer must not survive a refusal, or the caller could open the wrong
  // transaction.
  EXPECT_EQ(id, "");
  // Still 1 from the first transfer: a refused one takes no number.
  EXPECT_EQ(kit.Rows("SELECT [Bank_Transactions] FROM *database*.[next_numbers]"), Rows{"1"});
}

// Runs the confirmation through a table of days and compares three things: the answer, the state
// of the day's rows and the postings. A refused day has to keep its rows at 0 and post nothing.
TEST(DailyConfirm, TheChecksAndWhatTheClosingWrites) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  Branch(kit);
  // The two sides of the count's tolerance: a difference of 0.90 still closes the day, one of 0.91
  // does not.
  const TKVRMoney4 fineCoins = TKVRMoney4::Parse("0.90"), tooMany = TKVRMoney4::Parse("0.91");
  // Each case its own day: the set-up (typing, count), then the outcome,
  // the day's state and its postings.
  const struct {
    const char* Name;
    // Runs after the day's lines exist and returns the count to confirm with. It may also change
    // the branch, which the loop sets back before each case.
    std::function<std::array<std::string, 13>(TDay&)> Setup;
    const char* Status;
    const char* State;
    const char* Posted;
    // The last two members have defaults, so a case names them only where it differs.
    bool Master = true;
    const char* Settings = kSettings;
  } cases[] = {
      {"deposit", [](TDay& d) { return d.Count(d.Type({{1, "1500"}}, {})); }, "OK", "10/10/10/10 1500.00", "1 1500.00"},
      {"withdrawal covered by the fund",
       [](TDay& d) {
         // The drawer should hold the deposit and the fund together: -200 + 500 = 300, counted as
         // 3000 pieces of 0.10. The day closes although its deposit is negative.
         d.Kit.Exec("UPDATE *database*.[gr_business_units] SET [xx_fondo_operativo]=500");
         return d.Count(d.Type({{1, "-200"}}, {}) + TKVRMoney4::Parse("500"));
       },
       "OK", "10/10/10/10 -200.00", "1 -200.00"},
      {"counted 0.90 over", [&](TDay& d) { return d.Count(d.Type({{1, "1000"}}, {}) + fineCoins); }, "OK",
       "10/10/10/10 1000.00", "1 1000.00"},
      {"counted 0.91 over", [&](TDay& d) { return d.Count(d.Type({{1, "1000"}}, {}) + tooMany); },
       "Los importes del desglose de efectivo no coinciden, verifique", "0/0/0/0 1000.00", "0 0.00"},
      {"receivable without remarks", [](TDay& d) { return d.Count(d.Type({{1, "1000"}}, {{7, "300"}})); },
       "Capture el campo de observaciones para el rubro de Cuentas por Cobrar", "0/0/0/0 700.00", "0 0.00"},
      {"receivable with remarks", [](TDay& d) { return d.Count(d.Type({{1, "1000"}}, {{7, "300"}}, "cliente")); },
       "OK", "10/10/10/10 700.00", "1 700.00"},
      {"second receivable needs no remarks", [](TDay& d) { return d.Count(d.Type({{1, "1000"}}, {{16, "300"}})); },
       "OK", "10/10/10/10 700.00", "1 700.00"},
      {"unbalanced",
       [](TDay& d) {
         // The count is taken before the change below, so it still matches the stored deposit. The
         // refusal then comes from the totals, which are 10 apart, and not from the count.
         const auto count = d.Count(d.Type({{1, "1000"}}, {}));
         // A means line typed after the cash was worked out.
         d.Kit.Exec("UPDATE *database*.[xx_pelu_cierre_caja_origen] SET [Ingreso]=10" + d.Where() +
                    " AND [Concepto]='Tarjeta Débito'");
         return count;
       },
       "Los importes no coinciden, verifique", "0/0/0/0 1000.00", "0 0.00"},
      {"surplus and advance funding",
       [](TDay& d) { return d.Count(d.Type({{1, "1000"}}, {{11, "10"}, {10, "-4"}})); }, "OK",
       "10/10/10/10 1006.00", "1 1006.00"},
      {"no master row", [](TDay& d) { return d.Count(d.Type({{1, "1000"}}, {})); }, "OK", "10/10/10/none", "0 0.00",
       false},
      {"other company", [](TDay& d) { return d.Count(d.Type({{1, "1000"}}, {})); }, "OK", "10/10/10/10 1000.00",
       "0 0.00", true, "[PELU]\r\nTreasuryPostingCompanies=c9\r\n"},
      {"other income invoiced by a branch that does not invoice",
       [](TDay& d) { return d.Count(d.Type({{1, "1000"}}, {})); }, "OK", "10/10/10/10 1000.00", "1 1000.00", true,
       "[PELU]\r\nTreasuryPostingCompanies=c1\r\ngenerateCFDI_Otros=on\r\n"},
      {"branch invoicing the day",
       [](TDay& d) {
         // Here the master row closes at 11 instead of 10 while the lines still get 10.
         d.Kit.Exec("UPDATE *database*.[gr_business_units] SET [xx_genera_si]=1");
         return d.Count(d.Type({{1, "1000"}}, {}));
       },
       "OK", "10/10/10/11 1000.00", "1 1000.00"},
      {"both",
       [](TDay& d) {
         // The branch's flag and the generateCFDI_Otros setting together also move the concept
         // lines to 11. The setting alone, in an earlier case, changes nothing.
         d.Kit.Exec("UPDATE *database*.[gr_business_units] SET [xx_genera_si]=1");
         return d.Count(d.Type({{1, "1000"}}, {}));
       },
       "OK", "11/10/10/11 1000.00", "1 1000.00", true, "[PELU]\r\nTreasuryPostingCompanies=c1\r\ngenerateCFDI_Otros=on\r\n"},
      {"an invoiced line",
       [](TDay& d) {
         // The line already at 12 must keep that status while the others go to 10, hence "10,12".
         const auto count = d.Count(d.Type({{1, "1000"}}, {}));
         d.Kit.Exec("UPDATE *database*.[xx_pelu_cierre_caja] SET [Status]=12,[purchases_sales_id]='ps1'" + d.Where() +
                    " AND [Concepto]='Telemedic'");
         return count;
       },
       "OK", "10,12/10/10/10 1000.00", "1 1000.00"},
      {"without the branch's account",
       [](TDay& d) {
         // The refusal comes from the treasury posting, so this case also shows that a failed
         // posting leaves the lines and the master row open.
         d.Kit.Exec("UPDATE *database*.[gr_business_units] SET [xx_cuenta_cierre_caja_sucursal_a_corporativo]=NULL");
         return d.Count(d.Type({{1, "1000"}}, {}));
       },
       "Error: Faltan configurar las cuentas bancarias de la sucursal para realizar el registro.", "0/0/0/0 1000.00",
       "0 0.00"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Undoes what the previous case changed on the branch; the days differ from case to case, but
    // the branch is shared.
    kit.Exec("UPDATE *database*.[gr_business_units] SET [xx_genera_si]=0,[xx_fondo_operativo]=0,"
             "[xx_cuenta_cierre_caja_sucursal_a_corporativo]='a1'");
    kit.Session().ParametersEntitySet(c.Settings);
    char day[16];
    // Case 1 runs on 20260201, case 2 on 20260202 and so on. The table must not outgrow the days
    // of the month.
    std::snprintf(day, sizeof day, "202602%02d", ++n);
    TDay d(kit, day, c.Master);
    const auto pieces = c.Setup(d);
    const TKVRDailyConfirmation out = ConfirmDailyClosing(kit.Session(), d.Day, &pieces);
    EXPECT_EQ(out.Status, c.Status);
    EXPECT_EQ(d.State(), c.State);
    EXPECT_EQ(d.Posted(), c.Posted);
    // The flag belongs to the count check alone; the other refusals leave it false.
    EXPECT_EQ(out.CountMismatch, std::string(c.Name) == "counted 0.91 over");
    if (out.Status == "OK") {
      // A closed day is not closed twice.
      EXPECT_EQ(ConfirmDailyClosing(kit.Session(), d.Day, &pieces).Status, kDailyClosingAlreadyClosed);
      // The refused second confirmation must not have posted again.
      EXPECT_EQ(d.Posted(), c.Posted);
    }
  }
}

TEST(DailyConfirm, TheForeignDepositAndTheSalesFromOtherBranches) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  Branch(kit);
  kit.Session().ParametersEntitySet(kSettings);
  TDay d(kit, "20260301");
  // Origin 5 is taken off the concepts: 1000 - 250 leaves the deposit of 750 expected below.
  const auto pieces = d.Count(d.Type({{1, "1000"}}, {{5, "250"}}));
  // The sales rows below point at this line by its Id, so it has to be read back first. The [0]
  // relies on the day having a line of that name.
  const std::string received =
      kit.Rows("SELECT [Id] FROM *database*.[xx_pelu_cierre_caja_origen]" + d.Where() +
               " AND [Concepto]='Ventas de Terceros (Suc. propias)'")[0];
  // Two sales on the same line that differ only in Aplicar, so nothing else can explain why v1
  // closes and v2 stays open.
  kit.Exec("INSERT INTO *database*.[xx_pelu_cierre_caja_ventas] ([Id],[Company],[Linea],[Cierre_caja_destino_Id],"
           "[Aplicar],[Status]) VALUES ('v1','c1',1,'" + received + "',1,0),('v2','c1',2,'" + received + "',0,0)");
  const TKVRDailyConfirmation out = ConfirmDailyClosing(kit.Session(), d.Day, &pieces);
  EXPECT_EQ(out.Status, "OK");
  EXPECT_TRUE(out.DepositSlipReminder);
  EXPECT_EQ(out.Deposit.ToString(2), "750.00");
  // Only the applied sale closes with the day.
  EXPECT_EQ(kit.Rows("SELECT [Id],[Status] FROM *database*.[xx_pelu_cierre_caja_ventas] ORDER BY [Id]"),
            (Rows{"v1|10", "v2|0"}));
  // DISTINCT with a single expected row means that all of the day's origin lines carry the user
  // who confirmed.
  EXPECT_EQ(kit.Rows("SELECT DISTINCT [Last_edit_user] FROM *database*.[xx_pelu_cierre_caja_origen]" + d.Where()),
            Rows{kit.Session().UserId()});
}

// The drawer takes the posting back only for a closed day of a company
// that posts its closings.
TEST(DailyConfirm, TheDrawerTakesThePostingBackOnlyWhereThereIsOne) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  Branch(kit);
  const struct {
    const char* Settings;
    // When false the day is typed but left open, and reopening must still answer "OK" without
    // posting.
    bool Close;
    const char* PostedClosed;
    const char* PostedReopened;
  } cases[] = {
      {kSettings, true, "1 900.00", "2 0.00"},
      {"[PELU]\r\nTreasuryPostingCompanies=c9\r\n", true, "0 0.00", "0 0.00"},
      {kSettings, false, "0 0.00", "0 0.00"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(++n);
    kit.Session().ParametersEntitySet(c.Settings);
    // One digit is added to "2026070", so this form of the day holds for at most nine cases.
    TDay d(kit, "2026070" + std::to_string(n));
    const auto pieces = d.Count(d.Type({{1, "900"}}, {}));
    if (c.Close) {
      ASSERT_EQ(ConfirmDailyClosing(kit.Session(), d.Day, &pieces).Status, "OK");
    }
    EXPECT_EQ(d.Posted(), c.PostedClosed);
    bool wasClosed = false;
    EXPECT_EQ(ReopenDailyClosing(kit.Session(), d.Day, wasClosed), "OK");
    // Tells the caller whether there was a closing to undo, also where the company posts nothing.
    EXPECT_EQ(wasClosed, c.Close);
    // Only the three line statuses are compared: the master row keeps its 10 after a reopening,
    // whereas a day that was not closed still has 0.
    EXPECT_EQ(d.State().substr(0, 6), "0/0/0/");
    EXPECT_EQ(d.Posted(), c.PostedReopened);
  }
}

// Random typing and counts: a day closes only when it balances and its
// count matches; closed, its postings add up to its deposit, reopened to
// nothing, and an invoiced line stays invoiced through both.
TEST(DailyConfirm, ClosingAndReopeningKeepTheTreasuryInStepWithTheDay) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  Branch(kit);
  kit.Session().ParametersEntitySet(kSettings);
  // A fixed seed, so that a failing round comes back when the same build is run again.
  std::mt19937 rng(67);
  // Gives an amount from 0.00 up to one cent below the limit. Raw values have four decimals, hence
  // the factor 100: 12345 cents become raw 1234500, or 123.45.
  auto amount = [&](int cents) { return TKVRMoney4::FromRaw(static_cast<std::int64_t>(rng() % cents) * 100).ToText(); };
  for (int round = 1; round <= 12; ++round) {
    SCOPED_TRACE(round);
    char day[16];
    std::snprintf(day, sizeof day, "202604%02d", round);
    TDay d(kit, day);
    kit.Exec("UPDATE *database*.[gr_business_units] SET [xx_fondo_operativo]=" + amount(100000));
    const TKVRMoney4 deposit = d.Type({{1, amount(300000)}, {2, "-" + amount(50000)}, {3, amount(20000)}},
                                      {{0, amount(40000)}, {11, amount(1000)}, {10, "-" + amount(1000)}});
    // Marked as invoiced before the first confirmation, so both the closing and the reopening have
    // to step around it.
    kit.Exec("UPDATE *database*.[xx_pelu_cierre_caja] SET [Status]=12,[purchases_sales_id]='ps" + std::to_string(round) +
             "'" + d.Where() + " AND [Concepto]='Certificados'");
    // Rounds 4, 8 and 12 get a line that is 1 too high after the deposit was worked out, so they
    // must be refused whatever their count.
    if (round % 4 == 0)  // now and then a means line typed behind the cash's back
      kit.Exec("UPDATE *database*.[xx_pelu_cierre_caja_origen] SET [Ingreso]=[Ingreso]+1" + d.Where() +
               " AND [Concepto]='Tarjeta Crédito'");
    // Read back from the table, so the count is built from the value the confirmation will find.
    const TKVRMoney4 fund = TKVRMoney4::Parse(kit.Rows("SELECT [xx_fondo_operativo] FROM *database*.[gr_business_units]")[0]);
    // One of 25 steps of 0.10: a remainder of 0 gives -1.20, 12 gives 0.00 and 24 gives 1.20. Both
    // sides of the 0.90 tolerance can therefore come up.
    const TKVRMoney4 off = TKVRMoney4::FromRaw((static_cast<std::int64_t>(rng() % 25) - 12) * 1000);  // -1.20 .. 1.20
    const auto pieces = d.Count(deposit + fund + off);
    const TKVRDailyConfirmation out = ConfirmDailyClosing(kit.Session(), d.Day, &pieces);
    // Worked out from the test's own figures, independently of the answer. An offset of -0.90
    // still closes, one of 1.00 does not.
    const bool shouldClose = round % 4 != 0 && off.Abs() <= TKVRMoney4::Parse("0.90");
    EXPECT_EQ(out.Status == "OK", shouldClose) << out.Status;
    if (!shouldClose) {
      // The first nine characters are the line statuses; the 12 was set above, not by the refused
      // confirmation.
      EXPECT_EQ(d.State().substr(0, 9), "0,12/0/0/");
      EXPECT_EQ(d.Posted(), "0 0.00");
      continue;
    }
    EXPECT_EQ(d.State(), "10,12/10/10/10 " + deposit.ToString(2));
    // A deposit of exactly zero closes the day without a transaction, so the count is then 0.
    EXPECT_EQ(d.Posted(), std::string(deposit.IsZero() ? "0 " : "1 ") + deposit.ToString(2));
    bool wasClosed = false;
    EXPECT_EQ(ReopenDailyClosing(kit.Session(), d.Day, wasClosed), "OK");
    EXPECT_TRUE(wasClosed);
    EXPECT_EQ(d.State(), "0,12/0/0/10 " + deposit.ToString(2));
    // Only the sum is compared, from the blank on: there are two postings after a reversal, but
    // none if the deposit was zero.
    EXPECT_EQ(d.Posted().substr(d.Posted().find(' ')), " 0.00");
    // The same count must be accepted again, since reopening changes neither the deposit nor the
    // fund.
    EXPECT_EQ(ConfirmDailyClosing(kit.Session(), d.Day, &pieces).Status, "OK");
    EXPECT_EQ(d.State(), "10,12/10/10/10 " + deposit.ToString(2));
    EXPECT_EQ(d.Posted().substr(d.Posted().find(' ')), " " + deposit.ToString(2));
  }
}

// The confirmation, then the drawer, broken at each of their writes: the
// day as it was, nothing posted, no number used; then each runs whole. And
// the confirmation ended by a crash at a write: all of it or none.
// What the user is told by a step answering "OK" or an error: nothing, or the
// error. Not inlined: inlined into the events below, GCC 12 at -O2 takes the
// answer's string for uninitialised (-Wmaybe-uninitialized, a false alarm).
[[gnu::noinline]] std::string ToldBy(const std::string& status) { return status == "OK" ? std::string() : status; }

// The branch with its settings and the treasury's next number 8.
void BranchNumberedFrom8(testkit::TFormsTestKit& kit) {
  Branch(kit);
  kit.Session().ParametersEntitySet(kSettings);
  // The counter stores the last number used, so 7 makes the next posting number 8.
  kit.Exec("INSERT INTO *database*.[next_numbers] ([Id],[Company],[Bank_Transactions]) VALUES ('n1','c1',7)");
}

// Describes one event for the all-or-nothing checks: the tables concerned, the session to run in
// and the event itself. The list covers the day's rows as well as the treasury's, because one
// closing writes to both. The kit is captured by reference and has to outlive the result.
testkit::TAllOrNothing DailyEvent(testkit::TFormsTestKit& kit, std::function<std::string()> event) {
  testkit::TAllOrNothing e;
  e.Tables = {"xx_pelu_cierre_caja",     "xx_pelu_cierre_caja_origen", "xx_pelu_cierre_caja_desglose",
              "xx_operacion_diaria_master", "next_numbers",            "bank_transaction_master",
              "bank_transaction_detail",  "treasury_transaction_types", "xx_pelu_cierre_caja_ventas"};
  e.Arrange = [&kit]() -> TKVRUserSession& { return kit.Session(); };
  e.Event = std::move(event);
  return e;
}

TEST(DailyConfirm, ClosingAndReopeningAreAllOrNothing) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  BranchNumberedFrom8(kit);
  TDay d(kit, "20260501");
  const auto pieces = d.Count(d.Type({{1, "1500"}}, {{0, "300"}}));
  // Gives an empty text on success, as ToldBy does, so that the check on Told below can simply ask
  // for "".
  const auto close = [&] {
    return ToldBy(ConfirmDailyClosing(kit.Session(), d.Day, &pieces).Status);
  };
  const auto reopen = [&] {
    bool closed = false;
    // An exception from the reopening is turned into the text the user would be told, so that it
    // counts as a reported failure and does not end the test.
    try {
      return ToldBy(ReopenDailyClosing(kit.Session(), d.Day, closed));
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
  };
  // The order matters: the reopening needs the closed day that the first event leaves behind.
  for (const auto& event : {std::function<std::string()>(close), std::function<std::string()>(reopen)}) {
    const auto r = testkit::AllOrNothing(kit, DailyEvent(kit, event));
    EXPECT_EQ(r.Told, "");
    // Guards against a pass that proves nothing: with few or no writes there would be hardly a
    // place to break the event.
    EXPECT_GT(r.Writes, 5);
  }
  // Closed (number 8), then reopened (number 9): posted and taken back.
  EXPECT_EQ(d.State(), "0/0/0/10 1200.00");
  EXPECT_EQ(d.Posted(), "2 0.00");
  EXPECT_EQ(kit.Rows("SELECT [Number] FROM *database*.[bank_transaction_master] ORDER BY [Number]"), (Rows{"8", "9"}));
}

// A crash leaves no chance to tidy up in code, so here the database alone must keep the closing's
// writes together.
TEST(DailyConfirm, AClosingEndedByACrashIsStoredWholeOrNotAtAll) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  BranchNumberedFrom8(kit);
  TDay d(kit, "20260501");
  const auto pieces = d.Count(d.Type({{1, "1500"}}, {{0, "300"}}));
  testkit::CrashAllOrNothing(
      kit,
      DailyEvent(kit,
                 [&] { return ToldBy(ConfirmDailyClosing(kit.Session(), d.Day, &pieces).Status); }),
      [&] {
        // When the closing is stored, its number is 8 and there is just one: attempts cut short
        // before it have left no transaction and no gap.
        EXPECT_EQ(kit.Rows("SELECT [Number] FROM *database*.[bank_transaction_master]"), Rows{"8"});
        EXPECT_EQ(d.State().substr(0, 2), "10");
      });
}

// The demo's day before, loaded from its archives, counted and closed with
// its posting as its branch closes it.
TEST(DailyConfirm, TheDemoDayBeforeIsClosedWithItsPosting) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  Branch(kit);
  // The demo day is counted and closed with this fund, so it is set before the load.
  kit.Exec("UPDATE *database*.[gr_business_units] SET [xx_ramo_alhajas]=1,[xx_fondo_operativo]=20000");
  kit.Session().ParametersEntitySet(kSettings);
  kit.Session().KVRServerController->FilesDirectory = kit.TempDir() + "/files/";
  TKVRDateTime day = TKVRDateTime::Now();
  // Only the date is replaced, which fixes the day at 20260310 whatever the day of the run.
  day.Year = 2026, day.Month = 3, day.Day = 10;
  // Opened as binary so that the XML reaches the loader byte for byte.
  std::ifstream in(std::string(KVR_CFDI_REFERENCE) + "/cfdi33-valid.xml", std::ios::binary);
  const std::vector<TKVRDailySampleReport> cfdi = {
      {"a.xml", std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())}};
  const auto done = LoadDemoDailyDay(kit.Session(), "b1", day, kit.TempDir() + "/muestras", cfdi);
  // ASSERT, because done.back() below would be undefined on an empty vector.
  ASSERT_FALSE(done.empty());
  // Wraps the day the load has made: no second master row is inserted, as the load has already
  // written one.
  TDay d(kit, "20260310", false);
  // The deposit depends on the demo's archives, so it is read from the table and then compared
  // with the message, the state and the posting.
  const std::string deposit = M(kit.Rows("SELECT [Deposito_retiro] FROM *database*.[xx_operacion_diaria_master]")[0]);
  EXPECT_EQ(done.back(), "day 20260310 closed, its deposit of " + deposit + " posted");
  EXPECT_EQ(d.State(), "10/10/10/10 " + deposit);
  EXPECT_EQ(d.Posted(), "1 " + deposit);
  // Once: a second start finds the day made.
  EXPECT_TRUE(LoadDemoDailyDay(kit.Session(), "b1", day, kit.TempDir() + "/muestras", cfdi).empty());
}

// The wizard of the branch on today's day.
struct TWizard {
  testkit::TFormsTestKit& Kit;
  web::HeadlessDriver D;
  TfrmAddon_pelu_formWendropDiariosWizardCierre* W = nullptr;
  // Prepares everything the wizard needs and opens it as a user would: rights and branch rows
  // first, then the list, the branch selected in it and its edit button.
  explicit TWizard(testkit::TFormsTestKit& kit) : Kit(kit), D(kit) {
    RegisterPawnshopForms();
    for (const char* f : {"frmAddon_pelu_formWendropDiariosQuery", "frmAddon_pelu_formWendropDiariosWizardCierre"})
      kit.Letters(f, "AEIDV");
    kit.Exec("INSERT INTO *database*.[business_units] ([Id],[Company],[Code],[Name]) VALUES ('b1','c1','B1','Centro')");
    Branch(kit);
    kit.Exec("INSERT INTO *database*.[security_group_business_units] ([Id],[Group_Id],[Business_Unit_Id]) "
             "VALUES ('s1','kgu1','b1')");
    kit.OpenList<TfrmAddon_pelu_formWendropDiariosQuery>(D);
    // Given to the session of the driver's application, the one the wizard works in.
    kit.Data(D.App()).KVRUserSession().ParametersEntitySet(kSettings);
    EXPECT_EQ(D.Fire("gridDataQuery", "select", "b1").Status, 200);
    EXPECT_EQ(D.Fire("gridDataQuery", "btn", "edit").Status, 200);
    // Stays null if another form is in front. A constructor cannot use ASSERT, so each test checks
    // W before using it.
    W = dynamic_cast<TfrmAddon_pelu_formWendropDiariosWizardCierre*>(D.ActiveForm());
  }
  std::string Alert() {
    const auto* dialog = D.App().Dialog();
    // No open dialog reads as an empty text.
    return dialog ? dialog->Text : std::string();
  }
  void Select(web::TIWTabPage& tab) {
    // The pager is driven by position, so the tab is looked up by its address; the tests need not
    // know the order of the pages.
    const auto pages = W->tabsPager.Pages();
    for (std::size_t at = 0; at < pages.size(); ++at)
      if (pages[at] == &tab) {
        ASSERT_EQ(D.Fire("tabsPager", "select", std::to_string(at)).Status, 200);
      }
  }
  void Type(web::TIWTabPage& tab, const std::string& edit, const std::string& text) {
    // Selects the page, puts the text in and then fires the change, which is the event the form
    // reacts to. An ASSERT that fails in here leaves only this helper, not the calling test.
    Select(tab);
    D.Set(edit, text);
    ASSERT_EQ(D.Fire(edit, "change").Status, 200) << edit;
  }
};

TEST(DailyConfirm, TheWizardClosesTheDayAndItsDrawerReopensIt) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  TKVRDailyOperationReview review;
  review.CashDrawerPassword = "Cajón 1";
  // Set for the whole process and not for one session, so the test puts the default back at its
  // end.
  SetDailyOperationReview(review);
  TWizard w(kit);
  ASSERT_NE(w.W, nullptr);
  // Supplies the master row for the day and gives access to its state; the amounts are typed
  // through the wizard this time.
  TDay day(kit, Today());
  w.Type(w.W->tabMTC, "ediIngresoRecargas", "1500");
  // One piece of 1000 and one of 500 make up the 1500 typed before.
  w.Type(w.W->tabDesgloseEfectivo, "ediCant1000", "1");
  w.Type(w.W->tabDesgloseEfectivo, "ediCant500", "1");
  EXPECT_TRUE(w.W->btnToolBarApprove.Enabled);

  // Unchecked: nothing recomputed, nothing written.
  ASSERT_EQ(w.D.Fire("btnToolBarApprove", "click").Status, 200);
  // The click only asks; the closing runs once the question is answered.
  ASSERT_EQ(w.D.Confirm(true).Status, 200);
  EXPECT_EQ(w.Alert(), "Confirme el check box de aprobación");
  EXPECT_EQ(day.State(), "0/0/0/0 1500.00");
  w.D.SetChecked("chkConfirma", true);
  ASSERT_EQ(w.D.Fire("btnToolBarApprove", "click").Status, 200);
  ASSERT_EQ(w.D.Confirm(true).Status, 200);
  EXPECT_EQ(day.State(), "10/10/10/10 1500.00");
  // The edit shows the amount with a thousands separator, while the state reads the stored value
  // as 1500.00.
  EXPECT_EQ(w.W->ediDepositoRetiro.Text, "1,500.00");
  EXPECT_FALSE(w.W->btnToolBarApprove.Enabled);
  // The approve no longer offered, a forged one is refused by the page.
  EXPECT_EQ(w.D.Fire("btnToolBarApprove", "click").Status, 403);

  // The drawer: a wrong password changes nothing, the right one reopens.
  w.Select(w.W->tabUtils);
  // The password is compared exactly: a lower-case first letter, a trailing blank and an empty
  // entry are all turned away.
  for (const char* wrong : {"cajón 1", "Cajón 1 ", ""}) {
    w.D.Set("ediPassCajon", wrong);
    ASSERT_EQ(w.D.Fire("btnCajonDinero", "click").Status, 200);
    EXPECT_EQ(w.Alert(), "Contraseña inválida") << wrong;
    EXPECT_EQ(day.State(), "10/10/10/10 1500.00");
  }
  w.D.Set("ediPassCajon", "Cajón 1");
  ASSERT_EQ(w.D.Fire("btnCajonDinero", "click").Status, 200);
  EXPECT_EQ(w.Alert(), "Cajón de dinero activado");
  // The password is cleared once it has been used, so the later attempt has to enter it again.
  EXPECT_EQ(w.W->ediPassCajon->Text, "");
  // The master row keeps its status; the day's lines are open again.
  EXPECT_EQ(day.State(), "0/0/0/10 1500.00");
  EXPECT_TRUE(w.W->btnToolBarApprove.Enabled);
  // An open day reopened again takes nothing back.
  w.D.Set("ediPassCajon", "Cajón 1");
  ASSERT_EQ(w.D.Fire("btnCajonDinero", "click").Status, 200);
  EXPECT_EQ(w.Alert(), "Cajón de dinero activado");
  SetDailyOperationReview({});
}

// The same way through the wizard, but looking at the treasury: one posting when the day closes
// and its reversal when the drawer opens.
TEST(DailyConfirm, TheWizardPostsTheDayAndTheDrawerTakesItBack) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  TKVRDailyOperationReview review;
  review.CashDrawerPassword = "abre";
  SetDailyOperationReview(review);
  TWizard w(kit);
  ASSERT_NE(w.W, nullptr);
  TDay day(kit, Today());
  w.Type(w.W->tabMTC, "ediIngresoRecargas", "800");
  w.Type(w.W->tabDesgloseEfectivo, "ediCant500", "1");
  // 1 x 500 and 3 x 100 match the 800 typed.
  w.Type(w.W->tabDesgloseEfectivo, "ediCant100", "3");
  w.D.SetChecked("chkConfirma", true);
  ASSERT_EQ(w.D.Fire("btnToolBarApprove", "click").Status, 200);
  ASSERT_EQ(w.D.Confirm(true).Status, 200);
  EXPECT_EQ(day.State(), "10/10/10/10 800.00");
  EXPECT_EQ(day.Posted(), "1 800.00");
  w.Select(w.W->tabUtils);
  w.D.Set("ediPassCajon", "abre");
  ASSERT_EQ(w.D.Fire("btnCajonDinero", "click").Status, 200);
  EXPECT_EQ(day.Posted(), "2 0.00");
  // Counted short: the count's step is shown and the day stays open.
  w.Type(w.W->tabDesgloseEfectivo, "ediCant100", "2");
  // Leaves the count's page first, so that finding it active afterwards proves that the refusal
  // brought it up. The count is now 700 against 800.
  w.Select(w.W->tabMTC);
  ASSERT_EQ(w.D.Fire("btnToolBarApprove", "click").Status, 200);
  ASSERT_EQ(w.D.Confirm(true).Status, 200);
  EXPECT_EQ(w.Alert(), "Los importes del desglose de efectivo no coinciden, verifique");
  EXPECT_EQ(w.W->tabsPager.Pages()[static_cast<std::size_t>(w.W->tabsPager.ActivePage)], &w.W->tabDesgloseEfectivo);
  // The master row still has the 10 of the first closing; the lines are what show the day as open.
  EXPECT_EQ(day.State(), "0/0/0/10 800.00");
  SetDailyOperationReview({});
}

TEST(DailyConfirm, TheReceivablePickersAndTheTreasuryButtons) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  TWizard w(kit);
  ASSERT_NE(w.W, nullptr);
  TDay day(kit, Today());
  // A list that stands for the contacts' and the statement's: what the
  // wizard gives the list it opens by class name is what counts here.
  for (const char* cls : {"TfrmContactsLegalEntityQuery", "TfrmBankBalanceAccountQuery"})
    if (!FormClassRegistered(cls))
      RegisterFormClass(cls, [](web::TIWApplication& app, web::TIWAppForm*) -> web::TIWAppForm& {
        auto& list = app.CreateForm<TfrmTemplateQuery3>("frmStandInList");
        list.KVRFormQuery.QuerySQL.SetText(
            "SELECT [Id],[Name],[Company] FROM *database*.[contacts_legal_entities] WHERE *filter* ORDER BY [Id]");
        list.KVRFormQuery.QueryFilter.SetText("[Company]='*company*'");
        return list;
      });
  kit.Letters("frmStandInList", "AV");
  // One contact inside the group CXC and one outside it, so the later filter by group has
  // something to leave out.
  kit.Exec("INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Name],[User_Group_Code10]) VALUES "
           "('k1','c1','Deudor Uno','CXC'),('k2','c1','Proveedor','PROV')");
  w.Select(w.W->tabMovtosDinero);
  ASSERT_EQ(w.D.Fire("btnContacto2", "click").Status, 200);
  auto* list = dynamic_cast<TfrmTemplateQuery3*>(w.D.ActiveForm());
  ASSERT_NE(list, nullptr);
  // No ReceivableContactGroups are set yet, so only the company limits the list and k2, from
  // another group, can be picked.
  EXPECT_EQ(list->KVRFormQuery.QueryFilter.Text(), "[Company]='*company*'");
  ASSERT_EQ(w.D.Fire("gridDataQuery", "select", "k2").Status, 200);
  ASSERT_EQ(w.D.Fire("gridDataQuery", "btn", "select").Status, 200);
  ASSERT_EQ(w.D.ActiveForm(), w.W);
  // The edits are counted from 0: the button btnContacto2 fills ContactEdits[1].
  EXPECT_EQ(w.W->ContactEdits[1]->Text, "Proveedor");
  // Stored with the line at once.
  EXPECT_EQ(kit.Rows("SELECT [Id_Contacto] FROM *database*.[xx_pelu_cierre_caja_origen] WHERE [Concepto]='Cuenta por "
                     "Cobrar 2'"),
            Rows{"k2"});
  // A company with a receivables' group sees that group only.
  kit.Data(w.D.App()).KVRUserSession().ParametersEntitySet(std::string(kSettings) + "ReceivableContactGroups=c9:X, c1:CXC\r\n");
  w.Select(w.W->tabMovtosDinero);
  ASSERT_EQ(w.D.Fire("btnContacto", "click").Status, 200);
  list = dynamic_cast<TfrmTemplateQuery3*>(w.D.ActiveForm());
  ASSERT_NE(list, nullptr);
  // The group is passed as a bound value and not written into the filter's text.
  EXPECT_EQ(list->KVRFormQuery.QueryFilter.Text(), "[Company]='*company*' AND [User_Group_Code10]=?");
  ASSERT_EQ(list->KVRFormQuery.QueryFilterValues.Values().size(), 1u);
  EXPECT_EQ(list->KVRFormQuery.QueryFilterValues.Values()[0].s, "CXC");
  ASSERT_EQ(w.D.Fire("btnToolBarBack", "click").Status, 200);
  ASSERT_EQ(w.D.ActiveForm(), w.W);
  // On a closed day the pickers open nothing.
  day.Kit.Exec("UPDATE *database*.[xx_pelu_cierre_caja] SET [Status]=10");
  w.Select(w.W->tabMovtosDinero);
  // The click is answered normally; what shows the refusal is that the wizard stays in front.
  ASSERT_EQ(w.D.Fire("btnContacto3", "click").Status, 200);
  EXPECT_EQ(w.D.ActiveForm(), w.W);

  // The statement of the branch's own account, under its own rights name.
  w.Select(w.W->tabDesgloseEfectivo);
  // The doubled quote stores the account a'1. The list's filter must double it again, or the quote
  // would end the SQL text too early.
  kit.Exec("UPDATE *database*.[gr_business_units] SET [xx_cuenta_cierre_caja_sucursal_a_corporativo]='a''1'");
  ASSERT_EQ(w.D.Fire("BtnConsultarEdoCta", "click").Status, 200);
  list = dynamic_cast<TfrmTemplateQuery3*>(w.D.ActiveForm());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->KVRFormQuery.QueryFilter.Text(), "[Bank_account_id]='a''1'");
  EXPECT_EQ(list->SecuritySelfName, "frmBankBalanceAccountQuery");
  ASSERT_EQ(w.D.Fire("btnToolBarBack", "click").Status, 200);
  // The deposit: a numbered transfer opened in the bank-transaction editor,
  // its type and accounts not to be chosen there.
  kit.Exec("UPDATE *database*.[gr_business_units] SET [xx_cuenta_cierre_caja_sucursal_a_corporativo]='a1'");
  if (!FormClassRegistered("TfrmBankTransactionsEdit"))
    RegisterFormClass("TfrmBankTransactionsEdit", [](web::TIWApplication& app, web::TIWAppForm*) -> web::TIWAppForm& {
      auto& editor = app.CreateForm<TfrmTemplateEdit3>("frmStandInEdit");
      editor.KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[bank_transaction_master] WHERE *filter*");
      editor.KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*'");
      return editor;
    });
  kit.Letters("frmStandInEdit", "AE");
  ASSERT_EQ(w.D.Fire("btnDepositoBancario", "click").Status, 200);
  auto* editor = dynamic_cast<TfrmTemplateEdit3*>(w.D.ActiveForm());
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(editor, w.W);
  // The editor gets this value at opening; it is how the wizard tells it not to offer the type and
  // the accounts.
  EXPECT_EQ(editor->OpenedWith["vNotEdit"], "1");
  // Looked up by the editor's CurrentId, which shows that the editor was opened on the transfer
  // just made.
  EXPECT_EQ(kit.Rows("SELECT [Origin_Account],[Destination_Account],[Status] FROM *database*.[bank_transaction_master] "
                     "WHERE [Id]='" + editor->KVRFormEdit.CurrentId + "'"),
            Rows{"a1|a2|0"});
  ASSERT_EQ(w.D.Fire("btnToolBarBack", "click").Status, 200);
  ASSERT_EQ(w.D.ActiveForm(), w.W);
  // The deposit without the corporate account: told, nothing written.
  kit.Exec("DELETE FROM *database*.[bank_transaction_master]");
  // The table was emptied just before, so the count of 0 below shows that the refused deposit
  // wrote no row.
  kit.Exec("UPDATE *database*.[gr_business_units] SET [xx_cuenta_cierre_caja_corporativo_destino]=NULL");
  ASSERT_EQ(w.D.Fire("btnDepositoBancario", "click").Status, 200);
  EXPECT_EQ(w.Alert(), kDailyTreasuryNoAccounts);
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[bank_transaction_master]"), Rows{"0"});
}

// The writing buttons follow the edit right: a user who may only look has none.
TEST(DailyConfirm, AReadOnlyUserGetsNoWritingButtons) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  TWizard w(kit);
  ASSERT_NE(w.W, nullptr);
  // Checked while the user still has the edit right; without this the test would also pass if the
  // buttons were never enabled.
  EXPECT_TRUE(w.W->btnCajonDinero->Enabled);
  kit.Letters("frmAddon_pelu_formWendropDiariosWizardCierre", "AV");
  // The right changed while the wizard was open, so the page is asked for again before the buttons
  // are looked at.
  w.D.Page();
  for (web::Component* b : {static_cast<web::Component*>(w.W->btnCajonDinero),
                            static_cast<web::Component*>(w.W->btnDepositoBancario),
                            static_cast<web::Component*>(w.W->ContactPickers[0])})
    EXPECT_FALSE(b->Enabled) << b->Name();
  // A disabled button is not protection enough: the click is sent all the same and has to be
  // refused, with nothing written.
  EXPECT_NE(w.D.Fire("btnDepositoBancario", "click").Status, 200);
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[bank_transaction_master]"), Rows{"0"});
}

}  // namespace
}  // namespace kvr
