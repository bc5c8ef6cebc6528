/*
 * Lists the company's treasury documents with the names of their legal entity, payment centre and
 * currency, and opens the chosen one in TfrmTreasuryEdit. One class serves several menu entries,
 * told apart by their security name, which the list converts and passes to the editor before
 * handing the editor over.
 */
#include "treasury/formTreasuryQuery.h"

#include "core/forms/functionsSarvik.h"
#include "core/web/Application.h"
#include "core/web/Grid.h"
#include "treasury/formTreasuryEdit.h"

namespace kvr {

using namespace web;

TfrmTreasuryQuery::TfrmTreasuryQuery(TIWApplication& app) : TfrmTemplateQuery3(app, "frmTreasuryQuery") {
  // The left joins keep a document that has no legal entity, centre or currency. Both tm and tc
  // have a Description, so the centre's is renamed to keep the two apart in the grid.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* tm.[Status],tm.[Type_Code],tm.[Number],tm.[DateTime],tm.[Our_Reference],"
      "tm.[Your_Reference],tm.[Description],tm.[Treasury_Amount],tm.[Id],cl.[Tax_Id],cl.[Name],"
      "tc.[Description] AS [Treasury_Description],Curr.[Code] AS [Curr_Code]\r\n"
      "FROM *database*.[treasury_master] tm\r\n"
      "LEFT JOIN *database*.[contacts_legal_entities] cl ON cl.[Id]=tm.[Customer_Supplier_Contact_Legal_Entity_Id]\r\n"
      "LEFT JOIN *database*.[treasury_center] tc ON tc.[Id]=tm.[Treasury_Center_Id]\r\n"
      "LEFT JOIN *database*.[currencies] Curr ON Curr.[Id]=tm.[Currency_Id]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  // The menu's rows narrow it to one kind.
  KVRFormQuery.QueryFilter.SetText("tm.[Company]='*company*'");
  KVRFormQuery.QueryFastOrderByValue = "tm.[Number] DESC";
  KVRFormQuery.CurrentIdDataFieldDescription = "Number";
  tabDataGrid.Caption = "Pagos";
  GridColumn status{"Status", "St", 40};
  status.Sortable = false;
  status.ImageFor = GridStatusImage;
  gridDataQuery.Columns = {status,
                           {"Type_Code", "Tipo", 50},
                           {"Number", "Número", 70},
                           {"DateTime", "Fecha/Hora", 130},
                           {"Tax_Id", "RFC", 110},
                           {"Name", "Nombre", 200},
                           {"Description", "Descripción", 200},
                           AmountColumn("Treasury_Amount", "Total", 100),
                           {"Curr_Code", "Moneda", 60},
                           {"Treasury_Description", "Centro de Pago", 120},
                           {"Our_Reference", "Nta Ref.", 100},
                           {"Id", "Id", 80}};
  // Every column's search and order through its table's alias.
  for (const char* c : {"Status", "Type_Code", "Number", "DateTime", "Description", "Treasury_Amount",
                        "Our_Reference", "Id"})
    SQLColumns[c] = std::string("tm.[") + c + "]";
  // Treasury_Description and Curr_Code are names given in the SELECT list, which a WHERE clause
  // cannot use, so a search needs the real columns.
  SQLColumns["Tax_Id"] = "cl.[Tax_Id]";
  SQLColumns["Name"] = "cl.[Name]";
  SQLColumns["Treasury_Description"] = "tc.[Description]";
  SQLColumns["Curr_Code"] = "Curr.[Code]";
}

// Replaces the first "Query" only: in "frmTreasuryQueryTrPa" it is found at position 11 and its
// five letters give way to "Edit", making "frmTreasuryEditTrPa". A name without "Query" comes back
// unchanged.
std::string TfrmTreasuryQuery::EditSecurityName(const std::string& listSecurityName) {
  std::string name = listSecurityName;
  if (const size_t at = name.find("Query"); at != std::string::npos) name.replace(at, 5, "Edit");
  return name;
}

void TfrmTreasuryQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  auto& editor = App().CreateForm<TfrmTreasuryEdit>();
  // Also the section of the kind's defaults.
  editor.SecuritySelfName = EditSecurityName(SecuritySelfName.empty() ? Name() : SecuritySelfName);
  AsignEditForm(editor);
}

}  // namespace kvr
