// The engine: which buyers an addenda text holds, and where their XML goes
// in the CFDI (first in cfdi:Addenda, made last in the Comprobante when
// missing; the rest of the text as it came, the declaration by the last
// buyer's rule), and the builds it refuses.
#include <gtest/gtest.h>

#include "cfdi/addenda/cfdi.Addendas.Engine.h"
#include "cfdi/model/cfdi.XMLBinding.h"
#include "core/foundation/KVR.IniTexts.h"

namespace kvr::cfdi::addendas {
namespace {

// A std::string, so the constants below can join it with +. They build on one another and are
// initialized in the order they stand, so that order must be kept.
const std::string kDecl(kAddendaXmlDeclaration);

// A stamped-looking CFDI 3.3, laid out, without cfdi:Addenda.
const std::string kBody =
    "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" Version=\"3.3\" Total=\"1.00\" "
    "TipoDeComprobante=\"I\">\n"
    "  <cfdi:Emisor Rfc=\"A&amp;B010101AAA\" Nombre=\"x&#10;y\"/>\n"
    "  <cfdi:Complemento><tfd:TimbreFiscalDigital "
    "xmlns:tfd=\"http://www.sat.gob.mx/TimbreFiscalDigital\" "
    "UUID=\"U\"/></cfdi:Complemento>\n";
// The line breaks after the declaration and after the root's end tag are on purpose: the engine
// writes back only the Comprobante element, so neither is in the expected results.
const std::string kCfdi = kDecl + "\n" + kBody + "</cfdi:Comprobante>\n";
// The body as the engine writes it back: its layout kept, the line break of
// the attribute written as the writer writes it.
const std::string kWritten = [] {
  // The 7 characters of x&#10;y become x&#xA;y: decimal 10 and hexadecimal A name the same line
  // break, so the value is unchanged and only its spelling differs.
  std::string body = kBody;
  body.replace(body.find("x&#10;y"), 7, "x&#xA;y");
  return body;
}();
// ... with cfdi:Addenda made last.
std::string Placed(const std::string& addenda) {
  // No line break stands between cfdi:Addenda and the root's end tag, because the new element is
  // added without any layout of its own.
  return kWritten + "<cfdi:Addenda>" + addenda + "</cfdi:Addenda></cfdi:Comprobante>";
}

// TipoAddenda is the marker here: the detection cases show that Valor alone does not make the
// buyer present.
const std::string kAdo = "[Addenda_ADO]\r\nTipoAddenda=01\r\nValor=V\r\n\r\n";
const std::string kAdoXml =
    "<Addenda><proveedor tipoAddenda=\"01\"/><addenda valor=\"V\"/></Addenda>";
// The empty Contrato is on purpose: the expected XML still holds an empty Contrato element for it.
const std::string kCinepolis =
    "[Addenda_Cinepolis]\r\nIdProveedor=P\r\nNotaRecepcion=N\r\nContrato=\r\n\r\n";
const std::string kCinepolisXml =
    "<CinepolisRecepcion "
    "xmlns=\"urn:cine\"><idProveedor>P</idProveedor><NotaRecepcion>N</NotaRecepcion>"
    "<Contrato/></CinepolisRecepcion>";

// The namespaces for Mabe, Lowes and AmericanStandard stay empty, as no case here runs a builder
// that needs them.
TAddendaSettings Settings() {
  TAddendaSettings s;
  s.CinepolisNamespace = "urn:cine";
  s.FordNamespace = "urn:ford";
  s.DeloitteNamespace = "urn:deloitte";
  s.ComfuNamespace = "urn:comfu";
  s.ComfuSchemaDocument = "Interfactura.xsd";
  return s;
}

// Uses the default buyer table, so the real builders run; tests that need a builder of their own
// pass a table to BuildCfdiAddendas directly.
std::string Build(const std::string& cfdi, const std::string& text) {
  return BuildCfdiAddendas(cfdi, text, Settings());
}

// Covers each marker rule from both sides: a section counts when one marker has a value, and other
// filled keys do not help. A mask is 1 shifted by the buyer's bit, so Ford at bit 8 gives 0x100
// and Yanfeng at bit 20 gives 0x100000.
TEST(AddendaEngine, DetectsThePresentBuyers) {
  struct Case {
    const char* what;
    std::string text;
    std::uint32_t mask;
  } cases[] = {
      {"ADO", kAdo, 0x1},
      {"ADO with an empty marker but a value", "[Addenda_ADO]\r\nTipoAddenda=\r\nValor=V\r\n", 0},
      {"Cinepolis by its supplier", "[Addenda_Cinepolis]\r\nIdProveedor=1\r\n", 0x4},
      {"Cinepolis by its note alone", "[Addenda_Cinepolis]\r\nIdProveedor=\r\nNotaRecepcion=2\r\n",
       0x4},
      {"Cinepolis by its contract alone",
       "[Addenda_Cinepolis]\r\nIdProveedor=\r\nNotaRecepcion=\r\nContrato=3\r\n", 0x4},
      {"Cinepolis all empty",
       "[Addenda_Cinepolis]\r\nIdProveedor=\r\nNotaRecepcion=\r\nContrato=\r\n", 0},
      {"Deloitte", "[Addenda_Deloitte]\r\nNoPedido=7\r\n", 0x20},
      {"Deloitte without its order",
       "[Addenda_Deloitte]\r\nNoPedido=\r\nMoneda=USD\r\nOficina=MEX\r\n", 0},
      {"Disney", "[Addenda_Disney]\r\nSupplierInformation_ContactName=Ana\r\n", 0x40},
      {"Disney without its contact", "[Addenda_Disney]\r\nTransaction_PurchaseOrder=1\r\n", 0},
      {"Femsa", "[Addenda_Femsa]\r\nNoSociedad=0051\r\n", 0x80},
      {"Ford", "[Addenda_Ford]\r\nGSDB=ABCDE\r\n", 0x100},
      {"Ford with a blank GSDB", "[Addenda_Ford]\r\nGSDB=   \r\nASN1=1\r\n", 0},
      {"Yanfeng in lower case", "[addenda_yanfeng]\r\nplant=P1\r\n", 0x100000},
      {"Colgate without its delivery note",
       "[Addenda_Colgate]\r\nOrderIdentification_ReferenceIdentification_0_Text=1\r\n", 0},
      {"Colgate by its delivery note",
       "[Addenda_Colgate]\r\nDeliveryNote_ReferenceIdentification_2_Text=DN1\r\n", 0x8},
      {"ProcterGamble by its creator identification",
       "[Addenda_ProcterGamble]\r\n"
       "RequestForPayment_RequestForPaymentIdentification_UniqueCreatorIdentification=123\r\n",
       0x10000},
      {"ProcterGamble with an empty creator identification",
       "[Addenda_ProcterGamble]\r\n"
       "RequestForPayment_RequestForPaymentIdentification_UniqueCreatorIdentification=\r\n"
       "RequestForPayment_OrderIdentification_ReferenceIdentification_0_Text=451\r\n",
       0},
      {"HomeDepot by its order", "[Addenda_HomeDepot]\r\nPedido-Numero=1\r\n", 0x400},
      {"HomeDepot without its order",
       "[Addenda_HomeDepot]\r\nPedido-Numero=\r\n[Addenda_HomeDepot_Concepto1]\r\nSKU-HomeDepot=5\r\n",
       0},
      {"several", kAdo + "[Addenda_Ford]\r\nGSDB=1\r\n[Addenda_YanFeng]\r\nPlant=2\r\n", 0x100101},
      {"nothing", "", 0},
  };
  // The case "several" joins bits 0, 8 and 20: 0x1 + 0x100 + 0x100000 = 0x100101. Its section is
  // spelled YanFeng and the single case uses lower case, so together they also show that case does
  // not matter.
  for (const auto& c : cases) EXPECT_EQ(DetectAddendaSections(c.text), c.mask) << c.what;
  // 0x100125 has bits 0, 2, 5, 8 and 20, so 5. The last mask sets only bits 21 to 31, which lie
  // past the buyer positions and count as 0.
  for (auto [mask, count] : {std::pair<std::uint32_t, int>{0, 0},
                             {0x1, 1},
                             {0x100125, 5},
                             {0x1FFFFF, 21},
                             {0xFFE00000u, 0}})
    EXPECT_EQ(CountAddendaSections(mask), count) << mask;
  // The table: every buyer's bit and builder, in bit order.
  std::vector<int> bits;
  for (const auto& b : AddendaBuyers()) {
    bits.push_back(b.Bit);
    EXPECT_TRUE(b.Builder) << b.Buyer;
  }
  // Bits 9, 18 and 19 have no row in the table. A new buyer has to be added to this list too.
  EXPECT_EQ(bits, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 20}));
}

