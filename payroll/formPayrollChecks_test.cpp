// The payroll run form on the forms test kit, on SQLite and MariaDB: a new
// run numbered and stored at once (two sessions never share a number), the
// preset loaded and loaded again, a receipt removed with its lines and its
// employee added back after the highest receipt, lines numbered after the
// highest stored one, a preset load broken halfway that changes nothing,
// an approval refused while one employee's formula is broken and taken
// once it is mended (all or nothing when broken at any write or ended by a
// crash), and an approved run whose writing buttons are off.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <latch>
#include <set>
#include <thread>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "payroll/KVRPayrollRunLoads.h"
#include "payroll/PayrollEmployeesStandIn.h"
#include "payroll/PayrollTestFixture.h"
#include "payroll/formPayrollChecks.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/LetterRefusal.h"

namespace kvr {
namespace {

using namespace web;
using namespace payroll_testing;

class PayrollChecksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    RegisterEmployeesStandIn();
    kit.Letters("frmContactsLegalEntityQuery", "AEIDVRX");
    rows.Company();
    rows.WageTypes();
    rows.Employee("e1", "0003");
    rows.Employee("e2", "0001");
    rows.Employee("e3", "0002");
    rows.Employee("e9", "0009");  // not in the preset
    rows.Preset("pq", {"e1", "e2", "e3"}, {{"wSAL", 1}, {"wOVT", 2}, {"wISR", 3}});
    for (const char* f : {"frmPayrollChecksQuery", "frmPayrollChecksEdit"}) kit.Letters(f, "AEIDVRX");
  }
  EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << ": " << a.Error;
    for (const auto& n : a.Notifications)
      if (n.Kind == NotifyKind::Error) ADD_FAILURE() << c << " " << e << ": " << n.Text;
    return a;
  }
  TfrmPayrollChecksEdit& New() {
    if (!listed) {
      auto& list = kit.OpenList<TfrmPayrollChecksQuery>(d);
      EXPECT_TRUE(list.KVRFormQuery.Started()) << kit.Data(d.App()).FatalError;
      for (const auto& e : kit.Data(d.App()).KVRUserSession().LogErrors) ADD_FAILURE() << e;
      for (const auto& n : d.App().TakeNotifications()) ADD_FAILURE() << n.Text;
    }
    listed = true;
    Fire("gridDataQuery", "btn", "add");
    auto* f = dynamic_cast<TfrmPayrollChecksEdit*>(d.ActiveForm());
    if (!f) {
      std::string why = kit.Data(d.App()).FatalError + " " + (d.ActiveForm() ? d.ActiveForm()->ClassName() : "");
      for (const auto& n : d.App().TakeNotifications()) why += " | " + n.Text;
      if (d.App().Dialog()) why += " | " + d.App().Dialog()->Text;
      for (const auto& e : kit.Data(d.App()).KVRUserSession().LogErrors) why += " | log: " + e;
      ADD_FAILURE() << why;
    }
    return *f;
  }
  // A new run of the period with the preset chosen and loaded (both stored
  // with it).
  TfrmPayrollChecksEdit& Loaded(const std::string& from = "2021-03-01", const std::string& to = "2021-03-15") {
    auto& f = New();
    if (!IsEditing(f.dataset1)) f.dataset1.Edit();
    f.dataset1.FieldByName("Preset_Id").SetAsString("pq");
    f.dataset1.FieldByName("Date_From").SetAsString(from);
    f.dataset1.FieldByName("Date_To").SetAsString(to);
    Fire("btnLoadPreset", "click");
    EXPECT_EQ(d.Confirm(true).Status, 200);
    return f;
  }
  Rows Receipts(const std::string& run) {
    return kit.Rows("SELECT [Paycheck_Number],[Employee_Id],[Status] FROM *database*.[payroll_paychecks_employee] "
                    "WHERE [Paycheck_Id]='" + run + "' ORDER BY [Paycheck_Number]");
  }
  Rows Lines(const std::string& run, const std::string& employee = {}) {
    return kit.Rows("SELECT [Employee_Id],[Line],[Wage_Type_Id] FROM *database*.[payroll_paychecks_detail] WHERE "
                    "[Paycheck_Id]='" + run + "'" + (employee.empty() ? "" : " AND [Employee_Id]='" + employee + "'") +
                    " ORDER BY [Employee_Id],[Line]");
  }
  std::string ReceiptId(const std::string& run, const std::string& employee) {
    const Rows r = kit.Rows("SELECT [Id] FROM *database*.[payroll_paychecks_employee] WHERE [Paycheck_Id]='" + run +
                            "' AND [Employee_Id]='" + employee + "'");
    return r.size() == 1 ? r[0] : std::string();
  }
  // The employee picked through the receipts grid's add button.
  void Add(const std::string& employee) {
    auto& f = dynamic_cast<TfrmPayrollChecksEdit&>(*d.ActiveForm());
    Show("tabsPager", f.tabChecksList);
    Fire("gridEmployees", "btn", "add");
    ASSERT_NE(dynamic_cast<TEmployeesStandIn*>(d.ActiveForm()), nullptr) << "the employees' list opens";
    Fire("gridDataQuery", "select", employee);
    Fire("gridDataQuery", "btn", "select");
    ASSERT_NE(dynamic_cast<TfrmPayrollChecksEdit*>(d.ActiveForm()), nullptr) << "back on the run";
  }
  // The user chooses `page` of `tabs`.
  void Show(const std::string& tabs, const Component& page) {
    const auto pages = d.Get<TIWTabs>(tabs).Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i] == &page) {
        Fire(tabs, "select", std::to_string(i));
        return;
      }
    ADD_FAILURE() << "no such page of " << tabs;
  }
  // An events workbook written by openpyxl, `rowsPy` the rows after the
  // header, uploaded to the run's attachments.
  void AttachEvents(TfrmPayrollChecksEdit& f, const std::string& rowsPy) {
    const std::string path = kit.TempDir() + "eventos.xlsx";
    std::ofstream(kit.TempDir() + "make.py")
        << "import sys, openpyxl\nwb = openpyxl.Workbook(); s = wb.active\n"
           "s.append(['Ln','Empleado','Concepto','Cantidad','Gravado','Exento','Deduccion','Notas','Dias','OW'])\n"
           "for row in " << rowsPy << ": s.append(row)\nwb.save(sys.argv[1])\n";
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + kit.TempDir() + "make.py' '" + path + "'").c_str()), 0);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const std::string upload = kit.TempDir() + "upload";
    std::ofstream(upload, std::ios::binary) << bytes;
    Show("tabsPager", f.tabAttachments);
    const auto a = d.Upload("btnAttachmentsUpload", {UploadedFile{"eventos.xlsx", upload, bytes.size()}});
    ASSERT_EQ(a.Status, 200) << a.Error;
    ASSERT_EQ(kit.Rows("SELECT [File_Name] FROM *database*.[attachments] WHERE [Link_Id]='" + f.KVRFormEdit.CurrentId +
                       "'"),
              Rows{"eventos.xlsx"});
    for (const auto& n : a.Notifications) ADD_FAILURE() << n.Text;
  }
  // The approval of the run `run`, opened in a new session's editor, as the
  // user confirms it.
  testkit::TAllOrNothing Approval(const std::string& run) {
    testkit::TAllOrNothing e;
    e.Tables = {"payroll_paychecks_master", "payroll_paychecks_employee", "payroll_paychecks_detail",
                "log_updates"};
    e.Arrange = [this, run]() -> TKVRUserSession& {
      kit.MainForm = [run](TIWApplication& app) -> TIWAppForm& {
        auto& f = app.CreateForm<TfrmPayrollChecksEdit>();
        f.KVRFormEdit.CurrentId = run;
        return f;
      };
      d.NewSession();
      d.Page();
      return kit.Data(d.App()).KVRUserSession();
    };
    e.Event = [this] { return testkit::FireAndConfirm(d, "btnToolBarApprove"); };
    return e;
  }
  std::string Alert() {
    const std::string text = d.App().Dialog() ? d.App().Dialog()->Text : std::string();
    d.App().CloseDialog();
    return text;
  }

  testkit::TFormsTestKit kit;
  TPayrollRows rows{kit};
  HeadlessDriver d{kit};
  bool listed = false;
};

