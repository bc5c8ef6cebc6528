// Binding of the fuel account statement 1.0 (EstadoDeCuentaCombustible
// under any prefix); every value lives in the document.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi::ecc10_DataBinding {

using kvr::xml::IXMLDocument;

// The classes are declared first because each shared_ptr alias, and the parent signatures that use
// it, must name a class before its body appears. The definitions then run from the innermost
// element outwards, so a child class is complete by the time its parent's inline bodies use it.
class TXMLEstadoDeCuentaCombustible;
using IXMLEstadoDeCuentaCombustible = std::shared_ptr<TXMLEstadoDeCuentaCombustible>;
class TXMLEstadoDeCuentaCombustible_Conceptos;
using IXMLEstadoDeCuentaCombustible_Conceptos =
    std::shared_ptr<TXMLEstadoDeCuentaCombustible_Conceptos>;
class TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible;
using IXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible =
    std::shared_ptr<TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible>;
class TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados;
using IXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados =
    std::shared_ptr<
        TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados>;
class TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados_Traslado;
using IXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados_Traslado =
    std::shared_ptr<
        TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados_Traslado>;

// One transfer of a concept, and the leaf of the tree: it overrides no child table. Its values
// pass through as text with no parsing or range check here, so Settasa("16.00") hands on exactly
// those characters and number formatting is up to the caller.
class TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados_Traslado
    : public kvr::xml::TXMLNode {
 public:
  // The raw pointer refers to storage owned by a pugixml document, so it is valid only while that
  // document and the node in it exist.
  TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados_Traslado(
      const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  // Getters return a string by value, so a result the caller keeps does not change when the
  // attribute is set later.
  std::string impuesto() { return GetAttributeText("impuesto"); }
  void Setimpuesto(const std::string& v) { SetAttribute("impuesto", v); }
  std::string tasa() { return GetAttributeText("tasa"); }
  void Settasa(const std::string& v) { SetAttribute("tasa", v); }
  std::string importe() { return GetAttributeText("importe"); }
  void Setimporte(const std::string& v) { SetAttribute("importe", v); }
  // The list is built on the first call and shared afterwards. Its views point at string literals,
  // so both the reference and the names stay valid until static objects are destroyed.
  static const std::vector<std::string_view>& AttributeNames() {
    // These spellings repeat the literals in the accessors above and nothing ties the two at
    // compile time, so a renamed attribute has to be changed in the getter, the setter and here.
    static const std::vector<std::string_view> names{"impuesto", "tasa", "importe"};
    return names;
  }
};

// The container between a concept and its transfers. It has no values of its own; the item name
// given to the base constructor is the same one its child table registers.
class TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados
    : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados(
      const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "Traslado") {}
  // Const, unlike Add and Insert, which change the collection. The typed result comes from the
  // template argument, not from a cast by the caller.
  IXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados_Traslado
  Traslado(int index) const {
    return ItemAs<
        TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados_Traslado>(
        index);
  }

  IXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados_Traslado
  Add() {
    // No tag is passed, only the wrapper type: the item name was already given to the base
    // constructor.
    return AddAs<
        TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados_Traslado>();
  }
  IXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados_Traslado
  Insert(int index) {
    return InsertAs<
        TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados_Traslado>(
        index);
  }
  // Empty because the container declares no attributes, yet still present, so code written against
  // a node class can ask this one like the others.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
  // Pairs a child tag with the factory that makes its typed wrapper. Being virtual, it can be
  // reached through a base reference to the node, whereas AttributeNames is static and needs the
  // class to be known.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Traslado",
         &kvr::xml::MakeNode<
             TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados_Traslado>,
         std::nullopt},
    };
    return registrations;
  }
};

