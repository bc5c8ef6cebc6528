// One activity: what was done for which partner, by whom, on which project
// task, with its hours, billable hours and rate; approved once it has a
// start. Its people, partners and tags are linked on "Recursos".
#pragma once

#include "core/forms/KVRDataControls.h"
#include "masterdata/KVRMasterDataKit.h"

namespace kvr {

namespace web {
class TIWGrid;
}

extern const TKVRMasterDataPair kActivitiesHistoryPair;

class TfrmActivitiesHistoryEdit : public TfrmMasterDataEdit {
 public:
  explicit TfrmActivitiesHistoryEdit(web::TIWApplication& app);

  TKVRDatasetRowSource linkRows{datasetLinks, "Id"};
  web::TIWGrid& gridLinks;

  // The task's project and partner beside the task's description.
  void FillTaskLabels();
  void btnProjectTaskAfterSelect();

 protected:
  void FirstRender() override;
  void KVRFormEditAfterInsert();
  void IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() override;

 private:
  void LinksOpen();
};

}  // namespace kvr
