#include "payroll/formPayrollSettlements.h"

#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/forms/functionsSarvik.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "payroll/KVRPayrollFormSteps.h"
#include "payroll/KVRPayrollSeniority.h"
#include "payroll/KVRPayrollValues.h"
#include "payroll/processPayroll.h"

namespace kvr {

using namespace web;

namespace {

const char* const kNoRow = "No se seleccionó el renglón del registro";
const char* const kGridTab = "Cuadricula";
const char* const kTypeText = "CASE WHEN COALESCE([Type],0)=0 THEN 'Finiquito' ELSE 'Liquidación' END";

std::string ErrorText(const std::exception& e) {
  const std::string what = e.what();
  return what.rfind("Error", 0) == 0 ? what : "Error: " + what;
}

// The amounts of a line, in the order the total adds them.
const char* const kTotalFields[] = {"Months_Settlement", "Twenty_Days_Each_Year", "Seniority_Premium",
                                    "Seniority_Premium_Pending", "Bonus", "Vacations_Pending_Amount",
                                    "Vacations_Proportional_Days", "Pantry_vouchers", "Saving_Fund", "Others"};

void RequireOpenDocument(TKVRUserSession& s, const std::string& id, const std::string& tag) {
  const int status = StoredStatus(s, "payroll_settlements_master", id, tag);
  if (status < 0) throw std::runtime_error("Error: No se encontro registro con Id=" + id);
  if (status >= 10)
    throw std::runtime_error("Error: El finiquito no admite cambios con estatus " + std::to_string(status));
}

}  // namespace

// ---- the list

TfrmPayrollSettlementsQuery::TfrmPayrollSettlementsQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmPayrollSettlementsQuery") {
  KVRFormQuery.QuerySQL.SetText(std::string("SELECT *limitmssql* [Status], [Number], [DateTime], [Description], ") +
                                kTypeText +
                                " AS [TypeText], [Date_Settlement], [Last_Status], [Id]\r\n"
                                "FROM *database*.[payroll_settlements_master]\r\n"
                                "WHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  KVRFormQuery.QueryFilter.SetText("[Company]='*company*'");
  KVRFormQuery.QueryFastOrderByValue = "[Number] DESC";
  SQLColumns = {{"TypeText", kTypeText}};
  tabDataGrid.Caption = "Finiquitos / Liquidaciones";
  GridColumn status{"Status", "St", 40};
  status.Searchable = false;
  status.ImageFor = GridStatusImage;
  gridDataQuery.Columns = {status,
                           {"Number", "Número", 80},
                           {"DateTime", "Fecha"},
                           {"Description", "Descripción"},
                           {"TypeText", "Tipo", 90},
                           {"Date_Settlement", "Fecha Finiquito/Liquidación"},
                           {"Last_Status", "Estatus"},
                           {"Id", "Id", 80}};
}

void TfrmPayrollSettlementsQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  auto& edit = App().CreateForm<TfrmPayrollSettlementsEdit>();
  AsignEditForm(edit);
  // The document's rights follow the list's name.
  std::string security = SecuritySelfName.empty() ? Name() : SecuritySelfName;
  for (size_t at; (at = security.find("Query")) != std::string::npos;) security.replace(at, 5, "Edit");
  edit.SecuritySelfName = security;
}

// ---- the document

