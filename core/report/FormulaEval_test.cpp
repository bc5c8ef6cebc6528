/*
 * Recalculates one small workbook holding a table of formulas and compares the type and value of
 * each result, then checks the two special endings: a formula that cannot be evaluated and a
 * circular one.
 */
#include "core/report/FormulaEval.h"

#include <gtest/gtest.h>

namespace kvr::report {
namespace {

TEST(FormulaEval, CommonFormulasGetTheirValues) {
  Workbook wb;
  wb.AddSheet("H");
  wb.AddSheet("Otra Hoja");
  // Taken once both sheets exist, so that no later addition can move the sheet it refers to.
  Sheet& s = wb.sheets[0];
  s.SetNumber(0, 0, 100);
  s.SetNumber(1, 0, 200.5);
  s.SetString(2, 0, "texto");
  s.SetNumber(3, 0, -3);
  wb.sheets[1].SetNumber(0, 0, 7);
  // The expected type t selects what is compared: n for numbers and booleans, s for texts and
  // errors. SUM(A1:A4) is 100+200.5-3, the text in A3 being skipped.
  struct Case { const char* f; CellType t; double n; const char* s; } cases[] = {
      {"SUM(A1:A4)", CellType::Number, 297.5, ""},
      {"A1*2+A2/2-1", CellType::Number, 299.25, ""},
      {"2^3*-1", CellType::Number, -8, ""},
      {"50%", CellType::Number, 0.5, ""},
      {"MAX(A1:A4)-MIN(A1:A4)", CellType::Number, 203.5, ""},
      {"AVERAGE(A1,A2)", CellType::Number, 150.25, ""},
      {"COUNT(A1:A4)+COUNTA(A1:A4)", CellType::Number, 7, ""},
      {"ROUND(2.675,2)", CellType::Number, 2.68, ""},
      {"ROUNDDOWN(-2.5,0)+ROUNDUP(1.01,0)", CellType::Number, 0, ""},
      {"IF(A1>=100,\"alto\",\"bajo\")", CellType::String, 0, "alto"},
      {"\"Total: \"&A1&\" MXN\"", CellType::String, 0, "Total: 100 MXN"},
      {"CONCATENATE(UPPER(A3),LEN(A3))", CellType::String, 0, "TEXTO5"},
      {"AND(A1>0,NOT(A4>0))", CellType::Boolean, 1, ""},
      {"'Otra Hoja'!A1*ABS(A4)", CellType::Number, 21, ""},
      {"A1/0", CellType::Error, 0, "#DIV/0!"},
      {"IFERROR(A1/0,0)", CellType::Number, 0, ""},
      {"A3+1", CellType::Error, 0, "#VALUE!"},
      {"#REF!+1", CellType::Error, 0, "#REF!"},
      {"B1+1", CellType::Number, 1, ""},
  };
  int row = 10;
  // The formulas go in column D from row index 10, clear of the data they read in column A.
  for (auto& c : cases) s.SetFormula(row++, 3, c.f);
  s.SetFormula(row, 3, "VLOOKUP(1,A1:A2,1)");  // not evaluated: keeps its cached result
  s.At(row, 3).number = 42;
  // Row index 40 is D41, so this formula refers to itself; the next one only inherits the error.
  s.SetFormula(40, 3, "D41+1");  // a circle ends in an error, not in a hang
  s.SetFormula(41, 3, "D41+1");
  RecalculateWorkbook(wb);
  row = 10;
  for (auto& c : cases) {
    const Cell* x = s.Find(row++, 3);
    EXPECT_EQ(x->type, c.t) << c.f;
    if (c.t == CellType::Number || c.t == CellType::Boolean) EXPECT_NEAR(x->number, c.n, 1e-9) << c.f;
    else EXPECT_EQ(x->text, c.s) << c.f;
  }
  EXPECT_EQ(s.Find(row, 3)->number, 42);
  EXPECT_EQ(s.Find(41, 3)->type, CellType::Error);
}

}  // namespace
}  // namespace kvr::report
