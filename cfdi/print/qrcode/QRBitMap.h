// The module matrix of one QR Code symbol: function patterns, codeword
// placement, mask choice and application, format and version information.
#pragma once

#include <cstdint>
#include <vector>

using TQRVector = std::vector<std::int32_t>;

class TQRBitMap {
 public:
  // Module codes: role and colour of a cell.
  static constexpr int kUnset = -1;
  static constexpr int kDataLight = 0, kDataDark = 16;
  static constexpr int kTimingLight = 1, kTimingDark = 32;
  static constexpr int kAlignLight = 3, kAlignDark = 48;  // 3 also for separators
  static constexpr int kFinderLight = 4, kFinderDark = 64;
  static constexpr int kFormatLight = 5, kFormatDark = 80;
  static constexpr int kVersionLight = 6, kVersionDark = 96;

  // Empty matrix with the function patterns of the version, format and
  // version areas reserved (light) and the dark module set.
  TQRBitMap(int w, int h, int version);

  // Bits of the codewords in the standard zigzag, most significant first.
  void placeCodewords(const TQRVector& cws);
  // Chooses the mask, writes format (for the level indicator `value`) and
  // version information, then applies the mask.
  void placeMask(int value);

  int getBit(int x, int y) const { return Fbitmap[index(x, y)]; }
  bool isBlack(int x, int y) const { return isBlackValue(getBit(x, y)); }
  static bool isBlackValue(int v) { return v != -1 && (v & 0xF0) != 0; }
  static bool isDataBlack(int v) { return v == 16; }
  int getMaxX() const { return FmaxX; }
  int getMaxY() const { return FmaxY; }
  int codeVersion() const { return FcodeVersion; }
  // The mask chosen by the last placeMask (-1 before).
  int mask() const { return Fmask; }

  // Penalty score of a matrix of dark flags (row-major, side x side) by the
  // rules the mask choice uses.
  static int penalty(const std::vector<std::uint8_t>& dark, int side);
  // The 15 format bits (least significant first when placed) for a level
  // indicator and a mask.
  static int formatBits(int levelIndicator, int mask);
  // The 18-bit version information word (versions 7 to 40).
  static int versionBits(int version);
  // Masked copy of the matrix as dark flags (row-major), function modules unchanged.
  std::vector<std::uint8_t> maskedDarkness(int mask) const;

 private:
  std::size_t index(int x, int y) const { return static_cast<std::size_t>(x) * FmaxY + y; }
  void set(int x, int y, int v) { Fbitmap[index(x, y)] = v; }
  void finder(int cx, int cy);
  void alignment(int cx, int cy);
  int selectMask() const;
  void applyMask(int m);

  std::vector<int> Fbitmap;  // [x][y], x the column
  int FcodeVersion;
  int FmaxX;
  int FmaxY;
  int Fmask = -1;
};

// Alignment pattern centre coordinates of a version (empty for version 1).
std::vector<int> qrAlignmentPositions(int version);
// Mask condition: true where mask m inverts the module at row i, column j.
bool qrMaskInverts(int m, int i, int j);
