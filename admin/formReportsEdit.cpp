/*
 * Runs the editing page of a report definition, whose two child datasets each have a grid and
 * editing pages. A tab change or an edit button goes through EditSelected, which finds the grid's
 * row and opens it; the way back goes through BackToGrid, which posts or cancels that row and
 * rereads the grid. FDatasetsPage and FVariablesPage remember the page shown before, so the change
 * handlers can tell leaving a grid from returning to it. Code that moves one of these tab sets
 * itself has to update them too.
 */
#include "admin/formReportsEdit.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

#include "admin/reports/processReportExecute.h"
#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVR.Notify.h"
#include "core/foundation/KVR.Streams.h"
#include "core/session/KVR.UserSession.h"
#include "core/foundation/KVR.Utils.h"
#include "core/foundation/KVR.Zip.h"
#include "core/report/XlsxFile.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

namespace {

// These are positions in KVRFormEdit.ExtraDatasets, so they must match the order of the two Add
// calls in the constructor. RefreshExtraDataset takes them, and a swap would reread the wrong
// child rows.
constexpr int kConfig = 0, kVars = 1;
constexpr size_t kMaxTemplateName = 120;
const char* const kNoRow = "No se seleccionó el renglon del registro";
const std::vector<std::string> kTemplateExtensions = {".xls", ".xlsx", ".html"};

// The name as stored: at most 120 characters (UTF-8), the extension kept.
std::string StoredTemplateName(const std::string& name) {
  // Holds the byte offset at which each character starts; UTF-8 continuation bytes have the form
  // 10xxxxxx and are skipped. The limit is thus counted in characters, and a cut at one of these
  // offsets cannot split a letter such as ó.
  std::vector<size_t> starts;
  for (size_t i = 0; i < name.size(); ++i)
    if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80) starts.push_back(i);
  if (starts.size() <= kMaxTemplateName) return name;
  // The name must contain a dot, or substr would throw; the upload handler calls TemplateExtension
  // first, which ensures it. That check also leaves only ASCII extensions, so the byte length of
  // ext is its length in characters. A 130-character name ending in .xlsx keeps its first 120 - 5
  // = 115 characters plus the extension, 120 in all.
  const std::string ext = name.substr(name.rfind('.'));
  return name.substr(0, starts[kMaxTemplateName - ext.size()]) + ext;
}

// Only the text from the last dot counts, in lower case: Ventas.XLSX passes as .xlsx, while
// Ventas.xlsx.zip gives .zip and is refused. A name without a dot is refused too.
bool TemplateExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = name.substr(dot);
  // The lambda takes an unsigned char because tolower is undefined for negative values, which a
  // byte of an accented letter can be as a plain char.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return std::find(kTemplateExtensions.begin(), kTemplateExtensions.end(), ext) !=
         kTemplateExtensions.end();
}

bool Editing(const TDataSet& ds) {
  return ds.State() == TDataSetState::dsEdit || ds.State() == TDataSetState::dsInsert;
}

}  // namespace

// Pages are matched by address, so `page` has to be the very component that was added to `tabs`.
int TabPageIndex(const TIWTabs& tabs, const Component& page) {
  const auto pages = tabs.Pages();
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i] == &page) return static_cast<int>(i);
  return 0;
}

