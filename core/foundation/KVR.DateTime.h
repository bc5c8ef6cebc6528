// A calendar date and time as the program's values carry it: the parts as
// written (local time, no time zone), with the conversions to the OLE-style
// day number (days since 1899-12-30, the time as the fraction) that stored
// values and spreadsheets use.
#pragma once

#include <cstdint>
#include <string>

namespace kvr {

struct TKVRDateTime {
  int Year = 1899;
  int Month = 12;
  int Day = 30;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Millisecond = 0;

  static TKVRDateTime Now();  // local wall-clock time
  // The OLE-style value; a negative value counts days back, its fraction
  // still being the time of day.
  static TKVRDateTime FromOleDate(double value);
  double ToOleDate() const;
  // Whole seconds since 2000-01-01 00:00:00, both taken as written.
  static TKVRDateTime FromSecondsSince2000(std::int64_t seconds);
  std::int64_t SecondsSince2000() const;
  // True for a real calendar date and time of day.
  bool IsValid() const;
  // "YYYY-MM-DD HH:MM:SS", as the database takes a date-time.
  std::string SQLText() const;

  friend bool operator==(const TKVRDateTime&, const TKVRDateTime&) = default;
};

}  // namespace kvr
