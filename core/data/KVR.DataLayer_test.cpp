// The data layer against a real database: SQLite, or the test MariaDB server
// when KVR_TEST_PROVIDER=MYSQL (the same program is registered for both).
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/data/KVR.SQLiteExactSum.h"
#include "core/foundation/KVR.Money.h"
#include "tests/DBTestBackend.h"

namespace kvr {
namespace {

// Drives the data layer through SQL templates, datasets, posts and transactions and compares rows,
// status texts and exceptions with what callers rely on. The fixture gives each test a new
// database with five items, four of company C1 and one of C2, plus one item group, and many
// expected counts rest on those numbers. Tests usually change data through one query object and
// read it back through another, so a result held only in memory cannot pass. Where SQLite and
// MySQL differ, a test branches on the provider or skips. The plain decimal sum test needs no
// database at all.
class DataLayerTest : public testing::DBTest {
 protected:
  void SetUp() override {
    DBTest::SetUp();
    // A skip or a fatal failure in the base SetUp returns only from that function, so it must be
    // asked for here before the database is used.
    if (IsSkipped() || HasFatalFailure()) return;
    ent_ = NewDatabase("kvrdl");
    // The second argument is the entity database, which the *database* macro of the statements
    // below stands for; without it none of them would find its tables.
    db_.DatabaseParams.Create("", ent_, "E1", "C1", "U1", "B1", "sp");
    Exec("CREATE TABLE *database*.[items] ([Id] " + Text(10) + " NOT NULL, [Code] " + Text(20) +
         ", [Description] " + Text(200) + ", [Qty] INT, [Price] DECIMAL(18,4), [Group_Id] " +
         Text(10) + ", [Company] " + Text(10) + ", PRIMARY KEY ([Id]))");
    Exec("CREATE TABLE *database*.[item_groups] ([Id] " + Text(10) + " NOT NULL, [Name] " +
         Text(50) + ", PRIMARY KEY ([Id]))");
    Exec("INSERT INTO *database*.[item_groups] ([Id],[Name]) VALUES ('g1','Tools')");
    const char* rows[][4] = {{"i1", "A1", "Hammer", "C1"},
                             {"i2", "A2", "O'Brien", "C1"},
                             {"i3", "A3", "back\\slash", "C1"},
                             {"i4", "A4", "*filter*", "C1"},
                             {"i5", "A5", "Other company", "C2"}};
    // Descriptions hold a quote, a backslash and a macro name on purpose, so the values are quoted
    // before they are joined into the statement. The rows start alike with Qty 2 and group g1.
    for (auto& r : rows)
      Exec(std::string("INSERT INTO *database*.[items] "
                       "([Id],[Code],[Description],[Qty],[Price],[Group_Id],[Company]) "
                       "VALUES ('") +
           SQLQuoteValue(r[0]) + "','" + SQLQuoteValue(r[1]) + "','" + SQLQuoteValue(r[2]) +
           "',2,'10.5000','g1','" + r[3] + "')");
  }
  // SQLite compares text byte by byte unless a column names another collation, so the text columns
  // name KVR_CI there. MySQL columns take the default collation of their database.
  std::string Text(int n) const {
    return "VARCHAR(" + std::to_string(n) + ")" + (MySQL() ? "" : " COLLATE KVR_CI");
  }
  // The assertion inside ends only this helper: after a failed statement the calling test is
  // marked as failed but runs on.
  void Exec(const std::string& sql) {
    TKVRQuery q("exec");
    ASSERT_EQ(db_.ExecuteQuery(&q, sql), "OK") << sql;
  }
  // Counts items through the *filter* macro, so a condition given here takes the same way as a
  // user's filter. It uses EXPECT because the fatal ASSERT macros need a function that returns
  // void.
  int Count(const std::string& where = "1=1") {
    TKVRQuery q("count");
    EXPECT_EQ(db_.OpenDataset(&q, "SELECT COUNT(*) AS N FROM *database*.[items] WHERE *filter*",
                              where, "", "t"),
              "OK");
    return static_cast<int>(q.FieldByName("N").AsInteger());
  }
  std::string ent_;
};

TEST_F(DataLayerTest, OpensWithTheTagAndTheQuerysOwnStatement) {
  TKVRQuery q("dataset1");
  ASSERT_EQ(db_.OpenDataset(&q,
                            "  SELECT * FROM *database*.[items]\r\nWHERE [Company]='*company*' "
                            "ORDER BY [Id] *limit*  ",
                            "", "", "frmItemsEdit:master"),
            "OK");
  EXPECT_EQ(q.RecordCount(), 4);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // tag must be followed directly by SELECT, which shows that the template's leading blanks were
  // dropped.
  EXPECT_EQ(q.SQLSent().rfind("/*frmItemsEdit:master*/SELECT * FROM ", 0), 0u) << q.SQLSent();
  EXPECT_EQ(q.SQLSent().find('\r'), std::string::npos);
  EXPECT_EQ(q.FieldByName("Qty").DataType, TFieldType::ftInteger);
  // Field names are found without regard to case: the column is Qty, the lookup says qty.
  EXPECT_EQ(q.FieldByName("qty").AsInteger(), 2);
  EXPECT_DOUBLE_EQ(q.FieldByName("Price").AsFloat(), 10.5);
  EXPECT_THROW(q.FieldByName("Nope"), EKVRDatasetError);

  TKVRQuery own("dataset2");
  own.SQL = "SELECT [Id] FROM *database*.[items] WHERE [Id]='*currentid*'";
  // A statement of blanks counts as none, so the query's own SQL is used. An empty tag still
  // leaves its comment signs, as the next line expects.
  ASSERT_EQ(db_.OpenDataset(&own, "   ", "", "i3", ""), "OK");
  EXPECT_EQ(own.SQLSent().rfind("/**/SELECT", 0), 0u);
  ASSERT_EQ(own.RecordCount(), 1);
  EXPECT_EQ(own.FieldByName("Id").AsString(), "i3");
  // An id that matches no row is no error: the status is OK and the dataset is open, empty and at
  // its end.
  EXPECT_EQ(db_.OpenDataset(&own, "", "", "nothing", "x"), "OK");
  EXPECT_EQ(own.RecordCount(), 0);
  EXPECT_TRUE(own.Eof());
  TKVRQuery empty("dataset3");
  // With neither an argument nor SQL of its own there is nothing to send, and the status is the
  // bare word with its colon.
  EXPECT_EQ(db_.OpenDataset(&empty, "", "", "", "x"), "Error:");
}

TEST_F(DataLayerTest, EveryOpenExpandsTheTemplateAfresh) {
  TKVRQuery q("dataset1");
  q.SQL = "SELECT [Id] FROM *database*.[items] WHERE [Company]='*company*'";
  ASSERT_EQ(db_.OpenDataset(&q, "", "", "", "t"), "OK");
  EXPECT_EQ(q.RecordCount(), 4);
  // The second open passes no statement, so the new company can reach the result only if the macro
  // is expanded again: four rows for C1, then one for C2.
  db_.SetCompanyId("C2");
  ASSERT_EQ(db_.OpenDataset(&q, "", "", "", "t"), "OK");
  EXPECT_EQ(q.RecordCount(), 1);
  // The template must keep its macros; had the expanded text been stored here, the query would
  // stay tied to the first company.
  EXPECT_EQ(q.SQL, "SELECT [Id] FROM *database*.[items] WHERE [Company]='*company*'");
}

TEST_F(DataLayerTest, StatusTexts) {
  TKVRQuery q("qryBad");
  const std::string st =
      db_.OpenDataset(&q, "SELECT [Nope]\r\nFROM *database*.[missing]", "", "", "tag");
  const std::string cls = MySQL() ? "EMySQLError" : "ESQLiteError";
  // The status has a fixed shape: two blanks after the colon, the dataset's name, the driver's
  // error class and a comma, then the message and the statement.
  EXPECT_EQ(st.rfind("Error:  qryBad " + cls + ",", 0), 0u) << st;
  EXPECT_NE(st.find(" SQL:/*tag*/SELECT "), std::string::npos) << st;
  // The template held a line break, yet the status must stay on one line, statement included.
  EXPECT_EQ(st.find("\r\n"), std::string::npos);
  // A failed open must leave the dataset closed, so that no caller reads it as an empty result.
  EXPECT_FALSE(q.Active());

  TKVRQuery x("qryExec");
  EXPECT_EQ(db_.ExecuteQuery(&x, "UPDATE *database*.[items] SET [Qty]=3 WHERE [Id]='i1'"), "OK");
  const std::string bad = db_.ExecuteQuery(&x, "UPDATE *database*.[nothing] SET [Qty]=3");
  EXPECT_EQ(bad.rfind("Error:  qryExec " + cls + ",", 0), 0u) << bad;
  EXPECT_NE(bad.find(" SQL:UPDATE "), std::string::npos) << bad;  // no tag on executes
  EXPECT_EQ(db_.ExecuteQuery(&x, ""), "Error:");
}

TEST_F(DataLayerTest, CurrentIdWithAQuoteFindsItsRow) {
  Exec("INSERT INTO *database*.[items] ([Id],[Company]) VALUES ('O''Brien','C1')");
  TKVRQuery q("q");
  // The id is passed as plain text and the data layer quotes it for the literal around the macro.
  // The insert above had to double the quote itself, as it is written straight into SQL.
  ASSERT_EQ(db_.OpenDataset(&q, "SELECT * FROM *database*.[items] WHERE [Id]='*currentid*'", "",
                            "O'Brien", "t"),
            "OK");
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("Id").AsString(), "O'Brien");
}

// One text to search for and the number of fixture rows whose description equals it. Texts that
// equal no description expect zero, however much they look like SQL, comments or macros.
struct Payload {
  std::string text;
  int matches;  // rows whose Description is exactly the text
};

const std::vector<Payload>& InjectionPayloads() {
  // The first three texts are the descriptions of i2, i3 and i4. The text with the control
  // character is split in two literals because a hex escape takes in all hex digits that follow,
  // and the letter a would become part of it.
  static const std::vector<Payload> payloads = {
      {"O'Brien", 1},
      {"back\\slash", 1},
      {"*filter*", 1},
      {"x' OR '1'='1", 0},
      {"x' OR 1=1 -- ", 0},
      {"\\' OR 1=1 #", 0},
      {"*company*", 0},
      {"*OpenComment*", 0},
      {"/* x */", 0},
      {"*/ OR 1=1 /*", 0},
      {"' UNION SELECT [Id],[Code],[Description],[Qty],[Price],[Group_Id],[Company] FROM "
       "*database*.[items] -- ",
       0},
      {"'; DELETE FROM *database*.[items]; --", 0},
      {"[Id]", 0},
      {"\x1A"
       "a",
       0},
      {"what?", 0},
      {"\\", 0},
  };
  return payloads;
}

TEST_F(DataLayerTest, InjectionTableMatchesOnlyLiterally) {
  for (const auto& p : InjectionPayloads()) {
    SCOPED_TRACE(p.text);
    TKVRQuery q("q");
    // A quick filter as the engines build it from typed text.
    std::string filter = "[Description]='" + SQLQuoteValue(p.text) + "'";
    // Each text travels three ways: quoted into a filter, as the current id, and quoted into a
    // LIKE pattern inside the statement itself. A macro name in the text must stay text and not be
    // expanded once it is in place.
    ASSERT_EQ(
        db_.OpenDataset(&q, "SELECT * FROM *database*.[items] WHERE *filter*", filter, "", "t"),
        "OK");
    EXPECT_EQ(q.RecordCount(), p.matches);
    // The count alone could be right by chance with a wrong row, so the description of each row
    // found is compared as well.
    for (q.First(); !q.Eof(); q.Next()) EXPECT_EQ(q.FieldByName("Description").AsString(), p.text);
    ASSERT_EQ(
        db_.OpenDataset(&q, "SELECT * FROM *database*.[items] WHERE [Description]='*currentid*'",
                        "", p.text, "t"),
        "OK");
    EXPECT_EQ(q.RecordCount(), p.matches);
    ASSERT_EQ(db_.OpenDataset(&q,
                              "SELECT * FROM *database*.[items] WHERE [Description] LIKE '%" +
                                  SQLQuoteValue(p.text) + "%'",
                              "", "", "t"),
              "OK");
    // A bound, not p.matches, because LIKE finds parts: a single backslash equals no description,
    // yet the description of i3 contains one. No text in the table occurs in more than one row.
    EXPECT_LE(q.RecordCount(), 1);
  }
  // All five rows are still there, so the text with a DELETE in it was only ever compared.
  EXPECT_EQ(Count(), 5);
}

TEST_F(DataLayerTest, BoundValuesMatchOnlyLiterally) {
  for (const auto& p : InjectionPayloads()) {
    SCOPED_TRACE(p.text);
    TKVRQuery q("q");
    ASSERT_EQ(db_.OpenDataset(&q, "SELECT * FROM *database*.[items] WHERE [Description]=?", "", "",
                              "t", {p.text}),
              "OK");
    EXPECT_EQ(q.RecordCount(), p.matches);
    for (q.First(); !q.Eof(); q.Next()) EXPECT_EQ(q.FieldByName("Description").AsString(), p.text);
    // A write bound the same way changes the literal match and nothing else.
    TKVRQuery x("x");
    // Placeholders are filled from left to right: 9 goes to Qty and the text to the condition. For
    // the text O'Brien that sets only i2 to 9; for a text without a row nothing changes.
    ASSERT_EQ(db_.ExecuteQuery(&x, "UPDATE *database*.[items] SET [Qty]=? WHERE [Description]=?",
                               {9, p.text}),
              "OK");
    // Rows start each round with Qty 2, so a matched row is also a changed one and both ways of
    // counting agree.
    EXPECT_EQ(x.RowsAffected(), p.matches);
    EXPECT_EQ(Count("[Qty]=9"), p.matches);
    // Without this reset the nines of earlier rounds would be counted again for the next text.
    Exec("UPDATE *database*.[items] SET [Qty]=2");
    // The value comes back as it went in.
    ASSERT_EQ(db_.OpenDataset(&q, "SELECT ? AS V", "", "", "t", {p.text}), "OK");
    EXPECT_EQ(q.FieldByName("V").AsString(), p.text);
  }
  EXPECT_EQ(Count(), 5);
}

TEST_F(DataLayerTest, BoundValuesBesideMacrosFiltersAndRefresh) {
  TKVRQuery q("dataset1");
  // Placeholders count where they stand after expansion: the filter's first.
  ASSERT_EQ(db_.OpenDataset(&q,
                            "SELECT [Id], [Qty] FROM *database*.[items] WHERE *filter* AND "
                            "[Company]=? AND [Description]<>'what?' ORDER BY [Id]",
                            "[Qty]>=?", "", "t", {2, "C1"}),
            "OK");
  EXPECT_EQ(q.RecordCount(), 4);
  // A refresh binds the same values again.
  Exec("UPDATE *database*.[items] SET [Qty]=1 WHERE [Id]='i1'");
  q.Refresh();
  // Item i1 now has Qty 1 and fails the bound condition of at least 2, so three of the four C1
  // rows remain.
  EXPECT_EQ(q.RecordCount(), 3);
  // Reused without values, the query binds none.
  ASSERT_EQ(db_.OpenDataset(&q, "SELECT [Id] FROM *database*.[items]", "", "", "t"), "OK");
  EXPECT_EQ(q.RecordCount(), 5);
  // Null, whole numbers, floats and long texts travel typed.
  const std::string longText(5000, 'x');
  // Two to the power of 40 does not fit in 32 bits and 5000 characters exceed the short columns
  // used elsewhere, so a value cut on its way in or out would show.
  ASSERT_EQ(db_.OpenDataset(&q, "SELECT ? AS N, ? AS I, ? AS F, ? AS L", "", "", "t",
                            {TKVRValue::Null(), std::int64_t{1} << 40, 2.5, longText}),
            "OK");
  EXPECT_TRUE(q.FieldByName("N").IsNull());
  EXPECT_EQ(q.FieldByName("I").AsInteger(), std::int64_t{1} << 40);
  EXPECT_DOUBLE_EQ(q.FieldByName("F").AsFloat(), 2.5);
  EXPECT_EQ(q.FieldByName("L").AsString(), longText);
  // Cells read through a bound statement match those of a plain one.
  TKVRQuery plain("plain"), bound("bound");
  ASSERT_EQ(
      db_.OpenDataset(&plain, "SELECT * FROM *database*.[items] WHERE [Id]='i3'", "", "", "t"),
      "OK");
  ASSERT_EQ(
      db_.OpenDataset(&bound, "SELECT * FROM *database*.[items] WHERE [Id]=?", "", "", "t", {"i3"}),
      "OK");
  // Fatal, because the loop below uses one index for both datasets and would otherwise run past
  // the fields of the shorter one.
  ASSERT_EQ(plain.FieldCount(), bound.FieldCount());
  for (int i = 0; i < plain.FieldCount(); ++i) {
    SCOPED_TRACE(plain.Field(i).FieldName);
    EXPECT_EQ(plain.Field(i).DataType, bound.Field(i).DataType);
    // Values are compared as they are held, not as text, so a number that came back as a string in
    // one of the two ways would be noticed.
    EXPECT_TRUE(plain.Field(i).Value() == bound.Field(i).Value()) << bound.Field(i).AsString();
  }
  // A count that does not match the statement is an error status, not a crash.
  const std::string st = db_.OpenDataset(&q, "SELECT [Id] FROM *database*.[items] WHERE [Id]=?", "",
                                         "", "t", {"a", "b"});
  EXPECT_EQ(st.rfind("Error:  dataset1 ", 0), 0u) << st;
  EXPECT_EQ(db_.ExecuteQuery(&q, "UPDATE *database*.[items] SET [Qty]=? WHERE [Id]=?", {1})
                .rfind("Error:  dataset1 ", 0),
            0u);
  // The one row is i1, set before the refresh. The update with a value too few must have changed
  // nothing.
  EXPECT_EQ(Count("[Qty]=1"), 1);
}

TEST_F(DataLayerTest, QuotedValuesComeBackUnchanged) {
  // Bounded random round trip: any text through SQLQuoteValue (filters) and
  // through the current id reads back as itself.
  const std::string alphabet = "ab'\\\"[]*/-#;%_ \x1A\r\nfilter company OpenBracket";
  // The seed is fixed, so each run tries the same texts and a failure can be repeated. Unsigned
  // arithmetic wraps around by definition, which keeps the sequence equal on all platforms.
  std::uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  for (int round = 0; round < 150; ++round) {
    std::string v;
    // Lengths run from 0 to 11, so the empty text occurs too. The alphabet favours quotes,
    // backslashes, brackets, stars and comment signs, the characters that macros and SQL treat
    // specially.
    for (int n = static_cast<int>(next() % 12); n > 0; --n) v += alphabet[next() % alphabet.size()];
    if (v.find("\r\n") != std::string::npos) continue;  // statements travel as one line
    SCOPED_TRACE(v);
    TKVRQuery q("q");
    std::string literal = "'";
    literal += SQLQuoteValue(v);
    literal += "'";
    // The literal replaces the *filter* macro in the select list, not in a condition, so the value
    // itself comes back and can be compared character by character.
    ASSERT_EQ(db_.OpenDataset(&q, "SELECT *filter* AS V", literal, "", "t"), "OK");
    EXPECT_EQ(q.FieldByName("V").AsString(), v);
    if (v.find('*') != std::string::npos) continue;  // a current id may carry SQLPreFix markers
    ASSERT_EQ(db_.OpenDataset(&q, "SELECT '*currentid*' AS V", "", v, "t"), "OK");
    EXPECT_EQ(q.FieldByName("V").AsString(), v);
  }
}

TEST_F(DataLayerTest, TextComparesAsMySQLsDefaultCollation) {
  // The stored text is Hammer. Equality must ignore case and, in the next line, trailing blanks;
  // LIKE must ignore case as well.
  EXPECT_EQ(Count("[Description]='HAMMER'"), 1);
  EXPECT_EQ(Count("[Description]='hammer   '"), 1);
  EXPECT_EQ(Count("[Description] LIKE 'ham%'"), 1);
  TKVRQuery q("q");
  ASSERT_EQ(
      db_.OpenDataset(
          &q, "SELECT [Id] FROM *database*.[items] WHERE [Company]='c1' ORDER BY [Description]", "",
          "", "t"),
      "OK");
  // The lower case c1 matches the four rows of C1.
  EXPECT_EQ(q.RecordCount(), 4);
}

TEST_F(DataLayerTest, TableNamesCompareWithoutCase) {
  // Statements spell some tables in two cases (journals_config / Journals_config).
  Exec("CREATE TABLE *database*.[journals_config] ([Id] " + Text(10) + ")");
  // Three spellings name one table: created in lower case, filled with a capital J and read in
  // capitals.
  Exec("INSERT INTO *database*.[Journals_config] ([Id]) VALUES ('j1')");
  TKVRQuery q("q");
  ASSERT_EQ(db_.OpenDataset(&q, "SELECT [Id] FROM *database*.[JOURNALS_CONFIG]", "", "", "t"),
            "OK");
  EXPECT_EQ(q.RecordCount(), 1);
  if (!MySQL()) return;
  ASSERT_EQ(db_.OpenDataset(&q, "SELECT @@lower_case_table_names AS L", "", "", "t"), "OK");
  // With 0 the server would tell table names apart by case, and the mixed spellings above would
  // name different tables.
  EXPECT_NE(q.FieldByName("L").AsString(), "0");
}

TEST_F(DataLayerTest, MySQLFunctionsAndForms) {
  TKVRQuery q("q");
  // One statement gathers MySQL forms that SQLite must accept too: DISTINCTROW, names in
  // backticks, and functions with MySQL's own rules.
  ASSERT_EQ(
      db_.OpenDataset(
          &q,
          "SELECT DISTINCTROW CONCAT(`Code`,'-',[Description]) AS CD, IFNULL(NULL,'z') AS Z, "
          "CONCAT_WS('|',[Code],NULL,[Id]) AS W, IF([Qty]>1,'many','one') AS M, DATE(NOW()) AS D, "
          "CONCAT('a',NULL) AS N FROM *database*.`items` WHERE [Id]='i1'",
          "", "", "t"),
      "OK");
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("CD").AsString(), "A1-Hammer");
  EXPECT_EQ(q.FieldByName("Z").AsString(), "z");
  // CONCAT_WS leaves out the null between Code and Id together with its separator, while CONCAT
  // below turns null as soon as one part is null.
  EXPECT_EQ(q.FieldByName("W").AsString(), "A1|i1");
  EXPECT_EQ(q.FieldByName("M").AsString(), "many");
  // A date without its time has ten characters, as in 2000-01-31.
  EXPECT_EQ(q.FieldByName("D").AsString().size(), 10u);
  EXPECT_TRUE(q.FieldByName("N").IsNull());
}

