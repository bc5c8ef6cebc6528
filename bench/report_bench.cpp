// Filling a 1000-line template and printing it to PDF, against LibreOffice
// (headless) converting a batch of 20 such filled workbooks in one run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/report/PdfExport.h"
#include "core/report/TemplateReport.h"
#include "core/report/TemplateTestFixtures.h"
#include "core/report/XlsxFile.h"

namespace {

using namespace kvr::report;

// Starts from the fixture's invoice and swaps only the rows of the tables it finds by name, so the
// other tables keep their fixture data. If the fixture renamed "Lineas", the benchmarks would run
// on its original few rows without any error.
ReportData ThousandLines() {
  ReportData d = fixtures::InvoiceData();
  for (auto& t : d.Tables()) {
    if (t.name == "Lineas") {
      t.rows.clear();
      for (int i = 1; i <= 1000; ++i) {
        std::string name = "Artículo ";
        name += std::to_string(i);
        t.AddRow({FieldValue::Num(i), FieldValue::Str(name), FieldValue::Num(i * 1.5),
                  FieldValue::Str(i % 3 ? "" : "Nota larga que ocupa más de una línea en la columna de notas")});
      }
    }
    if (t.name == "Detalles") t.rows.clear();
  }
  return d;
}

// The folder is fixed and outlives the run, so each benchmark uses its own file name in it and
// overwrites that file on every iteration.
std::filesystem::path WorkDir() {
  auto p = std::filesystem::temp_directory_path() / "kvr-report-bench";
  std::filesystem::create_directories(p);
  return p;
}

// Our whole path: template bytes -> filled xlsx bytes -> workbook -> PDF file.
void FillAndPrint(const std::vector<uint8_t>& tmpl, const ReportData& data, const std::string& pdf) {
  // The filled bytes are parsed again before printing. That second read is timed here but in
  // neither the fill-only nor the print-only benchmark, so those two do not add up to this one.
  auto filled = FillTemplateXlsx(tmpl, data);
  ExportActiveSheetToPdf(ReadXlsx(filled), pdf);
}

void BM_FillAndPrint1000Lines(benchmark::State& state) {
  auto tmpl = WriteXlsx(fixtures::InvoiceTemplate());
  auto data = ThousandLines();
  auto pdf = (WorkDir() / "ours.pdf").string();
  for (auto _ : state) FillAndPrint(tmpl, data, pdf);
}
BENCHMARK(BM_FillAndPrint1000Lines)->Unit(benchmark::kMillisecond);

void BM_Fill1000Lines(benchmark::State& state) {
  auto tmpl = WriteXlsx(fixtures::InvoiceTemplate());
  auto data = ThousandLines();
  for (auto _ : state) benchmark::DoNotOptimize(FillTemplateXlsx(tmpl, data));
}
BENCHMARK(BM_Fill1000Lines)->Unit(benchmark::kMillisecond);

void BM_Print1000Lines(benchmark::State& state) {
  // Filling and parsing happen once, before the loop, which leaves only the PDF export in the
  // timing.
  auto wb = ReadXlsx(FillTemplateXlsx(WriteXlsx(fixtures::InvoiceTemplate()), ThousandLines()));
  auto pdf = (WorkDir() / "print-only.pdf").string();
  for (auto _ : state) ExportActiveSheetToPdf(wb, pdf);
}
BENCHMARK(BM_Print1000Lines)->Unit(benchmark::kMillisecond);

// Per workbook: LibreOffice converting 20 filled workbooks in one run, and
// this layer filling and printing the same 20, measured side by side.
void BM_AgainstLibreOffice20Workbooks(benchmark::State& state) {
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) {
    state.SkipWithError("LibreOffice (soffice) is not installed");
    return;
  }
  auto dir = WorkDir() / "batch";
  // Clears leftovers of earlier runs, so that w*.xlsx matches just the 20 workbooks written below
  // and the LibreOffice profile starts fresh.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "pdf");
  auto tmpl = WriteXlsx(fixtures::InvoiceTemplate());
  auto data = ThousandLines();
  auto filled = FillTemplateXlsx(tmpl, data);
  auto numbered = [&](const char* stem, int i, const char* ext) {
    std::string n = stem;
    n += std::to_string(i);
    n += ext;
    return (dir / n).string();
  };
  for (int i = 0; i < 20; ++i) WriteFileBytes(numbered("w", i, ".xlsx"), filled);
  std::string cmd = "cd '";
  cmd += dir.string();
  // A profile of its own keeps this run apart from a LibreOffice the user may have open. The cd
  // before it makes the w*.xlsx pattern and the pdf folder resolve inside the batch folder.
  cmd += "' && soffice --headless --norestore -env:UserInstallation=file://";
  cmd += dir.string();
  cmd += "/profile --convert-to pdf --outdir pdf w*.xlsx >/dev/null 2>&1";
  std::system(cmd.c_str());  // warm the profile once, outside the timing
  double lo = 0, ours = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    if (std::system(cmd.c_str()) != 0) { state.SkipWithError("LibreOffice failed"); return; }
    auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) FillAndPrint(tmpl, data, numbered("ours", i, ".pdf"));
    auto t2 = std::chrono::steady_clock::now();
    // Each batch time is divided by its 20 workbooks, so a batch of 30000 ms adds 1500; the sums
    // are divided by the iterations after the loop.
    lo += std::chrono::duration<double, std::milli>(t1 - t0).count() / 20;
    ours += std::chrono::duration<double, std::milli>(t2 - t1).count() / 20;
  }
  double n = double(state.iterations());
  state.counters["libreoffice_ms_per_workbook"] = lo / n;
  state.counters["ours_ms_per_workbook"] = ours / n;
  // Both sums cover the same iterations, so their count cancels out and the ratio needs no
  // division by n.
  state.counters["speedup"] = ours > 0 ? lo / ours : 0;
}
BENCHMARK(BM_AgainstLibreOffice20Workbooks)->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
