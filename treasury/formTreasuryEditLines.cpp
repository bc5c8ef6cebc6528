// The treasury editor's lines: the "Detalles" tabs, the grid and the line
// form, adding and deleting lines, the documents and credit notes a line
// may take (the drop-downs, and the sales and purchase list opened for
// selection by its class name), the open balance a chosen document
// proposes, the amount a credit note applies and the payment types.
#include <algorithm>
#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/forms/formTemplateQuery3.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "treasury/formTreasuryEdit.h"

namespace kvr {

using namespace web;

namespace {

// These captions also identify the pages: ItemsTabCaption, ShowItemsTab and vLastTabItem all work
// with the text itself. The approval code holds its own constant with the same grid caption, so a
// change of wording must be made in both places.
constexpr const char* kGrid = "Cuadrícula";
constexpr const char* kForm = "Documento";
constexpr const char* kNoLineSelected = "No se seleccionó el renglon del registro";
// One list class serves both searches. What separates documents from credit notes is the filter
// text set on it after it opens.
constexpr const char* kDocumentsList = "TfrmPurchasesSalesQuery";

// Type codes of the kinds' own table: constants, never typed by anyone.
std::string InList(const std::vector<std::string>& types) {
  // Builds the inside of an SQL IN list: A and B become 'A','B', with the comma put before every
  // item but the first. No types give an empty string.
  std::string out;
  for (const auto& t : types) out += (out.empty() ? "'" : ",'") + SQLQuoteValue(t) + "'";
  return out;
}

}  // namespace

// ---- the tabs and the line form

void TfrmTreasuryEdit::MakeLines() {
  // tabDetails must exist before this method runs, because the pointer found is used at once to
  // parent the tabs.
  auto& details = *dynamic_cast<TIWTabPage*>(FindComponent("tabDetails"));
  auto& tabs = Add<TIWTabs>("tabsItems", &details);
  auto page = [this](TIWTabs& on, const char* name, const char* caption) -> TIWTabPage& {
    auto& p = Add<TIWTabPage>(name, &on);
    p.Caption = caption;
    return p;
  };
  auto& grid = page(tabs, "tabGrid", kGrid);
  auto& form = page(tabs, "tabForm", kForm);
  auto& items = Add<TIWGrid>("gridItems", &grid);
  // The grid shows lineRows, whose row keys are line Ids. gridItems.SelectedKey is therefore a
  // line Id as well, and can be handed straight to LocateLine and SelectLine.
  items.Source = &lineRows;
  items.ShowSearch = false;
  items.Columns = {{"Line", "Ln", 40},
                   {"Item_Description", "Documento", 220},
                   AmountColumn("Amount", "Importe"),
                   {"Percent_Partial_Payment", "Factor Pago"},
                   {"Description", "Descripción", 200},
                   {"Item_Description_CreditNote", "Nota Crédito", 200},
                   {"Id", "Id", 80}};
  for (auto& c : items.Columns) c.Sortable = c.Searchable = false;
  items.Buttons = {{"add", "", "plus", "Agregar Registro"},
                   {"edit", "", "pencil", "Editar Registro"},
                   {"delete", "", "trash", "Borrar Registro"}};
  // Adding and deleting lines change the document: the save's letter.
  for (auto& b : items.Buttons)
    if (b.Name != "edit") b.Letters = btnToolBarPost.Letters;
  // The names compared here are those given in items.Buttons above; a renamed button needs the
  // same change here or its click does nothing.
  items.OnButtonClick = [this](const std::string& b) {
    if (b == "add") gridItemsJQGridNavAddFunc();
    if (b == "edit") gridItemsJQGridNavEditFunc();
    if (b == "delete") gridItemsJQGridNavDelFunc();
  };

  // "Documento": the document the line settles and how.
  auto& document = AddGroup(form, "grpDocumentToPay", "Documento a Pagar");
  auto& pick = Add<TKVRIWButtonListSelect>("SelectPurchasesSales", &document);
  // The last argument is the number of the extra dataset behind the drop-down: 9 documents, 8
  // credit notes, 7 accounts. The same numbers are written out in the refreshes and searches
  // further down, so they have to change together. Number 2 is the lines themselves.
  auto& drop = LineDropDown(document, "ddwDocument", "Purchases_Sales_Id", "Documento", 9);
  BindEdit(document, "ediLineDescription", "Description", "Descripción", &dsTransactions).MaxLength = 400;
  auto& application = AddGroup(form, "grpApplication", "Importe de la aplicación");
  BindMoney(application, "ediAmount", "Amount", "Importe", &dsTransactions);
  BindText(application, "txtPercent_Partial_Payment", "Percent_Partial_Payment", "% Pago", &dsTransactions);
  auto& calc = Add<TIWButton>("btnItemCalc", &application);
  calc.Icon = "calculator";
  calc.Hint = "Calcular el factor de pago";
  auto& payment = AddGroup(form, "grpPaymentType", "Tipo Pago");
  auto& radio = Add<TIWRadioGroup>("rgpPayment_Type", &payment);
  // Captions stand in the order of the Payment_Type codes, 0, 1 and 2, on which ShowPaymentTypeTab
  // and PaymentTypeChanged decide.
  radio.Columns = {"Bancos", "Nota de Crédito", "Anticipos"};
  // The form owns the link and the radio group keeps only a raw pointer to it, so the link must
  // live as long as the control uses it.
  FPaymentTypeLink = std::make_unique<TKVRDBFieldLink>(dsTransactions, "Payment_Type");
  radio.DataField = FPaymentTypeLink.get();
  auto& balance = AddGroup(form, "grpDocumentBalance", "Saldo Documento");
  BindText(balance, "txtTotal_Amount", "Total_Amount", "Importe Inicial", &dsTransactions);
  BindText(balance, "txtTreasury_Paid_Payments", "Treasury_Paid_Payments", "Pagos Anteriores", &dsTransactions);
  auto& detail = AddGroup(form, "grpLine", "Detalle - Documento");
  BindText(detail, "txtLine", "Line", "Línea", &dsTransactions);

  // "Bancos / Notas Credito / Anticipos".
  auto& pay = Add<TIWTabs>("tabsPay", &form);
  page(pay, "tabPayBank", "Bancos");
  auto& notes = page(pay, "tabPayCreditNotes", "Notas Credito");
  auto& advances = page(pay, "tabPayInAdvance", "Anticipos");
  auto& note = AddGroup(notes, "grpCreditNote", "Nota de Crédito a Aplicar");
  auto& pickNote = Add<TKVRIWButtonListSelect>("selectPurchasesSalesCredit", &note);
  auto& dropNote = LineDropDown(note, "ddwCreditNotes", "Credit_Note_Id", "Nota de Crédito", 8);
  auto& third = BindCheckBox(note, "chkThirdParty", "Third_Party_Credit_Note", "Documentos de un tercero", &dsTransactions);
  auto& account = AddGroup(advances, "grpAdvanceAccount", "Cuenta de Anticipos");
  LineDropDown(account, "ddwLineGLAccount", "Treasury_GL_Account_Receivable_Payable_Id", "Cuenta", 7);

  // Both search buttons write into the current line and share this setup; only the field, the hint
  // and the handlers set below differ.
  for (auto* b : {&pick, &pickNote}) {
    b->SetDataSource(&dsTransactions);
    b->KVRUserSession = KVRUserSession;
    b->Icon = "search";
  }
  pick.DataField = "Purchases_Sales_Id";
  pick.Hint = "Buscar el documento";
  pick.OnClick = [this] { SelectPurchasesSalesClick(); };
  pick.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { SelectPurchasesSalesAfterSelect(); };
  pickNote.DataField = "Credit_Note_Id";
  pickNote.Hint = "Buscar la nota de crédito";
  pickNote.OnClick = [this] { selectPurchasesSalesCreditClick(); };
  pickNote.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { selectPurchasesSalesCreditAfterSelect(); };
  drop.OnFilterDataSet = [this](TIWCGDropDownDataLink& s, TDataSet* ds, std::string& term) {
    ddwDocumentDataLinkFilterDataSet(&s, ds, term);
  };
  drop.OnChange = [this] { ddwDocumentJQDropDownOptionsChange(); };
  dropNote.OnFilterDataSet = [this](TIWCGDropDownDataLink& s, TDataSet* ds, std::string& term) {
    ddwCreditNotesDataLinkFilterDataSet(&s, ds, term);
  };
  dropNote.OnChange = [this] { ddwCreditNotesJQDropDownOptionsChange(); };
  third.OnClick = [this] { chkThirdPartyAsyncClick(); };
  radio.OnClick = [this] { rgpPayment_TypeClick(); };
  calc.OnClick = [this] { btnItemCalcJQButtonOptionsClick(); };
  for (Component* b : std::initializer_list<Component*>{&pick, &pickNote, &calc, &third}) WritingButton(*b);

  auto& confirm = Add<TIWMessageBox>("IWCGJQShowMessageDeleteLine");
  NeedsLetters(confirm, btnToolBarPost.Letters);
  confirm.Text = "¿Desea borrar el renglón seleccionado?";
  confirm.OkCaption = "Borrar";
  // The document's state is asked again on confirmation: it was open when the question was shown,
  // but may have moved on before the user answered.
  confirm.OnConfirm = [this] {
    if (!Open()) throw EventRefused("Error: acción no disponible");
    DeleteSelectedLine();
  };
}

std::string TfrmTreasuryEdit::ItemsTabCaption() const {
  return tabsItems.ActiveCaption(kGrid);
}

void TfrmTreasuryEdit::ShowItemsTab(const std::string& caption) {
  tabsItems.ShowPage(caption);
}

void TfrmTreasuryEdit::tabsPagerJQTabOptionsSelect() {
  const auto pages = tabsPager.Pages();
  // The cast also covers a negative ActivePage: -1 becomes a huge number and fails the range test
  // below instead of indexing the vector.
  const auto at = static_cast<size_t>(tabsPager.ActivePage);
  if (at >= pages.size() || pages[at] != &tabDetails) return;
  // Entering the details page starts at the grid, and vLastTabItem is set with it so that the next
  // move to the line form counts as coming from the grid and opens the line for editing.
  ShowItemsTab(kGrid);
  vLastTabItem = kGrid;
  ShowPaymentTypeTab();
}

void TfrmTreasuryEdit::ShowPaymentTypeTab() {
  // Without a current line the type counts as 0, so the bank page is shown.
  std::int64_t type = datasetTransactions.Active() && !datasetTransactions.IsEmpty()
                          ? TreasuryIntegerOf(datasetTransactions.FindField("Payment_Type"))
                          : 0;
  // A stored code outside 0 to 2 is treated as 0 too; it would otherwise index past the three
  // pages.
  if (type < 0 || type > 2) type = 0;
  TIWTabPage* pages[] = {&tabPayBank, &tabPayCreditNotes, &tabPayInAdvance};
  // Only the page of the line's own type can be opened. With type 1 the credit notes page is
  // enabled and the other two are not.
  for (int i = 0; i < 3; ++i) pages[i]->Enabled = i == type;
  const auto all = tabsPay.Pages();
  // ActivePage is a position among the control's pages, so it is looked up by pointer and does not
  // depend on the order in which MakeLines added them.
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] == pages[type]) tabsPay.ActivePage = static_cast<int>(i);
}

