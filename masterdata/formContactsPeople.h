// Contact persons: the people the company talks to, each linked to any
// number of business partners ("Empresas Relacionadas"). Keys are chosen
// with record pickers; no ledger mirror and no delete guard.
#pragma once

#include "masterdata/KVRMasterDataKit.h"

namespace kvr {

extern const TKVRMasterDataPair kContactsPeoplePair;

class TfrmContactsPeopleEdit : public TfrmMasterDataEdit {
 public:
  explicit TfrmContactsPeopleEdit(web::TIWApplication& app);

  // The partner picker's row and the person's partners.
  TKVRMemTable datasetPick{"datasetPick"};
  TDataSource dsPick{"dsPick"};
  TKVRQuery datasetLegalEntities{"datasetLegalEntities"};
  TDataSource dsLegalEntities{"dsLegalEntities"};
  TKVRDatasetRowSource legalEntityRows{datasetLegalEntities, "Id"};
  web::TIWTabPage& tabLegalEntities;
  web::TIWGrid& gridLegalEntities;
  TKVRIWButtonListSelect& selectLegalEntity;

  // Links the picked partner to the person, once per person, partner and
  // company; then the list again.
  void selectLegalEntityAfterSelect();

 protected:
  void FirstRender() override;

 private:
  void OpenLegalEntities();
};

class TfrmContactsPeopleQuery
    : public TfrmMasterDataQueryOf<kContactsPeoplePair, TfrmContactsPeopleEdit> {
 public:
  explicit TfrmContactsPeopleQuery(web::TIWApplication& app);
};

}  // namespace kvr
