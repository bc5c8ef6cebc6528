/*
 * Lists the branches and, for the one opened, takes in a month's zipped reports, records them and
 * sends the stored archive back. The edit form works on one period at a time: the year and month
 * combos feed the status, the upload and the download alike. An upload is read in memory, its
 * archive is written to disk and checked, and only then is the period's row in
 * xx_operacion_mensual replaced. That row holds the archive's path, the log of missing formats and
 * the amounts read; the status and the download both start from it.
 */
#include "pawnshop/addon_pelu_formWendropMensuales.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/forms/KVR.Notify.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "pawnshop/KVRMonthlyReports.h"
#include "pawnshop/KVRPawnBranchQuery.h"
#include "pawnshop/addon_pelu_functions.h"

namespace kvr {

using namespace web;

namespace {

// Shown both when the form is built and whenever UpDatestatus finds no single row for the period.
const char* const kNotLoaded = "No se han cargado archivos";
const char* const kRed = "bg-danger text-white";
const char* const kGreenYellow = "bg-success text-white";
// An honest month's archive is a few megabytes.
constexpr std::uint64_t kMaxArchiveBytes = 64ULL << 20;

// A file that cannot be opened gives an empty string, not an error, so the caller sees it only as
// content with nothing in it.
std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The name is taken by value, so lowering its case leaves the caller's string alone; "Ventas.CSV"
// passes. The size test comes first because size() - 4 would wrap around on a shorter name.
bool EndsWithCsv(std::string name) {
  // The cast to unsigned char matters for accented names: std::tolower is undefined for negative
  // values.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name.size() >= 4 && name.compare(name.size() - 4, 4, ".csv") == 0;
}

// "aaaa-mm-dd hh:nn:ss" as the screen shows it: dd/mm/aaaa hh:nn:ss.
std::string ShownMoment(const std::string& stored) {
  // Text too short to hold a date is returned as it is, which also keeps substr from throwing on
  // an empty field. "2024-03-05 14:07:09" becomes "05/03/2024 14:07:09"; from 10 to 18 characters
  // only the date part is shown.
  if (stored.size() < 10) return stored;
  std::string out = stored.substr(8, 2) + "/" + stored.substr(5, 2) + "/" + stored.substr(0, 4);
  if (stored.size() >= 19) out += " " + stored.substr(11, 8);
  return out;
}

// Turns a failed status into an exception, so that inside the upload's transaction a failure jumps
// past the commit. A status that merely begins with "OK" counts as success.
void Exec(TKVRUserSession& s, const std::string& sql, const TKVRSQLParams& values) {
  TKVRQuery q("MonthlyUpload");
  const std::string st = s.ExecuteQuery(&q, sql, values);
  if (st.rfind("OK", 0) != 0) throw std::runtime_error(st);
}

}  // namespace

TfrmAddon_pelu_formWendropMensualesQuery::TfrmAddon_pelu_formWendropMensualesQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmAddon_pelu_formWendropMensualesQuery") {
  DeclarePawnBranchList(*this);
  tabDataGrid.Caption = "Unidades de Negocio";
}

void TfrmAddon_pelu_formWendropMensualesQuery::IWAppFormRender() {
  TfrmTemplateQuery3::IWAppFormRender();
  // Branches are chosen here, never made.
  FAdd = false;
  // Called after FAdd is cleared, so the grid's buttons are set without adding.
  SetGridButtons();
}

void TfrmAddon_pelu_formWendropMensualesQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmAddon_pelu_formWendropMensualesEdit>());
}

