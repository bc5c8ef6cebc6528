// The journal engine on a database (SQLite, then the test MariaDB): a
// template's journal with its lines, batch and number; the answers and the
// rows left by every edge of a template; the side and rounding of each
// line's amount; the templates refused before anything is written; a
// failure at each write leaving no journal without lines; the local ids.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "addons/realestate/addon_brendal_formFunctions.h"
#include "core/forms/KVRJournalTemplateSettings.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.Money.h"
#include "core/foundation/KVR.Streams.h"
#include "core/foundation/KVR.Zip.h"
#include "core/session/KVR.UserSession.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

using Rows = std::vector<std::string>;

// The parts of a template, put together by the tests. *currentid* takes the id passed to
// Genera_Poliza, and the alias [Fecha] supplies the journal's date and with it the month of the
// batch.
const std::string kQuery1 =
    "Asiento.Query1=SELECT [Id],[Tipo],[Fecha_escrituracion] AS [Fecha],[Precio_Contado] FROM "
    "*database*.[xx_inmuebles] WHERE [Id]='*currentid*'\r\n";
// Blank database names are accepted and stand for the session's own, but a blank company is
// refused, so the company is given here.
const std::string kHeader = "Asiento.SourceDataBase=\r\nAsiento.TargetDataBase=\r\nAsiento.Company=c1\r\n";
const std::string kJournal =
    "Asiento.1.Master.Description=Escritura dataset(ds01,Tipo)\r\n"
    "Asiento.1.Master.Type_Doc=ES\r\n"
    "Asiento.1.Master.Reference=dataset(ds01,Id)\r\n"
    "Asiento.2.Detail.Account=1105\r\nAsiento.2.Detail.Type=Debit\r\n"
    "Asiento.2.Detail.Amount=dataset(ds01,Precio_Contado)\r\n"
    "Asiento.2.Detail.Description=Cliente dataset(ds02,Nombre)\r\n"
    "Asiento.3.Detail.Account=4100\r\nAsiento.3.Detail.Type=Credit\r\n"
    "Asiento.3.Detail.Amount=dataset(ds01,Precio_Contado)\r\n";

std::string Section(int n, const std::string& body = kQuery1 + kHeader + kJournal) {
  return "[Asiento" + std::to_string(n) + "]\r\n" + body;
}

// Amounts are compared as money and not as text, because the same value can be written with a
// different number of decimals. An empty text counts as 0.
TKVRMoney4 M(const std::string& text) { return TKVRMoney4::Parse(text.empty() ? "0" : text); }

class JournalPostingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    JournalTemplateWaitMs() = 0;
    kit.Exec("INSERT INTO *database*.[legal_entities] ([Id],[Company],[Name],[GL_Ledger_Id]) VALUES "
             "('c1','c1','Empresa','L1'),('c2','c2','Otra','L2')");
    // Account 9999 exists only in c2, so a journal of c1 that names it finds no account.
    kit.Exec("INSERT INTO *database*.[gl_accounts] ([Id],[Company],[Account]) VALUES "
             "('a1105','c1','1105'),('a4100','c1','4100'),('x1105','c2','9999')");
    // Both dates lie in January 2021, so journals of p1 and p2 share the batch 202101-IN.
    kit.Exec("INSERT INTO *database*.[xx_inmuebles] ([Id],[Company],[Tipo],[Fecha_escrituracion],[Precio_Contado]) "
             "VALUES ('p1','c1','Casa','2021-01-07',1500.5),('p2','c1','Bodega','2021-01-20',80)");
  }
  // A new TfrmFunctions is made for each call, so nothing but the session and the database carries
  // over from one posting to the next.
  std::string Post(const std::string& text, const std::string& id = "p1") {
    TfrmFunctions f(kit.Session());
    return f.Genera_Poliza(text, id);
  }
  size_t Count(const std::string& table) { return kit.Rows("SELECT [Id] FROM *database*.[" + table + "]").size(); }
  testkit::TFormsTestKit kit;
};

