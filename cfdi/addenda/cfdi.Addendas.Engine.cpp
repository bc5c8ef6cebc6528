/*
 * Puts each present buyer's XML into the CFDI as text, one buyer after another. BuildCfdiAddendas
 * renames old section names, detects the buyers and passes the text through PlaceBuyer once for
 * each; every step parses the text anew, so no DOM state goes from one buyer to the next. Within a
 * step the order counts: the namespaces in force and the serialized CFDI are taken before the
 * builder runs, then Placeable checks the fragment and it replaces the placeholder. A failure
 * leaves as an exception, so no half-built text is returned.
 */
#include "cfdi/addenda/cfdi.Addendas.Engine.h"

#include <algorithm>
#include <bit>
#include <pugixml.hpp>
#include <utility>

#include "cfdi/addenda/cfdi.Addendas.ADO.h"
#include "cfdi/addenda/cfdi.Addendas.Cinepolis.h"
#include "cfdi/addenda/cfdi.Addendas.Colgate.h"
#include "cfdi/addenda/cfdi.Addendas.Deloitte.h"
#include "cfdi/addenda/cfdi.Addendas.Disney.h"
#include "cfdi/addenda/cfdi.Addendas.Femsa.h"
#include "cfdi/addenda/cfdi.Addendas.Ford.h"
#include "cfdi/addenda/cfdi.Addendas.AmericanStandard.h"
#include "cfdi/addenda/cfdi.Addendas.COMFU.h"
#include "cfdi/addenda/cfdi.Addendas.Lowes.h"
#include "cfdi/addenda/cfdi.Addendas.Mabe.h"
#include "cfdi/addenda/cfdi.Addendas.Nadro.h"
#include "cfdi/addenda/cfdi.Addendas.Nestle.h"
#include "cfdi/addenda/cfdi.Addendas.Pepsico.h"
#include "cfdi/addenda/cfdi.Addendas.SorianaRemision.h"
#include "cfdi/addenda/cfdi.Addendas.HomeDepot.h"
#include "cfdi/addenda/cfdi.Addendas.ProcterGamble.h"
#include "cfdi/addenda/cfdi.Addendas.Text.h"
#include "cfdi/addenda/cfdi.Addendas.Yanfeng.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/foundation/KVR.TextEncoding.h"

