// Binding of the Nadro addenda: a carrier root Addenda (never written into
// the CFDI), in no namespace, that is the list of DatosNadro, one per line;
// every value is the text of a child element, written also when empty
// (with its start and end tag).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi::Nadro_DataBinding {

class TXMLAddenda_DatosNadro : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  std::string Orden() { return Child("Orden").Text(); }
  std::string Plazo() { return Child("Plazo").Text(); }
  std::string EntregaEntrante() { return Child("EntregaEntrante").Text(); }
  std::string PosicionOC() { return Child("PosicionOC").Text(); }
  std::string TotalOC() { return Child("TotalOC").Text(); }
  std::string CodEAN() { return Child("CodEAN").Text(); }
  std::string Piezas() { return Child("Piezas").Text(); }
  void SetOrden(const std::string& v) { SetChildText("Orden", v); }
  void SetPlazo(const std::string& v) { SetChildText("Plazo", v); }
  void SetEntregaEntrante(const std::string& v) { SetChildText("EntregaEntrante", v); }
  void SetPosicionOC(const std::string& v) { SetChildText("PosicionOC", v); }
  void SetTotalOC(const std::string& v) { SetChildText("TotalOC", v); }
  void SetCodEAN(const std::string& v) { SetChildText("CodEAN", v); }
  void SetPiezas(const std::string& v) { SetChildText("Piezas", v); }
  // The children of the format, in their order.
  static const std::vector<std::string_view>& ElementNames() {
    static const std::vector<std::string_view> names{
        "Orden", "Plazo", "EntregaEntrante", "PosicionOC", "TotalOC", "CodEAN", "Piezas"};
    return names;
  }

 private:
  // An empty value still has its start and end tag: "<Orden></Orden>".
  void SetChildText(std::string_view tag, const std::string& v);
  kvr::xml::TXMLNode Child(std::string_view tag) {
    return {FDoc, FindOrCreateChild(tag, std::nullopt)};
  }
};

using IXMLAddenda_DatosNadro = std::shared_ptr<TXMLAddenda_DatosNadro>;

class TXMLAddenda : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLAddenda(const kvr::xml::IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "DatosNadro") {}
  IXMLAddenda_DatosNadro DatosNadro(int index) const {
    return ItemAs<TXMLAddenda_DatosNadro>(index);
  }
  IXMLAddenda_DatosNadro Add() { return AddAs<TXMLAddenda_DatosNadro>(); }
  IXMLAddenda_DatosNadro Insert(int index) { return InsertAs<TXMLAddenda_DatosNadro>(index); }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"DatosNadro", &kvr::xml::MakeNode<TXMLAddenda_DatosNadro>, std::nullopt},
    };
    return registrations;
  }
};

using IXMLAddenda = std::shared_ptr<TXMLAddenda>;

// A new document (XML 1.0) whose root is an empty Addenda in no namespace.
IXMLAddenda NewNadroAddenda();

}  // namespace kvr::cfdi::Nadro_DataBinding
