/*
 * Answers the front end's back-end services over HTTP: tokens, passwords, logs, mail written to
 * files, and CFDI validation and insertion. The handler packs each POST into a Request, Dispatch
 * picks the service, and a Reply carries status and body back. Every service but TokenCreate needs
 * a bearer token signed with the configured key. Accounts and companies are read through a pool of
 * data layer connections, while password hashes stay in a separate SQLite file. Start connects the
 * databases and prepares that file before it listens; Stop ends the server before its threads and
 * socket.
 */
#include "standins/BackendStandin.h"

#include <Poco/Base64Decoder.h>
#include <Poco/Net/HTTPRequestHandler.h>
#include <Poco/Net/HTTPRequestHandlerFactory.h>
#include <Poco/Net/HTTPServer.h>
#include <Poco/Net/HTTPServerParams.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/Net/MailMessage.h>
#include <Poco/Net/MailRecipient.h>
#include <Poco/Net/PartSource.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/StringPartSource.h>
#include <Poco/StringTokenizer.h>
#include <Poco/ThreadPool.h>
#include <Poco/URI.h>
#include <Poco/Util/IniFileConfiguration.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/foundation/KVR.JWT.h"
#include "cfdi/complements/cfdi.Complementos.Pagos.h"
#include "cfdi/model/cfdi.Main.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.Base64.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Money.h"
#include "core/session/KVR.RestJson.h"
#include "standins/KVRCfdiRegister.h"
#include "standins/KVRTestCfdi.h"

namespace fs = std::filesystem;
using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

namespace kvr {
namespace {

// ---------------------------------------------------------------------------
// Small helpers

constexpr char kIdAlphabet[] = "0123456789abcdefghijklmnopqrstuvxyz";  // no "w"

// Binary output of OpenSSL's generator: zero bytes may occur, so it needs encoding before it is
// stored as text. A failing source throws, because salts and mailed passwords must not fall back
// on predictable bytes.
std::string RandomBytes(std::size_t ACount) {
  std::string out(ACount, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(ACount)) != 1) {
    throw std::runtime_error("random source failed");
  }
  return out;
}

// Draws twice the bytes still thought necessary and repeats until enough of them survive the
// filter. The alphabet must hold 1 to 256 characters: an empty one would divide by zero, and a
// longer one would give a limit of 0 and a loop without end.
std::string RandomText(std::size_t ALength, const std::string& AAlphabet) {
  std::string out;
  while (out.size() < ALength) {
    for (unsigned char c : RandomBytes(ALength * 2)) {
      // Drop the top values that would bias the choice.
      const unsigned limit = 256 - 256 % AAlphabet.size();
      // With the 35 characters of kIdAlphabet, 256 % 35 is 11 and the limit 245: values 245 to 255
      // are dropped, and each character is left with exactly 7 byte values. Without the filter the
      // first 11 characters would come up more often.
      if (c < limit && out.size() < ALength) out += AAlphabet[c % AAlphabet.size()];
    }
  }
  return out;
}

// No lookup for a clash is made: 35 to the tenth power gives about 2.8 million billion values.
// Serves as the Id of new accounts and as the tail of mail file names.
std::string NewId() { return RandomText(10, kIdAlphabet); }

// CRYPTO_memcmp reads all the bytes wherever the first difference lies, so the time does not
// depend on it. An empty expected value matches nothing, not even an empty input.
bool SameSecret(const std::string& AGiven, const std::string& AExpected) {
  if (AExpected.empty() || AGiven.size() != AExpected.size()) return false;
  return CRYPTO_memcmp(AGiven.data(), AExpected.data(), AGiven.size()) == 0;
}

// Works byte by byte. The cast to unsigned char is needed because tolower is undefined for
// negative char values, which bytes above 127 may be.
std::string Lower(std::string AText) {
  for (char& c : AText) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return AText;
}

std::string Trim(const std::string& AText) {
  const auto begin = AText.find_first_not_of(" \t\r\n");
  // Text of blanks alone gives an empty string, so callers can test for blank input with
  // Trim(x).empty().
  if (begin == std::string::npos) return "";
  const auto end = AText.find_last_not_of(" \t\r\n");
  return AText.substr(begin, end - begin + 1);
}

// A database flag written as 1, "1" or "true".
bool IsSet(const std::optional<std::string>& AValue) {
  // NULL, an empty text and any other number, such as 2, count as not set; -1 counts as set.
  if (!AValue) return false;
  const std::string v = Lower(Trim(*AValue));
  return v == "1" || v == "true" || v == "-1";
}

// Whole seconds of the wall clock since 1970. Token times and the Requested and Expires columns
// use the same unit, so they are compared with this value directly.
std::int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string NowISO() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  // The part of the second that the tm fields cannot hold: 5042 ms % 1000 is 42, printed as .042Z.
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
  std::tm tm{};
  // The reentrant form, since requests run on several threads and gmtime would share one static
  // result between them.
  gmtime_r(&t, &tm);
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                static_cast<int>(ms.count()));
  return buffer;
}

// A member of a request body as text; nullopt when it is absent or not a string.
std::optional<std::string> Member(const json& ABody, const char* AName) {
  auto it = ABody.find(AName);
  if (it == ABody.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}
// Makes absent, non-string and empty members look alike, so callers test for an empty text only. A
// number such as 5 also reads as empty.
std::string MemberOrEmpty(const json& ABody, const char* AName) {
  return Member(ABody, AName).value_or("");
}

// No line breaks in mail header values.
std::string HeaderValue(const std::string& AText) {
  // A line break would end the header and turn the rest of the value into another one. Each CR or
  // LF becomes a space, so a CRLF pair leaves two.
  std::string out;
  for (char c : AText) out += (c == '\r' || c == '\n') ? ' ' : c;
  return out;
}

// ---------------------------------------------------------------------------
// This peer's own password store, a SQLite file of its own.

using Row = std::map<std::string, std::optional<std::string>>;

// One SQLite connection, closed by the destructor. It is opened without SQLite's own mutex, so an
// object must not be used by two threads at once; the methods that need the store each open their
// own. Copying is forbidden because two copies would close the same handle.
class StoreDatabase {
 public:
  StoreDatabase(const std::string& AFileName, bool AReadOnly, bool ACreate = false) {
    int flags = AReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (ACreate) flags |= SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(AFileName.c_str(), &FDb, flags | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
      // SQLite usually hands back a handle even when opening fails. The message belongs to that
      // handle, so it is copied before the close.
      const std::string message = FDb ? sqlite3_errmsg(FDb) : "out of memory";
      sqlite3_close(FDb);
      FDb = nullptr;
      // Only the file name goes into the message, without its folder, because Handle passes
      // exception texts on to the caller.
      throw std::runtime_error("cannot open database " + fs::path(AFileName).filename().string() +
                               ": " + message);
    }
    // Waits up to five seconds for a lock held by another connection; after that the busy error
    // comes out of Query as an exception.
    sqlite3_busy_timeout(FDb, 5000);
  }
  ~StoreDatabase() { sqlite3_close(FDb); }
  StoreDatabase(const StoreDatabase&) = delete;
  StoreDatabase& operator=(const StoreDatabase&) = delete;

  // Runs a single statement to its end and returns its rows keyed by column name. Columns of the
  // same name would overwrite each other, so a join has to give them aliases, as CheckPassword
  // does. Values are bound as text, and the INTEGER columns convert them when they are stored.
  std::vector<Row> Query(const std::string& ASQL, const std::vector<std::string>& AParams = {}) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(FDb, ASQL.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      throw std::runtime_error(std::string("SQL error: ") + sqlite3_errmsg(FDb));
    }
    // Finalizes the statement on every way out, exceptions included; a statement left open would
    // keep sqlite3_close from closing the connection.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(statement, sqlite3_finalize);
    for (std::size_t i = 0; i < AParams.size(); ++i) {
      // SQLite counts parameters from 1, hence i + 1. SQLITE_TRANSIENT makes it take a copy of the
      // bytes.
      sqlite3_bind_text(statement, static_cast<int>(i + 1), AParams[i].c_str(),
                        static_cast<int>(AParams[i].size()), SQLITE_TRANSIENT);
    }
    std::vector<Row> rows;
    for (;;) {
      const int rc = sqlite3_step(statement);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW)
        throw std::runtime_error(std::string("SQL error: ") + sqlite3_errmsg(FDb));
      Row row;
      for (int c = 0; c < sqlite3_column_count(statement); ++c) {
        // The text is fetched before its length, because sqlite3_column_bytes then counts the
        // bytes of that text form. A null pointer stands for SQL NULL and becomes nullopt, which
        // keeps it apart from an empty text.
        const auto* text = sqlite3_column_text(statement, c);
        row[sqlite3_column_name(statement, c)] =
            text ? std::optional<std::string>(
                       std::string(reinterpret_cast<const char*>(text),
                                   static_cast<std::size_t>(sqlite3_column_bytes(statement, c))))
                 : std::nullopt;
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }

  // Goes through Query so that the statement is stepped to completion and errors throw; rows, if
  // there are some, are dropped.
  void Execute(const std::string& ASQL, const std::vector<std::string>& AParams = {}) {
    Query(ASQL, AParams);
  }

 private:
  sqlite3* FDb = nullptr;
};

// A missing column and a NULL both read as empty, so a misspelt column name goes unnoticed here.
std::string Text(const Row& ARow, const std::string& AColumn) {
  auto it = ARow.find(AColumn);
  return it == ARow.end() || !it->second ? std::string() : *it->second;
}

// ---------------------------------------------------------------------------
// Replies

struct Reply {
  // Status and reason travel as a pair: the handler sends both as they are and does not derive one
  // from the other.
  int status = 200;
  std::string reason = "OK";
  std::string body;
  std::string contentType = "application/json; charset=utf-8";
};

Reply Json(const ojson& ABody) {
  return {200, "OK", KVRJSONDump(ABody), "application/json; charset=utf-8"};
}
Reply Value(const std::string& AMember, const std::string& AValue) {
  ojson body = ojson::object();
  body[AMember] = AValue;
  return Json(body);
}
// The message is sent as plain text and not as JSON, so a client has to look at the status before
// it parses the body.
Reply Failure(int AStatus, const std::string& AReason, const std::string& AMessage) {
  return {AStatus, AReason, AMessage, "text/plain; charset=utf-8"};
}
Reply Unauthorized() { return Failure(401, "Unauthorized", "Unauthorized"); }

// What the services see of an HTTP call, copied out by StandinHandler. The service is the URL path
// without its leading slashes, and the peer is the client's address without its port.
struct Request {
  std::string service;
  std::string authorization;
  std::string peer;
  std::string body;
};

}  // namespace

