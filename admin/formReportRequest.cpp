/*
 * Lets the user pick a report of the calling form, fill in its variables and queue a run, then
 * follow and download the results. SetContext brings the caller's record, filter and statements;
 * the first render copies part of them into a one-row dataset in memory that the edit form treats
 * as its master. Choosing a report fills the variable boxes, and a request reads those same boxes
 * back, checks them and turns them into the text passed to QueueReportRun. The results tab reads
 * the runs again on a timer for as long as one of them is pending.
 */
#include "admin/formReportRequest.h"

#include <algorithm>
#include <cctype>

#include "admin/formReportsEdit.h"
#include "admin/formReportsQuery.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVR.Notify.h"
#include "core/session/KVR.UserSession.h"
#include "core/forms/KVRDataControls.h"
#include "core/forms/KVRReportRuns.h"
#include "core/forms/functionsSarvik.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

namespace {

// Positions in KVRFormEdit.ExtraDatasets, set by the order in which the constructor adds them:
// runs 0, variables 1, reports 2. Reordering that list without changing these would refresh or
// rewrite the wrong query.
constexpr int kRuns = 0, kReports = 2;
// The number of label and box pairs on the form. It is also the limit for a request: variables
// after the tenth, by name, are neither shown nor sent.
constexpr int kShownVars = 10;
const char* const kNoRow = "No se seleccionó el renglon del registro";
const char* const kNotFinished = "El reporte aún no termina";
// How often the results are read again while a run is pending.
constexpr int kResultsPollMs = 3000;

// Queued (10) or taken by the process server (11 to 19): not finished.
bool RunPending(const std::string& status) {
  // Reads the number by hand, so a text with anything but digits is simply not pending. The test
  // on n comes before the multiplication and keeps n at 1009 or less, so a long run of digits
  // cannot overflow. "15" gives 1, then 15, and is pending; "70" and an empty status are not.
  int n = 0;
  for (char c : status) {
    if (c < '0' || c > '9' || n > 100) return false;
    n = n * 10 + (c - '0');
  }
  return !status.empty() && n >= 10 && n <= 19;
}

// What the results say of a run: the process server's own text, or where
// it wrote none yet, where the run stands.
std::string RunStatusInfo(const TDataSet& d) {
  const std::string info = FieldText(d, "Last_Status_Info");
  if (!info.empty()) return info;
  const std::string status = FieldText(d, "Status");
  if (status == "10") return "En espera del servidor de procesos";
  // "10" was answered above, so what reaches this line as pending is 11 to 19.
  if (RunPending(status)) return "En proceso";
  if (status == "70") return "Terminado";
  if (status == "9") return "Error";
  // A status with no wording here leaves the column empty.
  return {};
}
const char* const kSent =
    "La solicitud del reporte ya fue enviada, espere y consulte el resultado posteriormente";

// A statement or filter of the list on one line of the variables text.
std::string OneLine(std::string text) {
  // Pairs go first so that a Windows line break becomes one blank and not two: "a\r\nb" gives "a
  // b". The loop below then takes the single characters that are left. The text must end up on one
  // line because BuildVariables writes one key per line.
  for (size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 1))
    text.replace(p, 2, " ");
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return text;
}

bool HasControlCharacter(const std::string& s) {
  // The bytes are read as unsigned: as signed char, those of an accented UTF-8 letter would be
  // negative and count as below 0x20. Tabs are refused along with line breaks.
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

// The label "Reporte" and the drop-down of the form's reports after it.
TIWCGDropDownDataLink& ReportChooser(TIWAppForm& form, TIWTabPage& tab) {
  // Wrapped in a function so that the constructor's initializer list can add the label before the
  // drop-down that the reference member binds to.
  form.Add<TIWLabel>("lblReport", &tab).Caption = "Reporte";
  return form.Add<TIWCGDropDownDataLink>("cboReport", &tab);
}

}  // namespace

