/*
 * Computes income tax, employment subsidy and the social-security quota from tables built into the
 * program. The tables are made once, on first use, and then shared read-only; a caller picks a
 * block by year and period kind and hands it to the tax functions, which find the amount's row and
 * apply it. The quota takes no block: it works on the base wage, a UMA and the fixed rates in
 * 128-bit integers, and rounds only at the end.
 */
#include "payroll/KVRPayrollTariffs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace kvr {

namespace {

// An amount written in cents.
TKVRMoney4 C(std::int64_t cents) { return TKVRMoney4::FromRaw(cents * 100); }

// Stands as the upper limit of the last row of each table. Once C has multiplied it by 100 it
// still fits in 64 bits.
constexpr std::int64_t kNoLimit = 99999999999900;  // 999,999,999,999.00

// A rate of 640 passes through C like an amount and becomes 6.40, the percent form that
// TPayrollISRRow holds.
struct IsrLine {
  std::int64_t lower, upper, fee, rate;  // cents; rate in hundredths of a percent
};
struct SubLine {
  std::int64_t lower, upper, subsidy;
};

// Turns the integer rows into amounts, keeping their order. RowOf relies on that order, so rows
// must be listed by ascending limits.
TPayrollTariffBlock Block(int year, TPayrollPeriodKind kind, std::initializer_list<IsrLine> isr,
                          std::initializer_list<SubLine> sub) {
  TPayrollTariffBlock b;
  b.Year = year;
  b.Kind = kind;
  for (const auto& l : isr) b.ISR.push_back({C(l.lower), C(l.upper), C(l.fee), C(l.rate)});
  for (const auto& l : sub) b.Subsidy.push_back({C(l.lower), C(l.upper), C(l.subsidy)});
  return b;
}

// The 2018 salary tariffs of the income-tax law for monthly and fifteen-day
// periods, the fourteen-day one the payroll's own, with the employment
// subsidy tables of the same year.
std::vector<TPayrollTariffBlock> MakeBlocks() {
  // Within a table each lower limit is one cent above the previous upper limit, and the last row
  // is open through kNoLimit. A new block has to keep this, or RowOf will assign amounts to a
  // neighbouring row. The fee is the tax gathered by the rows below: in the monthly table 1.92 %
  // of 578.52 is 11.11, the second row's fee.
  std::vector<TPayrollTariffBlock> blocks;
  blocks.push_back(Block(2018, TPayrollPeriodKind::Monthly,
                         {{1, 57852, 0, 192},
                          {57853, 491018, 1111, 640},
                          {491019, 862920, 28833, 1088},
                          {862921, 1003107, 69296, 1600},
                          {1003108, 1200994, 91726, 1792},
                          {1200995, 2422231, 127187, 2136},
                          {2422232, 3817769, 388044, 2352},
                          {3817770, 7288750, 716274, 3000},
                          {7288751, 9718333, 1757569, 3200},
                          {9718334, 29155000, 2535035, 3400},
                          {29155001, kNoLimit, 9143502, 3500}},
                         {{1, 176896, 40702},
                          {176897, 265338, 40683},
                          {265339, 347284, 40662},
                          {347285, 353787, 39277},
                          {353788, 444615, 38246},
                          {444616, 471718, 35423},
                          {471719, 533542, 32487},
                          {533543, 622467, 29463},
                          {622468, 711390, 25354},
                          {711391, 738233, 21761},
                          {738234, kNoLimit, 0}}));
  blocks.push_back(Block(2018, TPayrollPeriodKind::FifteenDay,
                         {{1, 28545, 0, 192},
                          {28546, 242280, 555, 640},
                          {242281, 425790, 14220, 1088},
                          {425791, 494955, 34185, 1600},
                          {494956, 592590, 45255, 1792},
                          {592591, 1195185, 62760, 2136},
                          {1195186, 1883775, 191475, 2352},
                          {1883776, 3596430, 353430, 3000},
                          {3596431, 4795230, 867225, 3200},
                          {4795231, 14385690, 1250835, 3400},
                          {14385691, kNoLimit, 4511595, 3500}},
                         {{1, 87285, 20085},
                          {87286, 130920, 20070},
                          {130921, 171360, 20070},
                          {171361, 174570, 19380},
                          {174571, 219375, 18870},
                          {219376, 232755, 17475},
                          {232756, 263265, 16035},
                          {263266, 307140, 14535},
                          {307141, 351015, 12510},
                          {351016, 364260, 10740},
                          {364261, kNoLimit, 0}}));
  blocks.push_back(Block(2018, TPayrollPeriodKind::FourteenDay,
                         {{1, 26642, 0, 192},
                          {26643, 226128, 518, 640},
                          {226129, 397404, 13272, 1088},
                          {397405, 461958, 31906, 1600},
                          {461959, 553084, 42238, 1792},
                          {553085, 1115506, 58576, 2136},
                          {1115507, 1758190, 178710, 2352},
                          {1758191, 3356668, 329868, 3000},
                          {3356669, 4475548, 809410, 3200},
                          {4475549, 13426644, 1167446, 3400},
                          {13426645, kNoLimit, 4210822, 3500}},
                         {{1, 81465, 18746},
                          {81466, 122195, 18735},
                          {122196, 159933, 18725},
                          {159934, 162928, 18088},
                          {162929, 204756, 17613},
                          {204757, 217238, 16313},
                          {217239, 245710, 14961},
                          {245711, 286662, 13568},
                          {286663, 327613, 11676},
                          {327614, 339975, 10021},
                          {339976, kNoLimit, 0}}));
  return blocks;
}

// Finds the first row whose upper limit is not below the amount. Comparing with the previous upper
// limit instead of the row's own lower one leaves no gap for fractions of a cent: a monthly
// 578.525 lies between 578.52 and 578.53 and falls in the second row. Zero and negative amounts
// lie below the first lower limit of 0.01 and give -1.
template <class Row>
int RowOf(const std::vector<Row>& rows, TKVRMoney4 amount) {
  for (size_t k = 0; k < rows.size(); ++k) {
    if (amount > rows[k].Upper) continue;
    const bool above = k == 0 ? amount >= rows[k].Lower : amount > rows[k - 1].Upper;
    return above ? static_cast<int>(k) : -1;
  }
  return -1;
}

__extension__ typedef __int128 TInt128;

// n / d rounded to the nearest integer, halves to even (d > 0).
TInt128 DivHalfEven(TInt128 n, TInt128 d) {
  // Division truncates toward zero, so a negative remainder is moved into 0 to d - 1 and the
  // quotient lowered by one; the half test then works alike for both signs. 5 / 2 gives 2 and 7 /
  // 2 gives 4.
  TInt128 q = n / d, r = n % d;
  if (r < 0) {
    r += d;
    --q;
  }
  const TInt128 twice = 2 * r;
  if (twice > d || (twice == d && (q % 2 != 0))) ++q;
  return q;
}

}  // namespace

