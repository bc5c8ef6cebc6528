// The tariffs: the tables as published (typed here a second time, row by
// row), each row at its limits and between rows, the worked cases of the
// net tax of the three period kinds, the one rounding of the plain ISR2018
// where it differs, the UMA around its two changes and the IMSS quota in
// exact decimal; and cents, halves to even on the fixed-point count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "payroll/KVRPayrollFormula.h"
#include "payroll/KVRPayrollTariffs.h"

namespace kvr {
namespace {

using K = TPayrollPeriodKind;

TKVRMoney4 M(const char* text) { return TKVRMoney4::Parse(text); }

// 999999999999.00 is the upper limit that marks the open last row, printed as "no limit". A null
// rate leaves out the fourth part, which is how subsidy rows get three parts and ISR rows four.
std::string RowText(const TKVRMoney4& lower, const TKVRMoney4& upper, const TKVRMoney4& a,
                    const TKVRMoney4* rate = nullptr) {
  const std::string up = upper == M("999999999999.00") ? "no limit" : upper.ToString(2);
  std::string t = lower.ToString(2) + "|" + up + "|" + a.ToString(2);
  if (rate) t += "|" + rate->ToString(2);
  return t;
}

const std::vector<std::string> kMonthlyISR = {"0.01|578.52|0.00|1.92",
                                              "578.53|4910.18|11.11|6.40",
                                              "4910.19|8629.20|288.33|10.88",
                                              "8629.21|10031.07|692.96|16.00",
                                              "10031.08|12009.94|917.26|17.92",
                                              "12009.95|24222.31|1271.87|21.36",
                                              "24222.32|38177.69|3880.44|23.52",
                                              "38177.70|72887.50|7162.74|30.00",
                                              "72887.51|97183.33|17575.69|32.00",
                                              "97183.34|291550.00|25350.35|34.00",
                                              "291550.01|no limit|91435.02|35.00"};
const std::vector<std::string> kFifteenISR = {"0.01|285.45|0.00|1.92",
                                              "285.46|2422.80|5.55|6.40",
                                              "2422.81|4257.90|142.20|10.88",
                                              "4257.91|4949.55|341.85|16.00",
                                              "4949.56|5925.90|452.55|17.92",
                                              "5925.91|11951.85|627.60|21.36",
                                              "11951.86|18837.75|1914.75|23.52",
                                              "18837.76|35964.30|3534.30|30.00",
                                              "35964.31|47952.30|8672.25|32.00",
                                              "47952.31|143856.90|12508.35|34.00",
                                              "143856.91|no limit|45115.95|35.00"};
const std::vector<std::string> kFourteenISR = {"0.01|266.42|0.00|1.92",
                                               "266.43|2261.28|5.18|6.40",
                                               "2261.29|3974.04|132.72|10.88",
                                               "3974.05|4619.58|319.06|16.00",
                                               "4619.59|5530.84|422.38|17.92",
                                               "5530.85|11155.06|585.76|21.36",
                                               "11155.07|17581.90|1787.10|23.52",
                                               "17581.91|33566.68|3298.68|30.00",
                                               "33566.69|44755.48|8094.10|32.00",
                                               "44755.49|134266.44|11674.46|34.00",
                                               "134266.45|no limit|42108.22|35.00"};
// A subsidy is one flat amount for its whole row. The open last row holds 0.00, so a high income
// still has a row, unlike an amount below 0.01.
const std::vector<std::string> kMonthlySubsidy = {
    "0.01|1768.96|407.02",    "1768.97|2653.38|406.83", "2653.39|3472.84|406.62",
    "3472.85|3537.87|392.77", "3537.88|4446.15|382.46", "4446.16|4717.18|354.23",
    "4717.19|5335.42|324.87", "5335.43|6224.67|294.63", "6224.68|7113.90|253.54",
    "7113.91|7382.33|217.61", "7382.34|no limit|0.00"};
const std::vector<std::string> kFifteenSubsidy = {
    "0.01|872.85|200.85",     "872.86|1309.20|200.70",  "1309.21|1713.60|200.70",
    "1713.61|1745.70|193.80", "1745.71|2193.75|188.70", "2193.76|2327.55|174.75",
    "2327.56|2632.65|160.35", "2632.66|3071.40|145.35", "3071.41|3510.15|125.10",
    "3510.16|3642.60|107.40", "3642.61|no limit|0.00"};
const std::vector<std::string> kFourteenSubsidy = {
    "0.01|814.65|187.46",     "814.66|1221.95|187.35",  "1221.96|1599.33|187.25",
    "1599.34|1629.28|180.88", "1629.29|2047.56|176.13", "2047.57|2172.38|163.13",
    "2172.39|2457.10|149.61", "2457.11|2866.62|135.68", "2866.63|3276.13|116.76",
    "3276.14|3399.75|100.21", "3399.76|no limit|0.00"};

TEST(PayrollTariffs, TheTablesAreThePublishedRows) {
  struct Expect {
    K kind;
    const std::vector<std::string>* isr;
    const std::vector<std::string>* subsidy;
  } expects[] = {{K::Monthly, &kMonthlyISR, &kMonthlySubsidy},
                 {K::FifteenDay, &kFifteenISR, &kFifteenSubsidy},
                 {K::FourteenDay, &kFourteenISR, &kFourteenSubsidy}};
  for (const auto& e : expects) {
    const auto& b = PayrollTariff(2018, e.kind);
    std::vector<std::string> isr, sub;
    for (const auto& r : b.ISR) isr.push_back(RowText(r.Lower, r.Upper, r.Fee, &r.RatePercent));
    for (const auto& r : b.Subsidy) sub.push_back(RowText(r.Lower, r.Upper, r.Subsidy));
    EXPECT_EQ(isr, *e.isr) << static_cast<int>(e.kind);
    EXPECT_EQ(sub, *e.subsidy) << static_cast<int>(e.kind);
  }
  // A year without tables throws instead of falling back to 2018.
  EXPECT_THROW(PayrollTariff(2019, K::Monthly), std::out_of_range) << "a new year is a new block";
}

// Each row from its lower to its upper limit, the gap between two rows
// belonging to the upper one, nothing below the first lower limit; the tax
// at every limit is the fee plus the marginal part computed apart.
TEST(PayrollTariffs, EveryRowAtItsLimitsAndBetweenRows) {
  // Limits lie a cent apart and money has four decimals, so 578.52 + 0.005 = 578.525 is an amount
  // that no row's limits enclose.
  const TKVRMoney4 cent = M("0.01"), half = M("0.005");
  for (const auto& b : PayrollTariffBlocks()) {
    SCOPED_TRACE(static_cast<int>(b.Kind));
    for (size_t k = 0; k < b.ISR.size(); ++k) {
      const auto& r = b.ISR[k];
      EXPECT_EQ(PayrollISRRowOf(b, r.Lower), static_cast<int>(k));
      EXPECT_EQ(PayrollISRRowOf(b, r.Upper), static_cast<int>(k));
      EXPECT_EQ(PayrollTariffTax(b, r.Lower, false), r.Fee) << k;
      if (k + 1 < b.ISR.size()) {
        EXPECT_EQ(PayrollISRRowOf(b, r.Upper + half), static_cast<int>(k + 1)) << "between rows";
        // At the upper limit: (upper - lower) x rate / 100, exactly.
        const std::int64_t span = (r.Upper - r.Lower).Raw() / 100;            // cents
        // Cents times a rate in ten-thousandths of a percent count units of 1e-8; dividing by 100
        // leaves 1e-6 and loses nothing while rates have at most two decimals. First monthly row:
        // 57851 x 19200 / 100 = 11107392, which is 11.107392. The open last row is kept out by the
        // condition above: its span times 350000 would not fit in 64 bits.
        const std::int64_t marginalMicro = span * r.RatePercent.Raw() / 100;  // of 1e-6 units
        std::int64_t raw = marginalMicro / 100;  // ten-thousandths, halves to even
        const std::int64_t rest = marginalMicro % 100;
        // For 11107392 the quotient is 111073 and the rest 92, over half, so the tax becomes
        // 11.1074. A rest of exactly 50 goes up only from an odd quotient.
        if (rest > 50 || (rest == 50 && raw % 2 != 0)) ++raw;
        // Two roundings give the same figure as one here: whole cents times a two-decimal rate fit
        // in four decimals, so the first rounding has nothing to drop.
        EXPECT_EQ(PayrollTariffTax(b, r.Upper, false), r.Fee + TKVRMoney4::FromRaw(raw)) << k;
      }
      if (k > 0) {
        EXPECT_EQ(PayrollISRRowOf(b, r.Lower - cent), static_cast<int>(k - 1));
      }
    }
    for (size_t k = 0; k < b.Subsidy.size(); ++k) {
      const auto& r = b.Subsidy[k];
      EXPECT_EQ(PayrollTariffSubsidy(b, r.Lower), r.Subsidy);
      EXPECT_EQ(PayrollTariffSubsidy(b, r.Upper), r.Subsidy);
      if (k + 1 < b.Subsidy.size()) {
        EXPECT_EQ(PayrollSubsidyRowOf(b, r.Upper + half), static_cast<int>(k + 1));
      }
    }
    // 0.0099 is the largest four-decimal amount below the first limit. Such amounts give row -1,
    // which must not be used as an index, and a net tax of zero.
    for (const char* below : {"0.0099", "0", "-0.01", "-5000"}) {
      EXPECT_EQ(PayrollISRRowOf(b, M(below)), -1) << below;
      EXPECT_EQ(PayrollSubsidyRowOf(b, M(below)), -1) << below;
      EXPECT_EQ(PayrollNetTax(b, M(below), false), TKVRMoney4()) << below;
    }
  }
}

// Monthly 3000: the 2421.47 above 578.53 at 6.40 % is 154.9741, plus 11.11 is 166.0841; less the
// subsidy of 406.62 the net is -240.5359. A subsidy larger than the tax thus leaves a negative
// net, which is not cut to zero, while an amount of zero or less gets neither tax nor subsidy.
TEST(PayrollTariffs, WorkedCasesOfTheNetTax) {
  struct Case {
    K kind;
    const char* amount;
    const char *tax, *subsidy, *net;
  } cases[] = {
      {K::Monthly, "3000", "166.0841", "406.62", "-240.5359"},
      {K::Monthly, "4910.19", "288.33", "324.87", "-36.54"},
      {K::Monthly, "10000", "912.2864", "0", "912.2864"},
      {K::Monthly, "0.01", "0", "407.02", "-407.02"},
      {K::Monthly, "0", "0", "0", "0"},
      {K::Monthly, "-100", "0", "0", "0"},
      {K::FifteenDay, "5000", "461.5888", "0", "461.5888"},
      {K::FifteenDay, "1000", "51.2806", "200.70", "-149.4194"},
      {K::FourteenDay, "2000", "116.1285", "176.13", "-60.0015"},
  };
  for (const auto& c : cases) {
    const auto& b = PayrollTariff(2018, c.kind);
    EXPECT_EQ(PayrollTariffTax(b, M(c.amount), false), M(c.tax)) << c.amount;
    EXPECT_EQ(PayrollTariffSubsidy(b, M(c.amount)), M(c.subsidy)) << c.amount;
    EXPECT_EQ(PayrollNetTax(b, M(c.amount), false), M(c.net)) << c.amount;
  }
}

// The plain ISR2018 rounds the marginal part once; the others twice.
TEST(PayrollTariffs, OneRoundingAgainstTwo) {
  // The last argument of PayrollTariffTax picks the rounding: false for two, true for one. For
  // 0.0178 the excess is 0.0078; times 1.92 it is 0.014976, rounded to 0.0150, and a hundredth of
  // that, 0.00015, is a half that goes to the even 0.0002. Rounded once, 0.00014976 gives 0.0001.
  const auto& monthly = PayrollTariff(2018, K::Monthly);
  struct Case {
    const char *amount, *twice, *once;
  } cases[] = {
      {"0.0178", "0.0002", "0.0001"},        {"0.0647", "0.0010", "0.0011"},
      {"4910.1923", "288.3302", "288.3303"}, {"4910.2502", "288.3366", "288.3365"},
      {"3000", "166.0841", "166.0841"},  // where they agree
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PayrollTariffTax(monthly, M(c.amount), false), M(c.twice)) << c.amount;
    EXPECT_EQ(PayrollTariffTax(monthly, M(c.amount), true), M(c.once)) << c.amount;
    // As the formula functions reach them.
    TPayrollTaxState s;
    // The formula path takes a double and returns the tax less the subsidy, so 0.0178 gives 0.0001
    // - 407.02. The state is new in each pass, so no case sees what an earlier one left in it.
    EXPECT_EQ(PayrollTaxCall(TPayrollCall::ISR2018, TKVRMoney4::Parse(c.amount).ToDouble(), s),
              M(c.once) - PayrollTariffSubsidy(monthly, M(c.amount)))
        << c.amount;
  }
}

// Days are yyyymmdd integers, so they compare in date order. A value starts on 1 February, and 31
// January still has the earlier one. Days before the first value give zero, and the last value
// goes on.
TEST(PayrollTariffs, UMAAroundItsChanges) {
  struct Case {
    int day;
    const char* uma;
  } cases[] = {{20181231, "0"},     {20190131, "0"},     {20190201, "84.49"}, {20190615, "84.49"},
               {20200131, "84.49"}, {20200201, "86.88"}, {20210101, "86.88"}};
  for (const auto& c : cases) EXPECT_EQ(PayrollUMA(c.day), M(c.uma)) << c.day;
}

// January 2021 names the ISR alone because a UMA value starts in February; by December 2026 the
// UMA of 2020 is out of date too, and a second clause names it with its amount. An empty text
// means there is nothing to warn of.
TEST(PayrollTariffs, APeriodPastTheTablesNamesTheYearsItWasCalculatedWith) {
  struct Case {
    int day;
    const char* notice;
  } cases[] = {
      {20180630, ""},
      {20190215, "Aviso: el periodo termina en 2019, después de las tablas que tiene el sistema: se calculó el ISR con "
                 "la tarifa de 2018"},
      {20210131, "Aviso: el periodo termina en 2021, después de las tablas que tiene el sistema: se calculó el ISR con "
                 "la tarifa de 2018"},
      {20261231, "Aviso: el periodo termina en 2026, después de las tablas que tiene el sistema: se calculó el ISR con "
                 "la tarifa de 2018 y la cuota del IMSS con la UMA de 2020 (86.88)"},
  };
  for (const auto& c : cases) EXPECT_EQ(PayrollTariffsNotice(c.day), c.notice) << c.day;
}

// Base wage 500 with a UMA of 86.88: three UMA are 260.64, the surplus of 239.36 at 0.40 % is
// 0.95744, and 2.375 % of 500 adds 11.875, together 12.83244 a day. The day's figure must stay
// unrounded: 12.8324 x 15 is 192.4860, not 192.4866. Negative days give a negative quota, not
// zero.
TEST(PayrollTariffs, IMSSQuotaInExactDecimal) {
  struct Case {
    const char* baseWage;
    int dateTo;
    double days;
    const char* quota;
  } cases[] = {
      {"500", 20200615, 15, "192.4866"},     // surplus 0.95744, daily 12.83244
      {"500", 20200131, 15, "192.9168"},     // the UMA of 2019: surplus 0.98612
      {"500", 20180630, 15, "208.125"},      // no UMA: the whole wage is surplus
      {"260.64", 20200615, 15, "92.853"},    // exactly three UMA: no surplus
      {"500", 20200615, 7.5, "96.2433"},     // 96.2433 exactly: 12.83244 x 7.5 = 96.2433
      {"500", 20200615, 1.0 / 3, "4.2775"},  // 4.27748 to the ten-thousandth
      {"500", 20200615, 0, "0"},
      {"0", 20200615, 15, "0"},
      {"500", 20200615, -1, "-12.8324"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PayrollIMSSQuota(M(c.baseWage), PayrollUMA(c.dateTo), c.days), M(c.quota))
        << c.baseWage << " " << c.dateTo << " " << c.days;
}

// Cents on the fixed-point count, halves to even, whether a value comes as
// an amount or as a formula's double.
TEST(PayrollTariffs, CentsHalvesToEven) {
  struct Case {
    double value;
    const char* cents;
  } cases[] = {{10.125, "10.12"}, {10.375, "10.38"}, {1.0150, "1.02"},     {-0.125, "-0.12"},
               {0.125, "0.12"},   {0.375, "0.38"},   {2253.75, "2253.75"}, {1e-7, "0"}};
  // 1.0150 shows why the value goes to four decimals first: as a double it lies just under 1.015
  // and would round to 1.01, while 10150 ten-thousandths are an exact half and go to the even
  // 1.02.
  for (const auto& c : cases) {
    EXPECT_EQ(Money4RoundToCent(PayrollAmountOf(c.value)), M(c.cents)) << c.value;
  }
  // 1e20 would need 1e24 ten-thousandths, more than a 64-bit count holds, and must throw rather
  // than wrap.
  EXPECT_THROW(PayrollAmountOf(1e20), std::overflow_error);
}

}  // namespace
}  // namespace kvr
