// The complement fillers of the CFDI printout renderer (INE, payroll 1.1 and
// 1.2, payments 1.0, foreign trade 1.1), the validation result and the
// clearing of the tables after the template run.
#include "cfdi/complements/cfdi.Complementos.Nomina11.h"
#include "cfdi/complements/cfdi.Complementos.Nomina12.h"
#include "cfdi/complements/cfdi.Complementos.Pagos.h"
#include "cfdi/complements/cfdi.complementos.CCE11_DataBinding.h"
#include "cfdi/model/cfdi.Main.h"
#include "cfdi/model/cfdi.Valida_DataBinding.h"
#include "cfdi/model/cfdi.XmlText.h"
#include "cfdi/print/cfdi.Pdf.Cfdi2PDF_Flexcel.h"
#include "cfdi/print/numwords/NumWords.h"

namespace kvr::cfdi {

namespace {

constexpr const char* kCRLF = "\r\n";

// The payroll version of a complement child, as its text gives it.
std::string PayrollVersion(const std::string& childXml) {
  std::string text = childXml;
  // Cutting out the payroll element first keeps a Version attribute elsewhere in the child's text
  // from being read instead. The colon tells the prefixes apart: "<nomina:Nomina" does not match
  // "<nomina12:Nomina". With neither prefix present the whole child text is searched.
  if (text.find("<nomina:Nomina") != std::string::npos)
    text = XmlBetween("<nomina:Nomina", "</nomina:Nomina>", childXml);
  if (text.find("<nomina12:Nomina") != std::string::npos)
    text = XmlBetween("<nomina12:Nomina", "</nomina12:Nomina>", childXml);
  return XmlAttr("Version", text);
}

// Children of a receipt's Complemento whose node name contains `part`.
template <class Comprobante>
std::vector<kvr::xml::IXMLNode> ComplementChildren(const Comprobante& c, const std::string& part) {
  // Matching is by substring and keeps document order: "Nomina" finds both nomina:Nomina and
  // nomina12:Nomina, which is why the payroll fillers test the version again for each child they
  // get.
  std::vector<kvr::xml::IXMLNode> out;
  auto children = c->Complemento()->ChildNodes();
  for (int i = 0; i < children.Count(); ++i) {
    auto n = children.Nodes(i);
    if (n->NodeName().find(part) != std::string::npos) out.push_back(n);
  }
  return out;
}

// A read that may fail (an absent or non-numeric integer): empty then.
template <class F>
std::string Alone(F&& read) {
  // Each call wraps the read of a single column, so a failure empties that column and the rest of
  // the row is still written. A std::to_string stands inside the lambda together with its getter,
  // whose exception is what gets caught. Only exceptions derived from std::exception are held
  // back.
  try {
    return read();
  } catch (const std::exception&) {
    return "";
  }
}

// A perception or a deduction of payroll 1.1: its type, then the same four columns.
template <class Item>
void AppendNomina11Item(TVirtualTable& t, const char* typeField, const std::string& type,
                        const Item& p) {
  // The type comes in as an argument because its getter has a different name on the two item
  // kinds, TipoPercepcion and TipoDeduccion, while the other four getters are spelled alike; that
  // lets one template serve both.
  t.Append();
  t.SetString(typeField, type);
  t.SetString("Clave", p->Clave());
  t.SetString("Concepto", p->Concepto());
  t.SetString("ImporteGravado", p->ImporteGravado());
  t.SetString("ImporteExento", p->ImporteExento());
  t.Post();
}

// One overtime row, of payroll 1.1 or 1.2 alike; days and hours read as integers.
template <class HorasExtra>
void AppendHorasExtra(TVirtualTable& t, const HorasExtra& x) {
  t.Append();
  t.SetString("Dias", std::to_string(x->Dias()));
  t.SetString("TipoHoras", x->TipoHoras());
  t.SetString("HorasExtra", std::to_string(x->HorasExtra()));
  t.SetString("ImportePagado", x->ImportePagado());
  t.Post();
}

void FillVerifica(TVirtualTable& t, const std::string& nodo, const std::string& atributo,
                  const std::string& valor, const std::string& nota) {
  // The attribute is written twice, in its own column and behind the node name: node "Emisor" with
  // attribute "Rfc" gives "Emisor (Rfc)". The table must be open already; FillValidationReportData
  // opens each one before its loop.
  t.Append();
  t.SetString("Nodo", nodo + " (" + atributo + ")");
  t.SetString("Atributo", atributo);
  t.SetString("Valor", valor);
  t.SetString("Nota", nota);
  t.Post();
}

}  // namespace

// Sends each child of the Complemento node to the filler for its kind, chosen by a substring of
// the node name; a name that matches none is passed over. The INE filler works from the child's
// own XML, the payroll and payments fillers read the receipt again from XML_Text, and the foreign
// trade filler uses both.
void TCfdi2Pdf_Flexcel::FillComplementReportData(kvr::xml::TXMLNode& Complemento) {
  auto children = Complemento.ChildNodes();
  for (int i = 0; i < children.Count(); ++i) {
    auto child = children.Nodes(i);
    const std::string name = child->NodeName();
    if (name.find("INE") != std::string::npos) FillIneReportData(child->XML());
    if (name.find("Nomina") != std::string::npos) {
      const std::string version = PayrollVersion(child->XML());
      // Payroll 1.1 has one filler, which reads the receipt as CFDI 3.2. For 1.2 the receipt
      // version decides: exactly "3.2" takes the first branch, and whatever else CfdiVersionOf
      // returns is handled as 3.3. A payroll version other than these two fills nothing.
      if (version == "1.1")
        FillNomina11ReportData();
      else if (version == "1.2") {
        if (CfdiVersionOf(XML_Text) == "3.2")
          FillNomina12Cfdi32ReportData();
        else
          FillNomina12Cfdi33ReportData();
      }
    }
    if (name.find("pago10:Pagos") != std::string::npos) FillPagos10ReportData();
    if (name.find("cce11:ComercioExterior") != std::string::npos)
      FillComercioExterior11ReportData(child->XML());
  }
}

// Builds one line of labelled values, leaving out the label of an attribute that is empty. With
// only TipoProceso "Ordinario" and ClaveEntidad "JAL" the result is "Tipo proceso: Ordinario Clave
// Entidad: JAL"; the labels after the first bring their own leading blank.
void TCfdi2Pdf_Flexcel::FillIneReportData(const std::string& XmlText) {
  std::string ine = XmlBetween("<ine:INE", "</ine:INE>", XmlText);
  // For an element closed in its own tag. This has to be the second try: in an element with
  // children the first "/>" may be that of a child, and the cut would end too early.
  if (ine.empty()) ine = XmlBetween("<ine:INE", "/>", XmlText);
  std::string text;
  if (auto v = XmlAttr("TipoProceso", ine); !v.empty()) text = "Tipo proceso: " + v;
  if (auto v = XmlAttr("TipoComite", ine); !v.empty()) text += " Tipo Comité: " + v;
  const std::string entidad = XmlBetween("<ine:Entidad", "</ine:Entidad>", ine);
  if (auto v = XmlAttr("ClaveEntidad", entidad); !v.empty()) text += " Clave Entidad: " + v;
  if (auto v = XmlAttr("Ambito", entidad); !v.empty()) text += " Ambito: " + v;
  const std::string contabilidad = XmlBetween("<ine:Contabilidad", "/>", entidad);
  if (auto v = XmlAttr("IdContabilidad", contabilidad); !v.empty())
    text += " Id Contabilidad: " + v;
  auto& head = FDataModule.datasetComprobante;
  // Edit changes the current row of the receipt table and adds none, so that row must exist before
  // the complements are filled.
  head.Edit();
  head.SetString("ExtrasComplemento", text);
  head.Post();
}

// Fills the payroll tables from XML_Text rather than from the child that caused the call: one row
// in datasetNomina for each 1.1 complement, then its perceptions, deductions, incapacities and
// overtime in their own tables. FPayrollFilled is shared with FillNomina12, so the first payroll
// filler to run is the one that defines and fills these tables.
void TCfdi2Pdf_Flexcel::FillNomina11ReportData() {
  // one run walks every payroll complement: later dispatches add nothing
  if (FPayrollFilled) return;
  FPayrollFilled = true;
  auto& dm = FDataModule;
  DefineTables({&dm.datasetNomina, &dm.datasetPercepciones, &dm.datasetDeducciones,
                &dm.datasetIncapacidades, &dm.datasetHorasExtras},
               Nomina11Fields);
  TCfdi32 cfd;
  cfd.LoadFromString(XML_Text);
  for (auto& child : ComplementChildren(cfd.CFDPriv, "Nomina")) {
    if (PayrollVersion(child->XML()) != "1.1") continue;
    auto n = LoadNomina11FromString(child->XML());
    auto& t = dm.datasetNomina;
    t.Append();
    t.SetString("RegistroPatronal", n->RegistroPatronal());
    t.SetString("NumEmpleado", n->NumEmpleado());
    t.SetString("CURP", n->CURP());
    t.SetString("TipoRegimen", std::to_string(n->TipoRegimen()));
    t.SetString("NumSeguridadSocial", n->NumSeguridadSocial());
    t.SetString("FechaPago", n->FechaPago());
    t.SetString("FechaInicialPago", n->FechaInicialPago());
    t.SetString("FechaFinalPago", n->FechaFinalPago());
    t.SetString("NumDiasPagados", n->NumDiasPagados());
    t.SetString("Departamento", n->Departamento());
    // From here on, columns whose read may fail go one by one through Alone. The reads above and
    // the section totals below do not, so an exception from one of them, such as TipoRegimen(),
    // leaves the method and ends the fill.
    t.SetString("CLABE", Alone([&] { return n->CLABE(); }));
    t.SetString("Banco", Alone([&] { return n->Banco(); }));
    t.SetString("FechaInicioRelLaboral", Alone([&] { return n->FechaInicioRelLaboral(); }));
    t.SetString("Antiguedad", Alone([&] { return std::to_string(n->Antiguedad()); }));
    t.SetString("Puesto", Alone([&] { return n->Puesto(); }));
    t.SetString("TipoContrato", Alone([&] { return n->TipoContrato(); }));
    t.SetString("TipoJornada", Alone([&] { return n->TipoJornada(); }));
    t.SetString("PeriodicidadPago", Alone([&] { return n->PeriodicidadPago(); }));
    t.SetString("SalarioBaseCotApor", Alone([&] { return n->SalarioBaseCotApor(); }));
    t.SetString("RiesgoPuesto", Alone([&] { return std::to_string(n->RiesgoPuesto()); }));
    t.SetString("SalarioDiarioIntegrado", Alone([&] { return n->SalarioDiarioIntegrado(); }));
    t.SetString("PercepcionesTotalGravado", n->Percepciones()->TotalGravado());
    t.SetString("PercepcionesTotalExento", n->Percepciones()->TotalExento());
    t.SetString("DeduccionesTotalGravado", n->Deducciones()->TotalGravado());
    t.SetString("DeduccionesTotalExento", n->Deducciones()->TotalExento());
    t.Post();
    auto per = n->Percepciones();
    for (int i = 0; i < per->Count(); ++i)
      AppendNomina11Item(dm.datasetPercepciones, "TipoPercepcion",
                         per->Percepcion(i)->TipoPercepcion(), per->Percepcion(i));
    dm.datasetPercepciones.First();
    auto ded = n->Deducciones();
    for (int i = 0; i < ded->Count(); ++i)
      AppendNomina11Item(dm.datasetDeducciones, "TipoDeduccion", ded->Deduccion(i)->TipoDeduccion(),
                         ded->Deduccion(i));
    dm.datasetDeducciones.First();
    auto inc = n->Incapacidades();
    for (int i = 0; i < inc->Count(); ++i) {
      auto p = inc->Incapacidad(i);
      auto& d = dm.datasetIncapacidades;
      d.Append();
      d.SetString("DiasIncapacidad", p->DiasIncapacidad());
      d.SetString("TipoIncapacidad", std::to_string(p->TipoIncapacidad()));
      d.SetString("Descuento", p->Descuento());
      d.Post();
    }
    dm.datasetIncapacidades.First();
    auto hor = n->HorasExtras();
    for (int i = 0; i < hor->Count(); ++i)
      AppendHorasExtra(dm.datasetHorasExtras, hor->HorasExtra(i));
    dm.datasetHorasExtras.First();
  }
}

void TCfdi2Pdf_Flexcel::FillNomina12Cfdi32ReportData() { FillNomina12(false); }
void TCfdi2Pdf_Flexcel::FillNomina12Cfdi33ReportData() { FillNomina12(true); }

// Fills the payroll 1.2 tables. The flag settles three things that must stay in step: the field
// lists given to DefineTables, the receipt class that parses XML_Text, and the columns
// SalarioPeriodo and Cantidad, which are written for CFDI 3.3 alone. A column written under one
// value of the flag needs its field in the list chosen by that same value.
void TCfdi2Pdf_Flexcel::FillNomina12(bool cfdi33) {
  if (FPayrollFilled) return;
  FPayrollFilled = true;
  auto& dm = FDataModule;
  DefineTables({&dm.datasetNomina, &dm.datasetNominaSubcontratacion, &dm.datasetPercepciones,
                &dm.datasetDeducciones, &dm.datasetIncapacidades, &dm.datasetHorasExtras,
                &dm.datasetJubilacion, &dm.datasetIndemnizacion, &dm.datasetOtrosPagos},
               [cfdi33](const std::string& t) -> const std::vector<TReportFieldDef>& {
                 // The list is looked up by table name. The written return type keeps the result a
                 // reference to that list; a deduced type would make it a copy.
                 return Nomina12Fields(t, cfdi33);
               });
  std::vector<kvr::xml::IXMLNode> children;
  // The receipt object ends with its branch while the collected nodes are used further down, so
  // the nodes must remain valid without it. Two branches are needed because TCfdi32 and TCfdi33
  // are separate types; ComplementChildren is a template for the same reason.
  if (cfdi33) {
    TCfdi33 cfd;
    cfd.LoadFromString(XML_Text);
    children = ComplementChildren(cfd.CFDPriv, "Nomina");
  } else {
    TCfdi32 cfd;
    cfd.LoadFromString(XML_Text);
    children = ComplementChildren(cfd.CFDPriv, "Nomina");
  }
  // the source-text columns of a CFDI 3.3 payslip
  auto source = [&](const std::string& section, const std::string& key) {
    // These values come from MemIni, not from the payroll XML. It is reloaded before every read,
    // and a missing key gives the empty default, which also passes through CRConversion.
    ReloadIni();
    return CRConversion(MemIni.ReadString(section, key, ""));
  };
  for (auto& child : children) {
    if (PayrollVersion(child->XML()) != "1.2") continue;
    auto n = LoadNomina12FromString(child->XML());
    auto em = n->Emisor();
    auto re = n->Receptor();
    auto& t = dm.datasetNomina;
    t.Append();
    t.SetString("TipoNomina", n->TipoNomina());
    t.SetString("FechaPago", n->FechaPago());
    t.SetString("FechaInicialPago", n->FechaInicialPago());
    t.SetString("FechaFinalPago", n->FechaFinalPago());
    t.SetString("NumDiasPagados", n->NumDiasPagados());
    t.SetString("TotalPercepciones", n->TotalPercepciones());
    t.SetString("TotalDeducciones", n->TotalDeducciones());
    t.SetString("TotalOtrosPagos", n->TotalOtrosPagos());
    t.SetString("Emisor_Curp", em->Curp());
    t.SetString("RegistroPatronal", em->RegistroPatronal());
    t.SetString("RfcPatronOrigen", em->RfcPatronOrigen());
    t.SetString("OrigenRecurso", em->EntidadSNCF()->OrigenRecurso());
    t.SetString("MontoRecursoPropio", em->EntidadSNCF()->MontoRecursoPropio());
    t.SetString("Receptor_Curp", re->Curp());
    t.SetString("NumSeguridadSocial", re->NumSeguridadSocial());
    t.SetString("FechaInicioRelLaboral", re->FechaInicioRelLaboral());
    // The column name has ü here, while the 1.1 filler writes "Antiguedad". The value is taken as
    // text, where 1.1 converts an integer.
    t.SetString("Antigüedad", re->Antiguedad());
    t.SetString("TipoContrato", re->TipoContrato());
    t.SetString("Sindicalizado", re->Sindicalizado());
    t.SetString("TipoJornada", re->TipoJornada());
    t.SetString("TipoRegimen", re->TipoRegimen());
    t.SetString("NumEmpleado", re->NumEmpleado());
    t.SetString("Departamento", re->Departamento());
    t.SetString("Puesto", re->Puesto());
    t.SetString("RiesgoPuesto", re->RiesgoPuesto());
    t.SetString("PeriodicidadPago", re->PeriodicidadPago());
    t.SetString("Banco", re->Banco());
    t.SetString("CuentaBancaria", Alone([&] { return re->CuentaBancaria(); }));
    if (cfdi33) t.SetString("SalarioPeriodo", source("NominaReceptor", "Ext_SalarioPeriodo"));
    t.SetString("SalarioBaseCotApor", re->SalarioBaseCotApor());
    t.SetString("SalarioDiarioIntegrado", re->SalarioDiarioIntegrado());
    t.SetString("ClaveEntFed", re->ClaveEntFed());
    t.Post();
    for (int i = 0; i < re->Count(); ++i) {
      auto s = re->SubContratacion(i);
      auto& d = dm.datasetNominaSubcontratacion;
      d.Append();
      d.SetString("RfcLabora", s->RfcLabora());
      d.SetString("PorcentajeTiempo", s->PorcentajeTiempo());
      d.Post();
    }
    dm.datasetNominaSubcontratacion.First();
    auto per = n->Percepciones();
    auto ded = n->Deducciones();
    // Opens the payroll row posted above once more to add the totals held by the perceptions and
    // deductions sections. This relies on that row still being the current one, so nothing may
    // append to or move datasetNomina in between.
    t.Edit();
    t.SetString("TotalSueldos", per->TotalSueldos());
    t.SetString("TotalSeparacionIndemnizacion", per->TotalSeparacionIndemnizacion());
    t.SetString("TotalJubilacionPensionRetiro", per->TotalJubilacionPensionRetiro());
    t.SetString("TotalGravado", per->TotalGravado());
    t.SetString("TotalExento", per->TotalExento());
    t.SetString("TotalOtrasDeducciones", ded->TotalOtrasDeducciones());
    t.SetString("TotalImpuestosRetenidos", ded->TotalImpuestosRetenidos());
    t.Post();
    auto list = per->Percepcion();
    for (int i = 0; i < list->Count(); ++i) {
      auto p = list->Items(i);
      auto& d = dm.datasetPercepciones;
      d.Append();
      d.SetString("TipoPercepcion", p->TipoPercepcion());
      d.SetString("Clave", p->Clave());
      d.SetString("Concepto", p->Concepto());
      d.SetString("ImporteGravado", p->ImporteGravado());
      d.SetString("ImporteExento", p->ImporteExento());
      // Source sections are numbered from 1 while the list counts from 0: the first perception, i
      // = 0, reads section "NominaPercepcion1", key "Ext_Cantidad". The quantity is matched to its
      // perception by position alone. Deductions and other payments are matched in the same way.
      if (cfdi33)
        d.SetString("Cantidad", source("NominaPercepcion" + std::to_string(i + 1), "Ext_Cantidad"));
      d.SetString("ValorMercado", p->AccionesOTitulos()->ValorMercado());
      d.SetString("PrecioAlOtorgarse", p->AccionesOTitulos()->PrecioAlOtorgarse());
      d.Post();
      // In payroll 1.2 overtime sits inside a perception, while 1.1 has one section for the whole
      // payslip; the rows of all perceptions end up in the same datasetHorasExtras.
      auto horas = p->HorasExtra();
      for (int h = 0; h < horas->Count(); ++h)
        AppendHorasExtra(dm.datasetHorasExtras, horas->Items(h));
      dm.datasetHorasExtras.First();
    }
    dm.datasetPercepciones.First();
    auto jub = per->JubilacionPensionRetiro();
    // Retirement and severance get one row each for every 1.2 complement, with no test whether the
    // section is present, so the getters used here have to cope with an absent one.
    dm.datasetJubilacion.Append();
    dm.datasetJubilacion.SetString("TotalUnaExhibicion", jub->TotalUnaExhibicion());
    dm.datasetJubilacion.SetString("TotalParcialidad", jub->TotalParcialidad());
    dm.datasetJubilacion.SetString("MontoDiario", jub->MontoDiario());
    dm.datasetJubilacion.SetString("IngresoAcumulable", jub->IngresoAcumulable());
    dm.datasetJubilacion.SetString("IngresoNoAcumulable", jub->IngresoNoAcumulable());
    dm.datasetJubilacion.Post();
    auto sep = per->SeparacionIndemnizacion();
    dm.datasetIndemnizacion.Append();
    dm.datasetIndemnizacion.SetString("TotalPagado", sep->TotalPagado());
    dm.datasetIndemnizacion.SetString(
        "NumAñosServicio", Alone([&] { return std::to_string(sep->NumAnosServicio()); }));
    dm.datasetIndemnizacion.SetString("UltimoSueldoMensOrd", sep->UltimoSueldoMensOrd());
    dm.datasetIndemnizacion.SetString("IngresoAcumulable", sep->IngresoAcumulable());
    dm.datasetIndemnizacion.SetString("IngresoNoAcumulable", sep->IngresoNoAcumulable());
    dm.datasetIndemnizacion.Post();
    for (int i = 0; i < ded->Count(); ++i) {
      auto p = ded->Deduccion(i);
      auto& d = dm.datasetDeducciones;
      d.Append();
      d.SetString("TipoDeduccion", p->TipoDeduccion());
      d.SetString("Clave", p->Clave());
      d.SetString("Concepto", p->Concepto());
      d.SetString("Importe", p->Importe());
      if (cfdi33)
        d.SetString("Cantidad", source("NominaDeduccion" + std::to_string(i + 1), "Ext_Cantidad"));
      d.Post();
    }
    dm.datasetDeducciones.First();
    auto otros = n->OtrosPagos();
    for (int i = 0; i < otros->Count(); ++i) {
      auto p = otros->OtroPago(i);
      auto& d = dm.datasetOtrosPagos;
      d.Append();
      d.SetString("TipoOtroPago", p->TipoOtroPago());
      d.SetString("Clave", p->Clave());
      d.SetString("Concepto", p->Concepto());
      d.SetString("Importe", p->Importe());
      // The subsidy and the balance compensation are asked of every entry, whatever its type.
      // Among these columns only the year is an integer, hence its Alone.
      d.SetString("SubsidioCausado", p->SubsidioAlEmpleo()->SubsidioCausado());
      auto comp = p->CompensacionSaldosAFavor();
      d.SetString("SaldoAFavor", comp->SaldoAFavor());
      d.SetString("Año", Alone([&] { return std::to_string(comp->Ano()); }));
      d.SetString("RemanenteSalFav", comp->RemanenteSalFav());
      if (cfdi33)
        d.SetString("Cantidad", source("NominaOtroPago" + std::to_string(i + 1), "Ext_Cantidad"));
      d.Post();
    }
    dm.datasetOtrosPagos.First();
    auto inc = n->Incapacidades();
    for (int i = 0; i < inc->Count(); ++i) {
      auto p = inc->Incapacidad(i);
      auto& d = dm.datasetIncapacidades;
      d.Append();
      // The types are the reverse of payroll 1.1: here the days are a number and the kind of
      // incapacity is text.
      d.SetString("DiasIncapacidad", Alone([&] { return std::to_string(p->DiasIncapacidad()); }));
      d.SetString("TipoIncapacidad", p->TipoIncapacidad());
      d.SetString("ImporteMonetario", p->ImporteMonetario());
      d.Post();
    }
    dm.datasetIncapacidades.First();
  }
}

// Writes a payment in two forms at once: as columns of the master and detail tables, and as
// labelled lines gathered in text for ExtrasComplemento. A field meant for both forms has to be
// added in both places. The receipt is read as CFDI 3.3, and from each payments complement the
// payment at index 0 is taken.
void TCfdi2Pdf_Flexcel::FillPagos10ReportData() {
  auto& dm = FDataModule;
  DefineTables({&dm.datasetPago10_master, &dm.datasetPago10_detail}, Pago10Fields);
  TCfdi33 cfd;
  cfd.LoadFromString(XML_Text);
  std::string text;
  for (auto& child : ComplementChildren(cfd.CFDPriv, "pago10:Pagos")) {
    auto pagos = LoadPagos10FromString(child->XML());
    if (pagos->Count() == 0) continue;  // a payments complement without a payment prints none
    auto p = pagos->Pago(0);
    auto& m = dm.datasetPago10_master;
    m.Append();
    m.SetString("Version", pagos->Version());
    m.SetString("FechaPago", p->FechaPago());
    m.SetString("FormaDePagoP", p->FormaDePagoP());
    m.SetString("MonedaP", p->MonedaP());
    m.SetString("TipoCambioP", p->TipoCambioP());
    m.SetString("Monto", p->Monto());
    m.SetString("Total_en_letra", AmountToWords(WordsAmount(p->Monto()), p->MonedaP()));
    m.SetString("NumOperacion", p->NumOperacion());
    m.SetString("RfcEmisorCtaOrd", p->RfcEmisorCtaOrd());
    m.SetString("NomBancoOrdExt", p->NomBancoOrdExt());
    m.SetString("CtaOrdenante", p->CtaOrdenante());
    m.SetString("RfcEmisorCtaBen", p->RfcEmisorCtaBen());
    m.SetString("CtaBeneficiario", p->CtaBeneficiario());
    m.SetString("TipoCadPago", p->TipoCadPago());
    m.SetString("CertPago", p->CertPago());
    m.SetString("CadPago", p->CadPago());
    m.SetString("SelloPago", p->SelloPago());
    m.Post();
    text = std::string("COMPLEMENTO DE PAGOS") + kCRLF;
    // A label is written even when its value is empty, so an empty TipoCadPago leaves "Tipo
    // Cadena: " on its line. The order of the pairs is the printed order. The vector is a
    // temporary that the range-for keeps alive until the loop ends.
    for (auto& [label, value] : std::vector<std::pair<const char*, std::string>>{
             {"FechaPago: ", p->FechaPago()},
             {"Forma de Pago: ", p->FormaDePagoP()},
             {"Moneda : ", p->MonedaP()},
             {"Tipo de Cambio: ", p->TipoCambioP()},
             {"Monto; ", p->Monto()},
             {"No. Operación: ", p->NumOperacion()},
             {"RFC Emisor: ", p->RfcEmisorCtaOrd()},
             {"Banco Ordenante: ", p->NomBancoOrdExt()},
             {"Cta. Ordenante: ", p->CtaOrdenante()},
             {"RFC Beneficiario: ", p->RfcEmisorCtaBen()},
             {"Cta. Beneficiario: ", p->CtaBeneficiario()},
             {"Tipo Cadena: ", p->TipoCadPago()},
             {"Certificado Pago: ", p->CertPago()},
             {"Cadena Pago: ", p->CadPago()},
             {"Sello Pago: ", p->SelloPago()}})
      text += label + value + kCRLF;
    text += std::string(kCRLF) + "DOCTOS RELACIONADOS" + kCRLF;
    auto docs = p->DoctoRelacionado();
    for (int i = 0; i < docs->Count(); ++i) {
      auto d = docs->Items(i);
      // Read once, before Append, because both the table and the text use it; an exception from
      // NumParcialidad() then leaves no half-filled detail row.
      const std::string parcialidad = std::to_string(d->NumParcialidad());
      auto& t = dm.datasetPago10_detail;
      t.Append();
      t.SetString("IdDocumento", d->IdDocumento());
      t.SetString("Serie", d->Serie());
      t.SetString("Folio", d->Folio());
      t.SetString("MonedaDR", d->MonedaDR());
      t.SetString("TipoCambioDR", d->TipoCambioDR());
      t.SetString("MetodoDePagoDR", d->MetodoDePagoDR());
      t.SetString("NumParcialidad", parcialidad);
      t.SetString("ImpSaldoAnt", d->ImpSaldoAnt());
      t.SetString("ImpPagado", d->ImpPagado());
      t.SetString("ImpSaldoInsoluto", d->ImpSaldoInsoluto());
      t.Post();
      // Serie and Folio are joined without a separator, so "A" and "15" print as "Serie/Folio:
      // A15". The two breaks at the end leave an empty line between related documents.
      text += "UUID: " + d->IdDocumento() + kCRLF + "Serie/Folio: " + d->Serie() + d->Folio() +
              kCRLF + "Moneda: " + d->MonedaDR() + kCRLF + "Tipo de Cambio: " + d->TipoCambioDR() +
              kCRLF + "Método de Pago: " + d->MetodoDePagoDR() + kCRLF +
              "No. Parcialidad: " + parcialidad + kCRLF + "Saldo Anterior: " + d->ImpSaldoAnt() +
              kCRLF + "Importe Pagado: " + d->ImpPagado() + kCRLF +
              "Saldo Actual: " + d->ImpSaldoInsoluto() + kCRLF + kCRLF;
    }
  }
  auto& head = dm.datasetComprobante;
  // Runs after the loop even if no payment was found; the column is then set to an empty text.
  head.Edit();
  head.SetString("ExtrasComplemento", text);
  head.Post();
}

// Writes foreign trade data as text rows of datasetComplemento: first one row with the operation,
// issuer and receiver, cut out of XmlText by string search, then one row per item of goods, read
// through the XML binding. The table is not defined or opened here, so it must be ready to take
// rows.
void TCfdi2Pdf_Flexcel::FillComercioExterior11ReportData(const std::string& XmlText) {
  auto& dm = FDataModule;
  const std::string part =
      XmlBetween("<cce11:ComercioExterior", "</cce11:ComercioExterior>", XmlText);
  std::string text;
  auto add = [&](const std::string& from, const char* attr, const std::string& before,
                 const std::string& after) {
    // A line break passed in before or after belongs to its attribute and is left out along with
    // it. With TipoOperacion "2" and ClaveDePedimento "A1" the text starts "Tipo operación: 2
    // Clave de Pedimento: A1".
    std::string v = XmlAttr(attr, from);
    if (!v.empty()) text += before + v + after;
  };
  add(part, "TipoOperacion", "Tipo operación: ", "");
  add(part, "ClaveDePedimento", " Clave de Pedimento: ", "");
  add(part, "CertificadoOrigen", std::string(kCRLF) + " Certificado Origen: ", "");
  add(part, "Incoterm", " Incoterm: ", "");
  add(part, "Subdivision", std::string(kCRLF) + " Subdivision: ", "");
  add(part, "TipoCambioUSD", " Tipo Cambio USD: ", "");
  add(part, "TotalUSD", " Total USD: ", kCRLF);
  auto address = [&](const std::string& domicilio, bool lastBreak) {
    // lastBreak is false for the issuer, as the RECEPTOR heading brings its own leading break, and
    // true for the receiver, whose address ends the text.
    add(domicilio, "Calle", " Calle: ", "");
    add(domicilio, "NumeroExterior", " ", "");
    add(domicilio, "NumeroInterior", " ", kCRLF);
    add(domicilio, "Colonia", " Colonia:", "");
    add(domicilio, "Localidad", " Localidad:", "");
    add(domicilio, "Municipio", " Municipio:", kCRLF);
    add(domicilio, "Estado", " Estado:", "");
    add(domicilio, "Pais", " País:", "");
    add(domicilio, "CodigoPostal", " C.P.:", lastBreak ? kCRLF : "");
  };
  text += std::string("EMISOR") + kCRLF;
  // Both parties use the same Domicilio tag, so the Emisor or Receptor element is cut out first
  // and the address is searched inside it; a search in the whole of part could return the other
  // party's address.
  address(
      XmlBetween("<cce11:Domicilio", "/>", XmlBetween("<cce11:Emisor", "</cce11:Emisor>", part)),
      false);
  text += std::string(kCRLF) + "RECEPTOR" + kCRLF;
  address(XmlBetween("<cce11:Domicilio", "/>",
                     XmlBetween("<cce11:Receptor", "</cce11:Receptor>", part)),
          true);
  auto& comp = dm.datasetComplemento;
  comp.Append();
  comp.SetString("Complemento", text);
  comp.Post();
  text.clear();
  TCfdi33 cfd;
  cfd.LoadFromString(XML_Text);
  for (auto& child : ComplementChildren(cfd.CFDPriv, "cce11:ComercioExterior")) {
    auto doc = kvr::xml::LoadXMLDocumentFromString(child->XML());
    auto cce = CCE11_DataBinding::GetComercioExterior11(doc);
    auto goods = cce->Mercancias();
    for (int i = 0; i < goods->Count(); ++i) {
      auto g = goods->Mercancia(i);
      // Assigned, not added, so each row holds a single item; i = 0 prints "MERCANCIA 1". Unlike
      // the payment lines, a label whose value is empty is left out.
      text = "MERCANCIA " + std::to_string(i + 1) + kCRLF;
      for (auto& [label, value] : std::vector<std::pair<const char*, std::string>>{
               {" No. Identificación: ", g->NoIdentificacion()},
               {" Fraccion Arancelaria: ", g->FraccionArancelaria()},
               {" Cantidad Aduana: ", g->CantidadAduana()},
               {" Unidad Aduana: ", g->UnidadAduana()},
               {" Valor Unitario Aduana: ", g->ValorUnitarioAduana()},
               {" Valor Dólares: ", g->ValorDolares()}})
        if (!value.empty()) text += label + value + kCRLF;
      comp.Append();
      comp.SetString("Complemento", text);
      comp.Post();
      text.clear();
    }
  }
  auto& head = dm.datasetComprobante;
  head.Edit();
  head.SetString("ExtrasComplemento", text);
  head.Post();
}

// Spreads the validation result over four tables: a summary row in datasetValidation, and one row
// per error, remark and approved item in a table for each kind. Without a validation text it
// returns before any of them is opened.
void TCfdi2Pdf_Flexcel::FillValidationReportData() {
  if (FValidationText.empty()) return;
  auto& dm = FDataModule;
  auto doc = kvr::xml::LoadXMLDocumentFromString(FValidationText);
  auto documento = Valida_DataBinding::GetValidacion(doc)->Documento();
  auto errores = documento->Errores();
  auto observaciones = documento->Observaciones();
  auto aprobados = documento->Aprobados();
  auto& v = dm.datasetValidation;
  v.Open();
  v.Append();
  v.SetString("ValidacionLog", FValidationText);
  v.SetInteger("Errores", errores->Count());
  v.SetInteger("Observaciones", observaciones->Count());
  v.SetInteger("Aprobados", aprobados->Count());
  v.SetString("SelloEmisorValido", documento->SelloEmisorValido());
  v.SetString("SelloSATValido", documento->SelloSATValido());
  v.Post();
  // Each detail table is opened ahead of its loop, not inside it, so an empty list still leaves an
  // open table, merely with no rows added here.
  dm.datasetVerificaErrores.Open();
  for (int i = 0; i < errores->Count(); ++i) {
    auto e = errores->Error(i);
    FillVerifica(dm.datasetVerificaErrores, e->NombreNodo(), e->Atributo(), e->Valor(), e->Nota());
  }
  dm.datasetVerificaObservaciones.Open();
  for (int i = 0; i < observaciones->Count(); ++i) {
    auto e = observaciones->Observacion(i);
    FillVerifica(dm.datasetVerificaObservaciones, e->NombreNodo(), e->Atributo(), e->Valor(),
                 e->Nota());
  }
  dm.datasetVerificaAprobados.Open();
  for (int i = 0; i < aprobados->Count(); ++i) {
    // Approved items come from a getter named DatoVerificado, yet give the same four values, so
    // FillVerifica serves all three lists.
    auto e = aprobados->DatoVerificado(i);
    FillVerifica(dm.datasetVerificaAprobados, e->NombreNodo(), e->Atributo(), e->Valor(),
                 e->Nota());
  }
}

}  // namespace kvr::cfdi
