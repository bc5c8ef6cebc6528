// Binding of the notaries complement (NotariosPublicos under any prefix):
// every value lives in the document; absent nodes are created on read, so
// readers bind a private copy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi::NotariosPublicos_DataBinding {

using kvr::xml::IXMLDocument;

// Each class gets a shared_ptr alias here, so callers hold nodes by counted reference and need not
// delete them. The long names spell the path from the root, one underscore per level:
// DatosEnajenante_DatosEnajenantesCopSC_DatosEnajenanteCopSC is an item in a list in a section.
// That path keeps the parallel types of the two sides apart.
class TXMLNotariosPublicos;
using IXMLNotariosPublicos = std::shared_ptr<TXMLNotariosPublicos>;
class TXMLNotariosPublicos_DescInmuebles;
using IXMLNotariosPublicos_DescInmuebles = std::shared_ptr<TXMLNotariosPublicos_DescInmuebles>;
class TXMLNotariosPublicos_DescInmuebles_DescInmueble;
using IXMLNotariosPublicos_DescInmuebles_DescInmueble =
    std::shared_ptr<TXMLNotariosPublicos_DescInmuebles_DescInmueble>;
class TXMLNotariosPublicos_DatosOperacion;
using IXMLNotariosPublicos_DatosOperacion = std::shared_ptr<TXMLNotariosPublicos_DatosOperacion>;
class TXMLNotariosPublicos_DatosNotario;
using IXMLNotariosPublicos_DatosNotario = std::shared_ptr<TXMLNotariosPublicos_DatosNotario>;
class TXMLNotariosPublicos_DatosEnajenante;
using IXMLNotariosPublicos_DatosEnajenante = std::shared_ptr<TXMLNotariosPublicos_DatosEnajenante>;
class TXMLNotariosPublicos_DatosEnajenante_DatosUnEnajenante;
using IXMLNotariosPublicos_DatosEnajenante_DatosUnEnajenante =
    std::shared_ptr<TXMLNotariosPublicos_DatosEnajenante_DatosUnEnajenante>;
class TXMLNotariosPublicos_DatosEnajenante_DatosEnajenantesCopSC;
using IXMLNotariosPublicos_DatosEnajenante_DatosEnajenantesCopSC =
    std::shared_ptr<TXMLNotariosPublicos_DatosEnajenante_DatosEnajenantesCopSC>;
class TXMLNotariosPublicos_DatosEnajenante_DatosEnajenantesCopSC_DatosEnajenanteCopSC;
using IXMLNotariosPublicos_DatosEnajenante_DatosEnajenantesCopSC_DatosEnajenanteCopSC =
    std::shared_ptr<
        TXMLNotariosPublicos_DatosEnajenante_DatosEnajenantesCopSC_DatosEnajenanteCopSC>;
class TXMLNotariosPublicos_DatosAdquiriente;
using IXMLNotariosPublicos_DatosAdquiriente =
    std::shared_ptr<TXMLNotariosPublicos_DatosAdquiriente>;
class TXMLNotariosPublicos_DatosAdquiriente_DatosUnAdquiriente;
using IXMLNotariosPublicos_DatosAdquiriente_DatosUnAdquiriente =
    std::shared_ptr<TXMLNotariosPublicos_DatosAdquiriente_DatosUnAdquiriente>;
class TXMLNotariosPublicos_DatosAdquiriente_DatosAdquirientesCopSC;
using IXMLNotariosPublicos_DatosAdquiriente_DatosAdquirientesCopSC =
    std::shared_ptr<TXMLNotariosPublicos_DatosAdquiriente_DatosAdquirientesCopSC>;
class TXMLNotariosPublicos_DatosAdquiriente_DatosAdquirientesCopSC_DatosAdquirienteCopSC;
using IXMLNotariosPublicos_DatosAdquiriente_DatosAdquirientesCopSC_DatosAdquirienteCopSC =
    std::shared_ptr<
        TXMLNotariosPublicos_DatosAdquiriente_DatosAdquirientesCopSC_DatosAdquirienteCopSC>;

