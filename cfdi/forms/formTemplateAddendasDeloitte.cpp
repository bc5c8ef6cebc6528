// The "Deloitte" tab: the order, the buyer's contact and office, the
// invoice's origin and the supplier's data.
#include "cfdi/forms/formTemplateAddendas.h"
#include "core/web/Controls.h"

namespace kvr {

void TfrmTemplateAddendas::MakeTabDeloitte() {
  auto& tab = BuyerTab(9, "tabDeloitte", "Deloitte", &TfrmTemplateAddendas::WriteAddendaDeloitte,
                       "Deloitte");
  auto& group = Group(tab, "grpDeloitte", "Deloitte");
  Edit(group, "ediDeloittePedido", "No.Pedido");
  DropDown(group, "ediDeloitteMoneda", "Moneda", {"MXP - Pesos", "USD - Dolar"});
  Edit(group, "ediDeloitteeMailDeloitte", "Correo Contacto Deloitte");
  DropDown(group, "ediDeloitteOficina", "Oficina",
           {"MEX", "CANC", "CHIH", "GDL", "LEON", "MTY", "PUE", "QRO", "TIJ"});
  DropDown(group, "ediDeloitteOrigen", "Origen de la Factura", {"EGRESO", "CONTRATO"});
  Edit(group, "ediDeloitteNumProveedor", "Número del Proveedor");
  Edit(group, "ediDeloitteeMailProv", "Correo del Proveedor");
  Edit(group, "ediDeloitteNombreContacto", "Nombre del Contacto Proveedor");
}

// Every key, also empty; the currency as its three letters.
void TfrmTemplateAddendas::WriteAddendaDeloitte(std::vector<std::string>& lines) {
  lines.clear();
  lines.push_back("[Addenda_Deloitte]");
  Line(lines, "NoPedido", "No.Pedido", Text("ediDeloittePedido"));
  Line(lines, "Moneda", "Moneda", Chosen("ediDeloitteMoneda").substr(0, 3));
  Line(lines, "MailContactoDeloitte", "Correo Contacto Deloitte", Text("ediDeloitteeMailDeloitte"));
  Line(lines, "Oficina", "Oficina", Chosen("ediDeloitteOficina"));
  Line(lines, "OrigenFactura", "Origen de la Factura", Chosen("ediDeloitteOrigen"));
  Line(lines, "NumeroProveedor", "Número del Proveedor", Text("ediDeloitteNumProveedor"));
  Line(lines, "MailProveedor", "Correo del Proveedor", Text("ediDeloitteeMailProv"));
  Line(lines, "NombreContactoProveedor", "Nombre del Contacto Proveedor",
       Text("ediDeloitteNombreContacto"));
  lines.push_back("");
}

}  // namespace kvr
