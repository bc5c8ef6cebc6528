#include "admin/formFormSecurity.h"

#include "core/session/KVR.UserSession.h"
#include "core/forms/functionsSarvik.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

namespace {

// The rights letters in their fixed order, with the flag of each in the
// groups' table, its group check box and the captions of grid and box.
struct TLetter {
  char Letter;
  const char* Field;
  const char* Check;
  const char* GridCaption;
  const char* BoxCaption;
};
constexpr TLetter kLetters[] = {
    {'A', "Checked", "chkActive", "Acceso", "Active"},
    {'E', "privilageEdit", "chkEdit", "Editar", "Edit"},
    {'I', "privilageInsert", "chkInsert", "Insertar", "Insert"},
    {'D', "privilageDelete", "chkDelete", "Borrar", "Delete"},
    {'F', "privilageFinish", "chkFinish", "Terminar", "Terminar documento"},
    {'V', "privilageApprove", "chkApprove", "Aprobar", "Aprobar / Rechazar"},
    {'C', "privilageCancel", "chkCancel", "Cancelar", "Cancelar documento"},
    {'R', "privilageReport", "chkReport", "Reportes", "Report"},
    {'X', "privilageExport", "chkExport", "Exportar", "Export"},
    {'0', "privilage0", "chkExtra0", "Extra 0", "Extra 0"},
    {'1', "privilage1", "chkExtra1", "Extra 1", "Extra 1"},
    {'5', "privilage5", "chkExtra5", "Autoriza1", "Autoriza 1"},
    {'6', "privilage6", "chkExtra6", "Autoriza2", "Autoriza 2"},
};

const char* const kFormRows =
    "Select * FROM *database*.[security_group_forms] WHERE [Form]='*currentid*'";

// The fields of a group row, in the order of the form's tables.
void AddGroupFields(TKVRMemTable& t, bool withAdmin) {
  t.AddField("Group_Name", TFieldType::ftString, 400);
  t.AddField("Id", TFieldType::ftString, 20).Required = true;
  t.AddField("Checked", TFieldType::ftInteger);
  t.AddField("Privilages", TFieldType::ftString, 20);
  for (const char* f : {"privilageEdit", "privilageInsert", "privilageDelete", "privilageFinish",
                        "privilageApprove", "privilageCancel", "privilageReport", "privilageExport",
                        "privilage0", "privilage1", "Modified", "privilage5", "privilage6"})
    t.AddField(f, TFieldType::ftInteger);
  if (withAdmin) t.AddField("Admin", TFieldType::ftInteger);
}

// A group row from a row that holds its name, its row id and its letters.
void AppendGroupRow(TKVRMemTable& t, const std::string& name, const std::string& id,
                    const std::string& letters) {
  t.Append();
  t.FieldByName("Group_Name").SetAsString(name);
  t.FieldByName("Id").SetAsString(id);
  t.FieldByName("Privilages").SetAsString(letters);
  t.FieldByName("Modified").SetAsInteger(0);
  for (const auto& l : kLetters)
    t.FieldByName(l.Field).SetAsInteger(letters.find(l.Letter) != std::string::npos ? 1 : 0);
}

void OpenEmpty(TKVRMemTable& t) {
  if (!t.Active()) t.Open();
  t.EmptyTable();
}

std::vector<GridColumn> GroupColumns() {
  std::vector<GridColumn> c{{"Group_Name", "Grupo", 200}};
  for (const auto& l : kLetters) c.push_back({l.Field, l.GridCaption, 60});
  c.push_back({"Id", "Id", 80});
  for (auto& col : c) col.Sortable = col.Searchable = false;
  return c;
}

}  // namespace

TIWTabPage& TfrmFormSecurity::MakeSecurityTab() {
  auto& tab = AddTab("tabSecurity", "Seguridad", true);
  BindText(tab, "txtFormName", "FormName", "Forma Nombre").MaxLength = 50;
  return tab;
}