// The blocks live until the program ends, so the references handed out here and by PayrollTariff
// stay valid.
const std::vector<TPayrollTariffBlock>& PayrollTariffBlocks() {
  static const std::vector<TPayrollTariffBlock> blocks = MakeBlocks();
  return blocks;
}

// There is no fallback to another year: a caller wanting the latest tables has to ask for their
// year.
const TPayrollTariffBlock& PayrollTariff(int year, TPayrollPeriodKind kind) {
  for (const auto& b : PayrollTariffBlocks())
    if (b.Year == year && b.Kind == kind) return b;
  throw std::out_of_range("Error: no hay tarifa de ISR del año " + std::to_string(year));
}

int PayrollISRRowOf(const TPayrollTariffBlock& block, TKVRMoney4 amount) {
  return RowOf(block.ISR, amount);
}
int PayrollSubsidyRowOf(const TPayrollTariffBlock& block, TKVRMoney4 amount) {
  return RowOf(block.Subsidy, amount);
}

// For a monthly 10,000.00 the row starts at 8,629.21 with a fee of 692.96 and 16 %: 1,370.79 x 16
// / 100 is 219.3264, and the tax 912.2864. An amount outside the table pays 0.
TKVRMoney4 PayrollTariffTax(const TPayrollTariffBlock& block, TKVRMoney4 amount, bool oneRounding) {
  const int r = PayrollISRRowOf(block, amount);
  if (r < 0) return {};
  const TPayrollISRRow& row = block.ISR[static_cast<size_t>(r)];
  const TKVRMoney4 base = amount - row.Lower;
  TKVRMoney4 marginal;
  if (oneRounding) {
    // (A - lower) x (rate / 100), rounded once.
    marginal = base.ScaledBy(row.RatePercent.Raw(), 100 * TKVRMoney4::kScale);
  } else {
    // The two ways can differ only when the base has fractions of a cent; whole cents times a rate
    // of two decimals fit four decimals exactly.
    const TKVRMoney4 t1 = base * row.RatePercent;
    marginal = t1.ScaledBy(1, 100);
  }
  return row.Fee + marginal;
}

TKVRMoney4 PayrollTariffSubsidy(const TPayrollTariffBlock& block, TKVRMoney4 amount) {
  const int r = PayrollSubsidyRowOf(block, amount);
  return r < 0 ? TKVRMoney4() : block.Subsidy[static_cast<size_t>(r)].Subsidy;
}