TEST_F(JournalPostingTest, AJournalWithItsLinesBatchAndNumber) {
  const std::string withQuery2 = Section(
      1, kQuery1 + "Asiento.Query2=SELECT 'Ana' AS [Nombre] FROM *database*.[legal_entities] WHERE [Id]='c1'\r\n" +
             kHeader + kJournal);
  ASSERT_EQ(Post(withQuery2), "OK");
  EXPECT_EQ(kit.Rows("SELECT [Company],[Number],[Date],[Description],[Ledger],[Id_Batch],[Status],[Type_Doc],"
                     "[Reference],[Last_Edit_User],[Flag_3] FROM *database*.[gl_journals_master]"),
            Rows{"c1|1|2021-01-07|Escritura Casa|L1|202101-IN|0|ES|p1|u1|3"});
  // The join through Id_Journal shows that the lines hang on this very master and are not merely
  // present.
  const Rows lines = kit.Rows(
      "SELECT D.[Line],D.[Account],D.[Description],D.[Debit],D.[Credit],D.[DATE],D.[Flag_3],D.[Company] FROM "
      "*database*.[gl_journals_detail] D JOIN *database*.[gl_journals_master] M ON M.[Id]=D.[Id_Journal] "
      "ORDER BY D.[Line]");
  ASSERT_EQ(lines.size(), 2u);
  // The template's account 1105 is stored as the id a1105. Of the amount 1500.5 only "15" is
  // compared, so its number of decimals does not matter.
  EXPECT_EQ(lines[0].substr(0, 22), "1|a1105|Cliente Ana|15");
  EXPECT_EQ(lines[1].substr(0, 9), "2|a4100||");
  EXPECT_EQ(kit.Rows("SELECT [Id],[Company],[Month],[Year],[Description],[Status] FROM *database*.[gl_batches]"),
            Rows{"202101-IN|c1|01|2021|202101-IN|10"});
  // A second event of the month reuses the batch and takes the next number.
  ASSERT_EQ(Post(Section(1), "p2"), "OK");
  EXPECT_EQ(Count("gl_batches"), 1u);
  EXPECT_EQ(kit.Rows("SELECT [Number] FROM *database*.[gl_journals_master] ORDER BY [Number]"), (Rows{"1", "2"}));
  EXPECT_EQ(kit.Rows("SELECT [GL_Journal] FROM *database*.[next_numbers] WHERE [Company]='c1'"), Rows{"2"});
}

