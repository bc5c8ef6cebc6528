/*
 * Builds the editor of one development and the searchable list that opens it. The editor binds its
 * boxes to the row of xx_centro_de_costos and shows the co-owners through extra dataset 0, a
 * joined list the grid reads by way of coOwnerRows. Co-owner rows are inserted, updated and
 * deleted by statements of their own, and each of these ends by refreshing extra dataset 0 so that
 * the grid shows what is stored. A co-owner needs a stored development to point at, so the link
 * picker saves the editor first. The save button writes the chosen co-owner's share before it runs
 * the base save.
 */
#include "addons/realestate/addon_brendal_formCentrodeCostos.h"

#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVR.Notify.h"
#include "core/forms/KVRBusinessKit.h"
#include "core/forms/KVRCatalogue.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

namespace {

// Uses each text both as stored value and as caption. The column therefore holds the words the
// user sees, and changing a word here leaves rows already stored with the old one, which then
// matches no item.
std::vector<ListItem> Items(std::initializer_list<const char*> values) {
  std::vector<ListItem> out;
  for (const char* v : values) out.emplace_back(v, v);
  return out;
}

}  // namespace

TfrmCentrodeCostosEdit::TfrmCentrodeCostosEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmCentrodeCostosEdit") {
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[xx_centro_de_costos] WHERE *filter*");
  // The filter asks for the Id and the company together, so the Id of another company's
  // development finds no row.
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  KVRFormEdit.CurrentIdDataFieldDescription = "Nombre";

  dsCopropietarias.SetDataSet(&datasetCopropietarias);
  // This is the first extra dataset added, which makes it index 0. The RefreshExtraDataset(0)
  // calls below rely on that position, so another dataset must be added after it.
  auto& owners = KVRFormEdit.ExtraDatasets.Add();
  owners.SQL.SetText(
      "SELECT C.[Id],C.[Company],C.[Id_Centro_de_costos],C.[Contacto],C.[Porcentaje],E.[Name] AS [Nombre]\r\n"
      "FROM *database*.[xx_copropietarias] C\r\n"
      "LEFT JOIN *database*.[contacts_legal_entities] E ON E.[Id]=C.[Contacto]\r\n"
      "WHERE *filter*\r\nORDER BY E.[Name], C.[Id]");
  owners.FilterCurRec.SetText("C.[Id_Centro_de_costos]='*currentid*' AND C.[Company]='*company*'");
  owners.Datasource = &dsCopropietarias;
  datasetCopropietarias.UpdateTable = "xx_copropietarias";
  // The grid reads coOwnerRows, not the query. Reloading on every open means that a refresh of the
  // extra dataset reaches the grid without a further call.
  datasetCopropietarias.AfterOpen = [this](TDataSet&) { coOwnerRows.Reload(); };
  datasetLinkId.AddField("Link_Id", TFieldType::ftString, 10);
  datasetLinkId.AddField("Link_Description", TFieldType::ftString, 120);
  dsLinkId.SetDataSet(&datasetLinkId);
  // The development stores only the Id in Responsable. The name shown beside it lives in this
  // in-memory table and is filled by FillResponsable.
  dataset1Labels.AddField("Responsable_Name", TFieldType::ftString, 120);
  AddDeleteProbe({"Inmuebles", "xx_inmuebles", "id_Centro_Costos"});

  auto& tab = AddTab("tabCentro", "Centro de Costos", true);
  auto& g = AddGroup(tab, "grpCentro", "Centro de Costos");
  BindEdit(g, "ediNumero", "Numero_Centro_de_Costos", "Número").MaxLength = 10;
  BindEdit(g, "ediNombre", "Nombre", "Nombre").MaxLength = 80;
  BindEdit(g, "ediDescripcion", "Descripcion", "Descripción").MaxLength = 80;
  BindMemo(g, "memDomicilio", "Domicilio", "Domicilio");
  BindLabel(g, "txtResponsable", "Responsable_Name", "Responsable");
  AddPicker(g, "selectResponsable", "TfrmContactsPeopleQuery", "Responsable", "", "Full_Name").OnAfterSelect =
      [this](formquery::TKVRIWFormQuery&) { FillResponsable(); };
  BindCombo(g, "cboStatusProyecto", "Status_Proyecto", "Status Proyecto",
            Items({"Planeación", "Activo", "Terminado", "Inactivo"}));
  BindCombo(g, "cboTipoIngreso", "Tipo_Ingreso", "Tipo de Ingreso", Items({"Exento", "Gravado"}));

  auto& fechas = AddTab("tabFechas", "Fechas / Escrituras");
  auto& gf = AddGroup(fechas, "grpFechas", "Fechas / Escrituras");
  BindDate(gf, "ediFechaAlta", "Fecha_Alta", "Fecha Alta");
  BindDate(gf, "ediFechaPreventa", "Fecha_Preventa", "Fecha Preventa");
  BindDate(gf, "ediFechaIniciaConstruccion", "Fecha_Inicia_Construccion", "Inicia Construcción");
  BindDate(gf, "ediFechaFinalizaConstruccion", "Fecha_Finaliza_Construccion", "Finaliza Construcción");
  BindDate(gf, "ediFechaEntrega", "Fecha_Entrega", "Fecha Entrega");
  BindDate(gf, "ediFechaEscrituracion", "Fecha_Escrituracion", "Fecha Escrituración");
  BindDate(gf, "ediFechaRegimen", "Fecha_Regimen_Propiedad", "Régimen de Propiedad");
  BindDate(gf, "ediFechaTope", "Fecha_Tope_Escrituracion", "Tope Escrituración");
  BindEdit(gf, "ediNumeroEscrituras", "Numero_Escrituras", "Número de Escrituras").MaxLength = 30;

  auto& car = AddTab("tabCaracteristicas", "Caracteristicas");
  auto& gc = AddGroup(car, "grpCaracteristicas", "Caracteristicas");
  BindNumber(gc, "ediAreaTerreno", "Total__Area_Terreno", "Área Terreno");
  BindNumber(gc, "ediAreaVerde", "Total_Area_verde", "Área Verde");
  BindNumber(gc, "ediAreaConstruida", "Area_Construida", "Área Construida");
  BindNumber(gc, "ediNumeroApartamentos", "Numero_Apartamentos", "Apartamentos");
  BindNumber(gc, "ediNumeroCasas", "Numero_Casas", "Casas");
  BindNumber(gc, "ediNumeroUnidades", "Numero_Unidades", "Unidades");
  BindNumber(gc, "ediNumeroEdificios", "Numero_Edificios", "Edificios");
  BindNumber(gc, "ediApartamentosEdificio", "Numero_Apartamentos_por_Edificio", "Apartamentos por Edificio");
  BindNumber(gc, "ediSuperficieApartamento", "Superficie_por_Apartamento", "Superficie por Apartamento");
  BindNumber(gc, "ediSuperficieCasa", "Superficie_por_Casa", "Superficie por Casa");
  BindNumber(gc, "ediM2TerrenoUnidad", "M2_Terreno_por_Unidad", "M2 Terreno por Unidad");
  BindNumber(gc, "ediM2AreaVerdeUnidad", "M2_Area_Verde_por_Unidad", "M2 Área Verde por Unidad");
  BindNumber(gc, "ediM2TerrenoCasa", "M2_Terreno_Priv_por_Casa", "M2 Terreno Privado por Casa");
  BindCombo(gc, "cboFormaVenta", "Forma_de_Venta", "Forma de Venta", Items({"Terminado", "ON / AC", "Obra Negra"}));
  BindMoney(gc, "ediPrecioApartamento", "Precio_Promedio_Apartamento", "Precio Promedio Apartamento");
  BindMoney(gc, "ediPrecioCasa", "Precio_Promedio_Casa", "Precio Promedio Casa");
  BindMoney(gc, "ediPrecioM2Apartamento", "Precio_por_M2_Apartamento", "Precio por M2 Apartamento");
  BindMoney(gc, "ediPrecioM2Casa", "Precio_por_M2_Casa", "Precio por M2 Casa");
  BindCombo(gc, "cboMoneda", "Moneda", "Moneda", Items({"MXP", "DLS", "EUR"}));
  BindNumber(gc, "ediElevadores", "Numero_Elevadores", "Elevadores");
  BindNumber(gc, "ediApartamentosElevador", "Apartamentos_por_Elevador", "Apartamentos por Elevador");
  BindNumber(gc, "ediCajones", "Numero_Cajones_Estacionamiento", "Cajones de Estacionamiento");
  BindCombo(gc, "cboAreaBodega", "Area_Bodega", "Área Bodega", Items({"Si", "No"}));
  BindCombo(gc, "cboContratoDeposito", "Contrato_Deposito", "Contrato Depósito", Items({"Si", "No"}));
  BindCombo(gc, "cboAcabados", "Acabados", "Acabados",
            Items({"Obra Negra", "Obra Gris", "Obra Blanca", "Terminado", "De lujo"}));
  BindMoney(gc, "ediCuota", "Cuota_Mantenimiento_Promedio_Mensual", "Cuota Mantenimiento Mensual");
  BindCombo(gc, "cboMonedaCuota", "Moneda_Cuota_Mantenimiento", "Moneda Cuota", Items({"MXP", "DLS", "EUR"}));
  BindCombo(gc, "cboTasaBase", "Tasa_Base", "Tasa Base", Items({"Prime Rate", "Libor", "Cetes", "TIIE", "Otro"}));
  BindNumber(gc, "ediInteresesOrdinarios", "Intereses_Ordinarios", "Intereses Ordinarios");
  BindNumber(gc, "ediInteresesMoratorios", "Intereses_Moratorios", "Intereses Moratorios");

  auto& co = AddTab("tabCopropietarias", "Copropietarias");
  auto& gco = AddGroup(co, "grpCopropietarias", "Copropietarias");
  auto& link = AddPicker(gco, "linkEntities", "TfrmContactsLegalEntityQuery", "Link_Id", "Link_Description",
                         "Full_Name");
  // The picker writes its choice into the link table instead of the development row;
  // linkEntitiesAfterSelect then turns that choice into a row of xx_copropietarias.
  link.SetDataSource(&dsLinkId);
  link.BesideBox = false;
  link.OnClick = [this, &link] {
    // What was typed counts: the development is saved first.
    if (IsEditing(dataset1)) {
      // If the save fails, the handler ends here with the error and the picker does not open.
      // Otherwise a co-owner could be chosen for a development that is not stored.
      if (const std::string st = PostOrDrop(); !IsOk(st)) return App().Notify(NotifyKind::Error, st);
    }
    AssignShowQueryAndSelectForm(link, "TfrmContactsLegalEntityQuery");
  };
  link.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { linkEntitiesAfterSelect(); };
  btnDeleteLink = &Add<TIWButton>("btnDeleteLink", &gco);
  btnDeleteLink->Caption = "Quitar";
  WritingButton(*btnDeleteLink);
  gridCopropietaria = &Add<TIWGrid>("gridCopropietaria", &gco);
  gridCopropietaria->Source = &coOwnerRows;
  gridCopropietaria->ShowSearch = false;
  gridCopropietaria->Columns = {{"Nombre", "Nombre", 240}, {"Porcentaje", "Porcentaje"}, {"Id", "Id", 80}};
  for (auto& c : gridCopropietaria->Columns) c.Sortable = c.Searchable = false;
  // A chosen row's share is typed in the box below the grid.
  BindNumber(gco, "ediPorcentaje", "Porcentaje", "Porcentaje", &dsCopropietarias);
  btnDeleteLink->OnClick = [this] { btnDeleteLinkClick(gridCopropietaria->SelectedKey); };
  // The tests run from left to right: the cursor moves to the clicked row for a reader too, but
  // the row goes into editing, which opens the share box, just for a user with writing rights.
  gridCopropietaria->OnSelectRow = [this] {
    if (datasetCopropietarias.Active() &&
        datasetCopropietarias.Locate("Id", {gridCopropietaria->SelectedKey}, {true, false}) && WritesAllowed())
      datasetCopropietarias.Edit();
  };

  auto& user = AddTab("tabCamposUsuario", "Campos de Usuario");
  auto& gu = AddGroup(user, "grpCamposUsuario", "Campos de Usuario");
  BindEdit(gu, "ediUserField1", "User_field1", "Campo 1").MaxLength = 80;
  BindEdit(gu, "ediUserField2", "User_field2", "Campo 2").MaxLength = 80;
  BindEdit(gu, "ediUserField3", "User_field3", "Campo 3").MaxLength = 80;
}

