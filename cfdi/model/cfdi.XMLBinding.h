// The XML node binding under every CFDI, complement and addenda binding: a
// namespace-aware view over a pugixml DOM with typed node classes.
//
// A document (`IXMLDocument`) owns the DOM; every node object holds its
// document, so keeping any node keeps the whole parsed document alive.
// Reading an absent attribute or child creates it (node auto-create); an
// empty attribute reads as null where a value is asked for; created children
// take their parent's prefix and namespace.
//
// Two matching regimes exist. `Strict` is the base documents' one: the root
// must be the binding's tag in the binding's namespace, children are found by
// local name in the parent's namespace, namespaces compared exactly.
// `Complement` is the complements' one: the root is matched by tag with an
// optional namespace (a prefixed tag matches only that qualified name),
// children by qualified or local name, namespace names compared without
// regard to ASCII case, and the looser item rule of their lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
struct xml_node_struct;
}

namespace kvr::xml {

// Errors of the binding layer, named after what the callers catch.
struct EXMLParseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct EIntfCastError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct EConvertError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct EListError : std::out_of_range {
  using std::out_of_range::out_of_range;
};

// Largest XML text the parser accepts (uploaded documents); a server setting
// overrides it at start. Default 20 MiB.
std::size_t MaxXmlTextSize();
void SetMaxXmlTextSize(std::size_t bytes);

enum class TXMLMatchRegime { Strict, Complement };

enum class TXMLNodeType {
  Element,
  Text,
  CData,
  Comment,
  ProcessingInstruction,
  Declaration,
  DocType,
  Other
};

class TXMLDocument;
class TXMLNode;
class TXMLNodeCollection;
using IXMLDocument = std::shared_ptr<TXMLDocument>;
using IXMLNode = std::shared_ptr<TXMLNode>;
using IXMLNodeCollection = std::shared_ptr<TXMLNodeCollection>;

using TXMLNodeFactory = IXMLNode (*)(const IXMLDocument&, pugi::xml_node_struct*);

// How a child element tag maps to its node class. `NamespaceURI` unset: the
// parent's namespace; set and empty: any namespace.
struct TXMLChildRegistration {
  std::string_view Tag;
  TXMLNodeFactory Factory;
  std::optional<std::string_view> NamespaceURI;
};

struct TXMLRootBinding {
  std::string Tag;                          // may carry a prefix ("nomina12:Nomina")
  std::optional<std::string> NamespaceURI;  // unset: no namespace compared (complement regime)
  TXMLMatchRegime Regime = TXMLMatchRegime::Strict;
};

// What a load does besides parsing and checking.
struct TXMLLoadOptions {
  // The text holds no CR, LF or tab (a loader's normalisation took them
  // out), so the parser has no line ends or white space to convert.
  bool NoLineBreaks = false;
  // Also no "&" (with NoLineBreaks): no reference to resolve either.
  bool NoReferences = false;
  // A name beginning whose first element the load notes on its way (see
  // WatchedElement); empty for none.
  std::string_view Watch;
  // White-space text, comments and processing instructions are kept, so
  // that the document writes back as it came.
  bool KeepLayout = false;
};

// A text its maker writes byte by byte (nothing is cleared first), with room
// for the zero that ends it, for a document to parse in place.
class TXMLTextBuffer {
 public:
  TXMLTextBuffer() = default;
  explicit TXMLTextBuffer(std::size_t capacity);
  char* Data() { return FData.get(); }
  std::size_t Size() const { return FSize; }
  // At most the capacity; the zero is written after the text.
  void SetSize(std::size_t size);
  std::string_view View() const { return {FData.get(), FSize}; }

 private:
  std::unique_ptr<char[]> FData;
  std::size_t FSize = 0;
  std::size_t FCapacity = 0;
};

class TXMLDocument : public std::enable_shared_from_this<TXMLDocument> {
 public:
  TXMLDocument();
  ~TXMLDocument();
  TXMLDocument(const TXMLDocument&) = delete;
  TXMLDocument& operator=(const TXMLDocument&) = delete;

  // Parses the text (safe for uploads: no DTD, no external entities, size
  // cap); replaces the DOM, so nodes taken before must not be used again.
  // Fails with EXMLParseError and leaves an empty DOM.
  void LoadFromXML(std::string_view text);
  // The same, parsing the given buffer in place (the document keeps it).
  void LoadFromOwnedXML(std::string&& text, const TXMLLoadOptions& options = {});
  void LoadFromOwnedXML(TXMLTextBuffer&& text, const TXMLLoadOptions& options = {});
  // After a load with a watched name: the first element in document order
  // whose name begins with it (null when none), and whether a CDATA section
  // holding "<" and the name comes before it.
  pugi::xml_node_struct* WatchedElement(bool& inCData) const;
  // Makes an empty DOM when nothing was loaded.
  void Activate();
  bool Active() const;

  // Whole document text, with the XML declaration.
  std::string XML() const;
  // The document element, or null when there is none.
  IXMLNode DocumentElement();

