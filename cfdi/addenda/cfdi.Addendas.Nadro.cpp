#include "cfdi/addenda/cfdi.Addendas.Nadro.h"

#include "cfdi/addenda/cfdi.Addendas.Colgate.h"
#include "cfdi/addenda/cfdi.Addendas.Nadro_DataBinding.h"
#include "cfdi/addenda/cfdi.Addendas.Text.h"

namespace kvr::cfdi::addendas {

namespace {
constexpr std::string_view kLineSection = "Addenda_Nadro_Concepto";
}

std::string FillAddendaNadro(const TKVRMemIni& Ini, const IXMLComprobante_Addenda&,
                             const IXMLComprobante&, const TAddendaSettings&) {
  auto root = Nadro_DataBinding::NewNadroAddenda();
  for (int n = 1;; ++n) {
    const std::string section = std::string(kLineSection) + std::to_string(n);
    auto value = [&](std::string_view key) { return AddendaValue(Ini, section, key); };
    const std::string total = value("TotalOC");
    if (total.empty()) break;
    auto line = root->Add();
    line->SetOrden(value("Orden"));
    line->SetPlazo(value("Plazo"));
    line->SetEntregaEntrante(value("EntregaEntrante"));
    line->SetPosicionOC(std::to_string(n));
    line->SetTotalOC(total);
    line->SetCodEAN(value("CodEAN"));
  }
  return RemoveAddendaTags(root->XML());
}

const TAddendaBuyer& AddendaBuyerNadro() {
  static const TAddendaBuyer row{13, "Nadro", "Addenda_Nadro_Concepto1", {"TotalOC"},
                                 &FillAddendaNadro, true, nullptr};
  return row;
}

}  // namespace kvr::cfdi::addendas
