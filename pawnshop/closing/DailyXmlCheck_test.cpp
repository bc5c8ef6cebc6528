// The day's CFDI check over the reference CFDI and copies of it whose first
// description names a kind of operation and a ramo: the sums per ramo and kind,
// repeated and foreign files, and on the test database the comparison with
// the day's records, a refused archive and a check broken at each write.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/foundation/KVR.Streams.h"
#include "core/foundation/KVR.Zip.h"
#include "core/session/KVR.ServerController.h"
#include "core/session/KVR.UserSession.h"
#include "pawnshop/closing/KVRDailyXmlCheck.h"
#include "tests/kit/FormsTestKit.h"

namespace kvr {
namespace {

// Reads in binary so that the bytes reach the reader exactly as stored. A file that can't be
// opened gives an empty string, so a wrong KVR_CFDI_REFERENCE shows up later, as a refused
// archive.
std::string Reference(const std::string& name) {
  std::ifstream in(std::string(KVR_CFDI_REFERENCE) + "/" + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Changes the first occurrence only and returns the text as it was when `from` is absent, so the
// literals in Copy must match the reference file character for character.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  const auto p = s.find(from);
  if (p != std::string::npos) s.replace(p, from.size(), to);
  return s;
}

// The 3.3 reference with its first description, total and stamp changed.
std::string Copy(const std::string& description, const std::string& total, const std::string& uuid) {
  std::string x = Reference("cfdi33-valid.xml");
  x = Replace(x, "Descripcion=\"ACERO\"", "Descripcion=\"" + description + "\"");
  x = Replace(x, "Total=\"2382870\"", "Total=\"" + total + "\"");
  // The stamp needs its own value in each copy put into one archive: a UUID met twice is counted
  // once.
  x = Replace(x, "UUID=\"9FB6ED1A-5F37-4FEF-980A-7F8C83B51894\"", "UUID=\"" + uuid + "\"");
  return x;
}

// Entries are appended to one memory stream in the order given. That order matters to the
// repeated-invoice case, whose note names the later file.
std::string Zip(const std::vector<std::pair<std::string, std::string>>& entries) {
  TKVRMemoryStream zip;
  for (const auto& [name, bytes] : entries) {
    TKVRMemoryStream e(bytes);
    AddStreamToZip(e, name, zip);
  }
  return zip.Data();
}

// A folder in the name and an upper-case extension still count as invoices, while the PDF is
// passed over without an error. The total is 2382870 + 4685 = 2387555.
TEST(DailyXmlCheck, TheReferenceInvoicesCountInTheTotalOnly) {
  TKVRDailyXmlSums s;
  ASSERT_TRUE(ReadDailyXmlArchive(Zip({{"a.xml", Reference("cfdi33-valid.xml")}, {"dir/b.XML", Reference("cfdi32-real.xml")},
                                       {"c.pdf", "%PDF-1.4"}}),
                                  s))
      << s.Error;
  EXPECT_EQ(s.Total.ToText(), TKVRMoney4::FromDouble(2382870 + 4685).ToText());
  for (const auto& ramo : s.Sums)
    for (const auto& sum : ramo) EXPECT_TRUE(sum.IsZero());
}

TEST(DailyXmlCheck, EachPhraseAndRamoWordBooksTheInvoice) {
  struct Case {
    std::string description;
    // Indexes into Sums[ramo][kind]. A description with both "alhajas" and "relojes" expects 3,
    // the index of relojes alone, so the first ramo word in the text doesn't decide.
    int ramo, kind;  // -1: in the total only
  } cases[] = {
      {"Operaciones de desempeño soportadas ALHAJAS", 0, 0},
      {"operaciones de desempeñoextemporaneo plata", 1, 1},
      {"OPERACIONES DE REFRENDO SOPORTADAS varios", 2, 2},
      {"operaciones de refrendoextemporaneo autos", 4, 3},
      {"operaciones de refrendoautomatico relojes", 3, 4},
      {"operaciones de refrendo soportadas alhajas y relojes", 3, 2},
      {"OPERACIONES DE DESEMPEÑO SOPORTADAS alhajas", -1, -1},  // the capital Ñ stays
      {"operaciones de refrendo soportadas", -1, -1},           // no ramo word
      {"venta de mostrador alhajas", -1, -1},
  };
  int n = 0;
  for (const auto& c : cases) {
    TKVRDailyXmlSums s;
    ASSERT_TRUE(ReadDailyXmlArchive(Zip({{"f.xml", Copy(c.description, "116.00", "UUID-" + std::to_string(++n))}}), s))
        << s.Error;
    // The total takes the 116 in each case, including those marked -1.
    EXPECT_EQ(s.Total.ToText(), TKVRMoney4::FromDouble(116).ToText());
    // Checks all 25 cells, so an amount booked twice or in a neighbouring cell fails too. For ramo
    // 1, kind 1 only Sums[1][1] may hold 116; with -1 no cell matches and all must be zero.
    for (int r = 0; r < 5; ++r)
      for (int k = 0; k < 5; ++k)
        EXPECT_EQ(s.Sums[r][k].ToText(), TKVRMoney4::FromDouble(r == c.ramo && k == c.kind ? 116 : 0).ToText())
            << c.description << " " << r << " " << k;
  }
}

TEST(DailyXmlCheck, RepeatedInvoicesCountOnceAndForeignFilesStopTheCheck) {
  TKVRDailyXmlSums s;
  const std::string one = Copy("operaciones de refrendo soportadas plata", "50.00", "AAAA-1");
  ASSERT_TRUE(ReadDailyXmlArchive(Zip({{"a.xml", one}, {"b.xml", one}}), s));
  EXPECT_EQ(s.Sums[1][2].ToText(), TKVRMoney4::FromDouble(50).ToText());
  EXPECT_EQ(s.Notes, std::vector<std::string>{"El CFDI AAAA-1 viene repetido (b.xml): se cuenta una vez"});
  // Three ways of not being a CFDI: another XML document, an invoice without its concept, and text
  // cut off inside a tag. The space after "<cfdi:Concepto" keeps Replace from hitting the
  // enclosing "<cfdi:Conceptos>".
  for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
           {"nota.xml", "<nota>hola</nota>"},
           {"sinconcepto.xml", Replace(Reference("cfdi32-real.xml"), "<cfdi:Concepto ", "<cfdi:Otro ")},
           {"roto.xml", "<cfdi:Comprobante Version=\"3.3\""}}) {
    TKVRDailyXmlSums bad;
    // The valid a.xml comes first, so one foreign file refuses the whole archive even after a good
    // invoice.
    EXPECT_FALSE(ReadDailyXmlArchive(Zip({{"a.xml", one}, {name, text}}), bad)) << name;
    EXPECT_EQ(bad.Error, "El archivo " + name + " no es un CFDI válido");
  }
  TKVRDailyXmlSums notZip;
  EXPECT_FALSE(ReadDailyXmlArchive("no", notZip));
  EXPECT_EQ(notZip.Error, "Archivo ZIP Inválido...");
}

struct TXmlDay {
  testkit::TFormsTestKit& Kit;
  // Makes the files directory before the session points at it, then stores two records that each
  // expect 86.21 + 13.79 = 100.00. They differ in STATUS_REPORTES, 10 against 0, which decides
  // whether validated XMLs also move STATUS.
  explicit TXmlDay(testkit::TFormsTestKit& kit) : Kit(kit) {
    const std::string files = kit.TempDir() + "/files/";
    std::filesystem::create_directories(files);
    kit.Session().KVRServerController->FilesDirectory = files;
    kit.Exec("INSERT INTO *database*.[gr_business_units] ([Id],[Company],[Name]) VALUES ('b1','c1','Centro')");
    // Renewals of 100 expected for Alhajas and Plata.
    kit.Exec("INSERT INTO *database*.[xx_operacion_diaria] ([ID],[COMPANY],[UNIDAD_NEGOCIO],[FECHA],[RAMO_PRENDARIO],"
             "[STATUS],[STATUS_REPORTES],[STATUS_XMLS],[REF_NOR_RENDIMIENTO],[REF_NOR_IVA]) VALUES "
             "('ra','c1','b1','2020-12-01','Alhajas',0,10,0,86.21,13.79),"
             "('rp','c1','b1','2020-12-01','Plata',0,0,0,86.21,13.79)");
  }
  // Joins the ramo records and the day's master rows in one list. No master row exists before a
  // check, so one left behind by a broken check makes the list longer and the comparison fail.
  std::vector<std::string> State() {
    auto rows = Kit.Rows("SELECT [ID],[STATUS],[STATUS_XMLS],[REF_NOR_RENDIMIENTO_XML] FROM *database*.[xx_operacion_diaria] ORDER BY [ID]");
    for (const auto& m : Kit.Rows("SELECT [Id],[XMLS_Archivo],[Total_xmls],[Status] FROM *database*.[xx_operacion_diaria_master]"))
      rows.push_back(m);
    return rows;
  }
};

TEST(DailyXmlCheck, SumsWithinOnePesoValidateTheRamo) {
  struct Case {
    const char* alhajas;
    bool valid;
  } cases[] = {{"101.00", true}, {"101.01", false}};
  for (const auto& c : cases) {
    testkit::TFormsTestKit kit;
    if (kit.Skip()) GTEST_SKIP() << kit.Why();
    TXmlDay day(kit);
    TKVRDailyXmlOutcome out;
    ASSERT_EQ(CheckDailyXmlArchive(kit.Session(), "b1", "20201201",
                                   Zip({{"a.xml", Copy("operaciones de refrendo soportadas alhajas", c.alhajas, "U-1")},
                                        {"p.xml", Copy("operaciones de refrendo soportadas plata", "99.00", "U-2")}}),
                                   out),
              "OK");
    // One ramo out of tolerance makes the whole outcome invalid, though Plata's record still gets
    // its own 10.
    EXPECT_EQ(out.Valid, c.valid) << c.alhajas;
    const auto rows = kit.Rows("SELECT [ID],[STATUS],[STATUS_XMLS] FROM *database*.[xx_operacion_diaria] ORDER BY [ID]");
    // Alhajas's reports were accepted: approved with its XMLs; Plata's were
    // not: its XMLs validated, its status left.
    EXPECT_EQ(rows, (std::vector<std::string>{c.valid ? "ra|10|10" : "ra|0|0", "rp|0|10"})) << c.alhajas;
    const auto master = kit.Rows("SELECT [Total_xmls],[Status] FROM *database*.[xx_operacion_diaria_master]");
    ASSERT_EQ(master.size(), 1u);
    // Compared as numbers, since the stored text may carry more decimals: 101.00 + 99 = 200. The
    // total is stored for the invalid day as well.
    EXPECT_EQ(std::stod(master[0].substr(0, master[0].find('|'))), std::stod(c.alhajas) + 99);
    EXPECT_TRUE(std::filesystem::exists(out.StoredArchive));
  }
}

TEST(DailyXmlCheck, ARefusedArchiveOrACheckBrokenAtAnyWriteLeavesTheDayAsItWas) {
  testkit::TFormsTestKit kit;
  if (kit.Skip()) GTEST_SKIP() << kit.Why();
  TXmlDay day(kit);
  const auto before = day.State();
  TKVRDailyXmlOutcome out;
  EXPECT_EQ(CheckDailyXmlArchive(kit.Session(), "b1", "20201201", Zip({{"x.xml", "<x/>"}}), out),
            "El archivo x.xml no es un CFDI válido");
  EXPECT_EQ(day.State(), before);
  const std::string archive = Zip({{"a.xml", Copy("operaciones de refrendo soportadas alhajas", "100.00", "U-1")}});
  auto& s = kit.Session();
  int broken = 0;
  // Each pass breaks the n-th write of the same check. Once n is past the last write the failure
  // stays pending, the check ends "OK" and the loop stops; 50 is only an upper bound.
  for (int n = 1; n < 50; ++n) {
    testkit::TFormsTestKit::FailNthWrite(s, n, "Error: escritura interrumpida");
    const std::string st = CheckDailyXmlArchive(s, "b1", "20201201", archive, out);
    if (testkit::TFormsTestKit::FailurePending(s)) {
      // A failure still pending would strike a later write on this session.
      testkit::TFormsTestKit::ClearFailure(s);
      EXPECT_EQ(st, "OK");
      break;
    }
    ++broken;
    EXPECT_EQ(st.rfind("Error", 0), 0u) << st;
    EXPECT_EQ(day.State(), before) << "write " << n;
    // std::filesystem::is_empty throws on a path that doesn't exist, so the month's folder must be
    // there after a broken check, without the archive in it.
    EXPECT_TRUE(std::filesystem::is_empty(kit.Session().EntityFilesDirectoryPath() + "c1/202012")) << n;
  }
  // Without this the loop could end on its first pass and prove nothing about broken writes.
  EXPECT_GE(broken, 3);
  EXPECT_EQ(kit.Rows("SELECT [STATUS_XMLS] FROM *database*.[xx_operacion_diaria] WHERE [ID]='ra'"),
            std::vector<std::string>{"10"});
}

}  // namespace
}  // namespace kvr
