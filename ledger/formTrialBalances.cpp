/*
 * Sets up three forms over trial_balances: a list of the stored rows, a view of one row, and a
 * screen that approves a whole version. The list opens the row view, whose account label is looked
 * up separately, at render and after a pick. On the approval screen the year, month and version
 * boxes steer everything: the query button fills the grid and the two totals, and the approve
 * button has ValidaBalanza check the rows before they are stamped 70. The reads of a version
 * mostly share one FROM and WHERE text, so their values follow one fixed order.
 */
#include "ledger/formTrialBalances.h"

#include <algorithm>
#include <exception>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/forms/functionsSarvik.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "ledger/KVRTrialBalanceRules.h"

namespace kvr {

using namespace web;

namespace {

// Label that the statements of ValidaBalanza pass to OpenDataset, where the other handlers pass
// the form's name.
constexpr const char* kValidaTag = "TProcessSATeConta.ValidaBalanza";
// Begins at FROM and ends inside the WHERE, so a caller puts its select list in front and may
// append " AND ..." or close a subquery behind it. The four marks take company, year, month and
// version in that order; a values list in another order would bind to the wrong columns.
constexpr const char* kVersionRows =
    " FROM *database*.[trial_balances] tb WHERE tb.[Company]=? AND tb.[Year]=? AND tb.[Month]=? AND "
    "tb.[Trial_Balance_Version]=?";

// Reads the flag from its text: empty, "0" and lower-case "false" mean no, and other text means
// yes.
bool Creditor(TDataSet& ds, const std::string& field) {
  const std::string v = FieldText(ds, field);
  return !v.empty() && v != "0" && v != "false";
}

// Shared by the list and the approval grid. The cell is drawn by GridStatusImage, and sorting and
// searching are switched off for it.
GridColumn StatusColumn() {
  GridColumn status{"Status", "St", 40};
  status.Sortable = status.Searchable = false;
  status.ImageFor = GridStatusImage;
  return status;
}

}  // namespace

// ---- the list of versions

TfrmTrialBalancesQuery::TfrmTrialBalancesQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmTrialBalancesQuery") {
  // LEFT JOINs keep a balance row in the list even when its account or exception grouper has no
  // match; an inner join would hide just the rows that need attention. Account_Number and
  // Except_Grouper are aliases that the grid columns refer to by name.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* tb.[Status], tb.[Trial_Balance_Version], tb.[Year], tb.[Month], ga.[Account] AS "
      "Account_Number, ga.[Description], gg.[Grouper] AS Except_Grouper, tb.[Beginning_Balance], tb.[Debits], "
      "tb.[Credits], tb.[Ending_Balance], tb.[Id]\r\n"
      "FROM *database*.[trial_balances] tb LEFT JOIN *database*.[gl_accounts] ga ON ga.[Id]=tb.[Account] "
      "LEFT JOIN *database*.[gl_accounts_grouper] gg ON gg.[Id]=tb.[Exception_Grouper_Id]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  KVRFormQuery.QueryFilter.SetText("tb.[Company]='*company*'");
  // tb.[Account] holds the id that joins to gl_accounts, so this order follows account ids within
  // a month, not the account numbers on screen.
  KVRFormQuery.QueryFastOrderByValue = "tb.[Trial_Balance_Version], tb.[Year], tb.[Month], tb.[Account]";
  KVRFormQuery.CurrentIdDataFieldDescription = "Trial_Balance_Version";
  // A version is what the workbench sent; it is not typed in here.
  OffersAdd = false;
  tabDataGrid.Caption = "Balanza de Comprobación";
  gridDataQuery.Columns = {StatusColumn(),
                           {"Trial_Balance_Version", "Versión"},
                           {"Year", "Año", 60},
                           {"Month", "Mes", 50},
                           {"Account_Number", "Cuenta"},
                           {"Description", "Descripción", 220},
                           {"Except_Grouper", "Cod.Agrup. Excepción"},
                           AmountColumn("Beginning_Balance", "Saldo Inicial"),
                           AmountColumn("Debits", "Cargos"),
                           AmountColumn("Credits", "Abonos"),
                           AmountColumn("Ending_Balance", "Saldo Final"),
                           {"Id", "Id", 80}};
  // Gives the SQL expression behind each grid column. It is needed because a WHERE cannot refer to
  // a select alias: Account_Number, for instance, has to become ga.[Account].
  SQLColumns = {{"Status", "tb.[Status]"},
                {"Trial_Balance_Version", "tb.[Trial_Balance_Version]"},
                {"Year", "tb.[Year]"},
                {"Month", "tb.[Month]"},
                {"Account_Number", "ga.[Account]"},
                {"Description", "ga.[Description]"},
                {"Except_Grouper", "gg.[Grouper]"},
                {"Beginning_Balance", "tb.[Beginning_Balance]"},
                {"Debits", "tb.[Debits]"},
                {"Credits", "tb.[Credits]"},
                {"Ending_Balance", "tb.[Ending_Balance]"},
                {"Id", "tb.[Id]"}};
}

