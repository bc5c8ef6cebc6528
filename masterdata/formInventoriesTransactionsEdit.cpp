/*
 * Lists warehouse transactions and edits one with its lines. The header lives in dataset1;
 * datasetTransactionsGrid holds all its lines for the grid, datasetTransactions the single line
 * being edited, and datasetTransactionsLabels one memory row with the texts behind that line's
 * Ids. A new header is numbered and stored at once, because lines refer to its Id. Moving between
 * the grid and the line tabs opens and posts the line, with vLastTabItem telling where the user
 * came from. Writing to lines depends on Open(), which turns false once the status reaches 10.
 */
#include "masterdata/formInventoriesTransactionsEdit.h"

#include <stdexcept>
#include <tuple>
#include <vector>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/forms/functionsSarvik.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/forms/KVRNextNumbers.h"
#include "masterdata/formGroupCodes.h"

namespace kvr {

using namespace web;

namespace {

// Serves both as the caption of the grid's page and as the mark in vLastTabItem. The tab handler
// compares captions with it, so the two uses must stay the same text.
constexpr const char* kGridTab = "Cuadricula";
constexpr const char* kNoLineSelected = "No se seleccionó el renglón del registro";
constexpr const char* kKardexByProcessServer =
    "El kardex lo escribe el servidor de procesos cuando procesa la transacción aprobada";

// The header's status as a number. A missing field, a null, an empty text or a value that cannot
// be read as an integer gives 0, which Open() treats as still editable.
int StatusOf(const TDataSet& ds) {
  const TField* f = ds.FindField("Status");
  if (!f || f->IsNull() || f->AsString().empty()) return 0;
  try {
    return static_cast<int>(f->AsInteger());
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

// Draws from the counter named "Inventory_Transactions" for the company. The number comes back
// through the reference and the return value is a status, so the caller must check it before using
// the number.
std::string NextInventoryTransactionNumber(TKVRUserSession& s, const std::string& company,
                                           std::int64_t& number) {
  return NextNumber(s, "Inventory_Transactions", company, number);
}

const TKVRMasterDataPair kInventoriesTransactionsPair{
    .QueryClass = "TfrmInventoriesTransactionsQuery",
    .EditClass = "TfrmInventoriesTransactionsEdit",
    .Catalogue = {.Table = "inventory_transactions",
                  .Scope = TKVRCatalogueScope::Company,
                  .ListCaption = "Movimientos de Almacén",
                  .Columns = {{"Status", "St"},
                              {"Number", "Número"},
                              {"Type_Code", "Tipo"},
                              {"DateTime", "Fecha-Hora"},
                              {"Source_Document", "Documento"},
                              {"Description", "Descripción"}},
                  .FastFilter = "Description",
                  .Order = "*orderby*",
                  .Limit = true,
                  .CurrentIdDataFieldDescription = "Number",
                  .TabCaption = "Movimiento de Almacén",
                  .GroupCaption = "Movimientos de Almacén",
                  .Fields = {{"Type_Code",
                              "Transaction",
                              TKVRCatalogueFieldKind::Combo,
                              0,
                              {},
                              {{"In", "In"}, {"Out", "Out"}, {"Transfer", "Transfer"}}},
                             {"Number", "Número", TKVRCatalogueFieldKind::Text},
                             {"DateTime", "Date Time", TKVRCatalogueFieldKind::Date},
                             {"Source_Document", "Doc. Origen", TKVRCatalogueFieldKind::Edit, 15},
                             {"Description", "Descripción", TKVRCatalogueFieldKind::Edit, 80},
                             {"Notes", "Notas", TKVRCatalogueFieldKind::Memo}}},
    .FirstOrder = "[Number]  DESC"};

// Shows the status as an icon instead of its number, and takes sorting and searching off that
// column.
TfrmInventoriesTransactionsQuery::TfrmInventoriesTransactionsQuery(TIWApplication& app)
    : TfrmMasterDataQueryOf(app) {
  for (auto& c : gridDataQuery.Columns)
    if (c.Field == "Status") {
      c.Sortable = c.Searchable = false;
      // A status that is no number shows as 0.
      c.ImageFor = [](const std::string& v) {
        int status = 0;
        try {
          status = v.empty() ? 0 : std::stoi(v);
        } catch (const std::exception&) {
          status = 0;
        }
        // The grid draws its images from files/ itself.
        const std::string icon = GetGridStatusIcon(status);
        // Removes the six characters of a leading "files/", so "files/a.png" becomes "a.png". A
        // name without that prefix passes unchanged.
        return icon.rfind("files/", 0) == 0 ? icon.substr(6) : icon;
      };
    }
}

// Builds the group of line buttons and the tab control with its first page. It runs from the
// constructor's initializer list, before the body, so it only creates the components; the buttons
// get their handlers at the end of the constructor.
TIWTabs& TfrmInventoriesTransactionsEdit::MakeItemsTabs() {
  auto& box = AddGroup(tabCatalogue, "grpItems", "Productos");
  for (const auto& [name, caption, icon] : {std::tuple{"btnInsertItems", "Agregar", "plus"},
                                            std::tuple{"btnDeleteItems", "Quitar", "dash"},
                                            std::tuple{"btnEdit", "Editar Prod", "pencil"}}) {
    auto& b = Add<TIWButton>(name, &box);
    b.Caption = caption;
    b.Icon = icon;
  }
  auto& tabs = Add<TIWTabs>("tabsItems", &box);
  Add<TIWTabPage>("tabItemsGrid", &tabs).Caption = kGridTab;
  return tabs;
}

// The gridItems initializer looks up "tabItemsGrid", which MakeItemsTabs creates, so tabsItems
// must be declared before gridItems in the class: members are initialized in declaration order,
// not in the order written here. The body then binds the header, the line grid, the line's tabs
// and the header's user tab, and connects the handlers last, when the components they need exist.
TfrmInventoriesTransactionsEdit::TfrmInventoriesTransactionsEdit(TIWApplication& app)
    : TfrmMasterDataEdit(app, kInventoriesTransactionsPair),
      tabsItems(MakeItemsTabs()),
      gridItems(Add<TIWGrid>("gridItems", FindComponent("tabItemsGrid"))) {
  KVRFormEdit.MasterSQL.SetText(
      "SELECT * FROM *database*.[inventory_transactions] WHERE [Id]='*currentid*'");
  KVRFormEdit.OnAfterInsert = [this](TKVRIWFormEdit&) { KVRFormEditAfterInsert(); };
  dsTransactionsGrid.SetDataSet(&datasetTransactionsGrid);
  dsTransactions.SetDataSet(&datasetTransactions);
  dsTransactionsLabels.SetDataSet(&datasetTransactionsLabels);

  // The header's warehouses.
  AddLabel({"Warehouse_Description", 100, "Warehouse_Id", "warehouses"});
  AddLabel({"WarehouseDest_Description", 100, "Warehouse_Id_Destination", "warehouses"});
  BindLabel(grpCatalogue, "txtWarehouse", "Warehouse_Description", "Almacén");
  AddPicker(grpCatalogue, "selectWarehouse", "TfrmWarehousesQuery", "Warehouse_Id");
  BindLabel(grpCatalogue, "txtWarehouseDest", "WarehouseDest_Description", "Almacén Destino");
  AddPicker(grpCatalogue, "selectWarehouseDest", "TfrmWarehousesQuery", "Warehouse_Id_Destination");

  // The line grid, read-only.
  gridItems.Source = &lineRows;
  gridItems.ShowSearch = false;
  // The grid's own buttons go, since lines are added, removed and opened with the three buttons
  // from MakeItemsTabs.
  gridItems.Buttons.clear();
  gridItems.Columns = {{"Line", "Línea"},
                       {"ItemDesc", "Producto"},
                       {"WarehouseDesc", "Almacén"},
                       {"BatchDesc", "Lote"},
                       {"Item_Serial", "Serie"},
                       {"Quantity", "Cantidad"},
                       AmountColumn("Unit_Cost_Price", "Costo"),
                       AmountColumn("Value", "Valor"),
                       {"Id", "Id"}};
  for (auto& c : gridItems.Columns) c.Sortable = c.Searchable = false;

  // The line's own tabs.
  for (const char* f : {"ItemDesc", "WarehouseDesc", "BatchDesc"})
    datasetTransactionsLabels.AddField(f, TFieldType::ftString, 80);
  // These names must match those FillLabelsTransactions writes, GroupCode1 to GroupCode6.
  for (int n = 1; n <= 6; ++n)
    datasetTransactionsLabels.AddField("GroupCode" + std::to_string(n), TFieldType::ftString, 100);
  // Ties an edit to a column of the current line. FLinks owns the link and the edit keeps a plain
  // pointer to it; as the links are held by unique_ptr, that pointer stays valid when the vector
  // grows.
  auto bind = [this](Component& parent, TIWEdit& e, const char* field) {
    FLinks.push_back(std::make_unique<TKVRDBFieldLink>(dsTransactions, field));
    e.DataField = FLinks.back().get();
    (void)parent;
  };
  // Names the label after its control by replacing the three-letter prefix: "ediQuantity" gets
  // "lblQuantity" and "cmbAction" gets "lblAction". Control names passed here therefore need a
  // prefix of exactly three letters.
  auto labelled = [this](Component& parent, const std::string& name, const std::string& caption) {
    Add<TIWLabel>("lbl" + name.substr(3), &parent).Caption = caption;
  };
  // The second page of tabsItems, after the grid. The add and edit buttons jump to it as page 1,
  // so a page put in between would change where they lead.
  auto& product = Add<TIWTabPage>("tabItemsProduct", &tabsItems);
  product.Caption = "Producto";
  auto& boxProduct = AddGroup(product, "grpProduct", "Producto");
  BindTextOf(dsTransactions, boxProduct, "txtLine", "Line", "Línea");
  const struct {
    const char* name;
    const char* field;
    const char* caption;
    TKVRDBEditKind kind;
  } edits[] = {{"ediQuantity", "Quantity", "Cantidad", TKVRDBEditKind::Number},
               {"ediValue", "Value", "Valor", TKVRDBEditKind::Number}};
  for (const auto& e : edits) {
    labelled(boxProduct, e.name, e.caption);
    auto& edit = Add<TIWDBEdit>(e.name, &boxProduct);
    edit.Kind = e.kind;
    bind(boxProduct, edit, e.field);
  }
  labelled(boxProduct, "cmbAction", "Action");
  auto& action = Add<TIWComboBox>("cmbAction", &boxProduct);
  action.Items = {{"In", "In"}, {"Out", "Out"}, {"Cost", "Cost"}};
  FLinks.push_back(std::make_unique<TKVRDBFieldLink>(dsTransactions, "Action"));
  action.DataField = FLinks.back().get();

  auto& ident = AddGroup(product, "grpIdentification", "Identificación");
  BindTextOf(dsTransactionsLabels, ident, "txtItemDesc", "ItemDesc", "Producto");
  LinePicker(ident, "btnItem", "TfrmItemsQuery", "Item_Id", "Item_Description");
  BindTextOf(dsTransactionsLabels, ident, "txtWarehouseDesc", "WarehouseDesc", "Almacén");
  LinePicker(ident, "btnWarehouseSelect", "TfrmWarehousesQuery", "Warehouse_Id", "Description");
  BindTextOf(dsTransactionsLabels, ident, "txtBatchDesc", "BatchDesc", "Lote");
  LinePicker(ident, "selectBatch", "TfrmInventoriesBatchesQuery", "Stock_Batch", "Description");
  labelled(ident, "ediItem_Serial", "Serie");
  bind(ident, Add<TIWDBEdit>("ediItem_Serial", &ident), "Item_Serial");

  auto& lineUser = Add<TIWTabPage>("tabItemsUserFields", &tabsItems);
  lineUser.Caption = "Campos Usuario de la Línea";
  for (int n = 1; n <= 6; ++n) {
    const std::string f = "Detail_User_Field" + std::to_string(n);
    labelled(lineUser, "edi" + f, "Campo " + TwoDigits(n));
    bind(lineUser, Add<TIWDBEdit>("edi" + f, &lineUser), f.c_str());
  }
  // Six group codes for the line, each a text from the label row and a button that picks the code.
  // The column stores the code's Id, and FillLabelsTransactions turns it into the text shown.
  for (int n = 1; n <= 6; ++n) {
    BindTextOf(dsTransactionsLabels, lineUser, "txtGroupCode" + std::to_string(n),
               "GroupCode" + std::to_string(n), "Grupo " + TwoDigits(n));
    auto& b = Add<TKVRIWButtonListSelect>("selectGroupCodeDet" + std::to_string(n), &lineUser);
    b.SetDataSource(&dsTransactions);
    b.DataField = "Detail_User_Group_Code" + std::to_string(n);
    b.FormQueryFieldDescription = "Item";
    b.FormQueryFilterField = "Code";
    // Restricts the list to one kind per button: n = 2 gives "SaIn02".
    b.FormQueryFilterValue = "SaIn" + TwoDigits(n);
    b.FormQueryMode = TQueryFormMode::kvrSelectForm;
    b.KVRUserSession = KVRUserSession;
    // Capturing b by reference refers to the button itself and not to the loop's local name, so
    // the handler still reaches its own button after the loop has moved on.
    b.OnClick = [this, &b] {
      if (!Open() || !datasetTransactions.Active() || datasetTransactions.IsEmpty()) return;
      // The line must be in edit mode before the list opens, because the selection is written into
      // its Detail_User_Group_Code column.
      if (!IsEditing(datasetTransactions)) datasetTransactions.Edit();
      AssignShowQueryAndSelectForm(b, App().CreateForm<TfrmGroupCodesQuery>());
    };
    b.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { FillLabelsTransactions(); };
    WritingButton(b);
    FLineButtons.push_back(&b);
  }
  for (int n = 1; n <= 3; ++n) {
    const std::string f = "Detail_User_Date" + std::to_string(n);
    labelled(lineUser, "edi" + f, "Fecha " + TwoDigits(n));
    auto& e = Add<TIWDBEdit>("edi" + f, &lineUser);
    e.Kind = TKVRDBEditKind::Date;
    bind(lineUser, e, f.c_str());
  }

  // The header's user fields and group codes "InTr01" .. "InTr10".
  DeclareGroupCodes("InTr");
  auto& user = AddTab("tabUserFields", "Campos de Usuario");
  for (int n = 1; n <= 10; ++n)
    BindEdit(user, "ediUser_Field" + std::to_string(n), "User_Field" + std::to_string(n),
             "Campo " + TwoDigits(n));
  for (int n = 1; n <= 10; ++n) AddGroupCodeButton(user, n);
  auto& dates = AddGroup(user, "grpUserDates", "Fechas de Usuario");
  for (int n = 1; n <= 6; ++n)
    BindDate(dates, "ediUser_Date" + std::to_string(n), "User_Date" + std::to_string(n),
             "Fecha " + TwoDigits(n));

  tabsItems.OnChange = [this] { tabsItemsJQTabOptionsSelect(); };
  // Fetches a button by name as its real type. The result is dereferenced at once, so the name
  // must be one that MakeItemsTabs has created.
  auto button = [this](const char* name) -> TIWButton& {
    return *dynamic_cast<TIWButton*>(FindComponent(name));
  };
  button("btnInsertItems").OnClick = [this] { btnInsertItemsJQButtonOptionsClick(); };
  button("btnEdit").OnClick = [this] { btnEditJQButtonOptionsClick(); };
  button("btnDeleteItems").OnClick = [this] { btnDeleteItemsJQButtonOptionsClick(); };
  // btnEdit is left out on purpose of the access rule: it also opens a line of a frozen
  // transaction for reading, so it must not be disabled with the buttons that write.
  for (const char* b : {"btnInsertItems", "btnDeleteItems"}) {
    WritingButton(button(b));
    FLineButtons.push_back(&button(b));
  }
  // The question shown by btnDeleteItems. It asks for the same letters as the Post button, so
  // removing a line takes the same right as saving the record.
  auto& confirm = Add<TIWMessageBox>("IWCGJQShowMessageDeleteLine");
  NeedsLetters(confirm, btnToolBarPost.Letters);
  confirm.Text = "¿Desea borrar el renglón seleccionado?";
  // Runs after the user's answer, so the selection and Open() are read again here instead of being
  // carried over from the click.
  confirm.OnConfirm = [this] {
    const std::string id = gridItems.SelectedKey;
    if (!Open() || id.empty() || !KVRUserSession) return;
    // Drops pending input first, so that no later post tries to write a line that is being
    // deleted.
    if (IsEditing(datasetTransactions)) datasetTransactions.Cancel();
    TKVRQuery exec(Name());
    // Matching the header's Id as well confines the deletion to lines of this transaction,
    // whatever key the grid reports.
    const std::string status = KVRUserSession->ExecuteQuery(
        &exec,
        "DELETE FROM *database*.[inventory_transactions_detail] WHERE [Id]=? AND "
        "[Inventory_Transaction_Id]=?",
        {id, HeaderId()});
    if (!IsOk(status)) return App().Notify(NotifyKind::Error, status);
    gridItems.SelectedKey.clear();
    // With the line closed, FillLabelsTransactions finds no current line and blanks the texts of
    // the removed one.
    datasetTransactions.Close();
    ReloadLines();
    FillLabelsTransactions();
  };
}

TfrmInventoriesTransactionsEdit::~TfrmInventoriesTransactionsEdit() = default;

// Adds a button that picks an Id from the list form named by className and stores it in a column
// of the current line; description is the list's column that describes the choice. The class name
// is copied into the handler, so the click does not depend on the caller's pointer. After a
// selection the label row is filled again, as the line itself holds only the Id.
void TfrmInventoriesTransactionsEdit::LinePicker(Component& parent, const char* name,
                                                 const char* className, const char* field,
                                                 const char* description) {
  auto& b = Add<TKVRIWButtonListSelect>(name, &parent);
  b.SetDataSource(&dsTransactions);
  b.DataField = field;
  b.FormQueryFieldDescription = description;
  b.FormQueryMode = TQueryFormMode::kvrSelectForm;
  b.KVRUserSession = KVRUserSession;
  b.OnClick = [this, &b, list = std::string(className)] {
    // A frozen transaction, or no line to write into: nothing.
    if (!Open() || !datasetTransactions.Active() || datasetTransactions.IsEmpty()) return;
    if (!IsEditing(datasetTransactions)) datasetTransactions.Edit();
    AssignShowQueryAndSelectForm(b, list);
  };
  b.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { FillLabelsTransactions(); };
  WritingButton(b);
  FLineButtons.push_back(&b);
}

// Enables or disables together the buttons that write to lines: add, remove, the three pickers and
// the six group-code buttons. It must be called again after anything that can change Open(), as
// rendering and approval do.
void TfrmInventoriesTransactionsEdit::LineButtonsSettings() {
  const bool open = Open();
  for (auto* b : FLineButtons) b->Enabled = open;
}

// Compares the status before and after the base's approval, so the notice about the kardex appears
// only when the status really changed.
void TfrmInventoriesTransactionsEdit::IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() {
  const int before = StatusOf(dataset1);
  TfrmMasterDataEdit::IWCGJQShowMessageApproveJQShowMessageOptionsConfirm();
  // Frozen from now on, without waiting for the next page.
  if (IsEditing(datasetTransactions)) datasetTransactions.Cancel();
  LineButtonsSettings();
  // The stock moves only once the process server has taken the transaction.
  if (StatusOf(dataset1) != before) App().Notify(NotifyKind::Information, kKardexByProcessServer);
}

// Adds to the base's test that the transaction has no lines. If the lines cannot be read the
// record counts as touched, so a failed query never makes a header with lines look unused.
bool TfrmInventoriesTransactionsEdit::NewRecordUntouched() {
  if (!TfrmMasterDataEdit::NewRecordUntouched() || !KVRUserSession) return false;
  TKVRQuery lines(Name());
  const std::string status = KVRUserSession->OpenDataset(
      &lines,
      "SELECT [Id] FROM *database*.[inventory_transactions_detail] WHERE "
      "[Inventory_Transaction_Id]=?",
      "", "", Name() + " :lines", {HeaderId()});
  return IsOk(status) && lines.IsEmpty();
}

// The one test for whether lines may be written: the header is loaded, its status is below 10, the
// Post button is enabled and the record is not read-only. Status 9 is still open and 10 is frozen.
// Because it reads btnToolBarPost.Enabled, disabling that button freezes the lines too.
bool TfrmInventoriesTransactionsEdit::Open() const {
  return dataset1.Active() && StatusOf(dataset1) < 10 && btnToolBarPost.Enabled &&
         !RecordReadOnly();
}

// The key that ties lines to their header. It falls back to the form's CurrentId while the dataset
// has no Id to give.
std::string TfrmInventoriesTransactionsEdit::HeaderId() const {
  const std::string id = FieldText(dataset1, "Id");
  return id.empty() ? KVRFormEdit.CurrentId : id;
}

// The base goes first, because ReloadLines does nothing until dataset1 is active. The labels are
// filled even without an open line, which gives the label row its empty texts.
void TfrmInventoriesTransactionsEdit::FirstRender() {
  TfrmMasterDataEdit::FirstRender();
  ShowItemsTab(0);
  ReloadLines();
  FillLabelsTransactions();
}

// The settings below follow the base's render so that they have the last word. LineButtonsSettings
// also has to come after it, since Open() reads the state of the Post button.
void TfrmInventoriesTransactionsEdit::IWAppFormRender() {
  TfrmMasterDataEdit::IWAppFormRender();
  // Never deleted from here, and numbered by the system only.
  btnToolBarDelete.Enabled = false;
  if (auto* number = FieldControl("Number")) number->Enabled = false;
  LineButtonsSettings();
}

// Completes a new header and stores it. Without a number nothing is stored and the error is shown.
// Company and Id are filled only when still empty, so values already set on the record are kept.
void TfrmInventoriesTransactionsEdit::KVRFormEditAfterInsert() {
  if (!KVRUserSession) return;
  const std::string company = KVRUserSession->CompanyId();
  std::int64_t number = 0;
  const std::string status = NextInventoryTransactionNumber(*KVRUserSession, company, number);
  if (!IsOk(status)) return App().Notify(NotifyKind::Error, status);
  dataset1.FieldByName("Number").SetAsInteger(number);
  if (FieldText(dataset1, "Company").empty())
    dataset1.FieldByName("Company").SetAsString(company);
  if (FieldText(dataset1, "Id").empty())
    dataset1.FieldByName("Id").SetAsString(KVRFormEdit.CurrentId);
  // Stored at once, so that its lines have a header.
  const std::string posted = PostOrDrop();
  if (posted != "OK") App().Notify(NotifyKind::Error, posted);
}

// Reads all lines of the header with the descriptions of their item, warehouse and batch, then
// refreshes the grid's rows. The left joins keep a line whose item, warehouse or batch is not
// chosen yet, as is the case for a line just added. An item numbered "A1" and described "Bolt"
// shows as "(A1) Bolt", and a line without item shows an empty text. Ordering by Id after Line
// keeps the order steady if two lines share a number.
void TfrmInventoriesTransactionsEdit::ReloadLines() {
  if (!KVRUserSession || !dataset1.Active()) return;
  const std::string status = KVRUserSession->OpenDataset(
      &datasetTransactionsGrid,
      "SELECT [d].*, CASE WHEN [it].[Id] IS NULL THEN '' ELSE CONCAT_WS('', '(', "
      "COALESCE([it].[Item_Number],''), ') ', COALESCE([it].[Description],'')) END AS "
      "[ItemDesc], [w].[Description] AS [WarehouseDesc], "
      "[b].[Description] AS [BatchDesc] FROM *database*.[inventory_transactions_detail] [d] "
      "LEFT JOIN *database*.[items] [it] ON [it].[Id]=[d].[Item_Id] "
      "LEFT JOIN *database*.[warehouses] [w] ON [w].[Id]=[d].[Warehouse_Id] "
      "LEFT JOIN *database*.[inventory_batches] [b] ON [b].[Id]=[d].[Stock_Batch] "
      "WHERE [d].[Inventory_Transaction_Id]=? ORDER BY [d].[Line],[d].[Id]",
      "", "", Name() + " :lines", {HeaderId()});
  if (!IsOk(status)) App().Notify(NotifyKind::Error, status);
  lineRows.Reload();
}

// Makes the given line the current one and tells whether it is there to work on. A line that is
// already open is left as it is, so its pending input survives a second call.
bool TfrmInventoriesTransactionsEdit::OpenLine(const std::string& id) {
  if (!KVRUserSession || id.empty()) return false;
  if (datasetTransactions.Active() && FieldText(datasetTransactions, "Id") == id) return true;
  // Posts the previous line before the dataset is opened on another, as its pending input would
  // otherwise be lost.
  PostTransactionLine();
  const std::string status = KVRUserSession->OpenDataset(
      &datasetTransactions,
      "SELECT * FROM *database*.[inventory_transactions_detail] WHERE [Id]=? AND "
      "[Inventory_Transaction_Id]=?",
      "", "", Name() + " :line", {id, HeaderId()});
  if (!IsOk(status)) {
    App().Notify(NotifyKind::Error, status);
    return false;
  }
  // No row means the line is gone or belongs to another transaction; callers then stay where they
  // are.
  return !datasetTransactions.IsEmpty();
}

// Changes only the page shown. Callers that move between the grid and a line also set
// vLastTabItem, or the next tab change would start from the wrong place.
void TfrmInventoriesTransactionsEdit::ShowItemsTab(int page) { tabsItems.ActivePage = page; }

// Stores the current line's pending input, and does nothing when the transaction is not open or
// the line is not being edited. If the post fails, the input is cancelled and the error shown, so
// the dataset does not stay stuck in edit mode and the caller carries on.
void TfrmInventoriesTransactionsEdit::PostTransactionLine() {
  if (!Open() || !IsEditing(datasetTransactions)) return;
  try {
    datasetTransactions.Post();
  } catch (const std::exception& e) {
    datasetTransactions.Cancel();
    App().Notify(NotifyKind::Error, e.what());
  }
}

// Inserts an empty line by its own statement, then opens it for editing. The line exists in the
// table from that moment with quantity 0, so cancelling the edit afterwards does not remove it.
void TfrmInventoriesTransactionsEdit::AddTransactionLine() {
  if (!Open() || !KVRUserSession) return;
  PostTransactionLine();
  // After the highest line, so that no two lines share a number once one
  // was removed.
  TKVRQuery count(Name());
  std::string status = KVRUserSession->OpenDataset(
      &count,
      "SELECT MAX([Line]) AS [Last] FROM *database*.[inventory_transactions_detail] WHERE "
      "[Inventory_Transaction_Id]=?",
      "", "", Name(), {HeaderId()});
  if (!IsOk(status)) return App().Notify(NotifyKind::Error, status);
  const TField* last = count.IsEmpty() ? nullptr : count.FindField("Last");
  const std::int64_t n = last && !last->IsNull() ? last->AsInteger() : 0;
  const std::string id = KVRUserSession->NewId10();
  std::string company = FieldText(dataset1, "Company");
  if (company.empty()) company = KVRUserSession->CompanyId();
  TKVRQuery exec(Name());
  status = KVRUserSession->ExecuteQuery(
      &exec,
      "INSERT INTO *database*.[inventory_transactions_detail] ([Id],[Inventory_Transaction_Id],"
      "[Company],[Line],[Quantity]) VALUES (?,?,?,?,0)",
      {id, HeaderId(), company, n + 1});
  if (!IsOk(status)) return App().Notify(NotifyKind::Error, status);
  // The new row must be in the grid's rows before its Id is made the selected key.
  ReloadLines();
  gridItems.SelectedKey = id;
  if (OpenLine(id)) datasetTransactions.Edit();
  FillLabelsTransactions();
}

// Rewrites the single row of texts shown beside the line's Ids. It is called after a line is
// opened, added or removed and after a selection, since the texts do not follow the Ids by
// themselves. A call runs up to nine small queries, one for each Id that is set: item, warehouse,
// batch and six group codes.
void TfrmInventoriesTransactionsEdit::FillLabelsTransactions() {
  if (!KVRUserSession) return;
  TKVRMemTable& l = datasetTransactionsLabels;
  if (!l.Active()) l.Open();
  // Insert only for the first fill and Edit after that, so the table never holds more than one
  // row.
  if (!IsEditing(l)) {
    if (l.IsEmpty())
      l.Insert();
    else
      l.Edit();
  }
  const bool line = datasetTransactions.Active() && !datasetTransactions.IsEmpty();
  // The columns of the company's row of `table` whose Id the line's
  // `keyField` holds; empty texts when there is none.
  auto lookup = [&](const char* table, const std::string& keyField,
                    std::vector<std::string> columns) {
    // Sized for the requested columns from the start, so callers may index the result even when
    // there is no line, no key or no row.
    std::vector<std::string> values(columns.size());
    const std::string key = line ? FieldText(datasetTransactions, keyField) : std::string();
    if (key.empty()) return values;
    std::string list;
    // Builds the column list: Item_Number and Description give "[Item_Number],[Description]".
    // Table and column names go into the text directly and must be constants like those below; the
    // key and company are passed as parameters.
    for (const auto& c : columns) list += (list.empty() ? "[" : ",[") + c + "]";
    TKVRQuery q(Name() + " FillLabelsTransactions");
    const std::string status = KVRUserSession->OpenDataset(
        &q, "SELECT " + list + " FROM *database*.[" + table + "] WHERE [Id]=? AND [Company]=?", "",
        "", Name() + " FillLabelsTransactions", {key, KVRUserSession->CompanyId()});
    // A failed lookup goes to the session's error log and leaves the text blank, so one missing
    // description does not stop the others.
    if (!IsOk(status)) {
      KVRUserSession->LogErrors.push_back(Name() + " FillLabelsTransactions: " + status);
      return values;
    }
    if (q.Active() && !q.IsEmpty())
      for (size_t i = 0; i < columns.size(); ++i) values[i] = FieldText(q, columns[i]);
    return values;
  };
  const auto item = lookup("items", "Item_Id", {"Item_Number", "Description"});
  // Item "A1" with description "Bolt" shows as "A1-Bolt"; without a number only the description is
  // shown, with no dash in front.
  l.FieldByName("ItemDesc").SetAsString(item[0].empty() ? item[1] : item[0] + "-" + item[1]);
  l.FieldByName("WarehouseDesc")
      .SetAsString(lookup("warehouses", "Warehouse_Id", {"Description"})[0]);
  l.FieldByName("BatchDesc")
      .SetAsString(lookup("inventory_batches", "Stock_Batch", {"Description"})[0]);
  for (int n = 1; n <= 6; ++n)
    l.FieldByName("GroupCode" + std::to_string(n))
        .SetAsString(
            lookup("group_codes", "Detail_User_Group_Code" + std::to_string(n), {"Item"})[0]);
  // Leaves edit mode, so the next call starts again from the existing row.
  l.Post();
}

// Reacts to a change of page by comparing the new caption with the previous one in vLastTabItem.
// Going to the grid stores the line, coming from the grid opens one, and moving between two line
// tabs keeps the same line open with its input.
void TfrmInventoriesTransactionsEdit::tabsItemsJQTabOptionsSelect() {
  const auto pages = tabsItems.Pages();
  // A negative page turns into a huge index in this cast, fails the bounds test below and is
  // treated as the grid.
  const auto at = static_cast<size_t>(tabsItems.ActivePage);
  const std::string caption =
      at < pages.size() ? pages[at]->GetText("Caption").value_or("") : std::string(kGridTab);
  if (caption == kGridTab) {
    // Posting has to come before the reload, or the grid would show the line without its last
    // changes.
    PostTransactionLine();
    ReloadLines();
    gridItems.SelectedKey.clear();
    vLastTabItem = kGridTab;
    return;
  }
  if (vLastTabItem == kGridTab) {
    std::string id = gridItems.SelectedKey;
    // Without a selection the first line of the grid is opened, that is, the one with the lowest
    // number.
    if (id.empty()) {
      ReloadLines();
      if (!datasetTransactionsGrid.IsEmpty()) {
        datasetTransactionsGrid.First();
        id = FieldText(datasetTransactionsGrid, "Id");
      }
    }
    // With no line to show, the user is put back on the grid, and vLastTabItem says so, so the
    // next attempt looks for a line again.
    if (id.empty() || !OpenLine(id)) {
      ShowItemsTab(0);
      vLastTabItem = kGridTab;
      return;
    }
    gridItems.SelectedKey = id;
  }
  // A frozen transaction skips the edit mode, so its line is shown but not changed.
  if (Open() && datasetTransactions.Active() && !datasetTransactions.IsEmpty() &&
      !IsEditing(datasetTransactions))
    datasetTransactions.Edit();
  FillLabelsTransactions();
  vLastTabItem = caption;
}

void TfrmInventoriesTransactionsEdit::btnInsertItemsJQButtonOptionsClick() {
  if (!Open()) return;
  AddTransactionLine();
  ShowItemsTab(1);
  // Any text other than the grid's caption will do for the logic, but it must not stay on the
  // grid's: the next tab change would then look up a line from the grid's selection instead of
  // keeping this one.
  vLastTabItem = "Producto";
}

// Opens the selected line on the product page. Unlike adding and removing it does not demand an
// open transaction, and only the switch to edit mode depends on that.
void TfrmInventoriesTransactionsEdit::btnEditJQButtonOptionsClick() {
  if (gridItems.SelectedKey.empty() || !OpenLine(gridItems.SelectedKey)) return;
  ShowItemsTab(1);
  vLastTabItem = "Producto";
  if (Open() && !IsEditing(datasetTransactions)) datasetTransactions.Edit();
  FillLabelsTransactions();
}

// Only asks the question; the deletion is in the message box's OnConfirm, set in the constructor.
// The selected key must still be among the loaded lines, so a stale selection gives the message
// instead.
void TfrmInventoriesTransactionsEdit::btnDeleteItemsJQButtonOptionsClick() {
  if (!Open()) return;
  if (gridItems.SelectedKey.empty() ||
      !datasetTransactionsGrid.Locate("Id", {gridItems.SelectedKey}, TLocateOptions{}))
    return IWCGJQShowMessage.ShowMessage(kNoLineSelected);
  dynamic_cast<TIWMessageBox*>(FindComponent("IWCGJQShowMessageDeleteLine"))->ShowConfirm();
}

// Stores the line before the base stores the header, and returns to the grid and the catalogue
// page. When the transaction is not open the line steps are skipped, but the base is still called
// and the lines are read again.
void TfrmInventoriesTransactionsEdit::btnToolBarPostJQButtonOptionsClick() {
  if (Open()) {
    PostTransactionLine();
    ShowItemsTab(0);
    vLastTabItem = kGridTab;
    const auto pages = tabsPager.Pages();
    // Looks for the catalogue page by identity, so tabs added or moved later do not break the
    // jump.
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i] == &tabCatalogue) tabsPager.ActivePage = static_cast<int>(i);
  }
  TfrmMasterDataEdit::btnToolBarPostJQButtonOptionsClick();
  ReloadLines();
}

// The line has to be stored before the approval goes on, because the confirmation cancels whatever
// is still being edited and the transaction may be frozen from then on.
void TfrmInventoriesTransactionsEdit::btnToolBarApproveJQButtonOptionsClick() {
  if (Open()) PostTransactionLine();
  TfrmMasterDataEdit::btnToolBarApproveJQButtonOptionsClick();
}

}  // namespace kvr
