/*
 * Drives the three request-for-payment bindings from tables instead of a class per element.
 * MakeTree turns the Amece71 rows, with changes for Colgate and ProcterGamble, into one fixed tree
 * per binding, and TreeOf keeps the trees for the life of the program. Nodes and lists pair a
 * pugixml element with a row of that tree, check each requested name against it and throw
 * std::logic_error for one it doesn't have. Elements are created on first access and appended, so
 * the order of the caller's calls sets the order in the document.
 */
#include "cfdi/addenda/cfdi.Addendas.RequestForPayment_DataBinding.h"

#include <pugixml.hpp>

#include <map>
#include <memory>
#include <stdexcept>

namespace kvr::cfdi::RequestForPayment_DataBinding {

// Text is one child holding only text, and TextList a repeated one; neither needs a row of its
// own. Element and ElementList lead to nodes with content, so each needs a row at its path. The
// kind also decides which call works: WriteText, Child or List.
enum class TChildKind { Text, TextList, Element, ElementList };

struct TRequestForPaymentChild {
  std::string_view Name;
  TChildKind Kind;
};

// The rules for one element. Path is relative to requestForPayment and joined by slashes, as in
// "buyer/contactInformation"; the empty path is requestForPayment itself.
struct TRequestForPaymentRow {
  std::string Path;
  std::vector<std::string_view> Attributes;
  // Says which children are allowed and of what kind. The order here is not enforced when children
  // are created.
  std::vector<TRequestForPaymentChild> Children;
  std::string ClassName;  // set when the binding's tree is made
};

// Not changed once MakeTree returns it, because nodes and lists keep plain pointers to the tree
// and its rows.
struct TRequestForPaymentTree {
  TRequestForPaymentBinding Binding;
  TEmptyWrites EmptyWrites;
  std::vector<TRequestForPaymentRow> Rows;  // the wrapping Addenda first, when there is one
  // Points into Rows, so Rows must not grow after this is filled.
  std::map<std::string, const TRequestForPaymentRow*> ByPath;
  // Used only for listing class names; no lookup depends on it.
  std::vector<std::string> ListClasses;
};

namespace {

using K = TChildKind;

// The leading slash keeps it apart from the relative paths, none of which starts with one.
constexpr std::string_view kAddendaPath = "/Addenda";

// The element tree below requestForPayment, children in the tree's order,
// as the Amece71 binding has it. Rows without children carry their value
// as their own text.
std::vector<TRequestForPaymentRow> Amece71Rows() {
  // Each Element or ElementList child needs a row whose path is the parent's path plus its name:
  // buyer lists contactInformation, so "buyer/contactInformation" must exist. Without the row,
  // RowOf throws when the child is asked for.
  return {
      {"",
       {"type", "contentVersion", "documentStructureVersion", "documentStatus", "DeliveryDate"},
       {{"requestForPaymentIdentification", K::Element},
        {"specialInstruction", K::ElementList},
        {"orderIdentification", K::Element},
        {"AdditionalInformation", K::Element},
        {"DeliveryNote", K::Element},
        {"buyer", K::Element},
        {"seller", K::Element},
        {"shipTo", K::Element},
        {"InvoiceCreator", K::Element},
        {"Customs", K::ElementList},
        {"currency", K::ElementList},
        {"paymentTerms", K::Element},
        {"shipmentDetail", K::Text},
        {"allowanceCharge", K::ElementList},
        {"lineItem", K::ElementList},
        {"totalAmount", K::Element},
        {"TotalAllowanceCharge", K::ElementList},
        {"baseAmount", K::Element},
        {"tax", K::ElementList},
        {"payableAmount", K::Element}}},
      {"requestForPaymentIdentification",
       {},
       {{"entityType", K::Text}, {"uniqueCreatorIdentification", K::Text}}},
      // The element is itself the text list of its text children.
      {"specialInstruction", {"code"}, {{"text", K::TextList}}},
      {"orderIdentification",
       {},
       {{"referenceIdentification", K::ElementList}, {"ReferenceDate", K::Text}}},
      {"orderIdentification/referenceIdentification", {"type"}, {}},
      {"AdditionalInformation", {}, {{"referenceIdentification", K::ElementList}}},
      {"AdditionalInformation/referenceIdentification", {"type"}, {}},
      {"DeliveryNote", {}, {{"referenceIdentification", K::TextList}, {"ReferenceDate", K::Text}}},
      {"buyer", {}, {{"gln", K::Text}, {"contactInformation", K::Element}}},
      {"buyer/contactInformation", {}, {{"personOrDepartmentName", K::Element}}},
      {"buyer/contactInformation/personOrDepartmentName", {}, {{"text", K::Text}}},
      {"seller", {}, {{"gln", K::Text}, {"alternatePartyIdentification", K::Element}}},
      {"seller/alternatePartyIdentification", {"type"}, {}},
      {"shipTo", {}, {{"gln", K::Text}, {"nameAndAddress", K::Element}}},
      {"shipTo/nameAndAddress",
       {},
       {{"name", K::TextList},
        {"streetAddressOne", K::TextList},
        {"city", K::TextList},
        {"postalCode", K::TextList}}},
      {"InvoiceCreator",
       {},
       {{"gln", K::Text},
        {"alternatePartyIdentification", K::Element},
        {"nameAndAddress", K::Element}}},
      {"InvoiceCreator/alternatePartyIdentification", {"type"}, {}},
      {"InvoiceCreator/nameAndAddress",
       {},
       {{"name", K::Text}, {"streetAddressOne", K::Text}, {"city", K::Text}, {"postalCode", K::Text}}},
      {"Customs",
       {},
       {{"gln", K::Text},
        {"alternatePartyIdentification", K::Element},
        {"ReferenceDate", K::Text},
        {"nameAndAddress", K::Element}}},
      {"Customs/alternatePartyIdentification", {"type"}, {}},
      {"Customs/nameAndAddress", {}, {{"name", K::Text}, {"city", K::Text}}},
      {"currency", {"currencyISOCode"}, {{"currencyFunction", K::TextList}, {"rateOfChange", K::Text}}},
      {"paymentTerms",
       {"paymentTermsEvent", "PaymentTermsRelationTime"},
       {{"netPayment", K::Element}, {"discountPayment", K::Element}}},
      {"paymentTerms/netPayment", {"netPaymentTermsType"}, {{"paymentTimePeriod", K::Element}}},
      {"paymentTerms/netPayment/paymentTimePeriod", {}, {{"timePeriodDue", K::Element}}},
      {"paymentTerms/netPayment/paymentTimePeriod/timePeriodDue", {"timePeriod"}, {{"value", K::Text}}},
      {"paymentTerms/discountPayment", {"discountType"}, {{"percentage", K::Text}}},
      {"allowanceCharge",
       {"allowanceChargeType", "settlementType", "sequenceNumber"},
       {{"specialServicesType", K::Text}, {"monetaryAmountOrPercentage", K::Element}}},
      {"allowanceCharge/monetaryAmountOrPercentage", {}, {{"rate", K::Element}}},
      {"allowanceCharge/monetaryAmountOrPercentage/rate", {"base"}, {{"percentage", K::Text}}},
      {"lineItem",
       {"type", "number"},
       {{"tradeItemIdentification", K::Element},
        {"alternateTradeItemIdentification", K::ElementList},
        {"tradeItemDescriptionInformation", K::Element},
        {"invoicedQuantity", K::Element},
        {"aditionalQuantity", K::ElementList},
        {"grossPrice", K::Element},
        {"netPrice", K::Element},
        {"AdditionalInformation", K::Element},
        {"Customs", K::ElementList},
        {"LogisticUnits", K::Element},
        {"palletInformation", K::Element},
        {"extendedAttributes", K::Element},
        {"allowanceCharge", K::ElementList},
        {"tradeItemTaxInformation", K::ElementList},
        {"totalLineAmount", K::Element}}},
      {"lineItem/tradeItemIdentification", {}, {{"gtin", K::Text}}},
      {"lineItem/alternateTradeItemIdentification", {"type"}, {}},
      {"lineItem/tradeItemDescriptionInformation", {"language"}, {{"longText", K::Text}}},
      {"lineItem/invoicedQuantity", {"unitOfMeasure"}, {}},
      {"lineItem/aditionalQuantity", {"QuantityType"}, {}},
      {"lineItem/grossPrice", {}, {{"Amount", K::Text}}},
      {"lineItem/netPrice", {}, {{"Amount", K::Text}}},
      {"lineItem/AdditionalInformation", {}, {{"referenceIdentification", K::Element}}},
      {"lineItem/AdditionalInformation/referenceIdentification", {"type"}, {}},
      {"lineItem/Customs",
       {},
       {{"gln", K::Text},
        {"alternatePartyIdentification", K::Element},
        {"ReferenceDate", K::Text},
        {"nameAndAddress", K::Element}}},
      {"lineItem/Customs/alternatePartyIdentification", {"type"}, {}},
      {"lineItem/Customs/nameAndAddress", {}, {{"name", K::Text}}},
      {"lineItem/LogisticUnits", {}, {{"serialShippingContainerCode", K::Element}}},
      {"lineItem/LogisticUnits/serialShippingContainerCode", {"type"}, {}},
      {"lineItem/palletInformation",
       {},
       {{"palletQuantity", K::Text}, {"description", K::Element}, {"transport", K::Element}}},
      {"lineItem/palletInformation/description", {"type"}, {}},
      {"lineItem/palletInformation/transport", {}, {{"methodOfPayment", K::Text}}},
      // The element is itself the list of its lotNumber children.
      {"lineItem/extendedAttributes", {}, {{"lotNumber", K::ElementList}}},
      {"lineItem/extendedAttributes/lotNumber", {"productionDate"}, {}},
      {"lineItem/allowanceCharge",
       {"allowanceChargeType", "settlementType", "sequenceNumber"},
       {{"specialServicesType", K::Text}, {"monetaryAmountOrPercentage", K::Element}}},
      {"lineItem/allowanceCharge/monetaryAmountOrPercentage",
       {},
       {{"percentagePerUnit", K::Text}, {"ratePerUnit", K::Element}}},
      {"lineItem/allowanceCharge/monetaryAmountOrPercentage/ratePerUnit",
       {},
       {{"amountPerUnit", K::Text}}},
      {"lineItem/tradeItemTaxInformation",
       {},
       {{"taxTypeDescription", K::Text},
        {"referenceNumber", K::Text},
        {"tradeItemTaxAmount", K::Element},
        {"taxCategory", K::Text}}},
      {"lineItem/tradeItemTaxInformation/tradeItemTaxAmount",
       {},
       {{"taxPercentage", K::Text}, {"taxAmount", K::Text}}},
      {"lineItem/totalLineAmount", {}, {{"grossAmount", K::Element}, {"netAmount", K::Element}}},
      {"lineItem/totalLineAmount/grossAmount", {}, {{"Amount", K::Text}}},
      {"lineItem/totalLineAmount/netAmount", {}, {{"Amount", K::Text}}},
      {"totalAmount", {}, {{"Amount", K::Text}}},
      {"TotalAllowanceCharge",
       {"allowanceOrChargeType"},
       {{"specialServicesType", K::Text}, {"Amount", K::Text}}},
      {"baseAmount", {}, {{"Amount", K::Text}}},
      {"tax", {"type"}, {{"taxPercentage", K::Text}, {"taxAmount", K::Text}, {"taxCategory", K::Text}}},
      {"payableAmount", {}, {{"Amount", K::Text}}},
  };
}

// "lineItem/Customs" gives "Customs"; a path without a slash comes back whole.
std::string LastName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Changes an ASCII lower-case first letter only, whatever the locale: "buyer" becomes "Buyer",
// while "Customs" and an empty name stay as they are.
std::string Capitalized(std::string name) {
  if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = char(name[0] - 'a' + 'A');
  return name;
}

// A linear search, as the rows have no index yet. The reference is good only until the vector
// grows, and an unknown path throws instead of adding a row.
TRequestForPaymentRow& RowAt(std::vector<TRequestForPaymentRow>& rows, std::string_view path) {
  for (auto& r : rows)
    if (r.Path == path) return r;
  throw std::logic_error("requestForPayment: no element " + std::string(path));
}

// Returns the kind by reference so that AddendaRows can overwrite it in place.
TChildKind& KindAt(TRequestForPaymentRow& row, std::string_view child) {
  for (auto& c : row.Children)
    if (c.Name == child) return c.Kind;
  throw std::logic_error("requestForPayment: no child " + std::string(child));
}

// The rows of the Colgate and ProcterGamble bindings: one text under
// specialInstruction, one lotNumber under extendedAttributes; Colgate's
// delivery-note references are elements with a type, ProcterGamble's texts.
std::vector<TRequestForPaymentRow> AddendaRows(TRequestForPaymentBinding binding) {
  auto rows = Amece71Rows();
  // Changing the kind changes the call to use: text is now written with WriteText, and List would
  // throw for it.
  KindAt(RowAt(rows, "specialInstruction"), "text") = K::Text;
  KindAt(RowAt(rows, "lineItem/extendedAttributes"), "lotNumber") = K::Element;
  if (binding == TRequestForPaymentBinding::Colgate) {
    KindAt(RowAt(rows, "DeliveryNote"), "referenceIdentification") = K::ElementList;
    // The search needs no end test, because Amece71Rows has a DeliveryNote row.
    auto at = rows.begin();
    while (at->Path != "DeliveryNote") ++at;
    // Placed right after its parent, the row is the third referenceIdentification in the tree, and
    // class numbering depends on that place. Inserting moves rows, so no reference from RowAt may
    // be held across it.
    rows.insert(at + 1, TRequestForPaymentRow{"DeliveryNote/referenceIdentification", {"type"}, {}});
  }
  return rows;
}

// Names of the two wrapped bindings: the element's name, numbered from _0
// where one name has different content in several places (counted on the
// Colgate tree, where the delivery-note references are elements too).
std::map<std::string, std::string> NumberedClassNames() {
  // Using one tree for both bindings keeps their numbers equal: the reference under lineItem is _3
  // in ProcterGamble too, although that binding has no element class _2.
  const auto rows = AddendaRows(TRequestForPaymentBinding::Colgate);
  std::map<std::string, int> places;
  // Counting needs a full pass first, since the first Customs row must already know that a second
  // one follows. The results are TXMLCustoms_0 and TXMLCustoms_1, while seller occurs once and
  // stays TXMLSeller.
  for (const auto& r : rows) ++places[LastName(r.Path)];
  std::map<std::string, int> next;
  std::map<std::string, std::string> out;
  for (const auto& r : rows) {
    const std::string name = LastName(r.Path);
    // The row with the empty path comes out as plain "TXML"; classOf handles that path itself and
    // does not use this entry.
    std::string cls = "TXML" + Capitalized(name);
    if (places[name] > 1) cls += "_" + std::to_string(next[name]++);
    out.emplace(r.Path, cls);
  }
  return out;
}

// Builds the key under which a child's row is found. From the wrapper it is empty, from
// requestForPayment "buyer", and from there "buyer/contactInformation".
std::string ChildPath(const TRequestForPaymentRow& row, std::string_view name) {
  if (row.Path == kAddendaPath) return {};  // the wrapper's one child is requestForPayment
  return row.Path.empty() ? std::string(name) : row.Path + "/" + std::string(name);
}

// Works in a fixed order: collect all rows, then name and index them, then derive the list
// classes. Indexing earlier would leave pointers to rows that have moved.
std::unique_ptr<TRequestForPaymentTree> MakeTree(TRequestForPaymentBinding binding) {
  using B = TRequestForPaymentBinding;
  auto t = std::make_unique<TRequestForPaymentTree>();
  t->Binding = binding;
  // Amece71 writes empty values; the two wrapped bindings skip them.
  t->EmptyWrites = binding == B::Amece71 ? TEmptyWrites::Written : TEmptyWrites::Skipped;
  const bool wrapped = binding != B::Amece71;
  if (wrapped) t->Rows.push_back({std::string(kAddendaPath), {}, {{"requestForPayment", K::Element}}});
  for (auto& r : wrapped ? AddendaRows(binding) : Amece71Rows()) t->Rows.push_back(std::move(r));

  const auto numbered = wrapped ? NumberedClassNames() : std::map<std::string, std::string>{};
  // Amece71 names use the whole path, so "lineItem/Customs" becomes
  // TXMLRequestForPayment_lineItem_Customs. The wrapped bindings use the short numbered name, here
  // TXMLCustoms_1.
  auto classOf = [&](const std::string& path) {
    if (path == kAddendaPath) return std::string("TXMLAddenda");
    if (!wrapped) {
      std::string cls = "TXMLRequestForPayment";
      if (!path.empty()) cls += '_';
      for (char c : path) cls += c == '/' ? '_' : c;
      return cls;
    }
    return path.empty() ? std::string("TXMLRequestForPayment") : numbered.at(path);
  };
  // Elements that are themselves the list of their repeating children.
  auto isOwnList = [&](const std::string& path) {
    // The whole path is compared, so this means the header element and not
    // lineItem/AdditionalInformation, which holds a single reference.
    if (path == "AdditionalInformation") return true;
    return !wrapped && (path == "specialInstruction" || path == "lineItem/extendedAttributes");
  };
  for (auto& r : t->Rows) {
    r.ClassName = classOf(r.Path);
    // Safe to take the address only now that Rows has its final size.
    t->ByPath.emplace(r.Path, &r);
  }
  for (const auto& r : t->Rows) {
    // Such an element is its own list, so no separate list class is named for it.
    if (isOwnList(r.Path)) continue;
    for (const auto& c : r.Children) {
      const std::string path = ChildPath(r, c.Name);
      if (c.Kind == K::ElementList) {
        // The item's class plus "List": currency gives TXMLCurrencyList in the wrapped bindings.
        t->ListClasses.push_back(classOf(path) + "List");
      } else if (c.Kind == K::TextList) {
        // Text items have no class, so the name comes from the path in Amece71. In the wrapped
        // bindings a numbered path goes first: ProcterGamble's delivery-note references give
        // TXMLReferenceIdentification_2List, because the numbering was done on the Colgate tree.
        // Others use the element name, as in TXMLCurrencyFunctionList.
        if (!wrapped) t->ListClasses.push_back(classOf(path) + "List");
        else if (numbered.count(path)) t->ListClasses.push_back(numbered.at(path) + "List");
        else t->ListClasses.push_back("TXML" + Capitalized(std::string(c.Name)) + "List");
      }
    }
  }
  return t;
}

const TRequestForPaymentTree& TreeOf(TRequestForPaymentBinding binding) {
  using B = TRequestForPaymentBinding;
  // The position in this array must equal the enumerator's value, since the binding is cast to an
  // index. All three trees are built on the first call and stay at fixed addresses, which the
  // pointers in nodes and lists rely on.
  static const std::unique_ptr<TRequestForPaymentTree> trees[] = {
      MakeTree(B::Colgate), MakeTree(B::ProcterGamble), MakeTree(B::Amece71)};
  return *trees[static_cast<int>(binding)];
}

const TRequestForPaymentRow& RowOf(const TRequestForPaymentTree& tree, const std::string& path) {
  auto it = tree.ByPath.find(path);
  if (it == tree.ByPath.end()) throw std::logic_error("requestForPayment: no element " + path);
  return *it->second;
}

// Accepts either of two kinds; callers that want just one pass it twice. A known name of the wrong
// kind fails like an unknown one, so WriteText on "buyer" throws.
const TRequestForPaymentChild& ChildOf(const TRequestForPaymentRow& row, std::string_view name,
                                       TChildKind a, TChildKind b) {
  for (const auto& c : row.Children)
    if (c.Name == name && (c.Kind == a || c.Kind == b)) return c;
  throw std::logic_error("requestForPayment: " + std::string(name) + " is no such child of '" +
                         row.Path + "'");
}

// A pugixml node is a light handle, so wrapping the pointer copies no element and takes no
// ownership.
pugi::xml_node NodeOf(pugi::xml_node_struct* s) { return pugi::xml_node(s); }

// The first child element of that name, appended at the parent's end when missing.
pugi::xml_node_struct* FindOrAppend(pugi::xml_node_struct* parent, std::string_view name) {
  // Only elements count, so text or comments between them are passed over. The name is copied to a
  // std::string for the append because a string_view need not end in a zero.
  auto p = NodeOf(parent);
  for (auto c = p.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && name == c.name()) return c.internal_object();
  return p.append_child(std::string(name).c_str()).internal_object();
}

// Replaces the element's direct text, both plain and CDATA, and keeps its child elements. The next
// sibling is fetched before a removal, which destroys the current node. New text goes in front of
// the children; an empty value leaves no text node.
void SetOwnText(pugi::xml_node n, const std::string& value) {
  for (auto c = n.first_child(); c;) {
    auto next = c.next_sibling();
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) n.remove_child(c);
    c = next;
  }
  if (!value.empty()) n.prepend_child(pugi::node_pcdata).set_value(value.c_str());
}

}  // namespace

