/*
 * Sets up two pairs of list and editor forms over the ledger's currency tables, and the check a
 * request must pass before approval. A list form hands its SQL, filter and columns to the template
 * and creates its editor when one is about to be shown. The request editor goes from dataset1 to
 * the labels and summary rows at render, and from the selected summary row to its movements when
 * the detail tab opens. Its approval saves the form, holds the row, validates, approves and
 * commits, in that order. The revaluation editor numbers and stores its record right after the
 * insert and only reads the detail lines.
 */
#include "ledger/formGLExchangeRates.h"

#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/forms/KVR.Notify.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/forms/functionsSarvik.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

namespace {

// Splits one detail table between two grids: OpenDocuments asks for rows equal to this code,
// TabChanged for rows that differ from it. Both queries have to use the same value.
constexpr const char* kSummaryRow = "RevD";
constexpr const char* kCurrencyFormat = "#,##0.00";

// The cell shows a picture that GridStatusImage picks, so sorting and searching are switched off
// for it.
GridColumn StatusColumn(const std::string& field, const std::string& caption) {
  GridColumn c{field, caption, 40};
  c.Sortable = c.Searchable = false;
  c.ImageFor = GridStatusImage;
  return c;
}

// Two decimals with thousands separators: 1234.5 reads 1,234.50 and zero reads 0.00.
GridColumn Amount(const std::string& field, const std::string& caption) {
  GridColumn c{field, caption};
  c.RightAligned = true;
  c.Format = kCurrencyFormat;
  return c;
}

// The company's accounts as "number | description", searched as typed.
TKVRListLookup AccountsList() { return {"gl_accounts", TKVRCatalogueScope::Company, {"Account", "Description"}}; }

}  // namespace

// One query object serves all the steps in turn, and the first step that fails ends the check. A
// database error comes back through the same string as a refusal, so a caller can only rely on
// "OK" meaning approval is possible.
std::string ValidateExchangeRate(TKVRUserSession& s, const std::string& id) {
  const std::string tag = "ValidateExchangeRate";
  TKVRQuery q(tag);
  std::string status = s.OpenDataset(
      &q, "SELECT [Utility_Account_Id],[Loss_Account_Id] FROM *database*.[documents_exchanges_rates_master] WHERE [Id]=?",
      "", "", tag, {id});
  if (!IsOk(status)) return status;
  // Both ids are copied out before exists() reopens q on another table. A request that is not
  // found leaves them empty, which ends in the refusal for the gain account below.
  const std::string gain = q.IsEmpty() ? std::string() : FieldText(q, "Utility_Account_Id");
  const std::string loss = q.IsEmpty() ? std::string() : FieldText(q, "Loss_Account_Id");
  // By id only: the account of another company counts as well.
  auto exists = [&](const std::string& account, bool& found) {
    // Reset on each call, so that a gain account that was found cannot count for the loss account.
    // An empty id returns "OK" with found still false: no query is run, and the caller words the
    // refusal.
    found = false;
    if (account.empty()) return std::string("OK");
    const std::string st =
        s.OpenDataset(&q, "SELECT [Id] FROM *database*.[gl_accounts] WHERE [Id]=?", "", "", tag, {account});
    found = IsOk(st) && !q.IsEmpty();
    return st;
  };
  bool found = false;
  if (status = exists(gain, found); !IsOk(status)) return status;
  if (!found) return "Error: La cuenta contable de Utilidad no existe";
  if (status = exists(loss, found); !IsOk(status)) return status;
  if (!found) return "Error: La cuenta contable de Pérdida no existe";
  status = s.OpenDataset(&q,
                         "SELECT COUNT(*) AS [N] FROM *database*.[documents_exchanges_rates_detail] "
                         "WHERE [Documents_Exchanges_Id]=? AND [Status]=9",
                         "", "", tag, {id});
  if (!IsOk(status)) return status;
  // The count is compared as text: "3" refuses, while "0" and an empty value pass.
  if (FieldText(q, "N") != "0" && !FieldText(q, "N").empty())
    return "Error: Existen registros con error, verificar que existan los tipos de cambio";
  return "OK";
}

// ---- exchange differences

