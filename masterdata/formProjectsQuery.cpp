/*
 * Hands the inherited form its project statement, company filter and search columns, leaving the
 * *filter* and *orderby* places in the text open.
 */
#include "masterdata/formProjectsQuery.h"

namespace kvr {

TfrmProjectsQuery::TfrmProjectsQuery(web::TIWApplication& app) : TfrmMasterDataQueryOf(app) {
  // LEFT joins keep a project in the list when its customer or status row doesn't exist; Name or
  // Project_status is then null.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT PJ.[Code], PJ.[Description], PJ.[Id], PJ.[Start], PJ.[End], LE.[Name], "
      "PS.[Description] AS [Project_status]\r\n"
      "FROM *database*.[projects] PJ\r\n"
      "LEFT JOIN *database*.[contacts_legal_entities] LE ON "
      "PJ.[Customer_Supplier_Contact_Legal_Entity_Id]=LE.[Id]\r\n"
      "LEFT JOIN *database*.[projects_status] PS ON PJ.[Status_Project]=PS.[Id]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*");
  KVRFormQuery.QueryFilter.SetText("PJ.[Company]='*company*'");
  // The search names each column in its own table.
  SQLColumns = {
      {"Code", "PJ.[Code]"},   {"Name", "LE.[Name]"}, {"Description", "PJ.[Description]"},
      {"Start", "PJ.[Start]"}, {"End", "PJ.[End]"},   {"Project_status", "PS.[Description]"}};
}

}  // namespace kvr
