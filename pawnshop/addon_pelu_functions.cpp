/*
 * Works out the totals of a branch's daily record for one ramo, decides whether the record may be
 * approved, and writes approvals, reopenings and adjustments back to xx_operacion_diaria. The
 * arithmetic reads its columns through a TKVRDailyColumn, a lookup from name to double, so the
 * sums are not tied to an open dataset. ApproveDailyRecord drives the approval: it locks the row,
 * refreshes the stored sales sums, lets ApproveOP check the day against format 23 and the previous
 * day, then turns the invoiceable income into the new statuses. The writing actions return "OK" or
 * a text beginning with "Error"; what the user is told travels beside it. The last two functions
 * find a stored archive on disk and sort a day's sale interests by kind.
 */
#include "pawnshop/addon_pelu_functions.h"

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRMoneyInput.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"

namespace kvr {
namespace {

using M = TKVRMoney4;

// Brings a column's double into four-decimal money, so the sums and tolerance tests that follow
// work on ten-thousandths and not on binary fractions.
M Cur(double v) { return M::FromDouble(v); }

// A sum of columns, each rounded to the ten-thousandth before it is added:
// "+NAME" adds, "-NAME" subtracts.
M Sum(const TKVRDailyColumn& col, std::initializer_list<const char*> terms) {
  M total;
  // The first character of a term is its sign and t + 1 is the column name, so a term written
  // without a sign would lose its first letter. With A = 100.25 and B = 20.10, {"+A", "-B"} gives
  // 80.15.
  for (const char* t : terms) {
    const M v = Cur(col(t + 1));
    if (*t == '-')
      total -= v;
    else
      total += v;
  }
  return total;
}

// A missing column and a NULL both read as 0.0, so totals can be formed from a record that is
// partly filled in. A mistyped column name therefore counts as zero too, without an error.
double FieldDouble(const TDataSet& ds, std::string_view name) {
  TField* f = ds.FindField(name);
  return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

// The field is read as a double and rounded to the nearest integer, not cut: 9.9999 gives 10. NULL
// and a missing column give 0, which the status tests take as a record still open.
long long FieldInt(const TDataSet& ds, const std::string& name) {
  TField* f = ds.FindField(name);
  return f && !f->IsNull() ? static_cast<long long>(std::llround(f->AsFloat())) : 0;
}

// Empty text stands alike for a missing column, a NULL and a stored empty text. ApproveDailyRecord
// relies on this to write a NULL status back as NULL.
std::string TextOf(const TDataSet& ds, const std::string& name) {
  TField* f = ds.FindField(name);
  return f && !f->IsNull() ? f->AsString() : std::string();
}

// Halves go to the even cent: 0.125 becomes 0.12 and 0.135 becomes 0.14. The difference in
// DailyRecordTotals and the net in ApproveOP both pass through here, so they round alike.
M CentEven(M v) { return v.RoundTo(2, TKVRRounding::HalfEven); }

// Amounts in the log: two decimals, "," thousands, "." decimal.
std::string Amount(M v) { return v.Format("#,##0.00"); }

// "YYYY-MM-DD" of a stored date (MariaDB's DATE, SQLite's text with or
// without a time after it); an invalid date when it is none.
TKVRDateTime DayOf(const std::string& text) {
  TKVRDateTime d;
  // All three parts start at zero so that the early return hands back a date that fails IsValid,
  // which ApproveOP tests. Numbers out of range, such as month 13, are copied as they are and left
  // to that test.
  d.Year = d.Month = d.Day = 0;
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return d;
  try {
    d.Year = std::stoi(text.substr(0, 4));
    d.Month = std::stoi(text.substr(5, 2));
    d.Day = std::stoi(text.substr(8, 2));
  } catch (const std::exception&) {
    // The month or day can fail after the year has been stored, so the three are cleared again and
    // no half-read date gets out.
    d.Year = d.Month = d.Day = 0;
  }
  return d;
}

std::string DayText(const TKVRDateTime& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.Year, d.Month, d.Day);
  return buf;
}

// The totals ApproveOP sets against the F23 columns, with ColNeta for the capital cross-check.
// SalesCapital covers the four ordinary kinds without the one-day kind, because ColNeta and the
// portfolio listing each add the one-day capital themselves.
struct TComputed {
  M LiqNor, LiqExt, RefNor, RefAut, RefExt, SalesCapital, Ventas, RepContrato, Amortiza, Desempeno,
      Ingresos, Egresos, ColNeta;
};

// The approval's own totals: the sales hold the one-day kinds and the
// settled layaways but not the other sales, unlike the screen's.
TComputed ApprovalTotals(const TKVRDailyColumn& c) {
  TComputed t;
  t.LiqNor = Sum(c, {"+LIQ_NOR_CAPITAL", "+LIQ_NOR_RENDIMIENTO", "-LIQ_NOR_INTERES_A_FAVOR",
                     "-LIQ_NOR_DESCUENTO", "-LIQ_NOR_DESCUENTO_FIDELIDAD", "+LIQ_NOR_IVA",
                     "-LIQ_NOR_PAGOS_A_CUENTA"});
  t.LiqExt = Sum(c, {"+LIQ_EXT_CAPITAL", "+LIQ_EXT_RENDIMIENTO", "-LIQ_EXT_INTERES_A_FAVOR",
                     "-LIQ_EXT_DESCUENTO", "-LIQ_EXT_DESCUENTO_FIDELIDAD", "+LIQ_EXT_CARGO_EXT",
                     "+LIQ_EXT_IVA", "-LIQ_EXT_PAGOS_A_CUENTA"});
  t.RefNor = Sum(c, {"+REF_NOR_RENDIMIENTO", "-REF_NOR_INTERES_A_FAVOR", "-REF_NOR_DESCUENTO",
                     "-REF_NOR_DESCUENTO_FIDELIDAD", "+REF_NOR_IVA", "-REF_NOR_PAGOS_A_CUENTA",
                     "+REF_NOR_IMPORTE_DEV"});
  t.RefAut = Sum(c, {"+REF_AUT_RENDIMIENTO", "-REF_AUT_INTERES_A_FAVOR", "+REF_AUT_DESCUENTO",
                     "+REF_AUT_IVA", "-REF_AUT_PAGOS_A_CUENTA", "+REF_AUT_IMPORTE_DEV"});
  t.RefExt = Sum(c, {"+REF_EXT_RENDIMIENTO", "-REF_EXT_INTERES_A_FAVOR", "-REF_EXT_DESCUENTO",
                     "-REF_EXT_DESCUENTO_FIDELIDAD", "+REF_EXT_CARGO_EXT", "+REF_EXT_IVA",
                     "-REF_EXT_PAGOS_A_CUENTA", "+REF_EXT_IMPORTE_DEV"});
  t.SalesCapital = Sum(c, {"+VENTAS_CAPITAL_NORMAL", "+VENTAS_CAPITAL_APARTADO",
                           "+VENTAS_CAPITAL_INTERNET", "+VENTAS_CAPITAL_FUNDICION"});
  const M comision = Sum(c, {"+VENTAS_COMISION_NORMAL", "+VENTAS_COMISION_APARTADO",
                             "+VENTAS_COMISION_INTERNET", "+VENTAS_COMISION_FUNDICION"});
  const M interes = Sum(c, {"+VENTAS_INTERES_NORMAL", "+VENTAS_INTERES_APARTADO",
                            "+VENTAS_INTERES_INTERNET", "+VENTAS_INTERES_FUNDICION"});
  const M remanente = Sum(c, {"+VENTAS_REMANENTE_NORMAL", "+VENTAS_REMANENTE_APARTADO",
                              "+VENTAS_REMANENTE_INTERNET", "+VENTAS_REMANENTE_FUNDICION"});
  const M iva = Sum(c, {"+VENTAS_IVA_NORMAL", "+VENTAS_IVA_APARTADO", "+VENTAS_IVA_INTERNET",
                        "+VENTAS_IVA_FUNDICION"});
  // With 1,000 over the five components of the four kinds, 200 of one-day sales and 150 in
  // APARTADOS_LIQUIDACION, Ventas is 1,050.
  t.Ventas = t.SalesCapital + comision + interes + remanente + iva +
             Sum(c, {"+VENTAS_CAPITAL_FUNDICION_UN_DIA", "+VENTAS_COMISION_FUNDICION_UN_DIA",
                     "+VENTAS_INTERES_FUNDICION_UN_DIA", "+VENTAS_REMANENTE_FUNDICION_UN_DIA",
                     "+VENTAS_IVA_FUNDICION_UN_DIA", "-APARTADOS_LIQUIDACION"});
  t.RepContrato = Sum(c, {"+REP_CONTRATO_MONTO", "+REP_CONTRATO_IVA"});
  t.Amortiza = Sum(c, {"+AMORTIZA_CONTRATO_LP_CAPITAL", "+AMORTIZA_CONTRATO_LP_RENDIMIENTO",
                       "-AMORTIZA_CONTRATO_LP_INTERES_A_FAVOR", "-AMORTIZA_CONTRATO_LP_DESCUENTO",
                       "+AMORTIZA_CONTRATO_LP_IVA", "-AMORTIZA_CONTRATO_LP_PAGOS_A_CUENTA",
                       "+AMORTIZA_CONTRATO_LP_IMPORTE_DEV"});
  t.Desempeno = Sum(c, {"+DESEMPENO_CONTRATO_LP_CAPITAL", "+DESEMPENO_CONTRATO_LP_RENDIMIENTO",
                        "-DESEMPENO_CONTRATO_LP_INTERES_A_FAVOR",
                        "-DESEMPENO_CONTRATO_LP_DESCUENTO", "+DESEMPENO_CONTRATO_LP_IVA",
                        "-DESEMPENO_CONTRATO_LP_PAGOS_A_CUENTA"});
  // Formed last among the income figures because it adds the group totals set above. ABONOS and
  // APARTADOS have no breakdown here and enter by their IMPORTE column.
  t.Ingresos = t.LiqNor + t.LiqExt + t.RefNor + t.RefExt + t.RefAut + Cur(c("ABONOS_IMPORTE")) +
               t.Ventas + t.RepContrato + Cur(c("APARTADOS_IMPORTE")) + t.Amortiza + t.Desempeno;
  t.Egresos = Sum(c, {"+EGRESOS_EMPENO", "+EGRESOS_EMPENO_UN_DIA", "+EGRESOS_PAGO_REMANENTE",
                      "+EGRESOS_DEVOLUCIONES", "+APARTADOS_DEVOLUCION", "+PRESTAMOS_LP"});
  // Money placed less capital recovered. With pawns of 1,000, one-day pawns of 200 and long-term
  // loans of 300, less 500 of LIQ capitals, 250 of SalesCapital, 50 of one-day sale capital and
  // 100 of DESEMPENO_CONTRATO_LP_PRESTAMO, it gives 600.
  t.ColNeta = Sum(c, {"+EGRESOS_EMPENO", "+EGRESOS_EMPENO_UN_DIA", "+PRESTAMOS_LP",
                      "-LIQ_NOR_CAPITAL", "-LIQ_EXT_CAPITAL"}) -
              t.SalesCapital -
              Sum(c, {"+VENTAS_CAPITAL_FUNDICION_UN_DIA", "+DESEMPENO_CONTRATO_LP_PRESTAMO"});
  return t;
}

}  // namespace

// Builds a list of name and value pairs whose order matters, since later totals look up earlier
// ones: TOTAL_INGRESOS needs the group totals and TOTAL_VENTAS, and TOTAL_DIFERENCIA needs
// TOTAL_INGRESOS and TOTAL_EGRESOS. A total moved above one it depends on would read 0 through
// get, or the record's own column through both, with no error either way.
std::vector<TKVRDailyTotal> DailyRecordTotals(const TKVRDailyColumn& c) {
  std::vector<TKVRDailyTotal> out;
  // There are 32 totals below, so the list fills without moving its elements. Raise the number
  // when a total is added.
  out.reserve(32);
  auto put = [&out](const char* name, double v) { out.emplace_back(name, v); };
  auto get = [&out](const char* name) {
    for (const auto& [n, v] : out)
      if (std::string_view(n) == name) return v;
    return 0.0;
  };
  auto putM = [&put](const char* name, M v) { put(name, v.ToDouble()); };

  putM("TOTAL_LIQ_NOR", Sum(c, {"+LIQ_NOR_CAPITAL", "+LIQ_NOR_RENDIMIENTO", "-LIQ_NOR_INTERES_A_FAVOR",
                                "-LIQ_NOR_DESCUENTO", "-LIQ_NOR_DESCUENTO_FIDELIDAD",
                                "+LIQ_NOR_IVA", "-LIQ_NOR_PAGOS_A_CUENTA"}));
  putM("TOTAL_LIQ_EXT",
       Sum(c, {"+LIQ_EXT_CAPITAL", "+LIQ_EXT_RENDIMIENTO", "-LIQ_EXT_INTERES_A_FAVOR",
               "-LIQ_EXT_DESCUENTO", "-LIQ_EXT_DESCUENTO_FIDELIDAD", "+LIQ_EXT_CARGO_EXT",
               "+LIQ_EXT_IVA", "-LIQ_EXT_PAGOS_A_CUENTA"}));
  putM("TOTAL_REF_NOR", Sum(c, {"+REF_NOR_RENDIMIENTO", "-REF_NOR_INTERES_A_FAVOR",
                                "-REF_NOR_DESCUENTO", "-REF_NOR_DESCUENTO_FIDELIDAD",
                                "+REF_NOR_IVA", "-REF_NOR_PAGOS_A_CUENTA", "+REF_NOR_IMPORTE_DEV"}));
  putM("TOTAL_REF_NOR_FP", Sum(c, {"+REF_NOR_EFECTIVO", "+REF_NOR_LINEA", "+REF_NOR_TERMINAL"}));
  putM("TOTAL_REF_EXT",
       Sum(c, {"+REF_EXT_RENDIMIENTO", "-REF_EXT_INTERES_A_FAVOR", "-REF_EXT_DESCUENTO",
               "-REF_EXT_DESCUENTO_FIDELIDAD", "+REF_EXT_CARGO_EXT", "+REF_EXT_IVA",
               "-REF_EXT_PAGOS_A_CUENTA", "+REF_EXT_IMPORTE_DEV"}));
  putM("TOTAL_REF_EXT_FP", Sum(c, {"+REF_EXT_EFECTIVO", "+REF_EXT_LINEA", "+REF_EXT_TERMINAL"}));
  putM("TOTAL_REF_AUT", Sum(c, {"+REF_AUT_RENDIMIENTO", "-REF_AUT_INTERES_A_FAVOR",
                                "+REF_AUT_DESCUENTO", "+REF_AUT_IVA", "-REF_AUT_PAGOS_A_CUENTA",
                                "+REF_AUT_IMPORTE_DEV"}));
  putM("TOTAL_AMORTIZA_LP",
       Sum(c, {"+AMORTIZA_CONTRATO_LP_CAPITAL", "+AMORTIZA_CONTRATO_LP_RENDIMIENTO",
               "-AMORTIZA_CONTRATO_LP_INTERES_A_FAVOR", "-AMORTIZA_CONTRATO_LP_DESCUENTO",
               "+AMORTIZA_CONTRATO_LP_IVA", "-AMORTIZA_CONTRATO_LP_PAGOS_A_CUENTA",
               "+AMORTIZA_CONTRATO_LP_IMPORTE_DEV"}));
  putM("TOTAL_AMORTIZA_LP_FP",
       Sum(c, {"+AMORTIZA_CONTRATO_LP_EFECTIVO", "+AMORTIZA_CONTRATO_LP_LINEA",
               "+AMORTIZA_CONTRATO_LP_TERMINAL"}));
  putM("TOTAL_DESEMPENO_CONTRATO_LP",
       Sum(c, {"+DESEMPENO_CONTRATO_LP_CAPITAL", "+DESEMPENO_CONTRATO_LP_RENDIMIENTO",
               "-DESEMPENO_CONTRATO_LP_INTERES_A_FAVOR", "-DESEMPENO_CONTRATO_LP_DESCUENTO",
               "+DESEMPENO_CONTRATO_LP_IVA", "-DESEMPENO_CONTRATO_LP_PAGOS_A_CUENTA"}));
  putM("TOTAL_DESEMPENO_CONTRATO_FP",
       Sum(c, {"+DESEMPENO_CONTRATO_LP_EFECTIVO", "+DESEMPENO_CONTRATO_LP_LINEA",
               "+DESEMPENO_CONTRATO_LP_TERMINAL"}));
  putM("TOTAL_ABONOS_FP", Sum(c, {"+ABONOS_EFECTIVO", "+ABONOS_LINEA", "+ABONOS_TERMINAL"}));

  // The sales: each component over its four kinds, then its one-day kind.
  const M capital = Sum(c, {"+VENTAS_CAPITAL_NORMAL", "+VENTAS_CAPITAL_APARTADO",
                            "+VENTAS_CAPITAL_INTERNET", "+VENTAS_CAPITAL_FUNDICION"});
  const M comision = Sum(c, {"+VENTAS_COMISION_NORMAL", "+VENTAS_COMISION_APARTADO",
                             "+VENTAS_COMISION_INTERNET", "+VENTAS_COMISION_FUNDICION"});
  const M interes = Sum(c, {"+VENTAS_INTERES_NORMAL", "+VENTAS_INTERES_APARTADO",
                            "+VENTAS_INTERES_INTERNET", "+VENTAS_INTERES_FUNDICION"});
  const M remanente = Sum(c, {"+VENTAS_REMANENTE_NORMAL", "+VENTAS_REMANENTE_APARTADO",
                              "+VENTAS_REMANENTE_INTERNET", "+VENTAS_REMANENTE_FUNDICION"});
  const M iva = Sum(c, {"+VENTAS_IVA_NORMAL", "+VENTAS_IVA_APARTADO", "+VENTAS_IVA_INTERNET",
                        "+VENTAS_IVA_FUNDICION"});
  const M capital1 = Cur(c("VENTAS_CAPITAL_FUNDICION_UN_DIA"));
  const M comision1 = Cur(c("VENTAS_COMISION_FUNDICION_UN_DIA"));
  const M interes1 = Cur(c("VENTAS_INTERES_FUNDICION_UN_DIA"));
  const M remanente1 = Cur(c("VENTAS_REMANENTE_FUNDICION_UN_DIA"));
  const M iva1 = Cur(c("VENTAS_IVA_FUNDICION_UN_DIA"));
  // The cash taken for sales has always been finished in doubles: the
  // one-day kinds by their ten-thousandths, then the settled layaways and
  // the other sales as they stand.
  const M sales = capital + comision + interes + remanente + iva;
  // With 1,500.25 over the four kinds and one-day sales of 250.00, this is (15,002,500 +
  // 2,500,000) / 10,000 = 1,750.25. Taking off 100 of settled layaways and adding 50 of other
  // sales then gives 1,700.25.
  double ventas = (sales.ToDouble() * 10000.0 +
                   static_cast<double>(capital1.Raw() + comision1.Raw() + interes1.Raw() +
                                       remanente1.Raw() + iva1.Raw())) /
                  10000.0;
  ventas = ventas - c("APARTADOS_LIQUIDACION");
  ventas = ventas + c("VENTAS_OTROS");
  // Stored with put and not putM, so the double enters the list unrounded. It is first brought to
  // four decimals when TOTAL_INGRESOS reads it as a term of Sum.
  put("TOTAL_VENTAS", ventas);
  putM("TOTAL_CAPITAL", capital + capital1);
  putM("TOTAL_COMISION", comision + comision1);
  putM("TOTAL_INTERES", interes + interes1);
  putM("TOTAL_REMANENTE", remanente + remanente1);
  putM("TOTAL_IVA", iva + iva1);
  putM("TOTAL_EMPENO", Sum(c, {"+EGRESOS_EMPENO", "+EGRESOS_EMPENO_UN_DIA"}));
  putM("TOTAL_VENTA_LABORATORIO", Sum(c, {"+VENTA_LABORATORIO", "+VENTA_LABORATORIO_UN_DIA"}));
  putM("TOTAL_VENTA_LABORATORIO_CAPITAL",
       Sum(c, {"+VENTA_LABORATORIO_CAPITAL", "+VENTA_LABORATORIO_CAPITAL_UN_DIA"}));
  putM("TOTAL_VENTAS_FP",
       Sum(c, {"+VENTAS_EFECTIVO", "+VENTAS_LINEA", "+VENTAS_TERMINAL", "+VENTAS_INTERNET"}));
  putM("TOTAL_REP_CONTRATO", Sum(c, {"+REP_CONTRATO_MONTO", "+REP_CONTRATO_IVA"}));
  putM("TOTAL_REP_CONTRATO_FP",
       Sum(c, {"+REP_CONTRATO_EFECTIVO", "+REP_CONTRATO_LINEA", "+REP_CONTRATO_TERMINAL"}));
  putM("TOTAL_APARTADOS_FP",
       Sum(c, {"+APARTADOS_EFECTIVO", "+APARTADOS_LINEA", "+APARTADOS_TERMINAL"}));
  // The income reads the group totals just set, each rounded again as a term.
  const TKVRDailyColumn both = [&](std::string_view name) {
    // The list is searched before the record, so a TOTAL_ column also stored in the record cannot
    // bring an old value into the income. ABONOS_IMPORTE and APARTADOS_IMPORTE are not in the list
    // and come from c.
    for (const auto& [n, v] : out)
      if (name == n) return v;
    return c(name);
  };
  putM("TOTAL_INGRESOS",
       Sum(both, {"+TOTAL_LIQ_NOR", "+TOTAL_LIQ_EXT", "+TOTAL_REF_NOR", "+TOTAL_REF_EXT",
                  "+TOTAL_REF_AUT", "+ABONOS_IMPORTE", "+TOTAL_VENTAS", "+TOTAL_REP_CONTRATO",
                  "+APARTADOS_IMPORTE", "+TOTAL_AMORTIZA_LP", "+TOTAL_DESEMPENO_CONTRATO_LP"}));
  putM("TOTAL_EGRESOS", Sum(c, {"+EGRESOS_EMPENO", "+EGRESOS_EMPENO_UN_DIA",
                                "+EGRESOS_PAGO_REMANENTE", "+EGRESOS_DEVOLUCIONES",
                                "+APARTADOS_DEVOLUCION", "+PRESTAMOS_LP"}));
  // The day's difference: formed in doubles, then to the ten-thousandth and
  // to the cent, halves to even both times.
  const double raw = (get("TOTAL_INGRESOS") - get("TOTAL_EGRESOS")) + c("DIFERENCIA");
  // Income of 1,200, outgoings of 1,000 and a DIFERENCIA of 0.125 give 200.125, which becomes
  // 200.12.
  const double diferencia = CentEven(Cur(raw)).ToDouble();
  put("TOTAL_DIFERENCIA", diferencia);
  putM("TOTAL_CARTERA",
       Sum(c, {"+CARTERA_VENCIDOS", "+CARTERA_VENCIDOS_EN_VENTA", "+CARTERA_BOVEDA"}));
  putM("TOTAL_AJUSTE_CARTERA", Sum(c, {"+CARTERA_VENCIDOS", "+CARTERA_VENCIDOS_EN_VENTA",
                                       "+CARTERA_BOVEDA", "+AJUSTE_PASE_A_VENTA"}));
  // Reads the stored sums VENTAS_CAPITAL and VENTAS_CAPITAL_UN_DIA, which ApproveDailyRecord
  // refreshes from the separate kinds. ColNeta in ApprovalTotals adds the kinds directly, so the
  // two can differ while the stored sums lag behind.
  putM("Col_neta", Sum(c, {"+EGRESOS_EMPENO", "+EGRESOS_EMPENO_UN_DIA", "+PRESTAMOS_LP",
                           "-LIQ_NOR_CAPITAL", "-LIQ_EXT_CAPITAL", "-VENTAS_CAPITAL",
                           "-VENTAS_CAPITAL_UN_DIA", "-DESEMPENO_CONTRATO_LP_PRESTAMO"}));
  // Starts from the difference already rounded to the cent and subtracts the two columns in
  // doubles, with no further rounding.
  put("TOTAL_DIFERENCIA_SIN_VTA",
      diferencia - c("VENTA_LABORATORIO") - c("VENTA_LABORATORIO_UN_DIA"));
  return out;
}

// Lends the dataset's current row to the main overload as a lookup; the lambda holds a reference,
// which is enough because the totals are complete before the call returns.
std::vector<TKVRDailyTotal> DailyRecordTotals(const TDataSet& ds) {
  return DailyRecordTotals([&ds](std::string_view name) { return FieldDouble(ds, name); });
}

// The whole list is computed before the first field is set, so no total is formed from one written
// in the same pass. A total the dataset has no field for is skipped.
void WriteDailyRecordTotals(TDataSet& ds) {
  for (const auto& [name, value] : DailyRecordTotals(ds))
    if (TField* f = ds.FindField(name)) f->SetAsFloat(value);
}

// Adds yields, extra charges and VAT, less interest in favour and discounts; capital, payments on
// account and returned amounts stay out. Unlike Sum it adds in doubles and rounds once at the end.
// For LIQ_NOR_, a yield of 500, interest in favour of 20, a discount of 30 and VAT of 72
// contribute 522. DailyApprovalStatuses then asks whether the total is zero or positive.
TKVRMoney4 DailyInvoiceableIncome(const TKVRDailyColumn& c) {
  double total = 0;
  auto add = [&](const char* prefix, std::initializer_list<const char*> terms) {
    for (const char* t : terms) {
      // The column name is the group's prefix plus the term without its sign: "LIQ_NOR_" with
      // "-DESCUENTO" reads LIQ_NOR_DESCUENTO and subtracts it.
      const double v = c(std::string(prefix) + (t + 1));
      total = *t == '-' ? total - v : total + v;
    }
  };
  add("LIQ_NOR_", {"+RENDIMIENTO", "-INTERES_A_FAVOR", "-DESCUENTO", "-DESCUENTO_FIDELIDAD", "+IVA"});
  add("DESEMPENO_CONTRATO_LP_", {"+RENDIMIENTO", "-INTERES_A_FAVOR", "-DESCUENTO", "+IVA"});
  add("LIQ_EXT_", {"+RENDIMIENTO", "-INTERES_A_FAVOR", "-DESCUENTO", "-DESCUENTO_FIDELIDAD",
                   "+CARGO_EXT", "+IVA"});
  add("REF_NOR_", {"+RENDIMIENTO", "-INTERES_A_FAVOR", "-DESCUENTO", "-DESCUENTO_FIDELIDAD", "+IVA"});
  add("REF_EXT_", {"+RENDIMIENTO", "-INTERES_A_FAVOR", "-DESCUENTO", "-DESCUENTO_FIDELIDAD",
                   "+CARGO_EXT", "+IVA"});
  add("REF_AUT_", {"+RENDIMIENTO", "-INTERES_A_FAVOR", "-DESCUENTO", "+IVA"});
  return Cur(total);
}

// Chooses the new statuses without touching the database. The cases are tested in order: special
// approval, XMLs already settled, CFDI off, CFDI on. A status not set here keeps its initial
// value, and ApproveDailyRecord takes a negative one to mean that the stored status stays.
TKVRApprovalStatuses DailyApprovalStatuses(bool special, bool cfdiOn, TKVRMoney4 income,
                                           long long generaSi, long long statusXmls, int year,
                                           int month, int day) {
  TKVRApprovalStatuses w;
  const bool positive = income > M();
  // A special approval is decided before the XMLs and the date are looked at, so neither can hold
  // it back.
  if (special) {
    w.StatusXmls = 10;
    w.Status = 10;
    w.StatusReportes = 10;
    if (cfdiOn && positive && generaSi == 1) w.Status = 11;
    return w;
  }
  // A day with exactly zero income has no XMLs to wait for. The local statusXmls is raised as well
  // as the result, so that the next test takes the day as one whose XMLs are settled; a negative
  // income does not take this path.
  if (income.IsZero()) {
    w.StatusXmls = 10;
    statusXmls = 10;
  }
  w.Message = "Registro Aprobado";
  if (statusXmls == 10) {
    if (!cfdiOn) {
      w.Status = 10;
      w.StatusReportes = 10;
    } else if (generaSi == 1) {
      w.StatusReportes = 11;
      w.StatusXmls = 10;
      w.Status = 11;
    }
    return w;
  }
  if (!cfdiOn) {
    // The XMLs are required from 1 September 2014 on, compared as a date.
    const int ymd = year * 10000 + month * 100 + day;
    if (ymd >= 20140901) {
      // The record stays open at status 0 although ApproveOP has accepted its figures. MissingXmls
      // makes ApproveDailyRecord add a further entry to the log, and the message replaces the one
      // set above.
      w.MissingXmls = true;
      w.Status = 0;
      w.Message = "Falta Cargar y/o generar los Archivos XMLs";
    } else {
      w.StatusReportes = 10;
      w.Status = 10;
    }
    return w;
  }
  if (positive && generaSi == 1) {
    w.StatusReportes = 11;
    w.Status = 11;
  } else {
    w.StatusReportes = 10;
  }
  return w;
}

// Statuses not listed, such as 5 or 20, give no text of their own. Status 10 with special approval
// 1 reads "Aprobado Con Aprobación Especial".
std::string DailyRecordStatusText(long long status, long long specialApproval) {
  std::string text;
  if (status == 10 || status == 11)
    text = "Aprobado";
  else if (status == 70)
    text = "Contabilizado";
  else if (status <= 0 || status == 9)
    text = "Abierto";
  if (specialApproval == 1) text += " Con Aprobación Especial";
  return text;
}

// The datasets ApproveOP reads, kept for the life of the object instead of being made on each
// call. Previous and Portfolio both read the day before, with different columns, and have a query
// each.
struct TPELU_Utilities::TApprovalReads {
  TKVRQuery Record{"ApproveOP"}, Previous{"ApproveOPPrev"}, Portfolio{"ApproveOPCartera"};
};

TPELU_Utilities::TPELU_Utilities() : FReads(std::make_unique<TApprovalReads>()) {}
// Defaulted here and not in the class, because the unique_ptr can delete TApprovalReads only where
// that struct is complete.
TPELU_Utilities::~TPELU_Utilities() = default;

// Checks one record and gathers its complaints in log, one per line, so the user sees them
// together. An empty log at the end means approval: the result is "OK" and the two amounts are
// set. KVRUserSession must be set first, or the call throws. When the record cannot be read, does
// not exist or has no ramo, it returns "ERROR" at once and leaves both amounts as the caller
// passed them. It does not change the record's status, but it may store the two refrendo
// differences.
std::string TPELU_Utilities::ApproveOP(const std::string& id, bool Aprobacion_Especial,
                                       bool /*Aprobacion_Boveda*/, std::string& Status,
                                       std::string& log, TKVRMoney4& Diferencia,
                                       TKVRMoney4& TotalDiferencia) {
  if (!KVRUserSession) throw std::logic_error("ApproveOP sin sesión");
  TKVRUserSession& s = *KVRUserSession;
  Status.clear();
  log.clear();
  TKVRQuery& rec = FReads->Record;
  const std::string opened =
      s.OpenDataset(&rec, "SELECT * FROM *database*.[xx_operacion_diaria] WHERE [ID]=?", "", "",
                    "ApproveOP", {id});
  if (!IsOk(opened)) {
    log = opened;
    return "ERROR";
  }
  if (rec.IsEmpty()) {
    log = "Registro Inexistente";
    return "ERROR";
  }
  const std::string ramo = TextOf(rec, "RAMO_PRENDARIO");
  if (ramo.empty()) {
    log = "Falta Ramo Prendario";
    return "ERROR";
  }
  // The text describes the status as it stands before the approval; it is not refreshed
  // afterwards.
  Status = DailyRecordStatusText(FieldInt(rec, "STATUS"), FieldInt(rec, "APROBACION_ESPECIAL"));

  const TKVRDailyColumn col = [&rec](std::string_view n) { return FieldDouble(rec, n); };
  auto cur = [&col](const char* n) { return Cur(col(n)); };
  const TComputed t = ApprovalTotals(col);
  auto append = [&log](const std::string& text) { log += text + "\n"; };

  // The previous day: the same branch and ramo one calendar day earlier,
  // found by a date range so that a stored date with a time still matches.
  const std::string branch = TextOf(rec, "UNIDAD_NEGOCIO");
  const std::string company = TextOf(rec, "COMPANY");
  const TKVRDateTime day = DayOf(TextOf(rec, "FECHA"));
  const bool dated = day.IsValid();
  std::string dayText, previousText;
  if (dated) {
    dayText = DayText(day);
    // Going through the day number carries the step over month and year ends: 2024-03-01 gives
    // 2024-02-29. The search then runs from that day up to, but not including, the record's own
    // day, so "2024-02-29 13:00:00" is found.
    previousText = DayText(TKVRDateTime::FromOleDate(day.ToOleDate() - 1));
  }
  // True when the previous day's row was read. An unreadable FECHA, a failed query and a day
  // without a record all come out as false, and each caller decides what that means. The column
  // list is joined into the SQL because names cannot be passed as ? values.
  auto previousDay = [&](TKVRQuery& q, const std::string& columns) {
    if (!dated) return false;
    const std::string st = s.OpenDataset(
        &q,
        "SELECT " + columns +
            " FROM *database*.[xx_operacion_diaria] WHERE [COMPANY]=? AND [UNIDAD_NEGOCIO]=? AND "
            "[RAMO_PRENDARIO]=? AND [FECHA]>=? AND [FECHA]<?",
        "", "", "ApproveOP Dia anterior", {company, branch, ramo, previousText, dayText});
    return IsOk(st) && !q.IsEmpty();
  };

  {
    TKVRQuery& prev = FReads->Previous;
    // A previous day that is not found raises no complaint here, so a branch's first record is not
    // stopped at this point. One that is found must have STATUS_REPORTES of 10 or more, and NULL
    // counts as 0. This check also applies to a special approval.
    if (previousDay(prev, "[STATUS_REPORTES],[STATUS]") && FieldInt(prev, "STATUS_REPORTES") < 10)
      append("Es necesario que el día anterior este aprobado ");
  }

  // From here to the end of the block a special approval skips everything: the loaded formats, the
  // F23 comparisons, the VAT and capital cross-checks and the portfolio.
  if (!Aprobacion_Especial) {
    const long long f23 = FieldInt(rec, "F23_PROCESADO");
    const long long f23a = FieldInt(rec, "F23A_PROCESADO");
    const long long f31 = FieldInt(rec, "F31_PROCESADO");
    // A missing format adds its complaint but does not stop the checks. The comparisons below run
    // when their own format's flag is 1, so a format not yet loaded does not also produce a list
    // of false differences.
    if (f23 == 0 || f23a == 0 || f31 == 0)
      append("Para aprobar es necesario cargar el formato 23, 23A y 31 ");

    // Logs a line when the F23 figure and the computed one differ by more than the tolerance; a
    // difference equal to it passes. The reduction is an already known difference to be left out
    // of the test.
    auto compare = [&](const char* label, const char* f23Column, M computed, M tolerance,
                       M reduction = M()) {
      const M expected = cur(f23Column);
      const M difference = expected - computed - reduction;
      if (difference > tolerance || difference < -tolerance)
        append(std::string(label) + Amount(expected) + "   " + "Valor actual " + Amount(computed) +
               "   " + "Diferencia " + Amount(difference));
      // The returned difference ignores both tolerance and reduction. With 1,000 expected and 995
      // computed under a tolerance of 10 nothing is logged, yet 5 is returned and can be stored.
      return expected - computed;
    };
    const M one = M::FromInteger(1), ten = M::FromInteger(10);
    if (f23 == 1)
      compare("Valor esperado Refrendo Automático        ", "TOTAL_REFRENDO_AUT_F23", t.RefAut, one);
    if (f23a == 1) {
      // Starts from the differences already in the record, so a comparison that now comes out at
      // zero keeps the earlier value.
      M refNorDif = cur("REF_NOR_DIFERENCIA"), refExtDif = cur("REF_EXT_DIFERENCIA");
      // Writes one difference straight to the row. The column name is part of the SQL text, so
      // pass it literals as done below. A failure throws out of ApproveOP and is caught in
      // ApproveDailyRecord, before its commit.
      auto store = [&](const char* column, M value) {
        TKVRQuery w("ApproveOPDif");
        const std::string st = s.ExecuteQuery(
            &w, std::string("UPDATE *database*.[xx_operacion_diaria] SET [") + column +
                    "]=? WHERE [ID]=?",
            {TKVRValue::Text(value.ToText()), id});
        if (!IsOk(st)) throw std::runtime_error(st);
      };
      compare("Valor esperado Liquidación Normal         ", "TOTAL_LIQUIDACION_NOR_F23", t.LiqNor, one);
      compare("Valor esperado Liquidación Extemporánea   ", "TOTAL_LIQUIDACION_EXT_F23", t.LiqExt, one);
      const M d4 = compare("Valor esperado Refrendo Normal            ", "TOTAL_REFRENDO_NOR_F23",
                           t.RefNor, ten);
      if (!d4.IsZero()) {
        // The difference is saved whether or not it was within tolerance, and copied to the local
        // variable because the income comparison below needs the new value while rec still holds
        // the old one.
        store("REF_NOR_DIFERENCIA", d4);
        refNorDif = d4;
      }
      const M d5 = compare("Valor esperado Refrendo Extemporáneo      ", "TOTAL_REFRENDO_EXT_F23",
                           t.RefExt, ten);
      if (!d5.IsZero()) {
        store("REF_EXT_DIFERENCIA", d5);
        refExtDif = d5;
      }
      compare("Valor esperado Abonos                     ", "TOTAL_ABONOS_F23", cur("ABONOS_IMPORTE"), one);
      compare("Valor esperado Ventas                     ", "TOTAL_VENTAS_F23", t.Ventas, one);
      compare("Valor esperado Reposición de Contrato LP  ", "TOTAL_REPOSICION_CONTRATO_F23",
              t.RepContrato, one);
      compare("Valor esperado Apartados                  ", "TOTAL_APARTADOS_F23",
              cur("APARTADOS_IMPORTE"), one);
      compare("Valor esperado Amortizaciones a LP        ", "TOTAL_AMORTIZACIONES_F23", t.Amortiza, one);
      compare("Valor esperado Desempeños a LP            ", "TOTAL_DESEMPENOS_LP_F23", t.Desempeno, one);
      compare("Valor esperado Préstamos a LP             ", "TOTAL_PRESTAMO_LP_F23", cur("PRESTAMOS_LP"), one);
      // The two refrendo differences are part of the total too, so they are taken off before the
      // test. With 10,005 expected, 10,000 computed and a refNorDif of 5, the remaining difference
      // is 0 and the stricter tolerance of 1 holds.
      compare("Valor esperado Total de Ingresos          ", "TOTAL_INGRESOS_F23", t.Ingresos, one,
              refNorDif + refExtDif);
      compare("Valor esperado Total de Egresos           ", "TOTAL_EGRESOS_F23", t.Egresos, one);
    }

    // Cross-checks: the VAT of each charged group and the capitals against
    // the day's total placement.
    const M one4 = M::FromInteger(1);
    // A value of exactly 1 or -1 still passes.
    auto cross = [&](M value, const char* message) {
      if (value > one4 || value < -one4) append(message);
    };
    // The VAT due at 16 percent less the VAT recorded. A base of 1,000 calls for 160: a charge of
    // 159.50 leaves 0.50 and passes, one of 158 leaves 2 and adds the message.
    auto vat = [](M base, M charged) { return base.ScaledBy(16, 100) - charged; };
    cross(vat(Sum(col, {"+REF_NOR_RENDIMIENTO", "-REF_NOR_INTERES_A_FAVOR", "-REF_NOR_DESCUENTO",
                        "-REF_NOR_DESCUENTO_FIDELIDAD"}),
              cur("REF_NOR_IVA")),
          "Error en calculos Refrendo Normal");
    cross(vat(Sum(col, {"+REF_AUT_RENDIMIENTO", "-REF_AUT_INTERES_A_FAVOR", "-REF_AUT_DESCUENTO"}),
              cur("REF_AUT_IVA")),
          "Error en calculos Refrendo Automatico");
    cross(vat(Sum(col, {"+REF_EXT_RENDIMIENTO", "-REF_EXT_INTERES_A_FAVOR", "-REF_EXT_DESCUENTO",
                        "-REF_EXT_DESCUENTO_FIDELIDAD", "+REF_EXT_CARGO_EXT"}),
              cur("REF_EXT_IVA")),
          "Error en calculos Refrendo Extemporaneo");
    cross(vat(Sum(col, {"+AMORTIZA_CONTRATO_LP_RENDIMIENTO", "-AMORTIZA_CONTRATO_LP_INTERES_A_FAVOR",
                        "-AMORTIZA_CONTRATO_LP_DESCUENTO"}),
              cur("AMORTIZA_CONTRATO_LP_IVA")),
          "Error en calculos Amortizaciones a largo plazo");
    cross(vat(Sum(col, {"+DESEMPENO_CONTRATO_LP_RENDIMIENTO",
                        "-DESEMPENO_CONTRATO_LP_INTERES_A_FAVOR", "-DESEMPENO_CONTRATO_LP_DESCUENTO"}),
              cur("DESEMPENO_CONTRATO_LP_IVA")),
          "Error en calculos Desempeño a largo plazo");
    // The capital of the three kinds of refrendo plus ColNeta must give COLOCACION_TOTAL: 300 +
    // 200 + 100 with a ColNeta of 600 balances against 1,200.
    cross(Sum(col, {"+REF_NOR_CAPITAL", "+REF_AUT_CAPITAL", "+REF_EXT_CAPITAL"}) + t.ColNeta -
              cur("COLOCACION_TOTAL"),
          "Error La suma de Capitales Refrendos + Col. Neta no cuadra con la Colocación Total  ");

    // The portfolio carried from the previous day.
    TKVRQuery& prev = FReads->Portfolio;
    // Unlike the first look at the previous day, a missing one is an error here, since without it
    // there is no portfolio to carry forward.
    if (!previousDay(prev, "[CARTERA_VENCIDOS],[CARTERA_VENCIDOS_EN_VENTA],[CARTERA_BOVEDA],"
                           "[AJUSTE_PASE_A_VENTA]")) {
      append("ERROR Falta captura día anterior");
    } else {
      const TKVRDailyColumn p = [&prev](std::string_view n) { return FieldDouble(prev, n); };
      const M previous = Sum(p, {"+CARTERA_VENCIDOS", "+CARTERA_VENCIDOS_EN_VENTA", "+CARTERA_BOVEDA"});
      // The day's movements are applied to yesterday's portfolio: what was lent is added and the
      // capital of settlements and sales is taken off. From 50,000, a pawn of 1,000 and a
      // LIQ_NOR_CAPITAL of 400 lead to 50,600.
      const M system =
          previous + Sum(col, {"+EGRESOS_EMPENO", "+EGRESOS_EMPENO_UN_DIA", "+PRESTAMOS_LP",
                               "-DESEMPENO_CONTRATO_LP_PRESTAMO", "-LIQ_NOR_CAPITAL",
                               "-LIQ_EXT_CAPITAL", "-VENTAS_CAPITAL_NORMAL",
                               "-VENTAS_CAPITAL_APARTADO", "-VENTAS_CAPITAL_INTERNET",
                               "-VENTAS_CAPITAL_FUNDICION", "-VENTAS_CAPITAL_FUNDICION_UN_DIA"});
      const M captured = Sum(col, {"+CARTERA_BOVEDA", "+CARTERA_VENCIDOS",
                                   "+CARTERA_VENCIDOS_EN_VENTA", "+AJUSTE_PASE_A_VENTA"});
      // The portfolio's opening day is compared as a date.
      const bool openingDay = day.Year == 2014 && day.Month == 3 && day.Day == 1;
      // Outside the opening day the two figures must agree to the ten-thousandth, with no
      // tolerance: 50,600 against 50,599.99 fails. The lines logged list the same terms that make
      // up system, so a term added there needs a line here. On the opening day the carried figure
      // is not compared, and the captured portfolio just has to differ from zero.
      if (!openingDay) {
        if (system != captured) {
          append("Cálculo de Cartera por Sistema");
          append("-------------------------------");
          append("  Cartera día Anterior      " + Amount(previous));
          append("+ Empeño                    " + Amount(cur("EGRESOS_EMPENO")));
          append("+ Empeño un día             " + Amount(cur("EGRESOS_EMPENO_UN_DIA")));
          append("+ Préstamo a largo plazo    " + Amount(cur("PRESTAMOS_LP")));
          append("- Desempeno a largo plazo    " + Amount(cur("DESEMPENO_CONTRATO_LP_PRESTAMO")));
          append("- Liq. Normal Capital       " + Amount(cur("LIQ_NOR_CAPITAL")));
          append("- Liq. Extemporánea Capital " + Amount(cur("LIQ_EXT_CAPITAL")));
          append("- Ventas Capital            " +
                 Amount(t.SalesCapital + cur("VENTAS_CAPITAL_FUNDICION_UN_DIA")));
          append("                            ---------------- ");
          append("                    Total..." + Amount(system));
          append("        Cartera Capturada..." + Amount(captured));
          append("              Diferencia...." + Amount(system - captured));
        }
      } else if (captured.IsZero()) {
        append("La cartera debe ser mayor a cero");
      }
    }

    // The heading depends on finding "valor esperado" in the log, so the labels given to compare
    // must keep those words. A copy is lowered for the search and the log keeps its own capitals.
    // The cast to unsigned char is needed because the accented letters hold bytes that may be
    // negative as char, which tolower does not accept.
    std::string lower = log;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (lower.find("valor esperado") != std::string::npos)
      log = "No coinciden los Totales con el formato 23\n" + log + "\n";
  }

  // Any complaint at all refuses the approval. The amounts are zeroed so that the caller does not
  // carry figures from a refused record.
  if (!log.empty()) {
    log = "\"" + log + "\"";
    Diferencia = M();
    TotalDiferencia = M();
    return "ERROR";
  }
  const M net = CentEven(t.Ingresos - t.Egresos);
  const M d = cur("TOTAL_DIFERENCIA_F23") - net;
  // A gap strictly under 1 is kept as the day's rounding difference; otherwise 0 is used. With a
  // net of 1,000.25, an F23 figure of 1,000.75 gives 0.50 and a total of 1,000.75, while 1,002.00
  // is 1.75 away, so Diferencia is 0 and the total stays at 1,000.25.
  Diferencia = (d > -M::FromInteger(1) && d < M::FromInteger(1)) ? d : M();
  TotalDiferencia = CentEven(t.Ingresos - t.Egresos + Diferencia);
  return "OK";
}

// Day first, as in 05/03/2024 14:07:09, for the log texts; the columns that store dates use
// DayText instead.
std::string DailyLogMoment(const TKVRDateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", t.Day, t.Month, t.Year, t.Hour,
                t.Minute, t.Second);
  return buf;
}

