/*
 * Reads attributes by searching the element's XML text instead of walking the DOM. A builder
 * serializes its node once, cuts start tags or whole elements out between fixed markers and passes
 * each value to Field, which appends it to the chain. The markers contain the prefix, so elements
 * under another prefix are not found. Matches are counted first and then stepped through, so the
 * count and the passes must use the same markers and the same text. The slices are views into the
 * local `xml`, which has to outlive them.
 */
#include "cfdi/complements/cfdi.Complementos.TextFragments.h"

#include "cfdi/model/cfdi.Sellado.Helpers.h"
#include "cfdi/model/cfdi.XmlText.h"

namespace kvr::cfdi {
namespace {

// An absent attribute goes on as kNotFound and an empty one as empty text, so that the two stay
// distinct.
void Field(std::string& chain, std::string_view name, std::string_view text) {
  auto v = XmlAttrView(name, text);
  AddOriginalStringField(chain, v ? *v : kNotFound, true);
}

}  // namespace

std::string CadenaOriginalDivisas(const kvr::xml::TXMLNode& node) {
  std::string xml = node.XML(), out;
  Field(out, "Version", xml);
  Field(out, "TipoOperacion", xml);
  return out;
}

std::string CadenaOriginalINE11(const kvr::xml::TXMLNode& node) {
  std::string xml = node.XML(), out;
  // Cut at the first ">", so that a root without IdContabilidad does not pick up the one of a
  // nested element.
  std::string_view root = XmlBetweenView("<ine:INE", ">", xml);
  for (auto n : {"Version", "TipoProceso", "TipoComite", "IdContabilidad"}) Field(out, n, root);
  int entities = XmlCountPairs("<ine:Entidad", "ine:Entidad>", xml);
  TXmlBetweenPasses entityPasses("<ine:Entidad", "ine:Entidad>", xml);
  for (int i = 0; i < entities; ++i) {
    std::string_view entity = entityPasses.Next();
    Field(out, "ClaveEntidad", entity);
    Field(out, "Ambito", entity);
    // Counted inside this entity's slice, so its accounting ids follow its own fields and not
    // those of another entity.
    int books = XmlCountPairs("<ine:Contabilidad", ">", entity);
    TXmlBetweenPasses bookPasses("<ine:Contabilidad", ">", entity);
    for (int j = 0; j < books; ++j) Field(out, "IdContabilidad", bookPasses.Next());
  }
  return out;
}

std::string CadenaOriginalImpuestosLocales(const kvr::xml::TXMLNode& node) {
  std::string xml = node.XML(), out;
  for (auto n : {"Version", "TotaldeRetenciones", "TotaldeTraslados"}) Field(out, n, xml);
  std::string_view content =
      XmlBetweenView("<implocal:ImpuestosLocales", "ImpuestosLocales>", xml);
  // All withholdings first, then all transfers, whatever the document order.
  int n = XmlCountPairs("<implocal:RetencionesLocales", ">", content);
  TXmlBetweenPasses withheld("<implocal:RetencionesLocales", ">", content);
  for (int i = 0; i < n; ++i) {
    std::string_view tag = withheld.Next();
    for (auto a : {"ImpLocRetenido", "TasadeRetencion", "Importe"}) Field(out, a, tag);
  }
  n = XmlCountPairs("<implocal:TrasladosLocales", ">", content);
  TXmlBetweenPasses transferred("<implocal:TrasladosLocales", ">", content);
  for (int i = 0; i < n; ++i) {
    std::string_view tag = transferred.Next();
    for (auto a : {"ImpLocTrasladado", "TasadeTraslado", "Importe"}) Field(out, a, tag);
  }
  return out;
}

std::string CadenaOriginalLeyendasFiscales(const kvr::xml::TXMLNode& node) {
  std::string xml = node.XML(), out;
  Field(out, "version", xml);
  // The marker also meets the root's own start tag, which has none of the
  // legend's attributes and so adds nothing.
  int n = XmlCountPairs("<leyendasFisc:Leyenda", ">", xml);
  TXmlBetweenPasses legends("<leyendasFisc:Leyenda", ">", xml);
  for (int i = 0; i < n; ++i) {
    std::string_view tag = legends.Next();
    for (auto a : {"disposicionFiscal", "norma", "textoleyenda"}) Field(out, a, tag);
  }
  return out;
}

}  // namespace kvr::cfdi
