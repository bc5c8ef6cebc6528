// The administration's languages, configuration and tools: their entries
// in the main menu and in the registry of form classes.
#include "admin/KVRAdminToolsForms.h"

#include "admin/formConfigEdit.h"
#include "admin/formDeveloperConsole.h"
#include "admin/formFilesInBoxQuery.h"
#include "admin/formLanguageQuery.h"
#include "admin/formTemplateEdit_Parent.h"
#include "admin/formTools.h"
#include "core/forms/formMainMenu.h"

namespace kvr {

namespace {

template <class T>
void RegisterMenuEditForm(const std::string& AClassName) {
  RegisterMenuForm(
      AClassName,
      [](web::TIWApplication& app, TfrmMainMenu&, const TKVRMenuFormSettings&) -> web::TIWAppForm& {
        return app.CreateForm<T>();
      });
}

}  // namespace

void RegisterAdminToolsForms() {
  RegisterLanguageForms();
  RegisterMenuEditForm<TfrmConfigEdit>("TfrmConfigEdit");
  RegisterMenuEditForm<TfrmTools>("TfrmTools");
  RegisterMenuEditForm<TfrmTemplateEdit_Parent>("TfrmTemplateEdit_Parent");
  RegisterMenuEditForm<TfrmDeveloperConsole>("TfrmDeveloperConsole");
  RegisterMenuList<TfrmFilesInBoxQuery>("TfrmFilesInBoxQuery");
}

}  // namespace kvr
