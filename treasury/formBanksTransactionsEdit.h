// One bank transaction: a numbered deposit, withdrawal or transfer between
// the company's own accounts (bank_transaction_master). Its account lines
// (bank_transaction_detail, one per account touched) are written once,
// from the stored header, together with its approval (or by "Agregar"
// before it), in one transaction that locks the header: a refused check
// writes none and leaves the header as stored. The process server numbers
// and balances the lines afterwards.
//
// A caller that made a header itself (the pawnshop's daily closing) opens
// the form with vNotEdit set (or OpenedWith "vNotEdit" "1", opened by class
// name): the type and account pickers stay hidden.
#pragma once

#include <string>

#include "core/forms/KVRDataControls.h"
#include "core/forms/formTemplateEdit3.h"

namespace kvr {

namespace web {
class TIWGrid;
class TIWButton;
}  // namespace web

class TfrmBankTransactionsEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmBankTransactionsEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmBankTransactionsEdit"; }

  // Set by a caller before the first render: no type or account pickers.
  bool vNotEdit = false;

  // The lines of the open transaction (extra dataset 0).
  TKVRQuery datasetTransactionsBank{"datasetTransactionsBank"};
  TDataSource dsTransactionsBank{"dsTransactionsBank"};
  TKVRDatasetRowSource lineRows{datasetTransactionsBank, "Id"};

  web::TIWGroupBox* boxItemsMenu = nullptr;
  web::TIWButton* btnInsertItems = nullptr;
  web::TIWTabPage* TabDetail = nullptr;
  web::TIWGrid* gridItems = nullptr;

  // The labels: the type's description and kind, the accounts' descriptions.
  void FillTypeLabel();

 protected:
  void IWAppFormRender() override;
  virtual void KVRFormEditAfterInsert();
  virtual void btnInsertItemsJQButtonOptionsClick();
  void btnToolBarApproveJQButtonOptionsClick() override;
  void IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() override;

 private:
  // Validation and line generation on the stored header, in one
  // transaction that locked it; with `approve` the base approval joins it.
  void WriteLines(bool approve);
  bool FFirstRender = true;
  bool FNumberingFailed = false;
};

}  // namespace kvr
