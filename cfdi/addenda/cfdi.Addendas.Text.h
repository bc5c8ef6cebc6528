// The addenda text: the INI text that carries one capture from the capture
// form's writer to a buyer's builder, and is kept with the invoice.
//
// Written as CR LF lines: "[Addenda_<Buyer>]", then "Key=Value" lines, then
// an empty line; line sections "[Addenda_<Buyer>_Concepto<n>]" follow their
// header, n from 1 without gaps. Read back by the rules of TKVRMemIni: names
// without regard to case, values trimmed, the first of a repeated key, a
// repeated section continued.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvr {
class TKVRMemIni;
}

namespace kvr::cfdi::addendas {

// The older layout's section names ("[HomeDepot]", "[HomeDepot_Concepto",
// "[AmericanStandard]", "[AmericanStandard_Concepto") with their "Addenda_"
// prefix, over the whole text, in that order, letter case as written.
std::string RenameLegacyAddendaSections(std::string_view AddendaText);

// A key's value in a section as the builders read it: empty when the
// section or the key is missing.
std::string AddendaValue(const TKVRMemIni& Ini, std::string_view Section, std::string_view Key);

// The lines of a writer as the text: each followed by CR LF.
std::string AddendaTextOf(const std::vector<std::string>& Lines);

// Why a value cannot stand on a key line: a line break would open another
// section (another buyer's, which the engine would build into the CFDI), and
// a control character other than tab cannot travel in XML. Empty when it
// can; else the refusal, naming `Field`.
std::string AddendaValueRefusal(std::string_view Field, std::string_view Value);

// The text without the blanks and control characters at either end.
std::string TrimAddendaValue(std::string_view Value);

// The first `Count` characters of a UTF-8 text (never a code point cut).
std::string AddendaFirstCharacters(std::string_view Text, std::size_t Count);

// The request for payment's tax type for a CFDI Impuesto, by its 3.2 name
// or 3.3 code, compared exactly: "GST" (IEPS, 003), "VAT" (IVA, 002),
// "LAC" (ISR, 001); empty for any other.
std::string AddendaTaxType(std::string_view Impuesto);

}  // namespace kvr::cfdi::addendas
