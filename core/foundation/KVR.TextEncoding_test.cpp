/*
 * Checks the text encodings against tables of inputs and expected bytes, with one column for each
 * mode where a function has several. Inputs that a writer and its reader share are also sent
 * through both and compared with the start. The cases lean on the edges: control characters,
 * invalid UTF-8, surrogate pairs and text that already looks escaped.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/foundation/KVR.TextEncoding.h"

namespace kvr {
namespace {

TEST(HtmlEscape, EntitiesAndNul) {
  EXPECT_EQ(HtmlEscape("<a href=\"x\">'&'</a>"),
            "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
  // The explicit length is needed, since a plain literal would end at the NUL.
  EXPECT_EQ(HtmlEscape(std::string("a\0b", 3)), "ab");
  EXPECT_EQ(HtmlEscape("Artículo ñ €"), "Artículo ñ €");
}

TEST(XmlEscape, EveryMode) {
  // The columns differ on purpose: CR LF is "&#xD;" and a raw LF as text, two references in an
  // attribute, and unchanged in a spreadsheet. Invalid bytes are replaced only in the spreadsheet
  // column.
  struct Case {
    std::string in, text, attribute, xlsx;
  } cases[] = {
      {"a&b<c>d", "a&amp;b&lt;c&gt;d", "a&amp;b&lt;c&gt;d", "a&amp;b&lt;c&gt;d"},
      {"say \"hi\" 'x'", "say \"hi\" 'x'", "say &quot;hi&quot; 'x'", "say &quot;hi&quot; 'x'"},
      {"l1\r\nl2\tx", "l1&#xD;\nl2\tx", "l1&#xD;&#xA;l2&#x9;x", "l1\r\nl2\tx"},
      {"\x01\x1F", "&#x1;&#x1F;", "&#x1;&#x1F;", "_x0001__x001F_"},
      // Typed text that reads as the spreadsheet escape keeps its underscore.
      {"_x0041_", "_x0041_", "_x0041_", "_x005F_x0041_"},
      {"_x41_ _xZZZZ_ a_b", "_x41_ _xZZZZ_ a_b", "_x41_ _xZZZZ_ a_b", "_x41_ _xZZZZ_ a_b"},
      {"bad \xFF byte", "bad \xFF byte", "bad \xFF byte", "bad \xEF\xBF\xBD byte"},
      // U+FFFE, no XML character: each of its bytes replaced.
      {"\xEF\xBF\xBE", "\xEF\xBF\xBE", "\xEF\xBF\xBE", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"ñ€😀", "ñ€😀", "ñ€😀", "ñ€😀"},
  };
  for (const auto& c : cases) {
    // Names the input in a failure, as the three checks below share one loop.
    SCOPED_TRACE(c.in);
    EXPECT_EQ(XmlEscape(c.in, TXmlMode::Text), c.text);
    EXPECT_EQ(XmlEscape(c.in, TXmlMode::Attribute), c.attribute);
    EXPECT_EQ(XmlEscape(c.in, TXmlMode::Xlsx), c.xlsx);
  }
}

TEST(XlsxUnescape, DecodesTheFormatsEscapes) {
  // The near misses are one digit short or hold a letter that is no hex digit, and must come back
  // untouched.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"_x0041_", "A"},
      {"_x00e9_", "é"},
      {"_x005F_x0041_", "_x0041_"},
      {"_xD83D__xDE00_", "😀"},
      {"_xD800_ lone", "\xEF\xBF\xBD lone"},
      {"_x004_ _x00G1_ plain", "_x004_ _x00G1_ plain"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(XlsxUnescape(c.in), c.out) << c.in;
  // Whatever the writer escapes reads back as itself.
  for (std::string t :
       {"_x0041_", "__x0041__", "_x005F_", "a\x01z", "_x00", "x_x0009_\t", "_xD83D__xDE00_"})
    EXPECT_EQ(XlsxUnescape(XmlEscape(t, TXmlMode::Xlsx)), t) << t;
}

TEST(JsonQuote, BothModesGiveJsonThatReadsBack) {
  struct Case {
    std::string in, utf8, ascii;
  } cases[] = {
      {"a\"b\\c", R"("a\"b\\c")", R"("a\"b\\c")"},
      {"\n\t\x01", R"("\n\t\u0001")", R"("\n\t\u0001")"},
      {"ñ😀", "\"ñ😀\"", R"("\u00f1\ud83d\ude00")"},
      {"</script>", "\"</script>\"", "\"</script>\""},
      {"bad \xFF", "\"bad \xEF\xBF\xBD\"", R"("bad \ufffd")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(JsonQuote(c.in), c.utf8);
    EXPECT_EQ(JsonQuote(c.in, TJsonMode::Ascii), c.ascii);
    // The ASCII form is compared with the parsed UTF-8 form rather than with the input, because
    // the bad byte has become U+FFFD in both and no longer equals what went in.
    const auto back = nlohmann::json::parse(JsonQuote(c.in, TJsonMode::Ascii)).get<std::string>();
    EXPECT_EQ(back, nlohmann::json::parse(c.utf8).get<std::string>());
  }
}

TEST(PercentEncoding, Rfc3986AndTheBrowsersComponentForm) {
  // The ñ is two bytes in UTF-8 and so takes two escapes.
  EXPECT_EQ(PercentEncode("Factura 1/2 ñ~.pdf"), "Factura%201%2F2%20%C3%B1~.pdf");
  EXPECT_EQ(PercentEncode("a-b_c.d"), "a-b_c.d");
  EXPECT_EQ(PercentEncode("%&=?#"), "%25%26%3D%3F%23");
  // Lower-case hex is accepted although PercentEncode writes upper case. The empty text decodes to
  // an empty value, which differs from nullopt.
  struct Case {
    std::string in;
    std::optional<std::string> out;
  } cases[] = {
      {"a%20b", "a b"},           {"%C3%b1", "ñ"},
      {"~*'()!-_.", "~*'()!-_."}, {"%zz", std::nullopt},
      {"%2", std::nullopt},       {"a b", std::nullopt},
      {"a+b", std::nullopt},      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PercentDecodeComponent(c.in), c.out) << c.in;
  const std::string all = "Ñandú 1/2 & \"x\" ~";
  // Holds because each character PercentEncode leaves bare is one the decoder accepts bare.
  EXPECT_EQ(PercentDecodeComponent(PercentEncode(all)), all);
}

}  // namespace
}  // namespace kvr