TEST_F(PayrollChecksTest, RunsAreNumberedAndThePresetLoadsAndReloads) {
  auto& first = New();
  const std::string run = first.KVRFormEdit.CurrentId;
  EXPECT_EQ(first.dataset1.FieldByName("Number").AsString(), "1");
  // Stored at once, open, numbered.
  EXPECT_EQ(kit.Rows("SELECT [Number],[Company],[Status] FROM *database*.[payroll_paychecks_master] WHERE [Id]='" +
                     run + "'"),
            Rows{"1|c1|0"});
  EXPECT_EQ(kit.Rows("SELECT [Company],[Payroll_Paychecks] FROM *database*.[next_numbers]"), Rows{"c1|1"});
  Fire("btnToolBarBack", "click");
  auto& f = Loaded();
  const std::string second = f.KVRFormEdit.CurrentId;
  EXPECT_EQ(f.dataset1.FieldByName("Number").AsString(), "2");
  // In the employees' number order, every preset wage with its Ln.
  EXPECT_EQ(Receipts(second), (Rows{"1|e2|0", "2|e3|0", "3|e1|0"}));
  EXPECT_EQ(Lines(second, "e2"), (Rows{"e2|1|wSAL", "e2|2|wOVT", "e2|3|wISR"}));
  EXPECT_EQ(Lines(second).size(), 9u);
  EXPECT_EQ(d.Get<TIWGrid>("gridEmployees").Source->RowCount(), 3u);
  // A second load rebuilds everything from 1, the calculated values gone.
  kit.Exec("UPDATE *database*.[payroll_paychecks_employee] SET [Status]=10");
  kit.Exec("DELETE FROM *database*.[payroll_paychecks_detail] WHERE [Employee_Id]='e3'");
  Fire("btnLoadPreset", "click");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  EXPECT_EQ(Receipts(second), (Rows{"1|e2|0", "2|e3|0", "3|e1|0"}));
  EXPECT_EQ(Lines(second).size(), 9u);
}

