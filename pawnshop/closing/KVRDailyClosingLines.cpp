/*
 * Holds the fixed catalogues of closing lines and inserts a branch's day from them, one row per
 * entry. EnsureDailyClosingLines runs MakeSet for concepts, means of payment and denominations in
 * turn; MakeSet writes the columns common to the three tables and a lambda appends those of its
 * own table. A set is made just when HasLines finds no row for the day, so the call can be
 * repeated. Errors travel as exceptions carrying the data layer's text and become the returned
 * status at the end.
 */
#include "pawnshop/closing/KVRDailyClosingLines.h"

#include <functional>
#include <stdexcept>
#include <vector>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/session/KVR.UserSession.h"
#include "pawnshop/closing/KVRDailyLoad.h"

namespace kvr {

// The position is stored as Linea (index + 1), so reordering entries puts new days at odds with
// the rows already stored: "Prendarios" is 1, "GPS" is 14.
const std::array<TKVRClosingLine, 14> kClosingConceptLines = {{
    {"Prendarios", "Destino"}, {"Recargas", "Destino"}, {"Servicios", "Destino"}, {"Telemedic", "Destino"},
    {"Certificados", "Destino"}, {"Envíos de Dinero", "Destino"}, {"Ventas Artículos Nuevos", "Destino"},
    {"Apartados Nuevos", "Destino"}, {"Pagos a cuenta de apartados nuevos", "Destino"},
    {"Comisiones de Autos", "Destino"}, {"Abonos de Autos", "Destino"},
    {"Ventas de Terceros (Suc. propias)", "Destino"}, {"Otros", "Destino"}, {"GPS", "Destino"},
}};

// The confirmation finds "Efectivo", "Sobrante", "Cuenta por Cobrar" and others by their exact
// text, so a spelling changed here must change there too. The demo day goes by number instead: its
// Linea 8 is index 7, "Cuenta por Cobrar".
const std::array<TKVRClosingLine, 18> kClosingOriginLines = {{
    {"Tarjeta Débito", "Documento"}, {"Tarjeta Crédito", "Documento"}, {"Cobro en Línea Débito", "Documento"},
    {"Cobro en Línea Crédito", "Documento"}, {"Depósito LAB MET", "Documento"},
    {"Depósito Clientes Foráneos", "Documento"}, {"Cheque (Empeños / Remanentes)", "Documento"},
    {"Cuenta por Cobrar", "Documento"}, {"Ventas de Terceros (Suc. propias)", "Documento"},
    {"Efectivo", "Efectivo"}, {"Fondeo Anticipado", "Efectivo"}, {"Sobrante", "Efectivo"},
    {"Merma", "Documento"}, {"Reserva", "Documento"}, {"Depósito Clientes Foráneos 2", "Documento"},
    {"Depósito Clientes Foráneos 3", "Documento"}, {"Cuenta por Cobrar 2", "Documento"},
    {"Cuenta por Cobrar 3", "Documento"},
}};

// Largest first: the demo count hands out pieces from the front and relies on that order. The
// texts are also parsed as amounts, so they must stay plain numbers.
const std::array<const char*, 13> kClosingDenominations = {"1000", "500", "200", "100", "50", "20", "10",
                                                           "5",    "2",   "1",   "0.50", "0.20", "0.10"};

namespace {

void Exec(TKVRUserSession& s, const std::string& sql, const TKVRSQLParams& values) {
  TKVRQuery q("ClosingLines");
  const std::string st = s.ExecuteQuery(&q, sql, values);
  if (st.rfind("OK", 0) != 0) throw std::runtime_error(st);
}

// The marks bind by position: branch, company, the day's start, the next day's start. The
// half-open range also finds rows whose Fecha carries a time of day.
bool HasLines(TKVRUserSession& s, const std::string& table, const TKVRSQLParams& day) {
  TKVRQuery q("ClosingLinesDay");
  const std::string st = s.OpenDataset(
      &q, "SELECT [Id] FROM *database*.[" + table + "] WHERE [Unidad_negocio]=? AND [Company]=? AND [Fecha]>=? AND [Fecha]<?",
      "", "", "ClosingLines", day);
  if (st != "OK") throw std::runtime_error(st);
  return !q.IsEmpty();
}

// One set in one transaction. False when the day had its set already, or
// another session's set came first.
bool MakeSet(TKVRUserSession& s, const std::string& table, const TKVRSQLParams& day, const std::string& company,
             const std::string& branch, const std::string& fecha, int count,
             const std::function<void(int, TKVRSQLParams&, std::string&, std::string&)>& line) {
  if (HasLines(s, table, day)) return false;
  try {
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    for (int k = 0; k < count; ++k) {
      // Columns, marks and values grow together, five here and then the lambda's. A column added
      // to one needs its counterpart in the others, though a literal such as 0 takes no value.
      std::string columns = "[Id],[Company],[Unidad_negocio],[Fecha],[Linea]", marks = "?,?,?,?,?";
      TKVRSQLParams values = {s.NewId10(), company, branch, fecha, k + 1};
      line(k, values, columns, marks);
      Exec(s, "INSERT INTO *database*.[" + table + "] (" + columns + ") VALUES (" + marks + ")", values);
    }
    tx.Commit();
  } catch (const std::exception&) {
    // The unique line keys refused a set that another session made first.
    if (HasLines(s, table, day)) return false;
    // The day still has no set, so the failure was not a lost race and goes to the caller.
    throw;
  }
  return true;
}

}  // namespace

std::string EnsureDailyClosingLines(TKVRUserSession& s, const std::string& branch, const std::string& company,
                                    const std::string& day, TKVRClosingLinesMade& made) {
  made = {};
  const std::string fecha = DailyDayValue(day);
  // In the order HasLines binds them, branch before company; the insert puts company first and
  // takes its values separately.
  const TKVRSQLParams key = {branch, company, fecha, DailyNextDayValue(day)};
  try {
    // Each set commits by itself: if a later one fails, the earlier ones stay with their flags in
    // made, and a repeated call makes just what is lacking.
    made.Concepts = MakeSet(s, "xx_pelu_cierre_caja", key, company, branch, fecha, 14,
                            [](int k, TKVRSQLParams& v, std::string& c, std::string& m) {
                              c += ",[Concepto],[Tipo],[Ingreso],[Egreso],[Diferencia],[Status]";
                              m += ",?,?,0,0,0,0";
                              v.Add(kClosingConceptLines[k].Concepto);
                              v.Add(kClosingConceptLines[k].Tipo);
                            });
    made.Origins = MakeSet(s, "xx_pelu_cierre_caja_origen", key, company, branch, fecha, 18,
                           [](int k, TKVRSQLParams& v, std::string& c, std::string& m) {
                             c += ",[Concepto],[Tipo],[Ingreso],[Egreso],[Diferencia],[Status]";
                             m += ",?,?,0,0,0,0";
                             v.Add(kClosingOriginLines[k].Concepto);
                             v.Add(kClosingOriginLines[k].Tipo);
                           });
    made.Denominations = MakeSet(s, "xx_pelu_cierre_caja_desglose", key, company, branch, fecha, 13,
                                 [](int k, TKVRSQLParams& v, std::string& c, std::string& m) {
                                   c += ",[Denominacion],[Tipo],[Cantidad],[Importe]";
                                   m += ",?,'Desglose',0,0";
                                   v.Add(kClosingDenominations[k]);
                                 });
  } catch (const std::exception& e) {
    const std::string what = e.what();
    return what.rfind("Error", 0) == 0 ? what : "Error: " + what;
  }
  return "OK";
}

}  // namespace kvr
