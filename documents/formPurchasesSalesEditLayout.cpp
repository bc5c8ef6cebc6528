// The document editor's tabs, boxes and controls, and the bindings of each.
#include <stdexcept>
#include <tuple>

#include "core/forms/KVRIWButtonListSelect.h"
#include "core/forms/functionsSarvik.h"
#include "core/foundation/KVR.Utils.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "documents/KVRDocumentMath.h"
#include "documents/PurchasesSalesEditHelpers.h"
#include "documents/formPurchasesSalesEdit.h"

namespace kvr {

using namespace web;
using namespace documents_edit;

namespace {

// An amount of the current row, shown in currency format and never typed.
class TAmountText : public FieldLink {
 public:
  // Keeps a reference to the data source, so the source has to outlive the link; the field name is
  // moved into the link's own string.
  TAmountText(TDataSource& source, std::string field) : FSource(source), FField(std::move(field)) {}
  std::string GetText() const override {
    // The dataset is looked up at each call, so the box follows the source if it is pointed at
    // another dataset. With no dataset, or a closed one, the text is empty rather than an error.
    const TDataSet* ds = FSource.DataSet();
    return ds && ds->Active() ? DocumentAmountText(FieldText(*ds, FField)) : std::string();
  }
  // Drops whatever a browser posts back: even if a value arrives for the box, it can't reach the
  // field through this link.
  void SetText(const std::string&) override {}
  bool ReadOnly() const override { return true; }

