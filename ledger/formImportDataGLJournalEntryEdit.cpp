/*
 * Uploads a spreadsheet into an import record, previews it and inserts its rows into the tables
 * behind the calling form's master and detail datasets. The upload handler checks the workbook and
 * stores it zipped in the File field. ViewFile unzips and parses it again and sets FWorkbook,
 * FSheet1 and FSheet2, which LoadPreview and ImportSheets then read, so it must run first.
 * ImportSheets writes its sheets in one transaction, converting each cell to the type of the
 * column its heading names. The outcome goes to ImportLog, which StoreImportLog saves on the
 * record.
 */
#include "ledger/formImportDataGLJournalEntryEdit.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVR.Notify.h"
#include "core/forms/KVRIWFormEdit.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/forms/UserSessionUnit.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Streams.h"
#include "core/foundation/KVR.Utils.h"
#include "core/foundation/KVR.Zip.h"
#include "core/report/ImportWorkbook.h"
#include "core/report/Workbook.h"
#include "core/report/XlsxFile.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/TreeView.h"

namespace kvr {

using namespace web;

namespace {

constexpr const char* kNoConnection = "error connection to db";
constexpr const char* kNoFile = "No se pudo procesar el archivo en: ";
// The preview table's own key, never a column of a sheet.
constexpr const char* kRowKey = "#";

// The cast to unsigned char is required: std::tolower is undefined for negative values, which the
// bytes of accented UTF-8 letters are where char is signed.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string Trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 0x20) --e;
  return s.substr(b, e - b);
}

// The field class names the structure tree shows.
const char* FieldClassName(TFieldType t) {
  switch (t) {
    case TFieldType::ftString:
      return "TStringField";
    case TFieldType::ftInteger:
      return "TIntegerField";
    case TFieldType::ftLargeint:
      return "TLargeintField";
    case TFieldType::ftFloat:
      return "TFloatField";
    case TFieldType::ftBoolean:
      return "TBooleanField";
    case TFieldType::ftDate:
      return "TDateField";
    case TFieldType::ftDateTime:
      return "TDateTimeField";
    case TFieldType::ftMemo:
      return "TMemoField";
    case TFieldType::ftBlob:
      return "TBlobField";
    default:
      return "TField";
  }
}

// Only shapes the tree shown to the user, and compares with exact letter case. What an import
// skips is decided by NeverImported.
bool LeftOutOfTree(const std::string& name) {
  for (const char* f : {"Status", "Company", "Last_Edit_User", "Last_Edit_Date", "Last_Edit_Time", "Flag_1",
                        "Flag_2", "Flag_3"})
    if (name == f) return true;
  return false;
}

// Never written by an import, in any letter case: the workflow's, the
// tenant's and a secret.
bool NeverImported(const std::string& name) {
  const std::string l = Lower(name);
  return l == "status" || l == "company" || l == "password";
}

// A value a field refuses, and a statement the database refused, as the log names them.
struct EConvertError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct EDatabaseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string NumberText(double v) {
  // Whole numbers below 1e15 in size print without decimals or exponent, so an account code typed
  // as 1105 reads "1105". Others get up to 15 significant digits, so 0.1 stays "0.1" instead of
  // showing its binary tail.
  if (std::isfinite(v) && std::floor(v) == v && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

std::string CellText(const report::Cell* c) {
  if (!c) return {};
  switch (c->type) {
    case report::CellType::Number:
      return NumberText(c->number);
    case report::CellType::Boolean:
      return c->number != 0 ? "True" : "False";
    case report::CellType::String:
    case report::CellType::Error:
      return c->text;
    default:
      return {};
  }
}

// A string cell holding only blanks is not empty: it goes on to Converted, where an integer, float
// or date field refuses it.
bool Empty(const report::Cell* c) {
  return !c || c->type == report::CellType::Empty || (c->type == report::CellType::String && c->text.empty());
}

// A spreadsheet day number (days since 1899-12-30) as "aaaa-mm-dd" and,
// for a date-time, its time of day.
std::string SerialDateText(double serial, bool withTime) {
  // The upper bound 2958465 is 9999-12-31. NaN and the infinities are refused here too, before the
  // cast to an integer that could not hold them.
  if (!std::isfinite(serial) || serial < 1 || serial > 2958465) throw EConvertError("fecha fuera de rango");
  const long long days = static_cast<long long>(std::floor(serial));
  // Days since 1970-01-01, then the civil date.
  long long z = days - 25569 + 719468;
  // 719468 moves the count to start at 0000-03-01, so that the leap day falls at the end of its
  // year; an era is 400 years, or 146097 days. Serial 45292 gives z 739191, era 5, doe 8706, yoe
  // 23, doy 306 and mp 10: day 1, month 1, and 2023 becomes 2024 because January still belongs to
  // the year that began in March.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  const long long y = static_cast<long long>(yoe) + era * 400 + (m <= 2);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", y, m, d);
  std::string out = buf;
  if (withTime) {
    // The fraction is the elapsed part of the day: 45292.5 gives 43200 seconds and so " 12:00:00".
    const long long secs = std::llround((serial - static_cast<double>(days)) * 86400.0) % 86400;
    std::snprintf(buf, sizeof buf, " %02lld:%02lld:%02lld", secs / 3600, secs / 60 % 60, secs % 60);
    out += buf;
  }
  return out;
}

// Takes the forms "2024-01-31" and "2024-01-31 08:30:00". The length is tested first, so the fixed
// positions read afterwards exist; "2024-1-5" fails on its length and "2024-13-01" on its month.
bool PlainDateText(const std::string& t) {
  auto digits = [&](size_t from, size_t n) {
    for (size_t i = from; i < from + n; ++i)
      if (i >= t.size() || !std::isdigit(static_cast<unsigned char>(t[i]))) return false;
    return true;
  };
  if (t.size() != 10 && t.size() != 19) return false;
  if (!digits(0, 4) || t[4] != '-' || !digits(5, 2) || t[7] != '-' || !digits(8, 2)) return false;
  const int m = std::stoi(t.substr(5, 2)), d = std::stoi(t.substr(8, 2));
  if (m < 1 || m > 12 || d < 1 || d > 31) return false;
  return t.size() == 10 || (t[10] == ' ' && digits(11, 2) && t[13] == ':' && digits(14, 2) && t[16] == ':' && digits(17, 2));
}

// The cell as the field of `type` takes it; a value it cannot be refuses.
TKVRValue Converted(const report::Cell& c, TFieldType type) {
  const std::string text = CellText(&c);
  switch (type) {
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftBoolean: {
      if (c.type == report::CellType::Number || c.type == report::CellType::Boolean) {
        // A fraction is refused rather than cut off: 2.5 does not become 2. Boolean cells take
        // this path too, through their number.
        if (std::floor(c.number) != c.number) throw EConvertError("'" + text + "' no es un número entero válido");
        return TKVRValue::Int(static_cast<std::int64_t>(c.number));
      }
      const std::string t = Trimmed(text);
      if (type == TFieldType::ftBoolean) {
        const std::string l = Lower(t);
        if (l == "true" || l == "1") return TKVRValue::Int(1);
        if (l == "false" || l == "0") return TKVRValue::Int(0);
        throw EConvertError("'" + text + "' no es un valor booleano válido");
      }
      std::int64_t v = 0;
      const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
      // from_chars stops at the first character it cannot use, so comparing r.ptr with the end
      // refuses "12a". It accepts no leading plus sign either, so "+5" is refused.
      if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size())
        throw EConvertError("'" + text + "' no es un número entero válido");
      return TKVRValue::Int(v);
    }
    case TFieldType::ftFloat: {
      if (c.type == report::CellType::Number) return TKVRValue::Real(c.number);
      const std::string t = Trimmed(text);
      double v = 0;
      // Reads a decimal point in any locale: "1.5" is taken, while "1,5" is refused because the
      // parse stops at the comma.
      const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
      if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size())
        throw EConvertError("'" + text + "' no es un número válido");
      return TKVRValue::Real(v);
    }
    case TFieldType::ftDate:
    case TFieldType::ftDateTime: {
      if (c.type == report::CellType::Number)
        return TKVRValue::Text(SerialDateText(c.number, type == TFieldType::ftDateTime));
      const std::string t = Trimmed(text);
      if (!PlainDateText(t)) throw EConvertError("'" + text + "' no es una fecha válida");
      return TKVRValue::Text(t);
    }
    default:
      return TKVRValue::Text(text);
  }
}

}  // namespace

