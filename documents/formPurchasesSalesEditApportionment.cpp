/*
 * Builds the dialog that divides a line's amount among chosen business units or projects and
 * writes the result to the database. AuxiliaryType, settled on the first render, decides which
 * list FillBU loads, which amount AmountToSplit reads and which table the save changes. Marks and
 * amounts live in datasetDetails, an in-memory table that the grid shows through detailRows, so
 * changes to it are followed by a Reload. Nothing is written to the database until the save, where
 * one of the two Apportion methods collects the marked rows, locks the parent record, rewrites the
 * line and inserts the others in one transaction.
 */
#include "documents/formPurchasesSalesEditApportionment.h"

#include <stdexcept>
#include <vector>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/foundation/KVR.Money.h"
#include "core/forms/KVR.Notify.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "documents/KVRDocumentMath.h"
#include "documents/KVRDocumentRules.h"
#include "documents/PurchasesSalesEditHelpers.h"
#include "documents/processPurchasesSalesFunctions.h"

namespace kvr {

using namespace web;
using documents_edit::StatusOf;

namespace {

// Turns a failed status into an exception, so that a split leaves before its Commit; the save
// handler catches it and shows the text.
void Check(const std::string& status) {
  if (!IsOk(status)) throw std::runtime_error(status);
}

// An empty or unreadable field counts as a default TKVRMoney4, not as an error. MarkedParts is
// stricter, since it reads amounts the user can type.
TKVRMoney4 MoneyOf(const TDataSet& ds, const std::string& field) {
  const std::string text = FieldText(ds, field);
  TKVRMoney4 m;
  if (text.empty() || !TKVRMoney4::TryParse(text, m)) return TKVRMoney4();
  return m;
}

// The columns a new document line takes from the line it splits (the
// dimension and the unit price are the part's own).
const char* const kDocumentCopied[] = {
    "Company", "Purchases_Sales_Id", "Item_Id", "Quantity", "Description", "Measure_Id", "Identification",
    "BaseItem_Currency_Id", "BaseItem_Currency_Exchange", "Document_Unit_Cost_Price", "Document_Subtotal",
    "Document_Tax_Sales1_Id", "Document_Tax_Sales2_Id", "Document_Tax_Sales3_Id", "Document_Tax_Retention1_Id",
    "Document_Tax_Retention2_Id", "Customs", "Customs_Declaration", "Customs_Declaration_Date",
    "Auxiliary_Account_Id", "Auxiliary_Contact_Id", "SAT_Cfdi_UUID", "SAT_Cfdi_Amount", "SAT_Cfdi_TaxId",
    "SAT_Cfdi_Id"};
// Debit, Credit and both dimensions are left out, because the mode decides which of them are
// copied; ApportionJournalLine appends those. A column named in neither place gets its database
// default on the new lines.
const char* const kJournalCopied[] = {
    "Company", "Id_Journal", "Account", "Description", "Auxiliary1", "Auxiliary2", "Auxiliary3", "Contact",
    "Item", "Units", "Units2", "User_Field1", "Document", "DATE", "Net_Days", "Warehouse", "Inventory",
    "SAT_Cfdi_UUID", "SAT_Cfdi_Amount", "SAT_Cfdi_TaxId", "SAT_Cfdi_Id", "MONTH", "YEAR", "Status"};

// Puts a comma before each name, so the result can follow a fixed column directly: Company and
// Item_Id give ,[Company],[Item_Id].
template <size_t N>
std::string ColumnList(const char* const (&columns)[N]) {
  std::string out;
  for (const char* c : columns) out += std::string(",[") + c + "]";
  return out;
}

struct TPart {
  std::string Id;
  TKVRMoney4 Amount;
};

}  // namespace

// Members are initialised in the order the class declares them: MakePage has to create the
// controls before Made looks up gridDetails and ediAmount by name.
TfrmPurchasesSalesEditApportionment::TfrmPurchasesSalesEditApportionment(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmPurchasesSalesEditApportionment"),
      tabApportionment(MakePage()),
      gridDetails(Made<TIWGrid>("gridDetails")),
      ediAmount(Made<TIWEdit>("ediAmount")) {
  datasetDetails.AddField("Description", TFieldType::ftString, 80);
  datasetDetails.AddField("Id", TFieldType::ftString, 10);
  datasetDetails.AddField("Selected", TFieldType::ftString, 1);
  // Kept as text, so that the cell can stay empty; it is parsed at the save.
  datasetDetails.AddField("Amount", TFieldType::ftString, 30);
  gridDetails.Source = &detailRows;
  GridColumn selected{"Selected", "", 20};
  selected.CheckBox = true;
  selected.Sortable = selected.Searchable = false;
  GridColumn amount = AmountColumn("Amount", "Importe", 110, "#,##0.0000");
  amount.Editable = true;
  gridDetails.Columns = {selected, amount, {"Description", "Descripción", 260}, {"Id", "Id", 80}};
  gridDetails.Buttons = {{"pin", "", "pin", "Marcar"},
                         {"prorate", "Prorretao", "distribute-horizontal", "Prorratear"},
                         {"all", "Todos", "check-all", "Todos"},
                         {"none", "Ninguno", "x-square", "Ninguno"}};
  // The parts are prepared for the save, which writes them.
  for (auto& b : gridDetails.Buttons) b.Letters = "E";
  // The buttons' Enabled flags date from the last render, so the right to split is tested again on
  // a click.
  gridDetails.OnButtonClick = [this](const std::string& b) {
    if (!MaySplit()) throw EventRefused("Error: acción no disponible");
    if (b == "pin") gridDetailsJQGridCustomButtons1ClickButton();
    if (b == "prorate") gridDetailsJQGridCustomButtons2ClickButton();
    if (b == "all") gridDetailsJQGridCustomButtons4ClickButton();
    if (b == "none") gridDetailsJQGridCustomButtons5ClickButton();
  };
}

// Runs inside the constructor's initialiser list, so it must not use gridDetails or ediAmount,
// which are not bound yet. The SQL set here reads a document line; an opener in a journal mode has
// to replace it before the first render.
TIWTabPage& TfrmPurchasesSalesEditApportionment::MakePage() {
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[purchases_sales_detail] WHERE [Id]='*currentid*'");
  auto& tab = AddTab("tabApportionment", "Prorrateos", /*opensFirst=*/true);
  auto& aux = AddGroup(tab, "grpAuxiliary", "Auxiliar");
  BindText(aux, "ediDescription", "Description", "Auxiliar");
  AddEdit(aux, "ediAmount", "Importe").ReadOnly = true;
  auto& box = AddGroup(tab, "grpApportionment", "Prorrateo");
  Add<TIWGrid>("gridDetails", &box);
  return tab;
}

// The save relies on this test too: once it passes, the Apportion methods dereference
// KVRUserSession and read dataset1 without checking again.
bool TfrmPurchasesSalesEditApportionment::MaySplit() const {
  return KVRUserSession && dataset1.Active() && !dataset1.IsEmpty() && !RecordReadOnly();
}

// A document line gives its unit price, not its subtotal. For a journal line, debit 0 and credit
// 500 yield 500 with credit set; debit 500 and credit 0 yield 500 with credit false.
TKVRMoney4 TfrmPurchasesSalesEditApportionment::AmountToSplit(bool& credit) const {
  credit = false;
  if (!dataset1.Active() || dataset1.IsEmpty()) return TKVRMoney4();
  if (!Journal()) return MoneyOf(dataset1, "BaseItem_Unit_Cost_Price");
  const TKVRMoney4 debit = MoneyOf(dataset1, "Debit");
  credit = debit.IsZero();
  return credit ? MoneyOf(dataset1, "Credit") : debit;
}

// Rebuilds the list from the database, which drops the marks and amounts entered so far. Amount is
// not set, so it starts empty.
void TfrmPurchasesSalesEditApportionment::FillBU() {
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  TKVRQuery q("TfrmPurchasesSalesEditApportionment.FillBU");
  const bool projects = ByProject();
  // Projects return their Description as Name, so the loop below reads both queries alike. A NULL
  // InActive counts as active.
  Check(s.OpenDataset(&q,
                      projects ? "SELECT [Id],[Description] AS [Name] FROM *database*.[projects] WHERE [Company]=? "
                                 "AND ([InActive]=0 OR [InActive] IS NULL) ORDER BY [Description],[Id]"
                               : "SELECT [Id],[Name] FROM *database*.[business_units] WHERE [Company]=? AND "
                                 "([InActive]=0 OR [InActive] IS NULL) ORDER BY [Name],[Id]",
                      "", "", "TfrmPurchasesSalesEditApportionment.FillBU", {s.CompanyId()}));
  if (!datasetDetails.Active()) datasetDetails.Open();
  datasetDetails.EmptyTable();
  for (q.First(); !q.Eof(); q.Next()) {
    datasetDetails.Append();
    datasetDetails.FieldByName("Description").SetAsString(FieldText(q, "Name"));
    datasetDetails.FieldByName("Id").SetAsString(FieldText(q, "Id"));
    datasetDetails.FieldByName("Selected").SetAsString("0");
    datasetDetails.Post();
  }
  detailRows.Reload();
  gridDetails.Refresh();
}

void TfrmPurchasesSalesEditApportionment::IWAppFormRender() {
  // Asked before the base render. Later renders skip the block below and so keep the user's marks
  // and amounts.
  const bool first = !KVRFormEdit.Started();
  if (first) {
    // An opener of another library names the mode by the field's name.
    if (AuxiliaryType.empty())
      if (auto it = OpenedWith.find("AuxiliaryType"); it != OpenedWith.end()) AuxiliaryType = it->second;
    // A missing or unknown mode falls back to a document line over business units. This has to be
    // settled before FillBU, which picks its query by the mode.
    if (AuxiliaryType != "BU" && AuxiliaryType != "PJ" && AuxiliaryType != "JE-BU" && AuxiliaryType != "JE-PJ")
      AuxiliaryType = "BU";
    FillBU();
  }
  TfrmTemplateEdit3::IWAppFormRender();
  // Set after the base render, so that these values stand whatever it assigned.
  for (auto* b : {&btnToolBarDelete, &btnToolBarCloneMainRecord, &btnToolBarApprove, &btnToolBarCancel,
                  &btnToolBarFinish, &btnToolBarReject})
    b->Enabled = false;
  tabAttachments.Visible = false;
  bool credit = false;
  ediAmount.Text = AmountToSplit(credit).ToText();
  for (auto& b : gridDetails.Buttons) b.Enabled = MaySplit();
}

void TfrmPurchasesSalesEditApportionment::btnToolBarRefreshJQButtonOptionsClick() {
  TfrmTemplateEdit3::btnToolBarRefreshJQButtonOptionsClick();
  FillBU();
}

// Flips the mark on the selected row and leaves its amount alone. detailRows is keyed by Id, so
// SelectedKey can be looked up directly; with no selection, or a key not in the list, nothing
// changes.
void TfrmPurchasesSalesEditApportionment::gridDetailsJQGridCustomButtons1ClickButton() {
  const std::string key = gridDetails.SelectedKey;
  if (key.empty() || !datasetDetails.Locate("Id", {key})) return;
  datasetDetails.Edit();
  datasetDetails.FieldByName("Selected").SetAsString(FieldText(datasetDetails, "Selected") == "1" ? "0" : "1");
  datasetDetails.Post();
  detailRows.Reload();
}

// Works in two passes, because a share depends on how many rows are marked. Amounts typed on
// marked rows are overwritten; unmarked rows keep theirs.
void TfrmPurchasesSalesEditApportionment::Prorate() {
  int count = 0;
  for (datasetDetails.First(); !datasetDetails.Eof(); datasetDetails.Next())
    count += FieldText(datasetDetails, "Selected") == "1";
  if (count == 0) return;
  bool credit = false;
  const TKVRMoney4 total = AmountToSplit(credit);
  const int decimals =
      Journal() ? 2 : DocumentDecimals(KVRUserSession->ParametersDatabaseRead("PurchasesSales", "Decimals", "2"));
  // 100 over 3 parts at 2 decimals gives 33.33, 33.33 and 33.34, which add up to 100 again.
  const std::vector<TKVRMoney4> shares = EvenShares(total, count, decimals);
  size_t i = 0;
  for (datasetDetails.First(); !datasetDetails.Eof(); datasetDetails.Next()) {
    // The same test as in the count above, so i stays below count.
    if (FieldText(datasetDetails, "Selected") != "1") continue;
    datasetDetails.Edit();
    datasetDetails.FieldByName("Amount").SetAsString(shares[i++].ToText());
    datasetDetails.Post();
  }
  detailRows.Reload();
}

void TfrmPurchasesSalesEditApportionment::gridDetailsJQGridCustomButtons2ClickButton() { Prorate(); }

// The marks have to be set first, since Prorate shares among marked rows only.
void TfrmPurchasesSalesEditApportionment::gridDetailsJQGridCustomButtons4ClickButton() {
  for (datasetDetails.First(); !datasetDetails.Eof(); datasetDetails.Next()) {
    datasetDetails.Edit();
    datasetDetails.FieldByName("Selected").SetAsString("1");
    datasetDetails.Post();
  }
  Prorate();
  detailRows.Reload();
}

// Clears the amounts as well as the marks, unlike unmarking a single row.
void TfrmPurchasesSalesEditApportionment::gridDetailsJQGridCustomButtons5ClickButton() {
  for (datasetDetails.First(); !datasetDetails.Eof(); datasetDetails.Next()) {
    datasetDetails.Edit();
    datasetDetails.FieldByName("Selected").SetAsString("0");
    datasetDetails.FieldByName("Amount").SetAsString("0");
    datasetDetails.Post();
  }
  detailRows.Reload();
}

// Does not call the base class's save: the Apportion methods do the writing. A failure is told as
// a notice and the dialog closes all the same, so a retry means opening it again.
void TfrmPurchasesSalesEditApportionment::btnToolBarPostJQButtonOptionsClick() {
  if (!MaySplit()) throw EventRefused("Error: acción no disponible");
  std::string status;
  try {
    status = Journal() ? ApportionJournalLine() : ApportionDocumentLine();
  } catch (const std::exception& e) {
    status = e.what();
  }
  if (!status.empty()) App().Notify(NotifyKind::Error, StatusTextForNotice(status));
  CloseForm();
}

namespace {

// The marked parts in the list's order, their amounts as typed or shared.
std::vector<TPart> MarkedParts(TKVRMemTable& details) {
  std::vector<TPart> parts;
  for (details.First(); !details.Eof(); details.Next()) {
    // The mark decides, not the amount: a row unmarked after sharing still holds a figure but
    // takes no part.
    if (FieldText(details, "Selected") != "1") continue;
    const std::string text = FieldText(details, "Amount");
    // Empty text passes as a default amount. Other text that can't be parsed stops the save before
    // a transaction is opened, as both callers collect the parts first.
    TKVRMoney4 amount;
    if (!text.empty() && !TKVRMoney4::TryParse(text, amount))
      throw std::runtime_error("Error: importe no válido: " + text);
    parts.push_back({FieldText(details, "Id"), amount});
  }
  return parts;
}

}  // namespace

// Returns an empty string on success and when nothing is marked, otherwise a message for the user.
// Refusals after the transaction has started return without Commit.
std::string TfrmPurchasesSalesEditApportionment::ApportionDocumentLine() {
  const std::vector<TPart> parts = MarkedParts(datasetDetails);
  if (parts.empty()) return {};
  TKVRUserSession& s = *KVRUserSession;
  const std::string company = s.CompanyId(), lineId = FieldText(dataset1, "Id");
  // dimension is the column being split; other passes unchanged to the new lines.
  const std::string dimension = ByProject() ? "Auxiliary_Project_Id" : "Auxiliary_Business_Unit_Id";
  const std::string other = ByProject() ? "Auxiliary_Business_Unit_Id" : "Auxiliary_Project_Id";
  TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
  TKVRQuery q(Name());
  Check(s.OpenDataset(&q,
                      "SELECT [Purchases_Sales_Id] FROM *database*.[purchases_sales_detail] WHERE [Id]=? AND "
                      "[Company]=?",
                      "", "", Name() + ":line", {lineId, company}));
  if (q.IsEmpty()) return "Error: El renglón no existe";
  const std::string document = FieldText(q, "Purchases_Sales_Id");
  // The document's row is locked before its status is read.
  bool found = false;
  std::int64_t stored = 0;
  Check(LockedStatus(s, "purchases_sales_master", document, Name(), found, stored));
  if (!found || stored >= 10) return "Error: El documento ya no puede modificarse";
  Check(s.OpenDataset(&q,
                      "SELECT MAX([Line]) AS [Last] FROM *database*.[purchases_sales_detail] WHERE "
                      "[Purchases_Sales_Id]=?",
                      "", "", Name() + ":lines", {document}));
  const std::string last = FieldText(q, "Last");
  std::int64_t next = (last.empty() ? 0 : std::stoll(last)) + 1;
  // The quantity stays as it is: with quantity 2, a price of 100 split in halves gives two lines
  // of 2 at 50, still 200 together.
  Check(s.ExecuteQuery(&q,
                       "UPDATE *database*.[purchases_sales_detail] SET [" + dimension +
                           "]=?,[BaseItem_Unit_Cost_Price]=? WHERE [Id]=? AND [Company]=?",
                       {parts[0].Id, parts[0].Amount.ToDouble(), lineId, company}));
  // One string serves both the INSERT's column list and its SELECT, which keeps their order in
  // step. The update above does not disturb the copy, because the columns it changed are bound as
  // parameters instead.
  const std::string copied = ColumnList(kDocumentCopied) + ",[" + other + "]";
  for (size_t i = 1; i < parts.size(); ++i)
    Check(s.ExecuteQuery(&q,
                         "INSERT INTO *database*.[purchases_sales_detail] ([Id],[Line],[" + dimension +
                             "],[BaseItem_Unit_Cost_Price]" + copied + ") SELECT ?,?,?,?" + copied +
                             " FROM *database*.[purchases_sales_detail] WHERE [Id]=?",
                         {s.NewId10(), next++, parts[i].Id, parts[i].Amount.ToDouble(), lineId}));
  // Every line of the document computed again with the split, in its
  // transaction: the document never stores the new parts with stale
  // subtotals, and the editor only reads them back.
  Check(s.OpenDataset(&q, "SELECT [Id] FROM *database*.[purchases_sales_detail] WHERE [Purchases_Sales_Id]=? ORDER BY [Line]",
                      "", "", Name() + ":recalc", {document}));
  std::vector<std::string> lines;
  for (q.First(); !q.Eof(); q.Next()) lines.push_back(FieldText(q, "Id"));
  // The new lines carry the old line's Document_Subtotal until ItemCalc computes their own.
  TprocessPurchasesSalesFunctions calc;
  calc.SetKVRUserSession(&s);
  for (const auto& id : lines) Check(calc.ItemCalc(id));
  tx.Commit();
  return {};
}

// Takes the same steps as ApportionDocumentLine on the journal tables, but needs no recalculation,
// since a part is itself the debit or credit stored.
std::string TfrmPurchasesSalesEditApportionment::ApportionJournalLine() {
  const std::vector<TPart> parts = MarkedParts(datasetDetails);
  if (parts.empty()) return {};
  bool credit = false;
  // Called for the credit flag alone; the amounts come from the marked rows.
  AmountToSplit(credit);
  TKVRUserSession& s = *KVRUserSession;
  const std::string company = s.CompanyId(), lineId = FieldText(dataset1, "Id");
  const std::string dimension = ByProject() ? "Project" : "Business_Unit";
  const std::string other = ByProject() ? "Business_Unit" : "Project";
  // For a credit of 500 the parts go to Credit, and the new lines copy Debit, here 0, from the
  // original.
  const std::string amount = credit ? "Credit" : "Debit", kept = credit ? "Debit" : "Credit";
  TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
  TKVRQuery q(Name());
  Check(s.OpenDataset(&q, "SELECT [Id_Journal] FROM *database*.[gl_journals_detail] WHERE [Id]=? AND [Company]=?",
                      "", "", Name() + ":line", {lineId, company}));
  if (q.IsEmpty()) return "Error: El renglón no existe";
  const std::string journal = FieldText(q, "Id_Journal");
  bool found = false;
  std::int64_t stored = 0;
  Check(LockedStatus(s, "gl_journals_master", journal, Name(), found, stored));
  if (!found || stored >= 10) return "Error: La póliza ya no puede modificarse";
  Check(s.OpenDataset(&q, "SELECT MAX([Line]) AS [Last] FROM *database*.[gl_journals_detail] WHERE [Id_Journal]=?",
                      "", "", Name() + ":lines", {journal}));
  const std::string last = FieldText(q, "Last");
  std::int64_t next = (last.empty() ? 0 : std::stoll(last)) + 1;
  Check(s.ExecuteQuery(&q,
                       "UPDATE *database*.[gl_journals_detail] SET [" + dimension + "]=?,[" + amount +
                           "]=? WHERE [Id]=? AND [Company]=?",
                       {parts[0].Id, parts[0].Amount.ToDouble(), lineId, company}));
  // The split dimension and the split side are bound separately and must stay out of this string,
  // as SQL refuses a column named twice in an INSERT.
  const std::string copied = ColumnList(kJournalCopied) + ",[" + other + "],[" + kept + "]";
  for (size_t i = 1; i < parts.size(); ++i)
    Check(s.ExecuteQuery(&q,
                         "INSERT INTO *database*.[gl_journals_detail] ([Id],[Line],[" + dimension + "],[" + amount +
                             "]" + copied + ") SELECT ?,?,?,?" + copied +
                             " FROM *database*.[gl_journals_detail] WHERE [Id]=?",
                         {s.NewId10(), next++, parts[i].Id, parts[i].Amount.ToDouble(), lineId}));
  tx.Commit();
  return {};
}

}  // namespace kvr
