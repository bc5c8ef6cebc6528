// Helpers of the original strings (cadena original): the field rule and the
// 64-column wrap of long texts.
#pragma once

#include <string>
#include <string_view>

namespace kvr::cfdi {

// Appends one field: nothing for "@NotFound@" (an absent attribute), a lone
// "|" for an empty required value or "@pipe@", else "|" and the value as is.
void AddOriginalStringField(std::string& chain, std::string_view value, bool required);

// The text without line breaks, cut into lines of 64 characters, each ended
// by CR LF.
std::string WrapText64(std::string_view text);

}  // namespace kvr::cfdi
