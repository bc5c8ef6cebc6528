// Field rules of the complements' stylesheets over DOM nodes: a required
// attribute is always a field (empty when absent), an optional one only when
// present; values as the element's XML text writes them (the whole-chain
// clean-up decodes them). Reading never changes the document.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "cfdi/model/cfdi.XMLBinding.h"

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

// Attribute names are matched exactly, as the stylesheets' @name does.
void Requerido(std::string& chain, const kvr::xml::TXMLNode& node, std::string_view name);
void Opcional(std::string& chain, const kvr::xml::TXMLNode& node, std::string_view name);
void Requerido(std::string& chain, const pugi::xml_node& node, std::string_view name);
void Opcional(std::string& chain, const pugi::xml_node& node, std::string_view name);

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

}  // namespace kvr::cfdi
