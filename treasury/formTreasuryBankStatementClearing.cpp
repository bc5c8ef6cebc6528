/*
 * Matches the lines of a bank statement with sales and purchase documents, then approves or clears
 * them. Choosing a line in the first tab sets FLineId, and the second tab shows that line, its
 * candidate documents and its links. Handlers that write go through WithOpenLine, which locks the
 * line, reads it again and commits if the write succeeds. Afterwards the handlers reload from the
 * database, so the screen shows what was stored even when a change was refused. Approving and
 * clearing ask first and do their work in the confirm handler.
 */
#include "treasury/formTreasuryBankStatementClearing.h"

#include <initializer_list>
#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVR.Notify.h"
#include "core/forms/functionsSarvik.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "treasury/KVRBankStatementRules.h"
#include "treasury/KVRTreasuryRules.h"

namespace kvr {

using namespace web;

namespace {

// Prefixes a message once: "timeout" becomes "Error: timeout", while "Error: El contacto no
// existe" stays as it is. So a status may pass through here more than once, as happens when
// WithOpenLine has caught an exception and Failed reports it.
std::string AsError(const std::string& why) {
  return why.rfind("Error", 0) == 0 ? why : "Error: " + why;
}

// Not a message but a mark passed back as a status: the write was not done and Failed is to stay
// silent. kAlreadyLinked is compared as a whole string too, so neither may be altered on its way
// out of WithOpenLine.
constexpr const char* kLocked = "locked";
constexpr const char* kAlreadyLinked = "El documento ya esta vinculado ";
// The link that books a difference instead of a document.
constexpr const char* kAdjusted = "Adjusted";

// The documents a line may take: its company, kind and contact, processed
// (70 to 73) and not paid off; an empty Treasury_Paid_Off is not paid off.
constexpr const char* kCandidates =
    "A.[Company]=? AND A.[Type_Code]=? AND A.[Customer_Supplier_Contact_Legal_Entity_Id]=? AND "
    "A.[Status]>=70 AND "
    "A.[Status]<74 AND COALESCE(A.[Treasury_Paid_Off],0)<>1";

// Takes a copy of the column and returns it without sorting or searching. The grids of the edit
// form read datasets whose statements have a fixed ORDER BY, so there is no filter or order for
// the user to change.
GridColumn Plain(GridColumn c) {
  c.Sortable = c.Searchable = false;
  return c;
}

}  // namespace

TfrmTreasuryBankStatementClearingQuery::TfrmTreasuryBankStatementClearingQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmTreasuryBankStatementClearingQuery") {
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* [Description],[Account_Number],[Id]\r\nFROM "
      "*database*.[treasury_our_account]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  KVRFormQuery.QueryFilter.SetText("[Company]='*company*'");
  KVRFormQuery.QueryFastOrderByValue = "[Description]";
  // The accounts themselves are master data's.
  OffersAdd = false;
  tabDataGrid.Caption = "Nuestras Cuentas";
  gridDataQuery.Columns = {{"Description", "Descripción", 220},
                           {"Account_Number", "Número Cuenta", 140},
                           {"Id", "Id", 80}};
}

// The key of the selected account becomes the current record of the editor, whose dataset1 then
// supplies the account Id to the statement queries.
void TfrmTreasuryBankStatementClearingQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmTreasuryBankStatementClearingEdit>());
}

