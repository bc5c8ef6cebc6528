// The contract's arithmetic: instalments in whole units with the remainder
// on the last, the settlement row, month steps that keep the day and clamp
// it, the frequency steps, the price from the property's prices and the
// typed terms, and the texts the form shows.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "addons/realestate/KVRContractSchedule.h"
#include "core/forms/KVRMoneyInput.h"

namespace kvr {
namespace {
using namespace realestate;

TKVRMoney4 M(const char* text) { return TKVRMoney4::Parse(text); }

TKVRDateTime D(int y, int m, int d) {
  TKVRDateTime t;
  t.Year = y;
  t.Month = m;
  t.Day = d;
  t.Hour = t.Minute = t.Second = 0;
  return t;
}

// One word per row in row order, with - for a row that has no due date; the first ten characters
// of SQLText keep the date and drop the time.
std::string Dates(const std::vector<TScheduleRow>& rows) {
  std::string out;
  for (const auto& r : rows) out += (out.empty() ? "" : " ") + (r.HasDue ? r.Due.SQLText().substr(0, 10) : "-");
  return out;
}

std::string Amounts(const std::vector<TScheduleRow>& rows) {
  std::string out;
  for (const auto& r : rows) out += (out.empty() ? "" : " ") + std::to_string(r.No) + ":" + r.Amount.ToText();
  return out;
}

// What remains after the signing payment and the settlement is divided by the number of
// instalments and rounded to whole units, a half going to the even one; the last instalment takes
// what is left. 101.50 in 2 is 50.75 each, so 51 and then 50.5. 5 in 2 is 2.5, rounded to 2, then
// 3; 7 in 2 is 3.5, rounded to 4, then 3. With 1000 less 100 and 300, two instalments share 600.
TEST(ContractSchedule, InstalmentsAreWholeUnitsHalfToEvenWithTheRemainderLast) {
  struct Case {
    const char *price, *atSigning, *settlement;
    int n;
    const char* rows;
  } cases[] = {
      {"100", "0", "0", 3, "0:0 1:33 2:33 3:34"},
      {"101.50", "0", "0", 2, "0:0 1:51 2:50.5"},
      {"5", "0", "0", 2, "0:0 1:2 2:3"},
      {"7", "0", "0", 2, "0:0 1:4 2:3"},
      // The signing payment is row 0; a settlement is row n + 1 and not spread.
      {"1000", "100", "300", 2, "0:100 1:300 2:300 3:300"},
      {"1000", "1000", "0", 1, "0:1000 1:0"},
  };
  for (const auto& c : cases) {
    TScheduleTerms t;
    t.Price = M(c.price);
    t.AtSigning = M(c.atSigning);
    t.Settlement = M(c.settlement);
    t.Payments = c.n;
    t.FirstDue = D(2025, 1, 15);
    t.Step = 1;
    EXPECT_EQ(Amounts(BuildSchedule(t)), c.rows) << c.price << " in " << c.n;
  }
}

// Each date is stepped from the one before, a month at a time, so a day lost to a short month
// stays lost. From 31 January with step 2 the path goes through 28 February to 28 March, not to 31
// March.
TEST(ContractSchedule, MonthStepsKeepTheDayClampedAndNeverRegainIt) {
  struct Case {
    TKVRDateTime first;
    int step, n;
    bool signing;
    const char* settlement;
    const char* dates;
  } cases[] = {
      {D(2025, 1, 31), 1, 3, false, "0", "- 2025-01-31 2025-02-28 2025-03-28"},
      {D(2024, 1, 31), 1, 3, false, "0", "- 2024-01-31 2024-02-29 2024-03-29"},
      {D(2025, 1, 31), 2, 2, false, "0", "- 2025-01-31 2025-03-28"},
      {D(2025, 11, 30), 3, 2, true, "0", "2025-01-10 2025-11-30 2026-02-28"},
      // "Manual" with step 0: every instalment on the first date.
      {D(2025, 5, 10), 0, 3, false, "0", "- 2025-05-10 2025-05-10 2025-05-10"},
      // The settlement falls one step after the last instalment.
      {D(2025, 1, 31), 1, 2, false, "50", "- 2025-01-31 2025-02-28 2025-03-28"},
  };
  for (const auto& c : cases) {
    TScheduleTerms t;
    t.Price = M("300");
    t.Settlement = M(c.settlement);
    t.Payments = c.n;
    t.FirstDue = c.first;
    t.Step = c.step;
    t.HasSigningDate = c.signing;
    // Set in each case, but row 0 shows it just where HasSigningDate is true; the other cases
    // print - there.
    t.SigningDate = D(2025, 1, 10);
    EXPECT_EQ(Dates(BuildSchedule(t)), c.dates) << c.first.SQLText() << " step " << c.step;
  }
}

TEST(ContractSchedule, NoInstalmentsIsRefusedAndFrequenciesGiveTheirStep) {
  TScheduleTerms t;
  t.Price = M("100");
  t.Payments = 0;
  EXPECT_THROW(BuildSchedule(t), std::invalid_argument);
  // -1 marks a name without a fixed number of months. It differs from a step of 0, which
  // BuildSchedule takes as every instalment on the first date.
  const std::pair<const char*, int> steps[] = {{"Mensual", 1},   {"Bimestral", 2}, {"Trimestral", 3},
                                               {"Cuatrimestral", 4}, {"Semestral", 6}, {"Anual", 12},
                                               {"Manual", -1},    {"", -1}};
  for (const auto& [name, months] : steps) EXPECT_EQ(FrequencyMonths(name), months) << name;
}

// The discount comes off the list price first, and the financing charge is a percentage of what is
// left. For Plazos, 120000 less 20000 is 100000, 2.5 percent of that is 2500, and the agreed price
// is 102500. The discount's own percentage is taken of the list price: 20000 of 120000 is about
// 16.67.
TEST(ContractSchedule, ThePriceFromThePropertysPricesAndTheTypedTerms) {
  struct Case {
    const char *forma, *typed;
    double cargo, enganche;
    const char *list, *descuento, *cargoAmount, *pactado, *engancheAmount;
    double percent;
  } cases[] = {
      {"Contado", "1,500.50", 0, 0, "100000", "1500.5", "0", "98499.5", "0", 1.5005},
      {"Contado Diferido", "", 0, 0, "100000", "0", "0", "100000", "0", 0},
      {"", "", 10, 0, "120000", "0", "12000", "132000", "0", 0},
      {"Plazos", "20,000", 2.5, 10, "120000", "20000", "2500", "102500", "5000.5", 16.666666666666664},
  };
  for (const auto& c : cases) {
    TContractPriceInput in;
    in.FormaDePago = c.forma;
    in.PrecioContado = M("100000");
    in.PrecioPlazos = M("120000");
    // The discount as its box reads it; a blank box is none.
    if (*c.typed) {
      EXPECT_EQ(ParseMoneyInput(c.typed, in.Descuento), "") << c.typed;
    }
    // The down payment is worked out from this earlier agreed price, not from the new one: 10
    // percent of 50005 is 5000.5, where 102500 would give 10250.
    in.PrecioPactadoBefore = M("50005");
    in.CargoPorFinanciamiento = c.cargo;
    in.PorcentajeEnganche = c.enganche;
    const TContractPrice p = ComputeContractPrice(in);
    EXPECT_EQ(p.ListPrice.ToText(), c.list) << c.forma;
    EXPECT_EQ(p.ImporteDescuento.ToText(), c.descuento) << c.forma;
    EXPECT_EQ(p.ImporteCargo.ToText(), c.cargoAmount) << c.forma;
    EXPECT_EQ(p.PrecioPactado.ToText(), c.pactado) << c.forma;
    EXPECT_EQ(p.ImporteEnganche.ToText(), c.engancheAmount) << c.forma;
    EXPECT_DOUBLE_EQ(p.Descuento, c.percent) << c.forma;
  }
  // No list price: no percentage.
  TContractPriceInput empty;
  // The list price stays at zero, so the percentage must come out as 0 and not from a division by
  // zero.
  empty.Descuento = M("10");
  EXPECT_EQ(ComputeContractPrice(empty).Descuento, 0);
}

TEST(ContractSchedule, TheTextsTheFormShowsAndTheSigningKeys) {
  EXPECT_EQ(AmountText(TKVRMoney4()), "0.00");
  EXPECT_EQ(AmountText(M("-1234.5")), "-1,234.50");
  // The half cent goes to the even cent, so .005 shows as .00 rather than .01.
  EXPECT_EQ(AmountText(M("1234567.005")), "1,234,567.00");
  EXPECT_EQ(StoredAmount("1500.5000").ToText(), "1500.5");
  EXPECT_EQ(StoredAmount("").ToText(), "0");
  EXPECT_EQ(StoredAmount("1e+06").ToText(), "1000000");
  const std::pair<const char*, const char*> keys[] = {
      {"Casa", "Firmado"}, {"Apartamento", "Firmado"}, {"Unidades", "Firmado"}, {"Bodega", "Firmaiva"},
      {"Estacionamiento", "Firmaiva"}, {"", "Firmaiva"}};
  // Leaving out the second argument gives the plain key; true appends Ad to it, so Casa gives
  // Firmado or FirmadoAd.
  for (const auto& [tipo, key] : keys) {
    EXPECT_EQ(SigningTemplateKey(tipo), key) << tipo;
    EXPECT_EQ(SigningTemplateKey(tipo, true), std::string(key) + "Ad") << tipo;
  }
}

}  // namespace
}  // namespace kvr
