/*
 * Keeps an uploaded workbook in an import record, previews its sheets and queues the record for
 * the process server. The upload stores the file zipped in the File field; preview and
 * confirmation unzip it into FWorkbook and fill one table per sheet, chosen by the names in Sheet1
 * and Sheet2. A preview is made in a fixed order: ClearPreviews, OpenImportFile, LoadSheetPreview,
 * BindPreviews. The first render also writes the queries of the form reached through
 * LinkKVRFormEdit into the record and lists their fields in a tree. Status rules what may be done:
 * below 10 the record can be worked on here, from 10 on it is the process server's.
 */
#include "admin/formImportDataFilesEdit.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/forms/KVR.Notify.h"
#include "core/foundation/KVR.Streams.h"
#include "core/session/KVR.UserSession.h"
#include "core/foundation/KVR.Utils.h"
#include "core/foundation/KVR.Zip.h"
#include "core/forms/UserSessionUnit.h"
#include "core/forms/KVRIWFormEdit.h"
#include "core/report/ImportWorkbook.h"
#include "core/report/Workbook.h"
#include "core/report/XlsxFile.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/TreeView.h"

namespace kvr {

using namespace web;

namespace {

// Shown as a notice and also stored: confirmation writes it to Last_Status_Info, followed by the
// missing sheet's text.
const char* const kNoFile = "Error: No se pudo abrir el archivo";
const char* const kNoSheet = "No se pudo abrir la hoja";
// The preview tables' own key, never a column of a sheet.
const char* const kRowKey = "#";

// Every carriage return and line feed one blank each.
std::string OneLineEach(std::string text) {
  // The import definition holds one key per line, so a query spread over several lines would break
  // it up. A CR LF pair leaves two blanks, which SQL does not mind.
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return text;
}

// Used for the text of the field tree; a type without a case here reads Unknown.
const char* TypeName(TFieldType t) {
  switch (t) {
    case TFieldType::ftString:
      return "String";
    case TFieldType::ftInteger:
      return "Integer";
    case TFieldType::ftLargeint:
      return "Largeint";
    case TFieldType::ftFloat:
      return "Float";
    case TFieldType::ftBoolean:
      return "Boolean";
    case TFieldType::ftDate:
      return "Date";
    case TFieldType::ftDateTime:
      return "DateTime";
    case TFieldType::ftMemo:
      return "Memo";
    case TFieldType::ftBlob:
      return "Blob";
    default:
      return "Unknown";
  }
}

// Fields left out of the tree. The comparison is exact, so a name in other capitals would be
// listed.
bool ExcludedField(const std::string& name) {
  for (const char* f : {"Status", "Company", "Last_Edit_User", "Last_Edit_Date", "Last_Edit_Time",
                        "Flag_1", "Flag_2", "Flag_3"})
    if (name == f) return true;
  return false;
}

// Blanks and control characters go from both ends, and a text of nothing else becomes empty.
// Without the cast, the bytes of accented letters could be negative where char is signed and would
// be cut off as well.
std::string Trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 0x20) --e;
  return s.substr(b, e - b);
}

}  // namespace

