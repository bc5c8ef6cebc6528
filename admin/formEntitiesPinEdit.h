// The PIN of the session's tenant: shown, and renewed on request.
#pragma once

#include <string>

#include "admin/formAccountsPage.h"

namespace kvr {

class TKVRQuery;

// Ten characters of the record-id alphabet from the system's cryptographic
// random source.
std::string NewEntityPin();

class TfrmEntitiesPinEdit : public TfrmAccountsPage {
 public:
  explicit TfrmEntitiesPinEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmEntitiesPinEdit"; }

  void IWAppFormRender() override;
  void btnCreateNewPinJQButtonOptionsClick();
  void btnToolBarRefreshJQButtonOptionsClick() { ShowEntityPin(); }
  void btnToolBarBackJQButtonOptionsClick();

  web::TIWEdit* Id = nullptr;
  web::TIWEdit* ediEntityPIN = nullptr;
  web::TIWButton* btnCreateNewPin = nullptr;
  web::TIWButton* btnToolBarRefresh = nullptr;
  web::TIWButton* btnToolBarBack = nullptr;
  web::TIWNotification* JQNotificationNoty = nullptr;

 private:
  void ShowEntityPin();
  // The session's tenant row, for its administrators only.
  bool OpenTenantRow(TKVRQuery& q);
  bool MayManage() const;
  bool Started = false;
};

}  // namespace kvr
