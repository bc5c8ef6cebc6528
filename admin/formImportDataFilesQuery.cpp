#include "admin/formImportDataFilesQuery.h"

#include "admin/formImportDataFilesEdit.h"
#include "core/forms/functionsSarvik.h"
#include "core/web/Application.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

TfrmImportDataFilesQuery::TfrmImportDataFilesQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmImportDataFilesQuery") {
  Title = "Carga de Archivos";
  KVRFormQuery.QuerySQL.SetText(
      "SELECT Description, File_Name, Upload_DateTime, Status, Id FROM "
      "*database*.`Import_data_files` WHERE  "
      "*filter* AND Company='*company*' AND Description LIKE '*fastfilter*'");
  tabDataGrid.Caption = "Carga de Archivos";
  GridColumn status("Status", "St", 40);
  status.ImageFor = GridStatusImage;
  status.Searchable = false;
  gridDataQuery.Columns = {status,
                           {"Upload_DateTime", "Fecha de Subida", 140},
                           {"Description", "Descripción", 300},
                           {"Id", "Id", 80}};
}

void TfrmImportDataFilesQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  auto& edit = App().CreateForm<TfrmImportDataFilesEdit>();
  edit.ParentImportForm = ParentImportForm;
  edit.LinkKVRFormEdit = LinkKVRFormEdit;
  AsignEditForm(edit);
}

}  // namespace kvr
