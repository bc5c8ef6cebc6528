// Binding of the CFD 2.2 and CFDI 3.2 receipts (also read for 2.0 and 3.0):
// one tree of classes for both, told apart only by the root functions.
// Text writes of an empty string leave the attribute as it was; amount
// writes store two decimals with "." as the decimal point.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi::cfdv22_32_DataBinding {

using kvr::xml::IXMLDocument;
using kvr::xml::IXMLNode;

// These URIs carry only the major version, so the minor version of a receipt shows in its version
// attribute and not in which root function accepts it.
inline constexpr std::string_view TargetNamespace22 = "http://www.sat.gob.mx/cfd/2";
// Binding() in the source file picks the root rule by comparing with TargetNamespace22, and this
// value is what the other rule is built from.
inline constexpr std::string_view TargetNamespace32 = "http://www.sat.gob.mx/cfd/3";

// Declared ahead so that the shared_ptr aliases below can name the classes. A shared_ptr may refer
// to an incomplete type, but creating an object needs the full definition further down.
class TXMLComprobante;
class TXMLEmisor;
class TXMLT_UbicacionFiscal;
class TXMLT_Ubicacion;
class TXMLEmisor_RegimenFiscal;
class TXMLEmisor_RegimenFiscalList;
class TXMLReceptor;
class TXMLConceptos;
class TXMLConceptos_Concepto;
class TXMLT_InformacionAduanera;
class TXMLT_InformacionAduaneraList;
class TXMLConceptos_Concepto_CuentaPredial;
class TXMLConceptos_Concepto_ComplementoConcepto;
class TXMLConceptos_Concepto_Parte;
class TXMLConceptos_Concepto_ParteList;
class TXMLImpuestos;
class TXMLImpuestos_Retenciones;
class TXMLImpuestos_Retenciones_Retencion;
class TXMLImpuestos_Traslados;
class TXMLImpuestos_Traslados_Traslado;
class TXMLComplemento;
class TXMLAddenda;

using IXMLComprobante = std::shared_ptr<TXMLComprobante>;
using IXMLEmisor = std::shared_ptr<TXMLEmisor>;
using IXMLT_UbicacionFiscal = std::shared_ptr<TXMLT_UbicacionFiscal>;
using IXMLT_Ubicacion = std::shared_ptr<TXMLT_Ubicacion>;
using IXMLEmisor_RegimenFiscal = std::shared_ptr<TXMLEmisor_RegimenFiscal>;
using IXMLEmisor_RegimenFiscalList = std::shared_ptr<TXMLEmisor_RegimenFiscalList>;
using IXMLReceptor = std::shared_ptr<TXMLReceptor>;
using IXMLConceptos = std::shared_ptr<TXMLConceptos>;
using IXMLConceptos_Concepto = std::shared_ptr<TXMLConceptos_Concepto>;
using IXMLT_InformacionAduanera = std::shared_ptr<TXMLT_InformacionAduanera>;
using IXMLT_InformacionAduaneraList = std::shared_ptr<TXMLT_InformacionAduaneraList>;
using IXMLConceptos_Concepto_CuentaPredial = std::shared_ptr<TXMLConceptos_Concepto_CuentaPredial>;
using IXMLConceptos_Concepto_ComplementoConcepto =
    std::shared_ptr<TXMLConceptos_Concepto_ComplementoConcepto>;
using IXMLConceptos_Concepto_Parte = std::shared_ptr<TXMLConceptos_Concepto_Parte>;
using IXMLConceptos_Concepto_ParteList = std::shared_ptr<TXMLConceptos_Concepto_ParteList>;
using IXMLImpuestos = std::shared_ptr<TXMLImpuestos>;
using IXMLImpuestos_Retenciones = std::shared_ptr<TXMLImpuestos_Retenciones>;
using IXMLImpuestos_Retenciones_Retencion = std::shared_ptr<TXMLImpuestos_Retenciones_Retencion>;
using IXMLImpuestos_Traslados = std::shared_ptr<TXMLImpuestos_Traslados>;
using IXMLImpuestos_Traslados_Traslado = std::shared_ptr<TXMLImpuestos_Traslados_Traslado>;
using IXMLComplemento = std::shared_ptr<TXMLComplemento>;
using IXMLAddenda = std::shared_ptr<TXMLAddenda>;

// Write rules of this binding.
void SetTextUnlessEmpty(kvr::xml::TXMLNode& node, std::string_view name, const std::string& value);
// Text that cannot be read as a number is still written, as "0.00"; only an empty string leaves
// the attribute alone. Callers that must tell a bad amount from a zero have to check before the
// call.
void SetAmount(kvr::xml::TXMLNode& node, std::string_view name, const std::string& value);
// The amount text as the amount writes store it ("1500" -> "1500.00").
std::string FormatAmount(std::string_view text);

