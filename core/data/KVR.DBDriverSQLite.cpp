// SQLite driver: the embedded default. Each database is a file "<name>.db" in
// the data folder, attached on demand under its name so that qualified names
// (ent1."items") work; text compares as MySQL's default collation does.
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <list>
#include <map>
#include <unordered_map>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.SQLiteExactSum.h"
#include "core/foundation/KVR.Unavailable.h"

namespace kvr {

namespace fs = std::filesystem;

namespace {

// SQLite's default limit of attached databases (SQLITE_MAX_ATTACHED).
constexpr int kMaxAttached = 10;
// Statements kept compiled per connection: a business write runs the same
// few statements once per row, and a form's refresh opens one statement per
// lookup (some fifty for a document): a least-recently-used cache smaller
// than the statements of one round compiles every one of them again.
constexpr std::size_t kCachedStatements = 128;

std::string LowerAscii(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Folds ASCII and the Latin-1 letters of UTF-8 (C3 80..9E -> C3 A0..BE).
int CollateCI(void*, int n1, const void* p1, int n2, const void* p2) {
  auto* a = static_cast<const unsigned char*>(p1);
  auto* b = static_cast<const unsigned char*>(p2);
  while (n1 > 0 && a[n1 - 1] == ' ') --n1;  // trailing blanks do not count
  while (n2 > 0 && b[n2 - 1] == ' ') --n2;
  int i = 0, j = 0;
  while (i < n1 && j < n2) {
    unsigned x = a[i], y = b[j];
    if (x == y && x < 0x80) {
      ++i;
      ++j;
      continue;
    }
    // ASCII by hand, not through the locale: every index step compares.
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x == 0xC3 && y == 0xC3 && i + 1 < n1 && j + 1 < n2) {
      unsigned x2 = a[i + 1], y2 = b[j + 1];
      if (x2 >= 0x80 && x2 <= 0x9E && x2 != 0x97) x2 += 0x20;
      if (y2 >= 0x80 && y2 <= 0x9E && y2 != 0x97) y2 += 0x20;
      if (x2 != y2) return x2 < y2 ? -1 : 1;
      i += 2;
      j += 2;
      continue;
    }
    if (x != y) return x < y ? -1 : 1;
    ++i;
    ++j;
  }
  return (n1 - i) - (n2 - j) < 0 ? -1 : ((n1 - i) - (n2 - j) > 0 ? 1 : 0);
}

std::string LocalNow(const char* fmt) {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, fmt, &tm);
  return buf;
}

void FnNow(sqlite3_context* ctx, int, sqlite3_value**) {
  std::string s = LocalNow("%Y-%m-%d %H:%M:%S");
  sqlite3_result_text(ctx, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}
void FnCurDate(sqlite3_context* ctx, int, sqlite3_value**) {
  std::string s = LocalNow("%Y-%m-%d");
  sqlite3_result_text(ctx, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}
void FnCurTime(sqlite3_context* ctx, int, sqlite3_value**) {
  std::string s = LocalNow("%H:%M:%S");
  sqlite3_result_text(ctx, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}
// CONCAT: null when any argument is null, as on MySQL.
void FnConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  std::string s;
  for (int i = 0; i < argc; ++i) {
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
      sqlite3_result_null(ctx);
      return;
    }
    auto* t = sqlite3_value_text(argv[i]);
    s.append(reinterpret_cast<const char*>(t), sqlite3_value_bytes(argv[i]));
  }
  sqlite3_result_text(ctx, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}
void FnConcatWs(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (argc < 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  std::string sep(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                  sqlite3_value_bytes(argv[0]));
  std::string s;
  bool first = true;
  for (int i = 1; i < argc; ++i) {
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL) continue;
    if (!first) s += sep;
    first = false;
    s.append(reinterpret_cast<const char*>(sqlite3_value_text(argv[i])),
             sqlite3_value_bytes(argv[i]));
  }
  sqlite3_result_text(ctx, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}
void FnIf(sqlite3_context* ctx, int, sqlite3_value** argv) {
  bool cond = sqlite3_value_type(argv[0]) != SQLITE_NULL && sqlite3_value_double(argv[0]) != 0.0;
  sqlite3_result_value(ctx, argv[cond ? 1 : 2]);
}
void FnDatePart(sqlite3_context* ctx, int, sqlite3_value** argv, int from, int len) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  std::string s(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                sqlite3_value_bytes(argv[0]));
  if (static_cast<int>(s.size()) < from + len) {
    sqlite3_result_null(ctx);
    return;
  }
  sqlite3_result_int(ctx, std::atoi(s.substr(from, len).c_str()));
}
void FnYear(sqlite3_context* c, int n, sqlite3_value** v) { FnDatePart(c, n, v, 0, 4); }
void FnMonth(sqlite3_context* c, int n, sqlite3_value** v) { FnDatePart(c, n, v, 5, 2); }
void FnDay(sqlite3_context* c, int n, sqlite3_value** v) { FnDatePart(c, n, v, 8, 2); }
void FnUpper(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  std::string s(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                sqlite3_value_bytes(argv[0]));
  for (auto& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  sqlite3_result_text(ctx, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}
void FnLower(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  std::string s(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                sqlite3_value_bytes(argv[0]));
  sqlite3_result_text(ctx, LowerAscii(s).c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

TFieldType TypeFromDecl(const char* decl) {
  if (!decl) return TFieldType::ftUnknown;
  std::string d = LowerAscii(decl);
  if (d.find("int") != std::string::npos)
    return d.find("big") != std::string::npos ? TFieldType::ftLargeint : TFieldType::ftInteger;
  if (d.find("datetime") != std::string::npos || d.find("timestamp") != std::string::npos)
    return TFieldType::ftDateTime;
  if (d.find("date") != std::string::npos) return TFieldType::ftDate;
  if (d.find("blob") != std::string::npos) return TFieldType::ftBlob;
  if (d.find("text") != std::string::npos || d.find("clob") != std::string::npos)
    return TFieldType::ftMemo;
  if (d.find("char") != std::string::npos) return TFieldType::ftString;
  if (d.find("real") != std::string::npos || d.find("floa") != std::string::npos ||
      d.find("doub") != std::string::npos || d.find("dec") != std::string::npos ||
      d.find("num") != std::string::npos)
    return TFieldType::ftFloat;
  if (d.find("bool") != std::string::npos || d.find("bit") != std::string::npos)
    return TFieldType::ftBoolean;
  return TFieldType::ftString;
}

int SizeFromDecl(const char* decl) {
  if (!decl) return 0;
  const char* p = std::strchr(decl, '(');
  return p ? std::atoi(p + 1) : 0;
}

class TSQLiteDriver final : public TKVRDBDriver {
 public:
  ~TSQLiteDriver() override { Disconnect(); }

  void Connect(const TKVRDBConnectionProperties& props, const std::string&) override {
    Disconnect();
    fs::path folder = props.Server.empty() ? fs::path("data") : fs::path(props.Server);
    std::error_code ec;
    if (folder.has_extension() && !fs::is_directory(folder, ec)) folder = folder.parent_path();
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec))
      throw EKVRDBError("ESQLiteError",
                        "SQLite data folder " + folder.string() + " cannot be created", true);
    FFolder = folder;
    if (sqlite3_open_v2(":memory:", &FDb,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
      std::string msg = FDb ? sqlite3_errmsg(FDb) : "out of memory";
      const bool noMemory = !FDb || sqlite3_errcode(FDb) == SQLITE_NOMEM;
      Disconnect();
      if (noMemory) throw EKVRUnavailable(kKVRNoMemory);
      throw EKVRDBError("ESQLiteError", msg, true);
    }
    sqlite3_busy_timeout(FDb, 15000);
    sqlite3_create_collation(FDb, "KVR_CI", SQLITE_UTF8, nullptr, CollateCI);
    auto fn = [&](const char* name, int n, void (*f)(sqlite3_context*, int, sqlite3_value**)) {
      sqlite3_create_function(FDb, name, n, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, f, nullptr,
                              nullptr);
    };
    sqlite3_create_function(FDb, "NOW", 0, SQLITE_UTF8, nullptr, FnNow, nullptr, nullptr);
    sqlite3_create_function(FDb, "SYSDATE", 0, SQLITE_UTF8, nullptr, FnNow, nullptr, nullptr);
    sqlite3_create_function(FDb, "CURDATE", 0, SQLITE_UTF8, nullptr, FnCurDate, nullptr, nullptr);
    sqlite3_create_function(FDb, "CURTIME", 0, SQLITE_UTF8, nullptr, FnCurTime, nullptr, nullptr);
    fn("CONCAT", -1, FnConcat);
    fn("CONCAT_WS", -1, FnConcatWs);
    fn("IF", 3, FnIf);
    fn("YEAR", 1, FnYear);
    fn("MONTH", 1, FnMonth);
    fn("DAY", 1, FnDay);
    fn("UCASE", 1, FnUpper);
    fn("LCASE", 1, FnLower);
    // Sums of decimal columns as exact as the servers'.
    RegisterSQLiteExactSum(FDb);
  }

  void Disconnect() override {
    ForgetStatements();
    if (FDb) sqlite3_close_v2(FDb);
    FDb = nullptr;
    FAttached.clear();
    FUnsettled.clear();
    FFileIds.clear();
  }

  bool Connected() const override { return FDb != nullptr; }

  // A pooled connection keeps its files attached: it serves again only while
  // each is still the file of its name (not removed, nor made anew since).
  bool StillGood(std::chrono::steady_clock::duration) override {
    if (!FDb) return false;
    for (const auto& [key, id] : FFileIds) {
      struct stat st {};
      if (::stat((FFolder / (key + ".db")).c_str(), &st) != 0 || st.st_dev != id.first || st.st_ino != id.second)
        return false;
    }
    return true;
  }

  void Query(const std::string& sql, const std::vector<TKVRValue>& params,
             TKVRDBResult& out) override {
    TStatement st = Statement(sql, true);
    if (!st) throw EKVRDBError("ESQLiteError", "empty statement");
    Bind(st, params);
    // The first step before the columns are read: a kept statement whose
    // tables changed is compiled again there, with its new columns.
    int rc = sqlite3_step(st);
    const int n = sqlite3_column_count(st);
    out.Columns.clear();
    out.Rows.clear();
    out.KeptColumns.reset();
    // A kept statement's columns are read once, and again only once SQLite
    // has compiled it anew.
    TCachedStatement* kept = st.Kept();
    const int compiled = kept ? sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0) : -1;
    if (kept && kept->ColumnsCompiled == compiled && kept->Columns &&
        static_cast<int>(kept->Columns->size()) == n) {
      // Columns typed by their declarations need no row: the caller that
      // only reads them shares the kept set.
      if (out.MayShareColumns && kept->Typed)
        out.KeptColumns = kept->Columns;
      else
        out.Columns = *kept->Columns;
    } else {
      out.Columns.resize(n);
      for (int i = 0; i < n; ++i) {
        auto& c = out.Columns[i];
        c.Name = sqlite3_column_name(st, i);
        const char* decl = sqlite3_column_decltype(st, i);
        c.Type = TypeFromDecl(decl);
        c.Size = SizeFromDecl(decl);
        if (const char* t = sqlite3_column_table_name(st, i)) c.BaseTable = t;
        if (const char* o = sqlite3_column_origin_name(st, i)) c.BaseColumn = o;
        if (const char* d = sqlite3_column_database_name(st, i)) c.BaseSchema = d;
      }
      if (kept) {
        kept->Columns = std::make_shared<const std::vector<TKVRDBColumn>>(out.Columns);
        kept->ColumnsCompiled = compiled;
        kept->Typed = std::none_of(out.Columns.begin(), out.Columns.end(),
                                   [](const TKVRDBColumn& c) { return c.Type == TFieldType::ftUnknown; });
      }
    }
    bool typed = false;
    for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) {
      std::vector<TKVRValue> row(n);
      for (int i = 0; i < n; ++i) {
        switch (sqlite3_column_type(st, i)) {
          case SQLITE_INTEGER:
            row[i] = TKVRValue::Int(sqlite3_column_int64(st, i));
            break;
          case SQLITE_FLOAT:
            row[i] = TKVRValue::Real(sqlite3_column_double(st, i));
            break;
          case SQLITE_NULL:
            break;
          default: {
            const void* p = sqlite3_column_blob(st, i);
            int len = sqlite3_column_bytes(st, i);
            row[i].kind = TKVRValue::Kind::Text;
            if (p) row[i].s.assign(static_cast<const char*>(p), static_cast<std::size_t>(len));
          }
        }
      }
      if (!typed) {
        // Expressions carry no declared type: take the first row's (a
        // shared set has none of them).
        for (int i = 0; i < static_cast<int>(out.Columns.size()); ++i)
          if (out.Columns[i].Type == TFieldType::ftUnknown)
            out.Columns[i].Type = row[i].kind == TKVRValue::Kind::Integer ? TFieldType::ftLargeint
                                  : row[i].kind == TKVRValue::Kind::Float ? TFieldType::ftFloat
                                                                          : TFieldType::ftString;
        typed = true;
      }
      out.Rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) Fail();
    for (auto& c : out.Columns)
      if (c.Type == TFieldType::ftUnknown) c.Type = TFieldType::ftString;
    Settle();
  }

  std::int64_t Execute(const std::string& sql, const std::vector<TKVRValue>& params) override {
    if (TStatement st = Statement(sql); st.Cached()) {
      Bind(st, params);
      int rc;
      while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      }
      if (rc != SQLITE_DONE) Fail();
      const std::int64_t changes = sqlite3_changes(FDb);
      Settle();
      return changes;
    }
    std::string text = Prepare(sql);
    const char* tail = text.c_str();
    std::int64_t changes = 0;
    bool first = true;
    while (tail && *tail) {
      sqlite3_stmt* st = nullptr;
      const char* next = nullptr;
      if (sqlite3_prepare_v2(FDb, tail, -1, &st, &next) != SQLITE_OK) Fail();
      tail = next;
      if (!st) continue;  // blanks or a comment
      struct Fin {
        sqlite3_stmt* s;
        ~Fin() { sqlite3_finalize(s); }
      } fin{st};
      if (first) Bind(st, params);
      first = false;
      int rc;
      while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      }
      if (rc != SQLITE_DONE) Fail();
      changes = sqlite3_changes(FDb);
    }
    Settle();
    return changes;
  }

  std::string QuoteIdentifier(const std::string& name) const override {
    std::string s = "\"";
    for (char c : name) s += c == '"' ? std::string("\"\"") : std::string(1, c);
    return s + "\"";
  }

  void CreateDatabase(const std::string& name) override {
    if (!IsSafeSQLIdentifier(name))
      throw EKVRDBError("ESQLiteError", "invalid database name \"" + name + "\"");
    Attach(name, true);
  }

  std::string ClassName() const override { return "ESQLiteError"; }

 protected:
  bool InTransaction() const override { return FDb && !sqlite3_get_autocommit(FDb); }
  // Takes the write lock at once, so that two writers wait instead of deadlocking.
  std::string BeginSQL() const override { return "BEGIN IMMEDIATE"; }

 private:
  [[noreturn]] void Fail() {
    FailFull(sqlite3_errcode(FDb));
    throw EKVRDBError("ESQLiteError", sqlite3_errmsg(FDb));
  }
  // A file that cannot be opened or read for want of a descriptor or of
  // memory: the process is full, the statement is not at fault.
  void FailFull(int rc) {
    if (rc == SQLITE_NOMEM) throw EKVRUnavailable(kKVRNoMemory);
    if (rc == SQLITE_CANTOPEN || rc == SQLITE_IOERR) {
      const int sys = sqlite3_system_errno(FDb);
      if (KVRResourceErrno(sys)) throw EKVRUnavailable(sys == ENOMEM ? kKVRNoMemory : kKVRNoDescriptors);
    }
  }

  // A compiled statement of the cache, reset when the caller is done with it
  // (a statement left mid-way would hold its read lock), or one compiled for
  // this call alone and finalized then.
  struct TCachedStatement;
  class TStatement {
   public:
    TStatement(sqlite3_stmt* st, bool cached, TCachedStatement* kept = nullptr)
        : FStmt(st), FCached(cached), FKept(kept) {}
    TStatement(TStatement&& o) noexcept : FStmt(o.FStmt), FCached(o.FCached), FKept(o.FKept) {
      o.FStmt = nullptr;
    }
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;
    ~TStatement() {
      if (!FStmt) return;
      if (FCached) {
        sqlite3_reset(FStmt);
        sqlite3_clear_bindings(FStmt);
      } else {
        sqlite3_finalize(FStmt);
      }
    }
    operator sqlite3_stmt*() const { return FStmt; }
    explicit operator bool() const { return FStmt != nullptr; }
    bool Cached() const { return FCached; }
    // The cache's entry of the statement; null for one compiled for this call.
    TCachedStatement* Kept() const { return FKept; }

   private:
    sqlite3_stmt* FStmt;
    bool FCached;
    TCachedStatement* FKept;
  };

  struct TCachedStatement {
    std::string Key;
    std::vector<std::string> Databases;  // the databases it names, attached before each run
    sqlite3_stmt* Stmt = nullptr;
    // The result's columns as last read, before any row gave a type, and how
    // many times SQLite had compiled the statement anew by then (-1: unread).
    std::shared_ptr<const std::vector<TKVRDBColumn>> Columns;
    int ColumnsCompiled = -1;
    bool Typed = false;  // every column has its type from its declaration
  };

  // The statement of one SQL text: from the cache, or compiled and kept
  // there when the text is one statement. Of a text of several statements a
  // query runs the first (compiled for this call alone), and Execute gets a
  // null statement and runs them one by one.
  TStatement Statement(const std::string& sql, bool firstOnly = false) {
    if (!FDb) throw EKVRDBError("ESQLiteError", "not connected", true);
    if (auto it = FCacheIndex.find(sql); it != FCacheIndex.end()) {
      FCache.splice(FCache.begin(), FCache, it->second);
      for (auto& d : it->second->Databases) Attach(d, false, &it->second->Databases);
      // An attach may have detached and so forgotten every statement.
      if (auto again = FCacheIndex.find(sql); again != FCacheIndex.end())
        return TStatement(again->second->Stmt, true, &*again->second);
    }
    std::vector<std::string> databases;
    std::string text = Prepare(sql, &databases);
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v3(FDb, text.c_str(), static_cast<int>(text.size()),
                           SQLITE_PREPARE_PERSISTENT, &st, &tail) != SQLITE_OK)
      Fail();
    if (tail && std::strspn(tail, " \t\r\n;") != std::strlen(tail)) {
      if (firstOnly) return TStatement(st, false);
      sqlite3_finalize(st);
      return TStatement(nullptr, false);
    }
    if (!st) return TStatement(nullptr, false);
    if (FCache.size() >= kCachedStatements) {
      FCacheIndex.erase(FCache.back().Key);
      sqlite3_finalize(FCache.back().Stmt);
      FCache.pop_back();
    }
    FCache.push_front({sql, std::move(databases), st, {}, -1});
    FCacheIndex[sql] = FCache.begin();
    return TStatement(st, true, &FCache.front());
  }

  void ForgetStatements() {
    for (auto& c : FCache) sqlite3_finalize(c.Stmt);
    FCache.clear();
    FCacheIndex.clear();
  }

  // The settings of a database attached inside a transaction, given as soon
  // as no transaction is open: after each statement, which may have ended one.
  void Settle() {
    if (FUnsettled.empty() || !sqlite3_get_autocommit(FDb)) return;
    std::vector<std::string> pending;
    pending.swap(FUnsettled);
    for (auto& key : pending)
      if (std::find(FAttached.begin(), FAttached.end(), key) != FAttached.end()) Settings(key);
  }
  void Settings(const std::string& key) {
    Exec("PRAGMA " + QuoteIdentifier(key) + ".journal_mode=WAL");
    Exec("PRAGMA " + QuoteIdentifier(key) + ".synchronous=NORMAL");
  }

  sqlite3_stmt* Compile(const std::string& text) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(FDb, text.c_str(), static_cast<int>(text.size()), &st, nullptr) !=
        SQLITE_OK)
      Fail();
    if (!st) throw EKVRDBError("ESQLiteError", "empty statement");
    return st;
  }

  void Bind(sqlite3_stmt* st, const std::vector<TKVRValue>& params) {
    // SQLite would take a missing value as null; the other servers refuse it.
    if (sqlite3_bind_parameter_count(st) != static_cast<int>(params.size()))
      throw EKVRDBError("ESQLiteError", "parameter count does not match the statement");
    for (std::size_t i = 0; i < params.size(); ++i) {
      const auto& v = params[i];
      int idx = static_cast<int>(i + 1), rc = SQLITE_OK;
      switch (v.kind) {
        case TKVRValue::Kind::Null:
          rc = sqlite3_bind_null(st, idx);
          break;
        case TKVRValue::Kind::Integer:
          rc = sqlite3_bind_int64(st, idx, v.i);
          break;
        case TKVRValue::Kind::Float:
          rc = sqlite3_bind_double(st, idx, v.f);
          break;
        case TKVRValue::Kind::Text:
          // The values outlive the run: a statement is reset and its
          // bindings cleared before the caller's values go.
          rc = sqlite3_bind_text(st, idx, v.s.data(), static_cast<int>(v.s.size()),
                                 SQLITE_STATIC);
          break;
      }
      if (rc != SQLITE_OK) Fail();
    }
  }

  // Attaches the databases a statement names and turns MySQL-only words into
  // SQLite's; the databases it attached or found attached go to `named`.
  std::string Prepare(const std::string& sql, std::vector<std::string>* named = nullptr) {
    if (!FDb) throw EKVRDBError("ESQLiteError", "not connected", true);
    {
      std::size_t b = sql.find_first_not_of(" \t\r\n");
      if (b != std::string::npos && LowerAscii(sql.substr(b, 17)) == "start transaction")
        return "BEGIN" + sql.substr(b + 17);
    }
    std::string out;
    out.reserve(sql.size());
    std::vector<std::string> schemas;
    std::size_t i = 0;
    std::string lastIdent;
    bool lastWasIdent = false;
    while (i < sql.size()) {
      char c = sql[i];
      if (c == '\'') {
        std::size_t b = i++;
        while (i < sql.size()) {
          if (sql[i] == '\'') {
            if (i + 1 < sql.size() && sql[i + 1] == '\'') {
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          ++i;
        }
        out.append(sql, b, i - b);
        lastWasIdent = false;
        continue;
      }
      if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
        auto e = sql.find("*/", i + 2);
        e = e == std::string::npos ? sql.size() : e + 2;
        out.append(sql, i, e - i);
        i = e;
        continue;
      }
      if (c == '"' || c == '`') {
        std::size_t b = i++;
        std::string name;
        while (i < sql.size() && sql[i] != c) name += sql[i++];
        if (i < sql.size()) ++i;
        out.append(sql, b, i - b);
        lastIdent = name;
        lastWasIdent = true;
        continue;
      }
      if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
        std::size_t b = i;
        while (i < sql.size() &&
               (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_'))
          ++i;
        std::string word = sql.substr(b, i - b);
        if (LowerAscii(word) == "distinctrow") {
          out += "DISTINCT";
          lastWasIdent = false;
          continue;
        }
        out += word;
        lastIdent = word;
        lastWasIdent = true;
        continue;
      }
      if (c == '.' && lastWasIdent) {
        // an identifier followed by a dot may name a database
        std::size_t k = i + 1;
        if (k < sql.size() && (std::isalpha(static_cast<unsigned char>(sql[k])) || sql[k] == '_' ||
                               sql[k] == '"' || sql[k] == '`' || sql[k] == '*'))
          schemas.push_back(lastIdent);
      }
      if (!std::isspace(static_cast<unsigned char>(c))) lastWasIdent = false;
      out += c;
      ++i;
    }
    std::vector<std::string> needed;
    for (auto& s : schemas)
      if (IsSafeSQLIdentifier(s) && std::find(needed.begin(), needed.end(), s) == needed.end())
        needed.push_back(s);
    for (auto& s : needed) Attach(s, false, &needed);
    if (named)
      for (auto& s : needed)
        if (std::find(FAttached.begin(), FAttached.end(), LowerAscii(s)) != FAttached.end())
          named->push_back(s);
    return out;
  }

  void Attach(const std::string& name, bool create,
              const std::vector<std::string>* inUse = nullptr) {
    std::string key = LowerAscii(name);
    if (key == "main" || key == "temp") return;
    auto it = std::find(FAttached.begin(), FAttached.end(), key);
    if (it != FAttached.end()) {
      FAttached.splice(FAttached.end(), FAttached, it);  // most recently used last
      return;
    }
    fs::path file = FFolder / (key + ".db");
    std::error_code ec;
    if (!create && !fs::exists(file, ec)) return;  // an alias or a table, not a database
    while (static_cast<int>(FAttached.size()) >= kMaxAttached) {
      // Detach the least recently used database that this statement does not need.
      auto victim = std::find_if(FAttached.begin(), FAttached.end(), [&](const std::string& a) {
        return !inUse || std::none_of(inUse->begin(), inUse->end(),
                                      [&](const std::string& u) { return LowerAscii(u) == a; });
      });
      if (victim == FAttached.end())
        throw EKVRDBError("ESQLiteError", "a statement may name at most " +
                                              std::to_string(kMaxAttached) + " databases");
      // Compiled statements may name it.
      ForgetStatements();
      Exec("DETACH DATABASE " + QuoteIdentifier(*victim));
      FFileIds.erase(*victim);
      FAttached.erase(victim);
    }
    sqlite3_stmt* st = Compile("ATTACH DATABASE ? AS " + QuoteIdentifier(key));
    std::string path = file.string();
    sqlite3_bind_text(st, 1, path.c_str(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) Fail();
    FAttached.push_back(key);
    if (struct stat fst {}; ::stat(path.c_str(), &fst) == 0) FFileIds[key] = {fst.st_dev, fst.st_ino};
    // Neither setting may change inside a transaction, and the first
    // statement naming a database may come inside one: they are given when
    // it ends (until then the file keeps the journal mode it had, and every
    // commit syncs).
    if (sqlite3_get_autocommit(FDb))
      Settings(key);
    else
      FUnsettled.push_back(key);
  }

  void Exec(const std::string& sql) {
    char* err = nullptr;
    if (const int rc = sqlite3_exec(FDb, sql.c_str(), nullptr, nullptr, &err); rc != SQLITE_OK) {
      std::string msg = err ? err : "error";
      sqlite3_free(err);
      FailFull(rc);
      throw EKVRDBError("ESQLiteError", msg);
    }
  }

  sqlite3* FDb = nullptr;
  fs::path FFolder;
  std::list<std::string> FAttached;
  std::map<std::string, std::pair<dev_t, ino_t>> FFileIds;  // the file each attached name opened
  std::vector<std::string> FUnsettled;  // attached inside a transaction, settings still to give
  std::list<TCachedStatement> FCache;   // most recently used first
  std::unordered_map<std::string, std::list<TCachedStatement>::iterator> FCacheIndex;
};

}  // namespace

std::unique_ptr<TKVRDBDriver> CreateSQLiteDriver() { return std::make_unique<TSQLiteDriver>(); }

}  // namespace kvr
