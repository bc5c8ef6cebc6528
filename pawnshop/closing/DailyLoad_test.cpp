// The load of a day's report archive on the test database: complete ramos
// checked and the incomplete ones named and dropped, a reload rebuilding
// the day under new ids, the records that stay (posted, invoiced), the
// day with nothing to invoice, hostile archives and a load broken at each
// of its writes leaving the day as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "core/session/KVR.ServerController.h"
#include "core/session/KVR.UserSession.h"
#include "core/foundation/KVR.Streams.h"
#include "core/foundation/KVR.Zip.h"
#include "pawnshop/closing/KVRDailyLoad.h"
#include "pawnshop/closing/KVRDailyReportSamples.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

namespace fs = std::filesystem;

// The same day is written out as '2020-12-01' in the queries, as 01/12/2020 in the hand-made
// report and as 202012 in the expected archive path. A change here has to be carried to all of
// them.
const std::string kDay = "20201201";

// Puts one business unit and its previous day into the test database and gives the tests readable
// views of the result. It holds the kit by reference, so the kit has to be declared first and
// outlive it. The tests build it only after the Skip check, because the constructor already writes
// to the database.
struct TDay {
  testkit::TFormsTestKit& Kit;
  std::string Files;

  // The ramos text is pasted as it stands into the VALUES list, so it needs five comma-separated
  // flags in the order of the columns: alhajas, plata, varios, relojes, autos. The default
  // "1,1,0,0,0" switches on Alhajas and Plata.
  explicit TDay(testkit::TFormsTestKit& kit, const std::string& ramos = "1,1,0,0,0") : Kit(kit) {
    Files = kit.TempDir() + "/files/";
    fs::create_directories(Files);
    kit.Session().KVRServerController->FilesDirectory = Files;
    kit.Exec("INSERT INTO *database*.[gr_business_units] ([Id],[Company],[Name],[xx_ramo_alhajas],[xx_ramo_plata],"
             "[xx_ramo_varios],[xx_ramo_relojes],[xx_ramo_autos]) VALUES ('b1','c1','Centro'," + ramos + ")");
    // The day before, approved, with the portfolio the day carries on.
    for (const char* ramo : {"Alhajas", "Plata"})
      kit.Exec(std::string("INSERT INTO *database*.[xx_operacion_diaria] ([ID],[COMPANY],[UNIDAD_NEGOCIO],[FECHA],"
                           "[RAMO_PRENDARIO],[STATUS],[STATUS_REPORTES],[CARTERA_BOVEDA]) VALUES ('y") +
               ramo + "','c1','b1','2020-11-30','" + ramo + "',10,10,10000)");
  }

