// The addenda engine with one buyer (ADO) on a CFDI 3.3 of 1000 concepts
// against one parse and one writing of the same text by the XML layer, in
// one run: the least any placement does. The ratio is BuildWithADO's time
// over ParseAndWrite's.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/CfdiThousandConcepts.h"
#include "cfdi/addenda/cfdi.Addendas.Engine.h"
#include "cfdi/model/cfdi.XMLBinding.h"

namespace {

const std::string& Cfdi() {
  static const std::string text = kvr::bench::ThousandConcepts();
  return text;
}

void ParseAndWrite(benchmark::State& state) {
  kvr::xml::TXMLLoadOptions options;
  options.KeepLayout = true;
  for (auto _ : state) {
    auto doc = kvr::xml::LoadXMLDocumentFromOwnedString(std::string(Cfdi()), options);
    std::string text = doc->DocumentElement()->XML();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Cfdi().size()));
}

void BuildWithADO(benchmark::State& state) {
  const std::string addenda = "[Addenda_ADO]\r\nTipoAddenda=01\r\nValor=12345\r\n\r\n";
  for (auto _ : state) {
    std::string text = kvr::cfdi::addendas::BuildCfdiAddendas(Cfdi(), addenda);
    if (text.size() <= Cfdi().size()) state.SkipWithError("no addenda placed");
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Cfdi().size()));
}

BENCHMARK(ParseAndWrite);
BENCHMARK(BuildWithADO);

}  // namespace

BENCHMARK_MAIN();
