// The demo's payments on SQLite and MariaDB: applied once on a fresh run
// folder, a second signed contract with open instalments on both schedules,
// the house's approved payment with its receipt, and what its invoice takes
// (the "pesos" currency, the "exento" tax, the item and series settings).
#include <gtest/gtest.h>

#include <algorithm>

#include "core/data/KVR.Dataset.h"
#include "core/data/KVR.Schema.h"
#include "core/foundation/KVR.IniTexts.h"
#include "tests/DBTestBackend.h"

namespace kvr {
namespace {

using Rows = std::vector<std::string>;

class MoneyMovementsDemoTest : public testing::DBTest {
 protected:
  void SetUp() override {
    DBTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    global_ = NewDatabase("kvrg");
    entity_ = NewDatabase("kvre");
    db_.DatabaseParams.Create(global_, entity_, "ent0000001", "cmp0000001", "usr0000002", "bun0000001", "sp");
  }
  Rows Rows_(const std::string& sql) {
    TKVRQuery q("q");
    EXPECT_EQ(db_.OpenDataset(&q, sql, "", "", "t"), "OK") << sql;
    Rows out;
    for (q.First(); !q.Eof(); q.Next()) {
      std::string row;
      for (int i = 0; i < q.FieldCount(); ++i) row += (i ? "|" : "") + q.Field(i).AsString();
      out.push_back(row);
    }
    return out;
  }
  std::string global_, entity_;
};

TEST_F(MoneyMovementsDemoTest, ANewUserFindsPaymentsToWork) {
  ApplySchema(db_, TKVRSchemaKind::Global, global_, DefaultSchemaDirectory());
  ApplySchema(db_, TKVRSchemaKind::Entity, entity_, DefaultSchemaDirectory());
  const auto loaded = LoadDemoData(db_, global_, entity_, DefaultSchemaDirectory());
  EXPECT_EQ(std::count(loaded.begin(), loaded.end(), "entity demo/14_addons/0004_money_movements.sql"), 1);
  // Two signed contracts; the second with open rows on its own schedule and its additional one.
  EXPECT_EQ(Rows_("SELECT [Id] FROM *database*.[xx_contratos] WHERE [Company]='cmp0000001' AND "
                  "[Status_contrato]='Firmado' ORDER BY [Id]"),
            (Rows{"ctt0014001", "ctt0014002", "ctt60b0001"}));
  EXPECT_EQ(Rows_("SELECT COUNT(*) FROM *database*.[xx_programacion_de_cobros] WHERE [Id_master] IN "
                  "('ctt0014002','cad0014002') AND [Cargos]>[Abonos]"),
            Rows{"7"});
  EXPECT_EQ(Rows_("SELECT [Numero_recibo],[Id_Contrato],[Contacto] FROM *database*.[xx_movtos_dinero] WHERE [Status]=10"),
            Rows{"1|ctt0014001|cle0014002"});
  // The house stays paid in full.
  EXPECT_EQ(Rows_("SELECT COUNT(*) FROM *database*.[xx_programacion_de_cobros] WHERE [Id_master]='ctt0014001' AND "
                  "[Cargos]>[Abonos]"),
            Rows{"0"});
  EXPECT_EQ(Rows_("SELECT [Id] FROM *database*.[currencies] WHERE [Company]='cmp0000001' AND [Description]='pesos'"),
            Rows{"cur0014001"});
  EXPECT_EQ(Rows_("SELECT [Id] FROM *database*.[taxes] WHERE [Company]='cmp0000001' AND [Description]='exento'"),
            Rows{"tax0014001"});
  const Rows config = Rows_("SELECT [Config_File] FROM *database*.[legal_entities] WHERE [Id]='cmp0000001'");
  ASSERT_EQ(config.size(), 1u);
  TKVRMemIni ini;
  MemIniLoadText(ini, config[0]);
  EXPECT_EQ(ini.ReadString("Invoice_real_state", "Id_serie", ""), "INM");
  const std::string item = ini.ReadString("Invoice_real_state", "Id_item", "");
  EXPECT_EQ(Rows_("SELECT [Description] FROM *database*.[items] WHERE [Id]='" + item + "'"), Rows{"Pago de inmueble"});
  EXPECT_EQ(Rows_("SELECT [Serie] FROM *database*.[series] WHERE [Company]='cmp0000001' AND [Serie]='INM'"),
            Rows{"INM"});
  EXPECT_EQ(Rows_("SELECT [Privilages] FROM *database*.[security_group_forms] WHERE [Group_Id]='grp0000002' AND "
                  "[Form]='frmMovtosdeDineroEdit'"),
            Rows{"AEIDRVCX"});
}

}  // namespace
}  // namespace kvr
