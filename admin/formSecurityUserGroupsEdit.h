// One security group of the tenant: its name and administrator mark, the
// share-access token with which a person joins it, and its members,
// companies and business units. The links take effect at once.
#pragma once

#include <string>

#include "core/forms/KVRIWButtonListSelect.h"
#include "core/forms/formTemplateEdit3.h"

namespace kvr {

namespace formquery {
class TKVRIWFormQuery;
}

class TfrmSecurityUserGroupsEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmSecurityUserGroupsEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmSecurityUserGroupsEdit"; }

  web::TIWTabPage& tabGroup;
  web::TIWMemo& memTokenAcces;
  web::TIWButton& btnCreateNewPin;
  web::TIWButton& btnCopyPIN;
  web::TIWTabPage& tabUsers;
  web::TIWButton& btnAddUsereMail;
  web::TIWButton& btnAddUserAccount;
  web::TIWButton& btnDeleteUser;
  web::TIWGrid& gridUsers;
  web::TIWTabPage& tabLegalEntities;
  web::TIWButton& btnAddEntity;
  web::TIWButton& btnDeleteEntity;
  TKVRIWButtonListSelect& linkEntities;
  web::TIWGrid& gridLegalEntities;
  web::TIWTabPage& tabBU;
  web::TIWButton& btnAddBU;
  web::TIWButton& btnDeleteBU;
  TKVRIWButtonListSelect& btnLinkBU;
  web::TIWGrid& gridBU;
  // The prompts of " eMail" and "Cuenta Usr".
  web::TIWMessageBox& IWCGJQShowMessageeMail;
  web::TIWMessageBox& IWCGJQShowMessageAccount;

  TKVRQuery datasetAllowCompanies{"datasetAllowCompanies"};
  TDataSource dsAllowCompanies{"dsAllowCompanies"};
  TKVRQuery datasetAllowUsers{"datasetAllowUsers"};
  TDataSource dsAllowUsers{"dsAllowUsers"};
  TKVRQuery datasetAllowBU{"datasetAllowBU"};
  TDataSource dsAllowBU{"dsAllowBU"};
  // The key the pickers chose.
  TKVRMemTable datasetLinkId{"datasetLinkId"};
  TDataSource dsLinkId{"dsLinkId"};
  TKVRDatasetRowSource userRows{datasetAllowUsers, "User_Id"};
  TKVRDatasetRowSource companyRows{datasetAllowCompanies, "Legal_Entities_Id"};
  TKVRDatasetRowSource unitRows{datasetAllowBU, "Business_Unit_Id"};

 protected:
  void IWAppFormRender() override;
  void btnToolBarRefreshJQButtonOptionsClick() override;
  void btnCreateNewPinJQButtonOptionsClick();
  void btnCopyPINJQButtonOptionsClick();
  void btnAddUsereMailJQButtonOptionsClick();
  void btnAddUserAccountJQButtonOptionsClick();
  void btnDeleteUserJQButtonOptionsClick();
  void btnAddEntityJQButtonOptionsClick();
  void linkEntitiesClick();
  void linkEntitiesAfterSelect(formquery::TKVRIWFormQuery& Sender);
  void btnDeleteEntityJQButtonOptionsClick();
  void btnAddBUJQButtonOptionsClick();
  void btnLinkBUClick();
  void btnLinkBUAfterSelect(formquery::TKVRIWFormQuery& Sender);
  void btnDeleteBUJQButtonOptionsClick();
  // Deleting the group takes its members, companies, business units and
  // rights along, in the same transaction.
  void IWCGJQShowMessageDeleteJQShowMessageOptionsConfirm() override;

 private:
  web::TIWTabPage& MakeGroupTab();
  // The compact token of the shown group for the session's tenant.
  std::string CreateGroupShareToken(const std::string& key);
  // A member by e-mail (`byEmail`) or by account.
  void AddUser(bool byEmail, const std::string& typed);
  // The group stored before a link refers to it; false (with the error
  // shown) when it could not be.
  bool SaveGroup();
  // The link of the chosen key, made once.
  void AddLink(const char* table, const char* keyColumn, const char* tag, int extraIndex);
  // The link of the grid's selected key, deleted; the alert without one.
  void RemoveLink(web::TIWGrid& grid, TKVRQuery& list, const char* keyField, const char* table,
                  int extraIndex);
  void ReloadGrid(int extraIndex);
  std::string GroupId() const;
};

}  // namespace kvr
