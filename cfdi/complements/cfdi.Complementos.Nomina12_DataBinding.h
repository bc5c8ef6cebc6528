// Binding of the payroll complement 1.2 (the nomina12:Nomina element): every
// value lives in the document; absent nodes are created on read; integers
// and the value read of CuentaBancaria fail on absent or empty attributes.
// Antigüedad, NumAñosServicio and Año are read as Antiguedad, NumAnosServicio
// and Ano.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi::Nomina12_DataBinding {

using kvr::xml::IXMLDocument;

// The classes are declared up front so that the shared_ptr aliases can be named anywhere, but they
// are defined from the innermost element outwards. That order is needed: ChildElement, ItemAs,
// MakeNode and make_shared are used in inline bodies and need the child's full definition. A new
// element's class therefore goes above that of its parent, with TXMLNomina last.
class TXMLNomina;
using IXMLNomina = std::shared_ptr<TXMLNomina>;
class TXMLNomina_Emisor;
using IXMLNomina_Emisor = std::shared_ptr<TXMLNomina_Emisor>;
class TXMLNomina_Emisor_EntidadSNCF;
using IXMLNomina_Emisor_EntidadSNCF = std::shared_ptr<TXMLNomina_Emisor_EntidadSNCF>;
class TXMLNomina_Receptor;
using IXMLNomina_Receptor = std::shared_ptr<TXMLNomina_Receptor>;
class TXMLNomina_Receptor_SubContratacion;
using IXMLNomina_Receptor_SubContratacion = std::shared_ptr<TXMLNomina_Receptor_SubContratacion>;
class TXMLNomina_Percepciones;
using IXMLNomina_Percepciones = std::shared_ptr<TXMLNomina_Percepciones>;
class TXMLNomina_Percepciones_PercepcionList;
using IXMLNomina_Percepciones_PercepcionList =
    std::shared_ptr<TXMLNomina_Percepciones_PercepcionList>;
class TXMLNomina_Percepciones_Percepcion;
using IXMLNomina_Percepciones_Percepcion = std::shared_ptr<TXMLNomina_Percepciones_Percepcion>;
class TXMLNomina_Percepciones_Percepcion_AccionesOTitulos;
using IXMLNomina_Percepciones_Percepcion_AccionesOTitulos =
    std::shared_ptr<TXMLNomina_Percepciones_Percepcion_AccionesOTitulos>;
class TXMLNomina_Percepciones_Percepcion_HorasExtraList;
using IXMLNomina_Percepciones_Percepcion_HorasExtraList =
    std::shared_ptr<TXMLNomina_Percepciones_Percepcion_HorasExtraList>;
class TXMLNomina_Percepciones_Percepcion_HorasExtra;
using IXMLNomina_Percepciones_Percepcion_HorasExtra =
    std::shared_ptr<TXMLNomina_Percepciones_Percepcion_HorasExtra>;
class TXMLNomina_Percepciones_JubilacionPensionRetiro;
using IXMLNomina_Percepciones_JubilacionPensionRetiro =
    std::shared_ptr<TXMLNomina_Percepciones_JubilacionPensionRetiro>;
class TXMLNomina_Percepciones_SeparacionIndemnizacion;
using IXMLNomina_Percepciones_SeparacionIndemnizacion =
    std::shared_ptr<TXMLNomina_Percepciones_SeparacionIndemnizacion>;
class TXMLNomina_Deducciones;
using IXMLNomina_Deducciones = std::shared_ptr<TXMLNomina_Deducciones>;
class TXMLNomina_Deducciones_Deduccion;
using IXMLNomina_Deducciones_Deduccion = std::shared_ptr<TXMLNomina_Deducciones_Deduccion>;
class TXMLNomina_OtrosPagos;
using IXMLNomina_OtrosPagos = std::shared_ptr<TXMLNomina_OtrosPagos>;
class TXMLNomina_OtrosPagos_OtroPago;
using IXMLNomina_OtrosPagos_OtroPago = std::shared_ptr<TXMLNomina_OtrosPagos_OtroPago>;
class TXMLNomina_OtrosPagos_OtroPago_SubsidioAlEmpleo;
using IXMLNomina_OtrosPagos_OtroPago_SubsidioAlEmpleo =
    std::shared_ptr<TXMLNomina_OtrosPagos_OtroPago_SubsidioAlEmpleo>;
class TXMLNomina_OtrosPagos_OtroPago_CompensacionSaldosAFavor;
using IXMLNomina_OtrosPagos_OtroPago_CompensacionSaldosAFavor =
    std::shared_ptr<TXMLNomina_OtrosPagos_OtroPago_CompensacionSaldosAFavor>;
class TXMLNomina_Incapacidades;
using IXMLNomina_Incapacidades = std::shared_ptr<TXMLNomina_Incapacidades>;
class TXMLNomina_Incapacidades_Incapacidad;
using IXMLNomina_Incapacidades_Incapacidad = std::shared_ptr<TXMLNomina_Incapacidades_Incapacidad>;

