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

// Paths of the receipts to compare, chosen by searching the raw text, not by parsing. FilesIn
// gives an empty list for a folder that does not exist, so a wrong directory is not noticed here
// but by the minimum count in the caller.
std::vector<std::string> StampedReceipts() {
  std::vector<std::string> out;
  for (const auto& dir : {testing::XsltReferenceDir() + "/samples",
                          testing::XsltSourceDir() + "/tests/fixtures/cfdi"})
    for (const auto& f : FilesIn(dir, ".xml")) {
      std::string xml = ReadTextFile(f);
      // The prefix is part of the search, so a stamp under another prefix does not count.
      // Retention documents can carry the same stamp but have another root, which the two receipt
      // classes used by BuiltStamp are not meant for.
      if (xml.find("tfd:TimbreFiscalDigital") != std::string::npos &&
          xml.find("Comprobante") != std::string::npos &&
          xml.find("<retenciones:Retenciones") == std::string::npos)
        out.push_back(f);
    }
  return out;
}

// The receipt's version, not the stamp's, chooses the class and so the format; whatever is not
// "3.3" goes through TCfdi32 and the 1.0 string. The load checks are EXPECT because gtest's ASSERT
// macros cannot be used in a function that returns a value.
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

// The expected text comes from running xsltproc, so the tool must be installed; when it fails,
// StampString throws and the test fails. StampString takes the first stamp, while the 1.0 string
// takes the last and the 1.1 string takes them all, so a fixture added here should hold a single
// stamp.
TEST(CadenaOriginalTFD, EveryStampedFixtureMatchesTheStampStylesheet) {
  auto files = StampedReceipts();
  // Without this floor an empty list would skip the loop and the test would pass with nothing
  // compared.
  ASSERT_GE(files.size(), 7u);
  for (const auto& f : files) {
    SCOPED_TRACE(f);
    std::string xml = ReadTextFile(f);
    EXPECT_EQ(BuiltStamp(xml), StampString(xml));
  }
}

// The attributes are pasted in as they are, so the caller must pass them quoted and escaped. The
// tfd prefix is declared on the root, not on the stamp; StampString relies on CutOutElement to
// copy that declaration onto the cut-out element.
std::string Cfdi33WithStamp(const std::string& stampAttributes) {
  return R"(<?xml version="1.0" encoding="UTF-8"?><cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" )"
         R"(xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" Version="3.3"><cfdi:Complemento>)"
         R"(<tfd:TimbreFiscalDigital )" +
         stampAttributes + "/></cfdi:Complemento></cfdi:Comprobante>";
}

// Takes the whole content of Complemento, not just attributes, so that a case can give no stamp,
// several, or one with another name.
std::string Cfdi32WithComplement(const std::string& complement) {
  return R"(<?xml version="1.0" encoding="UTF-8"?><cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" )"
         R"(xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" version="3.2"><cfdi:Complemento>)" +
         complement + "</cfdi:Complemento></cfdi:Comprobante>";
}

// An absent Leyenda adds no field, while an absent or empty required attribute keeps its
// separators. In the last case FechaTimbrado, RfcProvCertif and SelloCFD are missing, so four bars
// stand between "U" and "N".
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
  // In the wrapped seal, the outer blanks go, the line-break reference and the tab become blanks
  // and the double blank shrinks to one, which leaves "ab cd ef gh".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string xml = Cfdi33WithStamp(c.attributes);
    EXPECT_EQ(BuiltStamp(xml), c.expected);
    // The literal is also held against the stylesheet, so a wrong expectation in the table cannot
    // pass just because the code shares the mistake.
    EXPECT_EQ(c.expected, StampString(xml));
  }
}

TEST(CadenaOriginalTFD, StampNotFound) {
  // No stamp: 1.0 gives nothing, 1.1 its opening bar.
  TCfdi33 c33;
  // Renames the stamp element and leaves Complemento in place. The second, identical call only
  // supplies the position for replace, and 23 is the length of "tfd:TimbreFiscalDigital".
  ASSERT_TRUE(c33.LoadFromString(
      Cfdi33WithStamp("Version=\"1.1\"")
          .replace(Cfdi33WithStamp("Version=\"1.1\"").find("tfd:TimbreFiscalDigital"), 23,
                   "tfd:Otro")));
  EXPECT_EQ(CadenaOriginalTFD11(c33.CFDPriv), "|");

  // The attributes other than the version, which each case writes itself to vary its spelling.
  // Names are case-sensitive: 1.0 has selloCFD and noCertificadoSAT where 1.1 has SelloCFD and
  // NoCertificadoSAT.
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
  // When there are two stamps, fields are not merged: the last has just a version and UUID "V", so
  // its other three fields are empty although the first stamp has them. The unprefixed stamp gives
  // "" despite its namespace, because the name is matched with its prefix.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object per case, so nothing loaded for one case can reach the next.
    TCfdi32 cfdi;
    ASSERT_TRUE(cfdi.LoadFromString(Cfdi32WithComplement(c.complement))) << cfdi.LastError;
    EXPECT_EQ(CadenaOriginalTFD10(cfdi.CFDPriv), c.expected);
    // Calling again gives the same text.
    EXPECT_EQ(CadenaOriginalTFD10(cfdi.CFDPriv), c.expected);
  }
}

