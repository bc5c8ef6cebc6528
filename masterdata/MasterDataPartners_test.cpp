// Business partners, contact persons and items on the forms test kit: the
// audited credit change (one transaction with its log rows), the wage
// change and its right, pictures checked on the server with no file left
// behind, the login-user link within the tenant, the delete guards and
// mirrors, the partner links of a person, the item list's stock and search
// and the item aliases.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/data/KVR.DBDriver.h"
#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/functionsSarvik.h"
#include "core/report/Pictures.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "core/web/HeadlessDriver.h"
#include "masterdata/KVRMasterDataForms.h"
#include "masterdata/KVRMasterDataInput.h"
#include "masterdata/formContactsLegalEntity.h"
#include "masterdata/formContactsPeople.h"
#include "masterdata/formFastView.h"
#include "masterdata/formItems.h"
#include "masterdata/formLegalEntities.h"
#include "tests/kit/AllOrNothing.h"
#include "tests/kit/FormsTestKit.h"
#include "tests/kit/LetterRefusal.h"

namespace kvr {
namespace {

using namespace web;
namespace fs = std::filesystem;
using Rows = std::vector<std::string>;

// A 2x1 24-bit bitmap, and the same picture as PNG.
std::string Bmp() {
  // The size adds up as 14 bytes of file header, 40 of picture header and 8 of pixels: a row of
  // two 3-byte pixels takes 6 bytes and is padded to 8, as bitmap rows end on a multiple of 4.
  std::string b(62, '\0');
  auto put = [&](size_t at, uint32_t v, int n) {
    // Writes the low n bytes of v, lowest byte first, as the bitmap headers want them whatever the
    // byte order of the machine: put(2, 62, 4) leaves 3E 00 00 00 at offsets 2 to 5.
    for (int i = 0; i < n; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  b[0] = 'B';
  b[1] = 'M';
  put(2, 62, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, 2, 4);
  put(22, 1, 4);
  put(26, 1, 2);
  put(28, 24, 2);
  put(34, 8, 4);
  // Fills the six bytes of the two pixels. Offsets 60 and 61 keep the zero they were made with and
  // serve as the row's padding.
  for (size_t i = 54; i < 60; ++i) b[i] = static_cast<char>(0x7F);
  return b;
}
std::string Png() {
  // Built from Bmp() so the tests need no picture file and both formats hold one picture. The
  // bytes go through a vector because BmpToPng takes and returns bytes, while uploads and query
  // rows compare strings.
  const std::string bmp = Bmp();
  const auto png = report::BmpToPng(std::vector<uint8_t>(bmp.begin(), bmp.end()));
  return std::string(png.begin(), png.end());
}
// The length is given because the literal has zero bytes inside: built from the bare literal, the
// string would end at the first of them and hold 7 bytes instead of 14.
const std::string kGif = std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14);

// Pins what a typed amount may look like: blanks around it and a minus sign are taken, while a
// thousands comma, an exponent, letters and an empty box are refused. The value is compared for
// accepted texts alone, so nothing is promised about the output of a refused one.
TEST(MasterDataInput, AmountsAndDatesAsTyped) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } amounts[] = {{"1500", true, 1500}, {" 1500.50 ", true, 1500.5}, {"-2", true, -2},
                 {"", false, 0},       {"1,500", false, 0},         {"1e3", false, 0},
                 {"abc", false, 0}};
  for (const auto& k : amounts) {
    double v = 0;
    EXPECT_EQ(ParseAmount(k.text, v), k.ok) << k.text;
    if (k.ok) {
      EXPECT_DOUBLE_EQ(v, k.value) << k.text;
    }
  }
  struct DateCase {
    const char* text;
    const char* sql;
  } dates[] = {{"2026-12-01", "2026-12-01 00:00:00"},
               {"2024-02-29", "2024-02-29 00:00:00"},
               {"2026-02-30", nullptr},
               {"01/12/2026", nullptr},
               {"", nullptr}};
  // A null sql marks a date that must be refused. The 29th of February 2024 passes because that
  // year is a leap year; the 30th of February 2026 has the right shape but is no day of the
  // calendar, so checking the pattern would not be enough.
  for (const auto& k : dates) {
    std::string sql;
    EXPECT_EQ(ParseDate(k.text, sql), k.sql != nullptr) << k.text;
    if (k.sql) {
      EXPECT_EQ(sql, k.sql);
    }
  }
  // Whole amounts come out with no decimal point and 1500.5 without a padding zero. The credit
  // test relies on the first form when it expects \"1000\" in the box.
  EXPECT_EQ(AmountText(1000), "1000");
  EXPECT_EQ(AmountText(1500.5), "1500.5");
}

// PictureFileRefusal answers an empty text for a picture it accepts. The cases show two separate
// checks: the extension, in either letter case, against the list, and then the bytes against that
// extension. A PNG named .jpg therefore fails although both are allowed kinds, and the two letters
// \"BM\" alone do not make a bitmap. Folders in front of the name do not matter to this check.
TEST(MasterDataInput, APictureMustBeWhatItsNameSays) {
  const std::vector<std::string> exts = {"jpg", "jpeg", "bmp", "png"};
  struct Case {
    const char* name;
    std::string bytes;
    std::string refusal;
  } cases[] = {
      {"foto.png", Png(), ""},
      {"FOTO.BMP", Bmp(), ""},
      {"../../x.png", Png(), ""},
      {"foto.gif", kGif, "foto.gif extensión invalida solo jpg, jpeg, bmp, png son permitidas"},
      {"foto", Png(), "foto extensión invalida solo jpg, jpeg, bmp, png son permitidas"},
      {"foto.png", kGif, "Error: El archivo foto.png no es una imagen PNG válida"},
      {"foto.jpg", Png(), "Error: El archivo foto.jpg no es una imagen JPG válida"},
      {"foto.bmp", "BM", "Error: El archivo foto.bmp no es una imagen BMP válida"},
  };
  for (const auto& k : cases)
    EXPECT_EQ(PictureFileRefusal(k.name, k.bytes, exts), k.refusal) << k.name;
}

// Shared ground for the partner and item tests. GoogleTest makes a new fixture object for every
// test, so the kit, the driver and the counters below start fresh each time. Tests act through the
// driver as a user would, then read the tables through the kit to see what was really stored.
class PartnersTest : public ::testing::Test {
 protected:
  // Pickers open the lists by class name, as in the program.
  static void SetUpTestSuite() { RegisterMasterDataForms(); }
  void SetUp() override {
    // GTEST_SKIP returns from this function alone. A derived SetUp that calls this one goes on
    // afterwards, which is why the derived fixtures ask kit.Skip() again before they touch the
    // database.
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    temp = kit.Server.TempDirectory;
    // The files to be sent get a folder of their own. Upload expects the server's temporary
    // directory to be empty afterwards, and fixtures written there would break that check.
    files = kit.TempDir() + "fixtures/";
    fs::create_directories(files);
    // The tests count on these values: p1 has a credit limit of 1000 and a wage of 100, which come
    // back as the old values in the logs; p2 starts with neither; p9 belongs to company c2, while
    // the other two belong to c1.
    kit.Exec(
        "INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Code],[Name],"
        "[Credit_Limit],[Payroll_Wage]) VALUES ('p1','c1','C1','Cliente Uno',1000,100),"
        "('p2','c1','C2','Cliente Dos',NULL,NULL),('p9','c2','X9','Ajeno',5,5)");
    Letters("AEID");
  }
  void TearDown() override {
    // Runs also when a test body stopped between the two SwitchLog calls, so the log table gets
    // its name back. Without offLog the renaming would fail in the ordinary case, where the name
    // is already right.
    if (!kit.Skip() && offLog) SwitchLog(false);
  }
  // Gives the same letters to the six partner, person and item forms. Tests call it again to
  // change the rights midway, as the wage test does by going from \"AE0\" to \"AE\".
  void Letters(const std::string& letters) {
    for (const char* f :
         {"frmContactsLegalEntityQuery", "frmContactsLegalEntityEdit", "frmContactsPeopleQuery",
          "frmContactsPeopleEdit", "frmItemsQuery", "frmItemsEdit"})
      kit.Letters(f, letters);
  }
  // For events that should be answered normally. The status check does not stop the test, and a
  // test that expects a refusal, such as the 403 of the stock search, calls d.Fire itself.
  EventAnswer Fire(const std::string& c, const std::string& e, const std::string& p = {}) {
    auto a = d.Fire(c, e, p);
    EXPECT_EQ(a.Status, 200) << c << " " << e << ": " << a.Error;
    return a;
  }
  // Reaches an editor the way a user does: open the list TList, select the row, press its edit
  // button. The form then active must be a TEdit. A notification raised on the way counts as a
  // failure, so a record that opens with a complaint does not go unnoticed.
  template <class TList, class TEdit>
  TEdit& Open(const std::string& id) {
    kit.OpenList<TList>(d);
    Fire("gridDataQuery", "select", id);
    auto a = Fire("gridDataQuery", "btn", "edit");
    for (auto& n : a.Notifications) ADD_FAILURE() << id << ": " << n.Text;
    auto* f = dynamic_cast<TEdit*>(d.ActiveForm());
    EXPECT_NE(f, nullptr) << id << ": " << kit.Data(d.App()).FatalError;
    return *f;
  }
  TfrmContactsLegalEntityEdit& Partner(const std::string& id) {
    return Open<TfrmContactsLegalEntityQuery, TfrmContactsLegalEntityEdit>(id);
  }
  void ShowTab(const std::string& name) {
    // The tab event takes a position, so the name is looked up among the pager's pages first. That
    // keeps tests independent of the tab order. A name that matches no page fires nothing.
    const auto pages = d.Get<TIWTabs>("tabsPager").Pages();
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i]->Name() == name) Fire("tabsPager", "select", std::to_string(i));
  }
  // The change log out of reach (its table renamed) and back.
  void SwitchLog(bool off) {
    // The two branches differ in how the new name is written: MySQL gets it with the database in
    // front, the other providers get the bare name after RENAME TO.
    const bool mysql = std::getenv("KVR_TEST_PROVIDER") &&
                       std::string(std::getenv("KVR_TEST_PROVIDER")) == "MYSQL";
    const std::string from = off ? "log_updates" : "log_updates_off";
    const std::string to = off ? "log_updates_off" : "log_updates";
    kit.Exec("ALTER TABLE *database*.[" + from + "] RENAME TO " +
             (mysql ? "*database*.[" + to + "]" : "[" + to + "]"));
    // Set after the statement has run, so the flag tells TearDown about a renaming that took
    // place.
    offLog = off;
  }
  std::string Fixture(const std::string& name, const std::string& bytes) {
    // The path on disk comes from a counter, not from the name sent. A name such as \"../x.png\"
    // thus cannot steer where the fixture is written, and two files of one name do not overwrite
    // each other: the first two become 1.bin and 2.bin.
    const std::string path = files + std::to_string(++fixtures) + ".bin";
    // The stream is a temporary, closed at the end of this statement. The bytes are therefore
    // complete on disk before the path is handed on.
    std::ofstream(path, std::ios::binary) << bytes;
    (void)name;
    return path;
  }
  // Sends the files in the order given, each with the name the user's machine would report, the
  // path of its fixture and its size. The check on the temporary directory runs after every upload
  // made here, so it covers refused files as well as stored ones.
  EventAnswer Upload(const std::string& control,
                     const std::vector<std::pair<std::string, std::string>>& sent) {
    std::vector<UploadedFile> list;
    for (const auto& [name, bytes] : sent) {
      const std::string path = Fixture(name, bytes);
      list.push_back({name, path, bytes.size()});
    }
    auto a = d.Upload(control, list);
    EXPECT_TRUE(fs::is_empty(temp)) << "no uploaded file or folder stays on disk";
    return a;
  }

  testkit::TFormsTestKit kit;
  // Must stay below kit: members are built in the order of declaration and destroyed in reverse,
  // so the driver finds a finished kit and is gone before it.
  HeadlessDriver d{kit};
  std::string temp, files;
  int fixtures = 0;
  bool offLog = false;
};

