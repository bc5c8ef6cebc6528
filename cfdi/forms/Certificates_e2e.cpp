// The certificate store's server for the browser test: the forms test kit's
// SQLite databases with the real schema, one certificate of another company;
// every session opens on the company's certificate list as "ana", who may
// edit.
#include "cfdi/forms/formCertificatesQuery.h"
#include "tests/e2e/FlowServer.h"
#include "tests/kit/FormsTestKit.h"

namespace {

std::unique_ptr<kvr::web::TIWServerControllerBase> CertificatesServer() {
  auto kit = std::make_unique<kvr::testkit::TFormsTestKit>();
  kit->Letters("frmCertificatesQuery", "AEI");
  kit->Letters("frmCertificatesEdit", "AEI");
  kit->Exec(
      "INSERT INTO *database*.[certificates] ([Id],[Company],[Number],[Type],[Public_Base64]) "
      "VALUES ('alien','c2','30001000000300023705','CSD','pub9')");
  kit->MainForm = [](kvr::web::TIWApplication& app) -> kvr::web::TIWAppForm& {
    return app.CreateForm<kvr::TfrmCertificatesQuery>();
  };
  return kit;
}

const bool kRegistered = kvr::flowserver::AddFlowHook("certificates", {.OwnServer = CertificatesServer});

}  // namespace
