// The fuel white-list wizard: every concept description and fuel name the
// company's received CFDI carry that the white list does not hold yet,
// beside the entries it holds; the user ticks the ones that count for the
// fuel stimulus and saves, and every offered text is written back to the
// white list in one transaction. It edits no record of its own.
#pragma once

#include <string>

#include "core/forms/formTemplateEdit3.h"

namespace kvr {

namespace web {
class TIWMultiSelect;
}

class TfrmSATWizardWhiteListEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmSATWizardWhiteListEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmSATWizardWhiteListEdit"; }

  web::TIWMultiSelect& WhiteListSelect;

  // The options again from the white list and the received CFDI: the
  // stored entries by description, then the new concept descriptions, then
  // the new fuel names, each run in alphabetical order.
  void FillWhiteList();
  // Every option into the white list, all or none: "OK" or the error.
  std::string SaveItemsWhiteList();

 protected:
  void IWAppFormRender() override;
  void btnToolBarPostJQButtonOptionsClick() override;
  void btnToolBarRefreshJQButtonOptionsClick() override;

 private:
  web::TIWMultiSelect& MakePage();
  void WizardButtons();
};

}  // namespace kvr