namespace {

// Turns a failed statement into an exception, so a sequence of writes stops at the first failure
// and leaves its transaction before Commit. A status that begins with OK passes, whatever follows
// it.
void Run(TKVRUserSession& s, const std::string& sql, const TKVRSQLParams& values) {
  TKVRQuery q("DailyApproval");
  const std::string st = s.ExecuteQuery(&q, sql, values);
  if (st.rfind("OK", 0) != 0) throw std::runtime_error(st);
}

// Money is bound as its decimal text, so it does not go through a double on its way to the
// database.
TKVRValue MoneyValue(M v) { return TKVRValue::Text(v.ToText()); }

}  // namespace

// The return value tells whether the work ran, not whether the record was approved: a refusal also
// returns "OK", with the verdict in out.Result and the text in out.Message. An unknown ID, or one
// of another company, gives "OK" with "Registro Inexistente" and changes nothing.
std::string ApproveDailyRecord(TKVRUserSession& s, const std::string& id, bool special,
                               bool boveda, const std::string& notes, TKVRDailyApproval& out) {
  out = {};
  TKVRDBConnection* cn = s.KVRDatabase().DBConnection();
  try {
    // Opened before the first statement, so the lock taken by the UPDATE that leaves STATUS
    // unchanged lasts until the commit. Without it two approvals could both read a status below 10
    // and both go on.
    TKVRDBTransaction tx(cn);
    // The record locked before its status is read.
    Run(s, "UPDATE *database*.[xx_operacion_diaria] SET [STATUS]=[STATUS] WHERE [ID]=? AND [COMPANY]=?",
        {id, s.CompanyId()});
    TKVRQuery rec("DailyApprovalRecord");
    const std::string st = s.OpenDataset(
        &rec, "SELECT * FROM *database*.[xx_operacion_diaria] WHERE [ID]=? AND [COMPANY]=?", "", "",
        "DailyApproval", {id, s.CompanyId()});
    if (st != "OK") throw std::runtime_error(st);
    if (rec.IsEmpty()) {
      out.Message = "Registro Inexistente";
      return "OK";
    }
    // The stored sales sums follow their kinds, as the approval reads them.
    const TKVRDailyColumn col = [&rec](std::string_view n) { return FieldDouble(rec, n); };
    // Adds the four ordinary kinds in doubles and is rounded once by Cur. The one-day kind is left
    // out because it has its own stored columns.
    auto kinds = [&col](const std::string& c) {
      return col(c + "_NORMAL") + col(c + "_APARTADO") + col(c + "_INTERNET") + col(c + "_FUNDICION");
    };
    Run(s,
        "UPDATE *database*.[xx_operacion_diaria] SET [LAST_EDIT_USER]=?,[VENTAS_CAPITAL]=?,"
        "[VENTAS_COMISION]=?,[VENTAS_INTERES]=?,[VENTAS_REMANENTE]=?,[VENTAS_IVA]=?,"
        "[VENTAS_CAPITAL_UN_DIA]=?,[VENTAS_COMISION_UN_DIA]=?,[VENTAS_INTERES_UN_DIA]=?,"
        "[VENTAS_REMANENTE_UN_DIA]=?,[VENTAS_IVA_UN_DIA]=?,[NOTAS]=? WHERE [ID]=?",
        {s.UserId(), MoneyValue(Cur(kinds("VENTAS_CAPITAL"))), MoneyValue(Cur(kinds("VENTAS_COMISION"))),
         MoneyValue(Cur(kinds("VENTAS_INTERES"))), MoneyValue(Cur(kinds("VENTAS_REMANENTE"))),
         MoneyValue(Cur(kinds("VENTAS_IVA"))), MoneyValue(Cur(col("VENTAS_CAPITAL_FUNDICION_UN_DIA"))),
         MoneyValue(Cur(col("VENTAS_COMISION_FUNDICION_UN_DIA"))),
         MoneyValue(Cur(col("VENTAS_INTERES_FUNDICION_UN_DIA"))),
         MoneyValue(Cur(col("VENTAS_REMANENTE_FUNDICION_UN_DIA"))),
         MoneyValue(Cur(col("VENTAS_IVA_FUNDICION_UN_DIA"))), notes, id});
    // An approved or posted record is not approved again, but the refreshed sums, the notes and
    // the editing user are still committed.
    if (FieldInt(rec, "STATUS") >= 10) {
      tx.Commit();
      return "OK";
    }
    TPELU_Utilities u;
    u.KVRUserSession = &s;
    std::string statusText, log;
    M diferencia, total;
    // Runs on the same session inside the open transaction and reads the row again, after the sums
    // above have been written.
    out.Result = u.ApproveOP(id, special, boveda, statusText, log, diferencia, total);
    const TKVRDateTime now = TKVRDateTime::Now();
    const std::string moment = DailyLogMoment(now);
    const std::string user = s.UserId() + " " + s.UserName();
    std::string stored = TextOf(rec, "LOG");
    // A refusal is committed, not abandoned: the user needs the reasons in the stored log, and the
    // differences ApproveOP may have saved are kept with them. The new text is added to the old
    // log, and the status does not change.
    if (out.Result != "OK") {
      stored += "\nUsuario... " + user + "\nFecha..... " + moment + "\n" + log;
      Run(s, "UPDATE *database*.[xx_operacion_diaria] SET [LOG]=? WHERE [ID]=?", {stored, id});
      tx.Commit();
      out.Message = "No se pudo aprobar el registro";
      return "OK";
    }
    // The branch and the company decide on the global invoice.
    TKVRQuery bu("DailyApprovalBranch");
    const std::string sb = s.OpenDataset(
        &bu, "SELECT [xx_genera_si] FROM *database*.[gr_business_units] WHERE [Id]=?", "", "",
        "DailyApproval Sucursal", {TextOf(rec, "UNIDAD_NEGOCIO")});
    if (sb != "OK") throw std::runtime_error(sb);
    // A branch that is not found counts as one that does not generate the invoice.
    const long long generaSi = bu.IsEmpty() ? 0 : FieldInt(bu, "xx_genera_si");
    const bool cfdiOn = s.ParametersEntityRead("PELU", "generateCFDI", "off") == "on";
    const TKVRDateTime day = DayOf(TextOf(rec, "FECHA"));
    const TKVRApprovalStatuses w =
        DailyApprovalStatuses(special, cfdiOn, DailyInvoiceableIncome(col), generaSi,
                              FieldInt(rec, "STATUS_XMLS"), day.Year, day.Month, day.Day);
    // EDICION is set to 1 by the EnableEditing action and goes back to 0 in the UPDATE below, so
    // "EDITADO" marks the first approval after an edit. A special approval overrides both kinds.
    std::string kind = FieldInt(rec, "EDICION") == 0 ? "AJUSTE LP" : "EDITADO";
    if (special) kind = "ESPECIAL";
    stored += "\nAprobado por usuario... " + user + "Fecha..... " + moment;
    if (w.MissingXmls)
      stored += "\nUsuario... " + user + "\nFecha..... " + moment + "\nFalta Cargar los XMLs";
    // A negative value means that DailyApprovalStatuses left the status alone, so the stored one
    // is written back. An empty column stays NULL, since FieldInt would otherwise turn it into 0.
    auto statusValue = [&rec](int v, const char* column) {
      return v < 0 ? (TextOf(rec, column).empty() ? TKVRValue::Null() : TKVRValue::Int(FieldInt(rec, column)))
                   : TKVRValue::Int(v);
    };
    char timeText[16];
    std::snprintf(timeText, sizeof timeText, "%02d:%02d:%02d", now.Hour, now.Minute, now.Second);
    Run(s,
        "UPDATE *database*.[xx_operacion_diaria] SET [DIFERENCIA]=?,[TIPO_APROBACION]=?,"
        "[T_DIFERENCIA]=?,[LOG]=?,[LAST_EDIT_USER]=?,[EDICION]=0,[STATUS]=?,[STATUS_REPORTES]=?,"
        "[STATUS_XMLS]=?,[LAST_EDIT_DATE]=?,[LAST_EDIT_TIME]=? WHERE [ID]=?",
        {MoneyValue(diferencia), kind, MoneyValue(total), stored, s.UserId(),
         statusValue(w.Status, "STATUS"), statusValue(w.StatusReportes, "STATUS_REPORTES"),
         statusValue(w.StatusXmls, "STATUS_XMLS"), DayText(now), std::string(timeText), id});
    tx.Commit();
    out.Message = w.Message;
    return "OK";
  } catch (const std::exception& e) {
    std::string status = e.what();
    // Gives every failure the same beginning without doubling it: "timeout" becomes "Error:
    // timeout", and a text that already starts with "Error" is left as it is.
    if (status.rfind("Error", 0) != 0) status = "Error: " + status;
    return status;
  }
}

