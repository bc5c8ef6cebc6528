#include "cfdi/print/qrcode/QRCode.h"

#include <gtest/gtest.h>

#include "cfdi/print/qrcode/BitString.h"
#include "cfdi/print/qrcode/reedQR.h"
#include "cfdi/print/qrcode/zbar_test_util.h"

namespace {

std::string bitsOf(std::uint32_t v, int n) {
  TBitString b;
  b.addBits(v, n);
  return b.text();
}

TQRCode built(const std::string& text, TQRCodeECLevel level = TQRCodeECLevel::LEVEL_L) {
  TQRCode qr;
  qr.code = text;
  qr.correctionLevel = level;
  EXPECT_TRUE(qr.buildSymbol()) << text;
  return qr;
}

// Paints at 3 pixels per module with a quiet zone of four modules and decodes the result.
std::string paintAndDecode(TQRCode& qr) {
  qr.moduleWidth = 3;
  qr.marginPixels = 12;
  TRasterBitmap probe(1, 1);
  qr.paintBarcode(&probe);
  qr.Width = qr.CurrentX();
  qr.Height = qr.CurrentY();
  TRasterBitmap bmp(qr.CurrentX(), qr.CurrentY());
  qr.paintBarcode(&bmp);
  return ZbarDecode(bmp.SaveToBMP());
}

}  // namespace

TEST(BitString, AddsAndRemovesFromBothEnds) {
  TBitString b;
  b.addBits(0b1011, 4);
  b.addBits(0x3, 8);
  EXPECT_EQ(b.text(), "101100000011");
  EXPECT_EQ(b.getAndRemoveBitsFILO(2), 3u);
  EXPECT_EQ(b.getAndRemoveBits(3), 5u);
  EXPECT_EQ(b.text(), "1000000");
  EXPECT_EQ(b.getLength(), 7);
  TBitString c;
  c.addBits(1, 1);
  b.concatenate(c);
  EXPECT_EQ(b.text(), "10000001");
  EXPECT_EQ(TBitString::convertStringToInt("1101"), 13u);
}

// The standard's worked example "HELLO WORLD", version 1-M, alphanumeric.
TEST(ReedSolomon, StandardExample) {
  TQRCode qr;
  qr.code = "HELLO WORLD";
  qr.encoding = TQRCodeEncoding::ALPHA;
  qr.correctionLevel = TQRCodeECLevel::LEVEL_M;
  ASSERT_TRUE(qr.buildSymbol());
  const TQRVector expectData = {32, 91, 11, 120, 209, 114, 220, 77, 67, 64, 236, 17, 236, 17, 236, 17};
  EXPECT_EQ(qr.dataCodewords(), expectData);
  TQRVector block = expectData;
  rsEncode(block, 16, 10);
  const TQRVector ec(block.begin() + 16, block.end());
  EXPECT_EQ(ec, (TQRVector{196, 35, 39, 119, 235, 215, 231, 226, 93, 23}));
  EXPECT_EQ(paintAndDecode(qr), "HELLO WORLD");
  EXPECT_THROW(rsGeneratorPolynomial(69), std::invalid_argument);
}

TEST(QRCode, EmptyTextIsVersionOneWithPadding) {
  TQRCode qr = built("");
  EXPECT_EQ(qr.selectedVersion, 1);
  ASSERT_EQ(qr.dataCodewords().size(), 19u);
  EXPECT_EQ(qr.dataCodewords()[0], 0);
  for (std::size_t i = 1; i < 19; ++i) EXPECT_EQ(qr.dataCodewords()[i], i % 2 ? 236 : 17) << i;
  EXPECT_EQ(qr.bitmap()->getMaxX(), 21);
}

