#include "admin/formTemplateEdit_Parent.h"

#include "admin/formLanguageQuery.h"
#include "core/forms/KVR.IWLanguage.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"

namespace kvr {

TfrmTemplateEdit_Parent::TfrmTemplateEdit_Parent(web::TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmTemplateEdit_Parent") {
  // An empty record: only its texts matter.
  KVRFormEdit.MasterSQL.SetText("SELECT * FROM *globaldatabase*.`config` WHERE `Id`='xyz'");
}

void TfrmTemplateEdit_Parent::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  for (auto* b : {&btnToolBarPost, &btnToolBarRefresh, &btnToolBarDelete,
                  &btnToolBarCloneMainRecord, &btnToolBarApprove, &btnToolBarCancel})
    b->Enabled = false;
}

void TfrmTemplateEdit_Parent::btnToolBarExtendedLanguageClick() {
  auto& list = App().CreateForm<TfrmLanguageQuery>();
  list.LinkLanguageSource(*this, 1);
  KVRLanguage->ParentMode = 1;
  OpenNewForm(list);
  RefreshAfterLanguage = true;
}

}  // namespace kvr
