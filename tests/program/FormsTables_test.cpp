// Every registered form of the program starts on the schema of db/: each
// table its statements name (the list's, its edit form's, their extra
// datasets' and details') exists once the schema is applied, on SQLite and
// on MariaDB. The forms are the program's own list (core/SarvikFrontEndForms).
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "program/SarvikFrontEndForms.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/KVRIWButtonListSelect.h"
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
    if (declares) {
      EXPECT_FALSE(found.empty()) << cls << " names no table";
    }
    tables.insert(found.begin(), found.end());
  }
  for (const auto& t : tables)
    EXPECT_NO_THROW(kit.Rows("SELECT COUNT(*) FROM " + t)) << t << " is named by a form but not in db/";
}


// "Agregar Registro" then "Regresar" with nothing typed, on every list that
// offers it, back posting every value the page shows as the browser does:
// back answers without an error, the list shows again, and the new record
// left no row (a form that stores its record at insert deletes it). And every picker of the edit form stands right after a box, so
// that it draws beside it.
TEST(RegisteredForms, ANewRecordLeftUntouchedLeavesNoRowAndPickersSitBesideTheirBoxes) {
  testkit::TKitUser admin;
  admin.Administrator = true;
  testkit::TFormsTestKit kit(admin);
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  RegisterProgramForms(nullptr);
  int walked = 0;
  for (const auto& cls : RegisteredFormClasses()) {
    kit.MainForm = [cls](web::TIWApplication& app) -> web::TIWAppForm& { return *CreateRegisteredForm(app, cls); };
    web::HeadlessDriver d(kit);
    d.NewSession();
    d.Page();
    auto* list = dynamic_cast<TfrmTemplateQuery3*>(d.ActiveForm());
    if (!list || !list->AddOffered()) continue;
    // Rows of the tables the list reads, before the new record.
    std::map<std::string, std::string> before;
    for (const auto& t : Tables(Statements(*list))) before[t] = kit.Rows("SELECT COUNT(*) FROM " + t).at(0);
    ASSERT_EQ(d.Fire("gridDataQuery", "btn", "add").Status, 200) << cls;
    auto* edit = dynamic_cast<TfrmTemplateEdit3*>(d.ActiveForm());
    if (!edit) continue;  // a list whose add opens something else
    ++walked;
    for (const auto& c : edit->Components()) {
      auto* picker = dynamic_cast<const TKVRIWButtonListSelect*>(c.get());
      if (!picker || !picker->BesideBox) continue;
      const web::Component* previous = nullptr;
      for (const auto& o : edit->Components()) {
        if (o.get() == picker) break;
        if (o->Parent() == picker->Parent() && o->Visible) previous = o.get();
      }
      EXPECT_TRUE(previous && previous->TakesLabel()) << cls << ": " << picker->Name() << " follows "
                                                      << (previous ? previous->Name() : "nothing");
    }
    const auto master = Tables({edit->KVRFormEdit.MasterSQL.Text()});
    const std::string id = edit->dataset1.Active() && edit->dataset1.FindField("Id")
                               ? edit->dataset1.FieldByName("Id").AsString() : std::string();
    d.Page();
    d.SetAsShown();
    const auto back = d.Fire("btnToolBarBack", "click");
    ASSERT_EQ(back.Status, 200) << cls << ": " << back.Error;
    for (const auto& n : back.Notifications) ADD_FAILURE() << cls << ": " << n.Text;
    EXPECT_EQ(d.ActiveForm(), list) << cls << ": back leaves the new record";
    EXPECT_EQ(kit.Data(d.App()).FatalError, "") << cls;
    for (const auto& t : master) {
      if (!id.empty()) {
        EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM " + t + " WHERE [Id]='" + id + "'").at(0), "0")
            << cls;
      }
      if (before.count(t)) {
        EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM " + t).at(0), before[t]) << cls << " " << t;
      }
    }
  }
  EXPECT_GT(walked, 30);
}

}  // namespace
}  // namespace kvr
