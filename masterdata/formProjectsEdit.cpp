/*
 * Edits one project with its tasks, the activities logged on those tasks, its status and its user
 * fields. The form edit keeps the side data in numbered extra datasets, and the Reload methods
 * refresh a dataset first and its grid after, so a grid never shows older rows than its dataset.
 * Numbering a new project, cloning one and sending activities to an SS document write several
 * records inside one transaction each time. The render after a visit to the activity editor
 * reloads the activities, and each render sets again which controls may be used.
 */
#include "masterdata/formProjectsEdit.h"

#include <charconv>
#include <exception>
#include <initializer_list>
#include <stdexcept>
#include <tuple>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/session/KVR.ServerController.h"
#include "core/session/KVR.UserSession.h"
#include "core/foundation/KVR.Utils.h"
#include "core/forms/functionsSarvik.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "masterdata/KVRProjectsMasterDataForms.h"
#include "masterdata/formActivitiesHistoryEdit.h"

namespace kvr {

using namespace web;

namespace {

// Shown by the task and activity buttons when no listed row is selected.
const char* const kNoRow = "No se seleccionó el renglon del registro";

// Null and a missing column both come back as an empty text, which the guards below treat as "not
// set".
std::string Text(const TDataSet& ds, const std::string& field) {
  const TField* f = ds.FindField(field);
  return f && !f->IsNull() ? f->AsString() : std::string();
}

// Null and a missing column both count as 0, so an activity without a status falls below the
// approval limit of 10 and one without a sales order has Number 0.
double Number(const TDataSet& ds, const std::string& field) {
  const TField* f = ds.FindField(field);
  return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

// The text box's SS number: an integer and nothing else.
bool ParseWhole(const std::string& text, long long& n) {
  // Blanks and control characters are cut from both ends, since from_chars does not skip them. "
  // 12 " gives 12.
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  const std::string t = text.substr(b, e - b);
  if (t.empty()) return false;
  // The parse must use up the whole text: "12a" stops at the "a" and is refused. A number too
  // large for long long and a leading plus sign are refused too.
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  return ec == std::errc() && end == t.data() + t.size();
}

// The left joins keep an activity that has no rate, user or sales order; its joined columns are
// then null. btnInvoiceIt reads its line values from these columns by alias, so an alias cannot be
// renamed here alone.
const char* const kActivitiesSQL =
    "SELECT AH.[Status], AH.[Hours], AH.[Hours_Invoice], AH.[Rate_Id], AH.[Notes], AH.[Start], "
    "AH.[Subject], AH.[Id], AH.[User_Field1], AH.[User_Field2], AH.[User_Field3], "
    "AH.[User_Field4], AH.[User_Field5], AH.[User_Field6], AH.[User_Field7], AH.[User_Field8], "
    "AH.[User_Field9], AH.[User_Field10], AH.[User_Date1], AH.[User_Date2], AH.[User_Date3], "
    "AH.[User_Date4], AH.[User_Date5], AH.[User_Date6], AH.[Sales_Order_Id], RT.[Rate], "
    "RT.[Description] AS [Rate_Desc], RT.[Invoice_Item_Id], PJ.[Id] AS [Project_Id], "
    "PJ.[Description] AS [Proj_Desc], PJ.[Business_Unit_Id] AS [Proj_BU_Id], "
    "TK.[Description] AS [Task_Desc], LE.[Id] AS [Contact_Id], LE.[Name] AS [Contact_Name], "
    "PSM.[Type_Code], PSM.[Number]\r\n"
    "FROM *database*.[activities_history] AH\r\n"
    "LEFT JOIN *database*.[projects_tasks] TK ON AH.[Project_Task_Id]=TK.[Id]\r\n"
    "LEFT JOIN *database*.[projects] PJ ON TK.[Project_Id]=PJ.[Id]\r\n"
    "LEFT JOIN *database*.[projects_rates] RT ON AH.[Rate_Id]=RT.[Id]\r\n"
    "LEFT JOIN *database*.[contacts_legal_entities] LE ON AH.[User_Id]=LE.[Id]\r\n"
    "LEFT JOIN *database*.[purchases_sales_master] PSM ON AH.[Sales_Order_Id]=PSM.[Id]\r\n"
    "WHERE *filter*\r\nORDER BY AH.[Start]";
// Kept apart from the SQL because ReloadActivities appends the user's search to it. The test on
// PJ.[Id] drops activities whose task or project is not found, in spite of the left joins.
const char* const kActivitiesFilter = "PJ.[Id]='*currentid*' AND AH.[Company]='*company*'";

// The activity grid's searchable columns, qualified.
const std::map<std::string, std::string>& ActivityColumns() {
  // The joined tables share column names such as Description, so a search on Task_Desc has to
  // become TK.[Description]. Status and Id are left out, in line with the two grid columns marked
  // as not searchable.
  static const std::map<std::string, std::string> m = {{"Start", "AH.[Start]"},
                                                       {"Subject", "AH.[Subject]"},
                                                       {"Contact_Name", "LE.[Name]"},
                                                       {"Proj_Desc", "PJ.[Description]"},
                                                       {"Task_Desc", "TK.[Description]"},
                                                       {"Hours", "AH.[Hours]"},
                                                       {"Hours_Invoice", "AH.[Hours_Invoice]"},
                                                       {"Rate_Desc", "RT.[Description]"},
                                                       {"Notes", "AH.[Notes]"},
                                                       {"Number", "PSM.[Number]"}};
  return m;
}

}  // namespace

// Reads the number a text starts with and ignores the rest: "12AB" gives 12. A text that starts
// with a blank or a letter, an empty one and a number too large for long long give 0.
long long LeadingInteger(const std::string& text) {
  long long n = 0;
  const char* b = text.data();
  const char* e = b + text.size();
  auto [end, ec] = std::from_chars(b, e, n);
  return ec == std::errc() ? n : 0;
}

// Builds a number from a prefix and a counter, and the counter to store next. Prefix "24" and
// counter "7" give "24-0007" and next "8". Only the last four digits of the counter are printed:
// "12345" gives "24-2345", while the next counter goes on to "12346". An empty counter starts at
// 0. A prefix that is not above 0, or a negative counter, returns false and leaves both outputs
// untouched.
bool ProjectNumber(const std::string& prefix, const std::string& counter, std::string& number,
                   std::string& nextCounter) {
  const long long p = LeadingInteger(prefix), c = LeadingInteger(counter);
  if (p <= 0 || c < 0) return false;
  std::string digits = std::to_string(c);
  if (digits.size() > 4) digits = digits.substr(digits.size() - 4);
  number = std::to_string(p) + "-" + PadLeftZeros(digits, 4);
  nextCounter = std::to_string(c + 1);
  return true;
}

// FirstOrder uses the aliases LE and PJ, so the SQL of the list has to declare both.
const TKVRMasterDataPair kProjectsPair{
    .QueryClass = "TfrmProjectsQuery",
    .EditClass = "TfrmProjectsEdit",
    .Catalogue = {.Table = "projects",
                  .Scope = TKVRCatalogueScope::Company,
                  .ListCaption = "Proyectos",
                  .Columns = {{"Code", "Código"},
                              {"Name", "Contacto"},
                              {"Description", "Proyecto"},
                              {"Start", "Fecha Inicio"},
                              {"End", "Fecha Fin"},
                              {"Project_status", "Estatus"}},
                  .Order = "*orderby*",
                  .CurrentIdDataFieldDescription = "Description",
                  .TabCaption = "Proyecto",
                  .GroupCaption = "Proyecto",
                  .Fields = {{"Description", "Descripción", TKVRCatalogueFieldKind::Edit, 80},
                             {"Start", "Inicio", TKVRCatalogueFieldKind::Date},
                             {"End", "Termino", TKVRCatalogueFieldKind::Date},
                             {"Notes", "Notes", TKVRCatalogueFieldKind::Memo},
                             {"Code", "Código", TKVRCatalogueFieldKind::Edit, 10}}},
    .Mirror = {.Type = "5", .AuxiliaryField = "Code", .DescriptionField = "Description"},
    .FirstOrder = "LE.[Name], PJ.[Description]"};

// Several controls take the parent of gridActivities or tabsTasks as their own. Members are
// initialised in the order the class declares them, so those two must stay declared ahead of the
// controls that use them.
TfrmProjectsEdit::TfrmProjectsEdit(TIWApplication& app)
    : TfrmMasterDataEdit(app, kProjectsPair),
      tabsTasks(Add<TIWTabs>("tabsTasks", &AddTab("tabTasks", "Tareas"))),
      gridTasks(Add<TIWGrid>("gridTasks", &Add<TIWTabPage>("tabTasksGrid", &tabsTasks))),
      gridActivities(Add<TIWGrid>("gridActivities", &AddTab("tabActivities", "Actividades"))),
      ediSSNumber(AddEdit(*gridActivities.Parent(), "ediSSNumber", "SS")),
      btnInsertItems(Add<TIWButton>("btnInsertItems", tabsTasks.Parent())),
      btnDeleteItems(Add<TIWButton>("btnDeleteItems", tabsTasks.Parent())),
      btnEdit(Add<TIWButton>("btnEdit", tabsTasks.Parent())),
      btnClone(Add<TIWButton>("btnClone", tabsTasks.Parent())),
      btnEditActivity(Add<TIWButton>("btnEditActivity", gridActivities.Parent())),
      btnActivitiesUnApprove(Add<TIWButton>("btnActivitiesUnApprove", gridActivities.Parent())),
      btnInvoiceIt(Add<TIWButton>("btnInvoiceIt", gridActivities.Parent())),
      IWCGJQShowMessageDeleteTask(Add<TIWMessageBox>("IWCGJQShowMessageDeleteTask")) {
  // 0: the group codes.
  DeclareGroupCodes("Proj");
  // 1: the tasks of the project.
  dsTasks.SetDataSet(&datasetTasks);
  // The position of an extra dataset is its number in RefreshExtraDataset: 1 for tasks, 2 for
  // activities, 3 for statuses. These follow from the order of the Add calls, so a new dataset
  // belongs after the last one.
  auto& tasks = KVRFormEdit.ExtraDatasets.Add();
  tasks.Datasource = &dsTasks;
  tasks.SQL.SetText(
      "SELECT * FROM *database*.[projects_tasks]\r\nWHERE *filter*\r\nORDER BY [Description]");
  tasks.Filter.SetText("[Project_Id]='*currentid*' AND [Company]='*company*'");
  // 2: the activities logged on its tasks.
  dsActivities.SetDataSet(&datasetActivities);
  auto& activities = KVRFormEdit.ExtraDatasets.Add();
  activities.Datasource = &dsActivities;
  activities.SQL.SetText(kActivitiesSQL);
  activities.Filter.SetText(kActivitiesFilter);
  // 3: the statuses of the drop-down; the record's own by its Id.
  dsStatus.SetDataSet(&datasetStatus);
  auto& status = KVRFormEdit.ExtraDatasets.Add();
  status.Datasource = &dsStatus;
  // The project's Status_Project supplies *masterdataid* in FilterCurRec. The stored status is
  // thus found even when its description does not match the keywords typed.
  status.MasterDatasource = &ds1;
  status.MasterDataField = "Status_Project";
  status.SQL.SetText(
      "SELECT [Description] AS [StatusDes], [Id] FROM *database*.[projects_status]\r\n"
      "WHERE *filter*\r\nORDER BY [Description]");
  status.Filter.SetText("[Company]='*company*' AND [Description] LIKE '%*keywords*%'");
  status.FilterCurRec.SetText("[Company]='*company*' AND [Id]='*masterdataid*'");

  BindDropDown(grpCatalogue, "ddwStatus", "Status_Project", "Estatus", dsStatus, "Id", "StatusDes");

  // The owners, their names beside them.
  auto& owners = AddGroup(tabCatalogue, "grpOwners", "Propietarios");
  // The first text is the label's name, by which BindLabel finds it below. The project stores the
  // ids; the names are looked up.
  AddLabel({"Contact", 150, "Customer_Supplier_Contact_Legal_Entity_Id", "contacts_legal_entities",
            TKVRCatalogueScope::Company, "Name"});
  AddLabel({"OurContact", 150, "Our_Contact_Legal_Entity_Id", "contacts_legal_entities",
            TKVRCatalogueScope::Company, "Name"});
  AddLabel({"BU", 150, "Business_Unit_Id", "business_units", TKVRCatalogueScope::Company, "Name"});
  BindLabel(owners, "txtContact", "Contact", "Cliente/Prov.");
  AddPicker(owners, "selectContact", "TfrmContactsLegalEntityQuery",
            "Customer_Supplier_Contact_Legal_Entity_Id", "", "Name");
  BindLabel(owners, "txtOurContact", "OurContact", "Nuestro Contacto");
  AddPicker(owners, "selectOurContact", "TfrmContactsLegalEntityQuery",
            "Our_Contact_Legal_Entity_Id", "", "Name");
  BindLabel(owners, "txtBU", "BU", "U. Negocio");
  AddPicker(owners, "selectBU", "TfrmBusinessUnitsQuery", "Business_Unit_Id", "", "Name");

  // Tasks: the buttons, the grid and the current task.
  btnInsertItems.Caption = "Agregar";
  btnDeleteItems.Caption = "Quitar";
  btnEdit.Caption = "Editar Prod";
  btnClone.Caption = "Clonar";
  btnInsertItems.OnClick = [this] { btnInsertItemsJQButtonOptionsClick(); };
  btnDeleteItems.OnClick = [this] { btnDeleteItemsJQButtonOptionsClick(); };
  btnEdit.OnClick = [this] { btnEditJQButtonOptionsClick(); };
  btnClone.OnClick = [this] { btnCloneJQButtonOptionsClick(); };
  for (auto* b : {&btnInsertItems, &btnDeleteItems, &btnEdit, &btnClone}) WritingButton(*b);
  static_cast<TIWTabPage*>(gridTasks.Parent())->Caption = "Cuadrícula";
  auto& taskPage = Add<TIWTabPage>("tabTasksDetail", &tabsTasks);
  taskPage.Caption = "Tarea";
  gridTasks.Source = &taskRows;
  gridTasks.ShowSearch = false;
  gridTasks.Columns = {
      {"Description", "Descripción"}, {"Start", "Inicio"}, {"End", "Termino"}, {"Id", "Id", 80}};
  // The edits are bound to dsTasks, so they show whichever task is current there. They are
  // collected in FTaskEdits for ApplyTaskEditing, which locks or frees them together.
  for (const auto& [name, field, caption] :
       std::initializer_list<std::tuple<const char*, const char*, const char*>>{
           {"ediTaskDescription", "Description", "Descripción"},
           {"ediTaskStart", "Start", "Inicio"},
           {"ediTaskEnd", "End", "Termino"},
           {"memTaskNotes", "Notes", "Notas"}}) {
    auto& e = BindTextOf(dsTasks, taskPage, name, field, caption);
    FTaskEdits.push_back(&e);
  }
  tabsTasks.OnChange = [this] { tabsTasksJQTabOptionsSelect(); };
  IWCGJQShowMessageDeleteTask.Text = "¿Desea borrar la tarea?";
  IWCGJQShowMessageDeleteTask.OkCaption = "Borrar";
  IWCGJQShowMessageDeleteTask.OnConfirm = [this] {
    // The answer arrives after the click that asked, so the row is located again and the read-only
    // state tested again. Locate also makes the task current, which matters because Delete removes
    // the current row.
    const std::string key = gridTasks.SelectedKey;
    if (!datasetTasks.Active() || !datasetTasks.Locate("Id", {key})) return;
    if (RecordReadOnly()) return;
    // A task may still be open for editing; what was typed is dropped, as the row is about to go.
    if (IsEditing(datasetTasks)) datasetTasks.Cancel();
    datasetTasks.Delete();
    // The key names a row that no longer exists, and a later click must not find it selected.
    gridTasks.SelectedKey.clear();
    ReloadTasks();
  };

  // Activities: the buttons, the SS box and the grid of many selected rows.
  btnEditActivity.Caption = "Editar Activ.";
  btnActivitiesUnApprove.Caption = "Desaprobar";
  btnInvoiceIt.Caption = "Enviar a SS";
  btnEditActivity.OnClick = [this] { btnEditActivityJQButtonOptionsClick(); };
  btnActivitiesUnApprove.OnClick = [this] { btnActivitiesUnApproveJQButtonOptionsClick(); };
  // The approve letter, or a company administrator, as the tool bar's approval.
  NeedsLetters(btnActivitiesUnApprove, "V*");
  btnInvoiceIt.OnClick = [this] { btnInvoiceItJQButtonOptionsClick(); };
  WritingButton(btnInvoiceIt);
  gridActivities.Source = &activityRows;
  gridActivities.MultiSelect = true;
  gridActivities.Columns = {{"Status", "St", 40},      {"Start", "Fecha Inicio"},
                            {"Subject", "Asunto"},     {"Contact_Name", "Usuario"},
                            {"Proj_Desc", "Proyecto"}, {"Task_Desc", "Tarea"},
                            {"Hours", "Horas"},        {"Hours_Invoice", "Hrs Facturables"},
                            {"Rate_Desc", "Tarifa"},   {"Notes", "Notas"},
                            {"Number", "Orden Venta"}, {"Id", "Id", 80}};
  // These settings go by position: the first column is Status and the last is Id. Keep both places
  // when adding columns.
  gridActivities.Columns[0].ImageFor = GridStatusImage;
  gridActivities.Columns[0].Searchable = false;
  gridActivities.Columns.back().Searchable = false;
  // A search in the grid is run against the database, not against the rows already loaded.
  activityRows.OnQuery = [this](const GridQuery& q) { gridActivitiesProviderSearchSQL(q); };

  // User fields, group codes and dates.
  auto& user = AddTab("tabUserFields", "Campos de Usuario");
  auto& fields = AddGroup(user, "grpUserFields", "Campos de Usuario");
  // Control and column names are built from the number, so the table needs User_Field1 to
  // User_Field10, and likewise User_Date1 to User_Date6 below.
  for (int n = 1; n <= 10; ++n)
    BindEdit(fields, "ediUser_Field" + std::to_string(n), "User_Field" + std::to_string(n),
             "Campo " + std::to_string(n))
        .MaxLength = 80;
  auto& codes = AddGroup(user, "grpGroupCodes", "Códigos de Grupo");
  for (int n = 1; n <= 10; ++n) AddGroupCodeButton(codes, n);
  auto& dates = AddGroup(user, "grpUserDates", "Fechas de Usuario");
  for (int n = 1; n <= 6; ++n)
    BindDate(dates, "datUser_Date" + std::to_string(n), "User_Date" + std::to_string(n),
             "Fecha " + std::to_string(n));

  // Runs when a new record has been inserted; it gives the project its number and first status.
  KVRFormEdit.OnAfterInsert = [this](TKVRIWFormEdit&) { KVRFormEditAfterInsert(); };
}

// ---- render

void TfrmProjectsEdit::FirstRender() {
  // The base class goes first, so that both grids read the datasets as it leaves them.
  TfrmMasterDataEdit::FirstRender();
  taskRows.Reload();
  activityRows.Reload();
}

void TfrmProjectsEdit::IWAppFormRender() {
  TfrmMasterDataEdit::IWAppFormRender();
  // Until the form edit has started there is no project whose state could be applied.
  if (!KVRFormEdit.Started()) return;
  if (FRefreshActivities) {
    // The activity editor has closed.
    FRefreshActivities = false;
    // The flag is set by btnEditActivity before the editor opens and cleared here, so one visit
    // causes one reload.
    ReloadActivities();
  }
  // These steps follow the base render because they read the state of btnToolBarPost. ApplyLetters
  // comes last, so that the letter requirements act on the Enabled value set just above it.
  ApplyDescriptionLock();
  ApplyTaskEditing();
  // Un-approving changes the record: offered with its save, to holders of
  // its own letters.
  btnActivitiesUnApprove.Enabled = btnToolBarPost.Enabled;
  ApplyLetters();
}

// Makes the description depend on the extra letter 0 if the session's entity is on the server's
// list. The requirement is set in both cases, so a render without the lock replaces an earlier
// one.
void TfrmProjectsEdit::ApplyDescriptionLock() {
  if (!KVRUserSession || !KVRUserSession->KVRServerController) return;
  // The companies the server names keep the description for holders of the
  // extra letter 0.
  const bool locks = EntityListed(KVRUserSession->KVRServerController->ProjectsDescriptionLockEntities,
                                  KVRUserSession->EntityId());
  if (auto* e = FieldControl("Description")) NeedsLetters(*e, locks ? "0" : "");
}

// Tasks have no save permission of their own: they can be typed in only while the project's save
// button is enabled.
void TfrmProjectsEdit::ApplyTaskEditing() {
  for (auto* e : FTaskEdits) e->ReadOnly = !btnToolBarPost.Enabled;
}

// ---- new projects

std::string TfrmProjectsEdit::TakeProjectNumber() {
  // Takes the next number from the company's row, where User_Field9 holds the prefix and
  // User_Field10 the counter. It returns an empty text if there is nothing to number with and
  // throws when the database fails.
  TKVRUserSession& s = *KVRUserSession;
  TKVRDBConnection* cn = s.KVRDatabase().DBConnection();
  // The row stays locked from the read to the advance: on MariaDB by the
  // read itself, on SQLite by the immediate transaction.
  TKVRDBTransaction tx(cn);
  // SQLite does not know FOR UPDATE, so the clause is added for the MySQL driver only.
  const bool mysql = cn && cn->ProviderName() == TKVRDBProviderName::KVRMySQL;
  TKVRQuery q("ProjectNumber");
  std::string status =
      s.OpenDataset(&q,
                    std::string("SELECT [Company], [Id], [User_Field9], [User_Field10] FROM "
                                "*database*.[legal_entities] WHERE [Id]=?") +
                        (mysql ? " FOR UPDATE" : ""),
                    "", "", Name() + " ProjectNumber", {s.CompanyId()});
  if (!IsOk(status)) throw std::runtime_error(status);
  if (q.IsEmpty()) return {};
  std::string number, next;
  // A missing or unusable prefix is no error: the project simply stays without a number. Leaving
  // before the commit keeps the counter as it was.
  if (!ProjectNumber(Text(q, "User_Field9"), Text(q, "User_Field10"), number, next)) return {};
  q.Close();
  TKVRQuery u("ProjectNumberNext");
  status =
      s.ExecuteQuery(&u, "UPDATE *database*.[legal_entities] SET [User_Field10]=? WHERE [Id]=?",
                     {next, s.CompanyId()});
  if (!IsOk(status)) throw std::runtime_error(status);
  tx.Commit();
  return number;
}

// Called for a new record. Numbering depends on the server's list and the first status on a
// parameter, so either, both or neither may happen.
void TfrmProjectsEdit::KVRFormEditAfterInsert() {
  if (!KVRUserSession) return;
  TKVRUserSession& s = *KVRUserSession;
  // The number taken, the project that carries it and its first status are
  // stored together: a project that cannot be stored gives its number back,
  // and the user is told why while the new record stays open, unsaved.
  std::string failure;
  // Remembers that the description holds a number taken here, which has to be removed again if the
  // transaction fails.
  bool numbered = false;
  {
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    try {
      // Only entities on the server's numbering list get a number; the others keep the description
      // they have.
      if (s.KVRServerController &&
          EntityListed(s.KVRServerController->ProjectsNumberingEntities, s.EntityId())) {
        const std::string number = TakeProjectNumber();
        if (!number.empty()) {
          dataset1.FieldByName("Description").SetAsString(number);
          numbered = true;
          const std::string status = PostOrDrop();
          // PostOrDrop reports failure as a text. Throwing it leads to the catch below, past the
          // commit.
          if (status != "OK") throw std::runtime_error(status);
          // Posting ends the edit; it is opened again so that the user can go on typing.
          EnsureEditing();
        }
      }
      // An empty parameter means that new projects start without a status.
      const std::string statusId = s.ParametersEntityRead("Projects", "StatusCreateId", "");
      if (!statusId.empty()) {
        // The numbering step may or may not have left the record in edit state, so Edit is called
        // only when needed.
        if (!IsEditing(dataset1)) dataset1.Edit();
        dataset1.FieldByName("Status_Project").SetAsString(statusId);
        const std::string status = PostOrDrop();
        if (status != "OK") throw std::runtime_error(status);
        EnsureEditing();
        // Dataset 3 is loaded again so that the drop-down can show the description of the status
        // just set.
        KVRFormEdit.RefreshExtraDataset(3);
      }
      tx.Commit();
    } catch (const std::exception& e) {
      // Only the text is kept. The message is shown after the block, when the transaction has
      // ended.
      failure = e.what();
    }
  }
  if (failure.empty()) return;
  // The number has gone back to the counter and may be given to another project, so an unsaved
  // record must not keep it.
  if (numbered && dataset1.State() == TDataSetState::dsInsert) dataset1.FieldByName("Description").SetAsString("");
  // Texts that already start with "Error" are shown as they are, to avoid "Error: Error".
  JQNotificationNoty.ShowError(failure.rfind("Error", 0) == 0 ? failure : "Error: " + failure);
}

// ---- delete guard and clone

std::string TfrmProjectsEdit::ProjectGuard() {
  // The id is read once and bound to the single question mark of each probe.
  const std::string id = Text(dataset1, "Id");
  // An activity holds its task and not its project, so the first probe goes through
  // projects_tasks. MIN returns one row even if nothing matches, with Found null; an empty result
  // is therefore not the sign of "no reference".
  struct Probe {
    const char* area;
    std::string sql;
  } probes[] = {
      {"Actividades",
       "SELECT MIN(AH.[Id]) AS [Found] FROM *database*.[activities_history] AH INNER JOIN "
       "*database*.[projects_tasks] TK ON AH.[Project_Task_Id]=TK.[Id] WHERE TK.[Project_Id]=?"},
      {"Pólizas", ReferenceProbeSQL("gl_journals_detail", "Project")},
      {"Ventas/Compras", ReferenceProbeSQL("purchases_sales_detail", "Auxiliary_Project_Id")},
      {"Tesorería", ReferenceProbeSQL("treasury_master", "Project_Id")}};
  std::vector<std::string> areas;
  for (const auto& p : probes) {
    TKVRQuery q("DeleteProbe");
    const std::string status =
        KVRUserSession->OpenDataset(&q, p.sql, "", "", Name() + " btnToolBarDelete", {id});
    // A probe that could not look keeps the project: it may be referred to.
    if (!IsOk(status)) return status.rfind("Error", 0) == 0 ? status : "Error: " + status;
    // The loop goes on after a hit, so the refusal can name all the areas that use the project.
    if (ReferenceFound(q)) areas.push_back(p.area);
  }
  return DeleteGuardText(areas);
}

void TfrmProjectsEdit::IWCGJQShowMessageDeleteJQShowMessageOptionsConfirm() {
  // A record still being inserted is not in the database yet, so nothing can refer to it and the
  // probes are skipped.
  if (dataset1.State() != TDataSetState::dsInsert && KVRUserSession) {
    const std::string refusal = ProjectGuard();
    if (!refusal.empty()) {
      JQNotificationNoty.ShowInfo(refusal);
      return;
    }
  }
  // The call names TfrmCatalogueEdit and not the direct base, TfrmMasterDataEdit. Whatever the
  // direct base adds to this step does not run for projects.
  TfrmCatalogueEdit::IWCGJQShowMessageDeleteJQShowMessageOptionsConfirm();
}

// Copies the tasks of one project to another inside the session's company. It throws on a database
// failure, which its caller turns into an undone clone.
void TfrmProjectsEdit::CopyTasks(const std::string& fromProject, const std::string& toProject) {
  TKVRUserSession& s = *KVRUserSession;
  TKVRQuery source("CloneTasks"), target("CloneTasksNew");
  std::string status = s.OpenDataset(
      &source, "SELECT * FROM *database*.[projects_tasks] WHERE [Project_Id]=? AND [Company]=?", "",
      "", Name() + " Clone", {fromProject, s.CompanyId()});
  if (!IsOk(status)) throw std::runtime_error(status);
  // The condition 1=0 returns no rows but gives the table's columns, which is all that appending
  // needs.
  status = s.OpenDataset(&target, "SELECT * FROM *database*.[projects_tasks] WHERE 1=0", "", "",
                         Name() + " Clone");
  if (!IsOk(status)) throw std::runtime_error(status);
  // All the tasks or none.
  TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
  for (source.First(); !source.Eof(); source.Next()) {
    target.Append();
    // The new Id and Project_Id are set before the copy, which fills only fields that are still
    // blank. The other way round, the source's own keys would be taken over.
    target.FieldByName("Id").SetAsString(s.NewId10());
    target.FieldByName("Project_Id").SetAsString(toProject);
    TKVRDatabase0::CopyIntoBlankFields(source, target);
    target.Post();
  }
  tx.Commit();
}

// Lets the base class clone the project and then adds the tasks. The base moves dataset1 to the
// copy, so the original's Id is read beforehand.
void TfrmProjectsEdit::IWCGJQShowMessageCloneJQShowMessageOptionsConfirm() {
  const std::string oldId = Text(dataset1, "Id");
  if (!KVRUserSession) return TfrmMasterDataEdit::IWCGJQShowMessageCloneJQShowMessageOptionsConfirm();
  // The copy and its tasks are stored together; when either fails the form
  // shows the original again and the failure goes on to the user.
  std::exception_ptr failure;
  std::string newId;
  {
    TKVRDBTransaction tx(KVRUserSession->KVRDatabase().DBConnection());
    try {
      TfrmMasterDataEdit::IWCGJQShowMessageCloneJQShowMessageOptionsConfirm();
      newId = Text(dataset1, "Id");
      // A different Id afterwards is the sign that a copy was made. Without one there are no tasks
      // to copy.
      if (!oldId.empty() && !newId.empty() && newId != oldId) CopyTasks(oldId, newId);
      tx.Commit();
    } catch (...) {
      // The exception is held until the transaction has ended, so that the reload below reads the
      // data without the half-made copy.
      failure = std::current_exception();
    }
  }
  if (failure) {
    // No copy was stored: the copy's success notice goes too.
    auto notices = App().TakeNotifications();
    // The queue is emptied and filled again without the clone notice. The notice is recognised by
    // its exact text, so a change of wording where it is raised has to be made here as well.
    for (auto& n : notices)
      if (!(n.Kind == NotifyKind::Success && n.Text == "Documento Clonado..."))
        App().Notify(n.Kind, std::move(n.Text), std::move(n.Source));
    // Restarting on the old Id leaves the copy that was not stored and loads the original again.
    KVRFormEdit.CurrentId = oldId;
    KVRFormEdit.Start();
    ReloadTasks();
    ReloadActivities();
    std::rethrow_exception(failure);
  }
  // No copy was made, so what the form shows is still current.
  if (oldId.empty() || newId.empty() || newId == oldId) return;
  KVRFormEdit.Refresh();
  ReloadTasks();
  ReloadActivities();
}

// ---- tasks

void TfrmProjectsEdit::ReloadTasks(const std::string& select) {
  KVRFormEdit.RefreshExtraDataset(1);
  taskRows.Reload();
  if (!select.empty()) {
    gridTasks.SelectedKey = select;
    if (datasetTasks.Active()) datasetTasks.Locate("Id", {select});
  }
}

void TfrmProjectsEdit::btnInsertItemsJQButtonOptionsClick() {
  // Both values change together, so that tabsTasksJQTabOptionsSelect does not later take this for
  // a move made by the user.
  tabsTasks.ActivePage = FTaskPage = 0;
  // The project must exist before its tasks.
  if (IsEditing(dataset1)) {
    const std::string status = PostOrDrop();
    if (status != "OK") throw std::runtime_error(status);
    EnsureEditing();
  }
  // The append below needs an open dataset.
  if (!datasetTasks.Active()) KVRFormEdit.RefreshExtraDataset(1);
  const std::string id = KVRUserSession->NewId10();
  datasetTasks.Append();
  datasetTasks.FieldByName("Id").SetAsString(id);
  datasetTasks.FieldByName("Description").SetAsString("");
  datasetTasks.FieldByName("Company").SetAsString(Text(dataset1, "Company"));
  datasetTasks.FieldByName("Project_Id").SetAsString(Text(dataset1, "Id"));
  datasetTasks.Post();
  // The task is posted first because the reload reads from the database. ReloadTasks then makes it
  // current again, and the Edit that follows applies to it.
  ReloadTasks(id);
  datasetTasks.Edit();
}

void TfrmProjectsEdit::btnDeleteItemsJQButtonOptionsClick() {
  tabsTasks.ActivePage = FTaskPage = 0;
  // Locate does two jobs: it checks that the selected key still exists and makes that task
  // current. The delete itself waits for the answer to the question.
  if (gridTasks.SelectedKey.empty() || !datasetTasks.Active() ||
      !datasetTasks.Locate("Id", {gridTasks.SelectedKey})) {
    IWCGJQShowMessage.ShowMessage(kNoRow);
    return;
  }
  IWCGJQShowMessageDeleteTask.ShowConfirm();
}

// Opens the selected task on the detail page. Without a valid selection nothing happens, and no
// message is shown.
void TfrmProjectsEdit::btnEditJQButtonOptionsClick() {
  if (gridTasks.SelectedKey.empty() || !datasetTasks.Active() ||
      !datasetTasks.Locate("Id", {gridTasks.SelectedKey}))
    return;
  // The row is put in edit state before the page changes, so the bound edits are ready for typing.
  datasetTasks.Edit();
  tabsTasks.ActivePage = FTaskPage = 1;
}

void TfrmProjectsEdit::btnCloneJQButtonOptionsClick() {
  if (gridTasks.SelectedKey.empty() || !datasetTasks.Active() ||
      !datasetTasks.Locate("Id", {gridTasks.SelectedKey}))
    return;
  // Text still being typed is posted, so the copy gets it too.
  if (IsEditing(datasetTasks)) datasetTasks.Post();
  // The values are read before Append, which makes a new blank row current. Both loops go through
  // the same field names in the same order, since the values are matched by position; a field
  // added to one must be added to the other.
  std::vector<TKVRValue> values;
  for (const char* f : {"Company", "Project_Id", "Description", "Start", "End", "Notes"})
    values.push_back(datasetTasks.FieldByName(f).Value());
  const std::string id = KVRUserSession->NewId10();
  datasetTasks.Append();
  datasetTasks.FieldByName("Id").SetAsString(id);
  size_t i = 0;
  for (const char* f : {"Company", "Project_Id", "Description", "Start", "End", "Notes"})
    datasetTasks.FieldByName(f).SetValue(values[i++]);
  datasetTasks.Post();
  ReloadTasks(id);
  // The reload puts the rows in order of description again, so the copy is looked up by its key
  // before it is edited.
  if (datasetTasks.Locate("Id", {id})) {
    datasetTasks.Edit();
    tabsTasks.ActivePage = FTaskPage = 1;
  }
}

// Follows the user between the task grid (page 0) and the detail page. FTaskPage holds the page
// known before, so only a real move from the grid to the detail prepares a task for editing.
void TfrmProjectsEdit::tabsTasksJQTabOptionsSelect() {
  const int now = tabsTasks.ActivePage;
  if (now == 0) {
    // Back on the grid: the task typed in is kept.
    if (datasetTasks.Active() && IsEditing(datasetTasks)) datasetTasks.Post();
    ReloadTasks();
    // The selection is dropped on return, so the buttons need a fresh choice.
    gridTasks.SelectedKey.clear();
  } else if (FTaskPage == 0) {
    if (!datasetTasks.Active()) KVRFormEdit.RefreshExtraDataset(1);
    // The selected task is opened if it still exists. Otherwise the first task by description is
    // taken, and with no tasks at all the user is sent back to the grid.
    if (!gridTasks.SelectedKey.empty() && datasetTasks.Locate("Id", {gridTasks.SelectedKey})) {
      datasetTasks.Edit();
    } else {
      ReloadTasks();
      if (datasetTasks.IsEmpty()) {
        tabsTasks.ActivePage = 0;
      } else {
        datasetTasks.First();
        gridTasks.SelectedKey = Text(datasetTasks, "Id");
        datasetTasks.Edit();
      }
    }
  }
  // Read from the control and not from "now", because the empty case above may have changed the
  // page.
  FTaskPage = tabsTasks.ActivePage;
}

// ---- activities

void TfrmProjectsEdit::ReloadActivities() {
  if (FActivitySearch.empty()) {
    KVRFormEdit.RefreshExtraDataset(2);
  } else {
    // The search carries question marks whose values are in FActivitySearchValues; the two must
    // change together.
    std::string filter = std::string(kActivitiesFilter) + " AND " + FActivitySearch;
    const std::string status = KVRUserSession->OpenDataset(
        &datasetActivities, kActivitiesSQL, filter, KVRFormEdit.CurrentId, Name() + ":extras2",
        FActivitySearchValues);
    if (!IsOk(status)) JQNotificationNoty.ShowError(status);
  }
  activityRows.Reload();
  // Rows no longer listed are no longer chosen.
  auto& keys = gridActivities.SelectedKeys;
  // Without this, btnInvoiceIt would still be given rows that the search has hidden.
  // LocateActivity is also false when the dataset is closed, which clears the whole selection.
  std::erase_if(keys, [this](const std::string& k) { return !LocateActivity(k); });
}

// Besides answering, it moves datasetActivities to the row. Callers rely on that when they read
// the activity's fields afterwards.
bool TfrmProjectsEdit::LocateActivity(const std::string& id) {
  return !id.empty() && datasetActivities.Active() && datasetActivities.Locate("Id", {id});
}

void TfrmProjectsEdit::gridActivitiesProviderSearchSQL(const GridQuery& q) {
  // The grid can ask for rows before a project has been loaded.
  if (!KVRFormEdit.Started()) return;
  // The old values are cleared so that the list matches the question marks of the new search.
  // Condition and values stay in members for later reloads.
  FActivitySearchValues = {};
  FActivitySearch = BoundGridSearch(q, ActivityColumns(), FActivitySearchValues);
  ReloadActivities();
}

void TfrmProjectsEdit::btnEditActivityJQButtonOptionsClick() {
  const std::string id = gridActivities.SelectedKey;
  if (!LocateActivity(id)) {
    IWCGJQShowMessage.ShowMessage(kNoRow);
    return;
  }
  // Set before the editor is shown; the next render of this form reads it and reloads the rows.
  FRefreshActivities = true;
  ShowEditForm(App().CreateForm<TfrmActivitiesHistoryEdit>(), id);
}

// Takes back the approval of the selected activity by setting its Status to 0.
void TfrmProjectsEdit::btnActivitiesUnApproveJQButtonOptionsClick() {
  const std::string id = gridActivities.SelectedKey;
  if (!LocateActivity(id)) {
    IWCGJQShowMessage.ShowMessage(kNoRow);
    return;
  }
  // A status of 10 or more counts as approved; null reads as 0 and is refused here.
  if (Number(datasetActivities, "Status") < 10) {
    IWCGJQShowMessage.ShowMessage("No se encuentra aprobada");
    return;
  }
  TKVRQuery u("UnApprove");
  // The document link is cleared along with the status, because btnInvoiceIt passes over
  // activities that still have one. The company in the condition keeps the update to the session's
  // own rows.
  const std::string status = KVRUserSession->ExecuteQuery(
      &u,
      "UPDATE *database*.[activities_history] SET [Status]=0, [Sales_Order_Id]='' WHERE [Id]=? AND "
      "[Company]=?",
      {id, KVRUserSession->CompanyId()});
  if (!IsOk(status)) {
    JQNotificationNoty.ShowError(status);
    return;
  }
  JQNotificationNoty.ShowSuccess("Desaprobado");
  ReloadActivities();
}

// Adds one line to an SS document for each selected activity that qualifies, and notes the
// document on the activity. Each activity has its own transaction, so a failure in one does not
// undo those already sent.
void TfrmProjectsEdit::btnInvoiceItJQButtonOptionsClick() {
  long long number = 0;
  if (!ParseWhole(ediSSNumber.Text, number)) {
    IWCGJQShowMessage.ShowMessage("No se especificó la SS");
    return;
  }
  // Works on a copy of the keys, apart from the grid's own list, which ReloadActivities trims at
  // the end.
  const std::vector<std::string> chosen = gridActivities.SelectedKeys;
  if (chosen.empty()) {
    IWCGJQShowMessage.ShowMessage(kNoRow);
    return;
  }
  TKVRUserSession& s = *KVRUserSession;
  for (const auto& id : chosen) {
    if (!LocateActivity(id)) continue;
    const TDataSet& a = datasetActivities;
    // Only approved activities without a document go on. Status 10 with no Number and no
    // Sales_Order_Id passes; Status 5, or a row already linked, is skipped.
    if (Number(a, "Status") < 10 || Number(a, "Number") != 0 || !Text(a, "Sales_Order_Id").empty())
      continue;
    // The company's SS document of that number, still open to new lines.
    TKVRQuery doc("InvoiceItDocument");
    // Should several documents share the number, the one with the lowest Id is used, as only the
    // first row is read.
    std::string status = s.OpenDataset(
        &doc,
        "SELECT [Id], [Company], [Status] FROM *database*.[purchases_sales_master] WHERE "
        "[Company]=? AND [Type_Code]='SS' AND [Number]=? ORDER BY [Id]",
        "", "", Name() + " InvoiceIt", {s.CompanyId(), TKVRValue::Int(number)});
    if (!IsOk(status)) {
      JQNotificationNoty.ShowError(status);
      continue;
    }
    // A status of 10 or more closes the document to new lines.
    if (doc.IsEmpty() || Number(doc, "Status") >= 10) continue;
    TKVRQuery item("InvoiceItItem");
    const std::string itemId = Text(a, "Invoice_Item_Id");
    // Stays false when the rate has no item, when the item is not in this company or when the
    // lookup fails.
    bool itemFound = false;
    if (!itemId.empty()) {
      status = s.OpenDataset(&item, "SELECT * FROM *database*.[items] WHERE [Id]=? AND [Company]=?",
                             "", "", Name() + " InvoiceIt", {itemId, s.CompanyId()});
      itemFound = IsOk(status) && !item.IsEmpty();
    }
    // The item's columns with its nulls as empty texts; a line without an
    // item carries none of them.
    auto itemText = [&](const char* f) {
      return itemFound ? TKVRValue::Text(Text(item, f)) : TKVRValue::Null();
    };
    // An activity without a rate is priced at 0.
    const double rate = Number(a, "Rate");
    // The 28 values must keep the order of the question marks below. The line takes the activity's
    // own Id. With 5 hours worked, 4 of them to invoice and a rate of 100, Quantity is 4,
    // Quantity2 is 5 and both unit prices are 100.
    TKVRSQLParams line{id,
                       Text(doc, "Id"),
                       Text(doc, "Company"),
                       a.FieldByName("Hours_Invoice").Value(),
                       a.FieldByName("Hours").Value(),
                       Text(a, "Subject"),
                       Text(a, "Project_Id"),
                       Text(a, "Contact_Id"),
                       Text(a, "Proj_BU_Id"),
                       Text(a, "User_Field1"),
                       Text(a, "User_Field2"),
                       Text(a, "User_Field3"),
                       Text(a, "User_Field4"),
                       Text(a, "User_Field5"),
                       Text(a, "User_Field6"),
                       a.FieldByName("Start").Value(),
                       a.FieldByName("User_Date2").Value(),
                       a.FieldByName("User_Date3").Value(),
                       a.FieldByName("Notes").Value(),
                       rate,
                       rate,
                       itemText("Id"),
                       itemText("Currency_Id"),
                       itemText("Tax_Sales1_Id"),
                       itemText("Tax_Sales2_Id"),
                       itemText("GL_Account_Sales"),
                       itemText("Tax_Retention1_Id"),
                       itemText("Tax_Retention2_Id")};
    // The line and the activity's document go together, or neither.
    TKVRDBTransaction tx(s.KVRDatabase().DBConnection());
    TKVRQuery w("InvoiceItLine");
    status = s.ExecuteQuery(
        &w,
        "INSERT INTO *database*.[purchases_sales_detail] ([Line_Type_Code], [Id], "
        "[Purchases_Sales_Id], [Company], [Quantity], [Quantity2], [Description], "
        "[Auxiliary_Project_Id], [Auxiliary_Contact_Id], [Auxiliary_Business_Unit_Id], "
        "[Detail_User_Field1], [Detail_User_Field2], [Detail_User_Field3], [Detail_User_Field4], "
        "[Detail_User_Field5], [Detail_User_Field6], [Detail_User_Date1], [Detail_User_Date2], "
        "[Detail_User_Date3], [Detail_Notes], [Document_Unit_Cost_Price], "
        "[BaseItem_Unit_Cost_Price], [Item_Id], [BaseItem_Currency_Id], [Document_Tax_Sales1_Id], "
        "[Document_Tax_Sales2_Id], [Auxiliary_Account_Id], [Document_Tax_Retention1_Id], "
        "[Document_Tax_Retention2_Id]) VALUES ('AcHi', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        line);
    // The activity is marked only once its line has been stored.
    if (IsOk(status)) {
      TKVRQuery u("InvoiceItActivity");
      status = s.ExecuteQuery(
          &u,
          "UPDATE *database*.[activities_history] SET [Sales_Order_Id]=? WHERE [Id]=? AND "
          "[Company]=?",
          {Text(doc, "Id"), id, s.CompanyId()});
    }
    // Covers a failure of either statement; the loop then goes on with the next activity.
    if (!IsOk(status)) {
      JQNotificationNoty.ShowError(status);
      continue;  // rolled back
    }
    tx.Commit();
  }
  JQNotificationNoty.ShowInfo("Actividad enviada a la SS");
  // Loads the rows again so that the sales order column shows the new document numbers.
  ReloadActivities();
}

}  // namespace kvr