// The initializers lean on each other: btnDownloadFile goes into the group made for btnUploadFile,
// and ediSheet2 and btnViewXls into the one made for ediSheet1. Members are built in the order the
// class declares them, so the ones referred to must be declared first.
TfrmImportDataFilesEdit::TfrmImportDataFilesEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmImportDataFilesEdit"),
      tabFile(AddTab("tabFile", "Archivo", true)),
      btnUploadFile(Add<TIWFileUpload>("btnUploadFile", &AddGroup(tabFile, "grpFile", "Archivo"))),
      btnDownloadFile(Add<TIWButton>("btnDownloadFile", btnUploadFile.Parent())),
      ediSheet1(BindEdit(AddGroup(tabFile, "grpSheets", "Hojas de Trabajo"), "ediSheet1", "Sheet1",
                         "Hoja 1")),
      ediSheet2(BindEdit(*ediSheet1.Parent(), "ediSheet2", "Sheet2", "Hoja 2")),
      btnViewXls(Add<TIWButton>("btnViewXls", ediSheet1.Parent())),
      tabsTables(Add<TIWTabs>("tabsTables", &tabFile)),
      tabTable1(Add<TIWTabPage>("tabTable1", &tabsTables)),
      gridTable1(Add<TIWGrid>("gridTable1", &tabTable1)),
      tabTable2(Add<TIWTabPage>("tabTable2", &tabsTables)),
      gridTable2(Add<TIWGrid>("gridTable2", &tabTable2)),
      tabStructure(AddTab("tabStructure", "Estructura Datos")),
      treeFields(Add<TIWTreeView>("treeFields", &tabStructure)),
      tabResult(AddTab("tabResult", "Resultado del Proceso")) {
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[Import_data_files] WHERE *filter*");
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*'");
  Component& file = *btnUploadFile.Parent();
  BindEdit(file, "ediDescription", "Description", "Descripción").MaxLength = 250;
  BindText(file, "txtFile_Name", "File_Name", "Archivo");
  BindText(file, "txtUpload_DateTime", "Upload_DateTime", "Fecha de Subida");
  BindText(file, "txtLast_Status_Info", "Last_Status_Info", "Último Estatus");
  btnUploadFile.Caption = "Subir archivo";
  btnUploadFile.DragText = "Coloque aquí los archivos";
  btnUploadFile.AllowedExtensions = {".xls", ".xlsx"};
  // Several may arrive at once: the first is kept.
  btnUploadFile.Multiple = true;
  btnUploadFile.MaxFiles = 10;
  // Taken from the workbook reader's default limits, so the upload and the reader agree on the
  // largest file.
  btnUploadFile.MaxFileSize = report::ReadLimits{}.maxFileBytes;
  btnUploadFile.OnComplete = [this] { btnUploadFileJQFileUploadOptionsComplete(); };
  // The upload stores the file in the record: the save's letter.
  NeedsLetters(btnUploadFile, btnToolBarPost.Letters);
  btnDownloadFile.Caption = "Descarga archivo";
  btnDownloadFile.Icon = "download";
  btnDownloadFile.OnClick = [this] { btnDownloadFileJQButtonOptionsClick(); };
  ediSheet1.MaxLength = ediSheet2.MaxLength = 100;
  btnViewXls.Caption = "Ver XLS(x)";
  btnViewXls.Icon = "table";
  btnViewXls.OnClick = [this] { btnViewXlsJQButtonOptionsClick(); };
  tabTable1.Caption = "Tabla1";
  tabTable2.Caption = "Tabla2";
  // The previews are for looking at: no search box and none of the grid's buttons.
  for (auto* g : {&gridTable1, &gridTable2}) {
    g->ShowSearch = false;
    g->Buttons.clear();
  }
  BindMemo(AddGroup(tabResult, "grpResult", "Detalle del proceso"), "memImport_Log", "Import_Log",
           "Log")
      .ReadOnly = true;
}

// Defined here, where report::Workbook is a complete type, as destroying the one FWorkbook holds
// requires.
TfrmImportDataFilesEdit::~TfrmImportDataFilesEdit() = default;

// A closed dataset, a missing field and a null all count as 0, so such a record is treated as not
// queued yet.
int TfrmImportDataFilesEdit::Status() const {
  const TField* f = dataset1.Active() ? dataset1.FindField("Status") : nullptr;
  return f && !f->IsNull() ? static_cast<int>(f->AsInteger()) : 0;
}

void TfrmImportDataFilesEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  // These settings come after the base class's render so that they have the last word over it.
  tabAttachments.Visible = false;
  btnToolBarCloneMainRecord.Enabled = false;
  btnToolBarCancel.Enabled = false;
  if (!KVRFormEdit.Started()) return;
  // Once per form, not on each render. WriteImportDefinition must run first: it sets FMaster and
  // FDetail, which BuildImportFieldTree walks through.
  if (!FPrepared) {
    FPrepared = true;
    WriteImportDefinition();
    BuildImportFieldTree();
    // Each upload arrives in a folder of its own under the company's.
    if (auto* us = TIWUserSession::Of(App());
        us && KVRUserSession && KVRValidIdClaim(KVRUserSession->EntityId()))
      btnUploadFile.TargetFolder =
          us->Services().TemporaryDirectory() + KVRUserSession->EntityId() + "/";
  }
  // Worked out on each render, because a confirmation can raise Status to 10 while the form is
  // open, and the upload must then close.
  const bool open = Status() < 10 && !RecordReadOnly();
  btnUploadFile.Enabled = open;
  ediSheet2.Enabled = open && HasDetail();
  gridTable2.Visible = HasDetail();
  tabTable2.Enabled = HasDetail();
}

// Puts together what the import needs to know of its target and stores it in Long_Parameters_0
// when it differs. With id 17 the lines are "[Datasets]", "dataset1_CurrentyId=17", "SQL1=..."
// and, with a detail dataset, "SQL2=...". Without an id the second line stays empty.
void TfrmImportDataFilesEdit::WriteImportDefinition() {
  // Each link of this chain may be missing. FMaster or FDetail is then null, and the code that
  // uses them skips it.
  TDataSource* master = LinkKVRFormEdit ? LinkKVRFormEdit->MasterDataSource() : nullptr;
  FMaster = master ? master->DataSet() : nullptr;
  TDataSource* detail = LinkKVRFormEdit ? LinkKVRFormEdit->DetailDataSource() : nullptr;
  FDetail = detail ? detail->DataSet() : nullptr;
  // A record not saved yet has no id the importer could find.
  const bool saved = FMaster && FMaster->Active() && !FMaster->IsEmpty() &&
                     FMaster->State() != TDataSetState::dsInsert;
  const TField* id = saved ? FMaster->FindField("Id") : nullptr;
  std::string text = "[Datasets]\r\n";
  if (id && !id->AsString().empty()) text += "dataset1_CurrentyId=" + id->AsString();
  text += "\r\nSQL1=" +
          OneLineEach(LinkKVRFormEdit ? LinkKVRFormEdit->MasterSQL.Text() : std::string()) + "\r\n";
  if (FDetail) text += "SQL2=" + OneLineEach(LinkKVRFormEdit->DetailDataSQLEdit.Text()) + "\r\n";
  // A queued row keeps the target it was queued with.
  if (Status() >= 10 || !dataset1.FindField("Long_Parameters_0")) return;
  // The text is compared before EnsureEditing, so opening a record whose definition has not
  // changed neither puts it in edit state nor writes it.
  if (dataset1.FieldByName("Long_Parameters_0").AsString() == text || !EnsureEditing()) return;
  // A new row stored here only for its definition is still one nobody
  // touched: back deletes it.
  const bool fresh = KVRFormEdit.NewRecordUntouched();
  dataset1.FieldByName("Long_Parameters_0").SetAsString(text);
  const std::string posted = PostOrDrop();
  if (posted != "OK") ShowNotifyError(JQNotificationNoty, posted);
  else if (fresh) KVRFormEdit.KeepNewRecordAsStored();
}

// Three levels: the root, one node per dataset, and the fields under it as "1- Name (String)".
void TfrmImportDataFilesEdit::BuildImportFieldTree() {
  treeFields.Clear();
  TreeNode& root = treeFields.Add("Database");
  for (TDataSet* d : {FMaster, FDetail}) {
    if (!d) continue;
    TreeNode& node = root.Add(d->Name);
    int n = 0;
    for (int i = 0; i < d->FieldCount(); ++i) {
      const TField& f = d->Field(i);
      // Fields that are not stored data, such as calculated ones, are left out. The number rises
      // only for fields that are listed: Id, Status, Name become "1- Id" and "2- Name", without a
      // gap.
      if (f.FieldKind != TFieldKind::fkData || ExcludedField(f.FieldName)) continue;
      node.Add(std::to_string(++n) + "- " + f.FieldName + " (" + TypeName(f.DataType) + ")");
    }
  }
}