TEST_F(DataLayerTest, PostWritesTheUpdateTableWithBoundParameters) {
  TKVRQuery q("dataset1");
  ASSERT_EQ(db_.OpenDataset(
                &q, "SELECT * FROM *database*.[items] WHERE [Company]='*company*' ORDER BY [Id]",
                "", "", "t"),
            "OK");
  // Unchanged record: saving still succeeds (matched rows count on MySQL).
  q.Edit();
  // No field was changed, so there is no new value to write, and the post must not take that for a
  // lost row.
  q.Post();
  // Changed columns only.
  q.Edit();
  q.FieldByName("Description").SetAsString("Robert'); DROP TABLE items; --");
  q.FieldByName("Qty").SetAsInteger(7);
  q.Post();
  // The quote and the rest of the text arrive as part of the description. The condition also asks
  // for Qty 7, so both changed columns must have reached the same row.
  EXPECT_EQ(
      Count("[Description]='" + SQLQuoteValue("Robert'); DROP TABLE items; --") + "' AND [Qty]=7"),
      1);
  // Insert.
  q.Append();
  q.FieldByName("Id").SetAsString("n1");
  q.FieldByName("Code").SetAsString("N1");
  q.FieldByName("Company").SetAsString("C1");
  // Four decimals fill the scale of the column, so the comparison below finds the row only if none
  // of them was rounded away.
  q.FieldByName("Price").SetAsString("1.2345");
  q.Post();
  EXPECT_EQ(q.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Count("[Id]='n1' AND [Price]=1.2345"), 1);
  // Delete.
  ASSERT_TRUE(q.Locate("Id", {"i2"}));
  q.Delete();
  EXPECT_EQ(Count("[Id]='i2'"), 0);
  // Five rows at the start, one inserted and one deleted.
  EXPECT_EQ(Count(), 5);
}

