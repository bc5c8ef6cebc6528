/*
 * Takes a pawn contract from its terms to its place in the cash cut, in functions that keep
 * nothing between calls but constant tables. PawnSchedule makes cumulative due rows, PawnChargesAt
 * picks the row that applies on a date and ends in Net, and PawnClassifyPayment checks an amount
 * against the net figures Net left. The concept it returns is plain text that PawnCountMovement
 * later searches for the parts listed in kKinds, so the wording in both places must agree. The
 * method table is shared in the same way by the check and the count. Computed charges go through
 * PawnRound, and refusals come back as text.
 */
#include "pawnshop/engine/KVRPawnCharges.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <stdexcept>

namespace kvr {
namespace {

// Strips blanks and control characters from both ends; a blank text becomes empty. The unsigned
// cast matters: where char is signed, the bytes of an accented letter are negative and would be
// cut off as if they were blanks.
std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// The concepts are matched in lower case; their capitals are plain ASCII.
std::string Lower(std::string s) {
  // Other bytes pass unchanged, those of accented letters included, so "Extemporáneo" matches
  // "extemporáneo" but a capital "Á" would not match "á".
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool Contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

// The result is a whole number of cents held in a four-decimal amount: 7.142857 gives 714.2857,
// then 714, then raw 71400, which is 7.14. Not-a-number, infinity and anything above 9.0e14 cents
// throw before the cast to an integer, which would be undefined for values that do not fit.
TKVRMoney4 PawnRound(double x) {
  const double cents = x * 100.0;
  if (!std::isfinite(cents) || std::fabs(cents) > 9.0e14)
    throw std::overflow_error("Error: importe fuera de rango");
  // The processor's rounding to nearest: halves to the even cent.
  const double whole = std::nearbyint(cents);
  return TKVRMoney4::FromRaw(static_cast<std::int64_t>(whole) * 100);
}

int PawnDayNumber(const TKVRDateTime& d) {
  TKVRDateTime day = d;
  // The time is cleared before rounding; otherwise a moment after noon, such as day 100.75, would
  // round up to day 101.
  day.Hour = day.Minute = day.Second = day.Millisecond = 0;
  return static_cast<int>(std::lround(day.ToOleDate()));
}

TKVRDateTime PawnDayOfNumber(int day) { return TKVRDateTime::FromOleDate(day); }

std::string PawnSchedule(const TKVRPawnScheduleInput& in, std::vector<TKVRPawnDueRow>& rows) {
  // Cleared before the check, so a refusal also leaves the caller with no rows.
  rows.clear();
  const bool weekly = in.Periodicidad == "Semana";
  if (in.Numero_periodos > 0 && weekly && in.DiasPorSemana <= 0) return kPawnNoDaysPerWeek;
  const double p = in.Prestamo.ToDouble();
  // The charge of one period is rounded once and then multiplied by k, so each row is an exact
  // multiple of it and rounding differences do not vary from row to row.
  const TKVRMoney4 i = PawnRound(p * in.Interes / 100);
  const TKVRMoney4 s = PawnRound(p * in.Almacenaje / 100);
  const TKVRMoney4 g = PawnRound(p * in.Seguro / 100);
  // The branch's VAT as a rate held in the amount type.
  const TKVRMoney4 vat = TKVRMoney4::FromDouble(in.BranchIva / 100);
  for (int k = 1; k <= in.Numero_periodos; ++k) {
    TKVRPawnDueRow r;
    // The starting day counts as day one of a weekly term: from 1 January with 7 days a week the
    // first row is due on 7 January. A daily term falls due the day after, on 2 January.
    r.Fecha_vencimiento = weekly ? in.Fecha_inicio + k * in.DiasPorSemana - 1 : in.Fecha_inicio + k;
    r.Capital = in.Prestamo;
    r.Intereses = i * k;
    r.Almacenaje = s * k;
    r.Seguro = g * k;
    // VAT is worked out on the cumulative interest plus storage: 100 + 20 at 16 % gives 19.2.
    r.Iva = PawnRound((r.Intereses + r.Almacenaje).ToDouble() * vat.ToDouble());
    rows.push_back(r);
  }
  return "OK";
}

namespace {

// The counter's amounts: the favour the totals have not deducted (the
// credits of a current contract, the advances always) taken off them.
void Net(const TKVRPawnChargesInput& in, TKVRPawnCharges& c) {
  // Needs Overdue, Intereses_a_Favor and both totals already set in c, so it runs last on each
  // path.
  const TKVRMoney4 zero;
  c.Anticipos = in.Anticipos;
  // Overdue totals have already had the credits taken off, so adding them here would deduct them
  // twice.
  c.Saldo_a_favor = in.Anticipos + (c.Overdue ? zero : c.Intereses_a_Favor);
  auto less = [&](TKVRMoney4 total) {
    return total > c.Saldo_a_favor ? total - c.Saldo_a_favor : zero;
  };
  c.Liquidacion_neta = less(c.Total_Liquidacion);
  c.Refrendo_neto = less(c.Total_Refrendo);
  // With 400 in favour and 278.4 to renew, the net renewal is 0 and 121.6 is carried.
  c.Sobrante_refrendo =
      c.Saldo_a_favor > c.Total_Refrendo ? c.Saldo_a_favor - c.Total_Refrendo : zero;
}

}  // namespace

std::string PawnChargesAt(const TKVRPawnChargesInput& in, TKVRPawnCharges& out) {
  // Results are built in a local and copied out only on success, so every error return leaves
  // these zeros.
  out = {};
  if (in.Rows.empty()) return "Error";
  std::vector<const TKVRPawnDueRow*> rows;
  for (const auto& r : in.Rows) rows.push_back(&r);
  // Sorts pointers, since the input is const; the search below takes the first date not yet past
  // and back() must be the latest one.
  std::stable_sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) {
    return a->Fecha_vencimiento < b->Fecha_vencimiento;
  });
  const int today = PawnDayNumber(in.Working);
  TKVRPawnCharges c;
  c.Intereses_a_Favor = in.InteresesAFavor;
  for (const auto* r : rows) {
    // Strictly earlier: a contract due today is still current for the whole day, whatever the
    // hour.
    if (r->Fecha_vencimiento < today) continue;
    // The next due date, this one's included: what renewing now costs.
    c.Interes_normal = r->Intereses;
    c.Almacenaje_normal = r->Almacenaje;
    c.Iva_normal = r->Iva;
    c.Total_Refrendo = c.Interes_normal + c.Almacenaje_normal + c.Iva_normal;
    c.Total_Liquidacion = in.Prestamo + c.Total_Refrendo;
    Net(in, c);
    out = c;
    return "OK";
  }
  // Past the last due date: the whole term's charges are owed.
  const TKVRPawnDueRow& last = *rows.back();
  c.Overdue = true;
  c.Interes_normal = last.Intereses;
  c.Almacenaje_normal = last.Almacenaje;
  c.Iva_normal = last.Iva;
  if (in.CargosPorIntereses == "Día") {
    if (in.DiasPorSemana <= 0) return kPawnNoDaysPerWeek;
    // Whole days since the last due date (its midnight to the working moment).
    const double since = in.Working.ToOleDate() - static_cast<double>(last.Fecha_vencimiento);
    // Only whole days count: noon ten days after the due date is 10.5 and gives 10.
    const std::int64_t days = static_cast<std::int64_t>(std::trunc(std::fabs(since)));
    const double p = in.Prestamo.ToDouble();
    const TKVRMoney4 r = TKVRMoney4::FromDouble(in.Interes / 100);
    const TKVRMoney4 s = TKVRMoney4::FromDouble(in.Almacenaje / 100);
    // The daily charge is rounded before it is multiplied by the days: 1000 at 5 % is 50, over 7
    // days 7.14, so ten days cost 71.4 and not 71.43.
    const TKVRMoney4 daily = PawnRound((in.Prestamo * r).ToDouble() / in.DiasPorSemana);
    const TKVRMoney4 dailyStorage = PawnRound((in.Prestamo * s).ToDouble() / in.DiasPorSemana);
    c.Cargo_intereses = PawnRound(daily.ToDouble() * static_cast<double>(days));
    c.Cargo_almacenaje = PawnRound(dailyStorage.ToDouble() * static_cast<double>(days));
    // Charged once, not per day, and only past the grace days: with 3 of them, day 3 is free and
    // day 4 pays.
    if (days > in.Dias_gracia) c.Cargo_comision = PawnRound(p * in.ComisionExtemporaneo / 100);
    c.Cargo_Iva =
        PawnRound((c.Cargo_intereses + c.Cargo_almacenaje + c.Cargo_comision).ToDouble() * in.Iva /
                  100);
  }
  // Without per-day charges an overdue contract still owes its last row's.
  c.Total_Refrendo = c.Interes_normal + c.Almacenaje_normal + c.Iva_normal + c.Cargo_intereses +
                     c.Cargo_almacenaje + c.Cargo_comision + c.Cargo_Iva - c.Intereses_a_Favor;
  // The credits come off without a floor, so the renewal total can fall below 0; Net then gives a
  // net renewal of 0 and carries the excess.
  c.Total_Liquidacion = in.Prestamo + c.Total_Refrendo;
  Net(in, c);
  out = c;
  return "OK";
}

namespace {

struct TMethodColumn {
  const char* Method;
  TKVRMoney4 TKVRPawnCutSums::*Sum;
};

// Both the check of a payment and the cut read this table, so a method accepted at the counter has
// a column to land in. The match is exact, accents and capitals included; two methods may share a
// column.
const TMethodColumn kMethods[] = {
    {"Efectivo", &TKVRPawnCutSums::Efectivo},
    {"Tarjeta Crédito", &TKVRPawnCutSums::TarjetaC},
    {"Tarjeta Débito", &TKVRPawnCutSums::TarjetaD},
    {"Cobro en Línea Crédito", &TKVRPawnCutSums::Cobro_en_linea_C},
    {"Cobro en Línea Débito", &TKVRPawnCutSums::Cobro_en_linea_D},
    {"Depósito Foráneo", &TKVRPawnCutSums::Deposito_foraneo},
    // What the money-movement form offers for a bank deposit.
    {"Depósito Bancario", &TKVRPawnCutSums::Deposito_foraneo},
    {"Cheque", &TKVRPawnCutSums::Cheque},
};

struct TKindColumn {
  const char* Part;  // lower case
  TKVRMoney4 TKVRPawnCutSums::*Sum;
};

const TKindColumn kKinds[] = {
    {"refrendo normal", &TKVRPawnCutSums::Refrendo_Normal},
    {"refrendo extemporáneo", &TKVRPawnCutSums::Refrendo_Extemporaneo},
    {"liquidación normal", &TKVRPawnCutSums::Liquidacion_Normal},
    {"liquidación extemporánea", &TKVRPawnCutSums::Liquidacion_extemporanea},
    {"anticipo", &TKVRPawnCutSums::Anticipo},
    {"reimpresión", &TKVRPawnCutSums::Reimpresion_contrato},
};

}  // namespace

bool PawnKnownMethod(const std::string& method) {
  for (const auto& m : kMethods)
    if (method == m.Method) return true;
  return false;
}

// The checks run in order and the first one that fails returns with only Refusal filled in.
TKVRPawnPayment PawnClassifyPayment(const std::string& kindText, const std::string& method,
                                    TKVRMoney4 amount, const TKVRPawnCharges& charges) {
  TKVRPawnPayment p;
  const std::string kind = Trim(kindText);
  if (kind != kPawnLiquidacion && kind != kPawnRefrendo && kind != kPawnAnticipo &&
      kind != kPawnReimpresion) {
    p.Refusal = kPawnChooseKind;
    return p;
  }
  if (!PawnKnownMethod(Trim(method))) {
    p.Refusal = kPawnChooseMethod;
    return p;
  }
  // Money owed in full from what the customer has in favour is taken with
  // nothing more paid.
  const bool covered = (kind == kPawnLiquidacion && charges.Liquidacion_neta == TKVRMoney4()) ||
                       (kind == kPawnRefrendo && charges.Refrendo_neto == TKVRMoney4());
  if (amount < TKVRMoney4() || (amount == TKVRMoney4() && !covered)) {
    p.Refusal = kPawnBadPayment;
    return p;
  }
  if ((kind == kPawnLiquidacion || kind == kPawnAnticipo) && amount > charges.Liquidacion_neta) {
    p.Refusal = kPawnAboveBalance + charges.Liquidacion_neta.Format("#,##0.00");
    return p;
  }
  // Lateness is read from the late interest, not from Overdue: an overdue contract without per-day
  // charges is booked as "Normal".
  const bool late = charges.Cargo_intereses > TKVRMoney4();
  if (kind == kPawnLiquidacion) {
    p.Concepto = late ? "Liquidación Extemporánea" : "Liquidación Normal";
    p.Full = amount == charges.Liquidacion_neta;
  } else if (kind == kPawnRefrendo) {
    // A renewal that is not the amount to renew would leave the old contract
    // active beside its successor.
    if (amount != charges.Refrendo_neto) {
      p.Refusal = kPawnRenewalMismatch;
      return p;
    }
    p.Concepto = late ? "Refrendo Extemporáneo" : "Refrendo Normal";
    p.Full = true;
    p.Renewal = true;
  } else {
    p.Concepto = kind;
  }
  if (Contains(Lower(kind), "reimpresión")) p.Reposicion_contrato = amount;
  return p;
}

TKVRMoney4 PawnCredit(TKVRMoney4 advance, double interes) {
  return PawnRound(advance.ToDouble() * interes / 100);
}

// Built on the first call and kept for the life of the program. Each member of TKVRPawnCutSums has
// its entry; a new sum needs one too, or code that walks this list will not see it.
const std::vector<TKVRPawnCutColumn>& PawnCutSumColumns() {
  static const std::vector<TKVRPawnCutColumn> columns = {
      {"Refrendo_Normal", &TKVRPawnCutSums::Refrendo_Normal},
      {"Refrendo_Extemporaneo", &TKVRPawnCutSums::Refrendo_Extemporaneo},
      {"Liquidacion_Normal", &TKVRPawnCutSums::Liquidacion_Normal},
      {"Liquidacion_extemporanea", &TKVRPawnCutSums::Liquidacion_extemporanea},
      {"Anticipo", &TKVRPawnCutSums::Anticipo},
      {"Reimpresion_contrato", &TKVRPawnCutSums::Reimpresion_contrato},
      {"Efectivo", &TKVRPawnCutSums::Efectivo},
      {"TarjetaC", &TKVRPawnCutSums::TarjetaC},
      {"TarjetaD", &TKVRPawnCutSums::TarjetaD},
      {"Cobro_en_linea_C", &TKVRPawnCutSums::Cobro_en_linea_C},
      {"Cobro_en_linea_D", &TKVRPawnCutSums::Cobro_en_linea_D},
      {"Deposito_foraneo", &TKVRPawnCutSums::Deposito_foraneo},
      {"Cheque", &TKVRPawnCutSums::Cheque},
      {"Contratos_Nuevos", &TKVRPawnCutSums::Contratos_Nuevos},
      {"Efectivo_Pagado", &TKVRPawnCutSums::Efectivo_Pagado},
      {"Cheque_pagado", &TKVRPawnCutSums::Cheque_pagado},
  };
  return columns;
}

// Adds to what sums already holds, so the caller starts a cut from zeros.
void PawnCountMovement(TKVRPawnCutSums& sums, const std::string& concepto,
                       const std::string& method, TKVRMoney4 abono, TKVRMoney4 prestamo,
                       TKVRMoney4 cashLimit) {
  const std::string lower = Lower(concepto);
  if (Contains(lower, "nuevo contrato")) {
    sums.Contratos_Nuevos += prestamo;
    // A loan equal to the limit counts as a cheque, and a limit of 0 sends every loan above 0
    // there.
    if (prestamo < cashLimit)
      sums.Efectivo_Pagado += prestamo;
    else
      sums.Cheque_pagado += prestamo;
    // A new contract stops here: its method and payment are not counted.
    return;
  }
  // No break, since a concept may name several kinds; one that names none adds to no kind.
  for (const auto& k : kKinds)
    if (Contains(lower, k.Part)) sums.*(k.Sum) += abono;
  const std::string m = Trim(method);
  for (const auto& c : kMethods)
    if (m == c.Method) {
      sums.*(c.Sum) += abono;
      break;
    }
}

}  // namespace kvr
