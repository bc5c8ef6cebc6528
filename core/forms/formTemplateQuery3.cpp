#include "core/forms/formTemplateQuery3.h"

#include <typeinfo>

#include "core/KVR.Database0.h"
#include "core/KVR.UserSession.h"
#include "core/UserSessionUnit.h"
#include "core/forms/KVR.IWFormsManager.h"
#include "core/forms/KVR.IWLanguage.h"
#include "core/forms/formErrorRestart.h"
#include "core/forms/formTemplateEdit3.h"
#include "core/functionsSarvik.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

TfrmTemplateQuery3::TfrmTemplateQuery3(TIWApplication& app, std::string name)
    : TIWAppForm(app, std::move(name)),
      KVRFormQuery(*this),
      rows(dataset0, "Id"),
      tabPager(Add<TIWTabs>("tabPager")),
      tabDataGrid(Add<TIWTabPage>("tabDataGrid", &tabPager)),
      gridDataQuery(Add<TIWGrid>("gridDataQuery", &tabDataGrid)),
      tabAccessDeny(Add<TIWTabPage>("tabAccessDeny", &tabPager)),
      lblAccessDeny(Add<TIWLabel>("lblAccessDeny", &tabAccessDeny)),
      btnToolBarBack(Add<TIWButton>("btnToolBarBack")),
      btnToolBarReport(Add<TIWButton>("btnToolBarReport")),
      btnToolBarExtended(Add<TIWToolBar>("btnToolBarExtended")),
      btnToolBarExtendedButtons{},
      regionTitle(Add<TIWLabel>("regionTitle")),
      regionBottom(Add<TIWLabel>("regionBottom")),
      timerRestartApp(Add<TIWTimer>("timerRestartApp")),
      IWCGJQShowMessage(Add<TIWMessageBox>("IWCGJQShowMessage")),
      JQNotificationNoty(Add<TIWNotification>("JQNotificationNoty")) {
  ds0.SetDataSet(&dataset0);
  KVRFormQuery.SetQueryDataSource(&ds0);
  KVRFormQuery.QueryFilter.SetText("1=1");
  KVRFormQuery.QueryFieldKey = "Id";
  KVRFormQuery.QueryFastOrderByValue = "Id";
  KVRFormQuery.OnBeforeShowEditForm = [this](TKVRIWFormQuery&) { KVRFormQueryBeforeShowEditForm(); };
  KVRFormQuery.OnAfterShowEditForm = [this](TKVRIWFormQuery&) { KVRFormQueryAfterShowEditForm(); };
  KVRFormQuery.OnAfterShowEditFormInsert = [this](TKVRIWFormQuery&) { KVRFormQueryAfterShowEditFormInsert(); };
  gridDataQuery.Source = &rows;
  tabDataGrid.Caption = "Data Grid";
  tabAccessDeny.Caption = "Acceso Denegado";
  lblAccessDeny.Caption = "Acceso Denegado";
  btnToolBarBack.Icon = "arrow-left";
  btnToolBarBack.Hint = "Regresa pantalla anterior";
  btnToolBarReport.Icon = "printer";
  btnToolBarReport.Hint = "Reportes";
  // The report button waits for the report-request form.
  btnToolBarReport.Enabled = false;
  static const char* const kExtended[3][3] = {{"btnToolBarExtendedProperties", "info-circle", "Propiedades"},
                                              {"btnToolBarExtendedSecurity", "shield-lock", "Seguridad"},
                                              {"btnToolBarExtendedLanguage", "translate", "Idioma"}};
  for (int i = 0; i < 3; ++i) {
    auto& b = Add<TIWButton>(kExtended[i][0], &btnToolBarExtended);
    b.Icon = kExtended[i][1];
    b.Hint = kExtended[i][2];
    btnToolBarExtendedButtons[i] = &b;
  }
  btnToolBarExtendedButtons[0]->OnClick = [this] { btnToolBarExtendedPropertiesClick(); };
  auto unavailable = [this] { App().Notify(NotifyKind::Information, "Módulo no disponible"); };
  btnToolBarExtendedButtons[1]->OnClick = unavailable;
  btnToolBarExtendedButtons[2]->OnClick = unavailable;
  btnToolBarBack.OnClick = [this] { btnToolBarBackJQButtonOptionsClick(); };
  timerRestartApp.Interval = 1;
  timerRestartApp.Enabled = false;
  timerRestartApp.OnTimer = [this] { timerRestartAppAsyncTimer(); };
  gridDataQuery.OnDblClickRow = [this] {
    if (FEdit) IWCGJQGrid1JQGridNavEditFunc();
  };
  gridDataQuery.OnButtonClick = [this](const std::string& b) {
    if (b == "add") gridDataQueryJQGridNavAddFunc();
    if (b == "edit") IWCGJQGrid1JQGridNavEditFunc();
    if (b == "select") gridDataQueryJQGridCustomButtonsSelect();
  };
  // Search and sort re-open the list with the engine's own filter and order.
  rows.OnQuery = [this](const GridQuery& q) {
    if (!KVRFormQuery.Started()) return;
    ExtraFilter = SearchCondition(q);
    KVRFormQuery.SetExtraFilter(ExtraFilter);
    if (!q.SortField.empty())
      KVRFormQuery.QueryFastOrderByValue = "[" + q.SortField + "] " + (q.SortDescending ? "desc" : "asc");
    KVRFormQuery.OpenDatasets();
    if (dataset0.Active()) dataset0.First();
    rows.Reload();
  };
  if (auto* us = dynamic_cast<TIWUserSession*>(App().Data())) {
    KVRUserSession = &us->KVRUserSession();
    FatalErrorText = &us->FatalError;
  }
}

