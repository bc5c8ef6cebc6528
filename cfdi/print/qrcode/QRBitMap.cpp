/*
 * Builds a QR symbol in a matrix whose cells record both their role and their colour. The
 * constructor lays the fixed patterns and reserves the format and version areas, placeCodewords
 * fills cells that are still unset, and placeMask then picks a mask, writes the format and version
 * bits and applies the mask. The calls must come in this order, because placement relies on the
 * reserved cells and mask scoring on the placed data.
 */
#include "cfdi/print/qrcode/QRBitMap.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

// Centres are spaced evenly backwards from side - 7, and the first is fixed at 6. Version 7 has
// side 45, count 3 and step 16, which gives 6, 22, 38. For version 32 the formula would yield 28
// where the standard has 26.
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

// i is the row and j the column, so callers pass (y, x). Swapping them changes the asymmetric
// patterns, such as 1 and 2.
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

// Appends the 10-bit BCH remainder to five data bits. The closing XOR keeps level 0 with mask 0,
// whose data and remainder are all zero, from becoming an empty pattern: it gives 0x5412.
int TQRBitMap::formatBits(int levelIndicator, int mask) {
  const int data = ((levelIndicator & 3) << 3) | (mask & 7);
  int rem = data;
  for (int i = 0; i < 10; ++i) rem = (rem << 1) ^ ((rem >> 9) * 0x537);
  return ((data << 10) | (rem & 0x3FF)) ^ 0x5412;
}

// The same long division with 12 check bits. Version 7 leaves the remainder 0xC94, so the result
// is 0x7C94.
int TQRBitMap::versionBits(int version) {
  int rem = version;
  for (int i = 0; i < 12; ++i) rem = (rem << 1) ^ ((rem >> 11) * 0x1F25);
  return (version << 12) | (rem & 0xFFF);
}

