/*
 * Edits one security group and the members, companies and business units linked to it. The
 * constructor ties the master query, three list queries and a small key table to the controls, and
 * fixes the positions by which the lists are later refreshed. Adding a link runs from a button
 * through a prompt or a hidden picker: the group is stored first, an existing link is looked for,
 * a row is appended only when there is none, and the grid is reloaded. Removal goes by the key
 * selected in a grid. A new PIN is posted before the token carrying it is shown, and deleting the
 * group clears its link rows within one transaction.
 */
#include "admin/formSecurityUserGroupsEdit.h"

#include <initializer_list>
#include <stdexcept>

#include "admin/KVRSecurityForms.h"
#include "admin/KVRShareAccessToken.h"
#include "core/data/KVR.Database0.h"
#include "core/session/KVR.UserSession.h"
#include "core/forms/KVRIWFormQuery.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

namespace {

// The extra datasets of the engine, by their place.
constexpr int kCompanies = 0, kUsers = 1, kUnits = 2;

// The search resumes behind the inserted text, so a replacement that itself holds the mark is not
// expanded again: "Ok: %s" with "a%sb" gives "Ok: a%sb". The mark must not be empty, since an
// empty one is found at each position and the loop would not end.
std::string Replaced(std::string text, const std::string& what, const std::string& by) {
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + by.size()))
    text.replace(p, what.size(), by);
  return text;
}

// Only the beginning is compared, so a status such as "OK" followed by more text passes. Anything
// else leaves as an exception with the status as its message, which ends the calling handler
// before its next step.
void Check(const std::string& status) {
  if (status.rfind("OK", 0) != 0) throw std::runtime_error(status);
}

}  // namespace

// Runs from the initializer list while the other controls are still unbound references, so it may
// use the base class but none of this class's own members. Its controls exist before the token box
// is added to the same tab.
TIWTabPage& TfrmSecurityUserGroupsEdit::MakeGroupTab() {
  // The name and the mark above the token's box.
  auto& tab = AddTab("tabGroup", "Grupo de Seguridad", true);
  BindEdit(tab, "ediGroup_Name", "Group_Name", "Group:").MaxLength = 400;
  BindCheckBox(tab, "chkAdministrator", "Administrator", "Administrator");
  return tab;
}

