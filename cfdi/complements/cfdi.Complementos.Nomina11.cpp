#include "cfdi/complements/cfdi.Complementos.Nomina11.h"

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
  auto nomina = LoadNomina11FromString(Node.XML());
  std::string s;
  auto& n = *nomina;
  Requerido(s, n, "Version");
  Opcional(s, n, "RegistroPatronal");
  Requerido(s, n, "NumEmpleado");
  Requerido(s, n, "CURP");
  // As written: the stylesheet keeps leading zeros of the integers.
  Requerido(s, n, "TipoRegimen");
  Opcional(s, n, "NumSeguridadSocial");
  for (auto a : {"FechaPago", "FechaInicialPago", "FechaFinalPago", "NumDiasPagados"})
    Requerido(s, n, a);
  for (auto a : {"Departamento", "CLABE", "Banco", "FechaInicioRelLaboral", "Antiguedad", "Puesto",
                 "TipoContrato", "TipoJornada"})
    Opcional(s, n, a);
  Requerido(s, n, "PeriodicidadPago");
  for (auto a : {"SalarioBaseCotApor", "RiesgoPuesto", "SalarioDiarioIntegrado"}) Opcional(s, n, a);

  auto has = [&](std::string_view local) {
    auto children = n.ChildNodes();
    for (int i = 0; i < children.Count(); ++i)
      if (children[i]->NodeType() == kvr::xml::TXMLNodeType::Element &&
          children[i]->LocalName() == local)
        return true;
    return false;
  };
  if (has("Percepciones")) {
    auto p = n.Percepciones();
    Requerido(s, *p, "TotalGravado");
    Requerido(s, *p, "TotalExento");
    for (int i = 0; i < p->Count(); ++i) {
      auto item = p->Percepcion(i);
      for (auto a : {"TipoPercepcion", "Clave", "Concepto", "ImporteGravado", "ImporteExento"})
        Requerido(s, *item, a);
    }
  }
  if (has("Deducciones")) {
    auto d = n.Deducciones();
    Requerido(s, *d, "TotalGravado");
    Requerido(s, *d, "TotalExento");
    for (int i = 0; i < d->Count(); ++i) {
      auto item = d->Deduccion(i);
      for (auto a : {"TipoDeduccion", "Clave", "Concepto", "ImporteGravado", "ImporteExento"})
        Requerido(s, *item, a);
    }
  }
  if (has("Incapacidades")) {
    auto list = n.Incapacidades();
    for (int i = 0; i < list->Count(); ++i) {
      auto item = list->Incapacidad(i);
      for (auto a : {"DiasIncapacidad", "TipoIncapacidad", "Descuento"}) Requerido(s, *item, a);
    }
  }
  if (has("HorasExtras")) {
    auto list = n.HorasExtras();
    for (int i = 0; i < list->Count(); ++i) {
      auto item = list->HorasExtra(i);
      for (auto a : {"Dias", "TipoHoras", "HorasExtra", "ImportePagado"}) Requerido(s, *item, a);
    }
  }
  return s;
}

}  // namespace kvr::cfdi
