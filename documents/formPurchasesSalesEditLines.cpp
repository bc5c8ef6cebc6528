// The lines of a document: their maths and the document's totals, adding,
// cloning, opening and deleting lines, the moves between the grid and the
// line form, the defaults an item gives a line and the reconciliation of the
// lines' supplier CFDIs.
#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/foundation/KVR.Money.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "documents/KVRCfdiInDocuments.h"
#include "documents/KVRDocumentMath.h"
#include "documents/KVRDocumentRules.h"
#include "documents/KVRDocumentTypes.h"
#include "documents/PurchasesSalesEditHelpers.h"
#include "documents/formPurchasesSalesEdit.h"
#include "documents/processPurchasesSalesFunctions.h"

namespace kvr {

using namespace web;
using namespace documents_edit;

namespace {

// Used in two ways: shown as a message when deletion is requested, and thrown as the error text
// when the confirmed deletion can't find the row.
constexpr const char* kNoLine = "No se seleccionó el renglon del registro";

}  // namespace

// ---- the line maths and the totals

void TfrmPurchasesSalesEdit::RecalcCurrentLine() {
  // Posts the current line, lets the calculator work on it by Id, then reloads the dataset and
  // returns to the same line. It leaves the dataset out of edit mode, so callers that need editing
  // to go on must call Edit again.
  if (!DocumentOpen()) return;
  if (!datasetTransactions.Active() || datasetTransactions.IsEmpty()) return;
  // Read before the refresh, because the cursor is put back by this Id afterwards.
  const std::string id = FieldText(datasetTransactions, "Id");
  const bool done = WriteWhileOpen([this, &id] {
    // The calculator receives the line's Id and not the dataset, so pending edits are posted
    // first; otherwise the maths would miss them.
    if (IsEditing(datasetTransactions)) datasetTransactions.Post();
    TprocessPurchasesSalesFunctions calc;
    calc.SetKVRUserSession(KVRFormEdit.KVRUserSession());
    // A status that isn't OK is thrown, so the callback can't end as if the line had been
    // calculated.
    if (const std::string status = calc.ItemCalc(id); !IsOk(status)) throw std::runtime_error(status);
  });
  if (!done) return;
  // The grid and the line form show what the maths wrote.
  datasetTransactions.Refresh();
  LocateLine(id);
  lineRows.Reload();
}

void TfrmPurchasesSalesEdit::btnItemCalcJQButtonOptionsClick() {
  if (!DocumentOpen()) return;
  RecalcCurrentLine();
  // The recalculation posted the line, so editing is reopened here for the user to carry on. The
  // conditions are tested again because the state may have changed meanwhile.
  if (DocumentOpen() && datasetTransactions.Active() && !datasetTransactions.IsEmpty() &&
      !IsEditing(datasetTransactions))
    datasetTransactions.Edit();
}

// The order matters: ShowStoredTotals does nothing unless the header is being edited, and
// ReloadInEditState is what reloads it and puts it in that state.
void TfrmPurchasesSalesEdit::CalcDocumentTotals() {
  if (!DocumentOpen()) return;
  ReloadInEditState(dataset1);
  ShowStoredTotals();
}

// Copies the totals from StoredDocumentTotals, looked up by header Id, into the header's fields.
// Nothing is posted here: the values stay pending until the header is posted, as
// gridItemsProviderAfterDelete does.
void TfrmPurchasesSalesEdit::ShowStoredTotals() {
  if (!DocumentOpen() || !IsEditing(dataset1)) return;
  const TKVRDocumentTotals t = StoredDocumentTotals(*KVRUserSession, HeaderId(), Name());
  dataset1.FieldByName("Total_Subtotal").SetAsFloat(t.Total_Subtotal.ToDouble());
  dataset1.FieldByName("Total_Discount").SetAsFloat(t.Total_Discount.ToDouble());
  dataset1.FieldByName("Total_Tax_Sales").SetAsFloat(t.Total_Tax_Sales.ToDouble());
  dataset1.FieldByName("Total_Tax_Retentions").SetAsFloat(t.Total_Tax_Retentions.ToDouble());
  dataset1.FieldByName("Total_Amount").SetAsFloat(t.Total_Amount.ToDouble());
}

// Saves pending edits, refreshes the record and opens it for editing again. Used for both the
// header and the lines; an inactive dataset is left alone, and an empty one or a document that
// isn't open stays out of edit mode.
void TfrmPurchasesSalesEdit::ReloadInEditState(TDataSet& ds) {
  if (!ds.Active()) return;
  if (IsEditing(ds)) {
    const bool written = WriteWhileOpen([this, &ds] {
      // Compared by address: the header is posted through the form, any other dataset directly.
      if (&ds == &dataset1)
        KVRFormEdit.Post();
      else
        ds.Post();
    });
    // If the write didn't go through, stop before Cancel and Refresh, which would throw away what
    // the user typed.
    if (!written) return;
  }
  if (IsEditing(ds)) ds.Cancel();
  ds.Refresh();
  if (DocumentOpen() && !ds.IsEmpty() && !IsEditing(ds)) ds.Edit();
}

// The lines are recalculated before the totals are read, so that the totals shown follow from the
// new line amounts.
void TfrmPurchasesSalesEdit::ReloadDocumentView() {
  RecalculateAllLines();
  CalcDocumentTotals();
  ShowGridTab();
  ShowDocumentTab();
  KVRFormEdit.RefreshExtraDataset(3);
  SetCfdiButtons();
  CheckSumXmls();
}

// ---- the lines dataset

void TfrmPurchasesSalesEdit::ReloadLines() {
  // Pending edits are settled before the reload: dropped when the document isn't open, posted when
  // it is. If that post doesn't go through, the method returns without reloading, so the edits
  // remain in the dataset.
  if (IsEditing(datasetTransactions)) {
    if (!DocumentOpen()) {
      datasetTransactions.Cancel();
    } else if (!WriteWhileOpen([this] { datasetTransactions.Post(); })) {
      return;
    }
  }
  KVRFormEdit.RefreshExtraDataset(2);
  lineRows.Reload();
}

bool TfrmPurchasesSalesEdit::LocateLine(const std::string& id) {
  if (id.empty() || !datasetTransactions.Active()) return false;
  return datasetTransactions.Locate("Id", {id}, TLocateOptions{true, false});
}

long long TfrmPurchasesSalesEdit::NextLineNumber() {
  // After the highest stored line, so that a deletion never lets a number
  // come twice.
  TKVRQuery q("LineNumber");
  const std::string status = KVRUserSession->OpenDataset(
      &q, "SELECT MAX([Line]) AS [Last] FROM *database*.[purchases_sales_detail] WHERE [Purchases_Sales_Id]=?", "",
      "", Name(), {HeaderId()});
  if (!IsOk(status)) throw std::runtime_error(status);
  return static_cast<long long>(Num(q, "Last")) + 1;
}

// Fills the calculated fields of the record at hand from its stored fields, and keeps the Id of
// the last record handled in vLastDetailId.
void TfrmPurchasesSalesEdit::datasetTransactionsCalcFields(TDataSet& ds) {
  const std::string id = FieldText(ds, "Id");
  if (id != vLastDetailId) vLastDetailId = id;
  ds.FieldByName("Item_Description")
      .SetAsString(LineItemDescription(FieldText(ds, "Description"), FieldText(ds, "Full_Description"),
                                       FieldText(ds, "Item_Number")));
  // The descriptions of the current line's group codes, from the list that
  // holds them once the lists are open.
  const bool codes = KVRFormEdit.ExtraDatasets.Count() > 33 && KVRFormEdit.ExtraDatasets.Items(33).Started();
  // The field names are built from the number: for 2, Detail_User_Group_Code2 is looked up and
  // User_Group_Code2_Description receives the result.
  for (int n = 1; n <= 6; ++n) {
    const std::string code = FieldText(ds, "Detail_User_Group_Code" + std::to_string(n));
    ds.FieldByName("User_Group_Code" + std::to_string(n) + "_Description")
        .SetValue(codes && !code.empty() ? KVRFormEdit.LookupValue(33, code, "Item") : TKVRValue::Text(""));
  }
}

// Recalculates the line and posts it if it is still being edited. Having nothing to do counts as
// success, so the result is true when the document isn't open or the lines are inactive.
bool TfrmPurchasesSalesEdit::RecalcAndPostLine() {
  if (!DocumentOpen() || !datasetTransactions.Active()) return true;
  RecalcCurrentLine();
  if (!FieldText(datasetTransactions, "Id").empty() && IsEditing(datasetTransactions))
    return WriteWhileOpen([this] { datasetTransactions.Post(); });
  return true;
}

// Creates a line with its defaults from the header, stores it, then selects it and opens it for
// editing. If the write doesn't go through, the selection and the lists are left as they were.
void TfrmPurchasesSalesEdit::AddLine() {
  if (!DocumentOpen()) return;
  std::string id;
  const bool added = WriteWhileOpen([this, &id] {
    // The line in progress is settled before the next number is read and before Append leaves that
    // record.
    if (IsEditing(datasetTransactions)) RecalcAndPostLine();
    const long long n = NextLineNumber();
    id = KVRUserSession->NewId10();
    // The flag is up only while Append runs. The catch lowers it before rethrowing, so a failed
    // append can't leave it set for later operations.
    FAddingLine = true;
    try {
      datasetTransactions.Append();
    } catch (...) {
      FAddingLine = false;
      throw;
    }
    FAddingLine = false;
    TDataSet& l = datasetTransactions;
    l.FieldByName("Line").SetAsInteger(n);
    // A single space keeps the description from being empty; ItemAfterSelect puts the same value
    // in an empty one.
    l.FieldByName("Description").SetAsString(" ");
    l.FieldByName("Purchases_Sales_Id").SetAsString(HeaderId());
    l.FieldByName("Quantity").SetAsInteger(1);
    std::string company = FieldText(dataset1, "Company");
    l.FieldByName("Company").SetAsString(company.empty() ? KVRUserSession->CompanyId() : company);
    // If the record already has an Id after Append, that one wins and replaces the generated one
    // in the local variable, because the selection and LocateLine below must use the Id that was
    // stored.
    if (FieldText(l, "Id").empty())
      l.FieldByName("Id").SetAsString(id);
    else
      id = FieldText(l, "Id");
    // Each pair is line field, then header field. An empty header value is skipped, so it doesn't
    // overwrite what the new record already holds.
    for (const auto& [line, header] : {std::pair{"Auxiliary_Contact_Id", "Customer_Supplier_Contact_Legal_Entity_Id"},
                                       std::pair{"Auxiliary_Business_Unit_Id", "Business_Unit_Id"},
                                       std::pair{"Auxiliary_Project_Id", "Project_Id"},
                                       std::pair{"Auxiliary_Cost_Center_Id", "Cost_Center_Id"}})
      if (const std::string v = FieldText(dataset1, header); !v.empty()) l.FieldByName(line).SetAsString(v);
    // Currency and exchange are copied as raw values, unlike the fields above, so an empty header
    // value is carried over too.
    l.FieldByName("BaseItem_Currency_Id").SetValue(dataset1.FieldByName("Currency_Id").Value());
    l.FieldByName("BaseItem_Currency_Exchange").SetValue(dataset1.FieldByName("Currency_Exchange").Value());
    l.Post();
  });
  if (!added) return;
  KVRFormEdit.RefreshExtraDataset(2);
  lineRows.Reload();
  // Must be set by now: gridItemsJQGridNavAddFunc finds the new line through SelectedKey after
  // AddLine returns.
  gridItems.SelectedKey = id;
  LocateLine(id);
  for (int g : {21, 22, 23}) KVRFormEdit.RefreshExtraDatasetGroupNo(g);
  KVRFormEdit.RefreshExtraDataset(33);
  if (DocumentOpen() && !IsEditing(datasetTransactions)) datasetTransactions.Edit();
}

// ---- the grid

void TfrmPurchasesSalesEdit::gridItemsJQGridNavAddFunc() {
  if (!DocumentOpen()) return;
  AddLine();
  ShowLineTab(tabForm);
  LineTabLists(tabForm);
  // The line is located again because showing the tab and refreshing its lists may have moved the
  // cursor.
  if (LocateLine(gridItems.SelectedKey) && DocumentOpen() && !IsEditing(datasetTransactions))
    datasetTransactions.Edit();
}

// Also serves a document that isn't open: the line is located and shown, but edit mode is entered
// only when DocumentOpen allows it.
void TfrmPurchasesSalesEdit::gridItemsJQGridNavEditFunc() {
  if (gridItems.SelectedKey.empty()) return;
  ShowLineTab(tabForm);
  if (!LocateLine(gridItems.SelectedKey)) return;
  LineTabLists(tabForm);
  if (DocumentOpen() && !IsEditing(datasetTransactions)) datasetTransactions.Edit();
}

void TfrmPurchasesSalesEdit::gridItemsJQGridNavDelFunc() {
  // Cleared first, so that an Id remembered for an earlier question the user declined can't be
  // applied to this deletion.
  vTmpDeleteRecord.clear();
  if (!DocumentOpen()) return;
  ShowGridTab();
  // ReloadLines posts the pending edits and refreshes, so the selected line has to be located
  // afterwards.
  if (IsEditing(datasetTransactions)) ReloadLines();
  if (!LocateLine(gridItems.SelectedKey)) {
    IWCGJQShowMessage.ShowMessage(kNoLine);
    return;
  }
  if (RecordReadOnly()) return;
  // On lines of this type the line's Id is also the Id of its row in activities_history. It is
  // kept now because the line will be gone when gridItemsProviderAfterDelete needs it.
  if (FieldText(datasetTransactions, "Line_Type_Code") == "AcHi") vTmpDeleteRecord = FieldText(datasetTransactions, "Id");
  IWCGJQShowMessageDeleteLine.ShowConfirm();
}

// Runs the deletion once confirmed. The state is checked afresh, since the button, the document or
// the line may have changed since the question was shown.
void TfrmPurchasesSalesEdit::DeleteSelectedLine() {
  // The answer counts only while deleting is still offered.
  for (const auto& b : gridItems.Buttons)
    if (b.Name == "delete" && !b.Enabled) throw EventRefused("Error: acción no disponible");
  if (!DocumentOpen()) return;
  const std::string id = gridItems.SelectedKey;
  const bool deleted = WriteWhileOpen([this, &id] {
    // Edits to a line about to disappear are dropped, not posted.
    if (IsEditing(datasetTransactions)) datasetTransactions.Cancel();
    if (!LocateLine(id)) throw std::runtime_error(kNoLine);
    datasetTransactions.Delete();
    // Called inside the same callback, so a failure while releasing the activity or updating the
    // totals also counts as a failure of the deletion.
    gridItemsProviderAfterDelete();
  });
  if (!deleted) return;
  gridItems.SelectedKey.clear();
  // The whole form is refreshed, not just the lines, because the deletion changed the header's
  // totals as well.
  KVRFormEdit.Refresh();
  lineRows.Reload();
  AlwaysEditMode();
}

void TfrmPurchasesSalesEdit::gridItemsProviderAfterDelete() {
  if (!DocumentOpen()) return;
  if (!vTmpDeleteRecord.empty()) {
    // The activity can be sent to a shipment again.
    TKVRQuery a("ReleaseActivity");
    const std::string status = KVRUserSession->ExecuteQuery(
        &a,
        "UPDATE *database*.[activities_history] SET [Sales_Order_Id]='' WHERE [Id]=? AND [Company]=? AND "
        "[Sales_Order_Id]=?",
        {vTmpDeleteRecord, KVRUserSession->CompanyId(), HeaderId()});
    if (!IsOk(status)) throw std::runtime_error(status);
    // Forgotten once released, so the next deletion doesn't repeat the update for this activity.
    vTmpDeleteRecord.clear();
  }
  CalcDocumentTotals();
  // CalcDocumentTotals leaves the new totals as pending edits of the header; this post is what
  // stores them.
  KVRFormEdit.Post();
}

void TfrmPurchasesSalesEdit::gridItemsJQGridCustomButtons1ClickButton() { CloneLine(); }

// Copies the selected line into a new record with its own Id and line number, then selects the
// copy and opens it for editing.
void TfrmPurchasesSalesEdit::CloneLine() {
  if (!DocumentOpen() || gridItems.SelectedKey.empty()) return;
  // Pending edits are stored first, so the copy is taken from the line as saved; the reload is why
  // the line is located after it.
  if (IsEditing(datasetTransactions)) ReloadLines();
  if (!LocateLine(gridItems.SelectedKey)) return;
  const std::string id = KVRUserSession->NewId10();
  const bool sales = IsSales();
  const bool cloned = WriteWhileOpen([this, &id, sales] {
    const long long n = NextLineNumber();
    TKVRQuery copy("CloneLine");
    // The query asks for the newly generated Id, which no line has yet. It returns no rows but
    // does bring the table's columns, giving an empty set to append the copy to.
    const std::string status = KVRUserSession->OpenDataset(
        &copy, "SELECT * FROM *database*.[purchases_sales_detail] WHERE [Id]=?", "", "", Name() + " Clone", {id});
    if (!IsOk(status)) throw std::runtime_error(status);
    copy.Append();
    copy.FieldByName("Line").SetAsInteger(n);
    copy.FieldByName("Id").SetAsString(id);
    // The columns to copy depend on whether this is a sales document. They are written after Line
    // and Id, so neither of those may be in the list or the original's value would replace the new
    // one.
    for (const auto& column : CloneLineColumns(sales))
      copy.FieldByName(column).SetValue(datasetTransactions.FieldByName(column).Value());
    copy.Post();
  });
  if (!cloned) return;
  KVRFormEdit.RefreshExtraDataset(2);
  lineRows.Reload();
  gridItems.SelectedKey = id;
  if (LocateLine(id)) {
    ShowLineTab(tabForm);
    LineTabLists(tabForm);
  }
  if (DocumentOpen() && !datasetTransactions.IsEmpty() && !IsEditing(datasetTransactions)) datasetTransactions.Edit();
}

void TfrmPurchasesSalesEdit::gridItemsJQGridCustomButtons3ClickButton() {
  if (!DocumentOpen()) return;
  IWCGJQShowMessageDeleteAll.ShowConfirm();
}

void TfrmPurchasesSalesEdit::DeleteAllLines() {
  if (!DocumentOpen()) return;
  const bool deleted = WriteWhileOpen([this] {
    if (IsEditing(datasetTransactions)) datasetTransactions.Cancel();
    // Going back to the first record on each pass makes the loop independent of where the cursor
    // lands after a deletion; it ends when the dataset is empty.
    while (datasetTransactions.Active() && !datasetTransactions.IsEmpty()) {
      datasetTransactions.First();
      datasetTransactions.Delete();
    }
  });
  if (!deleted) return;
  gridItems.SelectedKey.clear();
  KVRFormEdit.RefreshExtraDataset(2);
  lineRows.Reload();
}

// ---- the line sub-tabs

void TfrmPurchasesSalesEdit::LineTabLists(TIWTabPage& tab) {
  if (&tab == &tabForm) {
    ApplyEditCostSecurity();
    KVRFormEdit.RefreshExtraDatasetGroupNo(21);
  } else if (&tab == &tabGL) {
    KVRFormEdit.RefreshExtraDatasetGroupNo(22);
  } else if (&tab == &tabItemSAT) {
    KVRFormEdit.RefreshExtraDatasetGroupNo(23);
  } else if (&tab == &tabDetailUserFields) {
    KVRFormEdit.RefreshExtraDataset(33);
  } else if (&tab == &tabCustomIdentification) {
    KVRFormEdit.RefreshExtraDataset(8);
  }
  ApplyProcessStockMode();
  ActivityLineLocks();
}

void TfrmPurchasesSalesEdit::ActivityLineLocks() {
  // A shipment's line made from an activity keeps what the activity says.
  const bool activity =
      FieldText(dataset1, "Type_Code") == "SS" && FieldText(datasetTransactions, "Line_Type_Code") == "AcHi";
  // Set in both directions, so moving from a locked line to an ordinary one enables these controls
  // again. A name that isn't found is skipped.
  for (const char* name : {"ddwDetailsItems", "ddwDetailCurrency"})
    if (auto* c = FindComponent(name)) c->Enabled = !activity;
  for (const char* name : {"ediItemDescription", "ediDetail_User_Field1", "ediDetail_User_Field2",
                           "ediDetail_User_Date1", "memDetail_Notes"})
    if (auto* e = dynamic_cast<TIWEdit*>(FindComponent(name))) e->ReadOnly = activity || !DocumentOpen();
  // This part only locks. For other lines the read-only state of quantity and amount is left as it
  // was set elsewhere.
  if (activity)
    for (const char* name : {"ediItemQty", "ediItemAmount"})
      if (auto* e = dynamic_cast<TIWEdit*>(FindComponent(name))) e->ReadOnly = true;
}

// Handles three moves: back to the grid, from the grid to a line tab, and between line tabs.
// vLastTabItem tells the last two apart and is updated when a move completes.
void TfrmPurchasesSalesEdit::tabsItemsJQTabOptionsSelect() {
  const auto pages = tabsItems.Pages();
  // An active page of -1 becomes a huge number in this cast, so the bounds test below rejects it
  // too.
  const auto at = static_cast<size_t>(tabsItems.ActivePage);
  auto* selected = at < pages.size() ? dynamic_cast<TIWTabPage*>(pages[at]) : nullptr;
  if (!selected) return;
  // With no earlier tab recorded, the first selection is treated as coming from the grid.
  if (!vLastTabItem) vLastTabItem = &tabItemsGrid;
  if (selected == &tabItemsGrid) {
    // The line is calculated and saved before the reload, and the selection is cleared, so opening
    // a line tab next without picking a row starts at the first line.
    RecalcAndPostLine();
    ReloadLines();
    gridItems.SelectedKey.clear();
    vLastTabItem = selected;
    return;
  }
  if (vLastTabItem == &tabItemsGrid) {
    // A selected row is opened; without one, the first line is taken and becomes the selection. If
    // there are no lines at all, the user is sent back to the grid and vLastTabItem stays on it.
    if (!gridItems.SelectedKey.empty()) {
      ReloadLines();
      if (LocateLine(gridItems.SelectedKey) && DocumentOpen()) datasetTransactions.Edit();
    } else {
      ReloadLines();
      if (datasetTransactions.IsEmpty()) {
        ShowGridTab();
        return;
      }
      datasetTransactions.First();
      gridItems.SelectedKey = FieldText(datasetTransactions, "Id");
      if (DocumentOpen()) datasetTransactions.Edit();
    }
  } else if (DocumentOpen() && !datasetTransactions.IsEmpty() && !IsEditing(datasetTransactions)) {
    datasetTransactions.Edit();
  }
  LineTabLists(*selected);
  vLastTabItem = selected;
}

// ---- the item of a line

void TfrmPurchasesSalesEdit::ddwDetailsItemsJQDropDownOptionsChange() {
  ItemAfterSelect();
  // ItemAfterSelect can leave the line with pending values; this posts and reloads them before the
  // lists that depend on the item are refreshed.
  ReloadInEditState(datasetTransactions);
  KVRFormEdit.RefreshExtraDatasetGroupNo(21);
  KVRFormEdit.RefreshExtraDatasetGroupNo(22);
  ApplyEditCostSecurity();
  ApplyProcessStockMode();
}

// Replaces the line's defaults with those of the chosen item: currency, price, SAT keys, taxes and
// account. The header's contact supplies the price level. The contact and the item are read before
// the write starts, so a failure there changes nothing in the line.
void TfrmPurchasesSalesEdit::ItemAfterSelect() {
  if (!DocumentOpen() || !datasetTransactions.Active() || datasetTransactions.IsEmpty()) return;
  TKVRUserSession& s = *KVRUserSession;
  TDataSet& l = datasetTransactions;
  const std::string tag = Name() + " ItemAfterSelect";
  const std::string type = FieldText(dataset1, "Type_Code");
  TKVRQuery contact("ItemContact"), item("Item");
  std::string status = s.OpenDataset(
      &contact, "SELECT [Sales_Price_Level] FROM *database*.[contacts_legal_entities] WHERE [Id]=? AND [Company]=?",
      "", "", tag, {FieldText(dataset1, "Customer_Supplier_Contact_Legal_Entity_Id"), s.CompanyId()});
  if (!IsOk(status)) throw std::runtime_error(status);
  std::string level = FieldText(contact, "Sales_Price_Level");
  // A contact that isn't found or has no level is priced at level A.
  if (level.empty()) level = "A";
  status = s.OpenDataset(&item, "SELECT * FROM *database*.[items] WHERE [Id]=? AND [Company]=?", "", "", tag,
                         {FieldText(l, "Item_Id"), s.CompanyId()});
  if (!IsOk(status)) throw std::runtime_error(status);
  auto take = [&](const char* lineField, const std::string& itemField) {
    // As the item holds it, empty included: an item without taxes clears them.
    const TField* f = item.IsEmpty() ? nullptr : item.FindField(itemField);
    l.FieldByName(lineField).SetValue(f ? f->Value() : TKVRValue::Null());
  };
  WriteWhileOpen([&] {
    // Earlier edits are stored first, and the defaults then go into a fresh edit.
    if (IsEditing(l)) l.Post();
    l.Edit();
    // A purchase line read from a supplier's CFDI keeps what the CFDI says.
    if (!IsSalesDocument(type) && !FieldText(l, "SAT_Cfdi_UUID").empty()) {
      take("Auxiliary_Account_Id", ItemAccountColumn(type));
      l.Post();
      l.Edit();
      return;
    }
    // The currency is the item's own, or failing that the one of the header's company. If neither
    // has one, the line's currency is cleared, so the previous item's doesn't stay behind.
    std::string currency = item.IsEmpty() ? std::string() : FieldText(item, "Currency_Id");
    if (currency.empty()) {
      TKVRQuery le("ItemCompany");
      const std::string st = s.OpenDataset(&le, "SELECT [Currency_Id] FROM *database*.[legal_entities] WHERE [Id]=?",
                                           "", "", tag, {FieldText(dataset1, "Company")});
      if (!IsOk(st)) throw std::runtime_error(st);
      currency = FieldText(le, "Currency_Id");
    }
    if (currency.empty())
      l.FieldByName("BaseItem_Currency_Id").Clear();
    else
      l.FieldByName("BaseItem_Currency_Id").SetAsString(currency);
    // For documents of this source type the line keeps the exchange it already has.
    if (FieldText(dataset1, "Ext_Source_Type") != "In133") {
      KVRFormEdit.RefreshExtraDataset(22);
      UpdateLineExchange();
    }
    // Only a zero quantity is replaced: 0 becomes 1, while 5 stays 5.
    if (Num(l, "Quantity") == 0) l.FieldByName("Quantity").SetAsInteger(1);
    if (FieldText(l, "Description").empty()) l.FieldByName("Description").SetAsString(" ");
    // Without a price column for this document type and level, the line's price is kept; with one,
    // the item's value is taken even if empty.
    if (const std::string price = ItemPriceColumn(type, level); !price.empty()) take("BaseItem_Unit_Cost_Price", price);
    take("SAT_ClaveProdServ", "SAT_ClaveProdServ_Id");
    take("Document_Tax_Sales1_Id", "Tax_Sales1_Id");
    take("Document_Tax_Sales2_Id", "Tax_Sales2_Id");
    take("Document_Tax_Retention1_Id", "Tax_Retention1_Id");
    take("Document_Tax_Retention2_Id", "Tax_Retention2_Id");
    if (const std::string account = ItemAccountColumn(type); !account.empty()) take("Auxiliary_Account_Id", account);
    // The unit key is reached in two steps: the item names its measurement, and the measurement
    // holds the SAT key. If either is missing, the line's key becomes null.
    TKVRQuery unit("ItemUnit");
    const std::string st =
        s.OpenDataset(&unit, "SELECT [SAT_ClaveUnidad_Id] FROM *database*.[measurements] WHERE [Id]=? AND [Company]=?",
                      "", "", tag, {FieldText(item, "Measurement_Id"), s.CompanyId()});
    if (!IsOk(st)) throw std::runtime_error(st);
    const TField* key = unit.IsEmpty() ? nullptr : unit.FindField("SAT_ClaveUnidad_Id");
    l.FieldByName("SAT_ClaveUnidad").SetValue(key ? key->Value() : TKVRValue::Null());
    // Must come last: it posts the line and calculates from what is stored, so a value set after
    // it would not be in the amounts.
    RecalcCurrentLine();
  });
  ApplyEditCostSecurity();
}

// ---- the lines' CFDIs

void TfrmPurchasesSalesEdit::CheckCFDIs() {
  if (!DocumentOpen()) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string tag = Name() + ":Check CFDIs";
  WriteWhileOpen([&] {
    if (IsEditing(datasetTransactions)) datasetTransactions.Post();
    TKVRQuery lines("CheckCFDIs");
    std::string status = s.OpenDataset(
        &lines, "SELECT * FROM *database*.[purchases_sales_detail] WHERE [Purchases_Sales_Id]=? ORDER BY [Line], [Id]",
        "", "", tag, {HeaderId()});
    if (!IsOk(status)) throw std::runtime_error(status);
    auto clear = [&lines] {
      for (const char* f : {"SAT_Cfdi_UUID", "SAT_Cfdi_Id", "SAT_Cfdi_TaxId"}) lines.FieldByName(f).Clear();
    };
    for (lines.First(); !lines.Eof(); lines.Next()) {
      const std::string uuid = FieldText(lines, "SAT_Cfdi_UUID");
      // Lines that already have a register Id skip the search and go straight to the check against
      // other documents.
      if (!uuid.empty() && FieldText(lines, "SAT_Cfdi_Id").empty()) {
        // A UUID of the company's own register only.
        TKVRQuery found("CheckCFDIsRegister");
        status = s.OpenDataset(&found,
                               "SELECT [Id], [Sender_TaxId] FROM *database*.[electronic_invoice] WHERE [UUID]=? AND "
                               "[Company]=? ORDER BY [Id]",
                               "", "", tag, {uuid, s.CompanyId()});
        if (!IsOk(status)) throw std::runtime_error(status);
        lines.Edit();
        if (found.IsEmpty()) {
          // A UUID that isn't in the register is removed from the line together with the other two
          // fields.
          clear();
        } else {
          // If several register rows share the UUID, the one with the lowest Id is taken,
          // following the query's order.
          lines.FieldByName("SAT_Cfdi_Id").SetAsString(FieldText(found, "Id"));
          lines.FieldByName("SAT_Cfdi_TaxId").SetValue(found.FieldByName("Sender_TaxId").Value());
        }
        lines.Post();
      }
      // Read again from the record, so a link made just above is checked as well.
      if (const std::string cfdi = FieldText(lines, "SAT_Cfdi_Id"); !cfdi.empty()) {
        // A received CFDI supports the lines of one document only.
        TKVRQuery other("CheckCFDIsOther");
        status = s.OpenDataset(&other,
                               "SELECT MIN([Id]) AS [Found] FROM *database*.[purchases_sales_detail] WHERE "
                               "[SAT_Cfdi_Id]=? AND [Purchases_Sales_Id]<>?",
                               "", "", tag, {cfdi, HeaderId()});
        if (!IsOk(status)) throw std::runtime_error(status);
        // MIN returns one row even when nothing matches, with a null value, so the test is on the
        // text and not on IsEmpty. When another document has the CFDI, this document's line gives
        // it up and the other one is left alone.
        if (!FieldText(other, "Found").empty()) {
          lines.Edit();
          clear();
          lines.Post();
        }
      }
    }
  });
  KVRFormEdit.RefreshExtraDataset(2);
  lineRows.Reload();
}

// Adds up the CFDIs linked to this document's lines, each counted once: three lines sharing a CFDI
// of 100.00 add 100.00, not 300.00.
void TfrmPurchasesSalesEdit::CheckSumXmls() {
  TKVRQuery q("CheckSumXmls");
  const std::string status = KVRUserSession->OpenDataset(
      &q,
      "SELECT SUM(E.[Total_Amount]) AS [Total] FROM *database*.[electronic_invoice] E WHERE E.[Company]=? AND E.[Id] "
      "IN (SELECT DISTINCT D.[SAT_Cfdi_Id] FROM *database*.[purchases_sales_detail] D WHERE "
      "D.[Purchases_Sales_Id]=?)",
      "", "", Name() + "-Check sum xmls", {KVRUserSession->CompanyId(), HeaderId()});
  TKVRMoney4 sum;
  // A failed query isn't thrown here; the sum keeps its initial value. The same happens when no
  // CFDI is linked, because SUM over no rows is null and the text is empty.
  if (IsOk(status)) {
    const std::string text = FieldText(q, "Total");
    // The text is parsed first to keep the decimals exact; the floating-point value serves only
    // when the text can't be parsed.
    if (!text.empty() && !TKVRMoney4::TryParse(text, sum)) sum = TKVRMoney4::FromDouble(Num(q, "Total"));
  }
  // Shown as the totals beside it are.
  ediSUMSMLs.Text = DocumentAmountText(sum.ToText());
}

}  // namespace kvr
