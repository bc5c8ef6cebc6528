// Items (products, services, non-inventory items): the list with five
// group codes and the stock over every warehouse, searched by its columns;
// the editor with prices, taxes, accounts, the SAT product key, the
// measurement and warehouses (their descriptions as labels), the stock per
// warehouse, tag links, the partners' aliases of the item, three pictures,
// the mirror into gl_auxiliaries (type "1") and the guard over documents
// and journals.
#pragma once

#include "masterdata/KVRMasterDataKit.h"

namespace kvr {

extern const TKVRMasterDataPair kItemsPair;

class TfrmItemsEdit : public TfrmMasterDataEdit {
 public:
  explicit TfrmItemsEdit(web::TIWApplication& app);

  TKVRQuery datasetStock{"datasetStock"};
  TDataSource dsStock{"dsStock"};
  TKVRDatasetRowSource stockRows{datasetStock, "Warehouse_Id"};
  TKVRQuery datasetTags{"datasetTags"};
  TDataSource dsTags{"dsTags"};
  TKVRDatasetRowSource tagRows{datasetTags, "Id"};
  TKVRQuery datasetAlias{"datasetAlias"};
  TDataSource dsAlias{"dsAlias"};
  TKVRDatasetRowSource aliasRows{datasetAlias, "Id"};
  // The alias being typed: the partner picked into it, the code and
  // description typed beside it.
  TKVRMemTable datasetAliasPick{"datasetAliasPick"};
  TDataSource dsAliasPick{"dsAliasPick"};

  web::TIWTabPage& tabStock;
  web::TIWGrid& gridStock;
  web::TIWTabPage& tabTags;
  web::TIWGrid& gridTags;
  web::TIWTabPage& tabAccounting;
  web::TIWTabPage& tabAlias;
  TKVRIWButtonListSelect& selectContact_Id;
  web::TIWEdit& ediAliasCode;
  web::TIWEdit& ediAliasDescription;
  web::TIWButton& btnInsertAliasItems;
  web::TIWButton& btnDeleteAliasItems;
  web::TIWGrid& gridAlias;
  web::TIWMessageBox& IWCGJQShowMessageDeleteAlias;
  web::TIWTabPage& tabPictures;
  web::TIWFileUpload& btnUploadFoto1;
  web::TIWFileUpload& btnUploadFoto2;
  web::TIWFileUpload& btnUploadFoto3;

  void btnInsertAliasItemsJQButtonOptionsClick();
  void btnDeleteAliasItemsJQButtonOptionsClick();

 protected:
  void FirstRender() override;

 private:
  void OpenDetails();
  std::string InsertAlias();
};

class TfrmItemsQuery : public TfrmMasterDataQueryOf<kItemsPair, TfrmItemsEdit> {
 public:
  explicit TfrmItemsQuery(web::TIWApplication& app);

 protected:
  // The grid's search over the list's own columns, the group codes as the
  // joined codes' Item.
  void gridDataQueryProviderSearchSQL(const web::GridQuery& q) override;
};

}  // namespace kvr
