// Bare list and edit forms over two test tables of their own: a list with
// open, new and choose, an edit form with a lookup and a picker, on the
// session's open-forms stack. Used headless by the tests and in chromium by
// the browser test's server, both on the forms test kit.
#pragma once

#include "core/session/KVR.UserSession.h"
#include "core/forms/UserSessionUnit.h"
#include "core/forms/BaseFormsTestCatalogue.h"
#include "core/forms/KVR.IWFormsManager.h"
#include "core/forms/KVRDataControls.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/forms/KVRIWFormEdit.h"
#include "core/forms/KVRIWFormQuery.h"
#include "core/web/AppForm.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/ServerControllerBase.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr::bareforms {

using namespace web;

// Builds a list form and an edit form that work together through the session's form stack.
// MainList creates the items list and hooks its events, so that opening or adding a row creates
// the edit form, hands it the list's fixed fields, pushes it and shows it. The edit form's group
// button pushes a second TfrmTestQuery as a picker, which returns its choice through that same
// button. Back pops a form and shows the one below; a list then reads its rows again, while a
// started edit form keeps its state. FillTestRows has to run before the first list is rendered.
inline TIWUserSession& Sess(TIWApplication& app) { return *TIWUserSession::Of(app); }

// Pops a form and shows the one below it.
inline void Back(TIWAppForm& form) {
  // The name is read before Release, and the form is not touched afterwards. Handlers make Back
  // their last step for the same reason. A last index below 0 means that no form is left to show.
  auto& forms = Sess(form.App()).GKVRIWFormsManager;
  forms.IWFormDelete(form.Name());
  form.Release();
  if (forms.IWFormLastForm() >= 0)
    if (auto* below = forms.IWFormItems.Items(forms.IWFormLastForm()).IWForm()) below->Show();
}

// Serves both as the items list and as the groups picker: a set LinkQueryListSelect makes it a
// picker. The sql passed in carries the *filter* and *orderby* marks.
class TfrmTestQuery : public TIWAppForm {
 public:
  TfrmTestQuery(TIWApplication& app, std::string name, std::string sql)
      : TIWAppForm(app, std::move(name)),
        KVRFormQuery(*this),
        rows(datasetQuery, "Id"),
        gridDataQuery(Add<TIWGrid>("gridDataQuery")),
        btnOpen(Add<TIWButton>("btnOpen")),
        btnNew(Add<TIWButton>("btnNew")),
        btnSelect(Add<TIWButton>("btnSelect")),
        btnBack(Add<TIWButton>("btnBack")) {
    dsQuery.SetDataSet(&datasetQuery);
    KVRFormQuery.SetQueryDataSource(&dsQuery);
    KVRFormQuery.QuerySQL.SetText(sql);
    // Keeps WHERE *filter* valid, and every row in, for a list without a condition of its own.
    // MainList replaces it with the company condition, and a picker's button may replace it at the
    // first render.
    KVRFormQuery.QueryFilter.SetText("1=1");
    KVRFormQuery.QueryFastOrderByValue = "Id";
    gridDataQuery.Columns = {{"Code", "Código"}, {"Description", "Descripción"}};
    gridDataQuery.Source = &rows;
    btnOpen.Caption = "Abrir";
    btnNew.Caption = "Nuevo";
    btnSelect.Caption = "Elegir";
    btnBack.Caption = "Regresar";
    gridDataQuery.OnDblClickRow = [this] {
      // ShowEditForm works on the dataset's current row, so the cursor is first moved to the row
      // selected in the grid; if that row is not found, nothing opens.
      if (Locate()) KVRFormQuery.ShowEditForm();
    };
    btnOpen.OnClick = [this] {
      if (Locate()) KVRFormQuery.ShowEditForm();
    };
    btnNew.OnClick = [this] { KVRFormQuery.ShowEditFormInsert(); };
    btnSelect.OnClick = [this] {
      if (!Locate()) return;
      // The choice is handed over while the picker still exists, since Back releases it. Without a
      // located row the picker stays open.
      KVRFormQuery.SelectRecord();
      Back(*this);
    };
    btnBack.OnClick = [this] { Back(*this); };
  }
  void IWAppFormRender() override {
    // The button's mode and filter are taken over once, before Start, so the opener has to set
    // them before the picker's first render. An empty condition leaves the present filter in
    // place.
    if (auto* b = KVRFormQuery.LinkQueryListSelect; b && !KVRFormQuery.Started()) {
      KVRFormQuery.FormMode = b->FormQueryMode;
      if (auto cond = b->FilterCondition(); !cond.empty()) KVRFormQuery.QueryFilter.SetText(cond);
    }
    KVRFormQuery.KVRUserSession = &Sess(App()).KVRUserSession();
    // The first render starts the query and later ones reopen it, which is how a list shows saved
    // or deleted records after Back. The grid's rows are reloaded after that, as they come from
    // this dataset.
    Status = KVRFormQuery.Started() ? KVRFormQuery.OpenDatasets() : KVRFormQuery.Start();
    rows.Reload();
    // With a linked button and mode kvrSelectForm, only Select shows of Select, Open and New.
    // Without a link, in mode kvrEditForm, Open and New show and Select is hidden.
    btnSelect.Visible =
        KVRFormQuery.FormMode != TQueryFormMode::kvrEditForm && KVRFormQuery.LinkQueryListSelect;
    btnOpen.Visible = !KVRFormQuery.LinkQueryListSelect;
    btnNew.Visible = KVRFormQuery.FormMode == TQueryFormMode::kvrEditForm ||
                     KVRFormQuery.FormMode == TQueryFormMode::kvrEditANDSelectForm;
  }
  // SelectedKey holds an Id, because the row source was built with Id as its key field.
  bool Locate() {
    return datasetQuery.Locate(KVRFormQuery.QueryFieldKey, {gridDataQuery.SelectedKey});
  }

