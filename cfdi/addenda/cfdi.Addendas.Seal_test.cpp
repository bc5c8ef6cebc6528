// Every buyer's addenda in two stamped CFDI of the reference folder: the
// original strings of the CFDI and of the stamp, by the tax authority's own
// stylesheets, stay what was signed; the seal still verifies with openssl
// against the CFDI's own certificate; and without cfdi:Addenda the
// Comprobante is the input's, in canonical XML.
#include <gtest/gtest.h>

#include <cstdio>
#include <pugixml.hpp>

#include "cfdi/addenda/cfdi.Addendas.Engine.h"
#include "cfdi/complements/cfdi.XsltTestSupport.h"
#include "core/foundation/KVR.Base64.h"

namespace kvr::cfdi::addendas {
namespace {

using namespace kvr::cfdi::testing;

// One row per buyer. The tests look for element immediately after the addenda tag, so both are
// literal output text: a changed attribute order, quote or space in the engine's output makes the
// row fail. Rows that leave out addenda get the plain start tag.
struct Buyer {
  const char* name;
  const char* text;
  const char* element;  // what the buyer's XML starts with
  // cfdi:Addenda's start tag (a buyer's step may give it attributes).
  const char* addenda = "<cfdi:Addenda>";
};

// The position and name of a row matter. The second test takes Ford as kBuyers[5], so a row
// inserted before it shifts that index, and the tests compare the names Nestle, Ford, COMFU and
// Colgate to choose their exceptions. Several values carry &, < or quotes on purpose of escaping:
// Nestle's PO<1> has to come out as PO&lt;1&gt;.
const Buyer kBuyers[] = {
    {"ADO", "[Addenda_ADO]\r\nTipoAddenda=01\r\nValor=A&B\r\n", "<Addenda><proveedor"},
    {"Cinepolis", "[Addenda_Cinepolis]\r\nIdProveedor=P1\r\nNotaRecepcion=N<1>\r\nContrato=\r\n",
     "<CinepolisRecepcion"},
    {"Deloitte", "[Addenda_Deloitte]\r\nNoPedido=45\r\nMoneda=USD\r\nOficina=MEX\r\n",
     "<AddendaDeloitte"},
    {"Disney", "[Addenda_Disney]\r\nSupplierInformation_ContactName=Ana \"A\"\r\n", "<Disney>"},
    {"Femsa", "[Addenda_Femsa]\r\nNoSociedad=0051\r\nNoProveedor=0000000123\r\nTipoOperacion=3\r\n",
     "<Addenda xmlns=\"http://www.sat.gob.mx/cfd/2\">"},
    {"Ford", "[Addenda_Ford]\r\nGSDB=AB123\r\nASN1=1\r\nASN3=3\r\n", "<fomadd:addenda"},
    {"Yanfeng", "[Addenda_YanFeng]\r\nPlant=P01\r\nCompanyName=Compañía Ñandú\r\n",
     "<AddendaYFAI>"},
    {"HomeDepot",
     "[HomeDepot]\r\nPedido-Numero=4500&1\r\nComprador-GLN=\r\n"
     "[HomeDepot_Concepto1]\r\nSKU-HomeDepot=1002003\r\nTipo-Impuesto=VAT\r\n",
     "<requestForPayment type=\"SimpleInvoiceType\""},
    {"Colgate",
     "[Addenda_Colgate]\r\nDeliveryNote_ReferenceIdentification_2_Text=DN&1\r\n"
     "Buyer_GLN=7500000000001\r\n[Addenda_Colgate_Concepto1]\r\nTradeItemIdentification_Gtin=75\r\n",
     "<requestForPayment type=\"SimpleInvoiceType\""},
    {"ProcterGamble",
     "[Addenda_ProcterGamble]\r\n"
     "RequestForPayment_RequestForPaymentIdentification_UniqueCreatorIdentification=123\r\n"
     "RequestForPayment_Buyer_ContactInformation_PersonOrDepartmentName_Text=Ana <A>\r\n",
     "<requestForPayment xmlns=\"http://www.sat.gob.mx/cfd/2\" type=\"SimpleInvoiceType\""},
    {"Lowes",
     "[Addenda_Lowes]\r\nProveedor_Id=00123\r\nOrden_Id=45\r\n[Addenda_Lowes_Concepto1]\r\nUpc=7&5\r\n",
     "<Lowes xmlns=\"https://lowes.example.com/cfdi/addenda\">"},
    {"AmericanStandard",
     "[AmericanStandard]\r\nTipoProveedor=NACIONAL\r\nIdUnidadNegocio=60\r\nIdPlanta=56\r\n"
     "[AmericanStandard_Concepto1]\r\nCodigoMaterial=M&1\r\n",
     "<AmericanStandard xmlns=\"https://americanstandard.example.com/esquemas\">"},
    {"SorianaRemision",
     "[Addenda_SorianaRemision]\r\nDSCargaRemisionProv_Remision_Proveedor=P&1\r\n"
     "DSCargaRemisionProv_Remision_TipoBulto=1\r\n",
     "<DSCargaRemisionProv xmlns=\"http://www.sat.gob.mx/cfd/2\">"},
    {"Mabe", "[Addenda_Mabe]\r\nOrdenCompra=OC&1\r\nProveedor_Codigo=P1\r\n", "<mabe:Factura"},
    {"Nestle", "[Addenda_Nestle]\r\nEncabezado_PoNumber=PO<1>\r\n[Addenda_Nestle_Concepto1]\r\nCodigo=C\r\n",
     "<Encabezado poNumber=\"PO&lt;1&gt;\""},
    {"Pepsico", "[Addenda_Pepsico]\r\nIdPedido=P<1>\r\nIdRecepcion=R1\r\n", "<RequestCFD"},
    {"Nadro", "[Addenda_Nadro_Concepto1]\r\nOrden=O&1\r\nTotalOC=10.00\r\n", "<DatosNadro>"},
    {"COMFU", "[Addenda_Comfu]\r\nFolioOrdenCompra=OC-1\r\nCentrodeCostos =C&1\r\n",
     "<if:FacturaInterfactura",
     "<cfdi:Addenda xsi:schemaLocation=\"https://comfu.example.com/cfdi/addenda "
     "https://comfu.example.com/cfdi/addenda/Interfactura.xsd\" "
     "xmlns:if=\"https://comfu.example.com/cfdi/addenda\">"},
};

// Some of these values reappear literally in kBuyers, so the two change together. For COMFU the
// expected schemaLocation is ComfuNamespace, a space, then ComfuNamespace again with "/" and
// ComfuSchemaDocument.
TAddendaSettings Settings() {
  TAddendaSettings s;
  s.CinepolisNamespace = "cinepolis.example.com/schemas/mx/cfd/addenda";
  s.FordNamespace = "https://ford.example.com/cfdi/addenda";
  s.DeloitteNamespace = "https://deloitte.example.com/CFD/Addenda/Receptor";
  s.LowesNamespace = "https://lowes.example.com/cfdi/addenda";
  s.MabeNamespace = "https://mabe.example.com/cfd/addenda/v1";
  s.AmericanStandardNamespace = "https://americanstandard.example.com/esquemas";
  s.ComfuNamespace = "https://comfu.example.com/cfdi/addenda";
  s.ComfuSchemaDocument = "Interfactura.xsd";
  return s;
}

// Returns what the command printed to standard output; callers append 2>&1 to get its error
// messages too. rc receives the raw status from pclose, not the exit code, so compare it with zero
// only. When popen fails, rc keeps the value the caller gave it.
std::string Run(const std::string& cmd, int* rc = nullptr) {
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "<cannot run>";
  std::string out;
  char buf[4096];
  // Reads until end of file before pclose, so the command can finish writing. The byte count goes
  // to append, which keeps output containing zero bytes whole.
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int status = pclose(p);
  if (rc) *rc = status;
  return out;
}

// The Comprobante element of a text in canonical XML (xmllint --c14n).
std::string CanonicalComprobante(const std::string& xml) {
  TempFile file(xml, ".xml");
  // Canonical form evens out attribute order, quoting and empty-element style, so two texts
  // compare equal when only those differ. Whitespace between elements is kept and still counts as
  // a difference.
  const std::string c14n = Run("xmllint --nonet --c14n " + ShellQuote(file.Path()) + " 2>&1");
  const auto start = c14n.find("<cfdi:Comprobante");
  const auto end = c14n.rfind("</cfdi:Comprobante>");
  if (start == std::string::npos || end == std::string::npos)
    return "<no Comprobante: " + c14n + ">";
  // 19 is the length of </cfdi:Comprobante>, so the end tag is included. The cut drops whatever
  // stands outside the element, such as warnings merged in from the error stream.
  return c14n.substr(start, end + 19 - start);
}

// The text without the cfdi:Addenda the engine made (the last child).
std::string WithoutAddenda(const std::string& xml) {
  // The tag is searched without its closing bracket because COMFU's start tag has attributes.
  // Searching from the end picks the last block; a text with no complete block comes back
  // unchanged.
  const auto start = xml.rfind("<cfdi:Addenda");
  const auto end = xml.rfind("</cfdi:Addenda>");
  if (start == std::string::npos || end == std::string::npos || end < start) return xml;
  // 15 is the length of </cfdi:Addenda>. Only the element is removed, so any whitespace added
  // around it would stay and show up in the canonical comparison.
  return xml.substr(0, start) + xml.substr(end + 15);
}

// Whether the Sello of the CFDI verifies over `cadena` with its own
// Certificado (SHA-256, as the 3.3 seal is made).
std::string SealVerdict(const std::string& xml, const std::string& cadena) {
  pugi::xml_document doc;
  if (!doc.load_string(xml.c_str())) return "bad XML";
  auto root = doc.document_element();
  // Certificado holds the bare DER certificate in base64, without PEM armour, hence -inform DER
  // below.
  TempFile der(DecodeBase64(root.attribute("Certificado").value()), ".der");
  TempFile sig(DecodeBase64(root.attribute("Sello").value()), ".sig");
  TempFile data(cadena, ".txt");
  TempFile pub("", ".pem");
  int rc = 0;
  // dgst -verify takes a public key, not a certificate, so the key is first extracted into pub.
  Run("openssl x509 -inform DER -in " + ShellQuote(der.Path()) + " -pubkey -noout -out " +
          ShellQuote(pub.Path()) + " 2>&1",
      &rc);
  if (rc != 0) return "certificate unreadable";
  // The verdict is openssl's own text, which is why the caller searches for "Verified OK" instead
  // of testing a status.
  return Run("openssl dgst -sha256 -verify " + ShellQuote(pub.Path()) + " -signature " +
             ShellQuote(sig.Path()) + " " + ShellQuote(data.Path()) + " 2>&1");
}

TEST(AddendaSeal, BothSealsHoldForEveryBuyer) {
  const std::string samples = XsltReferenceDir() + "/samples/";
  for (const char* sample : {"cfdv33-multiples-tasas", "cfdv33-signed-tfd"}) {
    const std::string input = ReadTextFile(samples + "satcfdi/comprobante33/" + sample + ".xml");
    // The reference names flatten the sample's folders with double underscores:
    // satcfdi/comprobante33/cfdv33-signed-tfd becomes satcfdi__comprobante33__cfdv33-signed-tfd,
    // followed by .cadena.txt or .tfd.txt.
    const std::string expected = samples + "expected/satcfdi__comprobante33__" + sample;
    const std::string cadena = ReadTextFile(expected + ".cadena.txt");
    const std::string stamp = ReadTextFile(expected + ".tfd.txt");
    // Checks the untouched input first, so that a later mismatch points to the added addenda and
    // not to the sample or the stylesheet.
    ASSERT_EQ(MasterString("3.3", input), cadena) << sample;
    const std::string canonical = CanonicalComprobante(input);
    // Rejects the "<no Comprobante: ...>" text that CanonicalComprobante returns on failure, which
    // would otherwise serve as the reference for every buyer.
    ASSERT_EQ(canonical.rfind("<cfdi:Comprobante", 0), 0u) << canonical;
    for (const auto& b : kBuyers) {
      const std::string what = std::string(sample) + " with " + b.name;
      // The names are wrapped in std::string because == on two char pointers would compare
      // addresses.
      if (std::string(b.name) == "Nestle" && std::string(sample) == "cfdv33-signed-tfd") {
        // Its quantities are no whole numbers ("1.5"): refused, nothing built.
        EXPECT_THROW(BuildCfdiAddendas(input, b.text, Settings()), EAddendaError) << what;
        continue;
      }
      const std::string out = BuildCfdiAddendas(input, b.text, Settings());
      const std::string tag = b.addenda;
      const auto addenda = out.find(tag);
      ASSERT_NE(addenda, std::string::npos) << what;
      EXPECT_EQ(out.compare(addenda + tag.size(), std::string(b.element).size(), b.element), 0)
          << what;
      EXPECT_EQ(MasterString("3.3", out), cadena) << what;
      EXPECT_EQ(StampString(out), stamp) << what;
      // The certificate and seal are read from the finished document, while the signed text is the
      // reference cadena, which the check above has already matched to that document.
      EXPECT_NE(SealVerdict(out, cadena).find("Verified OK"), std::string::npos) << what;
      // This works for samples without an addenda of their own; an existing one would be cut out
      // together with the new one.
      EXPECT_EQ(CanonicalComprobante(WithoutAddenda(out)), canonical) << what;
    }
  }
}

TEST(AddendaSeal, AnAddendaAlreadyThereStaysAfterTheNewOne) {
  const std::string input =
      ReadTextFile(XsltReferenceDir() + "/samples/synthetic/edge-cases-33.xml");
  const std::string cadena =
      ReadTextFile(XsltReferenceDir() + "/samples/expected/synthetic__edge-cases-33.cadena.txt");
  for (const auto& b : kBuyers) {
    if (std::string(b.name) == "Ford" || std::string(b.name) == "COMFU") continue;  // below
    if (std::string(b.name) == "Colgate") {
      // Lines but no document-level transfer: its lines cannot be written.
      EXPECT_THROW(BuildCfdiAddendas(input, b.text, Settings()), EAddendaError);
      continue;
    }
    const std::string out = BuildCfdiAddendas(input, b.text, Settings());
    // Both positions come from a plain text search, so the existing element must reappear exactly
    // as spelled here, including its namespace declaration.
    const auto mine = out.find(b.element),
               theirs = out.find("<x:y xmlns:x=\"urn:x\" z=\"ignored\"/>");
    ASSERT_NE(mine, std::string::npos) << b.name;
    ASSERT_NE(theirs, std::string::npos) << b.name;
    EXPECT_LT(mine, theirs) << b.name;
    // 34 is the length of the x:y element searched above. As find returns the first end tag,
    // equality also shows that no block closes between the new element and the old one, so both
    // sit in a single cfdi:Addenda.
    EXPECT_EQ(out.find("</cfdi:Addenda>"), theirs + 34)
        << b.name << ": the existing one is the last";
    EXPECT_EQ(MasterString("3.3", out), cadena) << b.name;
  }
  // This CFDI declares no xsi, which the Ford addenda takes from it.
  try {
    BuildCfdiAddendas(input, kBuyers[5].text, Settings());
    // Without this line the test would pass when no exception is thrown.
    ADD_FAILURE() << "Ford placed without xsi";
  } catch (const EAddendaError& e) {
    // Compares the whole message as text, so any rewording of the engine's error must be repeated
    // here.
    EXPECT_STREQ(e.what(),
                 "Error: la addenda de Ford no se puede colocar en el CFDI: prefijo de espacio de "
                 "nombres no "
                 "declarado: xsi");
  }
}

}  // namespace
}  // namespace kvr::cfdi::addendas
