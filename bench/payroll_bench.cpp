// Loading a preset of 1000 employees and 12 wage types into a run and
// calculating the run, against the same deletions and inserts by prepared
// statements on raw sqlite3 followed by the raw calculation below. The
// payroll engine's run calculation over 100 and 1000 employees of 12 wage lines
// each (the program's session on SQLite: six reads, twelve line writes and
// the receipt's write per employee, each employee in a transaction of its
// own), against the same reads and writes by prepared statements on the
// bare sqlite3 API in the same run (the engine's own read texts, its joins
// and columns, every cell of the lines, and the sum a formula asks for); and 100 000 formula evaluations through
// the parsed tree against the evaluator on the texts with their values
// already written in. The counters give the times and their ratio
// (reported, not gated).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/RawSqliteBeside.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/EditExp.h"
#include "core/session/KVR.UserSession.h"
#include "payroll/KVRPayrollFormula.h"
#include "payroll/KVRPayrollRunLoads.h"
#include "payroll/processPayroll.h"
#include "tests/kit/FormsTestKit.h"

namespace {

using namespace kvr;
using Clock = std::chrono::steady_clock;

// The default size of a run, and also the number of employees put in the preset, so Prepare must
// have stored at least this many before the preset is made.
constexpr int kEmployees = 1000;
// Must equal the number of rows in the table below. Wage types are stored as wt0 to wt11 with the
// codes P001 to P012.
constexpr int kLines = 12;

// The position of a row fixes its code. The fifth row asks for the amounts of P001, the first, and
// the raw side repeats that lookup at index 4, so moving rows means changing RawRun too.
const char* const kFormulas[kLines][3] = {
    // IDT, Amount_Formula, Amount_Exempt_Formula
    {"IG", "DP*SP", ""},
    {"IM", "CANT*SP/8*2", "CANT*SP/8*2"},
    {"IE", "", "DP*SP*0.13"},
    {"IG", "SDI*2", ""},
    {"IG", "CONIMP(P001)*0.1", ""},
    {"IE", "", "SP*0.25"},
    {"IG", "(SP+10)*3", ""},
    {"IG", "TOTINGGR*0.01", ""},
    {"DT", "ISR2018Q(TOTINGGR)", ""},
    {"DG", "IMSS(DP)", ""},
    {"DG", "TOTING*0.05", ""},
    {"IO", "", "-SUBSIDIO2018Q(TOTINGGR)"},
};

// True only for the session's answer OK, which lets the setup below stop at the first statement
// that fails.
bool Exec(TKVRUserSession& s, const std::string& sql, const TKVRSQLParams& values = {}) {
  TKVRQuery q("bench");
  return s.ExecuteQuery(&q, sql, values) == "OK";
}

// Stores the company, one run, the wage types and then, for each employee, the contact, a receipt
// and twelve lines. A run of 1000 employees thus holds 12000 lines. Returns false if any insert
// failed.
bool Prepare(TKVRUserSession& s, int employees = kEmployees) {
  bool ok = Exec(
      s,
      "INSERT INTO *database*.[legal_entities] ([Id],[Company],[Name],[Tax_Id],[Zip_Code]) VALUES "
      "('c1','c1','Empresa','ABC010101XY1','06600')");
  ok = ok && Exec(s,
                  "INSERT INTO *database*.[payroll_paychecks_master] "
                  "([Id],[Company],[Number],[DateTime],[Date_From],"
                  "[Date_To],[Date_Payment],[Days],[Status]) VALUES ('run1','c1',1,'2021-03-16 "
                  "00:00:00','2021-03-01',"
                  "'2021-03-15','2021-03-15',15,0)");
  for (int w = 0; ok && w < kLines; ++w) {
    char code[8];
    // Index 0 gives P001 and index 11 gives P012; the formulas name a wage type by this code, not
    // by its Id.
    std::snprintf(code, sizeof code, "P%03d", w + 1);
    ok = Exec(s,
              "INSERT INTO *database*.[payroll_wage_types] "
              "([Id],[Company],[Code],[Description],[Type],[IDT],"
              "[Amount_Formula],[Amount_Exempt_Formula]) VALUES (?,?,?,?,?,?,?,?)",
              {"wt" + std::to_string(w), "c1", code, std::string("Concepto ") + code, "001",
               kFormulas[w][0], kFormulas[w][1], kFormulas[w][2]});
  }
  // The many inserts per employee share one transaction, which is committed only if all of them
  // succeeded.
  TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
  for (int e = 0; ok && e < employees; ++e) {
    const std::string id = "e" + std::to_string(e);
    // The wages grow with the index, so the employees differ: number 5 has a wage of 305, a base
    // wage of 320 and an integrated daily wage of 319.
    ok = Exec(s,
              "INSERT INTO *database*.[contacts_legal_entities] "
              "([Id],[Company],[Name],[First_Names],[Last_Name],"
              "[Role_Employee],[Payroll_Employee],[Payroll_Date_Start],[Payroll_Wage],[Payroll_"
              "Base_Wage],"
              "[Payroll_Integrated_Daily_Wage]) VALUES (?,?,?,?,?,1,?,'2020-01-01',?,?,?)",
              {id, "c1", "Empleado " + id, "Nombre", "Apellido", "E" + std::to_string(e), 300.0 + e,
               315.0 + e, 314.0 + e}) &&
         Exec(s,
              "INSERT INTO *database*.[payroll_paychecks_employee] "
              "([Id],[Company],[Paycheck_Id],[Employee_Id],"
              "[Paycheck_Number],[Status]) VALUES (?,?,?,?,?,0)",
              {"pe" + std::to_string(e), "c1", "run1", id, e + 1});
    // The underscore keeps the ids apart, as l1_11 and l11_1 show. Only the second line has a
    // quantity, 3, because its formulas are the ones that use CANT.
    for (int l = 0; ok && l < kLines; ++l)
      ok = Exec(s,
                "INSERT INTO *database*.[payroll_paychecks_detail] "
                "([Id],[Company],[Paycheck_Id],[Employee_Id],"
                "[Line],[Wage_Type_Id],[Quantity]) VALUES (?,?,?,?,?,?,?)",
                {"l" + std::to_string(e) + "_" + std::to_string(l), "c1", "run1", id, l + 1,
                 "wt" + std::to_string(l), l == 1 ? 3 : 0});
  }
  if (ok) tx.Commit();
  return ok;
}

// The same reads and writes as the engine's, by prepared statements.
class RawRun {
 public:
  // Prepares each statement once, so the timed calls only bind and step. The alias becomes the
  // schema name in front of every table, so the connection must know the database by that name.
  // Callers check Ok() before the first run.
  RawRun(sqlite3* db, const std::string& alias) : FDb(db) {
    const std::string a = "\"" + alias + "\".";
    // A receipt already calculated has Status 10 and is still taken, so every iteration finds the
    // same employees. One with a higher status would be left out.
    FEmployees = Prep("SELECT Employee_Id, Id FROM " + a +
                      "payroll_paychecks_employee WHERE Paycheck_Id=? "
                      "AND (Status IS NULL OR Status<=10) ORDER BY Paycheck_Number, Id");
    // The engine's own statements, with their joins and columns.
    FEmployee = Prep(
        "SELECT A.Id, A.Company, A.Tax_Id, A.First_Names, A.Last_Name, A.Maternal_Last_Name, A.email, A.Street, "
        "A.External_Number, A.Internal_Number, A.District, A.Place, A.Reference, A.Town, A.State, A.Country, "
        "A.Zip_Code, A.Curp AS CURP, A.Payroll_Social_Security, A.Payroll_Date_Start, A.Payroll_Employee, "
        "A.Payroll_Unionized, A.Payroll_Wage, A.Payroll_Base_Wage, A.Payroll_Integrated_Daily_Wage, "
        "A.Payroll_Workplace_State_Id, A.Treasury_Beneficiary_Bank_Account, B.Description AS "
        "Department_Description, C.SAT_TipoJornada_Id AS Sat_TipoJornada_Id, D.Description AS Job_Title, "
        "E.Description AS Contract_Type, E.SAT_TipoContrato_Id, F.Description AS Period, "
        "F.SAT_PeriodicidadPago_Id, G.Bank AS Bank_Code, H.Regime AS Regime_Code, H.SAT_TipoRegimen_Id FROM " +
        a + "contacts_legal_entities A LEFT JOIN " + a + "departments B ON A.Payroll_Department=B.Id LEFT JOIN " +
        a + "payroll_working_time C ON A.Payroll_Working_Time=C.Id LEFT JOIN " + a +
        "payroll_job_titles D ON A.Payroll_Job_Title=D.Id LEFT JOIN " + a +
        "payroll_contract_types E ON A.Payroll_Contract_Type=E.Id LEFT JOIN " + a +
        "payroll_periods F ON A.Payroll_Period=F.Id LEFT JOIN " + a +
        "banks G ON A.Treasury_Beneficiary_Bank_Id=G.Id LEFT JOIN " + a +
        "payroll_tax_regimes H ON A.Payroll_Tax_Regime=H.Id WHERE A.Id=?");
    FRun = Prep("SELECT * FROM " + a + "payroll_paychecks_master WHERE Id=?");
    // SQLite sorts nulls first in ascending order; the CASE sends lines without a number to the
    // end, and Id settles equal numbers.
    FLines = Prep("SELECT * FROM " + a +
                  "payroll_paychecks_detail WHERE Paycheck_Id=? AND Employee_Id=? "
                  "ORDER BY CASE WHEN Line IS NULL THEN 1 ELSE 0 END, Line, Id");
    FWageTypes = Prep("SELECT Id, Code, Description, IDT, Type, Wage_Special_Code, Quantity_Formula, "
                      "Amount_Formula, Amount_Exempt_Formula, Amount_Limit_Formula, Amount_Limit_Type FROM " +
                      a + "payroll_wage_types WHERE Company=?");
    // The left join keeps the issuer's row even when it has no certificate. The setup stores none,
    // so those columns come back null.
    FIssuer = Prep("SELECT A.*, B.Number AS Certificate_Number, B.ValidFrom, B.ValidTo FROM " + a +
                   "legal_entities A LEFT JOIN " + a +
                   "certificates B ON A.Certificate_Id=B.Id AND B.Company=A.Id WHERE A.Id=?");
    FReceipt = Prep("SELECT * FROM " + a +
                    "payroll_paychecks_employee WHERE Paycheck_Id=? AND Employee_Id=? ORDER BY Id");
    // The sum of a wage type's amounts a formula asks for (CONIMP).
    FConcept = Prep("SELECT D.Income, D.Income_Exempt, D.Deduction FROM " + a + "payroll_paychecks_detail D " +
                    "INNER JOIN " + a +
                    "payroll_wage_types W ON D.Wage_Type_Id=W.Id WHERE D.Paycheck_Id=? AND D.Employee_Id=? "
                    "AND W.Code=?");
    // Keyed by the line's own Id, which the caller takes from the first column of the lines read
    // above.
    FLineWrite = Prep("UPDATE " + a +
                      "payroll_paychecks_detail SET Quantity=?, Income=?, Income_Exempt=?, "
                      "Deduction=?, Type=? WHERE Id=?");
    // Eleven parameters, with the receipt's Id last. Setting Status to 10 keeps the receipt within
    // the filter of the employees' read.
    FReceiptWrite = Prep(
        "UPDATE " + a +
        "payroll_paychecks_employee SET Notes_Calc=?, Source_Text=?, "
        "Total_Incomes_Tax=?, Total_Incomes_Exempt=?, Total_Salaries=?, Total_Deductions=?, "
        "Total_Others=?, Payroll_Wage=?, Payroll_Integrated_Daily_Wage=?, Payroll_Base_Wage=?, "
        "Status=10 WHERE Id=?");
  }
  ~RawRun() {
    for (sqlite3_stmt* s : {FEmployees, FEmployee, FRun, FLines, FWageTypes, FIssuer, FReceipt,
                            FConcept, FLineWrite, FReceiptWrite})
      sqlite3_finalize(s);
  }
  // Covers the prepares and the later writes alike; once false it stays false, so one check after
  // the loop is enough.
  bool Ok() const { return FOk; }
  // Every employee of the run: six reads, the lines' and the receipt's
  // writes in one transaction each.
  size_t operator()(const std::string& run) {
    // The list is read to its end and the cursor reset before any write, because the loop updates
    // the Status of rows in the very table this list comes from.
    std::vector<std::pair<std::string, std::string>> employees;
    Bind(FEmployees, {run});
    while (sqlite3_step(FEmployees) == SQLITE_ROW)
      employees.emplace_back(Col(FEmployees, 0), Col(FEmployees, 1));
    sqlite3_reset(FEmployees);
    // Every receipt gets the same 3000 characters, so the cost of storing a text of that size is
    // counted, but not that of composing one.
    const std::string text(3000, 'x');
    // Counts the rows drained, not the lines. Over the prepared run, each employee adds 12 wage
    // types, one row each from the other four reads and one from the concept sum, 17 in all, so
    // 100 employees give 1700.
    size_t rows = 0;
    for (const auto& [employee, receipt] : employees) {
      // IMMEDIATE takes the write lock at the start, so the employee's reads and writes run under
      // one lock and the first update does not have to ask for it.
      sqlite3_exec(FDb, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
      rows += Drain(FEmployee, {employee}) + Drain(FRun, {run}) + Drain(FWageTypes, {"c1"}) +
              Drain(FIssuer, {"c1"}) + Drain(FReceipt, {run, employee});
      // Every cell of the lines, as the dataset keeps them.
      std::vector<std::vector<std::string>> lines;
      // Here the values must survive the read, since the writes need each line's Id; Drain would
      // throw them away. That is why this read has a loop of its own.
      Bind(FLines, {run, employee});
      while (sqlite3_step(FLines) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int c = 0; c < sqlite3_column_count(FLines); ++c) row.push_back(Col(FLines, c));
        lines.push_back(std::move(row));
      }
      sqlite3_reset(FLines);
      for (size_t l = 0; l < lines.size(); ++l) {
        // The fifth wage type's formula sums the first's amounts.
        if (l == 4) rows += Drain(FConcept, {run, employee, "P001"});
        // The amounts are constants, as no formula is evaluated on this side. The last value is
        // the line's Id, which picks the row to update.
        Bind(FLineWrite, {"1", "100.5", "0", "0", "", lines[l][0]});
        // An update that matches no row also ends with SQLITE_DONE, so this notices errors, not a
        // missing line.
        if (sqlite3_step(FLineWrite) != SQLITE_DONE) FOk = false;
        sqlite3_reset(FLineWrite);
      }
      // The values follow the order of the parameters in the prepared text, so a column added
      // there needs its value at the same place here.
      Bind(FReceiptWrite,
           {"", text, "1000", "10", "1000", "100", "0", "300", "314", "315", receipt});
      if (sqlite3_step(FReceiptWrite) != SQLITE_DONE) FOk = false;
      sqlite3_reset(FReceiptWrite);
      sqlite3_exec(FDb, "COMMIT", nullptr, nullptr, nullptr);
    }
    return rows;
  }

