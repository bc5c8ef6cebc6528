/*
 * Carries out the money and stock events of pawn contracts in the database: lending, due dates,
 * charges, payments, renewals, interest credited to the customer, posting into a cashier's cut,
 * and stock entries. The public methods at the end hand their work to TPawnEngineSteps, mostly
 * inside InTransaction, which commits on success and otherwise lets everything roll back. The
 * steps call one another and share the calling object: they read the payment and concept from its
 * fields and leave the computed charges there. SetUserSession must come first, since an event
 * without a session is refused. Each public method answers with "OK" or with a text saying why
 * nothing was done.
 */
#include "pawnshop/engine/addon_pelu_MovsEmpeno.h"

#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/forms/UserSessionUnit.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "pawnshop/KVRPawnCash.h"
#include "pawnshop/KVRPawnCuts.h"
#include "pawnshop/engine/KVRPawnCharges.h"

namespace kvr {
namespace {

// Ends an event with its answer (a refusal or a database error); the
// transaction around it rolls back, so nothing of the event stays.
class EStop : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Runs one writing statement and turns a failure into EStop, so the steps need no check after each
// write. The text is made to start with "Error" exactly once: "Error: locked" stays as it is,
// while "locked" becomes "Error: locked".
void Exec(TKVRUserSession& s, const std::string& sql, const TKVRSQLParams& values) {
  TKVRQuery q("PawnEngine");
  const std::string status = s.ExecuteQuery(&q, sql, values);
  if (!IsOk(status)) throw EStop(status.rfind("Error", 0) == 0 ? status : "Error: " + status);
}

// Opens a query into the caller's dataset and throws as Exec does. No rows is not a failure here:
// callers test IsEmpty themselves, because an absent row means something different in each step.
void Read(TKVRUserSession& s, TKVRQuery& q, const std::string& sql, const TKVRSQLParams& values,
          const std::string& tag) {
  const std::string status = s.OpenDataset(&q, sql, "", "", "MovsEmpeno " + tag, values);
  if (!IsOk(status)) throw EStop(status.rfind("Error", 0) == 0 ? status : "Error: " + status);
}

// The rows of `table` that meet `key`, locked first (the update takes the
// rows' lock on the server, the write lock on SQLite) and read again under
// the lock: on the server by a locking read, since a plain read gives the
// transaction's snapshot, which may be older than the lock.
void LockRows(TKVRUserSession& s, TKVRQuery& q, const std::string& table, const std::vector<TKVRLockedKey>& key,
              const std::string& touched, const std::vector<std::string>& columns, const std::string& tag) {
  const std::string status = LockedRows(s, q, table, key, touched, columns, "PawnEngine", "MovsEmpeno " + tag);
  if (!IsOk(status)) throw EStop(status.rfind("Error", 0) == 0 ? status : "Error: " + status);
}

// NULL and a column missing from the dataset both give 0. A narrow SELECT that leaves out a column
// therefore does not fail here; the value just reads as 0.
std::int64_t IntOf(const TDataSet& ds, const std::string& field) {
  TField* f = ds.FindField(field);
  return f && !f->IsNull() ? f->AsInteger() : 0;
}
// For percentages and quantities, where a double will do; money goes through MoneyOf instead. atof
// gives 0 for an empty or non-numeric text and expects the decimal sign of the C locale.
double RateOf(const TDataSet& ds, const std::string& field) {
  return std::atof(FieldText(ds, field).c_str());
}
TKVRMoney4 MoneyOf(const TDataSet& ds, const std::string& field) {
  return PawnAmountOf(FieldText(ds, field));
}
// Days are handled as whole numbers so they can be compared and added to. A text that does not
// parse as a day gives 0; DayText turns a number back into the text stored in the database.
int DayOf(const TDataSet& ds, const std::string& field) {
  TKVRDateTime d;
  return ParsePawnDay(FieldText(ds, field), d) ? PawnDayNumber(d) : 0;
}
std::string DayText(int day) { return PawnDayOfNumber(day).SQLText(); }

// A default-built value stands for SQL NULL, used where a contract has no cut.
TKVRValue NullValue() { return TKVRValue(); }

// Runs `event` in a transaction of its own, or inside the caller's: all of
// its rows, counters and folios are written, or none.
template <class Event>
std::string InTransaction(TKVRUserSession& s, Event&& event) {
  TKVRDBConnection* cn = s.KVRDatabase().DBConnection();
  try {
    TKVRDBTransaction tx(cn);
    const std::string status = event();
    // A refusal that is returned skips the commit just like one that is thrown. That holds only if
    // the text gets this far: a step that calls another step must pass its refusal on or throw it,
    // or the rows written so far are committed.
    if (IsOk(status)) tx.Commit();
    return status;
  } catch (const EStop& e) {
    // Caught before the general handler so that the text goes out unchanged: a refusal such as "No
    // existe el contrato con Id X" must not gain an "Error: " prefix.
    return e.what();
  } catch (const std::exception& e) {
    const std::string what = e.what();
    return what.rfind("Error", 0) == 0 ? what : "Error: " + what;
  }
}

// The settings of a contract's branch that steer charges, due dates, the cut and the warehouses.
// The zero defaults matter, since ReadBranch returns them as they stand when the branch has no
// row.
struct TBranch {
  int DiasPorSemana = 0;
  std::string Cargos;
  double Comision = 0, Iva = 0;
  std::string Almacen, AlmacenVenta;
  TKVRMoney4 CashLimit;
};

TBranch ReadBranch(TKVRUserSession& s, const std::string& id) {
  TKVRQuery q("PawnEngineBranch");
  // Only the columns the engine uses: the branch's row is wide.
  Read(s, q,
       "SELECT [xx_dias_por_semana],[xx_cargos_por_intereses],[xx_cobro_comision_extemporaneo],[xx_iva],"
       "[xx_almacen_Id],[xx_almacen_venta_Id],[xx_monto_prestamo_efectivo] FROM *database*.[gr_business_units] "
       "WHERE [Id]=?",
       {id}, "Config");
  TBranch b;
  // An unknown branch is not refused here. The caller goes on with zero rates, empty warehouses
  // and no charge rule, and whatever it computes from them decides the outcome.
  if (q.IsEmpty()) return b;
  b.DiasPorSemana = static_cast<int>(IntOf(q, "xx_dias_por_semana"));
  b.Cargos = FieldText(q, "xx_cargos_por_intereses");
  b.Comision = RateOf(q, "xx_cobro_comision_extemporaneo");
  b.Iva = RateOf(q, "xx_iva");
  b.Almacen = FieldText(q, "xx_almacen_Id");
  b.AlmacenVenta = FieldText(q, "xx_almacen_venta_Id");
  b.CashLimit = MoneyOf(q, "xx_monto_prestamo_efectivo");
  return b;
}

// The session's company's contracts only: an id of another company is no
// contract here.
const char* kContractSelect =
    "SELECT * FROM *database*.[xx_pelu_contrato_master] WHERE [Id]=? AND [Company]=?";

// The contract's row, locked first (the update takes the row's lock on the
// server, the write lock on SQLite), so that its status read next stays
// true until the event ends.
bool LockContract(TKVRUserSession& s, TKVRQuery& q, const std::string& id) {
  LockRows(s, q, "xx_pelu_contrato_master", {{"Id", id}, {"Company", s.CompanyId()}}, "Status", {}, "Contrato_master");
  return !q.IsEmpty();
}

// EnterImportedStock recognises this refusal by its first words, "No existe", so a change of
// wording here has to be made there too.
std::string NoContract(const std::string& id) { return "No existe el contrato con Id " + id; }

// Recognises the movement that opened a contract by how its concept begins, since the rest holds
// the contract number. ApproveContract, ApplyPayment and AutoRenew write concepts with these three
// beginnings; a new wording must be added here, or NewLoan would no longer see that the loan
// exists and would record a second one.
bool IsLoanConcept(const std::string& concepto) {
  return concepto.rfind("Nuevo Contrato No.", 0) == 0 ||
         concepto.rfind("Refrendo del Contrato número:", 0) == 0 ||
         concepto.rfind("Refrendo Automático del Contrato número:", 0) == 0;
}

}  // namespace

// The engine's steps: each runs inside the event's transaction and throws
// EStop to end it.
class TPawnEngineSteps {
 public:
  // The working date is fixed once per event, so the rows an event writes carry the same moment
  // even if the object's WorkingDateTime changes meanwhile.
  TPawnEngineSteps(Taddon_pelu_MovsEmpeno& e, TKVRUserSession& s)
      : E(e), S(s), When(PawnWorkingDate(e.WorkingDateTime)) {}

