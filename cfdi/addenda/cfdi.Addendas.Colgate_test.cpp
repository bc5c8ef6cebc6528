// The Colgate binding's rules (empty writes skipped, reads that create,
// order of first reach, the Addenda around requestForPayment, typed
// delivery-note references), its class names against the names its tables
// give, and the Colgate builder against the XML its steps give
// (testdata/Colgate.golden, written by hand), validated by the schema.
#include <gtest/gtest.h>

#include <algorithm>

#include "cfdi/addenda/cfdi.Addendas.Colgate.h"
#include "cfdi/addenda/cfdi.Addendas.Colgate_DataBinding.h"
#include "cfdi/addenda/cfdi.Addendas.Engine.h"
#include "cfdi/addenda/cfdi.Addendas.TestSupport.h"
#include "core/foundation/KVR.IniTexts.h"

namespace kvr::cfdi::addendas {
namespace {

using namespace kvr::cfdi::addendas::testing;
using Colgate_DataBinding::IXMLAddendaColgate;
using Colgate_DataBinding::NewAddendaColgate;
using RequestForPayment_DataBinding::TRequestForPaymentBinding;

// Splits at "\n" and drops empty lines, so a final line break or a blank line in the file adds no
// entry. A "\r" would stay in the text and make a comparison fail.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(line);
  return out;
}

// Each case fills its own new document and gives the complete XML expected from it, so an element
// too many fails as surely as a missing one. The lambdas capture nothing, which lets them stand as
// plain function pointers.
TEST(ColgateBinding, KeepsItsRulesForWritesReadsAndLists) {
  struct Case {
    const char* what;
    void (*fill)(const IXMLAddendaColgate&);
    const char* xml;
  } cases[] = {
      {"a fresh document holds only Addenda", [](const IXMLAddendaColgate&) {}, "<Addenda/>"},
      {"reading requestForPayment adds it",
       [](const IXMLAddendaColgate& a) { a->Child("requestForPayment"); },
       "<Addenda><requestForPayment/></Addenda>"},
      {"empty writes are skipped: no attribute, no gln",
       [](const IXMLAddendaColgate& a) {
         auto r = a->Child("requestForPayment");
         r->WriteAttribute("documentStatus", "");
         r->Child("buyer")->WriteText("gln", "");
         // Add makes the tax element at once; only the empty taxPercentage inside it is skipped.
         r->List("tax")->Add()->WriteText("taxPercentage", "");
       },
       "<Addenda><requestForPayment><buyer/><tax/></requestForPayment></Addenda>"},
      {"an empty write leaves an earlier value as it was",
       [](const IXMLAddendaColgate& a) {
         // An empty write is no way to clear a value: the gln keeps its "1".
         auto b = a->Child("requestForPayment")->Child("buyer");
         b->WriteText("gln", "1");
         b->WriteText("gln", "");
       },
       "<Addenda><requestForPayment><buyer><gln>1</gln></buyer></requestForPayment></Addenda>"},
      {"reading buyer twice gives one buyer; reading gln adds it empty",
       [](const IXMLAddendaColgate& a) {
         auto r = a->Child("requestForPayment");
         r->Child("buyer");
         // The read itself makes the missing gln, which is why the expected XML has an empty one
         // though nothing was written.
         EXPECT_EQ(r->Child("buyer")->ReadText("gln"), "");
       },
       "<Addenda><requestForPayment><buyer><gln/></buyer></requestForPayment></Addenda>"},
      {"reading a lineItem's absent type adds it empty",
       [](const IXMLAddendaColgate& a) {
         EXPECT_EQ(a->Child("requestForPayment")->List("lineItem")->Add()->ReadAttribute("type"),
                   "");
       },
       "<Addenda><requestForPayment><lineItem type=\"\"/></requestForPayment></Addenda>"},
      {"seller reached before buyer comes first",
       [](const IXMLAddendaColgate& a) {
         auto r = a->Child("requestForPayment");
         // The returned nodes are not needed: the calls alone add the elements, in this order.
         r->Child("seller");
         r->Child("buyer");
       },
       "<Addenda><requestForPayment><seller/><buyer/></requestForPayment></Addenda>"},
      {"number 0 and a negative one",
       [](const IXMLAddendaColgate& a) {
         // Zero counts as a value and is written, unlike an empty text. Item counts from 0, so
         // Item(1) is the second line.
         auto lines = a->Child("requestForPayment")->List("lineItem");
         lines->Add()->SetNumber(0);
         lines->Add()->SetNumber(-12);
         EXPECT_EQ(lines->Item(1)->Number(), -12);
       },
       "<Addenda><requestForPayment><lineItem number=\"0\"/><lineItem number=\"-12\"/>"
       "</requestForPayment></Addenda>"},
      {"a text-list add with an empty value makes an empty item",
       [](const IXMLAddendaColgate& a) {
         // The counterpart of the skipped writes: AddText with an empty value still adds its
         // element.
         a->Child("requestForPayment")->List("currency")->Add()->List("currencyFunction")->AddText("");
       },
       "<Addenda><requestForPayment><currency><currencyFunction/></currency></requestForPayment>"
       "</Addenda>"},
      {"DeliveryNote's references are elements, with and without type",
       [](const IXMLAddendaColgate& a) {
         // The calls run R1, R2, R0, but Insert(0) puts its item in front, so the XML reads R0,
         // R1, R2. Only R1 is given a type, and the others show no attribute.
         auto refs = a->Child("requestForPayment")->Child("DeliveryNote")->List("referenceIdentification");
         auto typed = refs->Add();
         typed->WriteAttribute("type", "DQ");
         typed->SetText("R1");
         refs->Add()->SetText("R2");
         refs->Insert(0)->SetText("R0");
         EXPECT_EQ(refs->Item(0)->Text(), "R0");
       },
       "<Addenda><requestForPayment><DeliveryNote><referenceIdentification>R0</referenceIdentification>"
       "<referenceIdentification type=\"DQ\">R1</referenceIdentification><referenceIdentification>R2"
       "</referenceIdentification></DeliveryNote></requestForPayment></Addenda>"},
      {"specialInstruction has one text; extendedAttributes one lotNumber",
       [](const IXMLAddendaColgate& a) {
         auto r = a->Child("requestForPayment");
         auto si = r->List("specialInstruction")->Add();
         // With a single text child the second write replaces the first: "MIRO" is gone and "PUR"
         // remains.
         si->WriteText("text", "MIRO");
         si->WriteText("text", "PUR");
         // lotNumber is reached with Child, not List, and can carry its attribute without having a
         // text.
         auto lot = r->List("lineItem")->Add()->Child("extendedAttributes")->Child("lotNumber");
         lot->WriteAttribute("productionDate", "2026-01-01");
       },
       "<Addenda><requestForPayment><specialInstruction><text>PUR</text></specialInstruction>"
       "<lineItem><extendedAttributes><lotNumber productionDate=\"2026-01-01\"/></extendedAttributes>"
       "</lineItem></requestForPayment></Addenda>"},
  };
  for (const auto& c : cases) {
    // A new document for each case, since even a read may leave elements behind.
    auto a = NewAddendaColgate();
    c.fill(a);
    EXPECT_EQ(a->XML(), c.xml) << c.what;
    EXPECT_EQ(a->XML().find("xmlns"), std::string::npos) << c.what;
  }
  // A separate document for the refusals: Add and Child run before the call that throws and leave
  // their elements in it, so its XML is not compared.
  auto a = NewAddendaColgate();
  auto r = a->Child("requestForPayment");
  // Asking for a list where the binding has a single child is a logic_error, not an empty list.
  EXPECT_THROW(r->List("specialInstruction")->Add()->List("text"), std::logic_error);
  EXPECT_THROW(r->List("lineItem")->Add()->Child("extendedAttributes")->List("lotNumber"),
               std::logic_error);
  EXPECT_THROW(a->Child("buyer"), std::logic_error);  // Addenda's one child is requestForPayment
}

TEST(ColgateBinding, NamesItsClassesAsItsTablesDo) {
  // The names are sorted here but the file's lines are not, so Colgate.classes has to be in
  // std::sort's order already. A duplicate on one side only fails too, as whole vectors are
  // compared.
  auto names = RequestForPayment_DataBinding::RequestForPaymentClassNames(
      TRequestForPaymentBinding::Colgate);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, Lines(ReadTestFile(std::getenv("KVR_ADDENDA_GOLDENS") +
                                      std::string("/Colgate.classes"))));
  auto a = NewAddendaColgate();
  auto r = a->Child("requestForPayment");
  // One element name can belong to several classes, so the path decides the number: a reference
  // under DeliveryNote is _2, and a nameAndAddress in the Customs of a line is _3.
  const std::pair<IXMLAddendaColgate, const char*> nodes[] = {
      {a, "TXMLAddenda"},
      {r, "TXMLRequestForPayment"},
      {r->Child("DeliveryNote")->List("referenceIdentification")->Add(),
       "TXMLReferenceIdentification_2"},
      {r->List("lineItem")->Add()->List("Customs")->Add()->Child("nameAndAddress"),
       "TXMLNameAndAddress_3"},
  };
  for (const auto& [node, name] : nodes) EXPECT_EQ(node->ClassName(), name);
}

