// Binding of the payroll complement 1.1 (the Nomina element of a payroll
// CFDI 3.2): every value lives in the document; absent nodes are created on
// read; integers and the value reads fail on absent or empty attributes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi::Nomina11_DataBinding {

using kvr::xml::IXMLDocument;

// The aliases need only these declarations, since a shared_ptr may name an incomplete type. The
// definitions then run from items to lists to TXMLNomina, so that each inline body finds the types
// it builds already complete.
class TXMLNomina;
using IXMLNomina = std::shared_ptr<TXMLNomina>;
class TXMLNomina_Percepciones;
using IXMLNomina_Percepciones = std::shared_ptr<TXMLNomina_Percepciones>;
class TXMLNomina_Percepciones_Percepcion;
using IXMLNomina_Percepciones_Percepcion = std::shared_ptr<TXMLNomina_Percepciones_Percepcion>;
class TXMLNomina_Deducciones;
using IXMLNomina_Deducciones = std::shared_ptr<TXMLNomina_Deducciones>;
class TXMLNomina_Deducciones_Deduccion;
using IXMLNomina_Deducciones_Deduccion = std::shared_ptr<TXMLNomina_Deducciones_Deduccion>;
class TXMLNomina_Incapacidades;
using IXMLNomina_Incapacidades = std::shared_ptr<TXMLNomina_Incapacidades>;
class TXMLNomina_Incapacidades_Incapacidad;
using IXMLNomina_Incapacidades_Incapacidad = std::shared_ptr<TXMLNomina_Incapacidades_Incapacidad>;
class TXMLNomina_HorasExtras;
using IXMLNomina_HorasExtras = std::shared_ptr<TXMLNomina_HorasExtras>;
class TXMLNomina_HorasExtras_HorasExtra;
using IXMLNomina_HorasExtras_HorasExtra = std::shared_ptr<TXMLNomina_HorasExtras_HorasExtra>;

// One overtime entry. HorasExtra names both this element and one of its attributes: the list's
// HorasExtra(index) gives the element, while HorasExtra() here gives the attribute's number.
class TXMLNomina_HorasExtras_HorasExtra : public kvr::xml::TXMLNode {
 public:
  // No state is added by this class or the others below; they are views over a node. The pointer
  // is pugixml's own handle, owned by its document tree, so a view must not be used after its node
  // is removed.
  TXMLNomina_HorasExtras_HorasExtra(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  // Read as a number, so an entry lacking Dias raises here, whereas TipoHoras and ImportePagado
  // are plain text reads.
  int Dias() { return GetIntegerAttribute("Dias"); }
  void SetDias(int v) { SetIntegerAttribute("Dias", v); }
  std::string TipoHoras() { return GetAttributeText("TipoHoras"); }
  void SetTipoHoras(const std::string& v) { SetAttribute("TipoHoras", v); }
  int HorasExtra() { return GetIntegerAttribute("HorasExtra"); }
  void SetHorasExtra(int v) { SetIntegerAttribute("HorasExtra", v); }
  // Amounts stay text throughout this binding, so "10.50" keeps its last zero and no rounding can
  // creep in.
  std::string ImportePagado() { return GetAttributeText("ImportePagado"); }
  void SetImportePagado(const std::string& v) { SetAttribute("ImportePagado", v); }
  // Static and not virtual, so it is asked of the type and needs no node. The table is built on
  // the first call and lives until the program ends; its views point at string literals, so the
  // returned reference can be kept.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"Dias", "TipoHoras", "HorasExtra",
                                                     "ImportePagado"};
    return names;
  }
};

// The overtime group. The tag given to the base constructor tells which child elements are its
// items.
class TXMLNomina_HorasExtras : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLNomina_HorasExtras(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "HorasExtra") {}
  // Const covers the list only: the returned item has setters, so the document can still be
  // changed through it.
  IXMLNomina_HorasExtras_HorasExtra HorasExtra(int index) const {
    return ItemAs<TXMLNomina_HorasExtras_HorasExtra>(index);
  }

  // Only the element is made here; the caller fills it in. Until SetDias and SetHorasExtra have
  // run, the integer reads of a new item fail.
  IXMLNomina_HorasExtras_HorasExtra Add() { return AddAs<TXMLNomina_HorasExtras_HorasExtra>(); }
  // Takes the position for the new item, where Add takes none; use it when document order matters,
  // since the original string lists items in that order.
  IXMLNomina_HorasExtras_HorasExtra Insert(int index) {
    return InsertAs<TXMLNomina_HorasExtras_HorasExtra>(index);
  }
  // Empty because this group has no attributes of its own, in line with the empty totals
  // CadenaOriginalNomina11 passes for it.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
  // Links the item tag to the factory for its type. The tag must agree with the one given to the
  // constructor, and the type with the one used by ItemAs, AddAs and InsertAs, so a change to one
  // has to be made in all of them.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"HorasExtra", &kvr::xml::MakeNode<TXMLNomina_HorasExtras_HorasExtra>, std::nullopt},
    };
    return registrations;
  }
};

