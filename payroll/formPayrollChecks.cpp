/*
 * Lists the payroll runs and edits one run with its receipts, their lines and its imported events.
 * The run is in dataset1, the receipts in datasetEmployees, and the line being edited in
 * datasetTransactions, apart from the listed lines in datasetTransactionsGrid. vShownReceipt and
 * vShownEmployee name the open receipt, and the line queries go by the employee. Loading and
 * calculating store the pending line with PostLine first, and afterwards call OpenReceipts before
 * OpenLines, since the former may clear the open receipt. A run takes changes below status 10,
 * which RunOpen checks on the form and RequireOpenRun in the database.
 */
#include "payroll/formPayrollChecks.h"

#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/forms/UserSessionUnit.h"
#include "core/forms/functionsSarvik.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "payroll/KVRPayrollFormSteps.h"
#include "payroll/KVRPayrollRunLoads.h"
#include "payroll/KVRPayrollSeniority.h"
#include "payroll/KVRPayrollTariffs.h"
#include "payroll/KVRPayrollValues.h"
#include "payroll/processPayroll.h"

namespace kvr {

using namespace web;

namespace {

const char* const kNoRowDelete = "No se seleccionó el renglón del registro";
const char* const kNoRowOpen = "No se seleccionó el renglon del registro";
const char* const kDeleteRow = "¿Desea borrar el renglón seleccionado?";

// The termination causes a run's "Causa Baja" offers.
std::vector<ListItem> TerminationCauses() {
  // The position of a text is the key stored with the run: 0 is "Ninguno", 3 "Abandono Empleo", 10
  // "Pensión". A text put in the middle would change the meaning of runs already stored, and the
  // loop below counts on exactly eleven texts.
  const char* const texts[] = {"Ninguno",         "Termino Contrato", "Separación voluntaria",
                               "Abandono Empleo", "Defunción",        "Clausura",
                               "Otras",           "Ausentismo",       "Rescisión de contrato",
                               "Jubilación",      "Pensión"};
  std::vector<ListItem> items;
  for (int i = 0; i <= 10; ++i) items.emplace_back(std::to_string(i), texts[i]);
  return items;
}

// The stored run still open, checked inside the caller's transaction.
void RequireOpenRun(TKVRUserSession& s, const std::string& runId, const std::string& tag) {
  // Reads the status from the table instead of the form's dataset, because another session may
  // have closed the run since it was loaded. A negative status means that no such run was found.
  // Both refusals are thrown, so the caller leaves its transaction before reaching Commit.
  const int status = StoredStatus(s, "payroll_paychecks_master", runId, tag);
  if (status < 0) throw std::runtime_error("Error: No se encontro registro con Id=" + runId);
  if (status >= 10) throw std::runtime_error("Error: La nómina no admite cambios con estatus " + std::to_string(status));
}

// Gives each message one "Error" prefix: "disk full" becomes "Error: disk full", while "Error: La
// nómina no admite..." from RequireOpenRun stays as it is.
std::string ErrorText(const std::exception& e) {
  const std::string what = e.what();
  return what.rfind("Error", 0) == 0 ? what : "Error: " + what;
}

}  // namespace

// ---- the list

TfrmPayrollChecksQuery::TfrmPayrollChecksQuery(TIWApplication& app) : TfrmTemplateQuery3(app, "frmPayrollChecksQuery") {
  // The LEFT JOIN keeps runs without a preset in the list, with an empty description. The starred
  // words are placeholders, filled in before the query runs.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* M.[Status], M.[Number], M.[DateTime], M.[Date_From], M.[Date_To], "
      "P.[Description], M.[Id]\r\n"
      "FROM *database*.[payroll_paychecks_master] M\r\n"
      "LEFT JOIN *database*.[payroll_presets] P ON P.[Id]=M.[Preset_Id]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  KVRFormQuery.QueryFilter.SetText("M.[Company]='*company*'");
  // Without another order chosen, the highest run numbers come first.
  KVRFormQuery.QueryFastOrderByValue = "M.[Number] DESC";
  // Gives each grid column its qualified SQL name. Both joined tables have an [Id], so a filter or
  // an order by the bare name would be ambiguous. A column added to the grid needs its entry here
  // and its place in the SELECT.
  SQLColumns = {{"Status", "M.[Status]"},     {"Number", "M.[Number]"},   {"DateTime", "M.[DateTime]"},
                {"Date_From", "M.[Date_From]"}, {"Date_To", "M.[Date_To]"}, {"Description", "P.[Description]"},
                {"Id", "M.[Id]"}};
  tabDataGrid.Caption = "Nóminas";
  GridColumn status{"Status", "St", 40};
  // The status is drawn as an image, so there is no text in the cell for the user to search by.
  status.Searchable = false;
  status.ImageFor = GridStatusImage;
  gridDataQuery.Columns = {status,
                           {"Number", "Número", 80},
                           {"DateTime", "Fecha Hora"},
                           {"Date_From", "Fecha Desde"},
                           {"Date_To", "Fecha Hasta"},
                           {"Description", "Pre Configurada"},
                           {"Id", "Id", 80}};
}

void TfrmPayrollChecksQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  // Choosing or adding a run in the list opens this form; it is created after the inherited
  // preparation has run.
  AsignEditForm(App().CreateForm<TfrmPayrollChecksEdit>());
}

// ---- the run

