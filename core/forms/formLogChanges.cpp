/*
 * Lists the logged changes of one record, newest first. The constructor sets the statement and
 * columns; SetRecord then narrows it to a form and record, and SetFieldCaptions replaces stored
 * field names with captions.
 */
#include "core/forms/formLogChanges.h"

#include "core/data/KVR.Database0.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

TfrmLogChanges::TfrmLogChanges(web::TIWApplication& app) : TfrmTemplateQuery3(app, "frmLogChanges") {
  // The left join keeps a change whose user has no row in users; its account and email are then
  // null.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT A.[DateTime], A.[Action_Type], A.[Field_Name], A.[Old_Value], A.[New_Value], A.[Id], "
      "B.[User_Account], B.[email] FROM *database*.[log_updates] A "
      "LEFT JOIN *globaldatabase*.[users] B ON A.[User_Id] = B.[Id] "
      "WHERE *filter* AND (A.[Company]='*company*') ORDER BY A.[DateTime] DESC *limit*");
  KVRFormQuery.FormMode = TQueryFormMode::krvBrowse;
  gridDataQuery.Columns = {{"DateTime", "Fecha/Hora"},     {"Action_Type", "Tipo"},
                           {"User_Account", "Usuario"},    {"email", "email"},
                           {"Field_Name", "Nombre del Campo"}, {"Old_Value", "Valor Anterior"},
                           {"New_Value", "Nuevo Valor"},   {"Id", "Id"}};
  tabDataGrid.Caption = "Lista de Cambios";
}

void TfrmLogChanges::SetRecord(const std::string& FormName, const std::string& RecordId) {
  // Both values become part of the statement's text, so each is quoted first.
  KVRFormQuery.QueryFilter.SetText("A.[Form]='" + SQLQuoteValue(FormName) + "' and A.[Record]='" +
                                   SQLQuoteValue(RecordId) + "'");
  KVRFormQuery.FormMode = TQueryFormMode::krvBrowse;
}

void TfrmLogChanges::SetFieldCaptions(std::map<std::string, std::string> captions) {
  // The captions are moved into the column's function, so they serve one column; Field_Name is
  // listed once.
  for (auto& c : gridDataQuery.Columns)
    if (c.Field == "Field_Name")
      c.TextFor = [captions = std::move(captions)](const std::string& field) {
        auto it = captions.find(field);
        return it == captions.end() ? field : it->second;
      };
}

}  // namespace kvr
