#include "core/forms/formTemplateQuery3.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <typeinfo>

#include "core/KVR.Database0.h"
#include "core/KVR.DateTime.h"
#include "core/KVR.Notify.h"
#include "core/KVR.Rest.h"
#include "core/KVR.Utils.h"
#include "core/KVR.ServerController.h"
#include "core/KVR.UserSession.h"
#include "core/ServerController.h"
#include "core/UserSessionUnit.h"
#include "core/forms/KVR.IWFormsManager.h"
#include "core/forms/KVR.IWLanguage.h"
#include "core/forms/KVRReportRuns.h"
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
      btnToolBarBack(Add<TIWButton>("btnToolBarBack")),
      btnToolBarReport(Add<TIWButton>("btnToolBarReport")),
      cboReports(Add<TIWComboBox>("cboReports")),
      btnToolBarExtended(Add<TIWToolBar>("btnToolBarExtended")),
      btnToolBarExtendedButtons{},
      regionTitle(Add<TIWLabel>("regionTitle")),
      tabPager(Add<TIWTabs>("tabPager")),
      tabDataGrid(Add<TIWTabPage>("tabDataGrid", &tabPager)),
      gridDataQuery(Add<TIWGrid>("gridDataQuery", &tabDataGrid)),
      tabAccessDeny(Add<TIWTabPage>("tabAccessDeny", &tabPager)),
      lblAccessDeny(Add<TIWLabel>("lblAccessDeny", &tabAccessDeny)),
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
  regionTitle.Css = "kvr-bar-item";
  btnToolBarExtended.Css = "kvr-bar-end";
  btnToolBarReport.Icon = "printer";
  btnToolBarReport.Hint = "Reportes";
  btnToolBarReport.OnClick = [this] { btnToolBarReportJQButtonOptionsClick(); };
  // The report request form is not part of the system yet: the button is
  // shown but stays off, as on the edit form.
  btnToolBarReport.Enabled = false;
  cboReports.Visible = false;
  cboReports.AllowEmpty = false;
  cboReports.OnChange = [this] { cboReportsJQComboBoxExOptionsSelect(); };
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
  btnToolBarExtendedButtons[1]->OnClick = [this] { btnToolBarExtendedSecurityClick(); };
  btnToolBarExtendedButtons[2]->OnClick = [this] { btnToolBarExtendedLanguageClick(); };
  btnToolBarBack.OnClick = [this] { btnToolBarBackJQButtonOptionsClick(); };
  timerRestartApp.Interval = 1;
  timerRestartApp.Enabled = false;
  timerRestartApp.OnTimer = [this] { timerRestartAppAsyncTimer(); };
  gridDataQuery.OnButtonClick = [this](const std::string& b) {
    if (b == "add") gridDataQueryJQGridNavAddFunc();
    if (b == "edit") IWCGJQGrid1JQGridNavEditFunc();
    if (b == "refresh") ReopenList();
    if (b == "download") gridDataQueryJQGridCustomButtonsDownload();
    if (b == "select") gridDataQueryJQGridCustomButtonsSelect();
  };
  SetGridButtons();
  // The grid hands over its whole query on every search and sort; a
  // changed sort goes to the sort handler, anything else is a search.
  rows.OnQuery = [this](const GridQuery& q) {
    if (!KVRFormQuery.Started()) return;
    if (q.Sort != FGridSort) {
      FGridSort = q.Sort;
      gridDataQuerySort(q.Sort);
    } else {
      gridDataQueryProviderSearchSQL(q);
    }
  };
  if (auto* us = dynamic_cast<TIWUserSession*>(App().Data())) {
    KVRUserSession = &us->KVRUserSession();
    FatalErrorText = &us->FatalError;
    // Lists the menu opens leave the session's stack by their back button.
    FormsManager = &us->GKVRIWFormsManager;
  }
}

TfrmTemplateQuery3::~TfrmTemplateQuery3() = default;

void TfrmTemplateQuery3::IWAppFormCreate() {
  KVRFormQuery.KVRUserSession = KVRUserSession;
  KVRLanguage = std::make_unique<TKVRIWLanguage>();
  KVRLanguage->KVRUserSession = KVRUserSession;
  PostDebugLog();
}

