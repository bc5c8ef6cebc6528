/*
 * Runs the contract editor and the contract list. Handlers wired in the constructor change
 * dataset1 or run keyed statements, then call Shown, which recomputes sums and sets which controls
 * are usable. Status decides what may change: 5 is restructuring, 10 is signed, 79 is cancelled,
 * and Signed covers everything from 10 up. Signing needs a schedule difference of 0.00, so
 * calcula_suma_pagos has to run before that check. Writes that belong together go through
 * InOneTransaction, which undoes them all if one fails. Main and additional schedules share a
 * table: main rows hang from the contract's Id, additional ones from Id_Adicionales.
 */
#include "addons/realestate/addon_brendal_formContratos.h"

#include <cstdio>
#include <stdexcept>

#include "addons/realestate/KVRContractNumbering.h"
#include "addons/realestate/KVRContractPrints.h"
#include "addons/realestate/KVRContractSchedule.h"
#include "addons/realestate/addon_brendal_formFunctions.h"
#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVR.Notify.h"
#include "core/forms/KVRBusinessKit.h"
#include "core/forms/KVRCatalogue.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/forms/KVRIWFormQuery.h"
#include "core/forms/KVRMoneyInput.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;
using namespace realestate;

namespace {

// Value and caption are the same text, so the words compared further down, such as Firmado or
// Contado Diferido, are these very items. Changing an item here means changing each comparison and
// the stored rows with it.
std::vector<ListItem> Items(std::initializer_list<const char*> values) {
  std::vector<ListItem> out;
  for (const char* v : values) out.emplace_back(v, v);
  return out;
}

// Carries the text of a failed status from Check up to the nearest handler. InOneTransaction
// reports it as an error notice, whereas TUndone ends in a message box.
struct TStop : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Raised inside an event to undo it; the text is the alert the user reads.
struct TUndone : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Turns a status text into an exception, so a run of statements inside a transaction stops at the
// first failure. A text that already begins with Error passes unchanged; another, say timeout,
// becomes Error: timeout.
void Check(const std::string& status) {
  if (!IsOk(status)) throw TStop(status.rfind("Error", 0) == 0 ? status : "Error: " + status);
}

// Money is read as TKVRMoney4 rather than double, so the sums and differences that decide on
// signing are not blurred by binary fractions.
TKVRMoney4 Amount(const TDataSet& ds, const std::string& field) { return StoredAmount(FieldText(ds, field)); }

// An empty field counts as 0 and decimals are cut off. A row without a payment number therefore
// looks like row 0, the signing payment, which is why Renumber tests for the empty text
// separately.
int IntOf(const TDataSet& ds, const std::string& field) {
  const std::string t = FieldText(ds, field);
  return t.empty() ? 0 : static_cast<int>(StoredAmount(t).ToDouble());
}

// Used for rates and percentages and to fill float fields; the schedule sums stay with Amount.
double RealOf(const TDataSet& ds, const std::string& field) { return Amount(ds, field).ToDouble(); }

void SetAmount(TDataSet& ds, const std::string& field, const TKVRMoney4& m) {
  ds.FieldByName(field).SetAsString(m.ToText());
}

// "aaaa-mm-dd" with an optional time after it; false for anything else.
bool ParseDate(const std::string& text, TKVRDateTime& d) {
  // The result is cleared first, so a text that fails to parse does not leave the date of an
  // earlier call in the output.
  d = {};
  if (text.size() < 10) return false;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d", &d.Year, &d.Month, &d.Day) != 3) return false;
  // The time starts at character 11, after the ten of the date and one separator. It is read only
  // from 19 characters on, so 2021-01-07 10:30 yields the date with time zero.
  if (text.size() >= 19) std::sscanf(text.c_str() + 11, "%2d:%2d:%2d", &d.Hour, &d.Minute, &d.Second);
  // Three parsed numbers are not yet a date; IsValid has the last word on month, day and time.
  return d.IsValid();
}

// Keeps the first ten characters of the SQL text, the date without its time, which is also the
// least that ParseDate accepts.
std::string DateText(const TKVRDateTime& d) { return d.SQLText().substr(0, 10); }

const char* const kDifferenceRed = "text-danger";
// The discount: an amount of the contract's currency, never negative.
const TKVRMoneyBox kDiscountBox{.Decimals = 4, .Negative = false};
// These captions are also keys: ShowAdditionalsPage opens a page by its caption, and the tab
// handler compares the active caption with them. The pages take their captions from the same
// constants, so both sides change together.
const char* const kCuadricula = "Cuadrícula";
const char* const kInmueblePage = "Inmueble";
const char* const kDatosAdicionales = "Datos para Programación Adicionales";
const char* const kCobrosAdicionales = "Programacion de Cobros Adicionales";

}  // namespace

// ---------------------------------------------------------------- the editor

