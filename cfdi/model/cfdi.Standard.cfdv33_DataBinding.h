// Binding of the CFDI 3.3 receipt: the root Comprobante with issuer, receiver,
// lines, taxes, related receipts, complements and addenda. Every attribute is
// read and written as the text the document holds.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi::cfdv33_DataBinding {

using kvr::xml::IXMLDocument;
using kvr::xml::IXMLNode;

// The URI carries no minor version. The 3.2 receipts use the same one, so the namespace alone does
// not tell a 3.2 document from a 3.3 one; a caller that cares has to look at the version
// attribute.
inline constexpr std::string_view TargetNamespace = "http://www.sat.gob.mx/cfd/3";

// Declared ahead so that the shared_ptr aliases below can name the classes before they are
// defined. An alias needs no complete type, but the inline bodies further down do, which is why
// the definitions run from the innermost elements out to the root. A new class has to be placed
// above its parent.
class TXMLComprobante;
class TXMLComprobante_CfdiRelacionados;
class TXMLComprobante_CfdiRelacionados_CfdiRelacionado;
class TXMLComprobante_Emisor;
class TXMLComprobante_Receptor;
class TXMLComprobante_Conceptos;
class TXMLComprobante_Conceptos_Concepto;
class TXMLComprobante_Conceptos_Concepto_Impuestos;
class TXMLComprobante_Conceptos_Concepto_Impuestos_Traslados;
class TXMLComprobante_Conceptos_Concepto_Impuestos_Traslados_Traslado;
class TXMLComprobante_Conceptos_Concepto_Impuestos_Retenciones;
class TXMLComprobante_Conceptos_Concepto_Impuestos_Retenciones_Retencion;
class TXMLComprobante_Conceptos_Concepto_InformacionAduanera;
class TXMLComprobante_Conceptos_Concepto_InformacionAduaneraList;
class TXMLComprobante_Conceptos_Concepto_CuentaPredial;
class TXMLComprobante_Conceptos_Concepto_ComplementoConcepto;
class TXMLComprobante_Conceptos_Concepto_Parte;
class TXMLComprobante_Conceptos_Concepto_ParteList;
class TXMLComprobante_Conceptos_Concepto_Parte_InformacionAduanera;
class TXMLComprobante_Impuestos;
class TXMLComprobante_Impuestos_Retenciones;
class TXMLComprobante_Impuestos_Retenciones_Retencion;
class TXMLComprobante_Impuestos_Traslados;
class TXMLComprobante_Impuestos_Traslados_Traslado;
class TXMLComprobante_Complemento;
class TXMLComprobante_Addenda;

using IXMLComprobante = std::shared_ptr<TXMLComprobante>;
using IXMLComprobante_CfdiRelacionados = std::shared_ptr<TXMLComprobante_CfdiRelacionados>;
using IXMLComprobante_CfdiRelacionados_CfdiRelacionado =
    std::shared_ptr<TXMLComprobante_CfdiRelacionados_CfdiRelacionado>;
using IXMLComprobante_Emisor = std::shared_ptr<TXMLComprobante_Emisor>;
using IXMLComprobante_Receptor = std::shared_ptr<TXMLComprobante_Receptor>;
using IXMLComprobante_Conceptos = std::shared_ptr<TXMLComprobante_Conceptos>;
using IXMLComprobante_Conceptos_Concepto = std::shared_ptr<TXMLComprobante_Conceptos_Concepto>;
using IXMLComprobante_Conceptos_Concepto_Impuestos =
    std::shared_ptr<TXMLComprobante_Conceptos_Concepto_Impuestos>;
using IXMLComprobante_Conceptos_Concepto_Impuestos_Traslados =
    std::shared_ptr<TXMLComprobante_Conceptos_Concepto_Impuestos_Traslados>;
using IXMLComprobante_Conceptos_Concepto_Impuestos_Traslados_Traslado =
    std::shared_ptr<TXMLComprobante_Conceptos_Concepto_Impuestos_Traslados_Traslado>;
using IXMLComprobante_Conceptos_Concepto_Impuestos_Retenciones =
    std::shared_ptr<TXMLComprobante_Conceptos_Concepto_Impuestos_Retenciones>;
using IXMLComprobante_Conceptos_Concepto_Impuestos_Retenciones_Retencion =
    std::shared_ptr<TXMLComprobante_Conceptos_Concepto_Impuestos_Retenciones_Retencion>;
using IXMLComprobante_Conceptos_Concepto_InformacionAduanera =
    std::shared_ptr<TXMLComprobante_Conceptos_Concepto_InformacionAduanera>;
using IXMLComprobante_Conceptos_Concepto_InformacionAduaneraList =
    std::shared_ptr<TXMLComprobante_Conceptos_Concepto_InformacionAduaneraList>;
using IXMLComprobante_Conceptos_Concepto_CuentaPredial =
    std::shared_ptr<TXMLComprobante_Conceptos_Concepto_CuentaPredial>;
using IXMLComprobante_Conceptos_Concepto_ComplementoConcepto =
    std::shared_ptr<TXMLComprobante_Conceptos_Concepto_ComplementoConcepto>;
using IXMLComprobante_Conceptos_Concepto_Parte =
    std::shared_ptr<TXMLComprobante_Conceptos_Concepto_Parte>;
using IXMLComprobante_Conceptos_Concepto_ParteList =
    std::shared_ptr<TXMLComprobante_Conceptos_Concepto_ParteList>;
using IXMLComprobante_Conceptos_Concepto_Parte_InformacionAduanera =
    std::shared_ptr<TXMLComprobante_Conceptos_Concepto_Parte_InformacionAduanera>;
using IXMLComprobante_Impuestos = std::shared_ptr<TXMLComprobante_Impuestos>;
using IXMLComprobante_Impuestos_Retenciones =
    std::shared_ptr<TXMLComprobante_Impuestos_Retenciones>;
