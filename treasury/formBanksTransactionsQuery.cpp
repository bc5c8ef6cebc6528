/*
 * Lists the company's bank transactions and opens the editor on one of them. The constructor gives
 * the query template a SELECT whose marks between asterisks stand for the database, filter, order
 * and limit, then describes the grid and, in SQLColumns, the SQL expression behind its fields.
 * When the template is about to show an edit form, a TfrmBankTransactionsEdit is created and
 * assigned to it.
 */
#include "treasury/formBanksTransactionsQuery.h"

#include "core/forms/functionsSarvik.h"
#include "core/web/Application.h"
#include "core/web/Grid.h"
#include "treasury/formBanksTransactionsEdit.h"

namespace kvr {

using namespace web;

TfrmBanksTransactionsQuery::TfrmBanksTransactionsQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmBanksTransactionQuery") {
  // LEFT JOINs keep a transaction in the list when its type or one of its accounts has no match;
  // that description is then null. The accounts table is joined twice, as oa and da.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* bt.[Status],bt.[Number],bt.[DateTime],bt.[Total_Amount],bt.[Reference],bt.[Id],"
      "tt.[Description] AS [Type_Description],oa.[Description] AS [Origin_Description],"
      "da.[Description] AS [Destination_Description]\r\n"
      "FROM *database*.[bank_transaction_master] bt\r\n"
      "LEFT JOIN *database*.[treasury_transaction_types] tt ON tt.[Id]=bt.[Treasury_Transaction_Type_Id]\r\n"
      "LEFT JOIN *database*.[treasury_our_account] oa ON oa.[Id]=bt.[Origin_Account]\r\n"
      "LEFT JOIN *database*.[treasury_our_account] da ON da.[Id]=bt.[Destination_Account]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  KVRFormQuery.QueryFilter.SetText("bt.[Company]='*company*'");
  KVRFormQuery.QueryFastOrderByValue = "bt.[Number] DESC";
  KVRFormQuery.CurrentIdDataFieldDescription = "Number";
  tabDataGrid.Caption = "Operaciones Bancarias";
  GridColumn status{"Status", "St", 40};
  status.Sortable = false;
  status.ImageFor = GridStatusImage;
  gridDataQuery.Columns = {status,
                           {"Number", "Número", 70},
                           {"DateTime", "Fecha", 130},
                           {"Origin_Description", "Cuenta Origen", 160},
                           {"Destination_Description", "Cuenta Destino", 160},
                           AmountColumn("Total_Amount", "Monto", 100),
                           {"Type_Description", "Tipo Transacción", 140},
                           {"Id", "Id", 80}};
  // Grid field names need their table alias in SQL: [Id] exists in all the joined tables, so "Id"
  // has to become "bt.[Id]" to be unambiguous.
  for (const char* c : {"Status", "Number", "DateTime", "Total_Amount", "Id"})
    SQLColumns[c] = std::string("bt.[") + c + "]";
  SQLColumns["Type_Description"] = "tt.[Description]";
  SQLColumns["Origin_Description"] = "oa.[Description]";
  SQLColumns["Destination_Description"] = "da.[Description]";
}

void TfrmBanksTransactionsQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmBankTransactionsEdit>());
}

}  // namespace kvr
