// The company's expense reports ("Gastos Reembolsables"), newest number
// first, each with the name of the person who claims them and its status
// as an icon. A row opens the report's editor.
#pragma once

#include <string>

#include "core/forms/formTemplateQuery3.h"

namespace kvr {

class TfrmExpensesQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmExpensesQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmExpensesQuery"; }

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

}  // namespace kvr