TEST_F(DataLayerTest, PostFailsWhenTheRowIsGone) {
  TKVRQuery q("dataset1");
  ASSERT_EQ(db_.OpenDataset(&q, "SELECT * FROM *database*.[items] WHERE [Id]='i1'", "", "", "t"),
            "OK");
  Exec("DELETE FROM *database*.[items] WHERE [Id]='i1'");
  q.Edit();
  q.FieldByName("Qty").SetAsInteger(9);
  // The row was deleted behind the dataset's back, so the update finds nothing to write and must
  // say so instead of reporting success.
  EXPECT_THROW(q.Post(), EKVRDBError);
  EXPECT_EQ(q.State(), TDataSetState::dsEdit);  // nothing lost: still editable
  q.Cancel();
  EXPECT_THROW(q.Delete(), EKVRDBError);
  // The failed delete keeps its record in the dataset: a record leaves it only when the database
  // has agreed.
  EXPECT_EQ(q.RecordCount(), 1);
  // A duplicate key fails and leaves no half-written row.
  q.Append();
  // The dataset was opened on i1 alone and cannot know that i3 exists; only the table's primary
  // key can refuse this insert.
  q.FieldByName("Id").SetAsString("i3");
  EXPECT_THROW(q.Post(), EKVRDBError);
  EXPECT_EQ(Count("[Id]='i3'"), 1);
}

