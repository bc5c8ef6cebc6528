// The journal's rules as calculations: the reporting amounts and their
// residue, the local amounts from the source ones, the source check, the
// locks of each line type, the totals' text, the document-number answer.
#include "ledger/KVRJournalRules.h"

#include <gtest/gtest.h>

#include "core/data/KVR.Dataset.h"

namespace kvr {
namespace {

using M = TKVRMoney4;
using T = TGLLineType;

M m(const char* text) { return M::Parse(text); }

// Builds a line with the source rate, reporting amounts and reporting rate left at 0; a test that
// needs them sets them itself. The default currency "usd" is neither the "rep" nor the "mxn" the
// tests pass as reporting and local currency, so such a line is converted.
TGLJournalLine Line(std::int64_t n, T type, const char* debit, const char* credit, const char* currency = "usd",
                    const char* sourceDebit = "0", const char* sourceCredit = "0") {
  TGLJournalLine l;
  l.Id = "l" + std::to_string(n);
  l.Line = n;
  l.Type = type;
  l.SourceCurrencyId = currency;
  l.Debit = m(debit);
  l.Credit = m(credit);
  l.SourceDebit = m(sourceDebit);
  l.SourceCredit = m(sourceCredit);
  return l;
}

// Follows the rounding residue from the conversion to the line that absorbs it. In the first case
// 20 / 3 = 6.67 and twice 10 / 3 = 3.33 leave 0.01, which lowers the first debit to 6.66; with a
// credit line in front the same 0.01 raises its credit from 3.33 to 3.34.
TEST(JournalRules, ReportingAmountsAndTheResidueOnTheFirstLine) {
  struct Want {
    const char* debit;
    const char* credit;
    const char* rate;
  };
  // The 0.9999 case also proves the copy: dividing 17.85 by 17.85 would give 1.00, which is not
  // adjusted, while the copied 0.9999 is below 1 and is taken off entirely. In the last case 0.25
  // / 2 = 0.125 is an exact half and goes to the even 0.12 on both sides.
  const struct {
    const char* what;
    std::vector<TGLJournalLine> lines;
    const char* rate;
    const char* difference;
    std::vector<Want> want;
  } cases[] = {
      {"the residue off the first line's debit",
       {Line(1, T::Standard, "20", "0"), Line(2, T::Standard, "0", "10"), Line(3, T::Standard, "0", "10")},
       "3",
       "0.01",
       {{"6.66", "0", "3"}, {"0", "3.33", "3"}, {"0", "3.33", "3"}}},
      {"a first credit line takes it on its credit",
       {Line(1, T::Standard, "0", "10"), Line(2, T::Standard, "20", "0"), Line(3, T::Standard, "0", "10")},
       "3",
       "0.01",
       {{"0", "3.34", "3"}, {"6.67", "0", "3"}, {"0", "3.33", "3"}}},
      {"a difference of 1.00 stays",
       {Line(1, T::Standard, "1", "0")},
       "1",
       "1",
       {{"1", "0", "1"}}},
      {"one of 0.9999 is adjusted (amounts copied in the reporting currency)",
       {Line(1, T::Standard, "17.85", "0", "rep", "0.9999", "0")},
       "17.85",
       "0.9999",
       {{"0", "0", "17.85"}}},
      {"no rate: standard lines get 0, the others their type's zeros",
       {Line(1, T::Standard, "5", "0"), Line(2, T::LocalOnly, "0", "5", "usd", "1", "1"),
        Line(3, T::ReportOnly, "7", "0", "usd", "2", "0")},
       "0",
       "0",
       {{"0", "0", "0"}, {"0", "0", "0"}, {"0", "0", "0"}}},
      {"LocalOnly and ReportOnly lines stay out of the difference",
       {Line(1, T::LocalOnly, "10", "0"), Line(2, T::Standard, "0", "10"), Line(3, T::Standard, "10", "0")},
       "3",
       "0",
       {{"0", "0", "0"}, {"0", "3.33", "3"}, {"3.33", "0", "3"}}},
      {"a conversion to the even cent",
       {Line(1, T::Standard, "0.25", "0"), Line(2, T::Standard, "0", "0.25")},
       "2",
       "0",
       {{"0.12", "0", "2"}, {"0", "0.12", "2"}}},
  };
  for (const auto& c : cases) {
    // The calculation rewrites its lines, so it works on a copy of the constant case.
    auto lines = c.lines;
    // The answer is the difference before the adjustment, hence 0.01 is expected here although the
    // amounts checked below already balance.
    EXPECT_EQ(GLCalculateReportingValues(lines, "rep", m(c.rate)), m(c.difference)) << c.what;
    ASSERT_EQ(lines.size(), c.want.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].ReportingDebit, m(c.want[i].debit)) << c.what << " line " << i + 1;
      EXPECT_EQ(lines[i].ReportingCredit, m(c.want[i].credit)) << c.what << " line " << i + 1;
      // The calculation writes a rate to standard lines only, so the rate column of the other
      // types is not compared.
      if (lines[i].Type == T::Standard) {
        EXPECT_EQ(lines[i].ReportingRate, m(c.want[i].rate)) << c.what;
      }
    }
  }
  // Each type clears what it does not carry.
  std::vector<TGLJournalLine> typed{Line(1, T::LocalOnly, "10", "0", "usd", "3", "4"),
                                    Line(2, T::ReportOnly, "10", "2", "usd", "3", "4")};
  // Both lines start with a reporting debit of 9, so the checks can tell a cleared amount from a
  // kept one: LocalOnly must lose it, ReportOnly must keep it.
  typed[0].ReportingDebit = m("9");
  typed[1].ReportingDebit = m("9");
  GLCalculateReportingValues(typed, "rep", m("3"));
  EXPECT_EQ(typed[0].Debit, m("10"));
  EXPECT_TRUE(typed[0].SourceDebit.IsZero() && typed[0].SourceCredit.IsZero() && typed[0].ReportingDebit.IsZero());
  EXPECT_TRUE(typed[1].Debit.IsZero() && typed[1].Credit.IsZero() && typed[1].SourceDebit.IsZero());
  EXPECT_EQ(typed[1].ReportingDebit, m("9")) << "typed by the user";
}

