/*
 * Describes the rates catalogue as data and adds one group to the edit form, where the item for
 * invoicing is picked and its description shown.
 */
#include "masterdata/formProjectsRates.h"

namespace kvr {

// Rate is a field of the edit form but not a list column, so the list shows and filters
// descriptions alone.
const TKVRMasterDataPair kProjectsRatesPair{
    .QueryClass = "TfrmProjectsRatesQuery",
    .EditClass = "TfrmProjectsRatesEdit",
    .Catalogue = {.Table = "projects_rates",
                  .Scope = TKVRCatalogueScope::Company,
                  .ListCaption = "Tarifas",
                  .Columns = {{"Description", "Descripción"}},
                  .FastFilter = "Description",
                  .Order = "*orderby*",
                  .FormMode = TQueryFormMode::kvrEditANDSelectForm,
                  .CurrentIdDataFieldDescription = "Description",
                  .TabCaption = "Tarifa",
                  .GroupCaption = "Tarifa",
                  .Fields = {{"Description", "Descripción", TKVRCatalogueFieldKind::Edit, 80},
                             {"Rate", "Tarifa", TKVRCatalogueFieldKind::Number}}}};

TfrmProjectsRatesEdit::TfrmProjectsRatesEdit(web::TIWApplication& app)
    : TfrmMasterDataEdit(app, kProjectsRatesPair) {
  auto& billing = AddGroup(tabCatalogue, "grpInvoice", "Facturación");
  // The label finds its items row through Invoice_Item_Id, the column the picker below fills.
  // BindLabel refers to it by the name Product, so rename both together.
  AddLabel(
      {"Product", 200, "Invoice_Item_Id", "items", TKVRCatalogueScope::Company, "Description"});
  BindLabel(billing, "txtProduct", "Product", "Producto");
  AddPicker(billing, "selectItem", "TfrmItemsQuery", "Invoice_Item_Id", "", "Description");
}

}  // namespace kvr
