// Test support of the payroll's run, settlement and form tests: rows of a
// company "c1" with employees, wage types that calculate (salary, ISR,
// IMSS, overtime), a preset, a benefit table by years, runs and their
// receipts and lines, written through the kit's own session.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/data/KVR.Dataset.h"
#include "core/session/KVR.UserSession.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr::payroll_testing {

using Rows = std::vector<std::string>;

// A cell of a row to insert.
struct V {
  // The constructors convert without a cast, so a row can be written as plain braces. A literal 0
  // is stored as an integer, since int is its exact match; nullptr leaves the value
  // default-constructed. A 64-bit integer does not compile here, as int and double fit it equally
  // well.
  TKVRValue v;
  V(const char* s) : v(TKVRValue::Text(s)) {}
  V(std::string s) : v(TKVRValue::Text(std::move(s))) {}
  V(int i) : v(TKVRValue::Int(i)) {}
  V(double d) : v(TKVRValue::Real(d)) {}
  V(std::nullptr_t) {}
};
using Fields = std::vector<std::pair<std::string, V>>;

// The helpers write their rows through Insert, with defaults that name each other by fixed ids
// (c1, tr02, pp04). They do not look up whether a named row exists, so a test calls Company before
// it relies on the catalogues an employee names. Fields passed as own replace a default or add a
// column.
class TPayrollRows {
 public:
  explicit TPayrollRows(testkit::TFormsTestKit& kit) : kit(kit) {}

  // Columns, marks and values grow in the same loop, so the nth mark belongs to the nth column.
  // Table and column names become part of the statement; the values go as parameters.
  void Insert(const std::string& table, const Fields& fields) {
    std::string cols, marks;
    TKVRSQLParams values;
    for (const auto& [name, value] : fields) {
      cols += (cols.empty() ? "[" : ", [") + name + "]";
      marks += marks.empty() ? "?" : ", ?";
      values.Add(value.v);
    }
    TKVRQuery q("test");
    const std::string st = kit.Session().ExecuteQuery(
        &q, "INSERT INTO *database*.[" + table + "] (" + cols + ") VALUES (" + marks + ")", values);
    // ASSERT_EQ returns from Insert alone: the test is marked as failed, but the helper that
    // called it goes on with its next row. It also needs this method to return void.
    ASSERT_EQ(st, "OK") << table;
  }
  // Works on a copy of base. A name already there gets the new value in its place, one not there
  // is appended: {"Payroll_Wage", 500.0} over an employee leaves a single Payroll_Wage of 500.
  // Otherwise the column would stand twice in the INSERT, which SQL refuses. Names are compared
  // with their case, and of two equal names in own the last wins.
  static Fields Over(Fields base, const Fields& own) {
    for (const auto& [name, value] : own) {
      bool found = false;
      for (auto& b : base)
        if (b.first == name) b.second = value, found = true;
      if (!found) base.emplace_back(name, value);
    }
    return base;
  }

