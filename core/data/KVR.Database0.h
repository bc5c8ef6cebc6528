#pragma once
// The session's data-access layer: connection settings from db.ini, the SQL
// macro dialect and its rewrite per provider, and the runs that answer status
// texts ("OK" / "Error: ...") instead of raising.
#include <map>
#include <memory>
#include <string>

#include "core/foundation/KVR.Classes.h"
#include "core/data/KVR.DBTypes.h"

namespace kvr {

class TKVRServerController;
class TDataSet;
class TKVRDBConnection;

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
  // The statement monitor's file; empty writes "sqlmonitor.log" next to the
  // executable.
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
  // The runs. `Values` are bound to the statement's "?" placeholders (see
  // TKVRSQLParams); a query keeps them for its refreshes, and every open or
  // execute replaces them, so a query reused without values binds none.
  std::string OpenDataset(TDataSet* Dataset, const std::string& SQL, const std::string& Filter,
                          const std::string& CurrentId, const std::string& Reference,
                          const TKVRSQLParams& Values = {});
  std::string OpenDatasetParams(TDataSet* Dataset, const std::string& SQL,
                                const std::string& Filter, const std::string& CurrentId,
                                const std::string& Reference,
                                const TKVRUserSesionParams& ADatabaseParams,
                                const TKVRSQLParams& Values = {});
  std::string ExecuteQuery(TDataSet* Dataset, const std::string& SQL,
                           const TKVRSQLParams& Values = {});
  std::string ExecuteQueryParams(TDataSet* Dataset, const std::string& SQL,
                                 const TKVRUserSesionParams& ADatabaseParams,
                                 const TKVRSQLParams& Values = {});

  // Value markers for brackets, backslashes and comment markers; turned back
  // after the dialect rewrite. Does not double quotes: see SQLQuoteValue.
  static std::string SQLPreFix(const std::string& vString);
  // Macro expansion and dialect rewrite ("*limit*" and "*limitmssql*" take
  // QueryLimitRows; "*limit100*" and "*limitmssql100*" a statement's own
  // limit). Raises when a database name or an id of the parameters is not a
  // plain identifier.
  std::string ExpandSQLMacros(const std::string& SQL, const std::string& Filter,
                              const std::string& CurrentId, TKVRDBProviderName ProviderName,
                              const TKVRUserSesionParams& Params) const;
  bool ConnectUniConnection(TKVRDBConnection& Connection,
                            const TKVRDBConnectionProperties& Properties);
  void AssignFromClaims(const std::map<std::string, std::string>& AUserIdentity);
  static bool CopyIntoBlankFields(TDataSet& Source, TDataSet& Target);

 private:
  void WarnWhenTableNamesCompareByCase();
  // ExpandSQLMacros for this connection's provider, the last texts
  // remembered: a posting runs one statement per row, and a calculation's
  // round of a record (a payslip: its reads, the line and receipt writes)
  // runs more texts than a handful before it starts again; replaced oldest
  // first, so a round longer than the table would never find one.
  std::string Expanded(const std::string& SQL, const std::string& Filter,
                       const std::string& CurrentId, const TKVRUserSesionParams& Params);
  struct TExpansion {
    std::string SQL, Filter, CurrentId, Company, User, BusinessUnit, Entity, Database, Global;
    TKVRDBProviderName Provider = TKVRDBProviderName::KVRMySQL;
    int Limit = 0;
    std::string Result;
  };
  TExpansion FExpansions[32];
  std::size_t FNextExpansion = 0;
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

// The warning a MySQL/MariaDB connection logs when its server compares table
// names by case (its lower_case_table_names setting `value`, "0"): some
// tables are spelled in two cases by the statements, which such a server
// takes for two tables. Empty for any other setting.
std::string TableNameCaseWarning(const std::string& server, const std::string& value);

// Joins the statuses of several opens: every one that is not exactly "OK" is
// appended, after " | " when the text is not empty; an empty result is "OK".
void JoinStatusText(std::string& joined, const std::string& status);
std::string JoinedStatusResult(const std::string& joined);

}  // namespace kvr
