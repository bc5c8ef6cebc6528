// Money as users type it in a money box, read one way by every form: a
// decimal in the format the system shows amounts in ("," between thousands,
// "." before the decimals), blanks around, a leading "-" where the box takes
// negatives; nothing else ("0x1A", "1e3", "1.5e2", "12abc" are refused, never
// read as 26, 1000 or 12).
#pragma once

#include <string>
#include <string_view>

#include "core/foundation/KVR.Money.h"

namespace kvr {

// What a money box takes.
struct TKVRMoneyBox {
  int Decimals = 4;       // the most decimals typed (0 to 4); zeros past them are taken
  bool Negative = false;  // a leading "-" taken
  // The largest magnitude the box stores: a DECIMAL(18,4) column's by default.
  TKVRMoney4 Limit = TKVRMoney4::FromRaw(999999999999999999);
};

// Reads `text` into `out`. Empty when it was read; otherwise what is wrong
// with the typed text, as a form shows it after its own words:
// "\"0x1A\" no es un número", "\"1.505\" tiene más de 2 decimales",
// "\"99999999999999999999.99\" está fuera de rango (a lo más
// 99,999,999,999,999.9999)", "\"-5\" no puede ser negativo", "está vacío".
// `out` is left as it was on a refusal.
std::string ParseMoneyInput(std::string_view text, TKVRMoney4& out, const TKVRMoneyBox& box = {});

// As ParseMoneyInput, with the form's own refusal first: "Debe indicar el
// importe: \"1e3\" no es un número". Empty when it was read.
std::string MoneyInputRefusal(const std::string& ownRefusal, std::string_view text, TKVRMoney4& out,
                              const TKVRMoneyBox& box = {});

}  // namespace kvr
