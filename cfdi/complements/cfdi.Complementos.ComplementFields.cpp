/*
 * Writes a complement's attributes into a chain of fields, each led by '|'. A caller either asks
 * for single attributes with Requerido and Opcional, or prepares a TStylesheetRules once and lets
 * it walk an element and the children its rules name. Both ways append to the caller's string, so
 * the order of calls, or of the rules, is the order of the fields. The version functions stand
 * apart and turn the receipt's version into a number that can be compared.
 */
#include "cfdi/complements/cfdi.Complementos.ComplementFields.h"

#include "core/foundation/KVR.TextEncoding.h"

#include <algorithm>
#include <pugixml.hpp>

namespace kvr::cfdi {
namespace {

// The NUL that ends the attribute's name differs from every character of `name`, so the comparison
// stops there without knowing the length. With no match the result is a null attribute, which
// tests false.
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

// A null value and an empty one both give a bare '|', so an absent required field looks the same
// as an empty one.
void AppendField(std::string& chain, const char* value) {
  chain += '|';
  if (value) AppendAttributeValue(chain, value);
}

// Whether the NUL-ended name is `name`.
bool NameIs(const char* an, std::string_view name) {
  std::size_t i = 0;
  while (i < name.size() && an[i] == name[i]) ++i;
  return i == name.size() && an[i] == 0;
}

// The local name of a NUL-ended qualified name.
std::string_view LocalOf(const char* qualified) {
  // "aerolineas:Cargo" gives "Cargo"; a name without a colon is returned whole. The result points
  // into the given name and lives no longer than it.
  const char* local = qualified;
  for (const char* p = qualified; *p; ++p)
    if (*p == ':') {
      local = p + 1;
      break;
    }
  return local;
}

}  // namespace

// The entries borrow names and values from the document, so the table must not outlive the element
// or a change to its attributes.
TAttributeTable::TAttributeTable(const pugi::xml_node& element) {
  for (auto a = element.first_attribute(); a; a = a.next_attribute(), ++FCount) {
    const TEntry e{a.name(), a.value()};
    // The 25th attribute is the first to go to FMore. Entries of FInline from FCount on are not
    // filled, so readers stay below FCount.
    if (FCount < kInline)
      FInline[FCount] = e;
    else
      FMore.push_back(e);
  }
}

// An attribute that is present but empty gives a pointer to "", not null; Opcional relies on that
// difference.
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
    // Equal lengths are checked first, so the index below stays inside both names.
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
    // Digits after the fourth are read but dropped, not rounded: "3.00009" gives 30000.
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, any = true)
      if (fracDigits < 4) {
        frac = frac * 10 + (text[i] - '0');
        ++fracDigits;
      }
  }
  while (i < text.size() && text[i] == ' ') ++i;
  // Refuses a text without digits ("."), with something left over ("3.3.1") or above 1000. The
  // largest result is thus 10009999, which fits an int. A version of "0" cannot be told from a
  // refusal.
  if (!any || i != text.size() || whole > 1000) return 0;
  while (fracDigits++ < 4) frac *= 10;
  // For "3.2", whole is 3 and frac is 2 after one digit; three more rounds make it 2000, and the
  // sum is 32000. "3.20" gives the same.
  return static_cast<int>(whole * 10000 + frac);
}

int EnclosingReceiptVersion(const kvr::xml::TXMLNode& complement) {
  for (auto up = pugi::xml_node(complement.DOMNode()).parent(); up; up = up.parent()) {
    if (up.type() != pugi::node_element || kvr::xml::LocalNameOf(up.name()) != "Comprobante") continue;
    // CFD 2.x and CFDI 3.0/3.2 write "version", CFDI 3.3 "Version".
    auto v = up.attribute("version");
    if (!v) v = up.attribute("Version");
    // With neither attribute present, value() is "" and the result 0. The search ends at this
    // receipt either way.
    return ReceiptVersionNumber(v.value());
  }
  return 0;
}

void Requerido(std::string& chain, const pugi::xml_node& node, std::string_view name) {
  chain += '|';
  if (auto a = FindAttribute(node, name)) AppendAttributeValue(chain, a.value());
}

