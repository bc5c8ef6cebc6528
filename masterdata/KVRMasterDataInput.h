// What a master-data box reads from typed text: an amount, a date, a
// lower-cased parameter; and an amount as the change log writes it.
#pragma once

#include <string>

namespace kvr {

// A plain decimal number ("1500", "-2.5", "1500.00"), blanks around it
// allowed; false for an empty or any other text.
bool ParseAmount(const std::string& text, double& value);
// A calendar date "aaaa-mm-dd" as the database takes it ("aaaa-mm-dd
// 00:00:00"); false for an empty text or an impossible date.
bool ParseDate(const std::string& text, std::string& sqlDate);
// The amount as stored values print it ("1000", "1500.5").
std::string AmountText(double value);
std::string LowerText(std::string text);

}  // namespace kvr