using IXMLComprobante_Impuestos_Retenciones_Retencion =
    std::shared_ptr<TXMLComprobante_Impuestos_Retenciones_Retencion>;
using IXMLComprobante_Impuestos_Traslados = std::shared_ptr<TXMLComprobante_Impuestos_Traslados>;
using IXMLComprobante_Impuestos_Traslados_Traslado =
    std::shared_ptr<TXMLComprobante_Impuestos_Traslados_Traslado>;
using IXMLComprobante_Complemento = std::shared_ptr<TXMLComprobante_Complemento>;
using IXMLComprobante_Addenda = std::shared_ptr<TXMLComprobante_Addenda>;

// A leaf of the tree: it holds one attribute and adds no child registrations. The other leaf
// classes below follow the same pattern of a forwarding constructor, text accessors and a name
// list.
class TXMLComprobante_CfdiRelacionados_CfdiRelacionado : public kvr::xml::TXMLNode {
 public:
  // The node is a raw pugixml handle whose memory belongs to the document tree, so it is usable
  // only while that tree exists and the element has not been removed from it. The document is
  // passed along with the handle for the base class.
  TXMLComprobante_CfdiRelacionados_CfdiRelacionado(const IXMLDocument& doc,
                                                   pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  // Nothing is cached in this class. Each call asks the base for the attribute again, so a value
  // written through SetUUID or through the untyped SetAttribute is what the next read looks up.
  std::string UUID() { return GetAttributeText("UUID"); }
  void SetUUID(const std::string& v) { SetAttribute("UUID", v); }
  // Static, so the names can be read from the class without a node, and not virtual, so a call
  // through a base pointer cannot reach them. The views point at string literals and the vector is
  // built once, so the returned reference stays valid for the whole run.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"UUID"};
    return names;
  }
};

// Both a record and a list: the relation type is an attribute of the element itself and applies to
// the whole group, while the related receipts are its children. Receipts with different relation
// types therefore cannot share one such element.
class TXMLComprobante_CfdiRelacionados : public kvr::xml::TXMLNodeCollection {
 public:
  // The item name given to the base selects which children belong to the list. It has to be
  // spelled exactly like the tag in ChildRegistrations below, since XML names are case-sensitive.
  TXMLComprobante_CfdiRelacionados(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "CfdiRelacionado") {}
  std::string TipoRelacion() { return GetAttributeText("TipoRelacion"); }
  void SetTipoRelacion(const std::string& v) { SetAttribute("TipoRelacion", v); }
  // The class named here is the same one that MakeNode is given for this tag in
  // ChildRegistrations. Change both together, or the node that is built and the type that is asked
  // for no longer agree.
  IXMLComprobante_CfdiRelacionados_CfdiRelacionado CfdiRelacionado(int index) const {
    return ItemAs<TXMLComprobante_CfdiRelacionados_CfdiRelacionado>(index);
  }
  // Returns the new item already typed, so that the caller can fill it in; no UUID is set here.
  IXMLComprobante_CfdiRelacionados_CfdiRelacionado Add() {
    return AddAs<TXMLComprobante_CfdiRelacionados_CfdiRelacionado>();
  }
  // For callers to whom the position matters; the index is passed on unchecked, so its limits are
  // those of InsertAs.
  IXMLComprobante_CfdiRelacionados_CfdiRelacionado Insert(int index) {
    return InsertAs<TXMLComprobante_CfdiRelacionados_CfdiRelacionado>(index);
  }
  // Lists the element's own attribute only. UUID belongs to the items and is reported by their
  // class.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"TipoRelacion"};
    return names;
  }
  // Virtual, unlike AttributeNames, so code that holds only a base reference still gets the table
  // of this class. Each entry pairs a child tag with the function that builds its typed node.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    // Taking the address of MakeNode for a class makes the compiler generate code that constructs
    // it, so the class must be fully defined by then. The optional last field is left unset in
    // every table of this binding.
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"CfdiRelacionado", &kvr::xml::MakeNode<TXMLComprobante_CfdiRelacionados_CfdiRelacionado>,
         std::nullopt},
    };
    return registrations;
  }
};

// The tax regime is a plain attribute here. In the 2.2 and 3.2 binding RegimenFiscal is a list of
// child elements, each with a Regimen attribute, so code moved from there has one text to read
// instead of items to loop over.
class TXMLComprobante_Emisor : public kvr::xml::TXMLNode {
 public:
  TXMLComprobante_Emisor(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string Rfc() { return GetAttributeText("Rfc"); }
  std::string Nombre() { return GetAttributeText("Nombre"); }
  std::string RegimenFiscal() { return GetAttributeText("RegimenFiscal"); }
  void SetRfc(const std::string& v) { SetAttribute("Rfc", v); }
  void SetNombre(const std::string& v) { SetAttribute("Nombre", v); }
  // Replaces the one regime the issuer can hold; there is no Add as in the 2.2 and 3.2 binding.
  void SetRegimenFiscal(const std::string& v) { SetAttribute("RegimenFiscal", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"Rfc", "Nombre", "RegimenFiscal"};
    return names;
  }
};

// Has attributes only. The Domicilio child that the 2.2 and 3.2 receiver offers has no counterpart
// here, so an address cannot be reached through this class.
class TXMLComprobante_Receptor : public kvr::xml::TXMLNode {
 public:
  TXMLComprobante_Receptor(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string Rfc() { return GetAttributeText("Rfc"); }
  std::string Nombre() { return GetAttributeText("Nombre"); }
  std::string ResidenciaFiscal() { return GetAttributeText("ResidenciaFiscal"); }
  std::string NumRegIdTrib() { return GetAttributeText("NumRegIdTrib"); }
  std::string UsoCFDI() { return GetAttributeText("UsoCFDI"); }
  void SetRfc(const std::string& v) { SetAttribute("Rfc", v); }
  void SetNombre(const std::string& v) { SetAttribute("Nombre", v); }
  void SetResidenciaFiscal(const std::string& v) { SetAttribute("ResidenciaFiscal", v); }
  void SetNumRegIdTrib(const std::string& v) { SetAttribute("NumRegIdTrib", v); }
  void SetUsoCFDI(const std::string& v) { SetAttribute("UsoCFDI", v); }
  // The names stand in the same order as the getters above. A new attribute needs a getter, a
  // setter and an entry here, as nothing ties the three together at compile time.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"Rfc", "Nombre", "ResidenciaFiscal",
                                                     "NumRegIdTrib", "UsoCFDI"};
    return names;
  }
};

