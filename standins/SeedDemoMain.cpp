// Seeds the embedded demo databases for the run command: the schema of the
// global and the demo tenant database, then the demo data once.
//   kvr_seed_demo DB_INI GLOBAL_DATABASE ENTITY_DATABASE
#include <iostream>

#include "core/KVR.Database0.h"
#include "core/KVR.Schema.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: kvr_seed_demo DB_INI GLOBAL_DATABASE ENTITY_DATABASE\n";
    return 2;
  }
  try {
    kvr::TKVRDatabase0 db;
    db.DBConnectionProperties.LoadINIFileParams(argv[1]);
    db.DBConnect();
    const std::string schema = kvr::DefaultSchemaDirectory();
    kvr::ApplySchema(db, kvr::TKVRSchemaKind::Global, argv[2], schema);
    kvr::ApplySchema(db, kvr::TKVRSchemaKind::Entity, argv[3], schema);
    kvr::LoadDemoData(db, argv[2], argv[3], schema);
  } catch (const std::exception& e) {
    std::cerr << "kvr_seed_demo: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
