// A document's road through its statuses as the editor drives it: approval
// (a receipt's and a shipment's inventory preparation, the recalculation,
// the checks, the confirmation, the validation and the status change),
// pre-approval for payment, the paid mark and the cancellation. Every status
// change is a conditional update from the status the event read, so that of
// two sessions (or a session and the process server) one wins and the other
// changes nothing.
#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Money.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "documents/PurchasesSalesEditHelpers.h"
#include "documents/formPurchasesSalesEdit.h"
#include "documents/processInventoryPS.h"
#include "documents/processPurchasesSalesFunctions.h"

namespace kvr {

using namespace web;
using namespace documents_edit;

namespace {

std::string Now() { return TKVRDateTime::Now().SQLText(); }

// Blank text gives an empty string. Otherwise the length is last minus first plus one: in "
// ACEPTO  " the first letter is at 2 and the last at 7, so 6 characters are taken.
std::string Trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// A typed amount: thousands separators and the currency sign are ignored;
// a text that is no number is 0.
TKVRMoney4 TypedAmount(const std::string& text) {
  // "$1,200.50" is reduced to "1200.50" here; other characters stay in the text, so "abc" reaches
  // the parser whole and fails there.
  std::string plain;
  for (char c : text)
    if (c != ',' && c != '$' && c != ' ') plain += c;
  TKVRMoney4 m;
  return TKVRMoney4::TryParse(plain, m) ? m : TKVRMoney4();
}

constexpr const char* kChangedElsewhere = "El documento ya no es editable: otra sesión cambió su estado";

}  // namespace

// ---- approval

void TfrmPurchasesSalesEdit::btnToolBarApproveJQButtonOptionsClick() {
  // A document that is not open ends the click silently; the same question is put again inside the
  // transaction below, against the stored row.
  if (!DocumentOpen()) return;
  // A store that failed asks nothing: what would be approved is not stored.
  if (!RecalcAndPostLine()) return;
  const std::string type = FieldText(dataset1, "Type_Code");
  if (type == "PR" || type == "SS") {
    // The inventory preparation stays whatever the confirmation answers.
    std::string result;
    // Only noted inside the transaction. The message and the reload wait until the block has
    // ended.
    bool stale = false;
    {
      // The stored status is checked and the lines are split under one transaction, and Commit is
      // reached only with an ok result, so a split that reports an error is not committed.
      TKVRDBTransaction tx(KVRUserSession->KVRDatabase().DBConnection());
      if (!StoredDocumentOpen()) {
        stale = true;
      } else {
        TProcessInventoryPS inventory;
        inventory.SetKVRUserSession(KVRUserSession);
        inventory.Name = Name();
        // A receipt is split by its serial numbers: one line of 3 with "A,B,C" becomes three lines
        // of 1, which hold A, B and C. A shipment goes through Split_SS instead.
        result = type == "PR" ? inventory.Split_Identification(HeaderId()) : inventory.Split_SS(HeaderId());
        if (IsOk(result)) tx.Commit();
      }
    }
    if (stale) {
      ShowStoredDocument(kChangedElsewhere);
      return;
    }
    // The split may have replaced lines, so the dataset and the grid's rows are read again before
    // anything else uses them, also when the split reported an error.
    KVRFormEdit.RefreshExtraDataset(2);
    lineRows.Reload();
    if (!IsOk(result)) {
      IWCGJQShowMessage.ShowMessage("Error: " + result);
      return;
    }
  }
  ShowGridTab();
  ShowDocumentTab();
  // A recalculation that fails ends the click before any question is put, so nobody is asked to
  // approve totals that were not computed.
  if (!RecalculateDocument()) return;
  // The totals of the recalculation are what is approved.
  ReloadInEditState(dataset1);
  // Tested after the recalculation. For a receipt the split is already committed by now, so
  // stopping here leaves the split lines in place.
  if (vVerifyDetailsAsCero) {
    IWCGJQShowMessage.ShowMessage("Todas las transacciones deben tener valor");
    return;
  }
  // The project is read only when the company has switched this check on and the type code begins
  // with P or S.
  if (KVRUserSession->ParametersEntityRead("PurchasesSales", "ValidateProjectStatus", "false") == "true" &&
      (type.rfind('P', 0) == 0 || type.rfind('S', 0) == 0)) {
    const std::string closed = KVRUserSession->ParametersEntityRead("Projects", "StatusCloseId", "");
    TKVRQuery project("Project");
    const std::string status =
        KVRUserSession->OpenDataset(&project, "SELECT * FROM *database*.[projects] WHERE [Id]=?", "", "",
                                    Name() + " Project", {FieldText(dataset1, "Project_Id")});
    if (!IsOk(status)) throw std::runtime_error(status);
    // A project that is not found, or one without a status, does not hold up the approval; a
    // failed read does, by the exception above.
    const TField* state = project.IsEmpty() ? nullptr : project.FindField("Status_Project");
    if (state && !state->IsNull() && state->AsString() == closed) {
      IWCGJQShowMessage.ShowMessage("No es posible aprobar el documento ya que el Proyecto está cerrado");
      return;
    }
  }
  // The inherited handler goes on to the question. Its answer comes as a separate event, handled
  // by the next method.
  TfrmTemplateEdit3::btnToolBarApproveJQButtonOptionsClick();
}

// Time may pass between the question and the answer, so the document is read again, tested for
// being open and validated here, and nothing found at the click is relied on.
void TfrmPurchasesSalesEdit::IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() {
  KVRFormEdit.Refresh();
  if (!DocumentOpen()) return;
  const std::string result = ValidateDocument();
  if (result != "OK") {
    IWCGJQShowMessage.ShowMessage(result);
    return;
  }
  PleaseRefreshAfterApprove = true;
  // Read once more after the validation, because ApprovalStatusChange takes the status it starts
  // from out of this dataset.
  KVRFormEdit.Refresh();
  ApprovalStatusChange();
}

void TfrmPurchasesSalesEdit::ApprovalStatusChange() {
  // Approval starts from 0, 1, 7 or 9. Any other status, such as 10 after another session's
  // approval, ends here without a message.
  const int status = StatusOf(dataset1);
  if (status != 0 && status != 1 && status != 7 && status != 9) return;
  // Only from the status read: a session that approved, rejected or
  // cancelled meanwhile wins, and this one writes nothing.
  WriteFromStatus(status, [this] { TfrmTemplateEdit3::IWCGJQShowMessageApproveJQShowMessageOptionsConfirm(); });
}

// Checks the header first and then the lines, and returns the first text that is not "OK". A
// header result that passes IsOk without being exactly "OK" skips the line checks and is returned
// too, and the caller shows it instead of approving.
std::string TfrmPurchasesSalesEdit::ValidateDocument() {
  TprocessPurchasesSalesFunctions checks;
  checks.SetKVRUserSession(KVRUserSession);
  std::string result = checks.ValidatePurchaseMaster(HeaderId());
  if (!IsOk(result)) return result;
  KVRFormEdit.RefreshExtraDataset(2);
  // The ids are copied out and the cursor put back on the first line before the checks run, so the
  // second loop does not depend on the dataset's position.
  std::vector<std::string> lines;
  for (datasetTransactions.First(); !datasetTransactions.Eof(); datasetTransactions.Next())
    lines.push_back(FieldText(datasetTransactions, "Id"));
  datasetTransactions.First();
  for (const auto& id : lines) {
    if (result != "OK") break;
    result = checks.ValidatePurchaseDetail(id);
  }
  return result;
}

// ---- pre-approval for payment

void TfrmPurchasesSalesEdit::btnPreApproveJQButtonOptionsClick() {
  if (!DocumentOpen()) return;
  // Read with the same parser that PreApprove uses for the record, so a typed "abc" is asked about
  // as 0 and recorded as 0.
  const TKVRMoney4 amount = chkApproveWithoutDocs.Checked
                                ? TypedAmount(ediAmountWithoutDocs.Text)
                                : TKVRMoney4::FromDouble(Num(dataset1, "Total_Amount"));
  IWCGJQShowMessagePreApprove.ShowConfirm("Confirma enviar a pago sin aprobación? " + amount.ToText());
}

void TfrmPurchasesSalesEdit::PreApprove() {
  // The answer counts only while the button is still offered.
  if (!btnPreApprove.Enabled || !btnPreApprove.Visible) throw EventRefused("Error: acción no disponible");
  if (!DocumentOpen()) return;
  // Taken before the write starts: the update is conditional on this value, while the lambda below
  // sets Status to 1.
  const int status = StatusOf(dataset1);
  const bool withoutDocs = chkApproveWithoutDocs.Checked;
  const bool written = WriteFromStatus(status, [&] {
    // Written directly: no change-log rows.
    if (!IsEditing(dataset1)) dataset1.Edit();
    dataset1.FieldByName("Treasury_Pre_Approve_Date").SetAsString(Now());
    dataset1.FieldByName("Treasury_Pre_Approve_Amount").SetValue(dataset1.FieldByName("Total_Amount").Value());
    dataset1.FieldByName("Treasury_Pre_Approve_User_Id").SetAsString(KVRUserSession->UserId());
    dataset1.FieldByName("Status").SetAsInteger(1);
    if (withoutDocs) {
      dataset1.FieldByName("Treasury_Pre_Approve_Without_Documents").SetAsInteger(1);
      // Replaces the total set a few lines above: with a total of 116 and a typed 50, the recorded
      // amount is 50.
      dataset1.FieldByName("Treasury_Pre_Approve_Amount").SetAsFloat(TypedAmount(ediAmountWithoutDocs.Text).ToDouble());
    }
    dataset1.Post();
  });
  if (!written) return;
  // The buttons are set from the row as read back. At status 1 the document can still be approved.
  KVRFormEdit.Refresh();
  ButtonsSettings();
  ApplyBusinessKit();
  AlwaysEditMode();
}

// ---- the paid mark

bool TfrmPurchasesSalesEdit::MayMarkPaid() {
  // Status 10 is not enough, 11 is. The dataset is tested first, so a closed or empty one gives
  // false before its status is read.
  return dataset1.Active() && !dataset1.IsEmpty() && StatusOf(dataset1) > 10;
}

void TfrmPurchasesSalesEdit::btnMarkPaidJQButtonOptionsClick() {
  if (StatusOf(dataset1) <= 10) return;
  if (!MayMarkPaid()) throw EventRefused("Error: acción no disponible");
  IWCGJQShowMessagePaid.ShowPrompt("Para marcar como pagada, escribir ACEPTO");
}

void TfrmPurchasesSalesEdit::MarkPaid(const std::string& answer) {
  if (!MayMarkPaid()) throw EventRefused("Error: acción no disponible");
  // The word must match exactly once the blanks around it are gone: "acepto" and "ACEPTO." change
  // nothing and give no message.
  if (Trimmed(answer) != "ACEPTO") return;
  TKVRQuery q("MarkPaid");
  // The statement tests the stored status again, a null counting as 0, so a document that fell
  // back to 10 or lower since it was read is not marked. Status itself is not touched.
  const std::string status = KVRUserSession->ExecuteQuery(
      &q,
      "UPDATE *database*.[purchases_sales_master] SET [Treasury_Paid_Off_User_Overwrite]=1, [Treasury_Paid_Off]=1 "
      "WHERE [Id]=? AND [Company]=? AND COALESCE([Status],0)>10",
      {HeaderId(), KVRUserSession->CompanyId()});
  if (!IsOk(status)) throw std::runtime_error(status);
  KVRFormEdit.Refresh();
}

// ---- cancellation

void TfrmPurchasesSalesEdit::IWCGJQShowMessageCancelJQShowMessageOptionsConfirm() { CancelDocument(); }

// Two ways out: 0 or 9 goes straight to 75, and 70 to 74 goes to 15. A document at 10 matches
// neither, so nothing is written for it.
void TfrmPurchasesSalesEdit::CancelDocument() {
  const int from = StatusOf(dataset1);
  int to = 0;
  if (from == 0 || from == 9)
    to = 75;
  else if (from >= 70 && from <= 74)
    to = 15;
  else
    return;
  TKVRUserSession& s = *KVRUserSession;
  // Taken once, so that the document and its CFDI carry the same moment.
  const std::string when = Now();
  {
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    TKVRQuery header("CancelDocument");
    std::string status = s.ExecuteQuery(
        &header,
        "UPDATE *database*.[purchases_sales_master] SET [Status]=?, [Cancel_User_Id]=?, [Cancel_DateTime]=? WHERE "
        "[Id]=? AND [Company]=? AND COALESCE([Status],0)=?",
        {to, s.UserId(), when, HeaderId(), s.CompanyId(), from});
    if (!IsOk(status)) throw std::runtime_error(status);
    // One row means this session's status was still the stored one. With none, the CFDI is left
    // alone and Commit is not reached.
    if (header.RowsAffected() == 1) {
      // The document's CFDI, the first one found, follows the document.
      TKVRQuery cfdi("CancelDocumentCfdi");
      status = s.OpenDataset(&cfdi,
                             "SELECT [Id],[Unique_Id] FROM *database*.[electronic_invoice] WHERE [Source_Id]=? AND "
                             "[Company]=? ORDER BY [Id]",
                             "", "", Name() + " CancelDocument", {HeaderId(), s.CompanyId()});
      if (!IsOk(status)) throw std::runtime_error(status);
      if (!cfdi.IsEmpty()) {
        TKVRQuery mark("CancelDocumentCfdi");
        // The CFDI takes the document's new status, so a document at 72 leaves both at 15, and its
        // own Unique_Id is copied into Cancel_Folio.
        status = s.ExecuteQuery(&mark,
                                "UPDATE *database*.[electronic_invoice] SET [Status]=?, [Cancel_DateTime]=?, "
                                "[Cancel_Folio]=? WHERE [Id]=?",
                                {to, when, FieldText(cfdi, "Unique_Id"), FieldText(cfdi, "Id")});
        if (!IsOk(status)) throw std::runtime_error(status);
      }
      tx.Commit();
    }
  }
  // Whoever won, the editor shows what is stored.
  if (IsEditing(datasetTransactions)) datasetTransactions.Cancel();
  // Open edits are dropped, the line's first and then the header's, so that the refresh shows the
  // stored row and not values still being typed.
  if (IsEditing(dataset1)) dataset1.Cancel();
  KVRFormEdit.Refresh();
  KVRFormEdit.RefreshExtraDataset(3);
  // Decided from the status just read back, not from the one this session tried to write.
  if (StatusOf(dataset1) >= 10) {
    SetRecordReadOnly(true);
    ReadOnlyMode_ON();
  }
  ButtonsSettings();
  ApplyBusinessKit();
  SetCfdiButtons();
  lineRows.Reload();
}

// ---- the buttons of the workflow at every render

void TfrmPurchasesSalesEdit::SetWorkflowButtons() {
  btnMarkPaid.Enabled = MayMarkPaid();
  auto* name = dynamic_cast<TIWEdit*>(FindComponent("ediPreApproveUserName"));
  if (!name) return;
  name->Text.clear();
  const std::string user = FieldText(dataset1, "Treasury_Pre_Approve_User_Id");
  if (user.empty()) return;
  TKVRQuery q("PreApproveUser");
  // A failed lookup leaves the box empty and raises nothing: the name is for display, and the
  // render goes on without it.
  if (IsOk(KVRUserSession->OpenDataset(&q, "SELECT [Name] FROM *globaldatabase*.[users] WHERE [Id]=?", "", "",
                                     Name() + " PreApproveUser", {user})))
    name->Text = FieldText(q, "Name");
}

}  // namespace kvr