// An address kept as ten text attributes on one element. The class adds no fields of its own: the
// getters go through GetAttributeText and the setters through SetTextUnlessEmpty, so the XML node
// holds the data.
class TXMLT_UbicacionFiscal : public kvr::xml::TXMLNode {
 public:
  // The node is a raw pugixml pointer into a document's tree. It is not freed here and is usable
  // only while that tree and the element in it exist, which is why the document is passed along
  // with it.
  TXMLT_UbicacionFiscal(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  // XML names are case sensitive, so the literal must keep this exact spelling. A slip would still
  // compile and would simply ask for a different attribute.
  std::string calle() { return GetAttributeText("calle"); }
  std::string noExterior() { return GetAttributeText("noExterior"); }
  std::string noInterior() { return GetAttributeText("noInterior"); }
  std::string colonia() { return GetAttributeText("colonia"); }
  std::string localidad() { return GetAttributeText("localidad"); }
  std::string referencia() { return GetAttributeText("referencia"); }
  std::string municipio() { return GetAttributeText("municipio"); }
  std::string estado() { return GetAttributeText("estado"); }
  std::string pais() { return GetAttributeText("pais"); }
  std::string codigoPostal() { return GetAttributeText("codigoPostal"); }
  // Once an attribute holds a value, this setter can replace it but not blank it: "Norte" followed
  // by "" leaves "Norte". Blanking needs a direct SetAttribute call on the node.
  void Setcalle(const std::string& v) { SetTextUnlessEmpty(*this, "calle", v); }
  void SetnoExterior(const std::string& v) { SetTextUnlessEmpty(*this, "noExterior", v); }
  void SetnoInterior(const std::string& v) { SetTextUnlessEmpty(*this, "noInterior", v); }
  void Setcolonia(const std::string& v) { SetTextUnlessEmpty(*this, "colonia", v); }
  void Setlocalidad(const std::string& v) { SetTextUnlessEmpty(*this, "localidad", v); }
  void Setreferencia(const std::string& v) { SetTextUnlessEmpty(*this, "referencia", v); }
  void Setmunicipio(const std::string& v) { SetTextUnlessEmpty(*this, "municipio", v); }
  void Setestado(const std::string& v) { SetTextUnlessEmpty(*this, "estado", v); }
  void Setpais(const std::string& v) { SetTextUnlessEmpty(*this, "pais", v); }
  void SetcodigoPostal(const std::string& v) { SetTextUnlessEmpty(*this, "codigoPostal", v); }
  // Static and not virtual, so generic code must name the class to get its list. The vector is
  // built on the first call and lasts until the program ends, and its views point at string
  // literals, so the returned reference stays valid. A new attribute needs its accessors and an
  // entry here, and nothing at compile time checks that they agree.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{
        "calle",      "noExterior", "noInterior", "colonia", "localidad",
        "referencia", "municipio",  "estado",     "pais",    "codigoPostal"};
    return names;
  }
};

// Has the same ten attributes as TXMLT_UbicacionFiscal but is an unrelated type, so neither
// converts to the other and a change to one has to be repeated in the other. It serves ExpedidoEn
// of the Emisor and Domicilio of the Receptor.
class TXMLT_Ubicacion : public kvr::xml::TXMLNode {
 public:
  TXMLT_Ubicacion(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string calle() { return GetAttributeText("calle"); }
  std::string noExterior() { return GetAttributeText("noExterior"); }
  std::string noInterior() { return GetAttributeText("noInterior"); }
  std::string colonia() { return GetAttributeText("colonia"); }
  std::string localidad() { return GetAttributeText("localidad"); }
  std::string referencia() { return GetAttributeText("referencia"); }
  std::string municipio() { return GetAttributeText("municipio"); }
  std::string estado() { return GetAttributeText("estado"); }
  std::string pais() { return GetAttributeText("pais"); }
  std::string codigoPostal() { return GetAttributeText("codigoPostal"); }
  // The empty-string rule matters when copying an address field by field: a blank source field
  // does not erase what the target already has, so copying onto a filled address merges the two.
  void Setcalle(const std::string& v) { SetTextUnlessEmpty(*this, "calle", v); }
  void SetnoExterior(const std::string& v) { SetTextUnlessEmpty(*this, "noExterior", v); }
  void SetnoInterior(const std::string& v) { SetTextUnlessEmpty(*this, "noInterior", v); }
  void Setcolonia(const std::string& v) { SetTextUnlessEmpty(*this, "colonia", v); }
  void Setlocalidad(const std::string& v) { SetTextUnlessEmpty(*this, "localidad", v); }
  void Setreferencia(const std::string& v) { SetTextUnlessEmpty(*this, "referencia", v); }
  void Setmunicipio(const std::string& v) { SetTextUnlessEmpty(*this, "municipio", v); }
  void Setestado(const std::string& v) { SetTextUnlessEmpty(*this, "estado", v); }
  void Setpais(const std::string& v) { SetTextUnlessEmpty(*this, "pais", v); }
  void SetcodigoPostal(const std::string& v) { SetTextUnlessEmpty(*this, "codigoPostal", v); }
  // Kept as its own list, in the same order as the one in TXMLT_UbicacionFiscal; editing that one
  // does not alter this one.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{
        "calle",      "noExterior", "noInterior", "colonia", "localidad",
        "referencia", "municipio",  "estado",     "pais",    "codigoPostal"};
    return names;
  }
};

