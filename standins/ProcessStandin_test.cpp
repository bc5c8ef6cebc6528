// The process server's stand-in, run with --once on the forms kit's
// databases (SQLite, then the test MariaDB): the demo reports end at 70 with
// archives that openpyxl, pypdf and pdftotext read, a failing report and an
// unknown queue database at 9, two stand-ins over twenty requests run each
// once, hostile templates end at 9 within bounded memory; the other jobs
// and the imports end at 9 with the stand-in's text, payment requests,
// drafts and inactive tenants are left alone; the console shows the
// heartbeat.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "admin/formDeveloperConsole.h"
#include "admin/reports/KVRDemoReports.h"
#include "admin/reports/KVRReportManager.h"
#include "cfdi/complements/cfdi.Complementos.Nomina12.h"
#include "cfdi/model/cfdi.Main.h"
#include "cfdi/model/cfdi.XMLBinding.h"
#include "cfdi/print/entries/CfdiPrintEntries.h"
#include "core/foundation/KVR.Money.h"
#include "core/foundation/KVR.Scrambler.h"
#include "core/foundation/KVR.Streams.h"
#include "core/session/KVR.UserSession.h"
#include "core/foundation/KVR.Zip.h"
#include "core/forms/KVRReportRuns.h"
#include "core/web/Controls.h"
#include "core/web/HeadlessDriver.h"
#include "payroll/PayrollTestFixture.h"
#include "payroll/processPayroll.h"
#include "tests/TempDir.h"
#include "tests/kit/FormsTestKit.h"

// POSIX leaves it to the program to declare this variable. Start hands it to posix_spawn so that
// the child runs with the test's own environment.
extern char** environ;

namespace kvr {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Gives an empty string for an unset variable, so callers can concatenate the result or test it
// with empty(). Building a std::string straight from getenv's null pointer would be undefined
// behaviour.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Reads in binary, so archives and CRLF texts arrive byte for byte. A file that cannot be opened
// gives an empty string, because the stream iterators then meet the end at once.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A started process. A pid of 0 means that it never started, which Wait reports as -1. The member
// out is the path of the output file and not the output itself, which callers fetch with ReadFile
// after Wait.
struct Child {
  pid_t pid = 0;
  std::string out;
};

// Starts `args` with its output into `out`.
Child Start(const std::vector<std::string>& args, const std::string& out) {
  // The child carries out these actions in the order they were added: descriptor 1 is opened on
  // the file first, then copied onto 2, so stdout and stderr share one file and one write
  // position. The other way round, stderr would go to the test's own stdout.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> argv;
  // The array borrows the characters of `args`, which outlives the call, so nothing is copied. The
  // cast is there because posix_spawn's signature takes char* const[]. The closing null pointer
  // tells the child where its arguments end.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  Child c;
  c.out = out;
  // posix_spawn takes argv[0] as a path and does not search PATH, as posix_spawnp would. It
  // returns an error number instead of -1, and pid is unspecified after a failure, hence the reset
  // to 0 that Wait looks for.
  if (posix_spawn(&c.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) c.pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  return c;
}

// Waits for it; its exit code and its peak resident memory in kB.
int Wait(const Child& c, long* maxRssKb = nullptr) {
  int status = 0;
  rusage use{};
  // wait4 is used instead of waitpid because it also returns the resource use of this very child.
  // The test on pid comes first because wait4 gives 0 and negative numbers another meaning: it
  // would then wait for any child of a process group, or any child at all.
  if (c.pid <= 0 || wait4(c.pid, &status, 0, &use) < 0) return -1;
  if (maxRssKb) *maxRssKb = use.ru_maxrss;
  // A child ended by a signal gets the shell's convention, 128 plus the signal number, so a
  // SIGKILL (9) reads as 137 and cannot be taken for a normal exit with 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs the check script with `args` and parses what it prints as JSON. The arguments are put
// between single quotes for the shell, so they must not contain one themselves. With exceptions
// switched off, empty or malformed output gives a discarded value, which is why callers assert
// is_object() before they read from it.
json Python(const std::vector<std::string>& args) {
  std::string cmd = "/usr/bin/python3 '" + Env("KVR_SOURCE_DIR") + "/standins/report_check.py'";
  for (const auto& a : args) cmd += " '" + a + "'";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    // The loop appends by count and not as a C string, so a zero byte in the output does not cut
    // it short. It ends when fread returns 0, at the end of the output or on a read error.
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  return json::parse(out, nullptr, false);
}

// Unpacks in memory the first entry of an archive given as bytes. The tests use it on a process
// row's delivery file and on an attachment, both of which are stored zipped.
std::string FirstEntry(const std::string& zip) {
  TKVRMemoryStream in(zip), out;
  UnzipFirstEntry(in, out);
  return out.Data();
}

class ProcessStandin : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from this function alone. A derived SetUp that calls this one goes on
    // running and has to ask IsSkipped() itself, as ProcessStandinStamp does.
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    // A fatal failure in SetUp keeps googletest from running the test body, so a missing program
    // path shows up here and not as a child that fails to start.
    ASSERT_FALSE(Env("KVR_PROCESS_STANDIN").empty());
    // The separate process finds the databases through this file; Once passes the same path as
    // --db-ini.
    kit.WriteDbIni(dir.Dir() + "db.ini");
    kit.Exec(
        "INSERT INTO *globaldatabase*.[entities] "
        "([Id],[Entity],[Database_Connection],[FrontEnd_InActive]) "
        "VALUES ('e1','Kit','" +
        kit.EntityDatabase() + "',0)");
    kit.Exec(
        "INSERT INTO *globaldatabase*.[users] ([Id],[User_Account],[Name],[email]) VALUES "
        "('u2','beto','Beto Soto','beto@example.mx'),('u3','caro','Carolina "
        "Díaz','caro@example.mx')");
    kit.Exec(
        "INSERT INTO *database*.[legal_entities] ([Id],[Company],[Name],[Tax_Id]) VALUES "
        "('c1','c1','Empresa Kit SA','KIT010101AAA')");
    kit.Exec(
        "INSERT INTO *database*.[security_groups] ([Id],[Group_Name],[Administrator]) VALUES "
        "('g1','Ventas',0),('g2','Almacén',1)");
    // These memberships decide the figures the demo report must show: Ventas (g1) has u1 and u2,
    // so 2 members, and Almacén (g2) has u3, so 1, which makes a total of 3. The user u1 is not
    // among the users inserted above; in the report that member reads as Ana Ruiz.
    kit.Exec(
        "INSERT INTO *database*.[security_user_groups] ([Id],[Group_Id],[User_Id]) VALUES "
        "('m1','g1','u1'),('m2','g1','u2'),('m3','g2','u3')");
    // Ties Ventas to the company c1, which is how the company's name comes to appear in the PDF of
    // that group.
    kit.Exec(
        "INSERT INTO *database*.[security_group_legal_entities] ([Id],[Group_Id],[Legal_Entity]) "
        "VALUES "
        "('l1','g1','c1')");
    // Puts in place the demo reports rep0000001 to rep0000003 that the tests queue and alter, so
    // it has to run before the first call of Queue.
    SeedDemoReports(kit.Session().KVRDatabase(), kit.GlobalDatabase(), kit.EntityDatabase(), "c1");
  }
  // Runs `copies` stand-ins at once, each for one cycle; their outputs.
  std::vector<std::string> Once(int copies = 1, long* maxRssKb = nullptr) {
    // The children are all started before the first one is waited for, so that with two copies
    // their cycles can overlap. Waiting inside the first loop would run them one after the other,
    // and the tests for double processing would prove nothing.
    std::vector<Child> children;
    // Every copy gets its own server id (t0, t1 and so on) and its own output file, but the same
    // db.ini and the same temp directory, so the copies compete for the same requests.
    for (int i = 0; i < copies; ++i)
      children.push_back(
          Start({Env("KVR_PROCESS_STANDIN"), "--db-ini", dir.Dir() + "db.ini", "--server-id",
                 "t" + std::to_string(i), "--temp-dir", dir.Dir() + "temp", "--once"},
                dir.Dir() + "standin" + std::to_string(i) + ".out"));
    std::vector<std::string> outs;
    for (const auto& c : children) {
      long rss = 0;
      // A helper that returns a value cannot use the ASSERT macros, which return nothing. The
      // failed exit code is therefore recorded with the program's output and the run goes on.
      EXPECT_EQ(Wait(c, &rss), 0) << ReadFile(c.out);
      // Keeps the highest peak among the copies and never lowers it, so the caller has to set the
      // variable to 0 beforehand.
      if (maxRssKb) *maxRssKb = std::max(*maxRssKb, rss);
      outs.push_back(ReadFile(c.out));
    }
    return outs;
  }
  // Queues a report through the same function the forms use and returns the Id of its process row.
  // A record or report variables are optional; the "|" in the run is given just when there are
  // variables.
  std::string Queue(const std::string& form, const std::string& report,
                    const std::string& record = "", const std::string& vars = "") {
    TReportRun run{report, record, "", "", vars.empty() ? "" : "|", vars};
    EXPECT_EQ(QueueReportRun(kit.Session(), form, run), "OK");
    // The new row is taken to be the latest one. Requests queued within the same instant share
    // their time, so the highest Id decides between them; the test with twenty requests asserts
    // that twenty different Ids came back.
    return kit.Rows(
        "SELECT [Id] FROM *database*.[process] ORDER BY [Request_DateTime] DESC, [Id] DESC")[0];
  }
  // Status and text of a process row and of its queue row.
  std::string Rows(const std::string& processId) {
    // Process row and queue row live in different databases, so they are read separately and
    // joined as "status|text / status". A finished report reads "70|OK / 70", and a missing row
    // shows as "-", which makes a lost queue row visible as "70|OK / -".
    const auto p =
        kit.Rows("SELECT [Status],[Last_Status_Info] FROM *database*.[process] WHERE [Id]='" +
                 processId + "'");
    const auto q =
        kit.Rows("SELECT [Status] FROM *globaldatabase*.[reports] WHERE [Process_Report_Id]='" +
                 processId + "'");
    return (p.empty() ? "-" : p[0]) + " / " + (q.empty() ? "-" : q[0]);
  }
  // Saves the report a process row delivered as `file` in the test's directory and returns its
  // full path, ready for an outside tool. The stored value is an archive, and its first entry is
  // the workbook or PDF itself.
  std::string Archive(const std::string& processId, const std::string& file) {
    TKVRQuery q("test");
    kit.Session().OpenDataset(&q, "SELECT [Delivery_File] FROM *database*.[process] WHERE [Id]=?",
                              "", "", "test", {processId});
    const std::string entry = FirstEntry(q.FieldByName("Delivery_File").AsString());
    // The stream is a temporary that is destroyed at the end of this statement. The file is thus
    // flushed and closed before the path is returned and another program opens it.
    std::ofstream(dir.Dir() + file, std::ios::binary) << entry;
    return dir.Dir() + file;
  }
  testkit::TFormsTestKit kit;
  testing::TempDir dir;
};

// Searches the script's cell list and returns a pointer into `x`, valid just as long as `x` lives,
// or null when the cell is not listed. `x` must be an object with a "cells" array, because
// indexing a const json value with a key it lacks is undefined; the tests assert is_object()
// first.
const json* Cell(const json& x, const std::string& sheet, const std::string& cell) {
  for (const auto& c : x["cells"])
    if (c["sheet"] == sheet && c["cell"] == cell) return &c;
  return nullptr;
}

TEST_F(ProcessStandin, DemoReportsEndAt70WithWhatOutsideToolsRead) {
  const std::string list = Queue("frmSecurityUserGroups", "rep0000001");
  const std::string group = Queue("frmSecurityUserGroupsEdit", "rep0000002", "g1");
  // The fourth argument is the text of the report variables in INI form, with CRLF line ends.
  // Importe and Titulo come back below as cells of the sheet Variables; the quotes in the title
  // check that such characters survive the way through the database.
  const std::string vars = Queue("frmSecurityUserGroups", "rep0000003", "",
                                 "[ReportVars]\r\nImporte=1234.56\r\nTitulo=Grupos de "
                                 "'Sarvik'\r\n\r\n[SQL]\r\n\r\n[Filters]\r\n");
  // One cycle must finish the three reports queued so far, as Once is not called again in this
  // test.
  Once();
  for (const auto& id : {list, group, vars}) EXPECT_EQ(Rows(id), "70|OK / 70") << id;

  const json x = Python({"xlsx", Archive(list, "list.xlsx")});
  ASSERT_TRUE(x.is_object()) << "openpyxl reads the workbook";
  // The expected rows follow from the seeded groups, sorted by name: Almacén in row 4 with its one
  // member in row 5, Ventas in row 6 with its two members in rows 7 and 8, and the total in row 9.
  // Another member in SetUp would move the rows below it.
  const std::vector<std::pair<std::string, json>> expected = {{"A4", "Almacén"},
                                                              {"D4", 1},
                                                              {"B5", "caro"},
                                                              {"C5", "Carolina Díaz"},
                                                              {"A6", "Ventas"},
                                                              {"D6", 2},
                                                              {"C7", "Ana Ruiz"},
                                                              {"C8", "Beto Soto"},
                                                              {"A9", "Total de miembros"},
                                                              {"D9", 3}};
  for (const auto& [cell, value] : expected) {
    // The lookup is asserted before the pointer is used; a missing cell ends the test with its
    // name instead of a crash.
    const json* c = Cell(x, "Grupos", cell);
    ASSERT_NE(c, nullptr) << cell;
    EXPECT_EQ((*c)["value"], value) << cell;
  }
  // The comparison above cannot tell 1 from 1.0, since the JSON library compares numbers by value
  // across its integer and floating types. The cell's type is therefore checked on its own.
  EXPECT_EQ((*Cell(x, "Grupos", "D4"))["type"], "int") << "a number stays a number";
  // The template's sum must have grown with the copied rows: two groups and three members take up
  // rows 4 to 8, and the counts 1 and 2 in D4 and D6 add up to the 3 of D9.
  EXPECT_EQ((*Cell(x, "Grupos", "D9"))["formula"], "=SUM(D4:D8)")
      << "the total covers every copy of the band";

  // KVR_ARTIFACTS, when set, names a place where the page picture outlives the test; otherwise it
  // goes into the temporary directory. The latter's path already ends in a slash, so one is added
  // to the variable's value alone.
  const std::string artifacts =
      Env("KVR_ARTIFACTS").empty() ? dir.Dir() : Env("KVR_ARTIFACTS") + "/";
  fs::create_directories(artifacts);
  // The last argument is the name, without extension, under which the script saves a picture of
  // the first page; its existence as a .png is checked further down.
  const json p = Python({"pdf", Archive(group, "group.pdf"), artifacts + "standin-group-page1"});
  ASSERT_TRUE(p.is_object()) << "pypdf reads the PDF";
  EXPECT_EQ(p["pages"], 2);
  EXPECT_EQ(p["outline"], json::array({"Compañías", "Miembros"})) << "one outline entry per sheet";
  const std::string text = p["text"];
  for (const char* s : {"Grupo Ventas: compañías", "Empresa Kit SA", "Ana Ruiz", "Beto Soto"})
    EXPECT_NE(text.find(s), std::string::npos) << s << " in\n" << text;
  // Carolina belongs to Almacén alone, so her name in this PDF would mean that the report did not
  // limit its data to the record g1 it was queued with.
  EXPECT_EQ(text.find("Carolina"), std::string::npos) << "only the group's members";
  EXPECT_TRUE(fs::exists(artifacts + "standin-group-page1.png"));

  const json v = Python({"xlsx", Archive(vars, "vars.xlsx")});
  ASSERT_TRUE(v.is_object());
  EXPECT_EQ((*Cell(v, "Variables", "A1"))["value"], "Grupos de 'Sarvik'");
  // Compared with a JSON number: had the variable arrived in the cell as the text "1234.56", the
  // values would differ.
  EXPECT_EQ((*Cell(v, "Variables", "B3"))["value"], 1234.56);
  // The amounts in words are compared with what the program's own function gives, without a
  // currency and with USD. This shows that the report passes amount and currency on, and leaves
  // the wording itself out of this test.
  EXPECT_EQ((*Cell(v, "Variables", "B4"))["value"], AmountToStringWords("1234.56", ""));
  EXPECT_EQ((*Cell(v, "Variables", "B5"))["value"], AmountToStringWords("1234.56", "USD"));
  std::vector<std::string> fixed;
  for (int r = 8; r <= 11; ++r)
    fixed.push_back((*Cell(v, "Variables", "A" + std::to_string(r)))["value"]);
  EXPECT_EQ(fixed, (std::vector<std::string>{"a1", "b1", "c1", "d1"})) << "dataset0's four rows";
  // A band whose dataset has no rows must vanish altogether, so its fixed text is looked for in
  // every listed cell and not just where it stood in the template.
  for (const auto& c : v["cells"])
    EXPECT_NE(c["value"], "este renglón no aparece") << "dataset21 is empty";
}

TEST_F(ProcessStandin, WhatCannotRunEndsAt9AndNothingElseRuns) {
  TKVRQuery q("test");
  // Points one dataset of the list report at a table that does not exist, so the failure comes up
  // while the report runs and not when it is queued. The new SQL is bound as a parameter, apart
  // from the statement that stores it.
  ASSERT_EQ(kit.Session().ExecuteQuery(&q,
                                       "UPDATE *database*.[reports_config] SET [SQL_Text]=? WHERE "
                                       "[Id_Report]='rep0000001' AND [Item]='ds02'",
                                       {"SELECT [x] FROM *database*.[no_such_table]"}),
            "OK");
  const std::string failing = Queue("frmSecurityUserGroups", "rep0000001");
  // The row 'lost' is in itself a request that could run, in the real tenant database. The two
  // queue rows below refer to it through database names that are not registered, so a change of
  // its status would show that one of those names had been followed.
  kit.Exec(
      "INSERT INTO *database*.[process] "
      "([Id],[Company],[User_Id],[Process_Type],[Parameters_1],[Status]) VALUES "
      "('lost','c1','u1','Report','rep0000002',10)");
  // One name is plainly unknown. The other is the real tenant's name behind "../", which must
  // count as just as unknown and not be resolved as a path.
  kit.Exec(
      "INSERT INTO *globaldatabase*.[reports] ([Id],[Entity_Database],[Entity_Id],[Priority],"
      "[Process_Report_Id],[Status]) VALUES ('q1','no_tenant_db','e1',9,'lost',10),"
      "('q2','../" +
      kit.EntityDatabase() + "','e1',9,'lost',10)");
  Once();
  const std::string status = Rows(failing);
  // Checks a prefix of 47 characters, up to the start of the exception's name; the rest of the
  // text comes from the database and differs between SQLite and MariaDB. The last four characters
  // are then the queue row's own status.
  EXPECT_EQ(status.substr(0, 47), "9|Error TKVRReportManager.Execute():EDatabaseEr") << status;
  EXPECT_EQ(status.substr(status.size() - 4), " / 9") << status;
  EXPECT_EQ(kit.Rows("SELECT [Id],[Status] FROM *globaldatabase*.[reports] WHERE [Id] IN "
                     "('q1','q2') ORDER BY [Id]"),
            (std::vector<std::string>{"q1|9", "q2|9"}));
  EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[process] WHERE [Id]='lost'"),
            std::vector<std::string>{"10"})
      << "nothing ran for the unknown databases";
}

