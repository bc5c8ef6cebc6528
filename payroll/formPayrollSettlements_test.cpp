// The settlements form on the forms test kit, on SQLite and MariaDB: a new
// document numbered and stored at once, an employee added from the
// employees' list (once; a line after a removal takes a new number), its
// seniority and its calculation to the cent with the line's total, and a
// document past its edition that neither adds nor calculates.
#include <gtest/gtest.h>

#include "core/foundation/KVR.Money.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "payroll/PayrollEmployeesStandIn.h"
#include "payroll/PayrollTestFixture.h"
#include "payroll/formPayrollSettlements.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/LetterRefusal.h"
#include "tests/kit/MoneyInputCases.h"

namespace kvr {
namespace {

using namespace web;
using namespace payroll_testing;

class PayrollSettlementsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    RegisterEmployeesStandIn();
    rows.Company();
    rows.Benefits("bt", {{1, 4, 15, 12, 1.0493}, {5, 9, 15, 12, 1.0548}});
    rows.Employee("e1", "0001", {{"Payroll_Date_Start", "2015-03-01 00:00:00"},
                                 {"Payroll_Wage", 280.0},
                                 {"Payroll_Integrated_Daily_Wage", 300.0},
                                 {"Payroll_Benefit_Type", "bt"}});
    rows.Employee("e2", "0002");
    for (const char* f : {"frmPayrollSettlementsQuery", "frmPayrollSettlementsEdit"}) kit.Letters(f, "AEIDVRX");
    kit.Letters("frmContactsLegalEntityQuery", "AEIDVRX");
  }
  EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << ": " << a.Error;
    for (const auto& n : a.Notifications)
      if (n.Kind == NotifyKind::Error) ADD_FAILURE() << c << " " << e << ": " << n.Text;
    return a;
  }
  TfrmPayrollSettlementsEdit& New() {
    if (!listed) kit.OpenList<TfrmPayrollSettlementsQuery>(d);
    listed = true;
    Fire("gridDataQuery", "btn", "add");
    auto* f = dynamic_cast<TfrmPayrollSettlementsEdit*>(d.ActiveForm());
    EXPECT_NE(f, nullptr) << kit.Data(d.App()).FatalError;
    return *f;
  }
  // A new settlement of type 1 with its date, and employee e1's line.
  TfrmPayrollSettlementsEdit& WithEmployee() {
    auto& f = New();
    kit.Exec("UPDATE *database*.[payroll_settlements_master] SET [Type]=1, [Date_Settlement]='2020-03-10' WHERE "
             "[Id]='" + f.KVRFormEdit.CurrentId + "'");
    Fire("btnToolBarRefresh", "click");
    Add("e1");
    return f;
  }
  // The employee picked through the grid's add button.
  void Add(const std::string& employee) {
    auto& f = dynamic_cast<TfrmPayrollSettlementsEdit&>(*d.ActiveForm());
    Show("tabsPager", f.tabEmployeeList);
    Fire("gridEmployees", "btn", "add");
    ASSERT_NE(dynamic_cast<TEmployeesStandIn*>(d.ActiveForm()), nullptr) << "the employees' list opens";
    Fire("gridDataQuery", "select", employee);
    Fire("gridDataQuery", "btn", "select");
    ASSERT_NE(dynamic_cast<TfrmPayrollSettlementsEdit*>(d.ActiveForm()), nullptr) << "back on the settlement";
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
  Rows Lines(const std::string& doc) {
    return kit.Rows("SELECT [Line],[Employee_Id] FROM *database*.[payroll_settlements_detail] WHERE "
                    "[Payroll_Settlement_Id]='" + doc + "' ORDER BY [Line]");
  }

  testkit::TFormsTestKit kit;
  TPayrollRows rows{kit};
  HeadlessDriver d{kit};
  bool listed = false;
};