// ---------------------------------------------------------------------------
// Configuration

TBackendStandinConfig TBackendStandinConfig::Load(const std::string& AFileName) {
  if (!fs::exists(AFileName)) throw std::runtime_error("config file not found: " + AFileName);
  Poco::AutoPtr<Poco::Util::IniFileConfiguration> ini(
      new Poco::Util::IniFileConfiguration(AFileName));
  TBackendStandinConfig config;
  // Trims what it reads, so a setting made of blanks counts as empty; required, built on it,
  // therefore refuses a blank value as well as a missing one.
  const auto text = [&](const std::string& AKey, const std::string& ADefault = "") {
    return Trim(ini->getString(AKey, ADefault));
  };
  const auto required = [&](const std::string& AKey) {
    std::string value = text(AKey);
    if (value.empty()) throw std::runtime_error("config setting missing: " + AKey);
    return value;
  };
  // Where a field already has a starting value, that value is passed as the default, so a setting
  // left out of the file changes nothing.
  config.address = text("Server.Address", config.address);
  // Without a setting the port is 0 and the system picks a free one. Port reports the real number
  // once the socket is bound, and Start writes it to PortFile when one is named.
  config.port = static_cast<std::uint16_t>(ini->getUInt("Server.Port", 0));
  config.portFile = text("Server.PortFile");
  config.systemMasterPIN = required("Security.SystemMasterPIN");
  config.userMasterPIN = required("Security.UserMasterPIN");
  config.tokenKey = required("Security.TokenKey");
  config.systemTokenSeconds =
      ini->getInt64("Security.SystemTokenSeconds", config.systemTokenSeconds);
  config.userTokenSeconds = ini->getInt64("Security.UserTokenSeconds", config.userTokenSeconds);
  config.passwordIterations = ini->getInt("Security.PasswordIterations", config.passwordIterations);
  // PBKDF2 needs at least one round. Refusing here stops the start instead of failing at the first
  // sign-in.
  if (config.passwordIterations < 1)
    throw std::runtime_error("PasswordIterations must be positive");
  config.recoveryIntervalSeconds =
      ini->getInt64("Security.RecoveryIntervalSeconds", config.recoveryIntervalSeconds);
  config.recoveredPasswordSeconds =
      ini->getInt64("Security.RecoveredPasswordSeconds", config.recoveredPasswordSeconds);
  // An interval of 0 is allowed and turns the wait between recoveries off. A lifetime below one
  // second is refused, since the mailed password would expire as it was made.
  if (config.recoveryIntervalSeconds < 0 || config.recoveredPasswordSeconds < 1)
    throw std::runtime_error(
        "RecoveryIntervalSeconds must not be negative and RecoveredPasswordSeconds must be positive");
  config.dbIni = required("Paths.DbIni");
  config.storeFile = required("Paths.StoreFile");
  config.logDir = required("Paths.LogDir");
  config.outboxDir = required("Paths.OutboxDir");
  config.mailFrom = text("Mail.From", config.mailFrom);

  // The keys of this section are account names and their values first passwords. An entry without
  // a password is skipped, so that account gets none from here.
  Poco::Util::AbstractConfiguration::Keys keys;
  ini->keys("DemoUsers", keys);
  for (const auto& account : keys) {
    const std::string password = ini->getString("DemoUsers." + account, "");
    if (!password.empty()) config.demoUsers[account] = password;
  }
  // Splits on blanks, commas and semicolons and ignores empty pieces: "a, b;;c" gives three
  // entries. SecurityIPLog compares them as plain text, so an address must be written the way
  // callers send it.
  const auto addresses = [&](const std::string& AKey) {
    std::vector<std::string> list;
    Poco::StringTokenizer tokens(
        text(AKey), " ,;",
        Poco::StringTokenizer::TOK_IGNORE_EMPTY | Poco::StringTokenizer::TOK_TRIM);
    for (const auto& token : tokens) list.push_back(token);
    return list;
  };
  config.blockedAddresses = addresses("IPCheck.Block");
  config.delayedAddresses = addresses("IPCheck.Delay");
  return config;
}

// ---------------------------------------------------------------------------
// The services

struct TBackendStandin::Impl {
  // Holds the settings and all the running state, but opens nothing: connections, store and socket
  // wait for Start. The dummy salt is drawn once for each object.
  explicit Impl(TBackendStandinConfig AConfig)
      : config(std::move(AConfig)), dummySalt(RandomBytes(16)) {}

  TBackendStandinConfig config;
  // What a password is checked against when there is no account to check
  // it with: the same work, so that the time tells nothing.
  const std::string dummySalt;
  std::string global;  // name of the global database
  // Declared in order of dependence. Members are destroyed in reverse, so the server goes before
  // the pool its workers come from, and the pool before the socket.
  std::unique_ptr<Poco::Net::ServerSocket> socket;
  std::unique_ptr<Poco::ThreadPool> threads;
  std::unique_ptr<Poco::Net::HTTPServer> server;
  // Atomic because several requests may write mails at once; it tells apart files made in the same
  // millisecond.
  std::atomic<unsigned> mailCounter{0};
  // Requests are answered side by side: each statement takes a connection
  // of its own from these (the data layer's connections are not shared
  // between threads), and only the log files are written one line at a time.
  std::mutex connectionsLock;
  // Holds only connections that nobody is using. Acquire moves one out to its borrower, who then
  // owns it alone until Release; the list itself is touched only under connectionsLock.
  std::vector<std::unique_ptr<TKVRDatabase0>> idleConnections;
  TKVRDBConnectionProperties connectionProperties;
  std::mutex logLock;

