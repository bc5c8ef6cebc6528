// One inbound file: its row of `files_inbox` and its text, read only.
#pragma once

#include "core/forms/formTemplateEdit3.h"

namespace kvr {

namespace web {
class TIWMemo;
class TIWTabPage;
}  // namespace web

class TfrmFilesInBoxEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmFilesInBoxEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmFilesInBoxEdit"; }
  void IWAppFormRender() override;

  web::TIWTabPage& tabFile;
  web::TIWTabPage& tabText;
  web::TIWMemo& memFileText;
};

}  // namespace kvr
