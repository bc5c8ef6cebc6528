/*
 * Tests of the workbook model and its text helpers, run through their public functions with
 * literal inputs and expected results. Number formats go through one case table several times, so
 * that repeated and threaded use is checked as well as the first result. The UTF-8 check is
 * compared with two replacing functions, cell names and area references are taken there and back,
 * and formula rewriting is driven by small callbacks. The last test builds a workbook in memory
 * and reads it back through display text, styles and defined names.
 */
#include "core/report/Workbook.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <thread>

#include "core/foundation/KVR.TextEncoding.h"
#include "core/report/FormulaRefs.h"

namespace kvr::report {
namespace {

TEST(NumberFormat, CommonFormats) {
  struct Case { double v; const char* fmt; const char* want; } cases[] = {
      {1234.5, "General", "1234.5"},
      {0.1 + 0.2, "General", "0.3"},
      {123456789012.0, "General", "1.23457E+11"},
      {-3, "General", "-3"},
      {99999999999.0, "General", "99999999999"},
      {-100000000000.0, "General", "-1E+11"},
      {1000, "General", "1000"},
      {-7, "#,##0.00;-#,##0.00;General", "-7.00"},
      {1234.567, "0", "1235"},
      {1234.567, "0.00", "1234.57"},
      {1234.567, "#,##0", "1,235"},
      {1234567.891, "#,##0.00", "1,234,567.89"},
      {-1234.5, "#,##0.00", "-1,234.50"},
      {0.5, "#,##0.00", "0.50"},
      {0.256, "0%", "26%"},
      {0.256, "0.00%", "25.60%"},
      {12345.678, "0.00E+00", "1.23E+04"},
      {1234.5, "$#,##0.00_);($#,##0.00)", "$1,234.50 "},
      {-1234.5, "$#,##0.00_);($#,##0.00)", "($1,234.50)"},
      {-1234.5, "#,##0.00;[Red]-#,##0.00", "-1,234.50"},
      {0, "#,##0.00;-#,##0.00;\"cero\"", "cero"},
      {1500, "[$$-80A]#,##0.00", "$1,500.00"},
      {1500, "\"MXN \"#,##0.00", "MXN 1,500.00"},
      {1500000, "#,##0,\"K\"", "1,500K"},
      {46375, "dd/mm/yyyy", "19/12/2026"},
      {46375, "yyyy-mm-dd", "2026-12-19"},
      {46375, "d-mmm-yy", "19-Dec-26"},
      {46375.75, "dd/mm/yyyy hh:mm", "19/12/2026 18:00"},
      {0.5208333333, "h:mm AM/PM", "12:30 PM"},
      {1.5, "[h]:mm:ss", "36:00:00"},
      {61, "yyyy-mm-dd", "1900-03-01"},
      {42, "@", "42"},
      // rounding as the binary value lies: 0.125 is exact (half to even),
      // 2.675 and 1.005 lie below their halves, 0.375 exact again
      {0.125, "0.00", "0.12"},
      {0.375, "0.00", "0.38"},
      {2.675, "0.00", "2.67"},
      {1.005, "#,##0.00", "1.00"},
      {-0.004, "0.00", "0.00"},
      {999999.995, "#,##0.00", "999,999.99"},
      {999999.996, "#,##0.00", "1,000,000.00"},
      {1e21, "#,##0", "1,000,000,000,000,000,000,000"},
      {-2.5e-7, "General", "-0.00000025"},
      {-0.000123456789, "General", "-0.000123457"},
  };
  // First pass, in table order. The streamed code and value identify the failing row, since the
  // expectations share one source line.
  for (auto& c : cases) EXPECT_EQ(FormatNumber(c.v, c.fmt), c.want) << c.fmt << " " << c.v;
  // A code read once formats every later value alike, whatever came
  // between: the cases backwards, on another thread (a cache of its own),
  // and after more codes than a thread keeps.
  for (auto it = std::rbegin(cases); it != std::rend(cases); ++it)
    EXPECT_EQ(FormatNumber(it->v, it->fmt), it->want) << it->fmt << " " << it->v;
  // The lambda borrows the local table by reference, which holds because the thread is joined
  // before the test goes on.
  std::thread([&] {
    for (auto& c : cases) EXPECT_EQ(FormatNumber(c.v, c.fmt), c.want) << c.fmt << " " << c.v;
  }).join();
  // 600 rounds over 300 distinct codes, so each code comes round twice with 299 others in between.
  // As 300 is even, a code meets the same sign both times: i = 1 and i = 301 both format -1234.5
  // with the N1 code and expect "(1,234.50)", as the negative section has no prefix.
  for (int i = 0; i < 600; ++i) {
    const std::string code = "\"N" + std::to_string(i % 300) + " \"#,##0.00;(#,##0.00)";
    const double v = i % 2 ? -1234.5 : 1234.5;
    EXPECT_EQ(FormatNumber(v, code), i % 2 ? "(1,234.50)" : "N" + std::to_string(i % 300) + " 1,234.50")
        << code << " " << v;
  }
  // The original table again, now that the 300 generated codes have passed through this thread.
  for (auto& c : cases) EXPECT_EQ(FormatNumber(c.v, c.fmt), c.want) << c.fmt << " " << c.v;
}

// Letters count as date parts when they stand bare or in an elapsed-time bracket, not inside
// quotes, and the E of an exponent is no date letter either.
TEST(NumberFormat, DateDetection) {
  EXPECT_TRUE(IsDateFormat("dd/mm/yyyy"));
  EXPECT_TRUE(IsDateFormat("[h]:mm"));
  EXPECT_FALSE(IsDateFormat("#,##0.00"));
  EXPECT_FALSE(IsDateFormat("\"day\" 0"));
  EXPECT_FALSE(IsDateFormat("0.00E+00"));
}

// The quick check of a text's UTF-8 agrees with the replacing pass on what
// it keeps: well-formed sequences of every length, and each way a sequence
// can be malformed (bad lead, missing or bad continuation, overlong forms,
// surrogates, U+FFFE/U+FFFF, past U+10FFFF), alone and after ASCII runs.
TEST(ValidUtf8Check, KeepsWhatTheReplacingPassKeeps) {
  // The literal is split after \xAD because a hex escape takes in every hex digit that follows,
  // and the c of "culo" would be one.
  const std::string cases[] = {
      "", "plain ASCII, long enough to be read eight bytes at a time", "Art\xC3\xAD" "culo", "\xE2\x82\xAC",
      "\xF0\x9F\x98\x80", "\xEF\xBF\xBD", "\xEF\xBF\xBE", "\xEF\xBF\xBF", "\xED\xA0\x80", "\xC0\xAF",
      "\xE0\x80\xAF", "\xF0\x80\x80\xAF", "\xF4\x90\x80\x80", "\xF4\x8F\xBF\xBF", "\x80", "\xBF",
      "\xC3", "\xE2\x82", "\xC3\x28", "\xF8\x88\x80\x80\x80", "\xFF", "\x7F\x01\x1F",
      "twelve bytes\xC3\xA9", "twelve bytes\xC3", "eight by\xE2\x82\xAC" "tes"};
  for (const std::string& s : cases) {
    // Compares two truths rather than expecting a fixed one: the check must say yes exactly when
    // the replacing pass returns the text unchanged.
    EXPECT_EQ(kvr::report::IsValidUtf8(s), kvr::report::ValidUtf8(s) == s) << s;
    EXPECT_EQ(kvr::report::IsValidUtf8(s), kvr::Utf8ForXml(s) == s) << s;
  }
}

TEST(CellNames, RoundTripAndBounds) {
  // The pairs are Z10, AA100, the first cell and the last cell of the grid, which cover the step
  // from one letter to two and both ends.
  for (auto [r, c] : {std::pair{0, 0}, {9, 25}, {99, 26}, {kMaxRows - 1, kMaxCols - 1}}) {
    int rr, cc;
    // ASSERT rather than EXPECT, because rr and cc are uninitialised and may not be compared when
    // parsing fails.
    ASSERT_TRUE(ParseCellName(CellName(r, c), rr, cc));
    EXPECT_EQ(rr, r);
    EXPECT_EQ(cc, c);
  }
  int r, c;
  EXPECT_EQ(CellName(0, 27), "AB1");
  EXPECT_EQ(CellName(kMaxRows - 1, kMaxCols - 1), "XFD1048576");
  // Columns 701 and 702 are ZZ and AAA, and 18277 lies past the grid. Out-of-range and negative
  // positions must still give the plain joining of column name and row number.
  for (auto [r, c] : {std::pair{0, 701}, {0, 702}, {41, 18277}, {-1, 0}, {0, -1}})
    EXPECT_EQ(CellName(r, c), ColumnName(c) + std::to_string(r + 1)) << r << " " << c;
  // Row 0, column XFE (one past XFD), row 1048577, trailing letters and a doubled dollar sign are
  // all refused.
  for (const char* bad : {"", "A", "1", "A0", "XFE1", "A1048577", "A1B", "$$A1"}) EXPECT_FALSE(ParseCellName(bad, r, c)) << bad;
  std::string sh;
  Range rg;
  ASSERT_TRUE(ParseAreaRef("'My ''S'''!$B$2:$D$9", sh, rg));
  EXPECT_EQ(sh, "My 'S'");
  // $B$2:$D$9 is 1-based, so it becomes rows 1 to 8 and columns 1 to 3.
  EXPECT_EQ(rg, (Range{1, 1, 8, 3}));
  EXPECT_EQ(AreaRef("My 'S'", rg), "'My ''S'''!$B$2:$D$9");
}

TEST(FormulaRefs, RewritesOnlyReferences) {
  // Moves rows whatever their dollar signs say, which is why $A$1 turns into $A$3 below.
  auto down = [](FormulaRef& r) { r.r1 += 2; r.r2 += 2; return true; };
  struct Case { const char* in; const char* out; } cases[] = {
      {"SUM(D5:D9)*2", "SUM(D7:D11)*2"},
      {"$A$1+B2", "$A$3+B4"},
      {"\"A1\"&A1", "\"A1\"&A3"},
      {"Sheet2!A1+'My Sheet'!B$2", "Sheet2!A3+'My Sheet'!B$4"},
      {"LOG10(A1)+ATAN2(1,2)", "LOG10(A3)+ATAN2(1,2)"},
      {"SUM(5:7)", "SUM(7:9)"},
      {"1.5E+10+A1", "1.5E+10+A3"},
      {"IF(TRUE,x_1,A1)", "IF(TRUE,x_1,A3)"},
  };
  for (auto& c : cases) EXPECT_EQ(RewriteFormulaRefs(c.in, down), c.out) << c.in;
  // A callback that returns false turns its reference into #REF!. A1 has column 0 and is dropped,
  // B2 has column 1 and stays.
  EXPECT_EQ(RewriteFormulaRefs("A1+B2", [](FormulaRef& r) { return r.c1 != 0; }), "#REF!+B2");
}

TEST(WorkbookModel, DisplayTextAndNames) {
  Workbook wb;
  Sheet& s = wb.AddSheet("Hoja1");
  CellStyle money;
  money.numFmtId = wb.styles.AddNumFmt("#,##0.00");
  int st = wb.styles.AddXf(money);
  s.SetNumber(0, 0, 1234.5, st);
  s.SetString(0, 1, "texto");
  EXPECT_EQ(wb.DisplayText(s, 0, 0), "1,234.50");
  EXPECT_EQ(wb.DisplayText(s, 0, 1), "texto");
  // A cell that was not set displays as empty text.
  EXPECT_EQ(wb.DisplayText(s, 5, 5), "");
  EXPECT_EQ(wb.styles.AddNumFmt("#,##0.00"), 4);  // built-in id, no custom copy
  EXPECT_GE(wb.styles.AddNumFmt("0.000"), 164);
  // Names clash regardless of case. The reference s is not used from here on, as adding a sheet
  // may invalidate it.
  EXPECT_THROW(wb.AddSheet("hoja1"), WorkbookError);
  EXPECT_THROW(wb.AddSheet("a/b"), WorkbookError);
  wb.names.push_back({"_xlnm.Print_Area", 0, "Hoja1!$A$1:$F$20"});
  wb.names.push_back({"_xlnm.Print_Titles", 0, "Hoja1!$1:$2"});
  ASSERT_TRUE(wb.PrintArea(0));
  EXPECT_EQ(*wb.PrintArea(0), (Range{0, 0, 19, 5}));
  ASSERT_TRUE(wb.PrintTitleRows(0));
  // Rows 1 to 2 in the text are 0 and 1 here, so the second is 1.
  EXPECT_EQ(wb.PrintTitleRows(0)->second, 1);
}

}  // namespace
}  // namespace kvr::report
