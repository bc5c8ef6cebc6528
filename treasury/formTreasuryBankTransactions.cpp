/*
 * Lists our bank accounts and, for the account opened, shows, adds, edits, clones and deletes its
 * movements for one month. The year and month combos drive the form: LoadMovements puts their
 * bounds into the grid's SQL, and AccountBalance and ItemDeleteAll use the same bounds. Adding,
 * cloning and deleting run SQL statements directly and then reload the grid, while typed changes
 * go through datasetTransactions and are written by PostMovement. The grid's SelectedKey says
 * which movement is meant, and the dataset has to be located on that key before its bound boxes
 * are edited.
 */
#include "treasury/formTreasuryBankTransactions.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVR.Notify.h"
#include "core/forms/KVRIWButtonListSelect.h"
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

// A combo's text as a whole number; -1 when it is none.
int Number(const TIWComboBox* c) {
  // Year and Month both go through here, so -1 reaches MonthBounds as a year or month without
  // bounds. The end pointer must stand on the terminator: "07" gives 7, while "7a" gives -1. The
  // limit of 9999 also keeps the year at four digits for the date text.
  if (!c || c->Selected.empty()) return -1;
  char* end = nullptr;
  const long v = std::strtol(c->Selected.c_str(), &end, 10);
  return *end || v < 0 || v > 9999 ? -1 : static_cast<int>(v);
}

// The first moment of `month` and of the month after it.
bool MonthBounds(int year, int month, std::string& from, std::string& to) {
  // `last` is not used further; the call only tells whether the month exists. The range is half
  // open, so no time of day on the last day is missed: 2020 and 12 give from 2020-12-01 00:00:00
  // up to, but not including, 2021-01-01 00:00:00.
  std::string last;
  if (!LastMomentOfMonth(year, month, last)) return false;
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-01 00:00:00", year, month);
  from = text;
  std::snprintf(text, sizeof text, "%04d-%02d-01 00:00:00", month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1);
  to = text;
  return true;
}

}  // namespace

// A template: *period* is filled in by this class, in the constructor and in LoadMovements, while
// *filter* and *database* stay in the text handed to KVRFormEdit. Whoever uses it must replace
// *period* first, as it is not SQL.
const char* const TfrmTreasuryBankTransactionsEdit::kvrtxtstrSQL01 =
    "SELECT T.*, TT.[Description] AS [TypeDesc]\r\n"
    "FROM *database*.[treasury_bank_transactions] T\r\n"
    "LEFT JOIN *database*.[treasury_transaction_types] TT ON TT.[Id]=T.[Type_Id]\r\n"
    "WHERE *filter* AND *period*\r\n"
    "ORDER BY T.[Bank_Date], T.[Transaction_DateTime] DESC";

// Without bounds the condition is one that no row meets, so the grid turns out empty instead of
// showing every month. The dates can be joined into the text because MonthBounds formats them from
// whole numbers; no typed text gets in.
std::string TfrmTreasuryBankTransactionsEdit::PeriodCondition(int year, int month) {
  std::string from, to;
  if (!MonthBounds(year, month, from, to)) return "1=0";
  return "T.[Bank_Date]>='" + from + "' AND T.[Bank_Date]<'" + to + "'";
}

TfrmTreasuryBankTransactionsQuery::TfrmTreasuryBankTransactionsQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmTreasuryBankTransactionsQuery") {
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* [Description],[Account_Number],[Id]\r\nFROM *database*.[treasury_our_account]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  KVRFormQuery.QueryFastOrderByValue = "[Description]";
  // The accounts themselves are master data's.
  OffersAdd = false;
  tabDataGrid.Caption = "Movimientos Bancos";
  gridDataQuery.Columns = {{"Description", "Descripción", 220}, {"Account_Number", "Número Cuenta", 140}, {"Id", "Id", 80}};
}

void TfrmTreasuryBankTransactionsQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmTreasuryBankTransactionsEdit>());
}