// The references are bound in the order the class declares them, not in the order written here.
// Later ones read earlier ones: the two PIN buttons take their parent from memTokenAcces, which in
// turn needs tabGroup. Reordering the fields in the class would therefore read references not yet
// bound.
TfrmSecurityUserGroupsEdit::TfrmSecurityUserGroupsEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmSecurityUserGroupsEdit"),
      tabGroup(MakeGroupTab()),
      memTokenAcces(Add<TIWMemo>("memTokenAcces",
                                 &AddShareTokenBox(*this, tabGroup, "PIN de Acceso al Grupo"))),
      btnCreateNewPin(Add<TIWButton>("btnCreateNewPin", memTokenAcces.Parent())),
      btnCopyPIN(Add<TIWButton>("btnCopyPIN", memTokenAcces.Parent())),
      tabUsers(AddTab("tabUsers", "Usuarios")),
      btnAddUsereMail(Add<TIWButton>("btnAddUsereMail", &tabUsers)),
      btnAddUserAccount(Add<TIWButton>("btnAddUserAccount", &tabUsers)),
      btnDeleteUser(Add<TIWButton>("btnDeleteUser", &tabUsers)),
      gridUsers(Add<TIWGrid>("gridUsers", &tabUsers)),
      tabLegalEntities(AddTab("tabLegalEntities", "Empresas")),
      btnAddEntity(Add<TIWButton>("btnAddEntity", &tabLegalEntities)),
      btnDeleteEntity(Add<TIWButton>("btnDeleteEntity", &tabLegalEntities)),
      linkEntities(Add<TKVRIWButtonListSelect>("linkEntities", &tabLegalEntities)),
      gridLegalEntities(Add<TIWGrid>("gridLegalEntities", &tabLegalEntities)),
      tabBU(AddTab("tabBU", "Unidades de Negocio")),
      btnAddBU(Add<TIWButton>("btnAddBU", &tabBU)),
      btnDeleteBU(Add<TIWButton>("btnDeleteBU", &tabBU)),
      btnLinkBU(Add<TKVRIWButtonListSelect>("btnLinkBU", &tabBU)),
      gridBU(Add<TIWGrid>("gridBU", &tabBU)),
      IWCGJQShowMessageeMail(Add<TIWMessageBox>("IWCGJQShowMessageeMail")),
      IWCGJQShowMessageAccount(Add<TIWMessageBox>("IWCGJQShowMessageAccount")) {
  KVRFormEdit.MasterSQL.SetText(
      "/*frmUserGroupsEdit-00*/ SELECT * FROM `*database*`.`security_groups` WHERE "
      "`Id`='*currentid*'");
  // The PIN is the group's key to its tokens: the change log never shows it.
  KVRFormEdit.LogSecretFields.SetDelimitedText("Group_Pin");
  SetUpShareTokenBox(memTokenAcces, btnCreateNewPin, btnCopyPIN);
  btnCreateNewPin.OnClick = [this] { btnCreateNewPinJQButtonOptionsClick(); };
  btnCopyPIN.OnClick = [this] { btnCopyPINJQButtonOptionsClick(); };

  // The order of these three entries must match kCompanies, kUsers and kUnits (0, 1, 2), because
  // ReloadGrid refreshes a list by its place. Swapping two entries would refresh one list and
  // redraw the grid of another.
  const struct {
    TDataSource& source;
    TKVRQuery& dataset;
    // The joins are LEFT joins, so a link stays listed when the row it points to is gone. The
    // column named Id must be the link's own, because RemoveLink deletes by it; that is why the
    // company's Id is renamed to Legal_Entities_Id. This one comes from the joined table and is
    // null for a missing company, while User_Id and Business_Unit_Id come from the link and
    // remain.
    const char* sql;
  } extras[] = {
      {dsAllowCompanies, datasetAllowCompanies,
       "SELECT [legal_entities].[Id] AS Legal_Entities_Id, [legal_entities].[Name], "
       "[security_group_legal_entities].* FROM *database*.[security_group_legal_entities] LEFT "
       "JOIN "
       "*database*.[legal_entities] ON [legal_entities].[Id] = "
       "[security_group_legal_entities].[Legal_Entity] "
       "WHERE [Group_Id]='*currentid*' ORDER BY [legal_entities].[Name]"},
      {dsAllowUsers, datasetAllowUsers,
       "SELECT [security_user_groups].*, [users].[Name], [users].[email], [users].[User_Account] "
       "FROM "
       "*database*.[security_user_groups] LEFT JOIN *globaldatabase*.[users] ON "
       "[security_user_groups].[User_Id] = "
       "[users].[Id] WHERE [Group_Id]='*currentid*' ORDER BY [users].[Name]"},
      {dsAllowBU, datasetAllowBU,
       "SELECT [security_group_business_units].*, [business_units].[Name] FROM "
       "*database*.[security_group_business_units] LEFT JOIN *database*.[business_units] ON "
       "[business_units].[Id] = "
       "[security_group_business_units].[Business_Unit_Id] WHERE [Group_Id]='*currentid*' ORDER BY "
       "[business_units].[Name]"},
  };
  for (const auto& e : extras) {
    e.source.SetDataSet(&e.dataset);
    auto& item = KVRFormEdit.ExtraDatasets.Add();
    item.Datasource = &e.source;
    item.SQL.SetText(e.sql);
  }
  datasetLinkId.AddField("Link_Id", TFieldType::ftString, 10);
  datasetLinkId.AddField("Link_Description", TFieldType::ftString, 120);
  dsLinkId.SetDataSet(&datasetLinkId);
  // Added last and without SQL, so the three lists keep places 0 to 2.
  KVRFormEdit.ExtraDatasets.Add().Datasource = &dsLinkId;

  // The three grids offer no buttons of their own.
  const struct {
    TIWGrid& grid;
    TKVRDatasetRowSource& rows;
    std::vector<GridColumn> columns;
  } grids[] = {
      {gridUsers,
       userRows,
       {{"Name", "Nombre", 200},
        {"email", "eMail", 200},
        {"User_Account", "Usuario", 120},
        {"User_Id", "Id", 80}}},
      {gridLegalEntities, companyRows, {{"Name", "Nombre", 250}, {"Legal_Entities_Id", "Id", 80}}},
      {gridBU, unitRows, {{"Name", "Nombre", 250}, {"Business_Unit_Id", "Id", 80}}},
  };
  for (const auto& g : grids) {
    g.grid.Source = &g.rows;
    g.grid.ShowSearch = false;
    g.grid.Buttons.clear();
    g.grid.Columns = g.columns;
    // The flags are cleared on the grid's own copy of the columns, so this has to follow the
    // assignment above.
    for (auto& c : g.grid.Columns) c.Sortable = c.Searchable = false;
  }

  using Click = void (TfrmSecurityUserGroupsEdit::*)();
  const struct {
    TIWButton& button;
    const char* caption;
    const char* icon;
    Click click;
  } buttons[] = {
      {btnAddUsereMail, " eMail", "envelope-plus",
       &TfrmSecurityUserGroupsEdit::btnAddUsereMailJQButtonOptionsClick},
      {btnAddUserAccount, "Cuenta Usr", "person-plus",
       &TfrmSecurityUserGroupsEdit::btnAddUserAccountJQButtonOptionsClick},
      {btnDeleteUser, "Quitar", "person-dash",
       &TfrmSecurityUserGroupsEdit::btnDeleteUserJQButtonOptionsClick},
      {btnAddEntity, "Empresa", "plus",
       &TfrmSecurityUserGroupsEdit::btnAddEntityJQButtonOptionsClick},
      {btnDeleteEntity, "Empresa", "dash",
       &TfrmSecurityUserGroupsEdit::btnDeleteEntityJQButtonOptionsClick},
      {btnAddBU, "U.Negocio", "plus", &TfrmSecurityUserGroupsEdit::btnAddBUJQButtonOptionsClick},
      {btnDeleteBU, "U.Negocio", "dash",
       &TfrmSecurityUserGroupsEdit::btnDeleteBUJQButtonOptionsClick},
  };
  for (const auto& b : buttons) {
    b.button.Caption = b.caption;
    b.button.Icon = b.icon;
    // The method pointer is copied into the handler. The table is local to the constructor, and a
    // reference into it would dangle by the time of the first click.
    b.button.OnClick = [this, h = b.click] { (this->*h)(); };
  }
  // Links and a new PIN take effect at once: they change the group.
  for (Component* c : std::initializer_list<Component*>{
           &btnCreateNewPin, &btnAddUsereMail, &btnAddUserAccount, &btnDeleteUser, &btnAddEntity,
           &btnDeleteEntity, &btnAddBU, &btnDeleteBU, &linkEntities, &btnLinkBU, &IWCGJQShowMessageeMail,
           &IWCGJQShowMessageAccount})
    NeedsLetters(*c, "E");
  // Both prompts end in the same method; the flag picks the column in which the typed text is
  // searched.
  IWCGJQShowMessageeMail.OnPrompt = [this](const std::string& str) { AddUser(true, str); };
  IWCGJQShowMessageAccount.OnPrompt = [this](const std::string& str) { AddUser(false, str); };

  // The pickers stay hidden: their add buttons open them.
  const struct {
    TKVRIWButtonListSelect& picker;
    const char* description;
    // Runs when the picker is clicked, and opens the list.
    void (TfrmSecurityUserGroupsEdit::*click)();
    // Runs once a row has been chosen, and turns the key into a link.
    void (TfrmSecurityUserGroupsEdit::*after)(formquery::TKVRIWFormQuery&);
  } pickers[] = {
      {linkEntities, "Full_Name", &TfrmSecurityUserGroupsEdit::linkEntitiesClick,
       &TfrmSecurityUserGroupsEdit::linkEntitiesAfterSelect},
      {btnLinkBU, "Name", &TfrmSecurityUserGroupsEdit::btnLinkBUClick,
       &TfrmSecurityUserGroupsEdit::btnLinkBUAfterSelect},
  };
  for (const auto& p : pickers) {
    p.picker.Visible = false;
    p.picker.SetDataSource(&dsLinkId);
    // The chosen row's Id lands in Link_Id and its descriptive column in Link_Description. The
    // list that opens must therefore offer Id and the column named in the table above: Full_Name
    // for companies, Name for units.
    p.picker.DataField = "Link_Id";
    p.picker.DataFieldDescription = "Link_Description";
    p.picker.FormQueryFieldKey = "Id";
    p.picker.FormQueryFieldDescription = p.description;
    p.picker.FormQueryMode = TQueryFormMode::kvrSelectForm;
    p.picker.OnClick = [this, h = p.click] { (this->*h)(); };
    p.picker.OnAfterSelect = [this, h = p.after](formquery::TKVRIWFormQuery& q) { (this->*h)(q); };
  }
}

