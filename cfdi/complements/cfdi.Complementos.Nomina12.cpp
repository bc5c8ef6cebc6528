/*
 * Turns a payroll 1.2 element into its original-string fragment and parses payroll text into the
 * binding. The fragment does not pass through the binding: a table names, for each element, the
 * attributes to write and the child elements to visit, and ApplyStylesheetRules walks the given
 * node by it. The two functions share no state, and the table is built once and then only read.
 */
#include "cfdi/complements/cfdi.Complementos.Nomina12.h"

#include "cfdi/complements/cfdi.Complementos.ComplementFields.h"

namespace kvr::cfdi {

Nomina12_DataBinding::IXMLNomina LoadNomina12FromString(std::string_view XmlText) {
  auto doc = kvr::xml::NewXMLDocument();
  // Empty text is not a well-formed document, so it skips the parser and leaves the new document
  // empty for GetNomina12 to give it a root.
  if (!XmlText.empty()) doc->LoadFromXML(XmlText);
  return Nomina12_DataBinding::GetNomina12(doc);
}

std::string CadenaOriginalNomina12(const kvr::xml::TXMLNode& Node) {
  // Each rule holds an element's local name, its attributes and its children, and both lists are
  // in output order: Percepcion comes before JubilacionPensionRetiro. A leading ? marks an
  // optional attribute. The accented names, such as Año, must match the document's spelling
  // exactly. Each child named in a list has a rule of its own, so a new one needs both entries.
  static const TStylesheetRules rules{std::vector<TStylesheetRule>{
      {"Nomina",
       {"Version", "TipoNomina", "FechaPago", "FechaInicialPago", "FechaFinalPago",
        "NumDiasPagados", "?TotalPercepciones", "?TotalDeducciones", "?TotalOtrosPagos"},
       {"Emisor", "Receptor", "Percepciones", "Deducciones", "OtrosPagos", "Incapacidades"}},
      {"Emisor", {"?Curp", "?RegistroPatronal", "?RfcPatronOrigen"}, {"EntidadSNCF"}},
      {"EntidadSNCF", {"OrigenRecurso", "?MontoRecursoPropio"}, {}},
      {"Receptor",
       {"Curp", "?NumSeguridadSocial", "?FechaInicioRelLaboral", "?Antigüedad", "TipoContrato",
        "?Sindicalizado", "?TipoJornada", "TipoRegimen", "NumEmpleado", "?Departamento", "?Puesto",
        "?RiesgoPuesto", "PeriodicidadPago", "?Banco", "?CuentaBancaria", "?SalarioBaseCotApor",
        "?SalarioDiarioIntegrado", "ClaveEntFed"},
       {"SubContratacion"}},
      {"SubContratacion", {"RfcLabora", "PorcentajeTiempo"}, {}},
      {"Percepciones",
       {"?TotalSueldos", "?TotalSeparacionIndemnizacion", "?TotalJubilacionPensionRetiro",
        "TotalGravado", "TotalExento"},
       {"Percepcion", "JubilacionPensionRetiro", "SeparacionIndemnizacion"}},
      {"Percepcion",
       {"TipoPercepcion", "Clave", "Concepto", "ImporteGravado", "ImporteExento"},
       {"AccionesOTitulos", "HorasExtra"}},
      {"AccionesOTitulos", {"ValorMercado", "PrecioAlOtorgarse"}, {}},
      {"HorasExtra", {"Dias", "TipoHoras", "HorasExtra", "ImportePagado"}, {}},
      {"JubilacionPensionRetiro",
       {"?TotalUnaExhibicion", "?TotalParcialidad", "?MontoDiario", "IngresoAcumulable",
        "IngresoNoAcumulable"},
       {}},
      {"SeparacionIndemnizacion",
       {"TotalPagado", "NumAñosServicio", "UltimoSueldoMensOrd", "IngresoAcumulable",
        "IngresoNoAcumulable"},
       {}},
      {"Deducciones", {"?TotalOtrasDeducciones", "?TotalImpuestosRetenidos"}, {"Deduccion"}},
      {"Deduccion", {"TipoDeduccion", "Clave", "Concepto", "Importe"}, {}},
      {"OtrosPagos", {}, {"OtroPago"}},
      {"OtroPago",
       {"TipoOtroPago", "Clave", "Concepto", "Importe"},
       {"SubsidioAlEmpleo", "CompensacionSaldosAFavor"}},
      {"SubsidioAlEmpleo", {"SubsidioCausado"}, {}},
      {"CompensacionSaldosAFavor", {"SaldoAFavor", "Año", "RemanenteSalFav"}, {}},
      {"Incapacidades", {}, {"Incapacidad"}},
      {"Incapacidad", {"DiasIncapacidad", "TipoIncapacidad", "?ImporteMonetario"}, {}},
  }};
  // The element is only read, so the caller's document stays as it is.
  std::string chain;
  ApplyStylesheetRules(chain, Node, rules);
  return chain;
}

}  // namespace kvr::cfdi
