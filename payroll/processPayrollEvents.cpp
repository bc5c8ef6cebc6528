// The engine's events import: a run's events from the first sheet of a
// workbook.
#include <charconv>
#include <cmath>
#include <limits>
#include <map>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.Utils.h"
#include "core/report/ImportWorkbook.h"
#include "core/report/Workbook.h"
#include "core/session/KVR.UserSession.h"
#include "payroll/KVRPayrollValues.h"
#include "payroll/processPayroll.h"

namespace kvr {

using namespace payroll;

namespace {

// A cell as text: a string as it is, a number written out.
std::string CellText(const report::Sheet& sheet, int row, int col) {
  // Find gives null for a position with no cell, which reads as empty text just as a cell of type
  // Empty does.
  const report::Cell* c = sheet.Find(row, col);
  if (!c) return {};
  switch (c->type) {
    case report::CellType::Number:
    case report::CellType::Boolean:
      // An employee number or wage code typed as a number becomes text here, so it can serve as a
      // lookup key like one typed as text.
      return report::FormatGeneral(c->number);
    case report::CellType::String:
    case report::CellType::Error:
      return c->text;
    case report::CellType::Empty:
      break;
  }
  return {};
}

// Drops each occurrence of the character, not just those at the ends: "1,234,567" without commas
// is "1234567".
std::string Without(const std::string& s, char drop) {
  std::string out;
  for (char c : s)
    if (c != drop) out += c;
  return out;
}

// A cell as a number: a number as it is; a text without its commas read as
// a decimal number with the point; anything else 0.
double CellNumber(const report::Sheet& sheet, int row, int col) {
  const report::Cell* c = sheet.Find(row, col);
  if (!c) return 0;
  if (c->type == report::CellType::Number || c->type == report::CellType::Boolean)
    return std::isfinite(c->number) ? c->number : 0;
  // Error cells also come this way; text that is not a number ends as 0.
  const std::string t = Trim(Without(c->text, ','));
  double d = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), d);
  // The whole text has to be consumed: "1,234.50" gives 1234.5, but "12 days" stops after 12 and
  // gives 0. The finite test is needed because from_chars also accepts "inf" and "nan".
  if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(d)) return 0;
  return d;
}

// A whole number of the sheet (a line or a count of days): rounded, halves
// to even; 0 outside the column's range.
int CellInteger(const report::Sheet& sheet, int row, int col) {
  // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. The range test comes after the
  // rounding and before the cast, since casting an out-of-range double to int is undefined.
  const double d = std::nearbyint(CellNumber(sheet, row, col));
  if (d > std::numeric_limits<int>::max() || d < std::numeric_limits<int>::min()) return 0;
  return static_cast<int>(d);
}

}  // namespace

namespace payroll {
// CellText has internal linkage; this wrapper makes the same reading of a cell callable from other
// source files.
std::string SheetCellText(const report::Sheet& sheet, int row, int col) { return CellText(sheet, row, col); }
}  // namespace payroll

namespace {

// One data row of the sheet, converted in full before the database is touched.
struct TEventRow {
  // Counted from 1, as a spreadsheet shows it, while the reading loop counts from 0.
  int SheetRow = 0;
  int Ln = 0;
  std::string EmployeeNumber, WageCode, Notes;
  TKVRMoney4 Quantity, Income, IncomeExempt, Deduction;
  int OvertimeDays = 0;
  bool Overwrite = false;
};

}  // namespace

std::string TProcessPayroll::FillEventsFromFile(const std::string& FileName,
                                                const std::string& PayrollId,
                                                const std::string& CompanyId) {
  // Reset before the read, so a failed read leaves no count or unmatched rows from an earlier
  // import.
  FEventsImported = 0;
  FEventsUnmatched.clear();
  report::Workbook book;
  try {
    book = report::ReadWorkbookFile(FileName);
  } catch (const std::exception& e) {
    return answer = "Error: El archivo de eventos no se pudo leer: " + std::string(e.what());
  }
  return FillEvents(book, PayrollId, CompanyId);
}

