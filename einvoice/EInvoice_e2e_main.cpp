// The register's server for the browser test: the back-end stand-in on its
// test databases (the demo tenant with its demo rows), the front end with
// the program's forms on a free loopback port, and a
// supplier's stamped invoice to the demo company with its PDF written into
// KVR_EINVOICE_UPLOADS for the test to upload; with KVR_PROCESS_STANDIN, the
// process server's stand-in cycling on the same db.ini (it stamps what the
// test approves). Prints "PORT <n>" once listening and stops when its
// standard input closes, and the process stand-in with it.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/forms/ServerController.h"
#include "program/SarvikFrontEndForms.h"
#include "standins/KVRTestCfdi.h"
#include "standins/StandinProcess.h"
#include "tests/e2e/ServeForBrowserTest.h"

extern char** environ;

int main(int argc, char** argv) {
  using namespace kvr::standin_testing;
  namespace tc = kvr::testcfdi;
  namespace fs = std::filesystem;
  StandinProcess backend;
  const char* uploads = std::getenv("KVR_EINVOICE_UPLOADS");
  if (uploads) {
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
  const fs::path temp = backend.Dir() / "temp";
  fs::create_directories(temp);
  const fs::path ini = backend.Dir() / "server.ini";
  std::ofstream(ini) << "[SarvikFrontEnd]\nuriPort=0\nuriPortSSL=0\nAPIRestServer_uriFull="
                     << backend.Host() << "\nSystemMasterPIN=" << kSystemPIN
                     << "\nUserMasterPIN=" << kUserPIN
                     << "\nCFDIMailFrom=cfdi@empresa-demo.example\n[Path]\nTempDir="
                     << temp.string() << "/\nCfdiTemplatesDir="
                     << (std::getenv("KVR_CFDI_TEMPLATES") ? std::getenv("KVR_CFDI_TEMPLATES") : "")
                     << "\n";
  kvr::TIWServerController server(ini.string());
  server.TokenRenewInterval = 0;
  // The whole program's forms: the pickers of the payment complement open
  // master data's SAT lists.
  kvr::RegisterProgramForms(&server);
  // The outbox of the stand-in, for the test to find the mail.
  if (uploads) std::ofstream(fs::path(uploads) / "outbox.txt") << backend.Outbox().string();
  pid_t processServer = 0;
  if (const char* program = std::getenv("KVR_PROCESS_STANDIN")) {
    fs::create_directories(backend.Dir() / "process");
    std::vector<std::string> args = {program, "--db-ini", (backend.Dir() / "db.ini").string(), "--interval-ms",
                                     "300", "--temp-dir", (backend.Dir() / "process").string()};
    std::vector<char*> argv2;
    for (auto& a : args) argv2.push_back(a.data());
    argv2.push_back(nullptr);
    if (posix_spawn(&processServer, program, nullptr, nullptr, argv2.data(), environ) != 0) return 1;
  }
  const int rc = kvr::testing::ServeUntilInputCloses(server, argc, argv);
  if (processServer) {
    ::kill(processServer, SIGTERM);
    int status = 0;
    ::waitpid(processServer, &status, 0);
  }
  return rc;
}
