// Binding of the retirement-plan complement 1.1 of retention certificates
// (planesderetiro11:Planesderetiro); the root is also the list of its
// contributions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi::PlanesdeRetiro_DataBinding {

using kvr::xml::IXMLDocument;

// Both names are needed before either body, since the aliases and the root's item methods refer to
// them.
class TXMLPlanesderetiro;
using IXMLPlanesderetiro = std::shared_ptr<TXMLPlanesderetiro>;
class TXMLPlanesderetiro_AportacionesODepositos;
using IXMLPlanesderetiro_AportacionesODepositos =
    std::shared_ptr<TXMLPlanesderetiro_AportacionesODepositos>;

// One contribution or deposit, a leaf with three text attributes. It is complete before the root
// class, whose inline methods and child table create it.
class TXMLPlanesderetiro_AportacionesODepositos : public kvr::xml::TXMLNode {
 public:
  TXMLPlanesderetiro_AportacionesODepositos(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string TipoAportacionODeposito() { return GetAttributeText("TipoAportacionODeposito"); }
  void SetTipoAportacionODeposito(const std::string& v) {
    SetAttribute("TipoAportacionODeposito", v);
  }
  // Kept as text. Setting it does not update any total on the root, which the caller maintains
  // separately.
  std::string MontAportODep() { return GetAttributeText("MontAportODep"); }
  void SetMontAportODep(const std::string& v) { SetAttribute("MontAportODep", v); }
  std::string RFCFiduciaria() { return GetAttributeText("RFCFiduciaria"); }
  void SetRFCFiduciaria(const std::string& v) { SetAttribute("RFCFiduciaria", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"TipoAportacionODeposito", "MontAportODep",
                                                     "RFCFiduciaria"};
    return names;
  }
};

// Root and list in one: contributions sit directly under this element with no container between,
// unlike the fuel statement and its Conceptos. The same object therefore gives the plan's own
// attributes and, by index, its contributions.
class TXMLPlanesderetiro : public kvr::xml::TXMLNodeCollection {
 public:
  // The item name carries the planesderetiro11 prefix, while the child table below uses the bare
  // local name. A change of tag has to be made in both.
  TXMLPlanesderetiro(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "planesderetiro11:AportacionesODepositos") {}
  std::string Version() { return GetAttributeText("Version"); }
  void SetVersion(const std::string& v) { SetAttribute("Version", v); }
  std::string SistemaFinanc() { return GetAttributeText("SistemaFinanc"); }
  void SetSistemaFinanc(const std::string& v) { SetAttribute("SistemaFinanc", v); }
  std::string MontTotAportAnioInmAnterior() {
    return GetAttributeText("MontTotAportAnioInmAnterior");
  }
  void SetMontTotAportAnioInmAnterior(const std::string& v) {
    SetAttribute("MontTotAportAnioInmAnterior", v);
  }
  // The doubled "o" in "Anioo" is part of the attribute name used in the XML. Altering it in only
  // one of getter, setter or name list would make them refer to different attributes.
  std::string MontIntRealesDevengAniooInmAnt() {
    return GetAttributeText("MontIntRealesDevengAniooInmAnt");
  }
  void SetMontIntRealesDevengAniooInmAnt(const std::string& v) {
    SetAttribute("MontIntRealesDevengAniooInmAnt", v);
  }
  // A flag handled as text, not as a bool, so the caller compares strings. The attribute ending in
  // "Per" is separate from HuboRetirosAnioInmAnt further down; the two names differ only in that
  // ending and are easily swapped.
  std::string HuboRetirosAnioInmAntPer() { return GetAttributeText("HuboRetirosAnioInmAntPer"); }
  void SetHuboRetirosAnioInmAntPer(const std::string& v) {
    SetAttribute("HuboRetirosAnioInmAntPer", v);
  }
  std::string MontTotRetiradoAnioInmAntPer() {
    return GetAttributeText("MontTotRetiradoAnioInmAntPer");
  }
  // Writes the amount alone. The matching HuboRetirosAnioInmAntPer flag is not touched, so the
  // caller keeps the two in agreement.
  void SetMontTotRetiradoAnioInmAntPer(const std::string& v) {
    SetAttribute("MontTotRetiradoAnioInmAntPer", v);
  }
  std::string MontTotExentRetiradoAnioInmAnt() {
    return GetAttributeText("MontTotExentRetiradoAnioInmAnt");
  }
  void SetMontTotExentRetiradoAnioInmAnt(const std::string& v) {
    SetAttribute("MontTotExentRetiradoAnioInmAnt", v);
  }
  // "Exedente" is spelled this way in the method names, the attribute literals and the name list
  // alike; they have to stay identical.
  std::string MontTotExedenteAnioInmAnt() { return GetAttributeText("MontTotExedenteAnioInmAnt"); }
  void SetMontTotExedenteAnioInmAnt(const std::string& v) {
    SetAttribute("MontTotExedenteAnioInmAnt", v);
  }
  std::string HuboRetirosAnioInmAnt() { return GetAttributeText("HuboRetirosAnioInmAnt"); }
  void SetHuboRetirosAnioInmAnt(const std::string& v) { SetAttribute("HuboRetirosAnioInmAnt", v); }
  // The counterpart without "Per" of MontTotRetiradoAnioInmAntPer, stored in its own attribute;
  // setting one leaves the other as it was.
  std::string MontTotRetiradoAnioInmAnt() { return GetAttributeText("MontTotRetiradoAnioInmAnt"); }
  void SetMontTotRetiradoAnioInmAnt(const std::string& v) {
    SetAttribute("MontTotRetiradoAnioInmAnt", v);
  }
  std::string NumReferencia() { return GetAttributeText("NumReferencia"); }
  void SetNumReferencia(const std::string& v) { SetAttribute("NumReferencia", v); }
  // Shares its name with the element but returns a single contribution, the one at the index.
  IXMLPlanesderetiro_AportacionesODepositos AportacionesODepositos(int index) const {
    return ItemAs<TXMLPlanesderetiro_AportacionesODepositos>(index);
  }