// Reopens a record, enables it for editing or approves it specially, and notes the user and moment
// in its log. A record not found, or whose status does not suit the reopening, returns "OK" with
// an empty message, which is how a caller can tell that nothing was done.
std::string DailyGuardedAction(TKVRUserSession& s, const std::string& id, TKVRDailyAction action,
                               std::string& message) {
  message.clear();
  TKVRDBConnection* cn = s.KVRDatabase().DBConnection();
  try {
    if (action == TKVRDailyAction::SpecialApproval) {
      TKVRDailyApproval out;
      TKVRQuery n("DailyNotes");
      const std::string sn = s.OpenDataset(
          &n, "SELECT [NOTAS] FROM *database*.[xx_operacion_diaria] WHERE [ID]=? AND [COMPANY]=?", "", "",
          "DailyGuarded Notas", {id, s.CompanyId()});
      if (sn != "OK") throw std::runtime_error(sn);
      if (n.IsEmpty()) return "OK";
      // ApproveDailyRecord overwrites NOTAS with what it is given, so the stored notes are read
      // first and passed back to survive. It opens and commits its own transaction, which is why
      // it runs before the one below begins.
      const std::string st = ApproveDailyRecord(s, id, true, false, TextOf(n, "NOTAS"), out);
      if (st != "OK") return st;
    }
    TKVRDBTransaction tx(cn);
    Run(s, "UPDATE *database*.[xx_operacion_diaria] SET [STATUS]=[STATUS] WHERE [ID]=? AND [COMPANY]=?",
        {id, s.CompanyId()});
    TKVRQuery rec("DailyGuarded");
    const std::string st = s.OpenDataset(
        &rec, "SELECT [STATUS],[LOG] FROM *database*.[xx_operacion_diaria] WHERE [ID]=? AND [COMPANY]=?",
        "", "", "DailyGuarded", {id, s.CompanyId()});
    if (st != "OK") throw std::runtime_error(st);
    if (rec.IsEmpty()) return "OK";
    const long long status = FieldInt(rec, "STATUS");
    const std::string moment = DailyLogMoment(TKVRDateTime::Now());
    const std::string user = s.UserId() + " " + s.UserName();
    // Read after any special approval has finished, so the new line goes after the text that
    // approval wrote and does not replace it.
    std::string log = TextOf(rec, "LOG");
    switch (action) {
      case TKVRDailyAction::ReopenApproved:
      case TKVRDailyAction::ReopenPosted: {
        // ReopenApproved takes status 10 alone, while ReopenPosted takes any status from 10 up. A
        // record at 11 is thus left alone by the first and reopened by the second.
        const bool approved = action == TKVRDailyAction::ReopenApproved;
        // Each reopening keeps to the statuses it is for.
        if (approved ? status != 10 : status < 10) return "OK";
        log += "\nFecha " + moment + (approved ? "Registro abierto por " : "Registro St=70 abierto por ") + user;
        Run(s, "UPDATE *database*.[xx_operacion_diaria] SET [STATUS]=0,[LOG]=? WHERE [ID]=?", {log, id});
        message = "Registro Abierto...";
        break;
      }
      case TKVRDailyAction::EnableEditing:
        log += "\nHabilitado para Edición por " + user + "Fecha " + moment;
        // EDICION=1 is what makes the next ordinary approval record its kind as "EDITADO".
        Run(s, "UPDATE *database*.[xx_operacion_diaria] SET [STATUS]=0,[EDICION]=1,[LOG]=? WHERE [ID]=?",
            {log, id});
        message = "Registro abierto y habilitado para edición...";
        break;
      case TKVRDailyAction::SpecialApproval:
        log += "\nFecha " + moment + "Aprobación especial por " + user;
        Run(s, "UPDATE *database*.[xx_operacion_diaria] SET [LOG]=? WHERE [ID]=?", {log, id});
        message = "Registro Aprobado Especial...";
        break;
    }
    tx.Commit();
    return "OK";
  } catch (const std::exception& e) {
    std::string status = e.what();
    if (status.rfind("Error", 0) != 0) status = "Error: " + status;
    return status;
  }
}