// One item of DatosAdquirientesCopSC. It has the five attributes of DatosUnAdquiriente plus
// Porcentaje but shares no derived base with it, so a change to a common attribute has to be made
// in both classes, and in their Enajenante twins.
class TXMLNotariosPublicos_DatosAdquiriente_DatosAdquirientesCopSC_DatosAdquirienteCopSC
    : public kvr::xml::TXMLNode {
 public:
  TXMLNotariosPublicos_DatosAdquiriente_DatosAdquirientesCopSC_DatosAdquirienteCopSC(
      const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  // The getters go back to the attribute and this class keeps no copy, so a value set through
  // another handle on the same element is seen at the next read.
  std::string Nombre() { return GetAttributeText("Nombre"); }
  void SetNombre(const std::string& v) { SetAttribute("Nombre", v); }
  std::string ApellidoPaterno() { return GetAttributeText("ApellidoPaterno"); }
  void SetApellidoPaterno(const std::string& v) { SetAttribute("ApellidoPaterno", v); }
  std::string ApellidoMaterno() { return GetAttributeText("ApellidoMaterno"); }
  void SetApellidoMaterno(const std::string& v) { SetAttribute("ApellidoMaterno", v); }
  // RFC and CURP are in capitals in this complement, whereas the foreign-trade binding uses Rfc
  // and Curp. XML names are case-sensitive, so the accessors cannot be copied from one to the
  // other.
  std::string RFC() { return GetAttributeText("RFC"); }
  void SetRFC(const std::string& v) { SetAttribute("RFC", v); }
  std::string CURP() { return GetAttributeText("CURP"); }
  void SetCURP(const std::string& v) { SetAttribute("CURP", v); }
  // The share is text as supplied and is not compared with the shares of sibling items, so keeping
  // a total, such as 60.00 and 40.00 making 100.00, is up to the caller.
  std::string Porcentaje() { return GetAttributeText("Porcentaje"); }
  void SetPorcentaje(const std::string& v) { SetAttribute("Porcentaje", v); }
  // The function-local static is built once and returned by reference, so callers may hold on to
  // the reference or the views without copying. A new attribute needs its entry here as well as
  // its accessors.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{
        "Nombre", "ApellidoPaterno", "ApellidoMaterno", "RFC", "CURP", "Porcentaje"};
    return names;
  }
};

// The list wrapper for several acquirers, with no attributes of its own. Mind the one-letter
// difference in the names: DatosAdquirientesCopSC is this wrapper, DatosAdquirienteCopSC an item
// in it.
class TXMLNotariosPublicos_DatosAdquiriente_DatosAdquirientesCopSC
    : public kvr::xml::TXMLNodeCollection {
 public:
  // The item name given here is the singular one; with the wrapper's plural name the collection
  // would be tied to the wrong element.
  TXMLNotariosPublicos_DatosAdquiriente_DatosAdquirientesCopSC(const IXMLDocument& doc,
                                                               pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "DatosAdquirienteCopSC") {}
  IXMLNotariosPublicos_DatosAdquiriente_DatosAdquirientesCopSC_DatosAdquirienteCopSC
  DatosAdquirienteCopSC(int index) const {
    return ItemAs<
        TXMLNotariosPublicos_DatosAdquiriente_DatosAdquirientesCopSC_DatosAdquirienteCopSC>(index);
  }

  IXMLNotariosPublicos_DatosAdquiriente_DatosAdquirientesCopSC_DatosAdquirienteCopSC Add() {
    return AddAs<
        TXMLNotariosPublicos_DatosAdquiriente_DatosAdquirientesCopSC_DatosAdquirienteCopSC>();
  }
  // The position is the caller's choice and reaches InsertAs untouched. An index noted before an
  // insertion may afterwards name a different item, so hold on to the returned handle instead.
  IXMLNotariosPublicos_DatosAdquiriente_DatosAdquirientesCopSC_DatosAdquirienteCopSC Insert(
      int index) {
    return InsertAs<
        TXMLNotariosPublicos_DatosAdquiriente_DatosAdquirientesCopSC_DatosAdquirienteCopSC>(index);
  }
  // No attributes are bound at this level; the reference is to a real, empty vector, so callers
  // need no special case.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
  // The item name stands twice in this class, here and in the constructor. Rename both together,
  // or the collection and this table would speak of different elements.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"DatosAdquirienteCopSC",
         &kvr::xml::MakeNode<
             TXMLNotariosPublicos_DatosAdquiriente_DatosAdquirientesCopSC_DatosAdquirienteCopSC>,
         std::nullopt},
    };
    return registrations;
  }
};

