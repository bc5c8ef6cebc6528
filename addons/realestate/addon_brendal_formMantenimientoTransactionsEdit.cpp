/*
 * Builds the editor of a single xx_mantenimientos_master row. The constructor hands the base
 * editor its query, a looked-up supplier name and a delete probe, then lays out one tab with three
 * groups of controls, each naming the column it shows. The class adds no event code of its own, so
 * loading, checking and storing the row run through TfrmTemplateEdit3.
 */
#include "addons/realestate/addon_brendal_formMantenimientoTransactionsEdit.h"

#include "core/forms/KVRBusinessKit.h"
#include "core/forms/KVRCatalogue.h"
#include "core/forms/KVRIWButtonListSelect.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"

namespace kvr {

using namespace web;

Tfrmaddon_brendal_formMantenimientoTransactionsEdit::Tfrmaddon_brendal_formMantenimientoTransactionsEdit(
    TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmaddon_brendal_formMantenimientoTransactionsEdit") {
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *database*.[xx_mantenimientos_master] WHERE *filter*");
  // Id and company must both match, so an id that belongs to another company loads no row.
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  KVRFormEdit.CurrentIdDataFieldDescription = "Tipo";
  // Turns Proveedor_Id into the contact's Name. The result is a label field beside the record, not
  // a column of the charge, and txtNombreProveedor shows it.
  AddLabel({"Nombre_Proveedor", 80, "Proveedor_Id", "contacts_legal_entities", TKVRCatalogueScope::Company, "Name"});
  // Applied periods are the charge's history: it stays while it has any.
  AddDeleteProbe({"Detalle Aplicación", "xx_mantenimientos_detail", "Mantenimiento_master_id"});

  auto& tab = AddTab("tabMantenimientos", "Mantenimientos y Garantías", true);
  auto& inner = Add<TIWTabs>("tabsMantenimiento", &tab);
  auto& page = Add<TIWTabPage>("tabGenerales", &inner);
  page.Caption = "Generales";

  auto& gd = AddGroup(page, "grpDatosGenerales", "Datos Generales");
  BindCombo(gd, "cboTipo", "Tipo", "Tipo a Aplicar",
            {{"Mantenimiento", "Mantenimiento"}, {"Garantía", "Garantía"}, {"Predial", "Predial"}});
  BindCheckBox(gd, "chkAplicarImporte", "Aplicar_Importe", "Aplicar por Importe Autorizado");
  BindMemo(gd, "memObservaciones", "Observaciones", "Observaciones");

  auto& gi = AddGroup(page, "grpImportes", "Importes");
  BindMoney(gi, "ediImporteAutorizado", "Importe_Autorizado", "Importe Autorizado");
  BindMoney(gi, "ediImportePeriodo", "Importe_por_Periodo", "Importe aplicar por periodo");
  // Nothing here derives one figure from the others: 21600 authorised at 1800 a period goes with
  // 12 periods only if the user enters it so.
  BindNumber(gi, "ediNumeroPeriodos", "Numero_Periodos", "No. Periodos (meses)");

  auto& ga = AddGroup(page, "grpImportes2", "Importes");
  BindDate(ga, "ediFechaAprobacion", "Fecha_Aprobacion", "Fecha Aprobación");
  BindEdit(ga, "ediAprobadoPor", "Aprobado_por", "Aprobado por").MaxLength = 50;
  BindDate(ga, "ediFechaEjecucion", "Fecha_Ejecucion", "Fecha Ejecución");
  BindEdit(ga, "ediNumeroPresupuesto", "Numero_Presupuesto", "No. Presupuesto").MaxLength = 30;
  BindLabel(ga, "txtNombreProveedor", "Nombre_Proveedor", "Proveedor");
  // What the charge keeps is Proveedor_Id; the name in the label above follows from that id and is
  // not typed.
  AddPicker(ga, "btnCustomerSupplier", "TfrmContactsLegalEntityQuery", "Proveedor_Id", "", "Full_Name");
  BindEdit(ga, "ediFactura", "Factura", "No. Factura").MaxLength = 30;
  BindMoney(ga, "ediTotal", "Total", "Total");
}

}  // namespace kvr