// An item of TXMLNomina_Incapacidades, and the pattern for the leaf classes below: the object is a
// view of one node and keeps no value itself, so two objects over the same node see each other's
// changes. Getters and setters go straight to the attribute.
class TXMLNomina_Incapacidades_Incapacidad : public kvr::xml::TXMLNode {
 public:
  TXMLNomina_Incapacidades_Incapacidad(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  // As an int the value loses leading zeros: "03" in the document reads as 3.
  // CadenaOriginalNomina12 takes the document's text instead and still writes 03.
  int DiasIncapacidad() { return GetIntegerAttribute("DiasIncapacidad"); }
  void SetDiasIncapacidad(int v) { SetIntegerAttribute("DiasIncapacidad", v); }
  std::string TipoIncapacidad() { return GetAttributeText("TipoIncapacidad"); }
  void SetTipoIncapacidad(const std::string& v) { SetAttribute("TipoIncapacidad", v); }
  // Amounts are passed as text in both directions, so "1234.50" keeps its last zero and no
  // rounding occurs. The getter gives an empty string for an absent attribute, so it cannot tell
  // that case from an empty one.
  std::string ImporteMonetario() { return GetAttributeText("ImporteMonetario"); }
  void SetImporteMonetario(const std::string& v) { SetAttribute("ImporteMonetario", v); }
  // Built on the first call and kept for the life of the program, so the returned reference and
  // the views into string literals stay valid. Nothing ties these names to the accessors: an
  // attribute added or renamed above must be changed here too.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"DiasIncapacidad", "TipoIncapacidad",
                                                     "ImporteMonetario"};
    return names;
  }
};

// The container element and its list in one object: the node is Incapacidades itself, and the
// items are its child elements. Compare TXMLNomina_Percepciones_PercepcionList, which lists
// children of a node that another class also wraps.
class TXMLNomina_Incapacidades : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLNomina_Incapacidades(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "nomina12:Incapacidad") {}
  // The index is zero-based and runs to Count() - 1. ItemAs gives the item its own type, so its
  // attributes can be reached without a cast by the caller.
  IXMLNomina_Incapacidades_Incapacidad Incapacidad(int index) const {
    return ItemAs<TXMLNomina_Incapacidades_Incapacidad>(index);
  }

  // Hands back the new item for the caller to fill in. Set DiasIncapacidad before reading it,
  // since the integer getter fails while the attribute is missing.
  IXMLNomina_Incapacidades_Incapacidad Add() {
    return AddAs<TXMLNomina_Incapacidades_Incapacidad>();
  }
  // Position matters beyond the list itself, because the original string gives repeated items in
  // their document order.
  IXMLNomina_Incapacidades_Incapacidad Insert(int index) {
    return InsertAs<TXMLNomina_Incapacidades_Incapacidad>(index);
  }
  // Empty because the element has no attributes of its own; its rule in CadenaOriginalNomina12 has
  // an empty field list as well.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
  // Maps a child's local name to the factory that makes its wrapper. The class here and the one in
  // ItemAs, AddAs and InsertAs must stay the same, so that an item has one type whichever way it
  // is reached. The table is static, so all objects of the class share it.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Incapacidad", &kvr::xml::MakeNode<TXMLNomina_Incapacidades_Incapacidad>, std::nullopt},
    };
    return registrations;
  }
};

// Holds a year as a number and two amounts as text. Like the other leaves it registers no
// children, since its rule lists none.
class TXMLNomina_OtrosPagos_OtroPago_CompensacionSaldosAFavor : public kvr::xml::TXMLNode {
 public:
  TXMLNomina_OtrosPagos_OtroPago_CompensacionSaldosAFavor(const IXMLDocument& doc,
                                                          pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string SaldoAFavor() { return GetAttributeText("SaldoAFavor"); }
  void SetSaldoAFavor(const std::string& v) { SetAttribute("SaldoAFavor", v); }
  // The attribute is spelled Año, and that literal must stay as it is: with a plain n the lookup
  // would miss the attribute and the read would fail. The value is narrowed from int to 16 bits, a
  // range of -32768 to 32767, which a year such as 2017 fits.
  std::int16_t Ano() { return static_cast<std::int16_t>(GetIntegerAttribute("Año")); }
  void SetAno(std::int16_t v) { SetIntegerAttribute("Año", v); }
  std::string RemanenteSalFav() { return GetAttributeText("RemanenteSalFav"); }
  void SetRemanenteSalFav(const std::string& v) { SetAttribute("RemanenteSalFav", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"SaldoAFavor", "Año", "RemanenteSalFav"};
    return names;
  }
};

// A leaf with a single attribute, which the stylesheet rules treat as required: once this element
// exists, SubsidioCausado has its field in the original string.
class TXMLNomina_OtrosPagos_OtroPago_SubsidioAlEmpleo : public kvr::xml::TXMLNode {
 public:
  TXMLNomina_OtrosPagos_OtroPago_SubsidioAlEmpleo(const IXMLDocument& doc,
                                                  pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string SubsidioCausado() { return GetAttributeText("SubsidioCausado"); }
  void SetSubsidioCausado(const std::string& v) { SetAttribute("SubsidioCausado", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"SubsidioCausado"};
    return names;
  }
};

// Joins plain attributes with two optional child elements, reached through accessors that create
// them when absent. Use those accessors when filling in a payment or when the child is known to
// exist.
class TXMLNomina_OtrosPagos_OtroPago : public kvr::xml::TXMLNode {
 public:
  TXMLNomina_OtrosPagos_OtroPago(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  // Kept as text, so a code such as 002 is read and written with its zeros.
  std::string TipoOtroPago() { return GetAttributeText("TipoOtroPago"); }
  void SetTipoOtroPago(const std::string& v) { SetAttribute("TipoOtroPago", v); }
  std::string Clave() { return GetAttributeText("Clave"); }
  void SetClave(const std::string& v) { SetAttribute("Clave", v); }
  std::string Concepto() { return GetAttributeText("Concepto"); }
  void SetConcepto(const std::string& v) { SetAttribute("Concepto", v); }
  std::string Importe() { return GetAttributeText("Importe"); }
  void SetImporte(const std::string& v) { SetAttribute("Importe", v); }
  // Not a plain read: on a payment without this child, the call adds an empty SubsidioAlEmpleo to
  // the document. The element then counts for CadenaOriginalNomina12, whose rules visit it, so do
  // not call this just to see if it is there.
  IXMLNomina_OtrosPagos_OtroPago_SubsidioAlEmpleo SubsidioAlEmpleo() {
    return ChildElement<TXMLNomina_OtrosPagos_OtroPago_SubsidioAlEmpleo>("SubsidioAlEmpleo");
  }
  // The same holds here, and the effect is larger: the rule for this element lists three required
  // fields, SaldoAFavor, Año and RemanenteSalFav.
  IXMLNomina_OtrosPagos_OtroPago_CompensacionSaldosAFavor CompensacionSaldosAFavor() {
    return ChildElement<TXMLNomina_OtrosPagos_OtroPago_CompensacionSaldosAFavor>(
        "CompensacionSaldosAFavor");
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"TipoOtroPago", "Clave", "Concepto",
                                                     "Importe"};
    return names;
  }
  // The names must be those passed to ChildElement above; each one selects the class that wraps
  // the child.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"SubsidioAlEmpleo", &kvr::xml::MakeNode<TXMLNomina_OtrosPagos_OtroPago_SubsidioAlEmpleo>,
         std::nullopt},
        {"CompensacionSaldosAFavor",
         &kvr::xml::MakeNode<TXMLNomina_OtrosPagos_OtroPago_CompensacionSaldosAFavor>,
         std::nullopt},
    };
    return registrations;
  }
};