TfrmPayrollChecksEdit::TfrmPayrollChecksEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmPayrollChecksEdit"),
      tabPayroll(AddTab("tabPayroll", "Nómina", true)),
      txtAttachment(MakePayrollTab()),
      btnLoadPreset(Made<TIWButton>("btnLoadPreset")),
      IWCGJQButton1(Made<TIWButton>("IWCGJQButton1")),
      tabChecksList(AddTab("tabChecksList", "Lista de Recibos")),
      pagerChecksList(Add<TIWTabs>("pagerChecksList", &tabChecksList)),
      tabChecksGrid(Add<TIWTabPage>("tabChecksGrid", &pagerChecksList)),
      gridEmployees(Add<TIWGrid>("gridEmployees", &tabChecksGrid)),
      tabCheckEmployee(Add<TIWTabPage>("tabCheckEmployee", &pagerChecksList)),
      btnCalcEmployee(MakeReceiptGroups()),
      ediYears(Made<TIWEdit>("ediSeniorityYears")),
      ediDays(Made<TIWEdit>("ediSeniorityDays")),
      tabsWages(Add<TIWTabs>("tabsWages", &tabCheckEmployee)),
      tabWagesGrid(Add<TIWTabPage>("tabWagesGrid", &tabsWages)),
      gridWages(Add<TIWGrid>("gridWages", &tabWagesGrid)),
      tabWage(Add<TIWTabPage>("tabWage", &tabsWages)),
      tabUserFields(AddTab("tabUserFields", "Campos de Usuario")),
      tabEvents(AddTab("tabEvents", "Eventos")),
      gridEvents(Add<TIWGrid>("gridEvents", &tabEvents)),
      msgLoadPreset(Add<TIWMessageBox>("msgLoadPreset")),
      msgLoadEvents(Add<TIWMessageBox>("msgLoadEvents")),
      msgDeleteEmployee(Add<TIWMessageBox>("msgDeleteEmployee")),
      msgDeleteWage(Add<TIWMessageBox>("msgDeleteWage")),
      msgDeleteEvent(Add<TIWMessageBox>("msgDeleteEvent")),
      IWCGJQShowMessagePayrollCalc(Add<TIWMessageBox>("IWCGJQShowMessagePayrollCalc")) {
  // Made with the "Nómina" tab, before these members had their values.
  selectPreSet = dynamic_cast<TKVRIWButtonListSelect*>(FindComponent("selectPreSet"));
  // Both stay null if no component of that name and type exists, so the names must match those
  // given in MakePayrollTab. FillPresetLabels tests them before use.
  FDateEnd = dynamic_cast<TIWEdit*>(FindComponent("datPayroll_Date_End"));
  FCauseEnd = dynamic_cast<TIWComboBox*>(FindComponent("cboPayroll_IMSS_Causa_Baja"));
  KVRFormEdit.MasterSQL.SetText(
      "SELECT *limitmssql* *\r\nFROM *database*.[payroll_paychecks_master]\r\nWHERE *filter*\r\n*limit*");
  // The id alone would open a run of any company.
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  KVRFormEdit.CurrentIdDataFieldDescription = "Number";
  // The handler numbers and stores a new run at once, so that receipts and events can refer to its
  // id.
  KVRFormEdit.OnAfterInsert = [this](TKVRIWFormEdit&) { KVRFormEditAfterInsert(); };
  // The receipt boxes were already bound to dsEmployees while the members were initialised, by
  // MakeReceiptGroups; only here does that source get its dataset. The boxes of a line are bound
  // later, in MakeLineTab.
  dsEmployees.SetDataSet(&datasetEmployees);
  dsTransactions.SetDataSet(&datasetTransactions);
  dsWageLabels.SetDataSet(&datasetWageLabels);
  dsSelect.SetDataSet(&datasetSelect);
  // A table in memory with one field. The employee picker needs a bound field to write its choice
  // to, and no field of the run is meant for it.
  datasetSelect.AddField("Id", TFieldType::ftString, 10);
  // These four fields describe the wage type of the open line. FillWageTypeLabels fills them, the
  // "Concepto" box shows the first, and EnableWageControls decides by the other three.
  datasetWageLabels.AddField("WageDesc", TFieldType::ftString, 120);
  datasetWageLabels.AddField("Quantity_Editable", TFieldType::ftInteger);
  datasetWageLabels.AddField("Amount_Editable", TFieldType::ftInteger);
  datasetWageLabels.AddField("IDT", TFieldType::ftString, 10);
  // A run with receipts or events keeps them: it is not deleted under them.
  AddDeleteProbe({"Recibos de Nómina", "payroll_paychecks_employee", "Paycheck_Id"});
  AddDeleteProbe({"Eventos de Nómina", "payroll_paychecks_events", "Paycheck_Id"});

  // ---- the receipts
  tabChecksList.Caption = "Lista de Recibos";
  tabChecksGrid.Caption = "Cuadricula";
  tabCheckEmployee.Caption = "Recibo Empleado";
  gridEmployees.Source = &employeeRows;
  gridEmployees.ShowSearch = false;
  GridColumn status{"Status", "St", 40};
  status.ImageFor = GridStatusImage;
  gridEmployees.Columns = {status,
                           {"Paycheck_Number", "Recibo No.", 70},
                           {"Last_Name", "Apellido Paterno"},
                           {"Maternal_Last_Name", "Apellido Materno"},
                           {"First_Names", "Nombres"},
                           {"Payroll_Employee", "Empleado", 80},
                           {"Id", "Id", 80}};
  gridEmployees.Buttons = {{"add", "Agregar", "plus"},
                           {"edit", "Abrir", "pencil"},
                           {"delete", "Borrar", "trash"},
                           {"calc", "Calcular nómina Empleados", "calculator", "Calcular nómina Empleados"}};
  // Taken by position: 1 is "edit" and 2 is "delete" in the list just above. Moving a button there
  // means changing these indexes too.
  gridEmployees.Buttons[1].NeedsSelection = gridEmployees.Buttons[2].NeedsSelection = true;
  gridEmployees.OnButtonClick = [this](const std::string& b) {
    if (b == "add") gridEmployeesJQGridNavAddFunc();
    if (b == "edit") gridEmployeesJQGridNavEditFunc();
    if (b == "delete") gridEmployeesJQGridNavDelFunc();
    if (b == "calc") gridEmployeesJQGridCustomButtons0ClickButton();
  };
  // "edit" is left out because it only opens the receipt for reading; it changes no stored data by
  // itself.
  WritingGridButtons(gridEmployees, {"add", "delete", "calc"});
  // The picker has no place of its own on the page: the grid's "add" button clicks it from code.
  // It offers only contacts whose Role_Employee is 1.
  selectEmployee = &Picker(tabChecksGrid, "selectEmployee", dsSelect, "Id");
  selectEmployee->Visible = false;
  selectEmployee->FormQueryFieldDescription = "Name";
  selectEmployee->FormQueryFilterField = "Role_Employee";
  selectEmployee->FormQueryFilterValue = "1";
  selectEmployee->FormQueryFilterValueType = TLinkDataType::ldtNumber;
  selectEmployee->OnClick = [this] { selectEmployeeClick(); };
  selectEmployee->OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { selectEmployeeAfterSelect(); };

  // ---- the receipt's lines
  tabWagesGrid.Caption = "Cuadrícula";
  tabWage.Caption = "Concepto";
  gridWages.Source = &lineRows;
  gridWages.ShowSearch = false;
  gridWages.Columns = {{"Line", "LN", 50},
                       {"Code", "Código", 70},
                       {"Wage_Type_Description", "Descripción"},
                       {"Quantity", "Cantidad"},
                       {"Income", "Ingreso Gravado"},
                       {"Income_Exempt", "Ingreso Exento"},
                       {"Deduction", "Deducción"},
                       {"Id", "Id", 80}};
  gridWages.Buttons = {{"add", "Agregar", "plus"}, {"edit", "Editar", "pencil"}, {"delete", "Borrar", "trash"}};
  // Again by position, "edit" and "delete"; "add" works without a chosen line.
  gridWages.Buttons[1].NeedsSelection = gridWages.Buttons[2].NeedsSelection = true;
  gridWages.OnButtonClick = [this](const std::string& b) {
    if (b == "add") gridWagesJQGridNavAddFunc();
    if (b == "edit") gridWagesJQGridNavEditFunc();
    if (b == "delete") gridWagesJQGridNavDelFunc();
  };
  WritingGridButtons(gridWages, {"add", "delete"});
  MakeLineTab();

  // ---- user fields and events
  MakeUserFields();
  gridEvents.Source = &eventRows;
  gridEvents.ShowSearch = false;
  gridEvents.Columns = {{"Status", "Status", 50},
                        {"Ln", "Ln", 40},
                        {"EmployeeNumber", "Emp No", 70},
                        {"EmployeeName", "Emp. Nombre"},
                        {"WageCode", "Código", 60},
                        {"WageDesc", "Concepto"},
                        {"Quantity", "Quantity"},
                        {"Income", "Income"},
                        {"Income_Exempt", "Income_Exempt"},
                        {"Deduction", "Deduction"},
                        {"Overtime_Days", "Overtime_Days"},
                        {"Overwrite", "OW", 40},
                        {"Id", "Id", 80}};
  // The tool bar's "Import" has nothing to do: not shown.
  gridEvents.Buttons = {{"delete", "Borrar", "trash"}};
  gridEvents.Buttons[0].NeedsSelection = true;
  gridEvents.OnButtonClick = [this](const std::string& b) {
    if (b != "delete") return;
    if (gridEvents.SelectedKey.empty()) return IWCGJQShowMessage.ShowMessage(kNoRowDelete);
    msgDeleteEvent.ShowConfirm();
  };
  WritingGridButtons(gridEvents, {"delete"});
  // Must come after the Columns of the three grids are assigned, since an assignment replaces the
  // whole list with its flags. The rows keep the order of the queries in OpenReceipts, OpenLines
  // and OpenEvents.
  for (auto* g : {&gridEmployees, &gridWages, &gridEvents})
    for (auto& c : g->Columns) c.Sortable = c.Searchable = false;

  // ---- confirmations
  msgLoadPreset.Text = "Desea cargar la nómina pre configurada, cualquier cambio anterior se sobrescribirá !";
  msgLoadPreset.OnConfirm = [this] { msgLoadPresetJQShowMessageOptionsConfirm(); };
  msgLoadEvents.Text = "Desea cargar la nómina de eventos del archivo, cualquier cambio anterior se sobrescribirá !";
  msgLoadEvents.OnConfirm = [this] { msgLoadEventsJQShowMessageOptionsConfirm(); };
  IWCGJQShowMessagePayrollCalc.Text = "Desea calcular la nómina de todos los empleado?";
  IWCGJQShowMessagePayrollCalc.OnConfirm = [this] { IWCGJQShowMessagePayrollCalcJQShowMessageOptionsConfirm(); };
  for (auto* m : {&msgDeleteEmployee, &msgDeleteWage, &msgDeleteEvent}) {
    m->Text = kDeleteRow;
    m->OkCaption = "Borrar";
  }
  // Second half of a deletion: gridEmployeesJQGridNavDelFunc has noted the employee in
  // vPendingDeletion and asked. The conditions are tested again because the run may have changed
  // while the question was open.
  msgDeleteEmployee.OnConfirm = [this] {
    const std::string receipt = gridEmployees.SelectedKey;
    if (!RunOpen() || receipt.empty() || vPendingDeletion.empty()) return;
    try {
      // The receipt and its lines together.
      TKVRDBTransaction tx(KVRUserSession->KVRDatabase().DBConnection());
      // Checked inside the transaction, before the first DELETE, so that a run closed in the
      // meantime loses nothing.
      RequireOpenRun(*KVRUserSession, RunId(), Name());
      // The run's id is part of the condition, so a key that belongs to another run deletes no
      // row.
      const std::string status = ExecBound(
          *KVRUserSession, "DELETE FROM *database*.[payroll_paychecks_employee] WHERE [Id]=? AND [Paycheck_Id]=?",
          {receipt, RunId()}, Name());
      if (!IsOk(status)) throw std::runtime_error(status);
      // Removes the lines in the same transaction. It throws on failure, which skips Commit and so
      // keeps the receipt as well.
      gridEmployeesProviderAfterDelete();
      tx.Commit();
    } catch (const std::exception& e) {
      App().Notify(NotifyKind::Error, ErrorText(e));
    }
    // Runs after success and failure alike, so a later confirmation cannot use the employee noted
    // for this one.
    vPendingDeletion.clear();
    gridEmployees.SelectedKey.clear();
    // The open receipt was the one asked about, so it is closed. OpenLines then finds no receipt
    // and empties the list of lines.
    if (vShownReceipt == receipt) vShownReceipt.clear(), vShownEmployee.clear();
    OpenReceipts();
    OpenLines();
  };
  // Works on the line selected in the grid, under the same double check as a receipt: RunOpen on
  // the form first, then RequireOpenRun inside the transaction.
  msgDeleteWage.OnConfirm = [this] {
    const std::string line = gridWages.SelectedKey;
    if (!RunOpen() || line.empty() || vShownEmployee.empty() || ShownReceiptStatus() > 10) return;
    // A pending edit is thrown away, not posted: it may belong to the very line being removed, and
    // a later Post would write to a row that is gone.
    if (IsEditing(datasetTransactions)) datasetTransactions.Cancel();
    try {
      TKVRDBTransaction tx(KVRUserSession->KVRDatabase().DBConnection());
      RequireOpenRun(*KVRUserSession, RunId(), Name());
      const std::string status = ExecBound(*KVRUserSession,
                                           "DELETE FROM *database*.[payroll_paychecks_detail] WHERE [Id]=? AND "
                                           "[Paycheck_Id]=? AND [Employee_Id]=?",
                                           {line, RunId(), vShownEmployee}, Name());
      if (!IsOk(status)) throw std::runtime_error(status);
      tx.Commit();
    } catch (const std::exception& e) {
      App().Notify(NotifyKind::Error, ErrorText(e));
    }
    gridWages.SelectedKey.clear();
    // Closed so that OpenLine reads from the table next time; while it is open, OpenLine takes a
    // matching id as already loaded and returns without a query.
    datasetTransactions.Close();
    OpenLines();
  };
  // One statement does the whole work here, with the run's id in its condition. The events are
  // reloaded after a failure too, so the grid shows what is stored.
  msgDeleteEvent.OnConfirm = [this] {
    const std::string event = gridEvents.SelectedKey;
    if (!RunOpen() || event.empty()) return;
    const std::string status = ExecBound(
        *KVRUserSession, "DELETE FROM *database*.[payroll_paychecks_events] WHERE [Id]=? AND [Paycheck_Id]=?",
        {event, RunId()}, Name());
    if (!IsOk(status)) App().Notify(NotifyKind::Error, status);
    gridEvents.SelectedKey.clear();
    OpenEvents();
  };

  btnLoadPreset.OnClick = [this] { btnLoadPresetJQButtonOptionsClick(); };
  IWCGJQButton1.OnClick = [this] { IWCGJQButton1JQButtonOptionsClick(); };
  btnCalcEmployee.OnClick = [this] { btnCalcEmployeeJQButtonOptionsClick(); };
  for (Component* b : {static_cast<Component*>(&btnLoadPreset), static_cast<Component*>(&IWCGJQButton1),
                       static_cast<Component*>(&btnCalcEmployee)})
    WritingButton(*b);
  tabsPager.OnChange = [this] { tabsPagerJQTabOptionsSelect(); };
  pagerChecksList.OnChange = [this] { pagerChecksListJQTabOptionsSelect(); };
  tabsWages.OnChange = [this] { tabsWagesJQTabOptionsSelect(); };
  // Whenever the edited line changes, its wage type's description and editing flags are looked up
  // again.
  datasetTransactions.AfterScroll = [this](TDataSet&) { datasetTransactionsAfterScroll(); };
}

