// A cash cut shown, never changed: its day and its branch's name.
#pragma once

#include "core/forms/formTemplateEdit3.h"

namespace kvr {

class TfrmCorteCajaEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmCorteCajaEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmCorteCajaEdit"; }
  void IWAppFormRender() override;
  web::TIWTabPage& tabCorte;
};

}  // namespace kvr
