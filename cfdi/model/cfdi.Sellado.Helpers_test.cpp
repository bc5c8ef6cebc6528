/*
 * Checks the field rule through a table of values and the wrap through exact expected strings,
 * line ends included.
 */
#include <gtest/gtest.h>

#include "cfdi/model/cfdi.Sellado.Helpers.h"

namespace kvr::cfdi {
namespace {

TEST(OriginalStringField, Rule) {
  struct Case {
    const char* value;
    bool required;
    const char* appended;
  } cases[] = {
      {"@NotFound@", true, ""}, {"@NotFound@", false, ""},   {"", true, "|"},
      {"", false, ""},          {" ", false, "| "},          {"@pipe@", false, "|"},
      {"a|b", true, "|a|b"},    {" x  y ", true, "| x  y "},
  };
  for (const auto& k : cases) {
    // The chain already holds text, so a case also fails if the call overwrites instead of
    // appending.
    std::string chain = "||1";
    AddOriginalStringField(chain, k.value, k.required);
    EXPECT_EQ(chain, std::string("||1") + k.appended) << k.value << " " << k.required;
  }
}

TEST(WrapText64, Lines) {
  std::string s64(64, 'a');
  EXPECT_EQ(WrapText64(s64), s64 + "\r\n");
  EXPECT_EQ(WrapText64(s64 + "b"), s64 + "\r\nb\r\n");
  EXPECT_EQ(WrapText64("z"), "z\r\n");
  EXPECT_EQ(WrapText64(""), "");
  // Input breaks are dropped before the cut: 152 characters come out as lines of 64, 64 and 24.
  std::string l76(76, 'x'), joined = l76 + l76;
  EXPECT_EQ(
      WrapText64(l76 + "\r\n" + l76 + "\n"),
      joined.substr(0, 64) + "\r\n" + joined.substr(64, 64) + "\r\n" + joined.substr(128) + "\r\n");
  // Characters, not bytes: a two-byte letter is never cut.
  std::string accents;
  // 65 letters of two bytes each: the cut falls at byte 128, after the 64th letter.
  for (int i = 0; i < 65; ++i) accents += "\xC3\xA9";
  EXPECT_EQ(WrapText64(accents), accents.substr(0, 128) + "\r\n" + accents.substr(128) + "\r\n");
}

}  // namespace
}  // namespace kvr::cfdi
