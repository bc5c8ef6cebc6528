// Binding of the airline complement (Aerolineas under any prefix); every
// value lives in the document.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi::Aerolineas_DataBinding {

using kvr::xml::IXMLDocument;

// The names come first so that each pointer alias can be declared; the definitions then run from
// the innermost element outwards, because a parent's inline methods need the child class complete.
class TXMLAerolineas;
using IXMLAerolineas = std::shared_ptr<TXMLAerolineas>;
class TXMLAerolineas_OtrosCargos;
using IXMLAerolineas_OtrosCargos = std::shared_ptr<TXMLAerolineas_OtrosCargos>;
class TXMLAerolineas_OtrosCargos_Cargo;
using IXMLAerolineas_OtrosCargos_Cargo = std::shared_ptr<TXMLAerolineas_OtrosCargos_Cargo>;

class TXMLAerolineas_OtrosCargos_Cargo : public kvr::xml::TXMLNode {
 public:
  // The node is pugixml's raw handle, which owns nothing and is valid only while its document
  // lives, so the document is passed along with it.
  TXMLAerolineas_OtrosCargos_Cargo(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string CodigoCargo() { return GetAttributeText("CodigoCargo"); }
  void SetCodigoCargo(const std::string& v) { SetAttribute("CodigoCargo", v); }
  // The amount stays text: "150.00" keeps its zeros, and no rounding or decimal separator of the
  // locale comes into it.
  std::string Importe() { return GetAttributeText("Importe"); }
  void SetImporte(const std::string& v) { SetAttribute("Importe", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"CodigoCargo", "Importe"};
    return names;
  }
};

// An element with an attribute of its own and also the list of its Cargo children. TotalCargos is
// stored, not summed: Add and Insert do not set it here, so code that changes the charges has to
// set the total as well.
class TXMLAerolineas_OtrosCargos : public kvr::xml::TXMLNodeCollection {
 public:
  // "Cargo" tells the base collection which child elements are its items; it must be the name
  // registered in ChildRegistrations.
  TXMLAerolineas_OtrosCargos(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "Cargo") {}
  std::string TotalCargos() { return GetAttributeText("TotalCargos"); }
  void SetTotalCargos(const std::string& v) { SetAttribute("TotalCargos", v); }
  IXMLAerolineas_OtrosCargos_Cargo Cargo(int index) const {
    return ItemAs<TXMLAerolineas_OtrosCargos_Cargo>(index);
  }

  // Returns the new charge so that the caller can fill it; no attribute is set here.
  IXMLAerolineas_OtrosCargos_Cargo Add() { return AddAs<TXMLAerolineas_OtrosCargos_Cargo>(); }
  IXMLAerolineas_OtrosCargos_Cargo Insert(int index) {
    return InsertAs<TXMLAerolineas_OtrosCargos_Cargo>(index);
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"TotalCargos"};
    return names;
  }
  // Names the same class for "Cargo" as the typed accessors above ask for. The two have to agree.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Cargo", &kvr::xml::MakeNode<TXMLAerolineas_OtrosCargos_Cargo>, std::nullopt},
    };
    return registrations;
  }
};

// The root of the complement. Its charges lie two levels down: OtrosCargos gives the collection,
// and that gives each Cargo.
class TXMLAerolineas : public kvr::xml::TXMLNode {
 public:
  TXMLAerolineas(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string Version() { return GetAttributeText("Version"); }
  void SetVersion(const std::string& v) { SetAttribute("Version", v); }
  std::string TUA() { return GetAttributeText("TUA"); }
  void SetTUA(const std::string& v) { SetAttribute("TUA", v); }
  IXMLAerolineas_OtrosCargos OtrosCargos() {
    return ChildElement<TXMLAerolineas_OtrosCargos>("OtrosCargos");
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"Version", "TUA"};
    return names;
  }
  // Registers the direct child only; Cargo is registered by the collection, its own parent.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"OtrosCargos", &kvr::xml::MakeNode<TXMLAerolineas_OtrosCargos>, std::nullopt},
    };
    return registrations;
  }
};

// The document element bound as "Aerolineas" (by qualified or local name,
// whatever its namespace); an empty document gets an empty root;
// EIntfCastError for another root.
IXMLAerolineas GetAerolineas(const IXMLDocument& doc);

}  // namespace kvr::cfdi::Aerolineas_DataBinding
