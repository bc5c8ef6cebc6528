// The company's collections or payments, one kind per menu entry (the
// menu row gives the list its fixed Type_Code, its filter and its security
// name), highest numbers first, each row's status as its icon. A row opens
// in the treasury editor, whose security name is the list's with "Query"
// replaced by "Edit" (frmTreasuryEditTrPa, frmTreasuryEditTrCo).
#pragma once

#include <string>

#include "core/forms/formTemplateQuery3.h"

namespace kvr {

class TfrmTreasuryQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmTreasuryQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmTreasuryQuery"; }

  // The editor's security name for this list's.
  static std::string EditSecurityName(const std::string& listSecurityName);

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

}  // namespace kvr
