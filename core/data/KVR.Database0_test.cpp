/*
 * Checks how TKVRDatabase0 turns one SQL text with macros into the dialects of four providers, and
 * the parts around it: connection settings read from an ini file, session parameters, status texts
 * and the opening of datasets. Expand builds a fresh TKVRDatabase0 and the fixed session of Params
 * on each call, so no state passes from one case to the next. Tables of cases hold the expected
 * text per provider. The later tests work on in-memory tables or expect the call to fail before a
 * connection exists, so they need no server.
 */
#include <gtest/gtest.h>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.Scrambler.h"
#include "tests/TempDir.h"

namespace kvr {
namespace {

using P = TKVRDBProviderName;

// The values differ from one another so that an expected text shows which one a macro took: ent1
// for the database macro, glob for the global one, E1, C1, U1 and B1 for entity, company, user and
// business unit.
TKVRUserSesionParams Params() {
  TKVRUserSesionParams p;
  p.Create("glob", "ent1", "E1", "C1", "U1", "B1", "sp");
  return p;
}

// The provider comes before the two optional texts here, while ExpandSQLMacros takes it after
// them. A case with a current id but no filter must still pass an empty filter.
std::string Expand(const std::string& sql, P provider, const std::string& filter = "",
                   const std::string& id = "") {
  TKVRDatabase0 db;
  return db.ExpandSQLMacros(sql, filter, id, provider, Params());
}

TEST(ExpandSQLMacros, WorkedExampleForEveryProvider) {
  // The row limit has two places because TOP stands behind SELECT and LIMIT at the end. A provider
  // fills at most one and empties the other, which leaves the double blank in the MySQL text and
  // the trailing blank in the SQL Server text. An empty filter becomes 1=1 so that WHERE stays
  // valid.
  const std::string sql = "SELECT *limitmssql* [Id] FROM *database*.[items] WHERE *filter* *limit*";
  EXPECT_EQ(Expand(sql, P::KVRMySQL), "SELECT  `Id` FROM ent1.`items` WHERE 1=1 LIMIT 500");
  EXPECT_EQ(Expand(sql, P::KVRSQLServer), "SELECT TOP 500 [Id] FROM ent1.[items] WHERE 1=1 ");
  // Oracle uses neither place: the finished statement is wrapped and ROWNUM cuts the outer select
  // at the same 500 rows.
  EXPECT_EQ(Expand(sql, P::KVROracle),
            "SELECT * FROM (SELECT  \"Id\" FROM ent1.\"items\" WHERE 1=1 ) WHERE ROWNUM<=500");
  EXPECT_EQ(Expand(sql, P::KVRSQLite), "SELECT  \"Id\" FROM ent1.\"items\" WHERE 1=1 LIMIT 500");
}

// The cases are filled by position: title, statement, filter and current id, then one expected
// text per provider. Moving a member shifts the meaning of the rows below.
struct Case {
  const char* what;
  std::string sql, filter, id;
  std::string mysql, mssql, oracle, sqlite;
};

TEST(ExpandSQLMacros, EdgeCases) {
  // Backslashes are doubled once more by C++: the id written a\\b is three characters, and the
  // MySQL text written a\\\\b holds two backslashes, which MySQL reads as one.
  const std::vector<Case> cases = {
      {"brackets in the current id survive the bracket rewrite", "WHERE [Id]='*currentid*'", "",
       "[a]", "WHERE `Id`='[a]'", "WHERE [Id]='[a]'", "WHERE \"Id\"='[a]'", "WHERE \"Id\"='[a]'"},
      {"backslash doubled for MySQL only", "WHERE [Id]='*currentid*'", "", "a\\b",
       "WHERE `Id`='a\\\\b'", "WHERE [Id]='a\\b'", "WHERE \"Id\"='a\\b'", "WHERE \"Id\"='a\\b'"},
      {"comment markers in a value stay literal", "X='*currentid*'", "", "x/*y*/", "X='x/*y*/'",
       "X='x/*y*/'", "X='x/*y*/'", "X='x/*y*/'"},
      {"quote in the current id doubled once", "X='*currentid*'", "", "O'Brien", "X='O''Brien'",
       "X='O''Brien'", "X='O''Brien'", "X='O''Brien'"},
      {"a current id cannot form a macro", "X='*currentid*'", "", "*company*|*filter*|*user*",
       "X='*company*|*filter*|*user*'", "X='*company*|*filter*|*user*'",
       "X='*company*|*filter*|*user*'", "X='*company*|*filter*|*user*'"},
      {"backquotes: removed on SQL Server only", "SELECT `Id` FROM `t`", "", "",
       "SELECT `Id` FROM `t`", "SELECT Id FROM t", "SELECT `Id` FROM `t`", "SELECT `Id` FROM `t`"},
      {"CR LF becomes one blank", "SELECT 'a\r\nb'\r\nFROM t", "", "", "SELECT 'a b' FROM t",
       "SELECT 'a b' FROM t", "SELECT 'a b' FROM t", "SELECT 'a b' FROM t"},
      {"no limit macro: Oracle does not wrap", "SELECT [a] FROM t", "", "", "SELECT `a` FROM t",
       "SELECT [a] FROM t", "SELECT \"a\" FROM t", "SELECT \"a\" FROM t"},
      {"the filter may use the later macros", "WHERE *filter*",
       "[Company]='*company*' AND [U]='*user**userid*'", "", "WHERE `Company`='C1' AND `U`='U1U1'",
       "WHERE [Company]='C1' AND [U]='U1U1'", "WHERE \"Company\"='C1' AND \"U\"='U1U1'",
       "WHERE \"Company\"='C1' AND \"U\"='U1U1'"},
      {"session macros", "*globaldatabase*|*entityid*|*businessunit*", "", "", "glob|E1|B1",
       "glob|E1|B1", "glob|E1|B1", "glob|E1|B1"},
      {"value markers of SQLPreFix turned back",
       "X='*OpenBracket**CloseBracket**BackSlash**OpenComment**CloseComment*'", "", "",
       "X='[]\\\\/**/'", "X='[]\\/**/'", "X='[]\\/**/'", "X='[]\\/**/'"},
      {"empty statement stays empty", "", "", "", "", "", "", ""},
      {"a statement's own limit", "SELECT *limitmssql50* [a] FROM t *limit50*", "", "",
       "SELECT  `a` FROM t LIMIT 50", "SELECT TOP 50 [a] FROM t ", "SELECT * FROM (SELECT  \"a\" FROM t ) WHERE ROWNUM<=50",
       "SELECT  \"a\" FROM t LIMIT 50"},
      {"a limit word that is no macro stays", "SELECT '*limitx*' FROM t", "", "", "SELECT '*limitx*' FROM t",
       "SELECT '*limitx*' FROM t", "SELECT '*limitx*' FROM t", "SELECT '*limitx*' FROM t"},
  };
  for (const auto& c : cases) {
    // Adds the title to a failure message, since the same four checks run for each row of the
    // table.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Expand(c.sql, P::KVRMySQL, c.filter, c.id), c.mysql);
    EXPECT_EQ(Expand(c.sql, P::KVRSQLServer, c.filter, c.id), c.mssql);
    EXPECT_EQ(Expand(c.sql, P::KVROracle, c.filter, c.id), c.oracle);
    EXPECT_EQ(Expand(c.sql, P::KVRSQLite, c.filter, c.id), c.sqlite);
  }
}

// An id may arrive raw or already passed through SQLPreFix. For [a] the second form is
// *OpenBracket*a*CloseBracket*, and both have to end as the literal '[a]' for each provider.
TEST(ExpandSQLMacros, CurrentIdPreparedOrNotGivesTheSameLiteral) {
  for (const char* id : {"[a]", "a\\b", "x/*y*/", "O'Brien", "plain"}) {
    SCOPED_TRACE(id);
    for (auto p : {P::KVRMySQL, P::KVRSQLServer, P::KVROracle, P::KVRSQLite})
      EXPECT_EQ(Expand("X='*currentid*'", p, "", TKVRDatabase0::SQLPreFix(id)),
                Expand("X='*currentid*'", p, "", id));
  }
}

TEST(JoinStatusText, JoinsFailuresOnly) {
  struct Case {
    std::vector<std::string> results;
    std::string joined;
  };
  const std::vector<Case> cases = {
      {{}, "OK"},
      {{"OK", "OK"}, "OK"},
      {{"Error:  a x,m SQL:s", "OK", "Error:"}, "Error:  a x,m SQL:s | Error:"},
      {{"OK", "Error: b", "Error: c"}, "Error: b | Error: c"},
  };
  // The text starts empty and grows by one call per result. OK adds nothing, so a list without
  // failures leaves it empty and is answered as OK; a bare "Error:" still counts as a failure and
  // is joined with " | ".
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& r : c.results) JoinStatusText(joined, r);
    EXPECT_EQ(JoinedStatusResult(joined), c.joined);
  }
}

