// Binding of the Mabe addenda: mabe:Factura, its prefix "mabe" declared by
// the builder for the buyer's namespace before any child is reached, so that
// every child takes the prefix and the namespace; attributes carry neither.
// A setter given the empty text writes nothing (an attribute set before
// keeps its value): every attribute is either non-empty or absent.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi::Mabe_DataBinding {

// A node whose setters skip the empty text.
class TXMLMabeNode : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;

 protected:
  void SetNonEmpty(std::string_view name, const std::string& v) {
    if (!v.empty()) SetAttribute(name, v);
  }
};

class TXMLMonedaType : public TXMLMabeNode {
 public:
  using TXMLMabeNode::TXMLMabeNode;
  std::string TipoMoneda() { return GetAttributeText("tipoMoneda"); }
  std::string TipoCambio() { return GetAttributeText("tipoCambio"); }
  std::string ImporteConLetra() { return GetAttributeText("importeConLetra"); }
  void SetTipoMoneda(const std::string& v) { SetNonEmpty("tipoMoneda", v); }
  void SetTipoCambio(const std::string& v) { SetNonEmpty("tipoCambio", v); }
  void SetImporteConLetra(const std::string& v) { SetNonEmpty("importeConLetra", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"tipoMoneda", "tipoCambio", "importeConLetra"};
    return names;
  }
};

using IXMLMonedaType = std::shared_ptr<TXMLMonedaType>;

class TXMLProveedorType : public TXMLMabeNode {
 public:
  using TXMLMabeNode::TXMLMabeNode;
  std::string Codigo() { return GetAttributeText("codigo"); }
  void SetCodigo(const std::string& v) { SetNonEmpty("codigo", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"codigo"};
    return names;
  }
};

using IXMLProveedorType = std::shared_ptr<TXMLProveedorType>;

class TXMLEntregaType : public TXMLMabeNode {
 public:
  using TXMLMabeNode::TXMLMabeNode;
  std::string PlantaEntrega() { return GetAttributeText("plantaEntrega"); }
  std::string Calle() { return GetAttributeText("calle"); }
  std::string NoExterior() { return GetAttributeText("noExterior"); }
  std::string NoInterior() { return GetAttributeText("noInterior"); }
  std::string CodigoPostal() { return GetAttributeText("codigoPostal"); }
  void SetPlantaEntrega(const std::string& v) { SetNonEmpty("plantaEntrega", v); }
  void SetCalle(const std::string& v) { SetNonEmpty("calle", v); }
  void SetNoExterior(const std::string& v) { SetNonEmpty("noExterior", v); }
  void SetNoInterior(const std::string& v) { SetNonEmpty("noInterior", v); }
  void SetCodigoPostal(const std::string& v) { SetNonEmpty("codigoPostal", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"plantaEntrega", "calle", "noExterior", "noInterior", "codigoPostal"};
    return names;
  }
};

using IXMLEntregaType = std::shared_ptr<TXMLEntregaType>;

class TXMLDetalleType : public TXMLMabeNode {
 public:
  using TXMLMabeNode::TXMLMabeNode;
  std::string NoLineaArticulo() { return GetAttributeText("noLineaArticulo"); }
  std::string CodigoArticulo() { return GetAttributeText("codigoArticulo"); }
  std::string Descripcion() { return GetAttributeText("descripcion"); }
  std::string Unidad() { return GetAttributeText("unidad"); }
  std::string Cantidad() { return GetAttributeText("cantidad"); }
  std::string PrecioSinIva() { return GetAttributeText("precioSinIva"); }
  std::string PrecioConIva() { return GetAttributeText("precioConIva"); }
  std::string ImporteSinIva() { return GetAttributeText("importeSinIva"); }
  std::string ImporteConIva() { return GetAttributeText("importeConIva"); }
  std::string IvaImporte() { return GetAttributeText("IvaImporte"); }
  std::string Ivatasa() { return GetAttributeText("Ivatasa"); }
  void SetNoLineaArticulo(const std::string& v) { SetNonEmpty("noLineaArticulo", v); }
  void SetCodigoArticulo(const std::string& v) { SetNonEmpty("codigoArticulo", v); }
  void SetDescripcion(const std::string& v) { SetNonEmpty("descripcion", v); }
  void SetUnidad(const std::string& v) { SetNonEmpty("unidad", v); }
  void SetCantidad(const std::string& v) { SetNonEmpty("cantidad", v); }
  void SetPrecioSinIva(const std::string& v) { SetNonEmpty("precioSinIva", v); }
  void SetPrecioConIva(const std::string& v) { SetNonEmpty("precioConIva", v); }
  void SetImporteSinIva(const std::string& v) { SetNonEmpty("importeSinIva", v); }
  void SetImporteConIva(const std::string& v) { SetNonEmpty("importeConIva", v); }
  void SetIvaImporte(const std::string& v) { SetNonEmpty("IvaImporte", v); }
  void SetIvatasa(const std::string& v) { SetNonEmpty("Ivatasa", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"noLineaArticulo", "codigoArticulo", "descripcion", "unidad", "cantidad", "precioSinIva", "precioConIva", "importeSinIva", "importeConIva", "IvaImporte", "Ivatasa"};
    return names;
  }
};

