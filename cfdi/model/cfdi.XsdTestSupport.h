// Test support: the attribute names of an element declaration, in order,
// read from the tax authority's XSD as plain XML.
#pragma once

#include <cstdlib>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace kvr::cfdi::testing {

// The fallback is a relative path, so it depends on the directory the tests are started from.
inline std::string ReferenceDir() {
  const char* d = std::getenv("KVR_REFERENCE_DIR");
  return d ? d : "tests/fixtures/cfdi-reference";
}

// Cuts after the first colon, so "xs:element" gives "element". The result is a view into the
// caller's text and must not outlive it.
inline std::string_view LocalName(std::string_view q) {
  auto p = q.find(':');
  return p == std::string_view::npos ? q : q.substr(p + 1);
}

// The xs:element named `name` inside `scope`, not looking into other
// element declarations.
inline pugi::xml_node FindElementDecl(pugi::xml_node scope, std::string_view name) {
  for (auto c : scope.children()) {
    if (c.type() != pugi::node_element) continue;
    if (LocalName(c.name()) == "element") {
      if (c.attribute("name").value() == name) return c;
      // A declaration with another name is skipped with its content, so an equally named element
      // nested deeper is not taken by mistake.
      continue;
    }
    if (auto found = FindElementDecl(c, name)) return found;
  }
  return {};
}

// A type attribute takes precedence and is looked up among the schema's direct children; without a
// match the node is empty.
inline pugi::xml_node ComplexTypeOf(pugi::xml_node schema, pugi::xml_node decl) {
  if (auto t = decl.attribute("type")) {
    for (auto c : schema.children())
      if (LocalName(c.name()) == "complexType" &&
          c.attribute("name").value() == LocalName(t.value()))
        return c;
    return {};
  }
  for (auto c : decl.children())
    if (LocalName(c.name()) == "complexType") return c;
  return {};
}

inline void CollectAttributes(pugi::xml_node type, std::vector<std::string>& out) {
  for (auto c : type.children()) {
    auto ln = LocalName(c.name());
    if (ln == "attribute")
      out.push_back(c.attribute("name").value());
    else if (ln == "simpleContent" || ln == "complexContent" || ln == "extension")
      CollectAttributes(c, out);
  }
}

// Attribute names of the element at `path` ("Comprobante/Emisor"), or of the
// named complex type when the path is "type:Name".
inline std::vector<std::string> XsdAttributes(const std::string& xsdPath, const std::string& path) {
  pugi::xml_document doc;
  // Failures come back as a single readable entry, so a comparison with expected names fails and
  // shows the cause.
  if (!doc.load_file(xsdPath.c_str())) return {"<cannot read " + xsdPath + ">"};
  auto schema = doc.document_element();
  std::vector<std::string> out;
  pugi::xml_node type;
  if (path.rfind("type:", 0) == 0) {
    for (auto c : schema.children())
      if (LocalName(c.name()) == "complexType" && path.substr(5) == c.attribute("name").value())
        type = c;
  } else {
    pugi::xml_node scope = schema, decl;
    std::size_t start = 0;
    // Each step's declaration becomes the scope of the next. For "Comprobante/Emisor" the slash is
    // at 11, so the second step starts at 12 and, finding no further slash, ends the walk.
    while (start <= path.size()) {
      auto end = path.find('/', start);
      std::string step =
          path.substr(start, end == std::string::npos ? std::string::npos : end - start);
      decl = FindElementDecl(scope, step);
      if (!decl) return {"<no element " + step + ">"};
      scope = decl;
      if (end == std::string::npos) break;
      start = end + 1;
    }
    type = ComplexTypeOf(schema, decl);
  }
  // An element without a complex type gives an empty list, not an error.
  if (type) CollectAttributes(type, out);
  return out;
}

template <class T>
std::vector<std::string> BindingAttributes() {
  std::vector<std::string> out;
  for (auto n : T::AttributeNames()) out.emplace_back(n);
  return out;
}

}  // namespace kvr::cfdi::testing
