/*
 * Configures the payments list by filling in what the query template works from: the SQL text, the
 * company filter, the default order, the grid columns and a map from grid column to SQL column.
 * The names in the SELECT, the grid and the map have to agree, so a column added to one needs
 * adding to the others. Opening a row goes through the before-edit hook, which supplies the editor
 * form.
 */
#include "einvoice/formSatPagosQuery.h"

#include "core/forms/functionsSarvik.h"
#include "core/web/Application.h"
#include "core/web/Grid.h"
#include "einvoice/formSatPagosEdit.h"

namespace kvr {

using namespace web;

TfrmSatPagosQuery::TfrmSatPagosQuery(TIWApplication& app) : TfrmTemplateQuery3(app, "frmSatPagosQuery") {
  // The LEFT JOINs keep a payment in the list when its contact, payment form or currency has no
  // match; those columns then come back null.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* A.[Status],A.[Numero],A.[FechaPago],C.[Name],A.[Monto],A.[NumOperacion],"
      "F.[Descripcion],M.[c_Moneda],A.[TipoCambioP],A.[Id]\r\n"
      "FROM *database*.[sat_payments_master] A\r\n"
      "LEFT JOIN *database*.[contacts_legal_entities] C ON C.[Id]=A.[Customer_Supplier_Contact_Legal_Entity_Id]\r\n"
      "LEFT JOIN *globaldatabase*.[sat_formapago] F ON F.[Id]=A.[FormaDePagoP]\r\n"
      "LEFT JOIN *globaldatabase*.[sat_moneda] M ON M.[Id]=A.[MonedaP]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  KVRFormQuery.QueryFilter.SetText("A.[company]='*company*'");
  KVRFormQuery.QueryFastOrderByValue = "Numero Desc";
  KVRFormQuery.CurrentIdDataFieldDescription = "Numero";
  tabDataGrid.Caption = "Complemento de Pagos";
  GridColumn status{"Status", "St", 40};
  status.Sortable = false;
  status.Searchable = false;
  status.ImageFor = GridStatusImage;
  gridDataQuery.Columns = {status,
                           {"Numero", "Número", 70},
                           {"FechaPago", "Fecha Pago", 100},
                           {"Name", "Contacto", 220},
                           {"Monto", "Monto", 100},
                           {"NumOperacion", "Num. Operacion", 120},
                           {"Descripcion", "Descripción", 160},
                           {"c_Moneda", "Moneda", 60},
                           {"TipoCambioP", "Tipo de Cambio", 90},
                           {"Id", "Id", 80}};
  // Id exists in all four joined tables, so names are qualified by alias: "Monto" maps to
  // "A.[Monto]".
  for (const char* c : {"Status", "Numero", "FechaPago", "Monto", "NumOperacion", "TipoCambioP", "Id"})
    SQLColumns[c] = std::string("A.[") + c + "]";
  SQLColumns["Name"] = "C.[Name]";
  SQLColumns["Descripcion"] = "F.[Descripcion]";
  SQLColumns["c_Moneda"] = "M.[c_Moneda]";
}

void TfrmSatPagosQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmSatPagosEdit>());
}

}  // namespace kvr