TfrmContratosEdit::TfrmContratosEdit(TIWApplication& app) : TfrmTemplateEdit3(app, "frmContratosEdit") {
  // The contract with its property and the property's development, which
  // the form shows read-only; only the contract's own columns are written.
  KVRFormEdit.MasterSQL.SetText(
      "SELECT C.*,I.[Tipo] AS [Inmueble_tipo],I.[Edificio_Casa] AS [Edificio_casa],I.[Departamento] AS "
      "[Departamento],I.[Status_Inmueble] AS [Status_inmueble],I.[Precio_Contado] AS [Precio_contado],"
      "I.[Precio_Plazos] AS [Precio_plazos],I.[Moneda] AS [Moneda],I.[id_Centro_Costos] AS [id_centro_costos],"
      "CC.[Nombre] AS [Nombre_centro_costos]\r\n"
      "FROM *database*.[xx_contratos] C\r\n"
      "LEFT JOIN *database*.[xx_inmuebles] I ON I.[Id]=C.[id_inmueble]\r\n"
      "LEFT JOIN *database*.[xx_centro_de_costos] CC ON CC.[Id]=I.[id_Centro_Costos]\r\nWHERE *filter*");
  // The alias is needed because the joined property and development have an Id of their own, and
  // the company test keeps another company's contract from opening.
  KVRFormEdit.MasterFilter.SetText("C.[Id]='*currentid*' AND C.[Company]='*company*'");
  KVRFormEdit.CurrentIdDataFieldDescription = "Numero_Contrato";

  // One entry per child list. Its position in the array becomes its index in ExtraDatasets, and
  // the constants kEmpleados, kClientes, kProgramacion and the others must follow the same order,
  // or a refresh reopens the wrong list.
  struct Extra {
    TKVRQuery& ds;
    TDataSource& src;
    std::string sql, filter;
  };
  // Statements that join a second table put their alias in front of this text; the plain list of
  // payments uses it as it is.
  const std::string byContract = "[Id_Contrato]='*currentid*'";
  Extra extras[] = {
      {datasetEmpleadosFirma, dsEmpleadosFirma,
       "SELECT F.[Id],F.[Company],F.[Id_Contrato],F.[Contacto],"
       "CONCAT(COALESCE(P.[First_Names],''),COALESCE(P.[Last_Name],''),COALESCE(P.[Maternal_Last_Name],'')) AS "
       "[Full_Name]\r\nFROM *database*.[xx_empleados_firma] F\r\n"
       "LEFT JOIN *database*.[contacts_people] P ON P.[Id]=F.[Contacto]\r\nWHERE *filter*\r\nORDER BY F.[Id]",
       "F." + byContract},
      {datasetinmuebles, dsinmuebles,
       "SELECT I.*,CC.[Nombre] AS [Nombre_centro_costos]\r\nFROM *database*.[xx_inmuebles] I\r\n"
       "LEFT JOIN *database*.[xx_centro_de_costos] CC ON CC.[Id]=I.[id_Centro_Costos]\r\nWHERE *filter*",
       "I.[Company]='*company*'"},
      {datasetClientesFirma, dsClientesFirma,
       "SELECT F.*,E.[Name]\r\nFROM *database*.[xx_clientes_firma] F\r\n"
       "LEFT JOIN *database*.[contacts_legal_entities] E ON E.[Id]=F.[Contacto]\r\nWHERE *filter*\r\n"
       "ORDER BY F.[Id]",
       "F." + byContract},
      {datasetMovimientos, dsMovimientos,
       "SELECT [Id],[Numero_recibo],[Fecha],[Forma_de_pago],[Importe],[Status] FROM "
       "*database*.[xx_movtos_dinero] WHERE *filter* ORDER BY [Fecha],[Id]",
       byContract},
      {datasetProgramacionDetail, dsProgramacionDetail,
       "SELECT * FROM *database*.[xx_programacion_de_cobros] WHERE *filter* ORDER BY "
       "[No_Pago],[Fecha_Vencimiento],[Id]",
       "[Id_master]='*currentid*'"},
      {datasetReestructura, dsReestructura,
       "SELECT * FROM *database*.[xx_programacion_de_cobros] WHERE *filter* ORDER BY "
       "[No_Pago],[Fecha_Vencimiento],[Id]",
       "[Id_master]='*currentid*'"},
      {datasetAdicionales, dsAdicionales,
       "SELECT A.*,I.[Tipo],I.[Edificio_Casa],I.[Departamento] AS [Depto]\r\n"
       "FROM *database*.[xx_contratos_adicionales] A\r\n"
       "LEFT JOIN *database*.[xx_inmuebles] I ON I.[Id]=A.[Id_Inmueble]\r\nWHERE *filter*\r\n"
       "ORDER BY A.[Fecha_aplicacion],A.[Id]",
       "A.[Id_Master]='*currentid*'"},
      {datasetProgramacionDetailAdicionales, dsProgramacionDetailAdicionales,
       "SELECT * FROM *database*.[xx_programacion_de_cobros] WHERE [Id_master]=*idadicionales* ORDER BY "
       "[No_Pago],[Fecha_Vencimiento],[Id]",
       ""},
  };
  // Ties each query to its data source and registers it with the form. SumAndRenumber later goes
  // back from the index to the query through this same data source.
  for (auto& e : extras) {
    e.src.SetDataSet(&e.ds);
    auto& item = KVRFormEdit.ExtraDatasets.Add();
    item.SQL.SetText(e.sql);
    item.FilterCurRec.SetText(e.filter);
    item.Datasource = &e.src;
  }
  // The additional schedule belongs to the contract's additional key,
  // which is quoted into its statement when the list is filled; until then
  // it lists nothing.
  FAdditionalScheduleSQL = KVRFormEdit.ExtraDatasets.Items(kProgramacionAdicionales).SQL.Text();
  {
    std::string none = FAdditionalScheduleSQL;
    // 15 is the length of the *idadicionales* token. Only this copy is changed;
    // FAdditionalScheduleSQL keeps the token, so FillProgramacionAdicionales can put in another
    // key as often as needed.
    none.replace(none.find("*idadicionales*"), 15, "'' AND 1=0");
    KVRFormEdit.ExtraDatasets.Items(kProgramacionAdicionales).SQL.SetText(none);
  }
  // Each grid reads a row source, not its query. Reloading on open makes every RefreshExtraDataset
  // reach the grid, here and for the six lists below.
  datasetEmpleadosFirma.AfterOpen = [this](TDataSet&) { empleadosRows.Reload(); };
  datasetClientesFirma.AfterOpen = [this](TDataSet&) { clientesRows.Reload(); };
  datasetMovimientos.AfterOpen = [this](TDataSet&) { movimientosRows.Reload(); };
  datasetProgramacionDetail.AfterOpen = [this](TDataSet&) { cobrosRows.Reload(); };
  datasetReestructura.AfterOpen = [this](TDataSet&) { reestructuraRows.Reload(); };
  datasetAdicionales.AfterOpen = [this](TDataSet&) { adicionalesRows.Reload(); };
  datasetProgramacionDetailAdicionales.AfterOpen = [this](TDataSet&) { cobrosAdicionalesRows.Reload(); };
  // Cargos repeats Importe_Total. Setting it before every post keeps the two equal when an amount
  // is changed by hand, and btnDeleteCobrosClick relies on Cargos to tell whether a row is
  // settled.
  for (TKVRQuery* list : {&datasetProgramacionDetail, &datasetReestructura, &datasetProgramacionDetailAdicionales})
    list->BeforePost = [](TDataSet& ds) { ds.FieldByName("Cargos").SetValue(ds.FieldByName("Importe_Total").Value()); };

  // One in-memory table serves the pickers for employees and for clients. Each handler reads
  // Link_Id right after its own picker has written it.
  datasetLinkId.AddField("Link_Id", TFieldType::ftString, 10);
  datasetLinkId.AddField("Link_Description", TFieldType::ftString, 120);
  dsLinkId.SetDataSet(&datasetLinkId);
  // A one-row buffer behind the page of an additional property. It holds the unsaved choice, price
  // and charge mark until PostAdicionales writes them to the item.
  for (auto [name, size] : std::initializer_list<std::pair<const char*, int>>{
           {"Tipo", 20}, {"Edificio", 10}, {"Departamento", 10}, {"StatusInmueble", 15}, {"Moneda", 3},
           {"Id_Inmueble", 10}})
    datasetLabels.AddField(name, TFieldType::ftString, size);
  for (const char* name : {"Precio_Contado", "Precio_Plazos", "Precio_Pactado"})
    datasetLabels.AddField(name, TFieldType::ftFloat);
  datasetLabels.AddField("Aplicar_Costo", TFieldType::ftString, 1);
  dsLabelsAdicional.SetDataSet(&datasetLabels);
  // Open from the start: a picker offers its choice only into an open table.
  datasetLinkId.Open();
  datasetLabels.Open();

  // The confirmation of a row's deletion on the additional pages.
  msgDeleteRow = &Add<TIWMessageBox>("msgDeleteRow");
  msgDeleteRow->OkCaption = "Eliminar";
  // The base cancel dialog cancels the contract.
  IWCGJQShowMessageCancel.OkCaption = "Cancelar Contrato";

  // ---- "Contratos"
  auto& tab = AddTab("tabContratos", "Contratos", true);
  auto& gcc = AddGroup(tab, "grpCentro", "Centro de Costos");
  BindText(gcc, "txtNombreCentro", "Nombre_centro_costos", "Nombre");
  BindText(gcc, "txtNumeroContrato", "Numero_Contrato", "No. Contrato");
  auto& printContract = Add<TIWButton>("btnPrintContract", &gcc);
  printContract.Icon = "printer";
  printContract.Visible = false;
  printContract.OnClick = [this] {
    Print("contrato");
    Shown();
  };

  auto& gi = AddGroup(tab, "grpInmueble", "Inmueble / Precio");
  BindText(gi, "txtTipo", "Inmueble_tipo", "Tipo");
  // The pickers whose choice is stored at once ask the save's letters.
  auto& pick = NeedsLetters(AddPicker(gi, "selectinmueble", "TfrmInmueblesQuery", "id_inmueble", "", "Tipo"),
                            btnToolBarPost.Letters);
  // The picker has already written the new Id into id_inmueble. The handler then checks who else
  // holds that property, stores the contract and prices it, and Shown brings the page up to date.
  pick.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) {
    selectinmuebleAfterSelect();
    Shown();
  };
  BindText(gi, "txtEdificio", "Edificio_casa", "Edificio / Casa");
  BindText(gi, "txtDepartamento", "Departamento", "Departamento");
  BindText(gi, "txtStatusInmueble", "Status_inmueble", "Status");
  BindText(gi, "txtPrecioContado", "Precio_contado", "Precio Contado", nullptr, "#,##0.00");
  BindText(gi, "txtPrecioPlazos", "Precio_plazos", "Precio Plazos", nullptr, "#,##0.00");
  BindText(gi, "txtMoneda", "Moneda", "Moneda");

  auto& gd = AddGroup(tab, "grpDescuentos", "Descuentos");
  // This box is not bound to a field. Its text is parsed when it changes and refilled by Shown, so
  // an unreadable entry does not reach the contract row.
  ediImporteDescto = &AddEdit(gd, "ediImporteDescto", "Importe Descuento");
  ediImporteDescto->Css += ediImporteDescto->Css.empty() ? "text-end" : " text-end";
  ediImporteDescto->OnChange = [this] {
    ediImporteDesctoAsyncChange();
    Shown();
  };
  BindText(gd, "txtDescuento", "Descuento", "% Descuento", nullptr, "#,##0.00");

  auto& gc = AddGroup(tab, "grpCargos", "Cargos");
  // The form of payment decides between the cash and the instalment price, so a change
  // recalculates the agreed price at once, as do the financing and down payment percentages.
  BindCombo(gc, "cboFormaPago", "Forma_de_Pago", "Forma de Pago",
            Items({"", "Contado", "Contado Diferido", "Plazos"}))
      .OnChange = [this] {
    ApplyPrice();
    Shown();
  };
  BindNumber(gc, "ediCargoFinanciamiento", "Cargo_por_financiamiento", "% Financiamiento", nullptr, "#,##0.0000").OnChange = [this] {
    ApplyPrice();
    Shown();
  };
  BindText(gc, "txtImporteCargo", "Importe_cargo_por_financiamiento", "Importe Financiamiento", nullptr, "#,##0.00");
  BindText(gc, "txtOtrosCargos", "Otros_cargos", "Otros", nullptr, "#,##0.00");
  BindText(gc, "txtPrecioPactado", "Precio_pactado", "Precio Pactado", nullptr, "#,##0.00");

  auto& gm = AddGroup(tab, "grpMoneda", "Moneda");
  BindCombo(gm, "cboMonedaContrato", "Moneda_contrato", "Moneda Contrato", Items({"MXP", "DLS", "EUR"}));
  BindNumber(gm, "ediTipoCambio", "Tipo_de_cambio", "Tipo de Cambio", nullptr, "#,##0.000000");

  auto& gco = AddGroup(tab, "grpCondiciones", "Condiciones");
  BindCombo(gco, "cboStatusContrato", "Status_contrato", "Estatus Contrato",
            Items({"Borrador", "En Firma", "Firmado"}));
  BindDate(gco, "ediFechaFirma", "Fecha_Firma", "Fecha Firma");
  BindText(gco, "txtFechaElaboracion", "Fecha_Elaboracion", "Fecha Elaboración");
  BindText(gco, "txtFechaEscrituracion", "Fecha_Escrituracion", "Fecha Escrituración");
  BindText(gco, "txtFechaUltimoPago", "Fecha_ultimo_pago", "Fecha Último Pago");

  auto& gf = AddGroup(tab, "grpFactores", "Factores");
  BindNumber(gf, "ediPuntosOrd", "Puntos_i_ord", "Puntos Int. Ordinario");
  BindNumber(gf, "ediTasaOrd", "Tasa_i_ord", "Tasa Int. Ordinario");
  BindNumber(gf, "ediPuntosMor", "Puntos_i_mor", "Puntos Int. Moratorio");
  BindNumber(gf, "ediFactorMor", "Factor_i_mor", "Factor Int. Moratorio");
  BindDate(gf, "ediFechaIniciaOrd", "Fecha_Inicia_i_ord", "Inicia Int. Ordinario");

  auto& gt = AddGroup(tab, "grpTipoVenta", "Tipo Venta");
  BindCombo(gt, "cboTipoVenta", "Tipo_venta", "Tipo Venta", Items({"", "VPG", "Especie", "Intercambio"}));
  BindCheckBox(gt, "chkExtranjero", "Extranjero", "Extranjero");
  BindEdit(gt, "ediReferenciaBancaria", "Referencia_bancaria", "Referencia Bancaria").MaxLength = 20;
  BindEdit(gt, "ediFolioFiscal", "Folio_Fiscal", "Folio Fiscal").MaxLength = 40;

  // ---- "Datos para Programación"
  tabDatosProgramacion = &AddTab("tabDatosProgramacion", "Datos para Programación");
  auto& gp = AddGroup(*tabDatosProgramacion, "grpProgramacion", "Datos para Programación");
  // Price list, balance, partial sum and difference have no column behind them. They are plain
  // read-only boxes, written by Shown and the sum methods.
  txtPrecioLista = &AddEdit(gp, "txtPrecioLista", "Precio de Lista");
  txtPrecioLista->ReadOnly = true;
  BindText(gp, "txtDescuentoProg", "Importe_descuento", "Descuento", nullptr, "#,##0.00");
  lblDescuentoProg = &Add<TIWLabel>("lblDescuentoPorcentaje", &gp);
  BindText(gp, "txtCargoProg", "Importe_cargo_por_financiamiento", "Cargo por Financiamiento", nullptr, "#,##0.00");
  BindText(gp, "txtOtrosCargosProg", "Otros_cargos", "Otros Cargos", nullptr, "#,##0.00");
  BindText(gp, "txtPrecioPactadoProg", "Precio_pactado", "Precio Pactado", nullptr, "#,##0.00");
  BindMoney(gp, "ediPagoFirma", "Pago_a_la_firma", "Pago a la Firma");
  BindMoney(gp, "ediDepositoGarantia", "Deposito_garantia", "Depósito en garantía");
  BindNumber(gp, "ediPorcentajeEnganche", "Porcentaje_enganche", "% Enganche").OnChange = [this] {
    ApplyPrice();
    Shown();
  };
  BindText(gp, "txtImporteEnganche", "Importe_enganche", "Importe Enganche", nullptr, "#,##0.00");
  BindMoney(gp, "ediImporteLiquidacion", "Importe_liquidacion", "Importe Liquidación");
  txtSaldo = &AddEdit(gp, "txtSaldo", "Saldo");
  txtSaldo->ReadOnly = true;
  BindDate(gp, "ediFechaPrimerPago", "Fecha_PrimerPago", "Fecha Primer Pago");
  BindCombo(gp, "cboFrecuencia", "Frecuencia", "Frecuencia",
            Items({"Mensual", "Bimestral", "Trimestral", "Cuatrimestral", "Semestral", "Anual", "Manual"}));
  BindNumber(gp, "ediValorFrecuencia", "Valor_Frecuencia", "Valor Frecuencia");
  BindNumber(gp, "ediNumeroPagos", "Numero_de_pagos", "Número de Pagos");
  auto& corrida = Add<TIWButton>("BtnCorrida", &gp);
  corrida.Caption = "Calcula";
  corrida.ValidatesInput = true;
  corrida.OnClick = [this] {
    BtnCorridaClick();
    Shown();
  };
  WritingButton(corrida);
  txtSumaParcialidades = &AddEdit(gp, "txtSumaParcialidades", "Suma Parcialidades");
  txtSumaParcialidades->ReadOnly = true;
  txtDiferencia = &AddEdit(gp, "txtDiferencia", "Diferencia");
  txtDiferencia->ReadOnly = true;

  // ---- "Adicionales"
  tabAdicionales = &AddTab("tabAdicionales", "Adicionales");
  TabGridAdicionales = &Add<TIWTabs>("TabGridAdicionales", tabAdicionales);
  auto& pageGrid = Add<TIWTabPage>("pageCuadricula", TabGridAdicionales);
  pageGrid.Caption = kCuadricula;
  btnAddAdicionales = &Add<TIWButton>("btnAddAdicionales", &pageGrid);
  btnAddAdicionales->Icon = "plus";
  btnAddAdicionales->Hint = "Agregar Empleado";
  // A signed contract gets no new item. Otherwise the item is created and its page opened, which
  // also makes vLastTabInmueble point at that page, so the next save or tab change stores what is
  // typed there.
  btnAddAdicionales->OnClick = [this] {
    if (StatusOf() >= 10) return;
    Inmueble_Adicional_Add();
    ShowAdditionalsPage(kInmueblePage);
    Shown();
  };
  WritingButton(*btnAddAdicionales);
  auto& editAd = Add<TIWButton>("btnEditAdicionales", &pageGrid);
  editAd.Icon = "pencil";
  editAd.Hint = "Editar el registro";
  // Moves the cursor to the chosen item and then fills the page from it. Without a chosen row the
  // button does nothing.
  editAd.OnClick = [this] {
    if (gridAdicionales->SelectedKey.empty()) return;
    ShowAdditionalsPage(kInmueblePage);
    if (datasetAdicionales.Locate("Id", {gridAdicionales->SelectedKey})) FillLabelsAdicionales();
  };
  btnDeleteAdicionales = &Add<TIWButton>("btnDeleteAdicionales", &pageGrid);
  btnDeleteAdicionales->Icon = "trash";
  btnDeleteAdicionales->Hint = "Eliminar el registro";
  btnDeleteAdicionales->OnClick = [this] {
    btnDeleteAdicionalesJQButtonOptionsClick();
    Shown();
  };
  WritingButton(*btnDeleteAdicionales);
  gridAdicionales = &Add<TIWGrid>("gridAdicionales", &pageGrid);
  gridAdicionales->Source = &adicionalesRows;
  gridAdicionales->ShowSearch = false;
  {
    GridColumn check("Aplicar_Costo", "Con Costo", 80);
    check.CheckBox = true;
    GridColumn description("Tipo", "Descripción");
    description.TextFor = nullptr;
    gridAdicionales->Columns = {{"Fecha_aplicacion", "Fecha Aplicacion", 130},
                                {"Descripcion", "Descripción"},
                                AmountColumn("Precio_pactado", "Precio Pactado", 120),
                                check,
                                {"Id", "Id", 80}};
  }
  gridAdicionales->OnSelectRow = [this] {
    if (datasetAdicionales.Active()) datasetAdicionales.Locate("Id", {gridAdicionales->SelectedKey});
  };
  datasetAdicionales.AddField("Descripcion", TFieldType::ftString, 60, TFieldKind::fkCalculated);
  // Builds the grid's description from the joined property, for example Bodega A 12. An item with
  // neither type nor building, such as one just added, shows an empty text instead of loose
  // blanks.
  datasetAdicionales.OnCalcFields = [](TDataSet& ds) {
    const std::string tipo = FieldText(ds, "Tipo");
    ds.FieldByName("Descripcion")
        .SetAsString(tipo.empty() && FieldText(ds, "Edificio_Casa").empty()
                         ? std::string()
                         : tipo + " " + FieldText(ds, "Edificio_Casa") + " " + FieldText(ds, "Depto"));
  };

  auto& pageInmueble = Add<TIWTabPage>("pageInmueble", TabGridAdicionales);
  pageInmueble.Caption = kInmueblePage;
  auto& gai = AddGroup(pageInmueble, "grpInmuebleAdicional", "Inmueble");
  BindTextOf(dsLabelsAdicional, gai, "txtTipoAd", "Tipo", "Tipo");
  auto& pickAd = AddPicker(gai, "btnSelectAdicionalInmueble", "TfrmInmueblesQuery", "Id_Inmueble", "", "Tipo");
  pickAd.SetDataSource(&dsLabelsAdicional);
  NeedsLetters(pickAd, btnToolBarPost.Letters);
  // The filter is set each time the list opens: houses, apartments and units are left out because
  // they are sold as the main property, and what remains must still be Disponible.
  pickAd.OnClick = [this, &pickAd] {
    if (auto* list = AssignShowQueryAndSelectForm(pickAd, "TfrmInmueblesQuery"))
      list->KVRFormQuery.QueryFilter.SetText(
          "I.[Company]='*company*' AND I.[Tipo]<>'Apartamento' AND I.[Tipo]<>'Casa' AND I.[Tipo]<>'Unidades' "
          "AND I.[Status_Inmueble]='Disponible'");
  };
  pickAd.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) {
    btnSelectAdicionalInmuebleAfterSelect();
    Shown();
  };
  BindTextOf(dsLabelsAdicional, gai, "txtEdificioAd", "Edificio", "Edificio / Casa");
  BindTextOf(dsLabelsAdicional, gai, "txtDepartamentoAd", "Departamento", "Departamento");
  BindTextOf(dsLabelsAdicional, gai, "txtStatusAd", "StatusInmueble", "Status");
  BindTextOf(dsLabelsAdicional, gai, "txtPrecioContadoAd", "Precio_Contado", "Precio Contado");
  BindTextOf(dsLabelsAdicional, gai, "txtPrecioPlazosAd", "Precio_Plazos", "Precio Plazos");
  BindTextOf(dsLabelsAdicional, gai, "txtMonedaAd", "Moneda", "Moneda");
  auto& gap = AddGroup(pageInmueble, "grpPrecioAdicional", "Precio");
  BindMoney(gap, "ediPrecioPactadoAd", "Precio_Pactado", "Precio Pactado", &dsLabelsAdicional);
  BindCheckBox(gap, "chkAplicarCosto", "Aplicar_Costo", "Aplicar Costo", &dsLabelsAdicional);

  auto& pageDatosAd = Add<TIWTabPage>("pageDatosAdicionales", TabGridAdicionales);
  pageDatosAd.Caption = kDatosAdicionales;
  auto& gpa = AddGroup(pageDatosAd, "grpProgramacionAd", kDatosAdicionales);
  BindText(gpa, "txtPrecioPactadoAdicionales", "Precio_Pactado_Adicionales", "Precio Pactado", nullptr, "#,##0.00");
  BindMoney(gpa, "ediPagoFirmaAd", "Pago_a_la_firma_Adicionales", "Pago a la Firma");
  BindMoney(gpa, "ediImporteLiquidacionAd", "Importe_Liquidacion_Adicionales", "Importe Liquidación");
  BindDate(gpa, "ediFechaPrimerPagoAd", "Fecha_PrimerPago_Adicionales", "Fecha Primer Pago");
  BindDate(gpa, "ediFechaFirmaAd", "Fecha_Firma_Adicionales", "Fecha Firma");
  BindCombo(gpa, "cboFrecuenciaAd", "Frecuencia_Adicionales", "Frecuencia",
            Items({"Mensual", "Bimestral", "Trimestral", "Cuatrimestral", "Semestral", "Anual", "Manual"}));
  BindNumber(gpa, "ediValorFrecuenciaAd", "Valor_Frecuencia_Adicionales", "Valor Frecuencia");
  BindNumber(gpa, "ediNumeroPagosAd", "Numero_de_pagos_Adicionales", "Número de Pagos");
  auto& calcAd = Add<TIWButton>("btnCalculaProgAdicionales", &gpa);
  calcAd.Caption = "Calcula";
  calcAd.ValidatesInput = true;
  calcAd.OnClick = [this] {
    btnCalculaProgAdicionalesClick();
    Shown();
  };
  WritingButton(calcAd);
  txtSumaParcialidadesAd = &AddEdit(gpa, "txtSumaParcialidadesAd", "Suma Parcialidades");
  txtSumaParcialidadesAd->ReadOnly = true;
  txtDiferenciaAd = &AddEdit(gpa, "txtDiferenciaAd", "Diferencia");
  txtDiferenciaAd->ReadOnly = true;

  auto& pageCobrosAd = Add<TIWTabPage>("pageCobrosAdicionales", TabGridAdicionales);
  pageCobrosAd.Caption = kCobrosAdicionales;
  auto& addRow = Add<TIWButton>("btnAddProgramacion", &pageCobrosAd);
  addRow.Icon = "plus";
  addRow.OnClick = [this] {
    btnAddProgramacionJQButtonOptionsClick();
    Shown();
  };
  WritingButton(addRow);
  auto& delRow = Add<TIWButton>("btnDelProgramacion", &pageCobrosAd);
  delRow.Icon = "trash";
  delRow.OnClick = [this] {
    btnDelProgramacionJQButtonOptionsClick();
    Shown();
  };
  WritingButton(delRow);
  // Books the journals of a signed contract's additional properties: it
  // acts on a read-only record, so it keeps its own status rules.
  // Books the signed contract's items: the editing letter, whatever the
  // save button (off once signed) says.
  btnGeneraPoliza = &NeedsLetters(Add<TIWButton>("btnGeneraPoliza", &pageCobrosAd), "E");
  btnGeneraPoliza->Icon = "check";
  btnGeneraPoliza->Hint = "Generar póliza de los adicionales";
  btnGeneraPoliza->OnClick = [this] {
    btnGeneraPolizaJQButtonOptionsClick();
    Shown();
  };
  gridCobrosAdicionales = &Add<TIWGrid>("gridCobrosAdicionales", &pageCobrosAd);
  gridCobrosAdicionales->Source = &cobrosAdicionalesRows;
  gridCobrosAdicionales->ShowSearch = false;
  gridCobrosAdicionales->Columns = {{"No_Pago", "No_Pago", 70},
                                    {"Fecha_Vencimiento", "Fecha_Vencimiento", 120},
                                    AmountColumn("Importe_Total", "Importe Total", 120),
                                    {"Id", "Id", 80}};
  // The chosen row goes into editing only while the status is below 10; from there on the boxes
  // below have no open row to write to.
  gridCobrosAdicionales->OnSelectRow = [this] {
    if (datasetProgramacionDetailAdicionales.Active() &&
        datasetProgramacionDetailAdicionales.Locate("Id", {gridCobrosAdicionales->SelectedKey}) && StatusOf() < 10)
      datasetProgramacionDetailAdicionales.Edit();
  };
  // A changed row of the additional schedule is stored at once, and the
  // list shows the new difference with the row chosen again.
  auto storeAdditionalRow = [this] {
    TKVRQuery& l = datasetProgramacionDetailAdicionales;
    if (Signed() || !IsEditing(l)) return;
    // The Id is kept because refilling the list reopens it and moves the cursor. The order
    // matters: store the row, reread the list, compute the difference from it, and then find the
    // row again.
    const std::string id = FieldText(l, "Id");
    StoreRow(l);
    FillProgramacionAdicionales();
    FillDiferencias();
    Shown();
    if (l.Locate("Id", {id})) l.Edit();
  };
  BindMoney(pageCobrosAd, "ediPagoAd", "Importe_Total", "Pago", &dsProgramacionDetailAdicionales).OnChange =
      storeAdditionalRow;
  BindDate(pageCobrosAd, "ediFechaVencimientoAd", "Fecha_Vencimiento", "Fecha", &dsProgramacionDetailAdicionales)
      .OnChange = storeAdditionalRow;
  txtDiferenciaCobrosAd = &AddEdit(pageCobrosAd, "txtDiferenciaCobrosAd", "Diferencia");
  txtDiferenciaCobrosAd->ReadOnly = true;
  TabGridAdicionales->OnChange = [this] {
    TabGridAdicionalesJQTabOptionsSelect();
    Shown();
  };

  // ---- "Firmas y Clientes"
  tabFirmas = &AddTab("tabFirmas", "Firmas y Clientes");
  auto& ge = AddGroup(*tabFirmas, "grpEmpleados", "Empleados");
  auto& linkE = AddPicker(ge, "linkEmpleados", "TfrmContactsPeopleQuery", "Link_Id", "Link_Description", "Full_Name");
  linkE.SetDataSource(&dsLinkId);
  NeedsLetters(linkE, btnToolBarPost.Letters);
  linkE.BesideBox = false;
  linkE.Hint = "Agregar Empleado";
  // The link row needs the contract's stored Id, so pending changes are saved first. A save that
  // fails reports its error and the picker stays closed.
  linkE.OnClick = [this, &linkE] {
    if (IsEditing(dataset1))
      if (const std::string st = PostOrDrop(); !IsOk(st)) return App().Notify(NotifyKind::Error, st);
    AssignShowQueryAndSelectForm(linkE, "TfrmContactsPeopleQuery");
  };
  linkE.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) {
    linkEmpleadosAfterSelect();
    Shown();
  };
  auto& delE = Add<TIWButton>("btnDeleteLinkEmpleados", &ge);
  delE.Caption = "Quitar";
  delE.OnClick = [this] {
    btnDeleteLinkEmpleadosClick();
    Shown();
  };
  WritingButton(delE);
  gridEmpleados = &Add<TIWGrid>("gridEmpleados", &ge);
  gridEmpleados->Source = &empleadosRows;
  gridEmpleados->ShowSearch = false;
  gridEmpleados->Columns = {{"Full_Name", "Nombre", 260}, {"Id", "Id", 80}};
  gridEmpleados->OnSelectRow = [this] {
    if (datasetEmpleadosFirma.Active()) datasetEmpleadosFirma.Locate("Id", {gridEmpleados->SelectedKey});
  };

  tabsClientes = &Add<TIWTabs>("tabsClientes", tabFirmas);
  auto& pageProp = Add<TIWTabPage>("pagePropietarios", tabsClientes);
  pageProp.Caption = "Propietarios";
  auto& linkC = AddPicker(pageProp, "linkClientes", "TfrmContactsLegalEntityQuery", "Link_Id", "Link_Description",
                          "Full_Name");
  linkC.SetDataSource(&dsLinkId);
  NeedsLetters(linkC, btnToolBarPost.Letters);
  linkC.BesideBox = false;
  linkC.Hint = "Agregar Cliente";
  linkC.OnClick = [this, &linkC] {
    if (IsEditing(dataset1))
      if (const std::string st = PostOrDrop(); !IsOk(st)) return App().Notify(NotifyKind::Error, st);
    AssignShowQueryAndSelectForm(linkC, "TfrmContactsLegalEntityQuery");
  };
  linkC.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) {
    linkClientesAfterSelect();
    Shown();
  };
  auto& delC = Add<TIWButton>("btnDeleteLinkClientes", &pageProp);
  delC.Caption = "Quitar";
  delC.OnClick = [this] {
    btnDeleteLinkClientesClick();
    Shown();
  };
  WritingButton(delC);
  gridClientes = &Add<TIWGrid>("gridClientes", &pageProp);
  gridClientes->Source = &clientesRows;
  gridClientes->ShowSearch = false;
  gridClientes->Columns = {{"Name", "Nombre", 220},           {"Categoria", "Categoría", 110},
                           {"Porcentaje_Esc", "% Esc.", 70}, {"Porcentaje_Fac", "% Fac.", 70},
                           {"Porcentaje_Cob_ON", "% Prog Cob ON", 90}, {"Porcentaje_Cob_Aca", "% Prog Cob Aca", 90},
                           {"Id", "Id", 80}};
  // A click moves the cursor for everyone, but editing starts only on an unsigned contract and
  // with writing rights. Btn Quitar and the boxes of the Editar page both act on this current row.
  gridClientes->OnSelectRow = [this] {
    if (datasetClientesFirma.Active() && datasetClientesFirma.Locate("Id", {gridClientes->SelectedKey}) &&
        StatusOf() < 10 && WritesAllowed())
      datasetClientesFirma.Edit();
    Shown();
  };
  pageEditar = &Add<TIWTabPage>("pageEditar", tabsClientes);
  pageEditar->Caption = "Editar";
  // The boxes of this page write into the joined list's open row, which is not posted. grabar
  // copies the values into an UPDATE when the contract is saved.
  BindCombo(*pageEditar, "cboCategoria", "Categoria", "Categoría", Items({"Propietario", "Copropietario"}),
            &dsClientesFirma);
  BindNumber(*pageEditar, "ediPorcentajeEsc", "Porcentaje_Esc", "% Esc.", &dsClientesFirma);
  BindNumber(*pageEditar, "ediPorcentajeFac", "Porcentaje_Fac", "% Fac.", &dsClientesFirma);
  BindNumber(*pageEditar, "ediPorcentajeCobON", "Porcentaje_Cob_ON", "% Prog Cob ON", &dsClientesFirma);
  BindNumber(*pageEditar, "ediPorcentajeCobAca", "Porcentaje_Cob_Aca", "% Prog Cob Aca", &dsClientesFirma);
  BindCheckBox(*pageEditar, "chkCliente", "Cliente", "Cliente", &dsClientesFirma);
  BindCheckBox(*pageEditar, "chkUsuario", "Usuario", "Usuario", &dsClientesFirma);
  BindCheckBox(*pageEditar, "chkBeneficiario", "Beneficiario", "Beneficiario Controlador", &dsClientesFirma);
  BindCheckBox(*pageEditar, "chkPagador", "Pagador", "Pagador", &dsClientesFirma);

  // ---- "Programación de Cobros"
  tabProgramacion = &AddTab("tabProgramacion", "Programación de Cobros");
  btnInsertCobros = &Add<TIWButton>("btnInsertCobros", tabProgramacion);
  btnInsertCobros->Icon = "plus";
  btnInsertCobros->OnClick = [this] {
    btnInsertCobrosClick();
    Shown();
  };
  WritingButton(*btnInsertCobros);
  btnDeleteCobros = &Add<TIWButton>("btnDeleteCobros", tabProgramacion);
  btnDeleteCobros->Icon = "trash";
  btnDeleteCobros->OnClick = [this] {
    btnDeleteCobrosClick();
    Shown();
  };
  WritingButton(*btnDeleteCobros);
  auto& printCobros = Add<TIWButton>("btnDownloadFile", tabProgramacion);
  printCobros.Icon = "printer";
  printCobros.Caption = "Impresión de Programación de Cobros";
  printCobros.OnClick = [this] {
    Print("cobros");
    Shown();
  };
  gridCobros = &Add<TIWGrid>("gridCobros", tabProgramacion);
  gridCobros->Source = &cobrosRows;
  gridCobros->ShowSearch = false;
  gridCobros->PageSize = 14;
  gridCobros->Columns = {{"No_Pago", "No Pago", 70},
                         {"Fecha_Vencimiento", "Vencimiento", 120},
                         AmountColumn("Importe_Total", "Importe Total", 120),
                         {"Id", "Id", 80}};
  gridCobros->OnSelectRow = [this] {
    if (datasetProgramacionDetail.Active() && datasetProgramacionDetail.Locate("Id", {gridCobros->SelectedKey}) &&
        StatusOf() < 10)
      datasetProgramacionDetail.Edit();
  };
  // The Id is read before the event runs, because ediPagoAsyncExit refreshes the list and may
  // renumber it. Finding the row by Id afterwards keeps the same payment chosen even if its number
  // changed.
  BindMoney(*tabProgramacion, "ediPago", "Importe_Total", "Pago", &dsProgramacionDetail).OnChange = [this] {
    const std::string id = FieldText(datasetProgramacionDetail, "Id");
    ediPagoAsyncExit();
    Shown();
    // The row stays chosen for the next change.
    if (StatusOf() < 10 && datasetProgramacionDetail.Locate("Id", {id})) datasetProgramacionDetail.Edit();
  };
  BindDate(*tabProgramacion, "ediFechaVencimiento", "Fecha_Vencimiento", "Fecha", &dsProgramacionDetail).OnChange =
      [this] {
        // Once signed, or with no row open, a changed date is ignored. Storing may move the
        // cursor, so the row is found again by its Id before it is reopened.
        if (StatusOf() >= 10 || !IsEditing(datasetProgramacionDetail)) return;
        const std::string id = FieldText(datasetProgramacionDetail, "Id");
        StoreRow(datasetProgramacionDetail);
        if (datasetProgramacionDetail.Locate("Id", {id})) datasetProgramacionDetail.Edit();
        Shown();
      };
  txtDiferenciaCobros = &AddEdit(*tabProgramacion, "txtDiferenciaCobros", "Diferencia");
  txtDiferenciaCobros->ReadOnly = true;

  // ---- "Reestructuración"
  tabReestructura = &AddTab("tabReestructura", "Reestructuración");
  // These two buttons declare the letter E themselves instead of following the save button, since
  // restructuring works on a contract that is otherwise read-only.
  auto& insR = NeedsLetters(Add<TIWButton>("btnInsertReestructura", tabReestructura), "E");
  insR.Icon = "plus";
  insR.OnClick = [this] {
    btnInsertReestructuraClick();
    Shown();
  };
  auto& delR = NeedsLetters(Add<TIWButton>("btnDeleteReestructura", tabReestructura), "E");
  delR.Icon = "trash";
  delR.OnClick = [this] {
    btnDeleteReestructuraClick();
    Shown();
  };
  gridReestructura = &Add<TIWGrid>("gridReestructura", tabReestructura);
  gridReestructura->Source = &reestructuraRows;
  gridReestructura->ShowSearch = false;
  gridReestructura->Columns = {{"No_Pago", "No Pago", 70},
                               {"Fecha_Vencimiento", "Vencimiento", 120},
                               AmountColumn("Importe_Total", "Total", 120),
                               {"Id", "Id", 80}};
  // Editing here needs status 5 exactly, while the ordinary schedule tests for any status below
  // 10. The two lists show the same stored rows.
  gridReestructura->OnSelectRow = [this] {
    if (datasetReestructura.Active() && datasetReestructura.Locate("Id", {gridReestructura->SelectedKey}) &&
        StatusOf() == 5)
      datasetReestructura.Edit();
  };
  BindMoney(*tabReestructura, "ediImporteTotalReestructura", "Importe_Total", "Pago", &dsReestructura).OnChange =
      [this] {
    ediImporteTotalReestructuraAsyncExit();
    Shown();
  };
  BindDate(*tabReestructura, "ediFechaReestructura", "Fecha_Vencimiento", "Fecha", &dsReestructura);
  txtDiferenciaReestructura = &AddEdit(*tabReestructura, "txtDiferenciaReestructura", "Diferencia");
  txtDiferenciaReestructura->ReadOnly = true;

  // ---- "Estado de Cuenta"
  auto& edo = AddTab("tabEstadoCuenta", "Estado de Cuenta");
  auto& edoButton = Add<TIWButton>("IWImageButton1", &edo);
  edoButton.Icon = "file-earmark-spreadsheet";
  edoButton.Caption = "Generar Estado de Cuenta";
  edoButton.OnClick = [this] {
    Print("edocuenta");
    Shown();
  };
  auto& gridMov = Add<TIWGrid>("gridMovimientos", &edo);
  gridMov.Source = &movimientosRows;
  gridMov.ShowSearch = false;
  gridMov.Columns = {{"Numero_recibo", "Recibo", 80},
                     {"Fecha", "Fecha", 110},
                     {"Forma_de_pago", "Forma de Pago", 140},
                     AmountColumn("Importe", "Importe", 120),
                     {"Id", "Id", 80}};
}

