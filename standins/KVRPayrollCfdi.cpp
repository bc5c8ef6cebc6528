/*
 * Converts the sectioned text of a payslip into a CFDI 3.3 document with its nomina12 complement.
 * Sections splits the text into named key lists; PayrollCfdiDocument fills the general fields from
 * them and has NominaXml build the complement as markup. Required sections are fetched with Need,
 * which throws EPayrollCfdiRefused, and optional ones with Find, which gives null. Element writes
 * the complement's elements from the inside out, so children are finished text before their parent
 * is made.
 */
#include "standins/KVRPayrollCfdi.h"

#include <map>
#include <utility>
#include <vector>

#include "core/foundation/KVR.Money.h"
#include "core/foundation/KVR.TextEncoding.h"

namespace kvr {

namespace {

using TKeys = std::vector<std::pair<std::string, std::string>>;

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// Reads "[Name]" headers and "key=value" lines. A header that appears twice continues the same
// list, and lines before the first header or without an equals sign are ignored.
std::map<std::string, TKeys> Sections(const std::string& text) {
  std::map<std::string, TKeys> out;
  // Points into the map, which is sound because std::map does not move its entries when others are
  // added.
  TKeys* current = nullptr;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The brackets must be the first and last characters of the line, and "[]" is too short to be
    // a header.
    if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
      current = &out[line.substr(1, line.size() - 2)];
      continue;
    }
    const auto eq = line.find('=');
    if (!current || eq == std::string::npos) continue;
    // Only the first equals sign splits, so "Concepto=a=b" gives the key Concepto with the value
    // "a=b".
    current->emplace_back(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)));
  }
  return out;
}

// The first of several equal keys wins. A missing key and an empty value look the same to callers,
// and the checks and defaults below rely on that.
std::string Value(const TKeys& keys, const std::string& name) {
  for (const auto& [k, v] : keys)
    if (k == name) return v;
  return {};
}

std::string Attr(const std::string& v) { return XmlEscape(v, TXmlMode::Attribute); }

// The element's attributes: the section's keys by their name in the
// complement (`names`: source key, attribute), empty values left out.
std::string Element(const std::string& name, const TKeys& keys,
                    std::initializer_list<std::pair<const char*, const char*>> names, const std::string& children = {}) {
  // Attributes follow the order of the names list, not that of the source. The children are
  // inserted as they are, so they must already be escaped markup; only attribute values are
  // escaped here.
  std::string out = "<nomina12:" + name;
  for (const auto& [from, to] : names) {
    std::string v = Value(keys, from);
    if (v.empty()) continue;
    // The source writes the word without its accent, and the attribute takes it with one.
    if (std::string(to) == "Sindicalizado" && v == "Si") v = "Sí";
    out += std::string(" ") + to + "=\"" + Attr(v) + "\"";
  }
  return children.empty() ? out + "/>" : out + ">" + children + "</nomina12:" + name + ">";
}

// Tests only that the section exists; one with a header and no keys passes. The result refers into
// the map, so the map must outlive it.
const TKeys& Need(const std::map<std::string, TKeys>& s, const char* name) {
  const auto it = s.find(name);
  if (it == s.end()) throw EPayrollCfdiRefused(std::string("Error: El texto del recibo no tiene la sección [") + name + "]");
  return it->second;
}

const TKeys* Find(const std::map<std::string, TKeys>& s, const std::string& name) {
  const auto it = s.find(name);
  return it == s.end() ? nullptr : &it->second;
}