namespace kvr::cfdi::addendas {

namespace {

// Equals 0x1FFFFF, bits 0 to 20. The detection and build loops test the same range with literal
// numbers, so all three must change together.
constexpr std::uint32_t kBuyerPositions = (1u << 21) - 1;
constexpr const char* kNotACfdi3 = "Error: el XML no es un comprobante CFDI 3.x";

using TDeclarations = std::vector<std::pair<std::string, std::string>>;

// The namespace declarations in force at an element, each prefix once ("" is
// the default namespace), the nearest first.
TDeclarations InScope(pugi::xml_node_struct* element) {
  // Walks from the element up to the root. A declaration of xmlns="" is recorded as well, with an
  // empty URI, because it cancels an outer default namespace.
  TDeclarations out;
  for (pugi::xml_node n(element); n && n.type() == pugi::node_element; n = n.parent())
    for (auto a = n.first_attribute(); a; a = a.next_attribute()) {
      const std::string_view name = a.name();
      std::string prefix;
      if (name == "xmlns")
        prefix.clear();
      else if (name.rfind("xmlns:", 0) == 0)
        prefix = std::string(name.substr(6));
      else
        continue;
      // The nearer declaration shadows the outer one: with xmlns="b" outside and xmlns="a" inside,
      // only "a" is kept for the empty prefix.
      if (std::none_of(out.begin(), out.end(), [&](const auto& d) { return d.first == prefix; }))
        out.emplace_back(std::move(prefix), a.value());
    }
  return out;
}

// The prefix xml is bound by the XML namespaces standard itself and needs no declaration.
bool Declared(const TDeclarations& scope, std::string_view prefix) {
  return prefix == "xml" ||
         std::any_of(scope.begin(), scope.end(), [&](const auto& d) { return d.first == prefix; });
}

[[noreturn]] void CannotPlace(std::string_view buyer, std::string_view why) {
  // A reason taken from a caught parse error may bring its own "Error: ", 7 characters, which
  // would otherwise stand in the middle of the message.
  if (why.rfind("Error: ", 0) == 0) why.remove_prefix(7);
  throw EAddendaError("Error: la addenda de " + std::string(buyer) +
                      " no se puede colocar en el CFDI: " + std::string(why));
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The buyer's XML with xmlns="" on each of its top elements that declares no
// default namespace of its own: inside a cfdi:Addenda of a default namespace
// they would otherwise fall into that namespace, which is not theirs. The
// text is well-formed already (checked before).
std::string UndeclareDefaultNamespace(const std::string& f) {
  // Copies in runs: `copied` marks how far `f` has gone into `out`, and text moves over only where
  // something is inserted, with the rest appended at the end. `depth` counts the open elements.
  std::string out;
  out.reserve(f.size() + 16);
  std::size_t i = 0, copied = 0;
  int depth = 0;
  // Without the closing mark the position goes to the end of the text, which ends the main loop.
  auto skipPast = [&](std::string_view end) {
    const auto e = f.find(end, i);
    i = e == std::string::npos ? f.size() : e + end.size();
  };
  while (i < f.size()) {
    if (f[i] != '<') {
      ++i;
      continue;
    }
    // Comments, CDATA sections and processing instructions are jumped whole, since a "<" inside
    // them would be counted as a tag and upset the depth.
    if (f.compare(i, 4, "<!--") == 0) {
      i += 4;
      skipPast("-->");
      continue;
    }
    if (f.compare(i, 9, "<![CDATA[") == 0) {
      i += 9;
      skipPast("]]>");
      continue;
    }
    if (f.compare(i, 2, "<?") == 0) {
      i += 2;
      skipPast("?>");
      continue;
    }
    if (f.compare(i, 2, "</") == 0) {
      --depth;
      i += 2;
      skipPast(">");
      continue;
    }
    std::size_t p = i + 1;
    while (p < f.size() && !IsSpace(f[p]) && f[p] != '>' && f[p] != '/') ++p;
    const std::size_t nameEnd = p;
    bool declares = false, empty = false;
    // Reads the attributes up to the end of the tag. Quoted values are jumped in one go, so a ">"
    // or the word xmlns inside a value is not taken for markup.
    while (p < f.size()) {
      const char c = f[p];
      if (c == '"' || c == '\'') {
        const auto e = f.find(c, p + 1);
        p = e == std::string::npos ? f.size() : e + 1;
      } else if (c == '>') {
        ++p;
        break;
      } else if (c == '/' && p + 1 < f.size() && f[p + 1] == '>') {
        empty = true;
        p += 2;
        break;
      } else if (IsSpace(c) || c == '=') {
        ++p;
      } else {
        std::size_t q = p;
        while (q < f.size() && f[q] != '=' && !IsSpace(f[q]) && f[q] != '>' && f[q] != '/') ++q;
        // The whole name up to "=" is compared, so xmlns:x does not count as a default
        // declaration.
        if (f.compare(p, q - p, "xmlns") == 0 && q - p == 5) declares = true;
        // A "/" that does not end the tag gives an empty name; stepping over it keeps the loop
        // moving.
        p = q == p ? p + 1 : q;
      }
    }
    // Only top elements need it, as their children inherit: <a><b/></a> becomes <a
    // xmlns=""><b/></a>. Inserting right after the name also suits a self-closing tag, so <r/>
    // becomes <r xmlns=""/>.
    if (depth == 0 && !declares) {
      out.append(f, copied, nameEnd - copied);
      out += " xmlns=\"\"";
      copied = nameEnd;
    }
    // A self-closing element has no end tag to lower the depth again.
    if (!empty) ++depth;
    i = p;
  }
  out.append(f, copied, std::string::npos);
  return out;
}

// The buyer's XML as it can stand first in cfdi:Addenda: well-formed there,
// every prefix it uses declared by itself or by the CFDI around it.
std::string Placeable(const std::string& fragment, const TDeclarations& scope,
                      std::string_view buyer) {
  // The throwaway wrapper repeats the declarations in force at cfdi:Addenda, so the fragment
  // parses under the same prefixes it will have there. The parsed document is dropped; only
  // success or failure counts.
  std::string wrapper = "<kvr-addenda";
  bool defaultNamespace = false;
  for (const auto& [prefix, uri] : scope) {
    wrapper += prefix.empty() ? " xmlns=\"" : " xmlns:" + prefix + "=\"";
    AppendXmlEscaped(wrapper, uri, TXmlMode::Attribute);
    wrapper += '"';
    // An empty URI means the default namespace is already cancelled here, so the buyer's elements
    // need no xmlns="" of their own.
    if (prefix.empty() && !uri.empty()) defaultNamespace = true;
  }
  wrapper += '>';
  wrapper += fragment;
  wrapper += "</kvr-addenda>";
  try {
    xml::LoadXMLDocumentFromString(wrapper);
  } catch (const xml::EXMLParseError& e) {
    CannotPlace(buyer, e.what());
  }
  return defaultNamespace ? UndeclareDefaultNamespace(fragment) : fragment;
}

// One buyer's step over the text the step before gave.
std::string PlaceBuyer(const std::string& cfdi, const TAddendaBuyer& buyer, const TKVRMemIni& ini,
                       const TAddendaSettings& settings) {
  xml::TXMLLoadOptions options;
  options.KeepLayout = true;  // what is not the addenda comes back as it was
  auto doc = xml::LoadXMLDocumentFromOwnedString(std::string(cfdi), options);
  IXMLComprobante comprobante;
  try {
    comprobante = cfdv33_DataBinding::GetComprobante33(doc);
  } catch (const xml::EIntfCastError&) {
    // The cast fails when the root is not the expected Comprobante, as with a retention or a CFDI
    // 4.0.
    throw EAddendaError(kNotACfdi3);
  }
  IXMLComprobante_Addenda addenda = comprobante->Addenda();
  if (buyer.PrepareAddenda) {
    buyer.PrepareAddenda(*addenda, settings);
    // Placeable parses only the fragment, so prefixes that the buyer's step put on cfdi:Addenda
    // itself, such as xsi:schemaLocation, have to be checked here. Unprefixed attributes and xmlns
    // declarations are passed over.
    const TDeclarations scope = InScope(addenda->DOMNode());
    for (const auto& a : addenda->AttributeNodes()) {
      const std::string_view name = a.Name;
      const auto colon = name.find(':');
      if (colon == std::string_view::npos || name.rfind("xmlns", 0) == 0) continue;
      if (!Declared(scope, name.substr(0, colon)))
        CannotPlace(buyer.Buyer, "prefijo de espacio de nombres no declarado: " +
                                     std::string(name.substr(0, colon)));
    }
  }
  // Read after the buyer's step, so a prefix declared there, such as "if", counts for the
  // fragment.
  const TDeclarations scope = InScope(addenda->DOMNode());
  // An XML name cannot hold "*", so no element of the parsed CFDI has this name. A comment or
  // CDATA section can still hold the text, hence the count below.
  const auto placeholder = addenda->InsertChild(0, "*addenda*");
  const std::string mark = "<" + placeholder->NodeName() + "/>";
  std::string out;
  if (buyer.XmlDeclaration) out = kAddendaXmlDeclaration;
  out += comprobante->XML();
  // Taken after the text was: what the builder's reads create stays out.
  const std::string fragment =
      Placeable(buyer.Builder(ini, addenda, comprobante, settings), scope, buyer.Buyer);
  const auto at = out.find(mark);
  if (at == std::string::npos || out.find(mark, at + mark.size()) != std::string::npos)
    CannotPlace(buyer.Buyer, "el lugar de la addenda no se encuentra una sola vez en el XML");
  out.replace(at, mark.size(), fragment);
  return out;
}

}  // namespace

// A missing key reads as empty and raises nothing here; RequiredNamespace reports it once a buyer
// needs the value.
TAddendaSettings ReadAddendaSettings(const TKVRMemIni& Parameters) {
  TAddendaSettings s;
  auto read = [&](const char* key) {
    return Parameters.ReadString(kAddendaSettingsSection, key, "");
  };
  s.CinepolisNamespace = read("Cinepolis_Namespace");
  s.FordNamespace = read("Ford_Namespace");
  s.DeloitteNamespace = read("Deloitte_Namespace");
  s.MabeNamespace = read("Mabe_Namespace");
  s.LowesNamespace = read("Lowes_Namespace");
  s.AmericanStandardNamespace = read("AmericanStandard_Namespace");
  s.ComfuNamespace = read("COMFU_Namespace");
  s.ComfuSchemaDocument = read("COMFU_SchemaDocument");
  return s;
}

// Returns the very string it was given, so the result lives only as long as the caller's settings.
const std::string& RequiredNamespace(const std::string& value, std::string_view buyer) {
  if (value.empty())
    throw EAddendaError("Error: falta configurar el espacio de nombres de la addenda " +
                        std::string(buyer));
  return value;
}

// Filled and sorted once, on the first call, so the order of the rows in the list does not matter.
const std::vector<TAddendaBuyer>& AddendaBuyers() {
  static const std::vector<TAddendaBuyer> buyers = [] {
    std::vector<TAddendaBuyer> rows{
        AddendaBuyerADO(),   AddendaBuyerCinepolis(), AddendaBuyerDeloitte(), AddendaBuyerDisney(),
        AddendaBuyerFemsa(), AddendaBuyerFord(),      AddendaBuyerYanfeng(),  AddendaBuyerHomeDepot(),
        AddendaBuyerColgate(), AddendaBuyerProcterGamble(), AddendaBuyerLowes(),
        AddendaBuyerPepsico(), AddendaBuyerNadro(),
        AddendaBuyerCOMFU(), AddendaBuyerNestle(), AddendaBuyerMabe(),
        AddendaBuyerAmericanStandard(), AddendaBuyerSorianaRemision()};
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.Bit < b.Bit; });
    return rows;
  }();
  return buyers;
}