TQRBitMap::TQRBitMap(int w, int h, int version) : FcodeVersion(version), FmaxX(w), FmaxY(h) {
  if (version < 1 || version > 40 || w != 17 + 4 * version || h != w)
    throw std::invalid_argument("QRCode - invalid symbol size");
  // Cells still unset when the constructor ends are the ones placeCodewords may use.
  Fbitmap.assign(static_cast<std::size_t>(w) * h, kUnset);
  finder(3, 3);
  finder(w - 4, 3);
  finder(3, h - 4);
  const std::vector<int> pos = qrAlignmentPositions(version);
  for (int ax : pos)
    for (int ay : pos) {
      // Three corners of the grid of centres fall on finder patterns and are skipped.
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
  // Timing comes last because the format loops also covered (8, 6) and (6, 8), which belong to the
  // timing lines. Where it crosses alignment patterns the colours agree, since their centres lie
  // on even coordinates.
  for (int i = 8; i <= w - 9; ++i) set(i, 6, i % 2 == 0 ? kTimingDark : kTimingLight);
  for (int i = 8; i <= h - 9; ++i) set(6, i, i % 2 == 0 ? kTimingDark : kTimingLight);
}

void TQRBitMap::finder(int cx, int cy) {
  for (int dy = -4; dy <= 4; ++dy)
    for (int dx = -4; dx <= 4; ++dx) {
      const int x = cx + dx, y = cy + dy;
      // The 9 by 9 area includes the separator, part of which lies outside the symbol at each
      // corner.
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
    // The direction alternates per column pair. In a side of 21, right = 20 goes up and 18 goes
    // down; moving from 6 to 5 keeps the alternation.
    const bool upward = ((right + 1) & 2) == 0;
    for (int k = 0; k < FmaxY; ++k) {
      const int y = upward ? FmaxY - 1 - k : k;
      for (int dx = 0; dx < 2; ++dx) {
        const int x = right - dx;
        int& cell = Fbitmap[index(x, y)];
        if (cell != kUnset) continue;
        // When the codewords run out, leftover cells stay kUnset. The masking code treats them as
        // data cells.
        if (bit < totalBits) {
          const int cw = cws[bit / 8];
          cell = ((cw >> (7 - static_cast<int>(bit % 8))) & 1) ? kDataDark : kDataLight;
          ++bit;
        }
      }
    }
  }
}

namespace {

// A row or a column of the matrix as bits (bit k = module k, dark = 1); a
// side is at most 177 modules. Bits beyond the side are 0, i.e. light, which
// is what the scoring wants outside the matrix.
constexpr int kWords = 3;
struct Line {
  std::uint64_t w[kWords] = {0, 0, 0};
};
Line operator&(const Line& a, const Line& b) {
  Line r;
  for (int i = 0; i < kWords; ++i) r.w[i] = a.w[i] & b.w[i];
  return r;
}
Line operator^(const Line& a, const Line& b) {
  Line r;
  for (int i = 0; i < kWords; ++i) r.w[i] = a.w[i] ^ b.w[i];
  return r;
}
Line operator~(const Line& a) {
  Line r;
  // This also sets the bits beyond the side, so results built on it need a firstBits limit before
  // counting.
  for (int i = 0; i < kWords; ++i) r.w[i] = ~a.w[i];
  return r;
}
// bit k of the result = bit k + s of a (0 < s < 64)
Line shr(const Line& a, int s) {
  Line r;
  for (int i = 0; i < kWords; ++i) r.w[i] = (a.w[i] >> s) | (i + 1 < kWords ? a.w[i + 1] << (64 - s) : 0);
  return r;
}
// bit k of the result = bit k - 1 of a
Line shl1(const Line& a) {
  Line r;
  for (int i = 0; i < kWords; ++i) r.w[i] = (a.w[i] << 1) | (i ? a.w[i - 1] >> 63 : 0);
  return r;
}
Line firstBits(int n) {
  Line r;
  for (int i = 0; i < kWords; ++i) {
    const int k = n - 64 * i;
    // The two outer cases avoid shifts by 64 or more and by negative amounts. For 177 modules the
    // words get 64, 64 and 49 bits.
    r.w[i] = k >= 64 ? ~0ull : (k <= 0 ? 0 : (1ull << k) - 1);
  }
  return r;
}
int popcount(const Line& a) {
  int n = 0;
  for (int i = 0; i < kWords; ++i) n += __builtin_popcountll(a.w[i]);
  return n;
}
void setBit(Line& a, int k) { a.w[k >> 6] |= 1ull << (k & 63); }

// Runs of six or more (length - 2 each) and finder-like patterns (40 each).
int lineScore(const Line& r, int side) {
  const Line eq = ~(r ^ shr(r, 1)) & firstBits(side - 1);  // module k equals module k + 1
  // Five equal neighbour pairs in a row mean six equal modules. A run of 8 has three such windows
  // and one start, so it scores 6.
  const Line same6 = eq & shr(eq, 1) & shr(eq, 2) & shr(eq, 3) & shr(eq, 4);
  const Line starts = same6 & ~shl1(eq);
  // a run of length L >= 6 has L - 5 windows of six and one start: L - 2
  int score = popcount(same6) + 3 * popcount(starts);
  const Line n = ~r;
  // Matches dark, light, three dark, light, dark, with a light module on both sides. Inverting r
  // makes the modules past the end light, and shl1 brings in a zero before module 0, so patterns
  // touching an edge count too.
  const Line finder = r & shr(n, 1) & shr(r, 2) & shr(r, 3) & shr(r, 4) & shr(n, 5) & shr(r, 6) & shr(n, 7) &
                      ~shl1(r) & firstBits(side - 6);
  score += 40 * popcount(finder);
  return score;
}

int blockScore(const Line& a, const Line& b, int side) {
  // Bit k is set when the 2 by 2 block at columns k and k + 1 has one colour. Blocks may overlap:
  // a uniform 3 by 3 area counts four times.
  const Line same = ~(a ^ b) & ~(a ^ shr(a, 1)) & ~(b ^ shr(b, 1)) & firstBits(side - 1);
  return 3 * popcount(same);
}

int penaltyOfLines(const std::vector<Line>& rows, const std::vector<Line>& cols, int side) {
  int score = 0;
  int dark = 0;
  for (int k = 0; k < side; ++k) {
    score += lineScore(rows[static_cast<std::size_t>(k)], side) + lineScore(cols[static_cast<std::size_t>(k)], side);
    if (k + 1 < side) score += blockScore(rows[static_cast<std::size_t>(k)], rows[static_cast<std::size_t>(k) + 1], side);
    dark += popcount(rows[static_cast<std::size_t>(k)]);
  }
  const int p = static_cast<int>(static_cast<long>(dark) * 100 / (static_cast<long>(side) * side));
  int d = std::abs(p - 50);
  // Exact multiples of five belong to the step below: 45 percent dark costs nothing, 44 costs 10
  // and 60 also costs 10.
  if (d > 0 && d % 5 == 0) --d;
  return score + 10 * (d / 5);
}

}  // namespace

// Gives the colours under mask m row by row and leaves the symbol itself unchanged.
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
  // A row must fit into the fixed words of Line, which bounds the side at 192.
  if (side < 1 || side > 64 * kWords || dark.size() != static_cast<std::size_t>(side) * side)
    throw std::invalid_argument("QRCode - penalty of a matrix of the wrong size");
  std::vector<Line> rows(static_cast<std::size_t>(side)), cols(static_cast<std::size_t>(side));
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      if (dark[static_cast<std::size_t>(y) * side + x]) {
        setBit(rows[static_cast<std::size_t>(y)], x);
        setBit(cols[static_cast<std::size_t>(x)], y);
      }
  return penaltyOfLines(rows, cols, side);
}

