// A security group's form through the headless driver, on SQLite and
// MariaDB: its share-access tokens (their exact bytes, installed through
// the entity access, expired, altered, revoked by a new PIN, a null PIN, a
// key too short), members by e-mail and account, company and business-unit
// links picked from lists, removals, a company that is gone, what access
// alone allows, and a deleted group's former members.
#include "admin/formSecurityUserGroupsEdit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "admin/KVRSecurityForms.h"
#include "admin/KVRShareAccessToken.h"
#include "admin/formSecurityEntitiesAllow.h"
#include "admin/formSecurityUserGroupsQuery.h"
#include "core/foundation/KVR.JWT.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/functionsSarvik.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "tests/kit/FormsTestKit.h"
#include "tests/kit/LetterRefusal.h"

namespace kvr {
namespace {

using namespace web;

// Long enough to sign with: 26 characters, where the tests below show 15 being refused. The
// fixture gives the server the same key, so tokens built directly in a test pass the signature
// check on install.
const char* const kKey = "clave-de-prueba-0123456789";
// A fixed clock in seconds makes expiries exact: a token issued now ends 43,200 seconds (12 hours)
// later, at 1,800,043,200.
constexpr std::int64_t kNow = 1'800'000'000;

// What the pickers open: the company's and the business units' lists of
// the master data, as small lists of the test's own.
class TTestCompaniesQuery : public TfrmTemplateQuery3 {
 public:
  // Registered under the class name the form asks for. The alias Full_Name is needed because the
  // company picker takes its description from a column of that name.
  explicit TTestCompaniesQuery(TIWApplication& app)
      : TfrmTemplateQuery3(app, "frmLegalEntitiesQuery") {
    KVRFormQuery.QuerySQL.SetText(
        "SELECT [Id], [Name], [Name] AS Full_Name FROM *database*.[legal_entities] WHERE *filter* "
        "ORDER BY [Id]");
    gridDataQuery.Columns = {{"Full_Name", "Empresa"}, {"Id", "Id"}};
  }
};
class TTestUnitsQuery : public TfrmTemplateQuery3 {
 public:
  // Offers Id and Name, the two columns the unit picker reads.
  explicit TTestUnitsQuery(TIWApplication& app) : TfrmTemplateQuery3(app, "frmBusinessUnitsQuery") {
    KVRFormQuery.QuerySQL.SetText(
        "SELECT [Id], [Name] FROM *database*.[business_units] WHERE *filter* ORDER BY [Id]");
    gridDataQuery.Columns = {{"Name", "Unidad"}, {"Id", "Id"}};
  }
};

// Decodes the part between the two dots. For "aa.bb.cc" the dots are at 2 and 5, so two characters
// from position 3 are taken: "bb". The token must hold both dots.
std::string Claims(const std::string& token) {
  const auto a = token.find('.'), b = token.find('.', a + 1);
  return KVRBase64UrlDecode(token.substr(a + 1, b - a - 1));
}

// Gives each test a fresh tenant e1 with two groups, two further users, two companies and one
// unit, and drives the form by events as a browser would. The helpers show the right tab first,
// then fire the event. Results are mostly checked by reading the tables directly, not through the
// form.
class SecurityGroupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    RegisterSecurityForms();
    RegisterForm<TTestCompaniesQuery>("TfrmLegalEntitiesQuery");
    RegisterForm<TTestUnitsQuery>("TfrmBusinessUnitsQuery");
    // The clock reads the fixture's `now` at each call, so a test moves time by assigning that
    // field. It captures `this`, which is why TearDown has to replace it.
    ShareTokenClock() = [this] { return now; };
    kit.Server.ShareAccessTokenKey = kKey;
    kit.Letters("frmSecurityUserGroups", "AEI");
    kit.Letters("frmSecurityUserGroupsEdit", "AEID");
    kit.Letters("frmLegalEntitiesQuery", "A");
    kit.Letters("frmBusinessUnitsQuery", "A");
    kit.Exec(
        "INSERT INTO *globaldatabase*.[entities] ([Id],[Entity],[Database_Connection]) VALUES "
        "('e1','Kit','" +
        kit.EntityDatabase() + "')");
    // The doubled apostrophes store o'hara, an account and an address that would break a query
    // built by joining text.
    kit.Exec(
        "INSERT INTO *globaldatabase*.[users] ([Id],[User_Account],[Name],[email],[Activated]) "
        "VALUES "
        "('u2','luis','Luis','luis@x.mx',1),('u3','o''hara','O Hara','o''hara@x.mx',1)");
    // g1 starts with a known PIN, so a test can tell whether it changed. g2 has a null PIN for the
    // case of the empty claim.
    kit.Exec(
        "INSERT INTO *database*.[security_groups] ([Id],[Group_Name],[Administrator],[Group_Pin]) "
        "VALUES "
        "('g1','Ventas',0,'p1'),('g2','Sin PIN',0,NULL)");
    kit.Exec(
        "INSERT INTO *database*.[legal_entities] ([Id],[Company],[Name]) VALUES "
        "('c1','c1','Uno'),('c2','c2','Dos')");
    kit.Exec(
        "INSERT INTO *database*.[business_units] ([Id],[Company],[Name]) VALUES "
        "('b1','c1','Matriz')");
  }
  // Puts back the real clock, since the installed one refers to this fixture. This also runs when
  // SetUp skipped, before the two lists were registered.
  void TearDown() override {
    ShareTokenClock() = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
    UnregisterFormClass("TfrmLegalEntitiesQuery");
    UnregisterFormClass("TfrmBusinessUnitsQuery");
  }
  // Takes the user's way: select the row in the list, then its edit button. The checks are EXPECT
  // because ASSERT cannot be used in a function that returns a value.
  TfrmSecurityUserGroupsEdit& OpenGroup(const std::string& id) {
    kit.OpenList<TfrmSecurityUserGroups>(d);
    EXPECT_EQ(d.Fire("gridDataQuery", "select", id).Status, 200);
    EXPECT_EQ(d.Fire("gridDataQuery", "btn", "edit").Status, 200);
    return Group();
  }
  // Fetches the form anew each time, as the active form changes while a picker's list is open. A
  // different form on top makes the cast throw std::bad_cast.
  TfrmSecurityUserGroupsEdit& Group() {
    return dynamic_cast<TfrmSecurityUserGroupsEdit&>(*d.ActiveForm());
  }
  // Shows the tab that holds `control` before it is used.
  EventAnswer On(const std::string& control, const std::string& event = "click",
                 const std::string& param = {}) {
    ShowTabOf(control);
    return d.Fire(control, event, param);
  }
  // Climbs from the control to the ancestor that sits directly in the pager, and selects that page
  // unless it is already the active one. An unknown control matches no page and leaves the tab as
  // it is.
  void ShowTabOf(const std::string& control) {
    auto& g = Group();
    const Component* c = g.FindComponent(control);
    while (c && c->Parent() != &g.tabsPager) c = c->Parent();
    const auto pages = g.tabsPager.Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i] == c && g.tabsPager.ActivePage != static_cast<int>(i))
        d.Fire("tabsPager", "select", std::to_string(i));
  }
  std::string NewPin() {
    auto a = On("btnCreateNewPin");
    EXPECT_EQ(a.Status, 200) << a.Error;
    return Group().memTokenAcces.Text;
  }
  // Creates the entity access form directly and calls its method, without driver events. The
  // answer is the text the form showed, which the tests compare word for word.
  std::string Install(const std::string& token) {
    return kit.App().CreateForm<TfrmSecurityEntitiesAllow>().InstallUserEntity(token);
  }
  // The last notice of the answer, or an empty text when there was none.
  std::string Notice(const EventAnswer& a) {
    return a.Notifications.empty() ? "" : a.Notifications.back().Text;
  }
  // Sorted by the column itself, so the expected lists are written in ascending order whatever
  // order the links were made in.
  std::vector<std::string> Links(const std::string& table, const std::string& column) {
    return kit.Rows("SELECT [" + column + "] FROM *database*.[" + table +
                    "] WHERE [Group_Id]='g1' ORDER BY [" + column + "]");
  }
  std::int64_t now = kNow;
  // Must stay declared before the driver, which is constructed from it.
  testkit::TFormsTestKit kit;
  HeadlessDriver d{kit};
};

