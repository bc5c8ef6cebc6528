#include "cfdi/complements/cfdi.Complementos.Main.h"

#include "cfdi/complements/cfdi.Complementos.Nomina11.h"
#include "cfdi/complements/cfdi.Complementos.Nomina12.h"
#include "cfdi/complements/cfdi.Complementos.TextFragments.h"

namespace kvr::cfdi {
namespace {

bool Has(const std::string& text, std::string_view marker) {
  return text.find(marker) != std::string::npos;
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
    if (Has(name, "INE")) result += CadenaOriginalINE11(*child);
    if (Has(name, "Nomina")) {
      const std::string xml = child->XML();
      if (Has(xml, "Version=\"1.2\""))
        result += CadenaOriginalNomina12(*child);
      else if (Has(xml, "Version=\"1.1\""))
        result += CadenaOriginalNomina11(*child);
    }
    if (Has(name, "ImpuestosLocales")) result += CadenaOriginalImpuestosLocales(*child);
    if (Has(name, "LeyendasFiscales")) result += CadenaOriginalLeyendasFiscales(*child);
  }
  return result;
}

}  // namespace kvr::cfdi
