/*
 * Lists the sales made between branches and runs the two steps of the closing wizard that edit
 * them. In the seller's step a line is first created in the database and then given its branch and
 * amounts on a form page, with vId_venta_sucursal_origen naming the current line. In the owner's
 * step the typed cells wait in memory until StoreHeldReceived writes them. Changes in both steps
 * go through Guarda_ventas, which stores the day's sums and cash and reloads what is shown.
 * SetupBranchSales has to run before the other wizard methods here, because they use the controls
 * it creates.
 */
#include "pawnshop/closing/addon_pelu_formVentasSucursales.h"

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "pawnshop/closing/KVRBranchSales.h"
#include "pawnshop/closing/KVRDailyCash.h"
#include "pawnshop/closing/addon_pelu_formWendropDiariosWizardCierre.h"

namespace kvr {

using namespace web;

// Typed values are kept under the row's key and not its position, so they stay with their line if
// the rows are reloaded in another order. A second value for the same cell replaces the first.
// Nothing is written to the database here.
bool TKVRHeldRowSource::SetValue(size_t row, const std::string& field, const std::string& value) {
  if (row >= RowCount()) return false;
  Held[RowKey(row)][field] = value;
  return true;
}

// A held cell hides the stored one, so the user keeps seeing what was typed before it is saved.
// The key is read through the base class: calling this method for "Id" would call itself again
// without end.
std::string TKVRHeldRowSource::Value(size_t row, const std::string& field) const {
  if (!Held.empty() && row < RowCount()) {
    const auto line = Held.find(TKVRDatasetRowSource::Value(row, "Id"));
    if (line != Held.end())
      if (const auto cell = line->second.find(field); cell != line->second.end()) return cell->second;
  }
  return TKVRDatasetRowSource::Value(row, field);
}

TfrmVentasSucursalesQuery::TfrmVentasSucursalesQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmVentasSucursalesQuery") {
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* [xx_pelu_cierre_caja_ventas].*, [gr_business_units].[Name] AS [sucursal_origen]\r\n"
      "FROM *database*.[xx_pelu_cierre_caja_ventas] LEFT JOIN *database*.[gr_business_units] "
      "ON [gr_business_units].[Id]=[xx_pelu_cierre_caja_ventas].[Unidad_Negocio_origen]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  KVRFormQuery.QueryFilter.SetText("[xx_pelu_cierre_caja_ventas].[Company]='*company*'");
  KVRFormQuery.QueryFastOrderByValue = "[xx_pelu_cierre_caja_ventas].[Fecha_origen]";
  KVRFormQuery.FormMode = TQueryFormMode::kvrSelectForm;
  KVRFormQuery.CurrentIdDataFieldDescription = "Linea";
  tabDataGrid.Caption = "Ventas de Sucursales";
  gridDataQuery.Columns = {{"sucursal_origen", "Origen"},
                           {"Fecha_origen", "Fecha", 100},
                           AmountColumn("Ingreso_Origen", "Ingreso", 110),
                           AmountColumn("Egreso_Origen", "Egreso", 110),
                           {"Id", "Id", 80}};
  // The search is case-sensitive: "Ingreso_Origen" and "Egreso_Origen" match, while
  // "sucursal_origen" and "Fecha_origen" do not and keep their alignment.
  for (auto& c : gridDataQuery.Columns)
    if (c.Field.find("_Origen") != std::string::npos) c.RightAligned = true;
  // The query joins two tables, so these fields are named with their table; a bare "Id" would be
  // ambiguous, since the branches have one too.
  for (const char* c : {"Fecha_origen", "Ingreso_Origen", "Egreso_Origen", "Id"})
    SQLColumns[c] = std::string("[xx_pelu_cierre_caja_ventas].[") + c + "]";
  // The grid's name for this column is only an alias of the SELECT, which a WHERE cannot use, so
  // it maps to the real column.
  SQLColumns["sucursal_origen"] = "[gr_business_units].[Name]";
}

// ---- the wizard's two steps of sales between branches

