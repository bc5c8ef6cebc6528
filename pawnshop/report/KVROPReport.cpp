/*
 * Builds the daily operation report as an Excel workbook, zips it and stores the archive on a row
 * of the process table, whose status records success or failure. OPReport drives the run: it reads
 * the parameters, can fill missing day records, opens a template of four model sheets, appends the
 * report's sheets and deletes the models last. Sections query summed day records through statement
 * templates, turn the sums into row figures and, for single branches, feed the summary table
 * VirtualTable04. The side sheets add to that table, and the one-day pawns and operating result
 * sheets read it, so they must come later. Data access errors travel as exceptions to OPReport,
 * which writes them on the process row.
 */
#include "pawnshop/report/KVROPReport.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/foundation/KVR.Streams.h"
#include "core/foundation/KVR.Utils.h"
#include "core/foundation/KVR.Zip.h"
#include "core/report/FormulaEval.h"
#include "core/report/SheetRange.h"
#include "core/report/SheetRows.h"
#include "core/report/Workbook.h"
#include "core/report/XlsxFile.h"
#include "core/session/KVR.UserSession.h"

namespace kvr {

using report::Range;
using report::Workbook;

// ---------------------------------------------------------------- helpers

namespace {

// The cast to unsigned char is needed because tolower is undefined for negative values, which the
// bytes of accented letters give where char is signed. Lookups that must ignore case compare both
// sides through this function.
std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower((unsigned char)c));
  return s;
}

// A closed or empty dataset, a missing column and a null all read as zero, so callers can add up
// optional columns without tests of their own. The exact text is tried first and the floating
// value is the fallback, which keeps decimals from passing through a double when the text parses.
TKVRMoney4 Amount(const TDataSet& ds, const std::string& field) {
  if (!ds.Active() || ds.IsEmpty()) return {};
  TField* f = ds.FindField(field);
  if (!f || f->IsNull()) return {};
  TKVRMoney4 m;
  if (TKVRMoney4::TryParse(f->AsString(), m)) return m;
  return TKVRMoney4::FromDouble(f->AsFloat());
}
// Reads as empty where there is no current record, the text counterpart of Amount, so a query
// without rows needs no separate branch in the caller.
std::string Text(const TDataSet& ds, const std::string& field) {
  return ds.Active() && !ds.IsEmpty() ? FieldText(ds, field) : std::string();
}
// The eight digits of a stored day ("2021-03-05", "2021-03-05 00:00:00").
std::string Day8(const std::string& stored) {
  std::string d;
  for (char c : stored.substr(0, 10))
    if (std::isdigit((unsigned char)c)) d += c;
  // Anything but exactly eight digits gives an empty string: "2021-3-5" leaves six digits and is
  // refused instead of being cut wrongly later. Callers take an empty result as "no date", since
  // they slice the text at fixed places: four digits of year, two of month, two of day.
  return d.size() == 8 ? d : std::string();
}
// The zero padding keeps the text in year, month, day order with a fixed width, as in 2021-03-05.
// Date bounds of the queries are bound in this form.
std::string DayValue(int y, int m, int d) {
  char b[36];  // room for any int in each field
  std::snprintf(b, sizeof b, "%04d-%02d-%02d", y, m, d);
  return b;
}
// Serves as the excluded upper bound of a one-day range, so a record stored with a time of day
// still falls inside. 2021-12-31 runs over the month and then the year and gives 2022-01-01;
// 2021-02-28 gives 2021-03-01.
std::string NextDayValue(int y, int m, int d) {
  if (++d > OPDaysInMonth(y, m)) { d = 1; if (++m > 12) { m = 1; ++y; } }
  return DayValue(y, m, d);
}

// A row number is appended because the parser wants a whole cell name; the parsed row is dropped.
// The result counts from zero, so Col("D") plus k is the column k places to the right of D, a step
// the row writers rely on.
int Col(const std::string& letters) {
  int r = 0, c = 0;
  report::ParseCellName(letters + "1", r, c);
  return c;
}

}  // namespace

std::string WordToString(int vword) { return std::to_string(vword); }

// The error code overload reports a failure as an empty path instead of throwing, and /tmp then
// takes its place. The result ends in a slash, so a file name can be appended directly.
std::string GetTempDirectory() {
  std::error_code ec;
  std::string t = std::filesystem::temp_directory_path(ec).string();
  if (t.empty()) t = "/tmp";
  if (t.back() != '/') t += '/';
  return t;
}

// A month outside 1 to 12 gives 0 instead of reading past the table. The leap rule is the
// Gregorian one: 2000 and 2024 give 29 days for February, 1900 and 2021 give 28.
int OPDaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

// The text is day, month, year. The fourth conversion is there to catch trailing characters:
// "05/03/2021" yields three items and passes, "05/03/2021x" yields four and is refused. The year
// range also turns away two-digit years such as 5/3/21. The output is written on success alone, so
// a refused text leaves the caller's date as it was.
bool ParseOPDate(const std::string& text, TKVRDateTime& out) {
  int d = 0, m = 0, y = 0;
  char extra = 0;
  if (std::sscanf(text.c_str(), "%d/%d/%d%c", &d, &m, &y, &extra) != 3) return false;
  if (y < 1900 || y > 9999 || m < 1 || m > 12 || d < 1 || d > OPDaysInMonth(y, m)) return false;
  out = TKVRDateTime{};
  out.Year = y; out.Month = m; out.Day = d;
  return true;
}
std::string OPDateText(const TKVRDateTime& d) { return DateToDMY(d); }

// A key that is absent reads as empty. The run compares its switches with "1", so a missing switch
// counts as off. The key names must stay the same as those OPParamsText writes, because the two
// functions are each other's inverse.
TOPParams ReadOPParams(const std::string& iniText) {
  TKVRMemIni ini;
  ini.LoadText(iniText);
  auto r = [&](const char* key) { return ini.ReadString("Datos", key, ""); };
  TOPParams p;
  p.Company = r("Company"); p.User = r("User"); p.Sector = r("Sector");
  p.SoloSectorSeleccionado = r("SoloSectorSeleccionado"); p.Fecha = r("Fecha"); p.Dia = r("Dia");
  p.DiasMes = r("DiasMes"); p.HojaSectorSucursal = r("HojaSectorSucursal");
  p.DineroExpress = r("DineroExpress"); p.MonederoCFE = r("MonederoCFE");
  p.Comercializadora = r("Comercializadora"); p.HojaResultadoOperativo = r("HojaResultadoOperativo");
  p.CapturaCartera = r("CapturaCartera"); p.Contabilidad = r("Contabilidad");
  return p;
}

// The table pairs each key with a pointer to the field of the passed record, so nothing is copied
// until the line is built. A new parameter needs an entry here and a read in ReadOPParams, or it
// is lost between writing and reading.
std::string OPParamsText(const TOPParams& p) {
  const std::pair<const char*, const std::string*> lines[] = {
      {"Company", &p.Company}, {"User", &p.User}, {"Sector", &p.Sector},
      {"SoloSectorSeleccionado", &p.SoloSectorSeleccionado}, {"Fecha", &p.Fecha}, {"Dia", &p.Dia},
      {"DiasMes", &p.DiasMes}, {"HojaSectorSucursal", &p.HojaSectorSucursal},
      {"DineroExpress", &p.DineroExpress}, {"MonederoCFE", &p.MonederoCFE},
      {"Comercializadora", &p.Comercializadora}, {"HojaResultadoOperativo", &p.HojaResultadoOperativo},
      {"CapturaCartera", &p.CapturaCartera}, {"Contabilidad", &p.Contabilidad}};
  std::string t = "[Datos]\r\n";
  for (const auto& [k, v] : lines) {
    // A line break inside a value would add keys of its own.
    std::string clean;
    for (char c : *v) if (c != '\r' && c != '\n') clean += c;
    t += std::string(k) + "=" + clean + "\r\n";
  }
  return t;
}

// Makes a name that Excel accepts: the characters it forbids become underscores, an empty name
// becomes "Hoja", and the length stays within 31. The length is counted in bytes, so a name with
// accents may be cut before it has 31 characters. Names are compared without regard to case, as
// Excel treats "Norte" and "NORTE" as the same sheet.
std::string OPSheetName(const std::vector<std::string>& taken, const std::string& wanted) {
  std::string base;
  for (char c : wanted) base += std::string("[]:*?/\\").find(c) == std::string::npos ? c : '_';
  if (base.empty()) base = "Hoja";
  auto cut = [](std::string s, std::size_t n) {
    if (s.size() <= n) return s;
    // Cutting at a byte count can land inside a UTF-8 character. The continuation bytes at the end
    // go first and then their lead byte, so the name never ends in half a character.
    s.resize(n);
    while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();  // no split character
    if (!s.empty() && static_cast<unsigned char>(s.back()) >= 0xC0) s.pop_back();
    return s;
  };
  auto used = [&](const std::string& n) {
    return std::any_of(taken.begin(), taken.end(), [&](const std::string& t) { return Lower(t) == Lower(n); });
  };
  std::string name = cut(base, 31);
  // The base is shortened to make room for the suffix: a taken name of 31 bytes is retried with 29
  // bytes plus "~2", and from "~10" on with 28. The loop ends because the list of taken names is
  // finite and each k gives another suffix.
  for (int k = 2; used(name); ++k) {
    const std::string tail = "~" + std::to_string(k);
    name = cut(base, 31 - tail.size()) + tail;
  }
  return name;
}

// The form of the account number alone decides: one with a slash goes to the first of the two
// transfer sheets, anything else, an empty account included, to the second. The returned text must
// equal the sheet name the operating result compares it with.
std::string OPTransferSheet(const std::string& account) {
  return account.find('/') != std::string::npos ? "Banamex" : "SPEI";
}

// January is the one month that changes the year: 1/2021 gives 12/2020, while 3/2021 gives 2/2021.
// The outputs are plain numbers, without a day, so callers take the month's length from
// OPDaysInMonth.
void OPPreviousMonth(int year, int month, int& pyear, int& pmonth) {
  pyear = month == 1 ? year - 1 : year;
  pmonth = month == 1 ? 12 : month - 1;
}

// What is left of last month's wholesale after this month's two sales, never below zero, unless a
// positive typed amount replaces it. With 1000, 300 and 200 the estimate is 500; with 400, 300 and
// 200 the difference of -100 becomes 0. A typed 250 gives 250 in both cases, and also when no more
// sales are expected.
TKVRMoney4 OPWholesaleEstimate(TKVRMoney4 s0, TKVRMoney4 s1, TKVRMoney4 s2, bool moreSales,
                              TKVRMoney4 typedEstimate) {
  TKVRMoney4 e = moreSales ? s0 - s1 - s2 : TKVRMoney4();
  if (e < TKVRMoney4()) e = {};
  if (typedEstimate > TKVRMoney4()) e = typedEstimate;
  return e;
}

// ---------------------------------------------------------------- summary

TOPBranchSummary* TOPSummaryTable::Find(const std::string& un) {
  // The key is the lowercased name, the same form Row stores, so the spelling of the caller does
  // not matter. A miss gives a null pointer and adds nothing to the table.
  auto it = FRows.find(Lower(un));
  return it == FRows.end() ? nullptr : &it->second;
}
// Finds or creates in one step and tells the caller through added whether the row is new, so that
// one-time fields are filled once. The first spelling seen becomes the displayed name; a later
// "CENTRO" lands in the row of "Centro" and leaves its name alone.
TOPBranchSummary& TOPSummaryTable::Row(const std::string& un, bool& added) {
  auto [it, inserted] = FRows.try_emplace(Lower(un));
  added = inserted;
  if (inserted) it->second.UN = un;
  return it->second;
}
// The pointers refer to the table's own rows, not copies, so they must not be kept past a Clear.
// Two sheets walk this same order, which keeps their branches in step.
std::vector<const TOPBranchSummary*> TOPSummaryTable::InOrder() const {
  std::vector<const TOPBranchSummary*> v;
  for (const auto& [k, r] : FRows) v.push_back(&r);
  return v;
}

// Adds one ramo's day to the branch's row. Positive net cash goes to the deposit column and zero
// or negative to the withdrawal column, which therefore holds negative amounts. Jewels and watches
// share one set of columns. An example: jewels with cash 500 and laboratory sales of 120 and 30
// add 350 to the deposit; cars with cash -80 add -80 to the withdrawal.
void AddDayRowToSummary(TOPSummaryTable& t, const std::string& key, const std::string& branchId,
                        const std::string& dayYYYYMMDD, const std::string& ramo, TKVRMoney4 cash,
                        TKVRMoney4 pawns, const TOPDayAmounts& day) {
  bool added = false;
  TOPBranchSummary& r = t.Row(key, added);
  // Branch id and day are set when the row is created and are left alone by the branch's later
  // ramos.
  if (added) {
    r.id = branchId;
    r.Fecha = dayYYYYMMDD;
  }
  // These stay null for a ramo outside the known five, and the block below is then skipped: such a
  // call can create the branch's row but moves no money.
  TKVRMoney4 *dep = nullptr, *ret = nullptr, *emp = nullptr;
  TKVRMoney4 net = cash;
  if (ramo == "Alhajas" || ramo == "Relojes") {
    dep = &r.Alhajas_Deposito; ret = &r.Alhajas_Retiro; emp = &r.Alhajas_Empeno;
    net = cash - (day.VentaLaboratorio + day.VentaLaboratorioUnDia);
  } else if (ramo == "Autos") {
    dep = &r.Autos_Deposito; ret = &r.Autos_Retiro; emp = &r.Autos_Empeno;
  } else if (ramo == "Varios") {
    dep = &r.Varios_Deposito; ret = &r.Varios_Retiro; emp = &r.Varios_Empeno;
  } else if (ramo == "Plata") {
    dep = &r.Plata_Deposito; ret = &r.Plata_Retiro; emp = &r.Plata_Empeno;
    net = cash - day.VentaLaboratorio;
  }
  if (dep) {
    (net > TKVRMoney4() ? *dep : *ret) += net;
    *emp = pawns;
    // Comparing the target pointer covers jewels and watches with one test, since both point at
    // the same column. The one-day figures are therefore collected from those two and not from the
    // other ramos.
    if (dep == &r.Alhajas_Deposito) {
      r.Venta_Laboratorio_un_dia += day.VentaLaboratorioUnDia;
      r.Venta_Laboratorio_Capital_un_dia += day.VentaLaboratorioCapitalUnDia;
      r.Ventas_Capital_un_dia += day.VentasCapitalUnDia;
      r.Ventas_comision_un_dia += day.VentasComisionUnDia;
      r.Ventas_Interes_un_dia += day.VentasInteresUnDia;
      r.Ventas_Remanente_un_dia += day.VentasRemanenteUnDia;
      r.Ventas_IVA_un_dia += day.VentasIvaUnDia;
      r.Egresos_Empeno_un_dia += day.EgresosEmpenoUnDia;
    }
  }
  // Recomputed from the eight columns instead of added to, so further ramos of a branch do not
  // count earlier ones twice. It also means that amounts added straight to the result, as the side
  // sheets do, survive only if they come after the last call of this function for the branch. The
  // driver keeps that order.
  r.Resultado_Global = r.Alhajas_Deposito + r.Alhajas_Retiro + r.Autos_Deposito + r.Autos_Retiro +
                       r.Varios_Deposito + r.Varios_Retiro + r.Plata_Deposito + r.Plata_Retiro;
}

