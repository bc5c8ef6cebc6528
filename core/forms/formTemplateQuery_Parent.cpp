#include "core/forms/formTemplateQuery_Parent.h"

#include "core/KVR.Notify.h"
#include "core/forms/formMainMenu.h"
#include "core/web/Controls.h"

namespace kvr {

TfrmTemplateQuery_Parent::TfrmTemplateQuery_Parent(web::TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmTemplateQuery_Parent") {
  // An empty list: only its texts matter.
  KVRFormQuery.QuerySQL.SetText("SELECT * FROM *globaldatabase*.`config` WHERE `Id`='xyz'");
  btnToolBarExtendedButtons[2]->OnClick = [this] { btnToolBarExtendedIWCGJQToolBarButtons3Click(); };
}

void TfrmTemplateQuery_Parent::IWAppFormRender() {
  TfrmTemplateQuery3::IWAppFormRender();
  FAdd = FEdit = FSelect = false;
  SetGridButtons();
}

// The language list is part of the administration.
void TfrmTemplateQuery_Parent::btnToolBarExtendedIWCGJQToolBarButtons3Click() {
  ShowNotifyInfo(JQNotificationNoty, "Módulo no disponible");
}

void RegisterTemplateQueryParentForm() { RegisterMenuList<TfrmTemplateQuery_Parent>("TfrmTemplateQuery_Parent"); }

}  // namespace kvr
