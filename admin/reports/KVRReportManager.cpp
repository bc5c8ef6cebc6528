/*
 * Execute turns report items and an xlsx template into one entry of an in-memory archive.
 * PrepareDatasets binds the items to the data module's sources, checks their master links and
 * opens the datasets. FillAndStore has ReportTables copy those datasets into plain tables, fills
 * the workbook with them, converts it when a PDF is wanted and adds the result. FMasters carries
 * the checked links from the first step to the second, and an item, its component and its table
 * share one index. KVRDatabase, the items and the template must be set before Execute. Failures
 * travel as exceptions and become text in Execute or in the two engine methods.
 */
#include "admin/reports/KVRReportManager.h"

#include <cxxabi.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <typeinfo>

#include "cfdi/print/numwords/NumWords.h"
#include "core/data/KVR.Database0.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/session/KVR.ServerController.h"
#include "core/foundation/KVR.Utils.h"
#include "core/foundation/KVR.Zip.h"
#include "core/report/PdfExport.h"
#include "core/report/XlsxFile.h"

namespace kvr {

namespace {

constexpr int kItems = 11;  // ds0..ds10

// Without the leading and trailing characters up to the blank.
std::string Trim(const std::string& s) {
  // The casts to unsigned char matter: the bytes of a UTF-8 letter are above 127 and would be
  // negative as signed chars, so they would count as blanks and be cut.
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  // For a text of blanks only, b has reached e and the result is empty; callers use that to tell a
  // blank text from a filled one.
  return s.substr(b, e - b);
}
const int kEmptyTables[] = {21, 22, 23, 24, 25};

// Splits a semicolon list into trimmed names and drops empty ones: "Id; Group_Id;;" gives "Id" and
// "Group_Id". The ";" added to the list closes the last name, so no separate step is needed after
// the loop.
std::vector<std::string> SplitFields(const std::string& list) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : list + ";") {
    if (c == ';') {
      const std::string t = Trim(cur);
      if (!t.empty()) out.push_back(t);
      cur.clear();
    } else {
      cur += c;
    }
  }
  return out;
}

// The search goes on behind the inserted text, so a replacement that contains the marker itself is
// not replaced again and the loop ends. `from` must not be empty, as an empty text is found at
// every position.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size()))
    text.replace(p, from.size(), to);
}

// "YYYY-MM-DD[ HH:MM[:SS]]" as the spreadsheet's serial date; false otherwise.
bool SerialDate(const std::string& text, double& serial) {
  TKVRDateTime t;
  // The time is set to zero first because a text with a date only fills just three fields:
  // "2024-05-01" gives n = 3 and midnight, "2024-05-01 10:30" gives n = 5 and leaves the seconds
  // at 0.
  t.Hour = t.Minute = t.Second = 0;
  const int n = std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &t.Year, &t.Month, &t.Day,
                            &t.Hour, &t.Minute, &t.Second);
  if (n < 3 || !t.IsValid()) return false;
  serial = t.ToOleDate();
  return true;
}

// Converts one field of the current row. Null is decided before the type, so a null number stays
// an empty cell and does not become 0.
report::FieldValue CellOf(const TField& f) {
  const TKVRValue& v = f.Value();
  if (v.IsNull()) return report::FieldValue::Null();
  switch (f.DataType) {
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftFloat:
      try {
        return report::FieldValue::Num(f.AsFloat());
      } catch (const EKVRDatasetError&) {
        // A value that cannot be read as a number goes in as its text, so one odd cell does not
        // end the whole report.
        return report::FieldValue::Str(v.AsString());
      }
    case TFieldType::ftBoolean:
      return report::FieldValue::Bool(f.AsFloat() != 0);
    case TFieldType::ftDate:
    case TFieldType::ftDateTime: {
      double serial = 0;
      // The same rule for dates: what SerialDate cannot read is shown as it came.
      if (SerialDate(v.AsString(), serial)) return report::FieldValue::Date(serial);
      return report::FieldValue::Str(v.AsString());
    }
    case TFieldType::ftBlob: {
      const std::string bytes = v.AsString();
      return report::FieldValue{report::FieldValue::Kind::Blob, 0, bytes};
    }
    default:
      return report::FieldValue::Str(v.AsString());
  }
}

