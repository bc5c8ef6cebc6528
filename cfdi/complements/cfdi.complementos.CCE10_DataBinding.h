// Binding of the foreign-trade complement 1.0 (ComercioExterior under any
// prefix): every value lives in the document; absent nodes are created on
// read, so readers bind a private copy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi::CCE10_DataBinding {

using kvr::xml::IXMLDocument;

// Forward declarations let each shared_ptr alias be named before its class is complete. The
// classes then follow children first, because ChildElement, ItemAs and MakeNode are used with a
// child class inside its parent. A new element needs its alias here and its class above the
// parent's.
class TXMLComercioExterior;
using IXMLComercioExterior = std::shared_ptr<TXMLComercioExterior>;
class TXMLComercioExterior_Emisor;
using IXMLComercioExterior_Emisor = std::shared_ptr<TXMLComercioExterior_Emisor>;
class TXMLComercioExterior_Receptor;
using IXMLComercioExterior_Receptor = std::shared_ptr<TXMLComercioExterior_Receptor>;
class TXMLComercioExterior_Destinatario;
using IXMLComercioExterior_Destinatario = std::shared_ptr<TXMLComercioExterior_Destinatario>;
class TXMLComercioExterior_Destinatario_Domicilio;
using IXMLComercioExterior_Destinatario_Domicilio =
    std::shared_ptr<TXMLComercioExterior_Destinatario_Domicilio>;
class TXMLComercioExterior_Mercancias;
using IXMLComercioExterior_Mercancias = std::shared_ptr<TXMLComercioExterior_Mercancias>;
class TXMLComercioExterior_Mercancias_Mercancia;
using IXMLComercioExterior_Mercancias_Mercancia =
    std::shared_ptr<TXMLComercioExterior_Mercancias_Mercancia>;
class TXMLComercioExterior_Mercancias_Mercancia_DescripcionesEspecificas;
using IXMLComercioExterior_Mercancias_Mercancia_DescripcionesEspecificas =
    std::shared_ptr<TXMLComercioExterior_Mercancias_Mercancia_DescripcionesEspecificas>;

// A leaf of the tree: with no child elements, it leaves ChildRegistrations to the base. Several
// may hang directly under one Mercancia, which makes them through Add and Insert.
class TXMLComercioExterior_Mercancias_Mercancia_DescripcionesEspecificas
    : public kvr::xml::TXMLNode {
 public:
  // The node classes here share this constructor shape and declare no data members, so two handles
  // over the same element work on the same values.
  TXMLComercioExterior_Mercancias_Mercancia_DescripcionesEspecificas(const IXMLDocument& doc,
                                                                     pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  // Getter and setter must spell the same literal, since XML names are case-sensitive: a slip in
  // one would compile and then read an attribute that the other does not write.
  std::string Marca() { return GetAttributeText("Marca"); }
  void SetMarca(const std::string& v) { SetAttribute("Marca", v); }
  std::string Modelo() { return GetAttributeText("Modelo"); }
  void SetModelo(const std::string& v) { SetAttribute("Modelo", v); }
  std::string SubModelo() { return GetAttributeText("SubModelo"); }
  void SetSubModelo(const std::string& v) { SetAttribute("SubModelo", v); }
  std::string NumeroSerie() { return GetAttributeText("NumeroSerie"); }
  void SetNumeroSerie(const std::string& v) { SetAttribute("NumeroSerie", v); }
  // Built on the first call and then shared; C++ makes that first initialisation thread-safe. The
  // views point at string literals, so they stay valid for the whole run. Being static, it is not
  // virtual: call it on the concrete class, not through a TXMLNode handle.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"Marca", "Modelo", "SubModelo", "NumeroSerie"};
    return names;
  }
};

