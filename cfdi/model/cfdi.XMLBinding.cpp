#include "cfdi/model/cfdi.XMLBinding.h"

#include <atomic>

#include "core/foundation/KVR.TextEncoding.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <pugixml.hpp>
#include <unordered_map>
#include <unordered_set>

namespace kvr::xml {
namespace {

std::atomic<std::size_t> gMaxXmlTextSize{20u * 1024u * 1024u};

// Deeper documents are refused so that the walks below stay shallow.
constexpr int kMaxDepth = 256;

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

std::string_view NameOf(const pugi::xml_node& n) { return n.name(); }

std::string_view PrefixOf(std::string_view qname) {
  auto p = qname.find(':');
  return p == std::string_view::npos ? std::string_view() : qname.substr(0, p);
}

std::string_view LocalOf(std::string_view qname) { return LocalNameOf(qname); }

// The attribute that declares `prefix` ("" for the default namespace) on this
// element, or an empty attribute. Most attributes are told apart by their
// first bytes, without measuring their names.
pugi::xml_attribute DeclarationOn(const pugi::xml_node& n, std::string_view prefix) {
  for (auto a = n.first_attribute(); a; a = a.next_attribute()) {
    const char* an = a.name();
    if (an[0] != 'x' || std::strncmp(an, "xmlns", 5) != 0) continue;
    if (prefix.empty() ? an[5] == 0 : (an[5] == ':' && std::string_view(an + 6) == prefix))
      return a;
  }
  return {};
}

// Namespace URI bound to `prefix` at element n; nullopt when undeclared.
std::optional<std::string_view> LookupNamespace(pugi::xml_node n, std::string_view prefix) {
  if (prefix == "xml") return kXmlNamespace;
  for (; n && n.type() == pugi::node_element; n = n.parent()) {
    if (auto a = DeclarationOn(n, prefix)) return std::string_view(a.value());
  }
  if (prefix.empty()) return std::string_view();
  return std::nullopt;
}

std::string_view NamespaceOf(const pugi::xml_node& n) {
  auto ns = LookupNamespace(n, PrefixOf(NameOf(n)));
  return ns ? *ns : std::string_view();
}

bool NamespaceEquals(std::string_view a, std::string_view b, TXMLMatchRegime regime) {
  // Mostly the same declaration's value on both sides.
  if (a.data() == b.data() && a.size() == b.size()) return true;
  return regime == TXMLMatchRegime::Strict ? a == b : SameTextAsciiCI(a, b);
}

// Whether child c is in the same namespace as its parent p.
bool SameNamespaceAsParent(const TXMLDocument& doc, const pugi::xml_node& c,
                           const pugi::xml_node& p, TXMLMatchRegime regime) {
  // The common case needs no namespace at all: the parent's prefix and no
  // declaration of it on the child.
  auto cp = PrefixOf(NameOf(c));
  if (cp == PrefixOf(NameOf(p)) && !DeclarationOn(c, cp)) return true;
  return NamespaceEquals(doc.ElementNamespace(c.internal_object()),
                         doc.ElementNamespace(p.internal_object()), regime);
}

void WriteNode(std::string& out, const pugi::xml_node& n,
               const std::vector<std::pair<std::string, std::string>>* extra) {
  switch (n.type()) {
    case pugi::node_element: {
      out += '<';
      out += n.name();
      for (auto a = n.first_attribute(); a; a = a.next_attribute()) {
        out += ' ';
        out += a.name();
        out += "=\"";
        kvr::AppendXmlEscaped(out, a.value(), kvr::TXmlMode::Attribute);
        out += '"';
      }
      if (extra) {
        for (const auto& [name, value] : *extra) {
          out += ' ';
          out += name;
          out += "=\"";
          kvr::AppendXmlEscaped(out, value, kvr::TXmlMode::Attribute);
          out += '"';
        }
      }
      if (!n.first_child()) {
        out += "/>";
        return;
      }
      out += '>';
      for (auto c = n.first_child(); c; c = c.next_sibling()) WriteNode(out, c, nullptr);
      out += "</";
      out += n.name();
      out += '>';
      return;
    }
    case pugi::node_pcdata:
      kvr::AppendXmlEscaped(out, n.value(), kvr::TXmlMode::Text);
      return;
    case pugi::node_cdata: {
      std::string_view v = n.value();
      out += "<![CDATA[";
      for (std::size_t p; (p = v.find("]]>")) != std::string_view::npos; v = v.substr(p + 2)) {
        out.append(v.substr(0, p + 2));
        out += "]]><![CDATA[";
      }
      out.append(v);
      out += "]]>";
      return;
    }
    case pugi::node_comment:
      out += "<!--";
      out += n.value();
      out += "-->";
      return;
    case pugi::node_pi:
      out += "<?";
      out += n.name();
      if (*n.value()) {
        out += ' ';
        out += n.value();
      }
      out += "?>";
      return;
    default:
      return;
  }
}

// Prefixes used by the subtree's elements and attributes, each once, in
// the order first met (few per document, so a list beats a set).
void CollectPrefixes(const pugi::xml_node& n, std::vector<std::string_view>& used) {
  if (n.type() != pugi::node_element) return;
  auto add = [&](std::string_view p) {
    for (auto u : used)
      if (u == p) return;
    used.push_back(p);
  };
  add(PrefixOf(NameOf(n)));
  for (auto a = n.first_attribute(); a; a = a.next_attribute()) {
    std::string_view an = a.name();
    if (an == "xmlns" || an.rfind("xmlns:", 0) == 0) continue;
    auto p = PrefixOf(an);
    if (!p.empty()) add(p);
  }
  for (auto c = n.first_child(); c; c = c.next_sibling()) CollectPrefixes(c, used);
}

// Prefixes declared on the way down the tree. A real receipt declares a
// handful; past that many a count per prefix keeps each look-up constant.
class TPrefixScope {
 public:
  std::size_t Mark() const { return FDeclared.size(); }
  void Declare(std::string_view prefix) {
    FDeclared.push_back(prefix);
    if (!FCounts.empty() || FDeclared.size() > kListed) {
      if (FCounts.empty())
        for (auto p : FDeclared) ++FCounts[p];
      else
        ++FCounts[prefix];
    }
  }
  // Most elements declare nothing: then there is nothing to release.
  void Release(std::size_t mark) {
    if (mark == FDeclared.size()) return;
    if (!FCounts.empty()) Uncount(mark);
    FDeclared.resize(mark);
  }
  bool Declared(std::string_view prefix) const {
    auto same = [](std::string_view a, std::string_view b) {
      if (a.size() != b.size()) return false;
      for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
      return true;
    };
    if (same(prefix, "xml") || same(prefix, "xmlns")) return true;
    if (!FCounts.empty()) return FCounts.count(prefix) != 0;
    for (auto it = FDeclared.rbegin(); it != FDeclared.rend(); ++it)
      if (same(*it, prefix)) return true;
    return false;
  }