// One sick leave entry. Its days are text, unlike the integer Dias of an overtime entry, so a
// fraction such as "1.5" can be read as written.
class TXMLNomina_Incapacidades_Incapacidad : public kvr::xml::TXMLNode {
 public:
  TXMLNomina_Incapacidades_Incapacidad(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string DiasIncapacidad() { return GetAttributeText("DiasIncapacidad"); }
  void SetDiasIncapacidad(const std::string& v) { SetAttribute("DiasIncapacidad", v); }
  // The only integer of the entry, and so the one read here that raises when its attribute is
  // missing.
  int TipoIncapacidad() { return GetIntegerAttribute("TipoIncapacidad"); }
  void SetTipoIncapacidad(int v) { SetIntegerAttribute("TipoIncapacidad", v); }
  std::string Descuento() { return GetAttributeText("Descuento"); }
  void SetDescuento(const std::string& v) { SetAttribute("Descuento", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"DiasIncapacidad", "TipoIncapacidad",
                                                     "Descuento"};
    return names;
  }
};

// The sick leave group: like overtime, a bare list with no totals, whose items are the Incapacidad
// children.
class TXMLNomina_Incapacidades : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLNomina_Incapacidades(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "Incapacidad") {}
  // The type named here has to be the one registered for the tag below.
  IXMLNomina_Incapacidades_Incapacidad Incapacidad(int index) const {
    return ItemAs<TXMLNomina_Incapacidades_Incapacidad>(index);
  }

  IXMLNomina_Incapacidades_Incapacidad Add() {
    return AddAs<TXMLNomina_Incapacidades_Incapacidad>();
  }
  // Inserting at 0 places the entry ahead of the existing ones, and so first in the original
  // string.
  IXMLNomina_Incapacidades_Incapacidad Insert(int index) {
    return InsertAs<TXMLNomina_Incapacidades_Incapacidad>(index);
  }
  // No attributes of its own, so there is nothing to list.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Incapacidad", &kvr::xml::MakeNode<TXMLNomina_Incapacidades_Incapacidad>, std::nullopt},
    };
    return registrations;
  }
};

// One deduction. The type is mandatory on reading, while the key, concept and amounts are text
// reads that do not raise when absent.
class TXMLNomina_Deducciones_Deduccion : public kvr::xml::TXMLNode {
 public:
  TXMLNomina_Deducciones_Deduccion(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  // Read as a value: an absent or empty attribute fails.
  std::string TipoDeduccion() {
    // The result may hold no value, which is how a missing type is told apart from a real one. A
    // code such as "001" is returned as text and keeps its zeros.
    auto v = GetAttributeValue("TipoDeduccion");
    // The quotes in the message are always empty, since this branch is reached only when there is
    // no value to show.
    if (!v) throw kvr::xml::EConvertError("'' is not a valid value for TipoDeduccion");
    return *v;
  }
  // Nothing is checked on writing: an empty string is accepted here and shows up as an error only
  // at the next TipoDeduccion().
  void SetTipoDeduccion(const std::string& v) { SetAttribute("TipoDeduccion", v); }
  std::string Clave() { return GetAttributeText("Clave"); }
  void SetClave(const std::string& v) { SetAttribute("Clave", v); }
  std::string Concepto() { return GetAttributeText("Concepto"); }
  void SetConcepto(const std::string& v) { SetAttribute("Concepto", v); }
  std::string ImporteGravado() { return GetAttributeText("ImporteGravado"); }
  void SetImporteGravado(const std::string& v) { SetAttribute("ImporteGravado", v); }
  std::string ImporteExento() { return GetAttributeText("ImporteExento"); }
  void SetImporteExento(const std::string& v) { SetAttribute("ImporteExento", v); }
  // Same order as the fields CadenaOriginalNomina11 writes for a deduction. That function spells
  // out its own list, so editing this one does not change the original string.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"TipoDeduccion", "Clave", "Concepto",
                                                     "ImporteGravado", "ImporteExento"};
    return names;
  }
};