// Text typed by a user must arrive as data, even when it looks like a macro or a marker. The value
// with \x1A is written as two literals because a hex escape takes all hex digits that follow it,
// and the letter a is one.
TEST(ExpandSQLMacros, QuotedFilterValuesReachTheDatabaseLiterally) {
  // An engine writes typed text into its filter through SQLQuoteValue.
  const std::vector<std::pair<std::string, std::string>> values = {
      {"*filter*", "*filter*"},
      {"*company*", "*company*"},
      {"O'Brien", "O''Brien"},
      {"[x]", "[x]"},
      {"a\\", "a\\"},
      {"\x1A"
       "a*",
       "\x1A"
       "a*"},
      {"*OpenComment*", "*OpenComment*"}};
  for (const auto& [typed, literal] : values) {
    SCOPED_TRACE(typed);
    std::string filter = "[Name] LIKE '%" + SQLQuoteValue(typed) + "%'";
    EXPECT_EQ(Expand("WHERE *filter*", P::KVRSQLite, filter),
              "WHERE \"Name\" LIKE '%" + literal + "%'");
  }
  // The typed text is a, backslash, quote. For MySQL the backslash is doubled and the quote is
  // doubled, giving a\\'' between the outer quotes, so the literal ends where the filter ends it.
  EXPECT_EQ(Expand("WHERE *filter*", P::KVRMySQL, "[N]='" + SQLQuoteValue("a\\'") + "'"),
            "WHERE `N`='a\\\\'''");
}