// Checks single rounding and the order of amount and rate. 1 × 0.00505 is 0.01 in one step, while
// passing through 0.0050 would end at 0.00; 0.5 × 0.01 = 0.005 is an exact half and goes to the
// even 0.00.
TEST(JournalRules, LocalAmountsFromTheSourceOnes) {
  const struct {
    const char* what;
    const char* currency;
    const char* sourceDebit;
    const char* sourceCredit;
    std::int64_t rate;
    const char* debit;
    const char* credit;
    std::int64_t rateAfter;
  } cases[] = {
      {"a dollar line", "usd", "100", "0", 17850000, "1785", "0", 17850000},
      {"to the cent once", "usd", "1", "0", 5050, "0.01", "0", 5050},
      {"an exact half to the even cent", "usd", "0", "0.5", 10000, "0", "0", 10000},
      {"the local currency at rate 0 gives 0 and then rate 1", "mxn", "250", "0", 0, "0", "0", 1000000},
      {"the local currency at a typed rate keeps its product", "mxn", "250", "0", 2000000, "500", "0", 1000000},
  };
  for (const auto& c : cases) {
    // Debit and credit start at 9, so a result of 0 shows that the old amount was overwritten and
    // not merely left alone.
    auto l = Line(1, T::Standard, "9", "9", c.currency, c.sourceDebit, c.sourceCredit);
    l.SourceRateMicros = c.rate;
    GLCalculateLocalValues(l, "mxn");
    EXPECT_EQ(l.Debit, m(c.debit)) << c.what;
    EXPECT_EQ(l.Credit, m(c.credit)) << c.what;
    EXPECT_EQ(l.SourceRateMicros, c.rateAfter) << c.what;
    // A change of the amount afterwards computes with the rate now stored.
    GLCalculateLocalValues(l, "mxn");
    // The first call stored rate 1 on these lines, so the second gives the source amount itself:
    // 250, where the first gave 0 or 500. The "usd" lines keep their rate and would just repeat
    // their result.
    if (std::string(c.currency) == "mxn") {
      EXPECT_EQ(l.Debit, m(c.sourceDebit)) << c.what;
    }
  }
  // The local amounts follow the source only for a standard line of an
  // open journal in a mode other than "false".
  EXPECT_TRUE(GLLocalValuesApply(7, "true", T::Standard));
  // An empty mode is not "false", so it lets the calculation run.
  EXPECT_TRUE(GLLocalValuesApply(0, "", T::Standard));
  EXPECT_FALSE(GLLocalValuesApply(0, "false", T::Standard));
  // Status 10 is the first value that closes the journal to it.
  EXPECT_FALSE(GLLocalValuesApply(10, "true", T::Standard));
  EXPECT_FALSE(GLLocalValuesApply(0, "true", T::LocalOnly));
  EXPECT_FALSE(GLLocalValuesApply(0, "true", T::ReportOnly));
}

