/*
 * Fills a payroll run with receipts and their lines, either from a preset of employees and wage
 * types or from the events recorded for the run. Both functions send their statements through a
 * TLoad, which raises on a failed status, work inside one transaction, and turn an exception into
 * the returned text. OpenRun comes before any write, since it refuses a run that no longer admits
 * changes. A returned "OK" does not by itself mean that rows were written; result.Loaded tells
 * that.
 */
#include "payroll/KVRPayrollRunLoads.h"

#include <algorithm>
#include <map>
#include <utility>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "payroll/KVRPayrollValues.h"

namespace kvr {

using namespace payroll;

namespace {

// The statements of one load: each failure raises with its status.
class TLoad {
 public:
  // Connects here when needed, because both loads open their transaction on Connection() right
  // after building this object.
  TLoad(TKVRUserSession& s, std::string tag) : S(s), Tag(std::move(tag)) {
    TKVRDatabase0& db = S.KVRDatabase();
    if (!db.DBConnection()->Connected()) db.DBConnect();
  }
  // An empty tag stands for the load's own; the events query passes a different one.
  void Open(TKVRQuery& q, const std::string& sql, const TKVRSQLParams& params,
            const std::string& tag = {}) {
    Check(S.OpenDataset(&q, sql, "", "", tag.empty() ? Tag : tag, params));
  }
  // The tag goes in front as an SQL comment, so the statement carries the name of its load to the
  // server.
  void Exec(const std::string& sql, const TKVRSQLParams& params) {
    TKVRQuery q(Tag);
    Check(S.ExecuteQuery(&q, "/*" + Tag + "*/" + sql, params));
  }
  std::string NewId() { return S.NewId10(); }
  TKVRDBConnection* Connection() const { return S.KVRDatabase().DBConnection(); }

  // The run, still open: its Company; empty when there is no such run.
  std::string OpenRun(const std::string& runId) {
    // Status 9 still passes and 10 raises. An empty result covers both a run that is not found and
    // one with a blank Company, and the callers treat either as nothing to load. Called after the
    // transaction is opened, so that the check and the writes belong together.
    TKVRQuery run("datasetPayroll");
    Open(run, "SELECT [Id], [Company], [Status] FROM *database*.[payroll_paychecks_master] WHERE [Id]=?",
         {runId});
    if (run.IsEmpty()) return {};
    if (const std::int64_t status = Integer(run, "Status"); status >= 10)
      throw EKVRPayrollError("La nómina no admite cambios con estatus " + std::to_string(status));
    return Text(run, "Company");
  }