TEST_F(JournalPostingTest, AnswersAndRowsOfEachTemplate) {
  // A condition that is false for every row makes the query succeed with no rows, which is a
  // different case from a query that fails.
  const std::string noRows =
      "Asiento.Query1=SELECT [Id],[Fecha_escrituracion] AS [Fecha] FROM *database*.[xx_inmuebles] WHERE 1=0\r\n" +
      kHeader + kJournal;
  const std::string linesOnly = kQuery1 + kHeader +
                                "Asiento.2.Detail.Account=1105\r\nAsiento.2.Detail.Amount=1\r\n";
  // Only the keys and the section's name are lowered. The values stay as they are, so the expected
  // journal is the same as with the normal spelling.
  std::string lower = Section(1);
  for (const char* k : {"Asiento.Query1", "Asiento.Company", "Asiento.1.Master.Description", "Asiento.2.Detail.Account",
                        "Asiento.3.Detail.Account"}) {
    const std::string key = k;
    std::string low = key;
    // tolower takes the value of an unsigned char. Passing a negative char would be undefined.
    for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    lower.replace(lower.find(key), key.size(), low);
  }
  lower.replace(lower.find("[Asiento1]"), 10, "[asiento1]");
  // Reading stops at the first missing section, so sections 1 and 3 give one journal. A second
  // section without rows changes the answer but leaves the first journal in place. Lines without a
  // master write nothing, yet the counter still moves to 1. In the last case section 1 brings two
  // masters with three lines and section 2 one master with two, hence 3, 5 and counter 2.
  struct Case {
    const char* what;
    std::string text, id, answer;
    size_t masters, lines;
    const char* counter;  // GL_Journal afterwards, "" for no row
  } cases[] = {
      {"empty template", "", "p1", "Error desconocido", 0, 0, ""},
      {"no Query1 in section 1", Section(2), "p1", "Error desconocido", 0, 0, ""},
      {"no row for the record", Section(1), "nope", "Asiento.Query1 sin Registros", 0, 0, ""},
      {"section 2 without rows", Section(1) + Section(2, noRows), "p1", "Asiento.Query1 sin Registros", 1, 2, "1"},
      {"sections 1 and 3", Section(1) + Section(3), "p1", "OK", 1, 2, "1"},
      {"keys in lower case", lower, "p1", "OK", 1, 2, "1"},
      {"Query2 failing", Section(1, kQuery1 + "Asiento.Query2=SELECT [Nope] FROM *database*.[nope]\r\n" + kHeader +
                                       kJournal),
       "p1", "OK", 1, 2, "1"},
      {"lines without a master", Section(1, linesOnly), "p1", "Error desconocido", 0, 0, "1"},
      {"two masters, two sections",
       Section(1, kQuery1 + kHeader + kJournal +
                      "Asiento.4.Master.Description=Otra\r\nAsiento.5.Detail.Account=1105\r\nAsiento.5.Detail.Amount=1\r\n") +
           Section(2),
       "p1", "OK", 3, 5, "2"},
  };
  // The counter's table is emptied as well, so each case starts at number 1, and "" can tell that
  // no number was taken.
  for (const auto& c : cases) {
    for (const char* t : {"gl_journals_master", "gl_journals_detail", "gl_batches", "next_numbers"})
      kit.Exec(std::string("DELETE FROM *database*.[") + t + "]");
    EXPECT_EQ(Post(c.text, c.id), c.answer) << c.what;
    EXPECT_EQ(Count("gl_journals_master"), c.masters) << c.what;
    EXPECT_EQ(Count("gl_journals_detail"), c.lines) << c.what;
    const Rows counter = kit.Rows("SELECT [GL_Journal] FROM *database*.[next_numbers] WHERE [Company]='c1'");
    EXPECT_EQ(counter.empty() ? std::string() : counter[0], c.counter) << c.what;
  }
  // The journals of one section share their number; the next section the next.
  EXPECT_EQ(kit.Rows("SELECT [Number] FROM *database*.[gl_journals_master] ORDER BY [Number]"),
            (Rows{"1", "1", "2"}));
}

TEST_F(JournalPostingTest, SideAccountAndRoundingOfEachLine) {
  // The type is matched without regard to case, so "debit" and "DEBIT" both go to the debit side,
  // while "Debe" is not recognised and goes to credit. An expression such as 1+1 is evaluated, and
  // the malformed 2+* counts as 0.
  const std::string body = kQuery1 + kHeader + "Asiento.1.Master.Description=Montos\r\n" +
                           "Asiento.2.Detail.Account=1105\r\nAsiento.2.Detail.Type=debit\r\nAsiento.2.Detail.Amount=2.125\r\n"
                           "Asiento.3.Detail.Account=1105\r\nAsiento.3.Detail.Type=DEBIT\r\nAsiento.3.Detail.Amount=2.375\r\n"
                           "Asiento.4.Detail.Account=9999\r\nAsiento.4.Detail.Type=Debe\r\nAsiento.4.Detail.Amount=1+1\r\n"
                           "Asiento.5.Detail.Account=4100\r\nAsiento.5.Detail.Amount=2+*\r\n"
                           "Asiento.6.Detail.Account=4100\r\nAsiento.6.Detail.Type=Credit\r\n"
                           "Asiento.6.Detail.Amount=dataset(ds01,Precio_Contado)/2\r\n";
  ASSERT_EQ(Post(Section(1, body)), "OK");
  const Rows rows = kit.Rows("SELECT [Line],[Account],[Debit],[Credit] FROM *database*.[gl_journals_detail] ORDER BY [Line]");
  // A half is rounded to the even cent: 2.125 becomes 2.12 and 2.375 becomes 2.38. The line on
  // 9999 is still written, with a blank account. The last amount is 1500.5/2 = 750.25.
  struct Line {
    const char *account, *debit, *credit;
  } expected[] = {{"a1105", "2.12", "0"}, {"a1105", "2.38", "0"}, {"", "0", "2"}, {"a4100", "0", "0"},
                  {"a4100", "0", "750.25"}};
  // The loop below indexes the expected lines by row, so the count has to be right before it runs.
  ASSERT_EQ(rows.size(), 5u);
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string& r = rows[i];
    // The three bars split a row such as "1|a1105|2.12|0" into line, account, debit and credit.
    const size_t a = r.find('|'), b = r.find('|', a + 1), c = r.find('|', b + 1);
    EXPECT_EQ(r.substr(a + 1, b - a - 1), expected[i].account) << r;
    EXPECT_EQ(M(r.substr(b + 1, c - b - 1)), M(expected[i].debit)) << r;
    EXPECT_EQ(M(r.substr(c + 1)), M(expected[i].credit)) << r;
  }
}

