/*
 * Builds the two pawn contract screens: a list of contracts per company, and an editor with tabs
 * for the contract, its pledges and its payment schedule. The list has the engine create a
 * contract and then opens the editor on the new id, so the editor works on a stored row. Pledge,
 * term and approval changes go to the engine functions, which answer with a status, a refusal or
 * both; after a success the editor re-reads the contract, then the pledges, then the schedule.
 * FPledgeId names the pledge on show and ties the item picker, the value boxes and the photos
 * together. Capturing() decides whether the contract may still be edited, and the handlers that
 * depend on it ask again at each click.
 */
#include "pawnshop/addon_pelu_formContratosEmpeno.h"

#include "core/data/KVR.Database0.h"
#include "core/forms/KVRBusinessKit.h"
#include "core/forms/KVRDataControls.h"
#include "core/foundation/KVR.AnsiText.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/forms/KVRMoneyInput.h"
#include "core/forms/UserSessionUnit.h"
#include "core/forms/functionsSarvik.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "pawnshop/KVRPawnCash.h"
#include "pawnshop/KVRPawnContracts.h"
#include "pawnshop/KVRPawnPrints.h"
#include "pawnshop/addon_pelu_formCatalogues.h"
#include "pawnshop/engine/addon_pelu_MovsEmpeno.h"
#include "pawnshop/formItemsClasification.h"

namespace kvr {

using namespace web;
using buttonlistselect::TKVRIWButtonListSelect;

// ---- the list

TfrmContratosEmpenoQuery::TfrmContratosEmpenoQuery(TIWApplication& app)
    : TfrmPawnBranchQuery(app, "frmContratosEmpenoQuery") {
  // The newest numbers within the row limit, with the holder's name.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* [xx_pelu_contrato_master].[NumContrato],[xx_pelu_contrato_master].[Ramo],"
      "[xx_pelu_contrato_master].[Fecha_inicio],[xx_pelu_contrato_master].[Fecha_vencimiento],"
      "[xx_pelu_contrato_master].[Prestamo],[xx_pelu_contrato_master].[Status],"
      "[xx_pelu_contrato_master].[Id_contacto],[xx_pelu_contrato_master].[Id],"
      "[contacts_legal_entities].[Name]\r\n"
      "FROM *database*.[xx_pelu_contrato_master] LEFT JOIN *database*.[contacts_legal_entities] "
      "ON [contacts_legal_entities].[Id]=[xx_pelu_contrato_master].[Id_contacto]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  // A standing condition of the list: rows of other companies stay out. The column is qualified
  // because the statement joins a second table.
  KVRFormQuery.QueryFilter.SetText("[xx_pelu_contrato_master].[Company]='*company*'");
  KVRFormQuery.QueryFastOrderByValue = "[xx_pelu_contrato_master].[NumContrato] DESC";
  KVRFormQuery.FormMode = TQueryFormMode::kvrEditANDSelectForm;
  KVRFormQuery.CurrentIdDataFieldDescription = "NumContrato";
  tabDataGrid.Caption = "Contratos Empeño";
  gridDataQuery.PageSize = 18;
  gridDataQuery.Columns = {{"Status", "St", 30},        {"NumContrato", "No. Contrato", 90},
                           {"Fecha_inicio", "Fecha ", 90}, {"Fecha_vencimiento", "Vencimiento", 90},
                           {"Name", "Nombre", 350},     {"Ramo", "Ramo"},
                           {"Prestamo", "Préstamo", 100}, {"Id", "Id", 80}};
  // Index 0 is the Status column of the list above. Reordering the columns without changing this
  // index would put the status image on another one.
  gridDataQuery.Columns[0].ImageFor = GridStatusImage;
  // Maps each grid field to its qualified column. Id exists in both joined tables, so the bare
  // name would be ambiguous in a condition or an order.
  for (const char* c : {"NumContrato", "Ramo", "Fecha_inicio", "Fecha_vencimiento", "Prestamo",
                        "Status", "Id"})
    SQLColumns[c] = std::string("[xx_pelu_contrato_master].[") + c + "]";
  // Name is the one grid column taken from the joined table, so it stays out of the loop above.
  SQLColumns["Name"] = "[contacts_legal_entities].[Name]";
}

// The single rule for adding, shared by the render and by the add handler: a branch must be set
// and the list must not be serving a selection for another control.
bool TfrmContratosEmpenoQuery::AddsContracts() const {
  return !vBU.empty() && !KVRFormQuery.LinkQueryListSelect;
}

void TfrmContratosEmpenoQuery::IWAppFormRender() {
  TfrmPawnBranchQuery::IWAppFormRender();
  // A contract is born at a branch, against the clerk's cut there.
  if (FAdd && !AddsContracts()) {
    // FAdd is lowered here but not raised again, so the buttons are rebuilt on a render that still
    // finds it set and not on the ones after.
    FAdd = false;
    SetGridButtons();
  }
}

void TfrmContratosEmpenoQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmPawnBranchQuery::KVRFormQueryBeforeShowEditForm();
  // Existing contracts get their editor here. A new one gets it in gridDataQueryJQGridNavAddFunc,
  // which also sets the id and shows the form itself.
  AsignEditForm(App().CreateForm<TfrmContratosEmpenoEdit>());
}

