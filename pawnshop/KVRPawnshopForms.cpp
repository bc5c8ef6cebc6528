#include "pawnshop/KVRPawnshopForms.h"

#include "core/forms/formMainMenu.h"
#include "pawnshop/addon_pelu_formBU.h"
#include "pawnshop/addon_pelu_formCatalogues.h"
#include "pawnshop/addon_pelu_formContratosEmpeno.h"
#include "pawnshop/addon_pelu_formCorteQuery.h"
#include "pawnshop/addon_pelu_formFunctionOP.h"
#include "pawnshop/addon_pelu_formMovtosEmpeno.h"
#include "pawnshop/addon_pelu_formUnidadNegocioMenuOPQuery.h"
#include "pawnshop/addon_pelu_formWendropDiariosOPRamoEdit.h"
#include "pawnshop/addon_pelu_formWendropDiariosQuery.h"
#include "pawnshop/addon_pelu_formWendropMensuales.h"
#include "pawnshop/closing/addon_pelu_formCorteCajaEdit.h"
#include "pawnshop/closing/addon_pelu_formResumenStatus.h"
#include "pawnshop/closing/addon_pelu_formVentasSucursales.h"
#include "pawnshop/closing/addon_pelu_formWendropDiariosWizardCierre.h"
#include "pawnshop/formItemsClasification.h"
#include "pawnshop/report/addon_pelu_formReporteOPEdit.h"

namespace kvr {

void RegisterPawnshopForms() {
  RegisterMenuList<TfrmPlazosQuery>("TfrmPlazosQuery");
  RegisterMenuList<TfrmRamosQuery>("TfrmRamosQuery");
  RegisterMenuList<TfrmTipoContratoQuery>("TfrmTipoContratoQuery");
  RegisterMenuList<TfrmTipoProductoQuery>("TfrmTipoProductoQuery");
  RegisterMenuList<TfrmValuadoresQuery>("TfrmValuadoresQuery");
  RegisterMenuList<TfrmKilatajeQuery>("TfrmKilatajeQuery");
  RegisterMenuList<TfrmIRDineroQuery>("TfrmIRDineroQuery");
  RegisterMenuList<TfrmTiposVentaQuery>("TfrmTiposVentaQuery");
  RegisterMenuList<TfrmSubTiposVentaQuery>("TfrmSubTiposVentaQuery");
  RegisterMenuList<TfrmItemsClasificationQuery>("TfrmItemsClasificationQuery");
  RegisterMenuList<TfrmAddon_pelu_BUQuery>("TfrmAddon_pelu_BUQuery");
  RegisterMenuList<TfrmUnidadNegocioMenuOPQuery>("TfrmUnidadNegocioMenuOPQuery");
  // "Integración Wendrop Diarios": the branches whose days are reviewed.
  RegisterMenuList<TfrmAddon_pelu_formWendropDiariosQuery>("TfrmAddon_pelu_formWendropDiariosQuery");
  // "Integración Wendrop Mensuales": each branch's monthly report archive.
  RegisterMenuList<TfrmAddon_pelu_formWendropMensualesQuery>("TfrmAddon_pelu_formWendropMensualesQuery");
  // The daily closing opens the review of each ramo's record by this name.
  RegisterForm<TfrmAddon_pelu_formWendropDiariosOPRamoEdit>("TfrmAddon_pelu_formWendropDiariosOPRamoEdit");
  // "Contratos": the operations menu opens it for its branch.
  RegisterMenuList<TfrmContratosEmpenoQuery>("TfrmContratosEmpenoQuery");
  // "Movimientos de Dinero": the operations menu opens it for its branch.
  RegisterMenuList<TfrmMovtosEmpenoQuery>("TfrmMovtosEmpenoQuery");
  // The branch list of the daily records opens its closing wizard by name.
  RegisterForm<TfrmAddon_pelu_formWendropDiariosWizardCierre>(kDailyClosingWizardClass);
  // The daily closing and the master cash box pick cuts from it.
  RegisterForm<TfrmCorteQuery>("TfrmCorteQuery");
  // "Procesos" of the pawn menu: the batch runs over the contracts.
  RegisterForm<TFunctRepOP>("TFunctRepOP");
  RegisterMenuForm("TFunctRepOP", [](web::TIWApplication& app, TfrmMainMenu&,
                                     const TKVRMenuFormSettings&) -> web::TIWAppForm& {
    return app.CreateForm<TFunctRepOP>();
  });
  // The sales between branches' list, a picker of the owner's step.
  RegisterForm<TfrmVentasSucursalesQuery>("TfrmVentasSucursalesQuery");
  // A cash cut's view, opened by name.
  RegisterForm<TfrmCorteCajaEdit>("TfrmCorteCajaEdit");
  // "Resumen Status": the branches' approvals over a range of days.
  RegisterForm<TfrmAddon_pelu_formResumenStatusEdit>("TfrmAddon_pelu_formResumenStatusEdit");
  RegisterMenuForm("TfrmAddon_pelu_formResumenStatusEdit", [](web::TIWApplication& app, TfrmMainMenu&,
                                                              const TKVRMenuFormSettings&) -> web::TIWAppForm& {
    return app.CreateForm<TfrmAddon_pelu_formResumenStatusEdit>();
  });
  // "Reporte Diario de Operación": the daily operations workbook.
  RegisterForm<TfrmAddon_pelu_formReporteOPEdit>("TfrmAddon_pelu_formReporteOPEdit");
  RegisterMenuForm("TfrmAddon_pelu_formReporteOPEdit", [](web::TIWApplication& app, TfrmMainMenu&,
                                                          const TKVRMenuFormSettings&) -> web::TIWAppForm& {
    return app.CreateForm<TfrmAddon_pelu_formReporteOPEdit>();
  });
}

}  // namespace kvr