TEST_F(ProcessStandin, TwoStandinsRunEachOfTwentyRequestsOnce) {
  // A set, so that an Id returned twice leaves fewer than twenty entries and the assertion after
  // the loop stops the test before it counts runs by Id.
  std::set<std::string> ids;
  for (int i = 0; i < 20; ++i) ids.insert(Queue("frmSecurityUserGroups", "rep0000001"));
  ASSERT_EQ(ids.size(), 20u);
  const auto outs = Once(2);
  // Counts how often each report was run, from what both copies printed: every "report <Id> of "
  // in their outputs adds one to that Id. The row status alone would not do, since a report run
  // twice would also end at 70.
  std::map<std::string, int> runs;
  static const std::regex line("report (\\w+) of ");
  for (const auto& out : outs)
    for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it)
      ++runs[(*it)[1]];
  for (const auto& id : ids) {
    // Indexing the map adds a missing Id with a count of 0, so a request nobody ran fails here.
    // The size check after the loop covers the opposite case: a 21st entry would be a run of
    // something that was not queued.
    EXPECT_EQ(runs[id], 1) << id;
    EXPECT_EQ(Rows(id), "70|OK / 70") << id;
  }
  EXPECT_EQ(runs.size(), 20u);
}

TEST_F(ProcessStandin, HostileTemplatesEndAt9WithinBoundedMemory) {
  // The script writes the two archives into the test's directory; its JSON answer is not needed
  // here, because the files are read just below.
  Python({"bomb", dir.Dir() + "bomb.zip", "1024"});
  Python({"xlsxbomb", dir.Dir() + "xlsxbomb.zip", "300"});
  const std::pair<const char*, std::string> templates[] = {
      {"rep0000001", ReadFile(dir.Dir() + "bomb.zip")},
      {"rep0000002", ReadFile(dir.Dir() + "xlsxbomb.zip")},
      {"rep0000003", [] {
         // The third template is built on the spot: a worksheet that breaks off in the middle of a
         // cell, and that cell refers to shared string 99 though the workbook has no string table.
         // It is zipped twice, first as the sheet inside a workbook and then as the workbook
         // inside the stored template. The lambda is called at once, to give the finished bytes.
         TKVRMemoryStream sheet("<worksheet><sheetData><row><c r=\"A1\" t=\"s\"><v>99"), inner,
             outer;
         AddStreamToZip(sheet, "xl/worksheets/sheet1.xml", inner);
         TKVRMemoryStream workbook(inner.Data());
         AddStreamToZip(workbook, "malformada.xlsx", outer);
         return outer.Data();
       }()}};
  std::vector<std::string> ids;
  for (const auto& [report, stored] : templates) {
    // The archive is binary, so it is bound as a parameter and not written into the SQL text.
    TKVRQuery q("test");
    ASSERT_EQ(
        kit.Session().ExecuteQuery(&q, "UPDATE *database*.[reports] SET [Template]=? WHERE [Id]=?",
                                   {TKVRValue::Text(stored), report}),
        "OK");
    // rep0000002 belongs to the edit form and is queued from there, the other two from the list
    // form. `report` is a character pointer, so the comparison goes through std::string to compare
    // the text and not the address.
    ids.push_back(Queue(
        report == std::string("rep0000002") ? "frmSecurityUserGroupsEdit" : "frmSecurityUserGroups",
        report, "g1"));
  }
  // Starts at 0 because Once raises the value and never lowers it. A single copy handles the three
  // templates, so the figure is the highest point it reached over all of them.
  long rss = 0;
  const auto outs = Once(1, &rss);
  // Just the status is compared, as the three templates fail for different reasons with different
  // texts. The full row and the program's output are printed when one does not end at 9.
  for (const auto& id : ids) EXPECT_EQ(Rows(id).substr(0, 2), "9|") << Rows(id) << "\n" << outs[0];
  EXPECT_LT(rss, 600L * 1024) << "peak memory in kB; the archives inflate to a gigabyte and more";
}