// A new settlement takes its number and is stored at once, together. Broken
// at any write, the numbering takes its step again: the document is stored
// once, with number 1 (no number spent, no second one); whole, settlement 1
// is stored open.
TEST_F(PayrollSettlementsTest, ANewSettlementIsNumberedAndStoredAllOrNothing) {
  const auto r = testkit::AllOrNothing(
      kit, testkit::NumberedAdd(
               kit, d, {"next_numbers", "payroll_settlements_master", "log_updates"},
               [&]() -> TKVRUserSession& {
                 kit.OpenList<TfrmPayrollSettlementsQuery>(d);
                 return kit.Data(d.App()).KVRUserSession();
               },
               "SELECT [Number] FROM *database*.[payroll_settlements_master]", "1"));
  EXPECT_EQ(r.Told, "");
  EXPECT_GE(r.Writes, 2);
  EXPECT_EQ(kit.Rows("SELECT [Number],[Company],[Status] FROM *database*.[payroll_settlements_master]"),
            Rows{"1|c1|0"});
}

TEST_F(PayrollSettlementsTest, AnEmployeeAddedAndCalculatedToTheCent) {
  auto& f = New();
  const std::string doc = f.KVRFormEdit.CurrentId;
  EXPECT_EQ(kit.Rows("SELECT [Number],[Status] FROM *database*.[payroll_settlements_master] WHERE [Id]='" + doc + "'"),
            Rows{"1|0"});
  EXPECT_EQ(kit.Rows("SELECT [Payroll_Settlements] FROM *database*.[next_numbers] WHERE [Company]='c1'"), Rows{"1"});
  kit.Exec("UPDATE *database*.[payroll_settlements_master] SET [Type]=1, [Date_Settlement]='2020-03-10' WHERE [Id]='" +
           doc + "'");
  Fire("btnToolBarRefresh", "click");
  Add("e1");
  Add("e1");  // once per employee
  Add("e2");
  EXPECT_EQ(Lines(doc), (Rows{"1|e1", "2|e2"}));
  // Line 1 removed: a count + 1 would give 2 again; the next one is 3.
  const Rows one = kit.Rows("SELECT [Id] FROM *database*.[payroll_settlements_detail] WHERE [Line]=1");
  ASSERT_EQ(one.size(), 1u);
  Show("tabsPager", f.tabEmployeeList);
  Fire("gridEmployees", "select", one[0]);
  Fire("gridEmployees", "btn", "delete");
  ASSERT_NE(d.App().Dialog(), nullptr);
  EXPECT_EQ(d.App().Dialog()->Text, "¿Desea borrar el renglón seleccionado?");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  EXPECT_EQ(Lines(doc), (Rows{"2|e2"}));
  Add("e1");
  EXPECT_EQ(Lines(doc), (Rows{"2|e2", "3|e1"}));

  // E1's line opened: 5 years and 10 days; the minimum wage typed, calculated.
  const Rows first = kit.Rows("SELECT [Id] FROM *database*.[payroll_settlements_detail] WHERE [Line]=3");
  ASSERT_EQ(first.size(), 1u);
  Show("tabsPager", f.tabEmployeeList);
  Fire("gridEmployees", "select", first[0]);
  Fire("gridEmployees", "btn", "edit");
  EXPECT_EQ(f.ediYears_Old.Text, "5");
  EXPECT_EQ(f.ediDays_Old.Text, "10");
  ASSERT_TRUE(IsEditing(f.datasetTransactions));
  f.datasetTransactions.FieldByName("Payroll_Minimum_Wage").SetAsFloat(123.22);
  Fire("btnCalcEmployee", "click");
  EXPECT_EQ(kit.Rows("SELECT [Years_Old],[Days_Old] FROM *database*.[payroll_settlements_detail] WHERE [Id]='" +
                     first[0] + "'"),
            Rows{"5|10"});
  // 27,000 + 30,164.384 + 14,786.40 + 81.021 + 115.068 + 92.055.
  EXPECT_EQ(f.ediTotal.Text, "72,238.93");
  // Its read-only amounts as amounts: grouped, two decimals, right-aligned.
  for (const auto& [box, shown] : {std::pair{"txtMonths_Settlement", "27,000.00"},
                                   std::pair{"txtTwenty_Days_Each_Year", "30,164.38"},
                                   std::pair{"txtBonus", "115.07"}}) {
    auto* e = dynamic_cast<web::TIWEdit*>(f.FindComponent(box));
    ASSERT_NE(e, nullptr) << box;
    ASSERT_NE(e->DataField, nullptr) << box;
    EXPECT_EQ(e->DataField->GetText(), shown) << box;
    EXPECT_NE(e->Css.find("text-end"), std::string::npos) << box;
  }
}

