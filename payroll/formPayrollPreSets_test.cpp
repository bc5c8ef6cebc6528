// The presets and the benefit tables on the forms test kit, on SQLite and
// MariaDB: a preset's employees and wage types picked from their lists,
// each once per preset; a wage type's Ln typed (a number, or the alert);
// rows removed. A benefit table's lines added, typed and saved with the
// table, overlapping ranges kept, "Prestación" without a chosen line
// answered with the alert.
#include <gtest/gtest.h>

#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "payroll/KVRPayrollFormSteps.h"
#include "payroll/KVRPayrollForms.h"
#include "payroll/PayrollEmployeesStandIn.h"
#include "payroll/PayrollTestFixture.h"
#include "payroll/formPayrollBenefits.h"
#include "payroll/formPayrollPreSets.h"
#include "tests/kit/AllOrNothing.h"

namespace kvr {
namespace {

using namespace web;
using namespace payroll_testing;

class PayrollPreSetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    RegisterEmployeesStandIn();
    RegisterPayrollForms();
    rows.Company();
    rows.WageTypes();
    for (const char* e : {"e1", "e2", "e3"}) rows.Employee(e, std::string("000") + e[1]);
    rows.Preset("pq", {"e1"}, {{"wSAL", 1}});
    for (const char* f : {"frmPayrollPreSetsQuery", "frmPayrollPreSetsEdit", "frmContactsLegalEntityQuery",
                          "frmPayrollWageTypesQuery", "frmPayrollBenefitsQuery", "frmPayrollBenefitsEdit"})
      kit.Letters(f, "AEIDRX");
  }
  EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << ": " << a.Error;
    for (const auto& n : a.Notifications)
      if (n.Kind == NotifyKind::Error) ADD_FAILURE() << c << " " << e << ": " << n.Text;
    return a;
  }
  TfrmPayrollPreSetsEdit& Open() {
    kit.OpenList<TfrmPayrollPreSetsQuery>(d);
    Fire("gridDataQuery", "select", "pq");
    Fire("gridDataQuery", "btn", "edit");
    auto* f = dynamic_cast<TfrmPayrollPreSetsEdit*>(d.ActiveForm());
    EXPECT_NE(f, nullptr) << kit.Data(d.App()).FatalError;
    return *f;
  }
  void Show(const std::string& tabs, const Component& page) {
    const auto pages = d.Get<TIWTabs>(tabs).Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i] == &page) return (void)Fire(tabs, "select", std::to_string(i));
    ADD_FAILURE() << "no such page of " << tabs;
  }
  // A row of `list` picked through `grid`'s add button.
  void Pick(const Component& tab, const std::string& grid, const std::string& key) {
    Show("tabsPager", tab);
    Fire(grid, "btn", "add");
    ASSERT_NE(dynamic_cast<TfrmTemplateQuery3*>(d.ActiveForm()), nullptr) << "the list opens";
    Fire("gridDataQuery", "select", key);
    Fire("gridDataQuery", "btn", "select");
    ASSERT_NE(dynamic_cast<TfrmPayrollPreSetsEdit*>(d.ActiveForm()), nullptr) << "back on the preset";
  }
  std::string Alert() {
    const std::string text = d.App().Dialog() ? d.App().Dialog()->Text : std::string();
    if (d.App().Dialog()) d.App().CloseDialog();
    return text;
  }

  testkit::TFormsTestKit kit;
  TPayrollRows rows{kit};
  HeadlessDriver d{kit};
};

TEST_F(PayrollPreSetsTest, EmployeesAndWageTypesOnceEachWithTheirLn) {
  auto& f = Open();
  for (const char* e : {"e2", "e1", "e2"}) Pick(f.tabEmployees, "gridEmployees", e);
  EXPECT_EQ(kit.Rows("SELECT [Employee_Id] FROM *database*.[payroll_preset_employees] WHERE [Preset_Id]='pq' "
                     "ORDER BY [Employee_Id]"),
            (Rows{"e1", "e2"}));
  for (const char* w : {"wISR", "wSAL", "wISR"}) Pick(f.tabWages, "gridWages", w);
  EXPECT_EQ(kit.Rows("SELECT [Wage_Type_Id] FROM *database*.[payroll_preset_wages] WHERE [Preset_Id]='pq' "
                     "ORDER BY [Wage_Type_Id]"),
            (Rows{"wISR", "wSAL"}));

  // Ln typed: a whole number, or the alert and nothing changed.
  Show("tabsPager", f.tabWages);
  Fire("gridWages", "select", "wISR");
  Fire("gridWages", "btn", "edit");
  ASSERT_EQ(d.Answer("7").Status, 200);
  Fire("gridWages", "btn", "edit");
  ASSERT_EQ(d.Answer("siete").Status, 200);
  EXPECT_EQ(Alert(), "Error: Ln debe ser un número entero");
  EXPECT_EQ(kit.Rows("SELECT [Ln] FROM *database*.[payroll_preset_wages] WHERE [Wage_Type_Id]='wISR'"), Rows{"7"});

  // Removed.
  Fire("gridWages", "btn", "delete");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  Show("tabsPager", f.tabEmployees);
  Fire("gridEmployees", "select", "e1");
  Fire("gridEmployees", "btn", "delete");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  EXPECT_EQ(kit.Rows("SELECT [Wage_Type_Id] FROM *database*.[payroll_preset_wages]"), Rows{"wSAL"});
  EXPECT_EQ(kit.Rows("SELECT [Employee_Id] FROM *database*.[payroll_preset_employees]"), Rows{"e2"});
}

