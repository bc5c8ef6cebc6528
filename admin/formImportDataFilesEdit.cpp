#include "admin/formImportDataFilesEdit.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/KVR.Notify.h"
#include "core/KVR.Streams.h"
#include "core/KVR.UserSession.h"
#include "core/KVR.Utils.h"
#include "core/KVR.Zip.h"
#include "core/UserSessionUnit.h"
#include "core/forms/KVRIWFormEdit.h"
#include "core/report/Workbook.h"
#include "core/report/XlsxFile.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/TreeView.h"

namespace kvr {

using namespace web;

namespace {

const char* const kNoFile = "Error: No se pudo abrir el archivo";
const char* const kNoSheet = "No se pudo abrir la hoja";
// The preview tables' own key, never a column of a sheet.
const char* const kRowKey = "#";

// Every carriage return and line feed one blank each.
std::string OneLineEach(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return text;
}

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

bool ExcludedField(const std::string& name) {
  for (const char* f : {"Status", "Company", "Last_Edit_User", "Last_Edit_Date", "Last_Edit_Time",
                        "Flag_1", "Flag_2", "Flag_3"})
    if (name == f) return true;
  return false;
}

std::string Trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 0x20) --e;
  return s.substr(b, e - b);
}

// A legacy .xls is read from a file: one of a folder of this call alone,
// removed when the reading ends.
report::Workbook ReadLegacyXls(const std::string& bytes, const std::string& tempDir) {
  namespace fs = std::filesystem;
  char pattern[] = "kvr-import-XXXXXX";
  std::string dir = tempDir + pattern;
  if (!mkdtemp(dir.data())) throw std::runtime_error("no temporary folder");
  struct Remove {
    std::string d;
    ~Remove() {
      std::error_code ec;
      fs::remove_all(d, ec);
    }
  } remove{dir};
  const std::string path = dir + "/workbook.xls";
  {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("the workbook could not be written");
  }
  return report::ReadXlsFile(path);
}

}  // namespace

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
  btnUploadFile.MaxFileSize = report::ReadLimits{}.maxFileBytes;
  btnUploadFile.OnComplete = [this] { btnUploadFileJQFileUploadOptionsComplete(); };
  btnDownloadFile.Caption = "Descarga archivo";
  btnDownloadFile.Icon = "download";
  btnDownloadFile.OnClick = [this] { btnDownloadFileJQButtonOptionsClick(); };
  ediSheet1.MaxLength = ediSheet2.MaxLength = 100;
  btnViewXls.Caption = "Ver XLS(x)";
  btnViewXls.Icon = "table";
  btnViewXls.OnClick = [this] { btnViewXlsJQButtonOptionsClick(); };
  tabTable1.Caption = "Tabla1";
  tabTable2.Caption = "Tabla2";
  for (auto* g : {&gridTable1, &gridTable2}) {
    g->ShowSearch = false;
    g->Buttons.clear();
  }
  BindMemo(AddGroup(tabResult, "grpResult", "Detalle del proceso"), "memImport_Log", "Import_Log",
           "Log")
      .ReadOnly = true;
}

TfrmImportDataFilesEdit::~TfrmImportDataFilesEdit() = default;

int TfrmImportDataFilesEdit::Status() const {
  const TField* f = dataset1.Active() ? dataset1.FindField("Status") : nullptr;
  return f && !f->IsNull() ? static_cast<int>(f->AsInteger()) : 0;
}

void TfrmImportDataFilesEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  tabAttachments.Visible = false;
  btnToolBarCloneMainRecord.Enabled = false;
  btnToolBarCancel.Enabled = false;
  if (!KVRFormEdit.Started()) return;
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
  const bool open = Status() < 10 && !RecordReadOnly();
  btnUploadFile.Enabled = open;
  ediSheet2.Enabled = open && HasDetail();
  gridTable2.Visible = HasDetail();
  tabTable2.Enabled = HasDetail();
}

void TfrmImportDataFilesEdit::WriteImportDefinition() {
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
  if (dataset1.FieldByName("Long_Parameters_0").AsString() == text || !EnsureEditing()) return;
  dataset1.FieldByName("Long_Parameters_0").SetAsString(text);
  const std::string posted = PostOrDrop();
  if (posted != "OK") ShowNotifyError(JQNotificationNoty, posted);
}

