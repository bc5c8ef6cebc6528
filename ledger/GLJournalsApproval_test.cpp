// The journal's currency amounts and approval on the forms test kit: the
// rules in their order (the first failing one is the alert), exact balances
// of many small amounts, the period of the batch closed and opened again
// (months 00 and 13 too), and the reporting and local amounts as saving and
// typing compute them.
#include "ledger/GLJournalsTestFixture.h"

#include <functional>

#include "tests/kit/QueryPlans.h"

namespace kvr::ledgertest {
namespace {

using namespace web;

// Parameter text that turns the form's multi-currency mode on. Cases that pass an empty text
// instead run with one currency, where approval asks no line for its source currency and saving
// leaves the reporting amounts alone.
constexpr const char* kMulti = "[formGLJournalsEntryEdit]\nMultiCurrency=true\n";

// Adds to the shared fixture the two-step approval, click and then confirmation, and keeps the
// answer of the confirmation for tests that look past the alert.
class GLJournalsApprovalTest : public GLJournalsTest {
 protected:
  // Approve asked and confirmed: the alert shown, empty when none.
  std::string Approve() {
    // The click only raises the question; the approval runs in the request that answers it. Before
    // that the dialog must be a confirmation, not a plain message, or the answer would have
    // nothing to confirm.
    Fire("btnToolBarApprove", "click");
    const auto* dialog = d.App().Dialog();
    EXPECT_TRUE(dialog && dialog->Confirm) << "the confirmation";
    last = d.Confirm(true);
    EXPECT_EQ(last.Status, 200) << last.Error;
    return Alert();
  }
  // The answer to the latest confirmation. Approve returns just the alert, so a test that wants
  // the success notice reads it from here afterwards.
  EventAnswer last;
};

// Each case sets up its own journal and names the one alert expected. Where a journal breaks two
// rules, as the first case does, the alert tells which rule runs earlier.
TEST_F(GLJournalsApprovalTest, TheRulesRunInTheirOrderAndTheFirstThatFailsIsTheAlert) {
  const struct {
    const char* what;
    const char* parameters;
    std::function<void(GLJournalsApprovalTest&, const std::string&)> setup;
    const char* alert;  // empty: approved
    // Whether the row has a posting date after the attempt. The balance and period rules refuse
    // before the date is stored; the rate, source currency and ledger rules refuse after it, so
    // the date stays although the journal is not approved.
    bool postingSaved;
  } cases[] = {
      {"unbalanced and without batch: the balance first", "",
       [](auto& t, const std::string& j) {
         // Breaks two rules at once: 10 against 9.99 and no batch. The balance alert must win.
         t.Journal(j, 0, "");
         t.Line(j, 1, "10", "0");
         t.Line(j, 2, "0", "9.99");
       },
       "Error: La póliza no cuadra", false},
      {"no batch", "",
       [](auto& t, const std::string& j) {
         t.Journal(j, 0, "");
         t.Line(j, 1, "10", "0");
         t.Line(j, 2, "0", "10");
       },
       "Error: El periodo no esta abierto", false},
      {"the batch of another company", "",
       [](auto& t, const std::string& j) {
         // A batch that exists but belongs to another company gets the same alert as no batch at
         // all.
         t.Journal(j, 0, "bx");
         t.Line(j, 1, "10", "10");
       },
       "Error: El periodo no esta abierto", false},
      {"a closed period", "",
       [](auto& t, const std::string& j) {
         t.Journal(j, 0, "b04");
         t.Line(j, 1, "10", "10");
       },
       "Error: El periodo no esta abierto", false},
      {"no reporting rate that day: the posting date is saved first", "",
       [](auto& t, const std::string& j) {
         // With a reporting currency set and no rate stored for it, approval stops. No date is
         // given here, so the one found afterwards was written by the approval itself.
         t.kit.Exec("UPDATE *database*.[legal_entities] SET [GL_Reporting_Currency_Id]='rep' WHERE [Id]='c1'");
         t.Journal(j, 0, "b03");
         t.Line(j, 1, "10", "10");
       },
       "Error: No se tiene registrado el tipo de cambio de la moneda de reporteo", true},
      {"a rate of 0 that day", "",
       [](auto& t, const std::string& j) {
         t.kit.Exec("UPDATE *database*.[legal_entities] SET [GL_Reporting_Currency_Id]='rep' WHERE [Id]='c1'");
         // A stored rate of 0 counts as no rate. This row outlives its case, but the later ones
         // run without a reporting currency and never need it.
         t.kit.Exec("INSERT INTO *database*.[currencies_exchanges] ([Id],[Company],[Currency],[Date],[Exchange]) "
                    "VALUES ('x0','c1','rep','2030-03-10',0)");
         t.Journal(j, 0, "b03", "2030-03-10 09:00:00");
         t.Line(j, 1, "10", "10");
       },
       "Error: No se tiene registrado el tipo de cambio de la moneda de reporteo", true},
      {"a LocalOnly line without source currency", kMulti,
       [](auto& t, const std::string& j) {
         t.Journal(j, 0, "b03");
         t.Line(j, 1, "10", "0");
         t.Line(j, 2, "0", "10", "", "0", "LocalOnly");
       },
       "Error: Falta indicar moneda y/o tipo de cambio origen en la línea: 2", true},
      {"a source currency without its rate", kMulti,
       [](auto& t, const std::string& j) {
         t.Journal(j, 0, "b03");
         t.Line(j, 1, "10", "0", "usd", "0");
         t.Line(j, 2, "0", "10");
       },
       "Error: Falta indicar moneda y/o tipo de cambio origen en la línea: 1", true},
      {"a ReportOnly line needs none", kMulti,
       [](auto& t, const std::string& j) {
         t.Journal(j, 0, "b03");
         t.Line(j, 1, "10", "0");
         t.Line(j, 2, "0", "10", "", "0", "ReportOnly");
       },
       "", true},
      {"the ledger of another company", "",
       [](auto& t, const std::string& j) {
         t.Journal(j, 0, "b03");
         // The batch and the lines are in order here, so the foreign ledger is the one thing left
         // to refuse.
         t.kit.Exec("UPDATE *database*.[gl_journals_master] SET [Ledger]='ledx' WHERE [Id]='" + j + "'");
         t.Line(j, 1, "10", "10");
       },
       "Error: Debe indicar el Libro Contable", true},
      {"everything in order", "",
       [](auto& t, const std::string& j) {
         // Starts from Status 7, not 0, and still ends at 10: approval is not limited to journals
         // in Status 0.
         t.Journal(j, 7, "b03");
         t.Line(j, 1, "10", "0");
         t.Line(j, 2, "0", "10");
       },
       "", true},
      {"a period of month 13", "",
       [](auto& t, const std::string& j) {
         t.Journal(j, 0, "b13");
         t.Line(j, 1, "10", "10");
       },
       "", true},
      {"a period of month 00", "",
       [](auto& t, const std::string& j) {
         t.Journal(j, 0, "b00");
         t.Line(j, 1, "10", "10");
       },
       "", true},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string j = "j" + std::to_string(++n);
    // The cases share one company row, so the reporting currency an earlier setup turned on is
    // cleared first. Otherwise the cases meant to pass would stop at the missing rate.
    kit.Exec("UPDATE *database*.[legal_entities] SET [GL_Reporting_Currency_Id]=NULL WHERE [Id]='c1'");
    c.setup(*this, j);
    List();
    Parameters(c.parameters);
    auto& f = Open(j);
    EXPECT_EQ(Approve(), c.alert) << c.what;
    const bool approved = *c.alert == 0;
    // A refused journal is compared with the Status the form holds, so the stored row and the
    // loaded one must still agree.
    EXPECT_EQ(StatusOf(j), approved ? "10" : FieldText(f.dataset1, "Status")) << c.what;
    if (approved) {
      EXPECT_NE(Notices(last).find("Aprobado"), std::string::npos) << c.what;
    }
    const Rows posting =
        kit.Rows("SELECT [DateTime_Posting] FROM *database*.[gl_journals_master] WHERE [Id]='" + j + "'");
    EXPECT_EQ(!posting.empty() && !posting[0].empty(), c.postingSaved) << c.what;
    Fire("btnToolBarBack", "click");
  }
}

// Runs the same approval over sums that binary floating point gets wrong, and over one that is off
// by less than a cent.
TEST_F(GLJournalsApprovalTest, AJournalBalancesExactlyOrNotAtAll) {
  // Ten thousand debit lines of `each` against one credit of `total`.
  auto many = [](GLJournalsApprovalTest& t, const std::string& j, const std::string& each, const std::string& total) {
    // Ten inserts of 1000 rows, since SQL Server takes no more than 1000 rows in one VALUES list.
    for (int block = 0; block < 10; ++block) {
      std::string values;
      for (int i = 0; i < 1000; ++i) {
        // Runs from 1 to 10000 across the blocks (block 9, i 999 gives 10000), which leaves 10001
        // free for the credit line.
        const int line = block * 1000 + i + 1;
        values += std::string(i ? "," : "") + "('" + j + "d" + std::to_string(line) + "','" + j + "','c1'," +
                  std::to_string(line) + ",'a1'," + each + ",0)";
      }
      t.kit.Exec("INSERT INTO *database*.[gl_journals_detail] ([Id],[Id_Journal],[Company],[Line],[Account],"
                 "[Debit],[Credit]) VALUES " + values);
    }
    t.kit.Exec("INSERT INTO *database*.[gl_journals_detail] ([Id],[Id_Journal],[Company],[Line],[Account],"
               "[Debit],[Credit]) VALUES ('" + j + "c','" + j + "','c1',10001,'a2',0," + total + ")");
  };
  const struct {
    const char* what;
    std::function<void(GLJournalsApprovalTest&, const std::string&)> lines;
    bool approves;
  } cases[] = {
      {"ten thousand lines of 0.10 against 1000.00",
       [&](auto& t, const std::string& j) { many(t, j, "0.10", "1000.00"); }, true},
      // Summed as binary doubles these would miss by 0.08.
      {"ten thousand lines of 123456789.01 against their exact sum",
       [&](auto& t, const std::string& j) { many(t, j, "123456789.01", "1234567890100.00"); }, true},
      {"0.10 + 0.20 against 0.30",
       [](auto& t, const std::string& j) {
         t.Line(j, 1, "0.10", "0");
         t.Line(j, 2, "0.20", "0");
         t.Line(j, 3, "0", "0.30");
       },
       true},
      {"0.0001 off",
       [](auto& t, const std::string& j) {
         // 0.30 against 0.3001: the difference would vanish if the sums were rounded to cents, so
         // the comparison has to keep the fourth decimal.
         t.Line(j, 1, "0.10", "0");
         t.Line(j, 2, "0.20", "0");
         t.Line(j, 3, "0", "0.3001");
       },
       false},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string j = "j" + std::to_string(++n);
    Journal(j, 0, "b03", "", std::to_string(n));
    c.lines(*this, j);
    auto& f = Open(j);
    EXPECT_EQ(Approve(), c.approves ? "" : "Error: La póliza no cuadra") << c.what;
    EXPECT_EQ(StatusOf(j), c.approves ? "10" : "0") << c.what;
    // The form's own totals must reach the same verdict as the approval, with a difference of
    // exactly zero and no tolerance.
    EXPECT_EQ(f.Totals.Diff().IsZero(), c.approves) << c.what << ": " << f.Totals.Diff().ToText();
    Fire("btnToolBarBack", "click");
  }
}

// The approval is broken at its writes and must leave nothing half done; run whole, it takes the
// journal to 10.
TEST_F(GLJournalsApprovalTest, AnApprovalIsAllOrNothing) {
  // With its posting date: a missing one is stored before the approval, and
  // stays whatever follows.
  Journal("j1", 0, "b03", "2030-03-10 09:00:00");
  Line("j1", 1, "10", "0");
  Line("j1", 2, "0", "10");
  testkit::TAllOrNothing e;
  e.Tables = {"gl_journals_master", "gl_journals_detail", "log_updates"};
  e.Arrange = [&]() -> TKVRUserSession& {
    // Forgets the list of an earlier run, so that the journal is opened anew before the event is
    // tried.
    list = nullptr;
    Open("j1");
    // What the user sees is stored before the question; the approval is the answer's.
    Fire("btnToolBarApprove", "click");
    // The session of the running application, the one the form writes through, not the kit's own.
    return kit.Data(d.App()).KVRUserSession();
  };
  // Only the confirmation is the event. Writes made by the click belong to the arrangement and are
  // not among those broken.
  e.Event = [&] { return testkit::Told(d, d.Confirm(true)); };
  testkit::AllOrNothing(kit, e);
  EXPECT_EQ(StatusOf("j1"), "10");
}

// A journal of thousands of lines among millions: the approval finds its
// rows by their indexes, never by reading a table whole.
TEST_F(GLJournalsApprovalTest, TheApprovalFindsItsRowsByTheirIndexes) {
  Journal("j1", 0, "b03", "2030-03-10 09:00:00");
  Line("j1", 1, "10", "0");
  Line("j1", 2, "0", "10");
  Open("j1");
  // The click stays outside the recording, so its reads are not mistaken for those of the
  // approval.
  Fire("btnToolBarApprove", "click");
  TKVRUserSession& s = kit.Data(d.App()).KVRUserSession();
  const std::vector<std::string> reads =
      testkit::ReadsWhile(s, "gl_journals_master|gl_journals_detail", [&] { last = d.Confirm(true); });
  // A refused approval could stop before its later reads, so the plans count only if the journal
  // really reached 10.
  EXPECT_EQ(StatusOf("j1"), "10");
  // With no reads recorded, the check for full scans below would pass without having looked at
  // anything.
  EXPECT_FALSE(reads.empty());
  for (const char* table : {"gl_journals_master", "gl_journals_detail"})
    EXPECT_EQ(testkit::FullScans(s, reads, table), std::vector<std::string>{}) << table;
}

// The form stays open between the two attempts. The second succeeds without loading the journal
// again, so the period's state is read at each approval and not remembered from the opening.
TEST_F(GLJournalsApprovalTest, ClosingTheBatchsMonthRefusesTheApprovalAndReopeningAllowsIt) {
  Journal("j1", 0, "b03");
  Line("j1", 1, "10", "10");
  kit.Exec("UPDATE *database*.[gl_open_periods] SET [Closed]=1 WHERE [Id]='p03'");
  Open("j1");
  EXPECT_EQ(Approve(), "Error: El periodo no esta abierto");
  EXPECT_EQ(StatusOf("j1"), "0");
  kit.Exec("UPDATE *database*.[gl_open_periods] SET [Closed]=0 WHERE [Id]='p03'");
  EXPECT_EQ(Approve(), "");
  EXPECT_EQ(StatusOf("j1"), "10");
  // Approved: nothing more to approve, and a confirmation forged now is refused.
  EXPECT_FALSE(d.Get<TIWButton>("btnToolBarApprove").Enabled);
}

TEST_F(GLJournalsApprovalTest, SavingComputesTheReportingAmountsByTheLineTypesAndTheMode) {
  // Two neighbouring days with very different rates: the journal is dated the 10th and must take
  // 3. Taking the 11th's 99 would turn a debit of 20 into 0.20.
  kit.Exec("INSERT INTO *database*.[currencies_exchanges] ([Id],[Company],[Currency],[Date],[Exchange]) VALUES "
           "('x1','c1','rep','2030-03-10',3),('x2','c1','rep','2030-03-11',99)");
  // At rate 3 the lines give 20 / 3 = 6.67 and twice 10 / 3 = 3.33. Debits of 6.67 against credits
  // of 6.66 would not balance, so the first debit drops to 6.66. Source_Debit is read too, to show
  // that saving leaves it at 20.
  const struct {
    const char* what;
    const char* parameters;
    bool reportingCurrency;
    Rows lines;  // Reporting_Debit|Reporting_Credit|Reporting_Currency_Exchange|Source_Debit
    const char* reportingTotals;
  } cases[] = {
      {"rate 3: 6.67, 3.33, 3.33 and the cent off the first debit", kMulti, true,
       {"6.66|0|3|20", "0|3.33|3|0", "0|3.33|3|0"}, "6.66"},
      {"multi-currency without a reporting currency: zeros", kMulti, false,
       {"0|0|0|20", "0|0|0|0", "0|0|0|0"}, "0.00"},
      {"one currency: nothing changes", "", true, {"5|0|2|20", "0|5|2|0", "0|5|2|0"}, "5.00"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string j = "j" + std::to_string(++n);
    kit.Exec(std::string("UPDATE *database*.[legal_entities] SET [GL_Reporting_Currency_Id]=") +
             (c.reportingCurrency ? "'rep'" : "NULL") + " WHERE [Id]='c1'");
    Journal(j, 0, "b03", "2030-03-10 09:00:00", std::to_string(n));
    Line(j, 1, "20", "0", "usd", "1");
    Line(j, 2, "0", "10", "usd", "1");
    Line(j, 3, "0", "10", "usd", "1");
    // Stores amounts and a rate that no calculation here would give. Values left alone (5 at rate
    // 2) can then be told from recomputed ones (6.66 at rate 3) and from those set to zero.
    kit.Exec("UPDATE *database*.[gl_journals_detail] SET [Reporting_Debit]=CASE WHEN [Line]=1 THEN 5 ELSE 0 END, "
             "[Reporting_Credit]=CASE WHEN [Line]=1 THEN 0 ELSE 5 END, [Reporting_Currency_Exchange]=2 WHERE "
             "[Id_Journal]='" + j + "'");
    List();
    Parameters(c.parameters);
    auto& f = Open(j);
    // The line type can be chosen only in multi-currency mode.
    EXPECT_EQ(d.Get<TIWComboBox>("cboTypeDetail").Enabled, *c.parameters != 0) << c.what;
    Fire("btnToolBarPost", "click");
    EXPECT_EQ(Lines(j, "[Reporting_Debit],[Reporting_Credit],[Reporting_Currency_Exchange],[Source_Debit]"), c.lines)
        << c.what;
    EXPECT_EQ(f.dataset1Labels.FieldByName("TotalReporting_Debits").AsString(), c.reportingTotals) << c.what;
    Fire("btnToolBarBack", "click");
  }
}

// The steps build on one another: each starts from the amounts and rate the one before it left on
// the line.
TEST_F(GLJournalsApprovalTest, TypedSourceAmountsGiveTheLocalOnesAndTheLocalCurrencyRateOne) {
  Journal("j1", 0, "b03");
  Line("j1", 1, "0", "0", "mxn", "0");
  Line("j1", 2, "0", "0", "usd", "17.85");
  List();
  Parameters(kMulti);
  Open("j1");
  Tab("tabDetails");
  // Local amount is source amount times rate, rounded to cents: 100 x 17.85 = 1785, then 100 x
  // 17.123456 = 1712.3456, stored as 1712.35. For the mxn line the first entry is still multiplied
  // by the old rate 0, and only then does the rate become 1; the second entry gives 300 x 1 = 300.
  const struct {
    const char* line;
    const char* field;
    const char* value;
    const char* stored;  // Debit|Credit|Source_Currency_Exchange
  } steps[] = {
      {"j1l1", "ediSourceDebit", "250", "0|0|1"},     // rate 0 typed: 0, then rate 1
      {"j1l1", "ediSourceDebit", "300", "300|0|1"},   // computed with rate 1
      {"j1l2", "ediSourceCredit", "100", "0|1785|17.85"},
      {"j1l2", "ediSourceCurrencyExchange", "17.123456", "0|1712.35|17.123456"},
  };
  for (const auto& s : steps) {
    // The line is picked in the grid on the first tab before its fields are typed on the second,
    // so that the change reaches the line named in the step.
    Fire("tabsItems", "select", "0");
    Fire("gridItems", "select", s.line);
    Fire("tabsItems", "select", "1");
    // In this mode a standard line's local amounts are computed, not typed.
    EXPECT_TRUE(d.Get<TIWEdit>("ediDebit").ShowsReadOnly());
    d.Set(s.field, s.value);
    Fire(s.field, "change");
    // Read from the table with no save pressed: the change event alone has to store the computed
    // amounts.
    EXPECT_EQ(Amounts("SELECT [Debit],[Credit],[Source_Currency_Exchange] FROM *database*.[gl_journals_detail] "
                      "WHERE [Id]='" + std::string(s.line) + "'"),
              Rows{s.stored})
        << s.field << "=" << s.value;
  }
}

}  // namespace
}  // namespace kvr::ledgertest