TEST_F(PartnersTest, ACreditChangeWritesTheLimitItsReviewerAndTwoLogRowsOrNothing) {
  // The same change is made twice, first with the log table in place and then with it renamed
  // away. The second round shows that a log row that cannot be written takes the limit, the
  // reviewer and the mirror back with it.
  for (const bool failing : {false, true}) {
    // The first round leaves 1500, a reviewer, log rows and a mirror row behind. Putting them back
    // to the start lets the second round prove that nothing was written, instead of finding the
    // leftovers of the first.
    kit.Exec(
        "UPDATE *database*.[contacts_legal_entities] SET [Credit_Limit]=1000, "
        "[Credit_Revision_Date]=NULL, [Credit_Revision_User]=NULL WHERE [Id]='p1'");
    kit.Exec("DELETE FROM *database*.[log_updates]");
    kit.Exec("DELETE FROM *database*.[gl_auxiliaries]");
    auto& f = Partner("p1");
    EXPECT_FALSE(f.btnCreditChange.Visible) << "without the parameter the limit is typed";
    kit.Data(d.App()).KVRUserSession().ParametersEntitySet(
        "[contacts_legal_entities]\r\nCredit_Limit_Review=TRUE\r\n");
    // The page is drawn again after the parameter is set and before the button is looked at. With
    // the parameter on, the limit's own box is read-only and the button is the way to change it.
    d.Page();
    ASSERT_TRUE(f.btnCreditChange.Visible);
    EXPECT_TRUE(d.Get<TIWEdit>("numCredit_Limit").ReadOnly);
    Fire("btnCreditChange", "click");
    EXPECT_EQ(d.Get<TIWEdit>("ediCreditLimitChange").Text, "1000");
    d.Set("ediCreditLimitChange", "1500");
    d.Set("ediCreditRevisionDateChange", "2026-12-01");
    // The log goes out of reach once the form is open and the values are typed, so the failure
    // falls on the apply click. It comes back before any check, because the query further down
    // reads log_updates by its usual name.
    if (failing) SwitchLog(true);
    auto a = Fire("btnApplyCreditChange", "click");
    if (failing) SwitchLog(false);
    const Rows stored = kit.Rows(
        "SELECT [Credit_Limit],[Credit_Revision_User] FROM *database*.[contacts_legal_entities] "
        "WHERE [Id]='p1'");
    const Rows log = kit.Rows(
        "SELECT [Field_Name],[Old_Value],[New_Value],[Action_Type],[User_Id],[Form] FROM "
        "*database*.[log_updates] WHERE [Record]='p1' ORDER BY [Field_Name]");
    if (failing) {
      // Rows joins the columns with a bar and a null reads as empty, so \"1000|\" means the old
      // limit with no reviewer.
      EXPECT_EQ(stored, Rows{"1000|"});
      EXPECT_EQ(log, Rows{});
      ASSERT_EQ(a.Notifications.size(), 1u);
      // rfind with position 0 can match at the start only, so this asks whether the text begins
      // with \"Error\" and leaves the database's own words open.
      EXPECT_EQ(a.Notifications[0].Text.rfind("Error", 0), 0u) << a.Notifications[0].Text;
      EXPECT_EQ(f.dataset1.FieldByName("Credit_Limit").AsString(), "1000")
          << "the form shows what is stored";
      EXPECT_EQ(kit.Rows("SELECT [Type] FROM *database*.[gl_auxiliaries] WHERE [Id]='p1'"), Rows{})
          << "the mirror went with the rest";
    } else {
      EXPECT_EQ(stored, Rows{"1500|u1"});
      // The empty old date is logged as 0, not as an empty text. The reviewer changed as well,
      // from null to u1, yet brings no third row: the query reads every log row of p1 and finds
      // two.
      EXPECT_EQ(log, (Rows{"Credit_Limit|1000|1500|Edit|u1|frmContactsLegalEntityEdit",
                           "Credit_Revision_Date|0|2026-12-01 00:00:00|Edit|u1|"
                           "frmContactsLegalEntityEdit"}));
      // The box shows the account name of the reviewer, while the table keeps the id u1.
      EXPECT_EQ(d.Get<TIWEdit>("txtCredit_Usr_Rev").Value(), "ana");
      EXPECT_FALSE(f.grpCreditChange.Visible);
    }
  }
  // An empty amount changes nothing.
  Fire("btnCreditChange", "click");
  d.Set("ediCreditLimitChange", "");
  // Goes through Fire, so a missing amount must come as an ordinary answer with one notification,
  // not as an error status.
  auto a = Fire("btnApplyCreditChange", "click");
  ASSERT_EQ(a.Notifications.size(), 1u);
  EXPECT_EQ(a.Notifications[0].Text, "Error: Capture el límite de crédito y la fecha de revisión");
}

