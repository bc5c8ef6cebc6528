/*
 * Lists signed contracts and shows one of them read-only, with its charges and the applied periods
 * of one charge. Two extra datasets feed the grids: index 0 holds the charges, index 1 the
 * periods, and each reloads its row source when it opens. The charges' current row is shared
 * state: LocateChosen moves it to the grid's selection, and the detail, supplier lookup, edit and
 * delete then read from it. Rendering therefore refreshes the charges, places that row and only
 * then fills the rest. Deletion takes two steps, a question that remembers the id and a
 * confirmation that runs the statement.
 */
#include "addons/realestate/addon_brendal_formMantenimiento.h"

#include <cstdlib>
#include <stdexcept>

#include "addons/realestate/addon_brendal_formMantenimientoTransactionsEdit.h"
#include "addons/realestate/addon_brendal_formReestructuraContratos.h"
#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVR.Notify.h"
#include "core/forms/KVRBusinessKit.h"
#include "core/forms/KVRCatalogue.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

namespace {

// Used as the page's caption and again in the tab handler to recognise that page, so both must
// keep the same text.
const char* const kDetailTab = "Detalle Aplicación";

// The applied periods of one charge; the macro becomes the charge's id,
// quoted, before every opening.
const char* const kDetailSQL =
    "SELECT [Id],[Mantenimiento_master_id],[Fecha_Periodo],[Fecha_Aplicacion],[Importe],[Status]\r\n"
    "FROM *database*.[xx_mantenimientos_detail]\r\n"
    "WHERE [Mantenimiento_master_id]='*mantenimientoid*' AND [Company]='*company*'\r\n"
    "ORDER BY [Fecha_Periodo],[Id]";

// Turns YYYY-MM-DD into DD/MM/YYYY by position, so "2031-04-09" becomes "09/04/2031" and anything
// after the tenth character is dropped. Text that is shorter or lacks the two dashes comes back
// unchanged, which covers an empty date. The length is tested first because positions 4 and 7 are
// read next.
std::string DayMonthYear(const std::string& v) {
  if (v.size() < 10 || v[4] != '-' || v[7] != '-') return v;
  return v.substr(8, 2) + "/" + v.substr(5, 2) + "/" + v.substr(0, 4);
}

}  // namespace

// The extern declaration in the header gives this constant external linkage; without it, a const
// at namespace scope would be visible in this file alone.
const char* const kNoChargeRowChosen = "No se seleccionó el renglon del registro";

