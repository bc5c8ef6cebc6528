// XML read as plain text, without parsing: markers, cuts between markers and
// attribute values taken from a tag's text. "@NotFound@" marks a missing
// attribute. None of these functions fails on any text.
#pragma once

#include <string>
#include <string_view>

namespace kvr::cfdi {

inline constexpr std::string_view kNotFound = "@NotFound@";

// How many start..end pairs follow one another in the text.
int XmlCountPairs(std::string_view startMarker, std::string_view endMarker, std::string_view text);
// Value of the first ` name="..."` in the text (name matched without regard
// to ASCII case), as written; "@NotFound@" when absent or unterminated.
std::string XmlAttrOrNotFound(std::string_view name, std::string_view text);
// As XmlAttrOrNotFound, with "@NotFound@" turned into "".
std::string XmlAttr(std::string_view name, std::string_view text);
// Text between the first start marker and the next end marker (searched
// within 999,999 characters), or "".
std::string XmlBetween(std::string_view startMarker, std::string_view endMarker,
                       std::string_view text);
// Text between the markers of pair number n (0-based).
std::string XmlBetweenNth(std::string_view startMarker, std::string_view endMarker,
                          std::string_view text, int n);
// "|" turned into "/", control characters but CR and LF removed, "&#x9;" as a blank.
std::string XmlCleanText(std::string_view text);

// Replaces every occurrence, with case.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
// ASCII letters only; other bytes (UTF-8 sequences) stay as they are.
std::string UpperAscii(std::string_view text);
std::string LowerAscii(std::string_view text);

}  // namespace kvr::cfdi
