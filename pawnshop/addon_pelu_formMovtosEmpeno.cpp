/*
 * Lists a branch's money movements and takes the payment of one against a pawn contract. Adding
 * from the list writes the movement row first and then opens the editor on its Id, so the editor
 * works on a stored row. There the chosen contract sits in a one-row memory table, and
 * ShowContract redraws the labels, the schedule and the movements from it. A payment takes two
 * steps: the approve click checks what was typed and keeps a copy, and the confirmation pays that
 * copy only if the form still matches it. The session's working date feeds both the amounts owed
 * and the payment.
 */
#include "pawnshop/addon_pelu_formMovtosEmpeno.h"

#include <utility>

#include "core/forms/KVRBusinessKit.h"
#include "core/forms/KVRDataControls.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/forms/UserSessionUnit.h"
#include "core/forms/functionsSarvik.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "pawnshop/KVRPawnCash.h"
#include "pawnshop/KVRPawnContracts.h"
#include "pawnshop/KVRPawnPrints.h"
#include "pawnshop/addon_pelu_formContratosEmpeno.h"
#include "pawnshop/engine/KVRPawnCharges.h"
#include "pawnshop/engine/addon_pelu_MovsEmpeno.h"

namespace kvr {

using namespace web;
using buttonlistselect::TKVRIWButtonListSelect;

namespace {

// Groups thousands and shows two decimals, so 1234.5 reads 1,234.50.
std::string Shown(TKVRMoney4 m) { return m.Format("#,##0.00"); }

// Finds the columns by field name, so it has to run after Columns is assigned. A name that matches
// no column is passed over without an error.
void AmountColumns(TIWGrid& grid, std::initializer_list<const char*> fields) {
  for (auto& c : grid.Columns)
    for (const char* f : fields)
      if (c.Field == f) {
        c.Format = "#,##0.00";
        c.RightAligned = true;
      }
}

}  // namespace

// ---- the list

TfrmMovtosEmpenoQuery::TfrmMovtosEmpenoQuery(TIWApplication& app)
    : TfrmPawnBranchQuery(app, "frmMovtosEmpenoQuery") {
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* * FROM *database*.[xx_pelu_contrato_movimientos]\r\nWHERE *filter*\r\n"
      "ORDER BY *orderby*\r\n*limit*");
  KVRFormQuery.QueryFilter.SetText("[xx_pelu_contrato_movimientos].[Company]='*company*'");
  // Newest first: the time only orders movements of the same date.
  KVRFormQuery.QueryFastOrderByValue = "[Fecha] DESC , [Hora] DESC";
  KVRFormQuery.FormMode = TQueryFormMode::kvrEditANDSelectForm;
  KVRFormQuery.CurrentIdDataFieldDescription = "Folio";
  tabDataGrid.Caption = "Movimientos Empeño";
  gridDataQuery.PageSize = 17;
  gridDataQuery.Columns = {{"Status", "St", 30},    {"Fecha", "Fecha", 130},
                           {"Concepto", "Concepto", 260}, {"Cargo", "Cargo", 100},
                           {"Abono", "Abono", 100}, {"Metodo_pago", "Metodo_pago", 140},
                           {"Id", "Id", 80}};
  // Index 0 is the Status column of the list just assigned; moving that column means changing this
  // index too.
  gridDataQuery.Columns[0].ImageFor = GridStatusImage;
  AmountColumns(gridDataQuery, {"Cargo", "Abono"});
}

// True only for a list opened for a branch and not as a picker. The render uses it to hide the add
// button and the add handler uses it to refuse the click, so both follow one rule.
bool TfrmMovtosEmpenoQuery::AddsMovements() const {
  return !vBU.empty() && !KVRFormQuery.LinkQueryListSelect;
}

// The base render runs first because FAdd is read after it. FAdd is only ever turned off here, so
// an add right already withheld stays withheld, and the buttons are rebuilt only when it changed.
void TfrmMovtosEmpenoQuery::IWAppFormRender() {
  TfrmPawnBranchQuery::IWAppFormRender();
  if (FAdd && !AddsMovements()) {
    FAdd = false;
    SetGridButtons();
  }
}

void TfrmMovtosEmpenoQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmPawnBranchQuery::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmMovtosEmpenoEdit>());
}

