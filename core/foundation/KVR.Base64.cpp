/*
 * Encodes and decodes Base64 with OpenSSL's block functions and builds the file and text helpers
 * on top. Both directions work in slices whose size fits an int, adding up the bytes written. The
 * decoder first strips blanks and checks alphabet, length and padding itself, so OpenSSL receives
 * only whole groups of four, and afterwards it cuts off the bytes that stand for padding.
 */
#include "core/foundation/KVR.Base64.h"

#include <openssl/evp.h>

#include <algorithm>
#include <fstream>

#include "core/foundation/KVR.AnsiText.h"

namespace kvr {
namespace {

bool IsBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

}  // namespace

std::string EncodeBase64(std::string_view bytes) {
  // Every started group of three bytes takes four characters: 4 bytes make 2 groups and 8
  // characters.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  if (bytes.empty()) return out;
  // EVP_EncodeBlock takes an int length: encode in slices that fit.
  constexpr std::size_t kSlice = 3 * (1 << 28);
  std::size_t written = 0;
  // The slice is a multiple of three, so padding can arise only in the last one and the pieces
  // join without a seam.
  for (std::size_t done = 0; done < bytes.size(); done += kSlice) {
    const std::size_t n = std::min(kSlice, bytes.size() - done);
    written += static_cast<std::size_t>(EVP_EncodeBlock(
        reinterpret_cast<unsigned char*>(out.data() + written),
        reinterpret_cast<const unsigned char*>(bytes.data() + done), static_cast<int>(n)));
  }
  out.resize(written);
  return out;
}

std::string EncodeBase64Ansi(std::string_view bytes, std::size_t count) {
  // substr clamps `count` to the length, so a count past the end encodes all the bytes; no bytes
  // give the empty text.
  const std::string line = EncodeBase64(bytes.substr(0, count));
  std::string out;
  out.reserve(line.size() + line.size() / 38 + 2);
  for (std::size_t i = 0; i < line.size(); i += 76) {
    if (i > 0) out += "\r\n";
    out.append(line, i, 76);
  }
  return out;
}

std::string DecodeBase64(std::string_view base64) {
  std::string clean;
  clean.reserve(base64.size());
  for (char c : base64) {
    if (c == '\r' || c == '\n' || c == ' ' || c == '\t') continue;
    // "=" is let through here wherever it stands; its position is checked once the blanks are
    // gone.
    if (!IsBase64Char(c) && c != '=')
      throw EKVRBase64Error("Texto Base64 no válido: caracter no permitido");
    clean += c;
  }
  if (clean.size() % 4 != 0) throw EKVRBase64Error("Texto Base64 no válido: longitud incompleta");
  std::size_t padding = 0;
  // The length is a non-zero multiple of four at this point, so looking at the second-last
  // character stays in range.
  if (!clean.empty() && clean.back() == '=') padding = clean[clean.size() - 2] == '=' ? 2 : 1;
  const std::size_t firstPad = clean.find('=');
  // The first "=" must open the final padding. "Zg==Zg==" has padding 2 and length 8, so it is
  // expected at 6 but found at 2, and the text is refused.
  if (firstPad != std::string::npos && firstPad != clean.size() - padding)
    throw EKVRBase64Error("Texto Base64 no válido: relleno fuera de lugar");
  std::string bytes(clean.size() / 4 * 3, '\0');
  constexpr std::size_t kSlice = 4 * (1 << 28);
  std::size_t written = 0;
  for (std::size_t done = 0; done < clean.size(); done += kSlice) {
    const std::size_t n = std::min(kSlice, clean.size() - done);
    const int r = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data() + written),
                                  reinterpret_cast<const unsigned char*>(clean.data() + done),
                                  static_cast<int>(n));
    if (r < 0) throw EKVRBase64Error("Texto Base64 no válido");
    written += static_cast<std::size_t>(r);
  }
  // EVP_DecodeBlock counts three bytes for each group, padded or not: "Zg==" yields 3, and taking
  // off the padding of 2 leaves "f".
  bytes.resize(written - padding);
  return bytes;
}

std::string FileToBase64(const std::string& fileName) {
  std::string bytes;
  // An unreadable file and an empty one both give the empty text, so the caller cannot tell them
  // apart by the result.
  if (!ReadFileBytes(fileName, bytes)) return {};
  return EncodeBase64(bytes);
}

void Base64ToFile(std::string_view base64, const std::string& fileName) {
  // Decoding comes before the open, because opening with trunc would already have emptied an
  // existing file when a bad text throws.
  const std::string bytes = DecodeBase64(base64);
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("No se puede escribir el archivo " + fileName);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the last buffered bytes, so a write that fails only then is still seen by the
  // check below.
  out.close();
  if (!out) throw std::runtime_error("No se puede escribir el archivo " + fileName);
}

std::string AnsiTextToBase64(std::string_view text) { return EncodeBase64(Utf8ToAnsi(text)); }

std::string Utf8TextToBase64(std::string_view text) { return EncodeBase64(text); }

std::string Base64ToAnsiText(std::string_view base64) { return AnsiToUtf8(DecodeBase64(base64)); }

}  // namespace kvr