// ---------------------------------------------------------------- row figures

std::vector<TKVRMoney4> OPRowFigures(const TOPSums& s, int rowType) {
  // A name missing from the sums counts as zero, so an empty section produces a full row of zeros
  // instead of an error.
  auto v = [&](const char* n) {
    auto it = s.find(n);
    return it == s.end() ? TKVRMoney4() : it->second;
  };
  const TKVRMoney4 D = v("LIQ_NOR_CAPITAL"), E = v("LIQ_NOR_PAGOS_A_CUENTA");
  const TKVRMoney4 F = v("LIQ_NOR_RENDIMIENTO") - v("LIQ_NOR_INTERES_A_FAVOR") - v("LIQ_NOR_DESCUENTO");
  const TKVRMoney4 G = v("LIQ_EXT_CAPITAL"), H = v("LIQ_EXT_PAGOS_A_CUENTA");
  const TKVRMoney4 I = v("LIQ_EXT_RENDIMIENTO") - v("LIQ_EXT_INTERES_A_FAVOR") - v("LIQ_EXT_DESCUENTO") +
                       v("LIQ_EXT_CARGO_EXT");
  const TKVRMoney4 J = v("REF_NOR_CAPITAL") + v("REF_EXT_CAPITAL") + v("REF_AUT_CAPITAL");
  // The automatic renewal's discount adds, as in the day's own totals.
  const TKVRMoney4 K = v("REF_NOR_RENDIMIENTO") - v("REF_NOR_INTERES_A_FAVOR") - v("REF_NOR_DESCUENTO") -
                       v("REF_NOR_PAGOS_A_CUENTA") + v("REF_NOR_IMPORTE_DEV") + v("REF_EXT_RENDIMIENTO") -
                       v("REF_EXT_INTERES_A_FAVOR") - v("REF_EXT_DESCUENTO") + v("REF_EXT_CARGO_EXT") -
                       v("REF_EXT_PAGOS_A_CUENTA") + v("REF_EXT_IMPORTE_DEV") + v("REF_AUT_RENDIMIENTO") -
                       v("REF_AUT_INTERES_A_FAVOR") + v("REF_AUT_DESCUENTO") - v("REF_AUT_PAGOS_A_CUENTA") +
                       v("REF_AUT_IMPORTE_DEV");
  const TKVRMoney4 L = v("ABONOS_IMPORTE");
  const TKVRMoney4 M = v("VENTAS_CAPITAL") + v("VENTAS_CAPITAL_UN_DIA");
  const TKVRMoney4 N = v("VENTAS_COMISION") + v("VENTAS_COMISION_UN_DIA");
  const TKVRMoney4 O = v("VENTAS_INTERES") + v("VENTAS_INTERES_UN_DIA");
  const TKVRMoney4 P = v("VENTAS_REMANENTE") + v("VENTAS_REMANENTE_UN_DIA");
  const TKVRMoney4 Q = v("REP_CONTRATO_MONTO");
  const TKVRMoney4 R = v("LIQ_NOR_IVA") + v("LIQ_EXT_IVA") + v("REF_NOR_IVA") + v("REF_EXT_IVA") +
                       v("REF_AUT_IVA") + v("VENTAS_IVA") + v("VENTAS_IVA_UN_DIA") + v("REP_CONTRATO_IVA");
  // Payments on account, E and H, and the liquidated layaways are subtracted, while the renewed
  // capital J is left out of the income and enters the figures through Z alone. A column added
  // above has to be placed here too if it is cash received.
  const TKVRMoney4 S = D + F + G + I + K + L + M + N + O + P + Q + R - E - H +
                       v("DESEMPENO_CONTRATO_LP_CAPITAL") - v("APARTADOS_LIQUIDACION");
  const TKVRMoney4 T = v("EGRESOS_EMPENO") + v("EGRESOS_EMPENO_UN_DIA");
  const TKVRMoney4 U = v("EGRESOS_PAGO_REMANENTE"), V = v("EGRESOS_DEVOLUCIONES");
  const TKVRMoney4 W = T + U + V;
  const TKVRMoney4 X = S - W + v("DIFERENCIA");
  const TKVRMoney4 Y = T - D - G - M - v("DESEMPENO_CONTRATO_LP_PRESTAMO");
  const TKVRMoney4 Z = Y + J;
  // The row type picks the part of the portfolio: with 800 in the vault, 100 expired and 50
  // expired on sale, type 1 gives 950, type 2 gives 800 and other types 150. A section later
  // overwrites this cell with its own split, which adds the adjustment for the move to sale.
  const TKVRMoney4 AA = rowType == 1   ? v("CARTERA_BOVEDA") + v("CARTERA_VENCIDOS") + v("CARTERA_VENCIDOS_EN_VENTA")
                        : rowType == 2 ? v("CARTERA_BOVEDA")
                                       : v("CARTERA_VENCIDOS") + v("CARTERA_VENCIDOS_EN_VENTA");
  const TKVRMoney4 AB = F + I + K + N + O + Q;
  // The position in this list is the column: the row writer puts the first value in D and goes
  // right, 25 values up to AB. It also picks values by index, 16 for T and 20 for X, so inserting
  // a figure in the middle breaks both.
  return {D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z, AA, AB};
}

// ---------------------------------------------------------------- statements

namespace {

// Sums of several stored columns under the first one's name.
const std::vector<std::vector<const char*>> kCombinedSums = {
    {"LIQ_NOR_RENDIMIENTO", "DESEMPENO_CONTRATO_LP_RENDIMIENTO"},
    {"LIQ_NOR_INTERES_A_FAVOR", "DESEMPENO_CONTRATO_LP_INTERES_A_FAVOR"},
    {"LIQ_NOR_DESCUENTO", "LIQ_NOR_DESCUENTO_FIDELIDAD", "DESEMPENO_CONTRATO_LP_DESCUENTO"},
    {"LIQ_NOR_IVA", "DESEMPENO_CONTRATO_LP_IVA"},
    {"LIQ_NOR_PAGOS_A_CUENTA", "DESEMPENO_CONTRATO_LP_PAGOS_A_CUENTA"},
    {"LIQ_EXT_DESCUENTO", "LIQ_EXT_DESCUENTO_FIDELIDAD"},
    {"REF_NOR_RENDIMIENTO", "AMORTIZA_CONTRATO_LP_RENDIMIENTO"},
    {"REF_NOR_INTERES_A_FAVOR", "AMORTIZA_CONTRATO_LP_INTERES_A_FAVOR"},
    {"REF_NOR_DESCUENTO", "REF_NOR_DESCUENTO_FIDELIDAD", "AMORTIZA_CONTRATO_LP_DESCUENTO"},
    {"REF_NOR_IVA", "AMORTIZA_CONTRATO_LP_IVA"},
    {"REF_NOR_PAGOS_A_CUENTA", "AMORTIZA_CONTRATO_LP_PAGOS_A_CUENTA"},
    {"REF_NOR_IMPORTE_DEV", "AMORTIZA_CONTRATO_LP_IMPORTE_DEV"},
    {"REF_EXT_DESCUENTO", "REF_EXT_DESCUENTO_FIDELIDAD"},
    {"ABONOS_IMPORTE", "APARTADOS_IMPORTE", "AMORTIZA_CONTRATO_LP_CAPITAL"},
    {"EGRESOS_EMPENO", "PRESTAMOS_LP"},
    {"EGRESOS_DEVOLUCIONES", "APARTADOS_DEVOLUCION"},
};
// Plain sums. The long-term redemption's capital is summed as well: the row's
// income adds it, and one record's value would not be the group's.
const char* const kPlainSums[] = {
    "LIQ_NOR_CAPITAL", "LIQ_EXT_CAPITAL", "LIQ_EXT_RENDIMIENTO", "LIQ_EXT_INTERES_A_FAVOR", "LIQ_EXT_CARGO_EXT",
    "LIQ_EXT_IVA", "LIQ_EXT_PAGOS_A_CUENTA", "APARTADOS_LIQUIDACION", "REF_NOR_CAPITAL", "REF_EXT_CAPITAL",
    "REF_EXT_RENDIMIENTO", "REF_EXT_INTERES_A_FAVOR", "REF_EXT_CARGO_EXT", "REF_EXT_IVA",
    "REF_EXT_PAGOS_A_CUENTA", "REF_EXT_IMPORTE_DEV", "REF_AUT_CAPITAL", "REF_AUT_RENDIMIENTO",
    "REF_AUT_INTERES_A_FAVOR", "REF_AUT_DESCUENTO", "REF_AUT_IVA", "REF_AUT_PAGOS_A_CUENTA",
    "REF_AUT_IMPORTE_DEV", "VENTAS_CAPITAL", "VENTAS_COMISION", "VENTAS_INTERES", "VENTAS_REMANENTE",
    "VENTAS_IVA", "VENTAS_CAPITAL_UN_DIA", "VENTAS_COMISION_UN_DIA", "VENTAS_INTERES_UN_DIA",
    "VENTAS_REMANENTE_UN_DIA", "VENTAS_IVA_UN_DIA", "REP_CONTRATO_MONTO", "REP_CONTRATO_IVA",
    "EGRESOS_EMPENO_UN_DIA", "EGRESOS_PAGO_REMANENTE", "DIFERENCIA", "CARTERA_VENCIDOS",
    "CARTERA_VENCIDOS_EN_VENTA", "CARTERA_BOVEDA", "AJUSTE_PASE_A_VENTA", "VENTA_LABORATORIO",
    "VENTA_LABORATORIO_CAPITAL", "VENTA_LABORATORIO_UN_DIA", "VENTA_LABORATORIO_CAPITAL_UN_DIA", "T_DIFERENCIA",
    "DESEMPENO_CONTRATO_LP_PRESTAMO", "DESEMPENO_CONTRATO_LP_CAPITAL"};

}  // namespace

// Flattens the combined groups and the plain list into the names of the stored columns that the
// statements sum. It draws on the same two tables as SumList, so the two cannot drift apart.
std::vector<std::string> OPSummedColumns() {
  std::vector<std::string> out;
  for (const auto& g : kCombinedSums)
    for (const char* c : g) out.push_back(c);
  for (const char* c : kPlainSums) out.push_back(c);
  return out;
}

namespace {

// Each column's sum is wrapped in COALESCE before the additions, because in SQL a single NULL term
// would turn the whole group's sum into NULL. A group takes the name of its first column, and
// Query reads it back under that name: the regular and long-term tax come out together as
// LIQ_NOR_IVA.
std::string SumList() {
  std::string s;
  for (const auto& group : kCombinedSums) {
    std::string e;
    for (const char* c : group) e += (e.empty() ? "" : "+") + std::string("COALESCE(SUM(o.[") + c + "]),0)";
    s += e + " AS [" + group[0] + "], ";
  }
  for (const char* c : kPlainSums) s += std::string("COALESCE(SUM(o.[") + c + "]),0) AS [" + c + "], ";
  // One record's plain columns: the lowest status, so that a group with a
  // record still under review shows it.
  s += "MIN(o.[STATUS]) AS [STATUS], MIN(o.[UNIDAD_NEGOCIO]) AS [UNIDAD_NEGOCIO], "
       "MIN(o.[RAMO_PRENDARIO]) AS [RAMO_PRENDARIO], MIN(o.[FECHA]) AS [FECHA], COUNT(*) AS [RECORDS]";
  return s;
}

// The day range is bound as the first and last date of the month taken.
const char* const kRange = " o.[FECHA]>=**dia_desde** AND o.[FECHA]<=**dia_hasta** AND (**ramo**)";

}  // namespace

// A condition put in place of "**ramo**": fixed text, its own bound values.
struct TOPCondition {
  // The default is true for any record, so a condition left as constructed selects across the
  // ramos and the surrounding parentheses of the statement stay valid.
  std::string Sql = "1=1";
  // One value for each question mark in Sql, in the same order. Fill binds them at the spot where
  // the condition stands in the statement, between the values of the placeholders before and after
  // it.
  TKVRSQLParams Values;
};

// The outcome of one section query. Without matching records HasRow stays false, the sums are
// empty and the texts blank; readers of the sums take a missing name as zero.
struct TOPSectionResult {
  TOPSums Sums;
  std::string Status, Branch, Ramo, Fecha;
  bool HasRow = false;
};