// The Id in the record comes first. The engine's current id serves when the field is missing, null
// or empty.
std::string TfrmSecurityUserGroupsEdit::GroupId() const {
  TField* f = dataset1.FindField("Id");
  return f && !f->IsNull() && !f->AsString().empty() ? f->AsString() : KVRFormEdit.CurrentId;
}

void TfrmSecurityUserGroupsEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  // Links and a new PIN need the group read (their letter is declared).
  const bool write = dataset1.Active();
  // btnCopyPIN is left out because it changes nothing in the group.
  for (auto* b : {&btnCreateNewPin, &btnAddUsereMail, &btnAddUserAccount, &btnDeleteUser,
                  &btnAddEntity, &btnDeleteEntity, &btnAddBU, &btnDeleteBU})
    b->Enabled = write;
  // Has to follow the loop above, which enables the buttons by the dataset's state alone. With
  // only the letter A the buttons must still end up disabled.
  ApplyLetters();
  if (!KVRFormEdit.Started()) return;
  userRows.Reload();
  companyRows.Reload();
  unitRows.Reload();
}

void TfrmSecurityUserGroupsEdit::btnToolBarRefreshJQButtonOptionsClick() {
  // The base refresh comes first, so that the row sources then pick up the lists as just read.
  TfrmTemplateEdit3::btnToolBarRefreshJQButtonOptionsClick();
  userRows.Reload();
  companyRows.Reload();
  unitRows.Reload();
}