TfrmTemplateQuery3::~TfrmTemplateQuery3() = default;

void TfrmTemplateQuery3::IWAppFormCreate() {
  KVRFormQuery.KVRUserSession = KVRUserSession;
  KVRLanguage = std::make_unique<TKVRIWLanguage>();
  KVRLanguage->KVRUserSession = KVRUserSession;
}

bool TfrmTemplateQuery3::IsAdministrator() const { return KVRUserSession && KVRUserSession->IsAdministrator(); }

std::string TfrmTemplateQuery3::SearchCondition(const GridQuery& q) const {
  std::string out;
  for (const auto& r : q.Rules) {
    // Only the grid's own columns, by their field names.
    bool known = false;
    for (const auto& c : gridDataQuery.Columns)
      if (c.Field == r.Field && c.Searchable) known = true;
    if (!known || r.Field.find_first_of("[]'\"`") != std::string::npos) continue;
    const std::string col = "[" + r.Field + "]", v = SQLQuoteValue(r.Value);
    std::string cond;
    if (r.Op == "cn") cond = col + " LIKE '%" + v + "%'";
    else if (r.Op == "bw") cond = col + " LIKE '" + v + "%'";
    else if (r.Op == "ew") cond = col + " LIKE '%" + v + "'";
    else if (r.Op == "eq") cond = col + "='" + v + "'";
    else if (r.Op == "ne") cond = col + "<>'" + v + "'";
    else if (r.Op == "lt") cond = col + "<'" + v + "'";
    else if (r.Op == "le") cond = col + "<='" + v + "'";
    else if (r.Op == "gt") cond = col + ">'" + v + "'";
    else if (r.Op == "ge") cond = col + ">='" + v + "'";
    else continue;
    out += (out.empty() ? "(" : " AND (") + cond + ")";
  }
  return out;
}

void TfrmTemplateQuery3::IWAppFormRender() {
  if (!KVRLanguage) IWAppFormCreate();
  try {
    RenderSteps();
  } catch (const std::exception& e) {
    if (FatalErrorText) *FatalErrorText = "Form:" + Name() + " | " + typeid(e).name() + " | " + e.what();
    timerRestartAppAsyncTimer();
  }
}

void TfrmTemplateQuery3::SetGridButtons() {
  gridDataQuery.Buttons.clear();
  if (FAdd) gridDataQuery.Buttons.push_back({"add", "Agregar Registro", "plus"});
  if (FEdit) gridDataQuery.Buttons.push_back({"edit", "Editar Registro", "pencil"});
  if (FSelect) gridDataQuery.Buttons.push_back({"select", "Select", "check"});
}

