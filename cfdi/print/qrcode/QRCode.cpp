#include "cfdi/print/qrcode/QRCode.h"

#include <algorithm>

#include "cfdi/print/qrcode/BitString.h"
#include "cfdi/print/qrcode/reedQR.h"

namespace {

// Error-correction codewords per block and number of blocks, by level
// (L, M, Q, H) and version (index 0 unused): the standard's table.
constexpr int kEccPerBlock[4][41] = {
    {0, 7, 10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
     28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {0, 10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
     26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
    {0, 13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30,
     28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {0, 17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28,
     30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30}};
constexpr int kBlockCount[4][41] = {
    {0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 4, 4, 4, 4, 4, 6, 6, 6, 6, 7, 8,
     8, 9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {0, 1, 1, 1, 2, 2, 4, 4, 4, 5, 5, 5, 8, 9, 9, 10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {0, 1, 1, 2, 2, 4, 4, 6, 6, 8, 8, 8, 10, 12, 16, 12, 17, 16, 18, 21, 20,
     23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {0, 1, 1, 2, 4, 4, 4, 5, 6, 8, 8, 11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
     25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81}};

// Level indicators of the format information.
constexpr int kLevelIndicator[4] = {1, 0, 3, 2};

int levelIndex(TQRCodeECLevel l) { return static_cast<int>(l); }

// Codewords of the data area of a version (data plus error correction).
int rawCodewords(int v) {
  int bits = (16 * v + 128) * v + 64;
  if (v >= 2) {
    const int align = v / 7 + 2;
    bits -= (25 * align - 10) * align - 55;
    if (v >= 7) bits -= 36;
  }
  return bits / 8;
}

bool isDigit(int v) { return v >= '0' && v <= '9'; }
int alnumValue(int v) {
  if (isDigit(v)) return v - '0';
  if (v >= 'A' && v <= 'Z') return v - 'A' + 10;
  switch (v) {
    case ' ': return 36;
    case '$': return 37;
    case '%': return 38;
    case '*': return 39;
    case '+': return 40;
    case '-': return 41;
    case '.': return 42;
    case '/': return 43;
    case ':': return 44;
    default: return -1;
  }
}
bool isAlnum(int v) { return alnumValue(v) >= 0; }
bool isByte(int v) { return v >= 0 && v <= 255; }
bool isKanji(int v) { return (v >= 0x8140 && v <= 0x9FFC) || (v >= 0xE040 && v <= 0xEBBF); }
bool isExclAlnum(int v) { return isAlnum(v) && !isDigit(v); }
bool isExclByte(int v) { return isByte(v) && !isAlnum(v); }

enum Mode { kModeAlpha = 0, kModeByte = 1, kModeNumeric = 2, kModeKanji = 3, kUndecided = -1 };

// Count indicator widths: numeric, alphanumeric, byte, kanji.
int countWidth(int version, int mode) {
  static constexpr int w[3][4] = {{9, 8, 10, 8}, {11, 16, 12, 10}, {13, 16, 14, 12}};
  const int g = version <= 9 ? 0 : (version <= 26 ? 1 : 2);
  return w[g][mode];
}

using Values = std::vector<std::int32_t>;

std::size_t runOf(const Values& v, std::size_t from, std::size_t to, bool (*cls)(int)) {
  std::size_t i = from;
  while (i < to && cls(v[i])) ++i;
  return i - from;
}

std::size_t encodeNumeric(const Values& v, std::size_t from, std::size_t to, int version, TBitString& bs) {
  const std::size_t n = runOf(v, from, to, isDigit);
  bs.addBits(1, 4);
  bs.addBits(static_cast<std::uint32_t>(n), countWidth(version, kModeNumeric));
  std::size_t i = 0;
  for (; i + 3 <= n; i += 3)
    bs.addBits(static_cast<std::uint32_t>((v[from + i] - '0') * 100 + (v[from + i + 1] - '0') * 10 + (v[from + i + 2] - '0')), 10);
  if (n - i == 2)
    bs.addBits(static_cast<std::uint32_t>((v[from + i] - '0') * 10 + (v[from + i + 1] - '0')), 7);
  else if (n - i == 1)
    bs.addBits(static_cast<std::uint32_t>(v[from + i] - '0'), 4);
  return n;
}

std::size_t encodeAlpha(const Values& v, std::size_t from, std::size_t to, int version, TBitString& bs) {
  const std::size_t n = runOf(v, from, to, isAlnum);
  bs.addBits(2, 4);
  bs.addBits(static_cast<std::uint32_t>(n), countWidth(version, kModeAlpha));
  std::size_t i = 0;
  for (; i + 2 <= n; i += 2)
    bs.addBits(static_cast<std::uint32_t>(45 * alnumValue(v[from + i]) + alnumValue(v[from + i + 1])), 11);
  if (i < n) bs.addBits(static_cast<std::uint32_t>(alnumValue(v[from + i])), 6);
  return n;
}

std::size_t encodeByte(const Values& v, std::size_t from, std::size_t to, int version, TBitString& bs) {
  bs.addBits(4, 4);
  bs.addBits(static_cast<std::uint32_t>(to - from), countWidth(version, kModeByte));
  for (std::size_t i = from; i < to; ++i) bs.addBits(static_cast<std::uint32_t>(v[i]) & 0xFF, 8);
  return to - from;
}

std::size_t encodeKanji(const Values& v, std::size_t from, std::size_t to, int version, TBitString& bs) {
  const std::size_t n = runOf(v, from, to, isKanji);
  bs.addBits(8, 4);
  bs.addBits(static_cast<std::uint32_t>(n), countWidth(version, kModeKanji));
  for (std::size_t i = from; i < from + n; ++i) {
    const int c = v[i] <= 0x9FFC ? v[i] - 0x8140 : v[i] - 0xC140;
    bs.addBits(static_cast<std::uint32_t>((c >> 8) * 0xC0 + (c & 0xFF)), 13);
  }
  return n;
}

// Look-ahead over at most T values from i: all of the class, the input
// ended first, or the first value outside the class.
struct LookAhead {
  enum Kind { All, End, Value } kind;
  int value;
};
LookAhead lookAhead(const Values& v, std::size_t i, int t, bool (*cls)(int)) {
  for (int k = 0; k < t; ++k) {
    const std::size_t idx = i + static_cast<std::size_t>(k);
    if (idx >= v.size()) return {LookAhead::End, 0};
    if (!cls(v[idx])) return {LookAhead::Value, v[idx]};
  }
  return {LookAhead::All, 0};
}

int threshold(const int (&t)[3], int version) { return version < 9 ? t[0] : (version <= 26 ? t[1] : t[2]); }

constexpr int kThA[3] = {6, 7, 8}, kThB[3] = {4, 4, 5}, kThC[3] = {6, 7, 8}, kThD[3] = {6, 8, 9},
              kThE[3] = {13, 15, 17}, kThF[3] = {11, 15, 16};

std::vector<int> segmentModes(const Values& v, int version) {
  std::vector<int> modes(v.size());
  int state = kUndecided;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (state == kUndecided) {
      const int c = v[i];
      if (isKanji(c)) {
        state = kModeKanji;
      } else if (isExclAlnum(c)) {
        const LookAhead a = lookAhead(v, i, threshold(kThA, version), isExclAlnum);
        state = (a.kind == LookAhead::Value && isByte(a.value)) ? kModeByte : kModeAlpha;
      } else if (isDigit(c)) {
        const LookAhead b = lookAhead(v, i, threshold(kThB, version), isDigit);
        if (b.kind == LookAhead::Value && isExclByte(b.value)) {
          state = kModeByte;
        } else {
          const LookAhead cc = lookAhead(v, i, threshold(kThC, version), isDigit);
          state = (cc.kind == LookAhead::Value && isAlnum(cc.value)) ? kModeAlpha : kModeNumeric;
        }
      } else {
        state = kModeByte;
      }
    }
    modes[i] = state;
    if (i + 1 >= v.size()) break;
    const int n = v[i + 1];
    switch (state) {
      case kModeByte:
        if (isKanji(n))
          state = kModeKanji;
        else if (lookAhead(v, i + 1, threshold(kThF, version), isExclAlnum).kind == LookAhead::All)
          state = kModeAlpha;
        else if (lookAhead(v, i + 1, threshold(kThD, version), isDigit).kind == LookAhead::All)
          state = kModeNumeric;
        break;
      case kModeAlpha:
        if (isKanji(n))
          state = kModeKanji;
        else if (isExclByte(n))
          state = kModeByte;
        else if (lookAhead(v, i + 1, threshold(kThE, version), isDigit).kind == LookAhead::All)
          state = kModeNumeric;
        break;
      case kModeNumeric:
        if (isKanji(n))
          state = kModeKanji;
        else if (isExclByte(n))
          state = kModeByte;
        else if (isExclAlnum(n))
          state = kModeAlpha;
        break;
      default:
        state = kUndecided;
        break;
    }
  }
  return modes;
}

using SegmentEncoder = std::size_t (*)(const Values&, std::size_t, std::size_t, int, TBitString&);
SegmentEncoder encoderOf(int mode) {
  switch (mode) {
    case kModeAlpha: return encodeAlpha;
    case kModeNumeric: return encodeNumeric;
    case kModeKanji: return encodeKanji;
    default: return encodeByte;
  }
}

}  // namespace

std::vector<std::int32_t> Utf8ToUtf16Units(const std::string& s) {
  std::vector<std::int32_t> out;
  out.reserve(s.size());
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned c = p[i];
    std::uint32_t cp = 0xFFFD;
    std::size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 0x6 || (c >> 4) == 0xE || (c >> 3) == 0x1E) {
      len = (c >> 5) == 0x6 ? 2 : ((c >> 4) == 0xE ? 3 : 4);
      std::uint32_t v = c & (len == 2 ? 0x1F : (len == 3 ? 0x0F : 0x07));
      bool ok = i + len <= n;
      for (std::size_t k = 1; ok && k < len; ++k) {
        if ((p[i + k] & 0xC0) != 0x80) ok = false;
        else v = (v << 6) | (p[i + k] & 0x3F);
      }
      static constexpr std::uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
      if (ok && v >= kMin[len] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF))
        cp = v;
      else
        len = 1;
    }
    i += len;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<std::int32_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<std::int32_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<std::int32_t>(cp));
    }
  }
  return out;
}

