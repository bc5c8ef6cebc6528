// Original string of a CFDI 3.2 / CFD 2.2 receipt with complements, parse
// included, against libxslt running the tax authority's master stylesheet
// (compiled once, outside the timed loop; the document parse is timed).
#include <benchmark/benchmark.h>
#include <libxml/catalog.h>
#include <libxml/parser.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <fstream>
#include <sstream>
#include <string>

#include "cfdi/complements/cfdi.Sellado.CadenaOriginalCFDI22.h"
#include "cfdi/model/cfdi.Main.h"

namespace {

const std::string kSource = KVR_BENCH_SOURCE_DIR;
const std::string kSat = kSource + "/tests/fixtures/cfdi-reference/sat";

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Case {
  const char* file;
  const char* stylesheet;
};
const Case kCases[] = {
    {"/tests/fixtures/cfdi/cfdi32-more-complements.xml",
     "/resources/www.sat.gob.mx/sitio_internet/cfd/3/cadenaoriginal_3_2/cadenaoriginal_3_2.xslt"},
    {"/tests/fixtures/cfdi/cfd22-full.xml",
     "/resources/www.sat.gob.mx/sitio_internet/cfd/2/cadenaoriginal_2_0/cadenaoriginal_2_2.xslt"},
};

void Own(benchmark::State& state) {
  const Case& c = kCases[state.range(0)];
  const std::string xml = Read(kSource + c.file);
  for (auto _ : state) {
    kvr::cfdi::TCfdi32 cfdi;
    cfdi.LoadFromString(xml);
    benchmark::DoNotOptimize(kvr::cfdi::GetCadenaOriginalCFDI22(cfdi.CFDPriv));
  }
  state.SetLabel(c.file);
}

// The load alone, to tell the parse from the string's own work.
void LoadOnly(benchmark::State& state) {
  const Case& c = kCases[state.range(0)];
  const std::string xml = Read(kSource + c.file);
  for (auto _ : state) {
    kvr::cfdi::TCfdi32 cfdi;
    benchmark::DoNotOptimize(cfdi.LoadFromString(xml));
  }
  state.SetLabel(c.file);
}

// The string alone, on a receipt loaded once.
void StringOnly(benchmark::State& state) {
  const Case& c = kCases[state.range(0)];
  kvr::cfdi::TCfdi32 cfdi;
  cfdi.LoadFromString(Read(kSource + c.file));
  for (auto _ : state) benchmark::DoNotOptimize(kvr::cfdi::GetCadenaOriginalCFDI22(cfdi.CFDPriv));
  state.SetLabel(c.file);
}

void Libxslt(benchmark::State& state) {
  const Case& c = kCases[state.range(0)];
  const std::string xml = Read(kSource + c.file);
  xmlInitializeCatalog();
  xmlLoadCatalog((kSat + "/catalog.xml").c_str());
  xsltStylesheetPtr sheet =
      xsltParseStylesheetFile(reinterpret_cast<const xmlChar*>((kSat + c.stylesheet).c_str()));
  if (!sheet) {
    state.SkipWithError("stylesheet did not compile");
    return;
  }
  for (auto _ : state) {
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "receipt.xml", nullptr,
                                  XML_PARSE_NONET);
    xmlDocPtr out = xsltApplyStylesheet(sheet, doc, nullptr);
    xmlChar* text = nullptr;
    int len = 0;
    xsltSaveResultToString(&text, &len, out, sheet);
    benchmark::DoNotOptimize(text);
    xmlFree(text);
    xmlFreeDoc(out);
    xmlFreeDoc(doc);
  }
  xsltFreeStylesheet(sheet);
  state.SetLabel(c.file);
}

}  // namespace

BENCHMARK(Own)->Arg(0)->Arg(1);
BENCHMARK(LoadOnly)->Arg(0)->Arg(1);
BENCHMARK(StringOnly)->Arg(0)->Arg(1);
BENCHMARK(Libxslt)->Arg(0)->Arg(1);

BENCHMARK_MAIN();