TfrmExchangeRateQuery::TfrmExchangeRateQuery(TIWApplication& app) : TfrmTemplateQuery3(app, "frmExchangeRateQuery") {
  // The left joins keep a request in the list even when its process row or one of its accounts is
  // missing. [Id] exists in the joined tables too, hence the prefixes.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* m.[Status], p.[Request_DateTime], p.[Parameters_0], p.[Parameters_1], p.[Parameters_2],"
      " CONCAT(u.[Account],' | ',u.[Description]) AS [Utility_Account],"
      " CONCAT(l.[Account],' | ',l.[Description]) AS [Loss_Account], m.[Id]\r\n"
      "FROM *database*.[documents_exchanges_rates_master] m\r\n"
      "LEFT JOIN *database*.[process] p ON p.[Id]=m.[Process_Id]\r\n"
      "LEFT JOIN *database*.[gl_accounts] u ON u.[Id]=m.[Utility_Account_Id]\r\n"
      "LEFT JOIN *database*.[gl_accounts] l ON l.[Id]=m.[Loss_Account_Id]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  // Every request of the tenant's database, as the process server writes them.
  KVRFormQuery.QueryFilter.SetText("1=1");
  KVRFormQuery.QueryFastOrderByValue = "p.[Request_DateTime] DESC";
  KVRFormQuery.CurrentIdDataFieldDescription = "Id";
  tabDataGrid.Caption = "Revaluación";
  gridDataQuery.Columns = {StatusColumn("Status", "Status"),
                           {"Request_DateTime", "Fecha"},
                           {"Parameters_0", "Tipo Documento"},
                           {"Parameters_1", "Año"},
                           {"Parameters_2", "Mes"},
                           {"Utility_Account", "Cuenta Utilidad"},
                           {"Loss_Account", "Cuenta Pérdida"},
                           {"Id", "Id", 80}};
  // Pairs each grid field with the SQL expression behind it. The account entries repeat the CONCAT
  // of the select list because a WHERE clause cannot refer to a select alias, so a changed
  // separator must be changed in both places.
  SQLColumns = {{"Status", "m.[Status]"},
                {"Request_DateTime", "p.[Request_DateTime]"},
                {"Parameters_0", "p.[Parameters_0]"},
                {"Parameters_1", "p.[Parameters_1]"},
                {"Parameters_2", "p.[Parameters_2]"},
                {"Utility_Account", "CONCAT(u.[Account],' | ',u.[Description])"},
                {"Loss_Account", "CONCAT(l.[Account],' | ',l.[Description])"},
                {"Id", "m.[Id]"}};
}

void TfrmExchangeRateQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmExchangeRateEdit>());
}