TEST_F(PartnersTest, ACreditChangeBrokenAtAnyOfItsWritesLeavesNoRowOfIt) {
  // A field typed beside the change is saved with it, or not at all; a
  // broken change says the database's words and the form shows what is
  // stored.
  TfrmContactsLegalEntityEdit* f = nullptr;
  testkit::TAllOrNothing e;
  // The tables a credit change may touch: the record, its log and its mirror. A table the change
  // starts to write to belongs in this list too.
  e.Tables = {"contacts_legal_entities", "log_updates", "gl_auxiliaries"};
  e.Arrange = [&]() -> TKVRUserSession& {
    // f lives outside both callbacks because this one opens the form and Event reads it. Setting
    // it on every call keeps Event on the form of its own run and not on one opened earlier.
    f = &Partner("p1");
    kit.Data(d.App()).KVRUserSession().ParametersEntitySet("[contacts_legal_entities]\r\nCredit_Limit_Review=TRUE\r\n");
    d.Page();
    Fire("btnCreditChange", "click");
    d.Set("ediCreditLimitChange", "1500");
    d.Set("ediCreditRevisionDateChange", "2026-12-01");
    // An ordinary field, typed but not posted on its own. It has to travel with the credit change,
    // which the final query checks by finding the trade name beside the new limit.
    d.Set("ediTrade_Name", "Uno Comercial");
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [&] {
    const std::string told = testkit::Told(d, d.Fire("btnApplyCreditChange", "click"));
    // Any answer but \"Guardado\" must begin with \"Error\" and carry the simulated failure's
    // words, so an unrelated error fails the test instead of passing for the expected one. The
    // dataset must then be back at 1000, although 1500 had been typed.
    if (told != "Guardado") {
      EXPECT_EQ(told.rfind("Error", 0), 0u) << told;
      EXPECT_NE(told.find("fallo simulado"), std::string::npos) << told;
      EXPECT_EQ(f->dataset1.FieldByName("Credit_Limit").AsString(), "1000") << "the form shows what is stored";
    }
    return told;
  };
  const auto r = testkit::AllOrNothing(kit, e);
  // The last word is a success, so the queries below describe a change that went through whole.
  EXPECT_EQ(r.Told, "Guardado");
  // The record, its mirror and the two log rows at least.
  EXPECT_GE(r.Writes, 4);
  EXPECT_EQ(kit.Rows("SELECT [Credit_Limit],[Credit_Revision_User],[Trade_Name] FROM "
                     "*database*.[contacts_legal_entities] WHERE [Id]='p1'"),
            Rows{"1500|u1|Uno Comercial"});
  // The filter on the name keeps the comparison to the credit fields, whatever is logged for the
  // trade name typed beside them.
  EXPECT_EQ(kit.Rows("SELECT [Field_Name] FROM *database*.[log_updates] WHERE [Field_Name] LIKE 'Credit%' "
                     "ORDER BY [Field_Name]"),
            (Rows{"Credit_Limit", "Credit_Revision_Date"}));
  EXPECT_FALSE(kit.Rows("SELECT [Type] FROM *database*.[gl_auxiliaries]").empty());
}

TEST_F(PartnersTest, AWageChangeNeedsTheExtraRightAndBothAmountsAndDate) {
  struct Case {
    const char* letters;
    const char* wage;
    const char* date;
    const char* refusal;  // nullptr: applied
  } cases[] = {{"AE0", "", "2026-12-01", "Error: Capture los salarios y la fecha del cambio"},
               {"AE0", "200", "", "Error: Capture los salarios y la fecha del cambio"},
               {"AE0", "200", "2026-12-01", nullptr}};
  for (const auto& k : cases) {
    Letters(k.letters);
    auto& f = Partner("p1");
    ShowTab("tabCatalogue2");
    // The wages sit in a box of their own that this click opens; the change button and its four
    // inputs come after it.
    Fire("btnPayrollWageView", "click");
    ASSERT_TRUE(f.boxPayrollWage.Visible) << k.letters;
    Fire("btnChangeWage", "click");
    d.Set("ediChange_Payroll_Wage", k.wage);
    d.Set("ediChange_Payroll_Integrated_Daily_Wage", "210.5");
    d.Set("ediChange_Payroll_Base_Wage", "220");
    d.Set("ediChange_Payroll_Date_Change_Wage", k.date);
    // This click asks for a confirmation and the change runs on the answer, so the notifications
    // are read from what Confirm returns, not from the click.
    Fire("btnChageWage", "click");
    auto a = d.Confirm(true);
    ASSERT_EQ(a.Status, 200) << a.Error;
    const Rows history = kit.Rows(
        "SELECT [Employee_Id],[Payroll_Wage_Old],[Payroll_Wage_New],"
        "[Payroll_Integrated_Daily_Wage_New],[Payroll_Base_Wage_New],[Company] FROM "
        "*database*.[payroll_history_wage]");
    if (k.refusal) {
      ASSERT_EQ(a.Notifications.size(), 1u);
      EXPECT_EQ(a.Notifications[0].Text, k.refusal);
      EXPECT_EQ(history, Rows{});
      continue;
    }
    // Reads as partner, old wage, new wage, new integrated daily wage, new base wage and company.
    // The 100 comes from the record itself, as no input asks for the old wage.
    EXPECT_EQ(history, Rows{"p1|100|200|210.5|220|c1"});
    EXPECT_EQ(kit.Rows("SELECT [Payroll_Wage],[Payroll_Base_Wage] FROM "
                       "*database*.[contacts_legal_entities] WHERE [Id]='p1'"),
              Rows{"200|220"});
  }
  // Without the extra right the wages are not shown and cannot change.
  Letters("AE");
  auto& f = Partner("p1");
  ShowTab("tabCatalogue2");
  EXPECT_TRUE(testkit::DrawnDisabled(d.Page(), "btnPayrollWageView"));
  // The list also fires the confirmation's own ok event, so the right must be checked there as
  // well as on the buttons; otherwise a change could be confirmed without the earlier steps. The
  // first pair is spelled out to give the list its type.
  for (const auto& [control, event] : {std::pair{"btnPayrollWageView", "click"}, {"btnChangeWage", "click"},
                                       {"btnChageWage", "click"}, {"IWCGJQShowMessageChangeWage", "ok"}})
    EXPECT_EQ(testkit::RefusedForLetters(kit, d, control, event), "");
  EXPECT_FALSE(f.boxPayrollWage.Visible);
  // The one row is from the applied case above, so the four refused events added nothing.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[payroll_history_wage]"), Rows{"1"});
}

TEST_F(PartnersTest, AWageChangeBrokenAtAnyOfItsWritesLeavesNoRowOfIt) {
  // As the credit change: a field typed beside it is saved with it or not
  // at all.
  Letters("AE0");
  TfrmContactsLegalEntityEdit* f = nullptr;
  testkit::TAllOrNothing e;
  e.Tables = {"contacts_legal_entities", "payroll_history_wage", "log_updates", "gl_auxiliaries"};
  e.Arrange = [&]() -> TKVRUserSession& {
    // Same shape as the credit test: this callback opens the form and types, Event confirms and
    // reads the same form through f.
    f = &Partner("p1");
    ShowTab("tabCatalogue2");
    Fire("btnPayrollWageView", "click");
    Fire("btnChangeWage", "click");
    d.Set("ediChange_Payroll_Wage", "200");
    d.Set("ediChange_Payroll_Integrated_Daily_Wage", "210.5");
    d.Set("ediChange_Payroll_Base_Wage", "220");
    d.Set("ediChange_Payroll_Date_Change_Wage", "2026-12-01");
    // The employee number belongs to the record and not to the wage change. It must be stored with
    // the new wage, or stay unsaved when any write breaks.
    d.Set("ediPayroll_Employee", "E-77");
    return kit.Data(d.App()).KVRUserSession();
  };
  e.Event = [&] {
    const std::string told = testkit::FireAndConfirm(d, "btnChageWage");
    // Here the failure is known by the simulated words and the text of a success is left open.
    // After a failure the form must show the seeded wage of 100 again, not the 200 that was typed.
    if (told.find("fallo simulado") != std::string::npos) {
      EXPECT_EQ(f->dataset1.FieldByName("Payroll_Wage").AsString(), "100") << "the form shows what is stored";
    }
    return told;
  };
  const auto r = testkit::AllOrNothing(kit, e);
  // The typed field, the history row and the wages at least.
  EXPECT_GE(r.Writes, 3);
  // The final run must be free of the simulated failure; only then do the queries below speak of a
  // finished change.
  EXPECT_EQ(r.Told.find("fallo simulado"), std::string::npos) << r.Told;
  EXPECT_EQ(kit.Rows("SELECT [Payroll_Wage],[Payroll_Employee] FROM *database*.[contacts_legal_entities] WHERE "
                     "[Id]='p1'"),
            Rows{"200|E-77"});
  EXPECT_EQ(kit.Rows("SELECT [Payroll_Wage_New] FROM *database*.[payroll_history_wage]"), Rows{"200"});
}

TEST_F(PartnersTest, PicturesAreCheckedOnTheServerAndNoFileStays) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> sent;
    int status;
    std::string stored;  // the picture's bytes kept, empty: nothing kept
    const char* refusal;
  } cases[] = {
      {{{"../x.png", Png()}}, 200, Png(), nullptr},
      {{{"x.gif", kGif}},
       200,
       "",
       "x.gif extensión invalida solo jpg, jpeg, bmp, png son permitidas"},
      {{{"x.png", kGif}}, 200, "", "Error: El archivo x.png no es una imagen PNG válida"},
      {{{"FOTO.BMP", Bmp()}}, 200, Bmp(), nullptr},
      {{{"a.bmp", Bmp()}, {"b.png", Png()}}, 200, Bmp(), nullptr},
  };
  // An upload saves by itself, with no click on the save button, and keeps the bytes as they were
  // sent. Of two files sent together the first is kept: a.bmp and b.png leave the bitmap. Refused
  // files also answer 200, with the reason as a notification.
  for (const auto& k : cases) {
    // Every case uses p2, so the picture of the case before must go; otherwise a refused file
    // would seem to have been stored.
    kit.Exec("UPDATE *database*.[contacts_legal_entities] SET [Picture2]=NULL WHERE [Id]='p2'");
    kit.Exec("DELETE FROM *database*.[gl_auxiliaries]");
    auto& f = Partner("p2");
    ShowTab("tabPictures");
    auto a = Upload("btnUploadFoto2", k.sent);
    EXPECT_EQ(a.Status, k.status) << k.sent[0].first << ": " << a.Error;
    // The query gives one row in any case. When nothing was kept its single column is empty, which
    // matches the empty stored text of the case.
    EXPECT_EQ(kit.Rows("SELECT [Picture2] FROM *database*.[contacts_legal_entities] WHERE "
                       "[Id]='p2'"),
              Rows{k.stored})
        << k.sent[0].first;
    if (!k.stored.empty()) {
      EXPECT_EQ(f.dataset1.FieldByName("Picture2").AsString(), k.stored) << k.sent[0].first;
      d.Page();
      // What the page shows is a PNG even when the table holds a bitmap: the BMP cases pass this
      // check with the stored bytes unchanged.
      EXPECT_EQ(d.Get<TIWImage>("imgPicture2").ImageFile.rfind("data:image/png;base64,", 0), 0u)
          << "the picture is shown";
      // The mirror row was deleted at the start of the case, so finding it here proves that the
      // upload writes the mirror too. Its middle column is empty.
      EXPECT_EQ(kit.Rows("SELECT [Type],[Auxiliary],[Description] FROM "
                         "*database*.[gl_auxiliaries] WHERE [Id]='p2'"),
                Rows{"2||Cliente Dos"});
    }
    if (k.refusal) {
      ASSERT_EQ(a.Notifications.size(), 1u);
      EXPECT_EQ(a.Notifications[0].Text, k.refusal);
    }
  }
}

