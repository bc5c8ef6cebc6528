// Field rules of the complements' stylesheets over DOM nodes: a required
// attribute is always a field (empty when absent), an optional one only when
// present; values as the DOM holds them. Reading never changes the document.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi {

// Attribute names are matched exactly, as the stylesheets' @name does.
void Requerido(std::string& chain, const kvr::xml::TXMLNode& node, std::string_view name);
void Opcional(std::string& chain, const kvr::xml::TXMLNode& node, std::string_view name);

// One template of a complement stylesheet: the element (local name), its
// attributes in order ("?" ahead of the name marks an optional one), then the
// children visited in order, each name standing for all children of that
// local name in document order (".//" ahead: all descendants of that name).
struct TStylesheetRule {
  std::string_view Element;
  std::vector<std::string_view> Attributes;
  std::vector<std::string_view> Children;
};

// Applies the rule of the node's local name, then recursively the rules of
// the children it names; a node without a rule adds nothing.
void ApplyStylesheetRules(std::string& chain, const kvr::xml::TXMLNode& node,
                          const std::vector<TStylesheetRule>& rules);

// What XmlAttrOrNotFound answers (the value after the first ` name="` of
// the text, the name in any ASCII case; "@NotFound@" when absent), without
// an upper-cased copy of the text per call.
std::string AttrOrNotFound(std::string_view name, std::string_view text);

// The first child element of that local name, or null.
kvr::xml::IXMLNode FirstChildElement(const kvr::xml::TXMLNode& parent, std::string_view localName);

}  // namespace kvr::cfdi