// Sets up the contract query, the two extra datasets, the label table and the controls. The order
// in which the datasets are added matters, because later code addresses them by index.
TfrmAddon_brendal_formMantenimientoEdit::TfrmAddon_brendal_formMantenimientoEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmAddon_brendal_formMantenimientoEdit") {
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[xx_contratos] WHERE *filter*");
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  KVRFormEdit.CurrentIdDataFieldDescription = "Numero_Contrato";
  // A new charge belongs to this contract.
  KVRFormEdit.DetailDataKeyField = "Contrato_Id";

  dsMantenimientos.SetDataSet(&datasetMantenimientos);
  // Added first, so this is index 0, the one refreshed on render and after a deletion.
  auto& charges = KVRFormEdit.ExtraDatasets.Add();
  charges.SQL.SetText(
      "SELECT [Id],[Company],[Contrato_Id],[Tipo],[Observaciones],[Importe_Autorizado],[Importe_por_Periodo],"
      "[Numero_Periodos],[Proveedor_Id],[Status]\r\n"
      "FROM *database*.[xx_mantenimientos_master]\r\nWHERE *filter*\r\nORDER BY [Id]");
  // Ties the charges to the contract on screen and to the company, so the grid cannot list those
  // of another contract.
  charges.FilterCurRec.SetText("[Contrato_Id]='*currentid*' AND [Company]='*company*'");
  charges.Datasource = &dsMantenimientos;
  // The grid reads through chargeRows, so each opening of the dataset must reload it or the old
  // rows would stay on screen.
  datasetMantenimientos.AfterOpen = [this](TDataSet&) { chargeRows.Reload(); };
  dsDetalle.SetDataSet(&datasetDetalle);
  // Added second, so this is index 1, which OpenDetail addresses both to set the statement and to
  // refresh it.
  auto& detail = KVRFormEdit.ExtraDatasets.Add();
  // This text still carries the charge macro; OpenDetail puts a complete statement in its place
  // before it refreshes the dataset.
  detail.SQL.SetText(kDetailSQL);
  detail.Datasource = &dsDetalle;
  datasetDetalle.AfterOpen = [this](TDataSet&) { detailRows.Reload(); };
  for (const char* f : {"Nombre_centro_costos", "Tipo", "Edificio_Casa", "Departamento", "Status_Inmueble"})
    dataset1Labels.AddField(f, TFieldType::ftString, 60);
  // FillDisplay writes these fields by name, so a field renamed or removed here must change there
  // too.
  dataset1Labels.AddField("Nombre_Proveedor", TFieldType::ftString, 80);

  auto& tab = AddTab("tabContrato", "Mantenimientos y Garantías", true);
  auto& gc = AddGroup(tab, "grpContrato", "Contrato");
  BindText(gc, "txtNumeroContrato", "Numero_Contrato", "No. Contrato");
  BindText(gc, "txtPrecioPactado", "Precio_pactado", "Precio Pactado");
  BindText(gc, "txtPrecioPactadoAdicionales", "Precio_Pactado_Adicionales", "Precio Pactado Adicionales");
  BindText(gc, "txtMonedaContrato", "Moneda_contrato", "Moneda");
  auto& gi = AddGroup(tab, "grpInmueble", "Inmueble");
  BindLabel(gi, "txtNombreCentro", "Nombre_centro_costos", "Centro de Costos");
  BindLabel(gi, "txtTipo", "Tipo", "Tipo");
  BindLabel(gi, "txtEdificioCasa", "Edificio_Casa", "Edif / Casa");
  BindLabel(gi, "txtDepartamento", "Departamento", "Departamento");
  BindLabel(gi, "txtStatusInmueble", "Status_Inmueble", "Status Inmueble");

  TabMantenimientos = &Add<TIWTabs>("TabMantenimientos", &tab);
  auto& pageCharges = Add<TIWTabPage>("tabMantenimientosGrid", TabMantenimientos);
  pageCharges.Caption = "Mantenimientos y Garantías";
  auto& pageDetail = Add<TIWTabPage>("tabDetalleAplicacion", TabMantenimientos);
  pageDetail.Caption = kDetailTab;
  // The periods are loaded when the tab changes, so a charge selected after the last render gets
  // its own detail.
  TabMantenimientos->OnChange = [this] { TabMantenimientosJQTabOptionsSelect(); };

  auto& edit = Add<TIWButton>("btnEditMantenimientos", &pageCharges);
  edit.Caption = "Editar";
  edit.OnClick = [this] { btnEditMantenimientosJQButtonOptionsClick(); };
  // Adding and removing the contract's charges change it: the editing letter.
  auto& remove = NeedsLetters(Add<TIWButton>("btnDeleteMantenimientos", &pageCharges), "E");
  remove.Caption = "Quitar";
  remove.OnClick = [this] { btnDeleteMantenimientosJQButtonOptionsClick(); };
  auto& add = NeedsLetters(Add<TIWButton>("btnAddMantenimientos", &pageCharges), "E");
  add.Caption = "Agregar";
  add.OnClick = [this] { btnAddMantenimientosJQButtonOptionsClick(); };
  gridMantenimientos = &Add<TIWGrid>("gridMantenimientos", &pageCharges);
  gridMantenimientos->Source = &chargeRows;
  gridMantenimientos->ShowSearch = false;
  gridMantenimientos->PageSize = 14;
  gridMantenimientos->Columns = {{"Tipo", "Tipo Aplicado", 110},
                                 {"Observaciones", "Observaciones", 240},
                                 AmountColumn("Importe_Autorizado", "Impte. Autorizado", 120),
                                 AmountColumn("Importe_por_Periodo", "Impte por Periodo", 120),
                                 {"Numero_Periodos", "No. Periodos", 90},
                                 {"Id", "Id", 80}};
  // Sorting and searching are switched off, so the rows keep the order of the query, by Id. The
  // loop takes references; with copies the flags would be lost.
  for (auto& c : gridMantenimientos->Columns) c.Sortable = c.Searchable = false;

  gridDetalle = &Add<TIWGrid>("gridDetalle", &pageDetail);
  gridDetalle->Source = &detailRows;
  gridDetalle->ShowSearch = false;
  GridColumn period("Fecha_Periodo", "Fecha Periodo", 110), applied("Fecha_Aplicacion", "Fecha Aplicacion", 110);
  // Set before the two columns are copied into the grid's list below; a later change to these
  // locals would not reach the grid.
  period.TextFor = applied.TextFor = DayMonthYear;
  gridDetalle->Columns = {period, applied, AmountColumn("Importe", "Importe", 120), {"Id", "Id", 80}};
  for (auto& c : gridDetalle->Columns) c.Sortable = c.Searchable = false;

  IWCGJQShowMessageDeleteMantenimiento = &NeedsLetters(Add<TIWMessageBox>("IWCGJQShowMessageDeleteMantenimiento"), "E");
  IWCGJQShowMessageDeleteMantenimiento->Text = "¿Desea borrar el renglón seleccionado?";
  IWCGJQShowMessageDeleteMantenimiento->OkCaption = "Borrar";
  // The deletion hangs on the confirmation alone; the "Quitar" button only opens this question.
  IWCGJQShowMessageDeleteMantenimiento->OnConfirm = [this] { DeleteChosen(); };
}

