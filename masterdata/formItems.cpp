/*
 * Defines the catalogue of products and services: the fields of an item, the list that finds items
 * and the editor that changes one. The list replaces the catalogue's plain query with one that
 * joins group codes and summed stock. The editor's constructor wires its pickers, tabs and
 * buttons, and FirstRender then fills the stock, tag and alias grids through OpenDetails. That
 * method runs again after a tag is picked or an alias is added or deleted, so the grids follow the
 * tables. Aliases are written directly to their own table and need a stored item, which
 * InsertAlias sees to first.
 */
#include "masterdata/formItems.h"

#include <stdexcept>

#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

namespace {
using K = TKVRCatalogueFieldKind;
using S = TKVRCatalogueScope;

// These captions group the fields into extra tabs. The editor takes the first extra tab as
// inventory and the second as user fields, which is the order in which the captions first appear
// in ItemFields.
const char* const kUserFields = "Campos de Usuario";
const char* const kInventory = "Inventarios";

// Field names are the columns of the items table. The first entry of each option pair is a code
// and the second its caption, so a caption can be reworded freely, while changing a code would no
// longer match stored items.
std::vector<TKVRCatalogueField> ItemFields() {
  std::vector<TKVRCatalogueField> f = {
      {"Item_Number", "Num. Prod.", K::Edit, 20},
      {"Description", "Descripción", K::Edit, 80},
      {"Description_Detailed", "Notas", K::Memo, 400},
      {"InActive", "Inactivo", K::CheckBox},
      {"Price_Level_A", "Precio A", K::Number, 0, "", {}, "", "#,##0.00"},
      {"Price_Level_B", "Precio B", K::Number, 0, "", {}, "", "#,##0.00"},
      {"Price_Level_C", "Precio C", K::Number, 0, "", {}, "", "#,##0.00"},
      {"Price_Level_D", "Precio D", K::Number, 0, "", {}, "", "#,##0.00"},
      {"Price_Level_E", "Precio E", K::Number, 0, "", {}, "", "#,##0.00"},
      {"Standard_Cost", "Estandar", K::Number, 0, "", {}, "", "#,##0.00"},
      {"Last_Cost", "Último", K::Text, 0, "", {}, "", "#,##0.00"},
      {"Average_Cost", "Promedio", K::Text, 0, "", {}, "", "#,##0.00"},
      {"Item_Sales", "Ventas", K::CheckBox},
      {"Item_Purchases", "Compras", K::CheckBox},
      {"Express", "Express", K::CheckBox},
      {"Item_Expenses", "Gastos", K::CheckBox},
      {"Notes", "Notas", K::Memo, 0, "", {}, "Notas"},
      {"Inventory_Type",
       "Valuación",
       K::Combo,
       0,
       kInventory,
       {{"0", "Promedio"}, {"1", "PEPS"}, {"2", "UEPS"}}},
      {"Inventory_Kardex_Type",
       "Tipo Kárdex",
       K::Combo,
       0,
       kInventory,
       {{"0", "Producto"}, {"1", "Lote"}, {"2", "Serie"}}},
      {"Inventory_Control",
       "Administración",
       K::Combo,
       0,
       kInventory,
       {{"NOTINV", "No Inventariable"},
        {"NOR", "Estándard"},
        {"SER", "Serie"},
        {"PED", "Pedimento"},
        {"SERPED", "Serie + Pedimento"}},
       "Anteriores"},
  };
  // The numbers are part of the column names and run from 1 without leading zeros: User_Field1 to
  // User_Field10 here, and User_Date1 to User_Date4 below.
  for (int n = 1; n <= 10; ++n)
    f.push_back(
        {"User_Field" + std::to_string(n), "Campo " + std::to_string(n), K::Edit, 80, kUserFields});
  for (int n = 1; n <= 4; ++n)
    f.push_back(
        {"User_Date" + std::to_string(n), "Fecha " + std::to_string(n), K::Date, 0, kUserFields});
  return f;
}

// Table aliases of the five group code joins, in order: group 1 is B and group 5 is F. A is left
// out because it stands for the items table itself.
const char* const kGroupTables = "BCDEF";

}  // namespace