  // The calling object serves as input (Concepto, Metodo_pago, Referencia, Importe_pago) and as
  // output (the charge amounts). A rollback undoes database rows but not these fields: a refused
  // payment still leaves the computed charges in them.
  Taddon_pelu_MovsEmpeno& E;
  TKVRUserSession& S;
  TKVRDateTime When;

  // `lockedRow`: the contract's row as the event read it under its lock
  // (whole, or at least the columns read here), which stands for reading it
  // again.
  std::string Charges(const std::string& contractId, const TDataSet* lockedRow = nullptr) {
    TKVRQuery read("PawnEngineContract");
    if (!lockedRow)
      Read(S, read,
           "SELECT [Unidad_negocio],[Prestamo],[Interes],[Almacenaje],[Iva],[Dias_gracia] FROM "
           "*database*.[xx_pelu_contrato_master] WHERE [Id]=? AND [Company]=?",
           {contractId, S.CompanyId()}, "Contrato_master");
    // Either the caller's locked row or the one just read. A caller that passes its own row must
    // have selected the six columns named in the query above, because the code below cannot tell a
    // column that was left out from an empty one.
    const TDataSet& c = lockedRow ? *lockedRow : read;
    if (c.IsEmpty()) return NoContract(contractId);
    const TBranch b = ReadBranch(S, FieldText(c, "Unidad_negocio"));
    TKVRPawnChargesInput in;
    in.Prestamo = MoneyOf(c, "Prestamo");
    in.Interes = RateOf(c, "Interes");
    in.Almacenaje = RateOf(c, "Almacenaje");
    in.Iva = RateOf(c, "Iva");
    in.Dias_gracia = static_cast<int>(IntOf(c, "Dias_gracia"));
    in.CargosPorIntereses = b.Cargos;
    in.DiasPorSemana = b.DiasPorSemana;
    in.ComisionExtemporaneo = b.Comision;
    in.Working = When;
    TKVRQuery q("PawnEngineCredits");
    // The credits, and what the customer paid towards the contract without
    // settling it: advances and part redemptions (a full one closes it).
    Read(S, q,
         "SELECT [Concepto],[Abono] FROM *database*.[xx_pelu_contrato_movimientos] WHERE "
         "[Id_contrato]=? AND [Concepto] IN ('Intereses a Favor','Anticipo','Liquidación Normal',"
         "'Liquidación Extemporánea')",
         {contractId}, "Contrato_movimientos");
    // Splits the credits into two sums: interest in the customer's favour goes to InteresesAFavor,
    // the other three concepts to Anticipos. With an 'Anticipo' of 200, an 'Intereses a Favor' of
    // 5 and a part redemption of 300, InteresesAFavor is 5 and Anticipos is 500.
    for (q.First(); !q.Eof(); q.Next())
      (FieldText(q, "Concepto") == "Intereses a Favor" ? in.InteresesAFavor : in.Anticipos) +=
          MoneyOf(q, "Abono");
    Read(S, q,
         "SELECT [Fecha_vencimiento],[Intereses],[Almacenaje],[Iva] FROM "
         "*database*.[xx_pelu_contrato_vencimientos] WHERE [Id_master]=?",
         {contractId}, "Vencimientos");
    // Passes on the contract's due rows as they come; the query sets no order, so PawnChargesAt
    // gets them in whatever order the database returns.
    for (q.First(); !q.Eof(); q.Next()) {
      TKVRPawnDueRow r;
      r.Fecha_vencimiento = DayOf(q, "Fecha_vencimiento");
      r.Intereses = MoneyOf(q, "Intereses");
      r.Almacenaje = MoneyOf(q, "Almacenaje");
      r.Iva = MoneyOf(q, "Iva");
      in.Rows.push_back(r);
    }
    TKVRPawnCharges out;
    const std::string status = PawnChargesAt(in, out);
    // On a refusal the object's amounts are left untouched and may still belong to a contract
    // priced earlier. Callers have to look at the status before using them, as ChargesOrStop does,
    // or clear them with ZeroAmounts.
    if (status != "OK") return status;
    E.Interes_normal = out.Interes_normal;
    E.Almacenaje_normal = out.Almacenaje_normal;
    E.Iva_normal = out.Iva_normal;
    E.Cargo_intereses = out.Cargo_intereses;
    E.Cargo_almacenaje = out.Cargo_almacenaje;
    E.Cargo_comision = out.Cargo_comision;
    E.Cargo_Iva = out.Cargo_Iva;
    E.Intereses_a_Favor = out.Intereses_a_Favor;
    E.Total_Refrendo = out.Total_Refrendo;
    E.Total_Liquidacion = out.Total_Liquidacion;
    E.Anticipos = out.Anticipos;
    E.Saldo_a_favor = out.Saldo_a_favor;
    E.Liquidacion_neta = out.Liquidacion_neta;
    E.Refrendo_neto = out.Refrendo_neto;
    E.Sobrante_refrendo = out.Sobrante_refrendo;
    return "OK";
  }

  // Clears the same fifteen amounts that Charges fills in. An amount added to one has to be added
  // to the other, or a contract without charges would show the previous contract's figure.
  void ZeroAmounts() {
    E.Interes_normal = E.Almacenaje_normal = E.Iva_normal = TKVRMoney4();
    E.Cargo_intereses = E.Cargo_almacenaje = E.Cargo_comision = E.Cargo_Iva = TKVRMoney4();
    E.Intereses_a_Favor = E.Total_Refrendo = E.Total_Liquidacion = TKVRMoney4();
    E.Anticipos = E.Saldo_a_favor = TKVRMoney4();
    E.Liquidacion_neta = E.Refrendo_neto = E.Sobrante_refrendo = TKVRMoney4();
  }

  // Charges that must be known for money to move: a contract the engine
  // cannot price is refused.
  void ChargesOrStop(const std::string& contractId, const TDataSet* lockedRow = nullptr) {
    const std::string status = Charges(contractId, lockedRow);
    if (status != "OK") throw EStop(status);
  }

