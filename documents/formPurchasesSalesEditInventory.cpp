// The inventory lines of a document in the editor (their grid, the line
// shown and the line it came from, adding, cloning, deleting, re-importing
// them from the document lines) and a document line's identification
// chosen from the stock.
#include <cstdio>
#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVRBusinessKit.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/forms/formTemplateQuery3.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Money.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "documents/KVRDocumentRules.h"
#include "documents/PurchasesSalesEditHelpers.h"
#include "documents/formPurchasesSalesEdit.h"

namespace kvr {

using namespace web;
using namespace documents_edit;

namespace {

// Used in two ways: shown as a message when the selected key matches no line, and thrown as an
// error when a DELETE touches no row.
constexpr const char* kNoInventoryLine = "No se seleccionó el renglón del registro";

// Hands a field on as a TKVRValue rather than as text, for use as a statement parameter. A field
// the dataset lacks becomes Null instead of failing.
TKVRValue ValueOf(const TDataSet& ds, const char* field) {
  const TField* f = ds.FindField(field);
  return f ? f->Value() : TKVRValue::Null();
}

}  // namespace

// ---- the lines and their numbers

bool TfrmPurchasesSalesEdit::LocateInventoryLine(const std::string& id) {
  TDataSet& lines = InventoryLines();
  // An empty id or a closed dataset counts as not found, so callers can pass
  // gridInventory.SelectedKey without testing it. On success the dataset's cursor stays on the
  // line, and later reads through InventoryLines() depend on that.
  if (id.empty() || !lines.Active()) return false;
  return lines.Locate("Id", {id}, TLocateOptions{true, false});
}

// The writes in this code go by SQL straight to the table, so the dataset and then the grid rows
// must be read again before a change shows.
void TfrmPurchasesSalesEdit::ReloadInventoryLines() {
  KVRFormEdit.RefreshExtraDataset(6);
  inventoryRows.Reload();
}

std::int64_t TfrmPurchasesSalesEdit::NextInventoryLineNumber() {
  // After the highest stored line, so that a deletion never lets a number
  // come twice.
  TKVRQuery q("InventoryLineNumber");
  const std::string status = KVRUserSession->OpenDataset(
      &q, "SELECT MAX([Line]) AS [Last] FROM *database*.[purchases_sales_inventory] WHERE [Purchases_Sales_Id]=?", "",
      "", Name(), {HeaderId()});
  if (!IsOk(status)) throw std::runtime_error(status);
  // Stored numbers 1, 2 and 5 give 6: a gap below the highest number is not filled.
  return static_cast<std::int64_t>(Num(q, "Last")) + 1;
}

void TfrmPurchasesSalesEdit::ShowInventoryGridTab() {
  tabsInventory.ActivePage = PageIndex(tabsInventory, tabInventoryGrid);
}

// Reads the origin from the current row of InventoryLines(), so the cursor must already be on the
// line being shown. A line without an origin hides the group and leaves dataset 37 untouched.
void TfrmPurchasesSalesEdit::ShowSourceInventory() {
  const std::string origin = FieldText(InventoryLines(), "Purchases_Inventory_Id");
  grpSourceInventory.Visible = !origin.empty();
  if (origin.empty()) return;
  // The SQL is a template. The placeholder is replaced in a local copy, so it is still there for
  // the next line. The origin goes in as text and not as a parameter, hence the quoting.
  std::string sql = KVRFormEdit.ExtraDatasets.Items(37).SQL.Text();
  Replace(sql, "*currentsourceid*", SQLQuoteValue(origin));
  const std::string status = KVRUserSession->OpenDataset(ListDataset(37), sql, "", "", Name() + ":Clone Record");
  if (!IsOk(status)) throw std::runtime_error(status);
}

void TfrmPurchasesSalesEdit::AddInventoryLine() {
  if (!DocumentOpen()) return;
  // Edits pending on the current line are posted before the reload further down reads the lines
  // again.
  PostInventoryLine();
  // The id is made outside the write because the new line is selected and located by it
  // afterwards.
  const std::string id = KVRUserSession->NewId10();
  // The line takes the company of the document, and that of the session only when the document has
  // none.
  const std::string company = FieldText(dataset1, "Company").empty() ? KVRUserSession->CompanyId()
                                                                      : FieldText(dataset1, "Company");
  const bool added = WriteWhileOpen([&] {
    TKVRQuery q("AddInventoryLine");
    const std::string status = KVRUserSession->ExecuteQuery(
        &q,
        "INSERT INTO *database*.[purchases_sales_inventory] ([Id],[Company],[Purchases_Sales_Id],[Line],"
        "[Description],[Quantity]) VALUES (?,?,?,?,' ',1)",
        {id, company, HeaderId(), NextInventoryLineNumber()});
    if (!IsOk(status)) throw std::runtime_error(status);
  });
  // When nothing was written, the selection and the rows stay as they were.
  if (!added) return;
  ReloadInventoryLines();
  gridInventory.SelectedKey = id;
  LocateInventoryLine(id);
}

// Copies the selected line under a new id and the next free number. Purchases_Inventory_Id is not
// among the copied columns, and the selection stays on the line that was cloned.
void TfrmPurchasesSalesEdit::CloneInventoryLine() {
  if (!DocumentOpen() || !LocateInventoryLine(gridInventory.SelectedKey)) return;
  // The values come from the row just located, read as the statement is built. Nothing in between
  // may move this cursor; NextInventoryLineNumber uses a query of its own and so leaves it alone.
  const TDataSet& l = InventoryLines();
  const bool cloned = WriteWhileOpen([&] {
    TKVRQuery q("CloneInventoryLine");
    const std::string status = KVRUserSession->ExecuteQuery(
        &q,
        "/*" + Name() +
            " Clone*/ INSERT INTO *database*.[purchases_sales_inventory] ([Id],[Line],[Company],"
            "[Purchases_Sales_Id],[Type_Code],[Description],[Quantity],[Value],[Item_Id],[Warehouse_Id],"
            "[Stock_Batch],[Item_Serial]) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
        {KVRUserSession->NewId10(), NextInventoryLineNumber(), ValueOf(l, "Company"), ValueOf(l, "Purchases_Sales_Id"),
         ValueOf(l, "Type_Code"), ValueOf(l, "Description"), ValueOf(l, "Quantity"), ValueOf(l, "Value"),
         ValueOf(l, "Item_Id"), ValueOf(l, "Warehouse_Id"), ValueOf(l, "Stock_Batch"), ValueOf(l, "Item_Serial")});
    if (!IsOk(status)) throw std::runtime_error(status);
  });
  if (cloned) ReloadInventoryLines();
}

void TfrmPurchasesSalesEdit::DeleteAllInventoryLines() {
  if (!DocumentOpen()) return;
  const bool deleted = WriteWhileOpen([this] {
    TKVRQuery q("DeleteAllInventoryLines");
    const std::string status = KVRUserSession->ExecuteQuery(
        &q, "DELETE FROM *database*.[purchases_sales_inventory] WHERE [Purchases_Sales_Id]=? AND [Company]=?",
        {HeaderId(), KVRUserSession->CompanyId()});
    if (!IsOk(status)) throw std::runtime_error(status);
  });
  if (!deleted) return;
  // The key would name a deleted line, and tabsInventoryJQTabOptionsSelect tries to locate
  // whatever key is set.
  gridInventory.SelectedKey.clear();
  ReloadInventoryLines();
}

// Replaces the inventory lines instead of merging: what was entered by hand on them is lost, and
// each document line yields one new inventory line.
void TfrmPurchasesSalesEdit::ReimportInventoryLines() {
  if (!DocumentOpen()) return;
  ReloadLines();
  const bool written = WriteWhileOpen([this] {
    TKVRQuery q("ReimportInventoryLines");
    std::string status = KVRUserSession->ExecuteQuery(
        &q, "DELETE FROM *database*.[purchases_sales_inventory] WHERE [Purchases_Sales_Id]=? AND [Company]=?",
        {HeaderId(), KVRUserSession->CompanyId()});
    if (!IsOk(status)) throw std::runtime_error(status);
    // Numbering starts again because the DELETE has just cleared the document's lines: three
    // document lines become 1, 2 and 3.
    std::int64_t n = 0;
    TDataSet& l = datasetTransactions;
    for (l.First(); !l.Eof(); l.Next()) {
      // Every document line, whatever its item, with the value at the
      // line's local price.
      const TKVRMoney4 value =
          TKVRMoney4::FromDouble(Num(l, "Quantity")) * TKVRMoney4::FromDouble(Num(l, "Local_Unit_Cost_Price"));
      // A quantity of 3 at a local price of 12.50 is stored with the value 37.50. The document
      // line's Identification becomes the Item_Serial here.
      status = KVRUserSession->ExecuteQuery(
          &q,
          "INSERT INTO *database*.[purchases_sales_inventory] ([Id],[Line],[Description],[Item_Id],[Quantity],"
          "[Item_Serial],[Value],[Purchases_Sales_Id],[Company]) VALUES (?,?,?,?,?,?,?,?,?)",
          {KVRUserSession->NewId10(), ++n, ValueOf(l, "Description"), ValueOf(l, "Item_Id"), ValueOf(l, "Quantity"),
           ValueOf(l, "Identification"), TKVRValue::Real(value.ToDouble()), ValueOf(l, "Purchases_Sales_Id"),
           ValueOf(l, "Company")});
      if (!IsOk(status)) throw std::runtime_error(status);
    }
  });
  // The loop ran on the form's own dataset and left it at the end, so the cursor goes back to the
  // first line, even when nothing was written.
  datasetTransactions.First();
  if (!written) return;
  gridInventory.SelectedKey.clear();
  ReloadInventoryLines();
}

// ---- the grid and its sub-tabs

void TfrmPurchasesSalesEdit::gridInventoryJQGridNavAddFunc() {
  if (!DocumentOpen()) return;
  // Leaves the cursor on the new line, which ShowSourceInventory reads below.
  AddInventoryLine();
  tabsInventory.ActivePage = PageIndex(tabsInventory, tabInventoryForm);
  KVRFormEdit.RefreshExtraDatasetGroupNo(3);
  ShowSourceInventory();
}

// Unlike adding and deleting, this asks only for a selected line and not for DocumentOpen, as it
// changes no data.
void TfrmPurchasesSalesEdit::gridInventoryJQGridNavEditFunc() {
  if (gridInventory.SelectedKey.empty()) return;
  tabsInventory.ActivePage = PageIndex(tabsInventory, tabInventoryForm);
  if (!LocateInventoryLine(gridInventory.SelectedKey)) return;
  KVRFormEdit.RefreshExtraDatasetGroupNo(3);
  ShowSourceInventory();
}

// Deletes nothing itself: it checks that the line can be found and the record is not read-only,
// then asks for confirmation.
void TfrmPurchasesSalesEdit::gridInventoryJQGridNavDelFunc() {
  vTmpDeleteRecord.clear();
  if (!DocumentOpen()) return;
  if (!LocateInventoryLine(gridInventory.SelectedKey)) {
    IWCGJQShowMessage.ShowMessage(kNoInventoryLine);
    return;
  }
  if (RecordReadOnly()) return;
  IWCGJQShowMessageDeleteInventory.ShowConfirm();
}

void TfrmPurchasesSalesEdit::DeleteSelectedInventoryLine() {
  // The state of the grid's delete button is enforced here again, so a delete request is refused
  // while the button is disabled.
  for (const auto& b : gridInventory.Buttons)
    if (b.Name == "delete" && !b.Enabled) throw EventRefused("Error: acción no disponible");
  if (!DocumentOpen()) return;
  const std::string id = gridInventory.SelectedKey;
  const bool deleted = WriteWhileOpen([this, &id] {
    TKVRQuery q("DeleteInventoryLine");
    const std::string status = KVRUserSession->ExecuteQuery(
        &q, "DELETE FROM *database*.[purchases_sales_inventory] WHERE [Id]=? AND [Purchases_Sales_Id]=?",
        {id, HeaderId()});
    if (!IsOk(status)) throw std::runtime_error(status);
    // No row is hit when the key is empty, the line is already gone or it belongs to another
    // document. Throwing here keeps the totals step from running.
    if (q.RowsAffected() == 0) throw std::runtime_error(kNoInventoryLine);
    // As after a document line's deletion: the totals, saved.
    gridItemsProviderAfterDelete();
  });
  if (!deleted) return;
  gridInventory.SelectedKey.clear();
  // The header is read again because the totals may have changed, then the lines; edit mode is
  // restored last, after both refreshes.
  KVRFormEdit.Refresh();
  ReloadInventoryLines();
  AlwaysEditMode();
}

void TfrmPurchasesSalesEdit::gridInventoryJQGridNavBeforeRefresh() { ReloadInventoryLines(); }

void TfrmPurchasesSalesEdit::gridInventoryJQGridCustomButtons1ClickButton() {
  if (DocumentOpen()) CloneInventoryLine();
}

void TfrmPurchasesSalesEdit::gridInventoryJQGridCustomButtons3ClickButton() {
  if (DocumentOpen()) IWCGJQShowMessageDeleteAllInventory.ShowConfirm();
}

void TfrmPurchasesSalesEdit::gridInventoryJQGridCustomButtons4ClickButton() {
  if (DocumentOpen()) IWCGJQShowMessageReimportInventory.ShowConfirm();
}

void TfrmPurchasesSalesEdit::tabsInventoryJQTabOptionsSelect() {
  if (tabsInventory.ActivePage == PageIndex(tabsInventory, tabInventoryGrid)) {
    // On return to the grid the line's edits are posted before the reload. Clearing the key makes
    // the next visit to the form without a selection start at the first line.
    PostInventoryLine();
    ReloadInventoryLines();
    gridInventory.SelectedKey.clear();
    return;
  }
  if (!gridInventory.SelectedKey.empty()) {
    if (!LocateInventoryLine(gridInventory.SelectedKey)) return;
  } else {
    ReloadInventoryLines();
    TDataSet& lines = InventoryLines();
    // With no lines the form page has nothing to show, so the user is sent back to the grid.
    if (!lines.Active() || lines.IsEmpty()) {
      ShowInventoryGridTab();
      return;
    }
    lines.First();
    // The key must follow the line shown, since cloning and deleting work from SelectedKey and not
    // from the cursor.
    gridInventory.SelectedKey = FieldText(lines, "Id");
  }
  KVRFormEdit.RefreshExtraDatasetGroupNo(3);
  ShowSourceInventory();
}

// ---- a line's identification from the stock

void TfrmPurchasesSalesEdit::selectIdentificationClick() {
  // The list is filtered by the item of the current document line, so there must be one.
  if (!DocumentOpen() || !datasetTransactions.Active() || datasetTransactions.IsEmpty()) return;
  TfrmTemplateQuery3* list = AssignShowQueryAndSelectForm(selectIdentification, "TfrmIdentificationStockQuery");
  if (!list) return;
  // Only the live rows of the line's item with stock on hand or reserved.
  list->KVRFormQuery.QueryFilter.SetText(IdentificationStockFilterForItem(FieldText(datasetTransactions, "Item_Id")));
}

void TfrmPurchasesSalesEdit::selectIdentificationAfterSelect() { FillIdentification(); }

// Copies the stock row named by the line's Inventory_Stock_Id into the document line and posts it.
// The stock is looked up within the session's company only.
void TfrmPurchasesSalesEdit::FillIdentification() {
  if (!DocumentOpen() || !datasetTransactions.Active() || datasetTransactions.IsEmpty()) return;
  TDataSet& l = datasetTransactions;
  const std::string tag = Name() + " FillIdentification";
  WriteWhileOpen([&] {
    if (!IsEditing(l)) l.Edit();
    TKVRQuery stock("FillIdentification");
    const std::string status = KVRUserSession->OpenDataset(
        &stock, "SELECT * FROM *database*.[inventory_stock] WHERE [Id]=? AND [Company]=?", "", "", tag,
        {FieldText(l, "Inventory_Stock_Id"), KVRUserSession->CompanyId()});
    if (!IsOk(status)) throw std::runtime_error(status);
    // These fields have the same name on both sides, and the stock's text replaces whatever the
    // line held.
    for (const char* f : {"Identification", "Customs", "Customs_Declaration", "Detail_Notes"})
      l.FieldByName(f).SetAsString(FieldText(stock, f));
    // The declaration's day as the short date; a missing one reads as day 0.
    TKVRDateTime day;
    const std::string date = FieldText(stock, "Customs_Declaration_Date");
    char text[16];
    // Only the first ten characters matter: "2024-03-05 00:00:00" becomes "05/03/2024". A shorter
    // or unreadable text takes the other branch.
    if (date.size() >= 10 && std::sscanf(date.c_str(), "%4d-%2d-%2d", &day.Year, &day.Month, &day.Day) == 3)
      std::snprintf(text, sizeof text, "%02d/%02d/%04d", day.Day, day.Month, day.Year);
    else
      std::snprintf(text, sizeof text, "30/12/1899");
    l.FieldByName("Customs_Declaration_Date").SetAsString(text);
    // A cost already on the line wins: with 75 in stock, a line at 80 keeps 80 and a line at 0
    // takes 75.
    if (Num(l, "BaseItem_Unit_Cost_Price") == 0)
      l.FieldByName("BaseItem_Unit_Cost_Price").SetAsFloat(Num(stock, "Unit_Cost_Price"));
    l.Post();
  });
  // Post ends the editing state, so the line is reopened for the user while the document is still
  // open.
  if (DocumentOpen() && !IsEditing(l)) l.Edit();
  lineRows.Reload();
}

void TfrmPurchasesSalesEdit::ApplyProcessStockMode() {
  // With the parameter off, the button and the boxes keep the state they already have.
  if (KVRUserSession->ParametersDatabaseRead("Inventory", "ProcessStock", "off") != "on") return;
  TKVRQuery item("ProcessStockMode");
  const std::string status = KVRUserSession->OpenDataset(
      &item, "SELECT [Inventory_Control] FROM *database*.[items] WHERE [Id]=? AND [Company]=?", "", "",
      Name() + " ProcessStockMode", {FieldText(datasetTransactions, "Item_Id"), KVRUserSession->CompanyId()});
  if (!IsOk(status)) throw std::runtime_error(status);
  const std::string control = FieldText(item, "Inventory_Control");
  // For items with one of these control codes the identification is picked from the stock: the
  // button appears and the boxes are locked. For other items the boxes can be typed in while the
  // document is open.
  const bool fromStock = control == "SER" || control == "PED" || control == "SERPED";
  selectIdentification.Visible = fromStock;
  // The boxes are found by name; one that is absent or is not a TIWEdit is skipped.
  for (const char* box : {"ediItemIdentification", "ediItemCustom", "ediItemCustomsDeclaration", "ediCustomDate"})
    if (auto* e = dynamic_cast<TIWEdit*>(FindComponent(box))) e->ReadOnly = fromStock || !DocumentOpen();
}

}  // namespace kvr