 private:
  // Not owned. The links built by AmountBox point at sources that belong to the form.
  TDataSource& FSource;
  std::string FField;
};

// Gives the named columns currency text and right alignment. It works on the columns already in
// the grid, so it has to run after grid.Columns is assigned; a later assignment would discard the
// settings. A name that matches no column is passed over silently, so a misspelt field shows up
// just as an unformatted column.
void AmountColumns(TIWGrid& grid, std::initializer_list<const char*> fields) {
  for (auto& c : grid.Columns)
    for (const char* f : fields)
      if (c.Field == f) {
        // Changes the text drawn, not the row's value: the stored amount stays as the dataset
        // holds it.
        c.TextFor = [](const std::string& v) { return DocumentAmountText(v); };
        c.RightAligned = true;
      }
}

}  // namespace

// The initialiser of tabDocument runs BuildForm, which creates the controls, and the Made entries
// after it bind members to those controls by name. C++ initialises members in the order the class
// declares them, not the order written here, so tabDocument has to be declared before each member
// that uses Made, and FLists before the row sources that call ListDataset. A name here has to
// match the one given to Add exactly.
TfrmPurchasesSalesEdit::TfrmPurchasesSalesEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmPurchasesSalesEdit"),
      FLists(MakeLists()),
      lineRows(datasetTransactions, "Id"),
      inventoryRows(*ListDataset(6), "Id"),
      relatedRows(*ListDataset(5), "Id"),
      tabDocument(BuildForm()),
      tabDetails(Made<TIWTabPage>("tabDetails")),
      tabsItems(Made<TIWTabs>("tabsItems")),
      tabItemsGrid(Made<TIWTabPage>("tabItemsGrid")),
      tabForm(Made<TIWTabPage>("tabForm")),
      tabGL(Made<TIWTabPage>("tabGL")),
      tabCustomIdentification(Made<TIWTabPage>("tabCustomIdentification")),
      tabDetailUserFields(Made<TIWTabPage>("tabDetailUserFields")),
      tabDetailNotes(Made<TIWTabPage>("tabDetailNotes")),
      tabItemSAT(Made<TIWTabPage>("tabItemSAT")),
      gridItems(Made<TIWGrid>("gridItems")),
      tabsTreasury(Made<TIWTabs>("tabsTreasury")),
      gridPaymentsHistory(Made<TIWGrid>("gridPaymentsHistory")),
      ediSUMSMLs(Made<TIWEdit>("ediSUMSMLs")),
      IWCGJQShowMessageDeleteLine(Made<TIWMessageBox>("IWCGJQShowMessageDeleteLine")),
      IWCGJQShowMessageDeleteAll(Made<TIWMessageBox>("IWCGJQShowMessageDeleteAll")),
      chkApproveWithoutDocs(Made<TIWCheckBox>("chkApproveWithoutDocs")),
      ediAmountWithoutDocs(Made<TIWEdit>("ediAmountWithoutDocs")),
      btnPreApprove(Made<TIWButton>("btnPreApprove")),
      btnMarkPaid(Made<TIWButton>("btnMarkPaid")),
      IWCGJQShowMessagePreApprove(Made<TIWMessageBox>("IWCGJQShowMessagePreApprove")),
      IWCGJQShowMessagePaid(NeedsLetters(Made<TIWMessageBox>("IWCGJQShowMessagePaid"), "E")),
      tabsInventory(Made<TIWTabs>("tabsInventory")),
      tabInventoryGrid(Made<TIWTabPage>("tabInventoryGrid")),
      tabInventoryForm(Made<TIWTabPage>("tabInventoryForm")),
      gridInventory(Made<TIWGrid>("gridInventory")),
      grpSourceInventory(Made<TIWGroupBox>("grpSourceInventory")),
      IWCGJQShowMessageDeleteInventory(Made<TIWMessageBox>("IWCGJQShowMessageDeleteInventory")),
      IWCGJQShowMessageDeleteAllInventory(Made<TIWMessageBox>("IWCGJQShowMessageDeleteAllInventory")),
      IWCGJQShowMessageReimportInventory(Made<TIWMessageBox>("IWCGJQShowMessageReimportInventory")),
      IWCGJQShowMessageAmountApportionment(Made<TIWMessageBox>("IWCGJQShowMessageAmountApportionment")),
      IWCGJQShowMessageQuantityApportionment(Made<TIWMessageBox>("IWCGJQShowMessageQuantityApportionment")),
      selectIdentification(Made<TKVRIWButtonListSelect>("selectIdentification")),
      btnImportDoc(Made<TIWButton>("btnImportDoc")),
      IWCGJQShowMessageImport(Made<TIWMessageBox>("IWCGJQShowMessageImport")),
      IWCGJQShowMessagePOReception(Made<TIWMessageBox>("IWCGJQShowMessagePOReception")),
      IWCGJQShowMessageImportPR(Made<TIWMessageBox>("IWCGJQShowMessageImportPR")) {
  // Starts on the grid page, the first page BuildDetailsTab adds to tabsItems. It is set in the
  // body because tabItemsGrid has to be bound first.
  vLastTabItem = &tabItemsGrid;
  KVRFormEdit.OnAfterInsert = [this](TKVRIWFormEdit&) { KVRFormEditAfterInsert(); };
  timerReload.OnTimer = [this] { timerReloadAsyncTimer(); };
  datasetTransactions.OnCalcFields = [this](TDataSet& ds) { datasetTransactionsCalcFields(ds); };
  // A line is added by the editor's own routines; a value typed when the
  // document has no line starts none.
  datasetTransactions.BeforeInsert = [this](TDataSet&) {
    // The throw makes the insert fail before a row exists. A routine that adds lines has to have
    // FAddingLine set while it inserts, or it is refused here as well.
    if (!FAddingLine) throw EventRefused("Error: No se seleccionó el renglon del registro");
  };
  tabsItems.OnChange = [this] { tabsItemsJQTabOptionsSelect(); };
  // The strings are the button names given to gridItems.Buttons in BuildDetailsTab. A button added
  // there does nothing until it gets a branch here, and a name renamed in one place alone falls
  // through without an error.
  gridItems.OnButtonClick = [this](const std::string& b) {
    if (b == "add") gridItemsJQGridNavAddFunc();
    if (b == "edit") gridItemsJQGridNavEditFunc();
    if (b == "delete") gridItemsJQGridNavDelFunc();
    if (b == "refresh") ReloadLines();
    if (b == "clone") gridItemsJQGridCustomButtons1ClickButton();
    if (b == "deleteall") gridItemsJQGridCustomButtons3ClickButton();
  };
  IWCGJQShowMessageDeleteLine.Text = "¿Desea borrar el renglón seleccionado?";
  IWCGJQShowMessageDeleteLine.OkCaption = "Borrar";
  // The deletion itself hangs on the confirmation, so cancelling the box leaves the lines
  // untouched.
  IWCGJQShowMessageDeleteLine.OnConfirm = [this] { DeleteSelectedLine(); };
  IWCGJQShowMessageDeleteAll.Text = "Borrar todos los renglones?";
  IWCGJQShowMessageDeleteAll.OkCaption = "Sí";
  IWCGJQShowMessageDeleteAll.CancelCaption = "No";
  IWCGJQShowMessageDeleteAll.OnConfirm = [this] {
    // The answer to the box comes as an event of its own, after the click that opened it. The
    // button's state is therefore looked at again, and a disabled "deleteall" stops the deletion
    // before the first line goes. If the grid holds no button of that name, the loop finds nothing
    // and the deletion proceeds.
    for (const auto& b : gridItems.Buttons)
      if (b.Name == "deleteall" && !b.Enabled) throw EventRefused("Error: acción no disponible");
    DeleteAllLines();
  };
  // The treasury tab: pre-approval asks, the paid mark wants its word.
  btnPreApprove.OnClick = [this] { btnPreApproveJQButtonOptionsClick(); };
  chkApproveWithoutDocs.OnClick = [this] { chkApproveWithoutDocsAsyncChange(); };
  IWCGJQShowMessagePreApprove.OkCaption = "Sí";
  IWCGJQShowMessagePreApprove.CancelCaption = "No";
  // The pre-approval is carried out here, once the question has been answered with "Sí"; the click
  // on btnPreApprove goes to a different method.
  IWCGJQShowMessagePreApprove.OnConfirm = [this] { PreApprove(); };
  btnMarkPaid.OnClick = [this] { btnMarkPaidJQButtonOptionsClick(); };
  btnImportDoc.OnClick = [this] { btnImportDocJQButtonOptionsClick(); };
  // Two boxes lead to ImportOriginDocument with the typed text. The reception box below differs in
  // having a cancel handler too, so closing it without an answer runs CancelPOReception.
  IWCGJQShowMessageImport.OnPrompt = [this](const std::string& text) { ImportOriginDocument(text); };
  IWCGJQShowMessagePOReception.OnPrompt = [this](const std::string& text) { ImportOriginDocument(text); };
  IWCGJQShowMessagePOReception.OnCancel = [this] { CancelPOReception(); };
  IWCGJQShowMessageImportPR.OnPrompt = [this](const std::string& text) { ImportPR_InventoryTransactions(text); };
  // The typed text is handed on as it stands, so judging the word is left to MarkPaid and not to
  // the box.
  IWCGJQShowMessagePaid.OnPrompt = [this](const std::string& text) { MarkPaid(text); };
  // The inventory grid and its sub-tabs.
  gridInventory.OnButtonClick = [this](const std::string& b) {
    if (b == "add") gridInventoryJQGridNavAddFunc();
    if (b == "edit") gridInventoryJQGridNavEditFunc();
    if (b == "delete") gridInventoryJQGridNavDelFunc();
    if (b == "refresh") gridInventoryJQGridNavBeforeRefresh();
    if (b == "clone") gridInventoryJQGridCustomButtons1ClickButton();
    if (b == "deleteall") gridInventoryJQGridCustomButtons3ClickButton();
    if (b == "reimport") gridInventoryJQGridCustomButtons4ClickButton();
    if (b == "importpr") gridInventoryJQGridCustomButtons5ClickButton();
    // The two apportionments open their box straight from here, so the check for an open document
    // sits here as well. Without a document the click has no effect and shows no message.
    if (b == "proratevalue" && DocumentOpen()) IWCGJQShowMessageAmountApportionment.ShowConfirm();
    if (b == "proratequantity" && DocumentOpen()) IWCGJQShowMessageQuantityApportionment.ShowConfirm();
  };
  tabsInventory.OnChange = [this] { tabsInventoryJQTabOptionsSelect(); };
  IWCGJQShowMessageDeleteInventory.Text = "¿Desea borrar el renglón seleccionado?";
  IWCGJQShowMessageDeleteInventory.OkCaption = "Borrar";
  IWCGJQShowMessageDeleteInventory.OnConfirm = [this] { DeleteSelectedInventoryLine(); };
  // Sets the wording and nothing else; each box that goes through it still needs its OnConfirm,
  // assigned further down.
  auto yesNo = [](TIWMessageBox& box, const char* text) {
    box.Text = text;
    box.OkCaption = "Sí";
    box.CancelCaption = "No";
  };
  yesNo(IWCGJQShowMessageDeleteAllInventory, "Borrar todos los renglones?");
  yesNo(IWCGJQShowMessageReimportInventory, "Re-Importar todos los renglones?");
  // Throws when the named inventory button is present and disabled, which ends the handler before
  // its work starts. A name the grid doesn't have passes without a throw, so the strings used with
  // it must match BuildInventoryTab.
  auto offered = [this](const char* button) {
    for (const auto& b : gridInventory.Buttons)
      if (b.Name == button && !b.Enabled) throw EventRefused("Error: acción no disponible");
  };
  // The lambda is captured by copy because it is a local of the constructor and the handler runs
  // long after the constructor has returned. The copy carries just the form's pointer.
  IWCGJQShowMessageDeleteAllInventory.OnConfirm = [this, offered] {
    offered("deleteall");
    DeleteAllInventoryLines();
  };
  IWCGJQShowMessageReimportInventory.OnConfirm = [this, offered] {
    offered("reimport");
    ReimportInventoryLines();
  };
  // Sets up both apportionment boxes from one table: the box, its question, the caption of its OK
  // button and the column that serves as the basis. Both rows spell out std::tuple so that the
  // list has a single element type.
  for (auto [box, text, ok, basis] :
       {std::tuple{&IWCGJQShowMessageAmountApportionment, "Desea prorratear por monto?", "Por Monto",
                   "Value_Original"},
        std::tuple{&IWCGJQShowMessageQuantityApportionment, "Desea prorratear por cantidad?", "Por Cantidad",
                   "Quantity_Original"}}) {
    box->Text = text;
    box->OkCaption = ok;
    box->CancelCaption = "Cancelar";
    // Compared as std::string, since == on two const char pointers would compare addresses.
    // "Value_Original" gives "proratevalue", and the other row, "Quantity_Original", gives
    // "proratequantity".
    const std::string button = basis == std::string("Value_Original") ? "proratevalue" : "proratequantity";
    // A named string for the lambda to capture: before C++20 a structured binding such as basis
    // can't be captured directly, and the copy also lives as long as the handler.
    const std::string column = basis;
    // Confirming "Por Monto" first checks that "proratevalue" is still enabled, then calls
    // CalcAmountApportionment("Value_Original"). The quantity box takes the same path with
    // "Quantity_Original", so one method serves both despite its name.
    box->OnConfirm = [this, offered, button, column] {
      offered(button.c_str());
      CalcAmountApportionment(column);
    };
    box->OnCancel = [this] { App().Notify(NotifyKind::Information, "Operacion cancelada"); };
  }
  // Attached here through the bound member, whereas the button's data field and query settings are
  // given in BuildDetailsTab.
  selectIdentification.OnClick = [this] { selectIdentificationClick(); };
  selectIdentification.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { selectIdentificationAfterSelect(); };
}

// Defaulted here and not in the class body, so the members' destructors are instantiated in this
// source file.
TfrmPurchasesSalesEdit::~TfrmPurchasesSalesEdit() = default;

// Creates a label and a drop-down bound to a field of the record, offering the rows of a numbered
// list. The choice is stored as the row's Id, while the column named by shown supplies the text.
// Without a source the field belongs to the document (ds1); the boxes of a line pass
// &dsTransactions. The control is returned so that the caller can attach OnChange in the same
// statement.
TIWCGDropDownDataLink& TfrmPurchasesSalesEdit::ListDropDown(Component& parent, const std::string& name,
                                                            const std::string& field, const std::string& caption,
                                                            int list, const std::string& shown, TDataSource* source) {
  // The label's name swaps the three-letter prefix: "ddwSerie" gives "lblSerie". A name shorter
  // than three characters would make substr throw std::out_of_range.
  Add<TIWLabel>("lbl" + name.substr(3), &parent).Caption = caption;
  auto& d = Add<TIWCGDropDownDataLink>(name, &parent);
  d.SetDataField(source ? *source : ds1, field);
  d.ListSource = ListSource(list);
  // Fixed for all drop-downs made here, so a list used with this method needs an Id column.
  d.KeyField = "Id";
  d.ListField = shown;
  return d;
}

// A read-only box that shows a field as currency through a TAmountText link instead of binding the
// field directly. It suits totals, which are computed and not typed; amounts the user enters go
// through BindMoney.
TIWEdit& TfrmPurchasesSalesEdit::AmountBox(Component& parent, const std::string& name, const std::string& field,
                                           const std::string& caption, TDataSource* source) {
  auto& e = AddEdit(parent, name, caption);
  // The form owns the link and the box gets a bare pointer to it. Growing the vector moves the
  // unique_ptrs and not the links, so pointers handed out earlier remain valid. Removing an entry
  // while its box exists would leave the box with a dangling pointer.
  FAmountLinks.push_back(std::make_unique<TAmountText>(source ? *source : ds1, field));
  e.DataField = FAmountLinks.back().get();
  e.ReadOnly = true;
  e.Css = "text-end";
  return e;
}

// Builds the small list button that stands beside a drop-down. It writes nothing to the record,
// which is why it isn't passed to WritingButton as the pickers and the copy buttons are.
TIWButton& TfrmPurchasesSalesEdit::CatalogButton(Component& parent, const std::string& name,
                                                 const std::string& className) {
  auto& b = Add<TIWButton>(name, &parent);
  b.Icon = "list-ul";
  b.Hint = "Abrir Catálogo";
  // The catalogue on the open-forms stack, to look at or maintain; the value
  // itself is chosen in the drop-down beside the button.
  b.OnClick = [this, className] { OpenRegisteredForm(className); };
  // Drawn joined to its drop-down, as one control.
  b.BesideBox = true;
  return b;
}

// Builds a search button that fills a field with the Id of the row picked in the form className.
// It is used next to a ListDropDown on the same field, so the two are alternative ways to set one
// value; if the field name is changed, both calls have to change together.
TKVRIWButtonListSelect& TfrmPurchasesSalesEdit::TreasuryPicker(Component& parent, const std::string& name,
                                                               const std::string& field,
                                                               const std::string& className) {
  auto& b = Add<TKVRIWButtonListSelect>(name, &parent);
  b.SetDataSource(&ds1);
  b.DataField = field;
  b.FormQueryMode = TQueryFormMode::kvrEditANDSelectForm;
  b.FormQueryFieldKey = "Id";
  b.FormQueryFieldDescription = "Description";
  // The session is read at this moment, while the form is still being constructed, so the base
  // class has to have set it by then.
  b.KVRUserSession = KVRUserSession;
  b.Hint = "Buscar";
  // The button is captured by reference, which holds because it belongs to the form whose handler
  // this is; the class name is copied. With no document open there is no record to receive the
  // choice, so the click is ignored.
  b.OnClick = [this, &b, className] {
    if (DocumentOpen()) AssignShowQueryAndSelectForm(b, className);
  };
  WritingButton(b);
  // Drawn joined to the drop-down it fills, as one control.
  b.BesideBox = true;
  return b;
}

// Sets up queries, extra fields and lists, then creates the controls, and returns the document tab
// that initialises tabDocument. It runs in the middle of the constructor's initialiser list, when
// references bound by Made are not yet set. The builders therefore work with the references Add
// returns or with FindComponent, and may use those members just inside handlers, which run later.
TIWTabPage& TfrmPurchasesSalesEdit::BuildForm() {
  dsTransactions.SetDataSet(&datasetTransactions);
  dsPaymentsHistory.SetDataSet(&datasetPaymentsHistory);
  // The words between asterisks are placeholders, not SQL, and have to be replaced before the text
  // can run. *filter* is the place for the MasterFilter text below.
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[purchases_sales_master] WHERE *filter*");
  // The id alone would open a document of any company.
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  KVRFormEdit.SetDetailDataSource(&dsTransactions);
  // The column that ties a line to its document. It appears again in the WHERE of the detail
  // query, and the two have to name the same column.
  KVRFormEdit.DetailDataKeyField = "Purchases_Sales_Id";
  KVRFormEdit.DetailDataSQLEdit.SetText(
      "SELECT * FROM *database*.[purchases_sales_detail] WHERE [Purchases_Sales_Id]='*currentid*'");
  KVRFormEdit.CurrentIdDataFieldDescription = "Number";
  // Calculated fields: the SELECT doesn't return them, so their values come from code. They hold
  // the readable texts that belong to ids stored in the record.
  for (const char* f : {"Currency_Description", "Customer_Supplier_Contact_Legal_Entity_Description",
                        "Treasury_Center_Description", "Business_Unit_Description"})
    dataset1.AddField(f, TFieldType::ftString, 80, TFieldKind::fkCalculated);
  dataset1.AddField("RFC_Description", TFieldType::ftString, 20, TFieldKind::fkCalculated);
  // Shown as the second column of gridItems. The line's calculated fields get their values in
  // datasetTransactionsCalcFields, which the constructor attaches to OnCalcFields.
  datasetTransactions.AddField("Item_Description", TFieldType::ftString, 250, TFieldKind::fkCalculated);
  // Adds User_Group_Code1_Description to User_Group_Code6_Description, one for each of the six
  // group codes a line has.
  for (int n = 1; n <= 6; ++n)
    datasetTransactions.AddField("User_Group_Code" + std::to_string(n) + "_Description", TFieldType::ftString, 80,
                                 TFieldKind::fkCalculated);
  // Comes before the tabs, because the drop-downs ask ListSource for their list by number while
  // they are being created.
  DeclareLists();
  imaModuleIcon.ImageFile = "files/_module_sales_invoice.png";

  // Has to be added before BuildDocumentTab runs, as that method finds the tab by this name
  // instead of creating it.
  auto& document = AddTab("tabDocument", "Documento", /*opensFirst=*/true);
  BuildDocumentTab();
  BuildDetailsTab();
  BuildTreasuryTab();
  BuildAccountingTab();
  BuildInventoryTab();
  BuildSATTab();
  BuildUserFieldsTab();
  // Creates the boxes bare; their texts and handlers are set in the constructor's body. A new box
  // needs its name in this list as well as a Made entry in the constructor, otherwise there is
  // nothing for the member to bind to.
  for (const char* box : {"IWCGJQShowMessageDeleteLine", "IWCGJQShowMessageDeleteAll", "IWCGJQShowMessagePreApprove",
                          "IWCGJQShowMessagePaid", "IWCGJQShowMessageDeleteInventory",
                          "IWCGJQShowMessageDeleteAllInventory", "IWCGJQShowMessageReimportInventory",
                          "IWCGJQShowMessageAmountApportionment", "IWCGJQShowMessageQuantityApportionment",
                          "IWCGJQShowMessageImport", "IWCGJQShowMessagePOReception",
                          "IWCGJQShowMessageImportPR"})
    Add<TIWMessageBox>(box);
  return document;
}

// Fills the first tab with the document's own fields. The calls pass no data source, or a null
// one, so they bind to the master record and not to a line.
void TfrmPurchasesSalesEdit::BuildDocumentTab() {
  // The cast's result is dereferenced unchecked, so a tab page called "tabDocument" must already
  // exist.
  auto& tab = *dynamic_cast<TIWTabPage*>(FindComponent("tabDocument"));
  auto& doc = AddGroup(tab, "grpDocument", "Documento");
  BindDate(doc, "ediDateTime", "DateTime", "Fecha");
  BindText(doc, "ediType_Code", "Type_Code", "Tipo");
  BindText(doc, "ediNumber", "Number", "Número");
  auto& import = Add<TIWButton>("btnImportDoc", &doc);
  import.Caption = "Importad Documento";
  import.Icon = "box-arrow-in-down";
  WritingButton(import);
  // ListDropDown returns the control by reference, which lets the handler be set in the same
  // statement. The other drop-downs with an OnChange use the same form.
  ListDropDown(doc, "ddwPO", "Purchases_Order_Id", "Orden de Compra", 36, "PODesc").OnChange = [this] {
    ddwPOJQDropDownOptionsChange();
  };
  // Looks like a CatalogButton but is built by hand, since its click goes to a handler of its own
  // rather than straight to OpenRegisteredForm.
  auto& orders = Add<TIWButton>("btnSelectPO", &doc);
  orders.Icon = "list-ul";
  orders.Hint = "Abrir Catálogo";
  orders.OnClick = [this] { btnSelectPOJQButtonOptionsClick(); };
  orders.BesideBox = true;
  ListDropDown(doc, "ddwSerie", "Serie", "Serie", 20, "Serie").OnChange = [this] {
    // The number given to RefreshExtraDataset is the one given to ListDropDown: 20 in both places
    // here. The same pairing holds for the other drop-downs that reload their list, so a changed
    // list number has to be changed in the handler too.
    KVRFormEdit.RefreshExtraDataset(20);
  };
  CatalogButton(doc, "btnSelectSerie", "TfrmSeriesQuery");
  auto& links = Add<TIWButton>("btdocumentsLinks", &doc);
  links.Caption = "Documentos Relacionados";
  links.Icon = "link-45deg";
  links.OnClick = [this] { btdocumentsLinksJQButtonOptionsClick(); };

  auto& contact = AddGroup(tab, "grpContact", "Contacto");
  ListDropDown(contact, "ddwContacts", "Customer_Supplier_Contact_Legal_Entity_Id", "Cliente / Proveedor", 13,
               "ContactDesc")
      .OnChange = [this] { ddwContactsJQDropDownOptionsChange(); };
  CatalogButton(contact, "btnCatalogContacts", "TfrmContactsLegalEntityQuery");
  BindEdit(contact, "ediOrdered_By", "Ordered_By", "Ordenado Por");

  auto& totals = AddGroup(tab, "grpTotals", "Totales");
  AmountBox(totals, "ediTotal_Subtotal", "Total_Subtotal", "SubTotal");
  AmountBox(totals, "ediTotal_Discount", "Total_Discount", "Descuento");
  AmountBox(totals, "ediTotal_Tax_Sales", "Total_Tax_Sales", "Impuestos Trasladados");
  AmountBox(totals, "ediTotal_Tax_Retentions", "Total_Tax_Retentions", "Impuestos Retenidos");
  AmountBox(totals, "ediTotal_Amount", "Total_Amount", "Total");
  // Has no data field: code elsewhere in the form writes its text through the member ediSUMSMLs,
  // and the box can't be typed in.
  auto& sums = AddEdit(totals, "ediSUMSMLs", "Suma XMLs");
  sums.ReadOnly = true;
  sums.Css = "text-end";

  auto& refs = AddGroup(tab, "grpReferences", "Referencias");
  BindEdit(refs, "ediDescription", "Description", "Descripción");
  BindEdit(refs, "ediOur_Reference", "Our_Reference", "Nta Ref.");
  BindEdit(refs, "ediYour_Reference", "Your_Reference", "Su Ref.");

  auto& money = AddGroup(tab, "grpCurrency", "Moneda");
  ListDropDown(money, "ddwCurrency", "Currency_Id", "Moneda", 14, "CurrencyDesc").OnChange = [this] {
    ddwCurrencyJQDropDownOptionsChange();
  };
  CatalogButton(money, "btnCatalogCurrencies", "TfrmCurrenciesQuery");
  // The nullptr just fills the source position so that the format can follow it. In the usual
  // reading of such patterns, 0 is a digit that is shown regardless and # one shown when needed:
  // 17.5 appears as 17.5000 and 17.123456 keeps its six decimals.
  BindNumber(money, "ediCurrency_Exchange", "Currency_Exchange", "Tipo de Cambio", nullptr, "#,##0.0000##");

  auto& terms = AddGroup(tab, "grpConditions", "Condiciones ");
  BindNumber(terms, "ediDiscount_Percentage", "Discount_Percentage", "Desc. %");
  BindEdit(terms, "ediDiscount_Reason", "Discount_Reason", "Motivo Descuento");
  BindEdit(terms, "ediPayment_Conditions", "Payment_Conditions", "Condiciones de Pago");

  auto& sat = AddGroup(tab, "grpSAT33", "Catálogos SAT CFDI 3.3");
  ListDropDown(sat, "ddwSATFormaPago", "SAT_FormaPago_Id", "Forma de Pago", 10, "FormaPagoDesc");
  ListDropDown(sat, "ddwSATMetodoPago", "SAT_MetodoPago_Id", "Método de Pago", 11, "MetodoPagoDesc");
  ListDropDown(sat, "ddwSATUsoCFDI", "SAT_UsoCFDI_Id", "Uso CFDI", 12, "UsoCfdiDesc");
  // The returned box gets its limit directly: at most four characters can be typed.
  BindEdit(sat, "ediPayment_Account_Number", "Payment_Account_Number", "No.Cta.").MaxLength = 4;

  auto& people = AddGroup(tab, "grpContacts", "Contactos");
  // A contact list separate from the one behind ddwContacts: number 19 here and 13 there, though
  // both show ContactDesc. Reloading one leaves the other as it is.
  ListDropDown(people, "ddwSalesPerson", "Salesperson_Buyer", "Vendedor / Comprador", 19, "ContactDesc").OnChange =
      [this] { KVRFormEdit.RefreshExtraDataset(19); };
  CatalogButton(people, "btnCatalogContactsSalesPerson", "TfrmContactsLegalEntityQuery");

  auto& notes = AddGroup(tab, "grpNotes", "Notas");
  BindMemo(notes, "memNotes", "Notes", "Notas");

}

// Builds the tab of the document's lines: a grid page and several pages that edit one line. The
// boxes on those pages bind to dsTransactions, so they show the dataset's current row and change
// together when the current row moves. Leaving out the &dsTransactions argument would bind a box
// to the document instead, and several names, such as Description, are used at both levels.
void TfrmPurchasesSalesEdit::BuildDetailsTab() {
  auto& tab = AddTab("tabDetails", "Detalles");
  auto& tabs = Add<TIWTabs>("tabsItems", &tab);
  auto& gridTab = Add<TIWTabPage>("tabItemsGrid", &tabs);
  gridTab.Caption = "Cuadrícula";
  auto& grid = Add<TIWGrid>("gridItems", &gridTab);
  // Rows come from datasetTransactions and are identified by its Id field, as set up in the
  // constructor's initialisers.
  grid.Source = &lineRows;
  grid.ShowSearch = false;
  grid.Columns = {{"Line", "Ln.", 40},
                  {"Item_Description", "Descripción", 250},
                  {"Quantity", "Cantidad", 85},
                  {"Document_Unit_Cost_Price", "Costo", 125},
                  {"Document_Subtotal", "SubTotal"},
                  {"Document_Discount_Amount", "Descto."},
                  {"Document_Tax_Sales_Total", "Impues. Venta", 125},
                  {"Document_Tax_Retentions_Total", "Impues. Retenido", 125},
                  {"Document_Total_Amount", "Total", 125},
                  {"SAT_Cfdi_UUID", "No Fact - UUID"},
                  {"Auxiliary_Contact", "Contacto"},
                  {"Auxiliary_BU", "U.Negocio", 100},
                  {"Auxiliary_Project", "Proyecto", 100},
                  {"Auxiliary_Account", "Cuenta", 100},
                  {"Id", "Id", 50}};
  // The chained assignment turns off both sorting and searching for each column.
  for (auto& c : grid.Columns) c.Sortable = c.Searchable = false;
  // After the assignment of Columns, because it edits the columns in place. Quantity is left out
  // on purpose of format: it is a count, not money, and just gets its alignment in the loop below.
  AmountColumns(grid, {"Document_Unit_Cost_Price", "Document_Subtotal", "Document_Discount_Amount",
                       "Document_Tax_Sales_Total", "Document_Tax_Retentions_Total", "Document_Total_Amount"});
  for (auto& c : grid.Columns)
    if (c.Field == "Line" || c.Field == "Quantity") c.RightAligned = true;
  // The first string of each entry is what OnButtonClick receives in the constructor. Entries
  // whose last value is true are separators, with neither caption nor action.
  grid.Buttons = {{"add", "Agregar", "plus", "Agregar renglón"},
                  {"edit", "Editar", "pencil", "Editar renglón"},
                  {"delete", "Borrar", "trash", "Borrar renglón"},
                  {"refresh", "Recargar", "arrow-clockwise", "Recargar renglones"},
                  {"sep1", "", "", "", true},
                  {"clone", "Clonar", "files", "Clonar"},
                  {"sep2", "", "", "", true},
                  {"deleteall", "Borrar Todos", "dash-circle", "Borrar Todos"}};
  // The buttons that add or remove lines. "edit" and "refresh" are not in the list and so keep
  // their plain behaviour.
  for (const char* b : {"add", "delete", "clone", "deleteall"}) WritingButton(grid, b);

  // "Producto": the item, its quantity, price, taxes, currency and totals.
  auto& product = Add<TIWTabPage>("tabForm", &tabs);
  product.Caption = "Producto";
  auto& item = AddGroup(product, "grpItem", "Producto");
  ListDropDown(item, "ddwDetailsItems", "Item_Id", "Producto", 15, "ItemDescComp", &dsTransactions).OnChange =
      [this] { ddwDetailsItemsJQDropDownOptionsChange(); };
  CatalogButton(item, "btnCatalogItems", "TfrmItemsQuery");
  // Reads from list 15, the items list, and not from the line: the unit shown is that of the
  // list's current row, so it depends on the list standing on the line's item.
  BindTextOf(*ListSource(15), item, "ediItemUnit", "UMedidaDesc", "Unidad");
  BindEdit(item, "ediItemDescription", "Description", "Descripción", &dsTransactions);
  BindNumber(item, "ediItemQty", "Quantity", "Cantidad", &dsTransactions, "#,##0.####");
  BindMoney(item, "ediItemAmount", "BaseItem_Unit_Cost_Price", "Costo", &dsTransactions, "#,##0.00##");
  // The currency and exchange rate of the line's item price. They are held in the line's BaseItem
  // fields, apart from the document's Currency_Id and Currency_Exchange on the first tab.
  ListDropDown(item, "ddwDetailCurrency", "BaseItem_Currency_Id", "Moneda", 22, "CurrencyDesc", &dsTransactions)
      .OnChange = [this] { ddwDetailCurrencyJQDropDownOptionsChange(); };
  BindNumber(item, "ediItemExchange", "BaseItem_Currency_Exchange", "T.C.", &dsTransactions, "#,##0.0000##");
  BindText(item, "ediItemLine", "Line", "Línea", &dsTransactions);
  BindText(item, "ediItemQuantity2", "Quantity2", "Cantidad 2", &dsTransactions);
  ListDropDown(item, "ddwSATClaveProd", "SAT_ClaveProdServ", "Clave Prod", 16, "ClaveProdDesc", &dsTransactions)
      .OnChange = [this] {
    // Reloads the product-key list just while a document is open.
    if (DocumentOpen()) KVRFormEdit.RefreshExtraDataset(16);
  };
  ListDropDown(item, "ddwSATMedida", "SAT_ClaveUnidad", "Clave Unidad", 17, "UnidadDesc", &dsTransactions)
      .OnChange = [this] { KVRFormEdit.RefreshExtraDataset(17); };

  auto& taxes = AddGroup(product, "grpItemTaxes", "Impuestos");
  CatalogButton(taxes, "btnCatalogTaxes", "TfrmTaxesQuery");
  // One row for each tax slot of a line: three taxes and two retentions. field is a stem and not a
  // full column name; the loop adds the endings. The order of the rows is the order in which the
  // controls are created.
  const struct {
    const char* drop;
    const char* box;
    const char* field;
    const char* caption;
  } slots[] = {{"ddwDetailTax1", "ediTaxSales1", "Document_Tax_Sales1", "Impuesto 1"},
               {"ddwDetailTax2", "ediTaxSales2", "Document_Tax_Sales2", "Impuesto 2"},
               {"ddwDetailTax3", "ediTaxSales3", "Document_Tax_Sales3", "Impuesto 3"},
               {"ddwDetailRet1", "ediTaxRet1", "Document_Tax_Retention1", "Retención 1"},
               {"ddwDetailRet2", "ediTaxRet2", "Document_Tax_Retention2", "Retención 2"}};
  for (const auto& s : slots) {
    // The stem gives both columns: "Document_Tax_Retention1" becomes Document_Tax_Retention1_Id
    // for ddwDetailRet1 and Document_Tax_Retention1_Amount for ediTaxRet1. A new slot therefore
    // needs both columns in the detail table.
    auto& d = ListDropDown(taxes, s.drop, std::string(s.field) + "_Id", s.caption, 21, "Description", &dsTransactions);
    // The five drop-downs share list 21, and the reload is tied to the first one. The name is
    // wrapped in std::string so that the text is compared and not the pointers.
    if (std::string(s.drop) == "ddwDetailTax1") d.OnChange = [this] { KVRFormEdit.RefreshExtraDataset(21); };
    BindMoney(taxes, s.box, std::string(s.field) + "_Amount", "Importe", &dsTransactions);
  }

  auto& sums = AddGroup(product, "grpItemTotals", "Totales");
  // Passing &dsTransactions makes these the totals of the line; the boxes of the same kind on the
  // first tab show those of the document.
  AmountBox(sums, "ediItemSubtotal", "Document_Subtotal", "SubTotal", &dsTransactions);
  AmountBox(sums, "ediItemDiscount", "Document_Discount_Amount", "Descuento", &dsTransactions);
  AmountBox(sums, "ediItemTaxSalesTotal", "Document_Tax_Sales_Total", "Impues. Venta", &dsTransactions);
  AmountBox(sums, "ediItemTaxRetTotal", "Document_Tax_Retentions_Total", "Impues. Retenido", &dsTransactions);
  AmountBox(sums, "ediItemTotal", "Document_Total_Amount", "Total", &dsTransactions);
  auto& calc = Add<TIWButton>("btnItemCalc", &sums);
  calc.Icon = "calculator";
  calc.Hint = "Calcular";
  calc.OnClick = [this] { btnItemCalcJQButtonOptionsClick(); };
  WritingButton(calc);
  auto& deductible = AddGroup(product, "grpDeductible", "Deducibles");
  BindMoney(deductible, "ediGLTax1", "GL_Tax1_Amount", "GL Imp.1", &dsTransactions);
  BindMoney(deductible, "ediGLTax2", "GL_Tax2_Amount", "GL Imp.2", &dsTransactions);

  // "Contabilidad": the line's accounting dimensions.
  auto& gl = Add<TIWTabPage>("tabGL", &tabs);
  gl.Caption = "Contabilidad";
  auto& dims = AddGroup(gl, "grpLineAccounting", "Contabilidad");
  ListDropDown(dims, "ddwTransGLAccount", "Auxiliary_Account_Id", "Cuenta", 27, "AccontDesc", &dsTransactions)
      .OnChange = [this] { KVRFormEdit.RefreshExtraDataset(27); };
  CatalogButton(dims, "btnCatalogAccounts", "TfrmGLAccountsQuery");
  ListDropDown(dims, "ddwTransBU", "Auxiliary_Business_Unit_Id", "U. Negocio", 25, "BUDesc", &dsTransactions)
      .OnChange = [this] { KVRFormEdit.RefreshExtraDataset(25); };
  CatalogButton(dims, "btnCatalogBusinessUnit", "TfrmBusinessUnitsQuery");
  // Built by hand and not by CatalogButton, because it changes lines: it opens no catalogue, goes
  // through WritingButton and has its own handler. The project button further down follows the
  // same pattern.
  auto& buSplit = Add<TIWButton>("btnBUapportionment", &dims);
  buSplit.Icon = "grip-horizontal";
  buSplit.Hint = "Prorratear por unidad de negocio";
  buSplit.OnClick = [this] { btnBUapportionmentJQButtonOptionsClick(); };
  WritingButton(buSplit);
  buSplit.BesideBox = true;
  ListDropDown(dims, "ddwTransProject", "Auxiliary_Project_Id", "Proyecto", 26, "ProjectDesc", &dsTransactions)
      .OnChange = [this] { KVRFormEdit.RefreshExtraDataset(26); };
  CatalogButton(dims, "btnCatalogProject", "TfrmProjectsQuery");
  auto& pjSplit = Add<TIWButton>("btnPJapportionment", &dims);
  pjSplit.Icon = "grip-horizontal";
  pjSplit.Hint = "Prorratear por proyecto";
  pjSplit.OnClick = [this] { btnPJapportionmentJQButtonOptionsClick(); };
  WritingButton(pjSplit);
  pjSplit.BesideBox = true;
  ListDropDown(dims, "ddwTransContact", "Auxiliary_Contact_Id", "Contacto", 24, "ContactDesc", &dsTransactions)
      .OnChange = [this] { KVRFormEdit.RefreshExtraDataset(24); };
  CatalogButton(dims, "btnCatalogContact", "TfrmContactsLegalEntityQuery");
  ListDropDown(dims, "ddwTransCostCenter", "Auxiliary_Cost_Center_Id", "Centro Costos", 23, "CodeDesc",
               &dsTransactions)
      .OnChange = [this] {
    // Runs before list 23 is reloaded, so it works with the list as it stood when the cost centre
    // was chosen. Swapping the two calls would change what it finds there.
    UpdateCostCenterValues();
    KVRFormEdit.RefreshExtraDataset(23);
  };
  CatalogButton(dims, "btnCatalogCostCenter", "TfrmCostCentersQuery");
  using Columns = std::vector<std::pair<std::string, std::string>>;
  // Each pair is the line column to fill, then the column to read. Here the value comes from a
  // line as well, so both names are equal; the buttons in BuildAccountingTab read from the
  // document, where they differ. The account isn't part of this set and has its own button,
  // btnAcctAll.
  const Columns costCenter{{"Auxiliary_Cost_Center_Id", "Auxiliary_Cost_Center_Id"},
                           {"Auxiliary_Business_Unit_Id", "Auxiliary_Business_Unit_Id"},
                           {"Auxiliary_Contact_Id", "Auxiliary_Contact_Id"},
                           {"Auxiliary_Project_Id", "Auxiliary_Project_Id"}};
  // The first entry spells out its type and the others, in bare braces, take it from there.
  // btnCCAll copies four columns at once and the rest one each. The vectors are temporaries that
  // end with the loop, which is harmless because FillDownButton copies the columns into its
  // handler.
  for (const auto& [name, columns] :
       {std::pair<const char*, Columns>{"btnCCAll", costCenter},
        {"btnCTAll", {{"Auxiliary_Contact_Id", "Auxiliary_Contact_Id"}}},
        {"btnBUAll", {{"Auxiliary_Business_Unit_Id", "Auxiliary_Business_Unit_Id"}}},
        {"btnPJAll", {{"Auxiliary_Project_Id", "Auxiliary_Project_Id"}}},
        {"btnAcctAll", {{"Auxiliary_Account_Id", "Auxiliary_Account_Id"}}}})
    FillDownButton(dims, name, columns, true);

  // "Identidad": serial number and batch.
  auto& ident = Add<TIWTabPage>("tabCustomIdentification", &tabs);
  ident.Caption = "Identidad";
  auto& identBox = AddGroup(ident, "grpIdentification", "Identificación");
  // With "ProcessStock" on, an identification-controlled item's serial and
  // customs data come from the stock only, through this lookup.
  auto& pick = Add<TKVRIWButtonListSelect>("selectIdentification", &identBox);
  pick.SetDataSource(&dsTransactions);
  pick.DataField = "Inventory_Stock_Id";
  pick.FormQueryMode = TQueryFormMode::kvrEditANDSelectForm;
  pick.FormQueryFieldKey = "Id";
  pick.KVRUserSession = KVRUserSession;
  pick.Hint = "Buscar";
  // Starts hidden, so code that wants the lookup for an item has to show it explicitly.
  pick.Visible = false;
  WritingButton(pick);
  BindEdit(identBox, "ediItemIdentification", "Identification", "No. Serie", &dsTransactions);
  ListDropDown(identBox, "ddwInventoryBatches", "Stock_Batch", "Lote", 8, "BatchDescComp", &dsTransactions)
      .OnChange = [this] { KVRFormEdit.RefreshExtraDataset(8); };

  // "Campos Usuario de la Línea".
  auto& user = Add<TIWTabPage>("tabDetailUserFields", &tabs);
  user.Caption = "Campos Usuario de la Línea";
  auto& fields = AddGroup(user, "grpLineUserFields", "Campos de Usuario");
  // Field and control names take the bare number and the caption two digits: for n = 1,
  // Detail_User_Field1 is labelled "Campo 01".
  for (int n = 1; n <= 6; ++n)
    BindEdit(fields, "ediDetail_User_Field" + std::to_string(n),
                                   "Detail_User_Field" + std::to_string(n), "Campo " + TwoDigits(n), &dsTransactions);
  auto& codes = AddGroup(user, "grpLineGroupCodes", "Códigos de Grupo");
  // Here the control names carry two digits while the fields don't: ddwGroupCodeDet01 is bound to
  // Detail_User_Group_Code1. Code that looks a control up by name has to format the number in the
  // same way.
  for (int n = 1; n <= 6; ++n) {
    auto& d = ListDropDown(codes, "ddwGroupCodeDet" + TwoDigits(n), "Detail_User_Group_Code" + std::to_string(n),
                           "Grupo " + TwoDigits(n), 33, "Item", &dsTransactions);
    // The six drop-downs share list 33, so one handler filters it for them and receives the asking
    // control to tell the groups apart. The "01" in its name doesn't limit it to the first.
    d.OnFilterDataSet = [this](TIWCGDropDownDataLink& s, TDataSet* ds, std::string& term) {
      ddwGroupCodeDet01DataLinkFilterDataSet(&s, ds, term);
    };
    auto& b = Add<TKVRConditionButton>("btnCatalogGroupCodesDet" + TwoDigits(n), &codes);
    b.Icon = "list-ul";
    b.Hint = "Abrir Catálogo";
    // Tells the shared click handler which of the six buttons was pressed: "01" to "06".
    b.OnClickCondition = TwoDigits(n);
    // b is a new reference in each pass, and capturing it by reference refers to the button
    // itself. The handler thus stays valid after the loop and each one keeps its own button.
    b.OnClick = [this, &b] { btnCatalogGroupCodesDet01JQButtonOptionsClick(b); };
    b.BesideBox = true;
  }
  auto& dates = AddGroup(user, "grpLineUserDates", "Fechas de Usuario");
  for (int n = 1; n <= 3; ++n)
    BindDate(dates, "ediDetail_User_Date" + std::to_string(n),
                                   "Detail_User_Date" + std::to_string(n), "Fecha " + TwoDigits(n), &dsTransactions);

  auto& notes = Add<TIWTabPage>("tabDetailNotes", &tabs);
  notes.Caption = "Notas de la Línea";
  BindMemo(notes, "memDetail_Notes", "Detail_Notes", "Notas de la Línea", &dsTransactions);

  // "SAT": the line's CFDI, its complements and its customs data.
  auto& sat = Add<TIWTabPage>("tabItemSAT", &tabs);
  sat.Caption = "SAT";
  auto& satTabs = Add<TIWTabs>("tabsItemSAT", &sat);
  auto& cfdi = Add<TIWTabPage>("tabItemSATCfdi", &satTabs);
  cfdi.Caption = "CFDI";
  // The choice is stored as SAT_Cfdi_Id. The UUID and the issuer's RFC below are separate columns
  // of the line with their own boxes.
  ListDropDown(cfdi, "ddwTransUUID", "SAT_Cfdi_Id", "No Fact - UUID", 28, "UUID_RFC", &dsTransactions).OnChange =
      [this] { ddwTransUUIDJQDropDownOptionsChange(); };
  CatalogButton(cfdi, "btnCatalogUUIDs", "TfrmEInvoiceQuery");
  BindEdit(cfdi, "ediSAT_Cfdi_UUID", "SAT_Cfdi_UUID", "UUID", &dsTransactions);
  BindText(cfdi, "ediSAT_Cfdi_TaxId", "SAT_Cfdi_TaxId", "RFC Emisor", &dsTransactions);
  auto& complements = Add<TIWTabPage>("tabItemSATComplements", &satTabs);
  complements.Caption = "Complementos";
  auto& retail = AddGroup(complements, "grpLineRetail", "Detallista");
  BindEdit(retail, "ediBarcode_Retailer", "Barcode_Retailer", "Código de Barra", &dsTransactions);
  BindEdit(retail, "ediSKU_Retailer", "SKU_Retailer", "SKU Cliente", &dsTransactions);
  auto& property = AddGroup(complements, "grpLineProperty", "Cuenta Predial");
  BindEdit(property, "ediSAT_CuentaPredial_Numero", "SAT_CuentaPredial_Numero", "Cuenta Predial", &dsTransactions);
  auto& customs = Add<TIWTabPage>("tabItemSATCustoms", &satTabs);
  customs.Caption = "Pedimento";
  auto& customsBox = AddGroup(customs, "grpCustoms", "Aduana");
  BindEdit(customsBox, "ediItemCustom", "Customs", "Aduana", &dsTransactions);
  BindEdit(customsBox, "ediItemCustomsDeclaration", "Customs_Declaration", "Pedimento", &dsTransactions);
  BindEdit(customsBox, "ediCustomDate", "Customs_Declaration_Date", "Fecha", &dsTransactions);
}

// Builds the four treasury pages: approval, immediate payment, payment history and payment centre.
// The fields belong to the document, while the history grid reads rows of its own from
// paymentRows.
void TfrmPurchasesSalesEdit::BuildTreasuryTab() {
  auto& tab = AddTab("tabTreasury", "Tesorería");
  auto& tabs = Add<TIWTabs>("tabsTreasury", &tab);
  auto& approve = Add<TIWTabPage>("tabApprove", &tabs);
  approve.Caption = "Aprobación";
  auto& info = AddGroup(approve, "grpApproveInfo", "Información del Documento");
  AmountBox(info, "ediApproveTotalDoc", "Total_Amount", "Total Documento");
  // This checkbox and the amount below it get no data field. What is entered there isn't part of
  // the record until a handler reads the controls and writes it.
  auto& withoutDocs = Add<TIWCheckBox>("chkApproveWithoutDocs", &info);
  withoutDocs.Caption = "Aprobar sin comprobantes (Anticipos)";
  AddEdit(info, "ediAmountWithoutDocs", "Total a Pagar Autorizado");
  auto& preApprove = Add<TIWButton>("btnPreApprove", &info);
  preApprove.Caption = "Autoriza Enviar a pago";
  preApprove.Icon = "send-check";
  WritingButton(preApprove);
  auto& preApproved = AddGroup(approve, "grpPreApproved", "Autorización de Pago");
  BindText(preApproved, "ediTreasury_Pre_Approve_Date", "Treasury_Pre_Approve_Date", "Fecha");
  // Has no data field, so the name has to be put in by code; the date and amount around it come
  // from the record.
  AddEdit(preApproved, "ediPreApproveUserName", "Nombre Aprobo").ReadOnly = true;
  BindText(preApproved, "ediTreasury_Pre_Approve_Amount", "Treasury_Pre_Approve_Amount", "Total Aprobado");

  auto& pay = Add<TIWTabPage>("tabPayNow", &tabs);
  pay.Caption = "Pago Inmediato";
  auto& paid = AddGroup(pay, "grpPayNow", "Pago Inmediato");
  BindCheckBox(paid, "chkTreasury_Paid", "Treasury_Paid", "Pagado, genera documento de tesorería en automático")
      .OnClick = [this] { ediLocalCurrencyAsyncClick(); };
  auto& ours = AddGroup(pay, "grpOurAccount", "Cuenta Origen");
  ListDropDown(ours, "ddwOurAccount", "Treasury_Source_Our_Account_Id", "Cuenta", 38, "TreasuryDesc");
  // Fills the same field as the drop-down above. Of the pickers on this tab it is the one with an
  // after-select handler, so choosing an account here runs a further step.
  TreasuryPicker(ours, "selectOurAccount", "Treasury_Source_Our_Account_Id", "TfrmTreasuryOurAccountsQuery")
      .OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { selectOurAccountAfterSelect(); };
  ListDropDown(ours, "ddwSourceBank", "Treasury_Source_Bank_Id", "Banco", 39, "BanksDesc");
  TreasuryPicker(ours, "selectSourceBank", "Treasury_Source_Bank_Id", "TfrmBanksQuery");
  BindEdit(ours, "ediTreasury_Source_Bank_Account", "Treasury_Source_Bank_Account", "Número de Cuenta");
  auto& instrument = AddGroup(pay, "grpPayment", "Documento de Pago");
  // The record holds the short codes "Ch" and "Tr"; the words beside them are what the user sees.
  // Changing a code would leave stored records without a matching entry.
  BindCombo(instrument, "cmbTreasury_Type", "Treasury_Type", "Tipo", {{"Ch", "Cheque"}, {"Tr", "Transferencia"}});
  BindEdit(instrument, "ediTreasury_Check_Number", "Treasury_Check_Number", "Número");
  BindDate(instrument, "ediTreasury_Date", "Treasury_Date", "Fecha");
  BindMoney(instrument, "ediTreasury_Amount", "Treasury_Amount", "Importe");
  auto& beneficiary = AddGroup(pay, "grpBeneficiary", "Beneficiario");
  BindEdit(beneficiary, "ediTreasury_Beneficiary", "Treasury_Beneficiary", "Beneficiario");
  BindEdit(beneficiary, "ediTreasury_Beneficiary_Tax_Id", "Treasury_Beneficiary_Tax_Id", "RFC");
  ListDropDown(beneficiary, "ddwBeneficiaryBank", "Treasury_Beneficiary_Bank_Id", "Banco", 40, "BanksDesc");
  TreasuryPicker(beneficiary, "selectBeneficiaryBank", "Treasury_Beneficiary_Bank_Id", "TfrmBanksQuery");
  BindEdit(beneficiary, "ediTreasury_Beneficiary_Bank_Account", "Treasury_Beneficiary_Bank_Account", "Cuenta");

  auto& history = Add<TIWTabPage>("tabPaymentsHistory", &tabs);
  history.Caption = "Histórico Pagos";
  auto& state = AddGroup(history, "grpPaidOff", "Pagos");
  auto& paidOff = BindCheckBox(state, "chkPaidOff", "Treasury_Paid_Off", "Este documento está pagado");
  // Display only: the state isn't changed by ticking, but through btnMarkPaid and the word asked
  // for by IWCGJQShowMessagePaid.
  paidOff.Enabled = false;
  // NeedsLetters hands back the control it was given, so this is the button itself. The message
  // box gets the same "E" in the constructor; the two have to agree, since button and box are two
  // steps of one action.
  auto& markPaid = NeedsLetters(Add<TIWButton>("btnMarkPaid", &state), "E");
  markPaid.Caption = "Marcar como pagado";
  markPaid.Icon = "check2-square";
  AmountBox(state, "ediHistoryTotal_Amount", "Total_Amount", "Total");
  AmountBox(state, "ediTreasury_Paid_Payments", "Treasury_Paid_Payments", "Pagos Aplicados");
  auto& grid = Add<TIWGrid>("gridPaymentsHistory", &history);
  grid.Source = &paymentRows;
  grid.ShowSearch = false;
  // Removes the buttons a new grid may start with, leaving the history to be read and not edited.
  grid.Buttons.clear();
  grid.Columns = {{"Status", "St", 30},     {"Type_Code", "Tipo", 50}, {"Number", "Número", 80},
                  {"Line", "Ln", 40},       {"DateTime", "Fecha/Hora", 130}, {"Amount", "Importe", 110},
                  {"Id", "Id", 80}};
  for (auto& c : grid.Columns) c.Sortable = c.Searchable = false;
  // An empty cell counts as 0.
  grid.Columns.front().ImageFor = [](const std::string& v) { return GridStatusImage(v); };
  AmountColumns(grid, {"Amount"});

  auto& center = Add<TIWTabPage>("tabTreasuryCenter", &tabs);
  center.Caption = "Centro Pagos";
  auto& centerBox = AddGroup(center, "grpTreasuryCenter", "Centro de Pagos");
  ListDropDown(centerBox, "ddwTreasuryCenter", "Treasury_Center_Id", "Centro de Pago", 41, "Description");
  TreasuryPicker(centerBox, "selectTreasuryCenter", "Treasury_Center_Id", "TfrmTreasuryCenterQuery");
}

// Builds the document's own accounting dimensions, which sit in ds1 apart from the Auxiliary
// columns of the lines. The copy buttons at the end are the bridge from one to the other.
void TfrmPurchasesSalesEdit::BuildAccountingTab() {
  auto& tab = AddTab("tabAccounting", "Contabilidad");
  auto& box = AddGroup(tab, "grpAccounting", "Contabilidad");
  ListDropDown(box, "ddwGLAccountPayment", "GL_Account_Receivable_Payable_Id", "Cuenta por Cobrar / Pagar", 18,
               "AccontDesc")
      .OnChange = [this] { KVRFormEdit.RefreshExtraDataset(18); };
  CatalogButton(box, "btnCatalogAccounts1", "TfrmGLAccountsQuery");
  ListDropDown(box, "ddwBU", "Business_Unit_Id", "Unidad de Negocio", 31, "BUDesc").OnChange = [this] {
    KVRFormEdit.RefreshExtraDataset(31);
  };
  CatalogButton(box, "btnCatalogBU1", "TfrmBusinessUnitsQuery");
  ListDropDown(box, "ddwProject", "Project_Id", "Proyecto", 32, "ProjectDesc").OnChange = [this] {
    KVRFormEdit.RefreshExtraDataset(32);
  };
  CatalogButton(box, "btnCatalogProject1", "TfrmProjectsQuery");
  ListDropDown(box, "ddwCostCenter", "Cost_Center_Id", "Centro de Costos", 30, "CodeDesc").OnChange = [this] {
    KVRFormEdit.RefreshExtraDataset(30);
  };
  CatalogButton(box, "btnCatalogCostCenter1", "TfrmCostCentersQuery");
  // Copies from the document down to the lines, so the pairs join different names: the lines'
  // Auxiliary_Contact_Id takes the document's Customer_Supplier_Contact_Legal_Entity_Id. The
  // closing false names the document as the origin. Contact and cost centre are copied by this
  // button alone, while business unit and project also have one each below.
  FillDownButton(box, "btnCCAll_Master",
                 {{"Auxiliary_Contact_Id", "Customer_Supplier_Contact_Legal_Entity_Id"},
                  {"Auxiliary_Cost_Center_Id", "Cost_Center_Id"},
                  {"Auxiliary_Project_Id", "Project_Id"},
                  {"Auxiliary_Business_Unit_Id", "Business_Unit_Id"}},
                 false);
  FillDownButton(box, "btnBUAll_Master", {{"Auxiliary_Business_Unit_Id", "Business_Unit_Id"}}, false);
  FillDownButton(box, "btnPJAll_Master", {{"Auxiliary_Project_Id", "Project_Id"}}, false);
}

// Builds a button that writes the given columns to the lines through FillDownLines. Each pair is
// target, then origin; fromLine tells whether the origin columns are those of a line or of the
// document.
void TfrmPurchasesSalesEdit::FillDownButton(Component& parent, const std::string& name,
                                            const std::vector<std::pair<std::string, std::string>>& columns,
                                            bool fromLine) {
  auto& b = Add<TIWButton>(name, &parent);
  b.Icon = "arrow-down-up";
  b.Hint = "Copiar a todos los renglones";
  // columns is copied into the handler, because callers pass temporary vectors that are gone
  // before the first click.
  b.OnClick = [this, columns, fromLine] { FillDownLines(columns, fromLine); };
  WritingButton(b);
}

// Builds the grid of inventory rows and a page that shows one of them. Both read list 6, the grid
// through inventoryRows and the page through its ListSource, so the page shows the list's current
// row.
void TfrmPurchasesSalesEdit::BuildInventoryTab() {
  auto& tab = AddTab("tabInventory", "Inventarios");
  auto& box = AddGroup(tab, "grpInventory", "Inventario");
  // Shown; nothing in the editor changes it.
  BindCheckBox(box, "chkInventory_Create_Document", "Inventory_Create_Document", "Crear documento de inventario")
      .Enabled = false;
  auto& tabs = Add<TIWTabs>("tabsInventory", &tab);
  auto& gridTab = Add<TIWTabPage>("tabInventoryGrid", &tabs);
  gridTab.Caption = "Grid";
  auto& grid = Add<TIWGrid>("gridInventory", &gridTab);
  grid.Source = &inventoryRows;
  grid.ShowSearch = false;
  grid.Columns = {{"Line", "Ln.", 40},           {"Type_Code", "Tipo", 75},     {"Description", "Descripción"},
                  {"Quantity", "Cantidad", 100}, {"Value", "Valor", 100},        {"ItemDesc", "Producto"},
                  {"WarehouseDesc", "Almacén"},  {"BatchDesc", "Lote"},         {"Id", "Id", 80}};
  // Sorting and searching are turned off for each column; the three numeric ones are aligned right
  // too.
  for (auto& c : grid.Columns) {
    c.Sortable = c.Searchable = false;
    if (c.Field == "Line" || c.Field == "Quantity" || c.Field == "Value") c.RightAligned = true;
  }
  // Set by position: Columns[1] is Type_Code in the list above, so a column inserted before it
  // would shift the translation onto the wrong one.
  grid.Columns[1].TextFor = [](const std::string& v) {
    // "In" is drawn as "Entrada", "Out" as "Salida" and "Cost" as "Costo". Another code is shown
    // as stored, and an empty one stays empty. The captions are wrapped in std::string so that the
    // branches share one type with v.
    return v == "In" ? std::string("Entrada") : v == "Out" ? std::string("Salida") : v == "Cost" ? std::string("Costo") : v;
  };
  // Captions are empty, so these buttons are told apart by icon and hint. The names are used in
  // three more places: the click handler, the offered checks in the constructor and the loop
  // below.
  grid.Buttons = {{"add", "", "plus", "Agregar renglón"},
                  {"edit", "", "pencil", "Editar renglón"},
                  {"delete", "", "trash", "Borrar renglón"},
                  {"refresh", "", "arrow-clockwise", "Recargar renglones"},
                  {"sep1", "", "", "", true},
                  {"clone", "", "files", "Clonar renglon"},
                  {"sep2", "", "", "", true},
                  {"deleteall", "", "dash-circle", "Borrar todos los renglones"},
                  {"reimport", "", "arrow-down-circle", "Re-importar todos los renglones"},
                  {"sep3", "", "", "", true},
                  {"importpr", "", "arrow-left-right", "Importar PR"},
                  {"proratevalue", "", "grip-horizontal", "Prorrateo por Monto"},
                  {"proratequantity", "", "grip-vertical", "Prorrateo por Cantidad"}};
  for (const char* b :
       {"add", "delete", "clone", "deleteall", "reimport", "importpr", "proratevalue", "proratequantity"})
    WritingButton(grid, b);

  // The line shown, never typed into, and the line it came from.
  auto& formTab = Add<TIWTabPage>("tabInventoryForm", &tabs);
  formTab.Caption = "Inventario";
  // The same list that feeds the grid, passed as the source of the boxes on this page so that they
  // don't fall back to the document.
  TDataSource* lines = ListSource(6);
  auto& values = AddGroup(formTab, "grpInventoryValues", "Inventario");
  BindText(values, "ediInventoryQuantity", "Quantity", "Cantidad", lines);
  BindText(values, "ediInventoryValue", "Value", "Valor", lines);
  // Repeats the codes and words used for the grid's type column; a new code has to be added in
  // both places to read the same.
  BindCombo(values, "cmbInventoryType_Code", "Type_Code", "Tipo",
            {{"In", "Entrada"}, {"Out", "Salida"}, {"Cost", "Costo"}}, lines)
      .Enabled = false;
  auto& ident = AddGroup(formTab, "grpInventoryIdentification", "Identificación");
  // Collects the addresses of the three drop-downs to disable them in one go. Items in braces are
  // evaluated from left to right, so the controls are created in the order written: item,
  // warehouse, batch.
  for (auto* d : {&ListDropDown(ident, "ddwInventoryItem", "Item_Id", "Producto", 9, "ItemDescComp", lines),
                  &ListDropDown(ident, "ddwInventoryWarehouse", "Warehouse_Id", "Almacén", 7, "Description", lines),
                  &ListDropDown(ident, "ddwInventoryBatch", "Stock_Batch", "Lote", 8, "BatchDescComp", lines)})
    d->Enabled = false;
  BindText(ident, "ediInventoryItem_Serial", "Item_Serial", "Serial", lines);
  auto& source = AddGroup(formTab, "grpSourceInventory", "Operación Original");
  // Hidden until code shows it through grpSourceInventory. Its boxes read list 37, which holds the
  // original operation, and not the row shown above.
  source.Visible = false;
  BindText(source, "ediSourceValue", "Value", "Valor", ListSource(37));
  BindText(source, "ediSourceQuantity", "Quantity", "Cantidad", ListSource(37));
  BindText(source, "ediSourceType_Code", "Type_Code", "Tipo", ListSource(37));
  BindText(source, "ediSourceItem_Serial", "Item_Serial", "Serial", ListSource(37));
  BindText(source, "ediSourceWarehouse", "WarehouseDesc", "Almacén", ListSource(37));
  BindText(source, "ediSourceBatch", "BatchDesc", "Lote", ListSource(37));
  BindText(source, "ediSourceItem", "ItemDesc", "Producto", ListSource(37));
}

// Builds the viewer with downloads and mail, the complements and the CFDI 3.2 page. Its bound
// boxes hold document data; the complements of a single line are on the SAT page of
// BuildDetailsTab.
void TfrmPurchasesSalesEdit::BuildSATTab() {
  auto& tab = AddTab("tabSAT", "SAT");
  auto& tabs = Add<TIWTabs>("tabsSAT", &tab);
  auto& viewer = Add<TIWTabPage>("tabCfdiViewer", &tabs);
  viewer.Caption = "Visor CFDI";
  auto& downloads = AddGroup(viewer, "grpCfdiDownloads", "CFDI");
  Add<TIWLabel>("lblDownloads", &downloads).Caption = "Descargar";
  Add<TIWImageButton>("btnDownloadXML", &downloads).Hint = "XML";
  Add<TIWImageButton>("btnDownloadPDF", &downloads).Hint = "PDF";
  Add<TIWImageButton>("btnDownloadExcel", &downloads).Hint = "Excel";
  // The buttons are found again by name, as their references weren't kept. Casting to a reference
  // throws std::bad_cast if the name belongs to another kind of control, so a name reused for
  // something else stops the form from being built.
  dynamic_cast<TIWImageButton&>(*FindComponent("btnDownloadXML")).OnClick = [this] { btnDownloadXMLClick(); };
  dynamic_cast<TIWImageButton&>(*FindComponent("btnDownloadPDF")).OnClick = [this] { btnDownloadPDFClick(); };
  dynamic_cast<TIWImageButton&>(*FindComponent("btnDownloadExcel")).OnClick = [this] { btnDownloadXlsClick(); };
  auto& details = Add<TIWLink>("lnkViewDetails", &downloads);
  details.Caption = "Ver detalles";
  details.OnClick = [this] { linkEInvoiceClick(); };
  BindText(downloads, "ediSerie_Folio", "Serie_Folio", "Serie / Folio");
  auto& mail = AddGroup(viewer, "grpCfdiMail", "Enviar email del CFDI");
  // The address, subject and message have no data field. They live in the controls alone, so the
  // sending handler has to read them from there and they are not saved with the document.
  AddEdit(mail, "ediEmailAddress", "Enviar a:");
  AddEdit(mail, "ediEmailSubject", "Asunto");
  Add<TIWLabel>("lblEmailBody", &mail).Caption = "Mensaje";
  Add<TIWMemo>("ediEmailBody", &mail).Rows = 5;
  auto& send = Add<TIWButton>("btnSendEmail", &mail);
  send.Caption = "Enviar";
  send.Icon = "envelope";
  send.OnClick = [this] { btnSendEMailClick(); };
  // Concerns the form's main tabs and not those created in this method. It is an assignment, so a
  // handler set on tabsPager earlier is replaced by this one.
  tabsPager.OnChange = [this] { tabsPagerJQTabOptionsSelect(); };

  auto& complements = Add<TIWTabPage>("tabSATComplements", &tabs);
  complements.Caption = "Complementos";
  auto& compTabs = Add<TIWTabs>("tabsSATComplements", &complements);
  auto& related = Add<TIWTabPage>("tabCFDIsRelacionados", &compTabs);
  related.Caption = "CFDIs Relacionados";
  auto& relBox = AddGroup(related, "grpCfdiRelacionados", "CFDi's Relacionados");
  ListDropDown(relBox, "ddwSATTipoRelacion", "SAT_TipoRelacion_Id", "Tipo Relación", 34, "TipoRelacionDesc");
  // Adds the related documents to the same page, after the relation type, which applies to the
  // document as a whole.
  BuildRelatedCfdis(related);
  auto& others = Add<TIWTabPage>("tabSATOthers", &compTabs);
  others.Caption = "Otros";
  auto& othersBox = AddGroup(others, "grpSATComplementos", "SAT Complementos");
  auto& complementsButton = Add<TIWButton>("btnSATComplementos", &othersBox);
  complementsButton.Caption = "SAT Complementos";
  complementsButton.OnClick = [this] { btnSATComplementosJQButtonOptionsClick(); };
  auto& retail = Add<TIWTabPage>("tabSATRetail", &compTabs);
  retail.Caption = "Detallista";
  auto& retailBox = AddGroup(retail, "grpRetail", "Detallista");
  // Retail data of the document as a whole; the barcode and SKU, which differ by line, are on the
  // complements page of each line.
  BindEdit(retailBox, "ediOrder_Number_Retailer", "Order_Number_Retailer", "Número de Pedido");
  BindDate(retailBox, "ediOrder_Date_Retailer", "Order_Date_Retailer", "Fecha de Pedido");
  BindEdit(retailBox, "ediReceipt_of_Invoice_Number_Retailer", "Receipt_of_Invoice_Number_Retailer",
           "Número de Contrarrecibo");
  BindDate(retailBox, "ediReceipt_of_Invoice_Date_Retailer", "Receipt_of_Invoice_Date_Retailer",
           "Fecha de Contrarrecibo");
  BindEdit(retailBox, "ediGLN_Customer_Retailer", "GLN_Customer_Retailer", "GLN Cliente");
  BindEdit(retailBox, "ediDepartment_Number_Retailer", "Department_Number_Retailer", "Departamento");
  BindEdit(retailBox, "ediGLN_Provider_Retailer", "GLN_Provider_Retailer", "GLN Proveedor");
  BindEdit(retailBox, "ediProvider_Number_Retailer", "Provider_Number_Retailer", "Número de Proveedor");
  auto& cfdi32 = Add<TIWTabPage>("tabSATCfdi32", &tabs);
  cfdi32.Caption = "CFDI 3.2";
  auto& cfdi32Box = AddGroup(cfdi32, "grpCfdi32", "CFDI 3.2");
  // Free-text columns, separate from SAT_FormaPago_Id and SAT_MetodoPago_Id, which are picked from
  // lists on the document tab. Filling one pair doesn't fill the other.
  BindEdit(cfdi32Box, "ediPayment_Form", "Payment_Form", "Forma de Pago");
  BindEdit(cfdi32Box, "ediPayment_Method", "Payment_Method", "Método de Pago");
}

// Builds the document's user fields: ten texts, ten group codes and six dates, against six, six
// and three for a line. The loop limits have to match the numbered columns of the master table.
void TfrmPurchasesSalesEdit::BuildUserFieldsTab() {
  auto& tab = AddTab("tabUserFields", "Campos de Usuario");
  auto& fields = AddGroup(tab, "grpUserFields", "Campos de Usuario");
  for (int n = 1; n <= 10; ++n)
    BindEdit(fields, "ediUser_Field" + std::to_string(n), "User_Field" + std::to_string(n), "Campo " + TwoDigits(n));
  auto& codes = AddGroup(tab, "grpUserGroupCodes", "Códigos de Grupo");
  for (int n = 1; n <= 10; ++n) {
    // The document's group codes come from shared helpers that take the number n, whereas those of
    // the lines are put together by hand in BuildDetailsTab. A change to one set doesn't carry
    // over to the other.
    AddGroupCodeDropDown(codes, n, "Grupo " + TwoDigits(n));
    AddGroupCodeCatalogButton(codes, n).Hint = "Abrir Catálogo";
  }
  auto& dates = AddGroup(tab, "grpUserDates", "Fechas de Usuario");
  // For n = 6 this binds User_Date6 under the caption "Fecha 06"; as with the texts above, the
  // column name has no leading zero.
  for (int n = 1; n <= 6; ++n)
    BindDate(dates, "ediUser_Date" + std::to_string(n), "User_Date" + std::to_string(n), "Fecha " + TwoDigits(n));
}

}  // namespace kvr