TfrmPayrollChecksEdit::~TfrmPayrollChecksEdit() = default;

// Makes a button that opens a list in selection mode and writes the chosen id to the given field
// of the source. The caller adds what differs: OnClick, which opens the list, and OnAfterSelect,
// which reacts to the choice.
TKVRIWButtonListSelect& TfrmPayrollChecksEdit::Picker(Component& parent, const std::string& name, TDataSource& source,
                                                      const std::string& field) {
  auto& b = Add<TKVRIWButtonListSelect>(name, &parent);
  b.SetDataSource(&source);
  b.DataField = field;
  b.FormQueryMode = TQueryFormMode::kvrSelectForm;
  b.KVRUserSession = KVRUserSession;
  WritingButton(b);
  return b;
}

// Called from the constructor's initialiser list to give txtAttachment its value, so the whole tab
// is made while later members do not exist yet. It must use only members initialised before it.
// Its other controls are looked up again by name, so a name changed here has to be changed in the
// constructor too.
TIWEdit& TfrmPayrollChecksEdit::MakePayrollTab() {
  auto& run = AddGroup(tabPayroll, "grpPayroll", "Nómina");
  BindText(run, "txtNumber", "Number", "Número Nom.");
  BindDate(run, "datDateTime", "DateTime", "Fecha Hora");
  BindDate(run, "datDate_From", "Date_From", "Fecha Desde");
  BindDate(run, "datDate_To", "Date_To", "Fecha Hasta");
  BindNumber(run, "numDays", "Days", "Días");
  BindDate(run, "datDate_Payment", "Date_Payment", "Fecha Pago");
  BindMemo(run, "memNotes", "Notes", "Notas");

  auto& preset = AddGroup(tabPayroll, "grpPreset", "Genera Movs Preconfigurada");
  // Declares a looked-up text: the run stores only Preset_Id, and the description comes from
  // payroll_presets by that id. selectPreSetAfterSelect calls FillLabels to bring it up to date.
  AddLabel({"Preset_Description", 120, "Preset_Id", "payroll_presets"});
  BindLabel(preset, "txtPreset", "Preset_Description", "Carga Movs desde Pre-Configurada");
  auto& pick = Picker(preset, "selectPreSet", ds1, "Preset_Id");
  pick.BesideBox = true;  // one control with the box it fills
  pick.OnClick = [this] { selectPreSetClick(); };
  pick.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { selectPreSetAfterSelect(); };
  auto& load = Add<TIWButton>("btnLoadPreset", &preset);
  load.Caption = "Cargar Nómina Preconfigurada";
  load.Icon = "box-arrow-in-down";

  auto& file = AddGroup(tabPayroll, "grpFile", "Genera Movs Archivo");
  auto& name = AddEdit(file, "txtAttachment", "Carga Movs desde Archivo Anexo");
  // Not bound to a field and not for typing: ShowAttachmentName writes the name of the run's first
  // attachment here.
  name.ReadOnly = true;
  name.Tag = 44;
  auto& events = Add<TIWButton>("IWCGJQButton1", &file);
  events.Caption = "Carga Movs desde Archivo";
  events.Icon = "file-earmark-spreadsheet";

  // The group "Calcular y Bloquear" has a button without an action: not shown.
  auto& isr = AddGroup(tabPayroll, "grpISR", "Parametros ISR");
  BindCheckBox(isr, "chkPayroll_Tax_Adjusted", "Payroll_Tax_Adjusted", "Nómina ajustada ISR (Última del mes)");
  auto& end = AddGroup(tabPayroll, "grpSettlement", "Finiquito / Liquidación");
  // The date and the cause belong to the run, not to a receipt. FillPresetLabels opens them for
  // editing only when the run's preset is of type 1.
  BindDate(end, "datPayroll_Date_End", "Payroll_Date_End", "Fecha Baja");
  BindCombo(end, "cboPayroll_IMSS_Causa_Baja", "Payroll_IMSS_Causa_Baja", "Causa Baja", TerminationCauses());
  return name;
}

// Also called from the initialiser list, for btnCalcEmployee, so tabCheckEmployee must exist by
// then. Each field named here has to be in the SELECT of OpenReceipts, which is what dsEmployees
// shows.
TIWButton& TfrmPayrollChecksEdit::MakeReceiptGroups() {
  auto& head = AddGroup(tabCheckEmployee, "grpCheck", "Recibos de Nómina");
  BindTextOf(dsEmployees, head, "txtPayroll_Employee", "Payroll_Employee", "No Empl.");
  BindTextOf(dsEmployees, head, "txtFull_Name", "Full_Name", "Nombre");
  BindTextOf(dsEmployees, head, "txtPaycheck_Number", "Paycheck_Number", "Recibo No.");
  BindTextOf(dsEmployees, head, "txtLast_Status", "Last_Status", "Estatus");
  BindTextOf(dsEmployees, head, "txtStatus", "Status", "St");
  BindTextOf(dsEmployees, head, "txtNotes_Calc", "Notes_Calc", "Notas del cálculo");
  auto& calc = Add<TIWButton>("btnCalcEmployee", &head);
  calc.Caption = "Calcular nómina del empleado";
  calc.Icon = "calculator";
  // The wages and totals read as amounts, right-aligned.
  const auto amount = [this](TIWEdit& e) { ShowAsAmount(FAmountLinks, e); };
  auto& wage = AddGroup(tabCheckEmployee, "grpWage", "Salario");
  // The three wages come from the employee's contact in OpenReceipts, not from the receipt. They
  // show what the contact held when the receipts were last loaded, even for an older run.
  amount(BindTextOf(dsEmployees, wage, "txtPayroll_Wage", "Payroll_Wage", "S. Periodo"));
  amount(BindTextOf(dsEmployees, wage, "txtPayroll_Base_Wage", "Payroll_Base_Wage", "S. Base Cot."));
  amount(BindTextOf(dsEmployees, wage, "txtPayroll_Integrated_Daily_Wage", "Payroll_Integrated_Daily_Wage", "SDI"));
  auto& totals = AddGroup(tabCheckEmployee, "grpTotals", "Totales");
  // The totals are columns of the receipt itself, so they show what is stored until OpenReceipts
  // reads them again after a calculation.
  amount(BindTextOf(dsEmployees, totals, "txtTotal_Incomes_Tax", "Total_Incomes_Tax", "Ing. Gravado"));
  amount(BindTextOf(dsEmployees, totals, "txtTotal_Incomes_Exempt", "Total_Incomes_Exempt", "Ing. Exento"));
  amount(BindTextOf(dsEmployees, totals, "txtTotal_Deductions", "Total_Deductions", "Deducciones"));
  amount(BindTextOf(dsEmployees, totals, "txtTotal_Others", "Total_Others", "Otros"));
  auto& seniority = AddGroup(tabCheckEmployee, "grpSeniority", "Salario");
  // The constructor finds both boxes again by these names. They are bound to no field;
  // FillLaborOldValues computes and writes their text.
  for (const auto& [name, caption] : {std::pair{"ediSeniorityYears", "Años"}, std::pair{"ediSeniorityDays", "Días"}}) {
    auto& e = AddEdit(seniority, name, caption);
    e.ReadOnly = true;
    e.Tag = 44;
  }
  return calc;
}