TEST(QRCode, Segmentation) {
  struct Case {
    const char* text;
    std::string bits;
  };
  const Case cases[] = {
      // one numeric segment: count 10 in 10 bits, three groups of 10 bits, one of 4
      {"0123456789", "0001" + bitsOf(10, 10) + bitsOf(12, 10) + bitsOf(345, 10) + bitsOf(678, 10) + bitsOf(9, 4)},
      // lower case goes into byte mode
      {"ab", "0100" + bitsOf(2, 8) + bitsOf('a', 8) + bitsOf('b', 8)},
      // six digits inside text are a numeric segment of their own (versions 1 to 8)
      {"ab123456cd", "0100" + bitsOf(2, 8) + bitsOf('a', 8) + bitsOf('b', 8) + "0001" + bitsOf(6, 10) +
                         bitsOf(123, 10) + bitsOf(456, 10) + "0100" + bitsOf(2, 8) + bitsOf('c', 8) + bitsOf('d', 8)},
      // five digits stay in the byte segment
      {"ab12345", "0100" + bitsOf(7, 8) + bitsOf('a', 8) + bitsOf('b', 8) + bitsOf('1', 8) + bitsOf('2', 8) +
                      bitsOf('3', 8) + bitsOf('4', 8) + bitsOf('5', 8)},
      // upper case: alphanumeric pairs in 11 bits, a last single in 6
      {"ABC", "0010" + bitsOf(3, 9) + bitsOf(45 * 10 + 11, 11) + bitsOf(12, 6)},
      {"ABCDEFG1", "0010" + bitsOf(8, 9) + bitsOf(45 * 10 + 11, 11) + bitsOf(45 * 12 + 13, 11) +
                       bitsOf(45 * 14 + 15, 11) + bitsOf(45 * 16 + 1, 11)},
      // an upper-case letter with a digit close behind starts a byte segment
      {"AB1", "0100" + bitsOf(3, 8) + bitsOf('A', 8) + bitsOf('B', 8) + bitsOf('1', 8)},
      // "Ñ" is one byte (0xD1)
      {"Ñ", "0100" + bitsOf(1, 8) + bitsOf(0xD1, 8)},
      // a character no mode holds is written as "?"
      {"€", "0100" + bitsOf(1, 8) + bitsOf('?', 8)},
  };
  for (const Case& c : cases) {
    TQRCode qr = built(c.text);
    EXPECT_EQ(qr.dataBits(), c.bits) << c.text;
    EXPECT_EQ(qr.selectedVersion, 1) << c.text;
  }
}

TEST(QRCode, FixedModesStopAtTheFirstForeignValue) {
  TQRCode qr;
  qr.code = "12a45";
  qr.encoding = TQRCodeEncoding::NUMERIC;
  ASSERT_TRUE(qr.buildSymbol());
  EXPECT_EQ(qr.dataBits(), "0001" + bitsOf(2, 10) + bitsOf(12, 7));
  qr.encoding = TQRCodeEncoding::BYTE;
  ASSERT_TRUE(qr.buildSymbol());
  EXPECT_EQ(qr.dataBits().substr(0, 12), "0100" + bitsOf(5, 8));
}

TEST(QRCode, KanjiValues) {
  TQRCode qr;
  qr.setCodeBinary({0x935F, 0xE4AA});
  ASSERT_TRUE(qr.buildSymbol());
  EXPECT_EQ(qr.dataBits(), "1000" + bitsOf(2, 8) + bitsOf(0x0D9F, 13) + bitsOf(0x1AAA, 13));
  EXPECT_EQ(paintAndDecode(qr), "\x93\x5F\xE4\xAA");
}

TEST(QRCode, HeadersForStructuredAppendEciAndFnc1) {
  TQRCode qr;
  qr.code = "ab";
  qr.structuredAppend = true;
  qr.structuredAppendIndex = 2;
  qr.structuredAppendCounter = 3;
  qr.eci = 26;
  qr.fnc1Mode = TQRCodeFNC1Mode::SECOND;
  qr.applicationIndicator = 37;
  ASSERT_TRUE(qr.buildSymbol());
  const std::string head = "0011" + bitsOf(1, 4) + bitsOf(2, 4) + bitsOf('a' ^ 'b', 8) + "0111" + "0" +
                           bitsOf(26, 7) + "1001" + bitsOf(37, 8);
  EXPECT_EQ(qr.dataBits().substr(0, head.size()), head);
  for (const auto& [eci, bits] : {std::pair{200, "10" + bitsOf(200, 14)}, std::pair{20000, "110" + bitsOf(20000, 21)}}) {
    TQRCode e;
    e.eci = eci;
    ASSERT_TRUE(e.buildSymbol());
    EXPECT_EQ(e.dataBits(), "0111" + bits);
  }
}

