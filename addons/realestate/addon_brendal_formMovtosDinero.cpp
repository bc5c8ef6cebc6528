/*
 * Takes payments on signed property contracts and lets the user approve, cancel, invoice or print
 * them. A list of signed contracts opens the editor, which shows the contract read-only with five
 * extra datasets and keeps the payment being typed in datasetDinero, a one-row dataset in memory,
 * and in plain edits. btnAplicaPagoClick hands that input to ApplyPayment. The other actions first
 * find the chosen payment's group, call their function on it and then re-read the lists through
 * AfterAction. A second list serves as the picker that fills the payment from a guarantee deposit.
 */
#include "addons/realestate/addon_brendal_formMovtosDinero.h"

#include "addons/realestate/KVRMoneyMovements.h"
#include "admin/reports/processOrchestra.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVR.Notify.h"
#include "core/forms/KVRBusinessKit.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/forms/KVRJournalTemplateSettings.h"
#include "core/forms/KVRReportRuns.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;
using buttonlistselect::TKVRIWButtonListSelect;

namespace {

// Sets the format and alignment on columns found by field name, so their order does not matter. A
// name without a column is passed over.
void MoneyColumns(TIWGrid& grid, std::initializer_list<const char*> fields) {
  for (auto& c : grid.Columns)
    for (const char* f : fields)
      if (c.Field == f) {
        c.Format = "#,##0.00";
        c.RightAligned = true;
      }
}

// "aaaa-mm-dd" shown "dd-mm-aaaa".
std::string DayMonthYear(const std::string& value) {
  // "2026-02-01" becomes "01-02-2026", and a time after the tenth character is dropped. Empty or
  // differently formed text is returned unchanged; the length test must come first, because it
  // protects the reads at 4 and 7.
  if (value.size() < 10 || value[4] != '-' || value[7] != '-') return value;
  return value.substr(8, 2) + "-" + value.substr(5, 2) + "-" + value.substr(0, 4);
}

// Chooses instalments with something left to pay. A null counts as zero: 1800 charged and null
// paid is open, while null against null is 0>0 and stays out. RefreshPayments must replace
// *idadicionales* before this text is used; the other markers are left for the base editor.
const char* const kPendingFilter =
    "P.[Id_master] IN ('*currentid*',*idadicionales*) AND P.[Company]='*company*' AND "
    "COALESCE(P.[Cargos],0)>COALESCE(P.[Abonos],0)";

}  // namespace

// ---- the editor

