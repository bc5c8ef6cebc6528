// The treasury's rules as tables: the kinds and what their lines settle,
// the payment factor at ten decimals, the totals by payment type and
// decimals, the open balance after earlier documents (approved ones count,
// cancelled ones do not), a credit note's amount, the cancellation's
// statuses and a line's approval message.
#include "treasury/KVRTreasuryRules.h"

#include <gtest/gtest.h>

#include "core/data/KVR.Dataset.h"

namespace kvr {
namespace {

// Amounts are written as decimal text, so the expected values are exact and no double takes part.
TKVRMoney4 M(const char* text) { return TKVRMoney4::Parse(text); }

// Runs each row through TreasuryKindFor and then TreasuryDocumentTypes, so the kind found is also
// the one whose address the second call compares. The codes are case sensitive: "trco" finds
// nothing.
TEST(TreasuryRules, KindsAndWhatTheirLinesSettle) {
  const struct {
    const char* fixed;
    const char* stored;
    const char* kind;  // nullptr: none
    bool pr, ss;
    std::vector<std::string> types;
  } cases[] = {
      {"TrCo", "", "TrCo", false, false, {"SI"}},
      {"TrCo", "", "TrCo", false, true, {"SI", "SS"}},
      // The payments' switch does nothing for collections, and back.
      {"TrCo", "", "TrCo", true, false, {"SI"}},
      {"TrPa", "", "TrPa", true, false, {"PI", "PR"}},
      {"TrPa", "", "TrPa", false, true, {"PI"}},
      // Opened by record id elsewhere (the fixed value is a contact's id): the stored kind.
      {"cle0002001", "TrPa", "TrPa", false, false, {"PI"}},
      {"", "TrCo", "TrCo", false, false, {"SI"}},
      {"cle0002001", "SI", nullptr, false, false, {}},
      {"trco", "", nullptr, false, false, {}},
  };
  for (const auto& c : cases) {
    const TTreasuryKind* k = TreasuryKindFor(c.fixed, c.stored);
    if (!c.kind) {
      EXPECT_EQ(k, nullptr) << c.fixed << "/" << c.stored;
      continue;
    }
    // Stops the test here, since the lines below read through the pointer.
    ASSERT_NE(k, nullptr) << c.fixed;
    EXPECT_STREQ(k->TypeCode, c.kind);
    EXPECT_EQ(TreasuryDocumentTypes(*k, c.pr, c.ss), c.types) << c.fixed << " " << c.pr << c.ss;
  }
  EXPECT_STREQ(TreasuryCollection().CounterColumn, "Treasury_Collect");
  EXPECT_STREQ(TreasuryPayment().CounterColumn, "Treasury_Payment");
  // The column names are data that must match letter for letter, so these checks pin the exact
  // spelling.
  EXPECT_STREQ(TreasuryPayment().AdvanceAccountColumn, "GL_Account_Treasury_InAdvance_Payaments");
  EXPECT_STREQ(TreasuryCollection().SecurityName, "frmTreasuryEditTrCo");
}

// Compares the stored text, so calculation and formatting are tested together, including the
// dropped trailing zeros and the sign. The last two ties have remainders of exactly half: 1 and a
// half goes to 2, minus 1 and a half to -2.
TEST(TreasuryRules, ThePaymentFactorHasTenDecimalsHalvesToEven) {
  const struct {
    const char* amount;
    const char* total;
    const char* factor;
  } cases[] = {
      {"250", "1000", "0.25"},
      {"1000", "1000", "1"},
      {"1", "0", "1"},          // no total: the whole document
      {"0", "0", "1"},
      {"100", "300", "0.3333333333"},
      {"200", "300", "0.6666666667"},
      {"-100", "300", "-0.3333333333"},
      {"1500", "1000", "1.5"},
      // 0.00000000005 exactly: the even neighbour, 0.
      {"0.0001", "2000000", "0"},
      // 0.00000000015: up to 0.0000000002.
      {"0.0003", "2000000", "0.0000000002"},
      {"-0.0003", "2000000", "-0.0000000002"},
      {"922337203685477.5807", "0.0001", "9223372036854775807"},
  };
  for (const auto& c : cases) {
    // The total 0.0001 marks the overflow row. Dividing the largest amount by the smallest total
    // leaves the 64-bit range, so the call must throw and the row's factor text isn't compared.
    if (std::string(c.total) == "0.0001") {
      EXPECT_THROW(TreasuryPaymentFactor(M(c.amount), M(c.total)), std::overflow_error);
      continue;
    }
    EXPECT_EQ(TreasuryFactorText(TreasuryPaymentFactor(M(c.amount), M(c.total))), c.factor)
        << c.amount << "/" << c.total;
  }
}

// The lines mix the three types with an unknown one, 7, whose 999 must show up in no total. At 3
// decimals the bank goes 100.005, then 100.0099, which rounds to 100.01; at 4 decimals nothing is
// rounded away.
TEST(TreasuryRules, TotalsByPaymentTypeRoundedAfterEachLine) {
  const std::vector<TTreasuryLineAmount> lines{
      {0, M("100.005")}, {0, M("0.0049")}, {1, M("50")}, {2, M("25.125")}, {7, M("999")}, {1, M("0.0001")}};
  const struct {
    bool advance;
    int decimals;
    TTreasuryTotals totals;
  } cases[] = {
      // 100.005 → 100.00 (to even), + 0.0049 → 100.00; 50.0001 → 50.00; 25.12.
      {false, 2, {M("100"), M("50"), M("25.12")}},
      {false, 3, {M("100.01"), M("50"), M("25.125")}},
      {false, 4, {M("100.0099"), M("50.0001"), M("25.125")}},
      // An advance without documents: its amount, nothing else.
      {true, 2, {M("1234.5"), M("0"), M("0")}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TreasuryTotals(lines, c.advance, M("1234.5"), c.decimals), c.totals) << c.decimals << c.advance;
  // With no lines the advance amount of 5 must be ignored unless the document is an advance.
  EXPECT_TRUE(TreasuryTotals({}, false, M("5"), 2).AllZero());
  EXPECT_TRUE(TreasuryTotals({}, true, M("0"), 2).AllZero());
  const struct {
    const char* parameter;
    int decimals;
  } params[] = {{"", 2}, {"3", 3}, {" 3 ", 3}, {"dos", 2}, {"2.5", 2}, {"0", 0}, {"-1", 0}, {"9", 4}};
  for (const auto& p : params) EXPECT_EQ(TreasuryDecimals(p.parameter), p.decimals) << p.parameter;
}

TEST(TreasuryRules, TheOpenBalanceCountsApprovedEarlierDocumentsNotCancelledOnes) {
  // Builds an earlier line against a document in "mxn". The default currency is the same, so the
  // rate matters only in the rows that name "usd".
  const auto line = [](const char* amount, std::int64_t status, const char* currency = "mxn",
                       std::int64_t rate = 1000000) {
    return TTreasuryEarlierLine{TKVRMoney4::Parse(amount), rate, currency, "mxn", status};
  };
  // In the last row 10.01 × 17.123456 = 171.40579456, rounded once to 171.4058, which leaves
  // 828.5942. The row before shows that the balance isn't held at 0.
  const struct {
    const char* what;
    std::vector<TTreasuryEarlierLine> earlier;
    const char* balance;
  } cases[] = {
      {"nothing earlier", {}, "1000"},
      {"an approved payment not yet processed counts", {line("300", 10)}, "700"},
      {"processed, and asked to cancel", {line("300", 70), line("100", 15)}, "600"},
      {"cancelled ones do not", {line("300", 75), line("200", 60)}, "1000"},
      {"drafts and errors do not", {line("300", 0), line("300", 9), line("300", 7)}, "1000"},
      {"another currency at 20: 100 counts 2,000", {line("100", 70, "usd", 20000000)}, "-1000"},
      {"a rate of six decimals, rounded once", {line("10.01", 70, "usd", 17123456)}, "828.5942"},
  };
  for (const auto& c : cases) EXPECT_EQ(TreasuryOpenBalance(M("1000"), c.earlier), M(c.balance)) << c.what;
  // Covers both sides of the limits: 9 and 10 around approval, 74 and 75 around cancellation, and
  // 60 as the gap within the counting range.
  for (std::int64_t s : {10, 11, 15, 19, 70, 74}) EXPECT_TRUE(TreasuryCountsAsEarlier(s)) << s;
  for (std::int64_t s : {0, 1, 7, 8, 9, 60, 75}) EXPECT_FALSE(TreasuryCountsAsEarlier(s)) << s;
}

// Each row gives total and paid for the document, then for the note. An overpaid document has a
// negative balance, 1000 - 1100 = -100, which is smaller than the note's 80 and comes back as it
// is.
TEST(TreasuryRules, ACreditNoteAppliesTheSmallerOpenBalance) {
  const struct {
    const char *total, *paid;
    bool note;
    const char *noteTotal, *notePaid, *amount;
  } cases[] = {
      {"1000", "300", true, "80", "30", "50"},  // 700 open, 50 left on the note
      {"1000", "970", true, "80", "30", "30"},
      {"1000", "950", true, "80", "30", "50"},  // equal: the note's
      {"1000", "0", false, "0", "0", "0"},
      {"1000", "1100", true, "80", "0", "-100"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TreasuryCreditNoteAmount(M(c.total), M(c.paid), c.note, M(c.noteTotal), M(c.notePaid)), M(c.amount))
        << c.total << " " << c.paid;
}

TEST(TreasuryRules, CancellationAndTheLinesApprovalMessage) {
  // Besides the three statuses that change, the list holds approved, asked and already cancelled
  // ones, so a second cancellation must change nothing.
  const std::pair<std::int64_t, int> statuses[] = {{0, 75}, {9, 75}, {70, 15}, {10, -1}, {1, -1},
                                                   {7, -1}, {15, -1}, {75, -1}, {74, -1}};
  for (const auto& [from, to] : statuses) EXPECT_EQ(TreasuryCancelStatus(from), to) << from;
  const struct {
    TTreasuryLineCheck line;
    const char* message;
  } cases[] = {
      {{1, 0, true, true, false, false}, "OK"},
      {{2, 0, false, false, false, false}, "Error: Línea 2 no selecciono documento"},
      {{2, 0, true, false, true, true}, "Error: Línea 2 le falta el documento"},
      // The later check's message replaces the earlier one.
      {{3, 1, false, false, false, false}, "Error: Línea 3 le falta indicar nota de crédito"},
      {{3, 1, true, true, true, false}, "OK"},
      {{12, 2, true, false, false, false}, "Error: Línea 12 le falta indicar la cuenta de anticipos"},
      // A bank line that still names a credit note: not checked.
      {{4, 0, true, true, false, false}, "OK"},
  };
  for (const auto& c : cases) EXPECT_EQ(TreasuryLineMessage(c.line), c.message) << c.line.Line;
}

// One record with a float and a text field is enough: each row overwrites the value, and both
// readers take the same field.
TEST(TreasuryRules, StoredValuesAsAmountsRatesAndDays) {
  TKVRMemTable t("t");
  t.AddField("A", TFieldType::ftFloat);
  t.AddField("T", TFieldType::ftString, 30);
  t.Open();
  t.Append();
  const struct {
    TKVRValue value;
    const char* money;
    std::int64_t micros;
  } cases[] = {
      {TKVRValue::Real(0.9999), "0.9999", 999900},
      {TKVRValue::Real(17.85), "17.85", 17850000},
      {TKVRValue::Text("1000.0000"), "1000", 1000000000},
      {TKVRValue::Text("0.999900"), "0.9999", 999900},
      {TKVRValue::Null(), "0", 0},
      {TKVRValue::Text("x"), "0", 0},
  };
  for (const auto& c : cases) {
    // Texts and the null go to the text field, so just the real values take the readers' path for
    // doubles.
    TField& f = c.value.kind == TKVRValue::Kind::Float ? t.FieldByName("A") : t.FieldByName("T");
    f.SetValue(c.value);
    EXPECT_EQ(TreasuryMoneyOf(&f), M(c.money)) << c.money;
    EXPECT_EQ(TreasuryRateMicrosOf(&f), c.micros) << c.money;
  }
  // Rounding comes before grouping. 1234567.125 ends in an exact half and goes to the even .12,
  // while 999.995 rises to 1000.00 and so gains a separator.
  EXPECT_EQ(TreasuryAmountShown(M("1234567.125")), "1,234,567.12");
  EXPECT_EQ(TreasuryAmountShown(M("-1000"), 4), "-1,000.0000");
  EXPECT_EQ(TreasuryAmountShown(M("999.995")), "1,000.00");
  // A half at 0 decimals goes to the even neighbour, 0.
  EXPECT_EQ(TreasuryAmountShown(M("0.5"), 0), "0");
  EXPECT_EQ(TreasuryDayOf("2030-05-07 10:11:12"), "2030-05-07");
  EXPECT_EQ(TreasuryDayOf("2030-05-07"), "2030-05-07");
  // Eight digits without hyphens are too short for a day in the expected form and give an empty
  // text.
  EXPECT_EQ(TreasuryDayOf("20300507"), "");
  EXPECT_EQ(TreasuryDayOf(""), "");
}

}  // namespace
}  // namespace kvr
