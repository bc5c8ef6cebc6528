// kvr_demo_databases --db-ini <file> --entity-database <name> [--schema-dir <dir>]
//                    [--merge-global-config <ini file>] [--schema-only]:
// creates the global database of db.ini and the demo tenant's database when
// they are missing, applies the schema files they lack and the demo data
// files they lack, each file once, the demo company's reports and what the
// payroll engine computes over its demo rows (once). Safe to run on every start: what
// is recorded is not run again, and a run folder made before a subsystem's schema or demo file gets
// that file at its next start.
// --schema-only stops after the schema files: a site provisioned without
// the demo rows (scripts/provision-mariadb).
// --merge-global-config writes the keys of an INI file into the global
// parameters (the `config` row), replacing keys of the same name.
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "admin/reports/KVRDemoReports.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/data/KVR.Schema.h"
#include "standins/KVRDemoCfdi.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/session/KVR.ServerController.h"
#include "core/session/KVR.UserSession.h"
#include "payroll/KVRPayrollDemo.h"

namespace {
// The company and tenant of the demo data (db/demo/entity/01_core).
const char* const kDemoCompany = "cmp0000001";
const char* const kDemoEntity = "ent0000001";
}  // namespace

int main(int argc, char** argv) {
  std::string dbIni, entity, schemaDir = kvr::DefaultSchemaDirectory(), mergeGlobal;
  bool schemaOnly = false;
  for (int i = 1; i < argc; ++i) {
    std::string* target = nullptr;
    if (std::strcmp(argv[i], "--schema-only") == 0) {
      schemaOnly = true;
      continue;
    }
    if (std::strcmp(argv[i], "--db-ini") == 0)
      target = &dbIni;
    else if (std::strcmp(argv[i], "--entity-database") == 0)
      target = &entity;
    else if (std::strcmp(argv[i], "--schema-dir") == 0)
      target = &schemaDir;
    else if (std::strcmp(argv[i], "--merge-global-config") == 0)
      target = &mergeGlobal;
    if (!target || i + 1 >= argc) {
      dbIni.clear();
      break;
    }
    *target = argv[++i];
  }
  if (dbIni.empty() || entity.empty()) {
    std::cerr
        << "usage: kvr_demo_databases --db-ini <file> --entity-database <name> [--schema-dir <dir>]"
           " [--merge-global-config <ini file>] [--schema-only]\n";
    return 2;
  }
  try {
    if (!std::filesystem::exists(dbIni)) throw std::runtime_error("db.ini not found: " + dbIni);
    kvr::TKVRDatabase0 db;
    db.DBConnectionProperties.LoadINIFileParams(dbIni);
    const std::string global = db.DBConnectionProperties.GlobalDatabase;
    if (global.empty())
      throw std::runtime_error("db.ini names no global database ([GlobalDatabase] Database)");
    db.DBConnect();
    auto report = [](const char* what, const std::vector<std::string>& files) {
      for (const auto& f : files) std::cout << "kvr_demo_databases: " << what << " " << f << "\n";
    };
    report(global.c_str(), kvr::ApplySchema(db, kvr::TKVRSchemaKind::Global, global, schemaDir));
    report(entity.c_str(), kvr::ApplySchema(db, kvr::TKVRSchemaKind::Entity, entity, schemaDir));
    if (schemaOnly) return 0;
    for (const auto& f : kvr::LoadDemoData(db, global, entity, schemaDir))
      std::cout << "kvr_demo_databases: demo data loaded: " << f << "\n";
    // The demo company's reports and its import workbook, each written once.
    for (const auto& id : kvr::SeedDemoReports(db, global, entity, kDemoCompany))
      std::cout << "kvr_demo_databases: demo report or workbook written: " << id << "\n";
    // The demo company's received CFDI, stamped now with test keys, once.
    for (const auto& id : kvr::SeedDemoSupplierCfdi(db, entity, kDemoCompany))
      std::cout << "kvr_demo_databases: demo supplier CFDI written: " << id << "\n";
    // What the payroll engine computes over the demo rows, once: the
    // demo company's session of its own. Its sign-in is no one's access:
    // the tenant's last access stays as it was (a run that seeds nothing
    // changes no row).
    {
      kvr::TKVRUserSesionParams params;
      params.GlobalDatabase = global;
      kvr::TKVRQuery access("DemoLastAccess");
      const std::string status = db.OpenDatasetParams(
          &access, "SELECT [Id],[Last_Access] FROM *globaldatabase*.[entities] WHERE [Id]='*currentid*'", "",
          kDemoEntity, "DemoLastAccess", params);
      if (status != "OK") throw std::runtime_error(status);
      const bool known = !access.IsEmpty();
      const std::string lastAccess = known ? access.FieldByName("Last_Access").AsString() : "";
      const bool wasNull = known && access.FieldByName("Last_Access").IsNull();
      kvr::TKVRServerController ids;
      kvr::TKVRUserSession session;
      session.KVRServerController = &ids;
      session.KVRDatabase().DBConnectionProperties.LoadINIFileParams(dbIni);
      session.SetGlobalDatabase(global);
      session.KVRDatabase().DBConnect();
      session.LoginEntity(entity, kDemoCompany, "Empresa Demo SA de CV", kDemoEntity);
      for (const auto& line : kvr::SeedDemoPayroll(session, kvr::TKVRDateTime::Now()))
        std::cout << "kvr_demo_databases: demo payroll: " << line << "\n";
      if (known) {
        kvr::TKVRQuery again("DemoLastAccess");
        const std::string reopened = db.OpenDatasetParams(
            &again, "SELECT [Id],[Last_Access] FROM *globaldatabase*.[entities] WHERE [Id]='*currentid*'", "",
            kDemoEntity, "DemoLastAccess", params);
        if (reopened != "OK") throw std::runtime_error(reopened);
        if (!again.IsEmpty()) {
          again.Edit();
          if (wasNull)
            again.FieldByName("Last_Access").Clear();
          else
            again.FieldByName("Last_Access").SetAsString(lastAccess);
          again.Post();
        }
      }
    }
    if (!mergeGlobal.empty()) {
      if (!std::filesystem::exists(mergeGlobal))
        throw std::runtime_error("file not found: " + mergeGlobal);
      kvr::TKVRUserSesionParams params;
      params.GlobalDatabase = global;
      kvr::TKVRQuery config("DemoGlobalConfig");
      const std::string status = db.OpenDatasetParams(
          &config, "SELECT [Id],[Config_File] FROM *globaldatabase*.[config] ORDER BY [Id]", "", "",
          "DemoGlobalConfig", params);
      if (status != "OK") throw std::runtime_error(status);
      if (config.IsEmpty()) throw std::runtime_error("the global database has no config row");
      kvr::TKVRMemIni ini;
      ini.LoadText(config.FieldByName("Config_File").AsString());
      kvr::MergeIniText(ini, kvr::ReadUtf8TextFile(mergeGlobal));
      config.Edit();
      config.FieldByName("Config_File").SetAsString(ini.GetText());
      config.Post();
      std::cout << "kvr_demo_databases: global parameters take " << mergeGlobal << "\n";
    }
  } catch (const std::exception& e) {
    std::cerr << "kvr_demo_databases: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}
