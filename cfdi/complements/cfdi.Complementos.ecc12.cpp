/*
 * Builds the fragment by binding a private copy and walking statement, concepts and transfers by
 * index, so the order of the calls is the order of the fields.
 */
#include "cfdi/complements/cfdi.Complementos.ecc12.h"

#include "cfdi/complements/cfdi.complementos.ecc12_DataBinding.h"

namespace kvr::cfdi {

std::string CadenaOriginalEcc12(const kvr::xml::TXMLNode& node) {
  using namespace ecc12_DataBinding;
  // A private copy: the binding creates absent nodes on read.
  auto doc = kvr::xml::CopyToNewDocument(node);
  auto ecc = GetEstadoDeCuentaCombustible12(doc);
  std::string chain;
  // The bar goes before the value, so an empty field still keeps its place. With account "7", no
  // subtotal and total "100" the text is "|7|100"; with the account empty too, it is "||100".
  auto always = [&](const std::string& v) {
    chain += '|';
    chain += v;
  };
  auto notEmpty = [&](const std::string& v) {
    if (!v.empty()) always(v);
  };
  always(ecc->Version());
  always(ecc->TipoOperacion());
  always(ecc->NumeroDeCuenta());
  notEmpty(ecc->SubTotal());
  always(ecc->Total());
  auto conceptos = ecc->Conceptos();
  for (int i = 0; i < conceptos->Count(); ++i) {
    auto c = conceptos->ConceptoEstadoDeCuentaCombustible(i);
    notEmpty(c->Identificador());
    always(c->Fecha());
    always(c->Rfc());
    notEmpty(c->ClaveEstacion());
    always(c->Cantidad());
    notEmpty(c->TipoCombustible());
    notEmpty(c->Unidad());
    always(c->NombreCombustible());
    notEmpty(c->FolioOperacion());
    always(c->ValorUnitario());
    always(c->Importe());
    auto traslados = c->Traslados();
    for (int j = 0; j < traslados->Count(); ++j) {
      auto t = traslados->Traslado(j);
      notEmpty(t->Impuesto());
      notEmpty(t->TasaOCuota());
      always(t->Importe());
    }
  }
  return chain;
}

}  // namespace kvr::cfdi
