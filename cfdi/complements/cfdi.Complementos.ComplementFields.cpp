#include "cfdi/complements/cfdi.Complementos.ComplementFields.h"

#include <pugixml.hpp>

namespace kvr::cfdi {
namespace {

pugi::xml_attribute FindAttribute(const kvr::xml::TXMLNode& node, std::string_view name) {
  for (auto a = pugi::xml_node(node.DOMNode()).first_attribute(); a; a = a.next_attribute())
    if (name == a.name()) return a;
  return {};
}

const TStylesheetRule* FindRule(std::string_view local, const std::vector<TStylesheetRule>& rules) {
  for (const auto& r : rules)
    if (r.Element == local) return &r;
  return nullptr;
}

void CollectDescendants(const kvr::xml::TXMLNode& node, std::string_view local,
                        std::vector<kvr::xml::IXMLNode>& out) {
  auto children = node.ChildNodes();
  for (int i = 0; i < children.Count(); ++i) {
    auto c = children[i];
    if (c->NodeType() != kvr::xml::TXMLNodeType::Element) continue;
    if (c->LocalName() == local) out.push_back(c);
    CollectDescendants(*c, local, out);
  }
}

}  // namespace

std::string AttrOrNotFound(std::string_view name, std::string_view text) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  const std::size_t n = name.size() + 3;  // blank, name, '=', '"'
  for (std::size_t p = text.find(' '); p != std::string_view::npos && p + n <= text.size();
       p = text.find(' ', p + 1)) {
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i)
      same = upper(text[p + 1 + i]) == upper(name[i]);
    if (!same || text[p + 1 + name.size()] != '=' || text[p + 2 + name.size()] != '"') continue;
    auto q = text.find('"', p + n);
    if (q == std::string_view::npos) break;  // unterminated: not found, as the text reader says
    return std::string(text.substr(p + n, q - p - n));
  }
  return "@NotFound@";
}

void Requerido(std::string& chain, const kvr::xml::TXMLNode& node, std::string_view name) {
  chain += '|';
  if (auto a = FindAttribute(node, name)) chain += a.value();
}

void Opcional(std::string& chain, const kvr::xml::TXMLNode& node, std::string_view name) {
  if (auto a = FindAttribute(node, name)) {
    chain += '|';
    chain += a.value();
  }
}

kvr::xml::IXMLNode FirstChildElement(const kvr::xml::TXMLNode& parent, std::string_view localName) {
  auto children = parent.ChildNodes();
  for (int i = 0; i < children.Count(); ++i) {
    auto c = children[i];
    if (c->NodeType() == kvr::xml::TXMLNodeType::Element && c->LocalName() == localName) return c;
  }
  return nullptr;
}

void ApplyStylesheetRules(std::string& chain, const kvr::xml::TXMLNode& node,
                          const std::vector<TStylesheetRule>& rules) {
  const TStylesheetRule* rule = FindRule(node.LocalName(), rules);
  if (!rule) return;
  for (auto a : rule->Attributes) {
    if (!a.empty() && a[0] == '?')
      Opcional(chain, node, a.substr(1));
    else
      Requerido(chain, node, a);
  }
  for (auto child : rule->Children) {
    std::vector<kvr::xml::IXMLNode> nodes;
    if (child.substr(0, 3) == ".//") {
      CollectDescendants(node, child.substr(3), nodes);
    } else {
      auto children = node.ChildNodes();
      for (int i = 0; i < children.Count(); ++i) {
        auto c = children[i];
        if (c->NodeType() == kvr::xml::TXMLNodeType::Element && c->LocalName() == child)
          nodes.push_back(c);
      }
    }
    for (auto& c : nodes) ApplyStylesheetRules(chain, *c, rules);
  }
}

}  // namespace kvr::cfdi