  std::string Load(const std::string& archive, TKVRDailyLoadOutcome& out) {
    return LoadDailyArchive(Kit.Session(), "b1", kDay, archive, out);
  }
  // A column of the day's Alhajas record.
  double Number(const std::string& column) {
    // A missing record, a duplicate or an empty value gives -1, which matches none of the amounts
    // the tests expect. Text that is no number makes std::stod throw.
    const auto rows = Kit.Rows("SELECT [" + column + "] FROM *database*.[xx_operacion_diaria] WHERE "
                               "[FECHA]='2020-12-01' AND [RAMO_PRENDARIO]='Alhajas'");
    return rows.size() == 1 && !rows[0].empty() ? std::stod(rows[0]) : -1;
  }
  // Leaves out [ID] on purpose: a reload gives new ids, and this list must still compare equal
  // before and after it. [IDMASTER] is included, so equality also demands that the master row was
  // kept.
  std::vector<std::string> Records() {
    return Kit.Rows("SELECT [RAMO_PRENDARIO],[STATUS],[STATUS_REPORTES],[STATUS_XMLS],[TIPO_APROBACION],"
                    "[REF_NOR_CAPITAL],[VENTAS_CAPITAL],[EGRESOS_EMPENO],[EGRESOS_EMPENO_UN_DIA],[IDMASTER] "
                    "FROM *database*.[xx_operacion_diaria] WHERE [FECHA]='2020-12-01' ORDER BY [RAMO_PRENDARIO]");
  }
  // Everything of the day: records with their ids, sale lines, master, kept files.
  std::vector<std::string> State() {
    // No filter on the date, so a load that touched the previous day would show as well. The ids
    // are part of the snapshot: a day deleted and rebuilt with equal amounts counts as changed.
    auto all = Kit.Rows("SELECT [ID],[RAMO_PRENDARIO],[STATUS],[STATUS_REPORTES],[VENTAS_CAPITAL],[LOG] FROM "
                        "*database*.[xx_operacion_diaria] ORDER BY [ID]");
    for (const auto& r : Kit.Rows("SELECT [Id],[Ramo_prendario],[Capital] FROM *database*.[xx_operacion_diaria_5_1] ORDER BY [Id]"))
      all.push_back(r);
    for (const auto& r : Kit.Rows("SELECT [Id],[Nombre_Archivo],[Status] FROM *database*.[xx_operacion_diaria_master]"))
      all.push_back(r);
    // Files enter by path only. One left behind or removed changes the snapshot, different bytes
    // under the same path do not.
    for (const auto& f : StoredFiles()) all.push_back(f);
    return all;
  }
  std::vector<std::string> StoredFiles() {
    std::vector<std::string> out;
    if (fs::exists(Files))
      for (const auto& e : fs::recursive_directory_iterator(Files))
        if (e.is_regular_file()) out.push_back(e.path().string());
    // Directory iteration has no guaranteed order, and the snapshots are compared element by
    // element.
    std::sort(out.begin(), out.end());
    return out;
  }
};

std::string Sample(std::array<bool, 5> ramos, bool with23A = true, int sales = 3) {
  TKVRDailySampleDay d;
  d.Day = kDay;
  d.Ramos = ramos;
  d.With23A = with23A;
  d.SalesRows = sales;
  // Agrees with the CARTERA_BOVEDA of 10000 that TDay stores for Alhajas and Plata on the day
  // before.
  d.PreviousPortfolio = {10000, 10000, 0, 0, 0};
  return DailySampleArchive(DailySampleReports(d));
}

TEST(DailyLoad, CompleteRamosAreCheckedAndIncompleteOnesNamedAndDropped) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  TDay day(kit);
  TKVRDailyLoadOutcome out;
  // The unit works Alhajas and Plata but the archive reports only Alhajas. The load still answers
  // "OK", and what is missing for Plata goes to the memo.
  ASSERT_EQ(day.Load(Sample({true, false, false, false, false}), out), "OK");
  EXPECT_EQ(out.Memo, (std::vector<std::string>{"Faltó formato 23 en el ramo Plata", "Faltó formato 31 en el ramo Plata"}));
  const auto rec = day.Records();
  ASSERT_EQ(rec.size(), 1u);
  // Checked, with income to match against its CFDI: open, reports accepted.
  EXPECT_EQ(rec[0].substr(0, rec[0].find("|ARCHIVO")), "Alhajas|0|10|0") << rec[0];
  EXPECT_NE(rec[0].find("|" + out.MasterId), std::string::npos);
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[xx_operacion_diaria_5_1] WHERE [Company]='c1'"),
            std::vector<std::string>{"3"});
  EXPECT_EQ(kit.Rows("SELECT [Nombre_Archivo],[Status] FROM *database*.[xx_operacion_diaria_master]"),
            std::vector<std::string>{out.StoredArchive + "|0"});
  EXPECT_TRUE(fs::exists(out.StoredArchive));
  // rfind with position 0 tests for a prefix. The rest of the name is left open because it differs
  // from load to load.
  EXPECT_EQ(out.StoredArchive.rfind(kit.Session().EntityFilesDirectoryPath() + "c1/202012/c1_b1_20201201_", 0), 0u) << out.StoredArchive;

  // The same archive again: the same values under new ids, one master row.
  const auto ids = kit.Rows("SELECT [ID] FROM *database*.[xx_operacion_diaria] WHERE [FECHA]='2020-12-01'");
  // The next load writes into the same outcome, so the values to compare are copied first.
  const std::string master = out.MasterId, firstArchive = out.StoredArchive;
  ASSERT_EQ(day.Load(Sample({true, false, false, false, false}), out), "OK");
  EXPECT_EQ(day.Records(), rec);
  EXPECT_NE(kit.Rows("SELECT [ID] FROM *database*.[xx_operacion_diaria] WHERE [FECHA]='2020-12-01'"), ids);
  EXPECT_EQ(out.MasterId, master);
  EXPECT_NE(out.StoredArchive, firstArchive);
  // Three lines and not six: the reload replaces the sale lines of the day and does not add to
  // them.
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[xx_operacion_diaria_5_1]"), std::vector<std::string>{"3"});
  EXPECT_EQ(kit.Rows("SELECT COUNT(*) FROM *database*.[xx_operacion_diaria_master]"), std::vector<std::string>{"1"});
}