// The value must fill the whole mask: "99/99" accepts "03/14" but refuses "3/14", which has four
// characters for five positions. An empty mask accepts any value, while an empty value fails every
// other mask.
bool FitsInputMask(const std::string& value, const std::string& mask) {
  if (mask.empty()) return true;
  // Characters, not bytes: a UTF-8 letter is one position.
  std::vector<std::string> chars;
  // Bytes of the form 10xxxxxx continue the character before them, so "Ñ1" is three bytes but two
  // entries. Each entry takes at least one byte, so the loop moves on and c[0] below exists.
  for (size_t i = 0; i < value.size();) {
    size_t n = 1;
    while (i + n < value.size() && (static_cast<unsigned char>(value[i + n]) & 0xC0) == 0x80) ++n;
    chars.push_back(value.substr(i, n));
    i += n;
  }
  // Must come before the loop, which indexes chars by mask position.
  if (chars.size() != mask.size()) return false;
  for (size_t i = 0; i < mask.size(); ++i) {
    const std::string& c = chars[i];
    const unsigned char first = static_cast<unsigned char>(c[0]);
    switch (mask[i]) {
      case 'a':
        // Any character of more than one byte passes as a letter, because isalpha sees a single
        // byte and could not judge it.
        if (!(c.size() > 1 || std::isalpha(first))) return false;
        break;
      case '9':
        if (!std::isdigit(first)) return false;
        break;
      case '*':
        break;
      default:
        // Any other mask character stands for itself and must be typed at that position, like the
        // "/" in "99/99".
        if (c != std::string(1, mask[i])) return false;
    }
  }
  return true;
}