// Reads an amount typed by the user. An empty box, or one with nothing but spaces, means no
// adjustment: the amount is zero and the returned text is empty. Negative is set because an
// adjustment may also lower a total.
std::string ParseDailyAdjustment(const std::string& typed, TKVRMoney4& amount) {
  if (typed.find_first_not_of(" ") == std::string::npos) {
    amount = M();
    return {};
  }
  TKVRMoneyBox box;
  box.Negative = true;
  return ParseMoneyInput(typed, amount, box);
}

// Adds the two amounts to the F23 totals, which moves the figures ApproveOP will compare with the
// computed ones. The amounts are increments, so applying the same adjustment twice adds it twice.
// A record at status 10 or above is refused through the message, with "OK" returned.
std::string AdjustDailyIncome(TKVRUserSession& s, const std::string& id, TKVRMoney4 apartados,
                              TKVRMoney4 ventas, std::string& message) {
  message.clear();
  TKVRDBConnection* cn = s.KVRDatabase().DBConnection();
  try {
    TKVRDBTransaction tx(cn);
    Run(s, "UPDATE *database*.[xx_operacion_diaria] SET [STATUS]=[STATUS] WHERE [ID]=? AND [COMPANY]=?",
        {id, s.CompanyId()});
    TKVRQuery rec("DailyIncome");
    const std::string st = s.OpenDataset(
        &rec,
        "SELECT [STATUS],[LOG],[TOTAL_APARTADOS_F23],[TOTAL_VENTAS_F23],[TOTAL_INGRESOS_F23] FROM "
        "*database*.[xx_operacion_diaria] WHERE [ID]=? AND [COMPANY]=?",
        "", "", "DailyIncome", {id, s.CompanyId()});
    if (st != "OK") throw std::runtime_error(st);
    if (rec.IsEmpty()) return "OK";
    if (FieldInt(rec, "STATUS") >= 10) {
      message = "El registro ya esta aprobado, no se puede actualizar esta información.";
      return "OK";
    }
    auto cur = [&rec](const char* c) { return Cur(FieldDouble(rec, c)); };
    // The adjustment moves the totals the approval checks against: it is
    // written to the log with who made it and the two amounts.
    const std::string log = TextOf(rec, "LOG") + "Ingresos ajustados por " + s.UserId() + " " +
                            s.UserName() + " Apartados " + Amount(apartados) + " Ventas " +
                            Amount(ventas) + " Fecha " + DailyLogMoment(TKVRDateTime::Now()) + "\n";
    // Income takes both amounts, so that it still agrees with its parts: 100 for layaways and -40
    // for sales raise TOTAL_APARTADOS_F23 by 100, lower TOTAL_VENTAS_F23 by 40 and raise
    // TOTAL_INGRESOS_F23 by 60. A NULL total starts from zero.
    Run(s,
        "UPDATE *database*.[xx_operacion_diaria] SET [TOTAL_APARTADOS_F23]=?,[TOTAL_VENTAS_F23]=?,"
        "[TOTAL_INGRESOS_F23]=?,[LOG]=? WHERE [ID]=?",
        {MoneyValue(cur("TOTAL_APARTADOS_F23") + apartados), MoneyValue(cur("TOTAL_VENTAS_F23") + ventas),
         MoneyValue(cur("TOTAL_INGRESOS_F23") + apartados + ventas), log, id});
    tx.Commit();
    message = "Importes Aplicados";
    return "OK";
  } catch (const std::exception& e) {
    std::string status = e.what();
    if (status.rfind("Error", 0) != 0) status = "Error: " + status;
    return status;
  }
}