TfrmTreasuryBankTransactionsEdit::TfrmTreasuryBankTransactionsEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmTreasuryBankTransactionsEdit") {
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[treasury_our_account] WHERE *filter*");
  // As the list: every account of the database.
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*'");
  dsTransactions.SetDataSet(&datasetTransactions);
  auto& movements = KVRFormEdit.ExtraDatasets.Add();
  // Opens with no movements until a period is asked for; 8 is the length of "*period*".
  // LoadMovements later replaces this SQL through Items(0), so this dataset has to keep index 0.
  movements.SQL.SetText(std::string(kvrtxtstrSQL01).replace(std::string(kvrtxtstrSQL01).find("*period*"), 8, "1=0"));
  movements.FilterCurRec.SetText("T.[Bank_Id]='*currentid*'");
  movements.Datasource = &dsTransactions;
  // The grid reads through movementRows, which has to be reloaded whenever the dataset is opened
  // anew, or it would go on showing the former rows.
  datasetTransactions.AfterOpen = [this](TDataSet&) { movementRows.Reload(); };
  dsTransactionsLabels.SetDataSet(&datasetTransactionsLabels);
  // Two texts for display only, looked up from the keys in the movement. They live in a memory
  // table so that showing them never puts the movement itself into edit; FillLabelsTransactions
  // keeps its single row.
  datasetTransactionsLabels.AddField("TypeDesc", TFieldType::ftString, 100);
  datasetTransactionsLabels.AddField("LinkDocDesc", TFieldType::ftString, 100);

  auto& tab = AddTab("tabTransactions", "Transacciones", /*opensFirst=*/true);
  auto& summary = AddGroup(tab, "grpSummary", "Resumen Cuenta");
  BindText(summary, "ediDescription", "Description", "Cuenta");
  BindText(summary, "ediAccount_Number", "Account_Number", "Cuenta No.");
  cboYear = &Add<TIWComboBox>("cboYear", &summary);
  for (int y = 2020; y >= 2005; --y) cboYear->Items.emplace_back(std::to_string(y), std::to_string(y));
  cboYear->AllowEmpty = false;
  cboYear->Selected = "2020";
  cboMonth = &Add<TIWComboBox>("cboMonth", &summary);
  // 00 and 13 can be chosen as well, and 00 is the starting value. ItemAdd and ItemDeleteAll ask
  // for a month from 01 to 12 when the chosen one has no bounds.
  for (int m = 0; m <= 13; ++m) cboMonth->Items.emplace_back(TwoDigits(m), TwoDigits(m));
  cboMonth->AllowEmpty = false;
  cboMonth->Selected = "00";
  auto& view = Add<TIWButton>("btnTrialBalanceView", &summary);
  view.Caption = "Ver Periodo";
  view.OnClick = [this] { btnTrialBalanceViewJQButtonOptionsClick(); };
  ediAccountBalance = &AddEdit(summary, "ediAccountBalance", "Saldo Final del Mes");
  ediAccountBalance->ReadOnly = true;
  auto& calc = Add<TIWButton>("IWCGJQButton1", &summary);
  calc.Icon = "calculator";
  calc.OnClick = [this] { AccountBalance(); };

  auto& box = AddGroup(tab, "grpItemsMenu", "Trns. Cuenta");
  // Common to the buttons that change movements: each is also passed to WritingButton, so a new
  // writing action should be made here too. `box` is held by reference, which is fine only because
  // the lambda is used within the constructor.
  auto button = [this, &box](const char* name, const char* caption, std::function<void()> click) -> TIWButton& {
    auto& b = Add<TIWButton>(name, &box);
    b.Caption = caption;
    b.OnClick = std::move(click);
    WritingButton(b);
    return b;
  };
  button("btnInsertItems", "Agregar", [this] { ItemAdd(); });
  button("btnDeleteItems", "Quitar", [this] { ItemDelete(); });
  button("btnEditItems", "Editar Prod", [this] { ItemEdit(); });
  button("btnCloneItems", "Clonar", [this] { ItemClone(); });
  // The click only asks; the deletion hangs on the message box's OnConfirm. The box is created on
  // the next line, which works because the handler reads the member at click time, not now.
  auto& all = button("btnDeleteAllItems", "Quitar Todas", [this] { IWCGJQShowMessageDeleteAll->ShowConfirm(); });
  IWCGJQShowMessageDeleteAll = &Add<TIWMessageBox>("IWCGJQShowMessageDeleteAll");
  IWCGJQShowMessageDeleteAll->Letters = all.Letters;
  IWCGJQShowMessageDeleteAll->Text = "Confirmar borrado de todas las transacciones";
  IWCGJQShowMessageDeleteAll->OkCaption = "Borrar";
  IWCGJQShowMessageDeleteAll->OnConfirm = [this, &all] {
    // The confirmation arrives as an event of its own, after the click, so the button's state is
    // tested again: if it has been disabled, the event is refused and nothing is deleted.
    if (!all.Enabled) throw EventRefused("Error: acción no disponible");
    ItemDeleteAll();
  };

  tabsTransactions = &Add<TIWTabs>("tabsTransactions", &tab);
  auto& grid = Add<TIWTabPage>("tabGrid", tabsTransactions);
  grid.Caption = "Cuadrícula";
  auto& form = Add<TIWTabPage>("tabTransaction", tabsTransactions);
  form.Caption = "Transacción";
  tabsTransactions->OnChange = [this] { tabsTransactionsJQTabOptionsSelect(); };
  gridItems = &Add<TIWGrid>("gridItems", &grid);
  gridItems->Source = &movementRows;
  gridItems->ShowSearch = false;
  gridItems->Columns = {{"Transaction", "Trans.", 80},  {"Bank_Date", "Fecha Banco", 130},
                        {"Description", "Descripción", 220}, {"Deposit", "Deposito"},
                        {"Withdrawal", "Retiro"},            {"TypeDesc", "TypeDesc", 120},
                        {"Id", "Id", 80}};
  // The order comes from the SQL alone: by bank date and, within the same date, the latest
  // Transaction_DateTime first.
  for (auto& c : gridItems->Columns) c.Sortable = c.Searchable = false;
  auto& bank = AddGroup(form, "grpBankTransaction", "Transacción Banco");
  BindEdit(bank, "ediMovementDescription", "Description", "Descripción", &dsTransactions).MaxLength = 500;
  BindEdit(bank, "ediTransaction", "Transaction", "Transacción", &dsTransactions).MaxLength = 40;
  BindDate(bank, "ediBank_Date", "Bank_Date", "Fecha Banco", &dsTransactions);
  BindMoney(bank, "ediDeposit", "Deposit", "Deposito", &dsTransactions);
  BindMoney(bank, "ediWithdrawal", "Withdrawal", "Retiro", &dsTransactions);
  auto& detail = AddGroup(form, "grpTransactionDetail", "Detalle Transacción");
  // Builds a button that picks a record in another form and stores its key in `field` of the
  // current movement. The click handler keeps className as a bare pointer, so pass a string
  // literal, which outlives the constructor.
  auto picker = [this, &detail](const char* name, const char* field, const char* className, const char* shown) {
    auto& b = Add<TKVRIWButtonListSelect>(name, &detail);
    b.SetDataSource(&dsTransactions);
    b.DataField = field;
    b.FormQueryFieldDescription = shown;
    b.KVRUserSession = KVRUserSession;
    b.BesideBox = true;
    b.OnClick = [this, &b, className] {
      // The movement is put into edit before the selection form opens, so that the chosen key
      // meets a record that can take it. With no movement loaded there is nothing to edit, and one
      // already in edit keeps its pending changes.
      if (datasetTransactions.Active() && !datasetTransactions.IsEmpty() && !IsEditing(datasetTransactions))
        datasetTransactions.Edit();
      AssignShowQueryAndSelectForm(b, className);
    };
    // The descriptions are not fields of the movement, so a newly picked key shows its text only
    // after this lookup.
    b.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { FillLabelsTransactions(); };
    WritingButton(b);
  };
  BindTextOf(dsTransactionsLabels, detail, "txtTypeDesc", "TypeDesc", "Tipo");
  picker("selectType", "Type_Id", "TfrmTreasuryTransactionTypesQuery", "Description");
  BindTextOf(dsTransactionsLabels, detail, "txtLinkDocDesc", "LinkDocDesc", "Enlace a TP/TC");
  picker("btnSelectTpTc", "Source_Id", "TfrmTreasuryQuery", "Number");
}

