// MySQL/MariaDB driver over MariaDB Connector/C. Connects with found-rows
// semantics so that an UPDATE answers the rows it matched.
#include <errmsg.h>
#include <mysql.h>

#include <mysqld_error.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/data/KVR.DBDriver.h"
#include "core/foundation/KVR.Unavailable.h"

namespace kvr {

namespace {

// Shared by every driver object, so the client library is set up once even when several threads
// build their first driver together; mysql_library_init itself must not run concurrently.
std::once_flag gLibraryInit;

// Types not listed, such as VARCHAR and TIME, end as ftString. The blob codes cover text and
// binary columns alike, so the charset number decides between them: 63 gives ftBlob, any other
// ftMemo.
TFieldType MapType(const MYSQL_FIELD& f) {
  switch (f.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONG:
      return TFieldType::ftInteger;
    case MYSQL_TYPE_LONGLONG:
      return TFieldType::ftLargeint;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
      return TFieldType::ftFloat;
    case MYSQL_TYPE_DATE:
      return TFieldType::ftDate;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
      return TFieldType::ftDateTime;
    case MYSQL_TYPE_BIT:
      return TFieldType::ftBoolean;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
      return f.charsetnr == 63 ? TFieldType::ftBlob : TFieldType::ftMemo;
    default:
      return TFieldType::ftString;
  }
}

// The answer travels as the last argument of EKVRDBError, so that a dropped connection can be told
// from a statement the server refused.
bool IsLost(unsigned err) {
  return err == CR_SERVER_GONE_ERROR || err == CR_SERVER_LOST || err == CR_CONNECTION_ERROR;
}

// A refusal for want of room, on the server's side (its connections are all
// taken) or on ours (no descriptor for the socket, no memory): the session
// waits and tries again, nothing is wrong with it.
bool IsFull(unsigned err, int sysErr) {
  // These codes mean want of room by themselves. The socket and host codes below also cover an
  // ordinary failure to connect, so they count only when errno names a resource shortage too.
  if (err == ER_CON_COUNT_ERROR || err == ER_TOO_MANY_USER_CONNECTIONS || err == CR_OUT_OF_MEMORY) return true;
  return (err == CR_SOCKET_CREATE_ERROR || err == CR_IPSOCK_ERROR || err == CR_CONN_HOST_ERROR ||
          err == CR_CONNECTION_ERROR) &&
         KVRResourceErrno(sysErr);
}

// The Base fields come from the original names, not the aliases: for SELECT a AS b the Name is b
// and the BaseColumn is a. A computed column has no origin and leaves them empty.
void Describe(const MYSQL_FIELD* fields, unsigned n, std::vector<TKVRDBColumn>& columns) {
  columns.resize(n);
  for (unsigned i = 0; i < n; ++i) {
    auto& c = columns[i];
    c.Name.assign(fields[i].name, fields[i].name_length);
    c.BaseTable.assign(fields[i].org_table, fields[i].org_table_length);
    c.BaseColumn.assign(fields[i].org_name, fields[i].org_name_length);
    c.BaseSchema.assign(fields[i].db, fields[i].db_length);
    c.Type = MapType(fields[i]);
    // The server gives the length in bytes and utf8mb4 counts four to a character, so a
    // VARCHAR(50) reports 200 and gets Size 50.
    c.Size = static_cast<int>(fields[i].length / 4);
  }
}

// A cell in the text form the server sends; whole numbers as numbers.
TKVRValue Cell(TFieldType type, const char* data, unsigned long length) {
  if (type == TFieldType::ftInteger || type == TFieldType::ftLargeint)
    return TKVRValue::Int(std::strtoll(std::string(data, length).c_str(), nullptr, 10));
  // Everything else stays text. A DECIMAL of 12.30 keeps its exact digits this way, although
  // MapType calls its column ftFloat.
  TKVRValue v;
  v.kind = TKVRValue::Kind::Text;
  v.s.assign(data, length);
  return v;
}

// The values of a prepared statement's placeholders, with the storage the
// client library reads them from.
struct TParamBinds {
  // Each bind holds a pointer into one of the three vectors below. They get their full size in the
  // constructor and must not grow after it, and the object must outlive mysql_stmt_execute. A copy
  // would still point into the object it was copied from.
  std::vector<MYSQL_BIND> binds;
  std::vector<std::string> texts;
  std::vector<long long> ints;
  std::vector<double> reals;

