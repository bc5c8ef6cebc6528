// The company's certificates: number, kind and validity of each; opens the
// certificate form on a row or a new one.
#pragma once

#include <string>

#include "cfdi/forms/formCertificatesEdit.h"
#include "core/forms/KVRCatalogue.h"

namespace kvr {

// The list of the certificates table; its edit statements serve the form.
extern const TKVRCatalogueDescriptor kCertificatesCatalogue;

class TfrmCertificatesQuery : public TfrmCatalogueQueryOf<TfrmCertificatesEdit> {
 public:
  explicit TfrmCertificatesQuery(web::TIWApplication& app)
      : TfrmCatalogueQueryOf(app, "frmCertificatesQuery", kCertificatesCatalogue) {}
  std::string ClassName() const override { return "TfrmCertificatesQuery"; }
};

}  // namespace kvr
