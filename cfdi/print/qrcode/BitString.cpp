/*
 * Keeps bits as characters "0" and "1", appending at the back and removing from either end. Front
 * removal moves head_, so the live bits start there.
 */
#include "cfdi/print/qrcode/BitString.h"

#include <algorithm>

void TBitString::addBits(std::uint32_t valueI, int bits) {
  for (int i = bits - 1; i >= 0; --i) FValue.push_back(((valueI >> i) & 1u) ? '1' : '0');
}

// Bits already read from bs are left out.
void TBitString::concatenate(const TBitString& bs) { FValue.append(bs.FValue, bs.head_, std::string::npos); }

std::uint32_t TBitString::getAndRemoveBits(int bits) {
  std::uint32_t v = 0;
  for (int i = 0; i < bits; ++i) {
    v <<= 1;
    if (head_ < FValue.size()) v |= FValue[head_++] == '1' ? 1u : 0u;
  }
  // Once all is read, the storage is released for reuse.
  if (head_ == FValue.size()) {
    FValue.clear();
    head_ = 0;
  }
  return v;
}

std::uint32_t TBitString::getAndRemoveBitsFILO(int bits) {
  // Asking for more bits than remain returns those there are.
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(bits), FValue.size() - head_);
  const std::uint32_t v = convertStringToInt(FValue.substr(FValue.size() - n));
  FValue.resize(FValue.size() - n);
  return v;
}

std::uint32_t TBitString::convertStringToInt(const std::string& s) {
  std::uint32_t v = 0;
  for (char c : s) v = (v << 1) | (c == '1' ? 1u : 0u);
  return v;
}