  // Rebuilds a contract's due dates from its term, its pledge lines and its branch, then copies
  // the term's rates and the lines' totals onto the contract. It can be run again while the
  // contract is below status 10, since the old due rows are replaced.
  std::string Schedule(const std::string& contractId) {
    TKVRQuery c("PawnEngineContract");
    Read(S, c, kContractSelect, {contractId, S.CompanyId()}, "Contrato_master");
    if (c.IsEmpty()) return NoContract(contractId);
    // From status 10 on the due dates are fixed. Clone relies on this order: it keeps the
    // successor at 0 while this runs and raises it to 10 afterwards.
    if (IntOf(c, "Status") >= 10) return "El contrato no puede ser modificado";
    const std::string plazo = FieldText(c, "Id_Plazos");
    if (plazo.empty()) return "No se ha asignado Plazo";
    TKVRQuery t("PawnEnginePlazo");
    Read(S, t, "SELECT * FROM *database*.[xx_pelu_plazos] WHERE [Id]=?", {plazo}, "Plazos");
    const TBranch b = ReadBranch(S, FieldText(c, "Unidad_negocio"));
    TKVRPawnScheduleInput in;
    // A term whose row is gone counts as zero rates, zero periods and an empty Periodicidad;
    // PawnSchedule decides whether that can be scheduled.
    in.Interes = t.IsEmpty() ? 0 : RateOf(t, "Interes");
    in.Almacenaje = t.IsEmpty() ? 0 : RateOf(t, "Almacenaje");
    in.Seguro = t.IsEmpty() ? 0 : RateOf(t, "Seguro");
    const std::int64_t espera = t.IsEmpty() ? 0 : IntOf(t, "Dias_espera");
    const std::int64_t gracia = t.IsEmpty() ? 0 : IntOf(t, "Dias_gracia");
    in.Numero_periodos = t.IsEmpty() ? 0 : static_cast<int>(IntOf(t, "Numero_periodos"));
    in.Periodicidad = t.IsEmpty() ? "" : FieldText(t, "Periodicidad");
    in.BranchIva = b.Iva;
    in.DiasPorSemana = b.DiasPorSemana;
    in.Fecha_inicio = DayOf(c, "Fecha_inicio");
    TKVRQuery d("PawnEngineDetail");
    Read(S, d,
         "SELECT [Prestamo],[Avaluo] FROM *database*.[xx_pelu_contrato_detail] WHERE [Id_master]=?",
         {contractId}, "Contrato_Prestamo");
    TKVRMoney4 avaluo;
    // The loan and the appraisal are the sums of the pledge lines, not what the contract's row
    // held before. Two lines lending 600 and 400, appraised at 900 and 700, give a Prestamo of
    // 1000 and an Avaluo of 1600.
    for (d.First(); !d.Eof(); d.Next()) {
      in.Prestamo += MoneyOf(d, "Prestamo");
      avaluo += MoneyOf(d, "Avaluo");
    }
    std::vector<TKVRPawnDueRow> rows;
    // Built in memory before anything is deleted. Clone may go on after a refusal and commit, so a
    // refusal has to leave the stored due rows and the contract's rates as they were.
    const std::string built = PawnSchedule(in, rows);
    if (built != "OK") return built;
    Exec(S, "DELETE FROM *database*.[xx_pelu_contrato_vencimientos] WHERE [Id_master]=?",
         {contractId});
    const std::string company = FieldText(c, "Company");
    for (const auto& r : rows)
      Exec(S,
           "INSERT INTO *database*.[xx_pelu_contrato_vencimientos] ([Id],[Company],[Id_master],"
           "[Fecha_vencimiento],[Capital],[Intereses],[Almacenaje],[Seguro],[Iva]) VALUES "
           "(?,?,?,?,?,?,?,?,?)",
           {S.NewId10(), company, contractId, DayText(r.Fecha_vencimiento), r.Capital.ToText(),
            r.Intereses.ToText(), r.Almacenaje.ToText(), r.Seguro.ToText(), r.Iva.ToText()});
    // The copied rates and sums are stored with 0 periods too.
    TKVRSQLParams v{in.Interes,         in.Almacenaje,   in.Seguro, espera, gracia,
                    in.Prestamo.ToText(), avaluo.ToText()};
    std::string sql =
        "UPDATE *database*.[xx_pelu_contrato_master] SET [Interes]=?,[Almacenaje]=?,[Seguro]=?,"
        "[Dias_espera]=?,[Dias_gracia]=?,[Prestamo]=?,[Avaluo]=?";
    // The contract falls due on the date of the last row built. Without rows the column is left
    // out of the update and keeps its stored value. The date is added to the parameters here,
    // between the amounts and the Id, because they are matched to the question marks by position.
    if (!rows.empty()) {
      sql += ",[Fecha_vencimiento]=?";
      v.Add(DayText(rows.back().Fecha_vencimiento));
    }
    sql += " WHERE [Id]=?";
    v.Add(contractId);
    Exec(S, sql, v);
    return "OK";
  }

  // With `scheduled` (a renewal) a successor whose schedule cannot be built
  // ends the event: the old contract is not closed without a live successor.
  std::string Clone(const std::string& oldId, const std::string& newId, const std::string& cutId,
                    bool scheduled = false) {
    // Copies contract oldId into newId with its terms, parties, bag and pledge lines, then
    // schedules the copy and raises it to status 10. newId may be a contract prepared beforehand
    // or an id not used yet, in which case the row is created first.
    TKVRQuery o("PawnEngineOld");
    Read(S, o, kContractSelect, {oldId, S.CompanyId()}, "Clona old");
    if (o.IsEmpty()) return "No existe el contrato indicado";
    TKVRQuery n("PawnEngineNew");
    Read(S, n, kContractSelect, {newId, S.CompanyId()}, "Clona new");
    std::int64_t number = 0;
    if (n.RecordCount() == 1) {
      // A prepared contract can be filled only below status 10, so a live contract is not
      // overwritten by a copy.
      if (IntOf(n, "Status") >= 10) return "El nuevo contrato ya existe y no puede ser modificado";
      number = IntOf(n, "NumContrato");
    } else {
      Exec(S,
           "INSERT INTO *database*.[xx_pelu_contrato_master] ([Id],[Company],[Status]) VALUES (?,?,0)",
           {newId, S.CompanyId()});
    }
    // A number the prepared contract already has is kept; only a contract at 0 draws a new one, so
    // repeating a copy does not use up numbers.
    if (number == 0) {
      const std::string counted = NextNumber(S, "xx_contratos", S.CompanyId(), number);
      if (!IsOk(counted)) throw EStop(counted);
    }
    // The contract columns that go over unchanged. Number, dates, status, predecessor and cut are
    // set apart below because they belong to the successor itself. Interes, Almacenaje, Seguro,
    // the waiting and grace days, Prestamo and Avaluo are copied too, but Schedule writes them
    // again from the term and the lines when it succeeds.
    static const char* kCopied[] = {
        "Unidad_negocio", "Id_contacto", "Id_docto_contacto", "Id_Cotitular", "Id_docto_cotitular",
        "Id_Beneficiario", "Id_docto_beneficiario", "Prestamo", "Avaluo", "Id_Plazos",
        "Descripcion_plazo", "Numero_periodos", "Periodicidad", "Dias_espera", "Dias_gracia",
        "Dias_espera_liquidacion", "Dias_gracia_liquidacion", "Dias_espera_refrendo",
        "Dias_gracia_refrendo", "Periodo_comercializacion", "Costo_anual_total",
        "Porcentaje_importe", "Interes", "Almacenaje", "Seguro", "Iva", "Notas", "Bolsa_Id",
        "Company",
        // The same pledges in the same line of business: the branch's daily
        // records and the reprint fee go by it.
        "Ramo"};
    std::string sql = "UPDATE *database*.[xx_pelu_contrato_master] SET ";
    TKVRSQLParams v;
    for (const char* col : kCopied) {
      sql += std::string("[") + col + "]=?,";
      v.Add(o.FieldByName(col).Value());
    }
    // These columns follow the copied ones, so their parameters must be added after the loop and
    // in the order written here. The new contract starts on the working date, and
    // Id_contrato_anterior links it to the old one.
    sql +=
        "[NumContrato]=?,[Fecha_inicio]=?,[Last_Edit_Date_Time]=?,[Last_Edit_User]=?,[Status]=0,"
        "[Id_contrato_anterior]=?,[Id_corte]=? WHERE [Id]=?";
    v.Add(number);
    v.Add(When.SQLText());
    v.Add(When.SQLText());
    v.Add(S.UserId());
    v.Add(oldId);
    // The cut is how a renewal tells NewLoan where to count the loan, since NewLoan reads Id_corte
    // from the contract. An automatic renewal and a plain copy pass an empty id and store NULL.
    v.Add(cutId.empty() ? NullValue() : TKVRValue::Text(cutId));
    v.Add(newId);
    Exec(S, sql, v);
    // Lines left from an earlier copy go first; otherwise a second run would double the pledges
    // and, through Schedule, the loan.
    Exec(S, "DELETE FROM *database*.[xx_pelu_contrato_detail] WHERE [Id_master]=?", {newId});
    TKVRQuery d("PawnEngineLines");
    Read(S, d, "SELECT * FROM *database*.[xx_pelu_contrato_detail] WHERE [Id_master]=?", {oldId},
         "Contrato_detail");
    // The pledge line columns that are copied. Status_Partida is not among them, so the old line's
    // state does not pass to the successor.
    static const char* kLine[] = {"Linea", "Tipo", "Id_item_clasification", "Cantidad", "Peso",
                                  "Peso_otros", "Avaluo", "Prestamo", "Promociones", "Color",
                                  "No_serie", "Caracteristicas", "Estado_general",
                                  "Prueba_funcionamiento", "Company"};
    for (d.First(); !d.Eof(); d.Next()) {
      std::string ins = "INSERT INTO *database*.[xx_pelu_contrato_detail] ([Id],[Id_master]";
      std::string marks = "?,?";
      TKVRSQLParams lv{S.NewId10(), newId};
      for (const char* col : kLine) {
        ins += std::string(",[") + col + "]";
        marks += ",?";
        lv.Add(d.FieldByName(col).Value());
      }
      Exec(S, ins + ") VALUES (" + marks + ")", lv);
    }
    // Comes after the lines are inserted, because Schedule takes the loan and the appraisal from
    // them, and before the status becomes 10, because Schedule refuses a contract from there on.
    const std::string built = Schedule(newId);
    // In a plain copy a schedule that cannot be built is no failure: the copy stays at status 0
    // with its lines and the answer is still "OK". Only a renewal ends the event over it.
    if (built == "OK")
      Exec(S, "UPDATE *database*.[xx_pelu_contrato_master] SET [Status]=10 WHERE [Id]=?", {newId});
    else if (scheduled)
      throw EStop(built);
    return "OK";
  }

