/*
 * Keeps the report's choices in a one-row memory table and turns them into a single parameter
 * text, which both the `process` row and the report engine receive. The constructor wires
 * controls, datasets and queries; the first render creates the row and later renders put it back
 * in edit state. A click on the report button checks the template, builds the text, inserts the
 * row and runs TOPReport, in that order, reloading the grid before and after the run. The grid
 * reads datasetProcess through processRows, so the query is refreshed before the row source. A
 * download starts from the grid's selected key and goes on only at status 70.
 */
#include "pawnshop/report/addon_pelu_formReporteOPEdit.h"

#include <filesystem>

#include "core/data/KVR.Dataset.h"
#include "core/forms/KVR.Notify.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.ServerController.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "pawnshop/report/KVROPReport.h"

namespace kvr {

using namespace web;

namespace {

// Positions in KVRFormEdit.ExtraDatasets. They follow the order of the `extras` list in the
// constructor, so reordering that list means changing these too.
constexpr int kSectors = 0, kRuns = 1;

// Like Lookup and Box below, adds a control and sets its caption in one expression, so that the
// form's reference members can be bound in the constructor's initializer list.
TIWCheckBox& Check(TfrmTemplateEdit3& f, const char* name, const char* caption, Component& parent, bool on) {
  auto& c = f.Add<TIWCheckBox>(name, &parent);
  c.Caption = caption;
  c.Checked = on;
  return c;
}
// The sector's label above its drop-down.
TIWCGDropDownDataLink& Lookup(TfrmTemplateEdit3& f, Component& parent) {
  f.Add<TIWLabel>("lblSector", &parent).Caption = "Sector";
  return f.Add<TIWCGDropDownDataLink>("IWDBLookupComboBox1", &parent);
}
TIWGroupBox& Box(TfrmTemplateEdit3& f, const char* name, const char* caption, Component& parent) {
  auto& b = f.Add<TIWGroupBox>(name, &parent);
  b.HeaderCaption = caption;
  return b;
}

// "aaaa-mm-dd" of the date field.
bool FieldDate(const TDataSet& ds, TKVRDateTime& d) {
  const std::string t = FieldText(ds, "Fecha");
  int y = 0, m = 0, day = 0;
  // Reading stops after the third number, so a time behind the date is ignored; empty text yields
  // no numbers and fails here.
  if (std::sscanf(t.c_str(), "%d-%d-%d", &y, &m, &day) != 3) return false;
  // The month is tested first, so OPDaysInMonth is only asked about months 1 to 12. With month 13
  // the test ends before the day is looked at.
  if (m < 1 || m > 12 || day < 1 || day > OPDaysInMonth(y, m)) return false;
  // `d` is touched only once the date has passed, so a caller's value survives a false return.
  d = TKVRDateTime{};
  d.Year = y; d.Month = m; d.Day = day;
  return true;
}

}  // namespace

// Takes the controller's folder, or the program's own when there is no controller or its setting
// is empty. A missing final slash is added, so "/srv/tpl" and "/srv/tpl/" give the same path.
// Existence is not checked here; btnReportClick does that.
std::string OPTemplatePath(TKVRUserSession& s) {
  std::string dir = s.KVRServerController ? s.KVRServerController->ReportTemplatesDirectory : std::string();
  if (dir.empty()) dir = ExecutableDirectory();
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + kOPTemplateName;
}

// Members are initialized in the order the class declares them, not in the order written here. The
// data sources come before the controls bound to them, and each tab or group box before the
// controls placed in it; a new member has to keep to that.
TfrmAddon_pelu_formReporteOPEdit::TfrmAddon_pelu_formReporteOPEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmAddon_pelu_formReporteOPEdit"),
      TabParametros(AddTab("TabParametros", "Parámetros", true)),
      GBoxOpciones(Box(*this, "GBoxOpciones", "Opciones", TabParametros)),
      ediFecha(BindDate(GBoxOpciones, "ediFecha", "Fecha", "Movimientos hasta", &dsParams)),
      ediDia(BindText(GBoxOpciones, "ediDia", "Dia", "Días Trans.", &dsParams)),
      ediDiasMes(BindText(GBoxOpciones, "ediDiasMes", "DiasMes", "Días Mes", &dsParams)),
      IWDBLookupComboBox1(Lookup(*this, GBoxOpciones)),
      GBoxReporte(Box(*this, "GBoxReporte", "Datos del Reporte", TabParametros)),
      ediSectorSucursales(Check(*this, "ediSectorSucursales", "Hojas por Sector con Sucursales", GBoxReporte, true)),
      ediDineroExpress(Check(*this, "ediDineroExpress", "Dinero Express", GBoxReporte, true)),
      ediMonederoCFE(Check(*this, "ediMonederoCFE", "Monedero CFE", GBoxReporte, true)),
      ediComercializadora(Check(*this, "ediComercializadora", "Comercializadora", GBoxReporte, true)),
      ediHojaResultado(Check(*this, "ediHojaResultado", "Hoja Resultado Operativo", GBoxReporte, true)),
      ediCapturaCarteras(Check(*this, "ediCapturaCarteras", "Captura carteras de días no capturados (domingos)",
                               GBoxReporte, false)),
      btnReport(Add<TIWButton>("btnReport", &GBoxReporte)),
      MemoIni(Add<TIWMemo>("MemoIni", &GBoxReporte)),
      TabReportes(AddTab("TabReportes", "Reportes")),
      gridDataQuery(Add<TIWGrid>("gridDataQuery", &TabReportes)),
      btnDeleteItems(Add<TIWButton>("btnDeleteItems", &TabReportes)),
      IWCGJQButton1(Add<TIWButton>("IWCGJQButton1", &TabReportes)),
      IWCGJQButton2(Add<TIWButton>("IWCGJQButton2", &TabReportes)) {
  // The parameters live in memory only: the engine opens them as its master
  // and never writes them anywhere.
  datasetParams.AddField("Sector", TFieldType::ftString, 20);
  datasetParams.AddField("Fecha", TFieldType::ftDate);
  datasetParams.AddField("Dia", TFieldType::ftFloat);
  datasetParams.AddField("DiasMes", TFieldType::ftFloat);
  dsParams.SetDataSet(&datasetParams);
  KVRFormEdit.SetMasterDataSource(&dsParams);
  dsSectores.SetDataSet(&datasetSectores);
  dsProcess.SetDataSet(&datasetProcess);
  datasetProcess.AddField("Download_Link", TFieldType::ftString, 15, TFieldKind::fkCalculated);
  // Computed for each row and not stored: the grid's last column reads "Download" at status 70 and
  // stays blank at any other, the same test the download handler makes.
  datasetProcess.OnCalcFields = [](TDataSet& d) {
    d.FieldByName("Download_Link").SetAsString(FieldText(d, "Status") == "70" ? "Download" : "");
  };
  // The LEFT JOIN keeps a run in the list even when no `reports` row matches its Parameters_1; its
  // title is then null.
  const struct {
    TDataSource& source;
    const char* sql;
  } extras[] = {
      {dsSectores,
       "SELECT [Id], [Description] FROM *database*.[gr_sectors] WHERE [Company]='*company*' ORDER BY [Description]"},
      {dsProcess,
       "SELECT [Request_DateTime], [Parameters_0], [Parameters_1], [Parameters_2], [Parameters_3], [Status], "
       "[Last_Status_Info], [Process_Type], [User_Id], [process].[Id], [process].[Company], [reports].[Title] "
       "FROM *database*.[process] LEFT JOIN *database*.[reports] ON [process].[Parameters_1]=[reports].[Id] "
       "WHERE [process].[Company]='*company*' AND [process].[User_Id]='*user*' AND "
       "[process].[Process_Type]='Reporte OP' ORDER BY [Request_DateTime] DESC"},
  };
  for (const auto& e : extras) {
    auto& item = KVRFormEdit.ExtraDatasets.Add();
    // Only the address is kept, which works because the data sources are members of this form.
    item.Datasource = &e.source;
    item.SQL.SetText(e.sql);
  }
  ediFecha.OnChange = [this] { ediFechaJQDatePickerOptionsSelect(); };
  IWDBLookupComboBox1.SetDataField(dsParams, "Sector");
  IWDBLookupComboBox1.ListSource = &dsSectores;
  IWDBLookupComboBox1.KeyField = "Id";
  IWDBLookupComboBox1.ListField = "Description";
  IWDBLookupComboBox1.EmptyText = "Todos";
  btnReport.Caption = "Generar Reporte";
  btnReport.Icon = "file-earmark-spreadsheet";
  btnReport.OnClick = [this] { btnReportClick(); };
  MemoIni.Visible = false;
  // processRows is keyed by "Id", so the grid's SelectedKey is the id of a `process` row.
  gridDataQuery.Source = &processRows;
  gridDataQuery.Buttons.clear();
  gridDataQuery.Columns = {{"Request_DateTime", "Fecha", 140}, {"Title", "Reporte", 200},
                           {"Parameters_3", "Parámetros", 120}, {"Status", "Status", 60},
                           {"Last_Status_Info", "Estatus Info.", 250}, {"Id", "Id", 80},
                           {"Download_Link", "Download", 80}};
  // Index 3 is "Status" in the list above; inserting a column before it shifts the index.
  gridDataQuery.Columns[3].RightAligned = true;
  btnDeleteItems.Caption = "Quitar";
  btnDeleteItems.Enabled = false;
  IWCGJQButton1.Caption = "Borrar Todos";
  IWCGJQButton1.Enabled = false;
  IWCGJQButton2.Caption = "Descargar";
  IWCGJQButton2.Icon = "download";
  IWCGJQButton2.OnClick = [this] { IWCGJQButton2JQButtonOptionsClick(); };
  gridDataQuery.OnDblClickRow = [this] { IWCGJQButton2JQButtonOptionsClick(); };
  TurnOffFatalErrorRestart = true;
}

// Leaves exactly one blank row, in browse state. Emptying the table before Append is what keeps it
// at one row if the table was already open with data.
void TfrmAddon_pelu_formReporteOPEdit::FirstRender() {
  FPrepared = true;
  if (!datasetParams.Active()) datasetParams.Open();
  datasetParams.EmptyTable();
  datasetParams.Append();
  datasetParams.Post();
  tabsPager.ShowPage(TabParametros);
  tabComments.Visible = false;
  tabAttachments.Visible = false;
}

void TfrmAddon_pelu_formReporteOPEdit::IWAppFormRender() {
  if (!FPrepared) FirstRender();
  TfrmTemplateEdit3::IWAppFormRender();
  // Done after the base render, so whatever that sets for these three buttons is overridden. The
  // parameters are not a stored record, so there is nothing to post, delete or clone.
  for (auto* b : {&btnToolBarPost, &btnToolBarDelete, &btnToolBarCloneMainRecord}) b->Enabled = false;
  // The row must be in edit state for the bound controls to write to it; FirstRender has just
  // posted it, so the first render passes here as well.
  if (datasetParams.Active() && datasetParams.State() != TDataSetState::dsEdit &&
      datasetParams.State() != TDataSetState::dsInsert)
    datasetParams.Edit();
  IWDBLookupComboBox1.LoadItems();
  processRows.Reload();
}

void TfrmAddon_pelu_formReporteOPEdit::ReloadRuns() {
  // The query comes first: processRows reads datasetProcess, and reloading it earlier would show
  // the old rows.
  KVRFormEdit.RefreshExtraDataset(kRuns);
  processRows.Reload();
}

// Derives both day fields from the chosen date: 2024-04-18 gives Dia 18 and DiasMes the result of
// OPDaysInMonth(2024, 4). An incomplete or impossible date clears both, so no figures of an
// earlier date remain.
void TfrmAddon_pelu_formReporteOPEdit::ediFechaJQDatePickerOptionsSelect() {
  if (!datasetParams.Active()) return;
  if (datasetParams.State() != TDataSetState::dsEdit && datasetParams.State() != TDataSetState::dsInsert)
    datasetParams.Edit();
  TKVRDateTime d;
  if (FieldDate(datasetParams, d)) {
    datasetParams.FieldByName("Dia").SetAsFloat(d.Day);
    datasetParams.FieldByName("DiasMes").SetAsFloat(OPDaysInMonth(d.Year, d.Month));
  } else {
    datasetParams.FieldByName("Dia").Clear();
    datasetParams.FieldByName("DiasMes").Clear();
  }
  // Post stores the derived values, and Edit reopens the row at once for the next input.
  datasetParams.Post();
  datasetParams.Edit();
}

std::string TfrmAddon_pelu_formReporteOPEdit::ParametersText(std::string& error) {
  // Opens the table and adds the row when needed, so the method does not depend on a render having
  // prepared them.
  if (!datasetParams.Active()) datasetParams.Open();
  if (datasetParams.IsEmpty()) datasetParams.Append();
  if (datasetParams.State() != TDataSetState::dsEdit && datasetParams.State() != TDataSetState::dsInsert)
    datasetParams.Edit();
  TKVRDateTime d;
  if (!FieldDate(datasetParams, d)) {
    error = "Indique la fecha del reporte";
    return {};
  }
  if (FieldText(datasetParams, "Sector").empty()) datasetParams.FieldByName("Sector").SetAsString("Todos");
  // Both figures are worked out again from the date, so anything typed into the two day boxes is
  // replaced and cannot disagree with it.
  datasetParams.FieldByName("Dia").SetAsFloat(d.Day);
  datasetParams.FieldByName("DiasMes").SetAsFloat(OPDaysInMonth(d.Year, d.Month));
  datasetParams.Post();
  datasetParams.Edit();
  TOPParams p;
  p.Company = KVRUserSession->CompanyId();
  p.User = KVRUserSession->UserId();
  p.Sector = FieldText(datasetParams, "Sector");
  p.SoloSectorSeleccionado = p.Sector == "Todos" ? "0" : "1";
  p.Fecha = OPDateText(d);
  p.Dia = WordToString(d.Day);
  p.DiasMes = WordToString(OPDaysInMonth(d.Year, d.Month));
  auto flag = [](const TIWCheckBox& c) { return std::string(c.Checked ? "1" : "0"); };
  p.HojaSectorSucursal = flag(ediSectorSucursales);
  p.DineroExpress = flag(ediDineroExpress);
  p.MonederoCFE = flag(ediMonederoCFE);
  p.Comercializadora = flag(ediComercializadora);
  p.HojaResultadoOperativo = flag(ediHojaResultado);
  p.CapturaCartera = flag(ediCapturaCarteras);
  p.Contabilidad = "11111111";
  return OPParamsText(p);
}

void TfrmAddon_pelu_formReporteOPEdit::btnReportClick() {
  TKVRUserSession& s = *KVRUserSession;
  // The template is checked before anything is recorded, so a missing file leaves no run behind.
  const std::string path = OPTemplatePath(s);
  if (!std::filesystem::exists(path)) {
    IWCGJQShowMessage.ShowMessage(std::string("Falta el archivo ") + kOPTemplateName + path);
    return;
  }
  // Cleared first, so an attempt that stops at the parameters does not leave the id of an earlier
  // run.
  vIdReporte.clear();
  std::string error;
  const std::string text = ParametersText(error);
  if (text.empty()) {
    IWCGJQShowMessage.ShowMessage(error);
    return;
  }
  MemoIni.Text = text;
  // Read back from the text instead of from the controls, so the row's summary describes the same
  // choices the engine is given.
  const TOPParams p = ReadOPParams(text);
  TKVRDateTime d;
  ParseOPDate(p.Fecha, d);
  vIdReporte = s.NewId10();
  TKVRQuery row("InsertReport-Process");
  // Values bind by position: ten marks and the literal status 0 fill eleven columns. The list on
  // the second tab filters on the literal 'Reporte OP', so kOPProcessType must equal it for the
  // run to appear, and "repop" is the key its title is joined on.
  const std::string st = s.ExecuteQuery(
      &row,
      "INSERT INTO *database*.[process] ([Id], [Process_Type], [User_Id], [Parameters_0], [Parameters_1], "
      "[Parameters_3], [Long_Parameters_0], [Last_Status_Info], [Request_DateTime], [Status], [Company]) "
      "VALUES (?,?,?,?,?,?,?,?,?,0,?)",
      {vIdReporte, kOPProcessType, s.UserId(), "frmAddon_pelu_formReporteOPEdit", "repop",
       p.Sector + " " + p.Fecha, text, p.Sector + " " + DateToYYYYMMDD(d), TKVRDateTime::Now().SQLText(),
       s.CompanyId()});
  if (st.rfind("OK", 0) != 0) {
    // Without its row the run could store nothing: it does not start.
    ShowNotifyError(JQNotificationNoty, "No se pudo registrar el reporte: " + st);
    return;
  }
  // Brings in the new row at status 0; the reload after the run picks up its outcome.
  ReloadRuns();
  TOPReport run(s, path);
  // The call returns only when the run has ended, and the request waits for it.
  const TOPRunResult r = run.OPReport(text, vIdReporte);
  ReloadRuns();
  // Shown after a failure too, so the user sees the row along with the message.
  tabsPager.ShowPage(TabReportes);
  if (!r.Ok) IWCGJQShowMessage.ShowMessage("El reporte terminó con error: " + r.Message);
}

void TfrmAddon_pelu_formReporteOPEdit::IWCGJQButton2JQButtonOptionsClick() {
  const std::string id = gridDataQuery.SelectedKey;
  // Locate also moves datasetProcess to the chosen row, which the status test below reads.
  // Dropping it would test whichever row happened to be current.
  if (id.empty() || !datasetProcess.Active() || !datasetProcess.Locate("Id", {id})) {
    IWCGJQShowMessage.ShowMessage("No se seleccionó el renglon del registro");
    return;
  }
  // Button and double click both come here; a run that is not at 70 is passed over without a
  // message.
  if (FieldText(datasetProcess, "Status") != "70") return;
  DownloadReportResult(id);
}

}  // namespace kvr
