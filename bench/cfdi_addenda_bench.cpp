// The addenda engine with one buyer (ADO) on a CFDI 3.3 of 1000 concepts
// against one parse and one writing of the same text by the XML layer, in
// one run: the least any placement does. The ratio is BuildWithADO's time
// over ParseAndWrite's; BuildWithHomeDepot (one lineItem per concept, its
// taxes) and BuildWithLowes (one Articulo per concept, the lines' sums) are
// read against BuildWithADO, same run.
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

void BuildWithHomeDepot(benchmark::State& state) {
  std::string addenda =
      "[Addenda_HomeDepot]\r\nPedido-Numero=4500012345\r\nProveedor-GLN=7504000000001\r\n"
      "Moneda=MXN\r\n\r\n";
  for (int n = 1; n <= 1000; ++n)
    addenda += "[Addenda_HomeDepot_Concepto" + std::to_string(n) +
               "]\r\nSKU-HomeDepot=" + std::to_string(100000 + n) +
               "\r\nTipo-Impuesto=VAT\r\nPorcentaje-Impuesto=16\r\nMonto-Impuesto=1.6\r\n\r\n";
  kvr::cfdi::addendas::TAddendaSettings settings;
  settings.Today = [] { return kvr::TKVRDateTime{2026, 3, 5}; };
  for (auto _ : state) {
    std::string text = kvr::cfdi::addendas::BuildCfdiAddendas(Cfdi(), addenda, settings);
    if (text.size() <= Cfdi().size()) state.SkipWithError("no addenda placed");
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Cfdi().size()));
}

void BuildWithLowes(benchmark::State& state) {
  std::string addenda =
      "[Addenda_Lowes]\r\nProveedor_Id=123\r\nOrden_Id=4500\r\nComprobante_Moneda=MXN\r\n"
      "Comprobante_Serie=A\r\nComprobante_Folio=1\r\n\r\n";
  for (int n = 1; n <= 1000; ++n)
    addenda += "[Addenda_Lowes_Concepto" + std::to_string(n) + "]\r\nId=ART-" +
               std::to_string(n) + "\r\nUpc=" + std::to_string(750000 + n) +
               "\r\nUom=PZA\r\nIva=0.16\r\nIeps=0\r\n\r\n";
  kvr::cfdi::addendas::TAddendaSettings settings;
  settings.LowesNamespace = "https://lowes.example.com/cfdi/addenda";
  for (auto _ : state) {
    std::string text = kvr::cfdi::addendas::BuildCfdiAddendas(Cfdi(), addenda, settings);
    if (text.size() <= Cfdi().size()) state.SkipWithError("no addenda placed");
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Cfdi().size()));
}

BENCHMARK(ParseAndWrite);
BENCHMARK(BuildWithADO);
BENCHMARK(BuildWithHomeDepot);
BENCHMARK(BuildWithLowes);

}  // namespace

BENCHMARK_MAIN();