// Members are initialized in the order the class declares them, and a child needs its parent to
// exist: tabReport first, then the tab sets on it, their pages, and the controls on those.
// Declaring a child ahead of its parent would pass a reference that is not bound yet.
TfrmReportsEdit::TfrmReportsEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmReportsEdit"),
      tabReport(AddTab("tabReport", "Reporte", true)),
      btnUploadTemplate(Add<TIWFileUpload>("btnUploadTemplate", &tabReport)),
      btnDownloadTemplate(Add<TIWButton>("btnDownloadTemplate", &tabReport)),
      tabsDatasets(Add<TIWTabs>("tabsDatasets", &tabReport)),
      tabQueries(Add<TIWTabPage>("tabQueries", &tabsDatasets)),
      gridConfig(Add<TIWGrid>("gridConfig", &tabQueries)),
      btnConfigEdit(Add<TIWButton>("btnConfigEdit", &tabQueries)),
      tabSQL(Add<TIWTabPage>("tabSQL", &tabsDatasets)),
      tabMasterDetail(Add<TIWTabPage>("tabMasterDetail", &tabsDatasets)),
      grpMasterDetail(AddGroup(tabMasterDetail, "grpMasterDetail", "Maestro-Detalle")),
      tabsVariables(Add<TIWTabs>("tabsVariables", &tabReport)),
      tabVars(Add<TIWTabPage>("tabVars", &tabsVariables)),
      gridVars(Add<TIWGrid>("gridVars", &tabVars)),
      btnVarAdd(Add<TIWButton>("btnVarAdd", &tabVars)),
      btnVarEdit(Add<TIWButton>("btnVarEdit", &tabVars)),
      btnVarDelete(Add<TIWButton>("btnVarDelete", &tabVars)),
      tabVarEdit(Add<TIWTabPage>("tabVarEdit", &tabsVariables)),
      IWCGJQShowMessageDeleteVar(Add<TIWMessageBox>("IWCGJQShowMessageDeleteVar")) {
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[reports] WHERE [Id]='*currentid*'");
  // The id alone would open another company's definition.
  KVRFormEdit.MasterFilter.SetText("[Company]='*company*'");
  KVRFormEdit.MasterSQL.SetText(
      "SELECT * FROM *database*.[reports] WHERE [Id]='*currentid*' AND *filter*");
  dsConfig.SetDataSet(&datasetConfig);
  dsVars.SetDataSet(&datasetVars);
  auto& config = KVRFormEdit.ExtraDatasets.Add();
  config.Datasource = &dsConfig;
  config.SQL.SetText(
      "SELECT * FROM *database*.[reports_config] WHERE [Id_Report]='*currentid*' ORDER BY [Item]");
  auto& vars = KVRFormEdit.ExtraDatasets.Add();
  vars.Datasource = &dsVars;
  // The two child tables spell their link to the definition differently: Report_Id here, Id_Report
  // in reports_config. New rows must fill the matching column, or these queries will not find
  // them.
  vars.SQL.SetText(
      "SELECT * FROM *database*.[reports_vars] WHERE [Report_Id]='*currentid*' ORDER BY [VarName]");
  KVRFormEdit.OnAfterInsert = [this](TKVRIWFormEdit&) { KVRFormEditAfterInsert(); };
  tabsPager.OnChange = [this] { tabsPagerChange(); };

  // The definition.
  BindEdit(tabReport, "ediTitle", "Title", "Título").MaxLength = 250;
  BindEdit(tabReport, "ediTitle_Short", "Title_Short", "Título corto").MaxLength = 100;
  BindEdit(tabReport, "ediVersion", "Version", "Versión").MaxLength = 50;
  BindEdit(tabReport, "ediForm", "Form", "Forma").MaxLength = 100;
  BindEdit(tabReport, "ediAlias", "Alias", "Alias").MaxLength = 100;
  BindCombo(tabReport, "cboType", "Type", "Tipo",
            {{"Flex6xlsx", "Flexcel v6 Xlsx"},
             {"Flex6pdf", "Flexcel v6 Pdf"},
             {"Flexxlsx", "Flexcel Xlsx"},
             {"Flexpdf", "Flexcel Pdf"},
             {"HTML+", "HTML+"}});
  BindCheckBox(tabReport, "chkFastDropdownReport", "FastDropdownReport",
               "En el menú de reportes rápidos");
  BindText(tabReport, "ediTemplate_File_Name", "Template_File_Name", "Plantilla");
  btnUploadTemplate.Caption = "Subir plantilla";
  btnUploadTemplate.AllowedExtensions = kTemplateExtensions;
  btnUploadTemplate.MaxFiles = 1;
  // The upload handler reads the file under the same constant, so the control and the read agree
  // on the largest template.
  btnUploadTemplate.MaxFileSize = kMaxReportTemplateBytes;
  btnUploadTemplate.FullPageCompletion = true;
  btnUploadTemplate.OnComplete = [this] { btnUploadTemplateJQFileUploadOptionsComplete(); };
  btnDownloadTemplate.Caption = "Descargar";
  btnDownloadTemplate.Icon = "download";
  btnDownloadTemplate.OnClick = [this] { btnDownloadTemplateJQButtonOptionsClick(); };

  // The datasets: their grid, the statement of one, its master link.
  tabQueries.Caption = "Consultas";
  tabSQL.Caption = "SQL";
  tabMasterDetail.Caption = "Mtro-Detalle";
  tabsDatasets.OnChange = [this] { tabsDatasetsChange(); };
  gridConfig.Source = &configRows;
  gridConfig.ShowSearch = false;
  gridConfig.PageSize = 20;
  gridConfig.Columns = {{"Item", "Item", 80}, {"SQL_Text", "SQL", 500}, {"Id", "Id", 80}};
  btnConfigEdit.Caption = "Editar Prod";
  btnConfigEdit.Icon = "pencil";
  btnConfigEdit.OnClick = [this] { btnConfigEditJQButtonOptionsClick(); };
  // KVRFormEditAfterInsert creates rows with Query or Fix, and ShowMasterDetail compares the
  // stored text with Query. Renaming a value here has to be matched in both.
  BindCombo(tabSQL, "cboConfigType", "Type", "Tipo",
            {{"Query", "Query"},
             {"Fix", "Fix"},
             {"String", "String"},
             {"Integer", "Integer"},
             {"Date", "Date"}},
            &dsConfig);
  BindEdit(tabSQL, "ediConfigTitle", "Title", "Título", &dsConfig).MaxLength = 250;
  BindText(tabSQL, "ediConfigItem", "Item", "Item", &dsConfig);
  BindMemo(tabSQL, "memConfigSQL_Text", "SQL_Text", "SQL", &dsConfig).Rows = 14;
  BindNumber(grpMasterDetail, "ediMaster_Dataset", "Master_Dataset", "Dataset maestro (0-10)",
             &dsConfig);
  BindEdit(grpMasterDetail, "ediMaster_Fields", "Master_Fields", "Campos del maestro", &dsConfig)
      .MaxLength = 250;
  BindEdit(grpMasterDetail, "ediDetail_Fields", "Detail_Fields", "Campos del detalle", &dsConfig)
      .MaxLength = 250;

  // The variables the user fills in.
  tabVars.Caption = "Variables";
  tabVarEdit.Caption = "Edita Variable";
  tabsVariables.OnChange = [this] { tabsVariablesChange(); };
  gridVars.Source = &varRows;
  gridVars.ShowSearch = false;
  gridVars.Columns = {{"VarName", "Variable", 120},
                      {"Description", "Descripción", 200},
                      {"Default_Value", "Valor", 150},
                      {"Input_Mask", "Máscara", 100},
                      {"Id", "Id", 80}};
  // The columns must be set before this loop, which walks them to turn sorting and searching off.
  // The rows then stay in the order of their queries.
  for (auto& g : {&gridConfig, &gridVars}) {
    g->Buttons.clear();
    for (auto& c : g->Columns) c.Sortable = c.Searchable = false;
  }
  const struct {
    TIWButton& button;
    const char* caption;
    const char* icon;
    void (TfrmReportsEdit::*click)();
  } buttons[] = {
      {btnVarAdd, "Agregar", "plus", &TfrmReportsEdit::btnVarAddJQButtonOptionsClick},
      {btnVarEdit, "Editar Prod", "pencil", &TfrmReportsEdit::btnVarEditJQButtonOptionsClick},
      {btnVarDelete, "Quitar", "dash", &TfrmReportsEdit::btnVarDeleteJQButtonOptionsClick},
  };
  for (const auto& b : buttons) {
    b.button.Caption = b.caption;
    b.button.Icon = b.icon;
    // The member pointer is copied into h because the local array behind b ends with the
    // constructor, while OnClick runs later.
    b.button.OnClick = [this, h = b.click] { (this->*h)(); };
  }
  BindEdit(tabVarEdit, "ediVarName", "VarName", "Variable (##)", &dsVars).MaxLength = 50;
  BindEdit(tabVarEdit, "ediVarDescription", "Description", "Descripción", &dsVars).MaxLength = 250;
  BindEdit(tabVarEdit, "ediVarDefault_Value", "Default_Value", "Valor propuesto", &dsVars)
      .MaxLength = 250;
  BindEdit(tabVarEdit, "ediVarInput_Mask", "Input_Mask",
           "Máscara (a letra, 9 dígito, * cualquiera)", &dsVars)
      .MaxLength = 100;
  IWCGJQShowMessageDeleteVar.Text = "¿Desea borrar la variable?";
  IWCGJQShowMessageDeleteVar.OkCaption = "Borrar";
  IWCGJQShowMessageDeleteVar.OnConfirm = [this] {
    IWCGJQShowMessageDeleteVarJQShowMessageOptionsConfirm();
  };
  // The datasets, the variables and the template are the definition: they
  // change with the definition's own letter.
  for (Component* c : std::initializer_list<Component*>{&btnConfigEdit, &btnVarAdd, &btnVarEdit, &btnVarDelete,
                                                        &IWCGJQShowMessageDeleteVar, &btnUploadTemplate})
    NeedsLetters(*c, btnToolBarPost.Letters);
}

