// The template edit form whose texts every edit form shares: it has no
// components of its own, and its component name is the language section
// of the parts all edit forms take from their base form, so translating
// this one empty form translates them all.
#pragma once

#include "core/forms/formTemplateEdit3.h"

namespace kvr {

class TfrmTemplateEdit_Parent : public TfrmTemplateEdit3 {
 public:
  explicit TfrmTemplateEdit_Parent(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmTemplateEdit_Parent"; }

  // The base render, then no save, refresh, delete, clone, approve or cancel.
  void IWAppFormRender() override;

 protected:
  // The language list over the components of the base form.
  void btnToolBarExtendedLanguageClick() override;
};

}  // namespace kvr
