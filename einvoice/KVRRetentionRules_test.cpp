// The retention certificate's fixed lists and year ranges.
#include "einvoice/KVRRetentionRules.h"

#include <gtest/gtest.h>

namespace kvr::einvoice {
namespace {

TEST(RetentionRules, KeysAndDividendTypesAreStoredAsCodesAndShownAsTexts) {
  // ASSERT stops the test on a wrong size, so the lookups and the indexing below don't run on
  // lists of another length.
  ASSERT_EQ(RetentionKeys().size(), 25u);
  ASSERT_EQ(DividendTypes().size(), 6u);
  // The misses sit at the edges: "26" and "07" lie one past the last code, and "1" shows that the
  // lookup compares whole texts, so an unpadded code finds nothing.
  const struct {
    const std::vector<web::ListItem>& items;
    const char* code;
    const char* text;
  } cases[] = {{RetentionKeys(), "01", "Servicios profesionales"},
               {RetentionKeys(), "14", "Dividendos o utilidades distribuidas"},
               {RetentionKeys(), "25", "Otro tipo de retenciones"},
               {RetentionKeys(), "26", ""},
               {RetentionKeys(), "1", ""},
               {DividendTypes(), "01", "Proviene de CUFIN"},
               {DividendTypes(), "06", "Proviene de CUFIN al 31 de diciembre 2013"},
               {DividendTypes(), "07", ""}};
  for (const auto& c : cases) EXPECT_EQ(TextOfCode(c.items, c.code), c.text) << c.code;
  // Two digits each, in order, no gap.
  for (size_t i = 0; i < RetentionKeys().size(); ++i)
    EXPECT_EQ(std::stoi(RetentionKeys()[i].Value), static_cast<int>(i) + 1);
}

TEST(RetentionRules, YearsRunFrom2005ToTheCurrentYearWithoutGap) {
  // Both ends count, so the size is current - 2005 + 1: 2031 gives 27, 2020 gives 16, and 2005
  // itself gives a single year.
  const struct {
    int current;
    size_t count;
  } cases[] = {{2031, 27}, {2020, 16}, {2005, 1}};
  for (const auto& c : cases) {
    const auto up = FiscalYears(c.current), down = ReportYears(c.current);
    // Must be an ASSERT: front() and back() below are undefined on an empty list.
    ASSERT_EQ(up.size(), c.count) << c.current;
    ASSERT_EQ(down.size(), c.count) << c.current;
    EXPECT_EQ(up.front().Value, "2005");
    EXPECT_EQ(up.back().Value, std::to_string(c.current));
    EXPECT_EQ(down.front().Value, std::to_string(c.current)) << "the current year first";
    EXPECT_EQ(down.back().Value, "2005");
    for (size_t i = 0; i + 1 < down.size(); ++i) EXPECT_EQ(std::stoi(down[i].Value), std::stoi(down[i + 1].Value) + 1);
  }
}

TEST(RetentionRules, ARetirementRowTakesThreeContributions) {
  // 3 is the cap itself and is already refused; 4 covers a row that holds more than the cap.
  for (const auto& [stored, allowed] : {std::pair{0, true}, {2, true}, {3, false}, {4, false}})
    EXPECT_EQ(ContributionAllowed(stored), allowed) << stored;
}

}  // namespace
}  // namespace kvr::einvoice