TfrmPayrollSettlementsEdit::TfrmPayrollSettlementsEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmPayrollSettlementsEdit"),
      tabSettlement(AddTab("tabSettlement", "Finiquito / Liquidación", true)),
      tabEmployeeList(AddTab("tabEmployeeList", "Listado Finiquitos / Liquidación")),
      pagerEmployeeList(Add<TIWTabs>("pagerEmployeeList", &tabEmployeeList)),
      tabEmployeesGrid(Add<TIWTabPage>("tabEmployeesGrid", &pagerEmployeeList)),
      gridEmployees(Add<TIWGrid>("gridEmployees", &tabEmployeesGrid)),
      tabEmployeeCalc(Add<TIWTabPage>("tabEmployeeCalc", &pagerEmployeeList)),
      btnCalcEmployee(MakeCalculationTab()),
      ediYears_Old(Made<TIWEdit>("ediYears_Old")),
      ediDays_Old(Made<TIWEdit>("ediDays_Old")),
      ediTotal(Made<TIWEdit>("ediTotal")),
      msgDeleteLine(Add<TIWMessageBox>("msgDeleteLine")) {
  KVRFormEdit.MasterSQL.SetText(
      "SELECT *limitmssql* *\r\nFROM *database*.[payroll_settlements_master]\r\nWHERE *filter*\r\n*limit*");
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  KVRFormEdit.CurrentIdDataFieldDescription = "Number";
  KVRFormEdit.OnAfterInsert = [this](TKVRIWFormEdit&) { KVRFormEditAfterInsert(); };
  dsTransactions.SetDataSet(&datasetTransactions);
  dsEmployee.SetDataSet(&datasetEmployee);
  dsSelect.SetDataSet(&datasetSelect);
  datasetSelect.AddField("Id", TFieldType::ftString, 10);
  // A document with lines is not deleted under them.
  AddDeleteProbe({"Finiquitos", "payroll_settlements_detail", "Payroll_Settlement_Id"});

  auto& data = AddGroup(tabSettlement, "grpData", "Datos");
  BindText(data, "txtNumber", "Number", "Número");
  BindDate(data, "datDateTime", "DateTime", "Fecha Hora");
  BindEdit(data, "ediDescription", "Description", "Descripción").MaxLength = 80;
  BindCombo(data, "cboType", "Type", "Tipo", {{"0", "Finiquito"}, {"1", "Liquidación"}});
  BindDate(data, "datDate_Settlement", "Date_Settlement", "Fecha Fin./Liqud.");
  BindMemo(data, "memNotes", "Notes", "Notas");

  tabEmployeesGrid.Caption = kGridTab;
  tabEmployeeCalc.Caption = "Cálculos Empleado";
  gridEmployees.Source = &lineRows;
  gridEmployees.ShowSearch = false;
  GridColumn status{"Status", "St", 40};
  status.ImageFor = GridStatusImage;
  gridEmployees.Columns = {status,
                           {"Line", "Ln", 40},
                           {"Payroll_Employee", "Empleado", 70},
                           {"Name", "Nombre"},
                           {"Payroll_Date_Start", "Fecha Ingreso"},
                           {"Payroll_Integrated_Daily_Wage", "S.D.I."},
                           {"Months_Settlement", "3 Meses"},
                           {"Twenty_Days_Each_Year", "20 días x año"},
                           {"Seniority_Premium", "Prima vacacional"},
                           {"Seniority_Premium_Pending", "Prima pendiente"},
                           {"Vacations_Pending_Days", "Vacaciones pendientes"},
                           {"Vacations_Proportional_Days", "Vacaciones"},
                           {"Pantry_vouchers", "Vales"},
                           {"Saving_Fund", "Fondo de Ahorro"},
                           {"Others", "Otros"},
                           {"Id", "Id", 80}};
  for (auto& c : gridEmployees.Columns) c.Sortable = c.Searchable = false;
  // The calculator of the grid has nothing to calculate: not shown.
  gridEmployees.Buttons = {{"add", "Agregar", "plus"}, {"edit", "Abrir", "pencil"}, {"delete", "Borrar", "trash"}};
  gridEmployees.Buttons[2].NeedsSelection = true;
  gridEmployees.OnButtonClick = [this](const std::string& b) {
    if (b == "add") gridEmployeesJQGridNavAddFunc();
    if (b == "edit") gridEmployeesJQGridNavEditFunc();
    if (b == "delete") {
      if (gridEmployees.SelectedKey.empty() ||
          !datasetTransactionsGrid.Locate("Id", {gridEmployees.SelectedKey}, TLocateOptions{}))
        return IWCGJQShowMessage.ShowMessage(kNoRow);
      msgDeleteLine.ShowConfirm();
    }
  };
  WritingGridButtons(gridEmployees, {"add", "delete"});
  auto& pick = Add<TKVRIWButtonListSelect>("selectEmployee", &tabEmployeesGrid);
  pick.Visible = false;
  pick.SetDataSource(&dsSelect);
  pick.DataField = "Id";
  pick.FormQueryFieldDescription = "Name";
  pick.FormQueryFilterField = "Role_Employee";
  pick.FormQueryFilterValue = "1";
  pick.FormQueryFilterValueType = TLinkDataType::ldtNumber;
  pick.FormQueryMode = TQueryFormMode::kvrSelectForm;
  pick.KVRUserSession = KVRUserSession;
  pick.OnClick = [this] { selectEmployeeClick(); };
  pick.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { selectEmployeeAfterSelect(); };
  WritingButton(pick);
  selectEmployee = &pick;

  msgDeleteLine.Text = "¿Desea borrar el renglón seleccionado?";
  msgDeleteLine.OkCaption = "Borrar";
  msgDeleteLine.OnConfirm = [this] {
    const std::string line = gridEmployees.SelectedKey;
    if (!DocumentOpen() || line.empty()) return;
    if (IsEditing(datasetTransactions)) datasetTransactions.Cancel();
    try {
      TKVRDBTransaction tx(KVRUserSession->KVRDatabase().DBConnection());
      RequireOpenDocument(*KVRUserSession, SettlementId(), Name());
      const std::string status = ExecBound(
          *KVRUserSession, "DELETE FROM *database*.[payroll_settlements_detail] WHERE [Id]=? AND [Payroll_Settlement_Id]=?",
          {line, SettlementId()}, Name());
      if (!IsOk(status)) throw std::runtime_error(status);
      tx.Commit();
    } catch (const std::exception& e) {
      App().Notify(NotifyKind::Error, ErrorText(e));
    }
    gridEmployees.SelectedKey.clear();
    datasetTransactions.Close();
    OpenLines();
  };
  btnCalcEmployee.OnClick = [this] { btnCalcEmployeeJQButtonOptionsClick(); };
  WritingButton(btnCalcEmployee);
  pagerEmployeeList.OnChange = [this] { pagerEmployeeListJQTabOptionsSelect(); };
  datasetTransactions.AfterPost = [this](TDataSet&) { datasetTransactionsAfterPost(); };
}

