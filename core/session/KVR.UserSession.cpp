/*
 * Holds the identity of one session and runs its statements under it. SetJWTToken fills FParams
 * from a token's claims, LoginEntity then switches to a company and loads its parameter texts, and
 * Logout clears the identity again. OpenDataset and ExecuteQuery copy FParams into the database
 * object before they pass a statement on, so a change of company or user takes effect with the
 * next statement. Names and ids from outside go through KVRValidDatabaseName and KVRValidIdClaim
 * before they are stored by SetJWTToken or LoginEntity, because they become part of SQL and of
 * file paths.
 */
#include "core/session/KVR.UserSession.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/foundation/KVR.JWT.h"
#include "core/session/KVR.Rest.h"
#include "core/session/KVR.ServerController.h"

namespace kvr {

namespace {
// Changes the ASCII letters only, whatever the locale: the bytes of an accented UTF-8 letter pass
// through unchanged.
std::string Lower(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The text of the current row's field; empty for null or an empty result.
std::string CurrentFieldText(TDataSet& ds, const std::string& field) {
  if (ds.IsEmpty()) return {};
  TField& f = ds.FieldByName(field);
  return f.IsNull() ? std::string() : f.AsString();
}
}  // namespace

// Accepts 1 to 64 characters, with a letter or underscore first and then ASCII letters, digits or
// underscores. "kvr_demo" passes; "kvr-demo" and "1kvr" do not.
bool KVRValidDatabaseName(const std::string& AName) {
  if (AName.empty() || AName.size() > 64) return false;
  // The cast matters because isalpha is undefined for a negative char. A letter that only the
  // locale knows may pass here, but the ASCII test below looks at the first character again and
  // refuses it.
  if (!(std::isalpha(static_cast<unsigned char>(AName[0])) || AName[0] == '_')) return false;
  return std::all_of(AName.begin(), AName.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// The alphabet has no "w" and no capitals, so "cmpw000001" and "BUN0000001" are refused. An empty
// id passes, since a token may leave a claim out.
bool KVRValidIdClaim(const std::string& AId) {
  static const std::string alphabet = "0123456789abcdefghijklmnopqrstuvxyz";
  if (AId.size() > 10) return false;
  return std::all_of(AId.begin(), AId.end(), [](char c) { return alphabet.find(c) != std::string::npos; });
}

TKVRUserSession::TKVRUserSession()
    : FKVRDatabase(std::make_unique<TKVRDatabase0>()),
      FLanguage(std::make_unique<TKVRMemIni>()),
      FLanguageGlobal(std::make_unique<TKVRMemIni>()),
      FParametersEntity(std::make_unique<TKVRMemIni>()),
      FParametersDatabase(std::make_unique<TKVRMemIni>()),
      FParametersGlobal(std::make_unique<TKVRMemIni>()),
      FRestClient(std::make_unique<TKVRRestClient>()) {
  // A connection only while a request needs one: thousands of sessions then
  // hold no more connections, descriptors and database caches than the
  // requests at work.
  FKVRDatabase->DBConnection()->SetPooled(true);
}

void TKVRUserSession::RequestEnded() noexcept { FKVRDatabase->DBConnection()->Release(); }

TKVRUserSession::~TKVRUserSession() = default;

// Empty without a server controller. No separator is put after FilesDirectory, which has to bring
// its own: "/data/files/" and "ent0000001" give "/data/files/ent0000001/".
std::string TKVRUserSession::EntityFilesDirectoryPath() const {
  if (!KVRServerController) return {};
  return KVRServerController->FilesDirectory + FParams.EntityId + "/";
}

// The database object keeps its own copy of these values, from which placeholders such as
// *company* and *user* in a statement are filled. GlobalDatabase is not among them: a call of
// SetGlobalDatabase on the session does not reach the database object this way.
void TKVRUserSession::CopyParamsToDatabase() {
  auto& p = FKVRDatabase->DatabaseParams;
  p.EntityDatabase = FParams.EntityDatabase;
  p.EntityId = FParams.EntityId;
  p.CompanyId = FParams.CompanyId;
  p.UserId = FParams.UserId;
  p.BusinessUnitId = FParams.BusinessUnitId;
}

std::string TKVRUserSession::OpenDataset(TDataSet* Dataset, const std::string& SQL, const std::string& Filter,
                                         const std::string& CurrentId, const std::string& Reference,
                                         const TKVRSQLParams& Values) {
  // Copied for every statement rather than on change, so that setters such as SetCompanyId need
  // not know about the database object.
  CopyParamsToDatabase();
  return FKVRDatabase->OpenDataset(Dataset, SQL, Filter, CurrentId, Reference, Values);
}

std::string TKVRUserSession::ExecuteQuery(TDataSet* Dataset, const std::string& SQL, const TKVRSQLParams& Values) {
  CopyParamsToDatabase();
  return FKVRDatabase->ExecuteQuery(Dataset, SQL, Values);
}

// Throws without a controller instead of returning an empty text, which a caller could store as a
// record id.
std::string TKVRUserSession::NewId10() {
  if (!KVRServerController) throw std::logic_error("TKVRUserSession.KVRServerController nil");
  return KVRServerController->NewId10();
}

// Each of these setters replaces the text held before: sections missing from the new text are gone
// afterwards.
void TKVRUserSession::ParametersGlobalSet(const std::string& t) { MemIniLoadText(*FParametersGlobal, t); }
void TKVRUserSession::ParametersDatabaseSet(const std::string& t) { MemIniLoadText(*FParametersDatabase, t); }
void TKVRUserSession::ParametersEntitySet(const std::string& t) { MemIniLoadText(*FParametersEntity, t); }
void TKVRUserSession::SetLanguage(const std::string& t) { MemIniLoadText(*FLanguage, t); }
void TKVRUserSession::SetLanguageGlobal(const std::string& t) { MemIniLoadText(*FLanguageGlobal, t); }

std::string TKVRUserSession::ParametersGlobalReadAsIs(const std::string& g, const std::string& k, const std::string& d) const {
  return FParametersGlobal->ReadString(g, k, d);
}
std::string TKVRUserSession::ParametersDatabaseReadAsIs(const std::string& g, const std::string& k, const std::string& d) const {
  return FParametersDatabase->ReadString(g, k, d);
}
std::string TKVRUserSession::ParametersEntityReadAsIs(const std::string& g, const std::string& k, const std::string& d) const {
  return FParametersEntity->ReadString(g, k, d);
}
// The three lower-casing readers suit switches and codes compared with a constant; names, paths
// and passwords need the AsIs form, which keeps their case.
std::string TKVRUserSession::ParametersGlobalRead(const std::string& g, const std::string& k, const std::string& d) const {
  return Lower(ParametersGlobalReadAsIs(g, k, d));
}
std::string TKVRUserSession::ParametersDatabaseRead(const std::string& g, const std::string& k, const std::string& d) const {
  return Lower(ParametersDatabaseReadAsIs(g, k, d));
}
std::string TKVRUserSession::ParametersEntityRead(const std::string& g, const std::string& k, const std::string& d) const {
  return Lower(ParametersEntityReadAsIs(g, k, d));
}
std::string TKVRUserSession::ParametersDatabaseReadSectionValues(const std::string& Group) const {
  return MemIniReadSectionValues(*FParametersDatabase, Group);
}

// Clears the identity only. The language and parameter texts and the bearer token of the REST
// client stay until they are set again.
void TKVRUserSession::Logout() {
  std::string global = FParams.GlobalDatabase;
  FParams.Clear();
  // The global database comes from db.ini, not from a user: it survives a logout.
  FParams.GlobalDatabase = global;
}

// The logout comes first, so that every throw below leaves nobody signed in. The claims are
// collected in a local copy and reach FParams only after all checks have passed; the bearer token
// follows last, which keeps the former one when a token is refused.
bool TKVRUserSession::SetJWTToken(const std::string& AJWTToken) {
  Logout();
  TKVRJWT jwt;
  try {
    jwt = TKVRJWT::Decode(AJWTToken);
  } catch (const EKVRJWTError& e) {
    throw std::runtime_error(std::string("Error: token no válido: ") + e.what());
  }
  TKVRUserSesionParams p;
  // The move into FParams below replaces the whole structure, so the global database that Logout
  // kept has to be carried over here.
  p.GlobalDatabase = FParams.GlobalDatabase;
  p.User = jwt.ClaimText("User");
  p.UserId = jwt.ClaimText("UserId");
  p.UserEmail = jwt.ClaimText("UserEmail");
  p.UserName = jwt.ClaimText("UserName");
  p.UserLanguage = jwt.ClaimText("UserLanguage");
  p.UserAdmin = jwt.ClaimBool("UserAdmin");
  p.UserSuperUser = jwt.ClaimBool("UserSuperUser");
  p.EntityId = jwt.ClaimText("EntityId");
  p.EntityDatabase = jwt.ClaimText("EntityDatabase");
  p.CompanyId = jwt.ClaimText("CompanyId");
  p.CompanyName = jwt.ClaimText("CompanyName");
  p.BusinessUnitId = jwt.ClaimText("BusinessUnitId");
  // These claims end up in SQL and file paths: refuse any that does not have their shape.
  if (!p.EntityDatabase.empty() && !KVRValidDatabaseName(p.EntityDatabase))
    throw std::runtime_error("Error: token no válido: EntityDatabase");
  for (auto [name, value] : {std::pair<const char*, const std::string*>{"UserId", &p.UserId},
                             {"EntityId", &p.EntityId}, {"CompanyId", &p.CompanyId},
                             {"BusinessUnitId", &p.BusinessUnitId}})
    if (!KVRValidIdClaim(*value)) throw std::runtime_error(std::string("Error: token no válido: ") + name);
  FParams = std::move(p);
  FRestClient->SetBearerToken(AJWTToken);
  return true;
}

// Reloads both texts for the company and tenant now in FParams, for use after either has changed.
// A company or tenant without its row yields an empty text, which empties the parameters held
// before.
void TKVRUserSession::LoadDatabaseAndEntityConfigs() {
  TKVRQuery ds("LoginEntity");
  OpenDataset(&ds, "SELECT [Config_File], [Id] FROM *database*.[legal_entities] WHERE [Id]='*company*' ", "", "",
              "LoginEntity04");
  ParametersEntitySet(CurrentFieldText(ds, "Config_File"));
  TKVRQuery db("LoginEntity");
  OpenDataset(&db, "SELECT [Config_File], [Id] FROM *database*.[database_config] WHERE [Id]='*entityid*' ", "", "",
              "LoginEntity05");
  ParametersDatabaseSet(CurrentFieldText(db, "Config_File"));
}

// Needs the user id already in FParams, normally from SetJWTToken, because the group queries
// select by *user*. The arguments are checked before any field changes, so a refused name or id
// leaves the session as it was.
bool TKVRUserSession::LoginEntity(const std::string& ADatabase, const std::string& ACompanyId,
                                  const std::string& ACompanyName, const std::string& AEntityId) {
  if (!KVRValidDatabaseName(ADatabase) || !KVRValidIdClaim(ACompanyId) || !KVRValidIdClaim(AEntityId))
    throw std::runtime_error("Error: empresa no válida");
  // Set before the queries: *database*, *company* and *entityid* in them take their values from
  // these fields.
  FParams.EntityDatabase = ADatabase;
  FParams.EntityId = AEntityId;
  FParams.CompanyId = ACompanyId;
  FParams.CompanyName = ACompanyName;
  auto check = [](const std::string& status) {
    // Searching backwards from position 0 tests the prefix only: "OK" passes, while "Error: OK" is
    // thrown as the message.
    if (status.rfind("OK", 0) != 0) throw std::runtime_error(status);
  };
  TKVRQuery groups("LoginEntity");
  check(OpenDataset(&groups,
                    "SELECT SUG.[User_Id], SGRP.[Group_Name], SGRP.[Administrator], SUG.[Id] "
                    "FROM *database*.[security_user_groups] SUG "
                    "LEFT JOIN *database*.[security_groups] SGRP ON SUG.[Group_Id] = SGRP.[Id] "
                    "WHERE SUG.[User_Id]='*user*'",
                    "", "", "LoginEntity01"));
  TKVRQuery admin("LoginEntity");
  // One row is enough: it means that a group of the user is linked to this company and has the
  // administrator mark. The conditions on SGLE and SGRP in the WHERE drop the rows where those
  // joins found nothing.
  check(OpenDataset(&admin,
                    "SELECT SUG.[User_Id], SGRP.[Group_Name], SGRP.[Administrator], LE.[Id] "
                    "FROM *database*.[security_user_groups] SUG "
                    "LEFT JOIN *database*.[security_group_legal_entities] SGLE ON SUG.[Group_Id] = SGLE.[Group_Id] "
                    "LEFT JOIN *database*.[security_groups] SGRP ON SUG.[Group_Id] = SGRP.[Id] "
                    "LEFT JOIN *database*.[legal_entities] LE ON SGLE.[Legal_Entity] = LE.[Id] "
                    "WHERE SUG.[User_Id]='*user*' AND SGLE.[Legal_Entity]='*company*' AND SGRP.[Administrator]=1",
                    "", "", "LoginEntity02"));
  if (!admin.IsEmpty()) FParams.UserAdmin = true;
  TKVRQuery entity("LoginEntity");
  // The entity id is handed over as CurrentId, which the statement names as *currentid*.
  check(OpenDataset(&entity, "SELECT [Id], [Last_Access] FROM *globaldatabase*.[entities] WHERE [Id]='*currentid*'  ",
                    "", AEntityId, "LoginEntity03"));
  // A tenant without a row in the global table gets no access time, and the login goes on.
  if (!entity.IsEmpty()) {
    entity.Edit();
    entity.FieldByName("Last_Access").SetAsString(TKVRDateTime::Now().SQLText());
    entity.Post();
  }
  TKVRQuery ds("LoginEntity");
  // The same two texts as in LoadDatabaseAndEntityConfigs, but here a failed query ends the login
  // with its status.
  check(OpenDataset(&ds, "SELECT [Config_File], [Id] FROM *database*.[legal_entities] WHERE [Id]='*company*' ", "", "",
                    "LoginEntity04"));
  ParametersEntitySet(CurrentFieldText(ds, "Config_File"));
  TKVRQuery db("LoginEntity");
  check(OpenDataset(&db, "SELECT [Config_File], [Id] FROM *database*.[database_config] WHERE [Id]='*entityid*' ", "",
                    "", "LoginEntity05"));
  ParametersDatabaseSet(CurrentFieldText(db, "Config_File"));
  return true;
}

}  // namespace kvr