TEST_F(DataLayerTest, AWriteTouchingTwoRowsIsRolledBack) {
  // The table has no primary key, and its two rows share one Id, so a write meant for one record
  // reaches both.
  Exec("CREATE TABLE *database*.[loose] ([Id] " + Text(10) + ", [V] INT)");
  Exec("INSERT INTO *database*.[loose] ([Id],[V]) VALUES ('dup',1)");
  Exec("INSERT INTO *database*.[loose] ([Id],[V]) VALUES ('dup',2)");
  TKVRQuery q("dataset1");
  ASSERT_EQ(db_.OpenDataset(&q, "SELECT * FROM *database*.[loose] ORDER BY [V]", "", "", "t"),
            "OK");
  q.Edit();
  q.FieldByName("V").SetAsInteger(9);
  EXPECT_THROW(q.Post(), EKVRDBError);
  q.Cancel();
  EXPECT_THROW(q.Delete(), EKVRDBError);
  TKVRQuery c("c");
  ASSERT_EQ(db_.OpenDataset(&c, "SELECT SUM([V]) AS S, COUNT(*) AS N FROM *database*.[loose]", "",
                            "", "t"),
            "OK");
  // The values are still 1 and 2. Had the update stayed, both rows would hold 9 and the sum would
  // be 18; had the delete stayed, the count would be 0.
  EXPECT_EQ(c.FieldByName("S").AsInteger(), 3);
  EXPECT_EQ(c.FieldByName("N").AsInteger(), 2);
  // Inside the caller's own transaction the write keeps it open.
  Exec("START TRANSACTION");
  q.Edit();
  EXPECT_THROW(q.Post(), EKVRDBError);
  q.Cancel();
  // The dataset still finds its first record under the old value 1, as the edit to 9 was cancelled
  // and never written.
  ASSERT_TRUE(q.Locate("V", {"1"}));
  Exec("ROLLBACK");
}

TEST_F(DataLayerTest, InsertThroughAJoinedDatasetWritesOnlyItsTable) {
  TKVRQuery q("dataset1");
  // The calculated field is added before the open, so it stands beside the columns the statement
  // brings. Its handler reads Code and must run again when a record is posted, as c:J1 below
  // shows.
  q.AddField("Calc", TFieldType::ftString, 20, TFieldKind::fkCalculated);
  q.OnCalcFields = [](TDataSet& ds) {
    ds.FieldByName("Calc").SetAsString("c:" + ds.FieldByName("Code").AsString());
  };
  ASSERT_EQ(
      db_.OpenDataset(
          &q,
          "SELECT [i].*, [g].[Name] AS Group_Name, [g].[Id] AS Group_Key FROM *database*.[items] "
          "[i] "
          "LEFT JOIN *database*.[item_groups] [g] ON [g].[Id]=[i].[Group_Id] WHERE [i].[Id]='i1'",
          "", "", "t"),
      "OK");
  EXPECT_EQ(q.FieldByName("Group_Name").AsString(), "Tools");
  EXPECT_EQ(q.FieldByName("Calc").AsString(), "c:A1");
  q.Append();
  q.FieldByName("Id").SetAsString("j1");
  q.FieldByName("Code").SetAsString("J1");
  q.FieldByName("Group_Id").SetAsString("g1");
  q.FieldByName("Group_Name").SetAsString("should not be written");
  // Group_Key is the Id of the group under another name. The insert must go by the table a column
  // comes from: taken as an item's Id, g9 would clash with j1.
  q.FieldByName("Group_Key").SetAsString("g9");
  q.Post();
  EXPECT_EQ(q.FieldByName("Calc").AsString(), "c:J1");
  EXPECT_EQ(Count("[Id]='j1' AND [Group_Id]='g1'"), 1);
  TKVRQuery g("g");
  ASSERT_EQ(db_.OpenDataset(&g, "SELECT * FROM *database*.[item_groups]", "", "", "t"), "OK");
  // One group, still named Tools: the values set on the joined columns reached neither an insert
  // nor an update of the group table.
  EXPECT_EQ(g.RecordCount(), 1);
  EXPECT_EQ(g.FieldByName("Name").AsString(), "Tools");
  // An explicit update table wins over the FROM list.
  TKVRQuery r("dataset2");
  // This statement names the group table first, so the table to write must be given, here with its
  // database in front. The post must then write Code to the item and leave Group_Name alone.
  r.UpdateTable = ent_ + ".items";
  ASSERT_EQ(
      db_.OpenDataset(&r,
                      "SELECT [g].[Name] AS Group_Name, [i].* FROM *database*.[item_groups] [g] "
                      "JOIN *database*.[items] [i] ON [g].[Id]=[i].[Group_Id] WHERE [i].[Id]='j1'",
                      "", "", "t"),
      "OK");
  r.Edit();
  r.FieldByName("Code").SetAsString("J2");
  r.FieldByName("Group_Name").SetAsString("ignored");
  r.Post();
  EXPECT_EQ(Count("[Id]='j1' AND [Code]='J2'"), 1);
  ASSERT_EQ(db_.OpenDataset(&g, "SELECT * FROM *database*.[item_groups] WHERE [Name]='Tools'", "",
                            "", "t"),
            "OK");
  EXPECT_EQ(g.RecordCount(), 1);
}

