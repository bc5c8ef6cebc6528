// Encoding the CFDI 3.3 QR text into a module matrix: the project's generator
// against libqrencode on the same text, level and case-sensitive 8-bit input.
#include <benchmark/benchmark.h>
#include <qrencode.h>

#include "cfdi/print/CfdiQRContent.h"
#include "cfdi/print/qrcode/QRCode.h"

namespace {

// Times the making of a QR symbol by two encoders, and of the finished picture. The two matrix
// benchmarks encode this one text, built once and kept, at a level given by the argument, and
// report the symbol's side as a counter, so a difference in size shows beside the times. The third
// starts again from the receipt's fields in every iteration.
const std::string& text33() {
  static const std::string t =
      CfdiQRText33("EKU9003173C9", "COSC8001137NA", "2382870.00", "9FB6ED1A-5F37-4FEF-980A-7F8C83B51894",
                   "lAZ4Cg==");
  return t;
}

void BM_TQRCode_Matrix(benchmark::State& state) {
  const auto level = static_cast<TQRCodeECLevel>(state.range(0));
  int side = 0;
  for (auto _ : state) {
    TQRCode qr;
    qr.code = text33();
    qr.correctionLevel = level;
    if (!qr.buildSymbol()) state.SkipWithError("no symbol");
    side = qr.bitmap()->getMaxX();
    benchmark::DoNotOptimize(qr.bitmap()->getBit(0, 0));
  }
  state.counters["side"] = side;
}

void BM_libqrencode_Matrix(benchmark::State& state) {
  // Indexed by the benchmark argument: 0 is L, 1 is M, 3 is H. Q is not run but must keep its
  // place, or 3 would no longer reach H.
  static constexpr QRecLevel kLevels[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
  const QRecLevel level = kLevels[state.range(0)];
  int side = 0;
  for (auto _ : state) {
    // Version 0 lets the library choose the smallest symbol that holds the text.
    QRcode* q = QRcode_encodeString(text33().c_str(), 0, level, QR_MODE_8, 1);
    if (!q) state.SkipWithError("no symbol");
    side = q->width;
    benchmark::DoNotOptimize(q->data[0]);
    // The caller owns the symbol, so the width and the first module are read before it is freed.
    QRcode_free(q);
  }
  state.counters["side"] = side;
}

// The whole CFDI 3.3 picture: text, symbol, 200 x 200 bitmap, BMP file.
void BM_QRCodeCfdi33Stream(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(QRCodeCfdi33Stream("EKU9003173C9", "COSC8001137NA", "2382870.00",
                                                "9FB6ED1A-5F37-4FEF-980A-7F8C83B51894", "lAZ4Cg=="));
}

}  // namespace

BENCHMARK(BM_TQRCode_Matrix)->Arg(0)->Arg(1)->Arg(3);
BENCHMARK(BM_libqrencode_Matrix)->Arg(0)->Arg(1)->Arg(3);
BENCHMARK(BM_QRCodeCfdi33Stream);
BENCHMARK_MAIN();