TfrmAddon_pelu_formWendropMensualesEdit::TfrmAddon_pelu_formWendropMensualesEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmAddon_pelu_formWendropMensualesEdit"),
      tabCarga(AddTab("tabCarga", "Carga de Archivos Mensuales", true)),
      grpCarga(AddGroup(tabCarga, "grpCarga", "Carga de Archivos Mensuales")),
      iwmMemoInfo(Add<TIWMemo>("iwmMemoInfo", &grpCarga)),
      ediBUName(BindText(grpCarga, "ediBUName", "Name", "Unidad de Negocio")),
      ediLastUpload(AddEdit(grpCarga, "ediLastUpload", "Ultima carga  archivos")),
      lblYear(Add<TIWLabel>("lblYear", &grpCarga)),
      cboAnio(Add<TIWComboBox>("cboAnio", &grpCarga)),
      lbl1(Add<TIWLabel>("lbl1", &grpCarga)),
      cboMes(Add<TIWComboBox>("cboMes", &grpCarga)),
      btnUploadOPprendaria(Add<TIWFileUpload>("btnUploadOPprendaria", &grpCarga)),
      iwmMemoCarga(Add<TIWMemo>("iwmMemoCarga", &grpCarga)),
      btn1(Add<TIWButton>("btn1", &grpCarga)) {
  KVRFormEdit.MasterSQL.SetText(
      "SELECT *limitmssql* *\r\nFROM *database*.[gr_business_units]\r\nWHERE *filter*\r\n*limit*");
  // The filter asks for the company as well as the id, so an id alone does not select a branch.
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  KVRFormEdit.CurrentIdDataFieldDescription = "Name";
  tabAttachments.Visible = false;
  lblYear.Caption = "Año";
  lbl1.Caption = "Mes";
  iwmMemoInfo.ReadOnly = true;
  iwmMemoInfo.Css = "fw-bold text-primary";
  iwmMemoInfo.Rows = 2;
  iwmMemoInfo.Text =
      "Cargar archivos mensuales en formato excel, pdf y zipeados.\r\n"
      "Formatos: 1,1.1,2,2.1,3,3B,3C,4,5,23,31 y 7.2";
  ediLastUpload.ReadOnly = true;
  // The same unloaded state that UpDatestatus resets to, since no period is chosen yet.
  ediLastUpload.Text = kNotLoaded;
  ediLastUpload.Css = kRed;
  // Years from the first uploads to the current one.
  const int thisYear = TKVRDateTime::Now().Year;
  // The list is built once, with the form; a form left open over New Year does not gain the new
  // year.
  for (int y = 2015; y <= thisYear; ++y) cboAnio.Items.push_back({std::to_string(y), std::to_string(y)});
  cboAnio.EmptyText = "--Sel. año--";
  for (int m = 1; m <= 12; ++m) {
    // Months keep two digits, "03" and not "3": the same text is matched against [Mes] and joined
    // to the year in folder and file names, as in "202403".
    const std::string mm = (m < 10 ? "0" : "") + std::to_string(m);
    cboMes.Items.push_back({mm, mm});
  }
  cboMes.EmptyText = "--Sel. mes--";
  // Either combo refreshes the status, so the order of choosing does not matter; with one still
  // empty, UpDatestatus stops at the unloaded state.
  cboAnio.OnChange = [this] { UpDatestatus(); };
  cboMes.OnChange = [this] { UpDatestatus(); };
  btnUploadOPprendaria.Caption = "Subir archivos mensuales";
  btnUploadOPprendaria.UploadButtonText = "Subir archivos mensuales";
  btnUploadOPprendaria.DragText = "Coloque aquí los archivos";
  btnUploadOPprendaria.Tip = "Coloque aquí los archivos";
  btnUploadOPprendaria.Multiple = true;
  // The limit counts the archive too, which leaves room for nine loose reports beside it.
  btnUploadOPprendaria.MaxFiles = 10;
  btnUploadOPprendaria.MaxFileSize = kMaxArchiveBytes;
  btnUploadOPprendaria.FullPageCompletion = true;
  btnUploadOPprendaria.OnComplete = [this] { btnUploadOpPrendariaJQFileUploadOptionsComplete(); };
  // An upload replaces the period's row: the branch's edit.
  NeedsLetters(btnUploadOPprendaria, "E");
  iwmMemoCarga.ReadOnly = true;
  iwmMemoCarga.Css = "text-danger";
  iwmMemoCarga.Rows = 12;
  btn1.Caption = "Descargar archivos mensuales";
  btn1.OnClick = [this] { btn1JQButtonOptionsClick(); };
}

// The base render runs first, so the buttons switched off here are not set again by it afterwards.
void TfrmAddon_pelu_formWendropMensualesEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  // The branch is the form's subject, never edited here.
  btnToolBarPost.Enabled = false;
  btnToolBarDelete.Enabled = false;
  btnToolBarApprove.Enabled = false;
  btnToolBarCloneMainRecord.Enabled = false;
}