// The payroll's batch work: the approved run becomes a payroll CFDI
// request, each payroll job ends at 70 with its file or at 9 with the
// engine's text, a print request of no run waits.
TEST_F(ProcessStandin, PayrollJobsRunThroughTheEngine) {
  // The surname has two accented letters on purpose: they take two bytes each in UTF-8 and one in
  // the file the hire job writes, which the check of the fixed-width record below depends on.
  kit.Exec(
      "INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Code],[Role_Employee],"
      "[Last_Name],[Payroll_Social_Security],[Payroll_Date_Start],[Payroll_Integrated_Daily_Wage],"
      "[Payroll_IMSS_Tipo_Trabajador]) VALUES ('w1','c1','A001',1,'Núñez','12345678901',"
      "'2021-03-05 00:00:00',350.5,1)");
  kit.Exec(
      "INSERT INTO *database*.[payroll_paychecks_master] ([Id],[Company],[Number],[Status]) VALUES "
      "('r1','c1',4,10)");
  kit.Exec(
      "INSERT INTO *database*.[payroll_paychecks_employee] ([Id],[Company],[Paycheck_Id],"
      "[Employee_Id],[Paycheck_Number],[Status],[Source_Text]) VALUES "
      "('p1','c1','r1','w1',1,10,'Fecha=**fecha**')");
  // Seven jobs cover the possible ends. Hires, changes, SUA and daily wages have what they need
  // and end at 70. The leavers' job has "x" where its period should end, and the wage change has
  // no file, so both end at 9 with a text. The print request names a run 99 that does not exist
  // and stays at 10.
  kit.Exec(
      "INSERT INTO *database*.[process] ([Id],[Company],[Process_Type],[Parameters_0],"
      "[Parameters_1],[Parameters_2],[Status]) VALUES "
      "('alt','c1','PayIMSSAlt','','2021-03-01','2021-03-15',10),"
      "('baj','c1','PayIMSSBaj','','2021-03-01','x',10),"
      "('mod','c1','PayIMSSMod','','2021-03-01','2021-03-15',10),"
      "('sua','c1','PaySUAMod','','2021-03-01','2021-03-15',10),"
      "('sdi','c1','PaySDI','','20210315','',10),"
      "('wag','c1','PayWageMod','','','',10),"
      "('vou','c1','PayVoucher','99','','',10)");
  Once();
  EXPECT_EQ(kit.Rows("SELECT [Id],[Status],[Last_Status_Info] FROM *database*.[process] ORDER BY [Id]"),
            (std::vector<std::string>{"alt|70|OK", "baj|9|Error: Periodo no válido: x", "mod|70|OK",
                                      "sdi|70|OK", "sua|70|OK", "vou|10|",
                                      "wag|9|Archivo ZIP Inválido..."}));
  // A job ending at 70 does not always leave a file: the daily-wage job 'sdi' is done but has no
  // attachment, and the refused jobs have none either.
  EXPECT_EQ(kit.Rows("SELECT [Link_Id] FROM *database*.[attachments] ORDER BY [Link_Id]"),
            (std::vector<std::string>{"alt", "mod", "sua"}));
  TKVRQuery q("test");
  ASSERT_EQ(kit.Session().OpenDataset(&q, "SELECT [File] FROM *database*.[attachments] WHERE [Link_Id]='alt'",
                                      "", "", "test"),
            "OK");
  const std::string hires = FirstEntry(q.FieldByName("File").AsString());
  // The length is checked before the fixed columns are cut out, since substr throws when its start
  // lies beyond the end.
  ASSERT_EQ(hires.size(), 170u);
  // The surname field starts at byte 22 and is 27 bytes wide: five for "Núñez" in a single-byte
  // encoding, then 22 spaces. The literal is split after \xF1 because the "e" that follows is a
  // hexadecimal digit and would be read as part of the escape.
  EXPECT_EQ(hires.substr(22, 27), std::string("N\xFA\xF1" "ez") + std::string(22, ' '));
  // The run itself ends at 70 even though the request made of its payslip is refused: the two
  // outcomes are kept on different rows.
  EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[payroll_paychecks_master]"),
            std::vector<std::string>{"70"});
  // Its source text is no payslip's: the stamping refuses it.
  EXPECT_EQ(kit.Rows("SELECT [Unique_Id],[Source_Type],[Status],[Last_Status] FROM *database*.[electronic_invoice]"),
            std::vector<std::string>{
                "PY4-1-p1|PYIn1|9|Error: El texto del recibo no tiene la sección [Comprobante]"});
}

TEST_F(ProcessStandin, OtherJobsAndImportsEndAt9PaymentRequestsDraftsAndInactiveTenantsStay) {
  kit.Exec(
      "INSERT INTO *database*.[process] ([Id],[Company],[Process_Type],[Parameters_0],[Status]) "
      "VALUES "
      "('sat','c1','SATBalanz1','2024',10),('pay','c1','TrPayReq','',10),('draft','c1','SATBalanz1'"
      ",'2024',0),"
      "('done','c1','GL_Daybook','2024',70)");
  // An import that was sent stands at 10. The draft has no status at all, so a NULL must not be
  // taken for a request.
  kit.Exec(
      "INSERT INTO *database*.[Import_data_files] ([Id],[Company],[Form],[Status],[Import_Log]) "
      "VALUES "
      "('imp','c1','frmX',10,NULL),('impdraft','c1','frmX',NULL,NULL)");
  // A tenant that is switched off keeps its rows.
  kit.Exec("UPDATE *globaldatabase*.[entities] SET [FrontEnd_InActive]=1 WHERE [Id]='e1'");
  // This first cycle meets the switched-off tenant. The approved job must still be at 10
  // afterwards, which shows that it waits and is not refused.
  Once();
  EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[process] WHERE [Id]='sat'"),
            std::vector<std::string>{"10"});
  kit.Exec("UPDATE *globaldatabase*.[entities] SET [FrontEnd_InActive]=0 WHERE [Id]='e1'");
  // The same rows, untouched, are taken up once the tenant is switched on again; the changes
  // checked below come from this second cycle.
  Once();
  const std::string text =
      "Error: El servidor de procesos de prueba no ejecuta este tipo de proceso: ";
  EXPECT_EQ(
      kit.Rows("SELECT [Id],[Status],[Last_Status_Info] FROM *database*.[process] ORDER BY [Id]"),
      (std::vector<std::string>{"done|70|", "draft|0|", "pay|10|",
                                "sat|9|" + text + "SATBalanz1"}));
  // A refused job gets its delivery time as a finished one does, so the time alone says that it
  // was dealt with and not that it went well.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[process] WHERE [Id]='sat' AND "
                     "[Delivery_DateTime] IS NOT NULL"),
            std::vector<std::string>{"1"});
  // A refused import carries the same text twice, as its status and in its import log. NULL
  // columns read as empty, which is why the draft shows as its Id followed by three separators.
  EXPECT_EQ(kit.Rows("SELECT [Id],[Status],[Last_Status_Info],[Import_Log] FROM "
                     "*database*.[Import_data_files] "
                     "ORDER BY [Id]"),
            (std::vector<std::string>{"imp|9|" + text + "Import|" + text + "Import",
                                      "imp0000001|0|Draft|", "impdraft|||"}))
      << "the demo workbook, not sent, stays";

  // The console shows the stand-ins' heartbeat.
  testkit::TKitUser super;
  super.SuperUser = true;
  // The sign-in comes before the form is opened, so the console runs with the rights of this super
  // user.
  kit.SignIn(super);
  web::HeadlessDriver d(kit);
  auto& console = kit.OpenList<TfrmDeveloperConsole>(d);
  console.ShowProcessServerStatus();
  EXPECT_NE(console.memProcesses.Text.find("Server Id:t0, Último proceso:"), std::string::npos)
      << console.memProcesses.Text;
  EXPECT_EQ(kit.Rows("SELECT [Last_Status] FROM *globaldatabase*.[process_server] WHERE [Id]='t0'"),
            std::vector<std::string>{"OK: 2"});
}