void TfrmTreasuryEdit::tabsItemsJQTabOptionsSelect() {
  // vLastTabItem is the page being left. Nothing recorded yet counts as the grid, so a first move
  // to the form still starts the edit.
  if (vLastTabItem.empty()) vLastTabItem = kGrid;
  // A line to show: the one chosen in the grid, or the first.
  if (gridItems.SelectedKey.empty() || !LocateLine(gridItems.SelectedKey)) {
    gridItems.SelectedKey.clear();
    if (datasetTransactions.Active() && !datasetTransactions.IsEmpty()) {
      datasetTransactions.First();
      gridItems.SelectedKey = FieldText(datasetTransactions, "Id");
    }
    // With no line at all there is nothing for the form to show, so the user is sent back to the
    // grid. The caption is read after this, and the grid branch then runs.
    if (gridItems.SelectedKey.empty()) ShowItemsTab(kGrid);
  }
  const std::string caption = ItemsTabCaption();
  if (caption == kGrid) {
    // The selection is kept aside and set again last, because SelectLine also has to find the grid
    // page on the rows just read. The line and the totals are recalculated before the reload so
    // that the grid shows their results.
    const std::string keep = gridItems.SelectedKey;
    RecalculateCurrentLine();
    CalcTreasuryTotals();
    ReloadLines();
    if (!keep.empty()) SelectLine(keep);
  } else if (vLastTabItem == kGrid) {
    // Runs only on the way from grid to form. If the form was already the last page, the edit in
    // progress is left as it is.
    LocateLine(gridItems.SelectedKey);
    EditLine();
    KVRFormEdit.RefreshExtraDatasetGroupNo(2);
    ShowPaymentTypeTab();
  }
  // Recorded last, since the branches above still need the page that was left.
  vLastTabItem = caption;
}

