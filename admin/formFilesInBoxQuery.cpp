#include "admin/formFilesInBoxQuery.h"

#include "admin/formFilesInBoxEdit.h"
#include "core/forms/functionsSarvik.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

std::string FilesInBoxStatusIcon(const std::string& status) {
  return GetGridStatusIconOfText(status);
}

TfrmFilesInBoxQuery::TfrmFilesInBoxQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmFilesInBoxQuery") {
  Title = "Archivos de Entrada";
  KVRFormQuery.QuerySQL.SetText(
      "SELECT "
      "`Source`,`Action`,`File_Name`,`File_Layout`,`Upload_DateTime`,`Process_DateTime`,`Retries`,`"
      "Status`,"
      "`Last_Status`,`Company`,`Id` FROM *database*.[files_inbox] WHERE *filter* ORDER BY "
      "*orderby* *limit*");
  KVRFormQuery.QueryFilter.SetText("[Company]='*company*'");
  KVRFormQuery.QueryFastOrderByValue = "[Upload_DateTime] DESC";
  tabDataGrid.Caption = "Archivos de Entrada";
  GridColumn status("Status", "St", 40);
  status.ImageFor = GridStatusImage;
  status.Searchable = false;
  gridDataQuery.Columns = {status,
                           {"File_Name", "Archivo"},
                           {"Source", "Origen"},
                           {"Action", "Acción"},
                           {"File_Layout", "Formato"},
                           {"Upload_DateTime", "Fecha Carga"},
                           {"Process_DateTime", "Fecha Proceso"},
                           {"Last_Status", "Estatus"},
                           {"Id", "Id", 80}};
}

void TfrmFilesInBoxQuery::IWAppFormRender() {
  TfrmTemplateQuery3::IWAppFormRender();
  // The files come from the process server: none is added here.
  FAdd = false;
  SetGridButtons();
}

void TfrmFilesInBoxQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmFilesInBoxEdit>());
}

}  // namespace kvr
