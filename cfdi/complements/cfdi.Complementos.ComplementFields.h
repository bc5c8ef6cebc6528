// Field rules of the complements' stylesheets over DOM nodes: a required
// attribute is always a field (empty when absent), an optional one only when
// present; values as the element's XML text writes them (the whole-chain
// clean-up decodes them). Reading never changes the document.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "cfdi/model/cfdi.XMLBinding.h"
#include "core/foundation/KVR.TextEncoding.h"

namespace pugi {
class xml_node;
}

namespace kvr::cfdi {

// A receipt's version as a number with four decimals, in ten-thousandths
// ("2.2" gives 22000); 0 for a text that is no number.
int ReceiptVersionNumber(std::string_view text);

// The version number of the receipt the complement element belongs to (its
// nearest "Comprobante" ancestor's version), 0 when it belongs to none.
int EnclosingReceiptVersion(const kvr::xml::TXMLNode& complement);

// An element's attributes read once, names and values, so that the field
// look-ups of one element do not walk its attribute list each time.
class TAttributeTable {
 public:
  explicit TAttributeTable(const pugi::xml_node& element);
  // The value of the attribute of exactly that name; null when absent.
  const char* Find(std::string_view name) const;
  // The value of the first attribute whose name is that one in any ASCII
  // case; null when there is none.
  const char* FindAnyCase(std::string_view name) const;

 private:
  struct TEntry {
    std::string_view Name;
    const char* Value;
  };
  static constexpr std::size_t kInline = 24;
  TEntry FInline[kInline];
  std::vector<TEntry> FMore;  // past kInline attributes
  std::size_t FCount = 0;
  const TEntry& At(std::size_t i) const { return i < kInline ? FInline[i] : FMore[i - kInline]; }
};

// A value as the element's XML text writes it (escaped), which the
// whole-chain clean-up decodes; most values have nothing to escape and go in
// whole.
inline void AppendAttributeValue(std::string& chain, const char* value) {
  const char* p = value;
  for (;; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == 0) {
      chain.append(value, static_cast<std::size_t>(p - value));
      return;
    }
    if (c < 0x20 || c == '&' || c == '<' || c == '>' || c == '"') break;
  }
  kvr::AppendXmlEscaped(chain, value, kvr::TXmlMode::Attribute);
}

// Attribute names are matched exactly, as the stylesheets' @name does.
void Requerido(std::string& chain, const kvr::xml::TXMLNode& node, std::string_view name);
void Opcional(std::string& chain, const kvr::xml::TXMLNode& node, std::string_view name);
void Requerido(std::string& chain, const pugi::xml_node& node, std::string_view name);
void Opcional(std::string& chain, const pugi::xml_node& node, std::string_view name);
void Requerido(std::string& chain, const TAttributeTable& attributes, std::string_view name);
void Opcional(std::string& chain, const TAttributeTable& attributes, std::string_view name);

// One template of a complement stylesheet: the element (local name), its
// attributes in order ("?" ahead of the name marks an optional one), then the
// children visited in order, each name standing for all children of that
// local name in document order (".//" ahead: all descendants of that name).
struct TStylesheetRule {
  std::string_view Element;
  std::vector<std::string_view> Attributes;
  std::vector<std::string_view> Children;
};

// A complement's rules made ready once (each child name bound to its rule,
// the "?" and ".//" marks read), so that a string only walks the element's
// attributes and children once each.
class TStylesheetRules {
 public:
  explicit TStylesheetRules(const std::vector<TStylesheetRule>& rules);
  // Applies the rule of the node's local name, then recursively the rules
  // of the children it names; a node without a rule adds nothing.
  void Apply(std::string& chain, const pugi::xml_node& node) const;

 private:
  struct TAttribute {
    std::string_view Name;
    bool Optional;
  };
  struct TChild {
    std::string_view Local;
    bool Descendants;  // ".//": every descendant of the name, in document order
    int Rule;          // -1: the name has no rule and adds nothing
  };
  struct TRule {
    std::string_view Element;
    std::vector<TAttribute> Attributes;
    std::vector<TChild> Children;
    // The fields by the first letter of their names: the first field of a
    // letter (modulo 64) and the next of each, -1 ending the chain.
    std::array<int, 64> ByFirst;
    std::vector<int> NextByFirst;
  };
  std::vector<TRule> FRules;
  int RuleOf(std::string_view local) const;
  void ApplyRule(std::string& chain, const pugi::xml_node& node, const TRule& rule) const;
};

void ApplyStylesheetRules(std::string& chain, const kvr::xml::TXMLNode& node,
                          const TStylesheetRules& rules);
void ApplyStylesheetRules(std::string& chain, const pugi::xml_node& node,
                          const TStylesheetRules& rules);

}  // namespace kvr::cfdi
