#include "cfdi/print/qrcode/QRBitMap.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

std::vector<int> qrAlignmentPositions(int version) {
  if (version < 2) return {};
  const int side = 17 + 4 * version;
  const int count = version / 7 + 2;
  const int step = version == 32 ? 26 : (version * 4 + count * 2 + 1) / (count * 2 - 2) * 2;
  std::vector<int> r(static_cast<std::size_t>(count));
  r[0] = 6;
  for (int i = count - 1, pos = side - 7; i >= 1; --i, pos -= step) r[static_cast<std::size_t>(i)] = pos;
  return r;
}

bool qrMaskInverts(int m, int i, int j) {
  switch (m) {
    case 0: return (i + j) % 2 == 0;
    case 1: return i % 2 == 0;
    case 2: return j % 3 == 0;
    case 3: return (i + j) % 3 == 0;
    case 4: return (i / 2 + j / 3) % 2 == 0;
    case 5: return (i * j) % 2 + (i * j) % 3 == 0;
    case 6: return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    default: return ((i * j) % 3 + (i + j) % 2) % 2 == 0;
  }
}

int TQRBitMap::formatBits(int levelIndicator, int mask) {
  const int data = ((levelIndicator & 3) << 3) | (mask & 7);
  int rem = data;
  for (int i = 0; i < 10; ++i) rem = (rem << 1) ^ ((rem >> 9) * 0x537);
  return ((data << 10) | (rem & 0x3FF)) ^ 0x5412;
}

int TQRBitMap::versionBits(int version) {
  int rem = version;
  for (int i = 0; i < 12; ++i) rem = (rem << 1) ^ ((rem >> 11) * 0x1F25);
  return (version << 12) | (rem & 0xFFF);
}

TQRBitMap::TQRBitMap(int w, int h, int version) : FcodeVersion(version), FmaxX(w), FmaxY(h) {
  if (version < 1 || version > 40 || w != 17 + 4 * version || h != w)
    throw std::invalid_argument("QRCode - invalid symbol size");
  Fbitmap.assign(static_cast<std::size_t>(w) * h, kUnset);
  finder(3, 3);
  finder(w - 4, 3);
  finder(3, h - 4);
  const std::vector<int> pos = qrAlignmentPositions(version);
  for (int ax : pos)
    for (int ay : pos) {
      const bool onFinder = (ax < 9 && ay < 9) || (ax > w - 10 && ay < 9) || (ax < 9 && ay > h - 10);
      if (!onFinder) alignment(ax, ay);
    }
  // format areas
  for (int i = 0; i <= 8; ++i) {
    set(8, i, kFormatLight);
    set(i, 8, kFormatLight);
  }
  for (int i = 0; i < 8; ++i) set(w - 1 - i, 8, kFormatLight);
  for (int i = 0; i < 7; ++i) set(8, h - 7 + i, kFormatLight);
  set(8, h - 8, kFormatDark);
  if (version >= 7)
    for (int k = 0; k < 18; ++k) {
      set(k / 3, h - 11 + k % 3, kVersionLight);
      set(w - 11 + k % 3, k / 3, kVersionLight);
    }
  for (int i = 8; i <= w - 9; ++i) set(i, 6, i % 2 == 0 ? kTimingDark : kTimingLight);
  for (int i = 8; i <= h - 9; ++i) set(6, i, i % 2 == 0 ? kTimingDark : kTimingLight);
}

void TQRBitMap::finder(int cx, int cy) {
  for (int dy = -4; dy <= 4; ++dy)
    for (int dx = -4; dx <= 4; ++dx) {
      const int x = cx + dx, y = cy + dy;
      if (x < 0 || y < 0 || x >= FmaxX || y >= FmaxY) continue;
      const int d = std::max(std::abs(dx), std::abs(dy));
      if (d == 4)
        set(x, y, kAlignLight);  // separator
      else
        set(x, y, (d == 2) ? kFinderLight : kFinderDark);
    }
}

void TQRBitMap::alignment(int cx, int cy) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      set(cx + dx, cy + dy, std::max(std::abs(dx), std::abs(dy)) == 1 ? kAlignLight : kAlignDark);
}

void TQRBitMap::placeCodewords(const TQRVector& cws) {
  const std::size_t totalBits = cws.size() * 8;
  std::size_t bit = 0;
  for (int right = FmaxX - 1; right >= 1; right -= 2) {
    if (right == 6) right = 5;  // the vertical timing column
    const bool upward = ((right + 1) & 2) == 0;
    for (int k = 0; k < FmaxY; ++k) {
      const int y = upward ? FmaxY - 1 - k : k;
      for (int dx = 0; dx < 2; ++dx) {
        const int x = right - dx;
        int& cell = Fbitmap[index(x, y)];
        if (cell != kUnset) continue;
        if (bit < totalBits) {
          const int cw = cws[bit / 8];
          cell = ((cw >> (7 - static_cast<int>(bit % 8))) & 1) ? kDataDark : kDataLight;
          ++bit;
        }
      }
    }
  }
}

