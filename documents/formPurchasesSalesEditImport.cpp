// A document made from an earlier one: the origin named by its type and
// number ("SQ123", or "IC" and a company's trade name before it) fills the
// open document's empty header fields and adds its lines; and the clone of
// the whole document.
#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "documents/KVRDocumentRules.h"
#include "documents/PurchasesSalesEditHelpers.h"
#include "documents/addon_ulbo_formPurchasesSalesEdit_Comisiones.h"
#include "documents/formDocumentsLinksSelectionEdit.h"
#include "documents/formPurchasesSalesEditApportionment.h"
#include "documents/formPurchasesSalesEdit.h"
#include "documents/formPurchasesSalesQuery.h"

namespace kvr {

using namespace web;
using namespace documents_edit;

namespace {

// FindOrigin returns this same text for a malformed reference, an unknown company, a missing right
// and a missing document. The callers append what the user typed, so the trailing space matters:
// "SQ99" gives "Error en documento origen SQ99".
constexpr const char* kRefused = "Error en documento origen ";

// Turns a failed status into an exception, so a query that did not open cannot pass for one with
// no rows. Inside a WriteWhileOpen callback the throw also ends the writing at that point.
void Open(TKVRUserSession& s, TKVRQuery& q, const std::string& sql, const TKVRSQLParams& values,
          const std::string& tag) {
  const std::string status = s.OpenDataset(&q, sql, "", "", tag, values);
  if (!IsOk(status)) throw std::runtime_error(status);
}

}  // namespace

// The base form's list comes first and this one adds to it. A new payment, stamping or processing
// column of the master table needs its name here too, and in the test's list of marks.
std::vector<std::string> TfrmPurchasesSalesEdit::ColumnsACopyLeaves() const {
  // A copy is a new draft: none of the origin's approval, payment, stamping
  // or processing marks come with it (a copy of a paid invoice is not paid).
  std::vector<std::string> columns = TfrmTemplateEdit3::ColumnsACopyLeaves();
  for (const char* c : {"Treasury_Paid_Off", "Treasury_Paid_Off_Id", "Treasury_Paid_Off_User_Overwrite",
                        "Treasury_Paid_Payments", "Treasury_Pre_Approve_Date", "Treasury_Pre_Approve_Amount",
                        "Treasury_Pre_Approve_User_Id", "Treasury_Pre_Approve_Without_Documents",
                        "Treasury_Wizard_Id", "Serie_Folio", "Status_Process", "Last_Status", "Unique_Id"})
    columns.emplace_back(c);
  return columns;
}

void TfrmPurchasesSalesEdit::btdocumentsLinksJQButtonOptionsClick() {
  const std::string id = FieldText(dataset1, "Id");
  if (id.empty()) return;
  ShowEditForm(App().CreateForm<TfrmDocumentsLinksSelectionEdit>(), id);
}

void TfrmPurchasesSalesEdit::btnToolBarExtendedIWCGJQToolBarButtons5Click() {
  TfrmTemplateEdit3::btnToolBarExtendedIWCGJQToolBarButtons5Click();
  // The session is tested before it is used, and the add-on counts as off when the parameter is
  // not set.
  if (!KVRUserSession || KVRUserSession->ParametersEntityRead("PurchasesSales", "CommissionAddOn", "off") != "on")
    return;
  const std::string id = FieldText(dataset1, "Id");
  if (id.empty()) return;
  auto& form = App().CreateForm<TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones>();
  ShowEditForm(form, id);
  form.TypeCode = FieldText(dataset1, "Type_Code");
}

void TfrmPurchasesSalesEdit::btnBUapportionmentJQButtonOptionsClick() { OpenApportionment("BU"); }
void TfrmPurchasesSalesEdit::btnPJapportionmentJQButtonOptionsClick() { OpenApportionment("PJ"); }

// Opens the split of the shown line, with "BU" or "PJ" as the mode. It needs an open document and
// a current line, and stops without a message when one of them is missing or the line cannot be
// posted.
void TfrmPurchasesSalesEdit::OpenApportionment(const std::string& mode) {
  if (!DocumentOpen() || !datasetTransactions.Active() || datasetTransactions.IsEmpty()) return;
  // The line as it stands, saved and recalculated; the split computes the
  // lines with its own writes, and the editor reads them and sums the totals
  // again when it shows after it.
  if (!RecalcAndPostLine()) return;
  const std::string line = FieldText(datasetTransactions, "Id");
  if (line.empty()) return;
  PleaseShowSplit = true;
  auto& form = App().CreateForm<TfrmPurchasesSalesEditApportionment>();
  OpenNewForm(form, false);
  form.AuxiliaryType = mode;
  // OpenNewForm is given no id, so the line to split is handed over here, after the form has been
  // opened.
  form.KVRFormEdit.CurrentId = line;
}

void TfrmPurchasesSalesEdit::btnImportDocJQButtonOptionsClick() {
  if (StatusOf(dataset1) >= 10) return;
  IWCGJQShowMessageImport.ShowPrompt("Documento a Importar ejemp: SQ123?", "");
}

// Resolves a parsed reference into `origin` and returns the text of the refusal, or an empty
// string when the import may go on. `origin` is filled step by step, so after a refusal it can be
// half filled and must not be used.
std::string TfrmPurchasesSalesEdit::FindOrigin(const TOriginReference& ref, TOrigin& origin, const std::string& tag) {
  TKVRUserSession& s = *KVRUserSession;
  if (!ref.Acceptable()) return kRefused;
  origin.Company = s.CompanyId();
  if (ref.Intercompany) {
    TKVRQuery company("ImportCompany");
    // Trade names may repeat; the company with the lowest id is taken.
    Open(s, company, "SELECT [Id],[User_Field10] FROM *database*.[legal_entities] WHERE [Trade_Name]=? ORDER BY [Id]",
         {ref.TradeName}, tag);
    if (company.IsEmpty()) return kRefused;
    origin.Company = FieldText(company, "Id");
    origin.Partner = FieldText(company, "User_Field10");
    // Another company's documents only through a security group that holds it.
    TKVRQuery right("ImportCompanyRight");
    Open(s, right,
         "SELECT COUNT(*) AS [N] FROM *database*.[security_group_legal_entities] INNER JOIN "
         "*database*.[security_user_groups] ON [security_user_groups].[Group_Id]=[security_group_legal_entities]."
         "[Group_Id] WHERE [security_user_groups].[User_Id]=? AND [security_group_legal_entities].[Legal_Entity]=?",
         {s.UserId(), origin.Company}, tag);
    // A COUNT gives one row even when nothing matches, so the number is tested and not whether the
    // query is empty.
    if (Num(right, "N") <= 0) return kRefused;
  }
  TKVRQuery found("ImportOrigin");
  // The company is part of the search: number 20 of another company is not found by "SQ20", which
  // looks in the session's company.
  Open(s, found,
       "SELECT [Id],[Status],[Treasury_Paid_Off] FROM *database*.[purchases_sales_master] WHERE [Type_Code]=? AND "
       "[Number]=? AND [Company]=? ORDER BY [Id]",
       {ref.TypeCode, std::to_string(ref.Number), origin.Company}, tag);
  if (found.IsEmpty()) return kRefused;
  origin.Id = FieldText(found, "Id");
  origin.Status = StatusOf(found);
  origin.Paid = Num(found, "Treasury_Paid_Off") != 0;
  TImportSettings settings;
  // The section follows the document that receives the import, not the origin: SQ8 into a PO reads
  // "Purchases", into an SO "Sales". The rfind at position 0 is a test for the first letter.
  const std::string section = DocumentTypeCode().rfind("P", 0) == 0 ? "Purchases" : "Sales";
  // The switch is known under two keys; either one turns it on.
  settings.OrdersPaidOnly = s.ParametersDatabaseRead("Inventory", "ValiKVR.DateUtilsOToSS", "off") == "on" ||
                            s.ParametersDatabaseRead("Inventory", "ValidateSOToSS", "off") == "on";
  settings.CancelledOff = s.ParametersEntityRead(section, "ImportCancelledOff", "false") == "true";
  settings.DraftsOff = s.ParametersEntityRead(section, "ImportDraftsOff", "false") == "true";
  return ImportRefusal(ref, DocumentTypeCode(), origin.Status, origin.Paid, settings);
}

// The stored type wins; the form's own type serves while the record has none.
std::string TfrmPurchasesSalesEdit::DocumentTypeCode() const {
  const std::string stored = FieldText(dataset1, "Type_Code");
  return stored.empty() ? DocumentType() : stored;
}

void TfrmPurchasesSalesEdit::ImportOriginDocument(const std::string& text) {
  if (!KVRUserSession) return;
  const TOriginReference ref = ParseOriginReference(text);
  TOrigin origin;
  std::string refusal = FindOrigin(ref, origin, Name() + ":Clone Record");
  // Checked after the reference, so that a more precise refusal is shown first when both apply.
  if (refusal.empty() && !DocumentOpen()) refusal = kRefused;
  if (!refusal.empty()) {
    App().Notify(NotifyKind::Error, refusal + text);
    return;
  }
  Cloning = true;
  // Lowers the flag on the way out even when an exception passes through; otherwise the editor
  // would go on as if a copy were still running.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{Cloning};
  // The header as the user left it is saved with the import, in the same
  // transaction: all of it is written or none.
  const bool written = WriteWhileOpen([this, &ref, &origin] {
    // Posted before CopyOrigin reads the header from the database, so that fields the user has
    // just filled count as filled and are not taken from the origin.
    if (IsEditing(dataset1)) KVRFormEdit.Post();
    CopyOrigin(ref, origin);
  });
  // Lowered here as well, because the guard lives until the end of the method and the reloading
  // below must not run as part of a copy.
  Cloning = false;
  if (!written) return;
  ShowDocumentTab();
  ShowGridTab();
  // CopyOrigin writes through its own queries, so the editor's header and line rows are read again
  // before editing resumes.
  KVRFormEdit.Start();
  KVRFormEdit.Refresh();
  lineRows.Reload();
  AlwaysEditMode();
  App().Notify(NotifyKind::Success, "Importado");
}

// Runs inside WriteWhileOpen. CopyAsNewRecord fills what is still empty, so the order decides: a
// field set before the call keeps its value, a field cleared before it takes the origin's.
void TfrmPurchasesSalesEdit::CopyOrigin(const TOriginReference& ref, const TOrigin& origin) {
  TKVRUserSession& s = *KVRUserSession;
  const std::string tag = Name() + ":Clone Record";
  const std::string id = HeaderId();
  TKVRQuery source("ImportSource"), target("ImportTarget");
  const char* master = "SELECT * FROM *database*.[purchases_sales_master] WHERE [Id]=?";
  Open(s, source, master, {origin.Id}, tag);
  Open(s, target, master, {id}, tag);
  if (source.IsEmpty() || target.IsEmpty()) throw std::runtime_error(std::string(kRefused));
  target.Edit();
  // The currency and its rate come with the origin's amounts.
  target.FieldByName("Currency_Id").Clear();
  // With both cleared, an origin in "cus" at 20.5 brings the pair over together; clearing one
  // alone could join a currency to another's rate.
  target.FieldByName("Currency_Exchange").Clear();
  // Set before the copy, so that an approved origin's status of 10 does not reach the draft.
  if (TField* f = target.FindField("Status")) f->SetAsInteger(0);
  if (ref.Intercompany) target.FieldByName("Customer_Supplier_Contact_Legal_Entity_Id").SetAsString(origin.Partner);
  // When nothing was copied, Cancel also takes back the clearing of the currency above, and the
  // header stays as stored.
  if (CopyAsNewRecord(source, target))
    target.Post();
  else
    target.Cancel();

  TKVRQuery lines("ImportLines"), added("ImportAdded");
  // The id breaks ties between equal line numbers, so the lines arrive in the same order each
  // time.
  Open(s, lines, "SELECT * FROM *database*.[purchases_sales_detail] WHERE [Purchases_Sales_Id]=? ORDER BY [Line],[Id]",
       {origin.Id}, tag);
  Open(s, added, "SELECT * FROM *database*.[purchases_sales_detail] WHERE [Purchases_Sales_Id]=?", {id}, tag);
  // After the highest stored line, so that a number never comes twice.
  long long line = NextLineNumber();
  for (lines.First(); !lines.Eof(); lines.Next()) {
    added.Append();
    // The line's own id, status, document and number are set before CopyAsNewRecord; set after it,
    // they would come too late to keep the origin's out.
    added.FieldByName("Id").SetAsString(s.NewId10());
    if (TField* f = added.FindField("Status")) f->SetAsInteger(0);
    added.FieldByName("Purchases_Sales_Id").SetAsString(id);
    added.FieldByName("Line").SetAsString(std::to_string(line++));
    if (ref.Intercompany) {
      added.FieldByName("Company").SetAsString(origin.Company);
      added.FieldByName("Auxiliary_Contact_Id").SetAsString(origin.Partner);
    }
    // Ties the new line to the one it came from. Importing the same origin twice gives two lines
    // with the same source id.
    added.FieldByName("Purchases_Detail_Source_Id").SetAsString(FieldText(lines, "Id"));
    CopyAsNewRecord(lines, added);
    added.Post();
  }
}

void TfrmPurchasesSalesEdit::ddwPOJQDropDownOptionsChange() {
  // The chosen order is saved first, so that the prompt's answer imports
  // into what the user sees.
  if (IsEditing(dataset1)) {
    if (!DocumentOpen() || !WriteWhileOpen([this] { KVRFormEdit.Post(); })) return;
    AlwaysEditMode();
  }
  // Read again after the save, so that the number in the prompt belongs to the order just chosen.
  // Without a number the prompt proposes "PO 0".
  KVRFormEdit.RefreshExtraDataset(36);
  if (StatusOf(dataset1) >= 10) return;
  const std::string number = FieldText(*ListDataset(36), "Number");
  IWCGJQShowMessagePOReception.ShowPrompt("Dar recepción a PO", "PO " + (number.empty() ? "0" : number));
}

void TfrmPurchasesSalesEdit::btnSelectPOJQButtonOptionsClick() {
  auto& list = App().CreateForm<TfrmPurchasesSalesQuery>();
  // Field, value and type are three parallel lists: entries at the same position belong together,
  // so they are added in step.
  list.KVRFormQuery.MasterFixFields.Add("Type_Code");
  list.KVRFormQuery.MasterFixFieldsValues.Add("PO");
  list.KVRFormQuery.MasterFixFieldsValuesTypes.Add("S");
  list.KVRFormQuery.QueryFilter.SetText("A.[Company]='*company*' AND A.[Type_Code]='PO'");
  list.SecuritySelfName = "frmPurchasesSalesQueryPO";
  OpenNewForm(list, false);
}

void TfrmPurchasesSalesEdit::gridInventoryJQGridCustomButtons5ClickButton() {
  if (DocumentOpen()) IWCGJQShowMessageImportPR.ShowPrompt("Importar datos PR", "");
}

void TfrmPurchasesSalesEdit::ImportPR_InventoryTransactions(const std::string& text) {
  if (!KVRUserSession) return;
  // With "PR" given here the text holds the number alone: "123" is accepted, "PR123" is refused.
  // The company prefix still works, as in "ICAB130".
  const TOriginReference ref = ParseOriginReference(text, "PR");
  TOrigin origin;
  std::string refusal = FindOrigin(ref, origin, Name() + " ImportPR_InventoryTransactions");
  if (refusal.empty() && !DocumentOpen()) refusal = kRefused;
  if (!refusal.empty()) {
    App().Notify(NotifyKind::Error, refusal + text);
    return;
  }
  Cloning = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{Cloning};
  const bool written = WriteWhileOpen([this, &ref, &origin] {
    TKVRUserSession& s = *KVRUserSession;
    const std::string tag = Name() + ":Clone Record";
    const std::string id = HeaderId();
    TKVRQuery lines("ImportPRLines"), added("ImportPRAdded");
    Open(s, lines,
         "SELECT * FROM *database*.[purchases_sales_inventory] WHERE [Purchases_Sales_Id]=? ORDER BY [Line],[Id]",
         {origin.Id}, tag);
    Open(s, added, "SELECT * FROM *database*.[purchases_sales_inventory] WHERE [Purchases_Sales_Id]=?", {id}, tag);
    // After the highest stored line: a count would repeat a number after a
    // deletion.
    std::int64_t line = NextInventoryLineNumber();
    // A receipt line of 4 pieces worth 1000 becomes a "Cost" line of quantity 1, with 4 and 1000
    // as its originals. Type and quantity are set before CopyAsNewRecord so that the receipt's
    // "In" and 4 stay out; the value is left empty and comes over as 1000.
    for (lines.First(); !lines.Eof(); lines.Next()) {
      added.Append();
      added.FieldByName("Id").SetAsString(s.NewId10());
      added.FieldByName("Line").SetAsString(std::to_string(line++));
      added.FieldByName("Type_Code").SetAsString("Cost");
      added.FieldByName("Quantity").SetAsString("1");
      // The receipt's quantity and value as they were, the cost line's basis.
      const std::string quantity = FieldText(lines, "Quantity"), value = FieldText(lines, "Value");
      added.FieldByName("Quantity_Original").SetAsString(quantity.empty() ? "0" : quantity);
      added.FieldByName("Value_Original").SetAsString(value.empty() ? "0" : value);
      if (TField* f = added.FindField("Status")) f->SetAsInteger(0);
      added.FieldByName("Purchases_Sales_Id").SetAsString(id);
      added.FieldByName("Purchases_Inventory_Id").SetAsString(FieldText(lines, "Id"));
      added.FieldByName("Company").SetAsString(ref.Intercompany ? origin.Company : s.CompanyId());
      CopyAsNewRecord(lines, added);
      added.Post();
    }
  });
  Cloning = false;
  if (!written) return;
  // The header is not written by this import, so reloading the inventory lines is enough.
  ReloadInventoryLines();
  App().Notify(NotifyKind::Success, "Importado");
}

// The answer "no" to the reception prompt. The order was saved before the question was asked, so
// it has to be cleared and saved again.
void TfrmPurchasesSalesEdit::CancelPOReception() {
  if (!DocumentOpen()) return;
  const bool written = WriteWhileOpen([this] {
    if (!IsEditing(dataset1)) dataset1.Edit();
    dataset1.FieldByName("Purchases_Order_Id").Clear();
    KVRFormEdit.Post();
  });
  if (written) AlwaysEditMode();
}

void TfrmPurchasesSalesEdit::IWCGJQShowMessageCloneJQShowMessageOptionsConfirm() {
  TfrmTemplateEdit3::IWCGJQShowMessageCloneJQShowMessageOptionsConfirm();
  // The base form makes the clone; the view is then reloaded for the document the editor now
  // stands on.
  ReloadDocumentView();
}

}  // namespace kvr
