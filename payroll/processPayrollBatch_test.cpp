// The engine's batch work on the real schema, on SQLite and on MariaDB:
// the movement-file layouts (a table of field cases, the four files of a
// six-person fixture against checked-in files byte for byte, an empty
// period, a bad period, a code that does not fit), the payroll CFDI
// requests of the approved runs (the unique id, the date put in, a request
// already taken, a failed insert that keeps its payslip and run for the
// next call), the payslip prints and their attachments, and the wage
// changes of a zipped workbook (both kinds of workbook, bad archives, a
// bad date that changes nobody).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/foundation/KVR.Streams.h"
#include "core/foundation/KVR.Zip.h"
#include "payroll/KVRPayrollMovementFiles.h"
#include "payroll/KVRPayrollValues.h"
#include "payroll/PayrollTestFixture.h"
#include "payroll/processPayroll.h"
#include "tests/kit/AllOrNothing.h"

namespace kvr {
namespace {

using namespace payroll_testing;
using payroll::TMovementLayout;
using payroll::TMovementPerson;

// Binary mode keeps each "\r\n" as two bytes, which the byte comparisons need. A file that cannot
// be opened gives an empty text, not an error.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads the first entry alone, which suffices for the engine's archives since they hold one.
std::string Unzipped(const std::string& zip) {
  TKVRMemoryStream in(zip), out;
  UnzipFirstEntry(in, out);
  return out.Data();
}

// Lets a test choose the entry's name freely, folder parts included.
std::string Zip(const std::string& bytes, const std::string& entry) {
  TKVRMemoryStream src(bytes), zip;
  AddStreamToZip(src, entry, zip);
  return zip.Data();
}

// Sets the day alone; the other fields keep the values a new TKVRDateTime has.
TKVRDateTime D(int y, int m, int d) {
  TKVRDateTime t;
  t.Year = y;
  t.Month = m;
  t.Day = d;
  return t;
}

// ---- the layouts alone

TEST(MovementLines, FieldRules) {
  // The values sit on the limits of their columns: a surname of 36 characters for 27 positions,
  // names with blanks and accents, and a key longer than the ten positions it gets.
  TMovementPerson p;
  p.EmployerRecord = "Y1234567890";
  p.SocialSecurity = "12345678901";
  p.LastName = "UNAPELLIDOMUYLARGODEMASDEVEINTISIETE";
  p.MaternalLastName = "   López";
  p.FirstNames = "José";
  p.MovementDate = D(2021, 3, 5);
  p.Code = " CLAVEMUYLARGA01 ";
  p.Curp = " PEMJ800101HDFRRN09 ";
  // One wage and its text in a field of six and of seven positions.
  struct Case {
    double wage;
    const char* six;
    const char* seven;
  };
  // Cents halves to the even cent; a wage too wide keeps its last digits.
  for (const Case& c : {Case{350.5, "035050", "0035050"}, Case{0, "000000", "0000000"},
                        Case{12345.67, "234567", "1234567"}, Case{350.125, "035012", "0035012"},
                        Case{350.135, "035014", "0035014"}, Case{1234.56, "123456", "0123456"}}) {
    // The wage is written in cents without a point: 350.5 is 35050 cents, so "035050". 12345.67 is
    // 1234567 cents, of which six positions keep "234567". 350.125 and 350.135 both fall halfway
    // between two cents and go to 35012 and 35014.
    EXPECT_EQ(payroll::MovementWage(TKVRMoney4::FromDouble(c.wage), 6), c.six) << c.wage;
    EXPECT_EQ(payroll::MovementWage(TKVRMoney4::FromDouble(c.wage), 7), c.seven) << c.wage;
  }
  const std::string hire = payroll::MovementLine(TMovementLayout::Hire, p);
  // The employer record and the social security number take 11 positions each, so the surname
  // starts at 22 and is cut at 27 characters.
  EXPECT_EQ(hire.substr(22, 27), "UNAPELLIDOMUYLARGODEMASDEVE");
  // The second surname follows at 22 + 27 = 49. Its leading blanks are dropped, and its five
  // letters get 22 blanks to fill the column. The accent is one byte in the file but two in the
  // line, so the check reads the file's bytes.
  EXPECT_EQ(payroll::MovementFileBytes({hire}).substr(49, 27), std::string("L\xF3pez") + std::string(22, ' '));
  // Counted from the end, because the accented names before it make the line longer in bytes than
  // in characters. The key is trimmed and then cut to ten, a blank follows, and the trimmed CURP
  // of 18 characters stands before the closing 9.
  EXPECT_EQ(hire.substr(hire.size() - 42), "000  0800000CLAVEMUYLA PEMJ800101HDFRRN099");
  // Each layout's width in characters, with multi-byte names.
  for (auto [layout, width] : {std::pair{TMovementLayout::Hire, 168}, {TMovementLayout::Termination, 168},
                               {TMovementLayout::WageChange, 168}, {TMovementLayout::SuaWageChange, 49},
                               {TMovementLayout::SuaTermination, 49}}) {
    // Measured after the conversion to the file's bytes, where a character takes one byte; the two
    // extra bytes are the line end.
    const std::string bytes = payroll::MovementFileBytes({payroll::MovementLine(layout, p)});
    EXPECT_EQ(bytes.size(), static_cast<size_t>(width + 2));
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  }
  // The date without separators; cause 10 as "A", none as 0.
  p.Cause = 10;
  // Cause 10 would need two positions, so it is written as one letter.
  const std::string end = payroll::MovementFileBytes({payroll::MovementLine(TMovementLayout::Termination, p)});
  // 5 March 2021, day first, as eight digits.
  EXPECT_EQ(end.substr(118, 8), "05032021");
  // Positions 166 and 167 are the last two of the 168: the cause and the closing 9, then the line
  // end.
  EXPECT_EQ(end.substr(166), "A9\r\n");
  p.Cause = 0;
  EXPECT_EQ(payroll::MovementFileBytes({payroll::MovementLine(TMovementLayout::Termination, p)}).substr(166), "09\r\n");
  // A code of two positions is refused, never shifted.
  struct Bad {
    // A pointer to the member lets one loop put a bad value into four different fields.
    std::int64_t TMovementPerson::*field;
    TMovementLayout layout;
    const char* text;
  };
  for (const Bad& b : {Bad{&TMovementPerson::WorkerType, TMovementLayout::Hire,
                           "Error: Tipo_Trabajador no cabe en una posición, clave CLAVEMUYLARGA01"},
                       Bad{&TMovementPerson::WageType, TMovementLayout::WageChange,
                           "Error: Tipo_Salario no cabe en una posición, clave CLAVEMUYLARGA01"},
                       Bad{&TMovementPerson::ReducedWeek, TMovementLayout::Hire,
                           "Error: Semana no cabe en una posición, clave CLAVEMUYLARGA01"},
                       Bad{&TMovementPerson::Cause, TMovementLayout::Termination,
                           "Error: Causa no cabe en una posición, clave CLAVEMUYLARGA01"}}) {
    // A fresh copy for each case, so that the field under test is the one bad field.
    TMovementPerson q = p;
    // 12 and -1 both take two characters, one for being too large and the other for its sign.
    for (std::int64_t v : {12, -1}) {
      q.*b.field = v;
      try {
        payroll::MovementLine(b.layout, q);
        // Reached just when nothing was thrown; without it a layout that accepted the value would
        // pass unnoticed.
        ADD_FAILURE() << b.text << " " << v;
      } catch (const payroll::EKVRPayrollError& e) {
        // The message gives the trimmed key in full, not the ten characters the file would hold,
        // so the worker can be found by it.
        EXPECT_EQ(std::string(e.what()), b.text);
      }
    }
  }
}

// ---- on the database

class PayrollBatchTest : public ::testing::Test {
 protected:
  // GTEST_SKIP returns from SetUp, so without a database the engine is left without a session and
  // the test body does not run.
  void SetUp() override {
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    engine.KVRUserSession = &kit.Session();
    engine.Name = "engine";
    rows.Company();
  }
  // Inserts a process row at status 10, the status at which AnswerVoucherRequests takes its
  // requests. The fields in `own` are laid over these, which is how a test gives the period or the
  // run's number.
  void Process(const std::string& id, const std::string& kind, const Fields& own = {}) {
    rows.Insert("process", TPayrollRows::Over({{"Id", id},
                                               {"Company", "c1"},
                                               {"Process_Type", kind},
                                               {"Request_DateTime", "2021-03-16 10:00:00"},
                                               {"Status", 10}},
                                              own));
  }
  // The one attachment of a process row: its name and its entry's bytes.
  std::pair<std::string, std::string> Attachment(const std::string& processId) {
    TKVRQuery q("t");
    EXPECT_EQ(kit.Session().OpenDataset(&q,
                                        "SELECT [File_Name],[File],[File_Size],[File_Type] FROM "
                                        "*database*.[attachments] WHERE [Link_Id]=?",
                                        "", "", "t", {processId}),
              "OK");
    // EXPECT lets the test go on after a wrong count, so the empty result is handled next, before
    // a row is read.
    EXPECT_EQ(q.RecordCount(), 1) << processId;
    if (q.IsEmpty()) return {};
    q.First();
    const std::string zip = q.FieldByName("File").AsString();
    // Holds for the movement files, whose size is the archive's length in bytes. The payslip
    // prints store the PDF's size through FileSizeKB, so this helper does not suit them.
    EXPECT_EQ(q.FieldByName("File_Size").AsInteger(), static_cast<std::int64_t>(zip.size()));
    EXPECT_EQ(q.FieldByName("File_Type").AsString(), "std");
    return {q.FieldByName("File_Name").AsString(), Unzipped(zip)};
  }
  // Six people of "c1" in March 2021 and one outside it.
  void Movements() {
    // Hired inside the period, with every column of the hire layout that the fixture knows filled
    // in.
    rows.Employee("e1", "1", {{"Code", "A001"}, {"Last_Name", "Pérez"}, {"Maternal_Last_Name", "Martínez"},
                              {"First_Names", "Juan"}, {"Curp", "PEMJ800101HDFRRN09"},
                              {"Payroll_Social_Security", "12345678901"}, {"Payroll_Date_Start", "2021-03-05 00:00:00"},
                              {"Payroll_Integrated_Daily_Wage", 350.5}, {"Payroll_IMSS_Tipo_Trabajador", 1},
                              {"Payroll_IMSS_Tipo_Salario", 0}, {"Payroll_IMSS_Semana_Jornada_Reducida", 0},
                              {"Payroll_IMSS_UMF", "27"}, {"Payroll_IMSS_Guia", "12345"}});
    // Hired long before the period and terminated inside it, with the cause that is written as a
    // letter and a guide that starts with zeros.
    rows.Employee("e2", "2", {{"Code", "B002"}, {"Payroll_Social_Security", "22345678901"},
                              {"Payroll_Date_Start", "2019-01-16 00:00:00"}, {"Payroll_Date_End", "2021-03-10 00:00:00"},
                              {"Payroll_IMSS_Causa_Baja", 10}, {"Payroll_IMSS_Guia", "00321"}, {"Curp", "BAAA800101HDFRRN01"}});
    // Terminated on the period's last day in the evening: in the file because the time of day is
    // left out.
    rows.Employee("e3", "3", {{"Code", "C003"}, {"Payroll_Social_Security", "32345678901"},
                              {"Payroll_Date_End", "2021-03-15 18:30:00"}});
    // A wage change alone. The surname has 30 characters with accents and is cut at 27, and
    // 314.125 lies halfway between two cents and goes to the even 31412.
    rows.Employee("e4", "4", {{"Code", "D004"}, {"Last_Name", "ÑÚÑEZ DE LA PEÑA Y MONTEVERDEZ"},
                              {"Maternal_Last_Name", "Ibáñez"}, {"First_Names", "María José"},
                              {"Payroll_Social_Security", "42345678901"}, {"Curp", "NUIM800101MDFXXR04"},
                              {"Payroll_Date_Change_Wage", "2021-03-08 00:00:00"},
                              {"Payroll_Integrated_Daily_Wage", 314.125}, {"Payroll_IMSS_Tipo_Salario", 2},
                              {"Payroll_IMSS_Semana_Jornada_Reducida", 0}, {"Payroll_IMSS_UMF", "5"},
                              {"Payroll_IMSS_Guia", "77"}});
    // Hired on the period's first day, which counts. The key has exactly ten characters, the
    // second surname is null, the names carry blanks and the wage is zero.
    rows.Employee("e5", "5", {{"Code", "EMP-000005"}, {"First_Names", "   Ana"}, {"Last_Name", " Ruiz "},
                              {"Maternal_Last_Name", nullptr}, {"Payroll_Social_Security", "52345678901"},
                              {"Payroll_Date_Start", "2021-03-01 00:00:00"}, {"Payroll_IMSS_Tipo_Trabajador", 2},
                              {"Payroll_IMSS_Tipo_Salario", 1}, {"Payroll_IMSS_Semana_Jornada_Reducida", 6},
                              {"Payroll_Integrated_Daily_Wage", 0.0}});
    // A wage change and a termination in the same period, so this worker has a line in both parts
    // of the SUA file. In six positions the wage loses its first digit.
    rows.Employee("e6", "6", {{"Code", "F006"}, {"Payroll_Social_Security", "62345678901"},
                              {"Payroll_Date_Start", "2020-01-01 00:00:00"},
                              {"Payroll_Date_Change_Wage", "2021-03-02 00:00:00"},
                              {"Payroll_Date_End", "2021-03-14 00:00:00"}, {"Payroll_Integrated_Daily_Wage", 12345.67},
                              {"Payroll_IMSS_Tipo_Salario", 0}, {"Payroll_IMSS_Causa_Baja", 2}});
    // Each date misses March 1 to 15 by its own side: hired one day late, wage changed a minute
    // before the month begins, terminated in April. The worker belongs in none of the files.
    rows.Employee("e7", "7", {{"Code", "G007"}, {"Payroll_Date_Start", "2021-03-16 00:00:00"},
                              {"Payroll_Date_Change_Wage", "2021-02-28 23:59:00"},
                              {"Payroll_Date_End", "2021-04-01 00:00:00"}});
  }