// Builds the children in the order the complement lists them: Emisor, Receptor, Percepciones,
// Deducciones, OtrosPagos. The root comes last, since its totals depend on which of the groups
// turned out empty.
std::string NominaXml(const std::map<std::string, TKeys>& s) {
  const TKeys& nomina = Need(s, "Nomina");
  std::string children;
  if (const TKeys* emisor = Find(s, "NominaEmisor")) {
    std::string sncf;
    if (const TKeys* e = Find(s, "NominaEmisorEntidadSNCF"); e && !Value(*e, "EntidadSNCFOrigenRecurso").empty())
      sncf = Element("EntidadSNCF", *e,
                     {{"EntidadSNCFOrigenRecurso", "OrigenRecurso"}, {"EntidadSNCFMontoRecursoPropio", "MontoRecursoPropio"}});
    const std::string e = Element("Emisor", *emisor,
                                  {{"Curp", "Curp"}, {"RegistroPatronal", "RegistroPatronal"}, {"RFCPatronOrigen", "RfcPatronOrigen"}},
                                  sncf);
    // Element gives exactly this text when it finds neither attributes nor children, and such an
    // empty issuer is left out. The literal must follow any change to how Element closes a tag.
    if (e != "<nomina12:Emisor/>") children += e;
  }
  // The daily wages are stored with four decimals; the complement takes
  // amounts to the cent.
  TKeys receptor = Need(s, "NominaReceptor");
  for (auto& [k, v] : receptor) {
    TKVRMoney4 wage;
    if ((k == "SalarioBaseCotApor" || k == "SalarioDiarioIntegrado") && TKVRMoney4::TryParse(v, wage))
      v = wage.ToString(2);
  }
  // Source keys and attributes are not always spelled alike: CURP becomes Curp, and Antiguedad
  // gains its diaeresis.
  children += Element("Receptor", receptor,
                      {{"CURP", "Curp"},
                       {"NumSeguridadSocial", "NumSeguridadSocial"},
                       {"FechaInicioRelLaboral", "FechaInicioRelLaboral"},
                       {"Antiguedad", "Antigüedad"},
                       {"TipoContrato", "TipoContrato"},
                       {"Sindicalizado", "Sindicalizado"},
                       {"TipoJornada", "TipoJornada"},
                       {"TipoRegimen", "TipoRegimen"},
                       {"NumEmpleado", "NumEmpleado"},
                       {"Departamento", "Departamento"},
                       {"Puesto", "Puesto"},
                       {"RiesgoPuesto", "RiesgoPuesto"},
                       {"PeriodicidadPago", "PeriodicidadPago"},
                       {"Banco", "Banco"},
                       {"CuentaBancaria", "CuentaBancaria"},
                       {"SalarioBaseCotApor", "SalarioBaseCotApor"},
                       {"SalarioDiarioIntegrado", "SalarioDiarioIntegrado"},
                       {"ClaveEntFed", "ClaveEntFed"}});
  std::string perceptions, deductions, others;
  // Entries are numbered from 1 and the loop ends at the first missing number, so with sections 1,
  // 2 and 4 the fourth is not read. Deductions and other payments are walked the same way.
  for (int n = 1;; ++n) {
    const TKeys* p = Find(s, "NominaPercepcion" + std::to_string(n));
    if (!p) break;
    std::string hours;
    // The overtime of perception 2 is looked up as "NominaPercepcionHorasExtra2.1" and nested
    // inside that perception.
    if (const TKeys* h = Find(s, "NominaPercepcionHorasExtra" + std::to_string(n) + ".1"))
      hours = Element("HorasExtra", *h,
                      {{"Dias", "Dias"}, {"TipoHoras", "TipoHoras"}, {"HorasExtra", "HorasExtra"}, {"ImportePagado", "ImportePagado"}});
    perceptions += Element("Percepcion", *p,
                           {{"TipoPercepcion", "TipoPercepcion"},
                            {"Clave", "Clave"},
                            {"Concepto", "Concepto"},
                            {"ImporteGravado", "ImporteGravado"},
                            {"ImporteExento", "ImporteExento"}},
                           hours);
  }
  if (const TKeys* sep = Find(s, "NominaPercepcionesSeparacionIndemnizacion")) {
    // The complement requires both; a payslip without them is refused, as
    // the certification would refuse the CFDI.
    for (const char* required : {"NumAñosServicio", "UltimoSueldoMensOrd"})
      if (Value(*sep, required).empty())
        throw EPayrollCfdiRefused(std::string("Error: La separación e indemnización del recibo no tiene ") + required);
    // Added to the same string after the perceptions, so a payslip that holds only a severance
    // still gets its Percepciones element.
    perceptions += Element("SeparacionIndemnizacion", *sep,
                           {{"TotalPagado", "TotalPagado"},
                            {"NumAñosServicio", "NumAñosServicio"},
                            {"UltimoSueldoMensOrd", "UltimoSueldoMensOrd"},
                            {"IngresoAcumulable", "IngresoAcumulable"},
                            {"IngresoNoAcumulable", "IngresoNoAcumulable"}});
  }
  for (int n = 1;; ++n) {
    const TKeys* d = Find(s, "NominaDeduccion" + std::to_string(n));
    if (!d) break;
    deductions += Element("Deduccion", *d,
                          {{"TipoDeduccion", "TipoDeduccion"}, {"Clave", "Clave"}, {"Concepto", "Concepto"}, {"Importe", "Importe"}});
  }
  for (int n = 1;; ++n) {
    const TKeys* o = Find(s, "NominaOtroPago" + std::to_string(n));
    if (!o) break;
    std::string subsidy;
    // The subsidy shares the number of its payment and becomes a child of it.
    if (const TKeys* sub = Find(s, "NominaOtroPagoSubsidioAlEmpleo" + std::to_string(n)))
      subsidy = Element("SubsidioAlEmpleo", *sub, {{"SubsidioCausado", "SubsidioCausado"}});
    others += Element("OtroPago", *o,
                      {{"TipoOtroPago", "TipoOtroPago"}, {"Clave", "Clave"}, {"Concepto", "Concepto"}, {"Importe", "Importe"}},
                      subsidy);
  }
  // Stands in for a totals section that is absent: the group is then written without attributes
  // but keeps its entries. Being static, it can be bound by reference like the real sections.
  static const TKeys kNone;
  const TKeys* totalsP = Find(s, "NominaPercepciones");
  const TKeys* totalsD = Find(s, "NominaDeducciones");
  // The entries decide whether the group exists; a totals section without entries writes nothing.
  if (!perceptions.empty())
    children += Element("Percepciones", totalsP ? *totalsP : kNone,
                        {{"TotalSueldos", "TotalSueldos"},
                         {"TotalSeparacionIndemnizacion", "TotalSeparacionIndemnizacion"},
                         {"TotalJubilacionPensionRetiro", "TotalJubilacionPensionRetiro"},
                         {"TotalGravado", "TotalGravado"},
                         {"TotalExento", "TotalExento"}},
                        perceptions);
  if (!deductions.empty())
    children += Element("Deducciones", totalsD ? *totalsD : kNone,
                        {{"TotalOtrasDeducciones", "TotalOtrasDeducciones"}, {"TotalImpuestosRetenidos", "TotalImpuestosRetenidos"}},
                        deductions);
  if (!others.empty()) children += "<nomina12:OtrosPagos>" + others + "</nomina12:OtrosPagos>";
  // Totals of what the payslip does not hold stay out (the authority's rules).
  TKeys head = nomina;
  // Clearing the value is enough, because Element leaves empty attributes out. A payslip without
  // deductions thus loses TotalDeducciones even when the source gives it as 0.00.
  for (auto& [k, v] : head) {
    if ((k == "TotalDeducciones" && deductions.empty()) || (k == "TotalOtrosPagos" && others.empty()) ||
        (k == "TotalPercepciones" && perceptions.empty()))
      v.clear();
  }
  return Element("Nomina", head,
                 {{"Version", "Version"},
                  {"TipoNomina", "TipoNomina"},
                  {"FechaPago", "FechaPago"},
                  {"FechaInicialPago", "FechaInicialPago"},
                  {"FechaFinalPago", "FechaFinalPago"},
                  {"NumDiasPagados", "NumDiasPagados"},
                  {"TotalPercepciones", "TotalPercepciones"},
                  {"TotalDeducciones", "TotalDeducciones"},
                  {"TotalOtrosPagos", "TotalOtrosPagos"}},
                 children);
}

}  // namespace

