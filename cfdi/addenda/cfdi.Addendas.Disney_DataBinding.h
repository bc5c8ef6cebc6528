// Binding of the Disney addenda: a carrier root Addenda in no namespace
// holding Disney, with SupplierInformation and Transaction; attributes
// only, written also empty.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi::Disney_DataBinding {

// Keeps no fields of its own: each getter and setter goes to the node's attribute by name, so the
// literals here are the XML names and must match them in case as well. A getter and its setter
// have to use the same literal.
class TXMLSupplierInformationType : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  std::string ContactName() { return GetAttributeText("ContactName"); }
  std::string PhoneNumber() { return GetAttributeText("PhoneNumber"); }
  std::string Email() { return GetAttributeText("Email"); }
  std::string Number() { return GetAttributeText("Number"); }
  void SetContactName(const std::string& v) { SetAttribute("ContactName", v); }
  void SetPhoneNumber(const std::string& v) { SetAttribute("PhoneNumber", v); }
  void SetEmail(const std::string& v) { SetAttribute("Email", v); }
  void SetNumber(const std::string& v) { SetAttribute("Number", v); }
  // Built on the first call and returned by reference, so the list stays valid while the program
  // runs. Nothing ties it to the accessors above: a new attribute has to be added in both places.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"ContactName", "PhoneNumber", "Email",
                                                     "Number"};
    return names;
  }
};

// Works like the supplier node, with the attributes of the purchase. Its name list also has to be
// kept in step with the accessors by hand.
class TXMLTransactionType : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  std::string PurchaseOrder() { return GetAttributeText("PurchaseOrder"); }
  std::string GoodReceipt() { return GetAttributeText("GoodReceipt"); }
  std::string CasualBuyerEmail() { return GetAttributeText("CasualBuyerEmail"); }
  void SetPurchaseOrder(const std::string& v) { SetAttribute("PurchaseOrder", v); }
  void SetGoodReceipt(const std::string& v) { SetAttribute("GoodReceipt", v); }
  void SetCasualBuyerEmail(const std::string& v) { SetAttribute("CasualBuyerEmail", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"PurchaseOrder", "GoodReceipt",
                                                     "CasualBuyerEmail"};
    return names;
  }
};

using IXMLSupplierInformationType = std::shared_ptr<TXMLSupplierInformationType>;
using IXMLTransactionType = std::shared_ptr<TXMLTransactionType>;

// Holds no attribute accessors, only the two child elements. Each child's name and class appear
// twice, in its accessor and in ChildRegistrations, and the two must agree.
class TXMLDisneyType : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  // The builder calls setters on the result straight after creating the root, so it depends on a
  // missing child being made by this read.
  IXMLSupplierInformationType SupplierInformation() {
    return ChildElement<TXMLSupplierInformationType>("SupplierInformation");
  }
  IXMLTransactionType Transaction() { return ChildElement<TXMLTransactionType>("Transaction"); }
  // Pairs each child's element name with the factory that makes its node class, so that a child
  // gets its own type and not the plain base node.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"SupplierInformation", &kvr::xml::MakeNode<TXMLSupplierInformationType>, std::nullopt},
        {"Transaction", &kvr::xml::MakeNode<TXMLTransactionType>, std::nullopt},
    };
    return registrations;
  }
};

using IXMLDisneyType = std::shared_ptr<TXMLDisneyType>;

// Gives the Disney element a document root to hang from. It shares the local name of cfdi:Addenda
// but is a separate element, and the builder removes its tags after serializing.
class TXMLAddendaType : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  // Entry point for filling: the supplier and transaction nodes are both reached through the node
  // returned here.
  IXMLDisneyType Disney() { return ChildElement<TXMLDisneyType>("Disney"); }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Disney", &kvr::xml::MakeNode<TXMLDisneyType>, std::nullopt},
    };
    return registrations;
  }
};

using IXMLAddendaType = std::shared_ptr<TXMLAddendaType>;

// A new document (XML 1.0) whose root is an empty Addenda.
IXMLAddendaType NewDisneyAddenda();

}  // namespace kvr::cfdi::Disney_DataBinding
