/*
 * Checks the script splitter on a literal text, then applies both schema kinds to two databases,
 * loads the demo rows and reads them back with macro queries. The main test is one sequence: the
 * schemas go in before the demo, and the database parameters are set before the reads that depend
 * on them. The last test covers a database name that must be refused.
 */
#include "core/KVR.Schema.h"

#include <gtest/gtest.h>

#include "core/KVR.Dataset.h"
#include "tests/DBTestBackend.h"

namespace kvr {
namespace {

class SchemaTest : public testing::DBTest {
 protected:
  // getenv answers null for an unset variable and a std::string cannot be built from null, so
  // KVR_SOURCE_DIR has to be set before the fixture tests run.
  std::string Schema() const { return std::string(std::getenv("KVR_SOURCE_DIR")) + "/db"; }
};

TEST(SplitSQLStatements, SplitsAtLineEndsOutsideLiterals) {
  // Four parts come out of this text: the comment line is dropped, the ";" before a line break
  // inside the quotes stays in the INSERT, and the blanks and CR after a closing ";" still count
  // as a line end. The last statement needs no ";".
  auto parts = SplitSQLStatements("-- note\nCREATE TABLE a (x INT);\nINSERT INTO a VALUES ('x;\ny');  \r\nSELECT 1;x;\nSELECT 2");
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
  EXPECT_TRUE(LoadDemoData(db_, global, entity, Schema()));
  // A second load answers false instead of adding the rows again.
  EXPECT_FALSE(LoadDemoData(db_, global, entity, Schema()));

  db_.DatabaseParams.Create(global, entity, "ent0000001", "cmp0000001", "usr0000002", "bun0000001", "sp");
  TKVRQuery q("q");
  // The company choice's read: the user's tenants and their companies.
  ASSERT_EQ(db_.OpenDataset(&q,
                            "SELECT [entities].[Database_Connection], [entities].[Id] FROM *globaldatabase*.[user_entities] "
                            "JOIN *globaldatabase*.[entities] ON [entities].[Id]=[user_entities].[Entity_Id] "
                            "WHERE [user_entities].[User_Id]='*userid*'",
                            "", "", "test"),
            "OK");
  ASSERT_EQ(q.RecordCount(), 1);
  // The tenant's row must carry the name made by NewDatabase above, so the loader has to write the
  // name it was given.
  EXPECT_EQ(q.FieldByName("Database_Connection").AsString(), entity);
  // Rights of the plain user on his settings through his group and company.
  ASSERT_EQ(db_.OpenDataset(&q,
                            "SELECT [f].[Privilages] FROM *database*.[security_user_groups] [u] "
                            "JOIN *database*.[security_group_forms] [f] ON [f].[Group_Id]=[u].[Group_Id] "
                            "JOIN *database*.[security_group_legal_entities] [l] ON [l].[Group_Id]=[u].[Group_Id] "
                            "WHERE [u].[User_Id]='*userid*' AND [l].[Legal_Entity]='*company*' AND [f].[Form]='frmUserSettings'",
                            "", "", "test"),
            "OK");
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("Privilages").AsString(), "AE");
  // The language lookup compares as MySQL does: "SP" finds "sp".
  ASSERT_EQ(db_.OpenDataset(&q, "SELECT * FROM *globaldatabase*.[language] WHERE [Language_Code]='SP'", "", "", "t"), "OK");
  EXPECT_EQ(q.RecordCount(), 1);
  // The two trailing blanks must not keep the group from being found.
  ASSERT_EQ(db_.OpenDataset(&q, "SELECT * FROM *database*.[security_groups] WHERE [Group_Name]='ADMIN  '", "", "", "t"), "OK");
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("Administrator").AsInteger(), 1);
  // No password anywhere in the demo tables.
  ASSERT_EQ(db_.OpenDataset(&q, "SELECT * FROM *globaldatabase*.[users]", "", "", "t"), "OK");
  EXPECT_EQ(q.RecordCount(), 3);
  // The first letter is left out of the search so that both "Password" and "password" would match.
  for (int i = 0; i < q.FieldCount(); ++i) EXPECT_EQ(q.Field(i).FieldName.find("assword"), std::string::npos);
}

TEST_F(SchemaTest, RefusesABadDatabaseName) {
  // The backtick, the blanks and the semicolon must lead to an exception, not to a returned
  // result.
  EXPECT_THROW(ApplySchema(db_, TKVRSchemaKind::Entity, "x`; DROP DATABASE y", Schema()), std::runtime_error);
}

}  // namespace
}  // namespace kvr