void TfrmTreasuryEdit::tabsPayJQTabOptionsSelect() {
  const auto pages = tabsPay.Pages();
  const auto at = static_cast<size_t>(tabsPay.ActivePage);
  if (at >= pages.size()) return;
  // The lists of credit notes and accounts are read again when their page is opened, so they
  // follow the line that is current now.
  if (pages[at] == &tabPayCreditNotes) KVRFormEdit.RefreshExtraDataset(8);
  if (pages[at] == &tabPayInAdvance) KVRFormEdit.RefreshExtraDataset(7);
}

// ---- the lines dataset

void TfrmTreasuryEdit::ReloadLines() {
  // The line shown stays the one shown (a change dropped is read again).
  const std::string keep = datasetTransactions.Active() ? FieldText(datasetTransactions, "Id") : std::string();
  // Whatever is still being edited is dropped here. A caller that wants to keep it must call
  // PostLine first.
  if (IsEditing(datasetTransactions)) datasetTransactions.Cancel();
  KVRFormEdit.RefreshExtraDataset(2);  // the grid's rows follow (AfterOpen)
  ApplyStatusToControls();
  if (!keep.empty()) LocateLine(keep);
}

bool TfrmTreasuryEdit::LocateLine(const std::string& id) {
  // An empty id or a closed dataset is answered with false. When the line is already current the
  // cursor is not moved, so an edit in progress on it stays untouched.
  if (id.empty() || !datasetTransactions.Active()) return false;
  if (FieldText(datasetTransactions, "Id") == id) return true;
  return datasetTransactions.Locate("Id", {id}, TLocateOptions{});
}

