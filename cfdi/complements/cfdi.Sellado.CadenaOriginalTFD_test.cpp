// Stamp original strings against the tax authority's stamp stylesheets over
// every receipt fixture with a stamp, and the edge cases the printouts meet.
#include <gtest/gtest.h>

#include "cfdi/complements/cfdi.Sellado.CadenaOriginalTFD.h"
#include "cfdi/complements/cfdi.XsltTestSupport.h"
#include "cfdi/model/cfdi.Main.h"

namespace kvr::cfdi {
namespace {

using testing::FilesIn;
using testing::ReadTextFile;
using testing::StampString;

std::vector<std::string> StampedReceipts() {
  std::vector<std::string> out;
  for (const auto& dir : {testing::XsltReferenceDir() + "/samples",
                          testing::XsltSourceDir() + "/tests/fixtures/cfdi"})
    for (const auto& f : FilesIn(dir, ".xml")) {
      std::string xml = ReadTextFile(f);
      if (xml.find("tfd:TimbreFiscalDigital") != std::string::npos &&
          xml.find("Comprobante") != std::string::npos &&
          xml.find("<retenciones:Retenciones") == std::string::npos)
        out.push_back(f);
    }
  return out;
}

std::string BuiltStamp(const std::string& xml) {
  if (CfdiVersionOf(xml) == "3.3") {
    TCfdi33 cfdi;
    EXPECT_TRUE(cfdi.LoadFromString(xml)) << cfdi.LastError;
    return CadenaOriginalTFD11(cfdi.CFDPriv);
  }
  TCfdi32 cfdi;
  EXPECT_TRUE(cfdi.LoadFromString(xml)) << cfdi.LastError;
  return CadenaOriginalTFD10(cfdi.CFDPriv);
}

TEST(CadenaOriginalTFD, EveryStampedFixtureMatchesTheStampStylesheet) {
  auto files = StampedReceipts();
  ASSERT_GE(files.size(), 7u);
  for (const auto& f : files) {
    SCOPED_TRACE(f);
    std::string xml = ReadTextFile(f);
    EXPECT_EQ(BuiltStamp(xml), StampString(xml));
  }
}

std::string Cfdi33WithStamp(const std::string& stampAttributes) {
  return R"(<?xml version="1.0" encoding="UTF-8"?><cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" )"
         R"(xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" Version="3.3"><cfdi:Complemento>)"
         R"(<tfd:TimbreFiscalDigital )" +
         stampAttributes + "/></cfdi:Complemento></cfdi:Comprobante>";
}

std::string Cfdi32WithComplement(const std::string& complement) {
  return R"(<?xml version="1.0" encoding="UTF-8"?><cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" )"
         R"(xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" version="3.2"><cfdi:Complemento>)" +
         complement + "</cfdi:Complemento></cfdi:Comprobante>";
}