// A new run takes its number and is stored at once, together. Broken at any
// write, the numbering takes its step again: the run is stored once, with
// number 1 (no number spent, no second run); whole, run 1 is stored open.
TEST_F(PayrollChecksTest, ANewRunIsNumberedAndStoredAllOrNothing) {
  const auto r = testkit::AllOrNothing(
      kit, testkit::NumberedAdd(
               kit, d, {"next_numbers", "payroll_paychecks_master", "log_updates"},
               [&]() -> TKVRUserSession& {
                 kit.OpenList<TfrmPayrollChecksQuery>(d);
                 return kit.Data(d.App()).KVRUserSession();
               },
               "SELECT [Number] FROM *database*.[payroll_paychecks_master]", "1"));
  EXPECT_EQ(r.Told, "");
  EXPECT_GE(r.Writes, 2);
  EXPECT_EQ(kit.Rows("SELECT [Number],[Company],[Status] FROM *database*.[payroll_paychecks_master]"), Rows{"1|c1|0"});
  EXPECT_EQ(kit.Rows("SELECT [Company],[Payroll_Paychecks] FROM *database*.[next_numbers]"), Rows{"c1|1"});
}

TEST_F(PayrollChecksTest, TwoSessionsNeverShareARunNumber) {
  constexpr int kEach = 10;
  std::vector<std::int64_t> got[2];
  std::string failure[2];
  std::latch start(2);
  auto number = [&](int k) {
    HeadlessDriver own(kit);
    own.NewSession();
    auto& s = kit.Data(own.App()).KVRUserSession();
    start.arrive_and_wait();
    for (int i = 0; i < kEach; ++i) {
      std::int64_t n = 0;
      const std::string status = NextNumber(s, "Payroll_Paychecks", "c1", n);
      if (status != "OK") failure[k] = status;
      got[k].push_back(n);
    }
  };
  std::thread a(number, 0), b(number, 1);
  a.join();
  b.join();
  EXPECT_EQ(failure[0], "");
  EXPECT_EQ(failure[1], "");
  std::set<std::int64_t> all(got[0].begin(), got[0].end());
  all.insert(got[1].begin(), got[1].end());
  EXPECT_EQ(all.size(), 2u * kEach);
  EXPECT_EQ(*all.rbegin(), 2 * kEach);
}

