// Eight sessions print different receipts (then eight retention
// certificates) at the same time, each with its own connection to the same
// databases: every PDF carries its own document.
#include <gtest/gtest.h>

#include <thread>

#include "cfdi/print/CfdiPrintTestSupport.h"
#include "cfdi/print/entries/CfdiPrintEntries.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.JWT.h"
#include "core/data/KVR.Schema.h"
#include "core/session/KVR.ServerController.h"
#include "core/session/KVR.UserSession.h"
#include "tests/DBTestBackend.h"

namespace kvr {
namespace {

namespace ct = kvr::cfdi::testing;

using Entry = std::string (*)(TKVRUserSession&, const std::string&, const std::string&,
                              const std::string&, const std::string&, bool, bool,
                              const std::string&, const std::string&);

void EightSessionsPrintAtOnce(Entry entry, const std::vector<std::string>& samples,
                              const std::string& name) {
  // Declared before the server and the threads, so it is destroyed after them; the PDFs that the
  // checks read back lie in it.
  testing::TempDir dir;
  TKVRServerController server;
  server.TempDirectory = dir.Dir();
  server.GlobalFilesDirectory = dir.Dir();
  // No report is joined to the company and the global files folder holds no archive, so each
  // session falls through to the default templates in this folder.
  server.CfdiTemplatesDirectory = ct::Env("KVR_BINARY_DIR", ".") + "/program/cfdi-templates/";
  TKVRDBConnectionProperties props;
  std::string why;
  ASSERT_TRUE(testing::TestConnectionProperties(props, dir, why)) << why;
  {
    // The block ends the setup's own database object before a thread starts; from there on the
    // sessions share nothing but the databases, the server object and the read-only props.
    TKVRDatabase0 db;
    db.DBConnectionProperties = props;
    ASSERT_TRUE(db.DBConnect());
    for (auto n : {"kvrcg", "kvrce"}) db.DBConnection()->Driver()->CreateDatabase(n);
    const std::string schema = ct::Env("KVR_SOURCE_DIR", ".") + "/db";
    ApplySchema(db, TKVRSchemaKind::Global, "kvrcg", schema);
    ApplySchema(db, TKVRSchemaKind::Entity, "kvrce", schema);
    db.DatabaseParams.Create("kvrcg", "kvrce", "ent0000001", "cmp0000001", "usr0000001",
                             "bun0000001", "sp");
    // Without this row the entry finds no company and answers "ErrorError" before it looks for a
    // template.
    TKVRQuery q("exec");
    ASSERT_EQ(
        db.ExecuteQuery(
            &q,
            "INSERT INTO *database*.[legal_entities] ([Id],[Name]) VALUES ('cmp0000001','Demo')"),
        "OK");
  }
  // The index becomes the last digit of an eight-character UUID group, so a list may hold at most
  // ten samples; both callers pass eight.
  const int kSessions = int(samples.size());
  // Sized before the threads start and never resized: each thread writes just the elements at its
  // own t, which needs no lock, and the main thread reads them after the joins.
  std::vector<std::string> results(kSessions), uuids(kSessions), errors(kSessions);
  std::vector<std::thread> threads;
  for (int t = 0; t < kSessions; ++t)
    threads.emplace_back([&, t] {
      // An exception that leaves a thread's function ends the whole process, so it is kept as text
      // and reported by the main thread.
      try {
        TKVRUserSession session;
        session.KVRServerController = &server;
        session.KVRDatabase().DBConnectionProperties = props;
        session.SetGlobalDatabase("kvrcg");
        session.SetJWTToken(
            KVRJWTSignHS256("{\"User\":\"ana\",\"UserId\":\"usr0000001\",\"EntityId\":"
                            "\"ent0000001\",\"EntityDatabase\":\"kvrce\","
                            "\"CompanyId\":\"cmp0000001\",\"BusinessUnitId\":\"bun0000001\","
                            "\"UserLanguage\":\"sp\"}",
                            "k"));
        // the same receipt twice with a different stamp: its own UUID must reach its own PDF
        std::string xml = ct::ReadFile(samples[size_t(t)]);
        const std::string marker = "UUID=\"";
        // The search starts at the stamp, so a UUID attribute earlier in the receipt is not taken.
        // If the stamp is absent, find starts at npos and returns npos, which the next line turns
        // into an error.
        size_t p = xml.find(marker, xml.find("TimbreFiscalDigital"));
        if (p == std::string::npos) throw std::runtime_error("sample without UUID");
        // A UUID has 36 characters, 8 in its first group. For t = 3 the new one is "00000003" plus
        // the 28 characters that follow the old first group, so the replacement keeps the length.
        uuids[size_t(t)] = "0000000" + std::to_string(t) + xml.substr(p + marker.size() + 8, 28);
        xml.replace(p + marker.size(), 36, uuids[size_t(t)]);
        const std::string base = dir.Dir() + name + "-" + std::to_string(t);
        results[size_t(t)] = entry(session, base, xml, "", "", false, false, "", "");
      } catch (const std::exception& e) {
        errors[size_t(t)] = e.what();
      }
    });
  for (auto& th : threads) th.join();
  for (int t = 0; t < kSessions; ++t) {
    // Checked before the result, so a session that threw shows its message instead of just an
    // empty result.
    EXPECT_EQ(errors[size_t(t)], "") << t;
    ASSERT_EQ(results[size_t(t)], "OK") << t;
    const std::string text =
        ct::PdfTextCompact(dir.Dir() + name + "-" + std::to_string(t) + ".pdf");
    // With eight sessions this makes 64 comparisons: a PDF must hold the UUID at o == t and none
    // of the other seven, so a mix-up between sessions shows in both directions.
    for (int o = 0; o < kSessions; ++o)
      EXPECT_EQ(text.find(uuids[size_t(o)]) != std::string::npos, o == t)
          << name << " " << t << " holds the UUID of " << o;
  }
}

std::vector<std::string> InFolder(const std::string& folder,
                                  const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (auto& n : names) out.push_back(folder + "/" + n);
  return out;
}

// different receipts, each stamped with its own UUID
TEST(CfdiPrintConcurrency, EightSessionsPrintReceiptsAtOnce) {
  // Eight samples, two of them listed twice (positions 0 and 6, 2 and 7); only the rewritten UUID
  // tells such a pair apart.
  EightSessionsPrintAtOnce(
      &CreateCFDIPDFXLS_File,
      InFolder(ct::ReferenceDir() + "/samples",
               {"satcfdi/comprobante33/cfdv33-signed-tfd.xml",
                "satcfdi/comprobante33/cfdv33-multiples-tasas.xml", "cfdiutils/cfdi33-valid.xml",
                "cfdiutils/cfdi32-real.xml", "satcfdi/comprobante32/cfdv32-ejemplo.xml",
                "satcfdi/comprobante32/cfdv32-nomina.xml",
                "satcfdi/comprobante33/cfdv33-signed-tfd.xml", "cfdiutils/cfdi33-valid.xml"}),
      "receipt");
}

TEST(CfdiPrintConcurrency, EightSessionsPrintRetentionCertificatesAtOnce) {
  // Positions 0 and 4 and positions 1 and 5 are the same files. Each sample must carry a stamp, or
  // its thread reports "sample without UUID".
  auto samples =
      InFolder(ct::ReferenceDir() + "/samples/satcfdi/retenciones10",
               {"retenciones10-dividendos.xml", "retenciones10-ejemplo.xml",
                "retenciones10-pagos-a-extranjeros.xml", "retenciones10-planes-de-retiro.xml",
                "retenciones10-dividendos.xml", "retenciones10-ejemplo.xml"});
  for (auto n : {"ret10-intereses.xml", "ret10-planesderetiro11.xml"})
    samples.push_back(ct::FixturesDir() + "/" + n);
  EightSessionsPrintAtOnce(&CreateCFDIRetencionesPDFXLS_File, samples, "retention");
}

}  // namespace
}  // namespace kvr