// Row and tree are kept as pointers and not copied, so they must outlive the node; those from
// TreeOf do.
TXMLRequestForPaymentNode::TXMLRequestForPaymentNode(const kvr::xml::IXMLDocument& doc,
                                                     pugi::xml_node_struct* node,
                                                     const TRequestForPaymentRow& row,
                                                     const TRequestForPaymentTree& tree)
    : TXMLNode(doc, node), FRow(&row), FTree(&tree) {}

const std::string& TXMLRequestForPaymentNode::Path() const { return FRow->Path; }

const std::string& TXMLRequestForPaymentNode::ClassName() const { return FRow->ClassName; }

namespace {
// Stops a misspelt or misplaced attribute name with an exception, before it can reach the
// document.
void CheckAttribute(const TRequestForPaymentRow& row, std::string_view name) {
  for (auto a : row.Attributes)
    if (a == name) return;
  throw std::logic_error("requestForPayment: no attribute " + std::string(name) + " on '" +
                         row.Path + "'");
}
}  // namespace

std::string TXMLRequestForPaymentNode::ReadAttribute(std::string_view name) {
  CheckAttribute(*FRow, name);
  return GetAttributeText(name);
}

// The name is checked first, so a wrong one throws even when the value is empty. Where empty
// writes are skipped, an earlier value stays: writing "" does not clear it.
void TXMLRequestForPaymentNode::WriteAttribute(std::string_view name, const std::string& value) {
  CheckAttribute(*FRow, name);
  if (value.empty() && FTree->EmptyWrites == TEmptyWrites::Skipped) return;
  FDoc->Touch();
  SetAttribute(name, value);
}