// ---------------------------------------------------------------- run state

struct TOPReport::Impl {
  // References to the owning report and its session: the run's parameters live in the report and
  // are read here at the time of use, so they must be set before the sheets are built.
  TOPReport& R;
  TKVRUserSession& S;
  Workbook wb;
  // Positions of the four model sheets at the front of the template. New sheets are appended
  // behind them, so these numbers hold through the whole run, until the driver deletes the models
  // at its end.
  int reportSheet = 0, modelSheet = 1, resultSheet = 2, cashModelSheet = 3;
  std::string sqlBranch, sqlSector, sqlCompany;
  struct Sector { std::string Id, Description; };
  std::vector<Sector> sectors;
  TKVRMoney4 lastDayFigures;
  std::set<std::string> wholesaleStored;  // branches whose wholesale figures this run stored

  Impl(TOPReport& r, TKVRUserSession& s) : R(r), S(s) {}

  // ---- data access
  void Open(TKVRQuery& q, const std::string& sql, const TKVRSQLParams& values = {}) {
    // Turns a status other than "OK" into an exception, so the code that builds sheets needs no
    // checks after a query and the driver handles failures in one place.
    const std::string st = S.OpenDataset(&q, sql, "", "", "Reporte OP", values);
    if (st != "OK") throw std::runtime_error(st);
  }
  void Exec(const std::string& sql, const TKVRSQLParams& values) {
    TKVRQuery q("OPReportWrite");
    // Statements that write may return more text after "OK", so the prefix is tested here, while
    // opening a dataset demands the bare word.
    const std::string st = S.ExecuteQuery(&q, sql, values);
    if (st.rfind("OK", 0) != 0) throw std::runtime_error(st);
  }

  // The statement of a template: every placeholder but "**ramo**" becomes a
  // bound value, "**ramo**" the fixed condition with its own values. The
  // text and the order of its values depend only on the template and the
  // condition's text, so each pair is worked out once per run: a template
  // of two hundred sums is long to walk for each branch.
  struct TFilledShape {
    std::string Sql;
    std::vector<int> Slots;  // a placeholder's index, or -1: the condition's values
  };
  std::map<std::string, std::map<std::string, TFilledShape>> shapes;  // by template, then condition

  // Splits a template once into the SQL text and the list of values it needs. From "x=**sector**
  // AND (**ramo**)" and the condition "1=1" come "x=? AND (1=1)" and the slots 2 and -1. The
  // condition is copied in and not scanned again, as the position moves along the template alone.
  static TFilledShape Shape(const std::string& tpl, const std::string& ramoSql) {
    // The position of a name here is the slot number that Fill switches on, so the two must change
    // together, along with the loop bound of 5 below.
    static const char* const kPlaceholders[] = {"**company**", "**sucursal**", "**sector**", "**dia_desde**",
                                                "**dia_hasta**"};
    TFilledShape out;
    out.Sql.reserve(tpl.size() + ramoSql.size());
    std::size_t i = 0;
    while (i < tpl.size()) {
      const std::size_t star = tpl.find("**", i);
      if (star == std::string::npos) {
        out.Sql.append(tpl, i, std::string::npos);
        break;
      }
      out.Sql.append(tpl, i, star - i);
      i = star;
      if (tpl.compare(i, 8, "**ramo**") == 0) {
        out.Sql += ramoSql;
        out.Slots.push_back(-1);
        i += 8;
        continue;
      }
      bool done = false;
      for (int k = 0; k < 5; ++k) {
        const std::size_t n = std::char_traits<char>::length(kPlaceholders[k]);
        if (tpl.compare(i, n, kPlaceholders[k]) == 0) {
          // Each occurrence gets its own question mark and its own slot. The sector statement
          // names the company twice, so its value is bound twice, as positional parameters
          // require.
          out.Sql += "?";
          out.Slots.push_back(k);
          i += n;
          done = true;
          break;
        }
      }
      // Two asterisks that start no known placeholder are ordinary text. One character is copied
      // and the search resumes right after it, so the loop always advances.
      if (!done) out.Sql += tpl[i++];
    }
    return out;
  }

  // Joins the cached text with this call's values. The two map levels, template and then
  // condition, mean that the text is split at the first use of a pair and later calls only walk
  // the slots.
  std::pair<std::string, TKVRSQLParams> Fill(const std::string& tpl, const std::string& sucursal,
                                             const std::string& sector, const TOPCondition& ramo,
                                             int diaDesde, int diaHasta) {
    // The two day arguments are days of the report's own month: 1 and 15 with a date in March 2021
    // bind 2021-03-01 and 2021-03-15.
    const int y = R.vFecha.Year, m = R.vFecha.Month;
    auto byTemplate = shapes.find(tpl);
    if (byTemplate == shapes.end()) byTemplate = shapes.emplace(tpl, std::map<std::string, TFilledShape>()).first;
    auto it = byTemplate->second.find(ramo.Sql);
    if (it == byTemplate->second.end()) it = byTemplate->second.emplace(ramo.Sql, Shape(tpl, ramo.Sql)).first;
    const TFilledShape& shape = it->second;
    TKVRSQLParams params;
    for (const int slot : shape.Slots) {
      switch (slot) {
        case -1:
          // The condition's values go in at this slot and not at the end, because the binding
          // follows the order of the question marks in the text.
          for (const TKVRValue& v : ramo.Values.Values()) params.Add(v);
          break;
        case 0: params.Add(R.vCompany); break;
        case 1: params.Add(sucursal); break;
        case 2: params.Add(sector); break;
        case 3: params.Add(DayValue(y, m, diaDesde)); break;
        default: params.Add(DayValue(y, m, diaHasta)); break;
      }
    }
    return {shape.Sql, params};
  }

  // Prepares three templates with the same columns and different scope: one branch, one sector,
  // the whole company. The sums are therefore read the same way whichever is used. The sector and
  // company statements count active branches alone, a test that the branch statement leaves to the
  // list of branches it is called for.
  void BuildStatements() {
    const std::string sums = SumList();
    // The record's company leads the day key, so that each statement reads
    // the key's range instead of every record of every branch.
    sqlBranch = "SELECT " + sums +
                " FROM *database*.[xx_operacion_diaria] o WHERE o.[COMPANY]=**company** AND "
                "o.[UNIDAD_NEGOCIO]=**sucursal** AND" +
                kRange + " GROUP BY o.[UNIDAD_NEGOCIO]";
    const std::string join = " FROM *database*.[xx_operacion_diaria] o LEFT JOIN *database*.[gr_business_units] u"
                             " ON o.[UNIDAD_NEGOCIO]=u.[Id]";
    sqlSector = "SELECT " + sums + join +
                " WHERE o.[COMPANY]=**company** AND u.[Company]=**company** AND u.[Sector]=**sector** AND "
                "u.[xx_activo]=1 AND" + kRange +
                " GROUP BY u.[Sector]";
    sqlCompany = "SELECT " + sums + join +
                 " WHERE o.[COMPANY]=**company** AND u.[Company]=**company** AND u.[xx_activo]=1 AND" + kRange +
                 " GROUP BY u.[Company]";
  }

  // Runs a template for a span of days in the report's month and gathers the single grouped row.
  // The sums are stored under the names SumList gave them, which are the names the row figures
  // look up.
  TOPSectionResult Query(const std::string& tpl, const std::string& sucursal, const std::string& sector,
                         const TOPCondition& ramo, int desde, int hasta) {
    auto [sql, params] = Fill(tpl, sucursal, sector, ramo, desde, hasta);
    TKVRQuery q("OPReportSection");
    Open(q, sql, params);
    TOPSectionResult r;
    q.First();
    // A grouped statement over no records returns no row at all, so the end test covers that case;
    // the count guards the rest. The early return leaves the result empty rather than filled with
    // zeros.
    r.HasRow = !q.Eof() && Amount(q, "RECORDS") > TKVRMoney4();
    if (!r.HasRow) return r;
    for (const auto& g : kCombinedSums) r.Sums[g[0]] = Amount(q, g[0]);
    for (const char* c : kPlainSums) r.Sums[c] = Amount(q, c);
    r.Status = Text(q, "STATUS");
    r.Branch = Text(q, "UNIDAD_NEGOCIO");
    r.Ramo = Text(q, "RAMO_PRENDARIO");
    r.Fecha = Text(q, "FECHA");
    return r;
  }

  // ---- cells (rows counted from 1, columns by letters)
  report::Sheet& Sh(int sheet) { return wb.sheets[size_t(sheet)]; }
  void SetText(int sh, const std::string& col, int row, const std::string& v) {
    Sh(sh).SetString(row - 1, Col(col), v);
  }
  void SetNum(int sh, const std::string& col, int row, TKVRMoney4 v) {
    Sh(sh).SetNumber(row - 1, Col(col), v.ToDouble());
  }
  void SetNum(int sh, const std::string& col, int row, double v) { Sh(sh).SetNumber(row - 1, Col(col), v); }
  // The formula is stored without its leading equals sign, and the cell is a number of zero until
  // the driver recalculates the workbook. Text left from the model is cleared so that it cannot
  // show beside the formula.
  void SetFormula(int sh, const std::string& col, int row, const std::string& f) {
    report::Cell& c = Sh(sh).At(row - 1, Col(col));
    c.type = report::CellType::Number;
    c.number = 0;
    c.text.clear();
    c.formula = f.substr(f[0] == '=' ? 1 : 0);
  }
  // Clears the content but not the style, so borders and number format of the row remain.
  void SetEmpty(int sh, const std::string& col, int row) {
    report::Cell& c = Sh(sh).At(row - 1, Col(col));
    c.type = report::CellType::Empty;
    c.text.clear();
    c.formula.clear();
  }
  // Translates the sheet's way of naming cells, rows from 1 and columns by letters, into a range
  // counted from zero. Both ends are included.
  Range Rg(const std::string& c1, int r1, const std::string& c2, int r2) {
    return {r1 - 1, Col(c1), r2 - 1, Col(c2)};
  }
  void Style(int sh, const Range& r, const std::function<void(report::CellStyle&, report::Font&)>& fn) {
    report::RestyleRange(wb, sh, r, [&](report::CellStyle& x, report::Font& f, report::Border&) { fn(x, f); });
  }
  // Registers the format code with the workbook's styles first and then points the cells at its
  // id. A later call on the same cells replaces the format, which is why percentage formats are
  // set after the general ones.
  void Money(int sh, const Range& r, const char* code = kOPAmountFormat) {
    const int id = wb.styles.AddNumFmt(code);
    Style(sh, r, [&](report::CellStyle& x, report::Font&) { x.numFmtId = id; });
  }
  void Align(int sh, const Range& r, report::HAlign a) {
    Style(sh, r, [&](report::CellStyle& x, report::Font&) { x.hAlign = a; });
  }
  void Bold(int sh, const Range& r, bool on) {
    Style(sh, r, [&](report::CellStyle&, report::Font& f) { f.bold = on; });
  }
  // Sets the weight together with the colour: true gives bold red, false gives plain black. A call
  // with false therefore also undoes bold set earlier on these cells.
  void Colour(int sh, const Range& r, bool red) {
    Style(sh, r, [&](report::CellStyle&, report::Font& f) {
      f.bold = red;
      f.color = red ? 0xFFFF0000 : 0xFF000000;
    });
  }
  void Width(int sh, const std::string& col, double w) { Sh(sh).colWidths[Col(col)] = w; }
  // The sheets are written from the top down and nothing above an inserted
  // row points below it: the cheap insertion.
  void InsertRow(int sh, int row) { report::InsertRowsBelow(wb, sh, row - 1, 1); }
  // Both rows are deleted as well as those between them: from 16 to 31 removes 16 rows.
  void DeleteRowsAt(int sh, int from, int to) { report::DeleteRows(wb, sh, from - 1, to - from + 1); }
  void Outline(int sh, const Range& r) { report::OutlineBorder(wb, sh, r, "medium"); }
  // D{r} to AC{r}: the amount format, right aligned.
  void FmtRight(int sh, int r) {
    Money(sh, Rg("D", r, "AC", r));
    Align(sh, Rg("D", r, "AC", r), report::HAlign::Right);
  }

  // Returns a position instead of a reference. Sheets are added at the end, so a position handed
  // out earlier stays right while further sheets are created.
  int AddSheet(const std::string& wanted) {
    std::vector<std::string> taken;
    for (const auto& s : wb.sheets) taken.push_back(s.name);
    report::Sheet& s = wb.AddSheet(OPSheetName(taken, wanted));
    PageSetupOf(s);
    return int(wb.sheets.size()) - 1;
  }
  static void PageSetupOf(report::Sheet& s) {
    s.page.landscape = true;
    s.page.paperSize = 1;
    s.page.fitToPage = true;
    s.page.fitToWidth = 1;
    s.page.fitToHeight = 1;
  }

  // ---- sheet creation
  int Reporte_CreaHoja(const std::string& vNombreHoja) {
    const int sh = AddSheet(vNombreHoja);
    // The report keeps the active sheet counted from 1, the workbook counts from 0.
    R.vWS_Activa = sh + 1;
    wb.activeSheet = sh;
    // The header rows only: the model's section rows are the source of the
    // copies, so a spare row a section takes over holds nothing stale.
    report::CopyRange(wb, modelSheet, {0, 0, 8, Col("AZ")}, sh, 0, 0);
    Sh(sh).colWidths = Sh(modelSheet).colWidths;
    SetText(sh, "B", 2, "Resumen de Operación Diaria de todas las sucursales de " + R.vCompanyName + " - " +
                            Sh(sh).name);
    SetText(sh, "B", 5, DateToMDY(R.vFecha));
    // C6 receives the days of the month and C7 the day of the report. The projection formula in
    // each section refers to these two cells, so they cannot move without changing it.
    SetText(sh, "C", 6, R.vDiasMes);
    SetText(sh, "C", 7, R.vDia);
    Width(sh, "A", 3);
    Width(sh, "AD", 22);
    return sh;
  }

