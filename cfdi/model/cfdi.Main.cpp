#include "cfdi/model/cfdi.Main.h"

#include <cstring>
#if defined(__SSE2__)
#include <immintrin.h>
#endif
#include <iostream>
#include <mutex>
#include <optional>
#include <pugixml.hpp>

#include "cfdi/model/cfdi.XmlText.h"
#include "core/foundation/KVR.TextEncoding.h"
#include "core/foundation/KVR.Utils.h"

namespace kvr::cfdi {
namespace {

namespace b22 = cfdv22_32_DataBinding;
namespace b33 = cfdv33_DataBinding;
namespace bret = CfdiRetencionPagov1_DataBinding;

std::mutex gLogMutex;
std::function<void(std::string_view)> gLogHandler;

void LogLoadError(std::string_view loader, const std::string& message) {
  std::function<void(std::string_view)> handler;
  {
    std::lock_guard lock(gLogMutex);
    handler = gLogHandler;
  }
  std::string line = std::string(loader) + ".LoadFromString: " + message;
  if (handler)
    handler(line);
  else
    std::cerr << line << '\n';
}

// CR, LF, tab and their character references each become one blank. One
// pass gives what the replacements one after another would: a blank never
// forms a new reference.
//
// The text is read in blocks, line breaks and tabs blanked on the way, and
// written to a buffer of its own or back into itself (then, after a
// reference, as many bytes earlier as references were taken out); a block
// with a "&" is written up to it, and the "&" (a reference or not) is then
// read a byte at a time. The writing never gets ahead of the reading. In
// place, a block written whole may cover bytes of itself still to be read
// after its "&": such a block is written a byte at a time up to the "&".
struct TBlankCopy {
  const char* From;
  const char* End;
  char* To;
  bool InPlace;
  bool Ampersands = false;
  // Whether a block just read (`amps` marking its "&"s) is written whole.
  bool WritesWhole(unsigned amps, std::ptrdiff_t width) const {
    return !amps || !InPlace || To == From || From - To >= width;
  }
  // Then past it, or up to and with its first "&" (a byte at a time where
  // it was not written whole).
  void Past(unsigned amps, std::ptrdiff_t width) {
    if (!amps) {
      From += width;
      To += width;
      return;
    }
    const int k = __builtin_ctz(amps);
    if (WritesWhole(amps, width)) {
      From += k;
      To += k;
    } else {
      for (int i = 0; i < k; ++i) Step();
    }
    Step();
  }
  // The byte at From, or the reference it begins.
  void Step() {
    char c = *From;
    if (c == '&') {
      Ampersands = true;
      if (End - From >= 5 && From[1] == '#' && From[2] == 'x' && From[4] == ';' &&
          (From[3] == '9' || From[3] == 'A' || From[3] == 'a' || From[3] == 'D' ||
           From[3] == 'd')) {
        *To++ = ' ';
        From += 5;
        return;
      }
    } else if (c == '\r' || c == '\n' || c == '\t') {
      c = ' ';
    }
    *To++ = c;
    ++From;
  }
};

#if defined(__SSE2__)
void BlankCopySse2(TBlankCopy& c) {
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), tab = _mm_set1_epi8('\t'),
                amp = _mm_set1_epi8('&'), blank = _mm_set1_epi8(' ');
  while (c.End - c.From >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c.From));
    const __m128i breaks = _mm_or_si128(
        _mm_cmpeq_epi8(v, cr), _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, tab)));
    const auto amps = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, amp)));
    if (c.WritesWhole(amps, 16))
      _mm_storeu_si128(reinterpret_cast<__m128i*>(c.To),
                       _mm_or_si128(_mm_andnot_si128(breaks, v), _mm_and_si128(breaks, blank)));
    c.Past(amps, 16);
  }
}

