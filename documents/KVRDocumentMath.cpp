/*
 * Turns quantities, prices and tax rows into rounded line amounts, and line amounts into document
 * totals. A line first gets its unit prices from LinePrices, then its subtotal, taxes and total
 * from CalcLineAmounts; SumDocumentTotals adds up finished lines. Lines are worked in doubles
 * through DocumentRoundTo, totals in TKVRMoney4 through RoundAmountTo, and both send ties to even.
 * Nothing is kept between calls: results go back by value or into the caller's line.
 */
#include "documents/KVRDocumentMath.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace kvr {

namespace {

// 10^d for 0 <= d <= 22, exact in a double.
double PowerOfTen(int d) {
  double p = 1;
  for (int i = 0; i < d; ++i) p *= 10;
  return p;
}

bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Both id and type must match, and the first such row wins. The pointer aims into `taxes`, so it
// lasts only while that vector is unchanged.
const TKVRTaxRow* Found(const std::vector<TKVRTaxRow>& taxes, const std::string& id, const char* type) {
  if (id.empty()) return nullptr;
  for (const auto& t : taxes)
    if (SameText(t.Id, id) && SameText(t.Tax_Type, type)) return &t;
  return nullptr;
}

void SetSlot(TKVRTaxSlot& slot, const TKVRTaxRow& tax, double base, int n) {
  slot.Base = base;
  // The base times the rate first, then the hundredth.
  slot.Amount = DocumentRoundTo(base * tax.Percentage * 0.01, n);
  // The slot's Percentage takes the SAT rate (0.16), while the amount above was worked from the
  // row's percent (16).
  slot.Percentage = tax.SAT_TasaOCuota_ValorMaximo;
  slot.Impuestos = tax.SAT_Impuesto_Id;
  slot.TipoFactor = tax.SAT_TipoFactor;
  slot.Computed = true;
}

}  // namespace

double DocumentRoundTo(double x, int d) {
  // Keeps PowerOfTen within the powers a double holds exactly.
  if (d < -20 || d > 20) throw std::invalid_argument("Error: decimales fuera de rango: " + std::to_string(d));
  const double up = d >= 0 ? PowerOfTen(d) : 1.0 / PowerOfTen(-d);
  const double down = d >= 0 ? 1.0 / PowerOfTen(d) : PowerOfTen(-d);
  double y = x * up;
  // The program keeps the default rounding mode: nearest, ties to even.
  if (std::fabs(y) < 4503599627370496.0) y = std::nearbyint(y);
  return y * down;
}

int DocumentDecimals(const std::string& parameter, int fallback) {
  size_t b = 0, e = parameter.size();
  while (b < e && std::isspace(static_cast<unsigned char>(parameter[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(parameter[e - 1]))) --e;
  if (b == e) return fallback;
  size_t i = b;
  bool negative = false;
  if (parameter[i] == '-' || parameter[i] == '+') negative = parameter[i++] == '-';
  // Refuses a lone sign, and more than three digits, so `value` cannot overflow below; "0002"
  // therefore reads the fallback too.
  if (i == e || e - i > 3) return fallback;
  int value = 0;
  for (; i < e; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(parameter[i]))) return fallback;
    value = value * 10 + (parameter[i] - '0');
  }
  if (negative) value = -value;
  return value < -20 || value > 20 ? fallback : value;
}

TKVRMoney4 RoundAmountTo(TKVRMoney4 amount, int d) {
  if (d >= 4) return amount;
  if (d >= 0) return amount.RoundTo(d, TKVRRounding::HalfEven);
  // Tens, hundreds, ...: a unit of 10^(4 - d) ten-thousandths.
  if (d < -14) return TKVRMoney4();
  // With d = -14 the unit is 10^18, the largest power of ten an int64 holds; smaller d has
  // returned zero by now.
  std::int64_t unit = 1;
  for (int i = 0; i < 4 - d; ++i) unit *= 10;
  const std::int64_t raw = amount.Raw();
  std::int64_t q = raw / unit, r = raw % unit;
  // Division truncates toward zero, so r carries the sign of raw. For -1350 and d = -2: raw
  // -13500000, unit 1000000, q -13, r -500000; twice equals the unit and q is odd, so q becomes
  // -14, giving -1400.
  const std::int64_t twice = 2 * (r < 0 ? -r : r);
  if (twice > unit || (twice == unit && (q % 2 != 0))) q += raw < 0 ? -1 : 1;
  return TKVRMoney4::FromRaw(q * unit);
}

