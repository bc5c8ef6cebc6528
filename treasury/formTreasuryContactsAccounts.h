// The bank accounts of customers and suppliers (menu
// "frmTreasuryContactsAccountsQuery"): a contact, its bank, the account
// number and the account's currency. The list shows the rows of every
// company of the database, sorted by the contact's name.
#pragma once

#include <string>

#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"

namespace kvr {

class TfrmTreasuryContactsAccountsEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmTreasuryContactsAccountsEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmTreasuryContactsAccountsEdit"; }

  // The bank's description of the company's bank the record names; empty
  // for none or another company's (the kit's label, filled at each render
  // and after the picker).
  void FillLabelsBank();
};

class TfrmTreasuryContactsAccountsQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmTreasuryContactsAccountsQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmTreasuryContactsAccountsQuery"; }

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

}  // namespace kvr