std::uint32_t DetectAddendaSections(std::string_view AddendaText,
                                    const std::vector<TAddendaBuyer>& Buyers) {
  TKVRMemIni ini;
  MemIniLoadText(ini, AddendaText);
  std::uint32_t mask = 0;
  for (const auto& b : Buyers) {
    // Keeps the shift below within the mask and within the range that CountAddendaSections counts.
    if (b.Bit < 0 || b.Bit > 20) continue;
    // One marker with a value is enough, and the search stops at the first.
    for (auto key : b.MarkerKeys)
      if (!AddendaValue(ini, b.Section, key).empty()) {
        mask |= 1u << b.Bit;
        break;
      }
  }
  return mask;
}

int CountAddendaSections(std::uint32_t Mask) { return std::popcount(Mask & kBuyerPositions); }

std::string BuildCfdiAddendas(const std::string& CfdiXml, const std::string& AddendaText,
                              const TAddendaSettings& Settings,
                              const std::vector<TAddendaBuyer>& Buyers) {
  // Detection does not rename, so it and the builders' INI must both get this renamed text.
  const std::string text = RenameLegacyAddendaSections(AddendaText);
  const std::uint32_t mask = DetectAddendaSections(text, Buyers);
  if (CountAddendaSections(mask) == 0) return CfdiXml;
  TKVRMemIni ini;
  MemIniLoadText(ini, text);
  std::vector<const TAddendaBuyer*> present;
  // A buyer without a builder is detected but skipped. If no other is present, the loop below does
  // not run and the CFDI is returned as it came.
  for (const auto& b : Buyers)
    if (b.Bit >= 0 && b.Bit <= 20 && (mask >> b.Bit & 1u) && b.Builder) present.push_back(&b);
  // The caller may pass a table in any order; rows with the same bit keep their order in it.
  std::stable_sort(present.begin(), present.end(),
                   [](auto* a, auto* b) { return a->Bit < b->Bit; });
  std::string result = CfdiXml;
  // Each step inserts at position 0 and decides on the XML declaration afresh, so the last buyer
  // stands first and its rule holds.
  for (const auto* b : present) result = PlaceBuyer(result, *b, ini, Settings);
  return result;
}

void DeclareComfuSchema(kvr::xml::TXMLNode& Addenda, const TAddendaSettings& Settings) {
  const std::string& ns = RequiredNamespace(Settings.ComfuNamespace, "COMFU");
  // With "urn:comfu" and "Interfactura.xsd" the location becomes urn:comfu/Interfactura.xsd; a
  // namespace already ending in "/" gets no second one. back() needs a non-empty string, which
  // RequiredNamespace has ensured.
  std::string location = ns;
  if (location.back() != '/') location += '/';
  location += RequiredNamespace(Settings.ComfuSchemaDocument, "COMFU");
  // The xsi prefix is not declared here: it must come from the CFDI, or PlaceBuyer refuses the
  // attribute.
  Addenda.SetAttribute("xsi:schemaLocation", ns + " " + location);
  Addenda.DeclareNamespace("if", ns);
}

}  // namespace kvr::cfdi::addendas