// Fills FLineEdits and FLineChecks, whose positions EnableWageControls relies on. The edits are 0
// quantity, 1 taxed income, 2 exempt income, 3 deduction and 4 overtime days; the checks are 0
// quantity, 1 income and 2 deduction.
void TfrmPayrollChecksEdit::MakeLineTab() {
  auto& box = AddGroup(tabWage, "grpWageLine", "Concepto");
  BindTextOf(dsWageLabels, box, "txtWageDesc", "WageDesc", "Concepto");
  // The choice goes straight into the line's Wage_Type_Id, so the line must be in edit mode before
  // the list opens; selectWageTypeClick sees to that.
  selectWageType = &Picker(box, "selectWageType", dsTransactions, "Wage_Type_Id");
  selectWageType->FormQueryFieldDescription = "Description";
  selectWageType->BesideBox = true;
  selectWageType->OnClick = [this] { selectWageTypeClick(); };
  selectWageType->OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { selectWageTypeAfterSelect(); };
  BindTextOf(dsTransactions, box, "txtLine", "Line", "LN");
  const char* const edits[][3] = {{"numQuantity", "Quantity", "Cantidad"},
                                  {"numIncome", "Income", "Ingreso Gravado"},
                                  {"numIncome_Exempt", "Income_Exempt", "Ingreso Exento"},
                                  {"numDeduction", "Deduction", "Deducción"}};
  // The quantity with its decimals as typed (up to six); the amounts as
  // money boxes read and show them.
  FLineEdits[0] = &BindNumber(box, edits[0][0], edits[0][1], edits[0][2], &dsTransactions, "#,##0.######");
  // Rows 1 to 3 of the table above become money boxes at the same positions; row 0 was made
  // separately for its own number format.
  for (int i = 1; i < 4; ++i) FLineEdits[i] = &BindMoney(box, edits[i][0], edits[i][1], edits[i][2], &dsTransactions);
  const char* const checks[][3] = {{"chkQuantity_Overwrite", "Quantity_Overwrite", "S.E. Cant."},
                                   {"chkIncome_Overwrite", "Income_Overwrite", "S.E. Ingresos"},
                                   {"chkDeduction_Overwrite", "Deduction_Overwrite", "S.E. Ded."}};
  for (int i = 0; i < 3; ++i) {
    FLineChecks[i] = &BindCheckBox(box, checks[i][0], checks[i][1], checks[i][2], &dsTransactions);
    FLineChecks[i]->Hint = "Sobre Escribe Valor";
  }
  auto& overtime = AddGroup(tabWage, "grpOvertime", "Horas Extras");
  // The overtime days are enabled together with the quantity, not with the amounts.
  FLineEdits[4] = &BindNumber(overtime, "numOvertime_Days", "Overtime_Days", "Días Trabajados con TE", &dsTransactions);
  auto& others = AddGroup(tabWage, "grpOthers", "Otros");
  // This box is not in FLineEdits, so the wage type's flags do not affect it. It is held only by
  // the read-only state that LinesReadOnly sets on the fields.
  BindEdit(others, "ediType", "Type", "Tipo", &dsTransactions).MaxLength = 10;
}

// The numbers complete the field names, so User_Field1 to User_Field10 and User_Date1 to
// User_Date6 must exist in the run's table.
void TfrmPayrollChecksEdit::MakeUserFields() {
  auto& fields = AddGroup(tabUserFields, "grpUserFields", "Campos de Usuario");
  for (int n = 1; n <= 10; ++n)
    BindEdit(fields, "ediUser_Field" + std::to_string(n), "User_Field" + std::to_string(n), "Campo " + TwoDigits(n))
        .MaxLength = 80;
  // Group codes "PaCh01" .. "PaCh10".
  DeclareGroupCodes("PaCh");
  auto& codes = AddGroup(tabUserFields, "grpGroupCodes", "Códigos de Grupo");
  for (int n = 1; n <= 10; ++n) AddGroupCodeButton(codes, n);
  auto& dates = AddGroup(tabUserFields, "grpUserDates", "Fechas de Usuario");
  for (int n = 1; n <= 6; ++n)
    BindDate(dates, "datUser_Date" + std::to_string(n), "User_Date" + std::to_string(n), "Fecha " + TwoDigits(n));
}

// ---- render, numbering and the toolbar

void TfrmPayrollChecksEdit::IWAppFormRender() {
  // Stays true over several renders if the record could not be started: FStarted is set only after
  // the test below. The first loading is therefore done once, at the first render that has a
  // record.
  const bool first = !FStarted;
  TfrmTemplateEdit3::IWAppFormRender();
  if (!KVRFormEdit.Started()) return;
  FStarted = true;
  // The opening pages and the first queries. OpenLines is not needed here, as no receipt is open
  // yet; PrepareHolder makes the empty row for the employee picker.
  if (first) {
    ShowPage(tabsPager, tabPayroll);
    ShowPage(pagerChecksList, tabChecksGrid);
    ShowPage(tabsWages, tabWagesGrid);
    PrepareHolder();
    OpenReceipts();
    OpenEvents();
  }
  // From here on the steps run at each render, because the attachment, the preset and the status
  // may have changed between two of them.
  ShowAttachmentName();
  FillPresetLabels();
  // Frozen lines follow the run.
  LinesReadOnly(!RunOpen() || ShownReceiptStatus() > 10);
  // Must follow LinesReadOnly and the labels: it decides for each box from the run, the receipt
  // and the wage type of the open line.
  EnableWageControls();
}

// Takes the number from the "Payroll_Paychecks" series and stores the record through the callback.
// If either step fails, the message is shown and the events are not loaded.
void TfrmPayrollChecksEdit::KVRFormEditAfterInsert() {
  if (!KVRUserSession) return;
  const std::string status = NumberAndStoreNewRecord(*KVRUserSession, "Payroll_Paychecks", dataset1, KVRFormEdit.CurrentId,
                                                      [this] { return PostOrDrop(); });
  if (!IsOk(status)) return App().Notify(NotifyKind::Error, status);
  OpenEvents();
}

// The open line has its own dataset, which the inherited save does not know of, so it is stored
// first.
void TfrmPayrollChecksEdit::btnToolBarPostJQButtonOptionsClick() {
  PostLine();
  TfrmTemplateEdit3::btnToolBarPostJQButtonOptionsClick();
}

// Leaving the form stores the open line as well; without this call the values typed in it would be
// lost.
void TfrmPayrollChecksEdit::btnToolBarBackJQButtonOptionsClick() {
  PostLine();
  TfrmTemplateEdit3::btnToolBarBackJQButtonOptionsClick();
}

// Refresh goes back to what is stored, so the pending line is cancelled here, unlike on save and
// back.
void TfrmPayrollChecksEdit::btnToolBarRefreshJQButtonOptionsClick() {
  if (IsEditing(datasetTransactions)) datasetTransactions.Cancel();
  TfrmTemplateEdit3::btnToolBarRefreshJQButtonOptionsClick();
  ShowPage(tabsWages, tabWagesGrid);
  ShowPage(tabsPager, tabPayroll);
  // This order matters: OpenReceipts clears vShownReceipt if the receipt no longer exists, and
  // OpenLines then closes the lines instead of querying for it.
  OpenReceipts();
  OpenLines();
  OpenEvents();
}

void TfrmPayrollChecksEdit::IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() {
  // Only a run in status 0, 1, 7 or 9 can go on to approval; in another status the confirmation
  // does nothing.
  const int status = RecordStatus(dataset1);
  if (status != 0 && status != 1 && status != 7 && status != 9) return;
  PostLine();
  // Approved only when every receipt calculated; otherwise the failures
  // are alerted and the run stays as it was. The calculation of every
  // receipt and the run's status go in one transaction: a failure anywhere
  // leaves no receipt calculated and the run open.
  bool approved = false;
  {
    // The inner block ends the transaction before the reload further down. Without it, Refresh and
    // OpenReceipts would still read the calculated values that are about to be undone.
    TKVRDBTransaction tx(KVRUserSession->KVRDatabase().DBConnection());
    if (CalcAllEmployees()) {
      TfrmTemplateEdit3::IWCGJQShowMessageApproveJQShowMessageOptionsConfirm();
      // The inherited method returns no result, so success is read from the table: only a stored
      // status of 10 lets the transaction commit.
      approved = StoredStatus(*KVRUserSession, "payroll_paychecks_master", RunId(), Name()) == 10;
      if (approved) tx.Commit();
    }
  }
  if (!approved) {
    // CalcAllEmployees has already loaded receipts inside the transaction now undone, so the run,
    // the receipts and the lines are all read again.
    KVRFormEdit.Refresh();
    OpenReceipts();
    OpenLines();
  }
  if (IsEditing(datasetTransactions)) datasetTransactions.Cancel();
}

// ---- the record