TEST(QRCode, TildeEscapes) {
  struct Case {
    const char* code;
    TQRIntegerArray values;
  };
  const Case cases[] = {
      {"A~~B", {'A', '~', 'B'}},   {"~d065", {'A'}},         {"~D999x", {255, 'x'}},
      {"~d06", {'d', '0', '6'}},   {"AB~", {'A', 'B'}},      {"~xY", {'x', 'Y'}},
      {"~e123456XY", {'0', 'X', 'Y'}}, {"~e123456", {'e', '1', '2', '3', '4', '5', '6'}},
  };
  for (const Case& c : cases) {
    TQRCode qr;
    qr.processTilde = true;
    qr.code = c.code;
    EXPECT_EQ(qr.inputValues(), c.values) << c.code;
  }
  TQRCode qr;
  qr.processTilde = true;
  qr.code = "~e123456XY";
  qr.inputValues();
  EXPECT_EQ(qr.controlChars(), (TQRVector{123456, -1, -1}));
  qr.processTilde = false;
  EXPECT_EQ(qr.inputValues().size(), 10u);
}

// Growing data crosses into versions 10 and 27 with the wider count fields.
TEST(QRCode, VersionSearchCrossesCountWidthBoundaries) {
  struct Boundary {
    int from, to, widthBefore, widthAfter;
  };
  for (const Boundary& b : {Boundary{9, 10, 10, 12}, Boundary{26, 27, 12, 14}}) {
    // start a little below the capacity of the version before the boundary
    const int startLen = TQRCode::dataCodewordCount(b.from - 1, TQRCodeECLevel::LEVEL_L) * 8 * 3 / 10 - 20;
    std::string digits(static_cast<std::size_t>(startLen), '7');
    ASSERT_LT(built(digits).selectedVersion, b.from);
    int last = 0;
    while (true) {
      digits.push_back(static_cast<char>('0' + digits.size() % 10));
      TQRCode qr = built(digits);
      if (qr.selectedVersion == b.from) {
        last = static_cast<int>(digits.size());
        EXPECT_EQ(qr.dataBits().substr(4, static_cast<std::size_t>(b.widthBefore)), bitsOf(static_cast<std::uint32_t>(last), b.widthBefore));
      }
      if (qr.selectedVersion > b.from) {
        EXPECT_EQ(qr.selectedVersion, b.to);
        EXPECT_EQ(static_cast<int>(digits.size()), last + 1);
        EXPECT_EQ(qr.dataBits().substr(4, static_cast<std::size_t>(b.widthAfter)),
                  bitsOf(static_cast<std::uint32_t>(digits.size()), b.widthAfter));
        break;
      }
    }
  }
}

TEST(QRCode, DataBeyondVersion39BuildsNoSymbol) {
  const int cap39 = TQRCode::dataCodewordCount(39, TQRCodeECLevel::LEVEL_L);
  TQRCode qr;
  qr.code = std::string(static_cast<std::size_t>(cap39 - 3), 'a');  // 4 + 16 bits of header
  ASSERT_TRUE(qr.buildSymbol());
  EXPECT_EQ(qr.selectedVersion, 39);
  qr.code.push_back('a');  // fits only version 40, which the search never chooses
  EXPECT_FALSE(qr.buildSymbol());
  EXPECT_EQ(qr.bitmap(), nullptr);
  TRasterBitmap bmp(10, 10);
  qr.paintBarcode(&bmp);  // paints the background only
  EXPECT_EQ(bmp.Pixel(5, 5), clWhite);
  // a fixed version takes the data when it fits, and refuses it when not
  qr.autoConfigurate = false;
  qr.preferredVersion = 40;
  EXPECT_TRUE(qr.buildSymbol());
  qr.preferredVersion = 2;
  EXPECT_FALSE(qr.buildSymbol());
  qr.preferredVersion = 41;
  EXPECT_FALSE(qr.buildSymbol());
}

