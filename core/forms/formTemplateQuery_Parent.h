// The template list whose texts every list form shares: its component name
// is the language section of the parts all lists inherit, so translating
// this one empty list translates them all.
#pragma once

#include "core/forms/formTemplateQuery3.h"

namespace kvr {

class TfrmTemplateQuery_Parent : public TfrmTemplateQuery3 {
 public:
  explicit TfrmTemplateQuery_Parent(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmTemplateQuery_Parent"; }

  // The base render, then no add, edit, select or unselect.
  void IWAppFormRender() override;
  void btnToolBarExtendedIWCGJQToolBarButtons3Click();
  void btnInsertClick() {}
};

// Registers the template with the main menu under its class name.
void RegisterTemplateQueryParentForm();

}  // namespace kvr
