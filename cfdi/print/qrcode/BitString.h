// Append-only bit buffer, read from the front or from the back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TBitString {
 public:
  TBitString() = default;

  // Appends the low `bits` bits of valueI, most significant first.
  void addBits(std::uint32_t valueI, int bits);
  void concatenate(const TBitString& bs);
  int getLength() const { return static_cast<int>(FValue.size() - head_); }
  // Removes the first `bits` bits and returns their value (missing bits read 0).
  std::uint32_t getAndRemoveBits(int bits);
  // Removes the last `bits` bits and returns their value.
  std::uint32_t getAndRemoveBitsFILO(int bits);
  // The bits as a text of "0" and "1", first bit first.
  std::string text() const { return FValue.substr(head_); }

  static std::uint32_t convertStringToInt(const std::string& s);

 private:
  std::string FValue;
  std::size_t head_ = 0;  // bits removed from the front
};
