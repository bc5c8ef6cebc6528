/*
 * Lists activities through one joined SELECT whose filter is settled just before the list first
 * runs. The constructor sets the statement, its company filter and the map from grid columns to
 * SQL columns; IWAppFormRender then narrows the filter to the user's own rows where rights demand
 * it, before handing over to the base.
 */
#include "masterdata/formActivitiesHistoryQuery.h"

#include "core/session/KVR.UserSession.h"
#include "core/forms/functionsSarvik.h"
#include "masterdata/KVRProjectsMasterDataForms.h"

namespace kvr {

namespace {
const char* const kCompany = "AH.[Company]='*company*'";
}

TfrmActivitiesHistoryQuery::TfrmActivitiesHistoryQuery(web::TIWApplication& app)
    : TfrmMasterDataQueryOf(app) {
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* AH.[Status], AH.[Subject], AH.[Start], AH.[End], AH.[Hours], AH.[Id], "
      "LE.[Name], LECT.[Name] AS [Name_Contact], PJ.[Description] AS [Proj_Desc], "
      "TK.[Description] AS [Task_Desc]\r\n"
      "FROM *database*.[activities_history] AH\r\n"
      "LEFT JOIN *database*.[contacts_legal_entities] LE ON AH.[User_Id]=LE.[Id]\r\n"
      "LEFT JOIN *database*.[contacts_legal_entities] LECT ON "
      "AH.[Contact_Legal_Entity_Id]=LECT.[Id]\r\n"
      "LEFT JOIN *database*.[projects_tasks] TK ON AH.[Project_Task_Id]=TK.[Id]\r\n"
      "LEFT JOIN *database*.[projects] PJ ON TK.[Project_Id]=PJ.[Id]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  KVRFormQuery.QueryFilter.SetText(kCompany);
  // A column called Name is read from two joined tables, LE and LECT, so each grid column is tied
  // to the SQL column it stands for.
  SQLColumns = {{"Start", "AH.[Start]"},
                {"Subject", "AH.[Subject]"},
                {"Name", "LE.[Name]"},
                {"Proj_Desc", "PJ.[Description]"},
                {"Task_Desc", "TK.[Description]"},
                {"Name_Contact", "LECT.[Name]"},
                {"Hours", "AH.[Hours]"}};
  // The status icon first.
  web::GridColumn status{"Status", "St", 40};
  status.Searchable = false;
  status.ImageFor = GridStatusImage;
  gridDataQuery.Columns.insert(gridDataQuery.Columns.begin(), status);
}

void TfrmActivitiesHistoryQuery::IWAppFormCreate() {
  TfrmMasterDataQueryOf::IWAppFormCreate();
  // New activities are the user's own.
  if (KVRUserSession) {
    KVRFormQuery.MasterFixFields.Add("User_Id");
    KVRFormQuery.MasterFixFieldsValues.Add(KVRUserSession->UserId());
    KVRFormQuery.MasterFixFieldsValuesTypes.Add("S");
  }
}

void TfrmActivitiesHistoryQuery::IWAppFormRender() {
  if (KVRUserSession && !KVRFormQuery.Started()) {
    const std::string letters =
        UserSecurityPrivilages(*KVRUserSession, "frmActivitiesHistoryQuery");
    // A user with the letters "12" gets the narrow filter, one with "102" keeps the company's
    // whole list. The left join gives a null login for an activity without a matching LE record,
    // so that row is hidden too. The values must match the filter's single question mark.
    if (!KVRUserSession->IsAdministrator() && letters.find('0') == std::string::npos) {
      KVRFormQuery.QueryFilter.SetText(std::string(kCompany) + " AND LE.[Login_User_Id]=?");
      KVRFormQuery.QueryFilterValues = {KVRUserSession->UserId()};
    }
  }
  TfrmMasterDataQueryOf::IWAppFormRender();
}

}  // namespace kvr