TIWTabPage& TfrmFormSecurity::MakeGroupPage() {
  auto& page = Add<TIWTabPage>("tabGroupSecurity", &tabsItems);
  page.Caption = "Seguridad del Grupo";
  auto& groupName = AddEdit(page, "ediGroupName", "Grupo");
  auto name = std::make_unique<TKVRDBFieldLink>(dsGroups, "Group_Name");
  groupName.DataField = name.get();
  groupName.ReadOnly = true;
  FGroupLinks.push_back(std::move(name));
  auto& box = AddGroup(page, "grpPermisos", "Permisos");
  for (const auto& l : kLetters) {
    auto& check = Add<TIWDBCheckBox>(l.Check, &box);
    check.Caption = l.BoxCaption;
    auto link = std::make_unique<TKVRDBFieldLink>(dsGroups, l.Field);
    check.DataField = link.get();
    FGroupLinks.push_back(std::move(link));
    check.OnClick = [this] { checkEditClick(); };
  }
  return page;
}

TfrmFormSecurity::TfrmFormSecurity(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmFormSecurity"),
      tabSecurity(MakeSecurityTab()),
      tabsItems(Add<TIWTabs>("tabsItems", &tabSecurity)),
      tabGrid(Add<TIWTabPage>("tabGrid", &tabsItems)),
      gridItems(Add<TIWGrid>("gridItems", &tabGrid)),
      tabGroupSecurity(MakeGroupPage()),
      btnAll(Add<TIWButton>("btnAll", FindComponent("grpPermisos"))),
      btnNone(Add<TIWButton>("btnNone", FindComponent("grpPermisos"))),
      tabUserVerify(AddTab("tabUserVerify", "Verifica Usuario")),
      ediUserName(AddEdit(tabUserVerify, "ediUserName", "Usuario")),
      btnVerifyUser(Add<TIWButton>("btnVerifyUser", &tabUserVerify)),
      chkUserAdmin(Add<TIWCheckBox>("chkUserAdmin",
                                    &AddGroup(tabUserVerify, "grpUserPermisos", "Permisos"))),
      chkUserActive(Add<TIWCheckBox>("chkUserActive", chkUserAdmin.Parent())),
      chkUserEdit(Add<TIWCheckBox>("chkUserEdit", chkUserAdmin.Parent())),
      chkUserInsert(Add<TIWCheckBox>("chkUserInsert", chkUserAdmin.Parent())),
      chkUserDelete(Add<TIWCheckBox>("chkUserDelete", chkUserAdmin.Parent())),
      chkUserReport(Add<TIWCheckBox>("chkUserReport", chkUserAdmin.Parent())),
      chkUserExport(Add<TIWCheckBox>("chkUserExport", chkUserAdmin.Parent())),
      chkUserExtra0(Add<TIWCheckBox>("chkUserExtra0", chkUserAdmin.Parent())),
      chkUserExtra1(Add<TIWCheckBox>("chkUserExtra1", chkUserAdmin.Parent())),
      chkUserExtra5(Add<TIWCheckBox>("chkUserExtra5", chkUserAdmin.Parent())),
      chkUserExtra6(Add<TIWCheckBox>("chkUserExtra6", chkUserAdmin.Parent())),
      ediUserLetters(AddEdit(*chkUserAdmin.Parent(), "ediUserLetters", "Permisos del usuario")),
      gridUserGroups(Add<TIWGrid>(
          "gridUserGroups", &AddGroup(tabUserVerify, "grpUserGroups", "Grupos al que pertenece"))) {
  // The master is the one in-memory row of the form's name.
  virtualForm.AddField("FormName", TFieldType::ftString, 50);
  virtualForm.AddField("Id", TFieldType::ftString, 50);
  ds1.SetDataSet(&virtualForm);
  tabComments.Visible = false;
  tabAttachments.Visible = false;
  KVRFormEdit.OnAfterStart = [this](TKVRIWFormEdit&) { KVRFormEditAfterStart(); };
  dsGroupsList.SetDataSet(&datasetGroups);
  auto& groups = KVRFormEdit.ExtraDatasets.Add();
  groups.Datasource = &dsGroupsList;
  groups.SQL.SetText(
      "SELECT [Group_Name],[Id] FROM *database*.[security_groups] ORDER BY [Group_Name]");

  AddGroupFields(virtualGroups, false);
  virtualGroups.SetIndexFieldNames("Id");
  dsGroups.SetDataSet(&virtualGroups);
  AddGroupFields(virtualUserGroups, true);

  tabGrid.Caption = "Cuadrícula";
  gridItems.Source = &groupRows;
  gridItems.ShowSearch = false;
  gridItems.Columns = GroupColumns();
  gridItems.Buttons = {{"edit", "Editar Registro", "pencil", "Editar Registro"}};
  gridItems.OnButtonClick = [this](const std::string& b) {
    if (b == "edit") gridItemsJQGridNavEditFunc();
  };
  gridItems.OnDblClickRow = [this] { gridItemsJQGridNavEditFunc(); };
  tabsItems.OnChange = [this] { tabsItemsJQTabOptionsSelect(); };

  // The letters of a group change with the editor's own E (and save with it).
  NeedsLetters(*FindComponent("grpPermisos"), btnToolBarPost.Letters);
  btnAll.Caption = "Todos";
  btnAll.OnClick = [this] { btnAllJQButtonOptionsClick(); };
  btnNone.Caption = "Ninguno";
  btnNone.OnClick = [this] { btnNoneJQButtonOptionsClick(); };

  btnVerifyUser.Caption = "Verificar";
  btnVerifyUser.OnClick = [this] { btnVerifyUserJQButtonOptionsClick(); };
  const std::pair<TIWCheckBox*, const char*> userBoxes[] = {
      {&chkUserAdmin, "Administrador"}, {&chkUserActive, "Active"},     {&chkUserEdit, "Edit"},
      {&chkUserInsert, "Insert"},       {&chkUserDelete, "Delete"},     {&chkUserReport, "Report"},
      {&chkUserExport, "Export"},       {&chkUserExtra0, "Extra 0"},    {&chkUserExtra1, "Extra 1"},
      {&chkUserExtra5, "Autorizar 1"},  {&chkUserExtra6, "Autorizar 2"}};
  // The summary only shows: nothing of it is posted back.
  for (auto& [check, caption] : userBoxes) {
    check->Caption = caption;
    check->Enabled = false;
  }
  ediUserLetters.ReadOnly = true;
  gridUserGroups.Source = &userGroupRows;
  gridUserGroups.ShowSearch = false;
  gridUserGroups.Columns = GroupColumns();
  gridUserGroups.Columns.insert(gridUserGroups.Columns.end() - 1, GridColumn{"Admin", "Admin", 50});
}

void TfrmFormSecurity::setFormName(const std::string& formName) {
  fName = formName;
  OpenEmpty(virtualForm);
  virtualForm.Append();
  virtualForm.FieldByName("FormName").SetAsString(formName);
  virtualForm.FieldByName("Id").SetAsString(formName);
  virtualForm.Post();
}

bool TfrmFormSecurity::MayWrite() const { return HoldsAnyLetter(btnToolBarPost.Letters); }

int TfrmFormSecurity::PageIndex(const Component& page) const {
  const auto pages = tabsItems.Pages();
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i] == &page) return static_cast<int>(i);
  return 0;
}

