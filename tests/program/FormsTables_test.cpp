// Every registered form of the program starts on the schema of db/: each
// table its statements name (the list's, its edit form's, their extra
// datasets' and details') exists once the schema is applied, on SQLite and
// on MariaDB. The forms are the program's own list (core/SarvikFrontEndForms).
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "program/SarvikFrontEndForms.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"
#include "core/web/HeadlessDriver.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

// The statements a started form declares.
std::vector<std::string> Statements(const web::TIWAppForm& form) {
  std::vector<std::string> out;
  if (auto* q = dynamic_cast<const TfrmTemplateQuery3*>(&form)) {
    out.push_back(q->KVRFormQuery.QuerySQL.Text());
    for (int i = 0; i < q->KVRFormQuery.ExtraDatasets.Count(); ++i)
      out.push_back(q->KVRFormQuery.ExtraDatasets.Items(i).SQL.Text());
  }
  if (auto* e = dynamic_cast<const TfrmTemplateEdit3*>(&form)) {
    out.push_back(e->KVRFormEdit.MasterSQL.Text());
    out.push_back(e->KVRFormEdit.DetailDataSQLEdit.Text());
    for (int i = 0; i < e->KVRFormEdit.ExtraDatasets.Count(); ++i)
      out.push_back(e->KVRFormEdit.ExtraDatasets.Items(i).SQL.Text());
  }
  return out;
}

// "*database*.[t]" and "*globaldatabase*.`t`" as the statements write them.
std::set<std::string> Tables(const std::vector<std::string>& statements) {
  static const std::regex name(R"(\*(database|globaldatabase)\*\.[\[`]([A-Za-z0-9_]+)[\]`])");
  std::set<std::string> out;
  for (const auto& sql : statements)
    for (std::sregex_iterator it(sql.begin(), sql.end(), name), end; it != end; ++it)
      out.insert("*" + (*it)[1].str() + "*.[" + (*it)[2].str() + "]");
  return out;
}

TEST(RegisteredForms, EveryTableTheirStatementsNameExistsAndEachFormStarts) {
  testkit::TKitUser admin;
  admin.Administrator = true;  // no rights letters stand in the way
  testkit::TFormsTestKit kit(admin);
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  RegisterProgramForms(nullptr);
  const auto classes = RegisteredFormClasses();
  ASSERT_FALSE(classes.empty());
  std::set<std::string> tables;
  for (const auto& cls : classes) {
    kit.MainForm = [cls](web::TIWApplication& app) -> web::TIWAppForm& { return *CreateRegisteredForm(app, cls); };
    web::HeadlessDriver d(kit);
    d.NewSession();
    d.Page();
    EXPECT_EQ(kit.Data(d.App()).FatalError, "") << cls;
    auto found = Tables(Statements(*d.ActiveForm()));
    // A list's new record opens its edit form, which starts too.
    auto* list = dynamic_cast<TfrmTemplateQuery3*>(d.ActiveForm());
    if (list && list->AddOffered()) {
      ASSERT_EQ(d.Fire("gridDataQuery", "btn", "add").Status, 200) << cls;
      EXPECT_EQ(kit.Data(d.App()).FatalError, "") << cls;
      EXPECT_NE(dynamic_cast<TfrmTemplateEdit3*>(d.ActiveForm()), nullptr) << cls;
      for (const auto& t : Tables(Statements(*d.ActiveForm()))) found.insert(t);
    }
    // A list that holds its rows itself (the group-code types) has no statement.
    bool declares = false;
    for (const auto& sql : Statements(*d.ActiveForm())) declares = declares || !sql.empty();
    if (declares) EXPECT_FALSE(found.empty()) << cls << " names no table";
    tables.insert(found.begin(), found.end());
  }
  for (const auto& t : tables)
    EXPECT_NO_THROW(kit.Rows("SELECT COUNT(*) FROM " + t)) << t << " is named by a form but not in db/";
}

}  // namespace
}  // namespace kvr
