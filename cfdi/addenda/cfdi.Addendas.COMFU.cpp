/*
 * Turns the section's texts and the CFDI's concepts into the COMFU XML, a header followed by one
 * line per concept in their order. The tree hangs from a carrier root whose tags are cut from the
 * finished text, so the prefix has to be declared on cfdi:Addenda, which is DeclareComfuSchema's
 * part.
 */
#include "cfdi/addenda/cfdi.Addendas.COMFU.h"

#include "cfdi/addenda/cfdi.Addendas.COMFU_DataBinding.h"
#include "cfdi/addenda/cfdi.Addendas.Engine.h"
#include "cfdi/addenda/cfdi.Addendas.Text.h"

namespace kvr::cfdi::addendas {

namespace {
constexpr std::string_view kSection = "Addenda_COMFU";

void RemoveAll(std::string& text, std::string_view what) {
  // `what` must not be empty: find would match at 0 each time and the loop would not end.
  for (std::size_t at; (at = text.find(what)) != std::string::npos;) text.erase(at, what.size());
}
}  // namespace

std::string FillAddendaCOMFU(const TKVRMemIni& Ini, const IXMLComprobante_Addenda&,
                             const IXMLComprobante& Comprobante, const TAddendaSettings&) {
  auto value = [&](std::string_view key) { return AddendaValue(Ini, kSection, key); };
  auto root = COMFU_DataBinding::NewCOMFUAddenda();
  auto factura = root->FacturaInterfactura();
  factura->SetTipoDocumento("Factura");
  auto encabezado = factura->Encabezado();
  encabezado->SetTotal(value("Total"));
  encabezado->SetFolioOrdenCompra(value("FolioOrdenCompra"));
  const std::string costCentre = value("CentrodeCostos");
  auto conceptos = Comprobante->Conceptos();
  for (int i = 0, n = conceptos->Count(); i < n; ++i) {
    auto concepto = conceptos->Concepto(i);
    auto line = encabezado->Cuerpo()->Add();
    line->SetCantidad(concepto->Cantidad());
    line->SetConcepto(concepto->Descripcion());
    line->SetCentrodeCostos(costCentre);
    line->SetRenglon(std::to_string(i + 1));
  }
  // The lines carry their end tag of their own: no "/>" of the text is
  // rewritten, so a header without lines stays well-formed.
  std::string text = root->XML();
  // Cutting by text spares the values, where an opening angle bracket is written escaped.
  RemoveAll(text, "<if:Addenda>");
  RemoveAll(text, "</if:Addenda>");
  return text;
}

const TAddendaBuyer& AddendaBuyerCOMFU() {
  static const TAddendaBuyer row{4, "COMFU", "Addenda_Comfu", {"FolioOrdenCompra"},
                                 &FillAddendaCOMFU, true, &DeclareComfuSchema};
  return row;
}

}  // namespace kvr::cfdi::addendas