// The contract is stored before any editor exists: the engine creates the row, and the editor then
// opens on its id like on any other contract. Closing the editor at once therefore still leaves
// the new contract in the table.
void TfrmContratosEmpenoQuery::gridDataQueryJQGridNavAddFunc() {
  if (!KVRUserSession || !AddsContracts())
    throw EventRefused("Error: acción no disponible");
  // Dereferenced only after the null test above, which throws when there is no session.
  TKVRUserSession& s = *KVRUserSession;
  // The web session can be absent; PawnWorkingDate then receives 0 instead of a date.
  const auto* us = TIWUserSession::Of(App());
  TKVRPawnNewContract made;
  const std::string status =
      CreatePawnContract(s, vBU, s.UserId(), PawnWorkingDate(us ? us->WorkingDateTime : 0), made);
  // Two separate outcomes stop the add. A status other than OK is a failure and goes to the error
  // notification; a Refusal comes with an OK status and is shown as a message. made.Id is used
  // only after both tests have passed.
  if (status != "OK") {
    JQNotificationNoty.ShowError(status);
    return;
  }
  if (!made.Refusal.empty()) {
    IWCGJQShowMessage.ShowMessage(made.Refusal);
    return;
  }
  RefreshAfterEdit = true;
  auto& editor = App().CreateForm<TfrmContratosEmpenoEdit>();
  AsignEditForm(editor);
  // The id has to be in place before Show, because the editor's master filter selects its row by
  // *currentid*.
  editor.KVRFormEdit.CurrentId = made.Id;
  editor.Show();
}

// ---- the editor

