// The rights editor: the rights letters of every security group of the
// tenant on one form (by its security name), and the letters a given user
// holds there. The base forms' security buttons open it for themselves.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/forms/formTemplateEdit3.h"

namespace kvr {

namespace web {
class TIWButton;
class TIWCheckBox;
class TIWEdit;
class TIWGrid;
class TIWGroupBox;
class TIWLabel;
class TIWTabPage;
class TIWTabs;
}  // namespace web

class TfrmFormSecurity : public TfrmTemplateEdit3 {
  // Made before the components: the group page's boxes bind through them.
  std::vector<std::unique_ptr<TKVRDBFieldLink>> FGroupLinks;

 public:
  explicit TfrmFormSecurity(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmFormSecurity"; }

  // The form whose rights are edited; before the first render.
  void setFormName(const std::string& formName);
  const std::string& FormName() const { return fName; }

  // One row: FormName and Id, both the edited form's name.
  TKVRMemTable virtualForm{"virtualForm"};
  // Every group of the tenant, by name (an extra dataset of the engine).
  TKVRQuery datasetGroups{"datasetGroups"};
  TDataSource dsGroupsList{"dsGroupsList"};
  // One row per group: its row of security_group_forms and the letters as flags.
  TKVRMemTable virtualGroups{"virtualGroups"};
  TDataSource dsGroups{"dsGroups"};
  TKVRDatasetRowSource groupRows{virtualGroups, "Id"};
  // The groups of a verified user on this form.
  TKVRMemTable virtualUserGroups{"virtualUserGroups"};
  TKVRDatasetRowSource userGroupRows{virtualUserGroups, "Id"};

  web::TIWTabPage& tabSecurity;
  web::TIWTabs& tabsItems;
  web::TIWTabPage& tabGrid;
  web::TIWGrid& gridItems;
  web::TIWTabPage& tabGroupSecurity;
  web::TIWButton& btnAll;
  web::TIWButton& btnNone;
  web::TIWTabPage& tabUserVerify;
  web::TIWEdit& ediUserName;
  web::TIWButton& btnVerifyUser;
  web::TIWCheckBox& chkUserAdmin;
  web::TIWCheckBox& chkUserActive;
  web::TIWCheckBox& chkUserEdit;
  web::TIWCheckBox& chkUserInsert;
  web::TIWCheckBox& chkUserDelete;
  web::TIWCheckBox& chkUserReport;
  web::TIWCheckBox& chkUserExport;
  web::TIWCheckBox& chkUserExtra0;
  web::TIWCheckBox& chkUserExtra1;
  web::TIWCheckBox& chkUserExtra5;
  web::TIWCheckBox& chkUserExtra6;
  // The verified user's whole letters text (F, V and C have no box).
  web::TIWEdit& ediUserLetters;
  web::TIWGrid& gridUserGroups;

  // Whether this session may change rights: it holds the save button's
  // letters (E on this editor's own security name; administrators all).
  bool MayWrite() const;

 protected:
  void IWAppFormRender() override;
  void KVRFormEditAfterStart();
  void checkEditClick();
  void btnAllJQButtonOptionsClick();
  void btnNoneJQButtonOptionsClick();
  // The save button's click: the changed groups, then the stored letters.
  void btnToolBarPostJQEventsClick();
  void btnToolBarPostJQButtonOptionsClick() override { btnToolBarPostJQEventsClick(); }
  void btnToolBarRefreshJQButtonOptionsClick() override;
  void btnToolBarBackJQButtonOptionsClick() override;
  void btnToolBarDeleteJQButtonOptionsClick() override {}
  void gridItemsJQGridNavEditFunc();
  void tabsItemsJQTabOptionsSelect();
  void btnVerifyUserJQButtonOptionsClick();

 private:
  web::TIWTabPage& MakeSecurityTab();
  web::TIWTabPage& MakeGroupPage();
  void EnsureGroupRows();
  void FillGroupsDetails();
  void SaveGroupsPrivilages();
  // The letters of the current group row from its flags, in the fixed order.
  std::string RowLetters() const;
  void SetAllFlags(int value);
  // A group row left in edit state is posted with the letters its flags give.
  void CommitCurrentGroup();
  int PageIndex(const web::Component& page) const;
  std::string Tag() const { return Name() + " FillGroupsDetails"; }
  std::string fName;
  int vLastTabItem = 0;
};

}  // namespace kvr