TEST_F(DataLayerTest, RefreshKeepsThePosition) {
  TKVRQuery q("dataset1");
  ASSERT_EQ(db_.OpenDataset(&q, "SELECT * FROM *database*.[items] ORDER BY [Id]", "", "", "t"),
            "OK");
  // Item i3 is the third record now and the second after i1 is deleted, so a refresh that kept
  // only the record number would land on i4.
  ASSERT_TRUE(q.Locate("Id", {"i3"}));
  Exec("UPDATE *database*.[items] SET [Qty]=42 WHERE [Id]='i3'");
  Exec("DELETE FROM *database*.[items] WHERE [Id]='i1'");
  // The reference is taken before the refresh and read after it, so the refresh must keep the
  // field objects alive; code that holds on to fields depends on that.
  TField& qty = q.FieldByName("Qty");
  int scrolls = 0;
  // Set after Locate, so the counter sees only the refresh, which must report one scroll however
  // many records it passes on the way back.
  q.AfterScroll = [&](TDataSet&) { ++scrolls; };
  q.Refresh();
  EXPECT_EQ(q.FieldByName("Id").AsString(), "i3");
  EXPECT_EQ(qty.AsInteger(), 42);  // the same field object after the reopen
  EXPECT_EQ(scrolls, 1);
  EXPECT_EQ(q.RecordCount(), 4);
}

TEST_F(DataLayerTest, ReconnectsAndKeepsThePermissiveSessionMode) {
  TKVRQuery q("q");
  // The connection is closed underneath the layer, and the next open must connect again by itself.
  db_.DBConnection()->Disconnect();
  ASSERT_EQ(db_.OpenDataset(&q, "SELECT [Id] FROM *database*.[items] WHERE [Id]='i1'", "", "", "t"),
            "OK");
  EXPECT_EQ(q.RecordCount(), 1);
  if (!MySQL()) return;
  ASSERT_EQ(db_.OpenDataset(&q, "SELECT @@SESSION.sql_mode AS M", "", "", "t"), "OK");
  // The mode belongs to a session, so the new connection has to set it again; a server's default
  // mode is usually strict.
  EXPECT_EQ(q.FieldByName("M").AsString(), "");
  // What the permissive mode lets through: an over-long code is cut, not refused.
  Exec(
      "UPDATE *database*.[items] SET [Id]='i1', [Code]='123456789012345678901234567890' WHERE "
      "[Id]='i1'");
}

TEST_F(DataLayerTest, MonitorWritesStatementsButNoPassword) {
  const std::string log = dir_.File("monitor.log");
  TKVRDatabase0 db;
  db.DBConnectionProperties = props_;
  // Monitoring and its file are set before connecting, because the log must hold the line about
  // the connection too.
  db.DBConnectionProperties.MonitorActive = true;
  // SQLite needs no password to connect, so it is given a telling one here to have something to
  // search for in the log.
  if (!MySQL()) db.DBConnectionProperties.Password = "never-in-the-log";
  db.MonitorFileName = log;
  ASSERT_TRUE(db.DBConnect());
  db.DatabaseParams = db_.DatabaseParams;
  TKVRQuery q("q");
  ASSERT_EQ(db.OpenDataset(&q, "SELECT [Id] FROM *database*.[items]", "", "", "frmMonitor"), "OK");
  // The file is read while the connection is still open, so lines must reach it as they are
  // written and not only at the end.
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("/*frmMonitor*/SELECT"), std::string::npos);
  EXPECT_NE(text.str().find("Connect "), std::string::npos);
  EXPECT_EQ(text.str().find(db.DBConnectionProperties.Password), std::string::npos);
}

TEST_F(DataLayerTest, ConnectionFailureRaisesWithoutThePassword) {
  if (!MySQL()) GTEST_SKIP() << "SQLite has no login";
  TKVRDatabase0 db;
  db.DBConnectionProperties = props_;
  db.DBConnectionProperties.Password = "wrong-password-123";
  try {
    db.DBConnect();
    // Fails the test when no exception came; a login that succeeds with this password would make
    // the checks below meaningless.
    FAIL() << "connected with a wrong password";
  } catch (const EKVRDBError& e) {
    // Error messages end up on screens and in logs, so this one must say that connecting failed
    // without repeating the password.
    EXPECT_EQ(std::string(e.what()).find("wrong-password-123"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("cannot connect"), std::string::npos) << e.what();
  }
}

TEST_F(DataLayerTest, ATransactionMayBeTheFirstToNameADatabase) {
  // After a reconnect nothing is attached yet: the transaction's first
  // statement attaches the entity's database, and commit and rollback act on it.
  for (bool commit : {true, false}) {
    // Attached databases belong to a connection, so closing it makes the transaction's first
    // statement name the database anew.
    db_.DBConnection()->Disconnect();
    ASSERT_TRUE(db_.DBConnect());
    {
      TKVRDBTransaction tx(db_.DBConnection());
      Exec(std::string("UPDATE *database*.[items] SET [Qty]=") + (commit ? "7" : "8") +
           " WHERE [Id]='i1'");
      // Without Commit the transaction rolls back when it leaves the block. The committing round
      // comes first and writes 7; the second writes 8 and drops it, so both rounds must read 7.
      if (commit) tx.Commit();
    }
    TKVRQuery q("q");
    ASSERT_EQ(db_.OpenDataset(&q, "SELECT [Qty] FROM *database*.[items] WHERE [Id]='i1'", "", "",
                              "t"),
              "OK");
    EXPECT_EQ(q.FieldByName("Qty").AsInteger(), 7) << (commit ? "committed" : "rolled back");
  }
}

TEST_F(DataLayerTest, AStatementRunAgainHasItsTablesColumnsAsTheyAreNowAndItsRowsTypes) {
  // The same text run again: the columns a table gained since come with it,
  // and a column that is an expression takes the type of this run's rows.
  const std::string sql = "SELECT *, ? AS [Tag] FROM *database*.[items] WHERE [Id]=?";
  // The tag fills the first placeholder, in the select list, and i1 the second. The tag may be a
  // number or a text, so the type of that column can differ from run to run.
  auto open = [&](TKVRQuery& q, TKVRSQLParams::Item tag) {
    return db_.OpenDataset(&q, sql, "", "", "t", {tag, "i1"});
  };
  {
    TKVRQuery q("q");
    ASSERT_EQ(open(q, 7), "OK");
    EXPECT_EQ(q.FindField("Note"), nullptr);
    EXPECT_EQ(q.FieldByName("Qty").DataType, TFieldType::ftInteger);
    EXPECT_EQ(q.FieldByName("Qty").OriginTable, "items");
    if (!MySQL()) {
      EXPECT_EQ(q.FieldByName("Tag").DataType, TFieldType::ftLargeint);
    }
  }
  {
    TKVRQuery q("q");
    ASSERT_EQ(open(q, "siete"), "OK");
    if (!MySQL()) {
      // The same text ran before with a number. A type remembered from that run would be wrong
      // here, so an expression has to take its type from the rows just read.
      EXPECT_EQ(q.FieldByName("Tag").DataType, TFieldType::ftString);
    }
    EXPECT_EQ(q.FieldByName("Tag").AsString(), "siete");
  }
  Exec("ALTER TABLE *database*.[items] ADD [Note] " + Text(20));
  Exec("UPDATE *database*.[items] SET [Note]='nueva' WHERE [Id]='i1'");
  TKVRQuery q("q");
  ASSERT_EQ(open(q, 8), "OK");
  ASSERT_NE(q.FindField("Note"), nullptr);
  EXPECT_EQ(q.FieldByName("Note").AsString(), "nueva");
  EXPECT_EQ(q.FieldByName("Note").OriginColumn, "Note");
  EXPECT_EQ(q.FieldByName("Tag").AsInteger(), 8);
  // The new column joins the end of the table and so the end of the star, which moves Tag one
  // place on. Column positions kept from the earlier runs would mix up the two.
  EXPECT_EQ(q.FieldByName("Tag").Index(), q.FieldByName("Note").Index() + 1);
}

TEST_F(DataLayerTest, ADatasetKeptForAStatementFollowsItsTableAndSharesNothingWithAnother) {
  // Only declared columns: the statement's column set is the connection's
  // own from the second run on, for every dataset that runs it.
  const std::string sql = "SELECT * FROM *database*.[items] WHERE [Id]=?";
  TKVRQuery kept("kept"), other("other");
  // The first run learns the columns and later ones may reuse them, so three rounds cover both
  // cases, with the two datasets taking turns on one statement.
  for (int run = 0; run < 3; ++run) {
    ASSERT_EQ(db_.OpenDataset(&kept, sql, "", "", "t", {"i1"}), "OK");
    ASSERT_EQ(db_.OpenDataset(&other, sql, "", "", "t", {"i1"}), "OK");
    EXPECT_EQ(kept.FieldByName("Qty").OriginTable, "items") << run;
    EXPECT_EQ(kept.FieldCount(), other.FieldCount()) << run;
    // Sharing what is known about columns must not mean sharing fields: each dataset holds its own
    // values, so the objects have to differ.
    EXPECT_NE(kept.FindField("Qty"), other.FindField("Qty"));
  }
  kept.AddField("Total", TFieldType::ftFloat, 0, TFieldKind::fkCalculated);
  ASSERT_EQ(db_.OpenDataset(&kept, sql, "", "", "t", {"i1"}), "OK");
  // Calculated fields come after the columns of the statement, even when the dataset was open
  // before the field was added.
  EXPECT_EQ(kept.FieldByName("Total").Index(), kept.FieldCount() - 1);
  Exec("ALTER TABLE *database*.[items] ADD [Note] " + Text(20));
  Exec("UPDATE *database*.[items] SET [Note]='nueva' WHERE [Id]='i1'");
  // The first run after the change must notice the new column, and the second must still have it
  // when the columns are reused.
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(db_.OpenDataset(&kept, sql, "", "", "t", {"i1"}), "OK");
    ASSERT_NE(kept.FindField("Note"), nullptr) << run;
    EXPECT_EQ(kept.FieldByName("Note").AsString(), "nueva");
    EXPECT_EQ(kept.FieldByName("Note").OriginColumn, "Note");
    // Note has taken a place before Total, so the calculated field must have moved to stay last.
    EXPECT_EQ(kept.FieldByName("Total").Index(), kept.FieldCount() - 1);
  }
}

