#include "cfdi/complements/cfdi.Complementos.TextFragments.h"

#include "cfdi/complements/cfdi.Complementos.ComplementFields.h"
#include "cfdi/model/cfdi.Sellado.Helpers.h"
#include "cfdi/model/cfdi.XmlText.h"

namespace kvr::cfdi {
namespace {

void Field(std::string& chain, std::string_view name, std::string_view text) {
  AddOriginalStringField(chain, AttrOrNotFound(name, text), true);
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
  std::string root = XmlBetween("<ine:INE", ">", xml);
  for (auto n : {"Version", "TipoProceso", "TipoComite", "IdContabilidad"}) Field(out, n, root);
  int entities = XmlCountPairs("<ine:Entidad", "ine:Entidad>", xml);
  for (int i = 0; i < entities; ++i) {
    std::string entity = XmlBetweenNth("<ine:Entidad", "ine:Entidad>", xml, i);
    Field(out, "ClaveEntidad", entity);
    Field(out, "Ambito", entity);
    int books = XmlCountPairs("<ine:Contabilidad", ">", entity);
    for (int j = 0; j < books; ++j)
      Field(out, "IdContabilidad", XmlBetweenNth("<ine:Contabilidad", ">", entity, j));
  }
  return out;
}

std::string CadenaOriginalImpuestosLocales(const kvr::xml::TXMLNode& node) {
  std::string xml = node.XML(), out;
  for (auto n : {"Version", "TotaldeRetenciones", "TotaldeTraslados"}) Field(out, n, xml);
  std::string content = XmlBetween("<implocal:ImpuestosLocales", "ImpuestosLocales>", xml);
  // All withholdings first, then all transfers, whatever the document order.
  int n = XmlCountPairs("<implocal:RetencionesLocales", ">", content);
  for (int i = 0; i < n; ++i) {
    std::string tag = XmlBetweenNth("<implocal:RetencionesLocales", ">", content, i);
    for (auto a : {"ImpLocRetenido", "TasadeRetencion", "Importe"}) Field(out, a, tag);
  }
  n = XmlCountPairs("<implocal:TrasladosLocales", ">", content);
  for (int i = 0; i < n; ++i) {
    std::string tag = XmlBetweenNth("<implocal:TrasladosLocales", ">", content, i);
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
  for (int i = 0; i < n; ++i) {
    std::string tag = XmlBetweenNth("<leyendasFisc:Leyenda", ">", xml, i);
    for (auto a : {"disposicionFiscal", "norma", "textoleyenda"}) Field(out, a, tag);
  }
  return out;
}

}  // namespace kvr::cfdi