 private:
  // A bad statement prints SQLite's message with its text and leaves a null pointer. The
  // constructor goes on with the others, so one start shows every statement that does not prepare.
  sqlite3_stmt* Prep(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(FDb, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(FDb), sql.c_str());
      FOk = false;
    }
    return s;
  }
  // SQLite numbers parameters from 1, hence k + 1. The values are copied, because callers pass
  // temporary lists that are gone before a later step.
  static void Bind(sqlite3_stmt* s, const std::vector<std::string>& values) {
    for (size_t k = 0; k < values.size(); ++k)
      sqlite3_bind_text(s, static_cast<int>(k) + 1, values[k].c_str(),
                        static_cast<int>(values[k].size()), SQLITE_TRANSIENT);
  }
  // A null cell becomes an empty text, as a std::string cannot be built from a null pointer. Null
  // and empty are therefore the same to the callers.
  static std::string Col(sqlite3_stmt* s, int c) {
    const unsigned char* p = sqlite3_column_text(s, c);
    return p ? reinterpret_cast<const char*>(p) : "";
  }
  // The rows of a read, every cell taken as text, as a dataset keeps them.
  size_t Drain(sqlite3_stmt* s, const std::vector<std::string>& values) {
    Bind(s, values);
    size_t n = 0;
    // One buffer serves all rows of the read: it is cleared for each, so only the copying of the
    // cells is paid for and nothing is kept.
    std::vector<std::string> row;
    while (sqlite3_step(s) == SQLITE_ROW) {
      row.clear();
      for (int c = 0; c < sqlite3_column_count(s); ++c) row.push_back(Col(s, c));
      ++n;
    }
    // Makes the statement ready for the next employee's bindings. SQLite keeps the old bindings
    // over a reset, so each call must supply all of them.
    sqlite3_reset(s);
    return n;
  }
  // Borrowed from the caller; this class finalizes its statements but does not close the
  // connection.
  sqlite3* FDb;
  bool FOk = true;
  sqlite3_stmt *FEmployees = nullptr, *FEmployee = nullptr, *FRun = nullptr, *FLines = nullptr,
               *FWageTypes = nullptr, *FIssuer = nullptr, *FReceipt = nullptr, *FConcept = nullptr,
               *FLineWrite = nullptr, *FReceiptWrite = nullptr;
};

