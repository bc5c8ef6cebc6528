#include "pawnshop/closing/KVRDailyReportSamples.h"

#include <cstdio>

#include "core/foundation/KVR.Streams.h"
#include "core/foundation/KVR.Zip.h"
#include "pawnshop/closing/KVRDailyReports.h"

namespace kvr {

namespace {

std::string Shown(const std::string& day) { return DailyShownDate(day); }

// No thousands separator is written, since a comma would split the amount into two cells.
std::string Amount(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// Head, two free lines, the two title lines, three free lines.
std::string Head(const std::string& day, const std::string& format, const std::string& title,
                 const std::string& second) {
  return "Fecha: " + Shown(day) + "   " + format + "\nCASA DE EMPENO DEMO\n\n" + title + "\n" + second +
         "\n\n\n\n";
}

// Both ends are the same day; the reader takes the date that follows "entre el" and compares it
// with the day being loaded.
std::string Between(const std::string& day) { return "entre el " + Shown(day) + " y el " + Shown(day); }

// A line of `cells` cells, the given ones filled.
std::string Line(int cells, std::initializer_list<std::pair<int, std::string>> values) {
  // Cells not given hold "0.00", not an empty text. Cell numbers start at 1 and must not exceed
  // `cells`, as the index is not checked: three cells with {2, "5.00"} give "0.00,5.00,0.00".
  std::vector<std::string> c(static_cast<std::size_t>(cells), "0.00");
  for (const auto& [k, v] : values) c[static_cast<std::size_t>(k - 1)] = v;
  std::string out;
  for (std::size_t k = 0; k < c.size(); ++k) out += (k ? "," : "") + c[k];
  return out + "\n";
}

// A fixed-line report of `lines` lines, cell 2 of the given lines filled
// (the consolidated summary fills every ramo's cell alike).
std::string FixedLines(int lines, const std::vector<std::pair<int, double>>& values) {
  std::string out;
  for (int n = 9; n <= lines; ++n) {
    std::string v = "0.00";
    for (const auto& [line, value] : values)
      if (line == n) v = Amount(value);
    // The amount is repeated in cells 2 to 6, the range from which the reader picks each ramo's
    // figure of the consolidated summary.
    out += "Renglon " + std::to_string(n) + "," + v + "," + v + "," + v + "," + v + "," + v + "\n";
  }
  return out;
}

// Title has to contain a phrase by which the reader knows the kind, and Prefix supplies the sale
// type where the title alone does not. File also decides the rows: a name that begins with
// "ventas" gets a sale line and a total.
struct TKindSample {
  const char* File;
  const char* Format;
  const char* Title;
  const char* Prefix;  // before the ramo on the second title line
};
const TKindSample kKinds[] = {
    {"refrendo_ext", "FORMATO 1.1", "REPORTE DE RENOVACIONES EXTEMPORANEAS POR PERIODO", ""},
    {"refrendo_aut", "FORMATO 2.1", "REPORTE DE RENOVACIONES AUTOMATICAS POR PERIODO", ""},
    {"liquidacion_nor", "FORMATO 3.1", "REPORTE DE LIQUIDACIONES POR PERIODO", ""},
    {"liquidacion_ext", "FORMATO 3.2", "REPORTE DE LIQUIDACIONES EXTEMPORANEAS POR PERIODO", ""},
    {"apartados", "FORMATO 74", "REPORTE DE CONVENIOS DE APARTADO", ""},
    {"egresos_empeno", "FORMATO 4.1", "REPORTE DE PRESTAMOS POR PERIODO", ""},
    {"egresos_remanente", "FORMATO 5", "REPORTE DE REMANENTES PAGADOS", ""},
    {"amortizaciones_lp", "FORMATO 11", "DETALLADO DE AMORTIZACIONES A PRESTAMOS A LARGO PLAZO", ""},
    {"refrendo_nor", "FORMATO 1.2", "REPORTE DE RENOVACIONES POR PERIODO", ""},
    {"abonos", "FORMATO 12", "REPORTE DE PAGOS A CUENTA POR PERIODO", ""},
    {"reposicion", "FORMATO 13", "REPORTE DE REPOSICIONES DE CONTRATO", ""},
    {"devoluciones", "FORMATO 14", "REPORTE DE DEVOLUCION DE PAGOS A CUENTA", ""},
    {"desempeno_lp", "FORMATO 40", "DETALLADO DE DESEMPENOS DE PRESTAMOS A LARGO PLAZO", ""},
    {"prestamo_lp", "FORMATO 72", "DETALLADO DE PRESTAMOS LARGO PLAZO", ""},
    {"devolucion_apartados", "FORMATO 73", "REPORTE DE PAGO DE DEVOLUCIONES DE APARTADO", ""},
    {"apartados_liquidados", "FORMATO 74", "REPORTE DE CONVENIOS DE APARTADO LIQUIDADOS", ""},
    {"ventas_normal", "FORMATO 5.1", "REPORTE DE REMANENTES DE VENTAS POR PERIODO", "TIPO DE VENTA NORMAL "},
    {"ventas_mismo", "FORMATO 5.1", "REPORTE DE REMANENTES DE VENTAS POR PERIODO", "TIPO DE VENTA MISMO "},
    {"ventas_apartado", "FORMATO 5.1", "REPORTE DE REMANENTES DE VENTAS POR PERIODO", "TIPO DE VENTA APARTADO "},
    {"ventas_internet", "FORMATO 5.1", "REPORTE DE REMANENTES DE VENTAS POR PERIODO", "TIPO DE VENTA PORINTERNET "},
    {"ventas_fundicion", "FORMATO 5.1", "REPORTE DE REMANENTES DE VENTAS POR PERIODO", "TIPO DE VENTA FUNDICION "},
    {"ventas61_normal", "FORMATO 6.1", "REPORTE DE VENTAS POR PERIODO PARA EL RAMO PRENDARIO", "TIPO DE VENTA NORMAL "},
    {"ventas61_apartado", "FORMATO 6.1", "REPORTE DE VENTAS POR PERIODO PARA EL RAMO PRENDARIO", "TIPO DE VENTA APARTADO "},
    {"ventas61_internet", "FORMATO 6.1", "REPORTE DE VENTAS POR PERIODO PARA EL RAMO PRENDARIO", "TIPO DE VENTA PORINTERNET "},
    {"ventas61_fundicion", "FORMATO 6.1", "REPORTE DE VENTAS POR PERIODO PARA EL RAMO PRENDARIO", "TIPO DE VENTA FUNDICION "},
};

std::string Portfolio(const std::string& day, const std::string& ramo, double colocacion, double boveda) {
  return Head(day, "FORMATO 31", "REPORTE HISTORICO DE COLOCACION NETA Y TOTAL", "Ramo " + ramo + " al dia y el " + Shown(day)) +
         FixedLines(30, {{19, colocacion}, {21, boveda}, {23, 0}, {24, 0}});
}

// The length of 152 lines matters: that is the last line the reader takes a value from in format
// 23.
std::string Summary23(const std::string& day, const std::string& ramo) {
  return Head(day, "FORMATO 23", "RESUMEN DE OPERACIONES PARA EL RAMO", ramo + " " + Between(day)) +
         FixedLines(152, {});
}

std::string Summary23A(const std::string& day, const std::vector<std::pair<int, double>>& lines) {
  return Head(day, "FORMATO 23A", "RESUMEN DE OPERACIONES CONSOLIDADO", "Todos los ramos " + Between(day)) +
         FixedLines(45, lines);
}

}  // namespace

std::vector<TKVRDailySampleReport> DailySampleKinds(const std::string& day, const std::string& ramo) {
  std::vector<TKVRDailySampleReport> out;
  for (const auto& k : kKinds) {
    std::string text = Head(day, k.Format, k.Title, std::string(k.Prefix) + "Ramo " + ramo + " " + Between(day));
    const bool sales = std::string(k.File).rfind("ventas", 0) == 0;
    // Cells 12 and 13 are emptied because the reader parses the date cells of foundry sales only
    // when both are filled; "0.00" there would stop the whole archive as an invalid date.
    if (sales) text += Line(13, {{1, "C-0001"}, {12, ""}, {13, ""}});
    // In a sales report this is the "TOTAL:" line, from which the record's amounts come; in the
    // other kinds it is a plain row of zeros.
    text += Line(13, {{1, sales ? "TOTAL:" : "0.00"}, {12, ""}, {13, ""}});
    out.push_back({std::string(k.File) + "_" + ramo + ".csv", text});
  }
  out.push_back({"f23_" + ramo + ".csv", Summary23(day, ramo)});
  out.push_back({"f31_" + ramo + ".csv", Portfolio(day, ramo, 0, 0)});
  out.push_back({"f23a.csv", Summary23A(day, {})});
  return out;
}

std::vector<TKVRDailySampleReport> DailySampleReports(const TKVRDailySampleDay& d) {
  std::vector<TKVRDailySampleReport> out;
  const int n = d.LoansOnly ? 0 : d.SalesRows;
  const double renewal = d.LoansOnly ? 0 : 1000, redemption = d.LoansOnly ? 0 : 2000;
  // Per ramo: a renewal of 1000 (yield 100, VAT 16), a redemption of 2000
  // (yield 200, VAT 32), loans of 500 and of 300 in one day, n sales of 400
  // (interest 50, commission 30, VAT 8).
  const double ventas = 488.0 * n, ingresos = (d.LoansOnly ? 0 : 116 + 2232) + ventas, egresos = 800;
  for (int r = 0; r < 5; ++r) {
    if (!d.Ramos[static_cast<std::size_t>(r)]) continue;
    const std::string ramo = kDailyRamos[static_cast<std::size_t>(r)];
    const std::string title2 = "Ramo " + ramo + " " + Between(d.Day);
    if (!d.LoansOnly) out.push_back({"refrendo_nor_" + ramo + ".csv",
                   Head(d.Day, "FORMATO 1.2", "REPORTE DE RENOVACIONES POR PERIODO", title2) +
                       Line(13, {{1, "1000.00"}, {2, "100.00"}, {9, "16.00"}, {10, "116.00"}})});
    if (!d.LoansOnly) out.push_back({"liquidacion_nor_" + ramo + ".csv",
                   Head(d.Day, "FORMATO 3.1", "REPORTE DE LIQUIDACIONES POR PERIODO", title2) +
                       Line(13, {{2, "2000.00"}, {3, "200.00"}, {10, "32.00"}, {11, "232.00"}})});
    // The reader overwrites the loan amount with each row, so the total line must come last to
    // leave 800. The "DIARI" row is also added up as a one-day loan, which splits the 800 into 500
    // and 300; the total's empty cell 9 keeps it out of that sum.
    out.push_back({"egresos_empeno_" + ramo + ".csv",
                   Head(d.Day, "FORMATO 4.1", "REPORTE DE PRESTAMOS POR PERIODO", title2) +
                       Line(9, {{4, "500.00"}, {5, "500.00"}, {9, "NORMA"}}) +
                       Line(9, {{4, "300.00"}, {5, "300.00"}, {9, "DIARI"}}) +
                       Line(9, {{1, "TOTAL"}, {4, "800.00"}, {5, "800.00"}, {9, ""}})});
    std::string sales = Head(d.Day, "FORMATO 5.1", "REPORTE DE REMANENTES DE VENTAS POR PERIODO",
                             "TIPO DE VENTA NORMAL " + title2);
    for (int k = 0; k < n; ++k) {
      char contract[32];
      // The contract is the ramo's initial and a running number, such as "V-000001" for the first
      // sale of Varios.
      std::snprintf(contract, sizeof contract, "%c-%06d", ramo[0], k + 1);
      sales += Line(10, {{1, contract}, {4, "400.00"}, {6, "50.00"}, {7, "30.00"}, {8, "8.00"}, {9, "0.00"}});
    }
    sales += Line(10, {{1, "TOTAL:"}, {4, Amount(400.0 * n)}, {6, Amount(50.0 * n)}, {7, Amount(30.0 * n)},
                       {8, Amount(8.0 * n)}, {9, "0.00"}, {10, "0.00"}});
    if (!d.LoansOnly) out.push_back({"ventas_normal_" + ramo + ".csv", sales});
    out.push_back({"f23_" + ramo + ".csv", Summary23(d.Day, ramo)});
    const double previous = d.PreviousPortfolio[static_cast<std::size_t>(r)];
    // With three sales the net placement is 1000 + 800 - 2000 - 1200 = -1400 and the portfolio is
    // the previous one less 2400. With loans only, the two are 800 and the previous one plus 800.
    out.push_back({"f31_" + ramo + ".csv", Portfolio(d.Day, ramo, renewal + 800 - redemption - 400.0 * n, previous + 800 - redemption - 400.0 * n)});
  }
  // One summary serves all ramos because each ramo worked has the same movements. The line numbers
  // are those of the reader's own table: 11 redemptions, 13 renewals, 18 sales, 25 income, 37
  // outgoings and 39 the difference.
  if (d.With23A)
    out.push_back({"f23a.csv", Summary23A(d.Day, {{11, d.LoansOnly ? 0 : 2232}, {13, d.LoansOnly ? 0 : 116}, {18, ventas}, {25, ingresos},
                                                  {37, egresos}, {39, ingresos - egresos}})});
  return out;
}

std::string DailySampleArchive(const std::vector<TKVRDailySampleReport>& reports) {
  TKVRMemoryStream zip;
  // The order of the entries does not matter to the reader, which sorts them by name.
  for (const auto& r : reports) {
    TKVRMemoryStream entry(r.Text);
    AddStreamToZip(entry, r.Name, zip);
  }
  return zip.Data();
}

}  // namespace kvr