// Builds the whole screen: the account's two texts, then a tab with the statement lines and a tab
// with the detail of one line. Order matters in places. The statement page is added before the
// detail page, and the handlers count on them being pages 0 and 1. The loop that asks for letters
// dereferences the control pointers, so it has to stay after the last of them is created.
TfrmTreasuryBankStatementClearingEdit::TfrmTreasuryBankStatementClearingEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmTreasuryBankStatementClearingEdit") {
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[treasury_our_account] WHERE *filter*");
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  // The texts of the detail group are bound to this source, so they follow the cursor of
  // datasetStatement. Whoever moves that cursor changes the line shown; ShowDetail and
  // LoadStatement place it on the chosen line.
  dsStatement.SetDataSet(&datasetStatement);
  // The account is master data's: this form writes its lines only.
  SetRecordReadOnly(true);

  auto& tab = AddTab("tabClearingMain", "Compensaciones- Clearing", /*opensFirst=*/true);
  BindText(tab, "ediAccountDescription", "Description", "Cuenta");
  BindText(tab, "ediAccount_Number", "Account_Number", "Número Cuenta");
  tabClearing = &Add<TIWTabs>("tabClearing", &tab);
  auto& statement = Add<TIWTabPage>("tabStatement", tabClearing);
  statement.Caption = "Estado de cuenta";
  auto& detail = Add<TIWTabPage>("tabStatementDetail", tabClearing);
  detail.Caption = "Detalle";
  tabClearing->OnChange = [this] { tabClearingJQTabOptionsSelect(); };

  auto& grid = AddGroup(statement, "grpStatementGrid", "Cuadricula");
  gridStatement = &Add<TIWGrid>("gridStatement", &grid);
  gridStatement->Source = &statementRows;
  gridStatement->ShowSearch = false;
  GridColumn st{"Status", "St", 40};
  st.ImageFor = GridStatusImage;
  gridStatement->Columns = {Plain(st),
                            Plain({"Clearing", "CL", 40}),
                            Plain({"DateTime", "Fecha", 130}),
                            Plain({"Description", "Descripción", 240}),
                            Plain({"Document", "Documento", 110}),
                            Plain(AmountColumn("Deposit", "Depósito", 110)),
                            Plain(AmountColumn("Withdrawal", "Retiro", 110)),
                            Plain(AmountColumn("Balance", "Saldo", 120)),
                            Plain({"Type_Doc", "Tipo Docto.", 60}),
                            Plain({"contact_name", "Contacto", 200}),
                            Plain({"Id", "Id", 80})};
  gridStatement->Buttons = {{"edit", "", "pencil", "Editar Registro"}};
  // The flag goes to the last button in the list, the edit button just assigned. Adding another
  // one after it would move the flag to that button.
  gridStatement->Buttons.back().NeedsSelection = true;
  gridStatement->OnButtonClick = [this](const std::string& b) {
    if (b == "edit") gridDataQueryJQGridNavEditFunc();
  };
  gridStatement->OnDblClickRow = [this] { gridDataQueryJQGridNavEditFunc(); };

  auto& line = AddGroup(detail, "grpDetail", "Detalle");
  BindText(line, "txtDateTime", "DateTime", "Fecha", &dsStatement);
  BindText(line, "txtDescription", "Description", "Descripción", &dsStatement);
  BindText(line, "txtDocument", "Document", "Documento", &dsStatement);
  BindText(line, "txtDeposit", "Deposit", "Depósito", &dsStatement);
  BindText(line, "txtWithdrawal", "Withdrawal", "Retiro", &dsStatement);
  BindText(line, "txtBalance", "Balance", "Saldo", &dsStatement);
  auto& typeLabel = Add<TIWLabel>("lblType_Doc", &line);
  typeLabel.Caption = "Tipo Documento";
  cboType_Doc = &Add<TIWComboBox>("IWCGJQDropDown1", &line);
  cboType_Doc->Items = {{"SI", "SI"}, {"PI", "PI"}};
  cboType_Doc->OnChange = [this] { cboType_DocChange(); };
  auto& contactLabel = Add<TIWLabel>("lblContacts", &line);
  contactLabel.Caption = "Contacto";
  ddwContacts = &Add<TIWComboBox>("ddwContacts", &line);
  ddwContacts->MinimumInputLength = 3;
  ddwContacts->OnSearch = [this](const std::string& term) { ddwContactsSearch(term); };
  ddwContacts->OnChange = [this] { ddwContactsJQDropDownOptionsChange(); };
  auto& clear = Add<TIWButton>("btnClear", &line);
  clear.Caption = "Clarear sin vincular";
  clear.OnClick = [this] { btnClearJQButtonOptionsClick(); };

  auto& pending = AddGroup(detail, "grpDocuments", "Documentos Pendientes");
  gridDocuments = &Add<TIWGrid>("gridDocuments", &pending);
  gridDocuments->Source = &documentRows;
  gridDocuments->ShowSearch = false;
  gridDocuments->Columns = {Plain({"Type_Code", "Tipo", 50}),
                            Plain({"Number", "Número", 70}),
                            Plain({"DateTime", "Fecha", 130}),
                            Plain({"Description", "Descripción", 220}),
                            Plain(AmountColumn("Total_Amount", "Total", 110)),
                            Plain({"Our_Reference", "Ntra. Ref.", 100}),
                            Plain({"Your_Reference", "Su Ref.", 100}),
                            Plain({"Id", "Id", 80})};

  auto& linked = AddGroup(detail, "grpStatementLink", "Documentos Vinculados");
  gridStatementLink = &Add<TIWGrid>("gridStatementLink", &linked);
  gridStatementLink->Source = &linkRows;
  gridStatementLink->ShowSearch = false;
  gridStatementLink->Columns = {Plain({"Type_Code", "Tipo", 60}),
                                Plain({"Number", "Número", 70}),
                                Plain({"DateTime", "Fecha", 130}),
                                Plain({"Description", "Descripción", 220}),
                                Plain(AmountColumn("Total_Amount", "Total", 110)),
                                Plain({"Our_Reference", "Ntra. Ref", 100}),
                                Plain({"Your_Reference", "Su Ref.", 100}),
                                Plain(AmountColumn("Clearing_Amount", "Monto Aplicado", 120)),
                                Plain({"Id", "Id", 80}),
                                Plain({"Treasury_Bank_Statement_Id", "TI", 80})};
  // The chosen link's applied amount, changed in its box.
  gridStatementLink->OnSelectRow = [this] {
    // Cleared first, so that the box doesn't keep the amount of the link chosen before when the
    // new key isn't found.
    ediClearing_Amount->Text.clear();
    if (datasetStatementLink.Active() &&
        datasetStatementLink.Locate("Id", {gridStatementLink->SelectedKey},
                                    TLocateOptions{true, false}))
      ediClearing_Amount->Text =
          TreasuryMoneyOf(datasetStatementLink.FindField("Clearing_Amount")).ToString(2);
  };
  ediClearing_Amount = &AddEdit(linked, "ediClearing_Amount", "Monto Aplicado");
  ediClearing_Amount->OnChange = [this] { gridStatementLinkJQGridOptionsAfterSaveCell(); };
  lblLinksTotal = &Add<TIWLabel>("lblLinksTotal", &linked);

  auto& actions = AddGroup(detail, "grpActions", "Acciones");
  // This helper holds a reference to the local name actions, so it may be used inside the
  // constructor only. The click handlers given to it capture just the form and can outlive it.
  auto button = [this, &actions](const char* name, const char* caption,
                                 std::function<void()> click) {
    auto& b = Add<TIWButton>(name, &actions);
    b.Caption = caption;
    b.OnClick = std::move(click);
  };
  button("btnLink", "Vincular", [this] { btnImportDocJQButtonOptionsClick(); });
  button("btnUnLink", "Desvinc", [this] { btnDelLinkJQButtonOptionsClick(); });
  button("btnApprove", "Aprobar", [this] { btnApproveJQButtonOptionsClick(); });
  button("btnAdjust", "Ajustar", [this] { btnAdjustJQButtonOptionsClick(); });

  // Creates a question with its two captions. Cancelling merely notifies; nothing has to be
  // undone, because nothing is written until the confirm handler runs.
  auto dialog = [this](const char* name, const char* ok, std::function<void()> confirm) {
    auto& m = Add<TIWMessageBox>(name);
    m.OkCaption = ok;
    m.CancelCaption = "Cancelar";
    m.OnConfirm = std::move(confirm);
    m.OnCancel = [this] { App().Notify(NotifyKind::Information, "Operacion cancelada"); };
    return &m;
  };
  IWCGJQShowMessageAdjust = dialog("IWCGJQShowMessageAdjust", "Ajustar", [this] {
    IWCGJQShowMessageAdjustJQShowMessageOptionsConfirm();
  });
  IWCGJQShowMessageClear = dialog("IWCGJQShowMessageClear", "Clarear",
                                  [this] { IWCGJQShowMessageClearJQShowMessageOptionsConfirm(); });
  IWCGJQShowMessageApproveLine = dialog("IWCGJQShowMessageApproveLine", "Aprobar",
                                        [this] { IWCGJQShowMessageApproveLineConfirm(); });
  // Everything that changes a line, its links or its status asks the edit
  // letter: the line's boxes, its buttons and their questions.
  for (Component* c : std::initializer_list<Component*>{
           cboType_Doc, ddwContacts, &clear, ediClearing_Amount, &actions, IWCGJQShowMessageAdjust,
           IWCGJQShowMessageClear, IWCGJQShowMessageApproveLine})
    NeedsLetters(*c, "E");
}

