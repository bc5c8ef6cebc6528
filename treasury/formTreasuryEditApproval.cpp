// The treasury editor's approval and cancellation: the fixed checks on the
// stored document, in their order, each failing one an alert that ends the
// approval; the approval itself inside the transaction that checked; the
// cancellation (a draft or an error is cancelled, a processed document asks
// the process server to cancel it).
#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "treasury/formTreasuryEdit.h"

namespace kvr {

using namespace web;

namespace {

constexpr const char* kGrid = "Cuadrícula";
constexpr const char* kTag = "Validate Treasury";

}  // namespace

std::string TfrmTreasuryEdit::ValidateTreasury(const std::string& id) {
  if (!KVRUserSession) return "Error: sin sesión";
  TKVRUserSession& s = *KVRUserSession;
  const std::string company = s.CompanyId();
  TKVRQuery q(kTag);
  // A row of `table` with that id in the company; a failed read counts as none.
  auto exists = [&](const char* table, const std::string& key) {
    if (key.empty()) return false;
    TKVRQuery e(kTag);
    return IsOk(s.OpenDataset(&e, std::string("SELECT [Id] FROM *database*.[") + table + "] WHERE [Id]=? AND [Company]=?",
                            "", "", kTag, {key, company})) &&
           !e.IsEmpty();
  };
  const std::string day = TreasuryDayOf(FieldText(dataset1, "DateTime"));

  // 1. The reporting currency's rate of the document's day.
  std::string reporting;
  if (IsOk(s.OpenDataset(&q, "SELECT [GL_Reporting_Currency_Id] FROM *database*.[legal_entities] WHERE [Id]=?", "", "",
                       kTag, {company})))
    reporting = FieldText(q, "GL_Reporting_Currency_Id");
  if (!reporting.empty()) {
    std::int64_t rate = 0;
    // The day bound as a date: the same row on every server.
    if (!day.empty() &&
        IsOk(s.OpenDataset(&q, "SELECT [Exchange] FROM *database*.[currencies_exchanges] WHERE [Currency]=? AND [Date]=? "
                             "AND [Company]=?",
                         "", "", kTag, {reporting, day, company})) &&
        !q.IsEmpty())
      rate = TreasuryRateMicrosOf(q.FindField("Exchange"));
    if (rate <= 0) return "Error: No se tiene registrado el tipo de cambio de la moneda de reporteo";
  }
  // 2. Something is paid.
  const TTreasuryTotals totals{TreasuryMoneyOf(dataset1.FindField("Treasury_Amount")),
                               TreasuryMoneyOf(dataset1.FindField("Treasury_Amount_Credit_Notes")),
                               TreasuryMoneyOf(dataset1.FindField("Treasury_Amount_InAdvance"))};
  if (totals.AllZero()) return "Error: Total Pago = 0";
  // 3. The period of the document's month is open.
  if (day.empty() ||
      !IsOk(s.OpenDataset(&q, "SELECT [Id] FROM *database*.[gl_open_periods] WHERE [Company]=? AND [Year]=? AND "
                            "[Month]=? AND [Closed]=0",
                        "", "", kTag, {company, day.substr(0, 4), day.substr(5, 2)})) ||
      q.IsEmpty())
    return "Error: El periodo no esta abierto";
  // 4. The stored document; what follows reads it.
  TKVRQuery doc(kTag);
  if (!IsOk(s.OpenDataset(&doc, "SELECT * FROM *database*.[treasury_master] WHERE [Id]=? AND [Company]=?", "", "", kTag,
                        {id, company})) ||
      doc.IsEmpty())
    return "Error: No se encontro el registro";
  // 5. The contact.
  const std::string contact = FieldText(doc, "Customer_Supplier_Contact_Legal_Entity_Id");
  if (contact.empty()) return "Error: No tiene contacto";
  if (!exists("contacts_legal_entities", contact)) return "Error: contacto no existe";
  // 6. The currency; a local one at exactly 1.
  const std::string currency = FieldText(doc, "Currency_Id");
  if (currency.empty()) return "Error: No tiene moneda";
  if (!IsOk(s.OpenDataset(&q, "SELECT [Local_Currency] FROM *database*.[currencies] WHERE [Id]=? AND [Company]=?", "", "",
                        kTag, {currency, company})) ||
      q.IsEmpty())
    return "Error: La moneda no existe";
  if (TreasuryIntegerOf(q.FindField("Local_Currency")) == 1 && TreasuryRateMicrosOf(doc.FindField("Currency_Exchange")) != 1000000)
    return "Error: Tipo de Cambio <> 1";
  // 7. The bank, 8. our account.
  const std::string bank = FieldText(doc, "Treasury_Source_Bank_Id");
  if (bank.empty()) return "Error: No tiene cuenta de banco";
  if (!exists("banks", bank)) return "Error: cuenta de banco no existe";
  const std::string ours = FieldText(doc, "Treasury_Source_Our_Account_Id");
  if (ours.empty()) return "Error: No tiene nuestra cuenta de banco";
  if (!exists("treasury_our_account", ours)) return "Error: nuestra cuenta de banco no existe";
  // 9 and 10. The lines, unless an advance without documents.
  if (FieldText(dataset1, "Treasury_InAdvance") == "1") return "OK";
  TKVRQuery lines(kTag);
  if (!IsOk(s.OpenDataset(&lines,
                        "SELECT [Line],[Purchases_Sales_Id],[Payment_Type],[Credit_Note_Id],"
                        "[Treasury_GL_Account_Receivable_Payable_Id] FROM *database*.[treasury_detail] "
                        "WHERE [Treasury_Id]=? ORDER BY [Line],[Id]",
                        "", "", kTag, {id})) ||
      lines.IsEmpty())
    return "Error: No tiene partidas";
  for (lines.First(); !lines.Eof(); lines.Next()) {
    TTreasuryLineCheck c;
    c.Line = TreasuryIntegerOf(lines.FindField("Line"));
    c.PaymentType = TreasuryIntegerOf(lines.FindField("Payment_Type"));
    const std::string document = FieldText(lines, "Purchases_Sales_Id");
    c.HasDocument = !document.empty();
    c.DocumentExists = exists("purchases_sales_master", document);
    if (c.PaymentType == 1) c.CreditNoteExists = exists("purchases_sales_master", FieldText(lines, "Credit_Note_Id"));
    if (c.PaymentType == 2)
      c.AccountExists = exists("gl_accounts", FieldText(lines, "Treasury_GL_Account_Receivable_Payable_Id"));
    if (const std::string m = TreasuryLineMessage(c); m != "OK") return m;
  }
  return "OK";
}

void TfrmTreasuryEdit::btnToolBarApproveJQButtonOptionsClick() {
  if (HeaderStatus() >= 10) return;
  // Factors that could not be stored are not approved: no question.
  if (!RecalculateDocument()) return;
  ShowItemsTab(kGrid);
  vLastTabItem = kGrid;
  ShowPaymentTab();
  // What the user sees is stored before the question.
  const std::string status = InOpenDocument([this] {
    KVRFormEdit.Post();
    return std::string("OK");
  });
  if (!IsOk(status)) return Fail(status);
  KVRFormEdit.Refresh();
  TfrmTemplateEdit3::btnToolBarApproveJQButtonOptionsClick();
}

void TfrmTreasuryEdit::IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() {
  if (!KVRUserSession) return;
  ApproveInTransaction();
}

void TfrmTreasuryEdit::ApproveInTransaction() {
  TKVRUserSession& s = *KVRUserSession;
  const std::string id = HeaderId(), company = s.CompanyId();
  std::string refusal;
  try {
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    TKVRQuery q(kTag);
    // Locked before it is read: the checks and the approval see one document.
    const std::string status = s.ExecuteQuery(
        &q, "UPDATE *database*.[treasury_master] SET [Status]=[Status] WHERE [Id]=? AND [Company]=?", {id, company});
    if (!IsOk(status)) throw std::runtime_error(status);
    KVRFormEdit.Refresh();
    refusal = ValidateTreasury(id);
    if (refusal == "OK") {
      refusal.clear();
      // The base approves only from 0, 1, 7 or 9 (as the row now reads).
      TfrmTemplateEdit3::IWCGJQShowMessageApproveJQShowMessageOptionsConfirm();
      tx.Commit();
    }
  } catch (const std::exception& e) {
    const std::string why = DropChanges(e);
    KVRFormEdit.Refresh();
    ButtonsSettings();
    return ShowError(why);
  }
  if (!refusal.empty()) {
    KVRFormEdit.Refresh();
    IWCGJQShowMessage.ShowMessage(refusal);
  }
  ApplyStatusToControls();
}

void TfrmTreasuryEdit::IWCGJQShowMessageCancelJQShowMessageOptionsConfirm() { CancelTreasury(); }

void TfrmTreasuryEdit::CancelTreasury() {
  if (!KVRUserSession || !dataset1.Active() || dataset1.IsEmpty()) return;
  if (TreasuryCancelStatus(HeaderStatus()) < 0) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string id = HeaderId(), company = s.CompanyId();
  std::string failure;
  try {
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    TKVRQuery q(Name());
    bool found = false;
    std::int64_t stored = 0;
    std::string status = LockedStatus(s, "treasury_master", id, Name(), found, stored);
    if (!IsOk(status)) throw std::runtime_error(status);
    // The stored status decides: a document the process server moved on
    // meanwhile is cancelled as it now stands, or not at all.
    const int to = found ? TreasuryCancelStatus(stored) : -1;
    if (to >= 0) {
      status = s.ExecuteQuery(&q,
                              "UPDATE *database*.[treasury_master] SET [Status]=?,[Cancel_User_Id]=?,[Cancel_DateTime]=? "
                              "WHERE [Id]=? AND [Company]=?",
                              {to, s.UserId(), TKVRDateTime::Now().SQLText(), id, company});
      if (!IsOk(status)) throw std::runtime_error(status);
      tx.Commit();
    }
  } catch (const std::exception& e) {
    failure = e.what();
  }
  if (IsEditing(datasetTransactions)) datasetTransactions.Cancel();
  KVRFormEdit.Refresh();
  ButtonsSettings();
  ApplyStatusToControls();
  if (!failure.empty()) ShowError(failure);
}

}  // namespace kvr