int TQRCode::dataCodewordCount(int version, TQRCodeECLevel level) {
  if (version < 1 || version > 40) return 0;
  const int l = levelIndex(level);
  return rawCodewords(version) - kEccPerBlock[l][version] * kBlockCount[l][version];
}

void TQRCode::setCodeBinary(const TQRIntegerArray& a) {
  FcodeBinary = a;
  FuseBinary = true;
}

TQRIntegerArray TQRCode::inputValues() {
  TQRIntegerArray v;
  if (FuseBinary) {
    v = FcodeBinary;
    FcontrolChars.assign(v.size(), -1);
  } else {
    const TQRIntegerArray units = Utf8ToUtf16Units(code);
    FcontrolChars.clear();
    if (!processTilde) {
      v = units;
      FcontrolChars.assign(v.size(), -1);
    } else {
      const std::size_t n = units.size();
      auto digits = [&](std::size_t from, std::size_t count, int& out) {
        out = 0;
        for (std::size_t k = from; k < from + count; ++k) {
          if (!isDigit(units[k])) return false;
          out = out * 10 + (units[k] - '0');
        }
        return true;
      };
      for (std::size_t i = 0; i < n;) {
        const int c = units[i];
        if (c != '~') {
          v.push_back(c);
          FcontrolChars.push_back(-1);
          ++i;
          continue;
        }
        if (i + 1 >= n) break;  // a last tilde is dropped
        const int next = units[i + 1];
        const std::size_t after = n - i - 1;
        int num = 0;
        if (next == '~') {
          v.push_back('~');
          FcontrolChars.push_back(-1);
          i += 2;
        } else if ((next == 'd' || next == 'D') && after >= 4 && digits(i + 2, 3, num)) {
          v.push_back(std::min(num, 255));
          FcontrolChars.push_back(-1);
          i += 5;
        } else if ((next == 'e' || next == 'E') && after >= 8 && digits(i + 2, 6, num)) {
          v.push_back('0');
          FcontrolChars.push_back(num);
          i += 8;
        } else {
          v.push_back(next);
          FcontrolChars.push_back(-1);
          i += 2;
        }
      }
    }
  }
  // Values that no mode can hold (above 255 outside the kanji ranges, or
  // negative) are written as "?", as a code-page conversion would.
  for (auto& x : v)
    if (!isByte(x) && !isKanji(x)) x = '?';
  return v;
}