namespace {

// On success the dataset is left standing on the line found, and callers read its fields from
// there. An empty id or a closed dataset counts as not found.
bool Locate(TDataSet& ds, const std::string& id) {
  if (id.empty() || !ds.Active()) return false;
  TLocateOptions opt;
  opt.CaseInsensitive = true;
  return ds.Locate("Id", {id}, opt);
}
// The field's text is parsed as a decimal first, so an amount does not pass through floating
// point; the double is only the fallback. Missing, null and empty fields give "0".
std::string Plain(const TDataSet& ds, const std::string& field) {
  TField* f = ds.FindField(field);
  if (!f || f->IsNull() || f->AsString().empty()) return "0";
  TKVRMoney4 m;
  return TKVRMoney4::TryParse(f->AsString(), m) ? m.ToText() : TKVRMoney4::FromDouble(f->AsFloat()).ToText();
}
// Text that is no amount gives a default-constructed one and raises no error.
TKVRMoney4 Money(const std::string& text) {
  TKVRMoney4 m;
  return TKVRMoney4::TryParse(text, m) ? m : TKVRMoney4();
}

}  // namespace

// Creates the controls of both steps and ties them to their handlers. The datasets behind the
// pickers get their fields and are opened before a picker is bound to them.
void TfrmAddon_pelu_formWendropDiariosWizardCierre::SetupBranchSales() {
  tabsItems = &Made<TIWTabs>("tabsItems");
  tabgrid = &Made<TIWTabPage>("tabgrid");
  tabgrid->Caption = "Cuadrícula";
  tabForm = &Add<TIWTabPage>("tabForm", tabsItems);
  tabForm->Caption = "Ventas";
  tabsItems2 = &Made<TIWTabs>("tabsItems2");
  tabgrid2 = &Made<TIWTabPage>("tabgrid2");
  tabgrid2->Caption = "Cuadrícula";
  tabForm2 = &Add<TIWTabPage>("tabForm2", tabsItems2);
  tabForm2->Caption = "Ventas";
  // The page is hidden but still carries selectId and the three read-out boxes made further down,
  // so it cannot simply be dropped.
  tabForm2->Visible = false;

  // The seller's step.
  TIWGroupBox& sold = AddGroup(tabVentas, "grpVentasSucursales", "Ventas de otras sucursales");
  TIWGroupBox& products = AddGroup(sold, "grpProductos", "Productos");
  // The sales lines are the day's edit: their buttons and pickers ask E.
  auto button = [this](TIWGroupBox& parent, const char* name, const char* caption, auto handler) {
    TIWButton& b = Add<TIWButton>(name, &parent);
    b.Caption = caption;
    // The closure outlives this method, so it keeps its own copy of the member pointer; `handler`
    // is gone once the button is made.
    b.OnClick = [this, handler] { (this->*handler)(); };
    NeedsLetters(b, "E");
    return &b;
  };
  btnInsertItems = button(products, "btnInsertItems", "Agregar",
                          &TfrmAddon_pelu_formWendropDiariosWizardCierre::btnInsertItemsJQButtonOptionsClick);
  btnDeleteItems = button(products, "btnDeleteItems", "Quitar",
                          &TfrmAddon_pelu_formWendropDiariosWizardCierre::btnDeleteItemsJQButtonOptionsClick);
  btnEdit = button(products, "btnEdit", "Editar",
                   &TfrmAddon_pelu_formWendropDiariosWizardCierre::btnEditJQButtonOptionsClick);
  TIWGroupBox& product = AddGroup(*tabForm, "grpProducto", "Producto");
  ediItemProdDesc = &AddEdit(product, "ediItemProdDesc", "Sucursal");
  ediItemProdDesc->ReadOnly = true;
  // One row holding the chosen branch's id and name for the picker. It is apart from the sale
  // itself, which changes only when selectsucursalAfterSelect stores the choice.
  for (const char* f : {"Unidad_negocio_destino", "Name"}) datasetVenta.AddField(f, TFieldType::ftString, 100);
  datasetVenta.Open();
  dsVenta.SetDataSet(&datasetVenta);
  selectsucursal = &Add<TKVRIWButtonListSelect>("selectsucursal", &product);
  selectsucursal->SetDataSource(&dsVenta);
  selectsucursal->DataField = "Unidad_negocio_destino";
  selectsucursal->DataFieldDescription = "Name";
  selectsucursal->FormQueryFieldKey = "Id";
  selectsucursal->FormQueryFieldDescription = "Name";
  selectsucursal->FormQueryMode = TQueryFormMode::kvrSelectForm;
  selectsucursal->KVRUserSession = KVRUserSession;
  selectsucursal->OnClick = [this] { selectsucursalClick(); };
  NeedsLetters(*selectsucursal, "E");
  selectsucursal->OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { selectsucursalAfterSelect(); };
  Add<TIWLabel>("lblIngresos", &product).Caption = "Ingresos";
  Add<TIWLabel>("lblEgresos", &product).Caption = "Egresos";
  ediIngresoSucur = &AddEdit(product, "ediIngresoSucur", "Importe");
  ediEgresoSucur = &AddEdit(product, "ediEgresoSucur", "Importe");
  // Leaving either amount (the browser's change: Enter, Tab or a click away) stores both.
  ediIngresoSucur->OnChange = ediEgresoSucur->OnChange = [this] { ediIngresoSucurAsyncExit(); };
  msgQuitarVenta = &Add<TIWMessageBox>("msgQuitarVenta", &tabVentas);
  // The removal happens here, after the user's yes, and uses the id noted at the click, so a
  // selection changed meanwhile does not redirect it. That id is cleared whatever the answer, so a
  // repeated confirmation cannot reuse it.
  msgQuitarVenta->OnConfirm = [this] {
    std::string answer;
    Compute([&] { answer = RemoveBranchSale(*KVRUserSession, ClosingDay(), FQuitarId); });
    FQuitarId.clear();
    if (answer == "OK") {
      // The current line may be the one just removed. Guarda_ventas would otherwise check it for a
      // missing branch and pass it on to the grid's reload.
      vId_venta_sucursal_origen.clear();
      Guarda_ventas();
    } else if (!answer.empty()) {
      IWCGJQShowMessage.ShowMessage(answer);
    }
  };
  // Back to the grid: what the page holds is stored.
  tabsItems->OnChange = [this] {
    // Index 0 is taken to be the grid here and in Guarda_ventas, so the order of the pages
    // matters.
    if (tabsItems->ActivePage == 0) Guarda_ventas();
  };

  // The owner's step.
  TIWGroupBox& received = AddGroup(tabVentasRecibidas, "grpVentasOtras", "Ventas realizadas por otras sucursales");
  TIWGroupBox& products2 = AddGroup(received, "grpProductos2", "Productos");
  btnSeleccOtras = button(products2, "btnSeleccOtras", "Selecc.",
                          &TfrmAddon_pelu_formWendropDiariosWizardCierre::btnSeleccOtrasJQButtonOptionsClick);
  btnDeseleccOtras = button(products2, "btnDeseleccOtras", "Deselecc.",
                            &TfrmAddon_pelu_formWendropDiariosWizardCierre::btnDeseleccOtrasJQButtonOptionsClick);
  for (const char* f : {"Id", "linea"}) datasetaux.AddField(f, TFieldType::ftString, 10);
  datasetaux.Open();
  dsaux.SetDataSet(&datasetaux);
  selectId = &Add<TKVRIWButtonListSelect>("selectId", tabForm2);
  selectId->SetDataSource(&dsaux);
  selectId->DataField = "Id";
  selectId->FormQueryFieldKey = "Id";
  selectId->FormQueryFieldDescription = "Linea";
  selectId->FormQueryMode = TQueryFormMode::kvrSelectForm;
  selectId->KVRUserSession = KVRUserSession;
  selectId->OnClick = [this] { selectIdClick(); };
  NeedsLetters(*selectId, "E");
  // The name is compared as a std::string because comparing two char pointers would compare
  // addresses, not letters.
  for (const char* name : {"ediDescriOrigen", "ediIngresoOtras", "ediEgresoOTras"})
    AddEdit(*tabForm2, name, name == std::string("ediDescriOrigen") ? "Origen" : "Importe").Enabled = false;

  const auto money = [](const char* field, const char* caption) {
    GridColumn c = AmountColumn(field, caption, 110);
    c.RightAligned = true;
    return c;
  };
  gridItems.Columns = {{"Linea", "Linea", 50}, {"Sucursal_destino", "Sucursal", 160},
                       money("Ingreso_Origen", "Ingreso"), money("Egreso_Origen", "Egreso"), {"Id", "Id", 80}};
  GridColumn apply("Aplicar", "Aplicar", 60);
  apply.CheckBox = true;
  GridColumn typed = money("Ingreso_Origen", "Ingreso");
  typed.Editable = true;
  gridItems2.Columns = {apply, {"Sucursal_origen", "Origen", 160}, typed, money("Egreso_Origen", "Egreso"),
                        {"Id", "Id", 80}};
  // The grid works on this source and not on the dataset directly, so an amount typed in the
  // editable column stays in Held until StoreHeldReceived takes it.
  gridItems2.Source = &ventasOtrasRows;
}