// One regime of the Emisor. The element may repeat, so it is reached through
// TXMLEmisor_RegimenFiscalList and not through a single-child getter.
class TXMLEmisor_RegimenFiscal : public kvr::xml::TXMLNode {
 public:
  TXMLEmisor_RegimenFiscal(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string Regimen() { return GetAttributeText("Regimen"); }
  // Calls SetAttribute directly, unlike the other text setters of this header, so an empty string
  // is passed on as a write and not skipped.
  void SetRegimen(const std::string& v) { SetAttribute("Regimen", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"Regimen"};
    return names;
  }
};

// A view of the repeated RegimenFiscal elements. They sit directly under Emisor with no wrapper
// element around them, so this list is built on the Emisor node itself and does not stand for an
// element of its own.
class TXMLEmisor_RegimenFiscalList : public kvr::xml::TXMLNodeCollection {
 public:
  // The item name has to match both the element in the document and the entry in
  // TXMLEmisor::ChildRegistrations; changing one alone would leave the list and the registered
  // class talking about different elements.
  TXMLEmisor_RegimenFiscalList(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "RegimenFiscal") {}
  // Hands back the new item already typed, so it can be filled in the same expression, as in
  // Add()->SetRegimen(text).
  IXMLEmisor_RegimenFiscal Add() { return AddAs<TXMLEmisor_RegimenFiscal>(); }
  IXMLEmisor_RegimenFiscal Insert(int index) { return InsertAs<TXMLEmisor_RegimenFiscal>(index); }
  IXMLEmisor_RegimenFiscal Items(int index) const {
    return ItemAs<TXMLEmisor_RegimenFiscal>(index);
  }
  // Empty because the node belongs to the Emisor, whose own class lists the attributes found on
  // it.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
};

// Combines two kinds of children: DomicilioFiscal and ExpedidoEn occur singly and are asked for by
// name, while RegimenFiscal repeats and is served by a list object held in a field.
class TXMLEmisor : public kvr::xml::TXMLNode {
 public:
  // The list receives the same document and node as the Emisor, so items added through it become
  // children of this very element. Building it here means RegimenFiscal() has a list to return
  // from the start, even when the element holds no regimes.
  TXMLEmisor(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node),
        FRegimenFiscal(std::make_shared<TXMLEmisor_RegimenFiscalList>(doc, node)) {}
  std::string rfc() { return GetAttributeText("rfc"); }
  std::string nombre() { return GetAttributeText("nombre"); }
  // No field keeps the result in this class; each call goes to ChildElement again. The type
  // differs from that of ExpedidoEn although the attributes are the same.
  IXMLT_UbicacionFiscal DomicilioFiscal() {
    return ChildElement<TXMLT_UbicacionFiscal>("DomicilioFiscal");
  }
  IXMLT_Ubicacion ExpedidoEn() { return ChildElement<TXMLT_Ubicacion>("ExpedidoEn"); }
  // Returns another handle to the one list made in the constructor, so changes made through any
  // such handle reach the same element.
  IXMLEmisor_RegimenFiscalList RegimenFiscal() const { return FRegimenFiscal; }
  void Setrfc(const std::string& v) { SetTextUnlessEmpty(*this, "rfc", v); }
  void Setnombre(const std::string& v) { SetTextUnlessEmpty(*this, "nombre", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"rfc", "nombre"};
    return names;
  }
  // Pairs each child element name with the factory for its class. RegimenFiscal is registered with
  // the item class and not with the list class, because each such element in the document is one
  // item.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"DomicilioFiscal", &kvr::xml::MakeNode<TXMLT_UbicacionFiscal>, std::nullopt},
        {"ExpedidoEn", &kvr::xml::MakeNode<TXMLT_Ubicacion>, std::nullopt},
        {"RegimenFiscal", &kvr::xml::MakeNode<TXMLEmisor_RegimenFiscal>, std::nullopt},
    };
    return registrations;
  }

 private:
  // Set in the constructor and not reassigned by any method here. The list gets the document and
  // node directly and is given no pointer back to the Emisor object, so the two do not keep each
  // other alive in a cycle.
  IXMLEmisor_RegimenFiscalList FRegimenFiscal;
};

// The receiving party. Compared with TXMLEmisor it has no repeated children, so it needs neither a
// list field nor more than the forwarding constructor.
class TXMLReceptor : public kvr::xml::TXMLNode {
 public:
  TXMLReceptor(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string rfc() { return GetAttributeText("rfc"); }
  std::string nombre() { return GetAttributeText("nombre"); }
  // Uses the general address type, the one ExpedidoEn also has, so code that fills a
  // TXMLT_Ubicacion works for both places.
  IXMLT_Ubicacion Domicilio() { return ChildElement<TXMLT_Ubicacion>("Domicilio"); }
  void Setrfc(const std::string& v) { SetTextUnlessEmpty(*this, "rfc", v); }
  void Setnombre(const std::string& v) { SetTextUnlessEmpty(*this, "nombre", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"rfc", "nombre"};
    return names;
  }
  // The name here must be the one Domicilio() asks for, and the factory must build the type that
  // getter returns.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Domicilio", &kvr::xml::MakeNode<TXMLT_Ubicacion>, std::nullopt},
    };
    return registrations;
  }
};

