// The super users' forms through the headless driver, on SQLite and
// MariaDB: the tenant's "admin" group made or renewed by "Generar PIN" and
// its token installed, a bad database name, a tenant without owner, the
// owner picked from the users, the PAC stored by code, "Copy", the four
// forms refused without UserSuperUser, and typed searches taken literally.
#include <gtest/gtest.h>

#include <filesystem>

#include "admin/KVRSecurityForms.h"
#include "admin/KVRShareAccessToken.h"
#include "admin/formKVRStoreEntitiesEdit.h"
#include "admin/formKVRStoreEntitiesQuery.h"
#include "admin/formKVRStoreUsersEdit.h"
#include "admin/formKVRStoreUsersQuery.h"
#include "admin/formSecurityEntitiesAllow.h"
#include "core/foundation/KVR.JWT.h"
#include "core/foundation/KVR.TextEncoding.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using namespace web;

// Long enough for tokens to be issued, unlike the five letters that the refusal test puts in its
// place.
const char* const kKey = "clave-de-prueba-0123456789";
// Holds a quote, a backslash, brackets and a query mark, all of which mean something in the SQL
// texts here. Stored and searched for, it must behave as plain text.
const char* const kOdd = "O'Brien \\ [x] *filter*";

// Sets both flags; the refusal test signs in a user with Administrator alone, to show that
// SuperUser is the one that counts.
testkit::TKitUser Super() {
  testkit::TKitUser u;
  u.Account = "super";
  u.SuperUser = true;
  u.Administrator = true;
  return u;
}

// Each test starts from the rows of SetUp: users u2 and u3 beside the kit's own, and tenants e1 to
// e5. e1 has an owner and a PAC, e2 has neither. Both point at the kit's tenant database, so what
// "Generar PIN" writes for e1 can be read back through *database*.
class StoreFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, and GoogleTest then leaves out the test body too.
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    RegisterSecurityForms();
    kit.Server.ShareAccessTokenKey = kKey;
    kit.Exec(
        "INSERT INTO *globaldatabase*.[users] ([Id],[User_Account],[Name],[email],[Activated]) "
        "VALUES "
        "('u2','luis','Luis','luis@x.mx',1)");
    // A name of every character the dialect treats specially, bound as a value.
    TKVRQuery q("test");
    ASSERT_EQ(kit.Session().ExecuteQuery(
                  &q,
                  "INSERT INTO *globaldatabase*.[users] ([Id],[User_Account],[Name],[email],"
                  "[Activated]) VALUES (?,?,?,?,1)",
                  {"u3", "o'b", kOdd, "ob@x.mx"}),
              "OK");
    // Three names must be refused: e3 climbs out of its folder, e4 is empty, and e5 is a valid
    // name with a tail, which a check of the beginning alone would let pass.
    kit.Exec(
        "INSERT INTO *globaldatabase*.[entities] "
        "([Id],[Entity],[Database_Connection],[Owner_User_Id],[Alias],"
        "[Sat_Pac_Cfdi]) VALUES ('e1','Kit','" +
        kit.EntityDatabase() +
        "','u2','kit','vQZTest'),"
        "('e2','Sin dueño','" +
        kit.EntityDatabase() +
        "',NULL,'libre',NULL),"
        "('e3','Mala','../otra',NULL,'mala',NULL),('e4','Vacia','',NULL,'vacia',NULL),"
        "('e5','Rara','" +
        kit.EntityDatabase() + "; DROP',NULL,'rara',NULL)");
  }
  // Puts the edit form above the tenants' list, also when TEdit edits a user. CurrentId is set
  // before Show because the form's query picks its row by that id, and Page renders the form so
  // that events can follow.
  template <class TEdit>
  TEdit& OpenById(const std::string& id) {
    kit.OpenList<TfrmKVRStoreEntitiesQuery>(d);
    auto& f = d.App().template CreateForm<TEdit>();
    f.KVRFormEdit.CurrentId = id;
    kit.Data(d.App()).GKVRIWFormsManager.Push(f);
    f.Show();
    d.Page();
    return f;
  }
  // Casting to a reference throws std::bad_cast when another kind of form is on top, so a wrong
  // screen fails the test at once.
  TfrmKVRStoreEntitiesEdit& Entity() {
    return dynamic_cast<TfrmKVRStoreEntitiesEdit&>(*d.ActiveForm());
  }
  // Answers the last notice, or an empty text when there is none, since back() on an empty list is
  // undefined.
  std::string Notice(const EventAnswer& a) {
    return a.Notifications.empty() ? "" : a.Notifications.back().Text;
  }
  // Each row arrives as its columns joined by '|', for example "a1|1|old1".
  std::vector<std::string> AdminGroups() {
    return kit.Rows(
        "SELECT [Id], [Administrator], [Group_Pin] FROM *database*.[security_groups] WHERE "
        "[Group_Name]='admin' ORDER BY [Id]");
  }
  std::string Claim(const std::string& token, const std::string& name) {
    return TKVRJWT::Decode(token).ClaimText(name);
  }
  // Declared before the driver, which is built from it: members are destroyed in reverse order, so
  // the kit outlives the driver.
  testkit::TFormsTestKit kit{Super()};
  HeadlessDriver d{kit};
};

