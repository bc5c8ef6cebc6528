// The journal entry editor: one numbered journal ("póliza", a row of
// gl_journals_master) and its lines (gl_journals_detail) in the local,
// source and reporting currencies. A new journal takes the company's next
// number at once; lines are added, edited, cloned, reversed and deleted
// while its Status is below 10; approval asks a balanced journal in an open
// period, with a posting date, a reporting rate, the source currencies and a
// ledger. Posting into balances happens outside the front end.
//
// The lines are extra dataset 0 (the grid's rows, with their accounts' and
// auxiliaries' names), the current one edited on the line tabs; extra
// datasets 1 to 19 feed the drop-downs. Every business event that writes
// several rows (a new journal and its counter, the delete, "Borrar Todos",
// the reverse, a clone, the amount computations) is one transaction that
// checks the stored status first; a failure leaves the journal as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/forms/formTemplateEdit3.h"
#include "ledger/KVRJournalRules.h"

namespace kvr {

namespace web {
class TIWGrid;
class TIWMessageBox;
class TIWTabs;
}  // namespace web

class TfrmGLJournalsEntryEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmGLJournalsEntryEdit(web::TIWApplication& app);
  ~TfrmGLJournalsEntryEdit() override;
  std::string ClassName() const override { return "TfrmGLJournalsEntryEdit"; }

  // ---- The lines (extra dataset 0, the engine's detail) and the lookups.
  TKVRQuery datasetTransactions{"datasetTransactions"};
  TDataSource dsTransactions{"dsTransactions"};
  TKVRDatasetRowSource lineRows{datasetTransactions, "Id"};
  TKVRQuery datasetCurrencies{"datasetCurrencies"};
  TDataSource dsCurrencies{"dsCurrencies"};
  TKVRQuery datasetReportingCurrency{"datasetReportingCurrency"};
  TDataSource dsReportingCurrency{"dsReportingCurrency"};
  TKVRQuery datasetGroupCodesDet{"datasetGroupCodesDet"};
  TDataSource dsGroupCodesDet{"dsGroupCodesDet"};
  // The other lookups' datasets (made with the page, before its controls).
  std::vector<std::unique_ptr<TKVRQuery>> FLookupQueries;
  std::vector<std::unique_ptr<TDataSource>> FLookupSources;

  // ---- Components of the form resource.
  web::TIWTabPage& tabJournalEntry;
  web::TIWTabPage& tabDetails;
  web::TIWTabPage& tabTreasury;
  web::TIWTabPage& tabUserFields;
  web::TIWTabs& tabsItems;
  web::TIWTabPage& tabGrid;
  web::TIWTabPage& tabForm;
  web::TIWTabPage& tabSAT;
  web::TIWTabPage& tabDocument;
  web::TIWTabPage& tabCurrency;
  web::TIWTabPage& tabDetailUserFields;
  web::TIWGrid& gridItems;
  web::TIWComboBox& cboTypeDetail;
  web::TIWEdit& ediDebit;
  web::TIWEdit& ediCredit;
  web::TIWEdit& ediSourceDebit;
  web::TIWEdit& ediSourceCredit;
  web::TIWEdit& ediSourceCurrencyExchange;
  web::TIWEdit& ediRepoDebit;
  web::TIWEdit& ediRepoCredit;
  web::TIWEdit& ediRepoCurrencyExchange;
  TIWCGDropDownDataLink& ddwSourceCurrencyId;
  TIWCGDropDownDataLink& ddwTransGLAccount;
  TIWCGDropDownDataLink& ddwTransCostCenter;
  TIWCGDropDownDataLink& ddwTransUUID;
  TIWCGDropDownDataLink& ddwOurBankAccount;
  web::TIWButton& btnBatches;
  web::TIWButton& btnBUapportionment;
  web::TIWButton& btnPJapportionment;
  web::TIWButton& btnDocumentNoChange;
  web::TIWMessageBox& IWCGJQShowMessageDeleteLine;
  web::TIWMessageBox& IWCGJQShowMessageDeleteAll;
  web::TIWMessageBox& IWCGJQShowMessageDocumentNo;

  // ---- Form state.
  // The line tab shown before the current selection (empty until the first change).
  std::string vLastTabItem;
  // An apportionment form was opened: the next render reloads the lines.
  bool PleaseSave = false;
  // The journal's totals, exact, as FillLabels last summed them.
  TGLJournalTotals Totals;

  // ---- Operations.
  // The totals of the stored lines into the labels row.
  void FillLabels();
  // Saves the line being edited (below Status 10) and keeps it in edit.
  void PostCurrentLine();
  // A new empty line after the highest one, stored at once and selected.
  void AddNewLine();
  void Calculate_Local_values();
  void Calculate_Reporting_values();
  std::string ItemCheckSourceCurrency(const std::string& JournalId);
  void FillLabelsCostCenter();
  // The header's Status, null read as 0.
  int HeaderStatus() const;
  // The lines of the journal as stored, in Line order.
  std::string ReadLines(const std::string& journalId, std::vector<TGLJournalLine>& lines);

