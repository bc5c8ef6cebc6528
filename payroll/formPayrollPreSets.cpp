/*
 * Edits a payroll preset: a catalogue record with two more tabs, one for the employees and one for
 * the wage types linked to it. An add opens a hidden picker, which leaves the chosen id in
 * datasetSelect; AddPicked then links that id to the preset. Deletes and line numbers wait for a
 * message box, and its handler runs the statement. Writes to the link tables pass through Writable
 * first, which stores a new preset so that its rows have a record to belong to. After a write the
 * list is queried again, as the grids show what the datasets hold.
 */
#include "payroll/formPayrollPreSets.h"

#include <algorithm>

#include "core/data/KVR.Database0.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "payroll/KVRPayrollFormSteps.h"

namespace kvr {

using namespace web;

namespace {

using K = TKVRCatalogueFieldKind;

const char* const kNoRow = "No se seleccionó el renglón del registro";
const char* const kDeleteRow = "¿Desea borrar el renglón seleccionado?";

// A typed line number: blank (none) or a whole number.
bool LineNumber(const std::string& typed, TKVRValue& value) {
  // Outer blanks are ignored: " 12 " gives 12, while "1 2" is refused for the blank between its
  // digits.
  const std::string t = TrimBlanks(typed);
  if (t.empty()) {
    // Blank is a valid answer: the null is stored and clears the row's Ln.
    value = TKVRValue::Null();
    return true;
  }
  // One leading minus is skipped before counting, so "-3" passes and "-" alone fails for having no
  // digits. A plus sign is refused as a character that is not a digit.
  const size_t digits = t[0] == '-' ? 1 : 0;
  // Nine digits at most: 999999999 fits a 32-bit int, so the stoi below cannot overflow. A tenth
  // digit could, as in 9999999999, and stoi would throw.
  if (t.size() == digits || t.size() - digits > 9 ||
      !std::all_of(t.begin() + static_cast<long>(digits), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  value = TKVRValue::Int(std::stoi(t));
  return true;
}

}  // namespace

// Describes the preset's own record for the catalogue base class: table, list columns and edit
// fields. The two tabs of linked rows are not part of it; the constructor below adds them. Type is
// a combo of the codes 0 and 1, each paired with its caption.
const TKVRCatalogueDescriptor kPayrollPreSetsCatalogue{
    .Table = "payroll_presets",
    .Scope = TKVRCatalogueScope::Company,
    .ListCaption = "Nóminas PreConfiguradas",
    .Columns = {{"Code", "Código"}, {"Description", "Descripción"}},
    .FastFilter = "Description",
    .Order = "*orderby*",
    .CurrentIdDataFieldDescription = "Description",
    .TabCaption = "Nómina",
    .GroupCaption = "Nómina Pre Configurada",
    .Fields = {{"Code", "Código", K::Edit, 10},
               {"Description", "Descripción", K::Edit, 80},
               {"Type", "Tipo", K::Combo, 0, {}, {{"0", "Estandar"}, {"1", "Finiquito / Liquidación"}}}}};

TfrmPayrollPreSetsEdit::TfrmPayrollPreSetsEdit(TIWApplication& app)
    : TfrmCatalogueEdit(app, "frmPayrollPreSetsEdit", kPayrollPreSetsCatalogue),
      tabEmployees(AddTab("tabEmployees", "Empleados")),
      gridEmployees(Add<TIWGrid>("gridEmployees", &tabEmployees)),
      tabWages(AddTab("tabWages", "Conceptos de Pago")),
      gridWages(Add<TIWGrid>("gridWages", &tabWages)),
      selectEmployee(Add<TKVRIWButtonListSelect>("selectEmployee", &tabEmployees)),
      selectWages(Add<TKVRIWButtonListSelect>("selectWages", &tabWages)),
      msgDeleteEmployee(Add<TIWMessageBox>("msgDeleteEmployee")),
      msgDeleteWage(Add<TIWMessageBox>("msgDeleteWage")),
      msgWageLn(Add<TIWMessageBox>("msgWageLn")) {
  // Both pickers are bound to this one-field dataset, so it holds one picked id at a time, whether
  // an employee's or a wage type's. PrepareHolder has to clear it before either list opens.
  dsSelect.SetDataSet(&datasetSelect);
  datasetSelect.AddField("Id", TFieldType::ftString, 10);

  gridEmployees.Source = &employeeRows;
  gridEmployees.ShowSearch = false;
  gridEmployees.Columns = {{"Payroll_Employee", "Empleado"},
                           {"Last_Name", "Apellido Paterno"},
                           {"Maternal_Last_Name", "Apellido Materno"},
                           {"First_Names", "Nombres"},
                           {"Employee_Id", "Id", 80}};
  gridEmployees.Buttons = {{"add", "Agregar", "plus"}, {"delete", "Borrar", "trash"}};
  // Buttons are reached by position here and for the wages below, so a change in the order of the
  // list must be carried over to these indexes.
  gridEmployees.Buttons[1].NeedsSelection = true;
  gridEmployees.OnButtonClick = [this](const std::string& b) {
    if (b == "add") gridEmployeesJQGridNavAddFunc();
    if (b == "delete") gridEmployeesJQGridNavDelFunc();
  };
  WritingGridButtons(gridEmployees, {"add", "delete"});

  gridWages.Source = &wageRows;
  gridWages.ShowSearch = false;
  gridWages.Columns = {{"Ln", "Ln", 50},        {"IDT", "IDT", 50}, {"Code", "Código"},
                       {"Type", "Tipo SAT", 70}, {"Description", "Descripción"}, {"Wage_Type_Id", "Id", 80}};
  gridWages.Buttons = {{"add", "Agregar", "plus"}, {"edit", "Editar Ln", "pencil"}, {"delete", "Borrar", "trash"}};
  gridWages.Buttons[1].NeedsSelection = gridWages.Buttons[2].NeedsSelection = true;
  gridWages.OnButtonClick = [this](const std::string& b) {
    if (b == "add") gridWagesJQGridNavAddFunc();
    if (b == "edit") gridWagesJQGridNavEditFunc();
    if (b == "delete") gridWagesJQGridNavDelFunc();
  };
  WritingGridButtons(gridWages, {"add", "edit", "delete"});
  // With sorting and searching off, the rows stay in the order given by the queries of
  // OpenEmployees and OpenWages.
  for (auto* g : {&gridEmployees, &gridWages})
    for (auto& c : g->Columns) c.Sortable = c.Searchable = false;

  // The pickers have no button of their own: the grids' add opens them.
  for (auto* b : {&selectEmployee, &selectWages}) {
    b->Visible = false;
    b->SetDataSource(&dsSelect);
    b->DataField = "Id";
    b->FormQueryMode = TQueryFormMode::kvrSelectForm;
    b->KVRUserSession = KVRUserSession;
  }
  // Employees only.
  selectEmployee.FormQueryFilterField = "Role_Employee";
  selectEmployee.FormQueryFilterValue = "1";
  selectEmployee.FormQueryFilterValueType = TLinkDataType::ldtNumber;
  selectEmployee.FormQueryFieldDescription = "Name";
  selectEmployee.OnClick = [this] { selectEmployeeClick(); };
  selectEmployee.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { selectEmployeeAfterSelect(); };
  selectWages.OnClick = [this] { selectWagesClick(); };
  selectWages.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { selectWagesAfterSelect(); };

  msgDeleteEmployee.Text = msgDeleteWage.Text = kDeleteRow;
  msgDeleteEmployee.OkCaption = msgDeleteWage.OkCaption = "Borrar";
  // The selected key is read when the user confirms, not when the question is shown. It is the
  // employee's id, not the id of the link row.
  msgDeleteEmployee.OnConfirm = [this] {
    DeletePicked("payroll_preset_employees", "Employee_Id", gridEmployees.SelectedKey);
  };
  msgDeleteWage.OnConfirm = [this] { DeletePicked("payroll_preset_wages", "Wage_Type_Id", gridWages.SelectedKey); };
  // The longest number accepted has 10 characters, a minus and nine digits; the other two leave
  // room for blanks, which are trimmed.
  msgWageLn.PromptMaxLength = 12;
  msgWageLn.OnPrompt = [this](const std::string& typed) {
    const std::string wage = gridWages.SelectedKey;
    // Access is checked again here because the prompt opens without asking Writable.
    if (!Writable() || wage.empty()) return;
    TKVRValue ln;
    if (!LineNumber(typed, ln)) return IWCGJQShowMessage.ShowMessage("Error: Ln debe ser un número entero");
    const std::string status = ExecBound(
        *KVRUserSession, "UPDATE *database*.[payroll_preset_wages] SET [Ln]=? WHERE [Preset_Id]=? AND [Wage_Type_Id]=?",
        {ln, PresetId(), wage}, Name());
    if (!IsOk(status)) return App().Notify(NotifyKind::Error, status);
    // The list is ordered by Ln, so a changed number can move the row; only a new query shows its
    // place.
    OpenWages();
  };
}

TfrmPayrollPreSetsEdit::~TfrmPayrollPreSetsEdit() = default;

// Loads the two lists once, on the first render where the edit form has started. If it has not
// started, FStarted stays false and a later render tries again. Later renders query nothing, so
// each handler that changes rows must reopen its own list.
void TfrmPayrollPreSetsEdit::IWAppFormRender() {
  const bool first = !FStarted;
  TfrmCatalogueEdit::IWAppFormRender();
  if (!KVRFormEdit.Started()) return;
  FStarted = true;
  if (first) {
    ShowPage(tabsPager, tabCatalogue);
    PrepareHolder();
    OpenEmployees();
    OpenWages();
  }
}

// The id comes from the loaded record, or from the form's CurrentId while the record's field is
// blank.
std::string TfrmPayrollPreSetsEdit::PresetId() const {
  const std::string id = FieldText(dataset1, "Id");
  return id.empty() ? KVRFormEdit.CurrentId : id;
}

// Leaves exactly one blank row in the holder. The picker has a row to write its id into, and an
// earlier pick cannot be taken for the new one: AddPicked ignores a blank id.
void TfrmPayrollPreSetsEdit::PrepareHolder() {
  if (!datasetSelect.Active()) datasetSelect.Open();
  datasetSelect.EmptyTable();
  datasetSelect.Insert();
  datasetSelect.Post();
}

// More than a test: on a new preset it also stores the record, so call it before any statement
// that uses the preset's id. It answers false without a session, with the post button off, on a
// read-only record or when storing fails; only that last case notifies the user.
bool TfrmPayrollPreSetsEdit::Writable() {
  if (!KVRUserSession || !btnToolBarPost.Enabled || RecordReadOnly()) return false;
  // The rows of a new preset need it stored.
  if (dataset1.State() == TDataSetState::dsInsert) {
    const std::string status = PostOrDrop();
    if (status != "OK") {
      App().Notify(NotifyKind::Error, status);
      return false;
    }
    // Storing ends the insert state, so the form is put back in edit mode for the user to go on
    // typing.
    AlwaysEditMode();
  }
  return true;
}

void TfrmPayrollPreSetsEdit::OpenEmployees() {
  if (!KVRUserSession) return;
  // The left join keeps a linked employee whose contact record is gone: the row shows with empty
  // names and can still be deleted. The link's own id comes last in the order to settle ties
  // between equal names.
  const std::string status = OpenBound(
      *KVRUserSession, datasetEmployees,
      "SELECT P.[Employee_Id], P.[Id], C.[Payroll_Employee], C.[Last_Name], C.[Maternal_Last_Name], "
      "C.[First_Names] FROM *database*.[payroll_preset_employees] P "
      "LEFT JOIN *database*.[contacts_legal_entities] C ON C.[Id]=P.[Employee_Id] WHERE P.[Preset_Id]=? "
      "ORDER BY C.[Payroll_Employee], C.[Last_Name], C.[Maternal_Last_Name], C.[First_Names], P.[Id]",
      {PresetId()}, Name());
  if (!IsOk(status)) App().Notify(NotifyKind::Error, status);
  employeeRows.Reload();
}

void TfrmPayrollPreSetsEdit::OpenWages() {
  if (!KVRUserSession) return;
  // Sorted by Ln, then by IDT downwards and by code among wages sharing a number. Rows with a null
  // Ln come first on SQLite and MariaDB.
  const std::string status = OpenBound(
      *KVRUserSession, datasetWages,
      "SELECT P.[Wage_Type_Id], P.[Id], P.[Ln], W.[IDT], W.[Code], W.[Type], W.[Description] "
      "FROM *database*.[payroll_preset_wages] P "
      "LEFT JOIN *database*.[payroll_wage_types] W ON W.[Id]=P.[Wage_Type_Id] WHERE P.[Preset_Id]=? "
      "ORDER BY P.[Ln], W.[IDT] DESC, W.[Code], P.[Id]",
      {PresetId()}, Name());
  if (!IsOk(status)) App().Notify(NotifyKind::Error, status);
  wageRows.Reload();
}

void TfrmPayrollPreSetsEdit::gridEmployeesJQGridNavAddFunc() { selectEmployee.Click(); }
void TfrmPayrollPreSetsEdit::gridWagesJQGridNavAddFunc() { selectWages.Click(); }

void TfrmPayrollPreSetsEdit::selectEmployeeClick() {
  // A new preset is therefore stored before the list opens, and stays stored even if the user
  // picks nobody.
  if (!Writable()) return;
  PrepareHolder();
  AssignShowQueryAndSelectForm(selectEmployee, "TfrmContactsLegalEntityQuery");
}

void TfrmPayrollPreSetsEdit::selectWagesClick() {
  if (!Writable()) return;
  PrepareHolder();
  AssignShowQueryAndSelectForm(selectWages, "TfrmPayrollWageTypesQuery");
}

void TfrmPayrollPreSetsEdit::selectEmployeeAfterSelect() {
  AddPicked("payroll_preset_employees", "Employee_Id");
  OpenEmployees();
}

void TfrmPayrollPreSetsEdit::selectWagesAfterSelect() {
  AddPicked("payroll_preset_wages", "Wage_Type_Id");
  OpenWages();
}

// Links the id left in the holder to the preset; both pickers share it. Table and column names are
// joined into the SQL because they cannot be bound as parameters, so callers must pass fixed
// names, as the two above do. The values are bound.
void TfrmPayrollPreSetsEdit::AddPicked(const char* table, const char* column) {
  // A pick still being edited is posted first, so that the id read next is the stored one.
  if (IsEditing(datasetSelect)) datasetSelect.Post();
  const std::string picked = FieldText(datasetSelect, "Id");
  if (picked.empty() || !Writable()) return;
  const std::string preset = PresetId();
  std::string company = FieldText(dataset1, "Company");
  // The link row takes the preset's company, and the session's only when the preset has none.
  if (company.empty()) company = KVRUserSession->CompanyId();
  // Each once per preset: the check and the insert in one transaction.
  TKVRDBTransaction tx(KVRUserSession->KVRDatabase().DBConnection());
  TKVRQuery same(Name());
  std::string status = OpenBound(*KVRUserSession, same,
                                 std::string("SELECT [Id] FROM *database*.[") + table +
                                     "] WHERE [Preset_Id]=? AND [" + column + "]=?",
                                 {preset, picked}, Name());
  if (!IsOk(status)) return App().Notify(NotifyKind::Error, status);
  // Picking someone already linked is no error: it ends here without a message and adds no second
  // row.
  if (!same.IsEmpty()) return;
  status = ExecBound(*KVRUserSession,
                     std::string("INSERT INTO *database*.[") + table + "] ([Id],[Company],[Preset_Id],[" + column +
                         "]) VALUES (?,?,?,?)",
                     {KVRUserSession->NewId10(), company, preset, picked}, Name());
  if (!IsOk(status)) return App().Notify(NotifyKind::Error, status);
  // Reached only when the insert succeeded; every earlier return leaves the transaction
  // uncommitted.
  tx.Commit();
}

void TfrmPayrollPreSetsEdit::gridEmployeesJQGridNavDelFunc() {
  // Refuses both an empty selection and a key that is no longer among the loaded rows.
  if (gridEmployees.SelectedKey.empty() ||
      !datasetEmployees.Locate("Employee_Id", {gridEmployees.SelectedKey}, TLocateOptions{}))
    return IWCGJQShowMessage.ShowMessage(kNoRow);
  msgDeleteEmployee.ShowConfirm();
}

void TfrmPayrollPreSetsEdit::gridWagesJQGridNavDelFunc() {
  if (gridWages.SelectedKey.empty() || !datasetWages.Locate("Wage_Type_Id", {gridWages.SelectedKey}, TLocateOptions{}))
    return IWCGJQShowMessage.ShowMessage(kNoRow);
  msgDeleteWage.ShowConfirm();
}

void TfrmPayrollPreSetsEdit::gridWagesJQGridNavEditFunc() {
  // Locate also moves the dataset to the chosen row. The prompt below reads Ln from the current
  // row, so without this step it could offer another wage's number.
  if (gridWages.SelectedKey.empty() || !datasetWages.Locate("Wage_Type_Id", {gridWages.SelectedKey}, TLocateOptions{}))
    return IWCGJQShowMessage.ShowMessage(kNoRow);
  msgWageLn.ShowPrompt("Ln", FieldText(datasetWages, "Ln"));
}

// Removes the link only; the employee or wage type itself stays. Both conditions are needed, since
// the same employee or wage type may be linked to other presets.
void TfrmPayrollPreSetsEdit::DeletePicked(const char* table, const char* column, const std::string& key) {
  if (key.empty() || !Writable()) return;
  const std::string status = ExecBound(
      *KVRUserSession, std::string("DELETE FROM *database*.[") + table + "] WHERE [Preset_Id]=? AND [" + column + "]=?",
      {PresetId(), key}, Name());
  if (!IsOk(status)) return App().Notify(NotifyKind::Error, status);
  if (std::string(table) == "payroll_preset_employees") {
    // The confirm handler passes this same SelectedKey by reference, so clearing it empties key
    // too. Any use of key must come before this line.
    gridEmployees.SelectedKey.clear();
    OpenEmployees();
  } else {
    gridWages.SelectedKey.clear();
    OpenWages();
  }
}

}  // namespace kvr