// Looks up the person named by Responsable and puts the full name into the one-row label table. An
// empty Id, a failed query or a person not found gives an empty name, so the label of an earlier
// choice does not linger.
void TfrmCentrodeCostosEdit::FillResponsable() {
  if (!KVRUserSession) return;
  TKVRMemTable& l = dataset1Labels;
  if (!l.Active()) l.Open();
  std::string name;
  const std::string id = dataset1.Active() ? FieldText(dataset1, "Responsable") : std::string();
  if (!id.empty()) {
    TKVRQuery q(Name());
    if (IsOk(KVRUserSession->OpenDataset(
            &q, "SELECT [First_Names],[Last_Name],[Maternal_Last_Name] FROM *database*.[contacts_people] WHERE [Id]=?",
            "", "", Name() + " Responsable", {id})) &&
        !q.IsEmpty())
      name = FieldText(q, "First_Names") + " " + FieldText(q, "Last_Name") + " " + FieldText(q, "Maternal_Last_Name");
  }
  // The label table holds one row: the first call inserts it and later calls edit it, so the bound
  // label keeps reading the same record.
  if (!IsEditing(l)) {
    if (l.IsEmpty())
      l.Insert();
    else
      l.Edit();
  }
  l.FieldByName("Responsable_Name").SetAsString(name);
  l.Post();
}

void TfrmCentrodeCostosEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  if (!KVRFormEdit.Started()) return;
  // The flag falls only once the form has started, so a render that comes too early does not use
  // up the single fill. Later changes of the person are handled by the picker's own event.
  if (FFirstRender) {
    FFirstRender = false;
    FillResponsable();
  }
}

// Adds the chosen company to the development. It looks for an existing link first, so choosing the
// same company twice leaves one row and reports nothing. It returns without a change when there is
// no stored development or no choice.
void TfrmCentrodeCostosEdit::linkEntitiesAfterSelect() {
  if (!KVRUserSession || !dataset1.Active() || dataset1.IsEmpty()) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string development = FieldText(dataset1, "Id");
  const std::string contact = datasetLinkId.Active() ? FieldText(datasetLinkId, "Link_Id") : std::string();
  if (development.empty() || contact.empty()) return;
  try {
    // The search and the insert share one transaction, and both failures are thrown past the
    // Commit, so an error leaves the co-owner list as it was.
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    TKVRQuery q(Name());
    std::string st = s.OpenDataset(&q,
                                   "SELECT [Id] FROM *database*.[xx_copropietarias] WHERE [Id_Centro_de_costos]=? AND "
                                   "[Contacto]=? AND [Company]=?",
                                   "", "", "addon_brendal_formCentrodeCostos-Copropietarias",
                                   {development, contact, s.CompanyId()});
    if (!IsOk(st)) throw std::runtime_error(st);
    if (q.IsEmpty()) {
      st = s.ExecuteQuery(&q,
                          "INSERT INTO *database*.[xx_copropietarias] ([Id],[Company],[Id_Centro_de_costos],"
                          "[Contacto],[Porcentaje]) VALUES (?,?,?,?,0)",
                          {s.NewId10(), FieldText(dataset1, "Company"), development, contact});
      if (!IsOk(st)) throw std::runtime_error(st);
    }
    tx.Commit();
  } catch (const std::exception& e) {
    // Status texts may or may not start with Error. The prefix is added only where it is absent,
    // so the user does not read it twice.
    const std::string why = e.what();
    return App().Notify(NotifyKind::Error, why.rfind("Error", 0) == 0 ? why : "Error: " + why);
  }
  KVRFormEdit.RefreshExtraDataset(0);
}

