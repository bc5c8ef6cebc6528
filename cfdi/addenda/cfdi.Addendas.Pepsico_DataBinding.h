// Binding of the Pepsico addenda: a carrier root Addenda (never written into
// the CFDI) holding one RequestCFD, in no namespace, with Documento,
// Proveedor and Recepciones; each Recepcion a list of Concepto. Attributes
// only, written also when empty, in the order of the setters' calls.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi::Pepsico_DataBinding {

// An element with attributes only, so it registers no children. Each getter and setter pair shares
// one literal attribute name; if the two drift apart, a written value can no longer be read back.
// The Pepsico builder sets just folioUUID and tipoDoc.
class TXMLAddenda_RequestCFD_Documento : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  std::string Referencia() { return GetAttributeText("referencia"); }
  std::string Serie() { return GetAttributeText("serie"); }
  std::string Folio() { return GetAttributeText("folio"); }
  std::string FolioUUID() { return GetAttributeText("folioUUID"); }
  // The one integer here; the other four attributes are text. The builder's SetTipoDoc(1) goes
  // through the matching integer setter.
  int TipoDoc() { return GetIntegerAttribute("tipoDoc"); }
  void SetReferencia(const std::string& v) { SetAttribute("referencia", v); }
  void SetSerie(const std::string& v) { SetAttribute("serie", v); }
  void SetFolio(const std::string& v) { SetAttribute("folio", v); }
  void SetFolioUUID(const std::string& v) { SetAttribute("folioUUID", v); }
  void SetTipoDoc(int v) { SetIntegerAttribute("tipoDoc", v); }
  // The vector is made on the first call and lives until the program ends, so the reference may be
  // kept. Its views point to string literals and own nothing. The list is kept in step with the
  // accessors by hand.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"referencia", "serie", "folio", "folioUUID",
                                                     "tipoDoc"};
    return names;
  }
};

// Holds a single attribute, which the builder fills from the ini key Proveedor_IdProveedor.
class TXMLAddenda_RequestCFD_Proveedor : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  std::string IdProveedor() { return GetAttributeText("idProveedor"); }
  void SetIdProveedor(const std::string& v) { SetAttribute("idProveedor", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"idProveedor"};
    return names;
  }
};

// Quantities and amounts are text here, not numbers, so nothing in this class parses, rounds or
// reformats them: a quantity set as "1.50" is handed on as "1.50".
class TXMLAddenda_RequestCFD_Recepciones_Recepcion_Concepto : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  std::string Cantidad() { return GetAttributeText("cantidad"); }
  std::string Unidad() { return GetAttributeText("unidad"); }
  std::string Descripcion() { return GetAttributeText("descripcion"); }
  std::string ValorUnitario() { return GetAttributeText("valorUnitario"); }
  std::string Importe() { return GetAttributeText("importe"); }
  void SetCantidad(const std::string& v) { SetAttribute("cantidad", v); }
  void SetUnidad(const std::string& v) { SetAttribute("unidad", v); }
  void SetDescripcion(const std::string& v) { SetAttribute("descripcion", v); }
  void SetValorUnitario(const std::string& v) { SetAttribute("valorUnitario", v); }
  void SetImporte(const std::string& v) { SetAttribute("importe", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"cantidad", "unidad", "descripcion",
                                                     "valorUnitario", "importe"};
    return names;
  }
};

using IXMLAddenda_RequestCFD_Documento = std::shared_ptr<TXMLAddenda_RequestCFD_Documento>;
using IXMLAddenda_RequestCFD_Proveedor = std::shared_ptr<TXMLAddenda_RequestCFD_Proveedor>;
using IXMLAddenda_RequestCFD_Recepciones_Recepcion_Concepto =
    std::shared_ptr<TXMLAddenda_RequestCFD_Recepciones_Recepcion_Concepto>;

// One reception: its id and the list of its concepts.
class TXMLAddenda_RequestCFD_Recepciones_Recepcion : public kvr::xml::TXMLNodeCollection {
 public:
  // Written out instead of inherited, because the collection base also needs the name of its
  // items. The same "Concepto" must appear in ChildRegistrations below.
  TXMLAddenda_RequestCFD_Recepciones_Recepcion(const kvr::xml::IXMLDocument& doc,
                                               pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "Concepto") {}
  std::string IdRecepcion() { return GetAttributeText("idRecepcion"); }
  void SetIdRecepcion(const std::string& v) { SetAttribute("idRecepcion", v); }
  // The class named here, in Add and in Insert is the one registered for "Concepto"; change all
  // four places together.
  IXMLAddenda_RequestCFD_Recepciones_Recepcion_Concepto Concepto(int index) const {
    return ItemAs<TXMLAddenda_RequestCFD_Recepciones_Recepcion_Concepto>(index);
  }
  // Gives back the new concept's node, so the caller can set its attributes at once.
  IXMLAddenda_RequestCFD_Recepciones_Recepcion_Concepto Add() {
    return AddAs<TXMLAddenda_RequestCFD_Recepciones_Recepcion_Concepto>();
  }
  IXMLAddenda_RequestCFD_Recepciones_Recepcion_Concepto Insert(int index) {
    return InsertAs<TXMLAddenda_RequestCFD_Recepciones_Recepcion_Concepto>(index);
  }
  // Lists the reception's own attribute only; the values of its concepts belong to the item class.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"idRecepcion"};
    return names;
  }
  // Ties the child's element name to the factory that makes its typed node. It is virtual, so the
  // base class can ask for the table without knowing this class.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Concepto", &kvr::xml::MakeNode<TXMLAddenda_RequestCFD_Recepciones_Recepcion_Concepto>,
         std::nullopt},
    };
    return registrations;
  }
};