// An employee's calculation broken at any of its writes leaves the line and
// the document as they were and says why; whole, the line is calculated.
TEST_F(PayrollSettlementsTest, AnEmployeesCalculationIsAllOrNothing) {
  const std::string doc = WithEmployee().KVRFormEdit.CurrentId;
  const Rows line = kit.Rows("SELECT [Id] FROM *database*.[payroll_settlements_detail] WHERE [Payroll_Settlement_Id]='" +
                             doc + "'");
  ASSERT_EQ(line.size(), 1u);
  kit.Exec("UPDATE *database*.[payroll_settlements_detail] SET [Payroll_Minimum_Wage]=123.22 WHERE [Id]='" + line[0] +
           "'");
  testkit::TAllOrNothing e;
  e.Tables = {"payroll_settlements_master", "payroll_settlements_detail", "log_updates"};
  e.Arrange = [&]() -> TKVRUserSession& {
    kit.OpenList<TfrmPayrollSettlementsQuery>(d);
    Fire("gridDataQuery", "select", doc);
    Fire("gridDataQuery", "btn", "edit");
    auto* f = dynamic_cast<TfrmPayrollSettlementsEdit*>(d.ActiveForm());
    EXPECT_NE(f, nullptr);
    if (f) {
      Show("tabsPager", f->tabEmployeeList);
      Fire("gridEmployees", "select", line[0]);
      Fire("gridEmployees", "btn", "edit");
    }
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [&] { return testkit::Told(d, d.Fire("btnCalcEmployee", "click")); };
  const auto r = testkit::AllOrNothing(kit, e);
  EXPECT_EQ(r.Told.find("fallo simulado"), std::string::npos) << r.Told;
  EXPECT_EQ(kit.Rows("SELECT [Years_Old],[Days_Old] FROM *database*.[payroll_settlements_detail] WHERE [Id]='" +
                     line[0] + "'"),
            Rows{"5|10"});
}

// The line's money boxes take only amounts: what is no amount is refused
// saying why, and nothing of the line changes; an amount typed grouped is
// stored as the amount.
TEST_F(PayrollSettlementsTest, TheLinesMoneyBoxesTakeOnlyAmounts) {
  auto& f = WithEmployee();
  const std::string doc = f.KVRFormEdit.CurrentId;
  const Rows line = kit.Rows("SELECT [Id] FROM *database*.[payroll_settlements_detail] WHERE [Payroll_Settlement_Id]='" +
                             doc + "'");
  ASSERT_EQ(line.size(), 1u);
  // The four amounts as exact texts ("1234.5000" and "1234.5" alike).
  auto stored = [&] {
    std::string out;
    for (const char* c : {"Payroll_Minimum_Wage", "Pantry_vouchers", "Saving_Fund", "Others"}) {
      const std::string v = kit.Rows(std::string("SELECT [") + c + "] FROM *database*.[payroll_settlements_detail] "
                                     "WHERE [Id]='" + line[0] + "'").at(0);
      TKVRMoney4 m;
      out += (out.empty() ? "" : "|") + (TKVRMoney4::TryParse(v, m) ? m.ToText() : v);
    }
    return out;
  };
  const struct {
    const char* box;
    const char* caption;
  } boxes[] = {{"numPayroll_Minimum_Wage", "Salario Mínimo"},
               {"numPantry_vouchers", "Vales"},
               {"numSaving_Fund", "Fondo de ahorro"},
               {"numOthers", "Otros"}};
  for (const auto& b : boxes) {
    Show("tabsPager", f.tabEmployeeList);
    Show("pagerEmployeeList", f.tabEmployeesGrid);
    Fire("gridEmployees", "select", line[0]);
    Fire("gridEmployees", "btn", "edit");
    const std::string before = stored();
    for (const auto& [typed, why] : testkit::NoAmounts()) {
      d.Set(b.box, typed);
      const EventAnswer a = d.Fire("btnToolBarPost", "click");
      std::string told = a.Error;
      for (const auto& n : a.Notifications) told += " | " + n.Text;
      EXPECT_NE(told.find(std::string("Error: importe no válido en ") + b.caption + ": " + why), std::string::npos)
          << b.box << " " << typed << ": " << told;
      EXPECT_EQ(stored(), before) << b.box << " " << typed;
      d.App().CloseDialog();
    }
    d.Set(b.box, "1,234.5");
    Fire("btnToolBarPost", "click");
  }
  EXPECT_EQ(stored(), "1234.5|1234.5|1234.5|1234.5");
}

// The settlement's writing controls under a user without E: refused with
// "Acceso Denegado" before any statement that writes runs.
TEST_F(PayrollSettlementsTest, WritingControlsWithoutTheEditLetterAreRefusedAndWriteNothing) {
  auto& f = WithEmployee();
  const std::string doc = f.KVRFormEdit.CurrentId;
  const Rows before = Lines(doc);
  kit.Letters("frmPayrollSettlementsEdit", "AIDVRX");
  const struct {
    const char* control;
    const char* event;
    const char* param;
  } cases[] = {{"gridEmployees", "btn", "add"}, {"gridEmployees", "btn", "delete"}, {"btnCalcEmployee", "click", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " " + c.param);
    d.Page();
    Show("tabsPager", f.tabEmployeeList);
    Show("pagerEmployeeList", std::string(c.control) == "btnCalcEmployee" ? f.tabEmployeeCalc : f.tabEmployeesGrid);
    EXPECT_EQ(testkit::RefusedForLetters(kit, d, c.control, c.event, c.param), "");
    // A button is drawn off too (a grid's buttons are drawn inside the grid).
    if (std::string(c.event) == "click") {
      EXPECT_TRUE(testkit::DrawnDisabled(d.Page(), c.control));
    }
  }
  EXPECT_EQ(Lines(doc), before);
}

TEST_F(PayrollSettlementsTest, ADocumentPastItsEditionNeitherAddsNorCalculates) {
  auto& f = New();
  const std::string doc = f.KVRFormEdit.CurrentId;
  Add("e1");
  kit.Exec("UPDATE *database*.[payroll_settlements_master] SET [Status]=10 WHERE [Id]='" + doc + "'");
  // Read again and the page drawn anew: the stored status.
  Fire("btnToolBarRefresh", "click");
  d.Page();
  Show("tabsPager", f.tabEmployeeList);
  EXPECT_NE(d.Fire("gridEmployees", "btn", "add").Status, 200);
  EXPECT_NE(d.Fire("btnCalcEmployee", "click").Status, 200);
  EXPECT_EQ(Lines(doc), Rows{"1|e1"});
  EXPECT_EQ(kit.Rows("SELECT [Bonus] FROM *database*.[payroll_settlements_detail]"), Rows{""});
}

// Seniority as the line shows and stores it: the years of 365.25 days and
// the days of the current year counted with the settlement's own.
TEST_F(PayrollSettlementsTest, SeniorityInYearsOf365AndAQuarterDays) {
  const struct {
    const char *employee, *start, *settled, *years, *days;
  } cases[] = {{"e3", "2018-06-01 00:00:00", "2019-06-01", "0", "366"},
               {"e4", "2010-03-15 00:00:00", "2020-03-20", "10", "6"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.employee);
    rows.Employee(c.employee, std::string("00") + c.employee, {{"Payroll_Date_Start", c.start}});
    auto& f = New();
    const std::string doc = f.KVRFormEdit.CurrentId;
    kit.Exec(std::string("UPDATE *database*.[payroll_settlements_master] SET [Date_Settlement]='") + c.settled +
             "' WHERE [Id]='" + doc + "'");
    Fire("btnToolBarRefresh", "click");
    Add(c.employee);
    Show("tabsPager", f.tabEmployeeList);
    Fire("gridEmployees", "select", kit.Rows("SELECT [Id] FROM *database*.[payroll_settlements_detail] WHERE "
                                             "[Payroll_Settlement_Id]='" + doc + "'").at(0));
    Fire("gridEmployees", "btn", "edit");
    EXPECT_EQ(f.ediYears_Old.Text, c.years);
    EXPECT_EQ(f.ediDays_Old.Text, c.days);
    EXPECT_EQ(kit.Rows("SELECT [Years_Old],[Days_Old] FROM *database*.[payroll_settlements_detail] WHERE "
                       "[Payroll_Settlement_Id]='" + doc + "'"),
              Rows{std::string(c.years) + "|" + c.days});
    Fire("btnToolBarBack", "click");
  }
}

}  // namespace
}  // namespace kvr