// A single number attached to a Concepto. TXMLConceptos_Concepto fetches it as a single child, so
// unlike InformacionAduanera it has no list class.
class TXMLConceptos_Concepto_CuentaPredial : public kvr::xml::TXMLNode {
 public:
  TXMLConceptos_Concepto_CuentaPredial(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string numero() { return GetAttributeText("numero"); }
  // The number stays text and is not parsed, so leading zeros such as those in "00123" are kept.
  void Setnumero(const std::string& v) { SetTextUnlessEmpty(*this, "numero", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"numero"};
    return names;
  }
};

// Any content, walked through the child nodes.
class TXMLConceptos_Concepto_ComplementoConcepto : public kvr::xml::TXMLNode {
 public:
  TXMLConceptos_Concepto_ComplementoConcepto(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  // No attribute is named, and the class does not override ChildRegistrations either, so it
  // declares no types for whatever the element holds.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
};

// One customs entry, used in two places: under a Concepto, where it is reached through a list
// object, and under a Parte, which is itself the collection. A change here affects both.
class TXMLT_InformacionAduanera : public kvr::xml::TXMLNode {
 public:
  TXMLT_InformacionAduanera(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string numero() { return GetAttributeText("numero"); }
  // The date is handed over as text, with no parsing or format check on reading or writing, so
  // callers see the form used in the document.
  std::string fecha() { return GetAttributeText("fecha"); }
  std::string aduana() { return GetAttributeText("aduana"); }
  void Setnumero(const std::string& v) { SetTextUnlessEmpty(*this, "numero", v); }
  void Setfecha(const std::string& v) { SetTextUnlessEmpty(*this, "fecha", v); }
  void Setaduana(const std::string& v) { SetTextUnlessEmpty(*this, "aduana", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"numero", "fecha", "aduana"};
    return names;
  }
};

// Built by TXMLConceptos_Concepto on its own node. That node also has Parte, CuentaPredial and
// ComplementoConcepto children, so the item name is what sets these entries apart from their
// siblings.
class TXMLT_InformacionAduaneraList : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLT_InformacionAduaneraList(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "InformacionAduanera") {}
  // The new element goes under the Concepto that created this list, since the list shares its
  // node.
  IXMLT_InformacionAduanera Add() { return AddAs<TXMLT_InformacionAduanera>(); }
  IXMLT_InformacionAduanera Insert(int index) { return InsertAs<TXMLT_InformacionAduanera>(index); }
  IXMLT_InformacionAduanera Items(int index) const {
    return ItemAs<TXMLT_InformacionAduanera>(index);
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
};

// Both an element with six attributes and the collection of its InformacionAduanera children. That
// works without a separate list because only one kind of child repeats here; a collection is built
// for a single item name, which is why TXMLConceptos_Concepto, with two repeating kinds, holds two
// lists instead.
class TXMLConceptos_Concepto_Parte : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLConceptos_Concepto_Parte(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "InformacionAduanera") {}
  std::string cantidad() { return GetAttributeText("cantidad"); }
  std::string unidad() { return GetAttributeText("unidad"); }
  std::string noIdentificacion() { return GetAttributeText("noIdentificacion"); }
  std::string descripcion() { return GetAttributeText("descripcion"); }
  std::string valorUnitario() { return GetAttributeText("valorUnitario"); }
  std::string importe() { return GetAttributeText("importe"); }
  void Setcantidad(const std::string& v) { SetTextUnlessEmpty(*this, "cantidad", v); }
  void Setunidad(const std::string& v) { SetTextUnlessEmpty(*this, "unidad", v); }
  void SetnoIdentificacion(const std::string& v) {
    SetTextUnlessEmpty(*this, "noIdentificacion", v);
  }
  void Setdescripcion(const std::string& v) { SetTextUnlessEmpty(*this, "descripcion", v); }
  // Stored as given, so a price with more than two decimals keeps them.
  void SetvalorUnitario(const std::string& v) { SetTextUnlessEmpty(*this, "valorUnitario", v); }
  // Also stored as given: "12.5" stays "12.5" here, whereas Setimporte of TXMLConceptos_Concepto
  // would write "12.50". A caller wanting the same form in both places can pass the text through
  // FormatAmount first.
  void Setimporte(const std::string& v) { SetTextUnlessEmpty(*this, "importe", v); }
  // Indexes this part's own entries directly; there is no Items() step in between, as there is
  // with the list of a Concepto.
  IXMLT_InformacionAduanera InformacionAduanera(int index) const {
    return ItemAs<TXMLT_InformacionAduanera>(index);
  }
  IXMLT_InformacionAduanera Add() { return AddAs<TXMLT_InformacionAduanera>(); }
  IXMLT_InformacionAduanera Insert(int index) { return InsertAs<TXMLT_InformacionAduanera>(index); }
  // Not empty as in the pure list classes, because this collection stands for a real element that
  // carries attributes.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{
        "cantidad", "unidad", "noIdentificacion", "descripcion", "valorUnitario", "importe"};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"InformacionAduanera", &kvr::xml::MakeNode<TXMLT_InformacionAduanera>, std::nullopt},
    };
    return registrations;
  }
};