void Opcional(std::string& chain, const pugi::xml_node& node, std::string_view name) {
  if (auto a = FindAttribute(node, name)) {
    chain += '|';
    AppendAttributeValue(chain, a.value());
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

// The names remain views into the caller's text, which has to outlive this object, as string
// literals do.
TStylesheetRules::TStylesheetRules(const std::vector<TStylesheetRule>& rules) {
  for (const auto& r : rules) {
    TRule rule{r.Element, {}, {}, {}, {}};
    for (auto a : r.Attributes) {
      const bool optional = !a.empty() && a[0] == '?';
      rule.Attributes.push_back({optional ? a.substr(1) : a, optional});
    }
    for (auto c : r.Children) {
      const bool descendants = c.substr(0, 3) == ".//";
      rule.Children.push_back({descendants ? c.substr(3) : c, descendants, -1});
    }
    rule.ByFirst.fill(-1);
    rule.NextByFirst.assign(rule.Attributes.size(), -1);
    // Running backwards and putting each field at the head leaves every chain in rising order. For
    // Version, TUA, Total, the 'T' chain starts at 1 and goes on to 2.
    for (std::size_t i = rule.Attributes.size(); i-- > 0;) {
      const std::string_view name = rule.Attributes[i].Name;
      if (name.empty()) continue;  // names no attribute has
      // ASCII letters, 65 to 122, fall into slots 1 to 58 without sharing. Other bytes may share a
      // slot, which costs only a comparison, as names are compared whole.
      int& head = rule.ByFirst[static_cast<unsigned char>(name[0]) & 63u];
      rule.NextByFirst[i] = head;
      head = static_cast<int>(i);
    }
    FRules.push_back(std::move(rule));
  }
  // Children are bound only when all rules are stored, so a rule may name one that comes later, or
  // itself.
  for (auto& rule : FRules)
    for (auto& c : rule.Children) c.Rule = RuleOf(c.Local);
}

int TStylesheetRules::RuleOf(std::string_view local) const {
  // the first rule of the name, as a stylesheet's first matching template
  for (std::size_t i = 0; i < FRules.size(); ++i)
    if (FRules[i].Element == local) return static_cast<int>(i);
  return -1;
}

void TStylesheetRules::Apply(std::string& chain, const pugi::xml_node& node) const {
  const int rule = RuleOf(LocalOf(node.name()));
  if (rule >= 0) ApplyRule(chain, node, FRules[static_cast<std::size_t>(rule)]);
}

namespace {

// Whether the element's local name (what follows its first colon) is `local`.
bool LocalNameIs(const char* qualified, std::string_view local) {
  const char* p = qualified;
  while (*p && *p != ':') ++p;
  const char* start = *p ? p + 1 : qualified;
  return NameIs(start, local);
}

}  // namespace

void TStylesheetRules::ApplyRule(std::string& chain, const pugi::xml_node& node,
                                 const TRule& rule) const {
  // The element's attributes walked once: each value to the field that
  // names it (the first attribute of the name, as @name finds it), the
  // fields looked at only where their first letters agree.
  constexpr std::size_t kInline = 32;
  const char* inlineValues[kInline];
  std::vector<const char*> moreValues;
  const std::size_t fields = rule.Attributes.size();
  const char** values = inlineValues;
  // Null means absent, so both branches clear the entries in use. Each level of the recursion has
  // its own array.
  if (fields > kInline) {
    moreValues.assign(fields, nullptr);
    values = moreValues.data();
  } else {
    std::fill(inlineValues, inlineValues + fields, nullptr);
  }
  if (fields)
    for (auto a = node.first_attribute(); a; a = a.next_attribute()) {
      const char* an = a.name();
      for (int i = rule.ByFirst[static_cast<unsigned char>(an[0]) & 63u]; i >= 0;
           i = rule.NextByFirst[static_cast<std::size_t>(i)]) {
        const auto k = static_cast<std::size_t>(i);
        // The chain is followed to its end, so a rule that lists a name twice gets the value in
        // both fields.
        if (!values[k] && NameIs(an, rule.Attributes[k].Name)) values[k] = a.value();
      }
    }
  // Fields follow the rule's order, not the element's. For A, ?B, C and an element with only
  // A="1", the chain gains "|1|": B is skipped and C leaves its bar.
  for (std::size_t i = 0; i < fields; ++i)
    if (values[i] || !rule.Attributes[i].Optional) AppendField(chain, values[i]);
  for (const TChild& child : rule.Children) {
    if (child.Rule < 0) continue;  // a name without a rule adds nothing
    const TRule& of = FRules[static_cast<std::size_t>(child.Rule)];
    if (child.Descendants) {
      // The descendants are found before any is visited, in document order,
      // a match inside a match included.
      std::vector<pugi::xml_node> found;
      // A lambda cannot name itself, so it is passed to itself. Storing a match before going into
      // it gives document order.
      auto collect = [&](auto& self, const pugi::xml_node& n) -> void {
        for (auto c = n.first_child(); c; c = c.next_sibling()) {
          if (c.type() != pugi::node_element) continue;
          if (LocalOf(c.name()) == child.Local) found.push_back(c);
          self(self, c);
        }
      };
      collect(collect, node);
      for (const auto& c : found) ApplyRule(chain, c, of);
      continue;
    }
    // The rule's child list decides first: all children of one name come before those of the next,
    // even where the document mixes them.
    for (auto c = node.first_child(); c; c = c.next_sibling())
      if (c.type() == pugi::node_element && LocalNameIs(c.name(), child.Local)) ApplyRule(chain, c, of);
  }
}

void ApplyStylesheetRules(std::string& chain, const kvr::xml::TXMLNode& node,
                          const TStylesheetRules& rules) {
  rules.Apply(chain, pugi::xml_node(node.DOMNode()));
}

void ApplyStylesheetRules(std::string& chain, const pugi::xml_node& node,
                          const TStylesheetRules& rules) {
  rules.Apply(chain, node);
}

}  // namespace kvr::cfdi
