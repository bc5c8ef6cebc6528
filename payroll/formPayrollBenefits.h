// Benefit tables ("Prestaciones"): by completed years of service, the days
// of vacation and of year-end bonus, the premiums and the factor that
// integrates the daily wage. A table's lines are kept in its grid and in
// the "Prestación" tab, one line at a time, saved with the table.
#pragma once

#include "core/forms/KVRCatalogue.h"
#include "core/forms/KVRDataControls.h"

namespace kvr {

extern const TKVRCatalogueDescriptor kPayrollBenefitsCatalogue;

class TfrmPayrollBenefitsEdit : public TfrmCatalogueEdit {
 public:
  explicit TfrmPayrollBenefitsEdit(web::TIWApplication& app);
  ~TfrmPayrollBenefitsEdit() override;
  std::string ClassName() const override { return "TfrmPayrollBenefitsEdit"; }
  void IWAppFormRender() override;

  // The table's lines, by the first year of their range.
  TKVRQuery datasetBenefits{"datasetBenefits"};
  TDataSource dsBenefits{"dsBenefits"};
  TKVRDatasetRowSource benefitRows{datasetBenefits, "Id"};

  web::TIWTabPage& tabBenefitList;
  web::TIWTabs& tabBenefitDetail;
  web::TIWTabPage& tabBenefitGrid;
  web::TIWTabPage& tabBenefit;
  web::TIWGrid& gridBenefits;
  web::TIWMessageBox& msgDeleteBenefit;

  // Posts the current line when it has an Id and is being edited.
  void BenefitPost();

 protected:
  void btnToolBarPostJQButtonOptionsClick() override;
  virtual void gridBenefitsJQGridNavAddFunc();
  virtual void gridBenefitsJQGridNavEditFunc();
  virtual void gridBenefitsJQGridNavDelFunc();
  virtual void tabBenefitDetailJQTabOptionsSelect();
  virtual void tabsPagerJQTabOptionsSelect();

 private:
  std::string TableId() const;
  bool Writable();
  void OpenLines(const std::string& keep = {});
  bool LocateSelected();
  void LinesReadOnly();
  std::vector<std::unique_ptr<TKVRDBFieldLink>> FLinks;
  bool FStarted = false;
};

class TfrmPayrollBenefitsQuery : public TfrmCatalogueQueryOf<TfrmPayrollBenefitsEdit> {
 public:
  explicit TfrmPayrollBenefitsQuery(web::TIWApplication& app)
      : TfrmCatalogueQueryOf(app, "frmPayrollBenefitsQuery", kPayrollBenefitsCatalogue) {}
  std::string ClassName() const override { return "TfrmPayrollBenefitsQuery"; }
};

}  // namespace kvr