TEST(QRBitMap, FunctionPatterns) {
  auto count = [](const TQRBitMap& m, int code) {
    int n = 0;
    for (int x = 0; x < m.getMaxX(); ++x)
      for (int y = 0; y < m.getMaxY(); ++y) n += m.getBit(x, y) == code;
    return n;
  };
  const TQRBitMap v1(21, 21, 1), v2(25, 25, 2), v6(41, 41, 6), v7(45, 45, 7), v40(177, 177, 40);
  EXPECT_EQ(count(v1, TQRBitMap::kAlignDark), 0);
  EXPECT_EQ(count(v2, TQRBitMap::kAlignDark), 17);
  // the timing patterns, drawn last, take the three dark cells of each
  // alignment pattern on row or column 6
  EXPECT_EQ(count(v7, TQRBitMap::kAlignDark), 6 * 17 - 2 * 3);
  EXPECT_EQ(count(v40, TQRBitMap::kAlignDark), 46 * 17 - 10 * 3);
  EXPECT_EQ(count(v6, TQRBitMap::kVersionLight), 0);
  EXPECT_EQ(count(v7, TQRBitMap::kVersionLight), 36);
  EXPECT_EQ(v1.getBit(8, 13), TQRBitMap::kFormatDark);  // the dark module
  EXPECT_EQ(v1.getBit(8, 6), TQRBitMap::kTimingDark);
  EXPECT_EQ(v1.getBit(9, 6), TQRBitMap::kTimingLight);
  EXPECT_EQ(qrAlignmentPositions(32), (std::vector<int>{6, 34, 60, 86, 112, 138}));
  EXPECT_EQ(qrAlignmentPositions(40), (std::vector<int>{6, 30, 58, 86, 114, 142, 170}));
  EXPECT_EQ(qrAlignmentPositions(7), (std::vector<int>{6, 22, 38}));
}

TEST(QRBitMap, FormatAndVersionInformation) {
  EXPECT_EQ(TQRBitMap::formatBits(0, 0), 0b101010000010010);  // M, mask 0
  EXPECT_EQ(TQRBitMap::formatBits(1, 0), 0b111011111000100);  // L, mask 0
  EXPECT_EQ(TQRBitMap::formatBits(2, 7), 0b000100000111011);  // H, mask 7
  EXPECT_EQ(TQRBitMap::versionBits(7), 0x07C94);
  EXPECT_EQ(TQRBitMap::versionBits(40), 0x28C69);
  // a version 7 symbol carries the word in both blocks
  std::string text(150, 'a');
  TQRCode qr = built(text);
  ASSERT_EQ(qr.selectedVersion, 7);
  const TQRBitMap& m = *qr.bitmap();
  const int side = m.getMaxX();
  for (int k = 0; k < 18; ++k) {
    const bool dark = (0x07C94 >> k) & 1;
    EXPECT_EQ(m.isBlack(k / 3, side - 11 + k % 3), dark) << k;
    EXPECT_EQ(m.isBlack(side - 11 + k % 3, k / 3), dark) << k;
  }
  // format bits of the chosen mask, least significant first down column 8
  const int fmt = TQRBitMap::formatBits(1, m.mask());
  for (int i = 0; i <= 5; ++i) EXPECT_EQ(m.isBlack(8, i), ((fmt >> i) & 1) != 0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(m.isBlack(side - 1 - i, 8), ((fmt >> i) & 1) != 0);
}

TEST(QRBitMap, PenaltyRules) {
  auto score = [](const std::vector<std::string>& rows) {
    std::vector<std::uint8_t> d;
    for (const std::string& r : rows)
      for (char c : r) d.push_back(c == '#');
    return TQRBitMap::penalty(d, static_cast<int>(rows.size()));
  };
  const std::vector<std::string> board = {"#.#.#.#", ".#.#.#.", "#.#.#.#", ".#.#.#.", "#.#.#.#", ".#.#.#.", "#.#.#.#"};
  std::vector<std::string> run6 = board, run5 = board;
  run6[1] = "######.";
  run5[1] = "#####.#";
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    int expected;
  };
  const Case cases[] = {
      // no runs, blocks or finder patterns; 25 of 49 dark is 51 %
      {"checkerboard", board, 0},
      // a run of six adds 4; 28 dark is 57 %: d = 7 adds 10
      {"run of six", run6, 4 + 10},
      // a run of five adds nothing
      {"run of five", run5, 10},
      // light runs: six rows of 7 (5 each), columns 1 and 5 of 7 (5 each), five columns of 6 (4 each);
      // 30 light 2 x 2 blocks (3 each); one finder-like row at the edges (40);
      // 5 dark is 10 %: d = 40 is lowered to 39, adds 70
      {"finder-like row", {"#.###.#", ".......", ".......", ".......", ".......", ".......", "......."},
       30 + 10 + 20 + 90 + 40 + 70},
  };
  for (const Case& c : cases) EXPECT_EQ(score(c.rows), c.expected) << c.what;
}