// One transferred tax on a single line. It differs from the Traslado in the receipt's totals by
// its Base attribute, so the two classes are not interchangeable, and their shared pointers do not
// convert into each other.
class TXMLComprobante_Conceptos_Concepto_Impuestos_Traslados_Traslado : public kvr::xml::TXMLNode {
 public:
  TXMLComprobante_Conceptos_Concepto_Impuestos_Traslados_Traslado(const IXMLDocument& doc,
                                                                  pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string Base() { return GetAttributeText("Base"); }
  std::string Impuesto() { return GetAttributeText("Impuesto"); }
  std::string TipoFactor() { return GetAttributeText("TipoFactor"); }
  std::string TasaOCuota() { return GetAttributeText("TasaOCuota"); }
  std::string Importe() { return GetAttributeText("Importe"); }
  void SetBase(const std::string& v) { SetAttribute("Base", v); }
  void SetImpuesto(const std::string& v) { SetAttribute("Impuesto", v); }
  void SetTipoFactor(const std::string& v) { SetAttribute("TipoFactor", v); }
  void SetTasaOCuota(const std::string& v) { SetAttribute("TasaOCuota", v); }
  // The amount is not worked out from the other attributes. With a Base of 1000.00 and a
  // TasaOCuota of 0.160000, the caller has to compute 160.00 and write it here, and has to write
  // it again if SetBase is called later with another value.
  void SetImporte(const std::string& v) { SetAttribute("Importe", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"Base", "Impuesto", "TipoFactor", "TasaOCuota",
                                                     "Importe"};
    return names;
  }
};

// A pure container: the element has no attributes of its own, and everything it holds is in its
// Traslado items.
class TXMLComprobante_Conceptos_Concepto_Impuestos_Traslados : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLComprobante_Conceptos_Concepto_Impuestos_Traslados(const IXMLDocument& doc,
                                                         pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "Traslado") {}
  // Const because it only looks an item up; Add and Insert are not, as they change the tree.
  IXMLComprobante_Conceptos_Concepto_Impuestos_Traslados_Traslado Traslado(int index) const {
    return ItemAs<TXMLComprobante_Conceptos_Concepto_Impuestos_Traslados_Traslado>(index);
  }
  IXMLComprobante_Conceptos_Concepto_Impuestos_Traslados_Traslado Add() {
    return AddAs<TXMLComprobante_Conceptos_Concepto_Impuestos_Traslados_Traslado>();
  }
  IXMLComprobante_Conceptos_Concepto_Impuestos_Traslados_Traslado Insert(int index) {
    return InsertAs<TXMLComprobante_Conceptos_Concepto_Impuestos_Traslados_Traslado>(index);
  }
  // The list is empty but the function is still there, so a template that asks a binding class for
  // its attribute names also compiles for this one.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Traslado",
         &kvr::xml::MakeNode<TXMLComprobante_Conceptos_Concepto_Impuestos_Traslados_Traslado>,
         std::nullopt},
    };
    return registrations;
  }
};

// Has the same five attributes as the line's Traslado but is a type of its own, so the compiler
// rejects a withheld tax where a transferred one is expected.
class TXMLComprobante_Conceptos_Concepto_Impuestos_Retenciones_Retencion
    : public kvr::xml::TXMLNode {
 public:
  TXMLComprobante_Conceptos_Concepto_Impuestos_Retenciones_Retencion(const IXMLDocument& doc,
                                                                     pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string Base() { return GetAttributeText("Base"); }
  std::string Impuesto() { return GetAttributeText("Impuesto"); }
  std::string TipoFactor() { return GetAttributeText("TipoFactor"); }
  std::string TasaOCuota() { return GetAttributeText("TasaOCuota"); }
  std::string Importe() { return GetAttributeText("Importe"); }
  void SetBase(const std::string& v) { SetAttribute("Base", v); }
  void SetImpuesto(const std::string& v) { SetAttribute("Impuesto", v); }
  void SetTipoFactor(const std::string& v) { SetAttribute("TipoFactor", v); }
  void SetTasaOCuota(const std::string& v) { SetAttribute("TasaOCuota", v); }
  // As with the transferred tax, the amount is stored as given and does not follow later changes
  // to Base or TasaOCuota.
  void SetImporte(const std::string& v) { SetAttribute("Importe", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"Base", "Impuesto", "TipoFactor", "TasaOCuota",
                                                     "Importe"};
    return names;
  }
};

// Mirrors the Traslados container with the item tag Retencion. The tag stands twice, in the
// constructor and in the registrations, and both have to change together.
class TXMLComprobante_Conceptos_Concepto_Impuestos_Retenciones
    : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLComprobante_Conceptos_Concepto_Impuestos_Retenciones(const IXMLDocument& doc,
                                                           pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "Retencion") {}
  IXMLComprobante_Conceptos_Concepto_Impuestos_Retenciones_Retencion Retencion(int index) const {
    return ItemAs<TXMLComprobante_Conceptos_Concepto_Impuestos_Retenciones_Retencion>(index);
  }
  IXMLComprobante_Conceptos_Concepto_Impuestos_Retenciones_Retencion Add() {
    return AddAs<TXMLComprobante_Conceptos_Concepto_Impuestos_Retenciones_Retencion>();
  }
  IXMLComprobante_Conceptos_Concepto_Impuestos_Retenciones_Retencion Insert(int index) {
    return InsertAs<TXMLComprobante_Conceptos_Concepto_Impuestos_Retenciones_Retencion>(index);
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Retencion",
         &kvr::xml::MakeNode<TXMLComprobante_Conceptos_Concepto_Impuestos_Retenciones_Retencion>,
         std::nullopt},
    };
    return registrations;
  }
};

