// The company's trial balance by period (menu "frmBalances"): for the
// chosen year and period, one row per account of its posted balances with
// the period's opening, movements and closing on the side of the
// account's nature, optionally limited to a range of account numbers.
#pragma once

#include <string>

#include "core/forms/formTemplateQuery3.h"
#include "core/foundation/KVR.Money.h"

namespace kvr {

namespace web {
class TIWButton;
class TIWComboBox;
class TIWEdit;
class TIWGroupBox;
class TIWTabPage;
}  // namespace web

class TfrmBalances : public TfrmTemplateQuery3 {
 public:
  explicit TfrmBalances(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmBalances"; }

  // The balance statement; "*filter*" takes the view's conditions.
  std::string kvrtxtstrSQL01;
  // The period last applied ("00" at first): it drives the computed fields.
  std::string vMonth = "00";

  web::TIWComboBox& cboYear;
  web::TIWComboBox& cboMonth;
  web::TIWEdit& ediAcctFrom;
  web::TIWEdit& ediAcctTo;
  web::TIWButton& btnTrialBalanceView;
  // "Herramientas": the loaded trial balance sent as a version.
  web::TIWTabPage& tabTools;
  web::TIWGroupBox& grpSendTrial;
  web::TIWEdit& ediPermanentVer;
  web::TIWEdit& ediPermanentYear;
  web::TIWEdit& ediPermanentMonth;
  web::TIWButton& btnSendTrial;

  // The conditions of the trial balance for the company, a year and an
  // account range (both bounds or none), every value quoted.
  static std::string TrialBalanceFilter(const std::string& company, int year, const std::string& from,
                                        const std::string& to);

 protected:
  void btnTrialBalanceViewJQButtonOptionsClick();
  // Stores the loaded trial balance as the version typed, for the year and
  // month of the boxes, in one transaction: a version already holding rows
  // is refused, and a failure leaves none.
  void btnSendTrialJQButtonOptionsClick();

 private:
  void ToolsShown();
  // The rows of one account split by the exception grouping codes of its
  // items (type "IT") or contacts ("CT"); "OK" or the failing status.
  std::string SendSplitAccount(const std::string& account, const std::string& type, bool creditor, int year,
                               const std::string& version, const std::string& month);
  std::string InsertVersionRow(const std::string& version, int year, const std::string& month,
                               const std::string& account, const std::string& grouper, const TKVRMoney4 (&figures)[4]);
};

}  // namespace kvr
