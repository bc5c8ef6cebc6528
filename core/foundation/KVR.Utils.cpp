/*
 * Formats dates, numbers and fixed-width fields, loads text files of uncertain encoding, and takes
 * file names apart. CharacterStarts underlies both padding functions, so that widths count
 * characters and no letter is cut in half. The two file loaders read the whole file first and then
 * choose a decoder, one by trying encodings in turn and the other by the byte-order mark alone.
 * Failures to read come back as an empty text, zero or false.
 */
#include "core/foundation/KVR.Utils.h"

#include <iconv.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/foundation/KVR.AnsiText.h"
#include "core/foundation/KVR.Streams.h"

namespace kvr {
namespace {

std::string Year4(int y) {
  char b[16];
  // The second remainder keeps the result between 0 and 9999 for negative years as well: 12021
  // gives "2021", -5 gives "9995".
  std::snprintf(b, sizeof b, "%04d", ((y % 10000) + 10000) % 10000);
  return b;
}

// Byte offsets where the characters of UTF-8 text start (a stray byte counts
// as one character), plus the end.
std::vector<std::size_t> CharacterStarts(std::string_view s) {
  // For "añb" the offsets are 0, 1, 3 and the end 4. The list is never empty, and its size less
  // one is the number of characters.
  std::vector<std::size_t> starts;
  starts.reserve(s.size() + 1);
  std::size_t i = 0;
  while (i < s.size()) {
    starts.push_back(i);
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    // A sequence that is cut off or invalid counts byte by byte, so the scan keeps moving and
    // resumes at the next byte.
    if (i + n > s.size() || !IsValidUtf8(s.substr(i, n))) n = 1;
    i += n;
  }
  starts.push_back(s.size());
  return starts;
}

std::string Utf16ToUtf8(std::string_view bytes, const char* encoding) {
  iconv_t cd = iconv_open("UTF-8", encoding);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string out;
  char buffer[4096];
  char* in = const_cast<char*>(bytes.data());
  // An odd last byte is half a code unit and is dropped.
  std::size_t inLeft = bytes.size() & ~static_cast<std::size_t>(1);
  while (inLeft > 0) {
    char* o = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    out.append(buffer, static_cast<std::size_t>(o - buffer));
    // E2BIG only means that the buffer is full; iconv has moved the input pointer, so the next
    // turn continues from there.
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      out += "\xEF\xBF\xBD";  // an unpaired surrogate
      // iconv stops in front of the bad unit, so it must be skipped or the loop would never end.
      const std::size_t skip = std::min<std::size_t>(2, inLeft);
      in += skip;
      inLeft -= skip;
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string TwoDigits(int value) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d", value);
  return b;
}

std::string DateToYYYYMMDD(const TKVRDateTime& v) {
  return Year4(v.Year) + TwoDigits(v.Month) + TwoDigits(v.Day);
}
std::string DateToDMY(const TKVRDateTime& v) {
  return TwoDigits(v.Day) + "/" + TwoDigits(v.Month) + "/" + Year4(v.Year);
}
std::string DateToMDY(const TKVRDateTime& v) {
  return TwoDigits(v.Month) + "/" + TwoDigits(v.Day) + "/" + Year4(v.Year);
}
std::string DateToYMD(const TKVRDateTime& v) {
  return Year4(v.Year) + "/" + TwoDigits(v.Month) + "/" + TwoDigits(v.Day);
}
std::string DateToDMYPadded(const TKVRDateTime& v) { return DateToDMY(v); }
std::string DateToYMDPadded(const TKVRDateTime& v) { return DateToYMD(v); }
std::string TimeToHHMMSS(const TKVRDateTime& v) {
  return TwoDigits(v.Hour) + ":" + TwoDigits(v.Minute) + ":" + TwoDigits(v.Second);
}

std::string NumberToText(double value) {
  // Comparing with 0 also catches negative zero, which would otherwise print a sign.
  if (!std::isfinite(value) || value == 0) return "0";
  // Fifteen significant digits ("d.dddddddddddddde+x"), written out in full
  // without the zeros at their end.
  char buf[64];
  // One digit before the point and 14 after it make 15, which hides binary rounding: 0.1 + 0.2
  // gives "0.3". to_chars ignores the locale, and the longest result, 22 characters, fits the
  // buffer.
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
  const std::string sci(buf, r.ptr);
  const bool negative = sci[0] == '-';
  const auto e = sci.find('e');
  std::string digits;
  for (std::size_t k = negative ? 1 : 0; k < e; ++k)
    if (sci[k] != '.') digits += sci[k];
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // The exponent moves the point: 1200 has digits "12" and point 4, giving "1200"; 0.00125 has
  // "125" and point -2, giving "0.00125"; 2.5 has "25" and point 1, giving "2.5".
  const int point = std::stoi(sci.substr(e + 1)) + 1;  // digits before the point
  std::string text;
  if (point <= 0)
    text = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  else if (static_cast<std::size_t>(point) >= digits.size())
    text = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
  else
    text = digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
  return negative ? "-" + text : text;
}

std::string PadLeftZeros(std::string_view text, int width) {
  if (width <= 0) return {};
  // "123" at width 5 gives "00123", and "123456" at width 4 loses its start and gives "3456". At
  // most ten zeros are added, so a larger width may return fewer characters than asked.
  const std::string padded = std::string(10, '0') + std::string(text);
  const auto starts = CharacterStarts(padded);
  const std::size_t count = starts.size() - 1;
  const std::size_t keep = std::min<std::size_t>(static_cast<std::size_t>(width), count);
  return padded.substr(starts[count - keep]);
}

std::string PadRightSpaces(std::string_view text, int width) {
  if (width <= 0) return {};
  const std::string padded = std::string(text) + std::string(45, ' ');
  const auto starts = CharacterStarts(padded);
  const std::size_t count = starts.size() - 1;
  const std::size_t keep = std::min<std::size_t>(static_cast<std::size_t>(width), count);
  // The closing entry of the offsets makes this valid even when every character is kept. "abcdef"
  // at width 4 gives "abcd".
  return padded.substr(0, starts[keep]);
}

std::string LoadTextFileAnyEncoding(const std::string& fileName) {
  std::string bytes;
  if (!ReadFileBytes(fileName, bytes)) return {};
  std::string_view view(bytes);
  if (view.substr(0, 3) == "\xEF\xBB\xBF") view.remove_prefix(3);
  // UTF-8 is tried first because Windows-1252 gives a meaning to nearly every byte and would turn
  // the two bytes of "ñ" into two wrong characters.
  if (IsValidUtf8(view)) return NormalizeLinesCrLf(view);
  bool defined = false;
  std::string text = AnsiToUtf8(bytes, &defined);
  if (defined) return NormalizeLinesCrLf(text);
  return NormalizeLinesCrLf(BytesToAscii(bytes));
}

// Without a mark the file is read as Windows-1252 even if its bytes are valid UTF-8, unlike in
// LoadTextFileAnyEncoding.
std::string LoadTextFileByBom(const std::string& fileName) {
  std::string bytes;
  if (!ReadFileBytes(fileName, bytes)) return {};
  const std::string_view view(bytes);
  if (view.substr(0, 3) == "\xEF\xBB\xBF") return SanitizeUtf8(view.substr(3));
  if (view.substr(0, 2) == "\xFF\xFE") return Utf16ToUtf8(view.substr(2), "UTF-16LE");
  if (view.substr(0, 2) == "\xFE\xFF") return Utf16ToUtf8(view.substr(2), "UTF-16BE");
  return AnsiToUtf8(view);
}

std::int64_t FileSizeKB(const std::string& fileName) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fileName, ec)) return 0;
  // Opening shows that this process may read the file; the size query below needs no such
  // permission.
  std::FILE* f = std::fopen(fileName.c_str(), "rb");
  if (!f) return 0;
  std::fclose(f);
  const auto size = std::filesystem::file_size(fileName, ec);
  if (ec || size == 0) return 0;
  // 500 bytes give 1, 1536 give 1 and 2048 give 2.
  return std::max<std::int64_t>(1, static_cast<std::int64_t>(size / 1024));
}

