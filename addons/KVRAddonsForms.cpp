#include "addons/KVRAddonsForms.h"

#include "addons/realestate/addon_brendal_formCentrodeCostos.h"
#include "addons/realestate/addon_brendal_formInmuebles.h"
#include "addons/realestate/addon_brendal_formMovtosDinero.h"
#include "core/forms/formMainMenu.h"

namespace kvr {

void RegisterAddonsForms() {
  // "Centros de Costo": the developments; also the property form's picker.
  RegisterMenuList<TfrmCentrodeCostosQuery>("TfrmCentrodeCostosQuery");
  // "Inmuebles": the properties and their deed.
  RegisterMenuList<TfrmInmueblesQuery>("TfrmInmueblesQuery");
  // "Movimientos de Dinero": the signed contracts' payments; and the
  // payment form's picker of guarantee deposits.
  RegisterMenuList<TfrmMovtosdeDineroquery>("TfrmMovtosdeDineroquery");
  RegisterForm<Tfrmaddon_brendal_formDepositosGarantiaDetalleQuery>("Tfrmaddon_brendal_formDepositosGarantiaDetalleQuery");
}

}  // namespace kvr