// Members are initialised in the order the class declares them, so tabImport must be declared
// before the controls placed on it, and ediSheet1 before the label and buttons that ask for its
// parent.
TfrmImportDataGLJournalEntryEdit::TfrmImportDataGLJournalEntryEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmImportDataGLJournalEntryEdit"),
      tabImport(AddTab("tabImport", "Archivo", true)),
      btnUploadFileImport(Add<TIWFileUpload>("btnUploadFileImport", &AddGroup(tabImport, "grpFile", "Archivo"))),
      ediSheet1(BindEdit(AddGroup(tabImport, "grpSheets", "Hojas de Trabajo"), "ediSheet1", "Sheet1", "Sheet1")),
      lblImportStatus(Add<TIWLabel>("lblImportStatus", ediSheet1.Parent())),
      btnViewFile(Add<TIWButton>("btnViewFile", ediSheet1.Parent())),
      btnImportFile(Add<TIWButton>("btnImportFile", ediSheet1.Parent())),
      tabsTables(Add<TIWTabs>("tabsTables", &tabImport)),
      tabDS1(Add<TIWTabPage>("tabDS1", &tabsTables)),
      gridDataSet1(Add<TIWGrid>("gridDataSet1", &tabDS1)),
      tabView(AddTab("tabView", "Estructura Datos")),
      edFields(Add<TIWTreeView>("edFields", &tabView)),
      btnTestP(AddBarButton(*this, "btnTestP", "", "")) {
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[Import_data_files] WHERE *filter*");
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  Component& file = *btnUploadFileImport.Parent();
  BindEdit(file, "ediDescription", "Description", "Descripción").MaxLength = 250;
  BindText(file, "txtFile_Name", "File_Name", "Archivo");
  BindText(file, "txtUpload_DateTime", "Upload_DateTime", "Fecha Carga");
  BindText(file, "txtLast_Status_Info", "Last_Status_Info", "Último Estatus");
  btnUploadFileImport.Caption = btnUploadFileImport.UploadButtonText = "Subir archivos";
  btnUploadFileImport.Tip = btnUploadFileImport.DragText = "Coloque aquí los archivos";
  btnUploadFileImport.AllowedExtensions = {".xls", ".xlsx"};
  btnUploadFileImport.MaxFileSize = report::ReadLimits{}.maxFileBytes;
  btnUploadFileImport.OnComplete = [this] { btnUploadFileImportJQFileUploadOptionsComplete(); };
  // The page shows what the upload stored ("Importar" on once a file is there).
  btnUploadFileImport.FullPageCompletion = true;
  ediSheet1.MaxLength = 100;
  btnViewFile.Caption = "Ver Archivo";
  btnViewFile.OnClick = [this] { btnViewFileJQButtonOptionsClick(); };
  btnImportFile.Caption = "Importar";
  btnImportFile.OnClick = [this] { btnImportFileJQButtonOptionsClick(); };
  btnTestP.OnClick = [this] { btnTestPJQButtonOptionsClick(); };
  tabDS1.Caption = "Tabla1";
  Add<TIWLabel>("lblDataSet1", &tabDS1).Caption = "DataSet 1";
  gridDataSet1.ShowSearch = false;
  gridDataSet1.Buttons.clear();
  // The upload, the view and the import write: they follow the save button.
  WritingButton(btnUploadFileImport);
  WritingButton(btnImportFile);
}