// Compares whole texts, so a changed blank, line break or declaration anywhere in the CFDI fails a
// case, not just a misplaced addenda.
TEST(AddendaEngine, PlacesTheBuyersXmlFirstInTheAddenda) {
  // An addenda already there, with a child that declares its own prefix: the new XML must go ahead
  // of that child and leave it as it was.
  const std::string withAddenda =
      kDecl + kBody +
      "  <cfdi:Addenda><x:y xmlns:x=\"urn:x\"/></cfdi:Addenda>\n</cfdi:Comprobante>";
  // The root is self-closing, so the step also has to open it up to hold the new cfdi:Addenda.
  const std::string v32 =
      kDecl + "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\" version=\"3.2\"/>";
  struct Case {
    const char* what;
    // An empty `result` means that the CFDI must come back unchanged; the loop then compares with
    // `cfdi` itself.
    std::string cfdi, text, result;
  } cases[] = {
      {"no buyer: the text comes back byte for byte",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<cfdi:Comprobante "
       "xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\"/>",
       "[Addenda_ADO]\r\nTipoAddenda=\r\nValor=V\r\n", ""},
      {"ADO: the declaration right before the Comprobante, the Addenda made last", kCfdi, kAdo,
       kDecl + Placed(kAdoXml)},
      {"Cinepolis: no declaration", kCfdi, kCinepolis, Placed(kCinepolisXml)},
      {"ADO then Cinepolis: the later first, no declaration", kCfdi, kAdo + kCinepolis,
       Placed(kCinepolisXml + kAdoXml)},
      {"an Addenda with an element: the new one ahead of it", withAddenda, kAdo,
       kDecl + kWritten + "  <cfdi:Addenda>" + kAdoXml +
           "<x:y xmlns:x=\"urn:x\"/></cfdi:Addenda>\n</cfdi:Comprobante>"},
      {"a 3.2 CFDI takes the same road", v32, kAdo,
       kDecl +
           "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\" "
           "version=\"3.2\"><cfdi:Addenda>" +
           kAdoXml + "</cfdi:Addenda></cfdi:Comprobante>"},
      {"another prefix",
       "<c:Comprobante xmlns:c=\"http://www.sat.gob.mx/cfd/3\"><c:Addenda/></c:Comprobante>", kAdo,
       kDecl + "<c:Comprobante xmlns:c=\"http://www.sat.gob.mx/cfd/3\"><c:Addenda>" + kAdoXml +
           "</c:Addenda></c:Comprobante>"},
      // The buyer's elements in no namespace must not fall into the default one.
      {"a CFDI in the default namespace", "<Comprobante xmlns=\"http://www.sat.gob.mx/cfd/3\"/>",
       kAdo + kCinepolis,
       "<Comprobante xmlns=\"http://www.sat.gob.mx/cfd/3\"><Addenda>" + kCinepolisXml +
           "<Addenda xmlns=\"\"><proveedor tipoAddenda=\"01\"/><addenda "
           "valor=\"V\"/></Addenda></Addenda></Comprobante>"},
      {"an Addenda of its own default namespace",
       "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\"><Addenda "
       "xmlns=\"http://www.sat.gob.mx/cfd/3\">"
       "<o/></Addenda></cfdi:Comprobante>",
       kAdo,
       kDecl + "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\"><Addenda "
               "xmlns=\"http://www.sat.gob.mx/cfd/3\">"
               "<Addenda xmlns=\"\"><proveedor tipoAddenda=\"01\"/><addenda "
               "valor=\"V\"/></Addenda><o/></Addenda>"
               "</cfdi:Comprobante>"},
  };
  for (const auto& c : cases) {
    const std::string got = Build(c.cfdi, c.text);
    EXPECT_EQ(got, c.result.empty() ? c.cfdi : c.result) << c.what;
    // With no buyer placed there is nothing to look up in the tree.
    if (c.result.empty()) continue;
    // What comes back parses, and the buyer's elements are in no namespace.
    auto doc = xml::LoadXMLDocumentFromString(got);
    auto root = doc->DocumentElement();
    for (int i = 0; i < root->ChildNodes().Count(); ++i) {
      auto addenda = root->ChildNodes()[i];
      // Comparing local names finds the addenda under any prefix the cases use: cfdi, c or none.
      if (addenda->LocalName() != "Addenda") continue;
      for (int j = 0; j < addenda->ChildNodes().Count(); ++j) {
        auto buyer = addenda->ChildNodes()[j];
        // The ADO element is itself called Addenda and differs from its parent only by level and
        // namespace. Without the inserted xmlns="" it would take over the default namespace in the
        // last two cases. Children that were there before match neither name and are not checked.
        if (buyer->LocalName() == "Addenda") {
          EXPECT_EQ(buyer->NamespaceURI(), "") << c.what;
        }
        if (buyer->LocalName() == "CinepolisRecepcion") {
          // This element declares its own default namespace, so it must keep it and get no
          // xmlns="".
          EXPECT_EQ(buyer->NamespaceURI(), "urn:cine") << c.what;
        }
      }
    }
  }
}

