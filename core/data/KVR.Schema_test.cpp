#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "core/data/KVR.Dataset.h"
#include "core/data/KVR.Schema.h"
#include "tests/DBTestBackend.h"

namespace kvr {
namespace {

class SchemaTest : public testing::DBTest {
 protected:
  std::string Schema() const { return std::string(std::getenv("KVR_SOURCE_DIR")) + "/db"; }
};

TEST(SplitSQLStatements, SplitsAtLineEndsOutsideLiterals) {
  auto parts = SplitSQLStatements(
      "-- note\nCREATE TABLE a (x INT);\nINSERT INTO a VALUES ('x;\ny');  \r\nSELECT 1;x;\nSELECT "
      "2");
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[0], "CREATE TABLE a (x INT)");
  EXPECT_EQ(parts[1], "INSERT INTO a VALUES ('x;\ny')");
  EXPECT_EQ(parts[2], "SELECT 1;x");  // a ";" inside a line does not split
  EXPECT_EQ(parts[3], "SELECT 2");
}

TEST_F(SchemaTest, AppliesOnceAndLoadsTheDemo) {
  const std::string global = NewDatabase("kvrg"), entity = NewDatabase("kvre");
  auto g = ApplySchema(db_, TKVRSchemaKind::Global, global, Schema());
  auto e = ApplySchema(db_, TKVRSchemaKind::Entity, entity, Schema());
  EXPECT_FALSE(g.empty());
  EXPECT_FALSE(e.empty());
  EXPECT_TRUE(ApplySchema(db_, TKVRSchemaKind::Global, global, Schema()).empty());  // recorded
  EXPECT_FALSE(LoadDemoData(db_, global, entity, Schema()).empty());
  EXPECT_TRUE(LoadDemoData(db_, global, entity, Schema()).empty());

  db_.DatabaseParams.Create(global, entity, "ent0000001", "cmp0000001", "usr0000002", "bun0000001",
                            "sp");
  TKVRQuery q("q");
  // The company choice's read: the user's tenants and their companies.
  ASSERT_EQ(db_.OpenDataset(
                &q,
                "SELECT [entities].[Database_Connection], [entities].[Id] FROM "
                "*globaldatabase*.[user_entities] "
                "JOIN *globaldatabase*.[entities] ON [entities].[Id]=[user_entities].[Entity_Id] "
                "WHERE [user_entities].[User_Id]='*userid*'",
                "", "", "test"),
            "OK");
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("Database_Connection").AsString(), entity);
  // Rights of the plain user on his settings through his group and company.
  ASSERT_EQ(
      db_.OpenDataset(
          &q,
          "SELECT [f].[Privilages] FROM *database*.[security_user_groups] [u] "
          "JOIN *database*.[security_group_forms] [f] ON [f].[Group_Id]=[u].[Group_Id] "
          "JOIN *database*.[security_group_legal_entities] [l] ON [l].[Group_Id]=[u].[Group_Id] "
          "WHERE [u].[User_Id]='*userid*' AND [l].[Legal_Entity]='*company*' AND "
          "[f].[Form]='frmUserSettings'",
          "", "", "test"),
      "OK");
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("Privilages").AsString(), "AE");
  // The language lookup compares as MySQL does: "SP" finds "sp".
  ASSERT_EQ(
      db_.OpenDataset(&q, "SELECT * FROM *globaldatabase*.[language] WHERE [Language_Code]='SP'",
                      "", "", "t"),
      "OK");
  EXPECT_EQ(q.RecordCount(), 1);
  ASSERT_EQ(
      db_.OpenDataset(&q, "SELECT * FROM *database*.[security_groups] WHERE [Group_Name]='ADMIN  '",
                      "", "", "t"),
      "OK");
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("Administrator").AsInteger(), 1);
  // Parameter texts keep their section headers through the bracket rewrite.
  ASSERT_EQ(db_.OpenDataset(&q, "SELECT [Config_File] FROM *globaldatabase*.[config]", "", "", "t"),
            "OK");
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("Config_File").AsString().rfind("[General]", 0), 0u);
  ASSERT_EQ(db_.OpenDataset(&q, "SELECT [Config_File] FROM *database*.[database_config]", "", "", "t"),
            "OK");
  EXPECT_EQ(q.FieldByName("Config_File").AsString().rfind("[General]", 0), 0u);
  // No password anywhere in the demo tables.
  ASSERT_EQ(db_.OpenDataset(&q, "SELECT * FROM *globaldatabase*.[users]", "", "", "t"), "OK");
  EXPECT_EQ(q.RecordCount(), 3);
  for (int i = 0; i < q.FieldCount(); ++i)
    EXPECT_EQ(q.Field(i).FieldName.find("assword"), std::string::npos);
}

