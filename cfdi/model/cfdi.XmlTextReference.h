// Test support: the text readers written the plain way, step after step on
// copies of the text, to check the copy-free readers against (unit tests and
// the fuzz target). Test code only.
#pragma once

#include <string>
#include <string_view>

#include "cfdi/model/cfdi.XmlText.h"

namespace kvr::cfdi::reference {

// The attribute search on an upper-cased copy of the text.
inline std::string AttrOrNotFound(std::string_view name, std::string_view text) {
  const std::string pattern = UpperAscii(" " + std::string(name) + "=\"");
  const std::string upper = UpperAscii(text);
  const auto p = upper.find(pattern);
  if (p == std::string::npos) return std::string(kNotFound);
  const auto from = p + pattern.size();
  const auto q = text.find('"', from);
  if (q == std::string_view::npos) return std::string(kNotFound);
  return std::string(text.substr(from, q - from));
}

// Line breaks, tabs and their character references each as a blank, one
// replacement after another.
inline std::string BlankBreaks(std::string_view text) {
  std::string s(text);
  for (const char* from : {"\r", "\n", "\t", "&#x9;", "&#xA;", "&#xa;", "&#xD;", "&#xd;"})
    s = ReplaceAll(s, from, " ");
  return s;
}

// The receipt's version: the cleaned, lower-cased text with CR LF as a
// blank, cut at the root's start tag.
inline std::string VersionOf(std::string_view xml) {
  const std::string t = ReplaceAll(LowerAscii(XmlCleanText(xml)), "\r\n", " ");
  std::string h = XmlBetween("<cfdi:comprobante", ">", t);
  if (h.empty()) h = XmlBetween("<comprobante", ">", t);
  return AttrOrNotFound("version", h);
}

// Pair number n, each pass cutting the text anew from the start.
inline std::string BetweenNth(std::string_view start, std::string_view end, std::string_view text,
                              int n) {
  if (n < 0) return {};
  auto pos = [](std::string_view what, std::string_view in) -> std::size_t {
    if (what.empty()) return 0;
    auto p = in.find(what);
    return p == std::string_view::npos ? 0 : p + 1;
  };
  auto copy = [](std::string_view in, std::size_t index, std::size_t count) {
    if (index < 1) index = 1;
    return index > in.size() ? std::string_view() : in.substr(index - 1, count);
  };
  std::string_view w = text, v;
  for (int pass = 0; pass <= n; ++pass) {
    const std::size_t p = pos(start, w), b = p + start.size();
    const std::size_t q = pos(end, copy(w, b, 99'999'999));
    v = q > 0 ? copy(w, b, q - 1) : std::string_view();
    w = copy(w, b + q, 9'999'999);
    if (w.empty() && pass < n) return {};
  }
  return std::string(v);
}

}  // namespace kvr::cfdi::reference