// The deductions group: a list of Deduccion items that also carries two totals as attributes of
// its own.
class TXMLNomina_Deducciones : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLNomina_Deducciones(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "Deduccion") {}
  // The total is what the document states; nothing here sums the items. With items of 100.00 and
  // 50.00 and a total of "150.00", adding one of 25.00 leaves "150.00" until the caller sets
  // "175.00".
  std::string TotalGravado() { return GetAttributeText("TotalGravado"); }
  void SetTotalGravado(const std::string& v) { SetAttribute("TotalGravado", v); }
  std::string TotalExento() { return GetAttributeText("TotalExento"); }
  void SetTotalExento(const std::string& v) { SetAttribute("TotalExento", v); }
  IXMLNomina_Deducciones_Deduccion Deduccion(int index) const {
    return ItemAs<TXMLNomina_Deducciones_Deduccion>(index);
  }

  // The totals are not touched, so set them again once the new item has its amounts.
  IXMLNomina_Deducciones_Deduccion Add() { return AddAs<TXMLNomina_Deducciones_Deduccion>(); }
  IXMLNomina_Deducciones_Deduccion Insert(int index) {
    return InsertAs<TXMLNomina_Deducciones_Deduccion>(index);
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"TotalGravado", "TotalExento"};
    return names;
  }
  // Only the items are registered; the totals are attributes and need no factory.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Deduccion", &kvr::xml::MakeNode<TXMLNomina_Deducciones_Deduccion>, std::nullopt},
    };
    return registrations;
  }
};

// One earning, with the same shape as a deduction except for the name of its type attribute. The
// two stay separate classes, so an item of one list cannot be passed where the other is expected.
class TXMLNomina_Percepciones_Percepcion : public kvr::xml::TXMLNode {
 public:
  TXMLNomina_Percepciones_Percepcion(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  // Read as a value: an absent or empty attribute fails.
  std::string TipoPercepcion() {
    // Fetched as an optional value and not as text, so that a missing type stops the caller
    // instead of passing on as an empty code.
    auto v = GetAttributeValue("TipoPercepcion");
    if (!v) throw kvr::xml::EConvertError("'' is not a valid value for TipoPercepcion");
    return *v;
  }
  void SetTipoPercepcion(const std::string& v) { SetAttribute("TipoPercepcion", v); }
  std::string Clave() { return GetAttributeText("Clave"); }
  void SetClave(const std::string& v) { SetAttribute("Clave", v); }
  std::string Concepto() { return GetAttributeText("Concepto"); }
  void SetConcepto(const std::string& v) { SetAttribute("Concepto", v); }
  // Taxed and exempt parts are separate texts; a caller that needs the whole amount has to convert
  // and add them itself.
  std::string ImporteGravado() { return GetAttributeText("ImporteGravado"); }
  void SetImporteGravado(const std::string& v) { SetAttribute("ImporteGravado", v); }
  std::string ImporteExento() { return GetAttributeText("ImporteExento"); }
  void SetImporteExento(const std::string& v) { SetAttribute("ImporteExento", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"TipoPercepcion", "Clave", "Concepto",
                                                     "ImporteGravado", "ImporteExento"};
    return names;
  }
};

// The earnings group, built like the deductions group: items as children, taxed and exempt totals
// as its own attributes.
class TXMLNomina_Percepciones : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLNomina_Percepciones(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "Percepcion") {}
  // Independent of the items' ImporteGravado values, so the two can disagree in a document and
  // this returns the stated one.
  std::string TotalGravado() { return GetAttributeText("TotalGravado"); }
  void SetTotalGravado(const std::string& v) { SetAttribute("TotalGravado", v); }
  std::string TotalExento() { return GetAttributeText("TotalExento"); }
  void SetTotalExento(const std::string& v) { SetAttribute("TotalExento", v); }
  IXMLNomina_Percepciones_Percepcion Percepcion(int index) const {
    return ItemAs<TXMLNomina_Percepciones_Percepcion>(index);
  }

