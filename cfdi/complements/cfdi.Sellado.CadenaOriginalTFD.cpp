#include "cfdi/complements/cfdi.Sellado.CadenaOriginalTFD.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <pugixml.hpp>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "cfdi/model/cfdi.Main.h"
#include "cfdi/model/cfdi.Sellado.Helpers.h"
#include "cfdi/model/cfdi.XmlText.h"
#include "core/foundation/KVR.TextEncoding.h"

namespace kvr::cfdi {
namespace {

constexpr std::string_view kStampName = "tfd:TimbreFiscalDigital";

}  // namespace

std::string DecodeXmlReferences(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    // Text up to the next reference goes in at once.
    std::size_t amp = text.find('&', i);
    if (amp == std::string_view::npos) amp = text.size();
    out.append(text, i, amp - i);
    i = amp;
    if (i == text.size()) break;
    const char c = text[i];
    auto semi = text.find(';', i + 1);
    if (semi == std::string_view::npos || semi - i > 10) {
      out += c;
      ++i;
      continue;
    }
    std::string_view ref = text.substr(i + 1, semi - i - 1);
    bool done = true;
    if (ref == "amp")
      out += '&';
    else if (ref == "lt")
      out += '<';
    else if (ref == "gt")
      out += '>';
    else if (ref == "quot")
      out += '"';
    else if (ref == "apos")
      out += '\'';
    else if (ref.size() > 1 && ref[0] == '#') {
      bool hex = ref[1] == 'x' || ref[1] == 'X';
      std::string_view digits = ref.substr(hex ? 2 : 1);
      std::uint32_t cp = 0;
      bool ok = !digits.empty();
      for (char d : digits) {
        int v = -1;
        if (d >= '0' && d <= '9')
          v = d - '0';
        else if (hex && d >= 'a' && d <= 'f')
          v = d - 'a' + 10;
        else if (hex && d >= 'A' && d <= 'F')
          v = d - 'A' + 10;
        if (v < 0 || cp > 0x10FFFF) {
          ok = false;
          break;
        }
        cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(v);
      }
      if (ok && cp > 0 && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF))
        kvr::AppendUtf8(out, cp);
      else
        done = false;
    } else {
      done = false;
    }
    if (!done) {
      out += c;
      ++i;
      continue;
    }
    i = semi + 1;
  }
  return out;
}

std::string CleanOriginalString(std::string chain, bool references) {
  // One pass in place (nothing grows), equal to the steps one after another:
  // CR, LF and tab as blanks; with references, "&#x9;", "&#xA;", "&#xa;",
  // "&#xD;" and "&#xd;" as blanks too; a run of blanks next to a "|" removed,
  // any other run as one blank; then, with references, "&quot;", "&apos;",
  // "&lt;", "&gt;" and "&amp;" (names in any case) decoded, without decoding
  // what a reference yields. The steps do not meet: no reference holds a
  // blank or a "|", and none yields one.
  static constexpr std::pair<std::string_view, char> kPredefined[] = {
      {"&quot;", '"'}, {"&apos;", '\''}, {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}};
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  char* const b = chain.data();
  const char* r = b;
  const char* const end = b + chain.size();
  char* w = b;
  bool blanks = false;  // a run of blanks waits for what follows it
  auto put = [&](char c) {
    if (blanks && c != '|' && !(w > b && w[-1] == '|')) *w++ = ' ';
    blanks = false;
    *w++ = c;
  };
  auto special = [&](char c) {
    return c == ' ' || c == '\r' || c == '\n' || c == '\t' || (references && c == '&');
  };
  while (r < end) {
    const char c = *r;
    if (c == ' ' || c == '\r' || c == '\n' || c == '\t') {
      blanks = true;
      ++r;
      continue;
    }
    if (!references || c != '&') {
      // Plain text up to the next character that needs a look.
      put(*r++);
      const char* run = r;
#if defined(__SSE2__)
      // Sixteen bytes at a time while none is a blank, a line break, a tab
      // or (with references) an "&".
      {
        const __m128i blank = _mm_set1_epi8(' '), cr = _mm_set1_epi8('\r'),
                      lf = _mm_set1_epi8('\n'), tab = _mm_set1_epi8('\t'),
                      amp = _mm_set1_epi8(references ? '&' : ' ');
        for (; end - r >= 16; r += 16) {
          const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r));
          const __m128i hit = _mm_or_si128(
              _mm_or_si128(_mm_cmpeq_epi8(v, blank), _mm_cmpeq_epi8(v, cr)),
              _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, tab)),
                           _mm_cmpeq_epi8(v, amp)));
          if (const int m = _mm_movemask_epi8(hit)) {
            r += __builtin_ctz(m);
            break;
          }
        }
      }