std::vector<std::string> Versions(TKVRDatabase0& db, const std::string& macro) {
  TKVRQuery q("v");
  EXPECT_EQ(db.OpenDataset(&q, "SELECT [Id] FROM " + macro + ".[schema_version] ORDER BY [Id]", "", "", "t"), "OK");
  std::vector<std::string> out;
  for (q.First(); !q.Eof(); q.Next()) out.push_back(q.FieldByName("Id").AsString());
  return out;
}

// A run folder made before the subsystem folders: its version tables name
// the schema files bare and the demo data as one "demo", and it lacks the
// demo rows of the certificate store. Nothing runs twice; those rows arrive
// once; the records take the new names.
TEST_F(SchemaTest, AnEarlierRunFolderGetsOnlyWhatItLacks) {
  const std::string global = NewDatabase("kvrg"), entity = NewDatabase("kvre");
  ApplySchema(db_, TKVRSchemaKind::Global, global, Schema());
  ApplySchema(db_, TKVRSchemaKind::Entity, entity, Schema());
  LoadDemoData(db_, global, entity, Schema());
  db_.DatabaseParams.Create(global, entity, "ent0000001", "cmp0000001", "usr0000001", "bun0000001", "sp");
  TKVRQuery q("q");
  for (const auto& [macro, now, then] :
       {std::tuple{"*globaldatabase*", "01_core/0001_core.sql", "0001_core.sql"},
        {"*globaldatabase*", "demo/01_core/0001_demo.sql", "demo"},
        {"*database*", "01_core/0001_core.sql", "0001_core.sql"},
        {"*database*", "08_einvoice/0002_einvoice.sql", "0002_einvoice.sql"},
        {"*database*", "04_cfdi/0003_certificates.sql", "0003_certificates.sql"},
        {"*database*", "demo/01_core/0001_demo.sql", "demo"}})
    ASSERT_EQ(db_.ExecuteQuery(&q, std::string("UPDATE ") + macro + ".[schema_version] SET [Id]=? WHERE [Id]=?",
                               {then, now}),
              "OK");
  ASSERT_EQ(db_.ExecuteQuery(&q, "DELETE FROM *database*.[schema_version] WHERE [Id]='demo/04_cfdi/0001_certificates.sql'"),
            "OK");
  ASSERT_EQ(db_.ExecuteQuery(&q, "DELETE FROM *database*.[certificates]"), "OK");

  EXPECT_TRUE(ApplySchema(db_, TKVRSchemaKind::Global, global, Schema()).empty());
  EXPECT_TRUE(ApplySchema(db_, TKVRSchemaKind::Entity, entity, Schema()).empty());
  EXPECT_EQ(LoadDemoData(db_, global, entity, Schema()),
            std::vector<std::string>{"entity demo/04_cfdi/0001_certificates.sql"});
  EXPECT_TRUE(LoadDemoData(db_, global, entity, Schema()).empty());
  // The old records under their new names, beside the later subsystems' own.
  const auto global_versions = Versions(db_, "*globaldatabase*"), entity_versions = Versions(db_, "*database*");
  for (const char* v : {"01_core/0001_core.sql", "demo/01_core/0001_demo.sql"})
    EXPECT_EQ(std::count(global_versions.begin(), global_versions.end(), v), 1) << v;
  for (const char* v : {"01_core/0001_core.sql", "04_cfdi/0003_certificates.sql", "08_einvoice/0002_einvoice.sql",
                        "demo/01_core/0001_demo.sql", "demo/04_cfdi/0001_certificates.sql"})
    EXPECT_EQ(std::count(entity_versions.begin(), entity_versions.end(), v), 1) << v;
  for (const auto* versions : {&global_versions, &entity_versions})
    for (const auto& v : *versions) EXPECT_NE(v.find('/'), std::string::npos) << v << ": a bare record is left";
  ASSERT_EQ(db_.OpenDataset(&q, "SELECT [Number],[Company] FROM *database*.[certificates]", "", "", "t"), "OK");
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("Company").AsString(), "cmp0000001");
}

