// The register's browser test: a supplier's stamped invoice to the demo
// company with its PDF written into KVR_EINVOICE_UPLOADS for the test to
// upload, and the stand-in's outbox named there for the test to find the
// mail.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "standins/KVRTestCfdi.h"
#include "tests/e2e/FlowServer.h"

namespace {

namespace fs = std::filesystem;

// Adds a flow hook named "einvoice" through the initializer of a namespace-scope constant, so no
// other code here calls it. Its Prepare step writes a sealed and stamped supplier invoice and a
// small PDF into the directory named by KVR_EINVOICE_UPLOADS, and its Register step writes the
// path of the back end's outbox beside them. Both steps do nothing when the variable is unset.
void WriteSupplierInvoice(const char* uploads) {
  namespace tc = kvr::testcfdi;
  fs::create_directories(uploads);
  auto supplier =
      tc::TTestSigner::Generate("DEN020202CD2", "Distribuidora de Equipos del Norte SA de CV");
  auto provider = tc::TTestSigner::Generate("SAT970701NN3", "Proveedor de prueba");
  tc::TCfdiDraft d;
  d.Serie = "F";
  d.Folio = "3001";
  d.Fecha = "2026-12-10T10:00:00";
  d.EmisorRfc = "DEN020202CD2";
  d.EmisorNombre = "Distribuidora de Equipos del Norte SA de CV";
  d.ReceptorRfc = "EKU9003173C9";
  d.ReceptorNombre = "Empresa Demo SA de CV";
  d.Lines = {{"43211503", "1", "H87", "Pieza", "Monitor de 27 pulgadas", "6400.00"}};
  // The supplier seals the draft first, then the provider stamps the sealed XML, dated one minute
  // after the invoice itself. Both file names join Serie "F" and Folio "3001".
  std::ofstream(fs::path(uploads) / "proveedor-F3001.xml", std::ios::binary) << tc::StampCfdi(
      tc::SealCfdi(tc::DraftXml(d), supplier), tc::NewUUID(), "2026-12-10T10:01:00", provider);
  std::ofstream(fs::path(uploads) / "proveedor-F3001.pdf", std::ios::binary)
      << "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[3 0 "
         "R]/Count 1>>endobj\n"
         "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 300 200]/Contents 4 0 "
         "R/Resources<</Font<</F1 5 0 R>>>>>>"
         "endobj\n4 0 obj<</Length 52>>stream\nBT /F1 18 Tf 20 100 Td (Factura F3001 proveedor) "
         "Tj ET\nendstream\n"
         "endobj\n5 0 obj<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>endobj\ntrailer<</Root 1 "
         "0 R>>\n%%EOF\n";
}

const bool kRegistered = kvr::flowserver::AddFlowHook(
    "einvoice", {.Prepare =
                     [](kvr::flowserver::TFlowContext&) {
                       if (const char* uploads = std::getenv("KVR_EINVOICE_UPLOADS")) WriteSupplierInvoice(uploads);
                     },
                 .Register =
                     [](kvr::flowserver::TFlowContext& flow) {
                       // Opening outbox.txt does not create its directory, so this step relies on
                       // Prepare having made it. The path comes from the running back end, hence
                       // the later step.
                       if (const char* uploads = std::getenv("KVR_EINVOICE_UPLOADS"))
                         std::ofstream(fs::path(uploads) / "outbox.txt") << flow.Backend.Outbox().string();
                     }});

}  // namespace