int TfrmTreasuryBankTransactionsEdit::Year() const { return Number(cboYear); }
int TfrmTreasuryBankTransactionsEdit::Month() const { return Number(cboMonth); }

void TfrmTreasuryBankTransactionsEdit::LoadMovements() {
  // Starts from the template each time, since the replacement uses up the placeholder: the SQL of
  // the previous period has no *period* left to find. Callers that want a row selected set
  // SelectedKey after this call.
  std::string sql = kvrtxtstrSQL01;
  sql.replace(sql.find("*period*"), 8, PeriodCondition(Year(), Month()));
  KVRFormEdit.ExtraDatasets.Items(0).SQL.SetText(sql);
  KVRFormEdit.RefreshExtraDataset(0);
  movementRows.Reload();
}

void TfrmTreasuryBankTransactionsEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  if (!KVRFormEdit.Started()) return;
  // Only the first render goes to the grid page; doing it on each one would throw the user off the
  // movement being edited.
  if (FFirstRender) {
    FFirstRender = false;
    ShowTab(0);
    // The current year first.
    const std::string year = TKVRDateTime::Now().SQLText().substr(0, 4);
    if (cboYear->Items.empty() || cboYear->Items.front().Value != year) cboYear->Items.insert(cboYear->Items.begin(), {year, year});
  }
  // Set on every render, after the base form has done its own part. These toolbar buttons concern
  // the account itself, not its movements, which have their own buttons.
  btnToolBarDelete.Enabled = false;
  btnToolBarCloneMainRecord.Enabled = false;
}

