// "Integración Wendrop Diarios": the user's branches of the company; opening
// one starts the branch's daily closing wizard, which opens the review of
// each ramo's daily record ("Módulo no disponible" while no library
// registers the wizard).
#pragma once

#include "core/forms/formTemplateQuery3.h"

namespace kvr {

inline constexpr const char* kDailyClosingWizardClass =
    "TfrmAddon_pelu_formWendropDiariosWizardCierre";

class TfrmAddon_pelu_formWendropDiariosQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmAddon_pelu_formWendropDiariosQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmAddon_pelu_formWendropDiariosQuery"; }
  void IWAppFormRender() override;

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
  void gridDataQueryJQGridNavAddFunc() override {}
};

}  // namespace kvr
