// Base64 (RFC 4648, standard alphabet and padding) of bytes, files and texts.
// Single-byte ("ANSI") texts go through the system code page, Windows-1252.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kvr {

// A Base64 text that does not decode.
class EKVRBase64Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Base64 of the first `count` bytes, broken into lines of 76 characters with
// CR LF between them (no line break after the last line).
std::string EncodeBase64Ansi(std::string_view bytes, std::size_t count);

// Base64 of the bytes in one line.
std::string EncodeBase64(std::string_view bytes);
// The bytes of a Base64 text; line breaks and blanks are skipped. A text with
// any other character outside the alphabet, or cut short: EKVRBase64Error.
std::string DecodeBase64(std::string_view base64);

// Base64 of the whole file in one line; the empty text when the file does not
// exist (or cannot be read).
std::string FileToBase64(const std::string& fileName);
// Decodes the text and writes the bytes to the file, creating or replacing
// it. A text that does not decode leaves the file untouched
// (EKVRBase64Error); a file that cannot be written: std::runtime_error.
void Base64ToFile(std::string_view base64, const std::string& fileName);

// Base64 of the text's single-byte (Windows-1252) bytes, in one line.
std::string AnsiTextToBase64(std::string_view text);
// Base64 of the text's UTF-8 bytes, in one line.
std::string Utf8TextToBase64(std::string_view text);
// The decoded bytes read as single-byte (Windows-1252) text.
std::string Base64ToAnsiText(std::string_view base64);

}  // namespace kvr