// Until the edit form has started there is no account to work with, so the rest is skipped and
// FFirstRender stays true for a later render. The toolbar buttons are disabled after the base
// render on each pass, so that its own settings don't prevail. The statement is loaded once here;
// later loads come from the handlers.
void TfrmTreasuryBankStatementClearingEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  if (!KVRFormEdit.Started()) return;
  for (auto* b : {&btnToolBarPost, &btnToolBarDelete, &btnToolBarApprove, &btnToolBarFinish,
                  &btnToolBarReject, &btnToolBarCancel, &btnToolBarCloneMainRecord})
    b->Enabled = false;
  ApplyBusinessKit();
  if (FFirstRender) {
    FFirstRender = false;
    LoadStatement();
  }
  ActionsFollowLine();
}

void TfrmTreasuryBankStatementClearingEdit::ActionsFollowLine() {
  // What writes is offered on an open line only (and to holders of its
  // letter); the question of "Clarear sin vincular" is asked for any shown
  // line.
  TLine shown;
  // The status is read from the database, not from the grid, so a line closed by another session
  // loses its buttons at the next render. With no line chosen the query is not run.
  const bool open = !FLineId.empty() && ReadLine(shown) && StatementLineOpen(shown.Status);
  for (const char* name : {"btnLink", "btnUnLink", "btnApprove", "btnAdjust"})
    if (auto* b = dynamic_cast<TIWButton*>(FindComponent(name))) b->Enabled = open;
  // The button stays enabled on a closed line, but its confirm handler goes through WithOpenLine
  // and writes nothing there. ApplyLetters must come last: the assignments here look at the line
  // alone and would otherwise enable controls that the user's letters withhold.
  if (auto* b = dynamic_cast<TIWButton*>(FindComponent("btnClear"))) b->Enabled = !FLineId.empty();
  cboType_Doc->Enabled = ddwContacts->Enabled = ediClearing_Amount->Enabled = open;
  ApplyLetters();
}

