/*
 * Shows the stock balances of one item and the movements behind a chosen balance. The search box
 * puts an item in the one-record table dataset0virtual, and that change loads the balances into
 * gridKardexMaster. Opening a balance copies its warehouse, batch and serial into the same record,
 * from which LoadInventoryDetail builds the unique code, finds the balance row and reads its
 * movements. The form's own query is then narrowed to that row, so the figures shown through ds0
 * belong to the same balance as the movement grid. The criteria must therefore be set before the
 * labels and the detail are loaded.
 */
#include "masterdata/formInventoryKardexQuery.h"

#include <cmath>
#include <cstdio>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/forms/KVRDataControls.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "masterdata/KVRMasterDataKit.h"

namespace kvr {

using namespace web;

namespace {

constexpr const char* kNoItemMovements =
    "Error: No existen movimientos del producto indicado datos indicado.";
constexpr const char* kNoBalance = "No existen movimientos con los datos indicados.";
// The search box looks from this many typed characters on, for this many rows.
constexpr size_t kSearchMinChars = 3;
constexpr int kSearchRows = 250;

// "a | b", a missing part left out with its separator.
std::string Joined(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + " | " + b;
}

// A number of a field with thousands separated and `decimals` decimals,
// shown read-only ("#,##0.00").
class TKVRNumberLink : public FieldLink {
 public:
  TKVRNumberLink(TDataSource& source, std::string field, int decimals)
      : FSource(source), FField(std::move(field)), FDecimals(decimals) {}
  // Formats the absolute value first and adds the sign last, so the grouping loop handles digits
  // only. With two decimals, -1234567.891 becomes "1234567.89", then "1,234,567.89", and is
  // returned as "-1,234,567.89".
  std::string GetText() const override {
    TDataSet* ds = FSource.DataSet();
    // A closed or empty dataset, an unknown field and a null value all give an empty text, so the
    // box is blank rather than "0.00" when no balance is loaded.
    const TField* f = ds && ds->Active() && !ds->IsEmpty() ? ds->FindField(FField) : nullptr;
    if (!f || f->IsNull() || f->AsString().empty()) return {};
    double v = 0;
    try {
      v = f->AsFloat();
    } catch (const std::exception&) {
      // A value that can't be read as a number is shown as it is stored.
      return f->AsString();
    }
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.*f", FDecimals, std::fabs(v));
    std::string s(digits), whole = s.substr(0, s.find('.')), rest = s.substr(whole.size());
    // Commas go in from right to left, so an insertion doesn't shift the positions still to come.
    // For "1234567" they are 4 and then 1.
    for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) whole.insert(i, ",");
    // The sign depends on the rounded digits as well: -0.001 with two decimals rounds to "0.00"
    // and is shown without a minus.
    return (v < 0 && std::stod(digits) != 0 ? "-" : "") + whole + rest;
  }
  void SetText(const std::string&) override {}
  bool ReadOnly() const override { return true; }

 private:
  TDataSource& FSource;
  std::string FField;
  int FDecimals;
};

// Shared by LoadInventoryDetail and ClearInventoryDetail, so the grid has the same columns whether
// it is filled or emptied. The left join keeps movements whose source document isn't found.
// CONCAT_WS makes one text of the document's type and number, as "FAC 12" from "FAC" and "12".
const char* const kDetailSQL =
    "SELECT [d].*, CONCAT_WS(' ', [m].[Type_Code], [m].[Number]) AS [Documento_origen] FROM "
    "*database*.[inventory_kardex_detail] [d] LEFT JOIN *database*.[purchases_sales_master] [m] "
    "ON [m].[Id]=[d].[Source_Document] WHERE [d].[Inventory_Kardex_Id]=? ORDER BY [d].[Line]";

}  // namespace