  // Declared first because `rows` is built from it and the engine points to its session. Members
  // are destroyed in reverse order, so the kit outlives both.
  testkit::TFormsTestKit kit;
  TProcessPayroll engine;
  TPayrollRows rows{kit};
};

// Makes the four files from the same people and period and compares their bytes. A deliberate
// change of a layout has to change the files under testdata as well.
TEST_F(PayrollBatchTest, MovementFilesEqualTheCheckedInFiles) {
  Movements();
  // Without the variable, the path is taken from the folder the test runs in.
  const std::string data = std::string(std::getenv("KVR_SOURCE_DIR") ? std::getenv("KVR_SOURCE_DIR") : ".") + "/payroll/testdata/";
  struct Case {
    // The entry point as a pointer to member, so that the four files share one loop.
    std::string (TProcessPayroll::*run)(const std::string&);
    const char* marker;
    const char* golden;
    size_t width;
  };
  int n = 0;
  for (const Case& c : {Case{&TProcessPayroll::AltaIMSS_File, "_ALTAIMSS_", "alta.txt", 168},
                        Case{&TProcessPayroll::BajaIMSS_File, "_BAJAIMSS_", "baja.txt", 168},
                        Case{&TProcessPayroll::ModificacionIMSS_File, "_MODIFICACIONIMSS_", "modificacion.txt", 168},
                        Case{&TProcessPayroll::Modificaciones_SUA_IMSS_File, "_MODIFICACIONES_SUA_IMSS_",
                             "sua.txt", 49}}) {
    SCOPED_TRACE(c.golden);
    // A process row for each file, since Attachment expects one attachment per row. The type is
    // the same for the four because MovementFile does not read it.
    const std::string id = "pf" + std::to_string(++n);
    Process(id, "PayIMSSAlt", {{"Parameters_1", "2021-03-01"}, {"Parameters_2", "2021-03-15"}});
    ASSERT_EQ((engine.*c.run)(id), "OK");
    const auto [name, bytes] = Attachment(id);
    // The id in the middle of the name differs from run to run, so the start and the extension are
    // checked apart.
    EXPECT_EQ(name.rfind(std::string("2021-03-01_2021-03-15") + c.marker, 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".txt");
    EXPECT_EQ(bytes, ReadBytes(data + c.golden));
    // Steps by whole lines, 168 + 2 or 49 + 2 bytes. A line one byte too long or too short would
    // put the line ends after it out of place.
    for (size_t at = 0; at < bytes.size(); at += c.width + 2) EXPECT_EQ(bytes.substr(at + c.width, 2), "\r\n");
    // No incomplete line at the end.
    EXPECT_EQ(bytes.size() % (c.width + 2), 0u);
  }
  // No file is left behind.
  for (const auto& f : std::filesystem::recursive_directory_iterator(kit.TempDir()))
    EXPECT_NE(f.path().extension(), ".txt") << f.path();
}

// The period and the fields at their limits: what still gives a file, what refuses it, and that a
// refusal leaves no attachment.
TEST_F(PayrollBatchTest, MovementFileEdges) {
  Movements();
  // An empty period: an empty file, attached.
  Process("pe", "PayIMSSAlt", {{"Parameters_1", "2022-01-01"}, {"Parameters_2", "2022-01-31"}});
  // One entry point for each branch of MovementFile: the one with a single date column and the SUA
  // one with two.
  for (auto run : {&TProcessPayroll::AltaIMSS_File, &TProcessPayroll::Modificaciones_SUA_IMSS_File}) {
    // Both rounds use the process "pe", so the first round's attachment must go before the second
    // is counted.
    kit.Exec("DELETE FROM *database*.[attachments]");
    ASSERT_EQ((engine.*run)("pe"), "OK");
    EXPECT_EQ(Attachment("pe").second, "");
  }
  kit.Exec("DELETE FROM *database*.[attachments]");
  // A period that is no date never reaches a file name or the statement.
  int n = 0;
  // `bad` is the bound the answer must quote, whichever of the two it is.
  struct Period {
    const char *from, *to, *bad;
  };
  // In turn: a text of the wrong length, a date without dashes, a day that has the right shape but
  // does not exist, an empty bound, and a date with more text after it.
  for (const Period& p : {Period{"2021-03-01", "../../x", "../../x"}, {"20210301", "2021-03-15", "20210301"},
                          {"2021-02-30", "2021-03-15", "2021-02-30"}, {"", "2021-03-15", ""},
                          {"2021-03-01' OR 1=1 --", "2021-03-15", "2021-03-01' OR 1=1 --"}}) {
    const std::string id = "pb" + std::to_string(++n);
    Process(id, "PayIMSSAlt", {{"Parameters_1", p.from}, {"Parameters_2", p.to}});
    // The bound comes back exactly as it was stored, the empty one included.
    EXPECT_EQ(engine.AltaIMSS_File(id), std::string("Error: Periodo no válido: ") + p.bad);
  }
  // Counted once after the five periods: none of them left an attachment.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[attachments]"), Rows{"0"});
  // A worker type of two digits refuses the file: no attachment.
  kit.Exec("UPDATE *database*.[contacts_legal_entities] SET [Payroll_IMSS_Tipo_Trabajador]=12 WHERE [Id]='e5'");
  // The period holds e5's hire on 2021-03-01, so the type of two digits reaches the layout.
  Process("pt", "PayIMSSAlt", {{"Parameters_1", "2021-03-01"}, {"Parameters_2", "2021-03-15"}});
  // One worker who does not fit refuses the file for the others too.
  EXPECT_EQ(engine.AltaIMSS_File("pt"), "Error: Tipo_Trabajador no cabe en una posición, clave EMP-000005");
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[attachments]"), Rows{"0"});
  // A missing row is said.
  EXPECT_EQ(engine.AltaIMSS_File("nada"), "Error: No se encontro el proceso con Id=nada");
}

// A movement file and its attachment row, broken at its write: no
// attachment and the failure said, or the file attached.
TEST_F(PayrollBatchTest, AMovementFileIsAttachedWholeOrNotAtAll) {
  Movements();
  Process("pa", "PayIMSSAlt", {{"Parameters_1", "2021-03-01"}, {"Parameters_2", "2021-03-15"}});
  testkit::TAllOrNothing e;
  // The tables whose rows are compared around a broken write. The process row is among them
  // although the movement file does not change it.
  e.Tables = {"attachments", "process"};
  e.Arrange = [this]() -> TKVRUserSession& { return kit.Session(); };
  // The event answers an empty text for success and the engine's own message otherwise.
  e.Event = [this] {
    const std::string answer = engine.AltaIMSS_File("pa");
    return answer == "OK" ? std::string() : answer;
  };
  // The insert of the attachment is the one write, since the lines and the archive are made in
  // memory.
  EXPECT_EQ(testkit::AllOrNothing(kit, e).Writes, 1);
  // 170 is a hire line of 168 positions and its line end; e1 and e5 are hired in the period, which
  // makes two lines.
  EXPECT_EQ(Attachment("pa").second.size() % 170, 0u);
}

// ---- payroll CFDI requests

class PayrollBulkTest : public PayrollBatchTest {
 protected:
  // Each row as "id|status", in the order of the ids, so that a whole table is compared at once.
  Rows Status(const std::string& table) {
    return kit.Rows("SELECT [Id],[Status] FROM *database*.[" + table + "] ORDER BY [Id]");
  }
};

// Three runs cover the choices of Execute_Bulk and Post_Payslip_EInvoice: a new request, one
// already at 10, one still at 0, and a run that is not approved.
TEST_F(PayrollBulkTest, ApprovedRunsBecomeRequests) {
  rows.Employee("e1", "1");
  rows.Run("r7", 7, {{"Status", 10}});
  // Two marks in one text, to see that both are replaced and by the same moment.
  rows.Receipt("k3m8p2q7rs", "r7", "e1", 3,
               {{"Status", 10}, {"Source_Text", "[Comprobante]\nFecha=**fecha**\nX=**fecha**"}});
  // A payslip at 0 gets no request, and it does not keep the run from reaching 70 either.
  rows.Receipt("k0", "r7", "e1", 4, {{"Status", 0}, {"Source_Text", "nunca"}});
  // A request taken by the outside services is theirs; one at 0 is written again.
  rows.Run("r8", 8, {{"Status", 10}});
  rows.Receipt("s1", "r8", "e1", 1, {{"Status", 10}, {"Source_Text", "nuevo"}});
  rows.Receipt("s2", "r8", "e1", 2, {{"Status", 10}, {"Source_Text", "nuevo"}});
  // Has the unique id that the engine builds for run 8, payslip 1 with id s1. Its type and source
  // are left empty on purpose: if they are still empty afterwards, the row was not written.
  rows.Insert("electronic_invoice", {{"Id", "ei1"}, {"Company", "c1"}, {"Unique_Id", "PY8-1-s1"},
                                     {"Source_Text", "viejo"}, {"Status", 10}});
  // The same for the second payslip, but at 0, so it is updated in place and not added again.
  rows.Insert("electronic_invoice", {{"Id", "ei2"}, {"Company", "c1"}, {"Unique_Id", "PY8-2-s2"},
                                     {"Source_Text", "viejo"}, {"Status", 0}});
  // Not approved: untouched.
  rows.Run("r9", 9, {{"Status", 0}});
  // The payslip is at 10 but its run is not, and payslips are looked up through the approved runs.
  rows.Receipt("z1", "r9", "e1", 1, {{"Status", 10}});
  ASSERT_EQ(engine.Execute_Bulk(), "OK");
  EXPECT_EQ(Status("payroll_paychecks_master"), (Rows{"r7|70", "r8|70", "r9|0"}));
  // s1 reaches 70 as well: a request that was already taken counts as sent.
  EXPECT_EQ(Status("payroll_paychecks_employee"), (Rows{"k0|0", "k3m8p2q7rs|70", "s1|70", "s2|70", "z1|10"}));
  const Rows requests = kit.Rows(
      "SELECT [Unique_Id],[Type_Code],[Source_Type],[Source_Id],[Status],[Last_Status] FROM "
      "*database*.[electronic_invoice] ORDER BY [Unique_Id]");
  // The empty columns of PY8-1-s1 show it untouched, while PY8-2-s2 has its type, source and
  // status filled in.
  EXPECT_EQ(requests, (Rows{"PY7-3-k3m8p2q7rs|ECfdi33Eg|PYIn1|k3m8p2q7rs|10|OK", "PY8-1-s1||||10|",
                            "PY8-2-s2|ECfdi33Eg|PYIn1|s2|10|OK"}));
  EXPECT_EQ(kit.Rows("SELECT [Source_Text] FROM *database*.[electronic_invoice] WHERE [Unique_Id] LIKE 'PY8%' "
                     "ORDER BY [Unique_Id]"),
            (Rows{"viejo", "nuevo"}));
  // Both dates the same, in the CFDI's form.
  const std::string text =
      kit.Rows("SELECT [Source_Text] FROM *database*.[electronic_invoice] WHERE [Source_Id]='k3m8p2q7rs'").at(0);
  // The moment is that of the test run, so just the length can be compared with a sample date.
  ASSERT_EQ(text.size(), std::string("[Comprobante]\nFecha=2021-03-16T10:00:00\nX=2021-03-16T10:00:00").size()) << text;
  // The first line takes 13 characters and its line end, and "Fecha=" six more: the date starts at
  // 20 and has 19 characters.
  const std::string when = text.substr(20, 19);
  EXPECT_EQ(text, "[Comprobante]\nFecha=" + when + "\nX=" + when);
  EXPECT_EQ(when[4], '-');
  EXPECT_EQ(when[10], 'T');
  // Nothing left: a second call changes nothing.
  ASSERT_EQ(engine.Execute_Bulk(), "OK");
  // One new request and the two that were there before.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[electronic_invoice]"), Rows{"3"});
}

// One failed payslip in the middle of a run: those after it and the next run still go, and the
// answer names the one that failed.
TEST_F(PayrollBulkTest, AFailedRequestKeepsItsPayslipAndRunForTheNextCall) {
  rows.Employee("e1", "1");
  rows.Run("r1", 1, {{"Status", 10}});
  // The payslip's number is the digit of its id, so p2 is payslip 2 and its request is "PY1-2-p2".
  for (const char* id : {"p1", "p2", "p3"}) rows.Receipt(id, "r1", "e1", id[1] - '0', {{"Status", 10}});
  rows.Run("r2", 2, {{"Status", 10}});
  rows.Receipt("q1", "r2", "e1", 1, {{"Status", 10}});
  TKVRDBConnection& cn = *kit.Session().KVRDatabase().DBConnection();
  // Breaks the second insert of a request. Payslips go in the order of their ids, so that is the
  // one of p2; the inserts after it work again.
  cn.FailStatement({2, R"(INSERT\s+INTO\s+\S*electronic_invoice)", "simulated failure"});
  const std::string answer = engine.Execute_Bulk();
  // Taken away before the checks, and before the second call that has to succeed.
  cn.ClearFailure();
  EXPECT_EQ(answer, "PY1-2-p2: Error: Post electronic_invoice");
  EXPECT_EQ(engine.AnswerBulk(), answer);
  // p3, the last payslip, was sent, yet r1 stays at 10 because p2 before it was not. r2 does not
  // suffer from it.
  EXPECT_EQ(Status("payroll_paychecks_master"), (Rows{"r1|10", "r2|70"}));
  EXPECT_EQ(Status("payroll_paychecks_employee"), (Rows{"p1|70", "p2|10", "p3|70", "q1|70"}));
  // The request and the payslip's 70 share a transaction, so p2 has neither of them.
  EXPECT_EQ(kit.Rows("SELECT [Source_Id] FROM *database*.[electronic_invoice] ORDER BY [Source_Id]"),
            (Rows{"p1", "p3", "q1"}));
  // The next call takes it.
  ASSERT_EQ(engine.Execute_Bulk(), "OK");
  // p2 is then the one payslip due in r1, which makes it the last one too, and it closes the run.
  EXPECT_EQ(Status("payroll_paychecks_master"), (Rows{"r1|70", "r2|70"}));
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[electronic_invoice]"), Rows{"4"});
}

// A run's payslip request, the payslip's 70 and, with its last payslip, the
// run's 70 go together: broken at any write, none of them stays and the
// answer says why; whole, all three.
TEST_F(PayrollBulkTest, ARunsLastRequestAndBothStatusesAreAllOrNothing) {
  rows.Employee("e1", "1");
  rows.Run("r4", 4, {{"Status", 10}});
  // A single payslip is also the run's last, so the three updates fall into one transaction.
  rows.Receipt("u1", "r4", "e1", 1, {{"Status", 10}});
  testkit::TAllOrNothing e;
  e.Tables = {"electronic_invoice", "payroll_paychecks_employee", "payroll_paychecks_master"};
  e.Arrange = [this]() -> TKVRUserSession& { return kit.Session(); };
  // Execute_Bulk answers "OK" or the lines of its failures, and the latter are what the broken
  // rounds have to tell.
  e.Event = [this] {
    const std::string answer = engine.Execute_Bulk();
    return answer == "OK" ? std::string() : answer;
  };
  const auto r = testkit::AllOrNothing(kit, e);
  EXPECT_EQ(r.Told, "");
  // The request's insert, the payslip's 70 and the run's 70.
  EXPECT_EQ(r.Writes, 3);
  EXPECT_EQ(Status("payroll_paychecks_master"), Rows{"r4|70"});
  EXPECT_EQ(Status("payroll_paychecks_employee"), Rows{"u1|70"});
  EXPECT_EQ(kit.Rows("SELECT [Source_Id],[Status] FROM *database*.[electronic_invoice]"), Rows{"u1|10"});
}

// A payslip CFDI as the outside services store it, enough to print.
std::string StampedPayslip(const std::string& uuid) {
  // Adjacent literals are joined by the language before the + is applied, so the UUID goes in at
  // one place. It is what tells the CFDIs of the payslips apart.
  return R"(<?xml version="1.0" encoding="UTF-8"?><cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" )"
         R"(xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" Version="3.3" Total="1000.00" SubTotal="1000.00" )"
         R"(Moneda="MXN" TipoDeComprobante="N" Fecha="2021-03-16T10:00:00" LugarExpedicion="06600">)"
         R"(<cfdi:Emisor Rfc="EUN010101AB1" Nombre="Empresa Uno SA de CV" RegimenFiscal="601"/>)"
         R"(<cfdi:Receptor Rfc="PAEM800101AB1" Nombre="Empleado" UsoCFDI="P01"/>)"
         R"(<cfdi:Conceptos><cfdi:Concepto ClaveProdServ="84111505" Cantidad="1" ClaveUnidad="ACT" )"
         R"(Descripcion="Pago de nómina" ValorUnitario="1000.00" Importe="1000.00"/></cfdi:Conceptos>)"
         R"(<cfdi:Complemento><tfd:TimbreFiscalDigital Version="1.1" UUID=")" +
         uuid + R"(" FechaTimbrado="2021-03-16T10:00:01"/></cfdi:Complemento></cfdi:Comprobante>)";
}

