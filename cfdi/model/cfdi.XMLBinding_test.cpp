/*
 * Checks the XML binding by loading short literal texts and comparing values, class of node,
 * written XML or exception with what is expected. Three small classes stand in for a real schema:
 * a root, the list below it and the list's items. They are joined by their child registrations,
 * and Bind goes from text to typed root in one step. Tests of parsing, writing and insertion skip
 * these classes and work on the plain document. The size cap is shared by later loads, so the test
 * that changes it also puts it back.
 */
#include <gtest/gtest.h>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::xml {
namespace {

// A small complement-style binding to exercise the looser regime.
class TXMLItem : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;
};
class TXMLLista : public TXMLNodeCollection {
 public:
  // The default tag lets the list be built from a document and a node alone.
  TXMLLista(const IXMLDocument& d, pugi::xml_node_struct* n, std::string_view tag = "Item")
      : TXMLNodeCollection(d, n, tag) {}
  const std::vector<TXMLChildRegistration>& ChildRegistrations() const override {
    // A function-local static is built on the first call and outlives it, so the returned
    // reference stays valid.
    static const std::vector<TXMLChildRegistration> r{{"Item", &MakeNode<TXMLItem>, std::nullopt}};
    return r;
  }
};
class TXMLRaiz : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;
  // Reading can change the document: a missing Lista element is added, as ReadsCreateAndValuesFail
  // shows.
  std::shared_ptr<TXMLLista> Lista() { return ChildElement<TXMLLista>("Lista"); }
  // Throws EConvertError when the attribute's text is not an integer; an empty value counts as
  // that, not as 0.
  int Numero() { return GetIntegerAttribute("Numero"); }
  const std::vector<TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<TXMLChildRegistration> r{
        {"Lista", &MakeNode<TXMLLista>, std::nullopt}};
    return r;
  }
};

// The document handle is a temporary, so the returned root has to keep the document alive by
// itself. A root that does not fit the binding throws EIntfCastError.
std::shared_ptr<TXMLRaiz> Bind(const std::string& text, TXMLRootBinding b) {
  return BindRoot<TXMLRaiz>(LoadXMLDocumentFromString(text), std::move(b));
}

// Under Complement a bare name accepts whatever prefix the root has, while a name with a prefix
// must match it: "n:Raiz" refuses m:Raiz. A namespace, when given, is compared without case, so
// URN:A fits urn:a; Strict refuses that same pair.
TEST(XMLBinding, ComplementRegimeRootMatching) {
  struct Case {
    const char* text;
    TXMLRootBinding binding;
    bool binds;
  } cases[] = {
      {R"(<ecc11:Raiz xmlns:ecc11="urn:a"/>)",
       {"Raiz", std::nullopt, TXMLMatchRegime::Complement},
       true},
      {R"(<Raiz/>)", {"Raiz", std::nullopt, TXMLMatchRegime::Complement}, true},
      {R"(<n:Raiz xmlns:n="urn:a"/>)", {"n:Raiz", std::nullopt, TXMLMatchRegime::Complement}, true},
      {R"(<m:Raiz xmlns:m="urn:a"/>)",
       {"n:Raiz", std::nullopt, TXMLMatchRegime::Complement},
       false},
      {R"(<x:Raiz xmlns:x="URN:A"/>)", {"Raiz", "urn:a", TXMLMatchRegime::Complement}, true},
      {R"(<x:Raiz xmlns:x="urn:b"/>)", {"Raiz", "urn:a", TXMLMatchRegime::Complement}, false},
      {R"(<x:Raiz xmlns:x="URN:A"/>)", {"Raiz", "urn:a", TXMLMatchRegime::Strict}, false},
      {R"(<Raiz xmlns="urn:a"/>)", {"Raiz", "urn:a", TXMLMatchRegime::Strict}, true},
      {R"(<Otra xmlns="urn:a"/>)", {"Raiz", "urn:a", TXMLMatchRegime::Strict}, false},
  };
  for (const auto& k : cases) {
    if (k.binds)
      EXPECT_NO_THROW(Bind(k.text, k.binding)) << k.text;
    else
      EXPECT_THROW(Bind(k.text, k.binding), EIntfCastError) << k.text;
  }
}

