// Inventory transactions: a numbered warehouse document of the company (a
// receipt "In", an issue "Out" or a "Transfer") with lines naming an item,
// a warehouse, a batch, a serial, a quantity and an amount. A new
// transaction takes the company's next number and is stored at once; lines
// are added, edited and removed while its Status is below 10, and approval
// freezes it. The stock and kardex that approved movements produce are
// written outside the front end.
#pragma once

#include <cstdint>
#include <string>

#include "masterdata/KVRMasterDataKit.h"

namespace kvr {

class TKVRUserSession;

extern const TKVRMasterDataPair kInventoriesTransactionsPair;

// The company's next transaction number: the numbering step of the forms
// library (core/forms/KVRNextNumbers.h) over the column
// Inventory_Transactions. Status "OK" or the error.
std::string NextInventoryTransactionNumber(TKVRUserSession& s, const std::string& company,
                                           std::int64_t& number);

class TfrmInventoriesTransactionsEdit : public TfrmMasterDataEdit {
 public:
  explicit TfrmInventoriesTransactionsEdit(web::TIWApplication& app);
  ~TfrmInventoriesTransactionsEdit() override;

  // The lines shown in the grid (with their item, warehouse and batch
  // descriptions), and the one line being edited.
  TKVRQuery datasetTransactionsGrid{"datasetTransactionsGrid"};
  TDataSource dsTransactionsGrid{"dsTransactionsGrid"};
  TKVRDatasetRowSource lineRows{datasetTransactionsGrid, "Id"};
  TKVRQuery datasetTransactions{"datasetTransactions"};
  TDataSource dsTransactions{"dsTransactions"};
  // The labels of the current line.
  TKVRMemTable datasetTransactionsLabels{"datasetTransactionsLabels"};
  TDataSource dsTransactionsLabels{"dsTransactionsLabels"};
  std::string vLastTabItem = "Cuadricula";

  web::TIWTabs& tabsItems;
  web::TIWGrid& gridItems;

  // A new line numbered after the highest one, stored at once.
  void AddTransactionLine();
  // The line being edited, saved while the transaction is open.
  void PostTransactionLine();
  void FillLabelsTransactions();

 protected:
  void FirstRender() override;
  void IWAppFormRender() override;
  void KVRFormEditAfterInsert();
  void tabsItemsJQTabOptionsSelect();
  void btnInsertItemsJQButtonOptionsClick();
  void btnEditJQButtonOptionsClick();
  void btnDeleteItemsJQButtonOptionsClick();
  void btnToolBarPostJQButtonOptionsClick() override;
  void btnToolBarApproveJQButtonOptionsClick() override;
  void IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() override;
  // Stored at insert for its lines: untouched while it has none either.
  bool NewRecordUntouched() override;

 private:
  web::TIWTabs& MakeItemsTabs();
  bool Open() const;  // Status below 10 and the record may change
  std::string HeaderId() const;
  bool OpenLine(const std::string& id);
  void ReloadLines();
  void ShowItemsTab(int page);
  void LinePicker(web::Component& parent, const char* name, const char* className,
                  const char* field, const char* description);
  // The line's buttons and lookups: on exactly while the transaction is open.
  void LineButtonsSettings();
  std::vector<web::Component*> FLineButtons;
  std::vector<std::unique_ptr<TKVRDBFieldLink>> FLinks;
};

// The list, newest first, each row's status as its icon.
class TfrmInventoriesTransactionsQuery
    : public TfrmMasterDataQueryOf<kInventoriesTransactionsPair, TfrmInventoriesTransactionsEdit> {
 public:
  explicit TfrmInventoriesTransactionsQuery(web::TIWApplication& app);
};

}  // namespace kvr