  // The dataset and its data source come before the members that refer to them, so they are built
  // first and destroyed last.
  TKVRQuery datasetQuery{"datasetQuery"};
  TDataSource dsQuery;
  TKVRIWFormQuery KVRFormQuery;
  TKVRDatasetRowSource rows;
  std::string Status;
  TIWGrid& gridDataQuery;
  TIWButton& btnOpen;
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
    // The calculated field holds the group's text, which items_test has no column for. Its name
    // has to match the lookup's calculated field and lnkGroupDescription below.
    dataset1.AddField("Group_Description", TFieldType::ftString, 100, TFieldKind::fkCalculated);
    dataset1.OnCalcFields = [this](TDataSet&) { KVRFormEdit.LookupFillCalculatedFields(); };
    KVRFormEdit.SetMasterDataSource(&ds1);
    KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[items_test] WHERE [Id]='*currentid*'");
    dsGroups.SetDataSet(&qryGroups);
    auto& lookup = KVRFormEdit.ExtraDatasets.Add();
    lookup.Datasource = &dsGroups;
    // Fetches only the groups that the master record refers to: for item i1, Group_Id A1 brings
    // the group Tools, and OnCalcFields puts that text in Group_Description.
    lookup.SQL.SetText("SELECT * FROM *database*.[groups_test] WHERE [Id] IN (*lookupids*)");
    lookup.LookupMasterFields.SetText("Group_Id");
    lookup.LookupMasterCalculatedFields.SetText("Group_Description");
    edtCode.DataField = &lnkCode;
    edtDescription.DataField = &lnkDescription;
    edtGroupId.DataField = &lnkGroupId;
    edtGroupDescription.DataField = &lnkGroupDescription;
    btnPost.Caption = "Guardar";
    btnDelete.Caption = "Borrar";
    btnBack.Caption = "Regresar";
    btnGroup.SetDataSource(&ds1);
    btnGroup.DataField = "Group_Id";
    btnGroup.OnClick = [this] {
      auto& picker =
          App().CreateForm<TfrmTestQuery>("frmTestGroupsQuery",
                                          "SELECT * FROM *database*.[groups_test] WHERE *filter* "
                                          "ORDER BY *orderby*");
      // The link and the mode are set before the picker renders, because its first render reads
      // both. Each click creates a new picker.
      picker.KVRFormQuery.LinkQueryListSelect = &btnGroup;
      btnGroup.FormQueryMode = TQueryFormMode::kvrSelectForm;
      Sess(App()).GKVRIWFormsManager.Push(picker);
      btnGroup.SetFormQuery(&picker);
    };
    // The lookup was filled for the former group, so it is run again: after changing A1 to B2 the
    // description turns from Tools to Parts. Index 0 is the groups lookup, the first one added in
    // this constructor.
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
      // The pending edit is dropped while the form and its datasets still exist.
      KVRFormEdit.CancelEditRecord();
      Back(*this);
    };
  }
  void IWAppFormRender() override {
    // A second render, such as the one on return from the picker, must not start the record again,
    // or the values not yet saved would be lost.
    if (KVRFormEdit.Started()) return;
    auto& s = Sess(App());
    // The log dataset stays owned by the session; only a plain pointer is lent here, before Start.
    s.KVRUserSession().LogChangesDataset = s.datasetLogChanges.get();
    KVRFormEdit.SetKVRUserSession(&s.KVRUserSession());
    Status = KVRFormEdit.Start();
  }

  TKVRQuery dataset1{"dataset1"};
  TDataSource ds1;
  TKVRQuery qryGroups{"qryGroups"};
  TDataSource dsGroups;
  TKVRIWFormEdit KVRFormEdit;
  TKVRDBFieldLink lnkCode{ds1, "Code"}, lnkDescription{ds1, "Description"},
      lnkGroupId{ds1, "Group_Id"}, lnkGroupDescription{ds1, "Group_Description"};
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

