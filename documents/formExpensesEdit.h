// One expense report ("EX", a row of expenses_master) and its lines
// (expenses_detail): numbered at creation from next_numbers.Expenses, the
// lines numbered after the highest stored one, the requested total summed
// exactly from them, its own cancellation step, and receipts uploaded as
// attachments, a CFDI 3.3 among them entered into the electronic-invoice
// register through the back end. From Status 10 on nothing here writes.
//
// The lines are extra dataset 0 (with their item's description and their
// CFDI's data), the current one edited on "Detalle Gasto"; extra datasets 1
// and 2 feed the person's and the item's drop-downs. Every event that writes
// runs in one transaction that first locks the stored report and finds it
// below Status 10.
#pragma once

#include <functional>
#include <string>

#include "core/forms/formTemplateEdit3.h"

namespace kvr {

class TKVRMoney4;

namespace web {
class TIWGrid;
class TIWMessageBox;
class TIWTabs;
}  // namespace web

class TfrmExpensesEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmExpensesEdit(web::TIWApplication& app);
  ~TfrmExpensesEdit() override;
  std::string ClassName() const override { return "TfrmExpensesEdit"; }

  TKVRQuery datasetItems{"datasetItems"};
  TDataSource dsItems{"dsItems"};
  TKVRDatasetRowSource itemRows{datasetItems, "Id"};
  TKVRQuery datasetUsers{"datasetUsers"};
  TDataSource dsUsers{"dsUsers"};
  TKVRQuery datasetExpenseItems{"datasetExpenseItems"};
  TDataSource dsExpenseItems{"dsExpenseItems"};

  web::TIWTabPage& tabExpenses;
  web::TIWTabPage& tabDetails;
  web::TIWTabs& tabsItems;
  web::TIWGrid& gridItems;
  web::TIWMessageBox& IWCGJQShowMessageDeleteLine;

  // ---- Operations.
  // A new line after the highest stored one, selected and in edit; false
  // when none was stored.
  bool ItemAdd();
  // The requested total: the exact sum of the stored lines into the report,
  // posted at once. Nothing from Status 10 on.
  void ItemCalc();
  // The report's own cancellation: 0 and 9 to 75, 70 to 15, where the stored
  // status is still the one read; false when it leaves the report as it is.
  bool CancelDocument();
  // The CFDI 3.3 `bytes` into the register through the back end, refused
  // when a line of another live document holds it already; false with the
  // reason in `message`.
  bool SendCfdiToEInvoice(const std::string& bytes, std::string& message);
  // The report's Status, null read as 0.
  int HeaderStatus() const;

 protected:
  void IWAppFormRender() override;
  virtual void KVRFormEditAfterInsert();
  virtual void tabsPagerJQTabOptionsSelect();
  virtual void tabsItemsJQTabOptionsSelect();
  virtual void gridItemsJQGridNavAddFunc();
  virtual void gridItemsJQGridNavEditFunc();
  virtual void gridItemsJQGridNavDelFunc();
  void btnToolBarPostJQButtonOptionsClick() override;
  void IWCGJQShowMessageCancelJQShowMessageOptionsConfirm() override;
  void btnAttachmentsUploadJQFileUploadOptionsComplete() override;
  void KVRFormEditDropDawnDataLinkFilterDataSet(web::Component* Sender, TDataSet* ADataSet,
                                                std::string& ATerm) override;

 private:
  web::TIWTabPage& MakePage();
  std::string HeaderId() const;
  bool Open() const;  // below Status 10, the record may change, it was numbered
  // `step` in one transaction that has locked the report and found it below
  // Status 10; "OK" or why nothing was written.
  std::string InOpenReport(const std::function<std::string()>& step);
  void ShowError(const std::string& status);
  void ReloadLines();
  bool LocateLine(const std::string& id);
  void EditLine();
  void PostCurrentLine();
  void ShowItemsTab(const std::string& caption);
  void ShowTab(web::TIWTabPage& page);
  std::string ItemsTabCaption() const;
  void DeleteSelectedLine();
  void ApplyWritingGridButtons();
  // The sum of the stored lines, exact; false (with the status) when they
  // cannot be read.
  std::string SumLines(TKVRMoney4& sum);
  bool FFirstRender = true;
  bool FNumberingFailed = false;
  std::string vLastTabItem;
};

}  // namespace kvr
