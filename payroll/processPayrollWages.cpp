// The engine's wage modification: the wage changes of a workbook zipped in
// a process row's attachment, applied to the company's people with their
// history rows.
#include <charconv>
#include <cmath>

#include "core/foundation/KVR.Streams.h"
#include "core/foundation/KVR.Utils.h"
#include "core/foundation/KVR.Zip.h"
#include "core/report/ImportWorkbook.h"
#include "core/report/Workbook.h"
#include "core/session/KVR.ServerController.h"
#include "payroll/KVRPayrollStatements.h"
#include "payroll/processPayroll.h"

namespace kvr {

using namespace payroll;

namespace {

const char* const kTagWages = "TProcessPayroll Wage_Modification_Process";
const char* const kTagFiles = "Taddon_tavoline_processFiles CFDI_Update_Collect";

// Changes ASCII letters only and leaves other bytes alone, which is enough to compare a file
// extension.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// An amount of the sheet: a number as it is, a text with the point as
// decimal separator; anything else 0 (no change).
TKVRMoney4 SheetAmount(const report::Sheet& sheet, int row, int col) {
  const report::Cell* c = sheet.Find(row, col);
  if (!c) return {};
  if (c->type == report::CellType::Number)
    return std::isfinite(c->number) ? TKVRMoney4::FromDouble(c->number) : TKVRMoney4();
  // A text that does not parse gives zero, which the caller takes as no change and not as an
  // error.
  TKVRMoney4 m;
  return c->type == report::CellType::String && TKVRMoney4::TryParse(Trim(c->text), m) ? m : TKVRMoney4();
}

// A date of the sheet: a date cell (a day number), or a text "dd/mm/yyyy".
bool SheetDate(const report::Sheet& sheet, int row, int col, TKVRDateTime& out, std::string& shown) {
  const report::Cell* c = sheet.Find(row, col);
  // `shown` is filled before any check, so that the caller's error message can quote what the cell
  // held.
  if (c && c->type == report::CellType::Number) {
    shown = report::FormatGeneral(c->number);
    if (!std::isfinite(c->number) || c->number < 1 || c->number > 2958465) return false;
    // The floor drops the time of day: 44211.75 is read as day 44211.
    out = TKVRDateTime::FromOleDate(std::floor(c->number));
    return out.IsValid();
  }
  shown = c && c->type == report::CellType::String ? Trim(c->text) : std::string();
  const std::string& t = shown;
  // The positions are fixed, so "1/2/2021" is refused; it must be "01/02/2021".
  if (t.size() != 10 || t[2] != '/' || t[5] != '/') return false;
  // With digits proven at these places, the std::stoi calls below cannot throw.
  for (size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
    if (t[i] < '0' || t[i] > '9') return false;
  TKVRDateTime d;
  d.Day = std::stoi(t.substr(0, 2));
  d.Month = std::stoi(t.substr(3, 2));
  d.Year = std::stoi(t.substr(6, 4));
  // The pattern alone lets "31/02/2021" through.
  if (!d.IsValid()) return false;
  out = d;
  return true;
}

// Entry names may use backslashes between folders; with one kind of separator ExtractFileName can
// cut them off.
std::string Slashed(std::string s) {
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

// Falls back to the default directory when there is no session, no controller, or no directory set
// in it.
std::string TempDirOf(TKVRUserSession* s) {
  if (s && s->KVRServerController && !s->KVRServerController->TempDirectory.empty())
    return s->KVRServerController->TempDirectory;
  return DefaultTempDirectory();
}

// Lets an employee code typed as "12 34" match "1234". Only spaces go; a tab stays.
std::string WithoutBlanks(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

}  // namespace

// Takes the first attachment of the process, the first entry of its ZIP and the first sheet of
// that workbook, and applies the sheet row by row in one transaction. Problems come back as a
// text, never as an exception.
std::string TProcessPayroll::Wage_modification_process(const std::string& processId) {
  try {
    TStatements st(KVRUserSession, kTagWages);
    TStatements files(KVRUserSession, kTagFiles);
    TKVRQuery process("datasetProcess");
    sql = "SELECT [Id], [Company] FROM *database*.[process] WHERE [Id]=?";
    st.Open(process, sql, {processId});
    answer = "OK";
    if (process.IsEmpty()) return "Error: No se encontro el proceso con Id=" + processId;
    process.First();
    const std::string company = Text(process, "Company");
    TKVRQuery attachment("datasetAttachments");
    files.Open(attachment,
               "SELECT [Id], [File] FROM *database*.[attachments] WHERE [Link_Id]=? ORDER BY "
               "[File_DateTime], [Id]",
               {processId});
    if (attachment.IsEmpty()) return "Archivo ZIP Inválido...";
    attachment.First();
    // The archive and its workbook stay in memory: no name of the archive
    // ever becomes a path.
    TKVRMemoryStream zip(Text(attachment, "File"));
    std::string entry;
    // Only a failure to read the entry's name gives this message. One while unpacking goes to the
    // outer catch and comes back as "Error: ...".
    try {
      entry = ZipFirstEntryName(zip);
    } catch (const EKVRZipError&) {
      return "Archivo ZIP Inválido...";
    }
    const std::string plain = ExtractFileName(Slashed(entry));
    const std::string upper = Upper(plain);
    // The name must be longer than the extension, so a bare ".xls" is refused. Both extensions are
    // tested because a name ending in ".XLSX" does not end in ".XLS".
    const auto ends = [&](const std::string& ext) {
      return upper.size() > ext.size() && upper.compare(upper.size() - ext.size(), ext.size(), ext) == 0;
    };
    if (!ends(".XLS") && !ends(".XLSX"))
      return "Error: El primer archivo del ZIP no es un libro de Excel: " + plain;
    TKVRMemoryStream bytes;
    UnzipFirstEntry(zip, bytes);
    const report::Workbook book = report::ReadWorkbookBytes(bytes.Data(), TempDirOf(KVRUserSession));
    if (book.sheets.empty()) return "Error: El libro no tiene hojas";
    const report::Sheet& sheet = book.sheets.front();

    // Every row applied, or none.
    TKVRDBTransaction tx(st.Connection());
    // Row 0 is the header. The first row with an empty code ends the sheet, and rows below it are
    // not read.
    for (int r = 1;; ++r) {
      const std::string key = WithoutBlanks(SheetCellText(sheet, r, 0));
      if (key.empty()) break;
      TKVRQuery person("datasetEmployee");
      sql = "SELECT [Id], [Payroll_Wage], [Payroll_Integrated_Daily_Wage], [Payroll_Base_Wage] FROM "
            "*database*.[contacts_legal_entities] WHERE [Code]=? AND [Company]=?";
      st.Open(person, sql, {key, company});
      // A code that is unknown in this company, or held by more than one person, is skipped
      // without stopping the import.
      if (person.RecordCount() != 1) continue;
      person.First();
      // This order ties three things together: sheet columns 2, 3 and 4, the indexes of old[] and
      // now[], and the history parameters below. Change them together.
      const char* const columns[] = {"Payroll_Wage", "Payroll_Integrated_Daily_Wage",
                                     "Payroll_Base_Wage"};
      TKVRMoney4 old[3], now[3];
      for (int i = 0; i < 3; ++i) {
        old[i] = Amount(person, columns[i]);
        now[i] = SheetAmount(sheet, r, 2 + i);
      }
      std::string sets;
      TKVRSQLParams values;
      for (int i = 0; i < 3; ++i)
        if (!now[i].IsZero() && now[i] != old[i]) {
          // Only wages that are given and differ enter the UPDATE: with 250 stored, a cell of 280
          // does, while 250 or an empty cell does not.
          sets += std::string(sets.empty() ? "" : ", ") + "[" + columns[i] + "]=?";
          values.Add(TKVRValue::Text(now[i].ToText()));
        }
      if (sets.empty()) continue;
      // The date of a change; a row that changes nothing needs none.
      TKVRDateTime day;
      std::string shown;
      // The exception leaves before the commit, so one bad date also undoes the rows already
      // applied. `r` counts from 0, so r = 1 is reported as row 2.
      if (!SheetDate(sheet, r, 5, day, shown))
        throw EKVRPayrollError("Fecha no válida en el renglón " + std::to_string(r + 1) + ": " + shown);
      const std::string id = Text(person, "Id");
      // The date and then the Id follow the wages, in the order of the placeholders in the UPDATE.
      values.Add(TKVRValue::Text(day.SQLText()));
      values.Add(TKVRValue::Text(id));
      sql = "UPDATE *database*.[contacts_legal_entities] SET " + sets +
            ", [Payroll_Date_Change_Wage]=? WHERE [Id]=?";
      st.Exec(sql, values);
      sql = "INSERT INTO *database*.[payroll_history_wage] ([Id],[Employee_Id],[Payroll_Wage_Old],"
            "[Payroll_Integrated_Daily_Wage_Old],[Payroll_Base_Wage_Old],[Payroll_Wage_New],"
            "[Payroll_Integrated_Daily_Wage_New],[Payroll_Base_Wage_New],[Payroll_Date_Change_Wage],"
            "[Company]) VALUES (?,?,?,?,?,?,?,?,?,?)";
      // The new wages are stored as the sheet gave them, so a wage it left empty is stored as
      // zero, not as the old value. If only the first goes from 250 to 280, the new ones are 280,
      // 0 and 0.
      st.Exec(sql, {st.NewId(), id, old[0].ToText(), old[1].ToText(), old[2].ToText(), now[0].ToText(),
                    now[1].ToText(), now[2].ToText(), day.SQLText(), company});
    }
    tx.Commit();
    return "OK";
  } catch (const std::exception& e) {
    // By now `tx` has been destroyed without a commit, so no row of the sheet remains applied.
    return answer = "Error: " + ClassNameOf(e) + " " + e.what();
  }
}

}  // namespace kvr
