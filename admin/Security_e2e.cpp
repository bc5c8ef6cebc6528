// The rights and share-token road's rows for the browser test: the super
// user "ana" works from her company of the tenant "Alfa", where her group may
// open the tenants' list and form.
#include "core/data/KVR.Database0.h"
#include "tests/e2e/FlowServer.h"

namespace {

const bool kRegistered = kvr::flowserver::AddFlowHook(
    "security", {.Prepare = [](kvr::flowserver::TFlowContext& flow) {
      kvr::TKVRDatabase0 db;
      db.DBConnectionProperties.LoadINIFileParams(flow.DbIni().string());
      db.DBConnect();
      kvr::standin_testing::Run(
          db,
          "INSERT INTO ent_alpha.security_group_forms (Id, Group_Id, Form, Privilages) VALUES "
          "('sf1aaaaaaa','gr1aaaaaaa','frmKVRStoreEntitiesQuery','AE'),"
          "('sf2aaaaaaa','gr1aaaaaaa','frmKVRStoreEntitiesEdit','AE')");
    }});

}  // namespace