void TfrmTreasuryEdit::EditLine() {
  // Does nothing, silently, when the lines are closed, there are none, or an edit is already
  // running. Callers about to write a field therefore test IsEditing afterwards.
  if (LinesOpen() && !datasetTransactions.IsEmpty() && !IsEditing(datasetTransactions)) datasetTransactions.Edit();
}

bool TfrmTreasuryEdit::PostLine(bool editAgain) {
  // Nothing to store counts as success, so callers may post without first checking the state.
  if (!IsEditing(datasetTransactions)) return true;
  const std::string status = InOpenDocument([this] {
    datasetTransactions.Post();
    return std::string("OK");
  });
  // On failure the user's changes are discarded and the stored lines read again before the error
  // is shown, so the form does not keep values the database refused. Callers that get false need
  // not show a message of their own.
  if (!IsOk(status)) {
    if (IsEditing(datasetTransactions)) datasetTransactions.Cancel();
    ReloadLines();
    ShowError(status);
    return false;
  }
  // Posting ends the edit; with editAgain the same line is opened again so the user can go on
  // typing. Code that is about to move the cursor passes false.
  if (editAgain) EditLine();
  return true;
}

void TfrmTreasuryEdit::SelectLine(const std::string& id) {
  gridItems.SelectedKey = id;
  // The grid page is the row's position divided by the page size, counting from zero: row 25 at 10
  // per page is on page 2. The minimum of 1 avoids a division by zero when no page size is set.
  for (size_t r = 0; r < lineRows.RowCount(); ++r)
    if (lineRows.RowKey(r) == id) gridItems.Page = r / std::max<size_t>(gridItems.PageSize, 1);
  LocateLine(id);
}

// ---- add, edit, delete

void TfrmTreasuryEdit::AddTreasuryLine() {
  if (!Open() || !KVRUserSession) return;
  // A line still being edited is stored first, because ReloadLines below would cancel it.
  PostLine();
  TKVRUserSession& s = *KVRUserSession;
  // The key is made before the insert so that SelectLine can find the new line once the rows are
  // read again.
  const std::string id = s.NewId10();
  // The line takes its document's company; the session's is used only when the header has none.
  std::string company = FieldText(dataset1, "Company");
  if (company.empty()) company = s.CompanyId();
  const std::string status = InOpenDocument([&] {
    // After the highest line stored: a number freed by a deletion is never
    // given twice.
    TKVRQuery q(Name());
    std::string st = s.OpenDataset(&q, "SELECT MAX([Line]) AS [Last] FROM *database*.[treasury_detail] WHERE [Treasury_Id]=?",
                                   "", "", Name() + " :line", {HeaderId()});
    if (!IsOk(st)) return st;
    const std::int64_t line = TreasuryIntegerOf(q.IsEmpty() ? nullptr : q.FindField("Last")) + 1;
    // A new line starts as a bank payment (type 0) of 1 with no document, a blank description and
    // the third-party flag off. The amount is a starting value until a document or credit note
    // proposes another.
    return s.ExecuteQuery(&q,
                          "INSERT INTO *database*.[treasury_detail] ([Id],[Company],[Treasury_Id],[Line],[Description],"
                          "[Amount],[Payment_Type],[Third_Party_Credit_Note]) VALUES (?,?,?,?,' ',1,0,0)",
                          {id, company, HeaderId(), line});
  });
  if (!IsOk(status)) return ShowError(status);
  ReloadLines();
  SelectLine(id);
}