// The single-acquirer form. It has no Porcentaje accessor, so code that treats both forms alike
// has to allow for the missing share.
class TXMLNotariosPublicos_DatosAdquiriente_DatosUnAdquiriente : public kvr::xml::TXMLNode {
 public:
  TXMLNotariosPublicos_DatosAdquiriente_DatosUnAdquiriente(const IXMLDocument& doc,
                                                           pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string Nombre() { return GetAttributeText("Nombre"); }
  void SetNombre(const std::string& v) { SetAttribute("Nombre", v); }
  std::string ApellidoPaterno() { return GetAttributeText("ApellidoPaterno"); }
  void SetApellidoPaterno(const std::string& v) { SetAttribute("ApellidoPaterno", v); }
  std::string ApellidoMaterno() { return GetAttributeText("ApellidoMaterno"); }
  void SetApellidoMaterno(const std::string& v) { SetAttribute("ApellidoMaterno", v); }
  std::string RFC() { return GetAttributeText("RFC"); }
  void SetRFC(const std::string& v) { SetAttribute("RFC", v); }
  std::string CURP() { return GetAttributeText("CURP"); }
  void SetCURP(const std::string& v) { SetAttribute("CURP", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"Nombre", "ApellidoPaterno", "ApellidoMaterno",
                                                     "RFC", "CURP"};
    return names;
  }
};

// Offers two forms for the same side of the deal: one person in DatosUnAdquiriente or a list in
// DatosAdquirientesCopSC. CoproSocConyugalE is stored on its own: neither child accessor looks at
// it, and its setter names no child, so the caller keeps the attribute and the form in step.
class TXMLNotariosPublicos_DatosAdquiriente : public kvr::xml::TXMLNode {
 public:
  TXMLNotariosPublicos_DatosAdquiriente(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string CoproSocConyugalE() { return GetAttributeText("CoproSocConyugalE"); }
  void SetCoproSocConyugalE(const std::string& v) { SetAttribute("CoproSocConyugalE", v); }
  // When building, call this or DatosAdquirientesCopSC, not both, if only one form is wanted: each
  // call leaves its element in the document, even if nothing is then set on it.
  IXMLNotariosPublicos_DatosAdquiriente_DatosUnAdquiriente DatosUnAdquiriente() {
    return ChildElement<TXMLNotariosPublicos_DatosAdquiriente_DatosUnAdquiriente>(
        "DatosUnAdquiriente");
  }
  // Returns the wrapper, not a person: on a new list, DatosAdquirientesCopSC()->Add() gives the
  // first item, and each further Add one more.
  IXMLNotariosPublicos_DatosAdquiriente_DatosAdquirientesCopSC DatosAdquirientesCopSC() {
    return ChildElement<TXMLNotariosPublicos_DatosAdquiriente_DatosAdquirientesCopSC>(
        "DatosAdquirientesCopSC");
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"CoproSocConyugalE"};
    return names;
  }
  // Both forms are registered, whichever one a given document uses; the table describes what may
  // occur, not what is present.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"DatosUnAdquiriente",
         &kvr::xml::MakeNode<TXMLNotariosPublicos_DatosAdquiriente_DatosUnAdquiriente>,
         std::nullopt},
        {"DatosAdquirientesCopSC",
         &kvr::xml::MakeNode<TXMLNotariosPublicos_DatosAdquiriente_DatosAdquirientesCopSC>,
         std::nullopt},
    };
    return registrations;
  }
};

