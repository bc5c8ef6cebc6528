#include "masterdata/formItemsAliasQuery.h"

namespace kvr {

TfrmItemsAliasQuery::TfrmItemsAliasQuery(web::TIWApplication& app) : TfrmMasterDataQueryOf(app) {
  // The joined columns in a table of their own, so that the grid's search
  // and sort name them without a table alias.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* *\r\nFROM (SELECT ia.*, it.[Item_Number], it.[Description], ct.[Name] "
      "AS [name]\r\n"
      "  FROM *database*.[items_code_alias] ia\r\n"
      "  LEFT JOIN *database*.[items] it ON it.[Id] = ia.[Item_Id]\r\n"
      "  LEFT JOIN *database*.[contacts_legal_entities] ct ON ct.[Id] = "
      "ia.[Contact_Legal_Entity_Id]) A\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  KVRFormQuery.QueryFilter.SetText("[Company]='*company*'");
  KVRFormQuery.QueryFastOrderByValue = "[Description]";
}

}  // namespace kvr
