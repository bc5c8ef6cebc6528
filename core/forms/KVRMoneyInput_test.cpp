// The money boxes' one reading of typed amounts: one table of typed texts
// with the value read or the refusal given.
#include "core/forms/KVRMoneyInput.h"

#include <gtest/gtest.h>

namespace kvr {
namespace {

// Runs each typed text through the parser with the box it names and checks both the message and
// the amount left behind. Accepted cases have an empty refusal; refused ones carry a raw value of
// 0 that is not compared.
TEST(MoneyInput, TypedTextsToValueOrRefusal) {
  // The boxes are built from one another, so each differs from the plain two-decimal one by a
  // single rule: signedCents also takes a minus and small also has a lower limit.
  TKVRMoneyBox cents;
  cents.Decimals = 2;
  TKVRMoneyBox signedCents = cents;
  signedCents.Negative = true;
  TKVRMoneyBox small = cents;
  // The limit itself is still accepted: "1000" is read and "1000.01" is refused.
  small.Limit = TKVRMoney4::FromInteger(1000);
  const TKVRMoneyBox whole{};  // four decimals, no negatives, a DECIMAL(18,4) column
  // Cases point to the boxes above, which therefore have to stay alive for the whole loop.
  struct Case {
    const char* text;
    const TKVRMoneyBox* box;
    // For example 1500.5 is 15005000, and a negative amount keeps its sign here.
    std::int64_t raw;     // the value read, in ten-thousandths
    const char* refusal;  // or what is wrong
  } cases[] = {
      {"1500.5", &cents, 15005000, ""},
      {"1,500.50", &cents, 15005000, ""},
      {"  1,234,567.89 ", &cents, 12345678900, ""},
      {"1500", &cents, 15000000, ""},
      {".5", &cents, 5000, ""},
      {"5.", &cents, 50000, ""},
      {"+7", &cents, 70000, ""},
      {"0", &cents, 0, ""},
      {"0012.10", &cents, 121000, ""},
      {"1.5000", &cents, 15000, ""},  // zeros past the box's decimals are no decimals
      {"-1,500.25", &signedCents, -15002500, ""},
      {"1.2345", &whole, 12345, ""},
      {"99,999,999,999,999.9999", &whole, 999999999999999999, ""},
      {"1000", &small, 10000000, ""},
      {"", &cents, 0, "está vacío"},
      {"   ", &cents, 0, "está vacío"},
      {"0x1A", &cents, 0, "\"0x1A\" no es un número"},
      {"1e3", &cents, 0, "\"1e3\" no es un número"},
      {"1.5E2", &cents, 0, "\"1.5E2\" no es un número"},
      {"12abc", &cents, 0, "\"12abc\" no es un número"},
      {"inf", &cents, 0, "\"inf\" no es un número"},
      {"nan", &cents, 0, "\"nan\" no es un número"},
      {"1.2.3", &cents, 0, "\"1.2.3\" no es un número"},
      {"1,5", &cents, 0, "\"1,5\" no es un número"},
      {"1500,50", &cents, 0, "\"1500,50\" no es un número"},
      {"1,5000", &cents, 0, "\"1,5000\" no es un número"},
      {"15,00,000", &cents, 0, "\"15,00,000\" no es un número"},
      {",500", &cents, 0, "\",500\" no es un número"},
      {"1 500", &cents, 0, "\"1 500\" no es un número"},
      {"$100", &cents, 0, "\"$100\" no es un número"},
      {"-", &cents, 0, "\"-\" no es un número"},
      {".", &cents, 0, "\".\" no es un número"},
      {"--5", &signedCents, 0, "\"--5\" no es un número"},
      {"1.505", &cents, 0, "\"1.505\" tiene más de 2 decimales"},
      {"1.23456", &whole, 0, "\"1.23456\" tiene más de 4 decimales"},
      {"-5", &cents, 0, "\"-5\" no puede ser negativo"},
      {"99999999999999999999.99", &cents, 0,
       "\"99999999999999999999.99\" está fuera de rango (a lo más 99,999,999,999,999.9999)"},
      {"100,000,000,000,000", &whole, 0,
       "\"100,000,000,000,000\" está fuera de rango (a lo más 99,999,999,999,999.9999)"},
      {"999999999999999999999999999999", &whole, 0,
       "\"999999999999999999999999999999\" está fuera de rango (a lo más 99,999,999,999,999.9999)"},
      {"1000.01", &small, 0, "\"1000.01\" está fuera de rango (a lo más 1,000.0000)"},
  };
  for (const auto& c : cases) {
    // Starts from an amount that no case expects, -77 or -770000 raw, so that an assignment made
    // before a refusal would show.
    TKVRMoney4 out = TKVRMoney4::FromInteger(-77);
    const std::string refusal = ParseMoneyInput(c.text, out, *c.box);
    // The text is printed in brackets because some cases consist of blanks or of nothing.
    EXPECT_EQ(refusal, c.refusal) << "[" << c.text << "]";
    EXPECT_EQ(out.Raw(), *c.refusal ? -770000 : c.raw) << "[" << c.text << "]";  // untouched when refused
  }
  // The form's own words are put in front of a refusal and left out when the text is read, so the
  // caller can test the result for emptiness.
  TKVRMoney4 out;
  EXPECT_EQ(MoneyInputRefusal("Debe indicar el importe", "1e3", out, cents),
            "Debe indicar el importe: \"1e3\" no es un número");
  EXPECT_EQ(MoneyInputRefusal("Debe indicar el importe", "2.50", out, cents), "");
  EXPECT_EQ(out.Raw(), 25000);
}

}  // namespace
}  // namespace kvr