TEST_F(PartnersTest, OnlyAUserOfTheTenantIsLinkedAndTheNameIsBuilt) {
  const std::string entity = kit.Session().EntityId();
  kit.Exec(
      "INSERT INTO *globaldatabase*.[users] ([Id],[User_Account],[Name],[email]) VALUES "
      "('uA','luis','Luis Pérez','luis@demo.mx'),('uB','eva','Eva Sol','eva@otro.mx')");
  // The first user belongs to the entity of the session and the second to another one. Both exist
  // in the global users table, so it is the membership row that decides who can be linked.
  kit.Exec(
      "INSERT INTO *globaldatabase*.[user_entities] ([Id],[User_Id],[Entity_Id]) VALUES "
      "('e1','uA','" +
      entity + "'),('e2','uB','otra')");
  struct Case {
    const char* email;
    const char* linked;
    const char* label;
  } cases[] = {{"eva@otro.mx", "", " ()"},
               {"' OR '1'='1", "", " ()"},
               {"luis@demo.mx", "uA", "luis@demo.mx (Luis Pérez)"}};
  // The two addresses that must find nobody come before the one that links, and no case saves, so
  // the partner has no login user until the last case sets it. The address with quotes is taken as
  // plain text and matches no account. Without a link the label still shows its empty brackets.
  for (const auto& k : cases) {
    auto& f = Partner("p2");
    d.Set("ediSarvikUserEmail", k.email);
    Fire("btnLinkSarvikUsr", "click");
    EXPECT_EQ(f.dataset1.FieldByName("Login_User_Id").AsString(), k.linked) << k.email;
    EXPECT_EQ(d.Get<TIWEdit>("txtSarvikUser").Value(), k.label) << k.email;
  }
  // Until this save the link is held by the form's dataset alone. The query after it checks that
  // the id, and not the address, reaches the table.
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(kit.Rows("SELECT [Login_User_Id] FROM *database*.[contacts_legal_entities] WHERE "
                     "[Id]='p2'"),
            Rows{"uA"});
  d.Set("ediFirst_Names", "Ana");
  d.Set("ediLast_Name", "Ruiz");
  d.Set("ediMaternal_Last_Name", "Gómez");
  // Joins first names, last name and maternal last name with single blanks into the name. The
  // button changes the form, the save after it stores the result, and the mirror takes the built
  // name as its description.
  Fire("btnFillName", "click");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(kit.Rows("SELECT [Name] FROM *database*.[contacts_legal_entities] WHERE [Id]='p2'"),
            Rows{"Ana Ruiz Gómez"});
  EXPECT_EQ(
      kit.Rows("SELECT [Type],[Description] FROM *database*.[gl_auxiliaries] WHERE [Id]='p2'"),
      Rows{"2|Ana Ruiz Gómez"});
}

TEST_F(PartnersTest, TheGuardsNameWhereAPartnerOrAnItemIsUsed) {
  kit.Exec(
      "INSERT INTO *database*.[purchases_sales_detail] ([Id],[Company],[Auxiliary_Contact_Id],"
      "[Item_Id]) VALUES ('d1','c1','p1','i1')");
  // An empty contact or item in a journal line counts for nobody: j1 names p1 and no item, j2
  // names i2 and no contact. So the journals appear in the refusals of p1 and i2 but not in that
  // of i1.
  kit.Exec(
      "INSERT INTO *database*.[gl_journals_detail] ([Id],[Company],[Contact],[Item]) VALUES "
      "('j1','c1','p1',''),('j2','c1','','i2')");
  kit.Exec(
      "INSERT INTO *database*.[projects] ([Id],[Company],"
      "[Customer_Supplier_Contact_Legal_Entity_Id]) VALUES ('x1','c1','p2')");
  kit.Exec(
      "INSERT INTO *database*.[items] ([Id],[Company],[Item_Number]) VALUES "
      "('i1','c1','A'),('i2','c1','B'),('i3','c1','C')");
  const std::string prefix = "Error: El registro no puede ser borrado, se tiene información en: ";
  // The guard names every place of use in one sentence: p1 is in a sales line and a journal, which
  // gives two names with a comma between them and a full stop at the end.
  for (const auto& [id, refusal] :
       {std::pair<std::string, std::string>{"p1", prefix + "Ventas/Compras, Pólizas."},
        {"p2", prefix + "Proyectos."}}) {
    auto& f = kit.App().CreateForm<TfrmContactsLegalEntityEdit>();
    // The forms are made directly, without a list, so the id has to be set by hand before the
    // render and the guard is asked after it.
    f.KVRFormEdit.CurrentId = id;
    f.IWAppFormRender();
    EXPECT_EQ(f.DeleteGuard(), refusal) << id;
  }
  // i3 is used nowhere, and the empty text stands for a record that may be deleted.
  for (const auto& [id, refusal] :
       {std::pair<std::string, std::string>{"i1", prefix + "Ventas/Compras."},
        {"i2", prefix + "Pólizas."},
        {"i3", ""}}) {
    auto& f = kit.App().CreateForm<TfrmItemsEdit>();
    f.KVRFormEdit.CurrentId = id;
    f.IWAppFormRender();
    EXPECT_EQ(f.DeleteGuard(), refusal) << id;
  }
}

