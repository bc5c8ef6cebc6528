/*
 * Adds the current user to an entity and to one of its security groups from a pasted token.
 * InstallUserEntity checks the token itself first, then compares its group PIN with the stored
 * one, and only then writes the links that are missing. The order is fixed by the data: the
 * entity's row in the global database names the tenant database in which the group is looked up.
 */
#include "admin/formSecurityEntitiesAllow.h"

#include <openssl/crypto.h>

#include "admin/KVRAccountsForms.h"
#include "admin/KVRShareAccessToken.h"
#include "admin/formAccountsPage.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.JWT.h"
#include "core/session/KVR.ServerController.h"
#include "core/session/KVR.UserSession.h"
#include "core/forms/UserSessionUnit.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"

namespace kvr {

namespace {

// CRYPTO_memcmp takes the same time wherever the first difference lies, so timing does not tell
// how much of a PIN matched. It reads the same length from both buffers, hence the size test
// first.
bool SameSecret(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

TfrmSecurityEntitiesAllow::TfrmSecurityEntitiesAllow(web::TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmSecurityEntitiesAllow"),
      tabPIN(AddTab("tabPIN", "Entidad", true)),
      memTokenAcces([this]() -> web::TIWMemo& {
        auto& box = AddGroup(tabPIN, "boxInstall", "Instala entidad");
        auto& label = Add<web::TIWLabel>("lblPIN", &box);
        label.Caption = "PIN de Acceso";
        return Add<web::TIWMemo>("memTokenAcces", &box);
      }()),
      btnPastePIN(Add<web::TIWButton>("btnPastePIN", FindComponent("boxInstall"))),
      btnInstall(Add<web::TIWButton>("btnInstall", FindComponent("boxInstall"))),
      IWCGJQNotification1(Add<web::TIWNotification>("IWCGJQNotification1")) {
  KVRFormEdit.MasterSQL.SetText("SELECT [User_Id], [Entity_Id], [Id] FROM *globaldatabase*.[user_entities] WHERE *filter*");
  KVRFormEdit.MasterFilter.SetText("[Id]='*currentid*'");
  // The token is typed (pasted) into the memo, whatever the record allows.
  memTokenAcces.Tag = 44;
  memTokenAcces.Rows = 6;
  btnPastePIN.Caption = "Pegar";
  btnPastePIN.Icon = "clipboard";
  btnPastePIN.OnClick = [this] { btnPastePINJQButtonOptionsClick(); };
  btnInstall.Caption = "Instalar";
  btnInstall.Icon = "box-arrow-in-down";
  btnInstall.Css = "btn-primary";
  btnInstall.OnClick = [this] { btnInstallJQButtonOptionsClick(); };
}

void TfrmSecurityEntitiesAllow::IWAppFormRender() {
  TfrmTemplateEdit3::IWAppFormRender();
  // Installing is this page's one action, so the toolbar's record actions are turned off after the
  // base render.
  for (auto* b : {&btnToolBarRefresh, &btnToolBarDelete, &btnToolBarApprove, &btnToolBarCancel, &btnToolBarReport,
                  &btnToolBarCloneMainRecord, &btnToolBarPost})
    b->Enabled = false;
  tabAttachments.Visible = false;
  tabComments.Visible = false;
  tabsPager.ShowPage(tabPIN);
}

void TfrmSecurityEntitiesAllow::btnPastePINJQButtonOptionsClick() {
  // The server has no clipboard of the user's: the token comes from his own
  // browser, pasted into the box.
  ShowNotifyInfo(IWCGJQNotification1, "Pegue el token en el cuadro con Ctrl+V");
}

void TfrmSecurityEntitiesAllow::btnInstallJQButtonOptionsClick() { InstallUserEntity(memTokenAcces.Text); }

void TfrmSecurityEntitiesAllow::btnToolBarBackJQButtonOptionsClick() {
  // A pending insert is cancelled before the base handler leaves the page, so the unfinished row
  // is not carried along.
  if (dataset1.Active() && dataset1.State() == TDataSetState::dsInsert) dataset1.Cancel();
  TfrmTemplateEdit3::btnToolBarBackJQButtonOptionsClick();
}

// Returns the same text it shows, for success and failure alike; without a session or a token it
// returns an empty string and shows nothing.
std::string TfrmSecurityEntitiesAllow::InstallUserEntity(const std::string& AToken) {
  if (!KVRUserSession) return {};
  if (AToken.empty()) return {};
  TKVRUserSession& s = *KVRUserSession;
  const std::string token = Trimmed(AToken);
  auto fail = [this](const char* text) {
    ShowNotifyError(IWCGJQNotification1, text);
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
  // The signature is checked before any claim is read, so the expiry and ids below come from a
  // token signed with this key. A token that names an RSA algorithm is reported as an invalid
  // token, not as a bad signature.
  const TKVRJWTSignature sig = jwt.VerifySignature(key);
  if (sig == TKVRJWTSignature::RsaAlgorithm) return fail("Token Invalido");
  if (key.empty() || sig != TKVRJWTSignature::Valid) return fail("TokenSignature Invalido");
  if (jwt.Expired(ShareTokenNow())) return fail("Token Expirado");
  if (jwt.HasClaim("TokenType") && jwt.ClaimText("TokenType") != "ShareAccessGroup") return fail("TokenType Invalido");

  const std::string entityId = jwt.ClaimText("EntityId");
  const std::string groupId = jwt.ClaimText("SecurityGroupId");
  // Both ids are required and must have a valid form before they reach a query. From here on, the
  // failed lookups share one message, so the user is not told which of them failed.
  if (entityId.empty() || groupId.empty() || !KVRValidIdClaim(entityId) || !KVRValidIdClaim(groupId))
    return fail("Token GroupPIN Invalido");
  TKVRQuery q("qryEntitiesEdit");
  s.OpenDataset(&q,
                "SELECT [Id], [Entity_Pin], [Database_Connection] FROM *globaldatabase*.[entities] WHERE [Id]=?", "", "",
                "frmEntitiesEdit", {entityId});
  if (!q.Active() || q.IsEmpty()) return fail("Token GroupPIN Invalido");
  // The name is copied out before Close, because the same query object is opened again for the
  // group.
  const std::string database = FieldText(q, "Database_Connection");
  q.Close();
  // The tenant's name goes into the statements: plain identifiers only.
  if (!KVRValidDatabaseName(database)) return fail("Token GroupPIN Invalido");
  const std::string tenant = "[" + database + "]";
  s.OpenDataset(&q,
                "SELECT [Group_Name],[Administrator],[Group_Pin],[Id] FROM " + tenant + ".[security_groups] WHERE [Id]=?",
                "", "", "frmEntitiesEdit", {groupId});
  // The PIN is compared with the group's current one, so changing a group's PIN makes tokens
  // issued with the old one fail even before they expire.
  if (!q.Active() || q.IsEmpty() || !SameSecret(FieldText(q, "Group_Pin"), jwt.ClaimText("SecurityGroupPin")))
    return fail("Token GroupPIN Invalido");
  q.Close();

  const std::string userId = s.UserId();
  try {
    s.OpenDataset(&q,
                  "SELECT [User_Id], [Entity_Id], [Id] FROM *globaldatabase*.[user_entities] WHERE [User_Id]=? AND "
                  "[Entity_Id]=?",
                  "", "", "frmEntitiesEdit", {userId, entityId});
    // Each link is looked up before it is inserted, so installing the same token twice adds no
    // second row and still reports success. A user who already belongs to the entity gets only the
    // group link.
    const bool hasEntity = q.Active() && !q.IsEmpty();
    q.Close();
    TKVRQuery exec("qryEntitiesExec");
    if (!hasEntity) {
      const std::string st =
          s.ExecuteQuery(&exec, "INSERT INTO *globaldatabase*.[user_entities] ([Id],[User_Id],[Entity_Id]) VALUES (?,?,?)",
                         {s.NewId10(), userId, entityId});
      // ExecuteQuery reports failure through its text. A result that does not begin with OK is
      // thrown, so the handler below shows it like any other error.
      if (st.rfind("OK", 0) != 0) throw std::runtime_error(st);
    }
    // The group link lives in the tenant's own database, whereas the entity link above is in the
    // global one.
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
    ShowNotifyError(IWCGJQNotification1, text);
    return text;
  }
  ShowNotifySuccess(IWCGJQNotification1, "Token Instalado Correctamente");
  return "Token Instalado Correctamente";
}

}  // namespace kvr
