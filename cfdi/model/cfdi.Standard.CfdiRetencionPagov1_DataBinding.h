// Binding of the retentions and payments document 1.0 (retention
// certificates): issuer, national or foreign receiver, period, totals with
// their retained-tax lines, complement and addenda.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi::CfdiRetencionPagov1_DataBinding {

using kvr::xml::IXMLDocument;
using kvr::xml::IXMLNode;

// Both GetRetenciones and NewRetenciones take the namespace from here, so a change affects which
// documents are accepted as well as what new ones carry. It is an identifier that gets compared as
// text, not an address to fetch.
inline constexpr std::string_view TargetNamespace =
    "http://www.sat.gob.mx/esquemas/retencionpago/1";

// Declared ahead so that the shared_ptr aliases below can name the classes. The definitions then
// run from the leaves up to the root, so each child class is complete before its parent hands it
// to a template.
class TXMLRetenciones;
class TXMLRetenciones_Emisor;
class TXMLRetenciones_Receptor;
class TXMLRetenciones_Receptor_Nacional;
class TXMLRetenciones_Receptor_Extranjero;
class TXMLRetenciones_Periodo;
class TXMLRetenciones_Totales;
class TXMLRetenciones_Totales_ImpRetenidos;
class TXMLRetenciones_Complemento;
class TXMLRetenciones_Addenda;

using IXMLRetenciones = std::shared_ptr<TXMLRetenciones>;
using IXMLRetenciones_Emisor = std::shared_ptr<TXMLRetenciones_Emisor>;
using IXMLRetenciones_Receptor = std::shared_ptr<TXMLRetenciones_Receptor>;
using IXMLRetenciones_Receptor_Nacional = std::shared_ptr<TXMLRetenciones_Receptor_Nacional>;
using IXMLRetenciones_Receptor_Extranjero = std::shared_ptr<TXMLRetenciones_Receptor_Extranjero>;
using IXMLRetenciones_Periodo = std::shared_ptr<TXMLRetenciones_Periodo>;
using IXMLRetenciones_Totales = std::shared_ptr<TXMLRetenciones_Totales>;
using IXMLRetenciones_Totales_ImpRetenidos = std::shared_ptr<TXMLRetenciones_Totales_ImpRetenidos>;
using IXMLRetenciones_Complemento = std::shared_ptr<TXMLRetenciones_Complemento>;
using IXMLRetenciones_Addenda = std::shared_ptr<TXMLRetenciones_Addenda>;

// Like the other node classes here, it has no fields of its own: each getter and setter goes
// through the base class to the XML node, using the attribute name as key. XML names are
// case-sensitive, so the literal in the getter, the setter and AttributeNames must be spelled the
// same.
class TXMLRetenciones_Emisor : public kvr::xml::TXMLNode {
 public:
  TXMLRetenciones_Emisor(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string RFCEmisor() { return GetAttributeText("RFCEmisor"); }
  std::string NomDenRazSocE() { return GetAttributeText("NomDenRazSocE"); }
  std::string CURPE() { return GetAttributeText("CURPE"); }
  void SetRFCEmisor(const std::string& v) { SetAttribute("RFCEmisor", v); }
  void SetNomDenRazSocE(const std::string& v) { SetAttribute("NomDenRazSocE", v); }
  void SetCURPE(const std::string& v) { SetAttribute("CURPE", v); }
  // The list is built on the first call and lives until the program ends, so callers may keep the
  // reference. The views point at string literals and cannot dangle. The method is static, not
  // virtual: it has to be called on the concrete class, and a new attribute must be added here by
  // hand.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"RFCEmisor", "NomDenRazSocE", "CURPE"};
    return names;
  }
};

