// The default template of the daily operations workbook, as source: the
// build runs this program, which lays the four sheets out with the
// spreadsheet layer and writes them, as an xlsx package, to the file named
// on its command line (Op_Prendaria.xls beside the program).
//
//   kvr_make_op_template <file>
//
// Sheet roles by position: 1 the report sheet (not filled), 2 the model of
// the section sheets (header rows 1 to 9, the average row 15), 3 the
// operating-result sheet (rows 1 to 5), 4 the cash-drawer model (rows 1 to 8).
#include <iostream>
#include <string>
#include <vector>

#include "core/report/XlsxFile.h"

using namespace kvr::report;

namespace {

// The three sections are for positive, negative and zero: 1234.5 shows as 1,234.50, -1234.5 as a
// red (1,234.50), and a zero as blank because # prints no digit for it. The text equals
// kOPAmountFormat in KVROPReport.h, which is not included here, so change both together.
const char* const kMoney = "#,##0.00_);[Red](#,##0.00);#,##_)";

// Turns column letters into the zero-based index the Sheet calls take: "A" gives 0, "D" gives 3,
// "AA" gives 26. The "1" only completes a cell name for the parser; the row it yields is dropped.
int Col(const std::string& letters) {
  int r = 0, c = 0;
  ParseCellName(letters + "1", r, c);
  return c;
}

// Indices into the style table of the one workbook passed to MakeStyles; they mean nothing in
// another workbook.
struct Styles3 {
  int plain, bold, money, boldMoney, header;
};

Styles3 MakeStyles(Workbook& wb) {
  Font f;
  f.name = "Calibri";
  f.size = 9;
  // Replacing font 0 instead of adding one changes the font behind style 0, so plain cells follow
  // it too. The bold font is a copy, so name and size stay in step.
  wb.styles.fonts[0] = f;
  Font b = f;
  b.bold = true;
  const int boldFont = wb.styles.AddFont(b);
  const int money = wb.styles.AddNumFmt(kMoney);
  Border under;
  under.bottom.style = "thin";
  const int line = wb.styles.AddBorder(under);
  Fill grey;
  grey.solid = true;
  grey.color = 0xFFD9D9D9;
  const int fill = wb.styles.AddFill(grey);
  Styles3 s;
  s.plain = 0;
  s.bold = wb.styles.AddXf(CellStyle{.fontId = boldFont});
  s.money = wb.styles.AddXf(CellStyle{.numFmtId = money, .hAlign = HAlign::Right});
  s.boldMoney = wb.styles.AddXf(CellStyle{.numFmtId = money, .fontId = boldFont, .hAlign = HAlign::Right});
  s.header = wb.styles.AddXf(CellStyle{.fontId = boldFont, .fillId = fill, .borderId = line, .hAlign = HAlign::Center,
                                       .wrap = true});
  return s;
}

void Landscape(Sheet& s) {
  s.page.landscape = true;
  s.page.paperSize = 1;
  s.page.fitToPage = true;
  s.page.fitToWidth = 1;
  s.page.fitToHeight = 1;
}

// Here `row` is the sheet's own number, counted from 1, unlike the zero-based Set calls. Empty
// texts are written as well, so that the fill and bottom line run unbroken across a group's
// columns.
void Heads(Sheet& s, int row, const std::string& from, const std::vector<const char*>& texts, int style) {
  for (std::size_t k = 0; k < texts.size(); ++k) s.SetString(row - 1, Col(from) + int(k), texts[k], style);
}

void ReportSheet(Workbook& wb, const Styles3& st) {
  Sheet& s = wb.AddSheet("Reporte");
  s.SetString(0, 0, "Reporte Diario de Operación", st.bold);
  Landscape(s);
}

void ModelSheet(Workbook& wb, const Styles3& st) {
  Sheet& s = wb.AddSheet("Modelo");
  Landscape(s);
  s.SetString(1, 1, "Resumen de Operación Diaria", st.bold);
  s.SetString(3, 1, "Fecha del reporte", st.bold);
  s.SetString(5, 1, "Días del mes", st.bold);
  s.SetString(6, 1, "Días transcurridos", st.bold);
  Heads(s, 9, "B",
        {"Sucursal", "Periodo", "Liq. Capital", "Liq. Pagos a Cuenta", "Liq. Rendimiento", "Liq. Ext. Capital",
         "Liq. Ext. Pagos a Cuenta", "Liq. Ext. Rendimiento", "Ref. Capital", "Ref. Rendimiento", "Abonos",
         "Ventas Capital", "Ventas Comisión", "Ventas Interés", "Ventas Remanente", "Reposición Contrato", "IVA",
         "Ingresos", "Empeños", "Pago Remanente", "Devoluciones", "Egresos", "Resultado", "Colocación Neta",
         "Col. Neta + Refrendos", "Cartera", "Rendimiento y Comisión", "Pronóstico", "Concepto", "", "Mayoreo",
         "Ventas"},
        st.header);
  // Must come after Heads, which has just given AE9 the header style; this puts the cell back to
  // plain.
  s.SetString(8, Col("AE"), "", st.plain);  // the consolidated sheet's spare column
  s.colWidths[0] = 3;
  s.colWidths[1] = 30;
  s.colWidths[2] = 12;
  for (int c = Col("D"); c <= Col("AG"); ++c) s.colWidths[c] = 13;
  s.colWidths[Col("AD")] = 22;
  s.colWidths[Col("AE")] = 4;
  // The average row: each month-to-date figure over the days gone by.
  s.SetString(14, 2, "(promedio)", st.plain);
  // D15 becomes D14/$C$7, E15 becomes E14/$C$7, and so on. C7 is the cell beside "Días
  // transcurridos"; it is left empty here and needs a nonzero day count before the averages can be
  // computed. AA (Cartera) is skipped since a portfolio balance is not a sum that builds up by
  // day.
  for (int c = Col("D"); c <= Col("AB"); ++c) {
    if (c == Col("AA")) continue;
    const std::string col = ColumnName(c);
    s.SetFormula(14, c, col + "14/$C$7", st.money);
  }
}

void ResultSheet(Workbook& wb, const Styles3& st) {
  Sheet& s = wb.AddSheet("Resultado Operativo");
  Landscape(s);
  s.SetString(0, 0, "Resultado Operativo", st.bold);
  s.SetString(1, 0, "", st.bold);
  // The group names start at D and must stay aligned with the column heads of row 5: three columns
  // for each of the first four groups, two each for Dinero Express and Monedero CFE, one for the
  // total, two for the result.
  Heads(s, 4, "D", {"Alhajas", "", "", "Autos", "", "", "Varios", "", "", "Plata", "", "", "Dinero Express", "",
                    "Monedero CFE", "", "Comercializadora", "Resultado", ""},
        st.header);
  Heads(s, 5, "A",
        {"Sucursal", "", "Fecha", "Depósito", "Retiro", "Empeño", "Depósito", "Retiro", "Empeño", "Depósito",
         "Retiro", "Empeño", "Depósito", "Retiro", "Empeño", "Depósito", "Retiro", "Bonificación", "Redención",
         "Total", "Positivo", "Negativo"},
        st.header);
  s.colWidths[0] = 30;
  s.colWidths[1] = 4;
  s.colWidths[2] = 10;
  for (int c = Col("D"); c <= Col("V"); ++c) s.colWidths[c] = 13;
}

void CashModel(Workbook& wb, const Styles3& st) {
  Sheet& s = wb.AddSheet("Modelo Cajón");
  Landscape(s);
  s.SetString(0, 0, "Resultado de Dinero", st.bold);
  Heads(s, 4, "B", {"Destino", "", "", "", "", "Documentos", "", "", "Efectivo", "", "", "", "", "", ""},
        st.header);
  Heads(s, 5, "A",
        {"Sucursal", "Prendario Ingreso", "Prendario Egreso", "Otros Ingreso", "Otros Egreso", "Neto Destino",
         "Documentos Ingreso", "Documentos Egreso", "Neto Documentos", "Efectivo Ingreso", "Efectivo Egreso",
         "Neto Efectivo", "Sobrante", "Efectivo + Sobrante", "Diferencia", "Fondeo Anticipado"},
        st.header);
  // Rows 6 and 7 are branch rows (7 the model each further branch copies).
  for (int r = 6; r <= 7; ++r) {
    const std::string n = std::to_string(r);
    // Zeros go in first across B to P; the formulas below then take over F, I, L, N and O, so this
    // order matters.
    for (int c = Col("B"); c <= Col("P"); ++c) s.SetNumber(r - 1, c, 0, st.money);
    s.SetFormula(r - 1, Col("F"), "B" + n + "-C" + n + "+D" + n + "-E" + n, st.money);
    s.SetFormula(r - 1, Col("I"), "G" + n + "-H" + n, st.money);
    s.SetFormula(r - 1, Col("L"), "J" + n + "-K" + n, st.money);
    s.SetFormula(r - 1, Col("N"), "L" + n + "+M" + n, st.money);
    // Zero when documents and cash together match the net destination. With B=1000, C=400, D=50,
    // E=20, F is 630; G=200, H=50 give I=150; J=500, K=40, M=20 give L=460 and N=480; so O =
    // 480+150-630 = 0.
    s.SetFormula(r - 1, Col("O"), "N" + n + "+I" + n + "-F" + n, st.money);
  }
  s.SetString(7, 0, "Totales", st.bold);
  for (int c = Col("B"); c <= Col("P"); ++c) {
    const std::string col = ColumnName(c);
    // The calculated columns are summed too, which agrees with recalculating them from the totals
    // because they only add and subtract.
    s.SetFormula(7, c, "SUM(" + col + "6:" + col + "7)", st.boldMoney);
  }
  s.colWidths[0] = 30;
  for (int c = Col("B"); c <= Col("P"); ++c) s.colWidths[c] = 14;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kvr_make_op_template <file>\n";
    return 2;
  }
  try {
    Workbook wb;
    // Styles come first because the sheets store their indices. The four calls after it fix the
    // sheet positions, so their order must not change.
    const Styles3 st = MakeStyles(wb);
    ReportSheet(wb, st);
    ModelSheet(wb, st);
    ResultSheet(wb, st);
    CashModel(wb, st);
    WriteXlsxFile(wb, argv[1]);
  } catch (const std::exception& e) {
    // Exit code 1 means building or writing failed, 2 a wrong command line, so the calling build
    // can tell them apart.
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
