#include "cfdi/complements/cfdi.Sellado.CadenaOriginalCFDI22.h"

#include <exception>
#include <iostream>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "cfdi/complements/cfdi.Complementos.Main.h"
#include "cfdi/model/cfdi.Sellado.Helpers.h"
#include "cfdi/model/cfdi.XmlText.h"

namespace kvr::cfdi {
namespace {

using kvr::xml::IXMLNode;
using kvr::xml::TXMLNode;
using kvr::xml::TXMLNodeType;

std::mutex gLogMutex;
std::function<void(std::string_view)> gLogHandler;

void LogError(const std::string& message) {
  std::function<void(std::string_view)> handler;
  {
    std::lock_guard lock(gLogMutex);
    handler = gLogHandler;
  }
  if (handler)
    handler(message);
  else
    std::cerr << "GetCadenaOriginalCFDI22: " << message << '\n';
}

// The receipt's version as a number with four decimals, in ten-thousandths;
// 0 for a text that is no number.
int VersionNumber(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  long whole = 0;
  int frac = 0, fracDigits = 0;
  bool any = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, any = true)
    whole = whole * 10 + (text[i] - '0');
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, any = true)
      if (fracDigits < 4) {
        frac = frac * 10 + (text[i] - '0');
        ++fracDigits;
      }
  }
  while (i < text.size() && text[i] == ' ') ++i;
  if (!any || i != text.size() || whole > 1000) return 0;
  while (fracDigits++ < 4) frac *= 10;
  return static_cast<int>(whole * 10000 + frac);
}

// Set while a receipt of a version that has a stylesheet (2.0, 2.2, 3.0,
// 3.2) is built: only then does an absent required attribute count.
thread_local bool tRequiredCounts = false;

char UpperAsciiChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// As XmlAttrOrNotFound (the first ` name="`, the name in any ASCII case, the
// value up to the next double quote), without copying the text per field.
std::optional<std::string_view> FindAttr(std::string_view name, std::string_view text) {
  const std::size_t n = name.size() + 3;  // blank, name, '=', '"'
  for (std::size_t p = text.find(' '); p != std::string_view::npos && p + n <= text.size();
       p = text.find(' ', p + 1)) {
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i)
      same = UpperAsciiChar(text[p + 1 + i]) == UpperAsciiChar(name[i]);
    if (!same || text[p + 1 + name.size()] != '=' || text[p + 2 + name.size()] != '"') continue;
    auto q = text.find('"', p + n);
    if (q == std::string_view::npos) return std::nullopt;
    return text.substr(p + n, q - p - n);
  }
  return std::nullopt;
}

// One field of a start tag. A required attribute that is absent is an empty
// field and an optional one adds nothing, as the stylesheets write them.
void Field(std::string& chain, std::string_view tag, std::string_view name, bool required) {
  auto v = FindAttr(name, tag);
  if (!v) {
    if (required && tRequiredCounts) chain += '|';
    return;
  }
  AddOriginalStringField(chain, *v, true);
}

struct FieldSpec {
  std::string_view name;
  bool required;
};

void Fields(std::string& chain, const TXMLNode& node, std::initializer_list<FieldSpec> specs) {
  std::string tag = node.StartTagXML();
  for (const auto& s : specs) Field(chain, tag, s.name, s.required);
}

bool IsElement(const IXMLNode& n) { return n && n->NodeType() == TXMLNodeType::Element; }

// Children are looked up without the binding's creation of absent nodes, so
// the caller's document stays as it is.
IXMLNode FirstChild(const TXMLNode& parent, std::string_view localName) {
  auto children = parent.ChildNodes();
  for (int i = 0; i < children.Count(); ++i) {
    auto c = children[i];
    if (IsElement(c) && c->LocalName() == localName) return c;
  }
  return nullptr;
}

template <class F>
void ForEachChild(const TXMLNode& parent, std::string_view localName, F f) {
  auto children = parent.ChildNodes();
  for (int i = 0; i < children.Count(); ++i) {
    auto c = children[i];
    if (IsElement(c) && (localName.empty() || c->LocalName() == localName)) f(*c);
  }
}

template <class F>
void ForEachDescendant(const TXMLNode& parent, std::string_view qualifiedOrLocal, bool byLocal,
                       F f) {
  ForEachChild(parent, "", [&](const TXMLNode& c) {
    if ((byLocal ? c.LocalName() : c.NodeName()) == qualifiedOrLocal) f(c);
    ForEachDescendant(c, qualifiedOrLocal, byLocal, f);
  });
}

void FiscalAddress(std::string& chain, const TXMLNode& n) {
  Fields(chain, n,
         {{"calle", true}, {"noExterior", false}, {"noInterior", false}, {"colonia", false},
          {"localidad", false}, {"referencia", false}, {"municipio", true}, {"estado", true},
          {"pais", true}, {"codigoPostal", true}});
}