// Works as TXMLNomina_Incapacidades does: the node holds no attributes, and each direct OtroPago
// child is an item, which may have nested children of its own.
class TXMLNomina_OtrosPagos : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLNomina_OtrosPagos(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "nomina12:OtroPago") {}
  IXMLNomina_OtrosPagos_OtroPago OtroPago(int index) const {
    return ItemAs<TXMLNomina_OtrosPagos_OtroPago>(index);
  }

  // Add the payment first and then call its child accessors, because SubsidioAlEmpleo and
  // CompensacionSaldosAFavor belong to the item and not to this list.
  IXMLNomina_OtrosPagos_OtroPago Add() { return AddAs<TXMLNomina_OtrosPagos_OtroPago>(); }
  IXMLNomina_OtrosPagos_OtroPago Insert(int index) {
    return InsertAs<TXMLNomina_OtrosPagos_OtroPago>(index);
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
  // Only the direct child is registered; the item's class registers what lies beneath it, so each
  // level of the tree knows just the next one.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"OtroPago", &kvr::xml::MakeNode<TXMLNomina_OtrosPagos_OtroPago>, std::nullopt},
    };
    return registrations;
  }
};

// An item with one amount, Importe, where a Percepcion splits its amount into ImporteGravado and
// ImporteExento.
class TXMLNomina_Deducciones_Deduccion : public kvr::xml::TXMLNode {
 public:
  TXMLNomina_Deducciones_Deduccion(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string TipoDeduccion() { return GetAttributeText("TipoDeduccion"); }
  void SetTipoDeduccion(const std::string& v) { SetAttribute("TipoDeduccion", v); }
  std::string Clave() { return GetAttributeText("Clave"); }
  void SetClave(const std::string& v) { SetAttribute("Clave", v); }
  std::string Concepto() { return GetAttributeText("Concepto"); }
  void SetConcepto(const std::string& v) { SetAttribute("Concepto", v); }
  // Changing an amount does not touch the totals on the parent: a caller that edits Importe must
  // also bring TotalOtrasDeducciones or TotalImpuestosRetenidos, and the root's TotalDeducciones,
  // up to date.
  std::string Importe() { return GetAttributeText("Importe"); }
  void SetImporte(const std::string& v) { SetAttribute("Importe", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"TipoDeduccion", "Clave", "Concepto",
                                                     "Importe"};
    return names;
  }
};

// Both a record with two totals and the list of its Deduccion children, so Count() and the totals
// are read from the same object. The totals are stored attributes, not sums computed from the
// items.
class TXMLNomina_Deducciones : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLNomina_Deducciones(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "nomina12:Deduccion") {}
  // Optional in the stylesheet rules, so an empty string here can simply mean that the total was
  // not given.
  std::string TotalOtrasDeducciones() { return GetAttributeText("TotalOtrasDeducciones"); }
  void SetTotalOtrasDeducciones(const std::string& v) { SetAttribute("TotalOtrasDeducciones", v); }
  std::string TotalImpuestosRetenidos() { return GetAttributeText("TotalImpuestosRetenidos"); }
  void SetTotalImpuestosRetenidos(const std::string& v) {
    SetAttribute("TotalImpuestosRetenidos", v);
  }
  IXMLNomina_Deducciones_Deduccion Deduccion(int index) const {
    return ItemAs<TXMLNomina_Deducciones_Deduccion>(index);
  }

