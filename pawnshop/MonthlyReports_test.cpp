// The monthly report archive read in memory: the column and number rules,
// the 34 titles (format 5's split, both spellings of 25 b, the S/N title's
// trailing blank), the ramo word (the last one named wins), the flags set
// for one ramo or for all but one, the totals lines (only the first upper
// case one), formats 1.1 LP and 2.1 LP, format 31's line numbers, the VAT of
// the yield with and without the company's switch, the missing-format list,
// the period check, and hostile archives refused or read safely.
#include <gtest/gtest.h>

#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pawnshop/KVRMonthlyReports.h"

namespace kvr {
namespace {

// A report as the pawn system writes it: three heading lines, the title on
// lines 4 and 5, three more heading lines, then the data lines from line 9.
std::string Report(const std::string& title4, const std::string& title5,
                   const std::vector<std::string>& data) {
  std::string text = "Empresa\r\nSucursal\r\n\r\n" + title4 + "\r\n" + title5 + "\r\nx\r\ny\r\nz\r\n";
  for (const auto& line : data) text += line + "\r\n";
  return text;
}

TKVRMonthlyReading Read(const std::vector<std::string>& reports, bool sw = false) {
  TKVRMonthlyReading r;
  for (const auto& text : reports) ReadMonthlyReport(text, sw, r);
  return r;
}

// An archive made with libzip itself, all entries at once (many entries stay
// cheap).
std::string Zip(const std::vector<std::pair<std::string, std::string>>& entries) {
  const auto file = std::filesystem::temp_directory_path() /
                    ("monthly_" + std::to_string(::getpid()) + ".zip");
  int err = 0;
  zip_t* za = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  EXPECT_NE(za, nullptr);
  for (const auto& [name, content] : entries) {
    zip_source_t* src = zip_source_buffer(za, content.data(), content.size(), 0);
    EXPECT_GE(zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE), 0) << name;
  }
  EXPECT_EQ(zip_close(za), 0);
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(file);
  return bytes;
}

TEST(MonthlyReports, ColumnsAndNumbers) {
  const struct {
    const char* line;
    int column;
    const char* expected;
  } columns[] = {{"a,b,c", 1, "a"}, {"a,b,c", 3, "c"}, {"a,b,c", 4, ""}, {"a,b,c", 0, "0"},
                 {"a,,c", 2, ""},   {"a,b,c", -1, ""}, {"abc", 1, "abc"}, {"\"1,234.50\"", 1, "\"1"}};
  for (const auto& c : columns) EXPECT_EQ(MonthlyColumn(c.line, c.column), c.expected) << c.line << c.column;
  const struct {
    const char* text;
    double expected;
  } numbers[] = {{"12.5", 12.5}, {"  -3.25 ", -3.25}, {"", 0},     {"1,234.50", 0}, {"\"1", 0},
                 {"234.50\"", 0}, {"abc", 0},         {"1e3", 1000}, {"inf", 0},     {"1.2.3", 0}};
  for (const auto& n : numbers) EXPECT_DOUBLE_EQ(MonthlyNumber(n.text), n.expected) << n.text;
}

TEST(MonthlyReports, TitlesNameTheFormatAndTheRamo) {
  const struct {
    const char* title;
    const char* format;
    int ramo;
  } cases[] = {
      {"REPORTE MENSUAL DE PRESTAMOS EFECTUADOS MES DE JULIO ramo alhajas", "Formato 1", 0},
      {"Reporte mensual de prestamos a largo plazo Plata", "Formato 1 LP", 1},
      {"REPORTE MENSUAL DE REMANENTES DE PRENDAS VENDIDAS Varios TIPO DE VENTA TODO", "Formato 5 IVA rendimiento comisiones", 2},
      {"REPORTE MENSUAL DE REMANENTES DE PRENDAS VENDIDAS Varios TIPO DE VENTA FUNDICION", "Formato 5 Fundicion", 2},
      {"EXISTENCIA PRENDARIA VENCIDO (REAL TOTAL) autos", "Formato 25 b", 3},
      {"EXISTENCIA PRENDARIA VENCIDO(REAL TOTAL) relojes", "Formato 25 b", 4},
      {"REPORTE DE SEGUIMIENTO DE REMANENTES PARA EL RAMO PRENDARIO Alhajas", "Formato S/N", 0},
      {"REPORTE DE SEGUIMIENTO DE REMANENTES PARA EL RAMO PRENDARIO", "", -1},
      // The last word named wins: a Varios report that mentions plata too.
      {"RESUMEN DE OPERACIONES PARA EL RAMO PRENDARIO plata y varios", "Formato 23", 2},
      {"REPORTE DE - CONVENIOS DE APARTADO - alhajas", "Formato 77", 0},
      {"un titulo cualquiera", "", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MonthlyReportFormat(c.title), c.format) << c.title;
    EXPECT_EQ(MonthlyReportRamo(c.title), c.ramo) << c.title;
  }
  // The title is line 4 and line 5 joined by one blank.
  const auto ok = Read({Report("  RESUMEN DE OPERACIONES PARA EL  ", "RAMO PRENDARIO ALHAJAS ", {""})});
  EXPECT_TRUE(ok.Has("ALHAJAS_F23"));
  EXPECT_TRUE(Read({Report("RESUMEN DE OPERACIONES PARA", "EL RAMO PRENDARIO", {""})}).Flags.empty())
      << "a ramo-less title sets no by-ramo flag";
}

TEST(MonthlyReports, FlagsByRamoAndForAllButOne) {
  EXPECT_TRUE(Read({Report("RESUMEN DE OPERACIONES PARA EL RAMO PRENDARIO", "Plata", {})}).Flags.empty())
      << "eight lines set nothing";
  const auto r72 = Read({Report("REPORTE DE CONVENIOS DE APARTADO LIQUIDADOS", "Alhajas", {""})});
  for (const char* f : {"ALHAJAS_F72", "PLATA_F72", "AUTOS_F72", "RELOJES_F72"}) EXPECT_TRUE(r72.Has(f)) << f;
  EXPECT_FALSE(r72.Has("VARIOS_F72"));
  const auto lp = Read({Report("REPORTE MENSUAL DE PRESTAMOS A LARGO PLAZO", "Plata", {"x"})});
  for (const char* f : {"PLATA_F1_LP", "VARIOS_F1_LP", "AUTOS_F1_LP", "RELOJES_F1_LP"}) EXPECT_TRUE(lp.Has(f)) << f;
  EXPECT_FALSE(lp.Has("ALHAJAS_F1_LP"));
  const auto f5 = Read({Report("REPORTE MENSUAL DE REMANENTES DE PRENDAS VENDIDAS", "Plata", {"TOTALES,1,2,3,4,5,6"})});
  EXPECT_TRUE(f5.Flags.empty()) << "format 5 of the foundry sets nothing";
  EXPECT_TRUE(f5.Values.empty());
  const auto f0 = Read({Report("PASE A VENTA DE COMPRA DE ORO POR PARTIDA", "", {""})});
  EXPECT_TRUE(f0.Has("F0"));
  EXPECT_TRUE(Read({Report("REPORTE DE EXISTENCIA PRENDARIA EN VENTA (REAL TOTAL)", "x", {""})}).Flags.empty())
      << "no ramo, a by-ramo format: nothing";
}

TEST(MonthlyReports, ValuesOfTotalsLinesAndFixedLines) {
  const auto f1 = Read({Report("REPORTE MENSUAL DE PRESTAMOS EFECTUADOS MES DE", "Alhajas",
                               {"Totales,1,2,3,4", "TOTALES,1,2,3,9", "TOTALES,1,2,3,7"})});
  EXPECT_DOUBLE_EQ(f1.Values.at("ALHAJAS_EGRESOS_EMPENO"), 9);
  EXPECT_EQ(f1.Values.size(), 1u);
  const auto f11 = Read({Report("REPORTE DETALLADO DE AMORTIZACIONES A PRESTAMOS A LARGO PLAZO EFECTUADO", "Varios",
                                {"", "", "a,b,c,d,e,6.5,7.5,h,9.5", "x,x,x,x,x,1,1,1,1"})});
  EXPECT_DOUBLE_EQ(f11.Values.at("VARIOS_LP_CAPITAL"), 6.5);
  EXPECT_DOUBLE_EQ(f11.Values.at("VARIOS_LP_RENDIMIENTO"), 7.5);
  EXPECT_DOUBLE_EQ(f11.Values.at("VARIOS_LP_IVA"), 9.5);
  const auto f21 = Read({Report("REPORTE DETALLADO DE DESEMPENOS DE PRESTAMOS A LARGO PLAZO", "Relojes",
                                {"a,b,c,4,5,6,7"})});
  EXPECT_DOUBLE_EQ(f21.Values.at("RELOJES_DESEMPENO_CONTRATO_LP_RENDIMIENTO"), 11);
  std::vector<std::string> lines31(16, "x,0");  // lines 9 to 24
  lines31[21 - 9] = "Boveda,100.25";
  lines31[22 - 9] = "Otra,5";
  lines31[23 - 9] = "EnVenta,20";
  lines31[24 - 9] = "Vencidos,3";
  const auto f31 = Read({Report("HISTORICO DE COLOCACION NETA Y TOTAL", "Autos", lines31)});
  EXPECT_DOUBLE_EQ(f31.Values.at("AUTOS_CARTERA_BOVEDA"), 100.25);
  EXPECT_DOUBLE_EQ(f31.Values.at("AUTOS_CARTERA_VENCIDOS_EN_VENTA"), 20);
  EXPECT_DOUBLE_EQ(f31.Values.at("AUTOS_CARTERA_VENCIDOS"), 3);
  EXPECT_TRUE(f31.Has("AUTOS_F31"));
  // The VAT of the yield sums format 5's c7 and, under the switch, format 6's c8.
  const std::vector<std::string> iva = {
      Report("REPORTE MENSUAL DE REMANENTES DE PRENDAS VENDIDAS", "Alhajas TIPO DE VENTA TODO", {"TOTALES,1,2,3,4,5,10,7,8"}),
      Report("REPORTE MENSUAL DE VENTAS DURANTE EL MES DE", "Alhajas", {"TOTALES,1,2,3,4,5,6,2.5"})};
  EXPECT_DOUBLE_EQ(Read(iva, true).Values.at("ALHAJAS_IVA_RENDIMIENTO"), 12.5);
  const auto off = Read(iva, false);
  EXPECT_DOUBLE_EQ(off.Values.at("ALHAJAS_IVA_RENDIMIENTO"), 10);
  EXPECT_DOUBLE_EQ(off.Values.at("ALHAJAS_COMISION_F5"), 5);
  EXPECT_TRUE(off.Has("ALHAJAS_F6"));
  // A quoted amount with a thousands comma is split and reads 0.
  const auto q = Read({Report("REPORTE MENSUAL DE PRESTAMOS EFECTUADOS MES DE", "Plata", {"TOTALES,1,2,3,\"1,234.50\""})});
  EXPECT_DOUBLE_EQ(q.Values.at("PLATA_EGRESOS_EMPENO"), 0);
  EXPECT_EQ(MonthlyValueColumns().size(), 160u);
}

TEST(MonthlyReports, MissingFormatsOfTheRamosWorked) {
  const auto only23 = Read({Report("RESUMEN DE OPERACIONES PARA EL RAMO PRENDARIO", "Alhajas", {""})});
  const auto lines = MissingMonthlyFormats(only23, {true, false, false, false, false});
  ASSERT_EQ(lines.size(), 32u);
  EXPECT_EQ(lines[0], "Falta Formato 0      PASE A VENTA DE COMPRA DE ORO");
  EXPECT_EQ(lines[1], "Falta Formato 1     REPORTE MENSUAL DE PRESTAMOS ALHAJAS");
  EXPECT_EQ(lines[11], "Falta Formato 6      REPORTE MENSUAL DE VENTAS ALHAJAS");
  EXPECT_EQ(lines[30], "Falta Formato         REPORTE DE SEGUIMIENTO DE REMANENTES   ALHAJAS");
  for (std::size_t k = 1; k < lines.size(); ++k) {
    EXPECT_EQ(lines[k].substr(lines[k].size() - 7), "ALHAJAS") << lines[k];
    EXPECT_EQ(lines[k].find("Formato 23"), std::string::npos);
  }
  EXPECT_EQ(MissingMonthlyFormatsLog(only23, {false, false, false, false, false}), "");
  const auto log = MissingMonthlyFormatsLog(only23, {false, true, false, false, false});
  EXPECT_EQ(log.rfind("Falta Formato 1     REPORTE MENSUAL DE PRESTAMOS PLATA\r\n", 0), 0u) << "no F0 line for Plata";
}

TEST(MonthlyReports, PeriodsAndHostileArchives) {
  const struct {
    const char* year;
    const char* month;
    const char* refusal;
  } periods[] = {{"2018", "06", "Error: No se pueden cargar archivos de este periodo."},
                 {"2018", "07", ""},
                 {"2020", "12", ""},
                 {"2026", "11", ""},
                 {"2018", "", "Debe indicar el año y mes a procesar"},
                 {"", "07", "Debe indicar el año y mes a procesar"},
                 {"2019", "13", "Error: No se pueden cargar archivos de este periodo."},
                 {"2019/../", "01", "Error: No se pueden cargar archivos de este periodo."}};
  for (const auto& p : periods) EXPECT_EQ(MonthlyPeriodRefusal(p.year, p.month), p.refusal) << p.year << p.month;

  const std::string f23 = Report("RESUMEN DE OPERACIONES PARA EL RAMO PRENDARIO", "Autos", {""});
  TKVRMonthlyReading r;
  std::string error;
  // Equal names in different folders are both read; other entries ignored.
  ASSERT_TRUE(ReadMonthlyArchive(
      Zip({{"a/f.csv", f23}, {"b/f.CSV", Report("REPORTE MENSUAL DE VENCIMIENTOS", "Autos", {""})},
           {"leeme.txt", Report("REPORTE MENSUAL DE VENCIMIENTOS", "Plata", {""})}}),
      false, r, error));
  EXPECT_TRUE(r.Has("AUTOS_F23"));
  EXPECT_TRUE(r.Has("AUTOS_F18"));
  EXPECT_FALSE(r.Has("PLATA_F18"));
  // A line of a megabyte and a NUL byte in the text are read as text.
  // (Digits that do not repeat: an honest line, not one that packs a
  // thousand to one.)
  std::string line(1 << 20, '0');
  unsigned seed = 7;
  for (char& c : line) c = static_cast<char>('0' + ((seed = seed * 1103515245u + 12345u) >> 16) % 10);
  std::string big = Report("REPORTE MENSUAL DE PRESTAMOS EFECTUADOS MES DE", "Autos",
                           {line, std::string("TOTALES,1,2,3,4\0x", 17)});
  ASSERT_TRUE(ReadMonthlyArchive(Zip({{"f1.csv", big}}), false, r, error));
  EXPECT_DOUBLE_EQ(r.Values.at("AUTOS_EGRESOS_EMPENO"), 0) << "c5 is missing";
  EXPECT_TRUE(ReadMonthlyArchive(Zip({{"nada.txt", "x"}}), false, r, error));
  EXPECT_TRUE(r.Flags.empty() && r.Values.empty());

  std::vector<std::pair<std::string, std::string>> many;
  for (int k = 0; k < 20000; ++k) many.emplace_back("f" + std::to_string(k) + ".csv", "x");
  const struct {
    const char* what;
    std::string bytes;
  } refused[] = {{"not an archive", f23},
                 {"empty", ""},
                 {"a bomb", Zip({{"ceros.csv", std::string(64u << 20, '0')}})},
                 {"20 000 entries", Zip(many)}};
  for (const auto& c : refused) {
    r = Read({f23});
    EXPECT_FALSE(ReadMonthlyArchive(c.bytes, false, r, error)) << c.what;
    EXPECT_EQ(error, "Archivo ZIP Inválido...") << c.what;
    EXPECT_TRUE(r.Flags.empty()) << c.what;
  }
}

}  // namespace
}  // namespace kvr
