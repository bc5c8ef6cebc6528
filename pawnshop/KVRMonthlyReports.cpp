#include "pawnshop/KVRMonthlyReports.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <utility>

#include "core/foundation/KVR.Zip.h"

namespace kvr {

// The position here is the ramo number used throughout: kRamoWords, OnlyOwnRamo and the works
// array share this order, so 2 means VARIOS in each. The upper-case text also begins the flag and
// value keys.
const std::array<const char*, 5> kMonthlyRamoPrefixes = {"ALHAJAS", "PLATA", "VARIOS", "AUTOS",
                                                         "RELOJES"};

namespace {

// Kept in lower case because MonthlyReportRamo searches a lower-cased title. Same order as
// kMonthlyRamoPrefixes.
constexpr std::array<const char*, 5> kRamoWords = {"alhajas", "plata", "varios", "autos",
                                                   "relojes"};

// Title texts sought in the upper-cased title, the last one found wins.
const std::vector<std::pair<const char*, const char*>> kTitles = {
    {"REPORTE MENSUAL DE PRESTAMOS EFECTUADOS MES DE", "Formato 1"},
    {"REPORTE MENSUAL DE PRESTAMOS A LARGO PLAZO", "Formato 1 LP"},
    {"REPORTE DETALLADO DE AMORTIZACIONES A PRESTAMOS A LARGO PLAZO EFECTUADO", "Formato 1.1 LP"},
    {"REPORTE MENSUAL DE CONTRATOS CON LIQUIDACION NORMAL", "Formato 2 rendimiento"},
    {"REPORTE DETALLADO DE DESEMPENOS DE PRESTAMOS A LARGO PLAZO", "Formato 2.1 desempeno LP"},
    {"REPORTE MENSUAL DE CONTRATOS RENOVADOS DURANTE EL MES DE", "Formato 3 renovaciones normales"},
    {"REPORTE MENSUAL DE RENOVADOS EXTEMPORANEOS DURANTE EL MES DE", "Formato 3B renovaciones extemporaneas"},
    {"REPORTE MENSUAL DE CONTRATOS RENOVADOS DE MANERA AUTOMATICA", "Formato 3C renovaciones automaticas"},
    {"REPORTE MENSUAL DE CONTRATOS CON LIQUIDACION EXTEMPORANEA", "Formato 4 rendimiento"},
    {"REPORTE MENSUAL DE REMANENTES DE PRENDAS VENDIDAS", "Formato 5 IVA rendimiento comisiones"},
    {"HISTORICO DE COLOCACION NETA Y TOTAL", "Formato 31"},
    {"PASE A VENTA DE COMPRA DE ORO POR PARTIDA", "Formato 0"},
    {"REPORTE MENSUAL DE VENTAS DURANTE EL MES DE", "Formato 6"},
    {"RESUMEN DE INTERESES DEVENGADOS PARA EL RAMO", "Formato 7.2"},
    {"PRENDAS QUE HAN PERDIDO SU REMANENTE RAMO PRENDARIO", "Formato 17"},
    {"REPORTE MENSUAL DE REMANENTES PERDIDOS", "Formato 17.1"},
    {"REPORTE MENSUAL DE VENCIMIENTOS", "Formato 18"},
    {"REPORTE MENSUAL DE REMANENTES PAGADOS", "Formato 19"},
    {"REPORTE MENSUAL DE PAGOS A CUENTA PARA EL RAMO PRENDARIO", "Formato 20"},
    {"REPORTE MENSUAL DE DEVOLUCIONES PARA EL RAMO PRENDARIO", "Formato 21"},
    {"REPORTE MENSUAL DE REPOSICIONES DE CONTRATO PARA EL RAMO PRENDARIO", "Formato 22"},
    {"RESUMEN DE OPERACIONES PARA EL RAMO PRENDARIO", "Formato 23"},
    {"REPORTE DE EXISTENCIA PRENDARIA EN OPERACION POR CONTRATO (TOTAL REAL)", "Formato 25 a"},
    {"EXISTENCIA PRENDARIA VENCIDO (REAL TOTAL)", "Formato 25 b"},
    {"EXISTENCIA PRENDARIA VENCIDO(REAL TOTAL)", "Formato 25 b"},
    {"EXISTENCIA PRENDARIA EN PERIODO DE GRACIA (REAL TOTAL)", "Formato 25 c"},
    {"EXISTENCIA PRENDARIA EN VENTA (REAL TOTAL)", "Formato 25 d"},
    {"REPORTE PRENDARIO DE REMANENTES POR PAGAR PARA EL RAMO PRENDARIO", "Formato 28"},
    {"EXISTENCIA PRENDARIA EN VENTA MENSUAL/ANUAL", "Formato 29"},
    {"REPORTE DE CONVENIOS DE APARTADO LIQUIDADOS", "Formato 72"},
    {"REPORTE DE PAGO DE DEVOLUCIONES DE APARTADO", "Formato 73"},
    {"REPORTE DE PAGOS A CUENTA DE - CONVENIOS DE APARTADO -", "Formato 74"},
    {"REPORTE DE - CONVENIOS DE APARTADO -", "Formato 77"},
    {"REPORTE DE SEGUIMIENTO DE REMANENTES PARA EL RAMO PRENDARIO ", "Formato S/N"},
};

// Missing-format lines, in the order they are listed.
const std::vector<std::pair<const char*, const char*>> kMissing = {
    {"F0", "Falta Formato 0      PASE A VENTA DE COMPRA DE ORO"},
    {"_F1", "Falta Formato 1     REPORTE MENSUAL DE PRESTAMOS "},
    {"_F1_LP", "Falta Formato 1     REPORTE MENSUAL DE PRESTAMOS A LARGO PLAZO "},
    {"_F1_1", "Falta Formato 1.1  REPORTE DETALLADO DE AMORTIZACIONES A PRESTAMOS A LARGO PLAZO "},
    {"_F2", "Falta Formato 2     REPORTE MENSUAL DE CONTRATOS CON LIQUIDACION NORMAL "},
    {"_F2_1", "Falta Formato 2.1  REPORTE DETALLADO DE DESEMPENOS DE PRESTAMOS A LARGO PLAZO "},
    {"_F3", "Falta Formato 3     REPORTE MENSUAL DE CONTRATOS RENOVADOS "},
    {"_F3B", "Falta Formato 3B   REPORTE MENSUAL DE RENOVADOS EXTEMPORANEOS "},
    {"_F3C", "Falta Formato 3C   REPORTE MENSUAL DE CONTRATOS RENOVADOS DE MANERA AUTOMATICA "},
    {"_F4", "Falta Formato 4     REPORTE MENSUAL DE CONTRATOS CON LIQUIDACION EXTEMPORANEA "},
    {"_F5", "Falta Formato 5     REPORTE MENSUAL DE REMANENTES DE PRENDAS VENDIDAS "},
    {"_F6", "Falta Formato 6      REPORTE MENSUAL DE VENTAS "},
    {"_F7_2", "Falta Formato 7.2   RESUMEN DE INTERESES DEVENGADOS "},
    {"_F17", "Falta Formato 17    PRENDAS QUE HAN PERDIDO SU REMANENTE "},
    {"_F17_1", "Falta Formato 17.1 REPORTE MENSUAL DE REMANENTES PERDIDOS "},
    {"_F18", "Falta Formato 18    REPORTE MENSUAL DE VENCIMIENTOS "},
    {"_F19", "Falta Formato 19    REPORTE MENSUAL DE REMANENTES PAGADOS "},
    {"_F20", "Falta Formato 20    REPORTE MENSUAL DE PAGOS A CUENTA "},
    {"_F21", "Falta Formato 21    REPORTE MENSUAL DE DEVOLUCIONES "},
    {"_F22", "Falta Formato 22    REPORTE MENSUAL DE REPOSICIONES DE CONTRATO "},
    {"_F23", "Falta Formato 23    RESUMEN DE OPERACIONES "},
    {"_F25a", "Falta Formato 25    REPORTE DE EXISTENCIA PRENDARIA EN OPERACION POR CONTRATO (TOTAL REAL) "},
    {"_F25b", "Falta Formato 25    EXISTENCIA PRENDARIA VENCIDO(REAL TOTAL) "},
    {"_F25c", "Falta Formato 25    EXISTENCIA PRENDARIA EN PERIODO DE GRACIA (REAL TOTAL) "},
    {"_F25d", "Falta Formato 25    EXISTENCIA PRENDARIA EN VENTA (REAL TOTAL) "},
    {"_F28", "Falta Formato 28    REPORTE PRENDARIO DE REMANENTES POR PAGAR "},
    {"_F29", "Falta Formato 29    EXISTENCIA PRENDARIA EN VENTA MENSUAL/ANUAL "},
    {"_F72", "Falta Formato 72    REPORTE DE CONVENIOS DE APARTADO LIQUIDADOS "},
    {"_F73", "Falta Formato 73    REPORTE DE PAGO DE DEVOLUCIONES DE APARTADO "},
    {"_F74", "Falta Formato 74    REPORTE DE PAGOS A CUENTA DE - CONVENIOS DE APARTADO - "},
    {"_F77", "Falta Formato 77    REPORTE DE - CONVENIOS DE APARTADO - "},
    {"_FSN", "Falta Formato         REPORTE DE SEGUIMIENTO DE REMANENTES   "},
    {"_F31", "Falta Formato 31   HISTORICO DE COLOCACION NETA Y TOTAL "},
};

// The value suffixes, in the order of the formats that fill them.
constexpr std::array<const char*, 32> kValueSuffixes = {
    "EGRESOS_EMPENO", "PRESTAMOS_LP", "LP_CAPITAL", "LP_RENDIMIENTO", "LP_IVA",
    "LIQ_NOR_CAPITAL", "LIQ_NOR_RENDIMIENTO", "LIQ_NOR_IVA", "DESEMPENO_CONTRATO_LP_CAPITAL",
    "DESEMPENO_CONTRATO_LP_RENDIMIENTO", "DESEMPENO_CONTRATO_LP_IVA", "REF_NOR_CAPITAL",
    "REF_NOR_RENDIMIENTO", "REF_NOR_IVA", "REF_EXT_CAPITAL", "REF_EXT_RENDIMIENTO",
    "REF_EXT_LARGO_PLAZO", "REF_EXT_IVA", "REF_AUT_CAPITAL", "REF_AUT_RENDIMIENTO", "REF_AUT_IVA",
    "LIQ_EXT_CAPITAL", "LIQ_EXT_RENDIMIENTO", "LIQ_EXT_IVA", "TOTAL_CAPITAL_F5", "RENDIMIENTO_F5",
    "OTROS_RENDIMIENTO_F5", "COMISION_F5", "IVA_RENDIMIENTO", "CARTERA_BOVEDA",
    "CARTERA_VENCIDOS_EN_VENTA", "CARTERA_VENCIDOS"};

// The cast to unsigned char matters: toupper is undefined for negative values, which accented
// bytes give where char is signed.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Blanks and control characters off both ends.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// A format's flags by its title: the ending, and which ramo's flag is set
// only for reports of that ramo while the other four are set whatever the
// ramo (-1: only the report's own ramo).
struct TFlagRule {
  // Compared whole with the name MonthlyReportFormat returns, so "Formato 1" does not catch
  // "Formato 1 LP".
  const char* Format;
  // Follows the ramo prefix directly, hence the leading underscore: ALHAJAS plus _F1_LP gives
  // ALHAJAS_F1_LP. Must be upper case, because Has upper-cases what it looks up.
  const char* Ending;
  int OnlyOwnRamo;  // -1 by ramo; 0..4: that ramo only on its own reports, the rest always
};
// With OnlyOwnRamo 2, a Formato 72 report for PLATA (1) flags ramos 0, 1, 3 and 4 but leaves
// VARIOS unflagged; one for VARIOS flags all five. With -1, a PLATA report flags PLATA alone.
const std::vector<TFlagRule> kFlagRules = {
    {"Formato 1", "_F1", -1},
    {"Formato 1 LP", "_F1_LP", 0},
    {"Formato 1.1 LP", "_F1_1", 0},
    {"Formato 2 rendimiento", "_F2", -1},
    {"Formato 2.1 desempeno LP", "_F2_1", 0},
    {"Formato 3 renovaciones normales", "_F3", -1},
    {"Formato 3B renovaciones extemporaneas", "_F3B", -1},
    {"Formato 3C renovaciones automaticas", "_F3C", -1},
    {"Formato 4 rendimiento", "_F4", -1},
    {"Formato 5 IVA rendimiento comisiones", "_F5", -1},
    {"Formato 6", "_F6", -1},
    {"Formato 7.2", "_F7_2", -1},
    {"Formato 17", "_F17", -1},
    {"Formato 17.1", "_F17_1", -1},
    {"Formato 18", "_F18", -1},
    {"Formato 19", "_F19", -1},
    {"Formato 20", "_F20", -1},
    {"Formato 21", "_F21", -1},
    {"Formato 22", "_F22", -1},
    {"Formato 23", "_F23", -1},
    {"Formato 25 a", "_F25A", -1},
    {"Formato 25 b", "_F25B", -1},
    {"Formato 25 c", "_F25C", -1},
    {"Formato 25 d", "_F25D", -1},
    {"Formato 28", "_F28", -1},
    {"Formato 29", "_F29", -1},
    {"Formato 72", "_F72", 2},
    {"Formato 73", "_F73", 2},
    {"Formato 74", "_F74", 2},
    {"Formato 77", "_F77", 2},
    {"Formato S/N", "_FSN", -1},
    {"Formato 31", "_F31", -1},
};

// Values of a totals line: suffix and column.
struct TValueRule {
  // Joined to the ramo prefix with an underscore to form the value key. It has to appear in
  // kValueSuffixes too, or MonthlyColumns lists no column for it.
  const char* Suffix;
  // Counted from 1, as MonthlyColumn does.
  int Column;
};
struct TTotalsRule {
  const char* Format;
  std::vector<TValueRule> Values;
};
// Formats 1.1 LP, 2.1, 6 and 31 are absent because ReadMonthlyReport has a branch for each of
// them. The IVA of Formato 5 is absent too: it is added to a sum, while the values listed here are
// assigned.
const std::vector<TTotalsRule> kTotals = {
    {"Formato 1", {{"EGRESOS_EMPENO", 5}}},
    {"Formato 1 LP", {{"PRESTAMOS_LP", 5}}},
    {"Formato 2 rendimiento", {{"LIQ_NOR_CAPITAL", 5}, {"LIQ_NOR_RENDIMIENTO", 12}, {"LIQ_NOR_IVA", 13}}},
    {"Formato 3 renovaciones normales", {{"REF_NOR_CAPITAL", 5}, {"REF_NOR_RENDIMIENTO", 12}, {"REF_NOR_IVA", 13}}},
    {"Formato 3B renovaciones extemporaneas",
     {{"REF_EXT_CAPITAL", 5}, {"REF_EXT_RENDIMIENTO", 12}, {"REF_EXT_LARGO_PLAZO", 13}, {"REF_EXT_IVA", 14}}},
    {"Formato 3C renovaciones automaticas", {{"REF_AUT_CAPITAL", 5}, {"REF_AUT_RENDIMIENTO", 11}, {"REF_AUT_IVA", 12}}},
    {"Formato 4 rendimiento", {{"LIQ_EXT_CAPITAL", 5}, {"LIQ_EXT_RENDIMIENTO", 13}, {"LIQ_EXT_IVA", 14}}},
    {"Formato 5 IVA rendimiento comisiones",
     {{"TOTAL_CAPITAL_F5", 4}, {"RENDIMIENTO_F5", 5}, {"OTROS_RENDIMIENTO_F5", 9}, {"COMISION_F5", 6}}},
};

// Safe to repeat for the same report, since it only sets flags to 1. A format without a rule, such
// as "Formato 5 Fundicion", sets nothing.
void SetFlags(const std::string& format, int ramo, TKVRMonthlyReading& reading) {
  // One flag without prefix, whatever the ramo, even when the title names none.
  if (format == "Formato 0") {
    reading.Flags["F0"] = 1;
    return;
  }
  for (const auto& rule : kFlagRules) {
    if (format != rule.Format) continue;
    for (int r = 0; r < 5; ++r) {
      // With ramo -1 the first case sets no flag, while the second still sets the four ramos other
      // than OnlyOwnRamo.
      const bool set = rule.OnlyOwnRamo < 0 ? r == ramo : (r != rule.OnlyOwnRamo || r == ramo);
      if (set) reading.Flags[std::string(kMonthlyRamoPrefixes[r]) + rule.Ending] = 1;
    }
    return;
  }
}

}  // namespace

// Upper-casing the request lets the missing list ask for _F25a and find the stored _F25A. An
// absent flag and a zero one both count as not seen.
bool TKVRMonthlyReading::Has(const std::string& flag) const {
  const auto it = Flags.find(Upper(flag));
  return it != Flags.end() && it->second != 0;
}

// Returns the comma-separated field at a position counted from 1; quotes have no special meaning.
// From "TOTALES,,,,1500", column 5 gives "1500", column 2 an empty text and column 6 an empty text
// as well. MonthlyNumber turns those empty texts into 0.
std::string MonthlyColumn(std::string_view line, int column) {
  if (column == 0) return "0";
  if (column < 0) return {};
  std::string_view rest = line, result;
  for (int k = 1; k <= column; ++k) {
    const auto comma = rest.find(',');
    if (comma != std::string_view::npos) {
      result = rest.substr(0, comma);
      rest.remove_prefix(comma + 1);
    } else {
      // Without a further comma the remainder is the last field, so it counts only if this is the
      // column asked for. Emptying rest makes the later columns come out empty.
      result = k == column ? rest : std::string_view();
      rest = {};
    }
  }
  return std::string(result);
}

// Anything that is not wholly a number becomes 0 instead of an error: "1.5e3" gives 1500, while
// "$1500", "12-3" and an empty field give 0. The caller can't tell a real zero from an unreadable
// field.
double MonthlyNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // from_chars accepts a leading minus but no plus, so the plus has to go first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return 0;
  // Digits, one point, a sign and an exponent only: no thousands, no words.
  for (char c : text)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == 'e' || c == 'E'))
      return 0;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it can't use, so the end check rejects partly read
  // text such as "12-3". An overflow such as "1e999" is caught through ec.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 0;
  return value;
}

