// The payroll engine: a non-visual process object that a form handler (or
// a batch runner) makes, hands the session, asks for one operation and
// frees. Here: the calculation of one employee in a run (his wage lines
// through the wage types' formulas and the tariffs, the receipt's totals
// and its CFDI source text, all in one transaction) and of a whole run.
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

#include "core/foundation/KVR.Money.h"

namespace kvr {

class TKVRUserSession;
class TKVRQuery;
class TPayrollFormula;
class TKVRSQLParams;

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
  // Formulas parsed once per text for the engine's life.
  std::map<std::string, std::unique_ptr<TPayrollFormula>> FFormulas;
};

}  // namespace kvr