// Follows one PIN from group to member. No admin group exists at first, so the click must make
// one, and the token must name that group, its PIN and the tenant.
TEST_F(StoreFormsTest, GenerarPinMakesTheAdminGroupWhenMissingAndItsTokenInstalls) {
  OpenById<TfrmKVRStoreEntitiesEdit>("e1");
  auto a = d.Fire("btnCreateNewPin", "click");
  ASSERT_EQ(a.Status, 200) << a.Error;
  const std::string token = Entity().memTokenAcces.Text;
  const auto groups = AdminGroups();
  ASSERT_EQ(groups.size(), 1u);
  // The new group's Id is not known beforehand, so it is cut from the row up to the first '|' and
  // the claims are compared with it.
  const std::string id = groups[0].substr(0, groups[0].find('|'));
  EXPECT_EQ(groups[0], id + "|1|" + Claim(token, "SecurityGroupPin"));
  EXPECT_EQ(Claim(token, "EntityId"), "e1");
  EXPECT_EQ(Claim(token, "SecurityGroupId"), id);
  // The tenant's first administrator joins with it.
  kit.SignIn({"luis", "u2", "Luis", "c1"});
  // Installing writes to two databases: the group membership to the tenant's and the link from
  // user to tenant to the global one. The two queries below check one each.
  EXPECT_EQ(kit.App().CreateForm<TfrmSecurityEntitiesAllow>().InstallUserEntity(token),
            "Token Instalado Correctamente");
  EXPECT_EQ(
      kit.Rows("SELECT [Group_Id] FROM *database*.[security_user_groups] WHERE [User_Id]='u2'"),
      std::vector<std::string>{id});
  EXPECT_EQ(
      kit.Rows("SELECT [Entity_Id] FROM *globaldatabase*.[user_entities] WHERE [User_Id]='u2'"),
      std::vector<std::string>{"e1"});
}