std::string MonthlyReportFormat(std::string_view title) {
  const std::string upper = Upper(title);
  std::string format;
  for (const auto& [text, name] : kTitles)
    if (upper.find(text) != std::string::npos) format = name;
  if (format == "Formato 5 IVA rendimiento comisiones" &&
      upper.find("TIPO DE VENTA TODO") == std::string::npos)
    format = "Formato 5 Fundicion";
  return format;
}

// Returns 0 to 4, or -1 if no ramo word occurs. With several words the highest position wins:
// "alhajas y relojes" gives 4.
int MonthlyReportRamo(std::string_view title) {
  const std::string lower = Lower(title);
  int ramo = -1;
  for (int r = 0; r < 5; ++r)
    if (lower.find(kRamoWords[r]) != std::string::npos) ramo = r;
  return ramo;
}

// Adds one report to a reading that may already hold others. Lines are counted from 1, blank ones
// included, because the layout is found by line number: title on 4 and 5, data from 9. A text with
// fewer than nine lines therefore sets no flag and no value.
void ReadMonthlyReport(std::string_view text, bool format6AddsIva, TKVRMonthlyReading& reading) {
  std::string title, format;
  int ramo = -1;
  // True until the report's amounts have been taken, so a second TOTALES or detail line can't
  // overwrite or add to them. Formato 31 doesn't use it.
  bool mark = true;
  const TTotalsRule* totals = nullptr;
  // Needs ramo to be 0 or more, as it indexes the prefixes; the check on ramo inside the loop
  // ensures this before the first call.
  auto value = [&](const char* suffix) -> double& {
    return reading.Values[std::string(kMonthlyRamoPrefixes[ramo]) + "_" + suffix];
  };
  long long counter = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    auto end = text.find('\n', at);
    std::string_view line = text.substr(at, end == std::string_view::npos ? text.size() - at : end - at);
    at = end == std::string_view::npos ? text.size() : end + 1;
    // Without this, a blank line in a CRLF file would hold "\r" and pass the non-empty tests
    // below.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++counter;
    if (counter == 4 || counter == 5) {
      title = std::string(Trim(title + " " + std::string(line)));
      if (counter == 5) {
        format = MonthlyReportFormat(title);
        ramo = MonthlyReportRamo(title);
        totals = nullptr;
        for (const auto& t : kTotals)
          if (format == t.Format) totals = &t;
      }
      continue;
    }
    if (counter < 9 || format.empty()) continue;
    // Comes before the ramo check because Formato 0 and the rules with an OnlyOwnRamo set flags
    // even without a ramo.
    SetFlags(format, ramo, reading);
    if (ramo < 0) continue;
    const bool totalsLine = line.substr(0, 7) == "TOTALES";
    if (totals && mark && totalsLine) {
      mark = false;
      // Assigned, so if two reports share format and ramo, the later one replaces these amounts.
      for (const auto& v : totals->Values) value(v.Suffix) = MonthlyNumber(MonthlyColumn(line, v.Column));
      if (format == "Formato 5 IVA rendimiento comisiones")
        value("IVA_RENDIMIENTO") += MonthlyNumber(MonthlyColumn(line, 7));
    } else if (format == "Formato 6" && format6AddsIva && mark && totalsLine) {
      mark = false;
      // Adds to the same key as Formato 5, so with 100 from one and 20 from the other the result
      // is 120 in either order. The flag for Formato 6 is set even when format6AddsIva is false.
      value("IVA_RENDIMIENTO") += MonthlyNumber(MonthlyColumn(line, 8));
    } else if (format == "Formato 1.1 LP" && mark && !line.empty()) {
      mark = false;
      value("LP_CAPITAL") = MonthlyNumber(MonthlyColumn(line, 6));
      value("LP_RENDIMIENTO") = MonthlyNumber(MonthlyColumn(line, 7));
      value("LP_IVA") = MonthlyNumber(MonthlyColumn(line, 9));
    } else if (format == "Formato 2.1 desempeno LP" && mark && !line.empty()) {
      mark = false;
      value("DESEMPENO_CONTRATO_LP_CAPITAL") = MonthlyNumber(MonthlyColumn(line, 4));
      // Two columns make up this one value: 30 in column 5 and 12 in column 6 give 42.
      value("DESEMPENO_CONTRATO_LP_RENDIMIENTO") =
          MonthlyNumber(MonthlyColumn(line, 5)) + MonthlyNumber(MonthlyColumn(line, 6));
      value("DESEMPENO_CONTRATO_LP_IVA") = MonthlyNumber(MonthlyColumn(line, 7));
    } else if (format == "Formato 31" && (counter == 21 || counter == 23 || counter == 24)) {
      // These rows are recognised by line number alone, so an extra line above them would shift
      // which amounts are read.
      const char* suffix = counter == 21   ? "CARTERA_BOVEDA"
                           : counter == 23 ? "CARTERA_VENCIDOS_EN_VENTA"
                                           : "CARTERA_VENCIDOS";
      value(suffix) = MonthlyNumber(MonthlyColumn(line, 2));
    }
  }
}

