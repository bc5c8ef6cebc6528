// One line spread over several business units or projects: a document line
// ("BU", "PJ": its unit price) or a journal line ("JE-BU", "JE-PJ": its
// debit, or its credit when the debit is 0). The company's active units or
// projects are listed with a mark and an amount each; "Prorretao" shares the
// amount evenly over the marked ones (the rounding remainder on the last),
// and the save keeps the first part on the line and adds one line per
// further part, numbered after the highest stored line, then closes.
#pragma once

#include <string>

#include "core/forms/formTemplateEdit3.h"

namespace kvr {

class TKVRMoney4;

namespace web {
class TIWGrid;
}  // namespace web

class TfrmPurchasesSalesEditApportionment : public TfrmTemplateEdit3 {
 public:
  explicit TfrmPurchasesSalesEditApportionment(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmPurchasesSalesEditApportionment"; }

  // "BU", "PJ", "JE-BU" or "JE-PJ"; set by the opener before the first render.
  std::string AuxiliaryType;

  TKVRMemTable datasetDetails{"datasetDetails"};
  TKVRDatasetRowSource detailRows{datasetDetails, "Id"};
  web::TIWTabPage& tabApportionment;
  web::TIWGrid& gridDetails;
  web::TIWEdit& ediAmount;

  // The company's active business units or projects, none marked.
  void FillBU();

 protected:
  void IWAppFormRender() override;
  void btnToolBarRefreshJQButtonOptionsClick() override;
  void btnToolBarPostJQButtonOptionsClick() override;
  virtual void gridDetailsJQGridCustomButtons1ClickButton();
  virtual void gridDetailsJQGridCustomButtons2ClickButton();
  virtual void gridDetailsJQGridCustomButtons4ClickButton();
  virtual void gridDetailsJQGridCustomButtons5ClickButton();

 private:
  web::TIWTabPage& MakePage();
  bool Journal() const { return AuxiliaryType.rfind("JE-", 0) == 0; }
  bool ByProject() const { return AuxiliaryType == "PJ" || AuxiliaryType == "JE-PJ"; }
  bool MaySplit() const;
  // The amount being spread, and (journal modes) whether it is the credit.
  TKVRMoney4 AmountToSplit(bool& credit) const;
  void Prorate();
  std::string ApportionDocumentLine();
  std::string ApportionJournalLine();
};

}  // namespace kvr