// Holds the parts of one Concepto, and each item is a collection in turn. The first customs entry
// of the first part is reached with concepto->Parte()->Items(0)->InformacionAduanera(0).
class TXMLConceptos_Concepto_ParteList : public kvr::xml::TXMLNodeCollection {
 public:
  // Takes the Concepto node, the same one given to the customs list beside it; the two differ only
  // in item name and item class.
  TXMLConceptos_Concepto_ParteList(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "Parte") {}
  IXMLConceptos_Concepto_Parte Add() { return AddAs<TXMLConceptos_Concepto_Parte>(); }
  IXMLConceptos_Concepto_Parte Insert(int index) {
    return InsertAs<TXMLConceptos_Concepto_Parte>(index);
  }
  IXMLConceptos_Concepto_Parte Items(int index) const {
    return ItemAs<TXMLConceptos_Concepto_Parte>(index);
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
};

// One line of the receipt. CuentaPredial and ComplementoConcepto are single children, while
// InformacionAduanera and Parte repeat side by side under the same element and are served by the
// two list fields.
class TXMLConceptos_Concepto : public kvr::xml::TXMLNode {
 public:
  // Both lists are created on this node whether or not it has such children yet, so the two list
  // getters need no null check. The two do not depend on each other, so their order of creation
  // does not matter.
  TXMLConceptos_Concepto(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node),
        FInformacionAduanera(std::make_shared<TXMLT_InformacionAduaneraList>(doc, node)),
        FParte(std::make_shared<TXMLConceptos_Concepto_ParteList>(doc, node)) {}
  std::string cantidad() { return GetAttributeText("cantidad"); }
  std::string unidad() { return GetAttributeText("unidad"); }
  std::string noIdentificacion() { return GetAttributeText("noIdentificacion"); }
  std::string descripcion() { return GetAttributeText("descripcion"); }
  std::string valorUnitario() { return GetAttributeText("valorUnitario"); }
  std::string importe() { return GetAttributeText("importe"); }
  // Looked up by name through ChildElement, so the string must equal the one registered below for
  // the same class.
  IXMLConceptos_Concepto_CuentaPredial CuentaPredial() {
    return ChildElement<TXMLConceptos_Concepto_CuentaPredial>("CuentaPredial");
  }
  IXMLConceptos_Concepto_ComplementoConcepto ComplementoConcepto() {
    return ChildElement<TXMLConceptos_Concepto_ComplementoConcepto>("ComplementoConcepto");
  }
  // Returns the whole list, whereas the method of the same name in TXMLConceptos_Concepto_Parte
  // takes an index and returns one entry.
  IXMLT_InformacionAduaneraList InformacionAduanera() const { return FInformacionAduanera; }
  IXMLConceptos_Concepto_ParteList Parte() const { return FParte; }
  // Quantities are not amounts: "0.125" is stored unchanged, where the amount rule would have
  // turned it into "0.13".
  void Setcantidad(const std::string& v) { SetTextUnlessEmpty(*this, "cantidad", v); }
  void Setunidad(const std::string& v) { SetTextUnlessEmpty(*this, "unidad", v); }
  void SetnoIdentificacion(const std::string& v) {
    SetTextUnlessEmpty(*this, "noIdentificacion", v);
  }
  void Setdescripcion(const std::string& v) { SetTextUnlessEmpty(*this, "descripcion", v); }
  // Kept at full precision while importe is rounded. A unit price of "0.3333" therefore survives,
  // and a total worked out from the stored price may differ from the stored importe in the last
  // digits.
  void SetvalorUnitario(const std::string& v) { SetTextUnlessEmpty(*this, "valorUnitario", v); }
  // Rounds half away from zero on the decimal text, so "1.005" is stored as "1.01". Formatting a
  // binary double could give 1.00 there, because 1.005 has no exact binary form.
  void Setimporte(const std::string& v) { SetAmount(*this, "importe", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{
        "cantidad", "unidad", "noIdentificacion", "descripcion", "valorUnitario", "importe"};
    return names;
  }
  // The four names cover both the single and the repeated children; for the repeated ones the item
  // class is registered, since the lists have no element of their own.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"InformacionAduanera", &kvr::xml::MakeNode<TXMLT_InformacionAduanera>, std::nullopt},
        {"CuentaPredial", &kvr::xml::MakeNode<TXMLConceptos_Concepto_CuentaPredial>, std::nullopt},
        {"ComplementoConcepto", &kvr::xml::MakeNode<TXMLConceptos_Concepto_ComplementoConcepto>,
         std::nullopt},
        {"Parte", &kvr::xml::MakeNode<TXMLConceptos_Concepto_Parte>, std::nullopt},
    };
    return registrations;
  }

 private:
  // These fields are views on the same node and not copies of its content; the XML remains the one
  // place where the data lives.
  IXMLT_InformacionAduaneraList FInformacionAduanera;
  IXMLConceptos_Concepto_ParteList FParte;
};

// Here the repeated elements do have a wrapper, so the wrapper's class is itself the collection
// and no list field is needed in TXMLComprobante. A line is added with
// comprobante->Conceptos()->Add().
class TXMLConceptos : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLConceptos(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "Concepto") {}
  // Plays the part that Items() has in the list classes, under the name of the element it returns.
  IXMLConceptos_Concepto Concepto(int index) const { return ItemAs<TXMLConceptos_Concepto>(index); }
  // Returns the typed line, whose own lists are ready for use, so parts and customs entries can be
  // added to it at once.
  IXMLConceptos_Concepto Add() { return AddAs<TXMLConceptos_Concepto>(); }
  IXMLConceptos_Concepto Insert(int index) { return InsertAs<TXMLConceptos_Concepto>(index); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
  // Unlike the list classes, this collection stands for a real element, so it registers its item
  // class itself and does not leave that to a parent.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Concepto", &kvr::xml::MakeNode<TXMLConceptos_Concepto>, std::nullopt},
    };
    return registrations;
  }
};