// Creates the controls and wires their events, and opens no dataset. The caller's context is not
// known yet at this point, so whatever depends on it waits for FirstRender.
TfrmReportRequest::TfrmReportRequest(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmReportRequest"),
      tabRequest(AddTab("tabRequest", "Reportes", true)),
      cboReport(ReportChooser(*this, tabRequest)),
      regionVars(Add<TIWRegion>("regionVars", &tabRequest)),
      btnRequestReport(Add<TIWButton>("btnRequestReport", &tabRequest)),
      btnEditReports(Add<TIWButton>("btnEditReports", &tabRequest)),
      tabResults(AddTab("tabResults", "Reportes Resultados")),
      gridProcess(Add<TIWGrid>("gridProcess", &tabResults)),
      btnProcessDelete(Add<TIWButton>("btnProcessDelete", &tabResults)),
      btnProcessDownload(Add<TIWButton>("btnProcessDownload", &tabResults)),
      btnProcessDeleteAll(Add<TIWButton>("btnProcessDeleteAll", &tabResults)),
      IWCGJQShowMessageDeleteProcess(Add<TIWMessageBox>("IWCGJQShowMessageDeleteProcess")),
      timerResults(Add<TIWTimer>("timerResults")) {
  // The request's row lives in memory only: the engine opens it as its
  // master and never writes it anywhere.
  const std::pair<const char*, int> fields[] = {
      {"Form", 50},         {"Report_Id", 10},           {"Report_Description", 100},
      {"Filters", 200},     {"Current_Record_Id", 10},   {"Current_Record_Info", 100},
      {"Current_Form", 50}, {"Current_ExtraFilter", 800}};
  for (const auto& [name, size] : fields) datasetReport.AddField(name, TFieldType::ftString, size);
  dsReport.SetDataSet(&datasetReport);
  KVRFormEdit.SetMasterDataSource(&dsReport);

  dsProcess.SetDataSet(&datasetProcess);
  dsVars.SetDataSet(&datasetVars);
  dsReports.SetDataSet(&datasetReports);
  datasetProcess.AddField("Download_Link", TFieldType::ftString, 10, TFieldKind::fkCalculated);
  datasetProcess.AddField("Status_Info", TFieldType::ftString, 250, TFieldKind::fkCalculated);
  datasetProcess.OnCalcFields = [](TDataSet& d) {
    // A copy of the status under a second name, so that the grid can draw two images from it: the
    // status icon and the download icon.
    d.FieldByName("Download_Link").SetAsString(d.FieldByName("Status").AsString());
    d.FieldByName("Status_Info").SetAsString(RunStatusInfo(d));
  };
  timerResults.Interval = kResultsPollMs;
  // Starts switched off. FollowPendingRuns turns it on when it finds a pending run, and each tick
  // ends in that same check, so the polling stops by itself.
  timerResults.Enabled = false;
  timerResults.OnTimer = [this] { ReloadRuns(); };
  const struct {
    TDataSource& source;
    const char* sql;
  } extras[] = {
      {dsProcess,
       "SELECT `Request_DateTime`, `Parameters_0`, "
       "`Parameters_1`,`Parameters_2`,`Parameters_3`,`Parameters_5`,"
       "`Parameters_6`, `Status`, `Last_Status_Info`, `Process_Type`, `User_Id`, `process`.`Id`, "
       "`process`.`Company`, `Status`, `reports`.`Title` FROM `*database*`.`process` LEFT JOIN "
       "`*database*`.`reports` "
       "ON `process`.`Parameters_1`= `reports`.`Id` WHERE `process`.`Company`='*company*' AND "
       "`process`.`user_id`='*user*' ORDER BY `Request_DateTime` DESC"},
      {dsVars,
       "SELECT * FROM `*database*`.`reports_vars` WHERE `Report_Id`='*currentid*' ORDER BY "
       "`VarName`"},
      // The form's name goes in at the first render.
      {dsReports, ""},
  };
  // The order of this list gives the items the positions that kRuns and kReports rely on.
  for (const auto& e : extras) {
    auto& item = KVRFormEdit.ExtraDatasets.Add();
    item.Datasource = &e.source;
    item.SQL.SetText(e.sql);
  }

  // The choice is written to Report_Id of the row in memory, where ChosenReport reads it. The list
  // shows titles and stores ids.
  cboReport.SetDataField(dsReport, "Report_Id");
  cboReport.ListSource = &dsReports;
  cboReport.KeyField = "Id";
  cboReport.ListField = "Title";
  cboReport.OnChange = [this] { cboReportChange(); };
  for (int k = 0; k < kShownVars; ++k) {
    const std::string n = std::to_string(k + 1);
    // A pair shows once a report's variable takes it, captioned by it; a
    // design caption ("Var1") would tell the user nothing.
    lblVar[k] = &Add<TIWLabel>("lblVar" + n, &regionVars);
    lblVar[k]->Enabled = lblVar[k]->Visible = false;
    ediVar[k] = &Add<TIWEdit>("ediVar" + n, &regionVars);
    ediVar[k]->Enabled = ediVar[k]->Visible = false;
    ediVar[k]->MaxLength = 200;
  }
  btnRequestReport.Caption = "Solicitar Reporte";
  btnRequestReport.Icon = "send";
  btnRequestReport.OnClick = [this] { btnRequestReportJQButtonOptionsClick(); };
  btnEditReports.Caption = "Editar Reportes";
  btnEditReports.Icon = "pencil-square";
  btnEditReports.OnClick = [this] { btnEditReportsJQButtonOptionsClick(); };

  GridColumn status("Status", "St", 40);
  status.ImageFor = GridStatusImage;
  GridColumn download("Download_Link", "Descargar", 70);
  download.ImageFor = [](const std::string& v) {
    // Only a run at status 70 has a result to fetch; any other status gets the blocked image.
    return v == "70" ? std::string("_grid_download.png") : std::string("_grid_block.png");
  };
  gridProcess.Source = &processRows;
  gridProcess.ShowSearch = false;
  gridProcess.Buttons.clear();
  gridProcess.Columns = {status,
                         download,
                         {"Request_DateTime", "FechaHora", 140},
                         {"Title", "Titulo", 200},
                         {"Parameters_5", "Filtro", 150},
                         {"Parameters_6", "Variables", 200},
                         {"Status_Info", "Estatus Info.", 250},
                         {"Id", "Id", 80}};
  // The rows keep the order of the query, newest request first.
  for (auto& c : gridProcess.Columns) c.Sortable = c.Searchable = false;
  gridProcess.OnDblClickRow = [this] { DownloadReport(gridProcess.SelectedKey); };
  btnProcessDelete.Caption = "Quitar";
  btnProcessDelete.Icon = "dash";
  btnProcessDelete.OnClick = [this] { btnProcessDeleteJQButtonOptionsClick(); };
  btnProcessDownload.Caption = "Descargar";
  btnProcessDownload.Icon = "download";
  btnProcessDownload.OnClick = [this] { DownloadReport(gridProcess.SelectedKey); };
  btnProcessDeleteAll.Caption = "Borrar Todos";
  btnProcessDeleteAll.Enabled = false;
  IWCGJQShowMessageDeleteProcess.Text = "¿Desea borrar el reporte seleccionado?";
  IWCGJQShowMessageDeleteProcess.OkCaption = "Borrar";
  IWCGJQShowMessageDeleteProcess.OnConfirm = [this] {
    IWCGJQShowMessageDeleteProcessJQShowMessageOptionsConfirm();
  };
  // A request is no record: a failed start must not end the session.
  TurnOffFatalErrorRestart = true;
}

// Has to be called before the first render, which copies the record, the form and the filter into
// the row and builds the report list from the form's name. The three statements are not copied
// there; BuildVariables reads them from the members at each request.
void TfrmReportRequest::SetContext(const TfrmTemplateBase::TReportRequestContext& c) {
  FCurrentId = c.CurrentId;
  FCurrentRecordInfo = c.CurrentRecordInfo;
  FCurrentForm = c.CurrentForm;
  FCurrentExtraFilter = c.CurrentExtraFilter;
  FSQL01 = c.SQL01;
  FSQL02 = c.SQL02;
  FSQL03 = c.SQL03;
}

void TfrmReportRequest::FirstRender() {
  // Set so that later renders skip this method. Running it again would empty the row and lose the
  // report already chosen.
  FPrepared = true;
  datasetReport.EmptyTable();
  if (!datasetReport.Active()) datasetReport.Open();
  datasetReport.Append();
  datasetReport.FieldByName("Form").SetAsString(FCurrentForm);
  datasetReport.FieldByName("Current_Record_Id").SetAsString(FCurrentId);
  datasetReport.FieldByName("Current_Record_Info").SetAsString(FCurrentRecordInfo);
  datasetReport.FieldByName("Current_ExtraFilter").SetAsString(FCurrentExtraFilter);
  datasetReport.Post();
  // Rewrites the query left empty by the constructor, now limited to the reports of the calling
  // form. The name goes between single quotes, so it is passed through SQLQuoteValue first.
  KVRFormEdit.ExtraDatasets.Items(kReports).SQL.SetText(
      "SELECT `Form`,`Title`,`Title_Short`,`FastDropdownReport`,`Company`,`Id` FROM "
      "*database*.`reports` WHERE "
      "`Company`='*company*' AND `Form`='" +
      SQLQuoteValue(FCurrentForm) + "'");
  tabsPager.ActivePage = TabPageIndex(tabsPager, tabRequest);
  tabComments.Visible = false;
  tabAttachments.Visible = false;
}

void TfrmReportRequest::IWAppFormRender() {
  TurnOffFatalErrorRestart = true;
  if (!FPrepared) FirstRender();
  TfrmTemplateEdit3::IWAppFormRender();
  // Done after the base render and on every render, so whatever the base sets on these controls
  // does not last. The row exists only in memory, so deleting, posting or cloning it has no
  // meaning here.
  for (auto* b :
       {&btnToolBarDelete, &btnToolBarPost, &btnToolBarCloneMainRecord, &btnToolBarReport})
    b->Enabled = false;
  cboReports.Enabled = false;
  // FirstRender posts the row, which takes it out of editing. It is put back in edit state so that
  // the drop-down can write the chosen report to it.
  if (datasetReport.Active() && datasetReport.State() != TDataSetState::dsEdit &&
      datasetReport.State() != TDataSetState::dsInsert)
    datasetReport.Edit();
  processRows.Reload();
  FollowPendingRuns();
}

std::string TfrmReportRequest::ChosenReport() const {
  return datasetReport.Active() ? datasetReport.FieldByName("Report_Id").AsString() : std::string();
}

// Gives each variable of the chosen report one pair, in order of name. The controls also store
// what BuildVariables needs later: Hint holds the variable's name, Placeholder its mask, and a
// caption that is not empty marks the pair as in use.
void TfrmReportRequest::cboReportChange() {
  KVRUserSession->OpenDataset(
      &datasetVars,
      "SELECT * FROM `*database*`.`reports_vars` WHERE `Report_Id`='*currentid*' ORDER BY "
      "`VarName`",
      "", ChosenReport(), "Report Request");
  int k = 0;
  if (datasetVars.Active())
    for (datasetVars.First(); !datasetVars.Eof() && k < kShownVars; datasetVars.Next(), ++k) {
      const std::string mask = datasetVars.FieldByName("Input_Mask").AsString();
      lblVar[k]->Enabled = lblVar[k]->Visible = true;
      ediVar[k]->Visible = true;
      lblVar[k]->Caption = datasetVars.FieldByName("Description").AsString();
      ediVar[k]->Hint = datasetVars.FieldByName("VarName").AsString();
      ediVar[k]->Text = datasetVars.FieldByName("Default_Value").AsString();
      // The mask is shown to the user and checked when the report is asked for.
      ediVar[k]->Placeholder = mask;
      ediVar[k]->Enabled = true;
    }
  // Goes on from where the first loop stopped: with three variables it clears the fourth to the
  // tenth pair. Without it, a report with fewer variables would still show and send those of the
  // previous choice. If the dataset did not open, all ten pairs are cleared.
  for (; k < kShownVars; ++k) {
    lblVar[k]->Caption.clear();
    lblVar[k]->Enabled = lblVar[k]->Visible = false;
    ediVar[k]->Visible = false;
    ediVar[k]->Hint.clear();
    ediVar[k]->Text.clear();
    ediVar[k]->Placeholder.clear();
    ediVar[k]->Enabled = false;
  }
}

bool TfrmReportRequest::BuildVariables(std::string& text, std::string& line,
                                       std::string& error) const {
  // Writes three sections, and the variables a second time on one line. Year=2026 and Month=3 give
  // "[ReportVars]", "Year=2026" and "Month=3" on lines of their own in text, and
  // "|Year=2026|Month=3" in line. On a false return both are half filled and only error may be
  // used.
  text = "[ReportVars]\r\n";
  line.clear();
  for (int k = 0; k < kShownVars; ++k) {
    if (lblVar[k]->Caption.empty()) continue;
    const std::string& name = ediVar[k]->Hint;
    const std::string& value = ediVar[k]->Text;
    // A line break would start a line, even a section, of its own in the
    // variables text, which the report reads as statement text.
    if (HasControlCharacter(value) || HasControlCharacter(name)) {
      error = "Error: El valor de " + lblVar[k]->Caption + " contiene caracteres no válidos";
      return false;
    }
    // The mask is read back from the placeholder, where cboReportChange put it.
    if (!FitsInputMask(value, ediVar[k]->Placeholder)) {
      error = "Error: El valor de " + lblVar[k]->Caption + " no corresponde a la máscara " +
              ediVar[k]->Placeholder;
      return false;
    }
    text += name + "=" + value + "\r\n";
    line += "|" + name + "=" + value;
  }
  text += "\r\n[SQL]\r\n";
  const std::pair<const char*, const std::string*> statements[] = {
      {"SQL01", &FSQL01}, {"SQL02", &FSQL02}, {"SQL03", &FSQL03}};
  // A statement that is empty gets no key, but its section heading is written in any case.
  for (const auto& [key, sql] : statements)
    if (!sql->empty()) text += std::string(key) + "=" + OneLine(*sql) + "\r\n";
  text += "\r\n[Filters]\r\n";
  if (!FCurrentExtraFilter.empty())
    text += "CurrentExtraFilter=" + OneLine(FCurrentExtraFilter) + "\r\n";
  return true;
}

void TfrmReportRequest::btnRequestReportJQButtonOptionsClick() {
  const std::string report = ChosenReport();
  // Without a chosen report the click does nothing and shows no message.
  if (report.empty()) return;
  std::string text, line, error;
  if (!BuildVariables(text, line, error)) {
    ShowNotifyError(JQNotificationNoty, error);
    return;
  }
  // The bar added here closes the line, so each variable stands between two bars:
  // "|Year=2026|Month=3|". A report without variables sends a single "|".
  const std::string status = kvr::QueueReportRun(
      *KVRUserSession, FCurrentForm,
      {report, FCurrentId, FCurrentExtraFilter, FCurrentRecordInfo, line + "|", text});
  // Any answer other than exactly "OK" is shown to the user as the error text. The results tab
  // opens in both cases.
  if (status == "OK")
    IWCGJQShowMessage.ShowMessage(kSent);
  else
    ShowNotifyError(JQNotificationNoty, status);
  ShowResults();
}

void TfrmReportRequest::ShowResults() {
  tabsPager.ActivePage = TabPageIndex(tabsPager, tabResults);
  ReloadRuns();
}

void TfrmReportRequest::ReloadRuns() {
  // The dataset is read first, because the grid's rows and the check for pending runs both depend
  // on it. The timer, the refresh button and ShowResults all come through here.
  KVRFormEdit.RefreshExtraDataset(kRuns);
  processRows.Reload();
  FollowPendingRuns();
}

void TfrmReportRequest::FollowPendingRuns() {
  bool pending = false;
  if (datasetProcess.Active()) {
    // The loop moves the dataset's current record, so its position is kept and put back
    // afterwards. A position of 0 or less means there was no current record to return to.
    const int keep = datasetProcess.RecNo();
    for (datasetProcess.First(); !datasetProcess.Eof() && !pending; datasetProcess.Next())
      pending = RunPending(FieldText(datasetProcess, "Status"));
    if (keep > 0) datasetProcess.SetRecNo(keep);
  }
  // Runs at 70 and 12 start the timer; runs at 70 and 9 stop it, and so does a dataset that is not
  // open. A timer already enabled is left alone, so repeated renders do not start it anew.
  if (pending && !timerResults.Enabled)
    timerResults.Start();
  else if (!pending)
    timerResults.Stop();
}

void TfrmReportRequest::btnToolBarRefreshJQButtonOptionsClick() {
  // The request's row stays as typed: only the runs are read again.
  ReloadRuns();
  ShowNotifySuccess(JQNotificationNoty, "Refrescado");
}

void TfrmReportRequest::btnEditReportsJQButtonOptionsClick() {
  auto& list = App().CreateForm<TfrmReportsQuery>();
  // Set before the list opens, so that it is limited to the reports of the calling form.
  list.ForForm(FCurrentForm);
  OpenNewForm(list);
}

void TfrmReportRequest::btnProcessDeleteJQButtonOptionsClick() {
  // The selected key may belong to a row that is gone since the last reading, so it is looked up
  // before the question is asked.
  if (gridProcess.SelectedKey.empty() || !datasetProcess.Active() ||
      !datasetProcess.Locate("Id", {gridProcess.SelectedKey})) {
    IWCGJQShowMessage.ShowMessage(kNoRow);
    return;
  }
  IWCGJQShowMessageDeleteProcess.ShowConfirm();
}

void TfrmReportRequest::IWCGJQShowMessageDeleteProcessJQShowMessageOptionsConfirm() {
  // Only a run this list shows: the user's own, of this company.
  if (gridProcess.SelectedKey.empty() || !datasetProcess.Active() ||
      !datasetProcess.Locate("Id", {gridProcess.SelectedKey}))
    return;
  // The run is looked up again after the answer, since the timer may have read the list anew while
  // the question was open. The statement repeats the company and user conditions, so the deletion
  // does not depend on the list alone.
  TKVRQuery row("frmReportRequest");
  KVRUserSession->ExecuteQuery(
      &row,
      "DELETE FROM *database*.[process] WHERE [Id]=? AND [Company]='*company*' AND "
      "[User_Id]='*user*'",
      {gridProcess.SelectedKey});
  ShowResults();
}

void TfrmReportRequest::DownloadReport(std::string RepId) {
  RepId = gridProcess.SelectedKey;
  // Locate also makes the run the current record, from which the status and the error text below
  // are read.
  if (RepId.empty() || !datasetProcess.Active() || !datasetProcess.Locate("Id", {RepId})) return;
  const std::string status = datasetProcess.FieldByName("Status").AsString();
  // Has to come before the test for 70: a failed run would otherwise be reported as not finished
  // yet, and the user would wait for a result that never comes.
  if (status == "9") return ShowNotifyError(JQNotificationNoty, "El reporte terminó con error: " + RunStatusInfo(datasetProcess));
  if (status != "70") return ShowNotifyInfo(JQNotificationNoty, kNotFinished);
  DownloadReportResult(RepId);
}

}  // namespace kvr
