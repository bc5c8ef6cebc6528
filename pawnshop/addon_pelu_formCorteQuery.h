// The cash cuts ("Apertura / Cierre de Caja"). Opened by the operations menu
// for a branch and the signed-in user, its add opens the user's cut of the
// working date (KVRPawnCuts.h: OpenPawnCut) and shows it; as a picker (the
// master cash box's) it only chooses, among the cuts its caller's filter
// leaves.
#pragma once

#include "pawnshop/KVRPawnBranchQuery.h"

namespace kvr {

class TfrmCorteQuery : public TfrmPawnBranchQuery {
 public:
  explicit TfrmCorteQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmCorteQuery"; }
  // No opening without a branch, nor from a picker.
  void IWAppFormRender() override;
  bool OpensCuts() const;

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
  void gridDataQueryJQGridNavAddFunc() override;
};

}  // namespace kvr