TEST(XMLBinding, ChildrenAndItemsByRegime) {
  const char* text =
      R"(<n:Raiz xmlns:n="urn:a" xmlns:o="urn:b" xmlns:N="URN:A"><o:Lista/><n:Lista><Item/><n:Item/><o:Item/><N:Item/></n:Lista></n:Raiz>)";
  auto strict = Bind(text, {"Raiz", "urn:a", TXMLMatchRegime::Strict});
  // The child in another namespace is skipped.
  EXPECT_EQ(strict->Lista()->NodeName(), "n:Lista");
  // Of the four items only n:Item is in urn:a exactly; N:Item is in URN:A, which Strict treats as
  // another namespace.
  EXPECT_EQ(strict->Lista()->Count(), 1);
  auto loose = Bind(text, {"n:Raiz", std::nullopt, TXMLMatchRegime::Complement});
  // o:Lista stands first and this binding names no namespace, yet the list in the root's own
  // namespace is the one taken.
  EXPECT_EQ(loose->Lista()->NodeName(), "n:Lista");
  // Items: made with the item class (the list's namespace, without regard
  // to case), whatever their prefix; the unprefixed one is in no namespace.
  EXPECT_EQ(loose->Lista()->Count(), 2);
  auto nodes = loose->Lista()->ChildNodes();
  // ASSERT stops the test here, since the indexing below needs four nodes. ChildNodes also returns
  // the items that Count leaves out.
  ASSERT_EQ(nodes.Count(), 4);
  EXPECT_EQ(std::dynamic_pointer_cast<TXMLItem>(nodes[0]), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<TXMLItem>(nodes[1]), nullptr);
  EXPECT_EQ(std::dynamic_pointer_cast<TXMLItem>(nodes[2]), nullptr)
      << "other namespace stays untyped";
  EXPECT_NE(std::dynamic_pointer_cast<TXMLItem>(nodes[3]), nullptr)
      << "namespace compared without case";
}

TEST(XMLBinding, ReadsCreateAndValuesFail) {
  auto root =
      Bind(R"(<Raiz xmlns="urn:a" Numero=""/>)", {"Raiz", "urn:a", TXMLMatchRegime::Strict});
  EXPECT_EQ(root->GetAttributeText("Numero"), "");
  EXPECT_THROW(root->Numero(), EConvertError);
  root->SetAttribute("Numero", "12x");
  EXPECT_THROW(root->Numero(), EConvertError);
  // Setting an attribute that exists replaces its value; the XML below holds a single Numero.
  root->SetAttribute("Numero", "-12");
  EXPECT_EQ(root->Numero(), -12);
  auto lista = root->Lista();
  EXPECT_EQ(lista->Count(), 0);
  // The empty Lista was put there by the root->Lista() call above, so this check must come after
  // it.
  EXPECT_EQ(root->XML(), R"(<Raiz xmlns="urn:a" Numero="-12"><Lista/></Raiz>)");
  // The new child falls under the root's default declaration and needs no xmlns of its own.
  EXPECT_EQ(lista->NamespaceURI(), "urn:a");
  auto keep = root->Lista();
  // From here the test holds only list handles, so the document lives on through them.
  root.reset();
  EXPECT_EQ(keep->OwnerDocument()->DocumentElement()->NodeName(), "Raiz")
      << "a node keeps its document";
}

TEST(XMLBinding, AttributesByQualifiedOrLocalName) {
  auto doc = LoadXMLDocumentFromString(
      R"(<a xmlns:x="urn:x" xmlns:Rfc="urn:d" x:Rfc="1" Rfc="2" y="3"/>)");
  auto a = doc->DocumentElement();
  EXPECT_EQ(a->GetAttributeText("Rfc"), "1") << "first by local name, declarations aside";
  EXPECT_EQ(a->GetAttributeText("x:Rfc"), "1");
  // A qualified name does not fall back to the local one: y exists, but z:y is not found.
  EXPECT_FALSE(a->HasAttribute("z:y"));
  EXPECT_EQ(a->GetAttributeText("y"), "3");
}

TEST(XMLBinding, WriterEscapesAndFragmentsReparse) {
  auto doc = LoadXMLDocumentFromString(
      "<c:A xmlns:c=\"urn:c\" xmlns:t=\"urn:t\"><t:B v=\"&lt;x&gt; &amp; "
      "&quot;q&quot;&#xD;&#xA;&#x9;\xC3\xA9\">"
      "a &lt; b &amp; c</t:B></c:A>");
  auto b = doc->DocumentElement()->ChildNodes()[0];
  std::string xml = b->XML();
  // The prefix t is declared on the parent, so the fragment gets its own xmlns:t, after the
  // existing attributes; c is not used in it and is left out. CR, LF and tab are written as
  // references because a parser would turn the bare characters into blanks within an attribute.
  EXPECT_EQ(xml,
            "<t:B v=\"&lt;x&gt; &amp; &quot;q&quot;&#xD;&#xA;&#x9;\xC3\xA9\" xmlns:t=\"urn:t\">a "
            "&lt; b &amp; c</t:B>");
  auto again = LoadXMLDocumentFromString(xml);
  EXPECT_EQ(again->DocumentElement()->GetAttributeText("v"), "<x> & \"q\"\r\n\t\xC3\xA9");
  EXPECT_EQ(again->DocumentElement()->NamespaceURI(), "urn:t");
}

