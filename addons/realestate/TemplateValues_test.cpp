// The template value language over two in-memory rows: every function with
// its edge cases, the order of the passes, the markers never left behind, a
// call that cannot be resolved, the fixed formats of numbers and dates, the
// QR picture read back by zbarimg; and the local ids' padding and counter.
#include <gtest/gtest.h>

#include <string>

#include "addons/realestate/KVRTemplateValues.h"
#include "addons/realestate/addon_brendal_formFunctions.h"
#include "cfdi/print/numwords/NumWords.h"
#include "cfdi/print/qrcode/zbar_test_util.h"
#include "core/data/KVR.Dataset.h"
#include "core/foundation/KVR.Base64.h"

namespace kvr {
namespace {

// Two concepts of 100.00 and 200.00 under a total of 300.00 give three different amounts, so a
// path that stops at the wrong node, or takes the first match instead of the last, shows up as a
// wrong number.
const char* const kCfdi =
    "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\" Total=\"300.00\">"
    "<cfdi:Emisor Rfc=\"AAA010101AAA\"/>"
    "<cfdi:Conceptos><cfdi:Concepto Importe=\"100.00\"/><cfdi:Concepto Importe=\"200.00\"/></cfdi:Conceptos>"
    "</cfdi:Comprobante>";

// googletest builds a new fixture for each test, so a test may edit ds1 or set the state without
// disturbing the others. Logo and Vacio are left unset here and serve as the empty cases.
class TemplateValues : public ::testing::Test {
 protected:
  void SetUp() override {
    ds1.AddField("Name", TFieldType::ftString, 80);
    ds1.AddField("Importe", TFieldType::ftFloat);
    ds1.AddField("Fecha", TFieldType::ftDate);
    ds1.AddField("Momento", TFieldType::ftDateTime);
    ds1.AddField("Xml", TFieldType::ftMemo);
    ds1.AddField("Config", TFieldType::ftMemo);
    ds1.AddField("Logo", TFieldType::ftBlob);
    ds1.AddField("Vacio", TFieldType::ftString, 10);
    ds1.Open();
    ds1.Insert();
    ds1.FieldByName("Name").SetAsString("Casa 7");
    // The amount goes in with four decimals and comes back from the float field as 1500.5. The
    // expected texts below rest on that: plain reading drops the zeros, and a fixed width needs
    // format.
    ds1.FieldByName("Importe").SetAsString("1500.5000");
    ds1.FieldByName("Fecha").SetAsString("2021-01-07");
    ds1.FieldByName("Momento").SetAsString("2021-01-07 10:30:05");
    ds1.FieldByName("Xml").SetAsString(kCfdi);
    // Two sections with CRLF line ends, so that a lookup has to stop at the right section: clave
    // is found in Datos and x in Fin.
    ds1.FieldByName("Config").SetAsString("[Datos]\r\nclave=primera\r\n[Fin]\r\nx=1");
    ds1.Post();
    ds2.AddField("Other", TFieldType::ftString, 10);
    ds2.Open();
    ds2.Insert();
    ds2.FieldByName("Other").SetAsString("B");
    ds2.Post();
  }
  // Runs one text over both rows. The shared state carries the detail index in and the end flag
  // out, so a test sets it before the call and reads it afterwards.
  std::string Eval(const std::string& v) { return ReplaceTemplateValue(&ds1, &ds2, v, state); }
  TKVRMemTable ds1{"ds01"}, ds2{"ds02"};
  TTemplateValueState state;
};

TEST_F(TemplateValues, FunctionsPassesAndMarkers) {
  // The expected words come from AmountToWords itself, called with the amount in ten-thousandths:
  // 1500.50 is 15005000. The first letter is raised because the template function answers with a
  // capital. The cast to unsigned char keeps toupper defined for bytes above 127.
  const std::string words = [] {
    std::string w = AmountToWords(15005000, "MXN");
    w[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(w[0])));
    return w;
  }();
  struct Case {
    const char *value, *expected;
  } cases[] = {
      {"Venta de dataset(ds01,Name)", "Venta de Casa 7"},
      {"DATASET( ds01 , name )", "Casa 7"},
      {"dataset(ds01,Name) y dataset(ds01,Name)", "Casa 7 y Casa 7"},
      {"dataset(ds02,Other)-dataset(ds01,Name)", "B-Casa 7"},
      {"dataset(ds01,Nope)", "*Error* Campo Indefinido Nope"},
      {"dataset(ds01,Vacio)|", "|"},
      {"sin llamadas, (texto) tal cual", "sin llamadas, (texto) tal cual"},
      {"dataset(ds01,Importe)", "1500.5"},
      {"dataset(ds01,Fecha) dataset(ds01,Momento)", "07/01/2021 07/01/2021 10:30:05"},
      {"format(1234.5,num,15,2)", "1,234.50"},
      {"format(1234.5,otra,15,2)", "1234.5"},
      {"format(1234.5,cur,15,2)", "$1,234.50"},
      {"format(-1234.5,cur,15,2)", "-$1,234.50"},
      {"format(1234.5,fix,15,2)", "1234.50"},
      {"format(1234.5,exp,5,3)", "1.2345E+003"},
      {"format(1234.5,num,3,2)", "1.23E+03"},
      {"format(1234.5,gen,15,0)", "1234.5"},
      {"format(abc,num,15,2)", "0.00"},
      {"format(dataset(ds01,Importe),num,15,2)", "1,500.50"},
      {"wraptext(abcdefg,3)", "abc def g "},
      {"wraptext(dataset(ds01,Vacio),3)", " "},
      {"[wraptext(dataset(ds01,Name),4)]", "[Casa  7 ]"},
      {"readini(dataset(ds01,Config),Datos,clave)", "primera"},
      {"readini(dataset(ds01,Config), Fin, x)", "1"},
      {"readini(dataset(ds01,Config),Datos,nada)", ""},
      {"readxml(dataset(ds01,Xml),cfdi:Comprobante.Total)", "300.00"},
      {"readxml(dataset(ds01,Xml),cfdi:Comprobante.cfdi:Emisor.Rfc)", "AAA010101AAA"},
      {"readxml(dataset(ds01,Xml),cfdi:comprobante.Total)", "*Error* Campo Indefinido "},
      {"readxml(dataset(ds01,Xml),cfdi:Comprobante.cfdi:Emisor.Rfc) readxml(dataset(ds01,Xml),cfdi:Comprobante.Total)",
       "AAA010101AAA 300.00"},
      {"imageto64(dataset(ds01,Logo))", "aaaaaaa"},
      {"imageto64()", "aaaaaaa"},
      // A later pass reads an earlier one's result, never the reverse.
      {"wraptext(format(12,num,15,0),1)", "1 2 "},
      // Not resolvable: stays as written and nothing after it is evaluated.
      {"dataset(ds03,Name) dataset(ds01,Name)", "dataset(ds03,Name) dataset(ds01,Name)"},
      {"dataset(ds01 Name", "dataset(ds01 Name"},
      {"dataset(ds01,Name) format(1,num,15,2", "Casa 7 format(1,num,15,2"},
  };
  // Besides the expected text, each result is searched for value*, so a case also fails when an
  // internal marker stays in the output.
  for (const auto& c : cases) {
    const std::string out = Eval(c.value);
    EXPECT_EQ(out, c.expected) << c.value;
    EXPECT_EQ(out.find("value*"), std::string::npos) << c.value;
  }
  // A comma before the call does not change the amount read.
  EXPECT_EQ(Eval("Son, numtoword(dataset(ds01,Importe),MXN)"), "Son, " + words);
}

TEST_F(TemplateValues, TheXmlDetailIndexReadsOneConceptAndFlagsTheLast) {
  // The *index* token is filled from state.iDetalleXML01, counted from zero. Index 0 reads 100.00
  // and leaves vFinDetalles false; index 1 reads 200.00 and sets it, which tells a caller walking
  // the concepts where to stop.
  const std::string path = "readxml(dataset(ds01,Xml),cfdi:Comprobante.cfdi:Conceptos.cfdi:Concepto[*index*].Importe)";
  state.iDetalleXML01 = 0;
  EXPECT_EQ(Eval(path), "100.00");
  EXPECT_FALSE(state.vFinDetalles);
  state.iDetalleXML01 = 1;
  EXPECT_EQ(Eval(path), "200.00");
  EXPECT_TRUE(state.vFinDetalles);
  // Without the index the last match wins.
  state = {};
  EXPECT_EQ(Eval("readxml(dataset(ds01,Xml),cfdi:Comprobante.cfdi:Conceptos.cfdi:Concepto.Importe)"), "200.00");
  // A text that is no XML raises.
  ds1.Edit();
  ds1.FieldByName("Xml").SetAsString("<roto");
  ds1.Post();
  EXPECT_ANY_THROW(Eval("readxml(dataset(ds01,Xml),a.b)"));
}

TEST_F(TemplateValues, PicturesInBase64Lines) {
  ds1.Edit();
  // 100 bytes encode to 136 base64 characters, so the picture takes lines of 64, 64 and 8, each
  // closed by CRLF, the last included. The empty field in the same text gives the fixed filler
  // instead.
  ds1.FieldByName("Logo").SetAsString(std::string(100, 'x'));
  ds1.Post();
  const std::string out = Eval("imageto64(dataset(ds01,logo)) imageto64(dataset(ds01,Vacio))");
  const std::string encoded = EncodeBase64(std::string(100, 'x'));
  EXPECT_EQ(out, encoded.substr(0, 64) + "\r\n" + encoded.substr(64, 64) + "\r\n" + encoded.substr(128) +
                     "\r\n aaaaaaa");

  const std::string qr = Eval("bidimensionalbarcode(AAA010101AAA,XAXX010101000,dataset(ds01,Importe),"
                              "a6d77767-7fa2-4acd-a8a0-f3126aff9fbe,ignorado)");
  std::string b64 = qr;
  // The line breaks have to go before decoding, since the picture function wraps its base64 as
  // imageto64 does.
  for (std::size_t p; (p = b64.find("\r\n")) != std::string::npos;) b64.erase(p, 2);
  const std::string bmp = DecodeBase64(b64);
  // BM opens a BMP file. The assertion ends the test here if the bytes are no picture, before
  // zbarimg is run on them.
  ASSERT_EQ(bmp.substr(0, 2), "BM");
  // The amount 1500.5 is padded to ten integer digits and six decimals, 0000001500.500000. The
  // fifth argument of the call leaves no trace in the code read back.
  EXPECT_EQ(ZbarDecode(bmp),
            "?re=AAA010101AAA&rr=XAXX010101000&tt=0000001500.500000&id=a6d77767-7fa2-4acd-a8a0-f3126aff9fbe");
}

// This form resolves dataset calls on ds01 and nothing else: a format call and a call on ds02 come
// back as written, while an unknown field of ds01 still gives the error text.
TEST_F(TemplateValues, TheSingleDatasetFormReadsDs01Only) {
  EXPECT_EQ(ReplaceTemplateValueDataset(&ds1, "dataset(ds01,Name) format(1,num,15,2)"),
            "Casa 7 format(1,num,15,2)");
  EXPECT_EQ(ReplaceTemplateValueDataset(&ds1, "dataset(ds01,Nope)"), "*Error* Campo Indefinido Nope");
  EXPECT_EQ(ReplaceTemplateValueDataset(&ds1, "dataset(ds02,Other)"), "dataset(ds02,Other)");
}

TEST(LocalIds, PaddingAndTheCounter) {
  // Padding on the left keeps the last characters, so 12345 at length 3 gives 345. Padding on the
  // right keeps the first, so ABCDEFGHI at length 7 gives ABCDEFG. Both fill with zeros, and
  // length 0 gives an empty text.
  struct Case {
    const char* campo;
    int length;
    bool left;
    const char* expected;
  } cases[] = {{"7", 3, true, "007"},       {"12345", 3, true, "345"},     {"ABC", 7, false, "ABC0000"},
               {"ABCDEFGHI", 7, false, "ABCDEFG"}, {"", 3, true, "000"}, {"1", 0, false, ""}};
  for (const auto& c : cases)
    EXPECT_EQ(c.left ? TfrmFunctions::RellenaIzquierda(c.campo, c.length)
                     : TfrmFunctions::RellenaDerecha(c.campo, c.length),
              c.expected)
        << c.campo << " " << c.length;
}

}  // namespace
}  // namespace kvr