#endif
      while (r < end && !special(*r)) ++r;
      if (w != run) std::memmove(w, run, static_cast<std::size_t>(r - run));
      w += r - run;
      continue;
    }
    if (end - r >= 5 && r[1] == '#' && r[2] == 'x' && r[4] == ';' &&
        (r[3] == '9' || r[3] == 'A' || r[3] == 'a' || r[3] == 'D' || r[3] == 'd')) {
      blanks = true;
      r += 5;
      continue;
    }
    bool decoded = false;
    for (const auto& [ref, ch] : kPredefined) {
      if (static_cast<std::size_t>(end - r) < ref.size()) continue;
      std::size_t k = 0;
      while (k < ref.size() && upper(r[k]) == upper(ref[k])) ++k;
      if (k < ref.size()) continue;
      r += ref.size();
      put(ch);
      decoded = true;
      break;
    }
    if (!decoded) put(*r++);
  }
  if (blanks && !(w > b && w[-1] == '|')) *w++ = ' ';
  chain.resize(static_cast<std::size_t>(w - b));
  return chain;
}

std::string NormalizeOriginalString(std::string chain) {
  return CleanOriginalString(std::move(chain), false);
}

// The stamps are children of Complemento named exactly so; walked on the
// DOM, without a node object per child.
template <class F>
void ForEachStamp(const kvr::xml::TXMLNode& complemento, F f) {
  for (auto c = pugi::xml_node(complemento.DOMNode()).first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && kStampName == c.name()) f(c);
}

namespace {

// One stamp 1.0: every field is required, an absent one is an empty field,
// as the stamp stylesheet writes it.
void Stamp10(std::string& result, const pugi::xml_node& stamp) {
  result.assign(1, '|');
  for (const char* n : {"version", "UUID", "FechaTimbrado", "selloCFD", "noCertificadoSAT"}) {
    result += '|';
    result += stamp.attribute(n).value();
  }
  result += "||";
}

// One stamp 1.1: each field is what XmlAttrOrNotFound finds in the stamp's
// start tag as its XML text writes it, the references resolved (the seal
// signs the attribute's value, not its escaped text). Read off the
// attributes: resolving the written text gives back the value itself.
void Stamp11(std::string& result, const pugi::xml_node& n) {
  // Names and values measured once for the seven look-ups.
  struct TRead {
    std::string_view Name, Value;
  };
  TRead small[16];
  std::vector<TRead> many;
  TRead* attributes = small;
  std::size_t count = 0;
  for (auto a = n.first_attribute(); a; a = a.next_attribute()) {
    if (count == 16) {
      many.assign(small, small + 16);
    }
    const TRead r{a.name(), a.value()};
    if (count >= 16)
      many.push_back(r);
    else
      small[count] = r;
    ++count;
  }
  if (count > 16) attributes = many.data();
  for (std::string_view name : {"Version", "UUID", "FechaTimbrado", "RfcProvCertif", "Leyenda",
                                "SelloCFD", "NoCertificadoSAT"}) {
    std::optional<std::string_view> v;
    std::string artefact;
    for (std::size_t i = 0; i < count; ++i) {
      if (kvr::xml::SameTextAsciiCI(attributes[i].Name, name)) {
        v = attributes[i].Value;
        break;
      }
      // A value ending in a blank and the name with "=" reads, in the
      // written tag, as the pattern: what follows it up to the next quote
      // is the next attribute's name (see XmlStartTagAttr).
      const std::string_view value = attributes[i].Value;
      if (value.size() >= name.size() + 2 && value.back() == '=' &&
          value[value.size() - name.size() - 2] == ' ' &&
          kvr::xml::SameTextAsciiCI(value.substr(value.size() - name.size() - 1, name.size()),
                                    name)) {
        if (i + 1 < count) {
          artefact.append(" ").append(attributes[i + 1].Name).append("=");
          v = artefact;
        }
        break;
      }
    }
    // Only Leyenda is optional; an absent required field stays as an empty
    // one, as the stamp stylesheet writes it.
    if (!v) {
      if (name != "Leyenda") result += '|';
      continue;
    }
    AddOriginalStringField(result, *v, true);
  }
  result += "||";
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The first byte c at or after p, sixteen at a time; end when none. Most
// runs are short (a value, the blanks between tags), too short for a call.
const char* NextByte(const char* p, const char* end, char c) {
#if defined(__SSE2__)
  const __m128i want = _mm_set1_epi8(c);
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if (const int m = _mm_movemask_epi8(_mm_cmpeq_epi8(v, want))) return p + __builtin_ctz(m);
  }
#endif
  while (p < end && *p != c) ++p;
  return p;
}

// The first ">", '"' or "'" at or after p, sixteen bytes at a time; end
// when there is none.
const char* NextInTag(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i gt = _mm_set1_epi8('>'), dq = _mm_set1_epi8('"'), sq = _mm_set1_epi8('\'');
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, gt),
                                     _mm_or_si128(_mm_cmpeq_epi8(v, dq), _mm_cmpeq_epi8(v, sq)));
    if (const int m = _mm_movemask_epi8(hit)) return p + __builtin_ctz(m);
  }