// Finds the file behind a stored path, which may have been saved under another folder or system.
// Returns the resolved path of the first candidate that is a regular file inside filesDir, or
// empty text when there is none. bare receives the file name in either case.
std::string DailyArchivePath(const std::string& stored, const std::string& filesDir,
                             const std::string& company, int year, int month, bool companyFolders,
                             std::string& bare) {
  namespace fs = std::filesystem;
  // Both kinds of slash are looked for, so a path stored with backslashes also yields its last
  // part: "C:\x\a.zip" gives "a.zip".
  const size_t cut = stored.find_last_of("/\\");
  bare = cut == std::string::npos ? stored : stored.substr(cut + 1);
  if (filesDir.empty() || stored.empty()) return {};
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(fs::path(filesDir), ec);
  if (ec) return {};
  std::string rootText = root.string();
  while (!rootText.empty() && rootText.back() == '/') rootText.pop_back();
  // Exactly one slash ends the root, so that the prefix test below accepts "/data/files/a.zip" and
  // not "/data/files2/a.zip".
  rootText += "/";
  std::vector<fs::path> candidates = {fs::path(stored)};
  // An empty name, "." or ".." would stand for a folder and not a file, so no further places are
  // built from it.
  if (!bare.empty() && bare != "." && bare != "..") {
    candidates.push_back(root / bare);
    if (companyFolders && !company.empty()) {
      char period[16];
      std::snprintf(period, sizeof period, "%04d%02d", year, month);
      // For company 01 and March 2024 this adds 01/202403/ and the file name under the root. It
      // comes last, so a file found by its stored path or directly under the root is preferred.
      candidates.push_back(root / company / period / bare);
    }
  }
  for (const fs::path& c : candidates) {
    // Resolved before the prefix is compared, because a path may begin with the root and still
    // leave it through ".." or a link.
    const fs::path real = fs::weakly_canonical(c, ec);
    if (ec) continue;
    // Only what lies inside the entity's files folder is ever sent.
    if (real.string().rfind(rootText, 0) != 0) continue;
    if (fs::is_regular_file(real, ec)) return real.string();
  }
  return {};
}

