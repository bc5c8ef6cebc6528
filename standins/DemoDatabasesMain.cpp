// kvr_demo_databases --db-ini <file> --entity-database <name> [--schema-dir <dir>]
//                    [--merge-global-config <ini file>] [--schema-only]:
// creates the global database of db.ini and the demo tenant's database when
// they are missing, applies the schema files they lack and the demo data
// files they lack, each file once, the demo company's reports, its received
// CFDI and the purchase invoice made from one of them, and what the
// payroll engine computes over its demo rows (once). Safe to run on every start: what
// is recorded is not run again, and a run folder made before a subsystem's schema or demo file gets
// that file at its next start.
// --schema-only stops after the schema files: a site provisioned without
// the demo rows (scripts/provision-mariadb).
// --merge-global-config writes the keys of an INI file into the global
// parameters (the `config` row), replacing keys of the same name.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "addons/realestate/KVRContractReports.h"
#include "admin/reports/KVRDemoReports.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/data/KVR.Schema.h"
#include "standins/KVRDemoCfdi.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/session/KVR.ServerController.h"
#include "core/session/KVR.UserSession.h"
#include "documents/KVRCfdiInDocuments.h"
#include "pawnshop/KVRPawnDailyDemo.h"
#include "pawnshop/closing/KVRDailyDemoArchives.h"
#include "pawnshop/report/KVROPReport.h"
#include "standins/KVRDemoDailyCfdi.h"
#include "payroll/KVRPayrollDemo.h"
#include "payroll/processPayroll.h"
#include "standins/KVRStampDocuments.h"
#include "standins/KVRTestCfdi.h"

