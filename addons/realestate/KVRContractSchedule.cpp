/*
 * Works out a sale contract's price and its collection schedule, with no database access.
 * BuildSchedule spreads the balance over the payments and dates them with AddMonthsClamped,
 * stepping by a count of months such as FrequencyMonths gives. Sums stay in TKVRMoney4, and what
 * the division leaves over goes into the last instalment.
 */
#include "addons/realestate/KVRContractSchedule.h"

#include <cstdlib>
#include <stdexcept>

namespace kvr::realestate {

namespace {

bool Leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysIn(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && Leap(y) ? 29 : kDays[m - 1];
}

}  // namespace

int FrequencyMonths(const std::string& f) {
  static const std::pair<const char*, int> kSteps[] = {{"Mensual", 1},       {"Bimestral", 2}, {"Trimestral", 3},
                                                       {"Cuatrimestral", 4}, {"Semestral", 6}, {"Anual", 12}};
  for (const auto& [name, months] : kSteps)
    if (f == name) return months;
  return -1;
}

// Goes month by month and cuts the day to the month's length each time, so a shortened day stays
// short: 31 January 2026 plus two months gives 28 March.
TKVRDateTime AddMonthsClamped(TKVRDateTime d, int months) {
  for (int i = 0; i < months; ++i) {
    if (++d.Month > 12) {
      d.Month = 1;
      ++d.Year;
    }
    if (d.Day > DaysIn(d.Year, d.Month)) d.Day = DaysIn(d.Year, d.Month);
  }
  return d;
}

TKVRMoney4 ScheduleBalance(const TScheduleTerms& t) { return t.Price - t.AtSigning - t.Settlement; }

std::vector<TScheduleRow> BuildSchedule(const TScheduleTerms& t) {
  if (t.Payments <= 0) throw std::invalid_argument("Debe indicar el número de pagos");
  const TKVRMoney4 balance = ScheduleBalance(t);
  const TKVRMoney4 instalment = balance.ScaledBy(1, t.Payments, 0);
  std::vector<TScheduleRow> rows;
  rows.push_back({0, t.HasSigningDate, t.SigningDate, t.AtSigning});
  TKVRDateTime d = t.FirstDue;
  for (int i = 1; i <= t.Payments; ++i) {
    if (i > 1) d = AddMonthsClamped(d, t.Step);
    // The last instalment is the balance less the others, so the rows add up exactly: 1000 in
    // three payments with an instalment of 333 gives 333, 333 and 334.
    rows.push_back({i, true, d, i < t.Payments ? instalment : balance - instalment * (t.Payments - 1)});
  }
  if (!t.Settlement.IsZero()) rows.push_back({t.Payments + 1, true, AddMonthsClamped(d, t.Step), t.Settlement});
  return rows;
}

std::string AmountText(const TKVRMoney4& m) { return m.Format("#,##0.00"); }

TKVRMoney4 StoredAmount(const std::string& text) {
  TKVRMoney4 m;
  if (TKVRMoney4::TryParse(text, m)) return m;
  // A double column may come back in exponent form.
  char* end = nullptr;
  // The whole text must be consumed: 1.5e+06 reads as 1500000, while empty text or trailing
  // characters give zero.
  const double d = std::strtod(text.c_str(), &end);
  return end && *end == 0 && !text.empty() ? TKVRMoney4::FromDouble(d) : TKVRMoney4();
}

TContractPrice ComputeContractPrice(const TContractPriceInput& in) {
  TContractPrice out;
  out.ImporteEnganche =
      in.PrecioPactadoBefore.ScaledBy(TKVRMoney4::FromDouble(in.PorcentajeEnganche).Raw(), 100 * TKVRMoney4::kScale, 2);
  const bool cash = in.FormaDePago == "Contado" || in.FormaDePago == "Contado Diferido";
  out.ListPrice = cash ? in.PrecioContado : in.PrecioPlazos;
  out.ImporteDescuento = in.Descuento;
  out.Descuento = out.ListPrice.IsZero() ? 0 : in.Descuento.ToDouble() / out.ListPrice.ToDouble() * 100;
  // The charge applies to the discounted price: list 1000, discount 100 and a charge of 10 percent
  // give 90, and an agreed price of 990.
  out.ImporteCargo = (out.ListPrice - out.ImporteDescuento)
                         .ScaledBy(TKVRMoney4::FromDouble(in.CargoPorFinanciamiento).Raw(), 100 * TKVRMoney4::kScale);
  out.PrecioPactado = out.ListPrice - out.ImporteDescuento + out.ImporteCargo;
  return out;
}

std::string SigningTemplateKey(const std::string& tipo, bool additional) {
  const bool housing = tipo == "Apartamento" || tipo == "Casa" || tipo == "Unidades";
  return std::string(housing ? "Firmado" : "Firmaiva") + (additional ? "Ad" : "");
}

}  // namespace kvr::realestate
