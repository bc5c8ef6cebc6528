// The bank statements of our accounts (menu
// "frmTreasuryAccountBankStatementQuery"): each account with the balance and
// date of its latest statement line, opening that account's lines (newest
// first), each line opening its own form. Lines are captured here one by
// one or arrive from outside; they are cleared in the clearing form.
#pragma once

#include <string>

#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"

namespace kvr {

class TfrmTreasuryAccountBankStatementQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmTreasuryAccountBankStatementQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmTreasuryAccountBankStatementQuery"; }

 protected:
  void IWAppFormRender() override;
  void IWCGJQGrid1JQGridNavEditFunc() override;
  void KVRFormQueryBeforeShowEditForm() override {}
};

class TfrmTreasuryBankStatementQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmTreasuryBankStatementQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmTreasuryBankStatementQuery"; }

  // The filter of the account `id` (quoted as a value); a new line takes
  // the account.
  void ShowAccount(const std::string& id);
  std::string AccountId;

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

class TfrmTreasuryBankStatementEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmTreasuryBankStatementEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmTreasuryBankStatementEdit"; }

  // The account a new line takes (the list's).
  std::string DefaultAccountId;
};

}  // namespace kvr
