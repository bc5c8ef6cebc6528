// The bank transactions' rules as calculations: the order of the checks
// and their texts, the lines each kind writes, a kind named by a part of a
// code, the reference a line keeps and the last moment of a month.
#include "treasury/KVRBankTransactionRules.h"

#include <gtest/gtest.h>

namespace kvr {
namespace {

// Amounts are read from decimal text, so no row depends on how a double would round.
TKVRMoney4 M(const char* text) { return TKVRMoney4::Parse(text); }

// Several rows break more than one check on purpose, because the refusal then shows which check
// comes first: the row with no amount also lacks its type and its destination. Moving a branch of
// the plan's chain changes the text such a row gets.
TEST(BankTransactionRules, TheChecksInTheirOrderAndTheLinesOfEachKind) {
  const struct {
    const char* what;
    // Filled by position: amount, type found, type, destination found, destination, origin found,
    // origin. A change in the order of the struct's fields has to be carried into each row.
    TBankTransactionFacts facts;
    const char* refusal;
    std::vector<std::string> lines;  // account, D/W, amount
  } cases[] = {
      {"no amount, before the type is looked at", {M("0"), false, "", false, "", false, ""},
       "Monto de la operación no válido", {}},
      {"a negative amount", {M("-5"), true, "Deposit", true, "B", false, ""}, "Monto de la operación no válido", {}},
      {"no type row", {M("10"), false, "", true, "B", false, ""}, "Debe indicar el Tipo de Transacción", {}},
      {"a type without code", {M("10"), true, "", true, "B", false, ""}, "El Tipo de Transacción no es Válido", {}},
      {"a collection's code", {M("10"), true, "TrCo", true, "B", false, ""},
       "El Tipo de Transacción debe ser Depósito, Retiro o Transferencia", {}},
      {"an adjustment", {M("10"), true, "Adjust", true, "B", false, ""},
       "El Tipo de Transacción debe ser Depósito, Retiro o Transferencia", {}},
      // A part of "DepositWithDrawalTransfer" is no kind that writes lines.
      {"a part of a code", {M("10"), true, "Trans", true, "B", true, "A"},
       "El Tipo de Transacción debe ser Depósito, Retiro o Transferencia", {}},
      {"another case", {M("10"), true, "deposit", true, "B", false, ""},
       "El Tipo de Transacción debe ser Depósito, Retiro o Transferencia", {}},
      {"no destination", {M("10"), true, "Deposit", false, "B", true, "A"}, "La cuenta destino no existe", {}},
      {"a deposit never reads the origin", {M("10.5"), true, "Deposit", true, "B", false, ""}, "", {"B D 10.5000"}},
      {"a withdrawal", {M("7"), true, "WithDrawal", true, "B", false, ""}, "", {"B W 7.0000"}},
      {"a transfer without origin", {M("100"), true, "Transfer", true, "B", false, ""},
       "La cuenta origen +no existe", {}},
      {"a transfer: origin out, then destination in", {M("100"), true, "Transfer", true, "B", true, "A"}, "",
       {"A W 100.0000", "B D 100.0000"}},
  };
  // Refusal and lines are both compared in each row, so a refused transaction must also have an
  // empty list, and an accepted one an empty refusal.
  for (const auto& c : cases) {
    const TBankLinesPlan plan = PlanBankTransactionLines(c.facts);
    EXPECT_EQ(plan.Refusal, c.refusal) << c.what;
    std::vector<std::string> lines;
    // Each line is flattened to one text, such as "B D 10.5000", which makes a failure readable.
    // The vectors compare in order, so a transfer must give the withdrawal from A before the
    // deposit to B.
    for (const auto& l : plan.Lines) lines.push_back(l.Account + (l.Deposit ? " D " : " W ") + l.Amount.ToString(4));
    EXPECT_EQ(lines, c.lines) << c.what;
  }
}

TEST(BankTransactionRules, ALineKeepsTheWholeReferenceUpToTheColumnsWidth) {
  // In UTF-8 "ñ" takes two bytes, so 85 of them are 170 bytes. The 80 letters kept are 160 bytes,
  // where a cut at 80 bytes would keep only 40 letters.
  const std::string eighty(80, 'R'), accented = [] {
    std::string s;
    for (int i = 0; i < 85; ++i) s += "ñ";
    return s;
  }();
  const struct {
    std::string reference, kept;
  } cases[] = {{"", ""},
               {"TRASPASO-DIC", "TRASPASO-DIC"},
               {"Depósito número 5", "Depósito número 5"},
               {eighty, eighty},
               {eighty + "XYZ", eighty},
               // Characters, not bytes: the accented letters stay whole.
               {accented, accented.substr(0, 160)}};
  for (const auto& c : cases) EXPECT_EQ(BankLineReference(c.reference), c.kept) << c.reference;
}

TEST(BankTransactionRules, TheLabelOfEachKindAndTheLastMomentOfAMonth) {
  EXPECT_EQ(BankTransactionTypeLabel("Deposit"), "Depósito");
  EXPECT_EQ(BankTransactionTypeLabel("WithDrawal"), "Retiro");
  EXPECT_EQ(BankTransactionTypeLabel("Transfer"), "Transferencia");
  EXPECT_EQ(BankTransactionTypeLabel("Trans"), "");
  // The February rows take each part of the leap rule: 2020 divides by 4, 2021 does not, 1900
  // divides by 100 but not by 400, and 2000 divides by 400.
  const struct {
    int year, month;
    const char* moment;  // empty: refused
  } cases[] = {{2020, 2, "2020-02-29 23:59:59.999"}, {2021, 2, "2021-02-28 23:59:59.999"},
               {1900, 2, "1900-02-28 23:59:59.999"}, {2000, 2, "2000-02-29 23:59:59.999"},
               {2020, 12, "2020-12-31 23:59:59.999"}, {2020, 4, "2020-04-30 23:59:59.999"},
               {2020, 0, ""},  {2020, 13, ""}};
  for (const auto& c : cases) {
    std::string m;
    // An empty expected text stands for a refusal, so its first character tells which result the
    // call must return.
    EXPECT_EQ(LastMomentOfMonth(c.year, c.month, m), *c.moment != 0) << c.year << "-" << c.month;
    // The text is compared only for an accepted month, since a refused one writes nothing into
    // `m`.
    if (*c.moment) {
      EXPECT_EQ(m, c.moment);
    }
  }
  EXPECT_EQ(TreasuryTransactionTypeCodes().size(), 8u);
}

}  // namespace
}  // namespace kvr