// Members are initialised in the order the class declares them. The grids take the address of
// their tab, so the tabs have to stay declared ahead of them.
TfrmExchangeRateEdit::TfrmExchangeRateEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmExchangeRateEdit"),
      tabMaster(AddTab("tabMaster", "Master", /*opensFirst=*/true)),
      tabDocuments(AddTab("tabDocuments", "Documentos")),
      tabDetail(AddTab("tabDetail", "Detalle")),
      gridDocuments(Add<TIWGrid>("gridDocuments", &tabDocuments)),
      gridDetail(Add<TIWGrid>("gridDetail", &tabDetail)) {
  KVRFormEdit.MasterSQL.SetText(
      "SELECT *limitmssql* *\r\nFROM *database*.[documents_exchanges_rates_master]\r\nWHERE *filter*\r\n*limit*");
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*'");
  // These values come from the process row and not from the master table, so they live in a
  // dataset of their own. FillLabels writes them by these same names.
  dataset1Labels.AddField("Process_date", TFieldType::ftString, 30);
  dataset1Labels.AddField("Process_Type", TFieldType::ftString, 10);
  dataset1Labels.AddField("Year", TFieldType::ftString, 6);
  dataset1Labels.AddField("Month", TFieldType::ftString, 4);

  auto& master = AddGroup(tabMaster, "grpMaster", "Master");
  BindLabel(master, "txtProcess_date", "Process_date", "Fecha proceso");
  BindLabel(master, "txtProcess_Type", "Process_Type", "Tipo Documento");
  BindLabel(master, "txtYear", "Year", "Año");
  BindLabel(master, "txtMonth", "Month", "Mes");
  // A chart of accounts is long: the search waits for three characters.
  AddListDropDown(master, "ddwUtility_Account_Id", "Utility_Account_Id", "Cuenta de Utilidad", AccountsList())
      .MinimumInputLength = 3;
  AddListDropDown(master, "ddwLoss_Account_Id", "Loss_Account_Id", "Cuenta de Pérdida", AccountsList())
      .MinimumInputLength = 3;

  // The grids follow their queries through these handlers: OpenDocuments and TabChanged only open
  // a dataset, and the rows reload by themselves.
  datasetDocuments.AfterOpen = [this](TDataSet&) { documentRows.Reload(); };
  datasetDetail.AfterOpen = [this](TDataSet&) { detailRows.Reload(); };
  gridDocuments.Source = &documentRows;
  gridDocuments.ShowSearch = true;
  gridDocuments.Columns = {StatusColumn("Status", "Status"),
                           {"Source_Type_code", "Acción"},
                           {"Document", "Documento"},
                           Amount("Last_Document_Balance", "Documentos"),
                           Amount("Current_Treasury_Balance", "Pagos"),
                           Amount("Current_Revaluation_amount", "Revaluaciones realizadas"),
                           Amount("Revaluation_Amount", "Revaluaciones no realizadas"),
                           {"Id", "Id", 80}};
  gridDetail.Source = &detailRows;
  gridDetail.ShowSearch = false;
  gridDetail.Columns = {StatusColumn("Status", "Status"), {"Document", "Documento"}};
  // These columns use the field name as the caption too, so one list of names is enough.
  for (const char* f :
       {"Source_Type_code", "Source_Number", "Source_Document_Date", "Source_Amount", "Source_Currency_Description",
        "Source_Currency_Exchange", "Document_Amount", "Document_Currency_Description", "Document_Currency_Exchange",
        "Local_Amount", "This_Month", "Last_Currency_Exchange", "Last_Currency_Exchange_Date",
        "Current_Currency_Exchange", "Current_Currency_Exchange_Date", "Last_Document_Balance",
        "Current_Document_Balance", "Current_Treasury_Balance", "Current_Revaluation_amount", "Revaluation_Amount"})
    gridDetail.Columns.push_back({f, f});
  gridDetail.Columns.push_back({"Id", "Id", 80});
  tabsPager.OnChange = [this] { TabChanged(); };
}

// The labels are rewritten at every render, while the summary rows are opened at the first one
// only.
void TfrmExchangeRateEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  FillLabels();
  if (!FDocumentsOpened) {
    // Set before the query runs, so a failed open gives one notice and is not tried again at each
    // later render.
    FDocumentsOpened = true;
    OpenDocuments();
  }
}

void TfrmExchangeRateEdit::FillLabels() {
  if (!KVRUserSession) return;
  if (!dataset1Labels.Active()) dataset1Labels.Open();
  // Keeps the labels to a single row: the first pass inserts it, later passes edit it, and a row
  // already being edited is left in that state.
  if (!IsEditing(dataset1Labels)) {
    if (dataset1Labels.IsEmpty())
      dataset1Labels.Insert();
    else
      dataset1Labels.Edit();
  }
  std::string when, type, year, month;
  const std::string process = FieldText(dataset1, "Process_Id");
  // Without a process id no query is run, and the four texts stay empty and blank the labels.
  if (!process.empty()) {
    TKVRQuery q(Name() + " Labels");
    const std::string status = KVRUserSession->OpenDataset(
        &q, "SELECT [Request_DateTime],[Parameters_0],[Parameters_1],[Parameters_2] FROM *database*.[process] WHERE [Id]=?",
        "", "", Name() + " Labels", {process});
    if (IsOk(status) && !q.IsEmpty()) {
      when = FieldText(q, "Request_DateTime");
      type = FieldText(q, "Parameters_0");
      year = FieldText(q, "Parameters_1");
      month = FieldText(q, "Parameters_2");
    } else if (!IsOk(status)) {
      // A failed read goes to the session's log without a notice. The labels are still posted
      // below, blank instead of showing the values of an earlier pass.
      KVRUserSession->LogErrors.push_back(Name() + " Labels: " + status);
    }
  }
  dataset1Labels.FieldByName("Process_date").SetAsString(when);
  dataset1Labels.FieldByName("Process_Type").SetAsString(type);
  dataset1Labels.FieldByName("Year").SetAsString(year);
  dataset1Labels.FieldByName("Month").SetAsString(month);
  dataset1Labels.Post();
}