// A builder that reads what the CFDI lacks (the binding makes it as it
// reads) changes nothing: the text was taken before.
std::string ReadingBuilder(const TKVRMemIni&, const IXMLComprobante_Addenda&,
                           const IXMLComprobante& c, const TAddendaSettings&) {
  // kCfdi has neither Serie, Folio nor Impuestos, so `seen` should stay empty. Any text in it
  // would show in the result and break the comparison with QuietBuilder.
  std::string seen = c->Serie() + c->Folio() + c->Impuestos()->TotalImpuestosTrasladados();
  // Goes one level deeper, so that elements nested in a created parent are covered too.
  c->Impuestos()->Traslados()->Count();
  return "<r seen=\"" + seen + "\"/>";
}
// Gives the same XML as ReadingBuilder is expected to give, but without touching the CFDI, which
// makes it the baseline.
std::string QuietBuilder(const TKVRMemIni&, const IXMLComprobante_Addenda&, const IXMLComprobante&,
                         const TAddendaSettings&) {
  return "<r seen=\"\"/>";
}
// An open element without its end: the end tag of the test wrapper then does not match.
std::string Unbalanced(const TKVRMemIni&, const IXMLComprobante_Addenda&, const IXMLComprobante&,
                       const TAddendaSettings&) {
  return "<r>";
}
// Pasted in blindly this would still give well-formed XML, as it closes cfdi:Addenda and opens
// another. It fails because the check parses it inside an element of a different name.
std::string BreaksOut(const TKVRMemIni&, const IXMLComprobante_Addenda&, const IXMLComprobante&,
                      const TAddendaSettings&) {
  return "</cfdi:Addenda><cfdi:Addenda>";
}
// No CFDI in these tests declares q, so this is refused whatever the input.
std::string UndeclaredPrefix(const TKVRMemIni&, const IXMLComprobante_Addenda&,
                             const IXMLComprobante&, const TAddendaSettings&) {
  return "<q:r/>";
}
// Depends on the CFDI around it: kCfdi declares xsi and takes this, while `noXsi` does not.
std::string UsesXsi(const TKVRMemIni&, const IXMLComprobante_Addenda&, const IXMLComprobante&,
                    const TAddendaSettings&) {
  return "<r xsi:type=\"t\"/>";
}
// Its prefix comes from neither the CFDI nor the fragment; the row must run DeclareComfuSchema
// first.
std::string UsesIf(const TKVRMemIni&, const IXMLComprobante_Addenda&, const IXMLComprobante&,
                   const TAddendaSettings&) {
  return "<if:FacturaInterfactura/>";
}
// Stands for a builder that rejects its data. The engine wraps only parse errors of the fragment,
// so this message must arrive unchanged.
std::string Fails(const TKVRMemIni&, const IXMLComprobante_Addenda&, const IXMLComprobante&,
                  const TAddendaSettings&) {
  throw EAddendaError("Error: 'x' no es un número");
}

