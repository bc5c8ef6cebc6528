/*
 * Opens, closes and funds a branch's cash cuts, which are rows of one table where number 0 is the
 * branch's master box. Openings queue on the branch row, which also carries the counter that
 * numbers the cuts, while closings and transfers lock the cuts themselves. A transfer locks its
 * rows, reads them into TCutRow, checks them, changes the amounts in memory and writes them back
 * with the final fund worked out again. That order matters: amounts read before the lock must not
 * be written back.
 */
#include "pawnshop/KVRPawnCuts.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "pawnshop/KVRPawnSteps.h"

namespace kvr {
namespace {

using namespace pawnsteps;

// The branch row of the session's company, locked; made from its business
// unit when it has none yet. Two sessions may make it at once: the one
// whose row came second fails on the key, and `again` says that the event
// is worth taking again (it finds the row then).
void LockBranch(TKVRUserSession& s, const std::string& branch, bool& again) {
  // The caller must already be inside InTransaction, because the steps after this call rely on the
  // branch row staying locked.
  const std::string company = s.CompanyId();
  TKVRQuery q("PawnBranch");
  const std::string locked = LockedRows(s, q, "gr_business_units", {{"Id", branch}, {"Company", company}},
                                        "xx_numcorte", {"Id"}, "Pawnshop", "PawnCuts Branch");
  if (!IsOk(locked)) throw EStepFailed(locked);
  if (!q.IsEmpty()) return;
  again = true;
  // INSERT ... SELECT adds no row when the business unit is missing or belongs to another company,
  // so that case passes here and is found by the read below.
  Exec(s,
       "INSERT INTO *database*.[gr_business_units] ([Id],[Company],[Name],[xx_numcorte]) "
       "SELECT [Id],[Company],[Name],0 FROM *database*.[business_units] WHERE [Id]=? AND "
       "[Company]=?",
       {branch, company});
  // Lowered at once, so that a failure in a later step is not taken for the key clash.
  again = false;
  Read(s, q, "SELECT [Id] FROM *database*.[gr_business_units] WHERE [Id]=? AND [Company]=?",
       {branch, company}, "PawnCuts Branch");
  if (q.IsEmpty()) throw EStepFailed("Error: La sucursal no existe: " + branch);
}

// The look-up and the insert are two steps, so the caller must hold the branch row's lock, as both
// callers do; otherwise two sessions could each find no box and make one.
std::string MasterCut(TKVRUserSession& s, const std::string& branch, const TKVRDateTime& when) {
  TKVRQuery q("PawnMaster");
  Read(s, q,
       "SELECT [Id] FROM *database*.[xx_pelu_corte] WHERE [Unidad_negocio]=? AND [Company]=? AND "
       "[Numcorte]=0",
       {branch, s.CompanyId()}, "PawnCuts Master");
  if (!q.IsEmpty()) return FieldText(q, "Id");
  const std::string id = s.NewId10();
  Exec(s,
       "INSERT INTO *database*.[xx_pelu_corte] ([Id],[Company],[Unidad_negocio],[Numcorte],[Fecha],"
       "[Apertura],[Folio],[Status]) VALUES (?,?,?,0,?,?,0,?)",
       {id, s.CompanyId(), branch, PawnDayText(when), when.SQLText(), kPawnCutMasterBox});
  return id;
}

// A cut as read at one moment. NumberNull keeps a missing number apart from a stored 0, which
// marks the master box; it starts true so that a row not found passes for neither kind.
struct TCutRow {
  std::string Id, Branch;
  int Status = 0;
  std::int64_t Numcorte = 0;
  bool NumberNull = true;
  TKVRPawnCutAmounts Amounts;
  bool Found = false;
};

TCutRow CutRowOf(const TKVRQuery& q, const std::string& id) {
  TCutRow r;
  if (q.IsEmpty()) return r;
  r.Found = true;
  r.Id = id;
  r.Branch = FieldText(q, "Unidad_negocio");
  r.Status = static_cast<int>(IntOf(q, "Status"));
  r.NumberNull = q.FieldByName("Numcorte").IsNull();
  r.Numcorte = IntOf(q, "Numcorte");
  r.Amounts = PawnCutAmountsOf(q);
  return r;
}

// Takes no lock itself: TransferPawnCash locks the rows first. The company in the condition makes
// another company's cut count as not found.
TCutRow ReadCut(TKVRUserSession& s, const std::string& id) {
  TKVRQuery q("PawnCut");
  Read(s, q, "SELECT * FROM *database*.[xx_pelu_corte] WHERE [Id]=? AND [Company]=?",
       {id, s.CompanyId()}, "PawnCuts Corte");
  return CutRowOf(q, id);
}

// The cut of the session's company, locked and read again under the lock.
TCutRow LockCut(TKVRUserSession& s, const std::string& id) {
  TKVRQuery q("PawnCut");
  const std::string status = LockedRows(s, q, "xx_pelu_corte", {{"Id", id}, {"Company", s.CompanyId()}}, "Status",
                                        {}, "Pawnshop", "PawnCuts Corte");
  if (!IsOk(status)) throw EStepFailed(status);
  return CutRowOf(q, id);
}

// Status 0 is not enough: the number must also be present and other than 0, so a master box cannot
// stand in for a user's cut.
bool IsOpenCutOf(const TCutRow& c, const std::string& branch) {
  return c.Found && c.Branch == branch && c.Status == kPawnCutOpen && !c.NumberNull &&
         c.Numcorte != 0;
}

// Stores four of the amounts and the final fund. That fund is computed from the complete set, so
// cheques, cards and the rest must have been read too, although they are not written.
void WriteCut(TKVRUserSession& s, const TCutRow& c) {
  const TKVRPawnCutTotals t = PawnCutTotals(c.Amounts);
  Exec(s,
       "UPDATE *database*.[xx_pelu_corte] SET [Efectivo]=?,[Retiro]=?,[Fondeo]=?,[Fondo_Inicial]=?,"
       "[Fondo_Final]=? WHERE [Id]=?",
       {c.Amounts.Efectivo.ToText(), c.Amounts.Retiro.ToText(), c.Amounts.Fondeo.ToText(),
        c.Amounts.Fondo_Inicial.ToText(), t.FondoFinal.ToText(), c.Id});
}

}  // namespace

// The current record must hold all eleven columns named here, so callers read the full row.
TKVRPawnCutAmounts PawnCutAmountsOf(const TDataSet& cut) {
  auto m = [&cut](const char* field) { return PawnAmountOf(FieldText(cut, field)); };
  TKVRPawnCutAmounts a;
  a.Fondo_Inicial = m("Fondo_Inicial");
  a.Efectivo = m("Efectivo");
  a.Cheque = m("Cheque");
  a.TarjetaC = m("TarjetaC");
  a.TarjetaD = m("TarjetaD");
  a.Cobro_en_linea_C = m("Cobro_en_linea_C");
  a.Cobro_en_linea_D = m("Cobro_en_linea_D");
  a.Deposito_foraneo = m("Deposito_foraneo");
  a.Efectivo_Pagado = m("Efectivo_Pagado");
  a.Fondeo = m("Fondeo");
  a.Retiro = m("Retiro");
  return a;
}

// LockBranch makes a missing row itself, so taking the lock is the entire work; for a branch that
// has its row nothing changes.
std::string EnsurePawnBranch(TKVRUserSession& s, const std::string& branch) {
  return InTransaction(s, [&](bool& again) -> std::string {
    LockBranch(s, branch, again);
    return "OK";
  });
}

std::string EnsurePawnMasterCut(TKVRUserSession& s, const std::string& branch,
                                const TKVRDateTime& when, std::string& masterCutId) {
  masterCutId.clear();
  return InTransaction(s, [&](bool& again) -> std::string {
    // Under the branch's lock, so that two sessions make one master box.
    LockBranch(s, branch, again);
    masterCutId = MasterCut(s, branch, when);
    return "OK";
  });
}

// A refusal also returns "OK", so callers must look at `out.Refusal` before using CutId. The
// checks split the user's open cuts at the working day: on 10 May, an open cut of 10 or 12 May
// refuses as already open, one of 9 May as not closed.
std::string OpenPawnCut(TKVRUserSession& s, const std::string& branch, const std::string& userId,
                        const TKVRDateTime& when, TKVRPawnCutOpening& out) {
  out = {};
  if (branch.empty()) return "Error: No se indicó la sucursal";
  const std::string day = PawnDayText(when);
  const std::string status = InTransaction(s, [&](bool& again) -> std::string {
    // Cleared on each run, since the lambda may be run again after `again` was raised.
    out = {};
    // Every opening at the branch waits here for the one before it: the
    // checks below and the counter see what that one wrote.
    LockBranch(s, branch, again);
    TKVRQuery q("PawnOpen");
    // One open cut per user and branch: one of this day or later is the
    // open one; one of an earlier day must be closed first.
    Read(s, q,
         "SELECT [Numcorte] FROM *database*.[xx_pelu_corte] WHERE [Unidad_negocio]=? AND "
         "[Id_Usuario]=? AND "
         "[Status]=0 AND [Fecha]>=? ORDER BY [Fecha], [Numcorte]",
         {branch, userId, day}, "PawnCuts Abierto");
    if (!q.IsEmpty()) {
      out.Refusal = kPawnCutOpenAlready + std::to_string(IntOf(q, "Numcorte"));
      return "OK";
    }
    // Newest first, so of several unclosed cuts the latest is named; the check above names the
    // earliest.
    Read(s, q,
         "SELECT [Numcorte] FROM *database*.[xx_pelu_corte] WHERE [Unidad_negocio]=? AND "
         "[Id_Usuario]=? AND "
         "[Status]=0 AND [Fecha]<? ORDER BY [Fecha] DESC, [Numcorte] DESC",
         {branch, userId, day}, "PawnCuts Sin cerrar");
    if (!q.IsEmpty()) {
      out.Refusal = kPawnCutNotClosed + std::to_string(IntOf(q, "Numcorte"));
      return "OK";
    }
    MasterCut(s, branch, when);
    std::int64_t number = 0;
    // Taken after both refusals, so a refused opening uses up no number, and under the branch
    // lock, so two openings cannot get the same one.
    const std::string counted =
        NextRowCounter(s, "gr_business_units", "xx_numcorte", "Id", branch, number);
    if (!IsOk(counted)) throw EStepFailed(counted);
    const std::string id = s.NewId10();
    Exec(s,
         "INSERT INTO *database*.[xx_pelu_corte] "
         "([Id],[Company],[Unidad_negocio],[Numcorte],[Fecha],"
         "[Apertura],[Id_Usuario],[Folio],[Status],[Fondo_Inicial],[Fondo_Final]) "
         "VALUES (?,?,?,?,?,?,?,0,?,0,0)",
         {id, s.CompanyId(), branch, number, day, when.SQLText(), userId, kPawnCutOpen});
    out.CutId = id;
    out.Numcorte = number;
    return "OK";
  });
  // The id and number may have been set before the failure; they must not reach the caller as if
  // the cut existed.
  if (!IsOk(status)) out = {};
  return status;
}

// The status is tested under the lock, so of two closings at once the second finds 10 and reports
// `closed` false with "OK". A missing cut ends the same way. Status 8 is not accepted, so a master
// box cannot be closed here.
std::string ClosePawnCut(TKVRUserSession& s, const std::string& cutId, bool& closed) {
  closed = false;
  const std::string status = InTransaction(s, [&](bool&) -> std::string {
    closed = false;
    const TCutRow c = LockCut(s, cutId);
    if (!c.Found) return "OK";
    if (c.Status != 0 && c.Status != 1 && c.Status != 7 && c.Status != 9) return "OK";
    // The closing moment comes from the clock, whereas Apertura comes from the caller's working
    // date.
    Exec(s, "UPDATE *database*.[xx_pelu_corte] SET [Status]=?,[Cierre]=? WHERE [Id]=?",
         {kPawnCutClosed, TKVRDateTime::Now().SQLText(), cutId});
    closed = true;
    return "OK";
  });
  if (!IsOk(status)) closed = false;
  return status;
}

// Stores the amount as given; the next WriteCut of the same cut replaces it with the total worked
// out from the amounts.
std::string StorePawnCutFinalFund(TKVRUserSession& s, const std::string& cutId,
                                  TKVRMoney4 finalFund) {
  TKVRQuery q("PawnFinal");
  return s.ExecuteQuery(
      &q, "UPDATE *database*.[xx_pelu_corte] SET [Fondo_Final]=? WHERE [Id]=? AND [Company]=?",
      {finalFund.ToText(), cutId, s.CompanyId()});
}

// Moves one amount from the master box to a cut, from cut to cut, or from outside into the master
// box. The cuts are checked inside the transaction, since one may be closed after the clerk chose
// it. Refusals are the returned text itself, not an out value as in OpenPawnCut.
std::string TransferPawnCash(TKVRUserSession& s, const TKVRPawnTransfer& t) {
  if (std::string refusal = PawnTransferRefusal(t.Kind, t.AmountText, t.FromCutId, t.ToCutId);
      !refusal.empty())
    return refusal;
  TKVRMoney4 amount;
  ParsePawnTransferAmount(t.AmountText, amount);
  const bool master = t.Kind != TKVRPawnTransferKind::CajaCaja;
  if (master && t.MasterCutId.empty()) return kPawnNoMasterCut;
  return InTransaction(s, [&](bool&) -> std::string {
    // Every cut the transfer touches, locked in one order (two transfers
    // between the same cuts never wait for each other crosswise).
    std::vector<std::string> ids;
    if (master) ids.push_back(t.MasterCutId);
    if (t.Kind == TKVRPawnTransferKind::CajaCaja) ids.push_back(t.FromCutId);
    if (t.Kind != TKVRPawnTransferKind::FondeoCajaMaestra) ids.push_back(t.ToCutId);
    std::vector<std::string> order = ids;
    // With cuts A and B, a transfer from B to A and one from A to B both lock A first.
    std::sort(order.begin(), order.end());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    // Setting the status to itself changes no value but makes the database lock the row. An
    // unknown Id matches no row and is caught by the Found tests below.
    for (const auto& id : order)
      Exec(s,
           "UPDATE *database*.[xx_pelu_corte] SET [Status]=[Status] WHERE [Id]=? AND [Company]=?",
           {id, s.CompanyId()});
    // Read after the locks, because WriteCut would overwrite a movement that finished between an
    // earlier read and the lock.
    TCutRow m, from, to;
    if (master) {
      m = ReadCut(s, t.MasterCutId);
      if (!m.Found || m.Branch != t.Branch || m.NumberNull || m.Numcorte != 0 ||
          m.Status != kPawnCutMasterBox)
        return kPawnNoMasterCut;
    }
    if (t.Kind == TKVRPawnTransferKind::CajaCaja) {
      from = ReadCut(s, t.FromCutId);
      if (!IsOpenCutOf(from, t.Branch)) return kPawnCutNotOpen;
    }
    if (t.Kind != TKVRPawnTransferKind::FondeoCajaMaestra) {
      to = ReadCut(s, t.ToCutId);
      if (!IsOpenCutOf(to, t.Branch)) return kPawnCutNotOpen;
    }
    const std::string when = t.When.SQLText();
    switch (t.Kind) {
      case TKVRPawnTransferKind::FondeoCajas:
        // Numcorte and NumcorteDst receive the cuts' Ids here, not their numbers.
        Exec(s,
             "INSERT INTO *database*.[xx_pelu_caja_maestra] "
             "([Id],[Company],[Fecha],[Numcorte],[NumcorteDst],"
             "[Importe],[Referencia]) VALUES (?,?,?,?,?,?,?)",
             {s.NewId10(), s.CompanyId(), when, m.Id, to.Id, amount.ToText(), t.Reference});
        PawnTransferOut(m.Amounts, amount);
        PawnTransferIn(to.Amounts, amount);
        WriteCut(s, m);
        WriteCut(s, to);
        break;
      case TKVRPawnTransferKind::CajaCaja:
        // The master box takes no part, so no row is added to xx_pelu_caja_maestra.
        PawnTransferOut(from.Amounts, amount);
        PawnTransferIn(to.Amounts, amount);
        WriteCut(s, from);
        WriteCut(s, to);
        break;
      case TKVRPawnTransferKind::FondeoCajaMaestra:
        // The origin is an empty text because the money comes from no cut, and a single cut
        // changes.
        Exec(s,
             "INSERT INTO *database*.[xx_pelu_caja_maestra] "
             "([Id],[Company],[Fecha],[Numcorte],[NumcorteDst],"
             "[Importe],[Referencia]) VALUES (?,?,?,?,?,?,?)",
             {s.NewId10(), s.CompanyId(), when, "", m.Id, amount.ToText(), t.Reference});
        PawnTransferIn(m.Amounts, amount);
        WriteCut(s, m);
        break;
    }
    return "OK";
  });
}

// The cut's own row is the counter, as the branch row is for cut numbers, so folios run separately
// per cut.
std::string NextPawnCutFolio(TKVRUserSession& s, const std::string& cutId, std::int64_t& folio) {
  return NextRowCounter(s, "xx_pelu_corte", "Folio", "Id", cutId, folio);
}

}  // namespace kvr
