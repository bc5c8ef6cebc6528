#include "cfdi/model/cfdi.XmlText.h"

#include <algorithm>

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
  std::string pattern = " ";
  pattern += name;
  pattern += "=\"";
  pattern = UpperAscii(pattern);
  // Search an upper-cased view, take the value from the text as written.
  std::string upper = UpperAscii(text);
  auto p = upper.find(pattern);
  if (p == std::string::npos) return std::string(kNotFound);
  auto from = p + pattern.size();
  auto q = text.find('"', from);
  if (q == std::string_view::npos) return std::string(kNotFound);
  return std::string(text.substr(from, q - from));
}

std::string XmlAttr(std::string_view name, std::string_view text) {
  return ReplaceAll(XmlAttrOrNotFound(name, text), kNotFound, "");
}

std::string XmlBetween(std::string_view startMarker, std::string_view endMarker,
                       std::string_view text) {
  std::size_t p = Pos(startMarker, text);
  if (p == 0) return {};
  std::string_view t = Copy(text, p + startMarker.size(), kBetweenSpan);
  std::size_t q = Pos(endMarker, t);
  if (q == 0) return {};
  return std::string(t.substr(0, q - 1));
}

std::string XmlBetweenNth(std::string_view startMarker, std::string_view endMarker,
                          std::string_view text, int n) {
  if (n < 0) return {};
  std::string_view w = text;
  std::string_view v;
  for (int pass = 0; pass <= n; ++pass) {
    std::size_t p = Pos(startMarker, w);
    std::size_t b = p + startMarker.size();
    std::size_t q = Pos(endMarker, Copy(w, b, kPairSpan));
    v = q > 0 ? Copy(w, b, q - 1) : std::string_view();
    std::string_view rest = Copy(w, b + q, kRestSpan);
    // Keep v valid: it points into the original text, as does rest.
    w = rest;
    if (w.empty() && pass < n) {
      v = {};
      break;
    }
  }
  return std::string(v);
}

std::string XmlCleanText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    auto u = static_cast<unsigned char>(ch);
    if (ch == '|')
      out += '/';
    else if (u < 32 && u != 10 && u != 13)
      continue;
    else
      out += ch;
  }
  return ReplaceAll(out, "&#x9;", " ");
}

}  // namespace kvr::cfdi