// Reads the chosen line as stored now. Id, company and account must all match, so a key belonging
// to another account or company counts as no line. A false result leaves `line` untouched, which
// ShowDetail relies on when it goes on with an empty type. A failed query also gives false,
// without a message.
bool TfrmTreasuryBankStatementClearingEdit::ReadLine(TLine& line) {
  if (!KVRUserSession || FLineId.empty()) return false;
  TKVRQuery q(Name());
  const std::string status = KVRUserSession->OpenDataset(
      &q,
      "SELECT [Id],[Company],[Status],[Deposit],[Withdrawal],[Type_Doc],"
      "[Customer_Supplier_Contact_Legal_Entity_Id] FROM *database*.[treasury_bank_statement] WHERE "
      "[Id]=? AND "
      "[Company]=? AND [Bank_Account_Id]=?",
      "", "", Name() + " :line", {FLineId, KVRUserSession->CompanyId(), FieldText(dataset1, "Id")});
  if (!IsOk(status) || q.IsEmpty()) return false;
  line.Id = FieldText(q, "Id");
  line.Company = FieldText(q, "Company");
  line.TypeDoc = FieldText(q, "Type_Doc");
  line.Contact = FieldText(q, "Customer_Supplier_Contact_Legal_Entity_Id");
  line.Status = TreasuryIntegerOf(q.FindField("Status"));
  line.Amount = StatementLineAmount(TreasuryMoneyOf(q.FindField("Deposit")),
                                    TreasuryMoneyOf(q.FindField("Withdrawal")));
  return true;
}

// The frame for all writes of this form. It opens a transaction, locks the line, checks that it is
// still open and runs `write` with the line just read. Commit is reached when `write` returns an
// ok status; any other status leaves before it and goes to the caller unchanged. Exceptions become
// an error text, so callers have a single result to look at. `write` may use `line.Id` alone as
// its key, because company and account were already checked.
std::string TfrmTreasuryBankStatementClearingEdit::WithOpenLine(
    const std::function<std::string(TKVRUserSession&, TKVRQuery&, const TLine&)>& write) {
  if (!KVRUserSession || FLineId.empty()) return kLocked;
  TKVRUserSession& s = *KVRUserSession;
  try {
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    TKVRQuery q(Name());
    const TKVRSQLParams key{FLineId, s.CompanyId(), FieldText(dataset1, "Id")};
    // The line locked first, so that two sessions act on it one after the
    // other and each sees what the other left.
    std::string status = s.ExecuteQuery(&q,
                                        "UPDATE *database*.[treasury_bank_statement] SET "
                                        "[Status]=[Status] WHERE [Id]=? AND [Company]=? AND "
                                        "[Bank_Account_Id]=?",
                                        key);
    if (!IsOk(status)) throw std::runtime_error(status);
    TLine line;
    // The update above succeeds even if it matches no row, so a missing line is noticed here.
    // Reading before the lock would not do: another session could close the line between the check
    // and the write.
    if (!ReadLine(line) || !StatementLineOpen(line.Status)) return kLocked;
    status = write(s, q, line);
    if (!IsOk(status)) return status;
    tx.Commit();
    return "OK";
  } catch (const std::exception& e) {
    return AsError(e.what());
  }
}

// Adds nothing to the database: it collects the applied amounts of the line's links and leaves the
// arithmetic to ClearingDifference. `difference` is set just when the result is OK. The rows held
// by `q` are replaced, so a caller must have finished with them. Called inside WithOpenLine, it
// works on links that can't be changed meanwhile through this form.
std::string TfrmTreasuryBankStatementClearingEdit::Difference(TKVRUserSession& s, TKVRQuery& q,
                                                              const TLine& line,
                                                              TKVRMoney4& difference) {
  const std::string status =
      s.OpenDataset(&q,
                    "SELECT [Clearing_Amount] FROM *database*.[treasury_bank_statement_link] WHERE "
                    "[Treasury_Bank_Statement_Id]=? AND [Company]=?",
                    "", "", Name() + " :applied", {line.Id, line.Company});
  if (!IsOk(status)) return status;
  std::vector<TKVRMoney4> applied;
  for (q.First(); !q.Eof(); q.Next())
    applied.push_back(TreasuryMoneyOf(q.FindField("Clearing_Amount")));
  difference = ClearingDifference(line.Amount, applied);
  return "OK";
}

// Takes the result of WithOpenLine directly. Success and kLocked pass without a message; for a
// line that is no longer open, the reload that follows in the handlers is the user's only sign
// that nothing was written.
void TfrmTreasuryBankStatementClearingEdit::Failed(const std::string& status) {
  if (status == kLocked || IsOk(status)) return;
  App().Notify(NotifyKind::Error, AsError(status));
}

// Loads the lines oldest first. Reopening the dataset loses its position, so the cursor is put
// back on the chosen line; without that the detail texts would show a different line after a
// change of type or contact.
void TfrmTreasuryBankStatementClearingEdit::LoadStatement() {
  if (!KVRUserSession) return;
  const std::string status = KVRUserSession->OpenDataset(
      &datasetStatement,
      "SELECT S.*,CONCAT_WS(' |',C.[Tax_Id],C.[Name]) AS [contact_name] FROM "
      "*database*.[treasury_bank_statement] S\r\n"
      "LEFT JOIN *database*.[contacts_legal_entities] C ON "
      "C.[Id]=S.[Customer_Supplier_Contact_Legal_Entity_Id]\r\n"
      "WHERE S.[Bank_Account_Id]=? AND S.[Company]=?\r\nORDER BY S.[DateTime],S.[Id]",
      "", "", Name() + " :statement", {FieldText(dataset1, "Id"), KVRUserSession->CompanyId()});
  if (!IsOk(status)) App().Notify(NotifyKind::Error, AsError(status));
  statementRows.Reload();
  if (!FLineId.empty() && datasetStatement.Active())
    datasetStatement.Locate("Id", {FLineId}, TLocateOptions{true, false});
}

