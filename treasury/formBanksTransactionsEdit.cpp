/*
 * Edits one bank transaction and writes the account lines that follow from it. A new record gets
 * its number and is stored at once; later edits go through the base form. "Agregar" and the
 * confirmed approval both end in WriteLines, which locks the stored header, has
 * PlanBankTransactionLines decide the lines, and inserts them only if none exist. The approval
 * itself is the base form's and runs inside the same transaction. Since WriteLines works from the
 * stored header, pending edits are posted before either path starts.
 */
#include "treasury/formBanksTransactionsEdit.h"

#include <cstdint>
#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVR.Notify.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "treasury/KVRBankTransactionRules.h"
#include "treasury/KVRTreasuryRules.h"

namespace kvr {

using namespace web;

namespace {

// Gives messages one prefix without doubling it: "timeout" becomes "Error: timeout", while "Error:
// No se encontro el registro" stays as it is.
std::string AsError(const std::string& why) { return why.rfind("Error", 0) == 0 ? why : "Error: " + why; }

}  // namespace

TfrmBankTransactionsEdit::TfrmBankTransactionsEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmBankTransactionsEdit") {
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[bank_transaction_master] WHERE *filter*");
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  KVRFormEdit.CurrentIdDataFieldDescription = "Number";
  KVRFormEdit.OnAfterInsert = [this](TKVRIWFormEdit&) { KVRFormEditAfterInsert(); };

  // 0: the lines, with their account's description.
  dsTransactionsBank.SetDataSet(&datasetTransactionsBank);
  auto& lines = KVRFormEdit.ExtraDatasets.Add();
  // The left join keeps a line in the list even when its account is not found; only the
  // description is then missing.
  lines.SQL.SetText(
      "SELECT D.[Id],D.[Bank_account_id],D.[Deposit],D.[Withdrawal],D.[Reference],D.[Line],D.[Status],"
      "A.[Description]\r\nFROM *database*.[bank_transaction_detail] D\r\n"
      "LEFT JOIN *database*.[treasury_our_account] A ON A.[Id]=D.[Bank_account_id]\r\n"
      "WHERE *filter*\r\nORDER BY D.[Withdrawal] DESC, D.[Id]");
  lines.FilterCurRec.SetText("D.[Bank_Transaction_Id]='*currentid*' AND D.[Company]='*company*'");
  lines.Datasource = &dsTransactionsBank;
  // The grid reads from lineRows, so the rows are reloaded each time the lines' dataset opens;
  // otherwise it would go on showing the earlier ones.
  datasetTransactionsBank.AfterOpen = [this](TDataSet&) { lineRows.Reload(); };

  using S = TKVRCatalogueScope;
  AddLabel({"Transaction_type_description", 80, "Treasury_Transaction_Type_Id", "treasury_transaction_types", S::Company});
  AddLabel({"Origin_Account", 100, "Origin_Account", "treasury_our_account", S::Company});
  AddLabel({"Destination_Account", 100, "Destination_Account", "treasury_our_account", S::Company});
  // This label has no catalogue entry like the three above, because its text is derived from the
  // type's code. FillTypeLabel fills it.
  dataset1Labels.AddField("Transaction_type_type", TFieldType::ftString, 20);

  auto& tab = AddTab("tabBankTransaction", "Operaciones Bancarias", /*opensFirst=*/true);
  auto& group = AddGroup(tab, "grpBankTransaction", "Registro Operación");
  BindText(group, "ediNumber", "Number", "Número");
  BindDate(group, "ediDateTime", "DateTime", "Fecha/Hora");
  // Run after a picker's choice. FillLabels handles the catalogue descriptions and FillTypeLabel
  // the derived one, so both are needed to keep the texts in step with the chosen ids.
  auto relabel = [this](formquery::TKVRIWFormQuery&) {
    FillLabels();
    FillTypeLabel();
  };
  BindLabel(group, "txtTransaction_type_description", "Transaction_type_description", "Tipo Transacción");
  AddPicker(group, "selectTransactionType", "TfrmTreasuryTransactionTypesQuery", "Treasury_Transaction_Type_Id")
      .OnAfterSelect = relabel;
  BindLabel(group, "txtTransaction_type_type", "Transaction_type_type", "Tipo");
  BindLabel(group, "txtOrigin_Account", "Origin_Account", "Cuenta Origen");
  AddPicker(group, "SelectOriginAccount", "TfrmTreasuryOurAccountsQuery", "Origin_Account").OnAfterSelect = relabel;
  BindLabel(group, "txtDestination_Account", "Destination_Account", "Cuenta Destino");
  AddPicker(group, "SelectDestinationAccount", "TfrmTreasuryOurAccountsQuery", "Destination_Account")
      .OnAfterSelect = relabel;
  BindMoney(group, "ediTotalAmount", "Total_Amount", "Monto");
  BindEdit(group, "ediReference", "Reference", "Referencia").MaxLength = 80;
  BindMemo(group, "memo2", "Notes", "Notas");

