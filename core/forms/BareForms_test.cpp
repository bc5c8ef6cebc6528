// Bare list and edit forms over a test table, driven headless: list, open,
// edit, save, delete, a lookup and a picker, with the open-forms stack.
#include <gtest/gtest.h>

#include "core/KVR.UserSession.h"
#include "core/forms/EngineTestFixture.h"
#include "core/forms/KVR.IWFormsManager.h"
#include "core/forms/KVRDataControls.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/forms/KVRIWFormEdit.h"
#include "core/forms/KVRIWFormQuery.h"
#include "core/web/HeadlessDriver.h"

namespace kvr {
namespace {

using namespace web;

struct TestUserSession : TIWUserSessionBase {
  explicit TestUserSession(TIWApplication& app) : TIWUserSessionBase(app) {}
  TKVRUserSession KVR;
  TKVRIWFormsManager Forms;
  TKVRQuery datasetLogChanges{"datasetLogChanges"};
};
TestUserSession& Sess(TIWApplication& app) { return static_cast<TestUserSession&>(*app.Data()); }

// Pops a form and shows the one below it.
void Back(TIWAppForm& form) {
  auto& forms = Sess(form.App()).Forms;
  forms.IWFormDelete(form.Name());
  form.Release();
  if (forms.IWFormLastForm() >= 0)
    if (auto* below = forms.IWFormItems.Items(forms.IWFormLastForm()).IWForm()) below->Show();
}

class TfrmTestQuery : public TIWAppForm {
 public:
  TfrmTestQuery(TIWApplication& app, std::string name, std::string sql)
      : TIWAppForm(app, std::move(name)),
        KVRFormQuery(*this),
        rows(datasetQuery, "Id"),
        gridDataQuery(Add<TIWGrid>("gridDataQuery")),
        btnNew(Add<TIWButton>("btnNew")),
        btnSelect(Add<TIWButton>("btnSelect")),
        btnBack(Add<TIWButton>("btnBack")) {
    dsQuery.SetDataSet(&datasetQuery);
    KVRFormQuery.SetQueryDataSource(&dsQuery);
    KVRFormQuery.QuerySQL.SetText(sql);
    KVRFormQuery.QueryFilter.SetText("1=1");
    KVRFormQuery.QueryFastOrderByValue = "Id";
    gridDataQuery.Columns = {{"Code", "Código"}, {"Description", "Descripción"}};
    gridDataQuery.Source = &rows;
    gridDataQuery.OnDblClickRow = [this] {
      if (Locate()) KVRFormQuery.ShowEditForm();
    };
    btnNew.OnClick = [this] { KVRFormQuery.ShowEditFormInsert(); };
    btnSelect.OnClick = [this] {
      if (!Locate()) return;
      KVRFormQuery.SelectRecord();
      Back(*this);
    };
    btnBack.OnClick = [this] { Back(*this); };
  }
  void IWAppFormRender() override {
    if (auto* b = KVRFormQuery.LinkQueryListSelect; b && !KVRFormQuery.Started()) {
      KVRFormQuery.FormMode = b->FormQueryMode;
      if (auto cond = b->FilterCondition(); !cond.empty()) KVRFormQuery.QueryFilter.SetText(cond);
    }
    KVRFormQuery.KVRUserSession = &Sess(App()).KVR;
    Status = KVRFormQuery.Started() ? KVRFormQuery.OpenDatasets() : KVRFormQuery.Start();
    rows.Reload();
    btnSelect.Visible = KVRFormQuery.FormMode != TQueryFormMode::kvrEditForm && KVRFormQuery.LinkQueryListSelect;
    btnNew.Visible = KVRFormQuery.FormMode == TQueryFormMode::kvrEditForm ||
                     KVRFormQuery.FormMode == TQueryFormMode::kvrEditANDSelectForm;
  }
  bool Locate() { return datasetQuery.Locate(KVRFormQuery.QueryFieldKey, {gridDataQuery.SelectedKey}); }

