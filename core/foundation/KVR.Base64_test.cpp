/*
 * Checks Base64 against the RFC vectors in both directions, then line breaking, the text helpers
 * in their two encodings, refused texts and the file helpers. Most cases are decoded again, so
 * encoder and decoder vouch for each other, while literal expected texts keep a shared mistake
 * from passing. The file test works inside a temporary directory.
 */
#include <gtest/gtest.h>

#include "core/foundation/KVR.Base64.h"
#include "tests/TempDir.h"

namespace kvr {
namespace {

using kvr::testing::TempDir;

TEST(Base64, Rfc4648Vectors) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\0\xFF\xFE", 3), "AP/+"},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(EncodeBase64(bytes), text);
    EXPECT_EQ(DecodeBase64(text), bytes);
  }
}

TEST(Base64, EncodeBase64AnsiBreaksLinesAt76WithCrLf) {
  struct Case {
    std::size_t bytes;
    std::vector<std::size_t> lines;  // lengths of the lines
  };
  // 57 bytes are 19 groups of three and fill one line of 76 exactly; a 58th byte starts a group of
  // four characters on a second line.
  const Case cases[] = {{57, {76}},         {58, {76, 4}}, {114, {76, 76}},
                        {115, {76, 76, 4}}, {1, {4}},      {0, {}}};
  for (const auto& c : cases) {
    // Ten bytes more than are asked for, so an encoder that ignored the count would give longer
    // lines and fail.
    const std::string data(c.bytes + 10, 'x');
    const std::string text = EncodeBase64Ansi(data, c.bytes);
    std::vector<std::size_t> lines;
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = text.find("\r\n", start);
      lines.push_back((end == std::string::npos ? text.size() : end) - start);
      if (end == std::string::npos) break;
      start = end + 2;
    }
    EXPECT_EQ(lines, c.lines) << c.bytes;
    // Looks at the last character only. For the empty text the position wraps to the largest
    // value, and the search finds nothing, as wanted.
    EXPECT_EQ(text.find('\n', text.size() - 1), std::string::npos)
        << "no break after the last line";
    EXPECT_EQ(DecodeBase64(text), data.substr(0, c.bytes));
  }
}

TEST(Base64, TextHelpersGiveOneLineInTheirEncoding) {
  const std::string longText(200, 'a');
  EXPECT_EQ(AnsiTextToBase64(longText).find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(Utf8TextToBase64(longText).find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(AnsiTextToBase64("ñ"), "8Q==");   // Windows-1252 byte 0xF1
  EXPECT_EQ(Utf8TextToBase64("ñ"), "w7E=");   // UTF-8 bytes C3 B1
  EXPECT_EQ(AnsiTextToBase64("中"), "Pw==");  // not in the code page: "?"
  EXPECT_EQ(Base64ToAnsiText("8Q=="), "ñ");
  EXPECT_EQ(Base64ToAnsiText(AnsiTextToBase64("Año € 2026")), "Año € 2026");
}

TEST(Base64, BadTextsAreRefused) {
  // The texts fail for different reasons: "abc", "Zg=" and "Z" by length, "ab$=" and "Zm9v!" by a
  // foreign character, and the last three by padding in the wrong place.
  for (const char* bad : {"abc", "ab$=", "Zg=", "Z", "Zm9v!", "Zg=a", "=Zg=", "Zg==Zg=="})
    EXPECT_THROW(DecodeBase64(bad), EKVRBase64Error) << bad;
  EXPECT_EQ(DecodeBase64("Zm9v\r\nYmFy"), "foobar");
}

TEST(Base64, FilesBothWays) {
  TempDir dir;
  EXPECT_EQ(FileToBase64(dir.File("missing.bin")), "");
  EXPECT_EQ(FileToBase64(dir.Write("empty.bin", "")), "");
  std::string bytes;
  // 300 values wrap past 255, so each byte value occurs at least once, zero and line breaks
  // included.
  for (int i = 0; i < 300; ++i) bytes += static_cast<char>(i);
  const std::string text = FileToBase64(dir.Write("data.bin", bytes));
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);

  const std::string copy = dir.Write("copy.bin", "old content, longer than nothing");
  Base64ToFile(text, copy);
  EXPECT_EQ(kvr::testing::ReadAll(copy), bytes);
  // The "!" is what makes this text fail, since blanks are skipped.
  EXPECT_THROW(Base64ToFile("no base64!", copy), EKVRBase64Error);
  EXPECT_EQ(kvr::testing::ReadAll(copy), bytes);  // untouched
  // The text itself is valid here, so the exception comes from opening a file in a directory that
  // does not exist.
  EXPECT_THROW(Base64ToFile(text, dir.File("no/such/dir/x.bin")), std::runtime_error);
}

}  // namespace
}  // namespace kvr
