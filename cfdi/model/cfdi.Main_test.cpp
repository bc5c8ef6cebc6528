/*
 * Checks the receipt loaders, the version reader and the download-name builder against answers
 * obtained without them. Expected values for the sample receipts come from xmllint, those for
 * hand-written texts from literals in the tests or from the plain readers in the reference
 * namespace. The sample and file helpers feed the first test, which offers each receipt to the
 * three receipt loaders so that a text is also tried on loaders that must refuse it. The later
 * tests cover failed loads, reuse of a loader's document, load time relative to pugixml, and
 * blanking of line breaks. A global environment silences the load log before the tests start,
 * since many loads here fail on purpose.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>

#include "cfdi/model/cfdi.Main.h"
#include "cfdi/model/cfdi.XmlText.h"
#include "cfdi/model/cfdi.XmlTextReference.h"
#include "cfdi/model/cfdi.XsdTestSupport.h"

namespace kvr::cfdi {
namespace {

// Binary mode hands the loaders the file's own bytes, CR LF line ends included. A path that cannot
// be opened gives an empty text rather than an error, so it shows up as a failed load or
// comparison in the test.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// An independent reading of the file: xmllint's XPath string value.
std::string Xpath(const std::filesystem::path& file, const std::string& expr) {
  // The shell sees the expression in double quotes and the path in single quotes: expressions may
  // therefore hold single quotes but no double quotes, and paths no single quote. Messages of
  // xmllint are discarded, so an expression that fails reads as an empty string, just like an
  // absent attribute.
  std::string cmd = "xmllint --nonet --xpath \"" + expr + "\" '" + file.string() + "' 2>/dev/null";
  std::FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "<popen failed>";
  std::string out;
  std::array<char, 4096> buf{};
  // The output comes in pieces of at most 4096 bytes and is joined until a read gives nothing, so
  // a long value is not cut at the buffer's size.
  for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), p)) > 0;)
    out.append(buf.data(), n);
  pclose(p);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// The parentheses before [1] pick the first such element of the whole document; without them XPath
// would pick the first under each parent. local-name() leaves the prefix out of the match. The
// attribute is pasted in as text after "@", which lets a caller append a union such as Rfc|...@rfc
// and get whichever spelling the receipt uses.
std::string Attr(const std::filesystem::path& f, const std::string& element,
                 const std::string& attr) {
  return Xpath(f, "string((//*[local-name()='" + element + "'])[1]/@" + attr + ")");
}

class SilentLog : public ::testing::Environment {
  void SetUp() override {
    SetCfdiLogHandler([](std::string_view) {});
  }
};
// The registration runs while the program's globals are initialised, ahead of the first test.
// GoogleTest takes ownership of the environment and deletes it, so nothing here may; the variable
// exists only to give the call a place to run.
const auto* const kSilent = ::testing::AddGlobalTestEnvironment(new SilentLog);

TEST(CfdiLoaders, EveryReferenceSampleLoadsWithItsLoader) {
  int seen = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(
           kvr::cfdi::testing::ReferenceDir() + "/samples")) {
    if (entry.path().extension() != ".xml") continue;
    const auto& f = entry.path();
    SCOPED_TRACE(f.string());
    std::string text = ReadFile(f);
    std::string root = Xpath(f, "local-name(/*)");
    // Upper case on both sides of the later comparisons, because the loaders hand out the stamp's
    // UUID in the letter case it was written in, while file names are in upper case.
    std::string uuid = UpperAscii(Attr(f, "TimbreFiscalDigital", "UUID"));
    // In a UUID of 36 characters the last group starts at 24 (8+1+4+1+4+1+4+1) and has 12. The
    // size test keeps substr from throwing on an unstamped receipt, whose name then ends in "-".
    std::string last12 = uuid.size() >= 36 ? uuid.substr(24, 12) : "";
    ++seen;
    // A retention certificate has no serie or folio, so its default name starts at the issuer's
    // RFC. The recipient's RFC is sought in the Nacional element; a foreign recipient has none,
    // which leaves two hyphens in a row.
    if (root == "Retenciones") {
      TCfdiRetPago1 loader;
      ASSERT_TRUE(loader.LoadFromString(text)) << loader.LastError;
      EXPECT_EQ(loader.CFDPriv->Version(), Xpath(f, "string(/*/@Version)"));
      std::string want =
          UpperAscii(Attr(f, "Emisor", "RFCEmisor") + "-" + Attr(f, "Nacional", "RFCRecep")) + "-" +
          last12;
      EXPECT_EQ(CfdiFileName(text, ""), want);
      continue;
    }
    ASSERT_EQ(root, "Comprobante");
    // The union covers both spellings of the attribute: Version in 3.3, version in the earlier
    // receipts. The root carries one of them, so the string value is that one.
    std::string version = Xpath(f, "string(/*/@Version|/*/@version)");
    EXPECT_EQ(CfdiVersionOf(text), version);
    std::string want =
        UpperAscii(Xpath(f, "string(/*/@Serie|/*/@serie)") +
                   Xpath(f, "string(/*/@Folio|/*/@folio)") + "-" +
                   Attr(f, "Emisor", "Rfc|//*[local-name()='Emisor'][1]/@rfc") + "-" +
                   Attr(f, "Receptor", "Rfc|//*[local-name()='Receptor'][1]/@rfc")) +
        "-" + last12;
    // The name builder knows a receipt by its prefixed root tag; for an unprefixed one it answers
    // "NombreArchivo", so the composed name is expected only where the prefix is present.
    if (text.find("<cfdi:Comprobante") != std::string::npos) {
      EXPECT_EQ(CfdiFileName(text, ""), want);
    }
    TCfdi33 l33;
    TCfdi32 l32;
    TCfdi22 l22;
    // The same text goes to the three loaders whatever its version, so the branches below can
    // check refusals as well as successes.
    bool ok33 = l33.LoadFromString(text), ok32 = l32.LoadFromString(text),
         ok22 = l22.LoadFromString(text);
    if (version == "3.3") {
      ASSERT_TRUE(ok33) << l33.LastError;
      EXPECT_FALSE(ok32);
      EXPECT_EQ(l33.CFDPriv->Version(), "3.3");
      EXPECT_EQ(UpperAscii(l33.UUID), uuid);
      EXPECT_EQ(l33.CFDPriv->Emisor()->Rfc(), Attr(f, "Emisor", "Rfc"));
    } else if (version == "3.2" || version == "3.0") {
      ASSERT_TRUE(ok32) << l32.LastError;
      EXPECT_FALSE(ok33);
      EXPECT_EQ(l32.CFDPriv->version(), version);
      EXPECT_EQ(UpperAscii(l32.UUID), uuid);
    } else if (version == "2.2" || version == "2.0") {
      // The only versions that two loaders accept: the 2.x receipts load both here and in the
      // loader that also reads 3.0 and 3.2.
      EXPECT_TRUE(ok22) << l22.LastError;
      EXPECT_TRUE(ok32) << l32.LastError;
      EXPECT_EQ(l22.CFDPriv->version(), version);
    } else {
      // CFDI 4.0 and anything newer: no loader takes it, an empty root stays.
      EXPECT_FALSE(ok33);
      EXPECT_FALSE(ok32);
      EXPECT_FALSE(ok22);
      // The empty receipt tells which binding made it by its default namespace, cfd/3 for the 3.3
      // loader and cfd/2 for the 2.x/3.x one.
      EXPECT_EQ(l33.CFDPriv->XML(), R"(<Comprobante xmlns="http://www.sat.gob.mx/cfd/3"/>)");
      EXPECT_EQ(l32.CFDPriv->XML(), R"(<Comprobante xmlns="http://www.sat.gob.mx/cfd/2"/>)");
      EXPECT_EQ(l33.UUID, "");
    }
  }
  // A sample directory that lost its files would otherwise pass without a single receipt checked.
  // Raise the figure when samples are added, lower it only when some are removed on purpose.
  EXPECT_GE(seen, 25);
}