// The receiver's data when it sits under the Nacional element. It shares the NomDenRazSocR
// attribute with the Extranjero class, but the two are unrelated types, so code that wants the
// name must first know which child it holds.
class TXMLRetenciones_Receptor_Nacional : public kvr::xml::TXMLNode {
 public:
  TXMLRetenciones_Receptor_Nacional(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string RFCRecep() { return GetAttributeText("RFCRecep"); }
  std::string NomDenRazSocR() { return GetAttributeText("NomDenRazSocR"); }
  std::string CURPR() { return GetAttributeText("CURPR"); }
  void SetRFCRecep(const std::string& v) { SetAttribute("RFCRecep", v); }
  void SetNomDenRazSocR(const std::string& v) { SetAttribute("NomDenRazSocR", v); }
  void SetCURPR(const std::string& v) { SetAttribute("CURPR", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"RFCRecep", "NomDenRazSocR", "CURPR"};
    return names;
  }
};

// The counterpart for the Extranjero element: NumRegIdTrib takes the place of RFCRecep and CURPR.
class TXMLRetenciones_Receptor_Extranjero : public kvr::xml::TXMLNode {
 public:
  TXMLRetenciones_Receptor_Extranjero(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string NumRegIdTrib() { return GetAttributeText("NumRegIdTrib"); }
  std::string NomDenRazSocR() { return GetAttributeText("NomDenRazSocR"); }
  void SetNumRegIdTrib(const std::string& v) { SetAttribute("NumRegIdTrib", v); }
  void SetNomDenRazSocR(const std::string& v) { SetAttribute("NomDenRazSocR", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"NumRegIdTrib", "NomDenRazSocR"};
    return names;
  }
};

// Holds one attribute of its own and leaves the identity data to one of two child elements.
// SetNacionalidad writes just the attribute; it neither picks nor removes a child, so the caller
// keeps the two in step.
class TXMLRetenciones_Receptor : public kvr::xml::TXMLNode {
 public:
  TXMLRetenciones_Receptor(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string Nacionalidad() { return GetAttributeText("Nacionalidad"); }
  IXMLRetenciones_Receptor_Nacional Nacional() {
    return ChildElement<TXMLRetenciones_Receptor_Nacional>("Nacional");
  }
  IXMLRetenciones_Receptor_Extranjero Extranjero() {
    return ChildElement<TXMLRetenciones_Receptor_Extranjero>("Extranjero");
  }
  void SetNacionalidad(const std::string& v) { SetAttribute("Nacionalidad", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"Nacionalidad"};
    return names;
  }
  // Maps each child element name to the factory that makes its typed node. Unlike AttributeNames
  // this is virtual, so base class code can reach the table without knowing the concrete type.
  // Name and class must match those used by the getters above: a new child needs both a getter and
  // an entry here.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Nacional", &kvr::xml::MakeNode<TXMLRetenciones_Receptor_Nacional>, std::nullopt},
        {"Extranjero", &kvr::xml::MakeNode<TXMLRetenciones_Receptor_Extranjero>, std::nullopt},
    };
    return registrations;
  }
};

// The one class here whose attributes are read and written as integers; the others pass text.
class TXMLRetenciones_Periodo : public kvr::xml::TXMLNode {
 public:
  TXMLRetenciones_Periodo(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  int MesIni() { return GetIntegerAttribute("MesIni"); }
  int MesFin() { return GetIntegerAttribute("MesFin"); }
  int Ejerc() { return GetIntegerAttribute("Ejerc"); }
  // The number is handed on as given. No setter compares the first month with the last or checks a
  // range, so the caller must supply a sensible period.
  void SetMesIni(int v) { SetIntegerAttribute("MesIni", v); }
  void SetMesFin(int v) { SetIntegerAttribute("MesFin", v); }
  void SetEjerc(int v) { SetIntegerAttribute("Ejerc", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"MesIni", "MesFin", "Ejerc"};
    return names;
  }
};

// One retained-tax line, an item of the Totales collection. Amounts stay text in both directions,
// so "100.50" is not turned into a binary floating-point number here, and a caller that adds them
// up does its own conversion.
class TXMLRetenciones_Totales_ImpRetenidos : public kvr::xml::TXMLNode {
 public:
  TXMLRetenciones_Totales_ImpRetenidos(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string BaseRet() { return GetAttributeText("BaseRet"); }
  std::string Impuesto() { return GetAttributeText("Impuesto"); }
  // The lower-case first letter follows the attribute's spelling; "MontoRet" would be a different
  // attribute in XML.
  std::string montoRet() { return GetAttributeText("montoRet"); }
  std::string TipoPagoRet() { return GetAttributeText("TipoPagoRet"); }
  void SetBaseRet(const std::string& v) { SetAttribute("BaseRet", v); }
  void SetImpuesto(const std::string& v) { SetAttribute("Impuesto", v); }
  void SetmontoRet(const std::string& v) { SetAttribute("montoRet", v); }
  void SetTipoPagoRet(const std::string& v) { SetAttribute("TipoPagoRet", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"BaseRet", "Impuesto", "montoRet",
                                                     "TipoPagoRet"};
    return names;
  }
};

// A node and a collection at once: the totals are its own attributes, and the tax lines are its
// repeated ImpRetenidos children. Nothing in this class adds up the lines, so after a line is
// added, inserted or changed the caller must set montoTotRet itself.
class TXMLRetenciones_Totales : public kvr::xml::TXMLNodeCollection {
 public:
  // The name given to the base class says which child elements count as items. It must equal the
  // name registered in ChildRegistrations below.
  TXMLRetenciones_Totales(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "ImpRetenidos") {}
  std::string montoTotOperacion() { return GetAttributeText("montoTotOperacion"); }
  std::string montoTotGrav() { return GetAttributeText("montoTotGrav"); }
  std::string montoTotExent() { return GetAttributeText("montoTotExent"); }
  std::string montoTotRet() { return GetAttributeText("montoTotRet"); }
  void SetmontoTotOperacion(const std::string& v) { SetAttribute("montoTotOperacion", v); }
  void SetmontoTotGrav(const std::string& v) { SetAttribute("montoTotGrav", v); }
  void SetmontoTotExent(const std::string& v) { SetAttribute("montoTotExent", v); }
  void SetmontoTotRet(const std::string& v) { SetAttribute("montoTotRet", v); }
  // Picks one line by position and returns it as its typed class; the index goes to the base class
  // unchanged.
  IXMLRetenciones_Totales_ImpRetenidos ImpRetenidos(int index) const {
    return ItemAs<TXMLRetenciones_Totales_ImpRetenidos>(index);
  }
  // Returns the new line so that the caller can fill in its attributes, as in
  // Add()->SetmontoRet("10.00").
  IXMLRetenciones_Totales_ImpRetenidos Add() {
    return AddAs<TXMLRetenciones_Totales_ImpRetenidos>();
  }
  IXMLRetenciones_Totales_ImpRetenidos Insert(int index) {
    return InsertAs<TXMLRetenciones_Totales_ImpRetenidos>(index);
  }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"montoTotOperacion", "montoTotGrav",
                                                     "montoTotExent", "montoTotRet"};
    return names;
  }
  // The registered class is the same one that ImpRetenidos, Add and Insert ask for; the three
  // casts rely on that match.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"ImpRetenidos", &kvr::xml::MakeNode<TXMLRetenciones_Totales_ImpRetenidos>, std::nullopt},
    };
    return registrations;
  }
};

