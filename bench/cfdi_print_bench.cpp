// The printout of a CFDI 3.3 of 1000 concepts on the default invoice
// template (fill, workbook, PDF), against LibreOffice (headless) converting
// the same workbook, 20 per run as report_bench does. The goal is a printout
// 20 times as fast as LibreOffice's conversion; it is reported, not gated.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cfdi/print/cfdi.Pdf.Cfdi2PDF_Flexcel.h"
#include "core/foundation/KVR.Streams.h"
#include "core/foundation/KVR.Zip.h"

namespace {

const std::string& Receipt() {
  static const std::string text = [] {
    std::string s =
        R"(<?xml version="1.0" encoding="UTF-8"?>)"
        R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" Version="3.3" Serie="A" Folio="1" Fecha="2020-01-01T10:00:00" SubTotal="1000.00" Moneda="MXN" Total="1160.00" TipoDeComprobante="I" MetodoPago="PUE" FormaPago="03" LugarExpedicion="01000" NoCertificado="30001000000400002434" Sello="c2VsbG8=" Certificado="Y2VydA==">)"
        R"(<cfdi:Emisor Rfc="EKU9003173C9" Nombre="ESCUELA KEMPER URGATE" RegimenFiscal="601"/>)"
        R"(<cfdi:Receptor Rfc="XAXX010101000" Nombre="Publico en general" UsoCFDI="G03"/><cfdi:Conceptos>)";
    for (int i = 0; i < 1000; ++i)
      s +=
          R"(<cfdi:Concepto ClaveProdServ="01010101" NoIdentificacion=")" + std::to_string(i) +
          R"(" Cantidad="1" ClaveUnidad="H87" Unidad="Pieza" Descripcion="Artículo número )" +
          std::to_string(i) +
          R"( con una descripción que ocupa más de una línea en la columna" ValorUnitario="1.00" Importe="1.00">)"
          R"(<cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado Base="1.00" Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="0.16"/></cfdi:Traslados></cfdi:Impuestos></cfdi:Concepto>)";
    s +=
        R"(</cfdi:Conceptos><cfdi:Impuestos TotalImpuestosTrasladados="160.00"><cfdi:Traslados><cfdi:Traslado Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="160.00"/></cfdi:Traslados></cfdi:Impuestos>)"
        R"(<cfdi:Complemento><tfd:TimbreFiscalDigital xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" Version="1.1" UUID="9FB6ED1A-5F37-4FEF-980A-7F8C83B51894" FechaTimbrado="2020-01-01T10:00:05" RfcProvCertif="SAT970701NN3" SelloCFD="c2VsbG8=" NoCertificadoSAT="20001000000300022323" SelloSAT="c2Vsbw=="/></cfdi:Complemento></cfdi:Comprobante>)";
    return s;
  }();
  return text;
}

// The default invoice template, unpacked.
const std::string& Template() {
  static const std::string t = [] {
    std::ifstream in(std::string(KVR_BENCH_CFDI_TEMPLATES) + "/Default_CFDI33.zip",
                     std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    kvr::TKVRMemoryStream zip(ss.str()), entry;
    if (zip.Size() == 0 || !kvr::UnzipFirstEntryRewind(zip, entry)) return std::string();
    return entry.Data();
  }();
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
    if (!Print(base)) state.SkipWithError("the printout failed");
}
BENCHMARK(BM_PrintCfdi33With1000Concepts)->Unit(benchmark::kMillisecond);

// Per printout: LibreOffice converting 20 copies of the printout's workbook
// in one run, and this renderer printing the 20, side by side.
void BM_AgainstLibreOffice20Printouts(benchmark::State& state) {
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) {
    state.SkipWithError("LibreOffice (soffice) is not installed");
    return;
  }
  if (Template().empty()) {
    state.SkipWithError("the default templates are not built");
    return;
  }
  auto dir = WorkDir() / "batch";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "pdf");
  const std::string first = (dir / "ours0").string();
  if (!Print(first)) {
    state.SkipWithError("the printout failed");
    return;
  }
  for (int i = 0; i < 20; ++i)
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
    for (int i = 0; i < 20; ++i) Print((dir / ("ours" + std::to_string(i))).string());
    auto t2 = std::chrono::steady_clock::now();
    lo += std::chrono::duration<double, std::milli>(t1 - t0).count() / 20;
    ours += std::chrono::duration<double, std::milli>(t2 - t1).count() / 20;
  }
  const double n = double(state.iterations());
  state.counters["libreoffice_ms_per_printout"] = lo / n;
  state.counters["ours_ms_per_printout"] = ours / n;
  state.counters["speedup"] = ours > 0 ? lo / ours : 0;
  state.counters["goal_speedup"] = 20;
}
BENCHMARK(BM_AgainstLibreOffice20Printouts)->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