// One fuel purchase: nine attributes on the element itself plus a nested container of transfers.
class TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible
    : public kvr::xml::TXMLNode {
 public:
  TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible(
      const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string identificador() { return GetAttributeText("identificador"); }
  void Setidentificador(const std::string& v) { SetAttribute("identificador", v); }
  std::string fecha() { return GetAttributeText("fecha"); }
  void Setfecha(const std::string& v) { SetAttribute("fecha", v); }
  std::string rfc() { return GetAttributeText("rfc"); }
  void Setrfc(const std::string& v) { SetAttribute("rfc", v); }
  std::string claveEstacion() { return GetAttributeText("claveEstacion"); }
  void SetclaveEstacion(const std::string& v) { SetAttribute("claveEstacion", v); }
  std::string cantidad() { return GetAttributeText("cantidad"); }
  void Setcantidad(const std::string& v) { SetAttribute("cantidad", v); }
  std::string nombreCombustible() { return GetAttributeText("nombreCombustible"); }
  void SetnombreCombustible(const std::string& v) { SetAttribute("nombreCombustible", v); }
  std::string folioOperacion() { return GetAttributeText("folioOperacion"); }
  void SetfolioOperacion(const std::string& v) { SetAttribute("folioOperacion", v); }
  std::string valorUnitario() { return GetAttributeText("valorUnitario"); }
  void SetvalorUnitario(const std::string& v) { SetAttribute("valorUnitario", v); }
  // No setter derives this amount. After Setcantidad("10") and SetvalorUnitario("20") the caller
  // still has to call Setimporte("200"). A transfer has an importe too, but on its own element.
  std::string importe() { return GetAttributeText("importe"); }
  void Setimporte(const std::string& v) { SetAttribute("importe", v); }
  // Looks like a plain getter but is not const: the binding creates absent nodes on read, so
  // asking a concept without transfers for them can alter the document. Work on a copy when the
  // XML must stay as it was.
  IXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados Traslados() {
    return ChildElement<
        TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados>(
        "Traslados");
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{
        "identificador",     "fecha",          "rfc",           "claveEstacion", "cantidad",
        "nombreCombustible", "folioOperacion", "valorUnitario", "importe"};
    return names;
  }
  // Only the direct child is listed. The Traslado items are registered by the container's own
  // table, so each level knows just the one below it.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Traslados",
         &kvr::xml::MakeNode<
             TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible_Traslados>,
         std::nullopt},
    };
    return registrations;
  }
};

// The list of concepts. Its items carry the long tag ConceptoEstadoDeCuentaCombustible, not the
// "Concepto" of a receipt's own list, and the constructor, the accessor and the child table all
// rely on that spelling.
class TXMLEstadoDeCuentaCombustible_Conceptos : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLEstadoDeCuentaCombustible_Conceptos(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "ConceptoEstadoDeCuentaCombustible") {}
  IXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible
  ConceptoEstadoDeCuentaCombustible(int index) const {
    return ItemAs<TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible>(index);
  }

  IXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible Add() {
    return AddAs<TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible>();
  }
  // The position is passed on unchecked here; any range rule is that of InsertAs.
  IXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible Insert(int index) {
    return InsertAs<TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible>(
        index);
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"ConceptoEstadoDeCuentaCombustible",
         &kvr::xml::MakeNode<
             TXMLEstadoDeCuentaCombustible_Conceptos_ConceptoEstadoDeCuentaCombustible>,
         std::nullopt},
    };
    return registrations;
  }
};

// The root, from which the rest is reached step by step: Conceptos(), then a concept by index,
// then its Traslados(), then a transfer by index. Each step returns a shared_ptr to a typed
// wrapper.
class TXMLEstadoDeCuentaCombustible : public kvr::xml::TXMLNode {
 public:
  TXMLEstadoDeCuentaCombustible(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string tipoOperacion() { return GetAttributeText("tipoOperacion"); }
  void SettipoOperacion(const std::string& v) { SetAttribute("tipoOperacion", v); }
  std::string numeroDeCuenta() { return GetAttributeText("numeroDeCuenta"); }
  void SetnumeroDeCuenta(const std::string& v) { SetAttribute("numeroDeCuenta", v); }
  // Stored text, like total: neither is summed from the concepts, so code that adds or changes a
  // concept must set both again itself.
  std::string subTotal() { return GetAttributeText("subTotal"); }
  void SetsubTotal(const std::string& v) { SetAttribute("subTotal", v); }
  std::string total() { return GetAttributeText("total"); }
  void Settotal(const std::string& v) { SetAttribute("total", v); }
  // As with a concept's transfers, calling this on a statement without the element can create it.
  IXMLEstadoDeCuentaCombustible_Conceptos Conceptos() {
    return ChildElement<TXMLEstadoDeCuentaCombustible_Conceptos>("Conceptos");
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"tipoOperacion", "numeroDeCuenta", "subTotal",
                                                     "total"};
    return names;
  }
  // The table is a function-local static, so the returned reference outlives the call and is the
  // same for every statement object.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Conceptos", &kvr::xml::MakeNode<TXMLEstadoDeCuentaCombustible_Conceptos>, std::nullopt},
    };
    return registrations;
  }
};

// The document element bound as "EstadoDeCuentaCombustible" (by qualified or local name,
// whatever its namespace); an empty document gets an empty root;
// EIntfCastError for another root.
IXMLEstadoDeCuentaCombustible GetEstadoDeCuentaCombustible10(const IXMLDocument& doc);

}  // namespace kvr::cfdi::ecc10_DataBinding