std::string TfrmPayrollChecksEdit::RunId() const {
  // The loaded record's id wins. CurrentId serves while the dataset has no value, so the queries
  // can name the run at that time too.
  const std::string id = FieldText(dataset1, "Id");
  return id.empty() ? KVRFormEdit.CurrentId : id;
}

bool TfrmPayrollChecksEdit::RunOpen() const {
  // The single test for changes on the form: a session, a loaded run below status 10, an enabled
  // save button and a record that is not read-only. It sees only what the form has loaded; writes
  // to receipts and lines also call RequireOpenRun.
  return KVRUserSession && dataset1.Active() && RecordStatus(dataset1) < 10 && btnToolBarPost.Enabled &&
         !RecordReadOnly();
}

int TfrmPayrollChecksEdit::ShownReceiptStatus() const {
  // Answers 0 when no receipt is open or when datasetEmployees stands on another row, so the
  // status of a wrong row is never reported. Callers block above 10 only: with the run still open,
  // a receipt in status 10 can be changed.
  if (vShownReceipt.empty() || FieldText(datasetEmployees, "Id") != vShownReceipt) return 0;
  return RecordStatus(datasetEmployees);
}

// Leaves exactly one row with an empty Id. If the user picks nobody, selectEmployeeAfterSelect
// finds it empty and stops, instead of taking the employee picked before.
void TfrmPayrollChecksEdit::PrepareHolder() {
  if (!datasetSelect.Active()) datasetSelect.Open();
  datasetSelect.EmptyTable();
  datasetSelect.Insert();
  datasetSelect.Post();
}

void TfrmPayrollChecksEdit::ShowAttachmentName() {
  txtAttachment.Text.clear();
  if (datasetAttachments.Active() && !datasetAttachments.IsEmpty()) {
    // The first attachment is also the one msgLoadEventsJQShowMessageOptionsConfirm reads, so the
    // box names the workbook that would be imported.
    datasetAttachments.First();
    txtAttachment.Text = FieldText(datasetAttachments, "File_Name");
  }
}

// Loads the receipts of the run with data of their employees. The LEFT JOIN keeps a receipt whose
// contact is missing. COALESCE is needed for the full name because in MariaDB one NULL part makes
// the whole CONCAT NULL; without a maternal name the result has two commas in a row.
void TfrmPayrollChecksEdit::OpenReceipts() {
  if (!KVRUserSession) return;
  const std::string status = OpenBound(
      *KVRUserSession, datasetEmployees,
      "SELECT R.[Id], R.[Company], R.[Paycheck_Id], R.[Employee_Id], R.[Paycheck_Number], R.[Status], "
      "R.[Last_Status], R.[Notes_Calc], R.[Total_Incomes_Tax], R.[Total_Incomes_Exempt], R.[Total_Deductions], "
      "R.[Total_Others], C.[First_Names], C.[Last_Name], C.[Maternal_Last_Name], C.[Payroll_Employee], "
      "C.[Payroll_Wage], C.[Payroll_Base_Wage], C.[Payroll_Integrated_Daily_Wage], C.[Payroll_Date_Start], "
      "CONCAT(COALESCE(C.[Last_Name],''), ',', COALESCE(C.[Maternal_Last_Name],''), ',', "
      "COALESCE(C.[First_Names],'')) AS [Full_Name] "
      "FROM *database*.[payroll_paychecks_employee] R "
      "LEFT JOIN *database*.[contacts_legal_entities] C ON C.[Id]=R.[Employee_Id] "
      "WHERE R.[Paycheck_Id]=? ORDER BY R.[Paycheck_Number], R.[Id]",
      {RunId()}, Name() + ", Preset to Paychecks");
  if (!IsOk(status)) App().Notify(NotifyKind::Error, status);
  employeeRows.Reload();
  // The receipt on "Recibo Empleado" stays the current row.
  if (!vShownReceipt.empty() && !datasetEmployees.Locate("Id", {vShownReceipt}, TLocateOptions{})) {
    // Reached when the open receipt is not among the rows just read. Both ids are cleared
    // together, since the employee is used to query the lines. When the receipt is found, Locate
    // has also made it the current row again, which ShownReceiptStatus needs.
    vShownReceipt.clear();
    vShownEmployee.clear();
  }
}

// Loads the lines for the grid only. The line being edited is in datasetTransactions, so reloading
// the list does not disturb an edit in progress.
void TfrmPayrollChecksEdit::OpenLines() {
  if (!KVRUserSession) return;
  if (vShownReceipt.empty()) {
    // With no open receipt both line datasets are closed and the labels are emptied, so nothing of
    // an earlier receipt stays on the page.
    datasetTransactionsGrid.Close();
    datasetTransactions.Close();
    lineRows.Reload();
    FillWageTypeLabels();
    return;
  }
  // The open receipt's lines, by their numbers (lines without one last).
  const std::string status = OpenBound(
      *KVRUserSession, datasetTransactionsGrid,
      "SELECT D.*, W.[Description] AS [Wage_Type_Description], W.[Code] AS [Code] "
      "FROM *database*.[payroll_paychecks_detail] D "
      "LEFT JOIN *database*.[payroll_wage_types] W ON W.[Id]=D.[Wage_Type_Id] "
      "WHERE D.[Paycheck_Id]=? AND D.[Employee_Id]=? "
      "ORDER BY CASE WHEN D.[Line] IS NULL THEN 1 ELSE 0 END, D.[Line], D.[Id]",
      {RunId(), vShownEmployee}, Name());
  if (!IsOk(status)) App().Notify(NotifyKind::Error, status);
  lineRows.Reload();
}

// Events are listed by employee number, wage code and event line. The LEFT JOINs keep an event
// whose employee or wage type no longer exists, with empty names.
void TfrmPayrollChecksEdit::OpenEvents() {
  if (!KVRUserSession) return;
  const std::string status = OpenBound(*KVRUserSession, datasetEvents,
                                       "SELECT E.*, C.[Name] AS [EmployeeName], C.[Payroll_Employee] AS "
                                       "[EmployeeNumber], W.[Description] AS [WageDesc], W.[Code] AS [WageCode] "
                                       "FROM *database*.[payroll_paychecks_events] E "
                                       "LEFT JOIN *database*.[contacts_legal_entities] C ON C.[Id]=E.[Employee_Id] "
                                       "LEFT JOIN *database*.[payroll_wage_types] W ON W.[Id]=E.[Wage_Type_Id] "
                                       "WHERE E.[Paycheck_Id]=? ORDER BY C.[Payroll_Employee], W.[Code], E.[Ln], "
                                       "E.[Id]",
                                       {RunId()}, Name() + " Import Events");
  if (!IsOk(status)) App().Notify(NotifyKind::Error, status);
  eventRows.Reload();
}

// Brings one line into datasetTransactions and answers whether there is a line to show. It needs
// an open receipt, because the query goes by the run and the employee as well as the line's id.
bool TfrmPayrollChecksEdit::OpenLine(const std::string& id) {
  if (!KVRUserSession || id.empty() || vShownEmployee.empty()) return false;
  // The same line is not read again: that would discard values typed but not yet stored.
  if (datasetTransactions.Active() && FieldText(datasetTransactions, "Id") == id) return true;
  // Another line is about to take the dataset, so the one in edit is stored first.
  PostLine();
  const std::string status = OpenBound(*KVRUserSession, datasetTransactions,
                                       "SELECT * FROM *database*.[payroll_paychecks_detail] WHERE [Id]=? AND "
                                       "[Paycheck_Id]=? AND [Employee_Id]=?",
                                       {id, RunId(), vShownEmployee}, Name());
  if (!IsOk(status)) {
    App().Notify(NotifyKind::Error, status);
    return false;
  }
  // Applied after each opening, to the fields of the query just opened.
  LinesReadOnly(!RunOpen() || ShownReceiptStatus() > 10);
  datasetTransactionsAfterScroll();
  // False when the id matched no row, for example a line removed by another session; the callers
  // then stay on the grid.
  return !datasetTransactions.IsEmpty();
}

void TfrmPayrollChecksEdit::LinesReadOnly(bool on) {
  // Covers every field of the line, including those without a box, so the picker's Wage_Type_Id is
  // locked too.
  for (int i = 0; i < datasetTransactions.FieldCount(); ++i) datasetTransactions.Field(i).ReadOnly = on;
}

// Stores the line in edit, if there is one, and otherwise does nothing, so it can be called before
// any step that leaves or replaces the line.
void TfrmPayrollChecksEdit::PostLine() {
  if (!datasetTransactions.Active() || !IsEditing(datasetTransactions)) return;
  // The run or the receipt no longer takes changes, so what was typed is dropped without a
  // message.
  if (!RunOpen() || ShownReceiptStatus() > 10) {
    datasetTransactions.Cancel();
    return;
  }
  try {
    // The stored status is checked in the same transaction as the Post. An exception ends the
    // transaction before the handler below runs.
    TKVRDBTransaction tx(KVRUserSession->KVRDatabase().DBConnection());
    RequireOpenRun(*KVRUserSession, RunId(), Name());
    datasetTransactions.Post();
    tx.Commit();
  } catch (const std::exception& e) {
    // Leaves edit mode after a failure; otherwise the next PostLine would try the same values
    // again and repeat the error.
    datasetTransactions.Cancel();
    App().Notify(NotifyKind::Error, ErrorText(e));
  }
  // Reloads the grid after success and failure alike, so it shows the stored line.
  OpenLines();
}