// Subsystem folders run in their order, each file once; a bare record that
// two folders could mean is refused rather than guessed.
TEST_F(SchemaTest, FoldersRunInSubsystemOrderAndABareRecordIsNeverGuessed) {
  testing::TempDir schema;
  std::filesystem::create_directories(schema.Dir() + "entity/01_a");
  std::filesystem::create_directories(schema.Dir() + "entity/02_b");
  schema.Write("entity/02_b/0001_x.sql", "INSERT INTO *database*.[a_table] ([Id]) VALUES ('from b');\n");
  schema.Write("entity/01_a/0009_x.sql", "CREATE TABLE *database*.[a_table] ([Id] VARCHAR(10));\n");
  const std::string entity = NewDatabase("kvre");
  EXPECT_EQ(ApplySchema(db_, TKVRSchemaKind::Entity, entity, schema.Dir()),
            (std::vector<std::string>{"01_a/0009_x.sql", "02_b/0001_x.sql"}));
  schema.Write("entity/01_a/0001_x.sql", "INSERT INTO *database*.[a_table] ([Id]) VALUES ('from a');\n");
  db_.DatabaseParams.EntityDatabase = entity;
  TKVRQuery q("q");
  ASSERT_EQ(db_.ExecuteQuery(&q, "INSERT INTO *database*.[schema_version] ([Id]) VALUES ('0001_x.sql')"), "OK");
  EXPECT_THROW(ApplySchema(db_, TKVRSchemaKind::Entity, entity, schema.Dir()), std::runtime_error);
}

// A later file adds a column and widens another: on SQLite the added text
// column compares as the table's own (case and trailing blanks ignored), and
// the widening, which SQLite does not need, is left out.
TEST_F(SchemaTest, AColumnAddedLaterComparesAsTheTablesOwn) {
  testing::TempDir schema;
  std::filesystem::create_directories(schema.Dir() + "entity/01_a");
  schema.Write("entity/01_a/0001_t.sql",
               "CREATE TABLE *database*.[t] ([Id] VARCHAR(10) NOT NULL, [Code] VARCHAR(5), [Amount] DOUBLE, "
               "PRIMARY KEY ([Id]));\n");
  schema.Write("entity/01_a/0002_t.sql",
               "ALTER TABLE *database*.[t] ADD [Name] VARCHAR(20);\n"
               "ALTER TABLE *database*.[t] MODIFY [Code] VARCHAR(40);\n"
               "ALTER TABLE *database*.[t] MODIFY [Amount] DECIMAL(18,4);\n");
  const std::string entity = NewDatabase("kvre");
  db_.DatabaseParams.EntityDatabase = entity;
  ApplySchema(db_, TKVRSchemaKind::Entity, entity, schema.Dir());
  TKVRQuery q("q");
  ASSERT_EQ(db_.ExecuteQuery(&q, "INSERT INTO *database*.[t] ([Id],[Code],[Name],[Amount]) VALUES "
                                 "('1','ABCDEFGHIJ','Ana ',0.1)"),
            "OK");
  ASSERT_EQ(db_.OpenDataset(&q, "SELECT [Id],[Code] FROM *database*.[t] WHERE [Name]='ANA'", "", "", "t"), "OK");
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("Code").AsString(), "ABCDEFGHIJ");
  EXPECT_TRUE(ApplySchema(db_, TKVRSchemaKind::Entity, entity, schema.Dir()).empty());
}