#if defined(__GNUC__) && defined(__x86_64__)
#define KVR_BLANK_COPY_AVX2 1
// The same 32 or 64 bytes at a time, the three bytes found by one table look-up.
[[gnu::target("avx2")]] void BlankCopyAvx2(TBlankCopy& c) {
  // Indexed by the low four bits: the byte itself where it is one sought,
  // else a byte no input of those low bits equals.
  const __m256i table =
      _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, '\t', '\n', -1, -1, '\r', -1, -1,  //
                       -1, -1, -1, -1, -1, -1, -1, -1, -1, '\t', '\n', -1, -1, '\r', -1, -1);
  const __m256i amp = _mm256_set1_epi8('&'), blank = _mm256_set1_epi8(' ');
  // Two blocks without a "&" (nearly all of a receipt) in one go: both are
  // read before either is written, so the writing is never ahead. Where a
  // "&" is near, or fewer than two blocks are left, one block at a time.
  for (;;) {
    while (c.End - c.From >= 64) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c.From));
      const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c.From + 32));
      const __m256i amps = _mm256_or_si256(_mm256_cmpeq_epi8(v, amp), _mm256_cmpeq_epi8(w, amp));
      if (!_mm256_testz_si256(amps, amps)) break;
      const __m256i vb = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, v), v);
      const __m256i wb = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, w), w);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(c.To), _mm256_blendv_epi8(v, blank, vb));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(c.To + 32), _mm256_blendv_epi8(w, blank, wb));
      c.From += 64;
      c.To += 64;
    }
    if (c.End - c.From < 32) break;
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c.From));
    const __m256i breaks = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, v), v);
    const auto amps = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, amp)));
    if (c.WritesWhole(amps, 32))
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(c.To), _mm256_blendv_epi8(v, blank, breaks));
    c.Past(amps, 32);
  }
}
#endif
#endif

void BlankBreaks(TBlankCopy& c) {
#if defined(KVR_BLANK_COPY_AVX2)
  static const bool avx2 = [] {
    __builtin_cpu_init();  // also right when asked before the constructors have run
    return __builtin_cpu_supports("avx2") != 0;
  }();
  if (avx2) BlankCopyAvx2(c);
#endif
#if defined(__SSE2__)
  BlankCopySse2(c);
#endif
  while (c.From < c.End) c.Step();
}

std::string ReplaceLineBreaksAndTabs(std::string_view text, bool* ampersands = nullptr) {
  std::string s(text);
  TBlankCopy c{s.data(), s.data() + s.size(), s.data(), true};
  BlankBreaks(c);
  s.resize(static_cast<std::size_t>(c.To - s.data()));
  if (ampersands) *ampersands = c.Ampersands;
  return s;
}

// The same written into a buffer of its own, for a load that parses it in
// place (no copy of the text is made first).
kvr::xml::TXMLTextBuffer BlankedBuffer(std::string_view text, bool& ampersands) {
  kvr::xml::TXMLTextBuffer b(text.size());
  TBlankCopy c{text.data(), text.data() + text.size(), b.Data(), false};
  BlankBreaks(c);
  b.SetSize(static_cast<std::size_t>(c.To - b.Data()));
  ampersands = c.Ampersands;
  return b;
}

// The text as CfdiVersionOf searches it, read a character at a time instead
// of copied: "|" as "/", control characters but CR and LF left out, then
// "&#x9;" and a CR LF pair each as one blank. Letters keep their case (the
// searches compare without it). A "<" is never part of a longer step, so a
// reader may start at any "<" of the text.
class TCleanTextReader {
 public:
  TCleanTextReader(std::string_view text, std::size_t at) : FText(text), FAt(at) {}
  // The next character, or -1 after the last.
  int Next() {
    std::size_t i = Kept(FAt);
    if (i >= FText.size()) {
      FAt = i;
      return -1;
    }
    const char c = FText[i];
    if (c == '&' || c == '\r') {
      std::size_t j = i;
      bool joined = true;
      for (char want : c == '&' ? std::string_view("#x9;") : std::string_view("\n")) {
        j = Kept(j + 1);
        if (j >= FText.size() || FText[j] != want) {
          joined = false;
          break;
        }
      }
      if (joined) {
        FAt = j + 1;
        return ' ';
      }
    }
    FAt = i + 1;
    return c == '|' ? '/' : static_cast<unsigned char>(c);
  }
  std::size_t Position() const { return FAt; }

