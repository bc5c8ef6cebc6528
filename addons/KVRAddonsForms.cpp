#include "addons/KVRAddonsForms.h"

#include "addons/realestate/addon_brendal_formCentrodeCostos.h"
#include "addons/realestate/addon_brendal_formContratos.h"
#include "addons/realestate/addon_brendal_formInmuebles.h"
#include "core/forms/formMainMenu.h"

namespace kvr {

void RegisterAddonsForms() {
  // "Centros de Costo": the developments; also the property form's picker.
  RegisterMenuList<TfrmCentrodeCostosQuery>("TfrmCentrodeCostosQuery");
  // "Inmuebles": the properties and their deed.
  RegisterMenuList<TfrmInmueblesQuery>("TfrmInmueblesQuery");
  // "Contratos": the sale contracts, their schedules and additional properties.
  RegisterMenuList<TfrmContratosQuery>("TfrmContratosQuery");
}

}  // namespace kvr