// Two files of two subsystems both add a column (a table of a later
// subsystem that an earlier one reads): the column is added by the file that
// runs first and the other one's ADD is left out, whichever order they
// arrive in; any other ADD still runs and still fails when it is wrong.
TEST_F(SchemaTest, AColumnTwoFilesAddIsAddedOnceWhicheverRunsFirst) {
  for (const bool laterFirst : {false, true}) {
    testing::TempDir schema;
    std::filesystem::create_directories(schema.Dir() + "entity/01_a");
    std::filesystem::create_directories(schema.Dir() + "entity/02_b");
    schema.Write("entity/01_a/0001_t.sql",
                 "CREATE TABLE *database*.[t] ([Id] VARCHAR(10) NOT NULL, PRIMARY KEY ([Id]));\n");
    const char* a = "ALTER TABLE *database*.[t] ADD [Paid] DOUBLE;\nALTER TABLE *database*.[t] ADD [Line] INT;\n";
    const char* b = "ALTER TABLE *database*.[t] ADD COLUMN [paid] DOUBLE;\nALTER TABLE *database*.[t] ADD Note VARCHAR(20);\n";
    const std::string entity = NewDatabase(laterFirst ? "kvrf" : "kvre");
    db_.DatabaseParams.EntityDatabase = entity;
    // Applied in folder order, or the later folder's file already there when
    // the earlier one arrives (a run folder that had it first).
    if (laterFirst) {
      schema.Write("entity/02_b/0001_b.sql", b);
      EXPECT_EQ(ApplySchema(db_, TKVRSchemaKind::Entity, entity, schema.Dir()),
                (std::vector<std::string>{"01_a/0001_t.sql", "02_b/0001_b.sql"}));
      schema.Write("entity/01_a/0002_a.sql", a);
      EXPECT_EQ(ApplySchema(db_, TKVRSchemaKind::Entity, entity, schema.Dir()),
                std::vector<std::string>{"01_a/0002_a.sql"});
    } else {
      schema.Write("entity/01_a/0002_a.sql", a);
      schema.Write("entity/02_b/0001_b.sql", b);
      EXPECT_EQ(ApplySchema(db_, TKVRSchemaKind::Entity, entity, schema.Dir()),
                (std::vector<std::string>{"01_a/0001_t.sql", "01_a/0002_a.sql", "02_b/0001_b.sql"}));
    }
    TKVRQuery q("q");
    ASSERT_EQ(db_.ExecuteQuery(&q, "INSERT INTO *database*.[t] ([Id],[Paid],[Line],[Note]) VALUES ('1',2.5,3,'x')"),
              "OK");
    ASSERT_EQ(db_.OpenDataset(&q, "SELECT * FROM *database*.[t]", "", "", "t"), "OK");
    EXPECT_EQ(q.FieldCount(), 4) << laterFirst;
    EXPECT_TRUE(ApplySchema(db_, TKVRSchemaKind::Entity, entity, schema.Dir()).empty());
    // An ADD onto a table that is not there is no column to skip.
    schema.Write("entity/02_b/0002_bad.sql", "ALTER TABLE *database*.[missing] ADD [X] INT;\n");
    EXPECT_THROW(ApplySchema(db_, TKVRSchemaKind::Entity, entity, schema.Dir()), std::runtime_error);
  }
}

TEST_F(SchemaTest, RefusesABadDatabaseName) {
  EXPECT_THROW(ApplySchema(db_, TKVRSchemaKind::Entity, "x`; DROP DATABASE y", Schema()),
               std::runtime_error);
}

}  // namespace
}  // namespace kvr