// A table row with the single marker K, the XML declaration on and no step on cfdi:Addenda. The
// default section fits the [Addenda_T] texts used below.
TAddendaBuyer Row(int bit, TAddendaBuilder builder, const char* section = "Addenda_T") {
  return TAddendaBuyer{bit, "Prueba", section, {"K"}, builder, true, nullptr};
}

// Compares a builder that reads missing parts of the CFDI with one that does not: the results must
// be equal to the byte.
TEST(AddendaEngine, WhatABuildersReadsCreateNeverReachesTheResult) {
  const std::string text = "[Addenda_T]\r\nK=1\r\n";
  const std::string read = BuildCfdiAddendas(kCfdi, text, {}, {Row(3, &ReadingBuilder)});
  EXPECT_EQ(read, BuildCfdiAddendas(kCfdi, text, {}, {Row(3, &QuietBuilder)}));
  EXPECT_EQ(read, kDecl + Placed("<r seen=\"\"/>"));
  // Neither word occurs in kCfdi, so finding one would mean that an attribute or element made by a
  // read was written out.
  EXPECT_EQ(read.find("Serie"), std::string::npos);
  EXPECT_EQ(read.find("Impuestos"), std::string::npos);
  // Nor do they reach the next buyer's step, which parses the text again.
  const std::string twice =
      BuildCfdiAddendas(kCfdi, text, {}, {Row(3, &ReadingBuilder), Row(4, &QuietBuilder)});
  // Both rows share one section and marker, so the same text brings in both. The first fragment is
  // part of the CFDI that the second step parses.
  EXPECT_EQ(twice, kDecl + Placed("<r seen=\"\"/><r seen=\"\"/>"));
}

