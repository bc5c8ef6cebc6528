// Binding of the COMFU addenda: a carrier root if:Addenda (never written
// into the CFDI) holding if:FacturaInterfactura with one if:Encabezado, the
// lines if:Cuerpo directly under it. Every element takes the prefix "if",
// which none declares: cfdi:Addenda declares it (the engine's step for this
// buyer). Attributes only, written also when empty, in the order of the
// setters' calls; the cost centre's name is declared with one trailing
// blank ("CentrodeCostos ="), which XML readers take as the name alone.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi::COMFU_DataBinding {

inline constexpr std::string_view kCentrodeCostosAttribute = "CentrodeCostos ";

class TXMLAddenda_Cuerpo : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  std::string Cantidad() { return GetAttributeText("Cantidad"); }
  std::string Concepto() { return GetAttributeText("Concepto"); }
  std::string Renglon() { return GetAttributeText("Renglon"); }
  std::string CentrodeCostos() { return GetAttributeText(kCentrodeCostosAttribute); }
  void SetCantidad(const std::string& v) { SetAttribute("Cantidad", v); }
  void SetConcepto(const std::string& v) { SetAttribute("Concepto", v); }
  void SetRenglon(const std::string& v) { SetAttribute("Renglon", v); }
  void SetCentrodeCostos(const std::string& v) { SetAttribute(kCentrodeCostosAttribute, v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"Cantidad", "Concepto", "Renglon",
                                                     kCentrodeCostosAttribute};
    return names;
  }
};

using IXMLAddenda_Cuerpo = std::shared_ptr<TXMLAddenda_Cuerpo>;

// The lines: if:Encabezado's children of the tag Cuerpo. Each line is
// written with its end tag ("<if:Cuerpo ...></if:Cuerpo>"), as the buyer's
// readers expect.
class TXMLAddenda_CuerpoList : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLAddenda_CuerpoList(const kvr::xml::IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "Cuerpo") {}
  IXMLAddenda_Cuerpo Cuerpo(int index) const { return ItemAs<TXMLAddenda_Cuerpo>(index); }
  IXMLAddenda_Cuerpo Add() { return WithEndTag(AddAs<TXMLAddenda_Cuerpo>()); }
  IXMLAddenda_Cuerpo Insert(int index) { return WithEndTag(InsertAs<TXMLAddenda_Cuerpo>(index)); }

 private:
  static IXMLAddenda_Cuerpo WithEndTag(IXMLAddenda_Cuerpo line);
};

using IXMLAddenda_CuerpoList = std::shared_ptr<TXMLAddenda_CuerpoList>;

class TXMLAddenda_Encabezado : public kvr::xml::TXMLNode {
 public:
  TXMLAddenda_Encabezado(const kvr::xml::IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node), FCuerpo(std::make_shared<TXMLAddenda_CuerpoList>(doc, node)) {}
  std::string FolioOrdenCompra() { return GetAttributeText("FolioOrdenCompra"); }
  std::string Total() { return GetAttributeText("Total"); }
  void SetFolioOrdenCompra(const std::string& v) { SetAttribute("FolioOrdenCompra", v); }
  void SetTotal(const std::string& v) { SetAttribute("Total", v); }
  const IXMLAddenda_CuerpoList& Cuerpo() const { return FCuerpo; }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"FolioOrdenCompra", "Total"};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Cuerpo", &kvr::xml::MakeNode<TXMLAddenda_Cuerpo>, std::nullopt},
    };
    return registrations;
  }

 private:
  IXMLAddenda_CuerpoList FCuerpo;
};

using IXMLAddenda_Encabezado = std::shared_ptr<TXMLAddenda_Encabezado>;

class TXMLAddenda_FacturaInterFactura : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  std::string TipoDocumento() { return GetAttributeText("TipoDocumento"); }
  void SetTipoDocumento(const std::string& v) { SetAttribute("TipoDocumento", v); }
  IXMLAddenda_Encabezado Encabezado() { return ChildElement<TXMLAddenda_Encabezado>("Encabezado"); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"TipoDocumento"};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Encabezado", &kvr::xml::MakeNode<TXMLAddenda_Encabezado>, std::nullopt},
    };
    return registrations;
  }
};

using IXMLAddenda_FacturaInterFactura = std::shared_ptr<TXMLAddenda_FacturaInterFactura>;

class TXMLAddenda : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  IXMLAddenda_FacturaInterFactura FacturaInterfactura() {
    return ChildElement<TXMLAddenda_FacturaInterFactura>("FacturaInterfactura");
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"FacturaInterfactura", &kvr::xml::MakeNode<TXMLAddenda_FacturaInterFactura>,
         std::nullopt},
    };
    return registrations;
  }
};

using IXMLAddenda = std::shared_ptr<TXMLAddenda>;

// A new document (XML 1.0) whose root is an empty if:Addenda, the prefix
// declared nowhere.
IXMLAddenda NewCOMFUAddenda();

}  // namespace kvr::cfdi::COMFU_DataBinding