  // Works out a branch's wholesale from its jewel records: all of last month, and this month's
  // sales split by their sale number. Whole months are summed, not just up to the report's day.
  // The results are stored on the branch row, and the sections read them back from there, so this
  // must run before the first section that shows the branch.
  TOPWholesale CalculaVentasMayoreo(const std::string& vSucursal) {
    int py = 0, pm = 0;
    OPPreviousMonth(R.vFecha.Year, R.vFecha.Month, py, pm);
    auto sum = [&](int y, int m, const char* numero) {
      TKVRQuery q("OPReportWholesale");
      Open(q,
           std::string("SELECT COALESCE(SUM([VENTA_LABORATORIO_CAPITAL]),0) AS [A], "
                       "COALESCE(SUM([VENTA_LABORATORIO_CAPITAL_UN_DIA]),0) AS [B] FROM *database*.[xx_operacion_diaria] "
                       "WHERE [COMPANY]=? AND [UNIDAD_NEGOCIO]=? AND [RAMO_PRENDARIO]='Alhajas' AND [FECHA]>=? AND "
                       "[FECHA]<=?") +
               numero,
           {R.vCompany, vSucursal, DayValue(y, m, 1), DayValue(y, m, OPDaysInMonth(y, m))});
      q.First();
      return Amount(q, "A") + Amount(q, "B");
    };
    TOPWholesale w;
    w.PreviousMonth = sum(py, pm, "");
    // The first sale covers records numbered 0 or without a number, hence the COALESCE, and the
    // second those numbered 1. Records with other numbers enter neither of the two.
    w.Sale1 = sum(R.vFecha.Year, R.vFecha.Month, " AND COALESCE([VENTA_LABORATORIO_NUMERO],0)=0");
    w.Sale2 = sum(R.vFecha.Year, R.vFecha.Month, " AND [VENTA_LABORATORIO_NUMERO]=1");
    TKVRQuery b("OPReportBranch");
    Open(b, "SELECT [xx_reporte_habra_mas_ventas], [xx_reporte_estimado_proxima_venta] FROM "
            "*database*.[gr_business_units] WHERE [Id]=?", {vSucursal});
    b.First();
    // The expectation of more sales counts as true for any value but zero, and null reads as zero,
    // so a branch where it was never set gets an estimate only from a typed amount.
    w.Estimate = OPWholesaleEstimate(w.PreviousMonth, w.Sale1, w.Sale2,
                                     Amount(b, "xx_reporte_habra_mas_ventas") != TKVRMoney4(),
                                     Amount(b, "xx_reporte_estimado_proxima_venta"));
    Exec("UPDATE *database*.[gr_business_units] SET [xx_reporte_vta_mayoreo_mes_anterior]=?, "
         "[xx_reporte_vta_mayoreo_venta1]=?, [xx_reporte_vta_mayoreo_venta2]=?, "
         "[xx_reporte_venta_mayoreo_estimado]=? WHERE [Id]=?",
         {w.PreviousMonth.ToText(), w.Sale1.ToText(), w.Sale2.ToText(), w.Estimate.ToText(), vSucursal});
    return w;
  }

  // ---- rows and sections
  void Reporte_LlenaRenglon(const TOPSectionResult& d, int sh, int r, const std::string& vDesc1,
                            const std::string& vDesc2, int vTipo, bool vTipoSucursal, bool addSummary) {
    // The new row pushes the spare rows down, so the section takes its place above them. Bold is
    // switched off for the whole row first, because the calls that follow switch it on for chosen
    // cells.
    InsertRow(sh, r);
    Bold(sh, Rg("A", r, "AG", r), false);
    SetText(sh, "B", r, vDesc1);  // always text: a label of digits or "=" stays as typed
    SetText(sh, "C", r, vDesc2);
    const std::vector<TKVRMoney4> f = OPRowFigures(d.Sums, vTipo);
    // Fills D to AB by position, one column for each figure in the order OPRowFigures returns
    // them.
    for (std::size_t k = 0; k < f.size(); ++k) SetNum(sh, report::ColumnName(Col("D") + int(k)), r, f[k]);
    // Marks the label red on a branch's day row when the day has no record or its lowest status is
    // under 10. A blank status converts to 0 and is marked as well. Sector and company rows and
    // the accumulated row are not marked.
    const bool red = vTipoSucursal && vTipo == 1 && (!d.HasRow || std::atof(d.Status.c_str()) < 10);
    Colour(sh, Rg("B", r, "C", r), red);
    if (addSummary) {
      auto v = [&](const char* n) {
        auto it = d.Sums.find(n);
        return it == d.Sums.end() ? TKVRMoney4() : it->second;
      };
      // The values are matched to the members by position alone, and they share one type, so a
      // swapped pair would compile and silently put amounts in the wrong columns.
      TOPDayAmounts a{v("VENTA_LABORATORIO"), v("VENTA_LABORATORIO_UN_DIA"), v("VENTA_LABORATORIO_CAPITAL_UN_DIA"),
                      v("VENTAS_CAPITAL_UN_DIA"), v("VENTAS_COMISION_UN_DIA"), v("VENTAS_INTERES_UN_DIA"),
                      v("VENTAS_REMANENTE_UN_DIA"), v("VENTAS_IVA_UN_DIA"), v("EGRESOS_EMPENO_UN_DIA")};
      // Index 20 is column X, the day's net cash, and index 16 is column T, the pawns paid out.
      AddDayRowToSummary(R.VirtualTable04, vDesc1, d.Branch, Day8(d.Fecha), d.Ramo, f[20], f[16], a);
    }
  }

  void Reporte_LlenaSeccion(int sh, int L, const std::string& vDesc1, const std::string& vDesc2,
                            const std::string& vDesc3, const std::string& vSector, const TOPCondition& vRamo,
                            const std::string& vSucursal, const std::string& sql, bool vTipoSucursal,
                            int vTipoSeccion, const std::string& vRamo2) {
    const int day = R.vFecha.Day;
    const TOPSectionResult d = Query(sql, vSucursal, vSector, vRamo, day, day);
    // The groups "Alhajas + Plata" and "Total Sector" repeat ramos that have sheets of their own.
    // Leaving them out keeps a branch's money from entering the summary twice.
    const bool summary = vTipoSeccion == 1 && vRamo2 != "Alhajas + Plata" && vRamo2 != "Total Sector";
    Reporte_LlenaRenglon(d, sh, L, vDesc1, "(este dia)", 1, vTipoSucursal, summary);
    auto v = [](const TOPSectionResult& x, const char* n) {
      auto it = x.Sums.find(n);
      return it == x.Sums.end() ? TKVRMoney4() : it->second;
    };
    const TKVRMoney4 CB = v(d, "CARTERA_BOVEDA"), CV = v(d, "CARTERA_VENCIDOS"),
                     CVV = v(d, "CARTERA_VENCIDOS_EN_VENTA"), APV = v(d, "AJUSTE_PASE_A_VENTA");
    // The portfolio is split down the section's four rows: with 800 in the vault, 100 expired, 50
    // expired on sale and an adjustment of 10, AA shows 960, then 810, 100 and 50, the last three
    // adding up to the first. This replaces the value the row writer had put in AA.
    SetNum(sh, "AA", L, CB + CV + CVV + APV);
    FmtRight(sh, L);
    const TKVRMoney4 LD = v(d, "VENTA_LABORATORIO_CAPITAL") + v(d, "VENTA_LABORATORIO_CAPITAL_UN_DIA");
    // The same template with the first of the month as lower bound gives the accumulated figures.
    // The portfolio cells of this row still come from the day's query, since balances are not
    // added up over days.
    const TOPSectionResult m = Query(sql, vSucursal, vSector, vRamo, 1, day);
    Reporte_LlenaRenglon(m, sh, L + 1, vDesc2, "(acumulado)", 2, vTipoSucursal, false);
    const TKVRMoney4 LM = v(m, "VENTA_LABORATORIO_CAPITAL") + v(m, "VENTA_LABORATORIO_CAPITAL_UN_DIA");
    SetNum(sh, "AA", L + 1, CB + APV);
    FmtRight(sh, L + 1);
    InsertRow(sh, L + 2);
    // The average row is taken from row 15 of the model sheet. Its label and its AA cell are
    // written after the copy, which would otherwise overwrite them.
    report::CopyRange(wb, modelSheet, Rg("C", 15, "AC", 15), sh, L + 1, Col("C"));
    SetText(sh, "C", L + 2, "(promedio)");
    SetNum(sh, "AA", L + 2, CV);
    FmtRight(sh, L + 2);
    SetText(sh, "B", L + 2, vDesc3);
    InsertRow(sh, L + 3);
    SetNum(sh, "AA", L + 3, CVV);
    FmtRight(sh, L + 3);
    const std::string r0 = std::to_string(L), r1 = std::to_string(L + 1), r2 = std::to_string(L + 2),
                      r3 = std::to_string(L + 3);
    SetText(sh, "AD", L, "Venta Mayoreo Estimada");
    SetNum(sh, "AC", L + 1, LM);
    SetText(sh, "AD", L + 1, "Venta Mayoreo Real");
    // Projects the month from the days gone by: the accumulated Y plus the real wholesale in AC,
    // divided by the day in C7 and multiplied by the days in C6. With 9000 and 1000 on day 10 of a
    // month of 30 the result is 30000.
    SetFormula(sh, "AC", L + 2, "=(((Y" + r1 + "+AC" + r1 + ")/C7)*C6)");
    SetText(sh, "AD", L + 2, "Pron.Col.Neta mes s/vta");
    // Takes the estimated and the real wholesale off the projection above: 30000 with an estimate
    // of 5000 and 1000 sold gives 24000. The estimate in the section's first row is written
    // further down, and only for sections that show the wholesale block.
    SetFormula(sh, "AC", L + 3, "=AC" + r2 + "-AC" + r0 + "-AC" + r1);
    SetText(sh, "AD", L + 3, "Pron.Col.Neta c/vta");
    for (int r : {L + 3, L + 1, L}) Bold(sh, Rg("AC", r, "AC", r), false);
    FmtRight(sh, L + 4);
    Money(sh, Rg("AC", L + 5, "AC", L + 5));
    Align(sh, Rg("AC", L + 5, "AC", L + 5), report::HAlign::Right);
    // The wholesale columns belong to jewels, so they appear for that group and for the totals
    // over everything. The section type decides whose stored figures are read: 1 the branch, 2 the
    // sector, 3 the company or, when one sector was chosen, that sector.
    if (vTipoSeccion >= 1 && vTipoSeccion <= 3 && (vRamo2 == "Alhajas" || vRamo2 == "Todos")) {
      TKVRQuery q("OPReportWholesaleBlock");
      const std::string sums =
          "SELECT SUM([xx_reporte_vta_mayoreo_mes_anterior]) AS [xx_reporte_vta_mayoreo_mes_anterior], "
          "SUM([xx_reporte_vta_mayoreo_venta1]) AS [xx_reporte_vta_mayoreo_venta1], "
          "SUM([xx_reporte_vta_mayoreo_venta2]) AS [xx_reporte_vta_mayoreo_venta2], "
          "SUM([xx_reporte_venta_mayoreo_estimado]) AS [xx_reporte_venta_mayoreo_estimado] FROM "
          "*database*.[gr_business_units]";
      if (vTipoSeccion == 1)
        Open(q, "SELECT * FROM *database*.[gr_business_units] WHERE [Id]=?", {vSucursal});
      else if (vTipoSeccion == 2)
        Open(q, sums + " WHERE [Sector]=? GROUP BY [Sector]", {vSector});
      else if (R.vSoloSectorSeleccionado == "1")
        Open(q, sums + " WHERE [Company]=? AND [Sector]=?", {R.vCompany, vSector});
      else
        Open(q, sums + " WHERE [Company]=?", {R.vCompany});
      q.First();
      const TKVRMoney4 V1 = Amount(q, "xx_reporte_vta_mayoreo_venta1"), V2 = Amount(q, "xx_reporte_vta_mayoreo_venta2"),
                       MA = Amount(q, "xx_reporte_vta_mayoreo_mes_anterior");
      SetNum(sh, "AF", L, LD);
      SetNum(sh, "AF", L + 1, V1 + V2);
      SetNum(sh, "AF", L + 2, MA);
      SetNum(sh, "AG", L, V1);
      SetNum(sh, "AG", L + 1, V2);
      // The share of last month's wholesale already sold, 300 and 200 against 1000 giving 0.5. A
      // month without wholesale shows 0 instead of dividing by zero.
      SetNum(sh, "AG", L + 2, MA == TKVRMoney4() ? 0.0 : ((V1 + V2) / MA).RoundTo(4).ToDouble());
      for (const char* c : {"AF", "AG"}) {
        Bold(sh, Rg(c, L, c, L + 4), false);
        Money(sh, Rg(c, L, c, L + 4));
        Align(sh, Rg(c, L, c, L + 4), report::HAlign::Right);
      }
      // Must follow the loop above, which gives the whole column the amount format; in the reverse
      // order the share would show as an amount.
      Money(sh, Rg("AG", L + 2, "AG", L + 2), "0%;[Red](0)%");
      SetNum(sh, "AC", L, Amount(q, "xx_reporte_venta_mayoreo_estimado"));
    }
    const std::string r4 = std::to_string(L + 4);
    SetText(sh, "X", L + 4, "% de cartera que se refrendó en el mes");
    // Compares the capital renewed in the month, J of the accumulated row, with the portfolio of
    // the day row: 240 against 960 shows 25%. The cell beside it relates the expired goods on sale
    // to the same portfolio.
    SetFormula(sh, "Z", L + 4, "=J" + r1 + "/AA" + r0);
    SetFormula(sh, "AA", L + 4, "=AA" + r3 + "/AA" + r0);
    Money(sh, Rg("Z", L + 4, "AA", L + 4), "0%");
    Align(sh, Rg("Z", L + 4, "AA", L + 4), report::HAlign::Center);
    Bold(sh, Rg("Z", L + 4, "AA", L + 4), true);
    Bold(sh, Rg("AC", L + 4, "AC", L + 4), false);
    InsertRow(sh, L + 5);
  }