// Answers the type of the run's preset, where 1 marks a settlement run. Without a preset, without
// a session or after a failed read it is 0, which callers treat as an ordinary run.
int TfrmPayrollChecksEdit::PresetType() {
  const std::string preset = FieldText(dataset1, "Preset_Id");
  if (preset.empty() || !KVRUserSession) return 0;
  TKVRQuery q(Name());
  const std::string status = OpenBound(*KVRUserSession, q,
                                       "SELECT [Type] FROM *database*.[payroll_presets] WHERE [Id]=? AND [Company]=?",
                                       {preset, KVRUserSession->CompanyId()}, Name() + " Labels");
  if (!IsOk(status)) {
    // Logged instead of shown: this is called from the render, where a message would come back
    // each time.
    KVRUserSession->LogErrors.push_back(Name() + " Labels: " + status);
    return 0;
  }
  return static_cast<int>(payroll::Integer(q, "Type"));
}

// ---- the preset and the events

bool TfrmPayrollChecksEdit::PresetToPaychecks(const std::string& PresetId, const std::string& PayrollId,
                                              const std::string& EmployeeId) {
  // Loads the preset for one employee. False covers two cases: an error, which has been notified
  // here, and a call that went well but loaded nothing, which has not.
  TPayrollLoadResult result;
  const std::string status = PayrollPresetToPaychecks(*KVRUserSession, Name(), PresetId, PayrollId, EmployeeId, result);
  if (!IsOk(status)) {
    App().Notify(NotifyKind::Error, status);
    return false;
  }
  return result.Loaded;
}

// True means that the events were carried over without an error. What the result says was loaded
// is not looked at.
bool TfrmPayrollChecksEdit::EventsToPaychecks(const std::string& PayrollId) {
  TPayrollLoadResult result;
  const std::string status = PayrollEventsToPaychecks(*KVRUserSession, Name(), PayrollId, result);
  if (!IsOk(status)) {
    App().Notify(NotifyKind::Error, status);
    return false;
  }
  return true;
}

void TfrmPayrollChecksEdit::btnLoadPresetJQButtonOptionsClick() {
  if (RecordStatus(dataset1) >= 10) return;
  msgLoadPreset.ShowConfirm();
}

// Replaces the run's movements with those of the preset. The run may have changed while the
// question was open, so RunOpen is tested again.
void TfrmPayrollChecksEdit::msgLoadPresetJQShowMessageOptionsConfirm() {
  if (!RunOpen()) return;
  PostLine();
  // The preset chosen is stored with the run first.
  if (IsEditing(dataset1)) {
    if (const std::string posted = PostOrDrop(); posted != "OK") return App().Notify(NotifyKind::Error, posted);
    AlwaysEditMode();
  }
  // Read after the post above, so it is the preset stored with the run.
  const std::string preset = FieldText(dataset1, "Preset_Id");
  TPayrollLoadResult result;
  const std::string status = PayrollPresetToPaychecks(*KVRUserSession, Name(), preset, RunId(), "", result);
  // The receipt that was open may not survive the load, so it is forgotten before the two reloads.
  // The grid's selection goes for the same reason.
  vShownReceipt.clear();
  vShownEmployee.clear();
  gridEmployees.SelectedKey.clear();
  OpenReceipts();
  OpenLines();
  ShowPage(tabsPager, tabPayroll);
  ShowPage(tabsWages, tabWagesGrid);
  // Tested only after the reloads, so the page shows the stored state after a failed load too. A
  // call that succeeds without loading anything is told apart below and gets its own message.
  if (!IsOk(status)) return App().Notify(NotifyKind::Error, status);
  if (!result.Loaded)
    return App().Notify(NotifyKind::Error,
                        "Error: No se cargó la nómina pre configurada: falta la pre configurada, sus empleados o "
                        "sus conceptos");
  App().Notify(NotifyKind::Information, "Carga de nómina pre configurada terminada.");
}

void TfrmPayrollChecksEdit::IWCGJQButton1JQButtonOptionsClick() {
  if (RecordStatus(dataset1) >= 10) return;
  msgLoadEvents.ShowConfirm();
}

// Imports in two steps: the workbook of the first attachment fills the run's events, then
// EventsToPaychecks carries them into the receipts. Without an attachment, or with an unnamed one,
// it ends without a message.
void TfrmPayrollChecksEdit::msgLoadEventsJQShowMessageOptionsConfirm() {
  if (!RunOpen()) return;
  if (!datasetAttachments.Active() || datasetAttachments.IsEmpty()) return;
  datasetAttachments.First();
  if (FieldText(datasetAttachments, "File_Name").empty()) return;
  PostLine();
  if (IsEditing(dataset1)) {
    if (const std::string posted = PostOrDrop(); posted != "OK") return App().Notify(NotifyKind::Error, posted);
    AlwaysEditMode();
  }
  // The list of attachments holds no contents: the first one's file read
  // by its id. The workbook is taken from it in memory: no file of it is
  // written anywhere but the reader's own private folder of an .xls.
  TKVRQuery file(Name());
  const std::string found =
      OpenBound(*KVRUserSession, file,
                "SELECT [File],[File_Type] FROM *database*.[attachments] WHERE [Id]=? AND [Link_Id]=?",
                {FieldText(datasetAttachments, "Id"), RunId()}, Name() + " Import Events");
  std::string bytes;
  // A failed query, a missing row and contents that cannot be unpacked all give the same message.
  // Nothing has been written to the events by then.
  if (!IsOk(found) || file.IsEmpty() || !AttachmentFileBytes(file, bytes))
    return App().Notify(NotifyKind::Error, "Error: archivo dañado");
  auto* us = TIWUserSession::Of(App());
  const std::string temp = us ? us->Services().TemporaryDirectory() : std::string();
  TProcessPayroll engine;
  engine.KVRUserSession = KVRUserSession;
  engine.Name = Name();
  // The run's own company is used, and the session's only while the record has none.
  std::string company = FieldText(dataset1, "Company");
  if (company.empty()) company = KVRUserSession->CompanyId();
  const std::string read = engine.FillEventsFromWorkbook(bytes, temp, RunId(), company);
  // Comes before the result is tested, so the events tab shows what is stored even if the reading
  // failed.
  OpenEvents();
  if (!IsOk(read)) return App().Notify(NotifyKind::Error, read);
  // Reached only when the workbook was read. The receipts are reloaded whatever comes out; on
  // false the error has already been notified, so no closing notice follows.
  const bool merged = EventsToPaychecks(RunId());
  vShownReceipt.clear();
  vShownEmployee.clear();
  OpenReceipts();
  OpenLines();
  ShowPage(tabsWages, tabWagesGrid);
  ShowPage(tabsPager, tabPayroll);
  if (!merged) return;
  std::string notice = "Carga de nómina de eventos terminada";
  // Rows whose employee or wage code was not found do not stop the import; they are named in the
  // notice. Row 5 adds " renglón 5 (empleado 12, concepto 001);" and pop_back removes the last
  // semicolon.
  if (!engine.EventsUnmatched().empty()) {
    notice += ". No se cargaron (empleado o concepto no encontrado):";
    for (const auto& u : engine.EventsUnmatched())
      notice += " renglón " + std::to_string(u.SheetRow) + " (empleado " + u.EmployeeNumber + ", concepto " +
                u.WageCode + ");";
    notice.pop_back();
  }
  App().Notify(NotifyKind::Information, notice);
}

// ---- the receipts

void TfrmPayrollChecksEdit::gridEmployeesJQGridNavAddFunc() { selectEmployee->Click(); }

// Called through the picker that the grid's "add" button clicks. The holder is emptied before the
// list opens, and the choice comes back in selectEmployeeAfterSelect.
void TfrmPayrollChecksEdit::selectEmployeeClick() {
  if (!RunOpen()) return;
  PrepareHolder();
  AssignShowQueryAndSelectForm(*selectEmployee, "TfrmContactsLegalEntityQuery");
}

void TfrmPayrollChecksEdit::selectEmployeeAfterSelect() {
  // The picker may leave the holder in edit mode; posting makes the chosen id part of its row
  // before it is read.
  if (IsEditing(datasetSelect)) datasetSelect.Post();
  const std::string picked = FieldText(datasetSelect, "Id");
  if (picked.empty() || !RunOpen()) return;
  // One receipt per employee, and only employees of the run's preset.
  OpenReceipts();
  // The receipts were reloaded just before, so one added by another session is found as well. A
  // second receipt would share its lines with the first, since lines are stored by run and
  // employee.
  if (datasetEmployees.Locate("Employee_Id", {picked}, TLocateOptions{})) return;
  PresetToPaychecks(FieldText(dataset1, "Preset_Id"), RunId(), picked);
  OpenReceipts();
}

void TfrmPayrollChecksEdit::gridEmployeesJQGridNavEditFunc() {
  ShowPage(tabsPager, tabChecksList);
  ShowPage(tabsWages, tabWagesGrid);
  // Comes last because it chooses the final page: the receipt if it is found, or the grid with a
  // message if not.
  ShowEmployeePaycheck("Id", gridEmployees.SelectedKey);
}