TEST(XMLBinding, UnsafeOrMalformedTextIsRefused) {
  const char* bad[] = {
      "<a>", "<a/><b/>", "text<a/>", "<p:a/>", "<a x=\"1\" x=\"2\"/>", "",
  };
  for (const char* t : bad) EXPECT_THROW(LoadXMLDocumentFromString(t), EXMLParseError) << t;
  // Entities are never expanded nor fetched.
  auto doc = LoadXMLDocumentFromString(
      "<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\"><!ENTITY l \"lol\">]><a "
      "v=\"&e;&l;\">&e;</a>");
  // The text loads, and the references stay in the value as they were written.
  EXPECT_EQ(doc->DocumentElement()->GetAttributeText("v"), "&e;&l;");
  std::string deep;
  // The tags match, so the nesting of 300 levels is the only ground for refusing this text.
  for (int i = 0; i < 300; ++i) deep += "<a>";
  for (int i = 0; i < 300; ++i) deep += "</a>";
  EXPECT_THROW(LoadXMLDocumentFromString(deep), EXMLParseError);
}

// The checks pugixml leaves to us, on texts parsed from a copy and in place
// (where names are read in blocks): the first fault in document order wins.
TEST(XMLBinding, RepeatedAttributesAndUndeclaredPrefixes) {
  // Builds one tag with attributes n0 to n(n-1) and then extra, which must bring its own leading
  // blank. attrs(20, " n13=\"w\"") gives 21 attributes, the last one repeating n13.
  auto attrs = [](int n, const std::string& extra) {
    std::string s = "<a";
    for (int i = 0; i < n; ++i) s += " n" + std::to_string(i) + "=\"v\"";
    return s + extra + "/>";
  };
  const std::string repeated = "Error: atributo repetido en el XML: ";
  const std::string undeclared = "Error: prefijo de espacio de nombres no declarado: ";
  const std::string badDecl = "Error: declaración de espacio de nombres inválida: ";
  // 36 characters, so the names made from it differ only in the 37th and a comparison that stops
  // earlier would take them for equal.
  const std::string longName = "abcdefghijklmnopqrstuvwxyz0123456789";
  // The place of the repeat decides: in c b d b c the second b comes before the second c, so b is
  // reported. Within one tag a repeated attribute wins over an undeclared prefix before it (p:x x
  // x gives x), and an attribute's prefix is reported before the element's own (p:a with q:x gives
  // q). A declaration ends with its element, so p declared on b is unknown to b's sibling.
  const struct {
    std::string text, error;  // error "" for a text that loads
  } cases[] = {
      {"<a x=\"1\" y=\"2\"/>", ""},
      {"<a x=\"1\" x=\"2\"/>", repeated + "x"},
      {"<a c=\"1\" b=\"1\" d=\"1\" b=\"2\" c=\"2\"/>", repeated + "b"},
      {"<a Importe=\"1\" Impuesto=\"2\" Importe=\"3\"/>", repeated + "Importe"},
      {"<a ab1b=\"1\" ab2b=\"2\" abb=\"3\" ab=\"4\" a=\"5\"/>", ""},
      {attrs(20, " n13=\"w\""), repeated + "n13"},
      {attrs(63, " n0=\"w\""), repeated + "n0"},
      {attrs(64, " n63=\"w\""), repeated + "n63"},
      {attrs(100, " n5=\"w\" n7=\"w\""), repeated + "n5"},
      {attrs(100, ""), ""},
      {"<a " + longName + "1=\"1\" " + longName + "2=\"1\" " + longName + "1=\"2\"/>",
       repeated + longName + "1"},
      {"<a " + longName + "1=\"1\" " + longName + "2=\"1\"/>", ""},
      {"<p:a/>", undeclared + "p"},
      {"<a p:x=\"1\"/>", undeclared + "p"},
      {"<p:a q:x=\"1\"/>", undeclared + "q"},
      {"<a p:x=\"1\" x=\"1\" x=\"2\"/>", repeated + "x"},
      {"<a xmlns:p=\"u\"><p:b p:x=\"1\"><p:c/></p:b></a>", ""},
      {"<p:a xmlns:p=\"u\"><p:b><p:c/></p:b><p:d/></p:a>", ""},
      {"<a><b xmlns:p=\"u\"/><p:c/></a>", undeclared + "p"},
      {"<p:a xmlns:p=\"u\"><q:b xmlns:q=\"v\"><p:c/><q:d/></q:b><q:e/></p:a>", undeclared + "q"},
      {"<" + longName + ":a xmlns:" + longName + "=\"u\"><" + longName + ":b/></" + longName +
           ":a>",
       ""},
      {"<a xml:lang=\"es\"/>", ""},
      {"<a xmlns:p=\"\"/>", badDecl + "xmlns:p"},
      {"<a xmlns:=\"u\"/>", badDecl + "xmlns:"},
      {"<a x=\"1\" x=\"2\" xmlns:p=\"\"/>", repeated + "x"},
      {"<a x=\"1\" xmlns:p=\"\" x=\"2\"/>", badDecl + "xmlns:p"},
      {"<a xmlns:p=\"u\" xmlns:p=\"v\"/>", repeated + "xmlns:p"},
      {"<a xmlns=\"u\" xmlns=\"v\"/>", repeated + "xmlns"},
  };
  for (const auto& c : cases) {
    for (bool inPlace : {false, true}) {
      // Fresh for each load, so it stays "" when nothing is thrown and then equals the "" of a
      // text that loads.
      std::string error;
      try {
        if (inPlace)
          LoadXMLDocumentFromOwnedString(std::string(c.text));
        else
          LoadXMLDocumentFromString(c.text);
      } catch (const EXMLParseError& e) {
        error = e.what();
      }
      EXPECT_EQ(error, c.error) << c.text << (inPlace ? " (in place)" : "");
    }
  }
}