void TfrmFormSecurity::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  for (auto* b : {&btnToolBarDelete, &btnToolBarCloneMainRecord, &btnToolBarFinish,
                  &btnToolBarReject, &btnToolBarApprove, &btnToolBarCancel})
    b->Enabled = false;
  cboReports.Enabled = false;
  // Without a group row the letters only show (without E they are drawn
  // off by their box's declaration).
  const bool rows = virtualGroups.Active() && !virtualGroups.IsEmpty();
  for (const auto& l : kLetters) FindComponent(l.Check)->Enabled = rows;
  btnAll.Enabled = rows;
  btnNone.Enabled = rows;
  ApplyLetters();
}

void TfrmFormSecurity::KVRFormEditAfterStart() {
  EnsureGroupRows();
  FillGroupsDetails();
}

void TfrmFormSecurity::EnsureGroupRows() {
  // Reading rights writes nothing: the empty rows come with the right to change them.
  if (fName.empty() || !MayWrite() || !datasetGroups.Active()) return;
  TKVRUserSession& s = *KVRUserSession;
  TKVRQuery rows(Tag());
  if (s.OpenDataset(&rows, kFormRows, "", fName, Tag()) != "OK") return;
  for (datasetGroups.First(); !datasetGroups.Eof(); datasetGroups.Next()) {
    const std::string group = datasetGroups.FieldByName("Id").AsString();
    if (rows.Locate("Group_Id", {group}, TLocateOptions{true, false})) continue;
    TKVRQuery exec(Tag());
    const std::string st = s.ExecuteQuery(&exec,
                                          "/*" + Tag() +
                                              "*/ INSERT INTO *database*.[security_group_forms] "
                                              "([Id],[Group_Id],[Form],[Privilages]) "
                                              "VALUES (?,?,?,'')",
                                          {s.NewId10(), group, fName});
    if (st.rfind("OK", 0) != 0) throw std::runtime_error(st);
  }
}