TfrmContratosEmpenoEdit::TfrmContratosEmpenoEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmContratosEmpenoEdit"),
      tabContrato(AddTab("tabContrato", "Contrato de Empeño", true)),
      tabPrendas(AddTab("tabPrendas", "Prendas")),
      tabVencimientos(AddTab("tabVencimientos", "Tabla de Amortización")) {
  KVRFormEdit.MasterSQL.SetText(
      "SELECT *limitmssql* *\r\nFROM *database*.[xx_pelu_contrato_master]\r\nWHERE *filter*\r\n*limit*");
  // Both conditions must hold, so the id of another company's contract matches no row.
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  // A label field is filled by lookup: here Descri_Plazo takes Descripcion from the xx_pelu_plazos
  // row whose id is in Id_Plazos. The contract stores the id alone.
  AddLabel({"Descri_Plazo", 50, "Id_Plazos", "xx_pelu_plazos", TKVRCatalogueScope::Company,
            "Descripcion"});
  AddLabel({"Bolsa", 10, "Bolsa_Id", "xx_pelu_bolsas", TKVRCatalogueScope::Company, "Numero"});
  // The holder's, the co-holder's and the beneficiary's name and address,
  // as the contract prints them.
  struct Person {
    const char *key, *name, *prefix;
  };
  static const Person kPeople[] = {{"Id_contacto", "Nombre_Contacto", "Contacto_"},
                                   {"Id_Cotitular", "Nombre_cotitular", "Cotitular_"},
                                   {"Id_Beneficiario", "Nombre_beneficiario", "Beneficiario_"}};
  static const std::pair<const char*, int> kAddress[] = {
      {"Street", 120}, {"External_Number", 15}, {"Internal_Number", 15}, {"District", 60},
      {"Town", 60},    {"State", 25},           {"Zip_Code", 10},        {"Phone1", 20}};
  // Each person gets one name and eight address fields, all looked up through the same key. For
  // the co-holder, prefix Cotitular_ and field Street make Cotitular_Street, found by
  // Id_Cotitular. The BindLabel calls further down build the same names, so prefixes and field
  // names must agree in both places.
  for (const auto& p : kPeople) {
    AddLabel({p.name, 120, p.key, "contacts_legal_entities", TKVRCatalogueScope::Company, "Name"});
    for (auto [field, size] : kAddress)
      AddLabel({std::string(p.prefix) + field, size, p.key, "contacts_legal_entities",
                TKVRCatalogueScope::Company, field});
  }
  // One lookup for the three people: partners of the contract's branch or
  // of no branch, none once the contract is approved.
  auto personPicker = [this](Component& parent, const std::string& name, const std::string& key) {
    auto& b = AddPicker(parent, name, "TfrmContactsLegalEntityQuery", key, {}, "Name");
    // The state is tested at the click and not when the form is built, since the contract can be
    // approved while this editor stays open.
    b.OnClick = [this, &b] {
      if (!Capturing())
        throw UserRefusal(
            "Error, El contrato ya fue aprobado no se pueden modificar los datos del pignorante.");
      TfrmTemplateQuery3* list = AssignShowQueryAndSelectForm(b, "TfrmContactsLegalEntityQuery");
      if (!list) return;
      // The branch is a bound value.
      list->KVRFormQuery.QueryFilter.SetText(
          "[Company]='*company*' AND ([xx_Business_unit_id]=? OR [xx_Business_unit_id] is null OR "
          "[xx_Business_unit_id]='')");
      // Fills the one question mark of the filter above. If the contract has no branch, the first
      // comparison finds no partner of a real branch and the other two still admit partners
      // without one.
      list->KVRFormQuery.QueryFilterValues = {FieldText(dataset1, "Unidad_negocio")};
    };
    return &b;
  };

  auto& general = AddGroup(tabContrato, "grpContrato", "Datos del Contrato");
  BindText(general, "txtNumContrato", "NumContrato", "No. Contrato");
  BindLabel(general, "txtNombre_Contacto", "Nombre_Contacto", "Nombre");
  selectCliente = personPicker(general, "selectCliente", "Id_contacto");
  // The order matters: the client shows all eight entries, while the co-holder and the beneficiary
  // show the first three (street, outside and inside number). A new entry put among those three
  // would change their groups as well.
  static const std::pair<const char*, const char*> kShownAddress[] = {
      {"Street", "Domicilio"},   {"External_Number", "No. Ext."}, {"Internal_Number", "No. Int."},
      {"District", "Colonia"},   {"Town", "Municipio/Deleg"},     {"State", "Estado"},
      {"Zip_Code", "C.P."},      {"Phone1", "Teléfono"}};
  for (auto [field, caption] : kShownAddress)
    BindLabel(general, std::string("txtContacto_") + field, std::string("Contacto_") + field, caption);
  BindEdit(general, "ediId_docto_contacto", "Id_docto_contacto", "No. Identificación");
  BindCombo(general, "cmbNombre_Identificacion", "Nombre_Identificacion", "Nombre Id.",
            {{"IFE / INE", "IFE / INE"},
             {"PASAPORTE", "PASAPORTE"},
             {"CEDULA PROFESIONAL", "CEDULA PROFESIONAL"},
             {"CARTILLA MILITAR", "CARTILLA MILITAR"}});
  BindEdit(general, "ediAutoridad_emisora", "Autoridad_emisora", "Autoridad Emisora");
  BindText(general, "txtFecha_inicio", "Fecha_inicio", "Inicia");
  BindText(general, "txtFecha_Vencimiento", "Fecha_vencimiento", "Vence");
  auto amount = [this](Component& parent, const std::string& name, const std::string& field,
                       const std::string& caption) {
    ShowWithDecimals(BindText(parent, name, field, caption), 2, FShown);
  };
  amount(general, "txtPrestamo", "Prestamo", "Préstamo");
  amount(general, "txtAvaluo_contrato", "Avaluo", "Avalúo");
  BindLabel(general, "txtDescri_Plazo", "Descri_Plazo", "Plazo");
  // The picker writes the Id of the chosen row into Id_Plazos through ds1; the description next to
  // it is the looked-up label Descri_Plazo.
  auto& term = Add<TKVRIWButtonListSelect>("selectPlazos", &general);
  term.SetDataSource(&ds1);
  term.DataField = "Id_Plazos";
  term.FormQueryFieldKey = "Id";
  term.KVRUserSession = KVRUserSession;
  term.OnClick = [this, &term] {
    if (!Capturing())
      throw UserRefusal("Error, El contrato ya fue aprobado no se puede cambiar el plazo.");
    // The ramo comes first because the list of terms is narrowed by it.
    const std::string ramo = FieldText(dataset1, "Ramo");
    if (ramo.empty())
      throw UserRefusal("Error, para seleccionar el plazo es necesario indicar el ramo");
    auto& list = App().CreateForm<TfrmPlazosQuery>();
    // A term carries one flag column per ramo. With ramo Plata the condition becomes AND
    // ([Plata]=1). A column name cannot be a bound value, so it is taken from this fixed list and
    // not from the field's text; a ramo outside the list adds no condition.
    std::string flag;
    for (const char* r : {"Alhajas", "Plata", "Autos", "Varios"})
      if (ramo == r) flag = std::string(" AND ([") + r + "]=1)";
    // The ids are bound values.
    list.KVRFormQuery.QueryFilter.SetText("[Company]='*company*'" + flag +
                                          " AND ([Unidad_negocio]=? OR [Unidad_negocio] is null)");
    list.KVRFormQuery.QueryFilterValues = {FieldText(dataset1, "Unidad_negocio")};
    AssignShowQueryAndSelectForm(term, list);
  };
  // Choosing a term is more than a field change: TermChosen posts the form and has the engine
  // apply the term to the contract.
  term.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { TermChosen(); };
  BindLabel(general, "txtBolsa", "Bolsa", "No. Bolsa");
  BindText(general, "txtRamo", "Ramo", "Ramo");
  // This picker has no after-select step of its own. The new ramo waits in dataset1 until the form
  // is posted, for example by TermChosen or by the approval.
  auto& ramo = Add<TKVRIWButtonListSelect>("selectRamo", &general);
  ramo.SetDataSource(&ds1);
  ramo.DataField = "Ramo";
  ramo.FormQueryFieldKey = "Id";
  ramo.KVRUserSession = KVRUserSession;
  ramo.OnClick = [this, &ramo] {
    if (!Capturing())
      throw UserRefusal("Error, El contrato ya fue aprobado no se puede cambiar el ramo.");
    AssignShowQueryAndSelectForm(ramo, App().CreateForm<TfrmRamosQuery>());
  };
  // The contract and its label print at once and download from memory.
  auto print = [this, &general](const std::string& name, const std::string& caption,
                                const std::string& report) {
    auto& b = Add<TIWButton>(name, &general);
    b.Caption = caption;
    b.Icon = "printer";
    // The report name is captured by value, because the click comes long after the constructor and
    // its arguments are gone.
    b.OnClick = [this, report] {
      if (!KVRUserSession || !dataset1.Active() || dataset1.IsEmpty()) return;
      TKVRPawnPrint run;
      // The print gets the contract's Id and the report name, not the values on the screen.
      const std::string status =
          RunPawnPrint(*KVRUserSession, Name(), report, FieldText(dataset1, "Id"), run);
      if (status != "OK") return JQNotificationNoty.ShowError(status);
      // An OK status can still carry a Failure, so both are tested before the archive is sent.
      if (!run.Failure.empty()) return IWCGJQShowMessage.ShowMessage(run.Failure);
      App().SendContent(run.Archive, run.ProcessId + ".zip", "application/zip");
    };
  };
  print("btnPrint", "Imprimir Contrato", "ContratoEM");
  print("btnPrintLabel", "Imprimir Etiqueta", "EtiquetaEM");

  // The co-holder and the beneficiary: name, address and identification.
  struct Other {
    const char *group, *caption, *suffix, *key, *name, *prefix, *document;
  };
  static const Other kOthers[] = {
      {"grpCotitular", "Datos del Cotitular", "Cotitular", "Id_Cotitular", "Nombre_cotitular", "Cotitular_",
       "Id_docto_cotitular"},
      {"grpBeneficiario", "Datos del Beneficiario", "Beneficiario", "Id_Beneficiario", "Nombre_beneficiario",
       "Beneficiario_", "Id_docto_beneficiario"}};
  // Builds two groups from the same steps. The suffix Cotitular gives selectCotitular, bound to
  // Id_Cotitular; the suffix Beneficiario gives selectBeneficiario, bound to Id_Beneficiario.
  for (const auto& o : kOthers) {
    auto& g = AddGroup(tabContrato, o.group, o.caption);
    BindLabel(g, std::string("txt") + o.name, o.name, "Nombre");
    auto* picker = personPicker(g, std::string("select") + o.suffix, o.key);
    if (std::string(o.suffix) == "Cotitular")
      selectCotitular = picker;
    else
      selectBeneficiario = picker;
    // Takes the first three entries of kShownAddress, for instance Cotitular_Street under the
    // caption Domicilio. The limit of 3 relies on that table's order.
    for (int k = 0; k < 3; ++k)
      BindLabel(g, std::string("txt") + o.prefix + kShownAddress[k].first,
                std::string(o.prefix) + kShownAddress[k].first, kShownAddress[k].second);
    BindEdit(g, std::string("edi") + o.document, o.document, "Identificación");
  }

  // The pledges: the grid, its buttons and the pledge being captured.
  dsPledge.SetDataSet(&datasetPledge);
  // An in-memory dataset with exactly one row, which gives the item picker a field to write to
  // while a pledge is being captured. The row is added here because ShowPledge later calls Edit on
  // it and never appends one.
  datasetPledge.AddField("Id_item_clasification", TFieldType::ftString, 10);
  datasetPledge.Open();
  datasetPledge.Append();
  datasetPledge.Post();
  auto& box = AddGroup(tabPrendas, "grpPrendas", "Prendas");
  btnAddTransaction = &Add<TIWButton>("btnAddTransaction", &box);
  btnAddTransaction->Caption = "Agregar";
  btnAddTransaction->Icon = "plus";
  btnDeleteTransaction = &Add<TIWButton>("btnDeleteTransaction", &box);
  btnDeleteTransaction->Caption = "Quitar";
  btnDeleteTransaction->Icon = "dash";
  btnEditTransaction = &Add<TIWButton>("btnEditTransaction", &box);
  btnEditTransaction->Caption = "Editar";
  btnEditTransaction->Icon = "pencil";
  // The edit button is left out: it opens the pledge tab and writes nothing. The valuation and
  // upload buttons are registered where they are made.
  for (auto* b : {btnAddTransaction, btnDeleteTransaction}) WritingButton(*b);
  // The grid, the pledge being captured and its photos, each a tab.
  tabsDetalle = &Add<TIWTabs>("tabsDetalle", &tabPrendas);
  tabCuadricula = &Add<TIWTabPage>("tabCuadricula", tabsDetalle);
  tabCuadricula->Caption = "Cuadrícula";
  tabPrenda = &Add<TIWTabPage>("tabPrenda", tabsDetalle);
  tabPrenda->Caption = "Prenda";
  tabFotos = &Add<TIWTabPage>("tabFotos", tabsDetalle);
  tabFotos->Caption = "Fotos";
  // Going back to the grid reads the pledges again. The test compares captions, so it must match
  // the text given to tabCuadricula.
  tabsDetalle->OnChange = [this] {
    if (tabsDetalle->ActiveCaption() == "Cuadrícula") ReloadPledges();
  };
  for (const char* f : {"Id", "Linea", "Tipo", "Descripcion_item", "Cantidad", "Peso", "Prestamo"})
    datasetPledgeGrid.AddField(f, TFieldType::ftString, 120);
  datasetPledgeGrid.Open();
  // Rows are keyed by Id, which makes the grid's SelectedKey the pledge id that ShowPledge, the
  // edit button and the delete button expect.
  FPledgeRows = std::make_unique<TKVRDatasetRowSource>(datasetPledgeGrid, "Id");
  gridTransactions = &Add<TIWGrid>("gridTransactions", tabCuadricula);
  gridTransactions->Source = FPledgeRows.get();
  gridTransactions->PageSize = 15;
  gridTransactions->ShowSearch = false;
  gridTransactions->Buttons.clear();
  gridTransactions->Columns = {{"Linea", "Linea"},  {"Descripcion_item", "Descripción"},
                               {"Cantidad", "Cant."}, {"Peso", "Peso"},
                               AmountColumn("Prestamo", "Prestamo"), {"Id", "Id"},
                               {"Tipo", "Tipo"}};
  // With sorting off, the rows keep the order ReloadPledges reads them in, by Tipo and then Linea,
  // so the pledges of one kind stay together for the grouping below.
  for (auto& c : gridTransactions->Columns) c.Sortable = c.Searchable = false;
  // Each kind of pledge with the sum of its loans.
  gridTransactions->Grouping = {"Tipo", "Peso", "Total Préstamo", "Prestamo"};
  gridTransactions->OnSelectRow = [this] { ShowPledge(gridTransactions->SelectedKey); };

  auto& generales = AddGroup(*tabPrenda, "grpGenerales", "Generales");
  txtDescriPrenda = &AddEdit(generales, "txtDescri_Prenda", "Prenda");
  txtDescriPrenda->ReadOnly = true;
  selectItems = &Add<TKVRIWButtonListSelect>("selectItems", &generales);
  // Bound to the one-row dsPledge and not to ds1: the item belongs to the pledge on show, and
  // SaveCurrentPledge hands it to the engine.
  selectItems->SetDataSource(&dsPledge);
  selectItems->DataField = "Id_item_clasification";
  selectItems->FormQueryFieldKey = "Id";
  selectItems->KVRUserSession = KVRUserSession;
  selectItems->OnClick = [this] {
    if (!Capturing()) throw UserRefusal(kPawnPledgesApproved);
    if (FieldText(dataset1, "Id_Plazos").empty())
      throw UserRefusal("Error, debe indicar el plazo para poder seleccionar una prenda.");
    // Without a current pledge the choice would have nowhere to go, since SaveCurrentPledge
    // returns at once when FPledgeId is empty.
    if (FPledgeId.empty()) throw UserRefusal("Error: seleccione una prenda");
    auto& list = App().CreateForm<TfrmItemsClasificationQuery>();
    const std::string ramo = FieldText(dataset1, "Ramo");
    // Jewellery of every branch; the rest of this branch or of none. Leaves
    // of the contract's ramo only; the ids bound.
    std::string filter = "[Company]='*company*'";
    // The values must follow the order of the question marks in the filter. For ramo Varios that
    // is the branch and then Varios; for Alhajas the branch condition is absent and the ramo is
    // the only value. The ramo condition is appended last in both cases.
    TKVRSQLParams values;
    if (ramo != "Alhajas") {
      filter += " AND ([Business_unit_id]=? OR [Business_unit_id] is null)";
      values = {FieldText(dataset1, "Unidad_negocio"), ramo};
    } else {
      values = {ramo};
    }
    filter += " AND last_level=1 AND Ramo_Id=?";
    list.KVRFormQuery.QueryFilter.SetText(filter);
    list.KVRFormQuery.QueryFilterValues = values;
    AssignShowQueryAndSelectForm(*selectItems, list);
  };
  selectItems->OnAfterSelect = [this](formquery::TKVRIWFormQuery&) {
    // A new item starts from one piece and nothing valued.
    ediCantidad->Text = "1";
    for (auto* e : {ediPeso, ediPesoOtros, ediPrestamoDetail, ediPromociones}) e->Text = "0";
    // Set to the same text as the loan box, so the save that follows finds "0" equal to "0" and
    // sends LoanTyped as false. The engine can then tell this zero from a loan the clerk typed.
    FTypedLoan = "0";
    SaveCurrentPledge();
  };
  auto& partida = AddGroup(*tabPrenda, "grpDatosPartida", "Datos Partida");
  ediCantidad = &AddEdit(partida, "ediCantidad", "Cantidad");
  ediPeso = &AddEdit(partida, "ediPeso", "Peso");
  ediPesoOtros = &AddEdit(partida, "ediPesoOtros", "Peso Otros");
  txtPesoTotal = &AddEdit(partida, "txtPeso_total", "Peso Total");
  // Read-only boxes such as this one are filled by ShowPledge from the stored row, and
  // SaveCurrentPledge does not send them.
  txtPesoTotal->ReadOnly = true;
  txtAvaluo = &AddEdit(partida, "txtAvaluo", "Avalúo");
  txtAvaluo->ReadOnly = true;
  ediPrestamoDetail = &AddEdit(partida, "ediPrestamoDetail", "Préstamo");
  ediPromociones = &AddEdit(partida, "ediPromociones", "Promociones");
  txtTotalDetail = &AddEdit(partida, "txtTotal_Detail", "Total");
  txtTotalDetail->ReadOnly = true;
  ediCaracteristicas = &AddEdit(partida, "ediCaracteristicas", "Características");
  btnSaveTransaction = &Add<TIWButton>("btnSaveTransaction", &partida);
  btnSaveTransaction->Caption = "Valuar";
  btnSaveTransaction->Icon = "calculator";
  WritingButton(*btnSaveTransaction);
  // k runs from 0 to 2 for the arrays, while captions, component names and photo slots count from
  // 1. Index 0 is thus Foto 1 on the screen and slot 1 for the engine.
  for (int k = 0; k < 3; ++k) {
    const std::string n = std::to_string(k + 1);
    auto& photo = AddGroup(*tabFotos, "grpFoto" + n, "Foto " + n);
    imgFoto[k] = &Add<TIWImage>("imgFoto" + n, &photo);
    imgFoto[k]->AltText = "Foto " + n;
    imgFoto[k]->Width = 240;
    // Stays hidden until ShowPhotos finds a picture for this slot.
    imgFoto[k]->Visible = false;
    auto& up = Add<TIWFileUpload>("btnUploadFoto" + n, &photo);
    up.Caption = up.UploadButtonText = "Subir Foto " + n;
    up.DragText = "Coloque aquí los archivos";
    up.AllowedExtensions = {".jpg", ".jpeg", ".bmp"};
    up.MaxFiles = 1;
    up.MaxFileSize = kPictureMaxBytes;
    up.FullPageCompletion = true;
    // k is captured by value because the loop variable is gone when an upload completes. The
    // upload component is captured by reference, as the handler belongs to it.
    up.OnComplete = [this, &up, k] {
      // The web layer's private copy, gone after this handler; only the
      // bytes reach the pledge.
      if (up.UploadedFiles.empty() || !KVRUserSession) return;
      if (FPledgeId.empty()) return IWCGJQShowMessage.ShowMessage("Error: seleccione una prenda");
      // MaxFiles is 1, so the first file is the whole upload.
      const auto& file = up.UploadedFiles.front();
      std::string bytes, refusal;
      if (!ReadFileBytes(file.StoredPath, bytes))
        return JQNotificationNoty.ShowError("Error: No se pudo leer el archivo");
      const std::string status = StorePawnPledgePhoto(*KVRUserSession, FieldText(dataset1, "Id"),
                                                      FPledgeId, k + 1, file.OriginalName, bytes,
                                                      refusal);
      if (status != "OK") return JQNotificationNoty.ShowError(status);
      if (!refusal.empty()) return IWCGJQShowMessage.ShowMessage(refusal);
      // Reads the pictures back from the pledge's row, so the tab shows what was stored and not
      // what was sent.
      ShowPhotos();
    };
    WritingButton(up);
    btnUploadFoto[k] = &up;
  }

  btnAddTransaction->OnClick = [this] {
    if (!KVRUserSession) return;
    TKVRPawnNewPledge added;
    const std::string status = AddPawnPledge(*KVRUserSession, FieldText(dataset1, "Id"), added);
    if (status != "OK") return JQNotificationNoty.ShowError(status);
    if (!added.Refusal.empty()) return IWCGJQShowMessage.ShowMessage(added.Refusal);
    // The reload must come before ShowPledge, which looks the id up among the rows already read
    // and would show an empty pledge for one it cannot find.
    ReloadPledges();
    gridTransactions->SelectedKey = added.Id;
    ShowPledge(added.Id);
    tabsDetalle->ShowPage(*tabPrenda);
  };
  btnEditTransaction->OnClick = [this] {
    if (gridTransactions->SelectedKey.empty()) return;
    ShowPledge(gridTransactions->SelectedKey);
    tabsDetalle->ShowPage(*tabPrenda);
  };
  btnDeleteTransaction->OnClick = [this] {
    // A copy, since the selection is cleared further down.
    const std::string id = gridTransactions->SelectedKey;
    if (id.empty() || !KVRUserSession) return;
    std::string refusal;
    const std::string status =
        DeletePawnPledge(*KVRUserSession, FieldText(dataset1, "Id"), id, refusal, WorkingDate());
    if (status != "OK") return JQNotificationNoty.ShowError(status);
    if (!refusal.empty()) return IWCGJQShowMessage.ShowMessage(refusal);
    // The selection and the pledge on show are both dropped. ShowPledge with an empty id clears
    // FPledgeId, so a later save or upload cannot aim at the deleted row.
    gridTransactions->SelectedKey.clear();
    ShowPledge("");
    // The contract is read again first, because ReloadPledges takes its Id from dataset1.
    KVRFormEdit.Refresh();
    ReloadPledges();
  };
  btnSaveTransaction->OnClick = [this] { SaveCurrentPledge(); };

  // The schedule preview, with its totals computed in the amount type.
  for (const char* f : {"Id", "Fecha_vencimiento", "Capital", "Intereses", "Almacenaje", "Iva",
                        "Total_Refrendo", "Total_Liquidacion"})
    datasetSchedule.AddField(f, TFieldType::ftString, 30);
  // The dataset lives in memory and holds text: ReloadSchedule fills it with amounts already
  // formatted for the grid.
  datasetSchedule.Open();
  auto& dues = AddGroup(tabVencimientos, "grpVencimientos", "Vencimientos ");
  FScheduleRows = std::make_unique<TKVRDatasetRowSource>(datasetSchedule, "Id");
  gridVencimientos = &Add<TIWGrid>("gridVencimientos", &dues);
  gridVencimientos->Source = FScheduleRows.get();
  gridVencimientos->PageSize = 16;
  gridVencimientos->ShowSearch = false;
  gridVencimientos->Buttons.clear();
  gridVencimientos->Columns = {{"Fecha_vencimiento", "Fecha del Pago"},
                               {"Capital", "Capital"},
                               {"Intereses", "Intereses"},
                               {"Almacenaje", "Almacenaje"},
                               {"Iva", "I.V.A."},
                               {"Total_Refrendo", "Total Refrendo"},
                               {"Total_Liquidacion", "Total Desempeño"}};
  for (auto& c : gridVencimientos->Columns) {
    c.Sortable = c.Searchable = false;
    // Every column but the date holds an amount and is aligned to the right.
    c.RightAligned = c.Field != "Fecha_vencimiento";
  }
}

