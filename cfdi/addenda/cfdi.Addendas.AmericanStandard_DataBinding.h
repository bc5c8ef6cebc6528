// Binding of the American Standard addenda: AmericanStandard in the buyer's
// namespace (the default one, every element below it in it too), its header
// elements each once and always written (empty texts too), and detalle, the
// list of linea, when there are lines. Numbers as decimal digits.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi::AmericanStandard_DataBinding {

// A node with child elements that hold only text.
class TXMLAmericanStandardNode : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;

 protected:
  // Child creates what it does not find, so reading an absent element also adds it, empty, to the
  // tree that is written later.
  std::string ChildText(std::string_view tag) { return Child(tag).Text(); }
  // A second call with the same tag finds the element of the first, so no duplicate appears. An
  // empty `v` still leaves the element in place, which is how the header keeps its empty texts.
  void SetChildText(std::string_view tag, const std::string& v) { Child(tag).SetText(v); }
  // Answers a plain node by value on the same document: the wrapper lasts for one call, while the
  // element it points at stays in the tree.
  kvr::xml::TXMLNode Child(std::string_view tag) {
    return {FDoc, FindOrCreateChild(tag, std::nullopt)};
  }
};

// The order's kind is an attribute here and not the element's text, so the plain node base is
// enough.
class TXMLAmericanStandard_ordenCompra_po : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  std::string Tipo() { return GetAttributeText("tipo"); }
  void SetTipo(const std::string& v) { SetAttribute("tipo", v); }
};

// A wrapper without values of its own. OrdenCompra()->Po()->SetTipo("X") on the root gives
// ordenCompra holding one po whose tipo is X.
class TXMLAmericanStandard_ordenCompra : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  std::shared_ptr<TXMLAmericanStandard_ordenCompra_po> Po() {
    return ChildElement<TXMLAmericanStandard_ordenCompra_po>("po");
  }
};

// unidadNegocio and planta: an 8-bit id and the name as text.
class TXMLAmericanStandard_localidad_unidadNegocio : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  std::string Id() { return GetAttributeText("id"); }
  // The 8-bit value is promoted to int, so 7 is written as the digit 7 and not as a control
  // character. The range is 0 to 255: a wider number is cut before it gets here, 256 becoming 0.
  void SetId(std::uint8_t v) { SetAttribute("id", std::to_string(v)); }
};

class TXMLAmericanStandard_localidad_planta : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  // Answers the attribute's text, not a number, so a caller that needs the 8-bit value converts
  // it.
  std::string Id() { return GetAttributeText("id"); }
  void SetId(std::uint8_t v) { SetAttribute("id", std::to_string(v)); }
};

// Groups the two places under one element. Each accessor hands out a typed node on the child of
// its tag, and the id is then set on that node.
class TXMLAmericanStandard_localidad : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  std::shared_ptr<TXMLAmericanStandard_localidad_unidadNegocio> UnidadNegocio() {
    return ChildElement<TXMLAmericanStandard_localidad_unidadNegocio>("unidadNegocio");
  }
  std::shared_ptr<TXMLAmericanStandard_localidad_planta> Planta() {
    return ChildElement<TXMLAmericanStandard_localidad_planta>("planta");
  }
};

// The customs expense is three attributes, all taken as text and without a check of their form, so
// a document number keeps its leading zeros.
class TXMLAmericanStandard_categoriaGastosAduanales_gastosAduanales : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  std::string CategoriaDocumento() { return GetAttributeText("categoriaDocumento"); }
  std::string DocumentoSoporte() { return GetAttributeText("documentoSoporte"); }
  std::string RfcEmisor() { return GetAttributeText("rfcEmisor"); }
  void SetCategoriaDocumento(const std::string& v) { SetAttribute("categoriaDocumento", v); }
  void SetDocumentoSoporte(const std::string& v) { SetAttribute("documentoSoporte", v); }
  void SetRfcEmisor(const std::string& v) { SetAttribute("rfcEmisor", v); }
};

// Holds a single gastosAduanales, not a list: the child is reached by its tag alone, and there is
// no call to add another.
class TXMLAmericanStandard_categoriaGastosAduanales : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  std::shared_ptr<TXMLAmericanStandard_categoriaGastosAduanales_gastosAduanales> GastosAduanales() {
    return ChildElement<TXMLAmericanStandard_categoriaGastosAduanales_gastosAduanales>(
        "gastosAduanales");
  }
};

// Mixes both forms: the unit is an attribute of peso and the amount a child element, hence the
// base with the child-text helpers.
class TXMLAmericanStandard_peso : public TXMLAmericanStandardNode {
 public:
  using TXMLAmericanStandardNode::TXMLAmericanStandardNode;
  std::string UnidadMedida() { return GetAttributeText("unidadMedida"); }
  void SetUnidadMedida(const std::string& v) { SetAttribute("unidadMedida", v); }
  std::string Cantidad() { return ChildText("cantidad"); }
  // The amount comes as text, so its decimals are those the caller wrote; nothing is rounded or
  // formatted here.
  void SetCantidad(const std::string& v) { SetChildText("cantidad", v); }
};