void TfrmTemplateQuery3::RenderSteps() {
  if (SecuritySelfName.empty()) SecuritySelfName = Name();
  FPermisions.clear();
  const bool admin = IsAdministrator();
  if (KVRUserSession && !KVRUserSession->EntityDatabase().empty()) {
    btnToolBarReport.Visible = true;
    FPermisions = UserSecurityPrivilages(*KVRUserSession, SecuritySelfName);
    if (!admin && FPermisions.find('A') == std::string::npos) {
      const auto pages = tabPager.Pages();
      for (size_t i = 0; i < pages.size(); ++i) {
        pages[i]->Enabled = pages[i] == &tabAccessDeny;
        if (pages[i] == &tabAccessDeny) tabPager.ActivePage = static_cast<int>(i);
      }
      tabAccessDeny.Visible = true;
      FAdd = FEdit = FSelect = false;
      gridDataQuery.ShowSearch = false;
      SetGridButtons();
      btnToolBarExtended.Enabled = false;
      IWCGJQShowMessage.ShowMessage("Acceso denegado");
      return;
    }
  }
  tabAccessDeny.Visible = false;
  if (FatalErrorText && !FatalErrorText->empty()) {
    timerRestartApp.Start();
    return;
  }
  if (!KVRUserSession) throw std::runtime_error(Name() + "-KVRFormQuery.KVRUserSession=nil");
  if (!KVRFormQuery.Started()) {
    if (auto* b = KVRFormQuery.LinkQueryListSelect) {
      KVRFormQuery.FormMode = b->FormQueryMode;
      if (auto cond = b->FilterCondition(); !cond.empty()) {
        const std::string old = KVRFormQuery.QueryFilter.Text();
        KVRFormQuery.QueryFilter.SetText(old.empty() ? cond : old + " AND " + cond);
      }
    }
    const std::string status = KVRFormQuery.Start();
    if (status != "OK") {
      if (FatalErrorText) *FatalErrorText = status;
      timerRestartApp.Start();
      return;
    }
    rows.Reload();
    regionBottom.Caption =
        "(" + KVRUserSession->EntityDatabase() + ") " + KVRUserSession->CompanyName().substr(0, 60);
    for (int mode : {3, 2, 1, 0}) {
      KVRLanguage->ParentMode = mode;
      KVRLanguage->ChangeLanguage(*this);
    }
  }
  if (RefreshAfterEdit) {
    RefreshAfterEdit = false;
    KVRFormQuery.OpenDatasets();
    rows.Reload();
  }
  const bool hasRows = dataset0.Active() && dataset0.RecordCount() > 0;
  auto* picker = KVRFormQuery.LinkQueryListSelect;
  switch (KVRFormQuery.FormMode) {
    case TQueryFormMode::kvrEditForm:
      FAdd = true, FEdit = hasRows, FSelect = false;
      break;
    case TQueryFormMode::kvrEditANDSelectForm:
      FAdd = true, FEdit = hasRows, FSelect = picker && picker->DataSource() && hasRows;
      break;
    case TQueryFormMode::kvrSelectForm:
      FAdd = false, FEdit = false, FSelect = picker && picker->DataSource();
      break;
    case TQueryFormMode::krvBrowse:
      FAdd = FEdit = FSelect = false;
      break;
  }
  if (!admin) btnToolBarExtended.RemoveItem(*btnToolBarExtendedButtons[2]);
  if (RefreshAfterLanguage) KVRLanguage->ChangeLanguage(*this);
  if (!admin) {
    if (FPermisions.find('I') == std::string::npos) FAdd = false;
    if (FPermisions.find('E') == std::string::npos) FEdit = false;
  }
  SetGridButtons();
}

bool TfrmTemplateQuery3::LocateSelected() {
  if (!gridDataQuery.SelectedKey.empty() && dataset0.Active() &&
      dataset0.Locate(KVRFormQuery.QueryFieldKey, {gridDataQuery.SelectedKey}))
    return true;
  IWCGJQShowMessage.ShowMessage("No se seleccionó el renglon del registro");
  return false;
}

void TfrmTemplateQuery3::IWCGJQGrid1JQGridNavEditFunc() {
  if (!LocateSelected()) return;
  RefreshAfterEdit = true;
  KVRFormQuery.ShowEditForm();
}