// A monthly 5,000.00 has a tax of 298.1013 and a subsidy of 324.87, so the result is -26.7687.
// Each part looks up its own row, since the two tables have different limits.
TKVRMoney4 PayrollNetTax(const TPayrollTariffBlock& block, TKVRMoney4 amount, bool oneRounding) {
  return PayrollTariffTax(block, amount, oneRounding) - PayrollTariffSubsidy(block, amount);
}

TKVRMoney4 PayrollUMA(int yyyymmdd) {
  struct Step {
    int from;
    std::int64_t cents;
  };
  // Must stay in ascending date order, because the loop lets the last step reached win.
  static const Step kSteps[] = {{20190201, 8449}, {20200201, 8688}};
  TKVRMoney4 uma;
  for (const auto& s : kSteps)
    if (yyyymmdd >= s.from) uma = C(s.cents);
  return uma;
}

std::string PayrollTariffsNotice(int yyyymmdd) {
  const int year = yyyymmdd / 10000;
  // The two checks are independent: a run ending 2019-03-15 is past the tariff year only, one
  // ending 2021-02-01 is past both. The end day itself still counts as covered by the UMA.
  const bool tariff = year > kPayrollTariffYear, uma = yyyymmdd > kPayrollUMAEnd;
  if (!tariff && !uma) return {};
  std::string used;
  if (tariff) used = "el ISR con la tarifa de " + std::to_string(kPayrollTariffYear);
  if (uma)
    used += std::string(used.empty() ? "" : " y ") + "la cuota del IMSS con la UMA de " +
            std::to_string(kPayrollUMAEnd / 10000 - 1) + " (" + PayrollUMA(kPayrollUMAEnd).ToString(2) + ")";
  return "Aviso: el periodo termina en " + std::to_string(year) +
         ", después de las tablas que tiene el sistema: se calculó " + used;
}

const TPayrollIMSSRates& PayrollIMSSRates() {
  static const TPayrollIMSSRates rates;
  return rates;
}

// With a wage of 300.00, a UMA of 86.88 and 15 days, the surplus over 260.64 is 39.36. At 0.400 %
// of that plus 2.375 % of the wage, the daily quota is 7.28244, and the result 109.2366.
TKVRMoney4 PayrollIMSSQuota(TKVRMoney4 baseWage, TKVRMoney4 uma, double days) {
  if (!std::isfinite(days))
    throw std::overflow_error("Error: días no válidos para la cuota del IMSS");
  const TPayrollIMSSRates& rates = PayrollIMSSRates();
  // The daily quota in billionths: ten-thousandths times hundred-thousandths.
  const TInt128 sbc = baseWage.Raw();
  const TInt128 three = static_cast<TInt128>(uma.Raw()) * 3;
  TInt128 daily = sbc > three ? (sbc - three) * rates.Surplus : 0;
  for (std::int64_t rate : rates.Whole) daily += sbc * rate;
  if (days == 0 || daily == 0) return {};
  // The days as the decimal of their 15 significant digits: m x 10^(e-14).
  char buf[64];
  // Fifteen digits drop the binary noise of a double, so 0.30000000000000004 counts as 0.3. The
  // text is one digit, a separator and fourteen digits; skipping the separator leaves the integer
  // m. 15 days give m = 150000000000000 and e = 1, hence a shift of -18 below.
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(days));
  std::string digits = std::string(1, buf[0]) + std::string(buf + 2, 14);
  const int e = std::atoi(std::strchr(buf, 'e') + 1);
  const TInt128 m = std::strtoll(digits.c_str(), nullptr, 10);
  // daily x m x 10^(e-14) billionths, to ten-thousandths: x 10^(e-14-5).
  TInt128 product = daily * m;
  int shift = e - 14 - 5;
  TInt128 raw;
  if (shift >= 0) {
    if (shift > 20) throw std::overflow_error("Error: cuota del IMSS fuera de rango");
    raw = product;
    for (int k = 0; k < shift; ++k) {
      // Checked before each multiplication, so the value cannot outgrow 128 bits on the way; the
      // last product is checked after the sign is restored.
      if (raw > static_cast<TInt128>(INT64_MAX) || raw < -static_cast<TInt128>(INT64_MAX))
        throw std::overflow_error("Error: cuota del IMSS fuera de rango");
      raw *= 10;
    }
  } else if (shift < -36) {
    raw = 0;
  } else {
    TInt128 d = 1;
    for (int k = 0; k < -shift; ++k) d *= 10;
    raw = DivHalfEven(product, d);
  }
  // The digits were taken from the absolute value, so the sign of the days returns here. Halves to
  // even round alike on both sides of zero.
  if (days < 0) raw = -raw;
  if (raw > static_cast<TInt128>(INT64_MAX) || raw < -static_cast<TInt128>(INT64_MAX))
    throw std::overflow_error("Error: cuota del IMSS fuera de rango");
  return TKVRMoney4::FromRaw(static_cast<std::int64_t>(raw));
}

}  // namespace kvr