  void ConnectDatabases() {
    if (!fs::exists(config.dbIni)) throw std::runtime_error("db.ini not found: " + config.dbIni);
    connectionProperties.LoadINIFileParams(config.dbIni);
    global = connectionProperties.GlobalDatabase;
    // A database name cannot be bound as a parameter and goes into SQL text unquoted through G, so
    // it is checked once here, before the first statement is built.
    if (!IsSafeSQLIdentifier(global)) {
      throw std::runtime_error("the global database of db.ini is not a plain name");
    }
    Release(Acquire());  // the databases answer before the peer listens
  }

  // The product's data layer on the front end's db.ini: the same provider,
  // files and collations the front end sees.
  std::unique_ptr<TKVRDatabase0> Acquire() {
    {
      // The lock covers only the look into the list. Making a new connection happens after it is
      // let go, so a slow connect does not hold up the other requests.
      std::lock_guard<std::mutex> guard(connectionsLock);
      if (!idleConnections.empty()) {
        auto db = std::move(idleConnections.back());
        idleConnections.pop_back();
        return db;
      }
    }
    auto db = std::make_unique<TKVRDatabase0>();
    db->DBConnectionProperties = connectionProperties;
    db->DBConnect();
    return db;
  }
  void Release(std::unique_ptr<TKVRDatabase0> ADb) {
    std::lock_guard<std::mutex> guard(connectionsLock);
    // At most 64 idle connections are kept; one returned beyond that is destroyed together with
    // the parameter that owns it. A connection reported as lost must not be returned, or the next
    // borrower would get it.
    if (idleConnections.size() < 64) idleConnections.push_back(std::move(ADb));
  }

