// The base list form over the test catalogue, through the dispatcher: rights
// on add and edit (forged clicks refused), open and back on the stack, a
// new record with the list's fixed fields, and the search kept to the
// grid's columns with quoted values.
#include "core/forms/formTemplateQuery3.h"

#include <gtest/gtest.h>

#include "core/forms/BaseFormsTestFixture.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"

namespace kvr {
namespace {

using namespace web;
using testing::BaseEditTest;

class ListController : public TIWServerControllerBase {
 public:
  explicit ListController(testing::EngineDB& db) : db_(db) {
    Settings.BindAddress = "127.0.0.1";
    Settings.Port = 0;
    Settings.SSLPort = 0;
  }
  TIWAppForm* IWServerControllerBaseGetMainForm(TIWApplication& app) override {
    auto& f = app.CreateForm<testing::TfrmTestCatalogueQuery>();
    f.KVRUserSession = &db_.session;
    f.FatalErrorText = &fatal;
    f.FormsManager = &forms;
    f.KVRFormQuery.MasterFixFields.SetDelimitedText("Code");
    f.KVRFormQuery.MasterFixFieldsValues.SetDelimitedText("NUEVO");
    forms.Push(f);
    return &f;
  }
  TKVRIWFormsManager forms;
  std::string fatal;

 private:
  testing::EngineDB& db_;
};

class BaseQueryTest : public BaseEditTest {
 protected:
  void Start(const std::string& letters) {
    Letters(letters);
    d.NewSession();
    d.Page();
  }
  TfrmTemplateQuery3& List() { return static_cast<TfrmTemplateQuery3&>(*d.ActiveForm()); }
  ListController c{db};
  HeadlessDriver d{c};
};

TEST_F(BaseQueryTest, RightsOnAddAndEditAndForgedClicksRefused) {
  Record("q1", "0");
  Record("q2", "10");
  Start("A");
  EXPECT_EQ(d.ActiveForm()->Name(), "frmTestCatalogueQuery");
  EXPECT_EQ(c.fatal, "");
  EXPECT_TRUE(List().KVRFormQuery.Started());
  EXPECT_EQ(List().gridDataQuery.Source->RowCount(), 2u);
  EXPECT_FALSE(List().AddOffered());
  EXPECT_FALSE(List().EditOffered());
  EXPECT_NE(d.Fire("gridDataQuery", "btn", "add").Status, 200);
  EXPECT_NE(d.Fire("gridDataQuery", "btn", "edit").Status, 200);
  ASSERT_EQ(d.Fire("gridDataQuery", "dblclick", "q1").Status, 200);
  EXPECT_EQ(d.ActiveForm()->Name(), "frmTestCatalogueQuery") << "no edit right: the row does not open";
}

TEST_F(BaseQueryTest, WithoutAccessNothingIsOpened) {
  Record("q1", "0");
  Start("EI");
  EXPECT_FALSE(List().KVRFormQuery.Started());
  EXPECT_FALSE(List().dataset0.Active());
  EXPECT_TRUE(List().tabAccessDeny.Visible);
  ASSERT_NE(d.App().Dialog(), nullptr);
  EXPECT_EQ(d.App().Dialog()->Text, "Acceso denegado");
}

TEST_F(BaseQueryTest, OpenEditBackAndNewRecordWithFixedFields) {
  Record("q1", "0");
  Start("AEI");
  ASSERT_TRUE(List().EditOffered());
  ASSERT_EQ(d.Fire("gridDataQuery", "select", "q1").Status, 200);
  auto opened = d.Fire("gridDataQuery", "btn", "edit");
  ASSERT_EQ(opened.Status, 200) << opened.Error;
  ASSERT_EQ(d.ActiveForm()->Name(), "frmTestCatalogueEdit");
  auto& edit = static_cast<TfrmTemplateEdit3&>(*d.ActiveForm());
  EXPECT_EQ(edit.dataset1.FieldByName("Code").AsString(), "C-q1");
  EXPECT_EQ(c.forms.IWFormBreadCrumb(), "frmTestCatalogueQuery->frmTestCatalogueEdit");
  ASSERT_EQ(d.Fire("btnToolBarBack", "click").Status, 200);
  EXPECT_EQ(d.ActiveForm()->Name(), "frmTestCatalogueQuery");
  EXPECT_EQ(c.forms.IWFormBreadCrumb(), "frmTestCatalogueQuery");

  ASSERT_EQ(d.Fire("gridDataQuery", "btn", "add").Status, 200);
  ASSERT_EQ(d.ActiveForm()->Name(), "frmTestCatalogueEdit");
  auto saved = d.Fire("btnToolBarPost", "click");
  ASSERT_EQ(saved.Status, 200) << saved.Error;
  ASSERT_FALSE(saved.Notifications.empty());
  EXPECT_EQ(saved.Notifications.back().Text, "Guardado");
  EXPECT_EQ(db.Rows("SELECT [Code] FROM *database*.[catalogue_test] WHERE [Id]<>'q1'"),
            std::vector<std::string>{"NUEVO"});
  ASSERT_EQ(d.Fire("btnToolBarBack", "click").Status, 200);
  EXPECT_EQ(List().gridDataQuery.Source->RowCount(), 2u) << "the list refreshes after the edit";
}

TEST_F(BaseQueryTest, SearchStaysOnTheGridColumnsWithQuotedValues) {
  Record("q1", "0");
  Record("q2", "0");
  Start("A");
  auto& l = List();
  GridQuery q;
  q.Rules = {{"Code", "cn", "q2"}};
  EXPECT_EQ(l.SearchCondition(q), "([Code] LIKE '%q2%')");
  q.Rules = {{"Code", "eq", "x' OR '1'='1"}, {"Company", "eq", "c2"}, {"Code]=1 OR [Code", "eq", "x"},
             {"Code", "drop", "x"}};
  const std::string cond = l.SearchCondition(q);
  EXPECT_EQ(cond.find("Company"), std::string::npos) << cond;
  EXPECT_EQ(cond.find("drop"), std::string::npos) << cond;
  d.Set("gridDataQuery", "");
  l.KVRFormQuery.SetExtraFilter(cond);
  l.KVRFormQuery.OpenDatasets();
  EXPECT_EQ(l.dataset0.RecordCount(), 0) << "the quoted value matches no row";
  q.Rules = {{"Code", "cn", "q2"}};
  l.rows.ApplyQuery(q);
  EXPECT_EQ(l.dataset0.RecordCount(), 1);
  EXPECT_EQ(l.ExtraFilter, "([Code] LIKE '%q2%')");
}

}  // namespace
}  // namespace kvr