// True for a cancelled contract as well, as 79 is also at least 10. Handlers that test this
// therefore refuse both, while status 5 passes as not signed.
bool TfrmContratosEdit::Signed() const { return StatusOf() >= 10; }

// A closed dataset and an empty Status both give 0, which the callers treat as an open contract;
// those that write also check for a session or an active dataset.
int TfrmContratosEdit::StatusOf() const { return dataset1.Active() ? IntOf(dataset1, "Status") : 0; }

std::string TfrmContratosEdit::ContractId() const { return FieldText(dataset1, "Id"); }

// Reports the error and counts it. The count is what matters to InOneTransaction: a failure that
// was only reported, not thrown, still undoes the event around it.
void TfrmContratosEdit::Fail(const std::string& status) {
  ++FFailures;
  App().Notify(NotifyKind::Error, status.rfind("Error", 0) == 0 ? status : "Error: " + status);
}

// Runs an event's writes as one unit and returns true only if they were committed. The body may
// fail by throwing or by calling Fail. In both cases nothing is committed, the form is reread and
// false is returned, so callers do their follow-up work only on true.
bool TfrmContratosEdit::InOneTransaction(const std::function<void()>& body) {
  if (!KVRUserSession) return false;
  // Failures are judged by comparing this count before and after the body. An inner call that
  // fails raises the same count, so the outer one does not commit either.
  const int failures = FFailures;
  std::string undone;
  {
    // An event inside another joins its transaction: the outer one decides.
    TKVRDBTransaction tx(KVRUserSession->KVRDatabase().DBConnection());
    try {
      body();
    } catch (const TUndone& e) {
      // An undone event is counted by hand because it does not go through Fail: its text waits for
      // the message box below instead of appearing as a notice.
      ++FFailures;
      undone = e.what();
    } catch (const std::exception& e) {
      Fail(e.what());
    }
    // The transaction ends with this inner block, before the refresh that follows it. The form
    // must read the data after the undoing, not the half-written state.
    if (FFailures == failures) {
      try {
        tx.Commit();
        return true;
      } catch (const std::exception& e) {
        Fail(e.what());
      }
    }
  }
  // Nothing of the event stays: the form shows what is stored.
  KVRFormEdit.Refresh();
  AlwaysEditMode();
  // Shown after the refresh, when the form already displays the stored contract that the message
  // speaks of.
  if (!undone.empty()) IWCGJQShowMessage.ShowMessage(undone);
  return false;
}