  // The lines' box and tab stay hidden, as the form has them; "Agregar"
  // writes the lines as the approval would.
  boxItemsMenu = &AddGroup(tab, "boxItemsMenu", "Partidas");
  boxItemsMenu->Visible = false;
  btnInsertItems = &Add<TIWButton>("btnInsertItems", boxItemsMenu);
  btnInsertItems->Caption = "Agregar";
  btnInsertItems->OnClick = [this] { btnInsertItemsJQButtonOptionsClick(); };
  WritingButton(*btnInsertItems);
  Add<TIWButton>("btnDeleteItems", boxItemsMenu).Caption = "Quitar";
  TabDetail = &AddTab("TabDetail", "Transacciones");
  TabDetail->Visible = false;
  gridItems = &Add<TIWGrid>("gridItems", TabDetail);
  gridItems->Source = &lineRows;
  gridItems->ShowSearch = false;
  gridItems->Columns = {{"Description", "Cuenta", 200}, AmountColumn("Deposit", "Depósito"), AmountColumn("Withdrawal", "Retiro"), {"Id", "Id", 80}};
  for (auto& c : gridItems->Columns) c.Sortable = c.Searchable = false;
}

// Reads the [Type] code of the chosen transaction type and puts its label into the labels' table.
// IWAppFormRender compares that label to decide whether the origin account is shown, so this must
// run whenever the type changes.
void TfrmBankTransactionsEdit::FillTypeLabel() {
  if (!KVRUserSession) return;
  TKVRMemTable& l = dataset1Labels;
  if (!l.Active()) l.Open();
  std::string type;
  const std::string id = dataset1.Active() ? FieldText(dataset1, "Treasury_Transaction_Type_Id") : std::string();
  if (!id.empty()) {
    TKVRQuery q(Name());
    if (IsOk(KVRUserSession->OpenDataset(&q,
                                       "SELECT [Type] FROM *database*.[treasury_transaction_types] WHERE [Id]=? AND "
                                       "[Company]=?",
                                       "", "", Name() + " FillLabels", {id, KVRUserSession->CompanyId()})) &&
        !q.IsEmpty())
      type = FieldText(q, "Type");
  }
  // With no type chosen the code is empty. The empty id gets past the check below, so even an
  // empty label is written and the text of an earlier choice does not stay.
  const std::string label = BankTransactionTypeLabel(type);
  // Another code keeps the text shown before, as the form always did.
  if (label.empty() && !id.empty()) return;
  // The labels' table holds a single record shared with the other descriptions, so it is edited if
  // present and inserted only when the table is empty. An edit already under way is continued.
  if (!IsEditing(l)) {
    if (l.IsEmpty())
      l.Insert();
    else
      l.Edit();
  }
  l.FieldByName("Transaction_type_type").SetAsString(label);
  l.Post();
}

// Runs on each render. The base form renders first, and the adjustments below then override the
// states and visibility it has set; in the other order they could be lost.
void TfrmBankTransactionsEdit::IWAppFormRender() {
  // An opener of another library asks for it by name.
  if (auto it = OpenedWith.find("vNotEdit"); it != OpenedWith.end() && it->second == "1") vNotEdit = true;
  TfrmTemplateEdit3::IWAppFormRender();
  if (!KVRFormEdit.Started()) return;
  // Needed once for the record the form opens with. Later changes come through the pickers, which
  // refresh the label themselves.
  if (FFirstRender) {
    FFirstRender = false;
    FillTypeLabel();
  }
  // After a failed numbering there is no stored record behind the form, so the actions that would
  // work on one are switched off again on each render.
  if (FNumberingFailed) {
    for (auto* b : {&btnToolBarPost, &btnToolBarDelete, &btnToolBarApprove, &btnToolBarFinish, &btnToolBarReject,
                    &btnToolBarCancel, &btnToolBarCloneMainRecord})
      b->Enabled = false;
    ApplyBusinessKit();
  }
  // Lines once: "Agregar" only while the transaction has none.
  if (btnInsertItems->Enabled && datasetTransactionsBank.Active() && !datasetTransactionsBank.IsEmpty())
    btnInsertItems->Enabled = false;
  // Only a transfer has an origin account. The test is on the label shown, not on the stored code,
  // so a change of that label's wording has to be made here too.
  const bool transfer = FieldText(dataset1Labels, "Transaction_type_type") == "Transferencia";
  for (const char* c : {"lblOrigin_Account", "txtOrigin_Account", "SelectOriginAccount"})
    if (Component* w = FindComponent(c)) w->Visible = transfer;
  if (vNotEdit)
    for (const char* c : {"selectTransactionType", "SelectOriginAccount", "SelectDestinationAccount"})
      if (Component* w = FindComponent(c)) w->Visible = false;
}

