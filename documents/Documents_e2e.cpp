// The documents' browser test: with KVR_SUPPLIER_CFDI the flow first writes
// there a supplier's stamped CFDI 3.3 to the demo company, for the browser to
// drop.
#include <cstdlib>
#include <fstream>

#include "standins/KVRTestCfdi.h"
#include "tests/e2e/FlowServer.h"

namespace {

// Writes the sealed and stamped invoice to `path`. Both signers are generated anew at each call,
// so nothing may rely on fixed keys or signatures.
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
  // The seal comes first because the stamp is put on the sealed XML; the UUID is new at each call.
  const std::string xml = tc::StampCfdi(tc::SealCfdi(tc::Cfdi33Xml(c), supplier), tc::NewUUID(), c.Fecha, provider);
  std::ofstream(path, std::ios::binary) << xml;
}

// Initialising this constant is what registers the hook. The hook writes the file only when the
// variable is set.
const bool kRegistered = kvr::flowserver::AddFlowHook("documents", {.BeforeBackend = [] {
  if (const char* path = std::getenv("KVR_SUPPLIER_CFDI")) WriteSupplierCfdi(path);
}});

}  // namespace
