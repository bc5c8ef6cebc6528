// A customer add-on of the document editor, opened by its "PopUp" where the
// company's "CommissionAddOn" is "on": for a sales invoice taken beyond
// approval (status above 10) the commission row of xx_com_facturas (who
// earns commission and the flags), for a sales credit note the marks on the
// invoice its Our_Reference names, and for both the document's user fields
// after approval. Its save writes those and nothing else of the document.
#pragma once

#include <string>

#include "core/forms/formTemplateEdit3.h"

namespace kvr {

class TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones : public TfrmTemplateEdit3 {
 public:
  explicit TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmAddon_ulbo_formPurchasesSalesEdit_Comisiones"; }

  // The document's type, set by the opener.
  std::string TypeCode;

  TKVRQuery datasetComisiones{"datasetComisiones"};
  TDataSource dsComisiones{"dsComisiones"};
  TKVRQuery dataset1Editable{"dataset1Editable"};
  TDataSource dsEditable{"dsEditable"};
  web::TIWTabPage& tabDocument;
  web::TIWTabPage& tabUserFields;
  web::TIWTabPage& tabComisiones;
  web::TIWTabPage& tabCreditNote;
  web::TIWCheckBox& chkCancela;
  web::TIWCheckBox& chkIngreso;
  web::TIWEdit& lblInvoice;

  // The invoice a credit note names: the company's first "SI" whose number
  // is the note's Our_Reference; empty when none.
  std::string InvoiceId() const { return FInvoiceId; }

 protected:
  void IWAppFormRender() override;
  void btnToolBarPostJQButtonOptionsClick() override;

 private:
  web::TIWTabPage& MakePage();
  bool MayEdit() const;
  void Start();
  void OpenRows();
  std::string FInvoiceId;
  int FInvoiceStatus = 0;
  std::string FInvoiceNumber, FInvoiceSalesperson;
};

}  // namespace kvr