// Plays two parts: an element with its own attributes, and the collection of its
// DescripcionesEspecificas, which sit directly below it with no wrapper element between.
class TXMLComercioExterior_Mercancias_Mercancia : public kvr::xml::TXMLNodeCollection {
 public:
  // The third argument names the item element. It must stay equal to the name in
  // ChildRegistrations, or the items and their registered class would part ways.
  TXMLComercioExterior_Mercancias_Mercancia(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "DescripcionesEspecificas") {}
  std::string NoIdentificacion() { return GetAttributeText("NoIdentificacion"); }
  void SetNoIdentificacion(const std::string& v) { SetAttribute("NoIdentificacion", v); }
  // Kept as text because a tariff code may start with zero: 01012101 read as a number would come
  // back as 1012101.
  std::string FraccionArancelaria() { return GetAttributeText("FraccionArancelaria"); }
  void SetFraccionArancelaria(const std::string& v) { SetAttribute("FraccionArancelaria", v); }
  std::string CantidadAduana() { return GetAttributeText("CantidadAduana"); }
  void SetCantidadAduana(const std::string& v) { SetAttribute("CantidadAduana", v); }
  std::string UnidadAduana() { return GetAttributeText("UnidadAduana"); }
  void SetUnidadAduana(const std::string& v) { SetAttribute("UnidadAduana", v); }
  std::string ValorUnitarioAduana() { return GetAttributeText("ValorUnitarioAduana"); }
  void SetValorUnitarioAduana(const std::string& v) { SetAttribute("ValorUnitarioAduana", v); }
  std::string ValorDolares() { return GetAttributeText("ValorDolares"); }
  void SetValorDolares(const std::string& v) { SetAttribute("ValorDolares", v); }
  // Const covers only this object: the handle returned is mutable, and its setters change the
  // document. The index goes to ItemAs as given, with no range check at this level.
  IXMLComercioExterior_Mercancias_Mercancia_DescripcionesEspecificas DescripcionesEspecificas(
      int index) const {
    return ItemAs<TXMLComercioExterior_Mercancias_Mercancia_DescripcionesEspecificas>(index);
  }

  // Returns the new item so the caller can fill it at once, as in Add()->SetMarca(v). Only the
  // class is named here; the element name was fixed in the constructor.
  IXMLComercioExterior_Mercancias_Mercancia_DescripcionesEspecificas Add() {
    return AddAs<TXMLComercioExterior_Mercancias_Mercancia_DescripcionesEspecificas>();
  }
  // Unlike Add, this lets the caller pick the position. It is passed on unchanged, so what counts
  // as a valid index is decided by InsertAs.
  IXMLComercioExterior_Mercancias_Mercancia_DescripcionesEspecificas Insert(int index) {
    return InsertAs<TXMLComercioExterior_Mercancias_Mercancia_DescripcionesEspecificas>(index);
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"NoIdentificacion",    "FraccionArancelaria",
                                                     "CantidadAduana",      "UnidadAduana",
                                                     "ValorUnitarioAduana", "ValorDolares"};
    return names;
  }
  // Pairs an element name with the function that makes its typed node. Only the address of
  // MakeNode is taken, so building the table creates no nodes. Being virtual, the table can be
  // read through a base reference, but a call from a base constructor would not reach this
  // override.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"DescripcionesEspecificas",
         &kvr::xml::MakeNode<TXMLComercioExterior_Mercancias_Mercancia_DescripcionesEspecificas>,
         std::nullopt},
    };
    return registrations;
  }
};

// A bare wrapper: its content is the run of Mercancia items, and each of these is a collection in
// turn. Mercancias()->Add()->Add() therefore makes one Mercancia and, inside it, one
// DescripcionesEspecificas.
class TXMLComercioExterior_Mercancias : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLComercioExterior_Mercancias(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "Mercancia") {}
  IXMLComercioExterior_Mercancias_Mercancia Mercancia(int index) const {
    return ItemAs<TXMLComercioExterior_Mercancias_Mercancia>(index);
  }

  IXMLComercioExterior_Mercancias_Mercancia Add() {
    return AddAs<TXMLComercioExterior_Mercancias_Mercancia>();
  }
  IXMLComercioExterior_Mercancias_Mercancia Insert(int index) {
    return InsertAs<TXMLComercioExterior_Mercancias_Mercancia>(index);
  }
  // Empty, as the wrapper has no attribute accessors; a loop over it simply runs zero times.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Mercancia", &kvr::xml::MakeNode<TXMLComercioExterior_Mercancias_Mercancia>, std::nullopt},
    };
    return registrations;
  }
};

