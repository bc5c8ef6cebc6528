// The pawn system's entry ("Contratos Prendarios"): the user's branches of
// the company; opening one shows its operations menu.
#pragma once

#include "core/forms/formTemplateQuery3.h"

namespace kvr {

class TfrmUnidadNegocioMenuOPQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmUnidadNegocioMenuOPQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmUnidadNegocioMenuOPQuery"; }
  void IWAppFormRender() override;

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
  void gridDataQueryJQGridNavAddFunc() override {}
};

}  // namespace kvr