TEST(ExpandSQLMacros, RefusesDatabaseNamesAndIdsThatAreNotPlain) {
  TKVRDatabase0 db;
  // The statement holds no macro, so the refusal comes from the session values themselves and not
  // from their use in the text.
  for (const char* bad : {"ent1; DROP TABLE x", "a.b", "x`y", "1abc", ""}) {
    TKVRUserSesionParams p = Params();
    p.EntityDatabase = bad;
    // An empty database name is the one value of this list that is accepted.
    if (std::string(bad).empty()) {
      EXPECT_NO_THROW(db.ExpandSQLMacros("SELECT 1", "", "", P::KVRMySQL, p));
      continue;
    }
    EXPECT_THROW(db.ExpandSQLMacros("SELECT 1", "", "", P::KVRMySQL, p), EKVRDBError) << bad;
  }
  TKVRUserSesionParams p = Params();
  // The quote in this company id would end a literal such as '*company*' early and let the rest
  // run as SQL.
  p.CompanyId = "C1' OR '1'='1";
  EXPECT_THROW(db.ExpandSQLMacros("SELECT 1", "", "", P::KVRSQLite, p), EKVRDBError);
}

TEST(SQLPreFix, ReplacesInTheGivenOrder) {
  // Order matters where a slash follows a marker: once the backslash has become *BackSlash*, its
  // last asterisk and the slash look like the end of a comment. Replacing the opening pair first
  // takes that slash away, and the closing pair is then found only behind the c.
  EXPECT_EQ(TKVRDatabase0::SQLPreFix("[a]\\/*c*/"),
            "*OpenBracket*a*CloseBracket**BackSlash**OpenComment*c*CloseComment*");
  // Quotes are left alone here; they are doubled when the id is put into the statement, so
  // doubling them here too would give four.
  EXPECT_EQ(TKVRDatabase0::SQLPreFix("O'Brien"), "O'Brien");
}