// On failure it returns false with error filled and the reading empty; on success error is left as
// it was. Entries are read in the order ReadZipEntries gives them, which decides which of two
// equal reports supplies the assigned values.
bool ReadMonthlyArchive(const std::string& bytes, bool format6AddsIva, TKVRMonthlyReading& reading,
                        std::string& error) {
  // An honest month is a few dozen reports of some megabytes; the caps keep
  // a hostile archive from costing more than that.
  constexpr std::size_t kMaxEntries = 2000;
  constexpr std::uint64_t kMaxTotalBytes = 256ULL << 20;
  // Needed because IVA_RENDIMIENTO is summed: amounts left from an earlier archive would be
  // counted again.
  reading = {};
  std::vector<TKVRZipEntry> entries;
  try {
    entries = ReadZipEntries(bytes, kMaxEntries, kMaxTotalBytes);
  } catch (const EKVRZipError&) {
    error = "Archivo ZIP Inválido...";
    return false;
  }
  for (const auto& entry : entries) {
    // Lower-casing lets ".CSV" count as well. The size test guards the subtraction, which would
    // wrap around for names under four characters.
    const std::string name = Lower(entry.Name);
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".csv") == 0)
      ReadMonthlyReport(entry.Bytes, format6AddsIva, reading);
  }
  return true;
}