void TfrmExchangeRateEdit::OpenDocuments() {
  if (!KVRUserSession) return;
  const std::string status = KVRUserSession->OpenDataset(
      &datasetDocuments,
      "SELECT * FROM *database*.[documents_exchanges_rates_detail] WHERE [Documents_Exchanges_Id]=? AND "
      "[Source_Type_code]=? ORDER BY [Document]",
      "", "", Name() + " Documents", {FieldText(dataset1, "Id"), kSummaryRow});
  if (!IsOk(status)) App().Notify(NotifyKind::Error, status);
}

void TfrmExchangeRateEdit::TabChanged() {
  const auto pages = tabsPager.Pages();
  const int active = tabsPager.ActivePage;
  // Only the detail tab needs work. The sign is tested before the cast, since -1 cast to size_t
  // would become a huge number; with three pages, an index of 3 stops at the second test.
  if (active < 0 || static_cast<size_t>(active) >= pages.size() || pages[active] != &tabDetail) return;
  // The movements of one chosen document, never of all of them.
  if (gridDocuments.SelectedKey.empty() || !datasetDocuments.Active() ||
      !datasetDocuments.Locate("Id", {gridDocuments.SelectedKey})) {
    // Sends the user back to the list where a document can be picked. The page is found by
    // address, so reordering the tabs does not break this.
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i] == &tabDocuments) tabsPager.ActivePage = static_cast<int>(i);
    IWCGJQShowMessage.ShowMessage("No se seleccionó el renglón del registro");
    return;
  }
  // Movements are tied to their summary row by request and document text, not by a parent id. In
  // SQL a row whose Source_Type_code is NULL does not satisfy <>, so it would not be listed.
  const std::string status = KVRUserSession->OpenDataset(
      &datasetDetail,
      "SELECT * FROM *database*.[documents_exchanges_rates_detail] WHERE [Documents_Exchanges_Id]=? AND "
      "[Document]=? AND [Source_Type_code]<>? ORDER BY [Source_Document_Date],[Id]",
      "", "", Name() + " Labels", {FieldText(dataset1, "Id"), FieldText(datasetDocuments, "Document"), kSummaryRow});
  if (!IsOk(status)) App().Notify(NotifyKind::Error, status);
}

std::string TfrmExchangeRateEdit::ValidateExchangeRate(const std::string& vId_Master) {
  if (!KVRUserSession) return "Error: sin sesión";
  // The kvr:: prefix is needed: inside the class the bare name means this method, which takes one
  // argument.
  return kvr::ValidateExchangeRate(*KVRUserSession, vId_Master);
}

void TfrmExchangeRateEdit::IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() {
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string id = FieldText(dataset1, "Id");
  // The accounts chosen on the form count: they are saved first.
  if (IsEditing(dataset1)) {
    // Validation reads the accounts from the database, so unsaved choices would not be seen by it.
    // If the save fails, nothing further is attempted.
    const std::string posted = PostOrDrop();
    if (!IsOk(posted)) return App().Notify(NotifyKind::Error, posted);
  }
  std::string refusal;
  try {
    // Declared inside the try block, so tx is already destroyed when the catch block starts to
    // restore the form.
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    // The request's row is held while it is checked and approved, so that
    // nothing checked changes in between.
    TKVRQuery q(Name() + " :approve");
    // Assigning the status to itself changes no value; the statement is there for the write lock,
    // which lasts until the transaction ends.
    std::string status = s.ExecuteQuery(
        &q, "UPDATE *database*.[documents_exchanges_rates_master] SET [Status]=[Status] WHERE [Id]=?", {id});
    // Turns a returned error into an exception, so that both kinds of failure are cleaned up in
    // the one catch block.
    if (!IsOk(status)) throw std::runtime_error(status);
    refusal = ValidateExchangeRate(id);
    if (refusal == "OK") {
      // Brings dataset1 up to the row as it now stands before the inherited approval works on it.
      dataset1.Refresh();
      TfrmTemplateEdit3::IWCGJQShowMessageApproveJQShowMessageOptionsConfirm();
      // Reached only when the check passed and the inherited approval did not throw. A refusal
      // leaves the block without a commit.
      tx.Commit();
    }
  } catch (const std::exception& e) {
    const std::string why = DropChanges(e);
    KVRFormEdit.Refresh();
    ButtonsSettings();
    return App().Notify(NotifyKind::Error, why);
  }
  // The refusal is shown after the transaction's block has closed, so the row is not held while
  // the message is prepared.
  if (refusal != "OK") IWCGJQShowMessage.ShowMessage(refusal);
}

