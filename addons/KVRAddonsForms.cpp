#include "addons/KVRAddonsForms.h"

#include "addons/realestate/addon_brendal_formCentrodeCostos.h"
#include "addons/realestate/addon_brendal_formContratos.h"
#include "addons/realestate/addon_brendal_formDepositosGarantia.h"
#include "addons/realestate/addon_brendal_formFunctions.h"
#include "addons/realestate/addon_brendal_formInmuebles.h"
#include "addons/realestate/addon_brendal_formMantenimiento.h"
#include "addons/realestate/addon_brendal_formMantenimientoTransactionsEdit.h"
#include "addons/realestate/addon_brendal_formMovtosDinero.h"
#include "addons/realestate/addon_brendal_formProcess.h"
#include "addons/realestate/addon_brendal_formReestructuraContratos.h"
#include "addons/requests/addon_quorin_formProcess.h"
#include "addons/requests/addon_tavoline_formProcess.h"
#include "addons/requests/addon_tavoline_formTables.h"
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
  // "Funciones": the tool form with the due-date run.
  RegisterForm<TfrmFunctionsForm>("TfrmFunctions");
  RegisterMenuForm("TfrmFunctions", [](web::TIWApplication& app, TfrmMainMenu&,
                                       const TKVRMenuFormSettings&) -> web::TIWAppForm& {
    return app.CreateForm<TfrmFunctionsForm>();
  });
  // "Depósitos en Garantía": the partners and their guarantee deposits.
  RegisterMenuList<Tfrmaddon_brendal_formDepositosGarantiaQuery>("Tfrmaddon_brendal_formDepositosGarantiaQuery");
  // "Procesos": the real-estate batch jobs of the process server.
  RegisterMenuList<Tfrmaddon_brendal_formProcessQuery>("Tfrmaddon_brendal_formProcessQuery");
  // The other customers' request forms and tables.
  RegisterMenuList<TfrmProcessTavolineQuery>("TfrmProcessTavolineQuery");
  RegisterMenuList<TfrmBankKeysQuery>("TfrmBankKeysQuery");
  RegisterMenuList<Taddon_tavoline_frmRefCdisQuery>("Taddon_tavoline_frmRefCdisQuery");
  RegisterMenuList<TfrmProcessQuorinQuery>("TfrmProcessQuorinQuery");
  RegisterMenuList<Tfrmaddon_dulve_formExternalJournalsImportDetailQuery>(
      "Tfrmaddon_dulve_formExternalJournalsImportDetailQuery");
  // "Movimientos de Dinero": the signed contracts' payments; and the
  // payment form's picker of guarantee deposits.
  RegisterMenuList<TfrmMovtosdeDineroquery>("TfrmMovtosdeDineroquery");
  RegisterForm<Tfrmaddon_brendal_formDepositosGarantiaDetalleQuery>("Tfrmaddon_brendal_formDepositosGarantiaDetalleQuery");
  // "Contratos": the sale contracts, their schedules and additional properties.
  RegisterMenuList<TfrmContratosQuery>("TfrmContratosQuery");
}

}  // namespace kvr