void Address(std::string& chain, const TXMLNode& n) {
  Fields(chain, n,
         {{"calle", false}, {"noExterior", false}, {"noInterior", false}, {"colonia", false},
          {"localidad", false}, {"referencia", false}, {"municipio", false}, {"estado", false},
          {"pais", true}, {"codigoPostal", false}});
}

void Customs(std::string& chain, const TXMLNode& n) {
  Fields(chain, n, {{"numero", true}, {"fecha", true}, {"aduana", false}});
}

// Concept complements that the receipt's stylesheet carries; others add nothing.
void ConceptComplement(std::string& chain, const TXMLNode& c, int version) {
  const std::string name = c.NodeName();
  if (name == "iedu:instEducativas") {
    Fields(chain, c,
           {{"version", true}, {"nombreAlumno", true}, {"CURP", true}, {"nivelEducativo", true},
            {"autRVOE", true}, {"rfcPago", false}});
  } else if (name == "ventavehiculos:VentaVehiculos") {
    // 2.x receipts take version 1.0 of the complement, which has no Niv.
    if (version >= 30000)
      Fields(chain, c, {{"version", true}, {"ClaveVehicular", true}, {"Niv", true}});
    else
      Fields(chain, c, {{"version", true}, {"ClaveVehicular", true}});
    ForEachDescendant(c, "ventavehiculos:InformacionAduanera", false,
                      [&](const TXMLNode& a) { Customs(chain, a); });
  } else if (name == "terceros:PorCuentadeTerceros") {
    Fields(chain, c, {{"version", true}, {"rfc", true}, {"nombre", false}});
    ForEachDescendant(c, "terceros:InformacionFiscalTercero", false,
                      [&](const TXMLNode& a) { FiscalAddress(chain, a); });
    ForEachDescendant(c, "terceros:InformacionAduanera", false,
                      [&](const TXMLNode& a) { Customs(chain, a); });
    ForEachChild(c, "", [&](const TXMLNode& a) {
      if (a.NodeName() == "terceros:CuentaPredial") Fields(chain, a, {{"numero", true}});
    });
    ForEachDescendant(c, "terceros:Retenciones", false, [&](const TXMLNode& r) {
      ForEachChild(r, "", [&](const TXMLNode& x) {
        if (x.NodeName() == "terceros:Retencion")
          Fields(chain, x, {{"impuesto", true}, {"importe", true}});
      });
    });
    ForEachDescendant(c, "terceros:Traslados", false, [&](const TXMLNode& t) {
      ForEachChild(t, "", [&](const TXMLNode& x) {
        if (x.NodeName() == "terceros:Traslado")
          Fields(chain, x, {{"impuesto", true}, {"tasa", true}, {"importe", true}});
      });
    });
  } else if (name == "aieps:acreditamientoIEPS") {
    if (version >= 30000) {
      Fields(chain, c, {{"Version", true}, {"TAR", true}});
    } else {
      // Not in the 2.2 stylesheet; kept as the printout has always shown it.
      Fields(chain, c, {{"Version", false}, {"TAR", false}});
    }
  }
}

void Concept(std::string& chain, const TXMLNode& item, int version) {
  Fields(chain, item,
         {{"cantidad", true}, {"unidad", true}, {"noIdentificacion", false}, {"descripcion", true},
          {"valorUnitario", true}, {"importe", true}});
  // Customs entries at any depth (those of the parts too) in document order,
  // then the property account, then the concept complements.
  ForEachDescendant(item, "InformacionAduanera", true, [&](const TXMLNode& a) {
    if (a.NamespaceURI() == item.NamespaceURI()) Customs(chain, a);
  });
  if (auto cp = FirstChild(item, "CuentaPredial")) Fields(chain, *cp, {{"numero", true}});
  if (auto cc = FirstChild(item, "ComplementoConcepto"))
    ForEachChild(*cc, "", [&](const TXMLNode& c) { ConceptComplement(chain, c, version); });
}

void Header(std::string& chain, const TXMLNode& root, int v) {
  const bool v20 = v == 20000, v22 = v == 22000, v30 = v == 30000, v32 = v == 32000;
  const bool cfd = v20 || v22, cfdi = v30 || v32, late = v22 || v32;
  std::string tag = root.StartTagXML();
  auto F = [&](bool when, std::string_view name, bool required) {
    if (when) Field(chain, tag, name, required);
  };
  const bool all = true;
  F(all, "version", true);
  F(cfd, "serie", false);
  F(cfd, "folio", true);
  F(all, "fecha", true);
  F(cfd, "noAprobacion", true);
  F(cfd, "anoAprobacion", true);
  F(all, "tipoDeComprobante", true);
  F(all, "formaDePago", true);
  F(all, "condicionesDePago", false);
  F(all, "subTotal", true);
  F(all, "descuento", false);
  F(cfdi, "TipoCambio", false);
  F(cfdi, "Moneda", false);
  F(all, "total", true);
  F(late, "metodoDePago", true);
  F(late, "LugarExpedicion", true);
  F(late, "NumCtaPago", false);
  F(v22, "TipoCambio", false);
  F(v22, "Moneda", false);
  F(late, "FolioFiscalOrig", false);
  F(late, "SerieFolioFiscalOrig", false);
  F(late, "FechaFolioFiscalOrig", false);
  F(late, "MontoFolioFiscalOrig", false);
}

