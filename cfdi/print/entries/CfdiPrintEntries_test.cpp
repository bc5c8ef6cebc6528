// The printing entries on a signed-in session (SQLite, or the test MariaDB
// with KVR_TEST_PROVIDER=MYSQL): the template choice of both entries, the
// SAT descriptions of the source text, every reference document and
// retention certificate printed with the default templates, checked in its
// PDF, and the demo company printing a certificate out of the box.
#include "cfdi/print/entries/CfdiPrintEntries.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "cfdi/complements/cfdi.XsltTestSupport.h"
#include "cfdi/model/cfdi.Main.h"
#include "cfdi/model/cfdi.XmlText.h"
#include "cfdi/print/CfdiPrintTestSupport.h"
#include "cfdi/print/CfdiQRContent.h"
#include "cfdi/print/cfdi.Pdf.Cfdi2PDF_Flexcel.h"
#include "cfdi/print/cfdi.Pdf.ReportFrame.h"
#include "cfdi/print/numwords/NumWords.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/foundation/KVR.JWT.h"
#include "core/data/KVR.Schema.h"
#include "core/session/KVR.ServerController.h"
#include "core/foundation/KVR.Streams.h"
#include "core/session/KVR.UserSession.h"
#include "core/foundation/KVR.Zip.h"
#include "core/report/Pictures.h"
#include "core/report/XlsxFile.h"
#include "tests/DBTestBackend.h"

namespace kvr {
namespace {

namespace ct = kvr::cfdi::testing;

// The session's token and the legal_entities row must agree on this id; a row under another id
// counts as no company.
const char* kCompany = "cmp0000001";

// The entries take the first file of the archive, so its name does not matter. Empty bytes give a
// valid zip whose only entry has size 0, which is a case of its own in the tests.
std::string Zip(const std::string& bytes, const std::string& entry = "template.xlsx") {
  TKVRMemoryStream src(bytes), zip;
  AddStreamToZip(src, entry, zip);
  return zip.Data();
}

// A template that names itself and shows the total and the report's dataset.
std::string MarkedTemplate(const std::string& mark) {
  // For a document with total 7 and no dataset, the mark "CFDI" is printed as "CFDI 7" in A1 and
  // "ds:" in A2, which Mark joins into "CFDI 7|ds:".
  kvr::report::Workbook wb;
  wb.AddSheet("T");
  wb.sheets[0].SetString(0, 0, mark + " <#datasetComprobante.Total>");
  wb.sheets[0].SetString(1, 0, "ds:<#dataset1.x>");
  auto b = kvr::report::WriteXlsx(wb);
  return std::string(b.begin(), b.end());
}

// One signed-in session over a global and an entity database with the
// schema, shared by the tests of the program.
struct Shared {
  // Members are destroyed in reverse order: first the session, then the server it points to, and
  // the directory last.
  testing::TempDir dir;
  TKVRServerController server;
  TKVRUserSession session;
  std::string global, entity, why;
  std::vector<std::string> created;
  // Set as the last step of the constructor. While it is false, SetUp does not run the tests and
  // the destructor drops nothing.
  bool ok = false;

  Shared() {
    auto& db = session.KVRDatabase();
    // No usable backend is a reason to skip, kept in why. Once one is configured, a connection
    // that fails throws instead, so it cannot pass as a skip.
    if (!testing::TestConnectionProperties(db.DBConnectionProperties, dir, why)) return;
    if (!db.DBConnect()) throw std::runtime_error("no database connection");
    // Generated names keep this program's databases apart from others on the same MariaDB server.
    global = testing::UniqueDatabaseName("kvrprtg");
    entity = testing::UniqueDatabaseName("kvrprte");
    for (auto& n : {global, entity}) {
      db.DBConnection()->Driver()->CreateDatabase(n);
      created.push_back(n);
    }
    const std::string schema = ct::Env("KVR_SOURCE_DIR", ".") + "/db";
    db.DatabaseParams.Create(global, entity, "ent0000001", kCompany, "usr0000001", "bun0000001",
                             "sp");
    ApplySchema(db, TKVRSchemaKind::Global, global, schema);
    ApplySchema(db, TKVRSchemaKind::Entity, entity, schema);
    // The token names the entity database, so it can only be built once that generated name is
    // known.
    const std::string token =
        KVRJWTSignHS256(std::string("{\"User\":\"ana\",\"UserId\":\"usr0000001\",\"EntityId\":"
                                    "\"ent0000001\",\"EntityDatabase\":\"") +
                            entity + "\",\"CompanyId\":\"" + kCompany +
                            "\",\"BusinessUnitId\":\"bun0000001\",\"UserLanguage\":\"sp\"}",
                        "k");
    session.SetGlobalDatabase(global);
    if (!session.SetJWTToken(token)) throw std::runtime_error("token refused");
    session.KVRServerController = &server;
    server.TempDirectory = dir.Dir();
    // The slash at the end is needed, since the entry appends the archive's name directly. The
    // folder is separate from the printouts so that SetUp can empty it without touching anything
    // else.
    server.GlobalFilesDirectory = dir.Dir() + "files/";
    std::filesystem::create_directories(server.GlobalFilesDirectory);
    server.CfdiTemplatesDirectory = ct::Env("KVR_BINARY_DIR", ".") + "/program/cfdi-templates/";
    ok = true;
  }
  ~Shared() {
    // Runs before the members are destroyed, so the session's connection is still there to drop
    // the databases.
    if (!testing::TestOnMySQL() || !ok) return;
    for (auto& n : created)
      session.KVRDatabase().DBConnection()->Execute("DROP DATABASE IF EXISTS `" + n + "`", {});
  }
};

class EntriesTest : public ::testing::Test {
 protected:
  // One Shared serves the whole suite because creating two databases with their schema is too much
  // work for each test. Tests must therefore put back what they change on the server object.
  static Shared* shared;
  static void SetUpTestSuite() { shared = new Shared(); }
  static void TearDownTestSuite() {
    delete shared;
    shared = nullptr;
  }
  void SetUp() override {
    if (!shared->ok) {
      // With KVR_REQUIRE_MARIADB=1 a missing backend fails the test instead of skipping it, so a
      // run that is meant to cover MariaDB cannot succeed without it.
      if (testing::EnvOr("KVR_REQUIRE_MARIADB") == "1") FAIL() << shared->why;
      GTEST_SKIP() << shared->why;
    }
    // Each test starts without reports, datasets and archives, and with a company that joins no
    // template; leftovers of the test before could otherwise win in the template search.
    for (auto t : {"reports", "reports_config", "legal_entities"})
      Exec(std::string("DELETE FROM *database*.[") + t + "]");
    for (auto& f : std::filesystem::directory_iterator(shared->server.GlobalFilesDirectory))
      std::filesystem::remove(f);
    Company({});
  }
  TKVRUserSession& S() { return shared->session; }
  // ASSERT_EQ returns from the helper only, not from the test that called it, and it compiles only
  // in a function that returns void. The same holds for Company, Report and Dataset.
  void Exec(const std::string& sql) {
    TKVRQuery q("exec");
    ASSERT_EQ(S().ExecuteQuery(&q, sql), "OK") << sql;
  }
  // The company row with a logo and, by column, the reports it joins.
  void Company(const std::map<std::string, std::string>& reports,
               const std::string& id = kCompany) {
    // Replaces the row instead of changing it, so reports joined by an earlier call are gone and
    // the table holds one company.
    Exec("DELETE FROM *database*.[legal_entities]");
    TKVRQuery q("legal_entities");
    // The id "-" matches no row: the query opens empty but with the table's columns, and Append
    // and Post then insert the new row. Report and Dataset work the same way.
    ASSERT_EQ(
        S().OpenDataset(&q, "SELECT * FROM *database*.[legal_entities] WHERE [Id]='*currentid*'",
                        "", "-", "t"),
        "OK");
    q.Append();
    q.FieldByName("Id").SetAsString(id);
    q.FieldByName("Name").SetAsString("Empresa Demo SA de CV");
    // The PNG goes in as a text value holding raw bytes, the way Print reads the logo back, with
    // AsString.
    q.FieldByName("Logo").SetValue(TKVRValue::Text(ct::TestLogoPng()));
    // Columns that are not named stay unset, so the left join of the entry finds no report for
    // them.
    for (auto& [col, report] : reports) q.FieldByName(col).SetAsString(report);
    q.Post();
  }
  void Report(const std::string& id, const std::string& type, const std::string& templateZip,
              const std::string& alias = "", const std::string& form = "") {
    TKVRQuery q("reports");
    ASSERT_EQ(S().OpenDataset(&q, "SELECT * FROM *database*.[reports] WHERE [Id]='*currentid*'", "",
                              "-", "t"),
              "OK");
    q.Append();
    q.FieldByName("Id").SetAsString(id);
    q.FieldByName("Company").SetAsString(kCompany);
    q.FieldByName("Title").SetAsString("t" + id);
    // An empty type leaves the column unset, which the entry takes as the classic engine; only
    // "Flex6xlsx" and "Flex6pdf" select the other one.
    if (!type.empty()) q.FieldByName("Type").SetAsString(type);
    q.FieldByName("Template").SetValue(TKVRValue::Text(templateZip));
    // The alias is found only when Form is 'frmLegalEntitiesEdit'; a report joined by a company
    // column needs neither of the two.
    q.FieldByName("Alias").SetAsString(alias);
    q.FieldByName("Form").SetAsString(form);
    q.Post();
  }
  void Dataset(const std::string& report, const std::string& sql) {
    TKVRQuery q("reports_config");
    ASSERT_EQ(
        S().OpenDataset(&q, "SELECT * FROM *database*.[reports_config] WHERE [Id]='*currentid*'",
                        "", "-", "t"),
        "OK");
    q.Append();
    q.FieldByName("Id").SetAsString("rc" + report);
    q.FieldByName("Id_Report").SetAsString(report);
    // The entry looks for exactly Type 'Query' and Item 'ds01' under the report's id; a row with
    // other values would be ignored.
    q.FieldByName("Item").SetAsString("ds01");
    q.FieldByName("Type").SetAsString("Query");
    q.FieldByName("SQL_Text").SetAsString(sql);
    q.Post();
  }
  std::string Base(const std::string& name) { return shared->dir.Dir() + name; }
  // What the printout's workbook shows in A1 (the template's mark).
  std::string Mark(const std::string& base) {
    // The file is named ".xls" but holds xlsx content, so the xlsx reader opens it. The result is
    // A1, "|" and A2.
    auto wb = kvr::report::ReadXlsxFile(base + ".xls");
    return wb.DisplayText(wb.sheets[0], 0, 0) + "|" + wb.DisplayText(wb.sheets[0], 1, 0);
  }
};
Shared* EntriesTest::shared = nullptr;

std::string Sample(const std::string& rel) {
  return ct::ReadFile(ct::ReferenceDir() + "/samples/" + rel);
}

// The smallest 3.3 receipt the test needs: a type and the total 7 that the templates show. The
// type goes in unchecked, so unknown letters can be tried too.
std::string Cfdi33Typed(const std::string& type) {
  return R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" Version="3.3" Total="7" TipoDeComprobante=")" +
         type +
         R"("><cfdi:Emisor Rfc="AAA010101AAA"/><cfdi:Receptor Rfc="XAXX010101000"/></cfdi:Comprobante>)";
}
// Version 3.2 spells its attributes in lower case and gives the type as a word, such as "ingreso"
// instead of "I".
std::string Cfdi32Typed(const std::string& type) {
  return R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" version="3.2" total="7" tipoDeComprobante=")" +
         type + R"("/>)";
}

