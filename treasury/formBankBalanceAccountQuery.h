// The statement of one of our accounts: the processed lines of its bank
// transactions (status 70 to 75), newest line first, with the running
// balance. Opened by the accounts' list with the account's filter; a line
// opens its bank transaction.
#pragma once

#include <string>

#include "core/forms/formTemplateQuery3.h"

namespace kvr {

class TfrmBankBalanceAccountQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmBankBalanceAccountQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmBankBalanceAccountQuery"; }

  // The filter of the account `id` (quoted as a value).
  static std::string AccountFilter(const std::string& id);

 protected:
  void IWCGJQGrid1JQGridNavEditFunc() override;
};

}  // namespace kvr
