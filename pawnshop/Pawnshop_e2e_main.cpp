// The pawnshop's server for the browser test: the back-end stand-in on its
// test databases (the demo tenant with its demo rows and rights, the pawn
// demo among them) and the front end with the program's forms on a free
// loopback port. Prints "PORT <n>" once listening and stops
// when its standard input closes. For the review's own flow, opening a
// branch of "Integración Wendrop Diarios" shows the review of the demo's
// open day in place of the closing wizard, and the review's editing password
// is "clave-edicion". With KVR_DAILY_CLOSING_DEMO naming a folder, the
// branch opens the closing wizard itself, the demo's days of this month are
// seeded as the demo databases program seeds them, and today's report and
// CFDI archives of the demo branch are written into that folder.
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "admin/reports/KVRDemoReports.h"
#include "core/data/KVR.Database0.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/session/KVR.ServerController.h"
#include "core/session/KVR.UserSession.h"
#include "core/forms/ServerController.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/formMain.h"
#include "pawnshop/KVRPawnDailyDemo.h"
#include "program/SarvikFrontEndForms.h"
#include "pawnshop/KVRPawnshopForms.h"
#include "pawnshop/closing/KVRDailyDemoArchives.h"
#include "pawnshop/addon_pelu_formWendropDiariosOPRamoEdit.h"
#include "pawnshop/addon_pelu_formWendropDiariosQuery.h"
#include "standins/KVRDemoDailyCfdi.h"
#include "standins/StandinProcess.h"
#include "tests/e2e/ServeForBrowserTest.h"

namespace {

// The wizard's place: the list hands it the branch, it shows the open day.
class TReviewOfTheDemoDay : public kvr::TfrmAddon_pelu_formWendropDiariosOPRamoEdit {
 public:
  using TfrmAddon_pelu_formWendropDiariosOPRamoEdit::TfrmAddon_pelu_formWendropDiariosOPRamoEdit;
  void IWAppFormRender() override {
    if (KVRFormEdit.CurrentId == "bun0015001") KVRFormEdit.CurrentId = "opd0016001";
    TfrmAddon_pelu_formWendropDiariosOPRamoEdit::IWAppFormRender();
  }
};

// The demo's days and today's archives, as a new user finds them.
void WriteTheDemoDay(const std::filesystem::path& dbIni, const std::string& dir) {
  kvr::TKVRServerController ids;
  kvr::TKVRUserSession session;
  session.KVRServerController = &ids;
  session.KVRDatabase().DBConnectionProperties.LoadINIFileParams(dbIni.string());
  session.SetGlobalDatabase("kvrglobal");
  session.KVRDatabase().DBConnect();
  session.LoginEntity("ent_demo", "cmp0000001", "Empresa Demo SA de CV", "ent0000001");
  const kvr::TKVRDateTime now = kvr::TKVRDateTime::Now();
  kvr::SeedDemoDailyRecords(session, now);
  char day[16];
  std::snprintf(day, sizeof day, "%04d-%02d-%02d", now.Year, now.Month, now.Day);
  std::vector<kvr::TKVRDailySampleReport> cfdi;
  for (auto& c : kvr::DemoDailyCfdi(day)) cfdi.push_back({c.Name, c.Xml});
  // An earlier run's archives were made over other databases.
  std::filesystem::remove_all(dir);
  kvr::WriteDemoDailyArchives(session, "bun0015001", now, dir, cfdi);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kvr::standin_testing;
  StandinProcess backend;
  std::string extra =
      "CloseSessionURL=https://example.test/bye\n[DailyOperationReview]\n"
      "EnableEditingPassword=clave-edicion\nCashDrawerPassword=cajon-demo\n";
  // The closing flows keep the day's uploads in their own folder: several
  // of them run at once from one working directory.
  if (const char* demo = std::getenv("KVR_DAILY_CLOSING_DEMO"); demo && *demo)
    extra += "[Path]\nEntitiesFilesDir=" + (backend.Dir() / "files").string() + "/\n";
  kvr::TIWServerController server(backend.WriteServerIni(extra).string());
  server.TokenRenewInterval = 0;
  kvr::InstallMainForm(server);
  // The program's forms: the contract's holder is picked from master data's
  // people.
  kvr::RegisterProgramForms(&server);
  {
    // The demo's report definitions, the contract's and the ticket's among
    // them, as the demo databases program seeds them.
    kvr::TKVRDatabase0 db;
    db.DBConnectionProperties.LoadINIFileParams((backend.Dir() / "db.ini").string());
    db.DBConnect();
    kvr::SeedDemoReports(db, "kvrglobal", "ent_demo", "cmp0000001");
  }
  if (const char* demo = std::getenv("KVR_DAILY_CLOSING_DEMO"); demo && *demo)
    WriteTheDemoDay(backend.Dir() / "db.ini", demo);
  else
    kvr::RegisterForm<TReviewOfTheDemoDay>(kvr::kDailyClosingWizardClass);
  return kvr::testing::ServeUntilInputCloses(server, argc, argv);
}
