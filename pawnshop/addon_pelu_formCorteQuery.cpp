/*
 * Lists the cash cuts with the name of their branch and opens a new cut from the grid's add
 * button. OpensCuts decides whether adding is possible, both when the form is drawn and when the
 * add event arrives. The add stores the cut first through OpenPawnCut and only then shows it in
 * the editor, which therefore works on an existing row.
 */
#include "pawnshop/addon_pelu_formCorteQuery.h"

#include "core/forms/UserSessionUnit.h"
#include "core/forms/functionsSarvik.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "pawnshop/KVRPawnCuts.h"
#include "pawnshop/addon_pelu_formCorteEdit.h"

namespace kvr {

using namespace web;

TfrmCorteQuery::TfrmCorteQuery(TIWApplication& app) : TfrmPawnBranchQuery(app, "frmCorteQuery") {
  // The left join keeps a cut in the list even when its branch row is not found; its name is then
  // empty.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* [xx_pelu_corte].*, [gr_business_units].[Name]\r\n"
      "FROM *database*.[xx_pelu_corte] LEFT JOIN *database*.[gr_business_units] "
      "ON [gr_business_units].[Id]=[xx_pelu_corte].[Unidad_negocio]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  KVRFormQuery.QueryFilter.SetText("[xx_pelu_corte].[Company]='*company*'");
  KVRFormQuery.QueryFastOrderByValue =
      "[xx_pelu_corte].[Fecha] DESC, [xx_pelu_corte].[Numcorte] DESC";
  KVRFormQuery.FormMode = TQueryFormMode::kvrEditANDSelectForm;
  KVRFormQuery.CurrentIdDataFieldDescription = "Numcorte";
  tabDataGrid.Caption = "Apertura / Cierre de Caja";
  gridDataQuery.Columns = {{"Status", "St", 30},
                           {"Name", "Sucursal"},
                           {"Numcorte", "Numcorte", 70},
                           {"Fecha", "Fecha", 90},
                           {"Fondo_Inicial", "Fondo Inicial", 100},
                           {"Fondo_Final", "Fondo Final", 100},
                           {"Apertura", "Apertura", 140},
                           {"Cierre", "Cierre", 140},
                           {"Id", "Id", 80}};
  gridDataQuery.Columns[0].ImageFor = GridStatusImage;
  // Both joined tables may carry columns of the same name, so each grid column is mapped to its
  // full name: "Status" becomes "[xx_pelu_corte].[Status]". Name is the one taken from the branch
  // table.
  for (const char* c :
       {"Status", "Numcorte", "Fecha", "Fondo_Inicial", "Fondo_Final", "Apertura", "Cierre", "Id"})
    SQLColumns[c] = std::string("[xx_pelu_corte].[") + c + "]";
  SQLColumns["Name"] = "[gr_business_units].[Name]";
}

bool TfrmCorteQuery::OpensCuts() const { return !vBU.empty() && !KVRFormQuery.LinkQueryListSelect; }

void TfrmCorteQuery::IWAppFormRender() {
  TfrmPawnBranchQuery::IWAppFormRender();
  // Checked after the base render, so its own setup of the buttons cannot bring the add back; the
  // buttons are redrawn only if the add was on.
  if (FAdd && !OpensCuts()) {
    FAdd = false;
    SetGridButtons();
  }
}

void TfrmCorteQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmPawnBranchQuery::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmCorteEdit>());
}

void TfrmCorteQuery::gridDataQueryJQGridNavAddFunc() {
  // The event does not rely on the button being hidden: the condition is tested again before
  // anything is written.
  if (!OpensCuts() || !KVRUserSession) throw EventRefused("Error: acción no disponible");
  TKVRUserSession& s = *KVRUserSession;
  const auto* us = TIWUserSession::Of(App());
  TKVRPawnCutOpening opened;
  const std::string status =
      OpenPawnCut(s, vBU, s.UserId(), PawnWorkingDate(us ? us->WorkingDateTime : 0), opened);
  if (status != "OK") {
    JQNotificationNoty.ShowError(status);
    return;
  }
  // A refusal comes with status "OK": the call worked but no cut is to be shown, and the reason
  // goes to a message box instead of an error notification.
  if (!opened.Refusal.empty()) {
    IWCGJQShowMessage.ShowMessage(opened.Refusal);
    return;
  }
  // The cut is stored: its form shows it.
  RefreshAfterEdit = true;
  auto& editor = App().CreateForm<TfrmCorteEdit>();
  AsignEditForm(editor);
  // The id must be set before Show, so that the editor loads the cut just opened.
  editor.KVRFormEdit.CurrentId = opened.CutId;
  editor.Show();
}

}  // namespace kvr