void TfrmTreasuryBankTransactionsEdit::ShowTab(int page) { tabsTransactions->ActivePage = page; }

void TfrmTreasuryBankTransactionsEdit::btnTrialBalanceViewJQButtonOptionsClick() {
  LoadMovements();
  AccountBalance();
}

// Shows the month's deposits less its withdrawals, summed in the database and not from the grid's
// rows: deposits of 500.00 and 120.50 with a withdrawal of 200.00 give 420.50. Without month
// bounds no query runs and the untouched `net` is shown. A failed query leaves the box with its
// earlier figure.
void TfrmTreasuryBankTransactionsEdit::AccountBalance() {
  if (!KVRUserSession) return;
  TKVRMoney4 net;
  std::string from, to;
  if (MonthBounds(Year(), Month(), from, to)) {
    TKVRQuery q(Name());
    const std::string status = KVRUserSession->OpenDataset(
        &q,
        "SELECT SUM([Deposit]) AS [Deposits],SUM([Withdrawal]) AS [Withdrawals] FROM "
        "*database*.[treasury_bank_transactions] WHERE [Bank_Id]=? AND [Bank_Date]>=? AND [Bank_Date]<?",
        "", "", Name() + " AccountBalance", {FieldText(dataset1, "Id"), from, to});
    if (!IsOk(status)) return App().Notify(NotifyKind::Error, status.rfind("Error", 0) == 0 ? status : "Error: " + status);
    // A SUM without GROUP BY returns one row even when no movement matches, and both sums are then
    // NULL; IsEmpty does not catch that case.
    if (!q.IsEmpty()) net = TreasuryMoneyOf(q.FindField("Deposits")) - TreasuryMoneyOf(q.FindField("Withdrawals"));
  }
  ediAccountBalance->Text = net.ToString(2);
}

void TfrmTreasuryBankTransactionsEdit::ItemAdd() {
  if (!KVRUserSession) return;
  // The new movement is dated at the last moment of the chosen month, so it falls within the
  // period that LoadMovements reads and can be found again below. For 2020 and 02 that is on 29
  // February.
  std::string moment;
  if (!LastMomentOfMonth(Year(), Month(), moment))
    return App().Notify(NotifyKind::Error, "Error: Seleccione un mes de 01 a 12");
  TKVRUserSession& s = *KVRUserSession;
  const std::string id = s.NewId10();
  TKVRQuery q(Name());
  // The row is stored at once with zero amounts, before the user has typed anything; what is typed
  // afterwards is an edit of an existing row. Leaving the form page without typing therefore still
  // keeps the movement.
  const std::string status = s.ExecuteQuery(
      &q,
      "INSERT INTO *database*.[treasury_bank_transactions] ([Id],[Company],[Bank_Id],[Bank_Date],[Deposit],"
      "[Withdrawal],[Balance]) VALUES (?,?,?,?,0,0,0)",
      {id, FieldText(dataset1, "Company"), FieldText(dataset1, "Id"), moment});
  if (!IsOk(status)) return App().Notify(NotifyKind::Error, status.rfind("Error", 0) == 0 ? status : "Error: " + status);
  LoadMovements();
  gridItems->SelectedKey = id;
  if (datasetTransactions.Locate("Id", {id}, TLocateOptions{true, false})) datasetTransactions.Edit();
  FillLabelsTransactions();
  ShowTab(1);
}