#endif
  while (p < end && *p != '>' && *p != '"' && *p != '\'') ++p;
  return p;
}

// The ">" that ends the start tag at p (its "<"), quoted values skipped;
// null when the text ends first. Where asked, the values' opening quotes
// are noted.
const char* TagEnd(const char* p, const char* end, std::vector<const char*>* quotes = nullptr) {
  for (++p; p < end; ++p) {
    p = NextInTag(p, end);
    if (p == end) return nullptr;
    if (*p == '>') return p;
    if (quotes) quotes->push_back(p);
    p = NextByte(p + 1, end, *p);
    if (p == end) return nullptr;
  }
  return nullptr;
}

// The element name of the start tag at p (its "<").
std::string_view TagName(const char* p, const char* gt) {
  const char* n = p + 1;
  const char* e = n;
  while (e < gt && !IsSpace(*e) && *e != '/') ++e;
  return {n, static_cast<std::size_t>(e - n)};
}

// Where a receipt's stamps stand in its text, found without parsing the
// receipt: a scan of its tags (names and nesting, quoted values skipped)
// down to the children of the root's first Complemento. What the scan does
// not follow (a document type, a Complemento of another prefix or with
// declarations, another encoding) leaves it not Known, and the caller loads
// the whole receipt instead.
struct TStampScan {
  bool Known = false;
  std::string_view Root;                 // the root's start tag, "<" to ">"
  std::vector<const char*> RootQuotes;   // the opening quotes of its values
  std::vector<std::string_view> Stamps;  // start tags of the stamps
};

// Whether the start tag at p names the element `name`.
bool TagNamed(const char* p, const char* gt, std::string_view name) {
  if (static_cast<std::size_t>(gt - p) <= name.size() ||
      std::memcmp(p + 1, name.data(), name.size()) != 0)
    return false;
  const char after = p[1 + name.size()];
  return IsSpace(after) || after == '/' || after == '>';
}

