// The server of the printout's browser test: the base forms' test catalogue
// on the forms test kit's SQLite databases with the real schema, its company
// with a logo and no template of its own, and the printing entry registered
// for the "cfdi" attachments as the program registers it.
#include <cstdlib>
#include <string>

#include "cfdi/print/CfdiPrintTestSupport.h"
#include "cfdi/print/entries/CfdiPrintEntries.h"
#include "core/forms/BaseFormsTestCatalogue.h"
#include "core/forms/KVRCfdiPrintHook.h"
#include "tests/e2e/FlowServer.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr::cfdiprint {

// "ana" with the rights of the catalogue's editor, and the company as a new
// company has it: a logo and no template of its own.
void FillCatalogue(testkit::TFormsTestKit& kit) {
  testing::CreateCatalogueTables(kit);
  kit.SignIn({"ana", "u1", "Ana Ruiz", "c1", "Muebles del Norte"});
  TKVRQuery q("legal_entities");
  kit.Session().OpenDataset(
      &q, "SELECT * FROM *database*.[legal_entities] WHERE [Id]='*currentid*'", "", "-", "t");
  q.Append();
  q.FieldByName("Id").SetAsString("c1");
  q.FieldByName("Name").SetAsString("Muebles del Norte");
  q.FieldByName("Logo").SetValue(TKVRValue::Text(cfdi::testing::TestLogoPng(90, 45)));
  q.Post();
  kit.Letters("frmTestCatalogueQuery", "AEI");
  kit.Letters("frmTestCatalogueEdit", "AEID");
  kit.Exec(
      "INSERT INTO *database*.[catalogue_test] ([Id],[Code],[Status],[Company]) VALUES "
      "('e1','MESA',0,'c1'),('e2','SILLA',0,'c1')");
}

}  // namespace kvr::cfdiprint

namespace {

std::unique_ptr<kvr::web::TIWServerControllerBase> CfdiPrintServer() {
  using namespace kvr;
  auto server = std::make_unique<testkit::TFormsTestKit>();
  auto& kit = *server;
  cfdiprint::FillCatalogue(kit);
  kit.Server.GlobalFilesDirectory = kit.TempDir() + "files/";
  const char* templates = std::getenv("KVR_CFDI_TEMPLATES_DIR");
  kit.Server.CfdiTemplatesDirectory = templates ? templates : "";
  SetCfdiAttachmentPrinter(&CreateCFDIPDFXLS_File);
  kit.MainForm = [](web::TIWApplication& app) -> web::TIWAppForm& {
    return app.CreateForm<testing::TfrmTestCatalogueQuery>();
  };
  return server;
}

const bool kRegistered = kvr::flowserver::AddFlowHook("cfdi-print", {.OwnServer = CfdiPrintServer});

}  // namespace