std::string TProcessPayroll::FillEventsFromWorkbook(const std::string& Bytes,
                                                    const std::string& TempDir,
                                                    const std::string& PayrollId,
                                                    const std::string& CompanyId) {
  // Same reset as for an import by file name, because FillEvents itself does not clear these two
  // at its start.
  FEventsImported = 0;
  FEventsUnmatched.clear();
  report::Workbook book;
  try {
    book = report::ReadWorkbookBytes(Bytes, TempDir);
  } catch (const std::exception& e) {
    return answer = "Error: El archivo de eventos no se pudo leer: " + std::string(e.what());
  }
  return FillEvents(book, PayrollId, CompanyId);
}

// Shared by both entry points. It parses the first sheet into memory, then replaces the run's
// events in one transaction. The result is returned and also kept in answer; exceptions derived
// from std::exception while parsing or storing become an "Error: " text.
std::string TProcessPayroll::FillEvents(const report::Workbook& Book, const std::string& PayrollId,
                                        const std::string& CompanyId) {
  const std::string tag = Name + " Import Events";
  if (Book.sheets.empty()) return answer = "Error: El archivo de eventos no tiene hojas";
  const report::Sheet& sheet = Book.sheets.front();
  // The whole sheet first: nothing is deleted for a sheet that cannot be read.
  std::vector<TEventRow> rows;
  try {
    // Row 0 is skipped as the heading. The first row whose employee number is missing or only
    // spaces ends the data, so rows below a gap are not read.
    for (int r = 1;; ++r) {
      TEventRow e;
      e.EmployeeNumber = Without(CellText(sheet, r, 1), ' ');
      if (e.EmployeeNumber.empty()) break;
      e.SheetRow = r + 1;
      e.Ln = CellInteger(sheet, r, 0);
      e.WageCode = CellText(sheet, r, 2);
      e.Quantity = TKVRMoney4::FromDouble(CellNumber(sheet, r, 3));
      e.Income = TKVRMoney4::FromDouble(CellNumber(sheet, r, 4));
      e.IncomeExempt = TKVRMoney4::FromDouble(CellNumber(sheet, r, 5));
      e.Deduction = TKVRMoney4::FromDouble(CellNumber(sheet, r, 6));
      // The notes' column holds 250 characters.
      e.Notes = FirstChars(Without(CellText(sheet, r, 7), ','), 250);
      e.OvertimeDays = CellInteger(sheet, r, 8);
      // Exactly 1 sets the flag, as a number or as the text "1"; other values leave it false.
      e.Overwrite = CellNumber(sheet, r, 9) == 1;
      rows.push_back(std::move(e));
    }
  } catch (const std::exception& e) {
    // The failing row was not added to rows. With 3 rows read, the failure is at index 4, which is
    // sheet row 5, or 3 + 2.
    return answer = "Error: El archivo de eventos tiene un importe fuera de rango (renglón " +
                    std::to_string(rows.size() + 2) + "): " + e.what();
  }
  try {
    if (!KVRUserSession) throw EKVRPayrollError("KVRUserSession no asignada");
    TKVRDatabase0& db = KVRUserSession->KVRDatabase();
    if (!db.DBConnection()->Connected()) db.DBConnect();
    auto open = [&](TKVRQuery& q, const std::string& sql, const TKVRSQLParams& params) {
      // The parameter hides the member of the same name, hence this->.
      this->sql = sql;
      answer = KVRUserSession->OpenDataset(&q, sql, "", "", tag, params);
      if (!IsOk(answer)) throw EKVRPayrollError("(DBs)" + answer);
    };
    // Throws on failure like open, so a failed statement leaves the function before the Commit.
    auto exec = [&](const std::string& sql, const TKVRSQLParams& params) {
      TKVRQuery q(tag);
      answer = KVRUserSession->ExecuteQuery(&q, "/*" + tag + "*/" + sql, params);
      if (!IsOk(answer)) throw EKVRPayrollError("(DBs)" + answer);
    };
    // The old events go only with the new ones in their place.
    TKVRDBTransaction tx(db.DBConnection());
    TKVRQuery run("datasetPayroll");
    // Matching on company as well means that a run of another company is reported as not found.
    open(run, "SELECT [Id], [Status] FROM *database*.[payroll_paychecks_master] WHERE [Id]=? AND [Company]=?",
         {PayrollId, CompanyId});
    if (run.IsEmpty()) return answer = "Error: No se encontro registro con Id=" + PayrollId;
    // Status 9 still accepts an import; 10 and above is refused before anything is deleted.
    if (Integer(run, "Status") >= 10)
      return answer = "Error: La nómina no admite cambios con estatus " +
                      std::to_string(Integer(run, "Status"));
    // The import replaces and does not append, so repeating it does not double the events. A sheet
    // without data rows leaves the run with none.
    exec("DELETE FROM *database*.[payroll_paychecks_events] WHERE [Paycheck_Id]=?", {PayrollId});
    std::map<std::string, std::string> employees, wageTypes;
    auto find = [&](std::map<std::string, std::string>& known, const std::string& key,
                    const char* sql) {
      // An empty id is remembered too, so an unknown key is queried once however many rows repeat
      // it.
      auto it = known.find(key);
      if (it != known.end()) return it->second;
      TKVRQuery q("datasetFind");
      open(q, sql, {CompanyId, key});
      const std::string id = q.IsEmpty() ? std::string() : Text(q, "Id");
      known.emplace(key, id);
      return id;
    };
    for (const TEventRow& e : rows) {
      const std::string employee = find(
          employees, e.EmployeeNumber,
          "SELECT [Id] FROM *database*.[contacts_legal_entities] WHERE [Company]=? AND "
          "[Payroll_Employee]=? ORDER BY [Id]");
      const std::string wage =
          find(wageTypes, e.WageCode,
               "SELECT [Id] FROM *database*.[payroll_wage_types] WHERE [Company]=? AND [Code]=? "
               "ORDER BY [Id]");
      // A row lacking either key is still stored, with status 9 instead of 0, and is listed for
      // the caller. A key that was found is kept; the other goes in as null.
      const bool matched = !employee.empty() && !wage.empty();
      if (!matched) FEventsUnmatched.push_back({e.SheetRow, e.EmployeeNumber, e.WageCode});
      auto keyOrNull = [](const std::string& id) {
        return id.empty() ? TKVRValue::Null() : TKVRValue::Text(id);
      };
      // The values are bound by position and must stay in the order of the column list.
      exec(
          "INSERT INTO *database*.[payroll_paychecks_events] ([Id],[Company],[Paycheck_Id],[Ln],"
          "[Employee_Id],[Wage_Type_Id],[Quantity],[Income],[Income_Exempt],[Deduction],[Notes],"
          "[Overtime_Days],[Overwrite],[Status]) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
          {KVRUserSession->NewId10(), CompanyId, PayrollId, e.Ln, keyOrNull(employee),
           keyOrNull(wage), e.Quantity.ToText(), e.Income.ToText(), e.IncomeExempt.ToText(),
           e.Deduction.ToText(), e.Notes, e.OvertimeDays,
           e.Overwrite ? TKVRValue::Int(1) : TKVRValue::Null(), matched ? 0 : 9});
    }
    tx.Commit();
    // Set after the commit, so a failed import keeps the count of 0. Unmatched rows are included.
    FEventsImported = static_cast<int>(rows.size());
    return answer = "OK";
  } catch (const std::exception& e) {
    // The list grows during the inserts; after a failure it would name rows that were never
    // committed.
    FEventsUnmatched.clear();
    return answer = "Error: " + ClassNameOf(e) + " " + e.what();
  }
}

}  // namespace kvr