void TfrmTemplateQuery3::PostDebugLog() {
  if (!KVRUserSession || KVRUserSession->RestClient().BearerToken().empty()) return;
  const std::string notes = "EntityId:" + KVRUserSession->EntityId() +
                            ", CompanyId:" + KVRUserSession->CompanyId() + ", UserId:" + KVRUserSession->UserId();
  try {
    KVRUserSession->RestClient().Send(
        krmPost, "Services/ServiceDebug/Log",
        KVRLogRecordBody(App().Controller().Settings.AppName, App().SessionNumberText(),
                         Name() + ".IWAppFormCreate", "Message", notes),
        "");
  } catch (const EKVRRestTransportError&) {
    // The log is best effort; the list works without it.
  }
}

bool TfrmTemplateQuery3::IsAdministrator() const { return KVRUserSession && KVRUserSession->IsAdministrator(); }

const GridColumn* TfrmTemplateQuery3::GridColumnOf(const std::string& field) const {
  // Only the grid's own columns, by plain field names, ever reach SQL.
  if (field.empty() || field.find_first_of("[]'\"`") != std::string::npos) return nullptr;
  for (const auto& c : gridDataQuery.Columns)
    if (c.Field == field) return &c;
  return nullptr;
}

std::string TfrmTemplateQuery3::SortOrder(const std::vector<GridSortItem>& items) const {
  std::string out;
  for (const auto& i : items) {
    const GridColumn* c = GridColumnOf(i.Field);
    if (!c || !c->Sortable) continue;
    out += (out.empty() ? "[" : ", [") + i.Field + "] " + (i.Descending ? "desc" : "asc");
  }
  return out;
}

void TfrmTemplateQuery3::ReopenList() {
  KVRFormQuery.OpenDatasets();
  if (dataset0.Active()) dataset0.First();
  rows.Reload();
}

void TfrmTemplateQuery3::gridDataQueryProviderSearchSQL(const GridQuery& q) {
  ExtraFilter = SearchCondition(q);
  KVRFormQuery.SetExtraFilter(ExtraFilter);
  ReopenList();
}

void TfrmTemplateQuery3::gridDataQuerySort(const std::vector<GridSortItem>& items) {
  if (const std::string order = SortOrder(items); !order.empty()) KVRFormQuery.QueryFastOrderByValue = order;
  ReopenList();
}

std::string TfrmTemplateQuery3::SearchCondition(const GridQuery& q) const {
  const char* joint = q.GroupOp == GridGroupOp::Or ? " OR (" : " AND (";
  std::string out;
  size_t n = 0;
  for (const auto& r : q.Rules) {
    const GridColumn* c = GridColumnOf(r.Field);
    if (!c || !c->Searchable) continue;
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
    out += (out.empty() ? "(" : joint) + cond + ")";
    ++n;
  }
  // An OR group stays one condition next to the list's own filter.
  return q.GroupOp == GridGroupOp::Or && n > 1 ? "(" + out + ")" : out;
}

void TfrmTemplateQuery3::IWAppFormRender() {
  if (!KVRLanguage) IWAppFormCreate();
  try {
    RenderSteps();
  } catch (const std::exception& e) {
    PostDebugLog();
    if (FatalErrorText) *FatalErrorText = "Form:" + Name() + " | " + ExceptionClassName(e) + " | " + e.what();
    timerRestartAppAsyncTimer();
  }
}

void TfrmTemplateQuery3::SetGridButtons() {
  auto& b = gridDataQuery.Buttons;
  b.clear();
  auto button = [&b](const char* name, const char* caption, const char* icon) {
    b.push_back({name, caption, icon, caption});
  };
  auto separator = [&b](const char* name) { b.push_back({name, "", "", "", true}); };
  // Navigator: a button switched off is not drawn.
  if (FAdd) button("add", "Agregar Registro", "plus");
  if (FEdit) {
    button("edit", "Editar Registro", "pencil");
    b.back().NeedsSelection = true;  // offered once a row is chosen
  }
  // A double click opens the row only where editing is offered.
  gridDataQuery.OnDblClickRow =
      FEdit ? Handler([this] { IWCGJQGrid1JQGridNavEditFunc(); }) : Handler();
  button("refresh", "Recargar Datos", "arrow-clockwise");
  if (gridDataQuery.ShowSearch) {
    button("search", "Buscar Registros", "search");
    b.back().OpensSearch = true;
  }
  // Custom buttons; Deseleccionar is always a divider.
  separator("sep1");
  button("download", "Descargar xlsx", "file-earmark-excel");
  separator("sep2");
  if (FSelect)
    button("select", "Select", "check");
  else
    separator("select");
  separator("unselect");
}

