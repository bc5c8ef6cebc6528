/*
 * Copies the eight keys of the Deloitte section into the attributes of one root element and
 * returns its XML. Nothing is taken from the CFDI; the namespace comes from the settings.
 */
#include "cfdi/addenda/cfdi.Addendas.Deloitte.h"

#include "cfdi/addenda/cfdi.Addendas.Deloitte_DataBinding.h"
#include "cfdi/addenda/cfdi.Addendas.Text.h"

namespace kvr::cfdi::addendas {

namespace {
constexpr std::string_view kSection = "Addenda_Deloitte";
}

std::string FillAddendaDeloitte(const TKVRMemIni& Ini, const IXMLComprobante_Addenda&,
                                const IXMLComprobante&, const TAddendaSettings& Settings) {
  auto root = Deloitte_DataBinding::NewDeloitteAddenda(
      RequiredNamespace(Settings.DeloitteNamespace, "Deloitte"));
  // Values are passed on as AddendaValue gives them, with no trimming in this builder.
  auto value = [&](std::string_view key) { return AddendaValue(Ini, kSection, key); };
  // The attributes appear in the order of these calls, so reordering them changes the XML.
  root->SetNoPedido(value("NoPedido"));
  root->SetMoneda(value("Moneda"));
  root->SetMailContactoDeloitte(value("MailContactoDeloitte"));
  root->SetOficina(value("Oficina"));
  root->SetOrigenFactura(value("OrigenFactura"));
  root->SetNumeroProveedor(value("NumeroProveedor"));
  root->SetMailProveedor(value("MailProveedor"));
  root->SetNombreContactoProveedor(value("NombreContactoProveedor"));
  return root->XML();
}

const TAddendaBuyer& AddendaBuyerDeloitte() {
  static const TAddendaBuyer row{5,     "Deloitte", kSection, {"NoPedido"}, &FillAddendaDeloitte,
                                 false, nullptr};
  return row;
}

}  // namespace kvr::cfdi::addendas
