// The master-data catalogues' rows for the browser test: the demo stock item
// the inventory demo names is made here while the items' own demo rows are
// not part of the demo.
#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "tests/e2e/FlowServer.h"

namespace {

const bool kRegistered = kvr::flowserver::AddFlowHook(
    "masterdata", {.Prepare = [](kvr::flowserver::TFlowContext& flow) {
      kvr::TKVRDatabase0 db;
      db.DBConnectionProperties.LoadINIFileParams(flow.DbIni().string());
      db.DBConnect();
      kvr::TKVRDBResult found;
      db.DBConnection()->Query("SELECT Id FROM ent_demo.items WHERE Id='itm0002001'", {}, found);
      if (found.Rows.empty())
        kvr::standin_testing::Run(db,
                                  "INSERT INTO ent_demo.items (Id, Company, Item_Number, Description) VALUES "
                                  "('itm0002001', 'cmp0000001', 'PROD-001', 'Producto con existencias')");
    }});

}  // namespace