TEST_F(EntriesTest, TheCfdiEntryChoosesTheCompanysTemplateByTheKindOfDocument) {
  // One report for each company column, with different engine types, so the mark in the workbook
  // tells which column was used. The id "nada" in the table below belongs to no report and must
  // act like an empty column.
  Report("rCFDI", "Flex6pdf", Zip(MarkedTemplate("CFDI")));
  Report("rNom", "Flexpdf", Zip(MarkedTemplate("NOMINA")));
  Report("rPag", "", Zip(MarkedTemplate("PAGOS")));
  Report("rTra", "Flex6xlsx", Zip(MarkedTemplate("TRASLADO")));
  Report("rEmpty", "Flex6pdf", "");
  struct Case {
    std::map<std::string, std::string> company;
    std::string xml;
    const char* result;  // "OK" then the mark, or the error
    const char* mark;
  } cases[] = {
      {{{"Report_CFDI_Id", "rCFDI"}}, Cfdi33Typed("I"), "OK", "CFDI 7"},
      {{{"Report_CFDI_Id", "rCFDI"}}, Cfdi33Typed("e"), "OK", "CFDI 7"},  // upper-cased
      {{{"Report_CFDI_Id", "rCFDI"}, {"Report_Nomina_Id", "rNom"}},
       Cfdi33Typed("N"),
       "OK",
       "NOMINA 7"},
      {{{"Report_CFDI_Id", "rCFDI"}},
       Cfdi33Typed("N"),
       "OK",
       "CFDI 7"},  // no payroll template: the CFDI one
      {{{"Report_CFDI_Id", "rCFDI"}, {"Report_Nomina_Id", "nada"}},
       Cfdi33Typed("N"),
       "OK",
       "CFDI 7"},
      {{{"Report_CFDI_Id", "rCFDI"}, {"Report_Pagos_Id", "rPag"}},
       Cfdi33Typed("P"),
       "OK",
       "PAGOS 7"},
      {{{"Report_CFDI_Id", "rCFDI"}}, Cfdi33Typed("P"), "OK", "CFDI 7"},
      {{{"Report_CFDI_Id", "rCFDI"}, {"Report_Traslado_Id", "rTra"}},
       Cfdi33Typed("T"),
       "OK",
       "TRASLADO 7"},
      {{{"Report_CFDI_Id", "rCFDI"}}, Cfdi32Typed("InGreso"), "OK", "CFDI 7"},  // lower-cased
      {{{"Report_CFDI_Id", "rCFDI"}}, Cfdi32Typed("egreso"), "OK", "CFDI 7"},
      {{{"Report_CFDI_Id", "rCFDI"}}, Cfdi33Typed("X"), "ErrorError", nullptr},  // no such kind
      {{{"Report_CFDI_Id", "rCFDI"}}, Cfdi32Typed(""), "ErrorError", nullptr},
      {{{"Report_CFDI_Id", "rCFDI"}}, "<x/>", "ErrorError", nullptr},  // an XML no loader takes
      {{{"Report_CFDI_Id", "rCFDI"}}, "", "ErrorError", nullptr},
  };
  // Each case prints to the same base path, so a case that succeeds also shows that the output of
  // the one before was replaced.
  for (auto& c : cases) {
    Company(c.company);
    const std::string base = Base("kind");
    std::string r = CreateCFDIPDFXLS_File(S(), base, c.xml, "", "", false, false, "", "");
    // Compares only as many characters as the expected result has, so an expected "OK" or error
    // prefix matches whatever follows it.
    EXPECT_EQ(r.substr(0, std::string(c.result).size()), c.result) << c.xml << " " << r;
    if (c.mark) {
      EXPECT_EQ(Mark(base), std::string(c.mark) + "|ds:") << c.xml;
    }
    if (std::string(c.result) == "OK") {
      EXPECT_TRUE(std::filesystem::exists(base + ".pdf"));
    }
  }
  // a transfer without its own template does not take the CFDI one: the default
  Company({{"Report_CFDI_Id", "rCFDI"}});
  EXPECT_EQ(CreateCFDIPDFXLS_File(S(), Base("t"), Cfdi33Typed("T"), "", "", false, false, "", ""),
            "OK");
  // Only payroll and payment receipts fall back to the CFDI column, so the company's mark must not
  // show up here.
  EXPECT_NE(Mark(Base("t")), "CFDI 7|ds:");
  // another company's row: no company row
  Company({{"Report_CFDI_Id", "rCFDI"}}, "otra");
  EXPECT_EQ(CreateCFDIPDFXLS_File(S(), Base("c"), Cfdi33Typed("I"), "", "", false, false, "", ""),
            "ErrorError");
}