// The column type comes from the declared field type and must group the types as CellOf does.
// Single cells can still differ from it, since CellOf falls back to text.
report::FieldType TypeOf(TFieldType t) {
  switch (t) {
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftFloat:
      return report::FieldType::Number;
    case TFieldType::ftBoolean:
      return report::FieldType::Boolean;
    case TFieldType::ftDate:
    case TFieldType::ftDateTime:
      return report::FieldType::DateTime;
    case TFieldType::ftBlob:
      return report::FieldType::Blob;
    default:
      return report::FieldType::Text;
  }
}

// A dataset as the table the template sees: its fields and every row.
report::ReportTable TableOf(TDataSet& ds) {
  report::ReportTable t;
  t.name = ds.Name;
  t.open = ds.Active();
  // A closed dataset still gives a named table, without fields or rows. ReportTables needs that,
  // because it finds tables by position.
  if (!t.open) return t;
  for (int i = 0; i < ds.FieldCount(); ++i)
    t.fields.push_back({ds.Field(i).FieldName, TypeOf(ds.Field(i).DataType)});
  t.rows.reserve(static_cast<size_t>(ds.RecordCount()));
  // Reading moves the dataset's cursor through all rows; it is put back on the first row
  // afterwards.
  for (ds.First(); !ds.Eof(); ds.Next()) {
    std::vector<report::FieldValue> row;
    row.reserve(static_cast<size_t>(ds.FieldCount()));
    for (int i = 0; i < ds.FieldCount(); ++i) row.push_back(CellOf(ds.Field(i)));
    t.rows.push_back(std::move(row));
  }
  ds.First();
  return t;
}

// Removes a file when the run ends, whatever happened.
struct TemporaryFile {
  std::string path;
  // The result of the removal is ignored, so a file that was never written, because an earlier
  // step threw, does no harm here.
  ~TemporaryFile() {
    if (!path.empty()) std::remove(path.c_str());
  }
};

// The bytes "." as the decimal point gives, as ten-thousandths; false for
// anything that is no plain number (sign, digits, one ".").
bool FixedPoint(const std::string& text, std::int64_t& out) {
  // Reads the digits by hand, without a library conversion that would follow the locale. "1234.56"
  // gives whole = 1234 and frac = 56, padded to 5600, so out = 12345600.
  const std::string s = Trim(text);
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  std::int64_t whole = 0, frac = 0;
  int fracDigits = 0, digits = 0;
  bool dot = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    // Only the first point is taken here; a second one fails the digit check below, as does a
    // comma, so "1,234.56" is no number.
    if (c == '.' && !dot) {
      dot = true;
      continue;
    }
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    ++digits;
    if (!dot) {
      if (whole > 99999999999999LL) return false;  // past what the words can say
      whole = whole * 10 + (c - '0');
    } else if (fracDigits < 4) {
      frac = frac * 10 + (c - '0');
      ++fracDigits;
    } else if (fracDigits == 4) {
      // the fifth decimal rounds the fourth
      if (c >= '5') ++frac;
      // Counting on to 5 closes the fraction: the sixth and later decimals are still checked as
      // digits but change nothing.
      ++fracDigits;
    }
  }
  // Catches an empty text, a lone sign and a lone point, which pass the loop without a digit.
  if (digits == 0) return false;
  for (int k = fracDigits; k < 4; ++k) frac *= 10;
  std::int64_t v = whole * 10000 + frac;
  out = negative ? -v : v;
  return true;
}

}  // namespace

