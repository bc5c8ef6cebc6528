// The company's retention and payment certificates, highest number first,
// each row's status as its icon; a row opens in the certificate editor.
#pragma once

#include <string>

#include "core/forms/formTemplateQuery3.h"

namespace kvr {

class TfrmSatCfdiRetencionesPagosQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmSatCfdiRetencionesPagosQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmSatCfdiRetencionesPagosQuery"; }

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

}  // namespace kvr
