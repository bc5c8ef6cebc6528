// The certificate store's server for the browser test: an SQLite entity
// database built by the schema runner, with one certificate of another
// company; every session opens on the company's certificate list as "ana",
// who may edit. Prints "PORT <n>" once listening and stops when its
// standard input closes.
#include <string>

#include "cfdi/forms/formCertificatesEdit.h"
#include "cfdi/forms/formCertificatesQuery.h"
#include "core/KVR.Schema.h"
#include "core/forms/BareTestForms.h"
#include "tests/e2e/ServeForBrowserTest.h"

namespace kvr::certificates {

using namespace web;
using bareforms::Sess;

class Controller : public bareforms::TestController {
 public:
  using TestController::TestController;
  void IWServerControllerBaseNewSession(TIWApplication& app) override {
    TestController::IWServerControllerBaseNewSession(app);
    auto& s = Sess(app);
    s.KVR.LogChangesDataset = &s.datasetLogChanges;
  }
  TIWAppForm* IWServerControllerBaseGetMainForm(TIWApplication& app) override {
    auto& s = Sess(app);
    auto& list = app.CreateForm<TfrmCertificatesQuery>();
    list.KVRUserSession = &s.KVR;
    list.FatalErrorText = &s.FatalError;
    list.FormsManager = &s.Forms;
    s.Forms.Push(list);
    return &list;
  }
};

void FillEntity(testing::EngineDB& db) {
  const std::string entity = testing::UniqueDatabaseName("kvrcerts");
  db.created.push_back(entity);
  ApplySchema(db.session.KVRDatabase(), TKVRSchemaKind::Entity, entity, DefaultSchemaDirectory());
  db.Login(entity, "c1");
  db.server.TempDirectory = db.dir.Dir() + "temp/";
  db.Exec(
      "INSERT INTO *database*.[security_groups] ([Id],[Group_Name],[Administrator]) VALUES "
      "('g1','captura',0)");
  db.Exec(
      "INSERT INTO *database*.[security_user_groups] ([Id],[Group_Id],[User_Id]) VALUES "
      "('m1','g1','u1')");
  db.Exec(
      "INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES "
      "('r1','g1','frmCertificatesQuery','AEI'),('r2','g1','frmCertificatesEdit','AEI')");
  db.Exec(
      "INSERT INTO *database*.[certificates] ([Id],[Company],[Number],[Type],[Public_Base64]) "
      "VALUES ('alien','c2','30001000000300023705','CSD','pub9')");
}

}  // namespace kvr::certificates

int main(int argc, char** argv) {
  kvr::testing::EngineDB db;
  kvr::certificates::FillEntity(db);
  kvr::certificates::Controller c(db);
  return kvr::testing::ServeUntilInputCloses(c, argc, argv);
}