// ---- the price

void TfrmContratosEdit::ApplyPrice() {
  // FPricing stops the method from entering itself if a field it writes triggers another price
  // event. A signed contract keeps its prices untouched.
  if (FPricing || !dataset1.Active() || Signed()) return;
  FPricing = true;
  if (EnsureEditing()) {
    // All inputs are copied out of the row before a result is written back. Writing
    // Importe_descuento or Precio_pactado earlier would feed a new value into the same
    // calculation.
    TContractPriceInput in;
    in.FormaDePago = FieldText(dataset1, "Forma_de_Pago");
    in.PrecioContado = Amount(dataset1, "Precio_contado");
    in.PrecioPlazos = Amount(dataset1, "Precio_plazos");
    in.Descuento = Amount(dataset1, "Importe_descuento");
    in.PrecioPactadoBefore = Amount(dataset1, "Precio_pactado");
    in.CargoPorFinanciamiento = RealOf(dataset1, "Cargo_por_financiamiento");
    in.PorcentajeEnganche = RealOf(dataset1, "Porcentaje_enganche");
    const TContractPrice p = ComputeContractPrice(in);
    SetAmount(dataset1, "Importe_enganche", p.ImporteEnganche);
    SetAmount(dataset1, "Importe_descuento", p.ImporteDescuento);
    // Descuento holds the percentage and Importe_descuento the amount; the computation returns
    // both, so the two columns stay in step.
    dataset1.FieldByName("Descuento").SetAsFloat(p.Descuento);
    SetAmount(dataset1, "Importe_cargo_por_financiamiento", p.ImporteCargo);
    SetAmount(dataset1, "Precio_pactado", p.PrecioPactado);
    // The drawing-up date is set by the first pricing and then left alone, since later runs find
    // it filled.
    if (FieldText(dataset1, "Fecha_Elaboracion").empty())
      dataset1.FieldByName("Fecha_Elaboracion").SetAsString(DateText(TKVRDateTime::Now()));
  }
  FPricing = false;
}

void TfrmContratosEdit::ediImporteDesctoAsyncChange() {
  if (!dataset1.Active()) return;
  // Read as every money box reads an amount; a blank box is no discount.
  TKVRMoney4 discount;
  if (ediImporteDescto->Text.find_first_not_of(' ') != std::string::npos)
    if (const std::string why = ParseMoneyInput(ediImporteDescto->Text, discount, kDiscountBox); !why.empty())
      return App().Notify(NotifyKind::Error, "Error: importe no válido en Importe Descuento: " + why);
  // Editing starts only after the text has been accepted, so a refused entry does not open the row
  // or change it.
  if (!EnsureEditing()) return;
  SetAmount(dataset1, "Importe_descuento", discount);
  ApplyPrice();
}

void TfrmContratosEdit::ediOtrosCargosAsyncChange() {
  if (!dataset1.Active() || Amount(dataset1, "Otros_cargos") >= TKVRMoney4()) return;
  if (!EnsureEditing()) return;
  SetAmount(dataset1, "Otros_cargos", TKVRMoney4());
  IWCGJQShowMessage.ShowMessage("El valor de Otros Cargos no puede ser negativo.");
}

// ---- the property

void TfrmContratosEdit::selectinmuebleAfterSelect() {
  // Clears the result of the previous choice. The message is not shown here: the flag waits for
  // Shown, which displays it after the form has been refreshed.
  vErrorContrato = false;
  vErrorMensaje.clear();
  if (!KVRUserSession || !dataset1.Active()) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string id = ContractId(), property = FieldText(dataset1, "id_inmueble");
  try {
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    TKVRQuery q(Name());
    Check(s.OpenDataset(&q,
                        "SELECT [Id],[Numero_Contrato],[Status_contrato],[id_inmueble] FROM *database*.[xx_contratos] "
                        "WHERE [id_inmueble]=?",
                        "", "", Name() + " :holders", {property}));
    // The Ids are gathered first because the updates below run on the same query object, which
    // would lose the result still being walked.
    std::vector<std::string> released;
    for (q.First(); !q.Eof(); q.Next()) {
      // The statement finds every contract that names the property, this one included, so its own
      // row has to be skipped.
      if (FieldText(q, "Id") == id) continue;
      const std::string st = FieldText(q, "Status_contrato");
      // A holder that is signed or in signing keeps the property, and its number goes into the
      // message. Other holders, drafts for instance, go on the list of contracts to release.
      if (st == "Firmado" || st == "En Firma") {
        vErrorContrato = true;
        vErrorMensaje = "EL inmueble esta asignado al contrato " + FieldText(q, "Numero_Contrato") + ". Verifique";
        break;
      }
      released.push_back(FieldText(q, "Id"));
    }
    // An unsigned contract loses the property to this one.
    for (const auto& other : released)
      Check(s.ExecuteQuery(&q, "UPDATE *database*.[xx_contratos] SET [id_inmueble]=NULL WHERE [Id]=?", {other}));
    // On a conflict the choice is taken out of this contract again, and the post below then stores
    // it without a property.
    if (vErrorContrato && EnsureEditing()) dataset1.FieldByName("id_inmueble").SetValue(TKVRValue::Null());
    Check(PostOrDrop());
    tx.Commit();
  } catch (const std::exception& e) {
    Fail(e.what());
  }
  // The property's prices and development are read with the contract.
  KVRFormEdit.Refresh();
  // Pricing has to follow the refresh: Precio_contado and Precio_plazos are joined from the
  // property, so until the row is reread they belong to the previous one.
  ApplyPrice();
  AlwaysEditMode();
}

// ---- saving, numbering and signing

std::string TfrmContratosEdit::Journal(const std::string& key, const std::string& recordId) {
  // Books a journal for one record: the template text is read by its key, and Genera_Poliza fills
  // it from the record's Id. A template that is missing or cannot be read leaves the text empty,
  // and the answer is returned as a status, which each caller must test with IsOk.
  TKVRUserSession& s = *KVRUserSession;
  TKVRQuery q(Name());
  std::string text;
  if (IsOk(s.OpenDataset(&q, "SELECT [Config] FROM *database*.[journals_config] WHERE [Id]=?", "", "",
                       Name() + " :template", {key})) &&
      !q.IsEmpty())
    text = FieldText(q, "Config");
  TfrmFunctions functions(s);
  return functions.Genera_Poliza(text, recordId);
}

// The save button has two paths. A read-only or signed contract goes straight to grabar, which can
// still sign a restructured one again; an open contract is checked for unreadable input and then
// goes through dataset1BeforePost.
void TfrmContratosEdit::btnToolBarPostJQButtonOptionsClick() {
  if (!KVRUserSession || !dataset1.Active()) return;
  if (RecordReadOnly() || Signed()) {
    // A signed or cancelled contract does not change: pending changes are
    // dropped and the form reads what is stored (a restructured one may be
    // signed again).
    KVRFormEdit.Refresh();
    InOneTransaction([this] { grabar(); });
    return Shown();
  }
  if (const std::string why = InputRefusal(); !why.empty()) return App().Notify(NotifyKind::Error, why);
  dataset1BeforePost();
  Shown();
}

// Saves an open contract and signs it if asked. It recomputes price and difference, decides
// whether the status may go forward, then does numbering, posting, booking and grabar in one
// transaction, and speaks to the user only after that has ended.
void TfrmContratosEdit::dataset1BeforePost() {
  TKVRUserSession& s = *KVRUserSession;
  if (Signed()) {
    KVRFormEdit.Refresh();
    return;
  }
  // The price comes first because the difference is the agreed price less the signing payment and
  // the schedule rows. In the other order the signing check would use the old price.
  ApplyPrice();
  calcula_suma_pagos();
  if (!EnsureEditing()) return;
  const std::string status = FieldText(dataset1, "Status_contrato");
  std::string alert, booked;
  bool checked = false;
  // With a price of 100000, a signing payment of 20000 and rows adding up to 79999.99, the
  // difference reads 0.01 and the contract falls back to Borrador. It is still saved, and the
  // alert says why it was not signed.
  if ((status == "Firmado" || status == "En Firma") && FDiferencia != "0.00") {
    dataset1.FieldByName("Status_contrato").SetAsString("Borrador");
    alert = "La programación de cobros tiene diferencias. Verifique";
  } else if (status == "Firmado" && FieldText(dataset1, "Fecha_Firma").empty()) {
    alert = "Debe indicar la fecha de firma del contrato";
  } else {
    // Set only when both checks pass. Without it the contract is stored as it stands, but it gets
    // no number and is not signed.
    checked = true;
  }
  // The number, the status, the property, the contract row, its journal and
  // what grabar stores commit together: a journal that fails leaves the
  // contract as it was, unsigned, and says why. The numbering writes first
  // in it (SQLite takes its write lock before anything is read).
  const bool stored = InOneTransaction([&] {
    const std::string id = ContractId();
    bool sign = false;
    std::string journalKey;
    TKVRQuery q(Name());
    // A number is taken once, when the contract first goes into signing or is signed. A number
    // above zero is kept by later saves.
    if (checked && IntOf(dataset1, "Numero_Contrato") <= 0 && (status == "En Firma" || status == "Firmado")) {
      std::int64_t number = 0;
      Check(TakeContractNumber(s, id, number));
      if (number > 0) dataset1.FieldByName("Numero_Contrato").SetAsInteger(number);
    }
    // Signing needs a number above zero, so a contract for which none was given stays open. Status
    // 5 is left out: a restructured contract is signed again by grabar, without a second journal.
    if (checked && IntOf(dataset1, "Numero_Contrato") > 0 && status == "Firmado" && StatusOf() != 5) {
      sign = true;
      // Status 10 is set in the open row and becomes lasting with the post below. The property is
      // marked Vendido in the same transaction, so a contract cannot be signed without its
      // property being sold.
      dataset1.FieldByName("Status").SetAsInteger(10);
      const std::string property = FieldText(dataset1, "id_inmueble");
      if (!property.empty())
        Check(s.ExecuteQuery(&q, "UPDATE *database*.[xx_inmuebles] SET [Status_Inmueble]='Vendido' WHERE [Id]=?",
                             {property}));
      journalKey = SigningTemplateKey(FieldText(dataset1, "Inmueble_tipo"));
    }
    // The row is posted before the journal is booked because Journal passes on just the contract's
    // Id, so what it needs has to be in the database by then.
    Check(PostOrDrop());
    if (sign) {
      const std::string answer = Journal(journalKey, id);
      // The throw undoes the number, the status, the property and the contract row together, and
      // the user reads the answer in a message box.
      if (!IsOk(answer)) throw TUndone("Error al generar la póliza. " + answer);
      booked = "Se generó la póliza correspondiente.";
    }
    grabar();
  });
  // On failure InOneTransaction has already told the user and reread the form, so neither the
  // saved notice nor the alerts may follow.
  if (!stored) return;
  App().Notify(NotifyKind::Success, "Guardado");
  if (!alert.empty()) IWCGJQShowMessage.ShowMessage(alert);
  if (!booked.empty()) IWCGJQShowMessage.ShowMessage(booked);
}