// Lists the documents that fit the stored type and contact of the line, so it has to run again
// after either changes. The parameters follow the order of the marks in kCandidates: company,
// type, contact. For example, a document at status 73 with a null Treasury_Paid_Off is listed, and
// one at status 74 is not. The links are reloaded as well, so callers need one call for both
// grids.
void TfrmTreasuryBankStatementClearingEdit::FillFilterDocuments() {
  if (!KVRUserSession) return;
  TLine line;
  const bool shown = ReadLine(line);
  // Values of the line reach the statement bound; without a line, none.
  std::string status = KVRUserSession->OpenDataset(
      &datasetDocuments,
      std::string(
          "SELECT A.[Id],A.[Type_Code],A.[Number],A.[DateTime],A.[Description],A.[Total_Amount],"
          "A.[Treasury_Paid_Payments],A.[Our_Reference],A.[Your_Reference] FROM "
          "*database*.[purchases_sales_master] A WHERE ") +
          kCandidates + " ORDER BY A.[DateTime],A.[Number]",
      "", "", Name() + " FillFilterDocuments",
      {shown ? line.Company : std::string("\x01"), line.TypeDoc, line.Contact});
  if (!IsOk(status)) App().Notify(NotifyKind::Error, AsError(status));
  documentRows.Reload();
  LoadLinks();
}

// The join is a LEFT JOIN because a link made by adjusting points to no document. Its
// purchases_sales_id, "Adjusted", then takes the place of the missing type code in the grid, while
// number, date and total stay empty.
void TfrmTreasuryBankStatementClearingEdit::LoadLinks() {
  if (!KVRUserSession) return;
  const std::string status = KVRUserSession->OpenDataset(
      &datasetStatementLink,
      "SELECT L.[Id],L.[purchases_sales_id],L.[Clearing_Amount],L.[Treasury_Bank_Statement_Id],"
      "COALESCE(A.[Type_Code],L.[purchases_sales_id]) AS "
      "[Type_Code],A.[Number],A.[DateTime],A.[Description],"
      "A.[Total_Amount],A.[Our_Reference],A.[Your_Reference] FROM "
      "*database*.[treasury_bank_statement_link] L\r\n"
      "LEFT JOIN *database*.[purchases_sales_master] A ON A.[Id]=L.[purchases_sales_id]\r\n"
      "WHERE L.[Treasury_Bank_Statement_Id]=? AND L.[Company]=?\r\nORDER BY A.[DateTime],L.[Id]",
      "", "", Name() + " :links", {FLineId, KVRUserSession->CompanyId()});
  if (!IsOk(status)) App().Notify(NotifyKind::Error, AsError(status));
  linkRows.Reload();
  // The total is summed from the loaded rows, and the loop leaves the cursor past the last one.
  // The search for the selected key below also brings it back to that link.
  TKVRMoney4 total;
  if (datasetStatementLink.Active())
    for (datasetStatementLink.First(); !datasetStatementLink.Eof(); datasetStatementLink.Next())
      total += TreasuryMoneyOf(datasetStatementLink.FindField("Clearing_Amount"));
  lblLinksTotal->Caption = "Total: " + TreasuryAmountShown(total, 2);
  // A selection survives a reload if its link still exists. Otherwise the key and the amount box
  // are emptied, so that a later edit can't be aimed at a deleted link.
  if (!gridStatementLink->SelectedKey.empty() &&
      !(datasetStatementLink.Active() &&
        datasetStatementLink.Locate("Id", {gridStatementLink->SelectedKey},
                                    TLocateOptions{true, false})))
    gridStatementLink->SelectedKey.clear();
  if (gridStatementLink->SelectedKey.empty()) ediClearing_Amount->Text.clear();
}

// Fills the contact list with the line's current contact plus those that match `term`. The test `?
// <> ''` is there for the call with an empty term: the pattern would be "%%", which matches any
// text, and the list would fill with unrelated contacts. With "gar" the pattern is "%gar%", tried
// on code, tax id and name. The term is passed once for the test and the pattern three times, in
// the order of the marks.
void TfrmTreasuryBankStatementClearingEdit::ContactItems(const std::string& term) {
  if (!KVRUserSession) return;
  TLine line;
  const bool shown = ReadLine(line);
  const std::string current = shown ? line.Contact : std::string();
  TKVRQuery q(Name());
  const std::string like = "%" + term + "%";
  const std::string status =
      KVRUserSession->OpenDataset(&q,
                                  "SELECT *limitmssql50* [Id],[Tax_Id],[Code],[Name] FROM "
                                  "*database*.[contacts_legal_entities] WHERE [Company]=? AND "
                                  "([Id]=? OR (? <> '' AND ([Code] LIKE ? OR [Tax_Id] LIKE ? OR "
                                  "[Name] LIKE ?))) ORDER BY [Name] *limit50*",
                                  "", "", Name() + " :contacts",
                                  {KVRUserSession->CompanyId(), current, term, like, like, like});
  ddwContacts->Items.clear();
  if (!IsOk(status)) return App().Notify(NotifyKind::Error, AsError(status));
  for (q.First(); !q.Eof(); q.Next())
    ddwContacts->Items.emplace_back(
        FieldText(q, "Id"),
        FieldText(q, "Tax_Id") + " | " + FieldText(q, "Code") + " | " + FieldText(q, "Name"));
  // The stored contact is selected again, not the one searched for; choosing another goes through
  // the change handler.
  ddwContacts->Selected = current;
}

