#include "masterdata/formItemsAliasEdit.h"

namespace kvr {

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
  dsItems.SetDataSet(&datasetItems);
  dsContacts.SetDataSet(&datasetContacts);
  auto& items = KVRFormEdit.ExtraDatasets.Add();
  items.Datasource = &dsItems;
  items.MasterDatasource = &ds1;
  items.MasterDataField = "Item_Id";
  items.SQL.SetText(
      "SELECT [Item_Number], [Description], [Id], CONCAT_WS(' | ', [Item_Number], [Description]) "
      "AS [ItemDesc]\r\n"
      "FROM *database*.[items]\r\nWHERE *filter*\r\nORDER BY [Description]");
  items.Filter.SetText(
      "[Company]='*company*' AND ([Item_Number] LIKE '%*keywords*%' OR [Description] LIKE "
      "'%*keywords*%')");
  items.FilterCurRec.SetText("[Company]='*company*' AND [Id]='*masterdataid*'");
  auto& partners = KVRFormEdit.ExtraDatasets.Add();
  partners.Datasource = &dsContacts;
  partners.MasterDatasource = &ds1;
  partners.MasterDataField = "Contact_Legal_Entity_Id";
  partners.SQL.SetText(
      "SELECT [Code], [Name], [Id], [Tax_Id], CONCAT_WS(' | ', [Tax_Id], [Code], [Name]) AS "
      "[ContactDesc]\r\n"
      "FROM *database*.[contacts_legal_entities]\r\nWHERE *filter*\r\nORDER BY [Name]");
  partners.Filter.SetText(
      "[Company]='*company*' AND ([Code] LIKE '%*keywords*%' OR [Tax_Id] LIKE '%*keywords*%' OR "
      "[Name] LIKE '%*keywords*%')");
  partners.FilterCurRec.SetText("[Company]='*company*' AND [Id]='*masterdataid*'");

  BindDropDown(grpCatalogue, "ddwItem_Id", "Item_Id", "Producto / Servicio", dsItems, "Id",
               "ItemDesc");
  BindEdit(grpCatalogue, "ediAlias_Number", "Alias_Number", "Código Alias").MaxLength = 60;
  BindEdit(grpCatalogue, "ediAlias_Description", "Alias_Description", "Descripción Alias")
      .MaxLength = 80;
  BindDropDown(grpCatalogue, "ddwContact_Legal_Entity_Id", "Contact_Legal_Entity_Id", "Contacto",
               dsContacts, "Id", "ContactDesc");
}

}  // namespace kvr
