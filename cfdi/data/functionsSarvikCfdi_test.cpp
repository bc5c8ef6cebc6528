// The CFDI helpers against the register and the black list, on SQLite and on
// the test MariaDB.
#include "cfdi/data/functionsSarvikCfdi.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/SchemaDBTest.h"

namespace kvr {
namespace {

// KVR_REFERENCE_DIR must be set, as a string cannot be built from a null pointer. Binary mode
// keeps the sample's line ends as they are, and a file that does not open gives an empty text.
std::string ReadSample(const std::string& rel) {
  std::ifstream in(std::string(std::getenv("KVR_REFERENCE_DIR")) + "/samples/" + rel,
                   std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class CfdiHelpersTest : public testing::SchemaDBTest {
 protected:
  void SetUp() override {
    SchemaDBTest::SetUp();
    // The base set-up can skip or fail without throwing, so this has to stop before a statement
    // runs on a database that may not be there.
    if (IsSkipped() || HasFatalFailure()) return;
    Exec(
        "INSERT INTO *globaldatabase*.[sat_lista_negra] ([Id],[RFC],[Nombre]) VALUES "
        "('bl1','AAA010101AAA','x')");
    Exec("INSERT INTO *globaldatabase*.[sat_lista_negra] ([Id],[RFC],[Nombre]) VALUES ('bl2','" +
         SQLQuoteValue("O'B010101AAA") + "','y')");
  }
  static kvr::cfdi::TCfdi32 Cfdi32WithIssuer(const std::string& rfc) {
    kvr::cfdi::TCfdi32 cfdi;
    // The tax id goes into the attribute as it is, so a case has to write it escaped for XML:
    // "O&apos;B010101AAA" reaches the look-up as "O'B010101AAA", the value of row bl2.
    EXPECT_TRUE(cfdi.LoadFromString(
        R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" version="3.2"><cfdi:Emisor rfc=")" +
        rfc + R"("/></cfdi:Comprobante>)"));
    return cfdi;
  }
};

TEST_F(CfdiHelpersTest, BlackList33) {
  struct Case {
    std::string rfc, want;
  } cases[] = {
      {"AAA010101AAA", "RFC: se encuentra en lista negra del SAT"},
      {"XAXX010101000", "OK"},
      {"O&apos;B010101AAA",
       "RFC: se encuentra en lista negra del SAT"},  // the quote is looked up literally
      {"' OR '1'='1", "OK"},
  };
  // The last case would match every row if its quotes ended the SQL literal. "OK" shows that it is
  // compared as one plain value.
  for (const auto& k : cases) {
    auto cfdi = Cfdi32WithIssuer(k.rfc);
    EXPECT_EQ(BlackList33(db_, cfdi), k.want) << k.rfc;
  }
  // A receipt with nothing loaded has no rfc attribute, so the look-up runs with an empty tax id,
  // which neither listed row holds.
  kvr::cfdi::TCfdi32 empty;
  EXPECT_EQ(BlackList33(db_, empty), "OK");
  EXPECT_FALSE(empty.CFDPriv->Emisor()->HasAttribute("rfc"))
      << "the caller's receipt stays as it was";
}

TEST_F(CfdiHelpersTest, LoadCfdi33FromElectronicInvoice) {
  const std::string xml = ReadSample("satcfdi/comprobante33/cfdv33-signed-tfd.xml");
  Exec(
      "INSERT INTO *database*.[electronic_invoice] ([Id],[Company],[Type_Code],[XML]) VALUES "
      "('ei1','cmp0000001','ECfdi33In','" +
      SQLQuoteValue(xml) + "')");
  Exec(
      "INSERT INTO *database*.[electronic_invoice] ([Id],[Company],[Type_Code],[XML]) VALUES "
      "('ei2','cmp0000001','ECfdi33In','no xml')");
  auto cfdi = LoadCfdi33FromElectronicInvoice(db_, "ei1");
  ASSERT_NE(cfdi, nullptr);
  EXPECT_EQ(cfdi->CFDPriv->Version(), "3.3");
  // A UUID in text form has 32 hexadecimal digits and 4 hyphens, 36 characters in all.
  EXPECT_EQ(cfdi->UUID.size(), 36u);
  // These are a row whose text is not XML, an id without a row, and an id that would select both
  // rows if its quotes were taken as SQL. Each must still give an object, only an empty one.
  for (const char* id : {"ei2", "missing", "x' OR '1'='1"}) {
    auto none = LoadCfdi33FromElectronicInvoice(db_, id);
    ASSERT_NE(none, nullptr) << id;
    EXPECT_EQ(none->CFDPriv->Version(), "") << id;
    EXPECT_EQ(none->UUID, "") << id;
  }
}

}  // namespace
}  // namespace kvr