TfrmImportDataGLJournalEntryEdit::~TfrmImportDataGLJournalEntryEdit() = default;

// Prefers the session's own temporary directory and falls back on the default one. IWAppFormRender
// appends the entity id straight to the result, so it has to end in a separator.
std::string TfrmImportDataGLJournalEntryEdit::TempDirectory() const {
  std::string dir;
  if (auto* us = TIWUserSession::Of(const_cast<TfrmImportDataGLJournalEntryEdit*>(this)->App()))
    dir = us->Services().TemporaryDirectory();
  return dir.empty() ? DefaultTempDirectory() : dir;
}

void TfrmImportDataGLJournalEntryEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  tabAttachments.Visible = false;
  // The steps below wait until the edit form has started. FPrepared then limits the binding, the
  // tree and the upload folder to one time per form, while the button's state is worked out at
  // each render.
  if (!KVRFormEdit.Started()) return;
  if (!FPrepared) {
    FPrepared = true;
    BindTargetDatasets();
    FillFieldsTree();
    // Each upload arrives in a folder of its own under the tenant's.
    if (KVRUserSession && KVRValidIdClaim(KVRUserSession->EntityId()))
      btnUploadFileImport.TargetFolder = TempDirectory() + KVRUserSession->EntityId() + "/";
  }
  // This can only switch the button off: one that is already disabled stays so even when a file is
  // stored.
  btnImportFile.Enabled = btnImportFile.Enabled && dataset1.Active() && !FieldText(dataset1, "File_Name").empty();
}