// Each case fails at one stage: loading the XML, recognizing the root, running the builder,
// checking the fragment or finding the placeholder.
TEST(AddendaEngine, RefusesWhatCannotBePlaced) {
  const std::string text = "[Addenda_T]\r\nK=1\r\n";
  const std::string noXsi = "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\"/>";
  // Well-formed but with another root and namespace, so it passes the parser and is stopped by the
  // cast to a Comprobante.
  const std::string retention =
      "<retenciones:Retenciones "
      "xmlns:retenciones=\"http://www.sat.gob.mx/esquemas/retencionpago/1\" Version=\"1.0\"/>";
  // The comment holds exactly the text of the placeholder's tag. It survives the writing, so the
  // mark is found twice and the engine cannot tell which one to replace.
  const std::string markInComment =
      "<cfdi:Comprobante "
      "xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\"><!--<cfdi:*addenda*/>--></cfdi:Comprobante>";
  // The same clash inside character data: a CDATA section is written back as it was, with its "<"
  // not escaped, so the mark again occurs twice.
  const std::string markInCData =
      "<cfdi:Comprobante "
      "xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\"><cfdi:Emisor><![CDATA[<cfdi:*addenda*/>]]>"
      "</cfdi:Emisor></cfdi:Comprobante>";
  struct Case {
    const char* what;
    std::string cfdi;
    TAddendaBuilder builder;
    // Only the beginning of the message, since what follows may be detail from the parser.
    const char* error;
  } cases[] = {
      {"a retention", retention, &QuietBuilder, "Error: el XML no es un comprobante CFDI 3.x"},
      {"a CFDI 4.0", "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/4\"/>",
       &QuietBuilder, "Error: el XML no es un comprobante CFDI 3.x"},
      {"a text that is no XML", "no es XML", &QuietBuilder, "Error: XML mal formado"},
      {"an empty XML", "", &QuietBuilder, "Error: XML mal formado"},
      {"an unbalanced fragment", kCfdi, &Unbalanced,
       "Error: la addenda de Prueba no se puede colocar en el CFDI"},
      {"a fragment that closes the Addenda", kCfdi, &BreaksOut,
       "Error: la addenda de Prueba no se puede colocar en el CFDI"},
      {"an undeclared prefix", kCfdi, &UndeclaredPrefix,
       "Error: la addenda de Prueba no se puede colocar en el CFDI: prefijo de espacio de nombres "
       "no declarado: q"},
      {"xsi without its declaration in the CFDI", noXsi, &UsesXsi,
       "Error: la addenda de Prueba no se puede colocar en el CFDI: prefijo de espacio de nombres "
       "no declarado: xsi"},
      {"the placeholder's text already in a comment", markInComment, &QuietBuilder,
       "Error: la addenda de Prueba no se puede colocar en el CFDI: el lugar de la addenda no se "
       "encuentra una sola vez"},
      {"... or in a CDATA section", markInCData, &QuietBuilder,
       "Error: la addenda de Prueba no se puede colocar en el CFDI: el lugar de la addenda no se "
       "encuentra una sola vez"},
      {"the builder's own error", kCfdi, &Fails, "Error: 'x' no es un número"},
  };
  for (const auto& c : cases) {
    try {
      BuildCfdiAddendas(c.cfdi, text, {}, {Row(3, c.builder)});
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << c.what << ": built";
    } catch (const std::exception& e) {
      // rfind with position 0 returns 0 only when the message starts with the expected text. The
      // catch takes std::exception because the cases mix parse errors with EAddendaError.
      EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << c.what << ": " << e.what();
    }
  }
  // With its declaration the xsi prefix is the CFDI's own.
  EXPECT_EQ(BuildCfdiAddendas(kCfdi, text, {}, {Row(3, &UsesXsi)}),
            kDecl + Placed("<r xsi:type=\"t\"/>"));
  // A buyer's namespace that is not set ends its build.
  try {
    // The settings are left at their defaults. Detection looks only at the addenda text, so
    // Cinepolis is found and its build then stops at the empty namespace.
    BuildCfdiAddendas(kCfdi, kCinepolis);
    ADD_FAILURE() << "built without the Cinepolis namespace";
  } catch (const EAddendaError& e) {
    EXPECT_STREQ(e.what(), "Error: falta configurar el espacio de nombres de la addenda Cinepolis");
  }
}

