// Whole-receipt original strings of CFD 2.x / CFDI 3.2 against the tax
// authority's master stylesheets over the fixture folders, and the complement
// fragments against their own stylesheets through the wrapper.
#include <gtest/gtest.h>

#include <cctype>
#include <map>

#include "cfdi/complements/cfdi.Complementos.Main.h"
#include "cfdi/complements/cfdi.Complementos.Pagos.h"
#include "cfdi/complements/cfdi.Complementos.TextFragments.h"
#include "cfdi/complements/cfdi.OriginalStringReference.h"
#include "cfdi/complements/cfdi.Sellado.CadenaOriginalCFDI22.h"
#include "cfdi/complements/cfdi.Sellado.CadenaOriginalTFD.h"
#include "cfdi/complements/cfdi.XsltTestSupport.h"
#include "cfdi/model/cfdi.Main.h"
#include "cfdi/model/cfdi.XmlText.h"

namespace kvr::cfdi {
namespace {

using testing::FilesIn;
using testing::ReadTextFile;

// Receipts whose string differs from the master stylesheet's by a known
// fragment: a complement the stylesheet has no template for, but that this
// system builds (payments 1.0 under CFDI 3.2). The expected string is the
// stylesheet's with that fragment before the closing mark.
const std::map<std::string, std::string>& KnownDifferences() {
  // The key is the bare file name, so a receipt of that name in either scanned folder takes the
  // special branch. The value is the prefixed name under which the complement is looked up in the
  // document.
  static const std::map<std::string, std::string> known{
      {"cfdi32-pagos10.xml", "pago10:Pagos"},
  };
  return known;
}

// A failed load is recorded with EXPECT, because ASSERT cannot be used in a function that returns
// a value. The receipt is returned even then, so the comparison that follows may fail as well.
cfdv22_32_DataBinding::IXMLComprobante Load(const std::string& xml) {
  // Searching backwards from position 0 makes this a plain prefix test: 2.0 and 2.2 take the CFD
  // loader, anything else the CFDI 3.2 one.
  if (CfdiVersionOf(xml).rfind("2.", 0) == 0) {
    TCfdi22 cfd;
    EXPECT_TRUE(cfd.LoadFromString(xml)) << cfd.LastError;
    return cfd.CFDPriv;
  }
  TCfdi32 cfdi;
  EXPECT_TRUE(cfdi.LoadFromString(xml)) << cfdi.LastError;
  return cfdi.CFDPriv;
}

TEST(GetCadenaOriginalCFDI22, EveryReceiptMatchesItsMasterStylesheet) {
  int compared = 0;
  for (const auto& dir : {testing::XsltReferenceDir() + "/samples",
                          testing::XsltSourceDir() + "/tests/fixtures/cfdi"})
    for (const auto& f : FilesIn(dir, ".xml")) {
      std::string xml = ReadTextFile(f);
      std::string version = CfdiVersionOf(xml);
      // Both folders may hold receipts of other versions; these are passed over and do not count
      // towards the minimum checked at the end.
      if (version != "2.0" && version != "2.2" && version != "3.0" && version != "3.2") continue;
      std::string name = std::filesystem::path(f).filename().string();
      SCOPED_TRACE(f);
      std::string built = GetCadenaOriginalCFDI22(Load(xml));
      std::string expected = testing::MasterString(version, xml);
      if (KnownDifferences().count(name)) {
        // The text is parsed a second time to reach the complement itself. The document has to
        // stay alive while the node found is in use, since that node only points into its tree.
        auto doc = kvr::xml::LoadXMLDocumentFromString(xml);
        pugi::xml_node found = testing::FindFirstByName(
            pugi::xml_node(doc->DocumentElement()->DOMNode()), KnownDifferences().at(name));
        ASSERT_TRUE(found);
        kvr::xml::TXMLNode complement(doc, found.internal_object());
        // The builder leaves values as written, whereas the whole string has already been cleaned,
        // so the fragment needs the same clean-up before the two can be compared.
        std::string fragment = CleanCadenaOriginal(CadenaOriginalPagos10(complement));
        // With an empty fragment the expected string would shrink to the stylesheet's own, and a
        // missing complement would go unnoticed.
        ASSERT_FALSE(fragment.empty());
        // Without a template the stylesheet copies the element's text nodes
        // (here only white space) in place of the fragment.
        std::string head = expected.substr(0, expected.size() - 2);
        // The cast matters because isspace is undefined for negative values, which the bytes of
        // UTF-8 letters become where char is signed.
        while (!head.empty() && std::isspace(static_cast<unsigned char>(head.back())))
          head.pop_back();
        // For example, a stylesheet string of "||a|b ||" is cut to "||a|b"; with the fragment
        // "|1.0" the expected string is "||a|b|1.0||".
        EXPECT_EQ(built, head + fragment + "||");
      } else {
        EXPECT_EQ(built, expected);
      }
      ++compared;
    }
  // Guards against an empty or misplaced folder, where the loops would compare nothing and the
  // test would still pass.
  EXPECT_GE(compared, 12);
}

// Both arguments are pasted in unescaped, so callers must pass valid XML and may put references
// and raw tabs into the values on purpose.
std::string Cfd22(const std::string& rootAttributes, const std::string& body) {
  return R"(<?xml version="1.0" encoding="UTF-8"?><Comprobante xmlns="http://www.sat.gob.mx/cfd/2" )" +
         rootAttributes + ">" + body + "</Comprobante>";
}

// The version decides both which fields appear and their order: TC and M stand before the total in
// 3.2 but after C in 2.2. As the table expects, 2.20 gets the 2.2 fields, while 2.0 and 3.3 get
// only the short lists.
TEST(GetCadenaOriginalCFDI22, HeaderFieldsByVersion) {
  // The values are short markers, not valid dates or amounts, so a misplaced field is easy to see.
  // There is no descuento, and its absence must leave no empty field between 1 and 2.
  const std::string all =
      R"(serie="A" folio="1" fecha="F" noAprobacion="N" anoAprobacion="2011" tipoDeComprobante="T" formaDePago="P" )"
      R"(subTotal="1" TipoCambio="TC" Moneda="M" total="2" metodoDePago="MP" LugarExpedicion="L" NumCtaPago="C" )"
      R"(FolioFiscalOrig="FO")";
  struct Case {
    const char* version;
    const char* expected;
  } cases[] = {
      {"2.2", "||2.2|A|1|F|N|2011|T|P|1|2|MP|L|C|TC|M|FO||"},
      {"2.20", "||2.20|A|1|F|N|2011|T|P|1|2|MP|L|C|TC|M|FO||"},
      {"2.0", "||2.0|A|1|F|N|2011|T|P|1|2||"},
      {"3.2", "||3.2|F|T|P|1|TC|M|2|MP|L|C|FO||"},
      {"3.3", "||3.3|F|T|P|1|2||"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    std::string xml = Cfd22("version=\"" + std::string(c.version) + "\" " + all, "");
    if (std::string(c.version).rfind("3.", 0) == 0) {
      // Cfd22 writes the cfd/2 namespace, but the 3.x binding belongs to cfd/3, so the root is
      // moved there before it is bound.
      xml = ReplaceAll(xml, "http://www.sat.gob.mx/cfd/2", "http://www.sat.gob.mx/cfd/3");
      auto root = cfdv22_32_DataBinding::GetComprobante32(kvr::xml::LoadXMLDocumentFromString(xml));
      EXPECT_EQ(GetCadenaOriginalCFDI22(root), c.expected);
    } else {
      // Bound directly: the loaders take only the versions as written.
      auto root = cfdv22_32_DataBinding::GetComprobante22(kvr::xml::LoadXMLDocumentFromString(xml));
      EXPECT_EQ(GetCadenaOriginalCFDI22(root), c.expected);
    }
  }
}

// The receipts go through the loader here, so whatever it does to the text is part of what must
// agree with the stylesheet.
TEST(GetCadenaOriginalCFDI22, FieldsAsTheStylesheetWritesThem) {
  // The second case uses ordinary string literals because it needs a real tab character; in a raw
  // literal the escape would stay a backslash and a letter.
  struct Case {
    const char* name;
    std::string root;
    std::string body;
  } cases[] = {
      {"empty optional attribute is an empty field",
       R"(version="2.2" folio="1" fecha="F" noAprobacion="1" anoAprobacion="1" tipoDeComprobante="T" formaDePago="P" subTotal="1" descuento="" total="2" metodoDePago="M" LugarExpedicion="L")",
       R"(<Impuestos totalImpuestosRetenidos=""/>)"},
      {"line breaks, tabs, references and blanks",
       "version=\"2.2\" folio=\" 1 \" fecha=\"a&#xA;b\" noAprobacion=\"x\ty\" anoAprobacion=\"1\" "
       "tipoDeComprobante=\"T &amp; U\" formaDePago=\"&lt;P&gt; &quot;q&quot;\" subTotal=\"1\" "
       "total=\"2\" metodoDePago=\"M   N\" LugarExpedicion=\"L\"",
       ""},
      {"absent required attribute is an empty field", R"(version="2.2")", R"(<Emisor/>)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string xml = Cfd22(c.root, c.body);
    TCfdi22 cfd;
    ASSERT_TRUE(cfd.LoadFromString(xml)) << cfd.LastError;
    EXPECT_EQ(GetCadenaOriginalCFDI22(cfd.CFDPriv), testing::MasterString("2.2", xml));
  }
}

// The clean-ups run in one pass in place; they must give what their steps
// one after another give, whatever blanks, bars and references meet.
TEST(GetCadenaOriginalCFDI22, CleanUpsAsTheStepsOneAfterAnother) {
  // With references on, CleanOriginalString turns "| &#xA; | &lt; |" into "||<|": the reference
  // joins the blanks around it, and blanks next to a bar vanish. With them off the result is
  // "|&#xA;|&lt;|". Near misses such as "&#XA;", "&#x20;" and "& amp;" must stay as text,
  // "&amp;lt;" must be decoded only once, and three blanks alone become one.
  const char* cases[] = {
      "||a  b | c |  | d||",
      " \t\r\n|x|\n ",
      "|A &amp; B|&lt;&GT;&Quot;q&quot;|&apos;&amp;amp;|&amp;lt;",
      "|a&#xA;b|&#x9;|&#xa;&#xD;&#xd;|&#XA;|&#x20;|",
      "|&#xA;&amp;|&&#x9;|&am&#x9;p;|& amp;|",
      "   ",
      "",
      "|&",
      "&amp",
      "| &#xA; | &lt; |",
      "x\x01y|\xC3\xB1 |",
  };
  for (const char* c : cases) {
    EXPECT_EQ(CleanCadenaOriginal(c), reference::Clean(c)) << c;
    EXPECT_EQ(NormalizeOriginalString(c), reference::Normalize(c)) << c;
  }
}

TEST(GetCadenaOriginalCFDI22, EmptyReceiptAndUnchangedDocument) {
  TCfdi32 empty;
  EXPECT_FALSE(empty.LoadFromString("not xml"));
  // A failed load must still leave a receipt that can be read. It yields bars without fields,
  // unlike a null receipt, which yields the error text.
  EXPECT_EQ(GetCadenaOriginalCFDI22(empty.CFDPriv), "|||");

  std::string xml =
      ReadTextFile(testing::XsltSourceDir() + "/tests/fixtures/cfdi/cfd22-minimal.xml");
  TCfdi22 cfd;
  ASSERT_TRUE(cfd.LoadFromString(xml)) << cfd.LastError;
  std::string before = cfd.CFDPriv->XML();
  GetCadenaOriginalCFDI22(cfd.CFDPriv);
  // Building the string must only read: asking for absent attributes or elements may not add them
  // to the receipt.
  EXPECT_EQ(cfd.CFDPriv->XML(), before);
}

TEST(GetCadenaOriginalCFDI22, FailureGivesTheErrorTextAndIsLogged) {
  std::string logged;
  // The view passed to the handler is copied into a string, so the text can still be compared
  // after the call has ended.
  SetCadenaOriginalLogHandler([&](std::string_view m) { logged = m; });
  std::string text = GetCadenaOriginalCFDI22(nullptr);
  // The handler outlives this test unless removed, and it refers to a local variable; a later
  // failure would then write to a dead string.
  SetCadenaOriginalLogHandler(nullptr);
  EXPECT_EQ(text, "**¡ERROR!** al generar la cadena no receipt was loaded");
  EXPECT_EQ(logged, text);
}

// A complement builder that cannot read its element raises; the whole string
// is then the error text, with nothing of the partial chain.
TEST(GetCadenaOriginalCFDI22, BuilderFailureReplacesTheWholeString) {
  std::string logged;
  SetCadenaOriginalLogHandler([&](std::string_view m) { logged = m; });
  std::string xml =
      ReadTextFile(testing::XsltSourceDir() + "/tests/fixtures/cfdi/cfd22-minimal.xml");
  // This relies on the fixture containing exactly "<Impuestos/>". Otherwise nothing is inserted,
  // the string is built normally, and the prefix check below fails.
  xml = ReplaceAll(
      xml, "<Impuestos/>",
      R"(<Impuestos/><Complemento><x:NominaExtra xmlns:x="urn:x" Version="1.1"/></Complemento>)");
  TCfdi22 cfd;
  ASSERT_TRUE(cfd.LoadFromString(xml)) << cfd.LastError;
  std::string text = GetCadenaOriginalCFDI22(cfd.CFDPriv);
  SetCadenaOriginalLogHandler(nullptr);
  // Only the fixed start of the text is checked, so the builder's own message can change freely.
  EXPECT_EQ(text.rfind("**¡ERROR!** al generar la cadena ", 0), 0u) << text;
  EXPECT_EQ(text.find("AAA010101AAA"), std::string::npos);
  EXPECT_EQ(logged, text);
}

// The CFD 2.2 fixtures are receipts the tax authority's schema accepts.
TEST(GetCadenaOriginalCFDI22, Cfd22FixturesAreSchemaValid) {
  const std::string dir = testing::XsltSourceDir() + "/tests/fixtures/cfdi";
  int checked = 0;
  for (const auto& f : FilesIn(dir, ".xml")) {
    if (CfdiVersionOf(ReadTextFile(f)) != "2.2") continue;
    ++checked;
    SCOPED_TRACE(f);
    // The nonet option forbids fetching schemas, so the bundle must be complete on disk. Output is
    // discarded, leaving the traced file name as the clue; a machine without xmllint fails here
    // too, as the shell then returns a nonzero status.
    std::string cmd = "xmllint --noout --nonet --schema " +
                      testing::ShellQuote(dir + "/bundle-cfd22.xsd") + " " +
                      testing::ShellQuote(f) + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
  }
  EXPECT_GE(checked, 2);
}

// The namespaces are made up, so complements are recognised by their prefixed names. The stamp and
// the unknown element add nothing; implocal gives "|1.0|1|0" and ine then "|1.1|Ordinario",
// following their order in the document.
TEST(CadenaOriginalComplementos, DispatchInDocumentOrder) {
  auto doc = kvr::xml::LoadXMLDocumentFromString(
      R"(<c xmlns:ine="urn:i" xmlns:implocal="urn:l" xmlns:tfd="urn:t"><tfd:TimbreFiscalDigital version="1.0"/>)"
      R"(<implocal:ImpuestosLocales version="1.0" TotaldeRetenciones="1" TotaldeTraslados="0"/>)"
      R"(<ine:INE Version="1.1" TipoProceso="Ordinario"/><otro:X xmlns:otro="urn:o" Version="9"/></c>)");
  EXPECT_EQ(CadenaOriginalComplementos(*doc->DocumentElement()), "|1.0|1|0|1.1|Ordinario");
  auto none = kvr::xml::LoadXMLDocumentFromString("<c/>");
  EXPECT_EQ(CadenaOriginalComplementos(*none->DocumentElement()), "");
}

// Each text-based fragment equals its stylesheet's output after the clean-up.
TEST(ComplementFragments, EqualTheirStylesheets) {
  struct Case {
    const char* xslt;
    std::string (*builder)(const kvr::xml::TXMLNode&);
    std::string xml;
  } cases[] = {
      {"divisas/divisas.xslt", &CadenaOriginalDivisas,
       R"(<divisas:Divisas xmlns:divisas="http://www.sat.gob.mx/divisas" version="1.0" tipoOperacion="compra"/>)"},
      {"implocal/implocal.xslt", &CadenaOriginalImpuestosLocales,
       R"(<implocal:ImpuestosLocales xmlns:implocal="http://www.sat.gob.mx/implocal" version="1.0" TotaldeRetenciones="10.00" TotaldeTraslados="0.00">)"
       R"(<implocal:TrasladosLocales ImpLocTrasladado="ISH" TasadeTraslado="2.00" Importe="0.00"/>)"
       R"(<implocal:RetencionesLocales ImpLocRetenido="ISH &amp; X" TasadeRetencion="3.00" Importe="10.00"/></implocal:ImpuestosLocales>)"},
      {"ine/ine11.xslt", &CadenaOriginalINE11,
       R"(<ine:INE xmlns:ine="http://www.sat.gob.mx/ine" Version="1.1" TipoProceso="Ordinario" TipoComite="Ejecutivo Nacional">)"
       R"(<ine:Entidad ClaveEntidad="AGU" Ambito="Local"><ine:Contabilidad IdContabilidad="1"/><ine:Contabilidad IdContabilidad="2"/></ine:Entidad>)"
       R"(<ine:Entidad ClaveEntidad="BCN"><ine:Contabilidad IdContabilidad="3"/></ine:Entidad></ine:INE>)"},
      {"leyendasFiscales/leyendasFisc.xslt", &CadenaOriginalLeyendasFiscales,
       R"(<leyendasFisc:LeyendasFiscales xmlns:leyendasFisc="http://www.sat.gob.mx/leyendasFiscales" version="1.0">)"
       R"(<leyendasFisc:Leyenda disposicionFiscal="D" norma="N" textoLeyenda="T1"/><leyendasFisc:Leyenda textoLeyenda="T2"/></leyendasFisc:LeyendasFiscales>)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xslt);
    auto doc = kvr::xml::LoadXMLDocumentFromString(c.xml);
    // A builder takes the complement element itself, which is the document's root here, and
    // returns its fields without the closing bars.
    std::string fragment = c.builder(*doc->DocumentElement());
    EXPECT_EQ(CleanCadenaOriginal(fragment), testing::ComplementString(c.xslt, c.xml));
  }
}

// An empty attribute keeps its field, and references stay escaped because the clean-up of the
// whole chain decodes them. Decoding here as well would do it twice: a written "&amp;lt;" would
// end up as "<" instead of "&lt;".
TEST(ComplementFragments, ValuesStayAsWritten) {
  auto doc = kvr::xml::LoadXMLDocumentFromString(
      R"(<implocal:ImpuestosLocales xmlns:implocal="urn:l" version="1.0" TotaldeRetenciones="" TotaldeTraslados="A &amp; B"/>)");
  EXPECT_EQ(CadenaOriginalImpuestosLocales(*doc->DocumentElement()), "|1.0||A &amp; B");
}

}  // namespace
}  // namespace kvr::cfdi
