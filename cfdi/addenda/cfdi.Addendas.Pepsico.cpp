/*
 * Turns one ini section and the invoice's concepts into the addenda text. Elements are filled on a
 * separate document through the Pepsico binding, then serialised and passed through
 * RemoveAddendaTags, so the invoice itself is only read here. The buyer row points to the builder.
 */
#include "cfdi/addenda/cfdi.Addendas.Pepsico.h"

#include "cfdi/addenda/cfdi.Addendas.Colgate.h"
#include "cfdi/addenda/cfdi.Addendas.Pepsico_DataBinding.h"
#include "cfdi/addenda/cfdi.Addendas.Text.h"

namespace kvr::cfdi::addendas {

namespace {
constexpr std::string_view kSection = "Addenda_Pepsico";
}

std::string FillAddendaPepsico(const TKVRMemIni& Ini, const IXMLComprobante_Addenda&,
                               const IXMLComprobante& Comprobante, const TAddendaSettings&) {
  auto value = [&](std::string_view key) { return AddendaValue(Ini, kSection, key); };
  auto root = Pepsico_DataBinding::NewPepsicoAddenda();
  auto request = root->RequestCFD();
  request->SetTipo("AddendaPCO");
  request->SetVersion("2.0");
  request->SetIdPedido(value("IdPedido"));
  auto documento = request->Documento();
  documento->SetFolioUUID(value("Documento_FolioUUID"));
  documento->SetTipoDoc(1);
  request->Proveedor()->SetIdProveedor(value("Proveedor_IdProveedor"));
  // Read once, because every Recepcion gets the same id.
  const std::string reception = value("IdRecepcion");
  auto conceptos = Comprobante->Conceptos();
  // Three concepts give three Recepcion elements with one Concepto each. With no concepts,
  // Recepciones is not even asked for.
  for (int i = 0, n = conceptos->Count(); i < n; ++i) {
    auto concepto = conceptos->Concepto(i);
    auto recepcion = request->Recepciones()->Add();
    recepcion->SetIdRecepcion(reception);
    auto line = recepcion->Add();
    line->SetCantidad(concepto->Cantidad());
    // Set before Unidad, so it is written first, although AttributeNames lists unidad first.
    line->SetDescripcion(concepto->Descripcion());
    line->SetUnidad(concepto->Unidad());
    line->SetValorUnitario(concepto->ValorUnitario());
    line->SetImporte(concepto->Importe());
  }
  return RemoveAddendaTags(root->XML());
}

const TAddendaBuyer& AddendaBuyerPepsico() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const TAddendaBuyer row{15, "Pepsico", kSection, {"IdPedido"}, &FillAddendaPepsico, true,
                                 nullptr};
  return row;
}

}  // namespace kvr::cfdi::addendas
