// The guarantee deposits buyers leave with the company ("Depósitos en
// Garantía"): the company's partners, and one partner's deposits, each a
// transfer or cheque into one of the company's accounts. A deposit is made
// empty by "Agregar", typed in its detail tab and stored when the user goes
// back to the grid; from status 10 on (a payment took it) it only shows.
#pragma once

#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRDataControls.h"
#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"

namespace kvr {

namespace web {
class TIWButton;
class TIWGrid;
class TIWMessageBox;
class TIWTabPage;
class TIWTabs;
}  // namespace web

class Tfrmaddon_brendal_formDepositosGarantiaEdit : public TfrmTemplateEdit3 {
 public:
  explicit Tfrmaddon_brendal_formDepositosGarantiaEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "Tfrmaddon_brendal_formDepositosGarantiaEdit"; }

  // The partner's deposits (extra dataset 0).
  TKVRQuery datasetDepositos{"datasetDepositos"};
  TDataSource dsDepositos{"dsDepositos"};
  TKVRDatasetRowSource depositRows{datasetDepositos, "Id"};
  web::TIWTabs* TabDepositos = nullptr;
  web::TIWTabPage* tabDepositos = nullptr;
  web::TIWTabPage* tabDetalle = nullptr;
  web::TIWGrid* gridDepositos = nullptr;
  web::TIWButton *btnEditDepositos = nullptr, *btnDeleteDepositos = nullptr, *btnAddDepositos = nullptr;
  TKVRIWButtonListSelect* selectParentAccount = nullptr;
  web::TIWMessageBox* msgDeleteDeposito = nullptr;

  // A new empty deposit of the partner, selected and in edit: "OK" or why not.
  std::string Deposito_Add();
  void btnAddDepositosJQButtonOptionsClick();
  void btnEditDepositosJQButtonOptionsClick();
  void btnDeleteDepositosJQButtonOptionsClick();
  void TabDepositosJQTabOptionsSelect();
  void selectParentAccountClick();

 protected:
  void IWAppFormRender() override;
  void btnToolBarPostJQButtonOptionsClick() override;
  void btnToolBarDeleteJQButtonOptionsClick() override {}

 private:
  // The deposit `id` made current; false when it is not the partner's.
  bool LocateDeposit(const std::string& id);
  // The current deposit's status, null read as 0.
  int DepositStatus() const;
  // The current deposit in edit when its status is below 10 (else its
  // fields read-only).
  void EditDepositIfOpen();
  // A pending deposit edit stored, its stored status checked first, then
  // the grid again. "OK" or the failure.
  std::string PostDeposit();
  void ShowTab(web::TIWTabPage& page);
  std::string FPendingDelete;
};

class Tfrmaddon_brendal_formDepositosGarantiaQuery : public TfrmTemplateQuery3 {
 public:
  explicit Tfrmaddon_brendal_formDepositosGarantiaQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "Tfrmaddon_brendal_formDepositosGarantiaQuery"; }

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

}  // namespace kvr
