// The document editor: one form for the nine sales and purchase document
// types (quotations, orders, shipments, invoices and credit notes). The type
// code the list passes as the first fixed value decides the title, the
// counter a new document takes its number from, the group-code kinds and
// which tax boxes may be typed into.
//
// The document is read and written through the edit engine and its 42
// extra datasets ("lists", numbered 0 to 41 as the editor's routines name
// them; groups refresh together): the lines are list 2, the lookups of the
// header and of the current line the others. The line maths write the lines
// in the database and the editor reads them again afterwards.
//
// Every write a document allows only below status 10 (its save, the line
// maths, the line actions) runs in one transaction that first checks the
// stored status: when another session approved the document meanwhile,
// nothing is written and the editor shows the stored document, read-only.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRDataControls.h"
#include "core/forms/formTemplateEdit3.h"

namespace kvr {

namespace web {
class TIWTabPage;
class TIWTabs;
class TIWGrid;
class TIWImageButton;
}  // namespace web

class TfrmPurchasesSalesEdit : public TfrmTemplateEdit3 {
  // Made before the controls that bind to them (the controls are made in
  // the first reference's initializer).
  struct TList;
  std::vector<std::unique_ptr<TList>> FLists;
  std::vector<std::unique_ptr<web::FieldLink>> FAmountLinks;
  int FGuardDepth = 0;
  bool FAddingLine = false;

 public:
  explicit TfrmPurchasesSalesEdit(web::TIWApplication& app);
  ~TfrmPurchasesSalesEdit() override;
  std::string ClassName() const override { return "TfrmPurchasesSalesEdit"; }

  static constexpr int kLists = 42;
  // The dataset and the data source of list `n` (0 to 41; list 1 is the
  // business kit's group codes, list 0 has neither).
  TDataSet* ListDataset(int n) const;
  TDataSource* ListSource(int n) const;

  // The lines (list 2) and the rows of its grid.
  TKVRQuery datasetTransactions{"datasetTransactions"};
  TDataSource dsTransactions{"dsTransactions"};
  TKVRDatasetRowSource lineRows;
  // The payment history of a processed document.
  TKVRQuery datasetPaymentsHistory{"datasetPaymentsHistory"};
  TDataSource dsPaymentsHistory{"dsPaymentsHistory"};
  TKVRDatasetRowSource paymentRows{datasetPaymentsHistory, "Id"};
  // The inventory lines (list 6) and the related CFDIs (list 5), shown.
  TKVRDatasetRowSource inventoryRows;
  TKVRDatasetRowSource relatedRows;

  web::TIWTabPage& tabDocument;
  web::TIWTabPage& tabDetails;
  web::TIWTabs& tabsItems;
  web::TIWTabPage& tabItemsGrid;
  web::TIWTabPage& tabForm;
  web::TIWTabPage& tabGL;
  web::TIWTabPage& tabCustomIdentification;
  web::TIWTabPage& tabDetailUserFields;
  web::TIWTabPage& tabDetailNotes;
  web::TIWTabPage& tabItemSAT;
  web::TIWGrid& gridItems;
  web::TIWTabs& tabsTreasury;
  web::TIWGrid& gridPaymentsHistory;
  web::TIWEdit& ediSUMSMLs;
  web::TIWMessageBox& IWCGJQShowMessageDeleteLine;
  web::TIWMessageBox& IWCGJQShowMessageDeleteAll;

  // ---- State of the form.
  std::string vLastDetailId;
  web::TIWTabPage* vLastTabItem = nullptr;
  std::string vTmpDeleteRecord;
  bool PleaseSave = false;
  bool PleaseRefreshAfterApprove = false;
  bool vVerifyDetailsAsCero = false;

  // ---- Routines the editor's handlers call (the current document and line).
  void RecalculateDocument();
  void RecalculateAllLines();
  void SetCfdiButtons();
  void ApplyEditCostSecurity();
  void PostInventoryLine();
  // New documents and their header defaults.
  void UpdateExchanges();
  void UpdateLineExchange();
  void FillContactTerms();
  void FillReceivablePayableAccount();
  void FillBeneficiaryFromContact();
  // The line maths and the document's totals.
  void RecalcCurrentLine();
  void CalcDocumentTotals();
  // The lines.
  void RecalcAndPostLine();
  void AddLine();
  void ItemAfterSelect();
  void CheckCFDIs();
  void CheckSumXmls();
  void DeleteAllLines();
  // Saves `ds` when it is being edited, then reads it again and puts it
  // back into edit state.
  void ReloadInEditState(TDataSet& ds);
  void ReloadDocumentView();