// The output of a shell command (the outside tools that read a CFDI).
std::string Shell(const std::string& cmd) {
  // Returns what the command writes to stdout, without the line ends at its close, so that a
  // result can be compared whole, as with "Verified OK". Stderr is not captured; commands whose
  // error text matters add 2>&1. A command that could not be started gives an empty string.
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// Adds to the base fixture what stamping needs: the company c1 with a certificate, a second
// company without one, currencies and customers. Document writes a sale to be stamped; Doc,
// Register and Column read the results back from the document and from the register of CFDI;
// Verify and ExpectStampedPayslip hand the XML to outside tools.
class ProcessStandinStamp : public ProcessStandin {
 protected:
  void SetUp() override {
    ProcessStandin::SetUp();
    // When the base SetUp skips, it returns here as usual, so the rest has to be left out by hand:
    // without databases the statements below would have nothing to work on.
    if (IsSkipped()) return;
    const std::string certs = Env("KVR_SOURCE_DIR") + "/tests/fixtures/cfdi-reference/certs/EKU9003173C9";
    // The company's seal as the certificate form stores it: the certificate
    // in Base64, the key unlocked and scrambled.
    const std::string cer = Shell("base64 -w0 '" + certs + ".cer'");
    // The stored key has to be in the clear before it is scrambled, so openssl removes its
    // password and writes the bare DER form. The -w0 option of base64 keeps the text on one line.
    const std::string key = Shell("openssl pkcs8 -inform DER -in '" + certs +
                                  ".key' -passin pass:12345678a -traditional -outform DER | base64 -w0");
    // A failed command shows up as an empty string. Stopping here names the cause, which would
    // otherwise surface much later as a document that cannot be sealed.
    ASSERT_FALSE(cer.empty());
    ASSERT_FALSE(key.empty());
    // The issuer takes the RFC of the test certificate, so that the documents it seals and the
    // certificate name the same taxpayer.
    kit.Exec("UPDATE *database*.[legal_entities] SET [Tax_Id]='EKU9003173C9',[Name]='ESCUELA KEMPER URGATE',"
             "[Zip_Code]='06600',[SAT_RegimenFiscal_Id]='601' WHERE [Id]='c1'");
    // The company c2 has the same fiscal data as c1 but no certificate row. A refusal of its
    // documents can therefore be traced to the missing seal and to nothing else.
    kit.Exec("INSERT INTO *database*.[legal_entities] ([Id],[Company],[Name],[Tax_Id],[Zip_Code],"
             "[SAT_RegimenFiscal_Id]) VALUES ('c2','c2','Sin Sello SA','SSE010101AAA','06600','601')");
    // The certificate's number is also the one the payslip texts further down give as
    // noCertificado.
    kit.Exec("INSERT INTO *database*.[certificates] ([Id],[Company],[Number],[Public_Base64],[Private_Base64],"
             "[ValidTo]) VALUES ('cer1','c1','30001000000500003416','" + cer + "','" +
             ScrambleText(key, ScramblerSettings().CertificateKey) + "','2027-05-18 11:43:51')");
    kit.Exec("INSERT INTO *database*.[currencies] ([Id],[Company],[Code],[Local_Currency]) VALUES "
             "('cmx','c1','MXN',1),('cm2','c2','MXN',1)");
    kit.Exec("INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Name],[Tax_Id]) VALUES "
             "('cust1','c1','Comercial del Centro','CCE010101AB1'),('cust2','c2','Otro','OTR010101AB1')");
  }
  // A document at `status` with `lines` lines of 2 units at 100.50 with IVA
  // 16 % (the second also with IVA withheld), their SAT keys unless `keys`
  // is off.
  void Document(const std::string& id, const std::string& type, int number, int status, int lines = 2,
                bool keys = true, const std::string& company = "c1") {
    // Currency and customer rows belong to a company, so the document must take the pair of its
    // own one.
    const std::string cur = company == "c1" ? "cmx" : "cm2", cust = company == "c1" ? "cust1" : "cust2";
    double sub = 0, tax = 0, ret = 0;
    // The totals grow with the lines, 201 and 32.16 of tax each, with 21.44 withheld on the second
    // line alone. Two lines give 402 + 64.32 - 21.44 = 444.88 and one gives 201 + 32.16 = 233.16,
    // the totals the tests look for in the register.
    for (int l = 1; l <= lines; ++l) {
      sub += 201;
      tax += 32.16;
      if (l == 2) ret += 21.44;
      // A line's Id is the document's Id, an "l" and the line number, such as "sdl2"; the test of
      // the concept descriptions changes single lines by that Id.
      kit.Exec(
          "INSERT INTO *database*.[purchases_sales_detail] ([Id],[Company],[Purchases_Sales_Id],[Line],"
          "[Description],[Quantity],[Document_Unit_Cost_Price],[Document_Subtotal],[SAT_ClaveProdServ],"
          "[SAT_ClaveUnidad],[Document_Tax_Sales1_Id],[Document_Tax_Sales1_Base],[Document_Tax_Sales1_Amount],"
          "[Document_Tax_Sales1_Percentage],[Document_Tax_Sales1_Impuestos],[Document_Tax_Sales1_TipoFactor],"
          "[Document_Tax_Retention1_Id],[Document_Tax_Retention1_Base],[Document_Tax_Retention1_Amount],"
          "[Document_Tax_Retention1_Percentage],[Document_Tax_Retention1_Impuestos],"
          "[Document_Tax_Retention1_TipoFactor]) VALUES ('" + id + "l" + std::to_string(l) + "','" + company + "','" +
          id + "'," + std::to_string(l) + ",'Artículo " + std::to_string(l) + "',2,100.5,201," +
          (keys ? "'43211500','H87'" : "'',''") + ",'iva',201,32.16,0.16,'002','Tasa'," +
          (l == 2 ? "'riva',201,21.44,0.106667,'002','Tasa'" : "NULL,NULL,NULL,NULL,NULL,NULL") + ")");
    }
    char totals[160];
    // The sums are kept as double, so they are rounded to two decimals here; the buffer goes
    // unchanged into the list of values, in the order of the last four columns.
    std::snprintf(totals, sizeof totals, "%.2f,%.2f,%.2f,%.2f", sub, tax, ret, sub + tax - ret);
    kit.Exec("INSERT INTO *database*.[purchases_sales_master] ([Id],[Company],[Type_Code],[Number],[Status],"
             "[DateTime],[Currency_Id],[Currency_Exchange],[Customer_Supplier_Contact_Legal_Entity_Id],"
             "[SAT_FormaPago_Id],[SAT_MetodoPago_Id],[SAT_UsoCFDI_Id],[Total_Subtotal],[Total_Tax_Sales],"
             "[Total_Tax_Retentions],[Total_Amount]) VALUES ('" + id + "','" + company + "','" + type + "'," +
             std::to_string(number) + "," + std::to_string(status) + ",'2026-03-04 10:11:12','" + cur + "',1,'" +
             cust + "','03','PUE','G03'," + totals + ")");
  }
  std::string Doc(const std::string& id) {
    // Gives "status|folio|text", or "-" without a row. An untouched draft therefore reads "0||",
    // and a refused one has an empty folio between its status and the reason.
    const auto r = kit.Rows("SELECT [Status],[Serie_Folio],[Last_Status] FROM *database*.[purchases_sales_master] "
                            "WHERE [Id]='" + id + "'");
    return r.empty() ? "-" : r[0];
  }
  // The register rows of a document: Type_Code|Source_Type|Status|Total.
  std::vector<std::string> Register(const std::string& id) {
    // (The total at two decimals: MariaDB keeps the column's four.)
    return kit.Rows("SELECT [Type_Code],[Source_Type],[Status],ROUND([Total_Amount],2) FROM "
                    "*database*.[electronic_invoice] WHERE [Source_Id]='" + id + "'");
  }
  // Returns one column of the register row made from the document `id`. No row and an empty value
  // both give an empty string, so a test that cares for the difference also looks at Register or
  // at the row's status.
  std::string Column(const std::string& id, const std::string& column) {
    const auto r =
        kit.Rows("SELECT [" + column + "] FROM *database*.[electronic_invoice] WHERE [Source_Id]='" + id + "'");
    return r.empty() ? "" : r[0];
  }
  // Both seals checked by xsltproc and openssl against the CFDI's own
  // certificate and the stand-in's PAC certificate.
  std::string Verify(const std::string& id) {
    // The XML stays in the test's directory as <id>.xml after the call, and ExpectStampedPayslip
    // runs the stylesheet over that same file, so it has to call Verify first.
    std::ofstream(dir.Dir() + id + ".xml", std::ios::binary) << Column(id, "XML");
    std::ifstream pac(dir.Dir() + "kvr_standin_pac.txt");
    std::string pacKey, pacCer;
    std::getline(pac, pacKey);
    std::getline(pac, pacCer);
    std::ofstream(dir.Dir() + "pac.b64") << pacCer;
    const std::string src = Env("KVR_SOURCE_DIR");
    // The script prints its findings as lines with OK or FAIL. Its error output is merged in, so
    // that a problem in the script itself appears in the message of the failed check.
    return Shell("/usr/bin/python3 '" + src + "/standins/verify_stamped_cfdi.py' '" + dir.Dir() + id + ".xml' '" +
                 dir.Dir() + "pac.b64' '" + src + "/tests/fixtures/cfdi-reference' 2>&1");
  }
  // The payroll schema with its own catalogue and data types of the
  // reference folder; the states' catalogue of the general CFDI catalogues,
  // not in that folder, taken as any text.
  std::string PayrollSchema() {
    // Writes a copy of the payroll schema into the test's directory and returns its path. The
    // schema names its three imports relative to its own folder, which no longer fits once it is
    // copied, so each of them is replaced by a full path.
    const std::string sat = Sat();
    const std::string schema = dir.Dir() + "nomina12.xsd";
    std::string xsd = ReadFile(sat + "sitio_internet/cfd/nomina/nomina12.xsd");
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"../catalogos/catCFDI.xsd", dir.Dir() + "catCFDI.xsd"},
             {"../tipoDatos/tdCFDI/tdCFDI.xsd", sat + "sitio_internet/cfd/tipoDatos/tdCFDI/tdCFDI.xsd"},
             {"../catalogos/Nomina/catNomina.xsd", sat + "sitio_internet/cfd/catalogos/Nomina/catNomina.xsd"}}) {
      const auto at = xsd.find(from);
      EXPECT_NE(at, std::string::npos) << from;
      // When the import was not found, the failure is already recorded and the replacement must be
      // left out, because replace throws for a position beyond the end of the text.
      if (at != std::string::npos) xsd.replace(at, from.size(), to);
    }
    std::ofstream(schema, std::ios::binary) << xsd;
    // The general catalogue is replaced by a small schema in the same namespace that defines just
    // the states' type, as any text. The value of ClaveEntFed is therefore not checked against the
    // real list of states.
    std::ofstream(dir.Dir() + "catCFDI.xsd")
        << "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
           "targetNamespace=\"http://www.sat.gob.mx/sitio_internet/cfd/catalogos\"><xs:simpleType "
           "name=\"c_Estado\"><xs:restriction base=\"xs:string\"/></xs:simpleType></xs:schema>";
    return schema;
  }
  static std::string Sat() {
    return Env("KVR_SOURCE_DIR") + "/tests/fixtures/cfdi-reference/sat/resources/www.sat.gob.mx/";
  }
  // The stamped payslip of the request of `sourceId` (made of `text`), as an
  // outside party reads it: the CFDI model loads it, both seals verify, the
  // payroll complement is valid by `schema`, the model's original string of
  // it is the stylesheet's, and it prints with both RFCs and its UUID.
  void ExpectStampedPayslip(const std::string& sourceId, const std::string& text, const std::string& schema) {
    // The assertions in here end this helper and not the test that called it, so a loop over
    // several payslips goes on to the next one.
    const std::string sat = Sat();
    const std::string xml = Column(sourceId, "XML");
    cfdi::TCfdi33 model;
    ASSERT_TRUE(model.LoadFromString(xml)) << model.LastError;
    EXPECT_EQ(model.UUID, Column(sourceId, "UUID"));
    EXPECT_EQ(model.CFDPriv->TipoDeComprobante(), "N");
    EXPECT_EQ(model.CFDPriv->Receptor()->Rfc(), "PELJ800101AB1");
    // The source text holds entries for the program's own use, such as Ext_Cantidad or the e-mail
    // address of the employee. Neither may reach the sealed XML.
    EXPECT_EQ(xml.find("Ext_"), std::string::npos);
    EXPECT_EQ(xml.find("juan@example.mx"), std::string::npos);
    const std::string checked = Verify(sourceId);
    EXPECT_NE(checked.find("OK Sello ||3.3|"), std::string::npos) << checked;
    EXPECT_EQ(checked.find("FAIL"), std::string::npos) << checked;
    // The payroll complement alone, against the authority's schema.
    const auto from = xml.find("<nomina12:Nomina "), to = xml.find("</nomina12:Nomina>");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    // The closing tag is 18 characters long, so the cut runs from the start of the opening tag to
    // the end of the closing one.
    std::string nomina = xml.substr(from, to + 18 - from);
    // Cut out of its document, the element has lost the declaration of its prefix, which stands
    // further out. It is put back right after "<nomina12:Nomina", which has 16 characters; without
    // it the fragment would not be well-formed in its namespace and could not be validated.
    nomina.insert(16, " xmlns:nomina12=\"http://www.sat.gob.mx/nomina12\"");
    const std::string file = dir.Dir() + sourceId + "_nomina.xml";
    std::ofstream(file, std::ios::binary) << nomina;
    // On success xmllint prints one line, the file's name and "validates". Comparing the whole
    // output means that a warning would make the check fail as well.
    EXPECT_EQ(Shell("xmllint --noout --nonet --schema '" + schema + "' '" + file + "' 2>&1"), file + " validates");
    // The model's original string of it is the one the stylesheet writes.
    EXPECT_NO_THROW(cfdi::LoadNomina12FromString(nomina));
    auto doc = xml::LoadXMLDocumentFromString(nomina);
    const std::string fragment = cfdi::CadenaOriginalNomina12(*doc->DocumentElement());
    // The stylesheet runs over the whole CFDI, in the file Verify has written, so its result
    // contains the payroll part among the others. That is why the fragment is searched for and not
    // compared; the "|" added to it makes sure that its last value ends there and is not the
    // beginning of a longer one.
    const std::string chain = Shell("xsltproc --nonet '" + sat +
                                    "sitio_internet/cfd/3/cadenaoriginal_3_3/cadenaoriginal_3_3.xslt' '" + dir.Dir() +
                                    sourceId + ".xml' 2>/dev/null");
    EXPECT_NE(chain.find(fragment + "|"), std::string::npos) << fragment << "\n" << chain;
    // It prints on the payroll default: both RFCs and the stamp's UUID.
    const std::string base = dir.Dir() + sourceId + "_print";
    ASSERT_EQ(CreateCFDIPDFXLS_File(kit.Session(), base, xml, text, Column(sourceId, "Id"), false, false, "", "")
                  .substr(0, 2),
              "OK");
    // The PDF is read back as text by an outside tool, with "-" sending the text to stdout, so the
    // check covers what a reader sees on the page and not what the printing code was given.
    const std::string shownText = Shell("pdftotext -layout '" + base + ".pdf' - 2>&1");
    for (const std::string& shown : {std::string("RFC emisor: EKU9003173C9"),
                                     std::string("RFC receptor: PELJ800101AB1"), Column(sourceId, "UUID")})
      EXPECT_NE(shownText.find(shown), std::string::npos) << shown << "\n" << shownText;
  }
};