// The items list every session of the bare forms starts with: the
// company's rows, new ones of type SI.
inline TIWAppForm& MainList(TIWApplication& app) {
  auto& list = app.CreateForm<TfrmTestQuery>(
      "frmTestItemsQuery", "SELECT * FROM *database*.[items_test] WHERE *filter* ORDER BY *orderby*");
  list.KVRFormQuery.QueryFilter.SetText("[Company]='*company*'");
  // Runs before the edit form is shown and gives the list the form editor it is to work with.
  list.KVRFormQuery.OnBeforeShowEditForm = [&list](TKVRIWFormQuery& q) {
    auto& edit = list.App().CreateForm<TfrmTestItemsEdit>();
    q.KVRFormEdit = &edit.KVRFormEdit;
  };
  auto show = [&list](TKVRIWFormQuery& q, bool insert) {
    // The cast relies on the form created in OnBeforeShowEditForm being the active one at this
    // point.
    auto& edit = static_cast<TfrmTestItemsEdit&>(*list.App().ActiveForm());
    edit.KVRFormEdit.MasterFixFields = q.MasterFixFields;
    edit.KVRFormEdit.MasterFixFieldsValues = q.MasterFixFieldsValues;
    edit.KVRFormEdit.MasterFixFieldsValuesTypes = q.MasterFixFieldsValuesTypes;
    // The fixed fields are already copied when InsertRecord runs. For an existing record the Id is
    // read from the list's current row, which Locate has set.
    if (insert)
      edit.KVRFormEdit.InsertRecord();
    else
      edit.KVRFormEdit.CurrentId = list.datasetQuery.FieldByName(q.QueryFieldKey).AsString();
    Sess(list.App()).GKVRIWFormsManager.Push(edit);
    edit.Show();
  };
  list.KVRFormQuery.OnAfterShowEditForm = [show](TKVRIWFormQuery& q) { show(q, false); };
  list.KVRFormQuery.OnAfterShowEditFormInsert = [show](TKVRIWFormQuery& q) { show(q, true); };
  // Three parallel lists, matched by position: field, value and type. The value is written when an
  // existing record is saved too, so i1, seeded without a Type_Code, gets SI at its first save.
  list.KVRFormQuery.MasterFixFields.SetDelimitedText("Type_Code");
  list.KVRFormQuery.MasterFixFieldsValues.SetDelimitedText("SI");
  list.KVRFormQuery.MasterFixFieldsValuesTypes.SetDelimitedText("S");
  return list;
}

// The bare forms' two tables, which no subsystem has, and the rows they
// start with.
inline void FillTestRows(testkit::TFormsTestKit& db) {
  // The tables are created only if absent, but the rows have fixed ids, so a second call on the
  // same database would collide with the primary keys.
  testing::CreateItemsTables(db);
  db.Exec(
      "INSERT INTO *database*.[items_test] "
      "([Id],[Code],[Description],[Status],[Group_Id],[Company]) VALUES "
      "('i1','A1','Hammer',0,'A1','c1'),('i3','A3','Nail',10,'A1','c1'),('i4','A4','Other',0,NULL,'"
      "c2')");
  // Items refer to a group by its Id, not its Code: Group_Id A1 means the row with code G1.
  db.Exec(
      "INSERT INTO *database*.[groups_test] ([Id],[Code],[Description]) VALUES ('A1','G1','Tools'),"
      "('B2','G2','Parts')");
}

}  // namespace kvr::bareforms
