/*
 * Converts text between UTF-8 and Windows-1252 through iconv, and checks, repairs, splits into
 * lines and loads raw bytes. Both converters return pure ASCII at once and push the rest through a
 * fixed buffer, shortening the input view by what iconv consumed. At a byte iconv refuses they
 * write a substitute, skip it, reset the handle and go on. Utf8SequenceLength decides how much one
 * refused character covers, and validation and repair rest on it too. The handles belong to the
 * thread and are reset on each fetch, so no conversion inherits state from the one before.
 */
#include "core/foundation/KVR.AnsiText.h"

#include <iconv.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "core/foundation/KVR.TextEncoding.h"

namespace kvr {
namespace {

// One conversion handle per thread and direction: iconv handles carry state
// and must not be shared, and opening one per call costs more than the work.
class IconvHandle {
 public:
  IconvHandle(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    // iconv_open signals failure with -1, not null. Throwing here means the destructor does not
    // run, so iconv_close never receives that value.
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
  }
  ~IconvHandle() { iconv_close(cd_); }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;
  iconv_t get() const {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    return cd_;
  }

 private:
  iconv_t cd_;
};

iconv_t ToAnsi() {
  // The object lives until its thread ends and keeps ownership; callers only borrow the handle and
  // must not close it.
  thread_local IconvHandle h("WINDOWS-1252", "UTF-8");
  return h.get();
}
iconv_t FromAnsi() {
  thread_local IconvHandle h("UTF-8", "WINDOWS-1252");
  return h.get();
}

// Length of the well-formed UTF-8 sequence at the start of `s`, 0 if none.
std::size_t Utf8SequenceLength(std::string_view s) {
  // Reads the first byte unchecked, so `s` must not be empty.
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) return 1;
  std::size_t n;
  unsigned min;
  unsigned cp;
  // 0xC0 and 0xC1 could only begin overlong forms, and bytes above 0xF4 only code points past
  // U+10FFFF, so neither is accepted as a lead byte.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
    cp = b0 & 0x1F;
    min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    cp = b0 & 0x0F;
    min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    cp = b0 & 0x07;
    min = 0x10000;
  } else
    return 0;
  if (s.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: C3 B1 starts as 0x03 and becomes 0x03 << 6 | 0x31 =
    // 0xF1, "ñ".
    cp = (cp << 6) | (b & 0x3F);
  }
  // `min` rejects overlong forms: E0 80 80 decodes to 0, below 0x800. ED A0 80 decodes to 0xD800,
  // a surrogate, and is rejected as well.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

std::string Utf8ToAnsi(std::string_view text, bool* lossless) {
  if (IsAscii(text)) {  // the same bytes in both encodings
    if (lossless) *lossless = true;
    return std::string(text);
  }
  bool clean = true;
  std::string out;
  out.reserve(text.size());
  iconv_t cd = ToAnsi();
  char buffer[4096];
  while (!text.empty()) {
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* o = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    // Saved at once, because the append below may allocate and change errno.
    const int err = errno;
    out.append(buffer, static_cast<std::size_t>(o - buffer));
    text.remove_prefix(text.size() - inLeft);
    if (r != static_cast<std::size_t>(-1) || text.empty()) continue;
    // Only the buffer was full. The output so far is already appended, so the next round continues
    // with the remaining input.
    if (err == E2BIG) continue;
    // A character the code page lacks, or bytes that are not UTF-8: one "?"
    // for the whole character (or for the stray byte).
    clean = false;
    out += '?';
    // "中" is well formed but absent from the code page, so its three bytes go together for one
    // "?". A cut-off C3 has length 0 and goes alone.
    const std::size_t n = Utf8SequenceLength(text);
    text.remove_prefix(n == 0 ? 1 : n);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  if (lossless) *lossless = clean;
  return out;
}

std::string AnsiToUtf8(std::string_view bytes, bool* defined) {
  if (IsAscii(bytes)) {
    if (defined) *defined = true;
    return std::string(bytes);
  }
  bool clean = true;
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  iconv_t cd = FromAnsi();
  char buffer[4096];
  while (!bytes.empty()) {
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* o = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    const int err = errno;
    out.append(buffer, static_cast<std::size_t>(o - buffer));
    bytes.remove_prefix(bytes.size() - inLeft);
    if (r != static_cast<std::size_t>(-1) || bytes.empty()) continue;
    if (err == E2BIG) continue;
    clean = false;
    // The byte value is used as the code point: 0x81 becomes U+0081, the bytes C2 81.
    AppendUtf8(out, static_cast<unsigned char>(bytes[0]));
    bytes.remove_prefix(1);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  if (defined) *defined = clean;
  return out;
}

std::string BytesToAscii(std::string_view bytes) {
  std::string out(bytes);
  for (char& c : out)
    if (static_cast<unsigned char>(c) > 127) c = '?';
  return out;
}

bool IsValidUtf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t n = Utf8SequenceLength(bytes);
    if (n == 0) return false;
    bytes.remove_prefix(n);
  }
  return true;
}

std::string SanitizeUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    const std::size_t n = Utf8SequenceLength(bytes);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      // Advances one byte only, so a three-byte surrogate form yields three replacement
      // characters.
      bytes.remove_prefix(1);
    } else {
      out.append(bytes.substr(0, n));
      bytes.remove_prefix(n);
    }
  }
  return out;
}

std::string NormalizeLinesCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16 + 2);
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", i);
    if (end == std::string_view::npos) {
      out.append(text.substr(i));
      // Reached only when characters follow the last line end. "a\n" leaves the loop before this,
      // so it gains no extra empty line.
      out += "\r\n";
      break;
    }
    out.append(text.substr(i, end - i));
    out += "\r\n";
    i = end + 1;
    // Takes CR LF as one line end; the size test covers a CR that is the last character.
    if (text[end] == '\r' && i < text.size() && text[i] == '\n') ++i;
  }
  return out;
}

bool ReadFileBytes(const std::string& fileName, std::string& bytes) {
  // With an error code the check does not throw; a missing path or a directory simply gives false.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fileName, ec)) return false;
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return false;
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  // Assigned only after a complete read, so on failure the caller's string keeps its content.
  bytes = std::move(content);
  return true;
}

}  // namespace kvr
