// The engine's seniority, integrated daily wage and settlement operations.
#include <cstdio>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/session/KVR.UserSession.h"
#include "payroll/KVRPayrollSeniority.h"
#include "payroll/KVRPayrollStatements.h"
#include "payroll/KVRPayrollValues.h"
#include "payroll/processPayroll.h"

namespace kvr {

using namespace payroll;

namespace {

const char* const kTagSDI = "TProcessPayroll Calc_SDI";
const char* const kTagBulk = "TProcessPayroll Execute_Bulk_Employee_SDI";
const char* const kTagSettlement = "TProcessPayroll Execute_Settlement";

// A date that DayOf marks as not valid comes back as a default-constructed TKVRDateTime, so the
// callers below pass the result on without a check of their own.
TKVRDateTime DateOf(const TDataSet& ds, const char* name) {
  const TDay d = DayOf(ds, name);
  return d.Valid ? d.At : TKVRDateTime{};
}

// The first line of a benefit table whose range holds `years`.
const char* const kBenefitLineSQL =
    "SELECT D.[Factor], D.[Bonus], D.[Vacations] FROM *database*.[payroll_benefits_detail] D "
    "INNER JOIN *database*.[payroll_benefits_master] M ON M.[Id]=D.[Payroll_Benefit_Master] "
    "WHERE M.[Id]=? AND D.[Begin_Years_Old]<=? AND D.[End_Years_Old]>=? "
    "ORDER BY D.[Begin_Years_Old], D.[Id]";

}  // namespace

// Only a result of 0 is raised to 1, so someone in his first year still falls in a benefit range
// that begins at 1. From 2017-01-10 to 2017-06-01 gives 0 and so 1; to 2020-03-01 gives 3.
int TProcessPayroll::Calc_Year_Old(const TKVRDateTime& Start_Date, const TKVRDateTime& Finish_Date) {
  const int years = PayrollWholeYears(Start_Date, Finish_Date);
  return years == 0 ? 1 : years;
}

// Multiplies the wage by the factor of the employee's benefit line: 250 * 1.0452 = 261.3. The
// result is an empty string both when the wage was written and when there was nothing to
// calculate; a failed write reaches the caller as an exception.
std::string TProcessPayroll::Calc_SDI(const std::string& Contact_Id, const TKVRDateTime& Finish_Date) {
  TStatements st(KVRUserSession, kTagSDI);
  // The employee and his history row together or not at all.
  TKVRDBTransaction tx(st.Connection());
  TKVRQuery employee("datasetEmployee");
  st.Open(employee,
          "SELECT [Id], [Company], [Payroll_Date_Start], [Payroll_Benefit_Type], [Payroll_Wage], "
          "[Payroll_Base_Wage], [Payroll_Integrated_Daily_Wage] FROM "
          "*database*.[contacts_legal_entities] WHERE [Id]=?",
          {Contact_Id});
  // The returns here and at the missing benefit line leave before the first write, so no history
  // row appears without a new wage.
  if (employee.RecordCount() != 1) return {};
  const int years = Calc_Year_Old(DateOf(employee, "Payroll_Date_Start"), Finish_Date);
  TKVRQuery line("datasetBenefits");
  // `years` is bound twice, against the start and the end of the range. Where ranges overlap, the
  // order decides: 3 years match both 2-4 and 3-9, and the line that begins at 2 is taken.
  st.Open(line, kBenefitLineSQL, {Text(employee, "Payroll_Benefit_Type"), years, years});
  if (line.IsEmpty()) return {};
  line.First();
  const TKVRMoney4 sdi = Amount(employee, "Payroll_Wage") * Amount(line, "Factor");
  st.Exec("UPDATE *database*.[contacts_legal_entities] SET [Payroll_Integrated_Daily_Wage]=? WHERE [Id]=?",
          {sdi.ToText(), Contact_Id});
  TKVRDateTime day = Finish_Date;
  // The wages come from the dataset opened before the UPDATE, so the row holds the values being
  // replaced: 255.5 goes to the history while the employee already has 261.3.
  st.Exec(
      "INSERT INTO *database*.[payroll_history_wage] ([Id],[Company],[Employee_Id],[Payroll_Wage],"
      "[Payroll_Base_Wage],[Payroll_Integrated_Daily_Wage],[Payroll_Date_Change_Wage]) VALUES "
      "(?,?,?,?,?,?,?)",
      {st.NewId(), Text(employee, "Company"), Contact_Id, ValueOf(employee, "Payroll_Wage"),
       ValueOf(employee, "Payroll_Base_Wage"), ValueOf(employee, "Payroll_Integrated_Daily_Wage"),
       day.SQLText()});
  tx.Commit();
  return {};
}

// Recalculates each employee of the process row's company as of the date in Parameters_1. A
// missing row or a bad date throws before any employee is touched. Each Calc_SDI commits its own
// transaction, so there is none around the whole loop.
std::string TProcessPayroll::Execute_Bulk_Employee_SDI(const std::string& Process_Id) {
  TStatements st(KVRUserSession, kTagBulk);
  TKVRQuery process("datasetProcess");
  st.Open(process, "SELECT [Id], [Company], [Parameters_1] FROM *database*.[process] WHERE [Id]=?",
          {Process_Id});
  if (process.IsEmpty()) throw EKVRPayrollError("No se encontro el proceso con Id=" + Process_Id);
  const std::string text = Trim(Text(process, "Parameters_1"));
  TKVRDateTime day;
  int y = 0, m = 0, d = 0, used = 0;
  // sscanf alone is too lenient: "2021-1-5" has eight characters and reads as 2021, -1 and -5 with
  // all eight used. The digits test is what refuses it.
  if (text.size() != 8 || std::sscanf(text.c_str(), "%4d%2d%2d%n", &y, &m, &d, &used) != 3 ||
      used != 8 || text.find_first_not_of("0123456789") != std::string::npos)
    throw EKVRPayrollError("Fecha no válida en Parameters_1: " + text);
  day.Year = y;
  day.Month = m;
  day.Day = d;
  // Eight digits can still name no real day, as 20210231 does.
  if (!day.IsValid()) throw EKVRPayrollError("Fecha no válida en Parameters_1: " + text);
  TKVRQuery employees("datasetEmployees_All");
  st.Open(employees,
          "SELECT [Id] FROM *database*.[contacts_legal_entities] WHERE [Company]=? AND "
          "[Role_Employee]=1 ORDER BY [Id]",
          {Text(process, "Company")});
  // The ids are copied out first, so the walk over this dataset is over before Calc_SDI opens its
  // own statements and transactions.
  std::vector<std::string> ids;
  for (employees.First(); !employees.Eof(); employees.Next()) ids.push_back(Text(employees, "Id"));
  for (const auto& id : ids) Calc_SDI(id, day);
  return "OK";
}

// Calculates one settlement line from its header, the employee and his benefit line, and writes
// only to that line. Exceptions end here as an "Error: ..." text, unlike in Calc_SDI, and the
// uncommitted transaction then leaves the line as it was.
std::string TProcessPayroll::Execute_Settlement(const std::string& SettlementDetailId) {
  try {
    TStatements st(KVRUserSession, kTagSettlement);
    TKVRDBTransaction tx(st.Connection());
    TKVRQuery line("datasetSettlementDetail"), head("datasetSettlementMaster"),
        employee("datasetEmployee");
    st.Open(line, "SELECT * FROM *database*.[payroll_settlements_detail] WHERE [Id]=?",
            {SettlementDetailId});
    if (line.IsEmpty()) return "Error: No se encontro registro con Id=" + SettlementDetailId;
    st.Open(head, "SELECT * FROM *database*.[payroll_settlements_master] WHERE [Id]=?",
            {Text(line, "Payroll_Settlement_Id")});
    if (head.IsEmpty())
      return "Error: No se encontro el finiquito del renglón " + SettlementDetailId;
    // A line or a document past its edition keeps its amounts.
    for (const TDataSet* ds : {static_cast<const TDataSet*>(&head), static_cast<const TDataSet*>(&line)})
      if (const std::int64_t status = Integer(*ds, "Status"); status >= 10)
        return "Error: El finiquito no puede calcularse con estatus " + std::to_string(status);
    st.Open(employee,
            "SELECT [Payroll_Date_Start], [Payroll_Wage], [Payroll_Integrated_Daily_Wage], "
            "[Payroll_Benefit_Type] FROM *database*.[contacts_legal_entities] WHERE [Id]=?",
            {Text(line, "Employee_Id")});

    using M = TKVRMoney4;
    const M sdi = Amount(employee, "Payroll_Integrated_Daily_Wage");
    const M wage = Amount(employee, "Payroll_Wage");
    // Yearly amounts are divided by 365 first and multiplied by the days afterwards, with four
    // decimals kept at each step. The order shows in the cents: 4200 / 365 = 11.5068, times 10
    // days is 115.068, while multiplying first would give 115.0685.
    const M yearDays = M::FromInteger(365);
    const TKVRDateTime start = DateOf(employee, "Payroll_Date_Start");
    const TKVRDateTime settled = DateOf(head, "Date_Settlement");
    const TPayrollSeniority seniority = PayrollSeniority(start, settled);
    const int years = seniority.Years;
    // The settlement day itself counts. From 2015-03-01 to 2020-03-01 is 5 years and 0 days, paid
    // as 1 day; to 2020-03-10 it is 10 days.
    const int days = seniority.Days + 1;

    TKVRSQLParams values;
    std::string sets;
    // Adds the column and its value together, so the placeholders and the parameters stay in the
    // same order.
    auto set = [&](const char* column, M amount) {
      sets += std::string(sets.empty() ? "" : ", ") + "[" + column + "]=?";
      values.Add(TKVRValue::Text(amount.ToText()));
    };
    // Other types leave these four columns out of the UPDATE, so they keep what they had.
    if (Integer(head, "Type") == 1) {
      // With a daily wage of 300, 5 years and 10 days: 6000 * 5 + 16.4384 * 10 = 30164.384.
      const M twenty = sdi * 20;
      set("Months_Settlement", (sdi * 30) * 3);
      set("Twenty_Days_Each_Year", twenty * years + (twenty / yearDays) * days);
      const M twelve = (Amount(line, "Payroll_Minimum_Wage") * 2) * 12;
      set("Seniority_Premium", twelve * years);
      set("Seniority_Premium_Pending", (twelve / yearDays) * days);
    }
    // The minimum of one year serves only to find the benefit line. The amounts above use the real
    // `years`, so below one year just the part by days is paid.
    const int y = years == 0 ? 1 : years;
    TKVRQuery benefit("datasetBenefits");
    st.Open(benefit, kBenefitLineSQL, {Text(employee, "Payroll_Benefit_Type"), y, y});
    if (!benefit.IsEmpty()) benefit.First();
    set("Bonus", ((wage * Amount(benefit, "Bonus")) / yearDays) * days);
    set("Vacations_Pending_Amount", wage * Integer(line, "Vacations_Pending_Days"));
    set("Vacations_Proportional_Days", ((wage * Amount(benefit, "Vacations")) / yearDays) * days);
    // The Id belongs to the WHERE, the last placeholder, so it is added after every set().
    values.Add(TKVRValue::Text(SettlementDetailId));
    st.Exec("UPDATE *database*.[payroll_settlements_detail] SET " + sets + " WHERE [Id]=?", values);
    tx.Commit();
    answer = "OK";
    return "OK";
  } catch (const std::exception& e) {
    answer = "Error: " + ClassNameOf(e) + " " + e.what();
    return answer;
  }
}

}  // namespace kvr