std::string TQRCode::encodeBits(const TQRIntegerArray& values, int version) const {
  TBitString bs;
  if (structuredAppend) {
    int parity = 0;
    for (int x : values) parity ^= isKanji(x) ? ((x >> 8) ^ (x & 0xFF)) : (x & 0xFF);
    bs.addBits(3, 4);
    bs.addBits(static_cast<std::uint32_t>(structuredAppendIndex - 1), 4);
    bs.addBits(static_cast<std::uint32_t>(structuredAppendCounter - 1), 4);
    bs.addBits(static_cast<std::uint32_t>(parity), 8);
  }
  if (eci >= 0) {
    bs.addBits(7, 4);
    if (eci < 128) {
      bs.addBits(0, 1);
      bs.addBits(static_cast<std::uint32_t>(eci), 7);
    } else if (eci > 16383) {
      bs.addBits(6, 3);
      bs.addBits(static_cast<std::uint32_t>(eci), 21);
    } else {
      bs.addBits(2, 2);
      bs.addBits(static_cast<std::uint32_t>(eci), 14);
    }
  }
  if (fnc1Mode == TQRCodeFNC1Mode::FIRST) {
    bs.addBits(5, 4);
  } else if (fnc1Mode == TQRCodeFNC1Mode::SECOND) {
    bs.addBits(9, 4);
    bs.addBits(static_cast<std::uint32_t>(applicationIndicator), 8);
  }
  switch (encoding) {
    case TQRCodeEncoding::ALPHA: encodeAlpha(values, 0, values.size(), version, bs); break;
    case TQRCodeEncoding::BYTE: encodeByte(values, 0, values.size(), version, bs); break;
    case TQRCodeEncoding::NUMERIC: encodeNumeric(values, 0, values.size(), version, bs); break;
    case TQRCodeEncoding::KANJI: encodeKanji(values, 0, values.size(), version, bs); break;
    case TQRCodeEncoding::AUTO: {
      const std::vector<int> modes = segmentModes(values, version);
      for (std::size_t i = 0; i < values.size();) {
        std::size_t j = i;
        while (j < values.size() && modes[j] == modes[i]) ++j;
        encoderOf(modes[i])(values, i, j, version, bs);
        i = j;
      }
      break;
    }
  }
  return bs.text();
}

