// The collection and payment editor: one numbered treasury document (a row
// of treasury_master, kind TrCo or TrPa) and its lines (treasury_detail),
// each settling a sales or purchase document of the contact by bank money,
// a credit note or an advance. A new document takes its kind's next number
// at once, with the company's and the kind's defaults; the lines are stored
// as they are added, changed and deleted, each proposing the open balance of
// the document it names; approval runs the fixed checks on the stored
// document first; cancellation asks the process server where the document
// was processed already.
//
// The kind comes from the list that opens the editor (its fixed Type_Code),
// or from the stored record when another form opens it by record id.
// Extra datasets, in their fixed order: 0 group codes, 1 the link record
// (no statement), 2 the lines, 3 contacts, 4 detail accounts, 5 projects, 6
// currencies, 7 accounts, 8 credit notes, 9 documents, 10 our bank
// accounts, 11 banks, 12 treasury centres. Every event that writes is one
// transaction that locks the document's row and finds it below Status 10.
//
// formTreasuryEdit.cpp: the page, numbering, defaults, rate, contact, our
// account, the advance and the totals; ...Lines.cpp: the lines, their tabs,
// the documents and credit notes a line may take and their amounts;
// ...Approval.cpp: the checks, approval and cancellation.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/forms/formTemplateEdit3.h"
#include "treasury/KVRTreasuryRules.h"

namespace kvr {

namespace web {
class TIWGrid;
class TIWMessageBox;
class TIWRadioGroup;
class TIWTabs;
}  // namespace web

class TfrmTreasuryEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmTreasuryEdit(web::TIWApplication& app);
  ~TfrmTreasuryEdit() override;
  std::string ClassName() const override { return "TfrmTreasuryEdit"; }

  // ---- The lines (extra dataset 2) and the lookups' datasets.
  TKVRQuery datasetTransactions{"datasetTransactions"};
  TDataSource dsTransactions{"dsTransactions"};
  TKVRDatasetRowSource lineRows{datasetTransactions, "Id"};
  std::vector<std::unique_ptr<TKVRQuery>> FLookupQueries;
  std::vector<std::unique_ptr<TDataSource>> FLookupSources;
  // The payment type's radio group on the current line.
  std::unique_ptr<web::FieldLink> FPaymentTypeLink;

  // ---- Components of the form resource.
  web::TIWTabPage& tabPayment;
  web::TIWTabPage& tabDetails;
  web::TIWTabPage& tabBankMovement;
  web::TIWTabPage& tabTreasuryCenter;
  web::TIWTabPage& tabUserFields;
  web::TIWTabs& tabsItems;
  web::TIWTabPage& tabGrid;
  web::TIWTabPage& tabForm;
  web::TIWTabs& tabsPay;
  web::TIWTabPage& tabPayBank;
  web::TIWTabPage& tabPayCreditNotes;
  web::TIWTabPage& tabPayInAdvance;
  web::TIWGrid& gridItems;
  TIWCGDropDownDataLink& ddwCurrency;
  TIWCGDropDownDataLink& ddwContacts;
  TIWCGDropDownDataLink& ddwGLAccount;
  TIWCGDropDownDataLink& ddwProject;
  TIWCGDropDownDataLink& ddwOurBankAccount;
  TIWCGDropDownDataLink& ddwBeneficiaryBank;
  TIWCGDropDownDataLink& ddwTreasuryCenter;
  TIWCGDropDownDataLink& ddwDocument;
  TIWCGDropDownDataLink& ddwCreditNotes;
  TIWCGDropDownDataLink& ddwLineGLAccount;
  web::TIWCheckBox& chkPaymentInAdvance;
  web::TIWEdit& ediInAdvanceAmount;
  web::TIWCheckBox& chkThirdParty;
  web::TIWRadioGroup& rgpPayment_Type;
  TKVRIWButtonListSelect& SelectPurchasesSales;
  TKVRIWButtonListSelect& selectPurchasesSalesCredit;
  web::TIWButton& btnItemCalc;
  web::TIWMessageBox& IWCGJQShowMessageDeleteLine;

  // ---- Form state.
  // The lines tab shown before the last change ("Cuadrícula" or "Documento").
  std::string vLastTabItem;

  // ---- What the routines act on.
  // The document's kind: the list's fixed value, else the stored record's.
  const TTreasuryKind* Kind() const;
  // The header's Status, null read as 0.
  int HeaderStatus() const;
  std::string HeaderId() const;

  // ---- The routines (they act on the open header and the current line).
  // RecalculateDocument and RecalculateAllLines answer false when the
  // lines' factors could not be stored (the user was told).
  bool RecalculateDocument();
  void RecalculateCurrentLine();
  bool RecalculateAllLines();
  void CalcLinePaymentFactor();
  void CalcTreasuryTotals();
  void ReadExchangeRate();
  void SetInAdvanceControls();
  void ApplyStatusToControls();
  void AddTreasuryLine();
  void ApplyDocumentOpenBalance();
  // Every line that has a document takes its open balance; the lines are
  // read again once.
  void ApplyDocumentOpenBalances();
  void ApplyCreditNoteAmount();
  void PaymentTypeChanged();
  void ShowPaymentTypeTab();
  // "OK", or the first failing check's message, of the stored document `id`.
  std::string ValidateTreasury(const std::string& id);
  void CancelTreasury();
  // The conditions over purchases_sales_master [A] of the documents and the
  // credit notes the current line may take; empty without a contact.
  std::string DocumentsFilter(bool forList) const;
  std::string CreditNotesFilter(bool forList) const;