TEST_F(EntriesTest, AliasArchiveAndDefaultTemplatesFlagsEnginesAndBrokenTemplates) {
  Report("rCFDI", "Flex6pdf", Zip(MarkedTemplate("COMPANY")));
  // The alias is the pattern with format "F1" and suffix "s1" put in: "Report_CFDI" + "F1" + "s1".
  Report("rAlias", "Flexpdf", Zip(MarkedTemplate("ALIAS")), "Report_CFDIF1s1",
         "frmLegalEntitiesEdit");
  Report("rAliasV", "Flex6pdf", Zip(MarkedTemplate("ALIASV")), "Report_CFDI_ValidationF1s1",
         "frmLegalEntitiesEdit");
  // F2 exists as an alias of another form and as an archive, F3 as an alias without a template and
  // as an archive; in both cases the archive must win.
  Report("rOtherForm", "", Zip(MarkedTemplate("OTHER")), "Report_CFDIF2", "frmOtro");
  Report("rEmptyAlias", "", "", "Report_CFDIF3", "frmLegalEntitiesEdit");
  const std::string files = shared->server.GlobalFilesDirectory;
  ct::WriteFile(files + "Report_CFDIF2.zip", Zip(MarkedTemplate("ARCHIVE")));
  ct::WriteFile(files + "Report_CFDIF3.zip", Zip(MarkedTemplate("ARCHIVE3")));
  // Three ways to be broken, each ending differently: no zip at all, a zip whose entry is empty,
  // and a good zip whose entry is no workbook.
  ct::WriteFile(files + "Report_CFDINZ.zip", "no es un zip");
  ct::WriteFile(files + "Report_CFDIEMPTY.zip", Zip(""));
  ct::WriteFile(files + "Report_CFDIBROKEN.zip", Zip("no es un xlsx"));
  Company({{"Report_CFDI_Id", "rCFDI"}});
  // Both keys are present and the first has blanks around it, so a result with "F1" shows both the
  // trimming and that Comprobante goes before Extras.
  const std::string f1 = "[Comprobante]\r\nFormatoCfdi= F1 \r\n[Extras]\r\nformatoCfd=F2\r\n";
  const std::string xml33 = Cfdi33Typed("I"), xml32 = Cfdi32Typed("ingreso");
  // Kept because the end of the test points the shared server at a folder without defaults and
  // must restore it for the tests that follow.
  const std::string defaults = shared->server.CfdiTemplatesDirectory;
  struct Case {
    std::string xml, source, suffix;
    bool skip, validation;
    const char* result;
    const char* mark;  // nullptr: a default template, told by its workbook
  } cases[] = {
      {xml33, f1, "s1", false, false, "OK", "COMPANY 7"},
      {xml33, f1, " s1 ", true, false, "OK", "ALIAS 7"},  // the trimmed suffix
      {xml33, f1, "s1", false, true, "OK", "ALIASV 7"},   // validation never takes the company's
      {xml33, "[Extras]\r\nformatoCfd=F2\r\n", "", true, false, "OK",
       "ARCHIVE 7"},  // another form's alias is none
      {xml33, "[Extras]\r\nformatoCfd=F3\r\n", "", true, false, "OK",
       "ARCHIVE3 7"},  // an alias without template falls through
      {xml33, "[Extras]\r\nformatoCfd=NZ\r\n", "", true, false, "ErrorError: EKVRZipError, ", "-"},
      {xml33, "[Extras]\r\nformatoCfd=EMPTY\r\n", "", true, false,
       "ErrorError: tmpStream.Size UnZipFile", "-"},
      {xml33, "[Extras]\r\nformatoCfd=BROKEN\r\n", "", true, false,
       "ErrorError: ", "-"},  // FlexCel 6 answers
      {xml33, "", "", true, false, "OK", nullptr},
      {xml33, "[Extras]\r\nformatoCfd=../files/Report_CFDIF2\r\n", "", true, false, "OK",
       nullptr},  // names no archive
      {xml33, "", "/x", true, false, "OK", nullptr},
  };
  // Old files are planted under each extension the entry clears. After the call only ".xls" and
  // ".pdf" may remain, and no template may have been written beside them, since it is unpacked in
  // memory.
  for (auto& c : cases) {
    const std::string base = Base("alias");
    for (auto ext : {".pdf", ".xls", ".xls.pdf", ".xlsx", ".xlsx.pdf"})
      ct::WriteFile(base + ext, "old");
    std::string r = CreateCFDIPDFXLS_File(S(), base, c.xml, c.source, "rec", c.skip, c.validation,
                                          "", c.suffix);
    EXPECT_EQ(r.substr(0, std::string(c.result).size()), c.result)
        << c.source << " " << c.suffix << " -> " << r;
    for (auto ext : {".xls.pdf", ".xlsx", ".xlsx.pdf", "_template.zip", "_template.xlsx"})
      EXPECT_FALSE(std::filesystem::exists(base + ext)) << ext;
    // The planted PDF must be gone after a failure too, or a caller could take the old one for the
    // new printout.
    if (r != "OK") {
      EXPECT_FALSE(std::filesystem::exists(base + ".pdf"));
      continue;
    }
    // The default template carries no mark, so it is recognized by the name of its first sheet.
    if (c.mark)
      EXPECT_EQ(Mark(base), std::string(c.mark) + "|ds:") << c.source;
    else
      EXPECT_EQ(kvr::report::ReadXlsxFile(base + ".xls").sheets[0].name, "CFDI")
          << c.source;  // the default invoice
  }
  // a template from an archive runs on the classic engine, so a broken one raises on a CFDI 3.2
  EXPECT_ANY_THROW(CreateCFDIPDFXLS_File(S(), Base("b"), xml32, "[Extras]\r\nformatoCfd=BROKEN\r\n",
                                         "", true, false, "", ""));
  // a company template typed FlexCel 6 answers with an error instead
  Report("rBroken6", "Flex6pdf", Zip("no es un xlsx"));
  // The same broken workbook under the classic type: the type of the report alone decides between
  // an error text and an exception for this 3.2 receipt.
  Report("rBroken3", "Flexpdf", Zip("no es un xlsx"));
  Company({{"Report_CFDI_Id", "rBroken6"}});
  // rfind with position 0 can match only at the start, so 0 means that the result begins with this
  // prefix.
  EXPECT_EQ(CreateCFDIPDFXLS_File(S(), Base("b6"), xml32, "", "", false, false, "", "")
                .rfind("ErrorError: ", 0),
            0u);
  Company({{"Report_CFDI_Id", "rBroken3"}});
  EXPECT_ANY_THROW(CreateCFDIPDFXLS_File(S(), Base("b3"), xml32, "", "", false, false, "", ""));
  // without defaults the missing archive is named
  shared->server.CfdiTemplatesDirectory = shared->dir.Dir() + "no-defaults/";
  // The format "../x" with suffix "s" is refused as an archive name and there is no default to
  // fall back on, so the message shows the path as it was put together.
  EXPECT_EQ(CreateCFDIPDFXLS_File(S(), Base("m"), xml33, "[Extras]\r\nformatoCfd=../x\r\n", "",
                                  true, false, "", "s"),
            "ErrorArchivo Inexistente " + files + "Report_CFDI../xs.zip");
  // Validation uses the other pattern; with format and suffix empty, just "Report_CFDI_Validation"
  // is left.
  EXPECT_EQ(CreateCFDIPDFXLS_File(S(), Base("m"), xml33, "", "", true, true, "", ""),
            "ErrorArchivo Inexistente " + files + "Report_CFDI_Validation.zip");
  shared->server.CfdiTemplatesDirectory = defaults;
}