std::string FirstRowsSQL(TKVRDBProviderName provider, const std::string& select, int rows) {
  const std::string n = std::to_string(rows);
  switch (provider) {
    case TKVRDBProviderName::KVRSQLServer:
      return "SELECT TOP " + n + " " + select;
    // Oracle assigns ROWNUM before it sorts, so the ordered select has to sit inside a subquery.
    // With the limit beside the ORDER BY, arbitrary rows would be taken first and only those
    // sorted.
    case TKVRDBProviderName::KVROracle:
      return "SELECT * FROM (SELECT " + select + ") WHERE ROWNUM<=" + n;
    default:
      return "SELECT " + select + " LIMIT " + n;
  }
}

// The result has to match the stored Kardex_Unique_Code character for character, so the order of
// the parts and the "#" for an empty one are fixed. Warehouse "W1" and item "I7" without batch or
// serial give "|W1|I7|#|#|".
std::string KardexUniqueCode(const std::string& warehouse, const std::string& item,
                             const std::string& batch, const std::string& serial) {
  std::string code = "|";
  for (const std::string* part : {&warehouse, &item, &batch, &serial})
    code += (part->empty() ? std::string("#") : *part) + "|";
  return code;
}

TfrmInventoryKardexQuery::TfrmInventoryKardexQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmInventoryKardexQuery"),
      tabDetail(Add<TIWTabPage>("tabDetail", &tabPager)),
      ddwDetailsItems(Add<TIWCGDropDownDataLink>("ddwDetailsItems",
                                                 &Box("grpProduct", tabDataGrid, "Producto"))),
      gridKardexMaster(Add<TIWGrid>("gridKardexMaster", &tabDataGrid)) {
  // The balance of "Datos Generales": the company's first until one is
  // chosen (the statement in the provider's form at the first render).
  KVRFormQuery.QueryFilter.SetText("[Company]='*company*'");
  KVRFormQuery.FormMode = TQueryFormMode::krvBrowse;
  FAdd = FEdit = FSelect = false;
  // gridKardexMaster takes the place of the template's grid on this page; the template's query
  // still runs, to supply the balance shown under "Detalle".
  gridDataQuery.Visible = false;
  tabDataGrid.Caption = "Kardex";
  tabDetail.Caption = "Detalle";
  // tabDetail was added after the template's pages, so the access page is moved behind it.
  tabPager.MovePageToEnd(tabAccessDeny);

  // These four fields are the whole selection of the form. The search box, the serial's text and
  // the hidden pickers are bound to them, and KardexUniqueCode is fed from them.
  dataset0virtual.AddField("Itemid", TFieldType::ftString, 10);
  dataset0virtual.AddField("WareHouseId", TFieldType::ftString, 100);
  dataset0virtual.AddField("BatchId", TFieldType::ftString, 10);
  dataset0virtual.AddField("SerialId", TFieldType::ftString, 30);
  ds0virtual.SetDataSet(&dataset0virtual);
  dataset1Labels.AddField("ItemDescription", TFieldType::ftString, 200);
  dataset1Labels.AddField("WareHouseDescription", TFieldType::ftString, 100);
  dataset1Labels.AddField("BatchDescription", TFieldType::ftString, 150);
  ds1Labels.SetDataSet(&dataset1Labels);
  dsKardexDetail.SetDataSet(&datasetKardexDetail);
  dsKardexMaster.SetDataSet(&datasetKardexMaster);
  dsItems.SetDataSet(&datasetItems);

  // "Kardex": the item search and the item's balances.
  ddwDetailsItems.SetDataField(ds0virtual, "Itemid");
  // The search box writes the item's Id into the criteria. Its list field, ItemDescComp, isn't a
  // column of the table but an alias made by the search statement, so the two names must change
  // together.
  ddwDetailsItems.ListSource = &dsItems;
  ddwDetailsItems.KeyField = "Id";
  ddwDetailsItems.ListField = "ItemDescComp";
  ddwDetailsItems.Hint = "Escriba 3 caracteres extra";
  ddwDetailsItems.OnFilterDataSet = [this](TIWCGDropDownDataLink&, TDataSet* ds, std::string& t) {
    ddwDetailsItemsDataLinkFilterDataSet(ds, t);
  };
  ddwDetailsItems.OnChange = [this] { ddwDetailsItemsJQDropDownOptionsChange(); };
  gridKardexMaster.Source = &masterRows;
  // The names are the aliases selected by LoadInventoryMaster. The lower-case "id" is also the key
  // of masterRows and the field the tab handler uses to locate the chosen row.
  gridKardexMaster.Columns = {{"Warehouse", "Almacén"},
                              {"Inventory_Batch", "Lote"},
                              {"Item_Serial", "No. Serie"},
                              {"Stock_OnHand", "Existencia"},
                              AmountColumn("Stock_OnHandValue", "Valor Inventario", 0, "#,##0.0000"),
                              AmountColumn("Stock_OnHandAveragePrice", "Costo Promedio"),
                              {"id", "Id"}};
  gridKardexMaster.Buttons = {{"edit", "Detalle", "pencil", "Detalle"}};
  gridKardexMaster.OnButtonClick = [this](const std::string& b) {
    if (b == "edit") IWCGJQGrid1JQGridNavEditFunc();
  };
  gridKardexMaster.OnDblClickRow = [this] { IWCGJQGrid1JQGridNavEditFunc(); };

  // "Detalle": the chosen balance and its movements.
  auto& general = Box("grpGeneral", tabDetail, "Datos Generales");
  // Makes a label and a read-only box from one name: "txtSerialId" gives "lblSerialId" by dropping
  // the first three characters, so each name needs a three-letter prefix. The box keeps a bare
  // pointer to its link, while FLinks owns it; moving the unique_ptr into the vector leaves the
  // link's address unchanged.
  auto shown = [&](const std::string& name, const std::string& caption,
                   std::unique_ptr<FieldLink> link) {
    Add<TIWLabel>("lbl" + name.substr(3), &general).Caption = caption;
    auto& e = Add<TIWEdit>(name, &general);
    e.ReadOnly = true;
    e.DataField = link.get();
    FLinks.push_back(std::move(link));
  };
  shown("txtWareHouseDescription", "Almacén",
        std::make_unique<TKVRDBFieldLink>(ds1Labels, "WareHouseDescription"));
  shown("txtBatchDescription", "Lote",
        std::make_unique<TKVRDBFieldLink>(ds1Labels, "BatchDescription"));
  shown("txtSerialId", "Serial", std::make_unique<TKVRDBFieldLink>(ds0virtual, "SerialId"));
  // The three figures come from ds0, the record of the form's own query, while the texts above
  // come from the labels and the criteria. RestartList is what brings the figures into line with
  // the chosen balance.
  shown("txtStock_OnHand", "Existencia", std::make_unique<TKVRNumberLink>(ds0, "Stock_OnHand", 2));
  shown("txtStock_OnHandValue", "Valor Inventario",
        std::make_unique<TKVRNumberLink>(ds0, "Stock_OnHandValue", 4));
  shown("txtStock_OnHandAveragePrice", "Costo Promedio",
        std::make_unique<TKVRNumberLink>(ds0, "Stock_OnHandAveragePrice", 2));
  btnExportBalances = &Add<TIWButton>("btnExportBalances", &tabDetail);
  btnExportBalances->Caption = "Exporta XLS";
  btnExportBalances->Icon = "file-earmark-spreadsheet";
  btnExportBalances->OnClick = [this] { btnExportBalancesJQButtonOptionsClick(); };
  gridKardexDetail = &Add<TIWGrid>("gridKardexDetail", &tabDetail);
  gridKardexDetail->Source = &detailRows;
  gridKardexDetail->Buttons.clear();
  gridKardexDetail->ShowSearch = false;
  gridKardexDetail->Columns = {{"Line", "Ln."},
                               {"DateTime", "Fecha"},
                               {"Documento_origen", "Documento Origen"},
                               {"Source_Line", "Ln. Origen"},
                               {"Type_Code", "Movto."},
                               {"Quantity", "Cantidad"},
                               AmountColumn("Value", "Valor"),
                               {"Stock_OnHand", "Existencia"},
                               AmountColumn("Stock_OnHandValue", "Valor Inventario", 0, "#,##0.0000"),
                               AmountColumn("Stock_OnHandAveragePrice", "Costo Prom."),
                               {"Id", "Id"}};

  // The warehouse and batch pickers of the criteria stay hidden.
  const struct {
    const char* name;
    const char* list;
    const char* field;
  } pickers[] = {{"SelectWareHouse", "TfrmWarehousesQuery", "WareHouseId"},
                 {"SelectBatch", "TfrmInventoriesBatchesQuery", "BatchId"}};
  for (const auto& p : pickers) {
    auto& b = Add<TKVRIWButtonListSelect>(p.name, &tabDetail);
    b.Visible = false;
    b.SetDataSource(&ds0virtual);
    b.DataField = p.field;
    b.FormQueryMode = TQueryFormMode::kvrSelectForm;
    b.KVRUserSession = KVRUserSession;
    b.OnClick = [this, &b, list = std::string(p.list)] {
      // The criteria record must be in edit mode before the picker opens, because the choice goes
      // into one of its fields.
      if (!IsEditing(dataset0virtual)) dataset0virtual.Edit();
      AssignShowQueryAndSelectForm(b, list);
    };
    b.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { selectItemsAfterSelect(); };
  }
  auto& query = Add<TIWButton>("btnQuery", &tabDetail);
  query.Visible = false;
  query.Caption = "Consultar";
  query.OnClick = [this] { LoadInventoryDetail(); };

  tabPager.OnChange = [this] { tabPagerJQTabOptionsSelect(); };
}

