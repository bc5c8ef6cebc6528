// The document's related CFDIs (list 5, page "SAT", "Complementos",
// "CFDIs Relacionados"): the grid, the "CFDI" tab with the choice among the
// CFDIs the company issued to the document's contact (list 35, by the
// contact's tax id, bound as a value), and their add, edit and delete, each
// written while the stored document is below Status 10.
#include <stdexcept>

#include "core/data/KVR.Database0.h"
#include "core/forms/KVRBusinessKit.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "documents/PurchasesSalesEditHelpers.h"
#include "documents/formPurchasesSalesEdit.h"

namespace kvr {

using namespace web;

namespace {
// ShowRelatedTab and the tab handler compare these two names with each page's Name(), so they must
// stay equal to the names the pages are created with.
constexpr const char* kRelatedGrid = "TabCFDIsRelacionados";
constexpr const char* kRelatedForm = "TabCFDI";
constexpr const char* kNoRowSelected = "No se seleccionó el renglon del registro";
}  // namespace

// Builds the controls once and wires their events. The handlers below look up the tab strip, the
// grid and the confirmation box again by the names given here, so renaming a component means
// renaming it there too.
void TfrmPurchasesSalesEdit::BuildRelatedCfdis(TIWTabPage& page) {
  auto& box = AddGroup(page, "grpCFDIs", "CFDIs");
  auto& tabs = Add<TIWTabs>("TabRelacionadosGrid", &box);
  auto& gridPage = Add<TIWTabPage>(kRelatedGrid, &tabs);
  gridPage.Caption = "Cuadrícula";
  auto& formPage = Add<TIWTabPage>(kRelatedForm, &tabs);
  formPage.Caption = "CFDI";
  tabs.OnChange = [this] { TabRelacionadosGridJQTabOptionsSelect(); };

  auto& grid = Add<TIWGrid>("GridRelacionados", &gridPage);
  grid.ShowSearch = false;
  grid.Source = &relatedRows;
  GridColumn folio{"Folio", "Folio", 100};
  folio.RightAligned = true;
  grid.Columns = {{"Serie", "Serie", 80}, folio, {"datetime", "Fecha"}, {"Receptor", "Receptor", 200},
                  AmountColumn("Total", "Total"), {"Moneda", "Moneda"}, {"uuid", "uuid"}, {"Id", "Id", 70}};
  // Runs after the column list is assigned, because it changes the stored copies, folio's
  // included.
  for (auto& c : grid.Columns) c.Sortable = c.Searchable = false;
  grid.Buttons = {{"add", "", "plus", "Agregar registro"},
                  {"edit", "", "pencil", "Editar Registro"},
                  {"delete", "", "trash", "Borrar registro"},
                  {"refresh", "", "arrow-clockwise", "Recargar datos"}};
  grid.OnButtonClick = [this](const std::string& b) {
    if (b == "add") GridRelacionadosJQGridNavAddFunc();
    if (b == "edit") GridRelacionadosJQGridNavEditFunc();
    if (b == "delete") GridRelacionadosJQGridNavDelFunc();
    // Reloading cancels an edit in progress, so a value not yet posted is dropped.
    if (b == "refresh") ReloadRelated();
  };
  // "edit" is not listed here; its handler tests DocumentOpen itself.
  WritingGridButtons(grid, {"add", "delete"});
  auto& confirm = Add<TIWMessageBox>("IWCGJQShowMessageDeleteRelated", &page);
  confirm.Text = "¿Desea borrar el renglón seleccionado?";
  confirm.OkCaption = "Borrar";
  confirm.OnConfirm = [this] { DeleteSelectedRelated(); };

  auto& cfdi = AddGroup(formPage, "grpCfdiRelacionado", "Cfdi Relacionado");
  auto& choice = ListDropDown(cfdi, "ddwCfdiRelacionado", "electronic_invoice_id", "Cfdi Relacionado", 35,
                              "CfdiDesc", ListSource(5));
  // The same minimum of three characters is tested again in
  // ddwCfdiRelacionadoDataLinkFilterDataSet; change both together.
  choice.MinimumInputLength = 3;
  // A choice is stored at once, in the document's guarded write.
  choice.OnChange = [this] {
    TDataSet& rows = *ListDataset(5);
    // Only a row in edit can take the choice. The add, edit and tab handlers are what put it in
    // edit.
    if (!IsEditing(rows)) return;
    if (!DocumentOpen()) {
      rows.Cancel();
      return;
    }
    // Read before the post, because ReloadRelated fetches the list again and the cursor must then
    // be put back on this row.
    const std::string id = FieldText(rows, "Id");
    if (WriteWhileOpen([&rows] { rows.Post(); })) {
      ReloadRelated();
      LocateRelated(id);
    }
  };
  BindText(cfdi, "ediRelSerie", "Serie", "Serie / Folio", ListSource(5));
  BindText(cfdi, "ediRelFolio", "Folio", "", ListSource(5));
  BindText(cfdi, "ediRelDateTime", "datetime", "Fecha", ListSource(5));
  BindText(cfdi, "ediRelReceptor", "Receptor", "Receptor", ListSource(5));
  BindText(cfdi, "ediRelTotal", "Total", "Total", ListSource(5));
  BindText(cfdi, "ediRelMoneda", "Moneda", "Moneda", ListSource(5));
}

// Moves list 5 to the row with this Id and tells whether it is there. An empty id or a closed list
// gives false. When the cursor is already on the row nothing moves, so an edit in progress on it
// is not disturbed.
bool TfrmPurchasesSalesEdit::LocateRelated(const std::string& id) {
  TDataSet& rows = *ListDataset(5);
  if (id.empty() || !rows.Active()) return false;
  if (FieldText(rows, "Id") == id) return true;
  return rows.Locate("Id", {id}, TLocateOptions{});
}

// Cancels a pending edit before fetching list 5 again, so callers that want to keep typed values
// must post first. The grid's rows are reloaded last, once the list is fresh.
void TfrmPurchasesSalesEdit::ReloadRelated() {
  TDataSet& rows = *ListDataset(5);
  if (IsEditing(rows)) rows.Cancel();
  KVRFormEdit.RefreshExtraDataset(5);
  relatedRows.Reload();
}

// Makes the page with this name active; an unknown name leaves the active page as it is.
void TfrmPurchasesSalesEdit::ShowRelatedTab(const std::string& name) {
  auto* tabs = dynamic_cast<TIWTabs*>(FindComponent("TabRelacionadosGrid"));
  if (!tabs) return;
  const auto pages = tabs->Pages();
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i]->Name() == name) tabs->ActivePage = static_cast<int>(i);
}

