/*
 * Builds the list and edit screens for cost centers, which may point to a project. The record
 * holds the project's key; contact and business unit are looked up through that project and shown
 * from dataset1Labels. FillCostCenterLabels does this after the first render and again when the
 * project changes. The list gets the project's description from a join in its own SQL,
 * independently of those labels.
 */
#include "masterdata/formCostCenters.h"

#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "masterdata/formProjectsQuery.h"

namespace kvr {

using namespace web;

namespace {

// "Code - Name", or the name alone without a code.
std::string Coded(const std::string& code, const std::string& name) {
  // "A1" and "Plant" give "A1 - Plant"; two empty parts give an empty text, so the label stays
  // blank.
  return code.empty() ? name : code + " - " + name;
}

}  // namespace

const TKVRMasterDataPair kCostCentersPair{
    .QueryClass = "TfrmCostCentersQuery",
    .EditClass = "TfrmCostCentersEdit",
    .Catalogue = {.Table = "cost_centers",
                  .Scope = TKVRCatalogueScope::Company,
                  .ListCaption = "Centro de Costos",
                  .Columns = {{"Code", "Código"},
                              {"Description", "Descripción"},
                              {"Notes", "Notas"},
                              {"Budget", "Presupuesto"},
                              {"Budget_Orders", "Presupuesto PO"},
                              {"Project_Description", "Proyecto"}},
                  .Order = "*orderby*",
                  .Limit = true,
                  .CurrentIdDataFieldDescription = "Description",
                  .TabCaption = "Centro de Costos",
                  .GroupCaption = "Centro de Costos",
                  .Fields = {{"Description", "Descripción", TKVRCatalogueFieldKind::Edit, 80},
                             {"Notes", "Notas", TKVRCatalogueFieldKind::Memo},
                             {"Code", "Código", TKVRCatalogueFieldKind::Edit, 10},
                             {"Budget", "Presupuesto", TKVRCatalogueFieldKind::Number},
                             {"Budget_Orders", "Presup. PO", TKVRCatalogueFieldKind::Text}}},
    .Mirror = {.Type = "7", .AuxiliaryField = "Code", .DescriptionField = "Description"},
    .FirstOrder = "CC.[Description]"};

TfrmCostCentersEdit::TfrmCostCentersEdit(TIWApplication& app)
    : TfrmMasterDataEdit(app, kCostCentersPair) {
  DeclareGroupCodes("CostC");
  dsProjects.SetDataSet(&datasetProjects);
  auto& projects = KVRFormEdit.ExtraDatasets.Add();
  projects.Datasource = &dsProjects;
  projects.MasterDatasource = &ds1;
  projects.MasterDataField = "Project_Id";
  // CONCAT_WS skips NULL parts: code P1 and description North give "P1 | North", a NULL code gives
  // just "North". The alias must match the ProjectDesc passed to BindDropDown.
  projects.SQL.SetText(
      "SELECT [Code], [Description], [Id], CONCAT_WS(' | ', [Code], [Description]) AS "
      "[ProjectDesc]\r\nFROM *database*.[projects]\r\nWHERE *filter*\r\nORDER BY [Description]");
  // Typing "nor" gives LIKE '%nor%'; no text gives '%%', which matches any non-NULL value. The
  // parentheses keep the company condition in force for both halves of the OR.
  projects.Filter.SetText(
      "[Company]='*company*' AND ([Code] LIKE '%*keywords*%' OR [Description] LIKE "
      "'%*keywords*%')");
  // Finds the record's project by Id alone, so the stored choice does not depend on the typed
  // keywords.
  projects.FilterCurRec.SetText("[Company]='*company*' AND [Id]='*masterdataid*'");

  auto& group = AddGroup(tabCatalogue, "grpProject", "Proyecto");
  auto& project =
      BindDropDown(group, "ddwProject", "Project_Id", "Proyecto", dsProjects, "Id", "ProjectDesc");
  // A handler already set on the drop-down is kept and called first; a plain assignment would lose
  // it.
  auto previous = project.OnChange;
  project.OnChange = [this, previous] {
    if (previous) previous();
    ddwCurrencyJQDropDownOptionsChange();
  };
  auto& catalog = Add<TIWButton>("btnCatalogProject", &group);
  catalog.Icon = "list-ul";
  catalog.Hint = "Abrir Catálogo";
  catalog.OnClick = [this] { btnCatalogProjectJQButtonOptionsClick(); };
  // FillCostCenterLabels looks these fields up by name, so a rename has to be made in both places.
  dataset1Labels.AddField("Project_Description", TFieldType::ftString, 150);
  dataset1Labels.AddField("Contact_Name", TFieldType::ftString, 150);
  dataset1Labels.AddField("BU_Name", TFieldType::ftString, 150);
  BindLabel(group, "txtContact_Name", "Contact_Name", "Contacto");
  BindLabel(group, "txtBU_Name", "BU_Name", "U. Negocio");

  auto& tab = AddTab("tabUserFields", "Campos de Usuario");
  auto& fields = AddGroup(tab, "grpUserFields", "Campos de Usuario");
  for (int n = 1; n <= 10; ++n)
    BindEdit(fields, "ediUser_Field" + std::to_string(n), "User_Field" + std::to_string(n),
             "Campo " + std::to_string(n))
        .MaxLength = 80;
  auto& codes = AddGroup(tab, "grpGroupCodes", "Códigos de Grupo");
  for (int n = 1; n <= 10; ++n) {
    AddGroupCodeDropDown(codes, n, "Group Code " + std::to_string(n));
    AddGroupCodeCatalogButton(codes, n).Hint = "Abrir Catálogo";
  }
  auto& dates = AddGroup(tab, "grpUserDates", "Fechas de Usuario");
  for (int n = 1; n <= 6; ++n)
    BindDate(dates, "datUser_Date" + std::to_string(n), "User_Date" + std::to_string(n),
             "Fecha " + std::to_string(n));
}

void TfrmCostCentersEdit::FirstRender() {
  TfrmMasterDataEdit::FirstRender();
  FillCostCenterLabels();
}

void TfrmCostCentersEdit::ddwCurrencyJQDropDownOptionsChange() { FillCostCenterLabels(); }

void TfrmCostCentersEdit::btnCatalogProjectJQButtonOptionsClick() {
  OpenNewForm(App().CreateForm<TfrmProjectsQuery>(), false);
}

// Follows the project to its contact and unit and rewrites all three labels. The texts start
// empty, so a removed project or failed lookup blanks the old label. Project P1 / North with
// contact C01 / Acme and no unit gives "P1 - North", "C01 - Acme" and an empty unit.
void TfrmCostCentersEdit::FillCostCenterLabels() {
  if (!KVRUserSession) return;
  std::string project, contact, unit;
  auto row = [this](TKVRQuery& q, const char* table, const std::string& id) {
    if (id.empty()) return false;
    const std::string status = KVRUserSession->OpenDataset(
        &q, std::string("SELECT * FROM *database*.[") + table + "] WHERE [Company]=? AND [Id]=?",
        "", "", Name() + " Labels", {KVRUserSession->CompanyId(), id});
    // True only with an OK status and a row present; the callers read fields from the query only
    // after that.
    return status.rfind("OK", 0) == 0 && !q.IsEmpty();
  };
  TKVRQuery pj("Project"), le("Contact"), bu("Unit");
  // Active() is tested before Project_Id is read. Both further keys come from the row in pj, so
  // each table has its own query object.
  if (dataset1.Active() && row(pj, "projects", FieldText(dataset1, "Project_Id"))) {
    project = Coded(FieldText(pj, "Code"), FieldText(pj, "Description"));
    if (row(le, "contacts_legal_entities",
            FieldText(pj, "Customer_Supplier_Contact_Legal_Entity_Id")))
      contact = Coded(FieldText(le, "Code"), FieldText(le, "Name"));
    if (row(bu, "business_units", FieldText(pj, "Business_Unit_Id")))
      unit = Coded(FieldText(bu, "Code"), FieldText(bu, "Name"));
  }
  if (!dataset1Labels.Active()) dataset1Labels.Open();
  // Fields can be set only in edit or insert state. The single row is inserted the first time and
  // edited afterwards.
  if (dataset1Labels.State() != TDataSetState::dsEdit &&
      dataset1Labels.State() != TDataSetState::dsInsert) {
    if (dataset1Labels.IsEmpty())
      dataset1Labels.Insert();
    else
      dataset1Labels.Edit();
  }
  dataset1Labels.FieldByName("Project_Description").SetAsString(project);
  dataset1Labels.FieldByName("Contact_Name").SetAsString(contact);
  dataset1Labels.FieldByName("BU_Name").SetAsString(unit);
  dataset1Labels.Post();
}

TfrmCostCentersQuery::TfrmCostCentersQuery(TIWApplication& app) : TfrmMasterDataQueryOf(app) {
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* CC.*, PJ.[Description] AS [Project_Description]\r\n"
      "FROM *database*.[cost_centers] CC\r\n"
      "LEFT JOIN *database*.[projects] PJ ON CC.[Project_Id]=PJ.[Id]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  // Company needs its prefix: projects has that column as well, and a bare name would be ambiguous
  // in the WHERE.
  KVRFormQuery.QueryFilter.SetText("CC.[Company]='*company*'");
  // Code and Description exist in both tables, so the expressions carry a prefix.
  // Project_Description is only an alias and maps to the real column behind it.
  SQLColumns = {{"Code", "CC.[Code]"},
                {"Description", "CC.[Description]"},
                {"Notes", "CC.[Notes]"},
                {"Budget", "CC.[Budget]"},
                {"Budget_Orders", "CC.[Budget_Orders]"},
                {"Project_Description", "PJ.[Description]"}};
}

}  // namespace kvr
