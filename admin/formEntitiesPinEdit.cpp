#include "admin/formEntitiesPinEdit.h"

#include <openssl/rand.h>

#include <stdexcept>

#include "admin/KVRAccountsForms.h"
#include "core/KVR.Dataset.h"
#include "core/KVR.Scrambler.h"
#include "core/KVR.UserSession.h"
#include "core/UserSessionUnit.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"

namespace kvr {

namespace {

const char* const kTenantRow = "SELECT * FROM *globaldatabase*.[entities] WHERE [Id]='*currentid*'  ";

}  // namespace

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

TfrmEntitiesPinEdit::TfrmEntitiesPinEdit(web::TIWApplication& app) : TfrmAccountsPage(app, "frmEntitiesPinEdit") {
  Title = "PIN de Seguridad";
  btnToolBarBack = &BackBar([this] { btnToolBarBackJQButtonOptionsClick(); });
  btnToolBarRefresh = &Add<web::TIWButton>("btnToolBarRefresh", btnToolBarBack->Parent());
  btnToolBarRefresh->Caption = "Refrescar";
  btnToolBarRefresh->Icon = "arrow-clockwise";
  btnToolBarRefresh->OnClick = [this] { btnToolBarRefreshJQButtonOptionsClick(); };
  auto& box = Add<web::TIWGroupBox>("tabPIN");
  box.HeaderCaption = "PIN de Seguridad";
  Id = &Field(box, "Id", "Entity Id:");
  Id->ReadOnly = true;
  ediEntityPIN = &Field(box, "ediEntityPIN", "Entity Pin:", {}, "lblEntityPIN");
  ediEntityPIN->ReadOnly = true;
  Add<web::TIWLabel>("lblAllow", &box).Caption = "Allow users to access this entity";
  btnCreateNewPin = &Add<web::TIWButton>("btnCreateNewPin", &box);
  btnCreateNewPin->Caption = "Cambiar el PIN";
  btnCreateNewPin->OnClick = [this] { btnCreateNewPinJQButtonOptionsClick(); };
  JQNotificationNoty = &Add<web::TIWNotification>("JQNotificationNoty");
}

bool TfrmEntitiesPinEdit::MayManage() const {
  auto* data = Data();
  return data != nullptr && (data->KVRUserSession().IsAdministrator() || data->KVRUserSession().IsSuperUser());
}

void TfrmEntitiesPinEdit::IWAppFormRender() {
  if (!Started) {
    Started = true;
    ShowEntityPin();
  }
  btnCreateNewPin->Enabled = MayManage();
}

bool TfrmEntitiesPinEdit::OpenTenantRow(TKVRQuery& q) {
  // The PIN opens the tenant to anyone holding a token of it: only its
  // administrators see or change it.
  auto* data = Data();
  if (data == nullptr || !MayManage()) return false;
  TKVRUserSession& s = data->KVRUserSession();
  s.OpenDataset(&q, kTenantRow, "", s.EntityId(), "frmEntitiesPinEdit");
  return q.Active() && !q.IsEmpty();
}

void TfrmEntitiesPinEdit::ShowEntityPin() {
  TKVRQuery q("qryEntitiesPin");
  if (!OpenTenantRow(q)) return;
  Id->Text = FieldText(q, "Id");
  try {
    ediEntityPIN->Text = UnscrambleText(FieldText(q, "Entity_Pin"), ScramblerSettings().EntityPinKey);
  } catch (const std::exception& e) {
    ShowNotifyError(*JQNotificationNoty, ExtractErrorText(e.what()));
  }
}

void TfrmEntitiesPinEdit::btnCreateNewPinJQButtonOptionsClick() {
  TKVRQuery q("qryEntitiesPin");
  if (!OpenTenantRow(q)) return;
  q.Close();
  TKVRUserSession& s = Data()->KVRUserSession();
  try {
    const std::string pin = NewEntityPin();
    TKVRQuery exec("qryEntitiesPinSave");
    const std::string st = s.ExecuteQuery(&exec, "UPDATE *globaldatabase*.[entities] SET [Entity_Pin]=? WHERE [Id]=?",
                                          {ScrambleText(pin, ScramblerSettings().EntityPinKey), s.EntityId()});
    if (st.rfind("OK", 0) != 0) throw std::runtime_error(st);
    ediEntityPIN->Text = pin;
  } catch (const std::exception& e) {
    ShowNotifyError(*JQNotificationNoty, ExtractErrorText(e.what()));
  }
}

void TfrmEntitiesPinEdit::btnToolBarBackJQButtonOptionsClick() { Leave(); }

}  // namespace kvr
