// Binding of the Ford addenda: fomadd:addenda in the buyer's namespace (the
// prefix "fomadd" declared on it) with one FOMASN: its version, one GSDB and
// the ASN list, all prefixed and in the buyer's namespace.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi::Ford_DataBinding {

// The ASN numbers: FOMASN's children of the tag ASN.
class TXMLAddenda_FOMASN_ASNList : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLAddenda_FOMASN_ASNList(const kvr::xml::IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "ASN") {}
  void Add(const std::string& text) { AddItemText(text); }
  void Insert(int index, const std::string& text) {
    kvr::xml::TXMLNode(FDoc, InsertItemNode(index)).SetText(text);
  }
  std::string Items(int index) const { return kvr::xml::TXMLNode(FDoc, ItemNode(index)).Text(); }
};

using IXMLAddenda_FOMASN_ASNList = std::shared_ptr<TXMLAddenda_FOMASN_ASNList>;

class TXMLAddenda_FOMASN : public kvr::xml::TXMLNode {
 public:
  TXMLAddenda_FOMASN(const kvr::xml::IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node),
        FASN(std::make_shared<TXMLAddenda_FOMASN_ASNList>(doc, node)) {}
  std::string Version() { return GetAttributeText("version"); }
  void SetVersion(const std::string& v) { SetAttribute("version", v); }
  std::string GSDB() { return Child("GSDB").Text(); }
  void SetGSDB(const std::string& v) { Child("GSDB").SetText(v); }
  const IXMLAddenda_FOMASN_ASNList& ASN() const { return FASN; }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"version"};
    return names;
  }

 private:
  kvr::xml::TXMLNode Child(std::string_view tag) {
    return {FDoc, FindOrCreateChild(tag, std::nullopt)};
  }
  IXMLAddenda_FOMASN_ASNList FASN;
};

using IXMLAddenda_FOMASN = std::shared_ptr<TXMLAddenda_FOMASN>;

class TXMLAddenda : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  IXMLAddenda_FOMASN FOMASN() { return ChildElement<TXMLAddenda_FOMASN>("FOMASN"); }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"FOMASN", &kvr::xml::MakeNode<TXMLAddenda_FOMASN>, std::nullopt},
    };
    return registrations;
  }
};

using IXMLAddenda = std::shared_ptr<TXMLAddenda>;

// A new document (XML 1.0) whose root is an empty fomadd:addenda in
// `namespaceURI`, the prefix declared on it.
IXMLAddenda NewFordAddenda(const std::string& namespaceURI);

}  // namespace kvr::cfdi::Ford_DataBinding
