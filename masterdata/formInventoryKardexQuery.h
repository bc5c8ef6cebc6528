// The kardex of one item: what is on hand by warehouse, batch and serial
// ("Kardex") and the movements that made one of those balances ("Detalle"),
// with the running quantity, value and average cost after each, exported
// to a spreadsheet. It only reads: the balances and movements are written
// outside the front end when transactions and documents are processed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/data/KVR.DBTypes.h"
#include "core/forms/formTemplateQuery3.h"

namespace kvr {

class TKVRIWButtonListSelect;
class TIWCGDropDownDataLink;

// The key of a balance: "|" + warehouse + "|" + item + "|" + batch + "|" +
// serial + "|", an empty part written "#".
std::string KardexUniqueCode(const std::string& warehouse, const std::string& item,
                             const std::string& batch, const std::string& serial);

// "SELECT " + `select` limited to its first `rows` rows in the form of the
// provider (TOP, ROWNUM or LIMIT); `select` is what follows SELECT.
std::string FirstRowsSQL(TKVRDBProviderName provider, const std::string& select, int rows);

class TfrmInventoryKardexQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmInventoryKardexQuery(web::TIWApplication& app);
  ~TfrmInventoryKardexQuery() override;
  std::string ClassName() const override { return "TfrmInventoryKardexQuery"; }

  // The criteria (Itemid, WareHouseId, BatchId, SerialId) and the labels.
  TKVRMemTable dataset0virtual{"dataset0virtual"};
  TDataSource ds0virtual{"ds0virtual"};
  TKVRMemTable dataset1Labels{"dataset1Labels"};
  TDataSource ds1Labels{"ds1Labels"};
  // The movements of the chosen balance, the balances of the chosen item
  // and the items the search box offers.
  TKVRQuery datasetKardexDetail{"datasetKardexDetail"};
  TDataSource dsKardexDetail{"dsKardexDetail"};
  TKVRDatasetRowSource detailRows{datasetKardexDetail, "Id"};
  TKVRQuery datasetKardexMaster{"datasetKardexMaster"};
  TDataSource dsKardexMaster{"dsKardexMaster"};
  TKVRDatasetRowSource masterRows{datasetKardexMaster, "id"};
  TKVRQuery datasetItems{"datasetItems"};
  TDataSource dsItems{"dsItems"};

  web::TIWTabPage& tabDetail;
  TIWCGDropDownDataLink& ddwDetailsItems;
  web::TIWGrid& gridKardexMaster;
  // Made after the balance's box, which draws above them.
  web::TIWButton* btnExportBalances = nullptr;
  web::TIWGrid* gridKardexDetail = nullptr;

  void LoadInventoryMaster();
  void LoadInventoryDetail();
  void ClearInventoryDetail();
  void FillLabels();

 protected:
  void IWAppFormRender() override;
  void ddwDetailsItemsDataLinkFilterDataSet(TDataSet* ADataSet, std::string& ATerm);
  void ddwDetailsItemsJQDropDownOptionsChange();
  void tabPagerJQTabOptionsSelect();
  void IWCGJQGrid1JQGridNavEditFunc() override;
  void btnExportBalancesJQButtonOptionsClick();
  void selectItemsAfterSelect();

 private:
  TKVRDBProviderName Provider() const;
  std::string Criteria(const char* field) const;
  void SetCriteria(const char* field, const std::string& value);
  void RestartList(const std::string& filter);
  void ShowTab(web::Component& page);
  web::TIWGroupBox& Box(const std::string& name, web::Component& parent,
                        const std::string& caption);
  std::vector<std::unique_ptr<web::FieldLink>> FLinks;
};

}  // namespace kvr
