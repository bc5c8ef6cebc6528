// Inventory batches of the company: a batch code with its customs document
// number, user fields, group codes of the families "BuUn01" .. "BuUn10" and
// dates. Transaction lines, the kardex and document lines name a batch by
// their Stock_Batch, and a batch they name is not deleted.
#pragma once

#include "masterdata/KVRMasterDataKit.h"

namespace kvr {

extern const TKVRMasterDataPair kInventoriesBatchesPair;

class TfrmInventoriesBatchesEdit : public TfrmMasterDataEdit {
 public:
  explicit TfrmInventoriesBatchesEdit(web::TIWApplication& app);
};

using TfrmInventoriesBatchesQuery =
    TfrmMasterDataQueryOf<kInventoriesBatchesPair, TfrmInventoriesBatchesEdit>;

}  // namespace kvr