  // A new item has no type yet, so call SetTipoPercepcion before anything reads it back.
  IXMLNomina_Percepciones_Percepcion Add() { return AddAs<TXMLNomina_Percepciones_Percepcion>(); }
  IXMLNomina_Percepciones_Percepcion Insert(int index) {
    return InsertAs<TXMLNomina_Percepciones_Percepcion>(index);
  }
  // The totals alone; the attributes of each earning are listed by the item class.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"TotalGravado", "TotalExento"};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Percepcion", &kvr::xml::MakeNode<TXMLNomina_Percepciones_Percepcion>, std::nullopt},
    };
    return registrations;
  }
};

// The payroll root. Its own data are attributes, and the four groups hang below it as child
// elements, each with a list type. It is defined last because its accessors and registrations use
// those types.
class TXMLNomina : public kvr::xml::TXMLNode {
 public:
  TXMLNomina(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  // Returned as written and not compared with 1.1. GetNomina11 does not look at it either, so a
  // caller that depends on the version has to test it.
  std::string Version() { return GetAttributeText("Version"); }
  void SetVersion(const std::string& v) { SetAttribute("Version", v); }
  // Absent and empty look the same through a text read; where the difference matters, the
  // attribute itself must be examined.
  std::string RegistroPatronal() { return GetAttributeText("RegistroPatronal"); }
  void SetRegistroPatronal(const std::string& v) { SetAttribute("RegistroPatronal", v); }
  std::string NumEmpleado() { return GetAttributeText("NumEmpleado"); }
  void SetNumEmpleado(const std::string& v) { SetAttribute("NumEmpleado", v); }
  std::string CURP() { return GetAttributeText("CURP"); }
  void SetCURP(const std::string& v) { SetAttribute("CURP", v); }
  // An int cannot hold leading zeros: "02" and "2" would be the same number.
  // CadenaOriginalNomina11 therefore takes this field from the attribute's text and not from here.
  int TipoRegimen() { return GetIntegerAttribute("TipoRegimen"); }
  void SetTipoRegimen(int v) { SetIntegerAttribute("TipoRegimen", v); }
  std::string NumSeguridadSocial() { return GetAttributeText("NumSeguridadSocial"); }
  void SetNumSeguridadSocial(const std::string& v) { SetAttribute("NumSeguridadSocial", v); }
  // Dates are passed through as text, with no parsing or format check in either direction.
  std::string FechaPago() { return GetAttributeText("FechaPago"); }
  void SetFechaPago(const std::string& v) { SetAttribute("FechaPago", v); }
  std::string FechaInicialPago() { return GetAttributeText("FechaInicialPago"); }
  void SetFechaInicialPago(const std::string& v) { SetAttribute("FechaInicialPago", v); }
  std::string FechaFinalPago() { return GetAttributeText("FechaFinalPago"); }
  void SetFechaFinalPago(const std::string& v) { SetAttribute("FechaFinalPago", v); }
  // Text, unlike the integer day count of an overtime entry, so a fractional number of days
  // survives.
  std::string NumDiasPagados() { return GetAttributeText("NumDiasPagados"); }
  void SetNumDiasPagados(const std::string& v) { SetAttribute("NumDiasPagados", v); }
  std::string Departamento() { return GetAttributeText("Departamento"); }
  void SetDepartamento(const std::string& v) { SetAttribute("Departamento", v); }
  // Read as a value: an absent or empty attribute fails.
  std::string CLABE() {
    // CLABE is an optional field of the original string, yet this read raises without it. A caller
    // showing a payroll that may lack bank data must be ready for EConvertError.
    auto v = GetAttributeValue("CLABE");
    if (!v) throw kvr::xml::EConvertError("'' is not a valid value for CLABE");
    return *v;
  }
  void SetCLABE(const std::string& v) { SetAttribute("CLABE", v); }
  // Read as a value: an absent or empty attribute fails.
  std::string Banco() {
    // Optional in the original string like CLABE, with the same failure here; as text, a bank code
    // keeps its leading zeros.
    auto v = GetAttributeValue("Banco");
    if (!v) throw kvr::xml::EConvertError("'' is not a valid value for Banco");
    return *v;
  }
  void SetBanco(const std::string& v) { SetAttribute("Banco", v); }
  std::string FechaInicioRelLaboral() { return GetAttributeText("FechaInicioRelLaboral"); }
  void SetFechaInicioRelLaboral(const std::string& v) { SetAttribute("FechaInicioRelLaboral", v); }
  // Also optional in the original string, but an integer read, so it raises for a payroll that
  // leaves it out.
  int Antiguedad() { return GetIntegerAttribute("Antiguedad"); }
  void SetAntiguedad(int v) { SetIntegerAttribute("Antiguedad", v); }
  std::string Puesto() { return GetAttributeText("Puesto"); }
  void SetPuesto(const std::string& v) { SetAttribute("Puesto", v); }
  std::string TipoContrato() { return GetAttributeText("TipoContrato"); }
  void SetTipoContrato(const std::string& v) { SetAttribute("TipoContrato", v); }
  std::string TipoJornada() { return GetAttributeText("TipoJornada"); }
  void SetTipoJornada(const std::string& v) { SetAttribute("TipoJornada", v); }
  // Required in the original string, although it stands between optional fields there.
  std::string PeriodicidadPago() { return GetAttributeText("PeriodicidadPago"); }
  void SetPeriodicidadPago(const std::string& v) { SetAttribute("PeriodicidadPago", v); }
  std::string SalarioBaseCotApor() { return GetAttributeText("SalarioBaseCotApor"); }
  void SetSalarioBaseCotApor(const std::string& v) { SetAttribute("SalarioBaseCotApor", v); }
  // The same case as Antiguedad: optional for the original string, an error here when missing.
  int RiesgoPuesto() { return GetIntegerAttribute("RiesgoPuesto"); }
  void SetRiesgoPuesto(int v) { SetIntegerAttribute("RiesgoPuesto", v); }
  std::string SalarioDiarioIntegrado() { return GetAttributeText("SalarioDiarioIntegrado"); }
  void SetSalarioDiarioIntegrado(const std::string& v) {
    SetAttribute("SalarioDiarioIntegrado", v);
  }
  // Reading this to learn whether the group exists would itself add an empty one to the document.
  // CadenaOriginalNomina11 walks the tree directly instead, which leaves the receipt unchanged.
  IXMLNomina_Percepciones Percepciones() {
    return ChildElement<TXMLNomina_Percepciones>("Percepciones");
  }
  IXMLNomina_Deducciones Deducciones() {
    return ChildElement<TXMLNomina_Deducciones>("Deducciones");
  }
  // An empty group made by this read has a count of 0, so a loop over its items simply does not
  // run.
  IXMLNomina_Incapacidades Incapacidades() {
    return ChildElement<TXMLNomina_Incapacidades>("Incapacidades");
  }
  IXMLNomina_HorasExtras HorasExtras() {
    return ChildElement<TXMLNomina_HorasExtras>("HorasExtras");
  }
  // Read row by row, the names follow the order in which CadenaOriginalNomina11 writes the root's
  // fields, from Version to SalarioDiarioIntegrado.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{
        "Version",        "RegistroPatronal",      "NumEmpleado",      "CURP",
        "TipoRegimen",    "NumSeguridadSocial",    "FechaPago",        "FechaInicialPago",
        "FechaFinalPago", "NumDiasPagados",        "Departamento",     "CLABE",
        "Banco",          "FechaInicioRelLaboral", "Antiguedad",       "Puesto",
        "TipoContrato",   "TipoJornada",           "PeriodicidadPago", "SalarioBaseCotApor",
        "RiesgoPuesto",   "SalarioDiarioIntegrado"};
    return names;
  }
  // One entry for each group accessor above, with the same tag and type. A new group needs both an
  // accessor and an entry; the items are registered by the groups themselves.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Percepciones", &kvr::xml::MakeNode<TXMLNomina_Percepciones>, std::nullopt},
        {"Deducciones", &kvr::xml::MakeNode<TXMLNomina_Deducciones>, std::nullopt},
        {"Incapacidades", &kvr::xml::MakeNode<TXMLNomina_Incapacidades>, std::nullopt},
        {"HorasExtras", &kvr::xml::MakeNode<TXMLNomina_HorasExtras>, std::nullopt},
    };
    return registrations;
  }
};

// The document element bound as "Nomina" (by qualified or local name,
// whatever its namespace); an empty document gets an empty root;
// EIntfCastError for another root.
IXMLNomina GetNomina11(const IXMLDocument& doc);

}  // namespace kvr::cfdi::Nomina11_DataBinding
