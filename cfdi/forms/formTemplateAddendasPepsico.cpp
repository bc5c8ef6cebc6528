// The "Pepsico" tab: order, supplier and reception numbers; the invoice's
// fiscal folio comes from its row, the lines from its CFDI.
#include "cfdi/forms/formTemplateAddendas.h"
#include "core/web/Controls.h"

namespace kvr {

void TfrmTemplateAddendas::MakeTabPepsico() {
  auto& tab =
      BuyerTab(19, "TabPepsico", "Pepsico", &TfrmTemplateAddendas::WriteAddendaPepsico, "Pepsico");
  auto& group = Group(tab, "grpPepsico", "Pepsico");
  Edit(group, "EdiNumpedidoPepsico", "Número de pedido", 35);
  Edit(group, "EdiNumProveedorPepsico", "Número de proveedor", 35);
  Edit(group, "EdiNumRecepcionPepsico", "Número de recepción", 35);
}

// Values as typed; a null UUID (a CFDI not stamped yet) writes it empty.
void TfrmTemplateAddendas::WriteAddendaPepsico(std::vector<std::string>& lines) {
  lines.clear();
  lines.push_back("[Addenda_Pepsico]");
  Line(lines, "IdPedido", "Número de pedido", Text("EdiNumpedidoPepsico"));
  Line(lines, "Documento_FolioUUID", "UUID", FieldText(dataset1, "UUID"));
  Line(lines, "Proveedor_IdProveedor", "Número de proveedor", Text("EdiNumProveedorPepsico"));
  Line(lines, "IdRecepcion", "Número de recepción", Text("EdiNumRecepcionPepsico"));
  lines.push_back("");
}

}  // namespace kvr
