/*
 * Replaces SQLite's one-argument SUM with one that adds decimals exactly. Each value is read as
 * decimal text into a 128-bit integer and a count of decimals, and brought to the same count as
 * the total before adding; what does not fit turns the sum into a double for good. The step and
 * inverse callbacks pass through Take, value and final through Result, and they share a state on
 * the heap that the final call frees.
 */
#include "core/data/KVR.SQLiteExactSum.h"

#include <sqlite3.h>

#include <charconv>
#include <cstdlib>
#include <new>

namespace kvr {

namespace {

__extension__ using TInt128 = __int128;
__extension__ using TUInt128 = unsigned __int128;

constexpr int kMaxScale = 18;
// Past this magnitude a rescale or a sum could leave the 128 bits.
constexpr TInt128 kMantissaLimit = static_cast<TInt128>(1000000000000000000LL) * 10000000000000000000ULL;  // 10^37

TInt128 Power10(int n) {
  TInt128 p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

TInt128 Magnitude(TInt128 v) { return v < 0 ? -v : v; }

// A plain decimal text: blanks around, a sign, digits with at most one ".".
bool ParseDecimal(std::string_view t, TInt128& mantissa, int& scale) {
  size_t b = 0, e = t.size();
  while (b < e && static_cast<unsigned char>(t[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(t[e - 1]) <= ' ') --e;
  if (b == e) return false;
  bool negative = false;
  if (t[b] == '+' || t[b] == '-') negative = t[b++] == '-';
  TInt128 m = 0;
  int decimals = 0, digits = 0, next = -1;
  bool point = false, beyond = false;
  for (size_t i = b; i < e; ++i) {
    const char c = t[i];
    if (c == '.') {
      if (point) return false;
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return false;
    ++digits;
    if (point && decimals >= kMaxScale) {
      // Decimals past the eighteenth are rounded halves to even.
      if (next < 0)
        next = c - '0';
      else if (c != '0')
        beyond = true;
      continue;
    }
    // Checked before the step: m is at most 10^37 here, so m * 10 + 9 stays under the 1.7 * 10^38
    // that a signed 128-bit integer holds.
    if (m > kMantissaLimit) return false;
    m = m * 10 + (c - '0');
    if (point) ++decimals;
  }
  if (digits == 0) return false;
  // At the eighteenth decimal, a 2 followed by 5 alone stays 2, a 3 followed by 5 becomes 4, and a
  // 2 followed by 51 becomes 3.
  if (next > 5 || (next == 5 && (beyond || (m & 1) != 0))) ++m;
  mantissa = negative ? -m : m;
  scale = decimals;
  return true;
}

}  // namespace

void TKVRExactDecimalSum::Rescale(int scale) {
  // Callers checked that the rescaled mantissa fits.
  FMantissa *= Power10(scale - FScale);
  FScale = scale;
}

// False means the text could not be read as an exact decimal and the sum is unchanged, so the
// caller can try another way. A total out of range still returns true.
bool TKVRExactDecimalSum::Add(std::string_view decimalText, bool negate) {
  TInt128 m = 0;
  int scale = 0;
  if (!ParseDecimal(decimalText, m, scale)) return false;
  if (negate) m = -m;
  if (FInexact) {
    FDouble += std::strtod(std::string(decimalText).c_str(), nullptr) * (negate ? -1 : 1);
    return true;
  }
  // 1.5 plus 0.25 is 15 at scale 1 and 25 at scale 2: the target is 2, and 150 + 25 = 175 stands
  // for 1.75.
  const int target = scale > FScale ? scale : FScale;
  const TInt128 upMine = Power10(target - FScale), upTheirs = Power10(target - scale);
  // Dividing the limit, not multiplying the mantissas, keeps the test itself from overflowing.
  if (Magnitude(FMantissa) > kMantissaLimit / upMine || Magnitude(m) > kMantissaLimit / upTheirs) {
    // Value() must be read before FInexact is set, as from then on it returns FDouble.
    FDouble = Value() + std::strtod(std::string(decimalText).c_str(), nullptr) * (negate ? -1 : 1);
    FInexact = true;
    return true;
  }
  Rescale(target);
  FMantissa += m * upTheirs;
  return true;
}

void TKVRExactDecimalSum::AddInteger(std::int64_t v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  Add(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

void TKVRExactDecimalSum::AddDouble(double v, bool negate) {
  // The shortest text that reads back as the same double: what the value
  // was written as.
  char buf[400];
  // Fixed notation, since the parser refuses exponents. Infinity, NaN and very large values are
  // refused by Add and go on as doubles below.
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  if (r.ec == std::errc() && Add(std::string_view(buf, static_cast<size_t>(r.ptr - buf)), negate)) return;
  FDouble = Value() + (negate ? -v : v);
  FInexact = true;
}

std::string TKVRExactDecimalSum::Text() const {
  if (FInexact) {
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, FDouble);
    return std::string(buf, r.ptr);
  }
  const bool negative = FMantissa < 0;
  TUInt128 mag = static_cast<TUInt128>(negative ? -FMantissa : FMantissa);
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(mag % 10)));
    mag /= 10;
  } while (mag != 0);
  if (FScale > 0) {
    // Mantissa 5 at scale 3 is padded to "0005", and the point then makes it "0.005".
    if (digits.size() <= static_cast<size_t>(FScale)) digits.insert(0, static_cast<size_t>(FScale) + 1 - digits.size(), '0');
    digits.insert(digits.size() - static_cast<size_t>(FScale), 1, '.');
    while (digits.back() == '0') digits.pop_back();
    if (digits.back() == '.') digits.pop_back();
  }
  if (digits == "0") return "0";
  return negative ? "-" + digits : digits;
}

double TKVRExactDecimalSum::Value() const {
  if (FInexact) return FDouble;
  // Going through the text rounds once, to the double nearest the decimal total.
  return std::strtod(Text().c_str(), nullptr);
}

namespace {

struct TSumState {
  TKVRExactDecimalSum Sum;
  std::int64_t Values = 0;      // not null
  // Goes down again as values leave a window, so a frame left with integers alone can give an
  // integer again.
  std::int64_t NotIntegers = 0;  // of them, not whole numbers
};

// SQLite zero-fills the aggregate's memory, aligned for a pointer only: it
// holds the state's address, made at the first value and freed at the end.
struct TSumSlot {
  TSumState* State;
};

TSumState* State(sqlite3_context* ctx, bool create) {
  auto* slot = static_cast<TSumSlot*>(sqlite3_aggregate_context(ctx, create ? sizeof(TSumSlot) : 0));
  if (!slot) return nullptr;
  // Does not throw, as an exception must not pass through SQLite's C code; Take reports the null
  // as out of memory.
  if (!slot->State && create) slot->State = new (std::nothrow) TSumState();
  return slot->State;
}

void Release(sqlite3_context* ctx) {
  auto* slot = static_cast<TSumSlot*>(sqlite3_aggregate_context(ctx, 0));
  if (slot && slot->State) {
    delete slot->State;
    slot->State = nullptr;
  }
}

void Take(sqlite3_context* ctx, sqlite3_value* v, bool remove) {
  const int type = sqlite3_value_type(v);
  // Nulls leave before a state is made, so a group of nulls alone gives null, not 0.
  if (type == SQLITE_NULL) return;
  TSumState* s = State(ctx, true);
  if (!s) {
    sqlite3_result_error_nomem(ctx);
    return;
  }
  const int step = remove ? -1 : 1;
  s->Values += step;
  switch (type) {
    case SQLITE_INTEGER: {
      const std::int64_t i = sqlite3_value_int64(v);
      // Taken off through its text, since negating the smallest 64-bit integer would overflow.
      if (remove) {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, i);
        s->Sum.Add(std::string_view(buf, static_cast<size_t>(r.ptr - buf)), true);
      } else {
        s->Sum.AddInteger(i);
      }
      return;
    }
    case SQLITE_FLOAT:
      s->NotIntegers += step;
      s->Sum.AddDouble(sqlite3_value_double(v), remove);
      return;
    default: {
      // A text as SQLite reads one as a number.
      s->NotIntegers += step;
      const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
      const std::string_view text(t ? t : "", static_cast<size_t>(sqlite3_value_bytes(v)));
      if (!s->Sum.Add(text, remove)) s->Sum.AddDouble(sqlite3_value_double(v), remove);
    }
  }
}

void Step(sqlite3_context* ctx, int, sqlite3_value** argv) { Take(ctx, argv[0], false); }
void Inverse(sqlite3_context* ctx, int, sqlite3_value** argv) { Take(ctx, argv[0], true); }

void Result(sqlite3_context* ctx, bool final) {
  TSumState* s = State(ctx, false);
  if (!s || s->Values == 0) {
    sqlite3_result_null(ctx);
  } else {
    const std::string text = s->Sum.Text();
    std::int64_t whole = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), whole);
    // 0.5 + 0.5 also has the text "1", so NotIntegers is needed to return it as 1.0. A whole total
    // past 64 bits comes back as a double.
    if (s->NotIntegers == 0 && s->Sum.Exact() && r.ec == std::errc() && r.ptr == text.data() + text.size())
      sqlite3_result_int64(ctx, whole);
    else
      sqlite3_result_double(ctx, s->Sum.Value());
  }
  // A window asks for its value between steps, so the state has to outlive those calls.
  if (final) Release(ctx);
}

void Value(sqlite3_context* ctx) { Result(ctx, false); }
void Final(sqlite3_context* ctx) { Result(ctx, true); }

}  // namespace

void RegisterSQLiteExactSum(sqlite3* db) {
  sqlite3_create_window_function(db, "SUM", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, Step, Final, Value,
                                 Inverse, nullptr);
}

}  // namespace kvr