// An unprefixed receipt without a stamp: the 2.2 loader makes its identifier from serie and folio
// ("AB" and "17" give "AB17"), while the 2.x/3.x loader looks for a stamp and ends with an empty
// one.
const char* kCfd22 =
    R"(<?xml version="1.0"?><Comprobante xmlns="http://www.sat.gob.mx/cfd/2" version="2.2" serie="AB" folio="17" fecha="2012-01-01T10:00:00"><Emisor rfc="AAA010101AAA"/></Comprobante>)";

TEST(CfdiLoaders, Cfd22AndCrossVersions) {
  TCfdi22 l22;
  EXPECT_EQ(l22.CFDPriv, nullptr);
  ASSERT_TRUE(l22.LoadFromString(kCfd22)) << l22.LastError;
  EXPECT_EQ(l22.UUID, "AB17");
  EXPECT_EQ(l22.CFDPriv->Emisor()->rfc(), "AAA010101AAA");
  TCfdi32 l32;
  ASSERT_TRUE(l32.LoadFromString(kCfd22));
  EXPECT_EQ(l32.UUID, "");

  std::string cfdi33 = ReadFile(kvr::cfdi::testing::ReferenceDir() +
                                "/samples/satcfdi/comprobante33/cfdv33-signed-tfd.xml");
  // The loader still holds the 2.2 receipt from the load above. The refusal must replace it with
  // an empty one, or the caller could read the earlier receipt's data as if it belonged to this
  // text.
  EXPECT_FALSE(l32.LoadFromString(cfdi33));
  EXPECT_EQ(l32.UUID, "");
  EXPECT_EQ(l32.CFDPriv->XML(), R"(<Comprobante xmlns="http://www.sat.gob.mx/cfd/2"/>)");

  std::string cfdi32 =
      ReadFile(kvr::cfdi::testing::ReferenceDir() + "/samples/cfdiutils/cfdi32-real.xml");
  TCfdi33 l33;
  EXPECT_FALSE(l33.LoadFromString(cfdi32));
  EXPECT_EQ(l33.UUID, "");
  EXPECT_EQ(l33.CFDPriv->Version(), "");
}

TEST(CfdiLoaders, FailuresNeverRaiseAndKeepARoot) {
  TCfdi33 l33;
  TCfdi32 l32;
  TCfdiRetPago1 ret;
  // Kept to compare identity, not content: after each failure the retentions loader must still
  // hold this very receipt.
  auto before = ret.CFDPriv;
  // The texts fail in different ways: nothing at all, a root with a good version that is never
  // closed, no markup, and a well-formed root that declares no namespace.
  for (const char* bad :
       {"", "<cfdi:Comprobante Version=\"3.3\">", "not xml", "<Comprobante version=\"3.2\"/>"}) {
    EXPECT_FALSE(l33.LoadFromString(bad)) << bad;
    EXPECT_NE(l33.CFDPriv, nullptr);
    TCfdi33 fresh;  // no receipt before its first load, one after it
    EXPECT_FALSE(fresh.LoadFromString(bad)) << bad;
    EXPECT_NE(fresh.CFDPriv, nullptr) << bad;
    EXPECT_FALSE(l32.LoadFromString(bad)) << bad;
    EXPECT_NE(l32.CFDPriv, nullptr);
    EXPECT_FALSE(ret.LoadFromString(bad)) << bad;
    EXPECT_EQ(ret.CFDPriv, before);
  }
  EXPECT_FALSE(l33.LoadFromString("<cfdi:Comprobante Version=\"3.3\">"));
  EXPECT_NE(l33.LastError.find("XML"), std::string::npos) << l33.LastError;
  // No version: not even parsed.
  l32.UUID = "keep";
  EXPECT_FALSE(l32.LoadFromString("<Comprobante serie=\"A\"/>"));
  // The marker shows that this path leaves UUID untouched. After a false answer, UUID may
  // therefore still be that of an earlier load and must not be taken for the refused text's.
  EXPECT_EQ(l32.UUID, "keep");
}

// Loading grows with the text as a bare parse does: one element of 100,000
// attributes and a receipt of 20,000 concepts load within a small multiple
// of pugixml's parse of the same bytes (the best of three runs each, so a
// busy machine does not decide; quadratic work would be hundreds of times).
// A load parses into the document of the loader's receipt only where
// nothing else holds it: a receipt the caller kept stays as it was loaded.
TEST(CfdiLoaders, AReceiptKeptByTheCallerOutlivesTheNextLoads) {
  // The texts differ only in their serie, so reading Serie back tells which load a receipt came
  // from.
  auto receipt33 = [](const std::string& serie) {
    return R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" Version="3.3" Serie=")" +
           serie + R"("><cfdi:Emisor Rfc="AAA010101AAA"/></cfdi:Comprobante>)";
  };
  auto receipt32 = [](const std::string& serie) {
    return R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" version="3.2" serie=")" +
           serie + R"("><cfdi:Emisor rfc="AAA010101AAA"/></cfdi:Comprobante>)";
  };
  TCfdi33 l33;
  ASSERT_TRUE(l33.LoadFromString(receipt33("A")));
  auto keptRoot = l33.CFDPriv;
  // Holding an inner node must count as holding the receipt. If the loader looked only at handles
  // to the root, it would parse the next text over the document this issuer lives in.
  auto keptIssuer = l33.CFDPriv->Emisor();  // a node of the receipt, not its root
  // The first receipt is held from outside here, so this load has to take a document of its own.
  ASSERT_TRUE(l33.LoadFromString(receipt33("B")));
  EXPECT_EQ(keptRoot->Serie(), "A");
  EXPECT_EQ(keptIssuer->Rfc(), "AAA010101AAA");
  keptRoot.reset();
  EXPECT_EQ(keptIssuer->Rfc(), "AAA010101AAA");  // the issuer keeps its document
  // Nobody outside holds the receipt of serie B or those that follow, so these loads may parse
  // into the same document again; each must show its own serie and nothing of the one before.
  for (const char* serie : {"C", "D", "E"}) {
    ASSERT_TRUE(l33.LoadFromString(receipt33(serie)));
    EXPECT_EQ(l33.CFDPriv->Serie(), serie);
  }
  EXPECT_FALSE(l33.LoadFromString("not xml"));
  ASSERT_NE(l33.CFDPriv, nullptr);
  // An empty serie proves that nothing of receipt E is left behind when a load fails in a reused
  // document.
  EXPECT_EQ(l33.CFDPriv->Serie(), "");
  ASSERT_TRUE(l33.LoadFromString(receipt33("F")));
  EXPECT_EQ(l33.CFDPriv->Serie(), "F");

  TCfdi32 l32;
  ASSERT_TRUE(l32.LoadFromString(receipt32("A")));
  auto kept32 = l32.CFDPriv;
  ASSERT_TRUE(l32.LoadFromString(receipt32("B")));
  EXPECT_EQ(kept32->serie(), "A");
  EXPECT_EQ(l32.CFDPriv->serie(), "B");
  // Receipt B belongs to the loader alone, so C can be parsed into its document, whereas A, held
  // in kept32, forced a new one for B.
  ASSERT_TRUE(l32.LoadFromString(receipt32("C")));
  EXPECT_EQ(l32.CFDPriv->serie(), "C");
}