TStampScan ScanStamps(std::string_view text) {
  TStampScan scan;
  const char* p = text.data();
  const char* const end = p + text.size();
  if (text.size() >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
  while (p < end && IsSpace(*p)) ++p;
  // Other encodings are told by the first bytes ("<" and a zero byte).
  if (end - p < 2 || p[0] != '<' || p[1] == 0) return scan;
  int depth = 0;  // elements open
  bool inComplemento = false, complementoSeen = false;
  std::string_view rootPrefix;
  while ((p = NextByte(p, end, '<')) < end) {
    if (end - p < 2) return scan;
    if (p[1] == '?') {
      const char* q =
          static_cast<const char*>(memmem(p, static_cast<std::size_t>(end - p), "?>", 2));
      if (!q) return scan;
      // The declaration may name an encoding: only UTF-8 is read as it stands.
      if (scan.Root.empty()) {
        const std::string_view decl(p, static_cast<std::size_t>(q - p));
        if (auto at = decl.find("encoding"); at != std::string_view::npos) {
          auto v = XmlAttrView("encoding", decl);
          if (!v || !kvr::xml::SameTextAsciiCI(*v, "UTF-8") ||
              decl.find("encoding", at + 1) != std::string_view::npos)
            return scan;
        }
      }
      p = q + 2;
      continue;
    }
    if (p[1] == '!') {
      // Comments and CDATA sections are skipped as the parse skips them;
      // a document type is not followed.
      std::string_view close;
      if (end - p >= 4 && std::memcmp(p, "<!--", 4) == 0)
        close = "-->";
      else if (end - p >= 9 && std::memcmp(p, "<![CDATA[", 9) == 0)
        close = "]]>";
      else
        return scan;
      const char* q = static_cast<const char*>(
          memmem(p + 2, static_cast<std::size_t>(end - p - 2), close.data(), close.size()));
      if (!q) return scan;
      p = q + close.size();
      continue;
    }
    if (p[1] == '/') {
      // The Complemento or the root closes: every stamp has been met.
      if (depth == 1 || (inComplemento && depth == 2)) {
        scan.Known = true;
        return scan;
      }
      --depth;
      ++p;
      continue;
    }
    const int level = depth + 1;
    const char* gt = TagEnd(p, end, level == 1 ? &scan.RootQuotes : nullptr);
    if (!gt) return scan;
    const bool selfClosed = gt[-1] == '/';
    // Names matter only down to the Complemento's children.
    if (level == 1) {
      scan.Root = std::string_view(p, static_cast<std::size_t>(gt + 1 - p));
      const std::string_view name = TagName(p, gt);
      rootPrefix = name.substr(0, name.size() - kvr::xml::LocalNameOf(name).size());
      if (selfClosed) {
        scan.Known = true;
        return scan;
      }
    } else if (level == 2 && !complementoSeen) {
      const std::string_view name = TagName(p, gt);
      if (kvr::xml::LocalNameOf(name) == "Complemento") {
        // Bound by its namespace; followed only where its prefix says it.
        if (name.substr(0, name.size() - 11) != rootPrefix ||
            std::string_view(p, static_cast<std::size_t>(gt - p)).find("xmlns") !=
                std::string_view::npos)
          return scan;
        complementoSeen = true;
        inComplemento = !selfClosed;
        if (selfClosed) {
          scan.Known = true;
          return scan;
        }
      }
    } else if (level == 3 && inComplemento && TagNamed(p, gt, kStampName)) {
      scan.Stamps.emplace_back(p, static_cast<std::size_t>(gt + 1 - p));
    }
    if (!selfClosed) ++depth;
    p = gt + 1;
  }
  return scan;
}

// Whether the root's start tag is the receipt binding's: the name
// Comprobante, its prefix declared there with the namespace. None when the
// declaration needs decoding. Attributes are found from their values'
// opening quotes: a blank, the name, "=" (blanks around it), the quote.
std::optional<bool> RootInNamespace(const TStampScan& scan, std::string_view ns) {
  const std::string_view root = scan.Root;
  const std::string_view name = TagName(root.data(), root.data() + root.size() - 1);
  if (kvr::xml::LocalNameOf(name) != "Comprobante") return false;
  const std::string_view prefix = name.substr(0, name.size() - 11);
  std::string attribute = "xmlns";
  if (!prefix.empty()) attribute.append(":").append(prefix.substr(0, prefix.size() - 1));
  const char* const begin = root.data();
  const char* const end = begin + root.size();
  for (const char* q : scan.RootQuotes) {
    const char* b = q - 1;
    while (b > begin && IsSpace(*b)) --b;
    if (*b != '=') continue;
    --b;
    while (b > begin && IsSpace(*b)) --b;
    const char* const nameEnd = b + 1;
    if (static_cast<std::size_t>(nameEnd - begin) <= attribute.size() ||
        std::memcmp(nameEnd - attribute.size(), attribute.data(), attribute.size()) != 0 ||
        !IsSpace(nameEnd[-1 - static_cast<std::ptrdiff_t>(attribute.size())]))
      continue;
    const char* close = NextByte(q + 1, end, *q);
    const std::string_view v(q + 1, static_cast<std::size_t>(close - q - 1));
    if (v.find('&') != std::string_view::npos) return std::nullopt;
    return v == ns;
  }
  return false;
}

// A stamp's start tag parsed on its own, as the whole receipt's parse
// reads it; none when it does not parse or repeats an attribute (then the
// receipt would not load).
bool ParseStamp(pugi::xml_document& doc, std::string& buffer, std::string_view tag,
                bool normalized) {
  buffer = normalized ? TCfdi33::NormalizeXML(tag) : std::string(tag);
  if (buffer.size() < 2 || buffer[buffer.size() - 2] != '/')
    buffer.insert(buffer.size() - 1, 1, '/');
  const unsigned flags = normalized ? pugi::parse_cdata | pugi::parse_escapes : pugi::parse_default;
  if (!doc.load_buffer_inplace(buffer.data(), buffer.size(), flags, pugi::encoding_utf8))
    return false;
  auto stamp = doc.document_element();
  if (!stamp) return false;
  // A stamp has a dozen attributes at most: pairs; a sorted copy past that.
  const char* few[16];
  std::size_t count = 0;
  std::vector<std::string_view> many;
  for (auto a = stamp.first_attribute(); a; a = a.next_attribute()) {
    if (count < 16) few[count] = a.name();
    if (count >= 16) many.emplace_back(a.name());
    ++count;
  }
  if (count <= 16) {
    for (std::size_t i = 1; i < count; ++i)
      for (std::size_t j = 0; j < i; ++j)
        if (few[i][0] == few[j][0] && std::strcmp(few[i], few[j]) == 0) return false;
    return true;
  }
  many.insert(many.end(), few, few + 16);
  std::sort(many.begin(), many.end());
  return std::adjacent_find(many.begin(), many.end()) == many.end();
}

// The followed scan's stamps strung one after another after `result`;
// none when one of them would stop the receipt's load.
template <class F>
std::optional<std::string> StringStamps(const TStampScan& scan, bool normalized,
                                        std::string result, F stamp) {
  std::string buffer;
  for (auto tag : scan.Stamps) {
    pugi::xml_document doc;
    if (!ParseStamp(doc, buffer, tag, normalized)) return std::nullopt;
    stamp(result, doc.document_element());
  }
  return NormalizeOriginalString(std::move(result));
}

}  // namespace