  TKVRQuery datasetQuery{"datasetQuery"};
  TDataSource dsQuery;
  TKVRIWFormQuery KVRFormQuery;
  TKVRDatasetRowSource rows;
  std::string Status;
  TIWGrid& gridDataQuery;
  TIWButton& btnNew;
  TIWButton& btnSelect;
  TIWButton& btnBack;
};

class TfrmTestItemsEdit : public TIWAppForm {
 public:
  explicit TfrmTestItemsEdit(TIWApplication& app)
      : TIWAppForm(app, "frmTestItemsEdit"),
        KVRFormEdit(*this),
        edtCode(Add<TIWEdit>("edtCode")),
        edtDescription(Add<TIWEdit>("edtDescription")),
        edtGroupId(Add<TIWEdit>("edtGroupId")),
        edtGroupDescription(Add<TIWEdit>("edtGroupDescription")),
        btnGroup(Add<TKVRIWButtonListSelect>("btnGroup")),
        btnPost(Add<TIWButton>("btnPost")),
        btnDelete(Add<TIWButton>("btnDelete")),
        btnBack(Add<TIWButton>("btnBack")) {
    ds1.SetDataSet(&dataset1);
    dataset1.AddField("Group_Description", TFieldType::ftString, 100, TFieldKind::fkCalculated);
    dataset1.OnCalcFields = [this](TDataSet&) { KVRFormEdit.LookupFillCalculatedFields(); };
    KVRFormEdit.SetMasterDataSource(&ds1);
    KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[items_test] WHERE [Id]='*currentid*'");
    dsGroups.SetDataSet(&qryGroups);
    auto& lookup = KVRFormEdit.ExtraDatasets.Add();
    lookup.Datasource = &dsGroups;
    lookup.SQL.SetText("SELECT * FROM *database*.[groups_test] WHERE [Id] IN (*lookupids*)");
    lookup.LookupMasterFields.SetText("Group_Id");
    lookup.LookupMasterCalculatedFields.SetText("Group_Description");
    edtCode.DataField = &lnkCode;
    edtDescription.DataField = &lnkDescription;
    edtGroupId.DataField = &lnkGroupId;
    edtGroupDescription.DataField = &lnkGroupDescription;
    btnGroup.SetDataSource(&ds1);
    btnGroup.DataField = "Group_Id";
    btnGroup.OnClick = [this] {
      auto& picker = App().CreateForm<TfrmTestQuery>("frmTestGroupsQuery",
                                                     "SELECT * FROM *database*.[groups_test] WHERE *filter* "
                                                     "ORDER BY *orderby*");
      picker.KVRFormQuery.LinkQueryListSelect = &btnGroup;
      btnGroup.FormQueryMode = TQueryFormMode::kvrSelectForm;
      Sess(App()).Forms.Push(picker);
      btnGroup.SetFormQuery(&picker);
    };
    btnGroup.OnAfterSelect = [this](TKVRIWFormQuery&) { KVRFormEdit.RefreshExtraDataset(0); };
    btnPost.OnClick = [this] {
      KVRFormEdit.Post();
      App().Notify(NotifyKind::Success, "Registro guardado");
    };
    btnDelete.OnClick = [this] {
      KVRFormEdit.Delete();
      Back(*this);
    };
    btnBack.OnClick = [this] {
      KVRFormEdit.CancelEditRecord();
      Back(*this);
    };
  }
  void IWAppFormRender() override {
    if (KVRFormEdit.Started()) return;
    auto& s = Sess(App());
    s.KVR.LogChangesDataset = &s.datasetLogChanges;
    KVRFormEdit.SetKVRUserSession(&s.KVR);
    Status = KVRFormEdit.Start();
  }