// Creates the movement before any editor is shown. A status other than OK is reported as an error,
// while made.Refusal is a message for the cashier; in both cases no editor opens.
void TfrmMovtosEmpenoQuery::gridDataQueryJQGridNavAddFunc() {
  if (!KVRUserSession || !AddsMovements()) throw EventRefused("Error: acción no disponible");
  TKVRUserSession& s = *KVRUserSession;
  const auto* us = TIWUserSession::Of(App());
  // The working date's cut, as the menu and the cut list count it.
  TKVRPawnNewMovement made;
  const std::string status =
      CreatePawnMovement(s, vBU, s.UserId(), PawnWorkingDate(us ? us->WorkingDateTime : 0), made);
  if (status != "OK") return JQNotificationNoty.ShowError(status);
  if (!made.Refusal.empty()) return IWCGJQShowMessage.ShowMessage(made.Refusal);
  // The row is already stored, even if the cashier leaves the editor without paying, so the list
  // is marked for a reload.
  RefreshAfterEdit = true;
  auto& editor = App().CreateForm<TfrmMovtosEmpenoEdit>();
  AsignEditForm(editor);
  // Has to be set before Show, since the editor's MasterFilter picks its row by the current id.
  editor.KVRFormEdit.CurrentId = made.Id;
  editor.Show();
}

// ---- the editor