// Resets the screen before looking anything up, so each early return leaves "not loaded" in red
// and never the data of the period chosen before.
void TfrmAddon_pelu_formWendropMensualesEdit::UpDatestatus() {
  iwmMemoCarga.Text.clear();
  ediLastUpload.Text = kNotLoaded;
  ediLastUpload.Css = kRed;
  const std::string year = cboAnio.Selected, month = cboMes.Selected;
  if (year.empty() || month.empty()) return;
  TKVRQuery q("MonthlyStatus");
  const std::string st = KVRUserSession->OpenDataset(
      &q,
      "SELECT [LAST_UPLOAD_FILE],[LOG] FROM *database*.[xx_operacion_mensual] WHERE [Unidad_negocio]=? "
      "AND [Anio]=? AND [Mes]=? AND [Company]=?",
      "", "", "Carga mensual", {FieldText(dataset1, "Id"), year, month, FieldText(dataset1, "COMPANY")});
  if (st != "OK") {
    JQNotificationNoty.ShowError(st);
    return;
  }
  // Only a single row for branch, year, month and company is shown; none, or more than one, keeps
  // the reset state.
  if (q.RecordCount() != 1) return;
  ediLastUpload.Text = ShownMoment(FieldText(q, "LAST_UPLOAD_FILE"));
  iwmMemoCarga.Text = FieldText(q, "LOG");
  // An empty log means no format was reported missing, and only then does the box turn green. A
  // period loaded with gaps shows its date but stays red, with the log below.
  if (iwmMemoCarga.Text.empty()) ediLastUpload.Css = kGreenYellow;
}

// Deletes the received files from disk and empties the control's list, so the next upload does not
// meet them again. Passing the error code keeps a file that is already gone from throwing.
void TfrmAddon_pelu_formWendropMensualesEdit::DropReceived() {
  std::error_code ec;
  for (const auto& f : btnUploadOPprendaria.UploadedFiles) std::filesystem::remove(f.StoredPath, ec);
  btnUploadOPprendaria.UploadedFiles.clear();
}

// Runs when an upload completes. The checks that can refuse it come first, and each refusal drops
// the received files before returning. After that the order is read, store, verify, replace the
// row, refresh the status.
void TfrmAddon_pelu_formWendropMensualesEdit::btnUploadOpPrendariaJQFileUploadOptionsComplete() {
  namespace fs = std::filesystem;
  const std::string year = cboAnio.Selected, month = cboMes.Selected;
  if (const std::string refusal = MonthlyPeriodRefusal(year, month); !refusal.empty()) {
    DropReceived();
    IWCGJQShowMessage.ShowMessage(refusal);
    return;
  }
  // Guards files.back() below, which needs at least one file, and the branch fields, which need a
  // loaded record.
  if (btnUploadOPprendaria.UploadedFiles.empty() || dataset1.IsEmpty()) {
    DropReceived();
    IWCGJQShowMessage.ShowMessage(dataset1.IsEmpty() ? "Registro Inexistente" : "Archivo ZIP Inválido...");
    return;
  }
  TKVRUserSession& s = *KVRUserSession;
  // The setting is off unless stored as "on", and the same value goes to both readers so that
  // archive and loose reports are read alike.
  const bool format6 = s.ParametersEntityRead("WendropMonthly", "Format6AddsIvaRendimiento", "off") == "on";
  // The last file is the archive; reports sent beside it in the same upload
  // count with it. Only this upload's own files are read, in memory.
  const auto files = btnUploadOPprendaria.UploadedFiles;
  // The order of the upload matters: with three files, index 2 is the archive and indexes 0 and 1
  // are candidates for loose reports.
  const std::string archive = ReadFileBytes(files.back().StoredPath);
  TKVRMonthlyReading reading;
  std::string error;
  // Fills the same reading that the loose .csv files then add to; when the archive is refused
  // those files are not read at all.
  const bool ok = ReadMonthlyArchive(archive, format6, reading, error);
  if (ok)
    for (std::size_t k = 0; k + 1 < files.size(); ++k)
      if (EndsWithCsv(files[k].OriginalName)) ReadMonthlyReport(ReadFileBytes(files[k].StoredPath), format6, reading);
  // The archive's bytes are already in memory, so the received copies can go here on success and
  // on failure alike.
  DropReceived();
  if (!ok) {
    IWCGJQShowMessage.ShowMessage(error);
    return;
  }
  // Branch and company come from the loaded record, and the same pair keys the status query, the
  // delete and the download.
  const std::string branch = FieldText(dataset1, "Id"), company = FieldText(dataset1, "COMPANY");
  const std::string folder = s.EntityFilesDirectoryPath() + s.CompanyId() + "/" + year + month + "/";
  // The new id at the end gives each upload its own name, so loading a period again does not write
  // over the earlier archive.
  const std::string stored = folder + company + "_" + branch + "_" + year + month + "_" + s.NewId10() + ".zip";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!fs::exists(stored)) {
    // The stream lives only in this block; leaving it closes and flushes the file, which the size
    // check below depends on.
    std::ofstream out(stored, std::ios::binary);
    out.write(archive.data(), static_cast<std::streamsize>(archive.size()));
  }
  // A short write, as on a full disk, is caught by comparing sizes. It stops here, before the
  // database is touched, so no row is made to point at a partial archive.
  if (!fs::exists(stored, ec) || fs::file_size(stored, ec) != archive.size()) {
    IWCGJQShowMessage.ShowMessage("No se pudo grabar el archivo en el servidor.");
    return;
  }
  // One flag for each ramo prefix, in the order of kMonthlyRamoPrefixes, true only when the
  // branch's field reads "1". MissingMonthlyFormatsLog gets them with the reading to build the
  // log.
  std::array<bool, 5> works{};
  for (int r = 0; r < 5; ++r) {
    std::string column = std::string("xx_ramo_") + kMonthlyRamoPrefixes[r];
    for (char& c : column) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    works[r] = FieldText(dataset1, column) == "1";
  }
  // The earlier row gives way to the new one together, or not at all.
  try {
    // Nothing is kept until Commit; an exception from either statement goes to the catch, which
    // reports it and leaves the status on screen unrefreshed.
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    Exec(s,
         "DELETE FROM *database*.[xx_operacion_mensual] WHERE [Unidad_negocio]=? AND [Anio]=? AND [Mes]=? "
         "AND [Company]=?",
         {branch, year, month, company});
    // Columns, marks and values must keep one order. Here there are nine columns but eight values,
    // because [Status] is written as a literal 0 in the marks; a new column needs its place in
    // each list.
    std::string columns = "[id],[Company],[Unidad_negocio],[Anio],[Mes],[Nombre_Archivo],[Status],[LAST_UPLOAD_FILE],[LOG]";
    std::string marks = "?,?,?,?,?,?,0,?,?";
    TKVRSQLParams values = {s.NewId10(), company, branch, year, month, stored,
                            TKVRDateTime::Now().SQLText(), MissingMonthlyFormatsLog(reading, works)};
    for (const auto& [column, value] : reading.Values) {
      // The names are the reader's own fixed columns.
      columns += ",[" + column + "]";
      // Each amount adds one name, one mark and one value together, so the lists stay matched
      // however many the reading holds. The names are joined into the SQL, while the amounts are
      // bound as four-decimal money text.
      marks += ",?";
      values.Add(TKVRMoney4::FromDouble(value).ToText());
    }
    Exec(s, "INSERT INTO *database*.[xx_operacion_mensual] (" + columns + ") VALUES (" + marks + ")", values);
    tx.Commit();
  } catch (const std::exception& e) {
    IWCGJQShowMessage.ShowMessage(std::string("Error: ") + e.what());
    return;
  }
  // Runs after the commit, so the screen shows the row as stored, with its date and log.
  UpDatestatus();
  IWCGJQShowMessage.ShowMessage("Carga de archivos finalizada.");
}

