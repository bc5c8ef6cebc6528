// SQL Server and Oracle through unixODBC. The driver is named by db.ini
// "ODBCDriver" or takes the vendor's usual name; a driver that is not
// installed is named in the connection error. "ODBCAttributes" adds to the
// connection string, a keyword of its own replacing the one built here.
// Transactions run in ODBC's manual-commit mode, ended by SQLEndTran.
#include <sql.h>
#include <sqlext.h>

#include <cctype>
#include <cstring>
#include <set>

#include "core/data/KVR.DBDriver.h"

namespace kvr {

namespace {

// The diagnostic records of a handle; `state` gets the first SQLSTATE.
std::string Diag(SQLSMALLINT type, SQLHANDLE h, std::string* state = nullptr) {
  // Joins the records with semicolons, each as a hash sign, SQLSTATE and text. Call it right after
  // the failure: the next ODBC call on the same handle discards the records.
  std::string out;
  SQLCHAR st[6], msg[1024];
  SQLINTEGER native;
  SQLSMALLINT len;
  for (SQLSMALLINT i = 1;
       SQLGetDiagRec(type, h, i, st, &native, msg, sizeof msg, &len) == SQL_SUCCESS; ++i) {
    if (state && state->empty()) *state = reinterpret_cast<char*>(st);
    if (!out.empty()) out += "; ";
    out += '#';
    out += reinterpret_cast<char*>(st);
    out += reinterpret_cast<char*>(msg);
  }
  return out.empty() ? "ODBC error" : out;
}

// An error of the handle; SQLSTATE class 08 is a connection that is gone.
[[noreturn]] void Fail(SQLSMALLINT type, SQLHANDLE h) {
  std::string state;
  std::string msg = Diag(type, h, &state);
  // Tests the first two characters only: 08S01 marks the connection as gone, 42S02 does not.
  throw EKVRDBError("EODBCError", msg, state.rfind("08", 0) == 0);
}

// SQL_NO_DATA is not a success here, so callers for whom it is a normal end test for it
// separately.
bool Ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// Inside braces a semicolon no longer ends the value, so a password may contain one. A closing
// brace is doubled: a}b becomes {a}}b}.
std::string BraceValue(const std::string& v) {
  std::string s = "{";
  for (char c : v) s += c == '}' ? std::string("}}") : std::string(1, c);
  return s + "}";
}

// Makes keywords and product names comparable whatever their case or padding. The casts to
// unsigned char are needed because the ctype functions are undefined for negative values.
std::string UpperTrim(const std::string& v) {
  std::size_t b = 0, e = v.size();
  while (b < e && std::isspace(static_cast<unsigned char>(v[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(v[e - 1]))) --e;
  std::string s = v.substr(b, e - b);
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The keywords of a connection-string fragment "KEY=value;KEY={va;lue}".
std::set<std::string> AttributeKeys(const std::string& attributes) {
  // For "uid=x;PWD={a;b}" the set is UID and PWD: the semicolon within the braces belongs to the
  // value. Keys are stored in upper case, so lookups have to use upper case as well.
  std::set<std::string> keys;
  std::size_t i = 0;
  while (i < attributes.size()) {
    const std::size_t eq = attributes.find('=', i);
    const std::size_t semi = attributes.find(';', i);
    // The next semicolon comes before the next equals sign, or there is no equals sign left, so
    // this part names no key with a value.
    if (eq == std::string::npos || (semi != std::string::npos && semi < eq)) {
      if (semi == std::string::npos) break;
      i = semi + 1;  // an empty or keyword-only part
      continue;
    }
    const std::string key = UpperTrim(attributes.substr(i, eq - i));
    if (!key.empty()) keys.insert(key);
    i = eq + 1;
    while (i < attributes.size() && std::isspace(static_cast<unsigned char>(attributes[i]))) ++i;
    if (i < attributes.size() && attributes[i] == '{') {
      for (++i; i < attributes.size(); ++i)
        if (attributes[i] == '}') {
          // A doubled closing brace is one literal brace, so the value goes on; a single one ends
          // it.
          if (i + 1 < attributes.size() && attributes[i + 1] == '}') {
            ++i;
            continue;
          }
          ++i;
          break;
        }
    }
    // Whatever is left of the value is skipped up to its semicolon, and the next keyword starts
    // after it.
    i = attributes.find(';', i);
    if (i == std::string::npos) break;
    ++i;
  }
  return keys;
}

// Runs statements for SQL Server or Oracle over one environment and one connection handle. Query
// and Execute each open a Stmt, which refuses to work unconnected, and pass it to Run, which sends
// the text and binds the values. FConnected and FInTransaction record what Disconnect has to undo
// and whether EndTransaction has anything to end.
class TODBCDriver final : public TKVRDBDriver {
 public:
  explicit TODBCDriver(TKVRDBProviderName p) : FProvider(p) {}
  ~TODBCDriver() override { Disconnect(); }

  void Connect(const TKVRDBConnectionProperties& props, const std::string& password) override {
    Disconnect();
    const char* vendor = FProvider == TKVRDBProviderName::KVRSQLServer ? "SQL Server" : "Oracle";
    std::string driver = props.ODBCDriver;
    if (driver.empty())
      driver = FProvider == TKVRDBProviderName::KVRSQLServer ? "ODBC Driver 18 for SQL Server"
                                                             : "Oracle ODBC Driver";
    // The keywords are checked before any handle is allocated, so this throw has nothing to
    // release.
    const std::set<std::string> own = AttributeKeys(props.ODBCAttributes);
    for (const char* k : {"DRIVER", "DSN", "FILEDSN", "SAVEFILE"})
      if (own.count(k))
        throw EKVRDBError(
            "EODBCError",
            std::string("ODBCAttributes may not name ") + k + ": ODBCDriver names the driver",
            true);
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &FEnv);
    // The version has to be set on the environment before a connection handle can be allocated
    // from it.
    SQLSetEnvAttr(FEnv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!DriverInstalled(driver)) {
      Disconnect();
      throw EKVRDBError("EODBCError",
                        std::string("the ODBC driver \"") + driver + "\" for " + vendor +
                            " is not installed (unixODBC odbcinst.ini)",
                        true);
    }
    SQLAllocHandle(SQL_HANDLE_DBC, FEnv, &FDbc);
    std::string cs = "DRIVER=" + BraceValue(driver) + ";";
    // Leaves out a key the attributes already name: with "Uid=app" among them, no UID is built
    // from UserName, and the string does not carry the same key twice.
    auto add = [&](const char* key, const std::string& value) {
      if (!own.count(key)) cs += std::string(key) + "=" + BraceValue(value) + ";";
    };
    // The port follows the server name after a comma for SQL Server and after a colon for Oracle.
    if (FProvider == TKVRDBProviderName::KVRSQLServer)
      add("SERVER", props.Server + (props.Port ? PortSuffix(',', props.Port) : ""));
    else
      add("DBQ", props.Server + (props.Port ? PortSuffix(':', props.Port) : ""));
    add("UID", props.UserName);
    add("PWD", password);
    // Appended as written, without braces, since it is already a list of key and value pairs.
    cs += props.ODBCAttributes;
    // With SQL_DRIVER_NOPROMPT a string that lacks something fails instead of opening a dialog.
    SQLRETURN rc = SQLDriverConnect(FDbc, nullptr, reinterpret_cast<SQLCHAR*>(cs.data()), SQL_NTS,
                                    nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!Ok(rc)) {
      // Diag reads from FDbc, so the message is built before Disconnect frees that handle.
      std::string msg = std::string("cannot connect to ") + vendor + " server " + props.Server +
                        " through \"" + driver + "\": " + Diag(SQL_HANDLE_DBC, FDbc);
      Disconnect();
      throw EKVRDBError("EODBCError", msg, true);
    }
    // From here on Disconnect also calls SQLDisconnect; a handle whose connect was refused is only
    // freed.
    FConnected = true;
    ReadWhatTheDatabaseIs();
  }

  void Disconnect() override {
    if (FDbc) {
      // A driver keeps the connection while work is pending: it goes back first.
      if (FConnected && FInTransaction) SQLEndTran(SQL_HANDLE_DBC, FDbc, SQL_ROLLBACK);
      if (FConnected) SQLDisconnect(FDbc);
      SQLFreeHandle(SQL_HANDLE_DBC, FDbc);
    }
    // The environment goes last, as it cannot be freed while a connection handle still hangs on
    // it. With both pointers null afterwards, a repeated call does nothing.
    if (FEnv) SQLFreeHandle(SQL_HANDLE_ENV, FEnv);
    FDbc = FEnv = nullptr;
    FConnected = false;
    FInTransaction = false;
  }

  bool Connected() const override { return FConnected; }

  void Query(const std::string& sql, const std::vector<TKVRValue>& params,
             TKVRDBResult& out) override {
    Stmt st(*this);
    // Runs before the result is cleared, so a statement that is refused leaves the caller's old
    // columns and rows as they were.
    Run(st.h, sql, params);
    out.Columns.clear();
    out.Rows.clear();
    SQLSMALLINT n = 0;
    SQLNumResultCols(st.h, &n);
    out.Columns.resize(n);
    for (SQLSMALLINT i = 0; i < n; ++i) {
      SQLCHAR name[256];
      SQLSMALLINT nameLen, type, digits, nullable;
      SQLULEN size;
      // ODBC numbers columns from 1, hence i + 1 here and in the calls below.
      SQLDescribeCol(st.h, i + 1, name, sizeof name, &nameLen, &type, &size, &digits, &nullable);
      auto& c = out.Columns[i];
      c.Name = reinterpret_cast<char*>(name);
      c.Size = static_cast<int>(size);
      // Types not listed, SQL_VARCHAR among them, end as ftString. The type describes the column
      // only; the cells themselves are all delivered as text or raw bytes.
      c.Type = type == SQL_INTEGER || type == SQL_SMALLINT || type == SQL_TINYINT
                   ? TFieldType::ftInteger
               : type == SQL_BIGINT ? TFieldType::ftLargeint
               : type == SQL_FLOAT || type == SQL_DOUBLE || type == SQL_REAL ||
                       type == SQL_DECIMAL || type == SQL_NUMERIC
                   ? TFieldType::ftFloat
               : type == SQL_TYPE_TIMESTAMP ? TFieldType::ftDateTime
               : type == SQL_TYPE_DATE      ? TFieldType::ftDate
               : type == SQL_LONGVARBINARY || type == SQL_VARBINARY || type == SQL_BINARY
                   ? TFieldType::ftBlob
               : type == SQL_LONGVARCHAR || type == SQL_WLONGVARCHAR ? TFieldType::ftMemo
                                                                     : TFieldType::ftString;
      char buf[256];
      SQLSMALLINT len = 0;
      // Not every driver can tell where a column comes from; when it does not answer, the base
      // names stay empty.
      if (Ok(SQLColAttribute(st.h, i + 1, SQL_DESC_BASE_TABLE_NAME, buf, sizeof buf, &len,
                             nullptr)))
        c.BaseTable = buf;
      if (Ok(SQLColAttribute(st.h, i + 1, SQL_DESC_BASE_COLUMN_NAME, buf, sizeof buf, &len,
                             nullptr)))
        c.BaseColumn = buf;
    }
    while (true) {
      SQLRETURN rc = SQLFetch(st.h);
      if (rc == SQL_NO_DATA) break;
      if (!Ok(rc)) Fail(SQL_HANDLE_STMT, st.h);
      std::vector<TKVRValue> row(n);
      for (SQLSMALLINT i = 0; i < n; ++i) {
        std::string value;
        char buf[4096];
        SQLLEN ind = 0;
        bool binary = out.Columns[i].Type == TFieldType::ftBlob;
        // SQLGetData hands out a long value in pieces. A text of 5000 characters first reports
        // 5000 and fills the buffer, giving 4095 characters beside the terminator; the second call
        // reports 905 and returns SQL_SUCCESS, which ends the loop with all 5000.
        for (;;) {
          rc = SQLGetData(st.h, i + 1, binary ? SQL_C_BINARY : SQL_C_CHAR, buf, sizeof buf, &ind);
          if (rc == SQL_NO_DATA) break;
          if (!Ok(rc)) Fail(SQL_HANDLE_STMT, st.h);
          if (ind == SQL_NULL_DATA) break;
          // The indicator tells what was left before this call, not what was copied, so for a full
          // buffer the buffer size counts. Binary data has no terminator and uses all 4096 bytes.
          std::size_t got = ind == SQL_NO_TOTAL || ind >= static_cast<SQLLEN>(sizeof buf)
                                ? sizeof buf - (binary ? 0 : 1)
                                : static_cast<std::size_t>(ind);
          value.append(buf, got);
          if (rc == SQL_SUCCESS) break;
        }
        // An empty string has an indicator of 0 and becomes an empty text, while a NULL leaves the
        // cell as it was built.
        if (ind != SQL_NULL_DATA) row[i] = TKVRValue::Text(std::move(value));
      }
      out.Rows.push_back(std::move(row));
    }
  }

  std::int64_t Execute(const std::string& sql, const std::vector<TKVRValue>& params) override {
    Stmt st(*this);
    Run(st.h, sql, params);
    SQLLEN n = 0;
    SQLRowCount(st.h, &n);
    // Drivers answer -1 when they have no count, as for statements that change no rows; the caller
    // gets 0.
    return n < 0 ? 0 : n;
  }

  std::string QuoteIdentifier(const std::string& name) const override {
    if (FProvider == TKVRDBProviderName::KVRSQLServer) {
      std::string s = "[";
      // Only the closing bracket can end the name, so only it is doubled: a]b becomes [a]]b].
      // Oracle's double quotes below follow the same rule.
      for (char c : name) s += c == ']' ? std::string("]]") : std::string(1, c);
      return s + "]";
    }
    std::string s = "\"";
    for (char c : name) s += c == '"' ? std::string("\"\"") : std::string(1, c);
    return s + "\"";
  }

  void CreateDatabase(const std::string& name) override {
    // The name also goes into a string literal for DB_ID, where the doubling in QuoteIdentifier
    // does not apply, so it is checked before the SQL is built.
    if (!IsSafeSQLIdentifier(name))
      throw EKVRDBError("EODBCError", "invalid database name \"" + name + "\"");
    if (FProvider == TKVRDBProviderName::KVRSQLServer)
      Execute("IF DB_ID('" + name + "') IS NULL CREATE DATABASE " + QuoteIdentifier(name), {});
    else
      throw EKVRDBError("EODBCError", "Oracle schemas are created by the database administrator");
  }

  std::string ClassName() const override { return "EODBCError"; }

  // Manual-commit mode is the transaction: every statement from here on joins
  // it until SQLEndTran ends it, and autocommit comes back on after.
  bool SupportsTransactions() const override { return FConnected && FTransactions; }
  bool InTransaction() const override { return FInTransaction; }

  void StartTransaction() override {
    if (!FConnected) throw EKVRDBError("EODBCError", "not connected", true);
    if (!Ok(SQLSetConnectAttr(FDbc, SQL_ATTR_AUTOCOMMIT,
                              reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), SQL_IS_UINTEGER)))
      Fail(SQL_HANDLE_DBC, FDbc);
    // Set only after the switch succeeded; a refused one throws and leaves the driver in
    // autocommit with no transaction to end.
    FInTransaction = true;
  }

  void CommitTransaction() override { EndTransaction(SQL_COMMIT); }
  void RollbackTransaction() override { EndTransaction(SQL_ROLLBACK); }

 protected:
  // SQL Server and Oracle have savepoints of their own words and no release.
  std::string SavepointSQL() const override {
    return FDialect == TSavepoints::SQLServer ? "SAVE TRANSACTION kvr_write"
                                              : "SAVEPOINT kvr_write";
  }
  std::string RollbackToSavepointSQL() const override {
    return FDialect == TSavepoints::SQLServer ? "ROLLBACK TRANSACTION kvr_write"
                                              : "ROLLBACK TO SAVEPOINT kvr_write";
  }
  std::string ReleaseSavepointSQL() const override {
    return FDialect == TSavepoints::Standard ? "RELEASE SAVEPOINT kvr_write" : "";
  }

 private:
  // A statement handle for one call, freed on scope exit, also when Fail throws. The check for a
  // connection sits here, so Query and Execute need none of their own.
  struct Stmt {
    explicit Stmt(TODBCDriver& d) {
      if (!d.FConnected) throw EKVRDBError("EODBCError", "not connected", true);
      SQLAllocHandle(SQL_HANDLE_STMT, d.FDbc, &h);
    }
    ~Stmt() { SQLFreeHandle(SQL_HANDLE_STMT, h); }
    SQLHSTMT h = nullptr;
  };

  // Walks the driver manager's list, so FEnv must already be set up. The name has to match
  // exactly, case included.
  bool DriverInstalled(const std::string& driver) {
    SQLCHAR desc[512], attrs[2048];
    SQLSMALLINT dl, al;
    SQLUSMALLINT dir = SQL_FETCH_FIRST;
    while (Ok(SQLDrivers(FEnv, dir, desc, sizeof desc, &dl, attrs, sizeof attrs, &al))) {
      if (driver == reinterpret_cast<char*>(desc)) return true;
      dir = SQL_FETCH_NEXT;
    }
    return false;
  }

  // A refused commit is rolled back; autocommit comes back only once the
  // transaction is over, since switching it on would commit pending work.
  void EndTransaction(SQLSMALLINT how) {
    // Ending a transaction that was never started, or has already ended, does nothing.
    if (!FConnected || !FInTransaction) return;
    SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, FDbc, how);
    std::string error, state;
    if (!Ok(rc)) {
      // Kept before the rollback below, which would replace the diagnostics of the refused commit.
      error = Diag(SQL_HANDLE_DBC, FDbc, &state);
      // From here rc tells whether the transaction is over, no longer whether the commit worked.
      if (how == SQL_COMMIT) rc = SQLEndTran(SQL_HANDLE_DBC, FDbc, SQL_ROLLBACK);
    }
    if (!Ok(rc)) {
      // Neither ended: the connection cannot be trusted with the next statement.
      throw EKVRDBError("EODBCError", error, true);
    }
    FInTransaction = false;
    if (!Ok(SQLSetConnectAttr(FDbc, SQL_ATTR_AUTOCOMMIT,
                              reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), SQL_IS_UINTEGER)))
      Fail(SQL_HANDLE_DBC, FDbc);
    // Reached with a text when the commit was refused but its rollback worked: the flag is down
    // and autocommit is on again, and the caller still gets the commit's own error.
    if (!error.empty()) throw EKVRDBError("EODBCError", error, state.rfind("08", 0) == 0);
  }

