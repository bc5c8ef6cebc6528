/*
 * Pins the answers of the text-level XML readers with literal tables, then puts the copy-free
 * readers next to the step-by-step ones of the reference namespace on the same inputs and demands
 * equal results. The literal tables fix what a caller sees: the @NotFound@ marker, the empty text
 * and the search limit. The comparison adds odd inputs for which no expected value is written
 * down, just agreement. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "cfdi/model/cfdi.XMLBinding.h"
#include "cfdi/model/cfdi.XmlText.h"
#include "cfdi/model/cfdi.XmlTextReference.h"

namespace kvr::cfdi {
namespace {

// The helpers read the text the node writer gives: values that hold "<x>",
// a line break and an accented letter.
TEST(XmlText, ReadsTheNodeWriterText) {
  auto doc = kvr::xml::LoadXMLDocumentFromString(
      "<r:A xmlns:r=\"urn:r\"><r:B Nombre=\"&lt;x&gt;\" Nota=\"uno&#xA;dos\" "
      "Ciudad=\"Le\xC3\xB3n\" Vacio=\"\"/>"
      "<r:B Nombre=\"segundo\"/></r:A>");
  std::string xml = doc->DocumentElement()->XML();
  std::string first = XmlBetween("<r:B", ">", xml);
  struct Case {
    std::string got, want;
  } cases[] = {
      {XmlAttrOrNotFound("nombre", first), "&lt;x&gt;"},
      {XmlAttrOrNotFound("Nota", first), "uno&#xA;dos"},
      {XmlAttrOrNotFound("Ciudad", first), "Le\xC3\xB3n"},
      {XmlAttrOrNotFound("Vacio", first), ""},
      {XmlAttrOrNotFound("Falta", first), "@NotFound@"},
      {XmlAttr("Falta", first), ""},
      {std::to_string(XmlCountPairs("<r:B", "/>", xml)), "2"},
      {XmlAttr("Nombre", XmlBetweenNth("<r:B", "/>", xml, 1)), "segundo"},
  };
  for (const auto& k : cases) EXPECT_EQ(k.got, k.want);
  EXPECT_EQ(xml.find('\n'), std::string::npos);
  // No raw ">" inside a start tag: the cut reaches the tag's last attribute.
  EXPECT_NE(first.find(" Vacio=\"\""), std::string::npos) << first;
}

TEST(XmlText, AttributeEdgeCases) {
  struct Case {
    const char *name, *text, *want;
  } cases[] = {
      {"uuid", R"(<t UUID="abc"/>)", "abc"},
      {"uuid", R"(<t UUID=""/>)", ""},
      {"uuid", R"(<t UUID='abc'/>)", "@NotFound@"},
      {"uuid", "<t\tUUID=\"abc\"/>", "@NotFound@"},
      {"uuid", R"(<t UUID="abc)", "@NotFound@"},
      {"Version", R"( Version="3.3" Serie="A")", "3.3"},
  };
  // A value is read only after a blank, the name in either case, an equals sign and a double
  // quote, up to the next double quote. Single quotes, a tab before the name and an unclosed value
  // therefore all miss.
  for (const auto& k : cases) EXPECT_EQ(XmlAttrOrNotFound(k.name, k.text), k.want) << k.text;
  // The blank before the first attribute belongs to the start marker.
  std::string cut =
      XmlBetween("<cfdi:Comprobante ", ">", R"(<cfdi:Comprobante Version="3.3" Serie="A">)");
  EXPECT_EQ(XmlAttrOrNotFound("Version", cut), "@NotFound@");
  EXPECT_EQ(XmlAttrOrNotFound("Serie", cut), "A");
  // The marker is taken out of the middle of a value too, not just when it is the whole answer.
  EXPECT_EQ(XmlAttr("v", R"( v="a@NotFound@b")"), "ab");
}

TEST(XmlText, BetweenCountAndNth) {
  const std::string two = R"(<e a="1"/><e a="2"/>)";
  EXPECT_EQ(XmlBetween("<x", ">", two), "");
  EXPECT_EQ(XmlBetween("<e", "#", two), "");
  EXPECT_EQ(XmlBetween("<e", "/>", two), R"( a="1")");
  EXPECT_EQ(XmlBetween("", ">", two), "");
  EXPECT_EQ(XmlCountPairs("<e", "/>", two), 2);
  EXPECT_EQ(XmlCountPairs("<e", "/>", R"(<e a="1"/><e a="2")"), 1);
  EXPECT_EQ(XmlCountPairs("<x", "/>", two), 0);
  EXPECT_EQ(XmlBetweenNth("<e", "/>", two, 0), R"( a="1")");
  EXPECT_EQ(XmlBetweenNth("<e", "/>", two, 1), R"( a="2")");
  EXPECT_EQ(XmlBetweenNth("<e", "/>", two, -1), "");
  // Beyond the pairs: no failure.
  EXPECT_NO_THROW(XmlBetweenNth("<e", "/>", two, 5));
  // An end marker beyond 999,999 characters is not found.
  std::string far = "<e" + std::string(1'000'000, 'a') + ">";
  EXPECT_EQ(XmlBetween("<e", ">", far), "");
  // After 999,998 letters the end marker is character 999,999 behind the start marker, the last
  // place where it is still found.
  std::string near = "<e" + std::string(999'998, 'a') + ">";
  EXPECT_EQ(XmlBetween("<e", ">", near).size(), 999'998u);
}

// The copy-free readers answer as the plain ones do.
TEST(XmlText, CopyFreeReadersAsThePlainOnes) {
  for (const char* text :
       {R"(<a Version="1.0" x="2">)", R"(<a version="1.0">)", R"(<a VERSION="">)",
        R"(<a Version= "1">)", R"(<a xVersion="1" Version="2">)", R"(<a Version="1)",
        R"(<a b=" Version=&quot;3" Version="4">)", R"(<a b="x Version=" c="5">)", "", " ",
        R"( Version=")", " \xC3\xB3 VERSION=\"\xC3\xA9\""}) {
    EXPECT_EQ(XmlAttrOrNotFound("Version", text), reference::AttrOrNotFound("Version", text))
        << text;
    EXPECT_EQ(XmlAttrOrNotFound("", text), reference::AttrOrNotFound("", text)) << text;
  }
  const std::string pairs = R"(<e a="1"/><e a="2"><e/>/><x a="3"/><e a="4")";
  // The markers include equal ones, empty ones and one that does not occur. With n from -1 to 7,
  // negative numbers and numbers past the last pair are compared as well.
  for (const auto& [start, end] : {std::pair{"<e", "/>"}, {"<e", ">"}, {"e", "e"}, {"<x", "#"},
                                   {"", "/>"}, {"<e", ""}, {"/>", "<e"}})
    for (int n = -1; n < 8; ++n)
      EXPECT_EQ(XmlBetweenNth(start, end, pairs, n), reference::BetweenNth(start, end, pairs, n))
          << start << " " << end << " " << n;
}

TEST(XmlText, CleanText) {
  EXPECT_EQ(XmlCleanText("a|b\t\r\n&#x9;c"), "a/b\r\n c");
  // The explicit length 4 carries the zero byte into the string; without it the text would end
  // after "x" and the removal of control characters would go untested.
  EXPECT_EQ(XmlCleanText(std::string("x\0y\x1f", 4)), "xy");
  EXPECT_EQ(XmlCleanText("\xC3\xA9|"), "\xC3\xA9/");
}

}  // namespace
}  // namespace kvr::cfdi