// The click must reuse an existing group. As the second click renews the PIN of the same group,
// the first token loses its value with the PIN it carries.
TEST_F(StoreFormsTest, OfTwoAdminGroupsOneGetsThePinAndATokenThatInstalls) {
  kit.Exec(
      "INSERT INTO *database*.[security_groups] ([Id],[Group_Name],[Administrator],[Group_Pin]) "
      "VALUES "
      "('a1','admin',1,'old1'),('a2','admin',1,'old2')");
  OpenById<TfrmKVRStoreEntitiesEdit>("e1");
  ASSERT_EQ(d.Fire("btnCreateNewPin", "click").Status, 200);
  const std::string first = Entity().memTokenAcces.Text;
  ASSERT_EQ(d.Fire("btnCreateNewPin", "click").Status, 200);
  const std::string second = Entity().memTokenAcces.Text;
  const std::string renewed = Claim(second, "SecurityGroupId");
  const auto groups = AdminGroups();
  ASSERT_EQ(groups.size(), 2u) << "no third group";
  int changed = 0;
  // An untouched row still holds its old PIN, as "a2|1|old2" does, so a row without "|old" was
  // renewed; the comparison adds 0 or 1.
  for (const auto& g : groups) changed += g.find("|old") == std::string::npos;
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(Claim(first, "SecurityGroupId"), renewed) << "the same, first returned, both times";
  auto& install = kit.App().CreateForm<TfrmSecurityEntitiesAllow>();
  // The outdated token is tried first, before the good one has made the user a member.
  EXPECT_EQ(install.InstallUserEntity(first), "Token GroupPIN Invalido");
  EXPECT_EQ(install.InstallUserEntity(second), "Token Instalado Correctamente");
}

// A refusal must leave no trace: the token box stays empty and no admin group is written. The
// status is still 200, because the user is told through a notice and not through a failed request.
TEST_F(StoreFormsTest, ABadDatabaseNameOrAShortKeyIssuesNoToken) {
  const struct {
    const char* entity;
    const char* key;
    const char* notice;
  } cases[] = {
      {"e3", kKey, "Error: la entidad no tiene una base de datos válida"},
      {"e4", kKey, "Error: la entidad no tiene una base de datos válida"},
      {"e5", kKey, "Error: la entidad no tiene una base de datos válida"},
      {"e1", "corta", kShareKeyMissing},
  };
  for (const auto& c : cases) {
    kit.Server.ShareAccessTokenKey = c.key;
    // Reopening the form for each case gives it the row of that tenant and a token box of its own.
    OpenById<TfrmKVRStoreEntitiesEdit>(c.entity);
    auto a = d.Fire("btnCreateNewPin", "click");
    ASSERT_EQ(a.Status, 200) << a.Error;
    EXPECT_EQ(Notice(a), c.notice) << c.entity;
    EXPECT_EQ(Entity().memTokenAcces.Text, "");
    EXPECT_TRUE(AdminGroups().empty()) << c.entity;
  }
  // A valid name of a database that does not exist: an error, and no empty
  // database is left behind for it.
  kit.Exec(
      "INSERT INTO *globaldatabase*.[entities] ([Id],[Entity],[Database_Connection],[Alias]) "
      "VALUES ('e6','Ausente','kvrnotthere','ausente')");
  OpenById<TfrmKVRStoreEntitiesEdit>("e6");
  auto a = d.Fire("btnCreateNewPin", "click");
  ASSERT_EQ(a.Status, 200) << a.Error;
  EXPECT_EQ(Notice(a).rfind("Error", 0), 0u) << Notice(a);
  EXPECT_EQ(Entity().memTokenAcces.Text, "");
  const TKVRDBConnectionProperties& p = kit.Session().KVRDatabase().DBConnectionProperties;
  // SQLite keeps a database as a file, which can be looked for in the Server folder; a MariaDB
  // server offers no such path.
  if (p.ProviderName == TKVRDBProviderName::KVRSQLite) {
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(p.Server) / "kvrnotthere.db"));
  }
}

