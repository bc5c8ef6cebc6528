// The master-data catalogues' server for the browser test: the back-end
// stand-in on its test databases (the demo tenant with its demo rows and
// rights; the demo super user given a password here) and the front end with
// the accounts and the master-data forms on a free loopback port. Prints
// "PORT <n>" once listening and stops when its standard input closes. The
// demo stock item the inventory demo names is made here while the items'
// own demo rows are not part of the demo.
#include "admin/KVRAccountsForms.h"
#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/forms/ServerController.h"
#include "core/forms/formMain.h"
#include "masterdata/KVRMasterDataForms.h"
#include "standins/StandinProcess.h"
#include "tests/e2e/ServeForBrowserTest.h"

int main(int argc, char** argv) {
  using namespace kvr::standin_testing;
  StandinProcess backend("[DemoUsers]\nsuper=super-demo-pass\n");
  {
    kvr::TKVRDatabase0 db;
    db.DBConnectionProperties.LoadINIFileParams((backend.Dir() / "db.ini").string());
    db.DBConnect();
    kvr::TKVRDBResult found;
    db.DBConnection()->Query("SELECT Id FROM ent_demo.items WHERE Id='itm0002001'", {}, found);
    if (found.Rows.empty())
      Run(db,
          "INSERT INTO ent_demo.items (Id, Company, Item_Number, Description) VALUES "
          "('itm0002001', 'cmp0000001', 'PROD-001', 'Producto con existencias')");
  }
  kvr::TIWServerController server(backend.WriteServerIni("CloseSessionURL=https://example.test/bye\n").string());
  server.TokenRenewInterval = 0;
  kvr::InstallMainForm(server);
  kvr::RegisterAccountsForms(server);
  kvr::RegisterMasterDataForms();
  return kvr::testing::ServeUntilInputCloses(server, argc, argv);
}
