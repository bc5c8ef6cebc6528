/*
 * Defines the business units catalogue with its list and edit forms, and the edit form for
 * sectors. Which units a user sees depends on BusinessUnitsVisibilityFilter, which the list form
 * calls when it renders and joins with a picker's own condition. Units and sectors are tied many
 * to many by rows of sectors_link_business_units, and the two edit forms show that one table from
 * opposite sides, so a change to it touches both statements.
 */
#include "masterdata/formBusinessUnits.h"

#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"

namespace kvr {

using namespace web;

namespace {
using K = TKVRCatalogueFieldKind;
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

// Starts from the company and narrows to granted units for non-administrators when the parameter
// reads exactly "on"; the default passed is "off". A user in no group then gets an empty list, as
// IN over no rows matches nothing. A unit granted through two groups is still listed once, because
// IN tests and does not join.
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
    // Built anew on each render, so a picker's condition is added once and does not pile up. It
    // has to be set before the base renders with it.
    std::string filter = BusinessUnitsVisibilityFilter(*KVRUserSession);
    // A picker's own condition joins the list's filter once it started.
    if (auto* picker = KVRFormQuery.LinkQueryListSelect; picker && KVRFormQuery.Started())
      if (const auto cond = picker->FilterCondition(); !cond.empty()) filter += " AND " + cond;
    KVRFormQuery.QueryFilter.SetText(filter);
  }
  TfrmMasterDataQueryOf::IWAppFormRender();
}

TfrmBusinessUnitsEdit::TfrmBusinessUnitsEdit(TIWApplication& app)
    : TfrmSectorLinksEdit(app, kBusinessUnitsPair) {
  // The lists in their fixed order: group codes, certificates, the sector
  // pick row, the unit's sectors, series.
  DeclareGroupCodes("BuUn");
  auto& invoicing = AddGroup(tabCatalogue, "grpFacturacion", "Facturación");
  // The first condition finds rows by typed keywords, the second finds one row by its Id. The
  // brackets around the OR parts keep the company test in force for all three; without them a
  // match on ValidTo alone would bring in other companies' certificates. CONCAT_WS drops a null
  // part with its bar, so a null ValidTo leaves no trailing one.
  AddDropDownList(
      *this, datasetCertificates, dsCertificates,
      "SELECT [Number], [ValidFrom], [ValidTo], [Type], [Company], [Id], CONCAT_WS(' | ', "
      "[Type], [Number], [ValidFrom], [ValidTo]) AS [CertificateDesc] FROM "
      "*database*.[certificates] WHERE *filter*",
      "[Company]='*company*' AND ([Number] LIKE '%*keywords*%' OR [ValidFrom] LIKE "
      "'%*keywords*%' OR [ValidTo] LIKE '%*keywords*%')",
      "[Company]='*company*' AND [Id]='*masterdataid*'", "Certificate_Id");
  // The selected Id is the link row's, while Sector_Id is the sector's. The left join keeps a link
  // whose sector no longer exists, with an empty description.
  DeclareSectorLinks(
      "tabSectors", "Sectores", "gridSectors",
      "SELECT [sectors].[Description], [sectors_link_business_units].[Sector_Id], "
      "[sectors_link_business_units].[Id] FROM *database*.[sectors_link_business_units] LEFT JOIN "
      "*database*.[sectors] ON [sectors].[Id]=[sectors_link_business_units].[Sector_Id] WHERE "
      "[sectors_link_business_units].[Business_Unit_Id]='*currentid*' ORDER BY "
      "[sectors].[Description]",
      "Description", "Sector", "TfrmSectorsQuery", "Description", true);
  AddDropDownList(*this, datasetSeries, dsSeries,
                  "SELECT [Serie], [Next_Number], [Id] FROM *database*.[series] WHERE *filter*",
                  "[Company]='*company*' AND ([Serie] LIKE '%*keywords*%' OR [Next_Number] LIKE "
                  "'%*keywords*%')",
                  "[Company]='*company*' AND [Id]='*masterdataid*'", "Serie");
  BindDropDown(invoicing, "ddwCertificate", "Certificate_Id", "Certificado", dsCertificates, "Id",
               "CertificateDesc");
  // Despite its name, the unit's Serie field takes the series row's Id; the text shown is that
  // row's Serie.
  BindDropDown(invoicing, "ddwSerie", "Serie", "Serie", dsSeries, "Id", "Serie");
  AddUserFieldsTab(4, "Abrir Catálogo");

  // The first two share a caption because a unit can be named in the master table or in the detail
  // table, under differently named columns.
  AddDeleteProbe({"Ventas/Compras", "purchases_sales_master", "Business_Unit_Id"});
  AddDeleteProbe({"Ventas/Compras", "purchases_sales_detail", "Auxiliary_Business_Unit_Id"});
  AddDeleteProbe({"Pólizas", "gl_journals_detail", "Business_Unit"});
}

// The same link table seen from the sector: *currentid* is matched with Sector_Id here, and the
// names come from business_units.
TfrmSectorsEdit::TfrmSectorsEdit(TIWApplication& app) : TfrmSectorLinksEdit(app, kSectorsPair) {
  DeclareSectorLinks(
      "tabBusinessUnits", "Unidades de Negocio", "gridBusinessUnits",
      "SELECT [business_units].[Name], [sectors_link_business_units].[Sector_Id], "
      "[sectors_link_business_units].[Id] FROM *database*.[sectors_link_business_units] LEFT JOIN "
      "*database*.[business_units] ON [business_units].[Id]="
      "[sectors_link_business_units].[Business_Unit_Id] WHERE "
      "[sectors_link_business_units].[Sector_Id]='*currentid*' ORDER BY [business_units].[Name]",
      "Name", "Unidad de Negocio", "TfrmBusinessUnitsQuery", "Name", false);
}

}  // namespace kvr