// The tax block of one line. It is a plain node and not a collection, because its two children are
// different containers that are fetched by name and not by index. It carries no totals; those
// exist only in the receipt's own Impuestos.
class TXMLComprobante_Conceptos_Concepto_Impuestos : public kvr::xml::TXMLNode {
 public:
  TXMLComprobante_Conceptos_Concepto_Impuestos(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  // The tag passed to ChildElement must match the one registered below for the same class. The
  // result is not kept in a member, so each call goes through the lookup again.
  IXMLComprobante_Conceptos_Concepto_Impuestos_Traslados Traslados() {
    return ChildElement<TXMLComprobante_Conceptos_Concepto_Impuestos_Traslados>("Traslados");
  }
  IXMLComprobante_Conceptos_Concepto_Impuestos_Retenciones Retenciones() {
    return ChildElement<TXMLComprobante_Conceptos_Concepto_Impuestos_Retenciones>("Retenciones");
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
  // Traslados comes before Retenciones here, while the receipt's own Impuestos registers them the
  // other way round. Keep that difference in mind when copying code between the two.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Traslados", &kvr::xml::MakeNode<TXMLComprobante_Conceptos_Concepto_Impuestos_Traslados>,
         std::nullopt},
        {"Retenciones",
         &kvr::xml::MakeNode<TXMLComprobante_Conceptos_Concepto_Impuestos_Retenciones>,
         std::nullopt},
    };
    return registrations;
  }
};

// A line has a single CuentaPredial, fetched through ChildElement, unlike InformacionAduanera and
// Parte, which are exposed as lists.
class TXMLComprobante_Conceptos_Concepto_CuentaPredial : public kvr::xml::TXMLNode {
 public:
  TXMLComprobante_Conceptos_Concepto_CuentaPredial(const IXMLDocument& doc,
                                                   pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string Numero() { return GetAttributeText("Numero"); }
  void SetNumero(const std::string& v) { SetAttribute("Numero", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"Numero"};
    return names;
  }
};

// Any content, walked through the child nodes.
class TXMLComprobante_Conceptos_Concepto_ComplementoConcepto : public kvr::xml::TXMLNode {
 public:
  TXMLComprobante_Conceptos_Concepto_ComplementoConcepto(const IXMLDocument& doc,
                                                         pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  // Empty means that the binding gives no typed access to attributes here; it does not restrict
  // what the element may contain.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
};

// The item type of the line's customs list. The list itself is the separate class below, because
// the items sit directly under Concepto with no container element around them.
class TXMLComprobante_Conceptos_Concepto_InformacionAduanera : public kvr::xml::TXMLNode {
 public:
  TXMLComprobante_Conceptos_Concepto_InformacionAduanera(const IXMLDocument& doc,
                                                         pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string NumeroPedimento() { return GetAttributeText("NumeroPedimento"); }
  void SetNumeroPedimento(const std::string& v) { SetAttribute("NumeroPedimento", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"NumeroPedimento"};
    return names;
  }
};

// A view over part of a Concepto. It is bound to the node of the Concepto itself and picks out the
// InformacionAduanera children, so there is no element in the document that corresponds to this
// class.
class TXMLComprobante_Conceptos_Concepto_InformacionAduaneraList
    : public kvr::xml::TXMLNodeCollection {
 public:
  // The node expected here is the Concepto, not an InformacionAduanera. Given an item's node, the
  // list would look for items one level too deep.
  TXMLComprobante_Conceptos_Concepto_InformacionAduaneraList(const IXMLDocument& doc,
                                                             pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "InformacionAduanera") {}
  // The new element becomes a child of the Concepto, next to its Parte and Impuestos children,
  // since that is the node the list stands on.
  IXMLComprobante_Conceptos_Concepto_InformacionAduanera Add() {
    return AddAs<TXMLComprobante_Conceptos_Concepto_InformacionAduanera>();
  }
  IXMLComprobante_Conceptos_Concepto_InformacionAduanera Insert(int index) {
    return InsertAs<TXMLComprobante_Conceptos_Concepto_InformacionAduanera>(index);
  }
  // Called Items because the line already uses the tag name InformacionAduanera for the accessor
  // that returns this list.
  IXMLComprobante_Conceptos_Concepto_InformacionAduanera Items(int index) const {
    return ItemAs<TXMLComprobante_Conceptos_Concepto_InformacionAduanera>(index);
  }
  // Empty even though the underlying node does have attributes: they belong to the Concepto, whose
  // class reports them.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
};

// Has the same single attribute as the line's customs entry but belongs to a Parte. The separate
// type keeps the entries of a part from being mixed up with those of the line.
class TXMLComprobante_Conceptos_Concepto_Parte_InformacionAduanera : public kvr::xml::TXMLNode {
 public:
  TXMLComprobante_Conceptos_Concepto_Parte_InformacionAduanera(const IXMLDocument& doc,
                                                               pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string NumeroPedimento() { return GetAttributeText("NumeroPedimento"); }
  void SetNumeroPedimento(const std::string& v) { SetAttribute("NumeroPedimento", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"NumeroPedimento"};
    return names;
  }
};

// A part of a line, and at the same time the collection of its own customs entries. The item count
// and indexes inherited from the base therefore refer to InformacionAduanera children, not to
// parts; the parts of a line are counted by the ParteList class below.
class TXMLComprobante_Conceptos_Concepto_Parte : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLComprobante_Conceptos_Concepto_Parte(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "InformacionAduanera") {}
  std::string ClaveProdServ() { return GetAttributeText("ClaveProdServ"); }
  std::string NoIdentificacion() { return GetAttributeText("NoIdentificacion"); }
  std::string Cantidad() { return GetAttributeText("Cantidad"); }
  std::string Unidad() { return GetAttributeText("Unidad"); }
  std::string Descripcion() { return GetAttributeText("Descripcion"); }
  std::string ValorUnitario() { return GetAttributeText("ValorUnitario"); }
  // Text like the other values: Cantidad 2 and ValorUnitario 50.00 do not produce an Importe of
  // 100.00 unless the caller writes it.
  std::string Importe() { return GetAttributeText("Importe"); }
  void SetClaveProdServ(const std::string& v) { SetAttribute("ClaveProdServ", v); }
  void SetNoIdentificacion(const std::string& v) { SetAttribute("NoIdentificacion", v); }
  void SetCantidad(const std::string& v) { SetAttribute("Cantidad", v); }
  void SetUnidad(const std::string& v) { SetAttribute("Unidad", v); }
  void SetDescripcion(const std::string& v) { SetAttribute("Descripcion", v); }
  void SetValorUnitario(const std::string& v) { SetAttribute("ValorUnitario", v); }
  void SetImporte(const std::string& v) { SetAttribute("Importe", v); }
  // Takes an index and returns one entry. The accessor of the same name in Concepto takes no
  // argument and returns the whole list, so the two are called differently: Parte's as
  // InformacionAduanera(0), Concepto's as InformacionAduanera()->Items(0).
  IXMLComprobante_Conceptos_Concepto_Parte_InformacionAduanera InformacionAduanera(
      int index) const {
    return ItemAs<TXMLComprobante_Conceptos_Concepto_Parte_InformacionAduanera>(index);
  }
  // Adds a customs entry inside this part. A further part is added through the ParteList of the
  // line.
  IXMLComprobante_Conceptos_Concepto_Parte_InformacionAduanera Add() {
    return AddAs<TXMLComprobante_Conceptos_Concepto_Parte_InformacionAduanera>();
  }
  IXMLComprobante_Conceptos_Concepto_Parte_InformacionAduanera Insert(int index) {
    return InsertAs<TXMLComprobante_Conceptos_Concepto_Parte_InformacionAduanera>(index);
  }
  // Lacks ClaveUnidad and Descuento, which only the line has; a part states its unit as the free
  // text in Unidad.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{
        "ClaveProdServ", "NoIdentificacion", "Cantidad", "Unidad",
        "Descripcion",   "ValorUnitario",    "Importe"};
    return names;
  }
  // Needed although the class is also an item of another list: this table describes what lies
  // below a Parte, while the tag Parte itself is registered by Concepto.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"InformacionAduanera",
         &kvr::xml::MakeNode<TXMLComprobante_Conceptos_Concepto_Parte_InformacionAduanera>,
         std::nullopt},
    };
    return registrations;
  }
};