// First PrintVoucher alone with its kinds of answer, then the same runs through requests in the
// process table, where the answers become statuses.
TEST_F(PayrollBulkTest, PrintsAnswerTheirRequests) {
  rows.Employee("e1", "1");
  rows.Run("r5", 5, {{"Status", 70}});
  for (int i = 1; i <= 3; ++i) {
    const std::string id = "v" + std::to_string(i);
    rows.Receipt(id, "r5", "e1", i, {{"Status", 70}});
    // Source_Id is what ties the CFDI to its payslip; PrintVoucher looks it up by that column.
    rows.Insert("electronic_invoice", {{"Id", "ev" + std::to_string(i)}, {"Company", "c1"}, {"Source_Id", id},
                                       {"Type_Code", "ECfdi33Eg"}, {"Status", 70},
                                       {"XML", StampedPayslip("AAAAAAAA-BBBB-CCCC-DDDD-00000000000" + std::to_string(i))}});
  }
  rows.Receipt("v9", "r5", "e1", 9, {{"Status", 75}});  // cancelled: not printed
  rows.Run("r6", 6, {{"Status", 10}});
  // Run 6 is approved but not sent: PrintVoucher refuses it here, and Execute_Bulk sends it
  // further down.
  rows.Receipt("w1", "r6", "e1", 1, {{"Status", 10}});
  rows.Run("r7", 7, {{"Status", 70}});
  // The run is at 70 but its payslip is at 10, outside the 70 to 74 that are printed. Execute_Bulk
  // does not pick it up either, since it takes runs at 10.
  rows.Receipt("x1", "r7", "e1", 1, {{"Status", 10}});
  kit.Session().SetCompanyId("c1");
  kit.Server.CfdiTemplatesDirectory = std::string(std::getenv("KVR_BINARY_DIR") ? std::getenv("KVR_BINARY_DIR") : ".") +
                                      "/program/cfdi-templates/";
  // Print alone: the results.
  EXPECT_EQ(engine.PrintVoucher("nada"), "Error: No existe el registro");
  EXPECT_EQ(engine.PrintVoucher("r6"), "Error: La nómina no ha sido aprobada");
  // Nothing to print is an empty answer, not an error; the request for this run below does fail.
  EXPECT_EQ(engine.PrintVoucher("r7"), "");
  const std::string last = engine.PrintVoucher("r5");
  ASSERT_EQ(engine.PrintedVouchers().size(), 3u);
  // The answer is the last path alone, and the full list has to be asked for.
  EXPECT_EQ(last, engine.PrintedVouchers().back());
  // The caller removes what it printed: the PDF and the workbook beside it.
  for (const auto& f : engine.PrintedVouchers()) {
    EXPECT_TRUE(std::filesystem::exists(f)) << f;
    std::filesystem::remove(f);
    std::filesystem::remove(f.substr(0, f.size() - 4) + ".xls");
  }
  // The print switches the session's company for the templates and must put it back.
  EXPECT_EQ(kit.Session().CompanyId(), "c1");
  // The requests: three PDF attachments, none left on disk; a number of
  // no run waits; a run without processed payslips fails.
  Process("pv1", "PayVoucher", {{"Parameters_0", "5"}});
  Process("pv2", "PayVoucher", {{"Parameters_0", "99"}});
  Process("pv3", "PayVoucher", {{"Parameters_0", "7"}});
  Process("pv4", "PayVoucher", {{"Parameters_0", "6"}});
  // The answer is "OK" although two of the requests fail, because those failures go into their own
  // rows.
  ASSERT_EQ(engine.Execute_Bulk(), "OK");
  // pv2 names a run that does not exist and stays at 10 without a message, so a later call tries
  // it again.
  EXPECT_EQ(kit.Rows("SELECT [Id],[Status],[Last_Status_Info] FROM *database*.[process] ORDER BY [Id]"),
            (Rows{"pv1|70|OK", "pv2|10|", "pv3|9|Error: Anexa PDF", "pv4|9|Error: Anexa PDF"}));
  const Rows files = kit.Rows("SELECT [File_Name],[File_Type] FROM *database*.[attachments] WHERE [Link_Id]='pv1'");
  ASSERT_EQ(files.size(), 3u);
  TKVRQuery q("t");
  ASSERT_EQ(kit.Session().OpenDataset(&q, "SELECT [File] FROM *database*.[attachments] WHERE [Link_Id]='pv1'", "",
                                      "", "t"),
            "OK");
  // The entry is a real PDF, told by its first bytes, and not just a file with that name.
  for (q.First(); !q.Eof(); q.Next()) EXPECT_EQ(Unzipped(q.FieldByName("File").AsString()).rfind("%PDF", 0), 0u);
  // r6 was sent in the same call: its payslip has no stamped CFDI yet, so
  // nothing prints and its request fails without attachments.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[attachments] WHERE [Link_Id]='pv4'"), Rows{"0"});
  // Covers the failed requests too: their files have to go just like the attached ones.
  for (const auto& f : std::filesystem::recursive_directory_iterator(kit.TempDir()))
    EXPECT_TRUE(f.is_directory()) << "left behind: " << f.path();
  EXPECT_EQ(kit.Session().CompanyId(), "c1");
}

