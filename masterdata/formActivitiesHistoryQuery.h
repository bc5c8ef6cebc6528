// The company's activities, newest first. Users who are not administrators
// and lack the letter "0" on the list see only their own.
#pragma once

#include "masterdata/formActivitiesHistoryEdit.h"

namespace kvr {

class TfrmActivitiesHistoryQuery
    : public TfrmMasterDataQueryOf<kActivitiesHistoryPair, TfrmActivitiesHistoryEdit> {
 public:
  explicit TfrmActivitiesHistoryQuery(web::TIWApplication& app);
  void IWAppFormRender() override;

 protected:
  void IWAppFormCreate() override;
};

}  // namespace kvr