TfrmMovtosEmpenoEdit::TfrmMovtosEmpenoEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmMovtosEmpenoEdit"),
      tabContrato(AddTab("tabContrato", "Contrato de Empeño", true)),
      tabVencimientos(AddTab("tabVencimientos", "Tabla de Amortización")),
      tabMovimientos(AddTab("tabMovimientos", "Movimientos")) {
  KVRFormEdit.MasterSQL.SetText(
      "SELECT *limitmssql* *\r\nFROM *database*.[xx_pelu_contrato_movimientos]\r\nWHERE *filter*\r\n"
      "*limit*");
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");

  dsAux.SetDataSet(&dataset1Aux);
  dataset1Aux.AddField("Id", TFieldType::ftString, 10);
  dataset1Aux.Open();
  // One row is appended and posted at once so that the picker has a record to write the chosen Id
  // into. The choice is kept apart from dataset1, so picking a contract does not edit the movement
  // row.
  dataset1Aux.Append();
  dataset1Aux.Post();

  // Makes a read-only box and registers it in FShown under its control name. FillLabels looks the
  // boxes up by these names, and a name missing here would give it a null pointer, so the two
  // lists have to change together.
  auto shown = [this](Component& parent, const std::string& name, const std::string& caption) {
    TIWEdit& e = AddEdit(parent, name, caption);
    e.ReadOnly = true;
    FShown[name] = &e;
  };
  auto& data = AddGroup(tabContrato, "grpDatos", "Datos del Contrato");
  auto& pick = Add<TKVRIWButtonListSelect>("selectContrato", &data);
  pick.SetDataSource(&dsAux);
  pick.DataField = "Id";
  pick.FormQueryFieldKey = "Id";
  pick.KVRUserSession = KVRUserSession;
  pick.OnClick = [this, &pick] {
    // From kPawnContractActive upwards the movement counts as applied, and its contract can no
    // longer be changed.
    if (MovementStatus() >= kPawnContractActive)
      throw UserRefusal("Error, el movimiento ya fue aplicado.");
    auto& list = App().CreateForm<TfrmContratosEmpenoQuery>();
    // The active contracts of every branch of the company.
    list.KVRFormQuery.QueryFilter.SetText(
        "[xx_pelu_contrato_master].[Company]='*company*' AND [xx_pelu_contrato_master].[Status]=10");
    AssignShowQueryAndSelectForm(pick, list);
  };
  pick.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { ShowContract(); };
  // The first entry is written as std::pair to give the braced list its element type; the
  // remaining entries convert to it.
  for (auto [name, caption] : {std::pair{"txtNumContrato", "No. Contrato"},
                               {"txtNombre", "Nombre"},
                               {"txtDomicilio", "Domicilio"},
                               {"txtNumExt", "No. Ext."},
                               {"txtNumInt", "No. Int."},
                               {"txtColonia", "Colonia"},
                               {"txtInicia", "Inicia"},
                               {"txtVence", "Vence"},
                               {"txtPlazo", "Plazo"}})
    shown(data, name, caption);
  btnPrint = &Add<TIWButton>("btnPrint", &data);
  btnPrint->Caption = "Imprimir Ticket";
  btnPrint->Icon = "printer";
  btnPrint->OnClick = [this] {
    // ShowContract hides this button while the movement is open, and the click tests the status
    // again, so a ticket is printed only for an applied payment.
    if (!KVRUserSession || MovementStatus() < kPawnContractActive)
      throw EventRefused("Error: acción no disponible");
    TKVRPawnPrint print;
    const std::string status =
        RunPawnPrint(*KVRUserSession, Name(), "TicketEMPE", FieldText(dataset1, "Id"), print);
    if (status != "OK") return JQNotificationNoty.ShowError(status);
    if (!print.Failure.empty()) return IWCGJQShowMessage.ShowMessage(print.Failure);
    App().SendContent(print.Archive, print.ProcessId + ".zip", "application/zip");
  };

  auto& owed = AddGroup(tabContrato, "grpSaldo", "Saldo pendiente");
  for (auto [name, caption] : {std::pair{"txtPrestamo", "Préstamo"},
                               {"txtIntereses", "Intereses"},
                               {"txtAlmacenaje", "Almacenaje"},
                               {"txtInteresesExt", "Intereses Ext."},
                               {"txtAlmacenajeExt", "Almacenaje Ext."},
                               {"txtComision", "Comisión Préstamo"},
                               {"txtIva", "IVA"},
                               {"txtTotalLiquidacion", "Total Liquidación"},
                               {"txtTotalRefrendo", "Total Refrendo"},
                               {"txtInteresesFavor", "Intereses a Favor"},
                               {"txtTotalReimpresion", "Total Reimpresión"},
                               // What the customer paid in advance, and what
                               // the counter takes once it is deducted.
                               {"txtAnticipos", "Anticipos"},
                               {"txtLiquidacionPagar", "Liquidación a Pagar"},
                               {"txtRefrendoPagar", "Refrendo a Pagar"}})
    shown(owed, name, caption);

  grpImporte = &AddGroup(tabContrato, "grpImporte", "Importe a Aplicar");
  // Builds a label and a combo whose item value and text are the same string, so Selected holds
  // exactly the words that PawnCheckPayment receives. Cutting the first three letters turns
  // cboMovto into lblMovto.
  auto combo = [this](const std::string& name, const std::string& caption,
                      std::initializer_list<const char*> items, const std::string& prompt) {
    auto& l = Add<TIWLabel>("lbl" + name.substr(3), grpImporte);
    l.Caption = caption;
    auto& c = Add<TIWComboBox>(name, grpImporte);
    for (const char* i : items) c.Items.emplace_back(i, i);
    c.EmptyText = prompt;
    return &c;
  };
  // The items are the engine's own constants, and the confirmation compares the chosen kind with
  // kPawnAnticipo; a literal typed here could stop matching.
  cboMovto = combo("cboMovto", "Tipo de Movimiento",
                   {kPawnLiquidacion, kPawnRefrendo, kPawnAnticipo, kPawnReimpresion},
                   "-- Seleccionar Movto. --");
  cboFormaPago = combo("cboFormaPago", "Forma de Pago",
                       {"Efectivo", "Tarjeta Crédito", "Tarjeta Débito", "Cobro en Línea Crédito",
                        "Cobro en Línea Débito", "Depósito Bancario", "Cheque"},
                       "-- Seleccionar Forma de Pago --");
  // The default is set once, when the form is built. An applied payment clears the combo and does
  // not set it back.
  cboFormaPago->Selected = "Efectivo";
  ediReferencia = &AddEdit(*grpImporte, "ediReferencia", "Referencia");
  ediImporte = &AddEdit(*grpImporte, "ediImporte", "Importe a Pagar");
  ediCambio = &AddEdit(*grpImporte, "ediCambio", "Cambio");
  // Unlike the boxes above it, this one is bound to the movement's own record.
  BindText(*grpImporte, "txtFolio", "Folio", "Folio Interno");

  // Builds a grid with no search and no buttons in a group of its own; cutting four letters turns
  // gridVencimientos into grpVencimientos. The grid keeps a plain pointer to its row source, so
  // the source is owned by the member passed in as rows, which lives as long as the form.
  auto grid = [this](TIWTabPage& tab, const std::string& name, const std::string& caption,
                     TKVRQuery& source, std::unique_ptr<TKVRDatasetRowSource>& rows, int page) {
    auto& box = AddGroup(tab, "grp" + name.substr(4), caption);
    rows = std::make_unique<TKVRDatasetRowSource>(source, "Id");
    auto& g = Add<TIWGrid>(name, &box);
    g.Source = rows.get();
    g.PageSize = page;
    g.ShowSearch = false;
    g.Buttons.clear();
    return &g;
  };
  gridVencimientos = grid(tabVencimientos, "gridVencimientos", "Vencimientos", datasetVencimientos,
                          FScheduleRows, 16);
  gridVencimientos->Columns = {{"Fecha_vencimiento", "Fecha del Pago"},
                               {"Capital", "Capital"},
                               {"Intereses", "Intereses"},
                               {"Almacenaje", "Almacenaje"},
                               {"Iva", "I.V.A."},
                               {"Total_Refrendo", "Total Refrendo"},
                               {"Total_Liquidacion", "Total Desempeño"}};
  AmountColumns(*gridVencimientos,
                {"Capital", "Intereses", "Almacenaje", "Iva", "Total_Refrendo", "Total_Liquidacion"});
  gridMovimientos = grid(tabMovimientos, "gridMovimientos", "Movimientos", datasetMovimientos,
                         FMovementRows, 16);
  gridMovimientos->Columns = {{"Folio", "Folio"},         {"Fecha", "Fecha"},
                              {"Concepto", "Concepto"},   {"Cargo", "Cargo"},
                              {"Abono", "Abono"},         {"Referencia", "Referencia"},
                              {"Metodo_pago", "Metodo_pago"}};
  AmountColumns(*gridMovimientos, {"Cargo", "Abono"});
  // The rows keep the order of the queries in Llena_Vencimientos: the schedule by due date, the
  // movements by date, time and folio.
  for (auto* g : {gridVencimientos, gridMovimientos})
    for (auto& c : g->Columns) c.Sortable = c.Searchable = false;
}