// The address of the Destinatario, ten text attributes and no children. Emisor and Receptor have
// no Domicilio in this binding.
class TXMLComercioExterior_Destinatario_Domicilio : public kvr::xml::TXMLNode {
 public:
  TXMLComercioExterior_Destinatario_Domicilio(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string Calle() { return GetAttributeText("Calle"); }
  void SetCalle(const std::string& v) { SetAttribute("Calle", v); }
  std::string NumeroExterior() { return GetAttributeText("NumeroExterior"); }
  void SetNumeroExterior(const std::string& v) { SetAttribute("NumeroExterior", v); }
  std::string NumeroInterior() { return GetAttributeText("NumeroInterior"); }
  void SetNumeroInterior(const std::string& v) { SetAttribute("NumeroInterior", v); }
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
  // Text, so a code such as 01000 keeps its leading zero.
  std::string CodigoPostal() { return GetAttributeText("CodigoPostal"); }
  void SetCodigoPostal(const std::string& v) { SetAttribute("CodigoPostal", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{
        "Calle",      "NumeroExterior", "NumeroInterior", "Colonia", "Localidad",
        "Referencia", "Municipio",      "Estado",         "Pais",    "CodigoPostal"};
    return names;
  }
};

// The fullest of the three parties: it carries a name, an Rfc and an address, where Receptor has
// only Curp and NumRegIdTrib, and Emisor only Curp.
class TXMLComercioExterior_Destinatario : public kvr::xml::TXMLNode {
 public:
  TXMLComercioExterior_Destinatario(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string NumRegIdTrib() { return GetAttributeText("NumRegIdTrib"); }
  void SetNumRegIdTrib(const std::string& v) { SetAttribute("NumRegIdTrib", v); }
  std::string Rfc() { return GetAttributeText("Rfc"); }
  void SetRfc(const std::string& v) { SetAttribute("Rfc", v); }
  std::string Curp() { return GetAttributeText("Curp"); }
  void SetCurp(const std::string& v) { SetAttribute("Curp", v); }
  std::string Nombre() { return GetAttributeText("Nombre"); }
  void SetNombre(const std::string& v) { SetAttribute("Nombre", v); }
  // Calling this on a Destinatario without an address puts an empty Domicilio in the document, so
  // a chain such as Destinatario()->Domicilio()->Pais() can add two elements while only reading.
  IXMLComercioExterior_Destinatario_Domicilio Domicilio() {
    return ChildElement<TXMLComercioExterior_Destinatario_Domicilio>("Domicilio");
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"NumRegIdTrib", "Rfc", "Curp", "Nombre"};
    return names;
  }
  // The name must match the literal passed to ChildElement in Domicilio(), so that both routes to
  // the element give the same class.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Domicilio", &kvr::xml::MakeNode<TXMLComercioExterior_Destinatario_Domicilio>,
         std::nullopt},
    };
    return registrations;
  }
};