TEST_F(PartnersTest, APersonIsLinkedOnceToAPartner) {
  kit.Exec(
      "INSERT INTO *database*.[contacts_people] ([Id],[Company],[First_Names],[Last_Name]) "
      "VALUES ('c1p','c1','Rosa','Luna')");
  auto& f = Open<TfrmContactsPeopleQuery, TfrmContactsPeopleEdit>("c1p");
  ShowTab("tabLegalEntities");
  // p1 is picked twice on purpose. The second pick must leave its link as it is and raise no
  // failure, so three picks end in two rows.
  for (const char* partner : {"p1", "p1", "p2"}) {
    Fire("selectLegalEntity", "click");
    ASSERT_NE(dynamic_cast<TfrmContactsLegalEntityQuery*>(d.ActiveForm()), nullptr);
    Fire("gridDataQuery", "select", partner);
    Fire("gridDataQuery", "btn", "select");
    // Compares addresses: after the pick the same editor is active again, not a new one opened on
    // the same person, so what it held is kept.
    ASSERT_EQ(d.ActiveForm(), &f);
  }
  EXPECT_EQ(kit.Rows("SELECT [Legal_Entity_Id],[Company] FROM "
                     "*database*.[contacts_link_legal_entities_people] WHERE [People_Id]='c1p' "
                     "ORDER BY [Legal_Entity_Id]"),
            (Rows{"p1|c1", "p2|c1"}));
  // The links are listed on the form without a save or a reopening. The brackets after the
  // partner's name are empty here, and the person's full name further down ends in a blank because
  // no maternal last name was given.
  ASSERT_EQ(f.legalEntityRows.RowCount(), 2u);
  EXPECT_EQ(f.legalEntityRows.Value(0, "Legal_Entity"), "Cliente Uno ()");
  // The partner lists its person.
  auto& partner = Partner("p1");
  ASSERT_EQ(partner.peopleRows.RowCount(), 1u);
  EXPECT_EQ(partner.peopleRows.Value(0, "Full_Name"), "Rosa Luna ");
}

TEST_F(PartnersTest, TheItemListSumsStockAndSearchesTheSecondGroupCode) {
  kit.Exec(
      "INSERT INTO *database*.[group_codes] ([Id],[Company],[Code],[Item]) VALUES "
      "('g1','c1','Item02','Rojo'),('g2','c1','Item02','Azul')");
  kit.Exec(
      "INSERT INTO *database*.[items] ([Id],[Company],[Item_Number],[Description],"
      "[User_Group_Code2]) VALUES ('i1','c1','A-1','Mesa','g1'),('i2','c1','B-2','Silla','g2'),"
      "('i9','c2','Z-9','Ajeno','g1')");
  // The stock of i1 is 3 + 4.5 = 7.5 over two warehouses. The third row names the same item under
  // company c2, and its 100 must stay out of the sum.
  kit.Exec(
      "INSERT INTO *database*.[inventory_kardex] ([Id],[Company],[Item_Id],[Warehouse_Id],"
      "[Stock_OnHand]) VALUES ('k1','c1','i1','w1',3),('k2','c1','i1','w2',4.5),"
      "('k3','c2','i1','w1',100)");
  auto& list = kit.OpenList<TfrmItemsQuery>(d);
  // Walks the list's dataset and not the page, so the searches below are judged by the rows they
  // leave.
  auto listed = [&] {
    Rows out;
    for (list.dataset0.First(); !list.dataset0.Eof(); list.dataset0.Next())
      out.push_back(list.dataset0.FieldByName("Id").AsString() + "|" +
                    list.dataset0.FieldByName("Stock").AsString() + "|" +
                    list.dataset0.FieldByName("Item_Group_Code2").AsString() + "|" +
                    list.dataset0.FieldByName("Item_ExtraDescription").AsString());
    return out;
  };
  // An item without stock rows shows an empty stock, not 0. The extra description has blanks
  // around the group's text, so a comparison must count them. The item of company c2 is missing
  // from the list.
  EXPECT_EQ(listed(), (Rows{"i1|7.5|Rojo| Rojo   ", "i2||Azul| Azul   "}));
  // The rule carries field, operator and value. The search goes by the text of the group code that
  // the list shows, not by the key g1 that the item stores.
  ASSERT_EQ(Fire("gridDataQuery", "searchrules", "AND;Item_Group_Code2,eq,Rojo").Status, 200);
  EXPECT_EQ(listed(), Rows{"i1|7.5|Rojo| Rojo   "});
  // The operator cn finds the text anywhere in the field: \"ill\" is inside \"Silla\" and not in
  // \"Mesa\".
  ASSERT_EQ(Fire("gridDataQuery", "searchrules", "AND;Item_Description,cn,ill").Status, 200);
  EXPECT_EQ(listed(), Rows{"i2||Azul| Azul   "});
  // The summed stock is shown but cannot be searched, and asking for it is refused with 403.
  // d.Fire is used because the helper would report that status as a failure.
  EXPECT_EQ(d.Fire("gridDataQuery", "searchrules", "AND;Stock,eq,7").Status, 403);
}

TEST_F(PartnersTest, TheItemsSeventeenLabelsNameItsKeysOfTheCompany) {
  kit.Exec(
      "INSERT INTO *database*.[currencies] ([Id],[Company],[Code],[Description]) VALUES "
      "('cur1','c1','USD','Dólar')");
  kit.Exec(
      "INSERT INTO *database*.[taxes] ([Id],[Company],[Description]) VALUES "
      "('t1','c1','IVA 16%'),('t9','c2','IVA ajeno')");
  kit.Exec(
      "INSERT INTO *database*.[gl_accounts] ([Id],[Company],[Account],[Description]) VALUES "
      "('a1','c1','401.01','Ventas nacionales')");
  kit.Exec(
      "INSERT INTO *database*.[measurements] ([Id],[Company],[Description]) VALUES "
      "('m1','c1','Pieza')");
  kit.Exec(
      "INSERT INTO *database*.[warehouses] ([Id],[Company],[Description]) VALUES "
      "('w1','c1','General')");
  kit.Exec(
      "INSERT INTO *globaldatabase*.[sat_claveprodserv] ([Id],[c_ClaveProdServ],[Descripcion]) "
      "VALUES ('43211500','43211500','Computadoras')");
  // Two of the keys lead nowhere on purpose: t9 is a tax of company c2 and \"nada\" is no account.
  // Their labels must stay empty, just like those of the keys left unset, and must not show
  // another company's text.
  kit.Exec(
      "INSERT INTO *database*.[items] ([Id],[Company],[Item_Number],[Description],"
      "[Currency_Id],[Tax_Sales1_Id],[Tax_Sales2_Id],[GL_Account_Sales],[GL_Account_Inventory_PR],"
      "[SAT_ClaveProdServ_Id],[Measurement_Id],[PO_Warehouse]) VALUES ('i1','c1','A-1','Mesa',"
      "'cur1','t1','t9','a1','nada','43211500','m1','w1')");
  auto& f = Open<TfrmItemsQuery, TfrmItemsEdit>("i1");
  // Fixes the number of labels, so a label added or dropped is noticed here although the cases
  // below look at ten of them.
  EXPECT_EQ(f.dataset1Labels.FieldCount(), 17);
  struct Case {
    const char* label;
    const char* text;
  } cases[] = {{"Currency", "Dólar"},
               {"TaxSales1", "IVA 16%"},
               {"TaxSales2", ""},
               {"TaxRet1", ""},
               {"GLAccountSales", "Ventas nacionales"},
               {"GLAccountPR", ""},
               {"SatProdServ", "Computadoras"},
               {"Measure", "Pieza"},
               {"POWareHouse", "General"},
               {"PRWareHouse", ""}};
  for (const auto& k : cases)
    EXPECT_EQ(f.dataset1Labels.FieldByName(k.label).AsString(), k.text) << k.label;
  // A picker's choice fills its label at once.
  kit.Letters("frmTaxesQuery", "A");
  Fire("btnRetentionTax1", "click");
  ASSERT_EQ(d.ActiveForm()->Name(), "frmTaxesQuery");
  Fire("gridDataQuery", "select", "t1");
  Fire("gridDataQuery", "btn", "select");
  ASSERT_EQ(d.ActiveForm(), &f);
  // No save has taken place: the pick puts the key in the record's dataset and its text in the
  // label dataset, and both must agree at once.
  EXPECT_EQ(f.dataset1.FieldByName("Tax_Retention1_Id").AsString(), "t1");
  EXPECT_EQ(f.dataset1Labels.FieldByName("TaxRet1").AsString(), "IVA 16%");
}