// Runs after the form has put a new record into insert state. It assigns the next number, fills
// the defaults and stores the header, so a new transaction exists in the database before the user
// types anything.
void TfrmBankTransactionsEdit::KVRFormEditAfterInsert() {
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string company = s.CompanyId();
  std::string status;
  // The number and the header go together: a failed step stores neither.
  status = NumberAndStore(s, "Bank_Transactions", company, [&](std::int64_t number) {
    dataset1.FieldByName("Number").SetAsInteger(number);
    // A date that was never filled in may read as empty or as "0"; both get the current time, and
    // a date already present is kept.
    if (FieldText(dataset1, "DateTime").empty() || FieldText(dataset1, "DateTime") == "0")
      dataset1.FieldByName("DateTime").SetAsString(TKVRDateTime::Now().SQLText());
    dataset1.FieldByName("Status").SetAsInteger(0);
    if (FieldText(dataset1, "Company").empty()) dataset1.FieldByName("Company").SetAsString(company);
    KVRFormEdit.Post();
  });
  if (!IsOk(status)) {
    // The callback may have failed before or after its Post, so the insert is cancelled only if it
    // is still open.
    if (IsEditing(dataset1)) dataset1.Cancel();
    FNumberingFailed = true;
    App().Notify(NotifyKind::Error, AsError(status));
    return;
  }
  // Reads the record back, so the form shows what was stored.
  KVRFormEdit.Refresh();
}

void TfrmBankTransactionsEdit::btnInsertItemsJQButtonOptionsClick() {
  // What was typed counts: the header is saved first.
  if (IsEditing(dataset1)) {
    if (const std::string st = PostOrDrop(); !IsOk(st)) return App().Notify(NotifyKind::Error, AsError(st));
  }
  WriteLines(false);
}

// The question is asked only after typed changes are stored, because WriteLines reads the header
// from the database. If saving fails, the error is shown and no approval is asked.
void TfrmBankTransactionsEdit::btnToolBarApproveJQButtonOptionsClick() {
  if (IsEditing(dataset1)) {
    if (const std::string st = PostOrDrop(); !IsOk(st)) return App().Notify(NotifyKind::Error, AsError(st));
  }
  TfrmTemplateEdit3::btnToolBarApproveJQButtonOptionsClick();
}

void TfrmBankTransactionsEdit::IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() { WriteLines(true); }