void TfrmFormSecurity::FillGroupsDetails() {
  OpenEmpty(virtualGroups);
  TKVRQuery rows(Tag());
  if (!fName.empty() && KVRUserSession->OpenDataset(&rows, kFormRows, "", fName, Tag()) == "OK" &&
      datasetGroups.Active()) {
    for (rows.First(); !rows.Eof(); rows.Next()) {
      // A row whose group is gone is neither shown nor saved.
      if (!datasetGroups.Locate("Id", {rows.FieldByName("Group_Id").AsString()},
                                TLocateOptions{true, false}))
        continue;
      AppendGroupRow(virtualGroups, datasetGroups.FieldByName("Group_Name").AsString(),
                     rows.FieldByName("Id").AsString(), rows.FieldByName("Privilages").AsString());
      virtualGroups.Post();
    }
  }
  virtualGroups.First();
  groupRows.Reload();
  gridItems.SelectedKey.clear();
  tabsItems.ActivePage = PageIndex(tabGrid);
  vLastTabItem = tabsItems.ActivePage;
}

std::string TfrmFormSecurity::RowLetters() const {
  std::string letters;
  for (const auto& l : kLetters)
    if (virtualGroups.FieldByName(l.Field).AsInteger() == 1) letters += l.Letter;
  return letters;
}

void TfrmFormSecurity::checkEditClick() {
  if (!virtualGroups.Active() || virtualGroups.IsEmpty()) return;
  if (virtualGroups.State() == TDataSetState::dsBrowse) virtualGroups.Edit();
  virtualGroups.FieldByName("Privilages").SetAsString(RowLetters());
  virtualGroups.FieldByName("Modified").SetAsInteger(1);
  virtualGroups.Post();
}

void TfrmFormSecurity::SetAllFlags(int value) {
  if (!virtualGroups.Active() || virtualGroups.IsEmpty()) return;
  if (virtualGroups.State() == TDataSetState::dsBrowse) virtualGroups.Edit();
  for (const auto& l : kLetters) virtualGroups.FieldByName(l.Field).SetAsInteger(value);
  virtualGroups.FieldByName("Modified").SetAsInteger(1);
  checkEditClick();
}

void TfrmFormSecurity::btnAllJQButtonOptionsClick() { SetAllFlags(1); }
void TfrmFormSecurity::btnNoneJQButtonOptionsClick() { SetAllFlags(0); }

void TfrmFormSecurity::CommitCurrentGroup() {
  if (!virtualGroups.Active() || virtualGroups.State() == TDataSetState::dsBrowse) return;
  if (RowLetters() != virtualGroups.FieldByName("Privilages").AsString()) {
    virtualGroups.FieldByName("Privilages").SetAsString(RowLetters());
    virtualGroups.FieldByName("Modified").SetAsInteger(1);
  }
  virtualGroups.Post();
}

void TfrmFormSecurity::SaveGroupsPrivilages() {
  if (!MayWrite() || fName.empty() || !virtualGroups.Active()) return;
  CommitCurrentGroup();
  TKVRUserSession& s = *KVRUserSession;
  // The groups as they are now: a group deleted meanwhile gets nothing.
  KVRFormEdit.RefreshExtraDataset(0);
  TKVRQuery rows(Tag());
  const std::string st = s.OpenDataset(&rows, kFormRows, "", fName, Tag());
  if (st != "OK") throw std::runtime_error(st);
  for (virtualGroups.First(); !virtualGroups.Eof(); virtualGroups.Next()) {
    if (virtualGroups.FieldByName("Modified").AsInteger() != 1) continue;
    if (!rows.Locate("Id", {virtualGroups.FieldByName("Id").AsString()}, TLocateOptions{}))
      continue;
    if (!datasetGroups.Active() ||
        !datasetGroups.Locate("Id", {rows.FieldByName("Group_Id").AsString()},
                              TLocateOptions{true, false}))
      continue;
    rows.Edit();
    rows.FieldByName("Privilages").SetAsString(virtualGroups.FieldByName("Privilages").AsString());
    rows.Post();
  }
}

void TfrmFormSecurity::btnToolBarPostJQEventsClick() {
  SaveGroupsPrivilages();
  FillGroupsDetails();
  App().Notify(NotifyKind::Success, "Guardado");
}