 private:
  static bool Removed(char c) {
    return static_cast<unsigned char>(c) < 32 && c != '\n' && c != '\r';
  }
  std::size_t Kept(std::size_t i) const {
    while (i < FText.size() && Removed(FText[i])) ++i;
    return i;
  }
  std::string_view FText;
  std::size_t FAt;
};

int LowerChar(int c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// Whether the reader's next characters are the (lower-case) word.
bool ReadsWord(TCleanTextReader& r, std::string_view word) {
  for (char w : word)
    if (LowerChar(r.Next()) != w) return false;
  return true;
}

constexpr std::size_t kCutSpan = 999'999;  // XmlBetween's reach

// XmlAttrOrNotFound("version", XmlBetween(marker, ">", T)) on the cleaned,
// lower-cased text T, read in place. `cut` tells whether that cut was not
// empty (the caller then looks no further).
// The version in the cut [from, gt) of the raw text, gt the raw ">" that
// ends it: the pattern can only begin where the cleaned text has a blank,
// that is at a raw blank, "&" (of "&#x9;") or CR (of CR LF); each such place
// is tried in turn with a reader. A long certificate in the root's start tag
// is thus skipped, not read a character at a time.
// The next place in [p, end) where the pattern may begin: a "&", a CR, or a
// blank whose next byte is a "v" or a control character (a reader skips
// those); a blank before any other character starts no match. The byte at
// end must be readable (the cut's ">").
const char* NextVersionCandidate(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i blank = _mm_set1_epi8(' '), amp = _mm_set1_epi8('&'), cr = _mm_set1_epi8('\r'),
                lv = _mm_set1_epi8('v'), uv = _mm_set1_epi8('V'), low = _mm_set1_epi8(0x1F);
  for (; end - p >= 16; p += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    const __m128i nextOk = _mm_or_si128(_mm_cmpeq_epi8(_mm_max_epu8(n, low), low),
                                        _mm_or_si128(_mm_cmpeq_epi8(n, lv), _mm_cmpeq_epi8(n, uv)));
    const __m128i hit = _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(a, blank), nextOk),
                                     _mm_or_si128(_mm_cmpeq_epi8(a, amp), _mm_cmpeq_epi8(a, cr)));
    if (const int m = _mm_movemask_epi8(hit)) return p + __builtin_ctz(m);
  }
#endif
  for (; p < end; ++p) {
    if (*p == '&' || *p == '\r') return p;
    if (*p == ' ' && (static_cast<unsigned char>(p[1]) < 32 || p[1] == 'v' || p[1] == 'V'))
      return p;
  }
  return end;
}

std::string VersionInCut(std::string_view text, std::size_t from, std::size_t gt) {
  static constexpr std::string_view kWords = "version=\"";
  const char* const base = text.data();
  for (const char* at = base + from; (at = NextVersionCandidate(at, base + gt)) < base + gt; ++at) {
    TCleanTextReader r(text, static_cast<std::size_t>(at - base));
    if (r.Next() != ' ' || !ReadsWord(r, kWords)) continue;
    std::string value;
    for (int v; (v = r.Next()) != -1 && v != '>';) {
      if (v == '"') return value;
      value += static_cast<char>(LowerChar(v));
    }
    return std::string(kNotFound);  // no closing quote within the cut
  }
  return std::string(kNotFound);
}

