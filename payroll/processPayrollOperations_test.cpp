// The engine's operations around a run, on the real schema, on SQLite and
// on MariaDB: a settlement line to the cent (severance with its two
// seniority premiums, the proportional bonus and vacations, the
// anniversary, less than a year, a final pay without severance), the
// integrated daily wage of one employee and of a company's with its
// history row (and a failed write that changes nothing), and a run's
// events read from workbooks that openpyxl and xlwt wrote: the reading
// rules, unknown numbers and codes, a second import, a damaged workbook
// that keeps the old events.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "payroll/KVRPayrollValues.h"
#include "payroll/PayrollTestFixture.h"
#include "payroll/processPayroll.h"
#include "tests/kit/AllOrNothing.h"

namespace kvr {
namespace {

using namespace payroll_testing;

TKVRDateTime D(int y, int m, int d) {
  TKVRDateTime t;
  t.Year = y;
  t.Month = m;
  t.Day = d;
  return t;
}

class PayrollOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    engine.KVRUserSession = &kit.Session();
    engine.Name = "engine";
    rows.Company();
  }
  // The amounts of a row, each as the amount type writes it ("" for null).
  std::string Amounts(const std::string& table, const std::string& id, const std::vector<std::string>& columns) {
    std::string list;
    for (const auto& c : columns) list += (list.empty() ? "[" : ", [") + c + "]";
    TKVRQuery q("t");
    EXPECT_EQ(kit.Session().OpenDataset(&q, "SELECT " + list + " FROM *database*.[" + table + "] WHERE [Id]=?", "",
                                        "", "t", {id}),
              "OK");
    std::string out;
    for (size_t i = 0; i < columns.size(); ++i) {
      const std::string& c = columns[i];
      const TKVRValue& v = payroll::ValueOf(q, c.c_str());
      out += (i == 0 ? "" : "|") + (v.kind == TKVRValue::Kind::Null ? std::string()
                                                                          : payroll::Amount(q, c.c_str()).ToText());
    }
    return out;
  }
  void Settlement(const std::string& id, int type, const std::string& date, const Fields& line) {
    rows.Insert("payroll_settlements_master", {{"Id", id},
                                               {"Company", "c1"},
                                               {"Number", 1},
                                               {"Type", type},
                                               {"Date_Settlement", date},
                                               {"Status", 0}});
    rows.Insert("payroll_settlements_detail",
                TPayrollRows::Over({{"Id", id + "l"}, {"Company", "c1"}, {"Payroll_Settlement_Id", id}, {"Line", 1}},
                                   line));
  }
  // A workbook written by python3 (openpyxl for .xlsx, xlwt for .xls):
  // `rows` are Python lists of the sheet's rows after the header.
  std::string Workbook(const std::string& name, const std::string& rowsPy) {
    const std::string path = kit.TempDir() + name;
    const bool xls = name.size() > 4 && name.substr(name.size() - 4) == ".xls";
    std::ofstream(kit.TempDir() + "make.py")
        << "import sys\nrows = " << rowsPy << "\n"
        << (xls ? "import xlwt\nwb = xlwt.Workbook(); s = wb.add_sheet('Eventos')\n"
                  "for r, row in enumerate([['Ln','Empleado','Concepto','Cantidad','Gravado','Exento',"
                  "'Deduccion','Notas','Dias','OW']] + rows):\n"
                  "    for c, v in enumerate(row):\n"
                  "        if v is not None: s.write(r, c, v)\n"
                  "wb.add_sheet('Otra').write(0, 0, 'x')\nwb.save(sys.argv[1])\n"
                : "import openpyxl\nwb = openpyxl.Workbook(); s = wb.active; s.title = 'Eventos'\n"
                  "s.append(['Ln','Empleado','Concepto','Cantidad','Gravado','Exento','Deduccion','Notas','Dias','OW'])\n"
                  "for row in rows: s.append(row)\n"
                  "wb.create_sheet('Otra')['A1'] = 'x'\nwb.save(sys.argv[1])\n");
    EXPECT_EQ(std::system(("/usr/bin/python3 '" + kit.TempDir() + "make.py' '" + path + "'").c_str()), 0);
    return path;
  }
  std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  Rows Events(const std::string& run) {
    return kit.Rows(
        "SELECT [Ln],[Employee_Id],[Wage_Type_Id],[Status],[Notes],[Overtime_Days],[Overwrite] FROM "
        "*database*.[payroll_paychecks_events] WHERE [Paycheck_Id]='" +
        run + "' ORDER BY [Ln],[Id]");
  }
  std::string EventAmounts(const std::string& run, int ln) {
    const Rows id = kit.Rows("SELECT [Id] FROM *database*.[payroll_paychecks_events] WHERE [Paycheck_Id]='" + run +
                             "' AND [Ln]=" + std::to_string(ln));
    return id.size() == 1 ? Amounts("payroll_paychecks_events", id[0], {"Quantity", "Income", "Income_Exempt",
                                                                         "Deduction"})
                          : "no single event";
  }