  // Values only as bound parameters, or through the one quoting helper where
  // the driver binds none in a statement with rows (MySQL); names only after
  // the identifier check.
  std::vector<Row> Query(const std::string& ASQL, const std::vector<std::string>& AParams) {
    std::vector<TKVRValue> params;
    std::string sql = ASQL;
    auto db = Acquire();
    // Walks the statement and puts the quoted values in place of the question marks: "a = ? AND b
    // = ?" with x and y becomes "a = 'x' AND b = 'y'". A question mark inside a value is not
    // replaced, because the loop reads the original text. One inside an SQL literal would use up a
    // value, so statements must not contain any.
    if (db->DBConnection()->ProviderName() == TKVRDBProviderName::KVRMySQL && !AParams.empty()) {
      std::string quoted;
      size_t next = 0;
      for (char c : ASQL) {
        if (c == '?' && next < AParams.size())
          quoted += "'" + SQLQuoteValue(AParams[next++]) + "'";
        else
          quoted += c;
      }
      sql = db->ExpandSQLMacros(quoted, "", "", TKVRDBProviderName::KVRMySQL, TKVRUserSesionParams());
    } else {
      for (const auto& p : AParams) params.push_back(TKVRValue::Text(p));
    }
    TKVRDBResult result;
    try {
      db->DBConnection()->Query(sql, params, result);
    } catch (const EKVRDBError& e) {
      // A statement that failed on a working connection, for instance over a missing table, gives
      // the connection back. A lost one is destroyed as the exception leaves.
      if (!e.ConnectionLost) Release(std::move(db));
      throw;
    }
    Release(std::move(db));
    std::vector<Row> rows;
    for (const auto& values : result.Rows) {
      Row row;
      // Every value is turned into text, whatever its column type; NULL stays apart as nullopt.
      // The double bound keeps the loop inside both the row and the column list.
      for (std::size_t c = 0; c < values.size() && c < result.Columns.size(); ++c) {
        row[result.Columns[c].Name] =
            values[c].IsNull() ? std::nullopt : std::optional<std::string>(values[c].AsString());
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }
  // Binds its values for every provider, MySQL included, since the statement returns no rows.
  // Connections are handled on failure as in Query.
  void Execute(const std::string& ASQL, const std::vector<std::string>& AParams) {
    std::vector<TKVRValue> params;
    for (const auto& p : AParams) params.push_back(TKVRValue::Text(p));
    auto db = Acquire();
    try {
      db->DBConnection()->Execute(ASQL, params);
    } catch (const EKVRDBError& e) {
      if (!e.ConnectionLost) Release(std::move(db));
      throw;
    }
    Release(std::move(db));
  }
  // Only puts the schema in front, so users becomes main.users when the global database is called
  // main. ATable must be a literal of this code, as nothing is quoted.
  std::string G(const std::string& ATable) const { return global + "." + ATable; }

  void PrepareStore() {
    for (const auto& dir :
         {config.logDir, config.outboxDir, fs::path(config.storeFile).parent_path().string()}) {
      // The parent path is empty when the store is a bare file name; there is then no directory to
      // create, and asking for one would fail.
      if (!dir.empty()) fs::create_directories(dir);
    }
    // The one place that may create the file. Later openings leave the flag out, so a store that
    // vanished gives an error and not a new empty one.
    StoreDatabase store(config.storeFile, false, true);
    // Readers and the writer of the store do not wait for each other.
    store.Query("PRAGMA journal_mode=WAL");
    store.Execute(
        "CREATE TABLE IF NOT EXISTS credentials (User_Id TEXT PRIMARY KEY, Salt BLOB NOT NULL, "
        "Hash BLOB NOT NULL, Iterations INTEGER NOT NULL, Changed TEXT NOT NULL)");
    // The last recovery of each account (seconds since 1970), and the
    // password it mailed while that is unused and valid: hashed with the
    // salt of the account's own password, so that one hash checks both.
    store.Execute(
        "CREATE TABLE IF NOT EXISTS recoveries (User_Id TEXT PRIMARY KEY, Requested INTEGER NOT NULL, "
        "Salt BLOB, Hash BLOB, Iterations INTEGER, Expires INTEGER)");
    // Replaces the mode with read and write for the owner alone, because the file holds the
    // password hashes and their salts.
    fs::permissions(config.storeFile, fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace);
  }

  // The last stop for exceptions: a service may simply throw, and the caller gets a 500 with the
  // exception's text instead of a dropped connection.
  Reply Handle(const Request& ARequest) {
    try {
      return Dispatch(ARequest);
    } catch (const std::exception& e) {
      return Failure(500, "Internal Server Error", std::string("Error: ") + e.what());
    }
  }

  // The order of the tests decides the answer. TokenCreate comes first because its caller has no
  // token yet; then an unknown service gives 404, a bad token 401 and a bad body 400. The services
  // below can therefore rely on a JSON object and a verified caller.
  Reply Dispatch(const Request& ARequest) {
    const std::string& service = ARequest.service;
    if (service == "Auth/AuthTokens/TokenCreate") return TokenCreate(ARequest);

    static const char* const kKnown[] = {"Services/ServiceDebug/Log",
                                         "Services/ServiceSecurity/SecurityIPLog",
                                         "Services/ServiceLogin/LoginUserCreate",
                                         "Services/ServiceLogin/LoginPasswordRecover",
                                         "Services/ServiceLogin/LoginChangePassword",
                                         "Services/ServiceEmail/SendMail",
                                         "Services/ServiceCFDI/Cfdi33InsertToEInvoice",
                                         "Services/ServiceCFDI/Cfdi33Valida",
                                         "Services/ServiceCFDI/Cfdi32Valida"};
    bool known = false;
    for (const char* name : kKnown) known = known || service == name;
    if (!known) return Failure(404, "Not Found", "Error: unknown service " + service);

    const std::optional<TKVRJWT> caller = Authenticate(ARequest.authorization);
    if (!caller) return Unauthorized();
    // The last argument switches parse exceptions off: malformed text gives a discarded value,
    // which the next test turns into a 400 rather than the 500 of Handle.
    json body = json::parse(ARequest.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
      return Failure(400, "Bad Request", "Error: the body is not a JSON object");
    }
    // rfind with position 0 tests for a prefix, which covers the three CFDI names of the table.
    if (service.rfind("Services/ServiceCFDI/", 0) == 0) return CfdiService(service, body, *caller);
    if (service == "Services/ServiceDebug/Log")
      return AppendLog("debug-log.jsonl", body, ARequest, "");
    if (service == "Services/ServiceSecurity/SecurityIPLog") return SecurityIPLog(body, ARequest);
    if (service == "Services/ServiceLogin/LoginUserCreate") return LoginUserCreate(body);
    if (service == "Services/ServiceLogin/LoginPasswordRecover") return LoginPasswordRecover(body);
    if (service == "Services/ServiceLogin/LoginChangePassword")
      return LoginChangePassword(body, *caller);
    // Takes whatever is left of kKnown, at present only SendMail. A name added to the table
    // without its own branch above would end up here and be treated as a mail.
    return SendMail(body);
  }

  // A token this peer issued, still valid.
  std::optional<TKVRJWT> Authenticate(const std::string& AAuthorization) {
    const std::string prefix = "Bearer ";
    if (AAuthorization.rfind(prefix, 0) != 0) return std::nullopt;
    try {
      TKVRJWT jwt = TKVRJWT::Decode(Trim(AAuthorization.substr(prefix.size())));
      // All three conditions must hold: the expected algorithm, a signature made with this key,
      // and a time that has not run out. The algorithm is compared here because the token's own
      // header states it.
      if (jwt.Algorithm() != "HS256" ||
          jwt.VerifySignature(config.tokenKey) != TKVRJWTSignature::Valid ||
          jwt.Expired(NowSeconds())) {
        return std::nullopt;
      }
      const std::string type = jwt.ClaimText("TokenType");
      // A correct signature is not enough; the token must also be of one of the two kinds that
      // TokenCreate issues.
      if (type != "SystemFrontEnd" && type != "UserFrontEnd") return std::nullopt;
      return jwt;
    } catch (const EKVRJWTError&) {
      // Text that cannot be decoded as a token counts as no token, so the caller sees a 401 and
      // not a 500.
      return std::nullopt;
    }
  }

  // --- tokens --------------------------------------------------------------

  Reply TokenCreate(const Request& ARequest) {
    // Every refusal below is the same bare 401, so the caller does not learn whether the type, the
    // PIN, the account, the password or the company was at fault.
    json body = json::parse(ARequest.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) return Unauthorized();
    const std::string type = MemberOrEmpty(body, "TokenType");
    const std::string pin = MemberOrEmpty(body, "MasterPIN");
    const std::int64_t now = NowSeconds();

    if (type == "SystemFrontEnd") {
      if (!SameSecret(pin, config.systemMasterPIN)) return Unauthorized();
      // A system token names no user. With now at 1000 and a lifetime of 3600 seconds, iat is 1000
      // and exp 4600.
      ojson claims = ojson::object();
      claims["TokenType"] = type;
      claims["iat"] = now;
      claims["exp"] = now + config.systemTokenSeconds;
      return Value("value", KVRJWTSignHS256(KVRJSONDump(claims), config.tokenKey));
    }
    if (type != "UserFrontEnd" || !SameSecret(pin, config.userMasterPIN)) return Unauthorized();

    const auto user = FindActiveUser(MemberOrEmpty(body, "User"));
    // CheckPassword must stand before the test for a missing user: it then spends its hashing time
    // on unknown accounts too. With the order turned round, those would be answered noticeably
    // sooner.
    if (!CheckPassword(user, MemberOrEmpty(body, "Password")) || !user) return Unauthorized();

    ojson claims = ojson::object();
    claims["TokenType"] = type;
    claims["User"] = Text(*user, "User_Account");
    claims["UserId"] = Text(*user, "Id");
    claims["UserEmail"] = Text(*user, "email");
    claims["UserName"] = Text(*user, "Name");
    claims["UserLanguage"] = Text(*user, "Language_Code");
    // at cannot throw here, because FindUser selects this column by name for every row it returns.
    claims["UserSuperUser"] = IsSet(user->at("Super_User"));
    claims["UserAdmin"] = false;

    const std::string entityId = MemberOrEmpty(body, "EntityId");
    const std::string companyId = MemberOrEmpty(body, "CompanyId");
    // Entity and company come together or not at all; one alone is refused. With neither, the
    // token is issued without company claims and UserAdmin stays false.
    if (!entityId.empty() || !companyId.empty()) {
      if (entityId.empty() || companyId.empty()) return Unauthorized();
      if (!AddCompanyClaims(Text(*user, "Id"), entityId, companyId, claims)) {
        return Unauthorized();
      }
    }
    claims["iat"] = now;
    claims["exp"] = now + config.userTokenSeconds;
    return Value("value", KVRJWTSignHS256(KVRJSONDump(claims), config.tokenKey));
  }

  // AColumn is one of this file's column names, never input. Account names
  // and e-mails compare as the database's collation does (without case).
  std::optional<Row> FindUser(const std::string& AColumn, const std::string& AValue) {
    // A blank value would match accounts whose column is empty, so it finds nobody. Where several
    // rows match, the lowest Id wins, which keeps the answer the same from call to call.
    if (Trim(AValue).empty()) return std::nullopt;
    const auto rows =
        Query("SELECT Id, User_Account, Name, email, Language_Code, Activated, Super_User FROM " +
                  G("users") + " WHERE " + AColumn + " = ? ORDER BY Id LIMIT 1",
              {AValue});
    if (rows.empty()) return std::nullopt;
    return rows.front();
  }

  // An account that is not activated looks the same as an unknown one to sign-in and password
  // change. Recovery and account creation call FindUser directly and do see it.
  std::optional<Row> FindActiveUser(const std::string& AAccount) {
    auto user = FindUser("User_Account", AAccount);
    if (!user || !IsSet(user->at("Activated"))) return std::nullopt;
    return user;
  }

  // Checks the entity in the global database first, then the company in the entity's own database.
  // The claims are written only after the last query, so a false result leaves AClaims as it was.
  bool AddCompanyClaims(const std::string& AUserId, const std::string& AEntityId,
                        const std::string& ACompanyId, ojson& AClaims) {
    // The entity must be active, with a flag of 0 or NULL, and granted to the user. Both
    // conditions sit in one query, so failing either gives the same empty result.
    const auto entities =
        Query("SELECT e.Id, e.Database_Connection FROM " + G("entities") +
                  " e WHERE e.Id = ? "
                  "AND (e.FrontEnd_InActive = 0 OR e.FrontEnd_InActive IS NULL) "
                  "AND EXISTS (SELECT 1 FROM " +
                  G("user_entities") + " ue WHERE ue.Entity_Id = e.Id AND ue.User_Id = ?)",
              {AEntityId, AUserId});
    if (entities.empty()) return false;
    const std::string database = Text(entities.front(), "Database_Connection");
    // A tenant's database name comes from a row: only a plain name is used.
    if (!IsSafeSQLIdentifier(database)) return false;
    // The counterpart of G for the tenant's database; it may be used only after the identifier
    // check just above.
    const auto E = [&](const std::string& ATable) { return database + "." + ATable; };
    try {
      // The companies the company choice offers: those of the user's groups.
      const auto companies =
          Query("SELECT Id, Name, Default_Business_Unit_Id FROM " + E("legal_entities") +
                    " WHERE Id = ? AND Id IN (SELECT sgle.Legal_Entity FROM " +
                    E("security_group_legal_entities") +
                    " sgle WHERE sgle.Group_Id IN (SELECT "
                    "sug.Group_Id FROM " +
                    E("security_user_groups") + " sug WHERE sug.User_Id = ?))",
                {ACompanyId, AUserId});
      if (companies.empty()) return false;
      // Administrator rights count only through a group that also holds this company: a user whose
      // administrator group covers company A gets UserAdmin false when entering company B through
      // an ordinary group.
      const auto admin = Query(
          "SELECT sg.Id FROM " + E("security_user_groups") + " sug JOIN " + E("security_groups") +
              " sg ON sg.Id = sug.Group_Id JOIN " + E("security_group_legal_entities") +
              " sgle ON sgle.Group_Id = sug.Group_Id WHERE sug.User_Id = ? AND "
              "sgle.Legal_Entity = ? AND sg.Administrator = 1",
          {AUserId, ACompanyId});
      // Business unit: the company's default, else the first unit of the
      // company granted to one of the user's groups, else none.
      std::string businessUnit = Text(companies.front(), "Default_Business_Unit_Id");
      if (businessUnit.empty()) {
        const auto units =
            Query("SELECT bu.Id FROM " + E("business_units") + " bu JOIN " +
                      E("security_group_business_units") +
                      " sgb ON sgb.Business_Unit_Id = bu.Id JOIN " + E("security_user_groups") +
                      " sug ON sug.Group_Id = sgb.Group_Id "
                      "WHERE sug.User_Id = ? AND bu.Company = ? ORDER BY bu.Id LIMIT 1",
                  {AUserId, ACompanyId});
        if (!units.empty()) businessUnit = Text(units.front(), "Id");
      }
      AClaims["UserAdmin"] = !admin.empty();
      AClaims["EntityId"] = Text(entities.front(), "Id");
      AClaims["EntityDatabase"] = database;
      AClaims["CompanyId"] = Text(companies.front(), "Id");
      AClaims["CompanyName"] = Text(companies.front(), "Name");
      AClaims["BusinessUnitId"] = businessUnit;
      return true;
    } catch (const EKVRDBError&) {
      return false;  // a tenant database that is missing or unreadable cannot be entered
    }
  }

  // --- passwords -----------------------------------------------------------

  static std::string Pbkdf2(const std::string& APassword, const std::string& ASalt,
                            int AIterations) {
    // 32 bytes, the output size of SHA-256. The same password, salt and iteration count give the
    // same bytes, so a check repeats the calculation with the stored values and compares.
    std::string out(32, '\0');
    if (PKCS5_PBKDF2_HMAC(APassword.data(), static_cast<int>(APassword.size()),
                          reinterpret_cast<const unsigned char*>(ASalt.data()),
                          static_cast<int>(ASalt.size()), AIterations, EVP_sha256(),
                          static_cast<int>(out.size()),
                          reinterpret_cast<unsigned char*>(out.data())) != 1) {
      throw std::runtime_error("password hashing failed");
    }
    return out;
  }

  // Salt and hash are raw bytes here and become Base64url only in the store. The iteration count
  // is kept with each hash, so a changed setting applies to new passwords while old ones can still
  // be checked.
  struct Credential {
    std::string salt, hash;
    int iterations = 0;
  };

  // A new salt on each call, so the same password set twice gives two different hashes.
  Credential HashPassword(const std::string& APassword) const {
    Credential c;
    c.salt = RandomBytes(16);
    c.iterations = config.passwordIterations;
    c.hash = Pbkdf2(APassword, c.salt, c.iterations);
    return c;
  }

  // The account's password from now on; a password a recovery mailed is
  // worth nothing once another one is set.
  void StoreCredential(const std::string& AUserId, const Credential& ACredential) {
    StoreDatabase store(config.storeFile, false);
    // Takes the write lock at once, so that both statements take effect together: there is no
    // moment at which the new password and an older mailed one both work. If a statement throws,
    // closing the connection rolls everything back.
    store.Execute("BEGIN IMMEDIATE");
    store.Execute(
        "INSERT INTO credentials (User_Id, Salt, Hash, Iterations, Changed) VALUES (?, ?, ?, ?, ?) "
        "ON CONFLICT(User_Id) DO UPDATE SET Salt = excluded.Salt, Hash = excluded.Hash, "
        "Iterations = excluded.Iterations, Changed = excluded.Changed",
        {AUserId, KVRBase64UrlEncode(ACredential.salt), KVRBase64UrlEncode(ACredential.hash),
         std::to_string(ACredential.iterations), NowISO()});
    // Requested is left alone, so setting a password does not shorten the wait before the next
    // recovery.
    store.Execute(
        "UPDATE recoveries SET Salt = NULL, Hash = NULL, Iterations = NULL, Expires = NULL "
        "WHERE User_Id = ?",
        {AUserId});
    store.Execute("COMMIT");
  }

  // The slow hashing is finished before StoreCredential opens the store, so no write lock is held
  // meanwhile.
  void StorePassword(const std::string& AUserId, const std::string& APassword) {
    StoreCredential(AUserId, HashPassword(APassword));
  }

  static bool SameHash(const std::string& AGiven, const std::string& AExpected) {
    return !AExpected.empty() && AGiven.size() == AExpected.size() &&
           CRYPTO_memcmp(AGiven.data(), AExpected.data(), AGiven.size()) == 0;
  }

  // The account's password, or the one a recovery mailed while it lasts
  // (used, it becomes the account's password). Without an account, or with
  // no password of it, the same hash is made of a made-up salt: a wrong
  // password of an account and any password of an unknown or inactive one
  // take the same time.
  bool CheckPassword(const std::optional<Row>& AUser, const std::string& APassword) {
    const std::string userId = AUser ? Text(*AUser, "Id") : std::string();
    StoreDatabase store(config.storeFile, false);
    // Reads the password and a pending recovery as one row. The left join keeps accounts without a
    // recovery, whose R columns and Expires are then NULL.
    const auto read = [&] {
      return store.Query(
          "SELECT c.Salt, c.Hash, c.Iterations, r.Salt AS RSalt, r.Hash AS RHash, "
          "r.Iterations AS RIterations, r.Expires FROM credentials c "
          "LEFT JOIN recoveries r ON r.User_Id = c.User_Id WHERE c.User_Id = ?",
          {userId});
    };
    auto rows = read();
    // Runs only while the account has no stored password, so an entry of the config never replaces
    // one that was set later. StorePassword writes through a second connection, hence the second
    // read.
    if (rows.empty() && !userId.empty()) {
      // A demo account gets its first password from the config.
      auto demo = config.demoUsers.find(Text(*AUser, "User_Account"));
      if (demo != config.demoUsers.end()) {
        StorePassword(userId, demo->second);
        rows = read();
      }
    }
    const bool known = !userId.empty() && !rows.empty();
    const std::string salt = known ? KVRBase64UrlDecode(Text(rows.front(), "Salt")) : dummySalt;
    const int iterations =
        known ? std::stoi(Text(rows.front(), "Iterations")) : config.passwordIterations;
    // One hash is made in every case, before the result of the lookup is looked at. Moving the
    // test below in front of it would undo the purpose of the dummy salt.
    const std::string given = Pbkdf2(APassword, salt, iterations);
    // An empty password is refused even if its hash were to match.
    if (!known || APassword.empty()) return false;
    const Row& row = rows.front();
    if (SameHash(given, KVRBase64UrlDecode(Text(row, "Hash")))) return true;
    // The mailed password counts only if its salt and iterations equal the account's, since the
    // one hash above was made with those. It ends at the second in Expires: with 5000 stored, 4999
    // is accepted and 5000 is not.
    const std::string expires = Text(row, "Expires");
    if (Text(row, "RHash").empty() || Text(row, "RSalt") != Text(row, "Salt") ||
        Text(row, "RIterations") != Text(row, "Iterations") || expires.empty() ||
        std::stoll(expires) <= NowSeconds() ||
        !SameHash(given, KVRBase64UrlDecode(Text(row, "RHash")))) {
      return false;
    }
    // Storing it also ends the old password and clears the recovery row, so the mailed one is from
    // here on the account's only password.
    StorePassword(userId, APassword);  // under a salt of its own
    return true;
  }

  // --- logs ----------------------------------------------------------------

  Reply AppendLog(const std::string& AFile, const json& ABody, const Request& ARequest,
                  const std::string& AAnswer) {
    // Builds one JSON object per line: time and peer, then the members of the body, then the
    // answer when there is one. Answer is written last and so replaces a body member of that name.
    ojson line = ojson::object();
    line["Received"] = NowISO();
    line["Peer"] = ARequest.peer;
    for (auto it = ABody.begin(); it != ABody.end(); ++it) line[it.key()] = *it;
    if (!AAnswer.empty()) line["Answer"] = AAnswer;
    const std::string text = KVRJSONDump(line) + "\n";
    // The text is complete before the lock is taken; only opening, appending and flushing happen
    // under it, which keeps lines of parallel requests from mixing.
    std::lock_guard<std::mutex> guard(logLock);
    std::ofstream out(fs::path(config.logDir) / AFile, std::ios::app | std::ios::binary);
    out << text;
    // The stream is flushed before it is tested: a failed opening or a full disk shows up in its
    // state, not as an exception.
    out.flush();
    if (!out) return Failure(500, "Internal Server Error", "Error: the log cannot be written");
    return Value("value", AAnswer.empty() ? "OK" : AAnswer);
  }

  Reply SecurityIPLog(const json& ABody, const Request& ARequest) {
    const std::string address = MemberOrEmpty(ABody, "IP");
    // Allow unless a list says otherwise. The block list is read last, so an address on both lists
    // gets Block. The address judged is the IP member of the body, not the peer of the connection.
    std::string answer = "Allow";
    for (const auto& a : config.delayedAddresses)
      if (a == address) answer = "Delay";
    for (const auto& a : config.blockedAddresses)
      if (a == address) answer = "Block";
    return AppendLog("security-ip-log.jsonl", ABody, ARequest, answer);
  }

  // --- accounts ------------------------------------------------------------

  static bool English(const json& ABody) { return MemberOrEmpty(ABody, "LanguageCode") == "en"; }

  Reply LoginUserCreate(const json& ABody) {
    const bool en = English(ABody);
    const std::string account = Trim(MemberOrEmpty(ABody, "User"));
    const std::string password = MemberOrEmpty(ABody, "Password");
    const std::string fullName = Trim(MemberOrEmpty(ABody, "FullName"));
    const std::string email = Trim(MemberOrEmpty(ABody, "Email"));
    // The e-mail needs no more than an "@". The password is tested untrimmed, so one made of
    // blanks passes this test.
    if (account.empty() || password.empty() || email.find('@') == std::string::npos) {
      return Failure(400, "Bad Request",
                     en ? "Error: user, password and a valid e-mail are required"
                        : "Error: se requieren usuario, password y un email valido");
    }
    // Hashed before the checks: a taken account or e-mail is refused after
    // the same work as a free one is created with.
    const Credential credential = HashPassword(password);
    if (FindUser("User_Account", account)) {
      return Failure(409, "Conflict",
                     en ? "Error: the user already exists" : "Error: el usuario ya existe");
    }
    if (FindUser("email", email)) {
      return Failure(
          409, "Conflict",
          en ? "Error: the e-mail is already registered" : "Error: el email ya esta registrado");
    }
    const std::string id = NewId();
    // The password is stored before the account row. The two lie in different databases with no
    // common transaction, and in this order an account row does not appear without its password.
    StoreCredential(id, credential);
    try {
      Execute("INSERT INTO " + G("users") +
                  " (Id, User_Account, Name, email, Activated, Super_User, Language_Code) "
                  "VALUES (?, ?, ?, ?, 1, 0, ?)",
              {id, account, fullName, email, en ? "en" : "sp"});
    } catch (...) {
      // Takes the password back when the account row could not be written, so no credential is
      // left for an Id that does not exist. The exception then goes on to Handle.
      StoreDatabase(config.storeFile, false)
          .Execute("DELETE FROM credentials WHERE User_Id = ?", {id});
      throw;
    }
    return Value("value", (en ? "Account created: " : "Cuenta creada: ") + account);
  }

  // One recovery of an account within the interval; a new password is
  // mailed, and the account's own keeps working until the mailed one is
  // used, so that a recovery asked by somebody else locks nobody out.
  std::mutex recoveryLock;

  // Looks the account up by e-mail, applies the waiting time, stores a new password beside the old
  // one and mails it. The lock is held from the time test to the written mail, so recoveries run
  // one after another.
  Reply LoginPasswordRecover(const json& ABody) {
    const bool en = English(ABody);
    const auto user = FindUser("email", Trim(MemberOrEmpty(ABody, "Email")));
    if (!user) return Value("value", "Email no registrado");
    const std::string userId = Text(*user, "Id");
    std::lock_guard<std::mutex> guard(recoveryLock);  // the window's test and its update are one step
    const std::int64_t now = NowSeconds();
    StoreDatabase store(config.storeFile, false);
    const auto last = store.Query("SELECT Requested FROM recoveries WHERE User_Id = ?", {userId});
    // With an interval of 300 and a last request at 1000, second 1299 is refused and 1300 goes
    // through. An account without a row has never asked, or its last mail failed.
    if (!last.empty() && now - std::stoll(Text(last.front(), "Requested")) < config.recoveryIntervalSeconds) {
      return Failure(429, "Too Many Requests",
                     en ? "Error: a new password was sent a short while ago; try again later"
                        : "Error: se envio un nuevo password hace poco; intente mas tarde");
    }
    const auto readOwn = [&] {
      return store.Query("SELECT Salt, Iterations FROM credentials WHERE User_Id = ?", {userId});
    };
    auto own = readOwn();
    // A demo account that has not signed in yet first gets its password from the config. That
    // password then counts as its own and goes on working beside the mailed one.
    if (own.empty()) {
      auto demo = config.demoUsers.find(Text(*user, "User_Account"));
      if (demo != config.demoUsers.end()) {
        StorePassword(userId, demo->second);
        own = readOwn();
      }
    }
    // Twelve characters out of 57; I, O, l, 0 and 1 are absent because they are easily misread
    // when copied from a mail.
    const std::string password =
        RandomText(12, "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789");
    if (own.empty()) {
      // No password of its own to keep: the mailed one is the account's.
      StorePassword(userId, password);
      store.Execute(
          "INSERT INTO recoveries (User_Id, Requested) VALUES (?, ?) ON CONFLICT(User_Id) DO UPDATE "
          "SET Requested = excluded.Requested, Salt = NULL, Hash = NULL, Iterations = NULL, Expires = NULL",
          {userId, std::to_string(now)});
    } else {
      // The stored texts are copied unchanged, because CheckPassword compares RSalt with Salt and
      // RIterations with Iterations before it considers the mailed hash.
      const std::string salt = Text(own.front(), "Salt");
      const std::string iterations = Text(own.front(), "Iterations");
      const std::string hash = Pbkdf2(password, KVRBase64UrlDecode(salt), std::stoi(iterations));
      store.Execute(
          "INSERT INTO recoveries (User_Id, Requested, Salt, Hash, Iterations, Expires) "
          "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT(User_Id) DO UPDATE SET Requested = excluded.Requested, "
          "Salt = excluded.Salt, Hash = excluded.Hash, Iterations = excluded.Iterations, "
          "Expires = excluded.Expires",
          {userId, std::to_string(now), salt, KVRBase64UrlEncode(hash), iterations,
           std::to_string(now + config.recoveredPasswordSeconds)});
    }
    // Rounds up to whole hours: 3600 seconds give 7199 / 3600 = 1, and 5400 give 8999 / 3600 = 2.
    // A short lifetime is thus shown as 1 and never as 0.
    const std::string hours = std::to_string((config.recoveredPasswordSeconds + 3599) / 3600);
    // Uses the member names of a SendMail request, so WriteMail can serve both callers.
    json mail = {
        {"From", config.mailFrom},
        {"ToMultiple", Text(*user, "email")},
        {"Subject", en ? "Sarvik: your new password" : "Sarvik: su nuevo password"},
        {"Body", (en ? "User: " : "Usuario: ") + Text(*user, "User_Account") + "\r\n" +
                     (en ? "New password: " : "Nuevo password: ") + password + "\r\n" +
                     (en ? "It works for " + hours +
                               " hours; your previous password keeps working until you sign in with this one.\r\n"
                         : "Vale " + hours +
                               " horas; su password anterior sigue vigente hasta que ingrese con este.\r\n")}};
    try {
      WriteMail(mail);
    } catch (...) {
      // Not sent: nothing of it stays, and the account may ask again.
      store.Execute("DELETE FROM recoveries WHERE User_Id = ?", {userId});
      throw;
    }
    return Value("value", en ? "A new password was sent to your e-mail"
                             : "Se envio un nuevo password a su email");
  }

  Reply LoginChangePassword(const json& ABody, const TKVRJWT& ACaller) {
    const bool en = English(ABody);
    const std::string account = MemberOrEmpty(ABody, "User");
    // Only the signed-in user changes his own password.
    if (ACaller.ClaimText("TokenType") != "UserFrontEnd" ||
        Lower(ACaller.ClaimText("User")) != Lower(account)) {
      return Unauthorized();
    }
    const std::string newPassword = MemberOrEmpty(ABody, "NewPassword");
    // Trim is used for the test alone; the password is stored with its leading and trailing
    // blanks.
    if (Trim(newPassword).empty()) {
      return Failure(
          400, "Bad Request",
          en ? "Error: the new password is empty" : "Error: el nuevo password esta vacio");
    }
    const auto user = FindActiveUser(account);
    // The check comes before the null test for the reason given in TokenCreate. A mailed password
    // is accepted as the old one too; CheckPassword then makes it the account's own, and the new
    // one replaces it right after.
    if (!CheckPassword(user, MemberOrEmpty(ABody, "OldPassword")) || !user) {
      return Failure(
          401, "Unauthorized",
          en ? "Error: the current password is wrong" : "Error: el password actual no es valido");
    }
    StorePassword(Text(*user, "Id"), newPassword);
    return Value("Value", en ? "Password changed" : "Password cambiado");
  }

  // --- CFDI ----------------------------------------------------------------

  // The validation and insertion services, for a user signed in to a company
  // (the database and company of the token's claims).
  Reply CfdiService(const std::string& AService, const json& ABody, const TKVRJWT& ACaller) {
    // Database and company come from the signed token and not from the body, so a request works
    // only in the company its user signed in to. The database name is checked again because it
    // goes into SQL.
    const std::string database = ACaller.ClaimText("EntityDatabase");
    const std::string company = ACaller.ClaimText("CompanyId");
    if (ACaller.ClaimText("TokenType") != "UserFrontEnd" || !IsSafeSQLIdentifier(database) || company.empty())
      return Failure(403, "Forbidden", "Error: el servicio requiere un usuario con empresa");
    std::string xml;
    if (!StrictBase64(MemberOrEmpty(ABody, "XmlB64"), xml) || xml.empty())
      return Failure(400, "Bad Request", "Error: XmlB64 no es un texto Base64 válido");
    if (AService == "Services/ServiceCFDI/Cfdi33Valida") return CfdiValida(xml, "3.3");
    if (AService == "Services/ServiceCFDI/Cfdi32Valida") return CfdiValida(xml, "3.2");
    // The table in Dispatch lets three CFDI names through; the third is the insertion, reached
    // when neither validation matched.
    return CfdiInsert(xml, database, company);
  }

  // Base64 of the standard alphabet with its padding (line breaks allowed);
  // anything else is refused rather than decoded in part.
  static bool StrictBase64(const std::string& AText, std::string& AOut) {
    // Line breaks are dropped before the length is counted. AOut is written only on success.
    std::string clean;
    for (char c : AText) {
      if (c == '\r' || c == '\n') continue;
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=')) return false;
      clean += c;
    }
    if (clean.empty() || clean.size() % 4 != 0) return false;
    const auto pad = clean.find('=');
    // Padding may take the last two places at most, with nothing but "=" after its start. In a
    // group of four, "AA==" and "AAA=" pass, while "A===" starts too early and "AA=A" has a letter
    // behind it.
    if (pad != std::string::npos && (pad < clean.size() - 2 || clean.find_first_not_of('=', pad) != std::string::npos))
      return false;
    AOut = DecodeBase64(clean);
    return true;
  }

  // A document with errors is still answered with status 200: Errors holds their number and
  // Messages their texts, so a client has to read the body to learn the verdict.
  Reply CfdiValida(const std::string& AXml, const std::string& AVersion) {
    const testcfdi::TCfdiCheck check = testcfdi::CheckCfdi(AXml, AVersion);
    ojson reply = ojson::object();
    reply["Errors"] = check.Errors.size();
    reply["Cfdi"] = {{"Version", check.Version},
                     {"RfcEmisor", check.RfcEmisor},
                     {"RfcReceptor", check.RfcReceptor},
                     {"UUID", check.UUID}};
    reply["Messages"] = check.Errors;
    reply["Validation"] = testcfdi::ValidationXml(check, AXml);
    return Json(reply);
  }

  // One writer at a time: the duplicate test and the insertion of a UUID
  // are one step.
  std::mutex insertLock;

  Reply CfdiInsert(const std::string& AXml, const std::string& ADatabase, const std::string& ACompany) {
    std::lock_guard<std::mutex> guard(insertLock);
    // Passes a pooled connection itself to the register, since the insertion needs more than one
    // statement helper. It is given back or dropped by the same rule as in Query.
    auto db = Acquire();
    TCfdiInsertResult r;
    try {
      r = InsertCfdiIntoRegister(*db, ADatabase, ACompany, AXml);
    } catch (const EKVRDBError& e) {
      if (!e.ConnectionLost) Release(std::move(db));
      throw;
    }
    Release(std::move(db));
    // A refused document comes back without an exception: its Id is empty and Text holds the
    // reason. On success Text is what the caller receives under "Id".
    if (r.Id.empty()) return Failure(400, "Bad Request", r.Text);
    return Value("Id", r.Text);
  }

  // --- mail ----------------------------------------------------------------

  Reply SendMail(const json& ABody) {
    // Only the main recipients are tested, and only for an "@" somewhere in the list; a mail with
    // nothing but copies is refused.
    if (MemberOrEmpty(ABody, "ToMultiple").find('@') == std::string::npos) {
      return Failure(400, "Bad Request", "Error: no recipient");
    }
    const std::string file = WriteMail(ABody);
    return Value("value", "OK " + fs::path(file).filename().string());
  }

  static std::string MimeType(const std::string& AFileName) {
    // The extension is lowered first, so Invoice.PDF is also a PDF. Unknown and missing extensions
    // fall through to the general binary type.
    const std::string ext = Lower(fs::path(AFileName).extension().string());
    if (ext == ".pdf") return "application/pdf";
    if (ext == ".xml") return "application/xml";
    if (ext == ".zip") return "application/zip";
    if (ext == ".xlsx") return "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    return "application/octet-stream";
  }

  // Builds a MIME message and writes it to the outbox as an .eml file; nothing goes over the
  // network. Returns the path of the file and throws if it cannot be written.
  std::string WriteMail(const json& ABody) {
    Poco::Net::MailMessage message;
    message.setSender(HeaderValue(MemberOrEmpty(ABody, "From")));
    // The member is read as ReplayTo, spelled that way; one called ReplyTo would be ignored.
    const std::string replyTo = HeaderValue(MemberOrEmpty(ABody, "ReplayTo"));
    if (!replyTo.empty()) message.set("Reply-To", replyTo);
    const auto recipients = [&](const char* AMember,
                                Poco::Net::MailRecipient::RecipientType AType) {
      // One member may name several recipients: "a; b,c" gives three, trimmed and without empty
      // entries. Line breaks are replaced before the split, so no single address can contain one.
      Poco::StringTokenizer tokens(
          HeaderValue(MemberOrEmpty(ABody, AMember)), ";,",
          Poco::StringTokenizer::TOK_IGNORE_EMPTY | Poco::StringTokenizer::TOK_TRIM);
      for (const auto& address : tokens)
        message.addRecipient(Poco::Net::MailRecipient(AType, address));
    };
    recipients("ToMultiple", Poco::Net::MailRecipient::PRIMARY_RECIPIENT);
    recipients("CcMultiple", Poco::Net::MailRecipient::CC_RECIPIENT);
    recipients("BccMultiple", Poco::Net::MailRecipient::BCC_RECIPIENT);
    message.setSubject(
        Poco::Net::MailMessage::encodeWord(HeaderValue(MemberOrEmpty(ABody, "Subject")), "UTF-8"));

    const std::string text = MemberOrEmpty(ABody, "Body");
    auto attachments = ABody.find("FileAttachments");
    // With attachments the text becomes the first part of a multipart message; without them it is
    // the whole content. An empty list, or a member that is not an array, counts as none.
    if (attachments != ABody.end() && attachments->is_array() && !attachments->empty()) {
      message.addContent(new Poco::Net::StringPartSource(text, "text/plain; charset=utf-8"),
                         Poco::Net::MailMessage::ENCODING_QUOTED_PRINTABLE);
      for (const auto& item : *attachments) {
        if (!item.is_object()) continue;
        const std::string name = HeaderValue(MemberOrEmpty(item, "FileName"));
        std::istringstream encoded(MemberOrEmpty(item, "FileBase64"));
        Poco::Base64Decoder decoder(encoded);
        // The extra parentheses keep the line from being read as the declaration of a function.
        std::string data((std::istreambuf_iterator<char>(decoder)),
                         std::istreambuf_iterator<char>());
        // The message takes over the part sources given to it and deletes them, so there is no
        // delete here.
        message.addAttachment(name, new Poco::Net::StringPartSource(data, MimeType(name), name));
      }
    } else {
      message.setContentType("text/plain; charset=utf-8");
      message.setContent(text, Poco::Net::MailMessage::ENCODING_QUOTED_PRINTABLE);
    }

    // Colons and the dot are not welcome in file names on every system, so 03:04:05.678Z becomes
    // 03-04-05-678Z. Names still sort by time.
    std::string stamp = NowISO();
    for (char& c : stamp)
      if (c == ':' || c == '.') c = '-';
    const fs::path file = fs::path(config.outboxDir) /
                          (stamp + "-" + std::to_string(++mailCounter) + "-" + NewId() + ".eml");
    std::ofstream out(file, std::ios::binary);
    message.write(out);
    out.flush();
    // Tested after the flush so that write errors are included. LoginPasswordRecover relies on
    // this exception to take its recovery back.
    if (!out) throw std::runtime_error("the outbox cannot be written");
    return file.string();
  }
};

// ---------------------------------------------------------------------------
// HTTP

namespace {

class StandinHandler : public Poco::Net::HTTPRequestHandler {
 public:
  explicit StandinHandler(TBackendStandin::Impl& AImpl) : FImpl(AImpl) {}
  void handleRequest(Poco::Net::HTTPServerRequest& req,
                     Poco::Net::HTTPServerResponse& resp) override {
    Reply reply;
    // 64 shifted by 20 bits is 67,108,864 bytes, or 64 MiB.
    constexpr std::size_t kMaxBody = 64u << 20;
    if (req.getMethod() != Poco::Net::HTTPRequest::HTTP_POST) {
      reply = Failure(405, "Method Not Allowed", "Error: services are called with POST");
    } else {
      Request request;
      // Only the path counts: a query string is dropped, and "/Auth/AuthTokens/TokenCreate?x=1"
      // becomes the name that Dispatch compares.
      std::string path = Poco::URI(req.getURI()).getPath();
      while (!path.empty() && path.front() == '/') path.erase(0, 1);
      request.service = path;
      request.authorization = req.get("Authorization", "");
      request.peer = req.clientAddress().host().toString();
      std::istream& in = req.stream();
      char buffer[8192];
      // The last block is usually short and makes read fail, though its bytes are in the buffer;
      // gcount catches them. 10,000 bytes arrive as 8192 and then 1808, and the next round reads 0
      // and ends.
      while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        request.body.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Stops at most one buffer past the limit, so an oversized body is not collected in full;
        // the same comparison after the loop then gives the 413.
        if (request.body.size() > kMaxBody) break;
      }
      reply = request.body.size() > kMaxBody
                  ? Failure(413, "Payload Too Large", "Error: body too large")
                  : FImpl.Handle(request);
    }
    resp.setStatusAndReason(static_cast<Poco::Net::HTTPResponse::HTTPStatus>(reply.status),
                            reply.reason);
    resp.setContentType(reply.contentType);
    // Sends the headers with the content length and the body in one go, so status and content type
    // have to be set before it.
    resp.sendBuffer(reply.body.data(), reply.body.size());
  }

 private:
  // Not owned. The object must outlive its handlers, which Stop ensures by ending the server
  // before Impl goes away.
  TBackendStandin::Impl& FImpl;
};

// Gives each request a handler of its own, so handlers share nothing but Impl. Poco's server
// deletes the handlers and also owns the factory.
class StandinFactory : public Poco::Net::HTTPRequestHandlerFactory {
 public:
  explicit StandinFactory(TBackendStandin::Impl& AImpl) : FImpl(AImpl) {}
  Poco::Net::HTTPRequestHandler* createRequestHandler(
      const Poco::Net::HTTPServerRequest&) override {
    return new StandinHandler(FImpl);
  }

 private:
  TBackendStandin::Impl& FImpl;
};

}  // namespace

TBackendStandin::TBackendStandin(TBackendStandinConfig AConfig)
    : FImpl(std::make_unique<Impl>(std::move(AConfig))) {}

// Stop does nothing when the server is not running, so an earlier explicit call, or a Start that
// failed before the server existed, does no harm.
TBackendStandin::~TBackendStandin() { Stop(); }

// Databases and store come first, so a wrong configuration throws before the port is opened and no
// request meets a half-prepared peer.
void TBackendStandin::Start() {
  FImpl->ConnectDatabases();
  FImpl->PrepareStore();
  FImpl->socket = std::make_unique<Poco::Net::ServerSocket>(
      Poco::Net::SocketAddress(FImpl->config.address, FImpl->config.port));
  auto* params = new Poco::Net::HTTPServerParams;
  // As many at once as a loaded front end asks (sign-ins hash passwords).
  const int maxThreads = static_cast<int>(std::max(16u, 4 * std::thread::hardware_concurrency()));
  // Four threads per core but at least 16: 8 cores give 32 and 2 give 16. An unknown core count is
  // reported as 0 and also gives 16. The pool below gets the same maximum, as the server takes its
  // workers from there.
  params->setMaxThreads(maxThreads);
  params->setMaxQueued(4096);
  // Every front-end call comes on a connection of its own; no keep-alive
  // keeps a worker waiting, and a stop does not wait for idle workers.
  params->setKeepAlive(false);
  params->setThreadIdleTime(Poco::Timespan(1, 0));
  FImpl->threads = std::make_unique<Poco::ThreadPool>(2, maxThreads, 5);
  FImpl->server = std::make_unique<Poco::Net::HTTPServer>(new StandinFactory(*FImpl),
                                                          *FImpl->threads, *FImpl->socket, params);
  FImpl->server->start();
  if (!FImpl->config.portFile.empty()) {
    // Written under another name and renamed when complete, so a process waiting for the port file
    // does not read it half written. The inner block closes the stream before the rename. The
    // server is already running by then, so the file also tells that it can be called.
    const std::string temporary = FImpl->config.portFile + ".tmp";
    {
      std::ofstream out(temporary);
      out << Port() << "\n";
    }
    fs::rename(temporary, FImpl->config.portFile);
  }
}

// Ends things in order of dependence: the server stops and aborts open connections, the pool waits
// for workers still using Impl, and the socket goes last. With the server reset, a second call
// finds nothing to do.
void TBackendStandin::Stop() {
  if (FImpl && FImpl->server) {
    FImpl->server->stopAll(true);
    FImpl->server.reset();
    FImpl->threads->joinAll();
    FImpl->threads.reset();
    FImpl->socket.reset();
  }
}

std::uint16_t TBackendStandin::Port() const {
  // Asks the socket and not the configuration, so a configured port of 0 yields the number the
  // system chose. Before Start and after Stop the result is 0.
  return FImpl->socket ? FImpl->socket->address().port() : 0;
}

}  // namespace kvr
