/*
 * Calculates the receipts of a payroll run one employee at a time, each in a transaction of his
 * own. Calc_Payroll_Employee lists the receipts still open and hands them to Execute_Employee,
 * which loads the records, writes the head of the payslip text, and then evaluates, stores and
 * classifies the lines in order. The running totals are members that the formulas of later lines
 * read, so the order of the lines changes the result. The text is a list of lines whose totals are
 * marked early and filled once all lines are known.
 */
#include "payroll/processPayroll.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/EditExp.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "payroll/KVRPayrollFormula.h"
#include "payroll/KVRPayrollSeniority.h"
#include "payroll/KVRPayrollTariffs.h"
#include "payroll/KVRPayrollValues.h"

namespace kvr {

using namespace payroll;

namespace {

const char* const kTag = "processPayroll";
// These two marks go into the line's Type column through StoreLine and are compared in
// ClassifyLine, where they send a line to the opposite side of the payslip. Rows already stored
// carry them, so changing a text here would orphan those rows.
const char* const kSubsidyExcess = "SUBSExceso";
const char* const kISRExcess = "ISRExceso";

// A formula that is no formula: its text is the whole error.
class EKVRPayrollFormulaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Goes through a double and fixes no number of decimals, while F2 formats the amount itself with
// two. The sections use G and the document totals use F2.
std::string G(TKVRMoney4 m) { return FloatToStrGeneral(m.ToDouble()); }
std::string G(double v) { return FloatToStrGeneral(v); }
std::string F2(TKVRMoney4 m) { return m.ToString(2); }

// Drops each character of s that appears in chars: "AB-12 C" without "- " gives "AB12C".
std::string Without(const std::string& s, const std::string& chars) {
  std::string out;
  for (char c : s)
    if (chars.find(c) == std::string::npos) out += c;
  return out;
}

}  // namespace

// ---- the wage types of the company, looked up in memory

struct TProcessPayroll::TWageType {
  std::string Id, Code, Description, IDT, Type, Special;
  std::string QuantityFormula, AmountFormula, ExemptFormula, LimitFormula;
  // With 1, what the exempt amount exceeds the cap by becomes the taxed income; with other values
  // that excess is dropped (see CalcLineAmounts).
  int LimitType = 0;
};

// ---- the payslip text: a list of lines, the amounts known only at the
// end marked and filled in their place

class TProcessPayroll::TPayslipText {
 public:
  // Keeps a reference, not a copy: the vector must outlive this object, and whatever is written
  // here shows in it at once.
  explicit TPayslipText(std::vector<std::string>& lines) : FLines(lines) {}
  void Section(std::string_view name) {
    std::string& l = FLines.emplace_back();
    l.reserve(name.size() + 2);
    l += '[';
    l += name;
    l += ']';
  }
  // A value's control characters become blanks: no value can add a key or
  // a section.
  void Key(std::string_view key, std::string_view value) {
    std::string& l = FLines.emplace_back();
    l.reserve(key.size() + 1 + value.size());
    l += key;
    l += '=';
    AppendClean(l, value);
  }
  // Takes the line as it is, with no cleaning, so it suits only text built from numbers and
  // constants; values from the database go through Key.
  void Line(const std::string& line) { FLines.push_back(line); }
  void Blank() { FLines.emplace_back(); }
  // Writes "key=" with nothing after it and returns its index for Fill. The index stays good
  // because lines are only ever appended, never inserted or removed.
  size_t Mark(std::string_view key) {
    Key(key, {});
    return FLines.size() - 1;
  }
  // Appends to what the line already holds, so a mark is to be filled once; a second call would
  // run both values together.
  void Fill(size_t line, std::string_view value) { AppendClean(FLines[line], value); }
  std::string Text() const {
    // Two extra per line for the CR and LF, so the text is built in one allocation.
    size_t size = 0;
    for (const auto& l : FLines) size += l.size() + 2;
    std::string t;
    t.reserve(size);
    for (const auto& l : FLines) {
      t += l;
      t += "\r\n";
    }
    return t;
  }
  // Cleans only what it appends, from the old end of the string on. The cast to unsigned matters:
  // bytes of accented letters are above 127 and, as a signed char, would be negative and turned
  // into blanks. A value "a", CR, LF, "[X]" becomes "a  [X]" on the same line.
  static void AppendClean(std::string& to, std::string_view v) {
    const size_t at = to.size();
    to += v;
    for (size_t k = at; k < to.size(); ++k)
      if (static_cast<unsigned char>(to[k]) < 32 || to[k] == 127) to[k] = ' ';
  }
  // Indexes of the marked lines, set by WriteHead and used by WriteTotals. Until then they are 0,
  // which is the first section's own line, so the head must be written before any Fill.
  size_t SubTotal = 0, Descuento = 0, Total = 0, ValorUnitario = 0, Importe = 0,
         ConceptoDescuento = 0, TotalPercepciones = 0, TotalDeducciones = 0, TotalOtrosPagos = 0;

 private:
  std::vector<std::string>& FLines;
};

// ---- what the names of a formula stand for on the line being calculated

class TProcessPayroll::TLineValues : public TPayrollFormulaValues {
 public:
  // Takes a snapshot of the tax state for one evaluation. Evaluate builds a new object each time,
  // so the taxed total copied here includes the lines classified so far. Base wage and end date do
  // not change between lines and are read from the datasets once per employee, then kept in FBase
  // until LoadEmployee resets it.
  explicit TLineValues(TProcessPayroll& e) : E(e) {
    S.AdjustISR = e.vAdjustISR;
    S.TotIngGra = e.TotIngGra;
    S.MonthTotIngGravadoAcum = e.vMonthTotIngGravadoAcum;
    S.MonthISR = e.vMonthISR;
    S.MonthSubs = e.vMonthSubs;
    if (!e.FBase.Tax) {
      e.FBase.BaseWage = Amount(*e.datasetEmployee, "Payroll_Base_Wage");
      e.FBase.DateTo = DayOf(*e.datasetPaychecks_Master, "Date_To").YMD();
      e.FBase.Tax = true;
    }
    S.BaseWage = e.FBase.BaseWage;
    S.DateTo = e.FBase.DateTo;
  }
  double Variable(TPayrollVariable v) override {
    switch (v) {
      case TPayrollVariable::DP:
        return E.vVar_DP;
      case TPayrollVariable::DPT:
        return E.vVar_DPT;
      case TPayrollVariable::DC:
        return E.vVar_DC;
      case TPayrollVariable::DCT:
        return E.vVar_DCT;
      case TPayrollVariable::SP:
        return E.vVar_SP;
      case TPayrollVariable::SBC:
        return E.vVar_SBC;
      case TPayrollVariable::SDI:
        return E.vVar_SDI;
      case TPayrollVariable::CANT:
        return E.vVar_Qty;
      case TPayrollVariable::TOTINGGRACUM:
        return E.vMonthTotIngGravadoAcum.ToDouble();
      case TPayrollVariable::TOTINGGR:
        return E.TotIngGra.ToDouble();
      case TPayrollVariable::TOTINGEX:
        return E.TotIngExe.ToDouble();
      case TPayrollVariable::TOTING:
        return E.TotIng.ToDouble();
      case TPayrollVariable::TOTDEDGR:
        return E.TotDedGra.ToDouble();
      case TPayrollVariable::TOTDEDEX:
        return E.TotDedExe.ToDouble();
      case TPayrollVariable::TOTDED:
        return E.TotDed.ToDouble();
      case TPayrollVariable::TOTISRACUM:
        return E.vMonthISR.ToDouble();
      case TPayrollVariable::TOTSUBSACUM:
        return E.vMonthSubs.ToDouble();
    }
    return 0;
  }
  // CONIMP and CONCANT query the stored lines of the same employee and run, so they see earlier
  // lines as just recalculated and later ones as they were before this calculation. The remaining
  // calls are tax functions that work from the argument and the snapshot.
  TKVRMoney4 Call(TPayrollCall c, double argument, const std::string& code) override {
    if (c == TPayrollCall::CONIMP) return E.Calc_Concept_Amount(code);
    if (c == TPayrollCall::CONCANT) return E.Calc_Concept_Quantity(code);
    return PayrollTaxCall(c, argument, S);
  }
  const TPayrollTaxState* TaxState() const override { return &S; }