// Scores the eight masks on bit rows and columns without touching the matrix. The format and
// version cells count with the colours they have at this moment, before placeMask writes their
// final bits.
int TQRBitMap::selectMask() const {
  const int side = FmaxX;
  const std::size_t n = static_cast<std::size_t>(side);
  // the unmasked matrix and its maskable cells, by rows and by columns
  std::vector<Line> baseRows(n), baseCols(n), dataRows(n), dataCols(n);
  for (int x = 0; x < side; ++x)
    for (int y = 0; y < side; ++y) {
      const int v = Fbitmap[index(x, y)];
      if (isBlackValue(v)) {
        setBit(baseRows[static_cast<std::size_t>(y)], x);
        setBit(baseCols[static_cast<std::size_t>(x)], y);
      }
      if (v == kDataLight || v == kDataDark || v == kUnset) {
        setBit(dataRows[static_cast<std::size_t>(y)], x);
        setBit(dataCols[static_cast<std::size_t>(x)], y);
      }
    }
  // every mask pattern repeats every 12 rows and every 12 columns
  std::vector<Line> rows(n), cols(n);
  int best = 0;
  int bestScore = 0;
  for (int m = 0; m < 8; ++m) {
    Line rowPattern[12], colPattern[12];
    for (int r = 0; r < 12; ++r)
      for (int k = 0; k < side; ++k) {
        if (qrMaskInverts(m, r, k)) setBit(rowPattern[r], k);
        if (qrMaskInverts(m, k, r)) setBit(colPattern[r], k);
      }
    for (std::size_t k = 0; k < n; ++k) {
      // XOR with the pattern flips the colour, and the data mask confines this to maskable cells.
      rows[k] = baseRows[k] ^ (dataRows[k] & rowPattern[k % 12]);
      cols[k] = baseCols[k] ^ (dataCols[k] & colPattern[k % 12]);
    }
    const int s = penaltyOfLines(rows, cols, side);
    // The strict comparison keeps the lowest mask number on a tie.
    if (m == 0 || s < bestScore) {
      best = m;
      bestScore = s;
    }
  }
  return best;
}

// Masking swaps the two data colours, so a second pass with the same mask would undo the first.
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
  // The first copy of the format bits bends around the upper left finder and steps over the timing
  // cells at row 6 and column 6.
  for (int i = 0; i <= 5; ++i) set(8, i, fb(i));
  set(8, 7, fb(6));
  set(8, 8, fb(7));
  set(7, 8, fb(8));
  for (int i = 9; i < 15; ++i) set(14 - i, 8, fb(i));
  // The second copy is split: bits 0 to 7 run leftwards from the right edge, bits 8 to 14 down to
  // the bottom edge.
  for (int i = 0; i < 8; ++i) set(w - 1 - i, 8, fb(i));
  for (int i = 8; i < 15; ++i) set(8, h - 7 + (i - 8), fb(i));
  set(8, h - 8, kFormatDark);
  if (FcodeVersion >= 7) {
    const int vb = versionBits(FcodeVersion);
    for (int k = 0; k < 18; ++k) {
      // Bit k goes to two mirrored places, three bits to a line, starting from the lowest bit.
      const int v = ((vb >> k) & 1) ? kVersionDark : kVersionLight;
      set(k / 3, h - 11 + k % 3, v);
      set(w - 11 + k % 3, k / 3, v);
    }
  }
  applyMask(m);
  Fmask = m;
}
