#include "cfdi/model/cfdi.XmlText.h"

#include "core/foundation/KVR.TextEncoding.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <pugixml.hpp>
#include <vector>

namespace kvr::cfdi {
namespace {

constexpr std::size_t kPairSpan = 99'999'999;
constexpr std::size_t kRestSpan = 9'999'999;
constexpr std::size_t kBetweenSpan = 999'999;

// 1-based position of `what` in `text`, 0 when absent; an empty marker is
// never found.
std::size_t Pos(std::string_view what, std::string_view text) {
  if (what.empty()) return 0;
  auto p = text.find(what);
  return p == std::string_view::npos ? 0 : p + 1;
}

// Characters of `text` from 1-based `index`, at most `count` of them.
std::string_view Copy(std::string_view text, std::size_t index, std::size_t count) {
  if (index < 1) index = 1;
  if (index > text.size()) return {};
  return text.substr(index - 1, count);
}

}  // namespace

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  if (from.empty()) return std::string(text);
  out.reserve(text.size());
  std::size_t pos = 0;
  for (std::size_t hit; (hit = text.find(from, pos)) != std::string_view::npos;
       pos = hit + from.size()) {
    out.append(text.substr(pos, hit - pos));
    out.append(to);
  }
  out.append(text.substr(pos));
  return out;
}

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

int XmlCountPairs(std::string_view startMarker, std::string_view endMarker, std::string_view text) {
  int count = 0;
  std::string_view s = text;
  for (;;) {
    std::size_t p1 = Pos(startMarker, s);
    if (p1 == 0) return count;
    std::string_view t = Copy(s, p1 + startMarker.size(), kPairSpan);
    std::size_t p2 = Pos(endMarker, t);
    if (p2 == 0) return count;
    ++count;
    s = Copy(s, p1 + startMarker.size() + p2 + endMarker.size() - 1, std::string_view::npos);
  }
}

std::string XmlAttrOrNotFound(std::string_view name, std::string_view text) {
  auto found = XmlAttrView(name, text);
  return found ? std::string(*found) : std::string(kNotFound);
}

std::optional<std::string_view> XmlAttrView(std::string_view name, std::string_view text) {
  // The pattern is a blank, the name, "=" and a double quote, the name in any
  // ASCII case: each blank of the text is tried in turn, without an
  // upper-cased copy of the text.
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  const std::size_t n = name.size() + 3;
  for (std::size_t p = text.find(' '); p != std::string_view::npos && p + n <= text.size();
       p = text.find(' ', p + 1)) {
    const char* at = text.data() + p + 1;
    std::size_t i = 0;
    while (i < name.size() && upper(at[i]) == upper(name[i])) ++i;
    if (i < name.size() || at[i] != '=' || at[i + 1] != '"') continue;
    auto q = text.find('"', p + n);
    if (q == std::string_view::npos) return std::nullopt;
    return text.substr(p + n, q - p - n);
  }
  return std::nullopt;
}

std::string XmlAttr(std::string_view name, std::string_view text) {
  return ReplaceAll(XmlAttrOrNotFound(name, text), kNotFound, "");
}

std::string XmlBetween(std::string_view startMarker, std::string_view endMarker,
                       std::string_view text) {
  return std::string(XmlBetweenView(startMarker, endMarker, text));
}

std::string_view XmlBetweenView(std::string_view startMarker, std::string_view endMarker,
                                std::string_view text) {
  std::size_t p = Pos(startMarker, text);
  if (p == 0) return {};
  std::string_view t = Copy(text, p + startMarker.size(), kBetweenSpan);
  std::size_t q = Pos(endMarker, t);
  if (q == 0) return {};
  return t.substr(0, q - 1);
}

std::string XmlBetweenNth(std::string_view startMarker, std::string_view endMarker,
                          std::string_view text, int n) {
  if (n < 0) return {};
  TXmlBetweenPasses passes(startMarker, endMarker, text);
  std::string_view v;
  for (int pass = 0; pass <= n; ++pass) v = passes.Next();
  return std::string(v);
}

TXmlBetweenPasses::TXmlBetweenPasses(std::string_view startMarker, std::string_view endMarker,
                                     std::string_view text)
    : FStart(startMarker), FEnd(endMarker), FRest(text) {}