bool StreamToAsciiText(TKVRStream& stream, std::string& text) {
  try {
    // This is the full size, not what remains, so the stream should stand at its start: 10 bytes
    // read from position 4 yield 6, then 0, and the answer is false.
    const std::uint64_t size = stream.Size();
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::size_t got = 0;
    // Read may deliver less than asked, so only a zero counts as the end.
    while (got < bytes.size()) {
      const std::size_t n = stream.Read(bytes.data() + got, bytes.size() - got);
      if (n == 0) return false;
      got += n;
    }
    // Assigned only once all bytes are in, which keeps the caller's text intact on failure.
    text = BytesToAscii(bytes);
    return true;
  } catch (const EKVRStreamError&) {
    return false;
  }
}

std::string DefaultTempDirectory() {
  const char* dir = std::getenv("TMPDIR");
  if (!dir || !*dir) return "/tmp/";
  return IncludeTrailingPathDelimiter(dir);
}

// "/tmp/a.txt" gives "/tmp/", which joined with ExtractFileName's "a.txt" restores the input.
std::string ExtractFilePath(std::string_view fileName) {
  const std::size_t slash = fileName.rfind('/');
  return slash == std::string_view::npos ? std::string()
                                         : std::string(fileName.substr(0, slash + 1));
}

std::string ExtractFileName(std::string_view fileName) {
  const std::size_t slash = fileName.rfind('/');
  return std::string(slash == std::string_view::npos ? fileName : fileName.substr(slash + 1));
}

bool IsPlainFileName(std::string_view n) {
  if (n.empty() || n == "." || n == "..") return false;
  if (n.find_first_of("/\\:") != std::string_view::npos) return false;
  // Refused anywhere in the name, so "a..b" fails too.
  if (n.find("..") != std::string_view::npos) return false;
  // Unsigned, or the bytes of accented letters would be negative and count as control characters.
  for (unsigned char c : n)
    if (c < 0x20) return false;
  return true;
}

std::string IncludeTrailingPathDelimiter(std::string_view directory) {
  std::string d(directory);
  if (!d.empty() && d.back() != '/') d += '/';
  return d;
}

}  // namespace kvr
