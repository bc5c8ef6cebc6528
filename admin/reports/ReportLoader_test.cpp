// The report loader on the entity schema (SQLite, then the test MariaDB):
// dataset and filter rows by their numbers, the output type by the
// definition's, the variables put into the statements (literal content
// round-trips exactly, a bare marker takes only a number) and the texts of
// what cannot run.
#include <gtest/gtest.h>

#include <functional>

#include "admin/reports/processReportExecute.h"
#include "core/data/KVR.Database0.h"
#include "core/session/KVR.UserSession.h"
#include "core/foundation/KVR.Zip.h"
#include "core/report/XlsxFile.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

// One `reports_config` row as an aggregate, so a test can write {"ds01", sql} and leave the field
// lists empty and the master dataset 0.
struct Row {
  std::string Item, SQL, MasterFields, DetailFields;
  int MasterDataset = 0;
};

std::string PlainTemplate() {
  report::Workbook wb;
  wb.AddSheet("Hoja").SetString(0, 0, "x");
  const auto b = report::WriteXlsx(wb);
  return std::string(b.begin(), b.end());
}

// Packs the bytes the way the loader reads a stored template, as the first entry of an archive.
// Content that is no workbook still gives an archive that opens.
std::string Zipped(const std::string& bytes) {
  TKVRMemoryStream in(bytes), out;
  AddStreamToZip(in, "plantilla.xlsx", out);
  return out.Data();
}

class ReportLoader : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    // The row counts of the tests rest on these two groups: 2 rows unfiltered, 1 with [Id]='g2'.
    kit.Exec(
        "INSERT INTO *database*.[security_groups] ([Id],[Group_Name]) VALUES "
        "('g1','Ventas'),('g2','Almacén')");
  }
  // A definition `id` with its rows; the template zipped unless given raw.
  void Define(const std::string& id, const std::string& type, const std::vector<Row>& rows,
              const std::string& storedTemplate = Zipped(PlainTemplate())) {
    TKVRQuery q("test");
    ASSERT_EQ(kit.Session().ExecuteQuery(
                  &q,
                  "INSERT INTO *database*.[reports] ([Id],[Company],[Title],[Type],[Template]) "
                  "VALUES (?,'c1','Prueba',?,?)",
                  {id, type, TKVRValue::Text(storedTemplate)}),
              "OK");
    // Row Ids are the definition's id with a counter joined on, so ids must not run into each
    // other: row 11 of "a" and row 1 of "a1" would both be "a11".
    int n = 0;
    for (const auto& r : rows)
      ASSERT_EQ(
          kit.Session().ExecuteQuery(&q,
                                     "INSERT INTO *database*.[reports_config] "
                                     "([Id],[Id_Report],[Item],[SQL_Text],[Master_Fields],"
                                     "[Detail_Fields],[Master_Dataset]) VALUES (?,?,?,?,?,?,?)",
                                     {id + std::to_string(++n), id, r.Item, r.SQL, r.MasterFields,
                                      r.DetailFields, r.MasterDataset}),
          "OK");
  }
  std::string Run(TProcessReportExecute& run, const std::string& id,
                  const std::string& vars = "[ReportVars]\r\n") {
    run.ReportId = id;
    // Has to be set before Execute, since the loader answers "Error: FKVRDatabase=nil" without it.
    run.ReportManager().KVRDatabase = &kit.Session().KVRDatabase();
    run.SetVarsValuesText(vars);
    return run.Execute();
  }
  std::string Value(TProcessReportExecute& run, int dataset, const std::string& field) {
    TKVRQuery& q = run.ReportManager().DataModule().Query(dataset);
    // A dataset that did not open and one without rows both read as "<closed>", so a failed
    // statement shows in the comparison instead of a field being read from no row.
    if (!q.Active() || q.IsEmpty()) return "<closed>";
    q.First();
    return q.FieldByName(field).AsString();
  }
  testkit::TFormsTestKit kit;
};

const char* const kGroupsWhereFilter =
    "SELECT [Id] FROM *database*.[security_groups] WHERE *filter* ORDER BY [Id]";