TEST_F(DataLayerTest, TheSettingsOfADatabaseFirstNamedInATransactionComeWhenItEnds) {
  // WAL and synchronous NORMAL, the same for every database: one attached
  // inside a transaction gets them at its end, not the default (FULL), which
  // syncs at every commit.
  if (MySQL()) GTEST_SKIP() << "SQLite's settings";
  // On the old connection the database is attached and has its settings already; a new one first
  // meets it inside the transaction below.
  db_.DBConnection()->Disconnect();
  ASSERT_TRUE(db_.DBConnect());
  {
    TKVRDBTransaction tx(db_.DBConnection());
    Exec("UPDATE *database*.[items] SET [Qty]=7 WHERE [Id]='i1'");
    // SQLite changes neither its synchronous level nor to WAL inside a transaction, so the
    // settings have to wait until this commit is done.
    tx.Commit();
  }
  for (const char* pragma : {"synchronous", "journal_mode"}) {
    TKVRQuery q("q");
    ASSERT_EQ(db_.OpenDataset(&q, std::string("PRAGMA *database*.") + pragma, "", "", "t"), "OK");
    q.First();
    ASSERT_EQ(q.RecordCount(), 1);
    // SQLite reports the synchronous level as a number, where 1 is NORMAL and 2 is FULL, and the
    // journal mode as a word.
    EXPECT_EQ(q.Field(0).AsString(), std::string(pragma) == "synchronous" ? "1" : "wal") << pragma;
  }
}

TEST_F(DataLayerTest, AStatementRunAgainTakesItsNewValuesAndLeavesNothingOpen) {
  // A posting runs one statement per row: each run binds its own values,
  // a failing run leaves the next one whole, and a statement that read rows
  // holds no lock once it answered.
  const std::string insert =
      "INSERT INTO *database*.[items] ([Id],[Code],[Description],[Qty],[Company]) "
      "VALUES (?,?,?,?,'C1')";
  TKVRQuery x("x");
  // Each round binds other values, for example n2, B2, 22 times the letter c, and 20 for i = 2, so
  // a value left over from the round before would show.
  for (int i = 0; i < 5; ++i)
    ASSERT_EQ(db_.ExecuteQuery(&x, insert,
                               {"n" + std::to_string(i), "B" + std::to_string(i),
                                std::string(static_cast<std::size_t>(20 + i), 'a' + i), i * 10}),
              "OK");
  // The key n1 exists already, so this run fails half way through a reused statement. The next
  // insert with the same text must start afresh and succeed.
  EXPECT_EQ(db_.ExecuteQuery(&x, insert, {"n1", "dup", "again", 1}).rfind("Error", 0), 0u);
  ASSERT_EQ(db_.ExecuteQuery(&x, insert, {"n9", "B9", "after the failure", 90}), "OK");
  // The first and last rows of the loop and the one after the failure. For all three the code is B
  // and the number, and Qty is ten times the number: 9 gives B9 and 90.
  for (int i : {0, 4, 9}) {
    TKVRQuery q("q");
    ASSERT_EQ(db_.OpenDataset(&q,
                              "SELECT [Code],[Description],[Qty] FROM *database*.[items] "
                              "WHERE [Id]=?",
                              "", "", "t", {"n" + std::to_string(i)}),
              "OK");
    ASSERT_EQ(q.RecordCount(), 1) << i;
    EXPECT_EQ(q.FieldByName("Code").AsString(), "B" + std::to_string(i));
    EXPECT_EQ(q.FieldByName("Qty").AsInteger(), i * 10);
  }
  // A table read a moment ago can be dropped and made again at once, and
  // the same text then reads the new table, its new column included.
  TKVRQuery q("q");
  const std::string read = "SELECT * FROM *database*.[item_groups] ORDER BY [Id]";
  ASSERT_EQ(db_.OpenDataset(&q, read, "", "", "t"), "OK");
  EXPECT_EQ(q.FieldCount(), 2);
  // SQLite refuses to drop a table while a statement is still reading it, so this passes only if
  // the read above was finished, although its dataset is still open.
  Exec("DROP TABLE *database*.[item_groups]");
  Exec("CREATE TABLE *database*.[item_groups] ([Id] " + Text(10) + " NOT NULL, [Name] " +
       Text(50) + ", [Note] " + Text(50) + ", PRIMARY KEY ([Id]))");
  Exec("INSERT INTO *database*.[item_groups] ([Id],[Name],[Note]) VALUES ('g2','Parts','new')");
  ASSERT_EQ(db_.OpenDataset(&q, read, "", "", "t"), "OK");
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("Note").AsString(), "new");
}