// The base step runs first, then the row view is created and attached as the form to show.
void TfrmTrialBalancesQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmTrialBalancesEdit>());
}

// ---- one row of a version

TfrmTrialBalancesEdit::TfrmTrialBalancesEdit(TIWApplication& app) : TfrmTemplateEdit3(app, "frmTrialBalancesEdit") {
  KVRFormEdit.MasterSQL.SetText(
      "SELECT *limitmssql* *\r\nFROM *database*.[trial_balances]\r\nWHERE *filter*\r\n*limit*");
  // The company is tested beside the id, so the id of another company's row opens no record.
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  auto& tab = AddTab("tabTrialBalance", "Balanza de Comprobación", /*opensFirst=*/true);
  auto& group = AddGroup(tab, "grpAccount", "Cuenta Contable");
  // Account_Desc is no column of trial_balances. It lives in the labels dataset, and
  // FillAccountLabel supplies its value.
  dataset1Labels.AddField("Account_Desc", TFieldType::ftString, 120);
  BindLabel(group, "txtAccount", "Account_Desc", "Cuenta");
  auto& account = AddPicker(group, "selectGLAccount", "TfrmGLAccountsQuery", "Account");
  // Narrows the account picker to rows whose Summary is 0.
  account.FormQueryFilterField = "Summary";
  account.FormQueryFilterValue = "0";
  // A pick changes the account id only; without this call the label would go on showing the
  // previous account.
  account.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { FillAccountLabel(); };
  BindNumber(group, "ediYear", "Year", "Año", nullptr, "0");
  BindNumber(group, "ediMonth", "Month", "Mes");
  BindNumber(group, "ediBeginning", "Beginning_Balance", "Saldo Inicial");
  BindNumber(group, "ediDebits", "Debits", "Cargos");
  BindNumber(group, "ediCredits", "Credits", "Abonos");
  BindNumber(group, "ediEnding", "Ending_Balance", "Saldo Final");
  BindEdit(group, "ediVersion", "Trial_Balance_Version", "Versión");
}

// The label comes after the base render because FillAccountLabel does nothing while dataset1 is
// closed.
void TfrmTrialBalancesEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  FillAccountLabel();
}

// Looks the account up by the id in dataset1 and writes the text into the single row of
// dataset1Labels. Without a session or an open dataset1 it leaves the label as it is.
void TfrmTrialBalancesEdit::FillAccountLabel() {
  if (!KVRUserSession || !dataset1.Active()) return;
  if (!dataset1Labels.Active()) dataset1Labels.Open();
  // The first call inserts the row and later calls edit it, so the dataset stays at one row. A row
  // already in edit is used as it stands.
  if (!IsEditing(dataset1Labels)) {
    if (dataset1Labels.IsEmpty())
      dataset1Labels.Insert();
    else
      dataset1Labels.Edit();
  }
  // Stays empty when the record has no account, the account is not found or the lookup fails, so
  // an earlier account's text is overwritten and not left behind.
  std::string text;
  const std::string key = FieldText(dataset1, "Account");
  if (!key.empty()) {
    TKVRQuery q("Labels");
    const std::string status =
        KVRUserSession->OpenDataset(&q, "SELECT [Account],[Description] FROM *database*.[gl_accounts] WHERE [Id]=?",
                                    "", "", Name() + " FillLabels", {key});
    // A failed lookup is only logged: the record can still be shown, with an empty label.
    if (!IsOk(status))
      KVRUserSession->LogErrors.push_back(Name() + " FillLabels: " + status);
    else if (q.Active() && !q.IsEmpty())
      text = FieldText(q, "Account") + " " + FieldText(q, "Description");
  }
  dataset1Labels.FieldByName("Account_Desc").SetAsString(text);
  dataset1Labels.Post();
}

// ---- the approval

