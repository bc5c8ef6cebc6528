// A data-layer test over a global and an entity database with the system's
// own schema applied (db/), on SQLite or the test MariaDB (DBTestBackend.h).
#pragma once

#include <string>

#include "core/data/KVR.Dataset.h"
#include "core/data/KVR.Schema.h"
#include "tests/DBTestBackend.h"

namespace kvr::testing {

class SchemaDBTest : public DBTest {
 protected:
  void SetUp() override {
    DBTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    global_ = NewDatabase("kvrg");
    entity_ = NewDatabase("kvre");
    ApplySchema(db_, TKVRSchemaKind::Global, global_, DefaultSchemaDirectory());
    ApplySchema(db_, TKVRSchemaKind::Entity, entity_, DefaultSchemaDirectory());
    db_.DatabaseParams.Create(global_, entity_, "ent0000001", "cmp0000001", "usr0000001",
                              "bun0000001", "sp");
  }
  void Exec(const std::string& sql, const TKVRSQLParams& values = {}) {
    TKVRQuery q("exec");
    ASSERT_EQ(db_.ExecuteQuery(&q, sql, values), "OK") << sql;
  }
  std::string global_, entity_;
};

}  // namespace kvr::testing
