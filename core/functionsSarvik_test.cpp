/*
 * Runs the helpers against databases created for each test and filled by plain INSERT statements.
 * CfdiHelpersTest prepares the databases and the session parameters, and RightsHelpersTest builds
 * on it with helpers for groups, members and rights. The icon table needs no database and stands
 * as a plain test. Expected values depend on the company set in SetUp and on the rows each test
 * adds before it calls the helper.
 */
#include "core/functionsSarvik.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/KVR.Dataset.h"
#include "core/KVR.Schema.h"
#include "tests/DBTestBackend.h"

namespace kvr {
namespace {

// Reads the file in binary mode so that its bytes stay unchanged. KVR_REFERENCE_DIR must be set; a
// file that can't be opened gives an empty string, which shows up later as a failed check on the
// loaded object.
std::string ReadSample(const std::string& rel) {
  std::ifstream in(std::string(std::getenv("KVR_REFERENCE_DIR")) + "/samples/" + rel,
                   std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class CfdiHelpersTest : public testing::DBTest {
 protected:
  void SetUp() override {
    DBTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // tested here before db_ is used.
    if (IsSkipped() || HasFatalFailure()) return;
    const std::string schema = std::string(std::getenv("KVR_SOURCE_DIR")) + "/db";
    global_ = NewDatabase("kvrg");
    entity_ = NewDatabase("kvre");
    ApplySchema(db_, TKVRSchemaKind::Global, global_, schema);
    ApplySchema(db_, TKVRSchemaKind::Entity, entity_, schema);
    // Comes before the first Exec, whose SQL names its databases only through marks. The company
    // given here is also the one an empty CompanyId falls back to.
    db_.DatabaseParams.Create(global_, entity_, "ent0000001", "cmp0000001", "usr0000001",
                              "bun0000001", "sp");
    Exec(
        "INSERT INTO *globaldatabase*.[sat_lista_negra] ([Id],[RFC],[Nombre]) VALUES "
        "('bl1','AAA010101AAA','x')");
    // SQLQuoteValue lets the stored RFC contain a literal quote, which the black-list test looks
    // up again.
    Exec("INSERT INTO *globaldatabase*.[sat_lista_negra] ([Id],[RFC],[Nombre]) VALUES ('bl2','" +
         SQLQuoteValue("O'B010101AAA") + "','y')");
  }
  // ASSERT_EQ leaves only this function, so after a failed statement the calling test still runs
  // on, already marked as failed.
  void Exec(const std::string& sql) {
    TKVRQuery q("exec");
    ASSERT_EQ(db_.ExecuteQuery(&q, sql), "OK") << sql;
  }
  // The rfc is pasted into the XML as it stands, so callers must pass it escaped for an attribute.
  // EXPECT_TRUE is used because the fatal ASSERT forms need a function returning void.
  static kvr::cfdi::TCfdi32 Cfdi32WithIssuer(const std::string& rfc) {
    kvr::cfdi::TCfdi32 cfdi;
    EXPECT_TRUE(cfdi.LoadFromString(
        R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" version="3.2"><cfdi:Emisor rfc=")" +
        rfc + R"("/></cfdi:Comprobante>)"));
    return cfdi;
  }
  std::string global_, entity_;
};

TEST_F(CfdiHelpersTest, BlackList33) {
  // The entity in the third case is decoded while the XML loads, so the lookup sees O'B010101AAA
  // and finds row bl2. The fourth must stay one literal: if its quotes ended the string, the
  // condition would hold for every row and the message would come back.
  struct Case {
    std::string rfc, want;
  } cases[] = {
      {"AAA010101AAA", "RFC: se encuentra en lista negra del SAT"},
      {"XAXX010101000", "OK"},
      {"O&apos;B010101AAA",
       "RFC: se encuentra en lista negra del SAT"},  // the quote is looked up literally
      {"' OR '1'='1", "OK"},
  };
  for (const auto& k : cases) {
    auto cfdi = Cfdi32WithIssuer(k.rfc);
    EXPECT_EQ(BlackList33(db_, cfdi), k.want) << k.rfc;
  }
  // A receipt that was never loaded has no rfc attribute, which exercises the branch that skips
  // reading it.
  kvr::cfdi::TCfdi32 empty;
  EXPECT_EQ(BlackList33(db_, empty), "OK");
  EXPECT_FALSE(empty.CFDPriv->Emisor()->HasAttribute("rfc"))
      << "the caller's receipt stays as it was";
}

TEST_F(CfdiHelpersTest, LoadCfdi33FromElectronicInvoice) {
  const std::string xml = ReadSample("satcfdi/comprobante33/cfdv33-signed-tfd.xml");
  Exec(
      "INSERT INTO *database*.[electronic_invoice] ([Id],[Company],[Type_Code],[XML]) VALUES "
      "('ei1','cmp0000001','ECfdi33In','" +
      SQLQuoteValue(xml) + "')");
  Exec(
      "INSERT INTO *database*.[electronic_invoice] ([Id],[Company],[Type_Code],[XML]) VALUES "
      "('ei2','cmp0000001','ECfdi33In','no xml')");
  auto cfdi = LoadCfdi33FromElectronicInvoice(db_, "ei1");
  ASSERT_NE(cfdi, nullptr);
  EXPECT_EQ(cfdi->CFDPriv->Version(), "3.3");
  // 36 is the length of a UUID in text form: 32 hexadecimal digits and 4 hyphens.
  EXPECT_EQ(cfdi->UUID.size(), 36u);
  // Covers a row whose text is not XML, an Id without a row and an Id containing quotes; each must
  // give an object that is not null but empty.
  for (const char* id : {"ei2", "missing", "x' OR '1'='1"}) {
    auto none = LoadCfdi33FromElectronicInvoice(db_, id);
    ASSERT_NE(none, nullptr) << id;
    EXPECT_EQ(none->CFDPriv->Version(), "") << id;
    EXPECT_EQ(none->UUID, "") << id;
  }
}

}  // namespace
}  // namespace kvr

namespace kvr {
namespace {

// Reuses the databases and Exec of its base. The helpers put their arguments straight into the
// SQL, so these must not contain quotes.
class RightsHelpersTest : public CfdiHelpersTest {
 protected:
  // An empty company leaves out the link row, so such a group can never earn the star, whatever
  // admin is.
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
  // The static counter goes on across tests in the same process, so the row Ids f1, f2 and so on
  // do not repeat.
  void Rights(const std::string& group, const std::string& form, const std::string& letters) {
    static int n = 0;
    Exec("INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('f" +
         std::to_string(++n) + "','" + group + "','" + form + "','" + letters + "')");
  }
};

// User u1 gets letters from g1 and g2, while u2 belongs to g1 and the administrator group g3. For
// frmB, "5V" and "A" merge into "AV5". For frmA, u2 has "AE" from g1 and the star from g3, though
// g3 has no rights row for that form.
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
  for (const auto& k : cases)
    EXPECT_EQ(UserSecurityPrivilages(db_, k.form, k.user, k.company), k.want) << k.form << " " << k.user;
  // With u2 as the session user and cmp0000001 as its company, the short call must match the
  // fourth case above.
  db_.SetUserId("u2");
  EXPECT_EQ(UserSecurityPrivilages(db_, "frmA"), "AE*") << "the session's user and company by default";
}

// Tests both ends of the ranges 11 to 19 and 70 to 74 and the values just past them: 20 has no
// icon, while 75 has the cancelled one.
TEST(GridStatusIcon, Table) {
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

// The first two calls share Id and company, so the second edits the row of the first: three calls
// leave two rows, and the tax row holds "IVA 16%".
TEST_F(RightsHelpersTest, GlAuxiliariesMirrorKeepsOneRowWithTheLatestValues) {
  Update_gl_auxiliaries(db_, "tax0000001", "cmp0000001", "6", "", "IVA 16");
  Update_gl_auxiliaries(db_, "tax0000001", "cmp0000001", "6", "", "IVA 16%");
  Update_gl_auxiliaries(db_, "itm0000001", "cmp0000001", "1", "A-1", "Tornillo d'acero");
  TKVRQuery q("check");
  // Sorting by Id puts "itm0000001" before "tax0000001", so First() lands on the row written last.
  ASSERT_EQ(db_.OpenDataset(&q, "SELECT * FROM *database*.[gl_auxiliaries] ORDER BY [Id]", "", "", "t"), "OK");
  ASSERT_EQ(q.RecordCount(), 2);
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