// Reads the stored due dates of the contract and works out the two totals per row. With Capital
// 1,000, Intereses 50, Almacenaje 20 and Iva 11.20, the renewal total is 81.20 and the settlement
// total 1,081.20.
void TfrmContratosEmpenoEdit::ReloadSchedule() {
  if (!KVRUserSession || !dataset1.Active()) return;
  TKVRQuery q("PawnSchedule");
  const std::string status = KVRUserSession->OpenDataset(
      &q,
      "SELECT [Id],[Fecha_vencimiento],[Capital],[Intereses],[Almacenaje],[Iva] FROM "
      "*database*.[xx_pelu_contrato_vencimientos] WHERE [Id_master]=? ORDER BY [Fecha_vencimiento]",
      "", "", Name() + " Vencimientos", {FieldText(dataset1, "Id")});
  if (status != "OK") return JQNotificationNoty.ShowError(status);
  // Emptied only after the read has succeeded, so a failed one leaves the former rows in place.
  datasetSchedule.EmptyTable();
  for (q.First(); !q.Eof(); q.Next()) {
    auto m = [&q](const char* f) { return PawnAmountOf(FieldText(q, f)); };
    // Insurance and other charges are in neither total.
    const TKVRMoney4 renewal = m("Intereses") + m("Almacenaje") + m("Iva");
    // The date keeps its first ten characters, which drops a time of day. Totals are added as
    // amounts and formatted last, so they are not built from the displayed text.
    const std::pair<const char*, std::string> row[] = {
        {"Id", FieldText(q, "Id")},
        {"Fecha_vencimiento", FieldText(q, "Fecha_vencimiento").substr(0, 10)},
        {"Capital", m("Capital").Format("#,##0.00")},
        {"Intereses", m("Intereses").Format("#,##0.00")},
        {"Almacenaje", m("Almacenaje").Format("#,##0.00")},
        {"Iva", m("Iva").Format("#,##0.00")},
        {"Total_Refrendo", renewal.Format("#,##0.00")},
        {"Total_Liquidacion", (m("Capital") + renewal).Format("#,##0.00")}};
    datasetSchedule.Append();
    for (const auto& [f, v] : row) datasetSchedule.FieldByName(f).SetAsString(v);
    datasetSchedule.Post();
  }
  // The grid reads through the row source, which has to be told that the dataset was refilled.
  FScheduleRows->Reload();
}