TfrmMovtosdeDineroEdit::TfrmMovtosdeDineroEdit(TIWApplication& app) : TfrmTemplateEdit3(app, "frmMovtosdeDineroEdit") {
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[xx_contratos] WHERE *filter*");
  // Id and company are both required, so a contract of another company gives an empty dataset1,
  // which the payment code then treats as nothing to work on.
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  KVRFormEdit.CurrentIdDataFieldDescription = "Numero_Contrato";

  // 0: the contract's property with its development.
  dsInmuebles.SetDataSet(&datasetInmuebles);
  // The position in ExtraDatasets is the dataset's address: RefreshPayments uses 1 and 3 as fixed
  // numbers. Inserting or reordering an Add call here means changing those numbers too.
  auto& props = KVRFormEdit.ExtraDatasets.Add();
  props.SQL.SetText(
      "SELECT I.[Id],I.[Tipo],I.[Edificio_Casa],I.[Departamento],I.[Status_Inmueble],I.[Precio_Contado],"
      "I.[Precio_Plazos],I.[Moneda],I.[id_Centro_Costos] AS [Id_centro_costos],C.[Nombre] AS "
      "[Nombre_centro_costos]\r\nFROM *database*.[xx_inmuebles] I\r\n"
      "LEFT JOIN *database*.[xx_centro_de_costos] C ON C.[Id]=I.[id_Centro_Costos]\r\nWHERE *filter*");
  // The property is reached through the contract, as currentid is the contract's id and not the
  // property's.
  props.FilterCurRec.SetText(
      "I.[Company]='*company*' AND I.[Id]=(SELECT K.[id_inmueble] FROM *database*.[xx_contratos] K WHERE "
      "K.[Id]='*currentid*')");
  props.Datasource = &dsInmuebles;
  // 1: the open instalments of the contract's own schedule and of its
  // additional properties' one, by due date.
  dsProgramacionDetail.SetDataSet(&datasetProgramacionDetail);
  auto& pending = KVRFormEdit.ExtraDatasets.Add();
  // Saldo is computed per row with nulls as zero: 1800 charged and 500 paid shows 1300.
  pending.SQL.SetText(
      "SELECT P.[Id],P.[Id_master],P.[No_Pago],P.[Fecha_Vencimiento],P.[Importe_Total],P.[Cargos],P.[Abonos],"
      "P.[Status],COALESCE(P.[Cargos],0)-COALESCE(P.[Abonos],0) AS [Saldo]\r\n"
      "FROM *database*.[xx_programacion_de_cobros] P\r\nWHERE *filter*\r\n"
      "ORDER BY P.[Fecha_Vencimiento],P.[No_Pago],P.[Id]");
  // Selects nothing at first. The real condition needs Id_Adicionales of the loaded contract,
  // which RefreshPayments supplies once dataset1 has its row.
  pending.FilterCurRec.SetText("1=0");
  pending.Datasource = &dsProgramacionDetail;
  // The grid reads from scheduleRows, which must be reloaded each time the dataset opens or the
  // screen would keep the former rows.
  datasetProgramacionDetail.AfterOpen = [this](TDataSet&) { scheduleRows.Reload(); };
  // 2: the company's accounts.
  dsAccounts.SetDataSet(&datasetAccounts);
  auto& accounts = KVRFormEdit.ExtraDatasets.Add();
  accounts.SQL.SetText("SELECT [Account],[Description],[Id] FROM *database*.[gl_accounts] WHERE *filter* ORDER BY [Account]");
  accounts.FilterCurRec.SetText("[Company]='*company*'");
  accounts.Datasource = &dsAccounts;
  // 3: the contract's payments, one row per payment group, with the
  // actions each offers.
  dsMovtosDinero.SetDataSet(&datasetMovtosDinero);
  auto& payments = KVRFormEdit.ExtraDatasets.Add();
  // The CASE columns decide which actions a status offers: 0 gives approve and cancel, 10 gives
  // cancel, receipt and invoice, 11 gives cancel and receipt, 79 gives none.
  // gridMovimientosJQGridOptionsSelectRow compares these exact texts, so a changed word here turns
  // its button off for good unless it is changed there as well.
  payments.SQL.SetText(
      "SELECT M.*,C.[Numero_Contrato],C.[Folio_Fiscal],\r\n"
      "CASE WHEN M.[Status]=0 THEN 'Aprobar' ELSE '' END AS [Aprobar],\r\n"
      "CASE WHEN M.[Status]<>79 THEN 'Cancelar' ELSE '' END AS [Cancelar],\r\n"
      "CASE WHEN M.[Status] IN (10,11) THEN 'Genera Recibo' ELSE '' END AS [BajarRecibo],\r\n"
      "CASE WHEN M.[Status]=10 THEN 'Genera Factura (SI)' ELSE '' END AS [Genera_Factura]\r\n"
      "FROM *database*.[xx_movtos_dinero] M\r\n"
      "INNER JOIN *database*.[xx_contratos] C ON C.[Id]='*currentid*' AND C.[Company]=M.[Company]\r\n"
      "WHERE *filter*\r\nORDER BY M.[Fecha],M.[Numero_recibo],M.[Id]");
  // Payments lying only on the additional properties' schedule are the
  // contract's too.
  payments.FilterCurRec.SetText(
      "M.[Company]='*company*' AND (M.[Id_Contrato]=C.[Id] OR (C.[Id_Adicionales]<>'' AND "
      "M.[Id_Adicionales]=C.[Id_Adicionales])) AND M.[Id] IN (SELECT MIN(G.[Id]) FROM "
      "*database*.[xx_movtos_dinero] G GROUP BY G.[Id_group])");
  // MIN(Id) stands for its whole Id_group: a payment spread over rows a1 and a2 appears once, as
  // a1. The company and contract conditions are tested on that row, and the actions go back from
  // it to the group.
  payments.Datasource = &dsMovtosDinero;
  datasetMovtosDinero.AfterOpen = [this](TDataSet&) { paymentRows.Reload(); };
  // 4: the contract's signing clients.
  dsClientes.SetDataSet(&datasetClientes);
  auto& clients = KVRFormEdit.ExtraDatasets.Add();
  // The LEFT JOIN keeps a signing row whose contact is not found, with a null Id_contact;
  // FillClients leaves such a row out.
  clients.SQL.SetText(
      "SELECT F.[Id],F.[Id_Contrato],F.[Contacto],E.[Name],E.[Id] AS [Id_contact]\r\n"
      "FROM *database*.[xx_clientes_firma] F\r\n"
      "LEFT JOIN *database*.[contacts_legal_entities] E ON E.[Id]=F.[Contacto]\r\nWHERE *filter*\r\nORDER BY E.[Name]");
  clients.FilterCurRec.SetText("F.[Id_Contrato]='*currentid*' AND F.[Company]='*company*'");
  clients.Datasource = &dsClientes;

  dsDinero.SetDataSet(&datasetDinero);
  // These fields exist only in memory. They let the pickers and bound boxes work as on a record,
  // while nothing typed here touches the contract.
  for (auto [name, size] : {std::pair{"Bank_Account", 15}, {"Account_Description", 80}, {"id", 10}, {"Fecha", 10},
                            {"Name", 120}, {"Id_contact", 10}, {"Id_Deposito", 10}, {"Nombre_contacto_deposito", 80}})
    datasetDinero.AddField(name, TFieldType::ftString, size);
  datasetDinero.Open();
  // The one row is added here and then edited in place; the bound controls and btnAplicaPagoClick
  // read it as the current record.
  datasetDinero.Append();
  // The payment date starts at today and may be changed.
  datasetDinero.FieldByName("Fecha").SetAsString(TKVRDateTime::Now().SQLText().substr(0, 10));
  datasetDinero.Post();

  auto& tab = AddTab("tabMovimientos", "Movimientos de Dinero", true);
  auto& gi = AddGroup(tab, "grpInmueble", "Inmueble");
  BindText(gi, "txtNombre", "Nombre_centro_costos", "Nombre", &dsInmuebles);
  BindText(gi, "txtTipo", "Tipo", "Tipo", &dsInmuebles);
  BindText(gi, "txtEdificio", "Edificio_Casa", "Edificio / Casa", &dsInmuebles);
  BindText(gi, "txtDepartamento", "Departamento", "Departamento", &dsInmuebles);

  auto& gc = AddGroup(tab, "grpCobranza", "Cobranza");
  auto& pago = AddGroup(gc, "grpDatosPago", "Datos del Pago");
  auto& lblForma = Add<TIWLabel>("lblFormaPago", &pago);
  lblForma.Caption = "Forma de Pago";
  cboFormaPago = &Add<TIWComboBox>("cboFormaPago", &pago);
  const auto& forms = RealEstatePaymentForms();
  // The key of each form is its position in RealEstatePaymentForms(). The comparison with "4"
  // below and the number passed to ApplyPayment depend on it, so the order of that list must not
  // change by itself.
  for (size_t i = 0; i < forms.size(); ++i) cboFormaPago->Items.emplace_back(std::to_string(i), forms[i].Shown);
  cboFormaPago->EmptyText = "-- Seleccionar Forma de Pago --";
  BindText(pago, "ediBanco", "Account_Description", "Banco", &dsDinero);
  // The pickers fill the payment being typed, not the contract: they stay
  // offered while the contract is read-only.
  auto picker = [this, &pago](const std::string& name, const std::string& className, const std::string& field,
                              const std::string& key) {
    // The control is captured by reference in its own OnClick, so it has to be the one owned by
    // the form and not a copy; className is captured by value because the parameter is gone when
    // the click arrives.
    auto& b = Add<TKVRIWButtonListSelect>(name, &pago);
    b.SetDataSource(&dsDinero);
    b.DataField = field;
    b.FormQueryFieldKey = key;
    b.KVRUserSession = KVRUserSession;
    b.BesideBox = true;
    b.OnClick = [this, &b, className] { AssignShowQueryAndSelectForm(b, className); };
    return &b;
  };
  auto* bank = picker("selectParentAccount", "TfrmGLAccountsQuery", "Bank_Account", "Account");
  // Key and description both take the Account column, so the box labelled "Banco" shows the
  // account number. Account_Description is also the field that goes into the payment as its bank.
  bank->DataFieldDescription = "Account_Description";
  bank->FormQueryFieldDescription = "Account";
  // MaxLength limits the typed text, and the returned pointer is kept so the click handler can
  // read the edit directly; these edits are not bound to datasetDinero.
  auto edit = [this, &pago](const std::string& name, const std::string& caption, int size) {
    TIWEdit& e = AddEdit(pago, name, caption);
    e.MaxLength = size;
    return &e;
  };
  ediReferencia = edit("ediReferencia", "Referencia", 50);
  ediNumCuenta = edit("ediNumCuenta", "No. de Cuenta", 25);
  ediNumCheque = edit("ediNumCheque", "No. de Cheque", 25);
  ediClaveRastreo = edit("ediClaveRastreo", "No. Clave Rastreo", 25);
  ediPais = edit("ediPais", "País Origen", 2);
  // A default the user can overwrite. It is not among the edits cleared after a payment, so the
  // country carries over to the next one.
  ediPais->Text = "MX";
  BindDate(pago, "ediFechaPago", "Fecha", "Fecha de Aplicación del Pago", &dsDinero);
  auto& lblObs = Add<TIWLabel>("lblObservaciones", &pago);
  lblObs.Caption = "Observaciones";
  ediObservaciones = &Add<TIWMemo>("ediObservaciones", &pago);
  // The amount stays text up to ApplyPayment, which receives it just as typed.
  ediImporte = edit("ediImporte", "Importe", 50);
  auto& lblCliente = Add<TIWLabel>("lblCliente", &pago);
  lblCliente.Caption = "Cliente";
  ComboCliente = &Add<TIWComboBox>("ComboCliente", &pago);
  ComboCliente->EmptyText = "-- Seleccionar Cliente --";
  BindText(pago, "ediNombreContactoDeposito", "Nombre_contacto_deposito", "Depósito en Garantía", &dsDinero);
  BtnSelectDeposito = picker("BtnSelectDeposito", "Tfrmaddon_brendal_formDepositosGarantiaDetalleQuery", "Id_Deposito", "Id");
  BtnSelectDeposito->FormQueryMode = TQueryFormMode::kvrSelectForm;
  // Matches the empty payment form at the start; from then on the combo's OnChange decides.
  BtnSelectDeposito->Enabled = false;
  // Choosing a deposit brings just its id, so the remaining payment fields are read and filled
  // after the selection.
  BtnSelectDeposito->OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { BtnSelectDepositoAfterSelect(); };
  // The deposit is the payment's source only for "Depósito en Garantía".
  cboFormaPago->OnChange = [this] { BtnSelectDeposito->Enabled = cboFormaPago->Selected == "4"; };
  // Each action declares its letter; the status of the chosen payment turns
  // it on.
  btnAplicaPago = &NeedsLetters(Add<TIWButton>("btnAplicaPago", &pago), "I");
  btnAplicaPago->Caption = "Aplicar Pago";
  btnAplicaPago->Icon = "cash-coin";
  btnAplicaPago->OnClick = [this] { btnAplicaPagoClick(); };

  auto& pend = AddGroup(gc, "grpPendientes", "Pagos pendientes");
  gridProgramacion = &Add<TIWGrid>("gridProgramacion", &pend);
  gridProgramacion->Source = &scheduleRows;
  gridProgramacion->PageSize = 14;
  gridProgramacion->ShowSearch = false;
  // Paging stays, but the grid's own buttons go: the schedule is there to be looked at.
  gridProgramacion->Buttons.clear();
  gridProgramacion->Columns = {{"No_Pago", "No Pago", 70},  {"Fecha_Vencimiento", "Fecha Vencimiento", 120},
                               {"Importe_Total", "Importe"}, {"Cargos", "Cargos"},
                               {"Abonos", "Abonos"},        {"Saldo", "Saldo"}};
  // Columns[1] is Fecha_Vencimiento. The index follows the list above, so a column put before it
  // would move the date format to the wrong field.
  gridProgramacion->Columns[1].TextFor = DayMonthYear;
  MoneyColumns(*gridProgramacion, {"Importe_Total", "Cargos", "Abonos", "Saldo"});

  auto& tab2 = AddTab("tabAprobaciones", "Aprobaciones y Cancelaciones");
  auto& ga = AddGroup(tab2, "grpAcciones", "Acciones");
  // Makes an action button that starts disabled, because without a chosen payment there is no
  // status to allow it. click is moved in, as each button has its own handler.
  auto button = [this, &ga](const std::string& name, const std::string& caption, const std::string& icon,
                            const char* letters, std::function<void()> click) {
    auto& b = NeedsLetters(Add<TIWButton>(name, &ga), letters);
    b.Caption = caption;
    b.Icon = icon;
    b.Enabled = false;
    b.OnClick = std::move(click);
    return &b;
  };
  btnAprobar = button("btnAprobar", "Aprobar", "check2-circle", "V", [this] { btnAprobarJQButtonOptionsClick(); });
  btnRecibo = button("btnRecibo", "Recibo", "printer", "R", [this] { btnReciboJQButtonOptionsClick(); });
  btnFactura = button("btnFactura", "Facturar", "receipt", "I", [this] { btnFacturaJQButtonOptionsClick(); });
  btnCancelar = button("btnCancelar", "Cancelar", "x-circle", "C", [this] { btnCancelarJQButtonOptionsClick(); });
  auto& gp = AddGroup(tab2, "grpPagos", "Pagos");
  gridMovimientos = &Add<TIWGrid>("gridMovimientos", &gp);
  gridMovimientos->Source = &paymentRows;
  gridMovimientos->PageSize = 15;
  gridMovimientos->ShowSearch = false;
  gridMovimientos->Buttons.clear();
  // Aprobar, Cancelar and Genera_Factura show the CASE texts of the query, so the user sees in the
  // row what the buttons will offer.
  gridMovimientos->Columns = {{"Numero_recibo", "Recibo", 70}, {"Fecha", "Fecha", 90},
                              {"Forma_de_pago", "Forma de Pago"}, {"Cuenta", "Cuenta", 90},
                              {"Referencia", "Referencia"},     {"Total_Pago", "Total Pago"},
                              {"Aprobar", "Aprobar", 80},       {"Cancelar", "Cancelar", 80},
                              {"Genera_Factura", "Factura", 130}, {"Id", "Id", 80}};
  // Index 1 is Fecha here, and it has to stay in step with the column list.
  gridMovimientos->Columns[1].TextFor = DayMonthYear;
  MoneyColumns(*gridMovimientos, {"Total_Pago"});
  gridMovimientos->OnSelectRow = [this] { gridMovimientosJQGridOptionsSelectRow(); };
  // Turns off sorting and searching by column in both grids, so the rows keep the order given by
  // their queries.
  for (auto* g : {gridProgramacion, gridMovimientos})
    for (auto& c : g->Columns) c.Sortable = c.Searchable = false;
  // Another page: no payment chosen, both lists read again.
  tabsPager.OnChange = [this] {
    // Buttons and selection are cleared before the lists are read, so no action stays enabled for
    // a row that is no longer chosen.
    ApagaFunciones();
    gridMovimientos->SelectedKey.clear();
    RefreshPayments();
  };
}

