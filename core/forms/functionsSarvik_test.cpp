// Rights letters, grid icons and the ledger-auxiliary mirror, on SQLite and
// on the test MariaDB.
#include "core/forms/functionsSarvik.h"

#include <gtest/gtest.h>

#include "tests/SchemaDBTest.h"

namespace kvr {
namespace {

// Writes groups, members and rights straight into the security tables, so a test can set up its
// users in a few calls.
class RightsHelpersTest : public testing::SchemaDBTest {
 protected:
  // The company row is added only when a company is given. A group without one cannot earn the
  // star, whatever its flag.
  void Group(const std::string& id, int admin, const std::string& company) {
    Exec("INSERT INTO *database*.[security_groups] ([Id],[Group_Name],[Administrator]) VALUES ('" + id +
         "','g" + id + "'," + std::to_string(admin) + ")");
    if (!company.empty())
      Exec("INSERT INTO *database*.[security_group_legal_entities] ([Id],[Group_Id],[Legal_Entity]) VALUES "
           "('le" + id + "','" + id + "','" + company + "')");
  }
  void Member(const std::string& group, const std::string& user) {
    Exec("INSERT INTO *database*.[security_user_groups] ([Id],[Group_Id],[User_Id]) VALUES ('" + group + user +
         "','" + group + "','" + user + "')");
  }
  void Rights(const std::string& group, const std::string& form, const std::string& letters) {
    // The counter is static, so row ids keep growing over all calls of one run and two rights rows
    // never share one.
    static int n = 0;
    Exec("INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('f" +
         std::to_string(++n) + "','" + group + "','" + form + "','" + letters + "')");
  }
};

TEST_F(RightsHelpersTest, LettersAreTheUnionInFixedOrderAndStarForTheCompanyAdmin) {
  Group("g1", 0, "");
  Group("g2", 0, "");
  Group("g3", 1, "cmp0000001");
  Rights("g1", "frmA", "EA");
  Rights("g2", "frmA", "XI");
  Rights("g1", "frmB", "5V");
  Rights("g2", "frmB", "A");
  Rights("g1", "frmC", "FDE");
  Rights("g3", "frmZ", "6");
  Member("g1", "u1");
  Member("g2", "u1");
  Member("g3", "u2");
  Member("g1", "u2");
  // u2 belongs to g1 and g3: on frmA the letters come from g1 and the star from g3, although g3
  // has no row for that form. u1 joins "EA" and "XI" into "AEIX", and "nobody" is in no group.
  struct Case {
    std::string form, user, company, want;
  } cases[] = {
      {"frmA", "u1", "", "AEIX"},
      {"frmB", "u1", "", "AV5"},
      {"frmC", "u1", "", "EDF"},
      {"frmA", "u2", "cmp0000001", "AE*"},
      {"frmA", "u2", "cmp0000002", "AE"},  // the star only for the company the group holds
      {"frmZ", "u2", "cmp0000002", "6"},
      {"frmA", "nobody", "", ""},
      {"frmA' OR '1'='1", "u1", "", ""},
      {"frmA", "u1' OR '1'='1", "", ""},
  };
  // The form and the user with quotes in them must be compared as plain text, match no row and so
  // give no letters.
  for (const auto& k : cases)
    EXPECT_EQ(UserSecurityPrivilages(db_, k.form, k.user, k.company), k.want) << k.form << " " << k.user;
  // Only the user is set here, so the expected star also shows that the session's company is the
  // one g3 holds.
  db_.SetUserId("u2");
  EXPECT_EQ(UserSecurityPrivilages(db_, "frmA"), "AE*") << "the session's user and company by default";
}

TEST(GridStatusIcon, Table) {
  // The table takes both ends and an inner value of the ranges 11 to 19 and 70 to 74, with the
  // neighbours 20 and 75, so a shifted limit shows up.
  struct Case {
    int status;
    std::string icon;
  } cases[] = {{0, "files/_grid_status_edit16.png"},          {1, ""},
               {7, "files/_grid_status_edit_finish16.png"},   {8, "files/_grid_status_edit_reject16.png"},
               {9, "files/_grid_status_process_error16.png"}, {10, "files/_grid_status_edit_ok16.png"},
               {11, "files/_grid_status_process16.png"},      {15, "files/_grid_status_process16.png"},
               {19, "files/_grid_status_process16.png"},      {20, ""},
               {60, "files/_grid_status_cancelled16.png"},    {65, "files/_grid_flag_yellow.png"},
               {70, "files/_grid_status_process_ok16.png"},   {72, "files/_grid_status_process_ok16.png"},
               {74, "files/_grid_status_process_ok16.png"},   {75, "files/_grid_status_cancelled16.png"},
               {99, ""},                                      {-1, ""}};
  for (const auto& k : cases) EXPECT_EQ(GetGridStatusIcon(k.status), k.icon) << k.status;
}

TEST_F(RightsHelpersTest, GlAuxiliariesMirrorKeepsOneRowWithTheLatestValues) {
  // The second call repeats id and company with a new description and must edit the first row; the
  // third has another id and adds one, which makes two rows.
  Update_gl_auxiliaries(db_, "tax0000001", "cmp0000001", "6", "", "IVA 16");
  Update_gl_auxiliaries(db_, "tax0000001", "cmp0000001", "6", "", "IVA 16%");
  Update_gl_auxiliaries(db_, "itm0000001", "cmp0000001", "1", "A-1", "Tornillo d'acero");
  TKVRQuery q("check");
  ASSERT_EQ(db_.OpenDataset(&q, "SELECT * FROM *database*.[gl_auxiliaries] ORDER BY [Id]", "", "", "t"), "OK");
  ASSERT_EQ(q.RecordCount(), 2);
  // Sorted by id, "itm0000001" comes before "tax0000001", so the record stored last is read first.
  // Its apostrophe must come back unchanged.
  q.First();
  EXPECT_EQ(q.FieldByName("Id").AsString(), "itm0000001");
  EXPECT_EQ(q.FieldByName("Auxiliary").AsString(), "A-1");
  EXPECT_EQ(q.FieldByName("Description").AsString(), "Tornillo d'acero");
  q.Next();
  EXPECT_EQ(q.FieldByName("Type").AsString(), "6");
  EXPECT_EQ(q.FieldByName("Description").AsString(), "IVA 16%");
  EXPECT_EQ(q.FieldByName("Company").AsString(), "cmp0000001");
}

}  // namespace
}  // namespace kvr