// ---- revaluations

TfrmGLAccountExchangeRateQuery::TfrmGLAccountExchangeRateQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmGLAccountExchangeRateQuery") {
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* r.[Status], r.[Type_Code], r.[Number], r.[DateTime], r.[Year], r.[Month],"
      " CONCAT(u.[Account],'|',u.[Description]) AS [Utility_Account],"
      " CONCAT(l.[Account],'|',l.[Description]) AS [Loss_Account], r.[Last_Status], r.[Company], r.[Id]\r\n"
      "FROM *database*.[gl_revaluation_master] r\r\n"
      "LEFT JOIN *database*.[gl_accounts] u ON u.[Id]=r.[Utility_Account_Id]\r\n"
      "LEFT JOIN *database*.[gl_accounts] l ON l.[Id]=r.[Loss_Account_Id]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  // Limits the list to the session's company. The prefix names the master table, since the query
  // also joins the accounts twice.
  KVRFormQuery.QueryFilter.SetText("r.[Company]='*company*'");
  KVRFormQuery.QueryFastOrderByValue = "r.[Number] DESC";
  KVRFormQuery.CurrentIdDataFieldDescription = "Number";
  tabDataGrid.Caption = "Revaluaciones";
  gridDataQuery.Columns = {StatusColumn("Status", "ST"),
                           {"Type_Code", "Tipo", 50},
                           {"Number", "Number"},
                           {"DateTime", "Fecha"},
                           {"Year", "Año"},
                           {"Month", "Mes"},
                           {"Utility_Account", "Cuenta Utilidad Cambiaria"},
                           {"Loss_Account", "Cuenta Pérdida Cambiaria"},
                           {"Last_Status", "Status"},
                           {"Id", "Id", 80}};
  SQLColumns = {{"Status", "r.[Status]"},
                {"Type_Code", "r.[Type_Code]"},
                {"Number", "r.[Number]"},
                {"DateTime", "r.[DateTime]"},
                {"Year", "r.[Year]"},
                {"Month", "r.[Month]"},
                {"Utility_Account", "CONCAT(u.[Account],'|',u.[Description])"},
                {"Loss_Account", "CONCAT(l.[Account],'|',l.[Description])"},
                {"Last_Status", "r.[Last_Status]"},
                {"Id", "r.[Id]"}};
}

void TfrmGLAccountExchangeRateQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmGLAccountExchangeRateEdit>());
}

