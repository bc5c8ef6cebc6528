// SQL Server and Oracle through unixODBC. The driver is named by db.ini
// "ODBCDriver" or takes the vendor's usual name; a driver that is not
// installed is named in the connection error.
#include <sql.h>
#include <sqlext.h>

#include <cstring>

#include "core/data/KVR.DBDriver.h"

namespace kvr {

namespace {

std::string Diag(SQLSMALLINT type, SQLHANDLE h) {
  std::string out;
  SQLCHAR state[6], msg[1024];
  SQLINTEGER native;
  SQLSMALLINT len;
  for (SQLSMALLINT i = 1;
       SQLGetDiagRec(type, h, i, state, &native, msg, sizeof msg, &len) == SQL_SUCCESS; ++i) {
    if (!out.empty()) out += "; ";
    out += '#';
    out += reinterpret_cast<char*>(state);
    out += reinterpret_cast<char*>(msg);
  }
  return out.empty() ? "ODBC error" : out;
}

bool Ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

std::string BraceValue(const std::string& v) {
  std::string s = "{";
  for (char c : v) s += c == '}' ? std::string("}}") : std::string(1, c);
  return s + "}";
}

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
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &FEnv);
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
    if (FProvider == TKVRDBProviderName::KVRSQLServer)
      cs +=
          "SERVER=" + BraceValue(props.Server + (props.Port ? PortSuffix(',', props.Port) : "")) + ";";
    else
      cs += "DBQ=" + BraceValue(props.Server + (props.Port ? PortSuffix(':', props.Port) : "")) + ";";
    cs += "UID=" + BraceValue(props.UserName) + ";PWD=" + BraceValue(password) + ";";
    SQLRETURN rc = SQLDriverConnect(FDbc, nullptr, reinterpret_cast<SQLCHAR*>(cs.data()), SQL_NTS,
                                    nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!Ok(rc)) {
      std::string msg = std::string("cannot connect to ") + vendor + " server " + props.Server +
                        " through \"" + driver + "\": " + Diag(SQL_HANDLE_DBC, FDbc);
      Disconnect();
      throw EKVRDBError("EODBCError", msg, true);
    }
    FConnected = true;
  }

  void Disconnect() override {
    if (FDbc) {
      if (FConnected) SQLDisconnect(FDbc);
      SQLFreeHandle(SQL_HANDLE_DBC, FDbc);
    }
    if (FEnv) SQLFreeHandle(SQL_HANDLE_ENV, FEnv);
    FDbc = FEnv = nullptr;
    FConnected = false;
  }

  bool Connected() const override { return FConnected; }

  void Query(const std::string& sql, const std::vector<TKVRValue>& params,
             TKVRDBResult& out) override {
    Stmt st(*this);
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
      SQLDescribeCol(st.h, i + 1, name, sizeof name, &nameLen, &type, &size, &digits, &nullable);
      auto& c = out.Columns[i];
      c.Name = reinterpret_cast<char*>(name);
      c.Size = static_cast<int>(size);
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
      if (!Ok(rc)) throw EKVRDBError("EODBCError", Diag(SQL_HANDLE_STMT, st.h));
      std::vector<TKVRValue> row(n);
      for (SQLSMALLINT i = 0; i < n; ++i) {
        std::string value;
        char buf[4096];
        SQLLEN ind = 0;
        bool binary = out.Columns[i].Type == TFieldType::ftBlob;
        for (;;) {
          rc = SQLGetData(st.h, i + 1, binary ? SQL_C_BINARY : SQL_C_CHAR, buf, sizeof buf, &ind);
          if (rc == SQL_NO_DATA) break;
          if (!Ok(rc)) throw EKVRDBError("EODBCError", Diag(SQL_HANDLE_STMT, st.h));
          if (ind == SQL_NULL_DATA) break;
          std::size_t got = ind == SQL_NO_TOTAL || ind >= static_cast<SQLLEN>(sizeof buf)
                                ? sizeof buf - (binary ? 0 : 1)
                                : static_cast<std::size_t>(ind);
          value.append(buf, got);
          if (rc == SQL_SUCCESS) break;
        }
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
    return n < 0 ? 0 : n;
  }

  std::string QuoteIdentifier(const std::string& name) const override {
    if (FProvider == TKVRDBProviderName::KVRSQLServer) {
      std::string s = "[";
      for (char c : name) s += c == ']' ? std::string("]]") : std::string(1, c);
      return s + "]";
    }
    std::string s = "\"";
    for (char c : name) s += c == '"' ? std::string("\"\"") : std::string(1, c);
    return s + "\"";
  }

  void CreateDatabase(const std::string& name) override {
    if (!IsSafeSQLIdentifier(name))
      throw EKVRDBError("EODBCError", "invalid database name \"" + name + "\"");
    if (FProvider == TKVRDBProviderName::KVRSQLServer)
      Execute("IF DB_ID('" + name + "') IS NULL CREATE DATABASE " + QuoteIdentifier(name), {});
    else
      throw EKVRDBError("EODBCError", "Oracle schemas are created by the database administrator");
  }

  std::string ClassName() const override { return "EODBCError"; }

 protected:
  // The two dialects begin transactions differently; posts run unguarded there.
  bool SupportsTransactions() const override { return false; }

 private:
  struct Stmt {
    explicit Stmt(TODBCDriver& d) {
      if (!d.FConnected) throw EKVRDBError("EODBCError", "not connected", true);
      SQLAllocHandle(SQL_HANDLE_STMT, d.FDbc, &h);
    }
    ~Stmt() { SQLFreeHandle(SQL_HANDLE_STMT, h); }
    SQLHSTMT h = nullptr;
  };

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

  void Run(SQLHSTMT h, const std::string& sql, const std::vector<TKVRValue>& params) {
    if (!Ok(SQLPrepare(h, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS)))
      throw EKVRDBError("EODBCError", Diag(SQL_HANDLE_STMT, h));
    std::vector<std::string> texts(params.size());
    std::vector<SQLLEN> lens(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
      const auto& v = params[i];
      texts[i] = v.AsString();
      lens[i] = v.IsNull() ? SQL_NULL_DATA : static_cast<SQLLEN>(texts[i].size());
      SQLBindParameter(h, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, SQL_C_CHAR,
                       SQL_VARCHAR, texts[i].size() ? texts[i].size() : 1, 0, texts[i].data(),
                       static_cast<SQLLEN>(texts[i].size()), &lens[i]);
    }
    SQLRETURN rc = SQLExecute(h);
    if (!Ok(rc) && rc != SQL_NO_DATA) throw EKVRDBError("EODBCError", Diag(SQL_HANDLE_STMT, h));
  }

  TKVRDBProviderName FProvider;
  SQLHENV FEnv = nullptr;
  SQLHDBC FDbc = nullptr;
  bool FConnected = false;
};

}  // namespace

std::unique_ptr<TKVRDBDriver> CreateODBCDriver(TKVRDBProviderName provider) {
  return std::make_unique<TODBCDriver>(provider);
}

}  // namespace kvr