TEST_F(PayrollChecksTest, AReceiptRemovedAndItsEmployeeAddedBack) {
  auto& f = Loaded();
  const std::string run = f.KVRFormEdit.CurrentId;
  Show("tabsPager", f.tabChecksList);
  Fire("gridEmployees", "select", ReceiptId(run, "e2"));
  Fire("gridEmployees", "btn", "delete");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  EXPECT_EQ(Receipts(run), (Rows{"2|e3|0", "3|e1|0"}));
  EXPECT_TRUE(Lines(run, "e2").empty());
  EXPECT_EQ(Lines(run).size(), 6u);
  // Back after the highest receipt, with the preset's lines; the others untouched.
  Add("e2");
  EXPECT_EQ(Receipts(run), (Rows{"2|e3|0", "3|e1|0", "4|e2|0"}));
  EXPECT_EQ(Lines(run, "e2"), (Rows{"e2|1|wSAL", "e2|2|wOVT", "e2|3|wISR"}));
  // One who has a receipt, or one outside the preset, adds nothing.
  Add("e1");
  Add("e9");
  EXPECT_EQ(Receipts(run), (Rows{"2|e3|0", "3|e1|0", "4|e2|0"}));
  EXPECT_EQ(Lines(run).size(), 9u);
  TPayrollLoadResult none;
  ASSERT_EQ(PayrollPresetToPaychecks(kit.Session(), "t", "pq", run, "e9", none), "OK");
  EXPECT_FALSE(none.Loaded);
}

TEST_F(PayrollChecksTest, LinesAreNumberedAfterTheHighestStored) {
  auto& f = Loaded();
  const std::string run = f.KVRFormEdit.CurrentId;
  Show("tabsPager", f.tabChecksList);
  Fire("gridEmployees", "select", ReceiptId(run, "e1"));
  Fire("gridEmployees", "btn", "edit");
  EXPECT_EQ(f.vShownEmployee, "e1");
  Fire("gridWages", "btn", "add");
  EXPECT_EQ(Lines(run, "e1"), (Rows{"e1|1|wSAL", "e1|2|wOVT", "e1|3|wISR", "e1|4|"}));
  // Line 2 removed; the next one is 5, not a repeated 4.
  const Rows two = kit.Rows("SELECT [Id] FROM *database*.[payroll_paychecks_detail] WHERE [Employee_Id]='e1' AND "
                            "[Paycheck_Id]='" + run + "' AND [Line]=2");
  ASSERT_EQ(two.size(), 1u);
  Fire("gridWages", "select", two[0]);
  Fire("gridWages", "btn", "delete");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  Fire("gridWages", "btn", "add");
  EXPECT_EQ(Lines(run, "e1"), (Rows{"e1|1|wSAL", "e1|3|wISR", "e1|4|", "e1|5|"}));
}

// The preset loaded again into a run that holds it, as the user confirms
// it in the run's editor, broken at each write: the receipts and lines as
// they were, or all of them made anew.
TEST_F(PayrollChecksTest, APresetLoadIsAllOrNothing) {
  const std::string run = Loaded().KVRFormEdit.CurrentId;
  kit.Exec("UPDATE *database*.[payroll_paychecks_detail] SET [Quantity]=7");
  testkit::TAllOrNothing e = Approval(run);  // the same editor and tables, another button
  e.Event = [this] { return testkit::FireAndConfirm(d, "btnLoadPreset"); };
  const auto r = testkit::AllOrNothing(kit, e);
  EXPECT_GE(r.Writes, 5);
  EXPECT_EQ(Receipts(run), (Rows{"1|e2|0", "2|e3|0", "3|e1|0"}));
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[payroll_paychecks_detail] WHERE [Quantity]=7"), Rows{"0"});
  EXPECT_EQ(Lines(run).size(), 9u);
}

