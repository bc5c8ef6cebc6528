// One item alias: the item and the partner chosen from drop-downs searched
// as the user types, the partner's code and description of the item.
#pragma once

#include "masterdata/KVRMasterDataKit.h"

namespace kvr {

extern const TKVRMasterDataPair kItemsAliasPair;

class TfrmItemsAliasEdit : public TfrmMasterDataEdit {
 public:
  explicit TfrmItemsAliasEdit(web::TIWApplication& app);

  // The drop-downs' lists: extra datasets 0 (items) and 1 (partners).
  TKVRQuery datasetItems{"datasetItems"};
  TDataSource dsItems{"dsItems"};
  TKVRQuery datasetContacts{"datasetContacts"};
  TDataSource dsContacts{"dsContacts"};
};

}  // namespace kvr
