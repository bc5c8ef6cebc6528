#include "cfdi/addenda/cfdi.Addendas.Nadro_DataBinding.h"

#include <pugixml.hpp>

namespace kvr::cfdi::Nadro_DataBinding {

void TXMLAddenda_DatosNadro::SetChildText(std::string_view tag, const std::string& v) {
  kvr::xml::TXMLNode child = Child(tag);
  child.SetText(v);
  if (v.empty() && !pugi::xml_node(child.DOMNode()).first_child())
    pugi::xml_node(child.DOMNode()).append_child(pugi::node_pcdata);
}

IXMLAddenda NewNadroAddenda() {
  return kvr::xml::NewRoot<TXMLAddenda>({"Addenda", std::nullopt, kvr::xml::TXMLMatchRegime::Strict});
}

}  // namespace kvr::cfdi::Nadro_DataBinding