// The second case shows that a LocalOnly line is checked too. In the third both lines fail, one
// for its rate and one for its currency, and the first is named by its Line value 3, not by its
// position in the list.
TEST(JournalRules, TheSourceCheckNamesTheFirstLineWithoutCurrencyOrRate) {
  auto line = [](std::int64_t n, T type, const char* currency, std::int64_t rate) {
    auto l = Line(n, type, "1", "0", currency);
    l.SourceRateMicros = rate;
    return l;
  };
  const struct {
    std::vector<TGLJournalLine> lines;
    const char* result;
  } cases[] = {
      {{line(1, T::Standard, "usd", 17000000), line(2, T::Standard, "mxn", 1000000)}, "OK"},
      {{line(1, T::Standard, "usd", 17000000), line(2, T::LocalOnly, "", 0)},
       "Error: Falta indicar moneda y/o tipo de cambio origen en la línea: 2"},
      {{line(3, T::Standard, "usd", 0), line(4, T::Standard, "", 0)},
       "Error: Falta indicar moneda y/o tipo de cambio origen en la línea: 3"},
      {{line(1, T::ReportOnly, "", 0)}, "OK"},
      {{}, "OK"},
  };
  for (const auto& c : cases) EXPECT_EQ(GLCheckSourceCurrency(c.lines), c.result);
}