TfrmPayrollSettlementsEdit::~TfrmPayrollSettlementsEdit() = default;

TIWButton& TfrmPayrollSettlementsEdit::MakeCalculationTab() {
  auto& head = AddGroup(tabEmployeeCalc, "grpSettlementLine", "Finiquitos Liquidación");
  BindTextOf(dsEmployee, head, "txtPayroll_Employee", "Payroll_Employee", "No Empleado");
  BindTextOf(dsEmployee, head, "txtName", "Name", "Nombre");
  BindTextOf(dsTransactions, head, "txtLast_Status", "Last_Status", "Estatus");
  BindTextOf(dsTransactions, head, "txtStatus", "Status", "St");
  auto& calc = Add<TIWButton>("btnCalcEmployee", &head);
  calc.Caption = "Calcular finiquito / liquidación del empleado";
  calc.Icon = "calculator";
  auto& wage = AddGroup(tabEmployeeCalc, "grpWage", "Salario");
  ShowAsAmount(FAmountLinks, BindTextOf(dsEmployee, wage, "txtPayroll_Wage", "Payroll_Wage", "S. Periodo"));
  ShowAsAmount(FAmountLinks, BindTextOf(dsEmployee, wage, "txtPayroll_Base_Wage", "Payroll_Base_Wage", "S. Base Cot."));
  ShowAsAmount(FAmountLinks, BindTextOf(dsEmployee, wage, "txtPayroll_Integrated_Daily_Wage", "Payroll_Integrated_Daily_Wage", "SDI"));
  BindMoney(wage, "numPayroll_Minimum_Wage", "Payroll_Minimum_Wage", "Salario Mínimo", &dsTransactions);
  auto& seniority = AddGroup(tabEmployeeCalc, "grpSeniority", "Antigüedad");
  for (const auto& [name, caption] : {std::pair{"ediYears_Old", "Años"}, std::pair{"ediDays_Old", "Días"}}) {
    auto& e = AddEdit(seniority, name, caption);
    e.ReadOnly = true;
    e.Tag = 44;
  }
  BindTextOf(dsEmployee, seniority, "txtPayroll_Date_Start", "Payroll_Date_Start", "Fecha Ingreso");
  BindTextOf(ds1, seniority, "txtSeniorityDate_Settlement", "Date_Settlement", "Fecha Fin/Liq");
  auto& amounts = AddGroup(tabEmployeeCalc, "grpAmounts", "Cálculos");
  ShowAsAmount(FAmountLinks, BindTextOf(dsTransactions, amounts, "txtMonths_Settlement", "Months_Settlement", "3 Meses de sueldo"));
  ShowAsAmount(FAmountLinks, BindTextOf(dsTransactions, amounts, "txtTwenty_Days_Each_Year", "Twenty_Days_Each_Year", "20 días por año"));
  ShowAsAmount(FAmountLinks, BindTextOf(dsTransactions, amounts, "txtSeniority_Premium", "Seniority_Premium", "Prima vacacional (12 días x año)"));
  ShowAsAmount(FAmountLinks, BindTextOf(dsTransactions, amounts, "txtSeniority_Premium_Pending", "Seniority_Premium_Pending",
             "Prima vacacional proporcional"));
  ShowAsAmount(FAmountLinks, BindTextOf(dsTransactions, amounts, "txtBonus", "Bonus", "Aguinaldo"));
  BindNumber(amounts, "numVacations_Pending_Days", "Vacations_Pending_Days", "Vacaciones pendientes", &dsTransactions);
  ShowAsAmount(FAmountLinks, BindTextOf(dsTransactions, amounts, "txtVacations_Pending_Amount", "Vacations_Pending_Amount", "Importe"));
  BindTextOf(dsTransactions, amounts, "txtVacations_Proportional_Days", "Vacations_Proportional_Days",
             "Vacaciones proporcionales");
  BindMoney(amounts, "numPantry_vouchers", "Pantry_vouchers", "Vales", &dsTransactions);
  BindMoney(amounts, "numSaving_Fund", "Saving_Fund", "Fondo de ahorro", &dsTransactions);
  BindMoney(amounts, "numOthers", "Others", "Otros", &dsTransactions);
  auto& total = AddEdit(amounts, "ediTotal", "TOTAL");
  total.ReadOnly = true;
  total.Tag = 44;
  return calc;
}