// FLineId is emptied first and set again after the key has been found in the loaded lines, so a
// stale selection ends as no line. That search also moves the cursor the detail texts follow. The
// steps below depend on FLineId: contacts, documents, links and buttons are all worked out from
// it. Selections in the two lower grids belong to the previous line and are dropped before
// loading.
void TfrmTreasuryBankStatementClearingEdit::ShowDetail() {
  FLineId.clear();
  const std::string& key = gridStatement->SelectedKey;
  if (!key.empty() && datasetStatement.Active() &&
      datasetStatement.Locate("Id", {key}, TLocateOptions{true, false}))
    FLineId = key;
  TLine line;
  ReadLine(line);
  // A stored type other than SI or PI is shown as no choice, since the box has no item for it. The
  // stored value itself is left alone.
  cboType_Doc->Selected =
      line.TypeDoc == "SI" || line.TypeDoc == "PI" ? line.TypeDoc : std::string();
  ContactItems("");
  gridDocuments->SelectedKey.clear();
  gridStatementLink->SelectedKey.clear();
  FillFilterDocuments();
  ActionsFollowLine();
}

// Goes back to the list and forgets the line. The buttons are recomputed after FLineId is emptied,
// so the actions of the detail tab end up disabled.
void TfrmTreasuryBankStatementClearingEdit::ShowStatement() {
  tabClearing->ActivePage = 0;
  LoadStatement();
  gridStatement->SelectedKey.clear();
  FLineId.clear();
  ActionsFollowLine();
}

void TfrmTreasuryBankStatementClearingEdit::gridDataQueryJQGridNavEditFunc() {
  if (gridStatement->SelectedKey.empty()) return;
  tabClearing->ActivePage = 1;
  ShowDetail();
}

void TfrmTreasuryBankStatementClearingEdit::tabClearingJQTabOptionsSelect() {
  if (tabClearing->ActivePage == 1)
    ShowDetail();
  else
    ShowStatement();
}

// The choice is copied before the write, and the box is then set from the stored line. If the line
// was closed meanwhile, the box returns to the old type. The documents are reloaded last because
// their query uses the new type.
void TfrmTreasuryBankStatementClearingEdit::cboType_DocChange() {
  const std::string type = cboType_Doc->Selected;
  Failed(WithOpenLine([&](TKVRUserSession& s, TKVRQuery& q, const TLine& line) {
    return s.ExecuteQuery(
        &q, "UPDATE *database*.[treasury_bank_statement] SET [Type_Doc]=? WHERE [Id]=?",
        {type, line.Id});
  }));
  TLine line;
  if (ReadLine(line))
    cboType_Doc->Selected = line.TypeDoc == "SI" || line.TypeDoc == "PI" ? line.TypeDoc : "";
  LoadStatement();
  FillFilterDocuments();
}

// Short terms leave the current items as they are. The limit is the 3 set in the constructor, so
// "ga" does nothing and "gar" searches.
void TfrmTreasuryBankStatementClearingEdit::ddwContactsSearch(const std::string& term) {
  if (term.size() < ddwContacts->MinimumInputLength) return;
  ContactItems(term);
}

// Stores the contact after checking, inside the same transaction, that it exists in the line's
// company. An empty choice skips that check and stores a default TKVRValue in place of a text.
// ContactItems then rebuilds the list from the stored contact, which puts the old one back if the
// change was refused.
void TfrmTreasuryBankStatementClearingEdit::ddwContactsJQDropDownOptionsChange() {
  const std::string contact = ddwContacts->Selected;
  Failed(WithOpenLine([&](TKVRUserSession& s, TKVRQuery& q, const TLine& line) {
    // Only a contact of the line's company.
    if (!contact.empty()) {
      const std::string status = s.OpenDataset(
          &q, "SELECT [Id] FROM *database*.[contacts_legal_entities] WHERE [Id]=? AND [Company]=?",
          "", "", Name() + " :contact", {contact, line.Company});
      if (!IsOk(status)) return status;
      if (q.IsEmpty()) return std::string("Error: El contacto no existe");
    }
    return s.ExecuteQuery(
        &q,
        "UPDATE *database*.[treasury_bank_statement] SET "
        "[Customer_Supplier_Contact_Legal_Entity_Id]=? WHERE [Id]=?",
        {contact.empty() ? TKVRSQLParams::Item(TKVRValue()) : TKVRSQLParams::Item(contact),
         line.Id});
  }));
  ContactItems("");
  LoadStatement();
  FillFilterDocuments();
}