// gridDetail is a reference and must be bound before the constructor body runs, so the lambda
// builds the tabs and the document group on the way to the grid. The base class is complete by
// then, which makes its Add and Bind helpers usable here.
TfrmGLAccountExchangeRateEdit::TfrmGLAccountExchangeRateEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmGLAccountExchangeRateEdit"),
      gridDetail([this]() -> TIWGrid& {
        auto& tab = AddTab("tabRevaluation", "Revaluaciones", /*opensFirst=*/true);
        auto& detail = AddTab("tabDetail", "Detalle");
        auto& doc = AddGroup(tab, "grpDocument", "Documento");
        BindText(doc, "txtType_Code", "Type_Code", "Documento");
        BindText(doc, "txtNumber", "Number", "Número");
        BindText(doc, "txtDateTime", "DateTime", "Fecha/Hora");
        BindNumber(doc, "ediYear", "Year", "Año", nullptr, "0");
        BindNumber(doc, "ediMonth", "Month", "Mes");
        AddListDropDown(doc, "ddwUtility_Account_Id", "Utility_Account_Id", "Cta. Utilidad", AccountsList())
            .MinimumInputLength = 3;
        AddListDropDown(doc, "ddwLoss_Account_Id", "Loss_Account_Id", "Cta. Pérdida", AccountsList())
            .MinimumInputLength = 3;
        return Add<TIWGrid>("gridDetail", &detail);
      }()) {
  KVRFormEdit.MasterSQL.SetText(
      "SELECT *limitmssql* *\r\nFROM *database*.[gl_revaluation_master]\r\nWHERE *filter*\r\n*limit*");
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  // The call goes through a lambda to a virtual method, so a derived form's override is the one
  // that runs.
  KVRFormEdit.OnAfterInsert = [this](TKVRIWFormEdit&) { KVRFormEditAfterInsert(); };
  datasetDetail.AfterOpen = [this](TDataSet&) { detailRows.Reload(); };
  gridDetail.Source = &detailRows;
  gridDetail.ShowSearch = false;
  // Rates keep four decimals where amounts keep two: 17.1234 stays 17.1234 here, but Amount would
  // show 17.12.
  auto rate = [](const char* f, const char* c) {
    GridColumn g{f, c};
    g.RightAligned = true;
    g.Format = "#,##0.0000";
    return g;
  };
  gridDetail.Columns = {{"Account", "Cuenta"},
                        rate("Source_currency_Exchange", "Origen T.C."),
                        rate("Reporting_Currency_exchange", "Reporte T.C."),
                        {"Balance_account_Local", "Saldo Local"},
                        {"Balance_account_Reporting", "Saldo Reporteo"},
                        {"Balance_account_Source", "Saldo Origen"},
                        Amount("Revaluation_Local", "Revaluación Local"),
                        Amount("Revaluation_Reporting", "Revaluación Reporteo"),
                        {"Id", "Id", 80}};
}

void TfrmGLAccountExchangeRateEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  OpenDetail();
}

// Runs at every render, so the lines are read again each time. The left join keeps a line whose
// account is missing, and an error is logged without a notice.
void TfrmGLAccountExchangeRateEdit::OpenDetail() {
  if (!KVRUserSession) return;
  const std::string status = KVRUserSession->OpenDataset(
      &datasetDetail,
      "SELECT d.*, CONCAT(a.[Account],'|',a.[Description]) AS [Account] FROM *database*.[gl_revaluation_detail] d "
      "LEFT JOIN *database*.[gl_accounts] a ON a.[Id]=d.[account_id] WHERE d.[Revaluation_master_id]=? "
      "ORDER BY a.[Account]",
      "", "", Name() + " Detail", {FieldText(dataset1, "Id")});
  if (!IsOk(status)) KVRUserSession->LogErrors.push_back(Name() + " Detail: " + status);
}

void TfrmGLAccountExchangeRateEdit::KVRFormEditAfterInsert() {
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  // The number and the record together, or neither.
  std::string status;
  // The callback fills in and posts the record while NumberAndStore is still running. Moving the
  // Post after this call would part the record from its number.
  status = NumberAndStore(s, "GL_Revaluation", s.CompanyId(), [&](std::int64_t number) {
    dataset1.FieldByName("Type_Code").SetAsString("RV");
    dataset1.FieldByName("Number").SetAsInteger(number);
    // A time given before the insert is kept.
    const std::string when = FieldText(dataset1, "DateTime");
    // Both an empty text and "0" count as no time given and are replaced by the current time.
    if (when.empty() || when == "0") dataset1.FieldByName("DateTime").SetAsString(TKVRDateTime::Now().SQLText());
    dataset1.FieldByName("Status").SetAsInteger(0);
    KVRFormEdit.Post();
  });
  if (!IsOk(status)) {
    // A failure may leave the insert half done, so it is cancelled if still open. The form then
    // becomes read-only, and the early return skips the refresh and the edit mode meant for a
    // stored record.
    if (IsEditing(dataset1)) dataset1.Cancel();
    SetRecordReadOnly(true);
    App().Notify(NotifyKind::Error, StatusTextForNotice(status));
    return;
  }
  // Reads the stored row back before the form goes into edit mode on it.
  KVRFormEdit.Refresh();
  AlwaysEditMode();
}

}  // namespace kvr