TEST(DailyLoad, WithoutTheConsolidatedSummaryNoRecordStaysNorTheArchive) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  TDay day(kit);
  TKVRDailyLoadOutcome out;
  // The second argument leaves out report 23A for both ramos. That is no error either: the answer
  // is "OK", with one memo line per ramo and nothing kept.
  ASSERT_EQ(day.Load(Sample({true, true, false, false, false}, false), out), "OK");
  EXPECT_EQ(out.Memo, (std::vector<std::string>{"Faltó formato 23A en el ramo Alhajas", "Faltó formato 23A en el ramo Plata"}));
  EXPECT_TRUE(day.Records().empty());
  EXPECT_TRUE(out.StoredArchive.empty());
  EXPECT_TRUE(day.StoredFiles().empty());
}

TEST(DailyLoad, NothingToInvoiceApprovesTheRecordAtOnce) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  // Only Alhajas is switched on, so the archive is complete for this unit and no other ramo is
  // missing.
  TDay day(kit, "1,0,0,0,0");
  TKVRDailySampleDay d;
  d.Day = kDay;
  d.Ramos = {true, false, false, false, false};
  d.LoansOnly = true;
  d.PreviousPortfolio = {10000, 0, 0, 0, 0};
  TKVRDailyLoadOutcome out;
  ASSERT_EQ(day.Load(DailySampleArchive(DailySampleReports(d)), out), "OK");
  const auto rec = day.Records();
  ASSERT_EQ(rec.size(), 1u);
  // The 25 characters cover the ramo, the three statuses and the approval type. The first test
  // expects 0|10|0 in the same three places, where there is income to match.
  EXPECT_EQ(rec[0].substr(0, 25), "Alhajas|10|10|10|ARCHIVO|") << rec[0];
  // The one-day loan moved to its own column.
  EXPECT_EQ(day.Number("EGRESOS_EMPENO"), 500);
  EXPECT_EQ(day.Number("EGRESOS_EMPENO_UN_DIA"), 300);
}

TEST(DailyLoad, PostedAndInvoicedRecordsStayWithTheirSaleLines) {
  // Both fields are SQL text pasted into the INSERT, hence the bare NULL and the quotes inside
  // "'ps1'". The first two cases rest on the status alone, the third has a lower status and an
  // invoice id.
  struct Case {
    const char* status;
    const char* invoice;
  } cases[] = {{"70", "NULL"}, {"12", "NULL"}, {"5", "'ps1'"}};
  // Each case takes a new kit, since TDay and the inserts below use the same fixed ids every time.
  for (const auto& c : cases) {
    testkit::TFormsTestKit kit;
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    TDay day(kit);
    // The id k1 and the amount 7 are marks: finding both after the load shows the record was
    // neither rebuilt nor updated.
    kit.Exec(std::string("INSERT INTO *database*.[xx_operacion_diaria] ([ID],[COMPANY],[UNIDAD_NEGOCIO],[FECHA],"
                         "[RAMO_PRENDARIO],[STATUS],[PURCHASES_SALES_ID],[VENTAS_CAPITAL]) VALUES "
                         "('k1','c1','b1','2020-12-01','Alhajas',") + c.status + "," + c.invoice + ",7)");
    kit.Exec("INSERT INTO *database*.[xx_operacion_diaria_5_1] ([Id],[Company],[Unidad_Negocio],[Fecha],"
             "[Ramo_prendario],[Status]) VALUES ('s1','c1','b1','2020-12-01','Alhajas',0)");
    TKVRDailyLoadOutcome out;
    ASSERT_EQ(day.Load(Sample({true, false, false, false, false}), out), "OK");
    // The memo may still name Plata, which is switched on and absent from the archive.
    for (const auto& m : out.Memo) EXPECT_EQ(m.find("Alhajas"), std::string::npos) << m;
    EXPECT_EQ(kit.Rows("SELECT [ID],[STATUS] FROM *database*.[xx_operacion_diaria] WHERE "
                       "[FECHA]='2020-12-01' AND [RAMO_PRENDARIO]='Alhajas'"),
              std::vector<std::string>{std::string("k1|") + c.status});
    EXPECT_EQ(day.Number("VENTAS_CAPITAL"), 7);
    // Only s1 may be there. The sale lines the archive brings for Alhajas must not be added beside
    // it.
    EXPECT_EQ(kit.Rows("SELECT [Id] FROM *database*.[xx_operacion_diaria_5_1]"), std::vector<std::string>{"s1"});
  }
}