// The second view over a Concepto node, picking out its Parte children. It works beside the
// customs list on the same node; the different item names keep the two apart.
class TXMLComprobante_Conceptos_Concepto_ParteList : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLComprobante_Conceptos_Concepto_ParteList(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "Parte") {}
  // The returned part is itself a collection, so customs entries can be added to it straight away
  // with its own Add.
  IXMLComprobante_Conceptos_Concepto_Parte Add() {
    return AddAs<TXMLComprobante_Conceptos_Concepto_Parte>();
  }
  IXMLComprobante_Conceptos_Concepto_Parte Insert(int index) {
    return InsertAs<TXMLComprobante_Conceptos_Concepto_Parte>(index);
  }
  IXMLComprobante_Conceptos_Concepto_Parte Items(int index) const {
    return ItemAs<TXMLComprobante_Conceptos_Concepto_Parte>(index);
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
};

// One line of the receipt. Its children come in two kinds: single elements looked up by tag when
// asked for, and two repeated elements, InformacionAduanera and Parte, served by list objects that
// are created with the line and live on its node.
class TXMLComprobante_Conceptos_Concepto : public kvr::xml::TXMLNode {
 public:
  // Both lists get the same document and node as the line itself. They use the constructor's
  // parameters and not each other, so their order does not matter; make_shared needs their full
  // definitions, which is why both list classes stand above this one.
  TXMLComprobante_Conceptos_Concepto(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node),
        FInformacionAduanera(
            std::make_shared<TXMLComprobante_Conceptos_Concepto_InformacionAduaneraList>(doc,
                                                                                         node)),
        FParte(std::make_shared<TXMLComprobante_Conceptos_Concepto_ParteList>(doc, node)) {}
  std::string ClaveProdServ() { return GetAttributeText("ClaveProdServ"); }
  std::string NoIdentificacion() { return GetAttributeText("NoIdentificacion"); }
  std::string Cantidad() { return GetAttributeText("Cantidad"); }
  std::string ClaveUnidad() { return GetAttributeText("ClaveUnidad"); }
  std::string Unidad() { return GetAttributeText("Unidad"); }
  std::string Descripcion() { return GetAttributeText("Descripcion"); }
  std::string ValorUnitario() { return GetAttributeText("ValorUnitario"); }
  // The amount of the line is stored text and is not tied to Cantidad or ValorUnitario; Descuento
  // is a separate attribute that this getter does not subtract.
  std::string Importe() { return GetAttributeText("Importe"); }
  std::string Descuento() { return GetAttributeText("Descuento"); }
  // Returns the tax block of the line, a different class from the receipt's Impuestos, with taxes
  // that state their Base.
  IXMLComprobante_Conceptos_Concepto_Impuestos Impuestos() {
    return ChildElement<TXMLComprobante_Conceptos_Concepto_Impuestos>("Impuestos");
  }
  IXMLComprobante_Conceptos_Concepto_CuentaPredial CuentaPredial() {
    return ChildElement<TXMLComprobante_Conceptos_Concepto_CuentaPredial>("CuentaPredial");
  }
  // Reaches the element only. Its content has no typed classes in this binding and is read through
  // the generic node functions.
  IXMLComprobante_Conceptos_Concepto_ComplementoConcepto ComplementoConcepto() {
    return ChildElement<TXMLComprobante_Conceptos_Concepto_ComplementoConcepto>(
        "ComplementoConcepto");
  }
  // Hands out a further owner of the list made in the constructor, so repeated calls return the
  // same object and the line never returns null here, even when it has no customs entries.
  IXMLComprobante_Conceptos_Concepto_InformacionAduaneraList InformacionAduanera() const {
    return FInformacionAduanera;
  }
  IXMLComprobante_Conceptos_Concepto_ParteList Parte() const { return FParte; }
  void SetClaveProdServ(const std::string& v) { SetAttribute("ClaveProdServ", v); }
  void SetNoIdentificacion(const std::string& v) { SetAttribute("NoIdentificacion", v); }
  void SetCantidad(const std::string& v) { SetAttribute("Cantidad", v); }
  void SetClaveUnidad(const std::string& v) { SetAttribute("ClaveUnidad", v); }
  void SetUnidad(const std::string& v) { SetAttribute("Unidad", v); }
  void SetDescripcion(const std::string& v) { SetAttribute("Descripcion", v); }
  void SetValorUnitario(const std::string& v) { SetAttribute("ValorUnitario", v); }
  void SetImporte(const std::string& v) { SetAttribute("Importe", v); }
  void SetDescuento(const std::string& v) { SetAttribute("Descuento", v); }
  // The nine names of the line's own attributes. The two lists on the same node report none, so
  // each name appears once.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{
        "ClaveProdServ", "NoIdentificacion", "Cantidad", "ClaveUnidad", "Unidad",
        "Descripcion",   "ValorUnitario",    "Importe",  "Descuento"};
    return names;
  }
  // Registers the item classes for InformacionAduanera and Parte, not the list classes. The lists
  // stand on this same node and bring no table of their own, so these two entries are what
  // describes their items; removing one would leave that tag without a typed class.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Impuestos", &kvr::xml::MakeNode<TXMLComprobante_Conceptos_Concepto_Impuestos>,
         std::nullopt},
        {"InformacionAduanera",
         &kvr::xml::MakeNode<TXMLComprobante_Conceptos_Concepto_InformacionAduanera>, std::nullopt},
        {"CuentaPredial", &kvr::xml::MakeNode<TXMLComprobante_Conceptos_Concepto_CuentaPredial>,
         std::nullopt},
        {"ComplementoConcepto",
         &kvr::xml::MakeNode<TXMLComprobante_Conceptos_Concepto_ComplementoConcepto>, std::nullopt},
        {"Parte", &kvr::xml::MakeNode<TXMLComprobante_Conceptos_Concepto_Parte>, std::nullopt},
    };
    return registrations;
  }

 private:
  // The list receives the document and the node but no pointer back to this line, so the two do
  // not own each other in a circle, and a caller may keep the list after letting go of the line
  // object.
  IXMLComprobante_Conceptos_Concepto_InformacionAduaneraList FInformacionAduanera;
  IXMLComprobante_Conceptos_Concepto_ParteList FParte;
};