 private:
  [[gnu::noinline]] void Uncount(std::size_t mark) {
    for (std::size_t i = mark; i < FDeclared.size(); ++i)
      if (--FCounts[FDeclared[i]] == 0) FCounts.erase(FDeclared[i]);
  }
  static constexpr std::size_t kListed = 32;
  std::vector<std::string_view> FDeclared;
  std::unordered_map<std::string_view, int> FCounts;
};

[[noreturn]] void ThrowRepeated(std::string_view name) {
  throw EXMLParseError("Error: atributo repetido en el XML: " + std::string(name));
}

[[noreturn]] void ThrowUndeclared(std::string_view prefix) {
  throw EXMLParseError("Error: prefijo de espacio de nombres no declarado: " + std::string(prefix));
}

// An attribute name as the walk below keeps it: where it stands, its length
// and a key of its length, first two and last bytes. Names that differ in
// the key differ, so most pairs are told apart without reading them.
struct TAttrName {
  const char* Name;
  std::uint32_t Length;
  std::uint32_t Key;
};

// An element's names are compared as they come while it has at most this
// many attributes; past that, a hashed table takes them all at its end.
constexpr std::size_t kFewAttributes = 64;

// What the walk below keeps between elements; the lists are reused by every
// element (each is done with them before it descends).
struct TCheckState {
  TPrefixScope Scope;
  TAttrName Few[kFewAttributes];
  std::vector<TAttrName> Many;
  std::vector<std::string_view> Prefixes;
  std::vector<std::uint32_t> Table;
  // The watched name beginning and what the walk met first.
  std::string_view Watch;
  bool WatchDone = false;
  bool WatchedInCData = false;
  pugi::xml_node_struct* Watched = nullptr;
  // The text parsed in place, up to and with its terminating zero (null
  // when the parse kept its own copy): its names may be read in blocks.
  const char* Begin = nullptr;
  const char* Limit = nullptr;
};

// Where a name ends and where its first colon stands (null for none).
struct TNameScan {
  const char* End;
  const char* Colon;
};

// Names are a few bytes long: read by hand, since a library call costs more
// than the work there; sixteen bytes at a time while they stay inside the
// text parsed in place.
[[gnu::noinline]] TNameScan ScanLongName(const char* n, const char* begin, const char* limit) {
  const char* colon = nullptr;
  const char* p = n;
#if defined(__SSE2__)
  if (n >= begin && n < limit) {
    const __m128i zero = _mm_setzero_si128(), colons = _mm_set1_epi8(':');
    for (; limit - p >= 16; p += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const unsigned z = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)));
      unsigned c = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, colons)));
      if (z) c &= (z & (0u - z)) - 1;  // colons before the end only
      if (c && !colon) colon = p + __builtin_ctz(c);
      if (z) return {p + __builtin_ctz(z), colon};
    }
  }
#endif
  for (; *p; ++p)
    if (*p == ':' && !colon) colon = p;
  return {p, colon};
}

// Most names end within their first sixteen bytes, nearly all within
// thirty-two: one block answers, or two read as one pair of masks.
inline TNameScan ScanName(const char* n, const char* begin, const char* limit) {
#if defined(__SSE2__)
  if (n >= begin && limit - n >= 32) {
    const __m128i zero = _mm_setzero_si128(), colons = _mm_set1_epi8(':');
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(n));
    std::uint32_t z = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)));
    std::uint32_t c = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, colons)));
    if (!z) {
      const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(n + 16));
      z = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(w, zero))) << 16;
      c |= static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(w, colons))) << 16;
    }
    if (z) {
      c &= (z & (0u - z)) - 1;  // colons before the end only
      return {n + __builtin_ctz(z), c ? n + __builtin_ctz(c) : nullptr};
    }
  } else if (n >= begin && limit - n >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(n));
    const unsigned z =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
    if (z) {
      const unsigned c =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(':')))) &
          ((z & (0u - z)) - 1);
      return {n + __builtin_ctz(z), c ? n + __builtin_ctz(c) : nullptr};
    }
  }
#endif
  return ScanLongName(n, begin, limit);
}

inline TAttrName AttrName(const char* n, const char* end) {
  const auto length = static_cast<std::uint32_t>(end - n);
  if (length == 0) return {n, 0, 0};
  // n[1] is at most the terminating zero.
  std::uint16_t first;
  std::memcpy(&first, n, sizeof first);
  return {n, length,
          (length & 0xFFu) | std::uint32_t{first} << 8 |
              std::uint32_t{static_cast<unsigned char>(n[length - 1])} << 24};
}

inline bool SameName(const TAttrName& a, const TAttrName& b) {
  return a.Key == b.Key && a.Length == b.Length && std::memcmp(a.Name, b.Name, a.Length) == 0;
}