// The tab strips can open a row without any of the buttons that carry letters, so EditSelected and
// BackToGrid ask here before they edit or post.
bool TfrmReportsEdit::MayWrite() const { return HoldsAnyLetter(btnToolBarPost.Letters); }

// The open row's own Id comes first, since a definition being inserted already has it there.
// CurrentId serves when the dataset is closed or its Id is absent or empty.
std::string TfrmReportsEdit::ReportId() const {
  const TField* f = dataset1.Active() ? dataset1.FindField("Id") : nullptr;
  return f && !f->AsString().empty() ? f->AsString() : KVRFormEdit.CurrentId;
}

void TfrmReportsEdit::KVRFormEditAfterInsert() {
  // A new definition: its twenty configuration rows under the id it has
  // from its insert, its title, then the definition itself; all of it or
  // nothing is written.
  const auto rows = [this] {
    // The queries run again before the row sources reload, because the sources read from these
    // datasets.
    KVRFormEdit.RefreshExtraDataset(kConfig);
    KVRFormEdit.RefreshExtraDataset(kVars);
    configRows.Reload();
    varRows.Reload();
  };
  // The transaction is local to the try block, so it is destroyed before the handler runs. When a
  // write throws before Commit, the reread in the handler therefore happens with the transaction
  // already ended.
  try {
    TKVRDBTransaction tx(KVRUserSession->KVRDatabase().DBConnection());
    const std::string id = ReportId();
    for (const char* kind : {"ds", "filter"})
      for (int n = 1; n <= 10; ++n) {
        datasetConfig.Append();
        datasetConfig.FieldByName("Id").SetAsString(KVRUserSession->NewId10());
        datasetConfig.FieldByName("Id_Report").SetAsString(id);
        // Gives ds01 to ds10, then filter01 to filter10. The leading zero matters because the
        // query orders by Item as text: without it ds10 would sort before ds2.
        datasetConfig.FieldByName("Item").SetAsString(kind + std::string(n < 10 ? "0" : "") +
                                                      std::to_string(n));
        // Comparing with a std::string compares the text; two plain char pointers would be
        // compared by address.
        datasetConfig.FieldByName("Type").SetAsString(kind == std::string("ds") ? "Query" : "Fix");
        datasetConfig.FieldByName("Master_Dataset").SetAsInteger(0);
        datasetConfig.Post();
      }
    dataset1.FieldByName("Title").SetAsString("Report");
    KVRFormEdit.Post();
    tx.Commit();
  } catch (...) {
    // The rows shown are those stored once the writes are rolled back.
    if (Editing(datasetConfig)) datasetConfig.Cancel();
    rows();
    // The error goes on to the caller after the cleanup, so a failed creation is not taken for a
    // finished one.
    throw;
  }
  rows();
}

void TfrmReportsEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  cboReports.Enabled = false;
  // Until the edit engine has started, the choice of pages and the reloads wait for a later
  // render, and FTabsSet stays false so that render still counts as the first.
  if (!KVRFormEdit.Started()) return;
  if (!FTabsSet) {
    // The first render only: later renders keep the tabs the user chose.
    FTabsSet = true;
    tabsPager.ActivePage = TabPageIndex(tabsPager, tabReport);
    // The remembered page is set together with the visible one. Both start at the grid, so the
    // first move to another page counts as leaving it.
    tabsDatasets.ActivePage = FDatasetsPage = TabPageIndex(tabsDatasets, tabQueries);
    tabVars.Visible = true;
    tabsVariables.ActivePage = FVariablesPage = TabPageIndex(tabsVariables, tabVars);
  }
  btnUploadTemplate.Enabled = dataset1.Active();
  ApplyLetters();
  ShowMasterDetail();
  configRows.Reload();
  varRows.Reload();
}

// Works on the current row of datasetConfig, so the handlers that open a row call it again
// afterwards. A closed or empty dataset or a missing field gives a null type, which hides the
// group.
void TfrmReportsEdit::ShowMasterDetail() {
  const TField* type = datasetConfig.Active() && !datasetConfig.IsEmpty()
                           ? datasetConfig.FindField("Type")
                           : nullptr;
  grpMasterDetail.Visible = type && type->AsString() == "Query";
}