TEST_F(EntriesTest, TheReportsDatasetNeedsARecordIdAndAReportId) {
  Report("rCFDI", "Flex6pdf", Zip(MarkedTemplate("COMPANY")));
  // The statement gives a row only for record 'rec1' of the signed-in company, so the name in A2
  // shows that both values reached the query.
  Dataset("rCFDI",
          "SELECT [Name] AS [x] FROM *database*.[legal_entities] WHERE [Id]='*company*' AND "
          "'*currentid*'='rec1'");
  Report("rAlias", "Flex6pdf", Zip(MarkedTemplate("ALIAS")), "Report_CFDI", "frmLegalEntitiesEdit");
  // The alias report has a statement of its own, which proves that the dataset follows the report
  // that was really printed and not the one joined to the company.
  Dataset("rAlias",
          "SELECT 'del alias' AS [x] FROM *database*.[legal_entities] WHERE [Id]='*companyid*'");
  ct::WriteFile(shared->server.GlobalFilesDirectory + "Report_CFDIA.zip",
                Zip(MarkedTemplate("ARCHIVE")));
  Company({{"Report_CFDI_Id", "rCFDI"}});
  struct Case {
    std::string record, source;
    bool skip;
    const char* shown;
  } cases[] = {
      {"rec1", "", false, "COMPANY 7|ds:Empresa Demo SA de CV"},
      {"", "", false, "COMPANY 7|ds:"},  // no record id: no dataset
      {"rec2", "", false, "COMPANY 7|ds:"},
      {"rec1", "", true, "ALIAS 7|ds:del alias"},
      {"rec1", "[Extras]\r\nformatoCfd=A\r\n", true,
       "ARCHIVE 7|ds:"},  // an archive has no report id
  };
  // The document is the same in each case; only the record id, the format and the skip flag change
  // what A2 shows. With "rec2" the statement runs but finds no row, so the cell keeps its bare
  // "ds:".
  for (auto& c : cases) {
    ASSERT_EQ(CreateCFDIPDFXLS_File(S(), Base("ds"), Cfdi33Typed("I"), c.source, c.record, c.skip,
                                    false, "", ""),
              "OK");
    EXPECT_EQ(Mark(Base("ds")), c.shown) << c.record;
  }
}

// A retention renderer for the entry's own part: it records what the entry set.
struct RecordedRetention {
  bool ver6 = false;
  std::string xml, source, template_;
  int datasets = 0;
};
// The entry owns the renderer and destroys it before it returns, so what it received is copied
// here for the test to look at.
RecordedRetention gRecorded;

class TestRetentionRenderer : public cfdi::TCfdiReportFrame {
 public:
  // The two tables the test template refers to: dataset1 is a query table filled from the report's
  // statement, datasetRetenciones gets its single row in CreateXLS_File.
  struct DM : cfdi::TReportDataModule {
    cfdi::TVirtualTable& t = AddTable("datasetRetenciones");
    cfdi::TVirtualTable& q = AddTable("dataset1", cfdi::TVirtualTable::TTableKind::Query);
    DM() {
      AddSource("ds1", q);
      t.AddField("Total", cfdi::TReportFieldKind::Money);
    }
  } dm;
  bool ver6 = false;
  cfdi::TReportDataModule& DataModule() override { return dm; }
  void SetFlexCel6(bool v) override { ver6 = v; }
  std::string CreateXLS_File() override {
    // Filled in the order of the struct's fields; source starts empty and collects the lines
    // below. The values are taken before printing, so they are there even if the printout fails.
    gRecorded = {ver6, XML_Text, "", StreamTemplate, Datasets().Count()};
    for (auto& l : FIN1Text) gRecorded.source += l + "\n";
    dm.t.Open();
    dm.t.Append();
    dm.t.SetString("Total", "7");
    dm.t.Post();
    // Must come before the workbook is made, as the template reads dataset1 while it is filled in.
    OpenReportDatasets(CurrentRecordId);
    // Takes the engine the entry chose, so each case really prints with the one it expects.
    return ver6 ? CreateXLS_Ver6_File() : CreateXLS_Ver3_File();
  }
};

// Uses the field names of TestRetentionRenderer; RetentionWorkbook further down is its counterpart
// for the real renderer.
std::string RetentionTemplate(const std::string& mark) {
  kvr::report::Workbook wb;
  wb.AddSheet("R");
  wb.sheets[0].SetString(0, 0, mark + " <#datasetRetenciones.Total>");
  wb.sheets[0].SetString(1, 0, "ds:<#dataset1.x>");
  auto b = kvr::report::WriteXlsx(wb);
  return std::string(b.begin(), b.end());
}

TEST_F(EntriesTest, TheRetentionEntrysOwnColumn) {
  // The factory is global to the process, so the test puts the default back at its end with
  // nullptr.
  SetRetentionRendererFactory([] { return std::make_unique<TestRetentionRenderer>(); });
  Report("rRet", "Flex6pdf", Zip(RetentionTemplate("RET")));
  Dataset("rRet", "SELECT 'ret' AS [x] FROM *database*.[legal_entities] WHERE [Id]='*company*'");
  Report("rAlias", "", Zip(RetentionTemplate("RALIAS")), "Report_RetF2", "frmLegalEntitiesEdit");
  Report("rAliasV", "", Zip(RetentionTemplate("RALIASV")), "Report_Ret_Validation",
         "frmLegalEntitiesEdit");
  const std::string files = shared->server.GlobalFilesDirectory;
  ct::WriteFile(files + "Report_RetA.zip", Zip(RetentionTemplate("RARCHIVE")));
  ct::WriteFile(files + "Report_RetNZ.zip", "no es un zip");
  // Report_CFDI_Id is filled as well, to show that the retention entry reads only Report_Ret_Id.
  Company({{"Report_Ret_Id", "rRet"}, {"Report_CFDI_Id", "rAlias"}});
  const std::string xml = "<retenciones:Retenciones/>";
  struct Case {
    std::string source;
    bool skip, validation;
    const char* shown;
    bool ver6;
  } cases[] = {
      {"", false, false, "RET 7|ds:ret", true},
      // the format comes from Extras alone
      {"[Comprobante]\r\nFormatoCfdi=X\r\n[Extras]\r\nformatoCfd=F2\r\n", true, false,
       "RALIAS 7|ds:", false},
      {"", false, true, "RALIASV 7|ds:", false},
      {"[Extras]\r\nformatoCfd=A\r\n", true, false, "RARCHIVE 7|ds:", false},
  };
  // Only "rRet" has a dataset row. The alias reports and the archive therefore print an empty A2
  // although a record id is given.
  for (auto& c : cases) {
    ASSERT_EQ(CreateCFDIRetencionesPDFXLS_File(S(), Base("ret"), xml, c.source, "rec", c.skip,
                                               c.validation, "", ""),
              "OK")
        << c.source;
    EXPECT_EQ(Mark(Base("ret")), c.shown) << c.source;
    EXPECT_EQ(gRecorded.ver6, c.ver6) << c.source;
    EXPECT_EQ(gRecorded.xml, xml);
    // Two items: the empty one in front and the one for "ds01", which is added even when no
    // statement was found for it.
    EXPECT_EQ(gRecorded.datasets, 2);
  }
  // the source text as given, without descriptions; "|" cleaned by the frame
  CreateCFDIRetencionesPDFXLS_File(S(), Base("ret"), xml, "[Extras]\r\nNotas=a|b\r\n", "", false,
                                   false, "", "");
  // The lines arrive with no description keys added, unlike in the CFDI entry, and "a|b" has
  // become "a/b".
  EXPECT_EQ(gRecorded.source, "[Extras]\nNotas=a/b\n");
  // The record id was empty in this call, so the entry added no dataset item.
  EXPECT_EQ(gRecorded.datasets, 0);
  // an archive that is no zip is not caught here
  EXPECT_ANY_THROW(CreateCFDIRetencionesPDFXLS_File(
      S(), Base("ret"), xml, "[Extras]\r\nformatoCfd=NZ\r\n", "", true, false, "", ""));
  // no archive and no default: the archive's name
  const std::string defaults = shared->server.CfdiTemplatesDirectory;
  shared->server.CfdiTemplatesDirectory = shared->dir.Dir() + "no-defaults/";
  // The pattern with an empty format and the suffix "z" gives "Report_Retz.zip".
  EXPECT_EQ(CreateCFDIRetencionesPDFXLS_File(S(), Base("ret"), xml, "", "", true, false, "", "z"),
            "ErrorArchivo Inexistente " + files + "Report_Retz.zip");
  shared->server.CfdiTemplatesDirectory = defaults;
  SetRetentionRendererFactory(nullptr);
}