// "Calcular" of a run: refused while the run has no period; past the
// tables held, the run calculates and says which years it used.
TEST_F(PayrollChecksTest, CalcularNeedsThePeriodAndSaysWhichTablesItUsed) {
  auto& f = Loaded("", "");
  const std::string run = f.KVRFormEdit.CurrentId;
  auto calculate = [&] {
    Show("tabsPager", f.tabChecksList);
    Fire("gridEmployees", "btn", "calc");
    const auto a = d.Confirm(true);
    EXPECT_EQ(a.Status, 200);
    std::vector<std::string> notes;
    for (const auto& n : a.Notifications) notes.push_back(n.Text);
    return notes;
  };
  EXPECT_EQ(calculate(), std::vector<std::string>{});
  EXPECT_EQ(Alert(), "Error: La nómina no tiene periodo: capture y guarde la Fecha Desde y la Fecha Hasta antes de "
                     "calcular");
  EXPECT_EQ(Receipts(run), (Rows{"1|e2|0", "2|e3|0", "3|e1|0"})) << "nothing calculated";
  // The period typed but not stored is not the engine's: still refused.
  if (!IsEditing(f.dataset1)) f.dataset1.Edit();
  f.dataset1.FieldByName("Date_From").SetAsString("2026-12-01");
  f.dataset1.FieldByName("Date_To").SetAsString("2026-12-31");
  EXPECT_EQ(calculate(), std::vector<std::string>{});
  EXPECT_NE(Alert(), "");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(calculate(), (std::vector<std::string>{
                             "Aviso: el periodo termina en 2026, después de las tablas que tiene el sistema: se calculó "
                             "el ISR con la tarifa de 2018 y la cuota del IMSS con la UMA de 2020 (86.88)",
                             "Cálculo de la nómina terminado"}));
  EXPECT_EQ(Alert(), "");
  EXPECT_EQ(Receipts(run), (Rows{"1|e2|10", "2|e3|10", "3|e1|10"}));
}

TEST_F(PayrollChecksTest, ApprovalWaitsForEveryReceiptToCalculate) {
  auto& f = Loaded();
  const std::string run = f.KVRFormEdit.CurrentId;
  kit.Exec("UPDATE *database*.[payroll_wage_types] SET [Amount_Formula]='SP*(DP' WHERE [Id]='wOVT'");
  kit.Exec("DELETE FROM *database*.[payroll_paychecks_detail] WHERE [Wage_Type_Id]='wOVT' AND [Employee_Id]<>'e3'");
  Fire("btnToolBarApprove", "click");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  const std::string alert = Alert();
  EXPECT_NE(alert.find("Empleado 0002: Error: Fórmula no válida (Amount_Formula de P019)"), std::string::npos)
      << alert;
  EXPECT_EQ(alert.find("0001"), std::string::npos) << alert;
  EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[payroll_paychecks_master] WHERE [Id]='" + run + "'"),
            Rows{"0"});
  // Mended: the whole run calculates and is approved, or nothing of it
  // when any write is broken.
  kit.Exec("UPDATE *database*.[payroll_wage_types] SET [Amount_Formula]='CANT*SP/8*2' WHERE [Id]='wOVT'");
  const auto r = testkit::AllOrNothing(kit, Approval(run));
  EXPECT_GT(r.Writes, 3);
  // The editor of the last run, a session of its own.
  auto& g = dynamic_cast<TfrmPayrollChecksEdit&>(*d.ActiveForm());
  EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[payroll_paychecks_master] WHERE [Id]='" + run + "'"),
            Rows{"10"});
  EXPECT_EQ(Receipts(run), (Rows{"1|e2|10", "2|e3|10", "3|e1|10"}));
  // Frozen: the form's writing buttons are off and a forged click changes nothing.
  EXPECT_EQ(g.dataset1.FieldByName("Status").AsString(), "10");
  EXPECT_FALSE(g.btnToolBarPost.Enabled);
  const Rows before = Lines(run);
  for (const char* b : {"btnLoadPreset", "IWCGJQButton1"}) {
    EXPECT_FALSE(d.Get<Component>(b).Enabled) << b;
    EXPECT_NE(d.Fire(b, "click").Status, 200) << b;
  }
  Show("tabsPager", g.tabChecksList);
  for (const char* b : {"add", "delete", "calc"}) EXPECT_NE(d.Fire("gridEmployees", "btn", b).Status, 200) << b;
  EXPECT_EQ(Lines(run), before);
}