TfrmContratosEmpenoEdit::~TfrmContratosEmpenoEdit() = default;

// True while the contract row is loaded and its Status is below kPawnContractActive. Status is
// compared as a number, not as text. With no contract loaded the answer is false, so the pickers
// refuse and the pledge boxes are locked.
bool TfrmContratosEmpenoEdit::Capturing() const {
  return dataset1.Active() && !dataset1.IsEmpty() &&
         PawnAmountOf(FieldText(dataset1, "Status")) < TKVRMoney4::FromInteger(kPawnContractActive);
}

double TfrmContratosEmpenoEdit::WorkingDate() const {
  // The cast is there to call App() from a const method. Without a web session the date is 0,
  // which the engine calls then receive.
  const auto* us = TIWUserSession::Of(const_cast<TfrmContratosEmpenoEdit*>(this)->App());
  return us ? us->WorkingDateTime : 0;
}

// Fills two datasets from one read: datasetTransactionsDisplay keeps the raw rows that ShowPledge
// searches, and datasetPledgeGrid holds the text the grid shows. It also refreshes the schedule,
// so callers need not do so.
void TfrmContratosEmpenoEdit::ReloadPledges() {
  if (!KVRUserSession || !dataset1.Active()) return;
  // The LEFT JOIN keeps a pledge in the result when no item is found for it.
  const std::string status = KVRUserSession->OpenDataset(
      &datasetTransactionsDisplay,
      "SELECT [d].[Id],[d].[Linea],[d].[Tipo],[d].[Cantidad],[d].[Peso],[d].[Peso_otros],[d].[Avaluo],"
      "[d].[Prestamo],[d].[Promociones],[d].[Caracteristicas],[d].[Id_item_clasification],"
      "[i].[Description] FROM *database*.[xx_pelu_contrato_detail] [d] LEFT JOIN "
      "*database*.[items_clasification] [i] ON [i].[Id]=[d].[Id_item_clasification] "
      "WHERE [d].[Id_master]=? ORDER BY [d].[Tipo],[d].[Linea]",
      "", "", Name() + " Prendas", {FieldText(dataset1, "Id")});
  if (status != "OK") return JQNotificationNoty.ShowError(status);
  // The grid's rows: each pledge with its item's path, by kind.
  datasetPledgeGrid.EmptyTable();
  // One query object is handed to the path lookup for all rows, in place of a new one per pledge.
  TKVRQuery paths("PawnItemPath");
  // The loop leaves the cursor at the end; code that reads these rows afterwards must start with
  // First, as ShowPledge does.
  for (datasetTransactionsDisplay.First(); !datasetTransactionsDisplay.Eof(); datasetTransactionsDisplay.Next()) {
    auto text = [this](const char* f) { return FieldText(datasetTransactionsDisplay, f); };
    const std::pair<const char*, std::string> row[] = {
        {"Id", text("Id")},
        {"Linea", text("Linea")},
        {"Tipo", text("Tipo")},
        {"Descripcion_item", PawnItemPathDescription(*KVRUserSession, text("Id_item_clasification"), paths)},
        {"Cantidad", PawnAmountOf(text("Cantidad")).ToString(2)},
        {"Peso", PawnAmountOf(text("Peso")).ToString(2)},
        {"Prestamo", PawnAmountOf(text("Prestamo")).ToText()}};
    datasetPledgeGrid.Append();
    for (const auto& [f, v] : row) datasetPledgeGrid.FieldByName(f).SetAsString(v);
    datasetPledgeGrid.Post();
  }
  FPledgeRows->Reload();
  ReloadSchedule();
}