// The strings off the text against the strings of the loaded receipt.
std::string Loaded10(const std::string& xml) {
  // The load result is not checked: for a text that fails to load, the reference is the string of
  // the object as that load left it.
  TCfdi32 cfdi;
  cfdi.LoadFromString(xml);
  return CadenaOriginalTFD10(cfdi.CFDPriv);
}
std::string Loaded11(const std::string& xml) {
  TCfdi33 cfdi;
  cfdi.LoadFromString(xml);
  return CadenaOriginalTFD11(cfdi.CFDPriv);
}

// Each fixture is tried with both classes, and a class that refuses it is skipped, so the
// comparison covers just the texts that load.
TEST(CadenaOriginalTFD, OffTheTextAsLoadedOnEveryFixture) {
  // Refused loads are expected here, so log messages are dropped until the call with nullptr at
  // the end. The checks in between are EXPECT, since a failing ASSERT would leave the test early
  // with the silent handler still installed.
  SetCfdiLogHandler([](std::string_view) {});
  int compared = 0;
  for (const auto& dir : {testing::XsltReferenceDir() + "/samples",
                          testing::XsltSourceDir() + "/tests/fixtures/cfdi"})
    for (const auto& f : FilesIn(dir, ".xml")) {
      SCOPED_TRACE(f);
      const std::string xml = ReadTextFile(f);
      if (TCfdi32 c; c.LoadFromString(xml)) {
        EXPECT_EQ(CadenaOriginalTFD10OfText(xml), CadenaOriginalTFD10(c.CFDPriv));
        ++compared;
      }
      if (TCfdi33 c; c.LoadFromString(xml)) {
        EXPECT_EQ(CadenaOriginalTFD11OfText(xml), CadenaOriginalTFD11(c.CFDPriv));
        ++compared;
      }
    }
  // Guards against a run in which the folders are missing or hardly any fixture loads.
  EXPECT_GE(compared, 20);
  SetCfdiLogHandler(nullptr);
}