  explicit TParamBinds(const std::vector<TKVRValue>& params)
      : binds(params.size()), texts(params.size()), ints(params.size()), reals(params.size()) {
    for (std::size_t i = 0; i < params.size(); ++i) {
      // Zeroed first because the library reads every member, and the cases below fill only those
      // their type needs.
      std::memset(&binds[i], 0, sizeof(MYSQL_BIND));
      const auto& v = params[i];
      switch (v.kind) {
        case TKVRValue::Kind::Null:
          binds[i].buffer_type = MYSQL_TYPE_NULL;
          break;
        // For the values 7 and "ab", ints[0] holds 7 and binds[0] points at it, while texts[1]
        // holds "ab" and binds[1] points at its characters with a buffer_length of 2. The unused
        // slots keep the indexes equal.
        case TKVRValue::Kind::Integer:
          ints[i] = v.i;
          binds[i].buffer_type = MYSQL_TYPE_LONGLONG;
          binds[i].buffer = &ints[i];
          break;
        case TKVRValue::Kind::Float:
          reals[i] = v.f;
          binds[i].buffer_type = MYSQL_TYPE_DOUBLE;
          binds[i].buffer = &reals[i];
          break;
        case TKVRValue::Kind::Text:
          texts[i] = v.s;
          binds[i].buffer_type = MYSQL_TYPE_STRING;
          binds[i].buffer = texts[i].data();
          binds[i].buffer_length = texts[i].size();
          break;
      }
    }
  }
};

// Owns a statement handle and closes it on scope exit, also when StmtFail throws. A copy would
// close the same handle twice; setting s to null gives up ownership.
struct TStmt {
  MYSQL_STMT* s;
  ~TStmt() {
    if (s) mysql_stmt_close(s);
  }
};

// Runs statements over one owned MySQL handle, FDb. Query and Execute both choose by their values:
// none sends the text as it is, some go through Prepare and TParamBinds. Server refusals leave as
// EKVRDBError, built by Fail from the connection's error or by StmtFail from the statement's.
// Query and Execute do not test FDb, so a successful Connect must come before them.
class TMySQLDriver final : public TKVRDBDriver {
 public:
  TMySQLDriver() {
    std::call_once(gLibraryInit, [] { mysql_library_init(0, nullptr, nullptr); });
  }
  ~TMySQLDriver() override { Disconnect(); }

