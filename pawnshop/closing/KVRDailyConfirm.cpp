/*
 * Closes a branch's day inside one transaction. It locks the concept lines, refreshes the stored
 * figures through the cash functions, reads the three sets again and checks them, then posts to
 * treasury and raises the statuses. The way out decides what stays: a failed balance, remark or
 * count check commits the recomputed figures, while a treasury refusal or an exception leaves
 * without Commit and drops them too. Posting comes before closing, and the last commit covers
 * both.
 */
#include "pawnshop/closing/KVRDailyConfirm.h"

#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/session/KVR.UserSession.h"
#include "pawnshop/closing/KVRDailyCash.h"
#include "pawnshop/closing/KVRDailyLoad.h"
#include "pawnshop/closing/KVRDailySteps.h"
#include "pawnshop/closing/KVRDailyTreasury.h"

namespace kvr {

const char* const kDailyClosingAlreadyClosed = "El cierre del día ya fue efectuado";

namespace {

using namespace dailysteps;

// Counted cash may differ from the expected cash by coins up to this.
const TKVRMoney4 kCountTolerance = TKVRMoney4::FromRaw(9000);

// The one line of the concept; false when the day has none or several.
bool OnlyLine(TDataSet& ds, const std::string& concepto) {
  // The first pass counts, the second stops on the match. The cursor is left on that row, and
  // callers read its fields right after a true result.
  int found = 0;
  for (ds.First(); !ds.Eof(); ds.Next()) found += FieldText(ds, "Concepto") == concepto;
  if (found != 1) return false;
  for (ds.First(); !ds.Eof(); ds.Next())
    if (FieldText(ds, "Concepto") == concepto) return true;
  return false;
}
bool Moves(const TDataSet& ds) { return !Amount(ds, "Ingreso").IsZero() || !Amount(ds, "Egreso").IsZero(); }

}  // namespace

TKVRDailyConfirmation ConfirmDailyClosing(TKVRUserSession& s, const TKVRClosingDay& d,
                                          const std::array<std::string, 13>* pieces) {
  TKVRDailyConfirmation out;
  try {
    long long generaSi = 0;
    TKVRMoney4 fund;
    {
      // Read before the transaction starts: on SQLite the company database
      // is attached by its first statement, and a transaction takes the
      // write lock only of the databases attached when it starts.
      TKVRQuery bu("DailyConfirmBranch");
      Open(s, bu, "SELECT [xx_genera_si],[xx_fondo_operativo] FROM *database*.[gr_business_units] WHERE [Id]=?",
           {d.Branch});
      generaSi = Whole(bu, "xx_genera_si");
      fund = Amount(bu, "xx_fondo_operativo");
    }
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    // The day's lines, locked: a second session confirming waits here and
    // then finds them closed.
    {
      TKVRQuery concepts("DailyConfirmLock");
      DayLines(s, concepts, "xx_pelu_cierre_caja", d);
      if (concepts.IsEmpty()) {
        out.Status = "No existen las líneas de cierre de caja del día";
        return out;
      }
      if (Whole(concepts, "Status") >= 10) {
        out.Status = kDailyClosingAlreadyClosed;
        return out;
      }
    }
    ComputePawnIncome(s, d);
    // Runs after the pawn income, since the "Prendarios" difference is worked out from the Ingreso
    // and Egreso just stored.
    ComputeDifferences(s, d);
    if (pieces) StoreCashCount(s, d, *pieces);

    TKVRQuery concepts("DailyConfirmConcepts"), origins("DailyConfirmOrigins"), count("DailyConfirmCount");
    // Read after the recomputation, so the checks below see the new figures and not those found
    // when the lines were locked.
    DayLines(s, concepts, "xx_pelu_cierre_caja", d);
    DayLines(s, origins, "xx_pelu_cierre_caja_origen", d);
    DayLines(s, count, "xx_pelu_cierre_caja_desglose", d);
    // OnlyLine must stand first in the condition, because Moves looks at whichever row the cursor
    // is on. With two lines of the concept no reminder is given.
    if (OnlyLine(origins, "Depósito Clientes Foráneos") && Moves(origins)) out.DepositSlipReminder = true;
    if (OnlyLine(origins, "Cuenta por Cobrar") && Moves(origins) && FieldText(origins, "Observaciones").empty()) {
      out.Status = "Capture el campo de observaciones para el rubro de Cuentas por Cobrar";
      tx.Commit();  // the recomputed figures stay
      return out;
    }
    TKVRMoney4 a, b, c, deposit;
    for (concepts.First(); !concepts.Eof(); concepts.Next()) a += Amount(concepts, "Diferencia");
    for (origins.First(); !origins.Eof(); origins.Next()) {
      const std::string concepto = FieldText(origins, "Concepto");
      const TKVRMoney4 diff = Amount(origins, "Diferencia");
      b += diff;
      if (concepto == "Sobrante" || concepto == "Fondeo Anticipado") c += diff;
      if (concepto == "Sobrante" || concepto == "Fondeo Anticipado" || concepto == "Efectivo") deposit += diff;
    }
    // The concepts must equal the means of payment without surplus and advance funding, with no
    // tolerance. Concepts of 1000 against card 300, cash 700 and advance funding 200 give a =
    // 1000, b = 1200 and c = 200, so the day balances, and deposit = 700 + 200 = 900.
    if (a != b - c) {
      out.Status = "Los importes no coinciden, verifique";
      tx.Commit();
      return out;
    }
    out.DepositKnown = true;
    out.Deposit = deposit;
    TKVRMoney4 counted;
    for (count.First(); !count.Eof(); count.Next()) counted += Amount(count, "Importe");
    // The count must cover the deposit plus the branch's operating fund: a deposit of 900 and a
    // fund of 500 are compared with a count of 1400. A gap equal to the tolerance still passes.
    if ((counted - (deposit + fund)).Abs() > kCountTolerance) {
      out.CountMismatch = true;
      out.Status = "Los importes del desglose de efectivo no coinciden, verifique";
      tx.Commit();
      return out;
    }

    std::string masterId;
    {
      TKVRQuery master("DailyConfirmMaster");
      Open(s, master, "SELECT [Id] FROM *database*.[xx_operacion_diaria_master]" + kDayWhere + Lock(s), DayKey(d));
      if (!master.IsEmpty()) masterId = FieldText(master, "Id");
    }
    // The posting takes the deposit the day closes with, not an older figure.
    if (!masterId.empty())
      Exec(s, "UPDATE *database*.[xx_operacion_diaria_master] SET [Deposito_retiro]=? WHERE [Id]=?",
           {TKVRValue::Text(deposit.ToText()), masterId});
    if (DailyTreasuryPosts(s, d.Company)) {
      // Works inside the open transaction. A refusal returns before Commit, so the deposit written
      // above, the count and the recomputed figures are dropped with it.
      const std::string posted = Registra_tesoreria(s, d, "0");
      if (posted != "OK") {
        out.Status = posted == "Error" ? "Error: no se pudo registrar el depósito del día en tesorería" : posted;
        return out;  // nothing of the closing stays
      }
    }

    // Concept lines close at 11 only with the parameter on and xx_genera_si at 1, while the master
    // row looks at xx_genera_si alone. With the parameter off and xx_genera_si at 1, the lines get
    // 10 and the master 11.
    const bool otherIncomeInvoiced =
        s.ParametersEntityRead("PELU", "generateCFDI_Otros", "off") == "on" && generaSi == 1;
    const std::string now = TKVRDateTime::Now().SQLText();
    const TKVRSQLParams key = DayKey(d);
    // A line holding its invoice keeps it.
    {
      TKVRSQLParams v = {otherIncomeInvoiced ? 11 : 10, s.UserId(), now};
      // The day's values go last because kDayWhere follows the SET list and the marks bind by
      // position.
      for (const TKVRValue& k : key.Values()) v.Add(k);
      // NULL is tested apart because in SQL a comparison with NULL is not true, and the row would
      // be left open.
      Exec(s, "UPDATE *database*.[xx_pelu_cierre_caja] SET [Status]=?,[Last_edit_user]=?,[Last_edit_datetime]=?" +
                  kDayWhere + " AND ([Status] IS NULL OR [Status]<>12) AND ([purchases_sales_id] IS NULL OR "
                  "[purchases_sales_id]='')",
           v);
    }
    // The sales hang on the Id of their origin line; those whose Aplicar is not 1 keep their
    // status.
    for (origins.First(); !origins.Eof(); origins.Next())
      if (FieldText(origins, "Concepto") == "Ventas de Terceros (Suc. propias)")
        Exec(s, "UPDATE *database*.[xx_pelu_cierre_caja_ventas] SET [Status]=10 WHERE [Cierre_caja_destino_Id]=? "
                "AND [Aplicar]=1",
             {FieldText(origins, "Id")});
    {
      TKVRSQLParams v = {s.UserId(), now};
      for (const TKVRValue& k : key.Values()) v.Add(k);
      Exec(s, "UPDATE *database*.[xx_pelu_cierre_caja_origen] SET [Status]=10,[Last_edit_user]=?,"
              "[Last_edit_datetime]=?" + kDayWhere,
           v);
    }
    Exec(s, "UPDATE *database*.[xx_pelu_cierre_caja_desglose] SET [Status]=10" + kDayWhere, DayKey(d));
    // A day without a master row still closes; its deposit is then just returned to the caller.
    if (!masterId.empty())
      Exec(s, "UPDATE *database*.[xx_operacion_diaria_master] SET [Status]=?,[Deposito_retiro]=? WHERE [Id]=?",
           {generaSi == 1 ? 11 : 10, TKVRValue::Text(deposit.ToText()), masterId});
    tx.Commit();
    out.Status = "OK";
  } catch (const std::exception& e) {
    const std::string what = e.what();
    // Clears the reminder, mismatch and deposit set so far, so that a failed call reports its
    // status alone. The transaction has ended by now, as tx lives inside the try block.
    out = {};
    out.Status = what.rfind("Error", 0) == 0 ? what : "Error: " + what;
  }
  return out;
}

}  // namespace kvr