std::string DocumentAmountText(const std::string& stored, int decimals) {
  TKVRMoney4 amount;
  if (stored.empty()) return stored;
  if (!TKVRMoney4::TryParse(stored, amount)) {
    // Doubles as the drivers write them ("1e-05", long fractions).
    char* end = nullptr;
    const double v = std::strtod(stored.c_str(), &end);
    if (end == stored.c_str() || *end != 0 || !std::isfinite(v) || std::fabs(v) > 9e14) return stored;
    amount = TKVRMoney4::FromDouble(v);
  }
  std::string text = amount.ToString(decimals < 0 ? 0 : decimals > 4 ? 4 : decimals);
  const bool negative = !text.empty() && text[0] == '-';
  const size_t start = negative ? 1 : 0;
  size_t point = text.find('.');
  if (point == std::string::npos) point = text.size();
  // Working leftwards keeps the positions still to visit valid after each insert. Counting from
  // `start` stops a comma from landing right after the minus sign: "-139.20" gets none, "-1000.00"
  // becomes "-1,000.00".
  for (size_t i = point; i > start + 3; i -= 3) text.insert(i - 3, ",");
  return text;
}

TKVRLinePrices LinePrices(double itemPrice, double itemRate, double documentRate) {
  TKVRLinePrices p;
  // The document price divides this rounded local price, not the raw product.
  p.Local_Unit_Cost_Price = DocumentRoundTo(itemPrice * itemRate, 6);
  p.Document_Unit_Cost_Price = documentRate == 0 ? p.Local_Unit_Cost_Price
                                                 : DocumentRoundTo(p.Local_Unit_Cost_Price / documentRate, 6);
  return p;
}

void CalcLineAmounts(bool sales, int n, const std::vector<TKVRTaxRow>& taxes, TKVRLineAmounts& line) {
  TKVRMoney4 ieps;
  if (sales) {
    line.Document_Subtotal = DocumentRoundTo(line.Quantity * line.Document_Unit_Cost_Price, n);
    // IEPS needs its own pass over the slots, since an IVA slot may come before the IEPS slot
    // whose amount its base must include.
    for (auto& slot : line.Sales)
      if (const TKVRTaxRow* tax = Found(taxes, slot.Id, "IEPS")) {
        SetSlot(slot, *tax, line.Document_Subtotal - line.Document_Discount_Amount, n);
        ieps += TKVRMoney4::FromDouble(slot.Amount);
      }
    // The IVA of a line is charged on its IEPS too.
    for (auto& slot : line.Sales)
      if (const TKVRTaxRow* tax = Found(taxes, slot.Id, "IVA"))
        SetSlot(slot, *tax, line.Document_Subtotal + ieps.ToDouble() - line.Document_Discount_Amount, n);
    // Withheld taxes match by id alone, whatever their type, and their base leaves the IEPS out.
    for (auto& slot : line.Retention) {
      if (slot.Id.empty()) continue;
      for (const auto& tax : taxes)
        if (SameText(tax.Id, slot.Id)) {
          SetSlot(slot, tax, line.Document_Subtotal - line.Document_Discount_Amount, n);
          break;
        }
    }
  } else {
    // Purchase amounts are read, not recomputed; the catalogue only tells which slots are IEPS.
    for (const auto& slot : line.Sales)
      if (Found(taxes, slot.Id, "IEPS")) ieps += TKVRMoney4::FromDouble(slot.Amount);
    // The IEPS of a purchase is part of its cost.
    line.Document_Subtotal = DocumentRoundTo(line.Quantity * line.Document_Unit_Cost_Price + ieps.ToDouble(), n);
  }
  line.Document_Tax_Retentions_Total =
      DocumentRoundTo(line.Retention[0].Amount + line.Retention[1].Amount, n);
  const double transferred = line.Sales[0].Amount + line.Sales[1].Amount + line.Sales[2].Amount;
  line.Document_Tax_Sales_Total =
      DocumentRoundTo(sales ? transferred : transferred - ieps.ToDouble(), n);
  // Built from the already rounded parts, so the total agrees with the figures stored beside it.
  line.Document_Total_Amount =
      DocumentRoundTo(line.Document_Subtotal - line.Document_Discount_Amount + line.Document_Tax_Sales_Total -
                          line.Document_Tax_Retentions_Total,
                      n);
}

TKVRDocumentTotals SumDocumentTotals(const std::vector<TKVRLineTotals>& lines, int n) {
  TKVRDocumentTotals t;
  // Total_Amount is summed from the line totals like the other columns, not derived from the other
  // four sums.
  auto add = [n](TKVRMoney4& sum, double value) { sum = RoundAmountTo(sum + TKVRMoney4::FromDouble(value), n); };
  for (const auto& l : lines) {
    add(t.Total_Subtotal, l.Document_Subtotal);
    add(t.Total_Discount, l.Document_Discount_Amount);
    add(t.Total_Tax_Sales, l.Document_Tax_Sales_Total);
    add(t.Total_Tax_Retentions, l.Document_Tax_Retentions_Total);
    add(t.Total_Amount, l.Document_Total_Amount);
  }
  return t;
}

}  // namespace kvr