TfrmInventoryKardexQuery::~TfrmInventoryKardexQuery() = default;

TIWGroupBox& TfrmInventoryKardexQuery::Box(const std::string& name, Component& parent,
                                           const std::string& caption) {
  auto& box = Add<TIWGroupBox>(name, &parent);
  box.HeaderCaption = caption;
  return box;
}

// Without a session or a connection the answer is MySQL, for which FirstRowsSQL writes the LIMIT
// form.
TKVRDBProviderName TfrmInventoryKardexQuery::Provider() const {
  const auto* cn = KVRUserSession ? KVRUserSession->KVRDatabase().DBConnection() : nullptr;
  return cn ? cn->ProviderName() : TKVRDBProviderName::KVRMySQL;
}

// Gives the query its statement before the base class renders, and only while the query hasn't
// started. It waits until now because the row limit is written differently for each provider. The
// criteria record is also left open for editing, ready for the bound search box.
void TfrmInventoryKardexQuery::IWAppFormRender() {
  if (!KVRFormQuery.Started())
    KVRFormQuery.QuerySQL.SetText(
        FirstRowsSQL(Provider(), "* FROM *database*.[inventory_kardex] WHERE *filter*", 1));
  if (!dataset0virtual.Active()) dataset0virtual.Open();
  if (!IsEditing(dataset0virtual)) {
    // Insert is used only for an empty table, so the criteria stay a single record over repeated
    // renders.
    if (dataset0virtual.IsEmpty())
      dataset0virtual.Insert();
    else
      dataset0virtual.Edit();
  }
  TfrmTemplateQuery3::IWAppFormRender();
  // The list's own grid and buttons stay off: the form only reads.
  gridDataQuery.Visible = false;
}