// Defined here and not in the header, which only forward-declares TKVRDatasetRowSource; the
// unique_ptr members need the complete type to destroy it.
TfrmMovtosEmpenoEdit::~TfrmMovtosEmpenoEdit() = default;

double TfrmMovtosEmpenoEdit::WorkingDate() const {
  // The const_cast is there only to reach App() from a const method; nothing is changed. Without a
  // user session the date is 0.
  const auto* us = TIWUserSession::Of(const_cast<TfrmMovtosEmpenoEdit*>(this)->App());
  return us ? us->WorkingDateTime : 0;
}

// No row, no field and a null status all give 0, which callers read as an open movement.
// ShowContract therefore tests for a row before it relies on this.
int TfrmMovtosEmpenoEdit::MovementStatus() const {
  if (!dataset1.Active() || dataset1.IsEmpty()) return 0;
  TField* f = dataset1.FindField("Status");
  return f && !f->IsNull() ? static_cast<int>(f->AsInteger()) : 0;
}

// The contract just picked wins over the one stored in the movement, so the form shows the new
// choice before anything is saved. With neither, the result is empty, and callers treat that as no
// contract chosen.
std::string TfrmMovtosEmpenoEdit::ContractId() const {
  const std::string chosen = FieldText(dataset1Aux, "Id");
  if (!chosen.empty()) return chosen;
  return dataset1.Active() && !dataset1.IsEmpty() ? FieldText(dataset1, "Id_contrato") : "";
}

