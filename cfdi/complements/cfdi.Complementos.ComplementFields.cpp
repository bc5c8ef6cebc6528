#include "cfdi/complements/cfdi.Complementos.ComplementFields.h"

#include "core/foundation/KVR.TextEncoding.h"

#include <pugixml.hpp>

namespace kvr::cfdi {
namespace {

pugi::xml_attribute FindAttribute(const pugi::xml_node& node, std::string_view name) {
  for (auto a = node.first_attribute(); a; a = a.next_attribute()) {
    const char* an = a.name();
    std::size_t i = 0;
    while (i < name.size() && an[i] == name[i]) ++i;
    if (i == name.size() && an[i] == 0) return a;
  }
  return {};
}

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

void AppendField(std::string& chain, const char* value) {
  chain += '|';
  if (value) kvr::AppendXmlEscaped(chain, value, kvr::TXmlMode::Attribute);
}

const TStylesheetRule* FindRule(std::string_view local, const std::vector<TStylesheetRule>& rules) {
  for (const auto& r : rules)
    if (r.Element == local) return &r;
  return nullptr;
}

// The nodes are walked on the DOM itself: no node object per child.
void Apply(std::string& chain, const pugi::xml_node& node,
           const std::vector<TStylesheetRule>& rules);

void ApplyToDescendants(std::string& chain, const pugi::xml_node& node, std::string_view local,
                        const std::vector<TStylesheetRule>& rules) {
  for (auto c = node.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    if (kvr::xml::LocalNameOf(c.name()) == local) Apply(chain, c, rules);
    ApplyToDescendants(chain, c, local, rules);
  }
}

void Apply(std::string& chain, const pugi::xml_node& node,
           const std::vector<TStylesheetRule>& rules) {
  const TStylesheetRule* rule = FindRule(kvr::xml::LocalNameOf(node.name()), rules);
  if (!rule) return;
  const TAttributeTable attributes(node);
  for (auto a : rule->Attributes) {
    const bool optional = !a.empty() && a[0] == '?';
    const char* value = attributes.Find(optional ? a.substr(1) : a);
    if (value || !optional) AppendField(chain, value);
  }
  if (rule->Children.empty()) return;
  // The element children with their local names, read once for all the
  // rule's child names.
  struct TChild {
    std::string_view Local;
    pugi::xml_node Node;
  };
  std::vector<TChild> children;
  for (auto c = node.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) children.push_back({kvr::xml::LocalNameOf(c.name()), c});
  for (auto child : rule->Children) {
    if (child.substr(0, 3) == ".//") {
      // The descendants are found before any is visited, in document order,
      // a match inside a match included.
      std::vector<pugi::xml_node> found;
      const std::string_view local = child.substr(3);
      auto collect = [&](auto& self, const pugi::xml_node& n) -> void {
        for (auto c = n.first_child(); c; c = c.next_sibling()) {
          if (c.type() != pugi::node_element) continue;
          if (kvr::xml::LocalNameOf(c.name()) == local) found.push_back(c);
          self(self, c);
        }
      };
      collect(collect, node);
      for (const auto& c : found) Apply(chain, c, rules);
      continue;
    }
    for (const auto& c : children)
      if (c.Local == child) Apply(chain, c.Node, rules);
  }
}

}  // namespace

TAttributeTable::TAttributeTable(const pugi::xml_node& element) {
  for (auto a = element.first_attribute(); a; a = a.next_attribute(), ++FCount) {
    const TEntry e{a.name(), a.value()};
    if (FCount < kInline)
      FInline[FCount] = e;
    else
      FMore.push_back(e);
  }
}

const char* TAttributeTable::Find(std::string_view name) const {
  for (std::size_t i = 0; i < FCount; ++i) {
    const TEntry& e = At(i);
    if (e.Name.size() == name.size() && e.Name == name) return e.Value;
  }
  return nullptr;
}

const char* TAttributeTable::FindAnyCase(std::string_view name) const {
  for (std::size_t i = 0; i < FCount; ++i) {
    const TEntry& e = At(i);
    if (e.Name.size() != name.size()) continue;
    std::size_t k = 0;
    while (k < name.size() && UpperAscii(e.Name[k]) == UpperAscii(name[k])) ++k;
    if (k == name.size()) return e.Value;
  }
  return nullptr;
}

int ReceiptVersionNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  long whole = 0;
  int frac = 0, fracDigits = 0;
  bool any = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, any = true)
    if (whole <= 1000) whole = whole * 10 + (text[i] - '0');  // past 1000 it is no version
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, any = true)
      if (fracDigits < 4) {
        frac = frac * 10 + (text[i] - '0');
        ++fracDigits;
      }
  }
  while (i < text.size() && text[i] == ' ') ++i;
  if (!any || i != text.size() || whole > 1000) return 0;
  while (fracDigits++ < 4) frac *= 10;
  return static_cast<int>(whole * 10000 + frac);
}

int EnclosingReceiptVersion(const kvr::xml::TXMLNode& complement) {
  for (auto up = pugi::xml_node(complement.DOMNode()).parent(); up; up = up.parent()) {
    if (up.type() != pugi::node_element || kvr::xml::LocalNameOf(up.name()) != "Comprobante") continue;
    // CFD 2.x and CFDI 3.0/3.2 write "version", CFDI 3.3 "Version".
    auto v = up.attribute("version");
    if (!v) v = up.attribute("Version");
    return ReceiptVersionNumber(v.value());
  }
  return 0;
}

void Requerido(std::string& chain, const pugi::xml_node& node, std::string_view name) {
  chain += '|';
  if (auto a = FindAttribute(node, name)) kvr::AppendXmlEscaped(chain, a.value(), kvr::TXmlMode::Attribute);
}

void Opcional(std::string& chain, const pugi::xml_node& node, std::string_view name) {
  if (auto a = FindAttribute(node, name)) {
    chain += '|';
    kvr::AppendXmlEscaped(chain, a.value(), kvr::TXmlMode::Attribute);
  }
}

void Requerido(std::string& chain, const TAttributeTable& attributes, std::string_view name) {
  AppendField(chain, attributes.Find(name));
}

void Opcional(std::string& chain, const TAttributeTable& attributes, std::string_view name) {
  if (const char* value = attributes.Find(name)) AppendField(chain, value);
}

void Requerido(std::string& chain, const kvr::xml::TXMLNode& node, std::string_view name) {
  Requerido(chain, pugi::xml_node(node.DOMNode()), name);
}

void Opcional(std::string& chain, const kvr::xml::TXMLNode& node, std::string_view name) {
  Opcional(chain, pugi::xml_node(node.DOMNode()), name);
}

void ApplyStylesheetRules(std::string& chain, const kvr::xml::TXMLNode& node,
                          const std::vector<TStylesheetRule>& rules) {
  Apply(chain, pugi::xml_node(node.DOMNode()), rules);
}

}  // namespace kvr::cfdi