// Checks the whole path: the row's step puts the schema location and the prefix on cfdi:Addenda,
// and the fragment is then accepted with that prefix though it does not declare it.
TEST(AddendaEngine, TheSchemaStepOnTheAddendaDeclaresThePrefixTheXmlUses) {
  const std::string text = "[Addenda_Comfu]\r\nK=1\r\n";
  // A stand-alone row with its own marker K, so the test needs none of the real COMFU data.
  TAddendaBuyer comfu{4, "COMFU", "Addenda_Comfu", {"K"}, &UsesIf, true, &DeclareComfuSchema};
  // The namespace has no "/" at its end, so one is added before the document name. The two
  // attributes follow the order in which DeclareComfuSchema sets them.
  EXPECT_EQ(BuildCfdiAddendas(kCfdi, text, Settings(), {comfu}),
            kDecl + kWritten +
                "<cfdi:Addenda xsi:schemaLocation=\"urn:comfu urn:comfu/Interfactura.xsd\" "
                "xmlns:if=\"urn:comfu\">"
                "<if:FacturaInterfactura/></cfdi:Addenda></cfdi:Comprobante>");
  struct Case {
    const char* what;
    std::string cfdi;
    TAddendaSettings settings;
    const char* error;
  } cases[] = {
      {"no namespace set",
       kCfdi,
       {},
       "Error: falta configurar el espacio de nombres de la addenda COMFU"},
      {"no xsi in the CFDI", "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\"/>",
       Settings(),
       "Error: la addenda de COMFU no se puede colocar en el CFDI: prefijo de espacio de nombres "
       "no declarado: xsi"},
  };
  // Both cases end before the builder is called: the first in DeclareComfuSchema, the second at
  // the check of the prefixes on cfdi:Addenda.
  for (const auto& c : cases) {
    try {
      BuildCfdiAddendas(c.cfdi, text, c.settings, {comfu});
      ADD_FAILURE() << c.what;
    } catch (const EAddendaError& e) {
      // Compares the whole message, so the buyer's name and the missing prefix are checked as
      // well.
      EXPECT_STREQ(e.what(), c.error) << c.what;
    }
  }
}

