// The company's bank transactions (menu "frmBanksTransactionQuery"),
// highest numbers first, with their type and both accounts' descriptions.
#pragma once

#include <string>

#include "core/forms/formTemplateQuery3.h"

namespace kvr {

class TfrmBanksTransactionsQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmBanksTransactionsQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmBanksTransactionsQuery"; }

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

}  // namespace kvr