  IXMLNomina_Deducciones_Deduccion Add() { return AddAs<TXMLNomina_Deducciones_Deduccion>(); }
  IXMLNomina_Deducciones_Deduccion Insert(int index) {
    return InsertAs<TXMLNomina_Deducciones_Deduccion>(index);
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"TotalOtrasDeducciones",
                                                     "TotalImpuestosRetenidos"};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Deduccion", &kvr::xml::MakeNode<TXMLNomina_Deducciones_Deduccion>, std::nullopt},
    };
    return registrations;
  }
};

// A single child of Percepciones, created on first access. It mixes an integer count of years with
// amounts kept as text, so on a newly created element the amounts read as empty while
// NumAnosServicio() throws.
class TXMLNomina_Percepciones_SeparacionIndemnizacion : public kvr::xml::TXMLNode {
 public:
  TXMLNomina_Percepciones_SeparacionIndemnizacion(const IXMLDocument& doc,
                                                  pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string TotalPagado() { return GetAttributeText("TotalPagado"); }
  void SetTotalPagado(const std::string& v) { SetAttribute("TotalPagado", v); }
  // The accessor drops the accent but the attribute keeps it. The three places that spell
  // NumAñosServicio for this class, getter, setter and name list, have to agree byte for byte, and
  // with the rule in CadenaOriginalNomina12.
  int NumAnosServicio() { return GetIntegerAttribute("NumAñosServicio"); }
  void SetNumAnosServicio(int v) { SetIntegerAttribute("NumAñosServicio", v); }
  std::string UltimoSueldoMensOrd() { return GetAttributeText("UltimoSueldoMensOrd"); }
  void SetUltimoSueldoMensOrd(const std::string& v) { SetAttribute("UltimoSueldoMensOrd", v); }
  std::string IngresoAcumulable() { return GetAttributeText("IngresoAcumulable"); }
  void SetIngresoAcumulable(const std::string& v) { SetAttribute("IngresoAcumulable", v); }
  std::string IngresoNoAcumulable() { return GetAttributeText("IngresoNoAcumulable"); }
  void SetIngresoNoAcumulable(const std::string& v) { SetAttribute("IngresoNoAcumulable", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"TotalPagado", "NumAñosServicio",
                                                     "UltimoSueldoMensOrd", "IngresoAcumulable",
                                                     "IngresoNoAcumulable"};
    return names;
  }
};

// Every value is text, so no getter here fails on an absent attribute. The first three are
// optional in the stylesheet rules and the two income fields are required.
class TXMLNomina_Percepciones_JubilacionPensionRetiro : public kvr::xml::TXMLNode {
 public:
  TXMLNomina_Percepciones_JubilacionPensionRetiro(const IXMLDocument& doc,
                                                  pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string TotalUnaExhibicion() { return GetAttributeText("TotalUnaExhibicion"); }
  void SetTotalUnaExhibicion(const std::string& v) { SetAttribute("TotalUnaExhibicion", v); }
  std::string TotalParcialidad() { return GetAttributeText("TotalParcialidad"); }
  void SetTotalParcialidad(const std::string& v) { SetAttribute("TotalParcialidad", v); }
  std::string MontoDiario() { return GetAttributeText("MontoDiario"); }
  void SetMontoDiario(const std::string& v) { SetAttribute("MontoDiario", v); }
  std::string IngresoAcumulable() { return GetAttributeText("IngresoAcumulable"); }
  void SetIngresoAcumulable(const std::string& v) { SetAttribute("IngresoAcumulable", v); }
  std::string IngresoNoAcumulable() { return GetAttributeText("IngresoNoAcumulable"); }
  void SetIngresoNoAcumulable(const std::string& v) { SetAttribute("IngresoNoAcumulable", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"TotalUnaExhibicion", "TotalParcialidad",
                                                     "MontoDiario", "IngresoAcumulable",
                                                     "IngresoNoAcumulable"};
    return names;
  }
};

// The element and one of its attributes share the name HorasExtra. On this class HorasExtra() is
// the attribute's number; on TXMLNomina_Percepciones_Percepcion it is the list of these elements.
class TXMLNomina_Percepciones_Percepcion_HorasExtra : public kvr::xml::TXMLNode {
 public:
  TXMLNomina_Percepciones_Percepcion_HorasExtra(const IXMLDocument& doc,
                                                pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  // Both integer getters of this class throw on a missing attribute, so a new item needs SetDias
  // and SetHorasExtra before it is read.
  int Dias() { return GetIntegerAttribute("Dias"); }
  void SetDias(int v) { SetIntegerAttribute("Dias", v); }
  std::string TipoHoras() { return GetAttributeText("TipoHoras"); }
  void SetTipoHoras(const std::string& v) { SetAttribute("TipoHoras", v); }
  int HorasExtra() { return GetIntegerAttribute("HorasExtra"); }
  void SetHorasExtra(int v) { SetIntegerAttribute("HorasExtra", v); }
  std::string ImportePagado() { return GetAttributeText("ImportePagado"); }
  void SetImportePagado(const std::string& v) { SetAttribute("ImportePagado", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"Dias", "TipoHoras", "HorasExtra",
                                                     "ImportePagado"};
    return names;
  }
};

// A list with no container element: HorasExtra elements stand directly under Percepcion, so this
// object wraps the Percepcion node and picks out the children with that tag. It shares its node
// with the Percepcion object that creates it.
class TXMLNomina_Percepciones_Percepcion_HorasExtraList : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLNomina_Percepciones_Percepcion_HorasExtraList(const IXMLDocument& doc,
                                                    pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "HorasExtra") {}
  IXMLNomina_Percepciones_Percepcion_HorasExtra Items(int index) const {
    return ItemAs<TXMLNomina_Percepciones_Percepcion_HorasExtra>(index);
  }

