/*
 * Builds the FEMSA addenda's XML text from one ini section and the CFDI's type. The filler makes
 * an empty root, sets the fields of its single FacturaFemsa through the binding and returns the
 * root's XML; the buyer row ties that filler to its section and marker key.
 */
#include "cfdi/addenda/cfdi.Addendas.Femsa.h"

#include "cfdi/addenda/cfdi.Addendas.Femsa_DataBinding.h"
#include "cfdi/addenda/cfdi.Addendas.Text.h"

namespace kvr::cfdi::addendas {

namespace {
constexpr std::string_view kSection = "Addenda_Femsa";
}

std::string FillAddendaFemsa(const TKVRMemIni& Ini, const IXMLComprobante_Addenda&,
                             const IXMLComprobante& Comprobante, const TAddendaSettings&) {
  auto value = [&](std::string_view key) { return AddendaValue(Ini, kSection, key); };
  auto root = Femsa_DataBinding::NewFemsaAddenda();
  auto factura = root->Documento()->FacturaFemsa();
  factura->SetNoVersAdd("1");
  const std::string tipo = Comprobante->TipoDeComprobante();
  // The match is exact: a "P" or an empty type calls no setter, so claseDoc is absent, not empty.
  if (tipo == "I") factura->SetClaseDoc("1");
  if (tipo == "E") factura->SetClaseDoc("9");
  factura->SetNoSociedad(value("NoSociedad"));
  factura->SetNoProveedor(value("NoProveedor"));
  factura->SetNoPedido(value("NoPedido"));
  factura->SetMoneda(value("Moneda"));
  factura->SetNoEntrada(value("NoEntrada"));
  factura->SetNoRemision(value("NoRemision"));
  // These calls aren't idle: the setter is what makes the element, so dropping one drops its tag
  // from the XML.
  factura->SetNoSocio("");
  factura->SetCentro("");
  factura->SetIniPerLiq("");
  factura->SetFinPerLiq("");
  factura->SetRetencion1("");
  factura->SetRetencion2("");
  factura->SetEmail(value("Email"));
  // Empty is filtered here because the setter itself skips "0" only.
  if (const std::string operacion = value("TipoOperacion"); !operacion.empty())
    factura->SetTipoOperacion(operacion);
  return root->XML();
}

const TAddendaBuyer& AddendaBuyerFemsa() {
  static const TAddendaBuyer row{7,    "Femsa", kSection, {"NoSociedad"}, &FillAddendaFemsa,
                                 true, nullptr};
  return row;
}

}  // namespace kvr::cfdi::addendas