void TfrmTemplateQuery3::RenderSteps() {
  if (SecuritySelfName.empty()) SecuritySelfName = Name();
  FPermisions.clear();
  const bool admin = IsAdministrator();
  if (!KVRUserSession) throw std::runtime_error(Name() + "-KVRFormQuery.KVRUserSession=nil");
  if (!KVRUserSession->EntityDatabase().empty()) {
    btnToolBarReport.Visible = true;
    cboReports.Visible = false;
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
  auto* picker = KVRFormQuery.LinkQueryListSelect;
  if (!KVRFormQuery.Started()) {
    if (picker) {
      KVRFormQuery.FormMode = picker->FormQueryMode;
      if (auto cond = picker->FilterCondition(); !cond.empty()) {
        const std::string old = KVRFormQuery.QueryFilter.Text();
        KVRFormQuery.QueryFilter.SetText(old.empty() ? cond : old + " AND " + cond);
        // Records created from this list get the same value.
        KVRFormQuery.MasterFixFields.Clear();
        KVRFormQuery.MasterFixFields.Add(picker->FormQueryFilterField);
        KVRFormQuery.MasterFixFieldsValues.Clear();
        KVRFormQuery.MasterFixFieldsValues.Add(picker->FormQueryFilterValue);
        KVRFormQuery.MasterFixFieldsValuesTypes.Clear();
        KVRFormQuery.MasterFixFieldsValuesTypes.Add(
            picker->FormQueryFilterValueType == TLinkDataType::ldtNumber ? "#" : "S");
      }
    }
    const std::string status = KVRFormQuery.Start();
    if (status != "OK") {
      if (FatalErrorText) *FatalErrorText = status;
      timerRestartApp.Start();
      return;
    }
    rows.Reload();
    LoadReportsList();
    regionBottom.Caption =
        "(" + KVRUserSession->EntityDatabase() + ") " + KVRUserSession->CompanyName().substr(0, 60);
    const bool hasRows = dataset0.Active() && dataset0.RecordCount() > 0;
    TDataSet* target = picker && picker->DataSource() ? picker->DataSource()->DataSet() : nullptr;
    switch (KVRFormQuery.FormMode) {
      case TQueryFormMode::kvrEditForm:
        FAdd = true, FEdit = hasRows, FSelect = false;
        break;
      case TQueryFormMode::kvrEditANDSelectForm:
        FAdd = true, FEdit = hasRows, FSelect = target && target->Active() && hasRows;
        break;
      case TQueryFormMode::kvrSelectForm:
        FAdd = false, FSelect = picker && picker->DataSource();
        if (!hasRows) FEdit = false;
        break;
      case TQueryFormMode::krvBrowse:
        FAdd = FEdit = FSelect = false;
        break;
    }
    for (int mode : {3, 2, 1, 0}) {
      KVRLanguage->ParentMode = mode;
      KVRLanguage->ChangeLanguage(*this);
    }
    PostDebugLog();
  }
  if (RefreshAfterEdit) {
    RefreshAfterEdit = false;
    KVRFormQuery.OpenDatasets();
    rows.Reload();
  }
  if (!admin) btnToolBarExtended.RemoveItem(*btnToolBarExtendedButtons[2]);
  const bool hasRows = dataset0.Active() && dataset0.RecordCount() > 0;
  const auto mode = KVRFormQuery.FormMode;
  if (FEdit && !hasRows)
    FEdit = false;
  else if (!FEdit && hasRows &&
           (mode == TQueryFormMode::kvrEditForm || mode == TQueryFormMode::kvrEditANDSelectForm))
    FEdit = true;
  if (RefreshAfterLanguage) KVRLanguage->ChangeLanguage(*this);
  if (!admin) {
    if (FPermisions.find('I') == std::string::npos) FAdd = false;
    if (FPermisions.find('E') == std::string::npos) FEdit = false;
  }
  SetGridButtons();
}

bool TfrmTemplateQuery3::LocateSelected() {
  if (!gridDataQuery.SelectedKey.empty() && dataset0.Active() &&
      dataset0.Locate(KVRFormQuery.QueryFieldKey, {gridDataQuery.SelectedKey}, TLocateOptions{true, false}))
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
    // The row the user chose in the grid, when there is one.
    if (!gridDataQuery.SelectedKey.empty())
      dataset0.Locate(KVRFormQuery.QueryFieldKey, {gridDataQuery.SelectedKey}, TLocateOptions{true, false});
    if (TField* f = dataset0.FindField("Id")) text += f->AsString();
    if (TField* s = dataset0.FindField("Status")) text += " | Status:" + std::to_string(s->IsNull() ? 0 : s->AsInteger());
  }
  IWCGJQShowMessage.ShowMessage(text);
}