// A payslip PDF request: its attachments and its 70 together. Broken at any
// write, no attachment stays and the request is closed as failed (9, "Error:
// Anexa PDF"), as a queued job tells its failure; whole, attached and done.
TEST_F(PayrollBulkTest, APdfRequestsAttachmentsAndItsStatusAreAllOrNothing) {
  // Two payslips, so that a write can be broken after the first attachment is already in.
  rows.Employee("e1", "1");
  rows.Run("r5", 5, {{"Status", 70}});
  for (int i = 1; i <= 2; ++i) {
    const std::string id = "v" + std::to_string(i);
    rows.Receipt(id, "r5", "e1", i, {{"Status", 70}});
    rows.Insert("electronic_invoice", {{"Id", "ev" + std::to_string(i)}, {"Company", "c1"}, {"Source_Id", id},
                                       {"Type_Code", "ECfdi33Eg"}, {"Status", 70},
                                       {"XML", StampedPayslip("AAAAAAAA-BBBB-CCCC-DDDD-00000000000" + std::to_string(i))}});
  }
  kit.Session().SetCompanyId("c1");
  kit.Server.CfdiTemplatesDirectory = std::string(std::getenv("KVR_BINARY_DIR") ? std::getenv("KVR_BINARY_DIR") : ".") +
                                      "/program/cfdi-templates/";
  Process("pv1", "PayVoucher", {{"Parameters_0", "5"}});
  testkit::TAllOrNothing e;
  e.Tables = {"attachments", "process"};
  // The columns that a failed request changes by design: its status and its message are recorded
  // even when the attachments are taken back.
  e.Outcome = {"process.Status", "process.Last_Status_Info"};
  e.Arrange = [this]() -> TKVRUserSession& { return kit.Session(); };
  e.Event = [this] {
    // The engine answers "OK" in the broken rounds as well, so the event reads the request's row
    // to learn how it went.
    EXPECT_EQ(engine.Execute_Bulk(), "OK");
    const Rows request = kit.Rows("SELECT [Status],[Last_Status_Info] FROM *database*.[process] WHERE [Id]='pv1'");
    // A failure gives the row's text, such as "9|Error: Anexa PDF".
    return request == Rows{"70|OK"} ? std::string() : request.at(0);
  };
  const auto r = testkit::AllOrNothing(kit, e);
  EXPECT_EQ(r.Told, "");
  EXPECT_EQ(r.Writes, 3) << "two PDFs and the request's 70";
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[attachments] WHERE [Link_Id]='pv1'"), Rows{"2"});
  for (const auto& f : std::filesystem::recursive_directory_iterator(kit.TempDir()))
    EXPECT_TRUE(f.is_directory()) << "left behind: " << f.path();
}

