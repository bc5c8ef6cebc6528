#include "cfdi/complements/cfdi.Sellado.CadenaOriginalCFDI22.h"

#include "core/foundation/KVR.TextEncoding.h"

#include <array>
#include <cstring>
#include <exception>
#include <iostream>
#include <mutex>
#include <optional>
#include <pugixml.hpp>
#include <stdexcept>
#include <vector>

#include "cfdi/complements/cfdi.Complementos.ComplementFields.h"
#include "cfdi/complements/cfdi.Complementos.Main.h"
#include "cfdi/complements/cfdi.Sellado.CadenaOriginalTFD.h"
#include "cfdi/model/cfdi.Sellado.Helpers.h"
#include "cfdi/model/cfdi.XmlText.h"

namespace kvr::cfdi {
namespace {

using kvr::xml::TXMLNode;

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

// Set while a receipt of a version that has a stylesheet (2.0, 2.2, 3.0,
// 3.2) is built: only then does an absent required attribute count.
thread_local bool tRequiredCounts = false;


std::string_view PrefixOf(std::string_view name) {
  auto colon = name.find(':');
  return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
}

struct FieldSpec {
  std::string_view name;
  bool required;
};

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The fields of one element's rule, made ready once: each attribute name
// of the element is looked up by its length and folded first and last
// letters, so the element's attributes are walked once and each compared
// with only the fields it may be. A field takes the first attribute whose
// name matches in any ASCII case, as a search of the start tag for
// ` name="` finds it; its value goes in escaped (see AppendAttributeValue). A
// required attribute that is absent is an empty field and an optional one
// adds nothing, as the stylesheets write them.
class TFieldPlan {
 public:
  TFieldPlan(std::initializer_list<FieldSpec> specs) : TFieldPlan(std::vector<FieldSpec>(specs)) {}
  explicit TFieldPlan(std::vector<FieldSpec> specs) : FSpecs(std::move(specs)) {
    FHead.fill(-1);
    FNext.assign(FSpecs.size(), -1);
    for (std::size_t i = FSpecs.size(); i-- > 0;) {
      const std::size_t slot = Slot(FSpecs[i].name);
      FNext[i] = FHead[slot];
      FHead[slot] = static_cast<int>(i);
    }
  }

  void Write(std::string& chain, pugi::xml_node node, bool requiredCounts) const {
    constexpr std::size_t kMost = 32;
    const char* found[kMost] = {};
    std::vector<const char*> more;
    const char** values = found;
    if (FSpecs.size() > kMost) {
      more.assign(FSpecs.size(), nullptr);
      values = more.data();
    }
    std::size_t left = FSpecs.size();
    for (auto a = node.first_attribute(); a && left; a = a.next_attribute()) {
      const char* an = a.name();
      const std::size_t length = std::strlen(an);
      if (length == 0) continue;
      for (int i = FHead[Slot(an, length)]; i >= 0; i = FNext[static_cast<std::size_t>(i)]) {
        const auto k = static_cast<std::size_t>(i);
        if (values[k] || FSpecs[k].name.size() != length) continue;
        const std::string_view name = FSpecs[k].name;
        std::size_t c = 0;
        while (c < length && Fold(an[c]) == Fold(name[c])) ++c;
        if (c == length) {
          values[k] = a.value();
          --left;
        }
      }
    }
    for (std::size_t k = 0; k < FSpecs.size(); ++k) {
      if (const char* value = values[k]) {
        // The field rule, without a copy of the value: the two marker
        // texts read the same escaped or not.
        const std::string_view v = value;
        if (v == kNotFound) continue;
        chain += '|';
        if (v != "@pipe@") AppendAttributeValue(chain, value);
      } else if (FSpecs[k].required && requiredCounts) {
        chain += '|';
      }
    }
  }