TfrmApproveBalanceQuery::TfrmApproveBalanceQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmApproveBalanceQuery"),
      ediYear(Add<TIWEdit>("ediYear", &tabDataGrid)),
      ediMonth(Add<TIWEdit>("ediMonth", &tabDataGrid)),
      ediVersion(Add<TIWEdit>("ediVersion", &tabDataGrid)),
      btnQuery(Add<TIWButton>("btnQuery", &tabDataGrid)),
      EdiDebits(Add<TIWEdit>("EdiDebits", &tabDataGrid)),
      ediCredits(Add<TIWEdit>("ediCredits", &tabDataGrid)),
      chkConfirma(Add<TIWCheckBox>("chkConfirma", &tabDataGrid)),
      btnApproveBalance(NeedsLetters(Add<TIWButton>("btnApproveBalance", &tabDataGrid), "V")) {
  // Rows are ordered by account number, and the LEFT JOIN keeps those whose account is not in
  // gl_accounts, which ValidaBalanza reports later.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* tb.[Status], tb.[Year], tb.[Month], ga.[Account] AS Account_Number, ga.[Description], "
      "tb.[Beginning_Balance], tb.[Debits], tb.[Credits], tb.[Ending_Balance], tb.[Id]\r\n"
      "FROM *database*.[trial_balances] tb LEFT JOIN *database*.[gl_accounts] ga ON ga.[Id]=tb.[Account]\r\n"
      "WHERE *filter*\r\nORDER BY ga.[Account]\r\n*limit*");
  // No row until "Consultar".
  KVRFormQuery.QueryFilter.SetText("1=2");
  KVRFormQuery.FormMode = TQueryFormMode::krvBrowse;
  OffersAdd = false;
  gridDataQuery.ShowSearch = false;
  gridDataQuery.PageSize = 11;
  tabDataGrid.Caption = "Aprobación Balanza";
  ediYear.Placeholder = "Año";
  ediMonth.Placeholder = "Mes";
  ediVersion.Placeholder = "Versión";
  btnQuery.Caption = "Consultar";
  btnQuery.OnClick = [this] { btnQueryJQButtonOptionsClick(); };
  EdiDebits.Placeholder = "Debe";
  ediCredits.Placeholder = "Haber";
  // The totals are results: the query button writes them and ClearBoxes empties them, so typing is
  // blocked.
  EdiDebits.ReadOnly = ediCredits.ReadOnly = true;
  chkConfirma.Caption =
      "Revisé y confirmo que la información de la balanza es correcta y se aprueba para genera el XML";
  btnApproveBalance.Caption = "Aprobar";
  btnApproveBalance.OnClick = [this] { btnApproveBalanceJQButtonOptionsClick(); };
  gridDataQuery.Columns = {StatusColumn(),
                           {"Year", "Año", 60},
                           {"Month", "Mes", 50},
                           {"Account_Number", "Cuenta"},
                           {"Description", "Descripción", 220},
                           AmountColumn("Beginning_Balance", "Saldo Inicial"),
                           AmountColumn("Debits", "Debe"),
                           AmountColumn("Credits", "Haber"),
                           AmountColumn("Ending_Balance", "Saldo Final"),
                           {"Id", "Id", 80}};
  // The SELECT has a fixed ORDER BY and this form fills no SQLColumns, so sorting and searching
  // are off for every column.
  for (auto& c : gridDataQuery.Columns) c.Sortable = c.Searchable = false;
}

void TfrmApproveBalanceQuery::IWAppFormRender() {
  TfrmTemplateQuery3::IWAppFormRender();
  // The version is read here, not downloaded.
  auto& b = gridDataQuery.Buttons;
  // Repeated at each render, after the base has had its turn; when no button is called "download"
  // the erase removes nothing.
  b.erase(std::remove_if(b.begin(), b.end(), [](const GridButton& x) { return x.Name == "download"; }), b.end());
}

void TfrmApproveBalanceQuery::ClearBoxes() {
  ediYear.Text.clear();
  ediMonth.Text.clear();
  ediVersion.Text.clear();
  EdiDebits.Text.clear();
  ediCredits.Text.clear();
}

// Points the grid at one version by rewriting the query's filter. Month 3 of 2025 gives
// tb.[Year]=2025 AND tb.[Month]=3, with company and version quoted through SQLQuoteValue because
// they go into the text as literals. A null Status needs its own test, since NULL<10 is not true
// in SQL. With none set, the other arguments are ignored.
void TfrmApproveBalanceQuery::ShowPending(int year, int month, const std::string& version, bool none) {
  const std::string company = KVRUserSession ? KVRUserSession->CompanyId() : std::string();
  KVRFormQuery.QueryFilter.SetText(
      none ? std::string("1=2")
           : "tb.[Company]='" + SQLQuoteValue(company) + "' AND tb.[Year]=" + std::to_string(year) +
                 " AND tb.[Month]=" + std::to_string(month) + " AND tb.[Trial_Balance_Version]='" +
                 SQLQuoteValue(version) + "' AND (tb.[Status] IS NULL OR tb.[Status]<10)");
  // The dataset is reopened under the new filter before the grid rows are reloaded.
  KVRFormQuery.OpenDatasets();
  rows.Reload();
}

