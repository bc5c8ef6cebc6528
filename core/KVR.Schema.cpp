/*
 * Builds and updates database schemas from script files and loads the demo rows. ApplySchema
 * creates the database and its version table, reads which files are listed there, and runs and
 * records the others. Scripts are split into statements, adjusted while their macros are still
 * unexpanded, and sent through ExecuteQueryParams, which expands them. Error statuses become
 * exceptions here, so a failing statement ends the run. LoadDemoData needs the version tables of
 * both databases, so ApplySchema has to run for each of them first.
 */
#include "core/KVR.Schema.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <cctype>
#include <stdexcept>

#include "core/KVR.AnsiText.h"
#include "core/KVR.DBDriver.h"
#include "core/KVR.Dataset.h"

#ifndef KVR_SCHEMA_DIR
// Used when the build defines no folder; being relative, it depends on the working directory.
#define KVR_SCHEMA_DIR "db"
#endif

namespace kvr {

namespace fs = std::filesystem;

namespace {

std::string ReadScript(const fs::path& file) {
  std::string bytes;
  if (!ReadFileBytes(file.string(), bytes)) throw std::runtime_error("cannot read " + file.string());
  return bytes;
}

std::string UpperAscii(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Only s is upper-cased, so prefix must already be in capitals.
bool StartsWithWords(const std::string& s, const std::string& prefix) {
  return UpperAscii(s.substr(0, prefix.size())) == prefix;
}

// SQLite names an index's database on the index, and compares text as the
// MySQL default collation only where a column says so.
std::string AdaptForSQLite(const std::string& stmt) {
  std::string up = UpperAscii(stmt);
  if (up.rfind("CREATE INDEX ", 0) == 0 || up.rfind("CREATE UNIQUE INDEX ", 0) == 0) {
    std::size_t at = up.find("INDEX ") + 6;
    // Steps over the 14 characters that IfNotExists may have put in, so that the name starts at
    // "at".
    if (up.compare(at, 14, "IF NOT EXISTS ") == 0) at += 14;
    std::size_t on = up.find(" ON ", at);
    std::size_t dot = on == std::string::npos ? on : stmt.find('.', on + 4);
    std::size_t paren = on == std::string::npos ? on : stmt.find('(', on + 4);
    // Without a dot before the column list the table has no database part, and there is nothing to
    // move.
    if (on == std::string::npos || dot == std::string::npos || dot > paren) return stmt;
    std::string name = stmt.substr(at, on - at);
    std::string schema = stmt.substr(on + 4, dot - on - 4);
    // "CREATE INDEX [ix] ON *database*.[t] ([c])" becomes "CREATE INDEX *database*.[ix] ON [t]
    // ([c])".
    return stmt.substr(0, at) + schema + "." + name + " ON " + stmt.substr(dot + 1);
  }
  if (up.rfind("CREATE TABLE", 0) != 0) return stmt;
  std::string out;
  std::size_t i = 0;
  while (i < stmt.size()) {
    char c = stmt[i];
    // Bracketed names are copied whole, so a column called [Text] is not taken for a type.
    if (c == '[') {
      std::size_t e = stmt.find(']', i);
      e = e == std::string::npos ? stmt.size() : e + 1;
      out.append(stmt, i, e - i);
      i = e;
      continue;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) && (i == 0 || !std::isalnum(static_cast<unsigned char>(stmt[i - 1])))) {
      std::size_t e = i;
      while (e < stmt.size() && std::isalpha(static_cast<unsigned char>(stmt[e]))) ++e;
      std::string word = UpperAscii(stmt.substr(i, e - i));
      if (word == "VARCHAR" || word == "CHAR" || word == "TEXT" || word == "LONGTEXT" || word == "MEDIUMTEXT") {
        // The length belongs to the type, so the collation goes behind it: VARCHAR(100) COLLATE
        // KVR_CI.
        if (e < stmt.size() && stmt[e] == '(') {
          std::size_t close = stmt.find(')', e);
          e = close == std::string::npos ? stmt.size() : close + 1;
        }
        out.append(stmt, i, e - i);
        out += " COLLATE KVR_CI";
      } else {
        out.append(stmt, i, e - i);
      }
      i = e;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

// Lets a script that stopped halfway run again: tables and indexes it already created are passed
// over. A statement that already has "IF" after the prefix is left alone.
std::string IfNotExists(const std::string& stmt) {
  for (const char* p : {"CREATE TABLE ", "CREATE INDEX ", "CREATE UNIQUE INDEX "}) {
    std::string prefix = p;
    if (StartsWithWords(stmt, prefix) && !StartsWithWords(stmt.substr(prefix.size()), "IF "))
      return stmt.substr(0, prefix.size()) + "IF NOT EXISTS " + stmt.substr(prefix.size());
  }
  return stmt;
}

// Turns a status other than OK into an exception. A blank statement would also end as an error,
// which is why SplitSQLStatements must not return one.
void Run(TKVRDatabase0& db, const std::string& sql, const TKVRUserSesionParams& params) {
  TKVRQuery q("schema");
  std::string status = db.ExecuteQueryParams(&q, sql, params);
  if (status.rfind("OK", 0) != 0) throw std::runtime_error(status);
}

// Reads the recorded ids. The macro, not a name, selects the database, and params must hold the
// name that belongs to it.
std::vector<std::string> Applied(TKVRDatabase0& db, const TKVRUserSesionParams& params, const std::string& macro) {
  TKVRQuery q("schema_version");
  std::string status = db.OpenDatasetParams(&q, "SELECT [Id] FROM " + macro + ".[schema_version]", "", "", "schema", params);
  if (status.rfind("OK", 0) != 0) throw std::runtime_error(status);
  std::vector<std::string> out;
  for (q.First(); !q.Eof(); q.Next()) out.push_back(q.FieldByName("Id").AsString());
  return out;
}

void Record(TKVRDatabase0& db, const TKVRUserSesionParams& params, const std::string& macro, const std::string& id) {
  Run(db, "INSERT INTO " + macro + ".[schema_version] ([Id],[Applied_DateTime]) VALUES ('" + SQLQuoteValue(id) + "', NOW())",
      params);
}

// ddl is true for schema files and false for demo data, whose statements are not given IF NOT
// EXISTS. Statements run one by one, and those before a failing one are not undone here.
void RunScript(TKVRDatabase0& db, const std::string& script, const TKVRUserSesionParams& params, bool ddl) {
  const bool sqlite = db.DBConnection()->ProviderName() == TKVRDBProviderName::KVRSQLite;
  for (std::string stmt : SplitSQLStatements(script)) {
    if (ddl) stmt = IfNotExists(stmt);
    if (sqlite) stmt = AdaptForSQLite(stmt);
    Run(db, stmt, params);
  }
}

void EnsureDatabase(TKVRDatabase0& db, const std::string& name, const std::string& macro,
                    const TKVRUserSesionParams& params) {
  // Checked first because the name goes straight to the driver, without passing through
  // ExpandSQLMacros.
  if (!IsSafeSQLIdentifier(name)) throw std::runtime_error("Error: invalid database name \"" + name + "\"");
  if (!db.DBConnection()->Connected()) db.DBConnect();
  db.DBConnection()->Driver()->CreateDatabase(name);
  std::string ddl = "CREATE TABLE IF NOT EXISTS " + macro + ".[schema_version] ([Id] VARCHAR(100) NOT NULL, "
                    "[Applied_DateTime] DATETIME, PRIMARY KEY ([Id]))";
  // This statement doesn't go through RunScript, so it needs the SQLite adjustment here.
  if (db.DBConnection()->ProviderName() == TKVRDBProviderName::KVRSQLite) ddl = AdaptForSQLite(ddl);
  Run(db, ddl, params);
}

// Fills only the name that the kind's macro uses; the other one stays empty, so a schema file
// should use just its own database macro.
TKVRUserSesionParams ParamsFor(TKVRSchemaKind kind, const std::string& name) {
  TKVRUserSesionParams p;
  (kind == TKVRSchemaKind::Global ? p.GlobalDatabase : p.EntityDatabase) = name;
  return p;
}

}  // namespace

std::string DefaultSchemaDirectory() {
  // A variable that is set but empty counts as not set.
  if (const char* env = std::getenv("KVR_SCHEMA_DIR"); env && *env) return env;
  return KVR_SCHEMA_DIR;
}

std::vector<std::string> SplitSQLStatements(const std::string& script) {
  std::vector<std::string> out;
  std::string cur;
  bool inString = false;
  std::size_t i = 0;
  while (i < script.size()) {
    char c = script[i];
    // A comment counts only at the start of a line or before any statement text. Dropping it here
    // keeps an apostrophe in it from switching inString and a ";" at its end from splitting the
    // statement.
    if (!inString && c == '-' && i + 1 < script.size() && script[i + 1] == '-' &&
        (cur.find_first_not_of(" \t\r\n") == std::string::npos || cur.back() == '\n')) {
      while (i < script.size() && script[i] != '\n') ++i;
      continue;
    }
    // A doubled quote inside a literal switches twice and so leaves the state unchanged.
    if (c == '\'') inString = !inString;
    if (!inString && c == ';') {
      std::size_t k = i + 1;
      while (k < script.size() && (script[k] == ' ' || script[k] == '\t' || script[k] == '\r')) ++k;
      // Only blanks may follow a ";" that splits: "a; b;" on one line stays a single statement,
      // "a; b".
      if (k >= script.size() || script[k] == '\n') {
        if (cur.find_first_not_of(" \t\r\n") != std::string::npos) out.push_back(cur);
        cur.clear();
        i = k;
        continue;
      }
    }
    cur += c;
    ++i;
  }
  if (cur.find_first_not_of(" \t\r\n") != std::string::npos) out.push_back(cur);
  for (auto& s : out) {
    // Blank pieces were never added, so both searches find a character.
    std::size_t b = s.find_first_not_of(" \t\r\n");
    std::size_t e = s.find_last_not_of(" \t\r\n");
    s = s.substr(b, e - b + 1);
  }
  return out;
}

std::vector<std::string> ApplySchema(TKVRDatabase0& db, TKVRSchemaKind kind, const std::string& databaseName,
                                     const std::string& schemaDir) {
  const std::string macro = kind == TKVRSchemaKind::Global ? "*globaldatabase*" : "*database*";
  const TKVRUserSesionParams params = ParamsFor(kind, databaseName);
  // Must come before Applied, which reads the version table created here.
  EnsureDatabase(db, databaseName, macro, params);
  std::vector<std::string> done = Applied(db, params, macro);
  fs::path dir = fs::path(schemaDir) / (kind == TKVRSchemaKind::Global ? "global" : "entity");
  std::vector<fs::path> files;
  for (auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ".sql") files.push_back(e.path());
  // directory_iterator gives no fixed order, and later files may build on earlier ones. Names
  // compare as text, so "10.sql" would run before "2.sql"; numbers need leading zeros.
  std::sort(files.begin(), files.end());
  std::vector<std::string> applied;
  for (auto& f : files) {
    std::string id = f.filename().string();
    if (std::find(done.begin(), done.end(), id) != done.end()) continue;
    RunScript(db, ReadScript(f), params, true);
    // Recorded only after the whole file ran. A file that fails is therefore tried again from its
    // first statement next time, so statements other than the guarded CREATEs must bear repeating.
    // The id is the file name, so a renamed file counts as new.
    Record(db, params, macro, id);
    applied.push_back(id);
  }
  return applied;
}

bool LoadDemoData(TKVRDatabase0& db, const std::string& globalDatabase, const std::string& entityDatabase,
                  const std::string& schemaDir) {
  // The name is written into the script as plain text below, so it has to be checked before that.
  if (!IsSafeSQLIdentifier(entityDatabase)) throw std::runtime_error("Error: invalid database name \"" + entityDatabase + "\"");
  TKVRUserSesionParams params;
  params.GlobalDatabase = globalDatabase;
  params.EntityDatabase = entityDatabase;
  auto g = Applied(db, params, "*globaldatabase*");
  auto e = Applied(db, params, "*database*");
  bool loaded = false;
  // Each half has its own record, so if the entity part fails, the next call skips the global one
  // and repeats only the rest.
  if (std::find(g.begin(), g.end(), "demo") == g.end()) {
    std::string script = ReadScript(fs::path(schemaDir) / "demo" / "global.sql");
    // ExpandSQLMacros doesn't know this macro, so it is filled in here; 14 is its length with both
    // asterisks.
    for (std::size_t p; (p = script.find("*demodatabase*")) != std::string::npos;)
      script.replace(p, 14, entityDatabase);
    RunScript(db, script, params, false);
    Record(db, params, "*globaldatabase*", "demo");
    loaded = true;
  }
  if (std::find(e.begin(), e.end(), "demo") == e.end()) {
    RunScript(db, ReadScript(fs::path(schemaDir) / "demo" / "entity.sql"), params, false);
    Record(db, params, "*database*", "demo");
    loaded = true;
  }
  // False means both parts were already recorded and nothing was run.
  return loaded;
}

}  // namespace kvr
