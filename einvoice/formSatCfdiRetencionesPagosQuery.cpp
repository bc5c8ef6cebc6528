/*
 * Configures the list of retention certificates on top of the query template. The statement's
 * placeholders are left to the template, and the filter holds the rows to the session's company.
 * When a row is to be edited, the template's step runs first and a newly created editor is then
 * assigned.
 */
#include "einvoice/formSatCfdiRetencionesPagosQuery.h"

#include "core/forms/functionsSarvik.h"
#include "core/web/Application.h"
#include "core/web/Grid.h"
#include "einvoice/formSatCfdiRetencionesPagosEdit.h"

namespace kvr {

using namespace web;

TfrmSatCfdiRetencionesPagosQuery::TfrmSatCfdiRetencionesPagosQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmSatCfdiRetencionesPagosQuery") {
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* * FROM *database*.[sat_cfdi_retenciones_pagos_master]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  KVRFormQuery.QueryFilter.SetText("[Company]='*company*'");
  KVRFormQuery.QueryFastOrderByValue = "Number DESC";
  KVRFormQuery.CurrentIdDataFieldDescription = "Number";
  tabDataGrid.Caption = "Retenciones";
  GridColumn status{"Status", "St", 40};
  // The column shows an icon in place of its value, so sorting and searching by it are switched
  // off.
  status.Sortable = false;
  status.Searchable = false;
  status.ImageFor = GridStatusImage;
  gridDataQuery.Columns = {status,
                           {"Type_Code", "Tipo", 60},
                           {"Number", "Número", 70},
                           {"DateTime", "Fecha", 130},
                           {"Description", "Description", 260},
                           {"Id", "Id", 80}};
}

void TfrmSatCfdiRetencionesPagosQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmSatCfdiRetencionesPagosEdit>());
}

}  // namespace kvr
