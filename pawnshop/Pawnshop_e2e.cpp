// The pawnshop's browser tests. For the review's own flow, opening a branch
// of "Integración Wendrop Diarios" shows the review of the demo's open day in
// place of the closing wizard, and the review's editing password is
// "clave-edicion". With KVR_DAILY_CLOSING_DEMO naming a folder, the branch
// opens the closing wizard itself, the demo's days of this month are seeded
// as the demo databases program seeds them, and today's report and CFDI
// archives of the demo branch are written into that folder.
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "core/foundation/KVR.DateTime.h"
#include "core/session/KVR.ServerController.h"
#include "core/session/KVR.UserSession.h"
#include "core/forms/KVRFormsRegistry.h"
#include "pawnshop/KVRPawnDailyDemo.h"
#include "pawnshop/KVRPawnshopForms.h"
#include "pawnshop/closing/KVRDailyDemoArchives.h"
#include "pawnshop/addon_pelu_formWendropDiariosOPRamoEdit.h"
#include "pawnshop/addon_pelu_formWendropDiariosQuery.h"
#include "standins/KVRDemoDailyCfdi.h"
#include "tests/e2e/FlowServer.h"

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

std::string ClosingDemo() {
  const char* demo = std::getenv("KVR_DAILY_CLOSING_DEMO");
  return demo ? demo : "";
}

const bool kRegistered = kvr::flowserver::AddFlowHook(
    "pawnshop", {.Prepare =
                     [](kvr::flowserver::TFlowContext& flow) {
                       flow.Ini += "[DailyOperationReview]\nEnableEditingPassword=clave-edicion\n"
                                   "CashDrawerPassword=cajon-demo\n";
                       // The closing flows keep the day's uploads in their own
                       // folder: several of them run at once from one working
                       // directory.
                       if (!ClosingDemo().empty())
                         flow.Ini += "[Path]\nEntitiesFilesDir=" + (flow.Backend.Dir() / "files").string() + "/\n";
                     },
                 .Register =
                     [](kvr::flowserver::TFlowContext& flow) {
                       if (!ClosingDemo().empty())
                         WriteTheDemoDay(flow.DbIni(), ClosingDemo());
                       else
                         kvr::RegisterForm<TReviewOfTheDemoDay>(kvr::kDailyClosingWizardClass);
                     }});

}  // namespace
