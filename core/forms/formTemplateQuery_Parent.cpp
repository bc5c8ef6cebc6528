#include "core/forms/formTemplateQuery_Parent.h"

#include "core/forms/KVR.IWLanguage.h"
#include "core/forms/KVRLanguageList.h"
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

// The texts every list takes from its base form: the language list of the
// administration over this template's inherited components.
void TfrmTemplateQuery_Parent::btnToolBarExtendedIWCGJQToolBarButtons3Click() {
  web::TIWAppForm* list = OpenRegisteredForm("TfrmLanguageQuery");
  if (!list) return;
  if (auto* link = dynamic_cast<TKVRLanguageListLink*>(list)) link->LinkLanguageSource(*this, 1);
  KVRLanguage->ParentMode = 1;
  RefreshAfterLanguage = true;
}

void RegisterTemplateQueryParentForm() { RegisterMenuList<TfrmTemplateQuery_Parent>("TfrmTemplateQuery_Parent"); }

}  // namespace kvr
