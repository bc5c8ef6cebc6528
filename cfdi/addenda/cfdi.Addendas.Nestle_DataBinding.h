// Binding of the Nestle addenda: a carrier root Addenda (never written into
// the CFDI), in no namespace, holding Encabezado, Envio and one Detalle per
// line directly under it. Attributes only, written also when empty, in the
// order of the setters' calls; the two amounts are held in four decimals and
// written as their shortest text with a point, whatever the host's settings.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cfdi/model/cfdi.XMLBinding.h"
#include "core/foundation/KVR.Money.h"

namespace kvr::cfdi::Nestle_DataBinding {

class TXMLAddenda_Encabezado : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  std::string PoNumber() { return GetAttributeText("poNumber"); }
  std::string FacturaOriginalNC() { return GetAttributeText("FacturaOriginalNC"); }
  std::string NumeroOB10Cliente() { return GetAttributeText("NumeroOB10Cliente"); }
  std::string FechaEntrega() { return GetAttributeText("FechaEntrega"); }
  std::string GR() { return GetAttributeText("GR"); }
  void SetPoNumber(const std::string& v) { SetAttribute("poNumber", v); }
  void SetFacturaOriginalNC(const std::string& v) { SetAttribute("FacturaOriginalNC", v); }
  void SetNumeroOB10Cliente(const std::string& v) { SetAttribute("NumeroOB10Cliente", v); }
  void SetFechaEntrega(const std::string& v) { SetAttribute("FechaEntrega", v); }
  void SetGR(const std::string& v) { SetAttribute("GR", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"poNumber", "FacturaOriginalNC",
                                                     "NumeroOB10Cliente", "FechaEntrega", "GR"};
    return names;
  }
};

class TXMLAddenda_Envio : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  std::string Calle() { return GetAttributeText("calle"); }
  std::string NoExterior() { return GetAttributeText("noExterior"); }
  std::string Colonia() { return GetAttributeText("colonia"); }
  std::string Localidad() { return GetAttributeText("localidad"); }
  std::string Municipio() { return GetAttributeText("municipio"); }
  std::string Estado() { return GetAttributeText("estado"); }
  std::string Pais() { return GetAttributeText("pais"); }
  std::string CodigoPostal() { return GetAttributeText("codigoPostal"); }
  void SetCalle(const std::string& v) { SetAttribute("calle", v); }
  void SetNoExterior(const std::string& v) { SetAttribute("noExterior", v); }
  void SetColonia(const std::string& v) { SetAttribute("colonia", v); }
  void SetLocalidad(const std::string& v) { SetAttribute("localidad", v); }
  void SetMunicipio(const std::string& v) { SetAttribute("municipio", v); }
  void SetEstado(const std::string& v) { SetAttribute("estado", v); }
  void SetPais(const std::string& v) { SetAttribute("pais", v); }
  void SetCodigoPostal(const std::string& v) { SetAttribute("codigoPostal", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"calle",     "noExterior", "colonia",
                                                     "localidad", "municipio",  "estado",
                                                     "pais",      "codigoPostal"};
    return names;
  }
};

class TXMLAddenda_Detalle : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  std::string PoLineNumber() { return GetAttributeText("poLineNumber"); }
  std::string Codigo() { return GetAttributeText("Codigo"); }
  std::string Descripcion() { return GetAttributeText("descripcion"); }
  std::string UnidadMedida() { return GetAttributeText("UnidadMedida"); }
  TKVRMoney4 PrecioUnitario() { return TKVRMoney4::Parse(GetAttributeText("PrecioUnitario")); }
  int Cantidad() { return GetIntegerAttribute("Cantidad"); }
  TKVRMoney4 Total() { return TKVRMoney4::Parse(GetAttributeText("Total")); }
  void SetPoLineNumber(const std::string& v) { SetAttribute("poLineNumber", v); }
  void SetCodigo(const std::string& v) { SetAttribute("Codigo", v); }
  void SetDescripcion(const std::string& v) { SetAttribute("descripcion", v); }
  void SetUnidadMedida(const std::string& v) { SetAttribute("UnidadMedida", v); }
  void SetPrecioUnitario(TKVRMoney4 v) { SetAttribute("PrecioUnitario", v.ToText()); }
  void SetCantidad(int v) { SetIntegerAttribute("Cantidad", v); }
  void SetTotal(TKVRMoney4 v) { SetAttribute("Total", v.ToText()); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{
        "poLineNumber", "Codigo", "descripcion", "UnidadMedida", "PrecioUnitario", "Cantidad",
        "Total"};
    return names;
  }
};

using IXMLAddenda_Encabezado = std::shared_ptr<TXMLAddenda_Encabezado>;
using IXMLAddenda_Envio = std::shared_ptr<TXMLAddenda_Envio>;
using IXMLAddenda_Detalle = std::shared_ptr<TXMLAddenda_Detalle>;

// The lines: the root's children of the tag Detalle.
class TXMLAddenda_DetalleList : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLAddenda_DetalleList(const kvr::xml::IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "Detalle") {}
  IXMLAddenda_Detalle Detalle(int index) const { return ItemAs<TXMLAddenda_Detalle>(index); }
  IXMLAddenda_Detalle Add() { return AddAs<TXMLAddenda_Detalle>(); }
  IXMLAddenda_Detalle Insert(int index) { return InsertAs<TXMLAddenda_Detalle>(index); }
};

using IXMLAddenda_DetalleList = std::shared_ptr<TXMLAddenda_DetalleList>;

class TXMLAddenda : public kvr::xml::TXMLNode {
 public:
  TXMLAddenda(const kvr::xml::IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node), FDetalle(std::make_shared<TXMLAddenda_DetalleList>(doc, node)) {}
  IXMLAddenda_Encabezado Encabezado() { return ChildElement<TXMLAddenda_Encabezado>("Encabezado"); }
  IXMLAddenda_Envio Envio() { return ChildElement<TXMLAddenda_Envio>("Envio"); }
  const IXMLAddenda_DetalleList& Detalle() const { return FDetalle; }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Encabezado", &kvr::xml::MakeNode<TXMLAddenda_Encabezado>, std::nullopt},
        {"Envio", &kvr::xml::MakeNode<TXMLAddenda_Envio>, std::nullopt},
        {"Detalle", &kvr::xml::MakeNode<TXMLAddenda_Detalle>, std::nullopt},
    };
    return registrations;
  }

 private:
  IXMLAddenda_DetalleList FDetalle;
};

using IXMLAddenda = std::shared_ptr<TXMLAddenda>;

// A new document (XML 1.0) whose root is an empty Addenda in no namespace.
IXMLAddenda NewNestleAddenda();

}  // namespace kvr::cfdi::Nestle_DataBinding
