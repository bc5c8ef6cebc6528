// The company's payment complements, highest number first, each row's
// status as its icon; a row opens in the payment complement editor.
#pragma once

#include <string>

#include "core/forms/formTemplateQuery3.h"

namespace kvr {

class TfrmSatPagosQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmSatPagosQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmSatPagosQuery"; }

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

}  // namespace kvr