// The loaded receipt is the reference for these cases, so the table has no expected strings. They
// aim at places where a tag scan could part from a real parse.
TEST(CadenaOriginalTFD, OffTheTextAsLoadedOnHostileTexts) {
  SetCfdiLogHandler([](std::string_view) {});
  const std::string stamp11 =
      R"(<tfd:TimbreFiscalDigital Version="1.1" UUID="U" FechaTimbrado="F" RfcProvCertif="R" SelloCFD="S" NoCertificadoSAT="N"/>)";
  const std::string head33 =
      R"(<?xml version="1.0" encoding="UTF-8"?><cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" )"
      R"(xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" Version="3.3">)";
  const std::string tail = "</cfdi:Comprobante>";
  auto in33 = [&](const std::string& body) { return head33 + body + tail; };
  const std::string complemento = "<cfdi:Complemento>" + stamp11 + "</cfdi:Complemento>";
  // UUIDs "C" and "D" would show up if the scan read comments or CDATA, and a quoted "/>" must not
  // end a tag. Cutting head33 at "<cfdi:" drops its XML declaration, so another prologue can go in
  // front. Byte D1 is a letter in ISO-8859-1 but not valid UTF-8 there, and "&#51;" is the digit
  // 3, so that namespace equals the usual one once resolved.
  struct Case {
    const char* name;
    std::string xml;
  } cases33[] = {
      {"plain", in33(complemento)},
      {"fake stamps in a comment and in CDATA",
       in33("<!-- <tfd:TimbreFiscalDigital UUID=\"C\"/> --><cfdi:Addenda><![CDATA[<tfd:"
            "TimbreFiscalDigital UUID=\"D\"/>]]></cfdi:Addenda>" +
            complemento)},
      {"markup in values",
       in33(R"(<cfdi:Emisor Nombre="a<cfdi:Complemento>b" Rfc='x"/>y'/>)" + complemento)},
      {"stamp deeper and in a later Complemento",
       in33("<cfdi:Addenda><cfdi:Complemento>" + stamp11 +
            "</cfdi:Complemento></cfdi:Addenda><cfdi:Complemento><x:Otro xmlns:x=\"urn:x\">" +
            stamp11 + "</x:Otro></cfdi:Complemento><cfdi:Complemento>" + stamp11 +
            "</cfdi:Complemento>")},
      {"two stamps, one with children, values to clean",
       in33("<cfdi:Complemento>" + stamp11 +
            "<tfd:TimbreFiscalDigital\n Version=\"1.1\" UUID=\"A&amp;B\" "
            "Leyenda=\"l&#xA;m\tn\" SelloCFD=\" UUID=\" NoCertificadoSAT=\"N\"><x/>"
            "</tfd:TimbreFiscalDigital></cfdi:Complemento>")},
      {"Complemento of another prefix",
       in33("<c:Complemento xmlns:c=\"http://www.sat.gob.mx/cfd/3\">" + stamp11 +
            "</c:Complemento>")},
      {"Complemento declaring its prefix",
       in33("<cfdi:Complemento xmlns:cfdi=\"urn:other\">" + stamp11 + "</cfdi:Complemento>")},
      {"no Complemento", in33("<cfdi:Emisor/>")},
      {"self-closed Complemento", in33("<cfdi:Complemento/>")},
      {"repeated stamp attribute",
       in33("<cfdi:Complemento><tfd:TimbreFiscalDigital UUID=\"A\" UUID=\"B\"/>"
            "</cfdi:Complemento>")},
      {"document type",
       "<!DOCTYPE cfdi:Comprobante>" + head33.substr(head33.find("<cfdi:")) + complemento + tail},
      {"another encoding",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + head33.substr(head33.find("<cfdi:")) +
           "<cfdi:Complemento><tfd:TimbreFiscalDigital Version=\"1.1\" UUID=\"\xD1\"/>"
           "</cfdi:Complemento>" +
           tail},
      {"namespace by reference",
       R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/&#51;" xmlns:tfd="t" Version="3.3">)" +
           complemento + tail},
      {"root in another namespace",
       R"(<cfdi:Comprobante xmlns:cfdi="urn:x" xmlns:tfd="t" Version="3.3">)" + complemento + tail},
      {"another version", R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" )"
                          R"(xmlns:tfd="t" Version="3.2">)" +
                              complemento + tail},
  };
  for (const auto& c : cases33) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CadenaOriginalTFD11OfText(c.xml), Loaded11(c.xml));
  }
  // The 1.0 string on 3.2, 3.0 and 2.2 receipts, prefixed or not.
  const std::string stamp10 =
      R"(<tfd:TimbreFiscalDigital version="1.0" UUID="U" FechaTimbrado="F" selloCFD="S&#xA;T" noCertificadoSAT="N"/>)";
  // The first case repeats the stamp: cutting its last two characters removes "/>" so that UUID2
  // can be added. That name begins with UUID, so a match on the beginning of a name would be
  // caught.
  const Case cases10[] = {
      {"3.2",
       Cfdi32WithComplement(stamp10 + stamp10.substr(0, stamp10.size() - 2) + " UUID2=\"x\"/>")},
      {"3.0 keeps its line breaks",
       R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" xmlns:tfd="t" version="3.0">)"
       "<cfdi:Complemento>\n<tfd:TimbreFiscalDigital version=\"1.0\" UUID=\"a\nb\"/>"
       "</cfdi:Complemento></cfdi:Comprobante>"},
      {"2.2", R"(<Comprobante xmlns="http://www.sat.gob.mx/cfd/2" xmlns:tfd="t" version="2.2">)"
              "<Complemento>" +
                  stamp10 + "</Complemento></Comprobante>"},
      {"unprefixed 3.2",
       R"(<Comprobante xmlns="http://www.sat.gob.mx/cfd/3" xmlns:tfd="t" version="3.2">)"
       "<Complemento>" +
           stamp10 + "</Complemento></Comprobante>"},
      {"3.3 is not read as 1.0", in33(complemento)},
      {"no version", "<cfdi:Comprobante/>"},
  };
  for (const auto& c : cases10) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CadenaOriginalTFD10OfText(c.xml), Loaded10(c.xml));
  }
  // Only the stamp is read: a receipt broken after it still gives its string.
  const std::string broken = in33(complemento + "<cfdi:Addenda>");
  // Addenda is never closed, so the root's end tag does not match and the load fails, leaving no
  // stamp to read. This is the one text in the test where the two ways are expected to differ.
  EXPECT_EQ(Loaded11(broken), "|");
  EXPECT_EQ(CadenaOriginalTFD11OfText(broken), "||1.1|U|F|R|S|N||");
  SetCfdiLogHandler(nullptr);
}

TEST(CadenaOriginalTFD, DecodeXmlReferences) {
  // Decimal 241 and hexadecimal F1 are the same character, U+00F1, written in UTF-8 as the two
  // bytes C3 B1.
  EXPECT_EQ(DecodeXmlReferences("a&amp;b&lt;&gt;&quot;&apos;&#xA;&#241;&#xF1;"),
            "a&b<>\"'\n\xC3\xB1\xC3\xB1");
  // What cannot be resolved stays as written: an unknown name, a lone ampersand, bad hexadecimal
  // digits, and number 0, which is not a character XML allows.
  EXPECT_EQ(DecodeXmlReferences("&unknown; & &#xZZ; &#0;"), "&unknown; & &#xZZ; &#0;");
}

}  // namespace
}  // namespace kvr::cfdi