TEST_F(ReportLoader, DatasetAndFilterRowsByTheirNumbers) {
  // The loader reads two characters after "ds". "ds3" gives 3 just as "ds03" does, and sorts after
  // it because '3' follows '0'. "ds11" and "filter11" give 11, past the last item, and "dsxx"
  // gives -1, so their rows are skipped and the missing table is not asked for.
  Define("r1", "Flex6xlsx",
         {{"ds01", kGroupsWhereFilter},
          {"filter01", "[Id]='g2'"},
          {"ds02", kGroupsWhereFilter},
          {"ds03", "SELECT 'first' AS [v]"},
          {"ds3", "SELECT 'second' AS [v]"},
          {"ds11", "SELECT * FROM *database*.[no_such_table]"},
          {"dsxx", "SELECT * FROM *database*.[no_such_table]"},
          {"filter11", "[Id]='nothing'"}});
  TProcessReportExecute run;
  ASSERT_EQ(Run(run, "r1"), "OK");
  auto& dm = run.ReportManager().DataModule();
  EXPECT_EQ(dm.Query(1).RecordCount(), 1) << "ds01 with its filter";
  EXPECT_EQ(Value(run, 1, "Id"), "g2");
  EXPECT_EQ(dm.Query(2).RecordCount(), 2) << "ds02 without a filter row: 1=1";
  EXPECT_EQ(Value(run, 3, "v"), "second")
      << "ds03 and ds3 both address dataset 3: the later in Item order wins";
  EXPECT_EQ(run.ReportManager().Datasets().Count(), 11) << "rows numbered past 10 address no item";
}

TEST_F(ReportLoader, TheDefinitionsTypeChoosesEngineAndOutput) {
  // The loader compares the type with "Flexxlsx" and "Flexpdf" only; the first three texts here
  // reach its final else, which sets KVRFlexCel6_xlsx.
  const std::pair<const char*, KVRReportType> cases[] = {
      {"Flex6xlsx", KVRReportType::KVRFlexCel6_xlsx},
      {"Flex6pdf", KVRReportType::KVRFlexCel6_xlsx},
      {"HTML+", KVRReportType::KVRFlexCel6_xlsx},
      {"Flexxlsx", KVRReportType::KVRFlexCel_xlsx},
      {"Flexpdf", KVRReportType::KVRFlexCel_pdf}};
  int n = 0;
  for (const auto& [type, expected] : cases) {
    const std::string id = "t" + std::to_string(++n);
    Define(id, type, {});
    TProcessReportExecute run;
    ASSERT_EQ(Run(run, id), "OK") << type;
    EXPECT_EQ(run.ReportManager().ReportType, expected) << type;
  }
}

TEST_F(ReportLoader, WhatCannotRunSaysWhy) {
  Define("nozip", "Flex6xlsx", {}, "a template that is no archive");
  // One byte past the cap: 64 * 1048576 + 1 = 67108865 bytes once unpacked.
  TKVRMemoryStream huge(std::string(kMaxReportTemplateBytes + 1, 'a')), bomb;
  AddStreamToZip(huge, "bomba.xlsx", bomb);
  Define("bomb", "Flex6xlsx", {}, bomb.Data());
  // The archive opens and its entry unpacks, so the loader is satisfied and the text expected
  // below comes from the engine.
  Define("broken", "Flex6xlsx", {}, Zipped("PK\x03\x04 a malformed workbook"));
  const struct {
    const char* id;
    bool database;
    std::string expected;  // the start of the text
  } cases[] = {
      {"nozip", true, "Error: La plantilla no es un archivo ZIP válido"},
      {"bomb", true, "Error: "},
      {"broken", true, "ERROR "},
      {"missing", true, "Error TKVRReportManager.Execute():Exception, Template"},
      {"nozip", false, "Error: FKVRDatabase=nil"},
  };
  // "missing" has no `reports` row: the loader sets no template yet answers "OK", and the engine
  // reports the lack. The second "nozip" case does not get as far as its template, because the
  // database check comes first.
  for (const auto& c : cases) {
    TProcessReportExecute run;
    run.ReportId = c.id;
    if (c.database) run.ReportManager().KVRDatabase = &kit.Session().KVRDatabase();
    const std::string got = run.Execute();
    EXPECT_EQ(got.substr(0, c.expected.size()), c.expected) << c.id << ": " << got;
  }
}