// An open contract row is required as well as a session, since both adding and deleting tie the
// charge to that contract.
bool TfrmAddon_brendal_formMantenimientoEdit::ChargesWritable() const {
  // The buttons and the question declare the editing letter.
  return KVRUserSession && dataset1.Active() && !dataset1.IsEmpty();
}

// Has a side effect callers rely on: after true, the fields of datasetMantenimientos are those of
// the selected charge. No grid, no selection, a closed dataset or a key no longer among the rows
// gives false.
bool TfrmAddon_brendal_formMantenimientoEdit::LocateChosen() {
  const std::string key = gridMantenimientos ? gridMantenimientos->SelectedKey : std::string();
  return !key.empty() && datasetMantenimientos.Active() &&
         datasetMantenimientos.Locate("Id", {key}, {true, false});
}

void TfrmAddon_brendal_formMantenimientoEdit::OpenDetail(const std::string& id) {
  // Starts from the constant each time, because the macro is gone from a statement that has
  // already been filled.
  std::string sql = kDetailSQL;
  const std::string macro = "*mantenimientoid*";
  // The macro must be present in the constant: find would otherwise return npos and replace would
  // throw std::out_of_range. The company macro is left in the text.
  sql.replace(sql.find(macro), macro.size(), SQLQuoteValue(id));
  KVRFormEdit.ExtraDatasets.Items(1).SQL.SetText(sql);
  KVRFormEdit.RefreshExtraDataset(1);
}

// Gathers values that are not columns of the contract: the property behind id_inmueble and the
// supplier of the current charge. The caller must place the charge row first, or the supplier
// belongs to another charge.
void TfrmAddon_brendal_formMantenimientoEdit::FillDisplay() {
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string tag = Name() + " Labels";
  const TContractProperty p = ReadContractProperty(s, FieldText(dataset1, "id_inmueble"), tag);
  std::string supplier;
  const std::string supplierId =
      datasetMantenimientos.Active() && !datasetMantenimientos.IsEmpty() ? FieldText(datasetMantenimientos, "Proveedor_Id")
                                                                         : std::string();
  // A failed query or an unknown supplier leaves the name empty without a message, and the rest of
  // the display is still filled.
  if (!supplierId.empty()) {
    TKVRQuery q(tag);
    if (IsOk(s.OpenDataset(&q, "SELECT [Name] FROM *database*.[contacts_legal_entities] WHERE [Id]=? AND [Company]=?",
                         "", "", tag, {supplierId, s.CompanyId()})) &&
        !q.IsEmpty())
      supplier = FieldText(q, "Name");
  }
  TKVRMemTable& l = dataset1Labels;
  if (!l.Active()) l.Open();
  // The label table holds a single row: the first call inserts it, later calls edit it, and a row
  // already being edited is taken as it is.
  if (!IsEditing(l)) {
    if (l.IsEmpty())
      l.Insert();
    else
      l.Edit();
  }
  // The table stores pointers, so p and supplier must stay alive until the loop below has written
  // them.
  const std::pair<const char*, const std::string*> values[] = {
      {"Nombre_centro_costos", &p.CentroCostosNombre}, {"Tipo", &p.Tipo},          {"Edificio_Casa", &p.EdificioCasa},
      {"Departamento", &p.Departamento},               {"Status_Inmueble", &p.Status}, {"Nombre_Proveedor", &supplier}};
  for (const auto& [field, value] : values) l.FieldByName(field).SetAsString(*value);
  l.Post();
}