// Counterpart of DatosAdquirienteCopSC with the same six attributes. The two are unrelated types,
// so a handle for one side cannot be passed by mistake where the other is expected.
class TXMLNotariosPublicos_DatosEnajenante_DatosEnajenantesCopSC_DatosEnajenanteCopSC
    : public kvr::xml::TXMLNode {
 public:
  TXMLNotariosPublicos_DatosEnajenante_DatosEnajenantesCopSC_DatosEnajenanteCopSC(
      const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string Nombre() { return GetAttributeText("Nombre"); }
  void SetNombre(const std::string& v) { SetAttribute("Nombre", v); }
  std::string ApellidoPaterno() { return GetAttributeText("ApellidoPaterno"); }
  void SetApellidoPaterno(const std::string& v) { SetAttribute("ApellidoPaterno", v); }
  std::string ApellidoMaterno() { return GetAttributeText("ApellidoMaterno"); }
  void SetApellidoMaterno(const std::string& v) { SetAttribute("ApellidoMaterno", v); }
  std::string RFC() { return GetAttributeText("RFC"); }
  void SetRFC(const std::string& v) { SetAttribute("RFC", v); }
  std::string CURP() { return GetAttributeText("CURP"); }
  void SetCURP(const std::string& v) { SetAttribute("CURP", v); }
  std::string Porcentaje() { return GetAttributeText("Porcentaje"); }
  void SetPorcentaje(const std::string& v) { SetAttribute("Porcentaje", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{
        "Nombre", "ApellidoPaterno", "ApellidoMaterno", "RFC", "CURP", "Porcentaje"};
    return names;
  }
};

// Mirrors the acquirers' wrapper and differs in element names and item class alone. The two share
// no code beyond TXMLNodeCollection, so a change of behaviour on one side has to be repeated on
// the other.
class TXMLNotariosPublicos_DatosEnajenante_DatosEnajenantesCopSC
    : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLNotariosPublicos_DatosEnajenante_DatosEnajenantesCopSC(const IXMLDocument& doc,
                                                             pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "DatosEnajenanteCopSC") {}
  // Const, yet the item returned can be written to: the constness covers the wrapper object and
  // not the document behind it.
  IXMLNotariosPublicos_DatosEnajenante_DatosEnajenantesCopSC_DatosEnajenanteCopSC
  DatosEnajenanteCopSC(int index) const {
    return ItemAs<TXMLNotariosPublicos_DatosEnajenante_DatosEnajenantesCopSC_DatosEnajenanteCopSC>(
        index);
  }

  IXMLNotariosPublicos_DatosEnajenante_DatosEnajenantesCopSC_DatosEnajenanteCopSC Add() {
    return AddAs<TXMLNotariosPublicos_DatosEnajenante_DatosEnajenantesCopSC_DatosEnajenanteCopSC>();
  }
  IXMLNotariosPublicos_DatosEnajenante_DatosEnajenantesCopSC_DatosEnajenanteCopSC Insert(
      int index) {
    return InsertAs<
        TXMLNotariosPublicos_DatosEnajenante_DatosEnajenantesCopSC_DatosEnajenanteCopSC>(index);
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
  // The table is built on the first call and lives until the program ends. It holds names and
  // function pointers, not nodes, so the same one serves all documents.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"DatosEnajenanteCopSC",
         &kvr::xml::MakeNode<
             TXMLNotariosPublicos_DatosEnajenante_DatosEnajenantesCopSC_DatosEnajenanteCopSC>,
         std::nullopt},
    };
    return registrations;
  }
};

