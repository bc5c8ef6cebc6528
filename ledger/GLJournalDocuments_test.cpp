// The CFDI documents of a journal line and the right to mark a journal
// virtual, on the session of the forms test kit: which CFDI a line gains
// (one registered UUID, not yet in its list in any letter case), whose RFC
// the document takes, and that an approved or foreign journal gains none.
#include <gtest/gtest.h>

#include "ledger/KVRJournalDocuments.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using Rows = std::vector<std::string>;

class GLJournalDocumentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
  }
  testkit::TFormsTestKit kit;
};

TEST_F(GLJournalDocumentsTest, ALineGainsItsRegisteredCfdiOnceWithTheOtherPartysRfc) {
  kit.Exec("INSERT INTO *database*.[legal_entities] ([Id],[Company],[Name],[Tax_Id]) VALUES "
           "('c1','c1','Demo','AAA010101AAA')");
  kit.Exec("INSERT INTO *database*.[gl_journals_master] ([Id],[Company],[Number],[Status]) VALUES "
           "('j1','c1',1,0),('j2','c1',2,10),('j3','c2',3,0),('j4','c1',4,NULL)");
  kit.Exec("INSERT INTO *database*.[electronic_invoice] ([Id],[Company],[UUID],[Total_Amount],[Sender_TaxId],"
           "[Receptor_TaxId],[Currency_Id],[Currency_Exchange]) VALUES "
           "('e1','c1','UUID-OWN','1160.5','AAA010101AAA','BBB010101BBB','USD',17.25),"
           "('e2','c9','UUID-OTHER',NULL,'CCC010101CCC','AAA010101AAA','MXN',NULL),"
           "('e3','c1','UUID-TWICE','1','AAA010101AAA','BBB010101BBB','MXN',1),"
           "('e4','c1','UUID-TWICE','1','AAA010101AAA','BBB010101BBB','MXN',1)");
  kit.Exec("INSERT INTO *database*.[gl_journals_detail_documents] ([Id],[Company],[Id_Detail],[SAT_Cfdi_UUID]) "
           "VALUES ('dk','c1','lheld','uuid-own')");
  struct Case {
    const char* line;
    const char* journal;
    const char* uuid;  // the line's SAT_Cfdi_UUID, "" for none
    const char* status;
    bool added;
    const char* document;  // RFC|amount|currency|rate of the row written
  } cases[] = {
      {"lown", "j1", "UUID-OWN", "OK", true, "BBB010101BBB|1160.5|USD|17.25"},  // issued by the company
      {"lother", "j1", "UUID-OTHER", "OK", true, "CCC010101CCC|0|MXN|0"},       // received; nulls as 0
      {"lnull", "j4", "UUID-OWN", "OK", true, "BBB010101BBB|1160.5|USD|17.25"},  // a null Status is 0
      {"lnone", "j1", "", "OK", false, ""},
      {"lunknown", "j1", "UUID-NOT-REGISTERED", "OK", false, ""},
      {"ltwice", "j1", "UUID-TWICE", "OK", false, ""},
      {"lheld", "j1", "UUID-OWN", "OK", false, ""},  // already listed, other letter case
      {"lapproved", "j2", "UUID-OWN", "Error: acción no disponible", false, ""},
      {"lforeign", "j3", "UUID-OWN", "Error: La partida no existe", false, ""},
      {"lmissing", "", "", "Error: La partida no existe", false, ""},
  };
  for (const auto& c : cases)
    if (*c.journal)
      kit.Exec(std::string("INSERT INTO *database*.[gl_journals_detail] ([Id],[Company],[Id_Journal],[Line],"
                           "[SAT_Cfdi_UUID]) VALUES ('") +
               c.line + "','c1','" + c.journal + "',1," + (*c.uuid ? "'" + std::string(c.uuid) + "'" : "NULL") + ")");
  for (const auto& c : cases) {
    bool added = !c.added;
    EXPECT_EQ(AddLineDocument(kit.Session(), c.line, added), c.status) << c.line;
    EXPECT_EQ(added, c.added) << c.line;
    const Rows docs = kit.Rows(std::string("SELECT [SAT_Cfdi_TaxId],[SAT_Cfdi_Amount],[SAT_Cfdi_Currency],"
                                           "[SAT_Cfdi_Exchange],[Company],[SAT_Cfdi_UUID] FROM "
                                           "*database*.[gl_journals_detail_documents] WHERE [Id_Detail]='") +
                               c.line + "'");
    if (!c.added) {
      EXPECT_EQ(docs.size(), std::string(c.line) == "lheld" ? 1u : 0u) << c.line;
      continue;
    }
    ASSERT_EQ(docs.size(), 1u) << c.line;
    // Amounts and rates compared as numbers: each database prints its decimals.
    std::vector<std::string> got;
    std::string rest = docs[0];
    for (size_t p; (p = rest.find('|')) != std::string::npos; rest = rest.substr(p + 1)) got.push_back(rest.substr(0, p));
    got.push_back(rest);
    std::vector<std::string> want;
    rest = c.document;
    for (size_t p; (p = rest.find('|')) != std::string::npos; rest = rest.substr(p + 1)) want.push_back(rest.substr(0, p));
    want.push_back(rest);
    EXPECT_EQ(got[0], want[0]) << c.line;
    EXPECT_DOUBLE_EQ(std::stod(got[1]), std::stod(want[1])) << c.line;
    EXPECT_EQ(got[2], want[2]) << c.line;
    EXPECT_DOUBLE_EQ(std::stod(got[3]), std::stod(want[3])) << c.line;
    EXPECT_EQ(got[4], "c1") << "the journal's company";
    // A second press adds nothing.
    EXPECT_EQ(AddLineDocument(kit.Session(), c.line, added), "OK");
    EXPECT_FALSE(added) << c.line;
  }
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[gl_journals_detail_documents]"), Rows{"4"});
}

