/*
 * Builds the editor of one item alias and the pair that ties it to its list. The constructor
 * prepares two searched lists, items and partners, then binds two drop-downs and two text boxes to
 * the record in ds1.
 */
#include "masterdata/formItemsAliasEdit.h"

#include <string>
#include <vector>

namespace kvr {

// Item_Number, Description and name are not columns of items_code_alias. They come from the joins
// in the TfrmItemsAliasQuery SELECT, so a renamed column there must be renamed here too.
const TKVRMasterDataPair kItemsAliasPair{
    .QueryClass = "TfrmItemsAliasQuery",
    .EditClass = "TfrmItemsAliasEdit",
    .Catalogue = {.Table = "items_code_alias",
                  .Scope = TKVRCatalogueScope::Company,
                  .ListCaption = "Alias Productos/Servicios",
                  .Columns = {{"Item_Number", "Número Producto"},
                              {"Description", "Descripción"},
                              {"Alias_Number", "Número Alias"},
                              {"Alias_Description", "Descripción Alias"},
                              {"name", "Contacto"}},
                  .FastFilter = "Description",
                  .Order = "*orderby*",
                  .Limit = true,
                  .CurrentIdDataFieldDescription = "Alias_Description",
                  .TabCaption = "Alias",
                  .GroupCaption = "Alias"}};

TfrmItemsAliasEdit::TfrmItemsAliasEdit(web::TIWApplication& app)
    : TfrmMasterDataEdit(app, kItemsAliasPair) {
  // A drop-down's list: the company's rows of `table` whose `searched`
  // columns hold the typed words; the record's own row by its key in `field`.
  auto list = [&](TKVRQuery& ds, TDataSource& source, const char* field, const std::string& columns,
                  const char* table, const std::string& order, std::vector<std::string> searched) {
    source.SetDataSet(&ds);
    auto& item = KVRFormEdit.ExtraDatasets.Add();
    item.Datasource = &source;
    item.MasterDatasource = &ds1;
    item.MasterDataField = field;
    item.SQL.SetText("SELECT " + columns + "\r\nFROM *database*.[" + table +
                     "]\r\nWHERE *filter*\r\nORDER BY " + order);
    // Joins one LIKE per searched column with OR: Item_Number and Description give "[Item_Number]
    // LIKE '%*keywords*%' OR [Description] LIKE '%*keywords*%'".
    std::string any;
    for (const auto& c : searched)
      any += (any.empty() ? "" : " OR ") + ("[" + c + "] LIKE '%*keywords*%'");
    // The parentheses matter: AND binds tighter than OR, so without them a match on the second
    // column would bring in rows of other companies.
    item.Filter.SetText("[Company]='*company*' AND (" + any + ")");
    // No keywords here, so the row the record already points to is found whatever was typed.
    item.FilterCurRec.SetText("[Company]='*company*' AND [Id]='*masterdataid*'");
  };
  // The order of these two calls gives items index 0 and partners index 1 in ExtraDatasets.
  list(datasetItems, dsItems, "Item_Id",
       "[Item_Number], [Description], [Id], CONCAT_WS(' | ', [Item_Number], [Description]) AS "
       "[ItemDesc]",
       "items", "[Description]", {"Item_Number", "Description"});
  // CONCAT_WS skips nulls, so a partner with a null Tax_Id reads "Code | Name" with no leading
  // bar.
  list(
      datasetContacts, dsContacts, "Contact_Legal_Entity_Id",
      "[Code], [Name], [Id], [Tax_Id], CONCAT_WS(' | ', [Tax_Id], [Code], [Name]) AS [ContactDesc]",
      "contacts_legal_entities", "[Name]", {"Code", "Tax_Id", "Name"});

  // The record keeps the Id while the user sees ItemDesc, the text computed in the list's SELECT;
  // both names must stay in that SELECT.
  BindDropDown(grpCatalogue, "ddwItem_Id", "Item_Id", "Producto / Servicio", dsItems, "Id",
               "ItemDesc");
  BindEdit(grpCatalogue, "ediAlias_Number", "Alias_Number", "Código Alias").MaxLength = 60;
  BindEdit(grpCatalogue, "ediAlias_Description", "Alias_Description", "Descripción Alias")
      .MaxLength = 80;
  BindDropDown(grpCatalogue, "ddwContact_Legal_Entity_Id", "Contact_Legal_Entity_Id", "Contacto",
               dsContacts, "Id", "ContactDesc");
}

}  // namespace kvr