  testkit::TFormsTestKit kit;
  TPayrollRows rows{kit};
  TProcessPayroll engine;
};

// The severance case to the cent: every product and quotient rounded to
// four decimals as it is formed.
TEST_F(PayrollOperationsTest, ASeveranceToTheCent) {
  rows.Benefits("bt", {{1, 4, 15, 12, 1.0493}, {5, 9, 15, 12, 1.0548}, {10, 99, 15, 20, 1.0603}});
  rows.Employee("e1", "0001",
                {{"Payroll_Date_Start", "2015-03-01 00:00:00"},
                 {"Payroll_Wage", 280.0},
                 {"Payroll_Integrated_Daily_Wage", 300.0},
                 {"Payroll_Benefit_Type", "bt"}});
  Settlement("s1", 1, "2020-03-10", {{"Employee_Id", "e1"}, {"Payroll_Minimum_Wage", 123.22},
                                     {"Vacations_Pending_Days", 3}});
  EXPECT_EQ(engine.Execute_Settlement("s1l"), "OK") << engine.Answer();
  EXPECT_EQ(Amounts("payroll_settlements_detail", "s1l",
                    {"Months_Settlement", "Twenty_Days_Each_Year", "Seniority_Premium", "Seniority_Premium_Pending",
                     "Bonus", "Vacations_Pending_Amount", "Vacations_Proportional_Days"}),
            "27000|30164.384|14786.4|81.021|115.068|840|92.055");
  // The header and the employee stay as they were.
  EXPECT_EQ(Amounts("contacts_legal_entities", "e1", {"Payroll_Integrated_Daily_Wage"}), "300");
}

