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
// The document editor's condition, IdentificationStockFilterForItem, lives
// with the business kit (core/forms/KVRBusinessKit.h).

}  // namespace kvr