void TfrmTreasuryEdit::gridItemsJQGridNavAddFunc() {
  if (HeaderStatus() >= 10) return;
  ShowItemsTab(kGrid);
  vLastTabItem = kGrid;
  AddTreasuryLine();
}

void TfrmTreasuryEdit::gridItemsJQGridNavEditFunc() {
  if (gridItems.SelectedKey.empty()) return;
  // The page is switched first and the tab handler then called directly: it reads the new caption,
  // locates the selected line and puts it in edit.
  ShowItemsTab(kForm);
  tabsItemsJQTabOptionsSelect();
}

void TfrmTreasuryEdit::gridItemsJQGridNavDelFunc() {
  ShowItemsTab(kGrid);
  vLastTabItem = kGrid;
  // Unsaved changes are dropped as soon as deletion is asked for, even if the user then declines
  // the question.
  if (IsEditing(datasetTransactions)) datasetTransactions.Cancel();
  if (gridItems.SelectedKey.empty() || !LocateLine(gridItems.SelectedKey)) {
    IWCGJQShowMessage.ShowMessage(kNoLineSelected);
    return;
  }
  if (Open()) IWCGJQShowMessageDeleteLine.ShowConfirm();
}

void TfrmTreasuryEdit::DeleteSelectedLine() {
  const std::string id = gridItems.SelectedKey;
  if (id.empty() || !KVRUserSession) return;
  if (IsEditing(datasetTransactions)) datasetTransactions.Cancel();
  const std::string status = InOpenDocument([&] {
    TKVRQuery q(Name());
    // The line must match both its own Id and the open document, so a key that belongs to another
    // document deletes nothing.
    return KVRUserSession->ExecuteQuery(
        &q, "DELETE FROM *database*.[treasury_detail] WHERE [Id]=? AND [Treasury_Id]=?", {id, HeaderId()});
  });
  if (!IsOk(status)) ShowError(status);
  // The key may now point to a deleted row, so it is cleared before the reload. This and the
  // recalculation also run after a failed delete, leaving grid and totals in step with what is
  // stored.
  gridItems.SelectedKey.clear();
  ReloadLines();
  CalcTreasuryTotals();
}

// ---- the documents and credit notes a line may take

std::string TfrmTreasuryEdit::DocumentsFilter(bool forList) const {
  const TTreasuryKind* kind = Kind();
  const std::string contact = ContactId();
  // Without a kind or a contact there is no filter text at all. The search and list handlers stop
  // earlier when the contact is empty, so they do not open a list on a blank one.
  if (!kind || contact.empty()) return {};
  // The drop-down binds the contact; the list's filter quotes it.
  const std::string who = forList ? "'" + SQLQuoteValue(contact) + "'" : std::string("'*extrafilter*'");
  // A document qualifies at status 1, or from 70 on except 75: 1, 70 and 80 pass, 10 and 75 do
  // not. A paid-off flag that is null counts as not paid off.
  std::string filter =
      "A.[Company]='*company*' AND A.[Customer_Supplier_Contact_Legal_Entity_Id]=" + who +
      " AND A.[Status]<>75 AND (A.[Status]>=70 OR A.[Status]=1) AND COALESCE(A.[Treasury_Paid_Off],0)=0"
      " AND A.[Type_Code] IN (" +
      InList(TreasuryDocumentTypes(*kind, Switch("DocumentsTypeCode_PR"), Switch("DocumentsTypeCode_SS"))) + ")";
  // With this switch on, documents already on a stored line of this treasury document are left
  // out. The IS NOT NULL test is essential: a single null inside a NOT IN subquery makes the
  // condition true for no row, and the list would come out empty.
  if (Switch("SelectDocuments_ExcludePreviousSelectedRecord"))
    filter += " AND A.[Id] NOT IN (SELECT X.[Purchases_Sales_Id] FROM *database*.[treasury_detail] X WHERE "
              "X.[Treasury_Id]='" +
              SQLQuoteValue(HeaderId()) + "' AND X.[Purchases_Sales_Id] IS NOT NULL AND X.[Purchases_Sales_Id]<>'')";
  return filter;
}