TEST_F(JournalPostingTest, ATemplateNamingAnotherDatabaseCompanyOrStatementWritesNothing) {
  // The header is left out so that each case can bring its own database and company lines.
  const std::string own = kQuery1 + kJournal;
  // Refused are a source or target database that is not the session's, a company that does not
  // exist or is blank, a second statement after the first, and a query that is no SELECT.
  const std::string cases[] = {
      Section(1, own + "Asiento.SourceDataBase=otra\r\nAsiento.Company=c1\r\n"),
      Section(1, own + "Asiento.TargetDataBase=mysql\r\nAsiento.Company=c1\r\n"),
      Section(1, own + "Asiento.Company=c9\r\n"),
      Section(1, own + "Asiento.Company=\r\n"),
      // Refused as a whole: its first section writes nothing either.
      Section(1) + Section(2, own + "Asiento.Company=c9\r\n"),
      Section(1, "Asiento.Query1=SELECT [Id],[Fecha_escrituracion] AS [Fecha] FROM *database*.[xx_inmuebles]; "
                 "DELETE FROM *database*.[gl_accounts]\r\n" + kHeader + kJournal),
      Section(1, kQuery1 + "Asiento.Query2=UPDATE *database*.[gl_accounts] SET [Account]='x'\r\n" + kHeader + kJournal),
  };
  for (const std::string& text : cases) {
    EXPECT_EQ(Post(text), kRefusedTemplate) << text;
    // The sum covers the counter too: a refused template must not even use up a number.
    EXPECT_EQ(Count("gl_journals_master") + Count("gl_journals_detail") + Count("gl_batches") + Count("next_numbers"),
              0u)
        << text;
  }
  // The three seeded accounts are still there, so the DELETE placed behind the first query was not
  // run.
  EXPECT_EQ(Count("gl_accounts"), 3u);
  // The company of the session's entity database other than the session's own is allowed.
  const std::string c2 = kQuery1 + "Asiento.Company=c2\r\nAsiento.TargetDataBase=" + kit.Session().EntityDatabase() +
                         "\r\n" + kJournal;
  EXPECT_EQ(Post(Section(1, c2)), "OK");
  EXPECT_EQ(kit.Rows("SELECT [Company],[Ledger] FROM *database*.[gl_journals_master]"), Rows{"c2|L2"});
}