  // The loan movement of a contract, once; with `counted` its cut is
  // checked open, gives its folio and counts it.
  std::string NewLoan(const std::string& contractId, bool counted) {
    TKVRQuery c("PawnEngineContract");
    Read(S, c, kContractSelect, {contractId, S.CompanyId()}, "Contrato_master");
    if (c.IsEmpty()) return NoContract(contractId);
    const std::string cutId = FieldText(c, "Id_corte");
    if (counted) {
      // Locked before its status is read: a closing waits for the loan.
      TKVRQuery k("PawnEngineCut");
      LockRows(S, k, "xx_pelu_corte", {{"Id", cutId}}, "Folio", {"Numcorte", "Status"}, "Corte");
      // The cut comes from the contract's own Id_corte. An empty id is refused separately, so that
      // a contract without a cut is not matched to some row by chance.
      if (cutId.empty() || k.IsEmpty()) return "Error. No existe el corte con Id=" + cutId;
      if (IntOf(k, "Status") >= kPawnCutClosed)
        return "Error. La caja del usuario con número de corte " +
               std::to_string(IntOf(k, "Numcorte")) +
               " ya esta cerrada, no se puede generar el contrato";
    }
    TKVRQuery m("PawnEngineLoans");
    Read(S, m, "SELECT [Concepto] FROM *database*.[xx_pelu_contrato_movimientos] WHERE [Id_contrato]=?",
         {contractId}, "Contrato_movimientos");
    // Makes a repeated call harmless: it answers "OK" before a folio, a bag or a movement is
    // taken. ApproveContract goes on after this answer, so a contract that already has its loan
    // still gets its stock entry and its status.
    for (m.First(); !m.Eof(); m.Next())
      if (IsLoanConcept(FieldText(m, "Concepto"))) return "OK";  // a contract has one loan
    // The cut before the counters, as every event takes them: a payment
    // renewing into the same cut waits here instead of crossing locks.
    TKVRValue folio, corte;
    // Without a cut both values stay NULL in the movement, which marks a loan that no cashier
    // handed out.
    if (counted) {
      std::int64_t f = 0;
      const std::string taken = NextPawnCutFolio(S, cutId, f);
      if (!IsOk(taken)) throw EStop(taken);
      folio = TKVRValue::Int(f);
      corte = TKVRValue::Text(cutId);
    }
    // A successor brings its predecessor's bag through Clone and skips this, so the pledges keep
    // their bag number across renewals. Only a contract without a bag gets a new numbered one.
    if (FieldText(c, "Bolsa_Id").empty()) {
      std::int64_t bag = 0;
      const std::string numbered = NextNumber(S, "xx_bolsas", FieldText(c, "Company"), bag);
      if (!IsOk(numbered)) throw EStop(numbered);
      const std::string bagId = S.NewId10();
      Exec(S,
           "INSERT INTO *database*.[xx_pelu_bolsas] ([Id],[Company],[Numero],[Contrato_Id],[Status]) "
           "VALUES (?,?,?,?,10)",
           {bagId, S.CompanyId(), bag, contractId});
      Exec(S, "UPDATE *database*.[xx_pelu_contrato_master] SET [Bolsa_Id]=? WHERE [Id]=?",
           {bagId, contractId});
    }
    // A contract without due dates (0 periods) lends without charges.
    if (Charges(contractId) != "OK") ZeroAmounts();
    // Cargo is what the customer owes to renew plus the loan itself: a loan of 1000 whose
    // Total_Refrendo is 150 gives a Cargo of 1150 with a Capital of 1000. Abono is 0 because
    // nothing has been paid yet.
    const TKVRMoney4 prestamo = MoneyOf(c, "Prestamo");
    const std::string id = S.NewId10();
    Exec(S,
         "INSERT INTO *database*.[xx_pelu_contrato_movimientos] ([Id],[Company],[Id_contrato],"
         "[Fecha],[Hora],[Folio],[Concepto],[Cargo],[Abono],[Capital],[Rendimiento],"
         "[Rendimiento_extemporaneo],[Almacenaje],[Almacenaje_extemporaneo],[Iva],"
         "[Iva_extemporaneo],[Cargo_comision_extemporaneo],[Unidad_negocio],[Id_corte],[Status]) "
         "VALUES (?,?,?,?,?,?,?,?,0,?,?,?,?,?,?,?,?,?,?,10)",
         {id, S.CompanyId(), contractId, When.SQLText(), When.SQLText(), folio, E.Concepto,
          (prestamo + E.Total_Refrendo).ToText(), prestamo.ToText(), E.Interes_normal.ToText(),
          E.Cargo_intereses.ToText(), E.Almacenaje_normal.ToText(), E.Cargo_almacenaje.ToText(),
          E.Iva_normal.ToText(), E.Cargo_Iva.ToText(), E.Cargo_comision.ToText(),
          FieldText(c, "Unidad_negocio"), corte});
    // Posted in the same event, so the loan and its effect on the cut are stored together or not
    // at all. The movement has to be inserted first, as PostCut reads it back by its id.
    if (counted) {
      const std::string posted = PostCut(id);
      if (posted != "OK") throw EStop(posted);
    }
    return "OK";
  }

