// Sessions print at the same time: filling, writing, reading and printing
// in several threads at once must not share state.
#include <gtest/gtest.h>

#include <thread>

#include "core/report/PdfExport.h"
#include "core/report/ReportTestSupport.h"
#include "core/report/TemplateReport.h"
#include "core/report/TemplateTestFixtures.h"
#include "core/report/XlsxFile.h"

namespace kvr::report {
namespace {

// Four threads each fill, read and print the same template three times. `tmpl` is shared but only
// read; everything else a round makes is its own.
TEST(ReportConcurrency, SessionsFillAndPrintInParallel) {
  auto tmpl = WriteXlsx(fixtures::InvoiceTemplate());
  constexpr int kThreads = 4;
  std::vector<int> pages(kThreads, 0);
  std::vector<std::string> errors(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // An exception leaving a thread's function would end the whole process, so its text is kept
      // for the checks below.
      try {
        for (int round = 0; round < 3; ++round) {
          auto filled = FillTemplateXlsx(tmpl, fixtures::InvoiceData());
          // The thread number keeps the output files apart; later rounds overwrite the same file.
          auto path = (testing::ArtefactDir() / ("parallel-" + std::to_string(t) + ".pdf")).string();
          pages[size_t(t)] = ExportActiveSheetToPdf(ReadXlsx(filled), path).pages;
        }
      } catch (const std::exception& e) {
        errors[size_t(t)] = e.what();
      }
    });
  // Joined before the checks, so the results are complete when read.
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(errors[size_t(t)], "");
    EXPECT_EQ(pages[size_t(t)], 2);
  }
}

}  // namespace
}  // namespace kvr::report