void TfrmPayrollSettlementsEdit::IWAppFormRender() {
  const bool first = !FStarted;
  TfrmTemplateEdit3::IWAppFormRender();
  if (!KVRFormEdit.Started()) return;
  FStarted = true;
  if (first) {
    ShowPage(tabsPager, tabSettlement);
    ShowPage(pagerEmployeeList, tabEmployeesGrid);
    PrepareHolder();
    OpenLines();
  }
  LineReadOnly(!DocumentOpen() || RecordStatus(datasetTransactions) >= 10);
}

void TfrmPayrollSettlementsEdit::KVRFormEditAfterInsert() {
  if (!KVRUserSession) return;
  const std::string status = NumberAndStoreNewRecord(*KVRUserSession, "Payroll_Settlements", dataset1, KVRFormEdit.CurrentId,
                                                      [this] { return PostOrDrop(); });
  if (!IsOk(status)) return App().Notify(NotifyKind::Error, status);
}

void TfrmPayrollSettlementsEdit::btnToolBarPostJQButtonOptionsClick() {
  PostLine();
  TfrmTemplateEdit3::btnToolBarPostJQButtonOptionsClick();
}

void TfrmPayrollSettlementsEdit::btnToolBarBackJQButtonOptionsClick() {
  PostLine();
  TfrmTemplateEdit3::btnToolBarBackJQButtonOptionsClick();
}

std::string TfrmPayrollSettlementsEdit::SettlementId() const {
  const std::string id = FieldText(dataset1, "Id");
  return id.empty() ? KVRFormEdit.CurrentId : id;
}

bool TfrmPayrollSettlementsEdit::DocumentOpen() const {
  return KVRUserSession && dataset1.Active() && RecordStatus(dataset1) < 10 && btnToolBarPost.Enabled &&
         !RecordReadOnly();
}

void TfrmPayrollSettlementsEdit::PrepareHolder() {
  if (!datasetSelect.Active()) datasetSelect.Open();
  datasetSelect.EmptyTable();
  datasetSelect.Insert();
  datasetSelect.Post();
}

void TfrmPayrollSettlementsEdit::LineReadOnly(bool on) {
  for (int i = 0; i < datasetTransactions.FieldCount(); ++i) datasetTransactions.Field(i).ReadOnly = on;
}

void TfrmPayrollSettlementsEdit::OpenLines() {
  if (!KVRUserSession) return;
  const std::string status = OpenBound(
      *KVRUserSession, datasetTransactionsGrid,
      "SELECT D.*, C.[Payroll_Employee], C.[Name], C.[Tax_Id], C.[Curp], C.[Payroll_Social_Security], "
      "C.[Payroll_Date_Start], C.[Payroll_Wage], C.[Payroll_Integrated_Daily_Wage], C.[Payroll_Base_Wage] "
      "FROM *database*.[payroll_settlements_detail] D "
      "LEFT JOIN *database*.[contacts_legal_entities] C ON C.[Id]=D.[Employee_Id] "
      "WHERE D.[Payroll_Settlement_Id]=? ORDER BY D.[Line], D.[Id]",
      {SettlementId()}, Name());
  if (!IsOk(status)) App().Notify(NotifyKind::Error, status);
  lineRows.Reload();
}