  IXMLNomina_Percepciones_Percepcion_HorasExtra Add() {
    return AddAs<TXMLNomina_Percepciones_Percepcion_HorasExtra>();
  }
  IXMLNomina_Percepciones_Percepcion_HorasExtra Insert(int index) {
    return InsertAs<TXMLNomina_Percepciones_Percepcion_HorasExtra>(index);
  }
  // Empty although the node does have attributes: they belong to
  // TXMLNomina_Percepciones_Percepcion, which names them.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"HorasExtra", &kvr::xml::MakeNode<TXMLNomina_Percepciones_Percepcion_HorasExtra>,
         std::nullopt},
    };
    return registrations;
  }
};

// ValorMercado and PrecioAlOtorgarse are both required by the stylesheet rules once the element
// exists, so fill in both after the accessor has created it.
class TXMLNomina_Percepciones_Percepcion_AccionesOTitulos : public kvr::xml::TXMLNode {
 public:
  TXMLNomina_Percepciones_Percepcion_AccionesOTitulos(const IXMLDocument& doc,
                                                      pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string ValorMercado() { return GetAttributeText("ValorMercado"); }
  void SetValorMercado(const std::string& v) { SetAttribute("ValorMercado", v); }
  std::string PrecioAlOtorgarse() { return GetAttributeText("PrecioAlOtorgarse"); }
  void SetPrecioAlOtorgarse(const std::string& v) { SetAttribute("PrecioAlOtorgarse", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"ValorMercado", "PrecioAlOtorgarse"};
    return names;
  }
};

// Two kinds of children are handled in two ways: AccionesOTitulos occurs once and is found or
// created on request, while HorasExtra repeats and is served by a list object made in the
// constructor.
class TXMLNomina_Percepciones_Percepcion : public kvr::xml::TXMLNode {
 public:
  // The list gets the same document and node as the base, so items added through it are children
  // of this element and the two objects need no syncing.
  TXMLNomina_Percepciones_Percepcion(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node),
        FHorasExtra(
            std::make_shared<TXMLNomina_Percepciones_Percepcion_HorasExtraList>(doc, node)) {}
  std::string TipoPercepcion() { return GetAttributeText("TipoPercepcion"); }
  void SetTipoPercepcion(const std::string& v) { SetAttribute("TipoPercepcion", v); }
  std::string Clave() { return GetAttributeText("Clave"); }
  void SetClave(const std::string& v) { SetAttribute("Clave", v); }
  std::string Concepto() { return GetAttributeText("Concepto"); }
  void SetConcepto(const std::string& v) { SetAttribute("Concepto", v); }
  std::string ImporteGravado() { return GetAttributeText("ImporteGravado"); }
  void SetImporteGravado(const std::string& v) { SetAttribute("ImporteGravado", v); }
  std::string ImporteExento() { return GetAttributeText("ImporteExento"); }
  void SetImporteExento(const std::string& v) { SetAttribute("ImporteExento", v); }
  IXMLNomina_Percepciones_Percepcion_AccionesOTitulos AccionesOTitulos() {
    return ChildElement<TXMLNomina_Percepciones_Percepcion_AccionesOTitulos>("AccionesOTitulos");
  }
  // Returns the same list object on each call and, unlike AccionesOTitulos(), does not go through
  // ChildElement. To see whether there are any items, ask the list for Count().
  IXMLNomina_Percepciones_Percepcion_HorasExtraList HorasExtra() const { return FHorasExtra; }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"TipoPercepcion", "Clave", "Concepto",
                                                     "ImporteGravado", "ImporteExento"};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"AccionesOTitulos",
         &kvr::xml::MakeNode<TXMLNomina_Percepciones_Percepcion_AccionesOTitulos>, std::nullopt},
        {"HorasExtra", &kvr::xml::MakeNode<TXMLNomina_Percepciones_Percepcion_HorasExtra>,
         std::nullopt},
    };
    return registrations;
  }

 private:
  // Shared with callers, so the list can outlive this object. It was given the document and the
  // node, not this object, so there is no ownership cycle.
  IXMLNomina_Percepciones_Percepcion_HorasExtraList FHorasExtra;
};

// Applies the shared-node arrangement of the HorasExtra list one level up: it wraps the
// Percepciones node, whose children also include JubilacionPensionRetiro and
// SeparacionIndemnizacion, and lists those tagged Percepcion.
class TXMLNomina_Percepciones_PercepcionList : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLNomina_Percepciones_PercepcionList(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "Percepcion") {}
  IXMLNomina_Percepciones_Percepcion Items(int index) const {
    return ItemAs<TXMLNomina_Percepciones_Percepcion>(index);
  }

  IXMLNomina_Percepciones_Percepcion Add() { return AddAs<TXMLNomina_Percepciones_Percepcion>(); }
  IXMLNomina_Percepciones_Percepcion Insert(int index) {
    return InsertAs<TXMLNomina_Percepciones_Percepcion>(index);
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Percepcion", &kvr::xml::MakeNode<TXMLNomina_Percepciones_Percepcion>, std::nullopt},
    };
    return registrations;
  }
};