TEST_F(PayrollPreSetsTest, AWageTypePickedIntoThePresetIsAllOrNothing) {
  testkit::TAllOrNothing e;
  e.Tables = {"payroll_preset_wages"};
  e.Arrange = [&]() -> TKVRUserSession& {
    auto& f = Open();
    Show("tabsPager", f.tabWages);
    Fire("gridWages", "btn", "add");
    Fire("gridDataQuery", "select", "wISR");
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [&] { return testkit::Told(d, d.Fire("gridDataQuery", "btn", "select")); };
  EXPECT_EQ(testkit::AllOrNothing(kit, e).Writes, 1);
  EXPECT_EQ(kit.Rows("SELECT [Wage_Type_Id] FROM *database*.[payroll_preset_wages] WHERE [Preset_Id]='pq' "
                     "ORDER BY [Wage_Type_Id]"),
            (Rows{"wISR", "wSAL"}));
}

TEST_F(PayrollPreSetsTest, ABenefitTablesLinesAddedTypedAndSaved) {
  kit.OpenList<TfrmPayrollBenefitsQuery>(d);
  Fire("gridDataQuery", "btn", "add");
  auto* made = dynamic_cast<TfrmPayrollBenefitsEdit*>(d.ActiveForm());
  ASSERT_NE(made, nullptr) << kit.Data(d.App()).FatalError;
  auto& f = *made;
  d.Set("ediType", "LEY");
  d.Set("ediDescription", "Prestaciones de ley");
  Show("tabsPager", f.tabBenefitList);
  // No line chosen: back to the grid with the alert.
  Show("tabBenefitDetail", f.tabBenefit);
  EXPECT_EQ(Alert(), "No se seleccionó el renglón del registro");
  EXPECT_EQ(ShownCaption(f.tabBenefitDetail), "Cuadricula");
  // Two lines whose ranges overlap, typed on "Prestación".
  const struct {
    const char *begin, *end, *vacations, *factor;
  } lines[] = {{"1", "4", "12", "1.049315"}, {"3", "9", "16", "1.052055"}};
  for (const auto& l : lines) {
    Show("tabBenefitDetail", f.tabBenefitGrid);
    Fire("gridBenefits", "btn", "add");
    EXPECT_EQ(ShownCaption(f.tabBenefitDetail), "Prestación");
    d.Set("numLineBegin_Years_Old", l.begin);
    d.Set("numLineEnd_Years_Old", l.end);
    d.Set("numLineVacations", l.vacations);
    d.Set("numLineFactor", l.factor);
  }
  Fire("btnToolBarPost", "click");
  const std::string id = f.KVRFormEdit.CurrentId;
  EXPECT_EQ(kit.Rows("SELECT [Type],[Description] FROM *database*.[payroll_benefits_master] WHERE [Id]='" + id + "'"),
            Rows{"LEY|Prestaciones de ley"});
  EXPECT_EQ(kit.Rows("SELECT [Begin_Years_Old],[End_Years_Old],[Vacations],[Factor] FROM "
                     "*database*.[payroll_benefits_detail] WHERE [Payroll_Benefit_Master]='" + id +
                     "' ORDER BY [Begin_Years_Old]").size(),
            2u);
  EXPECT_EQ(kit.Rows("SELECT [Begin_Years_Old],[End_Years_Old] FROM *database*.[payroll_benefits_detail] WHERE "
                     "[Payroll_Benefit_Master]='" + id + "' AND [Vacations]>11.99 ORDER BY [Begin_Years_Old]"),
            (Rows{"1|4", "3|9"}));
}

}  // namespace
}  // namespace kvr
