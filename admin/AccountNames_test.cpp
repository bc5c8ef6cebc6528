// Account names that hold quotes, backslashes, brackets or macro words reach
// the statements of the routing and of the user settings only as values: on
// SQLite, and on MariaDB, whose sessions run with backslash escapes on.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "admin/formUserSettings.h"
#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/foundation/KVR.JWT.h"
#include "core/session/KVR.ServerController.h"
#include "core/session/KVR.UserSession.h"
#include "core/forms/UserSessionUnit.h"
#include "core/forms/formMain.h"
#include "core/web/Controls.h"
#include "core/web/HeadlessDriver.h"
#include "tests/SchemaDBTest.h"

namespace kvr {
namespace {

// Sessions as the program makes them, on a controller without a back end:
// the main form routes a session whose token the test hands over.
class SessionsOnly : public web::TIWServerControllerBase {
 public:
  explicit SessionsOnly(TKVRServerController& server) : server_(server) {}
  void IWServerControllerBaseNewSession(web::TIWApplication& app) override {
    auto data = std::make_unique<TIWUserSession>(app, server_);
    data->IWUserSessionBaseCreate("http://127.0.0.1:1", "");
    app.SetData(std::move(data));
  }
  web::TIWAppForm* IWServerControllerBaseGetMainForm(web::TIWApplication& app) override {
    return &app.CreateForm<TfrmMain>();
  }

 private:
  TKVRServerController& server_;
};

// Names that a statement built by splicing would misread, each with rows of
// other accounts a misread statement would reach.
const char* const kNames[] = {
    "o'hara",
    "back\\slash",
    "x\\' OR 1=1 -- ",
    "x\\' OR [User_Account]<>'",
    "\\'; UPDATE *globaldatabase*.[users] SET [Language_Code]='sp'; -- ",
    "[ana]",
    "*company*",
    "*OpenBracket*ana*CloseBracket*",
    "what?",
    "/* x */",
};
const char* const kOthers[] = {"ana", "x", "x'", "back", "o", "c1", "what"};

class AccountNames : public testing::SchemaDBTest {
 protected:
  void SetUp() override {
    SchemaDBTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::ofstream(dir_.File("db.ini"))
        << "[DatabaseConnection]\nProvider=" << (MySQL() ? "MYSQL" : "SQLLITE")
        << "\nServer=" << props_.Server << "\nPort=" << props_.Port << "\nUser=" << props_.UserName
        << "\nPassword=" << props_.Password << "\n[GlobalDatabase]\nDatabase=" << global_ << "\n";
    server_.DatabaseServerParams = dir_.File("db.ini");
    server_.DefaultLanguage = "fr";
    for (const char* code : {"sp", "en", "fr"})
      Exec("INSERT INTO *globaldatabase*.[language] ([Id],[Language_Code],[Language_Values]) VALUES "
          "(?,?,?)",
          {std::string("l") + code, code, std::string("[frmMain]\nCaption=") + code});
  }
  // Language code of every users row, by account.
  std::map<std::string, std::string> Languages() {
    TKVRQuery q("q");
    EXPECT_EQ(db_.OpenDataset(&q, "SELECT [User_Account],[Language_Code] FROM *globaldatabase*.[users]",
                              "", "", "t"),
              "OK");
    std::map<std::string, std::string> out;
    for (q.First(); !q.Eof(); q.Next())
      out[q.FieldByName("User_Account").AsString()] = q.FieldByName("Language_Code").AsString();
    return out;
  }
  // The back end's token for the account (the session takes its claims); an
  // administrator of the company, so that his settings open without rights rows.
  std::string Token(const std::string& user) {
    return KVRJWTSignHS256("{\"User\":" + JsonText(user) +
                               ",\"UserId\":\"u1\",\"UserAdmin\":true,\"EntityId\":\"e1\",\"EntityDatabase\":\"" +
                               entity_ + "\",\"CompanyId\":\"c1\",\"BusinessUnitId\":\"b1\"}",
                           "k");
  }
  static std::string JsonText(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    return out + "\"";
  }

  TKVRServerController server_;
};

TEST_F(AccountNames, OnlyTheAccountsOwnRowIsReadAndChanged) {
  for (const char* name : kNames) {
    SCOPED_TRACE(name);
    Exec("DELETE FROM *globaldatabase*.[users]");
    Exec("INSERT INTO *globaldatabase*.[users] ([Id],[User_Account],[email],[Language_Code]) VALUES "
        "('u1',?,?,'en')",
        {name, std::string(name) + "@mail"});
    int n = 0;
    for (const char* other : kOthers)
      Exec("INSERT INTO *globaldatabase*.[users] ([Id],[User_Account],[email],[Language_Code]) "
          "VALUES (?,?,?,'fr')",
          {"o" + std::to_string(++n), other, std::string(other) + "@mail"});

    SessionsOnly controller(server_);
    web::HeadlessDriver d(controller);
    d.NewSession();
    d.Page();
    auto& data = *TIWUserSession::Of(d.App());
    ASSERT_EQ(data.DatabaseError, "");
    ASSERT_EQ(d.Fire("IWTimer1", "timer").Status, 200);  // no user yet: the login's turn
    ASSERT_TRUE(data.KVRUserSession().SetJWTToken(Token(name)));
    ASSERT_EQ(d.ActiveForm()->Name(), "frmMain");
    auto& main = dynamic_cast<TfrmMain&>(*d.ActiveForm());
    d.Page();  // a render starts the routing timer again
    ASSERT_EQ(d.Fire("IWTimer1", "timer").Status, 200);
    // The routing read his own language, and its text.
    EXPECT_EQ(main.DefLang(), "en");
    EXPECT_EQ(data.KVRUserSession().LanguageGlobal().ReadString("frmMain", "Caption", ""), "en");

    auto& settings = d.App().CreateForm<TfrmUserSettings>();
    settings.Show();
    d.Page();
    EXPECT_EQ(d.Get<web::TIWEdit>("User_Account").Value(), name);
    EXPECT_EQ(d.Get<web::TIWEdit>("email").Value(), std::string(name) + "@mail");
    d.Set("cboLanguage", "sp");
    ASSERT_EQ(d.Fire("btnToolBarPost", "click").Status, 200);
    auto langs = Languages();
    EXPECT_EQ(langs[name], "sp");
    for (const char* other : kOthers) EXPECT_EQ(langs[other], "fr") << other;
    EXPECT_EQ(langs.size(), std::size(kOthers) + 1);
  }
}

}  // namespace
}  // namespace kvr
