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
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRDataControls.h"
#include "core/forms/formTemplateEdit3.h"

namespace kvr {

struct TOriginReference;

// The CFDI's XML as printed, saved and mailed: its lines joined with CR LF,
// one after the last.
std::string CfdiXmlText(const std::string& xml);

namespace web {
class TIWTabPage;
class TIWTabs;
class TIWGrid;
class TIWImageButton;
class TIWCheckBox;
class TIWGroupBox;
class TIWButton;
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
  // Approval's treasury side: pre-approval for payment and the paid mark.
  web::TIWCheckBox& chkApproveWithoutDocs;
  web::TIWEdit& ediAmountWithoutDocs;
  web::TIWButton& btnPreApprove;
  web::TIWButton& btnMarkPaid;
  web::TIWMessageBox& IWCGJQShowMessagePreApprove;
  web::TIWMessageBox& IWCGJQShowMessagePaid;
  // The inventory lines: the grid, the line shown and the line it came from.
  web::TIWTabs& tabsInventory;
  web::TIWTabPage& tabInventoryGrid;
  web::TIWTabPage& tabInventoryForm;
  web::TIWGrid& gridInventory;
  web::TIWGroupBox& grpSourceInventory;
  web::TIWMessageBox& IWCGJQShowMessageDeleteInventory;
  web::TIWMessageBox& IWCGJQShowMessageDeleteAllInventory;
  web::TIWMessageBox& IWCGJQShowMessageReimportInventory;
  // The document's net subtotal prorated over its inventory rows.
  web::TIWMessageBox& IWCGJQShowMessageAmountApportionment;
  web::TIWMessageBox& IWCGJQShowMessageQuantityApportionment;
  TKVRIWButtonListSelect& selectIdentification;
  // A document made from an earlier one: the button next to the number and
  // the prompt for the origin's reference.
  web::TIWButton& btnImportDoc;
  web::TIWMessageBox& IWCGJQShowMessageImport;
  // The receipt of a purchase order chosen in the header's drop-down.
  web::TIWMessageBox& IWCGJQShowMessagePOReception;
  // A receipt's inventory lines as cost lines ("Importar PR").
  web::TIWMessageBox& IWCGJQShowMessageImportPR;

  // ---- State of the form.
  std::string vLastDetailId;
  web::TIWTabPage* vLastTabItem = nullptr;
  std::string vTmpDeleteRecord;
  bool PleaseSave = false;
  // Back from a split: its lines were computed and stored with it; they and
  // the totals are only read again.
  bool PleaseShowSplit = false;
  bool PleaseRefreshAfterApprove = false;
  bool vVerifyDetailsAsCero = false;

  // ---- Routines the editor's handlers call (the current document and line).
  // False when its write failed (the user was told).
  bool RecalculateDocument();
  void RecalculateAllLines();
  void SetCfdiButtons();
  // A supplier's CFDI 3.3 into the register and into the document's
  // contact and lines (formPurchasesSalesEditSupplierCfdi.cpp); false with
  // the reason shown to the user.
  bool InsertUploadedCfdi(const std::string& bytes, std::string& error);
  // Empty on success, else "Error al grabar XML tablas purchases_sales"
  // (nothing of it written).
  std::string Add_CFDI33_purchases(const std::string& documentId, const std::string& cfdiId, bool perConcept);
  // A new related CFDI row of the document (its CFDI chosen on "CFDI"),
  // selected and in edit; nothing from Status 10 on.
  void AddRelatedCfdi();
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
  // The totals of the stored lines into the header being edited (no write).
  void ShowStoredTotals();
  // The lines.
  // False when the line's write failed (the user was told).
  bool RecalcAndPostLine();
  void AddLine();
  void ItemAfterSelect();
  void CheckCFDIs();
  void CheckSumXmls();
  void DeleteAllLines();
  // Saves `ds` when it is being edited, then reads it again and puts it
  // back into edit state.
  void ReloadInEditState(TDataSet& ds);
  void ReloadDocumentView();
  // Approval and cancellation: the header's and every line's checks ("OK" or
  // the first failure), and the cancellation by the stored status (0 and 9
  // to 75, 70 to 74 to 15, the document's CFDI with it).
  std::string ValidateDocument();
  void CancelDocument();
  // The inventory lines and a line's identification from the stock.
  void AddInventoryLine();
  void CloneInventoryLine();
  void DeleteAllInventoryLines();
  void ReimportInventoryLines();
  void FillIdentification();
  void ApplyProcessStockMode();