std::vector<std::uint8_t> TQRBitMap::maskedDarkness(int m) const {
  std::vector<std::uint8_t> d(static_cast<std::size_t>(FmaxX) * FmaxY);
  for (int y = 0; y < FmaxY; ++y)
    for (int x = 0; x < FmaxX; ++x) {
      const int v = Fbitmap[index(x, y)];
      bool dark = isBlackValue(v);
      if ((v == kDataLight || v == kDataDark || v == kUnset) && qrMaskInverts(m, y, x)) dark = !dark;
      d[static_cast<std::size_t>(y) * FmaxX + x] = dark ? 1 : 0;
    }
  return d;
}

int TQRBitMap::penalty(const std::vector<std::uint8_t>& dark, int side) {
  auto at = [&](int x, int y) { return dark[static_cast<std::size_t>(y) * side + x]; };
  int score = 0;
  // runs of six or more, rows then columns
  for (int pass = 0; pass < 2; ++pass)
    for (int a = 0; a < side; ++a) {
      int run = 0;
      int prev = -1;
      for (int b = 0; b <= side; ++b) {
        const int v = b < side ? (pass == 0 ? at(b, a) : at(a, b)) : -1;
        if (v == prev) {
          ++run;
        } else {
          if (run >= 6) score += run - 2;
          run = 1;
          prev = v;
        }
      }
    }
  // 2 x 2 blocks of one colour
  for (int y = 0; y + 1 < side; ++y)
    for (int x = 0; x + 1 < side; ++x) {
      const int v = at(x, y);
      if (v == at(x + 1, y) && v == at(x, y + 1) && v == at(x + 1, y + 1)) score += 3;
    }
  // dark-light-dark-dark-dark-light-dark between light neighbours (or the edge)
  static constexpr std::uint8_t kPattern[7] = {1, 0, 1, 1, 1, 0, 1};
  for (int pass = 0; pass < 2; ++pass)
    for (int a = 0; a < side; ++a)
      for (int b = 0; b + 7 <= side; ++b) {
        auto cell = [&](int k) { return pass == 0 ? at(k, a) : at(a, k); };
        bool match = true;
        for (int k = 0; k < 7 && match; ++k) match = cell(b + k) == kPattern[k];
        if (!match) continue;
        if ((b == 0 || cell(b - 1) == 0) && (b + 7 == side || cell(b + 7) == 0)) score += 40;
      }
  // balance of dark and light
  long darkCount = 0;
  for (std::uint8_t v : dark) darkCount += v;
  const int p = static_cast<int>(darkCount * 100 / (static_cast<long>(side) * side));
  int d = std::abs(p - 50);
  if (d > 0 && d % 5 == 0) --d;
  score += 10 * (d / 5);
  return score;
}

int TQRBitMap::selectMask() const {
  int best = 0;
  int bestScore = 0;
  for (int m = 0; m < 8; ++m) {
    const int s = penalty(maskedDarkness(m), FmaxX);
    if (m == 0 || s < bestScore) {
      best = m;
      bestScore = s;
    }
  }
  return best;
}

void TQRBitMap::applyMask(int m) {
  for (int x = 0; x < FmaxX; ++x)
    for (int y = 0; y < FmaxY; ++y) {
      int& v = Fbitmap[index(x, y)];
      if ((v == kDataLight || v == kDataDark || v == kUnset) && qrMaskInverts(m, y, x))
        v = isDataBlack(v) ? kDataLight : kDataDark;
    }
}

void TQRBitMap::placeMask(int value) {
  const int m = selectMask();
  const int fmt = formatBits(value, m);
  const int w = FmaxX, h = FmaxY;
  auto fb = [&](int i) { return ((fmt >> i) & 1) ? kFormatDark : kFormatLight; };
  for (int i = 0; i <= 5; ++i) set(8, i, fb(i));
  set(8, 7, fb(6));
  set(8, 8, fb(7));
  set(7, 8, fb(8));
  for (int i = 9; i < 15; ++i) set(14 - i, 8, fb(i));
  for (int i = 0; i < 8; ++i) set(w - 1 - i, 8, fb(i));
  for (int i = 8; i < 15; ++i) set(8, h - 7 + (i - 8), fb(i));
  set(8, h - 8, kFormatDark);
  if (FcodeVersion >= 7) {
    const int vb = versionBits(FcodeVersion);
    for (int k = 0; k < 18; ++k) {
      const int v = ((vb >> k) & 1) ? kVersionDark : kVersionLight;
      set(k / 3, h - 11 + k % 3, v);
      set(w - 11 + k % 3, k / 3, v);
    }
  }
  applyMask(m);
  Fmask = m;
}
