// What the payroll engine reads of a stored row and how it writes dates and
// names: a field's text, amount (exact from the database's decimal text),
// number, whole number and day, each null or missing as empty or 0; the
// engine's own failure; the texts of its notes and source texts. Shared by
// the engine's operations and the run loads of the forms.
#pragma once

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Money.h"
#include "core/foundation/KVR.Utils.h"

namespace kvr::report {
struct Sheet;
}

namespace kvr::payroll {

// A cell of a workbook's sheet as text (rows and columns from 0): a string
// as it is, a number in general format, empty for none.
std::string SheetCellText(const report::Sheet& sheet, int row, int col);

// A failure of a payroll operation: its text goes to the caller's error.
class EKVRPayrollError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The current row's value of `name`; null for a closed or empty dataset
// or a field it does not have.
const TKVRValue& ValueOf(const TDataSet& ds, const char* name);
std::string Text(const TDataSet& ds, const char* name);
// A stored amount: exact from the database's decimal text, the nearest
// ten-thousandth of a double; null or blanks as 0; any other text raises.
TKVRMoney4 Amount(const TDataSet& ds, const char* name);
double Number(const TDataSet& ds, const char* name);
// A whole number: rounded, halves to even; null as 0.
std::int64_t Integer(const TDataSet& ds, const char* name);

// A stored date: "yyyy-mm-dd" with an optional time, as both databases
// give it back, or an OLE-style number.
struct TDay {
  bool Valid = false;
  TKVRDateTime At;
  double Ole() const { return Valid ? At.ToOleDate() : 0; }
  double Whole() const { return std::floor(Ole()); }
  int YMD() const { return Valid ? At.Year * 10000 + At.Month * 100 + At.Day : 0; }
};
TDay DayOf(const TDataSet& ds, const char* name);
TDay DayOfText(const std::string& text);

// "yyyy-mm-dd" and "dd/mm/yyyy"; empty for no date.
std::string FormatD(const TDay& d);
std::string FormatDMY(const TDay& d);
std::string Trim(const std::string& s);
// The first `n` characters of a UTF-8 text.
std::string FirstChars(const std::string& s, size_t n);
// The class name of a failure, as the engine's errors name it.
std::string ClassNameOf(const std::exception& e);

}  // namespace kvr::payroll