TEST_F(PayrollChecksTest, EventsFromTheAttachedWorkbookMergeAndNameWhatMatchesNothing) {
  auto& f = Loaded();
  const std::string run = f.KVRFormEdit.CurrentId;
  // Employee 0001 (e2): 4 overtime hours on his line, a deduction on a new
  // one; an unknown employee number is stored, merged nowhere and named.
  AttachEvents(f, "[[1, '0001', 'P019', 4, 0, 0, 0, 'horas', 2, 0],"
                  " [2, '0001', 'D001', 0, 0, 0, 150.375, None, 0, 0],"
                  " [3, '9999', 'P001', 1, 0, 0, 0, None, 0, 0]]");
  Show("tabsPager", f.tabPayroll);
  Fire("IWCGJQButton1", "click");
  const auto a = d.Confirm(true);
  ASSERT_EQ(a.Status, 200);
  std::string notice;
  for (const auto& n : a.Notifications) notice += n.Text;
  EXPECT_NE(notice.find("Carga de nómina de eventos terminada"), std::string::npos) << notice;
  EXPECT_NE(notice.find("renglón 4 (empleado 9999, concepto P001)"), std::string::npos) << notice;
  EXPECT_EQ(kit.Rows("SELECT [Ln],[Status] FROM *database*.[payroll_paychecks_events] WHERE [Paycheck_Id]='" + run +
                     "' ORDER BY [Ln]"),
            (Rows{"1|0", "2|0", "3|9"}));
  // No receipt for the unknown employee; e2's overtime line set, the new line after the highest.
  EXPECT_EQ(Receipts(run), (Rows{"1|e2|0", "2|e3|0", "3|e1|0"}));
  EXPECT_EQ(kit.Rows("SELECT [Quantity],[Overtime_Days],[Quantity_Overwrite] FROM *database*.[payroll_paychecks_detail] "
                     "WHERE [Paycheck_Id]='" + run + "' AND [Employee_Id]='e2' AND [Wage_Type_Id]='wOVT'").size(),
            1u);
  EXPECT_EQ(kit.Rows("SELECT [Line],[Deduction_Overwrite] FROM *database*.[payroll_paychecks_detail] WHERE "
                     "[Paycheck_Id]='" + run + "' AND [Employee_Id]='e2' AND [Wage_Type_Id]='wIMS'"),
            Rows{"4|1"});
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[payroll_paychecks_detail] WHERE [Paycheck_Id]='" + run +
                     "' AND [Employee_Id]='e2' AND [Wage_Type_Id]='wOVT' AND [Quantity]=4 AND [Overtime_Days]=2 AND "
                     "[Quantity_Overwrite]=1"),
            Rows{"1"});
}

// The merge of a run's events into receipts and lines, table by table.
TEST_F(PayrollChecksTest, EventsMergeIntoReceiptsAndLines) {
  rows.Run("r1", 1);
  rows.Receipt("p1", "r1", "e1", 7);
  rows.Line("l1", "r1", "e1", 5, "wOVT", {{"Quantity", 3.0}, {"Overtime_Days", 1}, {"Income", 10.0}});
  int n = 0;
  auto event = [&](const char* employee, const char* wage, double quantity, double income, double exempt,
                   double deduction, int status = 0) {
    ++n;
    rows.Insert("payroll_paychecks_events", {{"Id", "ev" + std::to_string(n)},
                                             {"Company", "c1"},
                                             {"Paycheck_Id", "r1"},
                                             {"Ln", n},
                                             {"Employee_Id", employee},
                                             {"Wage_Type_Id", wage},
                                             {"Quantity", quantity},
                                             {"Income", income},
                                             {"Income_Exempt", exempt},
                                             {"Deduction", deduction},
                                             {"Overtime_Days", 2},
                                             {"Status", status}});
  };
  event("e1", "wOVT", 0, 0, 0.125, 0);      // only an exempt income: both incomes and the flag; quantity kept
  event("e2", "wSAL", 1, 0.375, 0, 0);      // a new receipt and a new line
  event("e2", "wIMS", 0, 0, 0, 12.5);       // a new line after it
  event("", "wSAL", 1, 1, 0, 0, 9);         // matched nothing: left out and named
  TPayrollLoadResult r;
  ASSERT_EQ(PayrollEventsToPaychecks(kit.Session(), "t", "r1", r), "OK");
  EXPECT_TRUE(r.Loaded);
  EXPECT_EQ(r.Skipped.size(), 1u);
  EXPECT_EQ(Receipts("r1"), (Rows{"7|e1|0", "8|e2|0"}));
  EXPECT_EQ(kit.Rows("SELECT [Employee_Id],[Line],[Wage_Type_Id],[Overtime_Days],[Quantity_Overwrite],"
                     "[Income_Overwrite],[Deduction_Overwrite] FROM *database*.[payroll_paychecks_detail] ORDER BY "
                     "[Employee_Id],[Line]"),
            (Rows{"e1|5|wOVT|1||1|", "e2|6|wSAL|2|1|1|1", "e2|7|wIMS|2|1|1|1"}));
  // The quantity kept where the event brought none.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[payroll_paychecks_detail] WHERE ([Id]='l1' AND [Quantity]=3) OR "
                     "([Wage_Type_Id]='wSAL' AND [Quantity]=1) OR ([Wage_Type_Id]='wIMS' AND [Quantity]=0)"),
            Rows{"3"});
  // Cents, halves to even.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[payroll_paychecks_detail] WHERE ([Id]='l1' AND [Income]=0 AND "
                     "[Income_Exempt]=0.12) OR ([Wage_Type_Id]='wSAL' AND [Income]=0.38) OR ([Wage_Type_Id]='wIMS' "
                     "AND [Deduction]=12.5)"),
            Rows{"3"});
  // A second merge broken at each write: nothing of it stays, or every
  // receipt and line of it.
  kit.Exec("DELETE FROM *database*.[payroll_paychecks_employee] WHERE [Employee_Id]='e2'");
  kit.Exec("DELETE FROM *database*.[payroll_paychecks_detail] WHERE [Employee_Id]='e2'");
  testkit::TAllOrNothing e;
  e.Tables = {"payroll_paychecks_master", "payroll_paychecks_employee", "payroll_paychecks_detail",
              "payroll_paychecks_events"};
  e.Arrange = [this]() -> TKVRUserSession& { return kit.Session(); };
  e.Event = [this] {
    TPayrollLoadResult merged;
    const std::string status = PayrollEventsToPaychecks(kit.Session(), "t", "r1", merged);
    return status == "OK" ? std::string() : status;
  };
  EXPECT_GE(testkit::AllOrNothing(kit, e).Writes, 3);
  EXPECT_EQ(Receipts("r1"), (Rows{"7|e1|0", "8|e2|0"}));
  EXPECT_EQ(Lines("r1", "e2"), (Rows{"e2|6|wSAL", "e2|7|wIMS"}));
}

