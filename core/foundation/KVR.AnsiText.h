// The single-byte (ANSI) code page of the system, Windows-1252, and line
// handling shared by the text-file readers. Text inside the program is UTF-8;
// these conversions happen where a file, a stored value or a peer needs bytes.
#pragma once

#include <string>
#include <string_view>

namespace kvr {

// UTF-8 text to Windows-1252 bytes. A character the code page cannot hold
// (and any byte that is not valid UTF-8) becomes "?"; `lossless`, when given,
// tells whether that happened.
std::string Utf8ToAnsi(std::string_view text, bool* lossless = nullptr);

// Windows-1252 bytes to UTF-8 text. The five byte values the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) come out as the control character
// of the same number, as the platform's own conversion does; `defined`, when
// given, tells whether every byte was a defined character.
std::string AnsiToUtf8(std::string_view bytes, bool* defined = nullptr);

// Bytes read as ASCII: every byte above 127 becomes "?".
std::string BytesToAscii(std::string_view bytes);

// True when `bytes` is well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);

// Well-formed UTF-8; every ill-formed sequence becomes U+FFFD.
std::string SanitizeUtf8(std::string_view bytes);

// The lines of a text (CR LF, LF or CR end a line), each followed by CR LF;
// a text without characters gives the empty text.
std::string NormalizeLinesCrLf(std::string_view text);

// Whole content of a file; false when it cannot be opened or read.
bool ReadFileBytes(const std::string& fileName, std::string& bytes);

}  // namespace kvr
