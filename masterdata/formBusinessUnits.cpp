#include "masterdata/formBusinessUnits.h"

#include <stdexcept>

#include "core/KVR.DBDriver.h"
#include "core/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "masterdata/KVRLedgerMasterDataForms.h"

namespace kvr {

using namespace web;

namespace {

using K = TKVRCatalogueFieldKind;

bool Editing(const TDataSet& ds) {
  return ds.State() == TDataSetState::dsEdit || ds.State() == TDataSetState::dsInsert;
}

std::string Text(const TDataSet& ds, const std::string& field) {
  const TField* f = ds.Active() ? ds.FindField(field) : nullptr;
  return f && !f->IsNull() ? f->AsString() : std::string();
}

// The one row of a pick table, emptied for the next choice.
void ClearPick(TKVRMemTable& t) {
  if (!t.Active()) t.Open();
  t.EmptyTable();
  t.Append();
  t.Post();
}

std::string Picked(TKVRMemTable& t) {
  if (!t.Active()) return {};
  if (Editing(t)) t.Post();
  return Text(t, "BU_Id");
}

void DeclarePick(TKVRMemTable& t, TDataSource& s) {
  t.AddField("BU_Id", TFieldType::ftString, 10);
  t.AddField("BU_Description", TFieldType::ftString, 120);
  t.AddField("Legal_Entity_Id", TFieldType::ftString, 10);
  t.AddField("Legal_Entity_Description", TFieldType::ftString, 120);
  s.SetDataSet(&t);
}

// A link grid without buttons of its own.
void LinkGrid(TIWGrid& grid, TKVRDatasetRowSource& rows, const char* field, const char* caption) {
  grid.Source = &rows;
  grid.ShowSearch = false;
  grid.Buttons.clear();
  grid.Columns = {{field, caption, 250}};
  for (auto& c : grid.Columns) c.Sortable = c.Searchable = false;
}

}  // namespace

const TKVRMasterDataPair kBusinessUnitsPair{
    .QueryClass = "TfrmBusinessUnitsQuery",
    .EditClass = "TfrmBusinessUnitsEdit",
    .Catalogue = {.Table = "business_units",
                  .Scope = TKVRCatalogueScope::Company,
                  .ListCaption = "Unidades de Negocio",
                  .Columns = {{"Code", "Código"}, {"Name", "Nombre"}},
                  .FastFilter = "Name",
                  .Order = "[Name]",
                  .Limit = true,
                  .FormMode = TQueryFormMode::kvrEditANDSelectForm,
                  .CurrentIdDataFieldDescription = "Name",
                  .TabCaption = "Unidad de Negocio",
                  .GroupCaption = "Unidad de Negocio",
                  .Fields = {{"Code", "Código", K::Edit, 10},
                             {"Name", "Nombre", K::Edit, 120},
                             {"email", "eMail", K::Edit, 200},
                             {"Phone1", "Tel. 1", K::Edit, 20},
                             {"Phone2", "Tel. 2", K::Edit, 20},
                             {"Phone_Other", "Otro Tel.", K::Edit, 20},
                             {"InActive", "Inactivo", K::CheckBox},
                             {"Street", "Calle", K::Edit, 120, "Domicilio"},
                             {"External_Number", "No. Exterior", K::Edit, 15, "Domicilio"},
                             {"Internal_Number", "No. Interior", K::Edit, 15, "Domicilio"},
                             {"District", "Colonia", K::Edit, 60, "Domicilio"},
                             {"Place", "Deleg/Mpio", K::Edit, 60, "Domicilio"},
                             {"Reference", "Referencia", K::Edit, 60, "Domicilio"},
                             {"Town", "Ciudad", K::Edit, 60, "Domicilio"},
                             {"State", "Estado", K::Edit, 25, "Domicilio"},
                             {"Country", "País", K::Edit, 25, "Domicilio"},
                             {"Zip_Code", "C.P.", K::Edit, 10, "Domicilio"},
                             {"Notes", "Notas", K::Memo, 0, "Notas"}}},
    .Mirror = {.Type = "4", .AuxiliaryField = "", .DescriptionField = "Name"}};

std::string BusinessUnitsVisibilityFilter(const TKVRUserSession& s) {
  const std::string company = "[Company]='*company*'";
  if (s.IsAdministrator()) return company;
  if (s.ParametersEntityRead("Security", "user_business_unit_only", "off") != "on") return company;
  // Only the units granted to one of the user's security groups.
  return company +
         " AND [Id] IN (SELECT [Business_Unit_Id] FROM *database*.[security_group_business_units] "
         "WHERE [Group_Id] IN (SELECT [Group_Id] FROM *database*.[security_user_groups] WHERE "
         "[User_Id]='*userid*'))";
}

TfrmBusinessUnitsQuery::TfrmBusinessUnitsQuery(TIWApplication& app) : TfrmMasterDataQueryOf(app) {}

void TfrmBusinessUnitsQuery::IWAppFormRender() {
  if (KVRUserSession) {
    std::string filter = BusinessUnitsVisibilityFilter(*KVRUserSession);
    // A picker's own condition joins the list's filter once it started.
    if (auto* picker = KVRFormQuery.LinkQueryListSelect; picker && KVRFormQuery.Started())
      if (const auto cond = picker->FilterCondition(); !cond.empty()) filter += " AND " + cond;
    KVRFormQuery.QueryFilter.SetText(filter);
  }
  TfrmMasterDataQueryOf::IWAppFormRender();
}

TfrmBusinessUnitsEdit::TfrmBusinessUnitsEdit(TIWApplication& app)
    : TfrmMasterDataEdit(app, kBusinessUnitsPair),
      tabSectors(AddTab("tabSectors", "Sectores")),
      gridSectors(Add<TIWGrid>("gridSectors", &tabSectors)),
      selectPeople(Add<TKVRIWButtonListSelect>("selectPeople", &tabSectors)) {
  // The lists in their fixed order: group codes, certificates, the sector
  // pick row, the unit's sectors, series.
  DeclareGroupCodes("BuUn");
  auto& invoicing = AddGroup(tabCatalogue, "grpFacturacion", "Facturación");
  AddDropDownList(
      *this, datasetCertificates, dsCertificates,
      "SELECT [Number], [ValidFrom], [ValidTo], [Type], [Company], [Id], CONCAT_WS(' | ', "
      "[Type], [Number], [ValidFrom], [ValidTo]) AS [CertificateDesc] FROM "
      "*database*.[certificates] WHERE *filter*",
      "[Company]='*company*' AND ([Number] LIKE '%*keywords*%' OR [ValidFrom] LIKE "
      "'%*keywords*%' OR [ValidTo] LIKE '%*keywords*%')",
      "[Company]='*company*' AND [Id]='*masterdataid*'", "Certificate_Id");
  DeclarePick(datasetPick, dsPick);
  KVRFormEdit.ExtraDatasets.Add().Datasource = &dsPick;
  dsSectors.SetDataSet(&datasetSectors);
  auto& sectors = KVRFormEdit.ExtraDatasets.Add();
  sectors.Datasource = &dsSectors;
  sectors.SQL.SetText(
      "SELECT [sectors].[Description], [sectors_link_business_units].[Sector_Id], "
      "[sectors_link_business_units].[Id] FROM *database*.[sectors_link_business_units] LEFT JOIN "
      "*database*.[sectors] ON [sectors].[Id]=[sectors_link_business_units].[Sector_Id] WHERE "
      "[sectors_link_business_units].[Business_Unit_Id]='*currentid*' ORDER BY "
      "[sectors].[Description]");
  AddDropDownList(*this, datasetSeries, dsSeries,
                  "SELECT [Serie], [Next_Number], [Id] FROM *database*.[series] WHERE *filter*",
                  "[Company]='*company*' AND ([Serie] LIKE '%*keywords*%' OR [Next_Number] LIKE "
                  "'%*keywords*%')",
                  "[Company]='*company*' AND [Id]='*masterdataid*'", "Serie");
  BindDropDown(invoicing, "ddwCertificate", "Certificate_Id", "Certificado", dsCertificates, "Id",
               "CertificateDesc");
  BindDropDown(invoicing, "ddwSerie", "Serie", "Serie", dsSeries, "Id", "Serie");

  auto& user = AddTab("tabUserFields", "Campos de Usuario");
  for (int n = 1; n <= 10; ++n)
    BindEdit(user, "ediUser_Field" + std::to_string(n), "User_Field" + std::to_string(n),
             "Campo " + std::to_string(n))
        .MaxLength = 80;
  for (int n = 1; n <= 10; ++n) {
    AddGroupCodeDropDown(user, n, "Grupo " + std::to_string(n));
    AddGroupCodeCatalogButton(user, n).Caption = "Abrir Catálogo";
  }
  for (int n = 1; n <= 4; ++n)
    BindDate(user, "datUser_Date" + std::to_string(n), "User_Date" + std::to_string(n),
             "Fecha " + std::to_string(n));

  LinkGrid(gridSectors, sectorRows, "Description", "Sector");
  selectPeople.SetDataSource(&dsPick);
  selectPeople.DataField = "BU_Id";
  selectPeople.DataFieldDescription = "BU_Description";
  selectPeople.FormQueryFieldDescription = "Description";
  selectPeople.KVRUserSession = KVRUserSession;
  selectPeople.OnClick = [this] { selectPeopleClick(); };
  selectPeople.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { selectPeopleAfterSelect(); };
  WritingButton(selectPeople);

  AddDeleteProbe({"Ventas/Compras", "purchases_sales_master", "Business_Unit_Id"});
  AddDeleteProbe({"Ventas/Compras", "purchases_sales_detail", "Auxiliary_Business_Unit_Id"});
  AddDeleteProbe({"Pólizas", "gl_journals_detail", "Business_Unit"});
}

void TfrmBusinessUnitsEdit::FirstRender() {
  TfrmMasterDataEdit::FirstRender();
  sectorRows.Reload();
}

void TfrmBusinessUnitsEdit::selectPeopleClick() {
  // The unit must be stored before a sector names it.
  if (Editing(dataset1)) {
    const std::string status = PostOrDrop();
    if (status != "OK") throw std::runtime_error(status);
  }
  ClearPick(datasetPick);
  AssignShowQueryAndSelectForm(selectPeople, "TfrmSectorsQuery");
}

void TfrmBusinessUnitsEdit::selectPeopleAfterSelect() {
  if (!KVRUserSession || !dataset1.Active()) return;
  std::string company = Text(dataset1, "Company");
  if (company.empty()) company = KVRUserSession->CompanyId();
  AddSectorLink(*KVRUserSession, Picked(datasetPick), Text(dataset1, "Id"), company);
  KVRFormEdit.RefreshExtraDataset(3);
  sectorRows.Reload();
}

TfrmSectorsEdit::TfrmSectorsEdit(TIWApplication& app)
    : TfrmMasterDataEdit(app, kSectorsPair),
      tabBusinessUnits(AddTab("tabBusinessUnits", "Unidades de Negocio")),
      gridBusinessUnits(Add<TIWGrid>("gridBusinessUnits", &tabBusinessUnits)),
      selectPeople(Add<TKVRIWButtonListSelect>("selectPeople", &tabBusinessUnits)) {
  DeclarePick(datasetPick, dsPick);
  KVRFormEdit.ExtraDatasets.Add().Datasource = &dsPick;
  dsUnits.SetDataSet(&datasetUnits);
  auto& units = KVRFormEdit.ExtraDatasets.Add();
  units.Datasource = &dsUnits;
  units.SQL.SetText(
      "SELECT [business_units].[Name], [sectors_link_business_units].[Sector_Id], "
      "[sectors_link_business_units].[Id] FROM *database*.[sectors_link_business_units] LEFT JOIN "
      "*database*.[business_units] ON [business_units].[Id]="
      "[sectors_link_business_units].[Business_Unit_Id] WHERE "
      "[sectors_link_business_units].[Sector_Id]='*currentid*' ORDER BY [business_units].[Name]");
  LinkGrid(gridBusinessUnits, unitRows, "Name", "Unidad de Negocio");
  selectPeople.SetDataSource(&dsPick);
  selectPeople.DataField = "BU_Id";
  selectPeople.DataFieldDescription = "BU_Description";
  selectPeople.FormQueryFieldDescription = "Name";
  selectPeople.KVRUserSession = KVRUserSession;
  selectPeople.OnClick = [this] { selectPeopleClick(); };
  selectPeople.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) { selectPeopleAfterSelect(); };
  WritingButton(selectPeople);
}

void TfrmSectorsEdit::FirstRender() {
  TfrmMasterDataEdit::FirstRender();
  unitRows.Reload();
}

void TfrmSectorsEdit::selectPeopleClick() {
  if (Editing(dataset1)) {
    const std::string status = PostOrDrop();
    if (status != "OK") throw std::runtime_error(status);
  }
  ClearPick(datasetPick);
  AssignShowQueryAndSelectForm(selectPeople, "TfrmBusinessUnitsQuery");
}

void TfrmSectorsEdit::selectPeopleAfterSelect() {
  if (!KVRUserSession || !dataset1.Active()) return;
  std::string company = Text(dataset1, "Company");
  if (company.empty()) company = KVRUserSession->CompanyId();
  AddSectorLink(*KVRUserSession, Text(dataset1, "Id"), Picked(datasetPick), company);
  KVRFormEdit.RefreshExtraDataset(1);
  unitRows.Reload();
}

}  // namespace kvr
