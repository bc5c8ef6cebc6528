/*
 * Describes the sales opportunity catalogue and builds its edit form. The pair's own fields fill
 * the main tab; the constructor adds a forecast group with the stage picker and a second tab with
 * a grid of linked resources. LinksOpen reads the links into datasetLinks and linkRows feeds them
 * to the grid. It runs after the base form's first render and again after each link selection, so
 * the grid follows the record.
 */
#include "masterdata/formSalesOpportunities.h"

#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "masterdata/KVRProjectsMasterDataForms.h"

namespace kvr {

using namespace web;

const TKVRMasterDataPair kSalesOpportunitiesPair{
    .QueryClass = "TfrmSalesOpportunitiesQuery",
    .EditClass = "TfrmSalesOpportunitiesEdit",
    .Catalogue = {.Table = "sales_opportunities",
                  .Scope = TKVRCatalogueScope::AllCompanies,
                  .ListCaption = "Oportunidades de Venta",
                  .Columns = {{"Description", "Descripción"}},
                  .FastFilter = "Description",
                  .Order = "*orderby*",
                  .CurrentIdDataFieldDescription = "Description",
                  .TabCaption = "Oportunidad de Venta",
                  .GroupCaption = "Oportunidad",
                  .Fields = {{"Description", "Descripción", TKVRCatalogueFieldKind::Edit, 80},
                             {"Products_Services", "Products", TKVRCatalogueFieldKind::Memo},
                             {"Notes", "Notas", TKVRCatalogueFieldKind::Memo},
                             {"Action_Plan", "Action Plan", TKVRCatalogueFieldKind::Memo},
                             {"Competitors", "Competitors", TKVRCatalogueFieldKind::Memo}}}};

TfrmSalesOpportunitiesEdit::TfrmSalesOpportunitiesEdit(TIWApplication& app)
    : TfrmMasterDataEdit(app, kSalesOpportunitiesPair),
      gridLinks(Add<TIWGrid>("gridLinks", &AddTab("tabLinks", "Recursos"))) {
  auto& forecast = AddGroup(tabCatalogue, "grpForecast", "Pronosticos de Venta");
  AddLabel({"Stage_Description", 80, "Stage", "sales_stages", TKVRCatalogueScope::AllCompanies});
  BindLabel(forecast, "txtStage", "Stage_Description", "Etapa");
  AddPicker(forecast, "selectStage", "TfrmSalesStagesQuery", "Stage");
  BindNumber(forecast, "numForcast_Units", "Forcast_Units", "Forecast Units");
  BindNumber(forecast, "numForcast_Amount", "Forcast_Amount", "Forecast Amount");
  BindText(forecast, "txtForcast_Close_Date", "Forcast_Close_Date", "Forecast Close Date");

  DeclareLinks("sales_opportunities_links", "Sales_Opportunities_Id");
  auto* links = gridLinks.Parent();
  for (const auto& [name, kind] : {std::pair{"linkPeople", TKVRLinkKind::Person},
                                   std::pair{"linkEntities", TKVRLinkKind::Entity},
                                   std::pair{"linkTags", TKVRLinkKind::Tag}}) {
    auto& b = AddLinkButton(*links, name, kind);
    // The button may come back with a handler already set, so that handler is kept and called
    // first; the reload after it then shows its result. Assigning without this call would drop it.
    auto added = b.OnAfterSelect;
    b.OnAfterSelect = [this, added](formquery::TKVRIWFormQuery& q) {
      if (added) added(q);
      LinksOpen();
    };
  }
  gridLinks.Source = &linkRows;
  gridLinks.ShowSearch = false;
  gridLinks.Columns = {{"Link_Source_Image", "", 40}, {"LinkTo", "Recurso"}};
  // Set after the assignment above, which replaces the whole column list and would wipe an earlier
  // ImageFor.
  gridLinks.Columns[0].ImageFor = GridImage;
}

void TfrmSalesOpportunitiesEdit::FirstRender() {
  TfrmMasterDataEdit::FirstRender();
  LinksOpen();
}

void TfrmSalesOpportunitiesEdit::LinksOpen() {
  // Without a session or an open record there is no Id to look links up by, and the grid stays as
  // it was.
  if (!KVRUserSession || !dataset1.Active()) return;
  const TField* f = dataset1.FindField("Id");
  const std::string id = f && !f->IsNull() ? f->AsString() : "";
  // The id goes in three times, once per parameter; a null Id goes in as empty text. If the
  // parameters of LinksListSQL change, this list must change with them.
  const std::string status = KVRUserSession->OpenDataset(
      &datasetLinks, LinksListSQL("sales_opportunities_links", "Sales_Opportunities_Id"), "", "",
      Name() + "_Links", {id, id, id});
  // A status that does not begin with OK is logged only, and the rows are reloaded all the same.
  if (status.rfind("OK", 0) != 0) KVRUserSession->LogErrors.push_back(Name() + "_Links: " + status);
  linkRows.Reload();
}

}  // namespace kvr