 private:
  TProcessPayroll& E;
  TPayrollTaxState S;
};

// ---- the engine

TProcessPayroll::TProcessPayroll()
    : datasetPayroll(std::make_unique<TKVRQuery>("datasetPayroll")),
      datasetEmployee(std::make_unique<TKVRQuery>("datasetEmployee")),
      datasetPaychecks_Master(std::make_unique<TKVRQuery>("datasetPaychecks_Master")),
      datasetPaychecks_Detail(std::make_unique<TKVRQuery>("datasetPaychecks_Detail")),
      datasetEmployees_All(std::make_unique<TKVRQuery>("datasetEmployees_All")),
      datasetWageTypes(std::make_unique<TKVRQuery>("datasetWageTypes")),
      datasetEmisor(std::make_unique<TKVRQuery>("datasetEmisor")),
      datasetPaychecks_Employee(std::make_unique<TKVRQuery>("datasetPaychecks_Employee")),
      datasetWageAmount(std::make_unique<TKVRQuery>("datasetWageAmount")) {}

// Defined here because the nested types are complete only in this file, and destroying the owned
// payslip text needs its full type.
TProcessPayroll::~TProcessPayroll() = default;

// Every read of the calculation passes here so that a failed statement cannot look like an empty
// result: it throws, and Execute_Employee turns that into the employee's error. The text and the
// answer stay in sql and answer.
void TProcessPayroll::Open(TKVRQuery& q, const std::string& text, const TKVRSQLParams& params) {
  sql = text;
  answer = KVRUserSession->OpenDataset(&q, text, "", "", kTag, params);
  if (!IsOk(answer)) throw EKVRPayrollError("(DBs)" + answer);
}

// Same rule as Open for writes: a failure throws, which ends the employee before the commit.
void TProcessPayroll::Exec(const std::string& text, const TKVRSQLParams& params) {
  sql = text;
  // One query for every write: a line's write runs twelve times an employee.
  if (!FWrites) FWrites = std::make_unique<TKVRQuery>(kTag);
  // The tag goes in front as an SQL comment. The member string is reused to spare an allocation
  // per write, while sql keeps the statement without the tag.
  FWriteText.assign("/*").append(kTag).append("*/").append(text);
  answer = KVRUserSession->ExecuteQuery(FWrites.get(), FWriteText, params);
  if (!IsOk(answer)) throw EKVRPayrollError("(DBs)" + answer);
}

// ---- formulas

const TPayrollFormula& TProcessPayroll::Parsed(const std::string& text) {
  // Each distinct text is parsed once and kept, invalid ones included; the key is the exact text,
  // so "DP*SP" and "DP * SP" are two entries. The formulas are held by pointer, so a reference
  // returned earlier stays good when the map grows.
  auto it = FFormulas.find(text);
  if (it == FFormulas.end())
    it = FFormulas.emplace(text, std::make_unique<TPayrollFormula>(text)).first;
  return *it->second;
}

// Expects a formula already found valid. A fault while evaluating does not stop the employee: it
// is added to the notes with the column and the wage type's code, and the calculation goes on. A
// text that does not parse is the callers' matter, and they throw.
TKVRMoney4 TProcessPayroll::Evaluate(const TPayrollFormula& f, const char* column) {
  TLineValues values(*this);
  const TPayrollFormulaValue v = EvaluatePayrollFormula(f, values);
  if (v.Fault != editexp::TExpFault::None)
    vVar_CalcNotes += std::string(" ") + column + " de " +
                      (FWage ? Trim(FWage->Code) : std::string()) + ": " +
                      editexp::ExpFaultText(v.Fault) + ", vale 0";
  return v.Value;
}

// An invalid formula throws its own exception type, so that its message reaches the user with no
// prefix; the employee then gets none of his lines stored.
TKVRMoney4 TProcessPayroll::Calc_Formula(const std::string& text, const char* column) {
  formula = text;
  const TPayrollFormula& f = Parsed(text);
  if (!f.Valid())
    throw EKVRPayrollFormulaError(PayrollFormulaError(column, FWage ? Trim(FWage->Code) : std::string(), f));
  return Evaluate(f, column);
}

// A deduction's two texts are parsed as one formula: "SP*" and "0.05" give "SP*0.05", though the
// first alone would be refused. Both texts are still passed to the error function beside the
// joined formula, and an evaluation fault is noted under Amount_Formula.
TKVRMoney4 TProcessPayroll::Calc_FormulaJoined(const std::string& amount,
                                               const std::string& exempt) {
  formula = amount + exempt;
  const TPayrollFormula& f = Parsed(formula);
  if (!f.Valid())
    throw EKVRPayrollFormulaError(
        PayrollJoinedFormulaError(FWage ? Trim(FWage->Code) : std::string(), amount, exempt, f));
  return Evaluate(f, "Amount_Formula");
}

// Adds taxed, exempt and deducted amounts of the lines with this code, for the run and employee of
// the current detail row: a line with 100 taxed and 50 exempt gives 150. Several lines of the code
// add up, and none gives zero. Needs the detail cursor on a row.
TKVRMoney4 TProcessPayroll::Calc_Concept_Amount(const std::string& code) {
  CalcValue2 = code;
  // Summed in the amount type: exact on both databases.
  Open(*datasetWageAmount,
       "SELECT D.[Income], D.[Income_Exempt], D.[Deduction] FROM "
       "*database*.[payroll_paychecks_detail] D "
       "INNER JOIN *database*.[payroll_wage_types] W ON D.[Wage_Type_Id]=W.[Id] "
       "WHERE D.[Paycheck_Id]=? AND D.[Employee_Id]=? AND W.[Code]=?",
       {Text(*datasetPaychecks_Detail, "Paycheck_Id"),
        Text(*datasetPaychecks_Detail, "Employee_Id"), code});
  TKVRMoney4 sum;
  for (datasetWageAmount->First(); !datasetWageAmount->Eof(); datasetWageAmount->Next())
    sum += Amount(*datasetWageAmount, "Income") + Amount(*datasetWageAmount, "Income_Exempt") +
           Amount(*datasetWageAmount, "Deduction");
  return sum;
}

// Like Calc_Concept_Amount, but adds the quantities: two lines of 3 and 2 give 5.
TKVRMoney4 TProcessPayroll::Calc_Concept_Quantity(const std::string& code) {
  CalcValue2 = code;
  Open(*datasetWageAmount,
       "SELECT D.[Quantity] FROM *database*.[payroll_paychecks_detail] D "
       "INNER JOIN *database*.[payroll_wage_types] W ON D.[Wage_Type_Id]=W.[Id] "
       "WHERE D.[Paycheck_Id]=? AND D.[Employee_Id]=? AND W.[Code]=?",
       {Text(*datasetPaychecks_Detail, "Paycheck_Id"),
        Text(*datasetPaychecks_Detail, "Employee_Id"), code});
  TKVRMoney4 sum;
  for (datasetWageAmount->First(); !datasetWageAmount->Eof(); datasetWageAmount->Next())
    sum += Amount(*datasetWageAmount, "Quantity");
  return sum;
}

// The result can be negative, when the subsidy exceeds the tax; AdjustISR takes the positive side
// and AdjustSubsidy the negative one. The tariff year is fixed, so the run's date plays no part.
TKVRMoney4 TProcessPayroll::Calc_ISR_Net(int kind, TKVRMoney4 amount) const {
  return PayrollNetTax(PayrollTariff(2018, static_cast<TPayrollPeriodKind>(kind)), amount, false);
}

TKVRMoney4 TProcessPayroll::Calc_ISR2018(TKVRMoney4 amount) const {
  return PayrollNetTax(PayrollTariff(2018, TPayrollPeriodKind::Monthly), amount, true);
}

// The wage comes from the loaded employee and the UMA from the run's last day, so LoadEmployee
// must have run first.
TKVRMoney4 TProcessPayroll::Calc_IMSS_Quota(double days) const {
  return PayrollIMSSQuota(Amount(*datasetEmployee, "Payroll_Base_Wage"),
                          PayrollUMA(DayOf(*datasetPaychecks_Master, "Date_To").YMD()), days);
}

// ---- one employee

void TProcessPayroll::LoadEmployee(const std::string& EmployeeId, const std::string& PayrollId) {
  // Drops the values cached for the previous employee; without this his wages and days would be
  // used for the next one.
  FBase = TEmployeeBase();
  // 1. The employee with the descriptions and SAT keys of his catalogues.
  Open(*datasetEmployee,
       "SELECT A.[Id], A.[Company], A.[Tax_Id], A.[First_Names], A.[Last_Name], "
       "A.[Maternal_Last_Name], "
       "A.[email], A.[Street], A.[External_Number], A.[Internal_Number], A.[District], A.[Place], "
       "A.[Reference], A.[Town], A.[State], A.[Country], A.[Zip_Code], A.[Curp] AS [CURP], "
       "A.[Payroll_Social_Security], A.[Payroll_Date_Start], A.[Payroll_Employee], "
       "A.[Payroll_Unionized], "
       "A.[Payroll_Wage], A.[Payroll_Base_Wage], A.[Payroll_Integrated_Daily_Wage], "
       "A.[Payroll_Workplace_State_Id], A.[Treasury_Beneficiary_Bank_Account], "
       "B.[Description] AS [Department_Description], C.[SAT_TipoJornada_Id] AS "
       "[Sat_TipoJornada_Id], "
       "D.[Description] AS [Job_Title], E.[Description] AS [Contract_Type], "
       "E.[SAT_TipoContrato_Id], "
       "F.[Description] AS [Period], F.[SAT_PeriodicidadPago_Id], G.[Bank] AS [Bank_Code], "
       "H.[Regime] AS [Regime_Code], H.[SAT_TipoRegimen_Id] "
       "FROM *database*.[contacts_legal_entities] A "
       "LEFT JOIN *database*.[departments] B ON A.[Payroll_Department]=B.[Id] "
       "LEFT JOIN *database*.[payroll_working_time] C ON A.[Payroll_Working_Time]=C.[Id] "
       "LEFT JOIN *database*.[payroll_job_titles] D ON A.[Payroll_Job_Title]=D.[Id] "
       "LEFT JOIN *database*.[payroll_contract_types] E ON A.[Payroll_Contract_Type]=E.[Id] "
       "LEFT JOIN *database*.[payroll_periods] F ON A.[Payroll_Period]=F.[Id] "
       "LEFT JOIN *database*.[banks] G ON A.[Treasury_Beneficiary_Bank_Id]=G.[Id] "
       "LEFT JOIN *database*.[payroll_tax_regimes] H ON A.[Payroll_Tax_Regime]=H.[Id] "
       "WHERE A.[Id]=?",
       {EmployeeId});
  // Only a missing employee stops here. The catalogues are LEFT JOINed, so one without a
  // department or bank still loads, with those columns null.
  if (datasetEmployee->IsEmpty())
    throw EKVRPayrollError("No se encontro el empleado con Id=" + EmployeeId);
  // 2. The run.
  Open(*datasetPaychecks_Master, "SELECT * FROM *database*.[payroll_paychecks_master] WHERE [Id]=?",
       {PayrollId});
  if (datasetPaychecks_Master->IsEmpty())
    throw EKVRPayrollError("No se encontro registro con Id=" + PayrollId);
  // Turns on the monthly adjustment: LoadMonthToDate then adds up the month's other runs, and
  // lines marked ISR or SUBSI are computed from the month instead of from their formulas.
  vAdjustISR = Integer(*datasetPaychecks_Master, "Payroll_Tax_Adjusted") == 1;
  // Wage types and issuer follow the run's company, not the one on the employee's record.
  const std::string company = Text(*datasetPaychecks_Master, "Company");
  // 3. His lines in the run, by line number (lines without one last), then
  // by id: the same order on every database.
  Open(*datasetPaychecks_Detail,
       "SELECT * FROM *database*.[payroll_paychecks_detail] WHERE [Paycheck_Id]=? AND "
       "[Employee_Id]=? "
       "ORDER BY CASE WHEN [Line] IS NULL THEN 1 ELSE 0 END, [Line], [Id]",
       {PayrollId, EmployeeId});
  // 4. The wage types of the run's company.
  Open(
      *datasetWageTypes,
      "SELECT [Id], [Code], [Description], [IDT], [Type], [Wage_Special_Code], [Quantity_Formula], "
      "[Amount_Formula], [Amount_Exempt_Formula], [Amount_Limit_Formula], [Amount_Limit_Type] "
      "FROM *database*.[payroll_wage_types] WHERE [Company]=?",
      {company});
  // FWage points into this vector, so it must be null while the list is rebuilt; Execute_Employee
  // clears it before loading.
  FWageTypes.clear();
  for (datasetWageTypes->First(); !datasetWageTypes->Eof(); datasetWageTypes->Next()) {
    TWageType w;
    w.Id = Text(*datasetWageTypes, "Id");
    w.Code = Text(*datasetWageTypes, "Code");
    w.Description = Text(*datasetWageTypes, "Description");
    w.IDT = Text(*datasetWageTypes, "IDT");
    w.Type = Text(*datasetWageTypes, "Type");
    w.Special = Text(*datasetWageTypes, "Wage_Special_Code");
    w.QuantityFormula = Text(*datasetWageTypes, "Quantity_Formula");
    w.AmountFormula = Text(*datasetWageTypes, "Amount_Formula");
    w.ExemptFormula = Text(*datasetWageTypes, "Amount_Exempt_Formula");
    w.LimitFormula = Text(*datasetWageTypes, "Amount_Limit_Formula");
    w.LimitType = static_cast<int>(Integer(*datasetWageTypes, "Amount_Limit_Type"));
    FWageTypes.push_back(std::move(w));
  }
  // 5. The issuer and its certificate (one of its own).
  Open(*datasetEmisor,
       "SELECT A.*, B.[Number] AS [Certificate_Number], B.[ValidFrom], B.[ValidTo] "
       "FROM *database*.[legal_entities] A LEFT JOIN *database*.[certificates] B "
       "ON A.[Certificate_Id]=B.[Id] AND B.[Company]=A.[Id] WHERE A.[Id]=?",
       {company});
  // 6. His receipt in the run.
  Open(*datasetPaychecks_Employee,
       "SELECT * FROM *database*.[payroll_paychecks_employee] WHERE [Paycheck_Id]=? AND "
       "[Employee_Id]=? "
       "ORDER BY [Id]",
       {PayrollId, EmployeeId});
  // Without a receipt there is no row for StoreReceipt to update, so the calculation stops before
  // writing anything. If there are several, the order by Id makes the first one the receipt used.
  if (datasetPaychecks_Employee->IsEmpty())
    throw EKVRPayrollError("No se encontro el recibo del empleado " + EmployeeId +
                           " en la nómina " + PayrollId);
}

// Adds up what the employee's other runs of the month withheld as ISR, paid as subsidy and had as
// taxed income. Needs the run loaded, since both the flag and the month come from it.
void TProcessPayroll::LoadMonthToDate(const std::string& EmployeeId, const std::string& PayrollId) {
  // Zeroed before the early return, so an employee without the adjustment does not inherit the
  // sums of the one before.
  vMonthISR = vMonthSubs = vMonthTotIngGravadoAcum = TKVRMoney4();
  if (!vAdjustISR) return;
  const TDay to = DayOf(*datasetPaychecks_Master, "Date_To");
  if (!to.Valid) throw EKVRPayrollError("la nómina no tiene Fecha Hasta para el ajuste mensual");
  const int y = to.At.Year, m = to.At.Month;
  // The month is a half-open range, from its first day up to but not including the first of the
  // next, which needs no month lengths and takes in dates with a time. A run ending on 2024-12-15
  // gives 2024-12-01 to 2025-01-01.
  const std::string from = std::to_string(y) + "-" + TwoDigits(m) + "-01";
  const std::string until =
      m == 12 ? std::to_string(y + 1) + "-01-01" : std::to_string(y) + "-" + TwoDigits(m + 1) + "-01";
  const std::string company = Text(*datasetPaychecks_Master, "Company");
  // The employee's other runs of the same month, of any status; bound and
  // checked like every other statement.
  const std::string others =
      "INNER JOIN *database*.[payroll_paychecks_master] M ON D.[Paycheck_Id]=M.[Id] "
      "INNER JOIN *database*.[payroll_wage_types] W ON D.[Wage_Type_Id]=W.[Id] "
      "WHERE D.[Employee_Id]=? AND M.[Id]<>? AND M.[Company]=? AND M.[Date_To]>=? AND "
      "M.[Date_To]<? "
      "AND W.[Wage_Special_Code]=?";
  TKVRQuery q("datasetMonth");
  Open(q, "SELECT D.[Deduction] FROM *database*.[payroll_paychecks_detail] D " + others,
       {EmployeeId, PayrollId, company, from, until, "ISR"});
  for (q.First(); !q.Eof(); q.Next()) vMonthISR += Amount(q, "Deduction");
  Open(
      q,
      "SELECT D.[Income], D.[Income_Exempt] FROM *database*.[payroll_paychecks_detail] D " + others,
      {EmployeeId, PayrollId, company, from, until, "SUBSI"});
  for (q.First(); !q.Eof(); q.Next())
    vMonthSubs += Amount(q, "Income") + Amount(q, "Income_Exempt");
  // Taxed income comes from the receipts' stored total, not from the lines, so another run counts
  // with what StoreReceipt last wrote for it.
  Open(q,
       "SELECT E.[Total_Incomes_Tax] FROM *database*.[payroll_paychecks_employee] E "
       "INNER JOIN *database*.[payroll_paychecks_master] M ON E.[Paycheck_Id]=M.[Id] "
       "WHERE E.[Employee_Id]=? AND M.[Id]<>? AND M.[Company]=? AND M.[Date_To]>=? AND "
       "M.[Date_To]<?",
       {EmployeeId, PayrollId, company, from, until});
  for (q.First(); !q.Eof(); q.Next()) vMonthTotIngGravadoAcum += Amount(q, "Total_Incomes_Tax");
}

// Computes the variables once per employee and copies them for each line. The T variants leave out
// the days of the run before the employee started. For a run from the 1st to the 15th with Days 15
// and a start on the 6th: before is 5, DP 15, DPT 10, DC 15 and DCT 10.
void TProcessPayroll::SetLineVariables() {
  TEmployeeBase& b = FBase;
  if (!b.Days) {
    const TDataSet& run = *datasetPaychecks_Master;
    const TDay from = DayOf(run, "Date_From"), to = DayOf(run, "Date_To");
    const TDay start = DayOf(*datasetEmployee, "Payroll_Date_Start");
    // Stays 0 when either date is missing or he started on or before the run's first day; then DPT
    // equals DP and DCT equals DC.
    double before = 0;
    if (start.Valid && from.Valid && from.Whole() < start.Whole())
      before = start.Whole() - from.Whole();
    const double days = static_cast<double>(Integer(run, "Days"));
    // Whole days between the two dates, with any part of a day cut off; the last day is not
    // counted here, hence the + 1 below.
    const double span = std::trunc(std::fabs(to.Ole() - from.Ole()));
    b.DP = days;
    b.DPT = days - before;
    b.DC = span + 1;
    b.DCT = span - before + 1;
    b.SP = Number(*datasetEmployee, "Payroll_Wage");
    b.SBC = Number(*datasetEmployee, "Payroll_Base_Wage");
    b.SDI = Number(*datasetEmployee, "Payroll_Integrated_Daily_Wage");
    b.Days = true;
  }
  vVar_DP = b.DP;
  vVar_DPT = b.DPT;
  vVar_DC = b.DC;
  vVar_DCT = b.DCT;
  vVar_SP = b.SP;
  vVar_SBC = b.SBC;
  vVar_SDI = b.SDI;
}

// Works out quantity, cap and amounts of the current line into FQuantity, FIncome, FIncomeExempt,
// FDeduction and FLineType. These come in with the stored values, so whatever a branch does not
// set, such as a captured amount, is kept and stored again.
void TProcessPayroll::CalcLineAmounts(const TWageType& w) {
  const TDataSet& line = *datasetPaychecks_Detail;
  // Quantity: its formula unless the captured one is kept; it is CANT.
  if (!w.QuantityFormula.empty() && Integer(line, "Quantity_Overwrite") == 0)
    FQuantity = Calc_Formula(w.QuantityFormula, "Quantity_Formula");
  // Set even when the quantity was captured, and before the amounts, because their formulas and
  // the cap may use CANT.
  vVar_Qty = FQuantity.ToDouble();
  // Amounts: nothing to compute without an amount or exempt formula.
  if ((w.AmountFormula + w.ExemptFormula).empty()) return;
  TKVRMoney4 excess;
  formulaLimit = w.LimitFormula;
  // A blank cap becomes 9,999,999,999, which stands for no cap and lets the comparisons below run
  // without a special case. Spaces alone count as blank.
  const TKVRMoney4 limit = Trim(w.LimitFormula).empty()
                               ? TKVRMoney4::FromInteger(9999999999)
                               : Calc_Formula(w.LimitFormula, "Amount_Limit_Formula");
  // The first letter decides between income and deduction. A blank kind, or another letter,
  // matches neither branch and leaves the amounts as they were.
  const char kind = w.IDT.empty() ? ' ' : w.IDT[0];
  if (kind == 'I') {
    // Tested before the overwrite flag, so with the adjustment on the subsidy is computed even
    // where the income was captured, and the cap is not applied to it.
    if (vAdjustISR && w.Special == "SUBSI") {
      AdjustSubsidy(w);
      return;
    }
    if (Integer(line, "Income_Overwrite") == 0) {
      // Taxed and exempt amounts are capped separately, each against the full limit, and rounded
      // to the cent afterwards.
      TKVRMoney4 taxed = Calc_Formula(w.AmountFormula, "Amount_Formula");
      if (taxed > limit) taxed = limit;
      FIncome = Money4RoundToCent(taxed);
      TKVRMoney4 exempt = Calc_Formula(w.ExemptFormula, "Amount_Exempt_Formula");
      if (exempt > limit) {
        excess = exempt - limit;
        exempt = limit;
      }
      FIncomeExempt = Money4RoundToCent(exempt);
      // Here the excess replaces the result of the amount formula, even when it is zero. With an
      // exempt result of 1500 and a cap of 1000, the line gets 1000 exempt and 500 taxed.
      if (w.LimitType == 1) FIncome = Money4RoundToCent(excess);
    }
    // Done for captured incomes too: an income line never deducts, and a mark left by an earlier
    // adjusted calculation must not reach ClassifyLine.
    FDeduction = TKVRMoney4();
    FLineType.clear();
  } else if (kind == 'D' && Integer(line, "Deduction_Overwrite") == 0) {
    // Inside the overwrite test, unlike the subsidy: a captured ISR deduction is kept and not
    // adjusted.
    if (vAdjustISR && w.Special == "ISR") {
      AdjustISR(w);
      return;
    }
    // The two texts are one formula here, so there is a single result to cap and no exempt part;
    // the income fields are zeroed below.
    TKVRMoney4 deduction = Calc_FormulaJoined(w.AmountFormula, w.ExemptFormula);
    if (deduction > limit) deduction = limit;
    FDeduction = Money4RoundToCent(deduction);
    FLineType.clear();
    FIncome = FIncomeExempt = TKVRMoney4();
  }
}

// Computes the tax of the whole month and charges only what the other runs have not withheld.
// Taxed income is what the lines so far have added, so this line has to come after the incomes.
// Tax of 900 with 600 withheld deducts 300; tax of 400 with 600 withheld gives 200 back as exempt
// income, marked as ISR excess.
void TProcessPayroll::AdjustISR(const TWageType&) {
  const TKVRMoney4 month = TotIngGra + vMonthTotIngGravadoAcum;
  const TKVRMoney4 net = Calc_ISR_Net(0, month);
  vVar_CalcNotes += " Ing.Ant:" + G(vMonthTotIngGravadoAcum) + " Ing.Actual:" + G(TotIngGra) +
                    " Ing.Mes:" + G(month) + " ISR.Ant:" + G(vMonthISR);
  // A negative net is subsidy, not tax, and counts as nothing due on this side.
  const TKVRMoney4 due = net > TKVRMoney4() ? net : TKVRMoney4();
  FIncome = TKVRMoney4();
  if (due > vMonthISR) {
    CalcValue = Money4RoundToCent(due - vMonthISR);
    FIncomeExempt = TKVRMoney4();
    FDeduction = CalcValue;
    FLineType.clear();
  } else {
    // Also reached when both are equal: the line is then zero, and Execute_Employee skips it
    // before its mark is looked at.
    CalcValue = Money4RoundToCent(vMonthISR - due);
    FIncomeExempt = CalcValue;
    FDeduction = TKVRMoney4();
    FLineType = kISRExcess;
  }
}

// The mirror of AdjustISR for the negative side of the net tax. A net of -250 means 250 of subsidy
// for the month: with 100 already paid the line pays 150 as exempt income, and with 400 already
// paid it deducts 150, marked as subsidy excess.
void TProcessPayroll::AdjustSubsidy(const TWageType&) {
  const TKVRMoney4 month = TotIngGra + vMonthTotIngGravadoAcum;
  const TKVRMoney4 net = Calc_ISR_Net(0, month);
  vVar_CalcNotes += " Ing.Ant:" + G(vMonthTotIngGravadoAcum) + " Ing.Actual:" + G(TotIngGra) +
                    " Ing.Mes:" + G(month) + " Sub.Ant:" + G(vMonthSubs);
  const TKVRMoney4 due = net > TKVRMoney4() ? TKVRMoney4() : -net;
  FIncome = TKVRMoney4();
  if (due > vMonthSubs) {
    CalcValue = Money4RoundToCent(due - vMonthSubs);
    FIncomeExempt = CalcValue;
    FDeduction = TKVRMoney4();
    FLineType.clear();
  } else {
    CalcValue = Money4RoundToCent(vMonthSubs - due);
    FIncomeExempt = TKVRMoney4();
    FDeduction = CalcValue;
    // No mark when nothing is to be returned, so a zero subsidy line that still goes to the
    // payslip is classified as an ordinary payment and not as a deduction.
    FLineType = CalcValue.IsZero() ? "" : kSubsidyExcess;
  }
}

// Updates the row under the detail cursor, so it must run before the cursor moves. It also has to
// come before the next line is calculated, since CONIMP and CONCANT read the stored rows. An empty
// mark is stored as null.
void TProcessPayroll::StoreLine() {
  Exec(
      "UPDATE *database*.[payroll_paychecks_detail] SET [Quantity]=?, [Income]=?, "
      "[Income_Exempt]=?, "
      "[Deduction]=?, [Type]=? WHERE [Id]=?",
      {FQuantity.ToText(), FIncome.ToText(), FIncomeExempt.ToText(), FDeduction.ToText(),
       FLineType.empty() ? TKVRValue::Null() : TKVRValue::Text(FLineType),
       Text(*datasetPaychecks_Detail, "Id")});
}

// Writes the sections that do not depend on the lines and marks the amounts that do. All four
// loaded records are read here, so LoadEmployee comes first; the marks are filled by WriteTotals.
void TProcessPayroll::WriteHead() {
  TPayslipText& t = *FText;
  const TDataSet& run = *datasetPaychecks_Master;
  const TDataSet& emp = *datasetEmployee;
  const TDataSet& iss = *datasetEmisor;
  const TDataSet& rec = *datasetPaychecks_Employee;
  const std::string number = std::to_string(Integer(run, "Number"));

  t.Section("Comprobante");
  t.Key("Version", "3.3");
  t.Key("Serie", "NM");
  // Run number and receipt number: run 12, receipt 3 gives "12.3".
  t.Key("Folio", number + "." + std::to_string(Integer(rec, "Paycheck_Number")));
  t.Key("Fecha", "**fecha**");
  t.Key("FormaPago", "99");
  // The certificate must be there and valid on the run's date.
  const std::string cert = Text(iss, "Certificate_Number");
  // A missing or expired certificate does not stop the calculation: the message takes the place of
  // the number, or follows it, and shows in the payslip text. A run dated exactly at either end of
  // the validity is accepted.
  std::string certificate = cert;
  if (cert.empty()) {
    certificate = "**¡ERROR!** Sin certificado";
  } else {
    const double at = DayOf(run, "DateTime").Ole();
    if (at < DayOf(iss, "ValidFrom").Ole() || at > DayOf(iss, "ValidTo").Ole())
      certificate = cert + " **¡ERROR!** Fuera de vigencia";
  }
  t.Key("noCertificado", certificate);
  // Marked and not written, because the amounts are known only after the last line; the position
  // in the section still has to be this one.
  t.SubTotal = t.Mark("SubTotal");
  t.Descuento = t.Mark("Descuento");
  t.Key("MotivoDescuento", "");
  t.Key("Moneda", "MXN");
  t.Total = t.Mark("Total");
  t.Key("TipoDeComprobante", "N");
  t.Key("MetodoPago", "PUE");
  t.Key("LugarExpedicion", Trim(Text(iss, "Zip_Code")));
  t.Blank();

  t.Section("Emisor");
  t.Key("RFC", Without(Text(iss, "Tax_Id"), "- "));
  t.Key("Nombre", Text(iss, "Name"));
  // Pairs of payslip key and column, used for both issuer and employee, so each column named here
  // must exist in both results.
  const char* const address[][2] = {{"Calle", "Street"},
                                    {"NoExterior", "External_Number"},
                                    {"NoInterior", "Internal_Number"},
                                    {"Colonia", "District"},
                                    {"Localidad", "Place"},
                                    {"Referencia", "Reference"},
                                    {"Municipio", "Town"},
                                    {"Estado", "State"},
                                    {"Pais", "Country"},
                                    {"CodigoPostal", "Zip_Code"}};
  for (const auto& a : address) t.Key(a[0], Text(iss, a[1]));
  t.Key("RegimenFiscal", Text(iss, "SAT_RegimenFiscal_Id"));
  t.Blank();

  t.Section("Receptor");
  t.Key("RFC", Text(emp, "Tax_Id"));
  t.Key("Nombre", Text(emp, "First_Names") + " " + Text(emp, "Last_Name") + " " +
                      Text(emp, "Maternal_Last_Name"));
  for (const auto& a : address) t.Key(a[0], Text(emp, a[1]));
  t.Key("UsoCFDI", "P01");
  t.Blank();

  t.Section("Concepto1");
  t.Key("ClaveProdServ", "84111505");
  t.Key("Cantidad", "1");
  t.Key("ClaveUnidad", "ACT");
  t.Key("NoIdentificacion", "");
  t.Key("Descripcion", "Pago de nómina");
  t.ValorUnitario = t.Mark("ValorUnitario");
  t.Importe = t.Mark("Importe");
  t.ConceptoDescuento = t.Mark("Descuento");
  t.Blank();

  t.Section("Nomina");
  t.Key("TipoDeComprobante", "nomina");
  t.Key("Version", "1.2");
  t.Key("TipoNomina", "O");
  t.Key("FechaPago", FormatD(DayOf(run, "Date_Payment")));
  t.Key("FechaInicialPago", FormatD(DayOf(run, "Date_From")));
  t.Key("FechaFinalPago", FormatD(DayOf(run, "Date_To")));
  t.Key("NumDiasPagados", std::to_string(Integer(run, "Days")));
  t.TotalPercepciones = t.Mark("TotalPercepciones");
  t.TotalDeducciones = t.Mark("TotalDeducciones");
  t.TotalOtrosPagos = t.Mark("TotalOtrosPagos");
  t.Blank();

  t.Section("NominaEmisor");
  t.Key("Curp", Text(iss, "Curp"));
  t.Key("RegistroPatronal", Text(iss, "Payroll_Employer_Record"));
  t.Key("RFCPatronOrigen", "");
  t.Blank();
  t.Section("NominaEmisorEntidadSNCF");
  t.Key("EntidadSNCFOrigenRecurso", "");
  t.Key("EntidadSNCFMontoRecursoPropio", "");
  t.Blank();

  t.Section("NominaReceptor");
  t.Key("CURP", Text(emp, "CURP"));
  t.Key("NumSeguridadSocial", Text(emp, "Payroll_Social_Security"));
  const TDay start = DayOf(emp, "Payroll_Date_Start");
  t.Key("FechaInicioRelLaboral", FormatD(start));
  // Weeks from the start to the run's last day, that day counted.
  const TDay to = DayOf(run, "Date_To");
  if (start.Valid && to.Valid) {
    // A start on the 1st and a last day on the 14th are 14 days and give P2W; 13 days give P1W,
    // since a week begun is not counted. Rounding first removes any time of day in the dates.
    const double days = std::nearbyint(to.Ole() - start.Ole()) + 1;
    t.Line("Antiguedad= P" + std::to_string(static_cast<std::int64_t>(std::trunc(days / 7))) + "W");
  } else {
    t.Key("Antiguedad", "");
  }
  t.Key("TipoContrato", Text(emp, "SAT_TipoContrato_Id"));
  // The key is left out altogether for the others, not written with a "No".
  if (Integer(emp, "Payroll_Unionized") == 1) t.Key("Sindicalizado", "Si");
  t.Key("TipoJornada", Text(emp, "Sat_TipoJornada_Id"));
  t.Key("TipoRegimen", Text(emp, "SAT_TipoRegimen_Id"));
  t.Key("NumEmpleado", Text(emp, "Payroll_Employee"));
  t.Key("Departamento", Text(emp, "Department_Description"));
  t.Key("Puesto", Text(emp, "Job_Title"));
  t.Key("RiesgoPuesto", std::to_string(Integer(iss, "Payroll_Employer_Working_Risk")));
  t.Key("PeriodicidadPago", Text(emp, "SAT_PeriodicidadPago_Id"));
  t.Key("Banco", Text(emp, "Bank_Code"));
  t.Key("CuentaBancaria", Text(emp, "Treasury_Beneficiary_Bank_Account"));
  t.Key("SalarioBaseCotApor", G(Number(emp, "Payroll_Base_Wage")));
  t.Key("SalarioDiarioIntegrado", G(Number(emp, "Payroll_Integrated_Daily_Wage")));
  t.Key("ClaveEntFed", Text(emp, "Payroll_Workplace_State_Id"));
  t.Key("Ext_SalarioPeriodo", G(Number(emp, "Payroll_Wage")));
  t.Blank();
}

// Adds the line to the totals and writes its payslip section, numbered by its own counter for
// incomes, deductions and other payments. Uses the amounts as CalcLineAmounts left them. The
// totals changed here are what the formulas of the following lines read.
void TProcessPayroll::ClassifyLine(const TWageType& w) {
  TPayslipText& t = *FText;
  // Also right for a kind of one letter: "D" stays "D" and falls to the last branch, which looks
  // only at the first letter.
  const std::string idt2 = w.IDT.substr(0, 2);
  const std::string type = Trim(w.Type);
  const std::string quantity = G(FQuantity);
  auto otherPayment = [&](const std::string& kind, TKVRMoney4 amount) {
    ++LnOtrPago;
    t.Section("NominaOtroPago" + std::to_string(LnOtrPago));
    t.Key("TipoOtroPago", kind);
    t.Key("Clave", Trim(w.Code));
    t.Key("Concepto", w.Description);
    t.Key("Importe", G(amount));
    t.Key("Ext_Cantidad", quantity);
    t.Blank();
  };
  auto deduction = [&](const std::string& kind) {
    ++LnDed;
    t.Section("NominaDeduccion" + std::to_string(LnDed));
    t.Key("TipoDeduccion", kind);
    t.Key("Clave", w.Code);
    t.Key("Concepto", w.Description);
    t.Key("Importe", G(FDeduction));
    t.Key("Ext_Cantidad", quantity);
    t.Blank();
  };
  // The marks come before the kind because they reverse it: an ISR line with excess has a
  // deduction kind but pays money, and by its kind it would count as a deduction of zero.
  if (FLineType == kISRExcess) {
    TotIngOtro += FIncomeExempt;
    otherPayment("001", FIncomeExempt);
  } else if (FLineType == kSubsidyExcess) {
    TotDed += FDeduction;
    deduction("071");
  } else if (idt2 == "IG" || idt2 == "IE" || idt2 == "IM") {
    const TKVRMoney4 whole = FIncome + FIncomeExempt;
    const bool separation = type == "022" || type == "023" || type == "025";
    const bool retirement = type == "039" || type == "044";
    // Each income goes to just one of the three totals: separation, retirement or salaries.
    // Separation is also split into its taxed and exempt parts for the section of its own in
    // WriteTotals.
    if (separation) {
      TotSeparacion += whole;
      TotSeparacionAcumulable += FIncome;
      TotSeparacionNoAcumulable += FIncomeExempt;
    } else if (retirement) {
      TotJubilacion += whole;
    } else {
      TotSueldos += whole;
    }
    // Other payments are not added here, so TOTINGGR and the monthly adjustment see only the taxed
    // part of these three kinds.
    TotIngGra += FIncome;
    TotIngExe += FIncomeExempt;
    TotIng = TotIngGra + TotIngExe;
    ++LnPer;
    t.Section("NominaPercepcion" + std::to_string(LnPer));
    t.Key("TipoPercepcion", w.Type);
    t.Key("Clave", Trim(w.Code));
    t.Key("Concepto", w.Description);
    t.Key("ImporteGravado", G(FIncome));
    t.Key("ImporteExento", G(FIncomeExempt));
    if (!separation && !retirement) t.Key("Ext_Cantidad", quantity);
    t.Blank();
    // Numbered after the income it details: the fourth income's overtime section ends in "4.1".
    if (w.Type == "019") {
      t.Section("NominaPercepcionHorasExtra" + std::to_string(LnPer) + ".1");
      t.Key("TipoHoras", "01");
      t.Key("Dias", G(Number(*datasetPaychecks_Detail, "Overtime_Days")));
      t.Key("HorasExtra", quantity);
      t.Key("ImportePagado", G(FIncome));
      t.Blank();
    }
  } else if (idt2 == "IO") {
    const TKVRMoney4 whole = FIncome + FIncomeExempt;
    // Taxed and exempt parts are paid as one amount and kept out of TotIng until WriteTotals.
    TotIngOtro += whole;
    otherPayment(w.Type, whole);
    if (w.Type == "002") {
      t.Section("NominaOtroPagoSubsidioAlEmpleo" + std::to_string(LnOtrPago));
      t.Key("SubsidioCausado", G(whole));
      t.Blank();
    }
  } else if (!w.IDT.empty() && w.IDT[0] == 'D') {
    TotDed += FDeduction;
    // Type 002 is counted twice on purpose: within all deductions and by itself, so that
    // WriteTotals can get the others by subtraction.
    if (w.Type == "002") TotImpuestosRetenidos += FDeduction;
    deduction(w.Type);
  }
}

// Writes the closing sections and fills the marks of the head. Runs once per employee, after the
// last line: a second call would append to the filled marks and add the other payments to TotIng
// again.
void TProcessPayroll::WriteTotals() {
  TPayslipText& t = *FText;
  const TDataSet& run = *datasetPaychecks_Master;
  const TDataSet& emp = *datasetEmployee;
  const std::string number = std::to_string(Integer(run, "Number"));
  if (!TotSeparacion.IsZero()) {
    t.Section("NominaPercepcionesSeparacionIndemnizacion");
    t.Key("TotalPagado", G(TotSeparacion));
    // The complement requires both: the years of service to the run's last
    // day and the last ordinary monthly wage, thirty days of the daily wage.
    const TDay start = DayOf(emp, "Payroll_Date_Start"), to = DayOf(run, "Date_To");
    // Without both dates the key is still written, with 0 years.
    t.Key("NumAñosServicio",
          std::to_string(start.Valid && to.Valid ? PayrollServiceYears(start.At, to.At) : 0));
    // A daily wage of 400.50 gives 12015.
    t.Key("UltimoSueldoMensOrd", G((Amount(emp, "Payroll_Wage") * 30).RoundTo(2)));
    t.Key("IngresoAcumulable", G(TotSeparacionAcumulable));
    t.Key("IngresoNoAcumulable", G(TotSeparacionNoAcumulable));
    t.Blank();
  }
  t.Section("NominaPercepciones");
  t.Key("TotalGravado", G(TotIngGra));
  t.Key("TotalExento", G(TotIngExe));
  t.Key("TotalSueldos", G(TotSueldos));
  if (!TotSeparacion.IsZero()) t.Key("TotalSeparacionIndemnizacion", G(TotSeparacion));
  if (!TotJubilacion.IsZero()) t.Key("TotalJubilacionPensionRetiro", G(TotJubilacion));
  t.Blank();
  t.Section("NominaDeducciones");
  // Deductions of 900 with 600 of withheld tax leave 300 here. Each of the two keys is left out
  // when its amount is zero, while the section's heading is always written.
  if (const TKVRMoney4 others = TotDed - TotImpuestosRetenidos; !others.IsZero())
    t.Key("TotalOtrasDeducciones", G(others));
  if (!TotImpuestosRetenidos.IsZero()) t.Key("TotalImpuestosRetenidos", G(TotImpuestosRetenidos));
  t.Blank();
  t.Section("Extras");
  t.Key("idUnico", "PY" + number + "-" + Text(emp, "Payroll_Employee") + "-" +
                       Text(*datasetPaychecks_Employee, "Id"));
  t.Key("Correo", Text(emp, "email"));
  t.Blank();
  // The document's totals; from here TotIng holds the other payments too.
  t.Fill(t.TotalPercepciones, F2(TotIng));
  // The totals by group must be filled before TotIng changes two lines down. With 10000 of
  // incomes, 500 of other payments and 1200 of deductions, the incomes total stays 10000, the
  // subtotal is 10500, the discount 1200 and the total 9300.
  t.Fill(t.TotalDeducciones, F2(TotDed));
  t.Fill(t.TotalOtrosPagos, F2(TotIngOtro));
  TotIng = TotIng + TotIngOtro;
  t.Fill(t.SubTotal, F2(TotIng));
  t.Fill(t.Descuento, F2(TotDed));
  t.Fill(t.Total, F2(TotIng - TotDed));
  t.Fill(t.ValorUnitario, F2(TotIng));
  t.Fill(t.Importe, F2(TotIng));
  t.Fill(t.ConceptoDescuento, F2(TotDed));
  const std::string name = Text(emp, "First_Names") + " " + Text(emp, "Last_Name") + " " +
                           Text(emp, "Maternal_Last_Name");
  t.Section("eMail");
  t.Key("SendTo", Text(emp, "email"));
  t.Key("SendSubject", "CFDI Nómina: NM-" + number);
  // Line breaks are written as *CR* because Key would turn real ones into blanks; the body stays
  // one line of the text.
  t.Key("SendBody", "Anexamos CFDI Nómina *CR**CR*Emisor: " + Text(*datasetEmisor, "Name") +
                        "*CR*Receptor: " + name + "*CR*Comprobante: NM" + number +
                        "*CR*Periodo: " + FormatDMY(DayOf(run, "Date_From")) + " al " +
                        FormatDMY(DayOf(run, "Date_To")));
}

// Stores the text, totals and wages used. The taxed total is what LoadMonthToDate reads when
// another run of the month is adjusted. Status 10 is still within what Calc_Payroll_Employee
// selects, so the receipt can be calculated again.
void TProcessPayroll::StoreReceipt() {
  const TDataSet& emp = *datasetEmployee;
  // The notes' column holds 200 characters.
  Exec(
      "UPDATE *database*.[payroll_paychecks_employee] SET [Notes_Calc]=?, [Source_Text]=?, "
      "[Total_Incomes_Tax]=?, [Total_Incomes_Exempt]=?, [Total_Salaries]=?, [Total_Deductions]=?, "
      "[Total_Others]=?, [Payroll_Wage]=?, [Payroll_Integrated_Daily_Wage]=?, "
      "[Payroll_Base_Wage]=?, "
      "[Status]=10 WHERE [Id]=?",
      {FirstChars(vVar_CalcNotes, 200), FText->Text(), TotIngGra.ToText(), TotIngExe.ToText(),
       TotSueldos.ToText(), TotDed.ToText(), TotIngOtro.ToText(),
       Amount(emp, "Payroll_Wage").ToText(), Amount(emp, "Payroll_Integrated_Daily_Wage").ToText(),
       Amount(emp, "Payroll_Base_Wage").ToText(), Text(*datasetPaychecks_Employee, "Id")});
}

// Calculates one employee completely or leaves his stored data as it was. Returns "OK", or an
// empty string with the error in answer; no standard exception gets out.
std::string TProcessPayroll::Execute_Employee(const std::string& EmployeeId,
                                              const std::string& PayrollId) {
  answer.clear();
  vIniEmployee.clear();
  // Built on the list just emptied, so the lines of the previous employee do not end up in this
  // text.
  FText = std::make_unique<TPayslipText>(vIniEmployee);
  FWage = nullptr;
  try {
    if (!KVRUserSession) throw EKVRPayrollError("KVRUserSession no asignada");
    TKVRDatabase0& db = KVRUserSession->KVRDatabase();
    if (!db.DBConnection()->Connected()) db.DBConnect();
    // Lines and receipt together or not at all; on SQLite the write lock
    // is taken at once, so the reads below see what the writes will change.
    TKVRDBTransaction tx(db.DBConnection());
    // The order matters: the month's sums need the run, and the head needs all records. The notes
    // and totals are then cleared before the first line adds to them.
    LoadEmployee(EmployeeId, PayrollId);
    LoadMonthToDate(EmployeeId, PayrollId);
    WriteHead();
    vVar_CalcNotes.clear();
    LnPer = LnDed = LnOtrPago = 0;
    TotIng = TotIngGra = TotIngExe = TotIngOtro = TotDed = TotDedGra = TotDedExe = TotSueldos =
        TotSeparacion = TotSeparacionAcumulable = TotSeparacionNoAcumulable = TotJubilacion =
            TotImpuestosRetenidos = TKVRMoney4();
    // Used below to keep a subsidy line of zero in the payslip.
    const std::string regime = Text(*datasetEmployee, "SAT_TipoRegimen_Id");
    TKVRQuery& lines = *datasetPaychecks_Detail;
    for (lines.First(); !lines.Eof(); lines.Next()) {
      const std::string wageId = Text(lines, "Wage_Type_Id");
      const TWageType* w = nullptr;
      // Ids are matched without regard to case, and an empty id matches nothing, not even a wage
      // type with an empty one.
      for (const auto& c : FWageTypes)
        if (!wageId.empty() && c.Id.size() == wageId.size() &&
            std::equal(c.Id.begin(), c.Id.end(), wageId.begin(), [](char a, char b) {
              return std::tolower(static_cast<unsigned char>(a)) ==
                     std::tolower(static_cast<unsigned char>(b));
            })) {
          w = &c;
          break;
        }
      // Starts from the stored values, so amounts captured by hand survive when no formula
      // replaces them.
      FQuantity = Amount(lines, "Quantity");
      FIncome = Amount(lines, "Income");
      FIncomeExempt = Amount(lines, "Income_Exempt");
      FDeduction = Amount(lines, "Deduction");
      FLineType = Text(lines, "Type");
      if (!w) {
        // A wage type gone from the catalogue: the line is worth nothing.
        FQuantity = FIncome = FIncomeExempt = FDeduction = TKVRMoney4();
        StoreLine();
        continue;
      }
      // Gives error messages and notes the code of the wage type. It is set back to null after the
      // line, and at the start of each employee in case an exception skipped that.
      FWage = w;
      SetLineVariables();
      CalcLineAmounts(*w);
      // Before the zero test, so a line that now comes to nothing also overwrites its old amounts.
      StoreLine();
      FWage = nullptr;
      // Lines worth nothing are left out of the payslip, except the employment subsidy of regime
      // 02, which is written even at zero.
      if ((FIncome + FIncomeExempt + FDeduction).IsZero() &&
          !(regime == "02" && w->IDT == "IO" && w->Type == "002"))
        continue;
      ClassifyLine(*w);
    }
    // Rounded only after the last line, so the formulas worked with the totals as they
    // accumulated, and before they are written and stored.
    TotIngGra = Money4RoundToCent(TotIngGra);
    TotIngExe = Money4RoundToCent(TotIngExe);
    TotSueldos = Money4RoundToCent(TotSueldos);
    TotSeparacion = Money4RoundToCent(TotSeparacion);
    TotJubilacion = Money4RoundToCent(TotJubilacion);
    WriteTotals();
    StoreReceipt();
    // The last step that can fail: an exception anywhere above leaves the transaction without its
    // commit, and "OK" is set only after it.
    tx.Commit();
    answer = "OK";
    return "OK";
  } catch (const EKVRPayrollFormulaError& e) {
    // The text is already complete for the user, so it gets neither the "Error:" prefix nor the
    // class name that other exceptions do. This handler must stay first, as the next one would
    // catch it too.
    answer = e.what();
  } catch (const std::exception& e) {
    answer = "Error: " + ClassNameOf(e) + " " + e.what();
  }
  return "";
}

// "OK" means the run was gone through, not that every receipt succeeded: the employees that failed
// are in FFailed with their errors. Another text is returned only when the run or its receipts
// cannot be read.
std::string TProcessPayroll::Calc_Payroll_Employee(const std::string& PayRollId) {
  FFailed.clear();
  if (!KVRUserSession) return "Error: KVRUserSession no asignada";
  const std::string tag = Name + " Calc_Payroll_Employee";
  answer = KVRUserSession->OpenDataset(
      datasetPayroll.get(), "SELECT [Id] FROM *database*.[payroll_paychecks_master] WHERE [Id]=?",
      "", "", tag, {PayRollId});
  if (!IsOk(answer)) return answer;
  if (datasetPayroll->IsEmpty()) return "Error: No se encontro registro con Id=" + PayRollId;
  // Receipts in process or processed (Status above 10) are left alone.
  answer = KVRUserSession->OpenDataset(
      datasetEmployees_All.get(),
      "SELECT [Id], [Employee_Id] FROM *database*.[payroll_paychecks_employee] WHERE "
      "[Paycheck_Id]=? "
      "AND ([Status] IS NULL OR [Status]<=10) ORDER BY [Paycheck_Number], [Id]",
      "", "", tag, {PayRollId});
  if (!IsOk(answer)) return answer;
  // The ids are copied and both queries closed before the first employee, so no result is left
  // open while the transactions write to the same receipts.
  std::vector<std::string> employees;
  for (datasetEmployees_All->First(); !datasetEmployees_All->Eof(); datasetEmployees_All->Next())
    employees.push_back(Text(*datasetEmployees_All, "Employee_Id"));
  datasetPayroll->Close();
  datasetEmployees_All->Close();
  // One failure does not stop the rest, and receipts already calculated stay stored. The error is
  // taken from answer at once, because the next employee clears it.
  for (const auto& employee : employees)
    if (Execute_Employee(employee, PayRollId) != "OK") FFailed.push_back({employee, answer});
  return "OK";
}

}  // namespace kvr