TEST_F(EntriesTest, SatDescriptionsOfTheSourceText) {
  // One catalogue row for each lookup. The first text has blanks at both ends to show the
  // trimming, and sat_claveunidad is the one table whose text is in Nombre.
  struct Row {
    const char* table;
    const char* id;
    const char* column;
    const char* text;
  } rows[] = {
      {"sat_formapago", "03", "Descripcion", " Transferencia electrónica de fondos "},
      {"sat_tipodecomprobante", "I", "Descripcion", "Ingreso"},
      {"sat_metodopago", "PUE", "Descripcion", "Pago en una sola exhibición"},
      {"sat_regimenfiscal", "601", "Descripcion", "General de Ley Personas Morales"},
      {"sat_usocfdi", "G03", "Descripcion", "Gastos en general"},
      {"sat_tiporelacion", "04", "Descripcion", "Sustitución de los CFDI previos"},
      {"sat_claveprodserv", "01010101", "Descripcion", "No existe en el catálogo"},
      {"sat_claveunidad", "H87", "Nombre", "Pieza"},
      {"sat_impuesto", "002", "Descripcion", "IVA"},
      {"sat_impuesto", "001", "Descripcion", "ISR"},
  };
  // A description is added only when exactly one row has the code, so a row the catalogue may
  // already hold is removed before the insert.
  for (auto& r : rows) {
    Exec(std::string("DELETE FROM *globaldatabase*.[") + r.table + "] WHERE [Id]='" + r.id + "'");
    Exec(std::string("INSERT INTO *globaldatabase*.[") + r.table + "] ([Id],[" + r.column +
         "]) VALUES ('" + r.id + "','" + SQLQuoteValue(r.text) + "')");
  }
  // Puts the odd inputs together: a key before the first section, a comment, an old description,
  // quotes in a code, a gap between Concepto1 and Concepto3, a blank tax key and a line without
  // "=".
  const std::string text =
      "antes=1\r\n[Comprobante]\r\n; comentario\r\nFormaPago = 03 "
      "\r\nFormaPagoDescripcion=vieja\r\nTipoDeComprobante=I\r\n"
      "MetodoPago=X' OR "
      "'1'='1\r\n\r\n[Emisor]\r\nRegimenFiscal=601\r\n[Receptor]\r\nUsoCFDI=G03\r\n"
      "[Concepto1]\r\nClaveProdServ=01010101\r\nClaveUnidad=H87\r\nImpuestosTraslado1Impuestos="
      "002\r\n"
      "ImpuestosRetencion2Impuestos=001\r\n[Concepto3]\r\nClaveProdServ=01010101\r\n[Impuestos]\r\n"
      "ImpuestosTraslado1Impuestos=002\r\nImpuestosTraslado2Impuestos= \r\nlinea sin igual\r\n";
  const std::string out = FillIniDescriptions(text, S().KVRDatabase());
  // The key before the first section and the comment are dropped, the old description is replaced
  // in its place, and new keys go to the end of their section. The code with quotes finds no row
  // and is repeated alone, Concepto3 gets nothing because Concepto2 is missing, and
  // Cfdirelacionados is created for its empty key.
  EXPECT_EQ(
      out,
      "[Comprobante]\r\nFormaPago=03\r\nFormaPagoDescripcion=03-Transferencia electrónica de "
      "fondos\r\n"
      "TipoDeComprobante=I\r\nMetodoPago=X' OR '1'='1\r\nTipoDeComprobanteDescripcion=I-Ingreso\r\n"
      "MetodoPagoDescripcion=X' OR '1'='1\r\n\r\n"
      "[Emisor]\r\nRegimenFiscal=601\r\nRegimenFiscalDescripcion=601-General de Ley Personas "
      "Morales\r\n\r\n"
      "[Receptor]\r\nUsoCFDI=G03\r\nUsoCFDIDescripcion=G03-Gastos en general\r\n\r\n"
      "[Concepto1]\r\nClaveProdServ=01010101\r\nClaveUnidad=H87\r\nImpuestosTraslado1Impuestos="
      "002\r\n"
      "ImpuestosRetencion2Impuestos=001\r\nClaveProdServDescripcion=01010101-No existe en el "
      "catálogo\r\n"
      "ClaveUnidadDescripcion=H87-Pieza\r\nImpuestosTraslado1ImpuestosDescripcion=002-IVA\r\n"
      "ImpuestosRetencion2ImpuestosDescripcion=001-ISR\r\n\r\n"
      "[Concepto3]\r\nClaveProdServ=01010101\r\n\r\n"
      "[Impuestos]\r\nImpuestosTraslado1Impuestos=002\r\nImpuestosTraslado2Impuestos=\r\nlinea sin "
      "igual\r\n"
      "ImpuestosTraslado1ImpuestosDescripcion=002-IVA\r\n\r\n"
      "[Cfdirelacionados]\r\nTipoRelacionDescripcion=\r\n\r\n");
  // Even an empty source gets the sections of the six fixed lookups, each with an empty
  // description; concepts and taxes add nothing.
  EXPECT_EQ(FillIniDescriptions("", S().KVRDatabase()),
            "[Comprobante]\r\nFormaPagoDescripcion=\r\nTipoDeComprobanteDescripcion="
            "\r\nMetodoPagoDescripcion=\r\n\r\n"
            "[Emisor]\r\nRegimenFiscalDescripcion=\r\n\r\n[Receptor]\r\nUsoCFDIDescripcion=\r\n\r\n"
            "[Cfdirelacionados]\r\nTipoRelacionDescripcion=\r\n\r\n");
  // the entry hands the descriptions to the renderer: the 3.3 printout shows them
  Report("rD", "Flex6pdf", [] {
    // One cell shows a description of the receipt and one of a concept, so both levels are seen to
    // reach the printout.
    kvr::report::Workbook wb;
    wb.AddSheet("T");
    wb.sheets[0].SetString(
        0, 0,
        "<#datasetComprobante.formaDePagoDescripcion>|<#datasetConceptos.ClaveUnidadDescripcion>");
    auto b = kvr::report::WriteXlsx(wb);
    return Zip(std::string(b.begin(), b.end()));
  }());
  Company({{"Report_CFDI_Id", "rD"}});
  // The XML holds only the code "03" and no description, so the text in the cell can come only
  // from the source text. Concepto1 there needs a ClaveProdServ, or the concept loop would stop
  // before it looked up the unit.
  const std::string xml =
      R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" Version="3.3" TipoDeComprobante="I" FormaPago="03"><cfdi:Conceptos><cfdi:Concepto Cantidad="1"/></cfdi:Conceptos></cfdi:Comprobante>)";
  ASSERT_EQ(
      CreateCFDIPDFXLS_File(
          S(), Base("d"), xml,
          "[Comprobante]\r\nFormaPago=03\r\n[Concepto1]\r\nClaveProdServ=1\r\nClaveUnidad=H87\r\n",
          "", false, false, "", ""),
      "OK");
  auto wb = kvr::report::ReadXlsxFile(Base("d") + ".xls");
  EXPECT_EQ(wb.DisplayText(wb.sheets[0], 0, 0), "03-Transferencia electrónica de fondos|H87-Pieza");
}

