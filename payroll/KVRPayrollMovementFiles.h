// The fixed-width lines an employer hands the social-security institute:
// hires (08), terminations (02) and wage modifications (07), 168
// characters each, and the contributions system's wage changes (07) and
// terminations (02), 49 characters each. Widths count characters; a file
// is the lines in Windows-1252, each ended by CR LF, nothing before or
// after.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Money.h"

namespace kvr::payroll {

// What one line tells of a person (a null text as empty, a null number 0).
struct TMovementPerson {
  std::string EmployerRecord;  // rp
  std::string SocialSecurity;  // nss
  std::string LastName, MaternalLastName, FirstNames;
  std::string Curp;
  TKVRMoney4 IntegratedDailyWage;  // SBC
  std::int64_t WorkerType = 0, WageType = 0, ReducedWeek = 0, Cause = 0;
  TKVRDateTime MovementDate;
  std::string FamilyMedicineUnit, Guide;
  std::string Code;  // the worker key
};

enum class TMovementLayout { Hire, Termination, WageChange, SuaWageChange, SuaTermination };

// The line, without its end, in UTF-8. A code that does not fit its one
// position raises EKVRPayrollError "Error: <field> no cabe en una
// posición, clave <worker key>" (no line is ever shifted).
std::string MovementLine(TMovementLayout layout, const TMovementPerson& p);

// The wage field: cents, halves to the even cent, without separator, the
// last `width` digits of the zero-filled number (350.5 gives 035050).
std::string MovementWage(TKVRMoney4 wage, int width);

// The lines as the file's bytes.
std::string MovementFileBytes(const std::vector<std::string>& lines);

}  // namespace kvr::payroll
