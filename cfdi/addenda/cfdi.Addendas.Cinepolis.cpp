/*
 * Builds the Cinepolis XML from three texts of its section, under a root in the configured
 * namespace. An empty namespace ends the build before any value is read.
 */
#include "cfdi/addenda/cfdi.Addendas.Cinepolis.h"

#include "cfdi/addenda/cfdi.Addendas.Cinepolis_DataBinding.h"
#include "cfdi/addenda/cfdi.Addendas.Text.h"

namespace kvr::cfdi::addendas {

namespace {
constexpr std::string_view kSection = "Addenda_Cinepolis";
}

std::string FillAddendaCinepolis(const TKVRMemIni& Ini, const IXMLComprobante_Addenda&,
                                 const IXMLComprobante&, const TAddendaSettings& Settings) {
  auto root = Cinepolis_DataBinding::NewCinepolisAddenda(
      RequiredNamespace(Settings.CinepolisNamespace, "Cinepolis"));
  // The setters run for absent keys too: with Contrato=9 alone, the result still has idProveedor
  // and NotaRecepcion, empty, ahead of it.
  root->SetIdProveedor(AddendaValue(Ini, kSection, "IdProveedor"));
  root->SetNotaRecepcion(AddendaValue(Ini, kSection, "NotaRecepcion"));
  root->SetContrato(AddendaValue(Ini, kSection, "Contrato"));
  return root->XML();
}

const TAddendaBuyer& AddendaBuyerCinepolis() {
  // One non-empty key of the three is enough to mark the buyer as present. The CFDI comes back
  // without the XML declaration.
  static const TAddendaBuyer row{2,
                                 "Cinepolis",
                                 kSection,
                                 {"IdProveedor", "NotaRecepcion", "Contrato"},
                                 &FillAddendaCinepolis,
                                 false,
                                 nullptr};
  return row;
}

}  // namespace kvr::cfdi::addendas
