// The pawnshop's server for the browser test: the back-end stand-in on its
// test databases (the demo tenant with its demo rows and rights, the pawn
// demo among them) and the front end with the accounts and the pawnshop's
// forms on a free loopback port. Prints "PORT <n>" once listening and stops
// when its standard input closes. For the review's own flow, opening a
// branch of "Integración Wendrop Diarios" shows the review of the demo's
// open day in place of the closing wizard, and the review's editing password
// is "clave-edicion".
#include "admin/KVRAccountsForms.h"
#include "core/forms/ServerController.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/formMain.h"
#include "pawnshop/KVRPawnshopForms.h"
#include "pawnshop/addon_pelu_formWendropDiariosOPRamoEdit.h"
#include "pawnshop/addon_pelu_formWendropDiariosQuery.h"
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

}  // namespace

int main(int argc, char** argv) {
  using namespace kvr::standin_testing;
  StandinProcess backend;
  kvr::TIWServerController server(
      backend
          .WriteServerIni("CloseSessionURL=https://example.test/bye\n[DailyOperationReview]\n"
                          "EnableEditingPassword=clave-edicion\n")
          .string());
  server.TokenRenewInterval = 0;
  kvr::InstallMainForm(server);
  kvr::RegisterAccountsForms(server);
  kvr::RegisterPawnshopForms();
  kvr::RegisterForm<TReviewOfTheDemoDay>(kvr::kDailyClosingWizardClass);
  return kvr::testing::ServeUntilInputCloses(server, argc, argv);
}
