/*
 * Pins the exact texts, numbers and file contents that the KVR.Utils helpers and the stream
 * classes of KVR.Streams produce, mostly through tables of input and expected output walked by one
 * loop. File cases write their bytes into a TempDir and read them back through the helper, so
 * encodings are checked on real files. One test changes state outside itself, the TMPDIR variable,
 * and puts back the value it found.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <cstdlib>

#include "core/foundation/KVR.Streams.h"
#include "core/foundation/KVR.Utils.h"
#include "tests/TempDir.h"

namespace kvr {
namespace {

using kvr::testing::TempDir;

TKVRDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  TKVRDateTime t;
  t.Year = y, t.Month = mo, t.Day = d, t.Hour = h, t.Minute = mi, t.Second = s;
  return t;
}

// The year fills exactly four digits: 5 becomes "0005", and 12345 keeps its last four as "2345".
TEST(Utils, DateAndTimeTexts) {
  struct Case {
    TKVRDateTime value;
    const char* yyyymmdd;
    const char* dmy;
    const char* mdy;
    const char* ymd;
    const char* hhmmss;
  };
  const Case cases[] = {
      {At(2021, 3, 5, 7, 8, 9), "20210305", "05/03/2021", "03/05/2021", "2021/03/05", "07:08:09"},
      {At(1999, 12, 31, 23, 59, 59), "19991231", "31/12/1999", "12/31/1999", "1999/12/31",
       "23:59:59"},
      {At(5, 1, 2), "00050102", "02/01/0005", "01/02/0005", "0005/01/02", "00:00:00"},
      {At(12345, 6, 7, 13), "23450607", "07/06/2345", "06/07/2345", "2345/06/07", "13:00:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateToYYYYMMDD(c.value), c.yyyymmdd);
    EXPECT_EQ(DateToDMY(c.value), c.dmy);
    EXPECT_EQ(DateToDMYPadded(c.value), c.dmy);
    EXPECT_EQ(DateToMDY(c.value), c.mdy);
    EXPECT_EQ(DateToYMD(c.value), c.ymd);
    EXPECT_EQ(DateToYMDPadded(c.value), c.ymd);
    EXPECT_EQ(TimeToHHMMSS(c.value), c.hhmmss);
  }
}

TEST(Utils, StatusTexts) {
  // "OK" leads a success, whatever follows it; the errors are everything else.
  for (const char* ok : {"OK", "OK Id:ab12", "OK: End", "OK "}) EXPECT_TRUE(IsOk(ok)) << ok;
  for (const char* error : {"", "O", "ok", "Ok: 2", " OK", "Error: OK", "No se encontró OK"})
    EXPECT_FALSE(IsOk(error)) << error;
}

TEST(Utils, TwoDigitDateParts) {
  const std::pair<int, const char*> cases[] = {{0, "00"}, {5, "05"}, {9, "09"}, {10, "10"}, {31, "31"}, {2021, "2021"}};
  for (const auto& [part, text] : cases) EXPECT_EQ(TwoDigits(part), text) << part;
}

TEST(Utils, Utf8Length) {
  // Characters, not bytes: a lead byte counts one even when its letter is cut,
  // a stray continuation byte none.
  const std::pair<const char*, std::size_t> cases[] = {
      {"", 0}, {"abc", 3}, {"Año", 3}, {"€5", 2}, {"\xF0\x9F\x98\x80!", 2}, {"\xC3", 1}, {"\x80" "a", 1}};
  // The euro sign takes three bytes and counts one, so "€5" is 2. In the last case the literal is
  // split because the a is a hex digit and would otherwise join the escape before it.
  for (const auto& [text, chars] : cases) EXPECT_EQ(Utf8Length(text), chars) << text;
}

// Numbers come out without an exponent. 123456789012345678 is rounded to 15 significant digits and
// filled up with zeros to 123456789012346000; negative zero, NaN and infinity give "0".
TEST(Utils, NumberTexts) {
  const std::pair<double, const char*> cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {16, "16"},
      {2.5, "2.5"},
      {40, "40"},
      {-0.125, "-0.125"},
      {0.1 + 0.2, "0.3"},  // 15 significant digits hide the binary remainder
      {1234567.891, "1234567.891"},
      {1e15, "1000000000000000"},
      {123456789012345678.0, "123456789012346000"},
      {0.000001, "0.000001"},
      {1.0 / 3, "0.333333333333333"},
      {250 * 0.16, "40"},
      {std::nan(""), "0"},
      {HUGE_VAL, "0"},
  };
  for (auto [value, text] : cases) EXPECT_EQ(NumberToText(value), text) << text;
}

// Day 0 is 30 December 1899, and the fraction is a time of day that counts forward even for
// negative values: -1.25 is one day back, then 6 hours on, giving the 29th at 06:00.
TEST(Utils, OleDatesAndSeconds) {
  struct Case {
    double ole;
    TKVRDateTime value;
  };
  TKVRDateTime noon = At(1899, 12, 30, 12);
  const Case cases[] = {
      {0.0, At(1899, 12, 30)},
      {0.5, noon},
      {44260.2965277778, At(2021, 3, 5, 7, 7, 0)},
      {36526.0, At(2000, 1, 1)},
      {-1.25, At(1899, 12, 29, 6)},
      {2958465.0, At(9999, 12, 31)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TKVRDateTime::FromOleDate(c.ole), c.value) << c.ole;
    // 1e-9 of a day is under a tenth of a millisecond. 44260.2965277778 is itself rounded, so the
    // way back cannot be compared exactly.
    EXPECT_NEAR(c.value.ToOleDate(), c.ole, 1e-9) << c.ole;
  }
  EXPECT_EQ(TKVRDateTime::FromOleDate(0.99999999999),
            At(1899, 12, 31));  // rounds into the next day
  // 9847 days of 86400 seconds, plus 35880 for 09:58, make 850816680.
  EXPECT_EQ(At(2026, 12, 17, 9, 58, 0).SecondsSince2000(), 850816680);
  EXPECT_EQ(TKVRDateTime::FromSecondsSince2000(850816680), At(2026, 12, 17, 9, 58, 0));
  EXPECT_EQ(TKVRDateTime::FromSecondsSince2000(-1), At(1999, 12, 31, 23, 59, 59));
  EXPECT_TRUE(TKVRDateTime::Now().IsValid());
  EXPECT_FALSE(At(2023, 2, 29).IsValid());
  EXPECT_TRUE(At(2024, 2, 29).IsValid());
}

// Text longer than the width is cut on the side that would be padded: zeros keep the end
// ("1234567" at 3 gives "567"), blanks keep the start ("123").
TEST(Utils, FixedWidthTexts) {
  struct Case {
    const char* text;
    int width;
    const char* zeros;
    const char* blanks;
  };
  const Case cases[] = {
      {"123", 5, "00123", "123  "}, {"1234567", 3, "567", "123"}, {"", 4, "0000", "    "},
      {"ABC", 5, "00ABC", "ABC  "}, {"ABCDEF", 3, "DEF", "ABC"},  {"7", 0, "", ""},
      {"ñú", 4, "00ñú", "ñú  "},  // characters, not bytes
      {"añb", 2, "ñb", "añ"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PadLeftZeros(c.text, c.width), c.zeros) << c.text << c.width;
    EXPECT_EQ(PadRightSpaces(c.text, c.width), c.blanks) << c.text << c.width;
  }
  EXPECT_EQ(PadLeftZeros("1", 20), "00000000001");  // at most ten zeros
  EXPECT_EQ(PadRightSpaces("x", 100), "x" + std::string(45, ' '));
}

TEST(Utils, TextFilesOfAnyEncoding) {
  TempDir dir;
  const std::pair<std::string, std::string> cases[] = {
      {"Canción\r\nAñil", "Canción\r\nAñil\r\n"},      // UTF-8
      {"\xEF\xBB\xBFPeña\n", "Peña\r\n"},              // UTF-8 with mark
      {"Canci\xF3n\nA\xF1il", "Canción\r\nAñil\r\n"},  // Windows-1252
      {"\x80 5", "€ 5\r\n"},
      {"x\x81y\xF1", "x?y?\r\n"},  // undefined in 1252: ASCII
      {"", ""},
  };
  // Line ends become CRLF and an unfinished last line gains one, but an empty file stays empty.
  // One byte undefined in Windows-1252 changes the reading of the whole file: the \xF1 beside \x81
  // turns into "?" as well.
  for (const auto& [bytes, text] : cases)
    EXPECT_EQ(LoadTextFileAnyEncoding(dir.Write("t.txt", bytes)), text);
  EXPECT_EQ(LoadTextFileAnyEncoding(dir.File("missing.txt")), "");

  // The mark decides the encoding here; unmarked bytes are read as Windows-1252, and no line end
  // is added. The UTF-16 literals need their length of 6 because they contain NUL bytes.
  const std::pair<std::string, std::string> bom[] = {
      {"\xEF\xBB\xBF"
       "a\xC3\xB1",
       "añ"},
      {std::string("\xFF\xFE"
                   "a\0\xF1\0",
                   6),
       "añ"},
      {std::string("\xFE\xFF\0a\0\xF1", 6), "añ"},
      {"a\xF1\r\nb", "añ\r\nb"},
  };
  for (const auto& [bytes, text] : bom)
    EXPECT_EQ(LoadTextFileByBom(dir.Write("b.ini", bytes)), text);
}

TEST(Utils, FileSizeKB) {
  TempDir dir;
  const std::pair<std::size_t, std::int64_t> cases[] = {{0, 0},    {1, 1},    {1023, 1}, {1024, 1},
                                                        {2048, 2}, {2049, 2}, {5000, 4}};
  // Whole kilobytes, rounded down, except that a file with content does not show 0: 1 byte gives
  // 1, 2049 give 2, 5000 give 4.
  for (const auto& [bytes, kb] : cases)
    EXPECT_EQ(FileSizeKB(dir.Write("f.bin", std::string(bytes, 'x'))), kb) << bytes;
  EXPECT_EQ(FileSizeKB(dir.File("missing")), 0);
  EXPECT_EQ(FileSizeKB(dir.Dir()), 0);
}

TEST(Utils, StreamToAsciiText) {
  TKVRMemoryStream stream(std::string("Caf\xC3\xA9!"));
  std::string text = "old";
  EXPECT_TRUE(StreamToAsciiText(stream, text));
  EXPECT_EQ(text,
            "Caf?"
            "?!");
  stream.SetPosition(2);  // fewer bytes than the size remain
  text = "old";
  // Only 4 of the 6 bytes remain, so the call fails and the text keeps its old value.
  EXPECT_FALSE(StreamToAsciiText(stream, text));
  EXPECT_EQ(text, "old");
  TKVRMemoryStream empty;
  EXPECT_TRUE(StreamToAsciiText(empty, text));
  EXPECT_EQ(text, "");
}

TEST(Utils, TempDirectoryAndPaths) {
  const char* saved = std::getenv("TMPDIR");
  // Copied at once, since the setenv calls below may invalidate the pointer that getenv returned.
  const std::string keep = saved ? saved : "";
  setenv("TMPDIR", "/var/kvrtmp", 1);
  EXPECT_EQ(DefaultTempDirectory(), "/var/kvrtmp/");
  setenv("TMPDIR", "/var/kvrtmp/", 1);
  EXPECT_EQ(DefaultTempDirectory(), "/var/kvrtmp/");
  unsetenv("TMPDIR");
  EXPECT_EQ(DefaultTempDirectory(), "/tmp/");
  if (saved) setenv("TMPDIR", keep.c_str(), 1);

  EXPECT_EQ(ExtractFilePath("/a/b/c.xlsx"), "/a/b/");
  EXPECT_EQ(ExtractFileName("/a/b/c.xlsx"), "c.xlsx");
  EXPECT_EQ(ExtractFilePath("c.xlsx"), "");
  EXPECT_EQ(ExtractFileName("c.xlsx"), "c.xlsx");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
  // An empty path stays empty; a delimiter here would turn it into the root folder.
  EXPECT_EQ(IncludeTrailingPathDelimiter(""), "");
}

TEST(Streams, MemoryAndFileStreamsBehaveAlike) {
  TempDir dir;
  TKVRMemoryStream memory;
  TKVRFileStream file(dir.File("s.bin"), TKVRFileStream::Mode::Create);
  for (TKVRStream* s : {static_cast<TKVRStream*>(&memory), static_cast<TKVRStream*>(&file)}) {
    s->Write("hello world");
    EXPECT_EQ(s->Size(), 11u);
    s->SetPosition(6);
    EXPECT_EQ(s->ReadRest(), "world");
    s->SetPosition(13);  // past the end: zeros fill the gap
    s->Write("!");
    s->SetPosition(0);
    // 11 bytes, 2 zeros and the "!" make 14. The length is passed because the literal would
    // otherwise end at its first NUL.
    EXPECT_EQ(s->ReadRest(), std::string("hello world\0\0!", 14));
    s->SetSize(5);
    s->SetPosition(0);
    EXPECT_EQ(s->ReadRest(), "hello");
  }
  EXPECT_THROW(TKVRFileStream(dir.File("missing"), TKVRFileStream::Mode::Read), EKVRStreamError);
}

}  // namespace
}  // namespace kvr
