// A branch's pawn settings, opened by the operations menu for its branch:
// days per week, how late charges go, the late commission, VAT, the cash
// limit of loans, the operating fund, the two warehouses by their names,
// and the number of the branch's last cash cut (shown; only openings count
// it on).
#pragma once

#include <memory>
#include <vector>

#include "core/forms/formTemplateEdit3.h"

namespace kvr {

class TfrmUnidadNegocioConfigEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmUnidadNegocioConfigEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmUnidadNegocioConfigEdit"; }
  web::TIWTabPage& tabSucursal;
  web::TIWGroupBox& grpSucursal;
  // The group takes the branch's name.
  void IWAppFormRender() override;

 private:
  std::vector<std::unique_ptr<web::FieldLink>> FShown;
};

}  // namespace kvr
