// The company's daily exchange rates: one rate per currency and date.
#pragma once

#include "masterdata/KVRLedgerMasterDataForms.h"

namespace kvr {

extern const TKVRMasterDataPair kCurrenciesExchangesPair;

class TfrmCurrenciesExchangesEdit : public TfrmLedgerEdit {
 public:
  explicit TfrmCurrenciesExchangesEdit(web::TIWApplication& app);
  TKVRQuery datasetCurrencies{"datasetCurrencies"};
  TDataSource dsCurrencies{"dsCurrencies"};

 protected:
  // The company has a rate of the record's currency on its day already.
  bool Duplicate() override;
  // The date is kept without its time, so that one day is one value.
  void dataset1BeforePost(TDataSet& DataSet) override;
};

class TfrmCurrenciesExchangesQuery
    : public TfrmMasterDataQueryOf<kCurrenciesExchangesPair, TfrmCurrenciesExchangesEdit> {
 public:
  explicit TfrmCurrenciesExchangesQuery(web::TIWApplication& app);
};

}  // namespace kvr