// Writes the account lines and, with approve set, approves the transaction as well. It can end in
// three ways without a commit: an exception, a refusal from the plan, or a base approval that left
// the status unchanged. In each case the lines inserted here are not kept.
void TfrmBankTransactionsEdit::WriteLines(bool approve) {
  if (!KVRUserSession || !dataset1.Active() || dataset1.IsEmpty()) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string id = FieldText(dataset1, "Id"), company = s.CompanyId();
  std::string refusal;
  bool baseRefused = false;
  try {
    // The transaction is opened before the locking read, so the lock lasts until the commit or
    // until this block is left.
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    TKVRQuery q(Name());
    // Locked before it is read: the checks, the lines and the approval see
    // one header, and a second session waits for this one's lines.
    std::string status = LockedRows(s, q, "bank_transaction_master", {{"Id", id}, {"Company", company}}, "Status",
                                    {"Status", "Total_Amount", "Treasury_Transaction_Type_Id", "Origin_Account",
                                     "Destination_Account", "Reference"},
                                    Name(), Name() + " :header");
    if (!IsOk(status)) throw std::runtime_error(status);
    if (q.IsEmpty()) throw std::runtime_error("Error: No se encontro el registro");
    const std::int64_t stored = TreasuryIntegerOf(q.FindField("Status"));
    // Approval acts from 0, 1, 7 or 9 only; lines never come after it.
    const bool open = approve ? (stored == 0 || stored == 1 || stored == 7 || stored == 9) : stored < 10;
    if (!open) throw std::runtime_error("Error: El documento ya no puede modificarse");
    TBankTransactionFacts facts;
    facts.Amount = TreasuryMoneyOf(q.FindField("Total_Amount"));
    const std::string typeId = FieldText(q, "Treasury_Transaction_Type_Id");
    facts.Destination = FieldText(q, "Destination_Account");
    facts.Origin = FieldText(q, "Origin_Account");
    const std::string reference = BankLineReference(FieldText(q, "Reference"));
    TKVRQuery r(Name());
    // Looks a key up within the company and leaves the row in r, where the type's code is read
    // next. An empty key counts as not found without a query; a failed query throws, so it is
    // never taken for a missing row.
    auto found = [&](const char* sql, const std::string& key, const char* what) {
      if (key.empty()) return false;
      const std::string st = s.OpenDataset(&r, sql, "", "", Name() + what, {key, company});
      if (!IsOk(st)) throw std::runtime_error(st);
      return !r.IsEmpty();
    };
    facts.TypeFound = found("SELECT [Type] FROM *database*.[treasury_transaction_types] WHERE [Id]=? AND [Company]=?",
                            typeId, " :type");
    // Must come before the next lookup, which reuses r and replaces its row.
    if (facts.TypeFound) facts.Type = FieldText(r, "Type");
    const char* account = "SELECT [Id] FROM *database*.[treasury_our_account] WHERE [Id]=? AND [Company]=?";
    facts.DestinationFound = found(account, facts.Destination, " :destination");
    // The origin is looked up for transfers only, so for other types OriginFound stays false even
    // when an origin account is stored.
    facts.OriginFound = facts.Type == "Transfer" && found(account, facts.Origin, " :origin");
    const TBankLinesPlan plan = PlanBankTransactionLines(facts);
    // A refusal is not an exception: its text is kept and shown after the form has been refreshed,
    // while the block ends without a commit.
    if (!plan.Refusal.empty()) {
      refusal = plan.Refusal;
    } else {
      // Counted under the header's lock, so two sessions cannot both read zero and each insert a
      // set.
      status = s.OpenDataset(&r, "SELECT COUNT(*) AS [N] FROM *database*.[bank_transaction_detail] WHERE "
                                 "[Bank_Transaction_Id]=? AND [Company]=?",
                             "", "", Name() + " :lines", {id, company});
      if (!IsOk(status)) throw std::runtime_error(status);
      // "Agregar" wrote them already: the approval keeps that one set.
      if (TreasuryIntegerOf(r.FindField("N")) == 0)
        for (const TBankAccountLine& l : plan.Lines) {
          const std::string amount = l.Amount.ToString(4);
          // Each line carries its amount on one side only: a deposit of 100 is stored as Deposit
          // "100.0000" and Withdrawal "0". The insert does not set [Line] or [Status].
          status = s.ExecuteQuery(&r,
                                  "INSERT INTO *database*.[bank_transaction_detail] ([Id],[Company],"
                                  "[Bank_Transaction_Id],[Bank_account_id],[Treasury_Transaction_Type_Id],"
                                  "[Reference],[Deposit],[Withdrawal]) VALUES (?,?,?,?,?,?,?,?)",
                                  {s.NewId10(), company, id, l.Account, typeId, reference,
                                   l.Deposit ? amount : std::string("0"), l.Deposit ? std::string("0") : amount});
          if (!IsOk(status)) throw std::runtime_error(status);
        }
      if (approve) {
        // Reloads the form before the base acts on it, since the record on screen may be older
        // than the row just locked.
        KVRFormEdit.Refresh();
        // The base approval returns no result, so its outcome is read from the status: if 0 was
        // stored and it is still 0, the approval was refused; 10 means it went through.
        TfrmTemplateEdit3::IWCGJQShowMessageApproveJQShowMessageOptionsConfirm();
        // The base said why it did not approve: then no line either.
        baseRefused = TreasuryIntegerOf(dataset1.FindField("Status")) == stored;
      }
      // Without the commit, the lines inserted above are dropped together with the approval when
      // tx goes out of scope.
      if (!baseRefused) tx.Commit();
    }
  } catch (const std::exception& e) {
    const std::string why = DropChanges(e);
    // The failed attempt may have left the form out of step with the database, so record and
    // buttons are brought back to the stored state before the error is shown.
    KVRFormEdit.Refresh();
    ButtonsSettings();
    return App().Notify(NotifyKind::Error, AsError(why));
  }
  KVRFormEdit.Refresh();
  // Index 0 is the lines' dataset, the only extra one this form adds. Reloading it also refills
  // the grid through AfterOpen.
  KVRFormEdit.RefreshExtraDataset(0);
  ButtonsSettings();
  if (!refusal.empty()) return IWCGJQShowMessage.ShowMessage(refusal);
  // Comes after ButtonsSettings, which may have enabled the button again, and applies the same
  // rule as the render: no second set of lines.
  if (datasetTransactionsBank.Active() && !datasetTransactionsBank.IsEmpty()) btnInsertItems->Enabled = false;
}

}  // namespace kvr