// Links the selected document to the line. The rows on screen may be old, so both conditions are
// tested again under the lock: the document has no link to this line yet, and it still meets
// kCandidates. A document that no longer qualifies gives kLocked; no message appears and the
// reload at the end takes it off the list.
void TfrmTreasuryBankStatementClearingEdit::btnImportDocJQButtonOptionsClick() {
  const std::string document = gridDocuments->SelectedKey;
  if (document.empty() || !datasetDocuments.Active() ||
      !datasetDocuments.Locate("Id", {document}, TLocateOptions{true, false}))
    return;
  const std::string status = WithOpenLine([&](TKVRUserSession& s, TKVRQuery& q, const TLine& line) {
    std::string st =
        s.OpenDataset(&q,
                      "SELECT [Id] FROM *database*.[treasury_bank_statement_link] WHERE "
                      "[Treasury_Bank_Statement_Id]=? AND [purchases_sales_id]=?",
                      "", "", Name() + " :linked", {line.Id, document});
    if (!IsOk(st)) return st;
    // The same document may be linked to other lines; just a second link from this line is
    // refused. Parallel clicks in two sessions are covered, as the second waits for the lock and
    // then finds the first link.
    if (!q.IsEmpty()) return std::string(kAlreadyLinked);
    // The document as stored, still one the line may take.
    st = s.OpenDataset(&q,
                       std::string("SELECT A.[Total_Amount],A.[Treasury_Paid_Payments] FROM "
                                   "*database*.[purchases_sales_master] A WHERE A.[Id]=? AND ") +
                           kCandidates,
                       "", "", Name() + " :document",
                       {document, line.Company, line.TypeDoc, line.Contact});
    if (!IsOk(st)) return st;
    if (q.IsEmpty()) return std::string(kLocked);
    // The applied amount is proposed from the document's total and the payments already made, as
    // stored at this moment. The user can change it later in the amount box.
    const TKVRMoney4 amount =
        ClearingProposal(TreasuryMoneyOf(q.FindField("Total_Amount")),
                         TreasuryMoneyOf(q.FindField("Treasury_Paid_Payments")));
    return s.ExecuteQuery(
        &q,
        "INSERT INTO *database*.[treasury_bank_statement_link] ([Id],[Company],"
        "[Treasury_Bank_Statement_Id],[purchases_sales_id],[Clearing_Amount],[Status]) VALUES "
        "(?,?,?,?,?,0)",
        {s.NewId10(), line.Company, line.Id, document, amount.ToString(4)});
  });
  // Being already linked is an answer for the user, not an error, so it appears in the message
  // box. Any other result goes to Failed, which sorts out the silent ones.
  if (status == kAlreadyLinked)
    IWCGJQShowMessage.ShowMessage(kAlreadyLinked);
  else
    Failed(status);
  FillFilterDocuments();
}

// Removes one link. The DELETE also asks for the line and the company, so a key from another line
// removes nothing. The selection is emptied before the reload, which makes LoadLinks clear the
// amount box too.
void TfrmTreasuryBankStatementClearingEdit::btnDelLinkJQButtonOptionsClick() {
  const std::string link = gridStatementLink->SelectedKey;
  if (link.empty() || !datasetStatementLink.Active() ||
      !datasetStatementLink.Locate("Id", {link}, TLocateOptions{true, false}))
    return;
  Failed(WithOpenLine([&](TKVRUserSession& s, TKVRQuery& q, const TLine& line) {
    return s.ExecuteQuery(&q,
                          "DELETE FROM *database*.[treasury_bank_statement_link] WHERE [Id]=? AND "
                          "[Treasury_Bank_Statement_Id]=? AND [Company]=?",
                          {link, line.Id, line.Company});
  }));
  gridStatementLink->SelectedKey.clear();
  LoadLinks();
}

// Saves the amount typed for the selected link. Text that can't be parsed is reported and never
// reaches the database. An amount of 12.5 is stored as 12.5000, and the box is then refilled from
// the stored row with two decimals, 12.50, so it shows the old amount again if the write was
// refused.
void TfrmTreasuryBankStatementClearingEdit::gridStatementLinkJQGridOptionsAfterSaveCell() {
  const std::string link = gridStatementLink->SelectedKey;
  if (link.empty()) return;
  TKVRMoney4 amount;
  if (!TKVRMoney4::TryParse(ediClearing_Amount->Text, amount)) {
    App().Notify(NotifyKind::Error, "Error: Monto Aplicado no válido");
    return LoadLinks();
  }
  Failed(WithOpenLine([&](TKVRUserSession& s, TKVRQuery& q, const TLine& line) {
    return s.ExecuteQuery(
        &q,
        "UPDATE *database*.[treasury_bank_statement_link] SET [Clearing_Amount]=? WHERE [Id]=? AND "
        "[Treasury_Bank_Statement_Id]=? AND [Company]=?",
        {amount.ToString(4), link, line.Id, line.Company});
  }));
  LoadLinks();
  if (datasetStatementLink.Active() &&
      datasetStatementLink.Locate("Id", {link}, TLocateOptions{true, false}))
    ediClearing_Amount->Text =
        TreasuryMoneyOf(datasetStatementLink.FindField("Clearing_Amount")).ToString(2);
}

