/*
 * Shows the PIN of the session's tenant and replaces it with a random one on request. The table
 * holds the PIN scrambled, so the edit is not bound to the field: ShowEntityPin reads and
 * unscrambles it, and the button's handler scrambles the new one into dataset1 and posts it. Both
 * ask MayManage first. Saving and deleting by the toolbar are switched off.
 */
#include "admin/formEntitiesPinEdit.h"

#include <openssl/rand.h>

#include <stdexcept>

#include "admin/KVRAccountsForms.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.Scrambler.h"
#include "core/session/KVR.UserSession.h"
#include "core/forms/UserSessionUnit.h"
#include "core/forms/KVRStringList.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"

namespace kvr {

namespace {

const char* const kTenantRow = "SELECT * FROM *globaldatabase*.[entities] WHERE [Id]='*currentid*'  ";

}  // namespace

// Draws single random bytes until ten characters are found: 45 gives 45 % 35 = 10, an "a", while
// 245 to 255 are thrown away. The limit of 245 belongs to the alphabet's 35 characters (it has no
// "w") and must change with its length.
std::string NewEntityPin() {
  static const std::string alphabet = "0123456789abcdefghijklmnopqrstuvxyz";  // the record-id alphabet
  std::string pin;
  while (pin.size() < 10) {
    unsigned char b = 0;
    if (RAND_bytes(&b, 1) != 1) throw std::runtime_error("Error: no hay fuente aleatoria");
    if (b < 245) pin += alphabet[b % alphabet.size()];  // 245 = 7 * 35: no bias
  }
  return pin;
}

TfrmEntitiesPinEdit::TfrmEntitiesPinEdit(web::TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmEntitiesPinEdit"),
      tabPIN(AddTab("tabPIN", "PIN de Seguridad", true)),
      Id(BindText(tabPIN, "Id", "Id", "Entity Id:")),
      ediEntityPIN(AddEdit(tabPIN, "ediEntityPIN", "Entity Pin:")),
      lblAllow(Add<web::TIWLabel>("lblAllow", &tabPIN)),
      btnCreateNewPin(Add<web::TIWButton>("btnCreateNewPin", &tabPIN)) {
  // The session's tenant, and no other.
  KVRFormEdit.MasterSQL.SetText(" SELECT * FROM *globaldatabase*.[entities] WHERE *filter*");
  KVRFormEdit.MasterFilter.SetText("[Id]='*entityid*'");
  // The PIN opens the tenant: the change log keeps no copy of it.
  KVRFormEdit.LogSecretFields = TKVRStringList({"Entity_Pin"});
  ediEntityPIN.ReadOnly = true;
  lblAllow.Caption = "Allow users to access this entity";
  btnCreateNewPin.Caption = "Cambiar el PIN";
  btnCreateNewPin.OnClick = [this] { btnCreateNewPinJQButtonOptionsClick(); };
}

bool TfrmEntitiesPinEdit::MayManage() const {
  return KVRUserSession != nullptr && (KVRUserSession->IsAdministrator() || KVRUserSession->IsSuperUser());
}

void TfrmEntitiesPinEdit::IWAppFormRender() {
  // Read only until the form has started; later renders leave the edit's text alone.
  if (!KVRFormEdit.Started()) ShowEntityPin();
  TfrmTemplateEdit3::IWAppFormRender();
  // Set after the base class's render, so these values are the last word on the buttons.
  btnToolBarPost.Enabled = false;
  btnToolBarDelete.Enabled = false;
  btnCreateNewPin.Enabled = MayManage();
}

void TfrmEntitiesPinEdit::btnToolBarRefreshJQButtonOptionsClick() {
  TfrmTemplateEdit3::btnToolBarRefreshJQButtonOptionsClick();
  ShowEntityPin();
}

void TfrmEntitiesPinEdit::ShowEntityPin() {
  // The PIN opens the tenant to anyone holding a token of it: only its
  // administrators see it.
  if (!KVRUserSession || !MayManage()) return;
  TKVRUserSession& s = *KVRUserSession;
  TKVRQuery q("qryEntitiesPin");
  s.OpenDataset(&q, kTenantRow, "", s.EntityId(), "frmEntitiesPinEdit");
  if (!q.Active() || q.IsEmpty()) return;
  // A stored PIN that cannot be unscrambled becomes a notification and does not stop the page's
  // render.
  try {
    ediEntityPIN.Text = UnscrambleText(FieldText(q, "Entity_Pin"), ScramblerSettings().EntityPinKey);
  } catch (const std::exception& e) {
    ShowNotifyError(JQNotificationNoty, ExtractErrorText(e.what()));
  }
}

void TfrmEntitiesPinEdit::btnCreateNewPinJQButtonOptionsClick() {
  if (!KVRUserSession || !MayManage() || !dataset1.Active() || dataset1.IsEmpty()) return;
  // Drawn before editing begins, so a failing random source leaves the record untouched.
  const std::string pin = NewEntityPin();
  if (!EnsureEditing()) return;
  dataset1.FieldByName("Entity_Pin").SetAsString(ScrambleText(pin, ScramblerSettings().EntityPinKey));
  const std::string st = PostOrDrop();
  if (st.rfind("OK", 0) != 0) {
    ShowNotifyError(JQNotificationNoty, ExtractErrorText(st));
    return;
  }
  // Reached only once the post succeeded; until then the edit shows the former PIN.
  ediEntityPIN.Text = pin;
}

}  // namespace kvr