// Works only on lineItem, the one row that declares a number attribute; elsewhere the check
// throws.
int TXMLRequestForPaymentNode::Number() {
  CheckAttribute(*FRow, "number");
  return GetIntegerAttribute("number");
}

void TXMLRequestForPaymentNode::SetNumber(int value) {
  CheckAttribute(*FRow, "number");
  // No test for an empty write is needed, as an integer has no empty form.
  SetIntegerAttribute("number", value);
}

// Reading can change the document: a missing child is appended first. Asking a bare buyer for gln
// leaves an empty gln element behind, even in the bindings that skip empty writes.
std::string TXMLRequestForPaymentNode::ReadText(std::string_view child) {
  ChildOf(*FRow, child, TChildKind::Text, TChildKind::Text);
  FDoc->Touch();
  return kvr::xml::TXMLNode(FDoc, FindOrAppend(FNode, child)).Text();
}

// With an empty value, Amece71 creates the child or clears its text. The wrapped bindings return
// before looking for the child, so none is created and an existing text is kept.
void TXMLRequestForPaymentNode::WriteText(std::string_view child, const std::string& value) {
  ChildOf(*FRow, child, TChildKind::Text, TChildKind::Text);
  if (value.empty() && FTree->EmptyWrites == TEmptyWrites::Skipped) return;
  FDoc->Touch();
  SetOwnText(NodeOf(FindOrAppend(FNode, child)), value);
}

