// Original strings, parse included, against libxslt running the tax
// authority's stylesheets (compiled once, outside the timed loop; the
// document parse is timed): the whole string of CFD 2.2 and CFDI 3.2
// receipts with complements, and the stamp's string of a CFDI 3.3 (1.1) and
// of CFDI 3.2 receipts (1.0), loaded (OwnStamp) or off the text
// (OwnStampText). The ratio of a case is its Libxslt time over its Own time.
// The stamp's string of a receipt already loaded (OwnStampLoaded) goes
// beside the stylesheet on a receipt already parsed (LibxsltStampParsed).
#include <benchmark/benchmark.h>
#include <libxml/catalog.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "cfdi/complements/cfdi.Sellado.CadenaOriginalCFDI22.h"
#include "cfdi/complements/cfdi.Sellado.CadenaOriginalTFD.h"
#include "bench/SideBySide.h"
#include "cfdi/model/cfdi.Main.h"

namespace {

const std::string kSource = KVR_BENCH_SOURCE_DIR;
const std::string kSat = kSource + "/tests/fixtures/cfdi-reference/sat";
const std::string kSamples = "/tests/fixtures/cfdi-reference/samples";
const std::string kMaster = "/resources/www.sat.gob.mx/sitio_internet/cfd/";

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Case {
  std::string file;
  std::string stylesheet;
};

const Case kWhole[] = {
    {"/tests/fixtures/cfdi/cfdi32-more-complements.xml", kMaster + "3/cadenaoriginal_3_2/cadenaoriginal_3_2.xslt"},
    {"/tests/fixtures/cfdi/cfd22-full.xml", kMaster + "2/cadenaoriginal_2_0/cadenaoriginal_2_2.xslt"},
    {"/tests/fixtures/cfdi/cfdi32-complements.xml", kMaster + "3/cadenaoriginal_3_2/cadenaoriginal_3_2.xslt"},
    {kSamples + "/satcfdi/comprobante32/cfdv32-nomina.xml",
     kMaster + "3/cadenaoriginal_3_2/cadenaoriginal_3_2.xslt"},
};

// The stamp's version follows the receipt's: 1.1 on CFDI 3.3, 1.0 on 3.2.
const Case kStamp[] = {
    {kSamples + "/satcfdi/comprobante33/cfdv33-signed-tfd.xml",
     kMaster + "TimbreFiscalDigital/cadenaoriginal_TFD_1_1.xslt"},
    {"/tests/fixtures/cfdi/cfdi32-complements.xml",
     "/resources/www.sat.gob.mx/sitio_internet/timbrefiscaldigital/cadenaoriginal_TFD_1_0.xslt"},
    {kSamples + "/satcfdi/comprobante32/cfdv32-nomina.xml",
     "/resources/www.sat.gob.mx/sitio_internet/timbrefiscaldigital/cadenaoriginal_TFD_1_0.xslt"},
};

void Own(benchmark::State& state) {
  const Case& c = kWhole[state.range(0)];
  const std::string xml = Read(kSource + c.file);
  for (auto _ : state)
    benchmark::DoNotOptimize(kvr::bench::Ours([&] {
      kvr::cfdi::TCfdi32 cfdi;
      cfdi.LoadFromString(xml);
      return kvr::cfdi::GetCadenaOriginalCFDI22(cfdi.CFDPriv);
    }));
  state.SetLabel(c.file);
}

// The load alone, to tell the parse from the string's own work.
void LoadOnly(benchmark::State& state) {
  const Case& c = kWhole[state.range(0)];
  const std::string xml = Read(kSource + c.file);
  for (auto _ : state)
    benchmark::DoNotOptimize(kvr::bench::Ours([&] {
      kvr::cfdi::TCfdi32 cfdi;
      return cfdi.LoadFromString(xml);
    }));
  state.SetLabel(c.file);
}

// The string alone, on a receipt loaded once.
void StringOnly(benchmark::State& state) {
  const Case& c = kWhole[state.range(0)];
  kvr::cfdi::TCfdi32 cfdi;
  cfdi.LoadFromString(Read(kSource + c.file));
  for (auto _ : state)
    benchmark::DoNotOptimize(
        kvr::bench::Ours([&] { return kvr::cfdi::GetCadenaOriginalCFDI22(cfdi.CFDPriv); }));
  state.SetLabel(c.file);
}

xsltStylesheetPtr Compile(benchmark::State& state, const std::string& stylesheet) {
  xmlInitializeCatalog();
  xmlLoadCatalog((kSat + "/catalog.xml").c_str());
  xsltStylesheetPtr sheet =
      xsltParseStylesheetFile(reinterpret_cast<const xmlChar*>((kSat + stylesheet).c_str()));
  if (!sheet) state.SkipWithError("stylesheet did not compile");
  return sheet;
}

void Apply(xsltStylesheetPtr sheet, xmlDocPtr doc) {
  xmlDocPtr out = xsltApplyStylesheet(sheet, doc, nullptr);
  xmlChar* text = nullptr;
  int len = 0;
  xsltSaveResultToString(&text, &len, out, sheet);
  benchmark::DoNotOptimize(text);
  xmlFree(text);
  xmlFreeDoc(out);
}

void Libxslt(benchmark::State& state) {
  const Case& c = kWhole[state.range(0)];
  const std::string xml = Read(kSource + c.file);
  xsltStylesheetPtr sheet = Compile(state, c.stylesheet);
  if (!sheet) return;
  for (auto _ : state)
    kvr::bench::Reference([&] {
      xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "receipt.xml",
                                    nullptr, XML_PARSE_NONET);
      Apply(sheet, doc);
      xmlFreeDoc(doc);
    });
  xsltFreeStylesheet(sheet);
  state.SetLabel(c.file);
}

