// Binding of the FEMSA addenda: Addenda in the SAT's CFD 2 namespace (the
// default one), one Documento, one FacturaFemsa whose seventeen children
// hold texts only; a child is made by its setter, in the order the setters
// are called. No element carries attributes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi::Femsa_DataBinding {

// It goes on the root when the document is made; the child tags below are written without a
// prefix.
inline constexpr std::string_view TargetNamespace = "http://www.sat.gob.mx/cfd/2";

// Each field is a child element found by its tag, with no copy kept in the object. A getter and
// its setter have to use the same literal, since XML names are case-sensitive and a differing tag
// would address another element.
class TXMLFacturaFemsaType : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  // The getters go through the same find-or-create lookup as the setters, so they aren't plain
  // reads: asking for an absent field before setting it can fix that element's place among its
  // siblings.
  std::string NoVersAdd() { return Text("noVersAdd"); }
  std::string ClaseDoc() { return Text("claseDoc"); }
  std::string NoSociedad() { return Text("noSociedad"); }
  std::string NoProveedor() { return Text("noProveedor"); }
  std::string NoPedido() { return Text("noPedido"); }
  std::string Moneda() { return Text("moneda"); }
  std::string NoEntrada() { return Text("noEntrada"); }
  std::string NoRemision() { return Text("noRemision"); }
  std::string NoSocio() { return Text("noSocio"); }
  std::string Centro() { return Text("centro"); }
  std::string IniPerLiq() { return Text("iniPerLiq"); }
  std::string FinPerLiq() { return Text("finPerLiq"); }
  std::string Retencion1() { return Text("retencion1"); }
  std::string Retencion2() { return Text("retencion2"); }
  std::string Email() { return Text("email"); }
  std::string DatosAdicionales() { return Text("datosAdicionales"); }
  std::string TipoOperacion() { return Text("tipoOperacion"); }
  // A setter called with "" still makes its element, and a second call on the same field replaces
  // the text instead of adding another element. Reordering the calls in the filler therefore
  // reorders new elements in the XML.
  void SetNoVersAdd(const std::string& v) { SetText("noVersAdd", v); }
  void SetClaseDoc(const std::string& v) { SetText("claseDoc", v); }
  void SetNoSociedad(const std::string& v) { SetText("noSociedad", v); }
  void SetNoProveedor(const std::string& v) { SetText("noProveedor", v); }
  void SetNoPedido(const std::string& v) { SetText("noPedido", v); }
  void SetMoneda(const std::string& v) { SetText("moneda", v); }
  void SetNoEntrada(const std::string& v) { SetText("noEntrada", v); }
  void SetNoRemision(const std::string& v) { SetText("noRemision", v); }
  void SetNoSocio(const std::string& v) { SetText("noSocio", v); }
  void SetCentro(const std::string& v) { SetText("centro", v); }
  void SetIniPerLiq(const std::string& v) { SetText("iniPerLiq", v); }
  void SetFinPerLiq(const std::string& v) { SetText("finPerLiq", v); }
  void SetRetencion1(const std::string& v) { SetText("retencion1", v); }
  void SetRetencion2(const std::string& v) { SetText("retencion2", v); }
  void SetEmail(const std::string& v) { SetText("email", v); }
  void SetDatosAdicionales(const std::string& v) { SetText("datosAdicionales", v); }
  // "0" is "does not apply": no element is made for it.
  void SetTipoOperacion(const std::string& v) {
    // "0" returns without touching the node, so it doesn't remove a tipoOperacion set earlier. An
    // empty text does pass this test and would make an empty element, which is why the filler
    // checks for that before calling.
    if (v != "0") SetText("tipoOperacion", v);
  }

 private:
  // The temporary TXMLNode is only a handle on the child within the shared document, so nothing
  // has to be kept after the text is read.
  std::string Text(std::string_view tag) {
    return kvr::xml::TXMLNode(FDoc, FindOrCreateChild(tag, std::nullopt)).Text();
  }
  // The lookup comes before the write and doesn't depend on v, which is how empty values still get
  // an element.
  void SetText(std::string_view tag, const std::string& v) {
    kvr::xml::TXMLNode(FDoc, FindOrCreateChild(tag, std::nullopt)).SetText(v);
  }
};

using IXMLFacturaFemsaType = std::shared_ptr<TXMLFacturaFemsaType>;

class TXMLDocumentoType : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  // The tag and type given here have to agree with the registration below, as both describe the
  // same child.
  IXMLFacturaFemsaType FacturaFemsa() { return ChildElement<TXMLFacturaFemsaType>("FacturaFemsa"); }
  // The list is a function-local static: built at the first call, then shared by all instances, so
  // the returned reference stays valid after the node is gone.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"FacturaFemsa", &kvr::xml::MakeNode<TXMLFacturaFemsaType>, std::nullopt},
    };
    return registrations;
  }
};

using IXMLDocumentoType = std::shared_ptr<TXMLDocumentoType>;

class TXMLAddendaType : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  // The filler enters here and goes on to FacturaFemsa(), the one path from the root to the
  // fields.
  IXMLDocumentoType Documento() { return ChildElement<TXMLDocumentoType>("Documento"); }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Documento", &kvr::xml::MakeNode<TXMLDocumentoType>, std::nullopt},
    };
    return registrations;
  }
};

using IXMLAddendaType = std::shared_ptr<TXMLAddendaType>;

// A new document (XML 1.0) whose root is an empty Addenda in the CFD 2
// namespace.
IXMLAddendaType NewFemsaAddenda();

}  // namespace kvr::cfdi::Femsa_DataBinding
