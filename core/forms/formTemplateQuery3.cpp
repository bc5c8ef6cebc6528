#include "core/forms/formTemplateQuery3.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <typeinfo>

#include "core/data/KVR.Database0.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/forms/KVR.Notify.h"
#include "core/session/KVR.Rest.h"
#include "core/session/KVR.ServerController.h"
#include "core/session/KVR.UserSession.h"
#include "core/foundation/KVR.Utils.h"
#include "core/forms/ServerController.h"
#include "core/forms/UserSessionUnit.h"
#include "core/forms/KVR.IWFormsManager.h"
#include "core/forms/KVR.IWLanguage.h"
#include "core/forms/KVRReportRuns.h"
#include "core/forms/formErrorRestart.h"
#include "core/forms/formTemplateEdit3.h"
#include "core/forms/functionsSarvik.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

namespace {

// The list form's page around the shared parts: the grid's tabs as its body.
const TKVRFormLayout& QueryLayout() {
  static const TKVRFormLayout layout{
      nullptr,
      nullptr,
      [](TfrmTemplateBase& f) {
        auto& tabs = f.Add<TIWTabs>("tabPager");
        auto& grid = f.Add<TIWTabPage>("tabDataGrid", &tabs);
        f.Add<TIWGrid>("gridDataQuery", &grid);
        auto& deny = f.Add<TIWTabPage>("tabAccessDeny", &tabs);
        f.Add<TIWLabel>("lblAccessDeny", &deny);
      },
      {{"btnToolBarExtendedProperties", "info-circle", "Propiedades"},
       {"btnToolBarExtendedSecurity", "shield-lock", "Seguridad"},
       {"btnToolBarExtendedLanguage", "translate", "Idioma"}}};
  return layout;
}

}  // namespace

TfrmTemplateQuery3::TfrmTemplateQuery3(TIWApplication& app, std::string name)
    : TfrmTemplateBase(app, std::move(name), QueryLayout()),
      KVRFormQuery(*this),
      rows(dataset0, "Id"),
      tabPager(Made<TIWTabs>("tabPager")),
      tabDataGrid(Made<TIWTabPage>("tabDataGrid")),
      gridDataQuery(Made<TIWGrid>("gridDataQuery")),
      tabAccessDeny(Made<TIWTabPage>("tabAccessDeny")),
      lblAccessDeny(Made<TIWLabel>("lblAccessDeny")) {
  ds0.SetDataSet(&dataset0);
  KVRFormQuery.SetQueryDataSource(&ds0);
  KVRFormQuery.QueryFilter.SetText("1=1");
  KVRFormQuery.QueryFieldKey = "Id";
  KVRFormQuery.QueryFastOrderByValue = "Id";
  KVRFormQuery.OnBeforeShowEditForm = [this](TKVRIWFormQuery&) {
    KVRFormQueryBeforeShowEditForm();
  };
  KVRFormQuery.OnAfterShowEditForm = [this](TKVRIWFormQuery&) { KVRFormQueryAfterShowEditForm(); };
  KVRFormQuery.OnAfterShowEditFormInsert = [this](TKVRIWFormQuery&) {
    KVRFormQueryAfterShowEditFormInsert();
  };
  gridDataQuery.Source = &rows;
  Css = "kvr-form-base kvr-form-query";
  btnToolBarReport.Css = "btn-outline-primary kvr-bar-right";
  tabDataGrid.Caption = "Data Grid";
  tabAccessDeny.Caption = "Acceso Denegado";
  lblAccessDeny.Caption = "Acceso Denegado";
  lblAccessDeny.Css = "alert alert-warning kvr-access-deny";
  btnToolBarExtendedButtons[0]->OnClick = [this] { btnToolBarExtendedPropertiesClick(); };
  btnToolBarExtendedButtons[1]->OnClick = [this] { btnToolBarExtendedSecurityClick(); };
  btnToolBarExtendedButtons[2]->OnClick = [this] { btnToolBarExtendedLanguageClick(); };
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
}

TfrmTemplateQuery3::~TfrmTemplateQuery3() = default;

void TfrmTemplateQuery3::IWAppFormCreate() {
  KVRFormQuery.KVRUserSession = KVRUserSession;
  TfrmTemplateBase::IWAppFormCreate();
}

const GridColumn* TfrmTemplateQuery3::GridColumnOf(const std::string& field) const {
  // Only the grid's own columns, by plain field names, ever reach SQL.
  if (field.empty() || field.find_first_of("[]'\"`") != std::string::npos) return nullptr;
  for (const auto& c : gridDataQuery.Columns)
    if (c.Field == field) return &c;
  return nullptr;
}

std::string TfrmTemplateQuery3::ColumnSQL(const std::string& field, bool forOrder) const {
  auto it = SQLColumns.find(field);
  // An order takes a computed column by its name in the select list.
  if (it == SQLColumns.end() || (forOrder && it->second.find('(') != std::string::npos))
    return "[" + field + "]";
  return it->second;
}

