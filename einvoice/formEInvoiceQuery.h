// The electronic-invoice register's list: the company's CFDI of the kinds
// the menu row names, newest first, with their status icons; read only (no
// row is made here). A user who is not an administrator sees only the
// series of his groups' business units when the company says so.
#pragma once

#include "core/forms/formTemplateQuery3.h"

namespace kvr {

class TfrmEInvoiceQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmEInvoiceQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmEInvoiceQuery"; }

  void IWAppFormRender() override;
  // The icon of a status cell: its text read as a whole number, 0 when it
  // is none.
  static std::string TIWCGJQGridOptionsColModel0GetImage(const std::string& status);

 protected:
  void KVRFormQueryBeforeShowEditForm() override;

 private:
  // Before the list first opens: the series restriction.
  void RestrictSeries();
  bool FRestricted = false;
};

}  // namespace kvr