// A closed table reads as an empty criterion, so callers need no check of their own.
std::string TfrmInventoryKardexQuery::Criteria(const char* field) const {
  return dataset0virtual.Active() ? FieldText(dataset0virtual, field) : std::string();
}

// Opens the table and starts an edit if needed, then leaves the edit pending. Several criteria can
// be set in a row and posted once, as the tab handler does.
void TfrmInventoryKardexQuery::SetCriteria(const char* field, const std::string& value) {
  if (!dataset0virtual.Active()) dataset0virtual.Open();
  if (!IsEditing(dataset0virtual)) {
    if (dataset0virtual.IsEmpty())
      dataset0virtual.Insert();
    else
      dataset0virtual.Edit();
  }
  dataset0virtual.FieldByName(field).SetAsString(value);
}

void TfrmInventoryKardexQuery::ShowTab(Component& page) {
  tabPager.ShowPage(page);
}

// The filter goes into the statement as SQL text, not as a parameter, so a caller has to quote any
// value in it. The reopened dataset is put on its first row before the row source is reloaded.
void TfrmInventoryKardexQuery::RestartList(const std::string& filter) {
  KVRFormQuery.QueryFilter.SetText(filter);
  KVRFormQuery.OpenDatasets();
  if (dataset0.Active()) dataset0.First();
  rows.Reload();
}