void TfrmReportsEdit::btnUploadTemplateJQFileUploadOptionsComplete() {
  // A file that did not arrive changes nothing.
  if (btnUploadTemplate.UploadedFiles.empty()) return;
  const UploadedFile& up = btnUploadTemplate.UploadedFiles.front();
  // The browser's name is kept as data only: a name that names a folder, or
  // a kind the reports do not take, is refused.
  if (!IsPlainFileName(up.OriginalName) || !TemplateExtension(up.OriginalName)) {
    ShowNotifyError(JQNotificationNoty, "Error: nombre de archivo no válido: " + up.OriginalName);
    return;
  }
  const std::string name = StoredTemplateName(up.OriginalName);
  const auto bytes = report::ReadFileBytes(up.StoredPath, kMaxReportTemplateBytes);
  TKVRMemoryStream source(std::string(bytes.begin(), bytes.end())), archive;
  AddStreamToZip(source, name, archive);
  // The archive is complete before the record is touched, so an exception while reading or zipping
  // leaves the definition's fields as they were.
  if (!EnsureEditing()) return;
  dataset1.FieldByName("Template").SetValue(TKVRValue::Text(archive.Data()));
  dataset1.FieldByName("Template_File_Name").SetAsString(name);
  // The result comes back as text: anything but OK is shown to the user and ends the handler
  // before the reread.
  const std::string status = PostOrDrop();
  if (status != "OK") {
    ShowNotifyError(JQNotificationNoty, status);
    return;
  }
  dataset1.Refresh();
  AlwaysEditMode();
}

// Template already holds the zip built by the upload, so its bytes are sent unchanged. The
// download is named from the entity id and a fresh id, not from Template_File_Name. With no
// template stored, the click does nothing.
void TfrmReportsEdit::btnDownloadTemplateJQButtonOptionsClick() {
  const TField* t = dataset1.Active() ? dataset1.FindField("Template") : nullptr;
  if (!t || t->AsString().empty()) return;
  // From memory under a one-time address: no file stays behind.
  App().SendContent(t->AsString(), KVRUserSession->EntityId() + KVRUserSession->NewId10() + ".zip",
                    "application/zip");
}

// Locate moves the dataset's cursor, which is what brings the selected row into the bound
// controls. A user without the save letters still gets the page and a true result, but the row is
// not put into edit state. On false the tab is left as it was, and the change handlers put it back
// on the grid.
bool TfrmReportsEdit::EditSelected(TIWGrid& grid, TKVRQuery& dataset, TIWTabs& tabs,
                                   TIWTabPage& page) {
  if (grid.SelectedKey.empty() || !dataset.Active() || !dataset.Locate("Id", {grid.SelectedKey})) {
    IWCGJQShowMessage.ShowMessage(kNoRow);
    return false;
  }
  if (MayWrite() && !Editing(dataset)) dataset.Edit();
  tabs.ActivePage = TabPageIndex(tabs, page);
  return true;
}

// `extra` and `dataset` must stand for the same child, since one is posted and the other reread.
// The post precedes the reread so that the grid shows the new values. With no edit pending, it
// only rereads and returns to the grid.
void TfrmReportsEdit::BackToGrid(int extra, TKVRQuery& dataset, TKVRDatasetRowSource& rows,
                                 TIWTabs& tabs) {
  if (Editing(dataset)) {
    if (MayWrite())
      dataset.Post();
    else
      dataset.Cancel();
  }
  KVRFormEdit.RefreshExtraDataset(extra);
  rows.Reload();
  // The grid is each area's first page; back to it, it is shown again.
  tabs.Pages().front()->Visible = true;
  tabs.ActivePage = 0;
}

void TfrmReportsEdit::tabsPagerChange() {
  // Coming back to the definition leaves the variables' grid out of sight
  // until the next save brings both areas back to their grids.
  if (tabsPager.ActivePage == TabPageIndex(tabsPager, tabReport)) tabVars.Visible = false;
}

void TfrmReportsEdit::btnConfigEditJQButtonOptionsClick() {
  // EditSelected moves the tab, so the remembered page has to follow. If it still named the grid,
  // a later return there would look like no move at all and the row would not be posted.
  if (EditSelected(gridConfig, datasetConfig, tabsDatasets, tabSQL))
    FDatasetsPage = tabsDatasets.ActivePage;
  ShowMasterDetail();
}