 protected:
  void IWAppFormRender() override;
  virtual void timerReloadAsyncTimer();
  virtual void KVRFormEditAfterInsert();
  virtual void dataset1DateTimeChange();
  virtual void ddwCurrencyJQDropDownOptionsChange();
  virtual void ddwContactsJQDropDownOptionsChange();
  virtual void ddwOurBankAccountJQDropDownOptionsChange();
  virtual void chkPaymentInAdvanceChange();
  void btnToolBarPostJQButtonOptionsClick() override;
  void btnToolBarRefreshJQButtonOptionsClick() override;
  void btnToolBarApproveJQButtonOptionsClick() override;
  void IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() override;
  void IWCGJQShowMessageCancelJQShowMessageOptionsConfirm() override;
  void ddwGroupCode01DataLinkFilterDataSet(web::Component* Sender, TDataSet* ADataSet, std::string& ATerm) override;
  void KVRFormEditDropDawnDataLinkFilterDataSet(web::Component* Sender, TDataSet* ADataSet,
                                                std::string& ATerm) override;
  // The lines.
  virtual void tabsPagerJQTabOptionsSelect();
  virtual void tabsItemsJQTabOptionsSelect();
  virtual void tabsPayJQTabOptionsSelect();
  virtual void gridItemsJQGridNavAddFunc();
  virtual void gridItemsJQGridNavEditFunc();
  virtual void gridItemsJQGridNavDelFunc();
  virtual void ddwDocumentDataLinkFilterDataSet(web::Component* Sender, TDataSet* ADataSet, std::string& ATerm);
  virtual void ddwDocumentJQDropDownOptionsChange();
  virtual void SelectPurchasesSalesClick();
  virtual void SelectPurchasesSalesAfterSelect();
  virtual void ddwCreditNotesDataLinkFilterDataSet(web::Component* Sender, TDataSet* ADataSet, std::string& ATerm);
  virtual void ddwCreditNotesJQDropDownOptionsChange();
  virtual void selectPurchasesSalesCreditClick();
  virtual void selectPurchasesSalesCreditAfterSelect();
  virtual void chkThirdPartyAsyncClick();
  virtual void rgpPayment_TypeClick();
  virtual void btnItemCalcJQButtonOptionsClick();

 private:
  // The page, made in the constructor's order.
  web::TIWTabPage& MakeTabs();
  void DeclareLookups();
  void MakePayment();
  void MakeLines();
  void MakeBankMovement();
  void MakeUserFields();
  TIWCGDropDownDataLink& LineDropDown(web::Component& parent, const std::string& name, const std::string& field,
                                      const std::string& caption, int list);
  TDataSource& List(int index) const;

  // Status below 10, a record that may change, a number given, save offered.
  bool Open() const;
  bool LinesOpen() const;
  // Runs `step` in one transaction that has locked the document's row and
  // found it below Status 10: "OK", or the refusal or the error, and then
  // nothing is written.
  std::string InOpenDocument(const std::function<std::string()>& step);
  // The error as a notice; the header and the lines shown as stored.
  void Fail(const std::string& status);
  void ShowError(const std::string& status);
  // The three totals shown with six decimals.
  void ShowTotals();
  // A search of three characters or more; a shorter one asks for the rest.
  bool SearchLongEnough(const std::string& term);
  bool Switch(const char* key) const;
  // The totals of the stored lines as the company rounds them.
  std::string StoredTotals(TTreasuryTotals& totals);
  // The factors of every stored line; "OK" or the error.
  std::string StoreLineFactors();
  // The kind's advances account of the company; `found` false without the
  // company's row.
  std::string AdvanceAccount(bool& found);
  void WriteTotals(const TTreasuryTotals& t);
  // The lines dataset read again, the line shown kept.
  void ReloadLines();
  bool LocateLine(const std::string& id);
  void EditLine();
  // The line being edited stored in the document's transaction and put
  // back in edit (unless told not to: a run over the lines moves on); a
  // failure drops the change, says why and answers false.
  bool PostLine(bool editAgain = true);
  // The current line's document's open balance proposed and stored, the
  // lines not read again; false when it could not be stored.
  bool StoreOpenBalance(bool editAgain = true);
  // Its two reads, kept from one line to the next (each opened again on its
  // own statement keeps its fields).
  TKVRQuery FDocumentTotal{"documentTotal"}, FEarlierPayments{"earlierPayments"};
  void SelectLine(const std::string& id);
  void ShowItemsTab(const std::string& caption);
  std::string ItemsTabCaption() const;
  void ShowPaymentTab();
  void ApplyWritingGridButtons();
  void DeleteSelectedLine();
  // The approval inside one transaction that locked the document and
  // found the stored document valid.
  void ApproveInTransaction();
  std::string ContactId() const;
  bool FFirstRender = true;
  bool FNumberingFailed = false;
  bool FInserting = false;
  std::string FStoredTypeCode;
};

}  // namespace kvr