TEST_F(ProcessStandinStamp, AnApprovedInvoiceAndItsCreditNoteAreStampedWithTheCompanysSealOnce) {
  Document("si1", "SI", 7, 10);
  Document("si0", "SI", 8, 0);    // a draft stays
  Document("pi1", "PI", 9, 10);   // other types stay at 10
  Once();
  // The document has no series, so its folio is the bare number 7.
  EXPECT_EQ(Doc("si1").substr(0, 6), "70|7|O");
  EXPECT_EQ(Register("si1"), (std::vector<std::string>{"ECfdi33In|SIIn1|70|444.88"}));
  EXPECT_EQ(Doc("si0"), "0||");
  EXPECT_EQ(Doc("pi1"), "10||");
  EXPECT_TRUE(Register("pi1").empty());
  const std::string checked = Verify("si1");
  EXPECT_NE(checked.find("OK Sello ||3.3|"), std::string::npos) << checked;
  EXPECT_NE(checked.find("OK SelloSAT"), std::string::npos) << checked;
  EXPECT_EQ(checked.find("FAIL"), std::string::npos) << checked;
  // The CFDI model reads it back with the document's values.
  cfdi::TCfdi33 c;
  ASSERT_TRUE(c.LoadFromString(Column("si1", "XML"))) << c.LastError;
  EXPECT_EQ(c.CFDPriv->Total(), "444.88");
  EXPECT_EQ(c.CFDPriv->TipoDeComprobante(), "I");
  EXPECT_EQ(c.CFDPriv->Emisor()->Rfc(), "EKU9003173C9");
  EXPECT_EQ(c.UUID, Column("si1", "UUID"));
  EXPECT_EQ(Column("si1", "Unique_Id").empty(), false);
  // The register also keeps the text the CFDI was made from, in sections like those of a payslip's
  // source text. The two concept sections belong to the two lines of the document.
  const std::string source = Column("si1", "Source_Text");
  for (const char* key : {"[Comprobante]", "[Emisor]", "[Receptor]", "[Concepto1]", "[Concepto2]", "[Impuestos]",
                          "Total=444.88", "ClaveProdServ=43211500"})
    EXPECT_NE(source.find(key), std::string::npos) << key;
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[electronic_invoice_detail] D JOIN "
                     "*database*.[electronic_invoice] E ON E.[Id]=D.[Electronic_Invoice_Id] WHERE "
                     "E.[Source_Id]='si1'"),
            (std::vector<std::string>{"2"}));

  // A credit note on it names its UUID.
  Document("sc1", "SC", 3, 10, 1);
  // The relation needs the Id of the invoice's register row, which did not exist before the first
  // cycle. The credit note is therefore written after that cycle and stamped in a second one.
  const std::string ein = kit.Rows("SELECT [Id] FROM *database*.[electronic_invoice] WHERE [Source_Id]='si1'")[0];
  kit.Exec("INSERT INTO *database*.[purchases_sales_master_sat_cfdirelacionados] ([Id],[purchases_sales_id],"
           "[electronic_invoice_id],[company]) VALUES ('r1','sc1','" + ein + "','c1')");
  Once();
  // One line without withholding makes 201 + 32.16 = 233.16. The type code tells a credit note
  // from an invoice, while the source type is the same for both.
  EXPECT_EQ(Register("sc1"), (std::vector<std::string>{"ECfdi33Eg|SIIn1|70|233.16"}));
  const std::string xml = Column("sc1", "XML");
  EXPECT_NE(xml.find("<cfdi:CfdiRelacionado UUID=\"" + Column("si1", "UUID") + "\"/>"), std::string::npos);
  EXPECT_EQ(Verify("sc1").find("FAIL"), std::string::npos);
  // Run again, nothing is stamped twice.
  Once();
  EXPECT_EQ(Register("si1").size(), 1u);
  EXPECT_EQ(Register("sc1").size(), 1u);
}

TEST_F(ProcessStandinStamp, WhatCannotBeStampedEndsAt9WithItsReasonAndNoRegisterRow) {
  Document("nok", "SI", 1, 10, 2, false);             // a line without SAT keys
  Document("ncer", "SI", 1, 10, 1, true, "c2");       // a company without seal
  Once();
  // Both lines lack their keys, and the refusal names the first of them. The document keeps no
  // folio.
  EXPECT_EQ(Doc("nok"), "9||Error: La línea 1 no tiene las claves SAT de producto y unidad");
  EXPECT_EQ(Doc("ncer"), "9||Error: La empresa no tiene certificado de sello con su llave privada");
  EXPECT_TRUE(Register("nok").empty());
  EXPECT_TRUE(Register("ncer").empty());
}

TEST_F(ProcessStandinStamp, AStampThatFailsMidwayLeavesNoRegisterRow) {
  Document("mid", "SI", 40, 10);
  // The register's concept rows out of reach: its header row is written,
  // then the concepts fail in the same transaction.
  const bool mysql = std::getenv("KVR_TEST_PROVIDER") && std::string(std::getenv("KVR_TEST_PROVIDER")) == "MYSQL";
  // Moving the table away makes the statement for the concepts fail halfway through the stamping.
  // The new name is written with its database for MariaDB, where a bare name would mean the
  // connection's current database; SQLite accepts nothing but a bare name there.
  kit.Exec(std::string("ALTER TABLE *database*.[electronic_invoice_detail] RENAME TO ") +
           (mysql ? "*database*.[eid_off]" : "[eid_off]"));
  Once();
  kit.Exec(std::string("ALTER TABLE *database*.[eid_off] RENAME TO ") +
           (mysql ? "*database*.[electronic_invoice_detail]" : "[electronic_invoice_detail]"));
  EXPECT_EQ(Doc("mid").substr(0, 9), "9||Error:");
  EXPECT_TRUE(Register("mid").empty());
  // Register looks for the document's Id, so this count over the whole table also catches a header
  // row left behind without its source.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[electronic_invoice]"), (std::vector<std::string>{"0"}));
}

// A line made by picking an item keeps a blank description: its concept
// reads as the lines grid shows it, the item's description first.
TEST_F(ProcessStandinStamp, AConceptReadsAsTheLinesGridShowsItsLine) {
  Document("sd", "SI", 41, 10, 3);
  kit.Exec("INSERT INTO *database*.[items] ([Id],[Company],[Item_Number],[Description]) VALUES "
           "('it1','c1','PROD-001','Computadora portátil'),('it2','c1','PROD-002','')");
  // The three lines cover the three cases. A blank line text gives way to the item's description,
  // "Computadora portátil". With both present they are joined by a comma, as in "Computadora
  // portátil, color gris". With neither, as for it2, the item's number PROD-002 is used.
  kit.Exec("UPDATE *database*.[purchases_sales_detail] SET [Item_Id]='it1',[Description]=' ' WHERE [Id]='sdl1'");
  kit.Exec("UPDATE *database*.[purchases_sales_detail] SET [Item_Id]='it1',[Description]='color gris' "
           "WHERE [Id]='sdl2'");
  kit.Exec("UPDATE *database*.[purchases_sales_detail] SET [Item_Id]='it2',[Description]=' ' WHERE [Id]='sdl3'");
  Once();
  ASSERT_EQ(Doc("sd").substr(0, 3), "70|") << Doc("sd");
  cfdi::TCfdi33 c;
  ASSERT_TRUE(c.LoadFromString(Column("sd", "XML"))) << c.LastError;
  const std::string xml = Column("sd", "XML");
  // The first and the last text span several attributes in a row, so they also fix that the item's
  // number, the quantity and the unit belong to the same concept as the description.
  for (const char* wanted :
       {"NoIdentificacion=\"PROD-001\" Cantidad=\"2.00\" ClaveUnidad=\"H87\" Descripcion=\"Computadora portátil\"",
        "Descripcion=\"Computadora portátil, color gris\"",
        "NoIdentificacion=\"PROD-002\" Cantidad=\"2.00\" ClaveUnidad=\"H87\" Descripcion=\"PROD-002\""})
    EXPECT_NE(xml.find(wanted), std::string::npos) << wanted << "\n" << xml;
  EXPECT_EQ(Verify("sd").find("FAIL"), std::string::npos);
}

TEST_F(ProcessStandinStamp, TwoStandinsStampEachDocumentOnce) {
  for (int i = 0; i < 6; ++i) Document("s" + std::to_string(i), "SI", 20 + i, 10, 1);
  // Two copies compete for six documents. A document stamped by both would leave two register
  // rows, which is what the count below looks for.
  Once(2);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Register("s" + std::to_string(i)).size(), 1u) << i << " " << Doc("s" + std::to_string(i));
    EXPECT_EQ(Doc("s" + std::to_string(i)).substr(0, 2), "70") << i;
  }
}

TEST_F(ProcessStandinStamp, ACancelledCfdiCarriesItsDocumentAlong) {
  Document("sx", "SI", 30, 10, 1);
  Once();
  ASSERT_EQ(Register("sx").size(), 1u);
  // The editor asked for the cancellation: document and register row at 15.
  kit.Exec("UPDATE *database*.[purchases_sales_master] SET [Status]=15 WHERE [Id]='sx'");
  kit.Exec("UPDATE *database*.[electronic_invoice] SET [Status]=15 WHERE [Source_Id]='sx'");
  Once();
  // The register row keeps its total of 233.16 when it is cancelled, and just its status moves
  // from 15 to 75; the prefix ends after the first two digits of the total because that is enough
  // to see it.
  EXPECT_EQ(Register("sx")[0].substr(0, 21), "ECfdi33In|SIIn1|75|23");
  EXPECT_EQ(Doc("sx").substr(0, 3), "75|");
}