// The limit is a ratio to pugixml's time for the same bytes, not a number of seconds, so it holds
// on slow and fast machines alike.
TEST(CfdiLoaders, LoadsInTheOrderOfABareParse) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  constexpr double kMargin = 60;  // the loader is instrumented here, pugixml is not
#else
  constexpr double kMargin = 10;
#endif
  auto best = [](auto&& run) {
    // Larger than a run can take, so the first measurement replaces it.
    double fastest = 1e30;
    for (int i = 0; i < 3; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      run();
      fastest = std::min(
          fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return fastest;
  };
  // The wide element stands in the addenda: as the root its start tag would
  // reach past the cut in which the version is sought.
  std::string wide =
      R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" Version="3.3"><cfdi:Addenda><x:Datos xmlns:x="urn:x")";
  // Names are distinct and each value repeats its number (i = 7 adds a7="7"), so reading one
  // attribute back shows whether it kept its own value.
  for (int i = 0; i < 100'000; ++i)
    wide += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  wide += "/></cfdi:Addenda></cfdi:Comprobante>";
  std::string many =
      R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" Version="3.3" Total="1"><cfdi:Conceptos>)";
  // Each description holds a line-break reference, which gives the blanking step work throughout
  // the text and not just at its start.
  for (int i = 0; i < 20'000; ++i)
    many +=
        R"(<cfdi:Concepto ClaveProdServ="01010101" NoIdentificacion=")" + std::to_string(i) +
        R"(" Cantidad="1" ClaveUnidad="H87" Descripcion="Art&#xA;culo" ValorUnitario="1.00" Importe="1.00">)"
        R"(<cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado Base="1.00" Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="0.16"/></cfdi:Traslados></cfdi:Impuestos></cfdi:Concepto>)";
  // The stamp follows the concepts, so a search for the UUID has the whole receipt before it.
  many +=
      R"(</cfdi:Conceptos><cfdi:Complemento><tfd:TimbreFiscalDigital xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" Version="1.1" UUID="U-1"/></cfdi:Complemento></cfdi:Comprobante>)";
  for (const auto* text : {&wide, &many}) {
    SCOPED_TRACE(text->size());
    const double parse = best([&] {
      // load_buffer parses a copy and leaves the text as it was for the next runs. ASSERT_TRUE
      // returns from the lambda only, which must therefore return void; a failed parse is
      // recorded, but the test goes on.
      pugi::xml_document doc;
      ASSERT_TRUE(doc.load_buffer(text->data(), text->size()));
    });
    const double load = best([&] {
      // A new loader for each run starts without a receipt, so no run gains from an earlier one's
      // document. Its construction and release are timed too, as are those of the document in the
      // bare parse.
      TCfdi33 cfdi;
      ASSERT_TRUE(cfdi.LoadFromString(*text)) << cfdi.LastError;
    });
    EXPECT_LT(load, kMargin * parse) << "load " << load << " s, parse " << parse << " s";
    std::printf("load %.4f s, bare parse %.4f s: %.1f times\n", load, parse, load / parse);
  }
  // The huge element is whole after the load; a repeated name among its
  // attributes is still found.
  TCfdi33 cfdi;
  ASSERT_TRUE(cfdi.LoadFromString(wide));
  EXPECT_EQ(cfdi.CFDPriv->Addenda()->ChildNodes()[0]->GetAttributeText("a99999"), "99999");
  // The blank and the "=" make the replacement match one whole attribute name. a77777 becomes a
  // second a3, tens of thousands of attributes after the first; pugixml accepts repeated names, so
  // the loader has to find the repetition itself, still without comparing each pair.
  EXPECT_FALSE(cfdi.LoadFromString(ReplaceAll(wide, " a77777=", " a3=")));
  EXPECT_NE(cfdi.LastError.find("atributo repetido en el XML: a3"), std::string::npos)
      << cfdi.LastError;
}