// Gathers five totals, two single children and the repeated Percepcion items of one element.
// Adding an item does not change the totals, which are ordinary attributes to be set by the
// caller.
class TXMLNomina_Percepciones : public kvr::xml::TXMLNode {
 public:
  // The list is built with the element itself and not with a child, since the items have no
  // wrapper element of their own.
  TXMLNomina_Percepciones(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node),
        FPercepcion(std::make_shared<TXMLNomina_Percepciones_PercepcionList>(doc, node)) {}
  std::string TotalSueldos() { return GetAttributeText("TotalSueldos"); }
  void SetTotalSueldos(const std::string& v) { SetAttribute("TotalSueldos", v); }
  std::string TotalSeparacionIndemnizacion() {
    return GetAttributeText("TotalSeparacionIndemnizacion");
  }
  void SetTotalSeparacionIndemnizacion(const std::string& v) {
    SetAttribute("TotalSeparacionIndemnizacion", v);
  }
  std::string TotalJubilacionPensionRetiro() {
    return GetAttributeText("TotalJubilacionPensionRetiro");
  }
  void SetTotalJubilacionPensionRetiro(const std::string& v) {
    SetAttribute("TotalJubilacionPensionRetiro", v);
  }
  // TotalGravado and TotalExento are required by the stylesheet rules, while the three totals
  // before them are optional.
  std::string TotalGravado() { return GetAttributeText("TotalGravado"); }
  void SetTotalGravado(const std::string& v) { SetAttribute("TotalGravado", v); }
  std::string TotalExento() { return GetAttributeText("TotalExento"); }
  void SetTotalExento(const std::string& v) { SetAttribute("TotalExento", v); }
  // Creates the child when absent, so a payroll that is only being inspected should be copied
  // first, as the Nomina11 test does before it reads groups.
  IXMLNomina_Percepciones_JubilacionPensionRetiro JubilacionPensionRetiro() {
    return ChildElement<TXMLNomina_Percepciones_JubilacionPensionRetiro>("JubilacionPensionRetiro");
  }
  IXMLNomina_Percepciones_SeparacionIndemnizacion SeparacionIndemnizacion() {
    return ChildElement<TXMLNomina_Percepciones_SeparacionIndemnizacion>("SeparacionIndemnizacion");
  }
  // No index here: the list is returned, and its Items(index) gives one entry. The containers that
  // are lists themselves, such as TXMLNomina_Deducciones, take the index directly.
  IXMLNomina_Percepciones_PercepcionList Percepcion() const { return FPercepcion; }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"TotalSueldos", "TotalSeparacionIndemnizacion",
                                                     "TotalJubilacionPensionRetiro", "TotalGravado",
                                                     "TotalExento"};
    return names;
  }
  // The order of these entries differs from the stylesheet rule, where Percepcion comes first; the
  // original string follows the rule and not this table.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"JubilacionPensionRetiro",
         &kvr::xml::MakeNode<TXMLNomina_Percepciones_JubilacionPensionRetiro>, std::nullopt},
        {"SeparacionIndemnizacion",
         &kvr::xml::MakeNode<TXMLNomina_Percepciones_SeparacionIndemnizacion>, std::nullopt},
        {"Percepcion", &kvr::xml::MakeNode<TXMLNomina_Percepciones_Percepcion>, std::nullopt},
    };
    return registrations;
  }

 private:
  IXMLNomina_Percepciones_PercepcionList FPercepcion;
};