// An empty result means the period is accepted. Comparing as text works because the digit checks
// run first and fix the widths: "2018" with "06" gives "201806", which sorts before "201807" and
// is refused. There is no upper limit, so future periods pass.
std::string MonthlyPeriodRefusal(const std::string& year, const std::string& month) {
  if (year.empty() || month.empty()) return "Debe indicar el año y mes a procesar";
  const auto digits = [](const std::string& s, std::size_t n) {
    return s.size() == n && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
  };
  // The drop-downs offer only four-digit years and two-digit months; a
  // forged text is no period.
  if (!digits(year, 4) || !digits(month, 2) || month < "01" || month > "12" ||
      year + month < "201807")
    return "Error: No se pueden cargar archivos de este periodo.";
  return {};
}

// Lists lines ramo by ramo, in kMissing order, for the ramos marked in works. The ramo name is
// appended to each text, which is why those texts end in a blank.
std::vector<std::string> MissingMonthlyFormats(const TKVRMonthlyReading& reading,
                                               const std::array<bool, 5>& works) {
  std::vector<std::string> lines;
  for (int r = 0; r < 5; ++r) {
    if (!works[r]) continue;
    const std::string prefix = kMonthlyRamoPrefixes[r];
    for (const auto& [flag, text] : kMissing) {
      if (std::string_view(flag) == "F0") {
        // Formato 0 has a single flag without ramo, so it is reported once, under ALHAJAS, and not
        // at all when works[0] is false.
        if (r == 0 && !reading.Has("F0")) lines.emplace_back(text);
        continue;
      }
      if (!reading.Has(prefix + flag)) lines.push_back(text + prefix);
    }
  }
  return lines;
}

// Ends each line with CRLF, the last included; an empty log means nothing is missing.
std::string MissingMonthlyFormatsLog(const TKVRMonthlyReading& reading,
                                     const std::array<bool, 5>& works) {
  std::string log;
  for (const auto& line : MissingMonthlyFormats(reading, works)) log += line + "\r\n";
  return log;
}

// Gives 5 times 32, so 160 names, from ALHAJAS_EGRESOS_EMPENO to RELOJES_CARTERA_VENCIDOS. They
// are built the same way as the keys in Values, but a reading holds only the keys its reports
// filled, so a column may have no entry there.
std::vector<std::string> MonthlyValueColumns() {
  std::vector<std::string> columns;
  for (const char* prefix : kMonthlyRamoPrefixes)
    for (const char* suffix : kValueSuffixes) columns.push_back(std::string(prefix) + "_" + suffix);
  return columns;
}

}  // namespace kvr