// ---- wage changes of a workbook

class PayrollWagesTest : public PayrollBatchTest {
 protected:
  // A workbook by python3 (openpyxl for .xlsx, xlwt for .xls); `rowsPy`
  // are the sheet's rows after the header as Python lists.
  std::string Workbook(bool xls, const std::string& rowsPy) {
    // Writes a small script, runs it with the target path and hands back the workbook's bytes.
    // `rowsPy` is pasted in as Python source, so None makes an empty cell and a quoted number
    // makes a text cell.
    const std::string path = kit.TempDir() + (xls ? "w.xls" : "w.xlsx");
    // The stream is a temporary that closes at the end of this statement, so the script is
    // complete on disk before python3 starts.
    std::ofstream(kit.TempDir() + "make.py")
        << "import sys\nrows = " << rowsPy << "\n"
        << (xls ? "import xlwt\nwb = xlwt.Workbook(); s = wb.add_sheet('Sueldos')\n"
                  "for r, row in enumerate([['Clave','Nombre','Sueldo','SDI','SBC','Fecha']] + rows):\n"
                  "    for c, v in enumerate(row):\n"
                  "        if v is not None: s.write(r, c, v)\n"
                  "wb.save(sys.argv[1])\n"
                : "import openpyxl\nwb = openpyxl.Workbook(); s = wb.active\n"
                  "s.append(['Clave','Nombre','Sueldo','SDI','SBC','Fecha'])\n"
                  "for row in rows: s.append(row)\nwb.save(sys.argv[1])\n");
    EXPECT_EQ(std::system(("/usr/bin/python3 '" + kit.TempDir() + "make.py' '" + path + "'").c_str()), 0);
    // Read into memory before both files are removed, which leaves the folder as it was for the
    // checks on files left behind.
    const std::string bytes = ReadBytes(path);
    std::filesystem::remove(path);
    std::filesystem::remove(kit.TempDir() + "make.py");
    return bytes;
  }
  // The process row and the attachment that holds its workbook, joined by Link_Id.
  void Request(const std::string& id, const std::string& file) {
    Process(id, "PayWageMod");
    rows.Insert("attachments", {{"Id", "a" + id}, {"Company", "c1"}, {"Link_Id", id}, {"File_Type", "std"},
                                {"File", file}, {"File_Name", "sueldos"}});
  }
  // Five workers who differ in their keys alone. The tests count on the wages the fixture gives
  // them: 300, 314 and 314.
  void People() {
    rows.Employee("e1", "1", {{"Code", "A001"}});
    rows.Employee("e2", "2", {{"Code", "B002"}});
    rows.Employee("e3", "3", {{"Code", "C003"}});
    rows.Employee("e4", "4", {{"Code", "D004"}});
    rows.Employee("e5", "5", {{"Code", "E005"}});
  }
  // The three wages and the date of the change for each worker, in the order of the ids.
  Rows Wages() {
    return kit.Rows(
        "SELECT [Id],[Payroll_Wage],[Payroll_Integrated_Daily_Wage],[Payroll_Base_Wage],"
        "[Payroll_Date_Change_Wage] FROM *database*.[contacts_legal_entities] ORDER BY [Id]");
  }
  // The old and the new values side by side, one row for each change.
  Rows History() {
    return kit.Rows(
        "SELECT [Employee_Id],[Payroll_Wage_Old],[Payroll_Integrated_Daily_Wage_Old],[Payroll_Base_Wage_Old],"
        "[Payroll_Wage_New],[Payroll_Integrated_Daily_Wage_New],[Payroll_Base_Wage_New],"
        "[Payroll_Date_Change_Wage],[Company] FROM *database*.[payroll_history_wage] ORDER BY [Employee_Id]");
  }
};

