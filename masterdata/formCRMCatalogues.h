// The two small catalogues of the customer-relationship forms: activity
// priorities (listed for every company of the database) and the company's
// sales stages.
#pragma once

#include "masterdata/KVRMasterDataKit.h"

namespace kvr {

extern const TKVRMasterDataPair kActivitiesPrioritiesPair;
extern const TKVRMasterDataPair kSalesStagesPair;

using TfrmActivitiesPrioritiesEdit = TfrmMasterDataEditOf<kActivitiesPrioritiesPair>;
using TfrmActivitiesPrioritiesQuery = TfrmMasterDataQueryOf<kActivitiesPrioritiesPair>;
using TfrmSalesStagesEdit = TfrmMasterDataEditOf<kSalesStagesPair>;
using TfrmSalesStagesQuery = TfrmMasterDataQueryOf<kSalesStagesPair>;

}  // namespace kvr
