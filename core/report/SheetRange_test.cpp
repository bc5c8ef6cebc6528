#include "core/report/SheetRange.h"

#include <gtest/gtest.h>

#include "core/report/SheetRows.h"
#include "core/report/XlsxFile.h"

using namespace kvr::report;

namespace {

int At(const char* a1, bool col) {
  int r = 0, c = 0;
  ParseCellName(a1, r, c);
  return col ? c : r;
}
Cell& C(Sheet& s, const char* a1) { return s.At(At(a1, false), At(a1, true)); }
const Cell* F(const Sheet& s, const char* a1) { return s.Find(At(a1, false), At(a1, true)); }

}  // namespace

// A pasted formula moves its relative parts by the offset, keeps the
// absolute ones, and loses a reference pushed off the sheet.
TEST(CopyRange, FormulasMoveAsAPasteMovesThem) {
  struct Case { const char* formula; const char* target; const char* expected; };
  const Case cases[] = {
      {"Y11+AC11", "C12", "Y22+AC22"},          // from C1 to C12 is 11 rows down
      {"$C$7*C6", "C12", "$C$7*C17"},
      {"SUM(D1:D3)", "E1", "SUM(F1:F3)"},       // two columns right
      {"'Other sheet'!A1+B$2", "C12", "'Other sheet'!A12+B$2"},
      {"A1", "C1", "A1"},                      // same place on the other sheet
      {"A1", "A1", "#REF!"},                   // two columns left of A
  };
  for (const Case& k : cases) {
    Workbook wb;
    wb.AddSheet("Model");
    wb.AddSheet("Out");
    C(wb.sheets[0], "C1").formula = k.formula;
    const int tr = At(k.target, false), tc = At(k.target, true);
    CopyRange(wb, 0, {0, 2, 0, 2}, 1, tr, tc);
    const Cell* got = wb.sheets[1].Find(tr, tc);
    ASSERT_NE(got, nullptr) << k.formula;
    EXPECT_EQ(got->formula, k.expected) << k.formula << " -> " << k.target;
  }
  Workbook wb;
  wb.AddSheet("Model");
  C(wb.sheets[0], "C5").formula = "A1";
  CopyRange(wb, 0, {4, 2, 4, 2}, 0, 0, 2);  // four rows up: A1 has nowhere to go
  EXPECT_EQ(F(wb.sheets[0], "C1")->formula, "#REF!");
}

TEST(CopyRange, ValuesStylesAndMergesArriveAndTheTargetIsReplaced) {
  Workbook wb;
  wb.AddSheet("Model");
  wb.AddSheet("Out");
  Sheet& m = wb.sheets[0];
  const int money = wb.styles.AddXf(CellStyle{.numFmtId = wb.styles.AddNumFmt("#,##0.00")});
  m.SetString(0, 0, "Título");
  m.SetNumber(1, 1, 12.5, money);
  m.merges.push_back({0, 0, 0, 1});
  m.merges.push_back({5, 0, 9, 0});  // reaches outside the copied block
  wb.sheets[1].SetString(2, 2, "old");
  CopyRange(wb, 0, {0, 0, 2, 2}, 1, 0, 0);
  const Sheet& o = wb.sheets[1];
  EXPECT_EQ(F(o, "A1")->text, "Título");
  EXPECT_EQ(F(o, "B2")->number, 12.5);
  EXPECT_EQ(F(o, "B2")->style, money);
  EXPECT_EQ(F(o, "C3"), nullptr);
  ASSERT_EQ(o.merges.size(), 1u);
  EXPECT_EQ(o.merges[0], (Range{0, 0, 0, 1}));
}

