// The PIN of the session's tenant: shown, and renewed on request, to the
// tenant's administrators.
#pragma once

#include <string>

#include "core/forms/formTemplateEdit3.h"

namespace kvr {

// Ten characters of the record-id alphabet from the system's cryptographic
// random source.
std::string NewEntityPin();

class TfrmEntitiesPinEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmEntitiesPinEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmEntitiesPinEdit"; }

  void IWAppFormRender() override;
  void btnCreateNewPinJQButtonOptionsClick();

  web::TIWTabPage& tabPIN;
  web::TIWEdit& Id;
  web::TIWEdit& ediEntityPIN;
  web::TIWLabel& lblAllow;
  web::TIWButton& btnCreateNewPin;

 protected:
  // The base refresh, then the PIN read again.
  void btnToolBarRefreshJQButtonOptionsClick() override;

 private:
  void ShowEntityPin();
  bool MayManage() const;
};

}  // namespace kvr
