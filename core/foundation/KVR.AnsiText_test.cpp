/*
 * Checks the conversions between UTF-8 and Windows-1252 in both directions, including the loss and
 * definedness flags, and then the ASCII, repair and line helpers. Expected bytes are written out
 * as escapes, and the larger cases convert there and back to compare with the start.
 */
#include <gtest/gtest.h>

#include "core/foundation/KVR.AnsiText.h"

namespace kvr {
namespace {

TEST(AnsiText, Utf8ToAnsiMapsTheCodePageAndMarksLosses) {
  struct Case {
    std::string utf8;
    std::string ansi;
    bool lossless;
  };
  // Some literals are split after an escape because a hex escape swallows all hex digits that
  // follow, and "a" and "b" are such digits.
  const Case cases[] = {
      {"", "", true},
      {"abc", "abc", true},
      {"Peña Ñandú",
       "Pe\xF1"
       "a \xD1"
       "and\xFA",
       true},
      {"€ “x” …", "\x80 \x93x\x94 \x85", true},
      {"a中b", "a?b", false},
      {"😀", "?", false},
      {"a\xC3", "a?", false},  // cut-off sequence
      {"\xFF"
       "b",
       "?b", false},                   // not UTF-8 at all
      {"\xED\xA0\x80", "???", false},  // a surrogate is no character: three stray bytes
  };
  for (const auto& c : cases) {
    // Set to the opposite of the expected answer, so a flag left unwritten fails the row.
    bool lossless = !c.lossless;
    EXPECT_EQ(Utf8ToAnsi(c.utf8, &lossless), c.ansi) << c.utf8;
    EXPECT_EQ(lossless, c.lossless) << c.utf8;
  }
}

TEST(AnsiText, AnsiToUtf8RoundTripsEveryDefinedByte) {
  std::string all;
  for (int b = 1; b < 256; ++b)
    if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D) all += static_cast<char>(b);
  bool defined = false;
  const std::string utf8 = AnsiToUtf8(all, &defined);
  EXPECT_TRUE(defined);
  EXPECT_TRUE(IsValidUtf8(utf8));
  bool lossless = false;
  EXPECT_EQ(Utf8ToAnsi(utf8, &lossless), all);
  EXPECT_TRUE(lossless);
}

TEST(AnsiText, UndefinedBytesBecomeControlCharacters) {
  bool defined = true;
  EXPECT_EQ(AnsiToUtf8("a\x81z", &defined), "a\xC2\x81z");
  EXPECT_FALSE(defined);
}

TEST(AnsiText, LargeTextsCrossTheConversionBuffer) {
  std::string big;
  // 10000 bytes of UTF-8 and 5000 of Windows-1252 both exceed the 4096-byte buffer, so each
  // direction needs several rounds.
  for (int i = 0; i < 5000; ++i) big += "ñ";
  const std::string ansi = Utf8ToAnsi(big);
  EXPECT_EQ(ansi, std::string(5000, '\xF1'));
  EXPECT_EQ(AnsiToUtf8(ansi), big);
}

TEST(AnsiText, AsciiSanitizeAndLines) {
  EXPECT_EQ(BytesToAscii("a\xE9"
                         "b\x7F"),
            "a?b\x7F");
  EXPECT_EQ(SanitizeUtf8("a\xFF"
                         "é"),
            "a\xEF\xBF\xBD"
            "é");
  EXPECT_FALSE(IsValidUtf8("\xC0\x80"));  // overlong
  const std::pair<std::string, std::string> lines[] = {
      {"", ""},
      {"a", "a\r\n"},
      {"a\n", "a\r\n"},
      {"a\r\nb", "a\r\nb\r\n"},
      {"a\rb\n\nc", "a\r\nb\r\n\r\nc\r\n"},
      {"\r\n", "\r\n"},
  };
  for (const auto& [in, out] : lines) EXPECT_EQ(NormalizeLinesCrLf(in), out) << in;
}

}  // namespace
}  // namespace kvr
