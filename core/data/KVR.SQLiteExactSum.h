// SUM on SQLite as the servers sum decimal columns: the exact decimal sum of
// each value's shortest decimal text (0.1 + 0.2 is 0.3, ten thousand times
// 0.10 is 1000), so that a sum compares as MariaDB's does. SQLite keeps a
// DECIMAL column as a binary double and its own SUM adds the doubles, whose
// residue would make a balanced journal look unbalanced.
//
// Whole numbers alone sum to a whole number, as SQLite's own SUM; any other
// value makes the result the double nearest the exact decimal sum; no value
// (or only nulls) gives null. A value past the exact range (a magnitude of
// 10^20 with 18 decimals, say) makes the sum a plain double sum.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;

namespace kvr {

// Registers SUM (also as a window function) on a connection; SQLite's own
// SUM is replaced there. The data layer's driver does it on every
// connection; a bench's raw connection does the same to compare alike.
void RegisterSQLiteExactSum(sqlite3* db);

// The running sum itself, for its test: Add and Remove take a value's
// decimal text; Text() is the exact sum ("0.3", "-1000", "0").
class TKVRExactDecimalSum {
 public:
  // False (nothing added) for a text that is no plain decimal number.
  bool Add(std::string_view decimalText, bool negate = false);
  void AddInteger(std::int64_t v);
  void AddDouble(double v, bool negate = false);
  bool Exact() const { return !FInexact; }
  std::string Text() const;
  double Value() const;

 private:
  void Rescale(int scale);
  __extension__ using TInt128 = __int128;
  TInt128 FMantissa = 0;
  int FScale = 0;  // decimals of FMantissa
  bool FInexact = false;
  double FDouble = 0;  // the sum once it left the exact range
};

}  // namespace kvr