// Outside edit and insert there is nothing pending, and that counts as success. Callers stop on
// false, so no link is written for a group whose own row could not be stored.
bool TfrmSecurityUserGroupsEdit::SaveGroup() {
  if (dataset1.State() != TDataSetState::dsEdit && dataset1.State() != TDataSetState::dsInsert)
    return true;
  const std::string status = PostOrDrop();
  if (status == "OK") return true;
  App().Notify(NotifyKind::Error, status);
  return false;
}

// The PIN is read from the current record, so a changed PIN must be posted before this call. A
// missing or null PIN becomes an empty claim. The key must be long enough, as KVRShareAccessToken
// throws on a short one.
std::string TfrmSecurityUserGroupsEdit::CreateGroupShareToken(const std::string& key) {
  TField* pin = dataset1.FindField("Group_Pin");
  return KVRShareAccessToken(key, ShareTokenNow(), KVRUserSession->EntityId(), GroupId(),
                             pin && !pin->IsNull() ? pin->AsString() : std::string());
}

void TfrmSecurityUserGroupsEdit::btnCreateNewPinJQButtonOptionsClick() {
  if (!dataset1.Active()) return;
  // No key, no token: and then the old PIN stays, so no token is revoked for nothing.
  const std::string key = ShareTokenSigningKey(*KVRUserSession);
  if (key.empty()) {
    App().Notify(NotifyKind::Error, kShareKeyMissing);
    return;
  }
  // From here on a failure returns before the token box is touched, so it keeps what it showed.
  if (!EnsureEditing()) return;
  // Tokens issued earlier carry the former PIN and are refused once this one is stored.
  dataset1.FieldByName("Group_Pin").SetAsString(KVRUserSession->NewId10());
  const std::string status = PostOrDrop();
  if (status != "OK") {
    App().Notify(NotifyKind::Error, status);
    return;
  }
  // Shown only after the post succeeded; otherwise the user could hand out a token whose PIN the
  // database does not hold.
  memTokenAcces.Text = CreateGroupShareToken(key);
}

void TfrmSecurityUserGroupsEdit::btnCopyPINJQButtonOptionsClick() { CopyShareToken(memTokenAcces); }

// Only opens the prompt. The answer arrives later through OnPrompt and continues in AddUser.
void TfrmSecurityUserGroupsEdit::btnAddUsereMailJQButtonOptionsClick() {
  IWCGJQShowMessageeMail.ShowPrompt("eMail?", "usuario@empresa.com");
}

void TfrmSecurityUserGroupsEdit::btnAddUserAccountJQButtonOptionsClick() {
  IWCGJQShowMessageAccount.ShowPrompt("Cuenta de Usuario?");
}