// Stores what hangs from the contract: an open restructuring row, the chosen client's shares, and
// the additional property being edited. It then signs a restructured contract whose schedule
// matches, and finally rereads everything. Its Check calls throw, so it has to run inside
// InOneTransaction.
void TfrmContratosEdit::grabar() {
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  if (IsEditing(datasetReestructura)) StoreRow(datasetReestructura);
  if (IsEditing(datasetClientesFirma)) {
    // The chosen buyer's shares and flags, written by its key as bound values.
    TKVRQuery q(Name());
    // An empty box becomes NULL rather than an empty text, which keeps a share left blank apart
    // from a share of 0.
    auto value = [this](const char* f) {
      const std::string t = FieldText(datasetClientesFirma, f);
      return t.empty() ? TKVRValue::Null() : TKVRValue::Text(t);
    };
    const std::string st = s.ExecuteQuery(
        &q,
        "UPDATE *database*.[xx_clientes_firma] SET [Categoria]=?,[Porcentaje_Esc]=?,[Porcentaje_Fac]=?,"
        "[Porcentaje_Cob_ON]=?,[Porcentaje_Cob_Aca]=?,[Cliente]=?,[Usuario]=?,[Beneficiario]=?,[Pagador]=? "
        "WHERE [Id]=? AND [Id_Contrato]=?",
        {value("Categoria"), value("Porcentaje_Esc"), value("Porcentaje_Fac"), value("Porcentaje_Cob_ON"),
         value("Porcentaje_Cob_Aca"), value("Cliente"), value("Usuario"), value("Beneficiario"), value("Pagador"),
         FieldText(datasetClientesFirma, "Id"), ContractId()});
    // The values are already in the statement, so the edit can be dropped. It happens before the
    // check, so the list leaves editing whether the update succeeded or not.
    datasetClientesFirma.Cancel();
    Check(st);
    // Page 0 is the list of owners; the user returns to it once the chosen row is stored.
    tabsClientes->ActivePage = 0;
    KVRFormEdit.RefreshExtraDataset(kClientes);
  }
  // The property page has no save button of its own. If it was the last one open, its buffer is
  // written with the contract.
  if (vLastTabInmueble == kInmueblePage) PostAdicionales();
  if (StatusOf() == 5) {
    // A restructured schedule that matches its price signs the contract again.
    TKVRQuery q(Name());
    // Recomputed here because the restructuring row stored above may have changed the sum that
    // decides on signing.
    calcula_suma_pagos();
    if (FDiferencia == "0.00") {
      // The condition on status 5 is repeated in the statement, so a contract whose stored status
      // has moved on in the meantime is left alone.
      const std::string st = s.ExecuteQuery(
          &q, "UPDATE *database*.[xx_contratos] SET [Status_contrato]='Firmado',[Status]=10 WHERE [Id]=? AND [Status]=5",
          {ContractId()});
      Check(st);
    }
  }
  // The statements above went past dataset1, so the row is reread. The sums follow last, as they
  // are taken from the refreshed price and lists.
  KVRFormEdit.Refresh();
  AlwaysEditMode();
  calcula_suma_pagos();
}

// ---- cancellation

void TfrmContratosEdit::IWCGJQShowMessageCancelJQShowMessageOptionsConfirm() {
  // Cancelling needs the letter C, declared on the button and its question.
  if (!KVRUserSession || !dataset1.Active()) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string id = ContractId();
  // Pending edits are dropped first; a contract being cancelled should not take half-typed changes
  // with it.
  if (IsEditing(dataset1)) dataset1.Cancel();
  // The contract and its property in one transaction; a failed write leaves
  // both as they were and is not reported as a cancellation.
  const bool stored = InOneTransaction([&] {
    TKVRQuery q(Name());
    Check(s.OpenDataset(&q, "SELECT [Id],[id_inmueble] FROM *database*.[xx_contratos] WHERE [Id]=?", "", "",
                        Name() + " :cancel", {id}));
    if (q.RecordCount() == 1) {
      // The property is read from the stored row before the update clears it, otherwise there
      // would be nothing left to set free.
      const std::string property = FieldText(q, "id_inmueble");
      // 79 counts as signed for the other handlers, so a cancelled contract can no longer be
      // changed through them.
      Check(s.ExecuteQuery(&q,
                           "UPDATE *database*.[xx_contratos] SET [id_inmueble]=NULL,[Status]=79,"
                           "[Status_contrato]='Cancelado' WHERE [Id]=?",
                           {id}));
      if (!property.empty())
        Check(s.ExecuteQuery(&q, "UPDATE *database*.[xx_inmuebles] SET [Status_Inmueble]='Disponible' WHERE [Id]=?",
                             {property}));
    }
  });
  // Reread in both cases: after success to show the cancelled state, after failure to show the
  // contract as it was. The notice appears only if the change was committed.
  KVRFormEdit.Refresh();
  Shown();
  if (stored) App().Notify(NotifyKind::Information, "Contrato Cancelado");
}

// ---- signatories

namespace {

// Links `contact` to the contract once.
std::string LinkOnce(TKVRUserSession& s, const std::string& table, const std::string& contract,
                     const std::string& company, const std::string& contact, const std::string& tag) {
  // Search and insert share this transaction. Each early return leaves it uncommitted, so an error
  // stores nothing.
  TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
  TKVRQuery q(tag);
  std::string st = s.OpenDataset(
      &q, "SELECT [Id] FROM *database*.[" + table + "] WHERE [Id_Contrato]=? AND [Contacto]=? AND [Company]=?", "", "",
      tag, {contract, contact, s.CompanyId()});
  if (!IsOk(st)) return st;
  // An existing link also ends in OK, so choosing the same contact twice is harmless and leaves
  // one row.
  if (q.IsEmpty()) {
    // The table name is joined into the text, since a name cannot be a bound value. Both callers
    // pass a fixed name; everything that comes from the user or the row is bound.
    st = s.ExecuteQuery(&q,
                        "INSERT INTO *database*.[" + table + "] ([Id],[Company],[Id_Contrato],[Contacto]) VALUES (?,?,?,?)",
                        {s.NewId10(), company, contract, contact});
    if (!IsOk(st)) return st;
  }
  tx.Commit();
  return "OK";
}

}  // namespace

// Links the chosen company as a client of the contract. It needs a stored contract and a choice in
// the link table, and returns quietly without them. After the refresh the cursor goes to the first
// client, and the shares are typed later on the Editar page.
void TfrmContratosEdit::linkClientesAfterSelect() {
  if (!KVRUserSession || ContractId().empty() || !datasetLinkId.Active()) return;
  const std::string contact = FieldText(datasetLinkId, "Link_Id");
  if (contact.empty()) return;
  const std::string st = LinkOnce(*KVRUserSession, "xx_clientes_firma", ContractId(), FieldText(dataset1, "Company"),
                                  contact, Name() + " :clientes");
  if (!IsOk(st)) return Fail(st);
  KVRFormEdit.RefreshExtraDataset(kClientes);
  datasetClientesFirma.First();
}

// The same steps for an employee who signs: link once, refresh the list, go to its first row.
void TfrmContratosEdit::linkEmpleadosAfterSelect() {
  if (!KVRUserSession || ContractId().empty() || !datasetLinkId.Active()) return;
  const std::string contact = FieldText(datasetLinkId, "Link_Id");
  if (contact.empty()) return;
  const std::string st = LinkOnce(*KVRUserSession, "xx_empleados_firma", ContractId(),
                                  FieldText(dataset1, "Company"), contact, Name() + " :empleados");
  if (!IsOk(st)) return Fail(st);
  KVRFormEdit.RefreshExtraDataset(kEmpleados);
  datasetEmpleadosFirma.First();
}

// Removes the row selected in the grid or, with no selection, the one under the cursor. The
// contract's Id in the condition keeps the statement within this contract.
void TfrmContratosEdit::btnDeleteLinkClientesClick() {
  if (!KVRUserSession || !datasetClientesFirma.Active() || datasetClientesFirma.IsEmpty()) return;
  if (!gridClientes->SelectedKey.empty()) datasetClientesFirma.Locate("Id", {gridClientes->SelectedKey});
  TKVRQuery q(Name());
  const std::string st =
      KVRUserSession->ExecuteQuery(&q, "DELETE FROM *database*.[xx_clientes_firma] WHERE [Id]=? AND [Id_Contrato]=?",
                                   {FieldText(datasetClientesFirma, "Id"), ContractId()});
  if (!IsOk(st)) return Fail(st);
  // The row may still be open for editing although it no longer exists. Cancelling keeps the
  // refresh from meeting an open edit on a deleted row.
  if (IsEditing(datasetClientesFirma)) datasetClientesFirma.Cancel();
  KVRFormEdit.RefreshExtraDataset(kClientes);
}

// Works like the removal of a client, but this list is not opened for editing, so there is no edit
// to cancel.
void TfrmContratosEdit::btnDeleteLinkEmpleadosClick() {
  if (!KVRUserSession || !datasetEmpleadosFirma.Active() || datasetEmpleadosFirma.IsEmpty()) return;
  if (!gridEmpleados->SelectedKey.empty()) datasetEmpleadosFirma.Locate("Id", {gridEmpleados->SelectedKey});
  TKVRQuery q(Name());
  const std::string st =
      KVRUserSession->ExecuteQuery(&q, "DELETE FROM *database*.[xx_empleados_firma] WHERE [Id]=? AND [Id_Contrato]=?",
                                   {FieldText(datasetEmpleadosFirma, "Id"), ContractId()});
  if (!IsOk(st)) return Fail(st);
  KVRFormEdit.RefreshExtraDataset(kEmpleados);
}

// ---- prints

void TfrmContratosEdit::Print(const std::string& reportId) {
  if (!KVRUserSession || ContractId().empty() || reportId.empty()) return;
  TKVRContractPrint run;
  const std::string status = RunContractPrint(*KVRUserSession, Name(), reportId, ContractId(), run);
  // Two kinds of failure: a bad status means that the run itself did not work and is reported as
  // an error, while run.Failure is a text from the report and is shown in a message box.
  if (!IsOk(status)) return Fail(status);
  if (!run.Failure.empty()) return IWCGJQShowMessage.ShowMessage(run.Failure);
  // A successful print leaves as a zip download named after the process.
  App().SendContent(run.Archive, run.ProcessId + ".zip", "application/zip");
}

// The report's Id comes from a parameter of the entity. If it is empty, Print returns without
// doing anything.
void TfrmContratosEdit::BtnPrintCobrosClick() {
  if (!KVRUserSession) return;
  Print(KVRUserSession->ParametersEntityReadAsIs("RealEstate", "SecondScheduleReport", ""));
}

// ---- the schedules

void TfrmContratosEdit::ShowDifference(TIWEdit& box, const TKVRMoney4& difference) {
  // The value is the price less what is scheduled, so a negative difference, shown in red, means
  // that the rows add up to more than the price. The class is cleared again once it is not
  // negative.
  box.Text = AmountText(difference);
  box.Css = difference < TKVRMoney4() ? kDifferenceRed : "";
}

// Posts the open row of a schedule. A failed post is cancelled and reported but not thrown, so the
// caller goes on; inside InOneTransaction the count raised by Fail still undoes the whole event.
void TfrmContratosEdit::StoreRow(TKVRQuery& list) {
  if (!IsEditing(list)) return;
  try {
    list.Post();
  } catch (const std::exception& e) {
    list.Cancel();
    Fail(e.what());
  }
}

// Numbers the rows from 0 in the order the list is open in. Numbers 0, 1, 3, 99 become 0, 1, 2, 3,
// with two rows written. The list itself keeps the old numbers, so the caller must refresh it to
// see the new ones.
void TfrmContratosEdit::Renumber(TKVRQuery& list) {
  if (!KVRUserSession || !list.Active()) return;
  TKVRQuery q(Name());
  // Only the rows whose number changes are written: the sums run after
  // every event of the form.
  std::vector<std::pair<std::string, int>> changed;
  int n = 0;
  // The empty test is needed for the first row: IntOf reads an empty number as 0, which would pass
  // for the right value and leave the column unfilled.
  for (list.First(); !list.Eof(); list.Next(), ++n)
    if (FieldText(list, "No_Pago").empty() || IntOf(list, "No_Pago") != n) changed.emplace_back(FieldText(list, "Id"), n);
  if (changed.empty()) return;
  try {
    // The new numbers are stored together or not at all, so a failure cannot leave two payments
    // with the same number halfway through.
    TKVRDBTransaction tx(KVRUserSession->KVRDatabase().DBConnection());
    for (const auto& [id, number] : changed)
      Check(KVRUserSession->ExecuteQuery(&q, "UPDATE *database*.[xx_programacion_de_cobros] SET [No_Pago]=? WHERE [Id]=?",
                                         {TKVRValue::Int(number), id}));
    tx.Commit();
  } catch (const std::exception& e) {
    Fail(e.what());
  }
}

// Stores an open row, rereads the list and adds up its payments, then closes gaps in the numbering
// if asked. The cursor returns to the row it was on, found by Id because its number may have
// changed. A closed list gives a sum of zero.
TKVRMoney4 TfrmContratosEdit::SumAndRenumber(int index, bool renumber) {
  TKVRMoney4 sum;
  // The cast holds because every extra dataset of this form was registered with a TKVRQuery in the
  // constructor.
  auto& list = static_cast<TKVRQuery&>(*KVRFormEdit.ExtraDatasets.Items(index).Datasource->DataSet());
  if (!list.Active()) return sum;
  const std::string current = FieldText(list, "Id");
  // Read before the refresh, while the cursor is still on the user's row. An empty list reads as 0
  // and counts as open.
  const bool rowOpen = IntOf(list, "Status") < 10;
  if (IsEditing(list)) StoreRow(list);
  KVRFormEdit.RefreshExtraDataset(index);
  // Row 0 is the signing payment. It is left out because the callers subtract it from the price
  // separately: rows of 20000, 40000 and 40000 numbered 0, 1 and 2 give a sum of 80000.
  for (list.First(); !list.Eof(); list.Next())
    if (IntOf(list, "No_Pago") != 0) sum += Amount(list, "Importe_Total");
  if (renumber && StatusOf() < 10 && rowOpen) {
    // Renumber writes to the database and not to the open list, so the list is read once more to
    // show the new numbers.
    Renumber(list);
    KVRFormEdit.RefreshExtraDataset(index);
  }
  if (!current.empty()) list.Locate("Id", {current});
  return sum;
}

