/*
 * Gathers posted journal lines of one account under a numbered clearing, approves the clearing
 * once its debits equal its credits, and lists lines by clearing. The tie between the two is
 * Clearing_Id in gl_journals_detail: the edit form writes it, and both line lists read it through
 * one shared SELECT. Pinning a line, changing the account and approving each open a transaction,
 * read the stored status again and go no further from status 10 up; approval writes 70. Leaving
 * such a block before Commit is how a refusal or failure keeps its changes out. After a successful
 * write the form loads the lines again, so the grid follows the database and not its own earlier
 * copy.
 */
#include "ledger/formGLClearing.h"

#include <exception>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVR.Notify.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/forms/functionsSarvik.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "ledger/KVRTrialBalanceRules.h"

namespace kvr {

using namespace web;

namespace {

// Shown when the UPDATE that takes a line reports success but has not changed exactly one row.
constexpr const char* kTaken = "Error: La partida ya pertenece a otro clearing";

// The lines of an account in processed journals (70 to 74), with the
// journal's and the auxiliaries' names; "*held*" takes the condition on
// Clearing_Id.
constexpr const char* kLinesSQL =
    "SELECT *limitmssql500* d.[Id], d.[Selected], d.[Clearing_Id], d.[Year] AS Year, d.[Month] AS Month, m.[Description] AS "
    "Journal_Description, d.[Description], d.[Debit], d.[Credit], cle.[Name] AS Contact_Name, bu.[Name] AS "
    "BU_Name, pj.[Description] AS description_2, m.[Type_Doc], m.[Date], m.[Number]\r\n"
    "FROM *database*.[gl_journals_detail] d JOIN *database*.[gl_journals_master] m ON m.[Id]=d.[Id_Journal] "
    "LEFT JOIN *database*.[contacts_legal_entities] cle ON cle.[Id]=d.[Contact] "
    "LEFT JOIN *database*.[business_units] bu ON bu.[Id]=d.[Business_Unit] "
    "LEFT JOIN *database*.[projects] pj ON pj.[Id]=d.[Project]\r\n"
    "WHERE d.[Company]=? AND d.[Account]=? AND m.[Status]>=70 AND m.[Status]<=74 AND *held*\r\n"
    "ORDER BY m.[Number], d.[Line], d.[Id]\r\n*limit500*";
// NULL and the empty string both count as held by no clearing. PinSelectedLine repeats this test
// without the d. alias in its UPDATE; the two must agree, or the grid would offer lines that
// cannot be taken.
constexpr const char* kFree = "(d.[Clearing_Id] IS NULL OR d.[Clearing_Id]='')";

// Puts the caller's condition in place of the single *held* mark; the other starred marks stay in
// the text for the code that opens the statement. The condition lands after the company and
// account marks, so a "?" inside it is bound third.
std::string LinesSQL(const std::string& held) {
  std::string sql = kLinesSQL;
  sql.replace(sql.find("*held*"), 6, held);
  return sql;
}

// The list's own statement keeps no bound values: company and account
// quoted in place of the marks.
std::string ListSQL(const std::string& company, const std::string& account, const std::string& held) {
  std::string sql = LinesSQL(held);
  // Marks are filled from left to right, so the order company, account must match the WHERE
  // clause. With C1 and A7 the first pass gives d.[Company]='C1', and the second finds the next
  // mark and gives d.[Account]='A7'.
  for (const std::string& v : {company, account}) sql.replace(sql.find('?'), 1, "'" + SQLQuoteValue(v) + "'");
  return sql;
}

GridColumn Amount(const char* field, const char* caption) { return AmountColumn(field, caption, 100); }

// An account's number and description as the lists show it.
void AccountText(TDataSet& ds, const char* number, const char* description, const char* into) {
  // A dataset without the target field is left as it is. Otherwise number 1010 with description
  // Caja gives "1010 | Caja".
  if (TField* f = ds.FindField(into))
    f->SetAsString(FieldText(ds, number) + " | " + FieldText(ds, description));
}

}  // namespace

// Adds up the stored lines, not those in a grid, so it sees what the current links say at the
// moment of the call. SUM without GROUP BY gives one row even when no line matches, which is why
// there is no test for an empty result.
std::string ValidateClearing(TKVRUserSession& s, const std::string& vId_Master) {
  TKVRQuery q("ValidateClearing");
  const std::string st = s.OpenDataset(
      &q, "SELECT SUM([Debit]) AS D, SUM([Credit]) AS C FROM *database*.[gl_journals_detail] WHERE [Clearing_Id]=?",
      "", "", "ValidateClearing", {vId_Master});
  if (!IsOk(st)) return st;
  // The difference must be exactly zero, with no tolerance: 150.00 against 150.00 passes, 150.00
  // against 149.99 gives the error.
  return (GLAmountOf(q, "D") - GLAmountOf(q, "C")).IsZero() ? std::string("OK")
                                                            : std::string("Error: La suma de Cargos y Abonos no coincide");
}

// ---- the list

TfrmClearingQuery::TfrmClearingQuery(TIWApplication& app) : TfrmTemplateQuery3(app, "frmClearingQuery") {
  // The LEFT JOIN keeps a clearing in the list even when its Account_Id matches no account.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* c.[Status], c.[Type_Code], c.[Number], c.[Description], ga.[Account] AS Account_Number, "
      "ga.[Description] AS Account_Desc, c.[Id]\r\n"
      "FROM *database*.[gl_clearings_master] c LEFT JOIN *database*.[gl_accounts] ga ON ga.[Id]=c.[Account_Id]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  KVRFormQuery.QueryFilter.SetText("c.[Company]='*company*' AND c.[Type_Code]='CL'");
  KVRFormQuery.QueryFastOrderByValue = "c.[Number] DESC";
  KVRFormQuery.CurrentIdDataFieldDescription = "Number";
  // Account_description is not in the SELECT: it is calculated for a row from Account_Number and
  // Account_Desc, so both must stay in the statement above.
  dataset0.AddField("Account_description", TFieldType::ftString, 200, TFieldKind::fkCalculated);
  dataset0.OnCalcFields = [](TDataSet& ds) { AccountText(ds, "Account_Number", "Account_Desc", "Account_description"); };
  tabDataGrid.Caption = "Clearings";
  GridColumn status{"Status", "Status", 40};
  status.Sortable = status.Searchable = false;
  status.ImageFor = GridStatusImage;
  GridColumn account{"Account_description", "Cuenta", 240};
  account.Sortable = false;
  gridDataQuery.Columns = {status,         {"Type_Code", "Tipo", 50}, {"Number", "Número", 70},
                           {"Description", "Descripción", 220}, account, {"Id", "Id", 80}};
  // Ties grid fields to SQL expressions. Account_description exists only in the dataset, so its
  // entry has to name a real column, the account number.
  SQLColumns = {{"Status", "c.[Status]"},           {"Type_Code", "c.[Type_Code]"},
                {"Number", "c.[Number]"},           {"Description", "c.[Description]"},
                {"Account_description", "ga.[Account]"}, {"Id", "c.[Id]"}};
}

void TfrmClearingQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmGLClearingEdit>());
}