// Entry names are handed on unchanged, which lets the tests below ask for names such as
// "../../../etc/f23.csv".
std::string Zip(const std::vector<std::pair<std::string, std::string>>& entries) {
  TKVRMemoryStream zip;
  for (const auto& [name, bytes] : entries) {
    TKVRMemoryStream e(bytes);
    AddStreamToZip(e, name, zip);
  }
  return zip.Data();
}

// Low byte first, as the ZIP format wants its numbers. Put32 of 0x04034b50 therefore gives the
// bytes 50 4b 03 04, the "PK" mark of a local header.
void Put16(std::string& s, unsigned v) { s += static_cast<char>(v & 0xff), s += static_cast<char>(v >> 8 & 0xff); }
void Put32(std::string& s, unsigned v) { Put16(s, v & 0xffff), Put16(s, v >> 16); }

// An archive of `count` empty stored entries, written directly (adding them
// one by one rewrites the archive each time).
std::string ManyEmptyEntries(unsigned count) {
  // Local headers and central directory grow side by side and are joined at the end, with the
  // directory right behind the data.
  std::string data, central;
  for (unsigned k = 0; k < count; ++k) {
    const std::string name = "r" + std::to_string(k) + ".csv";
    // Taken before the header is appended, because the directory must point to its first byte. A
    // header has 30 bytes plus the name: r0.csv starts at 0 and r1.csv at 36.
    const auto offset = static_cast<unsigned>(data.size());
    Put32(data, 0x04034b50), Put16(data, 10), Put16(data, 0), Put16(data, 0), Put32(data, 0);
    // Zeros are the true values for an empty entry: its CRC-32 and both its sizes are 0.
    Put32(data, 0), Put32(data, 0), Put32(data, 0), Put16(data, static_cast<unsigned>(name.size())), Put16(data, 0);
    data += name;
    Put32(central, 0x02014b50), Put16(central, 20), Put16(central, 10), Put16(central, 0), Put16(central, 0);
    Put32(central, 0), Put32(central, 0), Put32(central, 0), Put32(central, 0);
    Put16(central, static_cast<unsigned>(name.size())), Put16(central, 0), Put16(central, 0), Put16(central, 0);
    Put16(central, 0), Put32(central, 0), Put32(central, offset);
    central += name;
  }
  std::string out = data + central;
  // The entry count is a 16-bit field, so count may not exceed 65535. The directory offset written
  // next equals data.size(), which holds only while nothing stands between data and central.
  Put32(out, 0x06054b50), Put16(out, 0), Put16(out, 0), Put16(out, count), Put16(out, count);
  Put32(out, static_cast<unsigned>(central.size())), Put32(out, static_cast<unsigned>(data.size())), Put16(out, 0);
  return out;
}