  TKVRQuery dataset1{"dataset1"};
  TDataSource ds1;
  TKVRQuery qryGroups{"qryGroups"};
  TDataSource dsGroups;
  TKVRIWFormEdit KVRFormEdit;
  TKVRDBFieldLink lnkCode{ds1, "Code"}, lnkDescription{ds1, "Description"}, lnkGroupId{ds1, "Group_Id"},
      lnkGroupDescription{ds1, "Group_Description"};
  std::string Status;
  TIWEdit& edtCode;
  TIWEdit& edtDescription;
  TIWEdit& edtGroupId;
  TIWEdit& edtGroupDescription;
  TKVRIWButtonListSelect& btnGroup;
  TIWButton& btnPost;
  TIWButton& btnDelete;
  TIWButton& btnBack;
};

class TestController : public TIWServerControllerBase {
 public:
  explicit TestController(testing::EngineDB& db) : db_(db) {
    Settings.BindAddress = "127.0.0.1";
    Settings.Port = 0;
    Settings.SSLPort = 0;
    Settings.TempDirectory = "/tmp/";
  }
  void IWServerControllerBaseNewSession(TIWApplication& app) override {
    auto data = std::make_unique<TestUserSession>(app);
    auto& kvr = data->KVR;
    kvr.KVRDatabase().DBConnectionProperties = db_.session.KVRDatabase().DBConnectionProperties;
    if (!kvr.KVRDatabase().DBConnect()) throw std::runtime_error("no connection");
    kvr.KVRServerController = &db_.server;
    kvr.SetJWTToken(db_.token);
    data->datasetLogChanges.SQL = testing::kLogSQL;
    app.SetData(std::move(data));
  }
  TIWAppForm* IWServerControllerBaseGetMainForm(TIWApplication& app) override {
    auto& list = app.CreateForm<TfrmTestQuery>(
        "frmTestItemsQuery", "SELECT * FROM *database*.[items_test] WHERE *filter* ORDER BY *orderby*");
    list.KVRFormQuery.QueryFilter.SetText("[Company]='*company*'");
    list.KVRFormQuery.OnBeforeShowEditForm = [&list](TKVRIWFormQuery& q) {
      auto& edit = list.App().CreateForm<TfrmTestItemsEdit>();
      q.KVRFormEdit = &edit.KVRFormEdit;
    };
    auto show = [&list](TKVRIWFormQuery& q, bool insert) {
      auto& edit = static_cast<TfrmTestItemsEdit&>(*list.App().ActiveForm());
      edit.KVRFormEdit.MasterFixFields = q.MasterFixFields;
      edit.KVRFormEdit.MasterFixFieldsValues = q.MasterFixFieldsValues;
      edit.KVRFormEdit.MasterFixFieldsValuesTypes = q.MasterFixFieldsValuesTypes;
      if (insert)
        edit.KVRFormEdit.InsertRecord();
      else
        edit.KVRFormEdit.CurrentId = list.datasetQuery.FieldByName(q.QueryFieldKey).AsString();
      Sess(list.App()).Forms.Push(edit);
      edit.Show();
    };
    list.KVRFormQuery.OnAfterShowEditForm = [show](TKVRIWFormQuery& q) { show(q, false); };
    list.KVRFormQuery.OnAfterShowEditFormInsert = [show](TKVRIWFormQuery& q) { show(q, true); };
    list.KVRFormQuery.MasterFixFields.SetDelimitedText("Type_Code");
    list.KVRFormQuery.MasterFixFieldsValues.SetDelimitedText("SI");
    list.KVRFormQuery.MasterFixFieldsValuesTypes.SetDelimitedText("S");
    Sess(app).Forms.Push(list);
    return &list;
  }

 private:
  testing::EngineDB& db_;
};

class BareForms : public ::testing::Test {
 protected:
  void SetUp() override {
    if (db.Skip()) GTEST_SKIP() << db.why;
    db.Exec("INSERT INTO *database*.[items_test] ([Id],[Code],[Description],[Status],[Group_Id],[Company]) VALUES "
            "('i1','A1','Hammer',0,'A1','c1'),('i3','A3','Nail',10,'A1','c1'),('i4','A4','Other',0,NULL,'c2')");
    db.Exec("INSERT INTO *database*.[groups_test] ([Id],[Code],[Description]) VALUES ('A1','G1','Tools'),"
            "('B2','G2','Parts')");
    d.NewSession();
    d.Page();
  }
  void Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    ASSERT_EQ(a.Status, 200) << c << " " << e << ": " << a.Error;
    html = a.Html;
  }
  std::string Active() const { return d.ActiveForm()->Name(); }
  std::string Crumb() { return Sess(d.App()).Forms.IWFormBreadCrumb(); }
  std::vector<std::string> Item(const std::string& id) {
    return db.Rows("SELECT [Code],[Description],[Group_Id],[Type_Code],[Company] FROM *database*.[items_test] WHERE "
                   "[Id]='" + id + "'");
  }