// The CFDI of the golden: no Serie, three concepts (a 40-character
// description), a retention "001" and one transfer.
IXMLComprobante ColgateCfdi() {
  // The amounts agree with each other: 200.00 + 300.00 + 100.00 is the subtotal 600.00, and 600.00
  // + 96.00 - 10.00 is the total 686.00. Other tests change this CFDI, so each call makes a new
  // one.
  auto c = cfdv33_DataBinding::NewComprobante33();
  c->SetFolio("2001");
  c->SetSubTotal("600.00");
  c->SetTotal("686.00");
  struct Line {
    // The first description is longer than the 35 characters the builder asks for, and the third
    // has an "&" that XML must escape.
    const char *cantidad, *unidad, *descripcion, *valor, *importe;
  } lines[] = {
      {"2", "Pieza", "Jabón de tocador aroma lavanda 150 g x 3", "100.00", "200.00"},
      {"1", "Caja", "Pasta dental", "300.00", "300.00"},
      {"4", "Pieza", "Cepillo & hilo", "25.00", "100.00"},
  };
  for (const auto& l : lines) {
    auto k = c->Conceptos()->Add();
    k->SetCantidad(l.cantidad);
    k->SetUnidad(l.unidad);
    k->SetDescripcion(l.descripcion);
    k->SetValorUnitario(l.valor);
    k->SetImporte(l.importe);
  }
  auto ret = c->Impuestos()->Retenciones()->Add();
  ret->SetImpuesto("001");
  ret->SetImporte("10.00");
  // The only transfer, so its rate and amount appear in all three lines and once more in the
  // document's taxes.
  auto iva = c->Impuestos()->Traslados()->Add();
  iva->SetImpuesto("002");
  iva->SetTasaOCuota("0.160000");
  iva->SetImporte("96.00");
  return c;
}