  // The document's type code as the list passed it ("" when the editor was
  // opened by another form with a record id instead).
  std::string DocumentType() const;
  bool IsSales() const;
  // Status below 10, the record may change.
  bool DocumentOpen() const;

 protected:
  void IWAppFormRender() override;
  void btnToolBarPostJQButtonOptionsClick() override;
  void btnToolBarRefreshJQButtonOptionsClick() override;
  void btnToolBarBackJQButtonOptionsClick() override;
  void btnToolBarApproveJQButtonOptionsClick() override;
  void IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() override;
  void IWCGJQShowMessageFinishJQShowMessageOptionsConfirm() override;
  void IWCGJQShowMessageRejectJQShowMessageOptionsConfirm() override;
  void KVRFormEditDropDawnDataLinkFilterDataSet(web::Component* Sender, TDataSet* ADataSet,
                                                std::string& ATerm) override;
  void btnCatalogGroupCodes01JQButtonOptionsClick(TKVRConditionButton& Sender) override;
  virtual void KVRFormEditAfterInsert();
  virtual void timerReloadAsyncTimer();
  virtual void ediLocalCurrencyAsyncClick();
  virtual void btnItemCalcJQButtonOptionsClick();
  // Lines.
  virtual void gridItemsJQGridNavAddFunc();
  virtual void gridItemsJQGridNavEditFunc();
  virtual void gridItemsJQGridNavDelFunc();
  virtual void gridItemsProviderAfterDelete();
  virtual void gridItemsJQGridCustomButtons1ClickButton();
  virtual void gridItemsJQGridCustomButtons3ClickButton();
  virtual void tabsItemsJQTabOptionsSelect();
  virtual void datasetTransactionsCalcFields(TDataSet& DataSet);
  // Lookups and field changes.
  virtual void ddwContactsJQDropDownOptionsChange();
  virtual void ddwCurrencyJQDropDownOptionsChange();
  virtual void ddwDetailsItemsJQDropDownOptionsChange();
  virtual void ddwDetailCurrencyJQDropDownOptionsChange();
  virtual void ddwTransUUIDJQDropDownOptionsChange();
  virtual void ddwGroupCodeDet01DataLinkFilterDataSet(web::Component* Sender, TDataSet* ADataSet, std::string& ATerm);
  virtual void btnCatalogGroupCodesDet01JQButtonOptionsClick(TKVRConditionButton& Sender);
  virtual void selectOurAccountAfterSelect();

 private:
  static std::vector<std::unique_ptr<TList>> MakeLists();
  web::TIWTabPage& BuildForm();
  void DeclareLists();
  void CapListRows();
  void BuildDocumentTab();
  void BuildDetailsTab();
  void BuildTreasuryTab();
  void BuildAccountingTab();
  void BuildInventoryTab();
  void BuildSATTab();
  void BuildUserFieldsTab();
  // A drop-down over list `list` bound to `field` of `source`; `refresh`
  // lists to re-read when it changes (their numbers), `change` more to do.
  TIWCGDropDownDataLink& ListDropDown(web::Component& parent, const std::string& name, const std::string& field,
                                      const std::string& caption, int list, const std::string& shown,
                                      TDataSource* source = nullptr);
  // A read-only amount of `source` (the header's by default) in currency format.
  web::TIWEdit& AmountBox(web::Component& parent, const std::string& name, const std::string& field,
                          const std::string& caption, TDataSource* source = nullptr);
  web::TIWButton& CatalogButton(web::Component& parent, const std::string& name, const std::string& className);
  TKVRIWButtonListSelect& TreasuryPicker(web::Component& parent, const std::string& name, const std::string& field,
                                         const std::string& className);
  void ReadPaymentsHistory();
  void ShowGridTab();
  void ShowDocumentTab();
  void ShowLineTab(web::TIWTabPage& tab);
  void ReloadLines();
  bool LocateLine(const std::string& id);
  std::string HeaderId() const;
  long long NextLineNumber();
  void CloneLine();
  void DeleteSelectedLine();
  void LineTabLists(web::TIWTabPage& tab);
  void ActivityLineLocks();
  // One guarded write: `write` runs in a transaction once the stored
  // document is found still below status 10, and commits with it; a
  // document another session closed meanwhile writes nothing and is shown
  // as stored. False when nothing was written.
  bool WriteWhileOpen(const std::function<void()>& write);
  bool StoredDocumentOpen();
  void ShowStoredDocument(const std::string& why);
  std::string RateOfDay(const std::string& currency);
  void SetMasterText(const char* field, const std::string& value);
  void OpenGroupCodes(const std::string& kind);

};

}  // namespace kvr