// The container of all lines. The same tag, Concepto, serves as item name, as accessor and as
// registration, and the three have to stay in step.
class TXMLComprobante_Conceptos : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLComprobante_Conceptos(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "Concepto") {}
  IXMLComprobante_Conceptos_Concepto Concepto(int index) const {
    return ItemAs<TXMLComprobante_Conceptos_Concepto>(index);
  }
  // Gives an empty line: amounts, taxes and the rest are for the caller to fill in, and no total
  // of the receipt changes by adding it.
  IXMLComprobante_Conceptos_Concepto Add() { return AddAs<TXMLComprobante_Conceptos_Concepto>(); }
  IXMLComprobante_Conceptos_Concepto Insert(int index) {
    return InsertAs<TXMLComprobante_Conceptos_Concepto>(index);
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Concepto", &kvr::xml::MakeNode<TXMLComprobante_Conceptos_Concepto>, std::nullopt},
    };
    return registrations;
  }
};

// A withheld tax summed up for the whole receipt. It names just the tax and the amount; the base,
// factor and rate are found only in the entries of the lines.
class TXMLComprobante_Impuestos_Retenciones_Retencion : public kvr::xml::TXMLNode {
 public:
  TXMLComprobante_Impuestos_Retenciones_Retencion(const IXMLDocument& doc,
                                                  pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string Impuesto() { return GetAttributeText("Impuesto"); }
  std::string Importe() { return GetAttributeText("Importe"); }
  void SetImpuesto(const std::string& v) { SetAttribute("Impuesto", v); }
  void SetImporte(const std::string& v) { SetAttribute("Importe", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"Impuesto", "Importe"};
    return names;
  }
};

// Shares its item tag with the container in the lines but builds the shorter receipt-level class,
// so the parent decides which type a Retencion element gets.
class TXMLComprobante_Impuestos_Retenciones : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLComprobante_Impuestos_Retenciones(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "Retencion") {}
  IXMLComprobante_Impuestos_Retenciones_Retencion Retencion(int index) const {
    return ItemAs<TXMLComprobante_Impuestos_Retenciones_Retencion>(index);
  }
  // Adds an entry without touching TotalImpuestosRetenidos in the parent; the caller has to bring
  // that total up to date.
  IXMLComprobante_Impuestos_Retenciones_Retencion Add() {
    return AddAs<TXMLComprobante_Impuestos_Retenciones_Retencion>();
  }
  IXMLComprobante_Impuestos_Retenciones_Retencion Insert(int index) {
    return InsertAs<TXMLComprobante_Impuestos_Retenciones_Retencion>(index);
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Retencion", &kvr::xml::MakeNode<TXMLComprobante_Impuestos_Retenciones_Retencion>,
         std::nullopt},
    };
    return registrations;
  }
};