// Picks the name in order: the one an EKVRReportError carries, then "EListError" for an index out
// of range, then the C++ type name without its namespaces, so std::runtime_error shows as
// "runtime_error". These names are part of the error texts Execute returns.
std::string ReportErrorClassName(const std::exception& e) {
  if (auto* r = dynamic_cast<const EKVRReportError*>(&e)) return r->ClassName;
  if (dynamic_cast<const std::out_of_range*>(&e)) return "EListError";
  int status = 0;
  char* demangled = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : typeid(e).name();
  // The demangled name is allocated with malloc and belongs to the caller. It has been copied into
  // `name` by now, and freeing null is allowed.
  std::free(demangled);
  const size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::string AmountToStringWords(const std::string& amount, const std::string& currency) {
  std::int64_t v = 0;
  if (!FixedPoint(amount, v)) v = 0;
  // AmountToWords takes ten-thousandths, the unit FixedPoint gives. The sign is dropped here, so
  // "-1234.56" reads like "1234.56".
  return AmountToWords(v < 0 ? -v : v, currency);
}

// ---- the data module

TDMReportManager::TDMReportManager() {
  // dataset0 gets its rows here, "a1", "a2", "a3" up to "d3", and is closed again; item 0 of a run
  // opens it through OpenDataset like the other items.
  ds0.SetDataSet(&dataset0);
  for (const char* f : {"uno", "dos", "tres"}) dataset0.AddField(f, TFieldType::ftString, 20);
  dataset0.Open();
  for (const char* row : {"a", "b", "c", "d"}) {
    dataset0.Append();
    for (int i = 0; i < 3; ++i) dataset0.Field(i).SetAsString(row + std::to_string(i + 1));
    dataset0.Post();
  }
  dataset0.Close();
  // The null entry makes the index in FQueries equal to the number in the dataset's name. Query(0)
  // must therefore not be called.
  FQueries.push_back(nullptr);
  for (int i = 1; i < kItems; ++i) {
    auto q = std::make_unique<TKVRQuery>("dataset" + std::to_string(i));
    // The handler keeps a pointer to this module, so the module must stay at its address; its copy
    // operations are deleted.
    q->OnCalcFields = [this](TDataSet& d) { dataset1CalcFields(d); };
    auto s = std::make_unique<TDataSource>("ds" + std::to_string(i));
    s->SetDataSet(q.get());
    // Moving the unique_ptr leaves the query where it is, so the pointer the source has just taken
    // stays valid.
    FQueries.push_back(std::move(q));
    FSources.push_back(std::move(s));
  }
  for (int n : kEmptyTables) {
    auto t = std::make_unique<TKVRMemTable>("dataset" + std::to_string(n));
    auto s = std::make_unique<TDataSource>("ds" + std::to_string(n));
    s->SetDataSet(t.get());
    // These tables are open from the start and get no fields or rows here. No item is bound to
    // them, as PrepareDatasets only uses ds0 to ds10.
    t->Open();
    FEmpty.push_back(std::move(t));
    FSources.push_back(std::move(s));
  }
}

TDataSource* TDMReportManager::DataSourceByName(const std::string& name) {
  if (name == ds0.Name) return &ds0;
  for (auto& s : FSources)
    if (s->Name == name) return s.get();
  return nullptr;
}

// The order is a rule: positions 0 to 10 must be dataset0 to dataset10, because ReportTables uses
// an item's index to find its component and its table. New components belong at the end.
std::vector<TDataSet*> TDMReportManager::Components() {
  std::vector<TDataSet*> out{&dataset0};
  for (int i = 1; i < kItems; ++i) out.push_back(FQueries[static_cast<size_t>(i)].get());
  for (auto& t : FEmpty) out.push_back(t.get());
  return out;
}

void TDMReportManager::dataset1CalcFields(TDataSet& DataSet) {
  TField* text = DataSet.FindField("AmountToStringText");
  TField* amount = DataSet.FindField("AmountToString");
  // Does nothing until both fields exist. On the first opening the text field is usually still
  // missing; PrepareDatasets adds it and opens again, and then this handler fills it for the rows.
  if (!text || !amount) return;
  TField* currency = DataSet.FindField("AmountToStringCurrency");
  text->SetAsString(
      AmountToStringWords(amount->AsString(), currency ? currency->AsString() : std::string()));
}

// ---- the manager

TKVRReportManager::TKVRReportManager() : FDataModule(std::make_unique<TDMReportManager>()) {}

TKVRReportManager::~TKVRReportManager() = default;

// Both positions are set on purpose: the given stream is read from its start wherever the caller
// left it, and the own stream is written at its end.
void TKVRReportManager::SetStreamTemplate(TKVRStream& Stream) {
  Stream.SetPosition(0);
  FStreamTemplate.SetPosition(FStreamTemplate.Size());
  FStreamTemplate.Write(Stream.ReadRest());
}

std::string TKVRReportManager::Execute() {
  if (!KVRDatabase) return "Error: FKVRDatabase=nil";
  try {
    // The datasets come before the template check, so when a statement fails and the template is
    // empty too, the answer names the statement.
    PrepareDatasets(CurrentRecordId);
    switch (ReportType) {
      case KVRReportType::KVRFlexCel6_xlsx:
        return ExecuteFlexCel6("xlsx");
      case KVRReportType::KVRFlexCel6_pdf:
        return ExecuteFlexCel6("pdf");
      case KVRReportType::KVRFlexCel_xlsx:
        return ExecuteClassic("xlsx");
      case KVRReportType::KVRFlexCel_pdf:
        return ExecuteClassic("pdf");
    }
    return "OK";
  } catch (const std::exception& e) {
    return "Error TKVRReportManager.Execute():" + ReportErrorClassName(e) + ", " + e.what();
  }
}

void TKVRReportManager::PrepareDatasets(const std::string& ACurrentRecordId) {
  TDMReportManager& dm = *FDataModule;
  const int bound = std::min(FDatasets.Count(), kItems);
  // All names are given before the links are checked, because the check reads the master's
  // DataSource. Items past the eleventh get no name here and are not opened.
  for (int i = 0; i < bound; ++i) FDatasets.Items(i).DataSource = "ds" + std::to_string(i);
  // The links, checked before anything is opened: a master that names no
  // item fails, and so does a circle of masters (it would never end).
  std::vector<int> master(static_cast<size_t>(bound), -1);
  for (int i = 0; i < bound; ++i) {
    const auto& item = FDatasets.Items(i);
    // A link needs both field lists. An item that names itself as master counts as unlinked and
    // lists all its rows.
    if (item.MasterFields.empty() || item.DetailFields.empty() || item.MasterSource == i) continue;
    const auto& m = FDatasets.Items(item.MasterSource);  // EListError for no such item
    // A master whose DataSource is empty, such as a twelfth item that was not bound above, gives
    // no link, and the item stands alone.
    if (!m.DataSource.empty()) master[static_cast<size_t>(i)] = item.MasterSource;
  }
  for (int i = 0; i < bound; ++i) {
    int steps = 0;
    // Follows the masters upwards from i. With 1 under 2 and 2 under 1, the walk from 1 goes to 2
    // and back to 1, which is `at == i`. The step count catches an item that leads into a circle
    // without being part of it, such as 0 under 1 in that example; a chain without a circle has
    // fewer than `bound` steps.
    for (int at = master[static_cast<size_t>(i)]; at >= 0; at = master[static_cast<size_t>(at)])
      if (at == i || ++steps > bound)
        throw EKVRReportError("EDatabaseError", "Circular datalinks are not allowed");
  }
  FMasters = master;
  for (int i = 0; i < bound; ++i) {
    const auto& item = FDatasets.Items(i);
    TDataSource* source = dm.DataSourceByName(item.DataSource);
    TDataSet* ds = source ? source->DataSet() : nullptr;
    if (!ds) continue;
    std::string statement = item.SQLText();
    // A blank condition becomes "1=1", which keeps a WHERE before the marker valid and lets all
    // rows through. Any other condition goes in exactly as given, blanks included.
    ReplaceAll(statement, "*filterquery*",
               Trim(FilterQueryExtra).empty() ? std::string("1=1") : FilterQueryExtra);
    const std::string tag = "ReportManager" + std::to_string(i);
    auto open = [&] {
      const std::string status =
          KVRDatabase->OpenDataset(ds, statement, item.FilterText(), ACurrentRecordId, tag);
      // An empty statement leaves its table closed; a statement that fails
      // ends the run, so that a report never shows empty what it could not read.
      if (status != "OK" && (i == 0 || !Trim(statement).empty()))
        throw EKVRReportError("EDatabaseError", status);
    };
    // Closes a query still open from an earlier run of this manager before its statement is opened
    // again.
    if (i > 0 && ds->Active()) ds->Close();
    open();
    // Whether a statement returns "AmountToString" is known only once it is open. The dataset is
    // then closed, gets the calculated field and is opened a second time, so such a statement runs
    // twice.
    if (i > 0 && ds->Active() && ds->FindField("AmountToString") &&
        !ds->FindField("AmountToStringText")) {
      ds->Close();
      ds->AddField("AmountToStringText", TFieldType::ftString, 250, TFieldKind::fkCalculated);
      open();
    }
  }
}

report::ReportData TKVRReportManager::ReportTables() {
  report::ReportData data;
  auto components = FDataModule->Components();
  // Copies the rows, so filling the template no longer touches the datasets.
  for (TDataSet* ds : components) data.Tables().push_back(TableOf(*ds));
  for (size_t i = 0; i < FMasters.size(); ++i) {
    // Only linked items get a master. Before PrepareDatasets has run FMasters is empty, and the
    // tables come without links.
    if (FMasters[i] < 0) continue;
    const auto& item = FDatasets.Items(static_cast<int>(i));
    auto& t = data.Tables()[i];
    t.masterTable = components[static_cast<size_t>(FMasters[i])]->Name;
    t.masterFields = SplitFields(item.MasterFields);
    t.detailFields = SplitFields(item.DetailFields);
  }
  return data;
}

std::string TKVRReportManager::ExecuteFlexCel6(const std::string& AExtension) {
  // Thrown outside the try, so that Execute words it with its own "Error
  // TKVRReportManager.Execute():" start; failures in the try below get the "ERROR " text.
  if (FStreamTemplate.Size() == 0) throw EKVRReportError("Exception", "Template");
  try {
    FillAndStore(FStreamTemplate.Data(), AExtension);
    return "OK";
  } catch (const std::exception& e) {
    return "ERROR " + ReportErrorClassName(e) + " Al procesar el reporte: " + e.what();
  }
}

std::string TKVRReportManager::ExecuteClassic(const std::string& AExtension) {
  // Checked before the store is written, and outside the try for the same wording as in
  // ExecuteFlexCel6.
  if (FStreamTemplate.Size() == 0) throw EKVRReportError("Exception", "Template");
  try {
    // The classic engine reads its template from the store by name.
    FTemplateStore["Report1"] = FStreamTemplate.Data();
    FillAndStore(FTemplateStore.at("Report1"), AExtension);
    return "OK";
  } catch (const std::exception& e) {
    return "ERROR " + ReportErrorClassName(e) + " Al procesar el reporte: " + e.what();
  }
}

void TKVRReportManager::FillAndStore(const std::string& templateBytes,
                                     const std::string& AExtension) {
  const std::vector<uint8_t> bytes(templateBytes.begin(), templateBytes.end());
  report::Workbook wb = report::ReadXlsx(bytes);
  report::FillTemplate(wb, ReportTables());
  std::vector<uint8_t> out = report::WriteXlsx(wb);
  TKVRMemoryStream output(std::string(out.begin(), out.end()));
  out.clear();
  if (AExtension == "pdf") {
    const std::string base = TemporaryBaseName();
    // Both guards exist before the first byte is written, so the files go away even when writing,
    // converting or reading back throws.
    TemporaryFile xlsx{base + ".xlsx"}, pdf{base + ".pdf"};
    report::WriteFileBytes(xlsx.path,
                           std::vector<uint8_t>(output.Data().begin(), output.Data().end()));
    XlsxToPdf(xlsx.path, pdf.path);
    const auto pdfBytes = report::ReadFileBytes(pdf.path, size_t(1) << 31);
    // From here `output` holds the PDF in place of the workbook, and both kinds share the zip step
    // below.
    output = TKVRMemoryStream(std::string(pdfBytes.begin(), pdfBytes.end()));
  }
  // The entry goes into a copy, so that a failing zip leaves the archive
  // as it was.
  TKVRMemoryStream archive(FStreamZipReport.Data());
  AddStreamToZip(output, "Report." + AExtension, archive);
  FStreamZipReport = std::move(archive);
}

// Gives a folder and a name without extension, to which the caller adds ".xlsx" and ".pdf".
// KVRDatabase must be set, since its entity id is part of the name; Execute has returned earlier
// when it is null.
std::string TKVRReportManager::TemporaryBaseName() const {
  TKVRServerController* server = KVRDatabase ? KVRDatabase->KVRServerController : nullptr;
  std::string dir =
      server && !server->TempDirectory.empty() ? server->TempDirectory : DefaultTempDirectory();
  dir = IncludeTrailingPathDelimiter(dir);
  std::string id;
  if (server) {
    // The id keeps runs that share the folder apart. Without a server, two random numbers take its
    // place.
    id = server->NewId10();
  } else {
    std::random_device r;
    id = std::to_string(r()) + std::to_string(r());
  }
  return dir + KVRDatabase->EntityId() + id;
}

bool TKVRReportManager::XlsxToPdf(const std::string& AXlsxFileName,
                                  const std::string& APdfFileName) {
  report::ExportWorkbookFileToPdf(AXlsxFileName, APdfFileName, true);
  // The result is true whenever the call returns; a failure shows as an exception, which
  // FillAndStore relies on when it ignores the result.
  return true;
}

}  // namespace kvr