// Clears the whole pledge panel first and fills it only if the id is found among the rows last
// read by ReloadPledges. An empty or unknown id therefore ends as a blank panel with FPledgeId
// empty, a state in which SaveCurrentPledge does nothing.
void TfrmContratosEmpenoEdit::ShowPledge(const std::string& id) {
  FPledgeId.clear();
  for (auto* e : {ediCantidad, ediPeso, ediPesoOtros, txtPesoTotal, txtAvaluo, ediPrestamoDetail,
                  ediPromociones, txtTotalDetail, ediCaracteristicas, txtDescriPrenda})
    e->Text.clear();
  for (auto* image : imgFoto) image->Visible = false;
  // The item in the one-row dataset is blanked too, or the picker would keep the item of the
  // pledge shown before.
  datasetPledge.Edit();
  datasetPledge.FieldByName("Id_item_clasification").SetValue(TKVRValue::Text(""));
  datasetPledge.Post();
  if (id.empty() || !datasetTransactionsDisplay.Active()) return;
  for (datasetTransactionsDisplay.First(); !datasetTransactionsDisplay.Eof();
       datasetTransactionsDisplay.Next()) {
    if (FieldText(datasetTransactionsDisplay, "Id") != id) continue;
    FPledgeId = id;
    auto text = [this](const char* f) { return FieldText(datasetTransactionsDisplay, f); };
    ediCantidad->Text = text("Cantidad");
    ediPeso->Text = text("Peso");
    ediPesoOtros->Text = text("Peso_otros");
    txtAvaluo->Text = PawnAmountOf(text("Avaluo")).ToString(2);
    ediPrestamoDetail->Text = PawnAmountOf(text("Prestamo")).ToString(2);
    // Remembers the loan exactly as displayed. SaveCurrentPledge compares text, not amounts: if
    // the box shows 1500.00 and the clerk enters 1500, the loan counts as typed.
    FTypedLoan = ediPrestamoDetail->Text;
    ediPromociones->Text = text("Promociones");
    // Missing values count as nothing.
    txtPesoTotal->Text = (PawnAmountOf(text("Peso")) + PawnAmountOf(text("Peso_otros"))).Format("#0.00");
    txtTotalDetail->Text =
        (PawnAmountOf(text("Prestamo")) + PawnAmountOf(text("Promociones"))).Format("#,##0.00");
    ediCaracteristicas->Text = text("Caracteristicas");
    datasetPledge.Edit();
    datasetPledge.FieldByName("Id_item_clasification")
        .SetValue(TKVRValue::Text(text("Id_item_clasification")));
    datasetPledge.Post();
    if (KVRUserSession)
      txtDescriPrenda->Text = PawnItemPathDescription(*KVRUserSession, text("Id_item_clasification"));
    ShowPhotos();
    return;
  }
}