// These are borrowed pointers into the calling form, null where there is no such form, source or
// dataset, so each use has to test them first.
void TfrmImportDataGLJournalEntryEdit::BindTargetDatasets() {
  TDataSource* master = LinkKVRFormEdit ? LinkKVRFormEdit->MasterDataSource() : nullptr;
  vDataset_File1 = master ? master->DataSet() : nullptr;
  TDataSource* detail = LinkKVRFormEdit ? LinkKVRFormEdit->DetailDataSource() : nullptr;
  vDataset_File2 = detail ? detail->DataSet() : nullptr;
}

void TfrmImportDataGLJournalEntryEdit::FillFieldsTree() {
  edFields.Clear();
  TreeNode& root = edFields.Add("Database");
  for (TDataSet* d : {vDataset_File1, vDataset_File2}) {
    if (!d) continue;
    TreeNode& node = root.Add(d->Name);
    int n = 0;
    for (int i = 0; i < d->FieldCount(); ++i) {
      const TField& f = d->Field(i);
      if (f.FieldKind != TFieldKind::fkData || LeftOutOfTree(f.FieldName)) continue;
      // n counts only the fields shown, so the numbers run on without gaps past the skipped ones,
      // as in "1- Number (TStringField)".
      node.Add(std::to_string(++n) + "- " + f.FieldName + " (" + FieldClassName(f.DataType) + ")");
    }
  }
}