// A description that holds line breaks stays on its key's line, each break
// a blank: written as it is, it would split the line and the printout would
// lose the rest of the description.
TEST_F(EntriesTest, LineBreaksOfASatDescriptionBecomeBlanks) {
  Exec("DELETE FROM *globaldatabase*.[sat_usocfdi] WHERE [Id]='P01'");
  TKVRQuery q("insert");
  // The text is passed as a parameter, so its line breaks reach the column unchanged.
  ASSERT_EQ(S().ExecuteQuery(
                &q, "INSERT INTO *globaldatabase*.[sat_usocfdi] ([Id],[Descripcion]) VALUES ('P01',?)",
                {"Por\r\ndefinir\nen pagos"}),
            "OK");
  const std::string out = FillIniDescriptions("[Receptor]\r\nUsoCFDI=P01\r\n", S().KVRDatabase());
  // Each break character turns into one blank: "\r\n" leaves two blanks after "Por" and the single
  // "\n" leaves one after "definir".
  EXPECT_NE(out.find("[Receptor]\r\nUsoCFDI=P01\r\nUsoCFDIDescripcion=P01-Por  definir en pagos\r\n\r\n"),
            std::string::npos)
      << out;
}

// --- every reference document printed with the default templates

std::string Thousands(const std::string& total) {
  std::string two = cfdi::TCurrency::FromText(total).Format0_00();
  // The sign is taken off before grouping; counted as a character, it would turn "-123" into
  // "-,123".
  std::string sign = two[0] == '-' ? "-" : "";
  if (!sign.empty()) two = two.substr(1);
  std::string whole = two.substr(0, two.find('.')),
              frac = two.find('.') == std::string::npos ? "" : two.substr(two.find('.') + 1);
  frac.resize(2, '0');
  std::string grouped;
  // A comma goes before each digit that has a multiple of three digits from itself to the end. For
  // "1234567" that is at i = 1 (6 left) and i = 4 (3 left): "1,234,567".
  for (size_t i = 0; i < whole.size(); ++i) {
    if (i && (whole.size() - i) % 3 == 0) grouped += ',';
    grouped += whole[i];
  }
  return sign + grouped + "." + frac;
}

// The bytes a QR symbol of the text holds: one byte per character, as the
// generator encodes (an "Ñ" is the byte 0xD1).
std::string QRBytes(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    // Joins a two-byte UTF-8 sequence into one byte: "Ñ" is C3 91, and (3 << 6) | 0x11 = 0xD1. The
    // result fits a byte for the characters up to U+00FF; single-byte characters are copied.
    if (c >= 0xC0 && c < 0xE0 && i + 1 < utf8.size()) {
      out += char(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
      ++i;
    } else {
      out += char(c);
    }
  }
  return out;
}

std::string ExpectedStampFile(const std::string& file) {
  // Turns the path below "/samples/" into a flat name: "cfdiutils/cfdi33-valid.xml" loses its
  // 4-character extension and becomes "cfdiutils__cfdi33-valid.tfd.txt" in the expected folder.
  std::string rel = file.substr(file.find("/samples/") + 9);
  rel = rel.substr(0, rel.size() - 4);
  std::string name;
  for (char c : rel) name += c == '/' ? std::string("__") : std::string(1, c);
  return ct::ReferenceDir() + "/samples/expected/" + name + ".tfd.txt";
}

TEST_F(EntriesTest, EveryReferenceDocumentPrintsWithTheDefaultTemplates) {
  std::vector<std::string> docs;
  for (auto& f : cfdi::testing::FilesIn(ct::ReferenceDir() + "/samples", ".xml")) {
    // The folder also holds retention certificates, which this entry does not print; only the four
    // CFDI versions are kept.
    std::string v = cfdi::CfdiVersionOf(ct::ReadFile(f));
    if (v == "3.3" || v == "3.2" || v == "2.2" || v == "2.0") docs.push_back(f);
  }
  for (auto n : {"cfd20-minimal.xml", "cfd22-minimal.xml", "cfd22-full.xml"})
    docs.push_back(ct::FixturesDir() + "/" + n);
  // the payroll sample as a payslip (type "N"), a test copy
  // the SQLite and the MariaDB runs keep their files apart
  auto out = ct::Artifacts(testing::TestOnMySQL() ? "entries-mariadb" : "entries-sqlite");
  const std::string payslip = (out / "cfdv33-nomina12-N.xml").string();
  // The sample is stated as type "I", so only a changed copy makes the entry choose the payroll
  // template. The stamp is left as it was.
  ct::WriteFile(payslip, cfdi::ReplaceAll(Sample("satcfdi/comprobante33/cfdv33-nomina12.xml"),
                                          "TipoDeComprobante=\"I\"", "TipoDeComprobante=\"N\""));
  docs.push_back(payslip);
  for (const auto& file : docs) {
    const std::string xml = ct::ReadFile(file), v = cfdi::CfdiVersionOf(xml);
    const std::string name = std::filesystem::path(file).stem().string(),
                      base = (out / name).string();
    const std::string result = CreateCFDIPDFXLS_File(S(), base, xml, "", "", false, false, "", "");
    // Without a type no company column is chosen, so the entry stops before the template.
    if (name == "v32-dirty") {  // no type: no printout
      EXPECT_EQ(result, "ErrorError");
      continue;
    }
    ASSERT_EQ(result, "OK") << name;
    const bool v33 = v == "3.3", cfd2 = v == "2.0" || v == "2.2";
    // By position: 0 issuer, 1 recipient, 2 total, 3 currency, 4 UUID, 5 seal, 6 type. Version 3.3
    // writes its attributes with a capital, the older ones in lower case, so x[6] stays empty for
    // the older ones.
    auto x = ct::XPathValues(
        file, {v33 ? "string(/Comprobante/Emisor/@Rfc)" : "string(/Comprobante/Emisor/@rfc)",
               v33 ? "string(/Comprobante/Receptor/@Rfc)" : "string(/Comprobante/Receptor/@rfc)",
               v33 ? "string(/Comprobante/@Total)" : "string(/Comprobante/@total)",
               v33 ? "string(/Comprobante/@Moneda)" : "string(/Comprobante/@Moneda)",
               "string(/Comprobante/Complemento/TimbreFiscalDigital/@UUID)",
               "string(/Comprobante/@Sello)", "string(/Comprobante/@TipoDeComprobante)",
               "string(/Comprobante/Complemento/Pagos/@Version)"});
    // which default: the payments one for type "P", the payroll one for "N", else by version
    const std::string sheet = kvr::report::ReadXlsxFile(base + ".xls").sheets[0].name;
    // Type goes before version, in the same order as the entry's own choice of a default; the
    // sheet name tells which file was used.
    EXPECT_EQ(sheet, x[6] == "P" ? "Pago" : x[6] == "N" ? "Nomina" : cfd2 ? "CFD" : "CFDI") << name;
    // the workbook opens in openpyxl (under an xlsx name, as it refuses ".xls")
    std::filesystem::copy_file(base + ".xls", base + ".xlsx",
                               std::filesystem::copy_options::overwrite_existing);
    auto py = ct::Command(
        "/usr/bin/python3 -c 'import sys, openpyxl; openpyxl.load_workbook(sys.argv[1])' " +
        ct::Quote(base + ".xlsx"));
    EXPECT_EQ(py.status, 0) << name;
    const std::string text = ct::PdfTextCompact(base + ".pdf");
    // Issuer, recipient, total with thousands separators and the amount in words must be on each
    // printout, whatever its version.
    for (std::string want : {ct::Compact(x[0]), ct::Compact(x[1]), Thousands(x[2]),
                             ct::Compact(AmountToWords(cfdi::WordsAmount(x[2]), x[3]))})
      EXPECT_NE(text.find(want), std::string::npos) << name << " lacks " << want;
    // CFD 2.x is checked by its original string instead of a stamp, so the UUID and QR checks
    // below do not apply.
    if (cfd2) {
      EXPECT_NE(text.find(ct::Compact(cfdi::testing::MasterString(v, xml))), std::string::npos)
          << name << " original string";
      continue;
    }
    if (x[4].empty()) continue;
    EXPECT_NE(text.find(ct::Compact(x[4])), std::string::npos) << name << " UUID";
    // A stored stamp string is preferred; where there is none for the document, the string
    // computed from the XML is compared.
    const std::string tfd = ExpectedStampFile(file);
    if (std::filesystem::exists(tfd))
      EXPECT_NE(text.find(ct::Compact(ct::ReadFile(tfd))), std::string::npos)
          << name << " stamp string";
    else
      EXPECT_NE(text.find(ct::Compact(cfdi::testing::StampString(xml))), std::string::npos)
          << name << " stamp string";
    auto qr = ct::ReadQR(base + ".pdf", base);
    // The 3.3 symbol also carries part of its content from the seal x[5], which the 3.2 text does
    // not take.
    const std::string want =
        v33 ? CfdiQRText33(x[0], x[1], x[2], x[4], x[5]) : CfdiQRText32(x[0], x[1], x[2], x[4]);
    // The expected text is UTF-8 and the symbol holds one byte per character, so it is converted
    // first; an "Ñ" in a tax id would differ otherwise.
    EXPECT_EQ(qr.text, QRBytes(want)) << name;
    EXPECT_GE(qr.side, 325) << name;
  }
}