// One withheld tax. It has no rate, unlike TXMLImpuestos_Traslados_Traslado, which is why the two
// are separate classes.
class TXMLImpuestos_Retenciones_Retencion : public kvr::xml::TXMLNode {
 public:
  TXMLImpuestos_Retenciones_Retencion(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string impuesto() { return GetAttributeText("impuesto"); }
  std::string importe() { return GetAttributeText("importe"); }
  void Setimpuesto(const std::string& v) { SetTextUnlessEmpty(*this, "impuesto", v); }
  // Written without amount formatting: "160" stays "160" here, while the totals in TXMLImpuestos
  // would store "160.00".
  void Setimporte(const std::string& v) { SetTextUnlessEmpty(*this, "importe", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"impuesto", "importe"};
    return names;
  }
};

// The wrapper element around the Retencion items, with the same shape as TXMLConceptos: the
// element is the collection, and it has no attributes.
class TXMLImpuestos_Retenciones : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLImpuestos_Retenciones(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "Retencion") {}
  // The typed result saves callers a cast; the class named here has to be the one registered for
  // "Retencion" below.
  IXMLImpuestos_Retenciones_Retencion Retencion(int index) const {
    return ItemAs<TXMLImpuestos_Retenciones_Retencion>(index);
  }
  IXMLImpuestos_Retenciones_Retencion Add() { return AddAs<TXMLImpuestos_Retenciones_Retencion>(); }
  IXMLImpuestos_Retenciones_Retencion Insert(int index) {
    return InsertAs<TXMLImpuestos_Retenciones_Retencion>(index);
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Retencion", &kvr::xml::MakeNode<TXMLImpuestos_Retenciones_Retencion>, std::nullopt},
    };
    return registrations;
  }
};

// One transferred tax, identified by its name and its rate. Nothing in this class ties the three
// values together, so importe is not derived from tasa.
class TXMLImpuestos_Traslados_Traslado : public kvr::xml::TXMLNode {
 public:
  TXMLImpuestos_Traslados_Traslado(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string impuesto() { return GetAttributeText("impuesto"); }
  std::string tasa() { return GetAttributeText("tasa"); }
  std::string importe() { return GetAttributeText("importe"); }
  void Setimpuesto(const std::string& v) { SetTextUnlessEmpty(*this, "impuesto", v); }
  // The rate is free text, kept in whatever scale the caller uses: "16" and "0.16" would each be
  // stored as they are, with no conversion between them.
  void Settasa(const std::string& v) { SetTextUnlessEmpty(*this, "tasa", v); }
  // Follows the plain text rule like the Retencion importe, so any rounding has to be done before
  // the call.
  void Setimporte(const std::string& v) { SetTextUnlessEmpty(*this, "importe", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"impuesto", "tasa", "importe"};
    return names;
  }
};

// Mirrors TXMLImpuestos_Retenciones for the Traslado items. The two wrappers are separate elements
// under Impuestos, so adding to one does not touch the other.
class TXMLImpuestos_Traslados : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLImpuestos_Traslados(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "Traslado") {}
  IXMLImpuestos_Traslados_Traslado Traslado(int index) const {
    return ItemAs<TXMLImpuestos_Traslados_Traslado>(index);
  }
  IXMLImpuestos_Traslados_Traslado Add() { return AddAs<TXMLImpuestos_Traslados_Traslado>(); }
  IXMLImpuestos_Traslados_Traslado Insert(int index) {
    return InsertAs<TXMLImpuestos_Traslados_Traslado>(index);
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Traslado", &kvr::xml::MakeNode<TXMLImpuestos_Traslados_Traslado>, std::nullopt},
    };
    return registrations;
  }
};

// Holds the two tax totals as attributes and the detail in two wrapper children. The totals are
// not computed: adding or changing a Retencion or Traslado leaves them as they were, and the
// caller must set them.
class TXMLImpuestos : public kvr::xml::TXMLNode {
 public:
  TXMLImpuestos(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string totalImpuestosRetenidos() { return GetAttributeText("totalImpuestosRetenidos"); }
  std::string totalImpuestosTrasladados() { return GetAttributeText("totalImpuestosTrasladados"); }
  // Returns the wrapper, which is the collection; its items follow with
  // Retenciones()->Retencion(0) or Retenciones()->Add().
  IXMLImpuestos_Retenciones Retenciones() {
    return ChildElement<TXMLImpuestos_Retenciones>("Retenciones");
  }
  IXMLImpuestos_Traslados Traslados() { return ChildElement<TXMLImpuestos_Traslados>("Traslados"); }
  // A zero total and a missing one are kept apart: "0" is written as "0.00", while "" writes
  // nothing.
  void SettotalImpuestosRetenidos(const std::string& v) {
    SetAmount(*this, "totalImpuestosRetenidos", v);
  }
  void SettotalImpuestosTrasladados(const std::string& v) {
    SetAmount(*this, "totalImpuestosTrasladados", v);
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"totalImpuestosRetenidos",
                                                     "totalImpuestosTrasladados"};
    return names;
  }
  // Registers the wrappers only. The items inside are registered by the wrapper classes, so each
  // class describes just the level below it.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Retenciones", &kvr::xml::MakeNode<TXMLImpuestos_Retenciones>, std::nullopt},
        {"Traslados", &kvr::xml::MakeNode<TXMLImpuestos_Traslados>, std::nullopt},
    };
    return registrations;
  }
};

