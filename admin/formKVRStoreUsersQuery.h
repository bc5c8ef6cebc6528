// The user accounts of the global database, for super users: the list,
// also the one the tenant form picks an owner from.
#pragma once

#include <string>

#include "core/forms/formTemplateQuery3.h"

namespace kvr {

class TfrmKVRStoreUsersQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmKVRStoreUsersQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmKVRStoreUsersQuery"; }

 protected:
  // Every tenant's sign-ins: super users only, whatever the menu offered.
  bool FormAccessAllowed() const override;
  void KVRFormQueryBeforeShowEditForm() override;
};

}  // namespace kvr