// Times one calculation of the whole run per side and iteration. Both sides leave the receipts in
// a state that the next calculation accepts, so nothing has to be restored in between.
void BM_CalcPayrollEmployeesX12(benchmark::State& state) {
  const int employees = static_cast<int>(state.range(0));
  testkit::TFormsTestKit kit;
  if (kit.Skip()) {
    state.SkipWithError(kit.Why().c_str());
    return;
  }
  TKVRUserSession& s = kit.Session();
  if (!Prepare(s, employees)) {
    state.SkipWithError("the run was not stored");
    return;
  }
  TProcessPayroll engine;
  engine.KVRUserSession = &s;
  // An untimed first calculation, so a broken setup is reported before the raw side is opened. The
  // list of failed employees is checked as well as the answer, and its first error becomes the
  // message.
  if (engine.Calc_Payroll_Employee("run1") != "OK" || !engine.FailedEmployees().empty()) {
    state.SkipWithError(engine.FailedEmployees().empty()
                            ? "the run failed"
                            : engine.FailedEmployees()[0].Error.c_str());
    return;
  }
  const std::string file =
      s.KVRDatabase().DBConnectionProperties.Server + "/" + kit.EntityDatabase() + ".db";
  sqlite3* raw = bench::OpenRawBeside(file, kit.EntityDatabase(), *kit.Session().KVRDatabase().DBConnection());
  // The session's connection and this one write to the same file in turn; a lock still held is
  // waited for, up to 15 seconds.
  sqlite3_busy_timeout(raw, 15000);
  RawRun rawRun(raw, kit.EntityDatabase());
  if (!rawRun.Ok()) {
    state.SkipWithError("the raw statements did not prepare");
    sqlite3_close(raw);
    return;
  }
  double engineTime = 0, rawTime = 0;
  // Lives outside the loop, so it carries the order from one iteration to the next. With three
  // iterations the engine goes first in the first and third.
  long long turn = 0;
  for (auto _ : state) {
    // The two sides take turns at going first.
    const bool engineFirst = turn++ % 2 == 0;
    for (int side = 0; side < 2; ++side) {
      // If the engine goes first, side 0 is the engine and side 1 the raw run. If not, side 0
      // compares true with false and is the raw run, and side 1 is the engine.
      const bool ours = (side == 0) == engineFirst;
      auto t0 = Clock::now();
      if (ours)
        benchmark::DoNotOptimize(bench::Ours([&] { return engine.Calc_Payroll_Employee("run1"); }));
      else
        benchmark::DoNotOptimize(bench::Reference([&] { return rawRun("run1"); }));
      (ours ? engineTime : rawTime) += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
  }
  // Looked at after the loop, so that the check is not part of any measured time.
  if (!engine.FailedEmployees().empty() || !rawRun.Ok())
    state.SkipWithError("a calculation failed");
  const double n = static_cast<double>(state.iterations());
  state.counters["employees"] = employees;
  state.counters["engine_ms"] = engineTime / n;
  state.counters["raw_sqlite3_ms"] = rawTime / n;
  // Above 1 the engine is the slower side. A raw total of zero gives 0 instead of a division by
  // zero.
  state.counters["ratio"] = rawTime > 0 ? engineTime / rawTime : 0;
  sqlite3_close(raw);
}
BENCHMARK(BM_CalcPayrollEmployeesX12)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The preset of the run's employees and wage types.
bool PreparePreset(TKVRUserSession& s) {
  // Relies on Prepare having run, since the preset names its employees e0 to e999 and its wage
  // types wt0 to wt11.
  bool ok = Exec(s, "INSERT INTO *database*.[payroll_presets] ([Id],[Company],[Code],[Description],[Type]) VALUES "
                    "('pre1','c1','QNA','Quincenal',0)");
  TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
  for (int e = 0; ok && e < kEmployees; ++e)
    ok = Exec(s,
              "INSERT INTO *database*.[payroll_preset_employees] ([Id],[Company],[Preset_Id],[Employee_Id]) VALUES "
              "(?,?,?,?)",
              {"pe" + std::to_string(e), "c1", "pre1", "e" + std::to_string(e)});
  // Ln counts from 1 and gives the order in which the wage types are read back and become lines.
  for (int l = 0; ok && l < kLines; ++l)
    ok = Exec(s,
              "INSERT INTO *database*.[payroll_preset_wages] ([Id],[Company],[Preset_Id],[Wage_Type_Id],[Ln]) VALUES "
              "(?,?,?,?,?)",
              {"pw" + std::to_string(l), "c1", "pre1", "wt" + std::to_string(l), l + 1});
  if (ok) tx.Commit();
  return ok;
}

// The preset load's statements by prepared statements: the preset's
// reads, the run's receipts and lines deleted and made again, one
// transaction.
class RawPresetLoad {
 public:
  // Works as in RawRun: everything is prepared once, a failure clears the flag, and the caller has
  // to check it before the first load.
  RawPresetLoad(sqlite3* db, const std::string& alias) : FDb(db) {
    const std::string a = "\"" + alias + "\".";
    FPreset = Prep("SELECT * FROM " + a + "payroll_presets WHERE Id=?");
    FWages = Prep("SELECT Wage_Type_Id, Ln FROM " + a + "payroll_preset_wages WHERE Preset_Id=? ORDER BY Ln");
    // This order decides the receipt numbers. The codes are compared as text, so E0, E1, E10 and
    // E100 get 1, 2, 3 and 4, before E2. The left join keeps a preset employee who has no contact
    // row.
    FEmployees = Prep("SELECT P.Employee_Id FROM " + a + "payroll_preset_employees P LEFT JOIN " + a +
                      "contacts_legal_entities C ON C.Id=P.Employee_Id WHERE P.Preset_Id=? ORDER BY "
                      "C.Payroll_Employee, C.Last_Name, C.Maternal_Last_Name, C.First_Names");
    // Both deletions go by the run, not by who wrote the rows, so they also clear what the engine
    // loaded just before.
    FDelReceipts = Prep("DELETE FROM " + a + "payroll_paychecks_employee WHERE Paycheck_Id=?");
    FDelLines = Prep("DELETE FROM " + a + "payroll_paychecks_detail WHERE Paycheck_Id=?");
    FReceipt = Prep("INSERT INTO " + a +
                    "payroll_paychecks_employee (Id,Company,Paycheck_Id,Employee_Id,Paycheck_Number,Status) "
                    "VALUES (?,?,?,?,?,0)");
    // Quantity, amounts and overwrite columns all start at zero; the calculation that follows
    // fills in the amounts.
    FLine = Prep("INSERT INTO " + a +
                 "payroll_paychecks_detail (Id,Company,Paycheck_Id,Employee_Id,Wage_Type_Id,Line,Quantity,Income,"
                 "Deduction,Income_Overwrite,Deduction_Overwrite) VALUES (?,?,?,?,?,?,0,0,0,0,0)");
  }
  ~RawPresetLoad() {
    for (sqlite3_stmt* s : {FPreset, FWages, FEmployees, FDelReceipts, FDelLines, FReceipt, FLine})
      sqlite3_finalize(s);
  }
  bool Ok() const { return FOk; }
  // Replaces the whole run in one transaction, so another connection sees either the old receipts
  // and lines or the new ones. For 1000 employees and 12 wage types it makes 13000 inserts.
  void operator()(const std::string& preset, const std::string& run) {
    sqlite3_exec(FDb, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // The preset's row is read only for its cost; nothing below uses its values.
    Step(FPreset, {preset});
    // Read once and kept, because the same wage types are inserted again for every employee.
    std::vector<std::pair<std::string, std::string>> wages;
    Text(FWages, preset);
    while (sqlite3_step(FWages) == SQLITE_ROW) wages.emplace_back(Col(FWages, 0), Col(FWages, 1));
    sqlite3_reset(FWages);
    std::vector<std::string> employees;
    Text(FEmployees, preset);
    while (sqlite3_step(FEmployees) == SQLITE_ROW) employees.push_back(Col(FEmployees, 0));
    sqlite3_reset(FEmployees);
    Step(FDelReceipts, {run});
    Step(FDelLines, {run});
    // Receipt numbers start at 1 in every load, unlike the ids, whose counter runs on.
    int number = 0;
    for (const auto& e : employees) {
      ++number;
      // Receipts and lines draw on the same counter: in the first load, receipt r1 is followed by
      // lines l2 to l13, and the next receipt is r14.
      Step(FReceipt, {"r" + std::to_string(++FId), "c1", run, e, std::to_string(number)});
      for (const auto& [wage, ln] : wages) Step(FLine, {"l" + std::to_string(++FId), "c1", run, e, wage, ln});
    }
    sqlite3_exec(FDb, "COMMIT", nullptr, nullptr, nullptr);
  }

 private:
  // Returns null when the text does not prepare, after printing the reason; the flag then keeps
  // the benchmark from using the object.
  sqlite3_stmt* Prep(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(FDb, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(FDb), sql.c_str());
      FOk = false;
    }
    return s;
  }
  // Binds the first parameter only, for the two reads whose rows the caller collects itself.
  static void Text(sqlite3_stmt* s, const std::string& v) {
    sqlite3_bind_text(s, 1, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  // Binds, runs to the end and resets, so the statement can be used again at once. Rows are
  // dropped, and any ending other than SQLITE_DONE clears the flag for good.
  void Step(sqlite3_stmt* s, const std::vector<std::string>& values) {
    for (size_t k = 0; k < values.size(); ++k)
      sqlite3_bind_text(s, static_cast<int>(k) + 1, values[k].c_str(), static_cast<int>(values[k].size()),
                        SQLITE_TRANSIENT);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) FOk = false;
    sqlite3_reset(s);
  }
  // Turns null into an empty text, since the result is a std::string.
  static std::string Col(sqlite3_stmt* s, int c) {
    const unsigned char* p = sqlite3_column_text(s, c);
    return p ? reinterpret_cast<const char*>(p) : "";
  }
  sqlite3* FDb;
  bool FOk = true;
  // Not reset between loads, so an id is not used twice during the life of the object.
  long FId = 0;
  sqlite3_stmt *FPreset = nullptr, *FWages = nullptr, *FEmployees = nullptr, *FDelReceipts = nullptr,
               *FDelLines = nullptr, *FReceipt = nullptr, *FLine = nullptr;
};

// Each iteration loads and calculates with the engine, then does the same on the raw side. Both
// begin by replacing the run's contents, so neither builds on the other's rows.
void BM_PresetLoadAndCalc1000x12(benchmark::State& state) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) {
    state.SkipWithError(kit.Why().c_str());
    return;
  }
  TKVRUserSession& s = kit.Session();
  // The order matters: the preset refers to employees and wage types that Prepare stores.
  if (!Prepare(s) || !PreparePreset(s)) {
    state.SkipWithError("the run or the preset was not stored");
    return;
  }
  const std::string file = s.KVRDatabase().DBConnectionProperties.Server + "/" + kit.EntityDatabase() + ".db";
  sqlite3* raw = bench::OpenRawBeside(file, kit.EntityDatabase(), *kit.Session().KVRDatabase().DBConnection());
  sqlite3_busy_timeout(raw, 15000);
  RawPresetLoad rawLoad(raw, kit.EntityDatabase());
  RawRun rawRun(raw, kit.EntityDatabase());
  if (!rawLoad.Ok() || !rawRun.Ok()) {
    state.SkipWithError("the raw statements did not prepare");
    sqlite3_close(raw);
    return;
  }
  TProcessPayroll engine;
  engine.KVRUserSession = &s;
  double engineTime = 0, rawTime = 0;
  bool failed = false;
  for (auto _ : state) {
    auto t0 = Clock::now();
    TPayrollLoadResult r;
    // Once failed is set, the short circuit skips all later engine calls. Their times then mean
    // nothing, but the benchmark is marked as an error after the loop. An answer of OK with
    // nothing loaded counts as a failure too.
    failed = failed || PayrollPresetToPaychecks(s, "bench", "pre1", "run1", "", r) != "OK" || !r.Loaded;
    failed = failed || engine.Calc_Payroll_Employee("run1") != "OK" || !engine.FailedEmployees().empty();
    auto t1 = Clock::now();
    rawLoad("pre1", "run1");
    // Has to follow the load: it calculates the receipts just inserted with Status 0, which its
    // employees' read accepts.
    benchmark::DoNotOptimize(rawRun("run1"));
    auto t2 = Clock::now();
    engineTime += std::chrono::duration<double, std::milli>(t1 - t0).count();
    rawTime += std::chrono::duration<double, std::milli>(t2 - t1).count();
  }
  // The raw flags cover every step of every iteration, so a write that failed early is still seen
  // here.
  if (failed || !rawLoad.Ok() || !rawRun.Ok()) state.SkipWithError("a load or a calculation failed");
  const double n = static_cast<double>(state.iterations());
  state.counters["engine_ms"] = engineTime / n;
  state.counters["raw_sqlite3_ms"] = rawTime / n;
  state.counters["ratio"] = rawTime > 0 ? engineTime / rawTime : 0;
  sqlite3_close(raw);
}
BENCHMARK(BM_PresetLoadAndCalc1000x12)->Unit(benchmark::kMillisecond)->Iterations(3);