TEST(TableNameCaseWarning, OnlyAServerThatComparesByCase) {
  EXPECT_EQ(TableNameCaseWarning("db1:3306", "0"),
            "Warning: the MySQL server db1:3306 compares table names by case "
            "(lower_case_table_names=0); tables spelled in two cases are not found: set "
            "lower_case_table_names=1");
  // Only the value 0 gives a warning; other values, an empty or unreadable one included, give an
  // empty text.
  for (const char* v : {"1", "2", "", "x"}) EXPECT_EQ(TableNameCaseWarning("db1", v), "") << v;
}

// A name starts with an ASCII letter or an underscore and goes on with letters, digits and
// underscores. Quote characters, blanks, dots and accented letters are refused, and so is a name
// of 65 characters.
TEST(IsSafeSQLIdentifier, StrictPattern) {
  for (const char* ok : {"ent1", "kvr_global", "_x", "A9"})
    EXPECT_TRUE(IsSafeSQLIdentifier(ok)) << ok;
  for (const char* bad : {"", "1a", "a-b", "a b", "a.b", "a`", "a\"", "ñ", "a;"})
    EXPECT_FALSE(IsSafeSQLIdentifier(bad)) << bad;
  EXPECT_FALSE(IsSafeSQLIdentifier(std::string(65, 'a')));
}

// Latin-1 codes equal the first 256 Unicode code points, so a zero byte behind each character
// gives UTF-16LE: S becomes 53 00. The zeros are appended one by one because a string literal
// would end at the first of them.
std::string Utf16Le(const std::string& latin1) {
  std::string out = "\xFF\xFE";
  for (char c : latin1) {
    out += c;
    out += '\0';
  }
  return out;
}

