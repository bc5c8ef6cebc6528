// One tenant of the global database, for super users: its alias, owner
// and PAC, and the share-access token of its "admin" group, with which a
// first administrator joins it.
#pragma once

#include <string>
#include <vector>

#include "core/forms/KVRIWButtonListSelect.h"
#include "core/forms/formTemplateEdit3.h"

namespace kvr {

class TfrmKVRStoreEntitiesEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmKVRStoreEntitiesEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmKVRStoreEntitiesEdit"; }

  // The PAC list: shown text, stored code.
  static const std::vector<web::ListItem>& PacItems();

  TKVRIWButtonListSelect& btnUsers;
  web::TIWMemo& memTokenAcces;
  web::TIWButton& btnCreateNewPin;
  web::TIWButton& btnCopyPIN;
  // The owners' texts "email:... User:..." by id.
  TKVRQuery datasetOwners{"datasetOwners"};
  TDataSource dsOwners{"dsOwners"};

 protected:
  bool FormAccessAllowed() const override;
  void btnUsersClick();
  void btnCreateNewPinJQButtonOptionsClick();
  void btnCopyPINJQButtonOptionsClick();

 private:
  // Renews (or creates) the "admin" group of the shown tenant and answers
  // its token; raises with the text to show when it cannot.
  std::string CreateTokenGroupAccess();
  // The tab up to the owner's picker (answers its box), then the rest up
  // to the token's box (answers that one).
  web::TIWGroupBox& MakeEntityTab();
  web::TIWGroupBox& MakeTokenBox();
};

}  // namespace kvr
