// The expense report's page, its numbering, its lines and their tabs, the
// total, the cancellation step and the upload of its receipts.
#include "documents/formExpensesEdit.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/foundation/KVR.Base64.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Streams.h"
#include "core/foundation/KVR.TextEncoding.h"
#include "core/foundation/KVR.Utils.h"
#include "core/foundation/KVR.Zip.h"
#include "core/forms/KVR.Notify.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/forms/functionsSarvik.h"
#include "core/session/KVR.Rest.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "documents/KVRCfdiInDocuments.h"
#include "documents/KVRExpenseRules.h"

namespace kvr {

using namespace web;

namespace {

// The two captions double as the keys by which the inner pages are found: ShowItemsTab asks for a
// page by caption and tabsItemsJQTabOptionsSelect compares the active one with kGrid. Changing a
// page's Caption without its constant breaks both.
constexpr const char* kGrid = "Cuadrícula";
constexpr const char* kForm = "Detalle Gasto";
constexpr const char* kNoLineSelected = "No se seleccionó el renglon del registro";
// Shared by the drop-down's MinimumInputLength and by the length check in the search handler, so
// that the page and the server ask for the same number of characters.
constexpr size_t kSearchMinimum = 3;

// The lines with their item and, when they have one, their CFDI.
const char* const kLinesSQL =
    "SELECT D.*, I.[Description] AS [Item_Description], E.[Serie], E.[Number], E.[Sender_TaxId], "
    "E.[Sender_Name], E.[Currency_Id], E.[Total_Amount]\r\n"
    "FROM *database*.[expenses_detail] D\r\n"
    "LEFT JOIN *database*.[items] I ON I.[Id]=D.[Item_Id]\r\n"
    "LEFT JOIN *database*.[electronic_invoice] E ON E.[Id]=D.[SAT_Cfdi_Id]\r\n"
    "WHERE *filter*\r\nORDER BY D.[Line], D.[Id]";

}  // namespace

// MakePage has to run in the first reference's initializer, because the Made lookups after it ask
// by name for the components it adds. The datasets and sources it wires are declared before these
// references in the class, so they already exist by then.
TfrmExpensesEdit::TfrmExpensesEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmExpensesEdit"),
      tabExpenses(MakePage()),
      tabDetails(Made<TIWTabPage>("tabDetails")),
      tabsItems(Made<TIWTabs>("tabsItems")),
      gridItems(Made<TIWGrid>("gridItems")),
      IWCGJQShowMessageDeleteLine(Made<TIWMessageBox>("IWCGJQShowMessageDeleteLine")) {
  KVRFormEdit.OnAfterInsert = [this](TKVRIWFormEdit&) { KVRFormEditAfterInsert(); };
  tabsItems.OnChange = [this] { tabsItemsJQTabOptionsSelect(); };
  tabsPager.OnChange = [this] { tabsPagerJQTabOptionsSelect(); };
  // A line of a report that may not change never enters edit.
  datasetItems.AfterEdit = [this](TDataSet& ds) {
    if (!Open()) ds.Cancel();
  };
  datasetItems.AfterInsert = [this](TDataSet& ds) {
    // An insert begun on the dataset itself is undone in the same way. ItemAdd does not come
    // through here, since it writes its row with an INSERT statement.
    if (!Open()) ds.Cancel();
  };
  // Whenever the dataset opens again, the grid's rows are rebuilt from it, so the row keys used
  // for selecting belong to the lines just read.
  datasetItems.AfterOpen = [this](TDataSet&) { itemRows.Reload(); };

  gridItems.Source = &itemRows;
  gridItems.ShowSearch = false;
  GridColumn status{"Status", "Status", 40};
  status.ImageFor = GridStatusImage;
  gridItems.Columns = {status,
                       {"Line", "Ln", 40},
                       {"Item_Description", "Producto", 200},
                       {"Description", "Descripción", 260},
                       AmountColumn("Amount", "Importe", 0, "#,##0.000000"),
                       {"Id", "Id", 80}};
  // The lines stay in the order of the query, by Line and then Id; neither the grid's header nor a
  // search may rearrange them.
  for (auto& c : gridItems.Columns) c.Sortable = c.Searchable = false;
  gridItems.Buttons = {{"add", "", "plus", "Agregar registro"},
                       {"delete", "", "trash", "Borrar registro"},
                       {"edit", "", "pencil", "Editar Registro"},
                       {"reload", "", "arrow-clockwise", "Recargar datos"}};
  gridItems.OnButtonClick = [this](const std::string& b) {
    if (b == "add") gridItemsJQGridNavAddFunc();
    if (b == "edit") gridItemsJQGridNavEditFunc();
    if (b == "delete") gridItemsJQGridNavDelFunc();
    if (b == "reload") ReloadLines();
  };
  IWCGJQShowMessageDeleteLine.Text = "¿Desea borrar el renglón seleccionado?";
  IWCGJQShowMessageDeleteLine.OkCaption = "Borrar";
  IWCGJQShowMessageDeleteLine.OnConfirm = [this] {
    // The dialog was raised while the report was open, but it is answered in a later event, so the
    // state is tested again before anything is deleted.
    if (!Open()) throw EventRefused("Error: acción no disponible");
    DeleteSelectedLine();
  };
}

TfrmExpensesEdit::~TfrmExpensesEdit() = default;

TIWTabPage& TfrmExpensesEdit::MakePage() {
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[expenses_master] WHERE [Id]='*currentid*'");
  // A report of another company never opens here.
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  KVRFormEdit.CurrentIdDataFieldDescription = "Number";
  dsItems.SetDataSet(&datasetItems);
  dsUsers.SetDataSet(&datasetUsers);
  dsExpenseItems.SetDataSet(&datasetExpenseItems);

  // 0: the lines.
  auto& lines = KVRFormEdit.ExtraDatasets.Add();
  // ReloadLines refreshes this dataset by its index 0, so it must stay the first one added.
  lines.SQL.SetText(kLinesSQL);
  lines.FilterCurRec.SetText("D.[Expenses_Id]='*currentid*'");
  lines.Datasource = &dsItems;
  // 1: the persons with the expenses role, searched inside their name.
  auto& users = KVRFormEdit.ExtraDatasets.Add();
  users.Datasource = &dsUsers;
  users.MasterDatasource = &ds1;
  users.MasterDataField = "User_Id";
  users.SQL.SetText(
      "SELECT [Id],[Name],[Trade_Name],[Company] FROM *database*.[contacts_legal_entities] WHERE *filter* "
      "ORDER BY [Name]");
  users.Filter.SetText("[Company]='*company*' AND [Role_Expenses]=1 AND [Name] LIKE '%*keywords*%'");
  // The person already stored is looked up by company and id alone. Without the role condition
  // here, someone who has since lost Role_Expenses is still found and shown.
  users.FilterCurRec.SetText("[Company]='*company*' AND [Id]='*masterdataid*'");
  // 2: every expense item of the company.
  auto& items = KVRFormEdit.ExtraDatasets.Add();
  items.Datasource = &dsExpenseItems;
  items.SQL.SetText(
      "SELECT [Id],[Item_Number],[Description],CONCAT_WS(' | ',[Item_Number],[Description]) AS [ListText] "
      "FROM *database*.[items] WHERE *filter* ORDER BY [Item_Number]");
  items.Filter.SetText(
      "[Company]='*company*' AND [Item_Expenses]=1 AND ([Item_Number] LIKE '%*keywords*%' OR [Description] LIKE "
      "'%*keywords*%')");
  items.FilterCurRec.SetText("[Company]='*company*' AND [Item_Expenses]=1");

  auto& tab = AddTab("tabExpenses", "Gastos", /*opensFirst=*/true);
  auto& details = AddTab("tabDetails", "Detalles");
  auto& doc = AddGroup(tab, "grpDocument", "Documento");
  BindText(doc, "txtNumber", "Number", "Número");
  BindText(doc, "txtDateTime", "DateTime", "Fecha");
  auto& general = AddGroup(tab, "grpGeneral", "Generales");
  auto& user = BindDropDown(general, "ddwUser", "User_Id", "Usuario", dsUsers, "Id", "Name");
  user.MinimumInputLength = kSearchMinimum;
  BindEdit(general, "ediDescription", "Description", "Descripción").MaxLength = 120;
  auto& notes = AddGroup(tab, "grpNotes", "Notas");
  BindMemo(notes, "memNotes", "Notes", "Notas");
  auto& total = AddGroup(tab, "grpTotal", "Total");
  // Of the three totals only Total_Amount is written by this form: 0 at creation and the sum of
  // the lines from ItemCalc.
  BindText(total, "txtTotal_Amount", "Total_Amount", "Total Solicitado");
  BindText(total, "txtTotal_Reviewed", "Total_Reviewed", "Total Revisado");
  BindText(total, "txtTotal_Paid", "Total_Paid", "Total Pagado");

  auto& tabs = Add<TIWTabs>("tabsItems", &details);
  // The grid is page 0 and the line's form page 1. The grid component itself is added below, under
  // this page, and gets its columns and buttons in the constructor.
  auto& grid = Add<TIWTabPage>("tabGrid", &tabs);
  grid.Caption = kGrid;
  auto& form = Add<TIWTabPage>("tabForm", &tabs);
  form.Caption = kForm;
  Add<TIWGrid>("gridItems", &grid);
  auto& product = AddGroup(form, "grpProduct", "Producto");
  BindText(product, "txtLine", "Line", "Línea", &dsItems);
  Add<TIWLabel>("lblItem", &product).Caption = "Producto";
  auto& item = Add<TIWCGDropDownDataLink>("ddwItem", &product);
  // The line stores the item's Id, while the list shows ListText, the number and the description
  // joined by " | ".
  item.SetDataField(dsItems, "Item_Id");
  item.ListSource = &dsExpenseItems;
  item.KeyField = "Id";
  item.ListField = "ListText";
  BindEdit(product, "ediItemDescription", "Description", "Descripción", &dsItems).MaxLength = 120;
  BindMoney(product, "ediAmount", "Amount", "Importe", &dsItems);
  Add<TIWMessageBox>("IWCGJQShowMessageDeleteLine");
  return tab;
}

// ---- state

std::string TfrmExpensesEdit::HeaderId() const {
  // The loaded row's own Id comes first; when it gives none, the form's CurrentId serves as the
  // key for the statements.
  const std::string id = FieldText(dataset1, "Id");
  return id.empty() ? KVRFormEdit.CurrentId : id;
}

// A closed dataset, a missing field, a null and a value that is no integer all give 0, the same as
// a new report. A result below 10 is therefore no proof that a report is loaded, which is why Open
// also tests for an active dataset with a row.
int TfrmExpensesEdit::HeaderStatus() const {
  const TField* f = dataset1.Active() ? dataset1.FindField("Status") : nullptr;
  if (!f || f->IsNull()) return 0;
  try {
    return static_cast<int>(f->AsInteger());
  } catch (const std::exception&) {
    return 0;
  }
}

bool TfrmExpensesEdit::Open() const {
  // The Save button's state counts as part of the permission: where it is disabled the lines are
  // closed too, even at Status 0. This looks only at the copy loaded in the form; InOpenReport
  // repeats the status test on the stored row before a write.
  return dataset1.Active() && !dataset1.IsEmpty() && HeaderStatus() < 10 && btnToolBarPost.Enabled &&
         !RecordReadOnly() && !FNumberingFailed;
}

void TfrmExpensesEdit::ShowError(const std::string& status) {
  // The rfind at position 0 tests for a prefix, so "Error: sin sesión" is shown with its own
  // prefix only, while a text such as "timeout" becomes "Error: timeout".
  App().Notify(NotifyKind::Error, StatusTextForNotice(status.rfind("Error", 0) == 0 ? status : "Error: " + status));
}

// A step reports failure by returning its status, and the caller shows it. Callers that also need
// the edited line stored call PostCurrentLine before this, not inside the step, because that
// method opens a transaction of its own through here.
std::string TfrmExpensesEdit::InOpenReport(const std::function<std::string()>& step) {
  if (!KVRUserSession) return "Error: sin sesión";
  return InOpenRecord(*KVRUserSession, "expenses_master", HeaderId(), Name(), "Error: El reporte de gastos no existe",
                      "Error: El reporte de gastos ya no puede modificarse", step);
}

// ---- render

void TfrmExpensesEdit::IWAppFormRender() {
  // Read before the base render, which may start the form. Only the render in which Started goes
  // from false to true chooses the opening tabs; later ones leave the user where they were.
  const bool started = KVRFormEdit.Started();
  TfrmTemplateEdit3::IWAppFormRender();
  if (!KVRFormEdit.Started()) return;
  if (!started) {
    ShowTab(tabExpenses);
    ShowItemsTab(kGrid);
    vLastTabItem = kGrid;
  }
  // This comes after the base render so that the buttons it may have enabled end up disabled. The
  // flag is never reset in this form, so the block applies to each later render as well.
  if (FNumberingFailed) {
    // Nothing was stored: nothing here may write.
    for (auto* b : {&btnToolBarPost, &btnToolBarDelete, &btnToolBarFinish, &btnToolBarApprove, &btnToolBarReject,
                    &btnToolBarCancel, &btnToolBarCloneMainRecord})
      b->Enabled = false;
    ApplyBusinessKit();
  }
  // Last on purpose: Open reads btnToolBarPost.Enabled, so the toolbar must have its final state
  // before the grid's buttons are derived from it.
  ApplyWritingGridButtons();
}

void TfrmExpensesEdit::ApplyWritingGridButtons() {
  const bool writes = Open();
  const bool stored = dataset1.Active() && !dataset1.IsEmpty() && !FNumberingFailed;
  // Edit and reload need only a stored report, because on a closed one the edit button merely
  // shows the line. Add and delete need a report that is open for writing.
  for (auto& b : gridItems.Buttons) b.Enabled = (b.Name == "edit" || b.Name == "reload") ? stored : writes;
}

// ---- a new report

void TfrmExpensesEdit::KVRFormEditAfterInsert() {
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string company = s.CompanyId();
  // The number and the report go together: a failed step stores neither.
  std::string status;
  // The lambda receives the number and posts the report itself, so the Post runs before
  // NumberAndStore returns its status. Moving the Post after the call would separate the number
  // from the row that uses it.
  status = NumberAndStore(s, "Expenses", company, [&](std::int64_t number) {
    dataset1.FieldByName("Type_Code").SetAsString("EX");
    dataset1.FieldByName("Number").SetAsInteger(number);
    const std::string when = FieldText(dataset1, "DateTime");
    // A date of "0" counts as not filled in, the same as an empty one; a date already set is kept.
    if (when.empty() || when == "0") dataset1.FieldByName("DateTime").SetAsString(TKVRDateTime::Now().SQLText());
    dataset1.FieldByName("Status").SetAsInteger(0);
    dataset1.FieldByName("Total_Amount").SetAsInteger(0);
    if (FieldText(dataset1, "Company").empty()) dataset1.FieldByName("Company").SetAsString(company);
    KVRFormEdit.Post();
  });
  if (!IsOk(status)) {
    // The row that could not be stored leaves edit, and the flag then makes Open false, so that no
    // line, total or receipt can be written for a report that does not exist.
    if (IsEditing(dataset1)) dataset1.Cancel();
    FNumberingFailed = true;
    ShowError(status);
    return;
  }
  KVRFormEdit.Refresh();
}

// ---- the lines and their tabs

void TfrmExpensesEdit::ReloadLines() {
  // The current line's id is remembered because the refresh moves the cursor. An edit still in
  // progress is cancelled, not stored, so a caller that wants to keep typed values must call
  // PostCurrentLine first.
  const std::string keep = datasetItems.Active() ? FieldText(datasetItems, "Id") : std::string();
  if (IsEditing(datasetItems)) datasetItems.Cancel();
  KVRFormEdit.RefreshExtraDataset(0);
  if (!keep.empty()) LocateLine(keep);
}

bool TfrmExpensesEdit::LocateLine(const std::string& id) {
  if (id.empty() || !datasetItems.Active()) return false;
  // When the cursor already stands on the line, no search is made and it stays where it is.
  if (FieldText(datasetItems, "Id") == id) return true;
  return datasetItems.Locate("Id", {id}, TLocateOptions{});
}

void TfrmExpensesEdit::EditLine() {
  // On a closed report, without lines, or when the line is already in edit, this does nothing. The
  // form page then simply shows the line, which is how closed reports are browsed.
  if (Open() && datasetItems.Active() && !datasetItems.IsEmpty() && !IsEditing(datasetItems)) datasetItems.Edit();
}

void TfrmExpensesEdit::PostCurrentLine() {
  // With nothing in edit this returns at once, so callers may use it freely and more than once in
  // the same event.
  if (!datasetItems.Active() || datasetItems.IsEmpty() || !IsEditing(datasetItems)) return;
  if (!Open()) {
    // The report was closed while the line was being edited: the typed values are dropped.
    datasetItems.Cancel();
    return;
  }
  const std::string status = InOpenReport([this] {
    datasetItems.Post();
    return std::string("OK");
  });
  if (!IsOk(status)) {
    // After a failure the line goes back to its stored values and the reason is shown here.
    // Nothing is returned, so callers carry on with the lines as they are stored.
    if (IsEditing(datasetItems)) datasetItems.Cancel();
    ShowError(status);
  }
}

std::string TfrmExpensesEdit::ItemsTabCaption() const {
  return tabsItems.ActiveCaption(kGrid);
}

void TfrmExpensesEdit::ShowItemsTab(const std::string& caption) {
  tabsItems.ShowPage(caption);
}

void TfrmExpensesEdit::ShowTab(TIWTabPage& page) {
  tabsPager.ShowPage(page);
}

void TfrmExpensesEdit::tabsPagerJQTabOptionsSelect() {
  const auto pages = tabsPager.Pages();
  const auto at = static_cast<size_t>(tabsPager.ActivePage);
  // The cast would turn a negative ActivePage into a huge number, which the bound rejects. The
  // page is recognised by its address, not its position, so tabs may be added or moved. Each
  // opening of the details starts on the grid.
  if (at < pages.size() && pages[at] == &tabDetails) {
    ShowItemsTab(kGrid);
    vLastTabItem = kGrid;
  }
}

void TfrmExpensesEdit::tabsItemsJQTabOptionsSelect() {
  const std::string caption = ItemsTabCaption();
  if (caption == kGrid) {
    // The order matters. Posting comes first because ReloadLines cancels whatever is still in
    // edit, and ItemCalc comes last because it sums the stored lines.
    PostCurrentLine();
    ReloadLines();
    // Coming back to the grid forgets the chosen row, so edit or delete needs a new selection.
    gridItems.SelectedKey.clear();
    vLastTabItem = caption;
    ItemCalc();
    return;
  }
  // The chosen line is opened if it can still be found. Otherwise, with no choice or with a key
  // that no longer matches, the lines are read again and the first one is taken as the choice.
  if (!gridItems.SelectedKey.empty() && LocateLine(gridItems.SelectedKey)) {
    EditLine();
  } else {
    ReloadLines();
    if (!datasetItems.Active() || datasetItems.IsEmpty()) {
      // A report without lines has nothing to show on the form page, so the user is put back on
      // the grid.
      ShowItemsTab(kGrid);
      vLastTabItem = kGrid;
      return;
    }
    datasetItems.First();
    gridItems.SelectedKey = FieldText(datasetItems, "Id");
    EditLine();
  }
  vLastTabItem = caption;
}

bool TfrmExpensesEdit::ItemAdd() {
  if (HeaderStatus() >= 10 || !Open() || !KVRUserSession) return false;
  // The line being edited is stored before the new one is made, since ReloadLines further down
  // would cancel it.
  PostCurrentLine();
  TKVRUserSession& s = *KVRUserSession;
  // Made outside the step because it is needed again after the commit, to select the new row and
  // find its page.
  const std::string id = s.NewId10();
  std::string company = FieldText(dataset1, "Company");
  if (company.empty()) company = s.CompanyId();
  const std::string status = InOpenReport([&] {
    // After the highest stored line: a number freed by a deletion is never
    // given again.
    TKVRQuery q(Name());
    std::string st = s.OpenDataset(&q,
                                   "SELECT MAX([Line]) AS [Last] FROM *database*.[expenses_detail] WHERE "
                                   "[Expenses_Id]=?",
                                   "", "", Name() + " ItemAdd", {HeaderId()});
    if (!IsOk(st)) return st;
    const TField* last = q.IsEmpty() ? nullptr : q.FindField("Last");
    const std::int64_t line = (last && !last->IsNull() ? last->AsInteger() : 0) + 1;
    return s.ExecuteQuery(&q,
                          "INSERT INTO *database*.[expenses_detail] ([Id],[Expenses_Id],[Company],[Line],[Amount]) "
                          "VALUES (?,?,?,?,0)",
                          {id, HeaderId(), company, line});
  });
  if (!IsOk(status)) {
    ShowError(status);
    return false;
  }
  ReloadLines();
  gridItems.SelectedKey = id;
  // Turns to the page that holds the new row, counting from 0: with 10 rows a page, row 25 is on
  // page 25 / 10 = 2. The max keeps a page size of 0 from dividing by zero.
  for (size_t r = 0; r < itemRows.RowCount(); ++r)
    if (itemRows.RowKey(r) == id) gridItems.Page = r / std::max<size_t>(gridItems.PageSize, 1);
  LocateLine(id);
  EditLine();
  return true;
}

void TfrmExpensesEdit::gridItemsJQGridNavAddFunc() {
  if (HeaderStatus() >= 10 || !ItemAdd()) return;
  // ItemAdd has already selected the line and put it in edit; only the visible page changes here.
  ShowItemsTab(kForm);
  vLastTabItem = kForm;
}

void TfrmExpensesEdit::gridItemsJQGridNavEditFunc() {
  if (gridItems.SelectedKey.empty()) return;
  // Stores the line that was open before the cursor moves to the chosen one.
  PostCurrentLine();
  ShowItemsTab(kForm);
  vLastTabItem = kForm;
  if (LocateLine(gridItems.SelectedKey)) EditLine();
}

void TfrmExpensesEdit::gridItemsJQGridNavDelFunc() {
  ShowItemsTab(kGrid);
  vLastTabItem = kGrid;
  // A key that is no longer among the lines gets the same message as no choice at all. On success
  // the cursor is left on the line that the question is about.
  if (gridItems.SelectedKey.empty() || !datasetItems.Active() || !LocateLine(gridItems.SelectedKey)) {
    IWCGJQShowMessage.ShowMessage(kNoLineSelected);
    return;
  }
  // Only asks. The deletion runs from the dialog's OnConfirm, and a closed report does not get the
  // question.
  if (Open()) IWCGJQShowMessageDeleteLine.ShowConfirm();
}

void TfrmExpensesEdit::DeleteSelectedLine() {
  const std::string id = gridItems.SelectedKey;
  if (id.empty()) return;
  // Any line in edit is dropped first, as it may be the very one about to be deleted.
  if (IsEditing(datasetItems)) datasetItems.Cancel();
  const std::string status = InOpenReport([&] {
    TKVRQuery q(Name());
    // The report's id in the condition keeps the statement to lines of this report, whatever the
    // selected key holds. Total_Amount is not touched here; it follows at the next ItemCalc, on a
    // change to the grid page or on Save.
    return KVRUserSession->ExecuteQuery(
        &q, "DELETE FROM *database*.[expenses_detail] WHERE [Id]=? AND [Expenses_Id]=?", {id, HeaderId()});
  });
  if (!IsOk(status)) ShowError(status);
  gridItems.SelectedKey.clear();
  ReloadLines();
}

// ---- the total

std::string TfrmExpensesEdit::SumLines(TKVRMoney4& sum) {
  // The caller must have checked the session, which is used here without a test. `sum` is only set
  // once the lines have been read, so a failed query leaves it as it was.
  TKVRQuery q(Name() + " ItemCalc");
  const std::string status = KVRUserSession->OpenDataset(
      &q, "SELECT [Amount] FROM *database*.[expenses_detail] WHERE [Company]=? AND [Expenses_Id]=?", "", "",
      Name() + " ItemCalc", {KVRUserSession->CompanyId(), HeaderId()});
  if (!IsOk(status)) return status;
  sum = {};
  // Added up in TKVRMoney4 rather than by SUM in the database, so the result does not depend on
  // how the engine adds decimals: 10.5 and 0.25 give exactly 10.75.
  for (q.First(); !q.Eof(); q.Next()) sum = sum + ExpenseAmountOf(q.FindField("Amount"));
  return "OK";
}

void TfrmExpensesEdit::ItemCalc() {
  if (HeaderStatus() >= 10 || !Open() || !KVRUserSession) return;
  // The sum is taken from the table, not from the screen, so an amount still being edited has to
  // be stored first or it would be left out.
  PostCurrentLine();
  const std::string status = InOpenReport([this] {
    TKVRMoney4 sum;
    std::string st = SumLines(sum);
    if (!IsOk(st)) return st;
    if (!EnsureEditing()) return std::string("Error: El reporte de gastos ya no puede modificarse");
    // Passed as text so that the exact amount does not go through a floating-point number. Reading
    // the lines and posting the total share one locked transaction, so no line can change between
    // them through InOpenReport.
    dataset1.FieldByName("Total_Amount").SetAsString(sum.ToText());
    return PostOrDrop();
  });
  if (!IsOk(status)) ShowError(status);
}

void TfrmExpensesEdit::btnToolBarPostJQButtonOptionsClick() {
  if (HeaderStatus() >= 10) return;
  // Stores the open line and the total before the base class saves the report, so that Save never
  // keeps a total older than the lines. From Status 10 on the click does nothing.
  ItemCalc();
  TfrmTemplateEdit3::btnToolBarPostJQButtonOptionsClick();
}

// ---- cancellation

bool TfrmExpensesEdit::CancelDocument() {
  if (!KVRUserSession) return false;
  const int read = HeaderStatus();
  // 0 and 9 lead to 75 and 70 to 15; a status without a step of its own, such as 72, gives no
  // value and the method leaves. InOpenReport cannot be used here, because it refuses a report
  // from Status 10 on and would block the step from 70.
  const std::optional<int> next = ExpenseCancelStatus(read);
  if (!next) return false;
  TKVRUserSession& s = *KVRUserSession;
  std::string status;
  try {
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    TKVRQuery q(Name());
    // Only where the stored status is still the one read: another session
    // may have moved the report meanwhile.
    status = s.ExecuteQuery(&q,
                            "UPDATE *database*.[expenses_master] SET [Status]=? WHERE [Id]=? AND [Company]=? AND "
                            "COALESCE([Status],0)=?",
                            {static_cast<std::int64_t>(*next), HeaderId(), s.CompanyId(),
                             static_cast<std::int64_t>(read)});
    if (IsOk(status)) tx.Commit();
  } catch (const std::exception& e) {
    status = std::string("Error: ") + e.what();
  }
  if (!IsOk(status)) ShowError(status);
  // Unsaved changes to the report are dropped and the row is read again whether or not the update
  // worked, so that the form and its buttons follow the status now stored.
  if (IsEditing(dataset1)) dataset1.Cancel();
  KVRFormEdit.Refresh();
  ButtonsSettings();
  return IsOk(status);
}

void TfrmExpensesEdit::IWCGJQShowMessageCancelJQShowMessageOptionsConfirm() {
  // The result is ignored because the base step follows either way. From 0 this call has already
  // moved the report to 75; from 72 it changes nothing, and the base class does the cancelling.
  // Reversing the two calls would let the base step act first on reports that have a step of their
  // own.
  CancelDocument();
  // A report now at 15 or 75 stays; any other gets the base cancellation.
  TfrmTemplateEdit3::IWCGJQShowMessageCancelJQShowMessageOptionsConfirm();
}

// ---- the receipts

bool TfrmExpensesEdit::SendCfdiToEInvoice(const std::string& bytes, std::string& message) {
  message.clear();
  if (!KVRUserSession) return false;
  TKVRUserSession& s = *KVRUserSession;
  // Base64 carries the file's bytes unchanged inside the JSON, whatever encoding the XML uses.
  const std::string body = "{\"XmlB64\":" + JsonQuote(EncodeBase64(bytes)) + "}";
  const TExpenseInsertAnswer answer = ReadExpenseInsertAnswer(
      s.RestClient().Send(krmPost, "Services/ServiceCFDI/Cfdi33InsertToEInvoice", body, "Id"));
  if (!answer.Refusal.empty()) {
    message = answer.Refusal;
    return false;
  }
  std::string refusal;
  // The search needs the register's id for this CFDI, so it can only follow the insert. A failed
  // query and a CFDI found elsewhere are told apart: the first comes as the status, the second as
  // a text in `refusal`.
  if (!IsOk(CfdiHeldByOtherDocument(s, answer.CfdiId, HeaderId(), Name() + " Upload XML", refusal))) {
    message = "No se puede verificar el UUID en otros documentos, error en query ";
    return false;
  }
  if (!refusal.empty()) {
    message = refusal;
    return false;
  }
  return true;
}

void TfrmExpensesEdit::btnAttachmentsUploadJQFileUploadOptionsComplete() {
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  // A report that may not change takes no receipt: nothing is sent to the
  // register and nothing is attached.
  if (RecordReadOnly() || HeaderStatus() >= 10 || FNumberingFailed) {
    App().Notify(NotifyKind::Error, "Error: acción no disponible");
    return;
  }
  std::vector<std::string> refused;
  for (const auto& up : btnAttachmentsUpload.UploadedFiles) {
    // The browser's name is kept as the row's file name, never used as a
    // path; the bytes come from the upload's own folder, which goes after
    // this handler.
    const std::string name = up.OriginalName;
    // One bad name does not stop the others: the file is set aside and the loop goes on.
    if (!IsPlainFileName(name)) {
      refused.push_back(name);
      continue;
    }
    std::string bytes;
    {
      std::ifstream in(up.StoredPath, std::ios::binary);
      if (!in) continue;  // gone: skipped without a message
      std::ostringstream ss;
      ss << in.rdbuf();
      bytes = ss.str();
    }
    // The kind is decided from the content, not from the file's extension.
    TExpenseReceiptKind kind = ClassifyExpenseReceipt(bytes);
    std::string description;
    if (kind.SendToRegister) {
      std::string message;
      if (SendCfdiToEInvoice(bytes, message)) {
        description = "OK";
      } else {
        // A refused CFDI is still attached as an ordinary file of type "std", with the reason as
        // its description. Files that are not sent keep an empty description.
        IWCGJQShowMessage.ShowMessage(message);
        description = message;
        kind.FileType = "std";
      }
    }
    // Each receipt is stored as a zip with one entry under the uploaded name. File_Size therefore
    // counts the bytes of the zip, not those of the original file.
    TKVRMemoryStream src(bytes), zip;
    if (!AddStreamToZip(src, name, zip)) {
      refused.push_back(name);
      continue;
    }
    TKVRQuery q(Name() + " Attachments");
    const std::string status = s.ExecuteQuery(
        &q,
        "INSERT INTO *database*.[attachments] ([Id],[Company],[Link_Id],[File],[File_Name],[Description],"
        "[File_Size],[File_DateTime],[File_Type]) VALUES (?,?,?,?,?,?,?,?,?)",
        {s.NewId10(), s.CompanyId(), HeaderId(), TKVRValue::Text(zip.Data()), name, description,
         static_cast<std::int64_t>(zip.Data().size()), TKVRDateTime::Now().SQLText(), kind.FileType});
    if (!IsOk(status)) ShowError(status);
  }
  // Emptied so that the next upload does not attach the same files again.
  btnAttachmentsUpload.UploadedFiles.clear();
  if (datasetAttachments.Active()) datasetAttachments.Refresh();
  attachmentRows.Reload();
  // One notice covers the whole upload and names only the first file set aside.
  if (!refused.empty()) App().Notify(NotifyKind::Error, "Error: nombre de archivo no válido: " + refused.front());
}

// ---- searches

void TfrmExpensesEdit::KVRFormEditDropDawnDataLinkFilterDataSet(Component* Sender, TDataSet* ADataSet,
                                                                std::string& ATerm) {
  // A term that begins with ">>" goes to the base class unchanged, before the status and length
  // checks below.
  if (ATerm.rfind(">>", 0) == 0)
    return TfrmTemplateEdit3::KVRFormEditDropDawnDataLinkFilterDataSet(Sender, ADataSet, ATerm);
  if (HeaderStatus() >= 10) return;
  if (Sender && Sender->Name() == "ddwUser") {
    // Counts characters, not bytes: "Ló" is three bytes but two characters, so the notice asks for
    // 1 more. Only the person's list has this minimum; the item's list searches with a term of any
    // length.
    const size_t n = Utf8Length(ATerm);
    if (n < kSearchMinimum) {
      App().Notify(NotifyKind::Information, "Escriba " + std::to_string(kSearchMinimum - n) + " caracteres extra");
      return;
    }
  }
  DropDownSearch(Sender, ATerm, "");
}

}  // namespace kvr