// The flags are listed in the member order of TGLLineLocks: local, reporting and source writable,
// source rate and currency open, then the two clearing flags. Inserting or moving a member there
// shifts the meaning of these rows. In the single-currency mode a ReportOnly line gets the same
// locks as a standard one.
TEST(JournalRules, EachLineTypeLocksItsAmounts) {
  const struct {
    bool multi;
    T type;
    TGLLineLocks locks;
  } cases[] = {
      {false, T::Standard, {true, false, false, false, false, false, false}},
      {false, T::ReportOnly, {true, false, false, false, false, false, false}},
      {true, T::LocalOnly, {true, false, false, true, true, true, false}},
      {true, T::ReportOnly, {false, true, false, true, true, false, true}},
      {true, T::Standard, {false, false, true, true, true, false, false}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GLLineLocksFor(c.multi, c.type), c.locks) << c.multi << " " << static_cast<int>(c.type);
  EXPECT_EQ(GLLineTypeOf("LocalOnly"), T::LocalOnly);
  EXPECT_EQ(GLLineTypeOf("ReportOnly"), T::ReportOnly);
  // "localonly" is here because the comparison minds letter case.
  for (const char* other : {"STD", "", "localonly", "x"}) EXPECT_EQ(GLLineTypeOf(other), T::Standard) << other;
}

TEST(JournalRules, TotalsAreExactAndShownWithTheirCents) {
  // 0.1 + 0.2 equals 0.3 exactly in ten-thousandths, whereas the same sum in doubles leaves a tiny
  // remainder and IsZero would fail.
  TGLJournalTotals t{m("0.3"), m("0.1") + m("0.2"), m("100"), m("99.99")};
  EXPECT_TRUE(t.Diff().IsZero());
  EXPECT_EQ(t.ReportingDiff(), m("0.01"));
  // Covers both sides of the grouping: 999 gets no comma, and -100000.125 gets none right after
  // its sign. That last amount holds part of a cent, so it is shown with four decimals.
  const struct {
    const char* in;
    const char* shown;
  } cases[] = {{"0", "0.00"},       {"1234567.5", "1,234,567.50"}, {"-1234.5", "-1,234.50"},
               {"999", "999.00"},   {"0.0001", "0.0001"},           {"-100000.125", "-100,000.1250"}};
  for (const auto& c : cases) EXPECT_EQ(GLAmountShown(m(c.in)), c.shown);
}

// The same stored value is read at two precisions: 0.00001 is 0 as an amount but 10 millionths as
// a rate, and 17.123456 rounds to 17.1235 but keeps all six decimals as a rate. Null and "abc"
// both give 0, so a caller cannot tell them from a stored zero.
TEST(JournalRules, StoredAmountsAndRatesAreReadExactly) {
  TKVRMemTable t("t");
  t.AddField("V", TFieldType::ftFloat);
  t.Open();
  const struct {
    TKVRValue value;
    const char* money;
    std::int64_t micros;
  } cases[] = {
      {TKVRValue::Real(0.1), "0.1", 100000},
      {TKVRValue::Real(0.00001), "0", 10},
      {TKVRValue::Text("17.123456"), "17.1235", 17123456},
      {TKVRValue::Text("1000.0000"), "1000", 1000000000},
      {TKVRValue::Int(-3), "-3", -3000000},
      {TKVRValue::Null(), "0", 0},
      {TKVRValue::Text("abc"), "0", 0},
  };
  for (const auto& c : cases) {
    t.Append();
    t.FieldByName("V").SetValue(c.value);
    t.Post();
    EXPECT_EQ(GLMoneyOf(t.FindField("V")), m(c.money)) << c.value.AsString();
    EXPECT_EQ(GLRateMicrosOf(t.FindField("V")), c.micros) << c.value.AsString();
  }
  // A null field pointer, as FindField may hand over for an absent column, reads as 0 too.
  EXPECT_EQ(GLMoneyOf(nullptr), M());
  EXPECT_EQ(GLRateText(17850000), "17.85");
  EXPECT_EQ(GLRateText(1000000), "1");
  // The sign has to survive although the whole part is 0.
  EXPECT_EQ(GLRateText(-5), "-0.000005");
  EXPECT_EQ(GLRateText(0), "0");
}

// Since 0 is also the answer to a refused text, typing "0" cannot be told from a refusal. " 5" is
// refused because std::from_chars does not skip blanks, and 2147483648 is one past the 32-bit
// limit.
TEST(JournalRules, TheDocumentNumberAnswer) {
  const struct {
    const char* answer;
    std::int32_t number;
  } cases[] = {
      {"12345", 12345},
      {"-5", -5},
      {"+7", 7},
      {"2147483647", 2147483647},
      {"12345678901234567890", 0},  // cut to 15 digits, past 32 bits
      {"2147483648", 0},
      {"-1234567890", 0},           // 11 characters would not fit Document
      {"abc", 0},
      {"12a", 0},
      {"", 0},
      {"0", 0},
      {" 5", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(GLDocumentNumberAnswer(c.answer), c.number) << c.answer;
}

TEST(JournalRules, PeriodChoicesAndGroupCodeKinds) {
  const auto years = GLYearChoices(2025);
  // The blank item plus the 22 years from 2026 down to 2005.
  ASSERT_EQ(years.size(), 23u);
  EXPECT_EQ(years[0].Value, " ");
  EXPECT_EQ(years[0].Text, "- No Selection -");
  EXPECT_EQ(years[1].Value, "2026");
  EXPECT_EQ(years.back().Value, "2005");
  const auto months = GLMonthChoices();
  // The blank item plus the 14 entries "00" to "13".
  ASSERT_EQ(months.size(), 15u);
  EXPECT_EQ(months[1].Value, "00");
  EXPECT_EQ(months.back().Value, "13");
  EXPECT_EQ(GLAuxiliaryTypeChoices().back().Text, "Centro de Costo");
  // A field name yields a single digit that is padded to two, while "01" arrives with both. The
  // global flag replaces the prefix and leaves the number alone.
  const struct {
    bool global;
    const char* field;
    const char* kind;
  } kinds[] = {{false, "Detail_User_Group_Code3", "GlJe03D"},
               {true, "Detail_User_Group_Code3", "All03D"},
               {false, "Detail_User_Group_Code6", "GlJe06D"},
               {false, "01", "GlJe01D"}};
  for (const auto& k : kinds) EXPECT_EQ(GLDetailGroupCodeKind("GlJe", k.global, k.field), k.kind) << k.field;
}

}  // namespace
}  // namespace kvr
