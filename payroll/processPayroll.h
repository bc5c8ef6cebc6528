// The payroll engine: a non-visual process object that a form handler (or
// a batch runner) makes, hands the session, asks for one operation and
// frees. Here: the calculation of one employee in a run (his wage lines
// through the wage types' formulas and the tariffs, the receipt's totals
// and its CFDI source text, all in one transaction) and of a whole run;
// a run's events read from a workbook; seniority, the integrated daily
// wage of one employee or of a company's, and a settlement line.
//
//   TProcessPayroll engine;
//   engine.KVRUserSession = &session;
//   engine.Calc_Payroll_Employee(runId);          // "OK"
//   for (auto& f : engine.FailedEmployees()) ...  // who failed, and why
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Money.h"

namespace kvr {

class TKVRUserSession;
class TKVRQuery;
class TPayrollFormula;
class TKVRSQLParams;
namespace report {
struct Workbook;
}

// A row of an events workbook that named an employee number or a wage-type
// code nobody has: stored with Status 9, merged into nothing.
struct TPayrollEventUnmatched {
  int SheetRow = 0;  // as the sheet numbers it (2 is the first data row)
  std::string EmployeeNumber;
  std::string WageCode;
};

struct TPayrollEmployeeFailure {
  std::string EmployeeId;
  std::string Error;
};

class TProcessPayroll {
 public:
  TProcessPayroll();
  ~TProcessPayroll();
  TProcessPayroll(const TProcessPayroll&) = delete;
  TProcessPayroll& operator=(const TProcessPayroll&) = delete;

  // The session whose data layer runs every statement; not owned.
  TKVRUserSession* KVRUserSession = nullptr;
  // The component's name, the first word of the run-wide operations' tags.
  std::string Name;
  // The lines of the payslip source text of the last employee calculated
  // (after a failure, as far as it got).
  const std::vector<std::string>& Last_Employee_IN1() const { return vIniEmployee; }

  // One employee of a run: every wage line recomputed and stored, the
  // receipt's totals, text, notes and Status 10, in one transaction. "OK";
  // on failure an empty text, nothing written, the error in Answer().
  std::string Execute_Employee(const std::string& EmployeeId, const std::string& PayrollId);
  // Every receipt of the run with Status up to 10. "OK", or "Error: No se
  // encontro registro con Id=" + the id; each employee that failed is in
  // FailedEmployees() with its error, the others are calculated.
  std::string Calc_Payroll_Employee(const std::string& PayRollId);
  const std::vector<TPayrollEmployeeFailure>& FailedEmployees() const { return FFailed; }
  // The status text of the last statement, or the error of the last
  // failed employee.
  const std::string& Answer() const { return answer; }

  // ---- events of a run from a workbook (the first sheet, data from row 2,
  // up to the first row without an employee number): each row an event of
  // the run with its employee and wage type found by number and code in
  // CompanyId, Status 9 when either is not found. The workbook is read
  // whole first, within the reader's limits; then the run's old events are
  // replaced in one transaction, so a workbook that cannot be read, or a
  // failed write, leaves them as they were. "OK" or the error.
  std::string FillEventsFromFile(const std::string& FileName, const std::string& PayrollId,
                                 const std::string& CompanyId);
  // The same for the bytes of an uploaded workbook (xlsx read in memory, a
  // legacy .xls through a private folder under TempDir, removed at once).
  std::string FillEventsFromWorkbook(const std::string& Bytes, const std::string& TempDir,
                                     const std::string& PayrollId, const std::string& CompanyId);
  // The rows of the last import, and those of them left at Status 9.
  int EventsImported() const { return FEventsImported; }
  const std::vector<TPayrollEventUnmatched>& EventsUnmatched() const { return FEventsUnmatched; }

