// Test support: the clean-ups of the original strings written the plain way,
// step after step over copies of the chain, to check the one-pass clean-ups
// against (unit tests and the fuzz target). Test code only.
#pragma once

#include <string>
#include <string_view>

#include "cfdi/model/cfdi.XmlText.h"

namespace kvr::cfdi::reference {

inline void ReplaceWhileFound(std::string& s, std::string_view from, std::string_view to) {
  while (s.find(from) != std::string::npos) s = ReplaceAll(s, from, to);
}

// Every occurrence of `from`, its letters in any ASCII case, by `to`; the
// replaced text is not searched again.
inline std::string ReplaceAllAnyCase(const std::string& s, std::string_view from,
                                     std::string_view to) {
  const std::string upper = UpperAscii(s), key = UpperAscii(from);
  std::string out;
  std::size_t pos = 0;
  for (std::size_t hit; (hit = upper.find(key, pos)) != std::string::npos; pos = hit + key.size())
    out.append(s, pos, hit - pos).append(to);
  return out.append(s, pos, std::string::npos);
}

// Line breaks and tabs as blanks, then the blanks next to a "|" removed and
// runs of blanks shortened, each replacement repeated while it finds one.
inline std::string Normalize(std::string chain) {
  for (char& c : chain)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  ReplaceWhileFound(chain, " |", "|");
  ReplaceWhileFound(chain, "| ", "|");
  ReplaceWhileFound(chain, "  ", " ");
  return chain;
}

// The whole receipt's clean-up: the references of line breaks and tabs as
// blanks too, then the five predefined references decoded one after another.
inline std::string Clean(std::string chain) {
  for (char& c : chain)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  for (auto ref : {"&#x9;", "&#xA;", "&#xa;", "&#xD;", "&#xd;"}) chain = ReplaceAll(chain, ref, " ");
  chain = Normalize(std::move(chain));
  chain = ReplaceAllAnyCase(chain, "&quot;", "\"");
  chain = ReplaceAllAnyCase(chain, "&apos;", "'");
  chain = ReplaceAllAnyCase(chain, "&lt;", "<");
  chain = ReplaceAllAnyCase(chain, "&gt;", ">");
  return ReplaceAllAnyCase(chain, "&amp;", "&");
}

}  // namespace kvr::cfdi::reference