std::string TfrmTemplateQuery3::SortOrder(const std::vector<GridSortItem>& items) const {
  std::string out;
  for (const auto& i : items) {
    const GridColumn* c = GridColumnOf(i.Field);
    if (!c || !c->Sortable) continue;
    out += (out.empty() ? "" : ", ") + ColumnSQL(i.Field, true) + " " +
           (i.Descending ? "desc" : "asc");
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
  if (const std::string order = SortOrder(items); !order.empty())
    KVRFormQuery.QueryFastOrderByValue = order;
  ReopenList();
}

std::string TfrmTemplateQuery3::SearchCondition(const GridQuery& q) const {
  const char* joint = q.GroupOp == GridGroupOp::Or ? " OR (" : " AND (";
  std::string out;
  size_t n = 0;
  for (const auto& r : q.Rules) {
    const GridColumn* c = GridColumnOf(r.Field);
    if (!c || !c->Searchable) continue;
    const std::string col = ColumnSQL(r.Field), v = SQLQuoteValue(r.Value);
    // A typed text is matched as it stands: its "%" and "_" match only
    // themselves, and so does a backslash, which MySQL would otherwise take
    // as the pattern's escape.
    std::string like = v, escape;
    if (r.Value.find_first_of("%_!\\") != std::string::npos) {
      like.clear();
      for (char ch : r.Value) {
        if (ch == '%' || ch == '_' || ch == '!') like += '!';
        like += ch;
      }
      like = SQLQuoteValue(like);
      escape = " ESCAPE '!'";
    }
    std::string cond;
    if (r.Op == "cn")
      cond = col + " LIKE '%" + like + "%'" + escape;
    else if (r.Op == "bw")
      cond = col + " LIKE '" + like + "%'" + escape;
    else if (r.Op == "ew")
      cond = col + " LIKE '%" + like + "'" + escape;
    else if (r.Op == "eq")
      cond = col + "='" + v + "'";
    else if (r.Op == "ne")
      cond = col + "<>'" + v + "'";
    else if (r.Op == "lt")
      cond = col + "<'" + v + "'";
    else if (r.Op == "le")
      cond = col + "<='" + v + "'";
    else if (r.Op == "gt")
      cond = col + ">'" + v + "'";
    else if (r.Op == "ge")
      cond = col + ">='" + v + "'";
    else
      continue;
    out += (out.empty() ? "(" : joint) + cond + ")";
    ++n;
  }
  // An OR group stays one condition next to the list's own filter.
  return q.GroupOp == GridGroupOp::Or && n > 1 ? "(" + out + ")" : out;
}

void TfrmTemplateQuery3::SetGridButtons() {
  auto& b = gridDataQuery.Buttons;
  b.clear();
  auto button = [&b](const char* name, const char* caption, const char* icon) {
    b.push_back({name, caption, icon, caption});
  };
  auto separator = [&b](const char* name) { b.push_back({name, "", "", "", true}); };
  // Navigator: a button switched off is not drawn; one whose letters the
  // user lacks is drawn disabled and its click refused.
  if (FAdd) {
    button("add", "Agregar Registro", "plus");
    b.back().Letters = kAddLetters;
  }
  if (FEdit) {
    button("edit", "Editar Registro", "pencil");
    b.back().NeedsSelection = true;  // offered once a row is chosen
    b.back().Letters = kEditLetters;
  }
  // A double click (or Enter) opens the row where the edit button is
  // offered, or chooses it in a list that only chooses; elsewhere the grid
  // refuses it.
  gridDataQuery.OnDblClickRow = EditOffered() ? Handler([this] { IWCGJQGrid1JQGridNavEditFunc(); })
                                : FSelect ? Handler([this] { gridDataQueryJQGridCustomButtonsSelect(); })
                                          : Handler();
  button("refresh", "Recargar Datos", "arrow-clockwise");
  if (gridDataQuery.ShowSearch) {
    button("search", "Buscar Registros", "search");
    b.back().OpensSearch = true;
  }
  // Custom buttons; Deseleccionar is always a divider.
  separator("sep1");
  button("download", "Descargar xlsx", "file-earmark-excel");
  separator("sep2");
  if (FSelect) {
    button("select", "Select", "check");
    b.back().NeedsChoice = true;  // nothing to choose before a row is
  } else
    separator("select");
  separator("unselect");
}

std::string TfrmTemplateQuery3::DefaultTitle() const {
  return tabDataGrid.Caption.empty() ? Name() : tabDataGrid.Caption;
}

void TfrmTemplateQuery3::RenderSteps() {
  if (SecuritySelfName.empty()) SecuritySelfName = Name();
  Permisions.clear();
  const bool admin = IsAdministrator();
  if (!KVRUserSession) throw std::runtime_error(Name() + "-KVRFormQuery.KVRUserSession=nil");
  if (!FormAccessAllowed()) {
    FAdd = FEdit = FSelect = false;
    gridDataQuery.ShowSearch = false;
    SetGridButtons();
    DenyAccess(tabPager, tabAccessDeny);
    return;
  }
  if (!KVRUserSession->EntityDatabase().empty()) {
    btnToolBarReport.Visible = true;
    cboReports.Visible = false;
    ReadPermisions();
    if (!admin && !HasLetter('A')) {
      FAdd = FEdit = FSelect = false;
      gridDataQuery.ShowSearch = false;
      SetGridButtons();
      DenyAccess(tabPager, tabAccessDeny);
      return;
    }
  }
  tabAccessDeny.Visible = false;
  if (RestartPending()) return;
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
      FailStart(status);
      return;
    }
    rows.Reload();
    LoadReportsList();
    ShowCompany();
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
    if (!OffersAdd) FAdd = false;
    ApplyLanguage();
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
  SetGridButtons();
}