TEST_F(DataLayerTest, ManyDatabasesInTurn) {
  // More databases than SQLite attaches at once: the least recently used is detached.
  std::vector<std::string> names;
  // SQLite attaches ten databases by default, so twelve force some to be detached along the way.
  for (int i = 0; i < 12; ++i) names.push_back(NewDatabase("kvrmany"));
  // The first round creates and fills the tables. The second only reads, which makes the
  // connection attach again what it had detached in between.
  for (int round = 0; round < 2; ++round)
    for (auto& n : names) {
      // A copy, so that choosing another database for one call leaves the fixture's own parameters
      // as they were.
      TKVRUserSesionParams p = db_.DatabaseParams;
      p.EntityDatabase = n;
      TKVRQuery q("q");
      if (round == 0) {
        ASSERT_EQ(db_.ExecuteQueryParams(&q, "CREATE TABLE *database*.[t] ([Id] VARCHAR(10))", p),
                  "OK");
        ASSERT_EQ(
            db_.ExecuteQueryParams(
                &q, "INSERT INTO *database*.[t] ([Id]) VALUES ('" + n.substr(0, 10) + "')", p),
            "OK");
      }
      ASSERT_EQ(db_.OpenDatasetParams(&q, "SELECT * FROM *database*.[t]", "", "", "t", p), "OK");
      EXPECT_EQ(q.RecordCount(), 1);
    }
}

// The failure hook: the planned statement fails as the driver's own error
// would, and the transaction around it leaves nothing behind.
TEST_F(DataLayerTest, APlannedFailureStopsTheEventAndItsTransactionLeavesNothing) {
  // One event: reads and writes in one transaction, stopping at the first error.
  const std::vector<std::string> event = {
      "SELECT COUNT(*) AS N FROM *database*.[items]",
      "INSERT INTO *database*.[items] ([Id],[Code],[Company]) VALUES ('n1','N1','C1')",
      "SELECT [Id] FROM *database*.[items] WHERE [Id]='n1'",
      "UPDATE *database*.[items] SET [Qty]=5 WHERE [Id]='i1'",
      "insert into *database*.[item_groups] ([Id],[Name]) VALUES ('g2','Paint')",
  };
  // One planned failure and the place in the event where it must strike. A plan gives a count, a
  // pattern and a message; the count runs over matching statements only, and an empty pattern
  // matches all.
  struct Case {
    const char* what;
    TKVRFailurePlan plan;
    int fails;  // the statement of the event that fails (1-based); 0: none
  };
  // The event writes in its statements 2, 4 and 5 and reads in 1 and 3. The second write is
  // therefore statement 4, and the second read is statement 3.
  const std::vector<Case> cases = {
      {"the next statement", {1, "", "simulated failure"}, 1},
      {"the third statement, a read", {3, "", "disk full"}, 3},
      {"the second write", {2, kKVRWriteStatements, "lock wait timeout"}, 4},
      {"the first statement naming a table", {1, "item_groups", "no such table"}, 5},
      {"a pattern without regard to case", {1, "^update\\b", "deadlock"}, 4},
      {"the second of the matching reads", {2, "\\bselect\\b", "gone away"}, 3},
      {"a pattern that matches nothing", {1, "no_such_table", "never"}, 0},
  };
  const std::string cls = MySQL() ? "EMySQLError" : "ESQLiteError";
  TKVRDBConnection& cn = *db_.DBConnection();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cn.FailStatement(c.plan);
    ASSERT_TRUE(cn.FailurePending());
    int failed = 0;
    {
      TKVRDBTransaction tx(&cn);
      ASSERT_TRUE(tx.Own());
      for (std::size_t i = 0; i < event.size() && !failed; ++i) {
        TKVRQuery q("dataset1");
        // Reads go through OpenDataset and all else through ExecuteQuery. The insert in lower case
        // is not taken for a read either.
        const bool read = event[i].rfind("SELECT", 0) == 0;
        const std::string st = read ? db_.OpenDataset(&q, event[i], "", "", "frmEvent")
                                    : db_.ExecuteQuery(&q, event[i]);
        if (st == "OK") continue;
        // Counted from 1 like the expected number; any value but 0 also ends the loop, so nothing
        // after the failed statement runs.
        failed = static_cast<int>(i) + 1;
        // The usual status text: dataset, the driver's error class, the message, the statement.
        EXPECT_EQ(st.rfind("Error:  dataset1 " + cls + "," + c.plan.Message + " SQL:", 0), 0u)
            << st;
      }
      // After a failure there is no commit, and leaving the block rolls back what the event had
      // written so far.
      if (!failed) tx.Commit();
    }
    EXPECT_EQ(failed, c.fails);
    EXPECT_FALSE(cn.FailurePending() && c.fails) << "a plan is spent once it fires";
    EXPECT_FALSE(cn.InTransaction());
    TKVRQuery g("g");
    ASSERT_EQ(
        db_.OpenDataset(&g, "SELECT COUNT(*) AS N FROM *database*.[item_groups]", "", "", "t"),
        "OK");
    if (c.fails) {
      // The counts run after the failure, so they also show that the plan does not strike a second
      // time and that the connection still works.
      EXPECT_EQ(Count(), 5) << "the event's insert went back";
      EXPECT_EQ(Count("[Qty]=5"), 0) << "its update too";
      EXPECT_EQ(g.FieldByName("N").AsInteger(), 1);
    } else {
      // Nothing failed here: the five items and the one group each gained a row, and the update
      // stayed.
      EXPECT_EQ(Count(), 6);
      EXPECT_EQ(Count("[Qty]=5"), 1);
      EXPECT_EQ(g.FieldByName("N").AsInteger(), 2);
      EXPECT_TRUE(cn.FailurePending());
      // The plan never matched and is still waiting, so it is cleared by hand. The statements
      // after it undo the committed event, because the checks below count on the fixture's rows.
      cn.ClearFailure();
      Exec("DELETE FROM *database*.[items] WHERE [Id]='n1'");
      Exec("DELETE FROM *database*.[item_groups] WHERE [Id]='g2'");
      Exec("UPDATE *database*.[items] SET [Qty]=2");
    }
    EXPECT_FALSE(cn.FailurePending());
  }
  // A post fails the same way: the exception of the driver, the record still in edit.
  TKVRQuery q("dataset1");
  ASSERT_EQ(db_.OpenDataset(&q, "SELECT * FROM *database*.[items] WHERE [Id]='i1'", "", "", "t"),
            "OK");
  // Set after the open and limited to writes, so the statement it meets is the one the post sends.
  cn.FailStatement({1, kKVRWriteStatements, "simulated failure"});
  q.Edit();
  q.FieldByName("Qty").SetAsInteger(9);
  try {
    q.Post();
    ADD_FAILURE() << "the post went through";
  } catch (const EKVRDBError& e) {
    EXPECT_EQ(e.ClassName, cls);
    EXPECT_STREQ(e.what(), "simulated failure");
    // A planned failure counts as an error of the statement, not of the connection, unless the
    // plan says otherwise.
    EXPECT_FALSE(e.ConnectionLost);
  }
  EXPECT_EQ(q.State(), TDataSetState::dsEdit);
  q.Post();  // the plan is spent: the next post goes through
  EXPECT_EQ(Count("[Qty]=9"), 1);
  // A plan that counts: every matching statement seen, none failed. One
  // that calls instead of failing lets the statement run.
  std::vector<std::string> seen;
  // The count of 1000 is never reached, so the plan only records. The query between the two
  // updates is a read and is left out, which makes two entries.
  cn.FailStatement({1000, kKVRWriteStatements, "", false, {}, &seen});
  Exec("UPDATE *database*.[items] SET [Qty]=3 WHERE [Id]='i1'");
  ASSERT_EQ(Count("[Qty]=3"), 1);
  Exec("UPDATE *database*.[items] SET [Qty]=4 WHERE [Id]='i1'");
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[1].find("=4 WHERE"), std::string::npos) << seen[1];
  int called = 0;
  // Replaces the plan still waiting from above. Both updates are recorded, bringing the list to
  // four, and the second one triggers the call.
  cn.FailStatement({2, kKVRWriteStatements, "", false, [&] { ++called; }, &seen});
  Exec("UPDATE *database*.[items] SET [Qty]=5 WHERE [Id]='i1'");
  Exec("UPDATE *database*.[items] SET [Qty]=6 WHERE [Id]='i1'");
  EXPECT_EQ(called, 1);
  EXPECT_EQ(seen.size(), 4u);
  // The statement that triggered the call was still carried out, so its value 6 is in the table.
  EXPECT_EQ(Count("[Qty]=6"), 1);
  EXPECT_FALSE(cn.FailurePending());
  // Plans that cannot be met are refused when they are set.
  EXPECT_THROW(cn.FailStatement({0, "", "x"}), std::invalid_argument);
  EXPECT_THROW(cn.FailStatement({1, "(unclosed", "x"}), std::regex_error);
  EXPECT_FALSE(cn.FailurePending());
}