  void Connect(const TKVRDBConnectionProperties& props, const std::string& password) override {
    // A second Connect drops the earlier handle first, since the next line overwrites the pointer.
    Disconnect();
    FDb = mysql_init(nullptr);
    if (!FDb) throw EKVRUnavailable(kKVRNoMemory);
    unsigned timeout = 10;
    mysql_options(FDb, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_options(FDb, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    my_bool reconnect = 0;  // a reconnect must go through DBConnect (sql_mode)
    mysql_options(FDb, MYSQL_OPT_RECONNECT, &reconnect);
    std::string host = props.Server.empty() ? "localhost" : props.Server;
    const char* socket = nullptr;
    if (!host.empty() && host[0] == '/') {
      socket = host.c_str();
      host = "localhost";
    }
    if (!mysql_real_connect(FDb, host.c_str(), props.UserName.c_str(), password.c_str(),
                            props.Database.empty() ? nullptr : props.Database.c_str(),
                            static_cast<unsigned>(props.Port), socket, CLIENT_FOUND_ROWS)) {
      // Read before any other call, which could overwrite errno; IsFull needs the value the failed
      // connect left.
      const int sysErr = errno;
      const unsigned err = mysql_errno(FDb);
      if (IsFull(err, sysErr)) {
        // FDb is released before each throw, so Connected does not report a handle that never
        // reached the server.
        Disconnect();
        throw EKVRUnavailable(err == CR_OUT_OF_MEMORY ? kKVRNoMemory
                              : KVRResourceErrno(sysErr) ? kKVRNoDescriptors
                                                         : kKVRNoDatabaseConnection);
      }
      // The text is put together before Disconnect, because mysql_error reads it out of the handle
      // that Disconnect frees.
      std::string msg = "cannot connect to MySQL server " + props.Server +
                        (props.Port ? PortSuffix(':', props.Port) : "") + ": " + mysql_error(FDb);
      Disconnect();
      throw EKVRDBError("EMySQLError", msg, true);
    }
  }

  void Disconnect() override {
    if (FDb) mysql_close(FDb);
    FDb = nullptr;
  }

  // Tells only that a handle exists. A connection the server has dropped still counts until
  // Disconnect; StillGood is the call that asks.
  bool Connected() const override { return FDb != nullptr; }

  // A connection that stood idle a while may have been closed by the server
  // (its wait_timeout, a restart): asked once before it serves again.
  bool StillGood(std::chrono::steady_clock::duration idle) override {
    if (!FDb) return false;
    // A pause of 3 seconds is taken on trust and saves the round trip; one of 60 seconds costs a
    // ping. With reconnect switched off, the ping reports a lost session instead of quietly
    // replacing it with a new one.
    if (idle < std::chrono::seconds(5)) return true;
    return mysql_ping(FDb) == 0;
  }

  void Query(const std::string& sql, const std::vector<TKVRValue>& params,
             TKVRDBResult& out) override {
    out.Columns.clear();
    out.Rows.clear();
    if (!params.empty()) return QueryBound(sql, params, out);
    Check(mysql_real_query(FDb, sql.data(), sql.size()));
    // Null has two meanings, told apart by the field count: zero is a statement that yields no
    // rows, such as an UPDATE, and anything else is a result that could not be read.
    MYSQL_RES* res = mysql_store_result(FDb);
    if (!res) {
      if (mysql_field_count(FDb) != 0) Fail();
      return;
    }
    unsigned n = mysql_num_fields(res);
    Describe(mysql_fetch_fields(res), n, out.Columns);
    out.Rows.reserve(mysql_num_rows(res));
    while (MYSQL_ROW r = mysql_fetch_row(res)) {
      // The lengths are needed because a cell may hold zero bytes, and they belong to the current
      // row only, so they are asked for after each fetch.
      unsigned long* lens = mysql_fetch_lengths(res);
      std::vector<TKVRValue> row(n);
      for (unsigned i = 0; i < n; ++i)
        if (r[i]) row[i] = Cell(out.Columns[i].Type, r[i], lens[i]);
      out.Rows.push_back(std::move(row));
    }
    mysql_free_result(res);
    // A CALL can answer with more than one result. The first is kept; the others must still be
    // read off, or the next statement on this connection fails as out of sync.
    while (mysql_more_results(FDb) && mysql_next_result(FDb) == 0) {
      if (MYSQL_RES* extra = mysql_store_result(FDb)) mysql_free_result(extra);
    }
  }

  std::int64_t Execute(const std::string& sql, const std::vector<TKVRValue>& params) override {
    if (params.empty()) {
      Check(mysql_real_query(FDb, sql.data(), sql.size()));
      // Taken before the results are read off, since each further result replaces the count. For a
      // SELECT the library has -1 at this point, which is returned as 0.
      std::int64_t n = static_cast<std::int64_t>(mysql_affected_rows(FDb));
      if (MYSQL_RES* res = mysql_store_result(FDb)) mysql_free_result(res);
      while (mysql_more_results(FDb) && mysql_next_result(FDb) == 0)
        if (MYSQL_RES* extra = mysql_store_result(FDb)) mysql_free_result(extra);
      return n == -1 ? 0 : n;
    }
    TStmt st{Prepare(sql, params.size())};
    TParamBinds binds(params);
    // The library reads the values through these pointers at execute, so binds has to stay alive
    // until then.
    if (mysql_stmt_bind_param(st.s, binds.binds.data())) StmtFail(st.s);
    if (mysql_stmt_execute(st.s)) StmtFail(st.s);
    auto n = static_cast<std::int64_t>(mysql_stmt_affected_rows(st.s));
    return n < 0 ? 0 : n;
  }

  std::string QuoteIdentifier(const std::string& name) const override {
    std::string s = "`";
    // A backtick inside the name is doubled so that it cannot end the quoting: a three-character
    // name with one backtick in it comes out six characters long.
    for (char c : name) s += c == '`' ? std::string("``") : std::string(1, c);
    return s + "`";
  }

  void CreateDatabase(const std::string& name) override {
    // A name that fails the check is refused before any SQL is built. For a database that already
    // exists the statement does nothing.
    if (!IsSafeSQLIdentifier(name))
      throw EKVRDBError("EMySQLError", "invalid database name \"" + name + "\"");
    Execute("CREATE DATABASE IF NOT EXISTS " + QuoteIdentifier(name) + " CHARACTER SET utf8mb4",
            {});
  }

  std::string ClassName() const override { return "EMySQLError"; }

 protected:
  bool InTransaction() const override {
    // The flag comes from the status the server sent with its last reply, so this costs no round
    // trip. Without a handle, or when the status cannot be read, the answer is false.
    unsigned int status = 0;
    if (!FDb || mariadb_get_infov(FDb, MARIADB_CONNECTION_SERVER_STATUS, &status)) return false;
    return (status & SERVER_STATUS_IN_TRANS) != 0;
  }
  std::string BeginSQL() const override { return "START TRANSACTION"; }

 private:
  MYSQL_STMT* Prepare(const std::string& sql, std::size_t paramCount) {
    MYSQL_STMT* st = mysql_stmt_init(FDb);
    if (!st) Fail();
    // Closes the statement if one of the checks below throws. Clearing guard.s at the end hands
    // the handle to the caller, who has to close it.
    TStmt guard{st};
    if (mysql_stmt_prepare(st, sql.data(), sql.size())) StmtFail(st);
    // mysql_stmt_bind_param takes no count and reads one bind per placeholder, so fewer values
    // than placeholders would make it read past the array.
    if (mysql_stmt_param_count(st) != paramCount)
      throw EKVRDBError("EMySQLError", "parameter count does not match the statement");
    guard.s = nullptr;
    return st;
  }

  // A statement with rows and bound values runs prepared; every column is
  // fetched in the text form the plain protocol gives, so both roads answer
  // the same cells.
  void QueryBound(const std::string& sql, const std::vector<TKVRValue>& params, TKVRDBResult& out) {
    TStmt st{Prepare(sql, params.size())};
    TParamBinds binds(params);
    if (mysql_stmt_bind_param(st.s, binds.binds.data())) StmtFail(st.s);
    if (mysql_stmt_execute(st.s)) StmtFail(st.s);
    MYSQL_RES* meta = mysql_stmt_result_metadata(st.s);
    // As in Query, no metadata and no fields means a statement without rows, which leaves the
    // result empty.
    if (!meta) {
      if (mysql_stmt_field_count(st.s) != 0) StmtFail(st.s);
      return;
    }
    // Frees the metadata on every way out, including the throws of StmtFail further down.
    struct MetaFin {
      MYSQL_RES* r;
      ~MetaFin() { mysql_free_result(r); }
    } metaFin{meta};
    // Brings all rows to the client, which is what makes the row count known for the reserve
    // below.
    if (mysql_stmt_store_result(st.s)) StmtFail(st.s);
    const unsigned n = mysql_num_fields(meta);
    Describe(mysql_fetch_fields(meta), n, out.Columns);
    std::vector<MYSQL_BIND> cols(n);
    // Every column starts with 256 bytes, enough for ordinary cells; the few longer ones are
    // fetched a second time rather than sizing each buffer for the largest value.
    std::vector<std::vector<char>> bufs(n, std::vector<char>(256));
    std::vector<unsigned long> lens(n);
    std::vector<my_bool> nulls(n);
    for (unsigned i = 0; i < n; ++i) {
      std::memset(&cols[i], 0, sizeof(MYSQL_BIND));
      // Asking for strings makes the library convert numbers and dates to text, which is the form
      // Cell expects.
      cols[i].buffer_type = MYSQL_TYPE_STRING;
      cols[i].buffer = bufs[i].data();
      cols[i].buffer_length = bufs[i].size();
      // Receives the full length of the value even when the buffer cut it short, which is how the
      // loop below notices a long cell.
      cols[i].length = &lens[i];
      cols[i].is_null = &nulls[i];
    }
    if (mysql_stmt_bind_result(st.s, cols.data())) StmtFail(st.s);
    out.Rows.reserve(mysql_stmt_num_rows(st.s));
    for (;;) {
      const int rc = mysql_stmt_fetch(st.s);
      if (rc == MYSQL_NO_DATA) break;
      // Only 1 is an error. MYSQL_DATA_TRUNCATED passes through on purpose, since long cells are
      // completed below.
      if (rc == 1) StmtFail(st.s);
      std::vector<TKVRValue> row(n);
      for (unsigned i = 0; i < n; ++i) {
        if (nulls[i]) continue;
        if (lens[i] <= bufs[i].size()) {
          row[i] = Cell(out.Columns[i].Type, bufs[i].data(), lens[i]);
          continue;
        }
        // Longer than its buffer: fetched again whole.
        std::vector<char> whole(lens[i]);
        MYSQL_BIND b;
        std::memset(&b, 0, sizeof b);
        b.buffer_type = MYSQL_TYPE_STRING;
        b.buffer = whole.data();
        b.buffer_length = whole.size();
        unsigned long got = 0;
        b.length = &got;
        if (mysql_stmt_fetch_column(st.s, &b, i, 0)) StmtFail(st.s);
        row[i] =
            Cell(out.Columns[i].Type, whole.data(), std::min<unsigned long>(got, whole.size()));
      }
      out.Rows.push_back(std::move(row));
    }
  }

  void Check(int rc) {
    if (rc) Fail();
  }
  // The message is a hash sign, the five-character SQLSTATE and the server's text with nothing
  // between them, as in #42S02Table 'a.b' doesn't exist.
  [[noreturn]] void Fail() {
    unsigned err = mysql_errno(FDb);
    std::string msg = "#";
    msg += mysql_sqlstate(FDb);
    msg += mysql_error(FDb);
    throw EKVRDBError("EMySQLError", msg, IsLost(err));
  }
  // Errors of a prepared statement are kept on its own handle, so they are read there, before
  // unwinding lets TStmt close it.
  [[noreturn]] void StmtFail(MYSQL_STMT* st) {
    unsigned err = mysql_stmt_errno(st);
    std::string msg = "#";
    msg += mysql_stmt_sqlstate(st);
    msg += mysql_stmt_error(st);
    throw EKVRDBError("EMySQLError", msg, IsLost(err));
  }

  // Owned; null means not connected. Only Connect and Disconnect change it.
  MYSQL* FDb = nullptr;
};

}  // namespace

std::unique_ptr<TKVRDBDriver> CreateMySQLDriver() { return std::make_unique<TMySQLDriver>(); }

}  // namespace kvr
