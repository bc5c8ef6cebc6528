/*
 * Values pawned items, carries a pawn contract from creation to approval, and takes the counter
 * payments on it. Each event that writes runs in one InTransaction body, and those on an existing
 * contract lock its row before testing its status. An event answers on two channels: the returned
 * text is "OK" or an error, while a business refusal goes into a separate text beside "OK".
 * Changes to pledges or term end in Reschedule, which refreshes the totals and then the due dates.
 * Taddon_pelu_MovsEmpeno computes due dates and interest, approves contracts and posts payments;
 * amounts are money values of four decimals.
 */
#include "pawnshop/KVRPawnContracts.h"

#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRBusinessKit.h"
#include "core/forms/KVRMoneyInput.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/foundation/KVR.Utils.h"
#include "core/report/Pictures.h"
#include "core/session/KVR.UserSession.h"
#include "pawnshop/KVRPawnCash.h"
#include "pawnshop/KVRPawnCuts.h"
#include "pawnshop/KVRPawnSteps.h"
#include "pawnshop/engine/KVRPawnCharges.h"
#include "pawnshop/engine/addon_pelu_MovsEmpeno.h"

namespace kvr {

namespace {

using namespace pawnsteps;

// A rate or percentage as stored (missing or unreadable = 0), in millionths.
std::int64_t Micro(const std::string& text) {
  std::int64_t v = 0;
  return TryParseScaledDecimal(text, 6, v) ? v : 0;
}

// Missing or unreadable text counts as 0 here, with no error raised, so a caller that must tell a
// bad amount from a zero has to check the text itself, as PawnCheckPayment does.
TKVRMoney4 Amount(const std::string& text) {
  TKVRMoney4 m;
  return TKVRMoney4::TryParse(text, m) ? m : TKVRMoney4();
}

// The contract row of the session's company, locked for the event; false
// when there is none.
bool LockContract(TKVRUserSession& s, TKVRQuery& c, const std::string& id) {
  const std::string status = LockedRows(s, c, "xx_pelu_contrato_master", {{"Id", id}, {"Company", s.CompanyId()}},
                                        "Status", {}, "Pawnshop", "PawnContracts Contrato");
  // A failed lock or read is thrown and ends the event; false is left to mean that the company has
  // no such contract.
  if (!IsOk(status)) throw EStepFailed(status);
  return !c.IsEmpty();
}

// Returned as the status of an event, not as a refusal, because no contract row was found to work
// on.
const char* kNoContract = "Error: No existe el contrato";

// The contract's loan and appraisal as the sums of its pledges.
void StoreTotals(TKVRUserSession& s, const std::string& contractId) {
  TKVRQuery q("PawnTotals");
  Read(s, q,
       "SELECT [Avaluo],[Prestamo] FROM *database*.[xx_pelu_contrato_detail] WHERE [Id_master]=?",
       {contractId}, "PawnContracts Totales");
  TKVRMoney4 avaluo, prestamo;
  // Summed from the text of each field, so an unreadable amount adds 0. A contract without pledges
  // gets totals of 0.
  for (q.First(); !q.Eof(); q.Next()) {
    avaluo += Amount(FieldText(q, "Avaluo"));
    prestamo += Amount(FieldText(q, "Prestamo"));
  }
  Exec(s, "UPDATE *database*.[xx_pelu_contrato_master] SET [Avaluo]=?,[Prestamo]=? WHERE [Id]=?",
       {avaluo.ToText(), prestamo.ToText(), contractId});
}

// The schedule preview of a contract with a term, inside the event: a
// refusal of the engine leaves the preview as the tables hold it; a
// failure of the database ends the event.
void Reschedule(TKVRUserSession& s, const TDataSet& contract, const std::string& contractId,
                double workingDateTime) {
  // The totals come before the test for a term, so that a contract without one still has them
  // right. The engine is handed just the contract id, so whatever it needs of them must already be
  // in the tables.
  StoreTotals(s, contractId);
  if (FieldText(contract, "Id_Plazos").empty()) return;
  Taddon_pelu_MovsEmpeno e;
  e.SetKVRUserSession(&s);
  e.WorkingDateTime = workingDateTime;
  const std::string r = e.Calcula_Vencimientos(contractId);
  // The prefix "Error" separates a failure from a refusal: other texts are let through here,
  // whereas ApprovePawnContract accepts nothing but "OK".
  if (r.rfind("Error", 0) == 0) throw EStepFailed(r);
}

}  // namespace

// ---- valuation

TKVRMoney4 PawnPricePerGram(const TKVRPawnItemPrices& item, const TKVRPawnTermSurcharges& term) {
  // Hechura picks the price and its surcharge as a pair, so a change to one branch must keep both
  // from the same kind.
  std::string price, surcharge;
  if (item.Hechura == "FUN") {
    price = item.Precio_PF;
    surcharge = term.Porcentaje_Fundicion;
  } else if (item.Hechura == "NOR") {
    price = item.Precio_HN;
    surcharge = term.Porcentaje_HN;
  } else if (item.Hechura == "HE") {
    price = item.Precio_HE;
    surcharge = term.Porcentaje_HE;
  } else {
    // An unknown kind is priced at 0. The appraisal by weight is then 0 too, and so is the most
    // that may be lent on it.
    return {};
  }
  // price × (1 + surcharge ÷ 100), one rounding to four decimals.
  constexpr std::int64_t kHundredPercent = 100 * 1000000LL;
  // With a price of 100 and a surcharge of 5, the factor is 105,000,000 over 100,000,000, which
  // gives 105. A missing surcharge leaves the price as it is.
  return Amount(price).ScaledBy(kHundredPercent + Micro(surcharge), kHundredPercent, 4);
}

// Values a pledge in one of two ways. By weight it sets just the appraisal and leaves LoanSet
// alone, since the clerk types the loan; by unit it derives the loan as well. Any method other
// than "Peso" counts as by unit, a blank one included.
TKVRPawnValuation ValuePawnPledge(const TKVRPawnItemPrices& item, const TKVRPawnTermSurcharges& term,
                                  const std::string& cantidad, const std::string& peso,
                                  const std::string& calculoAvaluo) {
  TKVRPawnValuation v;
  const TKVRMoney4 quantity = Amount(cantidad);
  if (item.Method == "Peso") {
    // Two pieces of 3.5 grams at 105 a gram are appraised at 735.
    v.Avaluo = quantity * Amount(peso) * PawnPricePerGram(item, term);
    return v;
  }
  // By unit, a price of 500 and a quantity of 2 give an appraisal of 1000; a divisor of 1.25 then
  // gives a loan of 800.
  v.Avaluo = Amount(item.Price_1) * quantity;
  v.LoanSet = true;
  const TKVRMoney4 divisor = Amount(calculoAvaluo);
  // Catches a missing or unreadable divisor as well as a zero or negative one, and keeps the
  // division below from dividing by zero.
  if (divisor <= TKVRMoney4()) {
    // Without a divisor nothing may be lent on it: the loan stays 0.
    v.Refusal = kPawnNoAppraisalDivisor;
    return v;
  }
  v.Prestamo = v.Avaluo / divisor;
  return v;
}

// The inverse of the unit valuation in ValuePawnPledge: a loan of 800 with a divisor of 1.25 is
// appraised at 1000. A missing divisor gives an appraisal of 0.
TKVRMoney4 PawnAppraisalFromLoan(TKVRMoney4 loan, const std::string& calculoAvaluo) {
  return loan.ScaledBy(Micro(calculoAvaluo), 1000000, 4);
}

// The share is a fraction, not a percentage: 1000 at "0.8" allows a loan of 800. A missing share
// allows nothing, unlike the missing percentage in PawnLoanShare.
TKVRMoney4 PawnLoanCap(TKVRMoney4 avaluo, const std::string& share) {
  return avaluo.ScaledBy(Micro(share), 1000000, 4);
}

// Turns the percentage of a term into the fraction that PawnLoanCap expects. For "80", the
// smallest money unit, 0.0001, is scaled by 80,000,000 over 10,000, which gives 0.8.
std::string PawnLoanShare(const std::string& porcentajePrestamo) {
  // percent ÷ 100, to four decimals.
  const TKVRMoney4 share =
      TKVRMoney4::FromRaw(1).ScaledBy(Micro(porcentajePrestamo), 100LL * 100, 4);
  // A percentage that is missing, zero or so small that it rounds to 0.0000 sets no limit of its
  // own: the share becomes 1 and the whole appraisal may be lent.
  return share.IsZero() ? "1" : share.ToText();
}

std::string PawnPathDescription(int level, const std::vector<std::string>& chain) {
  // A chain that does not have exactly as many names as the item's level gives an empty text, so a
  // broken tree shows no path rather than part of one.
  if (level < 1 || level > 5 || static_cast<int>(chain.size()) != level) return {};
  std::string out;
  for (const auto& d : chain) {
    if (!out.empty()) out += ' ';
    out += d;
  }
  return out;
}

std::string PawnItemPathDescription(TKVRUserSession& s, const std::string& itemId) {
  TKVRQuery q("PawnItemPath");
  return PawnItemPathDescription(s, itemId, q);
}

// Walks from the item up through its parents, reusing the caller's query for each read, so
// whatever that query held is lost. A failed read or a missing row gives an empty text, not an
// error.
std::string PawnItemPathDescription(TKVRUserSession& s, const std::string& itemId, TKVRQuery& q) {
  std::vector<std::string> chain;
  int level = 0;
  std::string id = itemId;
  // Up the tree: at most five reads, the item's own first.
  for (int i = 0; i < 5 && !id.empty(); ++i) {
    if (!IsOk(s.OpenDataset(&q,
                          "SELECT [Description],[Level],[Parent] FROM *database*.[items_clasification] "
                          "WHERE [Id]=?",
                          "", "", "PawnContracts Labels", {id})) ||
        q.IsEmpty())
      return {};
    // The item's own level says how many names the path needs; the levels of its parents are not
    // used.
    if (i == 0) level = static_cast<int>(IntOf(q, "Level"));
    // The walk goes from leaf to root, so each name is put in front to leave the root first.
    chain.insert(chain.begin(), FieldText(q, "Description"));
    // An item of level 3 stops after three reads. If the parents run out earlier, the chain stays
    // short and PawnPathDescription returns an empty text.
    if (static_cast<int>(chain.size()) >= level) break;
    id = FieldText(q, "Parent");
  }
  return PawnPathDescription(level, chain);
}

// ---- events

std::string CreatePawnContract(TKVRUserSession& s, const std::string& branch,
                               const std::string& userId, const TKVRDateTime& when,
                               TKVRPawnNewContract& out) {
  out = {};
  const std::string status = InTransaction(s, [&](bool& again) -> std::string {
    // Cleared again inside the body, so that a repeated run starts without values from the one
    // before.
    out = {};
    const std::string company = s.CompanyId();
    TKVRQuery cut("PawnContractCut");
    Read(s, cut,
         "SELECT [Id] FROM *database*.[xx_pelu_corte] WHERE [Company]=? AND [Unidad_negocio]=? AND "
         "[Fecha]=? AND [Id_Usuario]=? AND [Status]=0 AND [Numcorte]<>0",
         {company, branch, PawnDayText(when), userId}, "PawnContracts Corte");
    // The user needs an open cut for this branch and day. The test stands before NextNumber, so a
    // refused creation uses up no contract number.
    if (branch.empty() || cut.IsEmpty()) {
      out.Refusal = kPawnNoOpenCut;
      return "OK";
    }
    std::int64_t number = 0;
    const std::string counted = NextNumber(s, "xx_contratos", company, number);
    if (!IsOk(counted)) {
      // Asks for another run of the body, which a failed count may survive; the other failures in
      // this body leave the flag alone.
      again = true;
      throw EStepFailed(counted);
    }
    TKVRQuery cfg("PawnContractConfig");
    Read(s, cfg, "SELECT [Iva] FROM *database*.[xx_pelu_empeno_config] WHERE [Company]=?",
         {company}, "PawnContracts Config");
    // The tax rate is copied onto the contract at creation. No configuration row, or a blank rate
    // in it, is stored as 0.
    const std::string iva = cfg.IsEmpty() ? "0" : FieldText(cfg, "Iva");
    const std::string id = s.NewId10();
    // Loan, appraisal and maximum share start at 0. With a share of 0, PawnLoanCap gives 0, so
    // SavePawnPledge refuses any loan above 0 on a pledge valued by weight until ChoosePawnTerm
    // stores a share.
    Exec(s,
         "INSERT INTO *database*.[xx_pelu_contrato_master] ([Id],[Company],[NumContrato],"
         "[Unidad_negocio],[Id_corte],[Fecha_inicio],[Iva],[Prestamo],[Avaluo],"
         "[Porcentaje_maximo_prestamo],[Last_Edit_User],[Last_Edit_Date_Time],[Status]) "
         "VALUES (?,?,?,?,?,?,?,0,0,0,?,?,0)",
         {id, company, number, branch, FieldText(cut, "Id"), when.SQLText(),
          iva.empty() ? std::string("0") : iva, userId, TKVRDateTime::Now().SQLText()});
    out.Id = id;
    out.Number = number;
    return "OK";
  });
  // The body fills the result before the transaction has ended, so a failure after that must not
  // leave the caller an id that was rolled back.
  if (!IsOk(status)) out = {};
  return status;
}

std::string AddPawnPledge(TKVRUserSession& s, const std::string& contractId, TKVRPawnNewPledge& out) {
  out = {};
  const std::string status = InTransaction(s, [&](bool&) -> std::string {
    out = {};
    TKVRQuery c("PawnPledgeContract");
    if (!LockContract(s, c, contractId)) return kNoContract;
    // Pledges may change just while the status is below active; the row lock keeps the status from
    // moving between this test and the writes.
    if (IntOf(c, "Status") >= kPawnContractActive) {
      out.Refusal = kPawnPledgesApproved;
      return "OK";
    }
    TKVRQuery q("PawnPledgeLines");
    Read(s, q,
         "SELECT COUNT(*) AS [n], MAX([Linea]) AS [highest] FROM *database*.[xx_pelu_contrato_detail] "
         "WHERE [Id_master]=?",
         {contractId}, "PawnContracts Lineas");
    // The limit is on the number of rows, not on the highest line number.
    if (IntOf(q, "n") >= kPawnMaxPledges) {
      out.Refusal = kPawnTooManyPledges;
      return "OK";
    }
    const std::string id = s.NewId10();
    const std::int64_t line = IntOf(q, "highest") + 1;
    // A new pledge starts with quantity 1 and zero amounts. It changes no total, so Reschedule is
    // not needed here.
    Exec(s,
         "INSERT INTO *database*.[xx_pelu_contrato_detail] ([Id],[Company],[Id_master],[Linea],"
         "[Tipo],[Cantidad],[Peso],[Peso_otros],[Avaluo],[Prestamo],[Promociones]) "
         "VALUES (?,?,?,?,'Prenda',1,0,0,0,0,0)",
         {id, s.CompanyId(), contractId, line});
    out.Id = id;
    out.Linea = line;
    return "OK";
  });
  if (!IsOk(status)) out = {};
  return status;
}

std::string DeletePawnPledge(TKVRUserSession& s, const std::string& contractId,
                             const std::string& pledgeId, std::string& refusal,
                             double workingDateTime) {
  refusal.clear();
  return InTransaction(s, [&](bool&) -> std::string {
    refusal.clear();
    TKVRQuery c("PawnPledgeContract");
    if (!LockContract(s, c, contractId)) return kNoContract;
    if (IntOf(c, "Status") >= kPawnContractActive) {
      refusal = kPawnPledgesApproved;
      return "OK";
    }
    // The contract id in the condition keeps a pledge of another contract from being deleted
    // through this one. If nothing matches, the event goes on and still renumbers.
    Exec(s, "DELETE FROM *database*.[xx_pelu_contrato_detail] WHERE [Id]=? AND [Id_master]=?",
         {pledgeId, contractId});
    TKVRQuery q("PawnPledgeRest");
    Read(s, q,
         "SELECT [Id],[Linea] FROM *database*.[xx_pelu_contrato_detail] WHERE [Id_master]=? "
         "ORDER BY [Linea],[Id]",
         {contractId}, "PawnContracts Reasigna");
    std::int64_t line = 0;
    // Closes the gap in the line numbers: 1, 3, 4 becomes 1, 2, 3 with two updates, and rows
    // already in place are not written. Ordering by id as well keeps equal line numbers in a fixed
    // order.
    for (q.First(); !q.Eof(); q.Next()) {
      ++line;
      if (IntOf(q, "Linea") != line)
        Exec(s, "UPDATE *database*.[xx_pelu_contrato_detail] SET [Linea]=? WHERE [Id]=?",
             {line, FieldText(q, "Id")});
    }
    Reschedule(s, c, contractId, workingDateTime);
    return "OK";
  });
}

// Stores what the clerk entered for a pledge and values it. A refusal means nothing was written;
// an alert comes with a pledge that was stored.
std::string SavePawnPledge(TKVRUserSession& s, const std::string& contractId,
                           const TKVRPawnPledgeInput& in, std::string& refusal, std::string& alert,
                           double workingDateTime) {
  refusal.clear();
  alert.clear();
  return InTransaction(s, [&](bool&) -> std::string {
    refusal.clear();
    alert.clear();
    TKVRQuery c("PawnPledgeContract");
    if (!LockContract(s, c, contractId)) return kNoContract;
    if (IntOf(c, "Status") >= kPawnContractActive) {
      refusal = kPawnPledgesApproved;
      return "OK";
    }
    // The left join keeps items without a weight price row; their prices per gram then read as
    // blank and count as 0.
    TKVRQuery item("PawnPledgeItem");
    Read(s, item,
         "SELECT [i].[xx_Valuation_method],[i].[xx_Tipo_Hechura],[i].[Price_1],[p].[Precio_PF],"
         "[p].[Precio_HN],[p].[Precio_HE] FROM *database*.[items_clasification] [i] LEFT JOIN "
         "*database*.[xx_pelu_peso] [p] ON [p].[Id]=[i].[xx_Id_peso] WHERE [i].[Id]=? AND "
         "[i].[Company]=?",
         {in.Item, s.CompanyId()}, "PawnContracts Item");
    // An item that is not found leaves all of this blank, so the pledge is valued by unit at a
    // price of 0.
    TKVRPawnItemPrices prices;
    if (!item.IsEmpty())
      prices = {FieldText(item, "xx_Valuation_method"), FieldText(item, "xx_Tipo_Hechura"),
                FieldText(item, "Price_1"), FieldText(item, "Precio_PF"),
                FieldText(item, "Precio_HN"), FieldText(item, "Precio_HE")};
    TKVRQuery term("PawnPledgeTerm");
    Read(s, term,
         "SELECT [Porcentaje_Fundicion],[Porcentaje_HN],[Porcentaje_HE] FROM "
         "*database*.[xx_pelu_plazos] WHERE [Id]=? AND [Company]=?",
         {FieldText(c, "Id_Plazos"), s.CompanyId()}, "PawnContracts Plazo");
    // Without a chosen term no row is found and the surcharges stay blank, which prices the gram
    // without a surcharge.
    TKVRPawnTermSurcharges surcharges;
    if (!term.IsEmpty())
      surcharges = {FieldText(term, "Porcentaje_Fundicion"), FieldText(term, "Porcentaje_HN"),
                    FieldText(term, "Porcentaje_HE")};
    TKVRQuery cfg("PawnPledgeConfig");
    Read(s, cfg, "SELECT [Calculo_Avaluo] FROM *database*.[xx_pelu_empeno_config] WHERE [Company]=?",
         {s.CompanyId()}, "PawnContracts Config");
    const std::string divisor = cfg.IsEmpty() ? "" : FieldText(cfg, "Calculo_Avaluo");
    const bool byWeight = prices.Method == "Peso";
    // A unit-valued pledge weighs nothing.
    const std::string peso = byWeight ? in.Peso : "0";
    const std::string otros = byWeight ? in.Peso_otros : "0";
    for (const std::string* w : {&peso, &otros})
      if (Amount(*w) < TKVRMoney4()) {
        refusal = "Error: el peso no puede ser negativo";
        return "OK";
      }
    TKVRPawnValuation v = ValuePawnPledge(prices, surcharges, in.Cantidad, peso, divisor);
    TKVRMoney4 loan = Amount(in.Prestamo);
    if (byWeight) {
      // Refused with the most that may be lent, nothing written: the clerk
      // keeps what was typed and corrects it.
      const TKVRMoney4 cap = PawnLoanCap(v.Avaluo, FieldText(c, "Porcentaje_maximo_prestamo"));
      // A loan equal to the cap passes. With an appraisal of 735 and a share of 0.8 the cap is
      // 588, so 600 is refused.
      if (loan > cap) {
        refusal = std::string(kPawnLoanAboveCap) + kPawnLoanCapIs + cap.Format("#,##0.00");
        return "OK";
      }
    } else if (in.LoanTyped) {
      // A typed loan takes the lead: the appraisal is worked back from it and replaces the one
      // from the unit price. Otherwise the loan comes from the valuation.
      v.Avaluo = PawnAppraisalFromLoan(loan, divisor);
      if (Amount(divisor) <= TKVRMoney4()) alert = kPawnNoAppraisalDivisor;
    } else {
      loan = v.Prestamo;
      alert = v.Refusal;
    }
    // Numbers pass through Amount first, so an unreadable entry is stored as 0 and not as the
    // typed text.
    Exec(s,
         "UPDATE *database*.[xx_pelu_contrato_detail] SET [Id_item_clasification]=?,[Cantidad]=?,"
         "[Peso]=?,[Peso_otros]=?,[Avaluo]=?,[Prestamo]=?,[Promociones]=?,[Caracteristicas]=? "
         "WHERE [Id]=? AND [Id_master]=?",
         {in.Item, Amount(in.Cantidad).ToText(), Amount(peso).ToText(), Amount(otros).ToText(),
          v.Avaluo.ToText(), loan.ToText(), Amount(in.Promociones).ToText(), in.Caracteristicas,
          in.Id, contractId});
    // The contract row read at the start still serves, because this event does not change the
    // term, the one field Reschedule takes from it.
    Reschedule(s, c, contractId, workingDateTime);
    return "OK";
  });
}

// Sets the term and its maximum share, then brings the loans already entered under the new cap.
// Each loan set to 0 is reported in resets, so the caller can name the lines.
std::string ChoosePawnTerm(TKVRUserSession& s, const std::string& contractId,
                           const std::string& termId, std::string& refusal,
                           std::vector<std::string>& resets, double workingDateTime) {
  refusal.clear();
  resets.clear();
  return InTransaction(s, [&](bool&) -> std::string {
    refusal.clear();
    resets.clear();
    TKVRQuery c("PawnTermContract");
    if (!LockContract(s, c, contractId)) return kNoContract;
    if (IntOf(c, "Status") >= kPawnContractActive) {
      refusal = kPawnTermApproved;
      return "OK";
    }
    TKVRQuery t("PawnTerm");
    Read(s, t,
         "SELECT [Porcentaje_prestamo] FROM *database*.[xx_pelu_plazos] WHERE [Id]=? AND "
         "[Company]=?",
         {termId, s.CompanyId()}, "selectPlazosAfterSelect");
    if (t.IsEmpty()) {
      refusal = kPawnNoTerm;
      return "OK";
    }
    const std::string share = PawnLoanShare(FieldText(t, "Porcentaje_prestamo"));
    Exec(s,
         "UPDATE *database*.[xx_pelu_contrato_master] SET [Id_Plazos]=?,"
         "[Porcentaje_maximo_prestamo]=? WHERE [Id]=?",
         {termId, share, contractId});
    TKVRQuery p("PawnTermPledges");
    Read(s, p,
         "SELECT [Id],[Linea],[Avaluo],[Prestamo] FROM *database*.[xx_pelu_contrato_detail] WHERE "
         "[Id_master]=? ORDER BY [Linea]",
         {contractId}, "PawnContracts Valida_prestamo");
    // The stored appraisal is measured against the new share: a loan of 800 on 1000 passes at 0.8
    // but goes to 0 at 0.7, where the cap is 700. It is not cut down to the cap.
    for (p.First(); !p.Eof(); p.Next()) {
      if (Amount(FieldText(p, "Prestamo")) <= PawnLoanCap(Amount(FieldText(p, "Avaluo")), share))
        continue;
      Exec(s, "UPDATE *database*.[xx_pelu_contrato_detail] SET [Prestamo]=0 WHERE [Id]=?",
           {FieldText(p, "Id")});
      resets.push_back("Préstamo excede el importe máximo permitido, Ln: " +
                       std::to_string(IntOf(p, "Linea")));
    }
    // Read again because the first row still holds the old term. On a first choice that is empty,
    // and Reschedule would return before computing any due dates.
    TKVRQuery again("PawnTermContract");
    LockContract(s, again, contractId);
    Reschedule(s, again, contractId, workingDateTime);
    return "OK";
  });
}

std::string ApprovePawnContract(TKVRUserSession& s, const std::string& contractId,
                                std::string& refusal, double workingDateTime) {
  refusal.clear();
  return InTransaction(s, [&](bool&) -> std::string {
    refusal.clear();
    TKVRQuery c("PawnApproveContract");
    if (!LockContract(s, c, contractId)) return kNoContract;
    const std::int64_t status = IntOf(c, "Status");
    // Approval starts from these four statuses alone; any other is answered as already approved.
    if (status != 0 && status != 1 && status != 7 && status != 9) {
      refusal = kPawnContractApproved;
      return "OK";
    }
    // The loan is what the pledges lend, whatever the stored total says.
    TKVRQuery lent("PawnApproveLoan");
    Read(s, lent,
         "SELECT [Prestamo] FROM *database*.[xx_pelu_contrato_detail] WHERE [Id_master]=?",
         {contractId}, "PawnContracts Prestamo");
    TKVRMoney4 loan;
    for (lent.First(); !lent.Eof(); lent.Next()) loan += Amount(FieldText(lent, "Prestamo"));
    // The first condition that fails is the one reported, in the order loan, holder, term. All are
    // tested before the engine is called.
    if (loan <= TKVRMoney4())
      refusal = kPawnNoLoan;
    else if (FieldText(c, "Id_contacto").empty())
      refusal = kPawnNoHolder;
    else if (FieldText(c, "Id_Plazos").empty())
      refusal = kPawnNoTerm;
    if (!refusal.empty()) return "OK";
    Taddon_pelu_MovsEmpeno e;
    e.SetKVRUserSession(&s);
    e.WorkingDateTime = workingDateTime;
    // Due dates are computed before approval on the same engine object, and approval runs just
    // when they succeed. Here any text but "OK" ends the event, where Reschedule would let a
    // refusal pass.
    std::string r = e.Calcula_Vencimientos(contractId);
    if (r == "OK") r = e.ApproveContract(contractId);
    if (r == "OK") return "OK";
    // The engine refused or failed: what it began in this transaction rolls
    // back with it, and its text follows the fixed prefix (the stock entry's
    // own, when that was the step that failed).
    throw EStepFailed(r.rfind(kPawnStockEntryPrefix, 0) == 0 ? r : kPawnApprovalPrefix + r);
  });
}

// Stores one of the three photos of a pledge. File checks and conversion come before the
// transaction, so the contract is not locked while a picture is decoded.
std::string StorePawnPledgePhoto(TKVRUserSession& s, const std::string& contractId,
                                 const std::string& pledgeId, int slot,
                                 const std::string& originalName, const std::string& bytes,
                                 std::string& refusal) {
  refusal.clear();
  // The slot becomes part of the column name in the update, so this range check is what keeps that
  // name to Foto1, Foto2 or Foto3.
  if (slot < 1 || slot > 3) return "Error: foto no válida";
  refusal = PictureFileRefusal(originalName, bytes, {"jpg", "jpeg", "bmp"});
  if (!refusal.empty()) return "OK";
  std::string stored = bytes;
  const std::vector<uint8_t> b(bytes.begin(), bytes.end());
  // The format is judged from the bytes, not from the file name. A JPEG is stored as a bitmap;
  // other accepted pictures keep their bytes.
  if (report::PictureFormat(b) == "jpeg") {
    const std::vector<uint8_t> bmp = report::JpegToBmp32(b);
    stored.assign(bmp.begin(), bmp.end());
  }
  return InTransaction(s, [&](bool&) -> std::string {
    refusal.clear();
    TKVRQuery c("PawnPhotoContract");
    if (!LockContract(s, c, contractId)) return kNoContract;
    if (IntOf(c, "Status") >= kPawnContractActive) {
      refusal = kPawnPhotosApproved;
      return "OK";
    }
    TKVRQuery p("PawnPhotoPledge");
    // Ties the pledge to the locked contract, which lets the update below go by the pledge id
    // alone.
    Read(s, p, "SELECT [Id] FROM *database*.[xx_pelu_contrato_detail] WHERE [Id]=? AND [Id_master]=?",
         {pledgeId, contractId}, "PawnContracts Foto");
    if (p.IsEmpty()) return "Error: No existe la prenda";
    // The column is one of three fixed names; the bytes are bound.
    Exec(s,
         "UPDATE *database*.[xx_pelu_contrato_detail] SET [Foto" + std::to_string(slot) +
             "]=? WHERE [Id]=?",
         {stored, pledgeId});
    return "OK";
  });
}

// ---- money movements

TKVRMoney4 PawnReprintFee(const std::string& ramo, const std::string& loanText) {
  // Cars pay a flat fee whatever the loan. Elsewhere a loan of 1,234.56 costs 24.6912.
  if (ramo == "Autos") return TKVRMoney4::FromInteger(30);
  // 2 % of the loan, one rounding to four decimals.
  return Amount(loanText).ScaledBy(2, 100, 4);
}

// Decides on a payment without touching the database. Either Refusal is set, or Apply holds what
// is to be posted and Change what goes back to the customer.
TKVRPawnPaymentCheck PawnCheckPayment(const std::string& kind, const std::string& method,
                                      const std::string& typed, const TKVRPawnRequired& required) {
  TKVRPawnPaymentCheck c;
  const std::string k = TrimBlanks(kind);
  if (k != kPawnLiquidacion && k != kPawnRefrendo && k != kPawnAnticipo && k != kPawnReimpresion) {
    c.Refusal = kPawnChooseKind;
    return c;
  }
  if (!PawnKnownMethod(TrimBlanks(method))) {
    c.Refusal = kPawnChooseMethod;
    return c;
  }
  // Typed as money boxes read it ("1,050.40"), blank as 0; a text that is no
  // amount is refused saying what is wrong with it.
  TKVRMoney4 a;
  if (const std::string t = TrimBlanks(typed); !t.empty())
    if (std::string wrong = MoneyInputRefusal(kPawnBadPayment, t, a); !wrong.empty()) {
      c.Refusal = wrong;
      return c;
    }
  // An advance has no required amount; its limit is MaxAnticipo, tested further down.
  const TKVRMoney4 r = k == kPawnLiquidacion ? required.Liquidacion
                       : k == kPawnRefrendo  ? required.Refrendo
                       : k == kPawnAnticipo  ? TKVRMoney4()
                                             : required.Reimpresion;
  // What the customer has in favour pays it all: nothing is taken.
  const bool covered = (k == kPawnLiquidacion || k == kPawnRefrendo) && r == TKVRMoney4();
  // Zero, typed or blank, is accepted just for a redemption or renewal whose required amount is
  // zero.
  if (a < TKVRMoney4() || (a == TKVRMoney4() && !covered)) {
    c.Refusal = kPawnBadPayment;
    return c;
  }
  if (k == kPawnAnticipo) {
    if (a > required.MaxAnticipo) {
      c.Refusal = kPawnAboveBalance + required.MaxAnticipo.Format("#,##0.00");
      return c;
    }
    // An advance is applied in full and gives no change, which is why more than the balance is
    // refused rather than handed back.
    c.Apply = a;
    return c;
  }
  if (a < r) {
    c.Refusal = k == kPawnLiquidacion ? kPawnShortRedemption
                : k == kPawnRefrendo  ? kPawnShortRenewal
                                      : kPawnShortReprint;
    return c;
  }
  // With 950 required and 1000 typed, 950 is applied and 50 returned. When nothing is required,
  // all that was typed comes back as change.
  c.Apply = r;
  c.Change = a - r;
  return c;
}

namespace {

// What the contract owes, read inside the caller's transaction or alone.
std::string Due(TKVRUserSession& s, const std::string& contractId, double workingDateTime,
                TKVRPawnContractDue& out) {
  out = {};
  TKVRQuery c("PawnDueContract");
  Read(s, c,
       "SELECT [Ramo],[Prestamo] FROM *database*.[xx_pelu_contrato_master] WHERE [Id]=? AND "
       "[Company]=?",
       {contractId, s.CompanyId()}, "PawnContracts Adeudo");
  // A contract that is not found owes nothing the form could show.
  if (c.IsEmpty()) return "OK";
  // Set before the engine runs, so the returned text, not Found, tells whether the figures below
  // are complete.
  out.Found = true;
  out.Ramo = FieldText(c, "Ramo");
  out.Prestamo = Amount(FieldText(c, "Prestamo"));
  out.Required.Reimpresion = PawnReprintFee(out.Ramo, FieldText(c, "Prestamo"));
  Taddon_pelu_MovsEmpeno e;
  e.SetKVRUserSession(&s);
  e.WorkingDateTime = workingDateTime;
  const std::string r = e.Calcula_Intereses(contractId);
  if (r.rfind("Error", 0) == 0) return r;
  // These engine fields are read after Calcula_Intereses has run on this same object.
  out.Intereses = e.Interes_normal;
  out.Almacenaje = e.Almacenaje_normal;
  out.InteresesExt = e.Cargo_intereses;
  out.AlmacenajeExt = e.Cargo_almacenaje;
  out.Comision = e.Cargo_comision;
  out.Iva = e.Iva_normal + e.Cargo_Iva;
  out.InteresesAFavor = e.Intereses_a_Favor;
  // Loan, normal charges, extra charges and both tax parts. A loan of 1000 with interest 50,
  // storage 20 and tax 11.20 gives 1081.20 to redeem and, less the loan, 81.20 to renew.
  out.TotalLiquidacion = out.Prestamo + e.Interes_normal + e.Almacenaje_normal + e.Cargo_intereses +
                         e.Cargo_almacenaje + e.Cargo_comision + e.Iva_normal + e.Cargo_Iva;
  out.TotalRefrendo = out.TotalLiquidacion - out.Prestamo;
  out.Anticipos = e.Anticipos;
  out.SaldoAFavor = e.Saldo_a_favor;
  // Shown are the form's sums; required are the engine's, net of what the
  // customer has in favour: the counter never takes that twice.
  out.Required.Liquidacion = e.Liquidacion_neta;
  out.Required.Refrendo = e.Refrendo_neto;
  // An advance may reach the net redemption amount but not exceed it.
  out.Required.MaxAnticipo = e.Liquidacion_neta;
  // Marks the case in which PawnCheckPayment accepts a renewal with nothing paid.
  out.RenewalCovered = e.Refrendo_neto == TKVRMoney4();
  return "OK";
}

}  // namespace

std::string PawnContractDue(TKVRUserSession& s, const std::string& contractId,
                            double workingDateTime, TKVRPawnContractDue& out) {
  try {
    // Runs outside a transaction of its own, so exceptions from the reads are caught here and
    // returned as text, with the result emptied. PayPawnMovement calls Due directly and leaves
    // them to its transaction.
    return Due(s, contractId, workingDateTime, out);
  } catch (const std::exception& e) {
    out = {};
    return e.what();
  }
}

std::string CreatePawnMovement(TKVRUserSession& s, const std::string& branch,
                               const std::string& userId, const TKVRDateTime& when,
                               TKVRPawnNewMovement& out) {
  out = {};
  const std::string status = InTransaction(s, [&](bool&) -> std::string {
    out = {};
    TKVRQuery cut("PawnMovementCut");
    // The working date's cut, as the list that offered the add looked for.
    Read(s, cut,
         "SELECT [Id] FROM *database*.[xx_pelu_corte] WHERE [Company]=? AND [Unidad_negocio]=? AND "
         "[Fecha]=? AND [Id_Usuario]=? AND [Status]=0 AND [Numcorte]<>0",
         {s.CompanyId(), branch, PawnDayText(when), userId}, "PawnContracts Corte");
    if (branch.empty() || cut.IsEmpty()) {
      out.Refusal = kPawnNoOpenCut;
      return "OK";
    }
    const std::string cutId = FieldText(cut, "Id");
    // The folio is counted within the cut, and taken after the cut check so that a refusal uses
    // none.
    std::int64_t folio = 0;
    const std::string taken = NextPawnCutFolio(s, cutId, folio);
    if (!IsOk(taken)) throw EStepFailed(taken);
    const std::string id = s.NewId10();
    // The movement starts with no contract and zero amounts; PayPawnMovement links the contract
    // when the payment is made.
    Exec(s,
         "INSERT INTO *database*.[xx_pelu_contrato_movimientos] ([Id],[Company],[Unidad_negocio],"
         "[Folio],[Id_corte],[Id_usuario],[Fecha],[Hora],[Cargo],[Abono],[Status]) "
         "VALUES (?,?,?,?,?,?,?,?,0,0,0)",
         {id, s.CompanyId(), branch, folio, cutId, userId, when.SQLText(), when.SQLText()});
    out.Id = id;
    out.CutId = cutId;
    out.Folio = folio;
    return "OK";
  });
  if (!IsOk(status)) out = {};
  return status;
}

// Applies a counter payment to an open movement. The movement is locked first and the contract
// second; code that locks both should keep that order, or two events could block each other.
std::string PayPawnMovement(TKVRUserSession& s, const TKVRPawnCounterPayment& in, std::string& refusal,
                            TKVRMoney4& change, double workingDateTime) {
  refusal.clear();
  change = {};
  return InTransaction(s, [&](bool&) -> std::string {
    refusal.clear();
    TKVRQuery m("PawnPaymentMovement");
    const std::string locked =
        LockedRows(s, m, "xx_pelu_contrato_movimientos", {{"Id", in.MovementId}, {"Company", s.CompanyId()}},
                   "Status", {"Status"}, "Pawnshop", "PawnContracts Movimiento");
    if (!IsOk(locked)) throw EStepFailed(locked);
    if (m.IsEmpty()) return "Error: No existe el movimiento";
    // A forged second confirmation finds the movement applied.
    if (IntOf(m, "Status") >= kPawnContractActive) {
      refusal = kPawnMovementApplied;
      return "OK";
    }
    TKVRQuery c("PawnPaymentContract");
    // The order of these tests matters: the status can be read just after LockContract has found
    // the row. A missing contract is a refusal here, not an error as in the pledge events.
    if (in.ContractId.empty() || !LockContract(s, c, in.ContractId) ||
        IntOf(c, "Status") != kPawnContractActive) {
      refusal = kPawnContractNotActive;
      return "OK";
    }
    // The debt is computed afresh under the locks, so the payment is checked against what is owed
    // now and not against what a form showed earlier.
    TKVRPawnContractDue due;
    const std::string owed = Due(s, in.ContractId, workingDateTime, due);
    if (!IsOk(owed)) throw EStepFailed(owed);
    const TKVRPawnPaymentCheck check = PawnCheckPayment(in.Kind, in.Method, in.Typed, due.Required);
    if (!check.Refusal.empty()) {
      refusal = check.Refusal;
      return "OK";
    }
    // The link is written before posting, because ApplyPaymentAndPost is given the movement id and
    // no contract id.
    Exec(s, "UPDATE *database*.[xx_pelu_contrato_movimientos] SET [Id_contrato]=? WHERE [Id]=?",
         {in.ContractId, in.MovementId});
    Taddon_pelu_MovsEmpeno e;
    e.SetKVRUserSession(&s);
    e.WorkingDateTime = workingDateTime;
    e.Concepto = TrimBlanks(in.Kind);
    e.Metodo_pago = TrimBlanks(in.Method);
    e.Referencia = TrimBlanks(in.Reference);
    // The engine gets the amount to apply, not the amount typed, so change handed back is not
    // posted as paid.
    e.Importe_pago = check.Apply;
    const std::string r = e.ApplyPaymentAndPost(in.MovementId);
    // The engine's own words; the transaction rolls back, the movement
    // stays unapproved.
    if (r != "OK") return r;
    // Set after posting succeeds, so a refused or failed payment reports no change to hand out.
    change = check.Change;
    return "OK";
  });
}

}  // namespace kvr