TEST(DailyLoad, HostileArchivesAreRefusedAndTheDayStaysAsItWas) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  TDay day(kit);
  TKVRDailyLoadOutcome out;
  ASSERT_EQ(day.Load(Sample({true, false, false, false, false}), out), "OK");
  // Taken after a good load, so that there are records, sale lines, a master and a file that a
  // refused archive could damage.
  const auto before = day.State();
  // Adds one bad report behind a valid set, so the refusal can only come from that report.
  auto withReport = [](const std::string& name, const std::string& text) {
    TKVRDailySampleDay d;
    d.Day = kDay;
    d.Ramos = {true, false, false, false, false};
    auto reports = DailySampleReports(d);
    reports.push_back({name, text});
    return DailySampleArchive(reports);
  };
  // Messages are compared whole. The bomb is 64 MiB of one repeated character, which packs very
  // small. The junk text passes its length of 7 because it contains zero bytes, and its literal is
  // split after \x7f since the E would be read as another hex digit. The bad date stands on the
  // ninth line of its report, the line the message names.
  struct Case {
    const char* what;
    std::string archive;
    std::string message;
  } cases[] = {
      {"not a zip", "esto no es un zip", "Archivo ZIP Inválido..."},
      {"a bomb", Zip({{"bomba.csv", std::string(64u << 20, '0')}}), "Archivo ZIP Inválido..."},
      {"traversal", Zip({{"../../../etc/f23.csv", "x"}}), "Archivo ZIP Inválido..."},
      {"absolute", Zip({{"/tmp/f23.csv", "x"}}), "Archivo ZIP Inválido..."},
      {"20 000 entries", ManyEmptyEntries(20000), "Archivo ZIP Inválido..."},
      {"binary junk", withReport("junk.csv", std::string("\x7f" "ELF\0\0\x01", 7)),
       "Error en el archivo junk.csv: no es un reporte de texto"},
      {"a one-day cell that is no date",
       withReport("zz_fundicion.csv",
                  "Fecha: 01/12/2020  FORMATO 5.1\nx\nx\nREMANENTES DE VENTAS POR PERIODO\nTIPO DE VENTA FUNDICION "
                  "Alhajas entre el 01/12/2020 y el 01/12/2020\nx\nx\nx\nL1,0,0,0,0,0,0,0,0,0,01/12/2020,32/13/2020,x\n"),
       "Error en el archivo zz_fundicion.csv, línea 9: '32/13/2020' no es una fecha válida"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(day.Load(c.archive, out), c.message) << c.what;
    EXPECT_EQ(day.State(), before) << c.what;
  }
}

TEST(DailyLoad, ALoadBrokenAtAnyWriteLeavesTheDayAsItWasAndARetrySucceeds) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  TDay day(kit);
  TKVRDailyLoadOutcome out;
  const std::string archive = Sample({true, true, false, false, false});
  ASSERT_EQ(day.Load(archive, out), "OK");
  const auto before = day.State();
  auto& s = kit.Session();
  int broken = 0;
  // Breaks the first write, then the second, and so on until a load ends before reaching write n.
  // If a load made 40 writes, n from 1 to 40 would fail and n = 41 would stay pending and end the
  // loop. The limit of 200 only keeps it finite.
  for (int n = 1; n < 200; ++n) {
    testkit::TFormsTestKit::FailNthWrite(s, n, "Error: escritura interrumpida");
    const std::string st = day.Load(archive, out);
    if (testkit::TFormsTestKit::FailurePending(s)) {
      // The unused failure has to be cleared, or it would hit a write of the load after the loop.
      // This load succeeded and gave the day new ids, so it is not compared with the earlier
      // snapshot.
      testkit::TFormsTestKit::ClearFailure(s);
      EXPECT_EQ(st, "OK");
      break;
    }
    ++broken;
    EXPECT_EQ(st.rfind("Error", 0), 0u) << n << " " << st;
    // The snapshot lists the stored files too, so a broken load must leave no archive behind as
    // well as no rows.
    EXPECT_EQ(day.State(), before) << "write " << n;
  }
  // Guards the loop itself: if failures were never triggered, it would leave at n = 1 with nothing
  // tested.
  EXPECT_GT(broken, 10);
  const auto records = day.Records();
  ASSERT_EQ(day.Load(archive, out), "OK");
  EXPECT_EQ(day.Records().size(), records.size());
}

}  // namespace
}  // namespace kvr
