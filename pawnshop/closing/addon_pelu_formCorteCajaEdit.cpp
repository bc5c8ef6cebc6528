/*
 * Lays out one cash cut and keeps it from being edited. The constructor gives the template its SQL
 * and binds the day and the branch name; each render then locks the record again after the
 * template's own render has run.
 */
#include "pawnshop/closing/addon_pelu_formCorteCajaEdit.h"

#include "core/forms/KVRBusinessKit.h"
#include "core/web/Controls.h"

namespace kvr {

using namespace web;

TfrmCorteCajaEdit::TfrmCorteCajaEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmCorteCajaEdit"), tabCorte(AddTab("tabCorte", "Corte de Caja", true)) {
  KVRFormEdit.MasterSQL.SetText(
      "SELECT *limitmssql* [Fecha],[Unidad_negocio],[Usuario],[Company],[Id],[Status]\r\nFROM "
      "*database*.[xx_pelu_corte]\r\nWHERE *filter*\r\n*limit*");
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  // The master query brings only the branch's id, so its name is looked up here for the "Name"
  // label bound below.
  AddLabel({"Name", 80, "Unidad_negocio", "gr_business_units", TKVRCatalogueScope::Company, "Name"});
  tabAttachments.Visible = false;
  tabComments.Visible = false;
  TIWGroupBox& head = AddGroup(tabCorte, "grpCorte", "Corte de Caja");
  BindText(head, "txtFecha", "Fecha", "Fecha");
  BindLabel(head, "txtName", "Name", "Unidad de Negocio");
  AddGroup(tabCorte, "grpDatos", "Datos");
}

void TfrmCorteCajaEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  // Only shown.
  if (!RecordReadOnly()) SetRecordReadOnly(true);
  // Disabled after the base render, so that what it sets for these buttons does not last.
  for (TIWButton* b : {&btnToolBarPost, &btnToolBarDelete, &btnToolBarCloneMainRecord}) b->Enabled = false;
}

}  // namespace kvr