  // Copies the origin named by `text` ("SQ123", "ICAB" and "SO5" for
  // another company's) into the open document: its empty header fields and
  // all its lines, after the highest line, in one transaction. A refused
  // reference changes nothing and says why.
  void ImportOriginDocument(const std::string& text);
  // Adds the inventory lines of the purchase receipt numbered by `text`
  // ("123", or "ICAB" and "123" for another company's) as "Cost" lines of
  // quantity 1 carrying the receipt's quantity and value as their original
  // ones, after the highest inventory line, in one transaction.
  void ImportPR_InventoryTransactions(const std::string& text);
  // The purchase order's prompt refused: the document names no order.
  void CancelPOReception();
  // The "to all lines" buttons: every line of the document takes the
  // values of `columns` (line column, source column) from the shown line
  // (`fromLine`) or from the document, in one transaction; nothing from
  // Status 10 on.
  void FillDownLines(const std::vector<std::pair<std::string, std::string>>& columns, bool fromLine);
  // The shown line's project, contact and business unit from its cost
  // centre's project (emptied when it has none).
  void UpdateCostCenterValues();

  // The document's type code as the list passed it ("" when the editor was
  // opened by another form with a record id instead).
  std::string DocumentType() const;
  bool IsSales() const;
  // Status below 10, the record may change.
  bool DocumentOpen() const;

 protected:
  void IWAppFormRender() override;
  std::vector<std::string> ColumnsACopyLeaves() const override;
  void IWCGJQShowMessageCloneJQShowMessageOptionsConfirm() override;
  virtual void btnImportDocJQButtonOptionsClick();
  virtual void ddwPOJQDropDownOptionsChange();
  // The company's purchase orders, to browse.
  virtual void btnSelectPOJQButtonOptionsClick();
  // The document's links to other documents (TfrmDocumentsLinksSelectionEdit).
  virtual void btdocumentsLinksJQButtonOptionsClick();
  // "PopUp": the commission add-on, where the company's "CommissionAddOn"
  // is "on"; elsewhere nothing.
  void btnToolBarExtendedIWCGJQToolBarButtons5Click() override;
  // The current line over several business units or projects
  // (TfrmPurchasesSalesEditApportionment).
  virtual void btnBUapportionmentJQButtonOptionsClick();
  virtual void btnPJapportionmentJQButtonOptionsClick();
  void btnToolBarPostJQButtonOptionsClick() override;
  void btnAttachmentsUploadJQFileUploadOptionsComplete() override;
  void btnToolBarRefreshJQButtonOptionsClick() override;
  void btnToolBarBackJQButtonOptionsClick() override;
  void btnToolBarApproveJQButtonOptionsClick() override;
  void IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() override;
  void IWCGJQShowMessageFinishJQShowMessageOptionsConfirm() override;
  void IWCGJQShowMessageRejectJQShowMessageOptionsConfirm() override;
  void IWCGJQShowMessageCancelJQShowMessageOptionsConfirm() override;
  // The treasury tab's pre-approval and paid mark.
  virtual void btnPreApproveJQButtonOptionsClick();
  virtual void chkApproveWithoutDocsAsyncChange() {}
  virtual void btnMarkPaidJQButtonOptionsClick();
  // The inventory grid, its sub-tabs and the line's identification.
  virtual void gridInventoryJQGridNavAddFunc();
  virtual void gridInventoryJQGridNavEditFunc();
  virtual void gridInventoryJQGridNavDelFunc();
  virtual void gridInventoryJQGridNavBeforeRefresh();
  virtual void gridInventoryJQGridCustomButtons1ClickButton();
  virtual void gridInventoryJQGridCustomButtons3ClickButton();
  virtual void gridInventoryJQGridCustomButtons4ClickButton();
  virtual void gridInventoryJQGridCustomButtons5ClickButton();
  virtual void tabsInventoryJQTabOptionsSelect();
  virtual void selectIdentificationClick();
  virtual void selectIdentificationAfterSelect();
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
  // The document's CFDI: downloads, the register's editor, the mail, and
  // the page tabs' selection.
  virtual void btnDownloadXMLClick();
  virtual void btnDownloadPDFClick();
  virtual void btnDownloadXlsClick();
  virtual void linkEInvoiceClick();
  virtual void btnSendEMailClick();
  // The SAT complements of the document, in their own form.
  virtual void btnSATComplementosJQButtonOptionsClick();
  virtual void tabsPagerJQTabOptionsSelect();
  // The related CFDIs.
  virtual void GridRelacionadosJQGridNavAddFunc();
  virtual void GridRelacionadosJQGridNavEditFunc();
  virtual void GridRelacionadosJQGridNavDelFunc();
  virtual void TabRelacionadosGridJQTabOptionsSelect();
  virtual void ddwCfdiRelacionadoDataLinkFilterDataSet(web::Component* Sender, TDataSet* ADataSet,
                                                       std::string& ATerm);

