// The tenant's security groups: the list from which each group's form opens.
#pragma once

#include <string>

#include "core/forms/formTemplateQuery3.h"

namespace kvr {

class TfrmSecurityUserGroups : public TfrmTemplateQuery3 {
 public:
  explicit TfrmSecurityUserGroups(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmSecurityUserGroups"; }

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

}  // namespace kvr