void TfrmFormSecurity::btnToolBarRefreshJQButtonOptionsClick() {
  // The stored letters again, over the groups as they are now.
  TfrmTemplateEdit3::btnToolBarRefreshJQButtonOptionsClick();
  FillGroupsDetails();
}

void TfrmFormSecurity::btnToolBarBackJQButtonOptionsClick() {
  // Leaving never loses a change; without the right there is none to keep.
  SaveGroupsPrivilages();
  TfrmTemplateEdit3::btnToolBarBackJQButtonOptionsClick();
}

void TfrmFormSecurity::gridItemsJQGridNavEditFunc() {
  if (gridItems.SelectedKey.empty()) return;
  tabsItems.ActivePage = PageIndex(tabGroupSecurity);
  tabsItemsJQTabOptionsSelect();
}

void TfrmFormSecurity::tabsItemsJQTabOptionsSelect() {
  const int grid = PageIndex(tabGrid);
  const int now = tabsItems.ActivePage;
  if (now == grid) {
    CommitCurrentGroup();
    virtualForm.Refresh();
    groupRows.Reload();
    gridItems.SelectedKey.clear();
  } else if (gridItems.SelectedKey.empty()) {
    if (fName.empty()) {
      tabsItems.ActivePage = grid;
      vLastTabItem = grid;
      return;
    }
    virtualGroups.First();
    if (!virtualGroups.IsEmpty())
      gridItems.SelectedKey = virtualGroups.FieldByName("Id").AsString();
  }
  if (vLastTabItem == grid && now != grid && virtualGroups.Active() && !virtualGroups.IsEmpty()) {
    if (!virtualGroups.Locate("Id", {gridItems.SelectedKey}, TLocateOptions{}))
      virtualGroups.First();
    virtualGroups.Edit();
  }
  vLastTabItem = now;
}

void TfrmFormSecurity::btnVerifyUserJQButtonOptionsClick() {
  TKVRUserSession& s = *KVRUserSession;
  TKVRQuery user(Tag());
  s.OpenDataset(&user,
                "Select [email],[Name],[Id] FROM *globaldatabase*.[users] WHERE [User_Account]=?",
                "", "", Tag(), {ediUserName.Text});
  // An account nobody has leaves the panel as it was.
  if (!user.Active() || user.IsEmpty()) return;
  const std::string userId = user.FieldByName("Id").AsString();
  const std::string letters = UserSecurityPrivilages(s, fName, userId);
  const std::pair<TIWCheckBox*, char> boxes[] = {
      {&chkUserAdmin, '*'},  {&chkUserActive, 'A'}, {&chkUserEdit, 'E'},   {&chkUserInsert, 'I'},
      {&chkUserDelete, 'D'}, {&chkUserReport, 'R'}, {&chkUserExport, 'X'}, {&chkUserExtra0, '0'},
      {&chkUserExtra1, '1'}, {&chkUserExtra5, '5'}, {&chkUserExtra6, '6'}};
  for (auto& [check, letter] : boxes) check->Checked = letters.find(letter) != std::string::npos;
  ediUserLetters.Text = letters;

  TKVRQuery groups(Tag());
  s.OpenDataset(
      &groups,
      "SELECT SGF.[Id], SGF.[Group_Id], SG.[Group_Name], SG.[Administrator], SGF.[Privilages] "
      "FROM *database*.[security_group_forms] SGF LEFT JOIN *database*.[security_groups] SG "
      "ON SG.[Id]=SGF.[Group_Id] WHERE SGF.[Form]=? AND SGF.[Group_Id] IN "
      "(SELECT DISTINCTROW [Group_Id] FROM *database*.[security_user_groups] WHERE [User_Id]=?)",
      "", "", Tag(), {fName, userId});
  OpenEmpty(virtualUserGroups);
  if (groups.Active())
    for (groups.First(); !groups.Eof(); groups.Next()) {
      AppendGroupRow(virtualUserGroups, groups.FieldByName("Group_Name").AsString(),
                     groups.FieldByName("Id").AsString(),
                     groups.FieldByName("Privilages").AsString());
      const TField& admin = groups.FieldByName("Administrator");
      virtualUserGroups.FieldByName("Admin").SetAsInteger(
          !admin.IsNull() && admin.AsInteger() != 0 ? 1 : 0);
      virtualUserGroups.Post();
    }
  userGroupRows.Reload();
}

}  // namespace kvr
