#include "core/data/KVR.Schema.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "core/foundation/KVR.AnsiText.h"
#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Dataset.h"

#ifndef KVR_SCHEMA_DIR
#define KVR_SCHEMA_DIR "db"
#endif

namespace kvr {

namespace fs = std::filesystem;

namespace {

std::string ReadScript(const fs::path& file) {
  std::string bytes;
  if (!ReadFileBytes(file.string(), bytes))
    throw std::runtime_error("cannot read " + file.string());
  return bytes;
}

std::string UpperAscii(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool StartsWithWords(const std::string& s, const std::string& prefix) {
  return UpperAscii(s.substr(0, prefix.size())) == prefix;
}

// SQLite names an index's database on the index, and compares text as the
// MySQL default collation only where a column says so (in its table or in
// the ALTER TABLE that adds it).
std::string AdaptForSQLite(const std::string& stmt) {
  std::string up = UpperAscii(stmt);
  if (up.rfind("CREATE INDEX ", 0) == 0 || up.rfind("CREATE UNIQUE INDEX ", 0) == 0) {
    std::size_t at = up.find("INDEX ") + 6;
    if (up.compare(at, 14, "IF NOT EXISTS ") == 0) at += 14;
    std::size_t on = up.find(" ON ", at);
    std::size_t dot = on == std::string::npos ? on : stmt.find('.', on + 4);
    std::size_t paren = on == std::string::npos ? on : stmt.find('(', on + 4);
    if (on == std::string::npos || dot == std::string::npos || dot > paren) return stmt;
    std::string name = stmt.substr(at, on - at);
    std::string schema = stmt.substr(on + 4, dot - on - 4);
    return stmt.substr(0, at) + schema + "." + name + " ON " + stmt.substr(dot + 1);
  }
  // A column added to a table later takes the collation its table's own
  // text columns have.
  const bool adds = up.rfind("ALTER TABLE ", 0) == 0 && up.find(" ADD ") != std::string::npos;
  if (up.rfind("CREATE TABLE", 0) != 0 && !adds) return stmt;
  std::string out;
  std::size_t i = 0;
  while (i < stmt.size()) {
    char c = stmt[i];
    if (c == '[') {
      std::size_t e = stmt.find(']', i);
      e = e == std::string::npos ? stmt.size() : e + 1;
      out.append(stmt, i, e - i);
      i = e;
      continue;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) &&
        (i == 0 || !std::isalnum(static_cast<unsigned char>(stmt[i - 1])))) {
      std::size_t e = i;
      while (e < stmt.size() && std::isalpha(static_cast<unsigned char>(stmt[e]))) ++e;
      std::string word = UpperAscii(stmt.substr(i, e - i));
      if (word == "VARCHAR" || word == "CHAR" || word == "TEXT" || word == "LONGTEXT" ||
          word == "MEDIUMTEXT") {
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

std::string IfNotExists(const std::string& stmt) {
  for (const char* p : {"CREATE TABLE ", "CREATE INDEX ", "CREATE UNIQUE INDEX "}) {
    std::string prefix = p;
    if (StartsWithWords(stmt, prefix) && !StartsWithWords(stmt.substr(prefix.size()), "IF "))
      return stmt.substr(0, prefix.size()) + "IF NOT EXISTS " + stmt.substr(prefix.size());
  }
  return stmt;
}

// The table and the column of an "ALTER TABLE <table> ADD [COLUMN] <column> ..."
// (the column bare or in brackets); false for any other statement.
bool AddedColumn(const std::string& stmt, std::string& table, std::string& column) {
  const std::string up = UpperAscii(stmt);
  if (up.rfind("ALTER TABLE ", 0) != 0) return false;
  const std::size_t add = up.find(" ADD ");
  if (add == std::string::npos) return false;
  table = stmt.substr(12, add - 12);
  std::size_t at = add + 5;
  while (at < stmt.size() && stmt[at] == ' ') ++at;
  if (up.compare(at, 7, "COLUMN ") == 0) at += 7;
  while (at < stmt.size() && stmt[at] == ' ') ++at;
  std::size_t end;
  if (at < stmt.size() && stmt[at] == '[') {
    end = stmt.find(']', at);
    if (end == std::string::npos) return false;
    column = stmt.substr(at + 1, end - at - 1);
  } else {
    end = at;
    while (end < stmt.size() && (std::isalnum(static_cast<unsigned char>(stmt[end])) || stmt[end] == '_')) ++end;
    column = stmt.substr(at, end - at);
  }
  return !column.empty() && IsSafeSQLIdentifier(column);
}

// Whether `table` (as the statement names it) has `column` already: a
// column that two subsystems' files both add (a later table's columns that
// an earlier subsystem reads, added by each) is added once, whichever file
// runs first.
bool ColumnExists(TKVRDatabase0& db, const std::string& table, const std::string& column,
                  const TKVRUserSesionParams& params) {
  TKVRQuery q("schema");
  const std::string status =
      db.OpenDatasetParams(&q, "SELECT * FROM " + table + " WHERE 1=0", "", "", "schema", params);
  if (status.rfind("OK", 0) != 0) return false;  // the ADD itself then says what is wrong
  for (int i = 0; i < q.FieldCount(); ++i)
    if (UpperAscii(q.Field(i).FieldName) == UpperAscii(column)) return true;
  return false;
}

void Run(TKVRDatabase0& db, const std::string& sql, const TKVRUserSesionParams& params) {
  TKVRQuery q("schema");
  std::string status = db.ExecuteQueryParams(&q, sql, params);
  if (status.rfind("OK", 0) != 0) throw std::runtime_error(status);
}

std::vector<std::string> Applied(TKVRDatabase0& db, const TKVRUserSesionParams& params,
                                 const std::string& macro) {
  TKVRQuery q("schema_version");
  std::string status = db.OpenDatasetParams(&q, "SELECT [Id] FROM " + macro + ".[schema_version]",
                                            "", "", "schema", params);
  if (status.rfind("OK", 0) != 0) throw std::runtime_error(status);
  std::vector<std::string> out;
  for (q.First(); !q.Eof(); q.Next()) out.push_back(q.FieldByName("Id").AsString());
  return out;
}

void Record(TKVRDatabase0& db, const TKVRUserSesionParams& params, const std::string& macro,
            const std::string& id) {
  Run(db,
      "INSERT INTO " + macro + ".[schema_version] ([Id],[Applied_DateTime]) VALUES ('" +
          SQLQuoteValue(id) + "', NOW())",
      params);
}

void RunScript(TKVRDatabase0& db, const std::string& script, const TKVRUserSesionParams& params,
               bool ddl) {
  const bool sqlite = db.DBConnection()->ProviderName() == TKVRDBProviderName::KVRSQLite;
  for (std::string stmt : SplitSQLStatements(script)) {
    if (ddl) stmt = IfNotExists(stmt);
    if (std::string table, column; ddl && AddedColumn(stmt, table, column) &&
                                   ColumnExists(db, table, column, params))
      continue;
    if (sqlite) {
      // SQLite keeps text of any length whatever a column's type says, and
      // has no MODIFY: a column widened for the servers needs nothing here.
      if (StartsWithWords(stmt, "ALTER TABLE ") &&
          UpperAscii(stmt).find(" MODIFY ") != std::string::npos)
        continue;
      stmt = AdaptForSQLite(stmt);
    }
    Run(db, stmt, params);
  }
}

void EnsureDatabase(TKVRDatabase0& db, const std::string& name, const std::string& macro,
                    const TKVRUserSesionParams& params) {
  if (!IsSafeSQLIdentifier(name))
    throw std::runtime_error("Error: invalid database name \"" + name + "\"");
  if (!db.DBConnection()->Connected()) db.DBConnect();
  db.DBConnection()->Driver()->CreateDatabase(name);
  std::string ddl = "CREATE TABLE IF NOT EXISTS " + macro +
                    ".[schema_version] ([Id] VARCHAR(100) NOT NULL, "
                    "[Applied_DateTime] DATETIME, PRIMARY KEY ([Id]))";
  if (db.DBConnection()->ProviderName() == TKVRDBProviderName::KVRSQLite) ddl = AdaptForSQLite(ddl);
  Run(db, ddl, params);
}

TKVRUserSesionParams ParamsFor(TKVRSchemaKind kind, const std::string& name) {
  TKVRUserSesionParams p;
  (kind == TKVRSchemaKind::Global ? p.GlobalDatabase : p.EntityDatabase) = name;
  return p;
}

}  // namespace

std::string DefaultSchemaDirectory() {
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
    if (!inString && c == '-' && i + 1 < script.size() && script[i + 1] == '-' &&
        (cur.find_first_not_of(" \t\r\n") == std::string::npos || cur.back() == '\n')) {
      while (i < script.size() && script[i] != '\n') ++i;
      continue;
    }
    if (c == '\'') inString = !inString;
    if (!inString && c == ';') {
      std::size_t k = i + 1;
      while (k < script.size() && (script[k] == ' ' || script[k] == '\t' || script[k] == '\r')) ++k;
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
    std::size_t b = s.find_first_not_of(" \t\r\n");
    std::size_t e = s.find_last_not_of(" \t\r\n");
    s = s.substr(b, e - b + 1);
  }
  return out;
}

namespace {

// One schema or demo file: its id in the version table and its path.
struct SchemaFile {
  std::string Id;
  fs::path Path;
};

// The files of `dir`: its own "*.sql" first (a flat folder), then those of
// each subsystem folder ("01_core", "04_cfdi", ...) in folder order, each
// folder's files in name order. Ids: `prefix` + "folder/file", or the bare
// file name of a file outside the folders.
std::vector<SchemaFile> Files(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> own, folders;
  if (fs::is_directory(dir))
    for (auto& e : fs::directory_iterator(dir)) {
      if (e.is_regular_file() && e.path().extension() == ".sql") own.push_back(e.path());
      if (e.is_directory()) folders.push_back(e.path());
    }
  std::sort(own.begin(), own.end());
  std::sort(folders.begin(), folders.end());
  std::vector<SchemaFile> out;
  for (auto& f : own) out.push_back({prefix + f.filename().string(), f});
  for (auto& folder : folders) {
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(folder))
      if (e.is_regular_file() && e.path().extension() == ".sql") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (auto& f : files)
      out.push_back({prefix + folder.filename().string() + "/" + f.filename().string(), f});
  }
  return out;
}

// Records of a version table made before the subsystem folders name a file
// by its bare name (the demo by "demo"); each becomes the id of the file it
// stands for, so that a database of that time applies nothing twice.
void MigrateRecords(TKVRDatabase0& db, const TKVRUserSesionParams& params, const std::string& macro,
                    std::vector<std::string>& done, const std::vector<SchemaFile>& files,
                    const std::map<std::string, std::string>& renamed) {
  for (auto& id : done) {
    if (id.find('/') != std::string::npos) continue;
    std::string now;
    if (auto r = renamed.find(id); r != renamed.end()) {
      now = r->second;
    } else {
      for (const auto& f : files)
        if (f.Path.filename().string() == id && f.Id != id) {
          if (!now.empty())
            throw std::runtime_error("Error: schema file " + id + " stands in two folders");
          now = f.Id;
        }
    }
    if (now.empty()) continue;
    TKVRQuery q("schema");
    const std::string status = db.ExecuteQueryParams(
        &q, "UPDATE " + macro + ".[schema_version] SET [Id]=? WHERE [Id]=?", params, {now, id});
    if (status.rfind("OK", 0) != 0) throw std::runtime_error(status);
    id = now;
  }
}

// Applies every file of `files` that `done` does not list, in order, each
// recorded once it ran; answers the ids applied.
std::vector<std::string> ApplyFiles(TKVRDatabase0& db, const TKVRUserSesionParams& params,
                                    const std::string& macro, const std::vector<SchemaFile>& files,
                                    const std::vector<std::string>& done, bool ddl,
                                    const std::string& demoDatabase = {}) {
  std::vector<std::string> applied;
  for (const auto& f : files) {
    if (std::find(done.begin(), done.end(), f.Id) != done.end()) continue;
    std::string script = ReadScript(f.Path);
    if (!demoDatabase.empty())
      for (std::size_t p; (p = script.find("*demodatabase*")) != std::string::npos;)
        script.replace(p, 14, demoDatabase);
    RunScript(db, script, params, ddl);
    Record(db, params, macro, f.Id);
    applied.push_back(f.Id);
  }
  return applied;
}

}  // namespace

std::vector<std::string> ApplySchema(TKVRDatabase0& db, TKVRSchemaKind kind,
                                     const std::string& databaseName,
                                     const std::string& schemaDir) {
  const std::string macro = kind == TKVRSchemaKind::Global ? "*globaldatabase*" : "*database*";
  const TKVRUserSesionParams params = ParamsFor(kind, databaseName);
  EnsureDatabase(db, databaseName, macro, params);
  std::vector<std::string> done = Applied(db, params, macro);
  const auto files =
      Files(fs::path(schemaDir) / (kind == TKVRSchemaKind::Global ? "global" : "entity"), "");
  MigrateRecords(db, params, macro, done, files, {});
  return ApplyFiles(db, params, macro, files, done, true);
}

std::vector<std::string> LoadDemoData(TKVRDatabase0& db, const std::string& globalDatabase,
                                      const std::string& entityDatabase,
                                      const std::string& schemaDir) {
  if (!IsSafeSQLIdentifier(entityDatabase))
    throw std::runtime_error("Error: invalid database name \"" + entityDatabase + "\"");
  TKVRUserSesionParams params;
  params.GlobalDatabase = globalDatabase;
  params.EntityDatabase = entityDatabase;
  std::vector<std::string> applied;
  for (const auto& [kind, macro] :
       {std::pair{"global", "*globaldatabase*"}, std::pair{"entity", "*database*"}}) {
    auto done = Applied(db, params, macro);
    const auto files = Files(fs::path(schemaDir) / "demo" / kind, "demo/");
    // The one "demo" mark of old stands for the core's demo rows.
    MigrateRecords(db, params, macro, done, files, {{"demo", "demo/01_core/0001_demo.sql"}});
    for (auto& id : ApplyFiles(db, params, macro, files, done, false, entityDatabase))
      applied.push_back(std::string(kind) + " " + id);
  }
  return applied;
}

}  // namespace kvr
