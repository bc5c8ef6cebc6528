// The company choice: every company the signed-in user may open over all his
// tenants; choosing one asks the back end for a token bound to it. A list
// form whose list is kept in memory (one statement per tenant fills it).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/forms/formTemplateQuery3.h"

namespace kvr::web {
class MemoryRowSource;
}  // namespace kvr::web

namespace kvr {

struct TKVREntityCompanyRow {
  std::string Entity, Company_Name, Entity_Full_Description, Trade_Name, Database_Connection, Id, Id_Entity;
  int Row = 0;
  std::string Full_Id;
};

class TfrmEntitiesQuerySelect : public TfrmTemplateQuery3 {
 public:
  explicit TfrmEntitiesQuerySelect(web::TIWApplication& app);
  ~TfrmEntitiesQuerySelect() override;
  std::string ClassName() const override { return "TfrmEntitiesQuerySelect"; }

  void LoadEntitiesCompanies();
  void IWAppFormRender() override;
  const std::vector<TKVREntityCompanyRow>& qryEntitiesCompanies() const { return FRows; }
  web::TIWTimer& timerAutoAddEntity;

 protected:
  // The grid's add: the entity-access form for a new row.
  void KVRFormQueryBeforeShowEditForm() override;
  // The company of the chosen row.
  void gridDataQueryJQGridCustomButtonsSelect() override;
  // Signs the user out: the main form shows the login.
  void btnToolBarBackJQButtonOptionsClick() override;
  // The fast filter only loads the list again.
  void btnFastFilterClick() { LoadEntitiesCompanies(); }

 private:
  void SelectEntityCompany(const TKVREntityCompanyRow& ARow);
  std::vector<TKVREntityCompanyRow> FRows;
  std::unique_ptr<web::MemoryRowSource> FSource;
  bool FAutoAdded = false;  // the entity access opened by itself once
};

}  // namespace kvr