TEST_F(PartnersTest, TheItemsCaptionsAndTheGroupOfTheOldInventoryControl) {
  kit.Exec(
      "INSERT INTO *database*.[items] ([Id],[Company],[Item_Number],[Description]) VALUES "
      "('i1','c1','A-1','Mesa')");
  auto& f = Open<TfrmItemsQuery, TfrmItemsEdit>("i1");
  // The captions are read from the labels themselves, so renaming a control breaks this as much as
  // a changed text does.
  for (const auto& [label, caption] : {std::pair{"lblItem_Number", "Num. Prod."},
                                       {"lblDescription_Detailed", "Notas"}})
    EXPECT_EQ(d.Get<TIWLabel>(label).Caption, caption) << label;
  // "Anteriores" on the inventory tab holds the inventory control alone.
  const auto* control = f.FieldControl("Inventory_Control");
  ASSERT_NE(control, nullptr);
  // A parent of another type gives a null pointer, which the assertion after it reports before the
  // caption is read. The chain goes up from the control to its group and then to its tab.
  const auto* group = dynamic_cast<const TIWGroupBox*>(control->Parent());
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->HeaderCaption, "Anteriores");
  const auto* tab = dynamic_cast<const TIWTabPage*>(group->Parent());
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->Caption, "Inventarios");
  for (const char* other : {"Inventory_Type", "Inventory_Kardex_Type"})
    EXPECT_NE(f.FieldControl(other)->Parent(), group) << other;
  // The memo of the notes in its group "Notas", beside the item's own group.
  const auto* notes = dynamic_cast<const TIWGroupBox*>(f.FieldControl("Notes")->Parent());
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(notes->HeaderCaption, "Notas");
  EXPECT_EQ(notes->Parent(), &f.tabCatalogue);
  ShowTab("tabCatalogue1");
  // Saving through the form shows that the control still writes its field from inside the group.
  // The tab is opened first, as the control stands on it.
  d.Set("cboInventory_Control", "SER");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(kit.Rows("SELECT [Inventory_Control] FROM *database*.[items] WHERE [Id]='i1'"),
            Rows{"SER"});
}

// Where a user meets a key he picks: the magnifier joined to its box under
// one label, on every page of the item; "Forma de Pago" with one empty
// choice; the arrows of the partner say what they do.
TEST_F(PartnersTest, PickersSitBesideTheirBoxesAndTheArrowsSayWhatTheyDo) {
  kit.Exec("INSERT INTO *database*.[items] ([Id],[Company],[Item_Number],[Description]) VALUES "
           "('i1','c1','A-1','Mesa')");
  Open<TfrmItemsQuery, TfrmItemsEdit>("i1");
  const struct {
    const char* tab;  // empty: the page the form opens on
    const char* box;
    const char* picker;
  } cases[] = {{"", "txtTaxSales1", "btnSalesTax1"},
               {"", "txtTaxRet2", "btnRetentionTax2"},
               {"", "txtCurrency", "selectCurrencies"},
               {"tabAccounting", "txtGLAccountSales", "selectGLAccountSales"},
               {"tabAccounting", "txtSatProdServ", "selectSatProdServ"}};
  for (const auto& k : cases) {
    // The first three boxes are on the page shown at opening. The tab stays open from one case to
    // the next, so the cases without a tab must come first.
    if (*k.tab) ShowTab(k.tab);
    const std::string page = d.Page();
    const size_t box = page.find(std::string("<input id=\"") + k.box + "\"");
    ASSERT_NE(box, std::string::npos) << k.box;
    // The nesting is read from text positions: the last field opened before the box is taken as
    // the field that holds it, and a box group that begins after that field lies within it.
    const size_t field = page.rfind("<div class=\"kvr-field\">", box);
    const size_t group = page.rfind("kvr-box-group", box);
    // The search begins at the box, so a button drawn before its box counts as missing.
    const size_t picker = page.find(std::string("<button id=\"") + k.picker + "\"", box);
    ASSERT_NE(picker, std::string::npos) << k.picker;
    EXPECT_TRUE(field != std::string::npos && group > field) << k.box << ": the box stands in a group of its field";
    // If no field opens between the box and the button, the next field found from either is the
    // same one, and both searches give the same position. Should no field follow at all, both give
    // npos and still agree.
    EXPECT_EQ(page.find("kvr-field", box), page.find("kvr-field", picker)) << k.picker << " sits in the box's field";
    // A closing div between the two would mean that the box's group had ended before the button,
    // and they would no longer be joined.
    EXPECT_EQ(page.substr(box, picker - box).find("</div>"), std::string::npos) << k.picker << " right after its box";
  }
  Partner("p1");
  const std::string page = d.Page();
  const size_t pay = page.find("id=\"cboPayment_Form\"");
  ASSERT_NE(pay, std::string::npos);
  // Cuts out the one drop-down up to its closing tag, so empty choices of the other drop-downs on
  // the page are not counted.
  const std::string select = page.substr(pay, page.find("</select>", pay) - pay);
  size_t empties = 0;
  for (size_t at = select.find("<option value=\"\""); at != std::string::npos; at = select.find("<option value=\"\"", at + 1))
    ++empties;
  EXPECT_EQ(empties, 1u) << select;
  for (const char* b : {"btnFillName", "btnLinkSarvikUsr"}) {
    const size_t at = page.find(std::string("<button id=\"") + b + "\"");
    ASSERT_NE(at, std::string::npos) << b;
    // Looks within the button's opening tag, which ends at the first closing bracket, so a title
    // on a neighbouring element cannot pass for its own.
    EXPECT_NE(page.substr(at, page.find('>', at) - at).find("title=\""), std::string::npos) << b;
  }
  EXPECT_NE(page.find("placeholder=\"Escriba para buscar\""), std::string::npos) << "the searched drop-downs";
}

// The change list names each field as the form labels it, the stored name
// kept as the cell's title; a field the form does not show keeps its name.
TEST_F(PartnersTest, TheChangeListNamesTheFieldsAsTheFormLabelsThem) {
  kit.Letters("frmLogChanges", "A");
  kit.Exec("INSERT INTO *database*.[items] ([Id],[Company],[Item_Number],[Description]) VALUES "
           "('i1','c1','A-1','Mesa')");
  auto& f = Open<TfrmItemsQuery, TfrmItemsEdit>("i1");
  // Both values differ from the stored ones, so the save logs two fields, which are the two rows
  // looked for in the change list.
  d.Set("numPrice_Level_B", "12.5");
  d.Set("ediDescription", "Mesa alta");
  Fire("btnToolBarPost", "click");
  // The captions come from the form as a map by field name. The second field was not changed, so
  // the map is not limited to what was logged.
  EXPECT_EQ(f.FieldCaptions().at("Price_Level_B"), "Precio B");
  EXPECT_EQ(f.FieldCaptions().at("InActive"), "Inactivo");
  Fire("btnToolBarExtendedLogChanges", "click");
  ASSERT_EQ(d.ActiveForm()->Name(), "frmLogChanges");
  const std::string page = d.Page();
  for (const char* shown : {"<td title=\"Price_Level_B\">Precio B</td>",
                            "<td title=\"Description\">Descripción</td>"})
    EXPECT_NE(page.find(shown), std::string::npos) << shown;
  // The stored name may appear inside the title, between quotes. This looks for it between tags,
  // where it would be the visible text of a cell.
  EXPECT_EQ(page.find(">Price_Level_B<"), std::string::npos);
}

TEST_F(PartnersTest, AnAliasIsAddedOncePerPartnerAndCodeAndRemovedBySelection) {
  kit.Exec(
      "INSERT INTO *database*.[items] ([Id],[Company],[Item_Number],[Description]) VALUES "
      "('i1','c1','A-1','Mesa')");
  auto& f = Open<TfrmItemsQuery, TfrmItemsEdit>("i1");
  ShowTab("tabAlias");
  // With no row selected the button gives a notice and asks nothing; the later delete, with a
  // selection, goes through a confirmation.
  auto a = Fire("btnDeleteAliasItems", "click");
  ASSERT_EQ(a.Notifications.size(), 1u);
  EXPECT_EQ(a.Notifications[0].Text, "No se seleccionó el renglon del registro");
  // The second round repeats partner and code and must add no row, while p2 may carry the same
  // code. The quote in the code has to reach the table as typed.
  for (const char* partner : {"p1", "p1", "p2"}) {
    Fire("selectContact_Id", "click");
    Fire("gridDataQuery", "select", partner);
    Fire("gridDataQuery", "btn", "select");
    ASSERT_EQ(d.ActiveForm(), &f);
    d.Set("ediAliasCode", "X'1");
    d.Set("ediAliasDescription", "Mesa del cliente");
    Fire("btnInsertAliasItems", "click");
  }
  EXPECT_EQ(kit.Rows("SELECT [Contact_Legal_Entity_Id],[Alias_Number],[Alias_Description] FROM "
                     "*database*.[items_code_alias] WHERE [Item_Id]='i1' ORDER BY "
                     "[Contact_Legal_Entity_Id]"),
            (Rows{"p1|X'1|Mesa del cliente", "p2|X'1|Mesa del cliente"}));
  ASSERT_EQ(f.aliasRows.RowCount(), 2u);
  // The grid selects by row key and not by position, so the key is read before the delete.
  const std::string first = f.aliasRows.RowKey(0);
  Fire("gridAlias", "select", first);
  Fire("btnDeleteAliasItems", "click");
  ASSERT_EQ(d.Confirm(true).Status, 200);
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[items_code_alias]"), Rows{"1"});
  // The list on the form loses the row together with the table, without the record being opened
  // again.
  EXPECT_EQ(f.aliasRows.RowCount(), 1u);
  // The item's mirror after a save.
  Fire("btnToolBarPost", "click");
  ShowTab("tabCatalogue");
  d.Set("ediDescription", "Mesa grande");
  Fire("btnToolBarPost", "click");
  // An item's mirror carries Type 1 and the item number, where a partner's carries Type 2 in the
  // tests above. It follows the new description as soon as the item is saved.
  EXPECT_EQ(kit.Rows("SELECT [Type],[Auxiliary],[Description] FROM *database*.[gl_auxiliaries] "
                     "WHERE [Id]='i1'"),
            Rows{"1|A-1|Mesa grande"});
}