// Adds up the day's interests by kind of sale and by sign. out is cleared first, so a failed read
// returns its status with no figures.
std::string DailySaleInterests(TKVRUserSession& s, const std::string& day, const std::string& branch,
                               const std::string& ramo, TKVRSaleInterests& out) {
  out = {};
  static const char* const kKinds[] = {"Ventas Normal", "Ventas Laboratorio", "Ventas Apartado",
                                       "Ventas Internet"};
  TKVRQuery q("DailyInterests");
  // The range runs to 23:59:59 of the same day, so rows whose Fecha carries a time are included.
  const std::string st = s.OpenDataset(
      &q,
      "SELECT [Tipo_Venta],[Interes] FROM *database*.[xx_operacion_diaria_5_1] WHERE [Company]=? AND "
      "[Fecha]>=? AND [Fecha]<=? AND [Unidad_Negocio]=? AND [Ramo_prendario]=?",
      "", "", "Intereses del dia", {s.CompanyId(), day, day + " 23:59:59", branch, ramo});
  if (st != "OK") return st;
  for (q.First(); !q.Eof(); q.Next()) {
    const std::string kind = TextOf(q, "Tipo_Venta");
    const M v = Cur(FieldDouble(q, "Interes"));
    if (v.IsZero()) continue;
    for (int k = 0; k < 4; ++k)
      if (kind == kKinds[k]) {
        // Each kind owns two neighbouring places, positive then negative, in the order of kKinds;
        // places 8 and 9 hold the totals by sign. An interest of -15 for "Ventas Apartado" goes to
        // place 5 and to place 9. A kind not in kKinds is counted nowhere, not even in the totals.
        const int at = 2 * k + (v < M() ? 1 : 0);
        out.Values[at] += v;
        out.Values[8 + (v < M() ? 1 : 0)] += v;
      }
  }
  return "OK";
}

}  // namespace kvr
