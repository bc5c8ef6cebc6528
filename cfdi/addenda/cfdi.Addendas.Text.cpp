/*
 * Does the text work the addenda fillers share: renaming old INI sections, reading a key, checking
 * and trimming values, cutting text by characters and mapping tax names. The functions keep no
 * state between calls and return new strings, with empty text standing for a missing key, no
 * refusal or an unknown tax.
 */
#include "cfdi/addenda/cfdi.Addendas.Text.h"

#include "core/foundation/KVR.IniTexts.h"

namespace kvr::cfdi::addendas {

namespace {

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t at = 0;
  for (std::size_t hit; (hit = s.find(from, at)) != std::string::npos; at = hit + from.size()) {
    out.append(s, at, hit - at);
    out.append(to);
  }
  // The search texts passed in are not empty, so at is still 0 just when nothing was found, and s
  // can stay as it is.
  if (at == 0) return;
  out.append(s, at, std::string::npos);
  s = std::move(out);
}

}  // namespace

std::string RenameLegacyAddendaSections(std::string_view AddendaText) {
  std::string text(AddendaText);
  ReplaceAll(text, "[HomeDepot]", "[Addenda_HomeDepot]");
  // The bracket is left open so that numbered sections match too: [HomeDepot_Concepto1] becomes
  // [Addenda_HomeDepot_Concepto1].
  ReplaceAll(text, "[HomeDepot_Concepto", "[Addenda_HomeDepot_Concepto");
  ReplaceAll(text, "[AmericanStandard]", "[Addenda_AmericanStandard]");
  ReplaceAll(text, "[AmericanStandard_Concepto", "[Addenda_AmericanStandard_Concepto");
  return text;
}

std::string AddendaValue(const TKVRMemIni& Ini, std::string_view Section, std::string_view Key) {
  return Ini.ReadString(Section, Key, "");
}

std::string AddendaTextOf(const std::vector<std::string>& Lines) {
  std::string text;
  for (const auto& line : Lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

std::string AddendaValueRefusal(std::string_view Field, std::string_view Value) {
  // The unsigned type matters: as negative signed chars, the UTF-8 bytes of accented letters would
  // pass for control characters below.
  for (unsigned char c : Value) {
    if (c == '\r' || c == '\n')
      return "Error: el campo \"" + std::string(Field) + "\" no puede tener saltos de línea";
    if (c < 0x20 && c != '\t')
      return "Error: el campo \"" + std::string(Field) +
             "\" tiene un carácter de control no válido";
  }
  return {};
}

std::string TrimAddendaValue(std::string_view Value) {
  while (!Value.empty() && static_cast<unsigned char>(Value.front()) <= ' ') Value.remove_prefix(1);
  while (!Value.empty() && static_cast<unsigned char>(Value.back()) <= ' ') Value.remove_suffix(1);
  return std::string(Value);
}

// Counts UTF-8 characters, not bytes: the first two characters of "ñandú" are "ña", which takes
// three bytes.
std::string AddendaFirstCharacters(std::string_view Text, std::size_t Count) {
  std::size_t i = 0, chars = 0;
  while (i < Text.size() && chars < Count) {
    ++i;
    while (i < Text.size() && (static_cast<unsigned char>(Text[i]) & 0xC0) == 0x80) ++i;
    ++chars;
  }
  return std::string(Text.substr(0, i));
}

std::string AddendaTaxType(std::string_view Impuesto) {
  if (Impuesto == "IEPS" || Impuesto == "003") return "GST";
  if (Impuesto == "IVA" || Impuesto == "002") return "VAT";
  if (Impuesto == "ISR" || Impuesto == "001") return "LAC";
  return {};
}

}  // namespace kvr::cfdi::addendas