// The base render runs first, and the settings below are then laid over its result. ApplyLetters
// comes last because the lines before it set Enabled without regard to the user's letters.
void TfrmMovtosdeDineroEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  // The contract is shown, never changed here.
  SetRecordReadOnly(true);
  // The record's own toolbar actions are switched off, since they would act on the contract and
  // not on a payment.
  for (auto* b : {&btnToolBarPost, &btnToolBarDelete, &btnToolBarCloneMainRecord, &btnToolBarCancel,
                  &btnToolBarFinish, &btnToolBarApprove, &btnToolBarReject})
    b->Enabled = false;
  // Taking a payment stays possible although the contract itself has just been made read-only.
  btnAplicaPago->Enabled = true;
  RefreshPayments();
  FillClients();
  ApplyLetters();
}

// The base refresh does not know the schedule's special filter, so RefreshPayments follows it to
// set that filter and read both lists again.
void TfrmMovtosdeDineroEdit::btnToolBarRefreshJQButtonOptionsClick() {
  TfrmTemplateEdit3::btnToolBarRefreshJQButtonOptionsClick();
  RefreshPayments();
}

// Rebuilds the schedule's filter for the loaded contract and reads the schedule and the payments
// again. Without a contract row it does nothing, and the "1=0" filter or the last one set remains.
void TfrmMovtosdeDineroEdit::RefreshPayments() {
  if (!dataset1.Active() || dataset1.IsEmpty()) return;
  // The additional properties' key of the shown contract, as a quoted
  // value; a contract without one lists its own schedule only.
  std::string key = FieldText(dataset1, "Id_Adicionales");
  // With no additional key the contract's own id takes its place: contract k1 gives IN
  // ('k1','k1'), which is the same as k1 alone and avoids matching on an empty string.
  if (key.empty()) key = FieldText(dataset1, "Id");
  std::string filter = kPendingFilter;
  // The key is pasted into SQL text, so it is escaped and quoted here: q'1 goes in as 'q''1'.
  const std::string quoted = "'" + SQLQuoteValue(key) + "'";
  // Works on a copy, as the constant must keep its marker for the next call. The marker has to be
  // present: find would otherwise give npos and replace would throw.
  filter.replace(filter.find("*idadicionales*"), std::string("*idadicionales*").size(), quoted);
  KVRFormEdit.ExtraDatasets.Items(1).FilterCurRec.SetText(filter);
  // 1 is the schedule, whose filter was just set. 3 is the payments list, whose filter is fixed
  // and only needs to be read again. Opening them triggers the AfterOpen handlers that reload the
  // grids.
  KVRFormEdit.RefreshExtraDataset(1);
  KVRFormEdit.RefreshExtraDataset(3);
}