// The line is created before the user fills it in, because the later steps address it by its id. A
// line abandoned without a branch is dealt with by Guarda_ventas once the grid page is back. The
// day must still be open, or nothing is created.
void TfrmAddon_pelu_formWendropDiariosWizardCierre::btnInsertItemsJQButtonOptionsClick() {
  if (dataset1.IsEmpty() || !BranchSalesDayOpen(*KVRUserSession, ClosingDay(), true)) return;
  tabsItems->ShowPage(*tabgrid);
  BUAdd();
  if (vId_venta_sucursal_origen.empty()) return;
  gridItems.SelectedKey = vId_venta_sucursal_origen;
  ediIngresoSucur->Text.clear();
  ediEgresoSucur->Text.clear();
  ShowBranchSale();
  tabsItems->ShowPage(*tabForm);
}

void TfrmAddon_pelu_formWendropDiariosWizardCierre::BUAdd() {
  std::string id, answer;
  Compute([&] { answer = AddBranchSale(*KVRUserSession, ClosingDay(), id); });
  if (answer != "OK") return;
  vId_venta_sucursal_origen = id;
  // Reloaded with the new id, so that the grid shows the line before the form page opens on it.
  ReloadGrid(kItemVentasSucursal, gridItems, ventasRows, id);
}

// Fills the form page from the line that vId_venta_sucursal_origen names. A line found with null
// amounts shows "0" in both boxes, while a line not found leaves the branch and both boxes blank.
void TfrmAddon_pelu_formWendropDiariosWizardCierre::ShowBranchSale() {
  const bool found = Locate(datasetventassucursal, vId_venta_sucursal_origen);
  // The table holds a single row: the first call appends it and later calls edit it, so the picker
  // does not meet a row of an earlier sale.
  if (datasetVenta.IsEmpty()) datasetVenta.Append(); else datasetVenta.Edit();
  datasetVenta.FieldByName("Unidad_negocio_destino")
      .SetAsString(found ? FieldText(datasetventassucursal, "Unidad_Negocio_destino") : "");
  datasetVenta.FieldByName("Name").SetAsString(found ? FieldText(datasetventassucursal, "Sucursal_destino") : "");
  datasetVenta.Post();
  ediItemProdDesc->Text = FieldText(datasetVenta, "Name");
  ediIngresoSucur->Text = found ? Plain(datasetventassucursal, "Ingreso_Origen") : "";
  ediEgresoSucur->Text = found ? Plain(datasetventassucursal, "Egreso_Origen") : "";
}

