// The AMECE 7.1 request for payment ("AMC7.1"), shared by the three buyers'
// bindings (Colgate, ProcterGamble, Amece71 for HomeDepot). Each binding is
// this one tree with its own options: its document element (Addenda around
// requestForPayment, or requestForPayment itself), whether an empty write
// is written or skipped, and the three places where its tree differs
// (specialInstruction's text, DeliveryNote's references, the lot numbers
// under extendedAttributes). No binding declares a namespace.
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

namespace kvr::cfdi::RequestForPayment_DataBinding {

// What a write of an empty value does.
enum class TEmptyWrites { Skipped, Written };

// The three bindings of the tree.
enum class TRequestForPaymentBinding { Colgate, ProcterGamble, Amece71 };

struct TRequestForPaymentRow;   // one element of the tree (path, attributes, children)
struct TRequestForPaymentTree;  // one binding's rows and empty-write rule

class TXMLRequestForPaymentNode;
class TXMLRequestForPaymentList;
using IXMLRequestForPaymentNode = std::shared_ptr<TXMLRequestForPaymentNode>;
using IXMLRequestForPaymentList = std::shared_ptr<TXMLRequestForPaymentList>;
using IXMLRequestForPayment = IXMLRequestForPaymentNode;

class TXMLRequestForPaymentNode : public kvr::xml::TXMLNode {
 public:
  TXMLRequestForPaymentNode(const kvr::xml::IXMLDocument& doc, pugi::xml_node_struct* node,
                            const TRequestForPaymentRow& row, const TRequestForPaymentTree& tree);

  // The element's path below requestForPayment ("" for requestForPayment,
  // "/Addenda" for the document element of a binding that wraps it).
  const std::string& Path() const;
  // The binding's class of the element ("TXMLReferenceIdentification_2",
  // "TXMLRequestForPayment_lineItem", "TXMLAddenda").
  const std::string& ClassName() const;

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
  const TRequestForPaymentTree* FTree;
};

// A parent's children of one name, in document order.
class TXMLRequestForPaymentList {
 public:
  TXMLRequestForPaymentList(const kvr::xml::IXMLDocument& doc, pugi::xml_node_struct* parent,
                            std::string itemName, const TRequestForPaymentRow* itemRow,
                            const TRequestForPaymentTree& tree);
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
  const TRequestForPaymentTree* FTree;
};

// A new document (XML 1.0) of that binding: an empty document element
// (Addenda for Colgate and ProcterGamble, requestForPayment for Amece71).
IXMLRequestForPaymentNode NewRequestForPaymentDocument(TRequestForPaymentBinding binding);

// The binding's element paths, in the tree's order (for tests and the
// schema check), and its classes: the elements' in the tree's order, then
// the lists' (an element that is itself its children's list has none).
std::vector<std::string> RequestForPaymentPaths(TRequestForPaymentBinding binding);
std::vector<std::string> RequestForPaymentClassNames(TRequestForPaymentBinding binding);

}  // namespace kvr::cfdi::RequestForPayment_DataBinding