  // ---- ramo groups
  struct Group {
    const char* Name;
    std::vector<const char*> Flags, Ramos;
  };
  // The order carries meaning: the consolidated sheet walks the first five groups by index and
  // treats positions 0 and 2 differently. Flags are the branch columns that say a ramo is worked,
  // Ramos the values stored in the day records; a branch belongs to a group if one of its flags is
  // set.
  static const std::vector<Group>& Groups() {
    static const std::vector<Group> g = {
        {"Alhajas", {"xx_ramo_alhajas", "xx_ramo_relojes"}, {"Alhajas", "Relojes"}},
        {"Plata", {"xx_ramo_plata"}, {"Plata"}},
        {"Alhajas + Plata", {"xx_ramo_alhajas", "xx_ramo_relojes", "xx_ramo_plata"}, {"Alhajas", "Relojes", "Plata"}},
        {"Varios", {"xx_ramo_varios"}, {"Varios"}},
        {"Autos", {"xx_ramo_autos"}, {"Autos"}},
        {"Total Sector",
         {"xx_ramo_alhajas", "xx_ramo_relojes", "xx_ramo_plata", "xx_ramo_varios", "xx_ramo_autos"},
         {"Alhajas", "Relojes", "Plata", "Varios", "Autos"}}};
    return g;
  }
  // The names are constants from the table above, so they are written into the text and no values
  // are bound. For jewels this gives IN ('Alhajas','Relojes'). The distinct texts also serve as
  // keys of the cached statements.
  static TOPCondition RamoCondition(const Group& g) {
    TOPCondition c;
    c.Sql = "o.[RAMO_PRENDARIO] IN (";
    for (std::size_t k = 0; k < g.Ramos.size(); ++k) c.Sql += std::string(k ? "," : "") + "'" + g.Ramos[k] + "'";
    c.Sql += ")";
    return c;
  }

  // Makes one sheet for each sector and ramo group: a section for each branch by name, then the
  // sector's totals.
  void SectorSheets() {
    for (const Sector& sector : sectors)
      for (const Group& g : Groups()) {
        std::string flags;
        for (const char* f : g.Flags) flags += std::string(flags.empty() ? "" : " OR ") + "[" + f + "]=1";
        TKVRQuery b("OPReportBranches");
        Open(b, "SELECT [Id], [Name], [xx_fecha_apertura], [xx_monto_asegurado] FROM *database*.[gr_business_units] "
                "WHERE [Sector]=? AND [Company]=? AND (" + flags + ") AND [xx_activo]=1 ORDER BY [Name]",
             {sector.Id, R.vCompany});
        // The test comes before the sheet is created, so a group that no active branch of the
        // sector works leaves no empty sheet.
        if (b.IsEmpty()) continue;
        const int sh = Reporte_CreaHoja(sector.Id + " (" + g.Name + ")");
        int row = 10;
        const TOPCondition ramo = RamoCondition(g);
        for (b.First(); !b.Eof(); b.Next()) {
          const std::string id = FieldText(b, "Id");
          // A branch's wholesale figures depend on its records only: they are
          // worked out and stored once a run, though it shows on the sheet of
          // each ramo group it works.
          if (wholesaleStored.insert(id).second) CalculaVentasMayoreo(id);
          TKVRDateTime opened;
          const std::string o = Day8(FieldText(b, "xx_fecha_apertura"));
          if (o.size() == 8) {
            opened.Year = std::atoi(o.substr(0, 4).c_str());
            opened.Month = std::atoi(o.substr(4, 2).c_str());
            opened.Day = std::atoi(o.substr(6, 2).c_str());
          }
          Reporte_LlenaSeccion(sh, row, FieldText(b, "Name"), OPDateText(opened),
                               Amount(b, "xx_monto_asegurado").ToText(), sector.Id, ramo, id, sqlBranch, true, 1,
                               g.Name);
          // A section fills five rows and inserts a sixth, spare one, which the next section
          // starts on.
          row += 5;
        }
        const int L = row;
        // Uses the sector statement with section type 2, so the totals come from the records and
        // not from adding the rows above. The empty branch argument is harmless because that
        // statement has no branch placeholder.
        Reporte_LlenaSeccion(sh, L, "TOTALES", g.Name, "", sector.Id, ramo, "", sqlSector, false, 2, g.Name);
        DeleteRowsAt(sh, L + 6, L + 21);
        Outline(sh, Rg("B", L, "AG", L + 5));
        Width(sh, "B", 15);
        Width(sh, "AC", 15);
      }
  }

  // Splits a comma separated setting, trims blanks at both ends of each item and drops empty ones:
  // " Norte, ,Sur Este " gives "Norte" and "Sur Este". A missing setting gives an empty list,
  // which callers treat as nothing to show.
  std::vector<std::string> SettingList(const char* key) {
    std::vector<std::string> out;
    const std::string v = S.ParametersEntityReadAsIs("ReporteOP", key, "");
    std::string cur;
    auto push = [&] {
      const auto b = cur.find_first_not_of(' '), e = cur.find_last_not_of(' ');
      if (b != std::string::npos) out.push_back(cur.substr(b, e - b + 1));
      cur.clear();
    };
    for (char c : v) {
      if (c == ',') push(); else cur += c;
    }
    // The last item has no comma after it, so it is taken here.
    push();
    return out;
  }

  void Consolidated(int sh) {
    int row = 10;
    const std::vector<std::string> listed = SettingList("SectoresConsolidado");
    const bool all = R.vSoloSectorSeleccionado == "0";
    // With "0" each listed sector is shown and the grand totals too. With "1" only the chosen
    // sector passes, and it must also be on the list. Any other value selects nothing.
    auto selected = [&](const std::string& s) { return all || (R.vSoloSectorSeleccionado == "1" && R.vSectorSelec == s); };
    const TOPCondition always;
    if (!listed.empty()) {
      for (std::size_t k = 0; k < listed.size(); ++k) {
        if (!selected(listed[k])) continue;
        // The sector is set by the condition, as a bound value, because the company statement has
        // no placeholder for it.
        TOPCondition bySector{"u.[Sector]=?", {listed[k]}};
        const int L = row;
        Reporte_LlenaSeccion(sh, row, "TOTAL", listed[k], "", listed[k], bySector, "", sqlCompany, false, 2, "Todos");
        row += 6;
        // The subsector columns are written beside the rows of the last listed sector, and so only
        // when that sector is among the selected ones.
        if (k + 1 == listed.size()) WholesaleBlock(sh, L);
      }
      if (all) {
        SetEmpty(sh, "B", row - 1);
        SetEmpty(sh, "C", row - 1);
        Reporte_LlenaSeccion(sh, row, "GRAN TOTAL", "Todos", "", "", always, "", sqlCompany, false, 3, "Todos");
        row += 6;
      }
      SetEmpty(sh, "B", row - 1);
      SetEmpty(sh, "C", row - 1);
      Outline(sh, Rg("B", row - 6, "AC", row - 2));
    }
    // The sixth group, the sector's total, is left out; the totals over everything are written
    // separately, before and after this loop.
    for (std::size_t gi = 0; gi < 5; ++gi) {
      const Group& g = Groups()[gi];
      const TOPCondition ramo = RamoCondition(g);
      for (const std::string& s : listed)
        if (selected(s)) {
          Reporte_LlenaSeccion(sh, row, s, g.Name, "", s, ramo, "", sqlSector, false, 2, g.Name);
          row += 5;
        }
      if (all) {
        // The subtotals pass no sector. For jewels, type 2 would look up the stored wholesale
        // figures under an empty sector, so type 3 is needed to read those of the company.
        const int type = (gi == 0 || gi == 2) ? 3 : 2;
        Reporte_LlenaSeccion(sh, row, "SUBTOTAL", g.Name, "", "", ramo, "", sqlCompany, false, type, g.Name);
        row += 5;
      }
    }
    if (all) {
      SetEmpty(sh, "B", row - 1);
      SetEmpty(sh, "C", row - 1);
      Reporte_LlenaSeccion(sh, row, "GRAN TOTAL", "Todos", "", "", always, "", sqlCompany, false, 3, "Todos");
      SetEmpty(sh, "B", row + 5);
      SetEmpty(sh, "C", row + 5);
      row += 6;
      Outline(sh, Rg("B", row - 6, "AC", row - 1));
    }
    DeleteRowsAt(sh, row, row + 15);
    // Removing column AE moves what lies to its right one column left, the wholesale columns
    // included. It has to stay behind the last write that names a column after AE, or the letters
    // would point one column too far.
    report::DeleteColumns(wb, sh, Col("AE"), 1);
    Width(sh, "B", 15);
    Width(sh, "AC", 15);
  }

  // Takes at most three subsectors, one column each, and ignores further ones. The names and
  // captions go into the header rows 5 to 7 and the amounts beside the second and third row of the
  // section that starts at L.
  void WholesaleBlock(int sh, int L) {
    const std::vector<std::string> subs = SettingList("SubsectoresMayoreo");
    const char* cols[] = {"AH", "AI", "AJ"};
    for (std::size_t k = 0; k < subs.size() && k < 3; ++k) {
      TKVRQuery q("OPReportSubsector");
      Open(q, "SELECT SUM([xx_reporte_vta_mayoreo_venta1]) AS [V1], SUM([xx_reporte_vta_mayoreo_venta2]) AS [V2] "
              "FROM *database*.[gr_business_units] WHERE [xx_activo]=1 AND [xx_subsector_vta_mayoreo]=? AND [Company]=?",
           {subs[k], R.vCompany});
      q.First();
      SetNum(sh, cols[k], L + 1, Amount(q, "V1"));
      SetNum(sh, cols[k], L + 2, Amount(q, "V2"));
      SetText(sh, cols[k], 5, subs[k]);
      SetText(sh, cols[k], 6, "Venta1");
      SetText(sh, cols[k], 7, "Venta2");
    }
    Bold(sh, Rg("AH", L + 1, "AJ", L + 6), false);
    Money(sh, Rg("AH", L + 1, "AJ", L + 6));
    Align(sh, Rg("AH", L + 3, "AJ", L + 6), report::HAlign::Right);
    for (const char* c : cols) Width(sh, c, 18);
  }

  // ---- branch selection of the side and cash sheets
  std::string Selection(const std::string& table, const std::string& branchCol, TKVRSQLParams& p,
                        const std::string& dayCol = "FECHA") {
    // Builds the query for one day's records of a table with their branch names. The values are
    // added to the caller's list in the order of the question marks, so a condition and its value
    // must be added together. Table and column names are joined into the text and come as
    // constants from the callers.
    const std::string company = R.vCompany.empty() ? "!@#$" : R.vCompany;
    std::string sql = "SELECT u.[Name] AS [Name], u.[Id] AS [bid], t.* FROM *database*.[" + table +
                      "] t LEFT JOIN *database*.[gr_business_units] u ON t.[" + branchCol + "]=u.[Id] WHERE t.[" +
                      dayCol + "]>=? AND t.[" + dayCol + "]<? AND u.[Company]=?";
    p.Add(DayValue(R.vFecha.Year, R.vFecha.Month, R.vFecha.Day));
    p.Add(NextDayValue(R.vFecha.Year, R.vFecha.Month, R.vFecha.Day));
    p.Add(company);
    // The seventh character of this parameter opens the whole company, or the chosen sector, to
    // the user; without it the branches are those of the user's security groups. The length is
    // tested first because the text can be shorter or empty.
    if (R.vContabilidad.size() >= 7 && R.vContabilidad[6] == '1') {
      if (R.vSoloSectorSeleccionado == "1") {
        sql += " AND u.[Sector]=?";
        p.Add(R.vSectorSelec);
      }
    } else {
      sql += " AND u.[Id] IN (SELECT b.[Business_Unit_Id] FROM *database*.[security_group_business_units] b "
             "WHERE b.[Group_Id] IN (SELECT g.[Group_Id] FROM *database*.[security_user_groups] g WHERE g.[User_Id]=?))";
      p.Add(R.vUser.empty() ? "!@#$" : R.vUser);
    }
    return sql + " ORDER BY u.[Name]";
  }

  // Returns the branch's row of the summary, creating it for a branch that no section has entered.
  // The key is the branch's name, the same that the sections use, so the amounts meet in one row.
  TOPBranchSummary& SideRow(const TDataSet& q) {
    bool added = false;
    TOPBranchSummary& r = R.VirtualTable04.Row(FieldText(q, "Name"), added);
    if (added) {
      r.id = FieldText(q, "bid");
      r.Fecha = Day8(FieldText(q, "FECHA"));
    }
    return r;
  }