// A child placed at a position takes its parent's prefix, whatever the
// position; a kept layout writes back as it came.
TEST(XMLBinding, InsertedChildrenDeclarationsAndKeptLayout) {
  struct Case {
    const char* text;
    // Counts all child nodes, text included: in <A>t<B/></A> position 1 lies between t and B. A
    // position past the end, such as 9, appends.
    int index;
    const char* written;
  } cases[] = {
      {R"(<c:A xmlns:c="urn:c"><c:B/></c:A>)", 0, R"(<c:A xmlns:c="urn:c"><c:N/><c:B/></c:A>)"},
      {R"(<c:A xmlns:c="urn:c"><c:B/></c:A>)", 1, R"(<c:A xmlns:c="urn:c"><c:B/><c:N/></c:A>)"},
      {R"(<c:A xmlns:c="urn:c"><c:B/></c:A>)", 9, R"(<c:A xmlns:c="urn:c"><c:B/><c:N/></c:A>)"},
      {R"(<A xmlns="urn:c"/>)", 0, R"(<A xmlns="urn:c"><N/></A>)"},
      {R"(<A>t<B/></A>)", 1, R"(<A>t<N/><B/></A>)"},
  };
  for (const auto& k : cases) {
    auto doc = LoadXMLDocumentFromString(k.text);
    auto root = doc->DocumentElement();
    auto added = root->InsertChild(k.index, "N");
    EXPECT_EQ(added->NamespaceURI(), root->NamespaceURI()) << k.text;
    EXPECT_EQ(root->XML(), k.written) << k.text;
  }

  auto doc = LoadXMLDocumentFromString(R"(<c:A xmlns:c="urn:c"/>)");
  auto root = doc->DocumentElement();
  root->DeclareNamespace("if", "urn:if");
  // Declaring a prefix again replaces its URI in place, without a second attribute; the empty
  // prefix writes a plain xmlns.
  root->DeclareNamespace("if", "urn:other");
  root->DeclareNamespace("", "urn:d");
  EXPECT_EQ(root->XML(), R"(<c:A xmlns:c="urn:c" xmlns:if="urn:other" xmlns="urn:d"/>)");

  const std::string laidOut = "<A>\n\t<B x=\"1\"/>\n\t<C> </C><!-- c --><?p i?>\n</A>";
  // By default blank text, comments and processing instructions are dropped, so <C> </C> comes
  // back as <C/>.
  EXPECT_EQ(LoadXMLDocumentFromString(laidOut)->DocumentElement()->XML(), R"(<A><B x="1"/><C/></A>)");
  TXMLLoadOptions keep;
  keep.KeepLayout = true;
  // The loader gets a copy, because laidOut is still needed for the comparison.
  EXPECT_EQ(LoadXMLDocumentFromOwnedString(std::string(laidOut), keep)->DocumentElement()->XML(), laidOut);
}

TEST(XMLBinding, SizeCapIsASetting) {
  auto saved = MaxXmlTextSize();
  EXPECT_EQ(saved, 20u * 1024 * 1024);
  // The first text is 17 bytes long and over this cap, the second has 4. The checks are EXPECT, so
  // a failed one still reaches the line that restores the cap.
  SetMaxXmlTextSize(10);
  EXPECT_THROW(LoadXMLDocumentFromString("<a>0123456789</a>"), EXMLParseError);
  EXPECT_NO_THROW(LoadXMLDocumentFromString("<a/>"));
  SetMaxXmlTextSize(saved);
}

}  // namespace
}  // namespace kvr::xml