 private:
  static void Check(const std::string& status) {
    if (!IsOk(status)) throw EKVRPayrollError(status);
  }
  TKVRUserSession& S;
  std::string Tag;
};

// Gives every failure the same beginning: "La nómina no admite cambios..." gets "Error: " in
// front, and a text that already starts with "Error" stays as it is.
std::string Failure(const std::exception& e) {
  const std::string what = e.what();
  return what.rfind("Error", 0) == 0 ? what : "Error: " + what;
}

}  // namespace

std::string PayrollPresetToPaychecks(TKVRUserSession& s, const std::string& formName,
                                     const std::string& presetId, const std::string& runId,
                                     const std::string& employeeId, TPayrollLoadResult& result) {
  result = {};
  try {
    TLoad load(s, formName + ", Preset to Paychecks");
    // The old receipts go only with the new ones in their place.
    TKVRDBTransaction tx(load.Connection());
    const std::string company = load.OpenRun(runId);
    TKVRQuery preset("datasetPreset"), wages("datasetPresetWages"), employees("datasetPresetEmployees");
    load.Open(preset, "SELECT [Id], [Company] FROM *database*.[payroll_presets] WHERE [Id]=?", {presetId});
    // A preset of another company is none.
    if (company.empty() || preset.IsEmpty() || Text(preset, "Company") != company) return "OK";
    load.Open(wages,
              "SELECT [Wage_Type_Id], [Ln] FROM *database*.[payroll_preset_wages] WHERE [Preset_Id]=? "
              "ORDER BY [Ln], [Id]",
              {presetId});
    // The contacts are joined only for the sort order; the LEFT JOIN keeps a preset employee who
    // has no contact row.
    std::string sql =
        "SELECT P.[Employee_Id] FROM *database*.[payroll_preset_employees] P "
        "LEFT JOIN *database*.[contacts_legal_entities] C ON C.[Id]=P.[Employee_Id] "
        "WHERE P.[Preset_Id]=?";
    TKVRSQLParams params{presetId};
    // With an employee given, only that person's receipt and lines are replaced; empty means
    // everyone in the preset.
    if (!employeeId.empty()) {
      sql += " AND P.[Employee_Id]=?";
      params.Add(employeeId);
    }
    load.Open(employees,
              sql + " ORDER BY C.[Payroll_Employee], C.[Last_Name], C.[Maternal_Last_Name], "
                    "C.[First_Names], P.[Id]",
              params);
    // Has to come before the deletes: a preset without wage types or employees then leaves the
    // run's present receipts in place, and Loaded stays false.
    if (wages.IsEmpty() || employees.IsEmpty()) return "OK";

    std::int64_t counter = 0;
    // The whole run is emptied, including lines that came from events, so events have to be loaded
    // after the preset, not before. The counter starts at 0 and is raised before use, so the first
    // receipt gets number 1.
    if (employeeId.empty()) {
      load.Exec("DELETE FROM *database*.[payroll_paychecks_employee] WHERE [Paycheck_Id]=?", {runId});
      load.Exec("DELETE FROM *database*.[payroll_paychecks_detail] WHERE [Paycheck_Id]=?", {runId});
    } else {
      load.Exec("DELETE FROM *database*.[payroll_paychecks_employee] WHERE [Paycheck_Id]=? AND [Employee_Id]=?",
                {runId, employeeId});
      load.Exec("DELETE FROM *database*.[payroll_paychecks_detail] WHERE [Paycheck_Id]=? AND [Employee_Id]=?",
                {runId, employeeId});
      // After the highest receipt: a number freed by a removal is not given again.
      TKVRQuery last("datasetPaychecks_Employee");
      load.Open(last,
                "SELECT MAX([Paycheck_Number]) AS [Last] FROM *database*.[payroll_paychecks_employee] "
                "WHERE [Paycheck_Id]=?",
                {runId});
      counter = Integer(last, "Last");
    }
    // The preset's wage types are read once and repeated for each employee: 3 wage types and 20
    // employees make 20 receipts and 60 lines.
    std::vector<std::pair<std::string, TKVRValue>> lines;
    for (wages.First(); !wages.Eof(); wages.Next())
      lines.emplace_back(Text(wages, "Wage_Type_Id"), ValueOf(wages, "Ln"));
    for (employees.First(); !employees.Eof(); employees.Next()) {
      const std::string employee = Text(employees, "Employee_Id");
      load.Exec(
          "INSERT INTO *database*.[payroll_paychecks_employee] ([Id],[Company],[Paycheck_Id],"
          "[Employee_Id],[Paycheck_Number],[Status]) VALUES (?,?,?,?,?,0)",
          {load.NewId(), company, runId, employee, ++counter});
      ++result.ReceiptsMade;
      for (const auto& [wage, ln] : lines) {
        // Figures and overwrite marks start at 0; the events load is the one that sets the marks,
        // together with the figures it brings.
        load.Exec(
            "INSERT INTO *database*.[payroll_paychecks_detail] ([Id],[Company],[Paycheck_Id],"
            "[Employee_Id],[Wage_Type_Id],[Line],[Quantity],[Income],[Deduction],"
            "[Income_Overwrite],[Deduction_Overwrite]) VALUES (?,?,?,?,?,?,0,0,0,0,0)",
            {load.NewId(), company, runId, employee, wage, ln});
        ++result.LinesMade;
      }
    }
    tx.Commit();
    // Set only after the commit has gone through, so a failing commit never reports a load.
    result.Loaded = true;
    return "OK";
  } catch (const std::exception& e) {
    // The counts were raised as the rows went in, so after a failure they would describe rows that
    // were not committed.
    result = {};
    return Failure(e);
  }
}

std::string PayrollEventsToPaychecks(TKVRUserSession& s, const std::string& formName,
                                     const std::string& runId, TPayrollLoadResult& result) {
  result = {};
  try {
    TLoad load(s, formName + ", Preset to Paychecks");
    TKVRDBTransaction tx(load.Connection());
    // Only asks whether the run exists and is open; the company of each new row comes from its
    // event, not from the run.
    if (load.OpenRun(runId).empty()) return "OK";
    TKVRQuery events("datasetEvents");
    // The employee number and wage code serve only the text of the skipped list. The LEFT JOINs
    // keep events whose employee or wage type is missing, so that they can be listed there instead
    // of vanishing.
    load.Open(events,
              "SELECT E.[Id], E.[Company], E.[Ln], E.[Employee_Id], E.[Wage_Type_Id], E.[Quantity], "
              "E.[Income], E.[Income_Exempt], E.[Deduction], E.[Overtime_Days], E.[Status], "
              "C.[Payroll_Employee] AS [EmployeeNumber], W.[Code] AS [WageCode] "
              "FROM *database*.[payroll_paychecks_events] E "
              "LEFT JOIN *database*.[contacts_legal_entities] C ON C.[Id]=E.[Employee_Id] "
              "LEFT JOIN *database*.[payroll_wage_types] W ON W.[Id]=E.[Wage_Type_Id] "
              "WHERE E.[Paycheck_Id]=? ORDER BY E.[Ln], E.[Id]",
              {runId}, formName + " Import Events");
    struct TEvent {
      std::string Company, Employee, Wage;
      TKVRMoney4 Quantity, Income, IncomeExempt, Deduction;
      std::int64_t OvertimeDays = 0;
    };
    std::vector<TEvent> usable;
    for (events.First(); !events.Eof(); events.Next()) {
      // Fills the first three fields by position, so their order in TEvent matters.
      TEvent e{Text(events, "Company"), Text(events, "Employee_Id"), Text(events, "Wage_Type_Id")};
      // An event with Status 9, or without an employee or wage type, does not stop the load: it is
      // listed by its Ln and the others go on.
      if (Integer(events, "Status") == 9 || e.Employee.empty() || e.Wage.empty()) {
        result.Skipped.push_back("Ln " + std::to_string(Integer(events, "Ln")) + " (empleado " +
                                 Text(events, "EmployeeNumber") + ", concepto " +
                                 Text(events, "WageCode") + ")");
        continue;
      }
      e.Quantity = Amount(events, "Quantity");
      e.Income = Amount(events, "Income");
      e.IncomeExempt = Amount(events, "Income_Exempt");
      e.Deduction = Amount(events, "Deduction");
      e.OvertimeDays = Integer(events, "Overtime_Days");
      usable.push_back(std::move(e));
    }
    // Loaded stays false here, but Skipped keeps its entries, so the caller can still show why
    // nothing came in.
    if (usable.empty()) {
      tx.Commit();
      return "OK";
    }

    // Receipts: one for each employee of the events who has none, numbered
    // after the run's highest.
    TKVRQuery receipts("datasetPaychecks_Employee");
    load.Open(receipts,
              "SELECT [Employee_Id], [Paycheck_Number] FROM *database*.[payroll_paychecks_employee] "
              "WHERE [Paycheck_Id]=?",
              {runId});
    std::map<std::string, bool> hasReceipt;
    std::int64_t number = 0;
    for (receipts.First(); !receipts.Eof(); receipts.Next()) {
      hasReceipt[Text(receipts, "Employee_Id")] = true;
      number = std::max(number, Integer(receipts, "Paycheck_Number"));
    }
    // Several events of one employee make one receipt, with the company of the first, since
    // emplace does not replace an entry. Numbers follow the order of the employee ids: with 7 as
    // the run's highest, two new employees get 8 and 9.
    std::map<std::string, std::string> newEmployees;  // by id, with the event's company
    for (const auto& e : usable)
      if (!hasReceipt.count(e.Employee)) newEmployees.emplace(e.Employee, e.Company);
    for (const auto& [employee, company] : newEmployees) {
      load.Exec(
          "INSERT INTO *database*.[payroll_paychecks_employee] ([Id],[Company],[Paycheck_Id],"
          "[Employee_Id],[Paycheck_Number],[Status]) VALUES (?,?,?,?,?,0)",
          {load.NewId(), company, runId, employee, ++number});
      ++result.ReceiptsMade;
    }

    // Lines: the first of each employee and wage type takes the event.
    TKVRQuery lines("datasetPaychecks_Detail");
    load.Open(lines,
              "SELECT [Id], [Employee_Id], [Wage_Type_Id], [Line] FROM "
              "*database*.[payroll_paychecks_detail] WHERE [Paycheck_Id]=? ORDER BY [Line], [Id]",
              {runId});
    std::map<std::pair<std::string, std::string>, std::string> found;
    std::int64_t line = 0;
    for (lines.First(); !lines.Eof(); lines.Next()) {
      found.emplace(std::make_pair(Text(lines, "Employee_Id"), Text(lines, "Wage_Type_Id")), Text(lines, "Id"));
      // The highest line of the whole run, not of one employee; new lines are numbered on from it.
      line = std::max(line, Integer(lines, "Line"));
    }
    for (const auto& e : usable) {
      // The rounded figures are the ones stored, while the tests below look at the event's own:
      // 0.004 still counts as a figure given.
      const TKVRMoney4 quantity = Money4RoundToCent(e.Quantity), income = Money4RoundToCent(e.Income),
                       exempt = Money4RoundToCent(e.IncomeExempt),
                       deduction = Money4RoundToCent(e.Deduction);
      const auto key = std::make_pair(e.Employee, e.Wage);
      if (auto it = found.find(key); it != found.end()) {
        // The update is put together from the groups the event has figures for, so the line keeps
        // its other values. Parameters are bound by position: each group must add its values in
        // the order of its question marks, and the line's Id comes last for the WHERE.
        std::string sets;
        TKVRSQLParams values;
        auto set = [&](const char* assignment) { sets += std::string(sets.empty() ? "" : ", ") + assignment; };
        if (!e.Quantity.IsZero()) {
          set("[Quantity]=?, [Overtime_Days]=?, [Quantity_Overwrite]=1");
          values.Add(quantity.ToText());
          values.Add(e.OvertimeDays);
        }
        // Income and its exempt part are written together: an event with income 0 and exempt 500
        // also puts 0 over the line's income.
        if (!(e.Income + e.IncomeExempt).IsZero()) {
          set("[Income]=?, [Income_Exempt]=?, [Income_Overwrite]=1");
          values.Add(income.ToText());
          values.Add(exempt.ToText());
        }
        if (!e.Deduction.IsZero()) {
          set("[Deduction]=?, [Deduction_Overwrite]=1");
          values.Add(deduction.ToText());
        }
        // An event with only zero figures leaves an existing line alone and is not counted, though
        // it does add a line where there was none.
        if (sets.empty()) continue;
        values.Add(it->second);
        load.Exec("UPDATE *database*.[payroll_paychecks_detail] SET " + sets + " WHERE [Id]=?", values);
        ++result.LinesUpdated;
        continue;
      }
      const std::string id = load.NewId();
      // A new line takes every figure of the event, zeros included, with all three overwrite marks
      // set.
      load.Exec(
          "INSERT INTO *database*.[payroll_paychecks_detail] ([Id],[Company],[Paycheck_Id],"
          "[Employee_Id],[Wage_Type_Id],[Line],[Quantity],[Income],[Income_Exempt],[Deduction],"
          "[Overtime_Days],[Quantity_Overwrite],[Income_Overwrite],[Deduction_Overwrite]) VALUES "
          "(?,?,?,?,?,?,?,?,?,?,?,1,1,1)",
          {id, e.Company, runId, e.Employee, e.Wage, ++line, quantity.ToText(), income.ToText(),
           exempt.ToText(), deduction.ToText(), e.OvertimeDays});
      // Remembered so that a later event of the same employee and wage type updates this line
      // instead of adding another. The update replaces and does not add up: quantities 2 and then
      // 3 leave 3.
      found.emplace(key, id);
      ++result.LinesMade;
    }
    tx.Commit();
    result.Loaded = true;
    return "OK";
  } catch (const std::exception& e) {
    // This clears the Skipped list too, so after a failure only the returned text tells what
    // happened.
    result = {};
    return Failure(e);
  }
}

}  // namespace kvr