void TfrmAddon_pelu_formWendropDiariosWizardCierre::btnEditJQButtonOptionsClick() {
  if (gridItems.SelectedKey.empty()) return;
  // Set before the page is shown and filled, as ShowBranchSale and the amount boxes' handler work
  // on this id and not on the grid's selection.
  vId_venta_sucursal_origen = gridItems.SelectedKey;
  tabsItems->ShowPage(*tabForm);
  ShowBranchSale();
}

void TfrmAddon_pelu_formWendropDiariosWizardCierre::btnDeleteItemsJQButtonOptionsClick() {
  // The selected key must still be among the loaded lines; a key left over from a line that is
  // gone gets the same message as no choice at all.
  if (!Locate(datasetventassucursal, gridItems.SelectedKey)) {
    IWCGJQShowMessage.ShowMessage(kBranchSaleNotChosen);
    return;
  }
  if (RecordReadOnly() || !BranchSalesDayOpen(*KVRUserSession, ClosingDay(), true)) return;
  FQuitarId = gridItems.SelectedKey;
  msgQuitarVenta->ShowConfirm("¿Desea eliminar el renglón seleccionado?");
}

void TfrmAddon_pelu_formWendropDiariosWizardCierre::selectsucursalClick() {
  // The picker stores into the current line, so without one, or on a read-only record, the event
  // is refused by an exception before a list opens.
  if (vId_venta_sucursal_origen.empty() || RecordReadOnly()) throw EventRefused("Error: acción no disponible");
  vCargaCierre = true;
  // The mode is set only when a list came back, as the call can return none.
  if (auto* list = AssignShowQueryAndSelectForm(*selectsucursal, "TfrmBusinessUnitsQuery"))
    list->KVRFormQuery.FormMode = TQueryFormMode::kvrSelectForm;
}