// Looks the user up in the global database, then the membership in the tenant's own. The typed
// text travels as a parameter, so an account such as o'hara is compared as it stands and its
// apostrophe does not end the SQL string.
void TfrmSecurityUserGroupsEdit::AddUser(bool byEmail, const std::string& typed) {
  if (!dataset1.Active() || !SaveGroup()) return;
  TKVRUserSession& s = *KVRUserSession;
  TKVRQuery user("frmSecurityUserGroupEditAddUserEmail");
  Check(s.OpenDataset(&user,
                      byEmail ? "SELECT * FROM *globaldatabase*.[users] WHERE [email]=? "
                              : "SELECT * FROM *globaldatabase*.[users] WHERE [User_Account]=? ",
                      "", "", "frmSecurityUserGroupEditAddUserEmail", {typed}));
  if (user.IsEmpty()) {
    App().Notify(NotifyKind::Error, Replaced("Error: %s no existe", "%s", typed));
    return;
  }
  const std::string userId = user.FieldByName("Id").AsString();
  // This query serves twice: its result tells whether the membership exists, and when it is empty
  // the new row is appended to it.
  TKVRQuery member("frmSecurityUserGroupEditUsers_Links");
  Check(s.OpenDataset(
      &member,
      "SELECT * FROM *database*.[security_user_groups] WHERE [Group_Id]=? AND [User_Id]=? ", "", "",
      "frmSecurityUserGroupEditUsers_Links", {GroupId(), userId}));
  // Being a member already is reported as a success and adds no second row. Someone added by
  // e-mail and then typed again by account gets this notice.
  if (!member.IsEmpty()) {
    App().Notify(NotifyKind::Success, Replaced("Alta previamente: %s", "%s", typed));
    return;
  }
  member.Append();
  member.FieldByName("User_Id").SetAsString(userId);
  member.FieldByName("Group_Id").SetAsString(GroupId());
  member.FieldByName("Id").SetAsString(s.NewId10());
  member.Post();
  ReloadGrid(kUsers);
  App().Notify(NotifyKind::Success, Replaced("Ok: %s", "%s", typed));
}

// The dataset is read again before the row source that feeds the grid, or the grid would show the
// former rows. An index other than kUsers and kCompanies reloads the unit rows.
void TfrmSecurityUserGroupsEdit::ReloadGrid(int extraIndex) {
  KVRFormEdit.RefreshExtraDataset(extraIndex);
  (extraIndex == kUsers ? userRows : extraIndex == kCompanies ? companyRows : unitRows).Reload();
}

// `keyField` is the column that supplies the grid's row keys, so it must be the one the matching
// row source was built with. It only finds the row; what is deleted is the link, by its own Id.
void TfrmSecurityUserGroupsEdit::RemoveLink(TIWGrid& grid, TKVRQuery& list, const char* keyField,
                                            const char* table, int extraIndex) {
  // A link whose company is gone has no key to choose it by.
  if (grid.SelectedKey.empty() || !list.Active() ||
      !list.Locate(keyField, {grid.SelectedKey}, TLocateOptions{true, false})) {
    IWCGJQShowMessage.ShowMessage("No se seleccionó el renglon del registro");
    return;
  }
  DeleteRecord(table, list.FieldByName("Id").AsString());
  // The selected row no longer exists. With the key cleared, a second click without a new choice
  // brings the alert.
  grid.SelectedKey.clear();
  ReloadGrid(extraIndex);
}

void TfrmSecurityUserGroupsEdit::btnDeleteUserJQButtonOptionsClick() {
  RemoveLink(gridUsers, datasetAllowUsers, "User_Id", "security_user_groups", kUsers);
}
// The key here is the joined company's Legal_Entities_Id, as in companyRows, and not the link's
// column Legal_Entity that AddLink writes.
void TfrmSecurityUserGroupsEdit::btnDeleteEntityJQButtonOptionsClick() {
  RemoveLink(gridLegalEntities, datasetAllowCompanies, "Legal_Entities_Id",
             "security_group_legal_entities", kCompanies);
}
void TfrmSecurityUserGroupsEdit::btnDeleteBUJQButtonOptionsClick() {
  RemoveLink(gridBU, datasetAllowBU, "Business_Unit_Id", "security_group_business_units", kUnits);
}

// The group is stored before the list opens, because AddLink writes the link without saving the
// group itself. If the save fails, the list does not open.
void TfrmSecurityUserGroupsEdit::btnAddEntityJQButtonOptionsClick() {
  if (!dataset1.Active() || !SaveGroup()) return;
  linkEntities.Click();
}
void TfrmSecurityUserGroupsEdit::btnAddBUJQButtonOptionsClick() {
  if (!dataset1.Active() || !SaveGroup()) return;
  btnLinkBU.Click();
}

