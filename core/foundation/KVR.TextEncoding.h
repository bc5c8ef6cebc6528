#pragma once
// The one home of the text encodings the system writes: HTML, XML text and
// attribute values, the text of spreadsheet (xlsx) parts, JSON through
// nlohmann-json and RFC 3986 percent-encoding. A deliberate variant is a
// named mode here; the original strings of the CFDI keep the bytes of the
// serializer they reproduce (the Text and Attribute modes write those bytes).
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kvr {

// A code point (up to U+10FFFF) appended as UTF-8.
void AppendUtf8(std::string& out, std::uint32_t cp);

// HTML text and attribute values (one form serves both): & < > " ' as
// entities; NUL, never legal in HTML, is dropped.
std::string HtmlEscape(std::string_view text);

enum class TXmlMode {
  // Element content as the XML DOM serializer writes it: & < > escaped, CR
  // as "&#xD;" (a parser would read it as LF), other control characters but
  // tab and LF as character references ("&#x1;").
  Text,
  // An attribute value between double quotes, as the serializer writes it:
  // as Text, and " tab LF as "&quot;" "&#x9;" "&#xA;" so that attribute-value
  // normalisation gives them back.
  Attribute,
  // Text and attribute values of a spreadsheet part: & < > " escaped, tab,
  // LF and CR as they are, other control characters in the format's own
  // "_xHHHH_" (XML 1.0 cannot carry them), an underscore that would read as
  // the start of such an escape as "_x005F_", and bytes that are not UTF-8
  // replaced (U+FFFD), so a stray single-byte text cannot spoil the part.
  Xlsx,
};
std::string XmlEscape(std::string_view text, TXmlMode mode);
// The same appended to `out`; the Text and Attribute modes copy the runs
// that need no escape in one go (the CFDI original strings escape every
// value they read, so this is their hot path).
void AppendXmlEscaped(std::string& out, std::string_view text, TXmlMode mode);

// Well-formed UTF-8 of characters XML may carry: each ill-formed sequence,
// surrogate, U+FFFE and U+FFFF becomes U+FFFD.
std::string Utf8ForXml(std::string_view text);

// Spreadsheet text read back: every "_xHHHH_" escape decoded ("_x005F_"
// gives the underscore).
std::string XlsxUnescape(std::string_view text);

enum class TJsonMode {
  Utf8,   // non-ASCII characters as they are (bodies, attribute values)
  Ascii,  // non-ASCII characters as \u escapes (HTTP header values)
};
// A JSON string literal of the text, quotes included; bytes that are not
// UTF-8 are replaced (U+FFFD) rather than refused.
std::string JsonQuote(std::string_view text, TJsonMode mode = TJsonMode::Utf8);

// RFC 3986 percent-encoding: unreserved characters (letters, digits,
// "-._~") as they are, every other byte as %HH (upper-case hex). Fits a URI
// component and the RFC 5987 value of a Content-Disposition file name.
std::string PercentEncode(std::string_view text);

// A part as a browser's encodeURIComponent writes it, decoded; nullopt for a
// malformed escape or a character encodeURIComponent would have escaped.
std::optional<std::string> PercentDecodeComponent(std::string_view text);

}  // namespace kvr

// A JSON document as text; invalid UTF-8 bytes in its strings are replaced
// (U+FFFD) rather than refused.
std::string KVRJSONDump(const nlohmann::json& AValue);
std::string KVRJSONDump(const nlohmann::ordered_json& AValue);