namespace {
// The company and tenant of the demo data (db/demo/entity/01_core).
const char* const kDemoCompany = "cmp0000001";
const char* const kDemoEntity = "ent0000001";

// The demo run as the process server leaves it: approved, its payslips'
// CFDI requests written by the payroll engine and stamped with the demo
// company's key by this machine's test PAC (the process stand-in's, kept
// in `pacDir`), and a print request of it (by its number) answered with
// the PDFs.
std::vector<std::string> StampDemoPayroll(kvr::TKVRUserSession& s, const std::string& global,
                                          const std::string& entity, const std::string& pacDir) {
  std::vector<std::string> done;
  auto exec = [&s](const std::string& sql, const kvr::TKVRSQLParams& values) {
    kvr::TKVRQuery q("DemoPayrollStamp");
    const std::string status = s.ExecuteQuery(&q, sql, values);
    if (status != "OK") throw std::runtime_error(status);
    return q.RowsAffected();
  };
  kvr::TKVRQuery runs("DemoPayrollStamp");
  const std::string status = s.OpenDataset(
      &runs, "SELECT [Id],[Number] FROM *database*.[payroll_paychecks_master] WHERE [Company]=? AND [Status]=0 ORDER BY [Number]",
      "", "", "DemoPayrollStamp", {s.CompanyId()});
  if (status != "OK") throw std::runtime_error(status);
  if (runs.IsEmpty()) return done;
  runs.First();
  const std::string run = runs.FieldByName("Id").AsString(), number = runs.FieldByName("Number").AsString();
  exec("UPDATE *database*.[payroll_paychecks_master] SET [Status]=10 WHERE [Id]=? AND [Status]=0", {run});
  kvr::TProcessPayroll engine;
  engine.KVRUserSession = &s;
  engine.Name = "DemoPayrollStamp";
  if (const std::string bulk = engine.Execute_Bulk(); bulk != "OK") throw std::runtime_error(bulk);
  const kvr::testcfdi::TTestSigner pac = kvr::StandinPacSigner(pacDir);
  kvr::TDocumentStamper stamper(s.KVRDatabase(), pac, global);
  const int taken = stamper.StampPayslipsWaiting(entity);
  kvr::TKVRQuery stamped("DemoPayrollStamp");
  const std::string counted = s.OpenDataset(
      &stamped,
      "SELECT COUNT(*) AS [N] FROM *database*.[electronic_invoice] WHERE [Source_Type]='PYIn1' AND [Status]=70 AND "
      "[Company]=?",
      "", "", "DemoPayrollStamp", {s.CompanyId()});
  if (counted != "OK") throw std::runtime_error(counted);
  done.push_back("run " + run + " approved, " + stamped.FieldByName("N").AsString() + " of " +
                 std::to_string(taken) + " payslip CFDI stamped");
  kvr::TKVRQuery refused("DemoPayrollStamp");
  if (s.OpenDataset(&refused,
                    "SELECT [Unique_Id],[Last_Status] FROM *database*.[electronic_invoice] WHERE "
                    "[Source_Type]='PYIn1' AND [Status]=9 AND [Company]=? ORDER BY [Unique_Id]",
                    "", "", "DemoPayrollStamp", {s.CompanyId()}) == "OK")
    for (refused.First(); !refused.Eof(); refused.Next())
      done.push_back("payslip CFDI " + refused.FieldByName("Unique_Id").AsString() +
                     " not stamped: " + refused.FieldByName("Last_Status").AsString());
  // Its printing, as a user asks for it from the run.
  const std::string voucher = s.NewId10();
  exec("INSERT INTO *database*.[process] ([Id],[Company],[User_Id],[Process_Type],[Parameters_0],"
       "[Request_DateTime],[Status]) VALUES (?,?,?,'PayVoucher',?,?,10)",
       {voucher, s.CompanyId(), s.UserId(), number, kvr::TKVRDateTime::Now().SQLText()});
  if (const std::string bulk = engine.Execute_Bulk(); bulk != "OK") throw std::runtime_error(bulk);
  kvr::TKVRQuery answered("DemoPayrollStamp");
  const std::string read = s.OpenDataset(
      &answered,
      "SELECT P.[Status],P.[Last_Status_Info],(SELECT COUNT(*) FROM *database*.[attachments] A WHERE "
      "A.[Link_Id]=P.[Id]) AS [Files] FROM *database*.[process] P WHERE P.[Id]=?",
      "", "", "DemoPayrollStamp", {voucher});
  if (read != "OK") throw std::runtime_error(read);
  done.push_back("PayVoucher " + voucher + " at " + answered.FieldByName("Status").AsString() + " with " +
                 answered.FieldByName("Files").AsString() + " PDF: " +
                 answered.FieldByName("Last_Status_Info").AsString());
  return done;
}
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
    // The sale contract's prints of the real-estate add-on, each once.
    for (const auto& id : kvr::SeedContractReports(db, global, entity, kDemoCompany))
      std::cout << "kvr_demo_databases: demo contract report written: " << id << "\n";
    // The demo company's received CFDI, stamped now with test keys, once.
    for (const auto& id : kvr::SeedDemoSupplierCfdi(db, entity, kDemoCompany))
      std::cout << "kvr_demo_databases: demo supplier CFDI written: " << id << "\n";
    // The demo payment request asks to pay the supplier's first CFDI, whose
    // UUID exists only now; a request given one already keeps it.
    {
      kvr::TKVRUserSesionParams params;
      params.EntityDatabase = entity;
      kvr::TKVRQuery q("DemoPaymentRequest");
      const std::string status = db.ExecuteQueryParams(
          &q,
          "UPDATE *database*.[treasury_payment_request] SET [UUID]=(SELECT MIN(E.[UUID]) FROM "
          "*database*.[electronic_invoice] E WHERE E.[Company]=? AND E.[Type_Code]='ECfdi33InR' AND E.[Folio]='1001') "
          "WHERE [Id]='tpr0000001' AND [Company]=? AND ([UUID] IS NULL OR [UUID]='')",
          params, {std::string(kDemoCompany), std::string(kDemoCompany)});
      if (status != "OK") throw std::runtime_error(status);
    }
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
      // The payslips print on the default templates the front end ships.
      ids.CfdiTemplatesDirectory = kvr::StandinCfdiTemplatesDirectory();
      session.KVRDatabase().DBConnectionProperties.LoadINIFileParams(dbIni);
      session.SetGlobalDatabase(global);
      session.KVRDatabase().DBConnect();
      session.LoginEntity(entity, kDemoCompany, "Empresa Demo SA de CV", kDemoEntity);
      // A purchase invoice whose contact and lines came from the supplier's
      // first CFDI, made by the editor's rules, once.
      if (const std::string id = kvr::SeedPurchaseInvoiceFromCfdi(session, kvr::kDemoSupplierRfc, "1001"); !id.empty())
        std::cout << "kvr_demo_databases: demo purchase invoice from a supplier CFDI written: " << id << "\n";
      const auto seeded = kvr::SeedDemoPayroll(session, kvr::TKVRDateTime::Now());
      for (const auto& line : seeded) std::cout << "kvr_demo_databases: demo payroll: " << line << "\n";
      if (!seeded.empty())
        for (const auto& line :
             StampDemoPayroll(session, global, entity, std::filesystem::path(dbIni).parent_path().string()))
          std::cout << "kvr_demo_databases: demo payroll: " << line << "\n";
      // The demo branch's days of this month up to today and last month's
      // row, dated from today (the SQL rows cannot be), once.
      for (const auto& line : kvr::SeedDemoDailyRecords(session, kvr::TKVRDateTime::Now()))
        std::cout << "kvr_demo_databases: demo daily records: " << line << "\n";
      // The demo admin's first daily operations workbook of this month, once.
      for (const auto& line : kvr::SeedDemoOPReport(session, "usr0000001", kvr::TKVRDateTime::Now(),
                                                    kvr::ExecutableDirectory() + "../program/Op_Prendaria.xls"))
        std::cout << "kvr_demo_databases: demo operations workbook: " << line << "\n";
      // The demo branch's yesterday closed from its archives (once, with
      // its closing lines), and today's report and CFDI archives beside the
      // entity's files, for a new user to upload in the closing wizard.
      {
        const std::string samples =
            (std::filesystem::path(dbIni).parent_path() / "files" / "entities" / kDemoEntity / "muestras").string();
        auto cfdiOf = [](const kvr::TKVRDateTime& d) {
          char day[16];
          std::snprintf(day, sizeof day, "%04d-%02d-%02d", d.Year, d.Month, d.Day);
          std::vector<kvr::TKVRDailySampleReport> cfdi;
          for (auto& c : kvr::DemoDailyCfdi(day)) cfdi.push_back({c.Name, c.Xml});
          return cfdi;
        };
        // The load keeps the archives in the entity's folder of the run folder.
        const std::string files = ids.FilesDirectory;
        ids.FilesDirectory = (std::filesystem::path(dbIni).parent_path() / "files" / "entities").string() + "/";
        const kvr::TKVRDateTime now = kvr::TKVRDateTime::Now();
        const kvr::TKVRDateTime yesterday = kvr::TKVRDateTime::FromOleDate(now.ToOleDate() - 1);
        for (const auto& line : kvr::LoadDemoDailyDay(session, "bun0015001", yesterday, samples, cfdiOf(yesterday)))
          std::cout << "kvr_demo_databases: demo daily closing: " << line << "\n";
        const auto written = kvr::WriteDemoDailyArchives(session, "bun0015001", now, samples, cfdiOf(now));
        if (written.Written)
          std::cout << "kvr_demo_databases: demo daily archives: " << written.Reports << " " << written.Xmls << "\n";
        ids.FilesDirectory = files;
      }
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
