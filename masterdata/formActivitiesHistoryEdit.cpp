/*
 * Builds the edit form for one activity from a catalogue entry and a constructor that adds labels,
 * pickers, user fields and a tab of linked resources. Ids are kept in dataset1, while the readable
 * names beside them sit in one row of dataset1Labels, filled on the first render and again after a
 * task is picked. Picking a task also copies the project's partner into the activity and posts it
 * before the labels are refreshed. Linked resources go from datasetLinks through linkRows to the
 * grid, so LinksOpen has to run after a link is added.
 */
#include "masterdata/formActivitiesHistoryEdit.h"

#include <stdexcept>

#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "masterdata/KVRProjectsMasterDataForms.h"

namespace kvr {

using namespace web;

namespace {

// Shared by FillTaskLabels and btnProjectTaskAfterSelect, which pass the task's id first and the
// company's id second, in the order of the question marks. The left joins keep the task's row when
// it has no project or the project has no partner; those names then come back empty.
const char* const kTaskSQL =
    "SELECT TK.[Description] AS [Task_Desc], PJ.[Description] AS [Proj_Desc], LE.[Name], "
    "PJ.[Customer_Supplier_Contact_Legal_Entity_Id]\r\n"
    "FROM *database*.[projects_tasks] TK\r\n"
    "LEFT JOIN *database*.[projects] PJ ON TK.[Project_Id]=PJ.[Id]\r\n"
    "LEFT JOIN *database*.[contacts_legal_entities] LE ON "
    "PJ.[Customer_Supplier_Contact_Legal_Entity_Id]=LE.[Id]\r\n"
    "WHERE TK.[Id]=? AND TK.[Company]=?";

}  // namespace

// The column names are those the list's SELECT returns, such as Proj_Desc for the project's
// description, so an alias renamed there has to be renamed here too. FirstOrder likewise relies on
// that statement's alias AH.
const TKVRMasterDataPair kActivitiesHistoryPair{
    .QueryClass = "TfrmActivitiesHistoryQuery",
    .EditClass = "TfrmActivitiesHistoryEdit",
    .Catalogue = {.Table = "activities_history",
                  .Scope = TKVRCatalogueScope::Company,
                  .ListCaption = "Actividades",
                  .Columns = {{"Start", "Fecha Inicio"},
                              {"Subject", "Asunto"},
                              {"Name", "Nombre Usuario"},
                              {"Proj_Desc", "Proyecto"},
                              {"Task_Desc", "Tarea"},
                              {"Name_Contact", "Contacto"},
                              {"Hours", "Horas"}},
                  .Order = "*orderby*",
                  .Limit = true,
                  .CurrentIdDataFieldDescription = "Subject",
                  .TabCaption = "Actividad",
                  .GroupCaption = "Actividad",
                  .Fields = {{"Subject", "Asunto", TKVRCatalogueFieldKind::Edit, 120},
                             {"Start", "Inicio", TKVRCatalogueFieldKind::Date},
                             {"End", "Fin", TKVRCatalogueFieldKind::Date},
                             {"Notes", "Notas", TKVRCatalogueFieldKind::Memo}}},
    .FirstOrder = "AH.[Start] DESC"};

// gridLinks is a reference, so its tab and grid have to be made in the initializer list, ahead of
// the tabs the body adds. linkRows is declared before it and already exists by then.
TfrmActivitiesHistoryEdit::TfrmActivitiesHistoryEdit(TIWApplication& app)
    : TfrmMasterDataEdit(app, kActivitiesHistoryPair),
      gridLinks(Add<TIWGrid>("gridLinks", &AddTab("tabLinks", "Recursos"))) {
  using S = TKVRCatalogueScope;
  DeclareGroupCodes("AcHi");
  AddLabel(
      {"Activity_Type_Description", 100, "Activity_Type_Id", "activities_types", S::AllCompanies});
  AddLabel({"Rate_Description", 100, "Rate_Id", "projects_rates", S::Company});
  AddLabel(
      {"Contact", 150, "Contact_Legal_Entity_Id", "contacts_legal_entities", S::Company, "Name"});
  AddLabel({"User_Name", 120, "User_Id", "contacts_legal_entities", S::Company, "Name"});
  AddLabel({"Task_Desc", 250, "Project_Task_Id", "projects_tasks", S::Company, "Description"});
  // The activity holds no id for these two, which are reached through the task and its project, so
  // they are plain fields that FillTaskLabels writes.
  dataset1Labels.AddField("Task_Project", TFieldType::ftString, 120);
  dataset1Labels.AddField("Task_Contact", TFieldType::ftString, 120);

  BindLabel(grpCatalogue, "txtActivity_Type", "Activity_Type_Description", "Tipo Actividad");
  AddPicker(grpCatalogue, "selectActivityTypes", "TfrmActivitiesTypesQuery", "Activity_Type_Id");
  BindLabel(grpCatalogue, "txtContact", "Contact", "Contacto");
  AddPicker(grpCatalogue, "btnCustomerSupplier", "TfrmContactsLegalEntityQuery",
            "Contact_Legal_Entity_Id", "", "Name");

  auto& billing = AddGroup(tabCatalogue, "grpBilling", "Facturación");
  // The user is a partner who works on projects.
  BindLabel(billing, "txtUser_Name", "User_Name", "Usuario");
  auto& user =
      AddPicker(billing, "btnFromUser", "TfrmContactsLegalEntityQuery", "User_Id", "", "Name");
  user.FormQueryFilterField = "Role_Projects";
  user.FormQueryFilterValue = "1";
  user.FormQueryFilterValueType = TLinkDataType::ldtNumber;
  BindNumber(billing, "numHours", "Hours", "Horas");
  BindNumber(billing, "numHours_Invoice", "Hours_Invoice", "Hrs. Facturables");
  BindLabel(billing, "txtRate", "Rate_Description", "Tarifa");
  AddPicker(billing, "btnRate", "TfrmProjectsRatesQuery", "Rate_Id");

  auto& project = AddGroup(tabCatalogue, "grpProject", "Proyecto");
  BindLabel(project, "txtTask_Desc", "Task_Desc", "Tarea");
  auto& task = AddPicker(project, "btnProjectTask", "TfrmProjectsTasksQuery", "Project_Task_Id", "",
                         "Task_Desc");
  // Replaces whatever handler the picker had, so btnProjectTaskAfterSelect refreshes both kinds of
  // label itself.
  task.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { btnProjectTaskAfterSelect(); };
  BindLabel(project, "txtTask_Project", "Task_Project", "Proyecto");
  BindLabel(project, "txtTask_Contact", "Task_Contact", "Cliente / Prov.");

  auto& tab = AddTab("tabUserFields", "Campos de Usuario");
  auto& codes = AddGroup(tab, "grpGroupCodes", "Códigos de Grupo");
  for (int n = 1; n <= 10; ++n) AddGroupCodeButton(codes, n);
  auto& fields = AddGroup(tab, "grpUserFields", "Campos de Usuario");
  // For n = 3 this binds ediUser_Field3 to User_Field3 under the caption Campo 3, so control and
  // column numbers must stay in step.
  for (int n = 1; n <= 10; ++n)
    BindEdit(fields, "ediUser_Field" + std::to_string(n), "User_Field" + std::to_string(n),
             "Campo " + std::to_string(n))
        .MaxLength = 80;
  auto& dates = AddGroup(tab, "grpUserDates", "Fechas de Usuario");
  for (int n = 1; n <= 6; ++n)
    BindDate(dates, "datUser_Date" + std::to_string(n), "User_Date" + std::to_string(n),
             "Fecha " + std::to_string(n));

  // Resources: enabled, with the list of what is linked.
  DeclareLinks("activities_history_links", "Activities_History_Id");
  auto* links = gridLinks.Parent();
  for (const auto& [name, kind] : {std::pair{"selectPeople", TKVRLinkKind::Person},
                                   std::pair{"selectEntities", TKVRLinkKind::Entity},
                                   std::pair{"selectTags", TKVRLinkKind::Tag}}) {
    auto& b = AddLinkButton(*links, name, kind);
    // The button's own handler is copied before it is replaced, and captured by value because this
    // local is gone when the button is used. It runs ahead of LinksOpen so that the list is read
    // after its work.
    auto added = b.OnAfterSelect;
    b.OnAfterSelect = [this, added](formquery::TKVRIWFormQuery& q) {
      if (added) added(q);
      LinksOpen();
    };
  }
  gridLinks.Source = &linkRows;
  gridLinks.ShowSearch = false;
  gridLinks.Columns = {{"Link_Source_Image", "", 40}, {"LinkTo", "Recurso"}};
  // Set after Columns is assigned, since that assignment replaces the whole list and would drop an
  // earlier setting.
  gridLinks.Columns[0].ImageFor = GridImage;

  KVRFormEdit.OnAfterInsert = [this](TKVRIWFormEdit&) { KVRFormEditAfterInsert(); };
}

void TfrmActivitiesHistoryEdit::FirstRender() {
  TfrmMasterDataEdit::FirstRender();
  FillTaskLabels();
  LinksOpen();
}

void TfrmActivitiesHistoryEdit::LinksOpen() {
  if (!KVRUserSession || !dataset1.Active()) return;
  const std::string id = FieldText(dataset1, "Id");
  const std::string status = KVRUserSession->OpenDataset(
      &datasetLinks, LinksListSQL("activities_history_links", "Activities_History_Id"), "", "",
      Name() + "_Links", {id, id, id});
  // A status that begins with OK counts as success, whatever text follows. A failure is logged
  // rather than thrown, and the rows are reloaded either way.
  if (status.rfind("OK", 0) != 0) KVRUserSession->LogErrors.push_back(Name() + "_Links: " + status);
  linkRows.Reload();
}

void TfrmActivitiesHistoryEdit::FillTaskLabels() {
  if (!KVRUserSession || !dataset1.Active()) return;
  // Both stay empty when there is no task, the query fails or no row is found, and are written all
  // the same, which clears the names of a task picked before.
  std::string project, contact;
  if (const std::string task = FieldText(dataset1, "Project_Task_Id"); !task.empty()) {
    TKVRQuery q("TaskLabels");
    const std::string status = KVRUserSession->OpenDataset(&q, kTaskSQL, "", "", Name() + " Labels",
                                                           {task, KVRUserSession->CompanyId()});
    if (status.rfind("OK", 0) == 0 && !q.IsEmpty()) {
      project = FieldText(q, "Proj_Desc");
      contact = FieldText(q, "Name");
    }
  }
  if (!dataset1Labels.Active()) dataset1Labels.Open();
  // Keeps the labels to a single row: an empty set gets one inserted, otherwise the existing row
  // is edited. A row already being edited is used as it stands.
  if (!IsEditing(dataset1Labels)) {
    if (dataset1Labels.IsEmpty())
      dataset1Labels.Insert();
    else
      dataset1Labels.Edit();
  }
  dataset1Labels.FieldByName("Task_Project").SetAsString(project);
  dataset1Labels.FieldByName("Task_Contact").SetAsString(contact);
  dataset1Labels.Post();
}

void TfrmActivitiesHistoryEdit::btnProjectTaskAfterSelect() {
  const std::string task = FieldText(dataset1, "Project_Task_Id");
  if (KVRUserSession && !task.empty()) {
    TKVRQuery q("TaskPicked");
    const std::string status = KVRUserSession->OpenDataset(&q, kTaskSQL, "", "", Name(),
                                                           {task, KVRUserSession->CompanyId()});
    if (status.rfind("OK", 0) == 0 && !q.IsEmpty() && EnsureEditing()) {
      // A task without project gives an empty partner, written all the same.
      dataset1.FieldByName("Contact_Legal_Entity_Id")
          .SetAsString(FieldText(q, "Customer_Supplier_Contact_Legal_Entity_Id"));
      // The partner is posted at once, and any answer but exactly OK is thrown, which skips the
      // label refresh below. EnsureEditing then puts the form back into editing for further
      // changes.
      const std::string posted = PostOrDrop();
      if (posted != "OK") throw std::runtime_error(posted);
      EnsureEditing();
    }
  }
  FillLabels();
  FillTaskLabels();
}

// Looks up the partner record whose Login_User_Id is the session's user. User_Id gets that
// record's own Id, which is what the User_Name label looks up in contacts_legal_entities. With no
// such record or a failed query, both fields keep what they had.
void TfrmActivitiesHistoryEdit::KVRFormEditAfterInsert() {
  if (!KVRUserSession) return;
  TKVRQuery q("ActivityDefaults");
  const std::string status = KVRUserSession->OpenDataset(
      &q,
      "SELECT [Project_Rate_Id], [Id] FROM *database*.[contacts_legal_entities] WHERE "
      "[Company]=? AND [Login_User_Id]=?",
      "", "", Name(), {KVRUserSession->CompanyId(), KVRUserSession->UserId()});
  if (status.rfind("OK", 0) != 0 || q.IsEmpty()) return;
  dataset1.FieldByName("Rate_Id").SetAsString(FieldText(q, "Project_Rate_Id"));
  dataset1.FieldByName("User_Id").SetAsString(FieldText(q, "Id"));
}

void TfrmActivitiesHistoryEdit::IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() {
  // A missing field, a null and an empty text all count as no start; the message is shown and the
  // base approval is not reached.
  const TField* start = dataset1.FindField("Start");
  if (!start || start->IsNull() || start->AsString().empty()) {
    IWCGJQShowMessage.ShowMessage("No tiene fecha de inicio");
    return;
  }
  TfrmMasterDataEdit::IWCGJQShowMessageApproveJQShowMessageOptionsConfirm();
}

}  // namespace kvr
