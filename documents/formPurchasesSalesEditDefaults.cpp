// New documents (their number and first values) and the header values that
// follow the chosen contact and currency: the rate, the contact's terms,
// the receivable or payable account and the beneficiary; with the change
// handlers of the editor's drop-downs that start them.
#include <cstdio>
#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/forms/formTemplateQuery3.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "documents/KVRDocumentRules.h"
#include "documents/KVRDocumentTypes.h"
#include "documents/PurchasesSalesEditHelpers.h"
#include "documents/formPurchasesSalesEdit.h"
#include "documents/processPurchasesSalesFunctions.h"

namespace kvr {

using namespace web;
using namespace documents_edit;

namespace {

// Numbers a new document and fills its header, then keeps that header in step with the chosen
// contact, currency and bank account. The insert handler reads the company's defaults first, then
// writes number, header and, for express sales, a first line in one transaction per attempt. Later
// the contact and currency handlers call the filling methods in a fixed order; those read master
// records, write dataset1 and mostly post it themselves. The methods share dataset1 and the
// numbered extra lists, so a list has to be refreshed before its current row is relied on. A
// failed OpenDataset is thrown as std::runtime_error.
std::string DayOf(const std::string& dateTime) { return dateTime.size() >= 10 ? dateTime.substr(0, 10) : dateTime; }

// Adding 86400 seconds lets month and year ends roll over: "2030-01-31" gives "2030-02-01". Text
// that does not parse comes back unchanged, which leaves RateOfDay with an empty range and so no
// rate.
std::string NextDay(const std::string& day) {
  TKVRDateTime d;
  if (!ParseDocumentDateTime(day, d)) return day;
  const TKVRDateTime next = TKVRDateTime::FromSecondsSince2000(d.SecondsSince2000() + 86400);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", next.Year, next.Month, next.Day);
  return buf;
}

}  // namespace

// Empty text clears the field instead of storing an empty string. Callers rely on this to wipe a
// former contact's or account's value by passing on whatever they have read.
void TfrmPurchasesSalesEdit::SetMasterText(const char* field, const std::string& value) {
  TField& f = dataset1.FieldByName(field);
  if (value.empty())
    f.Clear();
  else
    f.SetAsString(value);
}

// Looks up the rate by the document's own date, not today's, so a back-dated document gets the
// rate of its day. Line currencies use the header's date as well.
std::string TfrmPurchasesSalesEdit::RateOfDay(const std::string& currency) {
  const std::string day = DayOf(FieldText(dataset1, "DateTime"));
  TKVRQuery q("Exchange");
  // The range is half open: a rate stamped at any hour of the day counts, one at midnight of the
  // next day does not. When a day has several rates, the ordering puts the earliest first, and
  // that is the one read below.
  const std::string status = KVRUserSession->OpenDataset(
      &q,
      "/*Exchange*/ SELECT [Exchange] FROM *database*.[currencies_exchanges] WHERE [Currency]=? AND [Company]=? "
      "AND [Date]>=? AND [Date]<? ORDER BY [Date], [Id]",
      "", "", Name(), {currency, KVRUserSession->CompanyId(), day, NextDay(day)});
  if (!IsOk(status)) throw std::runtime_error(status);
  const std::string rate = FieldText(q, "Exchange");
  // A day without a rate yields "0", and the callers write that into the exchange field; there is
  // no search back to an earlier day.
  return rate.empty() ? "0" : rate;
}

// ---- a new document

void TfrmPurchasesSalesEdit::KVRFormEditAfterInsert() {
  TKVRUserSession& s = *KVRUserSession;
  // The type supplies the counter column used for numbering below, so it has to be known before
  // anything else is prepared.
  const TKVRDocumentType* type = FindDocumentType(DocumentType());
  if (!type) {
    // No counter to number it from: nothing is written.
    dataset1.Cancel();
    // With the insert cancelled there is no row to edit, so the form is locked before the message
    // appears.
    SetRecordReadOnly(true);
    App().Notify(NotifyKind::Error, kInvalidDocumentType);
    return;
  }
  const std::string company = s.CompanyId();
  // All defaults are read before the numbering loop. The transaction that holds the company's
  // counter stays short, and each retry writes the same values.
  TKVRQuery le("Company");
  std::string status = s.OpenDataset(
      &le,
      "SELECT [Currency_Id], [Treasury_Source_Bank_Account_Id], [Default_Business_Unit_Id] FROM "
      "*database*.[legal_entities] WHERE [Id]=?",
      "", "", Name(), {company});
  if (!IsOk(status)) throw std::runtime_error(status);
  std::string currency = FieldText(le, "Currency_Id");
  // A company without a currency of its own falls back to the one marked as local in its currency
  // table. If that is missing too, Currency_Id ends up cleared.
  if (currency.empty()) {
    TKVRQuery local("LocalCurrency");
    status = s.OpenDataset(&local,
                           "SELECT [Id] FROM *database*.[currencies] WHERE [Company]=? AND [Local_Currency]=1",
                           "", "", Name(), {company});
    if (!IsOk(status)) throw std::runtime_error(status);
    currency = FieldText(local, "Id");
  }
  const std::string account = FieldText(le, "Treasury_Source_Bank_Account_Id");
  std::string bank, accountNumber;
  // Bank and account number stay empty when the company has no default account, and the header
  // fields are then cleared rather than left with old values.
  if (!account.empty()) {
    TKVRQuery our("OurAccount");
    status = s.OpenDataset(&our,
                           "SELECT [Bank_Id], [Account_Number] FROM *database*.[treasury_our_account] WHERE [Id]=? "
                           "AND [Company]=?",
                           "", "", Name(), {account, company});
    if (!IsOk(status)) throw std::runtime_error(status);
    bank = FieldText(our, "Bank_Id");
    accountNumber = FieldText(our, "Account_Number");
  }
  TprocessPurchasesSalesFunctions zone;
  zone.SetKVRUserSession(KVRFormEdit.KVRUserSession());
  // Taken once, converted by the zone helper, so a retry after a wait still stamps the moment the
  // document was begun.
  const TKVRDateTime now = zone.DateTimeZone(TKVRDateTime::Now(), "");

  // The number and the document's row go together: a failure gives the
  // number back. Two sessions numbering at once wait for each other on the
  // company's counter; a server that broke a deadlock between them has the
  // step taken again.
  const bool express = IsSalesDocument(type->Code) && !Cloning &&
                       s.ParametersEntityRead("PurchasesSales", "SI_Express", "off") == "on";
  std::string last;
  // Any failure except a refused event uses up an attempt, not just a deadlock. The first attempt
  // starts without waiting; later ones pause first.
  for (int attempt = 0; attempt < kNumberingAttempts; ++attempt) {
    if (attempt) WaitBeforeNumberingAgain(attempt);
    // The transaction lives for one pass of the loop. Leaving the pass by continue or through a
    // caught error skips Commit, and that is what gives the number back.
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    std::int64_t number = 0;
    last = NextNumber(s, type->CounterColumn, company, number);
    if (!IsOk(last)) continue;
    // A failed attempt can leave the row still being edited; it is then reused and only gets the
    // new number. A row is inserted only when none is open.
    if (!IsEditing(dataset1)) dataset1.Insert();
    dataset1.FieldByName("Number").SetAsInteger(number);
    const std::string stamp = FieldText(dataset1, "DateTime");
    // A date already on the row is kept; only an empty one or "0" is replaced by the present time.
    if (stamp.empty() || stamp == "0") dataset1.FieldByName("DateTime").SetAsString(now.SQLText());
    SetMasterText("Currency_Id", currency);
    // The rate starts at 1 whatever the currency is; UpdateExchanges looks up the real one when
    // the contact or currency changes.
    dataset1.FieldByName("Currency_Exchange").SetAsInteger(1);
    SetMasterText("Treasury_Source_Bank_Id", bank);
    SetMasterText("Treasury_Source_Our_Account_Id", account);
    SetMasterText("Treasury_Source_Bank_Account", accountNumber);
    SetMasterText("Business_Unit_Id", FieldText(le, "Default_Business_Unit_Id"));
    dataset1.FieldByName("Status").SetAsInteger(0);
    try {
      ++FGuardDepth;
      KVRFormEdit.Post();
      if (express) {
        // The first express line is added before Commit, so a failure there also undoes the
        // document and its number. List 2 is reloaded first, now that the header has been posted.
        KVRFormEdit.RefreshExtraDataset(2);
        AddLine();
      }
      --FGuardDepth;
      tx.Commit();
      last = "OK";
      break;
    } catch (const EventRefused&) {
      --FGuardDepth;
      // A refused event is passed on to the caller, not retried: repeating the step would not
      // change a refusal.
      throw;
    } catch (const std::exception& e) {
      --FGuardDepth;
      last = e.what();
      // AddLine may have failed halfway; the open line is dropped so that the next attempt does
      // not start with it.
      if (IsEditing(datasetTransactions)) datasetTransactions.Cancel();
    }
  }
  if (!IsOk(last)) {
    if (IsEditing(dataset1)) dataset1.Cancel();
    SetRecordReadOnly(true);
    // The prefix is added only when the text lacks it: "deadlock" is shown as "Error: deadlock",
    // while a text that already begins with "Error" is shown as it is.
    App().Notify(NotifyKind::Error, last.rfind("Error", 0) == 0 ? last : "Error: " + last);
    return;
  }
  // Reached only after a commit: the form reads the stored row back, returns to editing and then
  // rebuilds the line rows.
  KVRFormEdit.Refresh();
  ReloadInEditState(dataset1);
  lineRows.Reload();
}

// ---- header values that follow the contact and the currency

void TfrmPurchasesSalesEdit::UpdateExchanges() {
  // Comes before the parameter check, so the currency list follows the new choice even where
  // automatic rates are switched off. The local-currency test below reads its current row.
  KVRFormEdit.RefreshExtraDataset(14);
  if (KVRUserSession->ParametersDatabaseRead("PurchasesSales", "UpdateExchanges", "true") == "false") return;
  if (!EnsureEditing()) return;
  TDataSet& currency = *ListDataset(14);
  // The local currency is worth 1 by definition and needs no lookup. This branch does not post; in
  // the two handlers below, FillReceivablePayableAccount follows and posts the header.
  if (Num(currency, "Local_Currency") == 1) {
    dataset1.FieldByName("Currency_Exchange").SetAsInteger(1);
    return;
  }
  const std::string rate = RateOfDay(FieldText(dataset1, "Currency_Id"));
  WriteWhileOpen([&] {
    dataset1.FieldByName("Currency_Exchange").SetAsString(rate);
    KVRFormEdit.Post();
  });
  // Posting ends the edit state, so the header is put back into it for the user.
  AlwaysEditMode();
}

// Expects list 22 to be on the line's currency already, which is why the handler refreshes it
// first. The line is left in edit state, unposted.
void TfrmPurchasesSalesEdit::UpdateLineExchange() {
  if (!datasetTransactions.Active() || datasetTransactions.IsEmpty()) return;
  TDataSet& currency = *ListDataset(22);
  const bool local = Num(currency, "Local_Currency") == 1;
  const std::string rate = local ? "1" : RateOfDay(FieldText(datasetTransactions, "BaseItem_Currency_Id"));
  if (!IsEditing(datasetTransactions)) datasetTransactions.Edit();
  datasetTransactions.FieldByName("BaseItem_Currency_Exchange").SetAsString(rate);
}

// Three rules apply: the currency is taken only if the document has none, payment terms are
// replaced every time, and the SAT codes fill only gaps. A document in "cmx" thus stays in "cmx"
// whatever currency the contact has.
void TfrmPurchasesSalesEdit::FillContactTerms() {
  const std::string id = FieldText(dataset1, "Customer_Supplier_Contact_Legal_Entity_Id");
  if (id.empty()) return;
  TKVRQuery c("Contact");
  const std::string status = KVRUserSession->OpenDataset(
      &c, "SELECT * FROM *database*.[contacts_legal_entities] WHERE [Id]=? AND [Company]=?", "", "", Name(),
      {id, KVRUserSession->CompanyId()});
  if (!IsOk(status)) throw std::runtime_error(status);
  if (c.IsEmpty() || !EnsureEditing()) return;
  if (!FieldText(c, "Currency").empty() && FieldText(dataset1, "Currency_Id").empty())
    SetMasterText("Currency_Id", FieldText(c, "Currency"));
  // These are overwritten even with empty values, so terms of the former contact do not survive a
  // change of contact.
  for (const char* f : {"Payment_Conditions", "Payment_Form", "Payment_Account_Number", "Payment_Method"})
    SetMasterText(f, FieldText(c, f));
  for (const char* f : {"SAT_MetodoPago_Id", "SAT_FormaPago_Id", "SAT_UsoCFDI_Id"})
    if (FieldText(dataset1, f).empty()) SetMasterText(f, FieldText(c, f));
  WriteWhileOpen([this] { KVRFormEdit.Post(); });
  AlwaysEditMode();
}

// The account is looked for in two steps: first the contact's own receivable account (sales) or
// payable account (purchases), then the company's default column for that role and origin. If
// neither gives one, the field is cleared.
void TfrmPurchasesSalesEdit::FillReceivablePayableAccount() {
  if (!DocumentOpen()) return;
  const bool sales = IsSales();
  const std::string id = FieldText(dataset1, "Customer_Supplier_Contact_Legal_Entity_Id");
  std::string account;
  int role = 0;
  bool foreign = false;
  if (!id.empty()) {
    TKVRQuery c("Contact");
    const std::string status = KVRUserSession->OpenDataset(
        &c,
        "SELECT [GL_Account_Receivable], [GL_Account_Payable], [Role_Customer_Debtor], [Role_Supplier_Creditor], "
        "[Local_Foreigner] FROM *database*.[contacts_legal_entities] WHERE [Id]=? AND [Company]=?",
        "", "", Name(), {id, KVRUserSession->CompanyId()});
    if (!IsOk(status)) throw std::runtime_error(status);
    if (!c.IsEmpty()) {
      account = FieldText(c, sales ? "GL_Account_Receivable" : "GL_Account_Payable");
      // Role and origin matter only for the company's default. Without a contact they keep 0 and
      // false, and the column is chosen from those.
      role = static_cast<int>(Num(c, sales ? "Role_Customer_Debtor" : "Role_Supplier_Creditor"));
      foreign = Num(c, "Local_Foreigner") != 0;
    }
  }
  if (account.empty()) {
    // An empty column name means that no default applies. The name comes from
    // ReceivablePayableColumn and goes into the SQL text because a column cannot be a bound
    // parameter, so it must name a column of legal_entities.
    if (const std::string column = ReceivablePayableColumn(sales, role, foreign); !column.empty()) {
      TKVRQuery le("Company");
      std::string company = FieldText(dataset1, "Company");
      // The document's own company decides whose default is used; the session's company stands in
      // only when the row has none.
      if (company.empty()) company = KVRUserSession->CompanyId();
      const std::string status = KVRUserSession->OpenDataset(
          &le, "SELECT [" + column + "] FROM *database*.[legal_entities] WHERE [Id]=?", "", "", Name(), {company});
      if (!IsOk(status)) throw std::runtime_error(status);
      account = FieldText(le, column);
    }
  }
  if (!EnsureEditing()) return;
  // Also when empty: a former contact's account does not stay.
  SetMasterText("GL_Account_Receivable_Payable_Id", account);
  WriteWhileOpen([this] { KVRFormEdit.Post(); });
  AlwaysEditMode();
}

// Without a contact the query is never opened, and the code counts on its fields reading as empty,
// so that the former beneficiary is cleared.
void TfrmPurchasesSalesEdit::FillBeneficiaryFromContact() {
  if (!EnsureEditing()) return;
  const std::string id = FieldText(dataset1, "Customer_Supplier_Contact_Legal_Entity_Id");
  TKVRQuery c("Contact");
  if (!id.empty()) {
    const std::string status = KVRUserSession->OpenDataset(
        &c,
        "SELECT [Treasury_Beneficiary_Bank_Id], [Treasury_Beneficiary_Bank_Account], [Treasury_Beneficiary], "
        "[Tax_Id] FROM *database*.[contacts_legal_entities] WHERE [Id]=? AND [Company]=?",
        "", "", Name() + " Labels", {id, KVRUserSession->CompanyId()});
    if (!IsOk(status)) throw std::runtime_error(status);
  }
  for (const char* f : {"Treasury_Beneficiary_Bank_Id", "Treasury_Beneficiary_Bank_Account", "Treasury_Beneficiary"})
    SetMasterText(f, FieldText(c, f));
  SetMasterText("Treasury_Beneficiary_Tax_Id", FieldText(c, "Tax_Id"));
  WriteWhileOpen([this] { KVRFormEdit.Post(); });
  AlwaysEditMode();
}

// Despite its name this touches no currency: it makes the contact in list 13 the beneficiary, by
// name and tax id. Bank and account stay as they were, and nothing is posted here.
void TfrmPurchasesSalesEdit::ediLocalCurrencyAsyncClick() {
  if (!DocumentOpen() || !EnsureEditing()) return;
  TDataSet& contact = *ListDataset(13);
  SetMasterText("Treasury_Beneficiary", FieldText(contact, "Name"));
  SetMasterText("Treasury_Beneficiary_Tax_Id", FieldText(contact, "Tax_Id"));
}

// ---- change handlers

void TfrmPurchasesSalesEdit::ddwContactsJQDropDownOptionsChange() {
  // The order matters: FillContactTerms may give the document its currency, and UpdateExchanges
  // then needs it to find the rate. The dependent lists in groups 1 and 4 are refreshed after all
  // header values are posted.
  if (!DocumentOpen()) return;
  WriteWhileOpen([this] {
    FillContactTerms();
    UpdateExchanges();
    FillReceivablePayableAccount();
    FillBeneficiaryFromContact();
  });
  KVRFormEdit.RefreshExtraDatasetGroupNo(1);
  KVRFormEdit.RefreshExtraDatasetGroupNo(4);
  AlwaysEditMode();
}

void TfrmPurchasesSalesEdit::ddwCurrencyJQDropDownOptionsChange() {
  if (!DocumentOpen()) return;
  WriteWhileOpen([this] {
    ReloadInEditState(dataset1);
    UpdateExchanges();
    FillReceivablePayableAccount();
  });
  KVRFormEdit.RefreshExtraDataset(14);
  AlwaysEditMode();
}

void TfrmPurchasesSalesEdit::ddwDetailCurrencyJQDropDownOptionsChange() {
  KVRFormEdit.RefreshExtraDataset(22);
  UpdateLineExchange();
}

// Posts the related row of list 5 only while it is being edited; otherwise there is nothing to
// save.
void TfrmPurchasesSalesEdit::ddwTransUUIDJQDropDownOptionsChange() {
  TDataSet* related = ListDataset(5);
  if (related && related->Active() && IsEditing(*related) && DocumentOpen())
    WriteWhileOpen([related] { related->Post(); });
}

// With no account chosen the query stays unopened and both bank fields are cleared. The header is
// not posted here, only left in edit state.
void TfrmPurchasesSalesEdit::selectOurAccountAfterSelect() {
  const std::string id = FieldText(dataset1, "Treasury_Source_Our_Account_Id");
  TKVRQuery our("OurAccount");
  if (!id.empty()) {
    const std::string status = KVRUserSession->OpenDataset(
        &our, "SELECT [Bank_Id], [Account_Number] FROM *database*.[treasury_our_account] WHERE [Id]=? AND [Company]=?",
        "", "", Name() + " Labels", {id, KVRUserSession->CompanyId()});
    if (!IsOk(status)) throw std::runtime_error(status);
  }
  if (!EnsureEditing()) return;
  SetMasterText("Treasury_Source_Bank_Id", FieldText(our, "Bank_Id"));
  SetMasterText("Treasury_Source_Bank_Account", FieldText(our, "Account_Number"));
  KVRFormEdit.RefreshExtraDataset(38);
  KVRFormEdit.RefreshExtraDataset(39);
}

// ---- the lines' group codes

void TfrmPurchasesSalesEdit::ddwGroupCodeDet01DataLinkFilterDataSet(Component* Sender, TDataSet* ADataSet,
                                                                    std::string& ATerm) {
  auto* d = dynamic_cast<TIWCGDropDownDataLink*>(Sender);
  // The data link's field name tells which group code is filtered, so any other kind of sender is
  // ignored.
  if (!d) return;
  const bool global = KVRUserSession->ParametersEntityRead("Global", "GlobalDetailGroupCodes", "false") == "true";
  DropDownFilter(Sender, ADataSet, ATerm, LineGroupCodeKind(vGroupCodePrefix, d->FieldName(), global));
}

// Uses the same rule as the drop-down filter, with the button's OnClickCondition in place of the
// field name. The two must agree for the catalogue to show the codes that the drop-down offers.
void TfrmPurchasesSalesEdit::btnCatalogGroupCodesDet01JQButtonOptionsClick(TKVRConditionButton& Sender) {
  KVRFormEdit.RefreshExtraDataset(33);
  const bool global = KVRUserSession->ParametersEntityRead("Global", "GlobalDetailGroupCodes", "false") == "true";
  OpenGroupCodes(LineGroupCodeKind(vGroupCodePrefix, Sender.OnClickCondition, global));
}

}  // namespace kvr