// Ties the list and the editor to their class names and shared catalogue. Item_Description is an
// alias from the list's statement, not a column of items, so the list's constructor has to select
// it under exactly that name.
const TKVRMasterDataPair kItemsPair{
    .QueryClass = "TfrmItemsQuery",
    .EditClass = "TfrmItemsEdit",
    .Catalogue = {.Table = "items",
                  .Scope = S::Company,
                  .ListCaption = "Productos / Servicios",
                  .Columns = {{"Item_Number", "Numero"}, {"Item_Description", "Descripción"}},
                  .FastFilter = "Description",
                  .Order = "*orderby*",
                  .Limit = true,
                  .FormMode = TQueryFormMode::kvrEditANDSelectForm,
                  .CurrentIdDataFieldDescription = "Item_Description",
                  .TabCaption = "Productos/Servicios",
                  .GroupCaption = "Productos/Servicios",
                  .Fields = ItemFields()},
    .Mirror = {.Type = "1", .AuxiliaryField = "Item_Number", .DescriptionField = "Description"},
    .FirstOrder = "[Item_Number]"};

// ---- the list

TfrmItemsQuery::TfrmItemsQuery(TIWApplication& app) : TfrmMasterDataQueryOf(app) {
  // One pass per group code builds three pieces of the statement. For n = 1 they are the column
  // "B.[Item] AS Item_Group_Code1", a left join of group_codes as B on User_Group_Code1, and a
  // part of the extra description. The left joins keep items that have no group code.
  std::string groups, joins, extra = "SUBSTRING(CONCAT(";
  for (int n = 1; n <= 5; ++n) {
    const std::string t(1, kGroupTables[n - 1]), no = std::to_string(n);
    groups += ", " + t + ".[Item] AS Item_Group_Code" + no;
    joins += "\r\nLEFT JOIN *database*.[group_codes] " + t + " ON A.[User_Group_Code" + no +
             "]=" + t + ".[Id]";
    // The first four codes go into the extra description; the fifth appears only in its own
    // column. IFNULL is needed because CONCAT in MySQL gives null as soon as one part is null, and
    // one missing code would blank the whole text.
    if (n <= 4) extra += "IFNULL(" + t + ".[Item],''),' ',";
    // Maps the grid's column name to its real expression, since SQL doesn't generally accept a
    // select alias in a WHERE clause.
    SQLColumns["Item_Group_Code" + no] = t + ".[Item]";
  }
  extra += "IFNULL(A.[Description_Detailed],'')),1,256)";
  // Stock is summed per item in a subquery before it is joined. Joining the kardex rows directly
  // would repeat an item for each warehouse, batch and serial. An item without kardex rows stays
  // in the list with a null stock.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* A.[Item_Number], A.[Description] AS Item_Description, " + extra +
      " AS Item_ExtraDescription, tbl_stock.[Stock], A.[Id]" + groups +
      "\r\nFROM *database*.[items] A" + joins +
      "\r\nLEFT JOIN (SELECT SUM([Stock_OnHand]) AS Stock, [Item_Id], [Company] FROM "
      "*database*.[inventory_kardex] WHERE [Company]='*company*' GROUP BY [Item_Id], [Company]) "
      "AS tbl_stock ON tbl_stock.[Item_Id]=A.[Id]\r\nWHERE *filter*\r\nORDER BY *orderby*\r\n"
      "*limit*");
  // The alias A is required here: the stock subquery also exposes a Company column, so a bare name
  // would be ambiguous.
  KVRFormQuery.QueryFilter.SetText("A.[Company]='*company*'");
  KVRFormQuery.QueryFastOrderByValue = "A.[Item_Number]";
  KVRFormQuery.Filters = {FastTextFilter("Description", "Descripción")};
  // Replaces the filter's condition with one that names the items table, since the statement joins
  // several others. The starred words are placeholders for the chosen operator and value.
  KVRFormQuery.Filters.front().SQL.SetText("A.[Description] *operator1* '*value1*'");
  SQLColumns["Item_Number"] = "A.[Item_Number]";
  SQLColumns["Item_Description"] = "A.[Description]";
  gridDataQuery.Columns = {{"Item_Number", "Numero", 20},
                           {"Item_Description", "Descripción", 50},
                           {"Item_ExtraDescription", "Descripción Extra", 50},
                           {"Stock", "Existencias", 15}};
  for (int n = 1; n <= 5; ++n)
    gridDataQuery.Columns.push_back(
        {"Item_Group_Code" + std::to_string(n), "Código " + std::to_string(n), 20});
  gridDataQuery.Columns.push_back({"Id", "Id", 80});
  // These two columns are computed in the statement and have no entry in SQLColumns, so sorting
  // and searching are turned off for them.
  for (auto& c : gridDataQuery.Columns)
    if (c.Field == "Item_ExtraDescription" || c.Field == "Stock") c.Sortable = c.Searchable = false;
}