// Recomputes both schedules and writes the results to the boxes that show them. FDiferencia and
// FDiferenciaAdicionales keep the differences as text for the checks before signing and booking.
// It may store an open row and renumber, so a caller should not count on a row still being in
// editing afterwards.
void TfrmContratosEdit::calcula_suma_pagos() {
  if (!dataset1.Active() || !KVRFormEdit.Started()) return;
  const TKVRMoney4 sum = SumAndRenumber(kProgramacion, true);
  if (txtSumaParcialidades) txtSumaParcialidades->Text = AmountText(sum);
  // For example, 100000 agreed less 20000 at signing less rows of 80000 leaves 0, whose text is
  // the 0.00 that signing asks for.
  const TKVRMoney4 diff = Amount(dataset1, "Precio_pactado") - Amount(dataset1, "Pago_a_la_firma") - sum;
  FDiferencia = AmountText(diff);
  for (TIWEdit* box : {txtDiferencia, txtDiferenciaCobros, txtDiferenciaReestructura})
    if (box) ShowDifference(*box, diff);
  // The restructuring list shows the same stored rows through another query, so it is reread after
  // the main list has been stored and renumbered; otherwise it would show the old numbers.
  if (datasetReestructura.Active()) {
    const std::string current = FieldText(datasetReestructura, "Id");
    if (IsEditing(datasetReestructura)) StoreRow(datasetReestructura);
    KVRFormEdit.RefreshExtraDataset(kReestructura);
    if (!current.empty()) datasetReestructura.Locate("Id", {current});
  }
  // The additional schedule is summed the same way and measured against its own price and signing
  // payment, so its difference does not hold back the signing of the contract itself.
  const TKVRMoney4 sumAd = SumAndRenumber(kProgramacionAdicionales, true);
  if (txtSumaParcialidadesAd) txtSumaParcialidadesAd->Text = AmountText(sumAd);
  const TKVRMoney4 diffAd =
      Amount(dataset1, "Precio_Pactado_Adicionales") - Amount(dataset1, "Pago_a_la_firma_Adicionales") - sumAd;
  FDiferenciaAdicionales = AmountText(diffAd);
  for (TIWEdit* box : {txtDiferenciaAd, txtDiferenciaCobrosAd})
    if (box) ShowDifference(*box, diffAd);
}

// Computes the additional difference from the rows already open, without storing, rereading or
// renumbering. It is meant to follow FillProgramacionAdicionales, which has just read them.
void TfrmContratosEdit::FillDiferencias() {
  TKVRQuery& list = datasetProgramacionDetailAdicionales;
  TKVRMoney4 sum;
  if (list.Active()) {
    const std::string current = FieldText(list, "Id");
    for (list.First(); !list.Eof(); list.Next())
      if (IntOf(list, "No_Pago") != 0) sum += Amount(list, "Importe_Total");
    if (!current.empty()) list.Locate("Id", {current});
  }
  const TKVRMoney4 diff =
      Amount(dataset1, "Precio_Pactado_Adicionales") - Amount(dataset1, "Pago_a_la_firma_Adicionales") - sum;
  FDiferenciaAdicionales = AmountText(diff);
  if (txtSumaParcialidadesAd) txtSumaParcialidadesAd->Text = AmountText(sum);
  for (TIWEdit* box : {txtDiferenciaAd, txtDiferenciaCobrosAd})
    if (box) ShowDifference(*box, diff);
}

void TfrmContratosEdit::FillProgramacionAdicionales() {
  if (!KVRFormEdit.Started()) return;
  const std::string key = FieldText(dataset1, "Id_Adicionales");
  // Starts from the text that still holds the token. The statement in ExtraDatasets has had its
  // token replaced, so a second search there would find nothing.
  std::string sql = FAdditionalScheduleSQL;
  // The key is quoted into the statement; an empty key lists nothing.
  sql.replace(sql.find("*idadicionales*"), 15, key.empty() ? std::string("'' AND 1=0") : "'" + SQLQuoteValue(key) + "'");
  KVRFormEdit.ExtraDatasets.Items(kProgramacionAdicionales).SQL.SetText(sql);
  // Every call reopens the list, so an edit in progress has to be stored beforehand and the row
  // found again afterwards.
  KVRFormEdit.RefreshExtraDataset(kProgramacionAdicionales);
}

namespace {

// The schedule terms of the contract row, main or additional.
struct TTermFields {
  // Names of the columns holding one set of terms. With them BuildAndStore serves both schedules
  // of the same contract row.
  const char *Price, *AtSigning, *Settlement, *Payments, *Signing, *First, *Frequency, *Step;
};
// The values are matched to the members by position, and all are texts, so the compiler would not
// notice two that were swapped. Settlement, for instance, must stay third.
constexpr TTermFields kMainTerms{"Precio_pactado",  "Pago_a_la_firma", "Importe_liquidacion",
                                 "Numero_de_pagos", "Fecha_Firma",     "Fecha_PrimerPago",
                                 "Frecuencia",      "Valor_Frecuencia"};
constexpr TTermFields kAdditionalTerms{
    "Precio_Pactado_Adicionales",   "Pago_a_la_firma_Adicionales", "Importe_Liquidacion_Adicionales",
    "Numero_de_pagos_Adicionales",  "Fecha_Firma_Adicionales",     "Fecha_PrimerPago_Adicionales",
    "Frecuencia_Adicionales",       "Valor_Frecuencia_Adicionales"};

}  // namespace

namespace {

// Builds one schedule of the contract row: the alert that refused it, or
// empty once the rows of `master` were replaced in one transaction.
std::string BuildAndStore(TKVRUserSession& s, TDataSet& c, const TTermFields& f, const std::string& master,
                          bool needsSigningDate, std::string& balanceText) {
  // A frequency with a known length overwrites the step with its months. A negative answer means
  // that there is none, and the step typed by the user stays.
  if (const int months = FrequencyMonths(FieldText(c, f.Frequency)); months >= 0)
    c.FieldByName(f.Step).SetAsInteger(months);
  TScheduleTerms t;
  // Missing terms are returned as an alert before anything is deleted, so a refused calculation
  // leaves the existing schedule in place.
  if (!ParseDate(FieldText(c, f.First), t.FirstDue)) return "Debe indicar la Fecha del primer pago.";
  t.HasSigningDate = ParseDate(FieldText(c, f.Signing), t.SigningDate);
  // The additional schedule insists on a signing date; the main one is built without it, and
  // t.HasSigningDate tells BuildSchedule which case it has.
  if (needsSigningDate && !t.HasSigningDate) return "Debe indicar la Fecha Firma.";
  t.Price = Amount(c, f.Price);
  t.AtSigning = Amount(c, f.AtSigning);
  t.Settlement = Amount(c, f.Settlement);
  t.Payments = IntOf(c, f.Payments);
  t.Step = IntOf(c, f.Step);
  // The balance is handed back before the number of payments is checked, so the user sees it even
  // when the calculation is refused for want of that number.
  balanceText = AmountText(ScheduleBalance(t));
  if (t.Payments <= 0) return "Debe indicar el número de pagos";
  const auto rows = BuildSchedule(t);
  TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
  TKVRQuery q("ContractSchedule");
  // The new rows replace the whole schedule of this master, rows added or changed by hand
  // included. The deletion shares the transaction with the inserts, so a failure brings the old
  // rows back.
  Check(s.ExecuteQuery(&q, "DELETE FROM *database*.[xx_programacion_de_cobros] WHERE [Id_master]=?", {master}));
  const std::string company = FieldText(c, "Company");
  // The inserts do not pass through the lists, so their BeforePost does not run and Cargos is
  // given the amount here. Payments made start at 0, and a row without a due date stores NULL.
  for (const auto& r : rows)
    Check(s.ExecuteQuery(&q,
                         "INSERT INTO *database*.[xx_programacion_de_cobros] ([Id],[Company],[Id_master],[No_Pago],"
                         "[Fecha_Vencimiento],[Importe_Total],[Cargos],[Abonos],[Status]) VALUES (?,?,?,?,?,?,?,0,0)",
                         {s.NewId10(), company, master, TKVRValue::Int(r.No),
                          r.HasDue ? TKVRValue::Text(DateText(r.Due)) : TKVRValue::Null(),
                          TKVRValue::Text(r.Amount.ToText()), TKVRValue::Text(r.Amount.ToText())}));
  tx.Commit();
  return {};
}

}  // namespace

// Recalculates the main schedule from the terms on the form. A refusal by BuildAndStore is an
// alert and not a failure: the transaction commits with the terms that were posted, and the old
// rows remain.
void TfrmContratosEdit::BtnCorridaClick() {
  if (!KVRUserSession || !dataset1.Active()) return;
  if (Signed()) return IWCGJQShowMessage.ShowMessage("El contrato no puede ser modificado");
  if (!EnsureEditing()) return;
  ApplyPrice();
  std::string balance, alert;
  // The contract's terms are stored with the rows built from them, in one
  // transaction.
  const bool stored = InOneTransaction([&] {
    // The terms are posted and the row is opened again, because BuildAndStore may write the step
    // into it. The second post then stores that step together with the rows.
    Check(PostOrDrop());
    if (!EnsureEditing()) return;
    alert = BuildAndStore(*KVRUserSession, dataset1, kMainTerms, ContractId(), false, balance);
    if (alert.empty()) Check(PostOrDrop());
  });
  if (!stored) return;
  if (!balance.empty()) txtSumaParcialidades->Text = balance;
  if (!alert.empty()) return IWCGJQShowMessage.ShowMessage(alert);
  // The main and the restructuring list read the same rows, so both are refreshed.
  KVRFormEdit.RefreshExtraDataset(kProgramacion);
  KVRFormEdit.RefreshExtraDataset(kReestructura);
  AlwaysEditMode();
}

// Calculates the additional schedule, whose rows hang from Id_Adicionales. That key is created
// with the first additional property, so without one there is nothing to attach rows to. Here a
// signing date is required.
void TfrmContratosEdit::btnCalculaProgAdicionalesClick() {
  if (!KVRUserSession || !dataset1.Active()) return;
  if (Signed()) return IWCGJQShowMessage.ShowMessage("El contrato no puede ser modificado");
  const std::string key = FieldText(dataset1, "Id_Adicionales");
  if (key.empty()) return IWCGJQShowMessage.ShowMessage("Agregue primero un inmueble adicional");
  if (!EnsureEditing()) return;
  std::string balance, alert;
  const bool stored = InOneTransaction([&] {
    Check(PostOrDrop());
    if (!EnsureEditing()) return;
    alert = BuildAndStore(*KVRUserSession, dataset1, kAdditionalTerms, key, true, balance);
    if (alert.empty()) Check(PostOrDrop());
  });
  if (!stored) return;
  if (!balance.empty()) txtSumaParcialidadesAd->Text = balance;
  if (!alert.empty()) return IWCGJQShowMessage.ShowMessage(alert);
  AlwaysEditMode();
  // The list is filled again with the contract's key before its page is opened, so the user lands
  // on the new rows.
  FillProgramacionAdicionales();
  ShowAdditionalsPage(kCobrosAdicionales);
}

// Stores an amount typed in the main schedule. Row 0 is the signing payment and is kept twice, in
// the schedule and on the contract, so a change there is copied to Pago_a_la_firma; the difference
// would be wrong if the two parted.
void TfrmContratosEdit::ediPagoAsyncExit() {
  if (Signed() || !IsEditing(datasetProgramacionDetail)) return;
  // Number and amount are read before the row is stored and the list refreshed, while the cursor
  // is certain to be on the edited row.
  const bool signingRow = IntOf(datasetProgramacionDetail, "No_Pago") == 0;
  const TKVRMoney4 amount = Amount(datasetProgramacionDetail, "Importe_Total");
  // The row, the contract's signing payment and the renumbering together.
  InOneTransaction([&] {
    StoreRow(datasetProgramacionDetail);
    if (signingRow && EnsureEditing()) {
      SetAmount(dataset1, "Pago_a_la_firma", amount);
      Check(PostOrDrop());
      AlwaysEditMode();
    }
    calcula_suma_pagos();
  });
}

// Adds an empty row dated today to the given schedule. The number 99 sorts it to the end and lets
// the caller find it; the next renumbering gives it its real place. An error is reported through
// Fail, so inside InOneTransaction it undoes the event.
void TfrmContratosEdit::AppendHandRow(const std::string& master) {
  TKVRUserSession& s = *KVRUserSession;
  TKVRQuery q(Name());
  const std::string st = s.ExecuteQuery(
      &q,
      "INSERT INTO *database*.[xx_programacion_de_cobros] ([Id],[Company],[Id_master],[No_Pago],[Fecha_Vencimiento],"
      "[Importe_Total],[Cargos],[Abonos],[Status]) VALUES (?,?,?,99,?,0,0,0,0)",
      {s.NewId10(), FieldText(dataset1, "Company"), master, DateText(TKVRDateTime::Now())});
  if (!IsOk(st)) Fail(st);
}

void TfrmContratosEdit::btnInsertCobrosClick() {
  if (!KVRUserSession || Signed() || ContractId().empty()) return;
  AppendHandRow(ContractId());
  KVRFormEdit.RefreshExtraDataset(kProgramacion);
  KVRFormEdit.RefreshExtraDataset(kReestructura);
  // The new row is found by its number 99, which must happen before the sums run, as they renumber
  // it. After that SumAndRenumber keeps it chosen by its Id.
  datasetProgramacionDetail.Locate("No_Pago", {"99"});
}

// Takes the master from the list's current row, so the cursor must still be on a row of the same
// schedule. Together with the Id this keeps the deletion inside that schedule.
void TfrmContratosEdit::DeleteScheduleRow(TKVRQuery& list, const std::string& id) {
  TKVRQuery q(Name());
  const std::string st = KVRUserSession->ExecuteQuery(
      &q, "DELETE FROM *database*.[xx_programacion_de_cobros] WHERE [Id]=? AND [Id_master]=?",
      {id, FieldText(list, "Id_master")});
  if (!IsOk(st)) Fail(st);
}

void TfrmContratosEdit::btnDeleteCobrosClick() {
  TKVRQuery& list = datasetProgramacionDetail;
  if (!KVRUserSession || Signed() || !list.Active() || list.IsEmpty()) return;
  // If the selected row is no longer in the list, nothing is deleted; going on would remove
  // whichever row the cursor is on.
  if (!gridCobros->SelectedKey.empty() && !list.Locate("Id", {gridCobros->SelectedKey})) return;
  // Typed but unsaved amounts are dropped, so the test below compares the stored charge with the
  // stored payments.
  if (IsEditing(list)) list.Cancel();
  // A row charged 500 with 500 paid is settled and stays. One with nothing paid can go, and so can
  // a new row of 0, because the charge must be above zero to count as settled.
  const TKVRMoney4 charge = Amount(list, "Cargos");
  if (charge > TKVRMoney4() && charge == Amount(list, "Abonos"))
    return IWCGJQShowMessage.ShowMessage("El registro no puede ser eliminado ya que esta saldado");
  const std::string id = FieldText(list, "Id");
  // The row goes and the others are renumbered together.
  InOneTransaction([&] {
    DeleteScheduleRow(list, id);
    // Renumber walks the open list, so the deleted row has to be gone from it first. The second
    // refresh brings in the new numbers.
    KVRFormEdit.RefreshExtraDataset(kProgramacion);
    Renumber(list);
    KVRFormEdit.RefreshExtraDataset(kProgramacion);
    KVRFormEdit.RefreshExtraDataset(kReestructura);
    calcula_suma_pagos();
  });
}