// XmlAttrOrNotFound("version", XmlBetween(marker, ">", T)) on the cleaned,
// lower-cased text T, read in place. `cut` tells whether that cut was not
// empty (the caller then looks no further).
std::string VersionAfter(std::string_view text, std::string_view marker, bool& cut) {
  cut = false;
  std::size_t from = 0;
  for (std::size_t lt; (lt = text.find('<', from)) != std::string_view::npos; from = lt + 1) {
    TCleanTextReader r(text, lt);
    if (!ReadsWord(r, marker)) continue;
    const std::size_t start = r.Position();
    // The cut ends at the first ">" (no step of the cleaning makes or takes
    // one). Within reach when its raw distance is: the cleaned text is never
    // longer than the raw one.
    const std::size_t gt = text.find('>', start);
    if (gt != std::string_view::npos && gt - start < kCutSpan) {
      TCleanTextReader first(text, start);
      if (first.Next() == '>') return std::string(kNotFound);  // an empty cut
      cut = true;
      return VersionInCut(text, start, gt);
    }
    // Farther away the cleaned characters are counted one by one. The
    // pattern is a blank, "version", "=" and a double quote (no other blank
    // in it, so a failed match restarts at the character that failed).
    static constexpr std::string_view kPattern = " version=\"";
    std::size_t matched = 0, count = 0;
    std::string value;
    bool inValue = false, found = false;
    for (int c; count < kCutSpan && (c = r.Next()) != -1; ++count) {
      if (c == '>') {
        if (count == 0) return std::string(kNotFound);  // an empty cut
        cut = true;
        return found ? value : std::string(kNotFound);
      }
      c = LowerChar(c);
      if (found) continue;  // only the cut's end is still sought
      if (inValue) {
        if (c == '"')
          found = true;
        else
          value += static_cast<char>(c);
        continue;
      }
      if (c == kPattern[matched]) {
        if (++matched == kPattern.size()) inValue = true;
      } else {
        matched = c == kPattern[0] ? 1 : 0;
      }
    }
    return std::string(kNotFound);  // no ">" within reach: an empty cut
  }
  return std::string(kNotFound);
}

std::string WithoutNotFound(std::optional<std::string> v) {
  if (!v) return {};
  return v->find(kNotFound) == std::string::npos ? std::move(*v) : ReplaceAll(*v, kNotFound, "");
}

}  // namespace

void SetCfdiLogHandler(std::function<void(std::string_view)> handler) {
  std::lock_guard lock(gLogMutex);
  gLogHandler = std::move(handler);
}

std::string CfdiVersionOf(std::string_view xml) {
  bool cut = false;
  std::string v = VersionAfter(xml, "<cfdi:comprobante", cut);
  return cut ? v : VersionAfter(xml, "<comprobante", cut);
}

namespace {

constexpr std::string_view kStampMarker = "<tfd:TimbreFiscalDigital";

// The load notes the first stamp on its checking walk, so the stamp needs no
// walk of its own. A normalized text without "&" has no reference to resolve.
kvr::xml::TXMLLoadOptions StampWatch(bool normalized, bool ampersands = true) {
  kvr::xml::TXMLLoadOptions options;
  options.NoLineBreaks = normalized;
  options.NoReferences = normalized && !ampersands;
  options.Watch = kStampMarker.substr(1);
  return options;
}

// StampUUIDOf of the document element of a document loaded with StampWatch.
std::string WatchedStampUUID(const kvr::xml::IXMLDocument& doc, const kvr::xml::TXMLNode& root) {
  bool inCData = false;
  auto* stamp = doc->WatchedElement(inCData);
  if (inCData) return XmlAttr("UUID", XmlBetween(kStampMarker, ">", root.XML()));
  if (!stamp) return {};
  return WithoutNotFound(
      XmlStartTagAttr(kvr::xml::TXMLNode(doc, stamp), "UUID", kStampMarker.size() - 1));
}

}  // namespace

