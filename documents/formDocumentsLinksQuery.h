// The register of the company's document links ("Documentos Relacionados"):
// both documents by their copied type and number, and the kind of relation.
// A row opens the link's editor.
#pragma once

#include <string>

#include "core/forms/formTemplateQuery3.h"

namespace kvr {

class TfrmDocumentsLinksQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmDocumentsLinksQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmDocumentsLinksQuery"; }

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

}  // namespace kvr
