#include "cfdi/complements/cfdi.Sellado.CadenaOriginalTFD.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <pugixml.hpp>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "cfdi/model/cfdi.Sellado.Helpers.h"
#include "cfdi/model/cfdi.XmlText.h"
#include "core/KVR.TextEncoding.h"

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

std::string CadenaOriginalTFD10(const cfdv22_32_DataBinding::IXMLComprobante& Comprobante) {
  std::string result;
  try {
    auto complemento = Comprobante->Complemento();
    ForEachStamp(*complemento, [&](const pugi::xml_node& stamp) {
      // Every field is required: an absent one is an empty field, as the
      // stamp stylesheet writes it. The last stamp wins.
      result.assign(1, '|');
      for (const char* n : {"version", "UUID", "FechaTimbrado", "selloCFD", "noCertificadoSAT"}) {
        result += '|';
        result += stamp.attribute(n).value();
      }
      result += "||";
    });
  } catch (const std::exception&) {
  }
  return NormalizeOriginalString(std::move(result));
}

std::string CadenaOriginalTFD11(const cfdv33_DataBinding::IXMLComprobante& Comprobante) {
  std::string result = "|";
  try {
    auto complemento = Comprobante->Complemento();
    ForEachStamp(*complemento, [&](const pugi::xml_node& n) {
      // The start tag alone: attributes of nested elements are not the stamp's.
      const kvr::xml::TXMLNode stamp(Comprobante->OwnerDocument(), n.internal_object());
      for (std::string_view name : {"Version", "UUID", "FechaTimbrado", "RfcProvCertif",
                                    "Leyenda", "SelloCFD", "NoCertificadoSAT"}) {
        auto v = XmlStartTagAttr(stamp, name);
        // Only Leyenda is optional; an absent required field stays as an
        // empty one, as the stamp stylesheet writes it.
        if (!v) {
          if (name != "Leyenda") result += '|';
          continue;
        }
        // The seal signs the attribute's value, not its escaped text.
        AddOriginalStringField(result, DecodeXmlReferences(*v), true);
      }
      result += "||";
    });
  } catch (const std::exception&) {
  }
  return NormalizeOriginalString(std::move(result));
}

}  // namespace kvr::cfdi
