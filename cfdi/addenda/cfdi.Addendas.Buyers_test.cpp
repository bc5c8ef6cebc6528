// Each buyer's builder against the XML its element table gives (goldens
// written by hand in testdata/), that XML against the buyer's schema
// (tests/fixtures/addenda/, xmllint --schema), and each buyer's rule for
// empty values.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "cfdi/addenda/cfdi.Addendas.ADO.h"
#include "cfdi/addenda/cfdi.Addendas.Cinepolis.h"
#include "cfdi/addenda/cfdi.Addendas.Deloitte.h"
#include "cfdi/addenda/cfdi.Addendas.Disney.h"
#include "cfdi/addenda/cfdi.Addendas.Femsa.h"
#include "cfdi/addenda/cfdi.Addendas.Ford.h"
#include "cfdi/addenda/cfdi.Addendas.Yanfeng.h"
#include "cfdi/complements/cfdi.XsltTestSupport.h"
#include "core/foundation/KVR.IniTexts.h"

namespace kvr::cfdi::addendas {
namespace {

using kvr::cfdi::testing::ShellQuote;
using kvr::cfdi::testing::TempFile;

// The test's own namespaces, those of the schemas in tests/fixtures/addenda.
TAddendaSettings Settings() {
  // Three namespaces are set and the others stay empty. Today keeps its default, the real clock,
  // so a builder that dates its XML could not be compared with a fixed golden under these
  // settings.
  TAddendaSettings s;
  // Has no scheme, and the expected xmlns below repeats it letter for letter.
  s.CinepolisNamespace = "cinepolis.example.com/schemas/mx/cfd/addenda";
  // The expected Ford text holds this value twice on its own and once more with a slash and the
  // schema's file name behind it, so a change here has to be made there too.
  s.FordNamespace = "https://ford.example.com/cfdi/addenda";
  s.DeloitteNamespace = "https://deloitte.example.com/CFD/Addenda/Receptor";
  return s;
}

// getenv answers null for an unset variable, and a std::string must not be built from null; such a
// variable reads as empty.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Binary mode and no trimming: the bytes count as they are, a final newline included. A file that
// cannot be opened gives an empty string, which the golden test turns into a failure of its own.
std::string Golden(const std::string& name) {
  std::ifstream in(Env("KVR_ADDENDA_GOLDENS") + "/" + name + ".golden", std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The builder's XML for the addenda text, on a CFDI of the given type.
std::string Fill(TAddendaBuilder builder, const std::string& text, const std::string& tipo = "I",
                 const TAddendaSettings& settings = Settings()) {
  // Follows the builder contract on a fresh CFDI for each call, so no case sees what another one
  // left. The result is a string of its own and outlives the document.
  TKVRMemIni ini;
  MemIniLoadText(ini, text);
  auto comprobante = cfdv33_DataBinding::NewComprobante33();
  // An empty `tipo` leaves the attribute unset instead of setting it to an empty text; the Femsa
  // case without a type depends on this.
  if (!tipo.empty()) comprobante->SetTipoDeComprobante(tipo);
  return builder(ini, comprobante->Addenda(), comprobante, settings);
}

// xmllint's verdict on the XML against the schema: empty when it validates.
std::string SchemaRefusal(const std::string& xml, const std::string& schema) {
  // Builders answer without a declaration, so it is put in front here. `doc` stays in scope until
  // the command has ended.
  TempFile doc("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + xml, ".xml");
  // popen gives back standard output alone, while xmllint reports on standard error; the
  // redirection at the end joins them so the reasons reach the test. With --nonet no schema is
  // fetched from the network.
  const std::string cmd = "xmllint --noout --nonet --schema " +
                          ShellQuote(Env("KVR_ADDENDA_FIXTURES") + "/" + schema) + " " +
                          ShellQuote(doc.Path()) + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  // A text and not an empty string, since empty means that the document validates.
  if (!p) return "cannot run xmllint";
  std::string out;
  char buf[4096];
  // Reads to the end of the output before pclose, so a long report cannot block xmllint on a full
  // pipe.
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  // The exit status decides, not the text: xmllint also prints a line when a document validates,
  // and that line is dropped here.
  return pclose(p) == 0 ? std::string() : out;
}

// `golden` is both the file's name without its extension and the label in failure messages;
// `schema` is a file of the fixtures folder.
struct GoldenCase {
  const char* golden;
  TAddendaBuilder builder;
  std::string text;
  const char* tipo;
  const char* schema;
  bool wrapped;  // validated inside an element that declares xsi
};

TEST(AddendaBuyers, WriteWhatTheirTablesSayAndTheirSchemasTake) {
  // Many values hold ampersands, angle brackets or quotes, and Yanfeng's has accented letters, so
  // escaping and encoding are part of the comparison. Femsa has a golden for each of the CFDI
  // types I, E and P.
  const GoldenCase cases[] = {
      {"ADO", &FillAddendaADO, "[Addenda_ADO]\r\nTipoAddenda= 01 \r\nValor=A&B <c> \"q\"\r\n\r\n",
       "I", "ado.xsd", false},
      {"Cinepolis", &FillAddendaCinepolis,
       "[Addenda_Cinepolis]\r\nIdProveedor=P-1&2\r\nNotaRecepcion=NR<5>\r\nContrato=\"C\"\r\n\r\n",
       "I", "cinepolis.xsd", false},
      {"Deloitte", &FillAddendaDeloitte,
       "[Addenda_Deloitte]\r\nNoPedido=4500012345\r\nMoneda=USD\r\nMailContactoDeloitte=compras@"
       "deloitte.example.com\r\n"
       "Oficina=MTY\r\nOrigenFactura=CONTRATO\r\nNumeroProveedor=P&G-77\r\nMailProveedor=ventas@"
       "proveedor.example.com\r\n"
       "NombreContactoProveedor=Juan \"JJ\" <Pérez>\r\n\r\n",
       "I", "deloitte.xsd", false},
      {"Disney", &FillAddendaDisney,
       "[Addenda_Disney]\r\nSupplierInformation_ContactName=Ana & "
       "Luis\r\nSupplierInformation_PhoneNumber=55 1234 5678\r\n"
       "SupplierInformation_Email=ana@proveedor.example.com\r\nSupplierInformation_Number=V-100\r\n"
       "Transaction_PurchaseOrder=PO<77>\r\nTransaction_GoodReceipt=GR-5\r\n"
       "Transaction_CasualBuyerEmail=\"buyer\"@disney.example.com\r\n\r\n",
       "I", "disney.xsd", false},
      {"Femsa-I", &FillAddendaFemsa,
       "[Addenda_Femsa]\r\nNoSociedad=0051\r\nNoProveedor=0000000123\r\nNoPedido=4500&1\r\nMoneda="
       "MXP\r\n"
       "NoEntrada=0000005000\r\nNoRemision=R<9>\r\nEmail=facturas@proveedor.example."
       "com\r\nTipoOperacion=3\r\n\r\n",
       "I", "femsa.xsd", false},
      {"Femsa-E", &FillAddendaFemsa,
       "[Addenda_Femsa]\r\nNoSociedad=F014\r\nNoProveedor=0000000000\r\nNoPedido=\r\nMoneda=USD\r\n"
       "NoEntrada=12345678901\r\nNoRemision=\r\nEmail=\r\nTipoOperacion=0\r\n\r\n",
       "E", "femsa.xsd", false},
      {"Femsa-P", &FillAddendaFemsa,
       "[Addenda_Femsa]\r\nNoSociedad=0187\r\nNoProveedor=0000004321\r\nNoPedido=PED-1\r\nMoneda="
       "MXP\r\n"
       "NoEntrada=0000000001\r\nNoRemision=REM-1\r\nEmail=p@proveedor.example.com\r\nTipoOperacion="
       "\r\n\r\n",
       "P", "femsa.xsd", false},
      {"Ford", &FillAddendaFord,
       "[Addenda_Ford]\r\nGSDB=AB123\r\nASN1=00000000123\r\nASN3=ASN<3>\r\n\r\n", "I",
       "ford-wrapper.xsd", true},
      {"Yanfeng", &FillAddendaYanfeng,
       "[Addenda_YanFeng]\r\nPlant= P01 \r\nFiscalDoc=I\r\nCompanyCode=YF-MX-01\r\n"
       "CompanyName=Compañía Ñandú & Hermanos \"Acción\"\r\nCurrency=MXN\r\nSuppCode=S0001234\r\n"
       "PurchaseOrder=PO-2024<1>\r\nDeliveryNote=DN-77\r\n\r\n",
       "I", "yanfeng.xsd", false},
  };
  for (const auto& c : cases) {
    const std::string golden = Golden(c.golden);
    // Stops the whole test at the first golden that is missing or empty, whereas the checks below
    // let the other cases run.
    ASSERT_FALSE(golden.empty()) << "no golden " << c.golden;
    const std::string xml = Fill(c.builder, c.text, c.tipo);
    // Compares the builder's bare XML, before any wrapper, so the golden holds what the builder
    // answers and nothing else.
    EXPECT_EQ(xml, golden) << c.golden;
    // Ford's XML uses xsi:schemaLocation without declaring the prefix, so it does not stand alone;
    // the wrapper declares it for the validation only.
    const std::string doc =
        c.wrapped ? "<wrapper xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">" + xml +
                        "</wrapper>"
                  : xml;
    EXPECT_EQ(SchemaRefusal(doc, c.schema), "") << c.golden;
  }
  // The schemas do refuse: an element out of its order, a missing attribute.
  EXPECT_NE(SchemaRefusal("<Addenda><addenda valor=\"1\"/><proveedor tipoAddenda=\"1\"/></Addenda>",
                          "ado.xsd"),
            "");
  // The elements stand in Yanfeng's order, but Factura has Plant alone, without FiscalDoc,
  // CompanyCode and CompanyName. A schema that took everything would make the loop above prove
  // nothing.
  EXPECT_NE(
      SchemaRefusal(
          "<AddendaYFAI><Factura Plant=\"\"/><Moneda Currency=\"\"/><Proveedor SuppCode=\"\"/>"
          "<Pur PurchaseOrder=\"\" DeliveryNote=\"\"/></AddendaYFAI>",
          "yanfeng.xsd"),
      "");
}

// Empty values go three ways here: ADO and Ford leave elements out, Cinepolis writes empty
// elements, Deloitte and Disney write empty attributes. Femsa mixes the first two. The expected
// XML is spelled out in place and is not run against the schemas.
TEST(AddendaBuyers, EachKeepsItsOwnRuleForEmptyValues) {
  const std::string cine =
      "<CinepolisRecepcion xmlns=\"cinepolis.example.com/schemas/mx/cfd/addenda\">";
  // Common opening of both Ford cases. In the second, ASN2 of three blanks gives no element, ASN5
  // keeps its twelve digits, ASN6 is not read, and the eight letters of GSDB are not cut.
  const std::string ford =
      "<fomadd:addenda xmlns:fomadd=\"https://ford.example.com/cfdi/addenda\" "
      "xsi:schemaLocation=\"https://ford.example.com/cfdi/addenda "
      "https://ford.example.com/cfdi/addenda/cfdiAddendaFord_1_0.xsd\"><fomadd:FOMASN "
      "version=\"1.0\">";
  const std::string femsaHead =
      "<Addenda "
      "xmlns=\"http://www.sat.gob.mx/cfd/2\"><Documento><FacturaFemsa><noVersAdd>1</noVersAdd>";
  // Stops after email so that each case decides on tipoOperacion: type i with TipoOperacion=0 ends
  // without it, while the case of no type with 4 ends with it.
  const std::string femsaTail =
      "<noSociedad>0051</noSociedad><noProveedor/><noPedido/><moneda/><noEntrada/><noRemision/"
      "><noSocio/><centro/>"
      "<iniPerLiq/><finPerLiq/><retencion1/><retencion2/><email/>";
  // `text`, `tipo` and `xml` own their characters because several expected values are joined at
  // run time; a plain pointer into such a temporary would dangle.
  struct Case {
    const char* what;
    TAddendaBuilder builder;
    std::string text, tipo, xml;
  } cases[] = {
      {"ADO without a value: proveedor alone", &FillAddendaADO,
       "[Addenda_ADO]\r\nTipoAddenda=01\r\nValor=\r\n", "I",
       "<Addenda><proveedor tipoAddenda=\"01\"/></Addenda>"},
      {"ADO without both", &FillAddendaADO, "[Addenda_ADO]\r\n", "I", "<Addenda/>"},
      {"Cinepolis with only its contract", &FillAddendaCinepolis,
       "[Addenda_Cinepolis]\r\nContrato=9\r\n", "I",
       cine + "<idProveedor/><NotaRecepcion/><Contrato>9</Contrato></CinepolisRecepcion>"},
      {"Deloitte with only its order: every attribute, in order", &FillAddendaDeloitte,
       "[Addenda_Deloitte]\r\nNoPedido=7\r\n", "I",
       "<AddendaDeloitte xmlns=\"https://deloitte.example.com/CFD/Addenda/Receptor\" "
       "noPedido=\"7\" moneda=\"\" "
       "mailContactoDeloitte=\"\" oficina=\"\" origenFactura=\"\" numeroProveedor=\"\" "
       "mailProveedor=\"\" "
       "nombreContactoProveedor=\"\"/>"},
      {"Disney with only its contact", &FillAddendaDisney,
       "[Addenda_Disney]\r\nSupplierInformation_ContactName=Ana\r\n", "I",
       "<Disney><SupplierInformation ContactName=\"Ana\" PhoneNumber=\"\" Email=\"\" Number=\"\"/>"
       "<Transaction PurchaseOrder=\"\" GoodReceipt=\"\" CasualBuyerEmail=\"\"/></Disney>"},
      {"Disney: a value holding the carrier's tag stays", &FillAddendaDisney,
       "[Addenda_Disney]\r\nSupplierInformation_ContactName=<Addenda>\r\n", "I",
       "<Disney><SupplierInformation ContactName=\"&lt;Addenda&gt;\" PhoneNumber=\"\" Email=\"\" "
       "Number=\"\"/>"
       "<Transaction PurchaseOrder=\"\" GoodReceipt=\"\" CasualBuyerEmail=\"\"/></Disney>"},
      {"Femsa of type T: no class, no operation", &FillAddendaFemsa,
       "[Addenda_Femsa]\r\nNoSociedad=0051\r\n", "T",
       femsaHead + femsaTail + "</FacturaFemsa></Documento></Addenda>"},
      {"Femsa of type i (lower case): no class", &FillAddendaFemsa,
       "[Addenda_Femsa]\r\nNoSociedad=0051\r\nTipoOperacion=0\r\n", "i",
       femsaHead + femsaTail + "</FacturaFemsa></Documento></Addenda>"},
      {"Femsa of no type at all", &FillAddendaFemsa,
       "[Addenda_Femsa]\r\nNoSociedad=0051\r\nTipoOperacion=4\r\n", "",
       femsaHead + femsaTail +
           "<tipoOperacion>4</tipoOperacion></FacturaFemsa></Documento></Addenda>"},
      {"Ford with only its GSDB", &FillAddendaFord, "[Addenda_Ford]\r\nGSDB=AB123\r\n", "I",
       ford + "<fomadd:GSDB>AB123</fomadd:GSDB></fomadd:FOMASN></fomadd:addenda>"},
      {"Ford: a blank ASN, a sixth one and a long GSDB", &FillAddendaFord,
       "[Addenda_Ford]\r\nGSDB=ABCDEFGH\r\nASN2=   \r\nASN5=123456789012\r\nASN6=6\r\n", "I",
       ford + "<fomadd:GSDB>ABCDEFGH</fomadd:GSDB><fomadd:ASN>123456789012</fomadd:ASN></"
              "fomadd:FOMASN></fomadd:addenda>"},
      {"Yanfeng with only its plant, its section in other letters", &FillAddendaYanfeng,
       "[ADDENDA_YANFENG]\r\nPLANT=P1\r\n", "I",
       "<AddendaYFAI><Factura Plant=\"P1\" FiscalDoc=\"\" CompanyCode=\"\" "
       "CompanyName=\"\"/><Moneda Currency=\"\"/>"
       "<Proveedor SuppCode=\"\"/><Pur PurchaseOrder=\"\" DeliveryNote=\"\"/></AddendaYFAI>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Fill(c.builder, c.text, c.tipo), c.xml) << c.what;
}

// Default settings have every namespace empty, which is what an unconfigured company looks like to
// a builder.
TEST(AddendaBuyers, ANamespaceNotSetEndsTheBuild) {
  const struct {
    TAddendaBuilder builder;
    const char* buyer;
  } cases[] = {{&FillAddendaCinepolis, "Cinepolis"},
               {&FillAddendaFord, "Ford"},
               {&FillAddendaDeloitte, "Deloitte"}};
  for (const auto& c : cases) {
    try {
      // The addenda text is empty too, so the error has to come from the setting and not from a
      // value of the section.
      Fill(c.builder, "", "I", TAddendaSettings{});
      // Reached when the builder returns instead of throwing; it records the buyer and the loop
      // goes on. An exception of another type is not caught here and fails the test.
      ADD_FAILURE() << c.buyer;
    } catch (const EAddendaError& e) {
      // The whole message is compared, so the buyer's name must be spelled as in the table above.
      EXPECT_EQ(
          std::string(e.what()),
          std::string("Error: falta configurar el espacio de nombres de la addenda ") + c.buyer);
    }
  }
  // The buyers whose format names no outside host need no setting.
  EXPECT_NO_THROW(Fill(&FillAddendaFemsa, "", "I", TAddendaSettings{}));
  // An empty text is no error either: a builder whose section is absent still answers.
  EXPECT_NO_THROW(Fill(&FillAddendaYanfeng, "", "I", TAddendaSettings{}));
}

}  // namespace
}  // namespace kvr::cfdi::addendas
