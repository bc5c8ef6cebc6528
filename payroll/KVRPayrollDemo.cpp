/*
 * Fills a company's payroll by driving the real payroll engine over rows already in the database,
 * and returns a line for each thing done. An existing payroll run makes it return at once with an
 * empty list. Otherwise it computes daily wages, creates and calculates the run, produces the
 * movement files and finally the settlement lines. The helpers turn status texts into exceptions,
 * so the first failed step ends the whole sequence.
 */
#include "payroll/KVRPayrollDemo.h"

#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "payroll/KVRPayrollFormSteps.h"
#include "payroll/KVRPayrollRunLoads.h"
#include "payroll/KVRPayrollSeniority.h"
#include "payroll/KVRPayrollValues.h"
#include "payroll/processPayroll.h"

namespace kvr {

namespace {

const char* const kTag = "SeedDemoPayroll";

// Tests only the beginning, so a status with more text after "OK" also passes; the whole status
// becomes the exception's message.
void Check(const std::string& status) {
  if (status.rfind("OK", 0) != 0) throw std::runtime_error(status);
}

// Collects the ids before the caller works on them, so no query stays open while the engine
// changes the same tables. The SQL must select a column named "Id"; no rows gives an empty list.
std::vector<std::string> Ids(TKVRUserSession& s, const std::string& sql, const TKVRSQLParams& values) {
  TKVRQuery q(kTag);
  Check(OpenBound(s, q, sql, values, kTag));
  std::vector<std::string> out;
  for (q.First(); !q.Eof(); q.Next()) out.push_back(FieldText(q, "Id"));
  return out;
}

// Date part only, with month and day padded to two digits: 5 March 2024 becomes "2024-03-05".
std::string Day(const TKVRDateTime& d) {
  return std::to_string(d.Year) + "-" + TwoDigits(d.Month) + "-" + TwoDigits(d.Day);
}

}  // namespace

std::vector<std::string> SeedDemoPayroll(TKVRUserSession& s, const TKVRDateTime& today) {
  std::vector<std::string> done;
  const std::string company = s.CompanyId();
  // The run's master row serves as the mark of a seeded company: once it is committed, later calls
  // stop here.
  if (!Ids(s, "SELECT [Id] FROM *database*.[payroll_paychecks_master] WHERE [Company]=?", {company}).empty())
    return done;
  TProcessPayroll engine;
  // The engine holds a plain pointer to the caller's session, which must stay alive until the
  // engine is done.
  engine.KVRUserSession = &s;
  engine.Name = kTag;

  // The integrated daily wages.
  for (const auto& id : Ids(s,
                            "SELECT [Id] FROM *database*.[contacts_legal_entities] WHERE [Company]=? AND "
                            "[Role_Employee]=1 AND [Payroll_Benefit_Type] IS NOT NULL ORDER BY [Id]",
                            {company})) {
    engine.Calc_SDI(id, today);
    done.push_back("integrated daily wage of " + id);
  }

  // This fortnight's run from the preset.
  const auto presets = Ids(s, "SELECT [Id] FROM *database*.[payroll_presets] WHERE [Company]=? AND [Code]=?",
                           {company, "QNA"});
  // Without a preset of code "QNA" the run is skipped and the later steps still take place.
  if (!presets.empty()) {
    TKVRDateTime from = today, to = today;
    from.Hour = from.Minute = from.Second = from.Millisecond = 0;
    to = from;
    if (today.Day <= 15) {
      from.Day = 1;
      to.Day = 15;
    } else {
      from.Day = 16;
      // The month's end is found as the day before the next month's first. For 20 February 2024,
      // `from` is 02-16, a month later 03-16, set to 03-01, and one day less gives 02-29. This
      // needs no table of month lengths and handles leap years.
      to = PayrollIncMonth(from, 1);
      to.Day = 1;
      to = TKVRDateTime::FromOleDate(to.ToOleDate() - 1);
    }
    const std::string run = s.NewId10();
    {
      // The number and the row that uses it are committed together; a throw from either Check
      // leaves the block before Commit. The block ends here so that loading and calculating start
      // from a committed run.
      TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
      std::int64_t number = 0;
      Check(NextNumber(s, "Payroll_Paychecks", company, number));
      Check(ExecBound(s,
                      "INSERT INTO *database*.[payroll_paychecks_master] ([Id],[Company],[Number],[DateTime],"
                      "[Date_From],[Date_To],[Date_Payment],[Days],[Notes],[Status],[Preset_Id],"
                      "[Payroll_Tax_Adjusted]) VALUES (?,?,?,?,?,?,?,15,?,0,?,0)",
                      {run, company, number, TKVRDateTime::Now().SQLText(), Day(from), Day(to), Day(to),
                       "Nómina quincenal", presets.front()},
                      kTag));
      tx.Commit();
    }
    TPayrollLoadResult loaded;
    // Loads the receipts that the calculation on the next line works on, so the two cannot change
    // places.
    Check(PayrollPresetToPaychecks(s, kTag, presets.front(), run, "", loaded));
    Check(engine.Calc_Payroll_Employee(run));
    // An "OK" from the calculation does not rule out failures of single employees, so the engine's
    // list is read as well; its first entry ends the seeding.
    for (const auto& f : engine.FailedEmployees())
      throw std::runtime_error("the demo run's employee " + f.EmployeeId + ": " + f.Error);
    done.push_back("run " + run + " of " + Day(from) + " to " + Day(to) + ": " +
                   std::to_string(loaded.ReceiptsMade) + " receipts calculated");
  }

  // One row of each movement file, answered, for the month the first demo
  // employee was hired.
  const struct {
    const char* Kind;
    std::string (TProcessPayroll::*Run)(const std::string&);
  } files[] = {{"PayIMSSAlt", &TProcessPayroll::AltaIMSS_File},
               {"PayIMSSBaj", &TProcessPayroll::BajaIMSS_File},
               {"PayIMSSMod", &TProcessPayroll::ModificacionIMSS_File},
               {"PaySUAMod", &TProcessPayroll::Modificaciones_SUA_IMSS_File}};
  // The row is inserted at status 10 before the engine is called, because the method receives
  // nothing but its id. Only an "OK" answer moves it to 70, with that answer kept as its status
  // text.
  for (const auto& f : files) {
    const std::string id = s.NewId10();
    Check(ExecBound(s,
                    "INSERT INTO *database*.[process] ([Id],[Company],[User_Id],[Process_Type],"
                    "[Parameters_1],[Parameters_2],[Request_DateTime],[Status]) VALUES "
                    "(?,?,?,?,'2024-01-01','2024-01-31',?,10)",
                    {id, company, s.UserId(), f.Kind, TKVRDateTime::Now().SQLText()}, kTag));
    // The parentheses are required: a call binds tighter than `.*`.
    const std::string status = (engine.*f.Run)(id);
    Check(status);
    Check(ExecBound(s,
                    "UPDATE *database*.[process] SET [Status]=70, [Last_Status_Info]=?, "
                    "[Delivery_DateTime]=? WHERE [Id]=?",
                    {status, TKVRDateTime::Now().SQLText(), id}, kTag));
    done.push_back(std::string(f.Kind) + " " + id);
  }

  // The settlements' lines.
  for (const auto& id : Ids(s,
                            "SELECT [Id] FROM *database*.[payroll_settlements_detail] WHERE [Company]=? AND "
                            "[Bonus] IS NULL ORDER BY [Id]",
                            {company})) {
    Check(engine.Execute_Settlement(id));
    done.push_back("settlement line " + id);
  }
  return done;
}

}  // namespace kvr
