// The company's daily exchange rates: one rate per currency and date.
#pragma once

#include "masterdata/KVRMasterDataKit.h"

namespace kvr {

extern const TKVRMasterDataPair kCurrenciesExchangesPair;

class TfrmCurrenciesExchangesEdit : public TfrmMasterDataEdit {
 public:
  explicit TfrmCurrenciesExchangesEdit(web::TIWApplication& app);
  TKVRQuery datasetCurrencies{"datasetCurrencies"};
  TDataSource dsCurrencies{"dsCurrencies"};

 protected:
  void btnToolBarPostJQButtonOptionsClick() override;
  void btnToolBarBackJQButtonOptionsClick() override;
  // The date is kept without its time, so that one day is one value.
  void dataset1BeforePost(TDataSet& DataSet) override;

 private:
  // False (and the alert) when the company has a rate of the record's
  // currency on its date already.
  bool RateIsFree();
};

class TfrmCurrenciesExchangesQuery
    : public TfrmMasterDataQueryOf<kCurrenciesExchangesPair, TfrmCurrenciesExchangesEdit> {
 public:
  explicit TfrmCurrenciesExchangesQuery(web::TIWApplication& app);
};

}  // namespace kvr
