// Texts no money box takes, each with what the box says is wrong with it
// (after its own words): a hexadecimal, an exponent, and an amount past a
// DECIMAL(18,4) column.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kvr::testkit {

inline const std::vector<std::pair<std::string, std::string>>& NoAmounts() {
  static const std::vector<std::pair<std::string, std::string>> cases{
      {"0x1A", "\"0x1A\" no es un número"},
      {"1e3", "\"1e3\" no es un número"},
      {"99999999999999999999.99",
       "\"99999999999999999999.99\" está fuera de rango (a lo más 99,999,999,999,999.9999)"}};
  return cases;
}

}  // namespace kvr::testkit