// Whether any two of many names are equal: an open-addressed table of their
// positions (kept from one element to the next), so a huge element costs
// its size.
bool AnyRepeated(const std::vector<TAttrName>& names, std::vector<std::uint32_t>& table) {
  const std::size_t n = names.size();
  std::size_t size = 128;
  while (size < 2 * n) size *= 2;
  table.assign(size, 0);
  const std::size_t mask = size - 1;
  for (std::size_t i = 0; i < n; ++i) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint32_t k = 0; k < names[i].Length; ++k)
      h = (h ^ static_cast<unsigned char>(names[i].Name[k])) * 1099511628211ull;
    for (std::size_t slot = h & mask;; slot = (slot + 1) & mask) {
      const std::uint32_t at = table[slot];
      if (!at) {
        table[slot] = static_cast<std::uint32_t>(i + 1);
        break;
      }
      if (SameName(names[at - 1], names[i])) return true;
    }
  }
  return false;
}

// The first attribute name, in document order, that repeats an earlier one
// among the first `count` of the element.
std::optional<std::string_view> FirstRepeated(const TCheckState& st, std::size_t count) {
  const TAttrName* names = count > kFewAttributes ? st.Many.data() : st.Few;
  std::unordered_set<std::string_view> seen;
  for (std::size_t i = 0; i < count; ++i)
    if (!seen.insert(std::string_view(names[i].Name, names[i].Length)).second)
      return std::string_view(names[i].Name, names[i].Length);
  return std::nullopt;
}

// Prefixes are short: four to eight bytes are two overlapping words.
bool SamePrefix(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  if (n >= 4 && n <= 8) {
    std::uint32_t a0, a1, b0, b1;
    std::memcpy(&a0, a.data(), 4);
    std::memcpy(&b0, b.data(), 4);
    std::memcpy(&a1, a.data() + n - 4, 4);
    std::memcpy(&b1, b.data() + n - 4, 4);
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
  }
  return a == b;
}

// Well-formedness that pugixml leaves to the caller: declared prefixes,
// unique attributes, bounded depth. The first fault in document order is
// the one reported. The walk also notes the watched element.
// `parentPrefix` is the parent's prefix, found declared there: declarations
// only add on the way down, so a child of the same prefix needs no look-up.
void CheckNamespaces(const pugi::xml_node& n, int depth, std::string_view parentPrefix,
                     TCheckState& st) {
  if (depth > kMaxDepth) throw EXMLParseError("Error: el XML está anidado a más de 256 niveles");
  const char* const begin = st.Begin;
  const char* const limit = st.Limit;
  const char* name = n.name();
  const TNameScan scanned = ScanName(name, begin, limit);
  const char* const nameColon = scanned.Colon;
  const char* const nameEnd = scanned.End;
  if (nameEnd == name || name[0] == ':' || nameEnd[-1] == ':')
    throw EXMLParseError("Error: nombre de elemento inválido en el XML");
  if (!st.WatchDone && name[0] == st.Watch[0] &&
      std::string_view(name, static_cast<std::size_t>(nameEnd - name)).substr(0, st.Watch.size()) ==
          st.Watch) {
    st.WatchDone = true;
    st.Watched = n.internal_object();
  }
  const std::size_t mark = st.Scope.Mark();
  st.Prefixes.clear();
  std::size_t count = 0;
  std::uint64_t seen = 0;  // a bit per key, hashed onto 64
  // An attribute's name is never empty: an empty one is asked whether it is
  // the end of the list (the call the common case goes without).
  for (auto a = n.first_attribute();; a = a.next_attribute()) {
    const char* an = a.name();
    if (!*an && !a) break;
    const TNameScan s = ScanName(an, begin, limit);
    if (s.Colon) {
      if (s.Colon - an == 5 && std::memcmp(an, "xmlns", 5) == 0) {
        if (s.Colon[1] == 0 || *a.value() == 0) {
          if (auto r = FirstRepeated(st, count)) ThrowRepeated(*r);
          throw EXMLParseError("Error: declaración de espacio de nombres inválida: " +
                               std::string(an));
        }
        st.Scope.Declare(
            std::string_view(s.Colon + 1, static_cast<std::size_t>(s.End - s.Colon - 1)));
      } else if (s.Colon != an) {
        st.Prefixes.emplace_back(an, static_cast<std::size_t>(s.Colon - an));
      }
    }
    const TAttrName entry = AttrName(an, s.End);
    if (count < kFewAttributes) {
      // Only a name whose bit is already set is compared with the earlier
      // ones; the first repeat met is the first in document order.
      const std::uint64_t bit = std::uint64_t{1} << ((entry.Key * 0x9E3779B1u) >> 26);
      if (seen & bit)
        for (std::size_t j = 0; j < count; ++j)
          if (SameName(st.Few[j], entry)) ThrowRepeated(std::string_view(an, entry.Length));
      seen |= bit;
      st.Few[count] = entry;
    } else {
      if (count == kFewAttributes) st.Many.assign(st.Few, st.Few + kFewAttributes);
      st.Many.push_back(entry);
    }
    ++count;
  }
  if (count > kFewAttributes && AnyRepeated(st.Many, st.Table))
    ThrowRepeated(*FirstRepeated(st, count));
  for (auto ap : st.Prefixes)
    if (!st.Scope.Declared(ap)) ThrowUndeclared(ap);
  std::string_view prefix;
  if (nameColon) {
    prefix = std::string_view(name, static_cast<std::size_t>(nameColon - name));
    if (!SamePrefix(prefix, parentPrefix) && !st.Scope.Declared(prefix)) ThrowUndeclared(prefix);
  }
  // Only the end of the list is of no type.
  for (auto c = n.first_child();; c = c.next_sibling()) {
    const auto type = c.type();
    if (type == pugi::node_null) break;
    if (type == pugi::node_element) {
      CheckNamespaces(c, depth + 1, prefix, st);
    } else if (type == pugi::node_cdata && !st.WatchDone) {
      // A text search of the written document would meet the name there.
      const char* v = c.value();
      for (const char* lt = std::strchr(v, '<'); lt; lt = std::strchr(lt + 1, '<'))
        if (std::strncmp(lt + 1, st.Watch.data(), st.Watch.size()) == 0) {
          st.WatchDone = true;
          st.WatchedInCData = true;
          break;
        }
    }
  }
  st.Scope.Release(mark);
}