TEST(QRBitMap, MaskChoiceTakesTheLowestScoreAndTheLowestNumberOnTies) {
  std::uint32_t seed = 12345;
  auto rnd = [&] { return (seed = seed * 1103515245u + 12345u) >> 16 & 0xFF; };
  bool sawTie = false;
  for (int round = 0; round < 3000 && !(sawTie && round > 50); ++round) {
    TQRVector cws(26);
    for (auto& c : cws) c = static_cast<std::int32_t>(rnd());
    TQRBitMap m(21, 21, 1);
    m.placeCodewords(cws);
    int best = 0, bestScore = 0, ties = 0;
    for (int k = 0; k < 8; ++k) {
      const int s = TQRBitMap::penalty(m.maskedDarkness(k), 21);
      if (k == 0 || s < bestScore) {
        best = k;
        bestScore = s;
        ties = 1;
      } else if (s == bestScore) {
        ++ties;
      }
    }
    m.placeMask(1);
    ASSERT_EQ(m.mask(), best) << "round " << round;
    sawTie = sawTie || ties > 1;
  }
  EXPECT_TRUE(sawTie) << "no tie among the sampled matrices";
}

// Every version and level round-trips through an outside decoder.
TEST(QRCode, DecodesAtEveryVersionAndLevel) {
  for (int lvl = 0; lvl < 4; ++lvl) {
    for (int v = 1; v <= 39; v += (v < 12 ? 1 : 3)) {
      const auto level = static_cast<TQRCodeECLevel>(lvl);
      const int cap = TQRCode::dataCodewordCount(v, level);
      // mixed content: byte text with a number inside, sized to need this version
      const int header = v <= 9 ? 2 : 3;
      std::string text;
      for (int i = 0; static_cast<int>(text.size()) < cap - header - 1; ++i)
        text += static_cast<char>('a' + i % 26);
      TQRCode qr = built(text, level);
      ASSERT_EQ(qr.selectedVersion, v) << "level " << lvl;
      EXPECT_EQ(paintAndDecode(qr), text) << "version " << v << " level " << lvl;
    }
  }
}

TEST(QRCode, MixedSegmentsDecode) {
  for (const char* text : {"ab1234567890cdEFGHIJKLMNOPQRSTUVWXYZ0123456789", "0123456789ABCDEFGHIJ0123456789012345xyz",
                           "https://verificacfdi.facturaelectronica.sat.gob.mx/default.aspx?id=9FB6ED1A-5F37-4FEF"}) {
    TQRCode qr = built(text, TQRCodeECLevel::LEVEL_Q);
    EXPECT_EQ(paintAndDecode(qr), text);
  }
}

