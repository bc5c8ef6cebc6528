// The customer journal editor: the same journals as the standard editor
// (gl_journals_master and its gl_journals_detail lines), opened by the
// journal list for the tenants server.ini names. Every lookup is a picker
// opening a list in select mode; each line keeps a list of CFDI documents
// (gl_journals_detail_documents) besides its own UUID; a journal may be
// marked virtual by administrators; the lines are added, removed, cloned,
// reversed and given an account by its number through buttons; "Import
// File" opens the workbook import. Approval is the base form's alone.
//
// Every change of lines is one transaction that holds the journal's row
// and finds it below Status 10; the buttons and pickers that write follow
// the save button, so that an approved journal refuses them.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/forms/formTemplateEdit3.h"

namespace kvr {

namespace web {
class FieldLink;
class TIWGrid;
class TIWMessageBox;
class TIWTabs;
}  // namespace web

class TfrmGLJournalsEntryEditZRK : public TfrmTemplateEdit3 {
  // "Total" of the treasury tab as it shows, with six decimals; made before
  // the page that binds it.
  std::unique_ptr<web::FieldLink> FTreasuryAmountShown;

 public:
  explicit TfrmGLJournalsEntryEditZRK(web::TIWApplication& app);
  ~TfrmGLJournalsEntryEditZRK() override;
  std::string ClassName() const override { return "TfrmGLJournalsEntryEditZRK"; }

  // ---- Datasets: the lines (extra dataset 0, the engine's detail), the
  // current line's documents, and the current line's labels.
  TKVRQuery datasetTransactions{"datasetTransactions"};
  TDataSource dsTransactions{"dsTransactions"};
  TKVRDatasetRowSource lineRows{datasetTransactions, "Id"};
  TKVRQuery datasetCfdiDetail{"datasetCfdiDetail"};
  TDataSource dsCfdiDetail{"dsCfdiDetail"};
  TKVRDatasetRowSource cfdiRows{datasetCfdiDetail, "Id"};
  TKVRMemTable datasetTransactionsLabels{"datasetTransactionsLabels"};
  TDataSource dsTransactionsLabels{"dsTransactionsLabels"};

  // ---- Components of the form resource.
  web::TIWTabPage& tabJournalEntry;
  web::TIWTabs& tabsItems;
  web::TIWGrid& gridItems;
  web::TIWGrid& gridCFDIDetail;
  web::TIWEdit& ediAccountNo;
  web::TIWCheckBox& ChkBVirtual;
  TKVRIWButtonListSelect& selectBatch;
  TKVRIWButtonListSelect& selectLedger;
  TKVRIWButtonListSelect& selectAccount;
  TKVRIWButtonListSelect& selectItem;
  TKVRIWButtonListSelect& selectBU;
  TKVRIWButtonListSelect& selectProject;
  TKVRIWButtonListSelect& selectContactLegalEntity;
  TKVRIWButtonListSelect& selectCFDI;
  TKVRIWButtonListSelect& selectOurAccount;
  TKVRIWButtonListSelect& selectSourceBank;
  TKVRIWButtonListSelect& selectBeneficiaryBank;

  // ---- Form state: the inner tab shown before the current selection.
  std::string vLastTabItem;

  // ---- Inner steps.
  // The header's labels: the kit's (banks, ledger), the batch, the totals.
  void FillLabels();
  // The current line's labels: account, item, contact, business unit, project.
  void FillLabelsTransactions();
  // The current line's documents.
  void FillUUID();
  // Attaches the line's CFDI to its documents.
  void AddUUID();
  // A new line after the highest one, stored at once and selected.
  void AddNewLine();
  // The header's Status, null read as 0.
  int HeaderStatus() const;

 protected:
  void IWAppFormRender() override;
  virtual void timerReloadAsyncTimer();
  virtual void KVRFormEditAfterInsert();
  void dataset1CalcFields(TDataSet& DataSet) override;
  virtual void tabsItemsJQTabOptionsSelect();
  virtual void btnInsertItemsJQButtonOptionsClick();
  virtual void btnDeleteItemsJQButtonOptionsClick();
  virtual void btnEditJQButtonOptionsClick();
  virtual void btnCloneJQButtonOptionsClick();
  virtual void btnImportFileJQButtonOptionsClick();
  virtual void BtnInsertUUIDJQButtonOptionsClick();
  virtual void BtnDeleteUUIDJQButtonOptionsClick();
  virtual void btnAccountNoJQButtonOptionsClick();
  virtual void btnChangeJQButtonOptionsClick();
  virtual void ChkBVirtualAsyncChange();
  void btnToolBarPostJQButtonOptionsClick() override;

 private:
  web::TIWTabPage& MakePage();
  void MakeLineTabs(web::TIWTabPage& tab);
  void MakeUserFields();
  void MakeTreasury();
  void MakeTools();
  TKVRIWButtonListSelect& Picker(web::Component& parent, const std::string& name, const std::string& className,
                                 const std::string& field, bool onLine);
  web::TIWButton& Button(web::Component& parent, const std::string& name, const std::string& caption,
                         const std::function<void()>& click);

  std::string HeaderId() const;
  bool Open() const;  // Status below 10 and the record may change
  // Runs `step` in the journal's transaction (below Status 10); a refusal
  // or error is shown.
  bool InOpenJournal(const std::function<std::string()>& step);
  void ReloadLines();
  bool LocateLine(const std::string& id);
  void EditLine();
  // Saves the line being edited in the journal's transaction; a failure
  // drops the change and shows why.
  void PostLine();
  void SelectLine(const std::string& id);
  std::string ItemsTabCaption() const;
  void ShowItemsTab(const std::string& caption);
  void ShowHeaderTab();
  void DeleteSelectedLine();
  void DeleteSelectedDocument();
  // After a CFDI was picked: its UUID and issuer's RFC into the line.
  void CopyCfdiToLine();
  void CopyOurAccount();
  void ShowError(const std::string& status);
  bool FFirstRender = true;
  bool FNumberingFailed = false;
};

}  // namespace kvr