// A payment complement approved against two stamped invoices of the
// customer, related to an earlier payment CFDI: issued as a CFDI 3.3 of
// type P whose seals verify, its documents and balances those of the lines,
// the register's payment rows those of the XML; its cancellation follows.
TEST_F(ProcessStandinStamp, AnApprovedPaymentComplementIsIssuedWithItsLinesAndFollowsItsCancellation) {
  // The two invoices and the earlier payment are written directly as stamped register rows with
  // fixed UUIDs, so the XML can be searched for them by name. They have no source document.
  kit.Exec("INSERT INTO *database*.[electronic_invoice] ([Id],[Company],[Type_Code],[UUID],[Serie],[Folio],"
           "[Currency_Id],[MetodoPago],[Status],[Receptor_TaxId]) VALUES "
           "('inv1','c1','ECfdi33In','11111111-2222-3333-4444-555555555551','A','101','MXN','PPD',70,'CCE010101AB1'),"
           "('inv2','c1','ECfdi33In','11111111-2222-3333-4444-555555555552','A','102','MXN','PPD',70,'CCE010101AB1'),"
           "('pay0','c1','ECfdi33Pa','11111111-2222-3333-4444-555555555550',NULL,NULL,'XXX',NULL,70,'CCE010101AB1')");
  // The amount paid, 1500, is the sum of the two lines below, 1000 and 500. The second payment
  // stands at 0, as a draft that must not be issued.
  kit.Exec("INSERT INTO *database*.[sat_payments_master] ([Id],[Company],[Status],[Serie],[Numero],[FechaEmision],"
           "[FechaPago],[Customer_Supplier_Contact_Legal_Entity_Id],[FormaDePagoP],[MonedaP],[TipoCambioP],[Monto],"
           "[NumOperacion]) VALUES ('pay1','c1',10,'PA',5,'2026-03-04 10:11:12','2026-03-03','cust1','03','MXN',1,"
           "1500,'OP-77'),('pay2','c1',0,'PA',6,'2026-03-04 10:11:12','2026-03-03','cust1','03','MXN',1,10,'')");
  // Each line carries its balance before, the payment and the balance after: 1000 - 1000 = 0 for
  // the first invoice and 800 - 500 = 300 for the second, which is paid in its second instalment.
  kit.Exec("INSERT INTO *database*.[sat_payments_detail] ([Id],[Company],[sat_payment_id],[Linea],"
           "[electronic_invoice_id],[NumParcialidad],[ImpSaldoAnt],[ImpPagado],[ImpSaldoInsoluto],[TipoCambioDR]) "
           "VALUES ('pl1','c1','pay1',1,'inv1',1,1000,1000,0,1),('pl2','c1','pay1',2,'inv2',2,800,500,300,1)");
  kit.Exec("INSERT INTO *database*.[sat_payments_master_cfdirelacionados] ([Id],[company],[sat_payments_id],"
           "[electronic_invoice_id]) VALUES ('pr1','c1','pay1','pay0')");
  Once();
  EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[sat_payments_master] ORDER BY [Id]"),
            (std::vector<std::string>{"70", "0"}))
      << "the draft stays";
  ASSERT_EQ(Register("pay1").size(), 1u);
  EXPECT_EQ(Register("pay1")[0].substr(0, 19), "ECfdi33Pa|PAIn1|70|");
  const std::string checked = Verify("pay1");
  EXPECT_EQ(checked.find("FAIL"), std::string::npos) << checked;
  const std::string xml = Column("pay1", "XML");
  // The document's own currency is XXX, although the payment was made in MXN. The text with the
  // balances is written as two adjacent literals that the compiler joins, so the three amounts
  // must stand side by side in one related document.
  for (const char* part :
       {"TipoDeComprobante=\"P\"", "Moneda=\"XXX\"", "<pago10:Pagos Version=\"1.0\">", "Monto=\"1500.00\"",
        "NumOperacion=\"OP-77\"", "IdDocumento=\"11111111-2222-3333-4444-555555555551\"",
        "IdDocumento=\"11111111-2222-3333-4444-555555555552\"", "ImpSaldoAnt=\"800.00\" ImpPagado=\"500.00\" "
        "ImpSaldoInsoluto=\"300.00\"", "NumParcialidad=\"2\"",
        "<cfdi:CfdiRelacionado UUID=\"11111111-2222-3333-4444-555555555550\"/>"})
    EXPECT_NE(xml.find(part), std::string::npos) << part;
  // The register's payment rows, as the XML says (amounts read at two decimals).
  std::vector<std::string> rows;
  for (const auto& r : kit.Rows("SELECT D.[IdDocumento],D.[ImpSaldoAnt],D.[ImpPagado],D.[ImpSaldoInsoluto] FROM "
                                "*database*.[electronic_invoice_pago_detail] D JOIN "
                                "*database*.[electronic_invoice_pago_master] M ON "
                                "M.[Id]=D.[Electronic_invoice_pago_master_id] JOIN *database*.[electronic_invoice] E "
                                "ON E.[Id]=M.[electronic_invoice_id] WHERE E.[Source_Id]='pay1' ORDER BY "
                                "D.[IdDocumento]")) {
    std::string out, cell;
    // Takes the row apart at "|" and puts it together again with its amounts at two decimals, so
    // that "1000.0000" and "1000" both read "1000.00". The loop goes one step beyond the last
    // character so that the last cell, which has no separator after it, is handled too.
    for (size_t i = 0; i <= r.size(); ++i) {
      if (i < r.size() && r[i] != '|') {
        cell += r[i];
        continue;
      }
      TKVRMoney4 m;
      // The first cell is the UUID and is left as it is, which is what the test for an empty `out`
      // does. A later cell that is not a number is also kept unchanged.
      out += (out.empty() ? "" : "|") + (!out.empty() && TKVRMoney4::TryParse(cell, m) ? m.ToString(2) : cell);
      cell.clear();
    }
    rows.push_back(out);
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"11111111-2222-3333-4444-555555555551|1000.00|1000.00|0.00",
                                            "11111111-2222-3333-4444-555555555552|800.00|500.00|300.00"}));
  Once();
  EXPECT_EQ(Register("pay1").size(), 1u) << "stamped once";
  // The editor asked for the cancellation: document and register row at 15.
  kit.Exec("UPDATE *database*.[sat_payments_master] SET [Status]=15 WHERE [Id]='pay1'");
  kit.Exec("UPDATE *database*.[electronic_invoice] SET [Status]=15 WHERE [Source_Id]='pay1'");
  Once();
  EXPECT_EQ(Register("pay1")[0].substr(0, 19), "ECfdi33Pa|PAIn1|75|");
  EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[sat_payments_master] WHERE [Id]='pay1'"),
            std::vector<std::string>{"75"});
}



// An approved retention certificate becomes a Retenciones 1.0 valid by the
// authority's retentions schemas, its seal verified by openssl over the
// original string of the authority's stylesheet, its complements as its
// flags say; the register's cancellation carries the document along.
TEST_F(ProcessStandinStamp, AnApprovedRetentionCertificateIsIssuedAsRetenciones10) {
  kit.Exec("UPDATE *database*.[contacts_legal_entities] SET [Curp]='VAHE820926HNLLRD02' WHERE [Id]='cust1'");
  // The three flags near the end of each row decide which complements the XML gets: ret1 has
  // dividends alone, ret2 has interest and retirement withdrawals, and ret3 is a draft at 0 with
  // none of them.
  kit.Exec("INSERT INTO *database*.[sat_cfdi_retenciones_pagos_master] ([Id],[Company],[Type_Code],[Number],"
           "[DateTime],[Status],[CveRetenc],[DescRetenc],[Ejerc],[MesIni],[MesFin],[montoTotOperacion],[montoTotGrav],"
           "[montoTotExent],[montoTotRet],[Receptor_Contact_Legal_Entity_Id],[Extranjero],[dividendosActivo],"
           "[dividendosDividOUtil_CveTipDivOUtil],[dividendosDividOUtil_MontISRAcredRetMexico],"
           "[dividendosDividOUtil_TipoSocDistrDiv],[dividendosRemanente_ProporcionRem],[interesesActivo],"
           "[RetirosActivos]) VALUES "
           "('ret1','c1','RetPa',1,'2026-03-04 10:11:12',10,'14','Dividendos','2024','1','3',14000,13000,1000,3500,"
           "'cust1','0','1','01',35,'Sociedad Nacional',0,'0','0'),"
           "('ret2','c1','RetPa',2,'2026-03-04 10:11:12',10,'22','','2024','1','12',5000,5000,0,500,'cust1','0','0',"
           "NULL,NULL,NULL,NULL,'1','1'),"
           "('ret3','c1','RetPa',3,'2026-03-04 10:11:12',0,'01','','2024','1','1',1,1,0,0,'cust1','0','0',NULL,NULL,"
           "NULL,NULL,'0','0')");
  kit.Exec("UPDATE *database*.[sat_cfdi_retenciones_pagos_master] SET [interesesSistFinanciero]='SI',"
           "[interesesRetiroAORESRetInt]='NO',[interesesOperFinancDerivad]='NO',[interesesMontIntNominal]=100,"
           "[interesesMontIntReal]=80,[interesesPerdida]=0 WHERE [Id]='ret2'");
  // The lines of ret1 add up to 500 + 160 = 660, while its header says 3500. The XML is expected
  // to show 3500.00, so the total withheld comes from the header and is not summed from the lines.
  kit.Exec("INSERT INTO *database*.[sat_cfdi_retenciones_pagos_detail] ([Id],[Company],[Sat_Cfdi_Retenciones_Pagos_Id],"
           "[BaseRet],[Impuesto],[montoRet],[TipoPagoRet]) VALUES ('rl1','c1','ret1',1000,'01',500,'Pago definitivo'),"
           "('rl2','c1','ret1',1000,'02',160,'Pago provisional'),('rl3','c1','ret2',5000,'01',500,'Pago definitivo')");
  kit.Exec("INSERT INTO *database*.[sat_cfdi_retenciones_pagos_retiros] ([Id],[Company],[sat_cfdi_retenciones_pagos_Id],"
           "[SistemaFinanc],[HuboRetirosAnioInmAntPer],[HuboRetirosAnioInmAnt],[MontTotAportAnioInmAnterior],"
           "[MontIntRealesDevengAniooInmAnt]) VALUES ('rr2','c1','ret2','SI','NO','NO',62812.87,567.21)");
  // (The authority's published schema names fiscal years up to 2024.)
  Once();
  EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[sat_cfdi_retenciones_pagos_master] ORDER BY [Id]"),
            (std::vector<std::string>{"70", "70", "0"}))
      << "the draft stays";
  const std::string ref = Env("KVR_SOURCE_DIR") + "/tests/fixtures/cfdi-reference";
  for (const char* id : {"ret1", "ret2"}) {
    ASSERT_EQ(Register(id).size(), 1u) << id;
    EXPECT_EQ(Register(id)[0].substr(0, 20), "ECfdiRet|RetPaIn1|70") << id;
    const std::string file = dir.Dir() + id + ".xml";
    std::ofstream(file, std::ios::binary) << Column(id, "XML");
    // The command runs inside the folder of the catalogue, which maps the schemas' web addresses
    // to local files, while --nonet keeps xmllint off the network. The second call stands in the
    // failure message and is run just when the check fails, to show what xmllint found.
    EXPECT_NE(Shell("cd '" + ref + "/sat' && XML_CATALOG_FILES=catalog.xml xmllint --noout --nonet --schema "
                    "bundle-ret10.xsd '" + file + "' 2>&1").find("validates"),
              std::string::npos)
        << Shell("cd '" + ref + "/sat' && XML_CATALOG_FILES=catalog.xml xmllint --noout --nonet --schema "
                 "bundle-ret10.xsd '" + file + "' 2>&1");
    // The seal, as an outside party checks it: SHA-1 over the stylesheet's
    // original string, with the certificate the document carries.
    const std::string check =
        "cd '" + dir.Dir() + "' && XML_CATALOG_FILES='" + ref + "/sat/catalog.xml' xsltproc --nonet '" + ref +
        "/sat/resources/www.sat.gob.mx/esquemas/retencionpago/1/retenciones.xslt' '" + file + "' > " + id +
        ".cadena 2>/dev/null && /usr/bin/python3 -c \"import sys,re;x=open(sys.argv[1]).read();"
        "open(sys.argv[2],'w').write(re.search(r' Cert=\\\"([^\\\"]*)',x).group(1));"
        "open(sys.argv[3],'w').write(re.search(r' Sello=\\\"([^\\\"]*)',x).group(1))\" '" + file + "' " + id +
        ".cer64 " + id + ".sig64 && base64 -d " + id + ".cer64 > " + id + ".der && base64 -d " + id + ".sig64 > " +
        id + ".sig && openssl x509 -inform DER -in " + id + ".der -pubkey -noout > " + id +
        ".pem && openssl dgst -sha1 -verify " + id + ".pem -signature " + id + ".sig " + id + ".cadena";
    // The steps are chained with &&: the stylesheet writes the original string, a small script
    // takes certificate and seal out of the XML, base64 decodes them, and openssl verifies one
    // with the public key of the other. A step that fails stops the chain, and "Verified OK" is
    // never printed. The space before each attribute name in the patterns keeps them from matching
    // the end of a longer name.
    EXPECT_EQ(Shell(check), "Verified OK") << id;
    EXPECT_EQ(Shell("head -c 6 '" + dir.Dir() + id + ".cadena'"), "||1.0|") << id;
  }
  const std::string one = Column("ret1", "XML"), two = Column("ret2", "XML");
  for (const char* part : {"<dividendos:Dividendos Version=\"1.0\">", "CveTipDivOUtil=\"01\"",
                           "RFCRecep=\"CCE010101AB1\"", "montoTotRet=\"3500.00\"", "Impuesto=\"02\"",
                           "TipoPagoRet=\"Pago provisional\"", "<tfd:TimbreFiscalDigital", "version=\"1.0\""})
    EXPECT_NE(one.find(part), std::string::npos) << part;
  // A complement whose flag is 0 must be missing altogether, and not be there with empty values.
  EXPECT_EQ(one.find("intereses:Intereses"), std::string::npos) << "not flagged";
  EXPECT_EQ(one.find("planesderetiro:"), std::string::npos) << "not flagged";
  EXPECT_NE(two.find("<intereses:Intereses Version=\"1.0\" SistFinanciero=\"SI\""), std::string::npos);
  EXPECT_NE(two.find("<planesderetiro:Planesderetiro Version=\"1.0\" SistemaFinanc=\"SI\""), std::string::npos);
  EXPECT_EQ(two.find("dividendos:"), std::string::npos) << "not flagged";
  Once();
  EXPECT_EQ(Register("ret1").size(), 1u) << "stamped once";
  // The editor asked for the cancellation: document and register row at 15.
  kit.Exec("UPDATE *database*.[sat_cfdi_retenciones_pagos_master] SET [Status]=15 WHERE [Id]='ret1'");
  kit.Exec("UPDATE *database*.[electronic_invoice] SET [Status]=15 WHERE [Source_Id]='ret1'");
  Once();
  EXPECT_EQ(Register("ret1")[0].substr(0, 21), "ECfdiRet|RetPaIn1|75|");
  EXPECT_EQ(kit.Rows("SELECT [Status] FROM *database*.[sat_cfdi_retenciones_pagos_master] WHERE [Id]='ret1'"),
            std::vector<std::string>{"75"});
}