std::string CadenaOriginalTFD10(const cfdv22_32_DataBinding::IXMLComprobante& Comprobante) {
  std::string result;
  try {
    auto complemento = Comprobante->Complemento();
    // The last stamp wins.
    ForEachStamp(*complemento, [&](const pugi::xml_node& stamp) { Stamp10(result, stamp); });
  } catch (const std::exception&) {
  }
  return NormalizeOriginalString(std::move(result));
}

std::string CadenaOriginalTFD11(const cfdv33_DataBinding::IXMLComprobante& Comprobante) {
  std::string result = "|";
  try {
    auto complemento = Comprobante->Complemento();
    ForEachStamp(*complemento, [&](const pugi::xml_node& n) { Stamp11(result, n); });
  } catch (const std::exception&) {
  }
  return NormalizeOriginalString(std::move(result));
}

std::string CadenaOriginalTFD10OfText(const std::string& xml) {
  const auto loaded = [&] {
    TCfdi32 cfdi;
    cfdi.LoadFromString(xml);
    return CadenaOriginalTFD10(cfdi.CFDPriv);
  };
  const std::string ver = CfdiVersionOf(xml);
  if (ver == kNotFound) return {};
  const bool normalized = ver == "3.2" || ver == "3.3";
  // An unprefixed receipt is given its prefix before parsing: loaded.
  if (normalized && xml.find("cfdi:Comprobante") == std::string::npos) return loaded();
  std::string_view ns;
  if (ver == "2.0" || ver == "2.2")
    ns = cfdv22_32_DataBinding::TargetNamespace22;
  else if (ver == "3.0" || ver == "3.2")
    ns = cfdv22_32_DataBinding::TargetNamespace32;
  else
    return {};
  const TStampScan scan = ScanStamps(xml);
  if (!scan.Known || scan.Root.empty()) return loaded();
  const auto bound = RootInNamespace(scan, ns);
  if (!bound) return loaded();
  if (!*bound) return {};
  return StringStamps(scan, normalized, {}, Stamp10).value_or("");
}

std::string CadenaOriginalTFD11OfText(const std::string& xml) {
  const auto loaded = [&] {
    TCfdi33 cfdi;
    cfdi.LoadFromString(xml);
    return CadenaOriginalTFD11(cfdi.CFDPriv);
  };
  if (xml.empty()) return "|";
  // The version as the loader reads it: off the root's cut of the text
  // without line breaks (they change no marker and no ">").
  std::string_view h = XmlBetweenView("<cfdi:Comprobante", ">", xml);
  if (h.empty()) h = XmlBetweenView("<Comprobante", ">", xml);
  if (h.empty() && xml.size() >= 999'999) return loaded();
  const bool plain =
      !std::memchr(h.data(), '\n', h.size()) && !std::memchr(h.data(), '\r', h.size()) &&
      !std::memchr(h.data(), '\t', h.size()) && !std::memchr(h.data(), '&', h.size());
  if ((plain ? XmlAttrOrNotFound("Version", h)
             : XmlAttrOrNotFound("Version", TCfdi33::NormalizeXML(h))) != "3.3")
    return "|";
  const TStampScan scan = ScanStamps(xml);
  if (!scan.Known || scan.Root.empty()) return loaded();
  const auto bound = RootInNamespace(scan, cfdv33_DataBinding::TargetNamespace);
  if (!bound) return loaded();
  if (!*bound) return "|";
  return StringStamps(scan, true, "|", Stamp11).value_or("|");
}

}  // namespace kvr::cfdi