// Deleting a column as a spreadsheet does: cells, widths and merges move
// left, formulas and names follow, references into it are lost.
TEST(DeleteColumns, CellsWidthsFormulasAndNamesFollow) {
  struct Case { const char* before; const char* after; };
  const Case cases[] = {
      {"AF10+AD10", "AE10+AD10"},      // AF moves to AE, AD stays
      {"AE10", "#REF!"},
      {"SUM(AD1:AF1)", "SUM(AD1:AE1)"},  // an area spanning it shrinks
      {"Other!AF1", "Other!AF1"},        // another sheet's columns stay
      {"5:7", "5:7"},
  };
  for (const Case& k : cases) {
    Workbook wb;
    wb.AddSheet("Hoja");
    wb.AddSheet("Other");
    Sheet& s = wb.sheets[0];
    C(s, "A1").formula = k.before;
    s.SetString(0, 31, "AF");  // AF1
    s.colWidths[31] = 18;
    s.merges.push_back({2, 30, 2, 32});  // AE3:AG3
    wb.names.push_back({"Bloque", -1, "Hoja!$AF$1:$AG$2"});
    DeleteColumns(wb, 0, 30, 1);  // AE
    EXPECT_EQ(F(s, "A1")->formula, k.after) << k.before;
    EXPECT_EQ(F(s, "AE1")->text, "AF");
    EXPECT_EQ(F(s, "AF1"), nullptr);
    EXPECT_EQ(s.ColWidth(30), 18);
    EXPECT_EQ(s.merges[0], (Range{2, 30, 2, 31}));
    EXPECT_EQ(wb.names[0].ref, "Hoja!$AE$1:$AF$2");
  }
}

TEST(OutlineBorder, OnlyTheOuterEdgesAndTheWorkbookStaysSound) {
  Workbook wb;
  wb.AddSheet("Hoja");
  wb.sheets[0].SetNumber(1, 1, 5);
  OutlineBorder(wb, 0, {0, 0, 2, 2}, "medium");
  auto border = [&](int r, int c) { return wb.styles.borders[size_t(wb.styles.Xf(wb.sheets[0].Find(r, c)->style).borderId)]; };
  EXPECT_EQ(border(0, 0).top.style, "medium");
  EXPECT_EQ(border(0, 0).left.style, "medium");
  EXPECT_EQ(border(0, 0).right.style, "");
  EXPECT_EQ(border(2, 2).bottom.style, "medium");
  EXPECT_EQ(border(2, 2).right.style, "medium");
  EXPECT_EQ(border(1, 1).left.style, "");  // the inner cell keeps its value and no edge
  EXPECT_EQ(wb.sheets[0].Find(1, 1)->number, 5);
  EXPECT_TRUE(CheckXlsxPackage(WriteXlsx(wb)).empty());
  const Workbook back = ReadXlsx(WriteXlsx(wb));
  EXPECT_EQ(back.styles.borders[size_t(back.styles.Xf(back.sheets[0].Find(2, 0)->style).borderId)].left.style, "medium");
}

// The top-down insertion moves what lies below as the full one does and
// leaves the rows above alone.
TEST(InsertRowsBelow, MovesTheRowsBelowLikeTheFullInsertion) {
  auto make = [] {
    Workbook wb;
    wb.AddSheet("Hoja");
    Sheet& s = wb.sheets[0];
    s.SetNumber(0, 0, 1);
    s.At(1, 1).formula = "A1*2";            // above: untouched
    s.At(5, 1).formula = "SUM(B4:B5)+A1";   // below: moves and follows
    s.At(6, 1).formula = "Hoja!B6";
    s.merges.push_back({7, 0, 7, 2});
    wb.names.push_back({"Total", -1, "Hoja!$B$6"});
    return wb;
  };
  Workbook full = make(), below = make();
  InsertRows(full, 0, 3, 2);
  InsertRowsBelow(below, 0, 3, 2);
  for (const char* a1 : {"B2", "B8", "B9"}) {
    const Cell* f = F(full.sheets[0], a1);
    const Cell* b = F(below.sheets[0], a1);
    ASSERT_TRUE(f && b) << a1;
    EXPECT_EQ(b->formula, f->formula) << a1;
  }
  EXPECT_EQ(F(below.sheets[0], "B8")->formula, "SUM(B6:B7)+A1");
  EXPECT_EQ(below.sheets[0].merges, full.sheets[0].merges);
  EXPECT_EQ(below.names[0].ref, full.names[0].ref);
}