 private:
  static constexpr std::size_t kSlots = 64;
  static std::size_t Slot(std::string_view name) { return Slot(name.data(), name.size()); }
  static std::size_t Slot(const char* name, std::size_t length) {
    return (length * 7 + static_cast<unsigned char>(Fold(name[0])) * 3 +
            static_cast<unsigned char>(Fold(name[length - 1]))) %
           kSlots;
  }
  std::vector<FieldSpec> FSpecs;
  std::array<int, kSlots> FHead;
  std::vector<int> FNext;
};

// The plan's fields of the element (an absent required one counts only on
// a receipt of a version that has a stylesheet).
void Fields(std::string& chain, pugi::xml_node node, const TFieldPlan& plan) {
  plan.Write(chain, node, tRequiredCounts);
}

// Children are walked on the DOM itself, without the binding's creation of
// absent nodes, so the caller's document stays as it is.
pugi::xml_node FirstChild(pugi::xml_node parent, std::string_view localName) {
  for (auto c : parent.children())
    if (c.type() == pugi::node_element && kvr::xml::LocalNameOf(c.name()) == localName) return c;
  return {};
}

template <class F>
void ForEachChild(pugi::xml_node parent, std::string_view localName, F f) {
  for (auto c : parent.children())
    if (c.type() == pugi::node_element && (localName.empty() || kvr::xml::LocalNameOf(c.name()) == localName))
      f(c);
}

// Every element below the parent, in document order.
template <class F>
void ForEachElementBelow(pugi::xml_node parent, const F& f) {
  for (auto c = parent.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) {
      f(c);
      ForEachElementBelow(c, f);
    }
}

template <class F>
void ForEachDescendant(pugi::xml_node parent, std::string_view qualifiedOrLocal, bool byLocal,
                       F f) {
  ForEachChild(parent, "", [&](pugi::xml_node c) {
    if ((byLocal ? kvr::xml::LocalNameOf(c.name()) : std::string_view(c.name())) == qualifiedOrLocal) f(c);
    ForEachDescendant(c, qualifiedOrLocal, byLocal, f);
  });
}

void FiscalAddress(std::string& chain, pugi::xml_node n) {
  {
  static const TFieldPlan plan{{"calle", true}, {"noExterior", false}, {"noInterior", false}, {"colonia", false}, {"localidad", false}, {"referencia", false}, {"municipio", true}, {"estado", true}, {"pais", true}, {"codigoPostal", true}};
  Fields(chain, n, plan);
}
}

void Address(std::string& chain, pugi::xml_node n) {
  {
  static const TFieldPlan plan{{"calle", false}, {"noExterior", false}, {"noInterior", false}, {"colonia", false}, {"localidad", false}, {"referencia", false}, {"municipio", false}, {"estado", false}, {"pais", true}, {"codigoPostal", false}};
  Fields(chain, n, plan);
}
}

void Customs(std::string& chain, pugi::xml_node n) {
  {
  static const TFieldPlan plan{{"numero", true}, {"fecha", true}, {"aduana", false}};
  Fields(chain, n, plan);
}
}

// Concept complements that the receipt's stylesheet carries; others add nothing.
void ConceptComplement(std::string& chain, pugi::xml_node c, int version) {
  const std::string_view name = c.name();
  if (name == "iedu:instEducativas") {
    {
  static const TFieldPlan plan{{"version", true}, {"nombreAlumno", true}, {"CURP", true}, {"nivelEducativo", true}, {"autRVOE", true}, {"rfcPago", false}};
  Fields(chain, c, plan);
}
  } else if (name == "ventavehiculos:VentaVehiculos") {
    // 2.x receipts take version 1.0 of the complement, which has no Niv.
    if (version >= 30000)
      {
  static const TFieldPlan plan{{"version", true}, {"ClaveVehicular", true}, {"Niv", true}};
  Fields(chain, c, plan);
}
    else
      {
  static const TFieldPlan plan{{"version", true}, {"ClaveVehicular", true}};
  Fields(chain, c, plan);
}
    ForEachDescendant(c, "ventavehiculos:InformacionAduanera", false,
                      [&](pugi::xml_node a) { Customs(chain, a); });
  } else if (name == "terceros:PorCuentadeTerceros") {
    {
  static const TFieldPlan plan{{"version", true}, {"rfc", true}, {"nombre", false}};
  Fields(chain, c, plan);
}
    // The fiscal data, customs entries, withholdings and transfers at any
    // depth, each kind in document order, found in one walk of the element.
    std::vector<pugi::xml_node> fiscal, customs, withheld, transferred;
    ForEachElementBelow(c, [&](pugi::xml_node a) {
      const std::string_view n = a.name();
      if (n == "terceros:InformacionFiscalTercero")
        fiscal.push_back(a);
      else if (n == "terceros:InformacionAduanera")
        customs.push_back(a);
      else if (n == "terceros:Retenciones")
        withheld.push_back(a);
      else if (n == "terceros:Traslados")
        transferred.push_back(a);
    });
    for (auto a : fiscal) FiscalAddress(chain, a);
    for (auto a : customs) Customs(chain, a);
    ForEachChild(c, "", [&](pugi::xml_node a) {
      if (std::string_view(a.name()) == "terceros:CuentaPredial")
        {
  static const TFieldPlan plan{{"numero", true}};
  Fields(chain, a, plan);
}
    });
    for (auto r : withheld)
      ForEachChild(r, "", [&](pugi::xml_node x) {
        if (std::string_view(x.name()) == "terceros:Retencion")
          {
  static const TFieldPlan plan{{"impuesto", true}, {"importe", true}};
  Fields(chain, x, plan);
}
      });
    for (auto t : transferred)
      ForEachChild(t, "", [&](pugi::xml_node x) {
        if (std::string_view(x.name()) == "terceros:Traslado")
          {
  static const TFieldPlan plan{{"impuesto", true}, {"tasa", true}, {"importe", true}};
  Fields(chain, x, plan);
}
      });
  } else if (name == "aieps:acreditamientoIEPS") {
    if (version >= 30000) {
      {
  static const TFieldPlan plan{{"Version", true}, {"TAR", true}};
  Fields(chain, c, plan);
}
    } else {
      // Not in the 2.2 stylesheet; kept as the printout has always shown it.
      {
  static const TFieldPlan plan{{"Version", false}, {"TAR", false}};
  Fields(chain, c, plan);
}
    }
  }
}

void Concept(std::string& chain, pugi::xml_node item, int version) {
  {
  static const TFieldPlan plan{{"cantidad", true}, {"unidad", true}, {"noIdentificacion", false}, {"descripcion", true}, {"valorUnitario", true}, {"importe", true}};
  Fields(chain, item, plan);
}
  // Customs entries at any depth (those of the parts too) in document order,
  // then the property account, then the concept complements. Those of the
  // concept complements carry their own prefix and are theirs.
  const std::string_view prefix = PrefixOf(item.name());
  ForEachDescendant(item, "InformacionAduanera", true, [&](pugi::xml_node a) {
    if (PrefixOf(a.name()) == prefix) Customs(chain, a);
  });
  if (auto cp = FirstChild(item, "CuentaPredial")) {
  static const TFieldPlan plan{{"numero", true}};
  Fields(chain, cp, plan);
}
  if (auto cc = FirstChild(item, "ComplementoConcepto"))
    ForEachChild(cc, "", [&](pugi::xml_node c) { ConceptComplement(chain, c, version); });
}

// The receipt's own fields as the stylesheet of its version lists them
// (2.0, 2.2, 3.0 and 3.2; any other version, the fields all of them have).
TFieldPlan HeaderPlanOf(int v) {
  const bool v20 = v == 20000, v22 = v == 22000, v30 = v == 30000, v32 = v == 32000;
  const bool cfd = v20 || v22, cfdi = v30 || v32, late = v22 || v32;
  std::vector<FieldSpec> specs;
  auto F = [&](bool when, std::string_view name, bool required) {
    if (when) specs.push_back({name, required});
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
  return TFieldPlan(specs);
}

void Header(std::string& chain, pugi::xml_node root, int v) {
  static const TFieldPlan v20 = HeaderPlanOf(20000), v22 = HeaderPlanOf(22000),
                          v30 = HeaderPlanOf(30000), v32 = HeaderPlanOf(32000),
                          other = HeaderPlanOf(0);
  const TFieldPlan& plan = v == 20000   ? v20
                           : v == 22000 ? v22
                           : v == 30000 ? v30
                           : v == 32000 ? v32
                                        : other;
  Fields(chain, root, plan);
}

}  // namespace

void SetCadenaOriginalLogHandler(std::function<void(std::string_view)> handler) {
  std::lock_guard lock(gLogMutex);
  gLogHandler = std::move(handler);
}

std::string CleanCadenaOriginal(std::string chain) {
  return CleanOriginalString(std::move(chain), true);
}

std::string GetCadenaOriginalCFDI22(const cfdv22_32_DataBinding::IXMLComprobante& Comprobante) {
  try {
    if (!Comprobante) throw std::invalid_argument("no receipt was loaded");
    const pugi::xml_node root(Comprobante->DOMNode());
    std::string chain = "|";
    chain.reserve(2048);
    const int version = root.attribute("version") ? ReceiptVersionNumber(Comprobante->version()) : 0;
    tRequiredCounts = version == 20000 || version == 22000 || version == 30000 || version == 32000;
    Header(chain, root, version);
    if (auto emisor = FirstChild(root, "Emisor")) {
      {
  static const TFieldPlan plan{{"rfc", true}, {"nombre", false}};
  Fields(chain, emisor, plan);
}
      if (auto d = FirstChild(emisor, "DomicilioFiscal")) FiscalAddress(chain, d);
      if (auto e = FirstChild(emisor, "ExpedidoEn")) Address(chain, e);
      ForEachChild(emisor, "RegimenFiscal", [&](pugi::xml_node r) {
        {
  static const TFieldPlan plan{{"Regimen", true}};
  Fields(chain, r, plan);
}
      });
    }
    if (auto receptor = FirstChild(root, "Receptor")) {
      {
  static const TFieldPlan plan{{"rfc", true}, {"nombre", false}};
  Fields(chain, receptor, plan);
}
      if (auto d = FirstChild(receptor, "Domicilio"))
        Address(chain, d);
      else if (tRequiredCounts && version < 30000)
        chain += '|';  // the 2.x stylesheets write the address even when absent: pais is required
    }
    if (auto conceptos = FirstChild(root, "Conceptos"))
      ForEachChild(conceptos, "Concepto", [&](pugi::xml_node c) { Concept(chain, c, version); });
    if (auto impuestos = FirstChild(root, "Impuestos")) {
      if (auto r = FirstChild(impuestos, "Retenciones"))
        ForEachChild(r, "Retencion", [&](pugi::xml_node x) {
          {
  static const TFieldPlan plan{{"impuesto", true}, {"importe", true}};
  Fields(chain, x, plan);
}
        });
      {
  static const TFieldPlan plan{{"totalImpuestosRetenidos", false}};
  Fields(chain, impuestos, plan);
}
      if (auto t = FirstChild(impuestos, "Traslados"))
        ForEachChild(t, "Traslado", [&](pugi::xml_node x) {
          {
  static const TFieldPlan plan{{"impuesto", true}, {"tasa", true}, {"importe", true}};
  Fields(chain, x, plan);
}
        });
      {
  static const TFieldPlan plan{{"totalImpuestosTrasladados", false}};
  Fields(chain, impuestos, plan);
}
    }
    if (auto complemento = FirstChild(root, "Complemento")) {
      const TXMLNode node(Comprobante->OwnerDocument(), complemento.internal_object());
      chain += CadenaOriginalComplementos(node);
    }
    AddOriginalStringField(chain, "|", false);
    return CleanCadenaOriginal(std::move(chain));
  } catch (const std::exception& e) {
    std::string text = std::string("**¡ERROR!** al generar la cadena ") + e.what();
    LogError(text);
    return text;
  }
}

}  // namespace kvr::cfdi
