/*
 * Adds, addresses, prices, applies and removes the lines of xx_pelu_cierre_caja_ventas, in which
 * one branch records sales of another's goods. The seller's steps go through SellerSale and the
 * owner's through OwnerSale; both find the day's concept line first, then the sale, and leave the
 * sale's record in the caller's query. Status 10 or more on either stops the write, and a refused
 * step returns before Commit. None of these steps touches the totals on the day's own lines:
 * StoreBranchSaleSums has to run after them to bring Ingreso, Egreso and Diferencia up to date.
 */
#include "pawnshop/closing/KVRBranchSales.h"

#include <cctype>
#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/session/KVR.UserSession.h"
#include "pawnshop/closing/KVRDailyCash.h"
#include "pawnshop/closing/KVRDailyLoad.h"
#include "pawnshop/closing/KVRDailySteps.h"

namespace kvr {

namespace {

using namespace dailysteps;

const char* const kSales = "xx_pelu_cierre_caja_ventas";

struct TDayLine {
  std::string Id;
  long long Status = 0;
  bool Found = false;
  // Found has to be tested too: a missing line keeps the default Status 0 and would otherwise pass
  // for an open day.
  bool Open() const { return Found && Status < 10; }
};
// The day's line of the concept in `table`, locked.
TDayLine ConceptLine(TKVRUserSession& s, const char* table, const TKVRClosingDay& d) {
  TKVRQuery q("BranchSalesDayLine");
  // The date test is half open, from the day's value up to but not including the next day's, so a
  // Fecha that carries a time of day still matches. The concept is not in the WHERE; it is
  // compared in the loop below.
  Open(s, q,
       std::string("SELECT [Id],[Concepto],[Status] FROM *database*.[") + table +
           "] WHERE [Unidad_negocio]=? AND [Company]=? AND [Fecha]>=? AND [Fecha]<? ORDER BY [Linea]" + Lock(s),
       {d.Branch, d.Company, DailyDayValue(d.Day), DailyNextDayValue(d.Day)});
  TDayLine line;
  // Lines come in Linea order and the first match ends the loop, so if the concept appears twice
  // the one with the lower Linea is used.
  for (q.First(); !q.Eof(); q.Next())
    if (SameText(FieldText(q, "Concepto"), kBranchSalesConcept)) {
      line.Id = FieldText(q, "Id");
      line.Status = Whole(q, "Status");
      line.Found = true;
      break;
    }
  return line;
}
// The sale, locked; false when there is none.
bool Sale(TKVRUserSession& s, TKVRQuery& q, const std::string& id) {
  Open(s, q, std::string("SELECT * FROM *database*.[") + kSales + "] WHERE [Id]=?" + Lock(s), {id});
  // The query runs even for an empty id, but the answer is then false whatever it returned. On
  // true, `q` stands on the sale and callers read its other columns from there.
  return !id.empty() && !q.IsEmpty();
}
// The seller's day and one of its sales, both locked and still open.
struct TSellerSale {
  TDayLine Day;
  bool Found = false;
  long long Status = 0;
};
// A closed or missing day returns before the sale is read, leaving Found false and Status 0.
// Callers that tell the cases apart must therefore test Day.Open() first, or a closed day would be
// answered as "not chosen". Found being true implies that the day is open.
TSellerSale SellerSale(TKVRUserSession& s, const TKVRClosingDay& seller, const std::string& id, TKVRQuery& q) {
  TSellerSale out;
  out.Day = ConceptLine(s, "xx_pelu_cierre_caja", seller);
  if (!out.Day.Open()) return out;
  // The link to the day's line is part of the test: an id that exists but hangs on another day or
  // another branch's line counts as not found.
  out.Found = Sale(s, q, id) && FieldText(q, "Cierre_caja_origen_Id") == out.Day.Id;
  if (out.Found) out.Status = Whole(q, "Status");
  return out;
}

}  // namespace

std::string AddBranchSale(TKVRUserSession& s, const TKVRClosingDay& seller, std::string& id) {
  // Cleared before any check, so a caller that gets "" is not left with the id of an earlier sale.
  id.clear();
  TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
  // The concept line stays locked until the new line is stored: a second
  // session waits here and then reads the number this one took.
  const TDayLine day = ConceptLine(s, "xx_pelu_cierre_caja", seller);
  if (!day.Open()) return "";
  TKVRQuery last("BranchSalesLast");
  Open(s, last, std::string("SELECT MAX([Linea]) AS [Linea] FROM *database*.[") + kSales +
                    "] WHERE [Cierre_caja_origen_Id]=?",
       {day.Id});
  // One more than the highest number, not the count of lines: with 1, 2 and 4 stored the next is
  // 5, so a gap left by a removed line is not filled.
  const long long linea = (last.IsEmpty() ? 0 : Whole(last, "Linea")) + 1;
  const std::string newId = s.NewId10();
  // The line starts open (Status 0) and hangs on the concept line through Cierre_caja_origen_Id.
  // No owner or amounts are given here; SetBranchSaleOwner and StoreBranchSaleAmounts write them
  // later.
  Exec(s,
       std::string("INSERT INTO *database*.[") + kSales +
           "] ([Id],[Company],[Linea],[Unidad_Negocio_origen],[Cierre_caja_origen_Id],[Fecha_origen],[Status],"
           "[Last_edit_user],[Last_edit_datetime]) VALUES (?,?,?,?,?,?,0,?,?)",
       {newId, seller.Company, TKVRValue::Int(linea), seller.Branch, day.Id, DailyDayValue(seller.Day), s.UserId(),
        TKVRValue::Text(TKVRDateTime::Now().SQLText())});
  tx.Commit();
  // Handed out only after the commit, so the caller never holds the id of a line that was not
  // stored.
  id = newId;
  return "OK";
}

std::string SetBranchSaleOwner(TKVRUserSession& s, const TKVRClosingDay& seller, const std::string& id,
                               const std::string& owner) {
  TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
  TKVRQuery q("BranchSale");
  const TSellerSale sale = SellerSale(s, seller, id, q);
  if (!sale.Day.Open()) return "";
  if (!sale.Found) return kBranchSaleNotChosen;
  if (sale.Status >= 10) return kBranchSaleApplied;
  // Choosing the same owner again must stop here: the UPDATE below would clear the link, the date
  // and Aplicar, and so undo what the owner had already applied.
  if (FieldText(q, "Unidad_Negocio_destino") == owner) return "OK";
  // A sale given to another branch no longer counts for the former one.
  Exec(s,
       std::string("UPDATE *database*.[") + kSales +
           "] SET [Unidad_Negocio_destino]=?,[Cierre_caja_destino_Id]=NULL,[Aplicar]=0,[Fecha_aplicacion_destino]=NULL,"
           "[Last_edit_user]=? WHERE [Id]=?",
       {owner, s.UserId(), id});
  tx.Commit();
  return "OK";
}

std::string StoreBranchSaleAmounts(TKVRUserSession& s, const TKVRClosingDay& seller, const std::string& id,
                                   const std::string& ingreso, const std::string& egreso) {
  TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
  TKVRQuery q("BranchSale");
  const TSellerSale sale = SellerSale(s, seller, id, q);
  // Here all refusals answer "", without the messages that SetBranchSaleOwner and RemoveBranchSale
  // give for a sale not found or already taken.
  if (!sale.Day.Open() || !sale.Found || sale.Status >= 10) return "";
  // Text that does not parse becomes 0 and replaces the stored amount. With 500 in and 120 out,
  // Diferencia_origen is stored as 380.
  const TKVRMoney4 in = TypedAmount(ingreso), out = TypedAmount(egreso);
  Exec(s,
       std::string("UPDATE *database*.[") + kSales +
           "] SET [Ingreso_Origen]=?,[Egreso_Origen]=?,[Diferencia_origen]=?,[Last_edit_user]=? WHERE [Id]=?",
       {Bound(in), Bound(out), Bound(in - out), s.UserId(), id});
  tx.Commit();
  return "OK";
}

std::string RemoveBranchSale(TKVRUserSession& s, const TKVRClosingDay& seller, const std::string& id) {
  TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
  TKVRQuery q("BranchSale");
  const TSellerSale sale = SellerSale(s, seller, id, q);
  if (!sale.Day.Open()) return "";
  if (!sale.Found) return kBranchSaleNotChosen;
  // The owner's closing took it: it belongs to the owner's closed day now.
  if (sale.Status >= 10) return kBranchSaleApplied;
  Exec(s, std::string("DELETE FROM *database*.[") + kSales + "] WHERE [Id]=?", {id});
  tx.Commit();
  return "OK";
}

bool DropUnaddressedBranchSale(TKVRUserSession& s, const TKVRClosingDay& seller, const std::string& id) {
  TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
  TKVRQuery q("BranchSale");
  const TSellerSale sale = SellerSale(s, seller, id, q);
  // No separate test of the day is needed, since SellerSale sets Found only on an open day. A sale
  // that has an owner is left alone and the answer is false.
  if (!sale.Found || sale.Status >= 10 || !FieldText(q, "Unidad_Negocio_destino").empty()) return false;
  Exec(s, std::string("DELETE FROM *database*.[") + kSales + "] WHERE [Id]=?", {id});
  tx.Commit();
  return true;
}

namespace {

// The owner's day open and the sale addressed to it and still open, both locked.
bool OwnerSale(TKVRUserSession& s, const TKVRClosingDay& owner, const std::string& id, TKVRQuery& q, TDayLine& day) {
  // The owner's day is looked up in the origin table, where the seller's steps use
  // xx_pelu_cierre_caja. `day` is filled even when the answer is false, so its Id is to be used
  // only after true.
  day = ConceptLine(s, "xx_pelu_cierre_caja_origen", owner);
  if (!day.Open() || !Sale(s, q, id)) return false;
  return FieldText(q, "Unidad_Negocio_destino") == owner.Branch && Whole(q, "Status") < 10;
}

}  // namespace

std::string ApplyBranchSale(TKVRUserSession& s, const TKVRClosingDay& owner, const std::string& id, bool apply) {
  TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
  TKVRQuery q("BranchSale");
  TDayLine day;
  if (!OwnerSale(s, owner, id, q, day)) return "";
  // Link, flag and date change together. Taking the application back sets the link to NULL, and
  // that is what removes the sale from the owner's sums, because StoreBranchSaleSums selects by
  // Cierre_caja_destino_Id and does not look at Aplicar.
  Exec(s,
       std::string("UPDATE *database*.[") + kSales +
           "] SET [Cierre_caja_destino_Id]=?,[Aplicar]=?,[Fecha_aplicacion_destino]=?,[Last_edit_user]=? WHERE [Id]=?",
       {apply ? TKVRValue::Text(day.Id) : TKVRValue::Null(), TKVRValue::Int(apply ? 1 : 0),
        apply ? TKVRValue::Text(DailyDayValue(owner.Day)) : TKVRValue::Null(), s.UserId(), id});
  tx.Commit();
  return "OK";
}

std::string StoreReceivedBranchSale(TKVRUserSession& s, const TKVRClosingDay& owner, const std::string& id,
                                    const TKVRReceivedSale& row) {
  TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
  TKVRQuery q("BranchSale");
  TDayLine day;
  if (!OwnerSale(s, owner, id, q, day)) return "";
  TKVRMoney4 in = row.IngresoOrigen, out = row.EgresoOrigen;
  std::string answer = "OK";
  // Once the seller's day is closed its figures stand: they are part of
  // what the seller deposited.
  TKVRQuery sellerLine("BranchSaleSellerLine");
  // Locked as well, so that the seller's day cannot close between this check and the UPDATE below.
  Open(s, sellerLine, "SELECT [Status] FROM *database*.[xx_pelu_cierre_caja] WHERE [Id]=?" + Lock(s),
       {FieldText(q, "Cierre_caja_origen_Id")});
  if (!sellerLine.IsEmpty() && Whole(sellerLine, "Status") >= 10) {
    // The comparison must come before `in` and `out` are overwritten. With 500 stored and 450 in
    // the row, a closed seller's day keeps 500 and the answer becomes kBranchSaleSellerClosed,
    // while the owner's own columns are still written.
    if (in != Amount(q, "Ingreso_Origen") || out != Amount(q, "Egreso_Origen")) answer = kBranchSaleSellerClosed;
    in = Amount(q, "Ingreso_Origen");
    out = Amount(q, "Egreso_Origen");
  }
  const bool apply = row.Aplicar.value_or(Whole(q, "Aplicar") == 1);
  // Three cases: with no choice in the row the stored link is written back unchanged, true links
  // the sale to the owner's day line, and false clears the link. `applied` below follows the same
  // cases, so link and date stay in step.
  const TKVRValue target = !row.Aplicar ? q.FieldByName("Cierre_caja_destino_Id").Value()
                           : apply      ? TKVRValue::Text(day.Id)
                                        : TKVRValue::Null();
  const TKVRValue applied = !row.Aplicar ? q.FieldByName("Fecha_aplicacion_destino").Value()
                            : apply      ? TKVRValue::Text(DailyDayValue(owner.Day))
                                         : TKVRValue::Null();
  Exec(s,
       std::string("UPDATE *database*.[") + kSales +
           "] SET [Ingreso_Origen]=?,[Egreso_Origen]=?,[Diferencia_origen]=?,[Ingreso_Destino]=?,[Egreso_destino]=?,"
           "[Diferencia_Destino]=?,[Aplicar]=?,[Cierre_caja_destino_Id]=?,[Fecha_aplicacion_destino]=?,[Last_edit_user]=? "
           "WHERE [Id]=?",
       {Bound(in), Bound(out), Bound(in - out), Bound(row.IngresoDestino), Bound(row.EgresoDestino),
        Bound(row.IngresoDestino - row.EgresoDestino), TKVRValue::Int(apply ? 1 : 0), target, applied, s.UserId(), id});
  tx.Commit();
  return answer;
}

// Only a snapshot for deciding what to offer; the day may close afterwards, which is why the
// writing steps look the line up again.
bool BranchSalesDayOpen(TKVRUserSession& s, const TKVRClosingDay& day, bool seller) {
  return ConceptLine(s, seller ? "xx_pelu_cierre_caja" : "xx_pelu_cierre_caja_origen", day).Open();
}

void StoreBranchSaleSums(TKVRUserSession& s, const TKVRClosingDay& d) {
  TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
  const struct {
    const char* Table;
    const char* Link;
  } sides[] = {{"xx_pelu_cierre_caja", "Cierre_caja_origen_Id"}, {"xx_pelu_cierre_caja_origen", "Cierre_caja_destino_Id"}};
  // Each side is judged by its own line: a closed or missing one is skipped and the other is still
  // summed.
  for (const auto& side : sides) {
    const TDayLine line = ConceptLine(s, side.Table, d);
    if (!line.Open()) continue;
    TKVRQuery sum("BranchSalesSum");
    Open(s, sum,
         std::string("SELECT [Ingreso_Origen],[Egreso_Origen] FROM *database*.[") + kSales + "] WHERE [" + side.Link +
             "]=?",
         {line.Id});
    TKVRMoney4 in, out;
    // Both sides add up the seller's amounts (the Origen columns); the Destino columns do not
    // enter. With no sales left the sums are 0 and are still written, so removing the last sale
    // resets the line.
    for (sum.First(); !sum.Eof(); sum.Next()) in += Amount(sum, "Ingreso_Origen"), out += Amount(sum, "Egreso_Origen");
    Exec(s, std::string("UPDATE *database*.[") + side.Table + "] SET [Ingreso]=?,[Egreso]=?,[Diferencia]=? WHERE [Id]=?",
         {Bound(in), Bound(out), Bound(in - out), line.Id});
  }
  tx.Commit();
}

}  // namespace kvr