bool TfrmTemplateQuery3::LocateSelected() {
  if (!gridDataQuery.SelectedKey.empty() && dataset0.Active() &&
      dataset0.Locate(KVRFormQuery.QueryFieldKey, {gridDataQuery.SelectedKey},
                      TLocateOptions{true, false}))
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
  KVRFormQuery.KVRFormEdit = &edit->KVRFormEdit;
  FPendingEdit = edit;
}

TKVRIWFormEdit* TfrmTemplateQuery3::ShowPendingEdit() {
  auto* e = KVRFormQuery.KVRFormEdit;
  if (!e || !FPendingEdit) return nullptr;
  // Taken once: the form goes when the user leaves it, and an open whose
  // list made no form (a module not there) must not show it again.
  TfrmTemplateEdit3* pending = FPendingEdit;
  FPendingEdit = nullptr;
  KVRFormQuery.KVRFormEdit = nullptr;
  // Records made or opened from the list get its fixed fields.
  e->MasterFixFields = KVRFormQuery.MasterFixFields;
  e->MasterFixFieldsValues = KVRFormQuery.MasterFixFieldsValues;
  e->MasterFixFieldsValuesTypes = KVRFormQuery.MasterFixFieldsValuesTypes;
  pending->Show();
  return e;
}

void TfrmTemplateQuery3::KVRFormQueryAfterShowEditForm() {
  if (auto* e = ShowPendingEdit()) {
    TField* key = dataset0.FindField(KVRFormQuery.QueryFieldKey);
    e->CurrentId = key ? key->AsString() : std::string();
  }
}

void TfrmTemplateQuery3::KVRFormQueryAfterShowEditFormInsert() {
  if (auto* e = ShowPendingEdit()) e->InsertRecord();
}

void TfrmTemplateQuery3::gridDataQueryJQGridCustomButtonsSelect() {
  if (!LocateSelected()) return;
  KVRFormQuery.SelectRecord();
  btnToolBarBackJQButtonOptionsClick();
}

void TfrmTemplateQuery3::btnToolBarBackJQButtonOptionsClick() { CloseForm(); }

void TfrmTemplateQuery3::btnToolBarExtendedPropertiesClick() {
  std::string text = "Id:";
  if (dataset0.Active() && !dataset0.IsEmpty()) {
    // The row the user chose in the grid, when there is one.
    if (!gridDataQuery.SelectedKey.empty())
      dataset0.Locate(KVRFormQuery.QueryFieldKey, {gridDataQuery.SelectedKey},
                      TLocateOptions{true, false});
    if (TField* f = dataset0.FindField("Id")) text += f->AsString();
    if (TField* s = dataset0.FindField("Status"))
      text += " | Status:" + std::to_string(s->IsNull() ? 0 : s->AsInteger());
  }
  IWCGJQShowMessage.ShowMessage(text);
}

void TfrmTemplateQuery3::gridDataQueryJQGridCustomButtonsDownload() {
  if (!IsAdministrator() && !HasLetter('X')) {
    IWCGJQShowMessage.ShowMessage("Acceso denegado");
    return;
  }
  DownloadGridXlsx();
}

void TfrmTemplateQuery3::DownloadGridXlsx() { DownloadGridXlsx(gridDataQuery, dataset0, tabDataGrid.Caption); }

// ---- reports

bool TfrmTemplateQuery3::ReportListFor(const std::string*& record) {
  // Today's runs of this list, whatever record they were asked for.
  record = nullptr;
  return !KVRUserSession->EntityDatabase().empty();
}

void TfrmTemplateQuery3::AppendOwnReportItems(std::vector<ListItem>& items) {
  items.emplace_back("!!", "Listado a xlsx ", kReportGroupDownload, "files/grid16.png");
}

void TfrmTemplateQuery3::cboReportsJQComboBoxExOptionsSelect() {
  if (cboReports.Selected == "!!" && cboReports.ItemIndex() >= 0)
    gridDataQueryJQGridCustomButtonsDownload();
  TfrmTemplateBase::cboReportsJQComboBoxExOptionsSelect();
}

void TfrmTemplateQuery3::RequestReportRun() {
  if (!LocateSelected()) return;
  QueueReportRun(ChosenReportId(), gridDataQuery.SelectedKey, ExtraFilter);
}

void TfrmTemplateQuery3::OpenReportRequest() {
  if (!LocateSelected()) return;
  FReportRequest = {
      gridDataQuery.SelectedKey, "", Name(), ExtraFilter, Report_SQL01, Report_SQL02, Report_SQL03};
  TfrmTemplateBase::OpenReportRequest();
}

}  // namespace kvr