  // ---- seniority and the integrated daily wage
  // Completed years of 365.25 days between the two dates (in either order;
  // a default date is the day 0), at least 1.
  static int Calc_Year_Old(const TKVRDateTime& Start_Date, const TKVRDateTime& Finish_Date);
  // One employee as of Finish_Date: his daily wage times the factor of his
  // benefit table's line for his years, to four decimals, stored with a
  // history row of the wages in force before it, both in one transaction.
  // Nothing without exactly one employee, a benefit table or a line for his
  // years. The empty text; a failed write raises and changes nothing.
  std::string Calc_SDI(const std::string& Contact_Id, const TKVRDateTime& Finish_Date);
  // Every employee of the company of a process row, as of the date its
  // Parameters_1 holds (eight digits, year, month, day). "OK"; a missing
  // row or another date raises before any employee is touched, a failure
  // of one employee raises and keeps those done before.
  std::string Execute_Bulk_Employee_SDI(const std::string& Process_Id);

  // ---- settlements
  // The computed amounts of one settlement line from its employee's wages,
  // seniority and benefit table, every product and quotient to four
  // decimals; the severance parts only for a header of Type 1. "OK", or
  // the error (a line or header at Status 10 or more is not calculated).
  std::string Execute_Settlement(const std::string& SettlementDetailId);

  // ---- batch work, called by a batch runner, never by a form
  // Every approved run (10) of every company, at most 100 by Number: each
  // payslip at 10 queued as a payroll CFDI request ("ECfdi33Eg", "PYIn1")
  // and set to 70 in one transaction; a run whose payslips all went
  // becomes 70. Then the "PayVoucher" requests at 10: the run's payslips
  // printed, each PDF attached as its own one-entry ZIP, the request at 70,
  // or 9 with the error. AnswerBulk(), or "OK" when it is empty; a failed
  // read of the runs raises "(DBs)" + its status.
  std::string Execute_Bulk();
  // The requests that could not be written in the last Execute_Bulk, one
  // line each; their payslips and runs stay at 10 for the next call.
  const std::string& AnswerBulk() const { return FAnswerBulk; }
  // The processed payslips (70 to 74) of a processed run (70 or more) as
  // PDF files under TempDir: the path of the last one, "" without any,
  // "Error: No existe el registro", "Error: La nómina no ha sido aprobada"
  // or "Error: " + the class and the text of a failure. Every file written
  // is in PrintedVouchers(); the session's CompanyId is kept.
  std::string PrintVoucher(const std::string& Paycheck_Master_Id);
  const std::vector<std::string>& PrintedVouchers() const { return FPrinted; }
  // The movement files of a process row's company and period (Parameters_1
  // and Parameters_2, "YYYY-MM-DD"): one line per person whose movement
  // date lies in it, the file zipped as an attachment of the row. "OK" or
  // a text beginning "Error".
  std::string AltaIMSS_File(const std::string& processId);
  std::string BajaIMSS_File(const std::string& processId);
  std::string ModificacionIMSS_File(const std::string& processId);
  std::string Modificaciones_SUA_IMSS_File(const std::string& processId);
  // The wage changes of the workbook zipped in the process row's first
  // attachment, every row in one transaction. "OK", "Archivo ZIP
  // Inválido..." or "Error: ...", nothing changed on any failure.
  std::string Wage_modification_process(const std::string& processId);

 private:
  class TLineValues;
  friend class TLineValues;
  struct TWageType;
  class TPayslipText;

  // ---- statements (tag "processPayroll"); a failure raises "(DBs)" + status
  void Open(TKVRQuery& q, const std::string& sql, const TKVRSQLParams& params);
  void Exec(const std::string& sql, const TKVRSQLParams& params);

  // ---- the formulas
  TKVRMoney4 Calc_Formula(const std::string& text, const char* column);
  TKVRMoney4 Calc_FormulaJoined(const std::string& amount, const std::string& exempt);
  TKVRMoney4 Evaluate(const TPayrollFormula& f, const char* column);
  const TPayrollFormula& Parsed(const std::string& text);
  TKVRMoney4 Calc_Concept_Amount(const std::string& code);
  TKVRMoney4 Calc_Concept_Quantity(const std::string& code);
  // ---- the tariffs (period kind 0 monthly, 1 fifteen-day, 2 fourteen-day)
  TKVRMoney4 Calc_ISR_Net(int kind, TKVRMoney4 amount) const;
  TKVRMoney4 Calc_ISR2018(TKVRMoney4 amount) const;
  TKVRMoney4 Calc_IMSS_Quota(double days) const;