void ReplaceWhileFound(std::string& s, std::string_view from, std::string_view to) {
  while (s.find(from) != std::string::npos) s = ReplaceAll(s, from, to);
}

bool StartsWithCI(std::string_view text, std::size_t at, std::string_view key) {
  if (at + key.size() > text.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i)
    if (UpperAsciiChar(text[at + i]) != UpperAsciiChar(key[i])) return false;
  return true;
}

// The five predefined references decoded in one pass, names in any case.
// Equal to replacing "&quot;", "&apos;", "&lt;", "&gt;" and last "&amp;" one
// after the other: none of the first four yields a "&", and what "&amp;"
// yields is not searched again, so a twice-escaped text keeps one level.
std::string DecodePredefined(const std::string& s) {
  if (s.find('&') == std::string::npos) return s;
  static constexpr std::pair<std::string_view, char> refs[] = {
      {"&quot;", '"'}, {"&apos;", '\''}, {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}};
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    bool replaced = false;
    if (s[i] == '&')
      for (const auto& [ref, ch] : refs)
        if (StartsWithCI(s, i, ref)) {
          out += ch;
          i += ref.size();
          replaced = true;
          break;
        }
    if (!replaced) out += s[i++];
  }
  return out;
}

}  // namespace

void SetCadenaOriginalLogHandler(std::function<void(std::string_view)> handler) {
  std::lock_guard lock(gLogMutex);
  gLogHandler = std::move(handler);
}

std::string CleanCadenaOriginal(std::string chain) {
  for (char& c : chain)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  if (chain.find("&#x") != std::string::npos)
    for (auto ref : {"&#x9;", "&#xA;", "&#xa;", "&#xD;", "&#xd;"}) chain = ReplaceAll(chain, ref, " ");
  ReplaceWhileFound(chain, " |", "|");
  ReplaceWhileFound(chain, "| ", "|");
  ReplaceWhileFound(chain, "  ", " ");
  return DecodePredefined(chain);
}

std::string GetCadenaOriginalCFDI22(const cfdv22_32_DataBinding::IXMLComprobante& Comprobante) {
  try {
    if (!Comprobante) throw std::invalid_argument("no receipt was loaded");
    const TXMLNode& root = *Comprobante;
    std::string chain = "|";
    const int version =
        root.HasAttribute("version") ? VersionNumber(Comprobante->version()) : 0;
    tRequiredCounts =
        version == 20000 || version == 22000 || version == 30000 || version == 32000;
    Header(chain, root, version);
    if (auto emisor = FirstChild(root, "Emisor")) {
      Fields(chain, *emisor, {{"rfc", true}, {"nombre", false}});
      if (auto d = FirstChild(*emisor, "DomicilioFiscal")) FiscalAddress(chain, *d);
      if (auto e = FirstChild(*emisor, "ExpedidoEn")) Address(chain, *e);
      ForEachChild(*emisor, "RegimenFiscal",
                   [&](const TXMLNode& r) { Fields(chain, r, {{"Regimen", true}}); });
    }
    if (auto receptor = FirstChild(root, "Receptor")) {
      Fields(chain, *receptor, {{"rfc", true}, {"nombre", false}});
      if (auto d = FirstChild(*receptor, "Domicilio"))
        Address(chain, *d);
      else if (tRequiredCounts && version < 30000)
        chain += '|';  // the 2.x stylesheets write the address even when absent: pais is required
    }
    if (auto conceptos = FirstChild(root, "Conceptos"))
      ForEachChild(*conceptos, "Concepto",
                   [&](const TXMLNode& c) { Concept(chain, c, version); });
    if (auto impuestos = FirstChild(root, "Impuestos")) {
      if (auto r = FirstChild(*impuestos, "Retenciones"))
        ForEachChild(*r, "Retencion", [&](const TXMLNode& x) {
          Fields(chain, x, {{"impuesto", true}, {"importe", true}});
        });
      Fields(chain, *impuestos, {{"totalImpuestosRetenidos", false}});
      if (auto t = FirstChild(*impuestos, "Traslados"))
        ForEachChild(*t, "Traslado", [&](const TXMLNode& x) {
          Fields(chain, x, {{"impuesto", true}, {"tasa", true}, {"importe", true}});
        });
      Fields(chain, *impuestos, {{"totalImpuestosTrasladados", false}});
    }
    if (auto complemento = FirstChild(root, "Complemento"))
      chain += CadenaOriginalComplementos(*complemento);
    AddOriginalStringField(chain, "|", false);
    return CleanCadenaOriginal(std::move(chain));
  } catch (const std::exception& e) {
    std::string text = std::string("**¡ERROR!** al generar la cadena ") + e.what();
    LogError(text);
    return text;
  }
}

}  // namespace kvr::cfdi