// One person, written as attributes with no child elements, hence no ChildRegistrations override.
// The parent's DatosUnEnajenante() creates the element on demand.
class TXMLNotariosPublicos_DatosEnajenante_DatosUnEnajenante : public kvr::xml::TXMLNode {
 public:
  TXMLNotariosPublicos_DatosEnajenante_DatosUnEnajenante(const IXMLDocument& doc,
                                                         pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string Nombre() { return GetAttributeText("Nombre"); }
  void SetNombre(const std::string& v) { SetAttribute("Nombre", v); }
  std::string ApellidoPaterno() { return GetAttributeText("ApellidoPaterno"); }
  void SetApellidoPaterno(const std::string& v) { SetAttribute("ApellidoPaterno", v); }
  std::string ApellidoMaterno() { return GetAttributeText("ApellidoMaterno"); }
  void SetApellidoMaterno(const std::string& v) { SetAttribute("ApellidoMaterno", v); }
  std::string RFC() { return GetAttributeText("RFC"); }
  void SetRFC(const std::string& v) { SetAttribute("RFC", v); }
  std::string CURP() { return GetAttributeText("CURP"); }
  void SetCURP(const std::string& v) { SetAttribute("CURP", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"Nombre", "ApellidoPaterno", "ApellidoMaterno",
                                                     "RFC", "CURP"};
    return names;
  }
};

// Same shape as DatosAdquiriente, and CoproSocConyugalE is spelt the same on both. They are
// separate attributes on separate elements: one side may use the single form while the other uses
// the list.
class TXMLNotariosPublicos_DatosEnajenante : public kvr::xml::TXMLNode {
 public:
  TXMLNotariosPublicos_DatosEnajenante(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string CoproSocConyugalE() { return GetAttributeText("CoproSocConyugalE"); }
  void SetCoproSocConyugalE(const std::string& v) { SetAttribute("CoproSocConyugalE", v); }
  // This accessor cannot tell which form a document has: it returns an element whether or not one
  // was there before.
  IXMLNotariosPublicos_DatosEnajenante_DatosUnEnajenante DatosUnEnajenante() {
    return ChildElement<TXMLNotariosPublicos_DatosEnajenante_DatosUnEnajenante>(
        "DatosUnEnajenante");
  }
  IXMLNotariosPublicos_DatosEnajenante_DatosEnajenantesCopSC DatosEnajenantesCopSC() {
    return ChildElement<TXMLNotariosPublicos_DatosEnajenante_DatosEnajenantesCopSC>(
        "DatosEnajenantesCopSC");
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"CoproSocConyugalE"};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"DatosUnEnajenante",
         &kvr::xml::MakeNode<TXMLNotariosPublicos_DatosEnajenante_DatosUnEnajenante>, std::nullopt},
        {"DatosEnajenantesCopSC",
         &kvr::xml::MakeNode<TXMLNotariosPublicos_DatosEnajenante_DatosEnajenantesCopSC>,
         std::nullopt},
    };
    return registrations;
  }
};

// Identifies the notary by CURP, office number and place. NumNotaria is read in its own way, so do
// not fold its getter into the pattern of the others.
class TXMLNotariosPublicos_DatosNotario : public kvr::xml::TXMLNode {
 public:
  TXMLNotariosPublicos_DatosNotario(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string CURP() { return GetAttributeText("CURP"); }
  void SetCURP(const std::string& v) { SetAttribute("CURP", v); }
  // Read through the value: an empty or absent attribute gives "".
  std::string NumNotaria() { return GetAttributeValue("NumNotaria").value_or(std::string()); }
  // The setter follows the common pattern; only the getter differs. As that getter gives the same
  // result for an absent and an empty attribute, a caller who must tell them apart cannot do so
  // through NumNotaria().
  void SetNumNotaria(const std::string& v) { SetAttribute("NumNotaria", v); }
  std::string EntidadFederativa() { return GetAttributeText("EntidadFederativa"); }
  void SetEntidadFederativa(const std::string& v) { SetAttribute("EntidadFederativa", v); }
  std::string Adscripcion() { return GetAttributeText("Adscripcion"); }
  void SetAdscripcion(const std::string& v) { SetAttribute("Adscripcion", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"CURP", "NumNotaria", "EntidadFederativa",
                                                     "Adscripcion"};
    return names;
  }
};

// Describes the deed by its number, date and amounts. The amounts are independent strings:
// Subtotal and IVA are not added up here, and setting one changes no other.
class TXMLNotariosPublicos_DatosOperacion : public kvr::xml::TXMLNode {
 public:
  TXMLNotariosPublicos_DatosOperacion(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  // Read through the value: an empty or absent attribute gives "".
  std::string NumInstrumentoNotarial() {
    return GetAttributeValue("NumInstrumentoNotarial").value_or(std::string());
  }
  // Takes text, and the getter returns text, so a number with leading zeros such as 0042 is not
  // cut down to 42.
  void SetNumInstrumentoNotarial(const std::string& v) {
    SetAttribute("NumInstrumentoNotarial", v);
  }
  // The date is passed as text, with no parsing or format check at this level, so give it in the
  // form the document needs.
  std::string FechaInstNotarial() { return GetAttributeText("FechaInstNotarial"); }
  void SetFechaInstNotarial(const std::string& v) { SetAttribute("FechaInstNotarial", v); }
  std::string MontoOperacion() { return GetAttributeText("MontoOperacion"); }
  void SetMontoOperacion(const std::string& v) { SetAttribute("MontoOperacion", v); }
  std::string Subtotal() { return GetAttributeText("Subtotal"); }
  void SetSubtotal(const std::string& v) { SetAttribute("Subtotal", v); }
  std::string IVA() { return GetAttributeText("IVA"); }
  void SetIVA(const std::string& v) { SetAttribute("IVA", v); }
  // NumInstrumentoNotarial is listed like the others although its getter is special; the list says
  // which attributes are bound, not how they are read.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"NumInstrumentoNotarial", "FechaInstNotarial",
                                                     "MontoOperacion", "Subtotal", "IVA"};
    return names;
  }
};

