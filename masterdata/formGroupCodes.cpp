/*
 * Declares the group_codes catalogue that the list and the edit form share, and gives the list its
 * own statement, in which the company, filter and order are placeholders.
 */
#include "masterdata/formGroupCodes.h"

namespace kvr {

const TKVRMasterDataPair kGroupCodesPair{
    .QueryClass = "TfrmGroupCodesQuery",
    .EditClass = "TfrmGroupCodesEdit",
    .Catalogue = {.Table = "group_codes",
                  .Scope = TKVRCatalogueScope::Company,
                  .ListCaption = "Códigos de Grupo",
                  .Columns = {{"Item", "Código de Grupo"}},
                  .FastFilter = "Item",
                  .Order = "*orderby*",
                  .FormMode = TQueryFormMode::kvrEditANDSelectForm,
                  .CurrentIdDataFieldDescription = "Item",
                  .TabCaption = "Código de Grupo",
                  .GroupCaption = "Código de Grupo",
                  .Fields = {{"Item", "Código de Grupo", TKVRCatalogueFieldKind::Edit, 120}}}};

TfrmGroupCodesQuery::TfrmGroupCodesQuery(web::TIWApplication& app) : TfrmMasterDataQueryOf(app) {
  KVRFormQuery.QuerySQL.SetText(
      "SELECT [Item], [Id]\r\nFROM *database*.[group_codes]\r\nWHERE [Company]='*company*' AND "
      "*filter*\r\n"
      "ORDER BY *orderby*");
  // A condition that holds for every row, so the AND before *filter* stays valid SQL and the list
  // shows all of the company's codes until an opener sets a kind.
  KVRFormQuery.QueryFilter.SetText("1=1");
}

}  // namespace kvr