// Walks the tenant form through its links to other data: the owner shown in list and form, the
// PAC's code against its text, the owner picked from another list, and the copy request.
TEST_F(StoreFormsTest, OwnersPacAndCopy) {
  auto& list = kit.OpenList<TfrmKVRStoreEntitiesQuery>(d);
  auto owner = [&](const std::string& id) {
    for (size_t r = 0; r < list.rows.RowCount(); ++r)
      if (list.rows.RowKey(r) == id) return list.rows.Value(r, "Owner_Name");
    // Keeps a missing row apart from a tenant without owner, whose text is empty; otherwise the
    // check on e2 would pass even if the join had dropped it.
    return std::string("(no row)");
  };
  EXPECT_EQ(owner("e1"), "email:luis@x.mx  User:Luis");
  EXPECT_EQ(owner("e2"), "") << "a tenant without owner";
  auto& e2 = OpenById<TfrmKVRStoreEntitiesEdit>("e2");
  EXPECT_EQ(e2.dataset1.FieldByName("Owner_Name").AsString(), "");
  auto& e1 = OpenById<TfrmKVRStoreEntitiesEdit>("e1");
  EXPECT_EQ(e1.dataset1.FieldByName("Owner_Name").AsString(), "email:luis@x.mx  User:Luis");
  // The PAC shows its text, keeps its code.
  const std::string page = d.Page();
  // The option's value is the code that gets stored, while the user reads the text beside it.
  EXPECT_NE(page.find("<option value=\"vQZTest\" selected>vQZ TEST</option>"), std::string::npos);
  d.Set("cboSat_Pac_Cfdi", "cfd");
  ASSERT_EQ(d.Fire("btnToolBarPost", "click").Status, 200);
  EXPECT_EQ(kit.Rows("SELECT [Sat_Pac_Cfdi] FROM *globaldatabase*.[entities] WHERE [Id]='e1'"),
            std::vector<std::string>{"cfd"});
  // This sends the text in place of the code, as a browser could; the form must refuse it although
  // it names a real choice.
  d.Set("cboSat_Pac_Cfdi", "vQZ TEST");
  EXPECT_EQ(d.Fire("btnToolBarPost", "click").Status, 403) << "only the offered codes";
  // The owner from the users' list.
  ASSERT_EQ(d.Fire("btnUsers", "click").Status, 200);
  ASSERT_NE(dynamic_cast<TfrmKVRStoreUsersQuery*>(d.ActiveForm()), nullptr);
  // Picking takes two events: the first marks the row u3, the second presses the list's select
  // button, which hands the row back.
  ASSERT_EQ(d.Fire("gridDataQuery", "select", "u3").Status, 200);
  ASSERT_EQ(d.Fire("gridDataQuery", "btn", "select").Status, 200);
  // Compares addresses, so it must be the same form with its state, not a new one for the same
  // tenant.
  ASSERT_EQ(d.ActiveForm(), &e1) << "back on the tenant";
  // Picking only fills in the field; the owner reaches the database with this post.
  ASSERT_EQ(d.Fire("btnToolBarPost", "click").Status, 200);
  EXPECT_EQ(kit.Rows("SELECT [Owner_User_Id] FROM *globaldatabase*.[entities] WHERE [Id]='e1'"),
            std::vector<std::string>{"u3"});
  // "Copy" asks the user's own browser, only for a token shown.
  EXPECT_EQ(d.Fire("btnCopyPIN", "click").Copy, "");
  ASSERT_EQ(d.Fire("btnCreateNewPin", "click").Status, 200);
  // The answer names the control to copy from and does not carry the token itself.
  EXPECT_EQ(d.Fire("btnCopyPIN", "click").Copy, "memTokenAcces");
}