TEST(ShareAccessToken, ExactBytesAndTheHmacOfOpenSSL) {
  // The quote in the PIN checks the escaping: p"1 has to appear in the JSON as p\"1.
  const std::string token = KVRShareAccessToken(kKey, kNow, "e1", "g1", "p\"1");
  const auto a = token.find('.'), b = token.rfind('.');
  EXPECT_EQ(KVRBase64UrlDecode(token.substr(0, a)), R"({"typ":"JWT","alg":"HS256"})");
  // The claims are compared as text, so their order and the absence of spaces count as well. The
  // expiry is 1,800,000,000 + 43,200.
  EXPECT_EQ(Claims(token), R"({"exp":1800043200,"TokenType":"ShareAccessGroup","EntityId":"e1",)"
                           R"("SecurityGroupId":"g1","SecurityGroupPin":"p\"1"})");
  // The signature as an outside tool computes it over the first two parts.
  const std::string cmd = "printf '%s' '" + token.substr(0, b) +
                          "' | openssl dgst -sha256 -hmac '" + kKey +
                          "' -binary | base64 -w0 | tr '+/' '-_' | tr -d '='";
  // Needs a shell with openssl, base64 and tr. The token and the key stand between single quotes
  // in the command, so the test key must not contain one.
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  // Ample room: an HMAC-SHA-256 of 32 bytes makes 43 characters in unpadded Base64url. The zeroed
  // array keeps the text terminated.
  char buf[256] = {};
  const size_t n = fread(buf, 1, sizeof buf - 1, p);
  ASSERT_EQ(pclose(p), 0);
  EXPECT_EQ(token.substr(b + 1), std::string(buf, n));
  // An empty key, a short one and one of 15 characters are refused by an exception, so no token
  // exists that was signed with them.
  for (const char* key : {"", "corta", "0123456789abcde"})
    EXPECT_THROW(KVRShareAccessToken(key, kNow, "e1", "g1", "p1"), std::invalid_argument) << key;
}