  // Writes one of three side tables. The kind picks the headings, columns and totals: 0 money
  // movements, 1 bonuses and redemptions, 2 a single total. Each record also goes into the branch
  // summary, so these sheets have to follow the branch sections and precede the operating result.
  void SideSheet(const char* table, const char* name, const char* title, int kind) {
    TKVRSQLParams p;
    const std::string sql = Selection(table, "SUCURSAL", p);
    TKVRQuery q("OPReportSide");
    Open(q, sql, p);
    const int sh = AddSheet(name);
    SetText(sh, "A", 1, title);
    Bold(sh, Rg("A", 1, "A", 1), true);
    const std::vector<std::vector<const char*>> heads = {
        {"Sucursal", "Fecha", "Total Pagos", "Total Envíos", "Total Comisiones", "Total Entradas", "Estatus"},
        {"Sucursal", "Fecha", "Total Bonificaciones", "Total Redenciones", "Total Neto", "Estatus"},
        {"Sucursal", "Fecha", "Total Cobros", "Estatus"}};
    const auto& h = heads[size_t(kind)];
    for (std::size_t k = 0; k < h.size(); ++k) SetText(sh, report::ColumnName(int(k)), 3, h[k]);
    Bold(sh, Rg("A", 3, report::ColumnName(int(h.size()) - 1), 3), true);
    Money(sh, kind == 0 ? Rg("C", 4, "F", 200) : kind == 1 ? Rg("C", 3, "F", 200) : Rg("C", 3, "D", 200));
    Width(sh, "A", 25);
    Width(sh, "B", 12);
    if (kind == 0) {
      for (const char* c : {"C", "D", "E", "F"}) Width(sh, c, 15);
      Width(sh, "G", 8);
    } else {
      for (const char* c : {"C", "D", "E"}) Width(sh, c, 16);
      Width(sh, "F", 8);
    }
    int row = 5;
    TKVRMoney4 t1, t2, t3;
    auto copy = [&](const char* col, const char* field) {
      TField* f = q.FindField(field);
      // A null leaves the cell blank, which keeps a missing amount apart from a real zero. The
      // totals read the same field through Amount and count it as zero.
      if (f && !f->IsNull()) SetNum(sh, col, row, Amount(q, field));
    };
    for (q.First(); !q.Eof(); q.Next(), ++row) {
      SetText(sh, "A", row, FieldText(q, "Name"));
      SetText(sh, "B", row, OPDateText(DateOf(FieldText(q, "FECHA"))));
      TOPBranchSummary& s = SideRow(q);
      if (kind == 0) {
        const TKVRMoney4 ret = Amount(q, "Total_Retiros"), dep = Amount(q, "Total_Depositos"),
                         com = Amount(q, "Total_Comisiones");
        copy("C", "Total_Retiros");
        copy("D", "Total_Depositos");
        copy("E", "Total_Comisiones");
        SetNum(sh, "F", row, dep + com);
        SetText(sh, "G", row, FieldText(q, "Status"));
        t1 += ret; t2 += dep; t3 += com;
        // Each record adds its own amounts to the branch's result.
        s.Dinero_Deposito += dep + com;
        s.Dinero_Retiro += ret;
        // Payments reduce the result, deposits and commissions raise it: 500 deposited, 20 of
        // commission and 300 paid out add 220.
        s.Resultado_Global += dep + com - ret;
      } else if (kind == 1) {
        const TKVRMoney4 bon = Amount(q, "TOTAL_BONIFICACION"), red = Amount(q, "TOTAL_REDENCION");
        copy("C", "TOTAL_BONIFICACION");
        copy("D", "TOTAL_REDENCION");
        SetNum(sh, "E", row, bon - red);
        SetText(sh, "F", row, FieldText(q, "Status"));
        t1 += bon; t2 += red;
        s.MonederoCFE_Bonificacion += bon;
        // Redemptions are kept as a negative amount and lower the result, while bonuses are
        // recorded but do not change it. With 100 granted and 40 redeemed the sheet shows 60 net,
        // and the branch's result falls by 40.
        s.MonederoCFE_Redencion -= red;
        s.Resultado_Global -= red;
      } else {
        const TKVRMoney4 tot = Amount(q, "TOTAL");
        copy("C", "TOTAL");
        SetText(sh, "D", row, FieldText(q, "Status"));
        t1 += tot;
        s.Comercializadora_Total += tot;
        s.Resultado_Global += tot;
      }
    }
    const int tr = row + 1;  // two rows below the last record
    if (kind == 0) {
      SetNum(sh, "C", tr, t1); SetNum(sh, "D", tr, t2); SetNum(sh, "E", tr, t3); SetNum(sh, "F", tr, t2 + t3);
      Bold(sh, Rg("C", tr, "F", tr), true);
    } else if (kind == 1) {
      SetNum(sh, "C", tr, t1); SetNum(sh, "D", tr, t2);
      Bold(sh, Rg("C", tr, "E", tr), true);
    } else {
      SetNum(sh, "C", tr, t1);
      Bold(sh, Rg("C", tr, "E", tr), true);
    }
  }

  // Stored text that holds no full date gives a date as constructed, without an error.
  static TKVRDateTime DateOf(const std::string& stored) {
    TKVRDateTime d;
    const std::string s = Day8(stored);
    if (s.size() == 8) {
      d.Year = std::atoi(s.substr(0, 4).c_str());
      d.Month = std::atoi(s.substr(4, 2).c_str());
      d.Day = std::atoi(s.substr(6, 2).c_str());
    }
    return d;
  }

  // ---- one-day pawns
  void Reporte_LlenaResumenUnDia() {
    // The rows come from the branch summary, which the branch sections and the side sheets fill.
    // In a run with those switched off the sheet has its headings and nothing else.
    const int sh = AddSheet("Empeños un Día");
    const char* h[] = {"Sucursal", "Fecha", "Capital Un Día", "Comisión Un Día", "Interés Un Día", "Remanente Un Día",
                       "IVA Un Día", "Total Un Día", "Empeño Un Día", "Venta REAL mayoreo un día (valor factura)",
                       "Venta REAL mayoreo un día (CAPITAL)"};
    for (int k = 0; k < 11; ++k) SetText(sh, report::ColumnName(k), 1, h[k]);
    Bold(sh, Rg("A", 1, "K", 1), true);
    Outline(sh, Rg("A", 1, "K", 1));
    Money(sh, Rg("C", 1, "K", 2000));
    Width(sh, "A", 26);
    for (const char* c : {"B", "C", "D", "E", "F", "G", "H", "I"}) Width(sh, c, 18);
    Width(sh, "J", 40);
    Width(sh, "K", 40);
    int row = 3;
    // Every branch's row goes in at once, in order from row 3.
    const auto branches = R.VirtualTable04.InOrder();
    report::InsertRowsBelow(wb, sh, row - 1, static_cast<int>(branches.size()));
    for (const TOPBranchSummary* r : branches) {
      SetText(sh, "A", row, r->UN);
      SetText(sh, "B", row, r->Fecha);
      SetNum(sh, "C", row, r->Ventas_Capital_un_dia);
      SetNum(sh, "D", row, r->Ventas_comision_un_dia);
      SetNum(sh, "E", row, r->Ventas_Interes_un_dia);
      SetNum(sh, "F", row, r->Ventas_Remanente_un_dia);
      SetNum(sh, "G", row, r->Ventas_IVA_un_dia);
      SetNum(sh, "H", row, r->Ventas_Capital_un_dia + r->Ventas_comision_un_dia + r->Ventas_Interes_un_dia +
                               r->Ventas_Remanente_un_dia + r->Ventas_IVA_un_dia);
      SetNum(sh, "I", row, r->Egresos_Empeno_un_dia);
      SetNum(sh, "J", row, r->Venta_Laboratorio_un_dia);
      SetNum(sh, "K", row, r->Venta_Laboratorio_Capital_un_dia);
      // An inserted row carries the format of the rows around it.
      Money(sh, Rg("C", row, "K", row));
      ++row;
    }
  }

  // ---- cash drawers
  void Reporte_CajonDinero() {
    TKVRSQLParams p;
    const std::string sql = Selection("xx_pelu_cierre_caja_origen", "Unidad_negocio", p, "Fecha");
    TKVRQuery q("OPReportOrigin");
    Open(q, sql, p);
    const int sh = AddSheet("Cajón de Dinero (Origen)");
    SetText(sh, "A", 1, "Cierre de Caja (Origen)");
    Bold(sh, Rg("A", 1, "A", 1), true);
    const char* heads[] = {"Sucursal", "Fecha", "Concepto", "Ingreso", "Egreso", "Diferencia"};
    for (int k = 0; k < 6; ++k) SetText(sh, report::ColumnName(k), 4, heads[k]);
    Bold(sh, Rg("A", 4, "F", 4), true);
    Money(sh, Rg("D", 3, "F", 1000));
    Width(sh, "A", 30); Width(sh, "B", 12); Width(sh, "C", 30);
    for (const char* c : {"D", "E", "F"}) Width(sh, c, 16);
    int row = 5;
    for (q.First(); !q.Eof(); q.Next(), ++row) {
      SetText(sh, "A", row, FieldText(q, "Name"));
      SetText(sh, "B", row, OPDateText(DateOf(FieldText(q, "Fecha"))));
      SetText(sh, "C", row, FieldText(q, "Concepto"));
      SetNum(sh, "D", row, Amount(q, "Ingreso"));
      SetNum(sh, "E", row, Amount(q, "Egreso"));
      SetNum(sh, "F", row, Amount(q, "Diferencia"));
    }
  }

  void Reporte_CajonDineroDestino() {
    TKVRSQLParams p;
    const std::string sql = Selection("xx_pelu_cierre_caja", "Unidad_negocio", p, "Fecha");
    TKVRQuery q("OPReportDestination");
    Open(q, sql, p);
    const int sh = AddSheet("Cajón de Dinero (Destino)");
    SetText(sh, "A", 1, "Cierre de Caja (Destino)");
    SetText(sh, "A", 2, OPDateText(R.vFecha));
    Bold(sh, Rg("A", 1, "A", 2), true);
    SetText(sh, "A", 4, "Sucursal");
    SetText(sh, "B", 3, "Prendario");
    SetText(sh, "B", 4, "Ingreso");
    SetText(sh, "C", 4, "Egreso");
    SetText(sh, "D", 4, "Diferencia");
    // The position in this list is the column, counted from E, and a record finds its column by
    // comparing its concept with these texts. They must equal the stored wording exactly, accents
    // and parentheses included.
    static const char* const concepts[] = {"Recargas", "Servicios", "Telemedic", "Certificados", "Envíos de Dinero",
                                           "Ventas Artículos Nuevos", "Apartados Nuevos",
                                           "Pagos a cuenta de apartados nuevos", "Comisiones de Autos",
                                           "Abonos de Autos", "Ventas de Terceros (Suc. propias)", "GPS", "Otros"};
    for (int k = 0; k < 13; ++k) SetText(sh, report::ColumnName(Col("E") + k), 4, concepts[k]);
    Bold(sh, Rg("A", 3, "Q", 4), true);
    Money(sh, Rg("B", 5, "Z", 1000));
    Width(sh, "A", 30);
    for (int c = Col("B"); c <= Col("Q"); ++c) Sh(sh).colWidths[c] = 16;
    int row = 4;
    std::string last;
    bool first = true;
    for (q.First(); !q.Eof(); q.Next()) {
      const std::string name = FieldText(q, "Name");
      // The records arrive ordered by branch name, so a change of name starts the next row, and
      // the concepts of a branch spread across one row. The counter starts at 4 and the first
      // record moves it to 5. The separate flag is needed because a first name that is blank would
      // equal the initial value.
      if (first || name != last) ++row;
      first = false;
      last = name;
      SetText(sh, "A", row, name);
      const std::string c = FieldText(q, "Concepto");
      const TKVRMoney4 in = Amount(q, "Ingreso"), out = Amount(q, "Egreso");
      // The pawn business has three columns of its own, income, outlay and difference; the other
      // concepts show just the difference.
      if (c == "Prendarios") {
        SetNum(sh, "B", row, in);
        SetNum(sh, "C", row, out);
        SetNum(sh, "D", row, in - out);
        continue;
      }
      for (int k = 0; k < 13; ++k)
        if (c == concepts[k]) SetNum(sh, report::ColumnName(Col("E") + k), row, in - out);
    }
  }