void TfrmMovtosdeDineroEdit::FillClients() {
  // Rebuilt from nothing, since this runs at each render and would otherwise add the same clients
  // again.
  ComboCliente->Items.clear();
  if (datasetClientes.Active())
    for (datasetClientes.First(); !datasetClientes.Eof(); datasetClientes.Next())
      if (!FieldText(datasetClientes, "Id_contact").empty())
        ComboCliente->Items.emplace_back(FieldText(datasetClientes, "Id_contact"), FieldText(datasetClientes, "Name"));
  // With no client found the combo is disabled, and ComboCliente->Selected reaches ApplyPayment as
  // it stands.
  ComboCliente->Enabled = !ComboCliente->Items.empty();
}

// Turns off the four actions that need a chosen payment; btnAplicaPago is not one of them, as it
// works on typed input.
void TfrmMovtosdeDineroEdit::ApagaFunciones() {
  for (auto* b : {btnAprobar, btnCancelar, btnRecibo, btnFactura}) b->Enabled = false;
}

// Starts from everything off, so a row that is not found leaves no action enabled. For a found row
// the buttons follow the query's CASE texts, and the letters are applied after them to take away
// what the user may not do.
void TfrmMovtosdeDineroEdit::gridMovimientosJQGridOptionsSelectRow() {
  ApagaFunciones();
  if (!datasetMovtosDinero.Active()) return;
  TLocateOptions opt;
  // The key comes back from the browser, and a difference in letter case must not make the row
  // unfindable.
  opt.CaseInsensitive = true;
  if (!datasetMovtosDinero.Locate("Id", {gridMovimientos->SelectedKey}, opt)) return;
  btnAprobar->Enabled = FieldText(datasetMovtosDinero, "Aprobar") == "Aprobar";
  btnCancelar->Enabled = FieldText(datasetMovtosDinero, "Cancelar") == "Cancelar";
  btnRecibo->Enabled = FieldText(datasetMovtosDinero, "BajarRecibo") == "Genera Recibo";
  btnFactura->Enabled = FieldText(datasetMovtosDinero, "Genera_Factura") == "Genera Factura (SI)";
  ApplyLetters();
}