 protected:
  void IWAppFormRender() override;
  virtual void timerReloadAsyncTimer();
  virtual void KVRFormEditAfterInsert();
  void dataset1CalcFields(TDataSet& DataSet) override;
  virtual void tabsItemsJQTabOptionsSelect();
  virtual void gridItemsJQGridNavAddFunc();
  virtual void gridItemsJQGridNavEditFunc();
  virtual void gridItemsJQGridNavDelFunc();
  virtual void gridItemsJQGridCustomButtons0ClickButton();
  virtual void gridItemsJQGridCustomButtons1ClickButton();
  virtual void gridItemsJQGridCustomButtons3ClickButton();
  virtual void gridItemsJQGridCustomButtons4ClickButton() {}
  virtual void gridItemsJQGridCustomButtons6ClickButton();
  virtual void btnDocumentNoChangeJQButtonOptionsClick();
  virtual void btnBUapportionmentJQButtonOptionsClick();
  virtual void btnPJapportionmentJQButtonOptionsClick();
  virtual void ediSourceDebitJQEventsChange();
  virtual void ddwTransCostCenterJQDropDownOptionsChange();
  virtual void ddwTransUUIDJQDropDownOptionsChange();
  virtual void ddwOurBankAccountJQDropDownOptionsChange();
  virtual void ddwGroupCodeDet01DataLinkFilterDataSet(web::Component* Sender, TDataSet* ADataSet, std::string& ATerm);
  virtual void btnCatalogGroupCodesDet01JQButtonOptionsClick(TKVRConditionButton& Sender);
  void ddwGroupCode01DataLinkFilterDataSet(web::Component* Sender, TDataSet* ADataSet, std::string& ATerm) override;
  void KVRFormEditDropDawnDataLinkFilterDataSet(web::Component* Sender, TDataSet* ADataSet,
                                                std::string& ATerm) override;
  void btnToolBarPostJQButtonOptionsClick() override;
  void btnToolBarFinishJQButtonOptionsClick() override;
  void btnToolBarApproveJQButtonOptionsClick() override;
  void IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() override;
  void IWCGJQShowMessageDeleteJQShowMessageOptionsConfirm() override;

 private:
  // The form's parts, made in the constructor's order.
  web::TIWTabPage& MakeTabs();
  void MakeHeader();
  void MakeLineTabs();
  void MakeTreasury();
  void MakeUserFields();
  void DeclareLookups();
  TIWCGDropDownDataLink& LineDropDown(web::Component& parent, const std::string& name, const std::string& field,
                                      const std::string& caption, TDataSource& list,
                                      const std::string& listField = "ListText");
  web::TIWButton& CatalogButton(web::Component& parent, const std::string& name, const std::string& className);

  std::string HeaderId() const;
  bool Open() const;  // Status below 10 and the record may change
  bool MultiCurrency() const;
  std::string MultiCurrencyText() const;
  std::string ReportingCurrencyId();
  std::string LocalCurrencyId();
  // The reporting rate of the posting date (four decimals), 0 without one.
  TKVRMoney4 ReportingRate(const std::string& currencyId);
  // The line tabs' controls by the line's type and the currency mode.
  void ApplyLineLocks();
  void ApplyMultiCurrencyAtStart();
  void ApplyWritingGridButtons();
  void ReloadLines();
  bool LocateLine(const std::string& id);
  void EditLine();
  void ShowItemsTab(const std::string& caption);
  void ShowHeaderTab();
  std::string ItemsTabCaption() const;
  // Runs `step` in one transaction that has locked the journal's row and
  // found it below Status 10 (InJournal with `approved`: at 10 or more);
  // "OK", or the refusal or the error, and then nothing is written.
  std::string InOpenJournal(const std::function<std::string()>& step);
  std::string InJournal(const std::function<std::string()>& step, bool approved);
  // The grid's selected row and the lines dataset on the line `id`.
  void SelectLine(const std::string& id);
  // The highest stored line number + 1 (inside the caller's transaction).
  std::string NextLineNumber(std::int64_t& line);
  void ShowError(const std::string& status);
  // A search of three characters or more; a shorter one asks for the rest.
  bool SearchLongEnough(const std::string& term);
  bool GlobalDetailGroupCodes() const;
  // Saves the line being edited in the journal's transaction and keeps it
  // in edit; a failure drops the change and shows why.
  void PostLineInJournal();
  // The period of the journal's batch is open (a row with Closed = 0).
  bool PeriodOpen();
  // The base approval inside one transaction that finds the journal
  // approvable and balanced as stored.
  void ApproveInTransaction();
  void Apportionment(const std::string& kind);
  void DeleteSelectedLine();
  void DeleteAllLines();
  void ChangeDocumentNumber(const std::string& answer);
  bool FFirstRender = true;
  bool FNumberingFailed = false;
};

}  // namespace kvr