std::string TfrmTreasuryEdit::CreditNotesFilter(bool forList) const {
  const TTreasuryKind* kind = Kind();
  const std::string contact = ContactId();
  if (!kind || contact.empty()) return {};
  std::string filter = "A.[Company]='*company*'";
  // "Documentos de un tercero": the credit notes of every contact.
  if (TreasuryIntegerOf(datasetTransactions.Active() ? datasetTransactions.FindField("Third_Party_Credit_Note")
                                                     : nullptr) != 1)
    filter += " AND A.[Customer_Supplier_Contact_Legal_Entity_Id]=" +
              (forList ? "'" + SQLQuoteValue(contact) + "'" : std::string("'*extrafilter*'"));
  // Stricter than the documents filter: status 1 is not accepted here, and only the single credit
  // note type of the current kind is. The contact condition is absent when the line's third-party
  // flag is 1.
  return filter + " AND A.[Status]<>75 AND A.[Status]>=70 AND COALESCE(A.[Treasury_Paid_Off],0)=0 AND A.[Type_Code]='" +
         SQLQuoteValue(kind->CreditNoteType) + "'";
}

void TfrmTreasuryEdit::ddwDocumentDataLinkFilterDataSet(Component* Sender, TDataSet* ADataSet, std::string& ATerm) {
  // Terms that begin with this prefix are left to the base form's handler; the filter of this list
  // is not touched for them.
  if (ATerm.rfind(">>", 0) == 0)
    return TfrmTemplateEdit3::KVRFormEditDropDawnDataLinkFilterDataSet(Sender, ADataSet, ATerm);
  if (HeaderStatus() >= 10 || ContactId().empty() || !SearchLongEnough(ATerm)) return;
  // The typed text only starts the search: the list is the line's documents.
  KVRFormEdit.ExtraDatasets.Items(9).Filter.SetText(DocumentsFilter(false));
  // The contact travels as a separate argument because the filter text set just before holds only
  // a placeholder for it. That text must be set first, as it depends on the current header and
  // switches.
  KVRFormEdit.OpenExtraDatasetSearch(9, ATerm, ContactId());
}

void TfrmTreasuryEdit::ddwDocumentJQDropDownOptionsChange() { ApplyDocumentOpenBalance(); }

void TfrmTreasuryEdit::SelectPurchasesSalesClick() {
  if (HeaderStatus() >= 10 || ContactId().empty() || !LinesOpen() || datasetTransactions.IsEmpty()) return;
  // The line is put in edit before the list opens, so that the selection has an editable row to go
  // to.
  EditLine();
  TfrmTemplateQuery3* list = AssignShowQueryAndSelectForm(SelectPurchasesSales, kDocumentsList);
  if (!list) return;
  list->KVRFormQuery.QueryFilter.SetText(DocumentsFilter(true));
  PreventBugDataset = true;
}

void TfrmTreasuryEdit::SelectPurchasesSalesAfterSelect() {
  // The key is remembered because both the balance step and the form refresh read data again and
  // may move the cursor. The line is then located and reopened, and the drop-down's dataset
  // refreshed last for that line.
  const std::string id = FieldText(datasetTransactions, "Id");
  ApplyDocumentOpenBalance();
  KVRFormEdit.Refresh();
  LocateLine(id);
  EditLine();
  KVRFormEdit.RefreshExtraDataset(9);
}

void TfrmTreasuryEdit::ddwCreditNotesDataLinkFilterDataSet(Component* Sender, TDataSet* ADataSet,
                                                           std::string& ATerm) {
  if (ATerm.rfind(">>", 0) == 0)
    return TfrmTemplateEdit3::KVRFormEditDropDawnDataLinkFilterDataSet(Sender, ADataSet, ATerm);
  if (HeaderStatus() >= 10 || ContactId().empty() || !SearchLongEnough(ATerm)) return;
  // The third-party flag counts as stored.
  PostLine();
  // Built only after the line is posted, since CreditNotesFilter reads the third-party flag from
  // the current row to decide whether the contact limits the list.
  KVRFormEdit.ExtraDatasets.Items(8).Filter.SetText(CreditNotesFilter(false));
  KVRFormEdit.OpenExtraDatasetSearch(8, ATerm, ContactId());
}

void TfrmTreasuryEdit::ddwCreditNotesJQDropDownOptionsChange() { ApplyCreditNoteAmount(); }

void TfrmTreasuryEdit::selectPurchasesSalesCreditClick() {
  if (HeaderStatus() >= 10 || ContactId().empty() || !LinesOpen() || datasetTransactions.IsEmpty()) return;
  EditLine();
  TfrmTemplateQuery3* list = AssignShowQueryAndSelectForm(selectPurchasesSalesCredit, kDocumentsList);
  if (!list) return;
  list->KVRFormQuery.QueryFilter.SetText(CreditNotesFilter(true));
  PreventBugDataset = true;
}