// The stamp and the retention complements, walked through the child nodes.
class TXMLRetenciones_Complemento : public kvr::xml::TXMLNode {
 public:
  TXMLRetenciones_Complemento(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  // Empty, but present so that this class can be asked for its attributes in the same way as its
  // siblings.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
};

// Buyer data, walked through the child nodes.
class TXMLRetenciones_Addenda : public kvr::xml::TXMLNode {
 public:
  TXMLRetenciones_Addenda(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  // No attribute names are listed, as with Complemento; this class does not override
  // ChildRegistrations either, so the base class version applies.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
};

// The root node and the entry point to all the others: a retained amount, for example, is reached
// by Totales()->ImpRetenidos(0)->montoRet(). Objects of this class come from GetRetenciones or
// NewRetenciones.
class TXMLRetenciones : public kvr::xml::TXMLNode {
 public:
  TXMLRetenciones(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string Version() { return GetAttributeText("Version"); }
  std::string FolioInt() { return GetAttributeText("FolioInt"); }
  std::string Sello() { return GetAttributeText("Sello"); }
  std::string NumCert() { return GetAttributeText("NumCert"); }
  std::string Cert() { return GetAttributeText("Cert"); }
  // The date is returned as the attribute's text; no parsing or time zone handling takes place
  // here.
  std::string FechaExp() { return GetAttributeText("FechaExp"); }
  std::string CveRetenc() { return GetAttributeText("CveRetenc"); }
  std::string DescRetenc() { return GetAttributeText("DescRetenc"); }
  IXMLRetenciones_Emisor Emisor() { return ChildElement<TXMLRetenciones_Emisor>("Emisor"); }
  IXMLRetenciones_Receptor Receptor() { return ChildElement<TXMLRetenciones_Receptor>("Receptor"); }
  IXMLRetenciones_Periodo Periodo() { return ChildElement<TXMLRetenciones_Periodo>("Periodo"); }
  IXMLRetenciones_Totales Totales() { return ChildElement<TXMLRetenciones_Totales>("Totales"); }
  IXMLRetenciones_Complemento Complemento() {
    return ChildElement<TXMLRetenciones_Complemento>("Complemento");
  }
  IXMLRetenciones_Addenda Addenda() { return ChildElement<TXMLRetenciones_Addenda>("Addenda"); }
  // No setter or constructor here fills in a default, so after NewRetenciones the caller has to
  // set the version like any other attribute.
  void SetVersion(const std::string& v) { SetAttribute("Version", v); }
  void SetFolioInt(const std::string& v) { SetAttribute("FolioInt", v); }
  void SetSello(const std::string& v) { SetAttribute("Sello", v); }
  void SetNumCert(const std::string& v) { SetAttribute("NumCert", v); }
  void SetCert(const std::string& v) { SetAttribute("Cert", v); }
  void SetFechaExp(const std::string& v) { SetAttribute("FechaExp", v); }
  void SetCveRetenc(const std::string& v) { SetAttribute("CveRetenc", v); }
  void SetDescRetenc(const std::string& v) { SetAttribute("DescRetenc", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{
        "Version", "FolioInt", "Sello", "NumCert", "Cert", "FechaExp", "CveRetenc", "DescRetenc"};
    return names;
  }
  // One entry for each of the six child getters above. Totales is registered like a plain node,
  // although its class is a collection, because its own items are registered one level down.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Emisor", &kvr::xml::MakeNode<TXMLRetenciones_Emisor>, std::nullopt},
        {"Receptor", &kvr::xml::MakeNode<TXMLRetenciones_Receptor>, std::nullopt},
        {"Periodo", &kvr::xml::MakeNode<TXMLRetenciones_Periodo>, std::nullopt},
        {"Totales", &kvr::xml::MakeNode<TXMLRetenciones_Totales>, std::nullopt},
        {"Complemento", &kvr::xml::MakeNode<TXMLRetenciones_Complemento>, std::nullopt},
        {"Addenda", &kvr::xml::MakeNode<TXMLRetenciones_Addenda>, std::nullopt},
    };
    return registrations;
  }
};

// The document's root; EIntfCastError when it is not Retenciones in the
// retentions namespace.
IXMLRetenciones GetRetenciones(const IXMLDocument& doc);
// A new document holding only an empty Retenciones.
IXMLRetenciones NewRetenciones();

}  // namespace kvr::cfdi::CfdiRetencionPagov1_DataBinding