// The restructuring counterpart of ediPagoAsyncExit, open only in status 5. The row, the
// contract's signing payment and the sums change together.
void TfrmContratosEdit::ediImporteTotalReestructuraAsyncExit() {
  if (StatusOf() != 5 || !IsEditing(datasetReestructura)) return;
  const bool signingRow = IntOf(datasetReestructura, "No_Pago") == 0;
  const TKVRMoney4 amount = Amount(datasetReestructura, "Importe_Total");
  InOneTransaction([&] {
    StoreRow(datasetReestructura);
    if (signingRow && KVRUserSession) {
      // The contract is kept read-only by its status: its signing payment is
      // written by its key.
      TKVRQuery q(Name());
      Check(KVRUserSession->ExecuteQuery(
          &q, "UPDATE *database*.[xx_contratos] SET [Pago_a_la_firma]=? WHERE [Id]=? AND [Status]=5",
          {TKVRValue::Text(amount.ToText()), ContractId()}));
      // The statement went past dataset1. Without rereading it, the sums below would subtract the
      // old signing payment.
      KVRFormEdit.Refresh();
    }
    calcula_suma_pagos();
    KVRFormEdit.RefreshExtraDataset(kReestructura);
  });
}

void TfrmContratosEdit::btnInsertReestructuraClick() {
  if (!KVRUserSession || StatusOf() != 5) return;
  // The row and the renumbering by due date, at once and together.
  if (!InOneTransaction([this] {
        AppendHandRow(ContractId());
        TKVRQuery q(Name());
        // A query of its own is needed, since the form's lists are ordered by payment number and
        // Renumber follows the order it is given. With rows due in January, February and May and a
        // new one in March, the new row gets 2 and May moves to 3.
        Check(KVRUserSession->OpenDataset(&q,
                                          "SELECT [Id] FROM *database*.[xx_programacion_de_cobros] WHERE [Id_master]=? "
                                          "ORDER BY [Fecha_Vencimiento],[No_Pago],[Id]",
                                          "", "", Name() + " :byDue", {ContractId()}));
        Renumber(q);
      }))
    return;
  KVRFormEdit.RefreshExtraDataset(kReestructura);
  KVRFormEdit.RefreshExtraDataset(kProgramacion);
}

// Deletes a row while restructuring. As in the main schedule, a selected row that cannot be found
// stops the deletion, and an open edit is dropped first.
void TfrmContratosEdit::btnDeleteReestructuraClick() {
  TKVRQuery& list = datasetReestructura;
  if (!KVRUserSession || StatusOf() != 5 || !list.Active() || list.IsEmpty()) return;
  if (!gridReestructura->SelectedKey.empty() && !list.Locate("Id", {gridReestructura->SelectedKey})) return;
  if (IsEditing(list)) list.Cancel();
  const std::string id = FieldText(list, "Id");
  InOneTransaction([&] {
    DeleteScheduleRow(list, id);
    KVRFormEdit.RefreshExtraDataset(kProgramacion);
    // The main list is used for the numbering because it was just reread and holds the same rows
    // in the same order.
    Renumber(datasetProgramacionDetail);
    KVRFormEdit.RefreshExtraDataset(kProgramacion);
    KVRFormEdit.RefreshExtraDataset(kReestructura);
    calcula_suma_pagos();
  });
}

// Adds a row by hand to the additional schedule, whose master is Id_Adicionales and not the
// contract's Id. The row is opened for editing at once, found by its provisional number 99.
void TfrmContratosEdit::btnAddProgramacionJQButtonOptionsClick() {
  const std::string key = FieldText(dataset1, "Id_Adicionales");
  if (!KVRUserSession || Signed() || key.empty()) return;
  AppendHandRow(key);
  FillProgramacionAdicionales();
  if (datasetProgramacionDetailAdicionales.Locate("No_Pago", {"99"})) datasetProgramacionDetailAdicionales.Edit();
}

void TfrmContratosEdit::btnDelProgramacionJQButtonOptionsClick() {
  TKVRQuery& list = datasetProgramacionDetailAdicionales;
  const std::string chosen = gridCobrosAdicionales->SelectedKey;
  if (chosen.empty() || !list.Active() || !list.Locate("Id", {chosen}))
    return IWCGJQShowMessage.ShowMessage("No se seleccionó el renglon del registro");
  if (Signed() || RecordReadOnly()) return;
  // Runs in a later event, once the user has confirmed. It keeps its own copy of the chosen Id and
  // repeats the checks, because the contract or the list may have changed while the question was
  // open.
  auto body = [this, chosen] {
    if (Signed() || !KVRUserSession) return;
    TKVRQuery& l = datasetProgramacionDetailAdicionales;
    if (!l.Locate("Id", {chosen})) return;
    if (IsEditing(l)) l.Cancel();
    DeleteScheduleRow(l, chosen);
    FillProgramacionAdicionales();
    FillDiferencias();
  };
  msgDeleteRow->OnConfirm = [this, body] {
    body();
    Shown();
  };
  msgDeleteRow->ShowConfirm("¿Desea eliminar el registro?");
}

// ---- the additional properties

void TfrmContratosEdit::ShowAdditionalsPage(const std::string& caption) {
  // Opens a page and records it as the last one shown. Any page other than the property and the
  // terms is recorded as the grid, so a save does not take the payments page for unsaved property
  // data.
  TabGridAdicionales->ShowPage(caption);
  vLastTabInmueble = caption == kInmueblePage || caption == kDatosAdicionales ? caption : kCuadricula;
}

// Adds an empty item to the contract and makes it the current one. The contract receives its key
// for additional rows on the way if it has none yet. Changes still open on the contract are saved
// first, in the same transaction.
void TfrmContratosEdit::Inmueble_Adicional_Add() {
  if (!KVRUserSession || ContractId().empty()) return;
  TKVRUserSession& s = *KVRUserSession;
  if (!datasetLabels.Active()) datasetLabels.Open();
  // The buffer is emptied because FillLabelsAdicionales prefers the property it finds there; one
  // left from another item would appear on the new one.
  datasetLabels.EmptyTable();
  // The item's Id is made before the insert, so that the new row can be selected once the list has
  // been reread.
  const std::string id = ContractId(), item = s.NewId10();
  if (!InOneTransaction([&] {
        if (IsEditing(dataset1)) Check(PostOrDrop());
        TKVRQuery q(Name());
    Check(s.OpenDataset(&q, "SELECT [Id_Adicionales] FROM *database*.[xx_contratos] WHERE [Id]=?", "", "",
                        Name() + " :key", {id}));
    // The key is written only while it is empty. Replacing it would cut off the schedule rows
    // already stored under it.
    if (!q.IsEmpty() && FieldText(q, "Id_Adicionales").empty())
      Check(s.ExecuteQuery(&q, "UPDATE *database*.[xx_contratos] SET [Id_Adicionales]=? WHERE [Id]=?",
                           {s.NewId10(), id}));
    Check(s.ExecuteQuery(&q,
                         "INSERT INTO *database*.[xx_contratos_adicionales] ([Id],[Company],[Id_Master],[Id_Inmueble],"
                         "[Precio_pactado],[Aplicar_Costo],[Fecha_aplicacion],[Status]) VALUES (?,?,?,NULL,0,0,?,0)",
                         {item, FieldText(dataset1, "Company"), id, TKVRDateTime::Now().SQLText()}));
      }))
    return;
  // The contract is reread because its new Id_Adicionales was written by a statement and is not
  // yet in dataset1.
  KVRFormEdit.Refresh();
  AlwaysEditMode();
  KVRFormEdit.RefreshExtraDataset(kAdicionales);
  gridAdicionales->SelectedKey = item;
  if (datasetAdicionales.Locate("Id", {item})) FillLabelsAdicionales();
}

// Fills the page's buffer for the current item: the property's data come from xx_inmuebles, price
// and charge mark from the item itself. The caller must have placed the cursor of
// datasetAdicionales on that item.
void TfrmContratosEdit::FillLabelsAdicionales() {
  if (!KVRUserSession) return;
  TKVRMemTable& b = datasetLabels;
  if (!b.Active()) b.Open();
  if (!IsEditing(b)) {
    if (b.IsEmpty())
      b.Insert();
    else
      b.Edit();
  }
  // A property already in the buffer wins over the stored one, since it may be a choice not yet
  // saved. A caller switching to another item must therefore empty the buffer or overwrite its
  // Id_Inmueble first.
  const std::string property = FieldText(b, "Id_Inmueble").empty() ? FieldText(datasetAdicionales, "Id_Inmueble")
                                                                    : FieldText(b, "Id_Inmueble");
  b.FieldByName("Id_Inmueble").SetAsString(property);
  TKVRQuery q(Name());
  // With no property, a failed query or no such row, found is false and the property's fields
  // become blank or zero instead of keeping those of the last one.
  const bool found = !property.empty() &&
                     IsOk(KVRUserSession->OpenDataset(&q, "SELECT * FROM *database*.[xx_inmuebles] WHERE [Id]=?", "", "",
                                                    Name() + " :adicional", {property})) &&
                     !q.IsEmpty();
  b.FieldByName("Tipo").SetAsString(found ? FieldText(q, "Tipo") : "");
  b.FieldByName("Edificio").SetAsString(found ? FieldText(q, "Edificio_Casa") : "");
  b.FieldByName("Departamento").SetAsString(found ? FieldText(q, "Departamento") : "");
  b.FieldByName("StatusInmueble").SetAsString(found ? FieldText(q, "Status_Inmueble") : "");
  b.FieldByName("Moneda").SetAsString(found ? FieldText(q, "Moneda") : "");
  b.FieldByName("Precio_Contado").SetAsFloat(found ? RealOf(q, "Precio_Contado") : 0);
  b.FieldByName("Precio_Plazos").SetAsFloat(found ? RealOf(q, "Precio_Plazos") : 0);
  b.FieldByName("Precio_Pactado").SetAsFloat(RealOf(datasetAdicionales, "Precio_pactado"));
  b.FieldByName("Aplicar_Costo").SetAsString(IntOf(datasetAdicionales, "Aplicar_Costo") == 1 ? "1" : "0");
  b.Post();
}

// Writes the buffer of the property page to the current item. Without an item it goes back to the
// grid, and a signed contract is left alone. If the item is charged, the contract's totals are
// rebuilt from the stored items.
void TfrmContratosEdit::PostAdicionales() {
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  const std::string item = datasetAdicionales.Active() ? FieldText(datasetAdicionales, "Id") : std::string();
  if (item.empty()) return ShowAdditionalsPage(kCuadricula);
  if (Signed()) return;
  // An open buffer is posted first, so that what was just typed is part of the values read below.
  if (IsEditing(datasetLabels)) datasetLabels.Post();
  const std::string property = datasetLabels.Active() ? FieldText(datasetLabels, "Id_Inmueble") : std::string();
  const TKVRMoney4 price = datasetLabels.Active() ? Amount(datasetLabels, "Precio_Pactado") : TKVRMoney4();
  const int charged = datasetLabels.Active() && FieldText(datasetLabels, "Aplicar_Costo") == "1" ? 1 : 0;
  const bool stored = InOneTransaction([&] {
    TKVRQuery q(Name());
    // The item is addressed by its Id and its contract, and an empty property becomes NULL, so the
    // join finds none.
    Check(s.ExecuteQuery(&q,
                         "UPDATE *database*.[xx_contratos_adicionales] SET [Id_Inmueble]=?,[Precio_pactado]=?,"
                         "[Aplicar_Costo]=? WHERE [Id]=? AND [Id_Master]=?",
                         {property.empty() ? TKVRValue::Null() : TKVRValue::Text(property),
                          TKVRValue::Text(price.ToText()), TKVRValue::Int(charged), item, ContractId()}));
    // The totals are summed from the table rather than raised by this price, so saving the same
    // item twice does not count it twice. Items of 100 and 50 give 150 in both columns.
    if (charged == 1) {
      // The contract carries the agreed total of all its items.
      Check(s.ExecuteQuery(&q,
                           "UPDATE *database*.[xx_contratos] SET [Otros_cargos]=(SELECT COALESCE(SUM([Precio_pactado]),0) "
                           "FROM *database*.[xx_contratos_adicionales] WHERE [Id_Master]=?),[Precio_Pactado_Adicionales]="
                           "(SELECT COALESCE(SUM([Precio_pactado]),0) FROM *database*.[xx_contratos_adicionales] WHERE "
                           "[Id_Master]=?) WHERE [Id]=?",
                           {ContractId(), ContractId(), ContractId()}));
      if (IsEditing(dataset1)) Check(PostOrDrop());
    }
  });
  if (!stored) return;
  // Otros_cargos was changed by a statement, so the contract is reread; an uncharged item left it
  // as it was and needs only its own list refreshed.
  if (charged == 1) {
    KVRFormEdit.Refresh();
    AlwaysEditMode();
  }
  KVRFormEdit.RefreshExtraDataset(kAdicionales);
  datasetAdicionales.Locate("Id", {item});
}

void TfrmContratosEdit::btnSelectAdicionalInmuebleAfterSelect() {
  if (!KVRUserSession || !datasetLabels.Active()) return;
  const std::string property = FieldText(datasetLabels, "Id_Inmueble");
  TKVRQuery q(Name());
  // Looks for another contract whose main property is the chosen one. If there is one, the handler
  // stops with a message and does not write the choice to the item.
  const std::string st = KVRUserSession->OpenDataset(
      &q, "SELECT [Id] FROM *database*.[xx_contratos] WHERE [id_inmueble]=? AND [Id]<>?", "", "",
      Name() + " :heldby", {property, ContractId()});
  if (!IsOk(st)) return Fail(st);
  if (!q.IsEmpty()) return IWCGJQShowMessage.ShowMessage("EL inmueble esta asignado a otro contrato. Verifique");
  if (IsEditing(datasetLabels)) datasetLabels.Post();
  // The choice is stored first and the page filled afterwards, so that the property's type, status
  // and prices appear beside it.
  PostAdicionales();
  FillLabelsAdicionales();
}