// One property. Its address has the same ten parts as the foreign-trade Domicilio, but they are
// attributes of the item itself, beside TipoInmueble, rather than of a child element.
class TXMLNotariosPublicos_DescInmuebles_DescInmueble : public kvr::xml::TXMLNode {
 public:
  TXMLNotariosPublicos_DescInmuebles_DescInmueble(const IXMLDocument& doc,
                                                  pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string TipoInmueble() { return GetAttributeText("TipoInmueble"); }
  void SetTipoInmueble(const std::string& v) { SetAttribute("TipoInmueble", v); }
  std::string Calle() { return GetAttributeText("Calle"); }
  void SetCalle(const std::string& v) { SetAttribute("Calle", v); }
  // NoExterior and NoInterior are the names here, where the foreign-trade address has
  // NumeroExterior and NumeroInterior; an address helper used for both would have to map them.
  std::string NoExterior() { return GetAttributeText("NoExterior"); }
  void SetNoExterior(const std::string& v) { SetAttribute("NoExterior", v); }
  std::string NoInterior() { return GetAttributeText("NoInterior"); }
  void SetNoInterior(const std::string& v) { SetAttribute("NoInterior", v); }
  std::string Colonia() { return GetAttributeText("Colonia"); }
  void SetColonia(const std::string& v) { SetAttribute("Colonia", v); }
  std::string Localidad() { return GetAttributeText("Localidad"); }
  void SetLocalidad(const std::string& v) { SetAttribute("Localidad", v); }
  std::string Referencia() { return GetAttributeText("Referencia"); }
  void SetReferencia(const std::string& v) { SetAttribute("Referencia", v); }
  std::string Municipio() { return GetAttributeText("Municipio"); }
  void SetMunicipio(const std::string& v) { SetAttribute("Municipio", v); }
  std::string Estado() { return GetAttributeText("Estado"); }
  void SetEstado(const std::string& v) { SetAttribute("Estado", v); }
  std::string Pais() { return GetAttributeText("Pais"); }
  void SetPais(const std::string& v) { SetAttribute("Pais", v); }
  // Kept as text: as a number, 06000 would turn into 6000.
  std::string CodigoPostal() { return GetAttributeText("CodigoPostal"); }
  void SetCodigoPostal(const std::string& v) { SetAttribute("CodigoPostal", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{
        "TipoInmueble", "Calle",     "NoExterior", "NoInterior", "Colonia",     "Localidad",
        "Referencia",   "Municipio", "Estado",     "Pais",       "CodigoPostal"};
    return names;
  }
};

// The list of properties, so one deed can cover several. Wrapper and item differ only by the final
// s: DescInmuebles holds, DescInmueble is held.
class TXMLNotariosPublicos_DescInmuebles : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLNotariosPublicos_DescInmuebles(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "DescInmueble") {}
  IXMLNotariosPublicos_DescInmuebles_DescInmueble DescInmueble(int index) const {
    return ItemAs<TXMLNotariosPublicos_DescInmuebles_DescInmueble>(index);
  }

  IXMLNotariosPublicos_DescInmuebles_DescInmueble Add() {
    return AddAs<TXMLNotariosPublicos_DescInmuebles_DescInmueble>();
  }
  IXMLNotariosPublicos_DescInmuebles_DescInmueble Insert(int index) {
    return InsertAs<TXMLNotariosPublicos_DescInmuebles_DescInmueble>(index);
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
  // The tree ends one level below: DescInmueble has attributes only and no table of its own.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"DescInmueble", &kvr::xml::MakeNode<TXMLNotariosPublicos_DescInmuebles_DescInmueble>,
         std::nullopt},
    };
    return registrations;
  }
};

