// The tenants of the global database with their owners, for super users.
#pragma once

#include <string>

#include "core/forms/formTemplateQuery3.h"

namespace kvr {

class TfrmKVRStoreEntitiesQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmKVRStoreEntitiesQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmKVRStoreEntitiesQuery"; }

 protected:
  bool FormAccessAllowed() const override;
  void KVRFormQueryBeforeShowEditForm() override;
};

}  // namespace kvr
