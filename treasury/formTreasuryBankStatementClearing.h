// The clearing of our accounts' bank statement lines (menu
// "frmTreasuryBankStatementClearingQuery"): for one account, each line is
// linked to the sales or purchase invoices it collects or pays, with the
// amount applied to each; it is approved once the applied amounts add up
// exactly to its amount (a difference may be booked as an adjustment), or
// cleared without any document. Every action writes in one transaction over
// the line as stored, and only while it is open (below status 10).
#pragma once

#include <functional>
#include <string>

#include "core/forms/KVRDataControls.h"
#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"
#include "core/foundation/KVR.Money.h"

namespace kvr {

class TKVRUserSession;

namespace web {
class TIWComboBox;
class TIWEdit;
class TIWGrid;
class TIWLabel;
class TIWMessageBox;
class TIWTabs;
}  // namespace web

class TfrmTreasuryBankStatementClearingQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmTreasuryBankStatementClearingQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmTreasuryBankStatementClearingQuery"; }

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

class TfrmTreasuryBankStatementClearingEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmTreasuryBankStatementClearingEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmTreasuryBankStatementClearingEdit"; }

  // The account's lines, the documents the shown line may take, its links.
  TKVRQuery datasetStatement{"datasetStatement"};
  TDataSource dsStatement{"dsStatement"};
  TKVRDatasetRowSource statementRows{datasetStatement, "Id"};
  TKVRQuery datasetDocuments{"datasetDocuments"};
  TKVRDatasetRowSource documentRows{datasetDocuments, "Id"};
  TKVRQuery datasetStatementLink{"datasetStatementLink"};
  TKVRDatasetRowSource linkRows{datasetStatementLink, "Id"};

  web::TIWTabs* tabClearing = nullptr;
  web::TIWGrid* gridStatement = nullptr;
  web::TIWGrid* gridDocuments = nullptr;
  web::TIWGrid* gridStatementLink = nullptr;
  web::TIWComboBox* cboType_Doc = nullptr;
  web::TIWComboBox* ddwContacts = nullptr;
  web::TIWEdit* ediClearing_Amount = nullptr;
  web::TIWLabel* lblLinksTotal = nullptr;
  web::TIWMessageBox* IWCGJQShowMessageAdjust = nullptr;
  web::TIWMessageBox* IWCGJQShowMessageClear = nullptr;
  web::TIWMessageBox* IWCGJQShowMessageApproveLine = nullptr;

  // The line shown on "Detalle" (empty: none).
  const std::string& LineId() const { return FLineId; }
  // The documents the shown line may take and its links.
  void FillFilterDocuments();

 protected:
  void IWAppFormRender() override;
  void gridDataQueryJQGridNavEditFunc();
  void tabClearingJQTabOptionsSelect();
  void cboType_DocChange();
  void ddwContactsJQDropDownOptionsChange();
  void ddwContactsSearch(const std::string& term);
  void btnImportDocJQButtonOptionsClick();
  void btnDelLinkJQButtonOptionsClick();
  void gridStatementLinkJQGridOptionsAfterSaveCell();
  void btnAdjustJQButtonOptionsClick();
  void IWCGJQShowMessageAdjustJQShowMessageOptionsConfirm();
  void btnApproveJQButtonOptionsClick();
  void IWCGJQShowMessageApproveLineConfirm();
  void btnClearJQButtonOptionsClick();
  void IWCGJQShowMessageClearJQShowMessageOptionsConfirm();

 private:
  // What an action reads of the line as stored.
  struct TLine {
    std::string Id, Company, TypeDoc, Contact;
    long long Status = 0;
    TKVRMoney4 Amount;
  };
  // Runs `write` in one transaction over the shown line, locked and read as
  // stored: "OK" when written, "locked" when the line is gone or no longer
  // open (then nothing is written), else the failure's text.
  std::string WithOpenLine(
      const std::function<std::string(TKVRUserSession&, TKVRQuery&, const TLine&)>& write);
  bool ReadLine(TLine& line);
  // The difference left on the line: its amount less its applied amounts.
  std::string Difference(TKVRUserSession& s, TKVRQuery& q, const TLine& line,
                         TKVRMoney4& difference);
  void LoadStatement();
  void LoadLinks();
  void ShowDetail();
  void ShowStatement();
  // The actions offered for the shown line: with the edit right, while it
  // is open.
  void ActionsFollowLine();
  void ContactItems(const std::string& term);
  void Failed(const std::string& status);
  bool FFirstRender = true;
  std::string FLineId;
};

}  // namespace kvr