void TfrmImportDataFilesEdit::btnUploadFileJQFileUploadOptionsComplete() {
  // From 10 on the row is the process server's; what arrived is dropped by
  // the web layer after this handler.
  if (btnUploadFile.UploadedFiles.empty() || Status() >= 10) return;
  const UploadedFile& up = btnUploadFile.UploadedFiles.front();
  // The name is checked before it is used: it becomes the zip's entry name, File_Name and later
  // the name of the download.
  if (!IsPlainFileName(up.OriginalName)) {
    ShowNotifyError(JQNotificationNoty, "Error: nombre de archivo no válido: " + up.OriginalName);
    return;
  }
  std::string bytes;
  {
    // The inner block closes the stream before the handler ends, after which the web layer drops
    // the stored file.
    std::ifstream in(up.StoredPath, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  TKVRMemoryStream source(bytes), archive;
  AddStreamToZip(source, up.OriginalName, archive);
  if (!EnsureEditing()) return;
  // The field holds a zip with this one file in it. OpenImportFile counts on that by taking the
  // first entry.
  dataset1.FieldByName("File").SetAsString(archive.Data());
  dataset1.FieldByName("File_Name").SetAsString(up.OriginalName);
  // A description the user typed is kept; a blank one gets the file's name.
  if (Trimmed(dataset1.FieldByName("Description").AsString()).empty())
    dataset1.FieldByName("Description").SetAsString(up.OriginalName);
  dataset1.FieldByName("Upload_DateTime").SetAsString(TKVRDateTime::Now().SQLText());
  dataset1.FieldByName("Last_Status_Info").SetAsString("Draft");
  // Sheet names get a default only when empty, so names typed before the upload, or kept from an
  // earlier file, stay.
  if (dataset1.FieldByName("Sheet1").AsString().empty())
    dataset1.FieldByName("Sheet1").SetAsString("Hoja1");
  if (dataset1.FieldByName("Sheet2").AsString().empty())
    dataset1.FieldByName("Sheet2").SetAsString("Hoja2");
  dataset1.FieldByName("Auto_Assign_Id").SetAsInteger(1);
  // The log told of the former file, so it goes with it.
  dataset1.FieldByName("Import_Log").Clear();
  const std::string posted = PostOrDrop();
  if (posted != "OK") {
    ShowNotifyError(JQNotificationNoty, posted);
    return;
  }
  KVRFormEdit.Refresh();
  // The workbook in memory was read from the former file; dropping it keeps it from being taken
  // for the new one.
  FWorkbook.reset();
}

// Reads the record's file into FWorkbook and returns true only for a workbook with at least one
// sheet. A closed dataset or an empty File_Name gives false without a notice; a file that cannot
// be read gives false with one.
bool TfrmImportDataFilesEdit::OpenImportFile() {
  const TField* file = dataset1.Active() ? dataset1.FindField("File") : nullptr;
  if (!file || dataset1.FieldByName("File_Name").AsString().empty()) return false;
  std::string status;
  // Damaged content can make the unzipping or the reading throw. Both end as a notice, and no
  // half-read workbook is left behind.
  try {
    TKVRMemoryStream zip(file->AsString()), entry;
    UnzipFirstEntryRewind(zip, entry);
    std::string dir;
    // The reader is handed a directory for temporary files: the session's own, or the default one
    // when there is no session or it names none.
    if (auto* us = TIWUserSession::Of(App())) dir = us->Services().TemporaryDirectory();
    if (dir.empty()) dir = DefaultTempDirectory();
    FWorkbook = std::make_unique<report::Workbook>(report::ReadWorkbookBytes(entry.Data(), dir));
    status = FWorkbook->sheets.empty() ? kNoFile : "OK";
  } catch (const std::exception& e) {
    status = std::string("Error.") + e.what();
  }
  if (status == "OK") return true;
  FWorkbook.reset();
  ShowNotifyError(JQNotificationNoty, status);
  return false;
}

// Starts with a blank because callers put it straight after their own words, as in: No se pudo
// abrir la hoja "Ventas"; el libro tiene las hojas "Hoja1", "Hoja2". It reads FMissingSheet, so it
// belongs after a LoadSheetPreview that did not find its sheet.
std::string TfrmImportDataFilesEdit::MissingSheetText() const {
  // Which sheet, and the ones the workbook has: a name typed otherwise is
  // told apart at once.
  std::string names;
  if (FWorkbook)
    for (const auto& s : FWorkbook->sheets) names += (names.empty() ? "\"" : ", \"") + s.name + "\"";
  return " \"" + FMissingSheet + "\"; el libro tiene las hojas " + names;
}

// Fills the table with up to rowLimit rows of the sheet and sets up the columns of the grid that
// shows it. False means no workbook, no sheet of that name, or an error while reading; the last
// two also give a notice.
bool TfrmImportDataFilesEdit::LoadSheetPreview(TKVRMemTable& table, const std::string& sheetName,
                                               int rowLimit) {
  if (!FWorkbook) return false;
  table.Close();
  table.EmptyTable();
  try {
    const report::Sheet* sheet = report::FindSheet(*FWorkbook, sheetName);
    // Set on each search and empty when the sheet is found, so it speaks of the latest sheet only.
    FMissingSheet = sheet ? std::string() : sheetName;
    if (!sheet) {
      ShowNotifyError(JQNotificationNoty, std::string(kNoSheet) + MissingSheetText());
      return false;
    }
    const report::SheetPreview preview = report::PreviewSheet(*FWorkbook, *sheet, rowLimit, kRowKey);
    const std::vector<std::string>& names = preview.Columns;
    // The key is the row's number as the preview gives it, which gives the row source a value to
    // tell rows by.
    if (table.FieldCount() == 0) table.AddField(kRowKey, TFieldType::ftInteger);
    // The fields are added while the table is closed, and a name already there is not added again.
    // Adding 0.5 before the cast rounds the width: 12.4 gives 12, 12.6 gives 13.
    for (size_t c = 0; c < names.size(); ++c)
      if (!table.FindField(names[c]))
        table.AddField(names[c], TFieldType::ftString, static_cast<int>(preview.Widths[c] + 0.5));
    table.Open();
    for (const auto& row : preview.Rows) {
      table.Append();
      table.FieldByName(kRowKey).SetAsInteger(row.Number);
      // Values belong to columns by position. A row with fewer values than columns leaves the rest
      // null.
      for (size_t c = 0; c < row.Values.size(); ++c) table.FieldByName(names[c]).SetAsString(row.Values[c]);
      table.Post();
    }
    // The columns of this sheet, at their widths.
    TIWGrid& grid = &table == datasetTable1.get() ? gridTable1 : gridTable2;
    grid.Columns.clear();
    for (const auto& n : names) {
      // Eight units of width per character: a field of size 20 gets a column of 160.
      GridColumn col(n, n, static_cast<int>(table.FieldByName(n).Size) * 8);
      col.Sortable = col.Searchable = false;
      grid.Columns.push_back(col);
    }
    return true;
  } catch (const std::exception& e) {
    ShowNotifyError(JQNotificationNoty, std::string("Error.") + e.what());
    // A table that failed half way is closed, so its partial rows are not left open for the grid.
    table.Close();
    return false;
  }
}

void TfrmImportDataFilesEdit::ClearPreviews() {
  // The grids let go of their row sources before the tables behind those are replaced. The row
  // sources still refer to the old tables until BindPreviews makes new ones, so each path after
  // this call has to reach it.
  gridTable1.Source = gridTable2.Source = nullptr;
  gridTable1.Columns.clear();
  gridTable2.Columns.clear();
  // Fresh tables: a sheet's columns are the fields of its own table.
  datasetTable1 = std::make_unique<TKVRMemTable>("datasetTable1");
  datasetTable2 = std::make_unique<TKVRMemTable>("datasetTable2");
}

// Runs after a failed load as well: the grids then get the empty tables made by ClearPreviews
// instead of having no source.
void TfrmImportDataFilesEdit::BindPreviews() {
  FRows1 = std::make_unique<TKVRDatasetRowSource>(*datasetTable1, kRowKey);
  FRows2 = std::make_unique<TKVRDatasetRowSource>(*datasetTable2, kRowKey);
  FRows1->Reload();
  FRows2->Reload();
  gridTable1.Source = FRows1.get();
  gridTable2.Source = FRows2.get();
}

// Shows up to 40 rows of each sheet, using the sheet names the record has at this moment. It does
// not write to the record.
void TfrmImportDataFilesEdit::btnViewXlsJQButtonOptionsClick() {
  tabTable2.Enabled = true;
  ClearPreviews();
  if (OpenImportFile()) {
    LoadSheetPreview(*datasetTable1, dataset1.FieldByName("Sheet1").AsString(), 40);
    if (HasDetail())
      LoadSheetPreview(*datasetTable2, dataset1.FieldByName("Sheet2").AsString(), 40);
  }
  BindPreviews();
}

// Queues the record: pending edits are stored, the workbook is opened and its first sheet tried,
// and Status becomes 10 if that worked or 9 if it did not.
void TfrmImportDataFilesEdit::IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() {
  const int s = Status();
  // Any other status is left alone. A second confirmation therefore does nothing: the first one
  // set 10, which ends here.
  if (s != 0 && s != 1 && s != 7 && s != 9) return;
  // Edits are stored before the file is tried. If they are refused, the record keeps its status
  // and is not queued.
  if (dataset1.State() == TDataSetState::dsEdit || dataset1.State() == TDataSetState::dsInsert) {
    const std::string posted = PostOrDrop();
    if (posted != "OK") {
      ShowNotifyError(JQNotificationNoty, posted);
      return;
    }
  }
  ClearPreviews();
  // A workbook the reader refuses leaves the row as it is.
  if (!OpenImportFile()) {
    // ClearPreviews has already run, so the grids must be bound again even on this way out.
    BindPreviews();
    return;
  }
  // Five rows are enough to find out whether the sheet can be read, and they serve as a preview
  // too.
  const bool first = LoadSheetPreview(*datasetTable1, dataset1.FieldByName("Sheet1").AsString(), 5);
  // Built before the second sheet is loaded, because that load overwrites FMissingSheet. When the
  // first sheet is there but fails for another reason, this stays empty.
  const std::string missing = FMissingSheet.empty() ? std::string() : ": falta la hoja" + MissingSheetText();
  if (HasDetail()) LoadSheetPreview(*datasetTable2, dataset1.FieldByName("Sheet2").AsString(), 5);
  BindPreviews();
  if (!EnsureEditing()) return;
  if (!first) {
    // The row says which sheet the workbook lacks, when that was why.
    ShowNotifyError(JQNotificationNoty, "No se pudo abrir el archivo" + missing);
    dataset1.FieldByName("Status").SetAsInteger(9);
    dataset1.FieldByName("Last_Status_Info").SetAsString(kNoFile + missing);
  } else {
    dataset1.FieldByName("Status").SetAsInteger(10);
    dataset1.FieldByName("Last_Status_Info").SetAsString("");
  }
  const std::string posted = PostOrDrop();
  if (posted != "OK") ShowNotifyError(JQNotificationNoty, posted);
  // Which buttons apply depends on the status just written, so they are set again.
  ButtonsSettings();
}

// Sends the stored zip as it is, without unpacking it: ventas.xlsx arrives as ventas.xlsx.zip. A
// closed dataset or an empty field gives a message instead.
void TfrmImportDataFilesEdit::btnDownloadFileJQButtonOptionsClick() {
  const TField* file = dataset1.Active() ? dataset1.FindField("File") : nullptr;
  if (!file || file->AsString().empty()) {
    IWCGJQShowMessage.ShowMessage("No hay archivo");
    return;
  }
  // From memory under a one-time address: no file stays behind.
  App().SendContent(file->AsString(), dataset1.FieldByName("File_Name").AsString() + ".zip",
                    "application/zip");
}

}  // namespace kvr