// A transferred tax summed up for the whole receipt. It keeps the factor and rate, unlike the
// receipt's Retencion, but has no Base, unlike the Traslado of a line.
class TXMLComprobante_Impuestos_Traslados_Traslado : public kvr::xml::TXMLNode {
 public:
  TXMLComprobante_Impuestos_Traslados_Traslado(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string Impuesto() { return GetAttributeText("Impuesto"); }
  std::string TipoFactor() { return GetAttributeText("TipoFactor"); }
  std::string TasaOCuota() { return GetAttributeText("TasaOCuota"); }
  std::string Importe() { return GetAttributeText("Importe"); }
  void SetImpuesto(const std::string& v) { SetAttribute("Impuesto", v); }
  void SetTipoFactor(const std::string& v) { SetAttribute("TipoFactor", v); }
  void SetTasaOCuota(const std::string& v) { SetAttribute("TasaOCuota", v); }
  void SetImporte(const std::string& v) { SetAttribute("Importe", v); }
  // Four names, one fewer than the line's Traslado; code that reads Base works only on the line's
  // class.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"Impuesto", "TipoFactor", "TasaOCuota",
                                                     "Importe"};
    return names;
  }
};

// The receipt-level container for transferred taxes; as in the lines, the element itself has no
// attributes.
class TXMLComprobante_Impuestos_Traslados : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLComprobante_Impuestos_Traslados(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "Traslado") {}
  IXMLComprobante_Impuestos_Traslados_Traslado Traslado(int index) const {
    return ItemAs<TXMLComprobante_Impuestos_Traslados_Traslado>(index);
  }
  // Does not merge: adding a tax that is already listed with the same rate gives a second entry,
  // so grouping by tax and rate is up to the caller.
  IXMLComprobante_Impuestos_Traslados_Traslado Add() {
    return AddAs<TXMLComprobante_Impuestos_Traslados_Traslado>();
  }
  IXMLComprobante_Impuestos_Traslados_Traslado Insert(int index) {
    return InsertAs<TXMLComprobante_Impuestos_Traslados_Traslado>(index);
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Traslado", &kvr::xml::MakeNode<TXMLComprobante_Impuestos_Traslados_Traslado>,
         std::nullopt},
    };
    return registrations;
  }
};

// The tax summary of the receipt. Unlike the block of the same name in each line it has
// attributes, the two totals, beside its two containers. None of it is derived from the lines.
class TXMLComprobante_Impuestos : public kvr::xml::TXMLNode {
 public:
  TXMLComprobante_Impuestos(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  // The stored total, not a sum over the entries. With Retencion amounts of 100.00 and 50.00 it
  // gives 150.00 only if that text was written to the attribute.
  std::string TotalImpuestosRetenidos() { return GetAttributeText("TotalImpuestosRetenidos"); }
  std::string TotalImpuestosTrasladados() { return GetAttributeText("TotalImpuestosTrasladados"); }
  IXMLComprobante_Impuestos_Retenciones Retenciones() {
    return ChildElement<TXMLComprobante_Impuestos_Retenciones>("Retenciones");
  }
  IXMLComprobante_Impuestos_Traslados Traslados() {
    return ChildElement<TXMLComprobante_Impuestos_Traslados>("Traslados");
  }
  void SetTotalImpuestosRetenidos(const std::string& v) {
    SetAttribute("TotalImpuestosRetenidos", v);
  }
  void SetTotalImpuestosTrasladados(const std::string& v) {
    SetAttribute("TotalImpuestosTrasladados", v);
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"TotalImpuestosRetenidos",
                                                     "TotalImpuestosTrasladados"};
    return names;
  }
  // Retenciones comes first here, the reverse of the order in the tax block of a line.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Retenciones", &kvr::xml::MakeNode<TXMLComprobante_Impuestos_Retenciones>, std::nullopt},
        {"Traslados", &kvr::xml::MakeNode<TXMLComprobante_Impuestos_Traslados>, std::nullopt},
    };
    return registrations;
  }
};