// Deletes by row, company and development together, so a key from another development or company
// removes nothing. The list is refreshed only after a successful delete.
void TfrmCentrodeCostosEdit::btnDeleteLinkClick(const std::string& id) {
  if (!KVRUserSession || id.empty()) return;
  TKVRUserSession& s = *KVRUserSession;
  TKVRQuery q(Name());
  const std::string st = s.ExecuteQuery(
      &q, "DELETE FROM *database*.[xx_copropietarias] WHERE [Id]=? AND [Company]=? AND [Id_Centro_de_costos]=?",
      {id, s.CompanyId(), FieldText(dataset1, "Id")});
  if (!IsOk(st)) return App().Notify(NotifyKind::Error, st);
  KVRFormEdit.RefreshExtraDataset(0);
}

// Saves in two steps: first the share typed for the chosen co-owner, then the development through
// the base class. The input check comes before both, so an unreadable number stops the save with
// nothing written.
void TfrmCentrodeCostosEdit::btnToolBarPostJQButtonOptionsClick() {
  // The share typed on the chosen co-owner is written by its key, as a bound
  // value: the joined list itself is never posted.
  if (IsEditing(datasetCopropietarias) && KVRUserSession && !InputRefusal().empty()) {
    return App().Notify(NotifyKind::Error, InputRefusal());
  }
  if (IsEditing(datasetCopropietarias) && KVRUserSession) {
    const std::string id = FieldText(datasetCopropietarias, "Id");
    std::string share = FieldText(datasetCopropietarias, "Porcentaje");
    // A blank share is stored as 0, the same value a newly linked co-owner starts with.
    if (share.empty()) share = "0";
    // The Id and share were copied out above because Cancel discards the typed values. Cancelling
    // takes the joined list out of editing before it is refreshed.
    datasetCopropietarias.Cancel();
    TKVRQuery q(Name());
    const std::string st = KVRUserSession->ExecuteQuery(
        &q, "UPDATE *database*.[xx_copropietarias] SET [Porcentaje]=? WHERE [Id]=? AND [Company]=?",
        {TKVRValue::Text(share), id, KVRUserSession->CompanyId()});
    // A failed share is reported, and the development is still saved below, since the two writes
    // are separate.
    if (!IsOk(st)) App().Notify(NotifyKind::Error, st);
    KVRFormEdit.RefreshExtraDataset(0);
  }
  TfrmTemplateEdit3::btnToolBarPostJQButtonOptionsClick();
}

