#include "admin/formSecurityEntitiesAllow.h"

#include <openssl/crypto.h>

#include "admin/KVRAccountsForms.h"
#include "admin/KVRShareAccessToken.h"
#include "core/KVR.Dataset.h"
#include "core/KVR.JWT.h"
#include "core/KVR.ServerController.h"
#include "core/KVR.UserSession.h"
#include "core/UserSessionUnit.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"

namespace kvr {

namespace {

bool SameSecret(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

TfrmSecurityEntitiesAllow::TfrmSecurityEntitiesAllow(web::TIWApplication& app)
    : TfrmAccountsPage(app, "frmSecurityEntitiesAllow") {
  Title = "Entidad";
  btnToolBarBack = &BackBar([this] { btnToolBarBackJQButtonOptionsClick(); });
  auto& box = Add<web::TIWGroupBox>("boxInstall");
  box.HeaderCaption = "Instala entidad";
  Add<web::TIWLabel>("lblPIN", &box).Caption = "PIN de Acceso";
  memTokenAcces = &Add<web::TIWMemo>("memTokenAcces", &box);
  memTokenAcces->Rows = 6;
  btnPastePIN = &Add<web::TIWButton>("btnPastePIN", &box);
  btnPastePIN->Caption = "Pegar";
  btnPastePIN->Icon = "clipboard";
  btnPastePIN->OnClick = [this] { btnPastePINJQButtonOptionsClick(); };
  btnInstall = &Add<web::TIWButton>("btnInstall", &box);
  btnInstall->Caption = "Instalar";
  btnInstall->Icon = "box-arrow-in-down";
  btnInstall->Css = "btn-primary";
  btnInstall->OnClick = [this] { btnInstallJQButtonOptionsClick(); };
  IWCGJQNotification1 = &Add<web::TIWNotification>("IWCGJQNotification1");
}

void TfrmSecurityEntitiesAllow::btnPastePINJQButtonOptionsClick() {
  // The server has no clipboard of the user's: the token comes from his own
  // browser, pasted into the box.
  ShowNotifyInfo(*IWCGJQNotification1, "Pegue el token en el cuadro con Ctrl+V");
}

void TfrmSecurityEntitiesAllow::btnInstallJQButtonOptionsClick() { InstallUserEntity(memTokenAcces->Text); }

void TfrmSecurityEntitiesAllow::btnToolBarBackJQButtonOptionsClick() { Leave(); }

std::string TfrmSecurityEntitiesAllow::InstallUserEntity(const std::string& AToken) {
  auto* data = Data();
  if (data == nullptr) return {};
  if (AToken.empty()) return {};
  TKVRUserSession& s = data->KVRUserSession();
  const size_t b = AToken.find_first_not_of(" \t\r\n");
  const std::string token = b == std::string::npos ? std::string()
                                                   : AToken.substr(b, AToken.find_last_not_of(" \t\r\n") - b + 1);
  auto fail = [this](const char* text) {
    ShowNotifyError(*IWCGJQNotification1, text);
    return std::string(text);
  };
  TKVRJWT jwt;
  try {
    jwt = TKVRJWT::Decode(token);
  } catch (const std::exception&) {
    return fail("Token Invalido");
  }
  // An empty or short key would let anyone forge a token: none verifies.
  const std::string key = ShareTokenSigningKey(s);
  const TKVRJWTSignature sig = jwt.VerifySignature(key);
  if (sig == TKVRJWTSignature::RsaAlgorithm) return fail("Token Invalido");
  if (key.empty() || sig != TKVRJWTSignature::Valid) return fail("TokenSignature Invalido");
  if (jwt.Expired(ShareTokenNow())) return fail("Token Expirado");
  if (jwt.HasClaim("TokenType") && jwt.ClaimText("TokenType") != "ShareAccessGroup") return fail("TokenType Invalido");

  const std::string entityId = jwt.ClaimText("EntityId");
  const std::string groupId = jwt.ClaimText("SecurityGroupId");
  if (entityId.empty() || groupId.empty() || !KVRValidIdClaim(entityId) || !KVRValidIdClaim(groupId))
    return fail("Token GroupPIN Invalido");
  TKVRQuery q("qryEntitiesEdit");
  s.OpenDataset(&q,
                "SELECT [Id], [Entity_Pin], [Database_Connection] FROM *globaldatabase*.[entities] WHERE [Id]=?", "", "",
                "frmEntitiesEdit", {entityId});
  if (!q.Active() || q.IsEmpty()) return fail("Token GroupPIN Invalido");
  const std::string database = FieldText(q, "Database_Connection");
  q.Close();
  // The tenant's name goes into the statements: plain identifiers only.
  if (!KVRValidDatabaseName(database)) return fail("Token GroupPIN Invalido");
  const std::string tenant = "[" + database + "]";
  s.OpenDataset(&q,
                "SELECT [Group_Name],[Administrator],[Group_Pin],[Id] FROM " + tenant + ".[security_groups] WHERE [Id]=?",
                "", "", "frmEntitiesEdit", {groupId});
  if (!q.Active() || q.IsEmpty() || !SameSecret(FieldText(q, "Group_Pin"), jwt.ClaimText("SecurityGroupPin")))
    return fail("Token GroupPIN Invalido");
  q.Close();

  const std::string userId = s.UserId();
  try {
    s.OpenDataset(&q,
                  "SELECT [User_Id], [Entity_Id], [Id] FROM *globaldatabase*.[user_entities] WHERE [User_Id]=? AND "
                  "[Entity_Id]=?",
                  "", "", "frmEntitiesEdit", {userId, entityId});
    const bool hasEntity = q.Active() && !q.IsEmpty();
    q.Close();
    TKVRQuery exec("qryEntitiesExec");
    if (!hasEntity) {
      const std::string st =
          s.ExecuteQuery(&exec, "INSERT INTO *globaldatabase*.[user_entities] ([Id],[User_Id],[Entity_Id]) VALUES (?,?,?)",
                         {s.NewId10(), userId, entityId});
      if (st.rfind("OK", 0) != 0) throw std::runtime_error(st);
    }
    s.OpenDataset(&q,
                  "SELECT [Id], [Group_Id], [User_Id] FROM " + tenant +
                      ".[security_user_groups] WHERE [User_Id]=? AND [Group_Id]=?",
                  "", "", "frmEntitiesEdit", {userId, groupId});
    const bool hasGroup = q.Active() && !q.IsEmpty();
    q.Close();
    if (!hasGroup) {
      const std::string st =
          s.ExecuteQuery(&exec, "INSERT INTO " + tenant + ".[security_user_groups] ([Id],[Group_Id],[User_Id]) VALUES (?,?,?)",
                         {s.NewId10(), groupId, userId});
      if (st.rfind("OK", 0) != 0) throw std::runtime_error(st);
    }
  } catch (const std::exception& e) {
    const std::string text = ExtractErrorText(e.what());
    ShowNotifyError(*IWCGJQNotification1, text);
    return text;
  }
  ShowNotifySuccess(*IWCGJQNotification1, "Token Instalado Correctamente");
  return "Token Instalado Correctamente";
}

}  // namespace kvr
