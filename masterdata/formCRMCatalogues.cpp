/*
 * Describes the two customer-relationship catalogues purely as constant data: the form templates
 * named in the header take each pair as their argument, so one edit here changes both the list and
 * the editor of that catalogue.
 */
#include "masterdata/formCRMCatalogues.h"

namespace kvr {

// The scope spans all companies, so a priority renamed from one company is renamed for the others
// as well.
const TKVRMasterDataPair kActivitiesPrioritiesPair{
    .QueryClass = "TfrmActivitiesPrioritiesQuery",
    .EditClass = "TfrmActivitiesPrioritiesEdit",
    .Catalogue = {.Table = "activities_priorities",
                  .Scope = TKVRCatalogueScope::AllCompanies,
                  .ListCaption = "Prioridades",
                  .Columns = {{"Description", "Descripción"}},
                  .FastFilter = "Description",
                  .Order = "*orderby*",
                  .CurrentIdDataFieldDescription = "Description",
                  .TabCaption = "Prioridad",
                  .GroupCaption = "Prioridad",
                  .Fields = {{"Description", "Descripción", TKVRCatalogueFieldKind::Edit, 80}}}};

// Unlike the priorities, these rows belong to one company, and the form mode is set so that the
// list serves both for editing and for selecting.
const TKVRMasterDataPair kSalesStagesPair{
    .QueryClass = "TfrmSalesStagesQuery",
    .EditClass = "TfrmSalesStagesEdit",
    .Catalogue = {.Table = "sales_stages",
                  .Scope = TKVRCatalogueScope::Company,
                  .ListCaption = "Etapas de Venta",
                  .Columns = {{"Description", "Descripción"}},
                  .FastFilter = "Description",
                  .Order = "*orderby*",
                  .FormMode = TQueryFormMode::kvrEditANDSelectForm,
                  .CurrentIdDataFieldDescription = "Description",
                  .TabCaption = "Etapa de Venta",
                  .GroupCaption = "Stage",
                  .Fields = {{"Description", "Descripción", TKVRCatalogueFieldKind::Edit, 80}}}};

}  // namespace kvr
