// Binding of the AMECE 7.1 request for payment ("AMC7.1") as the HomeDepot
// addenda writes it: the document element is requestForPayment itself, in
// no namespace, and every write is written, an empty value included.
//
// The element tree is one table (the .cpp) walked by one node class: a node
// knows its path below requestForPayment, and asking it for an attribute or
// a child its element does not have is a programming fault (logic_error),
// so a misspelt name never reaches a buyer's document.
//
// Rules every node keeps: reading a single child or a text child appends it
// at the end of its parent when missing (whoever fills a document reaches
// the children in the tree's order); reading an absent attribute adds it
// empty; a list's add appends at the end of the parent, its insert counts
// all of the parent's child nodes; lineItem's number is an integer.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi::Amece71_DataBinding {

// What a write of an empty value does.
enum class TEmptyWrites { Skipped, Written };

struct TRequestForPaymentRow;  // one element of the tree (path, attributes, children)

class TXMLRequestForPaymentNode;
class TXMLRequestForPaymentList;
using IXMLRequestForPaymentNode = std::shared_ptr<TXMLRequestForPaymentNode>;
using IXMLRequestForPaymentList = std::shared_ptr<TXMLRequestForPaymentList>;
using IXMLRequestForPayment = IXMLRequestForPaymentNode;

class TXMLRequestForPaymentNode : public kvr::xml::TXMLNode {
 public:
  TXMLRequestForPaymentNode(const kvr::xml::IXMLDocument& doc, pugi::xml_node_struct* node,
                            const TRequestForPaymentRow& row, TEmptyWrites emptyWrites);

  // The element's path below requestForPayment ("" for requestForPayment).
  const std::string& Path() const;

  // A string attribute; the read adds an absent one empty.
  std::string ReadAttribute(std::string_view name);
  void WriteAttribute(std::string_view name, const std::string& value);
  // lineItem's number.
  int Number();
  void SetNumber(int value);
  // A text child (found, or appended when missing).
  std::string ReadText(std::string_view child);
  void WriteText(std::string_view child, const std::string& value);
  // A single child element (found, or appended when missing).
  IXMLRequestForPaymentNode Child(std::string_view name);
  // The list of a repeating child, of elements or of texts.
  IXMLRequestForPaymentList List(std::string_view name);

 private:
  const TRequestForPaymentRow* FRow;
  TEmptyWrites FEmptyWrites;
};

// A parent's children of one name, in document order.
class TXMLRequestForPaymentList {
 public:
  TXMLRequestForPaymentList(const kvr::xml::IXMLDocument& doc, pugi::xml_node_struct* parent,
                            std::string itemName, const TRequestForPaymentRow* itemRow,
                            TEmptyWrites emptyWrites);
  int Count() const;
  void Clear();
  void Delete(int index);
  // Element lists: the item at a 0-based position (EListError outside).
  IXMLRequestForPaymentNode Item(int index) const;
  IXMLRequestForPaymentNode Add();
  IXMLRequestForPaymentNode Insert(int index);
  // Text lists (and element lists alike): the item's text; add and insert
  // set the new item's text, an empty value included.
  std::string ItemText(int index) const;
  void AddText(const std::string& value);
  void InsertText(int index, const std::string& value);
  bool IsTextList() const { return FItemRow == nullptr; }

 private:
  pugi::xml_node_struct* ItemNode(int index) const;
  IXMLRequestForPaymentNode Bind(pugi::xml_node_struct* node) const;

  kvr::xml::IXMLDocument FDoc;
  pugi::xml_node_struct* FParent;
  std::string FItemName;
  const TRequestForPaymentRow* FItemRow;  // null: a text list
  TEmptyWrites FEmptyWrites;
};

// A new document (XML 1.0) holding only an empty requestForPayment.
IXMLRequestForPayment NewRequestForPaymentAmece71();

// The tree's paths, in the tree's order (for tests and the schema check).
std::vector<std::string> RequestForPaymentPaths();

}  // namespace kvr::cfdi::Amece71_DataBinding