void TfrmContratosEmpenoEdit::ShowPhotos() {
  // The pictures are cleared before any early return, so those of another pledge never remain on
  // show.
  for (auto* image : imgFoto) {
    image->ImageFile.clear();
    image->Visible = false;
  }
  if (!KVRUserSession || FPledgeId.empty()) return;
  TKVRQuery q("PawnPhotos");
  // A failed read or a missing row ends here with the three pictures hidden and no message.
  if (KVRUserSession->OpenDataset(
          &q, "SELECT [Foto1],[Foto2],[Foto3] FROM *database*.[xx_pelu_contrato_detail] WHERE [Id]=?",
          "", "", Name() + " Fotos", {FPledgeId}) != "OK" ||
      q.IsEmpty())
    return;
  for (int k = 0; k < 3; ++k) {
    imgFoto[k]->ImageFile = PictureDataUrl(FieldText(q, "Foto" + std::to_string(k + 1)));
    // A slot without a picture yields an empty address and stays hidden.
    imgFoto[k]->Visible = !imgFoto[k]->ImageFile.empty();
  }
}

// Sends the panel to the engine as one input and then shows what was stored. The numbers are
// tested before the engine is called, so a wrong one stops the save with nothing written. It runs
// from the Valuar button and after an item is chosen.
void TfrmContratosEmpenoEdit::SaveCurrentPledge() {
  if (!KVRUserSession || FPledgeId.empty()) return;
  TKVRPawnPledgeInput in;
  in.Id = FPledgeId;
  in.Item = FieldText(datasetPledge, "Id_item_clasification");
  in.Cantidad = ediCantidad->Text;
  in.Peso = ediPeso->Text;
  in.Peso_otros = ediPesoOtros->Text;
  in.Prestamo = ediPrestamoDetail->Text;
  // Tells the engine whether the clerk changed the loan since the pledge was shown or its item was
  // chosen.
  in.LoanTyped = ediPrestamoDetail->Text != FTypedLoan;
  in.Promociones = ediPromociones->Text;
  in.Caracteristicas = ediCaracteristicas->Text;
  for (const std::string* t : {&in.Cantidad, &in.Peso, &in.Peso_otros}) {
    // Count and weights are only tested here and go on as typed; an empty one passes untouched.
    TKVRMoney4 m;
    if (!t->empty() && !TKVRMoney4::TryParse(*t, m))
      throw UserRefusal("Error: número no válido: " + *t);
  }
  // The loan and the promotions are money, typed as amounts are ("1,500.00").
  for (auto [t, caption] : {std::pair{&in.Prestamo, "Préstamo"}, std::pair{&in.Promociones, "Promociones"}}) {
    // t points into the input itself, so a valid amount replaces the typed text in place. A box
    // that is empty or holds nothing but spaces is skipped and keeps its text.
    TKVRMoney4 m;
    if (t->find_first_not_of(" ") == std::string::npos) continue;
    if (const std::string wrong = ParseMoneyInput(*t, m); !wrong.empty())
      throw UserRefusal(std::string("Error: importe no válido en ") + caption + ": " + wrong);
    *t = m.ToText();
  }
  std::string refusal, alert;
  const std::string status = SavePawnPledge(*KVRUserSession, FieldText(dataset1, "Id"), in, refusal,
                                            alert, WorkingDate());
  if (status != "OK") return JQNotificationNoty.ShowError(status);
  if (!refusal.empty()) return IWCGJQShowMessage.ShowMessage(refusal);
  // The copy is needed: ShowPledge takes its id by reference and clears FPledgeId first, so
  // passing the field itself would leave it searching for an empty id and the panel blank.
  const std::string id = FPledgeId;
  KVRFormEdit.Refresh();
  ReloadPledges();
  ShowPledge(id);
  // Unlike a refusal, an alert comes with a pledge that was saved, so it is shown after the
  // reload.
  if (!alert.empty()) IWCGJQShowMessage.ShowMessage(alert);
}