// Returns the Id_group of the selected row, or an empty string when nothing is selected or the row
// is gone; callers refuse the action on empty. On success the dataset is left on that row, which
// the receipt handler relies on to read Numero_recibo.
std::string TfrmMovtosdeDineroEdit::ChosenGroup() {
  // The chosen row is found again: a render in between reads the list anew.
  if (!datasetMovtosDinero.Active() || gridMovimientos->SelectedKey.empty()) return {};
  TLocateOptions opt;
  opt.CaseInsensitive = true;
  if (!datasetMovtosDinero.Locate("Id", {gridMovimientos->SelectedKey}, opt)) return {};
  return FieldText(datasetMovtosDinero, "Id_group");
}

// Copies the chosen deposit's data into the payment being typed. It leaves quietly, without
// changing a field, when there is no session, no id, a failed read or anything other than one
// matching row.
void TfrmMovtosdeDineroEdit::BtnSelectDepositoAfterSelect() {
  if (!KVRUserSession) return;
  const std::string id = FieldText(datasetDinero, "Id_Deposito");
  if (id.empty()) return;
  // The id and the company go in as parameters, so no quoting is needed here, unlike in
  // RefreshPayments.
  TKVRQuery q(Name());
  // The company's deposit only.
  if (!IsOk(KVRUserSession->OpenDataset(
          &q,
          "SELECT D.[Cuenta],D.[Referencia],D.[NumCuenta],D.[NumCheque],D.[ClaveRastreo],D.[PaisOrigen],"
          "D.[Importe],E.[Name] FROM *database*.[xx_depositos_garantia] D LEFT JOIN "
          "*database*.[contacts_legal_entities] E ON E.[Id]=D.[Contacto_Id] WHERE D.[Id]=? AND D.[Company]=?",
          "", "", Name() + " Deposito", {id, KVRUserSession->CompanyId()})) ||
      q.RecordCount() != 1)
    return;
  // The picker may have left the row in edit state or not; Edit is called only in the second case,
  // and Post then stores both fields together.
  if (!IsEditing(datasetDinero)) datasetDinero.Edit();
  datasetDinero.FieldByName("Account_Description").SetAsString(FieldText(q, "Cuenta"));
  datasetDinero.FieldByName("Nombre_contacto_deposito").SetAsString(FieldText(q, "Name"));
  datasetDinero.Post();
  ediReferencia->Text = FieldText(q, "Referencia");
  ediNumCuenta->Text = FieldText(q, "NumCuenta");
  ediNumCheque->Text = FieldText(q, "NumCheque");
  ediClaveRastreo->Text = FieldText(q, "ClaveRastreo");
  // Overwrites the country default too, so after a deposit the field holds what the deposit has,
  // even if that is empty.
  ediPais->Text = FieldText(q, "PaisOrigen");
  ediImporte->Text = PaymentAmount(FieldText(q, "Importe")).ToString(2);
}