std::string StampUUIDOf(const kvr::xml::TXMLNode& root) {
  static constexpr std::string_view kMarker = kStampMarker;
  static constexpr std::string_view kName = kMarker.substr(1);
  // The first stamp start tag in document order is the first match of the
  // marker in the node's XML text: text and attribute values are escaped
  // there, only a CDATA section could hold the marker earlier.
  pugi::xml_node start(root.DOMNode());
  pugi::xml_node n = start;
  while (n) {
    const auto type = n.type();
    if (type == pugi::node_element) {
      if (std::strncmp(n.name(), kName.data(), kName.size()) == 0) {
        kvr::xml::TXMLNode stamp(root.OwnerDocument(), n.internal_object());
        return WithoutNotFound(XmlStartTagAttr(stamp, "UUID", kName.size()));
      }
    } else if (type == pugi::node_cdata &&
               std::string_view(n.value()).find(kMarker) != std::string_view::npos) {
      return XmlAttr("UUID", XmlBetween(kMarker, ">", root.XML()));
    }
    if (auto c = n.first_child()) {
      n = c;
      continue;
    }
    for (;;) {
      if (n == start) return {};
      if (auto next = n.next_sibling()) {
        n = next;
        break;
      }
      n = n.parent();
    }
  }
  return {};
}

// ---------------------------------------------------------------- TCfdi22

bool TCfdi22::LoadFromString(const std::string& XMLString) {
  if (XMLString.empty()) {
    CFDPriv = b22::NewComprobante22();
    return false;
  }
  try {
    std::string ver = XmlAttrOrNotFound("Version", XmlBetweenView("<Comprobante", ">", XMLString));
    auto doc = kvr::xml::LoadXMLDocumentFromString(XMLString);
    bool ok = ver == "2.0" || ver == "2.2";
    CFDPriv = ok ? b22::GetComprobante22(doc) : b22::NewComprobante22();
    if (!ok) LastError = "Error: la versión del comprobante no es 2.0 ni 2.2: " + ver;
    // The root's start tag leads its XML text when its name begins with
    // the marker; another root is searched in its whole text.
    static constexpr std::string_view kRoot = "<Comprobante";
    pugi::xml_node root(CFDPriv->DOMNode());
    if (std::string_view(root.name()).substr(0, kRoot.size() - 1) == kRoot.substr(1)) {
      UUID = WithoutNotFound(XmlStartTagAttr(*CFDPriv, "Serie", kRoot.size() - 1)) +
             WithoutNotFound(XmlStartTagAttr(*CFDPriv, "Folio", kRoot.size() - 1));
    } else {
      std::string h = XmlBetween(kRoot, ">", CFDPriv->XML());
      UUID = XmlAttr("Serie", h) + XmlAttr("Folio", h);
    }
    if (ok) LastError.clear();
    return ok;
  } catch (const std::exception& e) {
    LastError = e.what();
    LogLoadError("TCfdi22", LastError);
    CFDPriv = b22::NewComprobante22();
    return false;
  }
}

// ---------------------------------------------------------------- TCfdi32

namespace {

// The document of the loader's receipt, for its next load to parse into,
// where nothing else holds the receipt or the document (the empty receipt
// a loader starts with, or one it loaded before): the load then reuses the
// document and its memory instead of making them anew. The receipt is
// dropped; null when the document is held elsewhere.
template <class P>
kvr::xml::IXMLDocument ReusableDocument(P& receipt) {
  if (!receipt || receipt.use_count() != 1) return nullptr;
  kvr::xml::IXMLDocument doc = receipt->OwnerDocument();
  if (doc.use_count() != 2) return nullptr;  // held by the receipt and here only
  receipt.reset();
  return doc;
}

}  // namespace

TCfdi32::TCfdi32() : CFDPriv(b22::NewComprobante22()) {}


