/*
 * Turns text into the escaped forms of HTML, XML, spreadsheet parts, JSON and URIs, and reads the
 * spreadsheet and percent forms back. The escapers work byte by byte, which suits UTF-8 because no
 * byte of a multi-byte character can equal an ASCII markup character. XmlEscape and
 * AppendXmlEscaped split the modes: the spreadsheet form is written in XmlEscape, the other two in
 * AppendXmlEscaped, and each hands the rest to the other, so a new mode must end in one of them.
 * XlsxEscapeAt serves both the writer and the reader of spreadsheet text, so the two agree on what
 * counts as an escape.
 */
#include "core/foundation/KVR.TextEncoding.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kvr {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Takes hex digits of either case; callers must test for -1 before they combine digits.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "_xHHHH_" at text[i]: its code unit, or -1.
long XlsxEscapeAt(std::string_view text, std::size_t i) {
  // The length test comes first, so the reads up to i + 6 stay inside the text and XlsxUnescape
  // may ask at the very end of it.
  if (i + 7 > text.size() || text[i] != '_' || text[i + 1] != 'x' || text[i + 6] != '_') return -1;
  long v = 0;
  for (std::size_t k = i + 2; k < i + 6; ++k) {
    const int h = HexValue(text[k]);
    if (h < 0) return -1;
    v = v * 16 + h;
  }
  return v;
}

// Writes no leading zero, to match the serializer's bytes: 0x1F gives "&#x1F;" but 9 gives
// "&#x9;".
void AppendCharReference(std::string& out, unsigned char c) {
  out += "&#x";
  if (c >= 16) out += kHex[c >> 4];
  out += kHex[c & 15];
  out += ';';
}

}  // namespace

// The range picks the length, and each continuation byte carries six bits: U+20AC gives E2 82 AC.
// The value is not checked here, so surrogates have to be replaced by the caller, as XlsxUnescape
// does.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      case '\0':
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string Utf8ForXml(std::string_view s) {
  std::string o;
  o.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // ASCII passes as it is, control characters included; XmlEscape needs to see them afterwards
    // to write them as "_xHHHH_".
    if (c < 0x80) {
      o += static_cast<char>(c);
      continue;
    }
    // The lead byte's top bits give the length: 110 is 2, 1110 is 3, 11110 is 4. Zero marks a
    // stray continuation byte or an impossible lead.
    const std::size_t n = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    bool ok = n != 0 && i + n <= s.size();
    std::uint32_t cp = n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; ok && k < n; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + k]);
      ok = (d >> 6) == 2;
      cp = cp << 6 | (d & 0x3F);
    }
    // Smallest code point that needs n bytes, which refuses overlong forms: C0 80 decodes to 0,
    // below 0x80.
    static const std::uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    ok = ok && cp >= minimum[n] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF) &&
         cp != 0xFFFE && cp != 0xFFFF;
    if (!ok) {
      // Only the lead byte is consumed, so the bytes after it are judged anew. A valid letter
      // behind a broken lead survives, and a refused three-byte sequence gives three U+FFFD.
      o += "\xEF\xBF\xBD";
      continue;
    }
    o.append(s, i, n);
    i += n - 1;
  }
  return o;
}

void AppendXmlEscaped(std::string& out, std::string_view text, TXmlMode mode) {
  // XmlEscape handles this mode itself and does not come back here, so the two cannot call each
  // other endlessly.
  if (mode == TXmlMode::Xlsx) {
    out += XmlEscape(text, mode);
    return;
  }
  const bool attribute = mode == TXmlMode::Attribute;
  // Whether the serializer escapes the byte (see the modes).
  auto escaped = [attribute](unsigned char c) {
    if (c >= 0x20) return c == '&' || c == '<' || c == '>' || (attribute && c == '"');
    return attribute || (c != '\n' && c != '\t');
  };
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char* run = p;
#if defined(__SSE2__)
    // Sixteen bytes at a time while none needs a look: no control
    // character, "&", "<", ">" or (in an attribute) '"'.
    {
      const __m128i low = _mm_set1_epi8(0x1F), amp = _mm_set1_epi8('&'),
                    lt = _mm_set1_epi8('<'), gt = _mm_set1_epi8('>'),
                    quote = _mm_set1_epi8(attribute ? '"' : '&');
      // A block is loaded only while 16 bytes remain, so nothing past the end is read; the loop
      // below takes the tail.
      for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // The unsigned maximum with 0x1F equals 0x1F only for bytes 0 to 0x1F; a signed comparison
        // would also catch the bytes of UTF-8 letters. Tab and LF stop the scan in Text mode too,
        // and the byte loop then steps over them.
        const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(v, low), low);
        const __m128i markup =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, amp), _mm_cmpeq_epi8(v, lt)),
                         _mm_or_si128(_mm_cmpeq_epi8(v, gt), _mm_cmpeq_epi8(v, quote)));
        if (_mm_movemask_epi8(_mm_or_si128(control, markup))) break;
      }
    }
