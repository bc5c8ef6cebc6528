// The documents' workflow server for the browser test: as the documents'
// server, with the electronic-invoice register too, and the path of its
// databases' db.ini written to the file KVR_DB_INI_FILE names, so that the
// test runs the process server's stand-in on them between its steps.
#include <cstdlib>
#include <fstream>

#include "admin/KVRAccountsForms.h"
#include "core/forms/ServerController.h"
#include "core/forms/formMain.h"
#include "documents/KVRDocumentsForms.h"
#include "einvoice/KVREInvoiceForms.h"
#include "masterdata/KVRMasterDataForms.h"
#include "standins/StandinProcess.h"
#include "tests/e2e/ServeForBrowserTest.h"

int main(int argc, char** argv) {
  using namespace kvr::standin_testing;
  StandinProcess backend("");
  if (const char* file = std::getenv("KVR_DB_INI_FILE")) std::ofstream(file) << (backend.Dir() / "db.ini").string();
  kvr::TIWServerController server(backend.WriteServerIni("CloseSessionURL=https://example.test/bye\n").string());
  server.TokenRenewInterval = 0;
  kvr::InstallMainForm(server);
  kvr::RegisterAccountsForms(server);
  kvr::RegisterMasterDataForms();
  kvr::RegisterDocumentsForms();
  kvr::RegisterEInvoiceForms();
  return kvr::testing::ServeUntilInputCloses(server, argc, argv);
}