TEST(ExactDecimalSum, AddsTheDecimalTextsOfItsValues) {
  const struct {
    // The expected sums carry no trailing zeros, so 0.10 - 0.30 + 0.2000 is plain 0, and no values
    // at all give 0 as well. In the case with 19 decimals 1.5 units of the last kept place round
    // to 2, and with the 1 before them make 3.
    std::vector<const char*> values;
    const char* sum;
  } cases[] = {
      {{"0.1", "0.2"}, "0.3"},
      {{"0.10", "-0.30", "0.2000"}, "0"},
      {{"1000000000000.0001", "-0.0001"}, "1000000000000"},
      {{"0.000000000000000001", "0.0000000000000000015"}, "0.000000000000000003"},  // the 19th decimal to even
      {{"-5"}, "-5"},
      {{}, "0"},
  };
  for (const auto& c : cases) {
    TKVRExactDecimalSum sum;
    for (const char* v : c.values) EXPECT_TRUE(sum.Add(v)) << v;
    EXPECT_EQ(sum.Text(), c.sum);
    EXPECT_TRUE(sum.Exact());
  }
  TKVRExactDecimalSum doubles;
  // The double nearest to 0.1 is not quite 0.1, and adding it ten thousand times as a double
  // drifts away from 1000. The sum takes the decimal text of each value instead and lands on it
  // exactly.
  for (int i = 0; i < 10000; ++i) doubles.AddDouble(0.1);
  EXPECT_EQ(doubles.Text(), "1000");
  // The second argument takes the value out again: 1000 - 0.1 is 999.9.
  doubles.AddDouble(0.1, true);
  EXPECT_EQ(doubles.Text(), "999.9");
  TKVRExactDecimalSum bad;
  // Only plain decimal texts are accepted. An exponent or trailing letters make Add return false
  // rather than count the part that could be read.
  EXPECT_FALSE(bad.Add("1e3"));
  EXPECT_FALSE(bad.Add("12abc"));
  // Past the exact range: a plain double sum, still finite.
  TKVRExactDecimalSum huge;
  huge.AddDouble(1e300);
  huge.AddDouble(1.5);
  EXPECT_FALSE(huge.Exact());
  // Next to 1e300 a double has no room for 1.5, so the sum equals the large value alone.
  EXPECT_DOUBLE_EQ(huge.Value(), 1e300);
}

TEST_F(DataLayerTest, SumsOfDecimalColumnsAreExactAsTheServersAre) {
  Exec("CREATE TABLE *database*.[sums] ([Id] " + Text(10) + " NOT NULL, [Grp] " + Text(2) +
       ", [V] DECIMAL(18,4), [N] INT, PRIMARY KEY ([Id]))");
  // Ten thousand dimes in one group, a few rows in the others.
  for (int block = 0; block < 10; ++block) {
    // A thousand rows go into each statement, which keeps it at ten statements in place of ten
    // thousand. The block number is part of the Id, so the keys run from a0 to a9999 without
    // repeating.
    std::string values;
    for (int i = 0; i < 1000; ++i)
      values += std::string(i ? "," : "") + "('a" + std::to_string(block * 1000 + i) + "','a',0.10,1)";
    Exec("INSERT INTO *database*.[sums] ([Id],[Grp],[V],[N]) VALUES " + values);
  }
  // Small groups for the edge cases: b adds up to 0.30, c has an amount but no number, d has only
  // nulls, and in e the parts cancel to 0.3 and 0, where 0 must not be confused with null.
  Exec("INSERT INTO *database*.[sums] ([Id],[Grp],[V],[N]) VALUES ('b1','b',0.10,1),('b2','b',0.20,2),"
       "('c1','c',0.30,NULL),('d1','d',NULL,NULL),('e1','e',-0.0001,5),('e2','e',0.3001,-5)");
  // Large amounts many times: binary doubles would sum them 0.084 off.
  for (int block = 0; block < 10; ++block) {
    std::string values;
    for (int i = 0; i < 1000; ++i)
      values += std::string(i ? "," : "") + "('f" + std::to_string(block * 1000 + i) + "','f',123456789.01,0)";
    Exec("INSERT INTO *database*.[sums] ([Id],[Grp],[V],[N]) VALUES " + values);
  }
  // The expected results per group. In f, 10000 times 123456789.01 is 1234567890100, and the null
  // sums of N in c and d read back as empty text.
  const struct {
    const char* group;
    const char* sum;  // empty: null
    const char* count;
  } cases[] = {{"a", "1000", "10000"}, {"b", "0.3", "3"}, {"c", "0.3", ""},
               {"d", "", ""},           {"e", "0.3", "0"}, {"f", "1234567890100", "0"}};
  for (const auto& c : cases) {
    TKVRQuery q("sum");
    ASSERT_EQ(db_.OpenDataset(&q, "SELECT SUM([V]) AS S, SUM([N]) AS C FROM *database*.[sums] WHERE [Grp]=?", "",
                              "", "t", {c.group}),
              "OK");
    const TField& sum = q.FieldByName("S");
    if (*c.sum == 0) {
      EXPECT_TRUE(sum.IsNull()) << c.group;
    } else {
      ASSERT_FALSE(sum.IsNull()) << c.group;
      // Compared as amounts, not as texts, because one server may write 1000 and the other
      // 1000.0000.
      EXPECT_EQ(TKVRMoney4::Parse(sum.AsString()), TKVRMoney4::Parse(c.sum)) << c.group << ": " << sum.AsString();
    }
    EXPECT_EQ(q.FieldByName("C").AsString(), c.count) << c.group;
  }
  // The sums compare equal where the values are equal: 0.10 + 0.20 is 0.30.
  TKVRQuery eq("eq");
  ASSERT_EQ(db_.OpenDataset(&eq,
                            "SELECT (SELECT SUM([V]) FROM *database*.[sums] WHERE [Grp]='b') - "
                            "(SELECT SUM([V]) FROM *database*.[sums] WHERE [Grp]='c') AS D",
                            "", "", "t"),
            "OK");
  // As doubles, 0.1 + 0.2 gives 0.30000000000000004, and the difference to 0.3 would not be zero.
  EXPECT_TRUE(TKVRMoney4::Parse(eq.FieldByName("D").AsString()).IsZero()) << eq.FieldByName("D").AsString();
}

}  // namespace
}  // namespace kvr