namespace {
std::string Normalize32(std::string_view text, bool* ampersands) {
  std::string s = ReplaceLineBreaksAndTabs(text, ampersands);
  if (s.find("cfdi:Comprobante") == std::string::npos &&
      s.find("<Comprobante") != std::string::npos && s.find("</Comprobante") != std::string::npos) {
    static constexpr std::string_view kTags[] = {
        "Comprobante", "Emisor",   "Receptor",   "DomicilioFiscal", "Domicilio",
        "Conceptos",   "Concepto", "Impuestos",  "Retenciones",     "Retencion",
        "Traslados",   "Traslado", "Complemento"};
    for (auto tag : kTags) {
      std::string open = "<", openPrefixed = "<cfdi:", close = "</", closePrefixed = "</cfdi:";
      open += tag;
      openPrefixed += tag;
      close.append(tag).append(">");
      closePrefixed.append(tag).append(">");
      s = ReplaceAll(s, open, openPrefixed);
      s = ReplaceAll(s, close, closePrefixed);
    }
    // The prefix needs its declaration, or the receipt would not parse.
    std::string root = XmlBetween("<cfdi:Comprobante", ">", s);
    if (root.find("xmlns:cfdi=") == std::string::npos) {
      auto p = s.find("<cfdi:Comprobante");
      std::string decl = " xmlns:cfdi=\"";
      decl.append(b22::TargetNamespace32).append("\"");
      s.insert(p + std::string_view("<cfdi:Comprobante").size(), decl);
    }
  }
  return s;
}
}  // namespace

std::string TCfdi32::NormalizeXML(std::string_view text) { return Normalize32(text, nullptr); }

bool TCfdi32::LoadFromString(const std::string& XMLString) {
  if (XMLString.empty()) {
    CFDPriv = b22::NewComprobante22();
    LastError = "Error: el XML está vacío";
    return false;
  }
  std::string ver = CfdiVersionOf(XMLString);
  const bool normalized = ver == "3.2" || ver == "3.3";
  bool ampersands = true;
  std::string text = normalized ? Normalize32(XMLString, &ampersands) : XMLString;
  if (ver == kNotFound) {
    CFDPriv = b22::NewComprobante22();
    LastError = "Error: el comprobante no tiene versión";
    return false;
  }
  try {
    auto doc = ReusableDocument(CFDPriv);
    if (doc)
      doc->LoadFromOwnedXML(std::move(text), StampWatch(normalized, ampersands));
    else
      doc = kvr::xml::LoadXMLDocumentFromOwnedString(std::move(text),
                                                     StampWatch(normalized, ampersands));
    bool ok = true;
    if (ver == "2.0" || ver == "2.2") {
      CFDPriv = b22::GetComprobante22(doc);
    } else if (ver == "3.0" || ver == "3.2") {
      CFDPriv = b22::GetComprobante32(doc);
    } else {
      CFDPriv = b22::NewComprobante22();
      ok = false;
      LastError = "Error: versión de comprobante no admitida: " + ver;
    }
    UUID = ok ? WatchedStampUUID(doc, *CFDPriv) : StampUUIDOf(*CFDPriv);
    if (ok) LastError.clear();
    return ok;
  } catch (const std::exception& e) {
    LastError = e.what();
    LogLoadError("TCfdi32", LastError);
    CFDPriv = b22::NewComprobante22();
    return false;
  }
}

// ---------------------------------------------------------------- TCfdi33

// No receipt until the first load: a loader is made to load, and an empty
// receipt built here would be thrown away by it.
TCfdi33::TCfdi33() = default;

// The load's own way, into a buffer; TCfdi32's works in place: the tests of the
// two reach both.
std::string TCfdi33::NormalizeXML(std::string_view text) {
  bool ampersands = false;
  return std::string(BlankedBuffer(text, ampersands).View());
}

