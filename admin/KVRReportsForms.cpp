#include "admin/KVRReportsForms.h"

#include "admin/formImportDataFilesQuery.h"
#include "admin/formProcessQuery.h"
#include "admin/formReportRequest.h"
#include "admin/formReportsQuery.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/formMainMenu.h"
#include "core/forms/formTemplateBase.h"
#include "core/forms/formTemplateEdit3.h"
#include "core/web/Application.h"

namespace kvr {

void RegisterReportsForms() {
  // The base forms' report buttons: the request takes the opener's record,
  // name, filter and report statements.
  RegisterFormClass("TfrmReportRequest",
                    [](web::TIWApplication& app, web::TIWAppForm* opener) -> web::TIWAppForm& {
                      auto& request = app.CreateForm<TfrmReportRequest>();
                      if (auto* base = dynamic_cast<TfrmTemplateBase*>(opener))
                        request.SetContext(base->ReportRequestContext());
                      return request;
                    });
  RegisterForm<TfrmReportsQuery>("TfrmReportsQuery");
  // The jobs of the outside process server, under the menu's "frmProcessQuery".
  RegisterMenuList<TfrmProcessQuery>("TfrmProcessQuery");
  // Every edit form's "Importar Datos": the calling form's name and engine.
  RegisterFormClass("TfrmImportDataFilesQuery",
                    [](web::TIWApplication& app, web::TIWAppForm* opener) -> web::TIWAppForm& {
                      auto& list = app.CreateForm<TfrmImportDataFilesQuery>();
                      if (auto* edit = dynamic_cast<TfrmTemplateEdit3*>(opener)) {
                        list.ParentImportForm = edit->Name();
                        list.LinkKVRFormEdit = &edit->KVRFormEdit;
                      }
                      return list;
                    });
}

}  // namespace kvr