using IXMLDetalleType = std::shared_ptr<TXMLDetalleType>;

class TXMLDescuentosType : public TXMLMabeNode {
 public:
  using TXMLMabeNode::TXMLMabeNode;
  std::string Tipo() { return GetAttributeText("tipo"); }
  std::string Descripcion() { return GetAttributeText("descripcion"); }
  std::string Importe() { return GetAttributeText("importe"); }
  void SetTipo(const std::string& v) { SetNonEmpty("tipo", v); }
  void SetDescripcion(const std::string& v) { SetNonEmpty("descripcion", v); }
  void SetImporte(const std::string& v) { SetNonEmpty("importe", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"tipo", "descripcion", "importe"};
    return names;
  }
};

using IXMLDescuentosType = std::shared_ptr<TXMLDescuentosType>;

class TXMLSubtotalType : public TXMLMabeNode {
 public:
  using TXMLMabeNode::TXMLMabeNode;
  std::string Importe() { return GetAttributeText("importe"); }
  void SetImporte(const std::string& v) { SetNonEmpty("importe", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"importe"};
    return names;
  }
};

using IXMLSubtotalType = std::shared_ptr<TXMLSubtotalType>;

class TXMLTrasladoType : public TXMLMabeNode {
 public:
  using TXMLMabeNode::TXMLMabeNode;
  std::string Tipo() { return GetAttributeText("tipo"); }
  std::string Tasa() { return GetAttributeText("tasa"); }
  std::string Importe() { return GetAttributeText("importe"); }
  void SetTipo(const std::string& v) { SetNonEmpty("tipo", v); }
  void SetTasa(const std::string& v) { SetNonEmpty("tasa", v); }
  void SetImporte(const std::string& v) { SetNonEmpty("importe", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"tipo", "tasa", "importe"};
    return names;
  }
};

using IXMLTrasladoType = std::shared_ptr<TXMLTrasladoType>;

class TXMLRetencionType : public TXMLMabeNode {
 public:
  using TXMLMabeNode::TXMLMabeNode;
  std::string Tipo() { return GetAttributeText("tipo"); }
  std::string Tasa() { return GetAttributeText("tasa"); }
  std::string Importe() { return GetAttributeText("importe"); }
  void SetTipo(const std::string& v) { SetNonEmpty("tipo", v); }
  void SetTasa(const std::string& v) { SetNonEmpty("tasa", v); }
  void SetImporte(const std::string& v) { SetNonEmpty("importe", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"tipo", "tasa", "importe"};
    return names;
  }
};

using IXMLRetencionType = std::shared_ptr<TXMLRetencionType>;

class TXMLTotalType : public TXMLMabeNode {
 public:
  using TXMLMabeNode::TXMLMabeNode;
  std::string Importe() { return GetAttributeText("importe"); }
  void SetImporte(const std::string& v) { SetNonEmpty("importe", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"importe"};
    return names;
  }
};

using IXMLTotalType = std::shared_ptr<TXMLTotalType>;

class TXMLDetallesType : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLDetallesType(const kvr::xml::IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "Detalle") {}
  IXMLDetalleType Detalle(int index) const { return ItemAs<TXMLDetalleType>(index); }
  IXMLDetalleType Add() { return AddAs<TXMLDetalleType>(); }
  IXMLDetalleType Insert(int index) { return InsertAs<TXMLDetalleType>(index); }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Detalle", &kvr::xml::MakeNode<TXMLDetalleType>, std::nullopt},
    };
    return registrations;
  }
};

using IXMLDetallesType = std::shared_ptr<TXMLDetallesType>;

class TXMLTrasladosType : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLTrasladosType(const kvr::xml::IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "Traslado") {}
  IXMLTrasladoType Traslado(int index) const { return ItemAs<TXMLTrasladoType>(index); }
  IXMLTrasladoType Add() { return AddAs<TXMLTrasladoType>(); }
  IXMLTrasladoType Insert(int index) { return InsertAs<TXMLTrasladoType>(index); }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Traslado", &kvr::xml::MakeNode<TXMLTrasladoType>, std::nullopt},
    };
    return registrations;
  }
};