TEST_F(PayrollWagesTest, ChangesOfEitherKindOfWorkbook) {
  // The columns are key, name, wage, SDI, SBC and date. The last row would change E005 if the
  // reading went on past the row without a key.
  const std::string sheet =
      "[['A 001', 'x', 400, None, None, '15/03/2021'],"   // blanks inside the key; the wage
      " ['B002', 'x', 300, None, None, '15/03/2021'],"    // the same wage: no change
      " ['C003', 'x', None, '', '500.2549', ' 16/03/2021 '],"  // the base wage alone, a text
      " ['ZZZ9', 'x', 1, 1, 1, 'no es fecha'],"            // nobody: skipped
      " ['D004', 'x', None, None, None, None],"            // nothing to change
      " [None, 'x', 1, 1, 1, '01/01/2021'],"               // the end
      " ['E005', 'x', 999, 999, 999, '01/01/2021']]";
  int n = 0;
  for (bool xls : {false, true}) {
    SCOPED_TRACE(xls ? "xls" : "xlsx");
    // The second round needs the first wages back, since a wage that is already 400 would be no
    // change.
    kit.Exec("DELETE FROM *database*.[contacts_legal_entities]");
    kit.Exec("DELETE FROM *database*.[payroll_history_wage]");
    People();
    const std::string id = "pw" + std::to_string(++n);
    // Under a folder of the archive: read by its plain name.
    Request(id, Zip(Workbook(xls, sheet), xls ? "datos/sueldos.xls" : "datos/sueldos.xlsx"));
    ASSERT_EQ(engine.Wage_modification_process(id), "OK");
    const Rows w = Wages();
    // The text is cut before the date, which is looked for on its own in the next line, so a time
    // after the day does not matter.
    EXPECT_EQ(w[0].substr(0, w[0].find("|2021")), "e1|400|314|314");
    EXPECT_NE(w[0].find("2021-03-15"), std::string::npos);
    // B002 already has 300: no wage changes, and the date stays empty too.
    EXPECT_EQ(w[1], "e2|300|314|314|");
    // The first 21 characters: the id, the three wages and the first digit of the date. The blank
    // wage and SDI cells leave 300 and 314 in place, and the base wage keeps its four decimals.
    EXPECT_EQ(w[2].substr(0, 21), "e3|300|314|500.2549|2");
    EXPECT_EQ(w[3], "e4|300|314|314|");
    // E005 stands after the row without a key and keeps its wages.
    EXPECT_EQ(w[4], "e5|300|314|314|");
    const Rows h = History();
    // Two rows for two changed workers; the same wage, the unknown key and the empty row write no
    // history.
    ASSERT_EQ(h.size(), 2u);
    // A column that the sheet leaves blank is written as 0 among the new values, while the
    // worker's own row keeps the old one.
    EXPECT_EQ(h[0].substr(0, h[0].find("|2021")), "e1|300|314|314|400|0|0");
    EXPECT_EQ(h[1].substr(0, h[1].find("|2021")), "e3|300|314|314|0|0|500.2549");
    EXPECT_EQ(h[1].substr(h[1].size() - 3), "|c1");
  }
}

