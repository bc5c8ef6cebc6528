// The "Cinepolis" tab: the supplier, the receipt note and the contract.
#include "cfdi/forms/formTemplateAddendas.h"
#include "core/web/Controls.h"

namespace kvr {

void TfrmTemplateAddendas::MakeTabCinepolis() {
  auto& tab = BuyerTab(6, "tabCinepolis", "Cinepolis", &TfrmTemplateAddendas::WriteAddendaCinepolis,
                       "Cinepolis");
  auto& group = Group(tab, "grpCinepolis", "ADDENDA CINEPOLIS");
  Edit(group, "ediCinepolisId", "Id de Proveedor", 10);
  Edit(group, "ediCinepolisNumNota", "Número de Nota de Recepción", 35);
  Edit(group, "ediCinepolisNumContrato", "Número de Contrato (Opcional)", 35);
}

void TfrmTemplateAddendas::WriteAddendaCinepolis(std::vector<std::string>& lines) {
  lines.clear();
  lines.push_back("[Addenda_Cinepolis]");
  Line(lines, "IdProveedor", "Id de Proveedor", Text("ediCinepolisId"));
  Line(lines, "NotaRecepcion", "Número de Nota de Recepción", Text("ediCinepolisNumNota"));
  Line(lines, "Contrato", "Número de Contrato (Opcional)", Text("ediCinepolisNumContrato"));
  lines.push_back("");
}

}  // namespace kvr
