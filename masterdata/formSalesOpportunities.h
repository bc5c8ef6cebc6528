// Sales opportunities: the forecast, the stage and the people, partners
// and tags linked to each ("Recursos").
#pragma once

#include "core/forms/KVRDataControls.h"
#include "masterdata/KVRMasterDataKit.h"

namespace kvr {

namespace web {
class TIWGrid;
}

extern const TKVRMasterDataPair kSalesOpportunitiesPair;

class TfrmSalesOpportunitiesEdit : public TfrmMasterDataEdit {
 public:
  explicit TfrmSalesOpportunitiesEdit(web::TIWApplication& app);
  TKVRDatasetRowSource linkRows{datasetLinks, "Id"};
  web::TIWGrid& gridLinks;

 protected:
  void FirstRender() override;

 private:
  void LinksOpen();
};

using TfrmSalesOpportunitiesQuery =
    TfrmMasterDataQueryOf<kSalesOpportunitiesPair, TfrmSalesOpportunitiesEdit>;

}  // namespace kvr