// The order matters: charges are refreshed, the current row is placed, and only then are the
// periods and labels read from that row.
void TfrmAddon_brendal_formMantenimientoEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  if (!KVRFormEdit.Started()) return;
  // The contract is shown, never typed into here: its charges are the
  // form's rows.
  SetRecordReadOnly(true);
  // Runs on each render once the form has started, so a charge added or changed in its own editor
  // appears on return.
  KVRFormEdit.RefreshExtraDataset(0);
  // The detail of the chosen charge (the first while none is chosen).
  if (!LocateChosen() && datasetMantenimientos.Active()) datasetMantenimientos.First();
  // A contract without charges passes an empty id, so the detail is reopened rather than left with
  // an earlier charge's periods.
  OpenDetail(datasetMantenimientos.Active() && !datasetMantenimientos.IsEmpty() ? FieldText(datasetMantenimientos, "Id")
                                                                              : std::string());
  FillDisplay();
  const bool writable = ChargesWritable();
  for (const char* b : {"btnAddMantenimientos", "btnDeleteMantenimientos"})
    if (auto* c = FindComponent(b)) c->Enabled = writable;
  // Comes after the loop has written Enabled, so the loop does not overwrite what the letters
  // decide for the same buttons.
  ApplyLetters();
}

// Checks again on the click instead of relying on the button's state from the last render.
void TfrmAddon_brendal_formMantenimientoEdit::btnAddMantenimientosJQButtonOptionsClick() {
  if (!ChargesWritable()) return;
  ShowInsertForm(App().CreateForm<Tfrmaddon_brendal_formMantenimientoTransactionsEdit>());
}

void TfrmAddon_brendal_formMantenimientoEdit::btnEditMantenimientosJQButtonOptionsClick() {
  if (!LocateChosen()) return IWCGJQShowMessage.ShowMessage(kNoChargeRowChosen);
  // The id is copied out before the other form is created and opened, so it no longer depends on
  // the charge dataset's current row.
  const std::string id = FieldText(datasetMantenimientos, "Id");
  auto& form = App().CreateForm<Tfrmaddon_brendal_formMantenimientoTransactionsEdit>();
  OpenNewForm(form);
  form.KVRFormEdit.CurrentId = id;
}

void TfrmAddon_brendal_formMantenimientoEdit::btnDeleteMantenimientosJQButtonOptionsClick() {
  if (!ChargesWritable()) return;
  if (!LocateChosen()) return IWCGJQShowMessage.ShowMessage(kNoChargeRowChosen);
  // A final charge stays, without a word.
  if (std::atof(FieldText(datasetMantenimientos, "Status").c_str()) >= 10) return;
  // Remembers the charge the question is about, so a selection changed before the answer does not
  // redirect the deletion.
  FDeleteId = FieldText(datasetMantenimientos, "Id");
  IWCGJQShowMessageDeleteMantenimiento->ShowConfirm();
}

// Runs on the confirmation and does nothing without a remembered id. It repeats the
// ChargesWritable test because the answer arrives in a later step than the click.
void TfrmAddon_brendal_formMantenimientoEdit::DeleteChosen() {
  if (!ChargesWritable() || FDeleteId.empty()) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string id = FDeleteId;
  // Cleared before the statement runs, so a second confirmation finds no id, even if the first one
  // failed.
  FDeleteId.clear();
  TKVRQuery q(Name());
  // The stored status decides: a charge made final since the question stays.
  const std::string st = s.ExecuteQuery(&q,
                                        "DELETE FROM *database*.[xx_mantenimientos_master] WHERE [Id]=? AND "
                                        "[Company]=? AND [Contrato_Id]=? AND COALESCE([Status],0)<10",
                                        {id, s.CompanyId(), FieldText(dataset1, "Id")});
  if (!IsOk(st)) return App().Notify(NotifyKind::Error, st);
  // The key may belong to the deleted row; with it cleared, the next render falls back to the
  // first charge.
  if (gridMantenimientos) gridMantenimientos->SelectedKey.clear();
  KVRFormEdit.RefreshExtraDataset(0);
}

