// One cash cut, every field read-only: its number, day, branch, user and
// moments, its opening and final funds, and its income and expenses by
// payment method with their totals (in the amount type; the final fund is
// stored as soon as it is shown). Approval closes it: status 10 and the
// closing moment, from then on read-only.
#pragma once

#include <memory>
#include <vector>

#include "core/forms/formTemplateEdit3.h"

namespace kvr {

class TfrmCorteEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmCorteEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmCorteEdit"; }
  web::TIWTabPage& tabCorte;
  web::TIWTabPage& tabImportes;
  void IWAppFormRender() override;

 protected:
  void dataset1CalcFields(TDataSet& DataSet) override;
  // The closing, in one transaction that checks the stored status.
  void IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() override;

 private:
  std::vector<std::unique_ptr<web::FieldLink>> FShown;
};

}  // namespace kvr