void TfrmTreasuryEdit::selectPurchasesSalesCreditAfterSelect() {
  // The chosen credit note is stored before the refresh, which would otherwise read the line
  // without it. The amount is worked out at the very end, on the line reopened for editing.
  PostLine();
  const std::string id = FieldText(datasetTransactions, "Id");
  KVRFormEdit.Refresh();
  LocateLine(id);
  EditLine();
  KVRFormEdit.RefreshExtraDataset(8);
  ApplyCreditNoteAmount();
}

// ---- what a chosen document or credit note proposes

void TfrmTreasuryEdit::ApplyDocumentOpenBalance() {
  if (!LinesOpen() || datasetTransactions.IsEmpty()) return;
  // False means the line could not be edited or stored. In the second case PostLine has already
  // reloaded and reported, so nothing is left to do here.
  if (!StoreOpenBalance()) return;
  // The document's total and payments shown beside it.
  ReloadLines();
  EditLine();
}

void TfrmTreasuryEdit::ApplyDocumentOpenBalances() {
  if (!LinesOpen() || datasetTransactions.IsEmpty()) return;
  // The loop below walks the whole dataset, so pending changes are stored first and a refused post
  // stops everything before a line is touched.
  if (IsEditing(datasetTransactions) && !PostLine()) return;
  const std::string keep = FieldText(datasetTransactions, "Id");
  // PostLine may have opened the line for editing again; that empty edit is closed before the
  // cursor moves.
  if (IsEditing(datasetTransactions)) datasetTransactions.Cancel();
  // Each line stored on its own; the lines are read again once at the end
  // (a read per line would cost the whole dataset each time).
  for (datasetTransactions.First(); !datasetTransactions.Eof(); datasetTransactions.Next()) {
    // Lines without a document have no balance to propose and keep the amount they have.
    if (FieldText(datasetTransactions, "Purchases_Sales_Id").empty()) continue;
    if (!StoreOpenBalance(false)) return;  // read again and told by PostLine
  }
  // The loop leaves the cursor at the end. ReloadLines returns to whichever line is current when
  // it starts, so the user's line must be located before it, not after.
  LocateLine(keep);
  ReloadLines();
  EditLine();
}

bool TfrmTreasuryEdit::StoreOpenBalance(bool editAgain) {
  TKVRUserSession& s = *KVRUserSession;
  EditLine();
  // Nothing is read or changed unless the line really is in edit.
  if (!IsEditing(datasetTransactions)) return false;
  const std::string document = FieldText(datasetTransactions, "Purchases_Sales_Id");
  TKVRMoney4 total;
  std::vector<TTreasuryEarlierLine> earlier;
  if (!document.empty()) {
    // This query and the one for earlier payments are members, reused for every line when all
    // balances are applied. Each is closed once read, ready for the next document.
    TKVRQuery& q = FDocumentTotal;
    if (IsOk(s.OpenDataset(&q, "SELECT [Total_Amount] FROM *database*.[purchases_sales_master] WHERE [Id]=? AND [Company]=?",
                         "", "", Name() + " :document", {document, s.CompanyId()})) &&
        !q.IsEmpty())
      total = TreasuryMoneyOf(q.FindField("Total_Amount"));
    q.Close();
    // What earlier collections or payments settled of it: approved or
    // further, not cancelled.
    TKVRQuery& e = FEarlierPayments;
    // Lines of treasury documents at status 10 or above count, except 60 and 75; one still below
    // 10, such as a draft being edited, does not reduce the balance. The left join keeps a payment
    // even if its purchase or sale row is not found. Each amount goes on with its rate and both
    // currencies.
    if (IsOk(s.OpenDataset(&e,
                         "SELECT D.[Amount],T.[Currency_Exchange],T.[Currency_Id],T.[Status],"
                         "P.[Currency_Id] AS [Document_Currency_Id]\r\n"
                         "FROM *database*.[treasury_detail] D\r\n"
                         "INNER JOIN *database*.[treasury_master] T ON T.[Id]=D.[Treasury_Id]\r\n"
                         "LEFT JOIN *database*.[purchases_sales_master] P ON P.[Id]=D.[Purchases_Sales_Id]\r\n"
                         "WHERE D.[Company]=? AND D.[Purchases_Sales_Id]=? AND T.[Status]>=10 AND T.[Status]<>60 AND "
                         "T.[Status]<>75 ORDER BY D.[Line]",
                         "", "", "TProcessUtilities.ApplyPP_to_PI", {s.CompanyId(), document})))
      for (e.First(); !e.Eof(); e.Next())
        earlier.push_back({TreasuryMoneyOf(e.FindField("Amount")), TreasuryRateMicrosOf(e.FindField("Currency_Exchange")),
                           FieldText(e, "Currency_Id"), FieldText(e, "Document_Currency_Id"),
                           TreasuryIntegerOf(e.FindField("Status"))});
    e.Close();
  }
  // The balance is handed over as text, so the money value does not pass through a floating-point
  // number here. With no document chosen it is worked out from an empty total and no earlier
  // payments.
  datasetTransactions.FieldByName("Amount").SetAsString(TreasuryOpenBalance(total, earlier).ToText());
  // The payment factor returns to 1 along with the new amount, replacing any partial factor the
  // line had.
  datasetTransactions.FieldByName("Percent_Partial_Payment").SetAsInteger(1);
  return PostLine(editAgain);
}

