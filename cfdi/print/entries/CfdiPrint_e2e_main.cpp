// The server of the printout's browser test: the base forms' test catalogue
// on an SQLite test database, its company with a logo and the columns the
// printing reads, and the printing entry registered for the "cfdi"
// attachments as the program registers it. Prints "PORT <n>" once listening
// and stops when its standard input closes.
#include <string>

#include "cfdi/print/CfdiPrintTestSupport.h"
#include "cfdi/print/entries/CfdiPrintEntries.h"
#include "core/forms/BareTestForms.h"
#include "core/forms/BaseFormsTestCatalogue.h"
#include "core/forms/KVRCfdiPrintHook.h"
#include "tests/e2e/ServeForBrowserTest.h"

namespace kvr::cfdiprint {

using namespace web;
using bareforms::Sess;

class TfrmCatalogueQuery : public testing::TfrmTestCatalogueQuery {
 public:
  using TfrmTestCatalogueQuery::TfrmTestCatalogueQuery;
};

class Controller : public bareforms::TestController {
 public:
  explicit Controller(testing::EngineDB& db) : TestController(db), db_(db) {}
  void IWServerControllerBaseNewSession(TIWApplication& app) override {
    TestController::IWServerControllerBaseNewSession(app);
    // the SAT catalogues' database: here the company's own, without them
    Sess(app).KVR.SetGlobalDatabase(db_.ent1);
    Sess(app).KVR.KVRDatabase().SetGlobaldatabase(db_.ent1);
  }
  TIWAppForm* IWServerControllerBaseGetMainForm(TIWApplication& app) override {
    auto& s = Sess(app);
    auto& f = app.CreateForm<TfrmCatalogueQuery>();
    f.KVRUserSession = &s.KVR;
    f.FatalErrorText = &s.FatalError;
    f.FormsManager = &s.Forms;
    s.Forms.Push(f);
    return &f;
  }

 private:
  testing::EngineDB& db_;
};

// A new user with the rights of the catalogue's editor, and the company as
// a new company has it: a logo and no template of its own.
void FillCatalogue(testing::EngineDB& db) {
  testing::CreateCatalogueTables(db);
  for (auto col : {"[Logo] LONGBLOB", "[Report_CFDI_Id] VARCHAR(10)", "[Report_Nomina_Id] VARCHAR(10)",
                   "[Report_Pagos_Id] VARCHAR(10)", "[Report_Traslado_Id] VARCHAR(10)", "[Report_Ret_Id] VARCHAR(10)"})
    db.Exec(std::string("ALTER TABLE *database*.[legal_entities] ADD ") + col);
  db.Exec(
      "CREATE TABLE *database*.[reports] ([Id] VARCHAR(10) NOT NULL, [Company] VARCHAR(10), [Title] VARCHAR(250), "
      "[Form] VARCHAR(100), [Alias] VARCHAR(100), [Type] VARCHAR(20), [Template] LONGBLOB, PRIMARY KEY ([Id]))");
  db.Exec(
      "CREATE TABLE *database*.[reports_config] ([Id] VARCHAR(10) NOT NULL, [Id_Report] VARCHAR(10), "
      "[Item] VARCHAR(10), [Type] VARCHAR(10), [SQL_Text] TEXT, PRIMARY KEY ([Id]))");
  TKVRQuery q("legal_entities");
  db.session.OpenDataset(&q, "SELECT * FROM *database*.[legal_entities] WHERE [Id]='*currentid*'", "", "-", "t");
  q.Append();
  q.FieldByName("Id").SetAsString("c1");
  q.FieldByName("Name").SetAsString("Muebles del Norte");
  q.FieldByName("Logo").SetValue(TKVRValue::Text(cfdi::testing::TestLogoPng(90, 45)));
  q.Post();
  db.Exec("INSERT INTO *database*.[security_groups] ([Id],[Group_Name],[Administrator]) VALUES ('g1','captura',0)");
  db.Exec("INSERT INTO *database*.[security_user_groups] ([Id],[Group_Id],[User_Id]) VALUES ('m1','g1','u1')");
  db.Exec(
      "INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES "
      "('r1','g1','frmTestCatalogueQuery','AEI'),('r2','g1','frmTestCatalogueEdit','AEID')");
  db.Exec(
      "INSERT INTO *database*.[catalogue_test] ([Id],[Code],[Status],[Company]) VALUES "
      "('e1','MESA',0,'c1'),('e2','SILLA',0,'c1')");
}

}  // namespace kvr::cfdiprint

int main(int argc, char** argv) {
  kvr::testing::EngineDB db;
  kvr::cfdiprint::FillCatalogue(db);
  db.Login(db.ent1, "c1");
  db.server.TempDirectory = db.dir.Dir();
  db.server.GlobalFilesDirectory = db.dir.Dir();
  const char* templates = std::getenv("KVR_CFDI_TEMPLATES_DIR");
  db.server.CfdiTemplatesDirectory = templates ? templates : "";
  kvr::SetCfdiAttachmentPrinter(&kvr::CreateCFDIPDFXLS_File);
  kvr::cfdiprint::Controller c(db);
  return kvr::testing::ServeUntilInputCloses(c, argc, argv);
}
