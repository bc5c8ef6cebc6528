/*
 * Runs two linked lists on one form: projects, read by a statement kept here, and tasks, read by
 * the inherited KVRFormQuery. The first successful render opens the projects and shows their tab.
 * The button then puts the selected project's id into the task filter, reopens the tasks and
 * switches to their tab. A search from the project grid passes through the inherited handler
 * before the project list is reopened.
 */
#include "masterdata/formProjectsTasksQuery.h"

#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "masterdata/KVRProjectsMasterDataForms.h"

namespace kvr {

using namespace web;

const TKVRMasterDataPair kProjectsTasksPair{
    .QueryClass = "TfrmProjectsTasksQuery",
    .EditClass = "",
    .Catalogue = {.Table = "projects_tasks",
                  .Scope = TKVRCatalogueScope::Company,
                  .ListCaption = "Tareas",
                  .Columns = {{"Contact_Name", "Contacto"},
                              {"Proj_Desc", "Proyecto"},
                              {"Task_Desc", "Tarea"},
                              {"Task_start", "Inicia Tarea"},
                              {"Task_End", "Fin Tarea"},
                              {"Task_Id", "Id Tarea"}},
                  .Order = "*orderby*",
                  .FormMode = TQueryFormMode::kvrSelectForm,
                  .CurrentIdDataFieldDescription = "Task_Desc"},
    .FirstOrder = "[Proj_Desc], [Task_Desc]"};

// Members are initialized in the header's order, so the tab page has to stay declared before the
// grid and button that take it as parent.
TfrmProjectsTasksQuery::TfrmProjectsTasksQuery(TIWApplication& app)
    : TfrmMasterDataQueryOf(app),
      tabProjects(Add<TIWTabPage>("tabProjects", &tabPager)),
      gridProjects(Add<TIWGrid>("gridProjects", &tabProjects)),
      btnFilterProject(Add<TIWButton>("btnFilterProject", &tabProjects)) {
  // The task id is selected twice, as Task_Id for the visible column and as plain Id.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT PJ.[Description] AS [Proj_Desc], TK.[Description] AS [Task_Desc], TK.[Start] AS "
      "[Task_start], TK.[End] AS [Task_End], LE.[Name] AS [Contact_Name], TK.[Id] AS [Task_Id], "
      "TK.[Id]\r\n"
      "FROM *database*.[projects_tasks] TK\r\n"
      "LEFT JOIN *database*.[projects] PJ ON TK.[Project_Id]=PJ.[Id]\r\n"
      "LEFT JOIN *database*.[contacts_legal_entities] LE ON "
      "PJ.[Customer_Supplier_Contact_Legal_Entity_Id]=LE.[Id]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  KVRFormQuery.QueryFilter.SetText("TK.[Company]='*company*'");
  // A WHERE clause can't use the aliases of the SELECT list, so each alias is mapped to its real
  // column.
  SQLColumns = {{"Contact_Name", "LE.[Name]"},     {"Proj_Desc", "PJ.[Description]"},
                {"Task_Desc", "TK.[Description]"}, {"Task_start", "TK.[Start]"},
                {"Task_End", "TK.[End]"},          {"Task_Id", "TK.[Id]"}};
  sqlProjects.SetTextString(
      "SELECT PJ.[Description] AS [Proj_Desc], LE.[Name] AS [Contact_Name], PJ.[Id]\r\n"
      "FROM *database*.[projects] PJ\r\n"
      "LEFT JOIN *database*.[contacts_legal_entities] LE ON "
      "PJ.[Customer_Supplier_Contact_Legal_Entity_Id]=LE.[Id]\r\n"
      "WHERE PJ.[Company]='*company*' AND *filterextra*\r\nORDER BY [Proj_Desc]");
  tabProjects.Caption = "Proyecto";
  btnFilterProject.Caption = "Filtra Tareas";
  btnFilterProject.OnClick = [this] { btnFilterProjectJQButtonOptionsClick(); };
  gridProjects.Source = &projectRows;
  gridProjects.Columns = {
      {"Proj_Desc", "Proyecto"}, {"Contact_Name", "Contacto"}, {"Id", "Id", 80}};
  // Applies to Id, which must therefore stay the last column; OpenProjects has no search mapping
  // for it.
  gridProjects.Columns.back().Searchable = false;
  // The project statement has a fixed ORDER BY, so a sort chosen in the grid would have no place
  // to go.
  for (auto& c : gridProjects.Columns) c.Sortable = false;
  projectRows.OnQuery = [this](const GridQuery& q) { gridDataQueryProviderSearchSQL(q); };
}

void TfrmProjectsTasksQuery::IWAppFormRender() {
  // Must be read before the base render, which may start the query. If the query still hasn't
  // started afterwards, the method returns and a later render tries again.
  const bool first = !KVRFormQuery.Started();
  TfrmMasterDataQueryOf::IWAppFormRender();
  if (!first || !KVRFormQuery.Started()) return;
  // The list only serves to pick a task: the projects come first.
  tabPager.ShowPage(tabProjects);
  OpenProjects({});
}

void TfrmProjectsTasksQuery::OpenProjects(const GridQuery& q) {
  if (!KVRUserSession) return;
  TKVRSQLParams values;
  // Only conditions on the project list's own columns apply to it.
  std::string condition = BoundGridSearch(
      q, {{"Proj_Desc", "PJ.[Description]"}, {"Contact_Name", "LE.[Name]"}}, values);
  // Without a condition the statement would end its WHERE in a bare AND; 1=1 keeps all the
  // company's projects.
  if (condition.empty()) condition = "1=1";
  std::string sql = sqlProjects.TextString();
  const std::string macro = "*filterextra*";
  // The macro must be present in sqlProjects: otherwise find gives npos and replace throws
  // std::out_of_range.
  sql.replace(sql.find(macro), macro.size(), condition);
  const std::string status =
      KVRUserSession->OpenDataset(&datasetProjects, sql, "", "", Name() + ":projects", values);
  if (status.rfind("OK", 0) != 0) JQNotificationNoty.ShowError(status);
  projectRows.Reload();
}

void TfrmProjectsTasksQuery::gridDataQueryProviderSearchSQL(const GridQuery& q) {
  TfrmMasterDataQueryOf::gridDataQueryProviderSearchSQL(q);
  OpenProjects(q);
}

void TfrmProjectsTasksQuery::btnFilterProjectJQButtonOptionsClick() {
  const std::string id = gridProjects.SelectedKey;
  // A search may have reopened the project list since the row was selected, so the key is looked
  // up again before it is used.
  if (id.empty() || !datasetProjects.Active() || !datasetProjects.Locate("Id", {id})) return;
  // The filter and its value are replaced as a pair, one value for the one question mark. Choosing
  // project 7 and then 9 leaves a filter on 9 alone.
  KVRFormQuery.QueryFilter.SetText("TK.[Company]='*company*' AND PJ.[Id]=?");
  KVRFormQuery.QueryFilterValues = {id};
  KVRFormQuery.OpenDatasets();
  if (dataset0.Active()) dataset0.First();
  rows.Reload();
  tabPager.ShowPage(tabDataGrid);
}

}  // namespace kvr