using IXMLAddenda_RequestCFD_Recepciones_Recepcion =
    std::shared_ptr<TXMLAddenda_RequestCFD_Recepciones_Recepcion>;

// The outer of two nested lists: Recepciones holds Recepcion items and each of those holds
// Concepto items. It has no attributes of its own, so it offers only list access.
class TXMLAddenda_RequestCFD_Recepciones : public kvr::xml::TXMLNodeCollection {
 public:
  // Passes the item name to the base; it must equal the name registered below.
  TXMLAddenda_RequestCFD_Recepciones(const kvr::xml::IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "Recepcion") {}
  IXMLAddenda_RequestCFD_Recepciones_Recepcion Recepcion(int index) const {
    return ItemAs<TXMLAddenda_RequestCFD_Recepciones_Recepcion>(index);
  }
  // Adds an empty reception. The builder sets its id and then calls Add on the result, which is
  // the inner list, to get a concept.
  IXMLAddenda_RequestCFD_Recepciones_Recepcion Add() {
    return AddAs<TXMLAddenda_RequestCFD_Recepciones_Recepcion>();
  }
  IXMLAddenda_RequestCFD_Recepciones_Recepcion Insert(int index) {
    return InsertAs<TXMLAddenda_RequestCFD_Recepciones_Recepcion>(index);
  }
  // One entry is enough, as Recepcion is the only child kind this list declares.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Recepcion", &kvr::xml::MakeNode<TXMLAddenda_RequestCFD_Recepciones_Recepcion>,
         std::nullopt},
    };
    return registrations;
  }
};

using IXMLAddenda_RequestCFD_Recepciones = std::shared_ptr<TXMLAddenda_RequestCFD_Recepciones>;

// The working element of the addenda: four text attributes and three differently typed children.
// The builder sets tipo, version and idPedido and leaves idSolicitudPago alone.
class TXMLAddenda_RequestCFD : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  std::string Tipo() { return GetAttributeText("tipo"); }
  std::string Version() { return GetAttributeText("version"); }
  std::string IdPedido() { return GetAttributeText("idPedido"); }
  std::string IdSolicitudPago() { return GetAttributeText("idSolicitudPago"); }
  void SetTipo(const std::string& v) { SetAttribute("tipo", v); }
  void SetVersion(const std::string& v) { SetAttribute("version", v); }
  void SetIdPedido(const std::string& v) { SetAttribute("idPedido", v); }
  void SetIdSolicitudPago(const std::string& v) { SetAttribute("idSolicitudPago", v); }
  // Children are looked up by name and typed by the template argument, which must agree with the
  // entry in ChildRegistrations.
  IXMLAddenda_RequestCFD_Documento Documento() {
    return ChildElement<TXMLAddenda_RequestCFD_Documento>("Documento");
  }
  IXMLAddenda_RequestCFD_Proveedor Proveedor() {
    return ChildElement<TXMLAddenda_RequestCFD_Proveedor>("Proveedor");
  }
  // The builder calls this once per concept and adds to the result, so it counts on getting the
  // same Recepciones element each time rather than a new one.
  IXMLAddenda_RequestCFD_Recepciones Recepciones() {
    return ChildElement<TXMLAddenda_RequestCFD_Recepciones>("Recepciones");
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"tipo", "version", "idPedido",
                                                     "idSolicitudPago"};
    return names;
  }
  // An element added to this class needs an entry here as well as an accessor, under the same name
  // and with the same class.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Documento", &kvr::xml::MakeNode<TXMLAddenda_RequestCFD_Documento>, std::nullopt},
        {"Proveedor", &kvr::xml::MakeNode<TXMLAddenda_RequestCFD_Proveedor>, std::nullopt},
        {"Recepciones", &kvr::xml::MakeNode<TXMLAddenda_RequestCFD_Recepciones>, std::nullopt},
    };
    return registrations;
  }
};

using IXMLAddenda_RequestCFD = std::shared_ptr<TXMLAddenda_RequestCFD>;

// The root exists to carry RequestCFD while the tree is being filled. It declares no attributes,
// and the builder passes the serialised result through RemoveAddendaTags.
class TXMLAddenda : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  // The way into the content: the builder goes from the root through this call and sets everything
  // below it.
  IXMLAddenda_RequestCFD RequestCFD() { return ChildElement<TXMLAddenda_RequestCFD>("RequestCFD"); }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"RequestCFD", &kvr::xml::MakeNode<TXMLAddenda_RequestCFD>, std::nullopt},
    };
    return registrations;
  }
};

using IXMLAddenda = std::shared_ptr<TXMLAddenda>;

// A new document (XML 1.0) whose root is an empty Addenda in no namespace.
IXMLAddenda NewPepsicoAddenda();

}  // namespace kvr::cfdi::Pepsico_DataBinding