// Reaches the form as a user does, through the list's select and edit events, then posts bound
// changes together with a typed password to show that only the first are taken.
TEST_F(StoreFormsTest, TheUsersFormEditsTheAccountAndTakesNoPassword) {
  kit.OpenList<TfrmKVRStoreUsersQuery>(d);
  ASSERT_EQ(d.Fire("gridDataQuery", "select", "u2").Status, 200);
  ASSERT_EQ(d.Fire("gridDataQuery", "btn", "edit").Status, 200);
  auto& user = dynamic_cast<TfrmKVRStoreUsersEdit&>(*d.ActiveForm());
  EXPECT_FALSE(user.ediNewPassword.ShownAndEnabled());
  EXPECT_FALSE(user.btnChangePass.ShownAndEnabled());
  // The server refuses the click itself, so hiding the button in the page is not what protects it.
  EXPECT_EQ(d.Fire("btnChangePass", "click").Status, 403);
  d.Set("ediName", "Luis Vega");
  d.SetChecked("chkActivated", false);
  d.SetChecked("chkSuper_User", true);
  // Goes along with the real edits, so the post has to succeed while ignoring this one value.
  d.Set("ediNewPassword", "Secreto-123");
  auto a = d.Fire("btnToolBarPost", "click");
  ASSERT_EQ(a.Status, 200) << a.Error;
  // The row reads Name, Activated and Super_User in that order, so "Luis Vega|0|1" proves both
  // check boxes were stored, one cleared and one set.
  EXPECT_EQ(
      kit.Rows(
          "SELECT [Name], [Activated], [Super_User] FROM *globaldatabase*.[users] WHERE [Id]='u2'"),
      std::vector<std::string>{"Luis Vega|0|1"});
  // What was typed into the password box is nowhere: not kept, not shown, not logged.
  EXPECT_EQ(user.ediNewPassword.Text, "");
  EXPECT_EQ(d.Page().find("Secreto-123"), std::string::npos);
  // Saved edits leave their new values in this table, so a password taken as a field would show up
  // here.
  EXPECT_EQ(
      kit.Rows("SELECT COUNT(*) FROM *database*.[log_updates] WHERE [New_Value] LIKE '%Secreto%'"),
      std::vector<std::string>{"0"});
}

// Opens the four forms as an administrator who is not a super user. Each must show the refusal
// tab, leave its dataset closed and keep the owner's email, which all four would otherwise have
// reason to show, out of the page.
TEST_F(StoreFormsTest, NoneOfTheFourFormsWithoutTheSuperUserClaim) {
  testkit::TKitUser admin;
  admin.Administrator = true;  // the letters would let him in
  // Must come before the forms are opened, because they ask the session for access.
  kit.SignIn(admin);
  const struct {
    const char* what;
    // Returns a reference, so the lambdas below spell out their return type; left to deduction
    // they would return the form by value.
    std::function<TfrmTemplateBase&()> open;
  } cases[] = {
      {"users list",
       [&]() -> TfrmTemplateBase& { return kit.OpenList<TfrmKVRStoreUsersQuery>(d); }},
      {"tenants list",
       [&]() -> TfrmTemplateBase& { return kit.OpenList<TfrmKVRStoreEntitiesQuery>(d); }},
      {"user", [&]() -> TfrmTemplateBase& { return OpenById<TfrmKVRStoreUsersEdit>("u2"); }},
      {"tenant", [&]() -> TfrmTemplateBase& { return OpenById<TfrmKVRStoreEntitiesEdit>("e1"); }},
  };
  for (const auto& c : cases) {
    auto& f = c.open();
    auto* deny = dynamic_cast<TIWTabPage*>(f.FindComponent("tabAccessDeny"));
    ASSERT_NE(deny, nullptr);
    EXPECT_TRUE(deny->ShownAndEnabled()) << c.what;
    const std::string page = d.Page();
    EXPECT_EQ(page.find("luis@x.mx"), std::string::npos) << c.what << " shows nothing";
    // Exactly one of the two casts fits each case: lists are checked for offering no new record,
    // edit forms for refusing a post.
    if (auto* list = dynamic_cast<TfrmTemplateQuery3*>(&f)) {
      EXPECT_FALSE(list->dataset0.Active()) << c.what;
      EXPECT_FALSE(list->AddOffered());
    }
    if (auto* edit = dynamic_cast<TfrmTemplateEdit3*>(&f)) {
      EXPECT_FALSE(edit->dataset1.Active()) << c.what;
      EXPECT_NE(d.Fire("btnToolBarPost", "click").Status, 200);
    }
  }
  // The last case leaves the tenant form on top, so this click reaches it and shows that the
  // refusal also covers the PIN button.
  EXPECT_EQ(d.Fire("btnCreateNewPin", "click").Status, 403);
}

