// The printout of a CFDI 3.3 of 1000 concepts on the default invoice
// template (fill, workbook, PDF), against LibreOffice (headless) converting
// the same workbook: one process for one document, and one process for a
// batch of 20 (its time per document), each beside this renderer printing
// as many in the same loop. The goals are a printout 20 times as fast as
// LibreOffice's process per document and 5 times as fast as its time per
// document in a batch; they are reported, not gated. bench/instructions.py
// gives the same ratios in instructions.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/CfdiPrintBenchReceipts.h"
#include "bench/SideBySide.h"
#include "cfdi/print/cfdi.Pdf.Cfdi2PDF_Flexcel.h"

namespace {

const std::string& Receipt() {
  static const std::string text = kvr::bench::ThousandConceptsReceipt();
  return text;
}

// The default invoice template, unpacked.
const std::string& Template() {
  static const std::string t =
      kvr::bench::DefaultTemplate(KVR_BENCH_CFDI_TEMPLATES, "Default_CFDI33.zip");
  return t;
}

std::filesystem::path WorkDir() {
  auto p = std::filesystem::temp_directory_path() / "kvr-cfdi-print-bench";
  std::filesystem::create_directories(p);
  return p;
}

// Our whole path: the renderer fills its tables, runs the template into the
// workbook file and prints the workbook's active sheet.
bool Print(const std::string& base) {
  kvr::cfdi::TCfdi2Pdf_Flexcel r;
  r.StreamTemplate = Template();
  r.XML_Text = Receipt();
  r.FileName = base + ".xls";
  r.FileNamePDF = base + ".pdf";
  r.SetIN1Text("");
  if (r.CreateXLS_File() != "OK") return false;
  r.CreatePDF_File();
  return true;
}

void BM_PrintCfdi33With1000Concepts(benchmark::State& state) {
  if (Template().empty()) {
    state.SkipWithError("the default templates are not built");
    return;
  }
  const std::string base = (WorkDir() / "ours").string();
  for (auto _ : state)
    if (!kvr::bench::Ours([&] { return Print(base); })) state.SkipWithError("the printout failed");
}
BENCHMARK(BM_PrintCfdi33With1000Concepts)->Unit(benchmark::kMillisecond);

// Per document: LibreOffice converting `batch` copies of the printout's
// workbook in one process (1: a process per document), and this renderer
// printing as many, side by side.
void BM_AgainstLibreOffice(benchmark::State& state) {
  const int batch = static_cast<int>(state.range(0));
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) {
    state.SkipWithError("LibreOffice (soffice) is not installed");
    return;
  }
  if (Template().empty()) {
    state.SkipWithError("the default templates are not built");
    return;
  }
  auto dir = WorkDir() / ("batch" + std::to_string(batch));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "pdf");
  const std::string first = (dir / "ours0").string();
  if (!Print(first)) {
    state.SkipWithError("the printout failed");
    return;
  }
  for (int i = 0; i < batch; ++i)
    std::filesystem::copy_file(first + ".xls", dir / ("w" + std::to_string(i) + ".xlsx"),
                               std::filesystem::copy_options::overwrite_existing);
  std::string cmd = "cd '" + dir.string() +
                    "' && soffice --headless --norestore -env:UserInstallation=file://" +
                    dir.string() + "/profile --convert-to pdf --outdir pdf w*.xlsx >/dev/null 2>&1";
  std::system(cmd.c_str());  // warm the profile once, outside the timing
  double lo = 0, ours = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("LibreOffice failed");
      return;
    }
    auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < batch; ++i)
      kvr::bench::Ours([&] { return Print((dir / ("ours" + std::to_string(i))).string()); });
    auto t2 = std::chrono::steady_clock::now();
    lo += std::chrono::duration<double, std::milli>(t1 - t0).count() / batch;
    ours += std::chrono::duration<double, std::milli>(t2 - t1).count() / batch;
  }
  const double n = double(state.iterations());
  state.counters["documents_per_process"] = batch;
  state.counters["libreoffice_ms_per_printout"] = lo / n;
  state.counters["ours_ms_per_printout"] = ours / n;
  state.counters["speedup"] = ours > 0 ? lo / ours : 0;
  state.counters["goal_speedup"] = batch == 1 ? 20 : 5;
}
BENCHMARK(BM_AgainstLibreOffice)->Arg(1)->Unit(benchmark::kSecond)->Iterations(5)->Repetitions(1);
BENCHMARK(BM_AgainstLibreOffice)->Arg(20)->Unit(benchmark::kSecond)->Iterations(2)->Repetitions(1);

}  // namespace

KVR_SIDE_BY_SIDE_MAIN()