// Formulas with their variables, and the same texts with the values written
// in, as the evaluator takes them.
class BenchValues : public TPayrollFormulaValues {
 public:
  // These numbers must equal the ones written into the second column of the formulas below, or the
  // two sides would evaluate different expressions. DP is 15 here, for example, and DP*SP stands
  // there as 15*300.5.
  double Variable(TPayrollVariable v) override {
    switch (v) {
      case TPayrollVariable::DP:
        return 15;
      case TPayrollVariable::SP:
        return 300.5;
      case TPayrollVariable::SBC:
        return 315.23;
      case TPayrollVariable::SDI:
        return 314.12;
      case TPayrollVariable::CANT:
        return 3;
      case TPayrollVariable::TOTINGGR:
        return 4507.5;
      default:
        return 0;
    }
  }
  // Answers every call with an empty amount, whatever the function or its arguments.
  TKVRMoney4 Call(TPayrollCall, double, const std::string&) override { return {}; }
};

// Compares evaluating a parsed tree with evaluating a text. In each pair, the second text is the
// first with its variables already replaced by their values.
void BM_Formulas100000(benchmark::State& state) {
  const char* const formulas[][2] = {
      {"DP*SP", "15*300.5"},
      {"CANT*SP/8*2", "3*300.5/8*2"},
      {"(SP+10)*3-TOTINGGR/2", "(300.5+10)*3-4507.5/2"},
      {"SQRT(SBC)*DP+ABS(-SDI)", "SQRT(315.23)*15+ABS(-314.12)"},
      {"DP*SP*0.13+SDI*2-1.5^2", "15*300.5*0.13+314.12*2-1.5^2"},
  };
  // Must match the number of pairs above, as it bounds the index. With 5, each formula is
  // evaluated 20000 times per side in an iteration.
  constexpr int kCount = 5;
  std::vector<TPayrollFormula> parsed;
  // Parsing happens once, before the loop, so the measured time of this side is evaluation alone.
  for (const auto& f : formulas) parsed.emplace_back(f[0]);
  BenchValues values;
  TEditExp exp;
  double formulaTime = 0, editExpTime = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int k = 0; k < 100000; ++k)
      benchmark::DoNotOptimize(
          EvaluatePayrollFormula(parsed[static_cast<size_t>(k % kCount)], values).Value);
    auto t1 = Clock::now();
    for (int k = 0; k < 100000; ++k) {
      // The evaluator is one reused object that gets a new text on every turn, so assigning the
      // text is part of its measured time.
      exp.Text = formulas[k % kCount][1];
      benchmark::DoNotOptimize(exp.Value());
    }
    auto t2 = Clock::now();
    formulaTime += std::chrono::duration<double, std::milli>(t1 - t0).count();
    editExpTime += std::chrono::duration<double, std::milli>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["formulas_ms"] = formulaTime / n;
  state.counters["editexp_ms"] = editExpTime / n;
  // Below 1 the parsed tree is the faster side; the test avoids dividing by zero.
  state.counters["ratio"] = editExpTime > 0 ? formulaTime / editExpTime : 0;
}
BENCHMARK(BM_Formulas100000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

KVR_BESIDE_MAIN()