// ---- one clearing

TfrmGLClearingEdit::TfrmGLClearingEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmGLClearingEdit"),
      tabClearing(AddTab("tabClearing", "Clearing", /*opensFirst=*/true)),
      tabDetail(AddTab("tabClearingDetail", "Clearing Detail")),
      gridDetail(Add<TIWGrid>("gridDetail", &tabDetail)) {
  KVRFormEdit.MasterSQL.SetText(
      "SELECT *limitmssql* *\r\nFROM *database*.[gl_clearings_master]\r\nWHERE *filter*\r\n*limit*");
  // The id alone is not enough: the company condition keeps a record of another company from
  // opening here.
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  auto& master = AddGroup(tabClearing, "grpClearingMaster", "Clearing Master");
  BindText(master, "txtType_Code", "Type_Code", "Tipo");
  BindText(master, "txtNumber", "Number", "Número");
  BindEdit(master, "ediDescription", "Description", "Descripción").MaxLength = 250;
  auto& account = AddListDropDown(master, "ddwGLAccount", "Account_Id", "Cuenta",
                                  {"gl_accounts", TKVRCatalogueScope::Company, {"Account", "Description"}});
  // A chart of accounts is long: the search waits for three characters.
  account.MinimumInputLength = 3;
  account.OnChange = [this] { AccountChanged(); };
  KVRFormEdit.OnAfterInsert = [this](TKVRIWFormEdit&) { KVRFormEditAfterInsert(); };

  // Opening the dataset refreshes the grid's rows, so the two stay in step whichever method opens
  // it.
  datasetDetail.AfterOpen = [this](TDataSet&) { detailRows.Reload(); };
  gridDetail.Source = &detailRows;
  gridDetail.ShowSearch = true;
  GridColumn selected{"Selected", "Selected", 60};
  selected.CheckBox = true;
  gridDetail.Columns = {selected,
                        {"Year", "Año", 50},
                        {"Month", "Mes", 40},
                        {"Journal_Description", "Descripción Póliza", 200},
                        {"Description", "Descripción Detalle", 200},
                        Amount("Debit", "Debit"),
                        Amount("Credit", "Credit"),
                        {"Contact_Name", "Contacto", 160},
                        {"BU_Name", "U. Negocio", 120},
                        {"description_2", "Proyecto", 120},
                        {"Id", "Id", 80}};
  for (auto& c : gridDetail.Columns) c.Sortable = false;
  // The Selected box shows a stored column; this button is what changes it, by way of
  // PinSelectedLine, together with Clearing_Id.
  gridDetail.Buttons = {{"pin", "", "pin-angle", "Seleccionar / Deseleccionar"}};
  gridDetail.Buttons.back().Letters = "E";
  gridDetail.OnButtonClick = [this](const std::string& b) {
    if (b == "pin") PinSelectedLine();
  };
  // The lines are read again whenever the detail tab becomes the active one, so an account chosen
  // on the first tab is taken into account. The range test comes before the indexing because
  // ActivePage is signed and could lie outside the pages.
  tabsPager.OnChange = [this] {
    const auto pages = tabsPager.Pages();
    const int active = tabsPager.ActivePage;
    if (active >= 0 && static_cast<size_t>(active) < pages.size() && pages[active] == &tabDetail) FillDetails();
  };
}

void TfrmGLClearingEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  // Clearings are never deleted.
  btnToolBarDelete.Enabled = false;
  // The starting account is noted once, at the first render with an open record. Noting it at
  // every render could overwrite the old account with a newly chosen one, and AccountChanged would
  // then see no change and release nothing.
  if (!FStarted && dataset1.Active()) {
    FStarted = true;
    Previous_Account = FieldText(dataset1, "Account_Id");
  }
}

// Completes a new record with type, number and status 0, and stores it at once, since lines can
// only point to a clearing that has an Id in the database.
void TfrmGLClearingEdit::KVRFormEditAfterInsert() {
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  // The number and the clearing together, or neither.
  std::string status;
  // The callback receives the number and posts the record inside NumberAndStore, so a failure of
  // either comes back in one status.
  status = NumberAndStore(s, "GL_Clearing", s.CompanyId(), [&](std::int64_t number) {
    dataset1.FieldByName("Type_Code").SetAsString("CL");
    dataset1.FieldByName("Number").SetAsInteger(number);
    dataset1.FieldByName("Status").SetAsInteger(0);
    KVRFormEdit.Post();
  });
  if (!IsOk(status)) {
    // A failed Post can leave the record in edit state; it is cancelled before the form is locked,
    // so no half-made clearing stays open for typing.
    if (IsEditing(dataset1)) dataset1.Cancel();
    SetRecordReadOnly(true);
    App().Notify(NotifyKind::Error, StatusTextForNotice(status));
    return;
  }
  KVRFormEdit.Refresh();
  AlwaysEditMode();
}