// The renaming belongs to BuildCfdiAddendas alone. Detection on the raw text finds nothing under
// the old section name, while the build with the same text and table places the buyer.
TEST(AddendaEngine, LegacyNamesAreRenamedBeforeTheBuyersAreFound) {
  TAddendaBuyer standard{1,
                         "AmericanStandard",
                         "Addenda_AmericanStandard",
                         {"TipoProveedor"},
                         &QuietBuilder,
                         true,
                         nullptr};
  const std::string legacy = "[AmericanStandard]\r\nTipoProveedor=NACIONAL\r\n";
  // A caller who detects on its own has to rename the sections first, or buyers under old names
  // are missed.
  EXPECT_EQ(DetectAddendaSections(legacy, {standard}), 0u);
  EXPECT_EQ(BuildCfdiAddendas(kCfdi, legacy, {}, {standard}), kDecl + Placed("<r seen=\"\"/>"));
}

// The values differ in form on purpose, with and without a scheme and with capitals in the host,
// so any tidying of them on the way would show.
TEST(AddendaEngine, SettingsAreReadAsWritten) {
  TKVRMemIni parameters;
  parameters.LoadText(
      "[General]\r\nX=1\r\n[addendas]\r\nCinepolis_Namespace=Host.Example/schemas/mx/cfd/"
      "addenda\r\n"
      "Ford_Namespace=https://Ford.Example/cfdi/addenda\r\nDeloitte_Namespace=http://d.example/CFD/"
      "Addenda/Receptor\r\n"
      "COMFU_Namespace=https://c.example/"
      "x\r\nCOMFU_SchemaDocument=Esquema.xsd\r\nMabe_Namespace=m\r\n"
      "Lowes_Namespace=l\r\nAmericanStandard_Namespace=a\r\n");
  const TAddendaSettings s = ReadAddendaSettings(parameters);
  EXPECT_EQ(s.CinepolisNamespace, "Host.Example/schemas/mx/cfd/addenda");
  EXPECT_EQ(s.FordNamespace, "https://Ford.Example/cfdi/addenda");
  EXPECT_EQ(s.DeloitteNamespace, "http://d.example/CFD/Addenda/Receptor");
  EXPECT_EQ(s.ComfuNamespace, "https://c.example/x");
  EXPECT_EQ(s.ComfuSchemaDocument, "Esquema.xsd");
  // Joins three one-letter values, so one comparison covers them all; two swapped keys would
  // change the order of the letters.
  EXPECT_EQ(s.MabeNamespace + s.LowesNamespace + s.AmericanStandardNamespace, "mla");
  // An INI without the section gives empty settings and no error.
  EXPECT_EQ(ReadAddendaSettings(TKVRMemIni()).FordNamespace, "");
}

}  // namespace
}  // namespace kvr::cfdi::addendas
