// The company choice: every company the signed-in user may open over all his
// tenants; choosing one asks the back end for a token bound to it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "admin/formAccountsPage.h"

namespace kvr {

struct TKVREntityCompanyRow {
  std::string Entity, Company_Name, Entity_Full_Description, Trade_Name, Database_Connection, Id, Id_Entity;
  int Row = 0;
  std::string Full_Id;
};

class TfrmEntitiesQuerySelect : public TfrmAccountsPage {
 public:
  explicit TfrmEntitiesQuerySelect(web::TIWApplication& app);
  ~TfrmEntitiesQuerySelect() override;
  std::string ClassName() const override { return "TfrmEntitiesQuerySelect"; }

  void LoadEntitiesCompanies();
  void gridDataQueryJQGridCustomButtonsSelect();
  void btnToolBarBackJQButtonOptionsClick();
  // The grid's add: the entity-access form, pushed on the open-forms stack.
  void btnNewClick();
  void IWAppFormRender() override;
  bool RefreshAfterEdit = false;
  web::TIWTimer* timerAutoAddEntity = nullptr;
  web::TIWButton* btnNew = nullptr;
  const std::vector<TKVREntityCompanyRow>& qryEntitiesCompanies() const { return FRows; }

  web::TIWGrid* gridDataQuery = nullptr;
  web::TIWButton* btnSelect = nullptr;
  web::TIWButton* btnToolBarBack = nullptr;
  web::TIWNotification* JQNotificationNoty = nullptr;

 private:
  void SelectEntityCompany(const TKVREntityCompanyRow& ARow);
  std::vector<TKVREntityCompanyRow> FRows;
  std::unique_ptr<web::MemoryRowSource> FSource;
};

}  // namespace kvr
