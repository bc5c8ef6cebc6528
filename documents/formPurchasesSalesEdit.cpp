// The document editor as a whole: its lists, its tabs and boxes, what it
// adds to the base form's render, save, refresh and approval, and the
// guarded writes every routine of the editor goes through.
#include "documents/formPurchasesSalesEdit.h"

#include <cstdint>
#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/forms/functionsSarvik.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/KVR.Notify.h"
#include "core/forms/formTemplateQuery3.h"
#include "documents/KVRDocumentTypes.h"
#include "documents/processPurchasesSalesFunctions.h"
#include "documents/PurchasesSalesEditHelpers.h"

namespace kvr {

using namespace web;
using namespace documents_edit;

namespace {

// One list of the editor: its data source's and dataset's names, its
// statement, its keyword filter, its current-record filter, the data source
// and field of its master, and its group.
enum class TMaster { None, Header, Lines, Related, Inventory };
// MakeLists reads the names of a row, DeclareLists the rest. No must equal the list's index in
// KVRFormEdit.ExtraDatasets. An empty SQL marks the list whose statement DeclareLists builds
// itself; an empty Field goes with lists that have no master or find their rows by *lookupids*.
struct TListDef {
  int No;
  const char* Source;
  const char* Dataset;
  const char* SQL;
  const char* Keywords;
  const char* Current;
  TMaster Master;
  const char* Field;
  int Group;
};

// The company's rows containing the typed words in one of the columns.
#define KW1(a) "[Company]='*company*' AND ([" a "] LIKE '%*keywords*%')"
// The parentheses keep the company test on both halves. AND binds tighter than OR, so without them
// a match in the second column would bring in rows of other companies.
#define KW2(a, b) "[Company]='*company*' AND ([" a "] LIKE '%*keywords*%' OR [" b "] LIKE '%*keywords*%')"
// The company is tested along with the id, so an id that belongs to another company finds no row.
#define CUR "[Company]='*company*' AND [Id]='*masterdataid*'"
// For the *globaldatabase* catalogues, which are not filtered by company. It has no outer
// parentheses, so it fits only statements where *filter* is the whole WHERE; joined to another
// condition with AND, its OR would escape that condition.
#define GKW2(a, b) "[" a "] LIKE '%*keywords*%' OR [" b "] LIKE '%*keywords*%'"

// Shared by the document's contact (list 13) and the line's (list 24). CONCAT_WS leaves out NULL
// parts along with their separator: a contact with code C01, name Norte and NULL in the other two
// reads "C01 | Norte".
const char* const kContacts =
    "SELECT [Code], [Name], [Id], CONCAT_WS(' | ', [Tax_Id], [Code], [Name], [Trade_Name]) AS [ContactDesc], "
    "[Tax_Id], [Trade_Name] FROM *database*.[contacts_legal_entities] WHERE *filter* ORDER BY [Name]";
const char* const kContactsKeywords =
    "[Company]='*company*' AND ([Code] LIKE '%*keywords*%' OR [Tax_Id] LIKE '%*keywords*%' OR [Name] LIKE "
    "'%*keywords*%' OR [Trade_Name] LIKE '%*keywords*%')";
const char* const kCurrencies =
    "SELECT [Code], [Description], [Id], CONCAT_WS(' | ', [Code], [Description]) AS [CurrencyDesc], "
    "[Local_Currency] FROM *database*.[currencies] WHERE *filter* ORDER BY [Description]";
const char* const kCostCenters =
    "SELECT [Code], [Description], [Id], CONCAT_WS(' | ', [Code], [Description]) AS [CodeDesc] "
    "FROM *database*.[cost_centers] WHERE *filter* ORDER BY [Code]";
const char* const kBusinessUnits =
    "SELECT [Code], [Name], [Id], CONCAT_WS(' | ', [Code], [Name]) AS [BUDesc] "
    "FROM *database*.[business_units] WHERE *filter* ORDER BY [Name]";
const char* const kProjects =
    "SELECT [Code], [Description], [Id], CONCAT_WS(' | ', [Code], [Description]) AS [ProjectDesc] "
    "FROM *database*.[projects] WHERE *filter* ORDER BY [Code]";
// Summary accounts are never offered.
const char* const kAccounts =
    "SELECT [Account], [Description], [Id], CONCAT_WS(' | ', [Account], [Description]) AS [AccontDesc] "
    "FROM *database*.[gl_accounts] WHERE COALESCE([Summary],0)=0 AND *filter* ORDER BY [Account]";
const char* const kBatches =
    "SELECT [Code], [Description], [Id], CONCAT_WS(' | ', [Code], [Description]) AS [BatchDescComp] "
    "FROM *database*.[inventory_batches] WHERE *filter* ORDER BY [Code]";
const char* const kItems =
    "SELECT *cap250top* [Item_Number], [Description], CONCAT_WS(' | ', [Item_Number], [Description]) AS "
    "[ItemDescComp], [Id] FROM *database*.[items] WHERE *filter* ORDER BY [Item_Number] *cap250*";
const char* const kBanks =
    "SELECT [Bank], [Description], [Description_Short], [Id], CONCAT_WS(' | ', [Bank], [Description_Short], "
    "[Description]) AS [BanksDesc] FROM *database*.[banks] WHERE *filter* ORDER BY [Description]";
const char* const kBanksKeywords =
    "[Company]='*company*' AND ([Description] LIKE '%*keywords*%' OR [Description_Short] LIKE '%*keywords*%' OR "
    "[Bank] LIKE '%*keywords*%')";
// Has no WHERE and ends in a blank so that DeclareLists can append the condition of list 37. The
// left joins keep an inventory line whose item, warehouse or batch is not set; that description is
// then NULL.
const char* const kInventoryLines =
    "SELECT psi.*, I.[Description] AS [ItemDesc], W.[Description] AS [WarehouseDesc], B.[Description] AS "
    "[BatchDesc] FROM *database*.[purchases_sales_inventory] psi LEFT JOIN *database*.[items] I ON "
    "I.[Id]=psi.[Item_Id] LEFT JOIN *database*.[warehouses] W ON W.[Id]=psi.[Warehouse_Id] LEFT JOIN "
    "*database*.[inventory_batches] B ON B.[Id]=psi.[Stock_Batch] ";

// Rows must stay in ascending order from 2 to 41 without a gap, since DeclareLists adds them one
// by one and the position becomes the number. Other routines use these numbers directly, such as 3
// for the electronic invoice and 6 for the inventory lines, so a new list belongs at the end, with
// kLists large enough to cover it.
const std::vector<TListDef>& ListDefs() {
  static const std::vector<TListDef> defs{
      {2, "dsTransactions", "datasetTransactions",
       "SELECT D.*, I.[Item_Number], I.[Description] AS [Full_Description], C.[Name] AS [Auxiliary_Contact], "
       "B.[Name] AS [Auxiliary_BU], P.[Description] AS [Auxiliary_Project], G.[Account] AS [Auxiliary_Account] "
       "FROM *database*.[purchases_sales_detail] D LEFT JOIN *database*.[items] I ON I.[Id]=D.[Item_Id] "
       "LEFT JOIN *database*.[contacts_legal_entities] C ON C.[Id]=D.[Auxiliary_Contact_Id] "
       "LEFT JOIN *database*.[business_units] B ON B.[Id]=D.[Auxiliary_Business_Unit_Id] "
       "LEFT JOIN *database*.[projects] P ON P.[Id]=D.[Auxiliary_Project_Id] "
       "LEFT JOIN *database*.[gl_accounts] G ON G.[Id]=D.[Auxiliary_Account_Id] "
       "WHERE *filter* ORDER BY D.[Line], D.[Id]",
       "", "D.[Purchases_Sales_Id]='*currentid*'", TMaster::None, "", 0},
      {3, "dsEInvoice", "datasetEInvoice",
       "SELECT [Serie], [Number], [Sender_Name], [Receptor_Name], [XML], [Source_Text], [Source_Id], [Status], "
       "[Last_Status], [Id] FROM *database*.[electronic_invoice] WHERE *filter*",
       "", "[Source_Id]='*currentid*' AND [Company]='*company*'", TMaster::None, "", 0},
      // Opened by the document's id as an item id: empty until searched.
      {4, "dsItems", "datasetItems", kItems, KW2("Item_Number", "Description"),
       "[Company]='*company*' AND [Id]='*currentid*'", TMaster::None, "", 0},
      // With what the grid and the "CFDI" tab show of each related CFDI of
      // the company (empty texts and zeros while none is chosen).
      {5, "dsCfdiRelacionados", "datasetCfdiRelacionados",
       "SELECT R.*, E.[UUID] AS [uuid], E.[Serie], COALESCE(E.[Number],0) AS [Folio], E.[DateTime] AS "
       "[datetime], COALESCE(E.[Total_Amount],0) AS [Total], E.[Currency_Id] AS [Moneda], E.[Receptor_Name] AS "
       "[Receptor] FROM *database*.[purchases_sales_master_sat_cfdirelacionados] R LEFT JOIN "
       "*database*.[electronic_invoice] E ON E.[Id]=R.[electronic_invoice_id] AND E.[Company]=R.[company] "
       "WHERE *filter* ORDER BY R.[Id]",
       "", "R.[purchases_sales_id]='*currentid*'", TMaster::None, "", 0},
      {6, "dsInventories", "datasetInventories",
       "SELECT psi.*, I.[Description] AS [ItemDesc], W.[Description] AS [WarehouseDesc], B.[Description] AS "
       "[BatchDesc] FROM *database*.[purchases_sales_inventory] psi LEFT JOIN *database*.[items] I ON "
       "I.[Id]=psi.[Item_Id] LEFT JOIN *database*.[warehouses] W ON W.[Id]=psi.[Warehouse_Id] LEFT JOIN "
       "*database*.[inventory_batches] B ON B.[Id]=psi.[Stock_Batch] WHERE *filter* ORDER BY psi.[Line]",
       "", "psi.[Purchases_Sales_Id]='*masterdataid*'", TMaster::Header, "Id", 0},
      {7, "dsWarehouse", "datasetWarehouse",
       "SELECT [Description], [Id] FROM *database*.[warehouses] WHERE *filter* ORDER BY [Description]",
       KW1("Description"), CUR, TMaster::Inventory, "Warehouse_Id", 3},
      {8, "dsInventory_batches", "datasetInventory_batches", kBatches, KW2("Code", "Description"), CUR,
       TMaster::Lines, "Stock_Batch", 3},
      {9, "dsItemsInventory", "datasetItemsInventory", kItems, KW2("Item_Number", "Description"), CUR,
       TMaster::Inventory, "Item_Id", 3},
      {10, "dsSATFormaPago", "datasetSATFormaPago",
       "SELECT [c_FormaPago], [Descripcion], [Id], CONCAT_WS(' | ', [c_FormaPago], [Descripcion]) AS "
       "[FormaPagoDesc] FROM *globaldatabase*.[sat_formapago] WHERE *filter* ORDER BY [c_FormaPago]",
       GKW2("c_FormaPago", "Descripcion"), "[Id]='*masterdataid*'", TMaster::Header, "SAT_FormaPago_Id", 1},
      {11, "dsSATMetodoPago", "datasetSATMetodoPago",
       "SELECT [c_MetodoPago], [Descripcion], [Id], CONCAT_WS(' | ', [c_MetodoPago], [Descripcion]) AS "
       "[MetodoPagoDesc] FROM *globaldatabase*.[sat_metodopago] WHERE *filter* ORDER BY [c_MetodoPago]",
       GKW2("c_MetodoPago", "Descripcion"), "[Id]='*masterdataid*'", TMaster::Header, "SAT_MetodoPago_Id", 1},
      {12, "dsSATUsoCFDI", "datasetSATUsoCFDI",
       "SELECT [c_UsoCFDI], [Descripcion], [Id], CONCAT_WS(' | ', [c_UsoCFDI], [Descripcion]) AS [UsoCfdiDesc] "
       "FROM *globaldatabase*.[sat_usocfdi] WHERE *filter* ORDER BY [c_UsoCFDI]",
       GKW2("c_UsoCFDI", "Descripcion"), "[Id]='*masterdataid*'", TMaster::Header, "SAT_UsoCFDI_Id", 1},
      {13, "dsContacts", "datasetContacts", kContacts, kContactsKeywords, CUR, TMaster::Header,
       "Customer_Supplier_Contact_Legal_Entity_Id", 1},
      {14, "dsCurrencies", "datasetCurrencies", kCurrencies, KW2("Code", "Description"), CUR, TMaster::Header,
       "Currency_Id", 1},
      {15, "dsTransItems", "datasetTransItems",
       "SELECT *cap250top* I.[Item_Number], I.[Description], CONCAT_WS(' | ', I.[Item_Number], I.[Description]) "
       "AS [ItemDescComp], I.[Id], M.[Description] AS [UMedidaDesc] FROM *database*.[items] I LEFT JOIN "
       "*database*.[measurements] M ON M.[Id]=I.[Measurement_Id] WHERE *filter* ORDER BY I.[Item_Number] "
       "*cap250*",
       "I.[Company]='*company*' AND (I.[Item_Number] LIKE '%*keywords*%' OR I.[Description] LIKE '%*keywords*%')",
       "I.[Company]='*company*' AND I.[Id]='*masterdataid*'", TMaster::Lines, "Item_Id", 21},
      {16, "dsSATClaveProd", "datasetSATClaveProd",
       "SELECT *cap250top* [c_ClaveProdServ], [Descripcion], [Id], CONCAT_WS(' | ', [c_ClaveProdServ], "
       "[Descripcion]) AS [ClaveProdDesc] FROM *globaldatabase*.[sat_claveprodserv] WHERE *filter* ORDER BY "
       "[Descripcion] *cap250*",
       GKW2("c_ClaveProdServ", "Descripcion"), "[Id]='*masterdataid*'", TMaster::Lines, "SAT_ClaveProdServ", 21},
      {17, "dsSATMedida", "datasetSATMedida",
       "SELECT [c_ClaveUnidad], [Nombre], [Id], CONCAT_WS(' | ', [c_ClaveUnidad], [Nombre]) AS [UnidadDesc] "
       "FROM *globaldatabase*.[sat_claveunidad] WHERE *filter* ORDER BY [Nombre]",
       GKW2("c_ClaveUnidad", "Nombre"), "[Id]='*masterdataid*'", TMaster::Lines, "SAT_ClaveUnidad", 21},
      {18, "dsGLAccounts", "datasetGLAccounts", kAccounts, KW2("Account", "Description"), CUR, TMaster::Header,
       "GL_Account_Receivable_Payable_Id", 4},
      {19, "dsSalesPeople", "datasetSalesPeople",
       "SELECT [Code], [Name], [Id], CONCAT_WS(' | ', [Tax_Id], [Code], [Name], [Trade_Name]) AS [ContactDesc], "
       "[Tax_Id] FROM *database*.[contacts_legal_entities] WHERE (COALESCE([Role_Salesperson],0)=1 OR "
       "COALESCE([Role_Buyer],0)=1) AND *filter* ORDER BY [Name]",
       "[Company]='*company*' AND ([Code] LIKE '%*keywords*%' OR [Tax_Id] LIKE '%*keywords*%' OR [Name] LIKE "
       "'%*keywords*%')",
       CUR, TMaster::Header, "Salesperson_Buyer", 1},
      {20, "dsSeries", "datasetSeries",
       "SELECT [Serie], [Next_Number], [Id] FROM *database*.[series] WHERE *filter* ORDER BY [Serie]",
       KW1("Serie"), CUR, TMaster::Header, "Serie", 1},
      {21, "dsTaxes", "datasetTaxes",
       "SELECT [Description], [Id] FROM *database*.[taxes] WHERE *filter* ORDER BY [Description]",
       KW1("Description"), "[Company]='*company*' AND [Id] IN (*lookupids*)", TMaster::Lines, "", 21},
      {22, "dsTransCurrencies", "datasetTransCurrencies", kCurrencies, KW2("Code", "Description"), CUR,
       TMaster::Lines, "BaseItem_Currency_Id", 21},
      {23, "dsTransCostCenter", "datasetTransCostCenter", kCostCenters, KW2("Code", "Description"), CUR,
       TMaster::Lines, "Auxiliary_Cost_Center_Id", 22},
      {24, "dsTransContacts", "datasetTransContacts", kContacts, kContactsKeywords, CUR, TMaster::Lines,
       "Auxiliary_Contact_Id", 22},
      {25, "dsTransBU", "datasetTransBU", kBusinessUnits, KW2("Code", "Name"), CUR, TMaster::Lines,
       "Auxiliary_Business_Unit_Id", 22},
      {26, "dsTransProject", "datasetTransProject", kProjects, KW2("Code", "Description"), CUR, TMaster::Lines,
       "Auxiliary_Project_Id", 22},
      {27, "dsTransGLAccounts", "datasetTransGLAccounts", kAccounts, KW2("Account", "Description"), CUR,
       TMaster::Lines, "Auxiliary_Account_Id", 22},
      {28, "dsTransCFDIs", "datasetTransCFDIs",
       "SELECT *cap100top* [UUID], [Id], CONCAT_WS(' | ', [UUID], [Sender_TaxId], [Receptor_TaxId]) AS "
       "[UUID_RFC] FROM *database*.[electronic_invoice] WHERE [Type_Code] IN ('ECfdi32In','ECfdi32InR',"
       "'ECfdi32Eg','ECfdi32EgR','ECfdi33In','ECfdi33InR','ECfdi33Eg','ECfdi33EgR') AND *filter* ORDER BY [UUID] "
       "*cap100*",
       KW1("UUID"), CUR, TMaster::Lines, "SAT_Cfdi_Id", 23},
      {29, "dsTransBatches", "datasetTransBatches", kBatches, KW2("Code", "Description"), CUR, TMaster::Lines,
       "Stock_Batch", 0},
      {30, "dsCostCenter", "datasetCostCenter", kCostCenters, KW2("Code", "Description"), CUR, TMaster::Header,
       "Cost_Center_Id", 4},
      {31, "dsBU", "datasetBU", kBusinessUnits, KW2("Code", "Name"), CUR, TMaster::Header, "Business_Unit_Id", 4},
      {32, "dsProject", "datasetProject", kProjects, KW2("Code", "Description"), CUR, TMaster::Header,
       "Project_Id", 4},
      {33, "dsTransGroupCode", "datasetTransGroupCode",
       "SELECT [Id], [Item] FROM *database*.[group_codes] WHERE *filter* ORDER BY [Item]",
       "[Code]='*extrafilter*' AND [Item] LIKE '%*keywords*%' AND [Company]='*company*'",
       "[Id] IN (*lookupids*) AND [Company]='*company*'", TMaster::Lines, "", 0},
      {34, "dsSATCfdiRelacion", "datasetSATCfdiRelacion",
       "SELECT [c_TipoRelacion], [Descripcion], [Id], CONCAT_WS(' | ', [c_TipoRelacion], [Descripcion]) AS "
       "[TipoRelacionDesc] FROM *globaldatabase*.[sat_tiporelacion] WHERE *filter* ORDER BY [c_TipoRelacion]",
       GKW2("c_TipoRelacion", "Descripcion"), "[Id]='*masterdataid*'", TMaster::Header, "SAT_TipoRelacion_Id", 5},
      {35, "dsCfdiRelacionadosList", "datasetCfdiRelacionadosList",
       "SELECT [UUID], [Id], [Serie], [Number], CONCAT_WS('|', [UUID], [Serie], [Number], DATE([DateTime]), "
       "[Currency_Id], [SubTotal], [Total_Amount], [Receptor_TaxId], [Receptor_Name]) AS [CfdiDesc] FROM "
       "*database*.[electronic_invoice] WHERE [Type_Code] IN ('ECfdi33In','ECfdi33Eg','ECfdi33Tr','ECfdi33No',"
       "'ECfdi33Pa','ECfdi32In','ECfdi32Eg','ECfdi32Tr','ECfdi22In','ECfdi22Eg','ECfdi20In','ECfdi20Eg') AND "
       "*filter* ORDER BY [UUID]",
       "[Company]='*company*' AND [Receptor_TaxId]='*extrafilter*' AND ([UUID] LIKE '%*keywords*%' OR [Number] "
       "LIKE '%*keywords*%')",
       CUR, TMaster::Related, "electronic_invoice_id", 5},
      {36, "dsPurchasesOrders", "datasetPurchasesOrders",
       "SELECT A.[Id], A.[Number], A.[DateTime], A.[Description], B.[Name], B.[Tax_Id], CONCAT_WS(' | ', "
       "A.[Number], A.[DateTime], B.[Tax_Id], B.[Name], A.[Description], A.[Total_Amount], A.[Our_Reference], "
       "A.[Your_Reference]) AS [PODesc] FROM *database*.[purchases_sales_master] A LEFT JOIN "
       "*database*.[contacts_legal_entities] B ON B.[Id]=A.[Customer_Supplier_Contact_Legal_Entity_Id] WHERE "
       "A.[Type_Code]='PO' AND *filter* ORDER BY A.[Number]",
       "A.[Company]='*company*' AND (A.[Number] LIKE '%*keywords*%' OR A.[DateTime] LIKE '%*keywords*%' OR "
       "A.[Description] LIKE '%*keywords*%' OR B.[Name] LIKE '%*keywords*%' OR B.[Tax_Id] LIKE '%*keywords*%' OR "
       "A.[Our_Reference] LIKE '%*keywords*%' OR A.[Your_Reference] LIKE '%*keywords*%')",
       "A.[Company]='*company*' AND A.[Id]='*masterdataid*'", TMaster::Header, "Purchases_Order_Id", 1},
      {37, "dsSourceInventory", "datasetSourceInventory", "", "", "", TMaster::None, "", 0},
      {38, "dsTreasuryOurAccount", "datasetTreasuryOurAccount",
       "SELECT [Account_Number], [Description], [Id], CONCAT_WS(' | ', [Account_Number], [Description]) AS "
       "[TreasuryDesc], [Bank_Id] FROM *database*.[treasury_our_account] WHERE *filter* ORDER BY [Description]",
       KW2("Description", "Account_Number"), CUR, TMaster::Header, "Treasury_Source_Our_Account_Id", 0},
      {39, "dsBanks", "datasetBanks", kBanks, kBanksKeywords, CUR, TMaster::Header, "Treasury_Source_Bank_Id", 0},
      {40, "dsBeneficiaryBank", "datasetBeneficiaryBank", kBanks, kBanksKeywords, CUR, TMaster::Header,
       "Treasury_Beneficiary_Bank_Id", 0},
      {41, "dsTreasuryCenter", "datasetTreasuryCenter",
       "SELECT [Description], [Id] FROM *database*.[treasury_center] WHERE *filter* ORDER BY [Description]",
       KW1("Description"), CUR, TMaster::Header, "Treasury_Center_Id", 0},
  };
  return defs;
}

#undef KW1
#undef KW2
#undef CUR
#undef GKW2

}  // namespace

// Creates the dataset and source pairs, each at the index of its number, and passes their
// ownership to the caller. Slots 0, 1 and 2 stay null: 0 has no dataset, and 1 and 2 are separate
// members of the form. kLists must be greater than the highest No, as the vector is indexed
// unchecked.
std::vector<std::unique_ptr<TfrmPurchasesSalesEdit::TList>> TfrmPurchasesSalesEdit::MakeLists() {
  std::vector<std::unique_ptr<TList>> lists(kLists);
  for (const auto& d : ListDefs())
    if (d.No != 2) lists[d.No] = std::make_unique<TList>(d.Dataset, d.Source);
  return lists;
}

// Gives list n's dataset, or null for list 0, an empty slot and a number outside the range, so
// callers test the result. The form keeps ownership. ListSource mirrors these cases, and a list
// held as a member of the form needs its line in both.
TDataSet* TfrmPurchasesSalesEdit::ListDataset(int n) const {
  if (n == 1) return const_cast<TKVRQuery*>(&datasetGroupCodes);
  if (n == 2) return const_cast<TKVRQuery*>(&datasetTransactions);
  if (n <= 0 || n >= kLists || !FLists[n]) return nullptr;
  return &FLists[n]->Query;
}

TDataSource* TfrmPurchasesSalesEdit::ListSource(int n) const {
  if (n == 1) return const_cast<TDataSource*>(&dsGroupCodes);
  if (n == 2) return const_cast<TDataSource*>(&dsTransactions);
  if (n <= 0 || n >= kLists || !FLists[n]) return nullptr;
  return &FLists[n]->Source;
}

void TfrmPurchasesSalesEdit::DeclareLists() {
  // List 0 (the links) feeds no control and reads nothing; it keeps its
  // number so that the others keep theirs.
  KVRFormEdit.ExtraDatasets.Add();
  // Has to add exactly one entry: the loop below expects the next position to be 2.
  DeclareGroupCodes("", 10);  // list 1
  for (const auto& d : ListDefs()) {
    auto& item = KVRFormEdit.ExtraDatasets.Add();
    // Count is taken after the addition, so the first row gives 3 - 1 = 2, its own No. A row moved
    // or left out stops the form here rather than letting a numbered call such as
    // RefreshExtraDataset(2) reach the wrong list.
    if (KVRFormEdit.ExtraDatasets.Count() - 1 != d.No) throw std::logic_error("the editor's lists lost their order");
    item.Datasource = ListSource(d.No);
    if (!*d.SQL) {
      // The inventory line an inventory line came from, named when shown.
      item.SQL.SetText(std::string(kInventoryLines) + "WHERE psi.[Id]='*currentsourceid*'");
      continue;
    }
    item.SQL.SetText(d.SQL);
    item.Filter.SetText(d.Keywords);
    item.FilterCurRec.SetText(d.Current);
    item.GroupNo = d.Group;
    // Related and Inventory lists follow the rows of lists 5 and 6, not the document: dsWarehouse,
    // for instance, looks up the Warehouse_Id of the current inventory line. With None the master
    // is left unset.
    switch (d.Master) {
      case TMaster::Header: item.MasterDatasource = &ds1; break;
      case TMaster::Lines: item.MasterDatasource = &dsTransactions; break;
      case TMaster::Related: item.MasterDatasource = ListSource(5); break;
      case TMaster::Inventory: item.MasterDatasource = ListSource(6); break;
      case TMaster::None: break;
    }
    item.MasterDataField = d.Field;
  }
  // The taxes of the line and its group codes are found by the ids the
  // line holds; the codes' descriptions are the lines' calculated fields.
  auto& taxes = KVRFormEdit.ExtraDatasets.Items(21);
  // List 21 has no single master field: a line can hold up to five tax ids, and the current-record
  // filter takes them together through [Id] IN (*lookupids*).
  taxes.LookupMasterFields.SetText(
      "Document_Tax_Sales1_Id\nDocument_Tax_Sales2_Id\nDocument_Tax_Sales3_Id\nDocument_Tax_Retention1_Id\n"
      "Document_Tax_Retention2_Id");
  auto& codes = KVRFormEdit.ExtraDatasets.Items(33);
  std::string fields;
  for (int n = 1; n <= 6; ++n) fields += (n > 1 ? "\n" : "") + ("Detail_User_Group_Code" + std::to_string(n));
  codes.LookupMasterFields.SetText(fields);
  codes.LookupResultFields.SetText("Item");
}

// Rewrites the cap placeholders in the statements that have them. For 250 the result is TOP 250 on
// SQL Server, LIMIT 250 at the end on MySQL and SQLite, and a ROWNUM<=250 wrapper on Oracle; with
// another provider both vanish and the list is uncapped. It runs before the base render starts the
// form. A second run changes nothing, since the placeholders are gone.
void TfrmPurchasesSalesEdit::CapListRows() {
  // The item and product-key lists return at most 250 rows, the line CFDI
  // list at most 100, written for the provider of the session.
  const TKVRDBConnection* cn = KVRUserSession ? KVRUserSession->KVRDatabase().DBConnection() : nullptr;
  const auto provider = cn ? cn->ProviderName() : TKVRDBProviderName::KVRMySQL;
  for (int i = 0; i < KVRFormEdit.ExtraDatasets.Count(); ++i) {
    auto& item = KVRFormEdit.ExtraDatasets.Items(i);
    std::string sql = item.SQL.Text();
    for (const char* n : {"250", "100"}) {
      const std::string top = std::string("*cap") + n + "top*", tail = std::string("*cap") + n + "*";
      // A capped statement needs both placeholders: the trailing one by itself would be skipped
      // here and stay in the SQL.
      if (sql.find(top) == std::string::npos) continue;
      const std::string topText = provider == TKVRDBProviderName::KVRSQLServer ? std::string("TOP ") + n : "";
      const bool limit = provider == TKVRDBProviderName::KVRMySQL || provider == TKVRDBProviderName::KVRSQLite;
      Replace(sql, top, topText);
      Replace(sql, tail, limit ? std::string("LIMIT ") + n : "");
      // Oracle assigns ROWNUM before ORDER BY within one query, so the ordered statement goes
      // inside and the limit outside; put inside, it would keep 250 arbitrary rows and then sort
      // those.
      if (provider == TKVRDBProviderName::KVROracle) sql = "SELECT * FROM (" + sql + ") WHERE ROWNUM<=" + n;
    }
    item.SQL.SetText(sql);
  }
}

// ---- the document and its type

std::string TfrmPurchasesSalesEdit::DocumentType() const {
  if (KVRFormEdit.MasterFixFieldsValues.Empty()) return {};
  const std::string first = KVRFormEdit.MasterFixFieldsValues[0];
  return FindDocumentType(first) ? first : std::string();
}

// The type stored in the loaded header wins; the form's own type is used only while the header
// gives none.
bool TfrmPurchasesSalesEdit::IsSales() const {
  const std::string stored = FieldText(dataset1, "Type_Code");
  return IsSalesDocument(stored.empty() ? DocumentType() : stored);
}

// Looks only at the loaded copy of the header, as a quick first test before a routine starts.
// Another session may have moved the status since, so StoredDocumentOpen repeats the test on the
// stored row. Status 9 counts as open, 10 as closed.
bool TfrmPurchasesSalesEdit::DocumentOpen() const {
  return dataset1.Active() && !dataset1.IsEmpty() && StatusOf(dataset1) < 10 && !RecordReadOnly();
}

std::string TfrmPurchasesSalesEdit::HeaderId() const {
  const std::string id = FieldText(dataset1, "Id");
  return id.empty() ? KVRFormEdit.CurrentId : id;
}

// ---- guarded writes

bool TfrmPurchasesSalesEdit::StoredDocumentOpen(int exactStatus) {
  // Updating the row first locks it until the transaction ends, so no other
  // session can close the document between this check and the writes.
  bool found = false;
  // The starting 0 would count as open, so the result depends on found as well: a document whose
  // row is no longer found is refused.
  std::int64_t stored = 0;
  const std::string status =
      LockedStatus(*KVRUserSession, "purchases_sales_master", HeaderId(), "StoredStatus", found, stored);
  // A failed lock is raised as an exception rather than returned as closed, so WriteFromStatus
  // shows this message instead of saying that another session changed the status.
  if (!IsOk(status)) throw std::runtime_error(status);
  // A negative exactStatus accepts a stored status below 10; another value must match exactly, so
  // with 5 asked for, a stored 6 is refused though the document is open.
  return found && (exactStatus < 0 ? stored < 10 : stored == exactStatus);
}

// Drops what was typed and brings the editor back to the stored document after a refused or failed
// write. The line is cancelled before the header, and both before Refresh, so the reload starts
// without a pending edit.
void TfrmPurchasesSalesEdit::ShowStoredDocument(const std::string& why) {
  if (IsEditing(datasetTransactions)) datasetTransactions.Cancel();
  if (IsEditing(dataset1)) dataset1.Cancel();
  KVRFormEdit.Refresh();
  if (StatusOf(dataset1) >= 10) {
    SetRecordReadOnly(true);
    ReadOnlyMode_ON();
  }
  ButtonsSettings();
  ApplyBusinessKit();
  btnToolBarDelete.Enabled = false;
  lineRows.Reload();
  JQNotificationNoty.ShowError(why);
}

bool TfrmPurchasesSalesEdit::WriteWhileOpen(const std::function<void()>& write) { return WriteFromStatus(-1, write); }

// Runs write in one transaction, after locking and checking the stored status. Without a session
// it returns false at once; a stale status or a failure also returns false, with the stored
// document back on show. Callers that go on afterwards need to test the result, because the
// datasets have then been refreshed under them.
bool TfrmPurchasesSalesEdit::WriteFromStatus(int exactStatus, const std::function<void()>& write) {
  // Inside a guarded write the row is already locked, so a nested call joins the outer
  // transaction: it commits nothing itself, and its exceptions pass up to the outer guard. When
  // saving calls RecalculateDocument, which calls RecalculateAllLines, only the guard of the save
  // commits. A call with an exact status still makes its own check.
  if (FGuardDepth > 0 && exactStatus < 0) {
    write();
    return true;
  }
  if (!KVRUserSession) return false;
  // The outcome is only noted inside the block and dealt with after it: ShowStoredDocument reads
  // the data again, and by then this transaction object is gone.
  bool stale = false;
  std::string failure;
  {
    TKVRDBTransaction tx(KVRUserSession->KVRDatabase().DBConnection());
    // Lowers the count in its destructor, so it is restored also when write throws. Left raised,
    // it would send later calls down the nested path, where they would write without lock, check
    // or commit.
    struct Depth {
      int& d;
      explicit Depth(int& v) : d(v) { ++d; }
      ~Depth() { --d; }
    };
    try {
      if (!StoredDocumentOpen(exactStatus)) {
        stale = true;
      } else {
        Depth depth(FGuardDepth);
        write();
        tx.Commit();
      }
    } catch (const EventRefused&) {
      // EventRefused has its own clause ahead of std::exception so that it goes on to the caller
      // and is not turned into a failure message here.
      throw;
    } catch (const std::exception& e) {
      failure = e.what();
    }
  }
  if (stale) {
    ShowStoredDocument("El documento ya no es editable: otra sesión cambió su estado");
    return false;
  }
  if (!failure.empty()) {
    // Nothing of the event stayed: the editor shows what is stored.
    ShowStoredDocument(failure.rfind("Error", 0) == 0 ? failure : "Error: " + failure);
    // Only a failure resumes editing; the stale case above leaves the form as ShowStoredDocument
    // set it.
    AlwaysEditMode();
    return false;
  }
  return true;
}

// ---- render, save, refresh, back, approval

void TfrmPurchasesSalesEdit::IWAppFormRender() {
  // Taken before the base render, which starts the form, so the blocks under first run only on a
  // render that finds it not yet started.
  const bool first = !KVRFormEdit.Started();
  if (first) {
    // The type's Code becomes the prefix from which GroupCodeKind later builds the kind of group
    // code. For an unknown type, title and prefix stay as they were.
    if (const TKVRDocumentType* t = FindDocumentType(DocumentType())) {
      regionTitle.Caption = t->EditTitle;
      vGroupCodePrefix = t->Code;
    }
    vLastDetailId = "#invalido#";
    CapListRows();
  }
  TfrmTemplateEdit3::IWAppFormRender();
  if (!KVRFormEdit.Started()) return;  // access denied, or a start that failed
  SetCfdiButtons();
  if (first) {
    ShowGridTab();
    ShowDocumentTab();
    tabsTreasury.ActivePage = 0;
    if (auto* rel = dynamic_cast<TIWTabs*>(FindComponent("tabsSATComplements"))) rel->ActivePage = 0;
    if (datasetTransactions.Active() && !datasetTransactions.IsEmpty() && !IsEditing(datasetTransactions))
      datasetTransactions.First();
    // A sales line's taxes are computed; a purchase keeps those typed or read
    // from the supplier's CFDI.
    for (const char* box : {"ediTaxSales1", "ediTaxSales2", "ediTaxSales3", "ediTaxRet1", "ediTaxRet2"})
      if (auto* e = dynamic_cast<TIWEdit*>(FindComponent(box))) e->ReadOnly = IsSales();
    const std::string security = SecuritySelfName.empty() ? Name() : SecuritySelfName;
    const std::string approved = KVRUserSession->ParametersEntityRead(security, "DefaultApprovedStatus", "");
    // Accepts digits only and at most eight of them, so stoi neither throws nor overflows: "70"
    // gives 70, while "7a", "-1" and an empty value leave DefaultApprovedStatus unchanged.
    if (!approved.empty() && approved.find_first_not_of("0123456789") == std::string::npos && approved.size() < 9)
      DefaultApprovedStatus = std::stoi(approved);
    if (StatusOf(dataset1) >= 70) ReadPaymentsHistory();
    CheckSumXmls();
    lineRows.Reload();
  }
  // Tested on every render, not just the first, since the status can reach 10 while the form is
  // open. The e-mail boxes are reopened after ReadOnlyMode_ON, so that the general lock does not
  // override them.
  if (StatusOf(dataset1) >= 10) {
    ReadOnlyMode_ON();
    // The CFDI of an invoice may still be sent by e-mail.
    if (FieldText(dataset1, "Type_Code") == "SI")
      for (const char* box : {"ediEmailAddress", "ediEmailSubject", "ediEmailBody"})
        if (auto* mail = dynamic_cast<TIWEdit*>(FindComponent(box))) mail->ReadOnly = false;
  }
  // This flag and the two below are one-shot requests left for a render. Each is cleared before
  // its work starts, so an exception in the work does not make later renders repeat it.
  if (PleaseRefreshAfterApprove) {
    PleaseRefreshAfterApprove = false;
    KVRFormEdit.Refresh();
    lineRows.Reload();
  }
  if (PleaseShowSplit) {
    PleaseShowSplit = false;
    // Here only the lines are read again and ShowStoredTotals is called. The PleaseSave branch
    // recalculates lines and totals instead, and comes later, so its figures stand when both flags
    // are set.
    KVRFormEdit.RefreshExtraDataset(2);
    lineRows.Reload();
    ShowStoredTotals();
    ShowGridTab();
    ShowDocumentTab();
  }
  if (PleaseSave) {
    PleaseSave = false;
    KVRFormEdit.RefreshExtraDataset(2);
    RecalculateAllLines();
    CalcDocumentTotals();
    ShowGridTab();
    ShowDocumentTab();
  }
  inventoryRows.Reload();
  relatedRows.Reload();
  SetWorkflowButtons();
  // Documents are not deleted from the editor.
  btnToolBarDelete.Enabled = false;
  // The buttons set by state above stay off without their letters.
  ApplyLetters();
}

// Saves in one guarded write: recalculation, CFDI check and header are committed together or not
// at all. RecalculateDocument's result can be ignored inside the guard, because a failed nested
// write arrives as an exception.
void TfrmPurchasesSalesEdit::btnToolBarPostJQButtonOptionsClick() {
  if (!DocumentOpen()) return;
  const bool saved = WriteWhileOpen([this] {
    RecalculateDocument();
    CheckCFDIs();
    // The totals just computed are saved with the header.
    KVRFormEdit.Post();
  });
  ShowGridTab();
  ShowDocumentTab();
  // The tabs are reset either way, but after a refused or failed write the stored document is
  // already on show with the reason, so the reload and the success message must not follow.
  if (!saved) return;
  KVRFormEdit.Refresh();
  lineRows.Reload();
  CheckSumXmls();
  AlwaysEditMode();
  App().Notify(NotifyKind::Success, "Guardado");
}

void TfrmPurchasesSalesEdit::btnToolBarRefreshJQButtonOptionsClick() {
  TfrmTemplateEdit3::btnToolBarRefreshJQButtonOptionsClick();
  ReloadDocumentView();
  // The process server moves a document on outside the editor (stamped,
  // cancelled): the toolbar follows the status just read.
  ButtonsSettings();
  ApplyBusinessKit();
}

// Leaving saves pending edits only while the user holds the letters of the save button, so going
// back writes nothing that the button itself would refuse.
void TfrmPurchasesSalesEdit::btnToolBarBackJQButtonOptionsClick() {
  // What back saves of a document is written while it is still open; a new
  // document nobody changed is not saved but deleted by the base form.
  if (!NewRecordUntouched() && DocumentOpen() && btnToolBarPost.EventLettersHeld("click", {}) &&
      (IsEditing(dataset1) || IsEditing(datasetTransactions)))
    WriteWhileOpen([this] {
      // The line is posted before the header within the same transaction: if the header fails, the
      // line is not committed either.
      if (IsEditing(datasetTransactions)) datasetTransactions.Post();
      if (IsEditing(dataset1)) KVRFormEdit.Post();
    });
  // Whatever of the line was not saved is dropped here, so the base form leaves without an open
  // line edit.
  if (IsEditing(datasetTransactions)) datasetTransactions.Cancel();
  TfrmTemplateEdit3::btnToolBarBackJQButtonOptionsClick();
}

// Finishing and rejecting change an open document's status too.
void TfrmPurchasesSalesEdit::IWCGJQShowMessageFinishJQShowMessageOptionsConfirm() {
  // The loaded copy is tested first and the stored row again in the guard: if another session has
  // closed the document meanwhile, the base routine does not run and the editor shows what is
  // stored.
  if (!DocumentOpen()) return;
  WriteWhileOpen([this] { TfrmTemplateEdit3::IWCGJQShowMessageFinishJQShowMessageOptionsConfirm(); });
}

void TfrmPurchasesSalesEdit::IWCGJQShowMessageRejectJQShowMessageOptionsConfirm() {
  if (!DocumentOpen()) return;
  WriteWhileOpen([this] { TfrmTemplateEdit3::IWCGJQShowMessageRejectJQShowMessageOptionsConfirm(); });
}

void TfrmPurchasesSalesEdit::timerReloadAsyncTimer() {
  // Stopped before the reload, so one start of the timer gives one reload.
  timerReload.Stop();
  ReloadInEditState(dataset1);
}

// ---- the routines of the document

bool TfrmPurchasesSalesEdit::RecalculateDocument() {
  // A closed document has nothing to recalculate, which counts as success: false is kept for a
  // write that was refused or failed.
  if (!DocumentOpen()) return true;
  // The order matters: the current line is dealt with before all lines are recomputed, and the
  // totals come last, after the lines they depend on. RecalculateAllLines joins this guard, so one
  // failing line keeps the earlier steps from being committed too.
  return WriteWhileOpen([this] {
    UpdateExchanges();
    ReloadInEditState(dataset1);
    RecalcAndPostLine();
    RecalculateAllLines();
    CalcDocumentTotals();
  });
}

// Recomputes each stored line through ItemCalc and then reads the lines again. On success it
// leaves the cursor on the first line, so a caller that needs the former line must find it again
// by id.
void TfrmPurchasesSalesEdit::RecalculateAllLines() {
  if (!DocumentOpen()) return;
  const bool done = WriteWhileOpen([this] {
    // ItemCalc is given only an id, so a line still being edited is posted first; otherwise its
    // typed values would be missing from the calculation.
    if (IsEditing(datasetTransactions)) datasetTransactions.Post();
    KVRFormEdit.RefreshExtraDataset(2);
    // The ids are gathered before any calculation, so the walk through the dataset is finished
    // when ItemCalc starts.
    std::vector<std::string> ids;
    for (datasetTransactions.First(); !datasetTransactions.Eof(); datasetTransactions.Next())
      ids.push_back(FieldText(datasetTransactions, "Id"));
    TprocessPurchasesSalesFunctions calc;
    calc.SetKVRUserSession(KVRFormEdit.KVRUserSession());
    for (const auto& id : ids)
      if (const std::string status = calc.ItemCalc(id); !IsOk(status)) throw std::runtime_error(status);
  });
  if (!done) return;
  KVRFormEdit.RefreshExtraDataset(2);
  // Becomes true as soon as one line has a zero subtotal: 100, 0 and 50 give true; 100 and 50, or
  // no lines at all, give false.
  vVerifyDetailsAsCero = false;
  for (datasetTransactions.First(); !datasetTransactions.Eof(); datasetTransactions.Next())
    if (Num(datasetTransactions, "Document_Subtotal") == 0) vVerifyDetailsAsCero = true;
  datasetTransactions.First();
  lineRows.Reload();
}

// Follows the status of the electronic invoice in list 3, not that of the document. With no row,
// or with the list closed, the status is taken as -1 and the downloads, e-mail and details link
// are off. Controls are looked up by name, and those not found are passed over.
void TfrmPurchasesSalesEdit::SetCfdiButtons() {
  btnToolBarDelete.Enabled = false;
  TDataSet* cfdi = ListDataset(3);
  const int status = cfdi && cfdi->Active() && !cfdi->IsEmpty() ? StatusOf(*cfdi) : -1;
  const bool ready = status == 70 || status == 75;
  const struct {
    const char* name;
    const char* image;
  } downloads[] = {{"btnDownloadPDF", "files/_toolbar_pdf"}, {"btnDownloadXML", "files/_toolbar_xml"},
                   {"btnDownloadExcel", "files/_toolbar_excel"}};
  for (const auto& d : downloads)
    if (auto* b = dynamic_cast<TIWImageButton*>(FindComponent(d.name))) {
      b->Enabled = ready;
      // With status 70 or 75 the PDF button shows files/_toolbar_pdf.png; otherwise it shows
      // files/_toolbar_pdf_d.png.
      b->ImageFile = std::string(d.image) + (ready ? ".png" : "_d.png");
    }
  if (auto* send = dynamic_cast<TIWButton*>(FindComponent("btnSendEmail"))) {
    send->Enabled = ready;
    send->Css = ready ? "kvr-steelblue" : "kvr-silver";
  }
  if (auto* link = dynamic_cast<TIWLink*>(FindComponent("lnkViewDetails"))) {
    link->Enabled = ready;
    link->Css = ready ? "" : "kvr-silver";
  }
}

// Decides whether quantity and price can be typed. On a purchase both are open. On a sale both
// need an item on the current line, and the price also needs the letters its box declares: with
// the lock on, an SI line with an item leaves the quantity open but the price shut for a user
// without letter 0.
void TfrmPurchasesSalesEdit::ApplyEditCostSecurity() {
  if (!DocumentOpen()) return;
  auto* qty = dynamic_cast<TIWEdit*>(FindComponent("ediItemQty"));
  auto* price = dynamic_cast<TIWEdit*>(FindComponent("ediItemAmount"));
  if (!qty || !price) return;
  auto set = [](TIWEdit& e, bool open) {
    e.ReadOnly = !open;
    e.Enabled = open;
  };
  // With the company's cost lock on, an invoice's price is typed only under
  // the letter 0: the box declares it, and is off without it.
  price->Letters = FieldText(dataset1, "Type_Code") == "SI" &&
                           KVRUserSession->ParametersEntityRead("frmPurchasesSalesEditSI",
                                                                "Edit_Cost_Security_Extra0", "false") == "true"
                       ? "0"
                       : "";
  if (!IsSales()) {
    set(*qty, true);
    set(*price, true);
    return;
  }
  // The price's Letters must already be set by now, since the check below depends on the letters
  // the box declares.
  const bool item = !FieldText(datasetTransactions, "Item_Id").empty();
  set(*qty, item);
  set(*price, item && price->EventLettersHeld("change", {}));
}

void TfrmPurchasesSalesEdit::PostInventoryLine() {
  TDataSet* lines = ListDataset(6);
  // IsEditing comes last because it is given the dereferenced pointer: lines has to be known as
  // non-null first.
  if (!DocumentOpen() || !lines || !lines->Active() || !IsEditing(*lines)) return;
  WriteWhileOpen([lines] { lines->Post(); });
}

// Finds the treasury lines that name this document in either Purchases_Sales_Id or Credit_Note_Id,
// which is why its id is bound twice. The values go to the question marks in order, with the
// company third. The rows on screen are reloaded only after the dataset has been opened again.
void TfrmPurchasesSalesEdit::ReadPaymentsHistory() {
  KVRUserSession->OpenDataset(
      &datasetPaymentsHistory,
      "SELECT M.[Status], M.[Type_Code], M.[Number], D.[Line], M.[DateTime], D.[Amount], D.[Id] "
      "FROM *database*.[treasury_detail] D JOIN *database*.[treasury_master] M ON M.[Id]=D.[Treasury_Id] "
      "WHERE (D.[Purchases_Sales_Id]=? OR D.[Credit_Note_Id]=?) AND D.[Company]=? ORDER BY M.[DateTime], D.[Line]",
      "", "", Name() + " PaymentsHistory", {HeaderId(), HeaderId(), KVRUserSession->CompanyId()});
  paymentRows.Reload();
}

// The page is found through PageIndex, not by a fixed number. vLastTabItem is set with it, as in
// ShowLineTab, so that the remembered tab stays equal to the one shown.
void TfrmPurchasesSalesEdit::ShowGridTab() {
  tabsItems.ActivePage = PageIndex(tabsItems, tabItemsGrid);
  vLastTabItem = &tabItemsGrid;
}

void TfrmPurchasesSalesEdit::ShowDocumentTab() { tabsPager.ActivePage = PageIndex(tabsPager, tabDocument); }

void TfrmPurchasesSalesEdit::ShowLineTab(TIWTabPage& tab) {
  tabsItems.ActivePage = PageIndex(tabsItems, tab);
  vLastTabItem = &tab;
}

// ---- drop-down searches and the document's group codes

void TfrmPurchasesSalesEdit::KVRFormEditDropDawnDataLinkFilterDataSet(Component* Sender, TDataSet* ADataSet,
                                                                      std::string& ATerm) {
  // Text typed for a related CFDI goes to its own search before the three-character rule below is
  // reached; terms beginning with ">>" stay on the common path.
  if (Sender && Sender->Name() == "ddwCfdiRelacionado" && ATerm.rfind(">>", 0) != 0)
    return ddwCfdiRelacionadoDataLinkFilterDataSet(Sender, ADataSet, ATerm);
  // The lists are searched from the third character typed on.
  if (ATerm.rfind(">>", 0) != 0 && ATerm.size() < 3) {
    // With "ab" the hint asks for 1 more character; an empty term ends without a hint. In both
    // cases ADataSet is left untouched.
    if (!ATerm.empty()) JQNotificationNoty.ShowInfo("Escriba " + std::to_string(3 - ATerm.size()) + " caracteres extra");
    return;
  }
  // ">>-" empties the field and saves the document.
  if (ATerm == ">>-") {
    // Emptying a field writes to the document, so it needs the guard; on a closed document the
    // request is dropped without a message. The lambda can capture by reference because it runs
    // before WriteWhileOpen returns.
    if (DocumentOpen())
      WriteWhileOpen([&] { TfrmTemplateEdit3::KVRFormEditDropDawnDataLinkFilterDataSet(Sender, ADataSet, ATerm); });
    return;
  }
  TfrmTemplateEdit3::KVRFormEditDropDawnDataLinkFilterDataSet(Sender, ADataSet, ATerm);
}

void TfrmPurchasesSalesEdit::btnCatalogGroupCodes01JQButtonOptionsClick(TKVRConditionButton& Sender) {
  KVRFormEdit.RefreshExtraDataset(1);
  // The kind combines the document type's prefix with the button's own OnClickCondition, so the
  // same handler can serve buttons for different kinds.
  OpenGroupCodes(GroupCodeKind(vGroupCodePrefix, Sender.OnClickCondition));
}

void TfrmPurchasesSalesEdit::OpenGroupCodes(const std::string& kind) {
  TIWAppForm* form = CreateRegisteredForm(App(), "TfrmGroupCodesQuery", this);
  auto* list = dynamic_cast<TfrmTemplateQuery3*>(form);
  if (!list) {
    // A form of another class was still created and has to be released; when creation gave null
    // there is nothing to release.
    if (form) form->Release();
    JQNotificationNoty.ShowInfo("Módulo no disponible");
    return;
  }
  // The list shows the codes of the kind, and codes made there get it.
  list->KVRFormQuery.MasterFixFields.Add("Code");
  // The three collections run in parallel: name, value and type of one fixed field share an index,
  // so they are added together.
  list->KVRFormQuery.MasterFixFieldsValues.Add(kind);
  list->KVRFormQuery.MasterFixFieldsValuesTypes.Add("S");
  // The kind goes into the statement as text between quotes, hence SQLQuoteValue; *company* stays
  // in the filter as a placeholder.
  list->KVRFormQuery.QueryFilter.SetText("[Company]='*company*' AND [Code]='" + SQLQuoteValue(kind) + "'");
  list->regionTitle.Caption = kind;
  OpenNewForm(*list, false);
}

}  // namespace kvr
