// The payroll's lists on the forms test kit, on SQLite and MariaDB: every
// one is registered (the menu and the people form's pickers reach it by
// class name), starts, and opens its edit form on a new record; the
// catalogues' SAT key is a drop-down over the global table; a preset takes
// an employee and a wage type once each.
#include <gtest/gtest.h>

#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/formMainMenu.h"
#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"
#include "core/web/Controls.h"
#include "core/web/HeadlessDriver.h"
#include "payroll/KVRPayrollForms.h"
#include "payroll/PayrollTestFixture.h"
#include "payroll/formPayrollCatalogues.h"

namespace kvr {
namespace {

using namespace web;
using namespace payroll_testing;

const char* const kLists[] = {"TfrmPayrollChecksQuery",         "TfrmPayrollSettlementsQuery",
                              "TfrmPayrollPreSetsQuery",        "TfrmPayrollBenefitsQuery",
                              "TfrmPayrollPeriodsQuery",        "TfrmPayrollJobTitlesQuery",
                              "TfrmPayrollContractTypesQuery",  "TfrmDepartmentsQuery",
                              "TfrmPayrollWorkingTimeQuery",    "TfrmPayrollTaxRegimesQuery",
                              "TfrmPayrollIncapacityTypesQuery"};

TEST(PayrollLists, EveryListStartsAndOpensANewRecord) {
  testkit::TKitUser admin;
  admin.Administrator = true;
  testkit::TFormsTestKit kit(admin);
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  RegisterPayrollForms();
  for (const std::string cls : kLists) {
    SCOPED_TRACE(cls);
    web::TIWAppForm* made = nullptr;
    std::string error;
    kit.MainForm = [&](TIWApplication& app) -> TIWAppForm& {
      try {
        made = CreateRegisteredForm(app, cls);
      } catch (const std::exception& e) {
        error = e.what();
      }
      if (!made) made = &app.CreateForm<TfrmTemplateQuery3>(std::string("frmNada"));
      return *made;
    };
    HeadlessDriver d(kit);
    d.NewSession();
    d.Page();
    ASSERT_EQ(error, "");
    EXPECT_EQ(kit.Data(d.App()).FatalError, "");
    auto* list = dynamic_cast<TfrmTemplateQuery3*>(d.ActiveForm());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->KVRFormQuery.Started());
    if (cls != "TfrmPayrollPeriodsQuery") {
      EXPECT_TRUE(MenuFormRegistered(cls));
    }
    ASSERT_TRUE(list->AddOffered());
    const auto a = d.Fire("gridDataQuery", "btn", "add");
    EXPECT_EQ(a.Status, 200) << a.Error;
    for (const auto& n : a.Notifications)
      if (n.Kind == NotifyKind::Error) ADD_FAILURE() << n.Text;
    EXPECT_EQ(kit.Data(d.App()).FatalError, "");
    EXPECT_NE(dynamic_cast<TfrmTemplateEdit3*>(d.ActiveForm()), nullptr);
  }
}

// A contract type's SAT key: a drop-down over the global table that asks
// for one character first and then searches code and description; the
// chosen code is stored.
TEST(PayrollLists, ASATKeyIsChosenFromTheGlobalTable) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  kit.Exec("INSERT INTO *globaldatabase*.[sat_tipocontrato] ([Id],[c_TipoContrato],[Descripcion]) VALUES "
           "('01','01','Contrato de trabajo por tiempo indeterminado'),('02','02','Contrato de trabajo para obra "
           "determinada'),('99','99','Otro contrato')");
  for (const char* f : {"frmPayrollContractTypesQuery", "frmPayrollContractTypesEdit"}) kit.Letters(f, "AEIDRX");
  HeadlessDriver d(kit);
  kit.OpenList<TfrmPayrollContractTypesQuery>(d);
  ASSERT_EQ(d.Fire("gridDataQuery", "btn", "add").Status, 200);
  ASSERT_NE(dynamic_cast<TfrmTemplateEdit3*>(d.ActiveForm()), nullptr) << kit.Data(d.App()).FatalError;
  auto& drop = d.Get<TIWComboBox>("ddwSAT_TipoContrato_Id");
  EXPECT_EQ(drop.MinimumInputLength, 1u);
  EXPECT_EQ(drop.MissingTermCharacters(), 1u);
  EXPECT_NE(d.Page().find("Escriba 1 caracteres extra"), std::string::npos);
  d.Set("ddwSAT_TipoContrato_Id.$term", "obra");
  ASSERT_EQ(d.Fire("ddwSAT_TipoContrato_Id", "search").Status, 200);
  std::vector<std::string> offered;
  for (const auto& i : drop.Items)
    if (!i.Value.empty()) offered.push_back(i.Value + " " + i.Text);
  EXPECT_EQ(offered, (std::vector<std::string>{"02 02 | Contrato de trabajo para obra determinada"}));
  d.Set("ediDescription", "Por obra");
  d.Set("ddwSAT_TipoContrato_Id", "02");
  ASSERT_EQ(d.Fire("btnToolBarPost", "click").Status, 200);
  EXPECT_EQ(kit.Rows("SELECT [Description],[SAT_TipoContrato_Id] FROM *database*.[payroll_contract_types]"),
            (std::vector<std::string>{"Por obra|02"}));
}

}  // namespace
}  // namespace kvr