// The reports list of the report subsystem, as far as a picker needs it.
const TKVRMasterDataPair kReportsStandInPair{
    .QueryClass = "TfrmReportsQuery",
    .Catalogue = {.Table = "reports",
                  .Scope = TKVRCatalogueScope::Company,
                  .ListCaption = "Reportes",
                  .Columns = {{"Title", "Título"}},
                  .FormMode = TQueryFormMode::kvrEditANDSelectForm}};
using TfrmReportsStandInQuery = TfrmMasterDataQueryOf<kReportsStandInPair>;

// Adds a company of one's own, c1, and a foreign one, c2, to the partner data. Its suite functions
// hide those of the base class, so the forms must be registered here again.
class CompanySettingsTest : public PartnersTest {
 protected:
  static void SetUpTestSuite() {
    RegisterMasterDataForms();
    // Registered under the class name the picker asks for, so the picker opens this list. The name
    // is taken out at the end of the suite, so that it does not stay registered for the suites
    // that follow.
    RegisterForm<TfrmReportsStandInQuery>("TfrmReportsQuery");
  }
  static void TearDownTestSuite() { UnregisterFormClass("TfrmReportsQuery"); }
  void SetUp() override {
    PartnersTest::SetUp();
    if (kit.Skip()) return;
    // c1 starts with no owner in its Company column while c2 names itself. The first test relies
    // on the difference: saving c1 fills the owner in and logs it.
    kit.Exec(
        "INSERT INTO *database*.[legal_entities] ([Id],[Company],[Name],[Trade_Name],"
        "[Payroll_Employer_Record],[PAC_Password]) VALUES ('c1',NULL,'Mi Empresa SA','Mía',"
        "'R1','secreto-pac'),('c2','c2','Otra SA','Otra','R2','')");
    for (const char* f : {"frmLegalEntitiesQuery", "frmLegalEntitiesEdit", "frmReportsQuery"})
      kit.Letters(f, "AEID");
  }
  TfrmLegalEntitiesEdit& Company(const std::string& id) {
    return Open<TfrmLegalEntitiesQuery, TfrmLegalEntitiesEdit>(id);
  }
};

TEST_F(CompanySettingsTest, AnotherCompanysRowShowsItsIdentityOnlyAndTakesNoHiddenField) {
  struct Case {
    const char* id;
    bool settings;
  } cases[] = {{"c2", false}, {"c1", true}};
  for (const auto& k : cases) {
    auto& f = Company(k.id);
    // The tabs with settings are visible for the session's own company and hidden for c2; the tab
    // with the name stays visible for both.
    for (auto* t : f.SettingsTabs()) EXPECT_EQ(t->Visible, k.settings) << k.id << " " << t->Name();
    EXPECT_TRUE(f.tabCatalogue.Visible);
    // The employer record stands on a settings tab.
    const auto pages = f.tabsPager.Pages();
    // Fires without the status check, because for c2 this tab is hidden and the event need not be
    // answered normally.
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i]->Name() == "tabCatalogue1") d.Fire("tabsPager", "select", std::to_string(i));
    // Sends a value for a field that c2 does not show. It may reach the record of c1 but must be
    // ignored for c2, whose employer record stays R2, while the name typed afterwards is stored
    // for both.
    d.Set("ediPayroll_Employer_Record", "FORJADO");
    Fire("btnToolBarPost", "click");
    ShowTab("tabCatalogue");
    d.Set("ediName", std::string("Nueva ") + k.id);
    Fire("btnToolBarPost", "click");
    EXPECT_EQ(
        kit.Rows("SELECT [Name],[Payroll_Employer_Record],[Company] FROM "
                 "*database*.[legal_entities] WHERE [Id]='" +
                 std::string(k.id) + "'"),
        Rows{std::string("Nueva ") + k.id + "|" + (k.settings ? "FORJADO" : "R2") + "|" + k.id})
        << "a company row is its own owner";
  }
  // One row, although c1 was saved twice: the first save fills the owner, and the second finds it
  // already set.
  EXPECT_EQ(kit.Rows("SELECT [Field_Name] FROM *database*.[log_updates] WHERE [Record]='c1' AND "
                     "[Field_Name]='Company'"),
            Rows{"Company"})
      << "the owner's change went through the change log";
}

TEST_F(CompanySettingsTest, TheLogoIsABitmapAndNoFileStays) {
  struct Case {
    const char* name;
    std::string bytes;
    bool stored;
  } cases[] = {{"logo.png", Png(), false}, {"logo.bmp", kGif, false}, {"LOGO.BMP", Bmp(), true}};
  // The two refused files come first because the logo is not cleared between cases and must still
  // be empty after them. A wrong extension and wrong bytes under a .bmp name give the same
  // message.
  for (const auto& k : cases) {
    Company("c1");
    auto a = Upload("btnUploadFileImport", {{k.name, k.bytes}});
    ASSERT_EQ(a.Status, 200) << a.Error;
    EXPECT_EQ(kit.Rows("SELECT [Logo] FROM *database*.[legal_entities] WHERE [Id]='c1'"),
              Rows{k.stored ? Bmp() : ""})
        << k.name;
    if (!k.stored) {
      ASSERT_EQ(a.Notifications.size(), 1u) << k.name;
      EXPECT_EQ(a.Notifications[0].Text, "Error, Solo archivos BMP");
      continue;
    }
    // The box is ticked before its click is fired, since the click handler goes by the state of
    // the box. The stored bitmap is then shown as a PNG.
    d.SetChecked("ediViewLogo", true);
    Fire("ediViewLogo", "click");
    EXPECT_TRUE(d.Get<TIWImage>("imgLogo").Visible);
    EXPECT_EQ(d.Get<TIWImage>("imgLogo").ImageFile.rfind("data:image/png;base64,", 0), 0u);
  }
}

TEST_F(CompanySettingsTest, ThePACPasswordIsNeverShownAndLoggedAsStars) {
  // The password is not sent to the page, so the box is empty when the form opens. An empty box
  // must therefore mean \"unchanged\", or any save of another field would wipe the password.
  auto& f = Company("c1");
  ShowTab("tabSATComplements");
  EXPECT_EQ(d.Page().find("secreto-pac"), std::string::npos);
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(kit.Rows("SELECT [PAC_Password] FROM *database*.[legal_entities] WHERE [Id]='c1'"),
            Rows{"secreto-pac"})
      << "an empty box keeps the password";
  d.Set("ediPAC_Password", "nuevo-pac");
  Fire("btnToolBarPost", "click");
  EXPECT_EQ(kit.Rows("SELECT [PAC_Password] FROM *database*.[legal_entities] WHERE [Id]='c1'"),
            Rows{"nuevo-pac"});
  // The log tells that the password changed without telling from what or to what. There is one
  // row, so the earlier save with the empty box logged no change.
  EXPECT_EQ(kit.Rows("SELECT [Old_Value],[New_Value] FROM *database*.[log_updates] WHERE "
                     "[Field_Name]='PAC_Password'"),
            Rows{"***|***"});
  const std::string page = d.Page();
  EXPECT_EQ(page.find("nuevo-pac"), std::string::npos);
  EXPECT_EQ(page.find("secreto-pac"), std::string::npos);
  // The box is cleared after the save, so neither the old nor the new password goes back with the
  // next page.
  EXPECT_EQ(f.ediPAC_Password.Text, "");
}