void TfrmImportDataGLJournalEntryEdit::btnUploadFileImportJQFileUploadOptionsComplete() {
  if (btnUploadFileImport.UploadedFiles.empty() || !KVRUserSession) return;
  // Only the first file counts; the web layer removes what arrived after
  // this handler.
  const UploadedFile& up = btnUploadFileImport.UploadedFiles.front();
  if (!IsPlainFileName(up.OriginalName)) {
    ShowNotifyError(JQNotificationNoty, "Error: nombre de archivo no válido: " + up.OriginalName);
    return;
  }
  std::string bytes;
  {
    std::ifstream in(up.StoredPath, std::ios::binary);
    if (!in) return;  // nothing arrived: nothing stored, nothing shown
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // A workbook the reader refuses (damaged, cut short, past the limits) is
  // not kept.
  try {
    // The parsed workbook is dropped: the call serves to throw on a file that cannot be read,
    // before the record is put into edit.
    report::ReadWorkbookBytes(bytes, TempDirectory());
  } catch (const std::exception& e) {
    ShowNotifyError(JQNotificationNoty, std::string("Error: el archivo no es un libro válido: ") + e.what());
    return;
  }
  TKVRMemoryStream source(bytes), archive;
  AddStreamToZip(source, up.OriginalName, archive);
  if (!EnsureEditing()) return;
  // The field holds the zip archive, not the workbook itself; ViewFile relies on the workbook
  // being its first entry.
  dataset1.FieldByName("File").SetAsString(archive.Data());
  dataset1.FieldByName("File_Name").SetAsString(up.OriginalName);
  if (Trimmed(FieldText(dataset1, "Description")).empty())
    dataset1.FieldByName("Description").SetAsString(up.OriginalName);
  dataset1.FieldByName("Upload_DateTime").SetAsString(TKVRDateTime::Now().SQLText());
  dataset1.FieldByName("Last_Status_Info").SetAsString("Draft");
  if (FieldText(dataset1, "Sheet1").empty()) dataset1.FieldByName("Sheet1").SetAsString("Sheet1");
  if (FieldText(dataset1, "Sheet2").empty()) dataset1.FieldByName("Sheet2").SetAsString("Sheet2");
  dataset1.FieldByName("Auto_Assign_Id").SetAsInteger(1);
  const std::string posted = PostOrDrop();
  if (!IsOk(posted)) {
    ShowNotifyError(JQNotificationNoty, posted);
    return;
  }
  // A workbook parsed from the former file must not stand for the new one.
  FWorkbook.reset();
}

// Drops the earlier result first, so after a failure no sheet index of an older file remains. A
// missing first sheet makes the result false. A missing second one is only notified here and
// leaves FSheet2 at -1; ImportSheets refuses it when its turn comes, and the first sheet's rows
// are then not committed either.
bool TfrmImportDataGLJournalEntryEdit::ViewFile() {
  FWorkbook.reset();
  FSheet1 = FSheet2 = -1;
  const TField* file = dataset1.Active() ? dataset1.FindField("File") : nullptr;
  if (!file || FieldText(dataset1, "File_Name").empty()) return false;
  try {
    TKVRMemoryStream zip(file->AsString()), entry;
    if (!UnzipFirstEntryRewind(zip, entry) || entry.Data().empty()) {
      ShowNotifyError(JQNotificationNoty, kNoFile + FieldText(dataset1, "File_Name"));
      return false;
    }
    FWorkbook = std::make_unique<report::Workbook>(report::ReadWorkbookBytes(entry.Data(), TempDirectory()));
  } catch (const std::exception&) {
    FWorkbook.reset();
    ShowNotifyError(JQNotificationNoty, kNoConnection);
    return false;
  }
  // A sheet is found only among the workbook's own names.
  auto find = [&](const std::string& name) {
    const report::Sheet* s = name.empty() ? nullptr : report::FindSheet(*FWorkbook, name);
    // s points into the sheets vector, so the subtraction gives its position, which can be kept as
    // a plain number with -1 for "not found".
    return s ? static_cast<int>(s - FWorkbook->sheets.data()) : -1;
  };
  if (vDataset_File1) {
    // The name in the edit box wins over the stored one, which is used only while the box is
    // empty.
    FSheet1 = find(ediSheet1.Text.empty() ? FieldText(dataset1, "Sheet1") : ediSheet1.Text);
    if (FSheet1 < 0) {
      ShowNotifyError(JQNotificationNoty, kNoConnection);
      return false;
    }
  }
  if (vDataset_File2 && vDataset_File2->Active()) {
    FSheet2 = find(FieldText(dataset1, "Sheet2"));
    if (FSheet2 < 0) ShowNotifyError(JQNotificationNoty, kNoConnection);
  }
  return true;
}

void TfrmImportDataGLJournalEntryEdit::LoadPreview() {
  // The grid may still point at the old row source, which is about to be replaced, so it is
  // detached first.
  gridDataSet1.Source = nullptr;
  gridDataSet1.Columns.clear();
  ADOQuery1 = std::make_unique<TKVRMemTable>("ADOQuery1");
  FRows1 = std::make_unique<TKVRDatasetRowSource>(*ADOQuery1, kRowKey);
  if (FWorkbook && FSheet1 >= 0) {
    const report::SheetPreview preview =
        report::PreviewSheet(*FWorkbook, FWorkbook->sheets[static_cast<size_t>(FSheet1)], 200, kRowKey);
    ADOQuery1->AddField(kRowKey, TFieldType::ftInteger);
    // The preview's column width is rounded and raised to at least 10 for the text field: 24.6
    // gives 25 and 8.4 gives 10.
    for (size_t c = 0; c < preview.Columns.size(); ++c)
      if (!ADOQuery1->FindField(preview.Columns[c]))
        ADOQuery1->AddField(preview.Columns[c], TFieldType::ftString,
                            std::max(10, static_cast<int>(preview.Widths[c] + 0.5)));
    ADOQuery1->Open();
    for (const auto& row : preview.Rows) {
      ADOQuery1->Append();
      ADOQuery1->FieldByName(kRowKey).SetAsInteger(row.Number);
      for (size_t c = 0; c < row.Values.size(); ++c)
        ADOQuery1->FieldByName(preview.Columns[c]).SetAsString(row.Values[c]);
      ADOQuery1->Post();
    }
    for (const auto& n : preview.Columns) {
      GridColumn col(n, n, 120);
      col.Sortable = col.Searchable = false;
      gridDataSet1.Columns.push_back(col);
    }
  }
  FRows1->Reload();
  gridDataSet1.Source = FRows1.get();
}

void TfrmImportDataGLJournalEntryEdit::btnViewFileJQButtonOptionsClick() {
  tabDS1.Enabled = tabDS1.Visible = true;
  ViewFile();
  LoadPreview();
}

// Parses the stored file anew, whatever was viewed before, and imports one sheet, or two where the
// detail dataset is active. The first exception ends the whole import: no later row is tried, and
// the catch turns it into one log line naming the row, column and value last read.
void TfrmImportDataGLJournalEntryEdit::ImportSheets() {
  ImportLog.clear();
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  const bool viewed = ViewFile();
  LoadPreview();
  const int sheets = vDataset_File2 && vDataset_File2->Active() ? 2 : 1;
  int row = 0;
  std::string lastColumn, lastValue;
  bool failed = false;
  try {
    // When an exception leaves the try, tx is destroyed before the catch block runs, so the
    // failure log stored further down is not part of the abandoned work.
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    // The journals taken and found open in this transaction: their rows stay
    // held until it ends, so each is checked once, not once per line (every
    // time where there is no transaction to hold them).
    std::set<std::string> held;
    const bool holds = s.KVRDatabase().DBConnection()->InTransaction();
    for (int n = 1; n <= sheets; ++n) {
      TDataSet* target = n == 1 ? vDataset_File1 : vDataset_File2;
      const int index = n == 1 ? FSheet1 : FSheet2;
      row = 0;
      if (!viewed || !target || index < 0) throw EDatabaseError("la hoja " + std::to_string(n) + " no está abierta");
      const report::Sheet& sheet = FWorkbook->sheets[static_cast<size_t>(index)];
      // The target's table and its columns as stored, by lower-case name.
      auto* query = dynamic_cast<TKVRQuery*>(target);
      std::string schema, table;
      if (query && !query->UpdateTable.empty()) table = query->UpdateTable;
      // The table is sought in UpdateTable, then in the query's own SQL, then in the SQL as sent.
      // A target that is not a TKVRQuery yields no table and is refused below.
      if (query && table.empty()) SQLFirstFromTable(query->SQL, schema, table);
      if (query && table.empty()) SQLFirstFromTable(query->SQLSent(), schema, table);
      // Only a plain table name reaches the statements.
      for (char ch : table)
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_') table.clear();
      if (table.empty()) throw EDatabaseError("el destino de la hoja " + std::to_string(n) + " no tiene tabla");
      TKVRQuery columns(Name());
      // The condition 1=0 returns no rows; the query is opened only for the names and types of the
      // table's columns.
      std::string status = s.OpenDataset(&columns, "SELECT * FROM *database*.[" + table + "] WHERE 1=0", "", "",
                                         Name() + " Import", {});
      if (!IsOk(status)) throw EDatabaseError(status);
      std::map<std::string, std::pair<std::string, TFieldType>> fields;
      // Headings match in any letter case through the lower-case key, while the value keeps the
      // stored name for the INSERT.
      for (int i = 0; i < columns.FieldCount(); ++i)
        fields[Lower(columns.Field(i).FieldName)] = {columns.Field(i).FieldName, columns.Field(i).DataType};
      const report::Range used = sheet.UsedRange();
      std::map<int, std::string> header;
      if (used.r2 >= 0)
        for (int c = 0; c <= used.c2; ++c) header[c] = Trimmed(CellText(sheet.Find(0, c)));
      // Row 0 holds the headings, so r2, the index of the last used row, is also the number of
      // data rows. A negative r2 gives 0 and the loop does not run.
      const int count = std::max(0, used.r2);
      const std::string prefix = "ds" + std::to_string(n) + ": ";
      lblImportStatus.Caption = prefix + "1-" + std::to_string(count);
      bool emptyMark = true;  // once a sheet: no value read yet
      for (int r = 1; r <= count; ++r) {
        ++row;
        lblImportStatus.Caption = prefix + std::to_string(row) + "-" + std::to_string(count);
        std::vector<std::string> names;
        TKVRSQLParams values;
        std::map<std::string, TKVRValue> set;
        for (const auto& [c, name] : header) {
          const report::Cell* cell = sheet.Find(r, c);
          // Kept before the conversion, so that the catch can name the cell that failed.
          lastColumn = name;
          lastValue = CellText(cell);
          if (Empty(cell)) continue;
          emptyMark = false;
          const auto f = fields.find(Lower(name));
          if (f == fields.end() || NeverImported(name)) continue;
          // Keyed by the stored column name: where two headings differ only in letter case, the
          // later filled cell wins and the INSERT names the column once.
          set[f->second.first] = Converted(*cell, f->second.second);
        }
        if (emptyMark) break;  // a sheet whose first row is empty imports nothing
        if (fields.count("id") && (set.find(fields["id"].first) == set.end() || set[fields["id"].first].AsString().empty()))
          set[fields["id"].first] = TKVRValue::Text(s.NewId10());
        // NeverImported has kept the sheet's own company out, so each row belongs to the company
        // of the session.
        if (fields.count("company")) set[fields["company"].first] = TKVRValue::Text(s.CompanyId());
        if (fields.count("id_journal")) {
          const std::string key = fields["id_journal"].first;
          if (set.find(key) == set.end() || set[key].AsString().empty()) set[key] = TKVRValue::Text(GLJournalId);
          // Lines only for a journal of the company that may still change.
          const std::string journal = set[key].AsString();
          if (held.count(journal) == 0) {
            TKVRQuery j(Name() + " Import");
            // Asking for Id and Company together makes another company's journal come back empty,
            // and it is refused like one that does not exist.
            status = LockedRows(s, j, "gl_journals_master", {{"Id", journal}, {"Company", s.CompanyId()}}, "Status",
                                {"Status"}, Name() + " Import", Name() + " Import");
            if (!IsOk(status)) throw EDatabaseError(status);
            if (j.IsEmpty()) throw EDatabaseError("la póliza " + journal + " no existe en la empresa");
            const std::string st = FieldText(j, "Status");
            // An empty status counts as open; 9 still lets the line in and 10 refuses it.
            if (!st.empty() && std::stod(st) >= 10) throw EDatabaseError("la póliza " + journal + " ya no puede modificarse");
            if (holds) held.insert(journal);
          }
        }
        std::string cols, marks;
        // One pass builds the columns, the marks and the values, so all three share the map's
        // order: columns A and B give "[A],[B]" and "?,?".
        for (const auto& [name, value] : set) {
          cols += (cols.empty() ? "[" : ",[") + name + "]";
          marks += marks.empty() ? "?" : ",?";
          values.Add(value);
        }
        TKVRQuery w(Name() + " Import");
        status = s.ExecuteQuery(&w, "INSERT INTO *database*.[" + table + "] (" + cols + ") VALUES (" + marks + ")",
                                values);
        if (!IsOk(status)) throw EDatabaseError(status);
      }
    }
    // The log that tells the import ended is stored with the imported rows:
    // a log that cannot be stored takes the import back with it.
    ImportLog.push_back("OK: End");
    lastColumn = "Import_Log";
    lastValue.clear();
    const std::string logged = StoreImportLog();
    if (!IsOk(logged)) {
      // The success line has to go before the catch adds its error, or the stored log would report
      // both endings.
      ImportLog.pop_back();
      throw EDatabaseError(logged);
    }
    tx.Commit();
  } catch (const std::exception& e) {
    failed = true;
    const char* kind = dynamic_cast<const EConvertError*>(&e)    ? "EConvertError"
                       : dynamic_cast<const EDatabaseError*>(&e) ? "EDatabaseError"
                                                                 : "Exception";
    // row counts the data rows of the current sheet from 1, so "Ln 1" is the sheet's second row; 0
    // means that no data row had been reached.
    ImportLog.push_back("Err: Ln " + std::to_string(row) + "-" + lastColumn + " / " + lastValue + " E: " + kind +
                        " " + e.what());
  }
  // The caller shows what is stored now.
  if (LinkKVRFormEdit) LinkKVRFormEdit->Refresh();
  if (!failed) return ShowNotifySuccess(JQNotificationNoty, "OK");
  ShowNotifyError(JQNotificationNoty, "Error");
  ImportLog.push_back("Error: End");
  const std::string posted = StoreImportLog();
  if (!IsOk(posted)) ShowNotifyError(JQNotificationNoty, posted);
}

// Joins the lines with CRLF, none after the last, and posts them on the import record.
// ImportSheets calls it inside the transaction on success and after it on failure, and must test
// the returned status in both cases.
std::string TfrmImportDataGLJournalEntryEdit::StoreImportLog() {
  std::string log;
  for (const auto& l : ImportLog) log += (log.empty() ? "" : "\r\n") + l;
  if (!EnsureEditing()) return "Error: el registro de la importación no puede modificarse";
  dataset1.FieldByName("Import_Log").SetAsString(log);
  return PostOrDrop();
}

void TfrmImportDataGLJournalEntryEdit::btnImportFileJQButtonOptionsClick() {
  if (!dataset1.Active() || FieldText(dataset1, "File_Name").empty()) return;
  ImportSheets();
}

void TfrmImportDataGLJournalEntryEdit::btnTestPJQButtonOptionsClick() {
  // Without an active master dataset or a Grouper field the click does nothing.
  const TField* f = vDataset_File1 && vDataset_File1->Active() ? vDataset_File1->FindField("Grouper") : nullptr;
  if (f) IWCGJQShowMessage.ShowMessage(f->AsString());
}

}  // namespace kvr