void TfrmItemsQuery::gridDataQueryProviderSearchSQL(const GridQuery& q) {
  // SQLColumns carries each column to its table; the values are quoted by
  // the one quoting helper and only the grid's searchable columns count.
  TfrmMasterDataQueryOf::gridDataQueryProviderSearchSQL(q);
}

// ---- the editor

TfrmItemsEdit::TfrmItemsEdit(TIWApplication& app)
    : TfrmMasterDataEdit(app, kItemsPair),
      tabStock(AddTab("tabStock", "Existencias")),
      gridStock(Add<TIWGrid>("gridStock", &tabStock)),
      tabTags(AddTab("tabTags", "Etiquetas")),
      gridTags(Add<TIWGrid>("gridTags", &tabTags)),
      tabAccounting(AddTab("tabAccounting", "Contabilidad")),
      tabAlias(AddTab("tabAlias", "Alias Códigos")),
      selectContact_Id(Add<TKVRIWButtonListSelect>("selectContact_Id", &tabAlias)),
      ediAliasCode(AddEdit(tabAlias, "ediAliasCode", "Alias Número")),
      ediAliasDescription(AddEdit(tabAlias, "ediAliasDescription", "Alias Descripción")),
      btnInsertAliasItems(Add<TIWButton>("btnInsertAliasItems", &tabAlias)),
      btnDeleteAliasItems(Add<TIWButton>("btnDeleteAliasItems", &tabAlias)),
      gridAlias(Add<TIWGrid>("gridAlias", &tabAlias)),
      IWCGJQShowMessageDeleteAlias(Add<TIWMessageBox>("IWCGJQShowMessageDeleteAlias")),
      tabPictures(AddTab("tabPictures", "Imágenes")),
      btnUploadFoto1(AddPictureUpload(tabPictures, "btnUploadFoto1", "Picture1", "Subir Imagen 1")),
      btnUploadFoto2(AddPictureUpload(tabPictures, "btnUploadFoto2", "Picture2", "Subir Imagen 2")),
      btnUploadFoto3(
          AddPictureUpload(tabPictures, "btnUploadFoto3", "Picture3", "Subir Imagen 3")) {
  // The list calls this field Item_Description, but the editor works on the table itself, where
  // the column is Description, so the catalogue's setting is overridden.
  KVRFormEdit.CurrentIdDataFieldDescription = "Description";
  // The positions depend on the field order in ItemFields. If a new tab caption were placed before
  // these two, the pickers below would land on the wrong pages; at() throws if a tab is missing.
  auto& inventory = *tabsMore.at(0);
  auto& user = *tabsMore.at(1);
  // The seventeen labels, each beside the picker of its key.
  struct Lookup {
    // One row describes a whole lookup: label names the text shown, field is the item's key
    // column, and table, scope and source tell where the text is read. The button opens the named
    // list to choose another key, and parent is the box or tab that holds both controls.
    const char* label;
    const char* field;
    const char* table;
    S scope;
    const char* source;
    const char* button;
    const char* list;
    const char* caption;
    Component* parent;
  };
  const char* kAccounts = "TfrmGLAccountsQuery";
  // Scope differs by table: taxes, accounts and measurements belong to the company, currencies and
  // warehouses are looked up over all companies, and the SAT product codes are global. The SAT
  // table also names its text column Descripcion, not Description.
  for (const Lookup& l :
       {Lookup{"Currency", "Currency_Id", "currencies", S::AllCompanies, "Description",
               "selectCurrencies", "TfrmCurrenciesQuery", "Moneda", &grpCatalogue},
        Lookup{"TaxSales1", "Tax_Sales1_Id", "taxes", S::Company, "Description", "btnSalesTax1",
               "TfrmTaxesQuery", "Ventas 1", &grpCatalogue},
        Lookup{"TaxSales2", "Tax_Sales2_Id", "taxes", S::Company, "Description", "btnSalesTax2",
               "TfrmTaxesQuery", "Ventas 2", &grpCatalogue},
        Lookup{"TaxRet1", "Tax_Retention1_Id", "taxes", S::Company, "Description",
               "btnRetentionTax1", "TfrmTaxesQuery", "Retención 1", &grpCatalogue},
        Lookup{"TaxRet2", "Tax_Retention2_Id", "taxes", S::Company, "Description",
               "btnRetentionTax2", "TfrmTaxesQuery", "Retención 2", &grpCatalogue},
        Lookup{"GLAccountSales", "GL_Account_Sales", "gl_accounts", S::Company, "Description",
               "selectGLAccountSales", kAccounts, "Ventas", &tabAccounting},
        Lookup{"GLAccountSalesCredit", "GL_Account_Sales_Credit", "gl_accounts", S::Company,
               "Description", "selectGLAccountSalesCredit", kAccounts, "Ventas NC", &tabAccounting},
        Lookup{"GLAccountPurchases", "GL_Account_Purchases", "gl_accounts", S::Company,
               "Description", "selectGLAccountPurchases", kAccounts, "Compras", &tabAccounting},
        Lookup{"GLAccountPurchasesCredit", "GL_Account_Purchases_Credit", "gl_accounts", S::Company,
               "Description", "selectGLAccountPurchasesCredit", kAccounts, "Compras NC",
               &tabAccounting},
        Lookup{"GLAccountSalesCost", "GL_Account_Cost_Sales", "gl_accounts", S::Company,
               "Description", "selectGLAccountSalesCost", kAccounts, "Costo", &tabAccounting},
        Lookup{"GLAccountInventory", "GL_Account_Inventory", "gl_accounts", S::Company,
               "Description", "selectGLAccountInventory", kAccounts, "Almacén", &tabAccounting},
        Lookup{"GLAccountPO", "GL_Account_Inventory_PO", "gl_accounts", S::Company, "Description",
               "selectGLAccountPO", kAccounts, "Almacén PO", &tabAccounting},
        Lookup{"GLAccountPR", "GL_Account_Inventory_PR", "gl_accounts", S::Company, "Description",
               "selectGLAccountPR", kAccounts, "Almacén PR", &tabAccounting},
        Lookup{"SatProdServ", "SAT_ClaveProdServ_Id", "sat_claveprodserv", S::Global, "Descripcion",
               "selectSatProdServ", "TfrmSATclaveprodservQuery", "Cve. Prod/Serv", &tabAccounting},
        Lookup{"Measure", "Measurement_Id", "measurements", S::Company, "Description",
               "btnMeasurements", "TfrmMeasurementsQuery", "Unidad Medida", &inventory},
        Lookup{"POWareHouse", "PO_Warehouse", "warehouses", S::AllCompanies, "Description",
               "selectPOWarehouse", "TfrmWarehousesQuery", "Almacén PO", &inventory},
        Lookup{"PRWareHouse", "PR_WareHouse", "warehouses", S::AllCompanies, "Description",
               "selectPRWarehouse", "TfrmWarehousesQuery", "Almacén PR", &inventory}}) {
    AddLabel({l.label, std::string(l.label) == "SatProdServ" ? 20 : 100, l.field, l.table, l.scope,
              l.source});
    // The text box takes its name from the label, so labels must be unique. The row TaxSales1
    // makes txtTaxSales1 beside the button btnSalesTax1, which opens TfrmTaxesQuery for the key
    // Tax_Sales1_Id.
    BindLabel(*l.parent, std::string("txt") + l.label, l.label, l.caption);
    AddPicker(*l.parent, l.button, l.list, l.field);
  }

  DeclareGroupCodes("Item");
  // The editor offers ten group codes, while the list joins and shows the first five.
  for (int n = 1; n <= 10; ++n) AddGroupCodeButton(user, n);

  // Tag links, listed with the tag's description.
  DeclareLinks("items_links", "Item_Id");
  auto& tags = AddLinkButton(tabTags, "linkTags", TKVRLinkKind::Tag);
  // Wraps the handler that AddLinkButton may have installed instead of replacing it. The old one
  // is copied into the capture before the assignment and runs first, so the reload comes after its
  // work and can show the new tag.
  tags.OnAfterSelect = [this, added = tags.OnAfterSelect](formquery::TKVRIWFormQuery& q) {
    if (added) added(q);
    OpenDetails();
  };
  dsTags.SetDataSet(&datasetTags);
  gridTags.Source = &tagRows;
  gridTags.ShowSearch = false;
  gridTags.Columns = {{"LinkTo", "Etiqueta", 60}};

  dsStock.SetDataSet(&datasetStock);
  gridStock.Source = &stockRows;
  gridStock.ShowSearch = false;
  gridStock.Columns = {{"Warehouse_Description", "Almacén", 50},
                       {"Ending_Inventory", "Inventario Final", 20}};

  // Holds the contact chosen for an alias that doesn't exist yet. Keeping it in a memory table
  // means that picking a contact doesn't touch the item's own record.
  datasetAliasPick.AddField("Contact_Id", TFieldType::ftString, 10);
  datasetAliasPick.AddField("Contact_Name", TFieldType::ftString, 120);
  dsAliasPick.SetDataSet(&datasetAliasPick);
  selectContact_Id.SetDataSource(&dsAliasPick);
  selectContact_Id.DataField = "Contact_Id";
  selectContact_Id.DataFieldDescription = "Contact_Name";
  selectContact_Id.FormQueryFieldDescription = "Full_Name";
  selectContact_Id.KVRUserSession = KVRUserSession;
  selectContact_Id.OnClick = [this] {
    AssignShowQueryAndSelectForm(selectContact_Id, "TfrmContactsLegalEntityQuery");
  };
  WritingButton(selectContact_Id);
  BindTextOf(dsAliasPick, tabAlias, "txtContact_Name", "Contact_Name", "Contacto");
  ediAliasCode.MaxLength = 60;
  ediAliasDescription.MaxLength = 80;
  btnInsertAliasItems.Caption = "Agregar";
  btnDeleteAliasItems.Caption = "Quitar";
  btnInsertAliasItems.OnClick = [this] { btnInsertAliasItemsJQButtonOptionsClick(); };
  btnDeleteAliasItems.OnClick = [this] { btnDeleteAliasItemsJQButtonOptionsClick(); };
  WritingButton(btnInsertAliasItems);
  WritingButton(btnDeleteAliasItems);
  dsAlias.SetDataSet(&datasetAlias);
  gridAlias.Source = &aliasRows;
  gridAlias.ShowSearch = false;
  gridAlias.Columns = {{"Name", "Nombre Contacto", 40},
                       {"Alias_Number", "Alias Número", 20},
                       {"Alias_Description", "Alias Descripción", 40},
                       {"Id", "Id", 10}};
  IWCGJQShowMessageDeleteAlias.Text = "¿Desea borrar el alias?";
  IWCGJQShowMessageDeleteAlias.OkCaption = "Borrar";
  NeedsLetters(IWCGJQShowMessageDeleteAlias, btnToolBarPost.Letters);
  // Runs only after the user confirms, and takes the key from the grid at that moment. The company
  // condition keeps the deletion within the session's company. Success or not, the selection is
  // cleared and the grids are read again, so the row shown matches the table.
  IWCGJQShowMessageDeleteAlias.OnConfirm = [this] {
    const std::string id = gridAlias.SelectedKey;
    TKVRQuery q("DeleteAlias");
    const std::string st = KVRUserSession->ExecuteQuery(
        &q, "DELETE FROM *database*.[items_code_alias] WHERE [Id]=? AND [Company]=?",
        {id, KVRUserSession->CompanyId()});
    // A status counts as success when it begins with "OK", whatever follows; rfind with position 0
    // tests only the start of the text.
    if (st.rfind("OK", 0) != 0) JQNotificationNoty.ShowError(st);
    gridAlias.SelectedKey.clear();
    OpenDetails();
  };

  // Each probe names a table and the column in which it refers to an item. The column differs:
  // Item_Id in sales and purchases, Item in the journals.
  AddDeleteProbe({"Ventas/Compras", "purchases_sales_detail", "Item_Id"});
  AddDeleteProbe({"Pólizas", "gl_journals_detail", "Item"});
}

