// "Resumen Status": for a range of days, each branch's approval of its
// daily records per ramo and of its cash closing, one line of
// comma-separated fields per branch and day. It only reads; a failing
// statement is told, with the lines made until then.
#pragma once

#include <string>
#include <vector>

#include "core/forms/formTemplateEdit3.h"

namespace kvr {

class TKVRUserSession;
struct TKVRDateTime;

// The texts of a daily record's and of a closing's status.
std::string SummaryRecordStatusText(long long status, long long specialApproval);
std::string SummaryClosingStatusText(long long status);

// The header and one line per branch with records in the range and per day
// from `from` to `to` (both yyyymmdd, both included). Throws the data
// layer's error text; `lines` keeps what was made until then.
void StatusSummary(TKVRUserSession& s, const std::string& company, const std::string& from, const std::string& to,
                   std::vector<std::string>& lines);

class TfrmAddon_pelu_formResumenStatusEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmAddon_pelu_formResumenStatusEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmAddon_pelu_formResumenStatusEdit"; }
  void IWAppFormRender() override;
  void btnCheckClick();
  static std::string Date_yyyymmdd(const TKVRDateTime& vDate);

  TKVRMemTable datasetParams{"datasetParams"};
  TDataSource dsParams{"dsParams"};
  web::TIWTabPage &TabParametros, &TabResumen;
  web::TIWEdit &ediFecha, &IWCGJQDateTimePicker1;
  web::TIWButton& btnCheck;
  web::TIWMemo& MemoStatus;

 private:
  bool FStartedOnce = false;
};

}  // namespace kvr
