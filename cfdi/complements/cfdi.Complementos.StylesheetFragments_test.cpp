// Each complement fragment equals its own stylesheet's output through the
// wrapper, after the whole-chain clean-up; and the dispatcher's routing.
#include <gtest/gtest.h>

#include "cfdi/complements/cfdi.Complementos.ComplementFields.h"
#include "cfdi/complements/cfdi.Complementos.Main.h"
#include "cfdi/complements/cfdi.Complementos.StylesheetFragments.h"
#include "cfdi/complements/cfdi.Complementos.ecc12.h"
#include "cfdi/complements/cfdi.Sellado.CadenaOriginalCFDI22.h"
#include "cfdi/model/cfdi.Standard.cfdv22_32_DataBinding.h"
#include "cfdi/complements/cfdi.XsltTestSupport.h"
#include "cfdi/model/cfdi.XmlText.h"

namespace kvr::cfdi {
namespace {

using Builder = std::string (*)(const kvr::xml::TXMLNode&);

// Gives the first element of that name in the file as XML text of its own, so that a builder and a
// stylesheet can both start from it as the root.
std::string Cut(const std::string& file, const std::string& name) {
  std::string xml = testing::ReadTextFile(file);
  pugi::xml_document doc;
  // EXPECT and not ASSERT, because gtest's fatal checks can only be used in functions that return
  // void.
  EXPECT_TRUE(doc.load_string(xml.c_str()));
  auto node = testing::FindFirstByName(doc, name);
  EXPECT_TRUE(node) << name;
  return testing::CutOutElement(node);
}

std::string Fixture() {
  return testing::XsltSourceDir() + "/tests/fixtures/cfdi/cfdi32-more-complements.xml";
}

// Runs one complement through both routes, the builder on the parsed root and the stylesheet on
// the same text, and expects equal strings.
void ExpectSameAsStylesheet(const char* xslt, Builder builder, const std::string& xml) {
  SCOPED_TRACE(xslt);
  auto doc = kvr::xml::LoadXMLDocumentFromString(xml);
  // Serialized before and after the call, to hold the builder to its rule of only reading the
  // element.
  std::string before = doc->XML();
  // Only the builder's side goes through the clean-up, as its fragment still has to have
  // references decoded while the stylesheet's output is taken as it comes.
  EXPECT_EQ(CleanCadenaOriginal(builder(*doc->DocumentElement())),
            testing::ComplementString(xslt, xml));
  EXPECT_EQ(doc->XML(), before);
}

TEST(StylesheetFragments, ComplementsOfTheFixture) {
  // The element is given with the prefix the fixture uses. A row pairs a stylesheet with the
  // builder that must match it, so a new complement needs a row here and an element in the
  // fixture.
  struct Case {
    const char* xslt;
    Builder builder;
    const char* element;
  } cases[] = {
      {"aerolineas/aerolineas.xslt", &CadenaOriginalAerolineas, "aerolineas:Aerolineas"},
      {"cfdiregistrofiscal/cfdiregistrofiscal.xslt", &CadenaOriginalCFDIRegistroFiscal,
       "registrofiscal:CFDIRegistroFiscal"},
      {"valesdedespensa/valesdedespensa.xslt", &CadenaOriginalValesDeDespensa,
       "valesdedespensa:ValesDeDespensa"},
      {"notariospublicos/notariospublicos.xslt", &CadenaOriginalNotariosPublicos,
       "notariospublicos:NotariosPublicos"},
      {"donat/donat11.xslt", &CadenaOriginalDonatarias, "donat:Donatarias"},
      {"ComercioExterior11/ComercioExterior11.xslt", &CadenaOriginalCCE11,
       "cce11:ComercioExterior"},
      {"detallista/detallista.xslt", &CadenaOriginalDetallista, "detallista:detallista"},
      {"EstadoDeCuentaCombustible/ecc11.xslt", &CadenaOriginalEcc11,
       "ecc11:EstadoDeCuentaCombustible"},
  };
  for (const auto& c : cases) ExpectSameAsStylesheet(c.xslt, c.builder, Cut(Fixture(), c.element));
}

TEST(StylesheetFragments, SmallComplements) {
  // The foreign trade row has goods "B" without ValorDolares, a required field. Its fragment
  // before the clean-up is "|1.0|2|0|5.00|1|D|C|E|USA|1|A|5.00|M|B|", ending in that empty field.
  // The ecc row has no subTotal, which is optional, and starts "|Tarjeta|1|2|", so the total
  // follows the account directly.
  struct Case {
    const char* xslt;
    Builder builder;
    std::string xml;
  } cases[] = {
      {"ComercioExterior/ComercioExterior10.xslt", &CadenaOriginalCCE10,
       R"(<cce:ComercioExterior xmlns:cce="http://www.sat.gob.mx/ComercioExterior" Version="1.0" TipoOperacion="2" Subdivision="0" TotalUSD="5.00">)"
       R"(<cce:Receptor NumRegIdTrib="1"/><cce:Destinatario Nombre="D"><cce:Domicilio Calle="C" Estado="E" Pais="USA" CodigoPostal="1"/></cce:Destinatario>)"
       R"(<cce:Mercancias><cce:Mercancia NoIdentificacion="A" ValorDolares="5.00"><cce:DescripcionesEspecificas Marca="M"/></cce:Mercancia>)"
       R"(<cce:Mercancia NoIdentificacion="B"/></cce:Mercancias></cce:ComercioExterior>)"},
      {"ecc/ecc.xslt", &CadenaOriginalEcc10,
       R"(<ecc:EstadoDeCuentaCombustible xmlns:ecc="http://www.sat.gob.mx/ecc" tipoOperacion="Tarjeta" numeroDeCuenta="1" total="2">)"
       R"(<ecc:Conceptos><ecc:ConceptoEstadoDeCuentaCombustible identificador="1" fecha="F" rfc="R" claveEstacion="E" cantidad="1" )"
       R"(nombreCombustible="N" folioOperacion="O" valorUnitario="1" importe="1"><ecc:Traslados><ecc:Traslado impuesto="IVA" tasa="16" importe="0.16"/>)"
       R"(</ecc:Traslados></ecc:ConceptoEstadoDeCuentaCombustible></ecc:Conceptos></ecc:EstadoDeCuentaCombustible>)"},
      {"EstadoDeCuentaCombustible/ecc12.xslt", &CadenaOriginalEcc12,
       R"(<ecc12:EstadoDeCuentaCombustible xmlns:ecc12="http://www.sat.gob.mx/EstadoDeCuentaCombustible12" Version="1.2" TipoOperacion="Tarjeta" NumeroDeCuenta="1" SubTotal="1" Total="2">)"
       R"(<ecc12:Conceptos><ecc12:ConceptoEstadoDeCuentaCombustible Identificador="1" Fecha="F" Rfc="R" ClaveEstacion="E" Cantidad="1" TipoCombustible="1" )"
       R"(NombreCombustible="N" FolioOperacion="O" ValorUnitario="1" Importe="1"><ecc12:Traslados><ecc12:Traslado Impuesto="IVA" TasaOCuota="0.16" Importe="0.16"/>)"
       R"(</ecc12:Traslados></ecc12:ConceptoEstadoDeCuentaCombustible></ecc12:Conceptos></ecc12:EstadoDeCuentaCombustible>)"},
      // A value that holds reference-like text ("&lt;" itself) keeps it: the
      // clean-up decodes only what the fragment escaped.
      {"cfdiregistrofiscal/cfdiregistrofiscal.xslt", &CadenaOriginalCFDIRegistroFiscal,
       R"(<registrofiscal:CFDIRegistroFiscal xmlns:registrofiscal="http://www.sat.gob.mx/registrofiscal" Version="1.0" Folio="A &amp;lt; B &amp;amp; C &lt; D"/>)"},
      // Absent buyer and seller: empty fields, as the stylesheet writes them.
      {"detallista/detallista.xslt", &CadenaOriginalDetallista,
       R"(<detallista:detallista xmlns:detallista="http://www.sat.gob.mx/detallista" documentStructureVersion="AMC8.1"/>)"},
  };
  // In the Folio row the attribute's value is "A &lt; B &amp; C < D" once parsed, and that is what
  // both routes have to write. Decoding it twice would give "A < B & C < D".
  for (const auto& c : cases) ExpectSameAsStylesheet(c.xslt, c.builder, c.xml);
}

// The donee complement takes the stylesheet of the receipt's version: CFD 2.0
// and CFDI 3.0 the donee stylesheet 1.0 (no legend), the later ones 1.1; a
// complement on its own goes by its own version.
TEST(StylesheetFragments, DoneeFieldsFollowTheReceiptsStylesheet) {
  // One fixture for each root: the 2.0 file also serves 2.2 and the 3.0 file also serves 3.2, with
  // the version replaced in the text.
  const std::string cfd = testing::ReadTextFile(testing::XsltSourceDir() +
                                                "/tests/fixtures/cfdi/cfd20-donat10.xml");
  const std::string cfdi = testing::ReadTextFile(testing::XsltSourceDir() +
                                                 "/tests/fixtures/cfdi/cfdi30-donat10.xml");
  // Every receipt version meets both donee versions, so the rows where the two disagree, such as
  // 3.0 with 1.1, prove that the receipt decides.
  struct Case {
    const char *receipt, *donee;
  } cases[] = {{"2.0", "1.0"}, {"2.0", "1.1"}, {"2.2", "1.0"}, {"2.2", "1.1"},
               {"3.0", "1.0"}, {"3.0", "1.1"}, {"3.2", "1.0"}, {"3.2", "1.1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.receipt) + " " + c.donee);
    // rfind with position 0 can match only at the start, so this asks whether the version begins
    // with "2.".
    std::string xml = std::string(c.receipt).rfind("2.", 0) == 0 ? cfd : cfdi;
    // Only one of the two replacements finds its text in a given fixture, and for a 2.0 or 3.0 row
    // it puts back the same version.
    xml = ReplaceAll(xml, "version=\"2.0\"", "version=\"" + std::string(c.receipt) + "\"");
    xml = ReplaceAll(xml, "version=\"3.0\"", "version=\"" + std::string(c.receipt) + "\"");
    // The element name is part of the search text, so another version="1.0", such as the one in an
    // XML declaration, stays as it is.
    xml = ReplaceAll(xml, "<donat:Donatarias version=\"1.0\"",
                     "<donat:Donatarias version=\"" + std::string(c.donee) + "\"");
    const bool v2 = std::string(c.receipt).rfind("2.", 0) == 0;
    auto doc = kvr::xml::LoadXMLDocumentFromString(xml);
    // The binding goes by family: 2.0 is read through the 2.2 root and 3.0 through the 3.2 root.
    auto root = v2 ? cfdv22_32_DataBinding::GetComprobante22(doc)
                   : cfdv22_32_DataBinding::GetComprobante32(doc);
    // The whole receipt's string is compared and not the fragment alone, because the choice of
    // fields depends on the receipt around the complement.
    EXPECT_EQ(GetCadenaOriginalCFDI22(root), testing::MasterString(c.receipt, xml));
  }
  // Both rows have the legend "L" and differ only in version: 1.0 should give "|1.0|1|2010-05-06"
  // and 1.1 the same with its own version and "|L" at the end.
  for (const auto& [version, xslt] :
       {std::pair{"1.0", "donat/donat.xslt"}, std::pair{"1.1", "donat/donat11.xslt"}})
    ExpectSameAsStylesheet(xslt, &CadenaOriginalDonatarias,
                           std::string(R"(<donat:Donatarias xmlns:donat="http://www.sat.gob.mx/donat" version=")") +
                               version + R"(" noAutorizacion="1" fechaAutorizacion="2010-05-06" leyenda="L"/>)");
}

// Not in the CFDI 3.2 stylesheet: the fields the stylesheet calls required
// are written only when not empty, some of them.
TEST(Ecc12, FieldsWhenNotEmpty) {
  // The namespace is a made-up one, so the expected fields cannot depend on the real address. As
  // above, the document must come out unchanged.
  auto fragment = [](const std::string& body, const std::string& attributes) {
    auto doc = kvr::xml::LoadXMLDocumentFromString(
        R"(<ecc12:EstadoDeCuentaCombustible xmlns:ecc12="urn:e12" )" + attributes + ">" + body +
        "</ecc12:EstadoDeCuentaCombustible>");
    std::string before = doc->XML();
    std::string out = CadenaOriginalEcc12(*doc->DocumentElement());
    EXPECT_EQ(doc->XML(), before);
    return out;
  };
  // Version, TipoOperacion, NumeroDeCuenta and Total each leave an empty field when absent, and
  // SubTotal leaves none.
  EXPECT_EQ(fragment("", ""), "||||");
  // Identificador and Fecha are both empty, yet only one empty field stands between the total "2"
  // and "R", so one of the two is dropped when empty. The absent ClaveEstacion, TipoCombustible
  // and FolioOperacion add nothing, nor do the transfer's tax and rate, which leaves only its
  // amount 0.16.
  EXPECT_EQ(
      fragment(
          R"(<ecc12:Conceptos><ecc12:ConceptoEstadoDeCuentaCombustible Identificador="" Fecha="" Rfc="R" Cantidad="1" )"
          R"(NombreCombustible="N" ValorUnitario="1" Importe="1"><ecc12:Traslados><ecc12:Traslado Importe="0.16"/>)"
          R"(</ecc12:Traslados></ecc12:ConceptoEstadoDeCuentaCombustible></ecc12:Conceptos>)",
          R"(Version="1.2" TipoOperacion="T" NumeroDeCuenta="1" Total="2")"),
      "|1.2|T|1|2||R|1|N|1|1|0.16");
  // This fragment holds the decoded "&", where the payments fragment keeps "&amp;" as the text
  // writes it.
  EXPECT_EQ(fragment("", R"(Version="1.2" TipoOperacion="A &amp; B")"), "|1.2|A & B||");
}

TEST(CadenaOriginalComplementos, RoutesByNameAndVersion) {
  // Puts the children under a neutral parent that declares the prefixes with placeholder
  // namespaces, so the dispatcher can go only by names, prefixes and versions.
  auto fragment = [](const std::string& children) {
    auto doc = kvr::xml::LoadXMLDocumentFromString(
        R"(<c xmlns:ecc="urn:e" xmlns:ecc11="urn:e11" xmlns:ecc12="urn:e12" xmlns:n="urn:n" xmlns:cce="urn:c" xmlns:notariospublicos="urn:np" xmlns:nomina12="urn:n12" xmlns:nomina="urn:n11">)" +
        children + "</c>");
    return CadenaOriginalComplementos(*doc->DocumentElement());
  };
  // Fuel statements: the version on an "ecc:"/"ecc11:" or "ecc12:" start tag decides.
  EXPECT_EQ(
      fragment(
          R"(<ecc:EstadoDeCuentaCombustible tipoOperacion="T" numeroDeCuenta="1" total="2"/>)"),
      "|T|1|2");
  // The fourth field is SubTotal, which the 1.0 fragment above would leave out when absent.
  EXPECT_EQ(
      fragment(
          R"(<ecc12:EstadoDeCuentaCombustible Version="1.2" TipoOperacion="T" NumeroDeCuenta="1" SubTotal="1" Total="2"/>)"),
      "|1.2|T|1|1|2");
  EXPECT_EQ(
      fragment(
          R"(<ecc11:EstadoDeCuentaCombustible Version="1.1" TipoOperacion="T" NumeroDeCuenta="1" SubTotal="1" Total="2"/>)"),
      "|1.1|T|1|1|2");
  // Version="1.2" under the prefix "n" does not count: the statement is read with the 1.0 fields,
  // so its version does not appear in the result.
  EXPECT_EQ(
      fragment(
          R"(<n:EstadoDeCuentaCombustible Version="1.2" tipoOperacion="T" numeroDeCuenta="1" total="2"/>)"),
      "|T|1|2");
  // Foreign trade and payroll without a known version add nothing.
  EXPECT_EQ(fragment(R"(<cce:ComercioExterior Version="2.0" TipoOperacion="2"/>)"), "");
  EXPECT_EQ(fragment(R"(<nomina:Nomina Version="1.0"/>)"), "");
  // Payroll 1.2 wins when the text carries both versions.
  EXPECT_EQ(
      fragment(
          R"(<nomina12:Nomina Version="1.2" TipoNomina="O"><nomina12:Receptor Version="1.1"/></nomina12:Nomina>)")
          .substr(0, 7),
      "|1.2|O|");
  // Notaries are found by their prefix only.
  EXPECT_EQ(fragment(R"(<NotariosPublicos Version="1.0"/>)"), "");
  // None of the child elements is there, and they add nothing, so the version stands alone.
  EXPECT_EQ(fragment(R"(<notariospublicos:NotariosPublicos Version="1.0"/>)"), "|1.0");
}

}  // namespace
}  // namespace kvr::cfdi