// Holds its own line break, so that ColgateText can put it between two keys and a caller can
// replace the entire line.
const std::string kColgateCustoms =
    "Customs_0_AlternatePartyIdentification_2_Text=3421-7000123\r\n";

// Some values are empty and each takes its own path: AdditionalInformation_0_Text drops its block,
// InvoiceCreator_GLN drops only the gln, and Currency_RateOfChange becomes "1.0". The second
// concept's reference keeps just its type. There is no section for the third concept, whose line
// then takes its values from the CFDI alone.
std::string ColgateText(const std::string& customsId = kColgateCustoms) {
  return "[Addenda_Colgate]\r\nOrderIdentification_ReferenceIdentification_0_Text=4500099\r\n"
         "AdditionalInformation_0_Text=\r\nDeliveryNote_ReferenceIdentification_2_Text=DN-77\r\n"
         "DeliveryNote_ReferenceIdentification_2_ReferenceDate=2026-03-01\r\n"
         "Buyer_GLN=7500000000001\r\nSeller_GLN=7500000000002\r\n"
         "Seller_AlternatePartyIdentification_0_Text=PROV-9\r\nInvoiceCreator_GLN=\r\n"
         "InvoiceCreator_NameAndAddress_1_Name=Jabones del Norte\r\n"
         "InvoiceCreator_NameAndAddress_1_StreetAddressOne=Av. Uno 10\r\n"
         "InvoiceCreator_NameAndAddress_1_City=Monterrey\r\n"
         "InvoiceCreator_NameAndAddress_1_PostalCode=64000\r\n" +
         customsId +
         "Customs_0_GLN=7500000000003\r\nCustoms_0_ReferenceDate=2026-02-20\r\n"
         "Customs_0_NameAndAddress_2_Name=Aduana de Nuevo Laredo\r\n"
         "Customs_0_NameAndAddress_2_City=Nuevo Laredo\r\nCurrency_CurrencyISOCode=MXN\r\n"
         "Currency_RateOfChange=\r\nPaymentTerms_NetPayment_PaymentTimePeriod_TimePeriodDue_Value=30\r\n"
         "\r\n"
         "[Addenda_Colgate_Concepto1]\r\nTradeItemIdentification_Gtin=7501000000011\r\n"
         "AdditionalInformation_1_ReferenceIdentification_3_Text=OC-1\r\n\r\n"
         "[Addenda_Colgate_Concepto2]\r\nTradeItemIdentification_Gtin=7501000000028\r\n"
         "AdditionalInformation_1_ReferenceIdentification_3_Text=\r\n\r\n";
}

