// Binding of the Cinepolis receipt addenda: CinepolisRecepcion in the
// buyer's namespace (declared as the default one) with idProveedor,
// NotaRecepcion and Contrato, each once, in that order, written also empty.
#pragma once

#include <memory>
#include <string>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi::Cinepolis_DataBinding {

class TXMLCinepolisRecepcion : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  std::string IdProveedor() { return Child("idProveedor").Text(); }
  std::string NotaRecepcion() { return Child("NotaRecepcion").Text(); }
  std::string Contrato() { return Child("Contrato").Text(); }
  void SetIdProveedor(const std::string& v) { Child("idProveedor").SetText(v); }
  void SetNotaRecepcion(const std::string& v) { Child("NotaRecepcion").SetText(v); }
  void SetContrato(const std::string& v) { Child("Contrato").SetText(v); }

 private:
  kvr::xml::TXMLNode Child(std::string_view tag) {
    return {FDoc, FindOrCreateChild(tag, std::nullopt)};
  }
};

using IXMLCinepolisRecepcion = std::shared_ptr<TXMLCinepolisRecepcion>;

// A new document (XML 1.0) whose root is an empty CinepolisRecepcion in
// `namespaceURI`.
IXMLCinepolisRecepcion NewCinepolisAddenda(const std::string& namespaceURI);

}  // namespace kvr::cfdi::Cinepolis_DataBinding