  // The new contribution's attributes are not filled in here; the caller sets them through the
  // returned wrapper.
  IXMLPlanesderetiro_AportacionesODepositos Add() {
    return AddAs<TXMLPlanesderetiro_AportacionesODepositos>();
  }
  IXMLPlanesderetiro_AportacionesODepositos Insert(int index) {
    return InsertAs<TXMLPlanesderetiro_AportacionesODepositos>(index);
  }
  // Covers only the root's own attributes. Those of a contribution are listed by its own class, so
  // code that handles the whole complement needs both lists.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"Version",
                                                     "SistemaFinanc",
                                                     "MontTotAportAnioInmAnterior",
                                                     "MontIntRealesDevengAniooInmAnt",
                                                     "HuboRetirosAnioInmAntPer",
                                                     "MontTotRetiradoAnioInmAntPer",
                                                     "MontTotExentRetiradoAnioInmAnt",
                                                     "MontTotExedenteAnioInmAnt",
                                                     "HuboRetirosAnioInmAnt",
                                                     "MontTotRetiradoAnioInmAnt",
                                                     "NumReferencia"};
    return names;
  }
  // The contribution is the only registered child, and the factory's template argument fixes the
  // wrapper class made for it. It has to be the class that ItemAs, AddAs and InsertAs name above,
  // so that they agree on the item type.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"AportacionesODepositos", &kvr::xml::MakeNode<TXMLPlanesderetiro_AportacionesODepositos>,
         std::nullopt},
    };
    return registrations;
  }
};

// The document element bound as "planesderetiro11:Planesderetiro" (by qualified or local name,
// whatever its namespace); an empty document gets an empty root;
// EIntfCastError for another root.
IXMLPlanesderetiro GetPlanesderetiro(const IXMLDocument& doc);

// The bound root over a new document made from the text; parse errors and
// another root raise.
IXMLPlanesderetiro LoadPlanesderetiroFromString(std::string_view text);

}  // namespace kvr::cfdi::PlanesdeRetiro_DataBinding