TEST_F(ReportLoader, VariablesInTheStatements) {
  TProcessReportExecute run;
  // No definition is loaded here. The database matters because its provider decides whether a
  // backslash escapes inside a literal.
  run.ReportManager().KVRDatabase = &kit.Session().KVRDatabase();
  const std::string v201(201, 'x');
  const struct {
    std::vector<std::string> vars;
    std::string statement, expected;
  } cases[] = {
      // The shorter name first: the longer marker takes its value and keeps the rest of its name.
      {{"[ReportVars]", "Anio=2024", "AnioDesde=2020"},
       "'##AnioDesde' '##Anio'",
       "'2024Desde' '2024'"},
      {{"[ReportVars]", "AnioDesde=2020", "Anio=2024"}, "'##AnioDesde' '##Anio'", "'2020' '2024'"},
      // The empty line ending the section takes every "##" left.
      {{"[ReportVars]", "A=1", "", "[SQL]"}, "'##A' '##B'", "'1' 'B'"},
      {{"[ReportVars]", "A=" + v201}, "'##A'", "'" + std::string(200, 'x') + "'"},
      {{"[ReportVars]", "Anio=2024"}, "WHERE [Year]=##Anio", "WHERE [Year]=2024"},
      {{"[ReportVars]", "Monto=-12.5"}, "##Monto", "-12.5"},
      // Statement text of the list forms goes in as it is.
      {{"[ReportVars]", "", "[SQL]", "SQL01=SELECT 1"}, "##SQL01", "SQL01"},
  };
  // In the last case the empty line comes before the SQL01 entry. Its marker is the plain "##",
  // which it replaces with nothing, so "##SQL01" is already "SQL01" when the entry's turn comes
  // and nothing is left for it to match.
  for (const auto& c : cases) {
    run.VarsValuesList = c.vars;
    EXPECT_EQ(run.ReplaceReportVars(c.statement), c.expected) << c.statement;
  }
  // Each value fails the number check at another point: the space, the closing parenthesis, no
  // digit at all, the second dot, the "x". "Y=1 OR 1=1" is split at its first "=", so the value
  // keeps the second one.
  for (const std::string value : {"1 OR 1=1", "2024)", "", "1.2.3", "0x10"}) {
    run.VarsValuesList = {"[ReportVars]", "Y=" + value};
    try {
      run.ReplaceReportVars("SELECT ##Y");
      ADD_FAILURE() << "a bare marker took [" << value << "]";
    } catch (const EKVRReportError& e) {
      EXPECT_EQ(std::string(e.what()), "Error: La variable ##Y no es numérica");
    }
  }
}

TEST_F(ReportLoader, TypedValuesReachTheStatementAsLiteralContentOnly) {
  // What the user typed comes back unchanged, whatever it holds, on each server.
  const std::string values[] = {"O'Brien",         "C:\\dir\\",
                                "a\\' OR 1=1 -- ", "50% *off* [x] *currentid*",
                                "ñandú",           std::string(200, '\'')};
  int n = 0;
  for (const auto& value : values) {
    const std::string id = "v" + std::to_string(++n);
    Define(id, "Flex6xlsx",
           {{"ds01", "SELECT '##Texto' AS [v]"},
            {"ds02", "SELECT ##Numero AS [n]"},
            {"ds04", "SELECT '*InternalSQL01*' AS [v]"},
            {"ds03", "SELECT COUNT(*) AS [n] FROM (*InternalSQL03*) [t]"}});
    TProcessReportExecute run;
    // Texto and Numero stand before the empty line, which would otherwise clear their "##" first.
    const std::string vars = "[ReportVars]\r\nTexto=" + value +
                             "\r\nNumero=2024\r\n\r\n[SQL]\r\nSQL01=SELECT 1\r\nSQL03=SELECT [Id] "
                             "FROM *database*.[security_groups]\r\n";
    ASSERT_EQ(Run(run, id, vars), "OK") << value;
    EXPECT_EQ(Value(run, 1, "v"), value);
    EXPECT_EQ(Value(run, 2, "n"), "2024");
    EXPECT_EQ(Value(run, 3, "n"), "2") << "the list's statement in dataset 3";
    EXPECT_EQ(Value(run, 4, "v"), "*InternalSQL01*") << "no list statement in dataset 4";
  }
  // Through Execute the exception does not reach the caller: the loader catches it and returns its
  // text as the status.
  Define("bare", "Flex6xlsx", {{"ds01", "SELECT ##Numero AS [n]"}});
  TProcessReportExecute run;
  EXPECT_EQ(Run(run, "bare", "[ReportVars]\r\nNumero=1 OR 1=1\r\n"),
            "Error: La variable ##Numero no es numérica");
}

}  // namespace
}  // namespace kvr
