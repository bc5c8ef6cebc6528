// The fuel-stimulus report: per year and fuel the stimulus of each month,
// per month the CFDI with fuel concepts and their sums, per CFDI its fuel
// concepts; each view exported as xlsx. It reads what the back end worked
// out and writes nothing. The month's views show only the concepts of the
// session's company.
#pragma once

#include <string>
#include <vector>

#include "core/data/KVR.DBTypes.h"
#include "core/forms/formTemplateQuery3.h"
#include "core/foundation/KVRTextStore.h"

namespace kvr {

namespace web {
class TIWComboBox;
class TIWGroupBox;
struct GridQuery;
}  // namespace web

class TfrmSatEstimulosFiscales : public TfrmTemplateQuery3 {
 public:
  explicit TfrmSatEstimulosFiscales(web::TIWApplication& app);
  ~TfrmSatEstimulosFiscales() override;
  std::string ClassName() const override { return "TfrmSatEstimulosFiscales"; }

  TKVRTextStore kvrtxtstrSQL01{"kvrtxtstrSQL01"};
  TKVRTextStore kvrtxtstrSQL02{"kvrtxtstrSQL02"};
  TKVRTextStore kvrtxtstrSQL03{"kvrtxtstrSQL03"};
  TKVRQuery datasetSumarizado{"datasetSumarizado"};
  TKVRDatasetRowSource summaryRows{datasetSumarizado, "Id"};
  TKVRQuery datasetDetalles{"datasetDetalles"};
  TKVRDatasetRowSource detailRows{datasetDetalles, "Id"};

  web::TIWComboBox& cboYear;
  web::TIWComboBox& cboMonth;
  web::TIWTabPage& TabSumarizado;
  web::TIWGrid& gridSumarizado;
  web::TIWTabPage& TabDetalles;
  web::TIWGrid& gridDetalles;

  // The year to list first and offer by default; the clock's, or a test's.
  int CurrentYear = 0;

 protected:
  void IWAppFormRender() override;
  virtual void btnEstimulosFiscalesViewJQButtonOptionsClick();
  virtual void tabPagerJQTabOptionsSelect();
  virtual void gridSumarizadoDataSet_ProviderSearchSQL(const web::GridQuery& q);
  virtual void gridDetallesDataSet_ProviderSearchSQL(const web::GridQuery& q);
  virtual void btnExportEstimulosFiscalesJQButtonOptionsClick();
  virtual void BtnExportSumarizadoJQButtonOptionsClick();
  virtual void btnexportDetalleJQButtonOptionsClick();

 private:
  web::TIWComboBox& MakePage();
  void OpenSummary(const web::GridQuery* search);
  void OpenDetail(const web::GridQuery* search);
  // The month chosen as [from, to) moments.
  void MonthRange(std::string& from, std::string& to) const;
  bool FYearsFilled = false;
};

}  // namespace kvr
