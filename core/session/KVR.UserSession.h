// The state of one browser session: who is signed in and which company is
// worked on, the session's own database connection and REST client, and the
// parameter and language texts read through it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/foundation/KVR.Classes.h"
#include "core/data/KVR.DBTypes.h"

class TKVRRestClient;

namespace kvr {

class TDataSet;
class TKVRDatabase0;
class TKVRMemIni;
class TKVRServerController;

class TKVRUserSession {
 public:
  TKVRUserSession();
  ~TKVRUserSession();
  TKVRUserSession(const TKVRUserSession&) = delete;
  TKVRUserSession& operator=(const TKVRUserSession&) = delete;

  TKVRServerController* KVRServerController = nullptr;  // not owned
  std::string SessionId;                                 // client address + "(" + application id + ")"
  std::vector<std::string> LogErrors;
  TDataSet* LogChangesDataset = nullptr;  // not owned

  TKVRDatabase0& KVRDatabase() const { return *FKVRDatabase; }
  TKVRRestClient& RestClient() const { return *FRestClient; }
  const TKVRUserSesionParams& Params() const { return FParams; }

  const std::string& User() const { return FParams.User; }
  const std::string& UserId() const { return FParams.UserId; }
  const std::string& UserEmail() const { return FParams.UserEmail; }
  const std::string& UserName() const { return FParams.UserName; }
  const std::string& EntityId() const { return FParams.EntityId; }
  const std::string& EntityDatabase() const { return FParams.EntityDatabase; }
  const std::string& CompanyName() const { return FParams.CompanyName; }
  const std::string& UserLanguage() const { return FParams.UserLanguage; }
  void SetUserLanguage(const std::string& v) { FParams.UserLanguage = v; }
  const std::string& CompanyId() const { return FParams.CompanyId; }
  void SetCompanyId(const std::string& v) { FParams.CompanyId = v; }
  const std::string& BusinessUnitId() const { return FParams.BusinessUnitId; }
  void SetBusinessUnitId(const std::string& v) { FParams.BusinessUnitId = v; }
  const std::string& GlobalDatabase() const { return FParams.GlobalDatabase; }
  void SetGlobalDatabase(const std::string& v) { FParams.GlobalDatabase = v; }
  bool IsAdministrator() const { return FParams.UserAdmin; }
  bool IsSuperUser() const { return FParams.UserSuperUser; }
  // The company's file directory: FilesDirectory + EntityId + a separator.
  std::string EntityFilesDirectoryPath() const;

  const TKVRMemIni& Language() const { return *FLanguage; }
  const TKVRMemIni& LanguageGlobal() const { return *FLanguageGlobal; }
  const TKVRMemIni& ParametersEntity() const { return *FParametersEntity; }
  const TKVRMemIni& ParametersGlobal() const { return *FParametersGlobal; }

  // Every statement of the session: the session's parameters go to the
  // database object first. Status text "OK" or "Error: ...". A value from a
  // user, a record or the session goes in `Values`, bound to a "?" of the
  // statement: {s.User()} and "WHERE [User_Account]=?".
  std::string OpenDataset(TDataSet* Dataset, const std::string& SQL, const std::string& Filter,
                          const std::string& CurrentId, const std::string& Reference,
                          const TKVRSQLParams& Values = {});
  std::string ExecuteQuery(TDataSet* Dataset, const std::string& SQL, const TKVRSQLParams& Values = {});
  std::string NewId10();
  // The session's request ended: its database connection goes back to the
  // process's pool (unless a transaction is open on it); the next statement
  // takes one again, with the same settings.
  void RequestEnded() noexcept;

  void ParametersGlobalSet(const std::string& AIniText);
  void ParametersDatabaseSet(const std::string& AIniText);
  void ParametersEntitySet(const std::string& AIniText);
  void SetLanguage(const std::string& AIniText);
  void SetLanguageGlobal(const std::string& AIniText);
  // Lower-cased (the default too).
  std::string ParametersGlobalRead(const std::string& Group, const std::string& KeyName, const std::string& DefaultValue) const;
  std::string ParametersDatabaseRead(const std::string& Group, const std::string& KeyName, const std::string& DefaultValue) const;
  std::string ParametersEntityRead(const std::string& Group, const std::string& KeyName, const std::string& DefaultValue) const;
  std::string ParametersGlobalReadAsIs(const std::string& Group, const std::string& KeyName, const std::string& DefaultValue) const;
  std::string ParametersDatabaseReadAsIs(const std::string& Group, const std::string& KeyName, const std::string& DefaultValue) const;
  std::string ParametersEntityReadAsIs(const std::string& Group, const std::string& KeyName, const std::string& DefaultValue) const;
  std::string ParametersDatabaseReadSectionValues(const std::string& Group) const;

  // Adopts a token the back end returned to this session's own request: the
  // parameters are cleared, then filled from its claims. A text that is not
  // a token, or claims that fail their checks (database names, ids), throw
  // with the parameters left cleared and the REST token unchanged.
  bool SetJWTToken(const std::string& AJWTToken);
  void Logout();
  void LoadDatabaseAndEntityConfigs();
  bool LoginEntity(const std::string& ADatabase, const std::string& ACompanyId, const std::string& ACompanyName,
                   const std::string& AEntityId);

 private:
  void CopyParamsToDatabase();
  TKVRUserSesionParams FParams;
  std::unique_ptr<TKVRDatabase0> FKVRDatabase;
  std::unique_ptr<TKVRMemIni> FLanguage, FLanguageGlobal, FParametersEntity, FParametersDatabase, FParametersGlobal;
  std::unique_ptr<TKVRRestClient> FRestClient;
};

// A database name a statement may be qualified with.
bool KVRValidDatabaseName(const std::string& AName);
// Empty, or 1 to 10 characters of the record-id alphabet.
bool KVRValidIdClaim(const std::string& AId);

}  // namespace kvr