// The choice is stored first, then the sums and cash follow it. ShowBranchSale comes last and
// writes the line's own branch back over the picker's row, so a refused choice does not stay on
// the page as if it had been stored.
void TfrmAddon_pelu_formWendropDiariosWizardCierre::selectsucursalAfterSelect() {
  std::string answer;
  Compute([&] {
    answer = SetBranchSaleOwner(*KVRUserSession, ClosingDay(), vId_venta_sucursal_origen,
                                FieldText(datasetVenta, "Unidad_negocio_destino"));
  });
  Guarda_ventas();
  if (!answer.empty() && answer != "OK") IWCGJQShowMessage.ShowMessage(answer);
  ShowBranchSale();
}

// Both amounts are sent whichever box changed. For example, leaving Ingresos at 150 also sends
// what Egresos holds. ShowBranchSale then rewrites the boxes from the line, so they show amounts
// as Plain formats them and not the text as typed.
void TfrmAddon_pelu_formWendropDiariosWizardCierre::ediIngresoSucurAsyncExit() {
  if (RecordReadOnly() || vId_venta_sucursal_origen.empty()) return;
  std::string answer;
  Compute([&] {
    answer = StoreBranchSaleAmounts(*KVRUserSession, ClosingDay(), vId_venta_sucursal_origen, ediIngresoSucur->Text,
                                    ediEgresoSucur->Text);
  });
  Guarda_ventas();
  ShowBranchSale();
}

void TfrmAddon_pelu_formWendropDiariosWizardCierre::ApplyReceived(bool apply) {
  if (!Locate(datasetventasotrassucursales, gridItems2.SelectedKey)) {
    IWCGJQShowMessage.ShowMessage("Seleccione renglón.");
    return;
  }
  if (RecordReadOnly()) return;
  // Taken from the grid because StoreHeldReceived moves the dataset from line to line, so its
  // current row no longer tells which sale was chosen.
  const std::string id = gridItems2.SelectedKey;
  // The cells typed so far are stored first: the choice comes after them.
  std::string told = StoreHeldReceived();
  Compute([&] { ApplyBranchSale(*KVRUserSession, ClosingDay(), id, apply); });
  // Guarda_ventas calls StoreHeldReceived too, but finds Held already emptied and has nothing to
  // report, so the first call's message is kept and shown here.
  Guarda_ventas();
  if (!told.empty()) IWCGJQShowMessage.ShowMessage(told);
}

void TfrmAddon_pelu_formWendropDiariosWizardCierre::btnSeleccOtrasJQButtonOptionsClick() { ApplyReceived(true); }
void TfrmAddon_pelu_formWendropDiariosWizardCierre::btnDeseleccOtrasJQButtonOptionsClick() { ApplyReceived(false); }