void TfrmItemsEdit::FirstRender() {
  // The base class goes first, because OpenDetails returns without loading anything while dataset1
  // isn't active.
  TfrmMasterDataEdit::FirstRender();
  if (!datasetAliasPick.Active()) datasetAliasPick.Open();
  // The contact picker needs a record to write into, so one blank record is added the first time
  // and reused afterwards.
  if (datasetAliasPick.IsEmpty()) {
    datasetAliasPick.Append();
    datasetAliasPick.Post();
  }
  OpenDetails();
}

// Reloads the three detail grids for the current item, each row source right after its own dataset
// so that the grid doesn't keep the former rows. Without a session or an active record it leaves
// them as they are.
void TfrmItemsEdit::OpenDetails() {
  if (!KVRUserSession || !dataset1.Active()) return;
  const std::string id = FieldText(dataset1, "Id"), company = KVRUserSession->CompanyId();
  // Adds up the balances of all batches and serials in a warehouse: 5 and 7 pieces of two batches
  // show as one row of 12. Grouping by the warehouse's Id as well keeps two warehouses with the
  // same description apart.
  KVRUserSession->OpenDataset(
      &datasetStock,
      "SELECT ik.[Item_Id], ik.[Warehouse_Id], SUM(ik.[Stock_OnHand]) AS Ending_Inventory, "
      "wh.[Description] AS Warehouse_Description FROM *database*.[inventory_kardex] ik "
      "LEFT JOIN *database*.[warehouses] wh ON ik.[Warehouse_Id]=wh.[Id] "
      "WHERE ik.[Item_Id]=? AND ik.[Company]=? "
      "GROUP BY ik.[Item_Id], ik.[Warehouse_Id], wh.[Description] ORDER BY wh.[Description]",
      "", "", Name() + ":stock", {id, company});
  stockRows.Reload();
  // The condition on Link_Source restricts the rows of items_links to tags. The left join still
  // lists a link whose tag can't be found, with an empty description.
  KVRUserSession->OpenDataset(
      &datasetTags,
      "SELECT T.[Description] AS LinkTo, L.[Link_Source], L.[Item_Id], L.[Id] FROM "
      "*database*.[items_links] L LEFT JOIN *database*.[tags] T ON L.[Link_Id]=T.[Id] "
      "WHERE L.[Item_Id]=? AND L.[Link_Source]='Tag' AND L.[Company]=? ORDER BY T.[Description]",
      "", "", Name() + ":tags", {id, company});
  tagRows.Reload();
  // An alias without a matching contact stays in the list with an empty name, so it can still be
  // selected and deleted.
  KVRUserSession->OpenDataset(
      &datasetAlias,
      "SELECT IA.[Id], IA.[Alias_Number], IA.[Alias_Description], IA.[Contact_Legal_Entity_Id], "
      "LE.[Name] FROM *database*.[items_code_alias] IA LEFT JOIN "
      "*database*.[contacts_legal_entities] LE ON IA.[Contact_Legal_Entity_Id]=LE.[Id] "
      "WHERE IA.[Item_Id]=? AND IA.[Company]=? ORDER BY LE.[Name], IA.[Alias_Number]",
      "", "", Name() + ":alias", {id, company});
  aliasRows.Reload();
}

