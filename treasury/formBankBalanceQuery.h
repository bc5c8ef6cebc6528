// The company's own accounts (menu "frmBankBalanceQuery"); opening one shows
// its statement.
#pragma once

#include <string>

#include "core/forms/formTemplateQuery3.h"

namespace kvr {

class TfrmBankBalanceQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmBankBalanceQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmBankBalanceQuery"; }

 protected:
  void IWCGJQGrid1JQGridNavEditFunc() override;
};

}  // namespace kvr
