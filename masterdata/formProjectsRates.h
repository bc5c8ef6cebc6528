// The company's project rates: a price per hour and the item with which
// activities at that rate are invoiced.
#pragma once

#include "masterdata/KVRMasterDataKit.h"

namespace kvr {

extern const TKVRMasterDataPair kProjectsRatesPair;

class TfrmProjectsRatesEdit : public TfrmMasterDataEdit {
 public:
  explicit TfrmProjectsRatesEdit(web::TIWApplication& app);
  // The labels row: Product, the invoice item's description.
  TKVRMemTable& datasetTransactionsLabels = dataset1Labels;
};

using TfrmProjectsRatesQuery = TfrmMasterDataQueryOf<kProjectsRatesPair, TfrmProjectsRatesEdit>;

}  // namespace kvr