// Asks first whether any row of the version already has Status 70. If so, it shows what is still
// pending, clears the boxes and stops; otherwise it shows the pending rows and both totals. Failed
// statements are thrown, while findings about the typed values are shown as messages.
void TfrmApproveBalanceQuery::btnQueryJQButtonOptionsClick() {
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  const int month = GLMonthNumber(ediMonth.Text);
  // Stays -1 when the box holds no number, so the search goes on with a year that should match
  // nothing and ends in the message about wrong parameters.
  int year = -1;
  try {
    year = std::stoi(ediYear.Text);
  } catch (const std::exception&) {
  }
  const std::string version = ediVersion.Text;
  const TKVRSQLParams values{s.CompanyId(), year, month, version};
  TKVRQuery q(Name());
  std::string st = s.OpenDataset(&q, std::string("SELECT COUNT(*) AS N") + kVersionRows + " AND tb.[Status]=70", "",
                                 "", Name() + " btnQuery", values);
  if (!IsOk(st)) throw std::runtime_error(st);
  if (q.FieldByName("N").AsInteger() > 0) {
    ShowPending(year, month, version, false);
    ClearBoxes();
    IWCGJQShowMessage.ShowMessage("Error: Ya se aprobó previamente una Balanza con los parámetros indicados");
    return;
  }
  ShowPending(year, month, version, false);
  // Unlike the grid, these sums have no Status condition: they cover the whole version, as the
  // totals check in ValidaBalanza does.
  st = s.OpenDataset(&q, std::string("SELECT SUM(tb.[Debits]) AS D, SUM(tb.[Credits]) AS C") + kVersionRows, "", "",
                     Name() + " btnQuery", values);
  if (!IsOk(st)) throw std::runtime_error(st);
  EdiDebits.Text = GLAmountOf(q, "D").Format("#,##0.00");
  ediCredits.Text = GLAmountOf(q, "C").Format("#,##0.00");
  // Decided by the rows in dataset0 and not by the totals, so it has to come after ShowPending.
  if (!dataset0.Active() || dataset0.IsEmpty())
    IWCGJQShowMessage.ShowMessage(
        "Error: No existe balanza con los parámetros indicados. Verifique Año, Mes, versión.");
}

