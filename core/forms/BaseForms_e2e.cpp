// The base forms' server for the browser test: the test catalogue on the
// forms test kit's SQLite database with seeded records, its list and edit
// forms on a free loopback port. A session opened at the URL base works as
// "ana" (edit, finish, export); one opened at "approver" as "luis"
// (approve).
#include <string>

#include "core/forms/BaseFormsTestCatalogue.h"
#include "tests/e2e/FlowServer.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr::baseforms {

using namespace web;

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

const testkit::TKitUser kLuis{"luis", "u2", "Luis Vega", "c1", "Muebles del Norte"};

// Two users, each with the letters of their work; records whose order by
// status and code differs from the order by code.
void FillCatalogue(testkit::TFormsTestKit& kit) {
  testing::CreateCatalogueTables(kit);
  kit.SignIn(kLuis);
  kit.SignIn({"ana", "u1", "Ana Ruiz", "c1", "Muebles del Norte"});
  kit.Exec("INSERT INTO *database*.[legal_entities] ([Id],[Name]) VALUES ('c1','Muebles del Norte')");
  for (const auto& [form, letters] : {std::pair{"frmTestCatalogueQuery", "AEIX"}, {"frmTestCatalogueEdit", "AEIDF"},
                                      {"frmLogChanges", "A"}})
    kit.Letters(form, letters, "u1");
  for (const auto& [form, letters] : {std::pair{"frmTestCatalogueQuery", "AE"}, {"frmTestCatalogueEdit", "AEV"},
                                      {"frmLogChanges", "A"}})
    kit.Letters(form, letters, "u2");
  kit.Exec(
      "INSERT INTO *database*.[catalogue_test] ([Id],[Code],[Status],[Company]) VALUES "
      "('e1','MESA',0,'c1'),('e2','SILLA',10,'c1'),('e3','BANCO',0,'c1'),('e4','ARCHIVERO',10,'c1'),"
      "('e5','ESCRITORIO',0,'c1'),('x1','MESA OTRA',0,'c2')");
}

}  // namespace kvr::baseforms

namespace {

std::unique_ptr<kvr::web::TIWServerControllerBase> BaseFormsServer() {
  using namespace kvr;
  auto server = std::make_unique<testkit::TFormsTestKit>();
  auto& kit = *server;
  baseforms::FillCatalogue(kit);
  kit.MainForm = [](web::TIWApplication& app) -> web::TIWAppForm& {
    return app.CreateForm<baseforms::TfrmCatalogueQuery>();
  };
  kit.BindPageAddress("approver", [&kit](web::TIWApplication& app) -> web::TIWAppForm& {
    kit.Data(app).KVRUserSession().SetJWTToken(testkit::TFormsTestKit::Token(baseforms::kLuis, kit.EntityDatabase()));
    auto& list = app.CreateForm<baseforms::TfrmCatalogueQuery>();
    kit.Data(app).GKVRIWFormsManager.Push(list);
    return list;
  });
  return server;
}

const bool kRegistered = kvr::flowserver::AddFlowHook("base-forms", {.OwnServer = BaseFormsServer});

}  // namespace