// A wage modification broken at any of its writes changes nobody, and says
// why; whole, both employees and their history rows.
TEST_F(PayrollWagesTest, AModificationIsAllOrNothing) {
  People();
  // Two workers with different columns changed, so a break between them would show as one changed
  // and the other not.
  Request("pw", Zip(Workbook(false, "[['A001', 'x', 400, None, None, '15/03/2021'],"
                                    " ['C003', 'x', None, '', '500.25', '16/03/2021']]"),
                    "sueldos.xlsx"));
  testkit::TAllOrNothing e;
  e.Tables = {"contacts_legal_entities", "payroll_history_wage", "process"};
  e.Arrange = [this]() -> TKVRUserSession& { return kit.Session(); };
  e.Event = [this] {
    const std::string answer = engine.Wage_modification_process("pw");
    return answer == "OK" ? std::string() : answer;
  };
  const auto r = testkit::AllOrNothing(kit, e);
  EXPECT_EQ(r.Told, "");
  // A lower bound, because other writes to the three tables would count as well.
  EXPECT_GE(r.Writes, 4) << "two employees and two history rows";
  EXPECT_EQ(History().size(), 2u);
}

TEST_F(PayrollWagesTest, BadArchivesAndABadDateChangeNobody) {
  People();
  // The state each refused file has to leave behind. The lines after the first successful change
  // bring the wages and the date back to it.
  const Rows before = Wages();
  // Kept as plain workbook bytes, because it is used both inside an archive and in place of one.
  const std::string good = Workbook(false, "[['A001', 'x', 400, None, None, '15/03/2021']]");
  // A date cell of the workbook is a date too.
  Request("pd", Zip(Workbook(false, "[['A001', 'x', 401, None, None, __import__('datetime').datetime(2021,3,15)]]"),
                    "s.xlsx"));
  EXPECT_EQ(engine.Wage_modification_process("pd"), "OK");
  // The date cell is stored as the same day that the text "15/03/2021" would give.
  EXPECT_NE(Wages()[0].find("401|314|314|2021-03-15"), std::string::npos) << Wages()[0];
  // Undoes the change just made, so that the later comparisons with `before` are about the refused
  // files.
  kit.Exec("UPDATE *database*.[contacts_legal_entities] SET [Payroll_Wage]=300, [Payroll_Date_Change_Wage]=NULL");
  kit.Exec("DELETE FROM *database*.[payroll_history_wage]");
  // 49 good rows, then a date that is none: nobody changes.
  std::string many = "[";
  // The header is row 1, the rows of A001 fill 2 to 48, B002 is 49 and C003 is 50, the row the
  // answer names. The wages differ from row to row, so many changes stand before the bad date.
  for (int i = 0; i < 47; ++i) many += "['A001', 'x', " + std::to_string(400 + i) + ", None, None, '15/03/2021'],";
  many += "['B002', 'x', 500, None, None, '15/03/2021'], ['C003', 'x', 600, None, None, '31/02/2021']]";
  // An entry that names a folder above: read in memory, written nowhere.
  const std::filesystem::path outside = std::filesystem::path(kit.TempDir()).parent_path().parent_path() / "x.xlsx";
  // Requested here but run after the refused files, since it does change a wage.
  Request("p..", Zip(good, "../x.xlsx"));
  struct Case {
    const char* id;
    std::string file;
    const char* answer;
  };
  // Eight MiB of one repeated byte shrink to a tiny entry, a ratio that the reader refuses.
  std::string bomb(8 << 20, '\0');
  // The case px is the workbook itself without an archive around it. An .xlsx is a ZIP too, so it
  // opens, and the refusal comes from its first entry, which is no workbook.
  for (const Case& c :
       {Case{"p50", Zip(Workbook(true, many), "s.xls"), "Error: EKVRPayrollError Fecha no válida en el renglón 50: 31/02/2021"},
        Case{"pz", "esto no es un archivo ZIP", "Archivo ZIP Inválido..."},
        Case{"px", good, "Error: El primer archivo del ZIP no es un libro de Excel: "}, Case{"pe", "", "Archivo ZIP Inválido..."},
        Case{"pb", Zip(bomb, "bomba.xlsx"), "Error: EKVRZipError Error: el archivo ZIP tiene una compresión no válida"},
        Case{"pc", Zip("Clave,Sueldo\nA001,999\n", "sueldos.csv"),
             "Error: El primer archivo del ZIP no es un libro de Excel: sueldos.csv"}}) {
    SCOPED_TRACE(c.id);
    Request(c.id, c.file);
    const std::string answer = engine.Wage_modification_process(c.id);
    // Just the start is compared, because some answers go on with a name that the test does not
    // fix, such as the first entry of px.
    EXPECT_EQ(answer.substr(0, std::string(c.answer).size()), c.answer) << answer;
    // The bad date stands in the last row of p50, so this also shows that the rows before it were
    // not kept.
    EXPECT_EQ(Wages(), before);
    EXPECT_TRUE(History().empty());
  }
  // The folder in the entry's name does no harm to the reading: the workbook is found and its
  // change applied.
  EXPECT_EQ(engine.Wage_modification_process("p.."), "OK");
  EXPECT_FALSE(std::filesystem::exists(outside));
  EXPECT_NE(Wages()[0].find("400|314|314"), std::string::npos);
  // No key in the first data row: the end, at once.
  const Rows applied = Wages();
  Request("p0", Zip(Workbook(false, "[[None, 'x', 999, 999, 999, '01/01/2021'], ['A001', 'x', 999, None, None, "
                                    "'01/01/2021']]"),
                    "s.xlsx"));
  EXPECT_EQ(engine.Wage_modification_process("p0"), "OK");
  // The second row holds a valid change for A001, so equal wages show that the reading ended at
  // the first one.
  EXPECT_EQ(Wages(), applied);
  EXPECT_EQ(engine.Wage_modification_process("nada"), "Error: No se encontro el proceso con Id=nada");
}

}  // namespace
}  // namespace kvr