// Runs its checks one after another and only reads. Faults found in the rows are collected, so the
// user sees them together, whereas a failed statement or a version without rows returns at once
// with its own message alone.
std::string TfrmApproveBalanceQuery::ValidaBalanza(const std::string& Company, int Year, const std::string& Month,
                                                   const std::string& Vers) {
  if (!KVRUserSession) return "Error desconocido";
  TKVRUserSession& s = *KVRUserSession;
  try {
    // Passed to GLExpectedEndingBalance for every row, so this setting affects which ending
    // balances count as right; it is "off" when not stored.
    const bool net = s.ParametersDatabaseRead("APPROVE_BALANCE", "NetActivity", "off") == "on";
    const TKVRSQLParams values{Company, Year, GLMonthNumber(Month), Vers};
    std::string result;
    TKVRQuery q(Name());
    // Unequal totals stop the approval: the message stays in the result.
    std::string st = s.OpenDataset(&q, std::string("SELECT SUM(tb.[Debits]) AS D, SUM(tb.[Credits]) AS C") +
                                           kVersionRows, "", "", kValidaTag, values);
    if (!IsOk(st)) return "Error desconocido";
    if (GLAmountOf(q, "D") != GLAmountOf(q, "C")) result += "Error: La suma de Debe y Haber no coinciden. ";
    st = s.OpenDataset(&q,
                       "SELECT tb.[Account], ga.[Account] AS Account_Number, ga.[Creditor], tb.[Beginning_Balance], "
                       "tb.[Debits], tb.[Credits], tb.[Ending_Balance] FROM *database*.[trial_balances] tb LEFT JOIN "
                       "*database*.[gl_accounts] ga ON ga.[Id]=tb.[Account] WHERE tb.[Company]=? AND tb.[Year]=? AND "
                       "tb.[Month]=? AND tb.[Trial_Balance_Version]=? ORDER BY ga.[Account], tb.[Account]",
                       "", "", kValidaTag, values);
    if (!IsOk(st)) return "Error desconocido";
    if (q.IsEmpty())
      return "Error: No se puede generar la balanza con los parámetros indicados. Verifique Año, Mes, versión. ";
    for (q.First(); !q.Eof(); q.Next()) {
      const std::string number = FieldText(q, "Account_Number");
      // The LEFT JOIN gives no number for an account that is not in gl_accounts, so the message
      // names the stored account value instead.
      if (number.empty()) result += "Error: Debe dar de alta la cuenta " + FieldText(q, "Account") + " ";
      // The ending balance is computed again from the row's own amounts and the account's Creditor
      // flag, then compared exactly, without a tolerance.
      const TKVRMoney4 expected =
          GLExpectedEndingBalance(GLAmountOf(q, "Beginning_Balance"), GLAmountOf(q, "Debits"),
                                  GLAmountOf(q, "Credits"), Creditor(q, "Creditor"), net);
      if (expected != GLAmountOf(q, "Ending_Balance"))
        result += "Error: Diferencias en Saldo Final de la cuenta " + number + " ";
    }
    st = s.OpenDataset(&q,
                       std::string("SELECT COUNT(*) AS N") + kVersionRows, "", "", kValidaTag, values);
    if (!IsOk(st)) return "Error desconocido";
    const std::int64_t all = q.FieldByName("N").AsInteger();
    // Counts the distinct pairs of account and exception grouper, to be compared with the row
    // count. Three rows of which two share both give 2 against 3, a duplicate; the same account
    // under two different groupers is accepted.
    st = s.OpenDataset(&q,
                       std::string("SELECT COUNT(*) AS N FROM (SELECT DISTINCT tb.[Account], "
                                   "COALESCE(tb.[Exception_Grouper_Id],'') AS G") +
                           kVersionRows + ") d",
                       "", "", kValidaTag, values);
    if (!IsOk(st)) return "Error desconocido";
    if (q.FieldByName("N").AsInteger() != all) result += "Error: La balanza tiene cuentas duplicadas. ";
    // The approve handler looks for a leading "OK", so no fault text may begin with it.
    return result.empty() ? std::string("OK") : result;
  } catch (const std::exception&) {
    // An exception becomes the same text as a failed statement, which the caller shows without
    // approving.
    return "Error desconocido";
  }
}

// Works from the boxes and not from the rows on screen, so the version is validated here whether
// or not the query button was pressed.
void TfrmApproveBalanceQuery::btnApproveBalanceJQButtonOptionsClick() {
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  if (!chkConfirma.Checked) {
    IWCGJQShowMessage.ShowMessage("Confirme el check box de aprobación");
    return;
  }
  // A year that is no number stops here, told in the user's words.
  int year = 0;
  try {
    // std::stoi stops at the first character that is no digit: "2025x" yields 2025 with used 4
    // against a length of 5. The length test refuses it, and its throw lands in the catch below
    // with the same message as plain text.
    size_t used = 0;
    year = std::stoi(ediYear.Text, &used);
    if (used != ediYear.Text.size()) throw std::invalid_argument(ediYear.Text);
  } catch (const std::exception&) {
    throw UserRefusal("Error: Año no válido: " + ediYear.Text);
  }
  const std::string month = ediMonth.Text, version = ediVersion.Text;
  const std::string result = ValidaBalanza(s.CompanyId(), year, month, version);
  if (result.rfind("OK", 0) != 0) {
    IWCGJQShowMessage.ShowMessage(result);
    return;
  }
  {
    // Every row of the version, or none.
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    TKVRQuery q(Name());
    // The marks take user, time, company, year, month and version in that order; the month goes
    // through GLMonthNumber as it did in the validation, so both address the same rows.
    const std::string st = s.ExecuteQuery(
        &q,
        "UPDATE *database*.[trial_balances] SET [Status]=70, [Approve_User_Id]=?, [Approve_DateTime]=? WHERE "
        "[Company]=? AND [Year]=? AND [Month]=? AND [Trial_Balance_Version]=?",
        {s.UserId(), TKVRDateTime::Now().SQLText(), s.CompanyId(), year, GLMonthNumber(month), version});
    // Throwing here skips Commit, and the boxes and grid keep what the user entered.
    if (!IsOk(st)) throw std::runtime_error(st);
    tx.Commit();
  }
  ClearBoxes();
  // With none true the year 0 and month -1 are never used; the call only empties the grid.
  ShowPending(0, -1, "", true);
  IWCGJQShowMessage.ShowMessage("Balanza Aprobada");
}

}  // namespace kvr