TEST_F(JournalPostingTest, AFailureAtAnyWriteLeavesNoJournalWithoutLines) {
  // Two sections give two journals, so a failure can also fall between them, with the first one
  // complete and the second one missing.
  const std::string text = Section(1) + Section(2);
  int refused = 0;
  // The failure moves on by one write each time. When nth lies beyond the last write nothing
  // breaks, and the run must then answer OK.
  for (int nth = 1; nth <= 12; ++nth) {
    for (const char* t : {"gl_journals_master", "gl_journals_detail", "gl_batches", "next_numbers"})
      kit.Exec(std::string("DELETE FROM *database*.[") + t + "]");
    testkit::TFormsTestKit::FailNthWrite(kit.Session(), nth);
    const std::string answer = Post(text);
    // A failure that was not reached is still armed and would otherwise hit a later statement on
    // this session.
    testkit::TFormsTestKit::ClearFailure(kit.Session());
    if (answer != "OK") ++refused;
    // This finds each master that does not have exactly its two lines.
    EXPECT_EQ(kit.Rows("SELECT M.[Id] FROM *database*.[gl_journals_master] M WHERE (SELECT COUNT(*) FROM "
                       "*database*.[gl_journals_detail] D WHERE D.[Id_Journal]=M.[Id])<>2")
                  .size(),
              0u)
        << nth;
    // The comparison of totals also catches lines left without a master, which the query above
    // cannot see.
    EXPECT_EQ(Count("gl_journals_detail"), 2 * Count("gl_journals_master")) << nth;
    // The journals before the failure stay; a run that answers OK wrote both.
    EXPECT_EQ(Count("gl_journals_master") == 2u, answer == "OK") << nth << ": " << answer;
  }
  // Without this the test would pass even if no failure ever took effect.
  EXPECT_GE(refused, 4);
}

TEST_F(JournalPostingTest, TheDocumentVariantBooksEveryRowAndTellsAnUnbalancedJournal) {
  kit.Server.ConfigDirectory = kit.TempDir() + "/";
  // The file stream is a temporary that is destroyed at the end of the statement, so the template
  // is written out and closed before it is read.
  const auto templateFile = [&](const std::string& credit) {
    std::ofstream(kit.TempDir() + "/documentos.ini")
        << "[Asiento1]\r\nAsiento.Query1=SELECT [Id],[Company],'SI' AS [Type_code],[Fecha_escrituracion] AS [Fecha],"
           "[Precio_Contado] FROM *database*.[xx_inmuebles] WHERE [Company]='c1' ORDER BY [Id]\r\n"
           "Asiento.1.Master.Description=Documentos\r\nAsiento.1.Master.Date=dataset(ds01,Fecha)\r\n"
           "Asiento.1.Master.User_Field1=dataset(ds01,Id)\r\n"
           "Asiento.2.Detail.Account=1105\r\nAsiento.2.Detail.Type=Debit\r\n"
           "Asiento.2.Detail.Amount=dataset(ds01,Precio_Contado)\r\n"
           "Asiento.3.Detail.Account=CTA-X\r\nAsiento.3.Detail.Amount="
        << credit << "\r\n";
  };
  // Both rows of c1 go into one journal, two lines each. With a credit of 1 per row the debits are
  // 1500.5 + 80 = 1580.5 against 2, so the answer changes, but the journal and its four lines
  // remain. A file name with a directory in it, or an empty one, is refused before anything is
  // written.
  struct Case {
    const char *file, *credit, *answer;
    size_t masters, lines;
  } cases[] = {
      {"documentos.ini", "dataset(ds01,Precio_Contado)", "OK", 1, 4},
      {"documentos.ini", "1", "No cuadra la póliza", 1, 4},
      {"../documentos.ini", "1", "Error: archivo de plantilla no permitido", 0, 0},
      {"sub/documentos.ini", "1", "Error: archivo de plantilla no permitido", 0, 0},
      {"", "1", "Error: archivo de plantilla no permitido", 0, 0},
  };
  for (const auto& c : cases) {
    // This variant numbers its journals from gr_next_numbers, not from next_numbers as
    // Genera_Poliza does.
    for (const char* t : {"gl_journals_master", "gl_journals_detail", "gl_batches", "gr_next_numbers"})
      kit.Exec(std::string("DELETE FROM *database*.[") + t + "]");
    templateFile(c.credit);
    DocumentJournalTemplateFile() = c.file;
    TfrmFunctions f(kit.Session());
    // The text passed in has no effect here: the template comes from the configured file.
    EXPECT_EQ(f.Post_Journals("ignored", "p1"), c.answer) << c.file << " " << c.credit;
    EXPECT_EQ(Count("gl_journals_master"), c.masters) << c.file;
    EXPECT_EQ(Count("gl_journals_detail"), c.lines) << c.file;
  }
  // A balanced run, again, to read its rows.
  templateFile("dataset(ds01,Precio_Contado)");
  DocumentJournalTemplateFile() = "documentos.ini";
  TfrmFunctions f(kit.Session());
  ASSERT_EQ(f.Post_Journals("", "p1"), "OK");
  // The file name is a setting of the whole process, so it is cleared for the tests that follow.
  DocumentJournalTemplateFile().clear();
  // The master takes its values from the first row, p1: its date, its id in User_Field1 and the
  // type code SI in the batch's id. Status 10 and flag 7 set it apart from a journal of
  // Genera_Poliza, which has 0 and 3.
  EXPECT_EQ(kit.Rows("SELECT [Company],[Number],[Date],[Status],[Flag_3],[Id_Batch],[User_Field1] FROM "
                     "*database*.[gl_journals_master]"),
            Rows{"c1|1|2021-01-07|10|7|202101-SI|p1"});
  // Lines are numbered on across the rows, from 1 to 4. CTA-X is not among the accounts and is
  // kept as written, where 1105 becomes a1105. Contact, item and project that the template does
  // not give are stored as "#".
  EXPECT_EQ(kit.Rows("SELECT [Line],[Account],[Contact],[Item],[Project],[Flag_3] FROM *database*.[gl_journals_detail] "
                     "ORDER BY [Line]"),
            (Rows{"1|a1105|#|#|#|7", "2|CTA-X|#|#|#|7", "3|a1105|#|#|#|7", "4|CTA-X|#|#|#|7"}));
  EXPECT_EQ(kit.Rows("SELECT [GL_Journal] FROM *database*.[gr_next_numbers] WHERE [Company]='c1'"), Rows{"1"});
}