TEST(ConnectionProperties, DbIniVariants) {
  testing::TempDir dir;
  struct IniCase {
    const char* what;
    std::string bytes;
    TKVRDBProviderName provider;
    std::string server, user, password, global;
    int port;
    bool monitor;
  };
  // Scrambled at run time with the key the loader is expected to use, so the case doesn't depend
  // on a fixed scrambled text.
  const std::string scrambled = ScrambleText("s3cret!", ScramblerSettings().DatabasePasswordKey);
  const std::vector<IniCase> cases = {
      {"plain MySQL",
       "[DatabaseConnection]\r\nProvider=MYSQL\r\nServer=db1\r\nUser=app\r\nPassword=pw1\r\nPort="
       "3307\r\n"
       "Monitor=on\r\n[GlobalDatabase]\r\nDatabase=glob\r\n",
       P::KVRMySQL, "db1", "app", "pw1", "glob", 3307, true},
      {"provider in any case, SQLite", "[DatabaseConnection]\nProvider=sqllite\nServer=/data\n",
       P::KVRSQLite, "/data", "", "", "", 5, false},
      {"unknown provider keeps the old one", "[DatabaseConnection]\nProvider=POSTGRES\n",
       P::KVROracle, "", "", "", "", 5, false},
      {"MSSQL, non-numeric port keeps the old port",
       "[DatabaseConnection]\nProvider=mssql\nPort=abc\nMonitor=OFF\n", P::KVRSQLServer, "", "", "",
       "", 5, false},
      {"PasswordEncrypt read when Password is empty",
       "[DatabaseConnection]\nProvider=MYSQL\nPassword=\nPasswordEncrypt=" + scrambled + "\n",
       P::KVRMySQL, "", "", "s3cret!", "", 5, false},
      {"Password wins over PasswordEncrypt",
       "[DatabaseConnection]\nPassword=clear\nPasswordEncrypt=" + scrambled + "\n", P::KVROracle,
       "", "", "clear", "", 5, false},
      {"UTF-8 byte-order mark", "\xEF\xBB\xBF[DatabaseConnection]\nServer=caf\xC3\xA9\n",
       P::KVROracle, "caf\xC3\xA9", "", "", "", 5, false},
      {"UTF-16LE byte-order mark", Utf16Le("[DatabaseConnection]\nServer=\xE9"), P::KVROracle,
       "\xC3\xA9", "", "", "", 5, false},
      {"code page without a mark", "[DatabaseConnection]\nServer=caf\xE9\n", P::KVROracle,
       "caf\xC3\xA9", "", "", "", 5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TKVRDBConnectionProperties p;
    // The starting values differ from the default provider, MySQL, so that a case where the file
    // gives no usable provider or port can show that the old value was kept.
    p.ProviderName = P::KVROracle;
    p.Port = 5;
    p.LoadINIFileParams(dir.Write("db.ini", c.bytes));
    EXPECT_EQ(p.ProviderName, c.provider);
    EXPECT_EQ(p.Server, c.server);
    EXPECT_EQ(p.UserName, c.user);
    EXPECT_EQ(p.Password, c.password);
    EXPECT_EQ(p.GlobalDatabase, c.global);
    EXPECT_EQ(p.Port, c.port);
    EXPECT_EQ(p.MonitorActive, c.monitor);
    // The Database entry of the section [GlobalDatabase] goes to GlobalDatabase; the entity
    // database is never set from the file.
    EXPECT_TRUE(p.Database.empty());
  }
  // A missing file is no error and leaves the settings as they were.
  TKVRDBConnectionProperties untouched;
  untouched.Server = "keep";
  untouched.LoadINIFileParams(dir.File("missing.ini"));
  EXPECT_EQ(untouched.Server, "keep");
  EXPECT_EQ(untouched.ProviderName, P::KVRMySQL);
}

// The attribute text holds equals signs, semicolons and braces of its own. The value has to be all
// that follows the first equals sign of its line.
TEST(ConnectionProperties, ODBCSettingsAreReadWhole) {
  testing::TempDir dir;
  TKVRDBConnectionProperties p;
  p.LoadINIFileParams(dir.Write(
      "db.ini",
      "[DatabaseConnection]\r\nProvider=MSSQL\r\nODBCDriver=ODBC Driver 18 for SQL Server\r\n"
      "ODBCAttributes=Encrypt=yes;TrustServerCertificate=no;APP={a=b;c}\r\n"));
  EXPECT_EQ(p.ProviderName, P::KVRSQLServer);
  EXPECT_EQ(p.ODBCDriver, "ODBC Driver 18 for SQL Server");
  EXPECT_EQ(p.ODBCAttributes, "Encrypt=yes;TrustServerCertificate=no;APP={a=b;c}");
}

TEST(Database0, AssignFromClaimsTakesWhatIsPresent) {
  TKVRDatabase0 db;
  db.SetCompanyId("keep");
  // Claims that are absent leave their value alone, as the kept company id shows, and a claim with
  // an unknown name is passed over.
  db.AssignFromClaims({{"EntityDatabase", "ent9"}, {"UserId", "u9"}, {"Other", "x"}});
  EXPECT_EQ(db.EntityDatabase(), "ent9");
  EXPECT_EQ(db.UserId(), "u9");
  EXPECT_EQ(db.CompanyId(), "keep");
  TKVRUserSesionParams p;
  // Set beforehand to show that Create also resets what it gets no argument for, so a name or
  // admin flag of an earlier session can't survive.
  p.User = "x";
  p.UserAdmin = true;
  p.Create("g", "e", "ei", "c", "u", "b", "sp");
  EXPECT_TRUE(p.User.empty());
  EXPECT_FALSE(p.UserAdmin);
  EXPECT_EQ(p.EntityDatabase, "e");
  p.Clear();
  EXPECT_TRUE(p.GlobalDatabase.empty());
}

// Without a dataset the answer is a status text and not an exception.
TEST(Database0, NothingToRunAnswersError) {
  TKVRDatabase0 db;
  EXPECT_EQ(db.OpenDataset(nullptr, "SELECT 1", "", "", "x"), "Error:");
  EXPECT_EQ(db.ExecuteQuery(nullptr, "SELECT 1"), "Error:");
  EXPECT_EQ(db.QueryLimitRows, 500);
  EXPECT_EQ(db.DBConnectionProperties.ProviderName, P::KVRMySQL);
}

TEST(Database0, MissingODBCDriverIsNamed) {
  for (auto provider : {P::KVRSQLServer, P::KVROracle}) {
    TKVRDatabase0 db;
    db.DBConnectionProperties.Create(provider, "dbhost", 1433, "sa", "topsecret", "", "", "glob",
                                     false);
    try {
      db.DBConnect();
      FAIL() << "connected without a driver";
    } catch (const EKVRDBError& e) {
      std::string msg = e.what();
      EXPECT_NE(msg.find(provider == P::KVRSQLServer ? "ODBC Driver 18 for SQL Server"
                                                     : "Oracle ODBC Driver"),
                std::string::npos)
          << msg;
      // The error text may be shown or logged, so the password must not be part of it.
      EXPECT_EQ(msg.find("topsecret"), std::string::npos);
    }
  }
}

TEST(Database0, InMemoryTableTakesTheFilterOnly) {
  TKVRDatabase0 db;
  TKVRMemTable t("mem");
  t.AddField("Name", TFieldType::ftString, 20);
  t.Open();
  for (const char* n : {"Ana", "beto", "BEA"}) {
    t.Append();
    t.FieldByName("Name").SetAsString(n);
    t.Post();
  }
  // For an in-memory table the SQL text is not run. The filter 'b*' compares the beginning without
  // regard to case, so beto and BEA stay and Ana goes.
  EXPECT_EQ(db.OpenDataset(&t, "ignored", "Name = 'b*'", "", "tag"), "OK");
  EXPECT_TRUE(t.Filtered());
  EXPECT_EQ(t.RecordCount(), 2);
  // An empty filter must clear the former one as well as switch filtering off, or a later
  // SetFiltered would bring the old rows back.
  EXPECT_EQ(db.OpenDataset(&t, "", "", "", "tag"), "OK");
  EXPECT_FALSE(t.Filtered());
  EXPECT_EQ(t.Filter(), "");
  EXPECT_EQ(t.RecordCount(), 3);
}

TEST(Database0, CopyIntoBlankFields) {
  // The two tables hold the same fields in opposite order, which shows that fields are paired by
  // name and not by position.
  TKVRMemTable src("src"), dst("dst"), other("other");
  src.AddField("A", TFieldType::ftString);
  src.AddField("B", TFieldType::ftString);
  dst.AddField("B", TFieldType::ftString);
  dst.AddField("A", TFieldType::ftString);
  other.AddField("Z", TFieldType::ftString);
  for (auto* t : {&src, &dst, &other}) t->Open();
  src.Append();
  src.FieldByName("A").SetAsString("a1");
  src.FieldByName("B").SetAsString("b1");
  src.Post();
  // The target stays in insert state during the copy, since a data field takes a value only in
  // edit or insert. B is already filled and keeps its text; only the blank A is copied.
  dst.Append();
  dst.FieldByName("B").SetAsString("kept");
  EXPECT_TRUE(TKVRDatabase0::CopyIntoBlankFields(src, dst));
  EXPECT_EQ(dst.FieldByName("A").AsString(), "a1");
  EXPECT_EQ(dst.FieldByName("B").AsString(), "kept");
  // With no field name in common nothing can be copied, and the answer is false.
  other.Append();
  EXPECT_FALSE(TKVRDatabase0::CopyIntoBlankFields(src, other));
}

}  // namespace
}  // namespace kvr