// Throws EPayrollCfdiRefused on the first problem found, so a document is returned only when all
// checks passed, those inside NominaXml included.
testcfdi::TCfdi33Document PayrollCfdiDocument(const std::string& sourceText) {
  const auto s = Sections(sourceText);
  const TKeys& head = Need(s, "Comprobante");
  // The source can put an error text where the certificate number belongs. It is tested before the
  // other sections are asked for, so that this message comes first.
  if (const std::string cert = Value(head, "noCertificado"); cert.find("¡ERROR!") != std::string::npos)
    throw EPayrollCfdiRefused("Error: Certificado: " + cert);
  const TKeys& emisor = Need(s, "Emisor");
  const TKeys& receptor = Need(s, "Receptor");
  const TKeys& line = Need(s, "Concepto1");
  testcfdi::TCfdi33Document d;
  d.Serie = Value(head, "Serie");
  d.Folio = Value(head, "Folio");
  d.Fecha = Value(head, "Fecha");
  // Checks only the length and the T, as in "2026-11-03T10:15:00"; the digits themselves are not
  // tested.
  if (d.Fecha.size() != 19 || d.Fecha[10] != 'T')
    throw EPayrollCfdiRefused("Error: Fecha no válida: " + d.Fecha);
  d.FormaPago = Value(head, "FormaPago");
  d.SubTotal = Value(head, "SubTotal");
  d.Descuento = Value(head, "Descuento");
  d.Moneda = Value(head, "Moneda").empty() ? "MXN" : Value(head, "Moneda");
  d.Total = Value(head, "Total");
  d.TipoDeComprobante = Value(head, "TipoDeComprobante");
  d.MetodoPago = Value(head, "MetodoPago");
  d.LugarExpedicion = Value(head, "LugarExpedicion");
  d.EmisorRfc = Value(emisor, "RFC");
  d.EmisorNombre = Value(emisor, "Nombre");
  d.RegimenFiscal = Value(emisor, "RegimenFiscal");
  d.ReceptorRfc = Value(receptor, "RFC");
  d.ReceptorNombre = Value(receptor, "Nombre");
  d.UsoCFDI = Value(receptor, "UsoCFDI");
  // These three fields get a message of their own when empty. The remaining ones are passed on as
  // the source has them, even empty.
  if (d.EmisorRfc.empty()) throw EPayrollCfdiRefused("Error: La empresa no tiene RFC");
  if (d.ReceptorRfc.empty()) throw EPayrollCfdiRefused("Error: El empleado no tiene RFC");
  if (d.LugarExpedicion.empty()) throw EPayrollCfdiRefused("Error: La empresa no tiene código postal");
  testcfdi::TCfdi33Concept c;
  c.ClaveProdServ = Value(line, "ClaveProdServ");
  c.NoIdentificacion = Value(line, "NoIdentificacion");
  c.Cantidad = Value(line, "Cantidad");
  c.ClaveUnidad = Value(line, "ClaveUnidad");
  c.Descripcion = Value(line, "Descripcion");
  c.ValorUnitario = Value(line, "ValorUnitario");
  c.Importe = Value(line, "Importe");
  c.Descuento = Value(line, "Descuento");
  // The document gets a single concept, taken from Concepto1.
  d.Conceptos.push_back(c);
  // The prefix declared here must be the one Element writes before each name, or the complement's
  // elements would have no namespace.
  d.ComplementNamespace = "xmlns:nomina12=\"http://www.sat.gob.mx/nomina12\"";
  d.ComplementSchemaLocation =
      "http://www.sat.gob.mx/nomina12 http://www.sat.gob.mx/sitio_internet/cfd/nomina/nomina12.xsd";
  d.ComplementXml = NominaXml(s);
  return d;
}

}  // namespace kvr