// Gets or creates the single child. Two calls with one name give two node objects over the same
// element, and the element stays in the document even if nothing is written to it.
IXMLRequestForPaymentNode TXMLRequestForPaymentNode::Child(std::string_view name) {
  ChildOf(*FRow, name, TChildKind::Element, TChildKind::Element);
  FDoc->Touch();
  return std::make_shared<TXMLRequestForPaymentNode>(FDoc, FindOrAppend(FNode, name),
                                                     RowOf(*FTree, ChildPath(*FRow, name)), *FTree);
}

// Creates no element, so asking for a list and adding nothing leaves no trace. The items are
// direct children of this node, next to its other children. A null item row marks a text list.
IXMLRequestForPaymentList TXMLRequestForPaymentNode::List(std::string_view name) {
  const auto& c = ChildOf(*FRow, name, TChildKind::TextList, TChildKind::ElementList);
  const TRequestForPaymentRow* itemRow =
      c.Kind == TChildKind::ElementList ? &RowOf(*FTree, ChildPath(*FRow, name)) : nullptr;
  return std::make_shared<TXMLRequestForPaymentList>(FDoc, FNode, std::string(name), itemRow,
                                                     *FTree);
}

TXMLRequestForPaymentList::TXMLRequestForPaymentList(const kvr::xml::IXMLDocument& doc,
                                                     pugi::xml_node_struct* parent,
                                                     std::string itemName,
                                                     const TRequestForPaymentRow* itemRow,
                                                     const TRequestForPaymentTree& tree)
    : FDoc(doc),
      FParent(parent),
      FItemName(std::move(itemName)),
      FItemRow(itemRow),
      FTree(&tree) {}