// The security and language forms belong to the administration.
void TfrmTemplateQuery3::btnToolBarExtendedSecurityClick() {
  ShowNotifyInfo(JQNotificationNoty, "Módulo no disponible");
}

void TfrmTemplateQuery3::btnToolBarExtendedLanguageClick() {
  ShowNotifyInfo(JQNotificationNoty, "Módulo no disponible");
}

void TfrmTemplateQuery3::gridDataQueryJQGridCustomButtonsDownload() {
  if (!IsAdministrator() && FPermisions.find('X') == std::string::npos) {
    IWCGJQShowMessage.ShowMessage("Acceso denegado");
    return;
  }
  DownloadGridXlsx();
}

void TfrmTemplateQuery3::DownloadGridXlsx() {
  if (!KVRUserSession || !dataset0.Active() || dataset0.IsEmpty()) return;
  std::string dir = App().Controller().Settings.TempDirectory;
  if (auto* server = dynamic_cast<TIWServerController*>(&App().Controller()))
    if (!server->KVRServerController().TempDirectory.empty()) dir = server->KVRServerController().TempDirectory;
  // A name of its own per export; the file goes once its bytes are taken,
  // and the browser gets them from memory under this session's one-time
  // address.
  const std::string path = dir + KVRUserSession->EntityId() + KVRUserSession->NewId10() + ".xlsx";
  std::string bytes;
  try {
    ExportGridToExcel(gridDataQuery, dataset0, path, KVRUserSession->CompanyName(), tabDataGrid.Caption);
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::exception&) {
    bytes.clear();
  }
  std::remove(path.c_str());
  if (bytes.empty()) return;
  App().SendContent(std::move(bytes), tabDataGrid.Caption + ".xlsx",
                    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
}

namespace {

}  // namespace

void TfrmTemplateQuery3::LoadReportsList() {
  if (!KVRUserSession || KVRUserSession->EntityDatabase().empty()) return;
  cboReports.Items.clear();
  // Today's runs of this list, whatever record they were asked for.
  AppendReportItems(*KVRUserSession, Name(), nullptr, cboReports.Items);
  cboReports.Items.emplace_back("!!", "Listado a xlsx ", kReportGroupDownload, "files/grid16.png");
  AppendReportEditorItems(cboReports.Items);
  cboReports.Selected = ";;";
}

void TfrmTemplateQuery3::cboReportsJQComboBoxExOptionsSelect() {
  const int index = cboReports.ItemIndex();
  const std::string value = cboReports.Selected;
  const std::string kind = value.substr(0, 2);
  if (kind == "@@") RequestReportRun(value.substr(2, 10));
  if (kind == "##" && index >= 0 && cboReports.Items[static_cast<size_t>(index)].Icon == kReportIconDownload)
    DownloadReportResult(value.substr(2, 10));
  if (kind == "&&") LoadReportsList();
  if (kind == ";;") OpenReportRequest();
  if (kind == "!!") gridDataQueryJQGridCustomButtonsDownload();
  if (cboReports.Items.size() >= 2) cboReports.Selected = cboReports.Items[cboReports.Items.size() - 2].Value;
}

void TfrmTemplateQuery3::RequestReportRun(const std::string& ReportId) {
  if (!LocateSelected() || !KVRUserSession) return;
  const std::string status =
      QueueReportRun(*KVRUserSession, Name(), {ReportId, gridDataQuery.SelectedKey, ExtraFilter});
  if (status != "OK") {
    App().Notify(NotifyKind::Error, status);
    return;
  }
  IWCGJQShowMessage.ShowMessage(
      "La solicitud del reporte ya fue enviada, espere y consulte el resultado posteriormente");
}

void TfrmTemplateQuery3::DownloadReportResult(const std::string& ProcessId) {
  if (!KVRUserSession) return;
  // Sent from memory under this session's one-time address.
  std::string archive = ReportRunArchive(*KVRUserSession, ProcessId);
  if (!archive.empty())
    App().SendContent(std::move(archive), KVRUserSession->EntityId() + ProcessId + ".zip", "application/zip");
}

void TfrmTemplateQuery3::OpenReportRequest() {
  if (!LocateSelected()) return;
  // The report request form belongs to the administration.
  ShowNotifyInfo(JQNotificationNoty, "Módulo no disponible");
}

void TfrmTemplateQuery3::timerRestartAppAsyncTimer() {
  timerRestartApp.Stop();
  TfrmErrorRestart::Open(App(), FatalErrorText);
}

}  // namespace kvr
