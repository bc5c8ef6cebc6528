// The company's cost centres: a budget, an optional project (its partner
// and business unit shown), user fields and group codes "CostC01".."10"
// chosen from drop-downs; mirrored into the ledger auxiliaries as type "7".
#pragma once

#include "masterdata/KVRMasterDataKit.h"

namespace kvr {

extern const TKVRMasterDataPair kCostCentersPair;

class TfrmCostCentersEdit : public TfrmMasterDataEdit {
 public:
  explicit TfrmCostCentersEdit(web::TIWApplication& app);

  // Extra dataset 1: the projects of the drop-down (0 holds the codes).
  TKVRQuery datasetProjects{"datasetProjects"};
  TDataSource dsProjects{"dsProjects"};

  // The labels of the project, its partner and its business unit.
  void FillCostCenterLabels();
  void ddwCurrencyJQDropDownOptionsChange();
  void btnCatalogProjectJQButtonOptionsClick();

 protected:
  void FirstRender() override;
};

class TfrmCostCentersQuery : public TfrmMasterDataQueryOf<kCostCentersPair, TfrmCostCentersEdit> {
 public:
  explicit TfrmCostCentersQuery(web::TIWApplication& app);
};

}  // namespace kvr
