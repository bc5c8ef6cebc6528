// The stock of one item by identification (serial numbers, customs
// documents) with what remains of each: a pick list without editor that
// the document editor opens in select mode for a line's stock record.
#pragma once

#include <string>

#include "masterdata/KVRMasterDataKit.h"

namespace kvr {

extern const TKVRMasterDataPair kIdentificationStockPair;

class TfrmIdentificationStockQuery : public TfrmMasterDataQueryOf<kIdentificationStockPair> {
 public:
  explicit TfrmIdentificationStockQuery(web::TIWApplication& app);
};

// The list's own condition: the company's live rows with stock on hand.
std::string IdentificationStockFilter();
// The document editor's: the live rows of the line's item with stock on
// hand or reserved (the item id quoted by the one quoting helper).
std::string IdentificationStockFilterForItem(const std::string& itemId);

}  // namespace kvr
