// The inbound files of the company: what the outside process server
// received and processed (`files_inbox`), newest first; read only.
#pragma once

#include "core/forms/formTemplateQuery3.h"

namespace kvr {

class TfrmFilesInBoxQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmFilesInBoxQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmFilesInBoxQuery"; }
  void IWAppFormRender() override;

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

// The grid icon of a `files_inbox` status text; one that is no number shows
// the icon of 0.
std::string FilesInBoxStatusIcon(const std::string& status);

}  // namespace kvr