// Counted afresh on each call, so changes made through another list object on the same parent are
// seen.
int TXMLRequestForPaymentList::Count() const {
  int n = 0;
  for (auto c = NodeOf(FParent).first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && FItemName == c.name()) ++n;
  return n;
}

// The index counts only children with the item's name: among buyer, currency and currency, index 1
// is the third child. A negative index stops the loop before it starts and ends in the same
// exception as one that is too large.
pugi::xml_node_struct* TXMLRequestForPaymentList::ItemNode(int index) const {
  int i = 0;
  for (auto c = NodeOf(FParent).first_child(); c && index >= 0; c = c.next_sibling()) {
    if (c.type() != pugi::node_element || FItemName != c.name()) continue;
    if (i++ == index) return c.internal_object();
  }
  throw kvr::xml::EListError("List index out of bounds (" + std::to_string(index) + ")");
}

// Gives the element its row, which a text list lacks, so Item throws there even for a valid index.
IXMLRequestForPaymentNode TXMLRequestForPaymentList::Bind(pugi::xml_node_struct* node) const {
  if (!FItemRow) throw std::logic_error("requestForPayment: " + FItemName + " is a text list");
  return std::make_shared<TXMLRequestForPaymentNode>(FDoc, node, *FItemRow, *FTree);
}

