// Field rules of the complements' stylesheets over bound nodes: a required
// attribute is always a field (empty when absent), an optional one only when
// present. Values as the DOM holds them.
#pragma once

#include <string>
#include <string_view>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi {

inline void Requerido(std::string& chain, kvr::xml::TXMLNode& node, std::string_view name) {
  chain += '|';
  if (node.HasAttribute(name)) chain += node.GetAttributeText(name);
}

inline void Opcional(std::string& chain, kvr::xml::TXMLNode& node, std::string_view name) {
  if (node.HasAttribute(name)) {
    chain += '|';
    chain += node.GetAttributeText(name);
  }
}

}  // namespace kvr::cfdi
