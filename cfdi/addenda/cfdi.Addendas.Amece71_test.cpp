// The request-for-payment binding's rules (empty writes written, reads that
// create, order of first reach, list positions, the integer number, the
// lists of texts) and the HomeDepot builder against the XML its steps give
// (testdata/HomeDepot.golden, written by hand), on a fixed clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <sstream>

#include "cfdi/addenda/cfdi.Addendas.Amece71_DataBinding.h"
#include "cfdi/addenda/cfdi.Addendas.Engine.h"
#include "cfdi/addenda/cfdi.Addendas.HomeDepot.h"
#include "cfdi/complements/cfdi.XsltTestSupport.h"
#include "cfdi/model/cfdi.XsdTestSupport.h"
#include "core/foundation/KVR.IniTexts.h"

namespace kvr::cfdi::addendas {
namespace {

using Amece71_DataBinding::IXMLRequestForPayment;
using Amece71_DataBinding::NewRequestForPaymentAmece71;

// Reads the file byte for byte, so its line ends count in comparisons. A file that cannot be
// opened, or an unset variable, gives an empty string instead of an error; callers have to check
// for that.
std::string Golden(const std::string& name) {
  const char* dir = std::getenv("KVR_ADDENDA_GOLDENS");
  std::ifstream in(std::string(dir ? dir : "") + "/" + name + ".golden", std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// xmllint's verdict on the XML against the request-for-payment schema of
// tests/fixtures/addenda: empty when it validates.
std::string SchemaRefusal(const std::string& xml) {
  using kvr::cfdi::testing::ShellQuote;
  const char* dir = std::getenv("KVR_ADDENDA_FIXTURES");
  // The builders' text carries no XML declaration, so one is put in front before the text goes to
  // the temporary file. doc has to outlive the command, which reads the file by its path.
  kvr::cfdi::testing::TempFile doc("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + xml, ".xml");
  const std::string cmd = "xmllint --noout --nonet --schema " +
                          ShellQuote(std::string(dir ? dir : "") + "/amece71.xsd") + " " +
                          ShellQuote(doc.Path()) + " 2>&1";
  // The command sends stderr to stdout, so the pipe carries xmllint's messages and they can be
  // shown when an expectation fails.
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "cannot run xmllint";
  std::string out;
  char buf[4096];
  // Reads until fread gives 0, so that xmllint has finished writing before pclose waits for it.
  // Only the n bytes just read are appended, as buf is not null-terminated.
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  // The exit status decides, not the output: xmllint also prints a line when the document
  // validates, and that text is dropped.
  return pclose(p) == 0 ? std::string() : out;
}

// Each case fills its own new document, and the whole serialized text is compared, so an element
// or attribute created by accident fails the case too. The fill functions capture nothing, which
// lets the lambdas convert to plain function pointers.
TEST(Amece71Binding, KeepsItsRulesForWritesReadsAndLists) {
  struct Case {
    const char* what;
    void (*fill)(const IXMLRequestForPayment&);
    const char* xml;
  } cases[] = {
      {"a fresh document: only requestForPayment, no namespace, no Addenda",
       [](const IXMLRequestForPayment&) {}, "<requestForPayment/>"},
      {"empty writes are written: an empty attribute and an empty text child",
       [](const IXMLRequestForPayment& r) {
         r->WriteAttribute("documentStatus", "");
         r->List("tax")->Add()->WriteText("taxPercentage", "");
       },
       "<requestForPayment documentStatus=\"\"><tax><taxPercentage/></tax></requestForPayment>"},
      {"a write replaces the text it had",
       [](const IXMLRequestForPayment& r) {
         r->Child("buyer")->WriteText("gln", "1");
         // Child("buyer") finds the element made by the line before, so gln is overwritten and no
         // second buyer or gln appears.
         r->Child("buyer")->WriteText("gln", "2");
       },
       "<requestForPayment><buyer><gln>2</gln></buyer></requestForPayment>"},
      {"reading buyer twice gives one buyer; reading gln adds it empty",
       [](const IXMLRequestForPayment& r) {
         r->Child("buyer");
         // The read returns an empty string and leaves <gln/> behind. Reading is therefore not
         // free of effects: code that only wants to look still changes the document.
         EXPECT_EQ(r->Child("buyer")->ReadText("gln"), "");
       },
       "<requestForPayment><buyer><gln/></buyer></requestForPayment>"},
      {"the order of first reach is the document's: seller before buyer",
       [](const IXMLRequestForPayment& r) {
         r->Child("seller")->WriteText("gln", "S");
         r->Child("buyer")->WriteText("gln", "B");
       },
       "<requestForPayment><seller><gln>S</gln></seller><buyer><gln>B</gln></buyer></"
       "requestForPayment>"},
      {"reading an absent attribute adds it empty",
       [](const IXMLRequestForPayment& r) {
         EXPECT_EQ(r->List("lineItem")->Add()->ReadAttribute("type"), "");
       },
       "<requestForPayment><lineItem type=\"\"/></requestForPayment>"},
      {"number 0 and a negative one, read back as integers",
       [](const IXMLRequestForPayment& r) {
         auto lines = r->List("lineItem");
         lines->Add()->SetNumber(0);
         lines->Add()->SetNumber(-3);
         // Item counts from 0, so Item(1) is the second line, the one numbered -3.
         EXPECT_EQ(lines->Item(1)->Number(), -3);
         EXPECT_EQ(lines->Count(), 2);
       },
       "<requestForPayment><lineItem number=\"0\"/><lineItem number=\"-3\"/></requestForPayment>"},
      {"a list add goes to the parent's end, not next to the earlier items",
       [](const IXMLRequestForPayment& r) {
         r->List("currency")->Add();
         r->Child("buyer");
         // buyer was reached between the two adds, so the second currency lands after it. The list
         // still treats both as its items although they are not neighbours.
         r->List("currency")->Add()->WriteAttribute("currencyISOCode", "USD");
       },
       "<requestForPayment><currency/><buyer/><currency currencyISOCode=\"USD\"/></"
       "requestForPayment>"},
      {"insert counts all of the parent's child nodes",
       [](const IXMLRequestForPayment& r) {
         r->Child("buyer");
         r->List("tax")->Add()->WriteAttribute("type", "A");
         // Position 1 is counted over buyer (0) and tax A (1), so B goes between them. Item(0)
         // below counts tax elements only and therefore finds B, not buyer.
         r->List("tax")->Insert(1)->WriteAttribute("type", "B");
         EXPECT_EQ(r->List("tax")->Item(0)->ReadAttribute("type"), "B");
       },
       "<requestForPayment><buyer/><tax type=\"B\"/><tax type=\"A\"/></requestForPayment>"},
      {"specialInstruction is a list of its texts; insert at 0 goes first",
       [](const IXMLRequestForPayment& r) {
         auto si = r->List("specialInstruction")->Add();
         si->WriteAttribute("code", "AAB");
         auto texts = si->List("text");
         texts->AddText("uno");
         texts->AddText("dos");
         // All three texts share one parent with no other child, so here node positions and list
         // positions agree: "cero" takes 0 and "uno" moves to 1.
         texts->InsertText(0, "cero");
         EXPECT_EQ(texts->ItemText(1), "uno");
       },
       "<requestForPayment><specialInstruction "
       "code=\"AAB\"><text>cero</text><text>uno</text><text>dos</text></specialInstruction></"
       "requestForPayment>"},
      {"DeliveryNote's references are texts without type; an empty item stays",
       [](const IXMLRequestForPayment& r) {
         auto refs = r->Child("DeliveryNote")->List("referenceIdentification");
         refs->AddText("R1");
         // An empty text still adds an item, written as an empty element, so the number of
         // references equals the number of AddText calls.
         refs->AddText("");
       },
       "<requestForPayment><DeliveryNote><referenceIdentification>R1</"
       "referenceIdentification><referenceIdentification/></DeliveryNote></requestForPayment>"},
      {"two lotNumber under one extendedAttributes, each with its date",
       [](const IXMLRequestForPayment& r) {
         auto lots = r->List("lineItem")->Add()->Child("extendedAttributes")->List("lotNumber");
         auto a = lots->Add();
         a->WriteAttribute("productionDate", "2026-01-01");
         a->SetText("L1");
         // This lot gets a date but no text, so it is written as a self-closed element, while the
         // first one carries both.
         lots->Add()->WriteAttribute("productionDate", "2026-02-01");
       },
       "<requestForPayment><lineItem><extendedAttributes><lotNumber "
       "productionDate=\"2026-01-01\">L1</lotNumber><lotNumber productionDate=\"2026-02-01\"/></"
       "extendedAttributes></lineItem></requestForPayment>"},
      {"text special characters are escaped",
       [](const IXMLRequestForPayment& r) {
         // In element text the characters <, & and > become entities, but the double quote stays
         // as it is.
         r->Child("requestForPaymentIdentification")->WriteText("uniqueCreatorIdentification",
                                                                "A<&>\"");
       },
       "<requestForPayment><requestForPaymentIdentification><uniqueCreatorIdentification>A&lt;&amp;"
       "&gt;\"</uniqueCreatorIdentification></requestForPaymentIdentification></"
       "requestForPayment>"},
  };
  for (const auto& c : cases) {
    auto r = NewRequestForPaymentAmece71();
    c.fill(r);
    EXPECT_EQ(r->XML(), c.xml) << c.what;
    // Guards the no-namespace rule by itself: the message points at the case if a declaration
    // slips in anywhere.
    EXPECT_EQ(r->XML().find("xmlns"), std::string::npos) << c.what;
  }
}

// The binding checks names against its tree at run time, so a misspelt name compiles and shows up
// only as std::logic_error. The calls share one document, which lets the last XML check see what
// the refused calls left behind.
TEST(Amece71Binding, RefusesNamesItsTreeDoesNotHave) {
  auto r = NewRequestForPaymentAmece71();
  EXPECT_THROW(r->Child("Buyer"), std::logic_error);             // letter case counts
  EXPECT_THROW(r->Child("lineItem"), std::logic_error);          // a list, not a single child
  EXPECT_THROW(r->List("buyer"), std::logic_error);              // a single child, not a list
  EXPECT_THROW(r->WriteAttribute("number", "1"), std::logic_error);  // lineItem's, not the root's
  // Child("buyer") succeeds first and creates the element; only the write of the unknown name is
  // refused. That is why <buyer/> stands in the expected XML below.
  EXPECT_THROW(r->Child("buyer")->WriteText("name", "x"), std::logic_error);
  // This list holds plain texts, so Add is refused where AddText is the accepted call.
  // DeliveryNote has already been created by then and stays.
  EXPECT_THROW(r->Child("DeliveryNote")->List("referenceIdentification")->Add(), std::logic_error);
  // tax is a valid list name, so List succeeds; the error is about position 0 in an empty list,
  // and no tax element is left in the document.
  EXPECT_THROW(r->List("tax")->Item(0), kvr::xml::EListError);
  // Nothing of the refused calls reached the document but what was read.
  EXPECT_EQ(r->XML(), "<requestForPayment><buyer/><DeliveryNote/></requestForPayment>");
  // Pins the size of the tree: adding or removing a path in the Amece71 variant means changing
  // this number too.
  EXPECT_EQ(Amece71_DataBinding::RequestForPaymentPaths().size(), 63u);
}

TEST(Amece71Binding, NamesItsClassesByPath) {
  auto names = RequestForPayment_DataBinding::RequestForPaymentClassNames(
      RequestForPayment_DataBinding::TRequestForPaymentBinding::Amece71);
  // Sorted so that the order in which the binding lists its classes does not matter. The golden
  // file is not sorted here, so its lines have to be in plain byte order already.
  std::sort(names.begin(), names.end());
  const char* dir = std::getenv("KVR_ADDENDA_GOLDENS");
  // The golden holds one class name per line, and blank lines are skipped. If the file cannot be
  // opened the list stays empty and the comparison fails.
  std::ifstream in(std::string(dir ? dir : "") + "/Amece71.classes");
  std::vector<std::string> golden;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) golden.push_back(line);
  EXPECT_EQ(names, golden);
  auto r = NewRequestForPaymentAmece71();
  EXPECT_EQ(r->List("lineItem")->Add()->Child("palletInformation")->ClassName(),
            "TXMLRequestForPayment_lineItem_palletInformation");
}

// Each parent's child elements, in order, by path below the document
// element, as an XSD declares them (inline or through a named type).
using TSchemaTree = std::map<std::string, std::vector<std::string>>;

// Declared ahead because the two functions call each other: a declaration leads into its type's
// children, and each child element is again a declaration.
void CollectChildren(pugi::xml_node schema, pugi::xml_node type, const std::string& path,
                     TSchemaTree& tree, std::map<std::string, std::string>& maxLengths);

// Records one element under its path, then descends into its complex type. An element with no
// complex type is a leaf: it gets no entry of its own in the tree, only its name in the parent's
// list.
void CollectDeclaration(pugi::xml_node schema, pugi::xml_node decl, const std::string& path,
                        TSchemaTree& tree, std::map<std::string, std::string>& maxLengths) {
  using kvr::cfdi::testing::LocalName;
  // The search covers all descendants and keeps one hit, whether the limit sits directly in the
  // declaration or deeper. The value stays text, as the schema writes it.
  for (auto n : decl.select_nodes(".//*[local-name()='maxLength']")) {
    maxLengths[path] = n.node().attribute("value").value();
    break;
  }
  if (auto type = kvr::cfdi::testing::ComplexTypeOf(schema, decl))
    CollectChildren(schema, type, path, tree, maxLengths);
}

// Walks a type's content and appends each child's name in schema order. Grouping nodes such as
// sequence or choice add no path step: with path "lineItem", an element longText inside a choice
// inside a sequence is listed under "lineItem" and visited as "lineItem/longText".
void CollectChildren(pugi::xml_node schema, pugi::xml_node node, const std::string& path,
                     TSchemaTree& tree, std::map<std::string, std::string>& maxLengths) {
  using kvr::cfdi::testing::LocalName;
  for (auto c : node.children()) {
    const auto name = LocalName(c.name());
    if (name == "element") {
      const std::string child = c.attribute("name").value();
      tree[path].push_back(child);
      CollectDeclaration(schema, c, path.empty() ? child : path + "/" + child, tree, maxLengths);
    } else if (name == "sequence" || name == "choice" || name == "all" || name == "complexType" ||
               name == "complexContent" || name == "extension") {
      CollectChildren(schema, c, path, tree, maxLengths);
    }
  }
}

// The root's own path is the empty string, so paths from schemas with different root names can be
// compared directly. A file that does not load, or a root that is not declared, gives an empty
// tree, and the caller has to check its size.
TSchemaTree SchemaTree(const std::string& file, const std::string& root,
                       std::map<std::string, std::string>& maxLengths) {
  pugi::xml_document doc;
  TSchemaTree tree;
  if (!doc.load_file(file.c_str())) return tree;
  auto schema = doc.document_element();
  if (auto decl = kvr::cfdi::testing::FindElementDecl(schema, root))
    CollectDeclaration(schema, decl, "", tree, maxLengths);
  return tree;
}

// The tax authority's retail complement (detallista) carries the same
// standard: under every parent both schemas name, the children both name
// come in the same order; and a line's description is 35 characters at most.
TEST(RequestForPaymentSchema, KeepsTheOrderOfTheTaxAuthoritysRetailSchema) {
  std::map<std::string, std::string> ours, theirs;
  const auto mine = SchemaTree(
      std::string(std::getenv("KVR_ADDENDA_FIXTURES")) + "/amece71.xsd", "requestForPayment", ours);
  const auto sat = SchemaTree(
      kvr::cfdi::testing::XsltReferenceDir() +
          "/sat/resources/www.sat.gob.mx/sitio_internet/cfd/detallista/detallista.xsd",
      "detallista", theirs);
  // An unreadable schema gives an empty tree, and the loop below would then pass without comparing
  // anything; these two checks stop the test first.
  ASSERT_GT(mine.size(), 30u);
  ASSERT_GT(sat.size(), 30u);
  int parents = 0;
  for (const auto& [path, children] : mine) {
    const auto it = sat.find(path);
    // A parent that only our schema names has nothing to be compared with.
    if (it == sat.end()) continue;
    ++parents;
    // Keeps from each side only the names the other side has too, each in its own schema's order.
    // For example, x, y, z against x, w, z leaves x, z on both sides and passes, while z, x
    // against x, z fails.
    std::vector<std::string> a, b;
    for (const auto& c : children)
      if (std::find(it->second.begin(), it->second.end(), c) != it->second.end()) a.push_back(c);
    for (const auto& c : it->second)
      if (std::find(children.begin(), children.end(), c) != children.end()) b.push_back(c);
    EXPECT_EQ(a, b) << "under '" << path << "'";
  }
  // Without a lower bound the loop could skip nearly every parent, for instance after a change in
  // how paths are built, and still pass.
  EXPECT_GT(parents, 15) << "the two schemas share most parents";
  // A path that was not recorded reads as an empty string through operator[], so a missing limit
  // fails here as well as a different one.
  EXPECT_EQ(ours["lineItem/tradeItemDescriptionInformation/longText"], "35");
  EXPECT_EQ(theirs["lineItem/tradeItemDescriptionInformation/longText"], "35");
}

// The CFDI of the HomeDepot golden: no Serie, two concepts, a retention and
// two transfers (one rate rounded to four decimals).
IXMLComprobante HomeDepotCfdi(const std::string& secondRate = "0.123456") {
  // Amounts, codes and the order of concepts are tied to the golden file, so a change here needs
  // the same change there. Only the second transfer's rate can be replaced, which lets another
  // test pass in a rate that is no number.
  auto c = cfdv33_DataBinding::NewComprobante33();
  c->SetFolio("1507");
  c->SetSubTotal("350.00");
  c->SetTotal("397.00");
  auto conceptos = c->Conceptos();
  auto a = conceptos->Add();
  a->SetNoIdentificacion("MAT-1");
  a->SetCantidad("2");
  a->SetUnidad("Pieza");
  a->SetDescripcion("Martillo de uña curva con mango de fibra de vidrio");
  a->SetValorUnitario("50.00");
  a->SetImporte("100.00");
  auto b = conceptos->Add();
  b->SetNoIdentificacion("7501234567890");
  b->SetCantidad("1");
  b->SetUnidad("Caja");
  b->SetDescripcion("Clavos & grapas");
  b->SetValorUnitario("250.00");
  b->SetImporte("250.00");
  auto impuestos = c->Impuestos();
  auto ret = impuestos->Retenciones()->Add();
  ret->SetImpuesto("001");
  ret->SetImporte("10.00");
  auto iva = impuestos->Traslados()->Add();
  iva->SetImpuesto("002");
  iva->SetTasaOCuota("0.160000");
  iva->SetImporte("56.00");
  auto ieps = impuestos->Traslados()->Add();
  ieps->SetImpuesto("003");
  ieps->SetTasaOCuota(secondRate);
  ieps->SetImporte("1.00");
  return c;
}

// The concept sections are numbered from 1, in the order HomeDepotCfdi adds its concepts. The
// padded order number, the keys without a value and the pallet quantities 0 and 2.5 are deliberate
// input, and the golden file depends on them.
const std::string kHomeDepotText =
    "[Addenda_HomeDepot]\r\nPedido-Numero= 4500012345 \r\nPedido-NoAprobacion=\r\n"
    "Comprador-GLN=\r\nProveedor-GLN=7504000000001\r\nProveedor-Numero=\r\nMoneda=MXN\r\n"
    "TipoCambio=\r\n\r\n"
    "[Addenda_HomeDepot_Concepto1]\r\nSKU-HomeDepot=1002003\r\nCodigoArticulos=MAT-1\r\n"
    "Cantidad-Paleta=0\r\nDescripcion-Paleta=\r\nTipo-Impuesto=VAT\r\nPorcentaje-Impuesto=16\r\n"
    "Monto-Impuesto=16\r\n\r\n"
    "[Addenda_HomeDepot_Concepto2]\r\nSKU-HomeDepot=0\r\n"
    "CodigoArticulos=GLOBAL_TRADE_ITEM_IDENTIFICATION\r\nCantidad-Paleta=2.5\r\n"
    "Descripcion-Paleta=Tarima\r\nTipo-Impuesto=VAT\r\nPorcentaje-Impuesto=16\r\n"
    "Monto-Impuesto=40\r\n\r\n";

TAddendaSettings FixedClock() {
  TAddendaSettings s;
  // The same moment on every run keeps a date in the output equal to the golden's. It is the last
  // second of a day, so a build that shifted the time forward would also change the date.
  s.Today = [] { return TKVRDateTime{2026, 3, 5, 23, 59, 59, 0}; };
  return s;
}

// Calls the builder directly, without the engine, so the result is the addenda's XML alone, not a
// CFDI with the addenda placed in it.
std::string FillHomeDepot(const std::string& text, const IXMLComprobante& cfdi) {
  TKVRMemIni ini;
  MemIniLoadText(ini, text);
  return FillAddendaHomeDepot(ini, cfdi->Addenda(), cfdi, FixedClock());
}

TEST(HomeDepotAddenda, WritesWhatItsStepsSay) {
  const std::string golden = Golden("HomeDepot");
  // Stops here when the golden could not be read, as comparing with an empty text would only hide
  // the cause.
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(FillHomeDepot(kHomeDepotText, HomeDepotCfdi()), golden);
  // Checks the handwritten golden itself, so the expected XML cannot drift away from the schema
  // together with the builder.
  EXPECT_EQ(SchemaRefusal(golden), "");
}

TEST(HomeDepotAddenda, TheSchemaTakesTheBuildsAndRefusesWhatBreaksTheTree) {
  TKVRMemIni none;
  auto cfdi = HomeDepotCfdi();
  // With an empty ini the lines come from the CFDI alone, and the result must still validate.
  EXPECT_EQ(SchemaRefusal(FillAddendaHomeDepot(none, cfdi->Addenda(), cfdi, FixedClock())), "");
  // The schema is no rubber stamp: out of order, a number that is no int
  // and a longText over 35 characters are refused.
  for (const char* bad :
       {"<requestForPayment><buyer/><orderIdentification/></requestForPayment>",
        "<requestForPayment><lineItem number=\"uno\"/></requestForPayment>",
        "<requestForPayment><lineItem><tradeItemDescriptionInformation><longText>"
        "123456789012345678901234567890123456</longText></tradeItemDescriptionInformation>"
        "</lineItem></requestForPayment>",
        "<requestForPayment xmlns=\"urn:x\"/>"})
    EXPECT_NE(SchemaRefusal(bad), "") << bad;
}

TEST(HomeDepotAddenda, FillsTheOptionalPartsOnlyWhenGiven) {
  // Approval, supplier number and exchange rate given; a concept without
  // its section still gets a line with empty typed values.
  const std::string text =
      "[Addenda_HomeDepot]\r\nPedido-Numero=9\r\nPedido-NoAprobacion=CITA-7\r\n"
      "Proveedor-Numero=P-55\r\nMoneda=USD\r\nTipoCambio=18.5\r\n";
  // The text has no concept sections at all. The fragments are searched for, not the whole XML;
  // the first one also fixes the order, with AdditionalInformation between orderIdentification and
  // buyer.
  const std::string xml = FillHomeDepot(text, HomeDepotCfdi());
  for (const char* part :
       {"<orderIdentification><referenceIdentification type=\"ON\">9</referenceIdentification>"
        "</orderIdentification><AdditionalInformation><referenceIdentification "
        "type=\"ATZ\">CITA-7</referenceIdentification></AdditionalInformation><buyer>",
        "<seller><gln/><alternatePartyIdentification "
        "type=\"SELLER_ASSIGNED_IDENTIFIER_FOR_A_PARTY\">P-55</alternatePartyIdentification></"
        "seller>",
        "<rateOfChange>18.5</rateOfChange>",
        "<lineItem type=\"SimpleInvoiceLineItemType\" "
        "number=\"2\"><tradeItemIdentification><gtin/></"
        "tradeItemIdentification><alternateTradeItemIdentification "
        "type=\"BUYER_ASSIGNED\">7501234567890</alternateTradeItemIdentification>",
        "<palletInformation><palletQuantity/><description type=\"EXCHANGE_PALLETS\"/>"})
    EXPECT_NE(xml.find(part), std::string::npos) << part << "\n" << xml;
}

// The rate is rounded before it is multiplied: 0.123456 becomes 0.1235 and then 12.35. Zeros at
// the end are dropped, so 0.265000 gives 26.5, and spaces around the number are ignored.
TEST(HomeDepotAddenda, TaxPercentageIsTheRateInFourDecimalsTimesAHundred) {
  const std::pair<const char*, const char*> cases[] = {
      {"0.160000", "16"}, {"0.080000", "8"},  {"0.265000", "26.5"},
      {"0.000000", "0"},  {"0.123456", "12.35"}, {" 0.16 ", "16"},
      {"0.30", "30"},     {"1", "100"},
  };
  for (auto [rate, percentage] : cases)
    EXPECT_EQ(HomeDepotTaxPercentage(rate, "002"), percentage) << rate;
  // Empty text, a word, a decimal comma and an exponent all count as no number. The message has to
  // name the tax code passed in, so that a user can tell which tax is wrong.
  for (const char* bad : {"", "tasa", "0,16", "1e-1"}) {
    try {
      HomeDepotTaxPercentage(bad, "003");
      // Reached only when the call did not throw.
      ADD_FAILURE() << bad;
    } catch (const EAddendaError& e) {
      EXPECT_NE(std::string(e.what()).find("impuesto 003"), std::string::npos) << e.what();
    }
  }
}

TEST(HomeDepotAddenda, ARateThatIsNoNumberEndsTheBuildAndNothingIsPlaced) {
  // The bad rate sits in the second transfer, after a valid one, so the build has to fail even
  // though part of its data was good.
  auto cfdi = HomeDepotCfdi("exenta");
  EXPECT_THROW(FillHomeDepot(kHomeDepotText, cfdi), EAddendaError);
  // Through the engine: the error reaches the caller, no CFDI comes back.
  const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + cfdi->XML();
  EXPECT_THROW(BuildCfdiAddendas(xml, kHomeDepotText, FixedClock()), EAddendaError);
}

TEST(HomeDepotAddenda, TheEngineBuildsItFromTheOlderSectionNames) {
  std::string legacy = kHomeDepotText;
  // Replaces the 18 characters of the newer prefix wherever it occurs, so
  // "[Addenda_HomeDepot_Concepto1]" becomes "[HomeDepot_Concepto1]". The loop ends because the
  // replacement does not contain the text searched for.
  for (std::string::size_type p; (p = legacy.find("[Addenda_HomeDepot")) != std::string::npos;)
    legacy.replace(p, 18, "[HomeDepot");
  const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + HomeDepotCfdi()->XML();
  const std::string built = BuildCfdiAddendas(xml, legacy, FixedClock());
  // This CFDI's namespace is the default one, so the engine keeps the
  // addenda in no namespace with an undeclaration.
  std::string expected = Golden("HomeDepot");
  // Goes right after the tag name, before any attribute the golden has, which is where the
  // engine's output carries the undeclaration.
  expected.insert(std::string("<requestForPayment").size(), " xmlns=\"\"");
  // The closing tags are part of the search, so this also checks that Addenda is the last child of
  // Comprobante and holds nothing else.
  EXPECT_NE(built.find("<Addenda>" + expected + "</Addenda></Comprobante>"), std::string::npos)
      << built;
}

}  // namespace
}  // namespace kvr::cfdi::addendas