// Broken at any of its writes (the journal held, the document added), a
// line gains no document and says why; whole, it gains the one.
TEST_F(GLJournalDocumentsTest, ALinesDocumentIsAddedAllOrNothing) {
  kit.Exec("INSERT INTO *database*.[legal_entities] ([Id],[Company],[Name],[Tax_Id]) VALUES "
           "('c1','c1','Demo','AAA010101AAA')");
  kit.Exec("INSERT INTO *database*.[gl_journals_master] ([Id],[Company],[Number],[Status]) VALUES ('j1','c1',1,0)");
  kit.Exec("INSERT INTO *database*.[electronic_invoice] ([Id],[Company],[UUID],[Total_Amount],[Sender_TaxId],"
           "[Receptor_TaxId],[Currency_Id],[Currency_Exchange]) VALUES "
           "('e1','c1','UUID-OWN','1160.5','AAA010101AAA','BBB010101BBB','USD',17.25)");
  kit.Exec("INSERT INTO *database*.[gl_journals_detail] ([Id],[Company],[Id_Journal],[Line],[SAT_Cfdi_UUID]) VALUES "
           "('l1','c1','j1',1,'UUID-OWN')");
  bool added = false;
  testkit::TAllOrNothing e;
  e.Tables = {"gl_journals_master", "gl_journals_detail", "gl_journals_detail_documents"};
  e.Arrange = [&]() -> TKVRUserSession& { return kit.Session(); };
  e.Event = [&] {
    const std::string status = AddLineDocument(kit.Session(), "l1", added);
    EXPECT_EQ(added, status == "OK");
    return status == "OK" ? std::string() : status;
  };
  EXPECT_EQ(testkit::AllOrNothing(kit, e).Writes, 2);
  EXPECT_TRUE(added);
  EXPECT_EQ(kit.Rows("SELECT [Id_Detail],[SAT_Cfdi_UUID],[SAT_Cfdi_TaxId] FROM "
                     "*database*.[gl_journals_detail_documents]"),
            Rows{"l1|UUID-OWN|BBB010101BBB"});
}

TEST_F(GLJournalDocumentsTest, OnlyAMemberOfAnAdministratorGroupMayMarkAJournalVirtual) {
  kit.Letters("frmGLJournalsEntryEdit", "AEIDFVCRX");
  for (bool admin : {false, true, false}) {
    kit.CompanyAdministrator(admin);
    bool may = !admin;
    EXPECT_EQ(MayMarkJournalVirtual(kit.Session(), may), "OK");
    EXPECT_EQ(may, admin);
  }
}

}  // namespace
}  // namespace kvr