  // Counts a movement into its cut once: a movement at 70 is counted already.
  std::string PostCut(const std::string& movId) {
    // Adds one movement to the sums of the cut it names. The movement is locked first, so that two
    // postings of the same one cannot both find it uncounted.
    TKVRQuery m("PawnEngineMov");
    LockRows(S, m, "xx_pelu_contrato_movimientos", {{"Id", movId}, {"Company", S.CompanyId()}}, "Status", {},
             "Contrato_movimientos");
    if (m.IsEmpty()) return "No existe el registro de movimiento con Id=" + movId;
    // Answers "OK" without touching the cut, so a caller may post again. ApplyPayment refuses a
    // movement at this same status, which is why a payment must be applied before it is posted.
    if (IntOf(m, "Status") >= kPawnContractClosed) return "OK";
    const std::string cutId = FieldText(m, "Id_corte");
    // The cut's row locked before its sums are read: a transfer or another
    // posting into it waits.
    TKVRQuery k("PawnEngineCut");
    LockRows(S, k, "xx_pelu_corte", {{"Id", cutId}}, "Folio", {}, "Corte");
    if (cutId.empty() || k.IsEmpty()) return "No existe el corte con Id=" + cutId;
    const TBranch b = ReadBranch(S, FieldText(m, "Unidad_negocio"));
    TKVRPawnCutSums sums;
    // Loads the cut's sums through the column list, where each entry pairs a column name with the
    // struct member that holds it. The update below walks the same list, so a sum added to the
    // list is both read and written; one handled in only one of the two loops would be lost or
    // reset.
    for (const auto& col : PawnCutSumColumns()) sums.*(col.Sum) = MoneyOf(k, col.Name);
    // A loan movement counts its contract's loan.
    TKVRMoney4 prestamo;
    const std::string concepto = FieldText(m, "Concepto");
    TKVRQuery c("PawnEngineContract");
    Read(S, c, kContractSelect, {FieldText(m, "Id_contrato"), S.CompanyId()}, "Contrato_master");
    if (!c.IsEmpty()) prestamo = MoneyOf(c, "Prestamo");
    // Decides by concept and method of payment which sums change. The contract's loan is passed
    // for every movement, and the branch's cash limit with it; a contract that is not found counts
    // with a loan of 0.
    PawnCountMovement(sums, concepto, FieldText(m, "Metodo_pago"), MoneyOf(m, "Abono"), prestamo,
                      b.CashLimit);
    std::string sql = "UPDATE *database*.[xx_pelu_corte] SET ";
    TKVRSQLParams v;
    bool first = true;
    for (const auto& col : PawnCutSumColumns()) {
      sql += std::string(first ? "" : ",") + "[" + col.Name + "]=?";
      v.Add((sums.*(col.Sum)).ToText());
      first = false;
    }
    sql += " WHERE [Id]=?";
    v.Add(cutId);
    Exec(S, sql, v);
    // The mark that keeps the movement from being counted again. It is written in the same
    // transaction as the sums, so neither can stand without the other.
    Exec(S, "UPDATE *database*.[xx_pelu_contrato_movimientos] SET [Status]=70 WHERE [Id]=?", {movId});
    return "OK";
  }

  // Applies the payment held in the object to a movement recorded beforehand: it prices the
  // contract, classifies the payment, rewrites the movement, closes the contract if the payment
  // covers it and, for a renewal, opens the successor. It does not count the movement into its
  // cut; PostCut does that next, from the concept and amount written here.
  std::string ApplyPayment(const std::string& movId) {
    TKVRQuery m("PawnEngineMov");
    LockRows(S, m, "xx_pelu_contrato_movimientos", {{"Id", movId}, {"Company", S.CompanyId()}}, "Status", {},
             "Contrato_movimientos");
    if (m.IsEmpty()) return "No existe el movimiento con Id " + movId;
    const std::string contractId = FieldText(m, "Id_contrato");
    TKVRQuery c("PawnEngineContract");
    if (!LockContract(S, c, contractId)) return NoContract(contractId);
    // Checked before the movement's own status, so paying again on a contract that is already
    // settled or renewed is answered as a contract that is not active, not as a movement already
    // applied.
    if (IntOf(c, "Status") != kPawnContractActive) return kPawnContractNotActive;
    if (IntOf(m, "Status") >= kPawnContractClosed) return kPawnMovementApplied;
    const std::int64_t number = IntOf(c, "NumContrato");
    // Priced before the movement is rewritten. Charges adds up the contract's advances and part
    // redemptions, so once this payment stood under such a concept it would be deducted from the
    // debt it is meant to pay.
    ChargesOrStop(contractId, &c);
    // Only these five amounts reach PawnClassifyPayment; the others keep their defaults. If its
    // rules come to need another charge, it has to be copied here as well.
    TKVRPawnCharges charges;
    charges.Cargo_intereses = E.Cargo_intereses;
    charges.Total_Refrendo = E.Total_Refrendo;
    charges.Total_Liquidacion = E.Total_Liquidacion;
    charges.Liquidacion_neta = E.Liquidacion_neta;
    charges.Refrendo_neto = E.Refrendo_neto;
    // Kept aside now because NewLoan prices the successor through the same object and overwrites
    // Sobrante_refrendo before the surplus is carried over.
    const TKVRMoney4 carried = E.Sobrante_refrendo;
    const TKVRPawnPayment p = PawnClassifyPayment(E.Concepto, E.Metodo_pago, E.Importe_pago, charges);
    if (!p.Refusal.empty()) return p.Refusal;
    const std::string userId = FieldText(m, "Id_usuario");
    const std::string cutId = FieldText(m, "Id_corte");
    const TKVRMoney4 prestamo = MoneyOf(c, "Prestamo");
    const TKVRMoney4 zero;
    // Only a full redemption gives the capital back. In a renewal the charges are paid but the
    // loan passes to the successor, so its Capital here stays 0.
    const bool liq = p.Full && !p.Renewal;
    // Paid amounts are stored negative, opposite to the loan movement. Redeeming a loan of 1000
    // with 100 of normal interest stores Capital -1000 and Rendimiento -100; a renewal stores 0
    // and -100; a part payment stores 0 in all of them and shows only in Abono.
    Exec(S,
         "UPDATE *database*.[xx_pelu_contrato_movimientos] SET [Fecha]=?,[Hora]=?,[Concepto]=?,"
         "[Reposicion_contrato]=?,[Metodo_pago]=?,[Referencia]=?,[Cargo]=0,[Abono]=?,"
         "[Id_contrato]=?,[Capital]=?,[Rendimiento]=?,[Rendimiento_extemporaneo]=?,[Almacenaje]=?,"
         "[Almacenaje_extemporaneo]=?,[Iva]=?,[Iva_extemporaneo]=?,[Cargo_comision_extemporaneo]=? "
         "WHERE [Id]=?",
         {When.SQLText(), When.SQLText(), p.Concepto, p.Reposicion_contrato.ToText(),
          E.Metodo_pago, E.Referencia, E.Importe_pago.ToText(), contractId,
          (liq ? -prestamo : zero).ToText(), (p.Full ? -E.Interes_normal : zero).ToText(),
          (p.Full ? -E.Cargo_intereses : zero).ToText(),
          (p.Full ? -E.Almacenaje_normal : zero).ToText(),
          (p.Full ? -E.Cargo_almacenaje : zero).ToText(), (p.Full ? -E.Iva_normal : zero).ToText(),
          (p.Full ? -E.Cargo_Iva : zero).ToText(), (p.Full ? -E.Cargo_comision : zero).ToText(),
          movId});
    // A part payment leaves the contract active, so later payments can still be applied to it.
    if (p.Full)
      Exec(S, "UPDATE *database*.[xx_pelu_contrato_master] SET [Status]=70 WHERE [Id]=?",
           {contractId});
    if (!p.Renewal) return "OK";
    std::int64_t folio = 0;
    const std::string taken = NextPawnCutFolio(S, cutId, folio);
    if (!IsOk(taken)) throw EStop(taken);
    // Balances the old contract's loan: Abono is the loan, which moves to the successor and is not
    // handed over in cash. The row is written at 70 from the start, so PostCut will treat it as
    // counted and leave the cut alone.
    Exec(S,
         "INSERT INTO *database*.[xx_pelu_contrato_movimientos] ([Id],[Company],[Id_contrato],"
         "[Fecha],[Hora],[Folio],[Concepto],[Cargo],[Abono],[Unidad_negocio],[Id_usuario],"
         "[Id_corte],[Status]) VALUES (?,?,?,?,?,?,'Cancelación por Refrendo',0,?,?,?,?,70)",
         {S.NewId10(), S.CompanyId(), contractId, When.SQLText(), When.SQLText(), folio,
          prestamo.ToText(), FieldText(c, "Unidad_negocio"), userId, cutId});
    // The successor takes the paying cashier's cut.
    const std::string newId = S.NewId10();
    const std::string cloned = Clone(contractId, newId, cutId, true);
    if (cloned != "OK") throw EStop(cloned);
    // Set after the payment was classified, since the object's Concepto told which payment it was
    // until then, and before NewLoan, which stores it as the concept of the successor's loan. The
    // number is that of the old contract.
    E.Concepto = "Refrendo del Contrato número: " + std::to_string(number);
    const std::string loan = NewLoan(newId, true);
    if (loan != "OK") throw EStop(loan);
    // What the customer had in favour beyond the renewal stays theirs, on
    // the successor, as the automatic renewal carries it; it was counted
    // into a cut when it was paid, so this one is not.
    CarryAdvance(newId, carried, FieldText(c, "Unidad_negocio"));
    return "OK";
  }

