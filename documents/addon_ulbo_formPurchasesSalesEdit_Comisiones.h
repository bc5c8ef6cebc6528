// A customer add-on of the document editor, opened by its "PopUp" where the
// company's "CommissionAddOn" is "on": for a sales invoice taken beyond
// approval (status above 10) the commission row of xx_com_facturas (who
// earns commission and the flags), for a sales credit note the marks on the
// invoice its Our_Reference names, and for both the document's user fields
// after approval. Its save writes those and nothing else of the document.
#pragma once

#include <map>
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
  // The lines (below), made before the page that binds them.
  TKVRQuery datasetTransactions{"datasetTransactions"};
  TDataSource dsTransactions{"dsTransactions"};
  TKVRDatasetRowSource lineRows{datasetTransactions, "Id"};
  web::TIWTabPage& tabDocument;
  web::TIWTabPage& tabUserFields;
  web::TIWTabPage& tabComisiones;
  web::TIWTabPage& tabCreditNote;
  web::TIWCheckBox& chkCancela;
  web::TIWCheckBox& chkIngreso;
  web::TIWEdit& lblInvoice;
  // The lines of an invoice or credit note with their joined names; a
  // line's user fields and group codes edited after approval on "Campos
  // Usuario de la Línea" ("Editar Prod" opens it on the chosen row).
  web::TIWGrid& gridItems;
  web::TIWTabs& tabsItems;
  web::TIWTabPage& tabItemsGrid;
  web::TIWTabPage& tabLineUserFields;
  web::TIWButton& btnEdit;
  // The text beside a lookup: "Contact", the four parties ("Ejecutivo",
  // "Agente", "Agencia", "Ejecutivo_Split"), the header's group codes
  // ("User_Group_Code1" ..) and the shown line's names ("LineProduct",
  // "LineMeasure", "LineCurrency", "LineBU", "LineProject", "LineContact",
  // "LineAccount", "LineTaxSales1" .. "LineTaxRet2", "LineGroupCode1" ..).
  std::string Label(const std::string& name) const;

  // The invoice a credit note names: the company's first "SI" whose number
  // is the note's Our_Reference; empty when none.
  std::string InvoiceId() const { return FInvoiceId; }

 protected:
  void IWAppFormRender() override;
  void btnToolBarPostJQButtonOptionsClick() override;
  virtual void btnEditJQButtonOptionsClick();
  virtual void tabsItemsJQTabOptionsSelect();
  virtual void tabsPagerJQTabOptionsSelect();

 private:
  web::TIWTabPage& MakePage();
  // A document is shown; and its add-on data may change (the save's letters
  // held): rows are then opened for edit and kept as the user leaves them.
  bool RecordShown() const;
  bool MayEdit() const;
  void Start();
  void OpenRows();
  void OpenLines();
  void FillLabels();
  void FillLabelsTransactions();
  // The shown line's user fields and group codes as typed, its buffer let
  // go; empty when no line is being edited.
  std::map<std::string, std::string> TakeLine(std::string& lineId);
  // Writes them (inside the caller's transaction), each code checked to be
  // one of the company's of its kind.
  void WriteLine(const std::string& lineId, const std::map<std::string, std::string>& values);
  void CheckGroupCode(const std::string& id, const std::string& kind);
  void SaveLine();
  void ShowLineTab(bool lineTab);
  std::map<std::string, std::string> FLabels;
  std::string FInvoiceId;
  int FInvoiceStatus = 0;
  std::string FInvoiceNumber, FInvoiceSalesperson;
};

}  // namespace kvr
