// Binding of the Yanfeng addenda: AddendaYFAI in no namespace with Factura,
// Moneda, Proveedor and Pur, each once; attributes only, written also empty.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi::Yanfeng_DataBinding {

// Adds no fields to the base node: each getter asks for its attribute by name again, so a value
// just set is what the next read looks up.
class TXMLAddendaYFAI_Factura : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  std::string CompanyCode() { return GetAttributeText("CompanyCode"); }
  std::string CompanyName() { return GetAttributeText("CompanyName"); }
  std::string Plant() { return GetAttributeText("Plant"); }
  std::string FiscalDoc() { return GetAttributeText("FiscalDoc"); }
  // The attribute name is spelt out in getter, setter and AttributeNames alike. A change to one
  // needs the same change in the others, or a value would be written under one name and read under
  // another.
  void SetCompanyCode(const std::string& v) { SetAttribute("CompanyCode", v); }
  void SetCompanyName(const std::string& v) { SetAttribute("CompanyName", v); }
  void SetPlant(const std::string& v) { SetAttribute("Plant", v); }
  void SetFiscalDoc(const std::string& v) { SetAttribute("FiscalDoc", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    // Built once on the first call. The views point to string literals, which last as long as the
    // program. The builder sets Plant first, so this is not the order in which the attributes are
    // filled.
    static const std::vector<std::string_view> names{"CompanyCode", "CompanyName", "Plant",
                                                     "FiscalDoc"};
    return names;
  }
};

// With the base constructors inherited, it is built with the same arguments as the base node.
class TXMLAddendaYFAI_Moneda : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  std::string Currency() { return GetAttributeText("Currency"); }
  void SetCurrency(const std::string& v) { SetAttribute("Currency", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"Currency"};
    return names;
  }
};

// The supplier code is handled as text from end to end: "00123" is passed on with its zeros.
// Trimming is the caller's part, done before the setter is called.
class TXMLAddendaYFAI_Proveedor : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  std::string SuppCode() { return GetAttributeText("SuppCode"); }
  void SetSuppCode(const std::string& v) { SetAttribute("SuppCode", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"SuppCode"};
    return names;
  }
};

// Each setter touches its own attribute only, so an order can be written with an empty delivery
// note.
class TXMLAddendaYFAI_Pur : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  std::string PurchaseOrder() { return GetAttributeText("PurchaseOrder"); }
  std::string DeliveryNote() { return GetAttributeText("DeliveryNote"); }
  void SetPurchaseOrder(const std::string& v) { SetAttribute("PurchaseOrder", v); }
  void SetDeliveryNote(const std::string& v) { SetAttribute("DeliveryNote", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"PurchaseOrder", "DeliveryNote"};
    return names;
  }
};

using IXMLAddendaYFAI_Factura = std::shared_ptr<TXMLAddendaYFAI_Factura>;
using IXMLAddendaYFAI_Moneda = std::shared_ptr<TXMLAddendaYFAI_Moneda>;
using IXMLAddendaYFAI_Proveedor = std::shared_ptr<TXMLAddendaYFAI_Proveedor>;
using IXMLAddendaYFAI_Pur = std::shared_ptr<TXMLAddendaYFAI_Pur>;

// Ties the four children to their classes. It stands last because its inline methods use the child
// classes, which must be complete by then. A further child needs both an accessor and a
// registration under the same name.
class TXMLAddendaYFAI : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  // The builder calls this on a root that has just been made and uses the result at once, so it
  // depends on getting a node here and not null.
  IXMLAddendaYFAI_Factura Factura() { return ChildElement<TXMLAddendaYFAI_Factura>("Factura"); }
  IXMLAddendaYFAI_Moneda Moneda() { return ChildElement<TXMLAddendaYFAI_Moneda>("Moneda"); }
  IXMLAddendaYFAI_Proveedor Proveedor() {
    return ChildElement<TXMLAddendaYFAI_Proveedor>("Proveedor");
  }
  IXMLAddendaYFAI_Pur Pur() { return ChildElement<TXMLAddendaYFAI_Pur>("Pur"); }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    // One list shared by all roots. It holds pointers to the MakeNode functions, so filling it
    // creates no nodes.
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Factura", &kvr::xml::MakeNode<TXMLAddendaYFAI_Factura>, std::nullopt},
        {"Moneda", &kvr::xml::MakeNode<TXMLAddendaYFAI_Moneda>, std::nullopt},
        {"Proveedor", &kvr::xml::MakeNode<TXMLAddendaYFAI_Proveedor>, std::nullopt},
        {"Pur", &kvr::xml::MakeNode<TXMLAddendaYFAI_Pur>, std::nullopt},
    };
    return registrations;
  }
};

using IXMLAddendaYFAI = std::shared_ptr<TXMLAddendaYFAI>;

// A new document (XML 1.0) whose root is an empty AddendaYFAI.
IXMLAddendaYFAI NewYanfengAddenda();

}  // namespace kvr::cfdi::Yanfeng_DataBinding
