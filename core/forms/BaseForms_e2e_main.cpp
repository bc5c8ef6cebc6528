// The base forms' server for the browser test: the test catalogue on an
// SQLite test database with seeded records, its list and edit forms on a
// free loopback port. A session opened at the URL base works as "ana" (edit,
// finish, export); one opened at "approver" as "luis" (approve). Prints
// "PORT <n>" once listening and stops when its standard input closes.
#include <string>

#include "core/forms/BareTestForms.h"
#include "core/forms/BaseFormsTestCatalogue.h"
#include "tests/e2e/ServeForBrowserTest.h"

namespace kvr::baseforms {

using namespace web;
using bareforms::Sess;

// The catalogue's edit form with the record on a tab of its own, the one
// that opens first.
class TfrmCatalogueEdit : public testing::TfrmTestCatalogueEdit {
 public:
  explicit TfrmCatalogueEdit(TIWApplication& app)
      : TfrmTestCatalogueEdit(app),
        tabGeneral(Add<TIWTabPage>("tabGeneral", &tabsPager)),
        edtCode(Add<TIWEdit>("edtCode", &tabGeneral)) {
    tabGeneral.Caption = "General";
    tabGeneral.Tag = 1;
    edtCode.DataField = &lnkCode;
  }
  TKVRDBFieldLink lnkCode{ds1, "Code"};
  TIWTabPage& tabGeneral;
  TIWEdit& edtCode;
};

class TfrmCatalogueQuery : public testing::TfrmTestCatalogueQuery {
 public:
  using TfrmTestCatalogueQuery::TfrmTestCatalogueQuery;
  TfrmTemplateEdit3& CreateEditForm() override { return App().CreateForm<TfrmCatalogueEdit>(); }
};

class Controller : public bareforms::TestController {
 public:
  Controller(testing::EngineDB& db, std::string approverToken)
      : TestController(db), db_(db), approver_(std::move(approverToken)) {
    BindPageAddress("approver", [this](TIWApplication& app) -> TIWAppForm& {
      Sess(app).KVR.SetJWTToken(approver_);
      return List(app);
    });
  }
  void IWServerControllerBaseNewSession(TIWApplication& app) override {
    TestController::IWServerControllerBaseNewSession(app);
    auto& s = Sess(app);
    // The change list names the users of the global database: here the company's own.
    s.KVR.SetGlobalDatabase(db_.ent1);
    s.KVR.KVRDatabase().SetGlobaldatabase(db_.ent1);
    s.KVR.LogChangesDataset = &s.datasetLogChanges;
  }
  TIWAppForm* IWServerControllerBaseGetMainForm(TIWApplication& app) override { return &List(app); }

 private:
  TIWAppForm& List(TIWApplication& app) {
    auto& s = Sess(app);
    auto& f = app.CreateForm<TfrmCatalogueQuery>();
    f.KVRUserSession = &s.KVR;
    f.FatalErrorText = &s.FatalError;
    f.FormsManager = &s.Forms;
    s.Forms.Push(f);
    return f;
  }
  testing::EngineDB& db_;
  std::string approver_;
};

// Two users, each in a group of their own with the letters of their work;
// records whose order by status and code differs from the order by code.
void FillCatalogue(testing::EngineDB& db) {
  testing::CreateCatalogueTables(db);
  db.Exec(
      "CREATE TABLE *database*.[users] ([Id] VARCHAR(10) NOT NULL, [User_Account] VARCHAR(50), "
      "[email] VARCHAR(100), [Name] VARCHAR(100), PRIMARY KEY ([Id]))");
  db.Exec(
      "INSERT INTO *database*.[users] ([Id],[User_Account],[email],[Name]) VALUES "
      "('u1','ana','ana@example.mx','Ana Ruiz'),('u2','luis','luis@example.mx','Luis Vega')");
  db.Exec("INSERT INTO *database*.[legal_entities] ([Id],[Name]) VALUES ('c1','Muebles del Norte')");
  db.Exec(
      "INSERT INTO *database*.[security_groups] ([Id],[Group_Name],[Administrator]) VALUES "
      "('g1','captura',0),('g2','aprobación',0)");
  db.Exec(
      "INSERT INTO *database*.[security_user_groups] ([Id],[Group_Id],[User_Id]) VALUES "
      "('m1','g1','u1'),('m2','g2','u2')");
  db.Exec(
      "INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES "
      "('r1','g1','frmTestCatalogueQuery','AEIX'),('r2','g1','frmTestCatalogueEdit','AEIDF'),"
      "('r3','g1','frmLogChanges','A'),('r4','g2','frmTestCatalogueQuery','AE'),"
      "('r5','g2','frmTestCatalogueEdit','AEV'),('r6','g2','frmLogChanges','A')");
  db.Exec(
      "INSERT INTO *database*.[catalogue_test] ([Id],[Code],[Status],[Company]) VALUES "
      "('e1','MESA',0,'c1'),('e2','SILLA',10,'c1'),('e3','BANCO',0,'c1'),('e4','ARCHIVERO',10,'c1'),"
      "('e5','ESCRITORIO',0,'c1'),('x1','MESA OTRA',0,'c2')");
}

}  // namespace kvr::baseforms

int main(int argc, char** argv) {
  kvr::testing::EngineDB db;
  kvr::baseforms::FillCatalogue(db);
  db.Login(db.ent1, "c1", "luis", "u2");
  const std::string approver = db.token;
  db.Login(db.ent1, "c1");
  kvr::baseforms::Controller c(db, approver);
  return kvr::testing::ServeUntilInputCloses(c, argc, argv);
}