// A payslip's source text as the payroll engine writes it (the request row's
// "**fecha**" already replaced), with `body` for its lines and totals.
std::string PayslipText(const std::string& certificate, const std::string& subTotal, const std::string& discount,
                        const std::string& others, const std::vector<std::string>& body) {
  // Total and perceptions are derived, so a case gives three figures that must agree with its
  // `body`. With 4507.50, 497.36 and 0.00 the total is 4010.14 and the perceptions 4507.50. The
  // decimal money type keeps the cents exact, which double would not guarantee.
  const std::string total = (TKVRMoney4::Parse(subTotal) - TKVRMoney4::Parse(discount)).ToString(2);
  const std::string perceptions =
      (TKVRMoney4::Parse(subTotal) - TKVRMoney4::Parse(others)).ToString(2);
  // Some values are untidy on purpose. The seniority has a space before it, a deduction's key
  // further down has one after it, and the union entry lacks its accent; the stamped XML must have
  // "P52W", "D001" and "Sí". An empty line closes each section, and `body` has to do the same for
  // the sections it adds.
  std::vector<std::string> l = {
      "[Comprobante]", "Version=3.3", "Serie=NM", "Folio=4.1", "Fecha=2021-03-15T12:00:00", "FormaPago=99",
      "noCertificado=" + certificate, "SubTotal=" + subTotal, "Descuento=" + discount, "MotivoDescuento=",
      "Moneda=MXN", "Total=" + total, "TipoDeComprobante=N", "MetodoPago=PUE", "LugarExpedicion=06600", "",
      "[Emisor]", "RFC=EKU9003173C9", "Nombre=ESCUELA KEMPER URGATE", "Calle=Calle 1", "CodigoPostal=06600",
      "RegimenFiscal=601", "", "[Receptor]", "RFC=PELJ800101AB1", "Nombre=Juan Pérez López", "Calle=Calle 2",
      "UsoCFDI=P01", "", "[Concepto1]", "ClaveProdServ=84111505", "Cantidad=1", "ClaveUnidad=ACT",
      "NoIdentificacion=", "Descripcion=Pago de nómina", "ValorUnitario=" + subTotal, "Importe=" + subTotal,
      "Descuento=" + discount, "", "[Nomina]", "TipoDeComprobante=nomina", "Version=1.2", "TipoNomina=O",
      "FechaPago=2021-03-15", "FechaInicialPago=2021-03-01", "FechaFinalPago=2021-03-15", "NumDiasPagados=15",
      "TotalPercepciones=" + perceptions, "TotalDeducciones=" + discount, "TotalOtrosPagos=" + others, "",
      "[NominaEmisor]", "Curp=", "RegistroPatronal=Y1234567890", "RFCPatronOrigen=", "",
      "[NominaEmisorEntidadSNCF]", "EntidadSNCFOrigenRecurso=", "EntidadSNCFMontoRecursoPropio=", "",
      "[NominaReceptor]", "CURP=PELJ800101HDFRPN09", "NumSeguridadSocial=12345678901",
      "FechaInicioRelLaboral=2020-03-16", "Antiguedad= P52W", "TipoContrato=01", "Sindicalizado=Si",
      "TipoJornada=01", "TipoRegimen=02", "NumEmpleado=E7", "Departamento=Ventas", "Puesto=Vendedor",
      "RiesgoPuesto=1", "PeriodicidadPago=04", "Banco=002", "CuentaBancaria=012180001234567897",
      "SalarioBaseCotApor=315.23", "SalarioDiarioIntegrado=314.12", "ClaveEntFed=CMX",
      "Ext_SalarioPeriodo=300.5", ""};
  l.insert(l.end(), body.begin(), body.end());
  for (const char* tail : {"[Extras]", "idUnico=PY4-E7-p1", "Correo=juan@example.mx", "", "[eMail]",
                           "SendTo=juan@example.mx", "SendSubject=CFDI Nómina: NM-4"})
    l.push_back(tail);
  std::string out;
  for (const auto& x : l) out += x + "\r\n";
  return out;
}