// The run's writing controls under a user without E: each event, posted
// all the same, is refused with "Acceso Denegado" before any statement that
// writes runs, and the run stays as it was.
TEST_F(PayrollChecksTest, WritingControlsWithoutTheEditLetterAreRefusedAndWriteNothing) {
  const std::string run = Loaded().KVRFormEdit.CurrentId;
  const Rows receipts = Receipts(run), lines = Lines(run);
  kit.Letters("frmPayrollChecksEdit", "AIDVRX");
  const struct {
    const char* control;
    const char* event;
    const char* param;
    const char* tab;  // the page of the run that shows it
  } cases[] = {{"btnLoadPreset", "click", "", "tabPayroll"},
               {"IWCGJQButton1", "click", "", "tabPayroll"},
               {"gridEmployees", "btn", "add", "tabChecksList"},
               {"gridEmployees", "btn", "delete", "tabChecksList"},
               {"gridEmployees", "btn", "calc", "tabChecksList"},
               {"gridEvents", "btn", "delete", "tabEvents"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " " + c.param);
    Approval(run).Arrange();
    auto& f = dynamic_cast<TfrmPayrollChecksEdit&>(*d.ActiveForm());
    Show("tabsPager", *f.FindComponent(c.tab));
    EXPECT_EQ(testkit::RefusedForLetters(kit, d, c.control, c.event, c.param), "");
    // A button is drawn off too (a grid's buttons are drawn inside the grid).
    if (std::string(c.event) == "click") {
      EXPECT_TRUE(testkit::DrawnDisabled(d.Page(), c.control));
    }
  }
  EXPECT_EQ(Receipts(run), receipts);
  EXPECT_EQ(Lines(run), lines);
}

TEST_F(PayrollChecksTest, AnApprovalEndedByACrashIsStoredWholeOrNotAtAll) {
  auto& f = Loaded();
  const std::string run = f.KVRFormEdit.CurrentId;
  testkit::CrashAllOrNothing(kit, Approval(run), [&] {
    EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[payroll_paychecks_master] WHERE [Id]='" + run + "'"),
              Rows{"10"});
    EXPECT_EQ(Receipts(run), (Rows{"1|e2|10", "2|e3|10", "3|e1|10"}));
  });
}

}  // namespace
}  // namespace kvr
