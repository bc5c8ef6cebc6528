/*
 * Joins the stored lines into one text and splits a text back into lines; a round trip turns each
 * line ending into CR LF and adds one after the last line.
 */
#include "core/foundation/KVRTextStore.h"

namespace kvr {

std::string TKVRTextStore::TextString() const {
  std::string out;
  for (const auto& line : text_) {
    out += line;
    out += "\r\n";
  }
  return out;
}

void TKVRTextStore::SetTextString(std::string_view text) {
  text_.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = text.find_first_of("\r\n", i);
    if (end == std::string_view::npos) end = text.size();
    text_.emplace_back(text.substr(i, end - i));
    i = end + 1;
    // For "a\r\nb" end is 1 and i becomes 2; stepping on to 3 makes the pair one break instead of
    // adding an empty line.
    if (end < text.size() && text[end] == '\r' && i < text.size() && text[i] == '\n') ++i;
  }
}

}  // namespace kvr