// `text` with each of `changes` (from, to) made once.
std::string Replaced(std::string text, const std::vector<std::pair<std::string, std::string>>& changes) {
  // The changes are made one after the other on the growing result, each at the first place found.
  // A text that does not occur is passed over silently, so a misspelt entry leaves the payslip as
  // it was.
  for (const auto& [from, to] : changes) {
    const auto at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  return text;
}

// The wage that several cases share, 15 days at 300.5, which makes 4507.5. It takes the number 1
// among the perceptions, so a body that adds another has to go on with 2.
const std::vector<std::string> kSalary = {"[NominaPercepcion1]", "TipoPercepcion=001", "Clave=P001",
                                          "Concepto=Sueldo", "ImporteGravado=4507.5", "ImporteExento=0",
                                          "Ext_Cantidad=0", ""};


// The payroll engine's CFDI requests: each source text becomes a payroll
// CFDI sealed with the company's key and stamped, read back by the CFDI
// model, its payroll complement valid by the authority's schema and its
// original string the stylesheet's; what cannot be made ends at 9.
TEST_F(ProcessStandinStamp, PayslipRequestsBecomeStampedPayrollCfdi) {
  const std::string cert = "30001000000500003416";
  // One request and its expected end. The id is used for the register row, with an "e" before it,
  // and as Source_Id, by which Column and Verify find the row. The list inXml stays empty for the
  // refused cases.
  struct TCase {
    const char* id;
    std::string company, text, status;  // status: "70" or the refusal
    std::vector<const char*> inXml;
  };
  // The two deductions, 381.78 of income tax and 115.58 of social security, add up to the discount
  // of 497.36 that the cases using this body pass to PayslipText.
  std::vector<std::string> withIsr = kSalary;
  for (const char* l : {"[NominaDeduccion1]", "TipoDeduccion=002", "Clave=D002", "Concepto=ISR", "Importe=381.78",
                        "Ext_Cantidad=0", "", "[NominaDeduccion2]", "TipoDeduccion=001", "Clave=D001 ",
                        "Concepto=IMSS", "Importe=115.58", "Ext_Cantidad=0", "", "[NominaPercepciones]",
                        "TotalGravado=4507.5", "TotalExento=0", "TotalSueldos=4507.5", "", "[NominaDeducciones]",
                        "TotalOtrasDeducciones=115.58", "TotalImpuestosRetenidos=381.78", ""})
    withIsr.push_back(l);
  // The subsidy amounts to zero but must not be dropped: the XML still has to carry its element
  // with SubsidioCausado="0". The section of deductions is there without entries.
  std::vector<std::string> subsidy = kSalary;
  for (const char* l : {"[NominaOtroPago1]", "TipoOtroPago=002", "Clave=O002", "Concepto=Subsidio",
                        "Importe=0", "Ext_Cantidad=0", "", "[NominaOtroPagoSubsidioAlEmpleo1]",
                        "SubsidioCausado=0", "", "[NominaPercepciones]", "TotalGravado=4507.5",
                        "TotalExento=0", "TotalSueldos=4507.5", "", "[NominaDeducciones]", ""})
    subsidy.push_back(l);
  // Half of the 500 is taxed and half exempt. The number "1.1" in the section of the overtime
  // hours links them to perception 1, as its first entry.
  std::vector<std::string> overtime = {"[NominaPercepcion1]", "TipoPercepcion=019", "Clave=P019",
                                       "Concepto=Horas extra", "ImporteGravado=250", "ImporteExento=250",
                                       "Ext_Cantidad=6", "", "[NominaPercepcionHorasExtra1.1]", "TipoHoras=01",
                                       "Dias=2", "HorasExtra=6", "ImportePagado=250", "", "[NominaPercepciones]",
                                       "TotalGravado=250", "TotalExento=250", "TotalSueldos=500", "",
                                       "[NominaDeducciones]", ""};
  // A separation without its years of service and last wage, and with them.
  std::vector<std::string> separation = kSalary, separationFull;
  // The separation pays 6010 + 3005 = 9015, and with the wage of 4507.5 the payslip comes to
  // 13522.50, the subtotal of both separation cases. The taxed total is 4507.5 + 6010 = 10517.5.
  for (const char* l : {"[NominaPercepcion2]", "TipoPercepcion=025", "Clave=P025", "Concepto=Indemnización",
                        "ImporteGravado=6010", "ImporteExento=3005", "", "[NominaPercepcionesSeparacionIndemnizacion]",
                        "TotalPagado=9015", "NumAñosServicio=", "UltimoSueldoMensOrd=", "IngresoAcumulable=6010",
                        "IngresoNoAcumulable=3005", "", "[NominaPercepciones]", "TotalGravado=10517.5",
                        "TotalExento=3005", "TotalSueldos=4507.5", "TotalSeparacionIndemnizacion=9015", "",
                        "[NominaDeducciones]", ""})
    separation.push_back(l);
  // The loop variable is a copy, so the two empty entries are filled in for the second text while
  // `separation` keeps them empty for the refused case.
  for (std::string l : separation) {
    if (l == "NumAñosServicio=") l += "6";
    if (l == "UltimoSueldoMensOrd=") l += "9015";
    separationFull.push_back(l);
  }
  // The refused cases differ from a stamped one in a single point each: 'sep' lacks the two values
  // 'sef' has, 'exp' has an error mark after the certificate's number, and 'nok' is the text of
  // 'isr' for the company without a seal. In 'sdi', 315.2349 becomes 315.23 and 443.016 becomes
  // 443.02.
  const std::vector<TCase> cases = {
      {"isr", "c1", PayslipText(cert, "4507.50", "497.36", "0.00", withIsr), "70",
       {"TotalImpuestosRetenidos=\"381.78\"", "Clave=\"D001\"", "Antigüedad=\"P52W\"", "Sindicalizado=\"Sí\""}},
      {"sub", "c1", PayslipText(cert, "4507.50", "0.00", "0.00", subsidy), "70",
       {"<nomina12:SubsidioAlEmpleo SubsidioCausado=\"0\"/>"}},
      // Daily wages as stored, with more than two decimals: to the cent.
      {"sdi", "c1", Replaced(PayslipText(cert, "4507.50", "0.00", "0.00", subsidy),
                             {{"SalarioBaseCotApor=315.23", "SalarioBaseCotApor=315.2349"},
                              {"SalarioDiarioIntegrado=314.12", "SalarioDiarioIntegrado=443.016"}}),
       "70", {"SalarioBaseCotApor=\"315.23\"", "SalarioDiarioIntegrado=\"443.02\""}},
      {"ovt", "c1", PayslipText(cert, "500.00", "0.00", "0.00", overtime), "70",
       {"<nomina12:HorasExtra Dias=\"2\" TipoHoras=\"01\" HorasExtra=\"6\" ImportePagado=\"250\"/>"}},
      {"sep", "c1", PayslipText(cert, "13522.50", "0.00", "0.00", separation),
       "Error: La separación e indemnización del recibo no tiene NumAñosServicio", {}},
      {"sef", "c1", PayslipText(cert, "13522.50", "0.00", "0.00", separationFull), "70",
       {"<nomina12:SeparacionIndemnizacion TotalPagado=\"9015\" NumAñosServicio=\"6\" UltimoSueldoMensOrd=\"9015\""}},
      {"exp", "c1", PayslipText(cert + " **¡ERROR!** Fuera de vigencia", "4507.50", "497.36", "0.00", withIsr),
       "Error: Certificado: " + cert + " **¡ERROR!** Fuera de vigencia", {}},
      {"nok", "c2", PayslipText(cert, "4507.50", "497.36", "0.00", withIsr),
       "Error: La empresa no tiene certificado de sello con su llave privada", {}},
  };
  for (const auto& c : cases) {
    TKVRQuery q("test");
    // The request is written as the payroll engine leaves it, at 10 and with a type code that is
    // not yet the payroll's; the stamping changes that to ECfdi33No, as checked below. The texts
    // hold line ends and accents and are bound as parameters.
    ASSERT_EQ(kit.Session().ExecuteQuery(
                  &q,
                  "INSERT INTO *database*.[electronic_invoice] ([Id],[Company],[Unique_Id],[Type_Code],[Source_Text],"
                  "[Source_Type],[Last_Status],[Source_Id],[Status]) VALUES (?,?,?,'ECfdi33Eg',?,'PYIn1','OK',?,10)",
                  {TKVRValue::Text(std::string("e") + c.id), TKVRValue::Text(c.company),
                   TKVRValue::Text(std::string("PY4-1-") + c.id), TKVRValue::Text(c.text), TKVRValue::Text(c.id)}),
              "OK");
  }
  Once();
  const std::string schema = PayrollSchema();
  // Printing the payslips in this process needs the templates of the build and a current company,
  // so both are set before ExpectStampedPayslip is first called.
  kit.Server.CfdiTemplatesDirectory = Env("KVR_BINARY_DIR") + "/program/cfdi-templates/";
  kit.Session().SetCompanyId("c1");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const auto row = kit.Rows(std::string("SELECT [Status],[Last_Status] FROM *database*.[electronic_invoice] "
                                          "WHERE [Id]='e") + c.id + "'");
    ASSERT_EQ(row.size(), 1u);
    if (c.status != "70") {
      EXPECT_EQ(row[0], "9|" + c.status);
      // A refused payslip keeps its register row, unlike a refused invoice, because here that row
      // is the request itself. It must be left without any XML.
      EXPECT_EQ(Column(c.id, "XML"), "");
      continue;
    }
    ASSERT_EQ(row[0], "70|OK: timbrado por el servidor de procesos de prueba");
    // Listed among the issued CFDI as a payroll CFDI, with its date.
    EXPECT_EQ(kit.Rows(std::string("SELECT [Type_Code],[DateTime] FROM *database*.[electronic_invoice] WHERE [Id]='e") +
                       c.id + "'"),
              (std::vector<std::string>{"ECfdi33No|2021-03-15 12:00:00"}));
    const std::string xml = Column(c.id, "XML");
    for (const char* x : c.inXml) EXPECT_NE(xml.find(x), std::string::npos) << x << "\n" << xml;
    ExpectStampedPayslip(c.id, c.text, schema);
  }
  // Nothing is stamped twice.
  Once();
  // Five of the eight cases can be stamped: isr, sub, sdi, ovt and sef. The count is taken after a
  // second cycle, so a further row would show up here.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[electronic_invoice] WHERE [Status]=70"),
            std::vector<std::string>{"5"});
}

// A separation calculated by the payroll engine, its run approved: the
// request the stand-in makes of it is stamped with the years of service and
// the last monthly wage the engine wrote.
TEST_F(ProcessStandinStamp, AnEngineCalculatedSeparationIsStamped) {
  payroll_testing::TPayrollRows rows(kit);
  // The engine takes the certificate's number and the employer's data from the company, so they
  // must be there before it calculates.
  kit.Exec("UPDATE *database*.[legal_entities] SET [Certificate_Id]='cer1',[Payroll_Employer_Record]='Y1234567890',"
           "[Payroll_Employer_Working_Risk]=1 WHERE [Id]='c1'");
  rows.Insert("payroll_tax_regimes", {{"Id", "tr02"}, {"Company", "c1"}, {"Regime", "02"}, {"SAT_TipoRegimen_Id", "02"}});
  rows.Insert("payroll_periods", {{"Id", "pp04"}, {"Company", "c1"}, {"SAT_PeriodicidadPago_Id", "04"}});
  rows.Insert("payroll_contract_types", {{"Id", "ct01"}, {"Company", "c1"}, {"SAT_TipoContrato_Id", "01"}});
  rows.Employee("w7", "E7",
                {{"Tax_Id", "PELJ800101AB1"}, {"Curp", "PELJ800101HDFRPN09"}, {"Zip_Code", "03100"},
                 {"Payroll_Social_Security", "12345678901"}, {"Payroll_Date_Start", "2020-03-16 00:00:00"},
                 {"Payroll_Contract_Type", "ct01"}, {"Payroll_Wage", 300.5}, {"Payroll_Workplace_State_Id", "CMX"}});
  rows.WageType("wSAL", "P001", "IG", {{"Amount_Formula", "DP*SP"}});
  // The separation pays 20 days taxed and 10 exempt at the daily wage of 300.5: 6010 + 3005 =
  // 9015, the TotalPagado expected in the XML.
  rows.WageType("wSEP", "P025", "IM",
                {{"Type", "025"}, {"Quantity_Formula", "1"}, {"Amount_Formula", "20*SP"},
                 {"Amount_Exempt_Formula", "10*SP"}});
  rows.Run("r7", 7, {{"DateTime", "2026-03-16 09:30:00"}});
  rows.Receipt("p7", "r7", "w7", 1);
  rows.Line("l1", "r7", "w7", 1, "wSAL");
  rows.Line("l2", "r7", "w7", 2, "wSEP");
  TProcessPayroll engine;
  // The engine borrows the kit's session and does not own it, so the kit has to outlive it.
  engine.KVRUserSession = &kit.Session();
  // The payslip is calculated before the run is approved. The source text the request is made from
  // is written by this call, so a run moved to 10 earlier would have nothing to stamp.
  ASSERT_EQ(engine.Execute_Employee("w7", "r7"), "OK") << engine.Answer();
  kit.Exec("UPDATE *database*.[payroll_paychecks_master] SET [Status]=10 WHERE [Id]='r7'");
  // One cycle does both steps: it makes the request from the approved run and stamps it.
  Once();
  kit.Server.CfdiTemplatesDirectory = Env("KVR_BINARY_DIR") + "/program/cfdi-templates/";
  kit.Session().SetCompanyId("c1");
  ASSERT_EQ(kit.Rows("SELECT [Status],[Last_Status] FROM *database*.[electronic_invoice] WHERE [Source_Id]='p7'"),
            std::vector<std::string>{"70|OK: timbrado por el servidor de procesos de prueba"});
  const std::string xml = Column("p7", "XML");
  EXPECT_NE(xml.find("<nomina12:SeparacionIndemnizacion TotalPagado=\"9015\" NumAñosServicio=\"1\" "
                     "UltimoSueldoMensOrd=\"9015\""),
            std::string::npos)
      << xml;
  // The engine wrote this payslip's text itself, so it is read from the register and not built by
  // PayslipText. The helper then applies the same outside checks as to the texts written by hand.
  ExpectStampedPayslip("p7", Column("p7", "Source_Text"), PayrollSchema());
}

}  // namespace
}  // namespace kvr
