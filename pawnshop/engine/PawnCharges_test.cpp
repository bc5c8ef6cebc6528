// The arithmetic of a pawn contract, by tables: the schedule's due dates and
// amounts, what a contract owes on a working date (current, due that day,
// overdue with and without per-day charges, the grace days, no rows, no
// days per week), how a payment is named and whether it settles or renews,
// the credit of an advance, and the cut sums a movement adds to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pawnshop/engine/KVRPawnCharges.h"

namespace kvr {
namespace {

// Leaves the time fields at their defaults; tests that care about the hour set it themselves.
TKVRDateTime Day(int y, int m, int d) {
  TKVRDateTime t;
  t.Year = y;
  t.Month = m;
  t.Day = d;
  return t;
}
// Due dates are compared as day numbers, so expected dates can be written as calendar days.
int N(int y, int m, int d) { return PawnDayNumber(Day(y, m, d)); }
TKVRMoney4 M(const char* text) { return TKVRMoney4::Parse(text); }

// 0.125 and 0.375 are exact in binary, so they are true halves: 12.5 cents goes down to 12 and
// 37.5 up to 38, the even neighbour each time. Rounding halves upwards would give 0.13 and fail
// the first case.
TEST(PawnRound, HalvesGoToTheEvenCent) {
  const struct {
    double x;
    const char* want;
  } cases[] = {{0.125, "0.12"}, {0.375, "0.38"}, {7.142857, "7.14"},
               {-0.125, "-0.12"}, {71.4, "71.4"},  {0, "0"}};
  for (const auto& c : cases) EXPECT_EQ(PawnRound(c.x), M(c.want)) << c.x;
}

TEST(PawnSchedule, DueDatesAndAmounts) {
  TKVRPawnScheduleInput in;
  in.Prestamo = M("1000");
  in.Interes = 5;
  in.Almacenaje = 1;
  in.BranchIva = 16;
  in.DiasPorSemana = 7;
  in.Fecha_inicio = N(2020, 1, 1);
  // The two daily cases differ only in the days per week, 7 and 0, and expect the same dates,
  // since a daily term does not use that figure. A weekly term without it is refused only when it
  // has periods to build. "Dia" stands for any text other than "Semana".
  struct Case {
    std::string periodicity;
    int periods, days;
    std::vector<int> due;
    std::string status;
  } cases[] = {
      {"Semana", 4, 7, {N(2020, 1, 7), N(2020, 1, 14), N(2020, 1, 21), N(2020, 1, 28)}, "OK"},
      {"Dia", 3, 7, {N(2020, 1, 2), N(2020, 1, 3), N(2020, 1, 4)}, "OK"},
      {"Dia", 3, 0, {N(2020, 1, 2), N(2020, 1, 3), N(2020, 1, 4)}, "OK"},
      {"Semana", 0, 7, {}, "OK"},
      {"Semana", 4, 0, {}, kPawnNoDaysPerWeek},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.periodicity + " " + std::to_string(c.periods) + " " + std::to_string(c.days));
    in.Periodicidad = c.periodicity;
    in.Numero_periodos = c.periods;
    in.DiasPorSemana = c.days;
    std::vector<TKVRPawnDueRow> rows;
    EXPECT_EQ(PawnSchedule(in, rows), c.status);
    // Stops the test on a different count, because the loop below indexes both vectors by the same
    // k and would read past the end of the shorter one.
    ASSERT_EQ(rows.size(), c.due.size());
    for (size_t k = 0; k < rows.size(); ++k) {
      EXPECT_EQ(rows[k].Fecha_vencimiento, c.due[k]);
      // Every row carries the whole loan; it is not split into instalments.
      EXPECT_EQ(rows[k].Capital, M("1000"));
    }
  }
  in.Periodicidad = "Semana";
  in.Numero_periodos = 2;
  in.DiasPorSemana = 7;
  std::vector<TKVRPawnDueRow> rows;
  ASSERT_EQ(PawnSchedule(in, rows), "OK");
  // The second row is cumulative: two periods of 50 interest and two of 10 storage, with VAT of 16
  // % on the 120 together, 19.2.
  EXPECT_EQ(rows[1].Intereses, M("100"));
  EXPECT_EQ(rows[1].Almacenaje, M("20"));
  EXPECT_EQ(rows[1].Iva, M("19.2"));
}

// A contract of 1000 whose last due date is 1 March 2020, seen daysLate days after it; a negative
// number looks at it before that date. Tests change single fields of the result, so new figures
// here shift the expected amounts of both PawnChargesAt tables.
TKVRPawnChargesInput Overdue(int daysLate) {
  TKVRPawnChargesInput in;
  in.Prestamo = M("1000");
  in.Interes = 5;
  in.Almacenaje = 1;
  in.Iva = 16;
  in.Dias_gracia = 3;
  in.CargosPorIntereses = "Día";
  in.DiasPorSemana = 7;
  in.ComisionExtemporaneo = 2;
  const int last = N(2020, 3, 1);
  // Values follow the order of the row's fields: due date, capital, interest, storage, insurance,
  // VAT. The VAT is 16 % of interest plus storage, so 240 gives 38.4.
  in.Rows = {{last - 7, M("1000"), M("100"), M("20"), M("0"), M("19.2")},
             {last, M("1000"), M("200"), M("40"), M("0"), M("38.4")}};
  in.Working = PawnDayOfNumber(last + daysLate);
  // Noon makes the half day count for nothing: ten days late is 10.5 and must be charged as 10,
  // and a contract due today must still be current at midday.
  in.Working.Hour = 12;
  return in;
}

TEST(PawnChargesAt, CurrentDueAndOverdue) {
  // Three days late: 3 × 7.14 = 21.42 interest and 3 × 1.43 = 4.29 storage, VAT on 25.71 is 4.11,
  // and with the 278.4 of the last row the renewal is 308.22. On the fourth day the commission of
  // 20 joins in and carries VAT too: 54.28 gives 8.68, in total 341.36. The first case has credits
  // of 10 that must not show in the totals, while the overdue one with 50 must be exactly 50
  // lower.
  struct Case {
    const char* name;
    int daysLate;
    std::string mode;
    int daysPerWeek;
    const char* favour;
    std::string status;
    const char *interes, *cargo, *almacenaje, *comision, *iva, *refrendo, *liquidacion;
  } cases[] = {
      // Current: the next row's charges, credits not deducted.
      {"current", -5, "Día", 7, "10", "OK", "200", "0", "0", "0", "0", "278.4", "1278.4"},
      {"due today", 0, "Día", 7, "0", "OK", "200", "0", "0", "0", "0", "278.4", "1278.4"},
      {"before the first", -9, "Día", 7, "0", "OK", "100", "0", "0", "0", "0", "139.2", "1139.2"},
      {"overdue 10", 10, "Día", 7, "0", "OK", "200", "71.4", "14.3", "20", "16.91", "401.01",
       "1401.01"},
      {"grace days", 3, "Día", 7, "0", "OK", "200", "21.42", "4.29", "0", "4.11", "308.22",
       "1308.22"},
      {"one day more", 4, "Día", 7, "0", "OK", "200", "28.56", "5.72", "20", "8.68", "341.36",
       "1341.36"},
      {"credits deducted", 10, "Día", 7, "50", "OK", "200", "71.4", "14.3", "20", "16.91",
       "351.01", "1351.01"},
      // Not per day: the last row's charges, no late ones.
      {"mode empty", 10, "", 7, "0", "OK", "200", "0", "0", "0", "0", "278.4", "1278.4"},
      {"0 days a week", 10, "Día", 0, "0", kPawnNoDaysPerWeek, "0", "0", "0", "0", "0", "0", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TKVRPawnChargesInput in = Overdue(c.daysLate);
    in.CargosPorIntereses = c.mode;
    in.DiasPorSemana = c.daysPerWeek;
    in.InteresesAFavor = M(c.favour);
    TKVRPawnCharges out;
    EXPECT_EQ(PawnChargesAt(in, out), c.status);
    // The amounts are checked after a refusal as well: the case with 0 days a week expects zeros
    // in all of them, even though the row's charges were read before the refusal.
    EXPECT_EQ(out.Interes_normal, M(c.interes));
    EXPECT_EQ(out.Cargo_intereses, M(c.cargo));
    EXPECT_EQ(out.Cargo_almacenaje, M(c.almacenaje));
    EXPECT_EQ(out.Cargo_comision, M(c.comision));
    EXPECT_EQ(out.Cargo_Iva, M(c.iva));
    EXPECT_EQ(out.Total_Refrendo, M(c.refrendo));
    EXPECT_EQ(out.Total_Liquidacion, M(c.liquidacion));
  }
  TKVRPawnChargesInput none = Overdue(0);
  none.Rows.clear();
  TKVRPawnCharges out;
  EXPECT_EQ(PawnChargesAt(none, out), "Error");
}

// What the customer has in favour comes off what the counter takes: the
// advances always, the credits where the totals do not deduct them yet
// (a current contract), never below 0; what exceeds the renewal is carried.
TEST(PawnChargesAt, TheFavourTheCounterDeducts) {
  // With 10 in credits and 200 in advances a current contract has 210 in favour, leaving 68.4 of
  // the 278.4 to renew. Ten days late, the credits of 50 are already inside the total of 351.01,
  // so only the advances of 100 count and 251.01 remains. What is carried is measured against the
  // renewal, not the redemption: 2000 less 278.4 is 1721.6.
  struct Case {
    const char* name;
    int daysLate;
    const char *credits, *advances;
    const char *favour, *liquidacion, *refrendo, *carried;
  } cases[] = {
      {"nothing paid", -5, "0", "0", "0", "1278.4", "278.4", "0"},
      {"two advances", -5, "0", "400", "400", "878.4", "0", "121.6"},
      {"short of the renewal", -5, "10", "200", "210", "1068.4", "68.4", "0"},
      {"overdue, credits once", 10, "50", "100", "100", "1251.01", "251.01", "0"},
      {"more than the debt", -5, "0", "2000", "2000", "0", "0", "1721.6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TKVRPawnChargesInput in = Overdue(c.daysLate);
    in.InteresesAFavor = M(c.credits);
    in.Anticipos = M(c.advances);
    TKVRPawnCharges out;
    // Without "OK" the output is all zeros, and the comparisons below would only repeat that
    // failure.
    ASSERT_EQ(PawnChargesAt(in, out), "OK");
    EXPECT_EQ(out.Anticipos, M(c.advances));
    EXPECT_EQ(out.Saldo_a_favor, M(c.favour));
    EXPECT_EQ(out.Liquidacion_neta, M(c.liquidacion));
    EXPECT_EQ(out.Refrendo_neto, M(c.refrendo));
    EXPECT_EQ(out.Sobrante_refrendo, M(c.carried));
  }
}

TEST(PawnClassifyPayment, KindsTimelinessAndRefusals) {
  // The charges are written by hand, so this test does not depend on PawnChargesAt. The payment is
  // checked against the net amounts; the totals are filled only to keep the picture whole.
  TKVRPawnCharges onTime;
  onTime.Total_Refrendo = onTime.Refrendo_neto = M("300");
  onTime.Total_Liquidacion = onTime.Liquidacion_neta = M("1300");
  TKVRPawnCharges late = onTime;
  // The smallest change that turns the concept to "Extemporáneo"; the amounts stay the same, so
  // the late cases differ from the timely ones in wording alone.
  late.Cargo_intereses = M("1");
  // 400 paid in advance.
  TKVRPawnCharges paid = onTime;
  // 400 in advance exceeds the 300 of the renewal, so its net is 0, while the redemption drops
  // from 1300 to 900.
  paid.Refrendo_neto = M("0");
  paid.Liquidacion_neta = M("900");
  // Renewals one cent below and one cent above are both refused, while a short redemption passes
  // as a part payment with full false. A payment of 0 is taken for a renewal the advances cover,
  // but not for a redemption that still owes 900. The reprint column repeats the amount for a
  // reprint and is 0 otherwise.
  struct Case {
    const char* kind;
    const char* method;
    const char* amount;
    bool late;
    std::string refusal;
    const char* concepto;
    bool full, renewal;
    const char* reprint;
    const TKVRPawnCharges* charges = nullptr;
  } cases[] = {
      {"Refrendo", "Efectivo", "300", false, "", "Refrendo Normal", true, true, "0"},
      {"Refrendo", "Efectivo", "300", true, "", "Refrendo Extemporáneo", true, true, "0"},
      {"Refrendo", "Efectivo", "299.99", false, kPawnRenewalMismatch, "", false, false, "0"},
      {"Refrendo", "Efectivo", "300.01", false, kPawnRenewalMismatch, "", false, false, "0"},
      {"Liquidación", "Cheque", "1300", true, "", "Liquidación Extemporánea", true, false, "0"},
      {"Liquidación", "Cheque", "1300", false, "", "Liquidación Normal", true, false, "0"},
      {"Liquidación", "Efectivo", "500", false, "", "Liquidación Normal", false, false, "0"},
      {"Reimpresión contrato", "Efectivo", "50", false, "", "Reimpresión contrato", false, false,
       "50"},
      {" Anticipo ", "Depósito Bancario", "200", false, "", "Anticipo", false, false, "0"},
      {"Otro", "Efectivo", "200", false, kPawnChooseKind, "", false, false, "0"},
      {"Anticipo", "Trueque", "200", false, kPawnChooseMethod, "", false, false, "0"},
      {"Anticipo", "Efectivo", "0", false, kPawnBadPayment, "", false, false, "0"},
      {"Anticipo", "Efectivo", "1300.01", false, std::string(kPawnAboveBalance) + "1,300.00", "",
       false, false, "0"},
      // With advances: the renewal they cover takes nothing, the
      // redemption what is left, and no more than that.
      {"Refrendo", "Efectivo", "0", false, "", "Refrendo Normal", true, true, "0", &paid},
      {"Refrendo", "Efectivo", "300", false, kPawnRenewalMismatch, "", false, false, "0", &paid},
      {"Liquidación", "Efectivo", "900", false, "", "Liquidación Normal", true, false, "0", &paid},
      {"Liquidación", "Efectivo", "1300", false, std::string(kPawnAboveBalance) + "900.00", "",
       false, false, "0", &paid},
      {"Liquidación", "Efectivo", "0", false, kPawnBadPayment, "", false, false, "0", &paid},
      {"Anticipo", "Efectivo", "900", false, "", "Anticipo", false, false, "0", &paid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.amount);
    // A case's own charges win over its late flag, which only chooses between the two common sets.
    const TKVRPawnCharges& charges = c.charges ? *c.charges : c.late ? late : onTime;
    const TKVRPawnPayment p = PawnClassifyPayment(c.kind, c.method, M(c.amount), charges);
    EXPECT_EQ(p.Refusal, c.refusal);
    // A refused payment must come back with an empty concept, both flags false and no reprint fee,
    // so these checks hold for refusals too.
    EXPECT_EQ(p.Concepto, c.concepto);
    EXPECT_EQ(p.Full, c.full);
    EXPECT_EQ(p.Renewal, c.renewal);
    EXPECT_EQ(p.Reposicion_contrato, M(c.reprint));
  }
}

// The second case meets the rounding rule: half of 0.25 is 0.125, a true half, and goes to the
// even cent 0.12.
TEST(PawnCredit, OnePeriodsInterest) {
  EXPECT_EQ(PawnCredit(M("1000"), 5), M("50"));
  EXPECT_EQ(PawnCredit(M("0.25"), 50), M("0.12"));
  EXPECT_EQ(PawnCredit(M("1000"), 0), M("0"));
}

TEST(PawnCountMovement, KindsMethodsAndLoans) {
  // The three new contracts test the limit: 3000 under 5000 is cash, 5000 at 5000 is a cheque, and
  // a limit of 0 makes 3000 a cheque. The last case has "Contrato" in its concept but not "nuevo
  // contrato", and names no kind in full, so its loan of 3000 must reach no column.
  struct Case {
    const char* concepto;
    const char* method;
    const char* abono;
    const char* prestamo;
    const char* limit;
    // Lists just the columns that change; any column left out is expected to be 0.
    std::vector<std::pair<const char*, const char*>> sums;  // column, value
  } cases[] = {
      {"Refrendo Extemporáneo", "Efectivo", "300", "0", "0",
       {{"Refrendo_Extemporaneo", "300"}, {"Efectivo", "300"}}},
      {"Liquidación Normal", "Tarjeta Débito", "1300", "0", "0",
       {{"Liquidacion_Normal", "1300"}, {"TarjetaD", "1300"}}},
      {"Anticipo", "Depósito Bancario", "200", "0", "0",
       {{"Anticipo", "200"}, {"Deposito_foraneo", "200"}}},
      {"Reimpresión contrato", "Cobro en Línea Crédito", "50", "0", "0",
       {{"Reimpresion_contrato", "50"}, {"Cobro_en_linea_C", "50"}}},
      {"Nuevo Contrato No. 7", "", "0", "3000", "5000",
       {{"Contratos_Nuevos", "3000"}, {"Efectivo_Pagado", "3000"}}},
      {"Nuevo Contrato No. 8", "", "0", "5000", "5000",
       {{"Contratos_Nuevos", "5000"}, {"Cheque_pagado", "5000"}}},
      {"Nuevo Contrato No. 9", "", "0", "3000", "0",
       {{"Contratos_Nuevos", "3000"}, {"Cheque_pagado", "3000"}}},
      {"Refrendo del Contrato número: 5", "", "0", "3000", "5000", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.concepto);
    TKVRPawnCutSums sums;
    PawnCountMovement(sums, c.concepto, c.method, M(c.abono), M(c.prestamo), M(c.limit));
    // Walks every column, so an amount that also lands where it should not fails the case.
    for (const auto& col : PawnCutSumColumns()) {
      const char* want = "0";
      for (const auto& [name, value] : c.sums)
        if (std::string(name) == col.Name) want = value;
      EXPECT_EQ(sums.*(col.Sum), M(want)) << col.Name;
    }
  }
}

}  // namespace
}  // namespace kvr