// True means that nothing is pending any more, also when nothing was being edited. If the post
// fails, the typed changes are cancelled and the user is told; callers that get false stop before
// touching the selection.
bool TfrmTreasuryBankTransactionsEdit::PostMovement() {
  if (!IsEditing(datasetTransactions)) return true;
  try {
    datasetTransactions.Post();
    return true;
  } catch (const std::exception& e) {
    datasetTransactions.Cancel();
    App().Notify(NotifyKind::Error, std::string("Error: ") + e.what());
    return false;
  }
}

// Besides returning the key, this leaves datasetTransactions standing on that movement, which
// ItemEdit relies on. An empty result means the user has already been told, so callers just
// return.
std::string TfrmTreasuryBankTransactionsEdit::SelectedMovement() {
  const std::string& key = gridItems->SelectedKey;
  if (key.empty() || !datasetTransactions.Active() ||
      !datasetTransactions.Locate("Id", {key}, TLocateOptions{true, false})) {
    App().Notify(NotifyKind::Error, "No se seleccionó el renglon del registro");
    return {};
  }
  return key;
}

// Common end of deleting and cloning. The grid is reloaded after a failure too, so it shows what
// is stored, and the selection is set after the reload. `selected` is empty after a deletion, as
// the row it named is gone.
void TfrmTreasuryBankTransactionsEdit::AfterMovementsChanged(const std::string& status, const std::string& selected) {
  if (!IsOk(status)) App().Notify(NotifyKind::Error, status.rfind("Error", 0) == 0 ? status : "Error: " + status);
  LoadMovements();
  gridItems->SelectedKey = selected;
  AccountBalance();
}

void TfrmTreasuryBankTransactionsEdit::ItemDelete() {
  if (!KVRUserSession || !PostMovement()) return;
  const std::string id = SelectedMovement();
  if (id.empty()) return;
  TKVRQuery q(Name());
  // The condition on Bank_Id confines the deletion to the account being shown, even if the key
  // belonged to another.
  AfterMovementsChanged(KVRUserSession->ExecuteQuery(
                            &q, "DELETE FROM *database*.[treasury_bank_transactions] WHERE [Id]=? AND [Bank_Id]=?",
                            {id, FieldText(dataset1, "Id")}),
                        "");
}

void TfrmTreasuryBankTransactionsEdit::ItemEdit() {
  if (!PostMovement() || SelectedMovement().empty()) return;
  // For a read-only record the movement is still shown on the form page, but never put into edit.
  if (!RecordReadOnly()) datasetTransactions.Edit();
  FillLabelsTransactions();
  ShowTab(1);
}

void TfrmTreasuryBankTransactionsEdit::ItemClone() {
  // Pending changes are posted first because the copy is made in the database from the stored row;
  // otherwise the clone would lack what was just typed.
  if (!KVRUserSession || !PostMovement()) return;
  const std::string source = SelectedMovement();
  if (source.empty()) return;
  // One list serves both the INSERT and the SELECT, so the columns cannot fall out of step. Id is
  // left out and comes from the first parameter. Bank_Date is copied, so the clone belongs to the
  // same month as its source.
  const char* const copied =
      "[Company],[Bank_Id],[Bank_Date],[Transaction_DateTime],[Transaction],[Description],[Deposit],[Withdrawal],"
      "[Balance],[Type_Id],[Source_Id]";
  const std::string id = KVRUserSession->NewId10();
  TKVRQuery q(Name());
  AfterMovementsChanged(
      KVRUserSession->ExecuteQuery(&q,
                                   std::string("INSERT INTO *database*.[treasury_bank_transactions] ([Id],") + copied +
                                       ") SELECT ?," + copied +
                                       " FROM *database*.[treasury_bank_transactions] WHERE [Id]=? AND [Bank_Id]=?",
                                   {id, source, FieldText(dataset1, "Id")}),
      id);
}