class TXMLNomina_Receptor_SubContratacion : public kvr::xml::TXMLNode {
 public:
  TXMLNomina_Receptor_SubContratacion(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string RfcLabora() { return GetAttributeText("RfcLabora"); }
  void SetRfcLabora(const std::string& v) { SetAttribute("RfcLabora", v); }
  std::string PorcentajeTiempo() { return GetAttributeText("PorcentajeTiempo"); }
  void SetPorcentajeTiempo(const std::string& v) { SetAttribute("PorcentajeTiempo", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"RfcLabora", "PorcentajeTiempo"};
    return names;
  }
};

// A record and a list at the same time: the attributes describe the employee, and the collection
// part holds the SubContratacion children. Count(), Add() and Insert() on this class therefore
// concern SubContratacion only.
class TXMLNomina_Receptor : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLNomina_Receptor(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "nomina12:SubContratacion") {}
  std::string Curp() { return GetAttributeText("Curp"); }
  void SetCurp(const std::string& v) { SetAttribute("Curp", v); }
  std::string NumSeguridadSocial() { return GetAttributeText("NumSeguridadSocial"); }
  void SetNumSeguridadSocial(const std::string& v) { SetAttribute("NumSeguridadSocial", v); }
  std::string FechaInicioRelLaboral() { return GetAttributeText("FechaInicioRelLaboral"); }
  void SetFechaInicioRelLaboral(const std::string& v) { SetAttribute("FechaInicioRelLaboral", v); }
  // Read as text under the accented name, so an absent value gives an empty string. Payroll 1.1
  // differs: its test expects Antiguedad() to throw in that case.
  std::string Antiguedad() { return GetAttributeText("Antigüedad"); }
  void SetAntiguedad(const std::string& v) { SetAttribute("Antigüedad", v); }
  std::string TipoContrato() { return GetAttributeText("TipoContrato"); }
  void SetTipoContrato(const std::string& v) { SetAttribute("TipoContrato", v); }
  std::string Sindicalizado() { return GetAttributeText("Sindicalizado"); }
  void SetSindicalizado(const std::string& v) { SetAttribute("Sindicalizado", v); }
  std::string TipoJornada() { return GetAttributeText("TipoJornada"); }
  void SetTipoJornada(const std::string& v) { SetAttribute("TipoJornada", v); }
  // Text here, where the payroll 1.1 binding returns a number: 02 stays 02 instead of becoming 2.
  std::string TipoRegimen() { return GetAttributeText("TipoRegimen"); }
  void SetTipoRegimen(const std::string& v) { SetAttribute("TipoRegimen", v); }
  std::string NumEmpleado() { return GetAttributeText("NumEmpleado"); }
  void SetNumEmpleado(const std::string& v) { SetAttribute("NumEmpleado", v); }
  std::string Departamento() { return GetAttributeText("Departamento"); }
  void SetDepartamento(const std::string& v) { SetAttribute("Departamento", v); }
  std::string Puesto() { return GetAttributeText("Puesto"); }
  void SetPuesto(const std::string& v) { SetAttribute("Puesto", v); }
  std::string RiesgoPuesto() { return GetAttributeText("RiesgoPuesto"); }
  void SetRiesgoPuesto(const std::string& v) { SetAttribute("RiesgoPuesto", v); }
  std::string PeriodicidadPago() { return GetAttributeText("PeriodicidadPago"); }
  void SetPeriodicidadPago(const std::string& v) { SetAttribute("PeriodicidadPago", v); }
  std::string Banco() { return GetAttributeText("Banco"); }
  void SetBanco(const std::string& v) { SetAttribute("Banco", v); }
  // Read as a value: an absent or empty attribute fails.
  std::string CuentaBancaria() {
    // The stylesheet rules mark this attribute optional, so a payroll may well lack it and callers
    // must be ready for the exception. The result is held before it is tested, and is dereferenced
    // only when there is a value. An account with leading zeros is returned with them.
    auto v = GetAttributeValue("CuentaBancaria");
    if (!v) throw kvr::xml::EConvertError("'' is not a valid value for CuentaBancaria");
    return *v;
  }
  void SetCuentaBancaria(const std::string& v) { SetAttribute("CuentaBancaria", v); }
  std::string SalarioBaseCotApor() { return GetAttributeText("SalarioBaseCotApor"); }
  void SetSalarioBaseCotApor(const std::string& v) { SetAttribute("SalarioBaseCotApor", v); }
  std::string SalarioDiarioIntegrado() { return GetAttributeText("SalarioDiarioIntegrado"); }
  void SetSalarioDiarioIntegrado(const std::string& v) {
    SetAttribute("SalarioDiarioIntegrado", v);
  }
  std::string ClaveEntFed() { return GetAttributeText("ClaveEntFed"); }
  void SetClaveEntFed(const std::string& v) { SetAttribute("ClaveEntFed", v); }
  IXMLNomina_Receptor_SubContratacion SubContratacion(int index) const {
    return ItemAs<TXMLNomina_Receptor_SubContratacion>(index);
  }

  IXMLNomina_Receptor_SubContratacion Add() { return AddAs<TXMLNomina_Receptor_SubContratacion>(); }
  IXMLNomina_Receptor_SubContratacion Insert(int index) {
    return InsertAs<TXMLNomina_Receptor_SubContratacion>(index);
  }
  // The eighteen names follow the order of the Receptor rule in CadenaOriginalNomina12, which
  // makes the two easy to compare when an attribute is added.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"Curp",
                                                     "NumSeguridadSocial",
                                                     "FechaInicioRelLaboral",
                                                     "Antigüedad",
                                                     "TipoContrato",
                                                     "Sindicalizado",
                                                     "TipoJornada",
                                                     "TipoRegimen",
                                                     "NumEmpleado",
                                                     "Departamento",
                                                     "Puesto",
                                                     "RiesgoPuesto",
                                                     "PeriodicidadPago",
                                                     "Banco",
                                                     "CuentaBancaria",
                                                     "SalarioBaseCotApor",
                                                     "SalarioDiarioIntegrado",
                                                     "ClaveEntFed"};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"SubContratacion", &kvr::xml::MakeNode<TXMLNomina_Receptor_SubContratacion>, std::nullopt},
    };
    return registrations;
  }
};

class TXMLNomina_Emisor_EntidadSNCF : public kvr::xml::TXMLNode {
 public:
  TXMLNomina_Emisor_EntidadSNCF(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string OrigenRecurso() { return GetAttributeText("OrigenRecurso"); }
  void SetOrigenRecurso(const std::string& v) { SetAttribute("OrigenRecurso", v); }
  std::string MontoRecursoPropio() { return GetAttributeText("MontoRecursoPropio"); }
  void SetMontoRecursoPropio(const std::string& v) { SetAttribute("MontoRecursoPropio", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"OrigenRecurso", "MontoRecursoPropio"};
    return names;
  }
};

// All three attributes are optional in the stylesheet rules, so empty strings from every getter
// are a valid state.
class TXMLNomina_Emisor : public kvr::xml::TXMLNode {
 public:
  TXMLNomina_Emisor(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string Curp() { return GetAttributeText("Curp"); }
  void SetCurp(const std::string& v) { SetAttribute("Curp", v); }
  std::string RegistroPatronal() { return GetAttributeText("RegistroPatronal"); }
  void SetRegistroPatronal(const std::string& v) { SetAttribute("RegistroPatronal", v); }
  std::string RfcPatronOrigen() { return GetAttributeText("RfcPatronOrigen"); }
  void SetRfcPatronOrigen(const std::string& v) { SetAttribute("RfcPatronOrigen", v); }
  // Call this only when the entity is present or is to be added: for an issuer without one it
  // creates the element, and its required OrigenRecurso then has a field in the original string.
  IXMLNomina_Emisor_EntidadSNCF EntidadSNCF() {
    return ChildElement<TXMLNomina_Emisor_EntidadSNCF>("EntidadSNCF");
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"Curp", "RegistroPatronal", "RfcPatronOrigen"};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"EntidadSNCF", &kvr::xml::MakeNode<TXMLNomina_Emisor_EntidadSNCF>, std::nullopt},
    };
    return registrations;
  }
};