TEST(CfdiLoaders, NormalisationOfLineBreaksAndPrefixes) {
  TCfdi33 l33;
  ASSERT_TRUE(l33.LoadFromString(
      R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" Version="3.3"><cfdi:Conceptos><cfdi:Concepto Descripcion="a&#xA;b&#xd;c"/></cfdi:Conceptos></cfdi:Comprobante>)"));
  // An XML parser turns a literal line break in an attribute into a blank but keeps one written as
  // a reference. These blanks thus come from the loader's own preparation, which takes the hex
  // digit in either case.
  EXPECT_EQ(l33.CFDPriv->Conceptos()->Concepto(0)->Descripcion(), "a b c");

  // An unprefixed CFDI 3.2 with CR LF line ends reads like a prefixed one.
  std::string text =
      "<?xml version=\"1.0\"?>\r\n<Comprobante xmlns=\"http://www.sat.gob.mx/cfd/3\" "
      "version=\"3.2\" total=\"5\">\r\n"
      "<Emisor rfc=\"AAA010101AAA\"><DomicilioFiscal calle=\"x\"/><RegimenFiscal "
      "Regimen=\"601\"/></Emisor>\r\n"
      "<Complemento><tfd:TimbreFiscalDigital "
      "xmlns:tfd=\"http://www.sat.gob.mx/TimbreFiscalDigital\" UUID=\"u-1\"/>"
      "</Complemento></Comprobante>\r\n";
  std::string norm = TCfdi32::NormalizeXML(text);
  EXPECT_EQ(norm.find('\r'), std::string::npos);
  // The added declaration binds the prefix to the same address as the default namespace already
  // there, so prefixed and unprefixed elements of the receipt belong to one namespace.
  EXPECT_NE(norm.find("<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\" xmlns="),
            std::string::npos);
  EXPECT_NE(norm.find("<cfdi:DomicilioFiscal calle"), std::string::npos);
  // Not every element gets the prefix. This one stays as written and is still found below, through
  // the default namespace.
  EXPECT_NE(norm.find("<RegimenFiscal Regimen"), std::string::npos);
  TCfdi32 l32;
  ASSERT_TRUE(l32.LoadFromString(text)) << l32.LastError;
  EXPECT_EQ(l32.UUID, "u-1");
  EXPECT_EQ(l32.CFDPriv->Emisor()->DomicilioFiscal()->calle(), "x");
  EXPECT_EQ(l32.CFDPriv->Emisor()->RegimenFiscal()->Items(0)->Regimen(), "601");
  EXPECT_EQ(l32.CFDPriv->total(), "5");
}

TEST(CfdiLoaders, NormalizeXMLBlanksBreaksTabsAndTheirReferences) {
  // A CR LF pair gives two blanks, a five-character reference gives one. In the third case the
  // first "&" stands alone and the reference starts at the second; &#xB; is not a break, and &#xa
  // without its semicolon is no reference, so both stay.
  struct Case {
    const char *text, *want;
  } cases[] = {
      {"a\r\nb\tc", "a  b c"},
      {"&#x9;&#xA;&#xa;&#xD;&#xd;", "     "},
      {"x&&#xA;y&#xB;&amp;&#xa", "x& y&#xB;&amp;&#xa"},
      {"&#xA;", " "},
      {"", ""},
      {"&#xA;&#xA;&#xA;&#xA;&#xA;&#xA;&#xA;&#xA;&#xA;&#xA;\t\t&#x9;&#x9;&#x9;&#x9;&#x9;&#x9;&",
       "                  &"},
      {"&#x", "&#x"},
      // One reference taken out early, a "&" and line breaks far after it.
      {"&#xA;yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy\r&amp;\n"
       "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz&#x9;",
       " yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy &amp; "
       "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz "},
      // Breaks in runs of two blocks and more without a "&".
      {"a\tbcccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc\n"
       "dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd\r\teeeeeeeeeeeeeeeeeeeeeeee"
       "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee\t",
       "a bcccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc "
       "dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd  eeeeeeeeeeeeeeeeeeeeeeee"
       "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee "},
  };
  // Each case also at every place of the blocks the text is read in, and
  // with text after it.
  for (const auto& k : cases) {
    for (std::size_t pad = 0; pad <= 70; ++pad) {
      const std::string filler(pad, 'x');
      // The second tail opens with a line break, so it cannot complete a reference that a case
      // leaves cut off at its end. With a padding of 2 it reads as two blanks, "x", a blank and
      // "xx" afterwards.
      for (const std::string& tail : {std::string(), std::string("\r\nx&#xa;") + filler}) {
        const std::string want =
            filler + k.want + ReplaceAll(ReplaceAll(tail, "\r\n", "  "), "&#xa;", " ");
        EXPECT_EQ(TCfdi33::NormalizeXML(filler + k.text + tail), want) << pad << k.text;
        // None of these texts has a receipt root, so no prefix is added and both loaders must
        // prepare them alike.
        EXPECT_EQ(TCfdi32::NormalizeXML(filler + k.text + tail), want) << pad << k.text;
      }
    }
  }
}

TEST(CfdiVersionOf, Cases) {
  // A line break after the tag name separates the attribute from it; the tab in the third case
  // does not. Tag and attribute match in any of the letter cases shown, and a retention
  // certificate gives no version even though its root carries one.
  struct Case {
    const char *text, *want;
  } cases[] = {
      {R"(<cfdi:Comprobante xmlns:cfdi="x" Version="3.3">)", "3.3"},
      {"<cfdi:Comprobante\r\nversion=\"3.2\">", "3.2"},
      {"<Comprobante\tversion=\"2.2\">", "@NotFound@"},
      {R"(<Comprobante serie="A">)", "@NotFound@"},
      {R"(<retenciones:Retenciones Version="1.0">)", "@NotFound@"},
      {R"(<CFDI:COMPROBANTE VERSION="4.0">)", "4.0"},
  };
  for (const auto& k : cases) EXPECT_EQ(CfdiVersionOf(k.text), k.want) << k.text;
}

// The version is read off the text in place; it must answer as the cleaned,
// lower-cased copy does, whatever control characters, breaks and references
// stand in the way.
TEST(CfdiVersionOf, AsTheCleanedCopy) {
  // The literal with \x02 is split in two because a hex escape runs on over hex digits: followed
  // directly by "bante", it would swallow the "ba". Keep such splits when adding cases.
  const char* cases[] = {
      R"(<cfdi:Comprobante xmlns:cfdi="x" Version="3.3">)",
      "<cfdi:Comprobante\r\nversion=\"3.2\">",
      "<cfdi:Comprobante\r\x01\nversion=\"3.2\">",
      "<cfdi:Compro\x02"
      "bante version=\"3.2\">",
      "<Comprobante\tversion=\"2.2\">",
      "<Comprobante&#x9;version=\"2.2\">",
      "<Comprobante&#\x03x9;version=\"2.2\">",
      "<Comprobante&#X9;version=\"2.2\">",
      R"(<Comprobante serie="A">)",
      R"(<CFDI:COMPROBANTE VERSION="4.0">)",
      R"(<cfdi:Comprobante>)"
      R"(<Comprobante version="2.0"/>)",
      R"(<cfdi:Comprobante version="3>2" x="1">)",
      R"(<cfdi:Comprobante version="3|2">)",
      R"(<cfdi:Comprobante version="3.2)",
      R"(<cfdi:Comprobante a="b"><Comprobante version="2.2">)",
      R"(<?xml version="1.0"?><!-- <cfdi:Comprobante version="9.9"> --><cfdi:Comprobante Version="3.3">)",
      "<<cfdi:comprobante  version=\"1\"\r\r\n>",
      "",
      "<",
      "<cfdi:comprobante",
  };
  for (const char* text : cases) EXPECT_EQ(CfdiVersionOf(text), reference::VersionOf(text)) << text;
  // A root tag longer than the cut's reach has no version.
  std::string far = "<cfdi:Comprobante version=\"3.3\"" + std::string(1'000'000, ' ') + ">";
  EXPECT_EQ(CfdiVersionOf(far), reference::VersionOf(far));
  // The tag is 31 + 999,970 + 1 = 1,000,002 characters long and still within reach; the one above,
  // with 1,000,032, lies beyond it.
  std::string near = "<cfdi:Comprobante version=\"3.3\"" + std::string(999'970, ' ') + ">";
  // The literal is needed beside the comparison, which would also hold if both readers missed the
  // version.
  EXPECT_EQ(CfdiVersionOf(near), "3.3");
  EXPECT_EQ(CfdiVersionOf(near), reference::VersionOf(near));
}

// The namespace declaration comes first on purpose: the name builder passes over an attribute
// written right after the tag name, so rootAttrs must not stand there. The issuer's RFC and the
// end of the UUID are in lower case to show that names come out in upper case.
std::string Cfdi(const std::string& rootAttrs,
                 const std::string& uuid = "ABCDEFAB-1234-5678-9ABC-0123456789ab") {
  return R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" )" + rootAttrs +
         R"(><cfdi:Emisor Rfc="aaa010101aaa"/><cfdi:Receptor Rfc="XAXX010101000"/><cfdi:Complemento>)" +
         R"(<tfd:TimbreFiscalDigital xmlns:tfd="t" UUID=")" + uuid +
         R"("/></cfdi:Complemento></cfdi:Comprobante>)";
}

