#include "cfdi/addenda/cfdi.Addendas.COMFU_DataBinding.h"

#include <pugixml.hpp>

namespace kvr::cfdi::COMFU_DataBinding {

IXMLAddenda_Cuerpo TXMLAddenda_CuerpoList::WithEndTag(IXMLAddenda_Cuerpo line) {
  // An element with a (empty) text is written with its end tag.
  pugi::xml_node(line->DOMNode()).append_child(pugi::node_pcdata);
  return line;
}

IXMLAddenda NewCOMFUAddenda() {
  return kvr::xml::NewRoot<TXMLAddenda>({"if:Addenda", std::nullopt, kvr::xml::TXMLMatchRegime::Strict});
}

}  // namespace kvr::cfdi::COMFU_DataBinding