TEST_F(CompanySettingsTest, AReportPickerListsThisFormsReportsOnly) {
  // r1 alone fits both conditions: r2 belongs to another form and r3 to another company. The
  // picker and the drop-down must both leave them out.
  kit.Exec(
      "INSERT INTO *database*.[reports] ([Id],[Company],[Title],[Form]) VALUES "
      "('r1','c1','Factura','frmLegalEntitiesEdit'),('r2','c1','Otra','frmItemsEdit'),"
      "('r3','c2','Ajena','frmLegalEntitiesEdit')");
  auto& f = Company("c1");
  ShowTab("tabReports");
  Fire("selectCFDIReport", "click");
  auto* list = dynamic_cast<TfrmReportsStandInQuery*>(d.ActiveForm());
  ASSERT_NE(list, nullptr);
  Rows listed;
  for (list->dataset0.First(); !list->dataset0.Eof(); list->dataset0.Next())
    listed.push_back(list->dataset0.FieldByName("Id").AsString());
  EXPECT_EQ(listed, Rows{"r1"});
  // The form's name is handed to the list as a fixed value, so the restriction is set by the
  // opening form and not by the list itself.
  EXPECT_EQ(list->KVRFormQuery.MasterFixFieldsValues.Text().find("frmLegalEntitiesEdit") !=
                std::string::npos,
            true);
  Fire("gridDataQuery", "select", "r1");
  Fire("gridDataQuery", "btn", "select");
  ASSERT_EQ(d.ActiveForm(), &f);
  EXPECT_EQ(f.dataset1.FieldByName("Report_CFDI_Id").AsString(), "r1");
  // The drop-down beside it offers the same.
  d.Set("ddwReport_Pagos_Id.$term", "");
  Fire("ddwReport_Pagos_Id", "search");
  Rows offered;
  // The entry with an empty value is the choice of no report and is not counted among the offers.
  for (const auto& i : d.Get<TIWCGDropDownDataLink>("ddwReport_Pagos_Id").Items)
    if (!i.Value.empty()) offered.push_back(i.Value);
  EXPECT_EQ(offered, Rows{"r1"});
}

// A sales document's editor, as far as the fast view opens it.
const TKVRMasterDataPair kDocumentStandInPair{
    .QueryClass = "TfrmPurchasesSalesQuery",
    .EditClass = "TfrmPurchasesSalesEdit",
    .Catalogue = {.Table = "purchases_sales_master",
                  .Scope = TKVRCatalogueScope::Company,
                  .ListCaption = "Documentos",
                  .Columns = {{"Description", "Descripción"}},
                  .Fields = {{"Description", "Descripción"}}}};
using TfrmDocumentStandInEdit = TfrmMasterDataEditOf<kDocumentStandInPair>;

// The partner data with the fast view on top and a document editor made here, which the fast view
// opens by its class name.
class FastViewTest : public PartnersTest {
 protected:
  static void SetUpTestSuite() {
    RegisterMasterDataForms();
    RegisterForm<TfrmDocumentStandInEdit>("TfrmPurchasesSalesEdit");
  }
  static void TearDownTestSuite() { UnregisterFormClass("TfrmPurchasesSalesEdit"); }
  void SetUp() override {
    PartnersTest::SetUp();
    if (kit.Skip()) return;
    // The document editor gets the same generous letters as the fast view, so the save refused
    // further down cannot be put down to a letter left out here.
    for (const char* f : {"frmFastViewQuery", "frmFastViewEdit", "frmPurchasesSalesEdit"})
      kit.Letters(f, "AEIDRX");
  }
};

TEST_F(FastViewTest, OpenItemsAreTheUnsettledDocumentsOfPostedLines) {
  // D1 leaves 100 - 99.99995 = 0.00005 and counts as settled, while D2 leaves 0.01 and stays open.
  // D3 and D4 are unsettled, but their statuses 69 and 90 lie outside the posted ones. D5 is on
  // another account, D6 on another partner and D7 in another company.
  kit.Exec(
      "INSERT INTO *database*.[gl_journals_detail] ([Id],[Company],[Account],[Contact],"
      "[Document],[Debit],[Credit],[Status]) VALUES "
      "('j1','c1','a1','p1','D1',100,0,70),('j2','c1','a1','p1','D1',0,99.99995,70),"
      "('j3','c1','a1','p1','D2',100,0,80),('j4','c1','a1','p1','D2',0,99.99,89),"
      "('j5','c1','a1','p1','D3',50,0,69),('j6','c1','a1','p1','D4',50,0,90),"
      "('j7','c1','a2','p1','D5',10,0,70),('j8','c1','a1','p2','D6',10,0,70),"
      "('j9','c2','a1','p1','D7',10,0,70)");
  kit.OpenList<TfrmFastViewQuery>(d);
  auto& list = dynamic_cast<TfrmFastViewQuery&>(*d.ActiveForm());
  EXPECT_FALSE(list.AddOffered()) << "no partner is made here";
  Fire("gridDataQuery", "select", "p1");
  Fire("gridDataQuery", "btn", "edit");
  auto* f = dynamic_cast<TfrmFastViewEdit*>(d.ActiveForm());
  ASSERT_NE(f, nullptr) << kit.Data(d.App()).FatalError;
  EXPECT_FALSE(f->btnToolBarPost.Enabled);
  EXPECT_FALSE(f->btnToolBarDelete.Enabled);
  // Does by hand what a pick of the account would do: the id goes into the dataset and is posted
  // before the handler runs, because the handler works from it to fill the open items. The field
  // name is spelled as the dataset has it.
  f->datasetAccount.Edit();
  f->datasetAccount.FieldByName("AcountId").SetAsString("a1");
  f->datasetAccount.Post();
  f->selectGLAccountAfterSelect();
  Rows open;
  for (size_t r = 0; r < f->openItemRows.RowCount(); ++r)
    open.push_back(f->openItemRows.RowKey(r) + "|" + f->openItemRows.Value(r, "Name"));
  EXPECT_EQ(open, Rows{"D2|Cliente Uno"});
  // The grid hands the status over as text. \"10\" gives the icon of status 10, and an empty
  // status gives no icon instead of failing.
  EXPECT_EQ(TfrmFastViewEdit::TIWCGJQGridOptionsColModel0GetImage("10"), GetGridStatusIcon(10));
  EXPECT_EQ(TfrmFastViewEdit::TIWCGJQGridOptionsColModel0GetImage(""), "");
}

TEST_F(FastViewTest, TheEditorsItOpensCannotSave) {
  kit.Exec(
      "INSERT INTO *database*.[purchases_sales_master] ([Id],[Company],[Type_Code],[Number],"
      "[Description],[Status],[Customer_Supplier_Contact_Legal_Entity_Id]) VALUES "
      "('ps1','c1','SI',1,'Factura uno',0,'p1'),('ps2','c1','SI',2,'Ajena',0,'p2')");
  kit.OpenList<TfrmFastViewQuery>(d);
  Fire("gridDataQuery", "select", "p1");
  Fire("gridDataQuery", "btn", "edit");
  auto* f = dynamic_cast<TfrmFastViewEdit*>(d.ActiveForm());
  ASSERT_NE(f, nullptr);
  // The document of p2 is left out, so the one row is that of the selected partner.
  ASSERT_EQ(f->documentRows.RowCount(), 1u);
  ShowTab("tabTreasury");
  // With no treasury row selected the button gives a notice and opens no editor, so the fast view
  // is still active for the next step.
  auto a = Fire("btnTreasury", "click");
  ASSERT_EQ(a.Notifications.size(), 1u);
  EXPECT_EQ(a.Notifications[0].Text, "No se seleccionó el renglon del registro");
  ShowTab("tabDocuments");
  Fire("gridDocuments", "select", "ps1");
  Fire("btnPS", "click");
  auto* doc = dynamic_cast<TfrmDocumentStandInEdit*>(d.ActiveForm());
  ASSERT_NE(doc, nullptr);
  d.Page();
  EXPECT_EQ(doc->dataset1.FieldByName("Description").AsString(), "Factura uno");
  // The editor loads and shows the record, but the record is marked as read-only because of where
  // it was opened from.
  EXPECT_TRUE(doc->RecordReadOnly());
  d.Set("ediDescription", "Cambiada");
  // The status of the answer is left open. What counts is the table, which must still hold the old
  // description after the attempt.
  d.Fire("btnToolBarPost", "click");
  EXPECT_EQ(kit.Rows("SELECT [Description] FROM *database*.[purchases_sales_master] WHERE "
                     "[Id]='ps1'"),
            Rows{"Factura uno"});
}

}  // namespace
}  // namespace kvr