  void SetRootBinding(TXMLRootBinding binding);
  // The same with a binding of static storage, which the document only
  // points to (a binding per load would be a copy per load).
  void SetFixedRootBinding(const TXMLRootBinding& binding);
  const TXMLRootBinding& RootBinding() const;
  TXMLMatchRegime Regime() const;

  // Makes the document element (with the namespace declared) when absent.
  pugi::xml_node_struct* EnsureDocumentElement(const std::string& tag,
                                               const std::optional<std::string>& ns);
  pugi::xml_node_struct* DocumentElementNode() const;
  // True when the document element matches the registered root binding.
  bool DocumentElementMatchesBinding() const;

  // The namespace URI of an element of this document ("" for none),
  // remembered until the tree changes: the matching of children and items
  // asks it again and again of the same elements.
  std::string_view ElementNamespace(pugi::xml_node_struct* element) const;

  // Changes with every change of the tree made through the binding; code
  // that changes the DOM through DOMNode() calls Touch().
  std::uint64_t Generation() const;
  void Touch();

 private:
  friend IXMLDocument CopyToNewDocument(const TXMLNode& element);
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};

IXMLDocument NewXMLDocument();
// Parses the text into a new document (EXMLParseError on bad text).
IXMLDocument LoadXMLDocumentFromString(std::string_view text);
IXMLDocument LoadXMLDocumentFromOwnedString(std::string&& text,
                                            const TXMLLoadOptions& options = {});
IXMLDocument LoadXMLDocumentFromOwnedBuffer(TXMLTextBuffer&& text,
                                            const TXMLLoadOptions& options = {});
// A new document whose element is a copy of the given one, with the
// namespace declarations it takes from its ancestors: the document that
// parsing the element's XML() text gives, copied node by node instead.
IXMLDocument CopyToNewDocument(const TXMLNode& element);

class TXMLNodeList {
 public:
  TXMLNodeList() = default;
  TXMLNodeList(IXMLDocument doc, std::vector<pugi::xml_node_struct*> nodes,
               pugi::xml_node_struct* owner,
               const std::vector<TXMLChildRegistration>* registrations);
  int Count() const { return static_cast<int>(FNodes.size()); }
  // The node at a 0-based position, typed by the owner's registrations.
  IXMLNode Nodes(int index) const;
  IXMLNode operator[](int index) const { return Nodes(index); }

 private:
  IXMLDocument FDoc;
  std::vector<pugi::xml_node_struct*> FNodes;
  pugi::xml_node_struct* FOwner = nullptr;
  // The owner class's static table, so the list may outlive the owner object.
  const std::vector<TXMLChildRegistration>* FRegistrations = nullptr;
};

struct TXMLAttribute {
  std::string Name;
  std::string Value;
};

class TXMLNode {
 public:
  TXMLNode(const IXMLDocument& doc, pugi::xml_node_struct* node);
  virtual ~TXMLNode();

  const IXMLDocument& OwnerDocument() const { return FDoc; }
  pugi::xml_node_struct* DOMNode() const { return FNode; }

  TXMLNodeType NodeType() const;
  std::string NodeName() const;  // qualified name as written
  std::string LocalName() const;
  std::string Prefix() const;
  std::string NamespaceURI() const;

  // The node as XML text: double-quoted attributes, UTF-8, and the namespace
  // declarations its subtree uses, so the fragment parses on its own; text
  // and values escaped as kvr::XmlEscape's Text and Attribute modes write.
  std::string XML() const;
  // Only the start tag as XML() writes it, without the declarations XML()
  // adds unless asked for them (then exactly XML()'s start tag).
  std::string StartTagXML(bool inheritedDeclarations = false) const;
  std::string Text() const;
  void SetText(const std::string& text);

  bool HasAttribute(std::string_view name) const;
  // Text of the attribute; an absent attribute is created empty.
  std::string GetAttributeText(std::string_view name);
  // Value of the attribute: null when absent or empty (absent is created).
  std::optional<std::string> GetAttributeValue(std::string_view name);
  void SetAttribute(std::string_view name, std::string_view value);
  void RemoveAttribute(std::string_view name);
  std::vector<TXMLAttribute> AttributeNodes() const;

  TXMLNodeList ChildNodes() const;
  bool HasChildNodes() const;
  // Appends an element child; an unprefixed tag takes the parent's prefix.
  IXMLNode AddChild(std::string_view tag);
  // The same at a position among all the child nodes (0 is ahead of every
  // one; past the last it appends).
  IXMLNode InsertChild(int index, std::string_view tag);
  // Declares `prefix` ("" for the default namespace) for `uri` on this
  // element, replacing a declaration of the same prefix there.
  void DeclareNamespace(std::string_view prefix, std::string_view uri);

  // The class table of child tags (static per class).
  virtual const std::vector<TXMLChildRegistration>& ChildRegistrations() const;
  // Node object for a child, typed by the registrations.
  IXMLNode MakeChildNode(pugi::xml_node_struct* child) const;
  static IXMLNode MakeChildNode(const IXMLDocument& doc, pugi::xml_node_struct* parent,
                                const std::vector<TXMLChildRegistration>& registrations,
                                pugi::xml_node_struct* child);