void TfrmContratosEdit::btnDeleteAdicionalesJQButtonOptionsClick() {
  // Going to the grid first also resets vLastTabInmueble. A save or tab change that follows then
  // does not try to write the page of the item about to be deleted.
  ShowAdditionalsPage(kCuadricula);
  const std::string chosen = gridAdicionales->SelectedKey;
  if (chosen.empty() || !datasetAdicionales.Active() || !datasetAdicionales.Locate("Id", {chosen}))
    return IWCGJQShowMessage.ShowMessage("No se seleccionó el renglon del registro");
  if (Signed() || RecordReadOnly()) return;
  // Executed on confirmation. It checks status and row again and works on the copied Id, since the
  // selection may have moved after the question was asked.
  auto body = [this, chosen] {
    if (Signed() || !KVRUserSession || !datasetAdicionales.Locate("Id", {chosen})) return;
    TKVRUserSession& s = *KVRUserSession;
    // The buffer still holds the deleted item's property, which would otherwise be offered to the
    // next item filled in.
    if (datasetLabels.Active()) datasetLabels.EmptyTable();
    if (!InOneTransaction([&] {
          TKVRQuery q(Name());
      // The item is read as stored: a charged one lowers the contract's total.
      Check(s.OpenDataset(&q,
                          "SELECT [Precio_pactado],[Aplicar_Costo] FROM *database*.[xx_contratos_adicionales] WHERE "
                          "[Id]=? AND [Id_Master]=?",
                          "", "", Name() + " :item", {chosen, ContractId()}));
      if (!q.IsEmpty() && IntOf(q, "Aplicar_Costo") == 1) {
        const std::string price = Amount(q, "Precio_pactado").ToText();
        // With 150 in Otros_cargos and an item of 50, the total falls to 100. COALESCE lets an
        // empty total count as 0.
        Check(s.ExecuteQuery(&q,
                             "UPDATE *database*.[xx_contratos] SET [Otros_cargos]=COALESCE([Otros_cargos],0)-?,"
                             "[Precio_Pactado_Adicionales]=COALESCE([Otros_cargos],0)-? WHERE [Id]=?",
                             {TKVRValue::Text(price), TKVRValue::Text(price), ContractId()}));
      }
      Check(s.ExecuteQuery(&q, "DELETE FROM *database*.[xx_contratos_adicionales] WHERE [Id]=? AND [Id_Master]=?",
                           {chosen, ContractId()}));
        }))
      return;
    // An open edit on the contract still holds the old total. It is dropped so that the refresh
    // brings in the lowered one.
    if (IsEditing(dataset1)) dataset1.Cancel();
    KVRFormEdit.Refresh();
    AlwaysEditMode();
    KVRFormEdit.RefreshExtraDataset(kAdicionales);
    datasetAdicionales.First();
    gridAdicionales->SelectedKey.clear();
  };
  msgDeleteRow->OnConfirm = [this, body] {
    body();
    Shown();
  };
  msgDeleteRow->ShowConfirm("¿Desea eliminar el registro?");
}

// Reacts to a change of page in the additional properties: stores the page being left, records the
// new one, and fills the buffer for the item that is chosen or, failing that, the first one.
void TfrmContratosEdit::TabGridAdicionalesJQTabOptionsSelect() {
  // vLastTabInmueble still names the page the user came from, so this has to run before the next
  // lines overwrite it.
  if (vLastTabInmueble == kInmueblePage) PostAdicionales();
  const std::string shown = TabGridAdicionales->ActiveCaption();
  vLastTabInmueble = shown == kInmueblePage || shown == kDatosAdicionales ? shown : kCuadricula;
  const std::string chosen = gridAdicionales->SelectedKey;
  if (!chosen.empty() && datasetAdicionales.Active() && datasetAdicionales.Locate("Id", {chosen})) {
    if (!datasetLabels.Active()) datasetLabels.Open();
    if (!IsEditing(datasetLabels)) {
      if (datasetLabels.IsEmpty())
        datasetLabels.Insert();
      else
        datasetLabels.Edit();
    }
    // The buffer's property is replaced by the chosen item's, because FillLabelsAdicionales would
    // otherwise keep the one of the item shown before.
    datasetLabels.FieldByName("Id_Inmueble").SetAsString(FieldText(datasetAdicionales, "Id_Inmueble"));
    return FillLabelsAdicionales();
  }
  // What gets past this line is the payments page with no item chosen: it is recorded as the grid
  // although its caption differs. For it the first item is selected below.
  if (vLastTabInmueble != kCuadricula || shown == kCuadricula) return FillLabelsAdicionales();
  KVRFormEdit.RefreshExtraDataset(kAdicionales);
  datasetAdicionales.First();
  if (!datasetAdicionales.IsEmpty()) {
    gridAdicionales->SelectedKey = FieldText(datasetAdicionales, "Id");
    return FillLabelsAdicionales();
  }
  // With no items at all the user is sent back to the grid, where one can be added.
  ShowAdditionalsPage(kCuadricula);
}

// Books the journals of a signed contract's additional items, one after the other. The schedule
// and the signing date are checked first; then each item is handled in its own transaction, and
// the results are collected into a single message.
void TfrmContratosEdit::btnGeneraPolizaJQButtonOptionsClick() {
  if (!KVRUserSession || !dataset1.Active()) return;
  TKVRUserSession& s = *KVRUserSession;
  // The check below reads FDiferenciaAdicionales, so the sums have to be fresh.
  calcula_suma_pagos();
  const std::string status = FieldText(dataset1, "Status_contrato");
  if ((status == "Firmado" || status == "En Firma") && FDiferenciaAdicionales != "0.00")
    return IWCGJQShowMessage.ShowMessage("La programación de cobros ADICIONALES tiene diferencias. Verifique");
  if (status == "Firmado" && FieldText(dataset1, "Fecha_Firma_Adicionales").empty())
    return IWCGJQShowMessage.ShowMessage("Debe indicar la fecha de firma de los ADICIONALES");
  // Status must be exactly 10 here: restructured and cancelled contracts book nothing, nor does a
  // contract without additional items.
  if (!(IntOf(dataset1, "Numero_Contrato") > 0 && status == "Firmado" && StatusOf() == 10 &&
        !FieldText(dataset1, "Id_Adicionales").empty()))
    return;
  // The items stay open in a query of their own during the loop, while the updates use another;
  // sharing one would lose the place in the list.
  TKVRQuery items(Name());
  if (const std::string st = s.OpenDataset(&items,
                                           "SELECT A.[Id],A.[Id_Inmueble],A.[Aplicar_Costo],A.[Status],I.[Tipo] FROM "
                                           "*database*.[xx_contratos_adicionales] A LEFT JOIN *database*.[xx_inmuebles] "
                                           "I ON I.[Id]=A.[Id_Inmueble] WHERE A.[Id_Master]=? ORDER BY "
                                           "A.[Fecha_aplicacion],A.[Id]",
                                           "", "", Name() + " :journal", {ContractId()});
      !IsOk(st))
    return Fail(st);
  std::string shown;
  for (items.First(); !items.Eof(); items.Next()) {
    const std::string item = FieldText(items, "Id"), property = FieldText(items, "Id_Inmueble");
    // Each item whole: its property sold, its journal and its booked mark
    // commit together; a failed one leaves that item as it was and the next
    // items are still booked.
    std::string answer;
    // Created inside the loop, so each item ends its transaction before the next begins. An item
    // that fails is left uncommitted.
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    try {
      TKVRQuery q(Name());
      if (!property.empty())
        Check(s.ExecuteQuery(&q, "UPDATE *database*.[xx_inmuebles] SET [Status_Inmueble]='Vendido' WHERE [Id]=?",
                             {property}));
      // An item booked before (Status 10) is not booked again.
      if (IntOf(items, "Aplicar_Costo") == 1 && IntOf(items, "Status") < 10) {
        // The second argument asks for the template of an additional property instead of the main
        // one. The record booked is the item, not the contract.
        answer = Journal(SigningTemplateKey(FieldText(items, "Tipo"), true), item);
        if (IsOk(answer))
          Check(s.ExecuteQuery(&q, "UPDATE *database*.[xx_contratos_adicionales] SET [Status]=10 WHERE [Id]=?", {item}));
      }
      // An empty answer means that there was nothing to book, as with an uncharged item; its
      // property marked as sold is still committed. A refused journal commits nothing.
      if (answer.empty() || IsOk(answer)) tx.Commit();
    } catch (const std::exception& e) {
      answer = e.what();
    }
    if (answer.empty()) continue;
    if (!shown.empty()) shown += "\n";
    // One line for each item with an answer, so a failure stands beside the successes of the same
    // run.
    shown += IsOk(answer) ? "Se generó la póliza correspondiente." : "Error al generar la póliza. " + answer;
  }
  if (!shown.empty()) IWCGJQShowMessage.ShowMessage(shown);
  KVRFormEdit.RefreshExtraDataset(kAdicionales);
}

// ---- rendering

void TfrmContratosEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  Shown();
}

// Brings the page in line with the stored contract after a render or an event: buttons and tabs by
// status, then lists and sums, then the computed boxes. The sums may store an open row, so
// handlers that want a row to stay in editing reopen it after this call.
void TfrmContratosEdit::Shown() {
  if (!KVRFormEdit.Started() || !dataset1.Active()) return;
  // The page answers every event with what a render shows: the toolbar and
  // the writing buttons by the contract's status, then the form's own.
  ButtonsSettings();
  ApplyBusinessKit();
  const int status = StatusOf();
  // The edit page for clients has nothing to bind to while the list is empty, so it appears with
  // the first client.
  pageEditar->Visible = datasetClientesFirma.Active() && !datasetClientesFirma.IsEmpty();
  btnToolBarCancel.Enabled = status != 79 && !dataset1.IsEmpty() && !ContractId().empty();
  // The two schedule tabs and the restructuring tab take turns: status 5 shows just the latter,
  // any other status the former.
  tabDatosProgramacion->Visible = tabProgramacion->Visible = status != 5;
  tabReestructura->Visible = status == 5;
  btnToolBarApprove.Enabled = false;
  // In restructuring the save signs the contract again once its schedule matches.
  if (status == 5) btnToolBarPost.Enabled = true;
  // The schedule's buttons follow the save button; with status 10 they are off.
  btnInsertCobros->Enabled = btnInsertCobros->Enabled && status != 10;
  btnDeleteCobros->Enabled = btnDeleteCobros->Enabled && status != 10;
  // Booking the additional items is open exactly when the schedule buttons are off, since it acts
  // on the signed contract.
  btnGeneraPoliza->Enabled = status == 10;
  FillProgramacionAdicionales();
  // Runs after the additional schedule has been filled, because it sums that list too.
  calcula_suma_pagos();
  // The labels and boxes the form computes.
  const bool cash = FieldText(dataset1, "Forma_de_Pago") == "Contado" ||
                    FieldText(dataset1, "Forma_de_Pago") == "Contado Diferido";
  // The list price is the cash price for both cash forms of payment and the instalment price for
  // anything else, an empty choice included.
  txtPrecioLista->Text = AmountText(Amount(dataset1, cash ? "Precio_contado" : "Precio_plazos"));
  char pct[64];
  // Two decimals are printed, so a discount of 5 reads Descuento 5.00%.
  std::snprintf(pct, sizeof pct, "%.2f", RealOf(dataset1, "Descuento"));
  lblDescuentoProg->Caption = std::string("Descuento ") + pct + "%";
  // The balance left for the regular payments: 100000 agreed less 20000 at signing less 30000 at
  // settlement shows 50000.
  txtSaldo->Text = AmountText(Amount(dataset1, "Precio_pactado") - Amount(dataset1, "Pago_a_la_firma") -
                              Amount(dataset1, "Importe_liquidacion"));
  // While the contract is being edited a filled box keeps its text, so a refused entry stays there
  // for the user to correct. An empty box, or a contract not in editing, shows the stored
  // discount.
  if (!IsEditing(dataset1) || ediImporteDescto->Text.empty())
    ediImporteDescto->Text = AmountText(Amount(dataset1, "Importe_descuento"));
  // The flag is lowered before the message is shown, so the conflict found by the property picker
  // is announced once and not at every render.
  if (vErrorContrato) {
    vErrorContrato = false;
    IWCGJQShowMessage.ShowMessage(vErrorMensaje);
  }
  // The states above turn controls on; the declared letters have the last word.
  ApplyLetters();
}

// ---------------------------------------------------------------- the list

TfrmContratosQuery::TfrmContratosQuery(TIWApplication& app) : TfrmTemplateQuery3(app, "frmContratosQuery") {
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* CC.[Numero_Centro_de_Costos],CC.[Nombre],I.[Tipo],I.[Edificio_Casa],I.[Departamento],"
      "I.[Status_Inmueble],C.[Status_contrato],C.[Numero_Contrato],C.[Id]\r\n"
      "FROM *database*.[xx_contratos] C\r\n"
      "LEFT JOIN *database*.[xx_inmuebles] I ON I.[Id]=C.[id_inmueble]\r\n"
      "LEFT JOIN *database*.[xx_centro_de_costos] CC ON CC.[Id]=I.[id_Centro_Costos]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  // The last alternative is for contracts without a property: their joined columns are NULL and
  // match no LIKE. With an empty search the filter is a bare percent sign, which lets them
  // through.
  KVRFormQuery.QueryFilter.SetText(
      "C.[Company]='*company*' AND (CC.[Nombre] LIKE '*fastfilter*' OR I.[Tipo] LIKE '*fastfilter*' OR "
      "I.[Edificio_Casa] LIKE '*fastfilter*' OR I.[Departamento] LIKE '*fastfilter*' OR C.[Status_contrato] LIKE "
      "'*fastfilter*' OR '*fastfilter*'='%')");
  KVRFormQuery.QueryFastOrderByValue = "CC.[Numero_Centro_de_Costos], I.[Tipo]";
  KVRFormQuery.CurrentIdDataFieldDescription = "Numero_Contrato";
  KVRFormQuery.Filters = {FastTextFilter("Tipo", "Tipo")};
  // Maps each grid column to its qualified name. Several of the joined tables have columns of the
  // same name, Id for one, so sorting or filtering by the bare name would be ambiguous.
  SQLColumns = {{"Numero_Centro_de_Costos", "CC.[Numero_Centro_de_Costos]"},
                {"Nombre", "CC.[Nombre]"},
                {"Tipo", "I.[Tipo]"},
                {"Edificio_Casa", "I.[Edificio_Casa]"},
                {"Departamento", "I.[Departamento]"},
                {"Status_Inmueble", "I.[Status_Inmueble]"},
                {"Status_contrato", "C.[Status_contrato]"},
                {"Numero_Contrato", "C.[Numero_Contrato]"},
                {"Id", "C.[Id]"}};
  tabDataGrid.Caption = "Contratos";
  gridDataQuery.PageSize = 18;
  gridDataQuery.Columns = {{"Numero_Centro_de_Costos", "C.C.", 80}, {"Nombre", "Nombre"},
                           {"Tipo", "Tipo", 110},                   {"Edificio_Casa", "Edif / Casa", 90},
                           {"Departamento", "Depto.", 90},          {"Status_Inmueble", "Status Inmueble", 110},
                           {"Status_contrato", "Status Contrato", 110}, {"Numero_Contrato", "No Contrato", 90},
                           {"Id", "Id", 80}};
}

// Opens the chosen contract in an editor created for this opening, once the base class has
// prepared the step.
void TfrmContratosQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmContratosEdit>());
}

}  // namespace kvr
