// One maintenance, guarantee or property-tax charge of a contract: what is
// applied and how, the authorised amount over its periods, its approval,
// budget, supplier and invoice. Made from its contract ("Agregar", which
// gives it the contract), approved through the base workflow.
#pragma once

#include "core/forms/formTemplateEdit3.h"

namespace kvr {

class Tfrmaddon_brendal_formMantenimientoTransactionsEdit : public TfrmTemplateEdit3 {
 public:
  explicit Tfrmaddon_brendal_formMantenimientoTransactionsEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "Tfrmaddon_brendal_formMantenimientoTransactionsEdit"; }
};

}  // namespace kvr