class TXMLComercioExterior_Receptor : public kvr::xml::TXMLNode {
 public:
  TXMLComercioExterior_Receptor(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string Curp() { return GetAttributeText("Curp"); }
  void SetCurp(const std::string& v) { SetAttribute("Curp", v); }
  std::string NumRegIdTrib() { return GetAttributeText("NumRegIdTrib"); }
  void SetNumRegIdTrib(const std::string& v) { SetAttribute("NumRegIdTrib", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"Curp", "NumRegIdTrib"};
    return names;
  }
};

class TXMLComercioExterior_Emisor : public kvr::xml::TXMLNode {
 public:
  TXMLComercioExterior_Emisor(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string Curp() { return GetAttributeText("Curp"); }
  void SetCurp(const std::string& v) { SetAttribute("Curp", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"Curp"};
    return names;
  }
};

// The root, reached through GetComercioExterior10. It holds its scalars as attributes and hands
// out one typed object per section; the repeated goods sit one level down, in Mercancias. Its
// setters do not check one field against another, so rules that tie fields together are for the
// caller to keep.
class TXMLComercioExterior : public kvr::xml::TXMLNode {
 public:
  TXMLComercioExterior(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  // Stored as plain text. GetComercioExterior10 binds by element name, so this value plays no part
  // in which binding is used.
  std::string Version() { return GetAttributeText("Version"); }
  void SetVersion(const std::string& v) { SetAttribute("Version", v); }
  std::string TipoOperacion() { return GetAttributeText("TipoOperacion"); }
  void SetTipoOperacion(const std::string& v) { SetAttribute("TipoOperacion", v); }
  std::string ClaveDePedimento() { return GetAttributeText("ClaveDePedimento"); }
  void SetClaveDePedimento(const std::string& v) { SetAttribute("ClaveDePedimento", v); }
  // CertificadoOrigen and Subdivision are the only attributes of this binding exposed as int; the
  // rest are strings. The conversion drops the source spelling, so 01 and 1 cannot be told apart
  // here.
  int CertificadoOrigen() { return GetIntegerAttribute("CertificadoOrigen"); }
  void SetCertificadoOrigen(int v) { SetIntegerAttribute("CertificadoOrigen", v); }
  std::string NumCertificadoOrigen() { return GetAttributeText("NumCertificadoOrigen"); }
  void SetNumCertificadoOrigen(const std::string& v) { SetAttribute("NumCertificadoOrigen", v); }
  std::string NumeroExportadorConfiable() { return GetAttributeText("NumeroExportadorConfiable"); }
  void SetNumeroExportadorConfiable(const std::string& v) {
    SetAttribute("NumeroExportadorConfiable", v);
  }
  std::string Incoterm() { return GetAttributeText("Incoterm"); }
  void SetIncoterm(const std::string& v) { SetAttribute("Incoterm", v); }
  int Subdivision() { return GetIntegerAttribute("Subdivision"); }
  void SetSubdivision(int v) { SetIntegerAttribute("Subdivision", v); }
  std::string Observaciones() { return GetAttributeText("Observaciones"); }
  void SetObservaciones(const std::string& v) { SetAttribute("Observaciones", v); }
  std::string TipoCambioUSD() { return GetAttributeText("TipoCambioUSD"); }
  void SetTipoCambioUSD(const std::string& v) { SetAttribute("TipoCambioUSD", v); }
  // Not computed from the goods: with two items whose ValorDolares are 10.00 and 5.50, the caller
  // has to set 15.50 here and set it again when an item changes.
  std::string TotalUSD() { return GetAttributeText("TotalUSD"); }
  void SetTotalUSD(const std::string& v) { SetAttribute("TotalUSD", v); }
  // ChildElement takes the element name and, in the angle brackets, the class to wrap it in. The
  // same pair stands in ChildRegistrations, and the two must agree.
  IXMLComercioExterior_Emisor Emisor() {
    return ChildElement<TXMLComercioExterior_Emisor>("Emisor");
  }
  IXMLComercioExterior_Receptor Receptor() {
    return ChildElement<TXMLComercioExterior_Receptor>("Receptor");
  }
  // To leave Destinatario out of a document, do not call this even to look.
  IXMLComercioExterior_Destinatario Destinatario() {
    return ChildElement<TXMLComercioExterior_Destinatario>("Destinatario");
  }
  IXMLComercioExterior_Mercancias Mercancias() {
    return ChildElement<TXMLComercioExterior_Mercancias>("Mercancias");
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"Version",
                                                     "TipoOperacion",
                                                     "ClaveDePedimento",
                                                     "CertificadoOrigen",
                                                     "NumCertificadoOrigen",
                                                     "NumeroExportadorConfiable",
                                                     "Incoterm",
                                                     "Subdivision",
                                                     "Observaciones",
                                                     "TipoCambioUSD",
                                                     "TotalUSD"};
    return names;
  }
  // Only the root's four direct children. Deeper classes come in through their parents' tables, so
  // the tree is described step by step from here: Destinatario leads to Domicilio, Mercancias to
  // Mercancia and then to DescripcionesEspecificas.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Emisor", &kvr::xml::MakeNode<TXMLComercioExterior_Emisor>, std::nullopt},
        {"Receptor", &kvr::xml::MakeNode<TXMLComercioExterior_Receptor>, std::nullopt},
        {"Destinatario", &kvr::xml::MakeNode<TXMLComercioExterior_Destinatario>, std::nullopt},
        {"Mercancias", &kvr::xml::MakeNode<TXMLComercioExterior_Mercancias>, std::nullopt},
    };
    return registrations;
  }
};

// The document element bound as "ComercioExterior" (by qualified or local name,
// whatever its namespace); an empty document gets an empty root;
// EIntfCastError for another root.
IXMLComercioExterior GetComercioExterior10(const IXMLDocument& doc);

}  // namespace kvr::cfdi::CCE10_DataBinding
