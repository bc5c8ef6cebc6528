// The company's certificates: number, kind and validity of each; opens the
// certificate form on a row or a new one.
#pragma once

#include <string>

#include "core/forms/formTemplateQuery3.h"

namespace kvr {

class TfrmCertificatesQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmCertificatesQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmCertificatesQuery"; }

  void KVRFormQueryBeforeShowEditForm() override;
};

// Registers the certificate list with the main menu. Call once at program
// start.
void RegisterCertificatesForms();

}  // namespace kvr
