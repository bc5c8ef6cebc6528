/*
 * Computes and stores the money figures of a branch's closing day: pawn income, typed lines,
 * differences, the cash balance and the count of notes and coins. Typed amounts have to be stored
 * before ComputeCash runs, because it works from the stored lines: it refreshes the pawn line,
 * sets "Efectivo" to what the other origins leave uncovered, and then adds up the deposit. A
 * status of 10 or more blocks writing, tested on the day's first line for the whole day and, in
 * most steps, again on the line itself. Figures are still returned for a closed day, only not
 * stored.
 */
#include "pawnshop/closing/KVRDailyCash.h"

#include <cctype>
#include <stdexcept>
#include <vector>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/session/KVR.UserSession.h"
#include "pawnshop/closing/KVRDailyClosingLines.h"
#include "pawnshop/closing/KVRDailyLoad.h"
#include "pawnshop/closing/KVRDailySteps.h"

namespace kvr {

namespace {

using namespace dailysteps;

const char* const kConcepts = "xx_pelu_cierre_caja";
const char* const kOrigins = "xx_pelu_cierre_caja_origen";
const char* const kCount = "xx_pelu_cierre_caja_desglose";

// A missing column or a null counts as 0, which the callers treat as open.
long long Status(const TDataSet& ds) {
  TField* f = ds.FindField("Status");
  return f && !f->IsNull() ? static_cast<long long>(f->AsFloat()) : 0;
}

// The first line of the concept, ignoring case; false when there is none.
bool Locate(TDataSet& ds, const std::string& concepto) {
  // On true the dataset stays on the line found, and `store` in StoreTypedLines relies on that to
  // read its status, stored amounts and Id.
  for (ds.First(); !ds.Eof(); ds.Next())
    if (SameText(FieldText(ds, "Concepto"), concepto)) return true;
  return false;
}

// A record's income: each column added or taken off, in this order.
struct TTerm {
  // Only '+' is tested for in ComputePawnIncome; any other character subtracts.
  char Sign;
  const char* Column;
};
// For example, a record with LIQ_NOR_CAPITAL 1000, LIQ_NOR_RENDIMIENTO 100, LIQ_NOR_DESCUENTO 20
// and LIQ_NOR_IVA 16 gives 1000 + 100 - 20 + 16 = 1096. A column not listed here or in kExpense
// has no effect on the pawn figures.
const TTerm kIncome[] = {
    {'+', "LIQ_NOR_CAPITAL"}, {'+', "LIQ_NOR_RENDIMIENTO"}, {'-', "LIQ_NOR_INTERES_A_FAVOR"},
    {'-', "LIQ_NOR_DESCUENTO"}, {'-', "LIQ_NOR_DESCUENTO_FIDELIDAD"}, {'+', "LIQ_NOR_IVA"},
    {'-', "LIQ_NOR_PAGOS_A_CUENTA"},
    {'+', "LIQ_EXT_CAPITAL"}, {'+', "LIQ_EXT_RENDIMIENTO"}, {'-', "LIQ_EXT_INTERES_A_FAVOR"},
    {'-', "LIQ_EXT_DESCUENTO"}, {'-', "LIQ_EXT_DESCUENTO_FIDELIDAD"}, {'+', "LIQ_EXT_CARGO_EXT"},
    {'+', "LIQ_EXT_IVA"}, {'-', "LIQ_EXT_PAGOS_A_CUENTA"},
    {'+', "REF_NOR_RENDIMIENTO"}, {'-', "REF_NOR_INTERES_A_FAVOR"}, {'-', "REF_NOR_DESCUENTO"},
    {'-', "REF_NOR_DESCUENTO_FIDELIDAD"}, {'+', "REF_NOR_IVA"}, {'-', "REF_NOR_PAGOS_A_CUENTA"},
    {'+', "REF_NOR_IMPORTE_DEV"},
    {'+', "REF_EXT_RENDIMIENTO"}, {'-', "REF_EXT_INTERES_A_FAVOR"}, {'-', "REF_EXT_DESCUENTO"},
    {'-', "REF_EXT_DESCUENTO_FIDELIDAD"}, {'+', "REF_EXT_CARGO_EXT"}, {'+', "REF_EXT_IVA"},
    {'-', "REF_EXT_PAGOS_A_CUENTA"}, {'+', "REF_EXT_IMPORTE_DEV"},
    // The automatic renewal's discount counts as income.
    {'+', "REF_AUT_RENDIMIENTO"}, {'-', "REF_AUT_INTERES_A_FAVOR"}, {'+', "REF_AUT_DESCUENTO"},
    {'+', "REF_AUT_IVA"}, {'-', "REF_AUT_PAGOS_A_CUENTA"}, {'+', "REF_AUT_IMPORTE_DEV"},
    {'+', "ABONOS_IMPORTE"},
    {'+', "VENTAS_CAPITAL_NORMAL"}, {'+', "VENTAS_CAPITAL_APARTADO"}, {'+', "VENTAS_CAPITAL_INTERNET"},
    {'+', "VENTAS_CAPITAL_FUNDICION"}, {'+', "VENTAS_COMISION_NORMAL"}, {'+', "VENTAS_COMISION_APARTADO"},
    {'+', "VENTAS_COMISION_INTERNET"}, {'+', "VENTAS_COMISION_FUNDICION"}, {'+', "VENTAS_INTERES_NORMAL"},
    {'+', "VENTAS_INTERES_APARTADO"}, {'+', "VENTAS_INTERES_INTERNET"}, {'+', "VENTAS_INTERES_FUNDICION"},
    {'+', "VENTAS_REMANENTE_NORMAL"}, {'+', "VENTAS_REMANENTE_APARTADO"}, {'+', "VENTAS_REMANENTE_INTERNET"},
    {'+', "VENTAS_REMANENTE_FUNDICION"}, {'+', "VENTAS_IVA_NORMAL"}, {'+', "VENTAS_IVA_APARTADO"},
    {'+', "VENTAS_IVA_INTERNET"}, {'+', "VENTAS_IVA_FUNDICION"},
    {'+', "VENTAS_CAPITAL_FUNDICION_UN_DIA"}, {'+', "VENTAS_COMISION_FUNDICION_UN_DIA"},
    {'+', "VENTAS_INTERES_FUNDICION_UN_DIA"}, {'+', "VENTAS_REMANENTE_FUNDICION_UN_DIA"},
    {'+', "VENTAS_IVA_FUNDICION_UN_DIA"},
    {'+', "VENTAS_OTROS"},
    {'-', "APARTADOS_LIQUIDACION"}, {'+', "REP_CONTRATO_MONTO"}, {'+', "REP_CONTRATO_IVA"},
    {'+', "APARTADOS_IMPORTE"},
    {'+', "AMORTIZA_CONTRATO_LP_CAPITAL"}, {'+', "AMORTIZA_CONTRATO_LP_RENDIMIENTO"},
    {'-', "AMORTIZA_CONTRATO_LP_INTERES_A_FAVOR"}, {'-', "AMORTIZA_CONTRATO_LP_DESCUENTO"},
    {'+', "AMORTIZA_CONTRATO_LP_IVA"}, {'-', "AMORTIZA_CONTRATO_LP_PAGOS_A_CUENTA"},
    {'+', "AMORTIZA_CONTRATO_LP_IMPORTE_DEV"},
    {'+', "DESEMPENO_CONTRATO_LP_CAPITAL"}, {'+', "DESEMPENO_CONTRATO_LP_RENDIMIENTO"},
    {'-', "DESEMPENO_CONTRATO_LP_INTERES_A_FAVOR"}, {'-', "DESEMPENO_CONTRATO_LP_DESCUENTO"},
    {'+', "DESEMPENO_CONTRATO_LP_IVA"}, {'-', "DESEMPENO_CONTRATO_LP_PAGOS_A_CUENTA"},
};
const char* const kExpense[] = {"EGRESOS_EMPENO",       "EGRESOS_EMPENO_UN_DIA", "EGRESOS_PAGO_REMANENTE",
                                "EGRESOS_DEVOLUCIONES", "APARTADOS_DEVOLUCION",  "PRESTAMOS_LP"};
// Compared exactly, case included, unlike the concepts. A record with another ramo is left out of
// the totals. The length is repeated in the arrays and loops of ComputePawnIncome, so a new entry
// means changing those as well.
const char* const kRamos[5] = {"Alhajas", "Varios", "Plata", "Relojes", "Autos"};

// Opens no transaction of its own; ComputeDifferences and ComputeCash call it inside theirs, so
// both tables change together.
void Differences(TKVRUserSession& s, const std::string& table, const TKVRClosingDay& d) {
  TKVRQuery q("DailyCashLines");
  DayLines(s, q, table, d);
  // The status read here is that of the first line and stands for the whole day; the one inside
  // the loop is each line's own.
  if (q.IsEmpty() || Status(q) >= 10) return;
  for (q.First(); !q.Eof(); q.Next()) {
    if (Status(q) >= 10) continue;  // an invoiced line keeps what it holds on a reopened day
    // An amount never stored leaves the difference empty.
    TField* in = q.FindField("Ingreso");
    TField* out = q.FindField("Egreso");
    const bool empty = !in || !out || in->IsNull() || out->IsNull();
    Exec(s, "UPDATE *database*.[" + table + "] SET [Diferencia]=? WHERE [Id]=?",
         {empty ? TKVRValue() : Bound(Amount(q, "Ingreso") - Amount(q, "Egreso")), FieldText(q, "Id")});
  }
}

}  // namespace

TKVRMoney4 TypedAmount(const std::string& text) {
  TKVRMoney4 m;
  // On failure a fresh zero is returned, not whatever the failed parse may have left in `m`.
  return TKVRMoney4::TryParse(text, m) ? m : TKVRMoney4();
}

// Adds up the day's records by ramo and stores the totals on the "Prendarios" line. The totals are
// returned whether or not they could be stored, so a caller cannot tell from the result that the
// line was closed.
TKVRPawnIncome ComputePawnIncome(TKVRUserSession& s, const TKVRClosingDay& d) {
  TKVRMoney4 income[5], expense[5];
  {
    TKVRQuery q("DailyCashRecords");
    Open(s, q, "SELECT * FROM *database*.[xx_operacion_diaria]" + kDayWhere, DayKey(d));
    for (q.First(); !q.Eof(); q.Next()) {
      TKVRMoney4 in, out;
      for (const TTerm& t : kIncome) in = t.Sign == '+' ? in + Amount(q, t.Column) : in - Amount(q, t.Column);
      for (const char* c : kExpense) out += Amount(q, c);
      const std::string ramo = FieldText(q, "RAMO_PRENDARIO");
      // Assigned, not added: two "Plata" records with incomes of 300 and then 200 leave 200, not
      // 500.
      for (int r = 0; r < 5; ++r)
        if (ramo == kRamos[r]) income[r] = in, expense[r] = out;  // one record per ramo and day: the last counts
    }
  }
  TKVRPawnIncome p;
  for (int r = 0; r < 5; ++r) p.Income += income[r], p.Expense += expense[r];
  p.Difference = p.Income - p.Expense;
  TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
  TKVRQuery line("DailyCashPawnLine");
  TKVRSQLParams key = DayKey(d);
  // Added after the day's key because the parameters are bound in order and [Concepto]=? is the
  // last one in the statement.
  key.Add("Prendarios");
  Open(s, line, "SELECT [Id],[Status] FROM *database*.[xx_pelu_cierre_caja]" + kDayWhere + " AND [Concepto]=?" + Lock(s),
       key);
  // Exactly one line is required. With none there is nowhere to store the totals, and with two it
  // is not clear which should take them, so neither is touched.
  if (line.RecordCount() == 1 && Status(line) < 10)
    Exec(s, "UPDATE *database*.[xx_pelu_cierre_caja] SET [Ingreso]=?,[Egreso]=?,[Diferencia]=? WHERE [Id]=?",
         {Bound(p.Income), Bound(p.Expense), Bound(p.Difference), FieldText(line, "Id")});
  tx.Commit();
  return p;
}

// False means that the concept lines are missing or closed and nothing was written, the origin
// lines included. True does not promise that every line was stored: closed lines and concepts that
// are not found are passed over silently.
bool StoreTypedLines(TKVRUserSession& s, const TKVRClosingDay& d, const TKVRTypedDay& typed) {
  TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
  auto store = [&](const char* table, TKVRQuery& q, const TKVRTypedLine& t, const char* concepto, const std::string* partner) {
    // An invoiced line (12) keeps its figures while the day around it is open.
    if (!Locate(q, concepto) || Status(q) >= 10) return;
    // A shown-only amount keeps what is stored; the difference follows the line.
    const TKVRMoney4 in = t.Ingreso ? TypedAmount(*t.Ingreso) : Amount(q, "Ingreso");
    // With "250" typed as Ingreso and Egreso unset over a stored 40, the line gets 250, 40 and a
    // difference of 210.
    const TKVRMoney4 out = t.Egreso ? TypedAmount(*t.Egreso) : Amount(q, "Egreso");
    std::string set = "[Ingreso]=?,[Egreso]=?,[Diferencia]=?";
    TKVRSQLParams v = {Bound(in), Bound(out), Bound(in - out)};
    // Each column added to `set` must add its value to `v` in the same step. The Id goes in last,
    // to match the WHERE.
    if (t.Observaciones) set += ",[Observaciones]=?", v.Add(*t.Observaciones);
    if (partner) set += ",[Id_Contacto]=?", v.Add(*partner);
    v.Add(FieldText(q, "Id"));
    Exec(s, "UPDATE *database*.[" + std::string(table) + "] SET " + set + " WHERE [Id]=?", v);
  };
  TKVRQuery concepts("DailyCashConcepts");
  DayLines(s, concepts, kConcepts, d);
  if (concepts.IsEmpty() || Status(concepts) >= 10) return false;
  // typed.Concepts runs parallel to kClosingConceptLines, so the position alone decides which
  // concept an entry belongs to. Entries with nothing set are skipped and their stored lines stay
  // untouched.
  for (std::size_t k = 0; k < kClosingConceptLines.size(); ++k)
    if (typed.Concepts[k].Ingreso || typed.Concepts[k].Egreso || typed.Concepts[k].Observaciones)
      store(kConcepts, concepts, typed.Concepts[k], kClosingConceptLines[k].Concepto, nullptr);
  TKVRQuery origins("DailyCashOrigins");
  DayLines(s, origins, kOrigins, d);
  // Closed or missing origin lines do not undo the concept lines already written; the transaction
  // still commits and the answer is true.
  if (!origins.IsEmpty() && Status(origins) < 10) {
    // The receivable lines and the partner each carries.
    const std::size_t receivable[3] = {7, 16, 17};
    for (std::size_t k = 0; k < kClosingOriginLines.size(); ++k) {
      const std::string* partner = nullptr;
      for (int c = 0; c < 3; ++c)
        if (receivable[c] == k) partner = &typed.Partners[c];
      if (typed.Origins[k].Ingreso || typed.Origins[k].Egreso || typed.Origins[k].Observaciones)
        store(kOrigins, origins, typed.Origins[k], kClosingOriginLines[k].Concepto, partner);
    }
  }
  tx.Commit();
  return true;
}

void ComputeDifferences(TKVRUserSession& s, const TKVRClosingDay& d) {
  TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
  Differences(s, kOrigins, d);
  Differences(s, kConcepts, d);
  tx.Commit();
}

TKVRMoney4 ComputeCash(TKVRUserSession& s, const TKVRClosingDay& d) {
  // Must come first, since the concept totals below include the "Prendarios" line it writes. It
  // commits its own transaction before the one here begins.
  ComputePawnIncome(s, d);
  TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
  TKVRQuery concepts("DailyCashConcepts"), origins("DailyCashOrigins");
  DayLines(s, concepts, kConcepts, d);
  DayLines(s, origins, kOrigins, d);
  // The origin lines must be there and open, while missing concept lines do not stop the day;
  // their totals are then 0.
  const bool open = !origins.IsEmpty() && Status(origins) < 10 && (concepts.IsEmpty() || Status(concepts) < 10);
  auto cashSide = [](const std::string& c) { return c == "Efectivo" || c == "Fondeo Anticipado" || c == "Sobrante"; };
  TKVRMoney4 ti, te, td, oi, oe, od;
  for (concepts.First(); !concepts.Eof(); concepts.Next())
    ti += Amount(concepts, "Ingreso"), te += Amount(concepts, "Egreso"), td += Amount(concepts, "Diferencia");
  std::vector<std::string> cash;
  for (origins.First(); !origins.Eof(); origins.Next()) {
    const std::string c = FieldText(origins, "Concepto");
    // A closed cash line is noted with an empty id: it still counts as a cash line but cannot be
    // written. One open and one closed line therefore make two, and neither changes.
    if (c == "Efectivo") cash.push_back(Status(origins) < 10 ? FieldText(origins, "Id") : std::string());
    // The cash concepts stay out of the origin totals. If the old "Efectivo" amount were included,
    // each new run would subtract the result of the last one.
    if (cashSide(c)) continue;
    oi += Amount(origins, "Ingreso"), oe += Amount(origins, "Egreso"), od += Amount(origins, "Diferencia");
  }
  if (open) {
    // Two cash lines leave the day as it is: which one would be the till?
    if (cash.size() == 1 && !cash[0].empty())
      Exec(s, "UPDATE *database*.[xx_pelu_cierre_caja_origen] SET [Ingreso]=?,[Egreso]=?,[Diferencia]=? WHERE [Id]=?",
           {Bound(ti - oi), Bound(te - oe), Bound(td - od), cash[0]});
    // Runs after the cash line is written, so its difference too is worked out from the new
    // amounts, 700 - 300 = 400 in that example.
    Differences(s, kOrigins, d);
    Differences(s, kConcepts, d);
  }
  TKVRMoney4 deposit;
  {
    // Read again from the table because `origins` was fetched before the updates and still holds
    // the old differences. The deposit is the sum over all three cash concepts, not "Efectivo"
    // alone.
    TKVRQuery q("DailyCashDeposit");
    DayLines(s, q, kOrigins, d);
    for (q.First(); !q.Eof(); q.Next())
      if (cashSide(FieldText(q, "Concepto"))) deposit += Amount(q, "Diferencia");
  }
  // For a day that is not open the deposit is only returned, worked out from the stored
  // differences; the master record keeps its value.
  if (open) {
    TKVRQuery master("DailyCashMaster");
    Open(s, master, "SELECT [Id] FROM *database*.[xx_operacion_diaria_master]" + kDayWhere + Lock(s), DayKey(d));
    if (!master.IsEmpty())
      Exec(s, "UPDATE *database*.[xx_operacion_diaria_master] SET [Deposito_retiro]=? WHERE [Id]=?",
           {Bound(deposit), FieldText(master, "Id")});
  }
  tx.Commit();
  return deposit;
}

void StoreCashCount(TKVRUserSession& s, const TKVRClosingDay& d, const std::array<std::string, 13>& pieces) {
  TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
  TKVRQuery q("DailyCashCount");
  DayLines(s, q, kCount, d);
  if (q.IsEmpty() || Status(q) >= 10) return;
  // pieces[k] belongs to kClosingDenominations[k], so both must keep the same order. A
  // denomination without a line on the day is skipped, and if it has several only the first is
  // written.
  for (std::size_t k = 0; k < kClosingDenominations.size(); ++k) {
    bool found = false;
    for (q.First(); !q.Eof() && !found; q.Next())
      if (SameText(FieldText(q, "Denominacion"), kClosingDenominations[k])) {
        found = true;
        const TKVRMoney4 count = TypedAmount(pieces[k]);
        // The denomination's text is both the label looked up and the factor, so it has to read as
        // a number: 3 pieces of a "500" give an Importe of 1500. A count that does not parse is
        // stored as 0 with an Importe of 0.
        const TKVRMoney4 amount = TKVRMoney4::Parse(kClosingDenominations[k]) * count;
        Exec(s, "UPDATE *database*.[xx_pelu_cierre_caja_desglose] SET [Cantidad]=?,[Importe]=? WHERE [Id]=?",
             {Bound(count), Bound(amount), FieldText(q, "Id")});
      }
  }
  tx.Commit();
}

}  // namespace kvr
