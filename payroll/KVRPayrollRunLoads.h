// Filling a payroll run: its receipts and wage lines from a preset (the
// whole run, or one employee of the preset added to it) and the run's
// events merged into its receipts and lines. Each load is one transaction
// that checks the run's stored Status inside it (below 10), so a load
// changes all it says or nothing. Every value reaches the statements bound.
//
//   TPayrollLoadResult r;
//   PayrollPresetToPaychecks(session, "frmPayrollChecksEdit", presetId, runId, "", r);
#pragma once

#include <string>
#include <vector>

namespace kvr {

class TKVRUserSession;

struct TPayrollLoadResult {
  // False when there was nothing to load (no preset, no wage types, no
  // employees of it, no run, no usable event): nothing changed.
  bool Loaded = false;
  int ReceiptsMade = 0;
  int LinesMade = 0;
  int LinesUpdated = 0;
  // Events left out, each "Ln n (empleado x, concepto y)": their employee
  // number or wage-type code matched nothing.
  std::vector<std::string> Skipped;
};

// The preset's employees (all, or `employeeId` alone) into the run: their
// old receipts and lines in the run deleted and made again, a receipt per
// employee at Status 0 and a line per wage type of the preset with the
// wage type's Ln as its Line. The receipts of the whole preset are
// numbered 1 to n in the employees' order (number, last names, names); one
// employee takes the run's highest receipt number + 1. "OK" or the error;
// statements tagged `formName` + ", Preset to Paychecks".
std::string PayrollPresetToPaychecks(TKVRUserSession& s, const std::string& formName,
                                     const std::string& presetId, const std::string& runId,
                                     const std::string& employeeId, TPayrollLoadResult& result);

// The run's events (Status 0) into its receipts and lines: an employee
// without a receipt gets one at Status 0, numbered after the run's highest;
// an event finds the line of its employee and wage type and sets what it
// brings (a quantity with its overtime days, the incomes, the deduction),
// each with its overwrite flag, leaving what it brings as 0; an event
// without such a line adds one numbered after the run's highest line, all
// three flags set. Values are taken rounded to cents, halves to even.
// Events at Status 9 (or without employee or wage type) are left out and
// named in `result.Skipped`. "OK" or the error; the event reads tagged
// `formName` + " Import Events", the rest `formName` + ", Preset to
// Paychecks".
std::string PayrollEventsToPaychecks(TKVRUserSession& s, const std::string& formName,
                                     const std::string& runId, TPayrollLoadResult& result);

}  // namespace kvr