// Reads the status from the table and not from dataset1, because another session may have approved
// the clearing since this form loaded it. No row counts as 0, which is open. A failed read throws,
// so callers leave their transaction before Commit.
int TfrmGLClearingEdit::ClearingStatus() {
  if (!KVRUserSession) return 0;
  TKVRQuery q(Name());
  const std::string st = KVRUserSession->OpenDataset(
      &q, "SELECT [Status] FROM *database*.[gl_clearings_master] WHERE [Id]=?", "", "", Name(),
      {FieldText(dataset1, "Id")});
  if (!IsOk(st)) throw std::runtime_error(st);
  return q.IsEmpty() ? 0 : static_cast<int>(q.FieldByName("Status").AsInteger());
}

void TfrmGLClearingEdit::FillDetails() {
  if (!KVRUserSession || !dataset1.Active()) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string id = FieldText(dataset1, "Id");
  // An empty status counts as open, like 0. This looks at the loaded record, so a caller that has
  // changed the status must refresh dataset1 first.
  const bool open = FieldText(dataset1, "Status").empty() || FieldText(dataset1, "Status") == "0";
  // The outer parentheses matter: AND binds tighter than OR, so without them free lines of other
  // accounts and companies would be listed too. Both forms hold exactly one mark, so the same
  // three values fit either: company, account, id.
  const std::string held = open ? "(d.[Clearing_Id]=? OR " + std::string(kFree) + ")" : "d.[Clearing_Id]=?";
  const std::string st =
      s.OpenDataset(&datasetDetail, LinesSQL(held), "", "", Name() + " ddwGLAccountJQDropDownOptionsChange",
                    {FieldText(dataset1, "Company"), FieldText(dataset1, "Account_Id"), id});
  if (!IsOk(st)) App().Notify(NotifyKind::Error, StatusTextForNotice(st));
  Previous_Account = FieldText(dataset1, "Account_Id");
  detailRows.Reload();
}

// Clears Clearing_Id and Selected together, so that no free line keeps its tick. It opens no
// transaction and checks neither session nor status; AccountChanged does that before calling it.
std::string TfrmGLClearingEdit::UnSelect_Clearing() {
  TKVRQuery q(Name());
  return KVRUserSession->ExecuteQuery(
      &q, "UPDATE *database*.[gl_journals_detail] SET [Clearing_Id]=NULL, [Selected]=NULL WHERE [Clearing_Id]=?",
      {FieldText(dataset1, "Id")});
}

// Moves the clearing to another account. Lines of the old account must be released, since
// FillDetails filters by the current account: they would stay tied to the clearing and count in
// its sum without appearing in the grid.
void TfrmGLClearingEdit::AccountChanged() {
  if (!KVRUserSession || !dataset1.Active()) return;
  const std::string account = FieldText(dataset1, "Account_Id");
  // A change event with the same account ends here; going on would release lines that still
  // belong.
  if (account == Previous_Account) return;
  TKVRUserSession& s = *KVRUserSession;
  // The lines of the old account go free with the change, stored together.
  std::string st;
  {
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    // The throw leaves the block before Commit, with nothing released yet.
    if (ClearingStatus() >= 10) throw UserRefusal("Error: El clearing ya fue aprobado");
    st = UnSelect_Clearing();
    // The new account is posted only if the release succeeded, and Commit follows only if both
    // did.
    if (IsOk(st)) st = PostOrDrop();
    if (IsOk(st)) tx.Commit();
  }
  // Previous_Account keeps the old value on failure, so a second try with the new account still
  // counts as a change.
  if (!IsOk(st)) {
    App().Notify(NotifyKind::Error, StatusTextForNotice(st));
    return;
  }
  AlwaysEditMode();
  Previous_Account = account;
  FillDetails();
}

