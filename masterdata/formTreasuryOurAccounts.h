// The company's own bank accounts: bank, account number, currency and the
// bank's ledger account, with the bank's and the ledger account's names.
#pragma once

#include "masterdata/KVRMasterDataKit.h"

namespace kvr {

extern const TKVRMasterDataPair kTreasuryOurAccountsPair;

class TfrmTreasuryOurAccountsEdit : public TfrmMasterDataEdit {
 public:
  explicit TfrmTreasuryOurAccountsEdit(web::TIWApplication& app);
  TKVRQuery datasetCurrencies{"datasetCurrencies"};
  TDataSource dsCurrencies{"dsCurrencies"};
};
using TfrmTreasuryOurAccountsQuery =
    TfrmMasterDataQueryOf<kTreasuryOurAccountsPair, TfrmTreasuryOurAccountsEdit>;

}  // namespace kvr
