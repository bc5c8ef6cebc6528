// The day's report files as the load reads them: kinds, ramos, dates and
// their messages, the cells of every kind, the fixed lines of the summaries
// and the portfolio, the one-day rule and the sales-tax report by company.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pawnshop/closing/KVRDailyReportSamples.h"
#include "pawnshop/closing/KVRDailyReports.h"

namespace kvr {
namespace {

// Process day as yyyymmdd. It is the same day as the default head date of Report and the two dates
// of kBetween, so those three have to change together or the readings end in date messages instead
// of records.
const std::string kDay = "20201201";

// Works has one flag per ramo in the order of the Records slots: Alhajas, Plata, Varios, Relojes,
// Autos. With all five on, a test that wants a ramo left out has to switch it off itself.
TKVRDailyLoadContext Ctx(const std::string& day = kDay) {
  TKVRDailyLoadContext c;
  c.Day = day;
  c.Works = {true, true, true, true, true};
  return c;
}

std::string Report(const std::string& format, const std::string& title4, const std::string& title5,
                   const std::vector<std::string>& data, const std::string& head = "01/12/2020") {
  // The head date stays 01/12/2020 unless given. The 2016 sales tests leave it so and still load,
  // because for them the dates in title5 decide; the format 31 case is the one that varies it.
  std::string text = "Fecha: " + head + "  " + format + "\nx\nx\n" + title4 + "\n" + title5 + "\nx\nx\nx\n";
  for (const auto& l : data) text += l + "\n";
  return text;
}

// A line whose cell k holds the number k.
std::string Numbered(int cells, const std::string& first = "1") {
  // Numbered(3) gives "1,2,3", so a value read back tells which cell it came from.
  std::string out = first;
  for (int k = 2; k <= cells; ++k) out += "," + std::to_string(k);
  return out;
}

// Both ends are the same day, the one in kDay, as a daily report needs here to count for the
// process day.
const std::string kBetween = "entre el 01/12/2020 y el 01/12/2020";

// Cells are split at each comma with no regard for quotes or thousands: 1,234.50 is two cells, "1"
// and "234.50". Blanks and quote marks stay in the cell. Column 0 answers "0", a negative column
// an empty text.
TEST(DailyReports, GetColumnCountsCellsFromOneAndRepeatsTheLastPastTheEnd) {
  struct Case {
    const char* line;
    // Counted from 1; the cases also go below it and past the last cell.
    int column;
    const char* expected;
  } cases[] = {{"a,b,c", 2, "b"}, {"a,b,c", 5, "c"},  {"a,b,c", 0, "0"},  {"", 1, ""},
               {"a,,b", 3, "b"},  {"a,,b", 2, ""},    {"a,b,c", -1, ""},  {"abc", 7, "abc"},
               {"1,234.50", 1, "1"}, {"1,234.50", 2, "234.50"}, {" \"q\" ,x", 1, " \"q\" "}};
  for (const auto& c : cases) EXPECT_EQ(get_column(c.line, c.column), c.expected) << c.line << " " << c.column;
  // The same rule on a long line: cell 20 of fourteen gives "14", the last cell, and not an empty
  // text.
  const std::string fourteen = Numbered(14);
  EXPECT_EQ(get_column(fourteen, 20), "14");
}

// The title is compared without regard to case, and several rows may match one title. "CONVENIOS
// DE APARTADO LIQUIDADOS" also holds the layaway title, yet gives "Apartados Liquidados" with
// label 74 as well as with 12, because its own row comes later and overrides the earlier result.
TEST(DailyReports, TheLastMatchingTitleRowGivesTheKind) {
  struct Case {
    const char* title;
    // The format label matters for the layaway title: with 74 it is "Apartados", with 73 it is no
    // kind.
    const char* label;
    // Empty means that the title gives no known kind.
    const char* kind;
  } cases[] = {
      {"REPORTE DE RENOVACIONES EXTEMPORANEAS POR PERIODO", "FORMATO 1.1", "Refrendo Extemporaneo"},
      {"RENOVACIONES AUTOMATICAS POR PERIODO", "", "Refrendo Automatico"},
      {"LIQUIDACIONES POR PERIODO", "", "Liquidacion Normal"},
      {"LIQUIDACIONES EXTEMPORANEAS POR PERIODO", "", "Liquidacion Extemporaneo"},
      {"CONVENIOS DE APARTADO", "FORMATO 74", "Apartados"},
      {"CONVENIOS DE APARTADO", "FORMATO 73", ""},
      {"REPORTE DE PRESTAMOS", "", "Egresos Empeno"},
      {"REMANENTES PAGADOS", "", "Egresos Remanente"},
      {"DETALLADO DE AMORTIZACIONES A PRESTAMOS A LARGO PLAZO", "", "Amortizaciones LP"},
      {"HISTORICO DE COLOCACION NETA Y TOTAL", "", "Cartera"},
      {"REAL DE COLOCACION NETA Y TOTAL", "", "Cartera"},
      {"renovaciones por periodo", "", "Refrendo Normal"},
      {"PAGOS A CUENTA POR PERIODO", "", "Abonos"},
      {"REPOSICIONES DE CONTRATO", "", "Reposicion Contrato"},
      {"DEVOLUCION DE PAGOS A CUENTA", "", "Egresos Devoluciones"},
      {"DETALLADO DE DESEMPENOS DE PRESTAMOS A LARGO PLAZO", "", "Desempeno Contratos LP"},
      {"DETALLADO DE PRESTAMOS LARGO PLAZO", "", "Prestamo LP"},
      {"PAGO DE DEVOLUCIONES DE APARTADO", "", "Devolucion Apartados"},
      {"RESUMEN DE OPERACIONES PARA", "", "Resumen formato 23"},
      {"CONVENIOS DE APARTADO LIQUIDADOS", "FORMATO 12", "Apartados Liquidados"},
      {"CONVENIOS DE APARTADO LIQUIDADOS", "FORMATO 74", "Apartados Liquidados"},
      {"RESUMEN DE OPERACIONES CONSOLIDADO", "", "Resumen formato 23A"},
      {"REPORTE DE VENTAS POR PERIODO PARA EL RAMO PRENDARIO", "", "Formato 6.1"},
      {"REPORTE DE NADA", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DailyReportKind(c.title, c.label), c.kind) << c.title;
  // A layaway title without 74 clears a kind found before it.
  EXPECT_EQ(DailyReportKind("RENOVACIONES AUTOMATICAS POR PERIODO CONVENIOS DE APARTADO", "FORMATO 5"), "");
}

// Precedence follows the reader's order of ramos and not the position in the text: "plata y
// alhajas" ends with alhajas and still gives Plata, and "Autos varios" gives Autos. Case does not
// matter, and a title without a ramo word gives an empty text.
TEST(DailyReports, TheLastRamoWordOfTheTitleWins) {
  struct Case {
    const char* title;
    const char* ramo;
  } cases[] = {{"Ramo ALHAJAS entre el", "Alhajas"}, {"plata y alhajas", "Plata"},
               {"alhajas relojes", "Relojes"},      {"Autos varios", "Autos"},
               {"ramo prendario", ""}};
  for (const auto& c : cases) EXPECT_EQ(DailyReportRamo(c.title), c.ramo) << c.title;
}

// The usual kinds take the first date, after "entre el", "entre los dias" or plain "entre". The
// portfolio takes the date after "y el", so 01/11/2020 to 07/12/2020 counts as 07/12/2020, and
// falls back to the one after "entre" when there is no second date.
TEST(DailyReports, TheDateIsTakenWhereTheKindSays) {
  struct Case {
    const char* title;
    // The kind is passed in because the same title wording yields another date for "Cartera".
    const char* kind;
    const char* date;
  } cases[] = {
      {"X Alhajas entre el 01/12/2020 y el 02/12/2020", "Abonos", "01/12/2020"},
      {"X Alhajas entre los dias 03/12/2020 y 04/12/2020", "", "03/12/2020"},
      {"X Alhajas entre 05/12/2020 y 06/12/2020", "Abonos", "05/12/2020"},
      {"HISTORICO Alhajas entre el 01/11/2020 y el 07/12/2020", "Cartera", "07/12/2020"},
      {"REAL DE COLOCACION NETA Y TOTAL Alhajas entre 08/12/2020", "Cartera", "08/12/2020"},
  };
  for (const auto& c : cases) EXPECT_EQ(DailyReportDate(c.title, c.kind), c.date) << c.title;
}

// A wrong date is not a reading error: ReadDailyReport still returns true, so the rest of an
// archive can go on, and the refusal shows as a message and a missing record.
TEST(DailyReports, WrongDatesGiveTheirMessagesAndTheFileCountsForNothing) {
  TKVRDailyReading r;
  ASSERT_TRUE(ReadDailyReport("abonos_alhajas.csv",
                              Report("FORMATO 12", "PAGOS A CUENTA POR PERIODO",
                                     "Alhajas entre el 02/12/2020 y el 02/12/2020", {Numbered(9)}),
                              Ctx(), r));
  // Asserted before the element is read, since Messages[0] on an empty vector would be undefined.
  ASSERT_EQ(r.Messages.size(), 1u);
  EXPECT_EQ(r.Messages[0],
            "ERROR!!!!!!! Las fechas del archivo abonos_alhajas.csv son incorrectas.(01/12/2020 - 02/12/2020)");
  // Slot 0 is Alhajas, the ramo in title5; it stays empty although the data line itself is
  // readable.
  EXPECT_FALSE(r.Records[0]);

  // The real portfolio whose head date is not its date: both messages, the
  // portfolio's first, even when its date is the process date.
  TKVRDailyReading p;
  // Here the title date is the process day and only the head date, 30/11/2020, differs. That alone
  // is enough to refuse the portfolio.
  ASSERT_TRUE(ReadDailyReport("f31.csv",
                              Report("FORMATO 31", "REAL DE COLOCACION NETA Y TOTAL", "Plata entre 01/12/2020",
                                     {Numbered(3)}, "30/11/2020"),
                              Ctx(), p));
  // The whole vector is compared, so the message must be the only one.
  EXPECT_EQ(p.Messages, std::vector<std::string>{"****ERROR  Verificar el rango de fechas del formato 31 para el ramo Plata"});
  EXPECT_FALSE(p.Records[1]);
}

// Reads one per-row report whose only data line numbers its cells.
TKVRDailyRecordValues ReadNumbered(const std::string& title4, const std::string& format = "FORMATO 1") {
  // A fresh reading per call, so that no value from an earlier report can stand in for a cell that
  // was not read.
  TKVRDailyReading r;
  EXPECT_TRUE(ReadDailyReport("r.csv", Report(format, title4, "Alhajas " + kBetween, {Numbered(14)}), Ctx(), r));
  EXPECT_TRUE(r.Records[0]) << title4;
  // An empty record is handed back when none was made. The expectation above has already failed by
  // then, and the caller's comparison can run without dereferencing nothing.
  return r.Records[0] ? *r.Records[0] : TKVRDailyRecordValues{};
}

// The expected number is the cell's own number where a column is a plain copy. Some columns are
// worked out instead: AMORTIZA_CONTRATO_LP_RENDIMIENTO expects 15 while the line stops at 14, so
// no single cell can supply it.
TEST(DailyReports, EachKindReadsItsCells) {
  struct Case {
    const char* title;
    // Column name in the record, which Get looks up by text.
    const char* column;
    double cell;
  } cases[] = {
      {"RENOVACIONES EXTEMPORANEAS POR PERIODO", "REF_EXT_CAPITAL", 2},
      {"RENOVACIONES EXTEMPORANEAS POR PERIODO", "REF_EXT_CARGO_EXT", 10},
      {"RENOVACIONES EXTEMPORANEAS POR PERIODO", "REF_EXT_IMPORTE_DEV", 14},
      {"RENOVACIONES AUTOMATICAS POR PERIODO", "REF_AUT_IVA", 9},
      {"RENOVACIONES AUTOMATICAS POR PERIODO", "REF_AUT_IMPORTE_DEV", 12},
      {"RENOVACIONES POR PERIODO", "REF_NOR_CAPITAL", 1},
      {"RENOVACIONES POR PERIODO", "REF_NOR_CFDI", 10},
      {"LIQUIDACIONES POR PERIODO", "LIQ_NOR_IVA", 10},
      {"LIQUIDACIONES POR PERIODO", "LIQ_NOR_PAGOS_A_CUENTA", 13},
      {"LIQUIDACIONES EXTEMPORANEAS POR PERIODO", "LIQ_EXT_CARGO_EXT", 4},
      {"LIQUIDACIONES EXTEMPORANEAS POR PERIODO", "LIQ_EXT_PAGOS_A_CUENTA", 14},
      {"CONVENIOS DE APARTADO LIQUIDADOS", "APARTADOS_LIQUIDACION", 1},
      {"PAGO DE DEVOLUCIONES DE APARTADO", "APARTADOS_DEVOLUCION", 4},
      {"PAGOS A CUENTA POR PERIODO", "ABONOS_IMPORTE", 7},
      {"REPOSICIONES DE CONTRATO", "REP_CONTRATO_MONTO", 5},
      {"REPOSICIONES DE CONTRATO", "REP_CONTRATO_IVA", 6},
      {"REPORTE DE PRESTAMOS", "EGRESOS_EMPENO", 4},
      {"REMANENTES PAGADOS", "EGRESOS_PAGO_REMANENTE", 8},
      {"DEVOLUCION DE PAGOS A CUENTA", "EGRESOS_DEVOLUCIONES", 10},
      {"DETALLADO DE AMORTIZACIONES A PRESTAMOS A LARGO PLAZO", "AMORTIZA_CONTRATO_LP_CAPITAL", 6},
      {"DETALLADO DE AMORTIZACIONES A PRESTAMOS A LARGO PLAZO", "AMORTIZA_CONTRATO_LP_RENDIMIENTO", 15},
      {"DETALLADO DE AMORTIZACIONES A PRESTAMOS A LARGO PLAZO", "AMORTIZA_CONTRATO_LP_DESCUENTO", 0},
      {"DETALLADO DE DESEMPENOS DE PRESTAMOS A LARGO PLAZO", "DESEMPENO_CONTRATO_LP_PRESTAMO", 2},
      {"DETALLADO DE DESEMPENOS DE PRESTAMOS A LARGO PLAZO", "DESEMPENO_CONTRATO_LP_RENDIMIENTO", 11},
      {"DETALLADO DE DESEMPENOS DE PRESTAMOS A LARGO PLAZO", "DESEMPENO_CONTRATO_LP_CFDI", 8},
      {"DETALLADO DE PRESTAMOS LARGO PLAZO", "PRESTAMOS_LP", 4},
  };
  // Exact comparison of doubles holds because the values are small whole numbers.
  for (const auto& c : cases) EXPECT_EQ(ReadNumbered(c.title).Get(c.column), c.cell) << c.title << " " << c.column;
  // Kept out of the table because this title needs the label 74; with the default "FORMATO 1" it
  // would have no kind.
  EXPECT_EQ(ReadNumbered("CONVENIOS DE APARTADO", "FORMATO 74").Get("APARTADOS_IMPORTE"), 6);
  // The last data line wins; a blank line ends the section.
  TKVRDailyReading r;
  // Three lines: one with 5 in cell 7, a blank one, and one with 9 in cell 7.
  ASSERT_TRUE(ReadDailyReport("a.csv",
                              Report("FORMATO 12", "PAGOS A CUENTA POR PERIODO", "Alhajas " + kBetween,
                                     {"0,0,0,0,0,0,5", "  ", "0,0,0,0,0,0,9"}),
                              Ctx(), r));
  // 5 and not 9, since the reading stopped at the blank line before the last row.
  EXPECT_EQ(r.Records[0]->Get("ABONOS_IMPORTE"), 5);
  // The status text grows by one "\r", the format label and the kind for a file read into the
  // record.
  EXPECT_EQ(r.Records[0]->LastStatus, "\r\rARCHIVOS PROCESADOS\rFORMATO 12 Abonos");
  // An inner blank makes a cell 0 outside the summaries.
  TKVRDailyReading b;
  ReadDailyReport("a.csv", Report("F", "PAGOS A CUENTA POR PERIODO", "Alhajas " + kBetween, {"0,0,0,0,0,0,1 234.50"}),
                  Ctx(), b);
  EXPECT_EQ(b.Records[0]->Get("ABONOS_IMPORTE"), 0);
}

std::string FixedReport(const std::string& format, const std::string& title4, const std::string& title5, int lines,
                        const std::string& cells) {
  std::vector<std::string> data;
  // Starts at 9 because Report puts eight lines before the data; label and file line number agree
  // only while that holds.
  for (int n = 9; n <= lines; ++n) data.push_back("L" + std::to_string(n) + "," + cells);
  return Report(format, title4, title5, data);
}

// These kinds are read by line number and not by their last row, so the length of the file
// matters: each report here is made just as long as the last line its reader needs.
TEST(DailyReports, SummariesAndPortfolioReadTheirLines) {
  // Format 23: lines 31, 126 (Alhajas and Varios from 25/04/2015) and 152, blanks removed.
  for (const auto& [ramo, deposit] : std::vector<std::pair<std::string, double>>{{"Alhajas", 1234.5}, {"Plata", 0}}) {
    TKVRDailyReading r;
    // The amount is written "1 234.50". The summary drops the inner blank and reads 1234.5, where
    // the per-row kinds would read 0.
    ReadDailyReport("f23.csv", FixedReport("FORMATO 23", "RESUMEN DE OPERACIONES PARA", ramo + " " + kBetween, 152, "1 234.50"),
                    Ctx(), r);
    // The slot comes from the ramo's name, so that the same checks serve Alhajas in slot 0 and
    // Plata in slot 1.
    const auto& rec = *r.Records[DailyRamoIndex(ramo)];
    EXPECT_EQ(rec.Get("TOTAL_REFRENDO_AUT_F23"), 1234.5);
    EXPECT_EQ(rec.Get("REP_CONTRATO_CFDI"), 1234.5);
    // The one value that depends on the ramo: 1234.5 for Alhajas and 0 for Plata, although both
    // files hold the same lines.
    EXPECT_EQ(rec.Get("TOTAL_DEPOSITO_BANCARIO_F23"), deposit) << ramo;
    EXPECT_EQ(rec.F23, 1);
  }
  // Format 31: cell 2 as it is (an inner blank makes 0).
  TKVRDailyReading p;
  // The title has no date after "entre", only after "y el", which is where the portfolio looks
  // first.
  ReadDailyReport("f31.csv", FixedReport("FORMATO 31", "HISTORICO DE COLOCACION NETA Y TOTAL",
                                         "Varios al y el 01/12/2020", 24, "750.25"), Ctx(), p);
  EXPECT_EQ(p.Records[2]->Get("CARTERA_BOVEDA"), 750.25);
  EXPECT_EQ(p.Records[2]->Get("CARTERA_VENCIDOS"), 750.25);
  EXPECT_EQ(p.Records[2]->F31, 1);
  // Format 23A: each ramo its cell, 20 to 22 summed; 44 lines change nothing.
  TKVRDailyReading a;
  // The title names no ramo, because one file serves all five. Behind the label the cells are 1,
  // "3 0", 4, 5 and 2, with the blank dropped from the second one.
  ReadDailyReport("f23a.csv", FixedReport("FORMATO 23A", "RESUMEN DE OPERACIONES CONSOLIDADO", kBetween, 45,
                                          "1,3 0,4,5,2"), Ctx(), a);
  // Written in slot order, which is not the file's order: the cells run Alhajas, Relojes, Varios,
  // Autos, Plata. Relojes in slot 3 thus gets 30 and Plata in slot 1 gets 2.
  const double cells[5] = {1, 2, 4, 30, 5};  // Alhajas, Plata, Varios, Relojes, Autos
  for (int k = 0; k < 5; ++k) {
    ASSERT_TRUE(a.Records[k]);
    EXPECT_EQ(a.Records[k]->Get("TOTAL_LIQUIDACION_NOR_F23"), cells[k]);
    // Three equal lines are added up, so Relojes has 90 and Alhajas 3.
    EXPECT_EQ(a.Records[k]->Get("TOTAL_APARTADOS_F23"), 3 * cells[k]);
    EXPECT_EQ(a.Records[k]->F23A, 1);
    EXPECT_EQ(a.Records[k]->LastStatus, "\r\rARCHIVOS PROCESADOS\rFORMATO 23A Resumen formato 23A");
  }
  TKVRDailyReading s;
  // One line short of the 45 above, and not even the lines that are present are taken over.
  ReadDailyReport("f23a.csv", FixedReport("FORMATO 23A", "RESUMEN DE OPERACIONES CONSOLIDADO", kBetween, 44, "1,1,1,1,1"),
                  Ctx(), s);
  for (int k = 0; k < 5; ++k) EXPECT_FALSE(s.Records[k]);
  // Only the ramos the branch works get a record from it.
  TKVRDailyLoadContext two = Ctx();
  // Alhajas and Autos only, the first and the last slot.
  two.Works = {true, false, false, false, true};
  TKVRDailyReading w;
  ReadDailyReport("f23a.csv", FixedReport("F", "RESUMEN DE OPERACIONES CONSOLIDADO", kBetween, 45, "1,1,1,1,1"), two, w);
  EXPECT_TRUE(w.Records[0] && w.Records[4] && !w.Records[1] && !w.Records[2] && !w.Records[3]);
}

// The sale type stands in title5 next to the ramo and the dates, and it decides which columns the
// amounts go to.
std::string Sales(const std::string& type, const std::vector<std::string>& data) {
  return Report("FORMATO 5.1", "REMANENTES DE VENTAS POR PERIODO", "TIPO DE VENTA " + type + " Alhajas " + kBetween, data);
}

// Four files go into one reading, because totals build up across files. NORMAL and MISMO share the
// normal columns, and the layaway reports have their own.
TEST(DailyReports, SalesKeepTheirRowsAndTotalsByType) {
  TKVRDailyReading r;
  const TKVRDailyLoadContext c = Ctx();
  ReadDailyReport("n.csv", Sales("NORMAL", {"A1,0,0,100,0,10,3,1.6,0", "TOTAL:,0,0,100,0,10,3,1.6,0,5"}), c, r);
  ReadDailyReport("m.csv", Sales("MISMO", {"TOTAL:,0,0,50,0,5,0,0.8,0,5"}), c, r);
  ReadDailyReport("a.csv", Sales("APARTADO", {"TOTAL:,0,0,70,0,0,0,1,0"}), c, r);
  ReadDailyReport("b.csv", Sales("APARTADO", {"TOTAL:,0,0,20,0,0,0,2,0"}), c, r);
  const auto& rec = *r.Records[0];
  // 100 from the first file and 50 from the second.
  EXPECT_EQ(rec.Get("VENTAS_CAPITAL_NORMAL"), 150);   // two normal reports add
  // Cell 6 alone: 10 + 5. With the 5 in cell 10 of both files it would be 25.
  EXPECT_EQ(rec.Get("VENTAS_INTERES_NORMAL"), 15);    // cell 10 not from 01/12/2016
  // 20, not 90: the 70 of the first layaway file is overwritten.
  EXPECT_EQ(rec.Get("VENTAS_CAPITAL_APARTADO"), 20);  // the second layaway report replaces
  // 1 + 2, both layaway files together.
  EXPECT_EQ(rec.Get("VENTAS_IVA_APARTADO"), 3);       // ... but adds its VAT
  // The overall capital is 150 normal plus 20 layaway, so it follows the replaced value and not
  // the sum of the files.
  EXPECT_EQ(rec.Get("VENTAS_CAPITAL"), 170);
  // Only the contract row A1 is kept as a sale; the four TOTAL rows feed the totals and leave no
  // row.
  ASSERT_EQ(r.Sales.size(), 1u);
  EXPECT_EQ(r.Sales[0].TipoVenta, "Ventas Normal");
  EXPECT_EQ(r.Sales[0].Contrato, "A1");
  // Cell 7 of the A1 row.
  EXPECT_EQ(r.Sales[0].Comision, 3);

  TKVRDailyReading old;
  ReadDailyReport("n.csv", Report("F", "REMANENTES DE VENTAS POR PERIODO",
                                  "TIPO DE VENTA NORMAL Alhajas entre el 30/11/2016 y el 30/11/2016",
                                  {"TOTAL:,0,0,0,0,10,0,0,0,5.00"}),
                  Ctx("20161130"), old);
  // On the last day of the older rule cell 10 still counts: 10 + 5 = 15.
  EXPECT_EQ(old.Records[0]->Get("VENTAS_INTERES_NORMAL"), 15);
}

// The age of a sale is the distance between two date cells: 11 and 12 from December 2016 on, 12
// and 13 before. From 19/11/2020 to 01/12/2020 are 12 days and count as one-day, from 13/11/2020
// are 18 and do not.
TEST(DailyReports, TheOneDayRuleMovesLaboratorySalesEitherSideOfDecember2016) {
  struct Case {
    const char* day;
    const char* shown;
    const char* row;  // cells 11 to 13
    // Capital of one row that moves to the one-day columns, 0 when the row is too old or has no
    // date.
    double oneDayCapital;
  } cases[] = {
      {"20201201", "01/12/2020", "01/12/2020,13/11/2020,x", 0},    // 18 days: not one day
      {"20201201", "01/12/2020", "01/12/2020,20/11/2020,x", 100},  // 11 days
      {"20201201", "01/12/2020", "01/12/2020,19/11/2020,x", 100},  // 12 days
      {"20161130", "30/11/2016", "x,10/11/2016,01/11/2016", 100},  // before: cells 12 and 13
      {"20161130", "30/11/2016", "x,01/11/2016,01/10/2016", 0},
      {"20201201", "01/12/2020", "01/12/2020,,x", 0},              // cell 12 empty: not read
  };
  for (const auto& c : cases) {
    TKVRDailyReading r;
    // The title has to show the day of the context; otherwise the file would give a message and no
    // record to look at below.
    const std::string between = std::string("entre el ") + c.shown + " y el " + c.shown;
    ASSERT_TRUE(ReadDailyReport("f.csv", Report("F", "REMANENTES DE VENTAS POR PERIODO",
                                                "TIPO DE VENTA FUNDICION Alhajas " + between,
                                                {std::string("L1,0,150,100,0,20,10,8,5,0,") + c.row,
                                                 std::string("TOTAL:,0,150,100,0,20,10,8,5,0,") + c.row}),
                                Ctx(c.day), r)) << r.Error;
    const auto& rec = *r.Records[0];
    // The TOTAL row carries the same date cells as L1 and is tested like it, so the moved amount
    // is 200 for a capital of 100.
    const double once = c.oneDayCapital ? 2 : 0;  // both rows count
    EXPECT_EQ(rec.Get("VENTAS_CAPITAL_FUNDICION_UN_DIA"), once * 100) << c.row;
    EXPECT_EQ(rec.Get("VENTAS_CAPITAL_UN_DIA"), once * 100) << c.row;
    // What moved is taken off the total, so the one-day cases end at 100 - 200 = -100 and the
    // others keep 100.
    EXPECT_EQ(rec.Get("VENTAS_CAPITAL_FUNDICION"), 100 - once * 100) << c.row;
    EXPECT_EQ(rec.Get("VENTA_LABORATORIO_CAPITAL_UN_DIA"), once * 100) << c.row;
    EXPECT_EQ(r.Sales.size(), 1u);
    // The title says FUNDICION, but the kept row bears the laboratory name.
    EXPECT_EQ(r.Sales[0].TipoVenta, "Ventas Laboratorio");
  }
  // A date cell that is no date stops the reading, naming file and line.
  TKVRDailyReading bad;
  // The text stands in cell 11, the first date cell read for a 2020 day. Unlike the empty cell in
  // the table above, a filled cell that cannot be read is an error, and the call returns false.
  EXPECT_FALSE(ReadDailyReport("fundicion.csv", Report("F", "REMANENTES DE VENTAS POR PERIODO",
                                                       "TIPO DE VENTA FUNDICION Alhajas " + kBetween,
                                                       {"L1,0,0,0,0,0,0,0,0,0,ayer,01/12/2020,x"}),
                               Ctx(), bad));
  EXPECT_EQ(bad.Error, "Error en el archivo fundicion.csv, línea 9: 'ayer' no es una fecha válida");
}

// The loan total comes from the last line, and rows marked as one-day in cell 9 are subtracted
// once the whole file is read. The mark counts here in lower case and with blanks around it.
TEST(DailyReports, OneDayLoansLeaveTheLoansAtTheEndOfTheFile) {
  TKVRDailyReading r;
  ReadDailyReport("e.csv", Report("F", "REPORTE DE PRESTAMOS", "Autos " + kBetween,
                                  {"1,0,0,500,500,0,0,0,NORMA", "2,0,0,300,300,0,0,0, diari ", "T,0,0,800,800,0,0,0,"}),
                  Ctx(), r);
  // 800 on the last line less the 300 of the marked row.
  EXPECT_EQ(r.Records[4]->Get("EGRESOS_EMPENO"), 500);
  EXPECT_EQ(r.Records[4]->Get("EGRESOS_EMPENO_UN_DIA"), 300);
  EXPECT_EQ(r.Records[4]->Get("VENTAS_CAPITAL_UN_DIA"), 0);
  // Looks into Values itself, because the number 0 from Get does not show that the column was set.
  EXPECT_TRUE(r.Records[4]->Values.count("VENTAS_CAPITAL_UN_DIA"));  // written as 0, not left null
}

// Format61 switches the same file between two outcomes: VAT taken over under the kind "Ventas
// Normal 6.1", or no VAT under the plain kind "Formato 6.1".
TEST(DailyReports, TheSalesTaxReportCountsOnlyForListedCompanies) {
  for (const bool listed : {false, true}) {
    TKVRDailyLoadContext c = Ctx();
    c.Format61 = listed;
    TKVRDailyReading r;
    ReadDailyReport("v.csv", Report("FORMATO 6.1", "REPORTE DE VENTAS POR PERIODO PARA EL RAMO PRENDARIO",
                                    "TIPO DE VENTA NORMAL Alhajas " + kBetween,
                                    {"A1,0,0,0,0,0,0,9", "TOTAL:,0,0,0,0,0,0,4.5"}),
                    c, r);
    // 4.5 is cell 8 of the TOTAL row alone; adding the contract row would give 13.5.
    EXPECT_EQ(r.Records[0]->Get("VENTAS_IVA_NORMAL"), listed ? 4.5 : 0);
    // The contract row A1 is not kept in either case, unlike in the sales reports.
    EXPECT_TRUE(r.Sales.empty());
    EXPECT_NE(r.Records[0]->LastStatus.find(listed ? "Ventas Normal 6.1" : "Formato 6.1"), std::string::npos);
  }
}

TEST(DailyReports, KeptRecordsAreNotTouchedAndTheSampleKindsAllRead) {
  TKVRDailyLoadContext c = Ctx();
  // Marks slot 0, Alhajas, as a record the load has to leave alone.
  c.Kept[0] = true;
  TKVRDailyReading r;
  ASSERT_TRUE(ReadDailyArchive(DailySampleArchive(DailySampleKinds(kDay, "Alhajas")), c, r)) << r.Error;
  // The files are passed over without a record and without a message, and the archive as a whole
  // still succeeds.
  EXPECT_FALSE(r.Records[0]);
  EXPECT_TRUE(r.Messages.empty());
  TKVRDailyReading all;
  ASSERT_TRUE(ReadDailyArchive(DailySampleArchive(DailySampleKinds(kDay, "Relojes")), Ctx(), all)) << all.Error;
  // Relojes is slot 3.
  ASSERT_TRUE(all.Records[3]);
  // Every sample file was read into the ramo's record, 23A included.
  EXPECT_EQ(all.Records[3]->F23 + all.Records[3]->F23A + all.Records[3]->F31, 3);
  // Searched with a blank in front, since a kind follows its format label in the status. The
  // search minds case, so "Formato 6.1" is not found in the label "FORMATO 6.1".
  for (const char* kind : {"Refrendo Extemporaneo", "Abonos", "Ventas Normal", "Venta Laboratorio", "Apartados Liquidados",
                           "Cartera", "Resumen formato 23", "Formato 6.1", "Apartados"})
    EXPECT_NE(all.Records[3]->LastStatus.find(std::string(" ") + kind), std::string::npos) << kind;
}

// The three cases fail at different points: the bytes are no archive, an entry is no text, and an
// entry's name leads out of its folder. Each makes the call return false with its reason in Error.
TEST(DailyReports, HostileArchivesAreRefused) {
  TKVRDailyReading r;
  EXPECT_FALSE(ReadDailyArchive("esto no es un zip", Ctx(), r));
  EXPECT_EQ(r.Error, "Archivo ZIP Inválido...");
  TKVRDailyReading junk;
  // The length 5 is given because the third byte is zero; without it the string would end after
  // "PK".
  EXPECT_FALSE(ReadDailyArchive(DailySampleArchive({{"basura.csv", std::string("PK\0\x01\x02", 5)}}), Ctx(), junk));
  EXPECT_EQ(junk.Error, "Error en el archivo basura.csv: no es un reporte de texto");
  TKVRDailyReading trav;
  // The name alone is enough to refuse the archive, with the same message as bytes that are no
  // ZIP.
  EXPECT_FALSE(ReadDailyArchive(DailySampleArchive({{"../../fuera.csv", "x"}}), Ctx(), trav));
  EXPECT_EQ(trav.Error, "Archivo ZIP Inválido...");
}

}  // namespace
}  // namespace kvr
