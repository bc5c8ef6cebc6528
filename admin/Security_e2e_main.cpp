// The rights and share-token road's server for the browser test: the
// back-end stand-in on its test databases (the demo tenant among them) and
// the program's forms on a free loopback port, with a share-token key.
// The super user "ana" works from her company of the tenant "Alfa", where
// her group may open the tenants' list and form. Prints "PORT <n>" once
// listening and stops when its standard input closes.
#include <fstream>

#include "admin/KVRAccountsForms.h"
#include "admin/KVRSecurityForms.h"
#include "cfdi/forms/KVRCfdiForms.h"
#include "core/forms/ServerController.h"
#include "core/forms/formMain.h"
#include "standins/StandinProcess.h"
#include "tests/e2e/ServeForBrowserTest.h"

int main(int argc, char** argv) {
  using namespace kvr::standin_testing;
  StandinProcess backend;
  {
    kvr::TKVRDatabase0 db;
    db.DBConnectionProperties.LoadINIFileParams((backend.Dir() / "db.ini").string());
    db.DBConnect();
    Run(db,
        "INSERT INTO ent_alpha.security_group_forms (Id, Group_Id, Form, Privilages) VALUES "
        "('sf1aaaaaaa','gr1aaaaaaa','frmKVRStoreEntitiesQuery','AE'),"
        "('sf2aaaaaaa','gr1aaaaaaa','frmKVRStoreEntitiesEdit','AE')");
  }
  std::ofstream(backend.Dir() / "server.ini")
      << "[SarvikFrontEnd]\nuriPort=0\nuriPortSSL=0\nAPIRestServer_uriFull=" << backend.Host()
      << "\nSystemMasterPIN=" << kSystemPIN << "\nUserMasterPIN=" << kUserPIN
      << "\nShareAccessTokenKey=share-token-key-of-the-browser-test\n[Path]\nTempDir=/tmp/\n";
  kvr::TIWServerController server((backend.Dir() / "server.ini").string());
  server.TokenRenewInterval = 0;
  kvr::InstallMainForm(server);
  kvr::RegisterAccountsForms(server);
  kvr::RegisterSecurityForms();
  kvr::RegisterCfdiForms();
  return kvr::testing::ServeUntilInputCloses(server, argc, argv);
}
