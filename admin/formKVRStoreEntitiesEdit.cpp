#include "admin/formKVRStoreEntitiesEdit.h"

#include <stdexcept>

#include "admin/KVRSecurityForms.h"
#include "admin/KVRShareAccessToken.h"
#include "admin/formKVRStoreUsersQuery.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"

namespace kvr {

using namespace web;

const std::vector<ListItem>& TfrmKVRStoreEntitiesEdit::PacItems() {
  static const std::vector<ListItem> items{{"dotNET01", "dotNet pruebas"},
                                           {"dotNET", "dotNet"},
                                           {"cfd", "Local CFD 2.2"},
                                           {"vQZTest", "vQZ TEST"}};
  return items;
}

TIWGroupBox& TfrmKVRStoreEntitiesEdit::MakeEntityTab() {
  auto& tab = AddTab("tabEntity", "Entidad", true);
  auto& entity = AddGroup(tab, "grpEntity", "Entity");
  BindText(entity, "txtId", "Id", "Id:");
  BindText(entity, "txtDatabase_Connection", "Database_Connection", "DB Connect:");
  BindText(entity, "txtOwner_Name", "Owner_Name", "Owner:");
  return entity;
}

TIWGroupBox& TfrmKVRStoreEntitiesEdit::MakeTokenBox() {
  auto& entity = dynamic_cast<TIWGroupBox&>(*btnUsers.Parent());
  BindText(entity, "txtLast_Access", "Last_Access", "Last Access:");
  BindEdit(entity, "ediAlias", "Alias", "Alias:").MaxLength = 25;
  auto& tab = *entity.Parent();
  BindCombo(AddGroup(tab, "grpPAC", "SAT INVOICE PAC"), "cboSat_Pac_Cfdi", "Sat_Pac_Cfdi", "PAC",
            PacItems());
  return AddShareTokenBox(*this, tab,
                          "PIN de Acceso al Grupo - Para el grupo de seguridad ( admin )");
}

TfrmKVRStoreEntitiesEdit::TfrmKVRStoreEntitiesEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmKVRStoreEntitiesEdit"),
      btnUsers(Add<TKVRIWButtonListSelect>("btnUsers", &MakeEntityTab())),
      memTokenAcces(Add<TIWMemo>("memTokenAcces", &MakeTokenBox())),
      btnCreateNewPin(Add<TIWButton>("btnCreateNewPin", memTokenAcces.Parent())),
      btnCopyPIN(Add<TIWButton>("btnCopyPIN", memTokenAcces.Parent())) {
  KVRFormEdit.MasterSQL.SetText(
      "SELECT * FROM *globaldatabase*.`entities` WHERE [Id]='*currentid*'");
  KVRFormEdit.LogSecretFields.SetDelimitedText("Entity_Pin");
  dataset1.AddField("Owner_Name", TFieldType::ftString, 150, TFieldKind::fkCalculated);
  dsOwners.SetDataSet(&datasetOwners);
  auto& owners = KVRFormEdit.ExtraDatasets.Add();
  owners.Datasource = &dsOwners;
  owners.SQL.SetText(
      "SELECT CONCAT('email:',[email],'  User:',[Name]) AS NAME, [Id] FROM "
      "*globaldatabase*.[users] WHERE [Id] IN "
      "(*lookupids*)");
  owners.LookupMasterFields.SetDelimitedText("Owner_User_Id");
  owners.LookupMasterCalculatedFields.SetDelimitedText("Owner_Name");
  owners.LookupResultFields.SetDelimitedText("Name");
  owners.LookupResultKeyField = "Id";

  btnUsers.SetDataSource(&ds1);
  btnUsers.DataField = "Owner_User_Id";
  btnUsers.DataFieldDescription = "Owner_Name";
  btnUsers.FormQueryFieldKey = "Id";
  btnUsers.FormQueryFieldDescription = "Name";
  btnUsers.OnClick = [this] { btnUsersClick(); };
  SetUpShareTokenBox(memTokenAcces, btnCreateNewPin, btnCopyPIN);
  btnCreateNewPin.OnClick = [this] { btnCreateNewPinJQButtonOptionsClick(); };
  btnCopyPIN.OnClick = [this] { btnCopyPINJQButtonOptionsClick(); };
}

bool TfrmKVRStoreEntitiesEdit::FormAccessAllowed() const {
  return KVRUserSession && KVRUserSession->IsSuperUser();
}

void TfrmKVRStoreEntitiesEdit::btnUsersClick() {
  AssignShowQueryAndSelectForm(btnUsers, App().CreateForm<TfrmKVRStoreUsersQuery>());
}

std::string TfrmKVRStoreEntitiesEdit::CreateTokenGroupAccess() {
  if (!dataset1.Active() || dataset1.IsEmpty()) throw std::runtime_error("Error: no hay entidad");
  const std::string key = ShareTokenSigningKey(*KVRUserSession);
  if (key.empty()) throw std::runtime_error(kShareKeyMissing);
  const std::string database = dataset1.FieldByName("Database_Connection").AsString();
  const std::string entityId = dataset1.FieldByName("Id").AsString();
  // The tenant's name qualifies the statement: plain identifiers only.
  if (!KVRValidDatabaseName(database))
    throw std::runtime_error("Error: la entidad no tiene una base de datos válida");
  TKVRUserSession& s = *KVRUserSession;
  TKVRQuery group("frmKVRStoreEntitiesEdit");
  const std::string status = s.OpenDataset(
      &group, "SELECT * FROM [" + database + "].[security_groups] WHERE [Group_Name]='admin'", "",
      "", "frmKVRStoreEntitiesEdit");
  if (status != "OK") throw std::runtime_error(status);
  if (group.IsEmpty()) {
    group.Append();
    group.FieldByName("Group_Name").SetAsString("admin");
    group.FieldByName("Administrator").SetAsInteger(1);
    group.FieldByName("Id").SetAsString(s.NewId10());
  } else {
    group.First();
    group.Edit();
  }
  const std::string pin = s.NewId10();
  group.FieldByName("Group_Pin").SetAsString(pin);
  group.Post();
  return KVRShareAccessToken(key, ShareTokenNow(), entityId, group.FieldByName("Id").AsString(),
                             pin);
}

void TfrmKVRStoreEntitiesEdit::btnCreateNewPinJQButtonOptionsClick() {
  try {
    memTokenAcces.Text = CreateTokenGroupAccess();
  } catch (const std::exception& e) {
    memTokenAcces.Text.clear();
    App().Notify(NotifyKind::Error, e.what());
  }
}

void TfrmKVRStoreEntitiesEdit::btnCopyPINJQButtonOptionsClick() { CopyShareToken(memTokenAcces); }

}  // namespace kvr
