/*
 * Sets up a query form over expenses_master. The constructor gives the inherited KVRFormQuery its
 * statement, company filter and default order, describes the grid's columns and maps the
 * searchable fields to qualified SQL names. When a row is to be edited, the overridden hook hands
 * the base form a TfrmExpensesEdit.
 */
#include "documents/formExpensesQuery.h"

#include "core/forms/functionsSarvik.h"
#include "core/web/Application.h"
#include "core/web/Grid.h"
#include "documents/formExpensesEdit.h"

namespace kvr {

using namespace web;

TfrmExpensesQuery::TfrmExpensesQuery(TIWApplication& app) : TfrmTemplateQuery3(app, "frmExpensesQuery") {
  // The person's name is kept out when the partner is gone: the report still shows.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* em.[Status], em.[Type_Code], em.[Number], em.[DateTime], cle.[Name], em.[Description], "
      "em.[Total_Amount], em.[Total_Reviewed], em.[Total_Paid], em.[Notes], em.[Company], em.[Id]\r\n"
      "FROM *database*.[expenses_master] em\r\n"
      "LEFT JOIN *database*.[contacts_legal_entities] cle ON cle.[Id]=em.[User_Id]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  KVRFormQuery.QueryFilter.SetText("em.[Company]='*company*'");
  KVRFormQuery.QueryFastOrderByValue = "em.[Number] DESC";
  KVRFormQuery.CurrentIdDataFieldDescription = "Number";
  tabDataGrid.Caption = "Gastos";
  GridColumn status{"Status", "St", 40};
  status.Sortable = status.Searchable = false;
  status.ImageFor = GridStatusImage;
  gridDataQuery.Columns = {status,
                           {"Type_Code", "Tipo", 50},
                           {"Number", "Número"},
                           {"DateTime", "Fecha"},
                           {"Name", "Usuario"},
                           {"Description", "Descripción"},
                           AmountColumn("Total_Amount", "Total"),
                           AmountColumn("Total_Reviewed", "Total Revisado"),
                           AmountColumn("Total_Paid", "Total Pagado"),
                           {"Notes", "Notas"},
                           {"Id", "Id", 80}};
  // Both joined tables have an [Id], so names carry their table's alias: "Number" becomes
  // "em.[Number]". Name is mapped separately because it comes from the contacts table.
  for (const char* c : {"Status", "Type_Code", "Number", "DateTime", "Description", "Total_Amount", "Total_Reviewed",
                        "Total_Paid", "Notes", "Id"})
    SQLColumns[c] = std::string("em.[") + c + "]";
  SQLColumns["Name"] = "cle.[Name]";
}

void TfrmExpensesQuery::KVRFormQueryBeforeShowEditForm() {
  // The base hook runs first; the editor is assigned after it.
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmExpensesEdit>());
}

}  // namespace kvr
