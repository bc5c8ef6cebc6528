// XML read as plain text, without parsing: markers, cuts between markers and
// attribute values taken from a tag's text. "@NotFound@" marks a missing
// attribute. None of these functions fails on any text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi {

inline constexpr std::string_view kNotFound = "@NotFound@";

// How many start..end pairs follow one another in the text.
int XmlCountPairs(std::string_view startMarker, std::string_view endMarker, std::string_view text);
// Value of the first ` name="..."` in the text (name matched without regard
// to ASCII case), as written; "@NotFound@" when absent or unterminated.
std::string XmlAttrOrNotFound(std::string_view name, std::string_view text);
// As XmlAttrOrNotFound, a view into the text; none when not found.
std::optional<std::string_view> XmlAttrView(std::string_view name, std::string_view text);
// As XmlAttrOrNotFound, with "@NotFound@" turned into "".
std::string XmlAttr(std::string_view name, std::string_view text);
// Text between the first start marker and the next end marker (searched
// within 999,999 characters), or "".
std::string XmlBetween(std::string_view startMarker, std::string_view endMarker,
                       std::string_view text);
// As XmlBetween, a view into the text.
std::string_view XmlBetweenView(std::string_view startMarker, std::string_view endMarker,
                                std::string_view text);
// Text between the markers of pair number n (0-based).
std::string XmlBetweenNth(std::string_view startMarker, std::string_view endMarker,
                          std::string_view text, int n);

// XmlBetweenNth for n = 0, 1, 2 ... one after another, each pass going on
// from where the last one stopped, so that a walk over all pairs is linear.
class TXmlBetweenPasses {
 public:
  TXmlBetweenPasses(std::string_view startMarker, std::string_view endMarker,
                    std::string_view text);
  // The piece of the next pair, a view into the text.
  std::string_view Next();

 private:
  std::string_view FStart, FEnd, FRest;
  bool FExhausted = false;  // no marker left: every further piece is ""
};
// What XmlAttrOrNotFound(name, tag) gives on the element's start tag as its
// XML text writes it, read off the attributes without writing the tag (none
// for "@NotFound@"). With `cut`, the tag is first cut as XmlBetween(marker,
// ">", ...) cuts it, the marker being "<" and the first `cut` characters of
// the element's name.
std::optional<std::string> XmlStartTagAttr(const kvr::xml::TXMLNode& element, std::string_view name,
                                           std::optional<std::size_t> cut = std::nullopt);
// "|" turned into "/", control characters but CR and LF removed, "&#x9;" as a blank.
std::string XmlCleanText(std::string_view text);

// Replaces every occurrence, with case.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
// ASCII letters only; other bytes (UTF-8 sequences) stay as they are.
std::string UpperAscii(std::string_view text);
std::string LowerAscii(std::string_view text);

}  // namespace kvr::cfdi