std::string_view TXmlBetweenPasses::Next() {
  if (FExhausted) return {};
  // One pass: P is the start marker's position (0 when absent), the piece
  // runs from B = P + its length to the end marker (1-based), and the next
  // pass starts at the end marker's second character.
  const std::string_view w = FRest;
  const std::size_t p = Pos(FStart, w);
  const std::size_t b = p + FStart.size();
  const std::size_t q = Pos(FEnd, Copy(w, b, kPairSpan));
  const std::string_view v = q > 0 ? Copy(w, b, q - 1) : std::string_view();
  FRest = Copy(w, b + q, kRestSpan);
  // Every later pass searches a part of what this one searched for the end
  // marker: once it is missing, all further pieces are "".
  if (q == 0) FExhausted = true;
  return v;
}

std::optional<std::string> XmlStartTagAttr(const kvr::xml::TXMLNode& element, std::string_view name,
                                           std::optional<std::size_t> cut) {
  // The tag is "<", the name, each attribute as a blank, its name, "=" and
  // its escaped value in double quotes, then ">" or "/>". Escaped values
  // hold no double quote and no ">", so the pattern (blank, name, "=",
  // quote) meets a blank inside a value only where the value ends with it;
  // what is found then is what stands between that quote and the next one.
  pugi::xml_node n(element.DOMNode());
  if (n.type() != pugi::node_element) return std::nullopt;
  // Each attribute's name and value measured once for both questions.
  struct TRead {
    const char* Name;
    std::string_view Value;
  };
  constexpr std::size_t kFew = 16;
  TRead few[kFew];
  std::vector<TRead> many;
  std::size_t count = 0;
  std::size_t raw = 0;
  for (auto a = n.first_attribute(); a; a = a.next_attribute(), ++count) {
    const TRead r{a.name(), a.value()};
    if (cut) raw += std::strlen(r.Name) + r.Value.size() + 4;
    if (count < kFew) {
      few[count] = r;
    } else {
      if (count == kFew) many.assign(few, few + kFew);
      many.push_back(r);
    }
  }
  const TRead* attributes = count > kFew ? many.data() : few;
  if (cut) {
    // The cut must end within XmlBetween's reach: the tag after the marker,
    // up to its ">", as long as an escaped value may grow (six times).
    const std::size_t head = std::string_view(n.name()).size() - *cut + (n.first_child() ? 0 : 1);
    raw += head;
    if (raw * 6 >= kBetweenSpan) {
      std::size_t length = head;
      std::string escaped;
      for (std::size_t i = 0; i < count; ++i) {
        escaped.clear();
        kvr::AppendXmlEscaped(escaped, attributes[i].Value, kvr::TXmlMode::Attribute);
        length += std::strlen(attributes[i].Name) + escaped.size() + 4;
      }
      if (length >= kBetweenSpan) return std::nullopt;
    }
  }
  auto endsWithPattern = [&](std::string_view v) {
    if (v.size() < name.size() + 2 || v.back() != '=') return false;
    std::string_view tail = v.substr(v.size() - name.size() - 2, name.size() + 1);
    return tail[0] == ' ' && kvr::xml::SameTextAsciiCI(tail.substr(1), name);
  };
  for (std::size_t i = 0; i < count; ++i) {
    if (kvr::xml::SameTextAsciiCI(attributes[i].Name, name)) {
      std::string v;
      kvr::AppendXmlEscaped(v, attributes[i].Value, kvr::TXmlMode::Attribute);
      return v;
    }
    if (endsWithPattern(attributes[i].Value)) {
      if (i + 1 == count) return std::nullopt;
      std::string artefact(1, ' ');
      artefact.append(attributes[i + 1].Name).push_back('=');
      return artefact;
    }
  }
  return std::nullopt;
}

std::string XmlCleanText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const char* run = p;
    while (p < end && *p != '|' && (static_cast<unsigned char>(*p) >= 32 || *p == 10 || *p == 13))
      ++p;
    out.append(run, static_cast<std::size_t>(p - run));
    if (p == end) break;
    if (*p == '|') out += '/';
    ++p;
  }
  // A removed control character may join the reference, so it is sought in
  // the cleaned text.
  if (out.find("&#x9;") == std::string::npos) return out;
  return ReplaceAll(out, "&#x9;", " ");
}

}  // namespace kvr::cfdi