// The archive is built in memory with a single entry, and its bytes are returned in a string that
// may contain zeros.
std::string Zip(const std::string& name, const std::string& text) {
  TKVRMemoryStream source(text), zip;
  AddStreamToZip(source, name, zip);
  return zip.Data();
}

class ReporterTest : public JournalPostingTest {
 protected:
  // Stores a report with its zipped template and one or two queries. The number goes up before an
  // empty query is skipped, so each query keeps the name that matches its place, ds01 or ds02.
  void Report(const std::string& id, const std::string& archive, const std::string& ds01,
              const std::string& ds02 = "") {
    TKVRQuery q("kit");
    ASSERT_EQ(kit.Session().ExecuteQuery(&q, "INSERT INTO *database*.[reports] ([Id],[Company],[Template]) VALUES (?,?,?)",
                                         {id, "c1", TKVRValue::Text(archive)}),
              "OK");
    int n = 0;
    for (const std::string& sql : {ds01, ds02}) {
      ++n;
      if (sql.empty()) continue;
      ASSERT_EQ(kit.Session().ExecuteQuery(&q,
                                           "INSERT INTO *database*.[reports_config] ([Id],[Id_Report],[Item],[Type],"
                                           "[SQL_Text]) VALUES (?,?,?,'Query',?)",
                                           {id + std::to_string(n), id, "ds0" + std::to_string(n), sql}),
                "OK");
    }
  }
  // Reporter returns "" whether the report was made or refused; the outcome is in the form's
  // members. Alert and file name are copied out because the form ends with this call.
  std::string Run(const std::string& id) {
    TfrmFunctions f(kit.Session());
    EXPECT_EQ(f.Reporter(id, "p1"), "");
    alert = f.ReportAlert;
    name = f.ReportFileName;
    return f.ReportContent;
  }
  std::string alert, name;
};