void OwnStamp(benchmark::State& state) {
  const Case& c = kStamp[state.range(0)];
  const std::string xml = Read(kSource + c.file);
  const bool v33 = state.range(0) == 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(kvr::bench::Ours([&] {
      if (v33) {
        kvr::cfdi::TCfdi33 cfdi;
        cfdi.LoadFromString(xml);
        return kvr::cfdi::CadenaOriginalTFD11(cfdi.CFDPriv);
      }
      kvr::cfdi::TCfdi32 cfdi;
      cfdi.LoadFromString(xml);
      return kvr::cfdi::CadenaOriginalTFD10(cfdi.CFDPriv);
    }));
  state.SetLabel(c.file);
}

// The stamp's string of a receipt loaded once, as a printout or a
// validation that holds the loaded receipt asks it: the load is not timed.
void OwnStampLoaded(benchmark::State& state) {
  const Case& c = kStamp[state.range(0)];
  const std::string xml = Read(kSource + c.file);
  if (state.range(0) == 0) {
    kvr::cfdi::TCfdi33 cfdi;
    cfdi.LoadFromString(xml);
    for (auto _ : state)
      benchmark::DoNotOptimize(
          kvr::bench::Ours([&] { return kvr::cfdi::CadenaOriginalTFD11(cfdi.CFDPriv); }));
  } else {
    kvr::cfdi::TCfdi32 cfdi;
    cfdi.LoadFromString(xml);
    for (auto _ : state)
      benchmark::DoNotOptimize(
          kvr::bench::Ours([&] { return kvr::cfdi::CadenaOriginalTFD10(cfdi.CFDPriv); }));
  }
  state.SetLabel(c.file);
}

// The stamp's string off the receipt's text: only the stamp is parsed.
void OwnStampText(benchmark::State& state) {
  const Case& c = kStamp[state.range(0)];
  const std::string xml = Read(kSource + c.file);
  const bool v33 = state.range(0) == 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(kvr::bench::Ours([&] {
      return v33 ? kvr::cfdi::CadenaOriginalTFD11OfText(xml)
                 : kvr::cfdi::CadenaOriginalTFD10OfText(xml);
    }));
  state.SetLabel(c.file);
}

xmlNodePtr FindStamp(xmlNodePtr n);

// The stamp stylesheet on the stamp of a receipt parsed once (the parse is
// not timed): the stamp copied into a document of its own and transformed.
void LibxsltStampParsed(benchmark::State& state);

xmlNodePtr FindStamp(xmlNodePtr n) {
  for (; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    if (std::strcmp(reinterpret_cast<const char*>(n->name), "TimbreFiscalDigital") == 0) return n;
    if (xmlNodePtr s = FindStamp(n->children)) return s;
  }
  return nullptr;
}

// The stamp stylesheet reads the stamp as the document element: the receipt
// is parsed and its stamp copied into a document of its own, as a tool that
// strings a stored receipt's stamp must do.
void LibxsltStamp(benchmark::State& state) {
  const Case& c = kStamp[state.range(0)];
  const std::string xml = Read(kSource + c.file);
  xsltStylesheetPtr sheet = Compile(state, c.stylesheet);
  if (!sheet) return;
  for (auto _ : state)
    kvr::bench::Reference([&] {
      xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "receipt.xml",
                                    nullptr, XML_PARSE_NONET);
      xmlNodePtr stamp = FindStamp(xmlDocGetRootElement(doc));
      xmlDocPtr own = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
      xmlNodePtr copy = xmlDocCopyNode(stamp, own, 1);
      xmlDocSetRootElement(own, copy);
      xmlReconciliateNs(own, copy);
      Apply(sheet, own);
      xmlFreeDoc(own);
      xmlFreeDoc(doc);
    });
  xsltFreeStylesheet(sheet);
  state.SetLabel(c.file);
}

void LibxsltStampParsed(benchmark::State& state) {
  const Case& c = kStamp[state.range(0)];
  const std::string xml = Read(kSource + c.file);
  xsltStylesheetPtr sheet = Compile(state, c.stylesheet);
  if (!sheet) return;
  xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "receipt.xml", nullptr,
                                XML_PARSE_NONET);
  for (auto _ : state)
    kvr::bench::Reference([&] {
      xmlNodePtr stamp = FindStamp(xmlDocGetRootElement(doc));
      xmlDocPtr own = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
      xmlNodePtr copy = xmlDocCopyNode(stamp, own, 1);
      xmlDocSetRootElement(own, copy);
      xmlReconciliateNs(own, copy);
      Apply(sheet, own);
      xmlFreeDoc(own);
    });
  xmlFreeDoc(doc);
  xsltFreeStylesheet(sheet);
  state.SetLabel(c.file);
}

}  // namespace

BENCHMARK(Own)->DenseRange(0, 3);
BENCHMARK(Libxslt)->DenseRange(0, 3);
BENCHMARK(LoadOnly)->DenseRange(0, 3);
BENCHMARK(StringOnly)->DenseRange(0, 3);
BENCHMARK(OwnStamp)->DenseRange(0, 2);
BENCHMARK(OwnStampLoaded)->DenseRange(0, 2);
BENCHMARK(OwnStampText)->DenseRange(0, 2);
BENCHMARK(LibxsltStamp)->DenseRange(0, 2);
BENCHMARK(LibxsltStampParsed)->DenseRange(0, 2);

KVR_SIDE_BY_SIDE_MAIN()