void TfrmInventoryKardexQuery::ddwDetailsItemsDataLinkFilterDataSet(TDataSet*, std::string& ATerm) {
  if (!KVRUserSession) return;
  // Too short a text finds nothing yet: the box asks for more.
  const std::string term = ATerm.size() < kSearchMinChars ? std::string() : ATerm;
  // The statement runs even for a short text, with an empty term that makes "? <> ''" false.
  // Typing "ab" thus replaces earlier results with no rows, while "tor" looks for "%tor%" in
  // number and description. The term is passed three times, after the company, to match the order
  // of the question marks.
  const std::string status = KVRUserSession->OpenDataset(
      &datasetItems,
      FirstRowsSQL(Provider(),
                   "[it].[Item_Number], [it].[Description], CONCAT_WS(' | ', "
                   "NULLIF([it].[Item_Number],''), NULLIF([it].[Description],'')) AS "
                   "[ItemDescComp], [it].[Id], [m].[Description] AS [UMedidaDesc] FROM "
                   "*database*.[items] [it] LEFT JOIN *database*.[measurements] [m] ON "
                   "[m].[Id]=[it].[Measurement_Id] WHERE [it].[Company]=? AND ? <> '' AND "
                   "([it].[Item_Number] LIKE ? OR [it].[Description] LIKE ?) ORDER BY "
                   "[it].[Description]",
                   kSearchRows),
      "", "", Name() + " ddwDetailsItemsDataLinkFilterDataSet",
      {KVRUserSession->CompanyId(), term, "%" + term + "%", "%" + term + "%"});
  // A failed search is only logged, so typing in the box isn't interrupted by a message.
  if (!IsOk(status)) KVRUserSession->LogErrors.push_back(Name() + " ddwDetailsItems: " + status);
}

void TfrmInventoryKardexQuery::ddwDetailsItemsJQDropDownOptionsChange() { LoadInventoryMaster(); }