// --- the retention certificates with the retention renderer

std::string RetentionWorkbook(const std::string& mark) {
  kvr::report::Workbook wb;
  wb.AddSheet("R");
  // Uses a field of the real renderer's dataset, as this test runs without the recording renderer.
  wb.sheets[0].SetString(0, 0, mark + " <#datasetRetenciones.Totales_montoTotOperacion>");
  wb.sheets[0].SetString(1, 0, "ds:<#dataset1.x>");
  auto b = kvr::report::WriteXlsx(wb);
  return std::string(b.begin(), b.end());
}

TEST_F(EntriesTest, TheRetentionColumnRendersEndToEnd) {
  Report("rRet", "Flex6pdf", Zip(RetentionWorkbook("RET")));
  // The row depends on the record id "rec" as well as on the company, so "ds:ret" proves that both
  // were passed on.
  Dataset("rRet",
          "SELECT 'ret' AS [x] FROM *database*.[legal_entities] WHERE [Id]='*company*' AND "
          "'*currentid*'='rec'");
  Report("rAlias", "Flexpdf", Zip(RetentionWorkbook("RALIAS")), "Report_RetF2s",
         "frmLegalEntitiesEdit");
  Report("rAliasV", "", Zip(RetentionWorkbook("RALIASV")), "Report_Ret_Validation",
         "frmLegalEntitiesEdit");
  Report("rBroken6", "Flex6pdf", Zip("no es un xlsx"));
  Report("rBroken3", "Flexpdf", Zip("no es un xlsx"));
  const std::string files = shared->server.GlobalFilesDirectory;
  ct::WriteFile(files + "Report_RetA.zip", Zip(RetentionWorkbook("RARCHIVE")));
  ct::WriteFile(files + "Report_RetNZ.zip", "no es un zip");
  const std::string xml = Sample("satcfdi/retenciones10/retenciones10-ejemplo.xml");
  const std::string total = ct::XPathValues(
      ct::ReferenceDir() + "/samples/satcfdi/retenciones10/retenciones10-ejemplo.xml",
      {"string(/Retenciones/Totales/@montoTotOperacion)"})[0];
  // The expected text is formatted from the sample's own total, so the test keeps working if the
  // sample changes.
  const std::string shownTotal = cfdi::TCurrency::FromText(total).Format0_00();
  // The cases follow the search order: company, alias, validation alias, archive, default. A
  // FormatoCfdi of "F2" must be ignored here, as otherwise the alias lookup and the archive name
  // would use it instead of "A".
  struct Case {
    const char* column;  // the company's retention report
    std::string source, suffix;
    bool skip, validation;
    const char* result;
    std::string shown;  // "": the default certificate
  } cases[] = {
      {"rRet", "", "", false, false, "OK", "RET " + shownTotal + "|ds:ret"},
      {"rRet", "[Extras]\r\nformatoCfd=F2\r\n", " s ", true, false, "OK",
       "RALIAS " + shownTotal + "|ds:"},
      {"rRet", "", "", false, true, "OK", "RALIASV " + shownTotal + "|ds:"},
      {"", "[Comprobante]\r\nFormatoCfdi=F2\r\n[Extras]\r\nformatoCfd=A\r\n", "", false, false,
       "OK", "RARCHIVE " + shownTotal + "|ds:"},
      {"", "", "", false, false, "OK", ""},
      {"rRet", "[Extras]\r\nformatoCfd=../files/Report_RetA\r\n", "", true, false, "OK", ""},
      {"rBroken6", "", "", false, false, "ErrorError: ", ""},
  };
  for (auto& c : cases) {
    // An empty column id means a company without a retention report, so that the search starts at
    // the alias.
    Company(*c.column ? std::map<std::string, std::string>{{"Report_Ret_Id", c.column}}
                      : std::map<std::string, std::string>{});
    const std::string base = Base("rete2e");
    std::string r = CreateCFDIRetencionesPDFXLS_File(S(), base, xml, c.source, "rec", c.skip,
                                                     c.validation, "", c.suffix);
    EXPECT_EQ(r.substr(0, std::string(c.result).size()), c.result)
        << c.column << c.source << " -> " << r;
    // The base path is the same for all the cases, so this also shows that the PDF of the case
    // before was removed.
    if (r != "OK") {
      EXPECT_FALSE(std::filesystem::exists(base + ".pdf"));
      continue;
    }
    // Looks at the file's signature, since the entry itself checks only that the PDF exists.
    EXPECT_EQ(ct::ReadFile(base + ".pdf").substr(0, 5), "%PDF-");
    if (!c.shown.empty())
      EXPECT_EQ(Mark(base), c.shown) << c.column << c.source;
    else
      EXPECT_EQ(kvr::report::ReadXlsxFile(base + ".xls").sheets[0].name, "Retenciones")
          << c.column << c.source;
  }
  // a broken template on the classic engine, or an archive that is no zip, raises
  Company({{"Report_Ret_Id", "rBroken3"}});
  EXPECT_ANY_THROW(
      CreateCFDIRetencionesPDFXLS_File(S(), Base("rete2e"), xml, "", "", false, false, "", ""));
  // With no report joined and the format "NZ", the search ends at the file that is no zip; its
  // exception passes through the retention entry.
  Company({});
  EXPECT_ANY_THROW(CreateCFDIRetencionesPDFXLS_File(
      S(), Base("rete2e"), xml, "[Extras]\r\nformatoCfd=NZ\r\n", "", true, false, "", ""));
  // a period that is no number is the renderer's error, not the entry's
  EXPECT_THROW(CreateCFDIRetencionesPDFXLS_File(S(), Base("rete2e"),
                                                cfdi::ReplaceAll(xml, "MesIni=\"", "MesIni=\"x"),
                                                "", "", true, false, "", ""),
               cfdi::ECfdiPrintError);
}

std::string ExpectedFile(const std::string& file, const std::string& ext) {
  std::string stamp = ExpectedStampFile(file);
  // Takes the stamp file's name, cuts its ending ".tfd.txt" and adds the one asked for, so all the
  // expected files of a document share one base name.
  return stamp.substr(0, stamp.size() - std::string(".tfd.txt").size()) + ext;
}

