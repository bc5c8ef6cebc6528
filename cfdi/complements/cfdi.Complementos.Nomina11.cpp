#include "cfdi/complements/cfdi.Complementos.Nomina11.h"

#include <cstring>
#include <pugixml.hpp>

#include "cfdi/complements/cfdi.Complementos.ComplementFields.h"

namespace kvr::cfdi {

using namespace Nomina11_DataBinding;

Nomina11_DataBinding::IXMLNomina LoadNomina11FromString(std::string_view XmlText) {
  auto doc = kvr::xml::NewXMLDocument();
  if (!XmlText.empty()) doc->LoadFromXML(XmlText);
  return GetNomina11(doc);
}

namespace {

// The payroll's elements as its binding matches them where the payroll is
// the document element (the complements' rules): a child by its name or
// local name, in its parent's namespace (any, where the parent has none),
// namespaces compared without regard to ASCII case; an item of a list also
// by its local name in the list's namespace. Read on the receipt's own
// tree, which nothing here changes.
class TPayrollTree {
 public:
  explicit TPayrollTree(const kvr::xml::TXMLDocument& doc) : FDoc(doc) {}

  bool Child(pugi::xml_node c, pugi::xml_node parent, std::string_view tag) const {
    if (c.type() != pugi::node_element) return false;
    const std::string_view name = c.name();
    if (name != tag && kvr::xml::LocalNameOf(name) != tag) return false;
    if (Namespace(parent).empty()) return true;
    const std::string_view cp = PrefixOf(name);
    if (cp == PrefixOf(parent.name()) && !Declares(c, cp)) return true;
    return kvr::xml::SameTextAsciiCI(Namespace(c), Namespace(parent));
  }

  bool Item(pugi::xml_node c, pugi::xml_node list, std::string_view tag) const {
    if (!Child(c, list, tag)) return false;
    const std::string_view name = c.name();
    if (PrefixOf(name).empty()) return name == tag;
    return kvr::xml::LocalNameOf(name) == tag &&
           kvr::xml::SameTextAsciiCI(Namespace(c), Namespace(list));
  }

  pugi::xml_node FirstChild(pugi::xml_node parent, std::string_view tag) const {
    for (auto c = parent.first_child(); c; c = c.next_sibling())
      if (Child(c, parent, tag)) return c;
    return {};
  }

 private:
  static std::string_view PrefixOf(std::string_view name) {
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
  }
  static bool Declares(pugi::xml_node n, std::string_view prefix) {
    for (auto a = n.first_attribute(); a; a = a.next_attribute()) {
      const char* an = a.name();
      if (an[0] != 'x' || std::strncmp(an, "xmlns", 5) != 0) continue;
      if (prefix.empty() ? an[5] == 0 : (an[5] == ':' && std::string_view(an + 6) == prefix))
        return true;
    }
    return false;
  }
  std::string_view Namespace(pugi::xml_node n) const {
    return FDoc.ElementNamespace(n.internal_object());
  }
  const kvr::xml::TXMLDocument& FDoc;
};

}  // namespace

std::string CadenaOriginalNomina11(const kvr::xml::TXMLNode& Node) {
  const pugi::xml_node n(Node.DOMNode());
  {
    const std::string_view name = n.name();
    if (name != "Nomina" && kvr::xml::LocalNameOf(name) != "Nomina")
      throw kvr::xml::EIntfCastError(
          "Interface not supported: the document element is not Nomina");
  }
  const TPayrollTree tree(*Node.OwnerDocument());
  std::string s;
  {
    // Each element's attributes are read once for all its fields.
    const TAttributeTable a(n);
    Requerido(s, a, "Version");
    Opcional(s, a, "RegistroPatronal");
    Requerido(s, a, "NumEmpleado");
    Requerido(s, a, "CURP");
    // As written: the stylesheet keeps leading zeros of the integers.
    Requerido(s, a, "TipoRegimen");
    Opcional(s, a, "NumSeguridadSocial");
    for (auto f : {"FechaPago", "FechaInicialPago", "FechaFinalPago", "NumDiasPagados"})
      Requerido(s, a, f);
    for (auto f : {"Departamento", "CLABE", "Banco", "FechaInicioRelLaboral", "Antiguedad",
                   "Puesto", "TipoContrato", "TipoJornada"})
      Opcional(s, a, f);
    Requerido(s, a, "PeriodicidadPago");
    for (auto f : {"SalarioBaseCotApor", "RiesgoPuesto", "SalarioDiarioIntegrado"})
      Opcional(s, a, f);
  }
  auto has = [&](std::string_view local) {
    for (auto c = n.first_child(); c; c = c.next_sibling()) {
      if (c.type() != pugi::node_element) continue;
      if (kvr::xml::LocalNameOf(c.name()) == local) return true;
    }
    return false;
  };
  auto required = [&](pugi::xml_node element, std::initializer_list<std::string_view> fields) {
    const TAttributeTable a(element);
    for (auto f : fields) Requerido(s, a, f);
  };
  // A group the binding would not find is made empty by it: its totals are
  // empty fields and it has no items.
  auto group = [&](std::string_view tag, std::string_view item,
                   std::initializer_list<std::string_view> totals,
                   std::initializer_list<std::string_view> fields) {
    if (!has(tag)) return;
    const pugi::xml_node g = tree.FirstChild(n, tag);
    if (!g) {
      for (std::size_t k = 0; k < totals.size(); ++k) s += '|';
      return;
    }
    if (totals.size()) required(g, totals);
    for (auto c = g.first_child(); c; c = c.next_sibling())
      if (tree.Item(c, g, item)) required(c, fields);
  };
  group("Percepciones", "Percepcion", {"TotalGravado", "TotalExento"},
        {"TipoPercepcion", "Clave", "Concepto", "ImporteGravado", "ImporteExento"});
  group("Deducciones", "Deduccion", {"TotalGravado", "TotalExento"},
        {"TipoDeduccion", "Clave", "Concepto", "ImporteGravado", "ImporteExento"});
  group("Incapacidades", "Incapacidad", {}, {"DiasIncapacidad", "TipoIncapacidad", "Descuento"});
  group("HorasExtras", "HorasExtra", {}, {"Dias", "TipoHoras", "HorasExtra", "ImportePagado"});
  return s;
}

}  // namespace kvr::cfdi