  // The company, its certificate and the catalogues an employee names.
  void Company() {
    Insert("legal_entities", {{"Id", "c1"},
                              {"Company", "c1"},
                              {"Name", "Empresa Uno SA de CV"},
                              {"Tax_Id", "EUN010101AB1"},
                              {"Zip_Code", "06600"},
                              {"SAT_RegimenFiscal_Id", "601"},
                              {"Payroll_Employer_Record", "Y1234567890"},
                              {"Payroll_Employer_Working_Risk", 1}});
    Insert("payroll_tax_regimes",
           {{"Id", "tr02"}, {"Company", "c1"}, {"Regime", "02"}, {"SAT_TipoRegimen_Id", "02"}});
    Insert("payroll_periods", {{"Id", "pp04"}, {"Company", "c1"}, {"Description", "Quincenal"},
                               {"SAT_PeriodicidadPago_Id", "04"}});
  }
  // Number 7 gives "Empleado 7", "Nombre7" and so on, so rows can be told apart. The wage (300)
  // and the integrated one (314) differ, so a formula reading the wrong one shows. The start date
  // gives two completed years in the default run of March 2021.
  void Employee(const std::string& id, const std::string& number, const Fields& own = {}) {
    Insert("contacts_legal_entities", Over({{"Id", id},
                                            {"Company", "c1"},
                                            {"Name", "Empleado " + number},
                                            {"First_Names", "Nombre" + number},
                                            {"Last_Name", "Paterno" + number},
                                            {"Maternal_Last_Name", "Materno" + number},
                                            {"Role_Employee", 1},
                                            {"Payroll_Employee", number},
                                            {"Payroll_Date_Start", "2019-01-16 00:00:00"},
                                            {"Payroll_Tax_Regime", "tr02"},
                                            {"Payroll_Period", "pp04"},
                                            {"Payroll_Wage", 300.0},
                                            {"Payroll_Integrated_Daily_Wage", 314.0},
                                            {"Payroll_Base_Wage", 314.0}},
                                           own));
  }
  void WageType(const std::string& id, const std::string& code, const std::string& idt,
                const Fields& own = {}) {
    Insert("payroll_wage_types",
           Over({{"Id", id}, {"Company", "c1"}, {"Code", code}, {"Description", "Concepto " + code},
                 {"Type", "001"}, {"IDT", idt}},
                own));
  }
  // Salary, overtime (typed quantity), ISR and IMSS.
  void WageTypes() {
    WageType("wSAL", "P001", "IG", {{"Amount_Formula", "DP*SP"}});
    WageType("wOVT", "P019", "IM",
             {{"Type", "019"},
              {"Quantity_Editable", 1},
              {"Amount_Formula", "CANT*SP/8*2"},
              {"Amount_Exempt_Formula", "0"}});
    WageType("wISR", "D002", "DT",
             {{"Type", "002"}, {"Wage_Special_Code", "ISR"}, {"Amount_Formula", "ISR2018Q(TOTINGGR)"}});
    WageType("wIMS", "D001", "DG", {{"Amount_Formula", "IMSS(DP)"}, {"Amount_Editable", 1}});
  }
  // Child ids come from the preset's id and a counter that starts again for the wages: preset p1
  // with two employees and one wage writes p1e1, p1e2 and p1w1. The second half of a wage pair
  // goes to Ln and may be nullptr.
  void Preset(const std::string& id, const std::vector<std::string>& employees,
              const std::vector<std::pair<std::string, V>>& wages, int type = 0) {
    Insert("payroll_presets",
           {{"Id", id}, {"Company", "c1"}, {"Code", id}, {"Description", "Pre " + id}, {"Type", type}});
    int n = 0;
    for (const auto& e : employees)
      Insert("payroll_preset_employees", {{"Id", id + "e" + std::to_string(++n)},
                                          {"Company", "c1"},
                                          {"Preset_Id", id},
                                          {"Employee_Id", e}});
    n = 0;
    for (const auto& [wage, ln] : wages)
      Insert("payroll_preset_wages", {{"Id", id + "w" + std::to_string(++n)},
                                      {"Company", "c1"},
                                      {"Preset_Id", id},
                                      {"Wage_Type_Id", wage},
                                      {"Ln", ln}});
  }
  // Days is not worked out from the dates: a test that changes the length of the period must pass
  // Days as well, or the run keeps 15.
  void Run(const std::string& id, int number, const Fields& own = {}) {
    Insert("payroll_paychecks_master", Over({{"Id", id},
                                             {"Company", "c1"},
                                             {"Number", number},
                                             {"DateTime", "2021-03-16 09:30:00"},
                                             {"Date_From", "2021-03-01"},
                                             {"Date_To", "2021-03-15"},
                                             {"Date_Payment", "2021-03-15"},
                                             {"Days", 15},
                                             {"Status", 0},
                                             {"Payroll_Tax_Adjusted", 0}},
                                            own));
  }
  void Receipt(const std::string& id, const std::string& run, const std::string& employee, int number,
               const Fields& own = {}) {
    Insert("payroll_paychecks_employee", Over({{"Id", id},
                                               {"Company", "c1"},
                                               {"Paycheck_Id", run},
                                               {"Employee_Id", employee},
                                               {"Paycheck_Number", number},
                                               {"Status", 0}},
                                              own));
  }
  // A line is tied to its receipt by run and employee, not by the receipt's id, so both must be
  // the same as in Receipt. No amount or quantity is written unless own brings it.
  void Line(const std::string& id, const std::string& run, const std::string& employee, V line,
            const std::string& wage, const Fields& own = {}) {
    Insert("payroll_paychecks_detail", Over({{"Id", id},
                                             {"Company", "c1"},
                                             {"Paycheck_Id", run},
                                             {"Employee_Id", employee},
                                             {"Line", line},
                                             {"Wage_Type_Id", wage}},
                                            own));
  }
  // A benefit table by years: each line's range, bonus days, vacation
  // days and factor.
  void Benefits(const std::string& id, const std::vector<std::vector<V>>& lines) {
    // Each line needs five cells; at() throws std::out_of_range on a shorter one. Line ids are the
    // table's id and a number with nothing between, so tables b and b1 would clash at b11 once b
    // has eleven lines.
    Insert("payroll_benefits_master", {{"Id", id}, {"Company", "c1"}, {"Type", "T"}, {"Description", id}});
    int n = 0;
    for (const auto& l : lines)
      Insert("payroll_benefits_detail", {{"Id", id + std::to_string(++n)},
                                         {"Company", "c1"},
                                         {"Payroll_Benefit_Master", id},
                                         {"Begin_Years_Old", l.at(0)},
                                         {"End_Years_Old", l.at(1)},
                                         {"Bonus", l.at(2)},
                                         {"Vacations", l.at(3)},
                                         {"Factor", l.at(4)}});
  }

  // Held by reference, so the kit must live longer than this object.
  testkit::TFormsTestKit& kit;
};

}  // namespace kvr::payroll_testing
