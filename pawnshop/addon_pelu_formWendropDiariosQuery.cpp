/*
 * Lists the pawn branches in a grid with adding turned off, and gives the daily closing wizard to
 * the base form as the edit form of the branch being opened.
 */
#include "pawnshop/addon_pelu_formWendropDiariosQuery.h"

#include "core/forms/KVR.Notify.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "pawnshop/KVRPawnBranchQuery.h"

namespace kvr {

using namespace web;

TfrmAddon_pelu_formWendropDiariosQuery::TfrmAddon_pelu_formWendropDiariosQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmAddon_pelu_formWendropDiariosQuery") {
  DeclarePawnBranchList(*this);
  tabDataGrid.Caption = "Unidades de Negocio";
}

void TfrmAddon_pelu_formWendropDiariosQuery::IWAppFormRender() {
  TfrmTemplateQuery3::IWAppFormRender();
  // Branches are chosen here, never made.
  FAdd = false;
  // FAdd must be false before this call, so that the buttons are set with adding already off.
  SetGridButtons();
}

// With no wizard created, no edit form is assigned and the user gets only a notice.
void TfrmAddon_pelu_formWendropDiariosQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  // The wizard belongs to the daily closing, reached by its class name.
  if (TIWAppForm* wizard = CreateRegisteredForm(App(), kDailyClosingWizardClass, this))
    AsignEditForm(*wizard);
  else
    ShowNotifyInfo(JQNotificationNoty, "Módulo no disponible");
}

}  // namespace kvr
