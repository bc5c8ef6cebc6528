/*
 * Lists the pawn branches and edits a branch's name and its two closing accounts. A click in the
 * list first makes sure that the unit has its pawn row and then opens the editor, which reads that
 * row by the current id and company. Both forms let their base class render first and then take
 * away the actions that belong to master data.
 */
#include "pawnshop/addon_pelu_formBU.h"

#include <stdexcept>

#include "core/forms/KVRIWButtonListSelect.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "pawnshop/KVRPawnBranchQuery.h"
#include "pawnshop/KVRPawnCuts.h"

namespace kvr {

using namespace web;

TfrmAddon_pelu_BUEdit::TfrmAddon_pelu_BUEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmAddon_pelu_BUEdit"),
      tabUnidades(AddTab("tabUnidades", "Unidades de negocio", true)),
      grpUnidad(AddGroup(tabUnidades, "grpUnidad", "Unidad de negocio")) {
  KVRFormEdit.MasterSQL.SetText(
      "SELECT *limitmssql* *\r\nFROM *database*.[gr_business_units]\r\nWHERE *filter*\r\n*limit*");
  // With the company in the filter, the id of another company's branch finds no row.
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  KVRFormEdit.CurrentIdDataFieldDescription = "Name";
  BindEdit(grpUnidad, "ediName", "Name", "Nombre").MaxLength = 120;
  // The accounts by their names, chosen from the company's own accounts.
  AddLabel({"cuentabancossucursalacorporativo", 20, "xx_cuenta_cierre_caja_sucursal_a_corporativo",
            "treasury_our_account", TKVRCatalogueScope::Company, "Description"});
  AddLabel({"cuentabancoscorporativoasucursal", 20, "xx_cuenta_cierre_caja_corporativo_destino",
            "treasury_our_account", TKVRCatalogueScope::Company, "Description"});
  // The label is tied to its lookup by name, so this text must match the one given to AddLabel
  // above. The picker after it changes the account id in the field, and the label shows that
  // account's description.
  BindLabel(grpUnidad, "txtCuentaSucursal", "cuentabancossucursalacorporativo",
            "Cuenta de la sucursal")
      .MaxLength = 20;
  AddPicker(grpUnidad, "selectCuentaSucursal", "TfrmTreasuryOurAccountsQuery",
            "xx_cuenta_cierre_caja_sucursal_a_corporativo");
  BindLabel(grpUnidad, "txtCuentaCorporativa", "cuentabancoscorporativoasucursal",
            "Cuenta coorporativa")
      .MaxLength = 80;
  AddPicker(grpUnidad, "selectCuentaCorporativa", "TfrmTreasuryOurAccountsQuery",
            "xx_cuenta_cierre_caja_corporativo_destino");
}

void TfrmAddon_pelu_BUEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  // A branch is neither deleted nor copied here.
  btnToolBarDelete.Enabled = false;
  btnToolBarCloneMainRecord.Enabled = false;
}

TfrmAddon_pelu_BUQuery::TfrmAddon_pelu_BUQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmAddon_pelu_BUQuery") {
  DeclarePawnBranchList(*this);
  tabDataGrid.Caption = "Unidades de negocio";
}

void TfrmAddon_pelu_BUQuery::IWAppFormRender() {
  TfrmTemplateQuery3::IWAppFormRender();
  // Branches come from master data's business units.
  FAdd = false;
  // Has to follow the change of FAdd to bring the buttons in line with it.
  SetGridButtons();
}

void TfrmAddon_pelu_BUQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  // Must run before the editor is made: the editor selects from gr_business_units and would find
  // nothing for a unit without its pawn row. On a failure the exception keeps the editor from
  // opening.
  const std::string status = EnsurePawnBranch(*KVRUserSession, FieldText(dataset0, "Id"));
  if (status != "OK") throw std::runtime_error(status);
  AsignEditForm(App().CreateForm<TfrmAddon_pelu_BUEdit>());
}

}  // namespace kvr