bool TCfdi33::LoadFromString(const std::string& XMLString) {
  if (XMLString.empty()) {
    CFDPriv = b33::NewComprobante33();
    LastError = "Error: el XML está vacío";
    return false;
  }
  bool ampersands = true;
  kvr::xml::TXMLTextBuffer text = BlankedBuffer(XMLString, ampersands);
  std::string_view h = XmlBetweenView("<cfdi:Comprobante", ">", text.View());
  if (h.empty()) h = XmlBetweenView("<Comprobante", ">", text.View());
  std::string ver = XmlAttrOrNotFound("Version", h);
  try {
    UUID.clear();
    auto doc = ReusableDocument(CFDPriv);
    if (doc)
      doc->LoadFromOwnedXML(std::move(text), StampWatch(true, ampersands));
    else
      doc = kvr::xml::LoadXMLDocumentFromOwnedBuffer(std::move(text), StampWatch(true, ampersands));
    bool ok = ver == "3.3";
    CFDPriv = ok ? b33::GetComprobante33(doc) : b33::NewComprobante33();
    if (!ok) LastError = "Error: la versión del comprobante no es 3.3: " + ver;
    UUID = ok ? WatchedStampUUID(doc, *CFDPriv) : StampUUIDOf(*CFDPriv);
    if (ok) LastError.clear();
    return ok;
  } catch (const std::exception& e) {
    LastError = e.what();
    LogLoadError("TCfdi33", LastError);
    CFDPriv = b33::NewComprobante33();
    return false;
  }
}

// ---------------------------------------------------------------- TCfdiRetPago1

TCfdiRetPago1::TCfdiRetPago1() : CFDPriv(bret::NewRetenciones()) {}

bool TCfdiRetPago1::LoadFromString(const std::string& XMLString) {
  if (XMLString.empty()) {
    LastError = "Error: el XML está vacío";
    return false;
  }
  try {
    auto doc = kvr::xml::LoadXMLDocumentFromString(XMLString);
    CFDPriv = bret::GetRetenciones(doc);
    LastError.clear();
    return true;
  } catch (const std::exception& e) {
    LastError = e.what();
    LogLoadError("TCfdiRetPago1", LastError);
    return false;
  }
}

// ---------------------------------------------------------------- file name

namespace {

// Character references of a value decoded, so the name shows the value
// itself ("A&amp;B" names as "A&B"); control characters become blanks.
std::string DecodeReferences(std::string_view v) {
  std::string out;
  out.reserve(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '&') {
      auto semi = v.find(';', i);
      if (semi != std::string_view::npos && semi - i <= 10) {
        std::string ent = LowerAscii(v.substr(i + 1, semi - i - 1));
        std::string rep;
        if (ent == "amp")
          rep = "&";
        else if (ent == "lt")
          rep = "<";
        else if (ent == "gt")
          rep = ">";
        else if (ent == "quot")
          rep = "\"";
        else if (ent == "apos")
          rep = "'";
        else if (ent.size() > 1 && ent[0] == '#') {
          unsigned long cp = 0;
          bool hex = ent[1] == 'x';
          bool good = ent.size() > (hex ? 2u : 1u);
          for (std::size_t k = hex ? 2 : 1; k < ent.size() && good; ++k) {
            char c = ent[k];
            int d = (c >= '0' && c <= '9')          ? c - '0'
                    : (hex && c >= 'a' && c <= 'f') ? c - 'a' + 10
                                                    : -1;
            if (d < 0 || cp > 0x10FFFF)
              good = false;
            else
              cp = cp * (hex ? 16 : 10) + static_cast<unsigned long>(d);
          }
          if (good && cp > 0 && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) {
            kvr::AppendUtf8(rep, static_cast<std::uint32_t>(cp));
          }
        }
        if (!rep.empty()) {
          out += rep;
          i = semi;
          continue;
        }
      }
    }
    out += v[i];
  }
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return out;
}

std::string Value(std::string_view name, std::string_view text) {
  std::string v = XmlAttrOrNotFound(name, text);
  if (v == kNotFound) return v;
  return UpperAscii(DecodeReferences(v));
}

