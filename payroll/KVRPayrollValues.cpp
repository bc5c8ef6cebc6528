/*
 * Turns the loosely typed fields of a dataset's current row into the payroll's own values. The
 * field readers go through ValueOf, which answers null when there is no row or field, and each
 * then converts by the kind of value found. Dates are read from text or a number into a TDay,
 * whose Valid flag the formatting functions check. The remaining helpers trim and cut texts and
 * name failures.
 */
#include "payroll/KVRPayrollValues.h"

#include <charconv>
#include <cstdio>

#include "core/data/KVR.DBDriver.h"
#include "core/foundation/KVR.Utils.h"
#include "core/foundation/KVR.Zip.h"

namespace kvr::payroll {

const TKVRValue& ValueOf(const TDataSet& ds, const char* name) {
  // Static because a reference to it is returned and must outlive the call.
  static const TKVRValue kNull;
  const TField* f = ds.Active() && !ds.IsEmpty() ? ds.FindField(name) : nullptr;
  return f ? f->Value() : kNull;
}

std::string Text(const TDataSet& ds, const char* name) { return ValueOf(ds, name).AsString(); }

TKVRMoney4 Amount(const TDataSet& ds, const char* name) {
  const TKVRValue& v = ValueOf(ds, name);
  switch (v.kind) {
    case TKVRValue::Kind::Null:
      return {};
    case TKVRValue::Kind::Integer:
      return TKVRMoney4::FromInteger(v.i);
    case TKVRValue::Kind::Float:
      return TKVRMoney4::FromDouble(v.f);
    case TKVRValue::Kind::Text: {
      TKVRMoney4 m;
      // The exact decimal reading goes first; the detour through a double serves only texts it
      // refuses.
      if (TKVRMoney4::TryParse(v.s, m)) return m;
      double d = 0;
      auto r = std::from_chars(v.s.data(), v.s.data() + v.s.size(), d);
      if (r.ec == std::errc()) return TKVRMoney4::FromDouble(d);
      if (v.s.find_first_not_of(' ') == std::string::npos) return {};
      throw EKVRPayrollError(std::string("importe no válido en ") + name + ": " + v.s);
    }
  }
  return {};
}

double Number(const TDataSet& ds, const char* name) {
  const TKVRValue& v = ValueOf(ds, name);
  switch (v.kind) {
    case TKVRValue::Kind::Null:
      return 0;
    case TKVRValue::Kind::Integer:
      return static_cast<double>(v.i);
    case TKVRValue::Kind::Float:
      return v.f;
    case TKVRValue::Kind::Text: {
      double d = 0;
      auto r = std::from_chars(v.s.data(), v.s.data() + v.s.size(), d);
      // Text that does not start with a number counts as 0 here, whereas Amount raises for it
      // unless it is blank.
      return r.ec == std::errc() ? d : 0;
    }
  }
  return 0;
}

std::int64_t Integer(const TDataSet& ds, const char* name) {
  const TKVRValue& v = ValueOf(ds, name);
  // Returned directly, since a double cannot hold every integer beyond 2^53. Other kinds are
  // rounded: 2.5 gives 2 and 3.5 gives 4.
  if (v.kind == TKVRValue::Kind::Integer) return v.i;
  return static_cast<std::int64_t>(std::nearbyint(Number(ds, name)));
}

namespace {

// The digits at [at, at + count) of s as a number; false unless all are digits.
bool Digits(const std::string& s, size_t at, size_t count, int& out) {
  // Leaves `out` alone on failure. The caller must make sure the range lies inside the text.
  int v = 0;
  for (size_t k = at; k < at + count; ++k) {
    const unsigned char c = static_cast<unsigned char>(s[k]);
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

// The stored forms, "YYYY-MM-DD" and "YYYY-MM-DD HH:MM:SS" (or with a T),
// read without the scanner: what it would read from them, the number of
// fields it would fill. -1 for any other text.
int StoredDayFields(const std::string& s, int& y, int& mo, int& da, int& h, int& mi, int& se) {
  // The length test must precede the fixed positions read below.
  if (s.size() != 10 && s.size() != 19) return -1;
  if (s[4] != '-' || s[7] != '-' || !Digits(s, 0, 4, y) || !Digits(s, 5, 2, mo) || !Digits(s, 8, 2, da))
    return -1;
  if (s.size() == 10) return 3;
  if ((s[10] != ' ' && s[10] != 'T') || s[13] != ':' || s[16] != ':' || !Digits(s, 11, 2, h) ||
      !Digits(s, 14, 2, mi) || !Digits(s, 17, 2, se))
    return -1;
  return 6;
}

}  // namespace

TDay DayOfText(const std::string& s) {
  TDay d;
  int y = 0, mo = 0, da = 0, h = 0, mi = 0, se = 0;
  int n = StoredDayFields(s, y, mo, da, h, mi, se);
  if (n < 0) {
    // The quick reading may have filled some fields before it gave up, so they are cleared for the
    // scanner.
    y = mo = da = h = mi = se = 0;
    n = std::sscanf(s.c_str(), "%4d-%2d-%2d%*1[ T]%2d:%2d:%2d", &y, &mo, &da, &h, &mi, &se);
  }
  if (n < 3) return d;
  d.At.Year = y;
  d.At.Month = mo;
  d.At.Day = da;
  // The time is taken only when complete: "2020-03-05 10:30" fills five fields and yields the date
  // alone.
  if (n >= 6) {
    d.At.Hour = h;
    d.At.Minute = mi;
    d.At.Second = se;
  }
  // The digits may still form no real date, such as month 13, so the calendar check decides.
  d.Valid = d.At.IsValid();
  return d;
}

TDay DayOf(const TDataSet& ds, const char* name) {
  const TKVRValue& v = ValueOf(ds, name);
  // A floating value is an OLE day number and is marked valid without the calendar check; other
  // kinds are read through their text.
  if (v.kind == TKVRValue::Kind::Float) {
    TDay d;
    d.At = TKVRDateTime::FromOleDate(v.f);
    d.Valid = true;
    return d;
  }
  return DayOfText(v.AsString());
}

std::string FormatD(const TDay& d) {
  return d.Valid ? std::to_string(d.At.Year) + "-" + TwoDigits(d.At.Month) + "-" + TwoDigits(d.At.Day)
                 : std::string();
}

std::string FormatDMY(const TDay& d) {
  return d.Valid ? TwoDigits(d.At.Day) + "/" + TwoDigits(d.At.Month) + "/" + std::to_string(d.At.Year)
                 : std::string();
}

// Strips control characters as well as spaces. The unsigned comparison keeps the bytes of accented
// UTF-8 letters, which a signed char would make negative.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// A database failure carries its own class name. The overflow raised by PayrollIMSSQuota becomes
// "EOverflow", while the missing tariff of PayrollTariff, an out_of_range, ends as "Exception".
std::string ClassNameOf(const std::exception& e) {
  if (auto* db = dynamic_cast<const EKVRDBError*>(&e)) return db->ClassName;
  if (dynamic_cast<const EKVRPayrollError*>(&e)) return "EKVRPayrollError";
  if (dynamic_cast<const EKVRZipError*>(&e)) return "EKVRZipError";
  if (dynamic_cast<const std::overflow_error*>(&e)) return "EOverflow";
  return "Exception";
}


// The first `n` characters of a UTF-8 text.
std::string FirstChars(const std::string& s, size_t n) {
  size_t chars = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // Counts only bytes that begin a character and cuts just before character n + 1, so none is
    // split: two characters of "año" are three bytes.
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (chars == n) return s.substr(0, i);
      ++chars;
    }
  }
  return s;
}

}  // namespace kvr::payroll