void TfrmTreasuryBankTransactionsEdit::ItemDeleteAll() {
  if (!KVRUserSession) return;
  // A pending edit is dropped, not posted as in the other actions. The month is checked next, so
  // without bounds no DELETE is sent.
  if (IsEditing(datasetTransactions)) datasetTransactions.Cancel();
  std::string from, to;
  if (!MonthBounds(Year(), Month(), from, to))
    return App().Notify(NotifyKind::Error, "Error: Seleccione un mes de 01 a 12");
  // The movements the grid shows: the account's of the chosen month.
  TKVRQuery q(Name());
  AfterMovementsChanged(KVRUserSession->ExecuteQuery(&q,
                                                     "DELETE FROM *database*.[treasury_bank_transactions] WHERE "
                                                     "[Bank_Id]=? AND [Bank_Date]>=? AND [Bank_Date]<?",
                                                     {FieldText(dataset1, "Id"), from, to}),
                        "");
}

void TfrmTreasuryBankTransactionsEdit::tabsTransactionsJQTabOptionsSelect() {
  // Going back to the grid stores the pending edit and then reloads, in that order, so the rows
  // include it. The reload also follows a failed post, whose changes PostMovement has cancelled.
  if (tabsTransactions->ActivePage == 0) {
    PostMovement();
    LoadMovements();
    return;
  }
  const std::string& key = gridItems->SelectedKey;
  if (key.empty() || !datasetTransactions.Active()) return;
  // Going to the form page by its tab does what ItemEdit does, but stays silent when no row is
  // selected.
  if (datasetTransactions.Locate("Id", {key}, TLocateOptions{true, false})) {
    if (!RecordReadOnly()) datasetTransactions.Edit();
    FillLabelsTransactions();
  }
}

void TfrmTreasuryBankTransactionsEdit::FillLabelsTransactions() {
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  // Both texts start empty, so a movement without a key, or whose key is not found in the user's
  // company, clears the label left by the previous movement.
  std::string type, link;
  TKVRQuery q(Name());
  if (const std::string id = FieldText(datasetTransactions, "Type_Id"); !id.empty())
    if (IsOk(s.OpenDataset(&q, "SELECT [Description] FROM *database*.[treasury_transaction_types] WHERE [Id]=? AND "
                             "[Company]=?",
                         "", "", Name() + " FillLabelsTransactions", {id, s.CompanyId()})) &&
        !q.IsEmpty())
      type = FieldText(q, "Description");
  if (const std::string id = FieldText(datasetTransactions, "Source_Id"); !id.empty())
    if (IsOk(s.OpenDataset(&q,
                         "SELECT T.[Type_Code],T.[Number],T.[Description],C.[Name] FROM *database*.[treasury_master] T "
                         "LEFT JOIN *database*.[contacts_legal_entities] C ON "
                         "C.[Id]=T.[Customer_Supplier_Contact_Legal_Entity_Id] WHERE T.[Id]=? AND T.[Company]=?",
                         "", "", Name() + " FillLabelsTransactions", {id, s.CompanyId()})) &&
        !q.IsEmpty())
      link = FieldText(q, "Type_Code") + FieldText(q, "Number") + "-" + FieldText(q, "Name") + " / " +
             FieldText(q, "Description");
  TKVRMemTable& l = datasetTransactionsLabels;
  if (!l.Active()) l.Open();
  // The table holds one row: inserted the first time, edited from then on. The values can be set
  // only in one of these states, and Post ends it.
  if (!IsEditing(l)) {
    if (l.IsEmpty())
      l.Insert();
    else
      l.Edit();
  }
  l.FieldByName("TypeDesc").SetAsString(type);
  l.FieldByName("LinkDocDesc").SetAsString(link);
  l.Post();
}

}  // namespace kvr
