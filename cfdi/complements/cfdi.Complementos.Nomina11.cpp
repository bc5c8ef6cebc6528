#include "cfdi/complements/cfdi.Complementos.Nomina11.h"

#include <pugixml.hpp>

#include "cfdi/complements/cfdi.Complementos.ComplementFields.h"

namespace kvr::cfdi {

using namespace Nomina11_DataBinding;

Nomina11_DataBinding::IXMLNomina LoadNomina11FromString(std::string_view XmlText) {
  auto doc = kvr::xml::NewXMLDocument();
  if (!XmlText.empty()) doc->LoadFromXML(XmlText);
  return GetNomina11(doc);
}

std::string CadenaOriginalNomina11(const kvr::xml::TXMLNode& Node) {
  // A private copy: reading through the binding creates absent nodes.
  auto nomina = GetNomina11(kvr::xml::CopyToNewDocument(Node));
  std::string s;
  auto& n = *nomina;
  {
    // Each element's attributes are read once for all its fields.
    const TAttributeTable a(pugi::xml_node(n.DOMNode()));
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
    for (auto c = pugi::xml_node(n.DOMNode()).first_child(); c; c = c.next_sibling()) {
      if (c.type() != pugi::node_element) continue;
      if (kvr::xml::LocalNameOf(c.name()) == local) return true;
    }
    return false;
  };
  auto required = [&](const kvr::xml::TXMLNode& element,
                      std::initializer_list<std::string_view> fields) {
    const TAttributeTable a(pugi::xml_node(element.DOMNode()));
    for (auto f : fields) Requerido(s, a, f);
  };
  if (has("Percepciones")) {
    auto p = n.Percepciones();
    required(*p, {"TotalGravado", "TotalExento"});
    for (int i = 0; i < p->Count(); ++i)
      required(*p->Percepcion(i),
               {"TipoPercepcion", "Clave", "Concepto", "ImporteGravado", "ImporteExento"});
  }
  if (has("Deducciones")) {
    auto d = n.Deducciones();
    required(*d, {"TotalGravado", "TotalExento"});
    for (int i = 0; i < d->Count(); ++i)
      required(*d->Deduccion(i),
               {"TipoDeduccion", "Clave", "Concepto", "ImporteGravado", "ImporteExento"});
  }
  if (has("Incapacidades")) {
    auto list = n.Incapacidades();
    for (int i = 0; i < list->Count(); ++i)
      required(*list->Incapacidad(i), {"DiasIncapacidad", "TipoIncapacidad", "Descuento"});
  }
  if (has("HorasExtras")) {
    auto list = n.HorasExtras();
    for (int i = 0; i < list->Count(); ++i)
      required(*list->HorasExtra(i), {"Dias", "TipoHoras", "HorasExtra", "ImportePagado"});
  }
  return s;
}

}  // namespace kvr::cfdi