#endif
    while (p < end && !escaped(static_cast<unsigned char>(*p))) ++p;
    out.append(run, static_cast<std::size_t>(p - run));
    if (p == end) break;
    // Consuming the byte here guarantees progress; only control characters reach the default case.
    switch (const unsigned char c = static_cast<unsigned char>(*p++)) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        AppendCharReference(out, c);
    }
  }
}

std::string XmlEscape(std::string_view raw, TXmlMode mode) {
  std::string out;
  if (mode != TXmlMode::Xlsx) {
    out.reserve(raw.size() + 8);
    AppendXmlEscaped(out, raw, mode);
    return out;
  }
  // Repaired first, so that everything copied below is well-formed.
  const std::string text = Utf8ForXml(raw);
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '&':
        out += "&amp;";
        continue;
      case '<':
        out += "&lt;";
        continue;
      case '>':
        out += "&gt;";
        continue;
      case '"':
        out += "&quot;";
        continue;
      case '_':
        // Only an underscore that starts a complete escape is rewritten: "_x0041_" becomes
        // "_x005F_x0041_", while "a_b" stays.
        out += XlsxEscapeAt(text, i) >= 0 ? "_x005F_" : "_";
        continue;
      default:
        break;
    }
    if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') {
      out += static_cast<char>(c);
    } else {
      out += "_x00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
      out += '_';
    }
  }
  return out;
}

std::string XlsxUnescape(std::string_view text) {
  if (text.find("_x") == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const long v = XlsxEscapeAt(text, i);
    if (v < 0) {
      out += text[i];
      continue;
    }
    // Six steps reach the closing underscore and the loop's own increment passes it, so decoded
    // text is not scanned again: "_x005F_x0041_" gives "_x0041_", not "A".
    i += 6;
    std::uint32_t cp = static_cast<std::uint32_t>(v);
    if (cp >= 0xD800 && cp < 0xDC00) {
      // A pair of escapes for a character past U+FFFF.
      const long lo = XlsxEscapeAt(text, i + 1);
      if (lo >= 0xDC00 && lo < 0xE000) {
        // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = U+1F600.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<std::uint32_t>(lo) - 0xDC00);
        i += 7;
      }
    }
    // A half left without its partner has no UTF-8 form.
    if (cp >= 0xD800 && cp < 0xE000) cp = 0xFFFD;
    AppendUtf8(out, cp);
  }
  return out;
}

std::string JsonQuote(std::string_view text, TJsonMode mode) {
  // The replace handler matters: the library's default throws on invalid UTF-8.
  return nlohmann::json(std::string(text))
      .dump(-1, ' ', mode == TJsonMode::Ascii, nlohmann::json::error_handler_t::replace);
}

std::string PercentEncode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // The unsigned type keeps the shift below in range for bytes above 127.
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::optional<std::string> PercentDecodeComponent(std::string_view s) {
  static constexpr std::string_view kPlain = "-_.!~*'()";
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '%') {
      // Both digits must exist before they are read; "%2" at the end is refused.
      const int hi = i + 2 < s.size() ? HexValue(s[i + 1]) : -1,
                lo = hi < 0 ? -1 : HexValue(s[i + 2]);
      if (lo < 0) return std::nullopt;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               kPlain.find(c) != std::string_view::npos) {
      out += c;
    } else {
      // A raw blank, "+" or non-ASCII byte ends here; "+" is not taken for a blank.
      return std::nullopt;
    }
  }
  return out;
}

}  // namespace kvr

std::string KVRJSONDump(const nlohmann::json& AValue) {
  return AValue.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// This type keeps the keys in insertion order, whereas nlohmann::json sorts them.
std::string KVRJSONDump(const nlohmann::ordered_json& AValue) {
  return AValue.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