// Tells three moves apart by the page shown before: leaving the grid opens its selected row,
// returning to it stores that row, and going between the SQL and master-detail pages keeps the
// same edit open.
void TfrmReportsEdit::tabsDatasetsChange() {
  const int grid = TabPageIndex(tabsDatasets, tabQueries);
  const int to = tabsDatasets.ActivePage;
  if (FDatasetsPage == grid && to != grid) {
    // Leaving the grid edits its selected row.
    if (!EditSelected(gridConfig, datasetConfig, tabsDatasets, tabSQL)) {
      tabsDatasets.ActivePage = grid;
    } else {
      // EditSelected has just switched to tabSQL, so the page the user clicked is put back. With
      // the pages at 0, 1 and 2, a click on page 2 becomes 1 inside the call and 2 again here.
      tabsDatasets.ActivePage = to;
    }
  } else if (to == grid && FDatasetsPage != grid) {
    BackToGrid(kConfig, datasetConfig, configRows, tabsDatasets);
  }
  FDatasetsPage = tabsDatasets.ActivePage;
  ShowMasterDetail();
}

void TfrmReportsEdit::btnVarAddJQButtonOptionsClick() {
  if (!datasetVars.Active()) return;
  // An edit still open on another variable is stored before the new row starts.
  if (Editing(datasetVars)) datasetVars.Post();
  const std::string id = KVRUserSession->NewId10();
  datasetVars.Append();
  datasetVars.FieldByName("Id").SetAsString(id);
  datasetVars.FieldByName("Report_Id").SetAsString(ReportId());
  // The new id makes a distinct provisional name; the user changes it later by opening the row
  // from the grid.
  datasetVars.FieldByName("VarName").SetAsString("VAR" + id);
  datasetVars.Post();
  BackToGrid(kVars, datasetVars, varRows, tabsVariables);
  FVariablesPage = tabsVariables.ActivePage;
}

void TfrmReportsEdit::btnVarEditJQButtonOptionsClick() {
  if (EditSelected(gridVars, datasetVars, tabsVariables, tabVarEdit))
    FVariablesPage = tabsVariables.ActivePage;
}

// Only checks the selection and asks. The row is deleted by the confirm handler below.
void TfrmReportsEdit::btnVarDeleteJQButtonOptionsClick() {
  if (gridVars.SelectedKey.empty() || !datasetVars.Active() ||
      !datasetVars.Locate("Id", {gridVars.SelectedKey})) {
    IWCGJQShowMessage.ShowMessage(kNoRow);
    return;
  }
  IWCGJQShowMessageDeleteVar.ShowConfirm();
}

void TfrmReportsEdit::IWCGJQShowMessageDeleteVarJQShowMessageOptionsConfirm() {
  if (gridVars.SelectedKey.empty() || !datasetVars.Active()) return;
  // A pending edit is dropped, not posted, before the row is located again by its key. If the row
  // is no longer there, nothing is deleted and the grid is just reread.
  if (Editing(datasetVars)) datasetVars.Cancel();
  if (datasetVars.Locate("Id", {gridVars.SelectedKey})) datasetVars.Delete();
  BackToGrid(kVars, datasetVars, varRows, tabsVariables);
  FVariablesPage = tabsVariables.ActivePage;
}

// Follows the same rules as tabsDatasetsChange, but there is a single editing page, so the page
// EditSelected shows is already the one clicked.
void TfrmReportsEdit::tabsVariablesChange() {
  const int grid = TabPageIndex(tabsVariables, tabVars);
  const int to = tabsVariables.ActivePage;
  if (FVariablesPage == grid && to != grid) {
    if (!EditSelected(gridVars, datasetVars, tabsVariables, tabVarEdit))
      tabsVariables.ActivePage = grid;
  } else if (to == grid && FVariablesPage != grid) {
    BackToGrid(kVars, datasetVars, varRows, tabsVariables);
  }
  FVariablesPage = tabsVariables.ActivePage;
}

void TfrmReportsEdit::btnToolBarPostJQButtonOptionsClick() {
  // The rows being edited first, then the definition; both areas show
  // their grids again.
  BackToGrid(kConfig, datasetConfig, configRows, tabsDatasets);
  BackToGrid(kVars, datasetVars, varRows, tabsVariables);
  // BackToGrid moved both tab sets, so both remembered pages follow. Left on an editing page, they
  // would make the next click on that page look like no move, and its row would not be opened.
  FDatasetsPage = tabsDatasets.ActivePage;
  FVariablesPage = tabsVariables.ActivePage;
  TfrmTemplateEdit3::btnToolBarPostJQButtonOptionsClick();
}

}  // namespace kvr
