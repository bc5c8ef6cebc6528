#include "admin/formEntitiesQuerySelect.h"

#include <algorithm>

#include "admin/KVRAccountsForms.h"
#include "admin/KVRSessionSecret.h"
#include "admin/formSecurityEntitiesAllow.h"
#include "core/data/KVR.Dataset.h"
#include "core/session/KVR.Rest.h"
#include "core/session/KVR.ServerController.h"
#include "core/session/KVR.UserSession.h"
#include "core/forms/UserSessionUnit.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/ServerControllerBase.h"

namespace kvr {

namespace {

std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

TfrmEntitiesQuerySelect::TfrmEntitiesQuerySelect(web::TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmEntitiesQuerySelect"),
      timerAutoAddEntity(Add<web::TIWTimer>("timerAutoAddEntity")),
      FSource(std::make_unique<web::MemoryRowSource>(
          std::vector<std::string>{"Entity", "Company_Name", "Entity_Full_Description", "Trade_Name",
                                   "Database_Connection", "Id", "Id_Entity", "Row", "Full_Id"},
          "Full_Id")) {
  // The list lives in memory: the engine opens no statement of its own.
  KVRFormQuery.SetQueryDataSource(nullptr);
  KVRFormQuery.QueryFieldKey = "Full_Id";
  KVRFormQuery.QueryFastOrderByValue = "Company_Name";
  KVRFormQuery.CurrentIdDataFieldDescription = "Company_Name";
  KVRFormQuery.FormMode = TQueryFormMode::kvrEditANDSelectForm;
  formquery::TFilterCollectionItem name;
  name.Caption = name.Name = "Entity Name";
  name.FilterType = formquery::TFilterType::kvrFilterString;
  name.FastFilter = true;
  KVRFormQuery.Filters = {name};
  tabDataGrid.Caption = "Selecciona la Entidad";
  gridDataQuery.Columns = {{"Company_Name", "Empresa"},
                           {"Trade_Name", "Nombre Comercial"},
                           {"Database_Connection", "Base de datos"},
                           {"Full_Id", "Id"}};
  gridDataQuery.Source = FSource.get();
  timerAutoAddEntity.Interval = 1;
  timerAutoAddEntity.Enabled = false;
  timerAutoAddEntity.OnTimer = [this] {
    timerAutoAddEntity.Stop();
    gridDataQueryJQGridNavAddFunc();
  };
  LoadEntitiesCompanies();
}

TfrmEntitiesQuerySelect::~TfrmEntitiesQuerySelect() = default;

void TfrmEntitiesQuerySelect::LoadEntitiesCompanies() {
  FRows.clear();
  FSource->Clear();
  if (KVRUserSession == nullptr) return;
  TKVRUserSession& s = *KVRUserSession;
  TKVRQuery tenants("qryEntities");
  s.OpenDataset(&tenants,
                "SELECT [Database_Connection], [Entity], [Id] FROM *globaldatabase*.[entities] WHERE "
                "(([FrontEnd_InActive]=0) OR ([FrontEnd_InActive] IS NULL)) AND [Id] IN (SELECT [Entity_Id] FROM "
                "*globaldatabase*.[user_entities] WHERE [User_Id]='*user*')",
                "", "", "frmEntitiesSelect-01");
  if (!tenants.Active()) return;
  // A tenant whose companies could not be read is skipped, but the list is
  // then no proof that the user has no company.
  bool unread = false;
  for (tenants.First(); !tenants.Eof(); tenants.Next()) {
    const std::string database = FieldText(tenants, "Database_Connection");
    // The name becomes part of the statement: only plain identifiers pass.
    if (!KVRValidDatabaseName(database)) continue;
    TKVRQuery companies("qryCompanies");
    const std::string status = s.OpenDataset(
        &companies,
        "SELECT [legal_entities].[Name], [legal_entities].[Trade_Name], [legal_entities].[Id] FROM "
        "*currentid*.[legal_entities] WHERE ( [Id] IN (SELECT [security_group_legal_entities].[Legal_Entity] FROM "
        "*currentid*.[security_group_legal_entities] WHERE [security_group_legal_entities].[Group_Id] IN (SELECT "
        "[security_user_groups].[Group_Id] FROM *currentid*.[security_user_groups] WHERE "
        "[security_user_groups].[User_Id]='*user*')) )",
        "", database, "frmEntitiesSelect-02");
    if (status.rfind("OK", 0) != 0 || !companies.Active()) {
      unread = true;
      continue;
    }
    int row = 0;
    for (companies.First(); !companies.Eof(); companies.Next()) {
      TKVREntityCompanyRow r;
      r.Entity = FieldText(tenants, "Entity");
      r.Company_Name = FieldText(companies, "Name");
      r.Entity_Full_Description = r.Entity + " (" + r.Company_Name + ")";
      r.Trade_Name = FieldText(companies, "Trade_Name");
      r.Database_Connection = database;
      r.Id = FieldText(companies, "Id");
      r.Id_Entity = FieldText(tenants, "Id");
      r.Row = row++;
      r.Full_Id = r.Id_Entity + ":" + r.Id;
      FRows.push_back(std::move(r));
    }
  }
  std::stable_sort(FRows.begin(), FRows.end(),
                   [](const auto& a, const auto& b) { return a.Company_Name < b.Company_Name; });
  for (const auto& r : FRows)
    FSource->AddRow({r.Entity, r.Company_Name, r.Entity_Full_Description, r.Trade_Name, r.Database_Connection, r.Id,
                     r.Id_Entity, std::to_string(r.Row), r.Full_Id});
  gridDataQuery.Refresh();
  if (unread && FRows.empty()) {
    ShowNotifyError(JQNotificationNoty, "No se pudieron leer las empresas de sus entidades; intente de nuevo.");
    return;
  }
  // A user without any company is taken to the entity access once, unless
  // he narrowed the list himself.
  if (FRows.empty() && KVRFormQuery.ExtraFilter().Text().empty() && !FAutoAdded) {
    FAutoAdded = true;
    timerAutoAddEntity.Start();
  }
}

void TfrmEntitiesQuerySelect::gridDataQueryJQGridCustomButtonsSelect() {
  const std::string key = Lower(gridDataQuery.SelectedKey);
  for (const auto& r : FRows) {
    if (!key.empty() && Lower(r.Full_Id) == key) {
      SelectEntityCompany(r);
      return;
    }
  }
  // The form's message control: its OK closes the alert.
  IWCGJQShowMessage.ShowMessage("No se encontro el registro");
}

void TfrmEntitiesQuerySelect::SelectEntityCompany(const TKVREntityCompanyRow& ARow) {
  auto* data = TIWUserSession::Of(App());
  if (data == nullptr) return;
  TKVRUserSession& s = data->KVRUserSession();
  try {
    std::string pass = OpenSessionSecret(data->PassEncrypt);
    const std::string pin = s.KVRServerController ? s.KVRServerController->UserMasterPIN : std::string();
    const std::string body = KVRTokenRequestBody("UserFrontEnd", pin, s.User(), pass, ARow.Id_Entity, ARow.Id);
    WipeSessionSecret(pass);
    const std::string reply = s.RestClient().Send(krmPost, "Auth/AuthTokens/TokenCreate", body, "value");
    if (!s.SetJWTToken(reply)) throw std::runtime_error("Error: token no valido");
    s.LoadDatabaseAndEntityConfigs();
    App().SignedIn();
    // A new id with each company: an id known before does not follow it.
    App().RenewId();
    Release();
  } catch (const std::exception& e) {
    ShowNotifyError(JQNotificationNoty, ExtractErrorText(e.what()));
  }
}

void TfrmEntitiesQuerySelect::IWAppFormRender() {
  if (RefreshAfterEdit) LoadEntitiesCompanies();
  TfrmTemplateQuery3::IWAppFormRender();
  // Add a tenant, choose a company, or go back; nothing else here.
  FAdd = true;
  FEdit = false;
  FSelect = true;
  SetGridButtons();
  btnToolBarBack.Enabled = true;
  btnToolBarExtended.Enabled = false;
  btnToolBarReport.Enabled = false;
  cboReports.Enabled = false;
}

void TfrmEntitiesQuerySelect::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmSecurityEntitiesAllow>());
}

void TfrmEntitiesQuerySelect::btnToolBarBackJQButtonOptionsClick() {
  if (auto* data = TIWUserSession::Of(App())) {
    data->KVRUserSession().Logout();
    WipeSessionSecret(data->PassEncrypt);
  }
  TfrmTemplateQuery3::btnToolBarBackJQButtonOptionsClick();
}

}  // namespace kvr