void TfrmImportDataFilesEdit::BuildImportFieldTree() {
  treeFields.Clear();
  TreeNode& root = treeFields.Add("Database");
  for (TDataSet* d : {FMaster, FDetail}) {
    if (!d) continue;
    TreeNode& node = root.Add(d->Name);
    int n = 0;
    for (int i = 0; i < d->FieldCount(); ++i) {
      const TField& f = d->Field(i);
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
  if (!IsPlainFileName(up.OriginalName)) {
    ShowNotifyError(JQNotificationNoty, "Error: nombre de archivo no válido: " + up.OriginalName);
    return;
  }
  std::string bytes;
  {
    std::ifstream in(up.StoredPath, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  TKVRMemoryStream source(bytes), archive;
  AddStreamToZip(source, up.OriginalName, archive);
  if (!EnsureEditing()) return;
  dataset1.FieldByName("File").SetAsString(archive.Data());
  dataset1.FieldByName("File_Name").SetAsString(up.OriginalName);
  if (Trimmed(dataset1.FieldByName("Description").AsString()).empty())
    dataset1.FieldByName("Description").SetAsString(up.OriginalName);
  dataset1.FieldByName("Upload_DateTime").SetAsString(TKVRDateTime::Now().SQLText());
  dataset1.FieldByName("Last_Status_Info").SetAsString("Draft");
  if (dataset1.FieldByName("Sheet1").AsString().empty())
    dataset1.FieldByName("Sheet1").SetAsString("Hoja1");
  if (dataset1.FieldByName("Sheet2").AsString().empty())
    dataset1.FieldByName("Sheet2").SetAsString("Hoja2");
  dataset1.FieldByName("Auto_Assign_Id").SetAsInteger(1);
  dataset1.FieldByName("Import_Log").Clear();
  const std::string posted = PostOrDrop();
  if (posted != "OK") {
    ShowNotifyError(JQNotificationNoty, posted);
    return;
  }
  KVRFormEdit.Refresh();
  FWorkbook.reset();
}

bool TfrmImportDataFilesEdit::OpenImportFile() {
  const TField* file = dataset1.Active() ? dataset1.FindField("File") : nullptr;
  if (!file || dataset1.FieldByName("File_Name").AsString().empty()) return false;
  std::string status;
  try {
    TKVRMemoryStream zip(file->AsString()), entry;
    UnzipFirstEntryRewind(zip, entry);
    const report::ReadLimits limits;
    if (entry.Size() > limits.maxFileBytes)
      throw std::runtime_error("el archivo excede el límite del lector");
    const std::string& bytes = entry.Data();
    std::string dir;
    if (auto* us = TIWUserSession::Of(App())) dir = us->Services().TemporaryDirectory();
    if (dir.empty()) dir = DefaultTempDirectory();
    if (dir.back() != '/') dir += '/';
    auto wb = std::make_unique<report::Workbook>(
        bytes.rfind("PK", 0) == 0
            ? report::ReadXlsx(std::vector<uint8_t>(bytes.begin(), bytes.end()), limits)
            : ReadLegacyXls(bytes, dir));
    FWorkbook = std::move(wb);
    status = FWorkbook->sheets.empty() ? kNoFile : "OK";
  } catch (const std::exception& e) {
    status = std::string("Error.") + e.what();
  }
  if (status == "OK") return true;
  FWorkbook.reset();
  ShowNotifyError(JQNotificationNoty, status);
  return false;
}

bool TfrmImportDataFilesEdit::LoadSheetPreview(TKVRMemTable& table, const std::string& sheetName,
                                               int rowLimit) {
  if (!FWorkbook) return false;
  table.Close();
  table.EmptyTable();
  try {
    const report::Sheet* sheet = nullptr;
    const auto& sheets = FWorkbook->sheets;
    const int active = FWorkbook->activeSheet;
    if (active >= 0 && active < static_cast<int>(sheets.size()) &&
        sheets[size_t(active)].name == sheetName)
      sheet = &sheets[size_t(active)];
    for (size_t i = 0; !sheet && i < sheets.size(); ++i)
      if (sheets[i].name == sheetName) sheet = &sheets[i];
    if (!sheet) {
      ShowNotifyError(JQNotificationNoty, kNoSheet);
      return false;
    }
    const report::Range used = sheet->UsedRange();
    std::vector<std::string> names;
    if (table.FieldCount() == 0) table.AddField(kRowKey, TFieldType::ftInteger);
    for (int c = 0; c <= used.c2; ++c) {
      std::string name = Trimmed(FWorkbook->DisplayText(*sheet, 0, c));
      // Every used column shows: an empty or repeated header takes its letter.
      if (name.empty() || name == kRowKey ||
          std::find(names.begin(), names.end(), name) != names.end())
        name = report::ColumnName(c);
      names.push_back(name);
      if (!table.FindField(name))
        table.AddField(name, TFieldType::ftString, static_cast<int>(sheet->ColWidth(c) + 0.5));
    }
    table.Open();
    const int last = std::min(rowLimit - 1, used.r2);
    for (int r = 1; r <= last; ++r) {
      std::vector<std::string> values;
      bool blank = true;
      for (int c = 0; c <= used.c2; ++c) {
        values.push_back(FWorkbook->DisplayText(*sheet, r, c));
        if (!Trimmed(values.back()).empty()) blank = false;
      }
      if (blank) continue;
      table.Append();
      table.FieldByName(kRowKey).SetAsInteger(r + 1);
      for (size_t c = 0; c < values.size(); ++c) table.FieldByName(names[c]).SetAsString(values[c]);
      table.Post();
    }
    // The columns of this sheet, at their widths.
    TIWGrid& grid = &table == datasetTable1.get() ? gridTable1 : gridTable2;
    grid.Columns.clear();
    for (const auto& n : names) {
      GridColumn col(n, n, static_cast<int>(table.FieldByName(n).Size) * 8);
      col.Sortable = col.Searchable = false;
      grid.Columns.push_back(col);
    }
    return true;
  } catch (const std::exception& e) {
    ShowNotifyError(JQNotificationNoty, std::string("Error.") + e.what());
    table.Close();
    return false;
  }
}

void TfrmImportDataFilesEdit::ClearPreviews() {
  gridTable1.Source = gridTable2.Source = nullptr;
  gridTable1.Columns.clear();
  gridTable2.Columns.clear();
  // Fresh tables: a sheet's columns are the fields of its own table.
  datasetTable1 = std::make_unique<TKVRMemTable>("datasetTable1");
  datasetTable2 = std::make_unique<TKVRMemTable>("datasetTable2");
}

void TfrmImportDataFilesEdit::BindPreviews() {
  FRows1 = std::make_unique<TKVRDatasetRowSource>(*datasetTable1, kRowKey);
  FRows2 = std::make_unique<TKVRDatasetRowSource>(*datasetTable2, kRowKey);
  FRows1->Reload();
  FRows2->Reload();
  gridTable1.Source = FRows1.get();
  gridTable2.Source = FRows2.get();
}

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

void TfrmImportDataFilesEdit::IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() {
  const int s = Status();
  if (s != 0 && s != 1 && s != 7 && s != 9) return;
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
    BindPreviews();
    return;
  }
  const bool first = LoadSheetPreview(*datasetTable1, dataset1.FieldByName("Sheet1").AsString(), 5);
  if (HasDetail()) LoadSheetPreview(*datasetTable2, dataset1.FieldByName("Sheet2").AsString(), 5);
  BindPreviews();
  if (!EnsureEditing()) return;
  if (!first) {
    ShowNotifyError(JQNotificationNoty, "No se pudo abrir el archivo");
    dataset1.FieldByName("Status").SetAsInteger(9);
    dataset1.FieldByName("Last_Status_Info").SetAsString(kNoFile);
  } else {
    dataset1.FieldByName("Status").SetAsInteger(10);
    dataset1.FieldByName("Last_Status_Info").SetAsString("");
  }
  const std::string posted = PostOrDrop();
  if (posted != "OK") ShowNotifyError(JQNotificationNoty, posted);
  ButtonsSettings();
}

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
