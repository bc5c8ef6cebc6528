// Currencies (with their SAT currency and the ledger accounts of
// receivables and payables in them), taxes (kind, accounts, SAT keys; ledger
// auxiliaries of type "6") and units of measure (with their SAT unit key).
#pragma once

#include "masterdata/KVRMasterDataKit.h"

namespace kvr {

extern const TKVRMasterDataPair kCurrenciesPair;
extern const TKVRMasterDataPair kTaxesPair;
extern const TKVRMasterDataPair kMeasurementsPair;

class TfrmCurrenciesEdit : public TfrmMasterDataEdit {
 public:
  explicit TfrmCurrenciesEdit(web::TIWApplication& app);
  TKVRQuery datasetSATMoneda{"datasetSATMoneda"};
  TDataSource dsSATMoneda{"dsSATMoneda"};
};
using TfrmCurrenciesQuery = TfrmMasterDataQueryOf<kCurrenciesPair, TfrmCurrenciesEdit>;

class TfrmTaxesEdit : public TfrmMasterDataEdit {
 public:
  explicit TfrmTaxesEdit(web::TIWApplication& app);
  TKVRQuery datasetAccounts{"datasetAccounts"};
  TDataSource dsAccounts{"dsAccounts"};
  TKVRQuery datasetSATImpuestos{"datasetSATImpuestos"};
  TDataSource dsSATImpuestos{"dsSATImpuestos"};
  TKVRQuery datasetSATTipoFactor{"datasetSATTipoFactor"};
  TDataSource dsSATTipoFactor{"dsSATTipoFactor"};
};
using TfrmTaxesQuery = TfrmMasterDataQueryOf<kTaxesPair, TfrmTaxesEdit>;

class TfrmMeasurementsEdit : public TfrmMasterDataEdit {
 public:
  explicit TfrmMeasurementsEdit(web::TIWApplication& app);
};
using TfrmMeasurementsQuery = TfrmMasterDataQueryOf<kMeasurementsPair, TfrmMeasurementsEdit>;

}  // namespace kvr
