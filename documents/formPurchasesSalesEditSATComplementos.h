// The SAT complements of one document, for its CFDI: the foreign-trade
// ("CCE") and electoral ("INE") header data (purchases_sales_master_sat_
// complementos, one row per document, made when the form opens), and per
// goods row (the document's lines grouped by Identification) the goods'
// customs data (purchases_sales_detail_sat_complementos, made when a line
// tab opens), the retailer's bar code and SKU and the property-tax account
// of the line itself. Only a document below Status 10 saves what is typed.
#pragma once

#include <string>

#include "core/forms/formTemplateEdit3.h"

namespace kvr {

namespace web {
class TIWGrid;
class TIWTabs;
}  // namespace web

// One goods row: the lines of one Identification, numbered in line order,
// their quantities summed, standing for the first of them.
struct TGoodsRow {
  int Line = 0;
  std::string Id, Identification, FullDescription;
  double Quantity = 0;
};
struct TGoodsLine {
  std::string Id, Identification, ItemDescription, Description;
  double Quantity = 0;
};
std::vector<TGoodsRow> GroupGoods(const std::vector<TGoodsLine>& linesInOrder);

class TfrmPurchasesSalesEditSATComplementos : public TfrmTemplateEdit3 {
 public:
  explicit TfrmPurchasesSalesEditSATComplementos(web::TIWApplication& app);
  ~TfrmPurchasesSalesEditSATComplementos() override;
  std::string ClassName() const override { return "TfrmPurchasesSalesEditSATComplementos"; }

  TKVRQuery datasetHeader{"datasetHeader"};
  TDataSource dsHeader{"dsHeader"};
  TKVRMemTable datasetGoods{"datasetGoods"};
  TDataSource dsGoods{"dsGoods"};
  TKVRDatasetRowSource goodsRows{datasetGoods, "Id"};
  TKVRQuery datasetLineComplement{"datasetLineComplement"};
  TDataSource dsLineComplement{"dsLineComplement"};
  TKVRQuery datasetLine{"datasetLine"};
  TDataSource dsLine{"dsLine"};

  web::TIWTabs& IWCGJQTabs1;
  web::TIWGrid& gridGoods;

  // Saves the header and the line's complement (and the line's retailer
  // and property-tax fields) while the stored document is below Status 10;
  // "OK" or why nothing was saved.
  std::string PostComplements();
  void ReadGoods();

 protected:
  void IWAppFormRender() override;
  void btnToolBarPostJQButtonOptionsClick() override;
  void btnToolBarBackJQButtonOptionsClick() override;
  void btnToolBarRefreshJQButtonOptionsClick() override;
  virtual void btnEdit_CCE_DetailsJQButtonOptionsClick();
  virtual void IWCGJQTabs1JQTabOptionsSelect();

 private:
  web::TIWTabPage& MakePage();
  bool DocumentOpen() const;
  std::string DocumentId() const;
  void ShowLineTab(const std::string& name);
  void OpenLine(const std::string& id);
  bool FFirstRender = true;
};

}  // namespace kvr