TEST_F(PayrollOperationsTest, SettlementsAtTheirEdges) {
  rows.Benefits("bt", {{1, 4, 15, 12, 1.0493}, {5, 9, 20, 14, 1.0548}});
  const struct {
    const char* name;
    int type;
    const char* start;
    const char* settled;
    const char* expected;  // 3 months, 20 days, premium, premium pending, bonus, pending vacations, proportional
  } cases[] = {
      // On the anniversary itself: one day of the current year.
      {"anniversary, final pay", 0, "2015-03-01 00:00:00", "2020-03-01", "||||15.3425|0|10.7397"},
      {"anniversary, severance", 1, "2015-03-01 00:00:00", "2020-03-01",
       "27000|30016.4384|14786.4|8.1021|15.3425|0|10.7397"},
      // Less than a year: the line for one year, days from the start.
      {"less than a year", 1, "2019-06-01 00:00:00", "2019-12-31", "27000|3517.8176|0|1733.8494|2462.4552|0|1969.977"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string e = "e" + std::to_string(++n), s = "s" + std::to_string(n);
    rows.Employee(e, "000" + std::to_string(n),
                  {{"Payroll_Date_Start", c.start},
                   {"Payroll_Wage", 280.0},
                   {"Payroll_Integrated_Daily_Wage", 300.0},
                   {"Payroll_Benefit_Type", "bt"}});
    Settlement(s, c.type, c.settled, {{"Employee_Id", e}, {"Payroll_Minimum_Wage", 123.22}});
    ASSERT_EQ(engine.Execute_Settlement(s + "l"), "OK") << engine.Answer();
    EXPECT_EQ(Amounts("payroll_settlements_detail", s + "l",
                      {"Months_Settlement", "Twenty_Days_Each_Year", "Seniority_Premium", "Seniority_Premium_Pending",
                       "Bonus", "Vacations_Pending_Amount", "Vacations_Proportional_Days"}),
              c.expected);
  }
  // Empty inputs count as 0: no minimum wage, no benefit table.
  rows.Employee("e9", "0009", {{"Payroll_Date_Start", "2015-03-01 00:00:00"}, {"Payroll_Wage", 280.0}});
  Settlement("s9", 1, "2020-03-10", {{"Employee_Id", "e9"}});
  ASSERT_EQ(engine.Execute_Settlement("s9l"), "OK");
  EXPECT_EQ(Amounts("payroll_settlements_detail", "s9l",
                    {"Seniority_Premium", "Seniority_Premium_Pending", "Bonus", "Vacations_Proportional_Days"}),
            "0|0|0|0");
  // A line or a document past its edition is not calculated.
  kit.Exec("UPDATE *database*.[payroll_settlements_detail] SET [Bonus]=NULL, [Status]=10 WHERE [Id]='s9l'");
  EXPECT_EQ(engine.Execute_Settlement("s9l"), "Error: El finiquito no puede calcularse con estatus 10");
  kit.Exec("UPDATE *database*.[payroll_settlements_detail] SET [Status]=0 WHERE [Id]='s9l'");
  kit.Exec("UPDATE *database*.[payroll_settlements_master] SET [Status]=10 WHERE [Id]='s9'");
  EXPECT_EQ(engine.Execute_Settlement("s9l"), "Error: El finiquito no puede calcularse con estatus 10");
  EXPECT_EQ(Amounts("payroll_settlements_detail", "s9l", {"Bonus"}), "");
  EXPECT_EQ(engine.Execute_Settlement("nada"), "Error: No se encontro registro con Id=nada");
}

TEST_F(PayrollOperationsTest, TheIntegratedDailyWageAndItsHistory) {
  // Overlapping ranges: the first line by its first year wins.
  rows.Benefits("bt", {{1, 1, 15, 12, 1.0452}, {2, 4, 15, 14, 1.0493}, {3, 9, 15, 16, 2.0}});
  rows.Employee("e1", "0001", {{"Payroll_Date_Start", "2017-01-10 00:00:00"},
                               {"Payroll_Wage", 250.0},
                               {"Payroll_Base_Wage", 260.0},
                               {"Payroll_Integrated_Daily_Wage", 255.5},
                               {"Payroll_Benefit_Type", "bt"}});
  const struct {
    TKVRDateTime finish;
    const char* sdi;
  } cases[] = {{D(2017, 6, 1), "261.3"}, {D(2020, 3, 1), "262.325"}};
  for (const auto& c : cases) {
    EXPECT_EQ(engine.Calc_SDI("e1", c.finish), "");
    EXPECT_EQ(Amounts("contacts_legal_entities", "e1", {"Payroll_Integrated_Daily_Wage", "Payroll_Base_Wage"}),
              std::string(c.sdi) + "|260");
  }
  // A history row per recalculation, with the wages before it.
  EXPECT_EQ(kit.Rows("SELECT [Company],[Employee_Id],[Payroll_Wage],[Payroll_Base_Wage],"
                     "[Payroll_Integrated_Daily_Wage],[Payroll_Date_Change_Wage] FROM "
                     "*database*.[payroll_history_wage] ORDER BY [Payroll_Date_Change_Wage]"),
            (Rows{"c1|e1|250|260|255.5|2017-06-01 00:00:00", "c1|e1|250|260|261.3|2020-03-01 00:00:00"}));
  // No line for his years, no table, no employee: nothing.
  kit.Exec("UPDATE *database*.[payroll_benefits_detail] SET [End_Years_Old]=0 WHERE [Payroll_Benefit_Master]='bt'");
  EXPECT_EQ(engine.Calc_SDI("e1", D(2021, 1, 1)), "");
  kit.Exec("UPDATE *database*.[contacts_legal_entities] SET [Payroll_Benefit_Type]=NULL");
  EXPECT_EQ(engine.Calc_SDI("e1", D(2021, 1, 1)), "");
  EXPECT_EQ(engine.Calc_SDI("nobody", D(2021, 1, 1)), "");
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[payroll_history_wage]"), Rows{"2"});
  EXPECT_EQ(Amounts("contacts_legal_entities", "e1", {"Payroll_Integrated_Daily_Wage"}), "262.325");
}

// The employee and his history row go together: broken at either write,
// both stay as they were; whole, both are written.
TEST_F(PayrollOperationsTest, AFailedWriteOfTheIntegratedWageChangesNothing) {
  rows.Benefits("bt", {{1, 99, 15, 12, 1.0452}});
  rows.Employee("e1", "0001", {{"Payroll_Wage", 250.0}, {"Payroll_Benefit_Type", "bt"}});
  testkit::TAllOrNothing e;
  e.Tables = {"contacts_legal_entities", "payroll_history_wage"};
  e.Arrange = [&]() -> TKVRUserSession& { return kit.Session(); };
  e.Event = [&] {
    try {
      engine.Calc_SDI("e1", D(2021, 1, 1));
      return std::string();
    } catch (const std::exception& ex) {
      return std::string(ex.what());
    }
  };
  const auto r = testkit::AllOrNothing(kit, e);
  EXPECT_EQ(r.Told, "");
  EXPECT_EQ(r.Writes, 2);
  EXPECT_NE(Amounts("contacts_legal_entities", "e1", {"Payroll_Integrated_Daily_Wage"}), "314");
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[payroll_history_wage]"), Rows{"1"});
}

TEST_F(PayrollOperationsTest, TheCompanysEmployeesFromAProcessRow) {
  rows.Benefits("bt", {{1, 99, 15, 12, 1.0452}});
  for (const char* e : {"e1", "e2", "e3"})
    rows.Employee(e, std::string("00") + e, {{"Payroll_Wage", 250.0}, {"Payroll_Benefit_Type", "bt"}});
  rows.Employee("e4", "0004", {{"Role_Employee", 0}, {"Payroll_Benefit_Type", "bt"}});
  rows.Employee("x1", "0099", {{"Company", "c2"}, {"Payroll_Benefit_Type", "bt"}});
  rows.Insert("process", {{"Id", "p1"}, {"Company", "c1"}, {"Parameters_1", "20210115"}});
  rows.Insert("process", {{"Id", "p2"}, {"Company", "c1"}, {"Parameters_1", "2021-01-15"}});
  rows.Insert("process", {{"Id", "p3"}, {"Company", "c1"}, {"Parameters_1", "20210231"}});
  EXPECT_EQ(engine.Execute_Bulk_Employee_SDI("p1"), "OK");
  EXPECT_EQ(kit.Rows("SELECT [Employee_Id],[Payroll_Date_Change_Wage] FROM *database*.[payroll_history_wage] "
                     "ORDER BY [Employee_Id]"),
            (Rows{"e1|2021-01-15 00:00:00", "e2|2021-01-15 00:00:00", "e3|2021-01-15 00:00:00"}));
  // No row, or no date of eight digits: an error before any employee.
  for (const char* p : {"p2", "p3", "nada"}) EXPECT_THROW(engine.Execute_Bulk_Employee_SDI(p), std::exception) << p;
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[payroll_history_wage]"), Rows{"3"});
}

// The reading rules on both kinds of workbook, run for each.
TEST_F(PayrollOperationsTest, EventsFromAWorkbookOfEitherKind) {
  rows.Employee("e1", "1234");
  rows.Employee("e2", "77");
  rows.WageTypes();
  rows.Run("r1", 1);
  const std::string sheet =
      "[[1, '12 34', 'P019', 2, '1,250.50', 0.125, 0, 'horas, extra', 2, 1],"
      " [2, 77, 'P001', 'diez', 0.375, 0, 0, None, None, 2],"
      " [3, '77', 'NOPE', 1, 0, 0, 0, 'x', 0, 'uno'],"
      " [4, '9999', 'P001', 1, 0, 0, 5, None, 0, 0],"
      " [5, None, 'P001', 1, 1, 1, 1, None, 0, 0],"
      " [6, '1234', 'P001', 1, 1, 1, 1, None, 0, 0]]";
  for (const char* name : {"eventos.xlsx", "eventos.xls"}) {
    SCOPED_TRACE(name);
    const std::string path = Workbook(name, sheet);
    ASSERT_EQ(engine.FillEventsFromWorkbook(Bytes(path), kit.TempDir(), "r1", "c1"), "OK") << engine.Answer();
    // Row 6 follows a row without an employee number: the import ended there.
    EXPECT_EQ(engine.EventsImported(), 4);
    EXPECT_EQ(Events("r1"), (Rows{"1|e1|wOVT|0|horas extra|2|1", "2|e2|wSAL|0||0|", "3|e2||9|x|0|", "4||wSAL|9||0|"}));
    EXPECT_EQ(EventAmounts("r1", 1), "2|1250.5|0.125|0");
    EXPECT_EQ(EventAmounts("r1", 2), "0|0.375|0|0");
    ASSERT_EQ(engine.EventsUnmatched().size(), 2u);
    EXPECT_EQ(engine.EventsUnmatched()[0].SheetRow, 4);
    EXPECT_EQ(engine.EventsUnmatched()[0].WageCode, "NOPE");
    EXPECT_EQ(engine.EventsUnmatched()[1].EmployeeNumber, "9999");
  }
  // The same file again, from its path: one set of events, not two.
  ASSERT_EQ(engine.FillEventsFromFile(Workbook("otra.xlsx", sheet), "r1", "c1"), "OK");
  EXPECT_EQ(Events("r1").size(), 4u);
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[payroll_paychecks_events]"), Rows{"4"});
}

// A workbook's events replace the run's old ones, broken at any write: the
// old events stay, and the failure is said.
TEST_F(PayrollOperationsTest, AWorkbooksEventsReplaceTheOldOnesAllOrNothing) {
  rows.Employee("e1", "1234");
  rows.WageTypes();
  rows.Run("r1", 1);
  const std::string good = Bytes(Workbook("eventos.xlsx", "[[1, '1234', 'P001', 1, 0, 0, 0, None, 0, 0]]"));
  ASSERT_EQ(engine.FillEventsFromWorkbook(good, kit.TempDir(), "r1", "c1"), "OK");
  const std::string two = Bytes(Workbook("dos.xlsx", "[[7, '1234', 'P001', 1, 0, 0, 0, None, 0, 0],"
                                                     " [8, '1234', 'P019', 1, 0, 0, 0, None, 0, 0]]"));
  testkit::TAllOrNothing e;
  e.Tables = {"payroll_paychecks_events", "payroll_paychecks_master"};
  e.Arrange = [&]() -> TKVRUserSession& { return kit.Session(); };
  e.Event = [&] {
    const std::string status = engine.FillEventsFromWorkbook(two, kit.TempDir(), "r1", "c1");
    return status == "OK" ? std::string() : status;
  };
  const auto r = testkit::AllOrNothing(kit, e);
  EXPECT_EQ(r.Told, "");
  EXPECT_GE(r.Writes, 3) << "the old events out, two new ones in";
  EXPECT_EQ(Events("r1").size(), 2u);
}

TEST_F(PayrollOperationsTest, AWorkbookThatCannotBeReadKeepsTheOldEvents) {
  rows.Employee("e1", "1234");
  rows.WageTypes();
  rows.Run("r1", 1);
  const std::string good = Bytes(Workbook("eventos.xlsx", "[[1, '1234', 'P001', 1, 0, 0, 0, None, 0, 0]]"));
  ASSERT_EQ(engine.FillEventsFromWorkbook(good, kit.TempDir(), "r1", "c1"), "OK");
  const Rows before = Events("r1");
  ASSERT_EQ(before.size(), 1u);
  // Cut short, no workbook at all, an empty first row: nothing changes but
  // the last, which leaves no events.
  for (const std::string& bad : {good.substr(0, good.size() / 2), std::string("no es un libro"), std::string()}) {
    const std::string status = engine.FillEventsFromWorkbook(bad, kit.TempDir(), "r1", "c1");
    EXPECT_EQ(status.rfind("Error: El archivo de eventos no se pudo leer", 0), 0u) << status;
    EXPECT_EQ(Events("r1"), before);
  }
  // A sheet whose first data row has no employee number: no events.
  ASSERT_EQ(engine.FillEventsFromWorkbook(Bytes(Workbook("vacio.xlsx", "[[1, None, 'P001', 1]]")), kit.TempDir(), "r1",
                                          "c1"),
            "OK");
  EXPECT_TRUE(Events("r1").empty());
  // An approved run takes no events.
  kit.Exec("UPDATE *database*.[payroll_paychecks_master] SET [Status]=10");
  EXPECT_EQ(engine.FillEventsFromWorkbook(good, kit.TempDir(), "r1", "c1"),
            "Error: La nómina no admite cambios con estatus 10");
  EXPECT_TRUE(Events("r1").empty());
}

}  // namespace
}  // namespace kvr