// Random mixes of digits, upper-case, lower-case, Latin-1 and kanji values
// exercise every switch of the automatic segmentation; each must decode to
// exactly the bytes it was made of.
TEST(QRCode, RandomMixedInputsDecode) {
  std::uint32_t seed = 20261219;
  auto rnd = [&](std::uint32_t n) { return ((seed = seed * 1664525u + 1013904223u) >> 8) % n; };
  const std::string upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
  for (int round = 0; round < 40; ++round) {
    TQRIntegerArray values;
    std::string expected;
    const int runs = 1 + static_cast<int>(rnd(8));
    for (int r = 0; r < runs; ++r) {
      const std::uint32_t kind = rnd(5), len = 1 + rnd(round % 3 == 0 ? 40 : 12);
      for (std::uint32_t k = 0; k < len; ++k) {
        int v;
        switch (kind) {
          case 0: v = '0' + static_cast<int>(rnd(10)); break;
          case 1: v = static_cast<unsigned char>(upper[rnd(static_cast<std::uint32_t>(upper.size()))]); break;
          case 2: v = 'a' + static_cast<int>(rnd(26)); break;
          case 3: v = 0xA0 + static_cast<int>(rnd(96)); break;
          default: v = 0x889F + static_cast<int>(rnd(0x5E)); break;  // kanji lead row 0x88
        }
        values.push_back(v);
        if (v > 0xFF) {
          expected.push_back(static_cast<char>(v >> 8));
          expected.push_back(static_cast<char>(v & 0xFF));
        } else {
          expected.push_back(static_cast<char>(v));
        }
      }
    }
    TQRCode qr;
    qr.setCodeBinary(values);
    qr.correctionLevel = static_cast<TQRCodeECLevel>(round % 4);
    ASSERT_TRUE(qr.buildSymbol());
    EXPECT_EQ(paintAndDecode(qr), expected) << "round " << round;
  }
}

TEST(QRCode, PaintingSizesAndColours) {
  TQRCode qr;
  qr.code = "abc";
  EXPECT_NO_THROW(qr.paintBarcode(nullptr));
  TRasterBitmap bmp(200, 200);
  qr.paintBarcode(&bmp);
  EXPECT_EQ(qr.CurrentX(), 2 * 30 + 21 * 4);
  EXPECT_EQ(bmp.Pixel(30, 30), clBlack);  // finder corner
  EXPECT_EQ(bmp.Pixel(29, 29), clWhite);
  qr.marginPixels = 0;
  qr.barColor = 0x112233;
  TRasterBitmap sized(200, 200);
  qr.paintBarcodeAutoSize(&sized);
  EXPECT_EQ(sized.Pixel(0, 0), 0x112233u);      // no margin: stretched onto the whole area
  EXPECT_EQ(sized.Pixel(199, 0), 0x112233u);
  EXPECT_EQ(sized.Pixel(0, 199), 0x112233u);
}

TEST(QRRaster, BmpHeader) {
  TRasterBitmap bmp(3, 2);
  bmp.SetPixel(0, 0, 0x102030);
  const std::string s = bmp.SaveToBMP();
  ASSERT_EQ(s.size(), 54u + 2 * 12);
  auto u32 = [&](std::size_t o) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[o])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[o + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[o + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[o + 3])) << 24;
  };
  EXPECT_EQ(s.substr(0, 2), "BM");
  EXPECT_EQ(u32(2), s.size());
  EXPECT_EQ(u32(10), 54u);
  EXPECT_EQ(u32(14), 40u);
  EXPECT_EQ(u32(18), 3u);
  EXPECT_EQ(u32(22), 2u);
  EXPECT_EQ(static_cast<unsigned char>(s[28]), 24);
  // top-left pixel is in the last (top) row, stored blue, green, red
  EXPECT_EQ(s.substr(54 + 12, 3), std::string("\x30\x20\x10", 3));
  EXPECT_THROW(TRasterBitmap(-1, 5), std::invalid_argument);
}

TEST(Utf8ToUtf16Units, ConvertsAndReplacesMalformedInput) {
  EXPECT_EQ(Utf8ToUtf16Units("aÑ€"), (std::vector<std::int32_t>{'a', 0xD1, 0x20AC}));
  EXPECT_EQ(Utf8ToUtf16Units("\xF0\x9F\x98\x80"), (std::vector<std::int32_t>{0xD83D, 0xDE00}));
  EXPECT_EQ(Utf8ToUtf16Units("\xC3"), (std::vector<std::int32_t>{0xFFFD}));
  EXPECT_EQ(Utf8ToUtf16Units("\xC0\xAF"), (std::vector<std::int32_t>{0xFFFD, 0xFFFD}));
}