 private:
  // The origin an import found: its row, status, paid mark, company and the
  // partner that stands for that company (intercompany only).
  struct TOrigin {
    std::string Id, Company, Partner;
    int Status = 0;
    bool Paid = false;
  };
  std::string FindOrigin(const TOriginReference& ref, TOrigin& origin, const std::string& tag);
  void CopyOrigin(const TOriginReference& ref, const TOrigin& origin);
  std::string DocumentTypeCode() const;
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
  // The document's CFDI as the downloads and the mail read it, once its
  // register row is at 70 or 75 (formPurchasesSalesEditDownloads.cpp).
  struct TDocumentCfdi {
    int Status = 0;
    std::string TypeCode, Xml, SourceText, Id, FileName;
  };
  bool ReadDocumentCfdi(TDocumentCfdi& cfdi);
  std::string CfdiTempBase();
  void DownloadPrintout(bool workbook);
  void FillCfdiMailTexts();
  // The related CFDIs' grid and their "CFDI" tab (formPurchasesSalesEditRelated.cpp).
  void BuildRelatedCfdis(web::TIWTabPage& page);
  bool LocateRelated(const std::string& id);
  void ReloadRelated();
  void ShowRelatedTab(const std::string& name);
  void DeleteSelectedRelated();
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
  void FillDownButton(web::Component& parent, const std::string& name,
                      const std::vector<std::pair<std::string, std::string>>& columns, bool fromLine);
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
  void OpenApportionment(const std::string& mode);
 public:
  // The net subtotal (subtotal less discount) over the inventory rows' Value
  // in proportion to `basis` ("Value_Original" or "Quantity_Original"),
  // after the document is recalculated; nothing from status 10 on, nothing
  // and "Error: No hay base para prorratear" when the basis adds up to 0.
  void CalcAmountApportionment(const std::string& basis);
 private:
  // The same once the stored status is still exactly `status` (the status
  // the event read): of two sessions changing it at once one writes, the
  // other writes nothing and shows the stored document.
  bool WriteFromStatus(int status, const std::function<void()>& write);
  bool StoredDocumentOpen(int exactStatus = -1);
  // The workflow's own steps.
  void PreApprove();
  void MarkPaid(const std::string& answer);
  bool MayMarkPaid();
  void SetWorkflowButtons();
  void ApprovalStatusChange();
  // The inventory lines' dataset (list 6) and its moves.
  TDataSet& InventoryLines() const { return *ListDataset(6); }
  bool LocateInventoryLine(const std::string& id);
  void ReloadInventoryLines();
  std::int64_t NextInventoryLineNumber();
  void ShowInventoryGridTab();
  void ShowSourceInventory();
  void DeleteSelectedInventoryLine();
  void ShowStoredDocument(const std::string& why);
  std::string RateOfDay(const std::string& currency);
  void SetMasterText(const char* field, const std::string& value);
  void OpenGroupCodes(const std::string& kind);

};

}  // namespace kvr
