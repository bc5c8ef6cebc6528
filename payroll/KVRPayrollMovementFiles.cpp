/*
 * Builds fixed-width lines by joining padded fields, with one branch of MovementLine for each
 * layout. The helpers bring each value to its width, so a line's length is the sum of its parts,
 * and a change to one width has to be balanced elsewhere in the branch. Text stays in UTF-8 until
 * MovementFileBytes converts it.
 */
#include "payroll/KVRPayrollMovementFiles.h"

#include "core/foundation/KVR.AnsiText.h"
#include "core/foundation/KVR.Utils.h"
#include "payroll/KVRPayrollValues.h"

namespace kvr::payroll {

namespace {

std::string Padded(const std::string& v, int width) { return PadRightSpaces(v, width); }
std::string Name(const std::string& v) { return PadRightSpaces(Trim(FirstChars(v, 27)), 27); }
std::string Zeros(const std::string& v, int width) { return PadLeftZeros(Trim(v), width); }
std::string Blanks(int width) { return std::string(static_cast<size_t>(width), ' '); }

std::string Date(const TKVRDateTime& d) {
  std::string out;
  // Without its slashes the date takes eight characters: 5 March 2018 goes out as 05032018.
  for (char c : DateToDMYPadded(d))
    if (c != '/') out += c;
  return out;
}

std::string Code(std::int64_t value, const char* field, const TMovementPerson& p) {
  const std::string text = std::to_string(value);
  // Only 0 to 9 pass: 10 has two digits and -1 has a sign, and either would push the rest of the
  // line out of place.
  if (text.size() != 1)
    throw EKVRPayrollError(std::string("Error: ") + field + " no cabe en una posición, clave " +
                           Trim(p.Code));
  return text;
}

std::string Names(const TMovementPerson& p) {
  return Padded(p.EmployerRecord, 11) + Padded(p.SocialSecurity, 11) + Name(p.LastName) +
         Name(p.MaternalLastName) + Name(p.FirstNames);
}

}  // namespace

std::string MovementWage(TKVRMoney4 wage, int width) {
  // Raw counts ten-thousandths, so after the rounding the division by 100 is exact: 350.5 is
  // 3505000 raw and 35050 cents. The sign is dropped.
  const std::int64_t cents = wage.RoundTo(2, TKVRRounding::HalfEven).Raw() / 100;
  return PadLeftZeros(std::to_string(cents < 0 ? -cents : cents), width);
}

std::string MovementLine(TMovementLayout layout, const TMovementPerson& p) {
  switch (layout) {
    case TMovementLayout::Hire:
      // The 168 characters are 103 from Names, 15 of wage, blanks and codes, 8 of date and 42 from
      // the unit to the closing 9.
      return Names(p) + MovementWage(p.IntegratedDailyWage, 6) + Blanks(6) +
             Code(p.WorkerType, "Tipo_Trabajador", p) + Code(p.WageType, "Tipo_Salario", p) +
             Code(p.ReducedWeek, "Semana", p) + Date(p.MovementDate) +
             Zeros(p.FamilyMedicineUnit, 3) + Blanks(2) + "08" + Zeros(p.Guide, 5) +
             Padded(Trim(p.Code), 10) + Blanks(1) + Padded(Trim(p.Curp), 18) + "9";
    case TMovementLayout::Termination:
      // Cause 10 goes out as "A" to fit its one position; 11 raises.
      return Names(p) + Blanks(15) + Date(p.MovementDate) + Blanks(5) + "02" + Zeros(p.Guide, 5) +
             Padded(Trim(p.Code), 10) + Blanks(18) +
             (p.Cause == 10 ? std::string("A") : Code(p.Cause, "Causa", p)) + "9";
    case TMovementLayout::WageChange:
      return Names(p) + MovementWage(p.IntegratedDailyWage, 6) + Blanks(7) +
             Code(p.WageType, "Tipo_Salario", p) + Code(p.ReducedWeek, "Semana", p) +
             Date(p.MovementDate) + Blanks(5) + "07" + Zeros(p.Guide, 5) + Padded(Trim(p.Code), 10) +
             Blanks(1) + Padded(Trim(p.Curp), 18) + "9";
    case TMovementLayout::SuaWageChange:
      return Padded(p.EmployerRecord, 11) + Padded(p.SocialSecurity, 11) + "07" +
             Date(p.MovementDate) + Blanks(10) + MovementWage(p.IntegratedDailyWage, 7);
    // The 17 blanks cover the 10 blanks and 7 wage digits of the wage change, so both layouts are
    // 49 long.
    case TMovementLayout::SuaTermination:
      return Padded(p.EmployerRecord, 11) + Padded(p.SocialSecurity, 11) + "02" +
             Date(p.MovementDate) + Blanks(17);
  }
  return {};
}

std::string MovementFileBytes(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += Utf8ToAnsi(line) + "\r\n";
  return out;
}

}  // namespace kvr::payroll
