#pragma once
// The schema runner: applies the macro-dialect schema files of db/ to a global
// or an entity database, each file once, recorded in the database's own
// "schema_version" table; and loads the demo data of the embedded default.
#include <string>
#include <vector>

#include "core/data/KVR.Database0.h"

namespace kvr {

enum class TKVRSchemaKind { Global, Entity };

// db/ of the source tree (compiled in), or $KVR_SCHEMA_DIR when set.
std::string DefaultSchemaDirectory();

// Statements of a script: split at ";" ending a line outside string literals;
// "--" comment lines dropped.
std::vector<std::string> SplitSQLStatements(const std::string& script);

// Creates the database when it is missing, then applies every schema file
// of <schemaDir>/global or <schemaDir>/entity that its version table does not
// list: each subsystem has a folder there named by its number
// ("01_core", "04_cfdi", ...), the folders go in subsystem order and each
// folder's "*.sql" files in name order; a file is recorded as
// "<folder>/<file>" once it ran. Records of the time before the folders
// (bare file names) are taken over by the file of that name. Answers the
// files applied; raises with the failing status text.
std::vector<std::string> ApplySchema(TKVRDatabase0& db, TKVRSchemaKind kind,
                                     const std::string& databaseName, const std::string& schemaDir);

// Loads the demo data of <schemaDir>/demo/global and demo/entity, laid out
// as the schema, each file once (recorded as "demo/<folder>/<file>" in its
// database's version table; the single "demo" mark of old stands for the
// core's): a later subsystem's demo rows reach a database that has the
// earlier ones. The demo tenant's database name replaces "*demodatabase*".
// Answers the files applied ("global <id>" or "entity <id>").
std::vector<std::string> LoadDemoData(TKVRDatabase0& db, const std::string& globalDatabase,
                                      const std::string& entityDatabase, const std::string& schemaDir);

}  // namespace kvr