  // A renewal's surplus in favour, as an advance of its successor (status
  // 10, no cut or folio: never counted again).
  void CarryAdvance(const std::string& successorId, TKVRMoney4 amount, const std::string& branch) {
    // With nothing left over no row is written, so a successor does not start with an advance of
    // 0. Both renewals call this after NewLoan, so the surplus does not enter the charges stored
    // with the successor's loan.
    if (amount <= TKVRMoney4()) return;
    Exec(S,
         "INSERT INTO *database*.[xx_pelu_contrato_movimientos] ([Id],[Company],[Id_contrato],"
         "[Fecha],[Hora],[Concepto],[Abono],[Unidad_negocio],[Status]) "
         "VALUES (?,?,?,?,?,'Anticipo',?,?,10)",
         {S.NewId10(), S.CompanyId(), successorId, When.SQLText(), When.SQLText(), amount.ToText(),
          branch});
  }

  // Gives interest in the customer's favour on each advance of an active contract, at the
  // contract's own interest rate. Only 'Anticipo' rows are read, so credits do not earn credits
  // themselves.
  std::string Credits(const std::string& contractId) {
    TKVRQuery c("PawnEngineContract");
    if (!LockContract(S, c, contractId)) return NoContract(contractId);
    if (IntOf(c, "Status") != kPawnContractActive) return kPawnContractNotActive;
    const double interes = RateOf(c, "Interes");
    TKVRQuery a("PawnEngineAdvances");
    Read(S, a,
         "SELECT [Id],[Abono] FROM *database*.[xx_pelu_contrato_movimientos] WHERE [Id_contrato]=? "
         "AND [Concepto]='Anticipo' ORDER BY [Fecha],[Id]",
         {contractId}, "Anticipos");
    const std::string day = PawnDayText(When);
    // The search runs from the working day up to but not including the next one, so a credit is
    // found whatever time of day its Fecha holds. Comparing for equality would miss rows stored
    // with a time.
    const std::string nextDay = PawnDayText(PawnDayOfNumber(PawnDayNumber(When) + 1));
    for (a.First(); !a.Eof(); a.Next()) {
      const std::string advance = FieldText(a, "Id");
      TKVRQuery done("PawnEngineCredited");
      // One credit per advance and working date; the credit names its advance.
      Read(S, done,
           "SELECT [Id] FROM *database*.[xx_pelu_contrato_movimientos] WHERE [Id_contrato]=? AND "
           "[Concepto]='Intereses a Favor' AND [Referencia]=? AND [Fecha]>=? AND [Fecha]<?",
           {contractId, advance, day, nextDay}, "Intereses a favor");
      // A second run on the same date passes over the advances already credited and still credits
      // one that was added in between.
      if (!done.IsEmpty()) continue;
      const TKVRMoney4 credit = PawnCredit(MoneyOf(a, "Abono"), interes);
      Exec(S,
           "INSERT INTO *database*.[xx_pelu_contrato_movimientos] ([Id],[Company],[Id_contrato],"
           "[Fecha],[Hora],[Concepto],[Abono],[Interes_favor_cliente],[Referencia],"
           "[Unidad_negocio]) VALUES (?,?,?,?,?,'Intereses a Favor',?,?,?,?)",
           {S.NewId10(), S.CompanyId(), contractId, When.SQLText(), When.SQLText(),
            credit.ToText(), credit.ToText(), advance, FieldText(c, "Unidad_negocio")});
    }
    return "OK";
  }

  // Renews a contract from what the customer already has in favour, when that covers every charge
  // up to the working date. No payment or cashier is involved.
  std::string AutoRenew(const std::string& contractId) {
    TKVRQuery c("PawnEngineContract");
    // Locked and read by the columns the renewal and its charges use: the
    // contract's row is wide and a run renews every contract of a day.
    LockRows(S, c, "xx_pelu_contrato_master", {{"Id", contractId}, {"Company", S.CompanyId()}}, "Status",
             {"Status", "Unidad_negocio", "NumContrato", "Prestamo", "Interes", "Almacenaje", "Iva", "Dias_gracia"},
             "Contrato_master");
    // The locked row is also handed to Charges, so the column list above must hold whatever
    // Charges reads from the contract. If Dias_gracia were left out, for instance, IntOf would
    // give 0 grace days without any error.
    if (c.IsEmpty()) return NoContract(contractId);
    if (IntOf(c, "Status") != kPawnContractActive) return kPawnContractNotActive;
    TKVRQuery a("PawnEngineAdvances");
    Read(S, a,
         "SELECT [Abono] FROM *database*.[xx_pelu_contrato_movimientos] WHERE [Id_contrato]=? AND "
         "([Concepto]='Anticipo' OR [Concepto]='Intereses a Favor')",
         {contractId}, "Anticipos");
    TKVRMoney4 sum;
    for (a.First(); !a.Eof(); a.Next()) sum += MoneyOf(a, "Abono");
    ChargesOrStop(contractId, &c);
    // The credits are in the sum already: an overdue contract's renewal
    // total, which has them deducted, would count them twice.
    const TKVRMoney4 owed = E.Interes_normal + E.Almacenaje_normal + E.Iva_normal +
                            E.Cargo_intereses + E.Cargo_almacenaje + E.Cargo_comision + E.Cargo_Iva;
    // Too little in favour is a normal outcome: the answer is "OK", nothing is written and the
    // contract stays active. With an advance of 300 and credits of 20 the sum is 320; charges of
    // 250 renew the contract and leave a surplus of 70, while charges of 400 leave it as it is.
    if (sum < owed) return "OK";
    const TKVRMoney4 surplus = sum - owed;
    const std::string branch = FieldText(c, "Unidad_negocio");
    Exec(S,
         "INSERT INTO *database*.[xx_pelu_contrato_movimientos] ([Id],[Company],[Id_contrato],"
         "[Fecha],[Hora],[Concepto],[Unidad_negocio],[Abono],[Interes_favor_cliente],[Status]) "
         "VALUES (?,?,?,?,?,'Cancelación por Refrendo Automático',?,?,0,10)",
         {S.NewId10(), S.CompanyId(), contractId, When.SQLText(), When.SQLText(), branch,
          owed.ToText()});
    // Closes the old contract with 74, where a renewal paid at the counter leaves 70, so the two
    // can be told apart afterwards.
    Exec(S, "UPDATE *database*.[xx_pelu_contrato_master] SET [Status]=74 WHERE [Id]=?",
         {contractId});
    const std::string newId = S.NewId10();
    const std::string cloned = Clone(contractId, newId, "", true);
    if (cloned != "OK") throw EStop(cloned);
    // Must be set before NewLoan, which takes the loan's concept from the object; whatever the
    // caller had in Concepto is replaced.
    E.Concepto =
        "Refrendo Automático del Contrato número: " + std::to_string(IntOf(c, "NumContrato"));
    // No cashier takes part: the loan movement has no cut or folio.
    const std::string loan = NewLoan(newId, false);
    if (loan != "OK") throw EStop(loan);
    CarryAdvance(newId, surplus, branch);
    return "OK";
  }