// Root of the tree and the entry point for callers: GetNomina12 returns it, and each part is
// reached from it one level at a time. The wrappers it hands out write to the same document, so
// changes made below it show up when the root is passed to CadenaOriginalNomina12.
class TXMLNomina : public kvr::xml::TXMLNode {
 public:
  TXMLNomina(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string Version() { return GetAttributeText("Version"); }
  void SetVersion(const std::string& v) { SetAttribute("Version", v); }
  std::string TipoNomina() { return GetAttributeText("TipoNomina"); }
  void SetTipoNomina(const std::string& v) { SetAttribute("TipoNomina", v); }
  std::string FechaPago() { return GetAttributeText("FechaPago"); }
  void SetFechaPago(const std::string& v) { SetAttribute("FechaPago", v); }
  std::string FechaInicialPago() { return GetAttributeText("FechaInicialPago"); }
  void SetFechaInicialPago(const std::string& v) { SetAttribute("FechaInicialPago", v); }
  std::string FechaFinalPago() { return GetAttributeText("FechaFinalPago"); }
  void SetFechaFinalPago(const std::string& v) { SetAttribute("FechaFinalPago", v); }
  // Text and not an integer, so fractional days such as 15.500 are kept in full.
  std::string NumDiasPagados() { return GetAttributeText("NumDiasPagados"); }
  void SetNumDiasPagados(const std::string& v) { SetAttribute("NumDiasPagados", v); }
  // The three totals are optional and independent of the groups: nothing here adds up
  // Percepciones, Deducciones or OtrosPagos, so the caller sets them after filling in the groups.
  std::string TotalPercepciones() { return GetAttributeText("TotalPercepciones"); }
  void SetTotalPercepciones(const std::string& v) { SetAttribute("TotalPercepciones", v); }
  std::string TotalDeducciones() { return GetAttributeText("TotalDeducciones"); }
  void SetTotalDeducciones(const std::string& v) { SetAttribute("TotalDeducciones", v); }
  std::string TotalOtrosPagos() { return GetAttributeText("TotalOtrosPagos"); }
  void SetTotalOtrosPagos(const std::string& v) { SetAttribute("TotalOtrosPagos", v); }
  // The six group accessors, this one first, all create what they do not find. For a payroll that
  // has no Incapacidades, for example, Incapacidades()->Count() gives 0 but leaves an empty
  // element behind.
  IXMLNomina_Emisor Emisor() { return ChildElement<TXMLNomina_Emisor>("Emisor"); }
  IXMLNomina_Receptor Receptor() { return ChildElement<TXMLNomina_Receptor>("Receptor"); }
  IXMLNomina_Percepciones Percepciones() {
    return ChildElement<TXMLNomina_Percepciones>("Percepciones");
  }
  IXMLNomina_Deducciones Deducciones() {
    return ChildElement<TXMLNomina_Deducciones>("Deducciones");
  }
  IXMLNomina_OtrosPagos OtrosPagos() { return ChildElement<TXMLNomina_OtrosPagos>("OtrosPagos"); }
  IXMLNomina_Incapacidades Incapacidades() {
    return ChildElement<TXMLNomina_Incapacidades>("Incapacidades");
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{
        "Version",           "TipoNomina",       "FechaPago",
        "FechaInicialPago",  "FechaFinalPago",   "NumDiasPagados",
        "TotalPercepciones", "TotalDeducciones", "TotalOtrosPagos"};
    return names;
  }
  // One entry for each group accessor, under the same local name. A new group needs its accessor,
  // its entry here and a place in the Nomina rule of CadenaOriginalNomina12, or the original
  // string would leave it out.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Emisor", &kvr::xml::MakeNode<TXMLNomina_Emisor>, std::nullopt},
        {"Receptor", &kvr::xml::MakeNode<TXMLNomina_Receptor>, std::nullopt},
        {"Percepciones", &kvr::xml::MakeNode<TXMLNomina_Percepciones>, std::nullopt},
        {"Deducciones", &kvr::xml::MakeNode<TXMLNomina_Deducciones>, std::nullopt},
        {"OtrosPagos", &kvr::xml::MakeNode<TXMLNomina_OtrosPagos>, std::nullopt},
        {"Incapacidades", &kvr::xml::MakeNode<TXMLNomina_Incapacidades>, std::nullopt},
    };
    return registrations;
  }
};

// The document element bound as "nomina12:Nomina" (by qualified or local name,
// whatever its namespace); an empty document gets an empty root;
// EIntfCastError for another root.
IXMLNomina GetNomina12(const IXMLDocument& doc);

}  // namespace kvr::cfdi::Nomina12_DataBinding