void TfrmTemplateQuery3::gridDataQueryJQGridNavAddFunc() {
  RefreshAfterEdit = true;
  KVRFormQuery.ShowEditFormInsert();
}

void TfrmTemplateQuery3::AsignEditForm(TIWAppForm& forma) {
  auto* edit = dynamic_cast<TfrmTemplateEdit3*>(&forma);
  if (!edit) throw std::runtime_error("Error: " + forma.Name() + " no es una forma de edición");
  if (FormsManager) FormsManager->Push(forma);
  edit->FormsManager = FormsManager;
  if (!edit->KVRUserSession) edit->KVRUserSession = KVRUserSession;
  if (!edit->FatalErrorText) edit->FatalErrorText = FatalErrorText;
  KVRFormQuery.KVRFormEdit = &edit->KVRFormEdit;
  FPendingEdit = edit;
}

void TfrmTemplateQuery3::KVRFormQueryAfterShowEditForm() {
  auto* e = KVRFormQuery.KVRFormEdit;
  if (!e || !FPendingEdit) return;
  e->MasterFixFields = KVRFormQuery.MasterFixFields;
  e->MasterFixFieldsValues = KVRFormQuery.MasterFixFieldsValues;
  e->MasterFixFieldsValuesTypes = KVRFormQuery.MasterFixFieldsValuesTypes;
  FPendingEdit->Show();
  TField* key = dataset0.FindField(KVRFormQuery.QueryFieldKey);
  e->CurrentId = key ? key->AsString() : std::string();
}

void TfrmTemplateQuery3::KVRFormQueryAfterShowEditFormInsert() {
  auto* e = KVRFormQuery.KVRFormEdit;
  if (!e || !FPendingEdit) return;
  e->MasterFixFields = KVRFormQuery.MasterFixFields;
  e->MasterFixFieldsValues = KVRFormQuery.MasterFixFieldsValues;
  e->MasterFixFieldsValuesTypes = KVRFormQuery.MasterFixFieldsValuesTypes;
  FPendingEdit->Show();
  e->InsertRecord();
}

void TfrmTemplateQuery3::OpenNewForm(TIWAppForm& Newform) {
  if (FormsManager) FormsManager->Push(Newform);
  Newform.Show();
}

void TfrmTemplateQuery3::AssignShowQueryAndSelectForm(TKVRIWButtonListSelect& Sender, TfrmTemplateQuery3& forma) {
  if (FormsManager) FormsManager->Push(forma);
  forma.FormsManager = FormsManager;
  if (!forma.KVRUserSession) forma.KVRUserSession = KVRUserSession;
  if (!forma.FatalErrorText) forma.FatalErrorText = FatalErrorText;
  forma.KVRFormQuery.LinkQueryListSelect = &Sender;
  Sender.SetFormQuery(&forma);
  forma.Show();
}

void TfrmTemplateQuery3::gridDataQueryJQGridCustomButtonsSelect() {
  if (!LocateSelected()) return;
  KVRFormQuery.SelectRecord();
  btnToolBarBackJQButtonOptionsClick();
}

void TfrmTemplateQuery3::btnToolBarBackJQButtonOptionsClick() {
  if (FormsManager) FormsManager->IWFormDelete(Name());
  Release();
  if (FormsManager && FormsManager->IWFormLastForm() >= 0)
    if (auto* below = FormsManager->IWFormItems.Items(FormsManager->IWFormLastForm()).IWForm()) below->Show();
}

void TfrmTemplateQuery3::btnToolBarExtendedPropertiesClick() {
  std::string text = "Id:";
  if (dataset0.Active() && !dataset0.IsEmpty()) {
    if (TField* f = dataset0.FindField("Id")) text += f->AsString();
    if (TField* s = dataset0.FindField("Status")) text += " | Status:" + std::to_string(s->IsNull() ? 0 : s->AsInteger());
  }
  IWCGJQShowMessage.ShowMessage(text);
}

void TfrmTemplateQuery3::timerRestartAppAsyncTimer() {
  timerRestartApp.Stop();
  TfrmErrorRestart::Open(App(), FatalErrorText);
}

}  // namespace kvr