// One line: its number is an attribute, its material code and shipping date are child elements.
// The date is text passed on as it comes.
class TXMLAmericanStandard_detalle_linea : public TXMLAmericanStandardNode {
 public:
  using TXMLAmericanStandardNode::TXMLAmericanStandardNode;
  std::string Id() { return GetAttributeText("id"); }
  // Eight bits bound the numbering: lines counted from 1 have distinct ids only up to 255.
  void SetId(std::uint8_t v) { SetAttribute("id", std::to_string(v)); }
  std::string CodigoMaterial() { return ChildText("codigoMaterial"); }
  void SetCodigoMaterial(const std::string& v) { SetChildText("codigoMaterial", v); }
  std::string FechaEmbarque() { return ChildText("fechaEmbarque"); }
  void SetFechaEmbarque(const std::string& v) { SetChildText("fechaEmbarque", v); }
};

using IXMLAmericanStandard_detalle_linea = std::shared_ptr<TXMLAmericanStandard_detalle_linea>;

// The detalle element and its list in one: the node given is detalle itself, and the items are its
// linea children.
class TXMLAmericanStandard_detalle : public kvr::xml::TXMLNodeCollection {
 public:
  // Written out instead of inherited because the base also needs the tag of its items.
  TXMLAmericanStandard_detalle(const kvr::xml::IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "linea") {}
  IXMLAmericanStandard_detalle_linea Linea(int index) const {
    return ItemAs<TXMLAmericanStandard_detalle_linea>(index);
  }
  // The new line comes back without values; the caller fills its id, material code and date
  // through the pointer.
  IXMLAmericanStandard_detalle_linea Add() { return AddAs<TXMLAmericanStandard_detalle_linea>(); }
  IXMLAmericanStandard_detalle_linea Insert(int index) {
    return InsertAs<TXMLAmericanStandard_detalle_linea>(index);
  }
};

// The root starts empty, and a header element exists once a call has touched it. A builder
// therefore has to call every setter, with an empty text where it has no value, to get the
// complete header.
class TXMLAmericanStandard : public TXMLAmericanStandardNode {
 public:
  using TXMLAmericanStandardNode::TXMLAmericanStandardNode;
  void SetTipoProveedor(const std::string& v) { SetChildText("tipoProveedor", v); }
  void SetCategoriaVenta(const std::string& v) { SetChildText("categoriaVenta", v); }
  // Goes through a 32-bit number, up to 4294967295, so leading zeros are not kept: a supplier
  // 00123 is written as 123.
  void SetNumeroProveedor(std::uint32_t v) { SetChildText("numeroProveedor", std::to_string(v)); }
  // As with the ids, the 8-bit value is written as digits: 1 gives the text 1.
  void SetMaterialServicio(std::uint8_t v) { SetChildText("materialServicio", std::to_string(v)); }
  std::shared_ptr<TXMLAmericanStandard_ordenCompra> OrdenCompra() {
    return ChildElement<TXMLAmericanStandard_ordenCompra>("ordenCompra");
  }
  std::shared_ptr<TXMLAmericanStandard_localidad> Localidad() {
    return ChildElement<TXMLAmericanStandard_localidad>("localidad");
  }
  void SetEmail(const std::string& v) { SetChildText("email", v); }
  std::shared_ptr<TXMLAmericanStandard_categoriaGastosAduanales> CategoriaGastosAduanales() {
    return ChildElement<TXMLAmericanStandard_categoriaGastosAduanales>("categoriaGastosAduanales");
  }
  void SetClavePedimento(const std::string& v) { SetChildText("clavePedimento", v); }
  std::shared_ptr<TXMLAmericanStandard_peso> Peso() {
    return ChildElement<TXMLAmericanStandard_peso>("peso");
  }
  void SetBl(const std::string& v) { SetChildText("bl", v); }
  void SetPear(const std::string& v) { SetChildText("pear", v); }
  void SetPedimentoExp(const std::string& v) { SetChildText("pedimentoExp", v); }
  // To be called when there is at least one line: asking for the child is enough to put detalle in
  // the tree, even if nothing is added to it.
  std::shared_ptr<TXMLAmericanStandard_detalle> Detalle() {
    return ChildElement<TXMLAmericanStandard_detalle>("detalle");
  }
  // The readers from here on use the same path as the setters, so each of them also creates its
  // element when it is absent. The numeric fields come back as text.
  std::string TipoProveedor() { return ChildText("tipoProveedor"); }
  std::string CategoriaVenta() { return ChildText("categoriaVenta"); }
  std::string NumeroProveedor() { return ChildText("numeroProveedor"); }
  std::string MaterialServicio() { return ChildText("materialServicio"); }
  std::string Email() { return ChildText("email"); }
  std::string ClavePedimento() { return ChildText("clavePedimento"); }
  std::string Bl() { return ChildText("bl"); }
  std::string Pear() { return ChildText("pear"); }
  std::string PedimentoExp() { return ChildText("pedimentoExp"); }
};

using IXMLAmericanStandard = std::shared_ptr<TXMLAmericanStandard>;

// A new document (XML 1.0) whose root is an empty AmericanStandard in
// `namespaceURI`.
IXMLAmericanStandard NewAmericanStandardAddenda(const std::string& namespaceURI);

}  // namespace kvr::cfdi::AmericanStandard_DataBinding
