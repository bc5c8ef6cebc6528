// "Mantenimientos y Garantías": the signed contracts, and one contract with
// the maintenance, guarantee and property-tax charges authorised for its
// buyer ("Agregar", "Editar", "Quitar") and the periods applied of the
// chosen charge ("Detalle Aplicación"). The periods are written elsewhere
// and only shown here; a charge at status 10 or more stays.
#pragma once

#include <string>

#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRDataControls.h"
#include "core/forms/formTemplateEdit3.h"
#include "core/forms/formTemplateQuery3.h"

namespace kvr {

namespace web {
class TIWButton;
class TIWGrid;
class TIWTabs;
class TIWMessageBox;
}  // namespace web

// The text the charges' buttons and the detail tab answer without a row.
extern const char* const kNoChargeRowChosen;

class TfrmAddon_brendal_formMantenimientoEdit : public TfrmTemplateEdit3 {
 public:
  explicit TfrmAddon_brendal_formMantenimientoEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmAddon_brendal_formMantenimientoEdit"; }

  // 0: the contract's charges; 1: the applied periods of one charge.
  TKVRQuery datasetMantenimientos{"datasetMantenimientos"};
  TDataSource dsMantenimientos{"dsMantenimientos"};
  TKVRDatasetRowSource chargeRows{datasetMantenimientos, "Id"};
  TKVRQuery datasetDetalle{"datasetDetalle"};
  TDataSource dsDetalle{"dsDetalle"};
  TKVRDatasetRowSource detailRows{datasetDetalle, "Id"};
  web::TIWTabs* TabMantenimientos = nullptr;
  web::TIWGrid* gridMantenimientos = nullptr;
  web::TIWGrid* gridDetalle = nullptr;
  web::TIWMessageBox* IWCGJQShowMessageDeleteMantenimiento = nullptr;

  void btnAddMantenimientosJQButtonOptionsClick();
  void btnEditMantenimientosJQButtonOptionsClick();
  void btnDeleteMantenimientosJQButtonOptionsClick();
  void TabMantenimientosJQTabOptionsSelect();

 protected:
  void IWAppFormRender() override;

 private:
  // The charge chosen in the grid made the current row; false when none is.
  bool LocateChosen();
  // The applied periods of the charge `id`, its id a quoted literal of the
  // statement.
  void OpenDetail(const std::string& id);
  void FillDisplay();
  // The charges may change: the "E" letter of this form.
  bool ChargesWritable() const;
  void DeleteChosen();
  std::string FDeleteId;
};

class TfrmAddon_brendal_formMantenimientoQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmAddon_brendal_formMantenimientoQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmAddon_brendal_formMantenimientoQuery"; }

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

}  // namespace kvr