void TfrmInventoryKardexQuery::LoadInventoryMaster() {
  if (!KVRUserSession) return;
  const std::string status = KVRUserSession->OpenDataset(
      &datasetKardexMaster,
      "SELECT [k].[Warehouse_Id] AS [warehouseId], [w].[Description] AS [Warehouse], "
      "[k].[Stock_Batch] AS [Batch_id], CONCAT_WS(' | ', NULLIF([b].[Code],''), "
      "NULLIF([b].[Description],'')) AS [Inventory_Batch], [k].[Item_Serial], [k].[Stock_OnHand], "
      "[k].[Stock_OnHandValue], [k].[Stock_OnHandAveragePrice], [k].[Id] AS [id] FROM "
      "*database*.[inventory_kardex] [k] LEFT JOIN *database*.[warehouses] [w] ON "
      "[w].[Id]=[k].[Warehouse_Id] LEFT JOIN *database*.[inventory_batches] [b] ON "
      "[b].[Id]=[k].[Stock_Batch] WHERE [k].[Item_Id]=? AND [k].[Company]=? ORDER BY "
      "[w].[Description], [b].[Description], [k].[Item_Serial]",
      "", "", Name() + " LoadInventoryMaster", {Criteria("Itemid"), KVRUserSession->CompanyId()});
  if (!IsOk(status)) App().Notify(NotifyKind::Error, status);
  // The selected key belonged to the rows just replaced. Cleared, it can't open a detail until a
  // row of the new list is chosen.
  gridKardexMaster.SelectedKey.clear();
  masterRows.Reload();
  // The "no movements" message is kept for a query that worked and found nothing; a failure has
  // already been notified with its own status.
  if (IsOk(status) && datasetKardexMaster.IsEmpty()) IWCGJQShowMessage.ShowMessage(kNoItemMovements);
}

// Works in two steps: the unique code finds the balance's Id, and that Id selects the movements.
// The criteria must already hold the chosen warehouse, batch and serial.
void TfrmInventoryKardexQuery::LoadInventoryDetail() {
  if (!KVRUserSession) return;
  const std::string code = KardexUniqueCode(Criteria("WareHouseId"), Criteria("Itemid"),
                                            Criteria("BatchId"), Criteria("SerialId"));
  TKVRQuery balance(Name() + " LoadInventoryDetail");
  std::string status = KVRUserSession->OpenDataset(
      &balance,
      "SELECT [Id] FROM *database*.[inventory_kardex] WHERE [Kardex_Unique_Code]=? AND "
      "[Company]=?",
      "", "", Name() + " LoadInventoryDetail", {code, KVRUserSession->CompanyId()});
  // The code has to identify exactly one balance in the company. No row and several rows are both
  // answered with the message, since neither gives a single Id to continue with.
  if (!IsOk(status) || balance.RecordCount() != 1) {
    IWCGJQShowMessage.ShowMessage(kNoBalance);
    return;
  }
  const std::string id = FieldText(balance, "Id");
  status = KVRUserSession->OpenDataset(&datasetKardexDetail, kDetailSQL, "", "",
                                       Name() + " LoadInventoryDetail", {id});
  if (!IsOk(status)) App().Notify(NotifyKind::Error, status);
  detailRows.Reload();
  // Moves the form's own query to the same balance, which refreshes the figures bound to ds0. The
  // Id is quoted here because RestartList takes plain SQL text.
  RestartList("[Id]='" + SQLQuoteValue(id) + "'");
}

// Empties the detail by running the same statement with an empty Id, and the form's query with a
// condition no row can meet. The number boxes then go blank, because TKVRNumberLink returns no
// text for an empty dataset.
void TfrmInventoryKardexQuery::ClearInventoryDetail() {
  if (!KVRUserSession) return;
  KVRUserSession->OpenDataset(&datasetKardexDetail, kDetailSQL, "", "",
                              Name() + " LoadInventoryDetail", {std::string()});
  detailRows.Reload();
  RestartList("1=0");
}

