// The certificate store's server for the browser test: the forms test kit's
// SQLite databases with the real schema, one certificate of another company;
// every session opens on the company's certificate list as "ana", who may
// edit. Prints "PORT <n>" once listening and stops when its standard input
// closes.
#include "cfdi/forms/formCertificatesQuery.h"
#include "tests/e2e/ServeForBrowserTest.h"
#include "tests/kit/FormsTestKit.h"

int main(int argc, char** argv) {
  kvr::testkit::TFormsTestKit kit;
  kit.Letters("frmCertificatesQuery", "AEI");
  kit.Letters("frmCertificatesEdit", "AEI");
  kit.Exec(
      "INSERT INTO *database*.[certificates] ([Id],[Company],[Number],[Type],[Public_Base64]) "
      "VALUES ('alien','c2','30001000000300023705','CSD','pub9')");
  kit.MainForm = [](kvr::web::TIWApplication& app) -> kvr::web::TIWAppForm& {
    return app.CreateForm<kvr::TfrmCertificatesQuery>();
  };
  return kvr::testing::ServeUntilInputCloses(kit, argc, argv);
}
