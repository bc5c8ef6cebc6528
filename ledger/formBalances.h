// The company's trial balance by period (menu "frmBalances"): for the
// chosen year and period, one row per account of its posted balances with
// the period's opening, movements and closing on the side of the
// account's nature, optionally limited to a range of account numbers.
#pragma once

#include <string>

#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRDataControls.h"
#include "core/forms/formTemplateQuery3.h"
#include "core/foundation/KVR.Money.h"

namespace kvr {

namespace web {
class TIWButton;
class TIWComboBox;
class TIWEdit;
class TIWGrid;
class TIWGroupBox;
class TIWLabel;
class TIWMessageBox;
class TIWTabPage;
class TIWTabs;
}  // namespace web

namespace buttonlistselect {
class TKVRIWButtonListSelect;
}  // namespace buttonlistselect

class TfrmBalances : public TfrmTemplateQuery3 {
 public:
  explicit TfrmBalances(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmBalances"; }

  // The balance statement; "*filter*" takes the view's conditions.
  std::string kvrtxtstrSQL01;
  // The period last applied ("00" at first): it drives the computed fields.
  std::string vMonth = "00";

  web::TIWComboBox& cboCurrency;
  web::TIWComboBox& cboYear;
  web::TIWComboBox& cboMonth;
  // The kind of auxiliary the trial balance is limited to ("Todos": none)
  // and the chosen record of that kind (Filter_Id, Filter_Desc).
  web::TIWComboBox& cboFilterAux;
  web::TIWEdit& ediGroupCode1;
  buttonlistselect::TKVRIWButtonListSelect& selectTrialFilter;
  TKVRMemTable datasetFilter{"datasetFilter"};
  TDataSource dsFilter{"dsFilter"};
  web::TIWEdit& ediAcctFrom;
  web::TIWEdit& ediAcctTo;
  web::TIWButton& btnTrialBalanceView;
  web::TIWButton& btnExportBalances;
  // "Auxiliar": the current account's balances by auxiliary of a kind.
  web::TIWTabPage& tabAuxiliary;
  web::TIWComboBox& cboType;
  web::TIWButton& btnAuxView;
  web::TIWButton& btnExportAuxiliary;
  web::TIWGrid& gridAuxiliary;
  TKVRQuery datasetAuxiliary{"datasetAuxiliary"};
  TKVRDatasetRowSource auxiliaryRows{datasetAuxiliary, "Id"};
  // gl_balances.Account of the trial balance's row the breakdown is for.
  std::string vCurrentAccountId;
  // The index of cboType in the last breakdown (0 contacts .. 7 cost centres).
  int vCurrentAuxType = 0;
  // "Transacciones": the processed lines (70 to 79) of the current
  // auxiliary, account or account range, of the month or the year to it.
  web::TIWTabPage& tabTransactions;
  web::TIWComboBox& grpCurrAuxAcct;
  web::TIWComboBox& grpMonthYear;
  web::TIWLabel& lblType;
  web::TIWButton& btnTransView;
  web::TIWButton& btnExportTrans;
  web::TIWButton& btnEditJournal;
  web::TIWGrid& gridTrans;
  TKVRQuery datasetTrans{"datasetTrans"};
  TKVRDatasetRowSource transRows{datasetTrans, "Id"};
  // "Documents": the current account's documents by auxiliary of the
  // current kind up to the month, their review marks, netting and numbers.
  web::TIWTabPage& tabDocuments;
  web::TIWLabel& lblDocAux;
  web::TIWLabel& lblAllDocs;  // the caption of the choice below
  web::TIWComboBox& cboAllDocs;
  web::TIWComboBox& cboDocAux;
  web::TIWButton& btnDocsView;
  web::TIWButton& btnExportDocs;
  web::TIWButton& btnDocOK;
  web::TIWButton& btnUnMark;
  web::TIWButton& btnDocNetting;
  web::TIWButton& btnChangeDocNo;
  web::TIWTabs& tabsDocs;
  web::TIWTabPage& tabDocsGrid;
  web::TIWGrid& gridDocs;
  TKVRQuery datasetDocs{"datasetDocs"};
  TKVRDatasetRowSource docRows{datasetDocs, "Document"};
  // "Transacciones del Documento": every processed line of the chosen
  // document up to the selected year.
  web::TIWTabPage& tabDocsTrans;
  web::TIWGrid& gridDocTrans;
  TKVRQuery datasetDocsTrans{"datasetDocsTrans"};
  TKVRDatasetRowSource docTransRows{datasetDocsTrans, "Id"};
  web::TIWMessageBox& IWCGJQShowMessageNetting;
  web::TIWMessageBox& IWCGJQShowMessageDocNo;
  // The document the review and renumbering work on.
  std::string vCurrentDoc;
  // The documents statement last opened, its values written in.
  std::string DocumentsStatement;
  // "Herramientas": the loaded trial balance sent as a version.
  web::TIWTabPage& tabTools;
  web::TIWGroupBox& grpSendTrial;
  web::TIWEdit& ediPermanentVer;
  web::TIWEdit& ediPermanentYear;
  web::TIWEdit& ediPermanentMonth;
  web::TIWButton& btnSendTrial;

  // The conditions of the trial balance for the company, a year, an
  // account range (both bounds or none) and a filter kind of cboFilterAux
  // with its record (the sector's business units for "Sector"), every value
  // quoted.
  static std::string TrialBalanceFilter(const std::string& company, int year, const std::string& from,
                                        const std::string& to, const std::string& kind = "Todos",
                                        const std::string& filterId = "");
  // The record chosen for the filter kind (the picker's choice).
  void SetFilterRecord(const std::string& id, const std::string& description);

  // The base render, then the trial balance's own grid buttons: no add or
  // edit (the balances are the process server's), "Imprimir" and "Select"
  // both asking for a report of the chosen row.
  void IWAppFormRender() override;

 protected:
  void btnTrialBalanceViewJQButtonOptionsClick();
  // The breakdown of vCurrentAccountId by the kind chosen in cboType.
  void btnAuxViewJQButtonOptionsClick();
  void btnTransViewJQButtonOptionsClick();
  void btnDocsViewJQButtonOptionsClick();
  // The lines of vCurrentDoc (the documents grid's chosen row).
  void tabsDocsJQTabOptionsSelect();
  // The chosen line's journal in its editor.
  void btnEditJournalJQButtonOptionsClick();
  // Reviewed 1 (or 0) on every line of the chosen document, account and
  // auxiliary of the current kind.
  void MarkDocument(int reviewed);
  // The unreviewed lines of every listed document into "ESPECIAL", the
  // former number kept in Detail_User_Field6, in one transaction.
  void NetDocuments();
  void ChangeDocumentNumber(const std::string& answer);
  // The line column of the current auxiliary kind ("Contact" for contacts).
  std::string AuxiliaryColumn() const;
  // Stores the loaded trial balance as the version typed, for the year and
  // month of the boxes, in one transaction: a version already holding rows
  // is refused, and a failure leaves none.
  void btnSendTrialJQButtonOptionsClick();

 private:
  void ToolsShown();
  void selectTrialFilterClick();
  void SetUpDocumentTabs();
  void TabChanged();
  // The auxiliary grid's chosen row (its first when none); false without rows.
  bool CurrentAuxiliaryRow();
  // The documents grid's chosen row (its first when none): vCurrentDoc.
  bool CurrentDocumentRow();
  void CalcMonthFields(TDataSet& ds);
  bool ReportingCurrency() const;
  const web::TIWTabPage* FLastTab = nullptr;
  // The rows of one account split by the exception grouping codes of its
  // items (type "IT") or contacts ("CT"); "OK" or the failing status.
  std::string SendSplitAccount(const std::string& account, int auxType, bool creditor, int year,
                               const std::string& version, const std::string& month);
  std::string InsertVersionRow(const std::string& version, int year, const std::string& month,
                               const std::string& account, const std::string& grouper, const TKVRMoney4 (&figures)[4]);
};

}  // namespace kvr
