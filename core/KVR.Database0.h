#pragma once
// The session's data-access layer: connection settings from db.ini, the SQL
// macro dialect and its rewrite per provider, and the runs that answer status
// texts ("OK" / "Error: ...") instead of raising.
#include <map>
#include <memory>
#include <string>

#include "core/KVR.Classes.h"

namespace kvr {

class TKVRServerController;
class TDataSet;
class TKVRDBConnection;

enum class TKVRDBProviderName { KVRMySQL = 0, KVRSQLServer = 1, KVROracle = 2, KVRSQLite = 3 };

struct TKVRDBConnectionProperties {
  TKVRDBProviderName ProviderName = TKVRDBProviderName::KVRMySQL;
  std::string Server;  // host (or a socket path); for SQLite the data folder
  int Port = 0;
  std::string UserName;
  std::string Password;
  std::string PasswordEncrypt;
  std::string Database;
  std::string GlobalDatabase;
  bool MonitorActive = false;
  // ODBC driver name for SQL Server and Oracle (db.ini "ODBCDriver"); empty
  // takes the usual name of the vendor's driver.
  std::string ODBCDriver;

  void Create(TKVRDBProviderName AProviderName, const std::string& AServer, int APort,
              const std::string& AUserName, const std::string& APassword, const std::string& APasswordEncrypt,
              const std::string& ADatabase, const std::string& AGlobalDatabase, bool AMonitorActive);
  void LoadINIFileParams(const std::string& AFile);
};

class TKVRDatabase0 {
 public:
  TKVRDatabase0();
  ~TKVRDatabase0();
  TKVRDatabase0(const TKVRDatabase0&) = delete;
  TKVRDatabase0& operator=(const TKVRDatabase0&) = delete;

  TKVRServerController* KVRServerController = nullptr;  // not owned
  TKVRDBConnectionProperties DBConnectionProperties;
  TKVRDBConnection* DBConnection() const { return FConnection.get(); }
  int QueryLimitRows = 500;
  // The statement monitor's file; empty writes "sqlmonitor.log" in the
  // working directory.
  std::string MonitorFileName;

  TKVRUserSesionParams DatabaseParams;
  const std::string& Globaldatabase() const { return DatabaseParams.GlobalDatabase; }
  void SetGlobaldatabase(const std::string& v) { DatabaseParams.GlobalDatabase = v; }
  const std::string& UserId() const { return DatabaseParams.UserId; }
  void SetUserId(const std::string& v) { DatabaseParams.UserId = v; }
  const std::string& EntityDatabase() const { return DatabaseParams.EntityDatabase; }
  void SetEntityDatabase(const std::string& v) { DatabaseParams.EntityDatabase = v; }
  const std::string& EntityId() const { return DatabaseParams.EntityId; }
  void SetEntityId(const std::string& v) { DatabaseParams.EntityId = v; }
  const std::string& CompanyId() const { return DatabaseParams.CompanyId; }
  void SetCompanyId(const std::string& v) { DatabaseParams.CompanyId = v; }
  const std::string& BusinessUnitId() const { return DatabaseParams.BusinessUnitId; }
  void SetBusinessUnitId(const std::string& v) { DatabaseParams.BusinessUnitId = v; }
  const std::string& UserLanguage() const { return DatabaseParams.UserLanguage; }
  void SetUserLanguage(const std::string& v) { DatabaseParams.UserLanguage = v; }

  // Connects with DBConnectionProperties; raises when the connection fails
  // (the message names the server or the missing driver, never the password).
  bool DBConnect();
  std::string OpenDataset(TDataSet* Dataset, const std::string& SQL, const std::string& Filter,
                          const std::string& CurrentId, const std::string& Reference);
  std::string OpenDatasetParams(TDataSet* Dataset, const std::string& SQL, const std::string& Filter,
                                const std::string& CurrentId, const std::string& Reference,
                                const TKVRUserSesionParams& ADatabaseParams);
  std::string ExecuteQuery(TDataSet* Dataset, const std::string& SQL);
  std::string ExecuteQueryParams(TDataSet* Dataset, const std::string& SQL, const TKVRUserSesionParams& ADatabaseParams);

  // Value markers for brackets, backslashes and comment markers; turned back
  // after the dialect rewrite. Does not double quotes: see SQLQuoteValue.
  static std::string SQLPreFix(const std::string& vString);
  // Macro expansion and dialect rewrite. Raises when a database name or an
  // id of the parameters is not a plain identifier.
  std::string ExpandSQLMacros(const std::string& SQL, const std::string& Filter, const std::string& CurrentId,
                              TKVRDBProviderName ProviderName, const TKVRUserSesionParams& Params) const;
  bool ConnectUniConnection(TKVRDBConnection& Connection, const TKVRDBConnectionProperties& Properties);
  void AssignFromClaims(const std::map<std::string, std::string>& AUserIdentity);
  static bool CopyIntoBlankFields(TDataSet& Source, TDataSet& Target);

 private:
  std::unique_ptr<TKVRDBConnection> FConnection;
  std::string StatusError(const TDataSet& ds, const std::string& cls, const std::string& msg,
                          const std::string& sql) const;
};

// The one quoting helper for a value written between single quotes of a
// macro-dialect statement: value markers (SQLPreFix), every single quote
// doubled, and asterisks protected so that no value can form a macro. The
// data layer turns the protection back after expansion; on MySQL the
// backslash marker becomes a doubled backslash.
std::string SQLQuoteValue(const std::string& value);

// A status text fit for a page: cut before " SQL:" and HTML-escaped.
std::string StatusTextForPage(const std::string& status);

}  // namespace kvr