void TfrmPayrollChecksEdit::gridEmployeesJQGridNavDelFunc() {
  // Cleared before the checks, so a refusal below leaves no employee of an earlier attempt behind
  // for the confirmation.
  vPendingDeletion.clear();
  if (RecordStatus(dataset1) >= 10) return;
  const std::string id = gridEmployees.SelectedKey;
  if (id.empty() || !datasetEmployees.Active() || !datasetEmployees.Locate("Id", {id}, TLocateOptions{}))
    return IWCGJQShowMessage.ShowMessage(kNoRowDelete);
  if (RecordReadOnly()) return;
  // The lines go by employee, while the grid's key is the receipt. The employee is noted now, as
  // the receipt's row is gone by the time the lines are deleted.
  vPendingDeletion = FieldText(datasetEmployees, "Employee_Id");
  msgDeleteEmployee.ShowConfirm();
}

void TfrmPayrollChecksEdit::gridEmployeesProviderAfterDelete() {
  // The removed receipt's lines go with it.
  if (RecordStatus(dataset1) >= 10 || vPendingDeletion.empty()) return;
  // Lines carry no receipt id; run and employee together identify them. This runs inside the
  // transaction of msgDeleteEmployee, so the exception below keeps the receipt too.
  const std::string status = ExecBound(
      *KVRUserSession, "DELETE FROM *database*.[payroll_paychecks_detail] WHERE [Employee_Id]=? AND [Paycheck_Id]=?",
      {vPendingDeletion, RunId()}, Name());
  if (!IsOk(status)) throw std::runtime_error(status);
}

void TfrmPayrollChecksEdit::gridEmployeesJQGridCustomButtons0ClickButton() { IWCGJQShowMessagePayrollCalc.ShowConfirm(); }

void TfrmPayrollChecksEdit::IWCGJQShowMessagePayrollCalcJQShowMessageOptionsConfirm() {
  if (!RunOpen()) return;
  if (CalcAllEmployees()) App().Notify(NotifyKind::Information, "Cálculo de la nómina terminado");
}

// Calculates the whole run and answers true only if the period is complete, the engine ran and no
// employee failed. Approval depends on this result, so each way out with false shows a message
// first.
bool TfrmPayrollChecksEdit::CalcAllEmployees() {
  PostLine();
  // The run's stored period is what the engine calculates with: the tax
  // tables and the UMA go by it.
  TKVRQuery period(Name());
  // Read from the table, not from the boxes: dates typed but not yet saved do not count, and the
  // message below asks to save them.
  const std::string read = OpenBound(
      *KVRUserSession, period,
      "SELECT [Date_From],[Date_To] FROM *database*.[payroll_paychecks_master] WHERE [Id]=? AND [Company]=?",
      {RunId(), KVRUserSession->CompanyId()}, Name() + " Period");
  if (!IsOk(read)) {
    IWCGJQShowMessage.ShowMessage(read);
    return false;
  }
  const payroll::TDay from = payroll::DayOf(period, "Date_From"), to = payroll::DayOf(period, "Date_To");
  if (!from.Valid || !to.Valid) {
    IWCGJQShowMessage.ShowMessage(
        "Error: La nómina no tiene periodo: capture y guarde la Fecha Desde y la Fecha Hasta antes de calcular");
    return false;
  }
  TProcessPayroll engine;
  engine.KVRUserSession = KVRUserSession;
  engine.Name = Name();
  const std::string status = engine.Calc_Payroll_Employee(RunId());
  // Reloaded before the result is tested: the receipts show what was calculated, and the failed
  // employees' numbers are looked up in these rows.
  OpenReceipts();
  OpenLines();
  // An error of the run as a whole ends here. Errors of single employees come through
  // FailedEmployees further down and do not make this status fail.
  if (!IsOk(status)) {
    IWCGJQShowMessage.ShowMessage(status);
    return false;
  }
  // Calculated on the tables held, which the period may lie past: said so.
  if (const std::string notice = PayrollTariffsNotice(to.YMD()); !notice.empty())
    App().Notify(NotifyKind::Information, notice);
  if (engine.FailedEmployees().empty()) return true;
  // Each failing employee by his number, with his error.
  std::string text = "Error: No se calculó la nómina de " + std::to_string(engine.FailedEmployees().size()) +
                     (engine.FailedEmployees().size() == 1 ? " empleado:" : " empleados:");
  // The lookups below move the current row, so its position is kept and restored afterwards.
  const int keep = datasetEmployees.RecNo();
  for (const auto& f : engine.FailedEmployees()) {
    // The internal id stands in when the employee has no row among the receipts.
    std::string number = f.EmployeeId;
    if (datasetEmployees.Locate("Employee_Id", {f.EmployeeId}, TLocateOptions{}))
      number = FieldText(datasetEmployees, "Payroll_Employee");
    text += " Empleado " + number + ": " + f.Error + ";";
  }
  // Takes off the last semicolon: two failures read "... 2 empleados: Empleado 15: ...; Empleado
  // 18: ...".
  text.pop_back();
  if (keep > 0) datasetEmployees.SetRecNo(keep);
  // The open receipt has priority over the kept position, because ShownReceiptStatus answers 0
  // unless it is the current row.
  if (!vShownReceipt.empty()) datasetEmployees.Locate("Id", {vShownReceipt}, TLocateOptions{});
  IWCGJQShowMessage.ShowMessage(text);
  return false;
}

// Calculates only the open receipt. PostLine comes first so that the values just typed take part
// in the calculation.
void TfrmPayrollChecksEdit::btnCalcEmployeeJQButtonOptionsClick() {
  if (vShownReceipt.empty() || ShownReceiptStatus() > 10 || !RunOpen()) return;
  PostLine();
  TProcessPayroll engine;
  engine.KVRUserSession = KVRUserSession;
  engine.Name = Name();
  const std::string status = engine.Execute_Employee(vShownEmployee, RunId());
  // The calculation may have changed totals, status and lines, so both are read again before the
  // page goes back to the grid.
  OpenReceipts();
  OpenLines();
  ShowPage(pagerChecksList, tabChecksGrid);
  ShowPage(tabsWages, tabWagesGrid);
  if (status != "OK") IWCGJQShowMessage.ShowMessage(engine.Answer());
}

// Opens the receipt whose field has the given value. If there is none, the page returns to the
// grid with a message, and the receipt open before stays the open one.
void TfrmPayrollChecksEdit::ShowEmployeePaycheck(const std::string& FieldName, const std::string& Value) {
  if (Value.empty() || !datasetEmployees.Active() || !datasetEmployees.Locate(FieldName, {Value}, TLocateOptions{})) {
    ShowPage(tabsPager, tabChecksList);
    ShowPage(pagerChecksList, tabChecksGrid);
    return IWCGJQShowMessage.ShowMessage(kNoRowOpen);
  }
  // The pending line belongs to the receipt open until now, so it is stored before the two ids
  // change. This reloads lines but not receipts, so the row just located is still current below.
  PostLine();
  vShownReceipt = FieldText(datasetEmployees, "Id");
  vShownEmployee = FieldText(datasetEmployees, "Employee_Id");
  // The selected key and the edited line belong to the receipt being left; kept, they could open a
  // line that is not in this one.
  gridWages.SelectedKey.clear();
  datasetTransactions.Close();
  OpenLines();
  FillWageTypeLabels();
  ShowPage(pagerChecksList, tabCheckEmployee);
  FillLaborOldValues();
}

// Writes the seniority of the employee on the current row of datasetEmployees, so the receipt must
// be located first. An ordinary run counts up to its first day, Date_From.
void TfrmPayrollChecksEdit::FillLaborOldValues() {
  ediYears.Text.clear();
  ediDays.Text.clear();
  const payroll::TDay hired = payroll::DayOf(datasetEmployees, "Payroll_Date_Start");
  // A settlement run counts to its termination date.
  const payroll::TDay reference =
      payroll::DayOf(dataset1, PresetType() == 1 ? "Payroll_Date_End" : "Date_From");
  // Without a hiring date or a reference date both boxes stay empty, not showing zero; a
  // settlement run without its termination date is such a case.
  if (!hired.Valid || !reference.Valid) return;
  const TPayrollSeniority s = PayrollSeniority(hired.At, reference.At);
  ediYears.Text = std::to_string(s.Years);
  ediDays.Text = std::to_string(s.Days);
}

void TfrmPayrollChecksEdit::FillPresetLabels() {
  if (!FDateEnd || !FCauseEnd) return;
  // In a closed run the two controls are left as they are.
  if (RecordStatus(dataset1) >= 10) return;
  // The termination fields belong to a settlement run.
  const bool settlement = PresetType() == 1;
  FDateEnd->ReadOnly = !settlement;
  FCauseEnd->Enabled = settlement;
}

void TfrmPayrollChecksEdit::selectPreSetClick() {
  if (!RunOpen()) return;
  AssignShowQueryAndSelectForm(*selectPreSet, "TfrmPayrollPreSetsQuery");
}

void TfrmPayrollChecksEdit::selectPreSetAfterSelect() {
  // The new preset has two effects: its description beside the picker, and whether the termination
  // date and cause can be edited, which depends on its type.
  FillLabels();
  FillPresetLabels();
}

// ---- the lines of the open receipt