void TfrmInventoryKardexQuery::FillLabels() {
  if (!KVRUserSession) return;
  if (!dataset1Labels.Active()) dataset1Labels.Open();
  if (!IsEditing(dataset1Labels)) {
    if (dataset1Labels.IsEmpty())
      dataset1Labels.Insert();
    else
      dataset1Labels.Edit();
  }
  // Returns an empty text for an empty key, a failed query or a missing row, so a label of the
  // former balance is overwritten rather than kept. The table and column names are joined into the
  // statement and come from literals below; the key is a parameter. Code "L1" and description
  // "Enero" give "L1 | Enero".
  auto lookup = [&](const char* table, const std::string& key, const char* first) {
    if (key.empty()) return std::string();
    TKVRQuery q(Name() + " FillLabels");
    const std::string status = KVRUserSession->OpenDataset(
        &q,
        std::string("SELECT [") + first + "], [Description] FROM *database*.[" + table +
            "] WHERE [Id]=? AND [Company]=?",
        "", "", Name() + " FillLabels", {key, KVRUserSession->CompanyId()});
    if (!IsOk(status) || !q.Active() || q.IsEmpty()) return std::string();
    return Joined(FieldText(q, first), FieldText(q, "Description"));
  };
  dataset1Labels.FieldByName("ItemDescription")
      .SetAsString(lookup("items", Criteria("Itemid"), "Item_Number"));
  dataset1Labels.FieldByName("BatchDescription")
      .SetAsString(lookup("inventory_batches", Criteria("BatchId"), "Code"));
  {
    // The warehouse's description alone.
    std::string d;
    if (const std::string key = Criteria("WareHouseId"); !key.empty()) {
      TKVRQuery q(Name() + " FillLabels");
      if (IsOk(KVRUserSession->OpenDataset(
              &q, "SELECT [Description] FROM *database*.[warehouses] WHERE [Id]=? AND [Company]=?",
              "", "", Name() + " FillLabels", {key, KVRUserSession->CompanyId()})) &&
          !q.IsEmpty())
        d = FieldText(q, "Description");
    }
    dataset1Labels.FieldByName("WareHouseDescription").SetAsString(d);
  }
  dataset1Labels.Post();
}

// A changed warehouse or batch makes the loaded movements out of date, so they are emptied and
// only the labels are renewed. The "Consultar" button is what loads the detail for the new
// criteria.
void TfrmInventoryKardexQuery::selectItemsAfterSelect() {
  ClearInventoryDetail();
  FillLabels();
}

void TfrmInventoryKardexQuery::tabPagerJQTabOptionsSelect() {
  const auto pages = tabPager.Pages();
  // The cast turns a negative page index into a very large number, so the single check below
  // rejects it too.
  const auto at = static_cast<size_t>(tabPager.ActivePage);
  if (at >= pages.size()) return;
  if (pages[at] == &tabDetail) {
    // Without a chosen balance the detail shown stays.
    const std::string key = gridKardexMaster.SelectedKey;
    // Locate does more than test the key: it moves datasetKardexMaster to the chosen row, and the
    // three reads below depend on that position.
    if (key.empty() || !datasetKardexMaster.Active() ||
        !datasetKardexMaster.Locate("id", {key}, TLocateOptions{}))
      return;
    SetCriteria("WareHouseId", FieldText(datasetKardexMaster, "warehouseId"));
    SetCriteria("BatchId", FieldText(datasetKardexMaster, "Batch_id"));
    SetCriteria("SerialId", FieldText(datasetKardexMaster, "Item_Serial"));
    // Posting stores the three criteria together; the edit is reopened at once so that the bound
    // controls can write again.
    dataset0virtual.Post();
    dataset0virtual.Edit();
    FillLabels();
    LoadInventoryDetail();
    return;
  }
  if (pages[at] == &tabDataGrid) {
    // Going back to the balances reads them again, which also clears the selected row. Without an
    // item there is nothing to load.
    if (!Criteria("Itemid").empty()) LoadInventoryMaster();
    if (dataset0virtual.Active() && !IsEditing(dataset0virtual)) dataset0virtual.Edit();
  }
}

void TfrmInventoryKardexQuery::IWCGJQGrid1JQGridNavEditFunc() {
  if (gridKardexMaster.SelectedKey.empty()) return;
  // The page has to be shown first, because the handler called next decides what to load from the
  // active page.
  ShowTab(tabDetail);
  tabPagerJQTabOptionsSelect();
}

void TfrmInventoryKardexQuery::btnExportBalancesJQButtonOptionsClick() {
  DownloadGridXlsx(*gridKardexDetail, datasetKardexDetail, "Detalle");
}

}  // namespace kvr