  void Reporte_ResumenCajonDinero() {
    const std::string company = R.vCompany.empty() ? "!@#$" : R.vCompany;
    const std::string day = DayValue(R.vFecha.Year, R.vFecha.Month, R.vFecha.Day),
                      next = NextDayValue(R.vFecha.Year, R.vFecha.Month, R.vFecha.Day);
    std::string sql =
        "SELECT u.[Id] AS [bid], u.[Name] AS [Name], o.[Tipo] AS [Tipo], MIN(o.[Fecha]) AS [Fecha], "
        "MIN(o.[Status]) AS [status], COALESCE(SUM(o.[Ingreso]),0) AS [Ingreso_origen], "
        "COALESCE(SUM(o.[Egreso]),0) AS [Egreso_origen], COALESCE(SUM(o.[Diferencia]),0) AS [Diferencia_origen] "
        "FROM *database*.[xx_pelu_cierre_caja_origen] o LEFT JOIN *database*.[gr_business_units] u "
        "ON o.[Unidad_negocio]=u.[Id] WHERE o.[Fecha]>=? AND o.[Fecha]<? AND u.[Company]=?";
    // The order follows the question marks of the statement: first day, next day, company. The
    // sector or the user is added behind them together with its condition.
    TKVRSQLParams p{day, next, company};
    if (R.vContabilidad.size() >= 7 && R.vContabilidad[6] == '1') {
      if (R.vSoloSectorSeleccionado == "1") {
        sql += " AND u.[Sector]=?";
        p.Add(R.vSectorSelec);
      }
    } else {
      // Under the group selection: the branches of the user's groups.
      sql += " AND u.[Id] IN (SELECT b.[Business_Unit_Id] FROM *database*.[security_group_business_units] b "
             "WHERE b.[Group_Id] IN (SELECT g.[Group_Id] FROM *database*.[security_user_groups] g WHERE g.[User_Id]=?))";
      p.Add(R.vUser.empty() ? "!@#$" : R.vUser);
    }
    sql += " GROUP BY u.[Id], u.[Name], o.[Tipo] ORDER BY u.[Name], o.[Tipo]";
    TKVRQuery q("OPReportMoney");
    Open(q, sql, p);
    const int sh = AddSheet("Resultado_de_Dinero");
    report::CopyRange(wb, cashModelSheet, {0, 0, 7, Col("AZ")}, sh, 0, 0);
    Sh(sh).colWidths = Sh(cashModelSheet).colWidths;
    int row = 6;
    std::string last;
    bool first = true;
    // Sums income and outlay of a branch for the day in either cash table, narrowed by a condition
    // on the concept. The condition stands last in the statement, so its values are appended after
    // the four fixed ones.
    auto sums = [&](const std::string& table, const std::string& branch, const std::string& cond,
                    const TKVRSQLParams& extra) {
      TKVRQuery s("OPReportMoneySums");
      TKVRSQLParams v{branch, company, day, next};
      for (const TKVRValue& x : extra.Values()) v.Add(x);
      Open(s, "SELECT COALESCE(SUM([Ingreso]),0) AS [I], COALESCE(SUM([Egreso]),0) AS [E] FROM *database*.[" + table +
                  "] WHERE [Unidad_negocio]=? AND [Company]=? AND [Fecha]>=? AND [Fecha]<? AND " + cond,
           v);
      s.First();
      return std::pair{Amount(s, "I"), Amount(s, "E")};
    };
    for (q.First(); !q.Eof(); q.Next()) {
      const std::string name = FieldText(q, "Name");
      // The query returns a row for each branch and type, so a branch with documents and cash
      // comes twice in a row and both are written on one line. A new line is opened only when the
      // name changes.
      if (!first && name != last) {
        ++row;
        InsertRow(sh, row);
        // Here row is counted from zero and so names the line just below the inserted one, the
        // untouched model line that was pushed down. It is copied onto the new line, and a clean
        // model line remains below for the next branch.
        report::CopyRange(wb, sh, {row, 0, row, Col("AZ")}, sh, row - 1, 0);
      }
      first = false;
      last = name;
      const std::string id = FieldText(q, "bid");
      if (std::atof(FieldText(q, "status").c_str()) < 10) Colour(sh, Rg("A", row, "A", row), true);
      SetText(sh, "A", row, name);
      const auto pawn = sums("xx_pelu_cierre_caja", id, "[Concepto]=?", {"Prendarios"});
      SetNum(sh, "B", row, pawn.first);
      SetNum(sh, "C", row, pawn.second);
      // The null test is needed because a comparison with NULL is not true in SQL: without it,
      // records that have no concept would be missing from both the pawn and the other column.
      const auto other = sums("xx_pelu_cierre_caja", id, "([Concepto]<>? OR [Concepto] IS NULL)", {"Prendarios"});
      SetNum(sh, "D", row, other.first);
      SetNum(sh, "E", row, other.second);
      const std::string tipo = FieldText(q, "Tipo");
      if (tipo == "Documento") {
        SetNum(sh, "G", row, Amount(q, "Ingreso_origen"));
        SetNum(sh, "H", row, Amount(q, "Egreso_origen"));
      } else if (tipo == "Efectivo") {
        const auto sob = sums("xx_pelu_cierre_caja_origen", id, "[Concepto]=?", {"Sobrante"});
        const auto fon = sums("xx_pelu_cierre_caja_origen", id, "[Concepto]=?", {"Fondeo Anticipado"});
        // Surplus and advance funding are part of the cash total but have columns of their own, so
        // they are taken out here. With 1000 of income, 50 of it surplus and 200 funding, J shows
        // 750, M 50, and P the funding less its outlay.
        SetNum(sh, "J", row, Amount(q, "Ingreso_origen") - sob.first - fon.first);
        SetNum(sh, "K", row, Amount(q, "Egreso_origen") - sob.second - fon.second);
        SetNum(sh, "M", row, sob.first);
        SetNum(sh, "P", row, fon.first - fon.second);
      }
    }
  }

  // ---- operating result and transfers
  void Reporte_LlenaResumenOperativo() {
    auto transferSheet = [&](const char* name, const char* colB, double widthB) {
      const int sh = AddSheet(name);
      const char* h[] = {"TIPO DE CTA.", colB, "IMPORTE", "NOMBRE / RAZON SOCIAL", "REF. NUM.", "REF. ALFN."};
      for (int k = 0; k < 6; ++k) SetText(sh, report::ColumnName(k), 1, h[k]);
      Bold(sh, Rg("A", 1, "F", 1), true);
      Money(sh, Rg("C", 2, "C", 2000));
      Width(sh, "A", 12); Width(sh, "B", widthB); Width(sh, "C", 12); Width(sh, "D", 55);
      Width(sh, "E", 16); Width(sh, "F", 16);
      return sh;
    };
    const int banamex = transferSheet("Banamex", "SUC / CTA", 15);
    const int spei = transferSheet("SPEI", "CLABE", 20);
    const int sh = resultSheet;
    // This sheet comes from the template and did not pass through AddSheet, so its page setup is
    // applied here.
    PageSetupOf(Sh(sh));
    SetText(sh, "A", 1, "Resultado Operativo " + R.vCompanyName);
    SetText(sh, "A", 2, DateToMDY(R.vFecha));
    TKVRMoney4 pos, neg;
    int count = 0, nextB = 2, nextS = 2;
    // The branches' rows go in above row 6 in one insertion, each where one
    // insertion at row 6 per branch would leave it: the last branch on top.
    const auto branches = R.VirtualTable04.InOrder();
    const int n = static_cast<int>(branches.size());
    report::InsertRowsBelow(wb, sh, 5, n);
    for (const TOPBranchSummary* r : branches) {
      // Fills from the bottom up: with three branches the first goes to row 8, the next to 7 and
      // the last to 6.
      const int at = 6 + n - 1 - count;
      SetText(sh, "A", at, r->UN);
      SetText(sh, "C", at, r->Fecha);
      const TKVRMoney4 cols[] = {r->Alhajas_Deposito, r->Alhajas_Retiro, r->Alhajas_Empeno, r->Autos_Deposito,
                                 r->Autos_Retiro, r->Autos_Empeno, r->Varios_Deposito, r->Varios_Retiro,
                                 r->Varios_Empeno, r->Plata_Deposito, r->Plata_Retiro, r->Plata_Empeno,
                                 r->Dinero_Deposito, r->Dinero_Retiro, r->MonederoCFE_Bonificacion,
                                 r->MonederoCFE_Redencion, r->Comercializadora_Total};
      // Seventeen values fill D to T, and the result follows in U or V, so the order of the list
      // must match the headings of the template.
      for (int k = 0; k < 17; ++k) SetNum(sh, report::ColumnName(Col("D") + k), at, cols[k]);
      // Positive results go to U and negative ones to V with totals of their own; a result of
      // exactly zero leaves both cells blank.
      if (r->Resultado_Global > TKVRMoney4()) {
        pos += r->Resultado_Global;
        SetNum(sh, "U", at, r->Resultado_Global);
      } else if (r->Resultado_Global < TKVRMoney4()) {
        neg += r->Resultado_Global;
        SetNum(sh, "V", at, r->Resultado_Global);
      }
      TKVRMoney4 balance;
      // A row without a day cannot be cut into year, month and day, so its cash query is skipped
      // and the balance stays zero, which produces no transfer.
      if (!r->Fecha.empty()) {
        TKVRQuery c("OPReportCash");
        const std::string d = r->Fecha.substr(0, 4) + "-" + r->Fecha.substr(4, 2) + "-" + r->Fecha.substr(6, 2);
        const TKVRDateTime dt = DateOf(d);
        Open(c, "SELECT COALESCE(SUM([Ingreso]),0) AS [Ingresos], COALESCE(SUM([Egreso]),0) AS [Egresos] FROM "
                "*database*.[xx_pelu_cierre_caja_origen] WHERE [Unidad_negocio]=? AND [Fecha]>=? AND [Fecha]<? AND [Tipo]=?",
             {r->id, d, NextDayValue(dt.Year, dt.Month, dt.Day), "Efectivo"});
        c.First();
        balance = Amount(c, "Ingresos") - Amount(c, "Egresos");
      }
      // A branch whose cash outlay exceeded its income gets a line for the missing amount, written
      // as positive: 100 in and 350 out give a transfer of 250. Each of the two sheets has its own
      // line counter, both starting under the heading.
      if (balance < TKVRMoney4()) {
        TKVRQuery b("OPReportAccount");
        Open(b, "SELECT [xx_numero_cuenta_banco] FROM *database*.[gr_business_units] WHERE [Id]=?", {r->id});
        const std::string account = Text(b, "xx_numero_cuenta_banco");
        const bool toBanamex = OPTransferSheet(account) == "Banamex";
        const int t = toBanamex ? banamex : spei;
        int& line = toBanamex ? nextB : nextS;
        SetText(t, "A", line, "CHEQUES");
        SetText(t, "B", line, account);
        SetNum(t, "C", line, -balance);
        SetText(t, "D", line, R.vCompanyName);
        SetText(t, "E", line, r->Fecha);
        SetText(t, "F", line, r->UN);
        ++line;
      }
      ++count;
    }
    // Leaves one row between the last branch and the totals: three branches occupy rows 6 to 8 and
    // the totals stand in row 10.
    const int tr = 6 + count + 1;
    SetNum(sh, "U", tr, pos);
    SetNum(sh, "V", tr, neg);
    Bold(sh, Rg("U", tr, "U", tr), true);
    Money(sh, Rg("A", 5, "R", tr));
    Align(sh, Rg("D", 5, "R", tr), report::HAlign::Right);
  }

  void DeleteSheet(int index) {
    // Names tied to a sheet refer to it by position. Those of the removed sheet are dropped and
    // those of later sheets move down by one, or they would point at the wrong sheet.
    wb.sheets.erase(wb.sheets.begin() + index);
    std::vector<report::DefinedName> names;
    for (auto n : wb.names) {
      if (n.localSheet == index) continue;
      if (n.localSheet > index) --n.localSheet;
      names.push_back(n);
    }
    wb.names = std::move(names);
  }
};

// ---------------------------------------------------------------- driver

TOPReport::TOPReport(TKVRUserSession& session, std::string templatePath)
    : F(std::make_unique<Impl>(*this, session)), FSession(session), FTemplatePath(std::move(templatePath)) {}
// Defined here because destroying the unique pointer needs the complete Impl, which is known in
// this file and not in the header.
TOPReport::~TOPReport() = default;

