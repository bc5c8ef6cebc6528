// QR Code symbol generator (ISO/IEC 18004, model 2, versions 1 to 40, levels
// L, M, Q, H): segments a text, builds the codewords, the module matrix and
// paints it on a raster bitmap.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cfdi/print/qrcode/QRBitMap.h"
#include "cfdi/print/qrcode/QRRaster.h"

enum class TQRCodeEncoding { ALPHA, BYTE, NUMERIC, KANJI, AUTO };
enum class TQRCodeECLevel { LEVEL_L, LEVEL_M, LEVEL_Q, LEVEL_H };
enum class TQRCodeFNC1Mode { NO, FIRST, SECOND };

using TQRMatrix = std::vector<TQRVector>;
using TQRIntegerArray = std::vector<std::int32_t>;

class TQRCode {
 public:
  TQRCode() = default;

  // Settings; `code` is UTF-8 and is encoded one value per UTF-16 code unit
  // (so "Ñ" is the single byte 0xD1 in byte mode).
  std::string code;
  TQRCodeEncoding encoding = TQRCodeEncoding::AUTO;
  TQRCodeECLevel correctionLevel = TQRCodeECLevel::LEVEL_L;
  int preferredVersion = 1;
  bool autoConfigurate = true;
  int selectedVersion = -1;
  int moduleWidth = 4;
  int marginPixels = 30;
  int offsetX = 0;
  int offsetY = 0;
  TColor barColor = clBlack;
  TColor backColor = clWhite;
  bool AutoFit = false;
  bool processTilde = false;
  int eci = -1;
  TQRCodeFNC1Mode fnc1Mode = TQRCodeFNC1Mode::NO;
  int applicationIndicator = 0;
  bool structuredAppend = false;
  int structuredAppendIndex = 1;
  int structuredAppendCounter = 1;
  // The control's own size.
  int Width = 200;
  int Height = 200;

  int CurrentX() const { return FcurrentX; }
  int CurrentY() const { return FcurrentY; }

  // The next symbols encode these values instead of `code`.
  void setCodeBinary(const TQRIntegerArray& a);

  // Builds the symbol from the settings; false when the data fits no version
  // the search may choose (or not the fixed version): then there is no matrix.
  bool buildSymbol();
  // Builds and paints at moduleWidth pixels per module; nothing for a null canvas.
  void paintBarcode(TRasterBitmap* canvas);
  // Paints at natural size, then stretches onto (0, 0, Width, Height) of c.
  void paintBarcodeAutoSize(TRasterBitmap* c);
  // The control's paint operation onto its own canvas.
  void Paint(TRasterBitmap* canvas);

  // The matrix of the last symbol built (null when none).
  const TQRBitMap* bitmap() const { return Fbitmap.get(); }
  // Of the last build: the data bits (before terminator and padding) as
  // "0"/"1" text, and the data codewords before interleaving.
  const std::string& dataBits() const { return FdataBits; }
  const TQRVector& dataCodewords() const { return FdataCodewords; }
  // Filled by tilde processing: the "~e" numbers at their positions, -1 elsewhere.
  const TQRVector& controlChars() const { return FcontrolChars; }

  // Input values of `code`: UTF-16 code units, after tilde processing when set.
  TQRIntegerArray inputValues();

  // Capacity of a version and level (data codewords), for tests and callers.
  static int dataCodewordCount(int version, TQRCodeECLevel level);

 private:
  std::string encodeBits(const TQRIntegerArray& values, int version) const;

  TQRIntegerArray FcodeBinary;
  bool FuseBinary = false;
  TQRVector FcontrolChars;
  std::unique_ptr<TQRBitMap> Fbitmap;
  std::string FdataBits;
  TQRVector FdataCodewords;
  int FcurrentX = 0;
  int FcurrentY = 0;
};

// UTF-8 to UTF-16 code units; a malformed sequence gives U+FFFD.
std::vector<std::int32_t> Utf8ToUtf16Units(const std::string& s);