TEST_F(StoreFormsTest, TypedSearchesAreTakenLiterally) {
  const struct {
    const char* column;
    std::string value;
    std::vector<std::string> users;
  } cases[] = {
      {"Name", "luis", {"u2"}},
      {"Name", "' OR '1'='1", {}},
      {"Name", "\\' OR 1=1 -- ", {}},
      {"Name", kOdd, {"u3"}},
      {"Name", "*filter*", {"u3"}},
      {"Name", "] OR [Id", {}},
      {"Name", "%", {}},
      {"Name", "_", {}},
      {"Name", "\\ [", {"u3"}},
      {"User_Account", "o'b", {"u3"}},
      {"email", "'); DELETE FROM users; --", {}},
      {"email", "ob@x.mx", {"u3"}},
  };
  auto& list = kit.OpenList<TfrmKVRStoreUsersQuery>(d);
  for (const auto& c : cases) {
    // A rule is split at commas and semicolons, so the value is percent-encoded; otherwise "');
    // DELETE FROM users; --" would be cut into several rules.
    auto a = d.Fire("gridDataQuery", "searchrules",
                    std::string("AND;") + c.column + ",cn," + PercentEncode(c.value));
    ASSERT_EQ(a.Status, 200) << a.Error;
    // An empty result could also come from a statement that failed, so the expected empty lists
    // mean something only together with this check.
    EXPECT_EQ(kit.Data(d.App()).FatalError, "") << c.value;
    std::vector<std::string> found;
    for (size_t r = 0; r < list.rows.RowCount(); ++r) found.push_back(list.rows.RowKey(r));
    EXPECT_EQ(found, c.users) << c.column << " " << c.value;
  }
  // The tenants' list: columns of two tables and a computed one.
  auto& tenants = kit.OpenList<TfrmKVRStoreEntitiesQuery>(d);
  // Id exists in both joined tables and Owner_Name in neither, so these searches work only through
  // the form's column mapping. "..%2Fotra" is decoded to "../otra" and finds e3.
  const struct {
    std::string rules;
    std::vector<std::string> keys;
  } tenantCases[] = {
      {"AND;Id,eq,e1", {"e1"}},
      {"AND;Owner_Name,cn,Luis", {"e1"}},
      {"AND;Database_Connection,cn,..%2Fotra", {"e3"}},
      {"AND;Alias,eq," + PercentEncode("' OR '1'='1"), {}},
      {"OR;Id,eq,e2;Alias,eq,mala", {"e2", "e3"}},
  };
  for (const auto& c : tenantCases) {
    auto a = d.Fire("gridDataQuery", "searchrules", c.rules);
    ASSERT_EQ(a.Status, 200) << a.Error;
    EXPECT_EQ(kit.Data(d.App()).FatalError, "") << c.rules;
    std::vector<std::string> keys;
    for (size_t r = 0; r < tenants.rows.RowCount(); ++r) keys.push_back(tenants.rows.RowKey(r));
    EXPECT_EQ(keys, c.keys) << c.rules;
  }
  // Sorting by a column both tables have, and by the computed one.
  for (const char* column : {"Id", "Owner_Name", "Alias"}) {
    // Clears the last search first; its filter would otherwise leave only e2 and e3 to sort.
    ASSERT_EQ(d.Fire("gridDataQuery", "searchreset").Status, 200);
    ASSERT_EQ(d.Fire("gridDataQuery", "sort", column).Status, 200) << column;
    // All five tenants must remain, including the four without an owner, whatever the sort column.
    EXPECT_EQ(tenants.rows.RowCount(), 5u) << column;
  }
  // The kit's own user, u2 and u3 are still there, so the typed DELETE was never run.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *globaldatabase*.[users]"),
            std::vector<std::string>{"3"});
}

}  // namespace
}  // namespace kvr
