// The "Disney" tab: the supplier's information and the transaction.
#include "cfdi/forms/formTemplateAddendas.h"
#include "core/web/Controls.h"

namespace kvr {

void TfrmTemplateAddendas::MakeTabDisney() {
  auto& tab =
      BuyerTab(10, "tabDisney", "Disney", &TfrmTemplateAddendas::WriteAddendaDisney, "Disney");
  auto& supplier = Group(tab, "grpDisneyProveedor", "Información Proveedor");
  Edit(supplier, "ediNomContacto", "Nombre del Contacto");
  Edit(supplier, "ediTelefono", "Teléfono");
  Edit(supplier, "edieMailInf", "eMail");
  Edit(supplier, "ediNumProveedor", "No. de Proveedor");
  auto& transaction = Group(tab, "grpDisneyTransaccion", "Transacción");
  Edit(transaction, "ediOrdenCompra", "Orden de Compra");
  Edit(transaction, "ediNumGoodReceipt", "Número de Recepción");
  Edit(transaction, "ediEmailCasualBuyer", "eMail Comprador");
}

void TfrmTemplateAddendas::WriteAddendaDisney(std::vector<std::string>& lines) {
  lines.clear();
  lines.push_back("[Addenda_Disney]");
  Line(lines, "SupplierInformation_ContactName", "Nombre del Contacto", Text("ediNomContacto"));
  Line(lines, "SupplierInformation_PhoneNumber", "Teléfono", Text("ediTelefono"));
  Line(lines, "SupplierInformation_Email", "eMail", Text("edieMailInf"));
  Line(lines, "SupplierInformation_Number", "No. de Proveedor", Text("ediNumProveedor"));
  Line(lines, "Transaction_PurchaseOrder", "Orden de Compra", Text("ediOrdenCompra"));
  Line(lines, "Transaction_GoodReceipt", "Número de Recepción", Text("ediNumGoodReceipt"));
  Line(lines, "Transaction_CasualBuyerEmail", "eMail Comprador", Text("ediEmailCasualBuyer"));
  lines.push_back("");
}

}  // namespace kvr