// Calls the builder directly, without the marker test or the placing in a CFDI. The Addenda and
// the settings are there for the signature: the Colgate builder leaves both parameters unnamed.
std::string FillColgate(const std::string& text, const IXMLComprobante& cfdi) {
  TKVRMemIni ini;
  MemIniLoadText(ini, text);
  return FillAddendaColgate(ini, cfdi->Addenda(), cfdi, TAddendaSettings{});
}

TEST(ColgateAddenda, WritesWhatItsStepsSayWithAndWithoutCustoms) {
  const std::string golden = Golden("Colgate");
  // An empty golden ends the test here, before it is compared or cut.
  ASSERT_FALSE(golden.empty());
  const std::string schema = FixturePath("amece71.xsd");
  EXPECT_EQ(FillColgate(ColgateText(), ColgateCfdi()), golden);
  // The golden is written by hand, so it is held against the schema itself and not only against
  // the builder's output.
  EXPECT_EQ(SchemaRefusalAt(golden, schema), "");
  // Without the customs identification there is no Customs, though its
  // other keys have values.
  std::string withoutCustoms = golden;
  const auto from = withoutCustoms.find("<Customs>");
  const auto to = withoutCustoms.find("</Customs>");
  ASSERT_NE(to, std::string::npos);
  // "</Customs>" has 10 characters, so the length runs from the start of the opening tag to the
  // end of the closing one.
  withoutCustoms.erase(from, to + 10 - from);
  // Only the identification is emptied. The remaining text must equal the golden with that one
  // block cut out, so nothing else may change with it.
  const std::string built =
      FillColgate(ColgateText("Customs_0_AlternatePartyIdentification_2_Text=\r\n"), ColgateCfdi());
  EXPECT_EQ(built, withoutCustoms);
  EXPECT_EQ(SchemaRefusalAt(built, schema), "");
}

