// Loading and binding CFDI texts against parsing the same bytes with pugixml
// alone, case by case in one run: a CFDI 3.3 of 1000 concepts, the small
// stamped CFDI 3.3 of the reference folder and a CFDI 3.2 there with the
// payroll complement. The ratio of a case is its Load time over its Parse time.
#include <benchmark/benchmark.h>

#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <string>

#include "bench/CfdiThousandConcepts.h"
#include "bench/SideBySide.h"
#include "cfdi/model/cfdi.Main.h"

namespace {

const std::string kSamples = std::string(KVR_BENCH_SOURCE_DIR) + "/tests/fixtures/cfdi-reference/samples";

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

using kvr::bench::ThousandConcepts;

struct Case {
  const char* label;
  std::string text;
  bool v33;
};

const Case& CaseAt(int i) {
  static const Case cases[] = {
      {"1000 concepts 3.3", ThousandConcepts(), true},
      {"small stamped 3.3 (satcfdi/comprobante33/cfdv33-signed-tfd.xml)",
       Read(kSamples + "/satcfdi/comprobante33/cfdv33-signed-tfd.xml"), true},
      {"3.2 with payroll (satcfdi/comprobante32/cfdv32-nomina.xml)",
       Read(kSamples + "/satcfdi/comprobante32/cfdv32-nomina.xml"), false},
  };
  return cases[i];
}

void Parse(benchmark::State& state) {
  const Case& c = CaseAt(static_cast<int>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(kvr::bench::Reference([&] {
      pugi::xml_document doc;
      return doc.load_buffer(c.text.data(), c.text.size()).status;
    }));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.text.size()));
  state.SetLabel(c.label);
}

// Load and bind as the printing does: the loader, its root and the stamp's UUID.
void Load(benchmark::State& state) {
  const Case& c = CaseAt(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const bool ok = kvr::bench::Ours([&] {
      if (c.v33) {
        kvr::cfdi::TCfdi33 cfdi;
        return cfdi.LoadFromString(c.text) && !cfdi.UUID.empty() && cfdi.CFDPriv;
      }
      kvr::cfdi::TCfdi32 cfdi;
      return cfdi.LoadFromString(c.text) && !cfdi.UUID.empty() && cfdi.CFDPriv;
    });
    if (!ok) state.SkipWithError("load failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.text.size()));
  state.SetLabel(c.label);
}

BENCHMARK(Parse)->DenseRange(0, 2);
BENCHMARK(Load)->DenseRange(0, 2);

// As a printout reads it: every concept with its taxes.
void LoadAndReadConcepts(benchmark::State& state) {
  const Case& c = CaseAt(0);
  for (auto _ : state) {
    kvr::cfdi::TCfdi33 cfdi;
    cfdi.LoadFromString(c.text);
    auto conceptos = cfdi.CFDPriv->Conceptos();
    std::size_t chars = 0;
    for (int i = 0, n = conceptos->Count(); i < n; ++i) {
      auto k = conceptos->Concepto(i);
      chars += k->Descripcion().size() + k->Impuestos()->Traslados()->Traslado(0)->Importe().size();
    }
    benchmark::DoNotOptimize(chars);
  }
  state.SetLabel(c.label);
}
BENCHMARK(LoadAndReadConcepts);

}  // namespace

KVR_SIDE_BY_SIDE_MAIN()