using IXMLTrasladosType = std::shared_ptr<TXMLTrasladosType>;

class TXMLRetencionesType : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLRetencionesType(const kvr::xml::IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "Retencion") {}
  IXMLRetencionType Retencion(int index) const { return ItemAs<TXMLRetencionType>(index); }
  IXMLRetencionType Add() { return AddAs<TXMLRetencionType>(); }
  IXMLRetencionType Insert(int index) { return InsertAs<TXMLRetencionType>(index); }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Retencion", &kvr::xml::MakeNode<TXMLRetencionType>, std::nullopt},
    };
    return registrations;
  }
};

using IXMLRetencionesType = std::shared_ptr<TXMLRetencionesType>;

class TXMLFacturaType : public TXMLMabeNode {
 public:
  using TXMLMabeNode::TXMLMabeNode;
  std::string Version() { return GetAttributeText("version"); }
  std::string TipoDocumento() { return GetAttributeText("tipoDocumento"); }
  std::string Folio() { return GetAttributeText("folio"); }
  std::string Fecha() { return GetAttributeText("fecha"); }
  std::string OrdenCompra() { return GetAttributeText("ordenCompra"); }
  std::string Referencia1() { return GetAttributeText("referencia1"); }
  std::string Referencia2() { return GetAttributeText("referencia2"); }
  void SetVersion(const std::string& v) { SetNonEmpty("version", v); }
  void SetTipoDocumento(const std::string& v) { SetNonEmpty("tipoDocumento", v); }
  void SetFolio(const std::string& v) { SetNonEmpty("folio", v); }
  void SetFecha(const std::string& v) { SetNonEmpty("fecha", v); }
  void SetOrdenCompra(const std::string& v) { SetNonEmpty("ordenCompra", v); }
  void SetReferencia1(const std::string& v) { SetNonEmpty("referencia1", v); }
  void SetReferencia2(const std::string& v) { SetNonEmpty("referencia2", v); }
  IXMLMonedaType Moneda() { return ChildElement<TXMLMonedaType>("Moneda"); }
  IXMLProveedorType Proveedor() { return ChildElement<TXMLProveedorType>("Proveedor"); }
  IXMLEntregaType Entrega() { return ChildElement<TXMLEntregaType>("Entrega"); }
  IXMLDetallesType Detalles() { return ChildElement<TXMLDetallesType>("Detalles"); }
  IXMLDescuentosType Descuentos() { return ChildElement<TXMLDescuentosType>("Descuentos"); }
  IXMLSubtotalType Subtotal() { return ChildElement<TXMLSubtotalType>("Subtotal"); }
  IXMLTrasladosType Traslados() { return ChildElement<TXMLTrasladosType>("Traslados"); }
  IXMLRetencionesType Retenciones() { return ChildElement<TXMLRetencionesType>("Retenciones"); }
  IXMLTotalType Total() { return ChildElement<TXMLTotalType>("Total"); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"version", "tipoDocumento", "folio", "fecha", "ordenCompra", "referencia1", "referencia2"};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Moneda", &kvr::xml::MakeNode<TXMLMonedaType>, std::nullopt},
        {"Proveedor", &kvr::xml::MakeNode<TXMLProveedorType>, std::nullopt},
        {"Entrega", &kvr::xml::MakeNode<TXMLEntregaType>, std::nullopt},
        {"Detalles", &kvr::xml::MakeNode<TXMLDetallesType>, std::nullopt},
        {"Descuentos", &kvr::xml::MakeNode<TXMLDescuentosType>, std::nullopt},
        {"Subtotal", &kvr::xml::MakeNode<TXMLSubtotalType>, std::nullopt},
        {"Traslados", &kvr::xml::MakeNode<TXMLTrasladosType>, std::nullopt},
        {"Retenciones", &kvr::xml::MakeNode<TXMLRetencionesType>, std::nullopt},
        {"Total", &kvr::xml::MakeNode<TXMLTotalType>, std::nullopt},
    };
    return registrations;
  }
};

using IXMLFacturaType = std::shared_ptr<TXMLFacturaType>;

// A new document (XML 1.0) whose root is an empty mabe:Factura, no
// namespace declared yet.
IXMLFacturaType NewMabeFactura();

}  // namespace kvr::cfdi::Mabe_DataBinding
