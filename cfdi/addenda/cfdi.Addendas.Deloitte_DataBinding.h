// Binding of the Deloitte addenda: one empty AddendaDeloitte in the buyer's
// namespace (declared as the default one) whose eight text attributes are
// always written, in the order of the setters' calls.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi::Deloitte_DataBinding {

class TXMLAddendaDeloitte : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  std::string NoPedido() { return GetAttributeText("noPedido"); }
  std::string Moneda() { return GetAttributeText("moneda"); }
  std::string MailContactoDeloitte() { return GetAttributeText("mailContactoDeloitte"); }
  std::string Oficina() { return GetAttributeText("oficina"); }
  std::string OrigenFactura() { return GetAttributeText("origenFactura"); }
  std::string NumeroProveedor() { return GetAttributeText("numeroProveedor"); }
  std::string MailProveedor() { return GetAttributeText("mailProveedor"); }
  std::string NombreContactoProveedor() { return GetAttributeText("nombreContactoProveedor"); }
  void SetNoPedido(const std::string& v) { SetAttribute("noPedido", v); }
  void SetMoneda(const std::string& v) { SetAttribute("moneda", v); }
  void SetMailContactoDeloitte(const std::string& v) { SetAttribute("mailContactoDeloitte", v); }
  void SetOficina(const std::string& v) { SetAttribute("oficina", v); }
  void SetOrigenFactura(const std::string& v) { SetAttribute("origenFactura", v); }
  void SetNumeroProveedor(const std::string& v) { SetAttribute("numeroProveedor", v); }
  void SetMailProveedor(const std::string& v) { SetAttribute("mailProveedor", v); }
  void SetNombreContactoProveedor(const std::string& v) {
    SetAttribute("nombreContactoProveedor", v);
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{
        "noPedido",      "moneda",          "mailContactoDeloitte", "oficina",
        "origenFactura", "numeroProveedor", "mailProveedor",        "nombreContactoProveedor"};
    return names;
  }
};

using IXMLAddendaDeloitte = std::shared_ptr<TXMLAddendaDeloitte>;

// A new document (XML 1.0) whose root is an empty AddendaDeloitte in
// `namespaceURI`.
IXMLAddendaDeloitte NewDeloitteAddenda(const std::string& namespaceURI);

}  // namespace kvr::cfdi::Deloitte_DataBinding
