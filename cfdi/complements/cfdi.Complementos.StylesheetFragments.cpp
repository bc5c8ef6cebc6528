/*
 * Builds the original-string fragments of several complements, mostly from tables. Each table row
 * names an element, the attributes to write in order ("?" marks an optional one) and the child
 * elements to go on with; a builder keeps its table in a function static and passes it with the
 * node to Apply. The donee builder first picks one of two tables by the version of the enclosing
 * receipt. The retail builder uses no table, because its fields are mostly element texts, and
 * walks the DOM by paths of local names instead. The order of names in a table is part of the
 * signed string, so it must not be rearranged.
 */
#include "cfdi/complements/cfdi.Complementos.StylesheetFragments.h"

#include <pugixml.hpp>

#include "cfdi/complements/cfdi.Complementos.ComplementFields.h"

namespace kvr::cfdi {
namespace {

// A complement's rules, made ready when first used.
struct Rules : TStylesheetRules {
  // The braced list's own storage ends with the declaration that uses it, so the rules are copied
  // into a vector for the base.
  Rules(std::initializer_list<TStylesheetRule> rules)
      : TStylesheetRules(std::vector<TStylesheetRule>(rules)) {}
};

std::string Apply(const kvr::xml::TXMLNode& node, const TStylesheetRules& rules) {
  std::string chain;
  ApplyStylesheetRules(chain, node, rules);
  return chain;
}

// Shared by both foreign trade tables. An address with only Calle "C", Estado "E", Pais "USA" and
// CodigoPostal "1" gives "|C|E|USA|1", as the six optional names add nothing. It is built during
// static initialization, so a builder that uses it must not be called from another file's static
// initializers.
const std::vector<std::string_view> kDomicilio{
    "Calle",       "?NumeroExterior", "?NumeroInterior", "?Colonia", "?Localidad",
    "?Referencia", "?Municipio",      "Estado",          "Pais",     "CodigoPostal"};

// The first and last names are required: goods with only NoIdentificacion "B" give "|B|", the
// closing "|" being the empty ValorDolares.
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

// Kept apart from the 1.0 table because more than the new fields differ: Receptor's NumRegIdTrib
// is optional here and required there, and Curp is gone from Receptor and Destinatario. The single
// Domicilio rule serves Emisor, Receptor and Destinatario.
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

// Both fields are required, so a missing Folio still leaves its "|" at the end.
std::string CadenaOriginalCFDIRegistroFiscal(const kvr::xml::TXMLNode& node) {
  static const Rules rules{{"CFDIRegistroFiscal", {"Version", "Folio"}, {}}};
  return Apply(node, rules);
}

// These attribute names start in lower case, unlike those of most tables here. XML names are
// case-sensitive, so a name in the wrong case would count as absent.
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
  // Zero stands for a complement outside any receipt, which is why the value is tested for truth
  // before it is compared.
  const int receipt = EnclosingReceiptVersion(node);
  // The receipt outranks the complement: a complement marked 1.1 inside a CFDI 3.0 takes rules10
  // and loses its legend, and one marked 1.0 inside a CFDI 3.2 takes rules11 and keeps it. Outside
  // a receipt a missing version attribute reads as empty text, so rules11 applies.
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

// The version is not among the fields, so the fragment opens with tipoOperacion: "T", account "1"
// and total "2" without a subTotal give "|T|1|2".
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

// Unlike in 1.0, the version is written and SubTotal is required, so its absence leaves an empty
// field. "TasaoCuota" has a lower-case "o" and must keep it, since the ecc12 spelling "TasaOCuota"
// is another attribute.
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

// The person rules look alike but differ: ApellidoPaterno and CURP are required in
// DatosUnEnajenante, where absence writes empty fields, and optional in the other three.
// DescInmueble has its own address list because it says NoExterior and NoInterior and requires
// Municipio, so kDomicilio does not fit.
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

// The elements at a path of local names below the node, in document
// order, each handed to `f` until it answers false; false when it did.
template <class F>
bool AtPath(const pugi::xml_node& from, const std::string_view* step, std::size_t steps, F& f) {
  // Depth first through every sibling that matches, so repeated parents are all entered. Prefixes
  // are ignored, and text and comment nodes are skipped.
  for (auto c = from.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element || kvr::xml::LocalNameOf(c.name()) != *step) continue;
    // At the last step the element goes to `f`; before it, the walk goes one level down. A false
    // answer passes up through all levels and ends the whole walk, not just the current parent.
    // The path must have at least one step.
    if (steps == 1 ? !f(c) : !AtPath(c, step + 1, steps - 1, f)) return false;
  }
  return true;
}

template <class F>
void AtPath(const pugi::xml_node& from, std::initializer_list<std::string_view> path, F f) {
  AtPath(from, path.begin(), path.size(), f);
}

}  // namespace

// Writes the fields in a fixed order, with one walk per path, whatever the order of the elements
// in the document.
std::string CadenaOriginalDetallista(const kvr::xml::TXMLNode& node) {
  pugi::xml_node root(node.DOMNode());
  std::string chain;
  Requerido(chain, node, "documentStructureVersion");
  // Writes the "|" even for empty text, so an element that is present but empty still takes up a
  // field.
  auto add = [&](const char* value) {
    chain += '|';
    chain += value;
  };
  auto all = [&](const pugi::xml_node& n) {
    add(n.child_value());
    return true;
  };
  // the stylesheet's value of a node set is its first node
  auto first = [&](const pugi::xml_node& n) {
    add(n.child_value());
    return false;
  };
  AtPath(root, {"orderIdentification", "referenceIdentification"}, all);
  // Stops at the first date even when several orderIdentification elements have one; without any
  // date no field is written.
  AtPath(root, {"orderIdentification", "ReferenceDate"}, first);
  // Required single values: the first node's text, an empty field when absent.
  for (auto path :
       {std::initializer_list<std::string_view>{"buyer", "gln"},
        std::initializer_list<std::string_view>{"seller", "gln"},
        std::initializer_list<std::string_view>{"seller", "alternatePartyIdentification"},
        std::initializer_list<std::string_view>{"totalAmount", "Amount"}}) {
    // Tells an absent element from an empty one, which has already written its field. Without the
    // check an absent element would shift the later fields: a complement with only its version
    // "AMC8.1" has to give "|AMC8.1||||".
    bool found = false;
    AtPath(root, path, [&](const pugi::xml_node& n) {
      found = true;
      return first(n);
    });
    if (!found) add("");
  }
  // Two separate walks, so types and amounts are not paired: allowances T1 with 5 and T2 with 7
  // give "|T1|T2|5|7".
  AtPath(root, {"TotalAllowanceCharge", "specialServicesType"}, all);
  AtPath(root, {"TotalAllowanceCharge", "Amount"}, all);
  return chain;
}

}  // namespace kvr::cfdi
