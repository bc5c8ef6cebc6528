#include "cfdi/complements/cfdi.Complementos.Main.h"

#include "cfdi/complements/cfdi.Complementos.Nomina11.h"
#include "cfdi/complements/cfdi.Complementos.Nomina12.h"
#include "cfdi/complements/cfdi.Complementos.Pagos.h"
#include "cfdi/complements/cfdi.Complementos.StylesheetFragments.h"
#include "cfdi/complements/cfdi.Complementos.TextFragments.h"
#include "cfdi/complements/cfdi.Complementos.ecc12.h"
#include "cfdi/model/cfdi.XmlText.h"

namespace kvr::cfdi {
namespace {

bool Has(const std::string& text, std::string_view marker) {
  return text.find(marker) != std::string::npos;
}

// The statement's version as written on its start tag under the prefix
// "ecc11:" (1.0 statements written "ecc:" are found there too) or "ecc12:".
std::string FuelStatementVersion(const std::string& xml) {
  std::string tag =
      XmlBetween("<ecc11:EstadoDeCuentaCombustible", ">", ReplaceAll(xml, "ecc:", "ecc11:"));
  std::string version = XmlAttr("Version", tag);
  if (version.empty()) {
    tag = XmlBetween("<ecc12:EstadoDeCuentaCombustible", ">", ReplaceAll(xml, "ecc:", "ecc12:"));
    version = XmlAttr("Version", tag);
  }
  return version;
}

}  // namespace

// Complements without a builder here contribute nothing, like the stamp.
std::string CadenaOriginalComplementos(const kvr::xml::TXMLNode& Complemento) {
  std::string result;
  auto children = Complemento.ChildNodes();
  const int count = children.Count();
  for (int i = 0; i < count; ++i) {
    auto child = children[i];
    if (child->NodeType() != kvr::xml::TXMLNodeType::Element) continue;
    const std::string name = child->NodeName();
    if (Has(name, "Divisas")) result += CadenaOriginalDivisas(*child);
    if (Has(name, "detallista")) result += CadenaOriginalDetallista(*child);
    if (Has(name, "INE")) result += CadenaOriginalINE11(*child);
    if (Has(name, "Nomina")) {
      const std::string xml = child->XML();
      if (Has(xml, "Version=\"1.2\""))
        result += CadenaOriginalNomina12(*child);
      else if (Has(xml, "Version=\"1.1\""))
        result += CadenaOriginalNomina11(*child);
    }
    if (Has(name, "ImpuestosLocales")) result += CadenaOriginalImpuestosLocales(*child);
    if (Has(name, "Donatarias")) result += CadenaOriginalDonatarias(*child);
    if (Has(name, "LeyendasFiscales")) result += CadenaOriginalLeyendasFiscales(*child);
    if (Has(name, "Aerolineas")) result += CadenaOriginalAerolineas(*child);
    if (Has(name, "ComercioExterior")) {
      const std::string xml = child->XML();
      if (Has(xml, "Version=\"1.0\""))
        result += CadenaOriginalCCE10(*child);
      else if (Has(xml, "Version=\"1.1\""))
        result += CadenaOriginalCCE11(*child);
    }
    if (Has(name, "CFDIRegistroFiscal")) result += CadenaOriginalCFDIRegistroFiscal(*child);
    if (Has(name, "ValesDeDespensa")) result += CadenaOriginalValesDeDespensa(*child);
    if (Has(name, "EstadoDeCuentaCombustible")) {
      const std::string version = FuelStatementVersion(child->XML());
      if (version == "1.2")
        result += CadenaOriginalEcc12(*child);
      else if (version == "1.1")
        result += CadenaOriginalEcc11(*child);
      else
        result += CadenaOriginalEcc10(*child);
    }
    if (Has(name, "Pagos")) result += CadenaOriginalPagos10(*child);
    if (Has(name, "notariospublicos")) result += CadenaOriginalNotariosPublicos(*child);
  }
  return result;
}

}  // namespace kvr::cfdi