TEST_F(ReporterTest, BlocksOfRowsAndOfXmlDetails) {
  // Only p1 gets the XML, with two Concepto elements, so the detail block has two amounts to
  // repeat over.
  kit.Exec("UPDATE *database*.[xx_inmuebles] SET [Observaciones]='<cfdi:Comprobante xmlns:cfdi=\"x\"><cfdi:Conceptos>"
           "<cfdi:Concepto Importe=\"100.00\"/><cfdi:Concepto Importe=\"200.00\"/></cfdi:Conceptos></cfdi:Comprobante>' "
           "WHERE [Id]='p1'");
  const std::string rows = "SELECT [Id],[Tipo],[Observaciones] FROM *database*.[xx_inmuebles] WHERE [Company]='c1' ORDER BY [Id]";
  const std::string none = "SELECT [Id] FROM *database*.[xx_inmuebles] WHERE 1=0";
  const std::string one = "SELECT [Id],[Observaciones] FROM *database*.[xx_inmuebles] WHERE [Id]='*currentid*'";
  // A block begins after its begin line and runs through its end line, so the begin marker appears
  // once and the end marker once per row. Without rows the block is written once with blank
  // values, and outside a block dataset(...) stays as text. Each line ends in CR LF, the last one
  // too. The extension comes from the zip entry, in lower case and without odd characters: "r.x$1"
  // gives ".x1".
  struct Case {
    const char* what;
    std::string entry, text, ds01, expected, extension;
  } cases[] = {
      {"no markers", "plano.TXT", "a *begin value*x*end value*\nb dataset(ds01,Id)", rows,
       "a x\r\nb dataset(ds01,Id)\r\n", ".txt"},
      {"a block per row", "r.Xml",
       "<r>\n<!-- begin dataset ds01 -->\n<i n=\"dataset(ds01,Id)\" t=\"dataset(ds01,Tipo)\"/>\n<!-- end dataset ds01 -->\n</r>",
       rows,
       "<r>\r\n<!-- begin dataset ds01 -->\r\n<i n=\"p1\" t=\"Casa\"/>\r\n<!-- end dataset ds01 -->\r\n"
       "<i n=\"p2\" t=\"Bodega\"/>\r\n<!-- end dataset ds01 -->\r\n</r>\r\n",
       ".xml"},
      {"no rows: once", "r.xml", "<!-- begin dataset ds01 -->\n[dataset(ds01,Id)]\n<!-- end dataset ds01 -->", none,
       "<!-- begin dataset ds01 -->\r\n[]\r\n<!-- end dataset ds01 -->\r\n", ".xml"},
      {"a name at the line's end starts no block", "r.x$1", "begin dataset ds01\ndataset(ds01,Id)", rows,
       "begin dataset ds01\r\ndataset(ds01,Id)\r\n", ".x1"},
      {"the XML details", "r.xml",
       "<!-- begin dataset ds01 -->\n<!-- begin xml 01 -->\n"
       "<c i=\"readxml(dataset(ds01,Observaciones),cfdi:Comprobante.cfdi:Conceptos.cfdi:Concepto[*index*].Importe)\"/>\n"
       "<!-- end xml 01 -->\n<!-- end dataset ds01 -->",
       one,
       "<!-- begin dataset ds01 -->\r\n<!-- begin xml 01 -->\r\n<c i=\"100.00\"/>\r\n<c i=\"200.00\"/>\r\n"
       "<!-- end xml 01 -->\r\n<!-- end dataset ds01 -->\r\n",
       ".xml"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string id = "r" + std::to_string(++n);
    Report(id, Zip(c.entry, c.text), c.ds01);
    EXPECT_EQ(Run(id), c.expected) << c.what;
    EXPECT_EQ(alert, "") << c.what;
    // The file name is ten characters followed by the extension. The ten change from run to run,
    // so only their number is checked.
    EXPECT_EQ(name.size(), 10 + c.extension.size()) << c.what;
    EXPECT_EQ(name.substr(10), c.extension) << c.what;
  }
}

TEST_F(ReporterTest, ArchivesAndQueriesRefused) {
  // Inflated far beyond the template's cap from a few kilobytes.
  const std::string bomb = Zip("r.xml", std::string(40u << 20, '0'));
  // The archive itself must be small, so that its refusal can only come from the inflated size.
  ASSERT_LT(bomb.size(), 1u << 20);
  Report("bomb", bomb, "SELECT [Id] FROM *database*.[xx_inmuebles]");
  Report("empty", "", "SELECT [Id] FROM *database*.[xx_inmuebles]");
  Report("text", "no es zip", "SELECT [Id] FROM *database*.[xx_inmuebles]");
  Report("bad", Zip("r.xml", "x"), "SELECT [Nope] FROM *database*.[nope]");
  Report("write", Zip("r.xml", "x"), "DELETE FROM *database*.[xx_inmuebles]");
  // The first alert stands for a template that cannot be read, including a report that does not
  // exist. The second stands for a first query that gives no dataset, either because it fails or
  // because it is no SELECT.
  struct Case {
    const char *id, *alert;
  } cases[] = {{"bomb", "Archivo erróneo"},
               {"empty", "Archivo erróneo"},
               {"text", "Archivo erróneo"},
               {"missing", "Archivo erróneo"},
               {"bad", "Se necesita al menos el dataset 01 para poder ejecutar el reporte"},
               {"write", "Se necesita al menos el dataset 01 para poder ejecutar el reporte"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.id), "") << c.id;
    EXPECT_EQ(alert, c.alert) << c.id;
    EXPECT_EQ(name, "") << c.id;
  }
  // Both properties are still there, so the DELETE stored as a query was not run.
  EXPECT_EQ(Count("xx_inmuebles"), 2u);
}

