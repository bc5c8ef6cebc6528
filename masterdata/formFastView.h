// The fast view of a business partner: read only, the partner's identity
// and address, its sales and purchase documents, its collections and
// payments, its activities and its open items in a chosen ledger account;
// each document, treasury document or activity opens in its own editor,
// read only too.
#pragma once

#include "masterdata/KVRMasterDataKit.h"

namespace kvr {

extern const TKVRMasterDataPair kFastViewPair;

class TfrmFastViewEdit : public TfrmMasterDataEdit {
 public:
  explicit TfrmFastViewEdit(web::TIWApplication& app);

  TKVRQuery datasetDocuments{"datasetDocuments"};
  TKVRDatasetRowSource documentRows{datasetDocuments, "Id"};
  TKVRQuery datasetTreasury{"datasetTreasury"};
  TKVRDatasetRowSource treasuryRows{datasetTreasury, "TD_Id"};
  TKVRQuery datasetActivities{"datasetActivities"};
  TKVRDatasetRowSource activityRows{datasetActivities, "Id"};
  TKVRQuery datasetOpenItems{"datasetOpenItems"};
  TKVRDatasetRowSource openItemRows{datasetOpenItems, "Document"};
  // The chosen ledger account (AcountId, AccountDesc).
  TKVRMemTable datasetAccount{"datasetAccount"};
  TDataSource dsAccount{"dsAccount"};

  web::TIWGrid& gridDocuments;
  web::TIWButton& btnPS;
  web::TIWGrid& gridTreasury;
  web::TIWButton& btnTreasury;
  web::TIWGrid& gridActivities;
  web::TIWButton& btnActivities;
  TKVRIWButtonListSelect& selectGLAccount;
  web::TIWGrid& gridOpenItems;

  // The open items of the partner in the chosen account.
  void selectGLAccountAfterSelect();
  void btnPSJQButtonOptionsClick();
  void btnTreasuryJQButtonOptionsClick();
  void btnActivitiesJQButtonOptionsClick();
  void selectGLAccountClick();
  // The grid icon of a document or treasury status.
  static std::string TIWCGJQGridOptionsColModel0GetImage(const std::string& status);

  void IWAppFormRender() override;

 protected:
  void FirstRender() override;

 private:
  void OpenGrids();
  // Opens the row selected in `grid` (its `key` column) in `editClass`.
  void OpenSelected(web::TIWGrid& grid, TKVRDatasetRowSource& rows, const std::string& key,
                    const std::string& editClass);
};

class TfrmFastViewQuery : public TfrmMasterDataQueryOf<kFastViewPair, TfrmFastViewEdit> {
 public:
  explicit TfrmFastViewQuery(web::TIWApplication& app);
  void IWAppFormRender() override;
};

}  // namespace kvr