TEST(CfdiFileNameTest, Cases) {
  // On the 12-hour clock 15:04:05 becomes 030405 p.m. and noon stays 120000 p.m., but half past
  // midnight is 003000 a.m., not 12. A date that does not exist, such as February 30, or a missing
  // one leaves its placeholder empty: "x*fechahora*x" gives "xx". Slashes of both kinds become
  // hyphens, while ":" and "*" inside a serie are kept.
  struct Case {
    std::string xml, pattern, want;
  } cases[] = {
      {Cfdi(R"(Version="3.3" Serie="a" Folio="12" Fecha="2020-12-31T15:04:05")"), "",
       "A12-AAA010101AAA-XAXX010101000-0123456789AB"},
      {Cfdi(R"(Version="3.3" Fecha="2020-12-31T15:04:05")"), "",
       "-AAA010101AAA-XAXX010101000-0123456789AB"},
      {Cfdi(R"(Serie="B/1" Fecha="2020-12-31T15:04:05")"), "*serie*", "B-1"},
      {Cfdi(R"(Serie="B\1")"), "*serie*", "B-1"},
      {Cfdi(R"(Fecha="2020-12-31T15:04:05")"), "*fechahora*", "20201231"},
      {Cfdi(R"(Fecha="2020-12-31T15:04:05")"), "*fechahora12hr*", "20201231030405 p.m."},
      {Cfdi(R"(Fecha="2020-12-31T00:30:00")"), "*fechahora12hr*", "20201231003000 a.m."},
      {Cfdi(R"(Fecha="2020-12-31T12:00:00")"), "*fechahora12hr*", "20201231120000 p.m."},
      {Cfdi(R"(Fecha="2020-02-30T10:00:00")"), "x*fechahora*x", "xx"},
      {Cfdi(R"(Serie="S")"), "*fechahora*-*serie*", "-S"},
      {Cfdi(R"(Serie="S")", ""), "*serie*-*last12uuid*", "S-"},
      // The root's attributes follow the tag name and its blank: one written
      // first, right after the name, is not among them; a line break after
      // the name counts as that blank.
      {"<cfdi:Comprobante\nSerie=\"Z\" Fecha=\"2021-01-02T03:04:05\"/>", "*serie**fechahora*",
       "20210102"},
      {R"(<cfdi:Comprobante Serie="Z" Folio="9" Fecha="2021-01-02T03:04:05"/>)", "*serie*-*folio*",
       "-9"},
      {R"(<cfdi:Comprobante Fecha="2021-01-02T03:04:05" Serie="Z"/>)", "*fechahora*-*serie*", "-Z"},
      {R"(<cfdi:ComprobanteX Serie="Z" Folio="9"/>)", "*serie*-*folio*", "-"},
      {R"(<retenciones:Retenciones FechaExp="2015-02-24T11:02:43" Version="1.0"><retenciones:Emisor RFCEmisor="a"/></retenciones:Retenciones>)",
       "*fechahora*-*rfcemisor*", "-A"},
      {"<Comprobante serie=\"A\"/>", "", "NombreArchivo"},
      {Cfdi(R"(Serie="a:b*c")"), "*serie*", "A:B*C"},
      {R"(<retenciones:Retenciones xmlns:retenciones="r" FechaExp="2015-02-24T11:02:43-06:00"><retenciones:Emisor RFCEmisor="aaa010101aaa"/><retenciones:Receptor><retenciones:Extranjero/></retenciones:Receptor><retenciones:Complemento><tfd:TimbreFiscalDigital UUID="ABCDEFAB-1234-5678-9ABC-0123456789ab"/></retenciones:Complemento></retenciones:Retenciones>)",
       "", "AAA010101AAA--0123456789AB"},
  };
  for (const auto& k : cases) EXPECT_EQ(CfdiFileName(k.xml, k.pattern), k.want) << k.xml;
}

}  // namespace
}  // namespace kvr::cfdi
