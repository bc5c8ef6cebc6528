#include "pawnshop/addon_pelu_formUnidadNegocioMenuOPQuery.h"

#include <stdexcept>

#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "pawnshop/KVRPawnBranchQuery.h"
#include "pawnshop/KVRPawnCuts.h"
#include "pawnshop/addon_pelu_formMenuOP.h"

namespace kvr {

using namespace web;

TfrmUnidadNegocioMenuOPQuery::TfrmUnidadNegocioMenuOPQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmUnidadNegocioMenuOPQuery") {
  DeclarePawnBranchList(*this);
  tabDataGrid.Caption = "Unidades de Negocio";
}

void TfrmUnidadNegocioMenuOPQuery::IWAppFormRender() {
  TfrmTemplateQuery3::IWAppFormRender();
  // Branches are chosen here, never made.
  FAdd = false;
  SetGridButtons();
}

void TfrmUnidadNegocioMenuOPQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  // The branch's pawn row holds the menu's record and the cut counter.
  const std::string status = EnsurePawnBranch(*KVRUserSession, FieldText(dataset0, "Id"));
  if (status != "OK") throw std::runtime_error(status);
  AsignEditForm(App().CreateForm<TfrmMenuOP>());
}

}  // namespace kvr