  testing::EngineDB db;
  TestController c{db};
  HeadlessDriver d{c};
  std::string html;
};

TEST_F(BareForms, ListOpenEditSaveWithLookupAndPicker) {
  ASSERT_EQ(Active(), "frmTestItemsQuery");
  EXPECT_EQ(d.Get<TIWGrid>("gridDataQuery").Source->RowCount(), 2u);  // the company's rows only
  EXPECT_NE(d.Page().find("Hammer"), std::string::npos);

  Fire("gridDataQuery", "dblclick", "i1");
  ASSERT_EQ(Active(), "frmTestItemsEdit");
  EXPECT_EQ(Crumb(), "frmTestItemsQuery->frmTestItemsEdit");
  EXPECT_EQ(d.Get<TIWEdit>("edtCode").Value(), "A1");
  EXPECT_EQ(d.Get<TIWEdit>("edtGroupDescription").Value(), "Tools");

  d.Set("edtDescription", "Hammer XL");
  Fire("btnPost", "click");
  EXPECT_EQ(Item("i1"), std::vector<std::string>{"A1|Hammer XL|A1|SI|c1"});  // the list's fixed field too
  EXPECT_EQ(db.Log(), (std::vector<std::string>{"Edit|Description|Hammer|Hammer XL|frmTestItemsEdit|u1|c1",
                                                "Edit|Type_Code||SI|frmTestItemsEdit|u1|c1"}));

  Fire("btnGroup", "click");
  ASSERT_EQ(Active(), "frmTestGroupsQuery");
  EXPECT_EQ(Crumb(), "frmTestItemsQuery->frmTestItemsEdit->frmTestGroupsQuery");
  EXPECT_TRUE(d.Get<TIWButton>("btnSelect").Visible);
  EXPECT_FALSE(d.Get<TIWButton>("btnNew").Visible);  // a select-only picker
  Fire("gridDataQuery", "select", "B2");
  Fire("btnSelect", "click");
  ASSERT_EQ(Active(), "frmTestItemsEdit");
  EXPECT_EQ(Crumb(), "frmTestItemsQuery->frmTestItemsEdit");
  EXPECT_EQ(d.Get<TIWEdit>("edtGroupId").Value(), "B2");
  EXPECT_EQ(d.Get<TIWEdit>("edtGroupDescription").Value(), "Parts");
  Fire("btnPost", "click");
  EXPECT_EQ(Item("i1"), std::vector<std::string>{"A1|Hammer XL|B2|SI|c1"});

  Fire("btnBack", "click");
  ASSERT_EQ(Active(), "frmTestItemsQuery");
  EXPECT_EQ(Crumb(), "frmTestItemsQuery");
  EXPECT_NE(d.Page().find("Hammer XL"), std::string::npos);
}

TEST_F(BareForms, NewRecordDeleteAndReadOnlyRecord) {
  Fire("btnNew", "click");
  ASSERT_EQ(Active(), "frmTestItemsEdit");
  const std::string id = static_cast<TfrmTestItemsEdit&>(*d.ActiveForm()).KVRFormEdit.CurrentId;
  ASSERT_EQ(id.size(), 10u);
  d.Set("edtCode", "N9");
  d.Set("edtDescription", "Nuevo");
  Fire("btnPost", "click");
  EXPECT_EQ(Item(id), std::vector<std::string>{"N9|Nuevo||SI|c1"});
  Fire("btnBack", "click");
  EXPECT_EQ(d.Get<TIWGrid>("gridDataQuery").Source->RowCount(), 3u);

  Fire("gridDataQuery", "dblclick", id);
  EXPECT_EQ(d.Get<TIWEdit>("edtCode").Value(), "N9");
  Fire("btnDelete", "click");
  ASSERT_EQ(Active(), "frmTestItemsQuery");
  EXPECT_TRUE(Item(id).empty());
  EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM *database*.[log_updates] WHERE [Action_Type]='Delete' AND [Record]='" + id +
                    "'"),
            std::vector<std::string>{"11"});  // ten columns and the calculated description
  EXPECT_EQ(d.Get<TIWGrid>("gridDataQuery").Source->RowCount(), 2u);

  // A record at status 10 takes no change from the form.
  Fire("gridDataQuery", "dblclick", "i3");
  d.Set("edtDescription", "changed");
  Fire("btnPost", "click");
  EXPECT_EQ(Item("i3"), std::vector<std::string>{"A3|Nail|A1||c1"});
}

}  // namespace
}  // namespace kvr