void TfrmPayrollChecksEdit::gridWagesJQGridNavAddFunc() {
  // Needs an open receipt that still takes changes, since the new line is stored at once under its
  // employee.
  if (vShownReceipt.empty() || ShownReceiptStatus() > 10 || !RunOpen()) return;
  PostLine();
  ShowPage(tabsWages, tabWagesGrid);
  std::string company = FieldText(dataset1, "Company");
  if (company.empty()) company = KVRUserSession->CompanyId();
  // Made before the insert, so the new line can be selected and opened afterwards without
  // searching for it.
  const std::string id = KVRUserSession->NewId10();
  try {
    TKVRDBTransaction tx(KVRUserSession->KVRDatabase().DBConnection());
    // The check, the highest number and the insert share one transaction, so a refusal or an error
    // leaves no half-made line.
    RequireOpenRun(*KVRUserSession, RunId(), Name());
    // After the receipt's highest line: a number freed by a removal is not
    // given again.
    TKVRQuery last(Name());
    std::string status = OpenBound(*KVRUserSession, last,
                                   "SELECT MAX([Line]) AS [Last] FROM *database*.[payroll_paychecks_detail] WHERE "
                                   "[Paycheck_Id]=? AND [Employee_Id]=?",
                                   {RunId(), vShownEmployee}, Name());
    if (!IsOk(status)) throw std::runtime_error(status);
    status = ExecBound(*KVRUserSession,
                       "INSERT INTO *database*.[payroll_paychecks_detail] ([Id],[Company],[Paycheck_Id],"
                       "[Employee_Id],[Line]) VALUES (?,?,?,?,?)",
                       {id, company, RunId(), vShownEmployee, payroll::Integer(last, "Last") + 1}, Name());
    if (!IsOk(status)) throw std::runtime_error(status);
    tx.Commit();
  } catch (const std::exception& e) {
    return App().Notify(NotifyKind::Error, ErrorText(e));
  }
  // The grid is reloaded before the selection is set, so the selected key names a row that is
  // already listed.
  OpenLines();
  gridWages.SelectedKey = id;
  OpenLine(id);
}

void TfrmPayrollChecksEdit::gridWagesJQGridNavEditFunc() {
  // The run's state is not tested here: a line of a closed run can be opened to be read, with its
  // boxes disabled by the two calls below.
  if (gridWages.SelectedKey.empty() || !OpenLine(gridWages.SelectedKey)) return;
  ShowPage(tabsWages, tabWage);
  WageLinesEditMode();
  EnableWageControls();
}

void TfrmPayrollChecksEdit::gridWagesJQGridNavDelFunc() {
  if (vShownReceipt.empty() || ShownReceiptStatus() > 10 || !RunOpen()) return;
  // The key must also be among the lines loaded now, so one left over from an earlier list is
  // refused before the question is asked.
  if (gridWages.SelectedKey.empty() ||
      !datasetTransactionsGrid.Locate("Id", {gridWages.SelectedKey}, TLocateOptions{}))
    return IWCGJQShowMessage.ShowMessage(kNoRowDelete);
  msgDeleteWage.ShowConfirm();
}

void TfrmPayrollChecksEdit::tabsWagesJQTabOptionsSelect() {
  // With no line selected the first one is taken, so the "Concepto" page has something to show.
  if (gridWages.SelectedKey.empty() && datasetTransactionsGrid.Active() && !datasetTransactionsGrid.IsEmpty()) {
    datasetTransactionsGrid.First();
    gridWages.SelectedKey = FieldText(datasetTransactionsGrid, "Id");
  }
  // Pages are told apart by caption, so the two captions on this pager must differ. Going back to
  // the grid stores the edited line and lists it anew.
  if (ShownCaption(tabsWages) == tabWagesGrid.Caption) {
    PostLine();
    OpenLines();
    return;
  }
  // With no line to open, for example in an empty receipt, the page returns to the grid.
  if (gridWages.SelectedKey.empty() || !OpenLine(gridWages.SelectedKey)) {
    ShowPage(tabsWages, tabWagesGrid);
    return;
  }
  WageLinesEditMode();
  EnableWageControls();
}

// Puts the open line in edit mode unless the run or the receipt is frozen. The fields are locked
// or unlocked first, so a change of status since the last opening takes effect.
void TfrmPayrollChecksEdit::WageLinesEditMode() {
  if (!datasetTransactions.Active() || datasetTransactions.IsEmpty()) return;
  const bool frozen = RecordStatus(dataset1) >= 10 || !RunOpen() || ShownReceiptStatus() > 10;
  LinesReadOnly(frozen);
  if (!frozen && !IsEditing(datasetTransactions)) datasetTransactions.Edit();
}

void TfrmPayrollChecksEdit::datasetTransactionsAfterScroll() { FillWageTypeLabels(); }

// Keeps a single row in memory, inserted the first time and edited afterwards, that describes the
// wage type of the open line.
void TfrmPayrollChecksEdit::FillWageTypeLabels() {
  TKVRMemTable& l = datasetWageLabels;
  if (!l.Active()) l.Open();
  if (!IsEditing(l)) {
    if (l.IsEmpty())
      l.Insert();
    else
      l.Edit();
  }
  // Cleared before the lookup, so a line without a wage type, or one not found in this company,
  // ends with empty flags. EnableWageControls then leaves its boxes disabled.
  for (const char* f : {"WageDesc", "Quantity_Editable", "Amount_Editable", "IDT"}) l.FieldByName(f).Clear();
  const std::string wage = datasetTransactions.Active() ? FieldText(datasetTransactions, "Wage_Type_Id") : "";
  if (!wage.empty() && KVRUserSession) {
    TKVRQuery q(Name() + " Labels");
    const std::string status = OpenBound(*KVRUserSession, q,
                                         "SELECT [Description], [Quantity_Editable], [Amount_Editable], [IDT] FROM "
                                         "*database*.[payroll_wage_types] WHERE [Id]=? AND [Company]=?",
                                         {wage, KVRUserSession->CompanyId()}, Name() + " Labels");
    if (!IsOk(status))
      KVRUserSession->LogErrors.push_back(Name() + " Labels: " + status);
    else if (!q.IsEmpty()) {
      l.FieldByName("WageDesc").SetAsString(FieldText(q, "Description"));
      l.FieldByName("Quantity_Editable").SetAsInteger(payroll::Integer(q, "Quantity_Editable"));
      l.FieldByName("Amount_Editable").SetAsInteger(payroll::Integer(q, "Amount_Editable"));
      l.FieldByName("IDT").SetAsString(FieldText(q, "IDT"));
    }
  }
  // Posted in each case, so the empty values reach the page too.
  l.Post();
}

// Starts with every box disabled and enables only what the wage type allows, so each early return
// leaves the line locked. FillWageTypeLabels must have run for the current wage type before.
void TfrmPayrollChecksEdit::EnableWageControls() {
  for (auto* e : FLineEdits) e->Enabled = false;
  for (auto* c : FLineChecks) c->Enabled = false;
  if (!datasetTransactions.Active() || datasetTransactions.IsEmpty()) return;
  if (ShownReceiptStatus() > 10 || !RunOpen()) return;
  const bool quantity = FieldText(datasetWageLabels, "Quantity_Editable") == "1";
  const bool amount = FieldText(datasetWageLabels, "Amount_Editable") == "1";
  const std::string idt = FieldText(datasetWageLabels, "IDT");
  // The first letter of IDT picks the side: with Amount_Editable at 1, "I" opens both income boxes
  // and their overwrite check, "D" the deduction and its own. Another letter, or none, opens
  // neither.
  const bool income = amount && !idt.empty() && idt[0] == 'I';
  const bool deduction = amount && !idt.empty() && idt[0] == 'D';
  FLineEdits[0]->Enabled = FLineChecks[0]->Enabled = FLineEdits[4]->Enabled = quantity;
  FLineEdits[1]->Enabled = FLineEdits[2]->Enabled = FLineChecks[1]->Enabled = income;
  FLineEdits[3]->Enabled = FLineChecks[2]->Enabled = deduction;
}

void TfrmPayrollChecksEdit::selectWageTypeClick() {
  if (!RunOpen() || ShownReceiptStatus() > 10 || !datasetTransactions.Active() || datasetTransactions.IsEmpty())
    return;
  // The picker writes to the line's field, so the line has to be in edit mode before the list
  // opens.
  if (!IsEditing(datasetTransactions)) datasetTransactions.Edit();
  AssignShowQueryAndSelectForm(*selectWageType, "TfrmPayrollWageTypesQuery");
}

// The labels come first, because the boxes are enabled from the flags of the wage type just
// chosen.
void TfrmPayrollChecksEdit::selectWageTypeAfterSelect() {
  FillWageTypeLabels();
  EnableWageControls();
}

// ---- the tabs

void TfrmPayrollChecksEdit::tabsPagerJQTabOptionsSelect() {
  // Changing the main tab stores the open line and takes the receipts back to their grid, so
  // coming back starts from the list.
  PostLine();
  ShowPage(pagerChecksList, tabChecksGrid);
}

void TfrmPayrollChecksEdit::pagerChecksListJQTabOptionsSelect() {
  if (ShownCaption(pagerChecksList) == tabCheckEmployee.Caption) {
    ShowPage(tabsWages, tabWagesGrid);
    // Opens the receipt selected in the grid. With none selected, ShowEmployeePaycheck goes back
    // to the grid and says so.
    ShowEmployeePaycheck("Id", gridEmployees.SelectedKey);
    return;
  }
  // Back on the grid, the pending line is stored before the receipts are read again.
  PostLine();
  OpenReceipts();
}

}  // namespace kvr
