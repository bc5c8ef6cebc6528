/*
 * Checks the shared QR picture object alone and under load. The first test redraws it under one
 * lock and compares the last picture with a stream made separately; the second records its
 * expected results from a single thread, then has several threads repeat the same calls and counts
 * the differences.
 */
#include "cfdi/print/KVR.QRCode.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "cfdi/print/CfdiQRContent.h"
#include "cfdi/print/numwords/NumWords.h"

TEST(TCodigoDeBarras, ShowsOnlyTheLastCode) {
  // Filled inside the block but compared after it: the strings are copies, so the lock need not be
  // held for the comparisons.
  std::string first, second;
  {
    auto cb = TCodigoDeBarras::Acquire();
    cb->QRCodeBMP("AAA010101AAA", "XAXX010101000", "1", "uuid-first");
    first = cb->BMP.SaveToBMP();
    cb->QRCodeBMP("AAA010101AAA", "XAXX010101000", "2", "uuid-second");
    second = cb->BMP.SaveToBMP();
    EXPECT_EQ(cb->BMP.Width(), 200);
    EXPECT_EQ(cb->BMP.Height(), 200);
    EXPECT_EQ(cb->QRCode.marginPixels, 0);
  }
  EXPECT_NE(first, second);
  EXPECT_EQ(second, QRCodeCfdi32Stream("AAA010101AAA", "XAXX010101000", "2", "uuid-second"));
}

// Printouts of many sessions draw QR pictures and write amounts in words at
// the same time; each result must equal the one drawn alone.
TEST(TCodigoDeBarras, ParallelPrintoutsAreIndependent) {
  constexpr int kThreads = 6, kRounds = 4;
  struct Expected {
    std::string qr33, qrShared, words;
  };
  std::vector<Expected> expected(kThreads);
  auto rfc = [](int t) { return "AAA01010" + std::to_string(t) + "AAA"; };
  auto total = [](int t) { return std::to_string(1000 + t) + ".25"; };
  for (int t = 0; t < kThreads; ++t) {
    expected[static_cast<std::size_t>(t)].qr33 = QRCodeCfdi33Stream(rfc(t), "XAXX010101000", total(t), "uuid", "sello");
    expected[static_cast<std::size_t>(t)].qrShared = QRCodeCfdi32Stream(rfc(t), "XAXX010101000", total(t), "uuid");
    // The same amount as total(t), in ten-thousandths: for t = 3, "1003.25" becomes 1003 * 10000 +
    // 2500 = 10032500.
    expected[static_cast<std::size_t>(t)].words = AmountToWords((1000 + t) * 10000LL + 2500, t % 2 ? "USD" : "MXN");
  }
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      const Expected& e = expected[static_cast<std::size_t>(t)];
      for (int r = 0; r < kRounds; ++r) {
        if (QRCodeCfdi33Stream(rfc(t), "XAXX010101000", total(t), "uuid", "sello") != e.qr33) ++mismatches;
        {
          // The lock covers both the drawing and the reading of the bitmap; released between them,
          // another thread could redraw it first.
          auto cb = TCodigoDeBarras::Acquire();
          cb->QRCodeBMP(rfc(t), "XAXX010101000", total(t), "uuid");
          if (cb->BMP.SaveToBMP() != e.qrShared) ++mismatches;
        }
        if (AmountToWords((1000 + t) * 10000LL + 2500, t % 2 ? "USD" : "MXN") != e.words) ++mismatches;
      }
    });
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(mismatches.load(), 0);
}