TEST_F(JournalPostingTest, TheHiddenTestButtons) {
  TfrmFunctions f(kit.Session());
  // Products come before sums, so 2+3*4 is 14. A malformed expression shows 0, and 10/4 keeps its
  // fraction.
  for (const auto& [text, shown] : {std::pair{"2+3*4", "14"}, std::pair{"2+*", "0"}, std::pair{"10/4", "2.5"}}) {
    f.ediValores = text;
    f.PruebaClick();
    EXPECT_EQ(f.edisaldo, shown) << text;
  }
  // The button takes the record from this shared setting and the template from Memo. It is cleared
  // right after the click, so later tests do not post for p2.
  RealEstateTestMovementId() = "p2";
  f.Memo = Section(1);
  f.btnRegistraCobrosClick();
  RealEstateTestMovementId().clear();
  EXPECT_EQ(f.RegistraCobrosAnswer, "OK");
  EXPECT_EQ(kit.Rows("SELECT [Description] FROM *database*.[gl_journals_master]"), Rows{"Escritura Bodega"});
}

// An id counts its seconds from 915100000, so what is left here is 0x1ABCDEF0. The id shows the
// first seven of these eight digits, 1ABCDEF, followed by a counter of three decimal digits.
long long FixedClock() { return 915100000LL + 0x1ABCDEF0LL; }

TEST_F(JournalPostingTest, LocalIds) {
  TfrmFunctions f(kit.Session());
  f.ClockSeconds = &FixedClock;
  EXPECT_EQ(f.Create_Id_local(), "1ABCDEF001");
  // The first call gave 001 and these 997 calls give 002 to 998, so the next is 999. After that
  // the counter goes back to 001 and not to 000, and with the clock standing still the first id
  // comes again.
  for (int i = 2; i < 999; ++i) f.Create_Id_local();
  EXPECT_EQ(f.Create_Id_local(), "1ABCDEF999");
  EXPECT_EQ(f.Create_Id_local(), "1ABCDEF001");
  std::set<std::string> ids;
  std::string last;
  // The clock of f is still fixed and 2000 is more than the 999 values of the counter, so plain
  // ids would repeat. The tested variant must give a new one each time all the same.
  for (int i = 0; i < 2000; ++i) {
    const std::string id = f.Create_Id_local_Tested();
    EXPECT_NE(id, last);
    EXPECT_EQ(id.size(), 10u);
    last = id;
    ids.insert(id);
  }
  // Two instances at once never collide either.
  TfrmFunctions g(kit.Session());
  for (int i = 0; i < 2000; ++i) ids.insert(g.Create_Id_local_Tested());
  // Both instances together made 2 × 2000 ids, and a single repetition would leave the set
  // smaller.
  EXPECT_EQ(ids.size(), 4000u);
}

}  // namespace
}  // namespace kvr