bool ReadNumber(std::string_view s, std::size_t from, std::size_t len, int& out) {
  if (s.size() < from + len) return false;
  out = 0;
  for (std::size_t i = from; i < from + len; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

// Date placeholders of the receipt's date; both empty for a missing or
// malformed date.
void DateParts(std::string_view date, std::string& fechahora, std::string& fechahora12) {
  int y, mo, d, h, mi, s;
  if (!ReadNumber(date, 0, 4, y) || !ReadNumber(date, 5, 2, mo) || !ReadNumber(date, 8, 2, d) ||
      !ReadNumber(date, 11, 2, h) || !ReadNumber(date, 14, 2, mi) || !ReadNumber(date, 17, 2, s))
    return;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1] + (mo == 2 && leap ? 1 : 0) ||
      h > 23 || mi > 59 || s > 59)
    return;
  std::string ymd = std::to_string(y);
  ymd.insert(0, 4 - ymd.size(), '0');
  ymd += TwoDigits(mo) + TwoDigits(d);
  fechahora = ymd;
  std::string suffix = " a.m.";
  if (h == 12) {
    suffix = " p.m.";
  } else if (h > 12) {
    suffix = " p.m.";
    h -= 12;
  }
  fechahora12 = ymd + TwoDigits(h) + TwoDigits(mi) + TwoDigits(s) + suffix;
}

}  // namespace

std::string CfdiFileName(std::string_view xml, std::string_view pattern) {
  // Line breaks and tabs count as blanks, so a tag name followed by a line
  // break still gives its attributes.
  std::string text(xml);
  for (char& c : text)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  std::string u = UpperAscii(text);
  bool cfdi = u.find("<CFDI:COMPROBANTE") != std::string::npos;
  bool retention = !cfdi && u.find("<RETENCIONES:RETENCIONES") != std::string::npos;
  if (!cfdi && !retention) return "NombreArchivo";
  std::string name(pattern);
  if (name.empty())
    name = cfdi ? "*serie**folio*-*rfcemisor*-*rfcreceptor*-*last12uuid*"
                : "*rfcemisor*-*rfcreceptor*-*last12uuid*";

  std::string serie, folio, date, issuer, receiver;
  std::string uuid = Value("UUID", XmlBetween("<TFD:TIMBREFISCALDIGITAL", ">", u));
  // The root's cut starts after the tag name and its blank, so an attribute
  // written first, right after the name, is not among its attributes.
  if (cfdi) {
    std::string h = XmlBetween("<CFDI:COMPROBANTE ", ">", u);
    serie = Value("SERIE", h);
    folio = Value("FOLIO", h);
    date = Value("FECHA", h);
    issuer = Value("RFC", XmlBetween("<CFDI:EMISOR", ">", u));
    receiver = Value("RFC", XmlBetween("<CFDI:RECEPTOR", ">", u));
  } else {
    std::string h = XmlBetween("<RETENCIONES:RETENCIONES ", ">", u);
    date = Value("FECHAEXP", h);
    issuer = Value("RFCEMISOR", XmlBetween("<RETENCIONES:EMISOR", ">", u));
    receiver = Value("RFCRECEP", XmlBetween("<RETENCIONES:NACIONAL", ">", u));
  }
  std::string fechahora, fechahora12;
  if (name.find("*fechahora") != std::string::npos) DateParts(date, fechahora, fechahora12);
  std::string last12 =
      uuid == kNotFound ? uuid : (uuid.size() > 24 ? uuid.substr(24, 12) : std::string());

  name = ReplaceAll(name, "*serie*", serie);
  name = ReplaceAll(name, "*folio*", folio);
  name = ReplaceAll(name, "*rfcemisor*", issuer);
  name = ReplaceAll(name, "*rfcreceptor*", receiver);
  name = ReplaceAll(name, "*fechahora12hr*", fechahora12);
  name = ReplaceAll(name, "*fechahora*", fechahora);
  name = ReplaceAll(name, "*last12uuid*", last12);
  name = ReplaceAll(name, "/", "-");
  name = ReplaceAll(name, "\\", "-");
  return ReplaceAll(name, kNotFound, "");
}

}  // namespace kvr::cfdi
