/*
 * Checks the sheet lookup and the preview on a workbook built in memory, then the reading from
 * bytes: a round trip through WriteXlsx, the size limit and the refusal of other content.
 */
#include "core/report/ImportWorkbook.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace kvr::report {
namespace {

// Builds the shared sample: its first sheet has an empty, a repeated and a "#" header, a missing
// row and a row of spaces, one for each special case of the preview.
Workbook TwoSheets() {
  Workbook wb;
  Sheet& first = wb.AddSheet("Datos");
  first.SetString(0, 0, "Clave");
  first.SetString(0, 2, "Clave");  // repeated: takes its letter
  first.SetString(0, 3, "#");      // the import's own row column
  first.SetString(1, 0, "A1");
  first.SetNumber(1, 1, 12.5);
  first.SetString(3, 0, "A3");  // row 3 (the sheet's 3) is blank and left out
  first.SetString(4, 0, "   ");  // blanks only: left out too
  first.SetString(5, 0, "A6");
  first.colWidths[1] = 20;
  wb.AddSheet("Otra").SetString(0, 0, "Otra");
  return wb;
}

TEST(ImportWorkbook, PreviewsTheFirstRowsUnderTheirHeaders) {
  Workbook wb = TwoSheets();
  // A legacy workbook may name two sheets alike: the active one counts.
  Sheet twin = wb.sheets[1];
  twin.name = "Datos";
  wb.sheets.push_back(twin);
  wb.activeSheet = 2;
  EXPECT_EQ(FindSheet(wb, "Datos"), &wb.sheets[2]) << "the active sheet of that name first";
  // The active sheet is now "Otra", so the lookup falls back to the first sheet called "Datos".
  wb.activeSheet = 1;
  const Sheet* sheet = FindSheet(wb, "Datos");
  ASSERT_EQ(sheet, &wb.sheets[0]);
  EXPECT_EQ(FindSheet(wb, "datos"), nullptr) << "names are compared as they are";

  const SheetPreview all = PreviewSheet(wb, *sheet, 40, "#");
  // B has no header, C repeats "Clave" and D equals the reserved "#", so all three take their
  // letters.
  EXPECT_EQ(all.Columns, (std::vector<std::string>{"Clave", "B", "C", "D"}));
  ASSERT_EQ(all.Widths.size(), 4u);
  EXPECT_DOUBLE_EQ(all.Widths[1], 20);
  ASSERT_EQ(all.Rows.size(), 3u);
  EXPECT_EQ(all.Rows[0].Number, 2);
  EXPECT_EQ(all.Rows[0].Values, (std::vector<std::string>{"A1", "12.5", "", ""}));
  EXPECT_EQ(all.Rows[1].Number, 4);
  EXPECT_EQ(all.Rows[2].Number, 6);

  const SheetPreview first = PreviewSheet(wb, *sheet, 4);
  EXPECT_EQ(first.Columns.back(), "#") << "no reserved name";
  ASSERT_EQ(first.Rows.size(), 2u) << "rows 2 to 4 only";
  EXPECT_EQ(first.Rows[1].Number, 4);
}

TEST(ImportWorkbook, ReadsFromMemoryWithinTheLimits) {
  Workbook wb = TwoSheets();
  const auto xlsx = WriteXlsx(wb);
  const std::string bytes(xlsx.begin(), xlsx.end());
  const Workbook back = ReadWorkbookBytes(bytes, ::testing::TempDir());
  ASSERT_EQ(back.sheets.size(), 2u);
  EXPECT_EQ(back.DisplayText(back.sheets[0], 1, 0), "A1");

  ReadLimits small;
  // One byte below the real size, the smallest excess that must be refused.
  small.maxFileBytes = bytes.size() - 1;
  EXPECT_THROW(ReadWorkbookBytes(bytes, ::testing::TempDir(), small), std::runtime_error);
  // Not a workbook of either kind: refused, and no temporary folder stays.
  const std::string dir = ::testing::TempDir() + "kvr-import-test/";
  std::filesystem::create_directories(dir);
  // Without "PK" at the start the text takes the legacy path, so a folder is created under dir
  // before the reader fails; the empty dir shows that it was removed on the exception.
  EXPECT_THROW(ReadWorkbookBytes("no es un libro", dir), std::exception);
  EXPECT_TRUE(std::filesystem::is_empty(dir));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kvr::report
