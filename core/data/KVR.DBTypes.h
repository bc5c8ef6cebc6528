#pragma once
// The data layer's plain types, below the drivers and TKVRDatabase0: the
// providers, the connection settings of db.ini, one cell value, and the
// values bound to a statement's "?" placeholders.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace kvr {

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
  // More of the ODBC connection string (db.ini "ODBCAttributes"), such as
  // "Encrypt=yes;TrustServerCertificate=no"; a keyword given here replaces
  // the one the connection builds (SERVER or DBQ, UID, PWD).
  std::string ODBCAttributes;

  void Create(TKVRDBProviderName AProviderName, const std::string& AServer, int APort,
              const std::string& AUserName, const std::string& APassword,
              const std::string& APasswordEncrypt, const std::string& ADatabase,
              const std::string& AGlobalDatabase, bool AMonitorActive);
  void LoadINIFileParams(const std::string& AFile);
};

// One cell: null, a whole number, a float or text (text also carries blobs,
// dates and decimals in the database's own text form, so nothing is rounded).
struct TKVRValue {
  enum class Kind : std::uint8_t { Null, Integer, Float, Text };
  Kind kind = Kind::Null;
  union {
    std::int64_t i;
    double f;
  };
  std::string s;

  TKVRValue() : i(0) {}
  static TKVRValue Null() { return TKVRValue(); }
  static TKVRValue Int(std::int64_t v) {
    TKVRValue r;
    r.kind = Kind::Integer;
    r.i = v;
    return r;
  }
  static TKVRValue Real(double v) {
    TKVRValue r;
    r.kind = Kind::Float;
    r.f = v;
    return r;
  }
  static TKVRValue Text(std::string v) {
    TKVRValue r;
    r.kind = Kind::Text;
    r.s = std::move(v);
    return r;
  }
  bool IsNull() const { return kind == Kind::Null; }
  std::string AsString() const;
  bool operator==(const TKVRValue& o) const;
};

// The values of a statement's "?" placeholders, in the order the placeholders
// stand in the expanded statement (a filter's own placeholders count where
// "*filter*" stands). Written as a list of texts, numbers or TKVRValue:
//   session.ExecuteQuery(&q, "UPDATE ... SET [Language_Code]=? WHERE [User_Account]=?",
//                        {lang, session.User()});
// The values travel to the driver apart from the statement: no macro, marker
// or quote inside them is ever read as SQL.
class TKVRSQLParams {
 public:
  struct Item {
    TKVRValue Value;
    Item(const std::string& v) : Value(TKVRValue::Text(v)) {}
    Item(const char* v) : Value(TKVRValue::Text(v)) {}
    Item(int v) : Value(TKVRValue::Int(v)) {}
    Item(std::int64_t v) : Value(TKVRValue::Int(v)) {}
    Item(double v) : Value(TKVRValue::Real(v)) {}
    Item(TKVRValue v) : Value(std::move(v)) {}
  };
  TKVRSQLParams() = default;
  TKVRSQLParams(std::initializer_list<Item> items) {
    FValues.reserve(items.size());
    for (const auto& i : items) FValues.push_back(i.Value);
  }
  void Add(const Item& item) { FValues.push_back(item.Value); }
  bool Empty() const { return FValues.empty(); }
  const std::vector<TKVRValue>& Values() const { return FValues; }

 private:
  std::vector<TKVRValue> FValues;
};

}  // namespace kvr