bool TQRCode::buildSymbol() {
  Fbitmap.reset();
  FdataCodewords.clear();
  const TQRIntegerArray values = inputValues();
  int sel = preferredVersion < 0 ? 0 : preferredVersion;
  std::string bits;
  for (;;) {
    bits = encodeBits(values, sel);
    if (!autoConfigurate || sel > 39) break;
    const int need = static_cast<int>((bits.size() + 7) / 8);
    const int limit = sel <= 9 ? 9 : (sel <= 26 ? 26 : 39);
    int v = std::max(sel, 1);
    while (v <= limit && dataCodewordCount(v, correctionLevel) < need) ++v;
    if (v <= limit) {
      sel = v;
      break;
    }
    if (limit == 39) {
      selectedVersion = sel;
      FdataBits = bits;
      return false;
    }
    sel = limit + 1;  // wider count indicators from here on
  }
  selectedVersion = sel;
  FdataBits = bits;
  const int capacity = dataCodewordCount(sel, correctionLevel);
  const std::size_t dataBitCount = static_cast<std::size_t>(capacity) * 8;
  if (capacity == 0 || bits.size() > dataBitCount) return false;

  // Terminator, byte boundary, pad codewords.
  TBitString bs;
  for (char c : bits) bs.addBits(c == '1' ? 1 : 0, 1);
  bs.addBits(0, static_cast<int>(std::min<std::size_t>(4, dataBitCount - bits.size())));
  if (bs.getLength() % 8) bs.addBits(0, 8 - bs.getLength() % 8);
  TQRVector data;
  data.reserve(static_cast<std::size_t>(capacity));
  while (bs.getLength() > 0) data.push_back(static_cast<std::int32_t>(bs.getAndRemoveBits(8)));
  for (bool pad236 = true; static_cast<int>(data.size()) < capacity; pad236 = !pad236) data.push_back(pad236 ? 236 : 17);
  FdataCodewords = data;

  // Blocks with their error correction, then interleaving.
  const int l = levelIndex(correctionLevel);
  const int blocks = kBlockCount[l][sel], ec = kEccPerBlock[l][sel];
  const int raw = rawCodewords(sel);
  const int shortBlocks = blocks - raw % blocks;
  const int shortData = raw / blocks - ec;
  TQRMatrix blockData(static_cast<std::size_t>(blocks));
  std::vector<int> dataLen(static_cast<std::size_t>(blocks));
  for (int b = 0, pos = 0; b < blocks; ++b) {
    const int len = shortData + (b >= shortBlocks ? 1 : 0);
    dataLen[static_cast<std::size_t>(b)] = len;
    TQRVector& blk = blockData[static_cast<std::size_t>(b)];
    blk.assign(data.begin() + pos, data.begin() + pos + len);
    rsEncode(blk, len, ec);
    pos += len;
  }
  TQRVector cws;
  cws.reserve(static_cast<std::size_t>(raw));
  for (int col = 0; col <= shortData; ++col)
    for (int b = 0; b < blocks; ++b)
      if (col < dataLen[static_cast<std::size_t>(b)]) cws.push_back(blockData[static_cast<std::size_t>(b)][static_cast<std::size_t>(col)]);
  for (int col = 0; col < ec; ++col)
    for (int b = 0; b < blocks; ++b)
      cws.push_back(blockData[static_cast<std::size_t>(b)][static_cast<std::size_t>(dataLen[static_cast<std::size_t>(b)] + col)]);

  const int side = 17 + 4 * sel;
  auto m = std::make_unique<TQRBitMap>(side, side, sel);
  m->placeCodewords(cws);
  m->placeMask(kLevelIndicator[l]);
  Fbitmap = std::move(m);
  return true;
}

