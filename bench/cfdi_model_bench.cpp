// Loading and binding CFDI texts against parsing the same bytes with pugixml
// alone, case by case in one run: a CFDI 3.3 of 1000 concepts, the small
// stamped CFDI 3.3 of the reference folder and a CFDI 3.2 there with the
// payroll complement. The ratio of a case is its Load time over its Parse time.
#include <benchmark/benchmark.h>

#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <string>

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

std::string ThousandConcepts() {
  std::string s =
      R"(<?xml version="1.0" encoding="UTF-8"?>)"
      "\n"
      R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" Version="3.3" Serie="A" Folio="1" Fecha="2020-01-01T10:00:00" SubTotal="1000.00" Moneda="MXN" Total="1160.00" TipoDeComprobante="I" MetodoPago="PUE" LugarExpedicion="01000" NoCertificado="30001000000400002434" Sello="c2VsbG8=" Certificado="Y2VydA==">)"
      "\n"
      R"(  <cfdi:Emisor Rfc="EKU9003173C9" Nombre="ESCUELA KEMPER URGATE" RegimenFiscal="601"/>)"
      "\n"
      R"(  <cfdi:Receptor Rfc="XAXX010101000" UsoCFDI="G03"/>)"
      "\n  <cfdi:Conceptos>\n";
  for (int i = 0; i < 1000; ++i) {
    s += R"(    <cfdi:Concepto ClaveProdServ="01010101" NoIdentificacion=")" + std::to_string(i) +
         R"(" Cantidad="1" ClaveUnidad="H87" Unidad="Pieza" Descripcion="Artículo número )" +
         std::to_string(i) +
         R"(&#xA;con dos líneas" ValorUnitario="1.00" Importe="1.00">)"
         "\n"
         R"(      <cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado Base="1.00" Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="0.16"/></cfdi:Traslados></cfdi:Impuestos>)"
         "\n    </cfdi:Concepto>\n";
  }
  s += "  </cfdi:Conceptos>\n"
       R"(  <cfdi:Impuestos TotalImpuestosTrasladados="160.00"><cfdi:Traslados><cfdi:Traslado Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="160.00"/></cfdi:Traslados></cfdi:Impuestos>)"
       "\n"
       R"(  <cfdi:Complemento><tfd:TimbreFiscalDigital xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" Version="1.1" UUID="9FB6ED1A-5F37-4FEF-980A-7F8C83B51894" FechaTimbrado="2020-01-01T10:00:05" RfcProvCertif="SAT970701NN3" SelloCFD="c2VsbG8=" NoCertificadoSAT="20001000000300022323" SelloSAT="c2Vsbw=="/></cfdi:Complemento>)"
       "\n</cfdi:Comprobante>\n";
  return s;
}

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