TEST_F(SecurityGroupsTest, GenerarPinIssuesATokenThatInstallsUntilItExpiresOrIsRenewed) {
  OpenGroup("g1");
  const std::string first = NewPin();
  // The new PIN is generated, so it is read back from the table to build the expected claims.
  const std::string pin =
      kit.Rows("SELECT [Group_Pin] FROM *database*.[security_groups] WHERE [Id]='g1'").at(0);
  EXPECT_NE(pin, "p1");
  EXPECT_EQ(Claims(first),
            "{\"exp\":" + std::to_string(kNow + 43200) +
                R"(,"TokenType":"ShareAccessGroup","EntityId":"e1","SecurityGroupId":"g1",)"
                R"("SecurityGroupPin":")" +
                pin + "\"}");
  // The change log shows that the PIN changed, never the PIN.
  EXPECT_EQ(kit.Rows("SELECT [Old_Value], [New_Value] FROM *database*.[log_updates] WHERE "
                     "[Field_Name]='Group_Pin'"),
            std::vector<std::string>{"***|***"});
  // The clock has not moved, so tenant, group and expiry are the same and only the PIN can make
  // the two tokens differ.
  const std::string second = NewPin();
  EXPECT_NE(second, first);
  // The first token fails because the second click replaced its PIN. The second still installs at
  // exactly its expiry, kNow + 43,200, and is refused one second later. In the altered one the
  // group "g1" becomes "g2" (four characters with the quotes) while the old signature is kept.
  const struct {
    std::string token;
    std::int64_t at;
    const char* result;
  } cases[] = {
      {first, kNow, "Token GroupPIN Invalido"},
      {second, kNow + 43200, "Token Instalado Correctamente"},
      {second, kNow + 43201, "Token Expirado"},
      {second.substr(0, second.find('.') + 1) +
           KVRBase64UrlEncode(Claims(second).replace(Claims(second).find("\"g1\""), 4, "\"g2\"")) +
           second.substr(second.rfind('.')),
       kNow, "TokenSignature Invalido"},
      // A group without a PIN issues an empty claim, which installs.
      {KVRShareAccessToken(kKey, kNow, "e1", "g2", ""), kNow, "Token Instalado Correctamente"},
  };
  for (const auto& c : cases) {
    // The clock is set before each install, and the last case sets it back to kNow.
    now = c.at;
    EXPECT_EQ(Install(c.token), c.result);
  }
  // kgu1 is a membership that none of these installs made; g1 and g2 come from the two kinds of
  // token that succeeded. The refused tokens add nothing.
  EXPECT_EQ(kit.Rows("SELECT [Group_Id] FROM *database*.[security_user_groups] WHERE "
                     "[User_Id]='u1' ORDER BY [Group_Id]"),
            (std::vector<std::string>{"g1", "g2", "kgu1"}));
  // Installing with an empty claim must not write a PIN into the group.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[security_groups] WHERE [Id]='g2' AND "
                     "[Group_Pin] IS NULL"),
            std::vector<std::string>{"1"});
}

