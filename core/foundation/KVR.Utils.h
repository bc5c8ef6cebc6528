// String, date and file helpers: dates for SQL and file names, fixed-width
// fields for export files, uploaded text files of unknown encoding, file
// sizes, streams and the server's directories. They keep no state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/foundation/KVR.DateTime.h"

namespace kvr {

class TKVRStream;

// The status texts that the session, the kit and the business steps return:
// "OK", or "OK" followed by what the step hands back ("OK Id:…"); any other
// text is the error to show.
inline bool IsOk(std::string_view status) { return status.substr(0, 2) == "OK"; }

// The number of characters of UTF-8 text: the bytes that begin one (every
// byte but 10xxxxxx), whether or not the rest of the letter follows.
inline std::size_t Utf8Length(std::string_view text) {
  std::size_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// A date or time part as two digits at least: 5 -> "05", 12 -> "12",
// 2021 -> "2021".
std::string TwoDigits(int value);

// The value's own calendar parts, zero-padded; a year of more than four
// digits keeps its last four.
std::string DateToYYYYMMDD(const TKVRDateTime& value);   // 20210305
std::string DateToDMY(const TKVRDateTime& value);        // 05/03/2021
std::string DateToMDY(const TKVRDateTime& value);        // 03/05/2021
std::string DateToYMD(const TKVRDateTime& value);        // 2021/03/05
std::string DateToDMYPadded(const TKVRDateTime& value);  // as DateToDMY
std::string DateToYMDPadded(
    const TKVRDateTime& value);                       // as DateToYMD; the "*date*" macro of forms
std::string TimeToHHMMSS(const TKVRDateTime& value);  // 07:08:09, 24-hour clock

// A number as the texts exchanged with other systems write it, whatever the
// host's settings: the shortest decimal text with a point, no thousands
// separator and no exponent, at most 15 significant digits ("0", "16",
// "2.5", "-0.125"); not-a-number and infinities give "0".
std::string NumberToText(double value);

// The last `width` characters of ten "0" followed by the text (characters,
// not bytes, of UTF-8 text).
std::string PadLeftZeros(std::string_view text, int width);
// The first `width` characters of the text followed by 45 blanks.
std::string PadRightSpaces(std::string_view text, int width);

// The file's lines read as UTF-8 (byte-order mark skipped); when the file is
// not UTF-8, as Windows-1252; when it holds bytes that code page leaves
// undefined, as ASCII ("?" for bytes above 127). Each line followed by CR LF;
// the empty text when the file cannot be read.
std::string LoadTextFileAnyEncoding(const std::string& fileName);

// The text of a file whose byte-order mark (UTF-8, UTF-16 LE or BE) selects
// its encoding, otherwise read as Windows-1252; lines as written. The empty
// text when the file cannot be read.
std::string LoadTextFileByBom(const std::string& fileName);

// Size in bytes / 1024, truncated; at least 1 for a file that is not empty;
// 0 for an empty file or one that cannot be opened.
std::int64_t FileSizeKB(const std::string& fileName);

// Reads as many bytes as the stream's size from its current position, as
// ASCII ("?" for bytes above 127) into `text`; false (text untouched) when
// fewer bytes can be read.
bool StreamToAsciiText(TKVRStream& stream, std::string& text);

// "$TMPDIR/", or "/tmp/" when TMPDIR is unset or empty.
std::string DefaultTempDirectory();

// Path parts with "/" as the separator: the folder with its trailing "/"
// (empty when there is none) and the name after the last "/".
std::string ExtractFilePath(std::string_view fileName);
std::string ExtractFileName(std::string_view fileName);
// A stored or uploaded file name that names no folder of its own: not
// empty, no "/", "\\" or ":", no "..", no control character.
bool IsPlainFileName(std::string_view name);
std::string IncludeTrailingPathDelimiter(std::string_view directory);  // "" stays ""

}  // namespace kvr