// Collects the typed payment, hands it to ApplyPayment and clears the form once it is accepted.
// Both early returns come before the clearing, so after a failure or a refusal the user still has
// the input to correct.
void TfrmMovtosdeDineroEdit::btnAplicaPagoClick() {
  if (!KVRUserSession || !dataset1.Active() || dataset1.IsEmpty())
    throw EventRefused("Error: acción no disponible");
  // Ends a pending edit, so the date and the bank read below are the posted values.
  if (IsEditing(datasetDinero)) datasetDinero.Post();
  TKVRPaymentInput in;
  in.ContractId = FieldText(dataset1, "Id");
  in.Fecha = FieldText(datasetDinero, "Fecha");
  in.Importe = ediImporte->Text;
  in.Banco = FieldText(datasetDinero, "Account_Description");
  // -1 stands for no form chosen. It also keeps std::stoi away from an empty string, on which it
  // would throw; otherwise the key is the position, so "4" becomes 4.
  in.FormaPago = cboFormaPago->Selected.empty() ? -1 : std::stoi(cboFormaPago->Selected);
  in.Cliente = ComboCliente->Selected;
  in.Referencia = ediReferencia->Text;
  in.NumCuenta = ediNumCuenta->Text;
  in.NumCheque = ediNumCheque->Text;
  in.ClaveRastreo = ediClaveRastreo->Text;
  in.PaisOrigen = ediPais->Text;
  in.Observaciones = ediObservaciones->Text;
  std::string refusal, group;
  // Two separate answers: st tells whether the operation ran, and refusal holds a reason to turn
  // down the payment although it ran. Success needs an OK status and an empty refusal.
  const std::string st = ApplyPayment(*KVRUserSession, in, refusal, group);
  if (!IsOk(st)) return IWCGJQShowMessage.ShowMessage(st);
  if (!refusal.empty()) return IWCGJQShowMessage.ShowMessage(refusal);
  datasetDinero.Edit();
  // The application date is left as it is, so several payments of one day can be entered in a row.
  for (const char* f : {"Account_Description", "Id_Deposito", "Nombre_contacto_deposito"})
    datasetDinero.FieldByName(f).SetAsString("");
  datasetDinero.Post();
  for (auto* e : {ediReferencia, ediNumCuenta, ediNumCheque, ediClaveRastreo, ediImporte}) e->Text.clear();
  ediObservaciones->Text.clear();
  cboFormaPago->Selected.clear();
  ComboCliente->Selected.clear();
  // No form of payment is selected any more, so the deposit picker returns to its starting state.
  BtnSelectDeposito->Enabled = false;
  IWCGJQShowMessage.ShowMessage("Pago registrado");
  AfterAction();
}

// Runs after each action on a payment, since its status may have changed. Clearing the key means a
// second click finds no group and is refused until a row is chosen again.
void TfrmMovtosdeDineroEdit::AfterAction() {
  ApagaFunciones();
  gridMovimientos->SelectedKey.clear();
  RefreshPayments();
}

void TfrmMovtosdeDineroEdit::btnAprobarJQButtonOptionsClick() {
  // Must be read before AfterAction, which drops the selection that the group is found from.
  const std::string group = ChosenGroup();
  if (!KVRUserSession || group.empty()) throw EventRefused("Error: acción no disponible");
  App().PauseEvent(std::chrono::milliseconds(RealEstatePaymentPauseMs()));
  TKVRPaymentOutcome out;
  const std::string st = ApprovePayment(*KVRUserSession, group, out);
  // Comes before the result is examined, so the lists and buttons are brought up to date after a
  // failure as well.
  AfterAction();
  if (!IsOk(st)) return IWCGJQShowMessage.ShowMessage(st);
  // A refusal takes precedence over the message; one of the two texts is shown.
  IWCGJQShowMessage.ShowMessage(out.Refusal.empty() ? out.Message : out.Refusal);
}