namespace {
// The pickers copy the chosen row into the one row of the key table.
void ClearLinkRow(TKVRMemTable& t) {
  // Leaves exactly one blank, posted row. Without the emptying, the key of an earlier choice would
  // still be there, and AddLink could take it for a new one.
  if (!t.Active()) t.Open();
  t.EmptyTable();
  t.Append();
  t.Post();
}
}  // namespace

void TfrmSecurityUserGroupsEdit::linkEntitiesClick() {
  ClearLinkRow(datasetLinkId);
  // The list is named by its registered class name. If no such form is registered, a notice
  // appears and the group's form stays open.
  AssignShowQueryAndSelectForm(linkEntities, "TfrmLegalEntitiesQuery");
}
void TfrmSecurityUserGroupsEdit::btnLinkBUClick() {
  ClearLinkRow(datasetLinkId);
  AssignShowQueryAndSelectForm(btnLinkBU, "TfrmBusinessUnitsQuery");
}

// Table and column names are joined into the SQL text, so they must be fixed names from the code.
// The group and the chosen key go in as parameters.
void TfrmSecurityUserGroupsEdit::AddLink(const char* table, const char* keyColumn, const char* tag,
                                         int extraIndex) {
  if (!datasetLinkId.Active() || datasetLinkId.IsEmpty()) return;
  // The chosen values may still be pending in the row, so they are posted before the key is read.
  if (datasetLinkId.State() != TDataSetState::dsBrowse) datasetLinkId.Post();
  const std::string key = datasetLinkId.FieldByName("Link_Id").AsString();
  // ClearLinkRow left the key blank, so an empty one means that nothing was chosen.
  if (key.empty()) return;
  TKVRUserSession& s = *KVRUserSession;
  TKVRQuery link(tag);
  Check(s.OpenDataset(&link,
                      std::string("SELECT * FROM *database*.[") + table +
                          "] WHERE [Group_Id]=? AND [" + keyColumn + "]=? ",
                      "", "", tag, {GroupId(), key}));
  // An existing link changes nothing.
  if (link.IsEmpty()) {
    link.Append();
    link.FieldByName(keyColumn).SetAsString(key);
    link.FieldByName("Group_Id").SetAsString(GroupId());
    link.FieldByName("Id").SetAsString(s.NewId10());
    link.Post();
  }
  ReloadGrid(extraIndex);
}

void TfrmSecurityUserGroupsEdit::linkEntitiesAfterSelect(formquery::TKVRIWFormQuery&) {
  AddLink("security_group_legal_entities", "Legal_Entity",
          "frmSecurityUserGroupEditLegal_Entities_Links", kCompanies);
}
void TfrmSecurityUserGroupsEdit::btnLinkBUAfterSelect(formquery::TKVRIWFormQuery&) {
  AddLink("security_group_business_units", "Business_Unit_Id", "frmSecurityUserGroupEditBU_Links",
          kUnits);
}

void TfrmSecurityUserGroupsEdit::IWCGJQShowMessageDeleteJQShowMessageOptionsConfirm() {
  // A group still being inserted has no stored row to take links from, so the base handling is
  // enough.
  if (dataset1.State() == TDataSetState::dsInsert)
    return TfrmTemplateEdit3::IWCGJQShowMessageDeleteJQShowMessageOptionsConfirm();
  // Former members keep neither the group's rights nor its companies: the
  // rights letters and the company choice read these rows, not the group's.
  TKVRUserSession& s = *KVRUserSession;
  TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
  // Taken before the base method deletes the record it is read from.
  const std::string group = GroupId();
  for (const char* table : {"security_user_groups", "security_group_legal_entities",
                            "security_group_business_units", "security_group_forms"}) {
    TKVRQuery exec(Name());
    Check(s.ExecuteQuery(
        &exec, std::string("DELETE FROM *database*.[") + table + "] WHERE [Group_Id]=?", {group}));
  }
  // The group's own row goes after its links and before the commit. If one of the deletes above
  // fails, Check throws and neither this step nor the commit is reached.
  TfrmTemplateEdit3::IWCGJQShowMessageDeleteJQShowMessageOptionsConfirm();
  tx.Commit();
}

}  // namespace kvr
