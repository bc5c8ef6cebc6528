/*
 * Computes a cut's totals, applies transfers to cuts in memory, and checks typed amounts and days.
 * Transfers change the same amounts that PawnCutTotals later sums, so a transfer between two cuts
 * leaves their combined final fund unchanged. The parsers write their output only on success.
 */
#include "pawnshop/KVRPawnCash.h"

#include <cstdio>

#include "core/forms/KVRMoneyInput.h"

namespace kvr {

TKVRPawnCutTotals PawnCutTotals(const TKVRPawnCutAmounts& c) {
  TKVRPawnCutTotals t;
  // Fondeo and Retiro stay out because transfers already moved Efectivo or the opening fund;
  // adding them would count that money twice.
  t.Ingresos = c.Efectivo + c.Cheque + c.TarjetaC + c.TarjetaD + c.Cobro_en_linea_C +
               c.Cobro_en_linea_D + c.Deposito_foraneo;
  t.Egresos = c.Efectivo_Pagado;
  t.FondoFinal = c.Fondo_Inicial + t.Ingresos - t.Egresos;
  return t;
}

void PawnTransferOut(TKVRPawnCutAmounts& cut, TKVRMoney4 amount) {
  // Efectivo may go negative: 700 out of a cut with fund 5000 and no cash leaves -700 and a final
  // fund of 4300.
  cut.Efectivo -= amount;
  cut.Retiro += amount;
}

void PawnTransferIn(TKVRPawnCutAmounts& cut, TKVRMoney4 amount) {
  // A zero fund marks the first money. Without the early return, 700 would count as fund and cash,
  // 1400 in total.
  if (cut.Fondo_Inicial.IsZero()) {
    cut.Fondo_Inicial = amount;
    return;
  }
  cut.Efectivo += amount;
  cut.Fondeo += amount;
}

std::string ParsePawnTransferAmount(const std::string& text, TKVRMoney4& amount) {
  TKVRMoneyBox cash;
  cash.Decimals = 2;
  TKVRMoney4 m;
  if (text.find_first_not_of(" \t") == std::string::npos) return kPawnBadAmount;
  if (std::string wrong = MoneyInputRefusal(kPawnBadAmount, text, m, cash); !wrong.empty()) return wrong;
  if (m <= TKVRMoney4()) return kPawnBadAmount;
  amount = m;
  return {};
}

std::string PawnTransferRefusal(TKVRPawnTransferKind kind, const std::string& amountText,
                                const std::string& fromCutId, const std::string& toCutId) {
  TKVRMoney4 amount;
  if (std::string wrong = ParsePawnTransferAmount(amountText, amount); !wrong.empty()) return wrong;
  switch (kind) {
    case TKVRPawnTransferKind::FondeoCajas:
      if (toCutId.empty()) return kPawnNoCut;
      break;
    case TKVRPawnTransferKind::CajaCaja:
      // Empty ids are tested before equality, so two unchosen cuts are reported as missing, not as
      // the same.
      if (fromCutId.empty() || toCutId.empty()) return kPawnNoCut;
      if (fromCutId == toCutId) return kPawnSameCut;
      break;
    case TKVRPawnTransferKind::FondeoCajaMaestra:
      break;
  }
  return {};
}

// Unreadable text silently becomes 0, so typed amounts go through ParsePawnTransferAmount instead.
TKVRMoney4 PawnAmountOf(const std::string& text) {
  TKVRMoney4 m;
  return TKVRMoney4::TryParse(text, m) ? m : TKVRMoney4();
}

TKVRDateTime PawnWorkingDate(double workingDateTime) {
  const TKVRDateTime now = TKVRDateTime::Now();
  if (workingDateTime == 0) return now;
  // The day chosen, at the clock's time: an opening or a transfer keeps its
  // moment on that day.
  TKVRDateTime d = TKVRDateTime::FromOleDate(workingDateTime);
  // Any time of day within workingDateTime is overwritten here.
  d.Hour = now.Hour;
  d.Minute = now.Minute;
  d.Second = now.Second;
  d.Millisecond = 0;
  return d;
}

std::string PawnDayText(const TKVRDateTime& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.Year, d.Month, d.Day);
  return buf;
}

bool ParsePawnDay(const std::string& text, TKVRDateTime& day) {
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return false;
  if (text.size() > 10 && text[10] != ' ' && text[10] != 'T') return false;
  // With digits assured, std::stoi below can neither throw nor accept a sign or blank.
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return false;
  TKVRDateTime d;
  d.Year = std::stoi(text.substr(0, 4));
  d.Month = std::stoi(text.substr(5, 2));
  d.Day = std::stoi(text.substr(8, 2));
  // "2026-02-29" has the right shape and is rejected only here.
  if (!d.IsValid()) return false;
  day = d;
  return true;
}

}  // namespace kvr
