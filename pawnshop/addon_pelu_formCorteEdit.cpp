/*
 * Shows one stored cash cut, works out its totals and closes it on approval. The constructor binds
 * the row's columns and three calculated totals to the two tabs; dataset1CalcFields fills those
 * totals from the row's own amounts. Rendering compares the computed final fund with the stored
 * one and writes it back when they differ. That write and the closing both go through the
 * functions of KVRPawnCuts.h, and the form then reloads the row instead of changing its own copy.
 */
#include "pawnshop/addon_pelu_formCorteEdit.h"

#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "pawnshop/KVRPawnCuts.h"
#include "pawnshop/addon_pelu_formCatalogues.h"

namespace kvr {

using namespace web;

TfrmCorteEdit::TfrmCorteEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmCorteEdit"),
      tabCorte(AddTab("tabCorte", "Apertura / Cierre de Caja", true)),
      tabImportes(AddTab("tabImportes", "Importes Globales")) {
  KVRFormEdit.MasterSQL.SetText(
      "SELECT *limitmssql* *\r\nFROM *database*.[xx_pelu_corte]\r\nWHERE *filter*\r\n*limit*");
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*' AND [Company]='*company*'");
  // The query does not deliver these three: they must be declared here so that dataset1CalcFields
  // can set them and the inputs below can bind to them by name.
  for (const char* f : {"Total_Ingresos", "Total_Egresos", "Total_Fondo_Final"})
    dataset1.AddField(f, TFieldType::ftFloat, 0, TFieldKind::fkCalculated);
  AddLabel({"Business_units_name", 50, "Unidad_negocio", "gr_business_units",
            TKVRCatalogueScope::Company, "Name"});
  AddLabel({"User_name", 80, "Id_Usuario", "users", TKVRCatalogueScope::Global, "User_account"});
  auto amount = [this](Component& parent, const std::string& name, const std::string& field,
                       const std::string& caption) {
    // FShown keeps the formatting links, so they live as long as the form and its inputs.
    ShowWithDecimals(BindText(parent, name, field, caption), 2, FShown);
  };
  auto& general = AddGroup(tabCorte, "grpDatosGenerales", "Datos Generales");
  BindText(general, "txtNumcorte", "Numcorte", "No. de Corte");
  BindText(general, "txtFecha", "Fecha", "Fecha");
  BindLabel(general, "txtSucursal", "Business_units_name", "Sucursal");
  BindText(general, "txtApertura", "Apertura", "Apertura");
  BindText(general, "txtCierre", "Cierre", "Cierre");
  BindLabel(general, "txtUsuario", "User_name", "Usuario");
  auto& funds = AddGroup(tabCorte, "grpFondos", "Fondos");
  amount(funds, "txtFondo_Inicial", "Fondo_Inicial", "Fondo Inicial");
  amount(funds, "txtTotal_Fondo_Final", "Total_Fondo_Final", "Fondo Final");
  auto& income = AddGroup(tabImportes, "grpIngresos", "Ingresos");
  amount(income, "txtEfectivo", "Efectivo", "Efectivo");
  amount(income, "txtCheque", "Cheque", "Cheque");
  amount(income, "txtTarjetaC", "TarjetaC", "Tarjeta de Crédito");
  amount(income, "txtTarjetaD", "TarjetaD", "Tarjeta de Débito");
  amount(income, "txtCobro_en_linea_C", "Cobro_en_linea_C", "Cobro en Línea Crédito");
  amount(income, "txtCobro_en_linea_D", "Cobro_en_linea_D", "Cobro en Línea Débito");
  amount(income, "txtDeposito_foraneo", "Deposito_foraneo", "Depósito Foráneo");
  amount(income, "txtTotal_Ingresos", "Total_Ingresos", "TOTAL INGRESOS");
  auto& expenses = AddGroup(tabImportes, "grpEgresos", "Egresos");
  amount(expenses, "txtEfectivo_Pagado", "Efectivo_Pagado", "Efectivo");
  amount(expenses, "txtCheque_pagado", "Cheque_pagado", "Cheques Emitidos");
  amount(expenses, "txtTotal_Egresos", "Total_Egresos", "TOTAL EGRESOS (Efectivo)");
}

void TfrmCorteEdit::dataset1CalcFields(TDataSet& DataSet) {
  TfrmTemplateEdit3::dataset1CalcFields(DataSet);
  // The same calculation as in IWAppFormRender, so the total on screen and the fund that gets
  // stored cannot disagree. The results are handed over as text, without passing through a double
  // here.
  const TKVRPawnCutTotals t = PawnCutTotals(PawnCutAmountsOf(DataSet));
  DataSet.FieldByName("Total_Ingresos").SetValue(TKVRValue::Text(t.Ingresos.ToText()));
  DataSet.FieldByName("Total_Egresos").SetValue(TKVRValue::Text(t.Egresos.ToText()));
  DataSet.FieldByName("Total_Fondo_Final").SetValue(TKVRValue::Text(t.FondoFinal.ToText()));
}

void TfrmCorteEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  if (!dataset1.Active() || dataset1.IsEmpty() || !KVRUserSession) return;
  // A cut changes through its events only: no save, delete, copy or cancel.
  for (auto* b : {&btnToolBarPost, &btnToolBarDelete, &btnToolBarCloneMainRecord, &btnToolBarCancel,
                  &btnToolBarFinish, &btnToolBarReject})
    b->Enabled = false;
  // The stored final fund is what the cut shows.
  const TKVRMoney4 shown = PawnCutTotals(PawnCutAmountsOf(dataset1)).FondoFinal;
  // An empty stored fund is tested on its own: a cut whose final fund comes to 0 is still written
  // once. With 1500 stored and 1500 computed, nothing is written.
  if (PawnAmountOf(FieldText(dataset1, "Fondo_Final")) != shown ||
      FieldText(dataset1, "Fondo_Final").empty()) {
    const std::string status =
        StorePawnCutFinalFund(*KVRUserSession, FieldText(dataset1, "Id"), shown);
    if (status.rfind("OK", 0) != 0) {
      JQNotificationNoty.ShowError(status);
      return;
    }
    // Without this reload the dataset would keep the old fund, and the next render would find the
    // same difference and store it again.
    KVRFormEdit.Refresh();
    AlwaysEditMode();
  }
}

void TfrmCorteEdit::IWCGJQShowMessageApproveJQShowMessageOptionsConfirm() {
  bool closed = false;
  const std::string status = ClosePawnCut(*KVRUserSession, FieldText(dataset1, "Id"), closed);
  if (status != "OK") {
    JQNotificationNoty.ShowError(status);
    return;
  }
  // The call can succeed without closing the cut; then there is nothing to reload and no approval
  // to announce.
  if (!closed) return;
  // The row is reloaded first, so that the buttons are set from the closed cut.
  KVRFormEdit.Refresh();
  ButtonsSettings();
  App().Notify(NotifyKind::Information, "Aprobado");
}

}  // namespace kvr