bool IsBlank(std::string_view s) {
  for (char ch : s)
    if (ch != ' ' && ch != '\t' && ch != '\r' && ch != '\n') return false;
  return true;
}

bool ParseInt32(std::string_view s, int& out) {
  if (s.empty()) return false;
  std::size_t i = 0;
  bool neg = false;
  if (s[0] == '+' || s[0] == '-') {
    neg = s[0] == '-';
    i = 1;
  }
  if (i == s.size()) return false;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
    if (v > 2147483648LL) return false;
  }
  if (neg) v = -v;
  if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return false;
  out = static_cast<int>(v);
  return true;
}

pugi::xml_node NodeOf(pugi::xml_node_struct* s) { return pugi::xml_node(s); }

}  // namespace

std::size_t MaxXmlTextSize() { return gMaxXmlTextSize.load(); }
void SetMaxXmlTextSize(std::size_t bytes) { gMaxXmlTextSize.store(bytes); }

bool SameTextAsciiCI(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// ---------------------------------------------------------------- document

struct TXMLDocument::Impl {
  pugi::xml_document Dom;
  bool Active = false;
  // The binding the document holds, or one of static storage it points to.
  TXMLRootBinding Own;
  const TXMLRootBinding* Binding = &Own;
  std::uint64_t Generation = 0;
  // The text parsed in place, when the document owns it (one or the other).
  std::string Buffer;
  TXMLTextBuffer Owned;
  pugi::xml_node_struct* Watched = nullptr;
  bool WatchedInCData = false;
  // Namespaces of elements asked so far, valid for one generation; made on
  // the first question (a document that is only bound never needs it).
  struct TNamespaces {
    std::uint64_t Generation = UINT64_MAX;
    std::unordered_map<const pugi::xml_node_struct*, std::string_view> Known;
  };
  std::unique_ptr<TNamespaces> Namespaces;
  // `inPlace`: the text's own bytes, writable, a zero after them; null to
  // parse a copy.
  void Load(std::string_view text, char* inPlace, const TXMLLoadOptions& options);
};

std::uint64_t TXMLDocument::Generation() const { return FImpl->Generation; }

std::string_view TXMLDocument::ElementNamespace(pugi::xml_node_struct* element) const {
  Impl& impl = *FImpl;
  if (!impl.Namespaces) impl.Namespaces = std::make_unique<Impl::TNamespaces>();
  auto& cache = *impl.Namespaces;
  if (cache.Generation != impl.Generation) {
    cache.Known.clear();
    cache.Generation = impl.Generation;
  }
  if (auto it = cache.Known.find(element); it != cache.Known.end()) return it->second;
  // An element of its parent's prefix that declares none is in the parent's
  // namespace: asked of the parent (and remembered there) instead of
  // walking up from here.
  const pugi::xml_node n(element);
  const pugi::xml_node parent = n.parent();
  const auto prefix = PrefixOf(NameOf(n));
  std::string_view ns;
  if (parent && parent.type() == pugi::node_element && PrefixOf(NameOf(parent)) == prefix &&
      prefix != "xml" && !DeclarationOn(n, prefix))
    ns = ElementNamespace(parent.internal_object());
  else
    ns = NamespaceOf(n);
  cache.Known.emplace(element, ns);
  return ns;
}
void TXMLDocument::Touch() { ++FImpl->Generation; }

TXMLDocument::TXMLDocument() : FImpl(std::make_unique<Impl>()) {}
TXMLDocument::~TXMLDocument() = default;

IXMLDocument NewXMLDocument() { return std::make_shared<TXMLDocument>(); }

IXMLDocument LoadXMLDocumentFromString(std::string_view text) {
  auto doc = NewXMLDocument();
  doc->LoadFromXML(text);
  return doc;
}

IXMLDocument LoadXMLDocumentFromOwnedString(std::string&& text, const TXMLLoadOptions& options) {
  auto doc = NewXMLDocument();
  doc->LoadFromOwnedXML(std::move(text), options);
  return doc;
}

IXMLDocument LoadXMLDocumentFromOwnedBuffer(TXMLTextBuffer&& text, const TXMLLoadOptions& options) {
  auto doc = NewXMLDocument();
  doc->LoadFromOwnedXML(std::move(text), options);
  return doc;
}

TXMLTextBuffer::TXMLTextBuffer(std::size_t capacity)
    : FData(std::make_unique_for_overwrite<char[]>(capacity + 1)), FCapacity(capacity) {
  FData[0] = 0;
}

void TXMLTextBuffer::SetSize(std::size_t size) {
  if (size > FCapacity) throw std::length_error("TXMLTextBuffer::SetSize");
  FSize = size;
  FData[size] = 0;
}

void TXMLDocument::LoadFromOwnedXML(std::string&& text, const TXMLLoadOptions& options) {
  Touch();
  FImpl->Dom.reset();
  FImpl->Owned = {};
  FImpl->Buffer = std::move(text);
  FImpl->Load(FImpl->Buffer, FImpl->Buffer.data(), options);
}

void TXMLDocument::LoadFromOwnedXML(TXMLTextBuffer&& text, const TXMLLoadOptions& options) {
  Touch();
  FImpl->Dom.reset();
  FImpl->Buffer.clear();
  FImpl->Owned = std::move(text);
  FImpl->Load(FImpl->Owned.View(), FImpl->Owned.Data(), options);
}

void TXMLDocument::LoadFromXML(std::string_view text) {
  Touch();
  FImpl->Dom.reset();
  FImpl->Buffer.clear();
  FImpl->Owned = {};
  FImpl->Load(text, nullptr, {});
}

pugi::xml_node_struct* TXMLDocument::WatchedElement(bool& inCData) const {
  inCData = FImpl->WatchedInCData;
  return FImpl->Watched;
}

void TXMLDocument::Impl::Load(std::string_view text, char* inPlace,
                              const TXMLLoadOptions& options) {
  Active = false;
  Watched = nullptr;
  WatchedInCData = false;
  if (text.size() > MaxXmlTextSize())
    throw EXMLParseError("Error: el XML excede el tamaño máximo permitido (" +
                         std::to_string(MaxXmlTextSize()) + " bytes)");
  {
    // pugixml drops text outside the document element; refuse it here.
    std::string_view t = text;
    if (t.size() >= 3 && t.compare(0, 3, "\xEF\xBB\xBF") == 0) t.remove_prefix(3);
    auto first = t.find_first_not_of(" \t\r\n");
    auto last = t.find_last_not_of(" \t\r\n");
    if (first != std::string_view::npos && (t[first] != '<' || t[last] != '>'))
      throw EXMLParseError("Error: XML mal formado: texto fuera del elemento raíz");
  }
  // No DTD processing: the doctype is skipped, unknown entity references
  // stay literal text, nothing is ever fetched.
  // Without line ends and tabs the conversions of line ends and attribute
  // white space have nothing to do.
  const unsigned flags =
      (options.NoLineBreaks
           ? pugi::parse_cdata | (options.NoReferences ? 0u : unsigned{pugi::parse_escapes})
           : pugi::parse_default) |
      (options.KeepLayout ? unsigned{pugi::parse_ws_pcdata | pugi::parse_comments | pugi::parse_pi}
                          : 0u);
  auto result = inPlace ? Dom.load_buffer_inplace(inPlace, text.size(), flags, pugi::encoding_auto)
                        : Dom.load_buffer(text.data(), text.size(), flags, pugi::encoding_auto);
  try {
    if (!result)
      throw EXMLParseError(std::string("Error: XML mal formado: ") + result.description() +
                           " (posición " + std::to_string(result.offset) + ")");
    int elements = 0;
    for (auto c = Dom.first_child(); c; c = c.next_sibling()) {
      if (c.type() == pugi::node_element) {
        ++elements;
        // One state per thread, so its lists keep their room between loads.
        thread_local TCheckState state;
        state.Scope.Release(0);
        state.Watch = options.Watch;
        state.WatchDone = options.Watch.empty();
        state.WatchedInCData = false;
        state.Watched = nullptr;
        state.Begin = inPlace;
        state.Limit = inPlace ? inPlace + text.size() + 1 : nullptr;
        CheckNamespaces(c, 1, {}, state);
        Watched = state.Watched;
        WatchedInCData = state.WatchedInCData;
      } else if ((c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) &&
                 !IsBlank(c.value())) {
        throw EXMLParseError("Error: XML mal formado: texto fuera del elemento raíz");
      }
    }
    if (elements != 1)
      throw EXMLParseError(elements == 0 ? "Error: XML mal formado: no hay elemento raíz"
                                         : "Error: XML mal formado: más de un elemento raíz");
  } catch (...) {
    Dom.reset();
    throw;
  }
  Active = true;
}

void TXMLDocument::Activate() { FImpl->Active = true; }
bool TXMLDocument::Active() const { return FImpl->Active; }

std::string TXMLDocument::XML() const {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  for (auto c = FImpl->Dom.first_child(); c; c = c.next_sibling()) WriteNode(out, c, nullptr);
  return out;
}

pugi::xml_node_struct* TXMLDocument::DocumentElementNode() const {
  return FImpl->Dom.document_element().internal_object();
}

IXMLNode TXMLDocument::DocumentElement() {
  auto* n = DocumentElementNode();
  if (!n) return nullptr;
  return std::make_shared<TXMLNode>(shared_from_this(), n);
}

void TXMLDocument::SetRootBinding(TXMLRootBinding binding) {
  FImpl->Own = std::move(binding);
  FImpl->Binding = &FImpl->Own;
}
void TXMLDocument::SetFixedRootBinding(const TXMLRootBinding& binding) {
  FImpl->Binding = &binding;
}
const TXMLRootBinding& TXMLDocument::RootBinding() const { return *FImpl->Binding; }
TXMLMatchRegime TXMLDocument::Regime() const { return FImpl->Binding->Regime; }

pugi::xml_node_struct* TXMLDocument::EnsureDocumentElement(const std::string& tag,
                                                           const std::optional<std::string>& ns) {
  auto root = FImpl->Dom.document_element();
  if (root) return root.internal_object();
  Touch();
  root = FImpl->Dom.append_child(tag.c_str());
  if (ns) {
    auto prefix = PrefixOf(tag);
    std::string decl = prefix.empty() ? "xmlns" : "xmlns:" + std::string(prefix);
    root.append_attribute(decl.c_str()).set_value(ns->c_str());
  }
  return root.internal_object();
}

bool TXMLDocument::DocumentElementMatchesBinding() const {
  auto root = FImpl->Dom.document_element();
  if (!root) return false;
  const auto& b = *FImpl->Binding;
  std::string_view name = root.name();
  if (b.Regime == TXMLMatchRegime::Strict) {
    return LocalOf(name) == LocalOf(b.Tag) &&
           NamespaceOf(root) == (b.NamespaceURI ? *b.NamespaceURI : "");
  }
  // Complement regime: a prefixed tag binds only that qualified name; an
  // unprefixed one binds the local name, in the namespace when one is given.
  if (!PrefixOf(b.Tag).empty()) {
    if (name != b.Tag) return false;
  } else if (name != b.Tag && LocalOf(name) != b.Tag) {
    return false;
  }
  return !b.NamespaceURI || NamespaceEquals(NamespaceOf(root), *b.NamespaceURI, b.Regime);
}

// ---------------------------------------------------------------- node list

TXMLNodeList::TXMLNodeList(IXMLDocument doc, std::vector<pugi::xml_node_struct*> nodes,
                           pugi::xml_node_struct* owner,
                           const std::vector<TXMLChildRegistration>* registrations)
    : FDoc(std::move(doc)),
      FNodes(std::move(nodes)),
      FOwner(owner),
      FRegistrations(registrations) {}

IXMLNode TXMLNodeList::Nodes(int index) const {
  if (index < 0 || index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  auto* node = FNodes[static_cast<std::size_t>(index)];
  return FRegistrations ? TXMLNode::MakeChildNode(FDoc, FOwner, *FRegistrations, node)
                        : std::make_shared<TXMLNode>(FDoc, node);
}

// ---------------------------------------------------------------- node

TXMLNode::TXMLNode(const IXMLDocument& doc, pugi::xml_node_struct* node) : FDoc(doc), FNode(node) {}
TXMLNode::~TXMLNode() = default;

TXMLNodeType TXMLNode::NodeType() const {
  switch (NodeOf(FNode).type()) {
    case pugi::node_element:
      return TXMLNodeType::Element;
    case pugi::node_pcdata:
      return TXMLNodeType::Text;
    case pugi::node_cdata:
      return TXMLNodeType::CData;
    case pugi::node_comment:
      return TXMLNodeType::Comment;
    case pugi::node_pi:
      return TXMLNodeType::ProcessingInstruction;
    case pugi::node_declaration:
      return TXMLNodeType::Declaration;
    case pugi::node_doctype:
      return TXMLNodeType::DocType;
    default:
      return TXMLNodeType::Other;
  }
}

std::string TXMLNode::NodeName() const {
  auto n = NodeOf(FNode);
  switch (n.type()) {
    case pugi::node_pcdata:
      return "#text";
    case pugi::node_cdata:
      return "#cdata-section";
    case pugi::node_comment:
      return "#comment";
    default:
      return n.name();
  }
}

std::string TXMLNode::LocalName() const { return std::string(LocalOf(NodeOf(FNode).name())); }
std::string TXMLNode::Prefix() const { return std::string(PrefixOf(NodeOf(FNode).name())); }
std::string TXMLNode::NamespaceURI() const {
  auto n = NodeOf(FNode);
  return n.type() == pugi::node_element ? std::string(FDoc->ElementNamespace(FNode))
                                        : std::string();
}

namespace {
// The declarations an element's subtree relies on but takes from above:
// what its XML text adds to its start tag so that it parses on its own.
std::vector<std::pair<std::string, std::string>> InheritedDeclarations(const pugi::xml_node& n) {
  std::vector<std::pair<std::string, std::string>> extra;
  auto parent = n.parent();
  if (!parent || parent.type() != pugi::node_element) return extra;
  std::vector<std::string_view> used;
  CollectPrefixes(n, used);
  // Declarations come out sorted by prefix, whatever the order of use.
  std::sort(used.begin(), used.end());
  for (auto p : used) {
    if (p == "xml" || DeclarationOn(n, p)) continue;
    auto ns = LookupNamespace(parent, p);
    if (!ns || (p.empty() && ns->empty())) continue;
    extra.emplace_back(p.empty() ? std::string("xmlns") : "xmlns:" + std::string(p),
                       std::string(*ns));
  }
  return extra;
}
}  // namespace

std::string TXMLNode::XML() const {
  auto n = NodeOf(FNode);
  std::string out;
  if (n.type() != pugi::node_element) {
    WriteNode(out, n, nullptr);
    return out;
  }
  const auto extra = InheritedDeclarations(n);
  out.reserve(256);
  WriteNode(out, n, extra.empty() ? nullptr : &extra);
  return out;
}

IXMLDocument CopyToNewDocument(const TXMLNode& element) {
  const pugi::xml_node n(element.DOMNode());
  if (n.type() != pugi::node_element) return LoadXMLDocumentFromString(element.XML());
  auto doc = NewXMLDocument();
  doc->FImpl->Dom.reset();
  auto copy = doc->FImpl->Dom.append_copy(n);
  for (const auto& [name, value] : InheritedDeclarations(n))
    copy.append_attribute(name.c_str()).set_value(value.c_str());
  doc->FImpl->Active = true;
  doc->Touch();
  return doc;
}

std::string TXMLNode::StartTagXML(bool inheritedDeclarations) const {
  auto n = NodeOf(FNode);
  std::string out;
  if (n.type() != pugi::node_element) return out;
  out += '<';
  out += n.name();
  for (auto a = n.first_attribute(); a; a = a.next_attribute()) {
    out += ' ';
    out += a.name();
    out += "=\"";
    kvr::AppendXmlEscaped(out, a.value(), kvr::TXmlMode::Attribute);
    out += '"';
  }
  if (inheritedDeclarations)
    for (const auto& [name, value] : InheritedDeclarations(n)) {
      out += ' ';
      out += name;
      out += "=\"";
      kvr::AppendXmlEscaped(out, value, kvr::TXmlMode::Attribute);
      out += '"';
    }
  out += n.first_child() ? ">" : "/>";
  return out;
}

std::string TXMLNode::Text() const {
  auto n = NodeOf(FNode);
  if (n.type() != pugi::node_element) return n.value();
  std::string out;
  for (auto c = n.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
  }
  return out;
}

void TXMLNode::SetText(const std::string& text) {
  FDoc->Touch();
  auto n = NodeOf(FNode);
  if (n.type() != pugi::node_element) {
    n.set_value(text.c_str());
    return;
  }
  for (auto c = n.first_child(); c;) {
    auto next = c.next_sibling();
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) n.remove_child(c);
    c = next;
  }
  if (!text.empty()) n.prepend_child(pugi::node_pcdata).set_value(text.c_str());
}

namespace {
// First attribute whose qualified or local name is `name` (namespace
// declarations aside).
pugi::xml_attribute FindAttribute(const pugi::xml_node& n, std::string_view name) {
  bool plain = name.find(':') == std::string_view::npos;
  for (auto a = n.first_attribute(); a; a = a.next_attribute()) {
    std::string_view an = a.name();
    if (an == name) return a;
    if (plain && an.size() > name.size() && an[an.size() - name.size() - 1] == ':' &&
        an.compare(an.size() - name.size(), name.size(), name) == 0 && an.rfind("xmlns:", 0) != 0)
      return a;
  }
  return {};
}
}  // namespace

bool TXMLNode::HasAttribute(std::string_view name) const {
  return bool(FindAttribute(NodeOf(FNode), name));
}

std::string TXMLNode::GetAttributeText(std::string_view name) {
  auto n = NodeOf(FNode);
  auto a = FindAttribute(n, name);
  if (!a) {
    if (name.rfind("xmlns", 0) == 0) FDoc->Touch();
    n.append_attribute(std::string(name).c_str());
    return {};
  }
  return a.value();
}

std::optional<std::string> TXMLNode::GetAttributeValue(std::string_view name) {
  auto v = GetAttributeText(name);
  if (v.empty()) return std::nullopt;
  return v;
}

void TXMLNode::SetAttribute(std::string_view name, std::string_view value) {
  if (name.rfind("xmlns", 0) == 0) FDoc->Touch();
  auto n = NodeOf(FNode);
  auto a = FindAttribute(n, name);
  if (!a) a = n.append_attribute(std::string(name).c_str());
  a.set_value(std::string(value).c_str());
}

void TXMLNode::RemoveAttribute(std::string_view name) {
  if (name.rfind("xmlns", 0) == 0) FDoc->Touch();
  auto n = NodeOf(FNode);
  if (auto a = FindAttribute(n, name)) n.remove_attribute(a);
}

std::vector<TXMLAttribute> TXMLNode::AttributeNodes() const {
  std::vector<TXMLAttribute> out;
  for (auto a = NodeOf(FNode).first_attribute(); a; a = a.next_attribute())
    out.push_back({a.name(), a.value()});
  return out;
}

TXMLNodeList TXMLNode::ChildNodes() const {
  std::vector<pugi::xml_node_struct*> nodes;
  for (auto c = NodeOf(FNode).first_child(); c; c = c.next_sibling())
    nodes.push_back(c.internal_object());
  return TXMLNodeList(FDoc, std::move(nodes), FNode, &ChildRegistrations());
}

bool TXMLNode::HasChildNodes() const { return bool(NodeOf(FNode).first_child()); }

IXMLNode TXMLNode::AddChild(std::string_view tag) {
  FDoc->Touch();
  auto n = NodeOf(FNode);
  std::string name(tag);
  auto prefix = PrefixOf(n.name());
  if (PrefixOf(tag).empty() && !prefix.empty()) name = std::string(prefix) + ":" + name;
  return MakeChildNode(n.append_child(name.c_str()).internal_object());
}

IXMLNode TXMLNode::InsertChild(int index, std::string_view tag) {
  FDoc->Touch();
  auto n = NodeOf(FNode);
  std::string name(tag);
  auto prefix = PrefixOf(n.name());
  if (PrefixOf(tag).empty() && !prefix.empty()) name = std::string(prefix) + ":" + name;
  auto before = n.first_child();
  for (int i = 0; before && i < index; ++i) before = before.next_sibling();
  auto created = before ? n.insert_child_before(name.c_str(), before) : n.append_child(name.c_str());
  return MakeChildNode(created.internal_object());
}

void TXMLNode::DeclareNamespace(std::string_view prefix, std::string_view uri) {
  SetAttribute(prefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(prefix), uri);
}

const std::vector<TXMLChildRegistration>& TXMLNode::ChildRegistrations() const {
  static const std::vector<TXMLChildRegistration> none;
  return none;
}

namespace {
bool RegistrationMatches(const TXMLDocument& doc, const pugi::xml_node& child,
                         const pugi::xml_node& parent, std::string_view tag,
                         const std::optional<std::string_view>& ns, TXMLMatchRegime regime) {
  if (child.type() != pugi::node_element) return false;
  std::string_view name = child.name();
  if (regime == TXMLMatchRegime::Strict) {
    if (LocalOf(name) != LocalOf(tag)) return false;
  } else if (name != tag && LocalOf(name) != tag) {
    return false;
  }
  if (!ns) {
    if (regime == TXMLMatchRegime::Complement &&
        doc.ElementNamespace(parent.internal_object()).empty())
      return true;
    return SameNamespaceAsParent(doc, child, parent, regime);
  }
  if (ns->empty()) return true;
  return NamespaceEquals(doc.ElementNamespace(child.internal_object()), *ns, regime);
}
}  // namespace

IXMLNode TXMLNode::MakeChildNode(pugi::xml_node_struct* child) const {
  return MakeChildNode(FDoc, FNode, ChildRegistrations(), child);
}

IXMLNode TXMLNode::MakeChildNode(const IXMLDocument& doc, pugi::xml_node_struct* parent,
                                 const std::vector<TXMLChildRegistration>& registrations,
                                 pugi::xml_node_struct* child) {
  auto c = NodeOf(child);
  auto p = NodeOf(parent);
  if (c.type() == pugi::node_element) {
    for (const auto& r : registrations) {
      if (RegistrationMatches(*doc, c, p, r.Tag, r.NamespaceURI, doc->Regime()))
        return r.Factory(doc, child);
    }
  }
  return std::make_shared<TXMLNode>(doc, child);
}

pugi::xml_node_struct* TXMLNode::FindChild(std::string_view tag,
                                           std::optional<std::string_view> ns) const {
  auto p = NodeOf(FNode);
  auto regime = FDoc->Regime();
  for (auto c = p.first_child(); c; c = c.next_sibling()) {
    if (RegistrationMatches(*FDoc, c, p, tag, ns, regime)) return c.internal_object();
  }
  return nullptr;
}

pugi::xml_node_struct* TXMLNode::FindOrCreateChild(std::string_view tag,
                                                   std::optional<std::string_view> ns) {
  if (auto* c = FindChild(tag, ns)) return c;
  FDoc->Touch();
  auto p = NodeOf(FNode);
  std::string name(tag);
  auto prefix = PrefixOf(p.name());
  if (PrefixOf(tag).empty() && !prefix.empty()) name = std::string(prefix) + ":" + name;
  return p.append_child(name.c_str()).internal_object();
}

int TXMLNode::GetIntegerAttribute(std::string_view name) {
  auto v = GetAttributeValue(name);
  int out = 0;
  if (!v)
    throw EConvertError("Could not convert variant of type (Null) into type (Integer): " +
                        std::string(name));
  if (!ParseInt32(*v, out)) throw EConvertError("'" + *v + "' is not a valid integer value");
  return out;
}

int TXMLNode::GetIntegerAttributeEmptyAsZero(std::string_view name) {
  auto v = GetAttributeValue(name);
  if (!v) return 0;
  int out = 0;
  if (!ParseInt32(*v, out)) throw EConvertError("'" + *v + "' is not a valid integer value");
  return out;
}

void TXMLNode::SetIntegerAttribute(std::string_view name, int value) {
  SetAttribute(name, std::to_string(value));
}

// ---------------------------------------------------------------- collection

TXMLNodeCollection::TXMLNodeCollection(const IXMLDocument& doc, pugi::xml_node_struct* node,
                                       std::string_view itemTag,
                                       std::optional<std::string_view> itemNs)
    : TXMLNode(doc, node), FItemTag(itemTag) {
  if (itemNs) FItemNs = std::string(*itemNs);
}

bool TXMLNodeCollection::IsItem(pugi::xml_node_struct* s) const {
  auto c = NodeOf(s);
  if (c.type() != pugi::node_element) return false;
  auto host = NodeOf(FNode);
  std::string_view name = c.name();
  auto regime = FDoc->Regime();
  const TXMLDocument& doc = *FDoc;
  if (regime == TXMLMatchRegime::Strict) {
    if (LocalOf(name) != LocalOf(FItemTag)) return false;
    if (FItemNs) return doc.ElementNamespace(s) == *FItemNs;
    return SameNamespaceAsParent(doc, c, host, regime);
  }
  // The node must first be made with the item class (registered by local
  // name in the list's namespace), then pass the item rule.
  std::optional<std::string_view> regNs;
  if (FItemNs) regNs = std::string_view(*FItemNs);
  if (!RegistrationMatches(doc, c, host, LocalOf(FItemTag), regNs, regime)) return false;
  if (!PrefixOf(name).empty() || !PrefixOf(FItemTag).empty()) {
    if (LocalOf(name) != LocalOf(FItemTag)) return false;
    auto listNs = FItemNs ? std::string_view(*FItemNs) : doc.ElementNamespace(FNode);
    return NamespaceEquals(doc.ElementNamespace(s), listNs, regime);
  }
  return name == FItemTag;
}

int TXMLNodeCollection::Count() const {
  if (FCountGeneration == FDoc->Generation()) return FCount;
  int n = 0;
  for (auto c = NodeOf(FNode).first_child(); c; c = c.next_sibling())
    if (IsItem(c.internal_object())) ++n;
  FCount = n;
  FCountGeneration = FDoc->Generation();
  return n;
}

pugi::xml_node_struct* TXMLNodeCollection::ItemNode(int index) const {
  if (index >= 0) {
    int i = 0;
    auto c = NodeOf(FNode).first_child();
    if (FCacheGeneration == FDoc->Generation() && FCacheNode && index >= FCacheIndex) {
      i = FCacheIndex;
      c = NodeOf(FCacheNode);
    }
    for (; c; c = c.next_sibling()) {
      if (!IsItem(c.internal_object())) continue;
      if (i == index) {
        FCacheGeneration = FDoc->Generation();
        FCacheIndex = i;
        FCacheNode = c.internal_object();
        return FCacheNode;
      }
      ++i;
    }
  }
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

pugi::xml_node_struct* TXMLNodeCollection::AddItemNode() {
  FDoc->Touch();
  auto host = NodeOf(FNode);
  std::string name = FItemTag;
  auto prefix = PrefixOf(host.name());
  if (PrefixOf(name).empty() && !prefix.empty()) name = std::string(prefix) + ":" + name;
  // The new item follows the last one; searched from the end, where it
  // nearly always is, so that filling a long list stays linear.
  pugi::xml_node last;
  for (auto c = host.last_child(); c && !last; c = c.previous_sibling())
    if (IsItem(c.internal_object())) last = c;
  auto created =
      last ? host.insert_child_after(name.c_str(), last) : host.append_child(name.c_str());
  return created.internal_object();
}

pugi::xml_node_struct* TXMLNodeCollection::InsertItemNode(int index) {
  if (index == Count()) return AddItemNode();
  auto before = NodeOf(ItemNode(index));
  FDoc->Touch();
  auto host = NodeOf(FNode);
  std::string name = FItemTag;
  auto prefix = PrefixOf(host.name());
  if (PrefixOf(name).empty() && !prefix.empty()) name = std::string(prefix) + ":" + name;
  return host.insert_child_before(name.c_str(), before).internal_object();
}

void TXMLNodeCollection::Clear() {
  FDoc->Touch();
  auto host = NodeOf(FNode);
  for (auto c = host.first_child(); c;) {
    auto next = c.next_sibling();
    if (IsItem(c.internal_object())) host.remove_child(c);
    c = next;
  }
}

void TXMLNodeCollection::Delete(int index) {
  auto item = NodeOf(ItemNode(index));
  FDoc->Touch();
  NodeOf(FNode).remove_child(item);
}

std::string TXMLNodeCollection::ItemText(int index) const {
  auto v = TXMLNode(FDoc, ItemNode(index)).Text();
  if (v.empty()) throw EConvertError("Could not convert variant of type (Null) into type (String)");
  return v;
}

void TXMLNodeCollection::AddItemText(const std::string& text) {
  TXMLNode(FDoc, AddItemNode()).SetText(text);
}

}  // namespace kvr::xml