void TfrmAddon_brendal_formMantenimientoEdit::TabMantenimientosJQTabOptionsSelect() {
  if (!LocateChosen()) return IWCGJQShowMessage.ShowMessage(kNoChargeRowChosen);
  // LocateChosen has just placed the row, so the Id read here is that of the selected charge; the
  // periods are queried only for the detail page.
  if (TabMantenimientos->ActiveCaption() == kDetailTab) OpenDetail(FieldText(datasetMantenimientos, "Id"));
}

TfrmAddon_brendal_formMantenimientoQuery::TfrmAddon_brendal_formMantenimientoQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmAddon_brendal_formMantenimientoQuery") {
  // Starts from the contracts and uses left joins, so a signed contract stays listed even if its
  // property or development is not found. The contract number is cast to text in the filter below
  // so that LIKE can match part of it.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* C.[Numero_Centro_de_Costos],C.[Nombre],I.[Tipo],I.[Edificio_Casa],I.[Departamento],"
      "I.[Status_Inmueble],K.[Status_contrato],K.[Numero_Contrato],K.[Id]\r\n"
      "FROM *database*.[xx_contratos] K\r\n"
      "LEFT JOIN *database*.[xx_inmuebles] I ON I.[Id]=K.[id_inmueble]\r\n"
      "LEFT JOIN *database*.[xx_centro_de_costos] C ON C.[Id]=I.[id_Centro_Costos]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*");
  // Signed contracts only, also when a number is typed in the quick filter.
  KVRFormQuery.QueryFilter.SetText(
      "K.[Company]='*company*' AND K.[Status_contrato]='Firmado' AND (CAST(K.[Numero_Contrato] AS CHAR(20)) LIKE "
      "'*fastfilter*' OR C.[Nombre] LIKE '*fastfilter*' OR C.[Numero_Centro_de_Costos] LIKE '*fastfilter*' OR "
      "I.[Tipo] LIKE '*fastfilter*' OR I.[Edificio_Casa] LIKE '*fastfilter*' OR I.[Departamento] LIKE "
      "'*fastfilter*' OR I.[Status_Inmueble] LIKE '*fastfilter*' OR K.[Status_contrato] LIKE '*fastfilter*' OR "
      "'*fastfilter*'='%')");
  // The contract number last, so that rows of one development and type keep one order.
  KVRFormQuery.QueryFastOrderByValue = "C.[Numero_Centro_de_Costos], I.[Tipo], K.[Numero_Contrato]";
  KVRFormQuery.CurrentIdDataFieldDescription = "Numero_Contrato";
  KVRFormQuery.Filters = {FastTextFilter("Numero_Contrato", "Numero contrato")};
  // All three joined tables have an Id, so each name is mapped to its qualified column; "Id" here
  // means the contract's, which is what the editor's query expects.
  SQLColumns = {{"Numero_Centro_de_Costos", "C.[Numero_Centro_de_Costos]"},
                {"Nombre", "C.[Nombre]"},
                {"Tipo", "I.[Tipo]"},
                {"Edificio_Casa", "I.[Edificio_Casa]"},
                {"Departamento", "I.[Departamento]"},
                {"Status_Inmueble", "I.[Status_Inmueble]"},
                {"Status_contrato", "K.[Status_contrato]"},
                {"Numero_Contrato", "K.[Numero_Contrato]"},
                {"Id", "K.[Id]"}};
  tabDataGrid.Caption = "Mantenimientos y Garantías";
  gridDataQuery.PageSize = 18;
  gridDataQuery.Columns = {{"Numero_Centro_de_Costos", "C.C.", 80}, {"Nombre", "Nombre"},
                           {"Tipo", "Tipo", 110},                   {"Edificio_Casa", "Edif / Casa", 90},
                           {"Departamento", "Departamento", 100},  {"Status_Inmueble", "Status Inmueble", 110},
                           {"Status_contrato", "Status contrato", 110}, {"Numero_Contrato", "Numero contrato", 100},
                           {"Id", "Id", 80}};
}

// Keeps the base hook first, then creates a new contract form and assigns it as the one to show.
void TfrmAddon_brendal_formMantenimientoQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmAddon_brendal_formMantenimientoEdit>());
}

}  // namespace kvr
