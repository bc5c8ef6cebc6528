// Binding of the Lowes addenda: Lowes in the buyer's namespace (the default
// one, its children in it too) with Proveedor, Orden, Comprobante and the
// Articulos list, each once. Attributes only, written also when empty, in
// the order of the setters' calls.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi::Lowes_DataBinding {

// The supplier node. Its id is an integer, so a text such as "00123" loses its leading zeros on
// the way in.
class TXMLLowes_Proveedor : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  int Id() { return GetIntegerAttribute("id"); }
  void SetId(int v) { SetIntegerAttribute("id", v); }
  // Static, so the names can be read from the type without a node. The views point at string
  // literals, which outlive the vector, and the vector itself is built once and shared by later
  // callers.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"id"};
    return names;
  }
};

// The order node mixes types: id is an integer, while articulos is text, because the builder
// stores a formatted sum of quantities there that can have decimals.
class TXMLLowes_Orden : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  int Id() { return GetIntegerAttribute("id"); }
  std::string Articulos() { return GetAttributeText("articulos"); }
  void SetId(int v) { SetIntegerAttribute("id", v); }
  void SetArticulos(const std::string& v) { SetAttribute("articulos", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    // Must hold the same spellings as the getters and setters above; a renamed attribute has to
    // change in all three places.
    static const std::vector<std::string_view> names{"id", "articulos"};
    return names;
  }
};

// The invoice node. All four values are text, so the subtotal is stored exactly as the caller
// formatted it.
class TXMLLowes_Comprobante : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  std::string Moneda() { return GetAttributeText("moneda"); }
  std::string Subtotal() { return GetAttributeText("subtotal"); }
  std::string Serie() { return GetAttributeText("serie"); }
  std::string Folio() { return GetAttributeText("folio"); }
  void SetMoneda(const std::string& v) { SetAttribute("moneda", v); }
  void SetSubtotal(const std::string& v) { SetAttribute("subtotal", v); }
  void SetSerie(const std::string& v) { SetAttribute("serie", v); }
  void SetFolio(const std::string& v) { SetAttribute("folio", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    // This order is not the one the builder produces: it sets moneda, serie and folio first and
    // subtotal after its loop, so subtotal is written last.
    static const std::vector<std::string_view> names{"moneda", "subtotal", "serie", "folio"};
    return names;
  }
};

// One article line. Everything is text, ids included, so a UPC such as "0012" keeps its zeros, and
// quantities and amounts keep the decimals they had in the CFDI. The id here is therefore handled
// differently from the integer ids of the supplier and order nodes.
class TXMLLowes_Articulos_Articulo : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  std::string Id() { return GetAttributeText("id"); }
  std::string Upc() { return GetAttributeText("upc"); }
  std::string Cantidad() { return GetAttributeText("cantidad"); }
  std::string Uom() { return GetAttributeText("uom"); }
  std::string ValorUnitario() { return GetAttributeText("valorUnitario"); }
  std::string Importe() { return GetAttributeText("importe"); }
  std::string Iva() { return GetAttributeText("iva"); }
  std::string Ieps() { return GetAttributeText("ieps"); }
  void SetId(const std::string& v) { SetAttribute("id", v); }
  void SetUpc(const std::string& v) { SetAttribute("upc", v); }
  void SetCantidad(const std::string& v) { SetAttribute("cantidad", v); }
  void SetUom(const std::string& v) { SetAttribute("uom", v); }
  void SetValorUnitario(const std::string& v) { SetAttribute("valorUnitario", v); }
  void SetImporte(const std::string& v) { SetAttribute("importe", v); }
  void SetIva(const std::string& v) { SetAttribute("iva", v); }
  void SetIeps(const std::string& v) { SetAttribute("ieps", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    // The builder calls the setters in this same order, so its lines come out with their
    // attributes as listed here.
    static const std::vector<std::string_view> names{
        "id", "upc", "cantidad", "uom", "valorUnitario", "importe", "iva", "ieps"};
    return names;
  }
};

using IXMLLowes_Proveedor = std::shared_ptr<TXMLLowes_Proveedor>;
using IXMLLowes_Orden = std::shared_ptr<TXMLLowes_Orden>;
using IXMLLowes_Comprobante = std::shared_ptr<TXMLLowes_Comprobante>;
using IXMLLowes_Articulos_Articulo = std::shared_ptr<TXMLLowes_Articulos_Articulo>;

// The list node, whose items are Articulo elements. Its typed methods only wrap the base
// collection's ItemAs, AddAs and InsertAs with the article class, so callers get article nodes
// without casting.
class TXMLLowes_Articulos : public kvr::xml::TXMLNodeCollection {
 public:
  // Written out instead of inherited, as the other nodes do, because the base also needs the item
  // tag.
  TXMLLowes_Articulos(const kvr::xml::IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "Articulo") {}
  IXMLLowes_Articulos_Articulo Articulo(int index) const {
    return ItemAs<TXMLLowes_Articulos_Articulo>(index);
  }
  // The builder calls this once per concept, in order, so the position of an article matches that
  // of its concept.
  IXMLLowes_Articulos_Articulo Add() { return AddAs<TXMLLowes_Articulos_Articulo>(); }
  IXMLLowes_Articulos_Articulo Insert(int index) {
    return InsertAs<TXMLLowes_Articulos_Articulo>(index);
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    // The tag repeats the one given to the base in the constructor, and the class is the one used
    // by the typed methods; change them together.
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Articulo", &kvr::xml::MakeNode<TXMLLowes_Articulos_Articulo>, std::nullopt},
    };
    return registrations;
  }
};

using IXMLLowes_Articulos = std::shared_ptr<TXMLLowes_Articulos>;

// The root node. Each accessor asks ChildElement for a child by tag and returns it as a shared
// pointer to its concrete class; the IXML names are aliases for such pointers, not separate
// interfaces.
class TXMLLowes : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  IXMLLowes_Proveedor Proveedor() { return ChildElement<TXMLLowes_Proveedor>("Proveedor"); }
  IXMLLowes_Orden Orden() { return ChildElement<TXMLLowes_Orden>("Orden"); }
  IXMLLowes_Comprobante Comprobante() {
    return ChildElement<TXMLLowes_Comprobante>("Comprobante");
  }
  IXMLLowes_Articulos Articulos() { return ChildElement<TXMLLowes_Articulos>("Articulos"); }
  // Overrides the base's virtual method to tell it which class stands for each child tag.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    // Each tag and class here pairs with one accessor above. A new child needs both an accessor
    // and an entry, with the same tag and the same class.
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Proveedor", &kvr::xml::MakeNode<TXMLLowes_Proveedor>, std::nullopt},
        {"Orden", &kvr::xml::MakeNode<TXMLLowes_Orden>, std::nullopt},
        {"Comprobante", &kvr::xml::MakeNode<TXMLLowes_Comprobante>, std::nullopt},
        {"Articulos", &kvr::xml::MakeNode<TXMLLowes_Articulos>, std::nullopt},
    };
    return registrations;
  }
};

using IXMLLowes = std::shared_ptr<TXMLLowes>;

// A new document (XML 1.0) whose root is an empty Lowes in `namespaceURI`.
IXMLLowes NewLowesAddenda(const std::string& namespaceURI);

}  // namespace kvr::cfdi::Lowes_DataBinding
