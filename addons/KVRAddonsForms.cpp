#include "addons/KVRAddonsForms.h"

#include "addons/realestate/addon_brendal_formCentrodeCostos.h"
#include "addons/realestate/addon_brendal_formInmuebles.h"
#include "addons/realestate/addon_brendal_formMantenimiento.h"
#include "addons/realestate/addon_brendal_formMantenimientoTransactionsEdit.h"
#include "addons/realestate/addon_brendal_formReestructuraContratos.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/formMainMenu.h"

namespace kvr {

void RegisterAddonsForms() {
  // "Centros de Costo": the developments; also the property form's picker.
  RegisterMenuList<TfrmCentrodeCostosQuery>("TfrmCentrodeCostosQuery");
  // "Inmuebles": the properties and their deed.
  RegisterMenuList<TfrmInmueblesQuery>("TfrmInmueblesQuery");

  // "Cambiar estatus de contratos": signed contracts reopened for restructuring.
  RegisterMenuList<TfrmReestructuraContratosQuery>("TfrmReestructuraContratosQuery");
  // "Mantenimientos y Garantías": the charges of signed contracts.
  RegisterMenuList<TfrmAddon_brendal_formMantenimientoQuery>("TfrmAddon_brendal_formMantenimientoQuery");
  RegisterForm<Tfrmaddon_brendal_formMantenimientoTransactionsEdit>(
      "Tfrmaddon_brendal_formMantenimientoTransactionsEdit");
}

}  // namespace kvr