// Writes the typed cells of the owner's grid and returns the last refusal, or "" when there was
// none.
std::string TfrmAddon_pelu_formWendropDiariosWizardCierre::StoreHeldReceived() {
  std::string told;
  // The cells are taken out before anything is written, so a second call cannot store them twice.
  // The clear is needed because a moved-from map is not guaranteed to be empty. On a read-only
  // record the cells are discarded.
  auto held = std::move(ventasOtrasRows.Held);
  ventasOtrasRows.Held.clear();
  if (held.empty() || RecordReadOnly()) return told;
  Compute([&] {
    // One transaction for all the lines: an exception on any of them leaves the Commit unreached.
    // A refusal that comes back as text does not stop the loop.
    TKVRDBTransaction tx(KVRUserSession->KVRDatabase().DBConnection());
    for (const auto& [id, cells] : held) {
      // A line no longer loaded is skipped, since its untyped amounts could not be read.
      if (!Locate(datasetventasotrassucursales, id)) continue;
      // StoreReceivedBranchSale takes all four amounts, so those not typed are filled from the
      // stored line. If only Ingreso_Origen was typed as 150, the row carries 150 and the three
      // amounts the line already had. This reads the dataset's current row, hence the Locate
      // before it.
      auto cell = [&](const char* field) {
        const auto at = cells.find(field);
        return at != cells.end() ? Money(at->second) : Money(Plain(datasetventasotrassucursales, field));
      };
      TKVRReceivedSale row;
      row.IngresoOrigen = cell("Ingreso_Origen");
      row.EgresoOrigen = cell("Egreso_Origen");
      row.IngresoDestino = cell("Ingreso_Destino");
      row.EgresoDestino = cell("Egreso_destino");
      const std::string answer = StoreReceivedBranchSale(*KVRUserSession, ClosingDay(), id, row);
      if (!answer.empty() && answer != "OK") told = answer;
    }
    tx.Commit();
  });
  return told;
}

// The common end of each change in the two steps. Typed cells go in first so that the sums include
// them; the sums and the cash are then stored together, and the page is reloaded after the commit,
// from what was stored.
void TfrmAddon_pelu_formWendropDiariosWizardCierre::Guarda_ventas() {
  std::string told = StoreHeldReceived();
  Compute([&] {
    TKVRDBTransaction tx(KVRUserSession->KVRDatabase().DBConnection());
    TKVRUserSession& s = *KVRUserSession;
    // Checked only with the grid page in front: on the form page the user may still be about to
    // choose the branch, and the line must survive an amount stored before that.
    if (tabsItems->ActivePage == 0 && !vId_venta_sucursal_origen.empty() &&
        DropUnaddressedBranchSale(s, ClosingDay(), vId_venta_sucursal_origen)) {
      told = "Debe indicar la sucursal (Ventas otras sucursales)";
      vId_venta_sucursal_origen.clear();
    }
    // The sums first: the cash follows the sales at once.
    StoreBranchSaleSums(s, ClosingDay());
    // Inside the same transaction as the sums, so one is not committed without the other.
    Calcula_Efectivo();
    tx.Commit();
  });
  Carga_cierre_caja();
  // Only the grid of the active tab is reloaded, and it gets the current line's id.
  if (TabActive(tabVentas)) ReloadGrid(kItemVentasSucursal, gridItems, ventasRows, vId_venta_sucursal_origen);
  if (TabActive(tabVentasRecibidas))
    ReloadGrid(kItemVentasOtrasSucursales, gridItems2, ventasOtrasRows, vId_venta_sucursal_destino);
  if (!told.empty()) IWCGJQShowMessage.ShowMessage(told);
}

void TfrmAddon_pelu_formWendropDiariosWizardCierre::selectIdClick() {
  if (RecordReadOnly() || dataset1.IsEmpty()) throw EventRefused("Error: acción no disponible");
  vId_ventas_del = KVRUserSession->NewId10();
  // Emptied and given one blank row, so the picker starts without the choice of an earlier click.
  datasetaux.EmptyTable();
  datasetaux.Append();
  datasetaux.Post();
  auto& list = App().CreateForm<TfrmVentasSucursalesQuery>();
  list.KVRFormQuery.QueryFilter.SetText(
      "[xx_pelu_cierre_caja_ventas].[Company]='*company*' AND [xx_pelu_cierre_caja_ventas].[Unidad_Negocio_destino]=?");
  // Bound to the ? of the filter above as a value, not pasted into its text, and set before the
  // list is shown.
  list.KVRFormQuery.QueryFilterValues = {FieldText(dataset1, "Id")};
  AssignShowQueryAndSelectForm(*selectId, list);
}

}  // namespace kvr
