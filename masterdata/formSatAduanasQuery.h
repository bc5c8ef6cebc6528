// The SAT catalogue of customs offices (global): a list only; opening a row
// opens nothing.
#pragma once

#include "masterdata/KVRMasterDataKit.h"

namespace kvr {

extern const TKVRMasterDataPair kSATAduanasPair;
using TfrmSATAduanasQuery = TfrmMasterDataQueryOf<kSATAduanasPair>;

}  // namespace kvr