  // Whether the database runs transactions, and whose savepoint words it takes.
  void ReadWhatTheDatabaseIs() {
    SQLUSMALLINT capable = SQL_TC_NONE;
    // Both are required: the driver has to answer, and the answer has to be something other than
    // no transactions.
    FTransactions = Ok(SQLGetInfo(FDbc, SQL_TXN_CAPABLE, &capable, sizeof capable, nullptr)) &&
                    capable != SQL_TC_NONE;
    char name[256] = {};
    SQLSMALLINT len = 0;
    std::string dbms;
    if (Ok(SQLGetInfo(FDbc, SQL_DBMS_NAME, name, sizeof name, &len))) dbms = UpperTrim(name);
    // Decided by the name the connected database gives itself, not by FProvider. "Microsoft SQL
    // Server" contains SQL SERVER once in upper case; an unknown or unanswered name takes the
    // standard wording.
    FDialect = dbms.find("SQL SERVER") != std::string::npos ? TSavepoints::SQLServer
               : dbms.find("ORACLE") != std::string::npos   ? TSavepoints::Oracle
                                                            : TSavepoints::Standard;
  }

  void Run(SQLHSTMT h, const std::string& sql, const std::vector<TKVRValue>& params) {
    // ODBC declares the text as non-const although it only reads it.
    SQLCHAR* text = reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str()));
    // Without values the statement runs directly: some servers prepare no
    // transaction or savepoint statement.
    if (params.empty()) {
      SQLRETURN rc = SQLExecDirect(h, text, SQL_NTS);
      // An UPDATE or DELETE that matched no row may answer SQL_NO_DATA, which is a result of zero
      // rows and not an error.
      if (!Ok(rc) && rc != SQL_NO_DATA) Fail(SQL_HANDLE_STMT, h);
      return;
    }
    if (!Ok(SQLPrepare(h, text, SQL_NTS))) Fail(SQL_HANDLE_STMT, h);
    // SQLBindParameter stores only addresses, and SQLExecute reads through them later. Both
    // vectors therefore get their full size before the loop and live to the end of Run, and the
    // handle must not be executed again after that.
    std::vector<std::string> texts(params.size());
    std::vector<SQLLEN> lens(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
      const auto& v = params[i];
      // Every value is sent as text and converted by the server to the type it needs. A NULL is
      // told by its length entry, not by its text.
      texts[i] = v.AsString();
      lens[i] = v.IsNull() ? SQL_NULL_DATA : static_cast<SQLLEN>(texts[i].size());
      SQLBindParameter(h, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, SQL_C_CHAR,
                       SQL_VARCHAR, texts[i].size() ? texts[i].size() : 1, 0, texts[i].data(),
                       static_cast<SQLLEN>(texts[i].size()), &lens[i]);
    }
    SQLRETURN rc = SQLExecute(h);
    if (!Ok(rc) && rc != SQL_NO_DATA) Fail(SQL_HANDLE_STMT, h);
  }

  enum class TSavepoints { Standard, SQLServer, Oracle };

  TKVRDBProviderName FProvider;
  SQLHENV FEnv = nullptr;
  SQLHDBC FDbc = nullptr;
  // True only between a successful SQLDriverConnect and Disconnect; the handles alone do not prove
  // a connection.
  bool FConnected = false;
  bool FTransactions = false;
  // True while autocommit is off for an open transaction. It guards EndTransaction and makes
  // Disconnect roll back pending work.
  bool FInTransaction = false;
  TSavepoints FDialect = TSavepoints::Standard;
};

}  // namespace

std::unique_ptr<TKVRDBDriver> CreateODBCDriver(TKVRDBProviderName provider) {
  return std::make_unique<TODBCDriver>(provider);
}

}  // namespace kvr