// Removes only children with the item's name; the parent's other children stay. The next sibling
// is taken before the removal destroys the current one.
void TXMLRequestForPaymentList::Clear() {
  FDoc->Touch();
  auto p = NodeOf(FParent);
  for (auto c = p.first_child(); c;) {
    auto next = c.next_sibling();
    if (c.type() == pugi::node_element && FItemName == c.name()) p.remove_child(c);
    c = next;
  }
}

void TXMLRequestForPaymentList::Delete(int index) {
  // Looked up before Touch, so a bad index throws before anything is done to the document.
  auto item = NodeOf(ItemNode(index));
  FDoc->Touch();
  NodeOf(FParent).remove_child(item);
}

IXMLRequestForPaymentNode TXMLRequestForPaymentList::Item(int index) const {
  return Bind(ItemNode(index));
}

IXMLRequestForPaymentNode TXMLRequestForPaymentList::Add() {
  // Bind makes the same test, but only after the append; testing here keeps a refused call from
  // leaving a stray element.
  if (!FItemRow) throw std::logic_error("requestForPayment: " + FItemName + " is a text list");
  FDoc->Touch();
  return Bind(NodeOf(FParent).append_child(FItemName.c_str()).internal_object());
}

namespace {
// A new element at a 0-based position among all of the parent's child nodes.
pugi::xml_node InsertAt(pugi::xml_node_struct* parent, int index, const std::string& name) {
  // This position differs from the index in ItemNode, which skips other names. With children buyer
  // and currency, Insert(1) on the currency list puts the new item between them. Zero or a
  // negative index puts it first; one past the end appends it.
  auto p = NodeOf(parent);
  auto before = p.first_child();
  for (int i = 0; before && i < index; ++i) before = before.next_sibling();
  return before ? p.insert_child_before(name.c_str(), before) : p.append_child(name.c_str());
}
}  // namespace

