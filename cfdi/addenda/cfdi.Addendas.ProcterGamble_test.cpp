// The ProcterGamble binding's rules (empty writes skipped, text references
// under DeliveryNote, the Addenda around requestForPayment) and the builder
// against the XML its steps give in both modes and with none
// (testdata/ProcterGamble-*.golden, written by hand), validated by the
// request-for-payment schema made again in the SAT's CFD 2 namespace.
#include <gtest/gtest.h>

#include <algorithm>

#include "cfdi/addenda/cfdi.Addendas.Engine.h"
#include "cfdi/addenda/cfdi.Addendas.ProcterGamble.h"
#include "cfdi/addenda/cfdi.Addendas.ProcterGamble_DataBinding.h"
#include "cfdi/addenda/cfdi.Addendas.TestSupport.h"
#include "core/foundation/KVR.IniTexts.h"

namespace kvr::cfdi::addendas {
namespace {

using namespace kvr::cfdi::addendas::testing;
using ProcterGamble_DataBinding::IXMLAddenda;
using ProcterGamble_DataBinding::NewProcterGambleAddenda;
using RequestForPayment_DataBinding::TRequestForPaymentBinding;

// Each table case fills a fresh document and compares the whole XML, so an extra element fails as
// surely as a missing one. The lambdas capture nothing, which lets them convert to the plain
// function pointer in Case. Refused calls and class names are checked after the table.
TEST(ProcterGambleBinding, KeepsItsRulesForWritesReadsAndLists) {
  struct Case {
    const char* what;
    void (*fill)(const IXMLAddenda&);
    const char* xml;
  } cases[] = {
      {"a fresh document holds only Addenda", [](const IXMLAddenda&) {}, "<Addenda/>"},
      {"an empty attribute and an empty text make nothing",
       [](const IXMLAddenda& a) {
         // Child creates the element at once, which is why requestForPayment appears although both
         // writes below it are skipped.
         auto r = a->Child("requestForPayment");
         r->WriteAttribute("type", "");
         r->WriteText("shipmentDetail", "");
       },
       "<Addenda><requestForPayment/></Addenda>"},
      {"an empty contact leaves personOrDepartmentName without text and buyer without gln",
       [](const IXMLAddenda& a) {
         // Every step of the chain creates its element; only the last, empty text is dropped.
         // Nothing writes gln, so buyer has none.
         a->Child("requestForPayment")
             ->Child("buyer")
             ->Child("contactInformation")
             ->Child("personOrDepartmentName")
             ->WriteText("text", "");
       },
       "<Addenda><requestForPayment><buyer><contactInformation><personOrDepartmentName/>"
       "</contactInformation></buyer></requestForPayment></Addenda>"},
      {"DeliveryNote's references are texts; an empty one stays as an empty element",
       [](const IXMLAddenda& a) {
         auto refs =
             a->Child("requestForPayment")->Child("DeliveryNote")->List("referenceIdentification");
         // Unlike WriteText, AddText creates its element for an empty value too. Inserting "991"
         // at 0 then moves the empty one to index 1, where ItemText reads it.
         refs->AddText("");
         refs->InsertText(0, "991");
         EXPECT_EQ(refs->ItemText(1), "");
       },
       "<Addenda><requestForPayment><DeliveryNote><referenceIdentification>991"
       "</referenceIdentification><referenceIdentification/></DeliveryNote></requestForPayment>"
       "</Addenda>"},
      {"two currencies in the order added",
       [](const IXMLAddenda& a) {
         // One list object serves both calls, since it refers to the parent and appends there.
         auto list = a->Child("requestForPayment")->List("currency");
         list->Add()->WriteAttribute("currencyISOCode", "MXN");
         list->Add()->WriteAttribute("currencyISOCode", "USD");
       },
       "<Addenda><requestForPayment><currency currencyISOCode=\"MXN\"/>"
       "<currency currencyISOCode=\"USD\"/></requestForPayment></Addenda>"},
      {"the header AdditionalInformation is the list of its references",
       [](const IXMLAddenda& a) {
         auto refs = a->Child("requestForPayment")
                         ->Child("AdditionalInformation")
                         ->List("referenceIdentification");
         // The first item has only a type and the second only a text, so neither depends on the
         // other.
         refs->Add()->WriteAttribute("type", "IV");
         refs->Add()->SetText("77");
       },
       "<Addenda><requestForPayment><AdditionalInformation><referenceIdentification type=\"IV\"/>"
       "<referenceIdentification>77</referenceIdentification></AdditionalInformation>"
       "</requestForPayment></Addenda>"},
  };
  for (const auto& c : cases) {
    auto a = NewProcterGambleAddenda();
    c.fill(a);
    EXPECT_EQ(a->XML(), c.xml) << c.what;
    // The binding itself must stay free of namespaces, because the builder adds the declaration
    // later in the text.
    EXPECT_EQ(a->XML().find("xmlns"), std::string::npos) << c.what;
  }
  auto r = NewProcterGambleAddenda()->Child("requestForPayment");
  // List accepts the name, but Add refuses, because a text list has no element nodes to hand out.
  EXPECT_THROW(r->Child("DeliveryNote")->List("referenceIdentification")->Add(), std::logic_error);
  // Here List itself refuses: lotNumber is a single element in this binding and must be reached
  // with Child.
  EXPECT_THROW(r->List("lineItem")->Add()->Child("extendedAttributes")->List("lotNumber"),
               std::logic_error);
  // Its classes are Colgate's but for the delivery-note references, texts here.
  auto colgate = RequestForPayment_DataBinding::RequestForPaymentClassNames(
      TRequestForPaymentBinding::Colgate);
  // The numbers follow the tree: orderIdentification has reference _0, AdditionalInformation _1,
  // DeliveryNote _2 and lineItem _3. The name must be found, as erasing the end iterator is
  // undefined.
  colgate.erase(std::find(colgate.begin(), colgate.end(), "TXMLReferenceIdentification_2"));
  auto names = RequestForPayment_DataBinding::RequestForPaymentClassNames(
      TRequestForPaymentBinding::ProcterGamble);
  // Sorting both sides compares the sets of names and not their order.
  std::sort(colgate.begin(), colgate.end());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, colgate);
}

// The section as the tab's writer gives it.
std::string Section(const char* uci, const char* order, const char* sap, const char* costCenter,
                    const char* costType, const char* delivery, const char* contact,
                    const char* currency, const char* shipment) {
  // All nine keys are written in every case, so an unset field is an empty value and not a missing
  // key.
  return std::string("[Addenda_ProcterGamble]\r\n") +
         "RequestForPayment_RequestForPaymentIdentification_UniqueCreatorIdentification=" + uci +
         "\r\nRequestForPayment_OrderIdentification_ReferenceIdentification_0_Text=" + order +
         "\r\nRequestForPayment_AdditionalInformation_0_1_Text=" + sap +
         "\r\nRequestForPayment_AdditionalInformation_0_2_Text=" + costCenter +
         "\r\nRequestForPayment_AdditionalInformation_0_2_Type=" + costType +
         "\r\nRequestForPayment_DeliveryNote_ReferenceIdentification_2=" + delivery +
         "\r\nRequestForPayment_Buyer_ContactInformation_PersonOrDepartmentName_Text=" + contact +
         "\r\nRequestForPayment_Currency_CurrencyISOCode=" + currency +
         "\r\nRequestForPayment_Currency_ShipmentDetail=" + shipment + "\r\n\r\n";
}

// The schema in the SAT's CFD 2 namespace, its elements qualified.
std::string NamespacedSchema() {
  // An empty result tells the caller that the expected attribute is not in the schema file.
  std::string xsd = ReadTestFile(FixturePath("amece71.xsd"));
  const std::string from = "elementFormDefault=\"unqualified\"";
  const auto at = xsd.find(from);
  if (at == std::string::npos) return {};
  // Qualified is needed because the child elements inherit the default namespace in the output;
  // with unqualified local elements the schema would expect them in no namespace.
  xsd.replace(at, from.size(),
              "targetNamespace=\"" + std::string(kSatCfd2Namespace) + "\" xmlns=\"" +
                  std::string(kSatCfd2Namespace) + "\" elementFormDefault=\"qualified\"");
  return xsd;
}

TEST(ProcterGambleAddenda, WritesWhatItsStepsSayInBothModesAndWithNone) {
  const struct {
    const char* golden;
    // The first case has a shipment, P1, so shipmentDetail is written; the other two leave it out.
    // In the third the first two additional references have no text but keep their types, IV and
    // CK.
    std::string text;
  } cases[] = {
      {"ProcterGamble-ConOrden", Section("0", "451", "G4P", "77", "DQ", "991", "0", "USD", "P1")},
      {"ProcterGamble-SinOrden", Section("123", "0", "L6P", "CC-5", "CK", "0", "Ana", "MXN", "")},
      {"ProcterGamble-SinModo", Section("123", "0", "", "", "CK", "0", "0", "XEU", "")},
  };
  const std::string xsd = NamespacedSchema();
  ASSERT_FALSE(xsd.empty());
  // Must live to the end of the test, since its path is used again after the loop.
  kvr::cfdi::testing::TempFile schema(xsd, ".xsd");
  // One invoice serves all cases, which works because the builder does not read it.
  auto cfdi = cfdv33_DataBinding::NewComprobante33();
  for (const auto& c : cases) {
    const std::string golden = Golden(c.golden);
    ASSERT_FALSE(golden.empty()) << c.golden;
    TKVRMemIni ini;
    MemIniLoadText(ini, c.text);
    const std::string xml = FillAddendaProcterGamble(ini, cfdi->Addenda(), cfdi, TAddendaSettings{});
    EXPECT_EQ(xml, golden) << c.golden;
    // The golden text is validated, not the built one, so a mistake made when writing the file by
    // hand shows up even where the builder agrees with it.
    EXPECT_EQ(SchemaRefusalAt(golden, schema.Path()), "") << c.golden;
    // Nothing of the CFDI is read: the CFDI binding created nothing.
    EXPECT_EQ(cfdi->XML().find("Conceptos"), std::string::npos);
  }
  // The schema tells the namespace: the same XML without it is refused.
  std::string bare = Golden("ProcterGamble-SinOrden");
  // Removes the leading space, the name, the equals sign and both quotes, 9 characters, plus the
  // 27 of the namespace. That leaves a well-formed start tag, so the refusal comes from the
  // namespace alone.
  bare.erase(bare.find(" xmlns="), std::string(" xmlns=\"\"").size() + kSatCfd2Namespace.size());
  EXPECT_NE(SchemaRefusalAt(bare, schema.Path()), "");
}

// Runs the whole path from invoice text and ini text to the finished invoice, where the marker key
// decides whether the builder's result is included.
TEST(ProcterGambleAddenda, TheEngineBuildsItOnlyWithItsCreatorIdentification) {
  auto cfdi = cfdv33_DataBinding::NewComprobante33();
  cfdi->SetFolio("1");
  const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + cfdi->XML();
  const std::string built =
      BuildCfdiAddendas(xml, Section("123", "0", "L6P", "CC-5", "CK", "0", "Ana", "MXN", ""));
  // Looks for the addenda directly inside its Addenda element, without testing the rest of the
  // invoice text.
  EXPECT_NE(built.find("<Addenda>" + Golden("ProcterGamble-SinOrden") + "</Addenda>"),
            std::string::npos)
      << built;
  // Without an order and with an empty internal account nothing is built.
  const std::string text = Section("", "0", "L6P", "CC-5", "CK", "0", "Ana", "MXN", "");
  // With an empty marker the invoice must come back unchanged, character for character.
  EXPECT_EQ(BuildCfdiAddendas(xml, text), xml);
}

}  // namespace
}  // namespace kvr::cfdi::addendas
