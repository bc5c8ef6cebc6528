// The list of sales and purchase documents. One class serves the nine
// types: the main menu opens it per type with the fixed field Type_Code,
// the filter on the company and the type, and the menu key as the security
// name; the first fixed value gives the title. A row opens the document
// editor, whose security name is the list's with "Query" read as "Edit".
#pragma once

#include "core/forms/formTemplateQuery3.h"

namespace kvr {

class TfrmPurchasesSalesQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmPurchasesSalesQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmPurchasesSalesQuery"; }

 protected:
  void IWAppFormRender() override;
  void KVRFormQueryBeforeShowEditForm() override;
  virtual void dataset0CalcFields(TDataSet& DataSet);
};

// "TM_TypeNo" of a list row: the paying treasury document's type and number
// run together; empty when the document was not paid off.
std::string TreasuryTypeNumber(const std::string& typeCode, const std::string& number);

}  // namespace kvr