TEST_F(EntriesTest, EveryRetentionCertificatePrintsWithTheDefaultTemplate) {
  std::vector<std::string> docs;
  for (auto& f : cfdi::testing::FilesIn(ct::ReferenceDir() + "/samples", ".xml"))
    if (ct::ReadFile(f).find("<retenciones:Retenciones") != std::string::npos) docs.push_back(f);
  for (auto n : {"ret10-intereses.xml", "ret10-planesderetiro11.xml"})
    docs.push_back(ct::FixturesDir() + "/" + n);
  // Keeps the loop from passing on an empty or incomplete sample folder.
  ASSERT_GE(docs.size(), 7u);
  auto out = ct::Artifacts(testing::TestOnMySQL() ? "entries-mariadb" : "entries-sqlite");
  bool unstamped = false;
  for (const auto& file : docs) {
    const std::string xml = ct::ReadFile(file), name = std::filesystem::path(file).stem().string();
    const std::string base = (out / name).string();
    ASSERT_EQ(CreateCFDIRetencionesPDFXLS_File(S(), base, xml, "", "", false, false, "", ""), "OK")
        << name;
    // By position: 0 issuer, 1 national recipient, 2 foreign tax id, 3 total, 4 UUID, then the
    // counts of dividend, interest and retirement plan blocks as text, where "0" means none.
    auto x = ct::XPathValues(
        file,
        {"string(/Retenciones/Emisor/@RFCEmisor)",
         "string(/Retenciones/Receptor/Nacional/@RFCRecep)",
         "string(/Retenciones/Receptor/Extranjero/@NumRegIdTrib)",
         "string(/Retenciones/Totales/@montoTotOperacion)",
         "string(/Retenciones/Complemento/TimbreFiscalDigital/@UUID)",
         "count(/Retenciones/Complemento/Dividendos)", "count(/Retenciones/Complemento/Intereses)",
         "count(/Retenciones/Complemento/*[name()='planesderetiro11:Planesderetiro']/"
         "AportacionesODepositos)"});
    const std::string text = ct::PdfTextCompact(base + ".pdf");
    // A recipient is national or foreign: when the national id is empty, the foreign one must be
    // printed in its place.
    for (const std::string& want :
         {x[0], x[1].empty() ? x[2] : x[1], Thousands(x[3]),
          ct::Compact(AmountToWords(cfdi::TCurrency::FromText(x[3]).Value, "MXN"))})
      EXPECT_NE(text.find(ct::Compact(want)), std::string::npos) << name << " lacks " << want;
    // a complement's block only when the certificate has its rows
    const std::pair<const char*, const std::string&> blocks[] = {
        {"DIVIDENDOSOUTILIDADES", x[5]}, {"INTERESES", x[6]}, {"PLANPERSONALDERETIRO", x[7]}};
    // Checked both ways: the title must be there when the certificate has the block and must be
    // absent when it has not.
    for (auto& [title, count] : blocks)
      EXPECT_EQ(text.find(title) != std::string::npos, count != "0") << name << " " << title;
    auto qr = ct::ReadQR(base + ".pdf", base);  // the page's PNG stays beside the PDF
    // A certificate without a stamp still prints, but with neither a QR symbol nor a stamp string,
    // which would begin with "||1.0|".
    if (x[4].empty()) {
      unstamped = true;
      EXPECT_EQ(qr.text, "") << name;
      EXPECT_EQ(text.find("||1.0|"), std::string::npos) << name;
      continue;
    }
    EXPECT_NE(text.find(ct::Compact(x[4])), std::string::npos) << name << " UUID";
    const std::string tfd = ExpectedFile(file, ".tfd.txt"), qrFile = ExpectedFile(file, ".qr.txt");
    EXPECT_NE(
        text.find(ct::Compact(std::filesystem::exists(tfd) ? ct::ReadFile(tfd)
                                                           : cfdi::testing::StampString(xml))),
        std::string::npos)
        << name << " stamp string";
    TRetencionesQRReceptor receptor;
    // Follows the same rule as the printed recipient: no national id means a foreign one,
    // identified by NumRegIdTrib.
    receptor.Extranjero = x[1].empty();
    receptor.RFCRecep = x[1];
    receptor.NumRegIdTrib = x[2];
    // A stored QR text wins over the computed one. Line ends at its end belong to the file and not
    // to the symbol, so they are cut before comparing.
    std::string want = std::filesystem::exists(qrFile)
                           ? ct::ReadFile(qrFile)
                           : RetencionesQRText(x[0], receptor, x[3], x[4]);
    while (!want.empty() && (want.back() == '\n' || want.back() == '\r')) want.pop_back();
    EXPECT_EQ(qr.text, want) << name;
    EXPECT_GE(qr.side, 325) << name;
  }
  // Without this, the branch for certificates with no stamp could go unused unnoticed if that
  // sample were removed.
  EXPECT_TRUE(unstamped);  // the unstamped sample was among them
}

// The main path: the demo tenant as loaded for a new installation, its admin
// signed in, prints a certificate with nothing configured.
class DemoCompany : public testing::DBTest {};

TEST_F(DemoCompany, PrintsARetentionCertificateOutOfTheBox) {
  const std::string schema = ct::Env("KVR_SOURCE_DIR", ".") + "/db";
  const std::string global = NewDatabase("kvrdemog"), entity = NewDatabase("kvrdemoe");
  ApplySchema(db_, TKVRSchemaKind::Global, global, schema);
  ApplySchema(db_, TKVRSchemaKind::Entity, entity, schema);
  // An empty result means that nothing was loaded, and the printout would then fail for want of a
  // company row.
  ASSERT_FALSE(LoadDemoData(db_, global, entity, schema).empty());
  TKVRServerController server;
  server.TempDirectory = dir_.Dir();
  // This folder is not created by the test, unlike in Shared: a missing archive folder must simply
  // lead on to the default template.
  server.GlobalFilesDirectory = dir_.Dir() + "files/";
  server.CfdiTemplatesDirectory = ct::Env("KVR_BINARY_DIR", ".") + "/program/cfdi-templates/";
  TKVRUserSession session;
  session.KVRServerController = &server;
  session.KVRDatabase().DBConnectionProperties = props_;
  // This session connects by itself instead of using the fixture's db_, the way a signed-in user's
  // session would, so it needs the name of the global database too.
  session.KVRDatabase().DBConnectionProperties.GlobalDatabase = global;
  ASSERT_TRUE(session.KVRDatabase().DBConnect());
  session.SetGlobalDatabase(global);
  ASSERT_TRUE(
      session.SetJWTToken(KVRJWTSignHS256("{\"User\":\"admin\",\"UserId\":\"usr0000001\","
                                          "\"EntityId\":\"ent0000001\",\"EntityDatabase\":\"" +
                                              entity +
                                              "\",\"CompanyId\":\"cmp0000001\",\"BusinessUnitId\":"
                                              "\"bun0000001\",\"UserLanguage\":\"sp\"}",
                                          "k")));
  const std::string file =
      ct::ReferenceDir() + "/samples/satcfdi/retenciones10/retenciones10-ejemplo.xml";
  const std::string base = dir_.Dir() + "demo-retention";
  // A record id is passed as well, so the part that looks up the report's dataset runs on the demo
  // data and must not disturb the printout.
  ASSERT_EQ(CreateCFDIRetencionesPDFXLS_File(session, base, ct::ReadFile(file), "", "rec", false,
                                             false, "", ""),
            "OK");
  auto x = ct::XPathValues(file, {"string(/Retenciones/Emisor/@RFCEmisor)",
                                  "string(/Retenciones/Complemento/TimbreFiscalDigital/@UUID)"});
  const std::string text = ct::PdfTextCompact(base + ".pdf");
  EXPECT_NE(text.find(x[0]), std::string::npos);
  EXPECT_NE(text.find(x[1]), std::string::npos);
  // The sheet name of the default certificate: the demo company prints with the template from the
  // server's folder.
  EXPECT_EQ(kvr::report::ReadXlsxFile(base + ".xls").sheets[0].name, "Retenciones");
}

}  // namespace
}  // namespace kvr