// Stores the new row at once with a NULL CFDI; the CFDI is filled in later by the drop-down's
// OnChange. The Id is made before the insert so that the row can be selected and located after the
// reload.
void TfrmPurchasesSalesEdit::AddRelatedCfdi() {
  if (!DocumentOpen() || !KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string id = s.NewId10();
  // The row takes the document's company, and the session's only when the document has none
  // loaded.
  std::string company = FieldText(dataset1, "Company");
  if (company.empty()) company = s.CompanyId();
  const bool added = WriteWhileOpen([&] {
    TKVRQuery q("AddRelatedCfdi");
    const std::string status = s.ExecuteQuery(
        &q,
        "INSERT INTO *database*.[purchases_sales_master_sat_cfdirelacionados] ([Id],[purchases_sales_id],"
        "[electronic_invoice_id],[company]) VALUES (?,?,NULL,?)",
        {id, HeaderId(), company});
    // ExecuteQuery returns its failure as text and this callback returns nothing, so an exception
    // is how the failure leaves it.
    if (!IsOk(status)) throw std::runtime_error(status);
  });
  if (!added) return;
  ReloadRelated();
  auto& grid = *dynamic_cast<TIWGrid*>(FindComponent("GridRelacionados"));
  grid.SelectedKey = id;
  // The row is left in edit because the choice handler ignores changes to a row that is not.
  if (LocateRelated(id) && DocumentOpen()) ListDataset(5)->Edit();
}

void TfrmPurchasesSalesEdit::GridRelacionadosJQGridNavAddFunc() {
  if (!DocumentOpen()) return;
  AddRelatedCfdi();
  ShowRelatedTab(kRelatedForm);
  // The choices are fetched again after the new row is selected and its tab shown.
  KVRFormEdit.RefreshExtraDataset(35);
}

// Does nothing without a selected row, unlike delete, which shows a message. A row already in edit
// is left as it is.
void TfrmPurchasesSalesEdit::GridRelacionadosJQGridNavEditFunc() {
  if (!DocumentOpen()) return;
  auto& grid = *dynamic_cast<TIWGrid*>(FindComponent("GridRelacionados"));
  if (grid.SelectedKey.empty()) return;
  ShowRelatedTab(kRelatedForm);
  KVRFormEdit.RefreshExtraDataset(35);
  if (LocateRelated(grid.SelectedKey) && !IsEditing(*ListDataset(5))) ListDataset(5)->Edit();
}

void TfrmPurchasesSalesEdit::GridRelacionadosJQGridNavDelFunc() {
  if (!DocumentOpen()) return;
  auto& grid = *dynamic_cast<TIWGrid*>(FindComponent("GridRelacionados"));
  // An empty key also fails here, so the message covers both no selection and a row that has gone
  // from the list.
  if (!LocateRelated(grid.SelectedKey)) {
    IWCGJQShowMessage.ShowMessage(kNoRowSelected);
    return;
  }
  if (RecordReadOnly()) return;
  // This only asks; the row is deleted in DeleteSelectedRelated, which the box calls on
  // confirmation.
  dynamic_cast<TIWMessageBox*>(FindComponent("IWCGJQShowMessageDeleteRelated"))->ShowConfirm();
}

// The confirmation comes as a later event, so the button's state and the document's status are
// tested again before deleting.
void TfrmPurchasesSalesEdit::DeleteSelectedRelated() {
  auto& grid = *dynamic_cast<TIWGrid*>(FindComponent("GridRelacionados"));
  for (const auto& b : grid.Buttons)
    if (b.Name == "delete" && !b.Enabled) throw EventRefused("Error: acción no disponible");
  if (!DocumentOpen()) return;
  const std::string id = grid.SelectedKey;
  // The DELETE also names the document, so a key belonging to another document removes nothing.
  const bool deleted = WriteWhileOpen([this, &id] {
    TKVRQuery q("DeleteRelatedCfdi");
    const std::string status = KVRUserSession->ExecuteQuery(
        &q, "DELETE FROM *database*.[purchases_sales_master_sat_cfdirelacionados] WHERE [Id]=? AND "
            "[purchases_sales_id]=?",
        {id, HeaderId()});
    if (!IsOk(status)) throw std::runtime_error(status);
    // As after a line's deletion: the totals, saved.
    gridItemsProviderAfterDelete();
  });
  // The selection is cleared only after a successful delete; the list is reloaded either way.
  if (deleted) grid.SelectedKey.clear();
  ReloadRelated();
}

// Runs on a tab change. Going to the grid stores or drops the pending edit and reloads; going to
// "CFDI" needs a selected row and puts it in edit.
void TfrmPurchasesSalesEdit::TabRelacionadosGridJQTabOptionsSelect() {
  auto* tabs = dynamic_cast<TIWTabs*>(FindComponent("TabRelacionadosGrid"));
  auto& grid = *dynamic_cast<TIWGrid*>(FindComponent("GridRelacionados"));
  if (!tabs) return;
  const auto pages = tabs->Pages();
  // A negative page index becomes a very large size_t, so -1 fails the range test below and counts
  // as the grid page.
  const auto at = static_cast<size_t>(tabs->ActivePage);
  const std::string shown = at < pages.size() ? pages[at]->Name() : std::string(kRelatedGrid);
  TDataSet& rows = *ListDataset(5);
  if (shown == kRelatedGrid) {
    // ReloadRelated would cancel this edit, so it is posted first while the document is open.
    if (IsEditing(rows)) {
      if (DocumentOpen())
        WriteWhileOpen([&rows] { rows.Post(); });
      else
        rows.Cancel();
    }
    ReloadRelated();
    return;
  }
  // With no row selected there is nothing to edit, so the grid page is shown again.
  if (grid.SelectedKey.empty()) {
    ShowRelatedTab(kRelatedGrid);
    return;
  }
  KVRFormEdit.RefreshExtraDataset(35);
  if (LocateRelated(grid.SelectedKey) && DocumentOpen() && !IsEditing(rows)) rows.Edit();
}

void TfrmPurchasesSalesEdit::ddwCfdiRelacionadoDataLinkFilterDataSet(Component* Sender, TDataSet*,
                                                                     std::string& ATerm) {
  if (!DocumentOpen()) return;
  // Returning here skips the search. With "AB" the notice asks for 3 - 2 = 1 more; an empty term
  // gets no notice.
  if (ATerm.size() < 3) {
    if (!ATerm.empty()) JQNotificationNoty.ShowInfo("Escriba " + std::to_string(3 - ATerm.size()) + " caracteres extra");
    return;
  }
  // The CFDIs the company issued to the document's contact: an empty tax id
  // offers none.
  const std::string taxId = FieldText(*ListDataset(13), "Tax_Id");
  DropDownSearch(Sender, ATerm, taxId.empty() ? std::string("@none@") : taxId);
}

}  // namespace kvr
