// The tax and social-security tariffs of the payroll, as data: the income
// tax (ISR) and employment-subsidy tables by validity year and period kind,
// the daily UMA by date and the employee's IMSS quota rates; and the three
// computations over them, in exact decimal (the amount type and, for the
// quota, scaled integers), never through a double.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/foundation/KVR.Money.h"

namespace kvr {

enum class TPayrollPeriodKind { Monthly = 0, FifteenDay = 1, FourteenDay = 2 };

struct TPayrollISRRow {
  TKVRMoney4 Lower, Upper, Fee;
  TKVRMoney4 RatePercent;  // 6.40 for 6.40 %
};

struct TPayrollSubsidyRow {
  TKVRMoney4 Lower, Upper, Subsidy;
};

// One year's tables of one period kind. A row applies to an amount from
// above the previous row's upper limit up to its own; the first from its
// lower limit on; an amount below the first lower limit falls in none.
struct TPayrollTariffBlock {
  int Year = 0;
  TPayrollPeriodKind Kind = TPayrollPeriodKind::Monthly;
  std::vector<TPayrollISRRow> ISR;
  std::vector<TPayrollSubsidyRow> Subsidy;
};

// Every block the payroll knows; a new year is a new block here.
const std::vector<TPayrollTariffBlock>& PayrollTariffBlocks();
// The block of a year and kind; raises std::out_of_range when there is none.
const TPayrollTariffBlock& PayrollTariff(int year, TPayrollPeriodKind kind);

// The row of `amount` in a table; -1 when it falls in none.
int PayrollISRRowOf(const TPayrollTariffBlock& block, TKVRMoney4 amount);
int PayrollSubsidyRowOf(const TPayrollTariffBlock& block, TKVRMoney4 amount);

// The tariff's tax of an amount: fee plus the marginal part, the marginal
// part rounded to four decimals after the product and again after the
// division by 100 (`oneRounding` false), or once (`oneRounding` true).
TKVRMoney4 PayrollTariffTax(const TPayrollTariffBlock& block, TKVRMoney4 amount, bool oneRounding);
TKVRMoney4 PayrollTariffSubsidy(const TPayrollTariffBlock& block, TKVRMoney4 amount);
// Tax minus subsidy (negative: subsidy to pay), as the payroll's net tax.
TKVRMoney4 PayrollNetTax(const TPayrollTariffBlock& block, TKVRMoney4 amount, bool oneRounding);

// The daily UMA of a run by its last day (as yyyymmdd): 84.49 from
// 2019-02-01, 86.88 from 2020-02-01, 0 before.
TKVRMoney4 PayrollUMA(int yyyymmdd);

// The tariff year the calculation uses and the last day the UMA it holds is
// in force (the day before the next one would be published).
inline constexpr int kPayrollTariffYear = 2018;
inline constexpr int kPayrollUMAEnd = 20210131;
// What a run ending on `yyyymmdd` says when its period lies past the
// tariffs or the UMA held: the years it was calculated with; empty when
// the tables cover it.
std::string PayrollTariffsNotice(int yyyymmdd);

// The employee's IMSS quota rates, in hundred-thousandths (400 is 0.400 %):
// the surplus over three UMA, then those on the whole base wage in the
// order they are added.
struct TPayrollIMSSRates {
  std::int64_t Surplus = 400;
  std::int64_t Whole[4] = {375, 250, 625, 1125};
};
const TPayrollIMSSRates& PayrollIMSSRates();

// The employee's quota for `days` days of a daily base wage under a UMA:
// the daily quota exactly, times the days as their 15-digit decimal,
// rounded once to the ten-thousandth (halves to even).
TKVRMoney4 PayrollIMSSQuota(TKVRMoney4 baseWage, TKVRMoney4 uma, double days);

}  // namespace kvr