// The stamp and the complements, walked through the child nodes.
class TXMLComplemento : public kvr::xml::TXMLNode {
 public:
  TXMLComplemento(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  // The list is empty and no child classes are registered, so an added complement type would need
  // its own class and an entry in ChildRegistrations to be reached by type.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
};

// Buyer data, walked through the child nodes.
class TXMLAddenda : public kvr::xml::TXMLNode {
 public:
  TXMLAddenda(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  // Nothing is declared about the attributes of this element; its names are left open, just as its
  // children are.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
};

// The root of a receipt and the starting point for the other classes in this header. It serves
// both namespaces without remembering which one it was opened with, so its setters will write any
// attribute into either kind of receipt; keeping to what the given version allows is up to the
// caller.
class TXMLComprobante : public kvr::xml::TXMLNode {
 public:
  // Only forwards its arguments. The namespace test belongs to GetComprobante22 and
  // GetComprobante32, so building the object directly would bypass it.
  TXMLComprobante(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string version() { return GetAttributeText("version"); }
  std::string serie() { return GetAttributeText("serie"); }
  std::string folio() { return GetAttributeText("folio"); }
  std::string fecha() { return GetAttributeText("fecha"); }
  std::string sello() { return GetAttributeText("sello"); }
  std::string noAprobacion() { return GetAttributeText("noAprobacion"); }
  // An absent or empty year reads as 0 and raises no error, so 0 means that there is no year. This
  // is the one attribute of the receipt handled as an integer.
  int anoAprobacion() { return GetIntegerAttributeEmptyAsZero("anoAprobacion"); }
  std::string formaDePago() { return GetAttributeText("formaDePago"); }
  std::string noCertificado() { return GetAttributeText("noCertificado"); }
  std::string certificado() { return GetAttributeText("certificado"); }
  std::string condicionesDePago() { return GetAttributeText("condicionesDePago"); }
  // Amounts are read as text with no formatting on the way, so a value from a loaded receipt need
  // not have the two decimals that SetsubTotal writes. Callers that compare amounts should not
  // rely on equal text.
  std::string subTotal() { return GetAttributeText("subTotal"); }
  std::string descuento() { return GetAttributeText("descuento"); }
  std::string motivoDescuento() { return GetAttributeText("motivoDescuento"); }
  std::string TipoCambio() { return GetAttributeText("TipoCambio"); }
  std::string Moneda() { return GetAttributeText("Moneda"); }
  std::string total() { return GetAttributeText("total"); }
  std::string tipoDeComprobante() { return GetAttributeText("tipoDeComprobante"); }
  std::string metodoDePago() { return GetAttributeText("metodoDePago"); }
  std::string LugarExpedicion() { return GetAttributeText("LugarExpedicion"); }
  std::string NumCtaPago() { return GetAttributeText("NumCtaPago"); }
  std::string FolioFiscalOrig() { return GetAttributeText("FolioFiscalOrig"); }
  std::string SerieFolioFiscalOrig() { return GetAttributeText("SerieFolioFiscalOrig"); }
  std::string FechaFolioFiscalOrig() { return GetAttributeText("FechaFolioFiscalOrig"); }
  std::string MontoFolioFiscalOrig() { return GetAttributeText("MontoFolioFiscalOrig"); }
  // The child getters form the path into the receipt: from here to Emisor, Conceptos or Impuestos,
  // and from those to their own children. This class holds no fields for them.
  IXMLEmisor Emisor() { return ChildElement<TXMLEmisor>("Emisor"); }
  IXMLReceptor Receptor() { return ChildElement<TXMLReceptor>("Receptor"); }
  IXMLConceptos Conceptos() { return ChildElement<TXMLConceptos>("Conceptos"); }
  IXMLImpuestos Impuestos() { return ChildElement<TXMLImpuestos>("Impuestos"); }
  IXMLComplemento Complemento() { return ChildElement<TXMLComplemento>("Complemento"); }
  IXMLAddenda Addenda() { return ChildElement<TXMLAddenda>("Addenda"); }
  // The text is not compared with the namespace of the document, so the caller has to give a
  // version that fits the root function used.
  void Setversion(const std::string& v) { SetTextUnlessEmpty(*this, "version", v); }
  void Setserie(const std::string& v) { SetTextUnlessEmpty(*this, "serie", v); }
  void Setfolio(const std::string& v) { SetTextUnlessEmpty(*this, "folio", v); }
  void Setfecha(const std::string& v) { SetTextUnlessEmpty(*this, "fecha", v); }
  // Stores a seal that was made elsewhere. Later changes to other attributes do not update or
  // clear it, so it belongs at the end of filling the receipt.
  void Setsello(const std::string& v) { SetTextUnlessEmpty(*this, "sello", v); }
  void SetnoAprobacion(const std::string& v) { SetTextUnlessEmpty(*this, "noAprobacion", v); }
  // Zero is skipped in step with the getter, which reports a missing year as 0. Copying a receipt
  // without a year therefore adds no attribute, and a year already stored cannot be reset to 0
  // this way.
  void SetanoAprobacion(int v) {
    if (v != 0) SetIntegerAttribute("anoAprobacion", v);
  }
  void SetformaDePago(const std::string& v) { SetTextUnlessEmpty(*this, "formaDePago", v); }
  void SetnoCertificado(const std::string& v) { SetTextUnlessEmpty(*this, "noCertificado", v); }
  void Setcertificado(const std::string& v) { SetTextUnlessEmpty(*this, "certificado", v); }
  void SetcondicionesDePago(const std::string& v) {
    SetTextUnlessEmpty(*this, "condicionesDePago", v);
  }
  // Each amount setter works alone: total is not recomputed when subTotal or descuento changes.
  void SetsubTotal(const std::string& v) { SetAmount(*this, "subTotal", v); }
  void Setdescuento(const std::string& v) { SetAmount(*this, "descuento", v); }
  void SetmotivoDescuento(const std::string& v) { SetTextUnlessEmpty(*this, "motivoDescuento", v); }
  // An exchange rate needs its extra decimals, so it follows the text rule: "12.9345" is kept,
  // where the amount rule would leave "12.93".
  void SetTipoCambio(const std::string& v) { SetTextUnlessEmpty(*this, "TipoCambio", v); }
  void SetMoneda(const std::string& v) { SetTextUnlessEmpty(*this, "Moneda", v); }
  void Settotal(const std::string& v) { SetAmount(*this, "total", v); }
  void SettipoDeComprobante(const std::string& v) {
    SetTextUnlessEmpty(*this, "tipoDeComprobante", v);
  }
  void SetmetodoDePago(const std::string& v) { SetTextUnlessEmpty(*this, "metodoDePago", v); }
  void SetLugarExpedicion(const std::string& v) { SetTextUnlessEmpty(*this, "LugarExpedicion", v); }
  void SetNumCtaPago(const std::string& v) { SetTextUnlessEmpty(*this, "NumCtaPago", v); }
  void SetFolioFiscalOrig(const std::string& v) { SetTextUnlessEmpty(*this, "FolioFiscalOrig", v); }
  void SetSerieFolioFiscalOrig(const std::string& v) {
    SetTextUnlessEmpty(*this, "SerieFolioFiscalOrig", v);
  }
  void SetFechaFolioFiscalOrig(const std::string& v) {
    SetTextUnlessEmpty(*this, "FechaFolioFiscalOrig", v);
  }
  // The one amount among the four attributes ending in FolioFiscalOrig; the other three are plain
  // text, the date included.
  void SetMontoFolioFiscalOrig(const std::string& v) {
    SetAmount(*this, "MontoFolioFiscalOrig", v);
  }
  // Lists all the attributes with accessors above, anoAprobacion among them although it is an
  // integer there. The order is the same as that of the getters, which makes a missing entry
  // easier to spot.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"version",
                                                     "serie",
                                                     "folio",
                                                     "fecha",
                                                     "sello",
                                                     "noAprobacion",
                                                     "anoAprobacion",
                                                     "formaDePago",
                                                     "noCertificado",
                                                     "certificado",
                                                     "condicionesDePago",
                                                     "subTotal",
                                                     "descuento",
                                                     "motivoDescuento",
                                                     "TipoCambio",
                                                     "Moneda",
                                                     "total",
                                                     "tipoDeComprobante",
                                                     "metodoDePago",
                                                     "LugarExpedicion",
                                                     "NumCtaPago",
                                                     "FolioFiscalOrig",
                                                     "SerieFolioFiscalOrig",
                                                     "FechaFolioFiscalOrig",
                                                     "MontoFolioFiscalOrig"};
    return names;
  }
  // Maps the six direct children to their classes, with the same names and types as the child
  // getters. A seventh child would need a class, a getter and an entry here.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Emisor", &kvr::xml::MakeNode<TXMLEmisor>, std::nullopt},
        {"Receptor", &kvr::xml::MakeNode<TXMLReceptor>, std::nullopt},
        {"Conceptos", &kvr::xml::MakeNode<TXMLConceptos>, std::nullopt},
        {"Impuestos", &kvr::xml::MakeNode<TXMLImpuestos>, std::nullopt},
        {"Complemento", &kvr::xml::MakeNode<TXMLComplemento>, std::nullopt},
        {"Addenda", &kvr::xml::MakeNode<TXMLAddenda>, std::nullopt},
    };
    return registrations;
  }
};

// The receipt's root in the CFD 2.x namespace; EIntfCastError otherwise.
IXMLComprobante GetComprobante22(const IXMLDocument& doc);
// The same in the CFDI 3.x namespace.
IXMLComprobante GetComprobante32(const IXMLDocument& doc);
// A new document holding only an empty CFD 2.x Comprobante.
IXMLComprobante NewComprobante22();

}  // namespace kvr::cfdi::cfdv22_32_DataBinding
