// Our accounts' monthly movements as the bank reports them (menu
// "frmTreasuryBankTransactionsQuery"): the list of every account of the
// database opens one account's form, which shows the movements of a chosen
// year and month (treasury_bank_transactions) with the month's net
// movement, and adds a movement at the month's last moment.
#pragma once

#include <string>

#include "core/forms/KVRDataControls.h"
#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"

namespace kvr {

namespace web {
class TIWGrid;
class TIWTabs;
class TIWComboBox;
class TIWMessageBox;
}  // namespace web

class TKVRIWButtonListSelect;

class TfrmTreasuryBankTransactionsEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmTreasuryBankTransactionsEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmTreasuryBankTransactionsEdit"; }

  // The movements' statement: "*period*" stands for the chosen month.
  static const char* const kvrtxtstrSQL01;
  // The condition of `year` and `month` over [Bank_Date]; none ("1=0")
  // outside the months 1 to 12. Numbers only reach the statement.
  static std::string PeriodCondition(int year, int month);

  TKVRQuery datasetTransactions{"datasetTransactions"};
  TDataSource dsTransactions{"dsTransactions"};
  TKVRDatasetRowSource movementRows{datasetTransactions, "Id"};
  TKVRMemTable datasetTransactionsLabels{"datasetTransactionsLabels"};
  TDataSource dsTransactionsLabels{"dsTransactionsLabels"};

  web::TIWComboBox* cboYear = nullptr;
  web::TIWComboBox* cboMonth = nullptr;
  web::TIWEdit* ediAccountBalance = nullptr;
  web::TIWTabs* tabsTransactions = nullptr;
  web::TIWGrid* gridItems = nullptr;

  // The month's deposits less its withdrawals (0 without movements).
  void AccountBalance();
  void ItemAdd();
  // The grid's selected movement removed, put in edit on "Transacción", or
  // copied as a new movement; every movement of the chosen month removed.
  void ItemDelete();
  void ItemEdit();
  void ItemClone();
  void ItemDeleteAll();
  web::TIWMessageBox* IWCGJQShowMessageDeleteAll = nullptr;
  void FillLabelsTransactions();

 protected:
  void IWAppFormRender() override;
  virtual void btnTrialBalanceViewJQButtonOptionsClick();
  virtual void tabsTransactionsJQTabOptionsSelect();

 private:
  int Year() const;
  int Month() const;
  void LoadMovements();
  // Posts a movement in edit; false (and the error shown) when it fails.
  bool PostMovement();
  // The grid's selected movement made current; empty, with the alert, when
  // none is selected.
  std::string SelectedMovement();
  void AfterMovementsChanged(const std::string& status, const std::string& selected);
  void ShowTab(int page);
  bool FFirstRender = true;
};

class TfrmTreasuryBankTransactionsQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmTreasuryBankTransactionsQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmTreasuryBankTransactionsQuery"; }

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

}  // namespace kvr
