#include "cfdi/complements/cfdi.Sellado.CadenaOriginalCFDI22.h"

#include "core/foundation/KVR.TextEncoding.h"

#include <cstring>
#include <exception>
#include <iostream>
#include <mutex>
#include <optional>
#include <pugixml.hpp>
#include <stdexcept>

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

// One field of an element. The attribute is the first whose name matches in
// any ASCII case, as a search of the start tag for ` name="` finds it; its
// value goes in as the element's XML text writes it (escaped), which the
// clean-up decodes. A required attribute that is absent is an empty field and
// an optional one adds nothing, as the stylesheets write them.
void Field(std::string& chain, const TAttributeTable& attributes, std::string_view name,
           bool required) {
  if (const char* found = attributes.FindAnyCase(name)) {
    // The field rule, without a copy of the value: the two marker texts
    // read the same escaped or not.
    const std::string_view value = found;
    if (value == kNotFound) return;
    chain += '|';
    if (value != "@pipe@") kvr::AppendXmlEscaped(chain, value, kvr::TXmlMode::Attribute);
    return;
  }
  if (required && tRequiredCounts) chain += '|';
}

struct FieldSpec {
  std::string_view name;
  bool required;
};

// The element's attributes are read once for all its fields.
void Fields(std::string& chain, pugi::xml_node node, std::initializer_list<FieldSpec> specs) {
  const TAttributeTable attributes(node);
  for (const auto& s : specs) Field(chain, attributes, s.name, s.required);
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

template <class F>
void ForEachDescendant(pugi::xml_node parent, std::string_view qualifiedOrLocal, bool byLocal,
                       F f) {
  ForEachChild(parent, "", [&](pugi::xml_node c) {
    if ((byLocal ? kvr::xml::LocalNameOf(c.name()) : std::string_view(c.name())) == qualifiedOrLocal) f(c);
    ForEachDescendant(c, qualifiedOrLocal, byLocal, f);
  });
}

void FiscalAddress(std::string& chain, pugi::xml_node n) {
  Fields(chain, n,
         {{"calle", true},
          {"noExterior", false},
          {"noInterior", false},
          {"colonia", false},
          {"localidad", false},
          {"referencia", false},
          {"municipio", true},
          {"estado", true},
          {"pais", true},
          {"codigoPostal", true}});
}

void Address(std::string& chain, pugi::xml_node n) {
  Fields(chain, n,
         {{"calle", false},
          {"noExterior", false},
          {"noInterior", false},
          {"colonia", false},
          {"localidad", false},
          {"referencia", false},
          {"municipio", false},
          {"estado", false},
          {"pais", true},
          {"codigoPostal", false}});
}

void Customs(std::string& chain, pugi::xml_node n) {
  Fields(chain, n, {{"numero", true}, {"fecha", true}, {"aduana", false}});
}

// Concept complements that the receipt's stylesheet carries; others add nothing.
void ConceptComplement(std::string& chain, pugi::xml_node c, int version) {
  const std::string_view name = c.name();
  if (name == "iedu:instEducativas") {
    Fields(chain, c,
           {{"version", true},
            {"nombreAlumno", true},
            {"CURP", true},
            {"nivelEducativo", true},
            {"autRVOE", true},
            {"rfcPago", false}});
  } else if (name == "ventavehiculos:VentaVehiculos") {
    // 2.x receipts take version 1.0 of the complement, which has no Niv.
    if (version >= 30000)
      Fields(chain, c, {{"version", true}, {"ClaveVehicular", true}, {"Niv", true}});
    else
      Fields(chain, c, {{"version", true}, {"ClaveVehicular", true}});
    ForEachDescendant(c, "ventavehiculos:InformacionAduanera", false,
                      [&](pugi::xml_node a) { Customs(chain, a); });
  } else if (name == "terceros:PorCuentadeTerceros") {
    Fields(chain, c, {{"version", true}, {"rfc", true}, {"nombre", false}});
    ForEachDescendant(c, "terceros:InformacionFiscalTercero", false,
                      [&](pugi::xml_node a) { FiscalAddress(chain, a); });
    ForEachDescendant(c, "terceros:InformacionAduanera", false,
                      [&](pugi::xml_node a) { Customs(chain, a); });
    ForEachChild(c, "", [&](pugi::xml_node a) {
      if (std::string_view(a.name()) == "terceros:CuentaPredial")
        Fields(chain, a, {{"numero", true}});
    });
    ForEachDescendant(c, "terceros:Retenciones", false, [&](pugi::xml_node r) {
      ForEachChild(r, "", [&](pugi::xml_node x) {
        if (std::string_view(x.name()) == "terceros:Retencion")
          Fields(chain, x, {{"impuesto", true}, {"importe", true}});
      });
    });
    ForEachDescendant(c, "terceros:Traslados", false, [&](pugi::xml_node t) {
      ForEachChild(t, "", [&](pugi::xml_node x) {
        if (std::string_view(x.name()) == "terceros:Traslado")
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

void Concept(std::string& chain, pugi::xml_node item, int version) {
  Fields(chain, item,
         {{"cantidad", true},
          {"unidad", true},
          {"noIdentificacion", false},
          {"descripcion", true},
          {"valorUnitario", true},
          {"importe", true}});
  // Customs entries at any depth (those of the parts too) in document order,
  // then the property account, then the concept complements. Those of the
  // concept complements carry their own prefix and are theirs.
  const std::string_view prefix = PrefixOf(item.name());
  ForEachDescendant(item, "InformacionAduanera", true, [&](pugi::xml_node a) {
    if (PrefixOf(a.name()) == prefix) Customs(chain, a);
  });
  if (auto cp = FirstChild(item, "CuentaPredial")) Fields(chain, cp, {{"numero", true}});
  if (auto cc = FirstChild(item, "ComplementoConcepto"))
    ForEachChild(cc, "", [&](pugi::xml_node c) { ConceptComplement(chain, c, version); });
}

void Header(std::string& chain, pugi::xml_node root, int v) {
  const bool v20 = v == 20000, v22 = v == 22000, v30 = v == 30000, v32 = v == 32000;
  const bool cfd = v20 || v22, cfdi = v30 || v32, late = v22 || v32;
  const TAttributeTable attributes(root);
  auto F = [&](bool when, std::string_view name, bool required) {
    if (when) Field(chain, attributes, name, required);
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
    const int version = root.attribute("version") ? ReceiptVersionNumber(Comprobante->version()) : 0;
    tRequiredCounts = version == 20000 || version == 22000 || version == 30000 || version == 32000;
    Header(chain, root, version);
    if (auto emisor = FirstChild(root, "Emisor")) {
      Fields(chain, emisor, {{"rfc", true}, {"nombre", false}});
      if (auto d = FirstChild(emisor, "DomicilioFiscal")) FiscalAddress(chain, d);
      if (auto e = FirstChild(emisor, "ExpedidoEn")) Address(chain, e);
      ForEachChild(emisor, "RegimenFiscal", [&](pugi::xml_node r) {
        Fields(chain, r, {{"Regimen", true}});
      });
    }
    if (auto receptor = FirstChild(root, "Receptor")) {
      Fields(chain, receptor, {{"rfc", true}, {"nombre", false}});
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
          Fields(chain, x, {{"impuesto", true}, {"importe", true}});
        });
      Fields(chain, impuestos, {{"totalImpuestosRetenidos", false}});
      if (auto t = FirstChild(impuestos, "Traslados"))
        ForEachChild(t, "Traslado", [&](pugi::xml_node x) {
          Fields(chain, x, {{"impuesto", true}, {"tasa", true}, {"importe", true}});
        });
      Fields(chain, impuestos, {{"totalImpuestosTrasladados", false}});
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