 protected:
  // The child element of that tag, created when absent, bound to T.
  template <class T>
  std::shared_ptr<T> ChildElement(std::string_view tag,
                                  std::optional<std::string_view> ns = std::nullopt) {
    return std::make_shared<T>(FDoc, FindOrCreateChild(tag, ns));
  }
  pugi::xml_node_struct* FindOrCreateChild(std::string_view tag,
                                           std::optional<std::string_view> ns);
  pugi::xml_node_struct* FindChild(std::string_view tag, std::optional<std::string_view> ns) const;

  int GetIntegerAttribute(std::string_view name);
  int GetIntegerAttributeEmptyAsZero(std::string_view name);
  void SetIntegerAttribute(std::string_view name, int value);

  IXMLDocument FDoc;
  pugi::xml_node_struct* FNode;
};

// An element whose items are its children of one tag (a collection element),
// or, hosted on an owner element, that owner's repeated children (a list).
class TXMLNodeCollection : public TXMLNode {
 public:
  TXMLNodeCollection(const IXMLDocument& doc, pugi::xml_node_struct* node, std::string_view itemTag,
                     std::optional<std::string_view> itemNs = std::nullopt);

  int Count() const;
  void Clear();
  void Delete(int index);
  const std::string& ItemTag() const { return FItemTag; }
  // Items with simple content.
  std::string ItemText(int index) const;
  void AddItemText(const std::string& text);

 protected:
  pugi::xml_node_struct* ItemNode(int index) const;  // EListError outside 0..Count-1
  pugi::xml_node_struct* AddItemNode();
  pugi::xml_node_struct* InsertItemNode(int index);
  bool IsItem(pugi::xml_node_struct* child) const;

  template <class T>
  std::shared_ptr<T> ItemAs(int index) const {
    return std::make_shared<T>(FDoc, ItemNode(index));
  }
  template <class T>
  std::shared_ptr<T> AddAs() {
    return std::make_shared<T>(FDoc, AddItemNode());
  }
  template <class T>
  std::shared_ptr<T> InsertAs(int index) {
    return std::make_shared<T>(FDoc, InsertItemNode(index));
  }

 private:
  std::string FItemTag;
  std::optional<std::string> FItemNs;
  // Last item reached, so a walk over the items by position stays linear.
  mutable std::uint64_t FCacheGeneration = UINT64_MAX;
  mutable int FCacheIndex = 0;
  mutable pugi::xml_node_struct* FCacheNode = nullptr;
  mutable std::uint64_t FCountGeneration = UINT64_MAX;
  mutable int FCount = 0;
};

template <class T>
IXMLNode MakeNode(const IXMLDocument& doc, pugi::xml_node_struct* node) {
  return std::make_shared<T>(doc, node);
}

// Binds the document's root as a Get function does: registers the binding,
// activates the document, creates the root when there is none, and answers
// the root through its class, or fails with EIntfCastError.
// (The binding is the document's own already.)
template <class T>
std::shared_ptr<T> BindBoundRoot(const IXMLDocument& doc) {
  doc->Activate();
  const TXMLRootBinding& b = doc->RootBinding();
  auto* root = doc->EnsureDocumentElement(b.Tag, b.NamespaceURI);
  if (!doc->DocumentElementMatchesBinding())
    throw EIntfCastError("Interface not supported: the document element is not " + b.Tag +
                         (b.NamespaceURI ? " in " + *b.NamespaceURI : std::string()));
  return std::make_shared<T>(doc, root);
}

template <class T>
std::shared_ptr<T> BindRoot(const IXMLDocument& doc, TXMLRootBinding binding) {
  doc->SetRootBinding(std::move(binding));
  return BindBoundRoot<T>(doc);
}

// The same with a binding of static storage (see SetFixedRootBinding).
template <class T>
std::shared_ptr<T> BindFixedRoot(const IXMLDocument& doc, const TXMLRootBinding& binding) {
  doc->SetFixedRootBinding(binding);
  return BindBoundRoot<T>(doc);
}

// A new document with the XML declaration and only the empty root.
template <class T>
std::shared_ptr<T> NewRoot(TXMLRootBinding binding) {
  return BindRoot<T>(NewXMLDocument(), std::move(binding));
}
template <class T>
std::shared_ptr<T> NewFixedRoot(const TXMLRootBinding& binding) {
  return BindFixedRoot<T>(NewXMLDocument(), binding);
}

// ASCII-only helpers the bindings and text helpers share.
bool SameTextAsciiCI(std::string_view a, std::string_view b);

// A qualified name's local part: what follows its first colon, or all of it.
inline std::string_view LocalNameOf(std::string_view qualifiedName) {
  const auto colon = qualifiedName.find(':');
  return colon == std::string_view::npos ? qualifiedName : qualifiedName.substr(colon + 1);
}

}  // namespace kvr::xml