// Follows the same path as approval, with a different ending: status, then refusal, then message
// are tried in turn, and the plain success notice appears only when none of them had something to
// say.
void TfrmMovtosdeDineroEdit::btnCancelarJQButtonOptionsClick() {
  const std::string group = ChosenGroup();
  if (!KVRUserSession || group.empty()) throw EventRefused("Error: acción no disponible");
  App().PauseEvent(std::chrono::milliseconds(RealEstatePaymentPauseMs()));
  TKVRPaymentOutcome out;
  const std::string st = CancelPayment(*KVRUserSession, group, out);
  AfterAction();
  if (!IsOk(st)) return IWCGJQShowMessage.ShowMessage(st);
  if (!out.Refusal.empty()) return IWCGJQShowMessage.ShowMessage(out.Refusal);
  if (!out.Message.empty()) return IWCGJQShowMessage.ShowMessage(out.Message);
  App().Notify(NotifyKind::Success, "Pago cancelado");
}

void TfrmMovtosdeDineroEdit::btnFacturaJQButtonOptionsClick() {
  const std::string group = ChosenGroup();
  if (!KVRUserSession || group.empty()) throw EventRefused("Error: acción no disponible");
  App().PauseEvent(std::chrono::milliseconds(RealEstatePaymentPauseMs()));
  TKVRPaymentOutcome out;
  const std::string st = InvoicePayment(*KVRUserSession, group, out);
  AfterAction();
  // A failure wrote nothing: the payment stays approved, and the user sees why.
  if (!IsOk(st)) return IWCGJQShowMessage.ShowMessage(st);
  // A refusal carries its own reason and must be handled before out.Number is shown as a generated
  // invoice.
  if (!out.Refusal.empty()) return IWCGJQShowMessage.ShowMessage(out.Refusal);
  App().Notify(NotifyKind::Success, "Factura SI " + std::to_string(out.Number) + " generada");
}

// Prints the receipt by recording a report run in the process table, executing it in the same
// event and sending the resulting archive to the browser. Each step needs the one before it, and
// the method ends at the first that does not succeed.
void TfrmMovtosdeDineroEdit::btnReciboJQButtonOptionsClick() {
  const std::string group = ChosenGroup();
  if (!KVRUserSession || group.empty()) throw EventRefused("Error: acción no disponible");
  TKVRUserSession& s = *KVRUserSession;
  // Read while the dataset still stands on the row that ChosenGroup located; AfterAction below
  // reads the list again and would lose that position. ToString(0) leaves the number without
  // decimals.
  const std::string receipt = PaymentAmount(FieldText(datasetMovtosDinero, "Numero_recibo")).ToString(0);
  // The same id names the process row, the run and the downloaded zip.
  const std::string id = s.NewId10();
  TKVRQuery q("InsertReport-Process");
  // The values that vary are bound as parameters. The run is described by this form's name, the
  // word Recibos and the receipt number, in Parameters_0 to Parameters_2.
  const std::string written = s.ExecuteQuery(
      &q,
      "INSERT INTO *database*.[process] ([Id],[Company],[Process_Type],[User_Id],[Parameters_0],[Parameters_1],"
      "[Parameters_2],[Request_DateTime],[Status]) VALUES (?,?,'Report',?,?,'Recibos',?,?,10)",
      {id, s.CompanyId(), s.UserId(), Name(), receipt, TKVRDateTime::Now().SQLText()});
  AfterAction();
  // Accepts a status that merely begins with "OK", whereas Execute below must return exactly "OK".
  if (written.rfind("OK", 0) != 0) return;
  TProcessOrchestra run;
  run.KVRUserSession = &s;
  run.ProcessId = id;
  if (run.Execute() != "OK") return;
  const std::string archive = ReportRunArchive(s, id);
  // An empty archive sends nothing, so the user never gets a zip without content.
  if (!archive.empty()) App().SendContent(archive, id + ".zip", "application/zip");
}

// ---- the list of signed contracts