void TfrmMovtosEmpenoEdit::FillLabels() {
  // Every box is cleared before the first return, so a missing contract or a failed query leaves
  // blanks and not the previous contract's figures.
  for (auto& [name, e] : FShown) e->Text.clear();
  const std::string contract = ContractId();
  if (!KVRUserSession || contract.empty()) return;
  TKVRUserSession& s = *KVRUserSession;
  TKVRQuery q("PawnMovementLabels");
  // The left joins keep the contract's row when its contact or its term is not found; only those
  // boxes then stay blank. The two values fill the question marks in order: contract, then
  // company.
  const std::string status = s.OpenDataset(
      &q,
      "SELECT [m].[NumContrato],[m].[Fecha_inicio],[m].[Fecha_vencimiento],[e].[Name],"
      "[e].[Street],[e].[External_Number],[e].[Internal_Number],[e].[District],"
      "[p].[Descripcion] FROM *database*.[xx_pelu_contrato_master] [m] "
      "LEFT JOIN *database*.[contacts_legal_entities] [e] ON [e].[Id]=[m].[Id_contacto] AND "
      "[e].[Company]=[m].[Company] LEFT JOIN *database*.[xx_pelu_plazos] [p] ON "
      "[p].[Id]=[m].[Id_Plazos] AND [p].[Company]=[m].[Company] WHERE [m].[Id]=? AND [m].[Company]=?",
      "", "", Name() + " Labels", {contract, s.CompanyId()});
  if (status != "OK") return JQNotificationNoty.ShowError(status);
  if (!q.IsEmpty()) {
    const std::pair<const char*, const char*> texts[] = {
        {"txtNumContrato", "NumContrato"}, {"txtNombre", "Name"},
        {"txtDomicilio", "Street"},        {"txtNumExt", "External_Number"},
        {"txtNumInt", "Internal_Number"},  {"txtColonia", "District"},
        {"txtPlazo", "Descripcion"}};
    for (auto [name, field] : texts) FShown[name]->Text = FieldText(q, field);
    // The first ten characters keep the date and drop the time; an empty value stays empty.
    FShown["txtInicia"]->Text = FieldText(q, "Fecha_inicio").substr(0, 10);
    FShown["txtVence"]->Text = FieldText(q, "Fecha_vencimiento").substr(0, 10);
  }
  // The amounts are worked out for the working date, with the same call the approve click makes.
  // The amounts to pay come from due.Required, which is also what the payment check receives, so
  // the cashier sees the figures the payment is tested against.
  TKVRPawnContractDue due;
  const std::string owed = PawnContractDue(s, contract, WorkingDate(), due);
  if (owed != "OK") return JQNotificationNoty.ShowError(owed);
  const std::pair<const char*, TKVRMoney4> amounts[] = {
      {"txtPrestamo", due.Prestamo},
      {"txtIntereses", due.Intereses},
      {"txtAlmacenaje", due.Almacenaje},
      {"txtInteresesExt", due.InteresesExt},
      {"txtAlmacenajeExt", due.AlmacenajeExt},
      {"txtComision", due.Comision},
      {"txtIva", due.Iva},
      {"txtTotalLiquidacion", due.TotalLiquidacion},
      {"txtTotalRefrendo", due.TotalRefrendo},
      {"txtInteresesFavor", due.InteresesAFavor},
      {"txtTotalReimpresion", due.Required.Reimpresion},
      {"txtAnticipos", due.Anticipos},
      {"txtLiquidacionPagar", due.Required.Liquidacion},
      {"txtRefrendoPagar", due.Required.Refrendo}};
  for (auto [name, m] : amounts) FShown[name]->Text = Shown(m);
}

// Unlike FillLabels it does not stop on an empty contract: both queries run with it, so the grids
// are read again in that case too.
void TfrmMovtosEmpenoEdit::Llena_Vencimientos() {
  const std::string contract = ContractId();
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  std::string status = s.OpenDataset(
      &datasetVencimientos,
      "SELECT * FROM *database*.[xx_pelu_contrato_vencimientos] WHERE [Id_master]=? ORDER BY "
      "[Fecha_vencimiento]",
      "", "", Name() + " Vencimientos", {contract});
  // The second query runs only after the first succeeded, so status carries the first failure. On
  // a failure neither grid is reloaded.
  if (status == "OK")
    status = s.OpenDataset(
        &datasetMovimientos,
        "SELECT * FROM *database*.[xx_pelu_contrato_movimientos] WHERE [Id_contrato]=? AND "
        "[Company]=? ORDER BY [Fecha],[Hora],[Folio]",
        "", "", Name() + "-Movtos Dinero", {contract, s.CompanyId()});
  if (status != "OK") return JQNotificationNoty.ShowError(status);
  FScheduleRows->Reload();
  FMovementRows->Reload();
}

// What the form shows of its movement and contract; run by the render and
// by every event that changes either (an event's answer redraws the
// controls without the render).
void TfrmMovtosEmpenoEdit::ShowContract() {
  if (!dataset1.Active() || dataset1.IsEmpty()) return;
  const std::string contract = ContractId();
  // This one test drives the whole form: an open movement shows the payment group and may be
  // approved once a contract is known, an applied one shows the ticket button instead.
  const bool open = MovementStatus() < kPawnContractActive;
  // A movement is never deleted, copied or cancelled here; it is approved
  // by its payment, with the approving letter.
  for (auto* b : {&btnToolBarDelete, &btnToolBarCloneMainRecord, &btnToolBarCancel})
    b->Enabled = false;
  // The approve button's own letter (V) keeps it off for whom lacks it.
  btnToolBarApprove.Enabled = open && !contract.empty();
  // Comes after the Enabled flag is set, because the letters may turn the approve button off
  // again; in the reverse order the line above would undo that.
  ApplyLetters();
  grpImporte->Visible = open;
  btnPrint->Visible = !open;
  FillLabels();
  Llena_Vencimientos();
}

void TfrmMovtosEmpenoEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  ShowContract();
}

void TfrmMovtosEmpenoEdit::btnToolBarRefreshJQButtonOptionsClick() {
  TfrmTemplateEdit3::btnToolBarRefreshJQButtonOptionsClick();
  ShowContract();
}

// The values follow the member order of TPendingPayment. All six are strings, so a swapped pair
// would compile and send, say, the method as the kind. The change box is left out because the
// check fills it in itself.
TfrmMovtosEmpenoEdit::TPendingPayment TfrmMovtosEmpenoEdit::Typed() const {
  return {FieldText(dataset1, "Id"), ContractId(),        cboMovto->Selected,
          cboFormaPago->Selected,    ediReferencia->Text, ediImporte->Text};
}

void TfrmMovtosEmpenoEdit::btnToolBarApproveJQButtonOptionsClick() {
  if (!KVRUserSession) return;
  // Drops any earlier pending payment first, so that a check that fails below leaves nothing for a
  // confirmation to apply.
  FPending.reset();
  TKVRPawnContractDue due;
  const std::string owed = PawnContractDue(*KVRUserSession, ContractId(), WorkingDate(), due);
  if (owed != "OK") return JQNotificationNoty.ShowError(owed);
  const TKVRPawnPaymentCheck check =
      PawnCheckPayment(cboMovto->Selected, cboFormaPago->Selected, ediImporte->Text, due.Required);
  if (!check.Refusal.empty()) return IWCGJQShowMessage.ShowMessage(check.Refusal);
  ediCambio->Text = check.Change.ToString(2);
  // Taken only after the check passed and before the question is asked, so the copy holds the
  // values that were checked.
  FPending = Typed();
  IWCGJQShowMessageApprove.Text = "Desea aplicar el pago";
  IWCGJQShowMessageApprove.ShowConfirm();
}

void TfrmMovtosEmpenoEdit::IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() {
  if (!KVRUserSession) return;
  // The answer applies the payment that was checked and shown, once: a
  // kind, method, amount or contract changed behind the question is not
  // applied in its place.
  const std::optional<TPendingPayment> pending = std::exchange(FPending, std::nullopt);
  // The exchange above has already emptied FPending, so a second confirmation of the same question
  // finds nothing and gets this message instead of paying twice. Testing pending first also keeps
  // the comparison from reading an empty optional.
  if (!pending || !(*pending == Typed())) return IWCGJQShowMessage.ShowMessage(kPawnPaymentChanged);
  const TKVRPawnCounterPayment in{pending->Movement, pending->Contract,  pending->Kind,
                                  pending->Method,   pending->Reference, pending->Typed};
  std::string refusal;
  TKVRMoney4 change;
  const std::string status = PayPawnMovement(*KVRUserSession, in, refusal, change, WorkingDate());
  // The engine's own words; the movement stays as it was.
  if (status != "OK") return IWCGJQShowMessage.ShowMessage(status);
  if (!refusal.empty()) return IWCGJQShowMessage.ShowMessage(refusal);
  cboMovto->Selected.clear();
  cboFormaPago->Selected.clear();
  for (auto* e : {ediReferencia, ediImporte, ediCambio}) e->Text.clear();
  // The order matters: Refresh reads the row again so that its new status is seen, ButtonsSettings
  // sets the toolbar from it, and ShowContract then turns off delete, copy and cancel and swaps
  // the payment group for the ticket button.
  KVRFormEdit.Refresh();
  ButtonsSettings();
  ShowContract();
  std::string told = "Pago aplicado, cambio: " + change.ToString(2);
  // An advance that completes the renewal renews nothing here: the
  // automatic renewals' run does, and the cashier is told so.
  TKVRPawnContractDue due;
  // The amounts are asked for again after the payment, so they take the advance into account. The
  // && order means due is filled before RenewalCovered is read. A failure here only leaves the
  // extra sentence out, since the payment is already applied.
  if (TrimBlanks(in.Kind) == kPawnAnticipo &&
      PawnContractDue(*KVRUserSession, in.ContractId, WorkingDate(), due) == "OK" &&
      due.RenewalCovered)
    told += std::string(". ") + kPawnAdvancesCoverRenewal;
  App().Notify(NotifyKind::Information, told);
}

}  // namespace kvr