IXMLRequestForPaymentNode TXMLRequestForPaymentList::Insert(int index) {
  // Tested before the insertion for the same reason as in Add.
  if (!FItemRow) throw std::logic_error("requestForPayment: " + FItemName + " is a text list");
  FDoc->Touch();
  return Bind(InsertAt(FParent, index, FItemName).internal_object());
}

// Uses no item row, so it reads the text of items in both kinds of list.
std::string TXMLRequestForPaymentList::ItemText(int index) const {
  return kvr::xml::TXMLNode(FDoc, ItemNode(index)).Text();
}

// Creates the element for an empty value too, in every binding; the rule about skipped empty
// writes applies to WriteText and WriteAttribute only.
void TXMLRequestForPaymentList::AddText(const std::string& value) {
  FDoc->Touch();
  SetOwnText(NodeOf(FParent).append_child(FItemName.c_str()), value);
}

// Takes its position among all child nodes, as Insert does.
void TXMLRequestForPaymentList::InsertText(int index, const std::string& value) {
  FDoc->Touch();
  SetOwnText(InsertAt(FParent, index, FItemName), value);
}

IXMLRequestForPaymentNode NewRequestForPaymentDocument(TRequestForPaymentBinding binding) {
  const auto& tree = TreeOf(binding);
  const bool wrapped = binding != TRequestForPaymentBinding::Amece71;
  auto doc = kvr::xml::NewXMLDocument();
  doc->Activate();
  auto* root = doc->EnsureDocumentElement(wrapped ? "Addenda" : "requestForPayment", std::nullopt);
  // The root's row must fit its element: "/Addenda" for the wrapped bindings, the empty path when
  // requestForPayment is itself the root.
  return std::make_shared<TXMLRequestForPaymentNode>(
      doc, root, RowOf(tree, wrapped ? std::string(kAddendaPath) : std::string()), tree);
}

// Paths come in table order. The wrapped bindings start with "/Addenda" followed by the empty
// path; Amece71 starts with the empty path.
std::vector<std::string> RequestForPaymentPaths(TRequestForPaymentBinding binding) {
  std::vector<std::string> out;
  for (const auto& r : TreeOf(binding).Rows) out.push_back(r.Path);
  return out;
}

// Element classes come first, in row order, followed by the list classes, so the result is longer
// than the list of paths and doesn't match it index by index beyond the rows.
std::vector<std::string> RequestForPaymentClassNames(TRequestForPaymentBinding binding) {
  const auto& tree = TreeOf(binding);
  std::vector<std::string> out;
  for (const auto& r : tree.Rows) out.push_back(r.ClassName);
  out.insert(out.end(), tree.ListClasses.begin(), tree.ListClasses.end());
  return out;
}

}  // namespace kvr::cfdi::RequestForPayment_DataBinding