// Looks up the stored path for the chosen period, has it resolved by DailyArchivePath and sends
// the file. It stops with its own message on a query error, on a period without a row and on a
// file not found.
void TfrmAddon_pelu_formWendropMensualesEdit::btn1JQButtonOptionsClick() {
  const std::string year = cboAnio.Selected, month = cboMes.Selected;
  TKVRQuery q("MonthlyDownload");
  const std::string st = KVRUserSession->OpenDataset(
      &q,
      "SELECT [Nombre_Archivo] FROM *database*.[xx_operacion_mensual] WHERE [Unidad_negocio]=? AND "
      "[Anio]=? AND [Mes]=? AND [Company]=?",
      "", "", "Descarga mensual", {FieldText(dataset1, "Id"), year, month, FieldText(dataset1, "COMPANY")});
  if (st != "OK") {
    JQNotificationNoty.ShowError(st);
    return;
  }
  if (q.IsEmpty()) {
    IWCGJQShowMessage.ShowMessage("No se han cargado archivos en el periodo indicado.");
    return;
  }
  // Handed to DailyArchivePath to be filled in, and used only to name the file in the not-found
  // message.
  std::string bare;
  // Only a file inside the entity's files folder is sent.
  const std::string path =
      DailyArchivePath(FieldText(q, "Nombre_Archivo"), KVRUserSession->EntityFilesDirectoryPath(),
                       KVRUserSession->CompanyId(), std::atoi(year.c_str()), std::atoi(month.c_str()), true, bare);
  if (path.empty()) {
    IWCGJQShowMessage.ShowMessage("No se encontró el archivo Mensual (" + bare + ").");
    return;
  }
  // The user gets a name built from the branch's name and period, such as
  // MENSUAL_<Name>_202403_<id>.zip, and not the name used on disk.
  App().SendFile(path, "MENSUAL_" + FieldText(dataset1, "Name") + "_" + year + month + "_" +
                           KVRUserSession->NewId10() + ".zip");
}

}  // namespace kvr
