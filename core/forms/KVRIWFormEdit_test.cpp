/*
 * Runs the record-edit engine against a test database and checks the rows, statements, dataset
 * states and log entries it leaves behind. The FormEdit fixture wires one engine to one master
 * query through a data source and a session; a test then picks a record with CurrentId, calls
 * Start and edits through the dataset, while the engine posts, cancels, refreshes or deletes.
 * Extra datasets open along with the master; once started, a later Start skips them until a
 * refresh or a search reads them again. The last test checks plain value functions and needs no
 * database.
 */
#include "core/forms/KVRIWFormEdit.h"

#include <gtest/gtest.h>

#include "core/forms/EngineTestFixture.h"

namespace kvr {
namespace {

using formedit::TKVRIWFormEdit;

class FormEdit : public ::testing::Test {
 protected:
  // A skip returns at once and keeps the test body from running, so the wiring below can count on
  // a usable db. Later row counts depend on exactly these two groups, A1 Tools and B2 Parts.
  void SetUp() override {
    if (db.Skip()) GTEST_SKIP() << db.why;
    db.Exec(
        "INSERT INTO *database*.[groups_test] ([Id],[Description],[Rate]) VALUES "
        "('A1','Tools',1.5),('B2','Parts',2)");
    engine.SetKVRUserSession(&db.session);
    src.SetDataSet(&dataset1);
    engine.SetMasterDataSource(&src);
    // *currentid* is filled from CurrentId at Start, so the master holds one record, or none while
    // the id is new.
    engine.MasterSQL.SetText("SELECT * FROM *database*.[items_test]\r\nWHERE [Id]='*currentid*'");
  }
  // Status goes in without quotes so that a caller can pass NULL; id and company are quoted but
  // not escaped, so they must be plain text. Code and Description derive from the id: Row("u1",
  // "0") stores cu1 and du1, in group A1.
  void Row(const std::string& id, const std::string& status, const std::string& company = "c1") {
    db.Exec(
        "INSERT INTO *database*.[items_test] "
        "([Id],[Code],[Description],[Status],[Company],[Group_Id]) VALUES ('" +
        id + "','c" + id + "','d" + id + "'," + status + ",'" + company + "','A1')");
  }
  // Members are destroyed in reverse order: the engine goes first, then its source, the dataset
  // and last the database.
  testing::EngineDB db;
  TKVRQuery dataset1{"dataset1"};
  TDataSource src{"dsdataset1"};
  TKVRIWFormEdit engine{"frmItemsTestEdit"};
};

// The limit lies between 9 and 10: NULL, 0 and 9 let Edit enter dsEdit, while 10, 11 and 70 leave
// the dataset out of it.
TEST_F(FormEdit, ReadOnlyRuleByStatus) {
  struct Case {
    const char* status;
    bool editable;
  };
  const Case cases[] = {{"NULL", true}, {"0", true},   {"9", true},
                        {"10", false},  {"11", false}, {"70", false}};
  int n = 0;
  for (const auto& c : cases) {
    // Each case gets its own id, since the rows of earlier cases stay in the table.
    const std::string id = "r" + std::to_string(n++);
    Row(id, c.status);
    engine.CurrentId = id;
    ASSERT_EQ(engine.Start(), "OK");
    ASSERT_EQ(dataset1.RecordCount(), 1);
    // rfind with position 0 tests for a prefix: the statement starts with a comment naming the
    // form and the dataset's role.
    EXPECT_EQ(dataset1.SQLSent().rfind("/*frmItemsTestEdit:master*/SELECT", 0), 0u);
    dataset1.Edit();
    EXPECT_EQ(dataset1.State() == TDataSetState::dsEdit, c.editable) << c.status;
    if (!c.editable) {
      // Post finds nothing to post and logs nothing.
      engine.Post();
      EXPECT_TRUE(db.Log().empty()) << c.status;
    }
    // Ends the edit of an editable case, so the next pass does not start with one open.
    engine.CancelEditRecord();
  }
}

// An insert asked for before Start is only remembered. Start then opens the master, draws the id
// and begins the insert, which is why the dataset is still closed after InsertRecord.
TEST_F(FormEdit, PendingInsertBeforeStart) {
  std::vector<std::string> events;
  engine.OnAfterStart = [&](TKVRIWFormEdit& e) {
    events.push_back("start:" + std::to_string(dataset1.RecordCount()) + ":" + e.CurrentId);
  };
  engine.OnAfterInsert = [&](TKVRIWFormEdit&) { events.push_back("insert"); };
  engine.InsertRecord();
  EXPECT_FALSE(dataset1.Active());
  ASSERT_EQ(engine.Start(), "OK");
  const std::string id = engine.CurrentId;
  ASSERT_EQ(id.size(), 10u);
  // The order matters to handlers: OnAfterStart already sees the new id in CurrentId but 0
  // records, and OnAfterInsert comes after it.
  EXPECT_EQ(events, (std::vector<std::string>{"start:0:" + id, "insert"}));
  ASSERT_EQ(dataset1.State(), TDataSetState::dsInsert);
  EXPECT_EQ(dataset1.FieldByName("Id").AsString(), id);
  // The test never sets Company; the engine fills it on the new record, as it does Id.
  EXPECT_EQ(dataset1.FieldByName("Company").AsString(), "c1");
  dataset1.FieldByName("Code").SetAsString("N1");
  engine.Post();
  EXPECT_EQ(db.Rows("SELECT [Id],[Code],[Company] FROM *database*.[items_test]"),
            (std::vector<std::string>{id + "|N1|c1"}));
  // After the start each insert draws its own id.
  engine.InsertRecord();
  const std::string second = engine.CurrentId;
  EXPECT_NE(second, id);
  EXPECT_EQ(dataset1.FieldByName("Id").AsString(), second);
  engine.CancelEditRecord();
}

// The insert test shows c1 as the filled-in company. A stored c9 must survive an edit, so only
// empty fields are filled.
TEST_F(FormEdit, FilledCompanyAndIdAreKept) {
  Row("x1", "0", "c9");
  engine.CurrentId = "x1";
  ASSERT_EQ(engine.Start(), "OK");
  dataset1.Edit();
  EXPECT_EQ(dataset1.FieldByName("Company").AsString(), "c9");
  EXPECT_EQ(dataset1.FieldByName("Id").AsString(), "x1");
}

// Fields, values and types are parallel comma lists matched by position; S marks a text and # a
// number. A fixed value fills an empty field only, so a stored FA is kept against SI. A value that
// is no number (abc under #) leaves Price empty, and an unknown field name is passed over without
// stopping the fields after it.
TEST_F(FormEdit, FixedFields) {
  struct Case {
    const char* fields;
    const char* values;
    const char* types;
    const char* stored;  // Type_Code before
    const char* type_code;
    const char* price;  // text of Price after the edit starts
  };
  const Case cases[] = {
      {"Type_Code", "SI", "S", "", "SI", ""},
      {"Type_Code", "SI", "S", "FA", "FA", ""},
      {"Type_Code,Price", "SI,12.5", "S,#", "", "SI", "12.5"},
      {"Price", "abc", "#", "", "", ""},
      {"Price,Type_Code", "7", "#", "", "", "7"},            // a missing value is an empty text
      {"Price,Type_Code", "12.5,SI", "", "", "SI", "12.5"},  // without marks: text
      {"Nope,Type_Code", "x,SI", "S,S", "", "SI", ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string id = "f" + std::to_string(n++);
    // An empty stored text is written as NULL, so these cases start from an unset Type_Code.
    db.Exec("INSERT INTO *database*.[items_test] ([Id],[Type_Code],[Company]) VALUES ('" + id +
            "'," + (*c.stored ? "'" + std::string(c.stored) + "'" : std::string("NULL")) +
            ",'c1')");
    engine.CurrentId = id;
    engine.MasterFixFields.SetDelimitedText(c.fields);
    engine.MasterFixFieldsValues.SetDelimitedText(c.values);
    engine.MasterFixFieldsValuesTypes.SetDelimitedText(c.types);
    ASSERT_EQ(engine.Start(), "OK");
    // Post puts a record in browse mode into edit to fill its fixed fields.
    engine.Post();
    auto rows =
        db.Rows("SELECT [Type_Code],[Price] FROM *database*.[items_test] WHERE [Id]='" + id + "'");
    ASSERT_EQ(rows.size(), 1u);
    // An unset column reads as an empty text: the abc case expects just the bar between two empty
    // parts.
    EXPECT_EQ(rows[0], std::string(c.type_code) + "|" + c.price)
        << c.fields << " " << c.values << " " << c.types;
  }
}

// The first half makes the master and two extras fail and checks that the messages are joined in
// opening order, master first. The second half uses a fresh engine whose datasets all open, and
// starts it twice.
TEST_F(FormEdit, JoinedStatusAndSecondStart) {
  TKVRQuery extra1{"qryExtra1"}, extra2{"qryExtra2"};
  TDataSource s1, s2;
  s1.SetDataSet(&extra1);
  s2.SetDataSet(&extra2);
  auto& i0 = engine.ExtraDatasets.Add();
  i0.Datasource = &s1;
  i0.SQL.SetText("SELECT * FROM *database*.[groups_test] WHERE *filter*");
  auto& i1 = engine.ExtraDatasets.Add();  // no data source: never opened
  i1.SQL.SetText("SELECT broken");
  auto& i2 = engine.ExtraDatasets.Add();
  i2.Datasource = &s2;
  i2.SQL.SetText("SELECT * FROM *database*.[groups_test] WHERE *filter*");
  engine.MasterSQL.SetText("SELECT * FROM *database*.[missing]");
  i0.SQL.SetText("SELECT * FROM *database*.[missing0]");
  i2.SQL.SetText("SELECT * FROM *database*.[missing2]");
  const std::string st = engine.Start();
  const auto p1 = st.find(" | "), p2 = st.rfind(" | ");
  // Equal positions would mean a single separator, that is, only two messages instead of three.
  ASSERT_NE(p1, p2) << st;
  EXPECT_EQ(st.rfind("Error:  dataset1 ", 0), 0u) << st;
  // The offset 3 skips the separator " | ", and 18 is the length of the expected text with its
  // closing blank.
  EXPECT_EQ(st.compare(p1 + 3, 18, "Error:  qryExtra1 "), 0) << st;
  EXPECT_EQ(st.compare(p2 + 3, 18, "Error:  qryExtra2 "), 0) << st;

  TKVRIWFormEdit ok{"frmOk"};
  TKVRQuery m2{"m2"}, e2{"e2"};
  TDataSource ms, es;
  ms.SetDataSet(&m2);
  es.SetDataSet(&e2);
  ok.SetKVRUserSession(&db.session);
  ok.SetMasterDataSource(&ms);
  ok.MasterSQL.SetText("SELECT * FROM *database*.[items_test] WHERE [Id]='*currentid*'");
  auto& item = ok.ExtraDatasets.Add();
  item.Datasource = &es;
  item.SQL.SetText("SELECT * FROM *database*.[groups_test] WHERE *filter*");
  int starts = 0;
  ok.OnAfterStart = [&](TKVRIWFormEdit&) { ++starts; };
  EXPECT_EQ(ok.Start(), "OK");
  EXPECT_EQ(e2.SQLSent().rfind("/*frmOk:extras0*/SELECT * FROM ", 0), 0u) << e2.SQLSent();
  EXPECT_NE(e2.SQLSent().find("groups_test"), std::string::npos);
  // The item sets no Filter, yet the statement stays valid and both seeded groups come back.
  EXPECT_EQ(e2.RecordCount(), 2);
  db.Exec("INSERT INTO *database*.[groups_test] ([Id],[Description]) VALUES ('C3','More')");
  EXPECT_EQ(ok.Start(), "OK");  // the extra dataset already started is skipped
  // The event fires on each successful Start, even when the extra dataset was skipped.
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(e2.RecordCount(), 2);
  // Refresh does re-read a started extra dataset, so the third group appears only now.
  ok.Refresh();
  EXPECT_EQ(e2.RecordCount(), 3);
}

TEST_F(FormEdit, RefreshDropsUnpostedChanges) {
  Row("u1", "0");
  engine.CurrentId = "u1";
  ASSERT_EQ(engine.Start(), "OK");
  dataset1.Edit();
  dataset1.FieldByName("Code").SetAsString("changed");
  // Refresh leaves edit mode without posting; Code returns to the stored cu1, which Row built from
  // the id.
  engine.Refresh();
  EXPECT_EQ(dataset1.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(dataset1.FieldByName("Code").AsString(), "cu1");
}

// Adds a lookup to the fixture: ids gathered from several master fields select the group rows, and
// calculated master fields take their texts from those rows.
class FormEditLookup : public FormEdit {
 protected:
  void SetUp() override {
    FormEdit::SetUp();
    // The skip in the base SetUp returns from that function only, so it has to be tested again
    // here before the wiring goes on.
    if (IsSkipped()) return;
    dataset1.AddField("Group_Description", TFieldType::ftString, 100, TFieldKind::fkCalculated);
    dataset1.AddField("Group_Rate", TFieldType::ftFloat, 0, TFieldKind::fkCalculated);
    // The engine fills the calculated fields whenever the dataset recalculates a record.
    dataset1.OnCalcFields = [this](TDataSet&) { engine.LookupFillCalculatedFields(); };
    ls.SetDataSet(&lookup);
    auto& item = engine.ExtraDatasets.Add();
    item.Datasource = &ls;
    item.SQL.SetText(
        "SELECT * FROM *database*.[groups_test] WHERE [Id] IN (*lookupids*) AND *filter*");
    item.LookupMasterFields.SetText("Group_Id\nCode\nGroup2_Id\nGroup_Id");
    item.LookupMasterCalculatedFields.SetText("Group_Description\n\n\nGroup_Rate");
    item.LookupResultFields.SetText("Description\nDescription\nDescription\nRate");
  }
  TKVRQuery lookup{"qryLookup"};
  TDataSource ls;
};

TEST_F(FormEditLookup, LookupIdsAndCalculatedFields) {
  struct Case {
    const char* group;
    const char* code;
    const char* group2;
    const char* ids;  // what *lookupids* became
    const char* description;
    const char* rate;
  };
  // Blank ids are left out and repeated ones kept: A1, two spaces, B2 and again A1 give three
  // entries. With no id at all a marker value keeps the IN list valid and matches no group. An id
  // without a group, such as zz, yields an empty text and a rate of 0.
  const Case cases[] = {
      {"A1", "  ", "B2", "'A1','B2','A1'", "Tools", "1.5"},
      {"", "", "", "'#@emptylist@#'", "", "0"},
      {"O'Brien", "", "", "'O''Brien','O''Brien'", "", "0"},
      {"zz", "", "", "'zz','zz'", "", "0"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string id = "k" + std::to_string(n++);
    db.Exec(
        "INSERT INTO *database*.[items_test] ([Id],[Group_Id],[Code],[Group2_Id],[Company]) VALUES "
        "('" +
        id + "','" + SQLQuoteValue(c.group) + "','" + c.code + "','" + c.group2 + "','c1')");
    engine.CurrentId = id;
    engine.RefreshExtraDataset(0);
    ASSERT_EQ(engine.Start(), "OK");
    // Has to follow Start, so that *lookupids* is built from the master row just opened. The
    // master is refreshed last, because its calculated fields need the new lookup rows.
    engine.RefreshExtraDataset(0);
    dataset1.Refresh();
    EXPECT_NE(lookup.SQLSent().find("IN (" + std::string(c.ids) + ")"), std::string::npos)
        << lookup.SQLSent();
    EXPECT_EQ(dataset1.FieldByName("Group_Description").AsString(), c.description) << c.group;
    EXPECT_EQ(dataset1.FieldByName("Group_Rate").AsString(), c.rate) << c.group;
  }
  // An empty key gives an empty value rather than an error.
  EXPECT_EQ(engine.LookupValue(0, "", "Description").AsString(), "");
}

// Start opens the item with FilterCurRec, which finds just the current record's group, while a
// keyword search uses Filter, which here excludes that group.
TEST_F(FormEdit, MacroCaseAndKeywords) {
  TKVRQuery extra{"qryGroups"};
  TDataSource es;
  es.SetDataSet(&extra);
  auto& item = engine.ExtraDatasets.Add();
  item.Datasource = &es;
  item.MasterDatasource = &src;
  item.MasterDataField = "Group_Id";
  item.SQL.SetText("SELECT * FROM *database*.[groups_test] WHERE *filter*");
  item.Filter.SetText(
      "[Id]<>'*MasterDataId*' AND [Description] LIKE '%*keywords*%' AND '*LookupIds*'<>'x' AND "
      "*extrafilter*");
  // The master id macro is replaced whatever its letter case. *LOOKUPIDS* stays in the statement
  // as plain text; it differs from x, so the condition holds and A1 is still found.
  item.FilterCurRec.SetText("[Id]='*masterDATAid*' AND '*LOOKUPIDS*'<>'x'");
  Row("m1", "0");
  engine.CurrentId = "m1";
  ASSERT_EQ(engine.Start(), "OK");
  EXPECT_NE(extra.SQLSent().find("='A1' AND '*LOOKUPIDS*'<>'x'"), std::string::npos)
      << extra.SQLSent();
  EXPECT_EQ(extra.RecordCount(), 1);
  // A drop-down search re-opens the started item with the keywords quoted.
  EXPECT_EQ(engine.OpenExtraDatasetKeywords(0, "O'Brien", "1=1"), "OK");
  EXPECT_NE(extra.SQLSent().find("LIKE '%O''Brien%'"), std::string::npos) << extra.SQLSent();
  EXPECT_EQ(extra.RecordCount(), 0);
  // Tools has no "art" and is also excluded as the current group A1, so Parts is the one row left.
  EXPECT_EQ(engine.OpenExtraDatasetKeywords(0, "art", "1=1"), "OK");
  EXPECT_EQ(extra.RecordCount(), 1);          // Parts
  EXPECT_EQ(engine.OpenExtraDataset(0), "");  // started: nothing until a refresh
  EXPECT_EQ(extra.RecordCount(), 1);
  // A refresh drops the search and goes back to FilterCurRec, hence A1 again instead of Parts.
  engine.RefreshExtraDataset(0);
  EXPECT_EQ(extra.RecordCount(), 1);
  EXPECT_EQ(extra.FieldByName("Id").AsString(), "A1");
}

// Here the term is checked to be absent from the sent statement, unlike the keyword search above,
// which quotes it into the text. Quotes and macro names in a term therefore count as ordinary
// characters to look for.
TEST_F(FormEdit, ABoundSearchKeepsTheTypedTextOutOfTheStatement) {
  TKVRQuery extra{"qryGroups"};
  TDataSource es;
  es.SetDataSet(&extra);
  auto& item = engine.ExtraDatasets.Add();
  item.Datasource = &es;
  item.SQL.SetText("SELECT * FROM *database*.[groups_test] WHERE *filter* ORDER BY [Id]");
  item.Filter.SetText("([Description] LIKE '%*keywords*%' OR [Id] LIKE '%*keywords*%') AND [Id]<>'*extrafilter*'");
  Row("m1", "0");
  engine.CurrentId = "m1";
  ASSERT_EQ(engine.Start(), "OK");
  // The second text fills *extrafilter*: "art" finds Parts, and passing B2 excludes that same row.
  // A count of -1 means the number of rows is not checked.
  const struct {
    const char* term;
    const char* extra;
    int rows;
  } cases[] = {{"art", "", 1}, {"art", "B2", 0}, {"O'Brien", "", 0}, {"*filter*", "", 0}, {"' OR '1'='1", "", 0},
               {"", "", -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(engine.OpenExtraDatasetSearch(0, c.term, c.extra), "OK") << c.term;
    if (c.rows >= 0) {
      EXPECT_EQ(extra.RecordCount(), c.rows) << c.term;
    }
    // Searching for an empty text always succeeds at position 0, so the empty term cannot be
    // tested this way.
    if (*c.term) {
      EXPECT_EQ(extra.SQLSent().find(c.term), std::string::npos) << extra.SQLSent();
    }
    EXPECT_EQ(extra.SQLSent().find("keywords"), std::string::npos) << extra.SQLSent();
  }
}

// A log row reads action, field, old value, new value, form, user, company. A new record logs its
// filled fields, an edit the changed ones, and a delete all ten columns, empty ones included, with
// * as the new value. Fields named in LogSecretFields show *** in place of their value.
TEST_F(FormEdit, ChangeLogNewEditDelete) {
  engine.LogSecretFields.SetText("Pass");
  engine.InsertRecord();
  ASSERT_EQ(engine.Start(), "OK");
  const std::string id = engine.CurrentId;
  dataset1.FieldByName("Code").SetAsString("N1");
  dataset1.FieldByName("Pass").SetAsString("hunter2");
  engine.Post();
  EXPECT_EQ(db.Log(), (std::vector<std::string>{
                          "New|Code||N1|frmItemsTestEdit|u1|c1",
                          "New|Company||c1|frmItemsTestEdit|u1|c1",
                          "New|Id||" + id + "|frmItemsTestEdit|u1|c1",
                          "New|Pass||***|frmItemsTestEdit|u1|c1",
                      }));
  // Log does not show the record id, so the table is queried to prove that the four rows carry it.
  EXPECT_EQ(db.Rows("SELECT COUNT(*) FROM *database*.[log_updates] WHERE [Record]='" + id + "'"),
            std::vector<std::string>{"4"});
  // Emptied between steps, so that each expectation sees only the rows of its own step.
  db.Exec("DELETE FROM *database*.[log_updates]");

  engine.Post();  // nothing changed since: nothing logged twice
  EXPECT_TRUE(db.Log().empty());

  dataset1.Edit();
  dataset1.FieldByName("Price").SetAsFloat(12.5);
  engine.Post();
  EXPECT_EQ(db.Log(), (std::vector<std::string>{"Edit|Price||12.5|frmItemsTestEdit|u1|c1"}));
  db.Exec("DELETE FROM *database*.[log_updates]");

  // Deleting while editing logs the stored values, not the unposted ones.
  dataset1.Edit();
  dataset1.FieldByName("Code").SetAsString("unposted");
  engine.Delete();
  auto log = db.Log();
  EXPECT_EQ(log, (std::vector<std::string>{
                     "Delete|Code|N1|*|frmItemsTestEdit|u1|c1",
                     "Delete|Company|c1|*|frmItemsTestEdit|u1|c1",
                     "Delete|Description||*|frmItemsTestEdit|u1|c1",
                     "Delete|Group2_Id||*|frmItemsTestEdit|u1|c1",
                     "Delete|Group_Id||*|frmItemsTestEdit|u1|c1",
                     "Delete|Id|" + id + "|*|frmItemsTestEdit|u1|c1",
                     "Delete|Pass|***|*|frmItemsTestEdit|u1|c1",
                     "Delete|Price|12.5|*|frmItemsTestEdit|u1|c1",
                     "Delete|Status||*|frmItemsTestEdit|u1|c1",
                     "Delete|Type_Code||*|frmItemsTestEdit|u1|c1",
                 }));
  EXPECT_TRUE(db.Rows("SELECT [Id] FROM *database*.[items_test]").empty());
}

// One record id exists in two entity databases, which shows where the log goes after a change of
// login. Then the log table is dropped, to show that a record and its log rows are stored together
// or not at all.
TEST_F(FormEdit, ChangeLogFollowsTheCompanyAndFailsWithThePost) {
  db.CreateEntity(db.ent2);
  Row("c1", "0");
  engine.CurrentId = "c1";
  ASSERT_EQ(engine.Start(), "OK");
  dataset1.Edit();
  dataset1.FieldByName("Code").SetAsString("v1");
  engine.Post();
  EXPECT_EQ(db.Log(db.ent1).size(), 1u);

  // After a change of company the log goes to the current entity database.
  db.Login(db.ent2, "c2");
  db.Exec("INSERT INTO *database*.[items_test] ([Id],[Code],[Company]) VALUES ('c1','old','c2')");
  // CurrentId is still c1, but Start now reads the second database's row, whose Code is old.
  ASSERT_EQ(engine.Start(), "OK");
  dataset1.Edit();
  dataset1.FieldByName("Code").SetAsString("v2");
  engine.Post();
  EXPECT_EQ(db.Log(db.ent1).size(), 1u);
  EXPECT_EQ(db.Log(db.ent2), (std::vector<std::string>{"Edit|Code|old|v2|frmItemsTestEdit|u1|c2"}));

  // A log that cannot be written fails the post: neither the record nor a
  // log row is stored, and the edit stays open.
  db.Exec("DROP TABLE *database*.[log_updates]");
  dataset1.Edit();
  dataset1.FieldByName("Code").SetAsString("v3");
  EXPECT_ANY_THROW(engine.Post());
  EXPECT_EQ(dataset1.State(), TDataSetState::dsEdit);
  EXPECT_EQ(db.Rows("SELECT [Code] FROM *database*.[items_test] WHERE [Id]='c1'"),
            std::vector<std::string>{"v2"});
  // The delete obeys the same rule: without a log the row stays, still holding v2 from the last
  // complete post.
  EXPECT_ANY_THROW(engine.Delete());
  EXPECT_EQ(db.Rows("SELECT [Code] FROM *database*.[items_test] WHERE [Id]='c1'"),
            std::vector<std::string>{"v2"});
}

// The field type decides the text as well as the value: Int(1) reads True only because its type is
// ftBoolean.
TEST(FormEditText, ValueTexts) {
  struct Case {
    TKVRValue v;
    TFieldType t;
    const char* text;
  };
  const Case cases[] = {
      {TKVRValue::Null(), TFieldType::ftString, ""},
      {TKVRValue::Int(-7), TFieldType::ftInteger, "-7"},
      {TKVRValue::Real(12.5), TFieldType::ftFloat, "12.5"},
      {TKVRValue::Real(0.1), TFieldType::ftFloat, "0.1"},
      {TKVRValue::Int(1), TFieldType::ftBoolean, "True"},
      {TKVRValue::Int(0), TFieldType::ftBoolean, "False"},
      {TKVRValue::Text("2026-12-19 10:00:00"), TFieldType::ftDateTime, "2026-12-19 10:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(formedit::LogValueText(c.v, c.t), c.text);
  formedit::TLogDataRecord old = {{"A", TKVRValue::Text("1"), TFieldType::ftString},
                                  {"B", TKVRValue::Text("x"), TFieldType::ftString}};
  formedit::TLogDataRecord now = {{"A", TKVRValue::Text("1"), TFieldType::ftString},
                                  {"B", TKVRValue::Text("X"), TFieldType::ftString}};
  // Equal fields drop out and letter case counts, so A is left out while x against X is a change.
  auto ch = TKVRIWFormEdit::LogChangesCompare(old, now);
  ASSERT_EQ(ch.size(), 1u);
  EXPECT_EQ(ch[0].FieldName, "B");
  // The two empty sides differ: with no old record nothing is reported, with no new record every
  // old field is.
  EXPECT_EQ(TKVRIWFormEdit::LogChangesCompare({}, now).size(), 0u);
  EXPECT_EQ(TKVRIWFormEdit::LogChangesCompare(old, {}).size(), 2u);
}

}  // namespace
}  // namespace kvr