// Looks for fragments only, as the full text is compared with the golden elsewhere. Each case
// changes a new CFDI and brings its own ini text.
TEST(ColgateAddenda, TakesTheCfdiAsItStands) {
  struct Case {
    const char* what;
    void (*change)(const IXMLComprobante&);
    std::string text;
    std::vector<std::string> parts;
  } cases[] = {
      {"a one-letter Serie goes before the folio; a rate of change is copied",
       [](const IXMLComprobante& c) { c->SetSerie("A"); },
       "[Addenda_Colgate]\r\nDeliveryNote_ReferenceIdentification_2_Text=1\r\n"
       "Currency_RateOfChange=18.25\r\n",
       {"<uniqueCreatorIdentification>A2001</uniqueCreatorIdentification>",
        "<rateOfChange>18.25</rateOfChange>"}},
      {"no line section: typed values of the CFDI, an empty gtin and reference",
       [](const IXMLComprobante&) {}, "[Addenda_Colgate]\r\nDeliveryNote_ReferenceIdentification_2_Text=1\r\n",
       {"<lineItem type=\"SimpleInvoiceLineItemType\" number=\"1\"><tradeItemIdentification/>",
        "<AdditionalInformation><referenceIdentification type=\"ON\"/></AdditionalInformation>"
        "<tradeItemTaxInformation>",
        "<InvoiceCreator><nameAndAddress/></InvoiceCreator>"}},
      {"an Impuesto in lower case gives a tax without type",
       [](const IXMLComprobante& c) { c->Impuestos()->Retenciones()->Retencion(0)->SetImpuesto("iva"); },
       "[Addenda_Colgate]\r\nDeliveryNote_ReferenceIdentification_2_Text=1\r\n",
       {"<tax><taxAmount>10.00</taxAmount><taxCategory>RETENIDO</taxCategory></tax>"}},
  };
  for (const auto& c : cases) {
    auto cfdi = ColgateCfdi();
    c.change(cfdi);
    const std::string xml = FillColgate(c.text, cfdi);
    for (const auto& part : c.parts) EXPECT_NE(xml.find(part), std::string::npos) << c.what << "\n" << xml;
    // rfind with position 0 can match only at the start, so this checks that the text begins with
    // requestForPayment and that an attribute follows.
    EXPECT_EQ(xml.rfind("<requestForPayment ", 0), 0u) << c.what;
    // "Addenda>" is the end of the opening tag and of the closing one, so one search covers both.
    EXPECT_EQ(xml.find("Addenda>"), std::string::npos) << c.what;
  }
  // A CFDI without lines or taxes still gives the header.
  auto empty = cfdv33_DataBinding::NewComprobante33();
  // With no concepts the missing transfer is no error. "<tax" would also match the tax elements
  // inside a line, so this shows that there are no lines either.
  EXPECT_EQ(FillColgate("", empty).find("<tax"), std::string::npos);
  // The lower-case addenda stays, since the tags are matched by exact case.
  EXPECT_EQ(RemoveAddendaTags("<Addenda><a/></Addenda><addenda/>"), "<a/><addenda/>");
}

TEST(ColgateAddenda, LinesWithoutATransferEndTheBuildAndNothingIsPlaced) {
  auto cfdi = ColgateCfdi();
  // Takes away the only transfer while the three concepts remain, which is the one combination the
  // builder refuses.
  cfdi->Impuestos()->Traslados()->Delete(0);
  const std::string text = ColgateText();
  try {
    FillColgate(text, cfdi);
    // Reached only if the builder did not throw; without it a finished build would pass unnoticed.
    ADD_FAILURE() << "built";
  } catch (const EAddendaError& e) {
    EXPECT_STREQ(e.what(),
                 "Error: la addenda Colgate necesita un impuesto trasladado del comprobante");
  }
  // The same CFDI as text, with a declaration in front, for the entry point that takes the whole
  // XML.
  const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + cfdi->XML();
  // The error must come out of BuildCfdiAddendas as well, so the caller gets an exception and no
  // CFDI that lacks its addenda.
  EXPECT_THROW(BuildCfdiAddendas(xml, text), EAddendaError);
}

}  // namespace
}  // namespace kvr::cfdi::addendas