TfrmMovtosdeDineroquery::TfrmMovtosdeDineroquery(TIWApplication& app) : TfrmTemplateQuery3(app, "frmMovtosdeDineroQuery") {
  // LEFT JOINs keep a signed contract in the list even when it has no property or the property has
  // no development; those columns are then empty.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* CC.[Numero_Centro_de_Costos],CC.[Nombre],I.[Tipo],I.[Edificio_Casa],I.[Departamento],"
      "I.[Status_Inmueble],K.[Status_contrato],K.[Numero_Contrato],K.[Id]\r\n"
      "FROM *database*.[xx_contratos] K\r\n"
      "LEFT JOIN *database*.[xx_inmuebles] I ON I.[Id]=K.[id_inmueble]\r\n"
      "LEFT JOIN *database*.[xx_centro_de_costos] CC ON CC.[Id]=I.[id_Centro_Costos]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  // Company and signed status stand outside the parentheses, so no typed text can widen the list
  // beyond them. Inside, one matching column is enough: "Casa" finds a contract by its property's
  // Tipo.
  KVRFormQuery.QueryFilter.SetText(
      "K.[Company]='*company*' AND K.[Status_contrato]='Firmado' AND (K.[Numero_Contrato] LIKE '*fastfilter*' OR "
      "CC.[Nombre] LIKE '*fastfilter*' OR I.[Tipo] LIKE '*fastfilter*' OR I.[Edificio_Casa] LIKE '*fastfilter*' OR "
      "I.[Departamento] LIKE '*fastfilter*' OR I.[Status_Inmueble] LIKE '*fastfilter*' OR K.[Status_contrato] LIKE "
      "'*fastfilter*' OR CC.[Numero_Centro_de_Costos] LIKE '*fastfilter*' OR '*fastfilter*'='%')");
  KVRFormQuery.QueryFastOrderByValue = "CC.[Numero_Centro_de_Costos], I.[Tipo], K.[Numero_Contrato]";
  KVRFormQuery.CurrentIdDataFieldDescription = "Numero_Contrato";
  // Maps each grid field to its qualified column. The alias is needed because names such as Id and
  // Tipo are not unique across the joined tables.
  SQLColumns = {{"Numero_Centro_de_Costos", "CC.[Numero_Centro_de_Costos]"},
                {"Nombre", "CC.[Nombre]"},
                {"Tipo", "I.[Tipo]"},
                {"Edificio_Casa", "I.[Edificio_Casa]"},
                {"Departamento", "I.[Departamento]"},
                {"Status_Inmueble", "I.[Status_Inmueble]"},
                {"Status_contrato", "K.[Status_contrato]"},
                {"Numero_Contrato", "K.[Numero_Contrato]"},
                {"Id", "K.[Id]"}};
  tabDataGrid.Caption = "Movimientos de Dinero";
  // Contracts are made in the contracts' own list.
  OffersAdd = false;
  gridDataQuery.PageSize = 18;
  gridDataQuery.Columns = {{"Numero_Centro_de_Costos", "C.C.", 80}, {"Nombre", "Nombre"},
                           {"Tipo", "Tipo", 110},                   {"Edificio_Casa", "Edif / Casa", 90},
                           {"Departamento", "Departamento", 100},  {"Status_Inmueble", "Status Inmueble", 110},
                           {"Status_contrato", "Status contrato", 110}, {"Numero_Contrato", "Numero contrato", 110},
                           {"Id", "Id", 80}};
}

// The base part runs first; then the payment editor is created and assigned as the form that opens
// for the selected contract.
void TfrmMovtosdeDineroquery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmMovtosdeDineroEdit>());
}

// ---- the deposit picker

Tfrmaddon_brendal_formDepositosGarantiaDetalleQuery::Tfrmaddon_brendal_formDepositosGarantiaDetalleQuery(
    TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmaddon_brendal_formDepositosGarantiaDetalleQuery") {
  // The contact is joined with LEFT JOIN, so a deposit without a known contact can still be
  // chosen. Id must stay in the select list, because it is the key the payment form's picker
  // takes.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* D.[Fecha],E.[Name],D.[Referencia],D.[Cuenta],D.[NumCuenta],D.[NumCheque],"
      "D.[ClaveRastreo],D.[PaisOrigen],D.[Importe],D.[Id]\r\n"
      "FROM *database*.[xx_depositos_garantia] D\r\n"
      "LEFT JOIN *database*.[contacts_legal_entities] E ON E.[Id]=D.[Contacto_Id]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  // The company's deposits only.
  KVRFormQuery.QueryFilter.SetText(
      "D.[Company]='*company*' AND (E.[Name] LIKE '*fastfilter*' OR D.[Referencia] LIKE '*fastfilter*' OR "
      "'*fastfilter*'='%')");
  // Newest deposits come first, with Id settling the order among those of one date so that pages
  // do not shuffle. The '%' comparison in the filter keeps deposits listed whose name and
  // reference are both null, which no LIKE would match.
  KVRFormQuery.QueryFastOrderByValue = "D.[Fecha] DESC, D.[Id]";
  KVRFormQuery.CurrentIdDataFieldDescription = "Referencia";
  SQLColumns = {{"Fecha", "D.[Fecha]"},         {"Name", "E.[Name]"},
                {"Referencia", "D.[Referencia]"}, {"Cuenta", "D.[Cuenta]"},
                {"NumCuenta", "D.[NumCuenta]"},   {"NumCheque", "D.[NumCheque]"},
                {"ClaveRastreo", "D.[ClaveRastreo]"}, {"PaisOrigen", "D.[PaisOrigen]"},
                {"Importe", "D.[Importe]"},       {"Id", "D.[Id]"}};
  tabDataGrid.Caption = "Depósitos en Garantía";
  // Deposits are written in their own list; here one is only chosen.
  OffersAdd = false;
  // The fields shown here are largely those that BtnSelectDepositoAfterSelect copies into the
  // payment, so the user can check them before choosing.
  gridDataQuery.Columns = {{"Fecha", "Fecha", 90},       {"Name", "Contacto", 350},
                           {"Referencia", "Referencia"}, {"Cuenta", "Cuenta", 90},
                           {"NumCuenta", "NumCuenta", 100}, {"NumCheque", "NumCheque", 100},
                           {"ClaveRastreo", "ClaveRastreo", 110}, {"PaisOrigen", "PaisOrigen", 70},
                           {"Importe", "Importe", 100},  {"Id", "Id", 80}};
}

}  // namespace kvr