namespace kvr {

void TfrmPurchasesSalesEdit::CalcAmountApportionment(const std::string& basis) {
  // The basis goes into the SELECT as a column name, which cannot be a parameter, so only these
  // two names pass; anything else returns silently.
  if (basis != "Value_Original" && basis != "Quantity_Original") return;
  if (!DocumentOpen()) return;
  // Shares of a subtotal that could not be stored are not written.
  if (!RecalculateDocument() || !DocumentOpen()) return;
  // Empty or unparsable text counts as zero.
  auto money = [](const TDataSet& ds, const std::string& field) {
    TKVRMoney4 m;
    const std::string text = FieldText(ds, field);
    return text.empty() || !TKVRMoney4::TryParse(text, m) ? TKVRMoney4() : m;
  };
  // Read after the recalculation, so it uses the new totals: a subtotal of 1000 with a discount of
  // 100 leaves 900 to share out.
  const TKVRMoney4 net = money(dataset1, "Total_Subtotal") - money(dataset1, "Total_Discount");
  bool noBasis = false;
  WriteWhileOpen([&] {
    TKVRUserSession& s = *KVRUserSession;
    TKVRQuery rows(Name() + " CalcAmountApportionment");
    std::string status = s.OpenDataset(&rows,
                                       "SELECT [Id],[" + basis +
                                           "] AS [Basis] FROM *database*.[purchases_sales_inventory] WHERE "
                                           "[Purchases_Sales_Id]=? AND [Company]=? ORDER BY [Line],[Id]",
                                       "", "", Name() + " CalcAmountApportionment", {HeaderId(), s.CompanyId()});
    if (!IsOk(status)) throw std::runtime_error(status);
    // The two lists run in parallel: shares[i] is later written to the line ids[i], so every row
    // must add to both.
    std::vector<std::string> ids;
    std::vector<TKVRMoney4> bases;
    for (rows.First(); !rows.Eof(); rows.Next()) {
      ids.push_back(FieldText(rows, "Id"));
      bases.push_back(money(rows, "Basis"));
    }
    // A document without inventory lines ends here without the error notice, because noBasis stays
    // false.
    if (ids.empty()) return;
    const std::vector<TKVRMoney4> shares = ProratedShares(net, bases);
    // There are lines but no shares came back. No value is changed, and the flag carries the
    // outcome out of the write so the user is told afterwards.
    if (shares.empty()) {
      noBasis = true;
      return;
    }
    TKVRQuery q(Name() + " CalcAmountApportionment");
    for (size_t i = 0; i < ids.size(); ++i) {
      // The amount is passed as text from the money type, without a detour through a double.
      status = s.ExecuteQuery(&q, "UPDATE *database*.[purchases_sales_inventory] SET [Value]=? WHERE [Id]=?",
                              {shares[i].ToText(), ids[i]});
      if (!IsOk(status)) throw std::runtime_error(status);
    }
  });
  if (noBasis) App().Notify(NotifyKind::Error, "Error: No hay base para prorratear");
  // The inventory tab is shown and its lines reloaded whether shares were written or not.
  if (auto* tab = dynamic_cast<TIWTabPage*>(FindComponent("tabInventory"))) tabsPager.ShowPage(*tab);
  ReloadInventoryLines();
}

}  // namespace kvr