void TfrmTreasuryEdit::ApplyCreditNoteAmount() {
  if (!LinesOpen() || datasetTransactions.IsEmpty()) return;
  TKVRUserSession& s = *KVRUserSession;
  // Reads total and payments so far of one document. On an empty id, a failed read or no row it
  // returns false and leaves both amounts at their initial values.
  auto open = [&](const std::string& id, TKVRMoney4& total, TKVRMoney4& paid) {
    TKVRQuery q(Name());
    if (id.empty() ||
        !IsOk(s.OpenDataset(&q,
                          "SELECT [Total_Amount],[Treasury_Paid_Payments] FROM *database*.[purchases_sales_master] "
                          "WHERE [Id]=? AND [Company]=?",
                          "", "", Name() + " :balance", {id, s.CompanyId()})) ||
        q.IsEmpty())
      return false;
    total = TreasuryMoneyOf(q.FindField("Total_Amount"));
    paid = TreasuryMoneyOf(q.FindField("Treasury_Paid_Payments"));
    return true;
  };
  TKVRMoney4 total, paid, noteTotal, notePaid;
  // The result is not needed here: a line without a document goes on with the initial amounts. For
  // the credit note it is kept, because the calculation is told whether a note was found.
  open(FieldText(datasetTransactions, "Purchases_Sales_Id"), total, paid);
  const bool note = open(FieldText(datasetTransactions, "Credit_Note_Id"), noteTotal, notePaid);
  EditLine();
  if (!IsEditing(datasetTransactions)) return;
  // Unlike the open balance, this amount is only placed in the edit and not posted; it is stored
  // when the line is next posted.
  datasetTransactions.FieldByName("Amount")
      .SetAsString(TreasuryCreditNoteAmount(total, paid, note, noteTotal, notePaid).ToText());
}

// ---- payment types and the rest of the line form

void TfrmTreasuryEdit::rgpPayment_TypeClick() { PaymentTypeChanged(); }

void TfrmTreasuryEdit::PaymentTypeChanged() {
  if (!LinesOpen() || datasetTransactions.IsEmpty()) return;
  EditLine();
  if (!IsEditing(datasetTransactions)) return;
  auto clear = [this](const char* field) { datasetTransactions.FieldByName(field).Clear(); };
  // Each type keeps only the field that belongs to it, so a line changed from credit note to
  // advance does not carry the old note along. The changes stay in the edit and are not posted
  // here.
  switch (TreasuryIntegerOf(datasetTransactions.FindField("Payment_Type"))) {
    case 0:
      clear("Credit_Note_Id");
      clear("Treasury_GL_Account_Receivable_Payable_Id");
      break;
    case 1:
      clear("Treasury_GL_Account_Receivable_Payable_Id");
      KVRFormEdit.RefreshExtraDataset(8);
      break;
    case 2: {
      clear("Credit_Note_Id");
      bool found = false;
      const std::string account = AdvanceAccount(found);
      // The proposed account replaces the line's only when one was found; otherwise the field
      // keeps what it had.
      if (found) datasetTransactions.FieldByName("Treasury_GL_Account_Receivable_Payable_Id").SetAsString(account);
      KVRFormEdit.RefreshExtraDataset(7);
      break;
    }
    default:
      break;
  }
  // Last, so the page shown and enabled matches the type just handled.
  ShowPaymentTypeTab();
}

void TfrmTreasuryEdit::chkThirdPartyAsyncClick() {
  // From status 10 on the click stores nothing.
  if (HeaderStatus() >= 10) return;
  // Stored before the next search reads it.
  PostLine();
}

void TfrmTreasuryEdit::btnItemCalcJQButtonOptionsClick() { CalcLinePaymentFactor(); }

}  // namespace kvr
