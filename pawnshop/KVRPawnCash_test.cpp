// The cash arithmetic of a branch as tables: a cut's totals, what each
// transfer does to the cuts it touches (with and without opening fund),
// that the branch's final funds always add up to the money that came in
// from outside, the refusals of a transfer, and the working date.
#include "pawnshop/KVRPawnCash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/kit/MoneyInputCases.h"

namespace kvr {
namespace {

TKVRMoney4 M(const char* text) { return TKVRMoney4::Parse(text); }

TEST(PawnCash, TheTotalsOfACut) {
  struct Case {
    const char* name;
    TKVRPawnCutAmounts cut;
    const char *income, *expenses, *final;
  } cases[] = {
      // Income by every method, expenses the loans paid in cash.
      {"opening fund, cash, card, a loan",
       {.Fondo_Inicial = M("1000"),
        .Efectivo = M("2500"),
        .TarjetaC = M("500"),
        .Efectivo_Pagado = M("800")},
       "3000",
       "800",
       "3200"},
      {"every payment method",
       {.Efectivo = M("1"),
        .Cheque = M("2"),
        .TarjetaC = M("3"),
        .TarjetaD = M("4"),
        .Cobro_en_linea_C = M("5"),
        .Cobro_en_linea_D = M("6"),
        .Deposito_foraneo = M("7")},
       "28",
       "0",
       "28"},
      // Transfers count through cash and the opening fund only.
      {"funding and withdrawals are no income",
       {.Fondo_Inicial = M("5000"), .Efectivo = M("-700"), .Fondeo = M("300"), .Retiro = M("1000")},
       "-700",
       "0",
       "4300"},
      {"cents stay exact",
       {.Fondo_Inicial = M("0.1"), .Efectivo = M("0.2"), .Efectivo_Pagado = M("0.3")},
       "0.2",
       "0.3",
       "0"},
      {"an empty cut", {}, "0", "0", "0"},
  };
  for (const auto& k : cases) {
    const auto t = PawnCutTotals(k.cut);
    EXPECT_EQ(t.Ingresos, M(k.income)) << k.name;
    EXPECT_EQ(t.Egresos, M(k.expenses)) << k.name;
    EXPECT_EQ(t.FondoFinal, M(k.final)) << k.name;
  }
}

TEST(PawnCash, EachTransferWithAndWithoutOpeningFund) {
  struct Cut {
    const char *fondo, *efectivo, *fondeo, *retiro;
  };
  struct Case {
    const char* name;
    TKVRPawnTransferKind kind;
    Cut from, to;  // `from` unused for the master box's own funding
    const char* amount;
    Cut fromAfter, toAfter;
    const char* toFinal;
  } cases[] = {
      {"Fondeo Cajas into a cut without opening fund",
       TKVRPawnTransferKind::FondeoCajas,
       {"0", "20000", "0", "0"},
       {"0", "0", "0", "0"},
       "5000",
       {"0", "15000", "0", "5000"},
       {"5000", "0", "0", "0"},
       "5000"},
      {"Fondeo Cajas into a funded cut",
       TKVRPawnTransferKind::FondeoCajas,
       {"0", "15000", "0", "5000"},
       {"5000", "0", "0", "0"},
       "1000",
       {"0", "14000", "0", "6000"},
       {"5000", "1000", "1000", "0"},
       "6000"},
      // The first money of a cut is its opening fund once, not cash as well.
      {"Caja - Caja into a cut without opening fund",
       TKVRPawnTransferKind::CajaCaja,
       {"5000", "0", "0", "0"},
       {"0", "0", "0", "0"},
       "700",
       {"5000", "-700", "0", "700"},
       {"700", "0", "0", "0"},
       "700"},
      {"Caja - Caja into a funded cut",
       TKVRPawnTransferKind::CajaCaja,
       {"5000", "0", "0", "0"},
       {"700", "0", "0", "0"},
       "300",
       {"5000", "-300", "0", "300"},
       {"700", "300", "300", "0"},
       "1000"},
      {"Fondeo Caja Maestra into a box without opening fund",
       TKVRPawnTransferKind::FondeoCajaMaestra,
       {},
       {"0", "0", "0", "0"},
       "10000",
       {},
       {"10000", "0", "0", "0"},
       "10000"},
      {"Fondeo Caja Maestra into a funded box",
       TKVRPawnTransferKind::FondeoCajaMaestra,
       {},
       {"10000", "0", "0", "0"},
       "2000",
       {},
       {"10000", "2000", "2000", "0"},
       "12000"},
  };
  auto amounts = [](const Cut& c) {
    TKVRPawnCutAmounts a;
    if (!c.fondo) return a;
    a.Fondo_Inicial = M(c.fondo);
    a.Efectivo = M(c.efectivo);
    a.Fondeo = M(c.fondeo);
    a.Retiro = M(c.retiro);
    return a;
  };
  auto same = [&](const TKVRPawnCutAmounts& got, const Cut& want, const char* name,
                  const char* which) {
    const TKVRPawnCutAmounts w = amounts(want);
    EXPECT_EQ(got.Fondo_Inicial, w.Fondo_Inicial) << name << ", " << which << ": Fondo_Inicial";
    EXPECT_EQ(got.Efectivo, w.Efectivo) << name << ", " << which << ": Efectivo";
    EXPECT_EQ(got.Fondeo, w.Fondeo) << name << ", " << which << ": Fondeo";
    EXPECT_EQ(got.Retiro, w.Retiro) << name << ", " << which << ": Retiro";
  };
  for (const auto& k : cases) {
    TKVRPawnCutAmounts from = amounts(k.from), to = amounts(k.to);
    if (k.kind != TKVRPawnTransferKind::FondeoCajaMaestra) PawnTransferOut(from, M(k.amount));
    PawnTransferIn(to, M(k.amount));
    if (k.kind != TKVRPawnTransferKind::FondeoCajaMaestra)
      same(from, k.fromAfter, k.name, "origin");
    same(to, k.toAfter, k.name, "destination");
    EXPECT_EQ(PawnCutTotals(to).FondoFinal, M(k.toFinal)) << k.name;
  }
}

TEST(PawnCash, AfterAnySequenceTheFinalFundsAddUpToWhatCameIn) {
  // A master box and three cuts, 300 transfers of every kind in a fixed
  // pseudo-random order, amounts in cents.
  std::vector<TKVRPawnCutAmounts> cuts(4);  // 0: the master box
  TKVRMoney4 cameIn;
  std::uint64_t seed = 20261227;
  auto next = [&seed](std::uint64_t n) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return (seed >> 33) % n;
  };
  for (int i = 0; i < 300; ++i) {
    const TKVRMoney4 amount =
        TKVRMoney4::FromRaw(static_cast<std::int64_t>(next(500000) + 1) * 100);
    switch (next(3)) {
      case 0:  // Fondeo Caja Maestra
        PawnTransferIn(cuts[0], amount);
        cameIn += amount;
        break;
      case 1: {  // Fondeo Cajas
        const size_t to = 1 + next(3);
        PawnTransferOut(cuts[0], amount);
        PawnTransferIn(cuts[to], amount);
        break;
      }
      default: {  // Caja - Caja
        const size_t from = 1 + next(3), to = 1 + (from + next(2)) % 3;
        PawnTransferOut(cuts[from], amount);
        PawnTransferIn(cuts[to], amount);
        break;
      }
    }
    TKVRMoney4 funds;
    for (const auto& c : cuts) funds += PawnCutTotals(c).FondoFinal;
    ASSERT_EQ(funds, cameIn) << "after transfer " << i;
  }
}

TEST(PawnCash, ATransferIsRefusedBeforeAnythingIsRead) {
  using K = TKVRPawnTransferKind;
  struct Case {
    K kind;
    const char *amount, *from, *to, *refusal;
  } cases[] = {
      {K::FondeoCajas, "", "", "c1", kPawnBadAmount},
      {K::FondeoCajas, "0", "", "c1", kPawnBadAmount},
      {K::FondeoCajaMaestra, "0.00", "", "", kPawnBadAmount},
      {K::FondeoCajas, "5000", "", "", kPawnNoCut},
      {K::CajaCaja, "700", "", "c2", kPawnNoCut},
      {K::CajaCaja, "700", "c1", "", kPawnNoCut},
      {K::CajaCaja, "700", "c1", "c1", kPawnSameCut},
      {K::FondeoCajas, " 5000.50 ", "", "c1", ""},
      {K::FondeoCajas, "1,000", "", "c1", ""},
      {K::CajaCaja, "0.01", "c1", "c2", ""},
      {K::FondeoCajaMaestra, "10000", "", "", ""},
  };
  for (const auto& k : cases)
    EXPECT_EQ(PawnTransferRefusal(k.kind, k.amount, k.from, k.to), k.refusal)
        << static_cast<int>(k.kind) << " '" << k.amount << "' " << k.from << ">" << k.to;
  // A text that is no amount in cents says what is wrong with it.
  auto refused = testkit::NoAmounts();
  refused.insert(refused.end(), {{"abc", "\"abc\" no es un número"},
                                 {"-5", "\"-5\" no puede ser negativo"},
                                 {"10.005", "\"10.005\" tiene más de 2 decimales"}});
  for (const auto& [typed, why] : refused)
    EXPECT_EQ(PawnTransferRefusal(K::FondeoCajas, typed, "", "c1"), std::string(kPawnBadAmount) + ": " + why);
}

TEST(PawnCash, TheWorkingDateAndItsDay) {
  struct Case {
    const char* text;
    bool ok;
    const char* day;
  } cases[] = {{"2026-12-26", true, "2026-12-26"},
               {"2026-12-26 13:45:00", true, "2026-12-26"},
               {"2024-02-29", true, "2024-02-29"},
               {"2026-02-29", false, ""},
               {"26/12/2026", false, ""},
               {"2026-1-5", false, ""},
               {"", false, ""},
               {"2026-12-26x", false, ""}};
  for (const auto& k : cases) {
    TKVRDateTime d;
    EXPECT_EQ(ParsePawnDay(k.text, d), k.ok) << k.text;
    if (k.ok) {
      EXPECT_EQ(PawnDayText(d), k.day) << k.text;
      // The session keeps a day as its OLE-style value.
      EXPECT_EQ(PawnDayText(PawnWorkingDate(d.ToOleDate())), k.day) << k.text;
    }
  }
  // Without a working date the forms work on today; with one, on its day at
  // the clock's time.
  EXPECT_EQ(PawnDayText(PawnWorkingDate(0)), PawnDayText(TKVRDateTime::Now()));
  TKVRDateTime day;
  ASSERT_TRUE(ParsePawnDay("2026-12-20", day));
  auto clock = [](const TKVRDateTime& t) { return t.Hour * 3600 + t.Minute * 60 + t.Second; };
  const TKVRDateTime before = TKVRDateTime::Now();
  const TKVRDateTime at = PawnWorkingDate(day.ToOleDate());
  const TKVRDateTime after = TKVRDateTime::Now();
  EXPECT_EQ(PawnDayText(at), "2026-12-20");
  if (before.Day == after.Day) {
    EXPECT_GE(clock(at), clock(before));
    EXPECT_LE(clock(at), clock(after));
  }
}

}  // namespace
}  // namespace kvr