// The root, obtained from GetNotariosPublicos. Version is its one attribute; the rest lives in
// five sections, each fetched by an accessor that returns a typed object. Fetching a section is
// also how it is added, so a builder calls the ones it needs and lets their setters write straight
// into the document.
class TXMLNotariosPublicos : public kvr::xml::TXMLNode {
 public:
  TXMLNotariosPublicos(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string Version() { return GetAttributeText("Version"); }
  void SetVersion(const std::string& v) { SetAttribute("Version", v); }
  // First step to the properties: DescInmuebles()->Add()->SetTipoInmueble(v) creates the section
  // if needed, then one item, then the attribute.
  IXMLNotariosPublicos_DescInmuebles DescInmuebles() {
    return ChildElement<TXMLNotariosPublicos_DescInmuebles>("DescInmuebles");
  }
  IXMLNotariosPublicos_DatosOperacion DatosOperacion() {
    return ChildElement<TXMLNotariosPublicos_DatosOperacion>("DatosOperacion");
  }
  // A second call finds the section that the first one made, so the handle need not be kept
  // between uses.
  IXMLNotariosPublicos_DatosNotario DatosNotario() {
    return ChildElement<TXMLNotariosPublicos_DatosNotario>("DatosNotario");
  }
  IXMLNotariosPublicos_DatosEnajenante DatosEnajenante() {
    return ChildElement<TXMLNotariosPublicos_DatosEnajenante>("DatosEnajenante");
  }
  IXMLNotariosPublicos_DatosAdquiriente DatosAdquiriente() {
    return ChildElement<TXMLNotariosPublicos_DatosAdquiriente>("DatosAdquiriente");
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"Version"};
    return names;
  }
  // Covers the direct children only; the nested lists are registered by the sections that own
  // them. A section given an accessor but no entry here would be missing for code that works from
  // the table.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"DescInmuebles", &kvr::xml::MakeNode<TXMLNotariosPublicos_DescInmuebles>, std::nullopt},
        {"DatosOperacion", &kvr::xml::MakeNode<TXMLNotariosPublicos_DatosOperacion>, std::nullopt},
        {"DatosNotario", &kvr::xml::MakeNode<TXMLNotariosPublicos_DatosNotario>, std::nullopt},
        {"DatosEnajenante", &kvr::xml::MakeNode<TXMLNotariosPublicos_DatosEnajenante>,
         std::nullopt},
        {"DatosAdquiriente", &kvr::xml::MakeNode<TXMLNotariosPublicos_DatosAdquiriente>,
         std::nullopt},
    };
    return registrations;
  }
};

// The document element bound as "NotariosPublicos" (by qualified or local name,
// whatever its namespace); an empty document gets an empty root;
// EIntfCastError for another root.
IXMLNotariosPublicos GetNotariosPublicos(const IXMLDocument& doc);

}  // namespace kvr::cfdi::NotariosPublicos_DataBinding