TEST(CadenaOriginalTFD, Version11Fields) {
  struct Case {
    const char* name;
    std::string attributes;
    std::string expected;
  } cases[] = {
      {"without Leyenda",
       R"(Version="1.1" UUID="U" FechaTimbrado="F" RfcProvCertif="R" SelloCFD="S" NoCertificadoSAT="N")",
       "||1.1|U|F|R|S|N||"},
      {"with Leyenda",
       R"(Version="1.1" UUID="U" FechaTimbrado="F" RfcProvCertif="R" Leyenda="L" SelloCFD="S" NoCertificadoSAT="N")",
       "||1.1|U|F|R|L|S|N||"},
      {"empty RfcProvCertif",
       R"(Version="1.1" UUID="U" FechaTimbrado="F" RfcProvCertif="" SelloCFD="S" NoCertificadoSAT="N")",
       "||1.1|U|F||S|N||"},
      // The seal signs the value: the reference is resolved as the stylesheet does.
      {"reference in Leyenda",
       R"(Version="1.1" UUID="U" FechaTimbrado="F" RfcProvCertif="R" Leyenda="A &amp; B" SelloCFD="S" NoCertificadoSAT="N")",
       "||1.1|U|F|R|A & B|S|N||"},
      {"wrapped seal",
       "Version=\"1.1\" UUID=\"U\" FechaTimbrado=\"F\" RfcProvCertif=\"R\" SelloCFD=\" "
       "ab&#xA;cd\tef  gh \" NoCertificadoSAT=\"N\"",
       "||1.1|U|F|R|ab cd ef gh|N||"},
      // Required fields stay as empty ones, as the stylesheet writes them.
      {"missing attributes", R"(Version="1.1" UUID="U" NoCertificadoSAT="N")", "||1.1|U||||N||"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string xml = Cfdi33WithStamp(c.attributes);
    EXPECT_EQ(BuiltStamp(xml), c.expected);
    EXPECT_EQ(c.expected, StampString(xml));
  }
}

TEST(CadenaOriginalTFD, StampNotFound) {
  // No stamp: 1.0 gives nothing, 1.1 its opening bar.
  TCfdi33 c33;
  ASSERT_TRUE(c33.LoadFromString(
      Cfdi33WithStamp("Version=\"1.1\"")
          .replace(Cfdi33WithStamp("Version=\"1.1\"").find("tfd:TimbreFiscalDigital"), 23,
                   "tfd:Otro")));
  EXPECT_EQ(CadenaOriginalTFD11(c33.CFDPriv), "|");

  const std::string full = R"(UUID="U" FechaTimbrado="F" selloCFD="S" noCertificadoSAT="N")";
  struct Case {
    const char* name;
    std::string complement;
    std::string expected;
  } cases[] = {
      {"complete", "<tfd:TimbreFiscalDigital version=\"1.0\" " + full + "/>", "||1.0|U|F|S|N||"},
      // The exact-name read misses it, as the stylesheet's @version does.
      {"Version with a capital", "<tfd:TimbreFiscalDigital Version=\"1.0\" " + full + "/>",
       "|||U|F|S|N||"},
      {"only a version", "<tfd:TimbreFiscalDigital version=\"1.0\"/>", "||1.0||||||"},
      {"no prefix",
       "<TimbreFiscalDigital xmlns=\"http://www.sat.gob.mx/TimbreFiscalDigital\" version=\"1.0\" " +
           full + "/>",
       ""},
      {"none", "", ""},
      {"the last one wins",
       "<tfd:TimbreFiscalDigital version=\"1.0\" " + full +
           "/><tfd:TimbreFiscalDigital version=\"1.0\" UUID=\"V\"/>",
       "||1.0|V|||||"},
      {"resolved reference",
       "<tfd:TimbreFiscalDigital version=\"1.0\" UUID=\"A&amp;B\" FechaTimbrado=\"F\" "
       "selloCFD=\"S\" noCertificadoSAT=\"N\"/>",
       "||1.0|A&B|F|S|N||"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TCfdi32 cfdi;
    ASSERT_TRUE(cfdi.LoadFromString(Cfdi32WithComplement(c.complement))) << cfdi.LastError;
    EXPECT_EQ(CadenaOriginalTFD10(cfdi.CFDPriv), c.expected);
    // Calling again gives the same text.
    EXPECT_EQ(CadenaOriginalTFD10(cfdi.CFDPriv), c.expected);
  }
}

TEST(CadenaOriginalTFD, DecodeXmlReferences) {
  EXPECT_EQ(DecodeXmlReferences("a&amp;b&lt;&gt;&quot;&apos;&#xA;&#241;&#xF1;"),
            "a&b<>\"'\n\xC3\xB1\xC3\xB1");
  EXPECT_EQ(DecodeXmlReferences("&unknown; & &#xZZ; &#0;"), "&unknown; & &#xZZ; &#0;");
}

}  // namespace
}  // namespace kvr::cfdi