// The stamp and the complements, walked through the child nodes.
class TXMLComprobante_Complemento : public kvr::xml::TXMLNode {
 public:
  TXMLComprobante_Complemento(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  // No typed attributes and no registrations of its own, so whatever the element contains is
  // reached as generic nodes.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
};

// Buyer data, walked through the child nodes.
class TXMLComprobante_Addenda : public kvr::xml::TXMLNode {
 public:
  TXMLComprobante_Addenda(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  // Like Complemento, the class only gives the element a type of its own; adding typed access to
  // its content would mean adding accessors and a ChildRegistrations table.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
};

// The root of the receipt and the way in to everything else: GetComprobante33 and NewComprobante33
// return it, its accessors lead to the typed children, and those lead further down. It has no
// members of its own, so the document stays the one place where values are held.
class TXMLComprobante : public kvr::xml::TXMLNode {
 public:
  TXMLComprobante(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  // Capitalised, as are the other names in this binding. The 2.2 and 3.2 receipts spell it
  // version, and since XML names are case-sensitive, this getter does not find their attribute.
  std::string Version() { return GetAttributeText("Version"); }
  std::string Serie() { return GetAttributeText("Serie"); }
  std::string Folio() { return GetAttributeText("Folio"); }
  // Returned as text without any date conversion, so checking or parsing the format is up to the
  // caller.
  std::string Fecha() { return GetAttributeText("Fecha"); }
  // Plain stored text: no setter in this class recomputes it, so a receipt whose Total is changed
  // after sealing keeps the earlier seal until a new one is written.
  std::string Sello() { return GetAttributeText("Sello"); }
  std::string FormaPago() { return GetAttributeText("FormaPago"); }
  std::string NoCertificado() { return GetAttributeText("NoCertificado"); }
  std::string Certificado() { return GetAttributeText("Certificado"); }
  std::string CondicionesDePago() { return GetAttributeText("CondicionesDePago"); }
  std::string SubTotal() { return GetAttributeText("SubTotal"); }
  std::string Descuento() { return GetAttributeText("Descuento"); }
  std::string Moneda() { return GetAttributeText("Moneda"); }
  std::string TipoCambio() { return GetAttributeText("TipoCambio"); }
  // Text too, so comparing two totals compares spelling: 1500.5 and 1500.50 are the same amount
  // but different strings. Convert them before comparing or adding.
  std::string Total() { return GetAttributeText("Total"); }
  std::string TipoDeComprobante() { return GetAttributeText("TipoDeComprobante"); }
  std::string MetodoPago() { return GetAttributeText("MetodoPago"); }
  std::string LugarExpedicion() { return GetAttributeText("LugarExpedicion"); }
  std::string Confirmacion() { return GetAttributeText("Confirmacion"); }
  // The related receipts sit in one group element, so the relation type is read from this object
  // and the single receipts from its items.
  IXMLComprobante_CfdiRelacionados CfdiRelacionados() {
    return ChildElement<TXMLComprobante_CfdiRelacionados>("CfdiRelacionados");
  }
  IXMLComprobante_Emisor Emisor() { return ChildElement<TXMLComprobante_Emisor>("Emisor"); }
  IXMLComprobante_Receptor Receptor() { return ChildElement<TXMLComprobante_Receptor>("Receptor"); }
  IXMLComprobante_Conceptos Conceptos() {
    return ChildElement<TXMLComprobante_Conceptos>("Conceptos");
  }
  // The receipt-level tax summary. The lines have their own Impuestos, reached through Conceptos
  // and then Concepto.
  IXMLComprobante_Impuestos Impuestos() {
    return ChildElement<TXMLComprobante_Impuestos>("Impuestos");
  }
  IXMLComprobante_Complemento Complemento() {
    return ChildElement<TXMLComprobante_Complemento>("Complemento");
  }
  IXMLComprobante_Addenda Addenda() { return ChildElement<TXMLComprobante_Addenda>("Addenda"); }
  // Nothing in NewComprobante33 calls this, so a receipt built from scratch needs an explicit
  // SetVersion.
  void SetVersion(const std::string& v) { SetAttribute("Version", v); }
  void SetSerie(const std::string& v) { SetAttribute("Serie", v); }
  void SetFolio(const std::string& v) { SetAttribute("Folio", v); }
  void SetFecha(const std::string& v) { SetAttribute("Fecha", v); }
  void SetSello(const std::string& v) { SetAttribute("Sello", v); }
  void SetFormaPago(const std::string& v) { SetAttribute("FormaPago", v); }
  void SetNoCertificado(const std::string& v) { SetAttribute("NoCertificado", v); }
  void SetCertificado(const std::string& v) { SetAttribute("Certificado", v); }
  void SetCondicionesDePago(const std::string& v) { SetAttribute("CondicionesDePago", v); }
  void SetSubTotal(const std::string& v) { SetAttribute("SubTotal", v); }
  void SetDescuento(const std::string& v) { SetAttribute("Descuento", v); }
  void SetMoneda(const std::string& v) { SetAttribute("Moneda", v); }
  void SetTipoCambio(const std::string& v) { SetAttribute("TipoCambio", v); }
  // Passes the text on as it is, with no rounding or padding: SetTotal of 1500 hands over 1500,
  // where Settotal in the 2.2 and 3.2 binding stores 1500.00. The caller must supply the number of
  // decimals wanted, and an empty string is passed on too and not skipped here.
  void SetTotal(const std::string& v) { SetAttribute("Total", v); }
  void SetTipoDeComprobante(const std::string& v) { SetAttribute("TipoDeComprobante", v); }
  void SetMetodoPago(const std::string& v) { SetAttribute("MetodoPago", v); }
  void SetLugarExpedicion(const std::string& v) { SetAttribute("LugarExpedicion", v); }
  void SetConfirmacion(const std::string& v) { SetAttribute("Confirmacion", v); }
  // The root's eighteen own attributes, in the order of the getters above. Namespace declarations
  // are not among them, nor are attributes of child elements.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{
        "Version",       "Serie",           "Folio",
        "Fecha",         "Sello",           "FormaPago",
        "NoCertificado", "Certificado",     "CondicionesDePago",
        "SubTotal",      "Descuento",       "Moneda",
        "TipoCambio",    "Total",           "TipoDeComprobante",
        "MetodoPago",    "LugarExpedicion", "Confirmacion"};
    return names;
  }
  // The tags that lead from the root to a typed class, in the same order as the accessors. Each
  // tag and class here must match the ChildElement call that asks for it.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"CfdiRelacionados", &kvr::xml::MakeNode<TXMLComprobante_CfdiRelacionados>, std::nullopt},
        {"Emisor", &kvr::xml::MakeNode<TXMLComprobante_Emisor>, std::nullopt},
        {"Receptor", &kvr::xml::MakeNode<TXMLComprobante_Receptor>, std::nullopt},
        {"Conceptos", &kvr::xml::MakeNode<TXMLComprobante_Conceptos>, std::nullopt},
        {"Impuestos", &kvr::xml::MakeNode<TXMLComprobante_Impuestos>, std::nullopt},
        {"Complemento", &kvr::xml::MakeNode<TXMLComprobante_Complemento>, std::nullopt},
        {"Addenda", &kvr::xml::MakeNode<TXMLComprobante_Addenda>, std::nullopt},
    };
    return registrations;
  }
};

// The receipt's root; EIntfCastError when the document element is not
// Comprobante in the CFDI 3.x namespace.
IXMLComprobante GetComprobante33(const IXMLDocument& doc);
// A new document holding only an empty Comprobante (default namespace).
IXMLComprobante NewComprobante33();

}  // namespace kvr::cfdi::cfdv33_DataBinding
