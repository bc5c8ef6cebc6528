#include "admin/formFilesInBoxEdit.h"

#include "core/web/Controls.h"

namespace kvr {

using namespace web;

TfrmFilesInBoxEdit::TfrmFilesInBoxEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmFilesInBoxEdit"),
      tabFile(AddTab("tabFile", "Archivo de Entrada", true)),
      tabText(AddTab("tabText", "Texto")),
      memFileText(BindMemo(tabText, "memFileText", "File_Text", "Texto")) {
  KVRFormEdit.MasterSQL.SetText(
      "SELECT * FROM *database*.[files_inbox] WHERE [Id]='*currentid*' AND [Company]='*company*'");
  BindText(tabFile, "ediSource", "Source", "Origen");
  BindText(tabFile, "ediAction", "Action", "Acción");
  BindText(tabFile, "ediFileName", "File_Name", "Archivo");
  BindText(tabFile, "ediFileLayout", "File_Layout", "Formato");
  BindText(tabFile, "ediUploadDateTime", "Upload_DateTime", "Fecha Carga");
  BindText(tabFile, "ediProcessDateTime", "Process_DateTime", "Fecha Proceso");
  BindText(tabFile, "ediRetries", "Retries", "Reintentos");
  BindText(tabFile, "ediStatus", "Status", "St");
  BindMemo(tabFile, "memLastStatus", "Last_Status", "Último Estatus").ReadOnly = true;
  BindText(tabFile, "ediId", "Id", "Id");
  memFileText.ReadOnly = true;
  memFileText.Rows = 20;
}

void TfrmFilesInBoxEdit::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  // Written only outside the system: nothing here changes the row.
  for (auto* b : {&btnToolBarPost, &btnToolBarDelete, &btnToolBarCloneMainRecord, &btnToolBarFinish,
                  &btnToolBarApprove, &btnToolBarReject, &btnToolBarCancel})
    b->Enabled = false;
  if (dataset1.State() == TDataSetState::dsEdit) dataset1.Cancel();
}

}  // namespace kvr