bool TfrmPayrollSettlementsEdit::OpenLine(const std::string& id) {
  if (!KVRUserSession || id.empty()) return false;
  std::string status = OpenBound(*KVRUserSession, datasetTransactions,
                                 "SELECT * FROM *database*.[payroll_settlements_detail] WHERE [Id]=? AND "
                                 "[Payroll_Settlement_Id]=?",
                                 {id, SettlementId()}, Name());
  if (IsOk(status))
    status = OpenBound(*KVRUserSession, datasetEmployee,
                       "SELECT [Id], [Payroll_Employee], [Name], [Tax_Id], [Curp], [Payroll_Social_Security], "
                       "[Payroll_Date_Start], [Payroll_Wage], [Payroll_Integrated_Daily_Wage], [Payroll_Base_Wage] "
                       "FROM *database*.[contacts_legal_entities] WHERE [Id]=? AND [Company]=?",
                       {FieldText(datasetTransactions, "Employee_Id"), KVRUserSession->CompanyId()}, Name());
  if (!IsOk(status)) {
    App().Notify(NotifyKind::Error, status);
    return false;
  }
  LineReadOnly(!DocumentOpen() || RecordStatus(datasetTransactions) >= 10);
  return !datasetTransactions.IsEmpty();
}

bool TfrmPayrollSettlementsEdit::PostLine() {
  if (!datasetTransactions.Active() || !IsEditing(datasetTransactions)) return true;
  if (!DocumentOpen() || RecordStatus(datasetTransactions) >= 10) {
    datasetTransactions.Cancel();
    return true;
  }
  try {
    TKVRDBTransaction tx(KVRUserSession->KVRDatabase().DBConnection());
    RequireOpenDocument(*KVRUserSession, SettlementId(), Name());
    datasetTransactions.Post();
    tx.Commit();
    return true;
  } catch (const std::exception& e) {
    datasetTransactions.Cancel();
    App().Notify(NotifyKind::Error, ErrorText(e));
    return false;
  }
}

void TfrmPayrollSettlementsEdit::datasetTransactionsAfterPost() { TotalSettlement(); }

void TfrmPayrollSettlementsEdit::TotalSettlement() {
  TKVRMoney4 total;
  if (datasetTransactions.Active() && !datasetTransactions.IsEmpty()) {
    try {
      for (const char* f : kTotalFields) total += payroll::Amount(datasetTransactions, f);
    } catch (const std::exception& e) {
      App().Notify(NotifyKind::Error, ErrorText(e));
    }
  }
  ediTotal.Text = AmountText(total);
}

void TfrmPayrollSettlementsEdit::FillSettlementSeniority() {
  ediYears_Old.Text.clear();
  ediDays_Old.Text.clear();
  const payroll::TDay hired = payroll::DayOf(datasetEmployee, "Payroll_Date_Start");
  const payroll::TDay settled = payroll::DayOf(dataset1, "Date_Settlement");
  if (!hired.Valid || !settled.Valid) return;
  const TPayrollSeniority s = PayrollSeniority(hired.At, settled.At);
  ediYears_Old.Text = std::to_string(s.Years);
  ediDays_Old.Text = std::to_string(s.Days + 1);
  // Stored only while the document and the line may change.
  if (!DocumentOpen() || RecordStatus(datasetTransactions) >= 10) return;
  if (!IsEditing(datasetTransactions)) datasetTransactions.Edit();
  datasetTransactions.FieldByName("Years_Old").SetAsInteger(s.Years);
  datasetTransactions.FieldByName("Days_Old").SetAsInteger(s.Days + 1);
  PostLine();
  if (datasetTransactions.Active() && !datasetTransactions.IsEmpty()) datasetTransactions.Edit();
}

void TfrmPayrollSettlementsEdit::gridEmployeesJQGridNavAddFunc() { selectEmployee->Click(); }

void TfrmPayrollSettlementsEdit::selectEmployeeClick() {
  if (!DocumentOpen()) return;
  PrepareHolder();
  AssignShowQueryAndSelectForm(*selectEmployee, "TfrmContactsLegalEntityQuery");
}