// The PIN still being p1 shows that the key is checked before the record is edited. Were the order
// reversed, the click would revoke earlier tokens and issue none.
TEST_F(SecurityGroupsTest, AKeyTooShortIssuesNothingAndKeepsThePin) {
  for (const char* key : {"", "corta"}) {
    kit.Server.ShareAccessTokenKey = key;
    OpenGroup("g1");
    auto a = On("btnCreateNewPin");
    EXPECT_EQ(Notice(a), kShareKeyMissing);
    EXPECT_EQ(Group().memTokenAcces.Text, "");
    EXPECT_EQ(kit.Rows("SELECT [Group_Pin] FROM *database*.[security_groups] WHERE [Id]='g1'"),
              std::vector<std::string>{"p1"});
  }
}

TEST_F(SecurityGroupsTest, MembersByEmailAndAccount) {
  OpenGroup("g1");
  // The first prompt is only inspected and then cancelled, so the cases below start without
  // members.
  ASSERT_EQ(On("btnAddUsereMail").Status, 200);
  ASSERT_NE(d.App().Dialog(), nullptr);
  EXPECT_EQ(d.App().Dialog()->Text, "eMail?");
  EXPECT_FALSE(d.App().Dialog()->PromptText.empty()) << "an example address";
  d.Confirm(false);
  // The cases build on each other, so their order matters: luis is added by e-mail and then found
  // again by account, and o'hara the other way round. The text with OR is looked up as one literal
  // account name and matches nobody.
  const struct {
    const char* button;
    const char* typed;
    const char* notice;
    std::vector<std::string> members;
  } cases[] = {
      {"btnAddUsereMail", "nadie@x.mx", "Error: nadie@x.mx no existe", {}},
      {"btnAddUsereMail", "luis@x.mx", "Ok: luis@x.mx", {"u2"}},
      {"btnAddUserAccount", "luis", "Alta previamente: luis", {"u2"}},
      {"btnAddUserAccount", "o' OR '1'='1", "Error: o' OR '1'='1 no existe", {"u2"}},
      {"btnAddUserAccount", "o'hara", "Ok: o'hara", {"u2", "u3"}},
      {"btnAddUsereMail", "o'hara@x.mx", "Alta previamente: o'hara@x.mx", {"u2", "u3"}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(On(c.button).Status, 200);
    auto a = d.Answer(c.typed);
    ASSERT_EQ(a.Status, 200) << a.Error;
    EXPECT_EQ(Notice(a), c.notice);
    EXPECT_EQ(Links("security_user_groups", "User_Id"), c.members) << c.typed;
  }
  EXPECT_EQ(Group().userRows.RowCount(), 2u) << "the grid shows them at once";
  // Removal: without a chosen row the alert, with one its link goes.
  ASSERT_EQ(On("btnDeleteUser").Status, 200);
  // No row has been selected yet, so the click must end in the alert and leave both members.
  EXPECT_EQ(d.App().Dialog()->Text, "No se seleccionó el renglon del registro");
  d.App().CloseDialog();
  // The key differs from u3 only in its capital letter, so the match is exact.
  ASSERT_EQ(d.Fire("gridUsers", "select", "U3").Status, 403) << "only a key the grid shows";
  ASSERT_EQ(d.Fire("gridUsers", "select", "u3").Status, 200);
  ASSERT_EQ(On("btnDeleteUser").Status, 200);
  EXPECT_EQ(Links("security_user_groups", "User_Id"), std::vector<std::string>{"u2"});
}

TEST_F(SecurityGroupsTest, CompaniesAndUnitsArePickedFromTheirListsAndLinkedOnce) {
  OpenGroup("g1");
  // c1 and b1 are each picked twice, and the second time must leave the links unchanged. The
  // expected links add up from case to case.
  const struct {
    const char* add;
    const char* key;
    const char* table;
    const char* column;
    std::vector<std::string> links;
  } cases[] = {
      {"btnAddEntity", "c1", "security_group_legal_entities", "Legal_Entity", {"c1"}},
      {"btnAddEntity", "c1", "security_group_legal_entities", "Legal_Entity", {"c1"}},
      {"btnAddEntity", "c2", "security_group_legal_entities", "Legal_Entity", {"c1", "c2"}},
      {"btnAddBU", "b1", "security_group_business_units", "Business_Unit_Id", {"b1"}},
      {"btnAddBU", "b1", "security_group_business_units", "Business_Unit_Id", {"b1"}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(On(c.add).Status, 200);
    auto* list = dynamic_cast<TfrmTemplateQuery3*>(d.ActiveForm());
    ASSERT_NE(list, nullptr) << "the picker's list opens";
    // Selecting marks the row; the list's select button hands it to the picker, which writes the
    // link and returns to the group.
    ASSERT_EQ(d.Fire("gridDataQuery", "select", c.key).Status, 200);
    ASSERT_EQ(d.Fire("gridDataQuery", "btn", "select").Status, 200);
    ASSERT_NE(dynamic_cast<TfrmSecurityUserGroupsEdit*>(d.ActiveForm()), nullptr)
        << "back on the group";
    EXPECT_EQ(Links(c.table, c.column), c.links) << c.add << " " << c.key;
  }
  // A company that is gone shows empty and cannot be chosen for removal.
  kit.Exec("DELETE FROM *database*.[legal_entities] WHERE [Id]='c2'");
  // The company was deleted behind the form's back, so the lists have to be read again before the
  // gap shows.
  ASSERT_EQ(d.Fire("btnToolBarRefresh", "click").Status, 200);
  auto& rows = Group().companyRows;
  ASSERT_EQ(rows.RowCount(), 2u);
  // The list is ordered by the company's name, and both databases sort nulls first, so the
  // orphaned link is row 0. Key and name are both empty, which leaves just the bar.
  EXPECT_EQ(rows.RowKey(0) + "|" + rows.Value(0, "Name"), "|");
  EXPECT_EQ(On("gridLegalEntities", "select", "").Status, 403);
  ASSERT_EQ(On("btnDeleteEntity").Status, 200);
  EXPECT_EQ(d.App().Dialog()->Text, "No se seleccionó el renglon del registro");
  d.App().CloseDialog();
  ASSERT_EQ(On("gridLegalEntities", "select", "c1").Status, 200);
  ASSERT_EQ(On("btnDeleteEntity").Status, 200);
  // The link to c2 remains: it has no key to select, and removing c1 did not touch it.
  EXPECT_EQ(Links("security_group_legal_entities", "Legal_Entity"), std::vector<std::string>{"c2"});
  // Without the master data's list the picker says so and nothing opens.
  UnregisterFormClass("TfrmBusinessUnitsQuery");
  // The group's form must stay active after the notice, so a missing list does not strand the
  // user.
  auto a = On("btnAddBU");
  EXPECT_EQ(Notice(a), "Módulo no disponible");
  EXPECT_NE(dynamic_cast<TfrmSecurityUserGroupsEdit*>(d.ActiveForm()), nullptr);
}

TEST_F(SecurityGroupsTest, AccessAloneLinksNothing) {
  // Replaces the fuller letters from SetUp before the form is opened.
  kit.Letters("frmSecurityUserGroupsEdit", "A");
  OpenGroup("g1");
  // Each button drawn disabled on its tab and its click refused for want of
  // E before anything is written; the prompts' answers alike.
  for (const char* button :
       {"btnCreateNewPin", "btnAddUsereMail", "btnAddUserAccount", "btnDeleteUser", "btnAddEntity",
        "btnDeleteEntity", "btnAddBU", "btnDeleteBU"}) {
    // The button's tab must be the one shown, because the next check looks at the drawn page.
    ShowTabOf(button);
    EXPECT_TRUE(testkit::DrawnDisabled(d.Page(), button)) << button;
    EXPECT_EQ(testkit::RefusedForLetters(kit, d, button, "click"), "");
  }
  for (const char* prompt : {"IWCGJQShowMessageeMail", "IWCGJQShowMessageAccount"}) {
    // Supplies the typed answer and then fires the prompt's event without opening it, so the
    // refusal is tested on the answer itself and not just on the button.
    d.Set("str", "luis@x.mx");
    EXPECT_EQ(testkit::RefusedForLetters(kit, d, prompt, "ok"), "");
  }
  EXPECT_EQ(Links("security_user_groups", "User_Id"), std::vector<std::string>{});
  EXPECT_EQ(kit.Rows("SELECT [Group_Pin] FROM *database*.[security_groups] WHERE [Id]='g1'"),
            std::vector<std::string>{"p1"});
}

TEST_F(SecurityGroupsTest, ADeletedGroupsFormerMembersKeepNeitherItsLettersNorItsCompanies) {
  // One row goes into each of the four tables that refer to the group, so the counts of zero at
  // the end prove a deletion and not an empty start.
  kit.Exec(
      "INSERT INTO *database*.[security_user_groups] ([Id],[Group_Id],[User_Id]) VALUES "
      "('m1','g1','u2')");
  kit.Exec(
      "INSERT INTO *database*.[security_group_legal_entities] ([Id],[Group_Id],[Legal_Entity]) "
      "VALUES "
      "('l1','g1','c1')");
  kit.Exec(
      "INSERT INTO *database*.[security_group_business_units] ([Id],[Group_Id],[Business_Unit_Id]) "
      "VALUES "
      "('b1','g1','b1')");
  kit.Exec(
      "INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES "
      "('f1','g1','frmX','AE')");
  // Confirms that u2 holds the letters through g1 beforehand; otherwise the empty answer after the
  // deletion would prove nothing.
  EXPECT_EQ(UserSecurityPrivilages(kit.Session(), "frmX", "u2"), "AE");
  OpenGroup("g1");
  // The toolbar click only asks. The rows are deleted when the question is confirmed.
  ASSERT_EQ(d.Fire("btnToolBarDelete", "click").Status, 200);
  ASSERT_EQ(d.Confirm(true).Status, 200);
  EXPECT_EQ(UserSecurityPrivilages(kit.Session(), "frmX", "u2"), "");
  for (const char* table :
       {"security_groups", "security_user_groups", "security_group_legal_entities",
        "security_group_business_units", "security_group_forms"})
    EXPECT_EQ(kit.Rows(std::string("SELECT COUNT(*) FROM *database*.[") + table + "] WHERE [" +
                       (std::string(table) == "security_groups" ? "Id" : "Group_Id") + "]='g1'"),
              std::vector<std::string>{"0"})
        << table;
  // The other group must survive, which shows that the deletes were limited to g1.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[security_groups] WHERE [Id]='g2'"),
            std::vector<std::string>{"1"});
}

}  // namespace
}  // namespace kvr