void TfrmGLClearingEdit::PinSelectedLine() {
  if (!KVRUserSession || !dataset1.Active()) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string line = gridDetail.SelectedKey;
  // Locate also moves the dataset to the chosen line, and the Clearing_Id test below reads that
  // row.
  if (line.empty() || !datasetDetail.Active() || !datasetDetail.Locate("Id", {line})) return;
  const std::string id = FieldText(dataset1, "Id");
  bool lost = false;
  std::string st;
  {
    // The clearing's status and the line's holder are read where they are
    // written: a line another clearing took meanwhile stays with it.
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    if (ClearingStatus() >= 10) return;
    TKVRQuery q(Name());
    // The loaded row decides the direction, take or release; the WHERE clause of each UPDATE then
    // tests the stored row.
    if (FieldText(datasetDetail, "Clearing_Id") == id) {
      // If the line has meanwhile left this clearing, the second condition matches nothing and the
      // new holder keeps it.
      st = s.ExecuteQuery(&q,
                          "UPDATE *database*.[gl_journals_detail] SET [Clearing_Id]=NULL, [Selected]=NULL WHERE "
                          "[Id]=? AND [Clearing_Id]=?",
                          {line, id});
    } else {
      // Company, account and the free test are all part of the write itself. Say clearings 12 and
      // 13 both show a line as free and 12 takes it first: the UPDATE for 13 then changes 0 rows,
      // lost becomes true, nothing is committed and kTaken is shown.
      st = s.ExecuteQuery(&q,
                          "UPDATE *database*.[gl_journals_detail] SET [Clearing_Id]=?, [Selected]=1 WHERE [Id]=? AND "
                          "[Company]=? AND [Account]=? AND ([Clearing_Id] IS NULL OR [Clearing_Id]='')",
                          {id, line, FieldText(dataset1, "Company"), FieldText(dataset1, "Account_Id")});
      lost = IsOk(st) && q.RowsAffected() != 1;
    }
    if (IsOk(st) && !lost) tx.Commit();
  }
  if (!IsOk(st)) App().Notify(NotifyKind::Error, StatusTextForNotice(st));
  if (lost) IWCGJQShowMessage.ShowMessage(kTaken);
  // Runs after a failure or a lost line as well, so the grid shows who holds what now. The key is
  // set again afterwards, so the same line remains the chosen one.
  FillDetails();
  gridDetail.SelectedKey = line;
}

// Approves the clearing: status check, balance and write come before a single Commit. An
// unbalanced clearing gets the message from ValidateClearing and keeps its status.
void TfrmGLClearingEdit::IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() {
  if (!KVRUserSession || !dataset1.Active()) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string id = FieldText(dataset1, "Id");
  std::string result;
  {
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    if (ClearingStatus() >= 10) return;
    result = ValidateClearing(s, id);
    if (IsOk(result)) {
      TKVRQuery q(Name());
      // The status test is repeated in the WHERE clause, so a row already at 10 or more is not
      // written over. NULL is named apart because NULL<10 is not true in SQL.
      result = s.ExecuteQuery(
          &q, "UPDATE *database*.[gl_clearings_master] SET [Status]=70 WHERE [Id]=? AND ([Status] IS NULL OR [Status]<10)",
          {id});
      if (IsOk(result)) tx.Commit();
    }
  }
  if (!IsOk(result)) {
    IWCGJQShowMessage.ShowMessage(result);
    return;
  }
  // Refresh has to come first: FillDetails reads Status from dataset1, and only with 70 loaded
  // does it drop the free lines and list just the held ones.
  KVRFormEdit.Refresh();
  ButtonsSettings();
  FillDetails();
}

// ---- the lines by clearing

TfrmGLClearingGeneralQuery::TfrmGLClearingGeneralQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmClearingGeneralQuery"),
      ddwGLAccount(Add<TIWComboBox>("ddwGLAccount", &tabDataGrid)),
      ddwClearing(Add<TIWComboBox>("ddwClearing", &tabDataGrid)),
      btnNoClearing(Add<TIWButton>("btnNoClearing", &tabDataGrid)) {
  // The condition 1=2 matches no row, so the form starts with the right columns and an empty list
  // until something is chosen.
  KVRFormQuery.QuerySQL.SetText(ListSQL("", "", "1=2"));
  KVRFormQuery.FormMode = TQueryFormMode::krvBrowse;
  OffersAdd = false;
  tabDataGrid.Caption = "Consulta Clearings";
  ddwGLAccount.EmptyText = "Cuenta";
  ddwClearing.EmptyText = "Clearing";
  ddwGLAccount.OnChange = [this] { AccountChosen(); };
  // An emptied choice is ignored here; AccountChosen resets the list itself when the account
  // changes.
  ddwClearing.OnChange = [this] {
    if (!ddwClearing.Selected.empty()) ShowLines(ddwClearing.Selected, false);
  };
  btnNoClearing.Caption = "Sin Clearing";
  btnNoClearing.OnClick = [this] { ShowLines("", true); };
  gridDataQuery.Columns = {{"Year", "Año", 50},
                           {"Month", "Mes", 40},
                           {"Journal_Description", "Descripción Póliza", 200},
                           {"Description", "Descripción Detalle", 200},
                           Amount("Debit", "Debe"),
                           Amount("Credit", "Haber"),
                           {"Contact_Name", "Contacto", 160},
                           {"BU_Name", "U. Negocio", 120},
                           {"description_2", "description_2", 120},
                           {"Id", "Id", 80}};
  // The statement carries its own WHERE and ORDER BY, with no *filter* or *orderby* mark, so the
  // columns offer neither sorting nor searching.
  for (auto& c : gridDataQuery.Columns) c.Sortable = c.Searchable = false;
  gridDataQuery.ShowSearch = false;
}