// Applies a term just picked: posts the form, lets the engine set the term, reads everything again
// and then reports. The engine may reset things on the way and lists them in resets.
void TfrmContratosEmpenoEdit::TermChosen() {
  if (!KVRUserSession) return;
  // Taken before the post, so the engine gets the term just picked whatever the post leaves in the
  // dataset.
  const std::string term = FieldText(dataset1, "Id_Plazos");
  // What else was typed is kept before the term is applied.
  const std::string posted = PostOrDrop();
  if (posted != "OK") return JQNotificationNoty.ShowError(posted);
  std::string refusal;
  std::vector<std::string> resets;
  const std::string status = ChoosePawnTerm(*KVRUserSession, FieldText(dataset1, "Id"), term,
                                            refusal, resets, WorkingDate());
  if (status != "OK") return JQNotificationNoty.ShowError(status);
  // The reload comes before the refusal is looked at, so after a refused term the form shows the
  // stored one and not the one picked.
  KVRFormEdit.Refresh();
  ReloadPledges();
  if (!refusal.empty()) return IWCGJQShowMessage.ShowMessage(refusal);
  if (!resets.empty()) {
    std::string all;
    // Joins the messages with a line break between them and none before the first, so they appear
    // in one dialog.
    for (const auto& r : resets) all += (all.empty() ? "" : "\n") + r;
    IWCGJQShowMessage.ShowMessage(all);
  }
}

void TfrmContratosEmpenoEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  if (!dataset1.Active() || dataset1.IsEmpty()) return;
  // Loads the pledges on the first render that has a contract. Once the dataset is active, later
  // renders skip this and the handlers reload it themselves.
  if (!datasetTransactionsDisplay.Active()) ReloadPledges();
  const bool capturing = Capturing();
  // An approved contract is changed by the engine only.
  for (auto* b : {&btnToolBarDelete, &btnToolBarCloneMainRecord}) b->Enabled = false;
  // These boxes are not bound to dataset1, so their lock is set here on each render from the
  // contract's current state.
  for (auto* e : {ediCantidad, ediPeso, ediPesoOtros, ediPrestamoDetail, ediPromociones,
                  ediCaracteristicas})
    e->ReadOnly = !capturing;
}

void TfrmContratosEmpenoEdit::IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() {
  if (!KVRUserSession) return;
  // A contract no longer being captured is not posted; the call still goes to the engine, which
  // decides and gives its answer.
  const std::string posted = Capturing() ? PostOrDrop() : std::string("OK");
  if (posted != "OK") return JQNotificationNoty.ShowError(posted);
  std::string refusal;
  const std::string status =
      ApprovePawnContract(*KVRUserSession, FieldText(dataset1, "Id"), refusal, WorkingDate());
  if (status != "OK") return IWCGJQShowMessage.ShowMessage(status);
  if (!refusal.empty()) return IWCGJQShowMessage.ShowMessage(refusal);
  // The contract is read again first, so that ButtonsSettings and the next render work from the
  // new Status.
  KVRFormEdit.Refresh();
  ReloadPledges();
  ButtonsSettings();
  App().Notify(NotifyKind::Information, "Aprobado");
}

}  // namespace kvr