TfrmCentrodeCostosQuery::TfrmCentrodeCostosQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmCentrodeCostosQuery") {
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* [Numero_Centro_de_Costos],[Nombre],[Descripcion],[Id]\r\n"
      "FROM *database*.[xx_centro_de_costos]\r\nWHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  // Typed text is searched in name, number and description alike; the parentheses keep the company
  // condition in force for all three alternatives.
  KVRFormQuery.QueryFilter.SetText(
      "[Company]='*company*' AND ([Nombre] LIKE '*fastfilter*' OR [Numero_Centro_de_Costos] LIKE '*fastfilter*' "
      "OR [Descripcion] LIKE '*fastfilter*')");
  KVRFormQuery.QueryFastOrderByValue = "[Nombre]";
  KVRFormQuery.CurrentIdDataFieldDescription = "Nombre";
  KVRFormQuery.Filters = {FastTextFilter("Nombre", "Nombre")};
  tabDataGrid.Caption = "Centro de Costos";
  gridDataQuery.Columns = {{"Numero_Centro_de_Costos", "Número", 90},
                           {"Nombre", "Nombre"},
                           {"Descripcion", "Descripción"},
                           {"Id", "Id", 80}};
}

// Creates a new editor each time a row is opened and hands it to the template, after the base
// class has done its own preparation.
void TfrmCentrodeCostosQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmCentrodeCostosEdit>());
}

}  // namespace kvr