// Stores the alias typed in the boxes for the chosen contact and returns "OK" or the error text.
// It saves a new item first, then looks for the same alias, and inserts only if there is none.
std::string TfrmItemsEdit::InsertAlias() {
  if (!KVRUserSession || !dataset1.Active()) return "Error: No hay registro";
  // A new item is saved first, so that its aliases have an owner.
  if (dataset1.State() == TDataSetState::dsInsert)
    if (std::string st = PostOrDrop(); st != "OK") return st;
  // A contact just picked may still be pending in the memory record; posting it ends the edit
  // before the value is read.
  if (IsEditing(datasetAliasPick)) datasetAliasPick.Post();
  const std::string item = FieldText(dataset1, "Id");
  // The alias follows the company of the item's record; the session's company is used only when
  // the record has none.
  std::string company = FieldText(dataset1, "Company");
  if (company.empty()) company = KVRUserSession->CompanyId();
  const std::string contact =
      datasetAliasPick.Active() ? FieldText(datasetAliasPick, "Contact_Id") : std::string();
  TKVRQuery q("AliasTaken");
  std::string st = KVRUserSession->OpenDataset(
      &q,
      "SELECT [Id] FROM *database*.[items_code_alias] WHERE [Item_Id]=? AND "
      "[Contact_Legal_Entity_Id]=? AND [Alias_Number]=? AND [Company]=?",
      "", "", Name(), {item, contact, ediAliasCode.Text, company});
  if (st.rfind("OK", 0) != 0) return st;
  // An alias is the same when item, contact, number and company agree; the description isn't
  // compared. Adding number "A-1" twice for one contact therefore reports "OK" and leaves the
  // stored row, with its first description, unchanged.
  if (!q.IsEmpty()) return "OK";
  TKVRQuery ins("AliasInsert");
  st = KVRUserSession->ExecuteQuery(
      &ins,
      "INSERT INTO *database*.[items_code_alias] ([Id],[Company],[Item_Id],"
      "[Contact_Legal_Entity_Id],[Alias_Number],[Alias_Description]) VALUES (?,?,?,?,?,?)",
      {KVRUserSession->NewId10(), company, item, contact, ediAliasCode.Text,
       ediAliasDescription.Text});
  // Shortens any successful status to plain "OK", because the button's handler compares the whole
  // text and would show a longer one as an error.
  return st.rfind("OK", 0) == 0 ? "OK" : st;
}

void TfrmItemsEdit::btnInsertAliasItemsJQButtonOptionsClick() {
  const std::string st = InsertAlias();
  // The grids are reloaded before an error is shown and also after a failure, so they reflect the
  // table whatever InsertAlias managed to do.
  OpenDetails();
  if (st != "OK") JQNotificationNoty.ShowError(st);
}

void TfrmItemsEdit::btnDeleteAliasItemsJQButtonOptionsClick() {
  const std::string id = gridAlias.SelectedKey;
  bool listed = false;
  // The grid may still hold the key of a row that is no longer listed, so the key is looked up
  // among the current rows before the question is asked.
  for (size_t r = 0; r < aliasRows.RowCount(); ++r) listed = listed || aliasRows.RowKey(r) == id;
  if (id.empty() || !listed) {
    JQNotificationNoty.ShowInfo("No se seleccionó el renglon del registro");
    return;
  }
  // Only asks the question; the row is deleted by the OnConfirm handler set in the constructor.
  IWCGJQShowMessageDeleteAlias.ShowConfirm();
}

}  // namespace kvr