// Asks the question on an open line only. This is a convenience: the confirm handler checks the
// line again, since it may be closed while the question is on screen.
void TfrmTreasuryBankStatementClearingEdit::btnAdjustJQButtonOptionsClick() {
  TLine line;
  if (!ReadLine(line) || !StatementLineOpen(line.Status)) return;
  IWCGJQShowMessageAdjust->ShowConfirm("Desea Ajustar el registro");
}

// Books what is still missing between the line and its links as one more link, with kAdjusted in
// place of a document id. The difference is computed under the lock, so it includes links made
// after the question was asked. When it is zero, the ok status is returned at once and no link is
// inserted.
void TfrmTreasuryBankStatementClearingEdit::IWCGJQShowMessageAdjustJQShowMessageOptionsConfirm() {
  Failed(WithOpenLine([&](TKVRUserSession& s, TKVRQuery& q, const TLine& line) {
    TKVRMoney4 difference;
    const std::string st = Difference(s, q, line, difference);
    if (!IsOk(st) || difference.IsZero()) return st;
    return s.ExecuteQuery(
        &q,
        "INSERT INTO *database*.[treasury_bank_statement_link] ([Id],[Company],"
        "[Treasury_Bank_Statement_Id],[purchases_sales_id],[Clearing_Amount],[Status]) VALUES "
        "(?,?,?,?,?,0)",
        {s.NewId10(), line.Company, line.Id, kAdjusted, difference.ToString(4)});
  }));
  LoadLinks();
}

// Compares the links with the line before asking, so that a mismatch is explained straight away
// and the question isn't shown. This reading takes no lock and decides nothing final.
void TfrmTreasuryBankStatementClearingEdit::btnApproveJQButtonOptionsClick() {
  if (!KVRUserSession) return;
  TLine line;
  if (!ReadLine(line) || !StatementLineOpen(line.Status)) return;
  TKVRQuery q(Name());
  TKVRMoney4 difference;
  const std::string st = Difference(*KVRUserSession, q, line, difference);
  if (!IsOk(st)) return Failed(st);
  if (!difference.IsZero()) return IWCGJQShowMessage.ShowMessage(ClearingMismatchText(difference));
  IWCGJQShowMessageApproveLine->ShowConfirm("Desea Aprobar el Registro");
}

// Sets the line to status 10 if its links add up. On a mismatch the callback keeps the text in
// `mismatch` and returns kLocked: that skips the commit and keeps Failed quiet, and the text is
// shown once the transaction is over. The user then stays on the detail tab to correct the links;
// otherwise the form returns to the list.
void TfrmTreasuryBankStatementClearingEdit::IWCGJQShowMessageApproveLineConfirm() {
  std::string mismatch;
  Failed(WithOpenLine([&](TKVRUserSession& s, TKVRQuery& q, const TLine& line) {
    // Checked again as stored: links changed since the question do count.
    TKVRMoney4 difference;
    const std::string st = Difference(s, q, line, difference);
    if (!IsOk(st)) return st;
    if (!difference.IsZero()) {
      mismatch = ClearingMismatchText(difference);
      return std::string(kLocked);
    }
    return s.ExecuteQuery(
        &q, "UPDATE *database*.[treasury_bank_statement] SET [Status]=10 WHERE [Id]=?", {line.Id});
  }));
  if (!mismatch.empty()) return IWCGJQShowMessage.ShowMessage(mismatch);
  ShowStatement();
}

// Asks for any chosen line without reading its status; whether it is still open is decided on
// confirming.
void TfrmTreasuryBankStatementClearingEdit::btnClearJQButtonOptionsClick() {
  if (FLineId.empty()) return;
  IWCGJQShowMessageClear->ShowConfirm("Desea clarear sin vincular el registro");
}

// Closes the line with status 71 and no documents. Its links are deleted first, in the same
// transaction as the status change, so a failure in either step commits neither. The difference is
// not checked here, unlike in approving.
void TfrmTreasuryBankStatementClearingEdit::IWCGJQShowMessageClearJQShowMessageOptionsConfirm() {
  Failed(WithOpenLine([&](TKVRUserSession& s, TKVRQuery& q, const TLine& line) {
    std::string st = s.ExecuteQuery(&q,
                                    "DELETE FROM *database*.[treasury_bank_statement_link] WHERE "
                                    "[Treasury_Bank_Statement_Id]=? AND [Company]=?",
                                    {line.Id, line.Company});
    if (!IsOk(st)) return st;
    return s.ExecuteQuery(
        &q, "UPDATE *database*.[treasury_bank_statement] SET [Status]=71 WHERE [Id]=?", {line.Id});
  }));
  // Runs after a refused write too, so the list is reloaded and shows the status the line really
  // has.
  ShowStatement();
}

}  // namespace kvr
