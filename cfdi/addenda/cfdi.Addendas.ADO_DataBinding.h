// Binding of the ADO addenda: a root Addenda in no namespace with at most
// one proveedor (its type of addenda) and one addenda (its value); no
// element has text.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi::ADO_DataBinding {

using kvr::xml::IXMLDocument;

class TXMLProveedorType : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  std::string TipoAddenda() { return GetAttributeText("tipoAddenda"); }
  void SetTipoAddenda(const std::string& v) { SetAttribute("tipoAddenda", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"tipoAddenda"};
    return names;
  }
};

class TXMLAddenda_Type : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  std::string Valor() { return GetAttributeText("valor"); }
  void SetValor(const std::string& v) { SetAttribute("valor", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"valor"};
    return names;
  }
};

using IXMLProveedorType = std::shared_ptr<TXMLProveedorType>;
using IXMLAddenda_Type = std::shared_ptr<TXMLAddenda_Type>;

class TXMLAddendaType : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  IXMLProveedorType Proveedor() { return ChildElement<TXMLProveedorType>("proveedor"); }
  IXMLAddenda_Type Addenda() { return ChildElement<TXMLAddenda_Type>("addenda"); }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"proveedor", &kvr::xml::MakeNode<TXMLProveedorType>, std::nullopt},
        {"addenda", &kvr::xml::MakeNode<TXMLAddenda_Type>, std::nullopt},
    };
    return registrations;
  }
};

using IXMLAddendaType = std::shared_ptr<TXMLAddendaType>;

// A new document (XML 1.0) whose root is an empty Addenda.
IXMLAddendaType NewADOAddenda();

}  // namespace kvr::cfdi::ADO_DataBinding
