/*
 * Turns two ini values into the ADO addenda's XML and offers the builder as a table row.
 * Proveedor() and Addenda() are reached only inside the non-empty checks, so with both values
 * empty neither is touched.
 */
#include "cfdi/addenda/cfdi.Addendas.ADO.h"

#include "cfdi/addenda/cfdi.Addendas.ADO_DataBinding.h"
#include "cfdi/addenda/cfdi.Addendas.Text.h"

namespace kvr::cfdi::addendas {

namespace {
constexpr std::string_view kSection = "Addenda_ADO";
}

std::string FillAddendaADO(const TKVRMemIni& Ini, const IXMLComprobante_Addenda&,
                           const IXMLComprobante&, const TAddendaSettings&) {
  const std::string tipo = AddendaValue(Ini, kSection, "TipoAddenda");
  const std::string valor = AddendaValue(Ini, kSection, "Valor");
  auto root = ADO_DataBinding::NewADOAddenda();
  if (!tipo.empty()) root->Proveedor()->SetTipoAddenda(tipo);
  if (!valor.empty()) root->Addenda()->SetValor(valor);
  return root->XML();
}

const TAddendaBuyer& AddendaBuyerADO() {
  // Built once, on the first call; later calls return the same row.
  static const TAddendaBuyer row{0,    "ADO",  kSection, {"TipoAddenda"}, &FillAddendaADO,
                                 true, nullptr};
  return row;
}

}  // namespace kvr::cfdi::addendas
