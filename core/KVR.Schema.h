#pragma once
// The schema runner: applies the macro-dialect schema files of db/ to a global
// or an entity database, each file once, recorded in the database's own
// "schema_version" table; and loads the demo data of the embedded default.
#include <string>
#include <vector>

#include "core/KVR.Database0.h"

namespace kvr {

enum class TKVRSchemaKind { Global, Entity };

// db/ of the source tree (compiled in), or $KVR_SCHEMA_DIR when set.
std::string DefaultSchemaDirectory();

// Statements of a script: split at ";" ending a line outside string literals;
// "--" comment lines dropped.
std::vector<std::string> SplitSQLStatements(const std::string& script);

// Creates the database when it is missing, then applies every "*.sql" file of
// <schemaDir>/global or <schemaDir>/entity (in name order) that its version
// table does not list. Answers the files applied; raises with the failing
// status text.
std::vector<std::string> ApplySchema(TKVRDatabase0& db, TKVRSchemaKind kind, const std::string& databaseName,
                                     const std::string& schemaDir);

// Loads db/demo once (recorded as "demo" in both version tables); the demo
// tenant's database name is written into its `entities` row.
bool LoadDemoData(TKVRDatabase0& db, const std::string& globalDatabase, const std::string& entityDatabase,
                  const std::string& schemaDir);

}  // namespace kvr
