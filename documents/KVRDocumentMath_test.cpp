// The document arithmetic as tables: RoundTo's steps, the decimals read from
// a parameter, the running rounding of the totals and the line calculation
// with its taxes.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "documents/KVRDocumentMath.h"

namespace kvr {
namespace {

// The rows cover both signs, both directions of d and the two sides of the 2^52 limit. For 1250
// with d = -2 the product is 12.5, which goes to 12 and back to 1200; 1350 gives 13.5, then 14 and
// 1400.
TEST(DocumentRoundTo, TiesGoToEvenOnTheProductAndTheResultIsAProductToo) {
  const struct {
    double x;
    int d;
    double want;
  } cases[] = {
      {12.345, 2, 12.34},       // 1234.4999... rounds as the half it is in doubles: even
      {0.135, 2, 0.14},         // 13.5 -> 14
      {0.145, 2, 0.14},         // 14.499999999999998: just below the half
      {0.125, 2, 0.12},         // an exact half -> even
      {0.375, 2, 0.38},         // an exact half -> even
      {-12.345, 2, -12.34},     // negatives mirror
      {-0.125, 2, -0.12},
      {-2.5, 0, -2},
      {2.5, 0, 2},
      {3.5, 0, 4},
      {15.552, 2, 15.55},
      {0.1234565, 6, 0.123456},  // unit prices keep six decimals
      {10.2500005, 6, 10.25},
      {1250, -2, 1200},          // hundreds, ties to even
      {1350, -2, 1400},
      {4503599627370495.5, 0, 4503599627370496.0},  // just below 2^52: rounded
      {1e17, 2, 1e17},           // the product is past 2^52: left as it is
  };
  // EXPECT_DOUBLE_EQ tolerates a few units in the last place, so it cannot tell a final product
  // from a quotient; the exact comparison after the loop is there for that.
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(DocumentRoundTo(c.x, c.d), c.want) << c.x << " to " << c.d;
  // The result is y times the double nearest 10^-d, not a quotient.
  EXPECT_EQ(DocumentRoundTo(0.29, 2), 29.0 * (1.0 / 100.0));
}

TEST(DocumentRoundTo, DecimalsOutsideTwentyAreAnError) {
  // 21 and -21 are the first values outside the range; the next two checks show that 20 and -20
  // still belong to it.
  for (int d : {21, -21, 100}) EXPECT_THROW(DocumentRoundTo(1.5, d), std::invalid_argument) << d;
  EXPECT_NO_THROW(DocumentRoundTo(1.5, 20));
  EXPECT_NO_THROW(DocumentRoundTo(1.5, -20));
}

TEST(DocumentDecimals, AWholeNumberOrTwo) {
  // Most refused texts are expected to read 2, the default fallback. "20" against "21" marks the
  // upper limit, and "+6" shows that a plus sign is accepted.
  const struct {
    const char* text;
    int want;
  } cases[] = {{"2", 2}, {"0", 0}, {"4", 4}, {" 3 ", 3}, {"-1", -1}, {"20", 20}, {"", 2},
               {"2.5", 2}, {"abc", 2}, {"3x", 2}, {"21", 2}, {"-21", 2}, {"1e1", 2}, {"+6", 6}};
  for (const auto& c : cases) EXPECT_EQ(DocumentDecimals(c.text), c.want) << "'" << c.text << "'";
  // A fallback other than 2 proves that the argument is returned, not a fixed default.
  EXPECT_EQ(DocumentDecimals("n/a", 0), 0);
}

TEST(DocumentTotals, EachSumIsRoundedAfterEveryLine) {
  // Puts each value in both the subtotal and the total of its line, with the other columns zero,
  // so a check may read either sum.
  auto sums = [](std::vector<double> subtotals, int n) {
    std::vector<TKVRLineTotals> lines;
    for (double v : subtotals) lines.push_back({v, 0, 0, 0, v});
    return SumDocumentTotals(lines, n);
  };
  // Three halves at 0 decimals: each running sum rounds to even on the way
  // (0.5 -> 0, 0.5 -> 0, 0.5 -> 0), where the rounded sum of 1.5 would be 2.
  EXPECT_EQ(sums({0.5, 0.5, 0.5}, 0).Total_Subtotal.ToText(), "0");
  EXPECT_EQ(sums({1.5, 1, 1}, 0).Total_Amount.ToText(), "4");  // 2, 3, 4
  // The second step is 0.12 + 0.125 = 0.245, a tie that goes to the even 0.24; rounding once at
  // the end would give 0.25.
  EXPECT_EQ(sums({0.125, 0.125}, 2).Total_Subtotal.ToText(), "0.24");  // 0.12, 0.24
  EXPECT_EQ(sums({100.005, 200.004}, 4).Total_Subtotal.ToText(), "300.009");
  // Rounding only at the end would turn 1350 into 1400.
  EXPECT_EQ(sums({1250, 100}, -2).Total_Subtotal.ToText(), "1300");  // hundreds: 1200, then 1300
  EXPECT_EQ(sums({}, 2).Total_Amount.ToText(), "0");
  // Every column sums its own line column.
  const TKVRDocumentTotals t = SumDocumentTotals({{300, 10, 48, 5, 333}, {100, 0, 16, 0, 116}}, 2);
  // The five expected sums all differ, so a column added into the wrong total would show. They
  // also agree with each other: 400 - 10 + 64 - 5 = 449.
  EXPECT_EQ(t.Total_Subtotal.ToText(), "400");
  EXPECT_EQ(t.Total_Discount.ToText(), "10");
  EXPECT_EQ(t.Total_Tax_Sales.ToText(), "64");
  EXPECT_EQ(t.Total_Tax_Retentions.ToText(), "5");
  EXPECT_EQ(t.Total_Amount.ToText(), "449");
}

// The rows reach each branch: 4 and 9 decimals return the amount as it is, 0 and 2 go through the
// amount type's own rounding, -2 through the integer division, and -20 through the early zero.
TEST(RoundAmountTo, HalvesToEvenAtEveryScale) {
  const struct {
    const char* amount;
    int d;
    const char* want;
  } cases[] = {{"0.125", 2, "0.12"}, {"0.135", 2, "0.14"}, {"-0.125", 2, "-0.12"}, {"2.5", 0, "2"},
               {"3.5", 0, "4"},      {"1250", -2, "1200"}, {"1350", -2, "1400"},   {"-1350", -2, "-1400"},
               {"1.2345", 4, "1.2345"}, {"1.2345", 9, "1.2345"}, {"999", -20, "0"}};
  for (const auto& c : cases)
    EXPECT_EQ(RoundAmountTo(TKVRMoney4::Parse(c.amount), c.d).ToText(), c.want) << c.amount << " to " << c.d;
}

// "999.995" is a tie that rounds up to 1000.00, and gets its comma because grouping follows
// rounding. A request for 9 decimals is cut to 4, and "abc" comes back untouched.
TEST(DocumentAmountText, CurrencyFormatWithThousands) {
  const struct {
    const char* stored;
    int decimals;
    const char* want;
  } cases[] = {{"425.95", 2, "425.95"}, {"360", 2, "360.00"}, {"-139.20000000000002", 2, "-139.20"},
               {"1234567.891", 2, "1,234,567.89"}, {"-1000", 2, "-1,000.00"}, {"0.125", 2, "0.12"},
               {"999.995", 2, "1,000.00"}, {"", 2, ""}, {"abc", 2, "abc"}, {"1e-05", 4, "0.0000"},
               {"100.5", 0, "100"}, {"123456", 9, "123,456.0000"}};
  for (const auto& c : cases) EXPECT_EQ(DocumentAmountText(c.stored, c.decimals), c.want) << c.stored;
}

// The percent and the SAT rate stand a hundredfold apart in these rows, so a calculation that took
// one for the other would miss the expected amounts.
const TKVRTaxRow kIva{"iva", "IVA", 16, 0.16, "002", "Tasa"};
const TKVRTaxRow kIeps{"ieps", "IEPS", 8, 0.08, "003", "Tasa"};
const TKVRTaxRow kRetIsr{"risr", "ISRRET", 10, 0.10, "001", "Tasa"};
const TKVRTaxRow kRetIva{"riva", "IVARET", 10.6667, 0.106667, "002", "Tasa"};
// Its type is neither IVA nor IEPS, so a sales slot with this id must keep its stored amount.
const TKVRTaxRow kOther{"loc", "ISH", 3, 0.03, "", ""};

struct LineCase {
  const char* name;
  bool sales;
  int n;
  double quantity, price, discount;
  std::array<const char*, 3> sales_ids;
  std::array<double, 3> sales_amounts;  // stored before the calculation
  std::array<const char*, 2> retention_ids;
  // expected
  double subtotal, taxSales, taxRetentions, total;
  std::array<double, 3> wantSalesAmounts;
  // A base of 0 here marks a slot the calculation must not have reached, as every purchase slot
  // is.
  std::array<double, 3> wantSalesBases;
  std::array<double, 2> wantRetentionAmounts;
};

TEST(CalcLineAmounts, SalesAndPurchasesOverTheirTaxes) {
  const std::vector<TKVRTaxRow> taxes{kIva, kIeps, kRetIsr, kRetIva, kOther};
  // The discount row runs: IEPS base 100 - 10 = 90, amount 7.20; IVA base 100 + 7.20 - 10 = 97.20,
  // amount 15.552, rounded to 15.55; total 100 - 10 + 22.75 = 112.75. The typed-IEPS purchase
  // runs: subtotal 2 x 50 + 8 = 108, transferred 25.28 - 8 = 17.28, total 125.28.
  const LineCase cases[] = {
      {"IVA 16 % on 3 x 100", true, 2, 3, 100, 0, {"iva", "", ""}, {0, 0, 0}, {"", ""},
       300, 48, 0, 348, {48, 0, 0}, {300, 0, 0}, {0, 0}},
      {"IEPS then IVA on the IEPS, with a discount", true, 2, 1, 100, 10, {"ieps", "iva", ""}, {0, 0, 0}, {"", ""},
       100, 22.75, 0, 112.75, {7.2, 15.55, 0}, {90, 97.2, 0}, {0, 0}},
      {"two withholdings", true, 2, 1, 1000, 0, {"iva", "", ""}, {0, 0, 0}, {"risr", "riva"},
       1000, 160, 206.67, 953.33, {160, 0, 0}, {1000, 0, 0}, {100, 106.67}},
      {"the same tax in two slots counts twice", true, 2, 1, 100, 0, {"iva", "iva", ""}, {0, 0, 0}, {"", ""},
       100, 32, 0, 132, {16, 16, 0}, {100, 100, 0}, {0, 0}},
      {"a tax neither IVA nor IEPS keeps its stored amount", true, 2, 1, 100, 0, {"iva", "loc", ""}, {0, 4.5, 0},
       {"", ""}, 100, 20.5, 0, 120.5, {16, 4.5, 0}, {100, 0, 0}, {0, 0}},
      {"a tax missing from the catalogue keeps its slot", true, 2, 1, 100, 0, {"gone", "", ""}, {7, 0, 0},
       {"", ""}, 100, 7, 0, 107, {7, 0, 0}, {0, 0, 0}, {0, 0}},
      {"ids compare without regard to case", true, 2, 1, 50, 0, {"IVA", "", ""}, {0, 0, 0}, {"", ""},
       50, 8, 0, 58, {8, 0, 0}, {50, 0, 0}, {0, 0}},
      {"no decimals: whole units", true, 0, 3, 33.3, 0, {"iva", "", ""}, {0, 0, 0}, {"", ""},
       100, 16, 0, 116, {16, 0, 0}, {100, 0, 0}, {0, 0}},
      {"purchase: typed IEPS is cost and leaves the transferred taxes", false, 2, 2, 50, 0, {"ieps", "iva", ""},
       {8, 17.28, 0}, {"", ""}, 108, 17.28, 0, 125.28, {8, 17.28, 0}, {0, 0, 0}, {0, 0}},
      {"purchase with a negative line", false, 2, -1, 120, 0, {"iva", "", ""}, {-19.2, 0, 0}, {"", ""},
       -120, -19.2, 0, -139.2, {-19.2, 0, 0}, {0, 0, 0}, {0, 0}},
  };
  for (const auto& c : cases) {
    // A new line per case, so no slot or total carries over from the case before.
    TKVRLineAmounts a;
    a.Quantity = c.quantity;
    a.Document_Unit_Cost_Price = c.price;
    a.Document_Discount_Amount = c.discount;
    for (int k = 0; k < 3; ++k) {
      a.Sales[k].Id = c.sales_ids[k];
      // Stored amounts must be in place before the call: purchases and unmatched sales slots are
      // totalled from them.
      a.Sales[k].Amount = c.sales_amounts[k];
    }
    for (int k = 0; k < 2; ++k) a.Retention[k].Id = c.retention_ids[k];
    CalcLineAmounts(c.sales, c.n, taxes, a);
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(a.Document_Subtotal, c.subtotal);
    EXPECT_DOUBLE_EQ(a.Document_Tax_Sales_Total, c.taxSales);
    EXPECT_DOUBLE_EQ(a.Document_Tax_Retentions_Total, c.taxRetentions);
    EXPECT_DOUBLE_EQ(a.Document_Total_Amount, c.total);
    for (int k = 0; k < 3; ++k) {
      EXPECT_DOUBLE_EQ(a.Sales[k].Amount, c.wantSalesAmounts[k]) << "slot " << k + 1;
      EXPECT_DOUBLE_EQ(a.Sales[k].Base, c.wantSalesBases[k]) << "slot " << k + 1;
    }
    for (int k = 0; k < 2; ++k) EXPECT_DOUBLE_EQ(a.Retention[k].Amount, c.wantRetentionAmounts[k]) << "ret " << k + 1;
  }
}

TEST(CalcLineAmounts, ASalesSlotTakesTheSatDataOfItsTax) {
  TKVRLineAmounts a;
  a.Quantity = 1;
  a.Document_Unit_Cost_Price = 10;
  a.Sales[0].Id = "ieps";
  // The withheld tax sits in the second slot with the first one empty, so the calculation has to
  // skip the empty slot and go on.
  a.Retention[1].Id = "risr";
  CalcLineAmounts(true, 2, {kIeps, kRetIsr}, a);
  // The slot holds the SAT rate 0.08, not the row's percent 8.
  EXPECT_DOUBLE_EQ(a.Sales[0].Percentage, 0.08);
  EXPECT_EQ(a.Sales[0].Impuestos, "003");
  EXPECT_EQ(a.Sales[0].TipoFactor, "Tasa");
  EXPECT_TRUE(a.Sales[0].Computed);
  EXPECT_FALSE(a.Sales[1].Computed);
  EXPECT_EQ(a.Retention[1].Impuestos, "001");
  // 10 % of 10; the line's IEPS of 0.80 is not part of the base, or this would be 1.08.
  EXPECT_DOUBLE_EQ(a.Retention[1].Amount, 1);
}

TEST(LinePrices, ThroughTheItemRateAndTheDocumentRate) {
  // Each row gives the item price, the item rate and the document rate, then the two prices
  // expected. In the second row 10 x 20.5 = 205 is kept at rate 1; in the third, 205 / 20 = 10.25.
  const struct {
    double price, itemRate, docRate, local, document;
  } cases[] = {
      {100, 1, 1, 100, 100},
      {10, 20.5, 1, 205, 205},      // item in dollars, document in pesos
      {205, 1, 20, 205, 10.25},     // item in pesos, document in dollars
      {10, 0, 1, 0, 0},             // a foreign price without a rate prices 0
      {7, 1, 0, 7, 7},              // a document rate of 0 keeps the local price
      {1, 1, 3, 1, 0.333333},       // six decimals
      {1.2345678, 1, 1, 1.234568, 1.234568},
  };
  for (const auto& c : cases) {
    const TKVRLinePrices p = LinePrices(c.price, c.itemRate, c.docRate);
    EXPECT_DOUBLE_EQ(p.Local_Unit_Cost_Price, c.local) << c.price << " " << c.itemRate << " " << c.docRate;
    EXPECT_DOUBLE_EQ(p.Document_Unit_Cost_Price, c.document) << c.price << " " << c.itemRate << " " << c.docRate;
  }
}

}  // namespace
}  // namespace kvr
