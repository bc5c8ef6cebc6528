// One job for the outside process server: its kind and ten parameters,
// sent by approving it (the approval time is its request time), and its
// result. Payment requests ("TrPayReq") carry a two-level approval on the
// comments tab, with rights "5" (first level) and "6" (second level), each
// step leaving a comment numbered by the level it reached.
//
// A job at status 10 or later is the process server's: approving it again
// changes nothing. "Report" rows are written by the report request and
// hold statement text the report runner executes: they open read-only.
#pragma once

#include <functional>
#include <string>

#include "core/foundation/KVR.DateTime.h"
#include "core/forms/formTemplateEdit3.h"

namespace kvr {

namespace web {
class TIWComboBox;
class TIWLabel;
}  // namespace web

class TfrmProcessEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmProcessEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmProcessEdit"; }

  web::TIWComboBox& cboProcess_Type;
  web::TIWEdit* ediParam[10] = {};
  web::TIWLabel* lblParam[10] = {};
  // The time approvals and comments take (the tests set it).
  std::function<TKVRDateTime()> Clock = [] { return TKVRDateTime::Now(); };

  void IWAppFormRender() override;
  // The parameters' labels for a kind.
  void SetProcessParamCaptions(const std::string& AProcessType);
  // Public for the callers of the event path, whose rules they keep.
  void IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() override;
  void btnTemplateApproveJQButtonOptionsClick();
  void btnTemplateRejectJQButtonOptionsClick();

 protected:
  void cboProcess_TypeChange();

 private:
  std::string ProcessType() const;
  std::string JobId() const;
  int Status() const;
  // The stored row read again, its status set and posted.
  bool SetStoredStatus(int status);
  void AddApprovalComment(int number);
  void RefreshAfterApproval();
};

}  // namespace kvr