void TfrmPayrollSettlementsEdit::selectEmployeeAfterSelect() {
  if (IsEditing(datasetSelect)) datasetSelect.Post();
  const std::string picked = FieldText(datasetSelect, "Id");
  if (picked.empty() || !DocumentOpen()) return;
  std::string company = FieldText(dataset1, "Company");
  if (company.empty()) company = KVRUserSession->CompanyId();
  try {
    TKVRDBTransaction tx(KVRUserSession->KVRDatabase().DBConnection());
    RequireOpenDocument(*KVRUserSession, SettlementId(), Name());
    TKVRQuery q(Name());
    std::string status = OpenBound(*KVRUserSession, q,
                                   "SELECT [Id] FROM *database*.[payroll_settlements_detail] WHERE "
                                   "[Payroll_Settlement_Id]=? AND [Employee_Id]=?",
                                   {SettlementId(), picked}, Name());
    if (!IsOk(status)) throw std::runtime_error(status);
    // One line per employee.
    if (!q.IsEmpty()) return;
    // After the highest line: a number freed by a removal is not given again.
    status = OpenBound(*KVRUserSession, q,
                       "SELECT MAX([Line]) AS [Last] FROM *database*.[payroll_settlements_detail] WHERE "
                       "[Payroll_Settlement_Id]=?",
                       {SettlementId()}, Name());
    if (!IsOk(status)) throw std::runtime_error(status);
    status = ExecBound(*KVRUserSession,
                       "INSERT INTO *database*.[payroll_settlements_detail] ([Id],[Company],[Payroll_Settlement_Id],"
                       "[Line],[Employee_Id]) VALUES (?,?,?,?,?)",
                       {KVRUserSession->NewId10(), company, SettlementId(), payroll::Integer(q, "Last") + 1, picked},
                       Name());
    if (!IsOk(status)) throw std::runtime_error(status);
    tx.Commit();
  } catch (const std::exception& e) {
    App().Notify(NotifyKind::Error, ErrorText(e));
  }
  OpenLines();
}

void TfrmPayrollSettlementsEdit::gridEmployeesJQGridNavEditFunc() {
  ShowPage(pagerEmployeeList, tabEmployeeCalc);
  pagerEmployeeListJQTabOptionsSelect();
}

void TfrmPayrollSettlementsEdit::pagerEmployeeListJQTabOptionsSelect() {
  if (gridEmployees.SelectedKey.empty() && datasetTransactionsGrid.Active() && !datasetTransactionsGrid.IsEmpty()) {
    datasetTransactionsGrid.First();
    gridEmployees.SelectedKey = FieldText(datasetTransactionsGrid, "Id");
  }
  if (ShownCaption(pagerEmployeeList) == kGridTab) {
    if (IsEditing(datasetTransactions)) {
      PostLine();
      OpenLines();
    }
    return;
  }
  if (!OpenLine(gridEmployees.SelectedKey)) {
    datasetTransactions.Close();
    datasetEmployee.Close();
    ediYears_Old.Text.clear();
    ediDays_Old.Text.clear();
    TotalSettlement();
    return;
  }
  FillSettlementSeniority();
  TotalSettlement();
  if (DocumentOpen() && RecordStatus(datasetTransactions) < 10 && !IsEditing(datasetTransactions))
    datasetTransactions.Edit();
}

void TfrmPayrollSettlementsEdit::btnCalcEmployeeJQButtonOptionsClick() {
  if (!datasetTransactions.Active() || datasetTransactions.IsEmpty()) return;
  if (RecordStatus(datasetTransactions) >= 10 || !DocumentOpen()) return;
  // A line that could not be stored is not calculated: the calculation
  // would take the values stored before and store its result over them.
  if (!PostLine()) {
    if (DocumentOpen() && !IsEditing(datasetTransactions)) datasetTransactions.Edit();
    return;
  }
  const std::string id = FieldText(datasetTransactions, "Id");
  TProcessPayroll engine;
  engine.KVRUserSession = KVRUserSession;
  engine.Name = Name();
  const std::string status = engine.Execute_Settlement(id);
  OpenLine(id);
  OpenLines();
  TotalSettlement();
  if (DocumentOpen() && !IsEditing(datasetTransactions)) datasetTransactions.Edit();
  if (status != "OK") IWCGJQShowMessage.ShowMessage(status);
}

}  // namespace kvr