void TfrmGLClearingGeneralQuery::IWAppFormRender() {
  if (!FAccountsLoaded && KVRUserSession) {
    // Set before the query, so the accounts are read once per form and not at each render. The
    // load stands before the base render so that the items are there when the form is drawn.
    FAccountsLoaded = true;
    TKVRQuery q(Name());
    const std::string st = KVRUserSession->OpenDataset(
        &q, "SELECT [Id],[Account],[Description] FROM *database*.[gl_accounts] WHERE [Company]=? ORDER BY [Account]",
        "", "", Name() + " ddwGLAccountJQDropDownOptionsChange", {KVRUserSession->CompanyId()});
    if (IsOk(st))
      for (q.First(); !q.Eof(); q.Next())
        ddwGLAccount.Items.push_back(
            {FieldText(q, "Id"), FieldText(q, "Account") + " | " + FieldText(q, "Description")});
  }
  TfrmTemplateQuery3::IWAppFormRender();
}

// Both the old clearings and the old choice are dropped before the query, so even a failed read
// leaves nothing of the previous account in the box.
void TfrmGLClearingGeneralQuery::AccountChosen() {
  ddwClearing.Items.clear();
  ddwClearing.Selected.clear();
  if (!KVRUserSession) return;
  TKVRQuery q(Name());
  const std::string st = KVRUserSession->OpenDataset(
      &q,
      "SELECT [Id],[Type_Code],[Number],[Description] FROM *database*.[gl_clearings_master] WHERE [Company]=? AND "
      "[Account_Id]=? ORDER BY [Number]",
      "", "", Name() + " ddwGLAccountJQDropDownOptionsChange", {KVRUserSession->CompanyId(), ddwGLAccount.Selected});
  if (!IsOk(st)) throw std::runtime_error(st);
  for (q.First(); !q.Eof(); q.Next())
    ddwClearing.Items.push_back({FieldText(q, "Id"), FieldText(q, "Type_Code") + " | " + FieldText(q, "Number") +
                                                         " | " + FieldText(q, "Description")});
  // No clearing and not free leads to 1=2 in ShowLines, which empties the grid until a clearing or
  // the button is chosen.
  ShowLines("", false);
}

void TfrmGLClearingGeneralQuery::ShowLines(const std::string& clearing, bool free) {
  if (!KVRUserSession) return;
  const std::string company = KVRUserSession->CompanyId(), account = ddwGLAccount.Selected;
  // Starts from no rows, and only a complete request replaces it: free lines need an account, held
  // lines need a clearing. The button pressed without an account therefore shows an empty list.
  std::string held = "1=2";
  if (free && !account.empty()) held = kFree;
  if (!free && !clearing.empty()) held = "d.[Clearing_Id]='" + SQLQuoteValue(clearing) + "'";
  // The order counts: new text, then open, then reload, or the grid would show the rows of the
  // former statement.
  KVRFormQuery.QuerySQL.SetText(ListSQL(company, account, held));
  KVRFormQuery.OpenDatasets();
  rows.Reload();
}

}  // namespace kvr