void TQRCode::paintBarcode(TRasterBitmap* canvas) {
  if (!canvas) return;
  const bool built = buildSymbol();
  canvas->FillRect(offsetX, offsetY, offsetX + Width, offsetY + Height, backColor);
  const int side = built ? Fbitmap->getMaxX() : 0;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      if (Fbitmap->isBlack(x, y)) {
        const int px = marginPixels + offsetX + x * moduleWidth;
        const int py = marginPixels + offsetY + y * moduleWidth;
        canvas->FillRect(px, py, px + moduleWidth, py + moduleWidth, barColor);
      }
  FcurrentX = offsetX + 2 * marginPixels + side * moduleWidth;
  FcurrentY = offsetY + 2 * marginPixels + side * moduleWidth;
}

void TQRCode::paintBarcodeAutoSize(TRasterBitmap* c) {
  if (!c) return;
  TRasterBitmap probe(100, 100);
  paintBarcode(&probe);
  TRasterBitmap natural(std::max(FcurrentX + marginPixels, 0), std::max(FcurrentY + marginPixels, 0));
  paintBarcode(&natural);
  c->FillRect(0, 0, Width, Height, backColor);
  c->StretchDraw(0, 0, Width, Height, natural);
}

void TQRCode::Paint(TRasterBitmap* canvas) {
  if (!canvas) return;
  if (AutoFit) {
    paintBarcodeAutoSize(canvas);
    return;
  }
  TRasterBitmap own(Width, Height);
  paintBarcode(&own);
  canvas->StretchDraw(0, 0, Width, Height, own);  // same size: an unscaled copy
}
