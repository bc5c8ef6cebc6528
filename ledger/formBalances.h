// The company's trial balance by period (menu "frmBalances"): for the
// chosen year and period, one row per account of its posted balances with
// the period's opening, movements and closing on the side of the
// account's nature, optionally limited to a range of account numbers.
#pragma once

#include <string>

#include "core/forms/formTemplateQuery3.h"

namespace kvr {

namespace web {
class TIWButton;
class TIWComboBox;
class TIWEdit;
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

  // The conditions of the trial balance for the company, a year and an
  // account range (both bounds or none), every value quoted.
  static std::string TrialBalanceFilter(const std::string& company, int year, const std::string& from,
                                        const std::string& to);

 protected:
  void btnTrialBalanceViewJQButtonOptionsClick();
};

}  // namespace kvr