  // Creates a stock item the first time it is needed. The lookup goes by Id alone, without the
  // company, so the first company to use an item is the one written on it.
  void EnsureItem(const std::string& id, const std::string& description, const std::string& company) {
    TKVRQuery q("PawnEngineItem");
    Read(S, q, "SELECT [Id] FROM *database*.[items] WHERE [Id]=?", {id}, "Items");
    if (!q.IsEmpty()) return;
    Exec(S,
         "INSERT INTO *database*.[items] ([Id],[Company],[Description],[Inventory_Type],"
         "[Inventory_Control]) VALUES (?,?,?,0,'SERPED')",
         {id, company, description});
  }

  // Writes one stock transaction for a contract's pledges. With an empty `desglosar` the whole bag
  // is a single line in the branch's warehouse; with any other text each pledge is a line of its
  // own in the sales warehouse.
  std::string Stock(const std::string& contractId, const std::string& tipo,
                    const std::string& desglosar) {
    TKVRQuery c("PawnEngineContract");
    Read(S, c, kContractSelect, {contractId, S.CompanyId()}, "Contrato_master");
    if (c.IsEmpty()) return NoContract(contractId);
    TKVRQuery d("PawnEngineLines");
    // The NULL test is needed because in SQL a NULL status compared with '6' is not true, and
    // lines without a status would drop out.
    Read(S, d,
         "SELECT * FROM *database*.[xx_pelu_contrato_detail] WHERE [Id_master]=? AND "
         "([Status_Partida] IS NULL OR [Status_Partida]<>'6') ORDER BY [Linea]",
         {contractId}, "Contrato_detail");
    if (d.IsEmpty()) return "El contrato no tiene detalles.";
    const std::string company = FieldText(c, "Company");
    const std::string number = std::to_string(IntOf(c, "NumContrato"));
    const TBranch b = ReadBranch(S, FieldText(c, "Unidad_negocio"));
    EnsureItem("Prendas", "Prendas en garantía", company);
    EnsureItem("Prendasvta", "Prendas en venta", company);
    // Another type only makes sure the two items exist and answers "OK". It stops before a
    // transaction number is drawn, so none is used up.
    if (tipo != "In" && tipo != "Out") return "OK";
    std::int64_t counter = 0;
    const std::string counted = NextNumber(S, "Inventory_Transactions", company, counter);
    if (!IsOk(counted)) throw EStop(counted);
    std::int64_t bag = 0;
    const std::string bagId = FieldText(c, "Bolsa_Id");
    if (!bagId.empty()) {
      TKVRQuery q("PawnEngineBag");
      Read(S, q, "SELECT [Numero] FROM *database*.[xx_pelu_bolsas] WHERE [Id]=?", {bagId}, "Bolsas");
      bag = q.IsEmpty() ? 0 : IntOf(q, "Numero");
    }
    // The header's id is made first because the detail lines refer to it, although the header row
    // itself is inserted last.
    const std::string header = S.NewId10();
    const std::string when = When.SQLText();
    const std::string day = PawnDayText(When);
    // Writes one detail row under this header. The contract's id and the working day go into the
    // customs declaration columns, which tie the stock line back to its contract.
    auto line = [&](int lineNo, const std::string& item, double qty, const std::string& cost,
                    const std::string& ident, const std::string& customs,
                    const std::string& notes) {
      Exec(S,
           "INSERT INTO *database*.[inventory_transactions_detail] ([Id],[Company],"
           "[Inventory_Transaction_Id],[Line],[Item_Id],[Quantity],[Unit_Cost_Price],"
           "[Identification],[Customs],[Customs_Declaration],[Customs_Declaration_Date],"
           "[Detail_Notes]) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
           {S.NewId10(), company, header, lineNo, item, qty, cost, ident, customs, contractId, day,
            notes});
    };
    if (!desglosar.empty()) {
      for (d.First(); !d.Eof(); d.Next()) {
        const int linea = static_cast<int>(IntOf(d, "Linea"));
        line(linea, "Prendasvta", RateOf(d, "Cantidad"),
             (MoneyOf(d, "Avaluo") * std::int64_t{2}).ToText(),
             number + "-" + std::to_string(linea), "Venta", FieldText(d, "Caracteristicas"));
      }
    } else {
      std::string notes;
      for (d.First(); !d.Eof(); d.Next()) notes += FieldText(d, "Caracteristicas") + "\r\n";
      // The bag is one unit at the contract's appraisal, identified as "123-1" for contract 123,
      // with the descriptions of its pledges joined in the notes, one to a line.
      line(1, "Prendas", 1.0, MoneyOf(c, "Avaluo").ToText(), number + "-1", "Empeño", notes);
    }
    // The warehouse follows the same test as the lines above, so bag and sale stock do not mix. A
    // contract without a bag shows "Bolsa No. 0" in the notes.
    Exec(S,
         "INSERT INTO *database*.[inventory_transactions] ([Id],[Company],[Type_Code],[Number],"
         "[DateTime],[Warehouse_Id],[Notes],[Status]) VALUES (?,?,?,?,?,?,?,10)",
         {header, company, tipo, counter, when, desglosar.empty() ? b.Almacen : b.AlmacenVenta,
          "Contrato No. " + number + "\rBolsa No. " + std::to_string(bag) + "\r"});
    return "OK";
  }
};

// Keeps only the address of the session, which must therefore stay alive as long as events are run
// on this object. Call it again for another session or working date.
void Taddon_pelu_MovsEmpeno::SetUserSession(const TIWUserSession& session) {
  KVRUserSession = &session.KVRUserSession();
  WorkingDateTime = session.WorkingDateTime;
}

namespace {
const char* kNoSession = "Error: sin sesión";
}

// Checks the session, prepares the steps and runs `body` as a lambda; a `return` in the body gives
// the event's answer to InTransaction. The preprocessor splits arguments at commas that are not
// inside parentheses, so a body must not contain a bare one, as in `int a, b;`.
#define PAWN_EVENT(body)                                            \
  if (!KVRUserSession) return kNoSession;                           \
  TPawnEngineSteps st(*this, *KVRUserSession);                      \
  return InTransaction(*KVRUserSession, [&]() -> std::string body);

// The loan takes its concept from the object, so the caller sets Concepto first, with one of the
// beginnings IsLoanConcept knows; otherwise a repeated call would not recognise the loan.
std::string Taddon_pelu_MovsEmpeno::Graba_Nuevo_Empeno(const std::string& Contrato_Id) {
  PAWN_EVENT({ return st.NewLoan(Contrato_Id, true); })
}

std::string Taddon_pelu_MovsEmpeno::Calcula_Vencimientos(const std::string& Contrato_Id) {
  PAWN_EVENT({ return st.Schedule(Contrato_Id); })
}

std::string Taddon_pelu_MovsEmpeno::Clona_contrato(const std::string& Contrato_Id_Anterior,
                                                   const std::string& Contrato_Id_Nuevo) {
  PAWN_EVENT({ return st.Clone(Contrato_Id_Anterior, Contrato_Id_Nuevo, ""); })
}

// Only reads the database and fills in the object's amounts, so it needs no transaction.
// Exceptions are still turned into an answer here, since InTransaction is not there to do it.
std::string Taddon_pelu_MovsEmpeno::Calcula_Intereses(const std::string& Contrato_Id) {
  if (!KVRUserSession) return kNoSession;
  TPawnEngineSteps st(*this, *KVRUserSession);
  try {
    return st.Charges(Contrato_Id);
  } catch (const std::exception& e) {
    const std::string what = e.what();
    return what.rfind("Error", 0) == 0 ? what : "Error: " + what;
  }
}

// Leaves the movement uncounted; Graba_Corte has to follow, or ApplyPaymentAndPost does both in
// one transaction.
std::string Taddon_pelu_MovsEmpeno::Aplica_Pagos(const std::string& Movto_Id) {
  PAWN_EVENT({ return st.ApplyPayment(Movto_Id); })
}

std::string Taddon_pelu_MovsEmpeno::Calcula_Intereses_a_Favor(const std::string& Contrato_Id) {
  PAWN_EVENT({ return st.Credits(Contrato_Id); })
}

std::string Taddon_pelu_MovsEmpeno::Refrendo_Automatico(const std::string& Contrato_Id) {
  PAWN_EVENT({ return st.AutoRenew(Contrato_Id); })
}

std::string Taddon_pelu_MovsEmpeno::Graba_Inventario(const std::string& Contrato_Id,
                                                     const std::string& Tipo_movimiento,
                                                     const std::string& Desglosar) {
  PAWN_EVENT({ return st.Stock(Contrato_Id, Tipo_movimiento, Desglosar); })
}

std::string Taddon_pelu_MovsEmpeno::Graba_Corte(const std::string& Movto_Id) {
  PAWN_EVENT({ return st.PostCut(Movto_Id); })
}

// Turns a prepared contract into an active one: it records the loan and counts it into the cut,
// enters the bag into stock and only then sets status 10. Only statuses 0, 1, 7 and 9 can be
// approved, so a second call is refused. A failure in any step takes back the others, the stock
// error included, because it is caught only to add a prefix and then thrown again.
std::string Taddon_pelu_MovsEmpeno::ApproveContract(const std::string& Contrato_Id) {
  PAWN_EVENT({
    TKVRQuery c("PawnEngineContract");
    if (!LockContract(st.S, c, Contrato_Id)) return NoContract(Contrato_Id);
    const std::int64_t status = IntOf(c, "Status");
    if (status != 0 && status != 1 && status != 7 && status != 9) return kPawnContractApproved;
    Concepto = "Nuevo Contrato No. " + std::to_string(IntOf(c, "NumContrato"));
    std::string r = st.NewLoan(Contrato_Id, true);
    if (r != "OK") throw EStop(r);
    // A failed stock entry says so, whether it refused or a write failed.
    try {
      r = st.Stock(Contrato_Id, "In", "");
    } catch (const EStop& e) {
      r = e.what();
    }
    if (r != "OK") throw EStop(kPawnStockEntryPrefix + r);
    Exec(st.S, "UPDATE *database*.[xx_pelu_contrato_master] SET [Status]=10 WHERE [Id]=?",
         {Contrato_Id});
    return "OK";
  })
}

// Applies a payment and counts it into its cut as one event, so a payment that cannot be posted is
// not applied either. The order is fixed: PostCut counts by the concept, method and amount that
// ApplyPayment has just written, and its mark would make ApplyPayment refuse.
std::string Taddon_pelu_MovsEmpeno::ApplyPaymentAndPost(const std::string& Movto_Id) {
  PAWN_EVENT({
    std::string r = st.ApplyPayment(Movto_Id);
    if (r != "OK") throw EStop(r);
    r = st.PostCut(Movto_Id);
    if (r != "OK") throw EStop(r);
    return "OK";
  })
}

// Moves an active contract's pledges to the sales floor: the bag leaves the branch's warehouse as
// one line, then each pledge enters the sales warehouse separately, and the contract goes to 75.
// Both stock entries and the status change are one event, so the goods are not left out of both
// warehouses.
std::string Taddon_pelu_MovsEmpeno::MoveToShowcase(const std::string& Contrato_Id) {
  PAWN_EVENT({
    TKVRQuery c("PawnEngineContract");
    if (!LockContract(st.S, c, Contrato_Id)) return NoContract(Contrato_Id);
    if (IntOf(c, "Status") != kPawnContractActive) return kPawnContractNotActive;
    std::string r = st.Stock(Contrato_Id, "Out", "");
    if (r != "OK") throw EStop(r);
    r = st.Stock(Contrato_Id, "In", "Det");
    if (r != "OK") throw EStop(r);
    Exec(st.S, "UPDATE *database*.[xx_pelu_contrato_master] SET [Status]=75 WHERE [Id]=?",
         {Contrato_Id});
    return "OK";
  })
}

// Enters the stock of a contract marked 'Importado'. It uses two transactions, one after the
// other, instead of the macro: if the first fails and its stock rolls back, the second still has
// to store the reason on the contract.
std::string Taddon_pelu_MovsEmpeno::EnterImportedStock(const std::string& Contrato_Id) {
  if (!KVRUserSession) return kNoSession;
  TKVRUserSession& s = *KVRUserSession;
  TPawnEngineSteps st(*this, s);
  const std::string entered = InTransaction(s, [&]() -> std::string {
    TKVRQuery c("PawnEngineContract");
    if (!LockContract(s, c, Contrato_Id)) return NoContract(Contrato_Id);
    // The marker in Id_contrato_anterior keeps the stock from being entered twice: success
    // replaces it with 'Procesado' and failure with 'ImpError', so a repeated call is refused
    // here.
    if (IntOf(c, "Status") != kPawnContractActive ||
        FieldText(c, "Id_contrato_anterior") != "Importado")
      return kPawnContractNotActive;
    std::string r = st.Stock(Contrato_Id, "In", "");
    if (r != "OK") throw EStop(r);
    // Goods already on sale go through the same path as others: in as a bag, out as a bag, then in
    // line by line, which makes three stock transactions. Other contracts get only the first and
    // stay active.
    const bool onSale = FieldText(c, "Status_contrato") == "EnVenta";
    if (onSale) {
      r = st.Stock(Contrato_Id, "Out", "");
      if (r != "OK") throw EStop(r);
      r = st.Stock(Contrato_Id, "In", "Det");
      if (r != "OK") throw EStop(r);
    }
    Exec(s,
         "UPDATE *database*.[xx_pelu_contrato_master] SET [Last_Status]=?,"
         "[Id_contrato_anterior]='Procesado',[Status]=? WHERE [Id]=?",
         {std::string("Contrato/Bolsa ingresada a Bóveda\r\n"),
          onSale ? kPawnContractImportedOnSale : kPawnContractActive, Contrato_Id});
    return "OK";
  });
  // These answers are not import failures: the work is done, the contract is not one to import, or
  // it does not exist. Marking an error would change a contract this event has no business with.
  if (entered == "OK" || entered == kPawnContractNotActive ||
      entered.rfind("No existe", 0) == 0)
    return entered;
  // Nothing of the stock stays; the contract keeps why, for the next try.
  const std::string marked = InTransaction(s, [&]() -> std::string {
    TKVRQuery c("PawnEngineContract");
    if (!LockContract(s, c, Contrato_Id)) return NoContract(Contrato_Id);
    if (IntOf(c, "Status") != kPawnContractActive) return kPawnContractNotActive;
    Exec(s,
         "UPDATE *database*.[xx_pelu_contrato_master] SET [Last_Status]=?,"
         "[Id_contrato_anterior]='ImpError',[Status]=? WHERE [Id]=?",
         {entered + "\r\n", kPawnContractImportError, Contrato_Id});
    return "OK";
  });
  // The caller gets the reason the stock failed. If storing that reason failed too, both texts
  // come back joined by "|", the stock failure first.
  return marked == "OK" ? entered : entered + "|" + marked;
}

#undef PAWN_EVENT

}  // namespace kvr
