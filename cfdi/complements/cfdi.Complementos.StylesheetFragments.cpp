#include "cfdi/complements/cfdi.Complementos.StylesheetFragments.h"

#include <pugixml.hpp>

#include "cfdi/complements/cfdi.Complementos.ComplementFields.h"

namespace kvr::cfdi {
namespace {

using Rules = std::vector<TStylesheetRule>;

std::string Apply(const kvr::xml::TXMLNode& node, const Rules& rules) {
  std::string chain;
  ApplyStylesheetRules(chain, node, rules);
  return chain;
}

const std::vector<std::string_view> kDomicilio{
    "Calle",       "?NumeroExterior", "?NumeroInterior", "?Colonia", "?Localidad",
    "?Referencia", "?Municipio",      "Estado",          "Pais",     "CodigoPostal"};

const std::vector<std::string_view> kMercancia{"NoIdentificacion",     "?FraccionArancelaria",
                                               "?CantidadAduana",      "?UnidadAduana",
                                               "?ValorUnitarioAduana", "ValorDolares"};

}  // namespace

std::string CadenaOriginalCCE10(const kvr::xml::TXMLNode& node) {
  static const Rules rules{
      {"ComercioExterior",
       {"Version", "TipoOperacion", "?ClaveDePedimento", "?CertificadoOrigen",
        "?NumCertificadoOrigen", "?NumeroExportadorConfiable", "?Incoterm", "?Subdivision",
        "?Observaciones", "?TipoCambioUSD", "?TotalUSD"},
       {"Emisor", "Receptor", "Destinatario", "Mercancias"}},
      {"Emisor", {"?Curp"}, {}},
      {"Receptor", {"?Curp", "NumRegIdTrib"}, {}},
      {"Destinatario", {"?NumRegIdTrib", "?Rfc", "?Curp", "?Nombre"}, {"Domicilio"}},
      {"Domicilio", kDomicilio, {}},
      {"Mercancias", {}, {"Mercancia"}},
      {"Mercancia", kMercancia, {"DescripcionesEspecificas"}},
      {"DescripcionesEspecificas", {"Marca", "?Modelo", "?SubModelo", "?NumeroSerie"}, {}},
  };
  return Apply(node, rules);
}

std::string CadenaOriginalCCE11(const kvr::xml::TXMLNode& node) {
  static const Rules rules{
      {"ComercioExterior",
       {"Version", "?MotivoTraslado", "TipoOperacion", "?ClaveDePedimento", "?CertificadoOrigen",
        "?NumCertificadoOrigen", "?NumeroExportadorConfiable", "?Incoterm", "?Subdivision",
        "?Observaciones", "?TipoCambioUSD", "?TotalUSD"},
       {"Emisor", "Propietario", "Receptor", "Destinatario", "Mercancias"}},
      {"Emisor", {"?Curp"}, {"Domicilio"}},
      {"Propietario", {"NumRegIdTrib", "ResidenciaFiscal"}, {}},
      {"Receptor", {"?NumRegIdTrib"}, {"Domicilio"}},
      {"Destinatario", {"?NumRegIdTrib", "?Nombre"}, {"Domicilio"}},
      {"Domicilio", kDomicilio, {}},
      {"Mercancias", {}, {"Mercancia"}},
      {"Mercancia", kMercancia, {"DescripcionesEspecificas"}},
      {"DescripcionesEspecificas", {"Marca", "?Modelo", "?SubModelo", "?NumeroSerie"}, {}},
  };
  return Apply(node, rules);
}

std::string CadenaOriginalCFDIRegistroFiscal(const kvr::xml::TXMLNode& node) {
  static const Rules rules{{"CFDIRegistroFiscal", {"Version", "Folio"}, {}}};
  return Apply(node, rules);
}

std::string CadenaOriginalValesDeDespensa(const kvr::xml::TXMLNode& node) {
  static const Rules rules{
      {"ValesDeDespensa",
       {"version", "tipoOperacion", "?registroPatronal", "numeroDeCuenta", "total"},
       {"Conceptos"}},
      {"Conceptos", {}, {"Concepto"}},
      {"Concepto",
       {"identificador", "fecha", "rfc", "curp", "nombre", "?numSeguridadSocial", "importe"},
       {}},
  };
  return Apply(node, rules);
}

std::string CadenaOriginalDonatarias(const kvr::xml::TXMLNode& node) {
  static const Rules rules11{
      {"Donatarias", {"version", "noAutorizacion", "fechaAutorizacion", "leyenda"}, {}}};
  // CFD 2.0 and CFDI 3.0 take the donee stylesheet 1.0, which leaves the
  // legend out although its schema requires one; the seals of those receipts
  // sign the string without it. Outside a receipt the complement's own
  // version tells.
  static const Rules rules10{
      {"Donatarias", {"version", "noAutorizacion", "fechaAutorizacion"}, {}}};
  const int receipt = EnclosingReceiptVersion(node);
  const bool v10 = receipt ? receipt == 20000 || receipt == 30000
                           : pugi::xml_node(node.DOMNode()).attribute("version").value() ==
                                 std::string_view("1.0");
  return Apply(node, v10 ? rules10 : rules11);
}

std::string CadenaOriginalAerolineas(const kvr::xml::TXMLNode& node) {
  static const Rules rules{
      {"Aerolineas", {"Version", "TUA"}, {"OtrosCargos"}},
      {"OtrosCargos", {"TotalCargos"}, {"Cargo"}},
      {"Cargo", {"CodigoCargo", "Importe"}, {}},
  };
  return Apply(node, rules);
}

std::string CadenaOriginalEcc10(const kvr::xml::TXMLNode& node) {
  static const Rules rules{
      {"EstadoDeCuentaCombustible",
       {"tipoOperacion", "numeroDeCuenta", "?subTotal", "total"},
       {"Conceptos"}},
      {"Conceptos", {}, {"ConceptoEstadoDeCuentaCombustible"}},
      {"ConceptoEstadoDeCuentaCombustible",
       {"identificador", "fecha", "rfc", "claveEstacion", "cantidad", "nombreCombustible",
        "folioOperacion", "valorUnitario", "importe"},
       {"Traslados"}},
      {"Traslados", {}, {"Traslado"}},
      {"Traslado", {"impuesto", "tasa", "importe"}, {}},
  };
  return Apply(node, rules);
}

std::string CadenaOriginalEcc11(const kvr::xml::TXMLNode& node) {
  static const Rules rules{
      {"EstadoDeCuentaCombustible",
       {"Version", "TipoOperacion", "NumeroDeCuenta", "SubTotal", "Total"},
       {"Conceptos"}},
      {"Conceptos", {}, {"ConceptoEstadoDeCuentaCombustible"}},
      {"ConceptoEstadoDeCuentaCombustible",
       {"Identificador", "Fecha", "Rfc", "ClaveEstacion", "?TAR", "Cantidad", "NoIdentificacion",
        "?Unidad", "NombreCombustible", "FolioOperacion", "ValorUnitario", "Importe"},
       {"Traslados"}},
      {"Traslados", {}, {"Traslado"}},
      {"Traslado", {"Impuesto", "TasaoCuota", "Importe"}, {}},
  };
  return Apply(node, rules);
}

std::string CadenaOriginalNotariosPublicos(const kvr::xml::TXMLNode& node) {
  static const Rules rules{
      {"NotariosPublicos",
       {"Version"},
       {"DescInmuebles", "DatosOperacion", "DatosNotario", "DatosEnajenante", "DatosAdquiriente"}},
      {"DescInmuebles", {}, {"DescInmueble"}},
      {"DescInmueble",
       {"TipoInmueble", "Calle", "?NoExterior", "?NoInterior", "?Colonia", "?Localidad",
        "?Referencia", "Municipio", "Estado", "Pais", "CodigoPostal"},
       {}},
      {"DatosOperacion",
       {"NumInstrumentoNotarial", "FechaInstNotarial", "MontoOperacion", "Subtotal", "IVA"},
       {}},
      {"DatosNotario", {"CURP", "NumNotaria", "EntidadFederativa", "?Adscripcion"}, {}},
      {"DatosEnajenante", {"CoproSocConyugalE"}, {"DatosUnEnajenante", "DatosEnajenantesCopSC"}},
      {"DatosUnEnajenante", {"Nombre", "ApellidoPaterno", "?ApellidoMaterno", "RFC", "CURP"}, {}},
      {"DatosEnajenantesCopSC", {}, {"DatosEnajenanteCopSC"}},
      {"DatosEnajenanteCopSC",
       {"Nombre", "?ApellidoPaterno", "?ApellidoMaterno", "RFC", "?CURP", "Porcentaje"},
       {}},
      {"DatosAdquiriente", {"CoproSocConyugalE"}, {"DatosUnAdquiriente", "DatosAdquirientesCopSC"}},
      {"DatosUnAdquiriente",
       {"Nombre", "?ApellidoPaterno", "?ApellidoMaterno", "RFC", "?CURP"},
       {}},
      {"DatosAdquirientesCopSC", {}, {"DatosAdquirienteCopSC"}},
      {"DatosAdquirienteCopSC",
       {"Nombre", "?ApellidoPaterno", "?ApellidoMaterno", "RFC", "?CURP", "Porcentaje"},
       {}},
  };
  return Apply(node, rules);
}

namespace {

// Elements at a path of local names below the node, in document order.
std::vector<pugi::xml_node> AtPath(pugi::xml_node from,
                                   std::initializer_list<std::string_view> path) {
  std::vector<pugi::xml_node> level{from};
  for (auto step : path) {
    std::vector<pugi::xml_node> next;
    for (auto n : level)
      for (auto c : n.children()) {
        if (c.type() != pugi::node_element) continue;
        if (kvr::xml::LocalNameOf(c.name()) == step) next.push_back(c);
      }
    level = std::move(next);
  }
  return level;
}

}  // namespace

std::string CadenaOriginalDetallista(const kvr::xml::TXMLNode& node) {
  pugi::xml_node root(node.DOMNode());
  std::string chain;
  Requerido(chain, node, "documentStructureVersion");
  auto add = [&](const char* value) {
    chain += '|';
    chain += value;
  };
  for (auto n : AtPath(root, {"orderIdentification", "referenceIdentification"}))
    add(n.child_value());
  for (auto n : AtPath(root, {"orderIdentification", "ReferenceDate"})) {
    add(n.child_value());
    break;  // the stylesheet's value of a node set is its first node
  }
  // Required single values: the first node's text, an empty field when absent.
  for (auto path :
       {std::initializer_list<std::string_view>{"buyer", "gln"},
        std::initializer_list<std::string_view>{"seller", "gln"},
        std::initializer_list<std::string_view>{"seller", "alternatePartyIdentification"},
        std::initializer_list<std::string_view>{"totalAmount", "Amount"}}) {
    auto found = AtPath(root, path);
    add(found.empty() ? "" : found.front().child_value());
  }
  for (auto n : AtPath(root, {"TotalAllowanceCharge", "specialServicesType"})) add(n.child_value());
  for (auto n : AtPath(root, {"TotalAllowanceCharge", "Amount"})) add(n.child_value());
  return chain;
}

}  // namespace kvr::cfdi
