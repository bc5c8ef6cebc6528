// The documents' server for the browser test: the back-end stand-in on its
// test databases (the demo tenant with its demo rows and rights) and the
// front end with the accounts, master data and the documents on a free
// loopback port. Prints "PORT <n>" once listening and stops when its
// standard input closes. With KVR_SUPPLIER_CFDI it first writes there a
// supplier's stamped CFDI 3.3 to the demo company, for the browser to drop;
// with KVR_DB_INI_FILE it writes there the path of its databases' db.ini
// (the test runs the process server's stand-in on them, and finds the
// stand-in's mail outbox beside them); KVR_CFDI_TEMPLATES is the folder of
// the default CFDI templates the printouts take.
#include <cstdlib>
#include <fstream>

#include "admin/KVRAccountsForms.h"
#include "core/forms/ServerController.h"
#include "core/forms/formMain.h"
#include "documents/KVRDocumentsForms.h"
#include "masterdata/KVRMasterDataForms.h"
#include "standins/KVRTestCfdi.h"
#include "standins/StandinProcess.h"
#include "tests/e2e/ServeForBrowserTest.h"

namespace {

void WriteSupplierCfdi(const char* path) {
  namespace tc = kvr::testcfdi;
  const auto supplier = tc::TTestSigner::Generate("NUE010101AB1", "Proveedor Nuevo del Bajío");
  const auto provider = tc::TTestSigner::Generate("SAT970701NN3", "Proveedor de certificación");
  tc::TCfdi33Document c;
  c.Serie = "F";
  c.Folio = "501";
  c.Fecha = "2026-11-03T10:15:00";
  c.FormaPago = "03";
  c.SubTotal = "1500.00";
  c.Moneda = "MXN";
  c.Total = "1740.00";
  c.MetodoPago = "PUE";
  c.LugarExpedicion = "37000";
  c.EmisorRfc = "NUE010101AB1";
  c.EmisorNombre = "Proveedor Nuevo del Bajío";
  c.RegimenFiscal = "601";
  c.ReceptorRfc = "EKU9003173C9";
  c.ReceptorNombre = "Empresa Demo SA de CV";
  c.UsoCFDI = "G03";
  c.Conceptos = {{"44121618", "", "10", "H87", "Pieza", "Engrapadora", "100.00", "1000.00", "",
                  {{"1000.00", "002", "Tasa", "0.160000", "160.00"}}, {}},
                 {"44122104", "", "5", "H87", "Pieza", "Caja de clips", "100.00", "500.00", "",
                  {{"500.00", "002", "Tasa", "0.160000", "80.00"}}, {}}};
  c.Traslados = {{"", "002", "Tasa", "0.160000", "240.00"}};
  c.TotalImpuestosTrasladados = "240.00";
  const std::string xml = tc::StampCfdi(tc::SealCfdi(tc::Cfdi33Xml(c), supplier), tc::NewUUID(), c.Fecha, provider);
  std::ofstream(path, std::ios::binary) << xml;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kvr::standin_testing;
  if (const char* path = std::getenv("KVR_SUPPLIER_CFDI")) WriteSupplierCfdi(path);
  StandinProcess backend("");
  if (const char* file = std::getenv("KVR_DB_INI_FILE")) std::ofstream(file) << (backend.Dir() / "db.ini").string();
  const auto ini = backend.WriteServerIni(
      "CloseSessionURL=https://example.test/bye\nCFDIMailFrom=cfdi@empresa-demo.example\n");
  // The file ends in its [Path] section.
  if (const char* templates = std::getenv("KVR_CFDI_TEMPLATES"))
    std::ofstream(ini, std::ios::app) << "CfdiTemplatesDir=" << templates << "\n";
  kvr::TIWServerController server(ini.string());
  server.TokenRenewInterval = 0;
  kvr::InstallMainForm(server);
  kvr::RegisterAccountsForms(server);
  kvr::RegisterMasterDataForms();
  kvr::RegisterDocumentsForms();
  return kvr::testing::ServeUntilInputCloses(server, argc, argv);
}