// Gives each branch and ramo a record for every day of the month up to the report's day. A day
// without one, or with a record that holds no figure, gets a new record with the portfolio
// balances of the day before. Each day is its own transaction, so a failure keeps the days already
// filled.
void TOPReport::CapturaNoCapturados() {
  Impl& I = *F;
  std::string sql = "SELECT [Id], [xx_ramo_alhajas], [xx_ramo_relojes], [xx_ramo_autos], [xx_ramo_varios], "
                    "[xx_ramo_plata] FROM *database*.[gr_business_units] u WHERE [Company]=?";
  TKVRSQLParams p{vCompany};
  if (vContabilidad.size() >= 7 && vContabilidad[6] == '1') {
    sql += " AND [xx_activo]=1";
  } else {
    sql += " AND u.[Id] IN (SELECT b.[Business_Unit_Id] FROM *database*.[security_group_business_units] b "
           "WHERE b.[Group_Id] IN (SELECT g.[Group_Id] FROM *database*.[security_user_groups] g WHERE g.[User_Id]=?))";
    p.Add(vUser.empty() ? "!@#$" : vUser);
  }
  if (vSoloSectorSeleccionado == "1") {
    sql += " AND [Sector]=?";
    p.Add(vSectorSelec);
  }
  sql += " ORDER BY [Name]";
  TKVRQuery branches("OPReportCaptureBranches");
  I.Open(branches, sql, p);
  const std::pair<const char*, const char*> ramos[] = {{"Alhajas", "xx_ramo_alhajas"}, {"Relojes", "xx_ramo_relojes"},
                                                       {"Autos", "xx_ramo_autos"}, {"Varios", "xx_ramo_varios"},
                                                       {"Plata", "xx_ramo_plata"}};
  const int y = vFecha.Year, m = vFecha.Month;
  // Columns that are not figures of the day.
  static const char* const kNotFigures[] = {"STATUS", "F23_PROCESADO", "F23A_PROCESADO", "F31_PROCESADO",
                                            "aprobacion_especial", "VENTA_LABORATORIO_NUMERO", "VENTA_LABORATORIO_TOTAL"};
  // Looks at the numeric columns and skips nulls, other types and the columns listed above. The
  // portfolio balances count as figures, so a record carried forward with a balance is not taken
  // for an empty one and replaced in the next run.
  auto allZero = [&](const TDataSet& ds) {
    for (int k = 0; k < ds.FieldCount(); ++k) {
      const TField& f = ds.Field(k);
      if (f.IsNull()) continue;
      if (std::any_of(std::begin(kNotFigures), std::end(kNotFigures),
                      [&](const char* n) { return Lower(n) == Lower(f.FieldName); }))
        continue;
      if (f.DataType != TFieldType::ftFloat && f.DataType != TFieldType::ftInteger &&
          f.DataType != TFieldType::ftLargeint)
        continue;
      TKVRMoney4 v;
      if (TKVRMoney4::TryParse(f.AsString(), v) && v != TKVRMoney4()) return false;
    }
    return true;
  };
  for (branches.First(); !branches.Eof(); branches.Next()) {
    const std::string branch = FieldText(branches, "Id");
    for (const auto& [ramo, flag] : ramos) {
      TKVRQuery month("OPReportCaptureMonth");
      I.Open(month, "SELECT [Id] FROM *database*.[xx_operacion_diaria] WHERE [UNIDAD_NEGOCIO]=? AND [RAMO_PRENDARIO]=? "
                    "AND [FECHA]>=? AND [FECHA]<=?",
             {branch, ramo, DayValue(y, m, 1), DayValue(y, m, vFecha.Day)});
      // A ramo the branch is not marked for is still handled if it has a record this month, so the
      // series of a ramo switched off during the month is completed.
      if (Amount(branches, flag) != TKVRMoney4::FromInteger(1) && month.IsEmpty()) continue;
      auto dayRecord = [&](TKVRQuery& q, const std::string& day) {
        I.Open(q, "SELECT * FROM *database*.[xx_operacion_diaria] WHERE [UNIDAD_NEGOCIO]=? AND [RAMO_PRENDARIO]=? "
                  "AND [COMPANY]=? AND [FECHA]=?",
               {branch, ramo, vCompany, day});
      };
      // The days must go upward, because each filled day is the source of the next: with day 2
      // captured and 3 to 5 missing, 3 copies from 2, 4 from 3 and 5 from 4.
      for (int j = 1; j <= vFecha.Day; ++j) {
        const std::string day = DayValue(y, m, j);
        // One day in one transaction: the empty record's removal and its
        // carried successor, or neither.
        std::string refused, removed;
        {
          TKVRDBTransaction tx(FSession.KVRDatabase().DBConnection());
          TKVRQuery rec("OPReportCaptureDay");
          dayRecord(rec, day);
          bool present = !rec.IsEmpty();
          if (present) {
            rec.First();
            // Only a record with no figure at all stands for an uncaptured day.
            if (Amount(rec, "STATUS") == TKVRMoney4() && allZero(rec)) {
              removed = FieldText(rec, "Id");
              I.Exec("DELETE FROM *database*.[xx_operacion_diaria] WHERE [Id]=?", {removed});
              present = false;
            }
          }
          if (!present) {
            int py = y, pm = m, pd = j - 1;
            // The first day of a month takes its balances from the last day of the month before:
            // 2021-03-01 reads 2021-02-28.
            if (pd == 0) {
              OPPreviousMonth(y, m, py, pm);
              pd = OPDaysInMonth(py, pm);
            }
            TKVRQuery prev("OPReportCapturePrevious");
            dayRecord(prev, DayValue(py, pm, pd));
            prev.First();
            // With no record for the day before, these read as zero and the new record starts with
            // empty balances.
            const TKVRMoney4 cb = Amount(prev, "CARTERA_BOVEDA"), cv = Amount(prev, "CARTERA_VENCIDOS"),
                             cvv = Amount(prev, "CARTERA_VENCIDOS_EN_VENTA");
            TKVRQuery ins("OPReportCaptureInsert");
            // The session is called directly because Exec would throw at once. A refusal has to be
            // held until the transaction is over, so that the day can be read again and judged
            // below.
            const std::string st = FSession.ExecuteQuery(
                &ins,
                "INSERT INTO *database*.[xx_operacion_diaria] ([Id], [COMPANY], [FECHA], [UNIDAD_NEGOCIO], "
                "[RAMO_PRENDARIO], [CARTERA_BOVEDA], [CARTERA_VENCIDOS], [CARTERA_VENCIDOS_EN_VENTA], [STATUS], "
                "[F23_PROCESADO], [F23A_PROCESADO], [F31_PROCESADO], [aprobacion_especial]) "
                "VALUES (?,?,?,?,?,?,?,?,0,1,1,1,2)",
                {FSession.NewId10(), vCompany, day, branch, ramo, (cb + cv + cvv - cv - cvv).ToText(), cv.ToText(),
                 cvv.ToText()});
            if (st.rfind("OK", 0) != 0) refused = st;  // the transaction is rolled back below
          }
          if (refused.empty()) tx.Commit();
        }
        if (!refused.empty()) {
          // The day's unique key: another run wrote the day meanwhile, seen
          // now that this day's transaction is over. The empty record this
          // run removed, back after the rollback, is not another run's.
          TKVRQuery again("OPReportCaptureAgain");
          dayRecord(again, day);
          again.First();
          // A record that some other run wrote settles the day and the loop goes on. If there is
          // none, or just the one this run had removed, the refusal had another cause and ends the
          // run.
          if (again.IsEmpty() || (!removed.empty() && FieldText(again, "Id") == removed))
            throw std::runtime_error(refused);
        }
      }
    }
  }
}

TOPRunResult TOPReport::OPReport(const std::string& iniFile, const std::string& vid) {
  TOPRunResult out;
  Impl& I = *F;
  // Closes a failed run: status 9 and the message on the process row, and the same message in the
  // result. The text is cut at " SQL:", so the statement behind an error is not shown to the user.
  auto fail = [&](const std::string& message) {
    std::string info = message;
    const auto cut = info.find(" SQL:");
    if (cut != std::string::npos) info.resize(cut);
    TKVRQuery q("OPReportFail");
    FSession.ExecuteQuery(&q, "UPDATE *database*.[process] SET [Status]=9, [Last_Status_Info]=? WHERE [Id]=?",
                          {info, vid});
    out.Ok = false;
    out.Message = info;
    return out;
  };
  {
    // Without the process row there is nowhere to record an outcome, so the run ends here with a
    // message in the result and touches nothing else.
    TKVRQuery q("OPReportRow");
    const std::string st = FSession.OpenDataset(&q, "SELECT [Id] FROM *database*.[process] WHERE [Id]=?", "", "",
                                                "Reporte OP", {vid});
    if (st != "OK" || q.IsEmpty()) {
      out.Message = "No existe el registro del proceso " + vid;
      return out;
    }
  }
  try {
    const TOPParams p = ReadOPParams(iniFile);
    vCompany = p.Company;
    vUser = p.User;
    vSoloSectorSeleccionado = p.SoloSectorSeleccionado;
    if (!ParseOPDate(p.Fecha, vFecha)) return fail("Indique la fecha del reporte");
    vDia = p.Dia;
    vDiasMes = p.DiasMes;
    vHojasSectorSucursal = p.HojaSectorSucursal;
    vDineroExpress = p.DineroExpress;
    vMonederoCFE = p.MonederoCFE;
    vComercializadora = p.Comercializadora;
    vHojaResultado = p.HojaResultadoOperativo;
    vCapturaCarteras = p.CapturaCartera;
    vContabilidad = p.Contabilidad;
    vWS_Activa = 0;
    {
      TKVRQuery g("OPReportGroup");
      I.Open(g, "SELECT [Group_Id] FROM *database*.[security_user_groups] WHERE [User_Id]=? ORDER BY [Group_Id]",
             {vUser.empty() ? "!@#$" : vUser});
      g.First();
      vSeguridadGrupo = Text(g, "Group_Id");
      if (vSeguridadGrupo.empty()) vSeguridadGrupo = "!@#$";
    }
    {
      TKVRQuery c("OPReportCompany");
      I.Open(c, "SELECT [Name] FROM *database*.[legal_entities] WHERE [Id]=?", {vCompany});
      c.First();
      vCompanyName = Text(c, "Name");
    }
    // The table lives in the report object, so amounts from an earlier run of the same object
    // would be added to this one's.
    VirtualTable04.Clear();
    {
      TKVRQuery s("OPReportSectors");
      I.Open(s, "SELECT [Id], [Description] FROM *database*.[gr_sectors] WHERE [Company]=? ORDER BY [Description]",
             {vCompany});
      I.sectors.clear();
      // The chosen sector counts only when the run is limited to one; otherwise it is blank and
      // the sector filters are not used.
      vSectorSelec = vSoloSectorSeleccionado == "1" ? p.Sector : std::string();
      for (s.First(); !s.Eof(); s.Next()) {
        const std::string id = FieldText(s, "Id");
        if (vSoloSectorSeleccionado == "1" && id != vSectorSelec) continue;
        I.sectors.push_back({id, FieldText(s, "Description")});
      }
    }
    I.BuildStatements();
    // Comes before the first sheet, so that the sections already see the records carried forward.
    if (vCapturaCarteras == "1") CapturaNoCapturados();
    if (!std::filesystem::exists(FTemplatePath)) return fail("Falta el archivo " + std::string(kOPTemplateName) + FTemplatePath);
    I.wb = report::ReadWorkbookFile(FTemplatePath);
    if (I.wb.sheets.size() < 4) return fail("La plantilla " + FTemplatePath + " no tiene sus cuatro hojas");
    // Sheets beyond the fourth are dropped, so that the models sit at positions 0 to 3 and the
    // report's sheets begin right behind them.
    I.wb.sheets.resize(4);
    // Created first so that it opens the delivered workbook, but filled after the sector sheets:
    // those store the wholesale figures of the branches, which the consolidated sections add up.
    const int consolidated = I.Reporte_CreaHoja("CONSOLIDADO");
    if (vHojasSectorSucursal == "1") I.SectorSheets();
    I.Consolidated(consolidated);
    if (vDineroExpress == "1")
      I.SideSheet("xx_operacion_dinero_express", "Dinero Express", "Movimientos de Dinero Express", 0);
    if (vMonederoCFE == "1") I.SideSheet("xx_operacion_cfe", "Monedero CFE", "Movimientos de Monedero CFE", 1);
    if (vComercializadora == "1")
      I.SideSheet("xx_operacion_comercializadora", "Comercializadora", "Movimientos de Comercializadora", 2);
    I.Reporte_LlenaResumenUnDia();
    I.Reporte_CajonDinero();
    I.Reporte_CajonDineroDestino();
    I.Reporte_ResumenCajonDinero();
    // Has to follow the sector and side sheets, since it reads the branch totals that both of them
    // collect.
    if (vHojaResultado == "1") I.Reporte_LlenaResumenOperativo();
    // The models are removed from the highest position to the lowest, so each deletion leaves the
    // remaining numbers valid. The result sheet stays if it was filled.
    I.DeleteSheet(3);
    if (vHojaResultado != "1") I.DeleteSheet(2);
    I.DeleteSheet(1);
    I.DeleteSheet(0);
    I.wb.activeSheet = 0;
    // The formulas were written with a value of zero; their results are worked out here, once the
    // sheets are final, and go into the file.
    report::RecalculateWorkbook(I.wb);
    const std::vector<uint8_t> bytes = report::WriteXlsx(I.wb);
    // Releases the workbook before the zip step, since from here on the bytes are enough.
    I.wb = Workbook{};
    TKVRMemoryStream book(std::string(bytes.begin(), bytes.end())), zip;
    AddStreamToZip(book, kOPArchiveEntry, zip);
    out.Archive = zip.Data();
    TKVRQuery u("OPReportDeliver");
    const std::string st = FSession.ExecuteQuery(
        &u, "UPDATE *database*.[process] SET [Delivery_File]=?, [Delivery_DateTime]=?, [Status]=70 WHERE [Id]=?",
        {TKVRValue::Text(out.Archive), TKVRDateTime::Now().SQLText(), vid});
    // A failed delivery joins the other errors: the handler below sets the process to status 9
    // instead of 70.
    if (st.rfind("OK", 0) != 0) throw std::runtime_error(st);
    out.Ok = true;
    return out;
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}

}  // namespace kvr

namespace kvr {

// Creates one report request for the user and runs it at once. It returns the lines describing
// what was made, or an empty list when the user already has a process of this type in the company,
// so repeated calls add nothing. Failures are thrown.
std::vector<std::string> SeedDemoOPReport(TKVRUserSession& s, const std::string& userId, const TKVRDateTime& today,
                                          const std::string& templatePath) {
  std::vector<std::string> done;
  TKVRQuery q("OPReportDemo");
  const std::string st = s.OpenDataset(
      &q, "SELECT [Id] FROM *database*.[process] WHERE [Process_Type]=? AND [User_Id]=? AND [Company]=?", "", "",
      "OPReportDemo", {kOPProcessType, userId, s.CompanyId()});
  if (st != "OK") throw std::runtime_error(st);
  if (!q.IsEmpty()) return done;
  // Only the date parts are copied, which leaves the time of day as constructed.
  TKVRDateTime day;
  day.Year = today.Year;
  day.Month = today.Month;
  day.Day = today.Day;
  TOPParams p;
  p.Company = s.CompanyId();
  p.User = userId;
  p.Sector = "Todos";
  p.SoloSectorSeleccionado = "0";
  p.Fecha = OPDateText(day);
  p.Dia = WordToString(day.Day);
  p.DiasMes = WordToString(OPDaysInMonth(day.Year, day.Month));
  p.HojaSectorSucursal = p.DineroExpress = p.MonederoCFE = p.Comercializadora = p.HojaResultadoOperativo = "1";
  // The filling of missing days stays off, so the demo inserts and deletes no day records. The run
  // still stores wholesale figures on the branch rows, because the sector sheets are on.
  p.CapturaCartera = "0";
  // The seventh character is "1", so the cash and side sheets cover the company's branches without
  // depending on the user's security groups.
  p.Contabilidad = "11111111";
  const std::string text = OPParamsText(p);
  const std::string id = s.NewId10();
  TKVRQuery row("OPReportDemoRow");
  const std::string ins = s.ExecuteQuery(
      &row,
      "INSERT INTO *database*.[process] ([Id], [Process_Type], [User_Id], [Parameters_0], [Parameters_1], "
      "[Parameters_3], [Long_Parameters_0], [Last_Status_Info], [Request_DateTime], [Status], [Company]) "
      "VALUES (?,?,?,?,?,?,?,?,?,0,?)",
      {id, kOPProcessType, userId, "frmAddon_pelu_formReporteOPEdit", "repop", p.Sector + " " + p.Fecha, text,
       p.Sector + " " + DateToYYYYMMDD(day), TKVRDateTime::Now().SQLText(), s.CompanyId()});
  if (ins.rfind("OK", 0) != 0) throw std::runtime_error(ins);
  TOPReport run(s, templatePath);
  // Runs with the very text stored on the row, so the demo passes through the same parsing as a
  // request read back from the table.
  const TOPRunResult r = run.OPReport(text, id);
  if (!r.Ok) throw std::runtime_error(r.Message);
  done.push_back("Reporte OP " + id + " " + p.Fecha);
  return done;
}

}  // namespace kvr