  // ---- the steps of one employee
  void LoadEmployee(const std::string& EmployeeId, const std::string& PayrollId);
  void LoadMonthToDate(const std::string& EmployeeId, const std::string& PayrollId);
  void SetLineVariables();
  void CalcLineAmounts(const TWageType& w);
  void AdjustISR(const TWageType& w);
  void AdjustSubsidy(const TWageType& w);
  void StoreLine();
  void ClassifyLine(const TWageType& w);
  void WriteHead();
  void WriteTotals();
  void StoreReceipt();

  std::string sql;
  std::string answer;
  std::string tmpString;
  // The formula variables of the line being calculated.
  double vVar_DP = 0, vVar_DPT = 0, vVar_DC = 0, vVar_DCT = 0, vVar_SP = 0, vVar_SBC = 0,
         vVar_SDI = 0, vVar_Qty = 0;
  // What the line variables and the tariffs take from the employee and the
  // run: the same on every line of one employee, read at its first line
  // (LoadEmployee forgets them).
  struct TEmployeeBase {
    bool Days = false;
    double DP = 0, DPT = 0, DC = 0, DCT = 0, SP = 0, SBC = 0, SDI = 0;
    bool Tax = false;
    TKVRMoney4 BaseWage;
    int DateTo = 0;
  } FBase;
  std::unique_ptr<TKVRQuery> FWrites;
  std::string FWriteText;
  std::string vVar_CalcNotes;
  TKVRMoney4 vMonthISR, vMonthSubs, vMonthTotIngGravadoAcum;
  bool vAdjustISR = false;
  std::string formula, formulaLimit;
  TKVRMoney4 CalcValue;
  std::string CalcValue2;
  std::unique_ptr<TKVRQuery> datasetPayroll, datasetEmployee, datasetPaychecks_Master,
      datasetPaychecks_Detail, datasetEmployees_All, datasetWageTypes, datasetEmisor,
      datasetPaychecks_Employee, datasetWageAmount;
  TKVRMoney4 TotImpuestosRetenidos;
  std::vector<std::string> vIniEmployee;
  int LnPer = 0, LnDed = 0, LnOtrPago = 0;
  TKVRMoney4 TotIng, TotIngGra, TotIngExe, TotIngOtro, TotDed, TotDedGra, TotDedExe, TotSueldos,
      TotSeparacion, TotSeparacionAcumulable, TotSeparacionNoAcumulable, TotJubilacion;

  // The line being calculated, as it will be stored.
  TKVRMoney4 FQuantity, FIncome, FIncomeExempt, FDeduction;
  std::string FLineType;
  // The wage type whose formula is being evaluated (for its errors).
  const TWageType* FWage = nullptr;
  std::vector<TWageType> FWageTypes;
  std::unique_ptr<TPayslipText> FText;
  std::vector<TPayrollEmployeeFailure> FFailed;
  int FEventsImported = 0;
  std::vector<TPayrollEventUnmatched> FEventsUnmatched;
  std::string Post_Payslip_EInvoice(const std::string& UniqueId, const std::string& SourceText,
                                    const std::string& CompanyId, const std::string& PayslipId);
  std::string AnswerVoucherRequests();
  std::string MovementFile(const std::string& processId, int kind);
  std::string FAnswerBulk;
  std::vector<std::string> FPrinted;
  std::string FillEvents(const report::Workbook& Book, const std::string& PayrollId,
                         const std::string& CompanyId);
  // Formulas parsed once per text for the engine's life.
  std::map<std::string, std::unique_ptr<TPayrollFormula>> FFormulas;
};

}  // namespace kvr
