/*
 * Builds the pieces of an original string: one appends a field to a growing chain, the other folds
 * long text into lines.
 */
#include "cfdi/model/cfdi.Sellado.Helpers.h"

#include "cfdi/model/cfdi.XmlText.h"

namespace kvr::cfdi {

void AddOriginalStringField(std::string& chain, std::string_view value, bool required) {
  if (value == kNotFound) return;
  // An empty required value joins the marker's branch: "||1" becomes "||1|".
  if (required && value.empty()) value = "@pipe@";
  if (value == "@pipe@") {
    chain += '|';
  } else if (!value.empty()) {
    chain += '|';
    chain.append(value);
  }
}

std::string WrapText64(std::string_view text) {
  std::string flat;
  flat.reserve(text.size());
  for (char c : text)
    if (c != '\n' && c != '\r') flat += c;
  std::string out;
  out.reserve(flat.size() + flat.size() / 32 + 2);
  // Count characters, not bytes, so a UTF-8 sequence is never cut.
  int column = 0;
  for (std::size_t i = 0; i < flat.size(); ++i) {
    bool lead = (static_cast<unsigned char>(flat[i]) & 0xC0) != 0x80;
    // Breaking before the 65th character leaves exactly 64 with one line end.
    if (lead && column == 64) {
      out += "\r\n";
      column = 0;
    }
    out += flat[i];
    if (lead) ++column;
  }
  if (!flat.empty()) out += "\r\n";
  return out;
}

}  // namespace kvr::cfdi
