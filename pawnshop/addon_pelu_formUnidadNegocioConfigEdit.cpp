/*
 * Edits the pawn settings stored on the branch's own row of gr_business_units. The constructor
 * ties each control to its column and adds two looked-up names, so a warehouse is chosen by Id but
 * read by its description. Each render then puts the branch's name on the group and turns off
 * delete and copy.
 */
#include "pawnshop/addon_pelu_formUnidadNegocioConfigEdit.h"

#include "core/forms/KVRIWButtonListSelect.h"
#include "core/web/Controls.h"
#include "pawnshop/addon_pelu_formCatalogues.h"

namespace kvr {

using namespace web;

TfrmUnidadNegocioConfigEdit::TfrmUnidadNegocioConfigEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmUnidadNegocioConfigEdit"),
      tabSucursal(AddTab("tabSucursal", "Sucursal", true)),
      grpSucursal(AddGroup(tabSucursal, "grpSucursal", "")) {
  KVRFormEdit.MasterSQL.SetText(
      "SELECT *limitmssql* *\r\nFROM *database*.[gr_business_units]\r\nWHERE *filter*\r\n*limit*");
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  KVRFormEdit.CurrentIdDataFieldDescription = "Name";
  BindCombo(grpSucursal, "cboDias_por_semana", "xx_dias_por_semana", "Días por semana",
            {{"7", "7"}, {"8", "8"}});
  BindCombo(grpSucursal, "cboCargos_por_intereses", "xx_cargos_por_intereses",
            "Cargos por Intereses", {{"Día", "Día"}});
  BindNumber(grpSucursal, "numCobro_comision_extemporaneo", "xx_cobro_comision_extemporaneo",
             "% Cobro comisión extemporáneo");
  BindNumber(grpSucursal, "numCalculo_avaluo", "xx_calculo_avaluo", "Calculo por Avalúo");
  BindNumber(grpSucursal, "numIva", "xx_iva", "I.V.A.");
  // The counter of the branch's cuts moves with the openings alone: a
  // number typed here would hand out a number that was given already.
  BindText(grpSucursal, "txtNumcorte", "xx_numcorte", "Folio Corte");
  // FShown is a member so that the display links it receives live as long as the boxes that use
  // them.
  ShowWithDecimals(BindMoney(grpSucursal, "numMonto_prestamo_efectivo",
                              "xx_monto_prestamo_efectivo", "Monto máximo de préstamo en efectivo"),
                   2, FShown);
  ShowWithDecimals(
      BindMoney(grpSucursal, "numFondo_operativo", "xx_fondo_operativo", "Fondo Operativo"), 2,
      FShown);
  // Declares the two name fields that the BindLabel calls below refer to. The pickers write the Id
  // columns; the names are only looked up from those Ids within the company.
  AddLabel({"Nombre_Almacen", 30, "xx_almacen_Id", "warehouses", TKVRCatalogueScope::Company,
            "Description"});
  AddLabel({"Nombre_Almacen_Venta", 30, "xx_almacen_venta_Id", "warehouses",
            TKVRCatalogueScope::Company, "Description"});
  BindLabel(grpSucursal, "txtAlmacen", "Nombre_Almacen", "Bóveda");
  AddPicker(grpSucursal, "selectAlmacen", "TfrmWarehousesQuery", "xx_almacen_Id");
  BindLabel(grpSucursal, "txtAlmacenVenta", "Nombre_Almacen_Venta", "Pase a Venta");
  AddPicker(grpSucursal, "selectAlmacenVenta", "TfrmWarehousesQuery", "xx_almacen_venta_Id");
}

void TfrmUnidadNegocioConfigEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  // Follows the base render, so the name comes from the record now loaded and the two buttons stay
  // off whatever the base decided.
  grpSucursal.HeaderCaption = FieldText(dataset1, "Name");
  btnToolBarDelete.Enabled = false;
  btnToolBarCloneMainRecord.Enabled = false;
}

}  // namespace kvr
